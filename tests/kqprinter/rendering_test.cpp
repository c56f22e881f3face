// What the printer puts on paper and keeps as pictures, compared dot by dot with the picture sent.
#include "decoderharness.h"
#include "nvl/bitimagecommands.h"
#include "nvl/nvlogo.h"
#include "nvl/raster.h"
#include "nvl/samples.h"
#include "service/basiccommands.h"
#include "support/gtestqt.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool black(const QImage &image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// The picture's dots as the conversion takes them: inside the picture by the dot test, blank outside.
bool pictureDot(const QImage &picture, int x, int y, int threshold = defaultDotThreshold) {
    return x < picture.width() && y < picture.height() && isDot(picture.pixel(x, y), threshold);
}

QImage testPicture() {
    QImage picture(61, 29, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, ((x * 7 + y * 3) % 5 < 2 || x == y) ? qRgb(0, 0, 0) : qRgb(250, 250, 250));
    return picture;
}

class Rendering : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QImage load(const QString &name) const { return QImage(QDir(folder.path()).filePath(name)); }
    QTemporaryDir folder;
};

TEST_F(Rendering, StoredNvLogoEqualsThePicturesDots) {
    for (const QImage &picture : {nvLogoSample(), testPicture()}) {
        DecoderHarness printer(QStringLiteral("NET"), folder.path());
        const ConversionPlan plan = conversionPlan(ConversionCommand::NvLogoDownload, picture.size());
        printer.job(nvLogoDownloadCommand(picture, plan));
        const QImage stored = load(QStringLiteral("nv-logo-1.png"));
        ASSERT_EQ(stored.size(), QSize(plan.geometry.paddedColumns(), plan.geometry.paddedRows()));
        int dots = 0;
        for (int y = 0; y < stored.height(); ++y) {
            for (int x = 0; x < stored.width(); ++x) {
                ASSERT_EQ(black(stored, x, y), pictureDot(picture, x, y)) << x << "," << y;
                dots += black(stored, x, y);
            }
        }
        EXPECT_GT(dots, 100);
    }
}

TEST_F(Rendering, PrintedNvLogoIsCentredInItsScaling) {
    const QImage picture = testPicture();
    const ConversionPlan plan = conversionPlan(ConversionCommand::NvLogoDownload, picture.size());
    const int width = plan.geometry.paddedColumns(), height = plan.geometry.paddedRows();
    struct Scaling {
        int index, x, y;
    };
    for (const Scaling scaling : {Scaling{0, 1, 1}, Scaling{1, 2, 1}, Scaling{2, 1, 2}, Scaling{3, 2, 2}}) {
        QTemporaryDir receipts;
        DecoderHarness printer(QStringLiteral("NET"), receipts.path());
        printer.job(nvLogoDownloadCommand(picture, plan) + nvLogoPrintCommand(scaling.index) + cutCommand());
        const QImage receipt(QDir(receipts.path()).filePath(QStringLiteral("receipt-001.png")));
        ASSERT_EQ(receipt.width(), 576) << scaling.index;
        ASSERT_EQ(receipt.height(), height * scaling.y + 24) << scaling.index; // the cut feeds 24 dots
        const int left = (576 - width * scaling.x) / 2;
        for (int y = 0; y < receipt.height(); ++y) {
            for (int x = 0; x < receipt.width(); ++x) {
                const bool inside = x >= left && x < left + width * scaling.x && y < height * scaling.y;
                const bool expected = inside && pictureDot(picture, (x - left) / scaling.x, y / scaling.y);
                ASSERT_EQ(black(receipt, x, y), expected) << scaling.index << ": " << x << "," << y;
            }
        }
    }
}

TEST_F(Rendering, DownloadedBitImageIsStoredAsItsDots) {
    const QImage picture = testPicture();
    const ConversionPlan plan = conversionPlan(ConversionCommand::DefineBitImage, picture.size());
    const BitImageSize size = limitBitImage(plan.geometry.widthBytes, plan.geometry.heightBytes);
    DecoderHarness printer(QStringLiteral("NET"), folder.path());
    printer.job(defineBitImageCommand(size, convert(picture, plan)));
    const QImage stored = load(QStringLiteral("bit-image.png"));
    ASSERT_EQ(stored.size(), QSize(8 * size.x, 8 * size.y));
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x)
            ASSERT_EQ(black(stored, x, y), pictureDot(picture, x, y)) << x << "," << y;
}

TEST_F(Rendering, EveryCutWritesTheNextReceiptAndTextPrintsInk) {
    DecoderHarness printer(QStringLiteral("NET"), folder.path());
    printer.job(printTestCommand(3, 40) + cutCommand() + printTestCommand(1, 36) + cutCommand());
    const QImage first = load(QStringLiteral("receipt-001.png"));
    const QImage second = load(QStringLiteral("receipt-002.png"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(first.width(), 576);
    EXPECT_GT(first.height(), second.height());
    int ink = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            ink += black(first, x, y);
    EXPECT_GT(ink, 3 * 40 * 10); // every H leaves some dots
    EXPECT_EQ(printer.machine.receiptsCut(), 2);
}

TEST_F(Rendering, UpsideDownPrintingTurnsEachStripHalfRound) {
    // A raster image of one row byte by two rows with its top-left dot set, then a full cut.
    const QByteArray image = QByteArray::fromHex("1D76300001000200") + QByteArray::fromHex("8000");
    for (const bool upsideDown : {false, true}) {
        QTemporaryDir receipts;
        DecoderHarness printer(QStringLiteral("NET"), receipts.path());
        printer.job(QByteArray::fromHex(upsideDown ? "1B7B01" : "1B7B00") + image +
                    QByteArray::fromHex("1D5600"));
        const QImage receipt(QDir(receipts.path()).filePath(QStringLiteral("receipt-001.png")));
        ASSERT_EQ(receipt.size(), QSize(576, 2));
        const QPoint dot = upsideDown ? QPoint(575, 1) : QPoint(0, 0);
        for (int y = 0; y < receipt.height(); ++y)
            for (int x = 0; x < receipt.width(); ++x)
                ASSERT_EQ(black(receipt, x, y), QPoint(x, y) == dot) << upsideDown << ": " << x << "," << y;
    }
}

// Commands that would print past the paper limit: the receipt ends at the limit, is cut and said so.
struct OverlongRow {
    const char *name;
    QByteArray stream;
};

class Overlong : public ::testing::TestWithParam<OverlongRow> {};

QByteArray tallLogo() {
    // 64 × 30008 dots, printed at double height: 60016 dots.
    const int widthBytes = 8, heightBytes = 3751;
    QByteArray logo = QByteArray::fromHex("1C7101") + char(widthBytes) + char(0) + char(heightBytes & 0xFF) +
                      char(heightBytes >> 8);
    return logo + QByteArray(widthBytes * heightBytes * 8, '\x5A') + QByteArray::fromHex("1C700103");
}

TEST_P(Overlong, TheReceiptStopsAtTheLimitAndIsCut) {
    QTemporaryDir receipts;
    DecoderHarness printer(QStringLiteral("NET"), receipts.path());
    printer.job(GetParam().stream);
    EXPECT_TRUE(printer.texts().contains(
        QStringLiteral("PAPER  receipt reached %1 dots without a cut: cut (receipt-001.png)")
            .arg(Paper::maximumLength)));
    EXPECT_EQ(printer.machine.receiptsCut(), 1);
    // Its size from the PNG header: decoding it whole would pass the image reader's allocation limit.
    QImageReader receipt(QDir(receipts.path()).filePath(QStringLiteral("receipt-001.png")));
    EXPECT_EQ(receipt.format(), "png");
    EXPECT_EQ(receipt.size(), QSize(Paper::wideWidth, Paper::maximumLength));
    EXPECT_TRUE(printer.paper.isEmpty());
}

const OverlongRow overlongRows[] = {
    {"line feeds of 255 dots", QByteArray::fromHex("1B33FF1B64FF")},
    {"a tall logo at double height", tallLogo()},
    {"a raster image taller than the limit",
     QByteArray::fromHex("1D7630000100") + char(0x61) + char(0xEA) + QByteArray(0xEA61, '\xFF')},
    {"lines of text", QByteArray::fromHex("1B33FF") + QByteArray("x\n").repeated(236)},
};

INSTANTIATE_TEST_SUITE_P(Rendering, Overlong, ::testing::ValuesIn(overlongRows),
                         rowName<::testing::TestParamInfo<OverlongRow>>);

// The paper's width: the receipt is as wide, and alignment and a line too long keep to it.
struct WidthRow {
    const char *name;
    int dots;
    QByteArray alignment; // ESC a n
    int imageX;           // where an image of 8 dots lands
};

class PaperWidth : public ::testing::TestWithParam<WidthRow> {};

TEST_P(PaperWidth, TheReceiptAndItsAlignmentKeepToThePaper) {
    const WidthRow &row = GetParam();
    Machine machine;
    Paper paper(row.dots);
    machine.setPaper(&paper);
    QTemporaryDir receipts;
    machine.setFolder(receipts.path());
    Decoder decoder(QStringLiteral("NET"), machine);
    // A raster image one byte wide and one row high, all dots set; then a line as wide as 80 mm paper.
    decoder.feed(row.alignment + QByteArray::fromHex("1D76300001000100FF") + QByteArray::fromHex("1B6100") +
                 QByteArray::fromHex("1D763000") + char(Paper::wideWidth / 8) +
                 QByteArray::fromHex("000100") + QByteArray(Paper::wideWidth / 8, '\xFF') +
                 QByteArray::fromHex("1D5600"));
    decoder.finish();
    const QImage receipt(QDir(receipts.path()).filePath(QStringLiteral("receipt-001.png")));
    ASSERT_EQ(receipt.size(), QSize(row.dots, 2));
    for (int x = 0; x < row.dots; ++x) {
        EXPECT_EQ(black(receipt, x, 0), x >= row.imageX && x < row.imageX + 8) << x;
        EXPECT_TRUE(black(receipt, x, 1)) << x;
    }
}

const WidthRow widthRows[] = {
    {"80 mm left", Paper::wideWidth, QByteArray::fromHex("1B6100"), 0},
    {"80 mm centred", Paper::wideWidth, QByteArray::fromHex("1B6101"), (Paper::wideWidth - 8) / 2},
    {"80 mm right", Paper::wideWidth, QByteArray::fromHex("1B6102"), Paper::wideWidth - 8},
    {"58 mm left", Paper::narrowWidth, QByteArray::fromHex("1B6100"), 0},
    {"58 mm centred", Paper::narrowWidth, QByteArray::fromHex("1B6101"), (Paper::narrowWidth - 8) / 2},
    {"58 mm right", Paper::narrowWidth, QByteArray::fromHex("1B6102"), Paper::narrowWidth - 8},
};

INSTANTIATE_TEST_SUITE_P(Rendering, PaperWidth, ::testing::ValuesIn(widthRows),
                         rowName<::testing::TestParamInfo<WidthRow>>);

} // namespace
