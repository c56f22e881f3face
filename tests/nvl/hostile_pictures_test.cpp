#include "core/errors.h"
#include "fixturepictures.h"
#include "nvl/bmpload.h"
#include "nvl/raster.h"
#include "support/bitmapwriter.h"
#include "support/gtestqt.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QString notValid = QStringLiteral("Bitmap image is not valid");

QString errorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const KqError &error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255), blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0);

// Run-length files whose codes skip pixels: the skipped ones are colour index 0 (red here), the same
// on every decoding.
struct SkipCase {
    const char *name;
    int bits;
    QByteArray runs;      // hexadecimal, bottom row first
    const char *expected; // rows top first, one letter per pixel: r index 0, w index 1, b index 2
};

class RunLengthSkips : public testing::TestWithParam<SkipCase> {};

TEST_P(RunLengthSkips, SkippedPixelsAreColourIndexZero) {
    const SkipCase &c = GetParam();
    BitmapFields parts;
    parts.bits = c.bits;
    parts.compression = c.bits == 8 ? 1 : 2;
    parts.table = {red, white, blue};
    parts.pixels = QByteArray::fromHex(c.runs);
    const QByteArray file = bitmapBytes(parts);
    const QImage first = decodeBitmap(file);
    ASSERT_EQ(first.size(), QSize(4, 2));
    const QString expected = QString::fromLatin1(c.expected);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const QChar letter = expected[y * 4 + x];
            const QRgb want = letter == QLatin1Char('r') ? red : letter == QLatin1Char('w') ? white : blue;
            EXPECT_EQ(first.pixel(x, y) | 0xFF000000u, want) << x << "," << y;
        }
    // Decoding again, after memory has been used for something else, gives the same pixels.
    QByteArray scribble(1 << 20, '\x5A');
    EXPECT_EQ(decodeBitmap(file), first);
    EXPECT_EQ(scribble.count('\x5A'), 1 << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RunLengthSkips,
    testing::Values(
        // Bottom row: two white, end of line; top row: four blue, end of bitmap.
        SkipCase{"Rle8EndOfLine", 8,
                 "02010000"
                 "04020001",
                 "bbbb"
                 "wwrr"},
        // Bottom row: one white, move right 2 and up 0, one white; then end of line, top row blue.
        SkipCase{"Rle8Delta", 8,
                 "0101"
                 "00020200"
                 "0101"
                 "0000"
                 "04020001",
                 "bbbb"
                 "wrrw"},
        // Bottom row: one white, move right 1 and up 1, then one blue on the top row and the end.
        SkipCase{"Rle8DeltaAcrossRows", 8,
                 "0101"
                 "00020101"
                 "0102"
                 "0001",
                 "rrbr"
                 "wrrr"},
        // Bottom row complete, then end of bitmap before the top row.
        SkipCase{"Rle8EndOfBitmap", 8,
                 "04010000"
                 "0001",
                 "rrrr"
                 "wwww"},
        SkipCase{"Rle4EndOfLine", 4,
                 "02110000"
                 "04220001",
                 "bbbb"
                 "wwrr"},
        SkipCase{"Rle4Delta", 4,
                 "0111"
                 "00020200"
                 "0111"
                 "0000"
                 "04220001",
                 "bbbb"
                 "wrrw"},
        SkipCase{"Rle4EndOfBitmap", 4,
                 "0312"
                 "0001",
                 "rrrr"
                 "wbwr"}),
    [](const testing::TestParamInfo<SkipCase> &info) { return std::string(info.param.name); });

// Uncompressed files whose pixel data the header says is there but is not, or starts inside the
// headers: all refused.
struct ShortCase {
    const char *name;
    int headerSize;
    int bits;
    int rowBytes;  // per row, padded
    qint64 offset; // -1 after the table; otherwise into the headers
    int missing;   // bytes cut from the end of the pixel data
};

class ShortData : public testing::TestWithParam<ShortCase> {};

TEST_P(ShortData, IsNotValid) {
    const ShortCase &c = GetParam();
    BitmapFields parts;
    parts.headerSize = c.headerSize;
    parts.bits = c.bits;
    if (c.bits <= 8)
        parts.table = {red, white};
    parts.pixels = QByteArray(c.rowBytes * parts.height - c.missing, '\x01');
    parts.offset = c.offset;
    EXPECT_EQ(errorOf([&] { decodeBitmap(bitmapBytes(parts)); }), notValid);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShortData,
    testing::Values(ShortCase{"OneBitCut", 40, 1, 4, -1, 1}, ShortCase{"SixteenBitsCut", 40, 16, 8, -1, 3},
                    ShortCase{"TwentyFourBitsCut", 40, 24, 12, -1, 1},
                    ShortCase{"CoreCut", 12, 24, 12, -1, 1}, ShortCase{"V4Cut", 108, 16, 8, -1, 1},
                    // Offsets into the headers: the data would run short of the file or overlap them.
                    ShortCase{"OneBitOffsetInHeaders", 40, 1, 4, 20, 0},
                    ShortCase{"SixteenBitsOffsetInHeaders", 40, 16, 8, 30, 0},
                    ShortCase{"TwentyFourBitsOffsetInHeaders", 40, 24, 12, 14, 0},
                    ShortCase{"CoreOffsetInHeaders", 12, 24, 12, 20, 0},
                    ShortCase{"V4OffsetInHeaders", 108, 24, 12, 100, 0}),
    [](const testing::TestParamInfo<ShortCase> &info) { return std::string(info.param.name); });

TEST(ColourTable, AnIndexBeyondTheTableIsBlackOnTheWindowAndInPrint) {
    BitmapFields parts;
    parts.width = 4;
    parts.height = 1;
    parts.table = {white, white}; // indexes 2 to 255 are not in the file
    parts.pixels = QByteArray::fromHex("01050100");
    const QImage picture = decodeBitmap(bitmapBytes(parts));
    EXPECT_EQ(picture.pixel(1, 0) | 0xFF000000u, black);
    // What the window paints of it is what the conversion prints.
    QImage painted(picture.size(), QImage::Format_RGB32);
    painted.fill(Qt::white);
    QPainter(&painted).drawImage(0, 0, picture);
    EXPECT_EQ(painted.pixel(1, 0) | 0xFF000000u, black);
    RasterSample sample;
    sample.columns = 8;
    sample.rows = 8;
    EXPECT_EQ(rowByteData(picture, sample).toHex(), QByteArray("4000000000000000"));
    EXPECT_EQ(columnByteData(picture, sample).at(1), '\x80');
}

} // namespace
