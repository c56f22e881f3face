#include "zbarreader.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

QString zbarRead(const QImage &receipt) {
    QTemporaryDir folder;
    QImage padded(receipt.width() + 80, receipt.height() + 80, QImage::Format_RGB32);
    padded.fill(Qt::white);
    QPainter(&padded).drawImage(40, 40, receipt);
    const QString file = QDir(folder.path()).filePath(QStringLiteral("receipt.png"));
    if (!padded.save(file))
        return QStringLiteral("(not saved)");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("-Supca.enable"),
                                           QStringLiteral("-Supce.enable"), file});
    if (!zbar.waitForFinished(30000)) {
        zbar.kill();
        zbar.waitForFinished(5000);
        return QStringLiteral("(zbarimg did not finish: %1)").arg(zbar.errorString());
    }
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}
