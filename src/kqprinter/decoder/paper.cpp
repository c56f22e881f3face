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

QImage whiteStrip(int height) {
    QImage strip(Paper::width, height, QImage::Format_RGB32);
    strip.fill(Qt::white);
    return strip;
}

} // namespace

QImage Paper::scaled(const QImage &dots, int scaleX, int scaleY) {
    if (scaleX == 1 && scaleY == 1)
        return dots;
    return dots.scaled(dots.width() * scaleX, dots.height() * scaleY, Qt::IgnoreAspectRatio,
                       Qt::FastTransformation);
}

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
        if (lineWidth + next * scaleX > width)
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

void Paper::addLineImage(const QImage &dots, int scaleX, int scaleY) {
    if (dots.isNull() || lineWidth >= width)
        return;
    const QImage piece = scaled(dots, scaleX, scaleY);
    line.append(piece);
    lineWidth += piece.width();
}

void Paper::printLine(const PrintMode &mode) {
    int height = 0;
    for (const QImage &piece : std::as_const(line))
        height = qMax(height, piece.height());
    QImage strip = whiteStrip(qMax(height, mode.lineSpacing));
    if (!line.isEmpty()) {
        const int used = qMin(lineWidth, width);
        int x = mode.alignment == 1 ? (width - used) / 2 : mode.alignment == 2 ? width - used : 0;
        QPainter painter(&strip);
        for (const QImage &piece : std::as_const(line)) {
            painter.drawImage(x, height - piece.height(), piece);
            x += piece.width();
        }
    }
    line.clear();
    lineWidth = 0;
    appendStrip(toDots(strip), mode);
}

void Paper::feed(int dots, const PrintMode &mode) {
    if (!line.isEmpty())
        printLine(mode);
    if (dots > 0)
        appendStrip(toDots(whiteStrip(dots)), mode);
}

void Paper::printImage(const QImage &dots, int scaleX, int scaleY, const PrintMode &mode) {
    if (!line.isEmpty())
        printLine(mode);
    if (dots.isNull())
        return;
    const QImage picture = scaled(dots, scaleX, scaleY);
    const int used = qMin(picture.width(), width);
    const int x = mode.alignment == 1 ? (width - used) / 2 : mode.alignment == 2 ? width - used : 0;
    QImage strip = whiteStrip(picture.height());
    QPainter(&strip).drawImage(x, 0, picture);
    appendStrip(toDots(strip), mode);
}

void Paper::appendStrip(const QImage &strip, const PrintMode &mode) {
    rows.append(mode.upsideDown ? strip.mirrored(true, true) : strip);
    printedLength += strip.height();
}

QImage Paper::preview() const {
    QImage receipt(width, qMax(printedLength, 1), QImage::Format_Mono);
    receipt.setColorTable(dotColours);
    receipt.fill(0);
    int y = 0;
    for (const QImage &strip : rows)
        for (int row = 0; row < strip.height(); ++row, ++y)
            std::memcpy(receipt.scanLine(y), strip.constScanLine(row), size_t(width / 8));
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
