// The ESC/POS commands the printers of this line take (besides images), and the single control bytes.
#include "codetables.h"
#include "hexview.h"
#include "machine.h"
#include "paper.h"
#include "rules.h"

#include <QJsonObject>

namespace {

QString onOff(int value) {
    return (value & 1) ? QStringLiteral("on") : QStringLiteral("off");
}

// The parameter of the commands that take 0 to n or the digits '0' to 'n' alike; -1 for any other.
int choice(int n, int last) {
    if (n <= last)
        return n;
    if (n >= '0' && n <= '0' + last)
        return n - '0';
    return -1;
}

QString ignored(const char *command, int n) {
    return QStringLiteral("%1: unknown value %2, ignored").arg(QLatin1String(command), hexByte(n));
}

Paper *paperOf(Machine &machine) {
    return machine.paper();
}

QString lineFeed(QByteArrayView, Machine &machine) {
    if (Paper *paper = paperOf(machine))
        paper->printLine(machine.state.mode);
    return QStringLiteral("print and line feed");
}

QString carriageReturn(QByteArrayView bytes, Machine &machine) {
    // Only with automatic line feed does CR print the line.
    if (!machine.state.autoLineFeed())
        return QStringLiteral("carriage return (no automatic line feed: ignored)");
    lineFeed(bytes, machine);
    return QStringLiteral("carriage return: print and line feed (automatic line feed)");
}

void setLed(Machine &machine, const QString &field, const QString &value) {
    QJsonObject led = machine.state.value(QStringLiteral("led")).toObject();
    led.insert(field, value);
    machine.state.set(QStringLiteral("led"), led);
}

QString initialize(QByteArrayView, Machine &machine) {
    if (Paper *paper = paperOf(machine); paper && machine.state.mode.pageMode)
        paper->endPage();
    machine.state.mode = PrintMode();
    machine.state.set(QStringLiteral("led"), PrinterState::startSettings().value(QStringLiteral("led")));
    return QStringLiteral("initialize printer and display");
}

QString printMode(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    PrintMode &mode = machine.state.mode;
    mode.font = n & 0x01;
    mode.emphasized = n & 0x08;
    mode.heightMultiple = (n & 0x10) ? 2 : 1;
    mode.widthMultiple = (n & 0x20) ? 2 : 1;
    mode.underline = (n & 0x80) ? 1 : 0;
    QStringList parts;
    const std::pair<int, const char *> bits[] = {{0x01, "font B"},
                                                 {0x08, "emphasized"},
                                                 {0x10, "double height"},
                                                 {0x20, "double width"},
                                                 {0x80, "underline"}};
    for (const auto &[bit, name] : bits)
        if (n & bit)
            parts << QLatin1String(name);
    return QStringLiteral("print mode: %1")
        .arg(parts.isEmpty() ? QStringLiteral("normal") : parts.join(", "));
}

QString lineSpacing(QByteArrayView bytes, Machine &machine) {
    machine.state.mode.lineSpacing = byteAt(bytes, 2);
    return QStringLiteral("line spacing: %1 dots").arg(byteAt(bytes, 2));
}

QString defaultLineSpacing(QByteArrayView, Machine &machine) {
    machine.state.mode.lineSpacing = PrintMode().lineSpacing;
    return QStringLiteral("line spacing: default");
}

QString direction(QByteArrayView bytes, Machine &) {
    return QStringLiteral("print direction: %1")
        .arg((byteAt(bytes, 2) & 1) ? QStringLiteral("unidirectional") : QStringLiteral("bidirectional"));
}

QString alignment(QByteArrayView bytes, Machine &machine) {
    static const char *const names[] = {"left", "centre", "right"};
    const int n = choice(byteAt(bytes, 2), 2);
    if (n < 0)
        return ignored("alignment", byteAt(bytes, 2));
    machine.state.mode.alignment = n;
    return QStringLiteral("alignment: %1").arg(QLatin1String(names[n]));
}

QString upsideDown(QByteArrayView bytes, Machine &machine) {
    machine.state.mode.upsideDown = byteAt(bytes, 2) & 1;
    return QStringLiteral("upside-down printing: %1").arg(onOff(byteAt(bytes, 2)));
}

QString emphasized(QByteArrayView bytes, Machine &machine) {
    machine.state.mode.emphasized = byteAt(bytes, 2) & 1;
    return QStringLiteral("emphasized: %1").arg(onOff(byteAt(bytes, 2)));
}

QString underline(QByteArrayView bytes, Machine &machine) {
    const int n = choice(byteAt(bytes, 2), 2);
    if (n < 0)
        return ignored("underline", byteAt(bytes, 2));
    machine.state.mode.underline = n;
    return n ? QStringLiteral("underline: on, %1 dot%2").arg(n).arg(n == 1 ? "" : "s")
             : QStringLiteral("underline: off");
}

QString font(QByteArrayView bytes, Machine &machine) {
    const int n = choice(byteAt(bytes, 2), 2);
    if (n < 0)
        return ignored("font", byteAt(bytes, 2));
    machine.state.mode.font = n;
    return QStringLiteral("font: %1").arg(QChar(u'A' + n));
}

QString feedLines(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    if (Paper *paper = paperOf(machine))
        paper->feed(n * machine.state.mode.lineSpacing, machine.state.mode);
    return QStringLiteral("print and feed %1 line%2").arg(n).arg(n == 1 ? "" : "s");
}

QString feedDots(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    if (Paper *paper = paperOf(machine))
        paper->feed(n, machine.state.mode);
    return QStringLiteral("print and feed %1 dots").arg(n);
}

QString cutWord(Machine &machine) {
    const QString file = machine.cut();
    return file.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(file);
}

QString partialCut(QByteArrayView, Machine &machine) {
    return QStringLiteral("partial cut") + cutWord(machine);
}

qint64 cutExtent(QByteArrayView bytes) {
    // Function B (65, 66, 97, 98, 103, 104) feeds n before the cut.
    return (byteAt(bytes, 2) & 0x40) ? 4 : 3;
}

QString cut(QByteArrayView bytes, Machine &machine) {
    const int m = byteAt(bytes, 2);
    const bool partial = (m & 0x40) ? !(m & 1) : (m & 1);
    QString text =
        (m & 0x40) ? QStringLiteral("feed %1 and %2 cut").arg(byteAt(bytes, 3)) : QStringLiteral("%1 cut");
    text = text.arg(partial ? QStringLiteral("partial") : QStringLiteral("full"));
    if (Paper *paper = paperOf(machine); paper && (m & 0x40))
        paper->feed(byteAt(bytes, 3), machine.state.mode);
    return text + cutWord(machine);
}

QString drawer(QByteArrayView bytes, Machine &machine) {
    const int pin = (byteAt(bytes, 2) & 1) ? 5 : 2;
    machine.openDrawer();
    return QStringLiteral("cash drawer: pulse on pin %1, %2 ms on, %3 ms off")
        .arg(pin)
        .arg(byteAt(bytes, 3) * 2)
        .arg(byteAt(bytes, 4) * 2);
}

QString colour(QByteArrayView bytes, Machine &) {
    return QStringLiteral("colour: %1")
        .arg((byteAt(bytes, 2) & 1) ? QStringLiteral("red") : QStringLiteral("black"));
}

QString codeTable(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    const QString name = codeTableName(n);
    if (name.isEmpty())
        return QStringLiteral("character code table %1: not on this printer, ignored").arg(n);
    machine.state.mode.codeTable = n;
    return QStringLiteral("character code table %1: %2").arg(n).arg(name);
}

QString rightSpacing(QByteArrayView bytes, Machine &machine) {
    machine.state.mode.rightSpacing = byteAt(bytes, 2);
    return QStringLiteral("character right spacing: %1 dots").arg(byteAt(bytes, 2));
}

QString ledIndicator(QByteArrayView bytes, Machine &machine) {
    static const char *const names[] = {"none", "unit price", "total", "collect", "change"};
    const int n = byteAt(bytes, 2) - '0';
    if (n < 0 || n > 4)
        return QStringLiteral("LED display: unknown indicator %1").arg(hexByte(byteAt(bytes, 2)));
    setLed(machine, QStringLiteral("indicator"), QLatin1String(names[n]));
    return QStringLiteral("LED display: indicator %1").arg(QLatin1String(names[n]));
}

constexpr int ledTextLimit = 64;

qint64 ledTextExtent(QByteArrayView bytes) {
    // The amount runs to CR; a display this small never takes more than ledTextLimit characters, so a CR
    // further on is not looked for (it would make the length depend on how much has arrived).
    const qsizetype cap = 3 + ledTextLimit;
    const qsizetype end = bytes.first(qMin(bytes.size(), cap + 1)).indexOf('\r', 3);
    if (end >= 0)
        return end + 1;
    return bytes.size() > cap ? cap : bytes.size() + 1;
}

QString ledText(QByteArrayView bytes, Machine &machine) {
    QByteArrayView amount = bytes.sliced(3);
    if (amount.endsWith('\r'))
        amount.chop(1);
    const QString text = QString::fromLocal8Bit(amount);
    setLed(machine, QStringLiteral("text"), text);
    return QStringLiteral("LED display: amount \"%1\"").arg(text);
}

QString ledClear(QByteArrayView, Machine &machine) {
    if (machine.state.mode.pageMode)
        return printPageAndLeave(machine);
    setLed(machine, QStringLiteral("text"), QString());
    return QStringLiteral("LED display: clear screen");
}

QString ledClearLine(QByteArrayView, Machine &machine) {
    if (machine.state.mode.pageMode)
        return cancelPageData(machine);
    setLed(machine, QStringLiteral("text"), QString());
    return QStringLiteral("LED display: clear cursor line");
}

QString beeper(QByteArrayView bytes, Machine &machine) {
    const int count = byteAt(bytes, 2), time = byteAt(bytes, 3);
    machine.state.set(QStringLiteral("beeper"), QJsonObject{{"count", count}, {"time", time}});
    return QStringLiteral("beeper: %1 time%2, duration %3").arg(count).arg(count == 1 ? "" : "s").arg(time);
}

QString kanjiMode(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    machine.state.mode.kanjiDoubleWidth = n & 0x04;
    machine.state.mode.kanjiDoubleHeight = n & 0x08;
    QStringList parts;
    if (n & 0x04)
        parts << QStringLiteral("double width");
    if (n & 0x08)
        parts << QStringLiteral("double height");
    if (n & 0x80)
        parts << QStringLiteral("underline");
    return QStringLiteral("Chinese character mode: %1")
        .arg(parts.isEmpty() ? QStringLiteral("normal") : parts.join(", "));
}

QString kanjiSpacing(QByteArrayView bytes, Machine &) {
    return QStringLiteral("Chinese character spacing: left ") + QString::number(byteAt(bytes, 2)) +
           QStringLiteral(", right ") + QString::number(byteAt(bytes, 3)) + QStringLiteral(" dots");
}

QString characterSize(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    if (n & 0x88)
        return ignored("character size", n);
    machine.state.mode.widthMultiple = (n >> 4) + 1;
    machine.state.mode.heightMultiple = (n & 15) + 1;
    return QStringLiteral("character size: %1 × %2").arg((n >> 4) + 1).arg((n & 15) + 1);
}

QString leftMargin(QByteArrayView bytes, Machine &machine) {
    machine.state.mode.leftMargin = wordAt(bytes, 2);
    return QStringLiteral("left margin: %1 dots").arg(wordAt(bytes, 2));
}

QString areaWidth(QByteArrayView bytes, Machine &machine) {
    machine.state.mode.areaWidth = wordAt(bytes, 2);
    return QStringLiteral("print area width: %1 dots").arg(wordAt(bytes, 2));
}

QString reverse(QByteArrayView bytes, Machine &machine) {
    machine.state.mode.reverse = byteAt(bytes, 2) & 1;
    return QStringLiteral("white/black reverse: %1").arg(onOff(byteAt(bytes, 2)));
}

QString feedToStart(QByteArrayView, Machine &machine) {
    if (Paper *paper = paperOf(machine))
        paper->feed(0, machine.state.mode);
    return QStringLiteral("feed to the next print start position (black mark)");
}

qint64 blackMarkExtent(QByteArrayView bytes) {
    return 5 + wordAt(bytes, 3);
}

QString blackMark(QByteArrayView bytes, Machine &machine) {
    if (bytes.size() != 9)
        return QStringLiteral("black mark: %1 parameter bytes, ignored").arg(bytes.size() - 5);
    const int a = byteAt(bytes, 5), m = byteAt(bytes, 6), units = wordAt(bytes, 7);
    static const char *const places[] = {nullptr, "print start position", "cut/tear position"};
    static const char *const keys[] = {nullptr, "start", "cut"};
    if (a < 1 || a > 2 || m > 1)
        return QStringLiteral("black mark: unknown setting %1 %2, ignored").arg(hexByte(a), hexByte(m));
    QJsonObject offsets = machine.state.value(QStringLiteral("black_mark")).toObject();
    offsets.insert(QLatin1String(keys[a]), m ? -units : units);
    machine.state.set(QStringLiteral("black_mark"), offsets);
    return QStringLiteral("black mark: %1 %2 units (%3 mm) %4")
        .arg(QLatin1String(places[a]))
        .arg(units)
        .arg(units * 0.1764, 0, 'f', 2)
        .arg(m ? QStringLiteral("backward") : QStringLiteral("forward"));
}

QString lineStart(QByteArrayView, Machine &) {
    return QStringLiteral("print position: start of line");
}

QString ignoredByte(QByteArrayView bytes, Machine &) {
    return QStringLiteral("%1 (ignored)")
        .arg(byteAt(bytes, 0) ? QStringLiteral("control byte") : QStringLiteral("NUL"));
}

QString tab(QByteArrayView, Machine &machine) {
    // To the next stop within the print area; with none left the tab does nothing.
    if (Paper *paper = paperOf(machine))
        for (const int stop : std::as_const(machine.state.mode.tabStops))
            if (stop > paper->position()) {
                paper->moveTo(stop, machine.state.mode);
                break;
            }
    return QStringLiteral("horizontal tab");
}

QString text(const char *meaning) {
    return QLatin1String(meaning);
}

QString kanjiOn(QByteArrayView, Machine &machine) {
    machine.state.mode.chinese = true;
    return text("Chinese character mode on");
}

QString kanjiOff(QByteArrayView, Machine &machine) {
    machine.state.mode.chinese = false;
    return text("Chinese character mode off");
}

QString doubleStrike(QByteArrayView bytes, Machine &machine) {
    machine.state.mode.doubleStrike = byteAt(bytes, 2) & 1;
    return QStringLiteral("double-strike: %1").arg(onOff(byteAt(bytes, 2)));
}

const Rule controlRules[] = {
    {"\x00", 1, 0, nullptr, 0, "NUL", ignoredByte},
    {"\x09", 1, 0, nullptr, 0, "horizontal tab", tab},
    {"\x0A", 1, 0, nullptr, 0, "line feed", lineFeed},
    {"\x0C", 1, 0, nullptr, 0, "clear display", ledClear},
    {"\x0D", 1, 0, nullptr, 0, "carriage return", carriageReturn},
    {"\x18", 1, 0, nullptr, 0, "clear display line", ledClearLine},
};

const Rule escposRules[] = {
    {"\x1B\x40", 2, 0, nullptr, 0, "initialize", initialize},
    {"\x1B\x21", 2, 1, nullptr, 0, "print mode", printMode},
    {"\x1B\x20", 2, 1, nullptr, 0, "right spacing", rightSpacing},
    {"\x1B\x2D", 2, 1, nullptr, 0, "underline", underline},
    {"\x1B\x32", 2, 0, nullptr, 0, "default line spacing", defaultLineSpacing},
    {"\x1B\x33", 2, 1, nullptr, 0, "line spacing", lineSpacing},
    {"\x1B\x42", 2, 2, nullptr, 0, "beeper", beeper},
    {"\x1B\x45", 2, 1, nullptr, 0, "emphasized", emphasized},
    {"\x1B\x47", 2, 1, nullptr, 0, "double-strike", doubleStrike},
    {"\x1B\x4A", 2, 1, nullptr, 0, "feed dots", feedDots},
    {"\x1B\x4D", 2, 1, nullptr, 0, "font", font},
    {"\x1B\x51\x41", 3, 0, ledTextExtent, 0, "LED amount", ledText},
    {"\x1B\x55", 2, 1, nullptr, 0, "print direction", direction},
    {"\x1B\x61", 2, 1, nullptr, 0, "alignment", alignment},
    {"\x1B\x64", 2, 1, nullptr, 0, "feed lines", feedLines},
    {"\x1B\x69", 2, 0, nullptr, 0, "partial cut", partialCut},
    {"\x1B\x6D", 2, 0, nullptr, 0, "partial cut", partialCut},
    {"\x1B\x70", 2, 3, nullptr, 0, "cash drawer", drawer},
    {"\x1B\x72", 2, 1, nullptr, 0, "colour", colour},
    {"\x1B\x73", 2, 1, nullptr, 0, "LED indicator", ledIndicator},
    {"\x1B\x74", 2, 1, nullptr, 0, "code table", codeTable},
    {"\x1B\x7B", 2, 1, nullptr, 0, "upside-down printing", upsideDown},
    {"\x1C\x21", 2, 1, nullptr, 0, "Chinese character mode", kanjiMode},
    {"\x1C\x26", 2, 0, nullptr, 0, "Chinese character mode on", kanjiOn},
    {"\x1C\x2E", 2, 0, nullptr, 0, "Chinese character mode off", kanjiOff},
    {"\x1C\x53", 2, 2, nullptr, 0, "Chinese character spacing", kanjiSpacing},
    {"\x1D\x0C", 2, 0, nullptr, 0, "feed to print start", feedToStart},
    {"\x1D\x21", 2, 1, nullptr, 0, "character size", characterSize},
    {"\x1D\x28\x46", 3, 2, blackMarkExtent, 0, "black mark", blackMark},
    {"\x1D\x42", 2, 1, nullptr, 0, "reverse", reverse},
    {"\x1D\x4C", 2, 2, nullptr, 0, "left margin", leftMargin},
    {"\x1D\x54", 2, 0, nullptr, 0, "line start", lineStart},
    {"\x1D\x56", 2, 1, cutExtent, 0, "cut", cut},
    {"\x1D\x57", 2, 2, nullptr, 0, "print area width", areaWidth},
    {"\x10\x15", 2, 2, nullptr, 0, "beeper", beeper},
};

} // namespace

QList<Rule> controlByteRules() {
    return QList<Rule>(std::begin(controlRules), std::end(controlRules));
}

QList<Rule> escposCommandRules() {
    return QList<Rule>(std::begin(escposRules), std::end(escposRules));
}
