// Loads 2000 x 2000 pixel bitmaps (8 and 24 bits per pixel, and run-length 8 bits) from a file, beside
// two references measured in the same run: the plain read of the file's bytes (the floor) and the
// image loader of Qt on the same bytes. Prints ms per picture of each; the loader aims at no more than
// the time of Qt's loader, which leaves pixels undefined and reads whole files.

#include "nvl/bmpload.h"

#include "benchtiming.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <functional>

namespace {

constexpr int side = 2000;
constexpr int rounds = 15;

void put(QByteArray &bytes, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

QByteArray bitmapFile(int bits, bool runLength) {
    QByteArray pixels;
    const int rowBytes = (side * bits + 31) / 32 * 4;
    for (int y = 0; y < side; ++y) {
        if (runLength) {
            for (int x = 0; x < side; x += 100) // runs of 100 pixels of one index
                pixels.append('\x64').append(static_cast<char>((x / 100 + y) % 256));
            pixels.append('\0').append(y == side - 1 ? '\x01' : '\0');
        } else {
            for (int i = 0; i < rowBytes; ++i)
                pixels.append(static_cast<char>((i * 7 + y * 13) % 256));
        }
    }
    const int tableEntries = bits == 8 ? 256 : 0;
    const int offset = 14 + 40 + 4 * tableEntries;
    QByteArray file("BM");
    put(file, static_cast<quint32>(offset + pixels.size()), 4);
    put(file, 0, 4);
    put(file, static_cast<quint32>(offset), 4);
    put(file, 40, 4);
    put(file, side, 4);
    put(file, side, 4);
    put(file, 1, 2);
    put(file, static_cast<quint32>(bits), 2);
    put(file, runLength ? 1 : 0, 4);
    put(file, static_cast<quint32>(pixels.size()), 4);
    put(file, 2835, 4);
    put(file, 2835, 4);
    put(file, static_cast<quint32>(tableEntries), 4);
    put(file, 0, 4);
    for (int i = 0; i < tableEntries; ++i)
        put(file, qRgb(i, 255 - i, i / 2), 4);
    return file + pixels;
}

// Fastest of the rounds, in ms.
double bestMs(const std::function<qint64()> &pass) {
    volatile qint64 sink = 0;
    return fastestNs(rounds, [&] { sink = sink + pass(); }) / 1e6;
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void measure(const QTemporaryDir &dir, const char *name, int bits, bool runLength) {
    const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".bmp"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bitmapFile(bits, runLength)) < 0)
        return;
    file.close();
    const double floor = bestMs([&] { return readAll(path).size(); });
    const double qt = bestMs([&] { return QImage::fromData(readAll(path), "BMP").sizeInBytes(); });
    const double ours = bestMs([&] { return loadPicture(path).sizeInBytes(); });
    std::printf("%-10s read %7.2f ms | Qt's loader %7.2f ms | loadPicture %7.2f ms (%4.2fx Qt's)\n", name,
                floor, qt, ours, ours / qt);
}

} // namespace

int main() {
    QTemporaryDir dir;
    std::printf("%d x %d pixels, best of %d rounds; target: loadPicture at most 1x Qt's loader\n", side, side,
                rounds);
    measure(dir, "8-bit", 8, false);
    measure(dir, "24-bit", 24, false);
    measure(dir, "RLE8", 8, true);
    return 0;
}
