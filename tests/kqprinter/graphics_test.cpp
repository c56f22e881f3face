// Graphics (GS ( L, GS 8 L) on the receipt, dot by dot against small pictures drawn by hand.
#include "decoderharness.h"
#include "support/gtestqt.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// GS ( L with its pL pH, or GS 8 L with its four length bytes, around m (48) fn and the parameters.
QByteArray shortForm(int fn, const QByteArray &parameters) {
    // The two length bytes count m and fn as well as the parameters, low byte first: fn 50 with no
    // parameters gives a length of 2, sent as 02 00.
    const int length = 2 + int(parameters.size());
    return QByteArray::fromHex("1D284C") + char(length & 0xFF) + char(length >> 8) + '0' + char(fn) +
           parameters;
}
QByteArray longForm(int fn, const QByteArray &parameters) {
    // The length goes out as four bytes, low byte first, so definitions larger than two length
    // bytes can hold still fit: the 2,359,296 data bytes in DefinitionsBeyondTheRoomAreRefused
    // need it.
    const qint64 length = 2 + parameters.size();
    QByteArray command = QByteArray::fromHex("1D384C");
    for (int i = 0; i < 4; ++i)
        command += char((length >> (8 * i)) & 0xFF);
    return command + '0' + char(fn) + parameters;
}
// Two bytes, low byte first: 10 gives 0A 00 and 8192 gives 00 20.
QByteArray word(int value) {
    return QByteArray(1, char(value & 0xFF)) + char(value >> 8);
}

// A picture of 10 × 3 dots; its data's bits past the tenth dot of a row are set and must not print.
const QByteArray tenByThree = QByteArray::fromHex("C07F 3C3F 81C0");
// A row of 10 dots takes two data bytes, so the three rows need 6 bytes; that is why the picture
// with one byte chopped off is refused below.
const QStringList tenByThreeDots = {"##.......#", "..####....", "#......###"};
// The same picture in column format: each column's byte, top dot in bit 7; the seventh column's bits
// below the third row are set and must not print.
const QByteArray tenByThreeColumns = QByteArray::fromHex("A0 80 40 40 40 40 1F 20 20 A0");
// A second colour of the same size.
const QByteArray secondColour = QByteArray::fromHex("0100 0000 0000");
// Both colours together differ from the first colour alone by one dot, the eighth of the first
// row.
const QStringList bothColoursDots = {"##.....#.#", "..####....", "#......###"};

// Stores in the print buffer: a = 48, bx, by, c, x, y, data.
QByteArray toBuffer(int bx, int by, int colour, const QByteArray &data) {
    // The size is always 10 × 3, so only the scaling bytes bx and by, the colour byte and the data
    // vary between rows.
    return QByteArray("0") + char(bx) + char(by) + char(colour) + word(10) + word(3) + data;
}
// Defines keyed graphics: a = 48, kc1 kc2, b colours, x, y, then each colour's c and data.
QByteArray keyed(const char *key, const QList<QByteArray> &colours) {
    // The key is taken as it stands, so a row can pass a key that is out of range; colours are
    // tagged '1', '2' and so on in the order given.
    QByteArray parameters = QByteArray("0") + key + char(colours.size()) + word(10) + word(3);
    for (int i = 0; i < colours.size(); ++i)
        parameters += char('1' + i) + colours[i];
    return parameters;
}

// Each dot is repeated x times across and each row y times down: "#." scaled 2 × 2 gives "##.."
// twice.
QStringList scaled(const QStringList &rows, int x, int y) {
    QStringList out;
    for (const QString &row : rows) {
        QString wide;
        for (const QChar dot : row)
            wide += QString(x, dot);
        for (int i = 0; i < y; ++i)
            out << wide;
    }
    return out;
}

struct GraphicsRow {
    const char *name;
    QByteArray stream;
    QStringList dots;
    // Columns from the receipt's left edge to the picture's first dot.
    int left;
};

class Graphics : public ::testing::TestWithParam<GraphicsRow> {};

TEST_P(Graphics, PrintsThePictureDotForDot) {
    const GraphicsRow &row = GetParam();
    QTemporaryDir folder;
    DecoderHarness printer(QStringLiteral("NET"), folder.path());
    // GS V 0 is appended to cut the receipt, which writes receipt-001.png into the temporary
    // folder.
    const QStringList log = printer.job(row.stream + QByteArray::fromHex("1D5600"));
    const QImage receipt(QDir(folder.path()).filePath(QStringLiteral("receipt-001.png")));
    ASSERT_FALSE(receipt.isNull()) << log.join('\n').toStdString();
    // The receipt is 576 dots wide and exactly as tall as the expected rows, so the picture adds
    // no feed above or below itself.
    ASSERT_EQ(receipt.size(), QSize(576, int(row.dots.size()))) << log.join('\n').toStdString();
    for (int y = 0; y < receipt.height(); ++y)
        for (int x = 0; x < receipt.width(); ++x) {
            // Maps the receipt column into the picture; columns before left or past the row's end
            // must stay white.
            const int at = x - row.left;
            const bool expected = at >= 0 && at < row.dots[y].size() && row.dots[y][at] == QLatin1Char('#');
            // A dot counts as black when its grey level is below 128.
            ASSERT_EQ(qGray(receipt.pixel(x, y)) < 128, expected) << x << "," << y;
        }
}

// The offsets follow from the 576-dot width: a 20-dot-wide picture centred starts at (576 − 20) /
// 2 = 278, and one set to the right starts at 556.
const GraphicsRow graphicsRows[] = {
    {"print buffer, GS ( L", shortForm(112, toBuffer(1, 1, '1', tenByThree)) + shortForm(50, {}),
     tenByThreeDots, 0},
    {"print buffer, GS 8 L, scaled 2 x 2, centred",
     QByteArray::fromHex("1B6101") + longForm(112, toBuffer(2, 2, '1', tenByThree)) + longForm(2, {}),
     scaled(tenByThreeDots, 2, 2), (576 - 20) / 2},
    {"print buffer, two colours laid over each other",
     shortForm(112, toBuffer(1, 1, '1', tenByThree)) + shortForm(112, toBuffer(1, 1, '2', secondColour)) +
         shortForm(50, {}),
     bothColoursDots, 0},
    {"print buffer, the same colour again replaces it",
     shortForm(112, toBuffer(1, 1, '1', secondColour)) + shortForm(112, toBuffer(1, 1, '1', tenByThree)) +
         shortForm(50, {}),
     tenByThreeDots, 0},
    {"NV graphics, scaled 2 x 1, right",
     QByteArray::fromHex("1B6102") + shortForm(67, keyed("A1", {tenByThree})) + shortForm(69, "A1\x02\x01"),
     scaled(tenByThreeDots, 2, 1), 576 - 20},
    {"print buffer, column format",
     shortForm(113, toBuffer(1, 1, '1', tenByThreeColumns)) + shortForm(50, {}), tenByThreeDots, 0},
    {"NV graphics, column format",
     shortForm(68, keyed("C1", {tenByThreeColumns})) + shortForm(69, "C1\x01\x01"), tenByThreeDots, 0},
    {"download graphics, column format, centred",
     QByteArray::fromHex("1B6101") + longForm(84, keyed("c2", {tenByThreeColumns})) +
         longForm(85, "c2\x01\x01"),
     tenByThreeDots, (576 - 10) / 2},
    {"download graphics of two colours, scaled 1 x 2",
     longForm(83, keyed("zz", {tenByThree, secondColour})) + longForm(85, "zz\x01\x02"),
     scaled(bothColoursDots, 1, 2), 0},
};

INSTANTIATE_TEST_SUITE_P(Graphics, Graphics, ::testing::ValuesIn(graphicsRows),
                         rowName<::testing::TestParamInfo<GraphicsRow>>);

// Each command in the one job fails in its own way and gives exactly one line: bx = 3 is out of
// range, 5 of 6 data bytes are short, printing before defining or after deleting finds nothing,
// scaling 3 is refused, and the key byte 0x1F is out of range.
TEST(GraphicsRules, WhatCannotBeStoredOrPrintedIsLoggedAndPrintsNothing) {
    DecoderHarness printer;
    EXPECT_EQ(printer.job(shortForm(50, {}) + shortForm(112, toBuffer(3, 1, '1', tenByThree)) +
                          shortForm(112, toBuffer(1, 1, '1', tenByThree.chopped(1))) +
                          shortForm(69, "A1\x01\x01") + shortForm(67, keyed("A1", {tenByThree})) +
                          shortForm(69, "A1\x03\x01") + shortForm(66, "A1") + shortForm(69, "A1\x01\x01") +
                          shortForm(83, keyed("\x1F"
                                              "1",
                                              {tenByThree})) +
                          shortForm(48, {})),
              QStringList({"print the graphics in the print buffer: none stored",
                           "graphics to the print buffer: 10 × 3 dots: parameters out of range, ignored",
                           "graphics to the print buffer: 10 × 3 dots: 5 bytes of dot data where 6 are "
                           "needed, ignored",
                           "print NV graphics \"A1\", scaled 1 × 1: not defined",
                           "NV graphics \"A1\" defined: 10 × 3 dots",
                           "print NV graphics \"A1\", scaled 3 × 1: scaling out of range, ignored",
                           "delete NV graphics \"A1\"", "print NV graphics \"A1\", scaled 1 × 1: not defined",
                           "download graphics \"\x1F"
                           "1\" defined: 10 × 3 dots: parameters out of range, ignored",
                           "graphics function 48: not handled, ignored"}));
    // None of the refused commands may put dots on the paper.
    EXPECT_TRUE(printer.paper.isEmpty());
}

// The graphics kept stay within the room the printer has, however many are sent.
TEST(GraphicsRules, DefinitionsBeyondTheRoomAreRefused) {
    DecoderHarness printer;
    // One colour at this size takes 1024 bytes a row × 2304 rows = 2,359,296 bytes; two of them,
    // 4,718,592 bytes, exceed the 4,194,304 bytes the log reports as the room.
    const int width = 8192, height = 2304;
    const QByteArray data(qsizetype(width / 8) * height, '\x55');
    const auto define = [&](const char *key) {
        return longForm(67, QByteArray("0") + key + char(1) + word(width) + word(height) + '1' + data);
    };
    // Deleting all NV graphics (fn 65) frees the room, so the same k2 definition that was refused
    // is then accepted.
    const QStringList log = printer.job(define("k1") + define("k2") + shortForm(65, {}) + define("k2"));
    EXPECT_EQ(log, QStringList({"NV graphics \"k1\" defined: 8192 × 2304 dots",
                                "NV graphics \"k2\" defined: 8192 × 2304 dots: not enough room (4194304 "
                                "bytes kept), ignored",
                                "delete all NV graphics", "NV graphics \"k2\" defined: 8192 × 2304 dots"}));
    // Only the second k2 is kept: k1 went with the delete, and the first k2 was refused.
    EXPECT_EQ(printer.machine.state.nvGraphics.size(), 1);
}

} // namespace
