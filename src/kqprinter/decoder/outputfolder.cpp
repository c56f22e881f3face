#include "outputfolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString sizeText(qint64 bytes) {
    constexpr qint64 mebibyte = 1024 * 1024;
    return bytes % mebibyte == 0 ? QStringLiteral("%1 MiB").arg(bytes / mebibyte)
                                 : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

QString OutputFolder::receiptName(int number) {
    return QStringLiteral("receipt-%1.png").arg(number, 3, 10, QLatin1Char('0'));
}

int OutputFolder::highestReceipt() const {
    if (path.isEmpty())
        return 0;
    // Nine digits at most, so that numbering on from the highest cannot overflow.
    static const QRegularExpression pattern(QStringLiteral("\\Areceipt-([0-9]{3,9})\\.png\\z"));
    int highest = 0;
    const QFileInfoList files =
        QDir(path).entryInfoList({QStringLiteral("receipt-*.png")}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        const QRegularExpressionMatch match = pattern.match(file.fileName());
        if (!match.hasMatch())
            continue;
        const int number = match.captured(1).toInt();
        if (receiptName(number) == file.fileName())
            highest = std::max(highest, number);
    }
    return highest;
}

bool OutputFolder::writeReceipt(const QString &name, const QByteArray &bytes, QString *error,
                                QStringList *notes) {
    if (!write(name, bytes, error))
        return false;
    receipts.append(Receipt{name, bytes.size()});
    receiptBytes += bytes.size();
    while (receipts.size() > 1 && (receipts.size() > kept.receipts || receiptBytes > kept.bytes)) {
        const Receipt oldest = receipts.takeFirst();
        receiptBytes -= oldest.size;
        const bool removed = QFile::remove(path + QLatin1Char('/') + oldest.name);
        *notes << QStringLiteral("%1 %2: the folder keeps at most %3 receipts and %4")
                      .arg(oldest.name, removed ? QStringLiteral("removed") : QStringLiteral("not removable"))
                      .arg(kept.receipts)
                      .arg(sizeText(kept.bytes));
    }
    return true;
}
