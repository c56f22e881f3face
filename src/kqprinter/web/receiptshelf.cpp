#include "receiptshelf.h"

QList<int> ReceiptShelf::add(Receipt receipt) {
    total += receipt.png.size();
    shelf.append(std::move(receipt));
    QList<int> dropped;
    while (shelf.size() > 1 && (shelf.size() > kept.receipts || total > kept.bytes)) {
        total -= shelf.first().png.size();
        dropped << shelf.first().number;
        shelf.removeFirst();
    }
    return dropped;
}

const ReceiptShelf::Receipt *ReceiptShelf::find(int number) const {
    for (const Receipt &receipt : shelf)
        if (receipt.number == number)
            return &receipt;
    return nullptr;
}
