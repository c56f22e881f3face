#include "machine.h"

#include "paper.h"

#include <QDir>

QString Machine::storePicture(const QString &name, const QImage &dots) {
    const QString file = name + QStringLiteral(".png");
    if (!folder.isEmpty())
        dots.save(QDir(folder).filePath(file), "PNG");
    return file;
}

QString Machine::cut() {
    if (!paperTarget || paperTarget->isEmpty())
        return QString();
    const QImage receipt = paperTarget->cut(state.mode);
    ++receipts;
    state.dirty = true;
    const QString file = QStringLiteral("receipt-%1.png").arg(receipts, 3, 10, QLatin1Char('0'));
    if (!folder.isEmpty())
        receipt.save(QDir(folder).filePath(file), "PNG");
    return file;
}
