#include "printer.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

const std::pair<StatusAnswer, const char *> statusWords[] = {
    {StatusAnswer::Online, "online"}, {StatusAnswer::Offline, "offline"}, {StatusAnswer::None, "none"}};

} // namespace

QString statusWord(StatusAnswer answer) {
    for (const auto &[value, word] : statusWords)
        if (value == answer)
            return QLatin1String(word);
    return QString();
}

bool statusFromWord(const QString &word, StatusAnswer *answer) {
    for (const auto &[value, name] : statusWords) {
        if (word == QLatin1String(name)) {
            *answer = value;
            return true;
        }
    }
    return false;
}

Printer::Printer(const QString &folder, int paperDots, QObject *parent)
    : QObject(parent), roll(paperDots), started(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)) {
    device.setFolder(folder);
    device.setPaper(&roll);
    device.onReceipt = [this](int number, const QImage &receipt) { emit receiptCut(number, receipt); };
    writeState();
}

std::unique_ptr<Decoder> Printer::decoder(const QString &link) {
    auto decoder = std::make_unique<Decoder>(link, device);
    decoder->onLine = [this](const LogLine &line) {
        paperMoved = true;
        emit logged(line.text());
    };
    return decoder;
}

void Printer::note(const QString &link, const QString &text) {
    emit logged(LogLine{link, QString(), text}.text());
}

void Printer::settle() {
    if (device.state.dirty)
        writeState();
    if (paperMoved) {
        paperMoved = false;
        emit paperChanged();
    }
    emit settled();
}

void Printer::setStatus(StatusAnswer answer) {
    if (device.status == answer)
        return;
    device.status = answer;
    note(QStringLiteral("STATUS"), QStringLiteral("status answers: %1").arg(statusWord(answer)));
    writeState();
    device.announceStatus();
}

void Printer::setFaults(const FaultStates &faults) {
    if (device.faults == faults)
        return;
    device.faults = faults;
    note(QStringLiteral("STATUS"), QStringLiteral("fault states: %1").arg(faultsText(faults)));
    writeState();
    device.announceStatus();
}

QJsonObject faultsJson(const FaultStates &faults) {
    return QJsonObject{{"paper_near_end", faults.nearEnd},
                       {"paper_out", faults.paperOut},
                       {"cover_open", faults.coverOpen},
                       {"drawer_open", faults.drawerOpen},
                       {"cutter_error", faults.cutterError},
                       {"unrecoverable_error", faults.unrecoverableError},
                       {"auto_recoverable_error", faults.autoRecoverableError}};
}

QString faultsText(const FaultStates &faults) {
    QStringList parts;
    if (faults.nearEnd)
        parts << QStringLiteral("paper near end");
    if (faults.paperOut)
        parts << QStringLiteral("paper out");
    if (faults.coverOpen)
        parts << QStringLiteral("cover open");
    if (faults.drawerOpen)
        parts << QStringLiteral("drawer open");
    if (faults.cutterError)
        parts << QStringLiteral("cutter error");
    if (faults.unrecoverableError)
        parts << QStringLiteral("unrecoverable error");
    if (faults.autoRecoverableError)
        parts << QStringLiteral("auto-recoverable error");
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

QByteArray Printer::stateJson() const {
    QJsonObject object = device.state.settings();
    object.insert(QStringLiteral("status"), statusWord(device.status));
    object.insert(QStringLiteral("faults"), faultsJson(device.faults));
    object.insert(QStringLiteral("receipts"), device.receiptsCut());
    object.insert(QStringLiteral("first_receipt"), device.firstReceipt());
    object.insert(QStringLiteral("started"), started);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void Printer::writeState() {
    device.state.dirty = false;
    QString error;
    if (!device.outputFolder().isEmpty() && !device.outputFolder().write(stateFile(), stateJson(), &error))
        note(QStringLiteral("OUT"), QStringLiteral("%1 not written: %2").arg(stateFile(), error));
    emit stateChanged();
}
