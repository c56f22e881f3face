#include "bitmapwriter.h"

#include <QtEndian>

void putLittle16(QByteArray &bytes, int value) {
    char b[2];
    qToLittleEndian<quint16>(static_cast<quint16>(value), b);
    bytes.append(b, 2);
}

void putLittle32(QByteArray &bytes, qint64 value) {
    char b[4];
    qToLittleEndian<quint32>(static_cast<quint32>(value), b);
    bytes.append(b, 4);
}

QByteArray bitmapBytes(const BitmapFields &f) {
    const bool core = f.headerSize == 12;
    QByteArray header;
    putLittle32(header, f.headerSize);
    if (core) {
        putLittle16(header, f.width);
        putLittle16(header, f.height);
        putLittle16(header, 1);
        putLittle16(header, f.bits);
    } else {
        putLittle32(header, f.width);
        putLittle32(header, f.height);
        putLittle16(header, 1);
        putLittle16(header, f.bits);
        putLittle32(header, f.compression);
        putLittle32(header, f.pixels.size());
        putLittle32(header, 2835);
        putLittle32(header, 2835);
        putLittle32(header, f.coloursUsed >= 0 ? f.coloursUsed : f.table.size());
        putLittle32(header, 0);
        header += f.afterHeader;
        if (header.size() < f.headerSize)
            header.append(f.headerSize - header.size(), '\0');
    }
    QByteArray table;
    for (const quint32 c : f.table) {
        table.append(static_cast<char>(c & 0xFF)).append(static_cast<char>((c >> 8) & 0xFF));
        table.append(static_cast<char>((c >> 16) & 0xFF));
        if (!core)
            table.append('\0');
    }
    const qint64 offset = f.offset >= 0 ? f.offset : 14 + header.size() + table.size();
    QByteArray file("BM");
    putLittle32(file, 14 + header.size() + table.size() + f.pixels.size());
    putLittle32(file, 0);
    putLittle32(file, offset);
    return file + header + table + f.pixels;
}
