#pragma once

#include <QByteArrayView>
#include <QString>

class Machine;

// One command of the printer's language: its leading bytes, its fixed parameters, how long it is once
// enough of it is known, and what it does to the printer.
struct Rule {
    const char *prefix;
    int prefixLength;
    int params; // fixed parameter bytes after the prefix
    // Total length of the command given the bytes that have arrived (at least prefix + params). A value
    // above what has arrived asks for that many. A negative value -n asks for n bytes while the length
    // is not known yet (it grows again once they are there).
    qint64 (*extent)(QByteArrayView bytes);
    int shown; // bytes the log shows in hex before " ..." (0: all)
    const char *name;
    // Applies the whole command and returns its meaning for the log.
    QString (*apply)(QByteArrayView bytes, Machine &machine);
};

// How the bytes at the start of a view begin.
struct Match {
    enum Kind { Command, Text, Unknown, NeedMore } kind;
    const Rule *rule = nullptr;
    qint64 length = 0; // bytes of the unit; for Command possibly more than the view holds
    bool exact = true; // false: the command is at least length bytes, its length not known yet
};

// Classifies the unit that starts the view (which is not empty). Text runs end before a control byte;
// a text run reaching the view's end has the view's length.
Match matchUnit(QByteArrayView bytes);

// The byte at i as an unsigned value.
inline int byteAt(QByteArrayView bytes, qsizetype i) {
    return static_cast<unsigned char>(bytes[i]);
}
// A little-endian 16-bit number at i.
inline int wordAt(QByteArrayView bytes, qsizetype i) {
    return byteAt(bytes, i) | (byteAt(bytes, i + 1) << 8);
}
