// kqctl stopped by a signal during a long send, and a send that waits on its printer, through the built
// program and a pseudo-terminal printer.
#include "kqctlrun.h"

#include "core/errors.h"
#include "link/comport.h"
#include "support/gtestqt.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

QString writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the file");
    return path;
}

struct SignalRow {
    const char *name;
    int signal;
    int exitCode;
};

const SignalRow signalRows[] = {
    {"CtrlC", SIGINT, 130},
    {"Terminate", SIGTERM, 143},
};

class KqctlInterrupt : public ::testing::TestWithParam<SignalRow> {};

TEST_P(KqctlInterrupt, StopsALongSendWithOneLineAndReleasesThePort) {
    const TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    printer.takeSlowly(20); // about 200 KiB/s: the send takes seconds
    const qint64 size = 600000;
    const QString job = writeFile(environment.path(QStringLiteral("job.bin")), QByteArray(size, 'J'));
    QProcess kqctl;
    kqctl.start(QStringLiteral(KQCTL_BINARY), {QStringLiteral("-p"), QStringLiteral("COM3"),
                                               QStringLiteral("raw"), QStringLiteral("--file"), job});
    ASSERT_TRUE(kqctl.waitForStarted(10000));
    ASSERT_GE(printer.waitForBytes(100000, 20000).size(), 100000);
    ::kill(static_cast<pid_t>(kqctl.processId()), GetParam().signal);
    ASSERT_TRUE(kqctl.waitForFinished(10000)) << "kqctl went on after the signal";
    EXPECT_EQ(kqctl.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kqctl.exitCode(), GetParam().exitCode);
    const QString err = QString::fromUtf8(kqctl.readAllStandardError());
    EXPECT_EQ(QString::fromUtf8(kqctl.readAllStandardOutput()), QString());
    static const QRegularExpression line(QStringLiteral(
        "\\Ainterrupted: ([0-9]+) of 600000 bytes sent to COM3; the printer received a partial job\\n\\z"));
    const QRegularExpressionMatch match = line.match(err);
    ASSERT_TRUE(match.hasMatch()) << err.toStdString();
    const qint64 sent = match.captured(1).toLongLong();
    EXPECT_GE(sent, 6 * 16384); // every piece that had reached the printer when the signal came
    EXPECT_LT(sent, size);
    // A partial job. (On a pseudo-terminal the bytes not yet read when the route closed are dropped with
    // the line's queue, so the printer may have less than kqctl counted.)
    EXPECT_LT(printer.received().size(), size);

    // The route was closed: the port opens again at once.
    TComPort port;
    port.setPort(QStringLiteral("COM3"));
    EXPECT_NO_THROW(port.Open());
    port.Close();
}

INSTANTIATE_TEST_SUITE_P(Signals, KqctlInterrupt, ::testing::ValuesIn(signalRows),
                         [](const ::testing::TestParamInfo<SignalRow> &info) {
                             return std::string(info.param.name);
                         });

// With kqctl's stderr on a terminal, a printer that holds XOFF for more than a second is named on the
// progress line; once it sends XON, the send completes.
TEST(KqctlWaiting, APrinterHoldingXoffIsNamedOnTheProgressLine) {
    const TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    printer.holdOutput();
    const QByteArray payload(2000, 'X');
    const QString job = writeFile(environment.path(QStringLiteral("job.bin")), payload);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    ASSERT_TRUE(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
    const QByteArray terminalName = ::ptsname(terminal);
    QProcess kqctl;
    kqctl.setChildProcessModifier([terminalName] {
        const int slave = ::open(terminalName.constData(), O_RDWR | O_NOCTTY);
        ::dup2(slave, STDERR_FILENO);
    });
    kqctl.start(QStringLiteral(KQCTL_BINARY), {QStringLiteral("-p"), QStringLiteral("COM3"),
                                               QStringLiteral("raw"), QStringLiteral("--file"), job});
    // Read the terminal until the line shows, at most 8 s (kqctl gives up on a held line after 10 s).
    QByteArray shown;
    const QByteArray expected = "\r\x1B[Kwaiting: printer holds XOFF (1 s)";
    for (int round = 0; round < 80 && !shown.contains(expected); ++round) {
        pollfd wait{terminal, POLLIN, 0};
        ::poll(&wait, 1, 100);
        char buffer[4096];
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n > 0)
            shown.append(buffer, n);
    }
    printer.releaseOutput();
    ASSERT_TRUE(kqctl.waitForFinished(10000));
    ::close(terminal);
    EXPECT_TRUE(shown.contains(expected)) << shown.toStdString();
    EXPECT_EQ(kqctl.exitCode(), 0) << kqctl.readAllStandardError().toStdString();
    EXPECT_EQ(printer.waitForBytes(payload.size()), payload);
}

} // namespace
