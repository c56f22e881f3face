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
