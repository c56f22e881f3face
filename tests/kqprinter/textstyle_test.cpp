// Text commands: what each logs and keeps, and what the text then looks like on paper, dot by dot.
#include "decoderharness.h"
#include "support/gtestqt.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *digits) {
    return QByteArray::fromHex(digits);
}

// The receipt the stream prints (its last line printed), as one bool per dot.
QImage render(const QByteArray &stream) {
    DecoderHarness printer;
    printer.job(stream);
    return printer.paper.cut(printer.machine.state.mode).convertToFormat(QImage::Format_RGB32);
}

bool black(const QImage &image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// Blank paper of the printer's width.
QImage paper(int height) {
    QImage image(Paper::wideWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void fill(QImage &image, int x, int y, int width, int height) {
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            image.setPixel(column, row, qRgb(0, 0, 0));
}

// Copies the dots of a picture onto the paper at x, y; transform maps the picture's x, y to where it lands
// relative to that corner.
void put(
    QImage &image, const QImage &picture, int x, int y,
    const std::function<QPoint(int, int)> &transform = [](int px, int py) { return QPoint(px, py); }) {
    for (int py = 0; py < picture.height(); ++py)
        for (int px = 0; px < picture.width(); ++px)
            if (black(picture, px, py))
                fill(image, x + transform(px, py).x(), y + transform(px, py).y(), 1, 1);
}

// A character of font A, its 12 × 24 cell as printed with nothing set.
QImage plain(const char *character) {
    return render(QByteArray(character) + '\n').copy(0, 0, 12, 24);
}

QImage plainH() {
    return plain("H");
}

QImage scaled(const QImage &picture, int sx, int sy) {
    QImage out(picture.width() * sx, picture.height() * sy, QImage::Format_RGB32);
    out.fill(Qt::white);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (black(picture, x / sx, y / sy))
                out.setPixel(x, y, qRgb(0, 0, 0));
    return out;
}

QImage hAt(std::initializer_list<int> xs, int height = 30) {
    QImage image = paper(height);
    for (const int x : xs)
        put(image, plainH(), x, 0);
    return image;
}

// Where the first dot differs, or nothing when the two are the same.
QString difference(const QImage &actual, const QImage &expected) {
    if (actual.size() != expected.size())
        return QStringLiteral("size %1 × %2, expected %3 × %4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (black(actual, x, y) != black(expected, x, y))
                return QStringLiteral("dot %1,%2 is %3")
                    .arg(x)
                    .arg(y)
                    .arg(black(actual, x, y) ? "black" : "white");
    return QString();
}

// Each command alone: its log lines and what it leaves in the print mode and the line.
struct ModeRow {
    const char *name;
    QByteArray stream;
    QStringList meanings;
    std::function<bool(const PrintMode &, const Paper &)> holds;
};

class TextCommand : public ::testing::TestWithParam<ModeRow> {};

TEST_P(TextCommand, LogsItsMeaningAndSetsTheMode) {
    const ModeRow &row = GetParam();
    DecoderHarness printer;
    // Every setting away from its start first, so that a command that sets nothing is seen.
    printer.job(hex("1B21B9 1B4701 1D4201 1B5601 1B2007 1D4C0A00 1D575000 1B6101"));
    EXPECT_EQ(printer.job(row.stream), row.meanings);
    EXPECT_TRUE(row.holds(printer.machine.state.mode, printer.paper));
}

const ModeRow modeRows[] = {
    {"ESC ! all",
     hex("1B21B9"),
     {"print mode: font B, emphasized, double height, double width, underline"},
     [](const PrintMode &m, const Paper &) {
         return m.font == 1 && m.emphasized && m.widthMultiple == 2 && m.heightMultiple == 2 &&
                m.underline == 1;
     }},
    {"ESC ! none",
     hex("1B2100"),
     {"print mode: normal"},
     [](const PrintMode &m, const Paper &) {
         return m.font == 0 && !m.emphasized && m.widthMultiple == 1 && m.heightMultiple == 1 && !m.underline;
     }},
    {"ESC E off",
     hex("1B4500"),
     {"emphasized: off"},
     [](const PrintMode &m, const Paper &) { return !m.emphasized; }},
    {"ESC E on",
     hex("1B4501"),
     {"emphasized: on"},
     [](const PrintMode &m, const Paper &) { return m.emphasized; }},
    {"ESC G off",
     hex("1B4730"),
     {"double-strike: off"},
     [](const PrintMode &m, const Paper &) { return !m.doubleStrike; }},
    {"ESC - 2 dots",
     hex("1B2D02"),
     {"underline: on, 2 dots"},
     [](const PrintMode &m, const Paper &) { return m.underline == 2; }},
    {"ESC - 1 dot",
     hex("1B2D31"),
     {"underline: on, 1 dot"},
     [](const PrintMode &m, const Paper &) { return m.underline == 1; }},
    {"ESC - off",
     hex("1B2D30"),
     {"underline: off"},
     [](const PrintMode &m, const Paper &) { return m.underline == 0; }},
    {"ESC - 3 ignored",
     hex("1B2D03"),
     {"underline: unknown value 03, ignored"},
     [](const PrintMode &m, const Paper &) { return m.underline == 1; }},
    {"GS ! 8 by 8",
     hex("1D2177"),
     {"character size: 8 × 8"},
     [](const PrintMode &m, const Paper &) { return m.widthMultiple == 8 && m.heightMultiple == 8; }},
    {"GS ! 3 by 1",
     hex("1D2120"),
     {"character size: 3 × 1"},
     [](const PrintMode &m, const Paper &) { return m.widthMultiple == 3 && m.heightMultiple == 1; }},
    {"GS ! out of range",
     hex("1D2108"),
     {"character size: unknown value 08, ignored"},
     [](const PrintMode &m, const Paper &) { return m.widthMultiple == 2 && m.heightMultiple == 2; }},
    {"GS ! width out of range",
     hex("1D2180"),
     {"character size: unknown value 80, ignored"},
     [](const PrintMode &m, const Paper &) { return m.widthMultiple == 2; }},
    {"GS B off",
     hex("1D4200"),
     {"white/black reverse: off"},
     [](const PrintMode &m, const Paper &) { return !m.reverse; }},
    {"ESC { on",
     hex("1B7B01"),
     {"upside-down printing: on"},
     [](const PrintMode &m, const Paper &) { return m.upsideDown; }},
    {"ESC V off",
     hex("1B5630"),
     {"90° rotation: off"},
     [](const PrintMode &m, const Paper &) { return !m.rotated; }},
    {"ESC V 2",
     hex("1B5602"),
     {"90° rotation: on"},
     [](const PrintMode &m, const Paper &) { return m.rotated; }},
    {"ESC V ignored",
     hex("1B5603"),
     {"90° rotation: unknown value 03, ignored"},
     [](const PrintMode &m, const Paper &) { return m.rotated; }},
    {"ESC M C", hex("1B4D32"), {"font: C"}, [](const PrintMode &m, const Paper &) { return m.font == 2; }},
    {"ESC M A", hex("1B4D00"), {"font: A"}, [](const PrintMode &m, const Paper &) { return m.font == 0; }},
    {"ESC M ignored",
     hex("1B4D03"),
     {"font: unknown value 03, ignored"},
     [](const PrintMode &m, const Paper &) { return m.font == 1; }},
    {"ESC SP",
     hex("1B20FF"),
     {"character right spacing: 255 dots"},
     [](const PrintMode &m, const Paper &) { return m.rightSpacing == 255; }},
    {"ESC 3",
     hex("1B3340"),
     {"line spacing: 64 dots"},
     [](const PrintMode &m, const Paper &) { return m.lineSpacing == 64; }},
    {"ESC 2",
     hex("1B32"),
     {"line spacing: default"},
     [](const PrintMode &m, const Paper &) { return m.lineSpacing == 30; }},
    {"ESC a right",
     hex("1B6132"),
     {"alignment: right"},
     [](const PrintMode &m, const Paper &) { return m.alignment == 2; }},
    {"ESC a ignored",
     hex("1B6103"),
     {"alignment: unknown value 03, ignored"},
     [](const PrintMode &m, const Paper &) { return m.alignment == 1; }},
    {"GS L",
     hex("1D4C2C01"),
     {"left margin: 300 dots"},
     [](const PrintMode &m, const Paper &) { return m.leftMargin == 300; }},
    {"GS W",
     hex("1D57FFFF"),
     {"print area width: 65535 dots"},
     [](const PrintMode &m, const Paper &) { return m.areaWidth == 65535; }},
    {"ESC D columns",
     hex("1B44020500"),
     {"tab stops: columns 2, 5 (32 dots a column)"},
     [](const PrintMode &m, const Paper &) {
         return m.tabStops == QList<int>{64, 160};
     }},
    {"ESC D none",
     hex("1B4400"),
     {"tab stops: none"},
     [](const PrintMode &m, const Paper &) { return m.tabStops.isEmpty(); }},
    {"ESC D ends before a smaller column",
     hex("1B44504100"),
     {"tab stops: columns 80 (32 dots a column)", "text: \"A\"", "NUL (ignored)"},
     [](const PrintMode &m, const Paper &) { return m.tabStops == QList<int>{80 * 32}; }},
    {"ESC D ends after 32 columns",
     hex("1B44") + hex("0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20") + "!",
     {"tab stops: columns 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, "
      "24, "
      "25, 26, 27, 28, 29, 30, 31, 32 (32 dots a column)",
      "text: \"!\""},
     [](const PrintMode &m, const Paper &) {
         return m.tabStops.size() == 32 && m.tabStops.last() == 32 * 32;
     }},
    {"ESC $ inside",
     hex("1B241000"),
     {"absolute print position: 16 dots"},
     [](const PrintMode &, const Paper &p) { return p.position() == 16; }},
    {"ESC $ outside the area",
     hex("1B245100"),
     {"absolute print position: 81 dots (outside the print area: ignored)"},
     [](const PrintMode &, const Paper &p) { return p.position() == 0; }},
    {"ESC backslash back",
     hex("1B5CF6FF"),
     {"relative print position: -10 dots (outside the print area: ignored)"},
     [](const PrintMode &, const Paper &p) { return p.position() == 0; }},
    {"ESC backslash on",
     hex("1B5C0A00"),
     {"relative print position: +10 dots"},
     [](const PrintMode &, const Paper &p) { return p.position() == 10; }},
    {"PC437",
     hex("1C2E 1B7400 82"),
     {"Chinese character mode off", "character code table 0: PC437", "text: \"é\""},
     [](const PrintMode &m, const Paper &) { return !m.chinese && m.codeTable == 0; }},
    {"Katakana",
     hex("1B40 1C2E 1B7401 B1DF80"),
     {"initialize printer and display", "Chinese character mode off", "character code table 1: Katakana",
      QStringLiteral("text: \"\uFF71\uFF9F\uFFFD\"")},
     // One 12-dot cell each.
     [](const PrintMode &m, const Paper &p) { return m.codeTable == 1 && p.position() == 3 * 12; }},
    {"PC850",
     hex("1C2E 1B7402 82D5"),
     {"Chinese character mode off", "character code table 2: PC850", "text: \"éı\""},
     [](const PrintMode &m, const Paper &) { return m.codeTable == 2; }},
    {"PC860",
     hex("1C2E 1B7403 84"),
     {"Chinese character mode off", "character code table 3: PC860", "text: \"ã\""},
     [](const PrintMode &m, const Paper &) { return m.codeTable == 3; }},
    {"PC863",
     hex("1C2E 1B7404 84"),
     {"Chinese character mode off", "character code table 4: PC863", "text: \"Â\""},
     [](const PrintMode &m, const Paper &) { return m.codeTable == 4; }},
    {"PC865",
     hex("1C2E 1B7405 9B"),
     {"Chinese character mode off", "character code table 5: PC865", "text: \"ø\""},
     [](const PrintMode &m, const Paper &) { return m.codeTable == 5; }},
    {"WPC1252",
     hex("1C2E 1B7410 80E9"),
     {"Chinese character mode off", "character code table 16: WPC1252", "text: \"€é\""},
     [](const PrintMode &m, const Paper &) { return m.codeTable == 16; }},
    {"PC866",
     hex("1C2E 1B7411 80"),
     {"Chinese character mode off", "character code table 17: PC866", "text: \"А\""},
     [](const PrintMode &m, const Paper &) { return m.codeTable == 17; }},
    {"PC852",
     hex("1C2E 1B7412 A5"),
     {"Chinese character mode off", "character code table 18: PC852", "text: \"ą\""},
     [](const PrintMode &m, const Paper &) { return m.codeTable == 18; }},
    {"PC858",
     hex("1C2E 1B7413 D5"),
     {"Chinese character mode off", "character code table 19: PC858", "text: \"€\""},
     [](const PrintMode &m, const Paper &) { return m.codeTable == 19; }},
    {"ESC t unknown",
     hex("1C2E 1B7402 1B7407 82"),
     {"Chinese character mode off", "character code table 2: PC850",
      "character code table 7: not on this printer, ignored", "text: \"é\""},
     [](const PrintMode &m, const Paper &) { return m.codeTable == 2; }},
    {"GBK",
     hex("1B40 B2E2"),
     {"initialize printer and display", "text: \"测\""},
     [](const PrintMode &m, const Paper &p) { return m.chinese && p.position() == 2 * 12; }},
    {"GBK again after a code table",
     hex("1C2E 1B7402 1C26 B2E2"),
     {"Chinese character mode off", "character code table 2: PC850", "Chinese character mode on",
      "text: \"测\""},
     [](const PrintMode &m, const Paper &) { return m.chinese && m.codeTable == 2; }},
    {"ESC R Germany",
     hex("1B40 1B5202") + "@[{~#",
     {"initialize printer and display", "international character set 2: Germany", "text: \"§Ääß#\""},
     [](const PrintMode &m, const Paper &p) { return m.characterSet == 2 && p.position() == 5 * 12; }},
    {"ESC R U.K. with a code table",
     hex("1C2E 1B7402 1B5203") + "#$",
     {"Chinese character mode off", "character code table 2: PC850", "international character set 3: U.K.",
      "text: \"£$\""},
     [](const PrintMode &m, const Paper &) { return m.characterSet == 3; }},
    {"ESC R unknown",
     hex("1B5203 1B5240") + "#",
     {"international character set 3: U.K.", "international character set 64: not on this printer, ignored",
      "text: \"£\""},
     [](const PrintMode &m, const Paper &) { return m.characterSet == 3; }},
    {"ESC L",
     hex("1B4C"),
     {"page mode"},
     [](const PrintMode &m, const Paper &p) { return m.pageMode && p.pageSize() == QSize(576, 1662); }},
    {"ESC W beyond the paper",
     hex("1B4C 1B57 0000 0000 FFFF FFFF"),
     {"page mode", "page area: from 0, 0, 65535 × 65535 dots"},
     [](const PrintMode &, const Paper &p) { return p.pageSize() == QSize(576, Paper::maximumLength); }},
    {"ESC W empty",
     hex("1B4C 1B57 0000 0000 0000 3200"),
     {"page mode", "page area: from 0, 0, 0 × 50 dots (empty: ignored)"},
     [](const PrintMode &, const Paper &p) { return p.pageSize() == QSize(576, 1662); }},
    {"ESC T top to bottom",
     hex("1B4C 1B57 0000 0000 6400 3200 1B5433"),
     {"page mode", "page area: from 0, 0, 100 × 50 dots", "page direction: top to bottom"},
     [](const PrintMode &m, const Paper &p) {
         return m.pageDirection == 3 && p.pageSize() == QSize(100, 50) && p.pageRun(m) == QSize(50, 100);
     }},
    {"ESC T ignored",
     hex("1B4C 1B5404"),
     {"page mode", "page direction: unknown value 04, ignored"},
     [](const PrintMode &m, const Paper &) { return m.pageDirection == 0; }},
    {"GS $ in standard mode",
     hex("1D240500"),
     {"absolute vertical position: 5 dots (not in page mode: ignored)"},
     [](const PrintMode &m, const Paper &p) { return !m.pageMode && p.pagePosition() == 0; }},
    {"GS $ outside the page",
     hex("1B4C 1B57 0000 0000 6400 3200 1D240A00 1D243200"),
     {"page mode", "page area: from 0, 0, 100 × 50 dots", "absolute vertical position: 10 dots",
      "absolute vertical position: 50 dots (outside the page: ignored)"},
     [](const PrintMode &, const Paper &p) { return p.pagePosition() == 10; }},
    {"GS backslash up",
     hex("1B4C 1D240A00 1D5CFBFF"),
     {"page mode", "absolute vertical position: 10 dots", "relative vertical position: -5 dots"},
     [](const PrintMode &, const Paper &p) { return p.pagePosition() == 5; }},
    {"ESC S in standard mode",
     hex("1B53"),
     {"standard mode (already on)"},
     [](const PrintMode &m, const Paper &) { return !m.pageMode; }},
    {"ESC S",
     hex("1B4C 1B53"),
     {"page mode", "standard mode: page dropped"},
     [](const PrintMode &m, const Paper &p) { return !m.pageMode && p.pageSize().isEmpty(); }},
    {"FF in page mode",
     hex("1B4C 0C"),
     {"page mode", "print page, back to standard mode"},
     [](const PrintMode &m, const Paper &p) { return !m.pageMode && p.length() == 1662; }},
    {"CAN in page mode",
     hex("1B4C 18"),
     {"page mode", "cancel page data"},
     [](const PrintMode &m, const Paper &) { return m.pageMode; }},
    {"ESC FF in standard mode",
     hex("1B0C"),
     {"print page: not in page mode, ignored"},
     [](const PrintMode &m, const Paper &p) { return !m.pageMode && p.length() == 0; }},
    {"ESC FF",
     hex("1B4C 1B0C"),
     {"page mode", "print page"},
     [](const PrintMode &m, const Paper &p) { return m.pageMode && p.length() == 1662; }},
    {"ESC @",
     hex("1C2E 1B7402 1B5202 1B40"),
     {"Chinese character mode off", "character code table 2: PC850", "international character set 2: Germany",
      "initialize printer and display"},
     [](const PrintMode &m, const Paper &) {
         const PrintMode start;
         return m.font == 0 && !m.reverse && !m.rotated && !m.rightSpacing && !m.leftMargin &&
                m.areaWidth == start.areaWidth && m.tabStops == start.tabStops && !m.doubleStrike &&
                m.chinese && m.codeTable == 0 && m.characterSet == 0;
     }},
};

INSTANTIATE_TEST_SUITE_P(TextStyle, TextCommand, ::testing::ValuesIn(modeRows),
                         rowName<::testing::TestParamInfo<ModeRow>>);

// What text prints like after the commands, against a picture made by hand (blocks, or the plain H moved,
// magnified or turned).
struct PaperRow {
    const char *name;
    QByteArray stream;
    QImage (*expected)();
};

class TextOnPaper : public ::testing::TestWithParam<PaperRow> {};

TEST_P(TextOnPaper, PrintsAsExpected) {
    const QString different = difference(render(GetParam().stream), GetParam().expected());
    EXPECT_TRUE(different.isEmpty()) << different.toStdString();
}

QImage block(int x, int y, int width, int height, int paperHeight = 30) {
    QImage image = paper(paperHeight);
    fill(image, x, y, width, height);
    return image;
}

// Page mode on a page of 100 × 50 dots at the paper's left edge, the commands, and white-on-black text.
QByteArray page(const char *commands) {
    return hex("1B4C 1B57 0000 0000 6400 3200") + hex(commands) + hex("1D4201");
}

const PaperRow paperRows[] = {
    {"reverse space is a black cell", hex("1D4201") + " \n", [] { return block(0, 0, 12, 24); }},
    {"reverse covers the right spacing", hex("1D4201 1B2003") + "  \n", [] { return block(0, 0, 30, 24); }},
    {"reverse font B cell", hex("1D4201 1B4D01") + " \n", [] { return block(0, 0, 9, 17); }},
    {"reverse font C cell", hex("1D4201 1B4D02") + " \n", [] { return block(0, 0, 8, 16); }},
    {"reverse 8 by 4", hex("1D4201 1D2173") + " \n", [] { return block(0, 0, 96, 96, 96); }},
    {"reverse turned cell", hex("1D4201 1B5601") + " \n", [] { return block(0, 0, 24, 12); }},
    {"reverse H", hex("1D4201") + "H\n",
     [] {
         QImage image = block(0, 0, 12, 24);
         const QImage h = plainH();
         for (int y = 0; y < 24; ++y)
             for (int x = 0; x < 12; ++x)
                 if (black(h, x, y))
                     image.setPixel(x, y, qRgb(255, 255, 255));
         return image;
     }},
    {"underline 2 dots", hex("1B2D02") + " \n", [] { return block(0, 22, 12, 2); }},
    {"underline 1 dot with spacing", hex("1B2D01 1B2003") + "  \n", [] { return block(0, 23, 30, 1); }},
    {"underline by ESC !", hex("1B2180") + " \n", [] { return block(0, 23, 12, 1); }},
    {"no underline when turned", hex("1B2D02 1B5601") + " \n", [] { return paper(30); }},
    {"double size by GS !", hex("1D2111") + "H\n",
     [] {
         QImage image = paper(48);
         put(image, scaled(plainH(), 2, 2), 0, 0);
         return image;
     }},
    {"double size by ESC !", hex("1B2130") + "H\n",
     [] {
         QImage image = paper(48);
         put(image, scaled(plainH(), 2, 2), 0, 0);
         return image;
     }},
    {"8 wide 4 high", hex("1D2173") + "H\n",
     [] {
         QImage image = paper(96);
         put(image, scaled(plainH(), 8, 4), 0, 0);
         return image;
     }},
    {"turned clockwise", hex("1B5601") + "F\n",
     [] {
         QImage image = paper(30);
         put(image, plain("F"), 0, 0, [](int x, int y) { return QPoint(23 - y, x); });
         return image;
     }},
    {"upside down", hex("1B7B01") + "F\n",
     [] {
         QImage image = paper(30);
         put(image, plain("F"), 0, 0, [](int x, int y) { return QPoint(575 - x, 29 - y); });
         return image;
     }},
    {"right spacing", hex("1B2006") + "HH\n",
     [] {
         return hAt({0, 18});
     }},
    {"absolute position", hex("1B246400") + "H\n", [] { return hAt({100}); }},
    {"relative position", "H" + hex("1B5C1400") + "H\n",
     [] {
         return hAt({0, 32});
     }},
    {"relative position back", hex("1B246400 1B5CD8FF") + "H\n", [] { return hAt({60}); }},
    {"position outside the area stays", "H" + hex("1B244102") + "H\n",
     [] {
         return hAt({0, 12});
     }},
    {"default tab stops", "\tH\tH\n",
     [] {
         return hAt({96, 192});
     }},
    {"tab stops set", hex("1B44020500") + "\tH\tH\tH\n",
     [] {
         return hAt({24, 60, 72});
     }},
    {"tab stops of double width columns", hex("1B2120 1B440200 1B2100") + "\tH\n", [] { return hAt({48}); }},
    {"no tab stops", hex("1B4400") + "\tH\n", [] { return hAt({0}); }},
    {"left margin", hex("1D4C2800") + "H\n", [] { return hAt({40}); }},
    {"centred in the print area", hex("1D4C2800 1D576400 1B6101") + "H\n", [] { return hAt({84}); }},
    {"right in the print area", hex("1D4C2800 1D576400 1B6102") + "H\n", [] { return hAt({128}); }},
    {"the print area cuts the line", hex("1D571E00") + "HHH\n",
     [] {
         return hAt({0, 12});
     }},
    {"the paper cuts the area", hex("1D4C3402") + "HHH\n", [] { return hAt({564}); }},
    {"line spacing", hex("1B3340") + "H\n", [] { return hAt({0}, 64); }},
    {"page left to right", page("") + " \x0C", [] { return block(0, 0, 12, 24, 50); }},
    {"page bottom to top", page("1B5401") + " \x0C", [] { return block(0, 38, 24, 12, 50); }},
    {"page right to left", page("1B5402") + " \x0C", [] { return block(88, 26, 12, 24, 50); }},
    {"page top to bottom", page("1B5403") + " \x0C", [] { return block(76, 0, 24, 12, 50); }},
    {"page area across", hex("1B4C 1B57 2800 0000 6400 3200 1D4201") + " \x0C",
     [] { return block(40, 0, 12, 24, 50); }},
    {"page vertical position", page("1D240A00") + " \x0C", [] { return block(0, 10, 12, 24, 50); }},
    {"page vertical position relative", page("1D240A00 1D5C0500") + " \x0C",
     [] { return block(0, 15, 12, 24, 50); }},
    {"page horizontal position", page("1B241E00") + " \x0C", [] { return block(30, 0, 12, 24, 50); }},
    {"page lines", page("") + " \n \x0C",
     [] {
         QImage image = block(0, 0, 12, 24, 50);
         fill(image, 0, 30, 12, 20); // the second line's cell, cut at the page's foot
         return image;
     }},
    {"page turned keeps what it holds", page("") + " " + hex("1B5403") + " \x0C",
     [] {
         QImage image = block(0, 0, 12, 24, 50);
         fill(image, 76, 0, 24, 12);
         return image;
     }},
    {"page cancelled", page("") + " \x18\x0C", [] { return paper(50); }},
    {"page dropped", page("") + " " + hex("1B53") + " \n", [] { return block(0, 0, 12, 24); }},
    {"page printed, page mode kept", page("") + " " + hex("1B0C") + " \x0C",
     [] {
         QImage image = block(0, 0, 12, 24, 100);
         fill(image, 0, 50, 12, 24);
         return image;
     }},
    {"page left by ESC @", page("") + " " + hex("1B40 1D4201") + " \n", [] { return block(0, 0, 12, 24); }},

};

INSTANTIATE_TEST_SUITE_P(TextStyle, TextOnPaper, ::testing::ValuesIn(paperRows),
                         rowName<::testing::TestParamInfo<PaperRow>>);

TEST(TextStyle, EmphasisAndDoubleStrikeThickenTheSameWay) {
    const QImage emphasized = render(hex("1B4501") + "H\n");
    EXPECT_FALSE(difference(emphasized, render("H\n")).isEmpty());
    EXPECT_TRUE(difference(render(hex("1B4701") + "H\n"), emphasized).isEmpty());
}

// A character of a code table prints as the same character sent another way, and unlike its neighbours.
struct GlyphRow {
    const char *name;
    QByteArray stream, same, different;
};

class CodeTableGlyph : public ::testing::TestWithParam<GlyphRow> {};

TEST_P(CodeTableGlyph, PrintsTheTablesCharacter) {
    const GlyphRow &row = GetParam();
    const QImage printed = render(row.stream);
    const QString same = difference(printed, render(row.same));
    EXPECT_TRUE(same.isEmpty()) << same.toStdString();
    EXPECT_FALSE(difference(printed, render(row.different)).isEmpty());
}

const GlyphRow glyphRows[] = {
    {"PC850 e acute", hex("1C2E 1B7402 820A"), hex("1C2E 1B7410 E90A"), "e\n"},
    {"PC437 e acute", hex("1C2E 1B7400 820A"), hex("1C2E 1B7410 E90A"), hex("1C2E 1B7410 E80A")},
    {"PC858 euro", hex("1C2E 1B7413 D50A"), hex("1C2E 1B7410 800A"), hex("1C2E 1B7402 D50A")},
    {"PC866 Cyrillic A", hex("1C2E 1B7411 800A"), hex("1C2E 1B7411 410A"), "B\n"},
    {"Germany section sign", hex("1B5202") + "@\n", hex("1C2E 1B7410 A70A"), "@\n"},
};

INSTANTIATE_TEST_SUITE_P(TextStyle, CodeTableGlyph, ::testing::ValuesIn(glyphRows),
                         rowName<::testing::TestParamInfo<GlyphRow>>);

TEST(TextStyle, TextCommandsDecodeAlikeHoweverSplit) {
    QByteArray stream;
    for (const PaperRow &row : paperRows)
        stream += row.stream;
    stream +=
        hex("1B44") + hex("0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F202122") + "\n";
    DecoderHarness whole;
    whole.job(stream);
    const QImage expected = whole.paper.cut(whole.machine.state.mode);
    for (const qsizetype split : {1, 2, 3, 5, 7, 13}) {
        DecoderHarness pieces;
        for (qsizetype at = 0; at < stream.size(); at += split)
            pieces.decoder.feed(stream.mid(at, split));
        pieces.decoder.finish();
        EXPECT_EQ(pieces.texts(), whole.texts()) << split;
        EXPECT_EQ(pieces.paper.cut(pieces.machine.state.mode), expected) << split;
    }
}

} // namespace
