// Graphics (GS ( L and GS 8 L), in raster or column format: stored in the print buffer and printed, or
// kept by key code as NV and download graphics and printed.
#include "dots.h"
#include "machine.h"
#include "paper.h"
#include "rules.h"

namespace {

// What the printer keeps for NV graphics and for download graphics, each: the bytes of dot data defined.
constexpr qint64 graphicsCapacity = qint64(4) * 1024 * 1024;

qint64 shortFormExtent(QByteArrayView bytes) {
    return 5 + qint64(wordAt(bytes, 3));
}

qint64 longFormExtent(QByteArrayView bytes) {
    return 7 + (qint64(wordAt(bytes, 3)) | qint64(wordAt(bytes, 5)) << 16);
}

int keyOf(int kc1, int kc2) {
    return kc1 << 8 | kc2;
}

QString keyName(int key) {
    const char name[] = {'"', char(key >> 8), char(key & 0xFF), '"'};
    return QString::fromLatin1(name, 4);
}

// Lays the dots of another colour over the picture: this paper prints every colour black.
void layOver(QImage &picture, const QImage &dots) {
    for (int y = 0; y < picture.height(); ++y) {
        uchar *out = picture.scanLine(y);
        const uchar *in = dots.constScanLine(y);
        for (int i = 0; i < picture.bytesPerLine(); ++i)
            out[i] |= in[i];
    }
}

// How one colour's dots are laid out: raster (rows of bytes, each 8 dots across) or column format (each
// column's bytes top to bottom, each 8 dots down, columns left to right).
enum class Layout { Raster, Columns };

qint64 layerBytes(Layout layout, int width, int height) {
    return layout == Layout::Raster ? qint64((width + 7) / 8) * height : qint64(width) * ((height + 7) / 8);
}

// One colour's dots, width × height (the bits past them in the last byte of a row or column unused).
QImage layerDots(QByteArrayView data, Layout layout, int width, int height) {
    const QImage dots = layout == Layout::Raster ? rowByteDots(data, (width + 7) / 8, height)
                                                 : columnByteDots(data, width, (height + 7) / 8);
    return dots.copy(0, 0, width, height);
}

bool knownColour(int c) {
    return c >= 49 && c <= 52;
}

QString sizeMismatch(qsizetype have, qint64 need) {
    return QStringLiteral(": %1 bytes of dot data where %2 are needed, ignored").arg(have).arg(need);
}

// The colours' dot data one after the other (each a colour byte, then the rows), laid over each other;
// empty, with the reason, when the data does not fill the colours exactly.
QImage colourLayers(QByteArrayView data, Layout layout, int colours, int width, int height, QString *error) {
    const qsizetype layer = layerBytes(layout, width, height);
    if (data.size() != colours * (1 + layer)) {
        *error = sizeMismatch(data.size(), colours * (1 + layer));
        return QImage();
    }
    QImage picture;
    for (int colour = 0; colour < colours; ++colour) {
        const int c = byteAt(data, colour * (1 + layer));
        if (!knownColour(c)) {
            *error = QStringLiteral(": colour %1 not known, ignored").arg(c);
            return QImage();
        }
        const QImage dots = layerDots(data.sliced(colour * (1 + layer) + 1, layer), layout, width, height);
        if (picture.isNull())
            picture = dots;
        else
            layOver(picture, dots);
    }
    return picture;
}

QString storeInBuffer(QByteArrayView body, Layout layout, Machine &machine) {
    // m fn a bx by c xL xH yL yH d...
    if (body.size() < 10)
        return QStringLiteral("graphics to the print buffer: %1 bytes, ignored").arg(body.size());
    const int a = byteAt(body, 2), bx = byteAt(body, 3), by = byteAt(body, 4), c = byteAt(body, 5);
    const int width = wordAt(body, 6), height = wordAt(body, 8);
    const QString head = QStringLiteral("graphics to the print buffer: %1 × %2 dots").arg(width).arg(height);
    if (a != 48)
        return head + QStringLiteral(", tone %1: monochrome only, ignored").arg(a);
    const bool raster = layout == Layout::Raster;
    if ((bx != 1 && bx != 2) || (by != 1 && by != 2) || !knownColour(c) || width < 1 ||
        width > (raster ? 2047 : 2048) || height < 1 || height > (raster ? 1662 : 128))
        return head + QStringLiteral(": parameters out of range, ignored");
    const qint64 need = layerBytes(layout, width, height);
    if (body.size() - 10 != need)
        return head + sizeMismatch(body.size() - 10, need);
    const QImage dots = layerDots(body.sliced(10), layout, width, height);
    PrinterState &state = machine.state;
    const int colourBit = 1 << (c - 49);
    // Another colour of the same picture is laid over it; anything else starts the picture anew.
    if (state.bufferGraphics.size() == dots.size() && state.bufferGraphicsScale == QSize(bx, by) &&
        !(state.bufferGraphicsColours & colourBit)) {
        layOver(state.bufferGraphics, dots);
        state.bufferGraphicsColours |= colourBit;
    } else {
        state.bufferGraphics = dots;
        state.bufferGraphicsColours = colourBit;
    }
    state.bufferGraphicsScale = QSize(bx, by);
    return head + QStringLiteral(", colour %1, scaled %2 × %3").arg(c - 48).arg(bx).arg(by);
}

QString printBuffer(Machine &machine) {
    PrinterState &state = machine.state;
    if (state.bufferGraphics.isNull())
        return QStringLiteral("print the graphics in the print buffer: none stored");
    if (Paper *paper = machine.paper())
        paper->printImage(state.bufferGraphics, state.bufferGraphicsScale.width(),
                          state.bufferGraphicsScale.height(), state.mode);
    state.bufferGraphics = QImage();
    state.bufferGraphicsColours = 0;
    return QStringLiteral("print the graphics in the print buffer");
}

qint64 bytesHeld(const QHash<int, QImage> &graphics) {
    qint64 bytes = 0;
    for (const QImage &picture : graphics)
        bytes += qint64((picture.width() + 7) / 8) * picture.height();
    return bytes;
}

QString defineKeyed(QByteArrayView body, Layout layout, QHash<int, QImage> &graphics, const QString &kind) {
    // a kc1 kc2 b xL xH yL yH [c d...]...
    if (body.size() < 10)
        return QStringLiteral("%1 graphics definition: %2 bytes, ignored").arg(kind).arg(body.size());
    const int a = byteAt(body, 2), kc1 = byteAt(body, 3), kc2 = byteAt(body, 4), colours = byteAt(body, 5);
    const int width = wordAt(body, 6), height = wordAt(body, 8);
    const int key = keyOf(kc1, kc2);
    const QString head =
        QStringLiteral("%1 graphics %2 defined: %3 × %4 dots").arg(kind, keyName(key)).arg(width).arg(height);
    if (a != 48 || kc1 < 32 || kc1 > 126 || kc2 < 32 || kc2 > 126 || colours < 1 || colours > 4 ||
        width < 1 || width > 8192 || height < 1 || height > 2304)
        return head + QStringLiteral(": parameters out of range, ignored");
    QString error;
    const QImage picture = colourLayers(body.sliced(10), layout, colours, width, height, &error);
    if (picture.isNull())
        return head + error;
    QHash<int, QImage> after = graphics;
    after.insert(key, picture);
    if (bytesHeld(after) > graphicsCapacity)
        return head + QStringLiteral(": not enough room (%1 bytes kept), ignored").arg(graphicsCapacity);
    graphics = after;
    return head;
}

QString printKeyed(QByteArrayView body, const QHash<int, QImage> &graphics, const QString &kind,
                   Machine &machine) {
    // kc1 kc2 x y
    if (body.size() != 6)
        return QStringLiteral("print %1 graphics: %2 bytes, ignored").arg(kind).arg(body.size());
    const int key = keyOf(byteAt(body, 2), byteAt(body, 3)), x = byteAt(body, 4), y = byteAt(body, 5);
    const QString head =
        QStringLiteral("print %1 graphics %2, scaled %3 × %4").arg(kind, keyName(key)).arg(x).arg(y);
    if ((x != 1 && x != 2) || (y != 1 && y != 2))
        return head + QStringLiteral(": scaling out of range, ignored");
    const auto found = graphics.constFind(key);
    if (found == graphics.constEnd())
        return head + QStringLiteral(": not defined");
    if (Paper *paper = machine.paper())
        paper->printImage(*found, x, y, machine.state.mode);
    return head;
}

QString deleteKeyed(QByteArrayView body, QHash<int, QImage> &graphics, const QString &kind) {
    if (body.size() != 4)
        return QStringLiteral("delete %1 graphics: %2 bytes, ignored").arg(kind).arg(body.size());
    const int key = keyOf(byteAt(body, 2), byteAt(body, 3));
    if (!graphics.remove(key))
        return QStringLiteral("delete %1 graphics %2: not defined").arg(kind, keyName(key));
    return QStringLiteral("delete %1 graphics %2").arg(kind, keyName(key));
}

// m fn and the function's parameters.
QString graphics(QByteArrayView body, Machine &machine) {
    if (body.size() < 2)
        return QStringLiteral("graphics: %1 parameter bytes, ignored").arg(body.size());
    const int m = byteAt(body, 0), fn = byteAt(body, 1);
    if (m != 48)
        return QStringLiteral("graphics: m %1 not known, ignored").arg(m);
    PrinterState &state = machine.state;
    const QString nv = QStringLiteral("NV"), download = QStringLiteral("download");
    switch (fn) {
    case 50:
    case 2:
        return printBuffer(machine);
    case 112:
        return storeInBuffer(body, Layout::Raster, machine);
    case 113:
        return storeInBuffer(body, Layout::Columns, machine);
    case 67:
        return defineKeyed(body, Layout::Raster, state.nvGraphics, nv);
    case 68:
        return defineKeyed(body, Layout::Columns, state.nvGraphics, nv);
    case 83:
        return defineKeyed(body, Layout::Raster, state.downloadGraphics, download);
    case 84:
        return defineKeyed(body, Layout::Columns, state.downloadGraphics, download);
    case 69:
        return printKeyed(body, state.nvGraphics, nv, machine);
    case 85:
        return printKeyed(body, state.downloadGraphics, download, machine);
    case 65:
        state.nvGraphics.clear();
        return QStringLiteral("delete all NV graphics");
    case 66:
        return deleteKeyed(body, state.nvGraphics, nv);
    case 81:
        state.downloadGraphics.clear();
        return QStringLiteral("delete all download graphics");
    case 82:
        return deleteKeyed(body, state.downloadGraphics, download);
    default:
        return QStringLiteral("graphics function %1: not handled, ignored").arg(fn);
    }
}

QString shortForm(QByteArrayView bytes, Machine &machine) {
    return graphics(bytes.sliced(5), machine);
}

QString longForm(QByteArrayView bytes, Machine &machine) {
    return graphics(bytes.sliced(7), machine);
}

const Rule graphicsRules[] = {
    {"\x1D\x28\x4C", 3, 2, shortFormExtent, 16, "graphics", shortForm},
    {"\x1D\x38\x4C", 3, 4, longFormExtent, 16, "graphics", longForm},
};

} // namespace

QList<Rule> graphicsCommandRules() {
    return QList<Rule>(std::begin(graphicsRules), std::end(graphicsRules));
}
