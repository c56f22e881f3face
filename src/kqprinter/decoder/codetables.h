#pragma once

#include "printerstate.h"

#include <QByteArrayView>
#include <QString>

// The name of character code table n (ESC t), empty for a table this printer does not have.
QString codeTableName(int table);
// The name of international character set n (ESC R), empty for a set this printer does not have.
QString characterSetName(int set);
// The characters the bytes print as: GBK in Chinese character mode, else the code table's, the ASCII
// positions of both replaced by the international character set's.
QString printedText(QByteArrayView bytes, const PrintMode &mode);
// Whether the character printed came from two bytes, so takes two cells: in Chinese character mode what
// GBK decodes beyond ASCII, but for the international character set's and GBK's single-byte euro sign.
bool printsWide(QChar character, const PrintMode &mode);
