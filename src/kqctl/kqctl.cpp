#include "kqctl.h"

#include "arguments.h"
#include "commands.h"
#include "fleet.h"
#include "progressbar.h"
#include "report.h"

#include "coms/statusquery.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <map>
#include <vector>

namespace {

constexpr int defaultJobs = 8;
constexpr int maxJobs = 256;

struct GlobalOptions {
    QCommandLineOption port{
        {QStringLiteral("p"), QStringLiteral("port")},
        QStringLiteral("A port of the device map (COM1..COM8, LPT1, LPT2) or a device path or "
                       "file; repeatable."),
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
                             QStringLiteral("Network printers from FILE, one a line (# comments)."),
                             QStringLiteral("FILE")};
    QCommandLineOption jobs{{QStringLiteral("j"), QStringLiteral("jobs")},
                            QStringLiteral("Targets served at once (default 8)."),
                            QStringLiteral("N"),
                            QString::number(defaultJobs)};
    QCommandLineOption dryRun{{QStringLiteral("n"), QStringLiteral("dry-run")},
                              QStringLiteral("Print the bytes as a hex dump and send nothing.")};
    QCommandLineOption json{QStringLiteral("json"), QStringLiteral("One JSON object per target on stdout.")};
};

void setUpGlobal(QCommandLineParser &parser, const GlobalOptions &options) {
    parser.setApplicationDescription(
        QStringLiteral("Sends the configuration commands of kqsetup to receipt printers."));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOptions({options.port, options.baud, options.flow, options.host, options.hosts, options.jobs,
                       options.dryRun, options.json});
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
    err << "kqctl: " << text << '\n'
        << "Try 'kqctl " << (command.isEmpty() ? QString() : command + QLatin1Char(' ')) << "--help'.\n";
    err.flush();
    return exitUsage;
}

int refused(QTextStream &err, const QString &text) {
    err << "kqctl: " << text << '\n';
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
    const QSerialPort::FlowControl controls[] = {QSerialPort::NoFlowControl, QSerialPort::SoftwareControl,
                                                 QSerialPort::HardwareControl};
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
    for (const QString &name : parser.values(options.port))
        all << portTarget(name, serial);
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

// What one target gave: the outcome, and for a status exchange the printer's state in the window's words.
struct Result {
    Outcome outcome;
    QString statusText;
};

Result serve(const Target &target, const Job &job, const Plan &plan, Action action,
             const Progress &progress) {
    Result result;
    result.outcome = deliver(target, job, progress);
    if (action != Action::Status || !result.outcome.ok)
        return result;
    const PrinterStatus status =
        printerStatus(maskedReplyText(result.outcome.reply, plan.query.mask), plan.query);
    result.statusText = statusDisplay(status).text;
    if (status != PrinterStatus::OnLine) {
        result.outcome.ok = false;
        result.outcome.error = result.statusText;
    }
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
                           {QStringLiteral("error"), outcome.ok ? QJsonValue() : QJsonValue(outcome.error)}};
        if (action == Action::Status) {
            object.insert(QStringLiteral("reply"), QString::fromLatin1(outcome.reply.toHex()));
            object.insert(QStringLiteral("status"), result.statusText);
        }
        out << jsonLine(object) << '\n';
        out.flush();
    } else if (outcome.ok) {
        out << target.label() << ": "
            << (action == Action::Status ? result.statusText
                                         : QStringLiteral("%1 bytes sent").arg(outcome.sent))
            << '\n';
        out.flush();
    }
    if (!outcome.ok) {
        err << target.label() << ": " << outcome.error << '\n';
        err.flush();
    }
}

int runCommand(const Command &command, const QStringList &words, const QCommandLineParser &global,
               const GlobalOptions &options, QTextStream &out, QTextStream &err, bool progressBars) {
    QCommandLineParser parser;
    parser.addOptions(command.options);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show the help of this command."));
    parser.addOption(help);
    if (!parser.parse(QStringList{QStringLiteral("kqctl")} + words.mid(1)))
        return usage(err, QStringLiteral("%1: %2").arg(command.name, parser.errorText()), command.name);
    if (parser.isSet(help)) {
        out << commandHelp(command, parser);
        out.flush();
        return exitSuccess;
    }
    const Invocation invocation{parser, parser.positionalArguments()};
    const bool json = global.isSet(options.json);
    const QString commandLine = words.join(QLatin1Char(' '));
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
        return refused(err, *shown.refusal);
    if (const std::optional<QString> failure = runLocally(filesOf(shown)))
        return refused(err, *failure);
    if (global.isSet(options.dryRun))
        return dryRun(shown, commandLine, json, out);

    QString error;
    const std::optional<SerialSettings> serial = serialSettings(global, options, &error);
    if (!serial)
        return usage(err, error);
    bool number = false;
    const int jobs = global.value(options.jobs).toInt(&number);
    if (!number || jobs < 1 || jobs > maxJobs)
        return usage(
            err, QStringLiteral("jobs: '%1' is not 1 to %2").arg(global.value(options.jobs)).arg(maxJobs));
    const std::optional<QList<Target>> all = targets(global, options, *serial, &error);
    if (!all)
        return usage(err, error);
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
    const Progress progress =
        bar ? Progress([&](qint64 done, qint64 total) { bar->update(done, total); }) : Progress();
    std::vector<Result> results(static_cast<size_t>(all->size()));
    runBounded(
        static_cast<int>(all->size()), jobs,
        [&](int i) {
            const Target &target = all->at(i);
            results[static_cast<size_t>(i)] =
                serve(target, routeJobs.at(target.endpoint.kind), plan, command.action, progress);
        },
        [&](int i) {
            if (bar)
                bar->finish();
            reportResult(all->at(i), results[static_cast<size_t>(i)], commandLine, command.action, json, out,
                         err);
        });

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
        if (words.size() > 1)
            if (const Command *command = findCommand(words[1]))
                return runCommand(*command, {command->name, QStringLiteral("--help")}, parser, options, out,
                                  err, progressBars);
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
        return usage(err, QStringLiteral("'%1' is not a command").arg(words[0]));
    return runCommand(*command, words, parser, options, out, err, progressBars);
}
