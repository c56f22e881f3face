#pragma once

#include <QImage>
#include <QString>

// The largest picture the loader decodes, in pixels; a larger one is refused as not valid instead of
// exhausting memory (256 MiB at 32 bits per pixel).
inline constexpr long long maxPicturePixels = 64LL * 1024 * 1024;

// Loads a picture file chosen by its extension. Only Windows bitmaps (.bmp, any case) are known: 1, 4
// and 8 bits per pixel (uncompressed or run-length encoded) decode to Format_Indexed8 with a table of
// 256 colours, the entries the file lacks black; 16, 24 and 32 bits to Format_RGB32 (alpha ignored).
// Every pixel is defined: pixels that run-length codes skip are colour index 0. The headers are read
// first and nothing beyond the pixel data they describe is ever read. Raises KqError "Unknown picture
// file extension (.ext)" for another extension, "Cannot open file ..." for a file that cannot be opened
// or is not a regular file (never waiting on a FIFO or device), and "Bitmap image is not valid" for a
// damaged bitmap, one whose pixel data is cut short or overlaps its headers included.
QImage loadPicture(const QString &fileName);

// The same check and decoding for the bytes of a bitmap file.
QImage decodeBitmap(const QByteArray &file);
