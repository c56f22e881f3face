#include "arguments.h"

#include "core/errors.h"
#include "core/textconv.h"

namespace {

constexpr int maxShown = 80;

QString number(double value) {
    return QString::number(value, 'g', 12);
}

} // namespace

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

qint64 integerInRange(const QString &text, const QString &what, qint64 least, qint64 most) {
    const qint64 value = integerArgument(text);
    checkRange(double(value), what, double(least), double(most));
    return value;
}

void checkRange(double value, const QString &what, double least, double most, const QString &unit) {
    if (value >= least && value <= most)
        return;
    const QString suffix = unit.isEmpty() ? QString() : QLatin1Char(' ') + unit;
    throw UsageError{QStringLiteral("%1 %2%3 is out of range; it must be %4 to %5%3")
                         .arg(what, number(value), suffix, number(least), number(most))};
}

QString escaped(const QString &text) {
    QString shown;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control ||
                 c.category() == QChar::Other_Format)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString quoted(const QString &text) {
    QString shown = text.left(maxShown);
    shown.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped(shown) +
           (text.size() > maxShown ? QStringLiteral("...'") : QStringLiteral("'"));
}
