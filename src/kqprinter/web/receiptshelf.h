#pragma once

#include "kqprinter/decoder/outputfolder.h"

#include <QByteArray>
#include <QList>

// The receipts the web view serves, as PNGs in memory, within the same count and size as the folder keeps;
// the oldest go first, the newest always stays.
class ReceiptShelf {
  public:
    struct Receipt {
        int number;
        int height;
        QByteArray png;
    };

    void setLimits(const OutputFolder::Limits &limits) { kept = limits; }
    // Keeps a receipt; returns the numbers of those it dropped to stay within the limits.
    QList<int> add(Receipt receipt);
    // The receipt with this number, or null when it is not (or no longer) kept.
    const Receipt *find(int number) const;
    // Oldest first.
    const QList<Receipt> &receipts() const { return shelf; }
    qint64 bytes() const { return total; }

  private:
    OutputFolder::Limits kept;
    QList<Receipt> shelf;
    qint64 total = 0;
};
