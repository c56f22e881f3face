#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

// A barcode or 2D code as Zint encodes it: its modules, one pixel per module (a dark module black, index 1
// of a two-colour table), one row for a linear code; the text printed under it; or why it is not valid.
struct Symbol {
    QImage modules;
    QString text;
    QString error; // empty when encoded
    bool valid() const { return error.isEmpty(); }
};

// The symbologies the printer draws, each by Zint's encoder.
enum class Symbology { UpcA, UpcE, Ean13, Ean8, Code39, Itf, Codabar, Code93, Code128, Qr, Pdf417 };

// 2D options: QR's model (1, 2, 3 micro QR) and error correction level (0 L .. 3 H); PDF417's columns and
// rows (0: automatic), error correction level (-1: automatic) and truncation.
struct SymbolOptions {
    int qrModel = 2;
    int qrLevel = 0;
    int pdfColumns = 0;
    int pdfRows = 0;
    int pdfLevel = -1;
    bool pdfTruncated = false;
};

Symbol encodeSymbol(Symbology symbology, QByteArrayView data, const SymbolOptions &options = {});
