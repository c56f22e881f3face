// Barcodes (GS k and its settings) and 2D codes (GS ( k: QR code and PDF417), encoded by Zint.
#include "machine.h"
#include "paper.h"
#include "rules.h"
#include "symbols.h"

namespace {

// The longest data of GS k's NUL-terminated form: a terminator further on is not looked for (it would make
// the length depend on how much has arrived).
constexpr int barcodeDataLimit = 255;

struct BarcodeType {
    Symbology symbology;
    const char *name;
};

const BarcodeType barcodeTypes[] = {
    {Symbology::UpcA, "UPC-A"},      {Symbology::UpcE, "UPC-E"},    {Symbology::Ean13, "EAN-13"},
    {Symbology::Ean8, "EAN-8"},      {Symbology::Code39, "CODE39"}, {Symbology::Itf, "ITF"},
    {Symbology::Codabar, "CODABAR"}, {Symbology::Code93, "CODE93"}, {Symbology::Code128, "CODE128"},
};

// The type of m: 0 to 6 NUL-terminated, 65 to 73 with a length byte; nullptr for any other.
const BarcodeType *barcodeType(int m) {
    if (m <= 6)
        return &barcodeTypes[m];
    if (m >= 65 && m <= 73)
        return &barcodeTypes[m - 65];
    return nullptr;
}

qint64 barcodeExtent(QByteArrayView bytes) {
    const int m = byteAt(bytes, 2);
    if (m > 6) // with a length byte (an unknown m too: the printer takes the byte after it as the length)
        return bytes.size() < 4 ? -4 : 4 + byteAt(bytes, 3);
    const qsizetype cap = 3 + barcodeDataLimit;
    const qsizetype end = bytes.first(qMin(bytes.size(), cap + 1)).indexOf('\0', 3);
    if (end >= 0)
        return end + 1;
    return bytes.size() > cap ? cap : bytes.size() + 1;
}

bool allDigits(QByteArrayView data) {
    for (const char c : data)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool lengthIn(QByteArrayView data, std::initializer_list<int> lengths) {
    for (const int length : lengths)
        if (data.size() == length)
            return true;
    return false;
}

// What Zint is to encode for the data the printer takes, or an error. Zint pads or completes data a printer
// refuses (an EAN-8 of 3 digits, an odd ITF), so the lengths and characters are checked here first.
struct Prepared {
    QByteArray data;
    Symbology symbology;
    QString error;
};

Prepared code128Data(QByteArrayView data) {
    // Code sets are chosen by {A, {B, {C; {S shifts one character between A and B, {4 adds 128 to the next
    // character, {{ is a brace. In C each byte is a pair of digits (0 to 99). Zint chooses its own code sets,
    // so the bars may differ from the printer's, the data they carry does not.
    if (data.size() < 2 || data[0] != '{' || (data[1] != 'A' && data[1] != 'B' && data[1] != 'C'))
        return {{}, Symbology::Code128, QStringLiteral("no code set ({A, {B or {C) at the start")};
    QByteArray out;
    char set = data[1];
    bool shift = false, fnc4 = false;
    for (qsizetype i = 2; i < data.size(); ++i) {
        int c = static_cast<unsigned char>(data[i]);
        if (c == '{') {
            if (++i == data.size())
                return {{}, Symbology::Code128, QStringLiteral("{ at the end")};
            const char escape = data[i];
            if (escape == 'A' || escape == 'B' || escape == 'C') {
                set = escape;
                continue;
            }
            if (escape == 'S' && set != 'C') {
                shift = true;
                continue;
            }
            if (escape == '4' && set != 'C') {
                fnc4 = true;
                continue;
            }
            if (escape != '{')
                return {{}, Symbology::Code128, QStringLiteral("{%1 is not drawn").arg(QChar(escape))};
        }
        const char current = shift ? (set == 'A' ? 'B' : 'A') : set;
        shift = false;
        if (current == 'C') {
            if (c > 99)
                return {{}, Symbology::Code128, QStringLiteral("byte %1 in code set C").arg(c)};
            out += QByteArray::number(c).rightJustified(2, '0');
            continue;
        }
        const bool valid = current == 'A' ? c <= 95 : (c >= 32 && c <= 127);
        if (!valid)
            return {
                {}, Symbology::Code128, QStringLiteral("byte %1 in code set %2").arg(c).arg(QChar(current))};
        if (fnc4)
            c += 128;
        fnc4 = false;
        out += char(c);
    }
    if (out.isEmpty())
        return {{}, Symbology::Code128, QStringLiteral("no data")};
    return {out, Symbology::Code128, QString()};
}

// The UPC-E digits (number system, six digits, the check digit if given) of a UPC-A number given in its
// 11 or 12 digits, by the zero suppression rules; empty when the number has no such form.
QByteArray upcEFromUpcA(QByteArrayView upcA) {
    const QByteArray maker = upcA.sliced(1, 5).toByteArray(), item = upcA.sliced(6, 5).toByteArray();
    QByteArray six;
    if ((maker.endsWith("000") || maker.endsWith("100") || maker.endsWith("200")) && item.startsWith("00"))
        six = maker.left(2) + item.right(3) + maker[2];
    else if (maker.endsWith("00") && item.startsWith("000"))
        six = maker.left(3) + item.right(2) + '3';
    else if (maker.endsWith('0') && item.startsWith("0000"))
        six = maker.left(4) + item.right(1) + '4';
    else if (item.startsWith("0000") && item[4] >= '5')
        six = maker + item.right(1);
    else
        return QByteArray();
    return upcA.first(1).toByteArray() + six + upcA.sliced(11).toByteArray();
}

Prepared prepare(Symbology symbology, QByteArrayView data) {
    const auto fail = [symbology](const char *why) { return Prepared{{}, symbology, QLatin1String(why)}; };
    switch (symbology) {
    case Symbology::UpcA:
        if (!lengthIn(data, {11, 12}) || !allDigits(data))
            return fail("UPC-A takes 11 or 12 digits");
        break;
    case Symbology::UpcE:
        if (!lengthIn(data, {6, 7, 8, 11, 12}) || !allDigits(data))
            return fail("UPC-E takes 6, 7, 8, 11 or 12 digits");
        if (data.size() >= 11) {
            const QByteArray shortForm = upcEFromUpcA(data);
            if (shortForm.isEmpty())
                return fail("this UPC-A number has no UPC-E form");
            return {shortForm, symbology, QString()};
        }
        break;
    case Symbology::Ean13:
        if (!lengthIn(data, {12, 13}) || !allDigits(data))
            return fail("EAN-13 takes 12 or 13 digits");
        break;
    case Symbology::Ean8:
        if (!lengthIn(data, {7, 8}) || !allDigits(data))
            return fail("EAN-8 takes 7 or 8 digits");
        break;
    case Symbology::Code39: {
        // A start and stop character sent with the data is the one the printer adds itself.
        QByteArrayView inner = data;
        if (inner.size() >= 2 && inner.startsWith('*') && inner.endsWith('*'))
            inner = inner.sliced(1, inner.size() - 2);
        if (inner.isEmpty())
            return fail("CODE39 takes at least one character");
        for (const char c : inner)
            if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !QByteArrayView(" $%+-./").contains(c))
                return fail("CODE39 takes 0 to 9, A to Z, space and $ % + - . /");
        return {inner.toByteArray(), symbology, QString()};
    }
    case Symbology::Itf:
        if (data.isEmpty() || data.size() % 2 || !allDigits(data))
            return fail("ITF takes an even number of digits");
        break;
    case Symbology::Codabar: {
        const QByteArray upper = data.toByteArray().toUpper();
        const auto isStartStop = [](char c) { return c >= 'A' && c <= 'D'; };
        if (upper.size() < 2 || !isStartStop(upper.front()) || !isStartStop(upper.back()))
            return fail("CODABAR starts and ends with A, B, C or D");
        return {upper, symbology, QString()};
    }
    case Symbology::Code93:
        if (data.isEmpty())
            return fail("CODE93 takes at least one character");
        for (const char c : data)
            if (static_cast<unsigned char>(c) > 127)
                return fail("CODE93 takes bytes 0 to 127");
        break;
    case Symbology::Code128:
        return code128Data(data);
    case Symbology::Qr:
    case Symbology::Pdf417:
        break;
    }
    return {data.toByteArray(), symbology, QString()};
}

// The modules each moduleWidth dots wide and each row rowHeight dots high; none when wider than maxWidth, so
// nothing larger than the paper is made.
QImage scaledModules(const QImage &modules, int moduleWidth, int rowHeight, int maxWidth) {
    if (qint64(modules.width()) * moduleWidth > maxWidth)
        return QImage();
    QImage dots(modules.width() * moduleWidth, modules.height() * rowHeight, QImage::Format_Mono);
    if (dots.isNull())
        return dots;
    dots.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    dots.fill(0);
    for (int y = 0; y < dots.height(); ++y) {
        const uchar *in = modules.constScanLine(y / rowHeight);
        uchar *out = dots.scanLine(y);
        for (int x = 0; x < dots.width(); ++x) {
            const int from = x / moduleWidth;
            if (in[from >> 3] & (0x80 >> (from & 7)))
                out[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    return dots;
}

// The picture centred over, under or around the other pictures, stacked top to bottom.
QImage stacked(const QList<QImage> &pictures) {
    int width = 0, height = 0;
    for (const QImage &picture : pictures) {
        width = qMax(width, picture.width());
        height += picture.height();
    }
    QImage all(width, height, QImage::Format_Mono);
    all.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    all.fill(0);
    int y = 0;
    for (const QImage &picture : pictures) {
        const int x = (width - picture.width()) / 2;
        for (int row = 0; row < picture.height(); ++row, ++y) {
            const uchar *in = picture.constScanLine(row);
            uchar *out = all.scanLine(y);
            for (int column = 0; column < picture.width(); ++column)
                if (in[column >> 3] & (0x80 >> (column & 7)))
                    out[(x + column) >> 3] |= uchar(0x80 >> ((x + column) & 7));
        }
    }
    return all;
}

QString printableData(QByteArrayView data) {
    QString shown;
    for (const char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 32 && byte < 127 ? QString(QChar(byte))
                                          : QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return shown;
}

int paperWidth(const Machine &machine) {
    return machine.paper() ? machine.paper()->width() : Paper::wideWidth;
}

QString tooWide(qint64 width) {
    return QStringLiteral(": %1 dots wide, wider than the paper, not printed").arg(width);
}

// Prints a picture of a code as a printer does: only at the start of a line. Returns why it did not print,
// or an empty string.
QString printCode(const QImage &picture, Machine &machine) {
    Paper *paper = machine.paper();
    if (!paper)
        return QString();
    if (!paper->atLineStart())
        return QStringLiteral(": not at the start of a line, not printed");
    paper->printImage(picture, 1, 1, machine.state.mode);
    return QString();
}

QString barcode(QByteArrayView bytes, Machine &machine) {
    const int m = byteAt(bytes, 2);
    const BarcodeType *type = barcodeType(m);
    if (!type)
        return QStringLiteral("barcode: unknown type %1, not printed").arg(m);
    const bool terminated = m > 6 || bytes.endsWith('\0');
    const QByteArrayView data = m > 6 ? bytes.sliced(4) : bytes.sliced(3, bytes.size() - 3 - terminated);
    const QString head =
        QStringLiteral("barcode %1 \"%2\"").arg(QLatin1String(type->name), printableData(data));
    if (!terminated)
        return head + QStringLiteral(": no NUL within %1 bytes, not printed").arg(barcodeDataLimit);
    const Prepared prepared = prepare(type->symbology, data);
    if (!prepared.error.isEmpty())
        return head + QStringLiteral(": invalid data (%1), not printed").arg(prepared.error);
    const Symbol symbol = encodeSymbol(prepared.symbology, prepared.data);
    if (!symbol.valid())
        return head + QStringLiteral(": invalid data (%1), not printed").arg(symbol.error);
    const CodeSettings &codes = machine.state.mode.codes;
    Paper *paper = machine.paper();
    if (!paper)
        return head;
    const QImage bars = scaledModules(symbol.modules, codes.moduleWidth, codes.height, paper->width());
    if (bars.isNull())
        return head + tooWide(qint64(symbol.modules.width()) * codes.moduleWidth);
    QList<QImage> parts;
    const QImage text = codes.hriPosition ? paper->textDots(symbol.text, codes.hriSmallFont) : QImage();
    if ((codes.hriPosition & 1) && !text.isNull())
        parts << text;
    parts << bars;
    if ((codes.hriPosition & 2) && !text.isNull())
        parts << text;
    return head + printCode(stacked(parts), machine);
}

QString barcodeHeight(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    if (n < 1)
        return QStringLiteral("barcode height: 0 dots, ignored");
    machine.state.mode.codes.height = n;
    return QStringLiteral("barcode height: %1 dots").arg(n);
}

QString barcodeWidth(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    if (n < 2 || n > 6)
        return QStringLiteral("barcode module width: %1, ignored (2 to 6)").arg(n);
    machine.state.mode.codes.moduleWidth = n;
    return QStringLiteral("barcode module width: %1 dots").arg(n);
}

QString hriPosition(QByteArrayView bytes, Machine &machine) {
    static const char *const names[] = {"none", "above", "below", "above and below"};
    const int n = byteAt(bytes, 2);
    const int position = n >= '0' ? n - '0' : n;
    if (position < 0 || position > 3)
        return QStringLiteral("barcode text position: %1, ignored").arg(n);
    machine.state.mode.codes.hriPosition = position;
    return QStringLiteral("barcode text position: %1").arg(QLatin1String(names[position]));
}

QString hriFont(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    const int font = n >= '0' ? n - '0' : n;
    if (font < 0 || font > 1)
        return QStringLiteral("barcode text font: %1, ignored").arg(n);
    machine.state.mode.codes.hriSmallFont = font == 1;
    return QStringLiteral("barcode text font: %1").arg(font ? QStringLiteral("B") : QStringLiteral("A"));
}

// GS ( k: pL pH give the bytes after them (cn, fn and the function's own).
qint64 symbolExtent(QByteArrayView bytes) {
    return 5 + qint64(wordAt(bytes, 3));
}

// A stored 2D code as it prints: its symbol (none when no data is stored), the dots across a module and
// down a row.
struct Stored {
    bool hasData;
    Symbol symbol;
    int moduleWidth, rowHeight;
    bool square; // QR code: rows and columns alike
    QString shape() const {
        return square ? QStringLiteral("%1 × %1 modules").arg(symbol.modules.width())
                      : QStringLiteral("%1 rows of %2 modules")
                            .arg(symbol.modules.height())
                            .arg(symbol.modules.width());
    }
};

Stored storedQr(const CodeSettings &codes) {
    if (codes.qrData.isEmpty())
        return {false, {}, codes.qrModuleSize, codes.qrModuleSize, true};
    SymbolOptions options;
    options.qrModel = codes.qrModel;
    options.qrLevel = codes.qrLevel;
    return {true, encodeSymbol(Symbology::Qr, codes.qrData, options), codes.qrModuleSize, codes.qrModuleSize,
            true};
}

Stored storedPdf(const CodeSettings &codes) {
    const int rowHeight = codes.pdfModuleWidth * codes.pdfRowHeight;
    if (codes.pdfData.isEmpty())
        return {false, {}, codes.pdfModuleWidth, rowHeight, false};
    SymbolOptions options;
    options.pdfColumns = codes.pdfColumns;
    options.pdfRows = codes.pdfRows;
    options.pdfLevel = codes.pdfLevel;
    options.pdfTruncated = codes.pdfTruncated;
    return {true, encodeSymbol(Symbology::Pdf417, codes.pdfData, options), codes.pdfModuleWidth, rowHeight,
            false};
}

QString printStored(const Stored &stored, const QString &name, Machine &machine) {
    const QString head = QStringLiteral("print ") + name;
    if (!stored.hasData)
        return head + QStringLiteral(": no data stored, not printed");
    if (!stored.symbol.valid())
        return head + QStringLiteral(": invalid data (%1), not printed").arg(stored.symbol.error);
    const QImage dots =
        scaledModules(stored.symbol.modules, stored.moduleWidth, stored.rowHeight, paperWidth(machine));
    if (dots.isNull())
        return head + QStringLiteral(": ") + stored.shape() +
               tooWide(qint64(stored.symbol.modules.width()) * stored.moduleWidth);
    return head + QStringLiteral(": ") + stored.shape() + printCode(dots, machine);
}

// The size the stored code would print at: 37 36, the width and height in dots as decimal digits each
// followed by 1F, then 30 (printable) or 31 (not), and NUL.
QString answerSize(const Stored &stored, const QString &name, Machine &machine) {
    const bool encoded = stored.hasData && stored.symbol.valid();
    const qint64 width = encoded ? qint64(stored.symbol.modules.width()) * stored.moduleWidth : 0;
    const qint64 height = encoded ? qint64(stored.symbol.modules.height()) * stored.rowHeight : 0;
    const bool printable = encoded && width <= paperWidth(machine);
    machine.replies += "\x37\x36" + QByteArray::number(width) + '\x1F' + QByteArray::number(height) + '\x1F' +
                       (printable ? '0' : '1') + '\0';
    return QStringLiteral("%1 size: %2 × %3 dots, %4: answered")
        .arg(name)
        .arg(width)
        .arg(height)
        .arg(printable ? QStringLiteral("printable") : QStringLiteral("not printable"));
}

QString qrFunction(int fn, QByteArrayView parameters, Machine &machine) {
    CodeSettings &codes = machine.state.mode.codes;
    const int n = parameters.isEmpty() ? -1 : byteAt(parameters, 0);
    switch (fn) {
    case 65: {
        if (n < 49 || n > 51)
            return QStringLiteral("QR code model: %1, ignored").arg(n);
        codes.qrModel = n - 48;
        static const char *const models[] = {"", "model 1", "model 2", "micro QR"};
        return QStringLiteral("QR code model: %1").arg(QLatin1String(models[codes.qrModel]));
    }
    case 67:
        if (n < 1 || n > 16)
            return QStringLiteral("QR code module size: %1, ignored (1 to 16)").arg(n);
        codes.qrModuleSize = n;
        return QStringLiteral("QR code module size: %1 dots").arg(n);
    case 69:
        if (n < 48 || n > 51)
            return QStringLiteral("QR code error correction: %1, ignored").arg(n);
        codes.qrLevel = n - 48;
        return QStringLiteral("QR code error correction: %1").arg(QLatin1Char("LMQH"[codes.qrLevel]));
    case 80:
        codes.qrData = parameters.sliced(qMin<qsizetype>(1, parameters.size())).toByteArray();
        return QStringLiteral("QR code data stored: %1 bytes").arg(codes.qrData.size());
    case 81:
        // Zint has no model 1; a reader of today reads the model 2 symbol of the same data.
        return printStored(storedQr(codes), QStringLiteral("QR code"), machine) +
               (codes.qrModel == 1 ? QStringLiteral(" (model 1 drawn as model 2)") : QString());
    case 82:
        return answerSize(storedQr(codes), QStringLiteral("QR code"), machine);
    default:
        return QStringLiteral("QR code function %1: not known, ignored").arg(fn);
    }
}

QString pdfFunction(int fn, QByteArrayView parameters, Machine &machine) {
    CodeSettings &codes = machine.state.mode.codes;
    const int n = parameters.isEmpty() ? -1 : byteAt(parameters, 0);
    switch (fn) {
    case 65:
        if (n < 0 || n > 30)
            return QStringLiteral("PDF417 columns: %1, ignored (0 to 30)").arg(n);
        codes.pdfColumns = n;
        return n ? QStringLiteral("PDF417 columns: %1").arg(n) : QStringLiteral("PDF417 columns: automatic");
    case 66:
        if (n < 0 || (n > 0 && n < 3) || n > 90)
            return QStringLiteral("PDF417 rows: %1, ignored (0, 3 to 90)").arg(n);
        codes.pdfRows = n;
        return n ? QStringLiteral("PDF417 rows: %1").arg(n) : QStringLiteral("PDF417 rows: automatic");
    case 67:
        if (n < 2 || n > 8)
            return QStringLiteral("PDF417 module width: %1, ignored (2 to 8)").arg(n);
        codes.pdfModuleWidth = n;
        return QStringLiteral("PDF417 module width: %1 dots").arg(n);
    case 68:
        if (n < 2 || n > 8)
            return QStringLiteral("PDF417 row height: %1, ignored (2 to 8)").arg(n);
        codes.pdfRowHeight = n;
        return QStringLiteral("PDF417 row height: %1 × the module width").arg(n);
    case 69: {
        const int level = parameters.size() >= 2 ? byteAt(parameters, 1) : -1;
        if (n == 48 && level >= 48 && level <= 56) {
            codes.pdfLevel = level - 48;
            return QStringLiteral("PDF417 error correction: level %1").arg(codes.pdfLevel);
        }
        if (n == 49 && level >= 1 && level <= 40) {
            // Zint chooses the level for the data's size, as a ratio does.
            codes.pdfLevel = -1;
            return QStringLiteral("PDF417 error correction: %1 % of the data (level by Zint)")
                .arg(level * 10);
        }
        return QStringLiteral("PDF417 error correction: %1 %2, ignored").arg(n).arg(level);
    }
    case 70:
        if (n < 0 || n > 1)
            return QStringLiteral("PDF417 options: %1, ignored").arg(n);
        codes.pdfTruncated = n == 1;
        return QStringLiteral("PDF417 options: %1")
            .arg(n ? QStringLiteral("truncated") : QStringLiteral("standard"));
    case 80:
        codes.pdfData = parameters.sliced(qMin<qsizetype>(1, parameters.size())).toByteArray();
        return QStringLiteral("PDF417 data stored: %1 bytes").arg(codes.pdfData.size());
    case 81:
        return printStored(storedPdf(codes), QStringLiteral("PDF417"), machine);
    case 82:
        return answerSize(storedPdf(codes), QStringLiteral("PDF417"), machine);
    default:
        return QStringLiteral("PDF417 function %1: not known, ignored").arg(fn);
    }
}

QString symbolCommand(QByteArrayView bytes, Machine &machine) {
    if (bytes.size() < 7)
        return QStringLiteral("2D code: %1 parameter bytes, ignored").arg(bytes.size() - 5);
    const int cn = byteAt(bytes, 5), fn = byteAt(bytes, 6);
    const QByteArrayView parameters = bytes.sliced(7);
    if (cn == 49)
        return qrFunction(fn, parameters, machine);
    if (cn == 48)
        return pdfFunction(fn, parameters, machine);
    return QStringLiteral("2D code: symbol type %1 (function %2), ignored").arg(cn).arg(fn);
}

const Rule codeRules[] = {
    {"\x1D\x6B", 2, 1, barcodeExtent, 20, "barcode", barcode},
    {"\x1D\x68", 2, 1, nullptr, 0, "barcode height", barcodeHeight},
    {"\x1D\x77", 2, 1, nullptr, 0, "barcode module width", barcodeWidth},
    {"\x1D\x48", 2, 1, nullptr, 0, "barcode text position", hriPosition},
    {"\x1D\x66", 2, 1, nullptr, 0, "barcode text font", hriFont},
    {"\x1D\x28\x6B", 3, 2, symbolExtent, 16, "2D code", symbolCommand},
};

} // namespace

QList<Rule> codeCommandRules() {
    return QList<Rule>(std::begin(codeRules), std::end(codeRules));
}
