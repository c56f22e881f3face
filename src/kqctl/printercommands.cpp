// The main window's and the service panel's commands.
#include "arguments.h"
#include "commands.h"

#include "app/autodisconnect.h"
#include "core/errors.h"
#include "service/basiccommands.h"
#include "service/codepagecommands.h"
#include "service/impacttest.h"
#include "service/optioncommands.h"

namespace {

const QStringList onOff = {QStringLiteral("on"), QStringLiteral("off")}; // the lists' 启用, 禁用

Command fixed(const QString &name, const QString &summary, QByteArray (*builder)()) {
    return {name, QString(), summary, Action::Send, {}, [builder](const Invocation &invocation) {
                expectArguments(invocation.arguments, 0, 0);
                return sendPlan(builder());
            }};
}

// A command of one list choice: the word's index is the list's item index.
Command listChoice(const QString &name, const QStringList &words, const QString &summary,
                   QByteArray (*builder)(int)) {
    return {name, words.join(QLatin1Char('|')), summary, Action::Send, {}, [=](const Invocation &invocation) {
                expectArguments(invocation.arguments, 1, 1);
                return sendPlan(builder(wordArgument(invocation.arguments[0], words, QString())));
            }};
}

Plan autoDisconnect(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    const QStringList items = {QStringLiteral("off"), QStringLiteral("1"), QStringLiteral("2"),
                               QStringLiteral("3"),   QStringLiteral("4"), QStringLiteral("5"),
                               QStringLiteral("6"),   QStringLiteral("7"), QStringLiteral("8"),
                               QStringLiteral("9")};
    return sendPlan(autoDisconnectCommand(wordArgument(invocation.arguments[0], items, QString())));
}

Plan printTest(const Invocation &invocation) {
    expectArguments(invocation.arguments, 0, 0);
    const int count = integerArgument(invocation.options.value(QStringLiteral("count")));
    const QStringList widths = {QStringLiteral("40"), QStringLiteral("42"), QStringLiteral("36")};
    const QString width = invocation.options.value(QStringLiteral("width"));
    wordArgument(width, widths, QStringLiteral("width"));
    if (const std::optional<QString> refusal = printTestRefusal(count, width.toInt()))
        throw Refusal{*refusal};
    return sendPlan(printTestCommand(count, width.toInt()));
}

Plan parameterT(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    const QString digit = invocation.arguments[0];
    if (digit.size() != 1) // the list's field takes one character
        throw UsageError{QStringLiteral("'%1' is not one hexadecimal digit").arg(digit)};
    try {
        return sendPlan(parameterTCommand(digit));
    } catch (const KqError &error) {
        throw UsageError{error.message()};
    }
}

Plan codePage(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    return sendPlan(defaultCodePageCommand(integerArgument(invocation.arguments[0])));
}

Plan serialRate(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    // The rate list's items in order; each item's text begins with its code.
    const QStringList rates = {QStringLiteral("4800"),  QStringLiteral("9600"),  QStringLiteral("19200"),
                               QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200"),
                               QStringLiteral("2400")};
    const int code = wordArgument(invocation.arguments[0], rates, QStringLiteral("rate"));
    Plan plan = sendPlan(serialRateCommand(QStringLiteral("%1:%2bps").arg(code).arg(rates[code])));
    plan.parallelRefusal = QStringLiteral("You must select Serial Port for KQ-A310 with serial port!!");
    return plan;
}

Plan beeper(const Invocation &invocation) {
    expectArguments(invocation.arguments, 2, 2);
    return sendPlan(beeperPromptCommand(integerArgument(invocation.arguments[0]),
                                        integerArgument(invocation.arguments[1])));
}

Plan impactTest(const Invocation &invocation) {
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
    if (impactTestLength(settings.first, settings.last, settings.lineFeedEveryLine) > impactTestLimit)
        throw Refusal{impactTestRefusalText(settings.first, settings.last, settings.lineFeedEveryLine)};
    if (settings.last >= settings.first)
        settings.mode = integerArgument(options.value(QStringLiteral("mode")));
    return sendPlan(impactTestCommand(settings));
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
         autoDisconnect},
        {QStringLiteral("print-test"),
         QString(),
         QStringLiteral("Print test lines of H."),
         Action::Send,
         {O(QStringLiteral("count"), QStringLiteral("Lines to print (default 5)."), QStringLiteral("N"),
            QStringLiteral("5")),
          O(QStringLiteral("width"), QStringLiteral("Characters a line: 40, 42 or 36 (default 40)."),
            QStringLiteral("W"), QStringLiteral("40"))},
         printTest},
        fixed(QStringLiteral("drawer"), QStringLiteral("Open the cash drawer."), cashDrawerCommand),
        fixed(QStringLiteral("cut"), QStringLiteral("Cut the paper."), cutCommand),
        fixed(QStringLiteral("print-h"), QStringLiteral("Print the impact printer's H parameter."),
              printHCommand),
        {QStringLiteral("param-t"),
         QStringLiteral("HEXDIGIT"),
         QStringLiteral("Set the impact printer's parameter T (0 to F)."),
         Action::Send,
         {},
         parameterT},
        {QStringLiteral("codepage"),
         QStringLiteral("N"),
         QStringLiteral("Set the default code page."),
         Action::Send,
         {},
         codePage},
        fixed(QStringLiteral("codepage-print"), QStringLiteral("Print the default code page."),
              codePagePrintCommand),
        {QStringLiteral("serial-rate"),
         QStringLiteral("4800|9600|19200|38400|57600|115200|2400"),
         QStringLiteral("Set the printer's serial rate (not over a parallel port)."),
         Action::Send,
         {},
         serialRate},
        {QStringLiteral("beeper"),
         QStringLiteral("COUNT TIME"),
         QStringLiteral("Sound the beeper prompt."),
         Action::Send,
         {},
         beeper},
        listChoice(QStringLiteral("density"),
                   {QStringLiteral("light"), QStringLiteral("normal"), QStringLiteral("dark")},
                   QStringLiteral("Set the print density."), densityCommand),
        listChoice(QStringLiteral("line-feed"), onOff, QStringLiteral("Switch the automatic line feed."),
                   autoLineFeedCommand),
        listChoice(QStringLiteral("reprint"), onOff, QStringLiteral("Switch the reprint function."),
                   reprintCommand),
        listChoice(QStringLiteral("buzzer"), onOff, QStringLiteral("Switch the buzzer."), buzzerCommand),
        listChoice(QStringLiteral("small-font"), onOff, QStringLiteral("Switch the small font (9x17)."),
                   smallFontCommand),
        listChoice(QStringLiteral("emulation"), {QStringLiteral("escpos"), QStringLiteral("star")},
                   QStringLiteral("Choose the emulation."), emulationCommand),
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
         impactTest},
    };
}
