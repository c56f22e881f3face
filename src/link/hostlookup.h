#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The dotted IPv4 address of a host name or address, as the system's resolver finds it; empty with *error
// set when there is none. It may take as long as the resolver does: callers bound it themselves.
QString lookUpHost(const QString &host, QString *error);

// A dotted IPv4 address as the system reads one (four numbers 0 to 255), in host byte order; none for any
// other text.
std::optional<quint32> ipv4Address(const QString &text);
inline bool isIpv4Address(const QString &text) {
    return ipv4Address(text).has_value();
}
