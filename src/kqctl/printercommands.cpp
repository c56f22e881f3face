// The main window's and the service panel's commands.
#include "arguments.h"
#include "commands.h"

#include "actions/printeractions.h"
#include "core/errors.h"

namespace {

const QStringList onOff = {QStringLiteral("on"), QStringLiteral("off")}; // the lists' 启用, 禁用

Command fixed(const QString &name, const QString &summary, Job (*action)()) {
    return {name, QString(), summary, Action::Send, {}, [action](const Invocation &invocation) {
                expectArguments(invocation.arguments, 0, 0);
                return samePlan(action());
            }};
}

// A command of one list choice: the word's index is the list's item index.
Command listChoice(const QString &name, const QStringList &words, const QString &summary,
                   Job (*action)(int)) {
    return {name, words.join(QLatin1Char('|')), summary, Action::Send, {}, [=](const Invocation &invocation) {
                expectArguments(invocation.arguments, 1, 1);
                return samePlan(action(wordArgument(invocation.arguments[0], words, QString())));
            }};
}

Plan autoDisconnectPlan(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    const QStringList items = {QStringLiteral("off"), QStringLiteral("1"), QStringLiteral("2"),
                               QStringLiteral("3"),   QStringLiteral("4"), QStringLiteral("5"),
                               QStringLiteral("6"),   QStringLiteral("7"), QStringLiteral("8"),
                               QStringLiteral("9")};
    return samePlan(autoDisconnect(wordArgument(invocation.arguments[0], items, QString())));
}

Plan printTestPlan(const Invocation &invocation) {
    expectArguments(invocation.arguments, 0, 0);
    const int count = integerArgument(invocation.options.value(QStringLiteral("count")));
    const QStringList widths = {QStringLiteral("40"), QStringLiteral("42"), QStringLiteral("36")};
    const QString width = invocation.options.value(QStringLiteral("width"));
    wordArgument(width, widths, QStringLiteral("width"));
    return samePlan(printTest(count, width.toInt()));
}

Plan parameterTPlan(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    const QString digit = invocation.arguments[0];
    if (digit.size() != 1) // the list's field takes one character
        throw UsageError{QStringLiteral("'%1' is not one hexadecimal digit").arg(digit)};
    try {
        return samePlan(parameterT(digit));
    } catch (const KqError &error) {
        throw UsageError{error.message()};
    }
}

Plan codePagePlan(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    return samePlan(defaultCodePage(integerArgument(invocation.arguments[0])));
}

Plan serialRatePlan(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    // The rate list's items in order; each item's text begins with its code.
    const QStringList rates = {QStringLiteral("4800"),  QStringLiteral("9600"),  QStringLiteral("19200"),
                               QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200"),
                               QStringLiteral("2400")};
    const int code = wordArgument(invocation.arguments[0], rates, QStringLiteral("rate"));
    const QString item = QStringLiteral("%1:%2bps").arg(code).arg(rates[code]);
    return {[item](RouteKind route) { return serialRate(route, item); }, {}};
}

Plan beeperPlan(const Invocation &invocation) {
    expectArguments(invocation.arguments, 2, 2);
    return samePlan(
        beeper(integerArgument(invocation.arguments[0]), integerArgument(invocation.arguments[1])));
}

Plan impactTestPlan(const Invocation &invocation) {
    expectArguments(invocation.arguments, 0, 0);
    const QCommandLineParser &options = invocation.options;
    ImpactTestSettings settings;
    settings.upsideDown = options.isSet(QStringLiteral("upside-down"));
    settings.unidirectional = options.isSet(QStringLiteral("unidirectional"));
    settings.aligned = options.isSet(QStringLiteral("align"));
    settings.lineFeedEveryLine = options.isSet(QStringLiteral("line-feed"));
    // Either bound chooses the range, as the window's own-choice box with its two fields.
    if (options.isSet(QStringLiteral("first")) || options.isSet(QStringLiteral("last"))) {
        settings.first = integerArgument(options.value(QStringLiteral("first")));
        settings.last = integerArgument(options.value(QStringLiteral("last")));
    }
    return samePlan(
        impactTest(settings, [&options] { return integerArgument(options.value(QStringLiteral("mode"))); }));
}

} // namespace

QList<Command> printerCommands() {
    using O = QCommandLineOption;
    return {
        {QStringLiteral("auto-disconnect"),
         QStringLiteral("off|1..9"),
         QStringLiteral("Switch automatic disconnection off, or on after 1 to 9 minutes."),
         Action::Send,
         {},
         autoDisconnectPlan},
        {QStringLiteral("print-test"),
         QString(),
         QStringLiteral("Print test lines of H."),
         Action::Send,
         {O(QStringLiteral("count"), QStringLiteral("Lines to print (default 5)."), QStringLiteral("N"),
            QStringLiteral("5")),
          O(QStringLiteral("width"), QStringLiteral("Characters a line: 40, 42 or 36 (default 40)."),
            QStringLiteral("W"), QStringLiteral("40"))},
         printTestPlan},
        fixed(QStringLiteral("drawer"), QStringLiteral("Open the cash drawer."), cashDrawer),
        fixed(QStringLiteral("cut"), QStringLiteral("Cut the paper."), cut),
        fixed(QStringLiteral("print-h"), QStringLiteral("Print the impact printer's H parameter."), printH),
        {QStringLiteral("param-t"),
         QStringLiteral("HEXDIGIT"),
         QStringLiteral("Set the impact printer's parameter T (0 to F)."),
         Action::Send,
         {},
         parameterTPlan},
        {QStringLiteral("codepage"),
         QStringLiteral("N"),
         QStringLiteral("Set the default code page."),
         Action::Send,
         {},
         codePagePlan},
        fixed(QStringLiteral("codepage-print"), QStringLiteral("Print the default code page."),
              codePagePrint),
        {QStringLiteral("serial-rate"),
         QStringLiteral("4800|9600|19200|38400|57600|115200|2400"),
         QStringLiteral("Set the printer's serial rate (not over a parallel port)."),
         Action::Send,
         {},
         serialRatePlan},
        {QStringLiteral("beeper"),
         QStringLiteral("COUNT TIME"),
         QStringLiteral("Sound the beeper prompt."),
         Action::Send,
         {},
         beeperPlan},
        listChoice(QStringLiteral("density"),
                   {QStringLiteral("light"), QStringLiteral("normal"), QStringLiteral("dark")},
                   QStringLiteral("Set the print density."), density),
        listChoice(QStringLiteral("line-feed"), onOff, QStringLiteral("Switch the automatic line feed."),
                   autoLineFeed),
        listChoice(QStringLiteral("reprint"), onOff, QStringLiteral("Switch the reprint function."), reprint),
        listChoice(QStringLiteral("buzzer"), onOff, QStringLiteral("Switch the buzzer."), buzzer),
        listChoice(QStringLiteral("small-font"), onOff, QStringLiteral("Switch the small font (9x17)."),
                   smallFont),
        listChoice(QStringLiteral("emulation"), {QStringLiteral("escpos"), QStringLiteral("star")},
                   QStringLiteral("Choose the emulation."), emulation),
        {QStringLiteral("impact-test"),
         QString(),
         QStringLiteral("Run the impact mechanism test."),
         Action::Send,
         {O(QStringLiteral("first"), QStringLiteral("First line (default 0; with --last: 0)."),
            QStringLiteral("N"), QStringLiteral("0")),
          O(QStringLiteral("last"), QStringLiteral("Last line (default 200; with --first: 400)."),
            QStringLiteral("N"), QStringLiteral("400")),
          O(QStringLiteral("upside-down"), QStringLiteral("Print upside down.")),
          O(QStringLiteral("unidirectional"), QStringLiteral("Print in one direction.")),
          O(QStringLiteral("align"), QStringLiteral("Align the lines.")),
          O(QStringLiteral("line-feed"), QStringLiteral("End every line with CR LF.")),
          O(QStringLiteral("mode"), QStringLiteral("Bit-image mode (default 0)."), QStringLiteral("M"),
            QStringLiteral("0"))},
         impactTestPlan},
    };
}
