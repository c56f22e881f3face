#include "decoder.h"

#include "hexview.h"
#include "machine.h"
#include "paper.h"
#include "rules.h"

#include <utility>

namespace {

constexpr qsizetype shownTextBytes = 16;

QString limitText(qint64 limit) {
    constexpr qint64 mebibyte = 1024 * 1024;
    if (limit % mebibyte == 0)
        return QStringLiteral("%1 MiB").arg(limit / mebibyte);
    return QStringLiteral("%1 bytes").arg(limit);
}

} // namespace

QString LogLine::text() const {
    QString line = link.leftJustified(qMax<qsizetype>(6, link.size() + 2));
    if (!hex.isEmpty())
        line += hex + QLatin1String("  ");
    return line + meaning;
}

Decoder::Decoder(const QString &link, Machine &target, qint64 jobLimit)
    : name(link), machine(target), parser(jobLimit), limit(jobLimit) {
    sink = [this](const Unit &unit) { handle(unit); };
}

Decoder::~Decoder() {
    machine.unwatchStatus(this);
}

void Decoder::handle(const Unit &unit) {
    LogLine line{name, QString(), QString()};
    switch (unit.kind) {
    case Unit::Command:
        line.hex = hexText(unit.bytes, unit.rule->shown);
        line.meaning = unit.rule->apply(unit.bytes, machine);
        if (const std::optional<int> kinds = std::exchange(machine.automaticStatusAsked, std::nullopt)) {
            // Only a link that can answer is sent status later; what GS a itself sent is the start.
            automaticKinds = *kinds & 0x0F;
            automaticSent = machine.replies;
            if (automaticKinds && onReply)
                machine.watchStatus(this);
            else
                machine.unwatchStatus(this);
        }
        break;
    case Unit::Text:
        line.hex = hexText(unit.bytes, shownTextBytes);
        line.meaning = applyText(unit.bytes, machine);
        break;
    case Unit::Unknown:
        line.hex = hexText(unit.bytes);
        line.meaning = QStringLiteral("unknown bytes, skipped");
        break;
    case Unit::Truncated:
        line.hex = hexText(unit.bytes, shownTextBytes);
        line.meaning = unit.rule
                           ? QStringLiteral("truncated %1: %2 of %3%4 bytes received")
                                 .arg(QLatin1String(unit.rule->name))
                                 .arg(unit.bytes.size())
                                 .arg(unit.exact ? QString() : QStringLiteral("at least "))
                                 .arg(unit.count)
                           : QStringLiteral("truncated command: %1 bytes received").arg(unit.bytes.size());
        break;
    case Unit::Limit:
        line.meaning =
            unit.count
                ? QStringLiteral("job limit of %1: %2 bytes discarded").arg(limitText(limit)).arg(unit.count)
                : QStringLiteral("job limit of %1 reached: the rest of the job is discarded")
                      .arg(limitText(limit));
        break;
    }
    if (!machine.replies.isEmpty()) {
        if (onReply)
            onReply(machine.replies);
        else
            line.meaning += QLatin1String(" (this link carries no answer)");
        machine.replies.clear();
    }
    emitLine(line);
    machine.announceStatus();
    // Checked after every unit, so a long receipt is cut at the same place however the bytes arrive.
    const Paper *paper = machine.paper();
    if (paper && paper->full()) {
        const QString file = machine.cut();
        emitLine(LogLine{QStringLiteral("PAPER"), QString(),
                         QStringLiteral("receipt reached %1 dots without a cut: cut (%2)")
                             .arg(Paper::maximumLength)
                             .arg(file)});
    }
}

void Decoder::sendAutomaticStatus() {
    if (machine.status == StatusAnswer::None)
        return;
    const QByteArray status = automaticStatusBytes(machine);
    if (!automaticStatusDiffers(automaticSent, status, automaticKinds))
        return;
    automaticSent = status;
    onReply(status);
    emitLine(LogLine{name, hexText(status), QStringLiteral("automatic status back: ") + statusText(machine)});
}

void Decoder::emitLine(const LogLine &line) {
    const QStringList notes = std::exchange(machine.notes, QStringList());
    if (!onLine)
        return;
    onLine(line);
    for (const QString &note : notes)
        onLine(LogLine{QStringLiteral("OUT"), QString(), note});
}

qsizetype Decoder::feed(QByteArrayView data, QDeadlineTimer deadline) {
    return parser.feed(data, sink, deadline);
}

void Decoder::finish() {
    parser.finish(sink);
}
