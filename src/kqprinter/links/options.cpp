#include "options.h"

#include "networklink.h"
#include "printer.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

struct OptionSet {
    QCommandLineOption listen{QStringLiteral("listen"),
                              QStringLiteral("Raw TCP printing on ADDR:PORT (default 127.0.0.1:9100; port 0: "
                                             "any free one), or off."),
                              QStringLiteral("ADDR:PORT|off")};
    QCommandLineOption maxConnections{
        QStringLiteral("max-connections"),
        QStringLiteral("TCP connections served at once; more are closed at once "
                       "(default 32)."),
        QStringLiteral("N")};
    QCommandLineOption idleTimeout{QStringLiteral("idle-timeout"),
                                   QStringLiteral("A TCP connection without data for this long is closed "
                                                  "(default 120)."),
                                   QStringLiteral("SECONDS")};
    QCommandLineOption maxPendingMib{
        QStringLiteral("max-pending-mib"),
        QStringLiteral("Mebibytes of unfinished commands all TCP connections may "
                       "hold together; the connection going past it is closed "
                       "(default 64)."),
        QStringLiteral("MIB")};
    QCommandLineOption com{
        QStringLiteral("com"),
        QStringLiteral("A serial port: a pseudo-terminal linked into the device map as comN. "
                       "May be repeated."),
        QStringLiteral("N")};
    QCommandLineOption lpt{
        QStringLiteral("lpt"),
        QStringLiteral("A parallel port: a FIFO linked into the device map as lptN. May be "
                       "repeated."),
        QStringLiteral("N")};
    QCommandLineOption out{QStringLiteral("out"),
                           QStringLiteral("Write state.json, the receipts and the stored pictures into DIR."),
                           QStringLiteral("DIR")};
    QCommandLineOption paper{
        QStringLiteral("paper"),
        QStringLiteral("The paper's width in millimetres: 80 (576 dots, the default) or 58 "
                       "(384 dots)."),
        QStringLiteral("58|80")};
    QCommandLineOption maxReceipts{
        QStringLiteral("max-receipts"),
        QStringLiteral("Receipts kept in DIR; the oldest are removed first (default "
                       "1000)."),
        QStringLiteral("N")};
    QCommandLineOption maxReceiptMib{
        QStringLiteral("max-receipt-mib"),
        QStringLiteral("Mebibytes of receipts kept in DIR; the oldest are removed "
                       "first (default 256)."),
        QStringLiteral("MIB")};
    QCommandLineOption status{QStringLiteral("status"),
                              QStringLiteral("The status answer: online (default), offline or none."),
                              QStringLiteral("online|offline|none")};
    QCommandLineOption xoffAfter{QStringLiteral("xoff-after"),
                                 QStringLiteral("On serial links, send XOFF once a job brought BYTES."),
                                 QStringLiteral("BYTES")};
    QCommandLineOption xoffHold{QStringLiteral("xoff-hold"),
                                QStringLiteral("How long XOFF is held, in milliseconds (default 2000)."),
                                QStringLiteral("MS")};
    QCommandLineOption http{
        QStringLiteral("http"),
        QStringLiteral("The web view: receipts, log and settings for a browser on "
                       "[ADDR:]PORT (address 127.0.0.1 unless given; port 0: any free one)."),
        QStringLiteral("[ADDR:]PORT")};
    QCommandLineOption control{
        QStringLiteral("control"),
#ifdef Q_OS_WIN
        QStringLiteral("A named pipe \\\\.\\pipe\\NAME (for this user) taking lines that set the status "
                       "and the fault states: paper out|ok, near end on|off, cover open|closed, drawer "
                       "open|closed, status online|offline|none."),
        QStringLiteral("NAME")};
#else
        QStringLiteral("A Unix domain socket at PATH (in a private folder) taking lines that set the status "
                       "and the fault states: paper out|ok, near end on|off, cover open|closed, drawer "
                       "open|closed, status online|offline|none."),
        QStringLiteral("PATH")};
#endif
    QCommandLineOption noWindow{
        QStringLiteral("no-window"),
        QStringLiteral("Print the log on standard output instead of showing the window.")};
};

#ifdef Q_OS_WIN
// Said when --com or --lpt is given on Windows, where they are not offered.
const QString noLocalPorts =
    QStringLiteral("--com and --lpt are not available on Windows: it has no pseudo-terminals or FIFOs that a "
                   "COM or LPT port could be mapped to; use --listen (TCP)");
#endif

void setUp(QCommandLineParser &parser, OptionSet &set) {
#ifdef Q_OS_WIN
    for (QCommandLineOption *serialOrParallel : {&set.com, &set.lpt, &set.xoffAfter, &set.xoffHold})
        serialOrParallel->setFlags(QCommandLineOption::HiddenFromHelp);
    const QString links = QStringLiteral("TCP");
#else
    const QString links = QStringLiteral("serial, parallel and TCP links");
#endif
    parser.setApplicationDescription(
        QStringLiteral("A virtual receipt printer: logs, keeps and renders what it is sent over %1, and "
                       "answers status requests.")
            .arg(links));
    parser.addOptions({set.listen, set.maxConnections, set.idleTimeout, set.maxPendingMib, set.com, set.lpt,
                       set.out, set.paper, set.maxReceipts, set.maxReceiptMib, set.status, set.xoffAfter,
                       set.xoffHold, set.http, set.control, set.noWindow});
    parser.addHelpOption();
    parser.addVersionOption();
}

bool portNumbers(const QStringList &values, QList<int> *numbers) {
    for (const QString &value : values) {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok || number < 1 || number > 99 || numbers->contains(number))
            return false;
        *numbers << number;
    }
    return true;
}

} // namespace

Parsed parseOptions(const QStringList &arguments, Options *options, QString *error) {
    OptionSet set;
    QCommandLineParser parser;
    setUp(parser, set);
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return Parsed::Error;
    }
    if (parser.isSet(QStringLiteral("help")))
        return Parsed::Help;
    if (parser.isSet(QStringLiteral("version")))
        return Parsed::Version;
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return Parsed::Error;
    }
    const auto bad = [&](const QCommandLineOption &option, const QString &value) {
        *error = QStringLiteral("bad value for --%1: %2").arg(option.names().first(), value);
        return Parsed::Error;
    };
    if (parser.isSet(set.listen)) {
        const QString value = parser.value(set.listen);
        options->listen = value != QLatin1String("off");
        if (options->listen && !NetworkLink::parseAddress(value, &options->address, &options->port))
            return bad(set.listen, value);
    }
    const auto number = [&](const QCommandLineOption &option, qint64 lowest, qint64 highest, qint64 *value) {
        if (!parser.isSet(option))
            return true;
        bool ok = false;
        const qint64 read = parser.value(option).toLongLong(&ok);
        if (!ok || read < lowest || read > highest)
            return false;
        *value = read;
        return true;
    };
    qint64 connections = options->network.maxConnections, idleSeconds = options->network.idleMs / 1000,
           pendingMib = options->network.maxPendingBytes / (1024 * 1024);
    if (!number(set.maxConnections, 1, 1000, &connections))
        return bad(set.maxConnections, parser.value(set.maxConnections));
    if (!number(set.idleTimeout, 1, 86400, &idleSeconds))
        return bad(set.idleTimeout, parser.value(set.idleTimeout));
    if (!number(set.maxPendingMib, 1, 65536, &pendingMib))
        return bad(set.maxPendingMib, parser.value(set.maxPendingMib));
    options->network.maxConnections = int(connections);
    options->network.idleMs = int(idleSeconds * 1000);
    options->network.maxPendingBytes = pendingMib * 1024 * 1024;
#ifdef Q_OS_WIN
    if (parser.isSet(set.com) || parser.isSet(set.lpt)) {
        *error = noLocalPorts;
        return Parsed::Error;
    }
#endif
    if (!portNumbers(parser.values(set.com), &options->serialPorts))
        return bad(set.com, parser.values(set.com).join(QLatin1Char(' ')));
    if (!portNumbers(parser.values(set.lpt), &options->parallelPorts))
        return bad(set.lpt, parser.values(set.lpt).join(QLatin1Char(' ')));
    if (parser.isSet(set.out))
        options->folder = parser.value(set.out);
    if (parser.isSet(set.paper)) {
        const QString value = parser.value(set.paper);
        if (value != QLatin1String("58") && value != QLatin1String("80"))
            return bad(set.paper, value);
        options->paperDots = value == QLatin1String("58") ? Paper::narrowWidth : Paper::wideWidth;
    }
    if (parser.isSet(set.maxReceipts)) {
        bool ok = false;
        options->kept.receipts = parser.value(set.maxReceipts).toInt(&ok);
        if (!ok || options->kept.receipts < 1)
            return bad(set.maxReceipts, parser.value(set.maxReceipts));
    }
    if (parser.isSet(set.maxReceiptMib)) {
        bool ok = false;
        const qint64 mebibytes = parser.value(set.maxReceiptMib).toLongLong(&ok);
        if (!ok || mebibytes < 1 || mebibytes > (qint64(1) << 40))
            return bad(set.maxReceiptMib, parser.value(set.maxReceiptMib));
        options->kept.bytes = mebibytes * 1024 * 1024;
    }
    if (parser.isSet(set.status) && !statusFromWord(parser.value(set.status), &options->status))
        return bad(set.status, parser.value(set.status));
    bool ok = true;
    if (parser.isSet(set.xoffAfter)) {
        options->serial.xoffAfter = parser.value(set.xoffAfter).toLongLong(&ok);
        if (!ok || options->serial.xoffAfter <= 0)
            return bad(set.xoffAfter, parser.value(set.xoffAfter));
    }
    if (parser.isSet(set.xoffHold)) {
        options->serial.xoffHoldMs = parser.value(set.xoffHold).toInt(&ok);
        if (!ok || options->serial.xoffHoldMs < 0)
            return bad(set.xoffHold, parser.value(set.xoffHold));
    }
    if (parser.isSet(set.http)) {
        const QString value = parser.value(set.http);
        bool portOnly = false;
        const uint port = value.toUInt(&portOnly);
        options->http = true;
        if (portOnly && port <= 65535)
            options->httpPort = quint16(port);
        else if (portOnly || !NetworkLink::parseAddress(value, &options->httpAddress, &options->httpPort))
            return bad(set.http, value);
    }
    if (parser.isSet(set.control)) {
        options->controlPath = parser.value(set.control);
        if (options->controlPath.isEmpty())
            return bad(set.control, options->controlPath);
    }
    options->window = !parser.isSet(set.noWindow);
    return Parsed::Run;
}

QString helpText() {
    OptionSet set;
    QCommandLineParser parser;
    setUp(parser, set);
    QString text = parser.helpText();
    text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: kqprinter"));
    return text;
}

QString versionText() {
    return QStringLiteral("kqprinter %1\n").arg(QStringLiteral(KQPRINTER_VERSION));
}
