#include "paper.h"

#include <QFont>
#include <QPainter>
#include <cstring>

namespace {

const QList<QRgb> dotColours = {qRgb(255, 255, 255), qRgb(0, 0, 0)};

// Character cells of the two fonts, in dots: a half-width character takes one cell, a Chinese one two.
struct Cell {
    int width, height;
};
constexpr Cell fontA{12, 24};
constexpr Cell fontB{9, 17};

bool isWide(QChar character) {
    return character.unicode() >= 0x1100;
}

QImage toDots(const QImage &picture) {
    return picture.convertToFormat(QImage::Format_Mono, dotColours, Qt::ThresholdDither | Qt::MonoOnly);
}

// A strip of paper, one bit per dot, all white.
QImage blankStrip(int width, int height) {
    QImage strip(width, height, QImage::Format_Mono);
    strip.setColorTable(dotColours);
    strip.fill(0);
    return strip;
}

QImage monoDots(const QImage &dots) {
    return dots.format() == QImage::Format_Mono && dots.colorTable() == dotColours ? dots : toDots(dots);
}

// The dots each scaleX by scaleY, only as far as maxWidth and maxHeight reach: a picture far larger than
// the paper costs no more than the part that prints.
QImage scaledDots(const QImage &picture, int scaleX, int scaleY, int maxWidth, int maxHeight) {
    const QImage dots = monoDots(picture);
    const int width = int(qMin<qint64>(qint64(dots.width()) * scaleX, maxWidth));
    const int height = int(qMin<qint64>(qint64(dots.height()) * scaleY, maxHeight));
    if (width <= 0 || height <= 0)
        return QImage();
    QImage scaled(width, height, QImage::Format_Mono);
    scaled.setColorTable(dotColours);
    scaled.fill(0);
    for (int y = 0; y < height; ++y) {
        uchar *out = scaled.scanLine(y);
        if (y % scaleY) {
            std::memcpy(out, scaled.constScanLine(y - 1), size_t(scaled.bytesPerLine()));
            continue;
        }
        const uchar *in = dots.constScanLine(y / scaleY);
        if (scaleX == 1) {
            std::memcpy(out, in, size_t((width + 7) / 8));
            if (width % 8)
                out[width / 8] &= uchar(0xFF00 >> (width % 8));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int from = x / scaleX;
            if (in[from >> 3] & (0x80 >> (from & 7)))
                out[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    return scaled;
}

// Prints the dots onto the strip with their top-left corner at x, y (x, y >= 0); what falls outside is
// dropped.
void drawDots(QImage &strip, const QImage &dots, int x, int y) {
    const int stripBytes = strip.width() / 8;
    const int bytes = (dots.width() + 7) / 8;
    for (int row = 0; row < dots.height() && y + row < strip.height(); ++row) {
        const uchar *in = dots.constScanLine(row);
        uchar *out = strip.scanLine(y + row);
        for (int i = 0; i < bytes; ++i) {
            uchar byte = in[i];
            if (i == bytes - 1 && dots.width() % 8)
                byte &= uchar(0xFF00 >> (dots.width() % 8));
            const int at = x + 8 * i, index = at >> 3, shift = at & 7;
            if (index >= stripBytes)
                break;
            out[index] |= uchar(byte >> shift);
            if (shift && index + 1 < stripBytes)
                out[index + 1] |= uchar(byte << (8 - shift));
        }
    }
}

} // namespace

QImage Paper::glyph(QChar character, const PrintMode &mode) {
    const Cell cell = mode.smallFont ? fontB : fontA;
    const quint64 key = quint64(character.unicode()) | quint64(mode.smallFont) << 16 |
                        quint64(mode.emphasized) << 17 | quint64(mode.underline) << 18;
    const auto found = glyphs.constFind(key);
    if (found != glyphs.constEnd())
        return *found;
    if (glyphs.size() >= glyphCacheSize)
        glyphs.clear();
    const int cellWidth = (isWide(character) ? 2 : 1) * cell.width;
    QImage picture(cellWidth, cell.height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        QFont font(QStringLiteral("WenQuanYi Micro Hei Mono"));
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(cell.height - 2);
        font.setBold(mode.emphasized);
        font.setUnderline(mode.underline);
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(picture.rect(), Qt::AlignCenter, QString(character));
    }
    glyphs.insert(key, picture);
    return picture;
}

void Paper::addText(const QString &text, const PrintMode &mode) {
    const int scaleX = mode.doubleWidth || mode.kanjiDoubleWidth ? 2 : 1;
    const int scaleY = mode.doubleHeight || mode.kanjiDoubleHeight ? 2 : 1;
    const Cell cell = mode.smallFont ? fontB : fontA;
    // Only what still fits the line is drawn; the printer drops the rest of an overlong line too.
    int textWidth = 0;
    qsizetype count = 0;
    for (; count < text.size(); ++count) {
        const int next = textWidth + (isWide(text[count]) ? 2 : 1) * cell.width;
        if (lineWidth + next * scaleX > across)
            break;
        textWidth = next;
    }
    if (textWidth == 0)
        return;
    QImage picture(textWidth, cell.height, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        int x = 0;
        for (qsizetype i = 0; i < count; ++i) {
            const QImage image = glyph(text[i], mode);
            painter.drawImage(x, 0, image);
            x += image.width();
        }
    }
    addLineImage(toDots(picture), scaleX, scaleY);
}

QImage Paper::textDots(const QString &text, bool smallFont) {
    PrintMode mode;
    mode.smallFont = smallFont;
    const Cell cell = smallFont ? fontB : fontA;
    QImage picture(across, cell.height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    int x = 0;
    {
        QPainter painter(&picture);
        for (const QChar character : text) {
            const QImage image = glyph(character, mode);
            if (x + image.width() > across)
                break;
            painter.drawImage(x, 0, image);
            x += image.width();
        }
    }
    return x ? toDots(picture.copy(0, 0, x, cell.height)) : QImage();
}

void Paper::addLineImage(const QImage &dots, int scaleX, int scaleY) {
    if (dots.isNull() || lineWidth >= across)
        return;
    const QImage piece = scaledDots(dots, scaleX, scaleY, across - lineWidth, maximumLength);
    if (piece.isNull())
        return;
    line.append(piece);
    lineWidth += piece.width();
}

void Paper::printLine(const PrintMode &mode) {
    int height = 0;
    for (const QImage &piece : std::as_const(line))
        height = qMax(height, piece.height());
    QImage strip = blankStrip(across, qMin(qMax(height, mode.lineSpacing), room()));
    if (!strip.isNull() && !line.isEmpty()) {
        const int used = qMin(lineWidth, across);
        int x = mode.alignment == 1 ? (across - used) / 2 : mode.alignment == 2 ? across - used : 0;
        for (const QImage &piece : std::as_const(line)) {
            drawDots(strip, piece, x, height - piece.height());
            x += piece.width();
        }
    }
    line.clear();
    lineWidth = 0;
    appendStrip(strip, mode);
}

void Paper::feed(int dots, const PrintMode &mode) {
    if (!line.isEmpty())
        printLine(mode);
    appendStrip(blankStrip(across, qMin(dots, room())), mode);
}

void Paper::printImage(const QImage &dots, int scaleX, int scaleY, const PrintMode &mode) {
    if (!line.isEmpty())
        printLine(mode);
    if (dots.isNull())
        return;
    const QImage picture = scaledDots(dots, scaleX, scaleY, across, room());
    if (picture.isNull())
        return;
    const int used = picture.width();
    const int x = mode.alignment == 1 ? (across - used) / 2 : mode.alignment == 2 ? across - used : 0;
    QImage strip = blankStrip(across, picture.height());
    drawDots(strip, picture, x, 0);
    appendStrip(strip, mode);
}

void Paper::appendStrip(const QImage &strip, const PrintMode &mode) {
    if (strip.isNull())
        return;
    rows.append(mode.upsideDown ? strip.mirrored(true, true) : strip);
    printedLength += strip.height();
}

QImage Paper::preview() const {
    QImage receipt(across, qMax(printedLength, 1), QImage::Format_Mono);
    receipt.setColorTable(dotColours);
    receipt.fill(0);
    int y = 0;
    for (const QImage &strip : rows)
        for (int row = 0; row < strip.height(); ++row, ++y)
            std::memcpy(receipt.scanLine(y), strip.constScanLine(row), size_t(across / 8));
    return receipt;
}

QImage Paper::cut(const PrintMode &mode) {
    if (!line.isEmpty())
        printLine(mode);
    const QImage receipt = preview();
    rows.clear();
    printedLength = 0;
    return receipt;
}
