#pragma once

#include <QString>

// The dotted IPv4 address of a host name or address, as the system's resolver finds it; empty with *error
// set when there is none. It may take as long as the resolver does: callers bound it themselves.
QString lookUpHost(const QString &host, QString *error);

// Whether text is a dotted IPv4 address as the system reads one (four numbers 0 to 255).
bool isIpv4Address(const QString &text);
