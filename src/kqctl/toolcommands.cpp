// The tool windows' commands: black-mark offsets, the LED display, the status request, raw bytes.
#include "arguments.h"
#include "commands.h"

#include "actions/toolactions.h"
#include "core/errors.h"

#include <QRegularExpression>
#include <limits>

namespace {

using O = QCommandLineOption;

// The LED window's amount field takes at most this many characters.
constexpr int amountLength = 9;
constexpr int maxReplyTimeoutMs = 60000;
// An offset goes out as a count of 0.1764 mm units in two bytes.
constexpr double maxOffsetMillimetres = 11560;

Plan blackMark(const Invocation &invocation) {
    expectArguments(invocation.arguments, 3, 3);
    const QStringList positions = {QStringLiteral("start"), QStringLiteral("cut")};
    const QStringList directions = {QStringLiteral("forward"), QStringLiteral("backward")};
    const bool cut = wordArgument(invocation.arguments[0], positions, QStringLiteral("position")) == 1;
    const bool backward = wordArgument(invocation.arguments[1], directions, QStringLiteral("direction")) == 1;
    const double millimetres = floatArgument(invocation.arguments[2]);
    checkRange(millimetres, QStringLiteral("distance"), 0,
               backward ? double(maxBackFeedMillimetres) : maxOffsetMillimetres, QStringLiteral("mm"));
    return samePlan(blackMarkOffsetJob(cut ? BlackMarkPosition::CutTear : BlackMarkPosition::PrintStart,
                                       backward ? FeedDirection::Backward : FeedDirection::Forward,
                                       millimetres)
                        .job);
}

Plan led(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 2);
    const QStringList actions = {QStringLiteral("price"), QStringLiteral("total"),
                                 QStringLiteral("clear"), QStringLiteral("clear-line"),
                                 QStringLiteral("init"),  QStringLiteral("amount")};
    const int action = wordArgument(invocation.arguments[0], actions, QString());
    expectArguments(invocation.arguments, action == 5 ? 2 : 1, action == 5 ? 2 : 1);
    switch (action) {
    case 0:
        return samePlan(ledUnitPrice());
    case 1:
        return samePlan(ledTotal());
    case 2:
        return samePlan(ledClearScreen());
    case 3:
        return samePlan(ledClearCursorLine());
    case 4:
        return samePlan(ledInitialise());
    default:
        break;
    }
    const QString amount = invocation.arguments[1];
    if (amount.size() > amountLength)
        throw UsageError{
            QStringLiteral("amount '%1' is longer than %2 characters").arg(amount).arg(amountLength)};
    return samePlan(ledAmount(amount));
}

Plan raw(const Invocation &invocation) {
    if (invocation.options.isSet(QStringLiteral("file"))) {
        expectArguments(invocation.arguments, 0, 0);
        const QString name = invocation.options.value(QStringLiteral("file"));
        try {
            return samePlan(sendFile(name));
        } catch (const KqError &error) {
            throw Refusal{QStringLiteral("%1: %2").arg(name, error.message())};
        }
    }
    expectArguments(invocation.arguments, 1, std::numeric_limits<int>::max());
    static const QRegularExpression separators(QStringLiteral("[\\s,:]"));
    static const QRegularExpression hexPairs(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    QString digits;
    for (const QString &word : invocation.arguments)
        digits += QString(word).remove(separators);
    if (digits.isEmpty() || !hexPairs.match(digits).hasMatch())
        throw UsageError{QStringLiteral("'%1' is not bytes in hexadecimal (pairs of digits)")
                             .arg(invocation.arguments.join(QLatin1Char(' ')))};
    return samePlan(sendRawBytes(QByteArray::fromHex(digits.toLatin1())));
}

Plan status(const Invocation &invocation) {
    expectArguments(invocation.arguments, 0, 0);
    const QStringList families = {QStringLiteral("b4"), QStringLiteral("a300"), QStringLiteral("c6"),
                                  QStringLiteral("a360")};
    const int family =
        wordArgument(invocation.options.value(QStringLiteral("family")), families, QStringLiteral("family"));
    const int replyTimeoutMs = integerArgument(invocation.options.value(QStringLiteral("timeout")));
    checkRange(replyTimeoutMs, QStringLiteral("timeout"), 0, maxReplyTimeoutMs, QStringLiteral("ms"));
    // A network printer is asked with the timeout; the action refuses a route without a reply.
    return {
        [family, replyTimeoutMs](RouteKind route) { return statusCheck(family, route, replyTimeoutMs).job; },
        statusCheck(family, RouteKind::Serial, replyTimeoutMs).query};
}

} // namespace

QList<Command> toolCommands() {
    return {
        {QStringLiteral("black-mark"),
         QStringLiteral("start|cut forward|backward MM"),
         QStringLiteral("Set the print start or cut/tear position after the black mark (forward 0 to 11560 "
                        "mm, backward 0 to 100 mm)."),
         Action::Send,
         {},
         blackMark},
        {QStringLiteral("led"),
         QStringLiteral("price|total|clear|clear-line|init | amount TEXT"),
         QStringLiteral("Drive the LED customer display."),
         Action::Send,
         {},
         led},
        {QStringLiteral("raw"),
         QStringLiteral("HEX... | --file FILE"),
         QStringLiteral("Send bytes as they stand."),
         Action::Send,
         {O(QStringLiteral("file"), QStringLiteral("Send the bytes of FILE."), QStringLiteral("FILE"))},
         raw},
        {QStringLiteral("status"),
         QString(),
         QStringLiteral("Ask a serial or network printer whether it is on line (exit 0 only when it is)."),
         Action::Status,
         {O(QStringLiteral("family"), QStringLiteral("Printer family: b4, a300, c6 (default) or a360."),
            QStringLiteral("F"), QStringLiteral("c6")),
          O(QStringLiteral("timeout"),
            QStringLiteral("Network: milliseconds to wait for each reply byte (default 1000)."),
            QStringLiteral("MS"), QStringLiteral("1000"))},
         status},
    };
}
