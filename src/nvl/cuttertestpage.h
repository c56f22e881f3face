#pragma once

#include <QByteArray>
#include <QtGlobal>

// The cutter test page and its numbered copies. Control bytes come from the control-character table.

// The raster block: GS v 0 0, the width in bytes and the height in dots (low byte first), the dot data
// in row-byte layout, LF.
QByteArray cutterRasterBlock(int widthBytes, int heightDots, const QByteArray &rowBytes);

// The widest and highest raster block the two-byte sizes can describe.
inline constexpr qint64 cutterRasterLimit = 65535;

// The raster block's length for a picture, and the page's length around it, computed without building.
qint64 cutterRasterBlockLength(qint64 widthBytes, qint64 heightDots);
qint64 cutterTestPageLength(qint64 rasterBlockLength, int nulCount);
// Whether the raster's sizes fit its two-byte fields and the page without NUL bytes stays within
// commandLengthLimit.
bool cutterTestPictureFits(qint64 widthBytes, qint64 heightDots);
// The most NUL bytes the page of such a picture can carry within commandLengthLimit.
qint64 largestCutterNulCount(qint64 widthBytes, qint64 heightDots);

// The test page around the raster block (used twice), with nulCount NUL bytes (none when 0 or less).
QByteArray cutterTestPage(const QByteArray &rasterBlock, int nulCount);

// What precedes copy number k: centred alignment, k in ASCII decimal, LF.
QByteArray cutterCopyHeader(int k);
