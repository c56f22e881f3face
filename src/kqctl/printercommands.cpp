// The main window's and the service panel's commands.
#include "arguments.h"
#include "commands.h"

#include "actions/printeractions.h"
#include "service/basiccommands.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

const QStringList onOff = {QStringLiteral("on"), QStringLiteral("off")}; // the lists' 启用, 禁用

// The beeper's count and time, as the window's spinners allow them.
constexpr int beeperMost = 10;
constexpr int codePageMost = 255;
// Line k of the impact test carries k dots, counted in two bytes.
constexpr int impactLineMost = 65535;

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
    const QStringList widths = {QStringLiteral("40"), QStringLiteral("42"), QStringLiteral("36")};
    const QString width = invocation.options.value(QStringLiteral("width"));
    wordArgument(width, widths, QStringLiteral("width"));
    const auto count = int(integerInRange(invocation.options.value(QStringLiteral("count")),
                                          QStringLiteral("count"), 1, largestPrintTestCount(width.toInt())));
    return samePlan(printTest(count, width.toInt()));
}

Plan parameterTPlan(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    const QString digit = invocation.arguments[0];
    static const QRegularExpression hexDigit(QStringLiteral("\\A[0-9A-Fa-f]\\z"));
    if (!hexDigit.match(digit).hasMatch()) // the list's field takes one character
        throw UsageError{QStringLiteral("%1 is not a hexadecimal digit (0 to 9, A to F)").arg(quoted(digit))};
    return samePlan(parameterT(digit));
}

Plan codePagePlan(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    return samePlan(defaultCodePage(
        int(integerInRange(invocation.arguments[0], QStringLiteral("code page"), 0, codePageMost))));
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
    const auto count = int(integerInRange(invocation.arguments[0], QStringLiteral("count"), 0, beeperMost));
    const auto time = int(integerInRange(invocation.arguments[1], QStringLiteral("time"), 0, beeperMost));
    return samePlan(beeper(count, time));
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
        settings.first = int(integerInRange(options.value(QStringLiteral("first")), QStringLiteral("first"),
                                            0, impactLineMost));
        const int largest =
            std::min(impactLineMost,
                     largestImpactTestLastLine(settings.first, settings.lineFeedEveryLine).value_or(0));
        settings.last = int(integerInRange(options.value(QStringLiteral("last")), QStringLiteral("last"),
                                           settings.first, largest));
    }
    // The impact printer's bit-image modes, as the window's label "m=0,1" says.
    const auto mode =
        int(integerInRange(options.value(QStringLiteral("mode")), QStringLiteral("mode"), 0, 1));
    return samePlan(impactTest(settings, [mode] { return mode; }));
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
         {O(QStringLiteral("count"), QStringLiteral("Lines to print, 1 or more (default 5)."),
            QStringLiteral("N"), QStringLiteral("5")),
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
         QStringLiteral("Set the default code page (0 to 255)."),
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
         QStringLiteral("Sound the beeper prompt: COUNT and TIME 0 to 10."),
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
         {O(QStringLiteral("first"), QStringLiteral("First line, 0 to 65535 (default 0)."),
            QStringLiteral("N"), QStringLiteral("0")),
          O(QStringLiteral("last"),
            QStringLiteral("Last line (default 200; with --first: 400); the stream may reach 16 MiB."),
            QStringLiteral("N"), QStringLiteral("400")),
          O(QStringLiteral("upside-down"), QStringLiteral("Print upside down.")),
          O(QStringLiteral("unidirectional"), QStringLiteral("Print in one direction.")),
          O(QStringLiteral("align"), QStringLiteral("Align the lines.")),
          O(QStringLiteral("line-feed"), QStringLiteral("End every line with CR LF.")),
          O(QStringLiteral("mode"), QStringLiteral("Bit-image mode, 0 or 1 (default 0)."),
            QStringLiteral("M"), QStringLiteral("0"))},
         impactTestPlan},
    };
}
