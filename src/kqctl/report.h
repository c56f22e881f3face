#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// A hex dump of bytes: lines of the offset, 16 bytes in hexadecimal and the same bytes as ASCII (dots
// for the others), then a line of the total length.
QString hexDump(const QByteArray &bytes);

// One JSON object on one line.
QString jsonLine(const QJsonObject &object);
