#include "printerprocess.h"
#include "support/eventwait.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <csignal>

PrinterProcess::~PrinterProcess() {
    if (process.state() != QProcess::NotRunning)
        stop(SIGTERM);
}

bool PrinterProcess::start(const QStringList &arguments) {
    process.setProgram(QStringLiteral(KQPRINTER_BINARY));
    process.setArguments(QStringList{QStringLiteral("--no-window")} + arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { read(); });
    process.start();
    if (!process.waitForStarted(5000))
        return false;
    const int links =
        int(arguments.count(QStringLiteral("--com")) + arguments.count(QStringLiteral("--lpt")) +
            (arguments.contains(QStringLiteral("off")) ? 0 : 1));
    return waitUntil([&] { return log.filter(QStringLiteral("KQPRINTER")).size() >= links; });
}

void PrinterProcess::read() {
    partial += process.readAllStandardOutput();
    qsizetype end;
    while ((end = partial.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(partial.left(end));
        partial.remove(0, end + 1);
        static const QRegularExpression listening(QStringLiteral("NET listening on .*:(\\d+)$"));
        const QRegularExpressionMatch match = listening.match(line);
        if (match.hasMatch())
            listenPort = quint16(match.captured(1).toUInt());
        log << line;
    }
}

bool PrinterProcess::waitUntil(const std::function<bool()> &condition, int timeoutMs) {
    return waitForEvents(condition, timeoutMs);
}

bool PrinterProcess::waitForLine(const std::function<bool(const QString &)> &condition, int timeoutMs) {
    return waitUntil([&] { return std::any_of(log.begin(), log.end(), condition); }, timeoutMs);
}

bool PrinterProcess::waitForLineContaining(const QString &text, int timeoutMs) {
    return waitForLine([&](const QString &line) { return line.contains(text); }, timeoutMs);
}

int PrinterProcess::stop(int signal) {
    if (process.state() == QProcess::NotRunning)
        return process.exitCode();
    ::kill(pid_t(process.processId()), signal);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
        return -1;
    }
    read();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
