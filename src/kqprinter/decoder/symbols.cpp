#include "symbols.h"

#include <memory>
#include <zint.h>

namespace {

struct ZintDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

int zintSymbology(Symbology symbology) {
    switch (symbology) {
    case Symbology::UpcA:
        return BARCODE_UPCA;
    case Symbology::UpcE:
        return BARCODE_UPCE;
    case Symbology::Ean13:
    case Symbology::Ean8:
        return BARCODE_EANX;
    case Symbology::Code39:
        return BARCODE_CODE39;
    case Symbology::Itf:
        return BARCODE_C25INTER;
    case Symbology::Codabar:
        return BARCODE_CODABAR;
    case Symbology::Code93:
        return BARCODE_CODE93;
    case Symbology::Code128:
        return BARCODE_CODE128;
    case Symbology::Qr:
        return BARCODE_QRCODE;
    case Symbology::Pdf417:
        return BARCODE_PDF417;
    }
    return BARCODE_CODE128;
}

} // namespace

Symbol encodeSymbol(Symbology symbology, QByteArrayView data, const SymbolOptions &options) {
    const std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return {QImage(), QString(), QStringLiteral("out of memory")};
    symbol->symbology = zintSymbology(symbology);
    if (symbology == Symbology::Pdf417 && options.pdfTruncated)
        symbol->symbology = BARCODE_PDF417COMP;
    // EAN data of full length ends with its check digit, which Zint then checks.
    if ((symbology == Symbology::Ean13 && data.size() == 13) ||
        (symbology == Symbology::Ean8 && data.size() == 8))
        symbol->symbology = BARCODE_EANX_CHK;
    symbol->input_mode = DATA_MODE;
    if (symbology == Symbology::Qr) {
        if (options.qrModel == 3)
            symbol->symbology = BARCODE_MICROQR;
        symbol->option_1 = options.qrLevel + 1;
    } else if (symbology == Symbology::Pdf417) {
        symbol->option_1 = options.pdfLevel;
        symbol->option_2 = options.pdfColumns;
        symbol->option_3 = options.pdfRows;
    }
    const int result =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.data()), int(data.size()));
    if (result >= ZINT_ERROR)
        return {QImage(), QString(), QString::fromLatin1(symbol->errtxt)};
    QImage modules(symbol->width, symbol->rows, QImage::Format_Mono);
    if (modules.isNull())
        return {QImage(), QString(), QStringLiteral("too large")};
    modules.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    modules.fill(0);
    for (int y = 0; y < symbol->rows; ++y) {
        uchar *line = modules.scanLine(y);
        for (int x = 0; x < symbol->width; ++x)
            if ((symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1)
                line[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    return {modules, QString::fromUtf8(reinterpret_cast<const char *>(symbol->text)), QString()};
}
