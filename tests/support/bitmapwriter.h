#pragma once

#include <QByteArray>
#include <QVector>

// A Windows bitmap file written field by field, so a test can make any field lie. Needs only Qt Core,
// so the fuzz seed writer can compile it too.
struct BitmapFields {
    int headerSize = 40; // 12 core (16-bit sizes, 3-byte table entries), 40 info, 108 v4
    int width = 4;
    int height = 2; // negative: rows top first
    int bits = 8;
    int compression = 0;     // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    qint64 coloursUsed = -1; // -1: the number of entries in table
    QByteArray afterHeader;  // bytes after the 40 info fields (masks); zeros pad it to headerSize
    QVector<quint32> table;  // 0xAARRGGBB, written as blue, green, red (and a zero byte past a core header)
    QByteArray pixels;
    qint64 offset = -1; // -1: right after the headers and the table
};

QByteArray bitmapBytes(const BitmapFields &fields);

void putLittle16(QByteArray &bytes, int value);
void putLittle32(QByteArray &bytes, qint64 value);
