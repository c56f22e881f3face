#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The folder the printer writes into. Each file is written whole under a temporary name and renamed over
// its own, so a reader or a crash never sees half a file and a link planted under its name is replaced,
// never followed. Receipts are kept within a count and a size, the oldest dropped first.
class OutputFolder {
  public:
    struct Limits {
        int receipts = 1000;
        qint64 bytes = qint64(256) * 1024 * 1024;
    };

    void setPath(const QString &folder) { path = folder; }
    QString folderPath() const { return path; }
    bool isEmpty() const { return path.isEmpty(); }
    void setLimits(const Limits &limits) { kept = limits; }
    Limits limits() const { return kept; }

    // Replaces name with bytes; false with the reason in *error, the old file (if any) left as it was.
    bool write(const QString &name, const QByteArray &bytes, QString *error) const;
    // receipt-001.png, receipt-1000.png.
    static QString receiptName(int number);
    // The highest number of the receipt-NNN.png files in the folder (0: none). Only names this printer
    // writes count, and only regular files: a link, a folder or receipt-07.png is not one of its receipts.
    int highestReceipt() const;
    // Writes a receipt, then removes the oldest receipts written since the start past the limits (those of
    // former runs stay); the log's lines about them go to *notes.
    bool writeReceipt(const QString &name, const QByteArray &bytes, QString *error, QStringList *notes);

  private:
    struct Receipt {
        QString name;
        qint64 size;
    };
    QString path;
    Limits kept;
    QList<Receipt> receipts; // written since the start, oldest first
    qint64 receiptBytes = 0;
};
