// Barcodes and 2D codes on the receipt, read back by zbarimg (zbar-tools) to the data sent.
#include "decoderharness.h"
#include "support/gtestqt.h"
#include "zbarreader.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool black(const QImage &image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// Prints the stream and cuts: the receipt, or a null image when nothing printed.
QImage receiptOf(const QByteArray &stream, QStringList *log = nullptr) {
    QTemporaryDir folder;
    DecoderHarness printer(QStringLiteral("NET"), folder.path());
    const QStringList lines = printer.job(stream + QByteArray::fromHex("1D5600"));
    if (log)
        *log = lines;
    return QImage(QDir(folder.path()).filePath(QStringLiteral("receipt-001.png")));
}

struct BarcodeRow {
    const char *name;
    QByteArray command; // GS k with its data
    const char *read;   // what zbarimg reads: type and data
};

class Barcode : public ::testing::TestWithParam<BarcodeRow> {};

// Centred, module width 3, 80 dots high, the text below.
const QByteArray barcodeSettings = QByteArray::fromHex("1B6101 1D7703 1D6850 1D4802");

TEST_P(Barcode, ReadsBackAsTheDataSent) {
    QStringList log;
    const QImage receipt = receiptOf(barcodeSettings + GetParam().command, &log);
    ASSERT_FALSE(receipt.isNull()) << log.join('\n').toStdString();
    EXPECT_EQ(zbarRead(receipt), QString::fromUtf8(GetParam().read)) << log.join('\n').toStdString();
    EXPECT_FALSE(log.join('\n').contains(QLatin1String("not printed")));
}

QByteArray withLength(int m, const QByteArray &data) {
    return QByteArray::fromHex("1D6B") + char(m) + char(data.size()) + data;
}
QByteArray terminated(int m, const QByteArray &data) {
    return QByteArray::fromHex("1D6B") + char(m) + data + '\0';
}

const BarcodeRow barcodeRows[] = {
    {"UPC-A, 11 digits", terminated(0, "01234567890"), "UPC-A:012345678905"},
    {"UPC-A, with its check digit", withLength(65, "036000291452"), "UPC-A:036000291452"},
    {"UPC-E, 7 digits", terminated(1, "0123456"), "UPC-E:01234565"},
    {"UPC-E, with its check digit", withLength(66, "01234565"), "UPC-E:01234565"},
    {"UPC-E from UPC-A, maker ending 200", terminated(1, "01220000045"), "UPC-E:01204522"},
    {"UPC-E from UPC-A, maker ending 00", withLength(66, "012300000642"), "UPC-E:01236432"},
    {"UPC-E from UPC-A, maker ending 0", terminated(1, "04321000007"), "UPC-E:04321741"},
    {"UPC-E from UPC-A, item 5 to 9", withLength(66, "012345000058"), "UPC-E:01234558"},
    {"EAN-13, 12 digits", terminated(2, "400638133393"), "EAN-13:4006381333931"},
    {"EAN-13, with its check digit", withLength(67, "4006381333931"), "EAN-13:4006381333931"},
    {"EAN-8, 7 digits", terminated(3, "9638507"), "EAN-8:96385074"},
    {"EAN-8, with its check digit", withLength(68, "96385074"), "EAN-8:96385074"},
    {"CODE39", terminated(4, "A-1 $/+%."), "CODE-39:A-1 $/+%."},
    {"CODE39 with its start and stop characters", withLength(69, "*KQ42*"), "CODE-39:KQ42"},
    {"ITF", terminated(5, "12345678"), "I2/5:12345678"},
    {"ITF with a length byte", withLength(70, "0098765432"), "I2/5:0098765432"},
    {"CODABAR", terminated(6, "A40156B"), "Codabar:A40156B"},
    {"CODABAR with a length byte", withLength(71, "c12-34.5:$d"), "Codabar:C12-34.5:$D"},
    {"CODE93", withLength(72, "KQ-93 Test"), "CODE-93:KQ-93 Test"},
    {"CODE128, code set B", withLength(73, "{BNo. 42"), "CODE-128:No. 42"},
    {"CODE128, code sets B and C", withLength(73, QByteArray("{BAB{C") + char(12) + char(34) + char(5)),
     "CODE-128:AB123405"},
    {"CODE128, a brace, code set A and a shift", withLength(73, "{Bx{{y{AZ{Sz"), "CODE-128:x{yZz"},
    {"CODE128, code set A", withLength(73, "{AKQ-128"), "CODE-128:KQ-128"},
};

INSTANTIATE_TEST_SUITE_P(Codes, Barcode, ::testing::ValuesIn(barcodeRows),
                         rowName<::testing::TestParamInfo<BarcodeRow>>);

// Data a printer refuses: the log says why and nothing is printed.
struct InvalidRow {
    const char *name;
    QByteArray command;
    const char *why;
};

class InvalidBarcode : public ::testing::TestWithParam<InvalidRow> {};

TEST_P(InvalidBarcode, IsLoggedAndPrintsNothing) {
    QStringList log;
    const QImage receipt = receiptOf(GetParam().command, &log);
    EXPECT_TRUE(receipt.isNull());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log[0].contains(QLatin1String("invalid data")) &&
                log[0].contains(QLatin1String("not printed")))
        << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QLatin1String(GetParam().why))) << log[0].toStdString();
}

const InvalidRow invalidRows[] = {
    {"UPC-A too short", terminated(0, "0123456789"), "11 or 12 digits"},
    {"UPC-A with a letter", withLength(65, "0123456789A"), "11 or 12 digits"},
    {"UPC-A with a wrong check digit", withLength(65, "036000291453"), "check"},
    {"EAN-13 too long", terminated(2, "40063813339312"), "12 or 13 digits"},
    {"EAN-8 too short", withLength(68, "123"), "7 or 8 digits"},
    {"EAN-8 with a wrong check digit", withLength(68, "96385070"), "check"},
    {"UPC-E too long", withLength(66, "012345678"), "6, 7, 8, 11 or 12 digits"},
    {"UPC-E from a UPC-A number without that form", terminated(1, "01234567890"), "no UPC-E form"},
    {"CODE39 in lower case", terminated(4, "abc"), "0 to 9, A to Z"},
    {"ITF of an odd length", terminated(5, "12345"), "even number of digits"},
    {"CODABAR without a stop character", terminated(6, "A1234"), "starts and ends with"},
    {"CODE93 with a byte above 127", withLength(72, "AB\xC4"), "0 to 127"},
    {"CODE128 without a code set", withLength(73, "ABC"), "no code set"},
    {"CODE128, code set C with a byte above 99", withLength(73, QByteArray("{C") + char(100)), "code set C"},
    {"CODE128, an unknown escape", withLength(73, "{BA{X"), "{X"},
};

INSTANTIATE_TEST_SUITE_P(Codes, InvalidBarcode, ::testing::ValuesIn(invalidRows),
                         rowName<::testing::TestParamInfo<InvalidRow>>);

// The bars' box on the receipt: module width, height and alignment as set.
TEST(BarcodeGeometry, ModuleWidthHeightAndAlignmentAsSet) {
    struct Case {
        QByteArray alignment;
        int moduleWidth, height;
        int left; // where the 95 modules of EAN-13 start
    };
    for (const Case &c : {Case{QByteArray::fromHex("1B6100"), 2, 50, 0},
                          Case{QByteArray::fromHex("1B6101"), 4, 120, (576 - 95 * 4) / 2},
                          Case{QByteArray::fromHex("1B6102"), 6, 1, 576 - 95 * 6}}) {
        const QByteArray settings = c.alignment + QByteArray::fromHex("1D77") + char(c.moduleWidth) +
                                    QByteArray::fromHex("1D68") + char(c.height);
        const QImage receipt = receiptOf(settings + terminated(2, "400638133393"));
        ASSERT_FALSE(receipt.isNull()) << c.moduleWidth;
        ASSERT_EQ(receipt.width(), 576);
        const int width = 95 * c.moduleWidth;
        int top = receipt.height(), bottom = -1, first = receipt.width(), last = -1;
        for (int y = 0; y < receipt.height(); ++y)
            for (int x = 0; x < receipt.width(); ++x)
                if (black(receipt, x, y)) {
                    top = qMin(top, y), bottom = qMax(bottom, y);
                    first = qMin(first, x), last = qMax(last, x);
                }
        EXPECT_EQ(top, 0) << c.moduleWidth;
        EXPECT_EQ(bottom, c.height - 1) << c.moduleWidth;
        EXPECT_EQ(first, c.left) << c.moduleWidth;
        EXPECT_EQ(last, c.left + width - 1) << c.moduleWidth;
        // The left guard: bar, space, bar, one module each; every row the same.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < 3 * c.moduleWidth; ++x)
                ASSERT_EQ(black(receipt, c.left + x, y), (x / c.moduleWidth) != 1) << x << "," << y;
    }
}

// The text's place: none, above, below or both, in font A (24 dots) or B (17 dots).
TEST(BarcodeGeometry, TextAboveBelowOrBothInItsFont) {
    struct Case {
        int position, font;
        int textRowsAbove, textRowsBelow;
    };
    for (const Case &c : {Case{0, 0, 0, 0}, Case{1, 0, 24, 0}, Case{2, 1, 0, 17}, Case{'3', '0', 24, 24},
                          Case{3, 1, 17, 17}}) {
        const QByteArray settings = QByteArray::fromHex("1D6828 1D48") + char(c.position) +
                                    QByteArray::fromHex("1D66") + char(c.font);
        const QImage receipt = receiptOf(settings + withLength(69, "KQ"));
        ASSERT_FALSE(receipt.isNull());
        EXPECT_EQ(receipt.height(), 40 + c.textRowsAbove + c.textRowsBelow) << c.position << "," << c.font;
        // Bars run the whole height of the bar rows in the first column.
        for (int y = c.textRowsAbove; y < c.textRowsAbove + 40; ++y)
            ASSERT_TRUE(black(receipt, 0, y)) << y;
        int textInk = 0;
        for (int y = 0; y < receipt.height(); ++y) {
            if (y >= c.textRowsAbove && y < c.textRowsAbove + 40)
                continue;
            for (int x = 0; x < receipt.width(); ++x)
                textInk += black(receipt, x, y);
        }
        EXPECT_EQ(textInk > 0, c.position != 0) << c.position;
    }
}

// zbar reads past FNC4, so the character it makes is seen by its width: one symbol (11 modules) more.
TEST(BarcodeRules, Code128Fnc4AddsItsSymbol) {
    const auto inkWidth = [](const QImage &receipt) {
        int last = -1;
        for (int x = 0; x < receipt.width(); ++x)
            if (black(receipt, x, 0))
                last = x;
        return last + 1;
    };
    QStringList log;
    const QImage plain = receiptOf(QByteArray::fromHex("1D7702") + withLength(73, "{BADZ"));
    const QImage extended = receiptOf(QByteArray::fromHex("1D7702") + withLength(73, "{BA{4DZ"), &log);
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(extended.isNull()) << log.join('\n').toStdString();
    EXPECT_EQ(inkWidth(extended), inkWidth(plain) + 11 * 2);
}

TEST(BarcodeRules, ABarcodeWiderThanThePaperOrAfterTextDoesNotPrint) {
    QStringList log;
    const QByteArray wide = QByteArray::fromHex("1D7706") + withLength(73, "{B" + QByteArray(40, 'x'));
    EXPECT_TRUE(receiptOf(wide, &log).isNull());
    EXPECT_TRUE(log[1].contains(QLatin1String("wider than the paper, not printed"))) << log[1].toStdString();

    const QImage receipt = receiptOf("abc" + withLength(69, "KQ") + "\n", &log);
    EXPECT_TRUE(log[1].contains(QLatin1String("not at the start of a line, not printed")))
        << log[1].toStdString();
    ASSERT_FALSE(receipt.isNull());
    EXPECT_EQ(receipt.height(), 30); // the text line alone
}

TEST(BarcodeRules, SettingsOutOfRangeAreIgnoredAndInitializeRestoresThem) {
    DecoderHarness printer;
    EXPECT_EQ(printer.job(QByteArray::fromHex("1D7701 1D7707 1D6800 1D4804 1D6602")),
              QStringList({"barcode module width: 1, ignored (2 to 6)",
                           "barcode module width: 7, ignored (2 to 6)", "barcode height: 0 dots, ignored",
                           "barcode text position: 4, ignored", "barcode text font: 2, ignored"}));
    const CodeSettings defaults;
    EXPECT_EQ(printer.machine.state.mode.codes.moduleWidth, defaults.moduleWidth);
    printer.job(QByteArray::fromHex("1D7705 1D6820 1D4803"));
    EXPECT_EQ(printer.machine.state.mode.codes.moduleWidth, 5);
    EXPECT_EQ(printer.machine.state.mode.codes.height, 32);
    printer.job(QByteArray::fromHex("1B40"));
    EXPECT_EQ(printer.machine.state.mode.codes.moduleWidth, defaults.moduleWidth);
    EXPECT_EQ(printer.machine.state.mode.codes.height, defaults.height);
    EXPECT_EQ(printer.machine.state.mode.codes.hriPosition, 0);
}

// GS ( k with its pL pH.
QByteArray symbolFunction(int cn, int fn, const QByteArray &parameters) {
    const int length = 2 + int(parameters.size());
    return QByteArray::fromHex("1D286B") + char(length & 0xFF) + char(length >> 8) + char(cn) + char(fn) +
           parameters;
}

TEST(QrCode, ReadsBackAsTheDataStoredAtEveryLevelAndSize) {
    const QByteArray data = "https://kq.example/receipt?id=4711&total=12.34";
    for (const int level : {48, 49, 50, 51}) {
        for (const int size : {3, 6}) {
            const QByteArray stream = symbolFunction(49, 65, QByteArray::fromHex("3200")) +
                                      symbolFunction(49, 67, QByteArray(1, char(size))) +
                                      symbolFunction(49, 69, QByteArray(1, char(level))) +
                                      symbolFunction(49, 80, "0" + data) + symbolFunction(49, 81, "0");
            QStringList log;
            const QImage receipt = receiptOf(stream, &log);
            ASSERT_FALSE(receipt.isNull()) << log.join('\n').toStdString();
            EXPECT_EQ(zbarRead(receipt), QStringLiteral("QR-Code:") + QLatin1String(data)) << level << size;
            // Square, whole modules of the size set.
            EXPECT_EQ(receipt.height() % size, 0);
            EXPECT_EQ(log[4].left(15), QStringLiteral("print QR code: "));
        }
    }
}

TEST(QrCode, LogsItsSettingsAndRefusesWhatItCannotPrint) {
    DecoderHarness printer;
    EXPECT_EQ(
        printer.job(symbolFunction(49, 67, QByteArray(1, char(17))) + symbolFunction(49, 69, "4") +
                    symbolFunction(49, 81, "0") + symbolFunction(49, 80, "0" + QByteArray(600, 'Q')) +
                    symbolFunction(49, 67, QByteArray(1, char(16))) + symbolFunction(49, 81, "0") +
                    symbolFunction(49, 82, "0")),
        QStringList({"QR code module size: 17, ignored (1 to 16)", "QR code error correction: 52, ignored",
                     "print QR code: no data stored, not printed", "QR code data stored: 600 bytes",
                     "QR code module size: 16 dots",
                     "print QR code: 69 × 69 modules: 1104 dots wide, wider than the paper, not printed",
                     "QR code size: 1104 × 1104 dots, not printable: answered"}));
    EXPECT_TRUE(printer.paper.isEmpty());
    EXPECT_EQ(printer.replies, QByteArray("\x37\x36"
                                          "1104\x1F"
                                          "1104\x1F"
                                          "1",
                                          13) +
                                   '\0');
}

TEST(QrCode, Model1IsDrawnAsModel2AndSaysSo) {
    QStringList log;
    const QImage receipt = receiptOf(symbolFunction(49, 65, QByteArray::fromHex("3100")) +
                                         symbolFunction(49, 80, "0KQ model 1") + symbolFunction(49, 81, "0"),
                                     &log);
    ASSERT_FALSE(receipt.isNull());
    EXPECT_EQ(log[0], QStringLiteral("QR code model: model 1"));
    EXPECT_EQ(log[2], QStringLiteral("print QR code: 21 × 21 modules (model 1 drawn as model 2)"));
    EXPECT_EQ(zbarRead(receipt), QStringLiteral("QR-Code:KQ model 1"));
}

TEST(QrCode, AnswersTheSizeItWouldPrintAt) {
    DecoderHarness printer;
    printer.job(symbolFunction(49, 82, "0") + symbolFunction(49, 80, "0KQ") + symbolFunction(49, 67, "\x04") +
                symbolFunction(49, 82, "0"));
    // No data: nothing printable; "KQ" at level L: 21 modules of 4 dots.
    EXPECT_EQ(printer.replies, QByteArray("\x37\x36"
                                          "0\x1F"
                                          "0\x1F"
                                          "1",
                                          7) +
                                   '\0' +
                                   QByteArray("\x37\x36"
                                              "84\x1F"
                                              "84\x1F"
                                              "0",
                                              9) +
                                   '\0');
}

// zbar reads no PDF417, so the symbol is checked by its geometry: rows of the row height, each starting
// with the start pattern (8 dark, 1 light, 1, 1, 1, 1, 1, 3 light modules) and as wide as its columns make.
TEST(Pdf417, RowsColumnsModuleWidthAndRowHeightAsSet) {
    for (const int moduleWidth : {2, 3}) {
        const int columns = 4, rows = 10, rowHeight = 3;
        const QByteArray stream =
            QByteArray::fromHex("1B6100") + symbolFunction(48, 65, QByteArray(1, char(columns))) +
            symbolFunction(48, 66, QByteArray(1, char(rows))) +
            symbolFunction(48, 67, QByteArray(1, char(moduleWidth))) +
            symbolFunction(48, 68, QByteArray(1, char(rowHeight))) + symbolFunction(48, 69, "02") +
            symbolFunction(48, 80, "0KQ PDF417 receipt 0042") + symbolFunction(48, 81, "0");
        QStringList log;
        const QImage receipt = receiptOf(stream, &log);
        ASSERT_FALSE(receipt.isNull()) << log.join('\n').toStdString();
        EXPECT_TRUE(log.contains(
            QStringLiteral("print PDF417: %1 rows of %2 modules").arg(rows).arg(17 * (columns + 4) + 1)))
            << log.join('\n').toStdString();
        const int rowDots = moduleWidth * rowHeight;
        ASSERT_EQ(receipt.height(), rows * rowDots);
        const int width = (17 * (columns + 4) + 1) * moduleWidth;
        const int start[] = {8, 1, 1, 1, 1, 1, 1, 3};
        for (int y = 0; y < receipt.height(); ++y) {
            int x = 0;
            for (int run = 0; run < 8; ++run)
                for (int i = 0; i < start[run] * moduleWidth; ++i, ++x)
                    ASSERT_EQ(black(receipt, x, y), run % 2 == 0) << moduleWidth << ": " << x << "," << y;
            // The stop pattern ends with a dark module at the right edge; nothing beyond it.
            ASSERT_TRUE(black(receipt, width - 1, y));
            for (int right = width; right < receipt.width(); ++right)
                ASSERT_FALSE(black(receipt, right, y)) << right << "," << y;
            // Rows change only at multiples of the row height.
            if (y % rowDots) {
                for (int column = 0; column < width; ++column)
                    ASSERT_EQ(black(receipt, column, y), black(receipt, column, y - 1)) << column << "," << y;
            }
        }
    }
}

} // namespace
