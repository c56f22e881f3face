#pragma once

#include <QByteArrayView>
#include <QImage>

// Dot data as a picture: one pixel per dot, a printed dot black (index 1 of a two-colour table).

// Column bytes: each byte 8 vertical dots of one column, top dot in bit 7; a column's bytes top to
// bottom, columns left to right. data holds columns × heightBytes bytes.
QImage columnByteDots(QByteArrayView data, int columns, int heightBytes);
// Row bytes: each byte 8 horizontal dots, leftmost in bit 7; rows top to bottom. data holds
// widthBytes × rows bytes.
QImage rowByteDots(QByteArrayView data, int widthBytes, int rows);
