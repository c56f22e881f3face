#pragma once

#include <QString>
#include <QStringList>

// A usage error: wrong words, numbers or counts of arguments. kqctl exits with status 2.
struct UsageError {
    QString text;
};

// A refusal of the window for inputs of the right form (a limit exceeded, a picture too large, a file
// that cannot be read). kqctl exits with status 1.
struct Refusal {
    QString text;
};

// An integer as the window's fields read one (decimal, or hexadecimal with $ or 0x); a UsageError
// with the window's conversion message otherwise.
int integerArgument(const QString &text);
// A floating-point number as the window's fields read one.
double floatArgument(const QString &text);
// The index of word in words (ignoring case); a UsageError naming what (if not empty) and the words
// otherwise.
int wordArgument(const QString &word, const QStringList &words, const QString &what);
// Checks the count of positional arguments.
void expectArguments(const QStringList &arguments, int least, int most);

// An integer argument within least to most; a UsageError naming what and the range otherwise. The
// printers take these values as they stand, so a value out of range is refused, never wrapped.
qint64 integerInRange(const QString &text, const QString &what, qint64 least, qint64 most);
// The range check alone, for a number already read.
void checkRange(double value, const QString &what, double least, double most, const QString &unit = {});

// Text with its control characters escaped (\n, \x1b): what reaches the terminal is never raw.
QString escaped(const QString &text);
// Text of the user's shown in a message: quoted, control bytes escaped (\n, \x1b) and cut after
// maxShown characters, so nothing raw reaches the terminal.
QString quoted(const QString &text);
