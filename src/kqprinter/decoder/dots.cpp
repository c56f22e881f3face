#include "dots.h"

#include <cstring>

namespace {

QImage blankDots(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    return image;
}

// Transposes an 8 × 8 bit matrix, row 0 in the most significant byte and column 0 in bit 7 of each.
quint64 transpose8(quint64 x) {
    quint64 t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    return x ^ t ^ (t << 28);
}

} // namespace

QImage columnByteDots(QByteArrayView data, int columns, int heightBytes) {
    QImage image = blankDots(columns, heightBytes * 8);
    if (image.isNull())
        return image;
    const auto *in = reinterpret_cast<const uchar *>(data.data());
    const int wholeBlocks = columns / 8;
    for (int r = 0; r < heightBytes; ++r) {
        uchar *rows[8];
        for (int i = 0; i < 8; ++i)
            rows[i] = image.scanLine(r * 8 + i);
        // Eight columns' bytes of one byte row form an 8 × 8 block that turns into eight row bytes.
        for (int block = 0; block < wholeBlocks; ++block) {
            quint64 x = 0;
            const uchar *column = in + qsizetype(block) * 8 * heightBytes + r;
            for (int j = 0; j < 8; ++j)
                x = (x << 8) | column[qsizetype(j) * heightBytes];
            x = transpose8(x);
            for (int i = 0; i < 8; ++i)
                rows[i][block] = uchar(x >> (56 - 8 * i));
        }
        for (int c = wholeBlocks * 8; c < columns; ++c) {
            const uchar byte = in[qsizetype(c) * heightBytes + r];
            for (int i = 0; i < 8; ++i)
                if (byte & (0x80 >> i))
                    rows[i][c >> 3] |= uchar(0x80 >> (c & 7));
        }
    }
    return image;
}

QImage rowByteDots(QByteArrayView data, int widthBytes, int rows) {
    QImage image = blankDots(widthBytes * 8, rows);
    if (image.isNull())
        return image;
    for (int r = 0; r < rows; ++r)
        std::memcpy(image.scanLine(r), data.data() + qsizetype(r) * widthBytes, size_t(widthBytes));
    return image;
}
