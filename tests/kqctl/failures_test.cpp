// What kqctl says when a target fails, for each kind of failure the link reports, through real devices:
// a pseudo-terminal, FIFOs, files and loopback listeners. Stalls are given a short stall time.
#include "kqctl/delivery.h"
#include "kqctl/targets.h"

#include "actions/job.h"
#include "link/comport.h"
#include "link/outputfile.h"
#include "support/deviceprinter.h"
#include "support/gtestqt.h"
#include "support/netprinter.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr int shortStallMs = 300;

// A FIFO whose reader opens it and never takes a byte.
class UnreadFifo {
  public:
    explicit UnreadFifo(const QString &path) {
        if (::mkfifo(path.toLocal8Bit().constData(), 0600) != 0)
            throw std::runtime_error("cannot create the FIFO");
        reader = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~UnreadFifo() { ::close(reader); }

  private:
    int reader = -1;
};

// A pseudo-terminal whose far end went away, as an unplugged serial adapter: its device is gone from
// /dev/pts while a program still holds it (which keeps its number from being given to another).
class VanishedPty {
  public:
    VanishedPty() {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            throw std::runtime_error("cannot make a pseudo-terminal");
        path = QString::fromLocal8Bit(::ptsname(master));
        slave = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::close(master);
        if (slave < 0)
            throw std::runtime_error("cannot open the pseudo-terminal");
    }
    ~VanishedPty() { ::close(slave); }

    QString path;

  private:
    int slave = -1;
};

// A failing target: what holds its device in its state while the test runs, and what kqctl must say.
struct Failing {
    Target target;
    QString words;
    std::shared_ptr<void> holding;
};

struct Row {
    const char *name;
    QByteArray bytes;
    std::function<Failing(const TestEnvironment &)> make;
    bool stalls = false;
};

const SerialSettings serial;

const Row rows[] = {
    {"DeviceNotFound", "\x1B@",
     [](const TestEnvironment &environment) {
         environment.linkPort(QStringLiteral("COM5"), environment.path(QStringLiteral("unplugged")));
         return Failing{portTarget(QStringLiteral("COM5"), serial),
                        QStringLiteral("no such device — see kqctl ports"),
                        {}};
     }},
    {"ParallelFolderMissing", "\x1B@",
     [](const TestEnvironment &environment) {
         return Failing{
             portTarget(QStringLiteral("file:") + environment.path(QStringLiteral("gone/lp0")), serial),
             QStringLiteral("its folder does not exist — create it or give another path"),
             {}};
     }},
    {"SerialPortInUse", "\x1B@",
     [](const TestEnvironment &environment) {
         auto printer = std::make_shared<PtyPrinter>(environment, QStringLiteral("COM2"));
         auto holder = std::make_shared<TComPort>();
         holder->setPort(QStringLiteral("COM2"));
         holder->Open();
         return Failing{
             portTarget(QStringLiteral("COM2"), serial),
             QStringLiteral("busy: another program has it open — close that program and try again"),
             std::make_shared<std::pair<std::shared_ptr<PtyPrinter>, std::shared_ptr<TComPort>>>(printer,
                                                                                                 holder)};
     }},
    {"NotASerialPort", "\x1B@",
     [](const TestEnvironment &environment) {
         auto file = std::make_shared<DevicePrinter>(environment, QStringLiteral("COM6"));
         return Failing{
             portTarget(QStringLiteral("COM6"), serial),
             QStringLiteral("not a serial port — point the COM name at a serial device (kqctl map), or "
                            "use an LPT name for a printer device or file"),
             file};
     }},
    {"NobodyReadsTheFifo", "\x1B@",
     [](const TestEnvironment &environment) {
         const QString fifo = environment.path(QStringLiteral("lp-without-reader"));
         if (::mkfifo(fifo.toLocal8Bit().constData(), 0600) != 0)
             throw std::runtime_error("cannot create the FIFO");
         environment.linkPort(QStringLiteral("LPT2"), fifo);
         return Failing{
             portTarget(QStringLiteral("LPT2"), serial),
             QStringLiteral("no printer behind it: nothing reads the device — check that the printer "
                            "is on and connected"),
             {}};
     }},
    {"PtyWhoseFarEndWentAway", "\x1B@",
     [](const TestEnvironment &environment) {
         auto pty = std::make_shared<VanishedPty>();
         environment.linkPort(QStringLiteral("COM7"), pty->path);
         return Failing{portTarget(QStringLiteral("COM7"), serial),
                        QStringLiteral("no such device — see kqctl ports"), pty};
     }},
    {"SerialLineHeldWithXoff", QByteArray(100000, 'D'),
     [](const TestEnvironment &environment) {
         auto printer = std::make_shared<PtyPrinter>(environment, QStringLiteral("COM3"));
         printer->holdOutput(); // the printer sent XOFF and never sends XON
         return Failing{
             portTarget(QStringLiteral("COM3"), serial),
             QStringLiteral("device stopped taking data (write timed out) — check paper, cover and cable"),
             printer};
     },
     true},
    {"ParallelDeviceNeverRead", QByteArray(1 << 20, 'P'),
     [](const TestEnvironment &environment) {
         const QString path = environment.path(QStringLiteral("stuck-lp"));
         auto fifo = std::make_shared<UnreadFifo>(path);
         environment.linkPort(QStringLiteral("LPT1"), path);
         return Failing{portTarget(QStringLiteral("LPT1"), serial),
                        QStringLiteral("device stopped taking data for 0.3 s — check paper, cover and cable"),
                        fifo};
     },
     true},
    {"ConnectionRefused", "\x1B@",
     [](const TestEnvironment &) {
         auto printer = std::make_shared<NetPrinter>(NetPrinter::Mode::Refuse);
         QString error;
         return Failing{*hostTarget(QStringLiteral("127.0.0.1:%1").arg(printer->port()), &error),
                        QStringLiteral("connection refused — check the port (raw printing is 9100)"),
                        printer};
     }},
    {"ConnectionReset", "\x1B@",
     [](const TestEnvironment &) {
         auto printer = std::make_shared<NetPrinter>(NetPrinter::Mode::ResetAtOnce);
         QString error;
         return Failing{
             *hostTarget(QStringLiteral("127.0.0.1:%1").arg(printer->port()), &error),
             QStringLiteral("the printer closed the connection — check that it is on and try again"),
             printer};
     }},
};

class KqctlFailure : public ::testing::TestWithParam<Row> {};

TEST_P(KqctlFailure, IsToldInPlainWords) {
    const TestEnvironment environment;
    const Row &row = GetParam();
    const Failing failing = row.make(environment);
    TComPort port;
    OutputFile file;
    port.setStallTimeoutMs(shortStallMs);
    file.setStallTimeoutMs(shortStallMs);
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = deliver(failing.target, Job::sending(row.bytes), {port, file});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, failing.words);
    EXPECT_EQ(outcome.sent, 0);
    if (row.stalls) {
        EXPECT_GE(clock.elapsed(), shortStallMs);
        EXPECT_LT(clock.elapsed(), 10000);
    }
    // The route let go of its device.
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(file.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Kinds, KqctlFailure, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
