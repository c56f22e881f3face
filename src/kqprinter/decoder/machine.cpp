#include "machine.h"

#include "decoder.h"
#include "paper.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

bool encodePng(const QImage &image, QByteArray *bytes, QString *error) {
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (writer.write(image))
        return true;
    *error = writer.errorString();
    return false;
}

QString notWritten(const QString &file, const QString &error) {
    return QStringLiteral("%1 not written: %2").arg(file, error);
}

} // namespace

void Machine::setFolder(const QString &path) {
    output.setPath(path);
    numberedAfter = output.highestReceipt();
}

QString Machine::storePicture(const QString &name, const QImage &dots) {
    const QString file = name + QStringLiteral(".png");
    if (output.isEmpty())
        return file;
    QByteArray png;
    QString error;
    if (!encodePng(dots, &png, &error) || !output.write(file, png, &error)) {
        notes << notWritten(file, error);
        return QString();
    }
    return file;
}

QString Machine::cut() {
    if (!paperTarget || paperTarget->isEmpty())
        return QString();
    const QImage receipt = paperTarget->cut(state.mode);
    ++receipts;
    state.dirty = true;
    const int number = numberedAfter + receipts;
    if (onReceipt)
        onReceipt(number, receipt);
    const QString file = OutputFolder::receiptName(number);
    if (output.isEmpty())
        return file;
    QByteArray png;
    QString error;
    if (!encodePng(receipt, &png, &error) || !output.writeReceipt(file, png, &error, &notes))
        return notWritten(file, error);
    return file;
}

void Machine::openDrawer() {
    if (faults.drawerOpen)
        return;
    faults.drawerOpen = true;
    state.dirty = true; // state.json shows it
}

void Machine::watchStatus(Decoder *decoder) {
    if (!statusWatchers.contains(decoder))
        statusWatchers << decoder;
}

void Machine::unwatchStatus(Decoder *decoder) {
    statusWatchers.removeAll(decoder);
}

void Machine::announceStatus() {
    for (Decoder *decoder : std::as_const(statusWatchers))
        decoder->sendAutomaticStatus();
}
