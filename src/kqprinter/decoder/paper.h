#pragma once

#include "printerstate.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

// The paper roll: what would be printed, one dot per pixel, black on white, kept one bit per dot. Text and
// inline bit images gather in the line buffer until a line feed prints them; block images print at once.
// Nothing prints past maximumLength: what a command would print beyond it is dropped.
class Paper {
  public:
    // Dots across at 203 dpi: 576 on 80 mm paper, 384 on 58 mm.
    static constexpr int wideWidth = 576;
    static constexpr int narrowWidth = 384;

    explicit Paper(int dotsAcross = wideWidth) : across(dotsAcross) {}
    int width() const { return across; }
    // A receipt reaching this many dots is cut after the command, so memory stays bounded.
    static constexpr int maximumLength = 60000;

    bool isEmpty() const { return rows.isEmpty() && line.isEmpty(); }
    int length() const { return printedLength; }

    void addText(const QString &text, const PrintMode &mode);
    // Where the next character prints, in dots from the left margin.
    int position() const { return lineWidth; }
    // Moves the print position within the print area; false (and nothing moves) outside it.
    bool moveTo(int x, const PrintMode &mode);
    // A half-width character's advance in this mode, right spacing included.
    static int characterWidth(const PrintMode &mode);
    // The print area's width in this mode (from the left margin to its right end or the paper's edge).
    int areaWidth(const PrintMode &mode) const;
    // A bit image inside the line, each dot scaleX by scaleY.
    void addLineImage(const QImage &dots, int scaleX, int scaleY);
    // Prints the line buffer and feeds one line (an empty buffer feeds the line spacing alone).
    void printLine(const PrintMode &mode);
    // Prints the line buffer if it holds anything, then feeds dots.
    void feed(int dots, const PrintMode &mode);
    // Prints the line buffer, then a picture, each dot scaleX by scaleY, placed by the alignment.
    void printImage(const QImage &dots, int scaleX, int scaleY, const PrintMode &mode);
    // Page mode: text gathers on a page of the mode's print area, in its direction, until printPage().
    void startPage(const PrintMode &mode);
    // Before a new direction: the line goes onto the page as it ran, the print position back to the start.
    void turnPage(const PrintMode &mode);
    // Prints the page at its place across the paper, as high as its area, and starts it afresh.
    void printPage(const PrintMode &mode);
    // Drops the page's contents and brings the print position back to its start.
    void clearPage();
    // Leaves page mode, dropping the page.
    void endPage();
    // The vertical print position on the page, in dots from its top; false (and nothing moves) outside it.
    bool moveDown(int y, const PrintMode &mode);
    int pagePosition() const { return pageY; }
    // The page's size, in dots, as its area was cut to the paper.
    QSize pageSize() const { return page.size(); }
    // The page as the text runs on it: across the run, and down it.
    QSize pageRun(const PrintMode &mode) const;

    // The receipt since the last cut, the line buffer printed in this mode; starts a new one.
    QImage cut(const PrintMode &mode);
    // What has printed since the last cut (without the line buffer).
    QImage preview() const;
    // True once the receipt reached maximumLength; the caller cuts.
    bool full() const { return printedLength >= maximumLength; }
    // True when nothing waits in the line buffer.
    bool atLineStart() const { return line.isEmpty(); }
    // The text in font A or B, one bit per dot, cut to the paper's width.
    QImage textDots(const QString &text, bool smallFont);

  private:
    // Appends a printed strip (one bit per dot, within the room left), turned half round while
    // upside-down printing is on.
    void appendStrip(const QImage &strip, const PrintMode &mode);
    QImage glyph(QChar character, const PrintMode &mode);
    int room() const { return maximumLength - printedLength; }

    static constexpr qsizetype glyphCacheSize = 4096;
    QHash<quint64, QImage> glyphs; // drawn characters by character and style

    QList<QImage> line; // rendered pieces, already scaled, one bit per dot
    QList<int> lineAt;  // where each piece starts, in dots from the left margin
    QImage page;        // page mode's page, as it prints
    int pageY = 0;      // top of the next line on the page
    // Puts the line buffer onto the page and moves down by the line.
    void printLineOnPage(const PrintMode &mode);
    int lineWidth = 0;
    int across;
    QList<QImage> rows; // printed strips, top to bottom, each `across` dots wide
    int printedLength = 0;
};

#ifdef Q_OS_WIN
// Windows has no WenQuanYi Micro Hei, and Qt's offscreen platform (kqprinter --no-window) sees none of the
// system's fonts there: the program brings the font, fonts/wqy-microhei.ttc beside it, and adds it to the
// application's fonts once (the paper's first character does, if nothing did before). False, with the
// reason, when that fails: text then prints white.
bool addPaperFont(QString *error);
#endif
