#include "scan.h"

#include "arguments.h"
#include "delivery.h"
#include "fleet.h"
#include "kqctl.h"
#include "report.h"

#include "actions/toolactions.h"
#include "link/hostlookup.h"
#include "link/kqnetio.h"

#include <QJsonObject>
#include <optional>
#include <vector>

namespace {

constexpr int largestPrefixUnforced = 16;
constexpr int connectTimeoutS = 1; // a printer on the local network answers at once
constexpr int probesAtOnce = 64;
constexpr int maxReplyTimeoutMs = 10000;

// The addresses of "A.B.C.D/N", read without any name lookup; for a prefix up to /30 without the
// network's own address and its broadcast address.
std::vector<quint32> addressesOf(const QString &cidr, bool force) {
    const QStringList parts = cidr.split(QLatin1Char('/'));
    bool number = false;
    const int prefix = parts.size() == 2 ? parts[1].toInt(&number) : -1;
    const std::optional<quint32> address = parts.size() == 2 ? ipv4Address(parts[0]) : std::nullopt;
    if (!number || prefix < 0 || prefix > 32 || parts[1].startsWith(QLatin1Char('+')) || !address)
        throw UsageError{QStringLiteral("'%1' is not a network (A.B.C.D/N, N from 0 to 32)").arg(cidr)};
    if (prefix < largestPrefixUnforced && !force)
        throw Refusal{
            QStringLiteral("%1 has %2 addresses; a network larger than a /%3 is scanned only with --force")
                .arg(cidr)
                .arg(quint64(1) << (32 - prefix))
                .arg(largestPrefixUnforced)};
    const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
    const quint32 first = *address & mask;
    const quint64 count = quint64(1) << (32 - prefix);
    std::vector<quint32> addresses;
    addresses.reserve(static_cast<size_t>(count));
    const bool hostsOnly = prefix <= 30;
    for (quint64 i = hostsOnly ? 1 : 0; i < (hostsOnly ? count - 1 : count); ++i)
        addresses.push_back(first + static_cast<quint32>(i));
    return addresses;
}

QString dotted(quint32 address) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

enum class Found { Nothing, OnLine, OffLine, NoAnswer };

QString foundText(Found found) {
    switch (found) {
    case Found::OnLine:
        return QStringLiteral("on line");
    case Found::OffLine:
        return QStringLiteral("off line");
    case Found::Nothing:
    case Found::NoAnswer:
        break;
    }
    return QStringLiteral("no answer");
}

// A quick connection first, so that an address without a listener costs a second at most; a listener
// is then asked for its status by the status command's own job.
Found probe(const QString &address, quint16 port, int family, int replyTimeoutMs) {
    {
        KQNetConnection connection;
        if (connection.open(address.toLatin1().constData(), port, connectTimeoutS, connectTimeoutS) != 0)
            return Found::Nothing;
    }
    const StatusJob status = statusCheck(family, RouteKind::Network, replyTimeoutMs);
    const Outcome outcome = deliver(Target{address, Endpoint::network(address, port)}, status.job);
    if (!outcome.ok)
        return Found::NoAnswer;
    switch (printerStatus(maskedReplyText(outcome.reply, status.query.mask), status.query)) {
    case PrinterStatus::OnLine:
        return Found::OnLine;
    case PrinterStatus::OffLine:
        return Found::OffLine;
    case PrinterStatus::NoPrinter:
        break;
    }
    return Found::NoAnswer;
}

} // namespace

int scanNetwork(const Invocation &invocation, Io &io) {
    expectArguments(invocation.arguments, 1, 1);
    const QCommandLineParser &options = invocation.options;
    const int port = integerArgument(options.value(QStringLiteral("port")));
    if (port < 1 || port > 65535)
        throw UsageError{QStringLiteral("port: %1 is not 1 to 65535").arg(port)};
    const QStringList families = {QStringLiteral("b4"), QStringLiteral("a300"), QStringLiteral("c6"),
                                  QStringLiteral("a360")};
    const int family =
        wordArgument(options.value(QStringLiteral("family")), families, QStringLiteral("family"));
    const int replyTimeoutMs = integerArgument(options.value(QStringLiteral("timeout")));
    if (replyTimeoutMs < 1 || replyTimeoutMs > maxReplyTimeoutMs)
        throw UsageError{
            QStringLiteral("timeout: %1 is not 1 to %2 ms").arg(replyTimeoutMs).arg(maxReplyTimeoutMs)};
    const bool inventory = options.isSet(QStringLiteral("inventory"));
    if (inventory && io.json)
        throw UsageError{QStringLiteral("--inventory and --json are two forms of the same list: give one")};
    const std::vector<quint32> addresses =
        addressesOf(invocation.arguments[0], options.isSet(QStringLiteral("force")));

    std::vector<Found> found(addresses.size(), Found::Nothing);
    runBounded(
        static_cast<int>(addresses.size()), probesAtOnce,
        [&](int i) {
            found[static_cast<size_t>(i)] = probe(dotted(addresses[static_cast<size_t>(i)]),
                                                  static_cast<quint16>(port), family, replyTimeoutMs);
        },
        [](int) {});

    int printers = 0;
    if (inventory)
        io.out << QStringLiteral("# kqctl scan %1 --port %2\nreceipt_printers:\n  hosts:\n")
                      .arg(invocation.arguments[0])
                      .arg(port);
    for (size_t i = 0; i < addresses.size(); ++i) {
        if (found[i] == Found::Nothing)
            continue;
        ++printers;
        const QString address = dotted(addresses[i]);
        if (inventory)
            io.out << QStringLiteral("    %1:\n      ansible_connection: local\n      printer: \"%1:%2\"\n"
                                     "      printer_status: %3\n")
                          .arg(address)
                          .arg(port)
                          .arg(foundText(found[i]));
        else if (io.json)
            io.out << jsonLine({{QStringLiteral("address"), address},
                                {QStringLiteral("port"), port},
                                {QStringLiteral("status"), foundText(found[i])}})
                   << '\n';
        else
            io.out << QStringLiteral("%1:%2 %3\n").arg(address).arg(port).arg(foundText(found[i]));
    }
    if (inventory && printers == 0)
        io.out << "    {}\n";
    io.err << QStringLiteral("kqctl: %1 addresses scanned, %2 printers found\n")
                  .arg(addresses.size())
                  .arg(printers);
    return exitSuccess;
}
