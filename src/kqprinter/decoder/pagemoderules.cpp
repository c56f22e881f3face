// Page mode: text laid out on a page of its own area and direction, printed at once by FF.
#include "hexview.h"
#include "machine.h"
#include "paper.h"
#include "rules.h"

namespace {

QString notInPageMode(const char *meaning) {
    return QStringLiteral("%1: not in page mode, ignored").arg(QLatin1String(meaning));
}

QString pageMode(QByteArrayView, Machine &machine) {
    PrintMode &mode = machine.state.mode;
    if (mode.pageMode)
        return QStringLiteral("page mode (already on)");
    if (Paper *paper = machine.paper()) {
        paper->feed(0, mode); // what the line holds prints first
        mode.pageMode = true;
        paper->startPage(mode);
    }
    mode.pageMode = true;
    return QStringLiteral("page mode");
}

QString standardMode(QByteArrayView, Machine &machine) {
    if (!machine.state.mode.pageMode)
        return QStringLiteral("standard mode (already on)");
    machine.state.mode.pageMode = false;
    if (Paper *paper = machine.paper())
        paper->endPage();
    return QStringLiteral("standard mode: page dropped");
}

// A new area starts the page afresh.
void restartPage(Machine &machine) {
    if (Paper *paper = machine.paper(); paper && machine.state.mode.pageMode)
        paper->startPage(machine.state.mode);
}

QString pageArea(QByteArrayView bytes, Machine &machine) {
    const QRect area(wordAt(bytes, 2), wordAt(bytes, 4), wordAt(bytes, 6), wordAt(bytes, 8));
    const QString meaning = QStringLiteral("page area: from %1, %2, %3 × %4 dots")
                                .arg(area.x())
                                .arg(area.y())
                                .arg(area.width())
                                .arg(area.height());
    if (area.isEmpty())
        return meaning + QStringLiteral(" (empty: ignored)");
    machine.state.mode.pageArea = area;
    restartPage(machine);
    return meaning;
}

QString pageDirection(QByteArrayView bytes, Machine &machine) {
    static const char *const names[] = {"left to right", "bottom to top", "right to left", "top to bottom"};
    int n = byteAt(bytes, 2);
    if (n >= '0')
        n -= '0';
    if (n < 0 || n > 3)
        return QStringLiteral("page direction: unknown value %1, ignored").arg(hexByte(byteAt(bytes, 2)));
    if (Paper *paper = machine.paper(); paper && machine.state.mode.pageMode)
        paper->turnPage(machine.state.mode);
    machine.state.mode.pageDirection = n;
    return QStringLiteral("page direction: %1").arg(QLatin1String(names[n]));
}

QString placedDown(Machine &machine, int y, const QString &meaning) {
    if (!machine.state.mode.pageMode)
        return meaning + QStringLiteral(" (not in page mode: ignored)");
    Paper *paper = machine.paper();
    if (paper && !paper->moveDown(y, machine.state.mode))
        return meaning + QStringLiteral(" (outside the page: ignored)");
    return meaning;
}

QString absoluteVertical(QByteArrayView bytes, Machine &machine) {
    const int y = wordAt(bytes, 2);
    return placedDown(machine, y, QStringLiteral("absolute vertical position: %1 dots").arg(y));
}

QString relativeVertical(QByteArrayView bytes, Machine &machine) {
    const int offset = qint16(wordAt(bytes, 2));
    const int from = machine.paper() ? machine.paper()->pagePosition() : 0;
    return placedDown(
        machine, from + offset,
        QStringLiteral("relative vertical position: %1%2 dots").arg(offset < 0 ? "" : "+").arg(offset));
}

QString printPage(QByteArrayView, Machine &machine) {
    if (!machine.state.mode.pageMode)
        return notInPageMode("print page");
    if (Paper *paper = machine.paper())
        paper->printPage(machine.state.mode);
    return QStringLiteral("print page");
}

const Rule rules[] = {
    {"\x1B\x4C", 2, 0, nullptr, 0, "page mode", pageMode},
    {"\x1B\x53", 2, 0, nullptr, 0, "standard mode", standardMode},
    {"\x1B\x57", 2, 8, nullptr, 0, "page area", pageArea},
    {"\x1B\x54", 2, 1, nullptr, 0, "page direction", pageDirection},
    {"\x1D\x24", 2, 2, nullptr, 0, "absolute vertical position", absoluteVertical},
    {"\x1D\x5C", 2, 2, nullptr, 0, "relative vertical position", relativeVertical},
    {"\x1B\x0C", 2, 0, nullptr, 0, "print page", printPage},
};

} // namespace

QList<Rule> pageModeRules() {
    return QList<Rule>(std::begin(rules), std::end(rules));
}

QString printPageAndLeave(Machine &machine) {
    if (Paper *paper = machine.paper()) {
        paper->printPage(machine.state.mode);
        paper->endPage();
    }
    machine.state.mode.pageMode = false;
    return QStringLiteral("print page, back to standard mode");
}

QString cancelPageData(Machine &machine) {
    if (Paper *paper = machine.paper())
        paper->clearPage();
    return QStringLiteral("cancel page data");
}
