#include "kqctl.h"

#include "arguments.h"
#include "commands.h"
#include "fleet.h"
#include "progressbar.h"
#include "report.h"
#include "stopsignals.h"

#include "coms/statusquery.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int defaultJobs = 8;
constexpr int maxJobs = 256;

struct GlobalOptions {
    QCommandLineOption port{
        {QStringLiteral("p"), QStringLiteral("port")},
        QStringLiteral("A port of the device map (COMn, LPTn), an existing device or file, or "
                       "file:PATH (created if need be); repeatable."),
        QStringLiteral("NAME")};
    QCommandLineOption baud{{QStringLiteral("b"), QStringLiteral("baud")},
                            QStringLiteral("Serial rate (default 19200)."),
                            QStringLiteral("RATE"),
                            QStringLiteral("19200")};
    QCommandLineOption flow{QStringLiteral("flow"),
                            QStringLiteral("Serial flow control: none, xonxoff (default) or rtscts."),
                            QStringLiteral("MODE"), QStringLiteral("xonxoff")};
    QCommandLineOption host{{QStringLiteral("H"), QStringLiteral("host")},
                            QStringLiteral("A network printer, port 9100 unless given; repeatable."),
                            QStringLiteral("ADDR[:PORT]")};
    QCommandLineOption hosts{QStringLiteral("hosts"),
                             QStringLiteral("Network printers from FILE (a pipe too, /dev/stdin), one a line "
                                            "(# comments)."),
                             QStringLiteral("FILE")};
    QCommandLineOption jobs{{QStringLiteral("j"), QStringLiteral("jobs")},
                            QStringLiteral("Targets served at once (default 8)."),
                            QStringLiteral("N"),
                            QString::number(defaultJobs)};
    QCommandLineOption dryRun{{QStringLiteral("n"), QStringLiteral("dry-run")},
                              QStringLiteral("Print the bytes as a hex dump and send nothing.")};
    QCommandLineOption json{QStringLiteral("json"), QStringLiteral("One JSON object per target on stdout.")};

    QList<QCommandLineOption> all() const { return {port, baud, flow, host, hosts, jobs, dryRun, json}; }
};

void setUpGlobal(QCommandLineParser &parser, const GlobalOptions &options) {
    parser.setApplicationDescription(
        QStringLiteral("Sends the configuration commands of kqsetup to receipt printers."));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOptions(options.all());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("The command; see below."),
                                 QStringLiteral("COMMAND [ARGS]"));
}

QString synopsis(const Command &command) {
    return command.arguments.isEmpty() ? command.name : command.name + QLatin1Char(' ') + command.arguments;
}

QString globalHelp(const QCommandLineParser &parser) {
    QString text = parser.helpText();
    text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: kqctl"));
    text += QStringLiteral("\nCommands (kqctl COMMAND --help for each):\n");
    for (const Command &command : commandTable())
        text += QStringLiteral("  %1\n      %2\n").arg(synopsis(command), command.summary);
    text +=
        QStringLiteral("\nExit status: 0 every target succeeded, 1 a target failed or a refusal, 2 a usage "
                       "error.\n");
    return text;
}

QString commandHelp(const Command &command, const QCommandLineParser &parser) {
    QString text = parser.helpText();
    const qsizetype options = text.indexOf(QLatin1String("Options:"));
    return QStringLiteral("Usage: kqctl [OPTIONS] %1 [options]\n\n%2\n\n")
               .arg(synopsis(command), command.summary) +
           (options >= 0 ? text.mid(options) : QString());
}

int usage(QTextStream &err, const QString &text, const QString &command = {}) {
    err << "kqctl: " << escaped(text) << '\n'
        << "Try 'kqctl " << (command.isEmpty() ? QString() : command + QLatin1Char(' ')) << "--help'.\n";
    err.flush();
    return exitUsage;
}

int refused(QTextStream &err, const QString &text) {
    err << "kqctl: " << escaped(text) << '\n';
    err.flush();
    return exitFailure;
}

std::optional<SerialSettings> serialSettings(const QCommandLineParser &parser, const GlobalOptions &options,
                                             QString *error) {
    SerialSettings settings;
    bool number = false;
    settings.rate = parser.value(options.baud).toInt(&number);
    if (!number || settings.rate <= 0) {
        *error = QStringLiteral("baud: '%1' is not a rate").arg(parser.value(options.baud));
        return std::nullopt;
    }
    const QStringList flows = {QStringLiteral("none"), QStringLiteral("xonxoff"), QStringLiteral("rtscts")};
    const FlowControl controls[] = {FlowControl::None, FlowControl::Software, FlowControl::Hardware};
    try {
        settings.flow = controls[wordArgument(parser.value(options.flow), flows, QStringLiteral("flow"))];
    } catch (const UsageError &usageError) {
        *error = usageError.text;
        return std::nullopt;
    }
    return settings;
}

std::optional<QList<Target>> targets(const QCommandLineParser &parser, const GlobalOptions &options,
                                     const SerialSettings &serial, QString *error) {
    QList<Target> all;
    for (const QString &name : parser.values(options.port)) {
        if (const std::optional<QString> refusal = portRefusal(name)) {
            *error = *refusal;
            return std::nullopt;
        }
        all << portTarget(name, serial);
    }
    QStringList hosts = parser.values(options.host);
    if (parser.isSet(options.hosts)) {
        const std::optional<QStringList> listed = readHostsFile(parser.value(options.hosts), error);
        if (!listed)
            return std::nullopt;
        hosts += *listed;
    }
    for (const QString &host : hosts) {
        const std::optional<Target> target = hostTarget(host, error);
        if (!target)
            return std::nullopt;
        all << *target;
    }
    return all;
}

// The targets of the global options for a command that serves them itself.
Fleet fleetOf(const QCommandLineParser &global, const GlobalOptions &options) {
    QString error;
    const std::optional<SerialSettings> serial = serialSettings(global, options, &error);
    if (!serial)
        throw UsageError{error};
    bool number = false;
    const int jobs = global.value(options.jobs).toInt(&number);
    if (!number || jobs < 1 || jobs > maxJobs)
        throw UsageError{
            QStringLiteral("jobs: '%1' is not 1 to %2").arg(global.value(options.jobs)).arg(maxJobs)};
    const std::optional<QList<Target>> all = targets(global, options, *serial, &error);
    if (!all)
        throw UsageError{error};
    return {*all, jobs, global.isSet(options.dryRun)};
}

// A dump of each send (its copies included) and of the exchange's request.
int dryRun(const Job &job, const QString &commandLine, bool json, QTextStream &out) {
    struct Dump {
        QByteArray bytes;
        int rounds = 0; // of an exchange
    };
    QList<Dump> dumps;
    for (const Step &step : job.steps) {
        if (std::holds_alternative<SendStep>(step)) {
            Job send;
            send.steps.append(step);
            dumps.append({send.sentBytes()});
        } else if (const auto *exchange = std::get_if<ExchangeStep>(&step)) {
            dumps.append({exchange->request, exchange->rounds});
        }
    }
    for (int i = 0; i < dumps.size(); ++i) {
        if (json) {
            out << jsonLine({{QStringLiteral("command"), commandLine},
                             {QStringLiteral("bytes"), dumps[i].bytes.size()},
                             {QStringLiteral("data"), QString::fromLatin1(dumps[i].bytes.toHex())}})
                << '\n';
            continue;
        }
        if (dumps[i].rounds > 0)
            out << QStringLiteral("# the request, sent up to %1 times\n").arg(dumps[i].rounds);
        else if (dumps.size() > 1)
            out << QStringLiteral("# send %1 of %2\n").arg(i + 1).arg(dumps.size());
        out << hexDump(dumps[i].bytes);
    }
    out.flush();
    return exitSuccess;
}

// What one target gave: the outcome, and for a status exchange the printer's state.
struct Result {
    Outcome outcome;
    std::optional<PrinterStatus> status;
};

// How a status is said ("on line") and named for machines ("online").
QString statusWords(PrinterStatus status) {
    switch (status) {
    case PrinterStatus::OnLine:
        return QStringLiteral("on line");
    case PrinterStatus::OffLine:
        return QStringLiteral("off line");
    case PrinterStatus::NoPrinter:
        break;
    }
    return QStringLiteral("no printer");
}

QString stateName(PrinterStatus status) {
    switch (status) {
    case PrinterStatus::OnLine:
        return QStringLiteral("online");
    case PrinterStatus::OffLine:
        return QStringLiteral("offline");
    case PrinterStatus::NoPrinter:
        break;
    }
    return QStringLiteral("no-printer");
}

// How far one target's sends came, as last told.
struct Tally {
    qint64 done = 0;
    qint64 total = 0;
};

qint64 sendLength(const Job &job) {
    qint64 total = 0;
    for (const Step &step : job.steps)
        if (const auto *send = std::get_if<SendStep>(&step))
            total += send->length();
    return total;
}

// The one line of a target whose sends a signal stopped.
QString interruptedText(const Target &target, const Tally &tally) {
    return QStringLiteral("interrupted: %1 of %2 bytes sent to %3; %4")
        .arg(tally.done)
        .arg(tally.total)
        .arg(target.name, tally.done > 0 ? QStringLiteral("the printer received a partial job")
                                         : QStringLiteral("the printer may have received part of the job"));
}

// A device asked for its status that gave no byte back: a parallel port, a file, or a printer whose
// driver passes no answers back.
QString noAnswerText(const Job &job) {
    int waitMs = 0;
    for (const Step &step : job.steps)
        if (const auto *exchange = std::get_if<ExchangeStep>(&step))
            waitMs = exchange->replyTimeoutMs;
    return QStringLiteral(
               "no answer from the device within %1 ms; it may not pass the printer's replies back")
        .arg(waitMs);
}

Result serve(const Target &target, const Job &job, const Plan &plan, Action action, const Progress &progress,
             const LinkWatch &watch) {
    Result result;
    result.outcome = deliver(target, job, progress, watch);
    if (action != Action::Status || !result.outcome.ok)
        return result;
    const PrinterStatus status =
        printerStatus(maskedReplyText(result.outcome.reply, plan.query.mask), plan.query);
    result.status = status;
    if (status == PrinterStatus::OnLine)
        return result;
    result.outcome.ok = false;
    result.outcome.errorKind = stateName(status);
    if (target.endpoint.kind == RouteKind::Parallel && result.outcome.reply.isEmpty())
        result.outcome.error = noAnswerText(job);
    else
        result.outcome.error =
            status == PrinterStatus::OffLine
                ? QStringLiteral("off line — check paper, cover and the printer's error light")
                : QStringLiteral(
                      "no printer: no answer to the status request — check that the printer is on, the "
                      "cable, the rate (-b) and the family (--family)");
    return result;
}

void reportResult(const Target &target, const Result &result, const QString &commandLine, Action action,
                  bool json, QTextStream &out, QTextStream &err) {
    const Outcome &outcome = result.outcome;
    if (json) {
        QJsonObject object{{QStringLiteral("target"), target.label()},
                           {QStringLiteral("command"), commandLine},
                           {QStringLiteral("bytes"), outcome.sent},
                           {QStringLiteral("ok"), outcome.ok},
                           {QStringLiteral("error"), outcome.ok ? QJsonValue() : errorJson(outcome)}};
        if (action == Action::Status) {
            object.insert(QStringLiteral("reply"), QString::fromLatin1(outcome.reply.toHex()));
            object.insert(QStringLiteral("status"),
                          result.status ? statusWords(*result.status) : QJsonValue());
            object.insert(QStringLiteral("state"), result.status ? stateName(*result.status) : QJsonValue());
        }
        out << jsonLine(object) << '\n';
        out.flush();
    } else if (outcome.ok) {
        out << target.label() << ": "
            << (result.status ? statusWords(*result.status)
                              : QStringLiteral("%1 bytes sent").arg(outcome.sent))
            << '\n';
        out.flush();
    }
    if (!outcome.ok) {
        err << escaped(target.label()) << ": " << outcome.error << '\n';
        err.flush();
    }
}

// The words after the command's name, sorted for the parsers: global options (accepted anywhere on the
// line), the command's own options, and the positional arguments. A word that is a negative number is
// an argument, not an option, unless it is the value of the option before it.
struct SortedWords {
    QStringList global;
    QStringList command;
    QStringList positional;
};

const QCommandLineOption *optionNamed(const QString &name, const QList<QCommandLineOption> &options) {
    for (const QCommandLineOption &option : options)
        if (option.names().contains(name))
            return &option;
    return nullptr;
}

SortedWords sortWords(const QStringList &words, const QList<QCommandLineOption> &globals,
                      const QList<QCommandLineOption> &locals) {
    static const QRegularExpression negativeNumber(QStringLiteral("\\A-[0-9.$]"));
    SortedWords sorted;
    QStringList *valueOf = nullptr; // where the value of the option just seen goes
    bool onlyArguments = false;
    for (const QString &word : words) {
        if (valueOf != nullptr) {
            *valueOf << word;
            valueOf = nullptr;
        } else if (onlyArguments || word == QLatin1String("-") || !word.startsWith(QLatin1Char('-')) ||
                   negativeNumber.match(word).hasMatch()) {
            sorted.positional << word;
        } else if (word == QLatin1String("--")) {
            onlyArguments = true;
        } else {
            const bool isLong = word.startsWith(QLatin1String("--"));
            const QString name = isLong ? word.mid(2).section(QLatin1Char('='), 0, 0) : word.mid(1, 1);
            const QCommandLineOption *local = optionNamed(name, locals);
            const QCommandLineOption *global = local ? nullptr : optionNamed(name, globals);
            QStringList *into = global ? &sorted.global : &sorted.command;
            *into << word;
            const QCommandLineOption *option = local ? local : global;
            const bool valueFollows = isLong ? !word.contains(QLatin1Char('=')) : word.size() == 2;
            if (option != nullptr && !option->valueName().isEmpty() && valueFollows)
                valueOf = into;
        }
    }
    return sorted;
}

const QCommandLineOption commandHelpOption({QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("Show the help of this command."));

int runCommand(const Command &command, const SortedWords &words, const QCommandLineParser &global,
               const GlobalOptions &options, QTextStream &out, QTextStream &err, bool progressBars) {
    QCommandLineParser parser;
    parser.addOptions(command.options);
    const QCommandLineOption &help = commandHelpOption;
    parser.addOption(help);
    if (!parser.parse(QStringList{QStringLiteral("kqctl")} + words.command +
                      QStringList{QStringLiteral("--")} + words.positional))
        return usage(err, QStringLiteral("%1: %2").arg(command.name, parser.errorText()), command.name);
    if (parser.isSet(help)) {
        out << commandHelp(command, parser);
        out.flush();
        return exitSuccess;
    }
    const Invocation invocation{parser, parser.positionalArguments()};
    const bool json = global.isSet(options.json);
    const QString commandLine =
        (QStringList{command.name} + words.command + words.positional).join(QLatin1Char(' '));
    Plan plan;
    Job shown; // the job as a serial line would get it: what a dry run shows
    try {
        if (command.action == Action::Local) {
            Io io{out, err, json};
            const int status = command.run(invocation, io);
            out.flush();
            err.flush();
            return status;
        }
        if (command.action == Action::Fleet) {
            Io io{out, err, json};
            const int status = command.serve(invocation, fleetOf(global, options), io);
            out.flush();
            err.flush();
            return status;
        }
        plan = command.plan(invocation);
        shown = plan.job(RouteKind::Serial);
    } catch (const UsageError &error) {
        return usage(err, QStringLiteral("%1: %2").arg(command.name, error.text), command.name);
    } catch (const Refusal &refusal) {
        return refused(err, refusal.text);
    }
    // A refusal of every route; a route of its own is refused per target.
    if (shown.refusedJob())
        return refused(err, shown.refusal->plainText());
    if (const std::optional<QString> failure = runLocally(filesOf(shown)))
        return refused(err, *failure);
    if (global.isSet(options.dryRun))
        return dryRun(shown, commandLine, json, out);

    std::optional<Fleet> fleet;
    try {
        fleet = fleetOf(global, options);
    } catch (const UsageError &error) {
        return usage(err, error.text);
    }
    const QList<Target> *all = &fleet->targets;
    const int jobs = fleet->jobs;
    if (all->isEmpty())
        return usage(err, QStringLiteral("no target: give -p PORT or -H HOST, or -n to see the bytes"));
    std::map<RouteKind, Job> routeJobs;
    for (const Target &target : *all)
        if (routeJobs.count(target.endpoint.kind) == 0)
            routeJobs.emplace(target.endpoint.kind, withoutFiles(plan.job(target.endpoint.kind)));

    // One target's long send shows a bar; a fleet shows a line per finished target instead.
    std::optional<ProgressBar> bar;
    if (progressBars && all->size() == 1 && command.action == Action::Send)
        bar.emplace(err);
    const StopSignals stopSignals;
    LinkWatch watch;
    watch.stop = stopSignals.requested();
    if (bar)
        watch.waiting = [&](LinkWait why, qint64 waitedMs) { bar->waiting(why, waitedMs); };
    std::vector<Result> results(static_cast<size_t>(all->size()));
    std::vector<Tally> tallies(static_cast<size_t>(all->size()));
    bool interrupted = false;
    runBounded(
        static_cast<int>(all->size()), jobs,
        [&](int i) {
            const Target &target = all->at(i);
            const Job &job = routeJobs.at(target.endpoint.kind);
            Tally &tally = tallies[static_cast<size_t>(i)];
            tally.total = sendLength(job);
            const Progress progress = [&](qint64 done, qint64 total) {
                tally.done = done;
                if (bar)
                    bar->update(done, total);
            };
            results[static_cast<size_t>(i)] = serve(target, job, plan, command.action, progress, watch);
        },
        [&](int i) {
            if (bar)
                bar->finish();
            Result &result = results[static_cast<size_t>(i)];
            if (stopSignals.signal() != 0 && !result.outcome.ok) {
                interrupted = true;
                result.outcome.error = interruptedText(all->at(i), tallies[static_cast<size_t>(i)]);
                if (!json) {
                    err << result.outcome.error << '\n';
                    err.flush();
                    return;
                }
            }
            reportResult(all->at(i), result, commandLine, command.action, json, out, err);
        });
    if (interrupted)
        return 128 + stopSignals.signal();

    QStringList failed;
    for (size_t i = 0; i < results.size(); ++i)
        if (!results[i].outcome.ok)
            failed << all->at(static_cast<qsizetype>(i)).label();
    if (all->size() > 1 || !failed.isEmpty()) {
        err << QStringLiteral("kqctl: %1 of %2 targets succeeded")
                   .arg(all->size() - failed.size())
                   .arg(all->size());
        if (!failed.isEmpty())
            err << "; failed: " << failed.join(QStringLiteral(", "));
        err << '\n';
        err.flush();
    }
    return failed.isEmpty() ? exitSuccess : exitFailure;
}

} // namespace

int runKqctl(const QStringList &arguments, QTextStream &out, QTextStream &err, bool progressBars) {
    const GlobalOptions options;
    QCommandLineParser parser;
    setUpGlobal(parser, options);
    if (!parser.parse(QStringList{QStringLiteral("kqctl")} + arguments))
        return usage(err, parser.errorText());
    const QStringList words = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("help")) || (!words.isEmpty() && words[0] == QLatin1String("help"))) {
        if (words.size() > 1) {
            const Command *command = findCommand(words[1]);
            if (command == nullptr)
                return usage(err, QStringLiteral("%1 is not a command").arg(quoted(words[1])));
            return runCommand(*command, {{}, {QStringLiteral("--help")}, {}}, parser, options, out, err,
                              progressBars);
        }
        out << globalHelp(parser);
        out.flush();
        return exitSuccess;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << "kqctl " << QCoreApplication::applicationVersion() << '\n';
        out.flush();
        return exitSuccess;
    }
    if (words.isEmpty())
        return usage(err, QStringLiteral("no command"));
    const Command *command = findCommand(words[0]);
    if (command == nullptr)
        return usage(err, QStringLiteral("%1 is not a command").arg(quoted(words[0])));
    // The global options after the command's name join those before it.
    const SortedWords sorted =
        sortWords(words.mid(1), options.all(), command->options + QList{commandHelpOption});
    QCommandLineParser global;
    setUpGlobal(global, options);
    if (!global.parse(QStringList{QStringLiteral("kqctl")} +
                      arguments.mid(0, arguments.size() - words.size()) + sorted.global))
        return usage(err, global.errorText());
    return runCommand(*command, sorted, global, options, out, err, progressBars);
}
