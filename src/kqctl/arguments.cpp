#include "arguments.h"

#include "core/errors.h"
#include "core/textconv.h"

int integerArgument(const QString &text) {
    try {
        return StrToInt(text);
    } catch (const KqError &error) {
        throw UsageError{error.message()};
    }
}

double floatArgument(const QString &text) {
    try {
        return StrToFloat(text);
    } catch (const KqError &error) {
        throw UsageError{error.message()};
    }
}

int wordArgument(const QString &word, const QStringList &words, const QString &what) {
    for (int i = 0; i < words.size(); ++i)
        if (word.compare(words[i], Qt::CaseInsensitive) == 0)
            return i;
    const QString refused =
        QStringLiteral("'%1' is not one of %2").arg(word, words.join(QStringLiteral(", ")));
    throw UsageError{what.isEmpty() ? refused : what + QStringLiteral(": ") + refused};
}

void expectArguments(const QStringList &arguments, int least, int most) {
    if (arguments.size() < least)
        throw UsageError{QStringLiteral("missing argument")};
    if (arguments.size() > most)
        throw UsageError{QStringLiteral("unexpected argument '%1'").arg(arguments[most])};
}
