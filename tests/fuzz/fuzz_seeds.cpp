// Writes the seed corpora of the fuzz targets: fuzz_seeds <folder> makes <folder>/<target>/ for each.
#include "support/bitmapwriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <vector>

namespace {

struct Seed {
    int headerSize = 40; // 12, 40 or 108
    int width = 5;
    int height = 3;
    bool topDown = false;
    int bits = 24;
    int compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    QByteArray masks;    // bit fields of a 40-byte header, written after it
    QByteArray pixels;   // empty: a pattern of the right size
};

QByteArray bitmap(const Seed &s) {
    const int tableEntries = s.bits <= 8 ? 1 << s.bits : 0;
    QByteArray pixels = s.pixels;
    if (pixels.isEmpty()) {
        const int rowBytes = (s.width * s.bits + 31) / 32 * 4;
        for (int i = 0; i < rowBytes * s.height; ++i)
            pixels.append(static_cast<char>(i * 37 + 11));
    }
    BitmapFields fields;
    fields.headerSize = s.headerSize;
    fields.width = s.width;
    fields.height = s.topDown ? -s.height : s.height;
    fields.bits = s.bits;
    fields.compression = s.compression;
    if (s.headerSize == 108)
        fields.afterHeader = s.masks.isEmpty() ? QByteArray(16, '\0') : s.masks + QByteArray(4, '\0');
    else
        fields.afterHeader = s.masks;
    for (int i = 0; i < tableEntries; ++i)
        fields.table << (quint32(i * 29 & 0xFF) << 16 | quint32(i * 97 & 0xFF) << 8 | quint32(i * 53 & 0xFF));
    fields.pixels = pixels;
    return bitmapBytes(fields);
}

Seed seed(int headerSize, int width, int height, bool topDown, int bits, int compression = 0,
          const QByteArray &masks = {}, const QByteArray &pixels = {}) {
    return Seed{headerSize, width, height, topDown, bits, compression, masks, pixels};
}

QByteArray masks(quint32 r, quint32 g, quint32 b) {
    QByteArray m;
    putLittle32(m, r);
    putLittle32(m, g);
    putLittle32(m, b);
    return m;
}

bool write(const QString &folder, const QString &name, const QByteArray &bytes) {
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeAll(const QString &root, const char *target, const std::vector<QByteArray> &seeds) {
    const QString folder = root + QLatin1Char('/') + QLatin1String(target);
    if (!QDir().mkpath(folder))
        return false;
    for (size_t i = 0; i < seeds.size(); ++i)
        if (!write(folder, QStringLiteral("seed%1").arg(i), seeds[i]))
            return false;
    return true;
}

std::vector<QByteArray> bitmapSeeds() {
    std::vector<QByteArray> seeds;
    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        seeds.push_back(bitmap(seed(40, 7, 3, false, bits)));
        seeds.push_back(bitmap(seed(40, 6, 2, true, bits))); // top-down
        seeds.push_back(bitmap(seed(108, 3, 4, false, bits)));
    }
    for (const int bits : {1, 4, 8, 24})
        seeds.push_back(bitmap(seed(12, 5, 3, false, bits)));
    seeds.push_back(bitmap(seed(40, 4, 2, false, 16, 3, masks(0xF800, 0x07E0, 0x001F))));
    seeds.push_back(bitmap(seed(40, 4, 2, false, 32, 3, masks(0xFF0000, 0xFF00, 0xFF))));
    seeds.push_back(bitmap(seed(108, 4, 2, false, 32, 3, masks(0x3FF00000, 0xFFC00, 0x3FF))));
    // Run-length data with encoded and absolute runs, end of line, delta and end of bitmap.
    seeds.push_back(bitmap(seed(40, 6, 3, false, 8, 1, {},
                                QByteArray::fromHex("030102020000"
                                                    "0004010203040000"
                                                    "000201010101"
                                                    "0001"))));
    seeds.push_back(bitmap(seed(40, 6, 3, false, 4, 2, {},
                                QByteArray::fromHex("04120000"
                                                    "000512345000"
                                                    "0000"
                                                    "0002020102340001"))));
    seeds.push_back(bitmap(seed(40, 4, 2, false, 8, 1, {}, QByteArray::fromHex("02010001"))));
    return seeds;
}

std::vector<QByteArray> texts(std::initializer_list<const char *> list) {
    std::vector<QByteArray> seeds;
    for (const char *text : list)
        seeds.emplace_back(text);
    return seeds;
}

// The first byte chooses the reads (that many bytes plus one); the rest is the stream. Each seed once
// decoded differently split than whole.
std::vector<QByteArray> printerSeeds() {
    // An LED amount longer than the display, a status request and a CR after it; reads of 16 bytes.
    const QByteArray led =
        QByteArray::fromHex("0F1B5141") + QByteArray(64, '1') + QByteArray::fromHex("1004010D");
    // A Chinese character across the end of a 256-byte read.
    const QByteArray chinese =
        QByteArray::fromHex("FF") + QByteArray(255, 'A') + QByteArray::fromHex("B0A10A");
    // A read ending exactly at the fuzz target's job limit of 1024 bytes.
    const QByteArray limit = QByteArray::fromHex("FF") + QByteArray(1023, 'A') + "\nBBBB";
    // Automatic status on, then a drawer pulse, status requests, printer ID and real-time commands of every
    // length.
    const QByteArray status = QByteArray::fromHex("1D610F1014010003100402100404"
                                                  "1D49431D72011B700019FA"
                                                  "10140801031401060208100501101403010203040510140701"
                                                  "1D6100");
    // Text styles, tab stops running to 32 columns, a code table and a page turned top to bottom.
    const QByteArray styles =
        QByteArray::fromHex("1D2177 1D4201 1B5601 1B2007 1D4C0A00 1D575000 1B6101") + "Hi\t" +
        QByteArray::fromHex("1B44 0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021") +
        QByteArray::fromHex("1C2E 1B7402 82 1B5202 40 1C26 B0A1 0A");
    const QByteArray page =
        QByteArray::fromHex("1B4C 1B57 0A00 1400 6400 3200 1B5433 1D240A00 1D5CFBFF 1B241E00") + "Hi\n" +
        QByteArray::fromHex("1B0C 18 0C 1B4C 1B57 00000000 FFFFFFFF 1B53");
    // Barcodes (a NUL-terminated EAN-13, a CODE128 with its code sets), a QR code stored and printed, raster
    // graphics in the print buffer printed, an NV graphic defined and printed; reads of 8 bytes.
    const QByteArray codes = QByteArray::fromHex("071D6850 1D4802 1D6B02") + "400638133393" +
                             QByteArray::fromHex("00 1D6B4908") + "{BAB{C" + QByteArray::fromHex("0C22") +
                             QByteArray::fromHex("1D286B0600315030") + "KQ1" +
                             QByteArray::fromHex("1D286B0300315130") +
                             QByteArray::fromHex("1D284C0C0030703001013102000200C03C 1D284C02003032") +
                             QByteArray::fromHex("1D384C0D000000304330") + "A1" +
                             QByteArray::fromHex("01020002003180C0 1D284C0600304541310201");
    return {led, chinese, limit, status, styles, page, codes};
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const bool written =
        writeAll(root, "bmp_fuzz", bitmapSeeds()) &&
        writeAll(root, "intconv_fuzz",
                 texts({"0", " -5", "+12", "2147483647", "-2147483648", "2147483648", "$FFFFFFFF", "0x1f",
                        "X7", "x", "$", "12 ", "-$5", "00000000000000000001"})) &&
        writeAll(root, "floatconv_fuzz",
                 texts({"0", "1.5", " -2.5e+3 ", ".", ".5", "5.", "1e-400", "1e999", "5.3802", "0.6174", "e5",
                        "1,5", "0.0000000000000000000000000000000000000001"})) &&
        writeAll(root, "ipaddress_fuzz",
                 texts({"127.0.0.1", "1.2.3.4", "256.1.1.1", "1.2.3", "a.b.c.d", "$FF.x10.0x7.-1",
                        "1.2.3.4.5", " 1. 2 .3.4"})) &&
        writeAll(root, "kqprinter_decoder_fuzz", printerSeeds());
    if (!written) {
        std::fprintf(stderr, "fuzz_seeds: cannot write the seeds under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
