#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>

// How barcodes and 2D codes print, and the 2D code data stored for printing.
struct CodeSettings {
    int height = 162;    // bar height in dots
    int moduleWidth = 3; // dots
    int hriPosition = 0; // 0 none, 1 above, 2 below, 3 both
    bool hriSmallFont = false;
    int qrModel = 2;
    int qrModuleSize = 3; // dots
    int qrLevel = 0;      // 0 L, 1 M, 2 Q, 3 H
    QByteArray qrData;
    int pdfColumns = 0; // 0: automatic
    int pdfRows = 0;    // 0: automatic
    int pdfModuleWidth = 3;
    int pdfRowHeight = 3; // times the module width
    int pdfLevel = -1;    // -1: chosen for the data's size
    bool pdfTruncated = false;
    QByteArray pdfData;
};

// How the next text prints; ESC @ brings it back.
struct PrintMode {
    int font = 0; // 0 A, 1 B, 2 C
    bool emphasized = false;
    int widthMultiple = 1;  // 1 to 8
    int heightMultiple = 1; // 1 to 8
    int underline = 0;      // thickness in dots: 0, 1 or 2
    bool kanjiDoubleWidth = false;
    bool kanjiDoubleHeight = false;
    bool upsideDown = false;
    int alignment = 0;    // 0 left, 1 centre, 2 right
    int lineSpacing = 30; // dots
    bool doubleStrike = false;
    bool reverse = false;                    // white on black
    bool rotated = false;                    // characters turned 90° clockwise
    int rightSpacing = 0;                    // dots after each character, before magnification
    int leftMargin = 0;                      // dots
    int areaWidth = 65535;                   // dots from the left margin, cut to the paper's edge
    QList<int> tabStops = defaultTabStops(); // dots from the left margin, ascending
    bool chinese = true;                     // FS &: bytes from 0x80 on pair up as GBK
    int codeTable = 0;                       // ESC t, a table codeTableName() knows
    int characterSet = 0;                    // ESC R, a set characterSetName() knows
    bool pageMode = false;
    int pageDirection = 0; // ESC T: 0 left to right, 1 bottom to top, 2 right to left, 3 top to bottom
    QRect pageArea = QRect(0, 0, 65535, 1662); // ESC W, dots; cut to the paper's width and length

    CodeSettings codes;

    // Every eighth column of font A.
    static QList<int> defaultTabStops();
};

// What the printer keeps: the stored settings (lower-case keys, as written to state.json), the print
// mode of the moment and the stored pictures.
class PrinterState {
  public:
    PrinterState();

    const QJsonObject &settings() const { return values; }
    QJsonValue value(const QString &key) const { return values.value(key); }
    // Read for every CR, so kept at hand.
    bool autoLineFeed() const { return lineFeedOnCr; }
    // Changes one setting; remembers that it differs from the start when it does.
    void set(const QString &key, const QJsonValue &value);
    // The keys whose values differ from those at start.
    const QSet<QString> &changed() const { return changedKeys; }
    // Set by every change, cleared by whoever writes the settings out.
    bool dirty = false;

    PrintMode mode;
    QList<QImage> nvLogos; // NV images 1, 2, ... as defined last
    QImage bitImage;       // the downloaded bit image
    // Graphics in the print buffer (GS ( L), with their scaling and the colours laid in (bit 0 colour 1).
    QImage bufferGraphics;
    QSize bufferGraphicsScale;
    int bufferGraphicsColours = 0;
    QHash<int, QImage> nvGraphics; // by key code (kc1 << 8 | kc2)
    QHash<int, QImage> downloadGraphics;

    static QJsonObject startSettings();

  private:
    QJsonObject values;
    QSet<QString> changedKeys;
    bool lineFeedOnCr = true;
};
