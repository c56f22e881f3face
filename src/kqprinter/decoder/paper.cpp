#include "paper.h"

#include "codetables.h"

#include <QFont>
#include <QPainter>
#include <QTransform>
#include <cstring>
#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#endif

namespace {

const QString fontFamily = QStringLiteral("WenQuanYi Micro Hei Mono");

const QList<QRgb> dotColours = {qRgb(255, 255, 255), qRgb(0, 0, 0)};

// Character cells of the two fonts, in dots: a half-width character takes one cell, a Chinese one two.
struct Cell {
    int width, height;
};
constexpr Cell fontA{12, 24};
constexpr Cell fontB{9, 17};
constexpr Cell fontC{8, 16};

Cell cellOf(const PrintMode &mode) {
    return mode.font == 2 ? fontC : mode.font == 1 ? fontB : fontA;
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
// dropped, but for the bits past the strip's width in its last byte, which nothing reads.
void drawDots(QImage &strip, const QImage &dots, int x, int y) {
    const int stripBytes = (strip.width() + 7) / 8;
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

#ifdef Q_OS_WIN
bool addPaperFont(QString *error) {
    static const QString file = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                                         QStringLiteral("/fonts/wqy-microhei.ttc"));
    static const int id = QFontDatabase::addApplicationFont(file);
    if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(fontFamily))
        return true;
    if (error)
        *error = id < 0 ? QStringLiteral("cannot load the font %1: the paper's text prints white").arg(file)
                        : QStringLiteral("%1 has no %2: the paper's text prints white").arg(file, fontFamily);
    return false;
}
#endif

QImage Paper::glyph(QChar character, const PrintMode &mode) {
    const Cell cell = cellOf(mode);
    const bool bold = mode.emphasized || mode.doubleStrike;
    const quint64 key = quint64(character.unicode()) | quint64(mode.font) << 16 | quint64(bold) << 18 |
                        quint64(mode.rotated) << 19 | quint64(printsWide(character, mode)) << 20;
    const auto found = glyphs.constFind(key);
    if (found != glyphs.constEnd())
        return *found;
    if (glyphs.size() >= glyphCacheSize)
        glyphs.clear();
#ifdef Q_OS_WIN
    addPaperFont(nullptr);
#endif
    const int cellWidth = (printsWide(character, mode) ? 2 : 1) * cell.width;
    QImage picture(cellWidth, cell.height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        QFont font(fontFamily);
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(cell.height - 2);
        font.setBold(bold);
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(picture.rect(), Qt::AlignCenter, QString(character));
    }
    if (mode.rotated)
        picture = picture.transformed(QTransform().rotate(90));
    // Kept as dots: a line is put together bit by bit, without a conversion per line.
    const QImage dots = toDots(picture);
    glyphs.insert(key, dots);
    return dots;
}

int Paper::characterWidth(const PrintMode &mode) {
    return (cellOf(mode).width + mode.rightSpacing) * mode.widthMultiple;
}

int Paper::areaWidth(const PrintMode &mode) const {
    if (mode.pageMode && !page.isNull())
        return pageRun(mode).width();
    return qBound(0, qMin(mode.areaWidth, across - mode.leftMargin), across);
}

void Paper::addText(const QString &text, const PrintMode &mode) {
    const int scaleX = qMax(mode.widthMultiple, mode.kanjiDoubleWidth ? 2 : 1);
    const int scaleY = qMax(mode.heightMultiple, mode.kanjiDoubleHeight ? 2 : 1);
    // Only what still fits the print area is drawn; the printer drops the rest of an overlong line too.
    const int room = areaWidth(mode) - lineWidth;
    QList<QImage> pictures;
    int textWidth = 0, height = 0;
    for (const QChar character : text) {
        const QImage picture = glyph(character, mode);
        const int next = textWidth + picture.width() + mode.rightSpacing;
        if (qint64(next) * scaleX > room)
            break;
        pictures << picture;
        textWidth = next;
        height = qMax(height, picture.height());
    }
    if (textWidth == 0)
        return;
    QImage picture = blankStrip(textWidth, height);
    int x = 0;
    for (const QImage &image : std::as_const(pictures)) {
        drawDots(picture, image, x, height - image.height());
        x += image.width() + mode.rightSpacing;
    }
    // Turned characters take no underline.
    if (mode.underline && !mode.rotated)
        for (int y = qMax(0, height - mode.underline); y < height; ++y)
            std::memset(picture.scanLine(y), 0xFF, size_t(picture.bytesPerLine()));
    if (mode.reverse)
        picture.invertPixels();
    addLineImage(picture, scaleX, scaleY);
}

bool Paper::moveTo(int x, const PrintMode &mode) {
    if (x < 0 || x > areaWidth(mode))
        return false;
    lineWidth = x;
    return true;
}

QImage Paper::textDots(const QString &text, bool smallFont) {
    PrintMode mode;
    mode.font = smallFont ? 1 : 0;
    const Cell cell = cellOf(mode);
    QList<QImage> pictures;
    int width = 0;
    for (const QChar character : text) {
        const QImage image = glyph(character, mode);
        if (width + image.width() > across)
            break;
        pictures << image;
        width += image.width();
    }
    if (width == 0)
        return QImage();
    QImage picture = blankStrip(width, cell.height);
    int x = 0;
    for (const QImage &image : std::as_const(pictures)) {
        drawDots(picture, image, x, 0);
        x += image.width();
    }
    return picture;
}

void Paper::addLineImage(const QImage &dots, int scaleX, int scaleY) {
    if (dots.isNull() || lineWidth >= across)
        return;
    const QImage piece = scaledDots(dots, scaleX, scaleY, across - lineWidth, maximumLength);
    if (piece.isNull())
        return;
    line.append(piece);
    lineAt.append(lineWidth);
    lineWidth += piece.width();
}

void Paper::printLine(const PrintMode &mode) {
    if (mode.pageMode && !page.isNull()) {
        printLineOnPage(mode);
        return;
    }
    int height = 0, used = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        height = qMax(height, line[i].height());
        used = qMax(used, lineAt[i] + line[i].width());
    }
    QImage strip = blankStrip(across, qMin(qMax(height, mode.lineSpacing), room()));
    if (!strip.isNull() && !line.isEmpty()) {
        const int area = areaWidth(mode), left = qBound(0, mode.leftMargin, across);
        used = qMin(used, area);
        const int x = left + (mode.alignment == 1   ? (area - used) / 2
                              : mode.alignment == 2 ? area - used
                                                    : 0);
        for (qsizetype i = 0; i < line.size(); ++i)
            drawDots(strip, line[i], x + lineAt[i], height - line[i].height());
    }
    line.clear();
    lineAt.clear();
    lineWidth = 0;
    appendStrip(strip, mode);
}

void Paper::feed(int dots, const PrintMode &mode) {
    if (mode.pageMode && !page.isNull()) {
        if (!line.isEmpty())
            printLineOnPage(mode);
        lineWidth = 0;
        pageY = qMin(pageY + dots, pageRun(mode).height());
        return;
    }
    if (!line.isEmpty())
        printLine(mode);
    lineWidth = 0;
    appendStrip(blankStrip(across, qMin(dots, room())), mode);
}

void Paper::printImage(const QImage &dots, int scaleX, int scaleY, const PrintMode &mode) {
    if (!line.isEmpty())
        printLine(mode);
    lineWidth = 0;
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
    lineWidth = 0;
    const QImage receipt = preview();
    rows.clear();
    printedLength = 0;
    return receipt;
}

QSize Paper::pageRun(const PrintMode &mode) const {
    return mode.pageDirection & 1 ? page.size().transposed() : page.size();
}

void Paper::startPage(const PrintMode &mode) {
    // The area within the paper, and no longer than a receipt may be.
    const QRect area = mode.pageArea.intersected(QRect(0, 0, across, maximumLength));
    line.clear();
    lineAt.clear();
    lineWidth = 0;
    pageY = 0;
    page = area.isEmpty() ? QImage() : blankStrip(area.width(), area.height());
}

void Paper::turnPage(const PrintMode &mode) {
    if (!line.isEmpty())
        printLineOnPage(mode);
    lineWidth = 0;
    pageY = 0;
}

void Paper::printLineOnPage(const PrintMode &mode) {
    // Dots along the run (x) and down it (y) land on the page as its direction turns them.
    const int width = page.width(), height = page.height();
    const auto place = [&](int x, int y) {
        switch (mode.pageDirection) {
        case 1:
            return QPoint(y, height - 1 - x);
        case 2:
            return QPoint(width - 1 - x, height - 1 - y);
        case 3:
            return QPoint(width - 1 - y, x);
        }
        return QPoint(x, y);
    };
    const QSize run = pageRun(mode);
    int lineHeight = 0;
    for (const QImage &piece : std::as_const(line))
        lineHeight = qMax(lineHeight, piece.height());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QImage &piece = line[i];
        const int top = pageY + lineHeight - piece.height();
        for (int y = 0; y < piece.height() && top + y < run.height(); ++y)
            for (int x = 0; x < piece.width() && lineAt[i] + x < run.width(); ++x)
                if (piece.pixelIndex(x, y))
                    page.setPixel(place(lineAt[i] + x, top + y), 1);
    }
    line.clear();
    lineAt.clear();
    lineWidth = 0;
    pageY = qMin(pageY + qMax(lineHeight, mode.lineSpacing), run.height());
}

void Paper::printPage(const PrintMode &mode) {
    if (page.isNull())
        return;
    if (!line.isEmpty())
        printLineOnPage(mode);
    const QRect area = mode.pageArea.intersected(QRect(0, 0, across, maximumLength));
    QImage strip = blankStrip(across, qMin(page.height(), room()));
    if (!strip.isNull())
        drawDots(strip, page, area.x(), 0);
    appendStrip(strip, mode);
    startPage(mode);
}

void Paper::clearPage() {
    if (!page.isNull())
        page.fill(0);
    line.clear();
    lineAt.clear();
    lineWidth = 0;
    pageY = 0;
}

void Paper::endPage() {
    page = QImage();
    line.clear();
    lineAt.clear();
    lineWidth = 0;
    pageY = 0;
}

bool Paper::moveDown(int y, const PrintMode &mode) {
    if (page.isNull() || y < 0 || y >= pageRun(mode).height())
        return false;
    pageY = y;
    return true;
}
