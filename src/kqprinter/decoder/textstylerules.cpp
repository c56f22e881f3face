// Text commands beyond the print modes: turned characters, print positions, tab stops and character sets.
#include "codetables.h"
#include "hexview.h"
#include "machine.h"
#include "paper.h"
#include "rules.h"

namespace {

QString rotation(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    // 2 and '2' turn the characters too, with one dot more between them on some models.
    if (n > 2 && (n < '0' || n > '2'))
        return QStringLiteral("90° rotation: unknown value %1, ignored").arg(hexByte(n));
    machine.state.mode.rotated = n != 0 && n != '0';
    return QStringLiteral("90° rotation: %1")
        .arg(machine.state.mode.rotated ? QStringLiteral("on") : QStringLiteral("off"));
}

QString placed(Machine &machine, int x, const QString &meaning) {
    Paper *paper = machine.paper();
    if (paper && !paper->moveTo(x, machine.state.mode))
        return meaning + QStringLiteral(" (outside the print area: ignored)");
    return meaning;
}

QString absolutePosition(QByteArrayView bytes, Machine &machine) {
    const int x = wordAt(bytes, 2);
    return placed(machine, x, QStringLiteral("absolute print position: %1 dots").arg(x));
}

QString relativePosition(QByteArrayView bytes, Machine &machine) {
    const int offset = qint16(wordAt(bytes, 2));
    const int from = machine.paper() ? machine.paper()->position() : 0;
    return placed(
        machine, from + offset,
        QStringLiteral("relative print position: %1%2 dots").arg(offset < 0 ? "" : "+").arg(offset));
}

constexpr int maximumTabStops = 32;

qint64 tabStopsExtent(QByteArrayView bytes) {
    // The stops run to NUL; a column not past the one before ends them and is text again, and so does a
    // 33rd column.
    int previous = 0;
    for (qsizetype i = 2; i < 2 + maximumTabStops + 1; ++i) {
        if (i == bytes.size())
            return i + 1;
        const int column = byteAt(bytes, i);
        if (column == 0)
            return i + 1;
        if (column <= previous || i == 2 + maximumTabStops)
            return i;
        previous = column;
    }
    Q_UNREACHABLE();
}

QString tabStops(QByteArrayView bytes, Machine &machine) {
    PrintMode &mode = machine.state.mode;
    // The stops are fixed in dots now: a later change of font or size leaves them where they are.
    const int column = Paper::characterWidth(mode);
    mode.tabStops.clear();
    QStringList columns;
    for (qsizetype i = 2; i < bytes.size() && byteAt(bytes, i); ++i) {
        mode.tabStops << byteAt(bytes, i) * column;
        columns << QString::number(byteAt(bytes, i));
    }
    if (columns.isEmpty())
        return QStringLiteral("tab stops: none");
    return QStringLiteral("tab stops: columns %1 (%2 dots a column)").arg(columns.join(", ")).arg(column);
}

QString characterSet(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    const QString name = characterSetName(n);
    if (name.isEmpty())
        return QStringLiteral("international character set %1: not on this printer, ignored").arg(n);
    machine.state.mode.characterSet = n;
    return QStringLiteral("international character set %1: %2").arg(n).arg(name);
}

const Rule rules[] = {
    {"\x1B\x52", 2, 1, nullptr, 0, "international character set", characterSet},
    {"\x1B\x56", 2, 1, nullptr, 0, "90° rotation", rotation},
    {"\x1B\x24", 2, 2, nullptr, 0, "absolute print position", absolutePosition},
    {"\x1B\x5C", 2, 2, nullptr, 0, "relative print position", relativePosition},
    {"\x1B\x44", 2, 0, tabStopsExtent, 0, "tab stops", tabStops},
};

} // namespace

QList<Rule> textStyleRules() {
    return QList<Rule>(std::begin(rules), std::end(rules));
}
