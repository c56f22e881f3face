// kqctl as a program: targets, fleets, errors, refusals, usage errors and exit statuses.
#include "kqctlrun.h"

#include "app/autodisconnect.h"
#include "nvl/cuttertestpage.h"
#include "nvl/fixturepictures.h"
#include "nvl/raster.h"
#include "service/basiccommands.h"
#include "service/impacttest.h"
#include "silentlistener.h"
#include "support/deviceprinter.h"
#include "support/gtestqt.h"
#include "support/netprinter.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

QString loopback(const NetPrinter &printer) {
    return QStringLiteral("127.0.0.1:%1").arg(printer.port());
}

class KqctlProgram : public ::testing::Test {
  protected:
    TestEnvironment environment;
};

TEST_F(KqctlProgram, AFleetWithOneRefusingPrinterReportsItAndExitsOne) {
    NetPrinter first;
    NetPrinter refusing(NetPrinter::Mode::Refuse);
    NetPrinter third;
    const KqctlRun run = runKqctl({QStringLiteral("-H"), loopback(first), QStringLiteral("-H"),
                                   loopback(refusing), QStringLiteral("-H"), loopback(third),
                                   QStringLiteral("auto-disconnect"), QStringLiteral("3")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(first.waitForConnections(1), QList<QByteArray>{autoDisconnectCommand(3)});
    EXPECT_EQ(third.waitForConnections(1), QList<QByteArray>{autoDisconnectCommand(3)});
    EXPECT_EQ(
        run.errLines(),
        (QStringList{loopback(refusing) + QStringLiteral(": connection refused — check "
                                                         "the port (raw printing is 9100)"),
                     QStringLiteral("kqctl: 2 of 3 targets succeeded; failed: ") + loopback(refusing)}));
    EXPECT_TRUE(run.out.contains(loopback(first) + QStringLiteral(": 12 bytes sent")));
    EXPECT_TRUE(run.out.contains(loopback(third) + QStringLiteral(": 12 bytes sent")));
}

TEST_F(KqctlProgram, OneJobAndEightJobsDeliverTheSameBytes) {
    QTemporaryDir dir;
    const QString picture =
        writeFile(dir.filePath(QStringLiteral("p.bmp")),
                  bitmapFile(paintedPicture(40, 20,
                                            [](int x, int y) {
                                                return (x + y) % 3 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                                            }),
                             24));
    for (const char *jobs : {"1", "8"}) {
        std::vector<std::unique_ptr<NetPrinter>> printers;
        QStringList arguments{QStringLiteral("--jobs"), QString::fromLatin1(jobs)};
        for (int i = 0; i < 10; ++i) {
            printers.push_back(std::make_unique<NetPrinter>());
            arguments << QStringLiteral("-H") << loopback(*printers.back());
        }
        const KqctlRun dry = runKqctl({QStringLiteral("-n"), QStringLiteral("cutter-test"), picture});
        const KqctlRun run = runKqctl(arguments + QStringList{QStringLiteral("cutter-test"), picture});
        EXPECT_EQ(run.exitCode, 0) << jobs << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(QStringLiteral("kqctl: 10 of 10 targets succeeded\n"))) << jobs;
        for (const auto &printer : printers)
            EXPECT_EQ(printer->waitForConnections(1), dumpedSends(dry.out)) << jobs;
    }
}

// The window's HEX option: the file holds the command's bytes, as every printer of the fleet gets them; a
// dry run writes it too.
TEST_F(KqctlProgram, TheHexCopyHoldsTheBytesEveryPrinterGets) {
    const QString picture =
        writeFile(environment.path(QStringLiteral("logo.bmp")),
                  bitmapFile(paintedPicture(30, 17,
                                            [](int x, int y) {
                                                return (x * y) % 5 == 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                                            }),
                             24));
    NetPrinter first;
    NetPrinter second;
    PtyPrinter serial(environment, QStringLiteral("COM3"));
    const QString copy = environment.path(QStringLiteral("logo.hex"));
    const KqctlRun run =
        runKqctl({QStringLiteral("-H"), loopback(first), QStringLiteral("-H"), loopback(second),
                  QStringLiteral("-p"), QStringLiteral("COM3"), QStringLiteral("nv-logo"),
                  QStringLiteral("download"), picture, QStringLiteral("--hex-copy"), copy});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_FALSE(bytes.isEmpty());
    EXPECT_EQ(first.waitForConnections(1), QList<QByteArray>{bytes});
    EXPECT_EQ(second.waitForConnections(1), QList<QByteArray>{bytes});
    EXPECT_EQ(serial.waitForBytes(bytes.size()), bytes);

    const QString dryCopy = environment.path(QStringLiteral("image.hex"));
    const KqctlRun dry = runKqctl({QStringLiteral("-n"), QStringLiteral("bit-image"),
                                   QStringLiteral("define"), picture, QStringLiteral("--hex-copy"), dryCopy});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    QFile dryWritten(dryCopy);
    ASSERT_TRUE(dryWritten.open(QIODevice::ReadOnly));
    EXPECT_EQ(dumpedSends(dry.out), QList<QByteArray>{dryWritten.readAll()});
}

TEST_F(KqctlProgram, HostsFileAddsItsHostsAndSkipsComments) {
    NetPrinter listed;
    NetPrinter named;
    const QString hosts = environment.path(QStringLiteral("hosts"));
    writeFile(
        hosts,
        (QStringLiteral("# the shop's printers\n\n  %1   # by the door\n").arg(loopback(listed))).toUtf8());
    const KqctlRun run = runKqctl(
        {QStringLiteral("--hosts"), hosts, QStringLiteral("-H"), loopback(named), QStringLiteral("cut")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(listed.waitForConnections(1), QList<QByteArray>{QByteArray("\x1D\x56\x42\x18")});
    EXPECT_EQ(named.waitForConnections(1), QList<QByteArray>{QByteArray("\x1D\x56\x42\x18")});
}

TEST_F(KqctlProgram, JsonGivesOneObjectPerTarget) {
    NetPrinter printer;
    NetPrinter refusing(NetPrinter::Mode::Refuse);
    const KqctlRun run = runKqctl({QStringLiteral("--json"), QStringLiteral("-H"), loopback(printer),
                                   QStringLiteral("-H"), loopback(refusing), QStringLiteral("drawer")});
    EXPECT_EQ(run.exitCode, 1);
    QMap<QString, QJsonObject> byTarget;
    for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        byTarget.insert(object.value(QStringLiteral("target")).toString(), object);
    }
    ASSERT_EQ(byTarget.size(), 2) << run.out.toStdString();
    const QJsonObject done = byTarget.value(loopback(printer));
    EXPECT_EQ(done.value(QStringLiteral("command")).toString(), QStringLiteral("drawer"));
    EXPECT_EQ(done.value(QStringLiteral("bytes")).toInt(), 6);
    EXPECT_TRUE(done.value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(done.value(QStringLiteral("error")).isNull());
    const QJsonObject failed = byTarget.value(loopback(refusing));
    EXPECT_FALSE(failed.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(failed.value(QStringLiteral("bytes")).toInt(), 0);
    const QJsonObject error = failed.value(QStringLiteral("error")).toObject();
    EXPECT_EQ(error.value(QStringLiteral("kind")).toString(), QStringLiteral("connect-failed"));
    EXPECT_EQ(error.value(QStringLiteral("errno")).toInt(), ECONNREFUSED);
    EXPECT_EQ(error.value(QStringLiteral("message")).toString(),
              QStringLiteral("connection refused — check the port (raw printing is 9100)"));
}

TEST_F(KqctlProgram, OneTargetThatSucceedsPrintsOneLineAndNoSummary) {
    PtyPrinter serial(environment, QStringLiteral("COM2"));
    const KqctlRun run = runKqctl({QStringLiteral("-p"), QStringLiteral("COM2"), QStringLiteral("cut")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("COM2 (%1): 4 bytes sent\n").arg(serial.slavePath()));
    EXPECT_EQ(run.err, QString());
}

TEST_F(KqctlProgram, ADevicePathIsATargetAsItStands) {
    PtyPrinter serial(environment, QStringLiteral("COM2"));
    const QString file = environment.path(QStringLiteral("out.prn"));
    const KqctlRun run = runKqctl({QStringLiteral("-p"), serial.slavePath(), QStringLiteral("-p"),
                                   QStringLiteral("file:") + file, QStringLiteral("-b"),
                                   QStringLiteral("38400"), QStringLiteral("cut")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(serial.waitForBytes(4), QByteArray("\x1D\x56\x42\x18"));
    EXPECT_EQ(serial.speed(), 38400);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("\x1D\x56\x42\x18"));
}

TEST_F(KqctlProgram, MissingDevicesAreNamedWithTheSystemsReason) {
    environment.linkPort(QStringLiteral("COM5"), environment.path(QStringLiteral("unplugged")));
    const QString noFolder = QStringLiteral("file:") + environment.path(QStringLiteral("gone/lp0"));
    const KqctlRun run = runKqctl({QStringLiteral("-p"), QStringLiteral("COM5"), QStringLiteral("-p"),
                                   noFolder, QStringLiteral("drawer")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errLines().contains(QStringLiteral("COM5 (%1): no such device — see kqctl ports")
                                            .arg(environment.path(QStringLiteral("unplugged")))))
        << run.err.toStdString();
    EXPECT_TRUE(
        run.errLines().contains(noFolder + QStringLiteral(": its folder does not exist — create it or "
                                                          "give another path")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("kqctl: 0 of 2 targets succeeded; failed: COM5 (%1), %2\n")
                                     .arg(environment.path(QStringLiteral("unplugged")), noFolder)))
        << run.err.toStdString();
}

// A device the user may not open: kqctl names the group that may. Root may open anything, so as root
// kqctl runs as nobody.
TEST_F(KqctlProgram, ADeviceWithoutPermissionNamesTheGroupThatMayOpenIt) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ExeGroup | QFile::ExeOther));
    const QString device = writeFile(folder.filePath(QStringLiteral("lp0")), QByteArray());
    const QByteArray path = device.toLocal8Bit();
    QStringList launcher;
    if (::geteuid() == 0) {
        const group *dialout = ::getgrnam("dialout");
        ASSERT_NE(dialout, nullptr);
        ASSERT_EQ(::chown(path.constData(), 0, dialout->gr_gid), 0);
        ASSERT_EQ(::chmod(path.constData(), 0660), 0);
        launcher = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                    QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
    } else {
        ASSERT_EQ(::chmod(path.constData(), 0), 0);
    }
    struct stat status {};
    ASSERT_EQ(::stat(path.constData(), &status), 0);
    const group *owner = ::getgrgid(status.st_gid);
    const QString hint =
        owner != nullptr && status.st_gid != 0
            ? QStringLiteral("add yourself to the group %1").arg(QString::fromLocal8Bit(owner->gr_name))
            : QStringLiteral("ask for access to the device");
    const KqctlRun run = runKqctlThrough(launcher, {QStringLiteral("-p"), device, QStringLiteral("cut")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errLines().value(0), device + QStringLiteral(": permission denied — ") + hint)
        << run.err.toStdString();
}

TEST_F(KqctlProgram, APrinterThatResetsTheConnectionFailsTheSend) {
    NetPrinter resetting(NetPrinter::Mode::ResetAtOnce);
    const KqctlRun run =
        runKqctl({QStringLiteral("-H"), loopback(resetting), QStringLiteral("codepage-print")});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.errLines().isEmpty());
    // However early the reset comes, the connection was made: it is the send that failed.
    EXPECT_EQ(run.errLines().first(),
              loopback(resetting) +
                  QStringLiteral(": the printer closed the connection — check that it is on and try again"))
        << run.err.toStdString();
}

TEST_F(KqctlProgram, APrinterThatDoesNotAnswerIsGivenFiveSeconds) {
    const SilentListener silent;
    const QString host = QStringLiteral("127.0.0.1:%1").arg(silent.port());
    const KqctlRun run = runKqctl({QStringLiteral("-H"), host, QStringLiteral("cut")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        run.errLines().value(0),
        host + QStringLiteral(": no connection within 5 s — check the address and that the printer is on"));
}

// A send to a device that takes its bytes slowly, with kqctl's stderr on a terminal.
TEST_F(KqctlProgram, ALongSendShowsAProgressBarOnATerminal) {
    const QByteArray payload(512 * 1024, 'H');
    const QString raw = writeFile(environment.path(QStringLiteral("long.bin")), payload);
    const QString fifo = environment.path(QStringLiteral("slow-printer"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const int printer = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    ASSERT_TRUE(printer >= 0 && terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
    const QByteArray terminalName = ::ptsname(terminal);

    QProcess kqctl;
    kqctl.setChildProcessModifier([terminalName] {
        const int slave = ::open(terminalName.constData(), O_RDWR | O_NOCTTY);
        ::dup2(slave, STDERR_FILENO);
    });
    kqctl.start(QStringLiteral(KQCTL_BINARY),
                {QStringLiteral("-p"), fifo, QStringLiteral("raw"), QStringLiteral("--file"), raw});
    QByteArray arrived;
    QByteArray shown;
    // Take the bytes a piece at a time, each time waiting up to 20 ms for the terminal to show something,
    // until the bar is there; then take the rest at once. Bounded in count.
    for (int round = 0; round < 5000 && arrived.size() < payload.size(); ++round) {
        const bool barShown = shown.contains("\r[");
        pollfd wait[] = {{printer, POLLIN, 0}, {terminal, POLLIN, 0}};
        ::poll(barShown ? wait : wait + 1, barShown ? 2 : 1, 20);
        char buffer[65536];
        const ssize_t output = ::read(terminal, buffer, sizeof buffer);
        if (output > 0)
            shown.append(buffer, output);
        const ssize_t n = ::read(printer, buffer, barShown ? sizeof buffer : 4096);
        if (n > 0)
            arrived.append(buffer, n);
    }
    ASSERT_TRUE(kqctl.waitForFinished(10000));
    for (char buffer[4096];;) {
        pollfd rest{terminal, POLLIN, 0};
        if (::poll(&rest, 1, 0) <= 0)
            break;
        const ssize_t output = ::read(terminal, buffer, sizeof buffer);
        if (output <= 0)
            break;
        shown.append(buffer, output);
    }
    ::close(printer);
    ::close(terminal);
    EXPECT_EQ(kqctl.exitCode(), 0);
    EXPECT_EQ(arrived.size(), payload.size());
    EXPECT_EQ(arrived, payload);
    const QString bar = QString::fromUtf8(shown);
    EXPECT_TRUE(
        bar.contains(QRegularExpression(QStringLiteral("\\r\\[#* *\\] +[0-9]+%  [0-9]+ of 524288 bytes"))))
        << shown.toStdString();
    EXPECT_TRUE(bar.endsWith(QStringLiteral("\r\x1B[K"))) << shown.toStdString();
    EXPECT_EQ(QString::fromUtf8(kqctl.readAllStandardOutput()),
              fifo + QStringLiteral(": 524288 bytes sent\n"));
}

TEST_F(KqctlProgram, AParallelDeviceThatStopsTakingDataIsGivenTenSeconds) {
    const QString fifo = environment.path(QStringLiteral("stuck-printer"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const int reader =
        ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); // never reads
    ASSERT_GE(reader, 0);
    const QString raw = writeFile(environment.path(QStringLiteral("long.bin")), QByteArray(1024 * 1024, 'H'));
    QElapsedTimer waited;
    waited.start();
    const KqctlRun run =
        runKqctl({QStringLiteral("-p"), fifo, QStringLiteral("raw"), QStringLiteral("--file"), raw});
    ::close(reader);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errLines().value(0),
              fifo + QStringLiteral(": device stopped taking data for 10 s — check paper, cover and cable"));
    EXPECT_GE(waited.elapsed(), 10000);
}

struct Refused {
    const char *name;
    QStringList arguments;
    QString line;
};

// The actions' refusals in English with their numbers: one line on stderr, exit 1.
TEST_F(KqctlProgram, RefusalsSayWhyInEnglish) {
    const DevicePrinter parallel(environment, QStringLiteral("LPT1"));
    const QString big =
        writeFile(environment.path(QStringLiteral("big.bmp")),
                  bitmapFile(paintedPicture(800, 500, [](int, int) { return qRgb(0, 0, 0); }), 24));
    const QString text = writeFile(environment.path(QStringLiteral("notes.txt")), "not a picture");
    writeFile(environment.path(QStringLiteral("notes.bmp")),
              bitmapFile(paintedPicture(40, 20, [](int, int) { return qRgb(0, 0, 0); }), 24));
    const QString lpt1 = QStringLiteral("LPT1 (%1)").arg(parallel.path());
    const QString tooLarge =
        QStringLiteral("kqctl: the picture of 800 × 500 dots makes %1 bytes of logo data; "
                       "the printer's logo memory takes less than 50000 — choose a smaller "
                       "picture");
    const Refused cases[] = {
        {"PictureTooLarge",
         {QStringLiteral("-n"), QStringLiteral("nv-logo"), QStringLiteral("download"), big},
         tooLarge.arg(conversionPlan(ConversionCommand::NvLogoDownload, QSize(800, 500)).geometry.dataSize)},
        {"ExportTooLarge",
         {QStringLiteral("export"), big, QStringLiteral("-o"), environment.path(QStringLiteral("x"))},
         tooLarge.arg(
             conversionPlan(ConversionCommand::ConvertedDataText, QSize(800, 500)).geometry.dataSize)},
        {"NotAPicture",
         {QStringLiteral("-n"), QStringLiteral("cutter-test"), text},
         QStringLiteral("kqctl: %1: Unknown picture file extension (.txt)").arg(text)},
        {"RawFileMissing",
         {QStringLiteral("-n"), QStringLiteral("raw"), QStringLiteral("--file"),
          environment.path(QStringLiteral("none.bin"))},
         QStringLiteral("kqctl: %1: File not found").arg(environment.path(QStringLiteral("none.bin")))},
        {"SerialRateOverParallel",
         {QStringLiteral("-p"), QStringLiteral("LPT1"), QStringLiteral("serial-rate"),
          QStringLiteral("9600")},
         lpt1 + QStringLiteral(": the printer's serial rate is set over a serial port or the network, not a "
                               "parallel port — use a COM port or -H")},
        {"CutterTestNulCountOver16MiB",
         {QStringLiteral("-n"), QStringLiteral("cutter-test"), text.chopped(4) + QStringLiteral(".bmp"),
          QStringLiteral("--nul"), QStringLiteral("20000000")},
         QStringLiteral("kqctl: The count of 00 bytes 20000000 would make a command of more than 16 MiB. The "
                        "largest accepted count is %1.")
             .arg(largestCutterNulCount(5, 20))},
        {"HexCopyIntoAMissingFolder",
         {QStringLiteral("-n"), QStringLiteral("bit-image"), QStringLiteral("define"),
          text.chopped(4) + QStringLiteral(".bmp"), QStringLiteral("--hex-copy"),
          environment.path(QStringLiteral("gone/copy.hex"))},
         QStringLiteral("kqctl: %1: Invalid filename")
             .arg(environment.path(QStringLiteral("gone/copy.hex")))},
        {"UnmapUnmapped",
         {QStringLiteral("unmap"), QStringLiteral("COM7")},
         QStringLiteral("kqctl: COM7 is not mapped")},
    };
    for (const Refused &refused : cases) {
        const KqctlRun run = runKqctl(refused.arguments);
        EXPECT_EQ(run.exitCode, 1) << refused.name;
        ASSERT_FALSE(run.errLines().isEmpty()) << refused.name;
        EXPECT_EQ(run.errLines().first(), refused.line) << refused.name;
        EXPECT_EQ(run.out, QString()) << refused.name;
    }
    EXPECT_EQ(parallel.contents(), QByteArray());
}

// Usage errors: the cause and a pointer to the help on stderr, exit 2, nothing sent.
TEST_F(KqctlProgram, UsageErrorsExitTwo) {
    NetPrinter printer;
    const QString host = loopback(printer);
    const Refused cases[] = {
        {"NoCommand", {}, QStringLiteral("kqctl: no command")},
        {"UnknownCommand",
         {QStringLiteral("-n"), QStringLiteral("feed")},
         QStringLiteral("kqctl: 'feed' is not a command")},
        {"UnknownOption",
         {QStringLiteral("--colour"), QStringLiteral("cut")},
         QStringLiteral("kqctl: Unknown option 'colour'.")},
        {"UnknownOptionWithAnEscape",
         {QStringLiteral("--x\x1B[2J"), QStringLiteral("cut")},
         QStringLiteral("kqctl: Unknown option 'x\\x1b[2J'.")},
        {"UnknownCommandOption",
         {QStringLiteral("-n"), QStringLiteral("cut"), QStringLiteral("--twice")},
         QStringLiteral("kqctl: cut: Unknown option 'twice'.")},
        {"ExtraArgument",
         {QStringLiteral("-n"), QStringLiteral("cut"), QStringLiteral("now")},
         QStringLiteral("kqctl: cut: unexpected argument 'now'")},
        {"MissingArgument",
         {QStringLiteral("-n"), QStringLiteral("beeper"), QStringLiteral("3")},
         QStringLiteral("kqctl: beeper: missing argument")},
        {"NotAnInteger",
         {QStringLiteral("-n"), QStringLiteral("codepage"), QStringLiteral("abc")},
         QStringLiteral("kqctl: codepage: 'abc' is not a valid integer value")},
        {"NotAFloat",
         {QStringLiteral("-n"), QStringLiteral("black-mark"), QStringLiteral("start"),
          QStringLiteral("forward"), QStringLiteral("ten")},
         QStringLiteral("kqctl: black-mark: 'ten' is not a valid floating point value")},
        {"NotAWord",
         {QStringLiteral("-n"), QStringLiteral("density"), QStringLiteral("grey")},
         QStringLiteral("kqctl: density: 'grey' is not one of light, normal, dark")},
        {"NotAMinuteCount",
         {QStringLiteral("-n"), QStringLiteral("auto-disconnect"), QStringLiteral("10")},
         QStringLiteral("kqctl: auto-disconnect: '10' is not one of off, 1, 2, 3, 4, 5, 6, 7, 8, 9")},
        {"NotAWidth",
         {QStringLiteral("-n"), QStringLiteral("print-test"), QStringLiteral("--width"),
          QStringLiteral("41")},
         QStringLiteral("kqctl: print-test: width: '41' is not one of 40, 42, 36")},
        {"NotOneDigit",
         {QStringLiteral("-n"), QStringLiteral("param-t"), QStringLiteral("10")},
         QStringLiteral("kqctl: param-t: '10' is not a hexadecimal digit (0 to 9, A to F)")},
        {"NotADigit",
         {QStringLiteral("-n"), QStringLiteral("param-t"), QStringLiteral("G")},
         QStringLiteral("kqctl: param-t: 'G' is not a hexadecimal digit (0 to 9, A to F)")},
        {"AmountTooLong",
         {QStringLiteral("-n"), QStringLiteral("led"), QStringLiteral("amount"),
          QStringLiteral("1234567890")},
         QStringLiteral("kqctl: led: amount '1234567890' is longer than 9 characters")},
        {"OddHex",
         {QStringLiteral("-n"), QStringLiteral("raw"), QStringLiteral("1b4")},
         QStringLiteral("kqctl: raw: '1b4' is not bytes in hexadecimal (pairs of digits)")},
        {"ExportWithoutOutput",
         {QStringLiteral("export"), QStringLiteral("logo.bmp")},
         QStringLiteral("kqctl: export: export needs -o OUT")},
        {"StatusTimeout",
         {QStringLiteral("-n"), QStringLiteral("status"), QStringLiteral("--timeout=70000")},
         QStringLiteral("kqctl: status: timeout 70000 ms is out of range; it must be 0 to 60000 ms")},
        {"NoTarget",
         {QStringLiteral("cut")},
         QStringLiteral("kqctl: no target: give -p PORT or -H HOST, or -n to see the bytes")},
        {"BadBaud",
         {QStringLiteral("-b"), QStringLiteral("fast"), QStringLiteral("-H"), host, QStringLiteral("cut")},
         QStringLiteral("kqctl: baud: 'fast' is not a rate")},
        {"BadFlow",
         {QStringLiteral("--flow"), QStringLiteral("dtr"), QStringLiteral("-H"), host, QStringLiteral("cut")},
         QStringLiteral("kqctl: flow: 'dtr' is not one of none, xonxoff, rtscts")},
        {"BadJobs",
         {QStringLiteral("-j"), QStringLiteral("0"), QStringLiteral("-H"), host, QStringLiteral("cut")},
         QStringLiteral("kqctl: jobs: '0' is not 1 to 256")},
        {"BadHost",
         {QStringLiteral("-H"), QStringLiteral("127.0.0.1:99999"), QStringLiteral("cut")},
         QStringLiteral("kqctl: '127.0.0.1:99999' is not a host address (ADDR or ADDR:PORT)")},
        {"MissingHostsFile",
         {QStringLiteral("--hosts"), environment.path(QStringLiteral("none")), QStringLiteral("cut")},
         QStringLiteral("kqctl: %1: cannot read: no such file or directory")
             .arg(environment.path(QStringLiteral("none")))},
        {"BadMapName",
         {QStringLiteral("map"), QStringLiteral("COM0"), QStringLiteral("/dev/null")},
         QStringLiteral("kqctl: map: 'COM0' is not a port name (COM1 to COM8, LPT1, LPT2)")},
        {"MapNameWithALineEnd",
         {QStringLiteral("map"), QStringLiteral("COM4\n"), QStringLiteral("/dev/null")},
         QStringLiteral("kqctl: map: 'COM4\\n' is not a port name (COM1 to COM8, LPT1, LPT2)")},
        {"HelpOfNoCommand",
         {QStringLiteral("help"), QStringLiteral("nosuch")},
         QStringLiteral("kqctl: 'nosuch' is not a command")},
        {"MalformedDottedAddress",
         {QStringLiteral("-H"), QStringLiteral("999.1.1.1"), QStringLiteral("cut")},
         QStringLiteral(
             "kqctl: '999.1.1.1' is not a valid IPv4 address (four numbers 0 to 255, as 192.0.2.7)")},
        {"ShortDottedAddress",
         {QStringLiteral("-H"), QStringLiteral("10.1.2:9100"), QStringLiteral("cut")},
         QStringLiteral("kqctl: '10.1.2' is not a valid IPv4 address (four numbers 0 to 255, as 192.0.2.7)")},
    };
    for (const Refused &usage : cases) {
        const KqctlRun run = runKqctl(usage.arguments);
        EXPECT_EQ(run.exitCode, 2) << usage.name;
        EXPECT_EQ(run.errLines().value(0), usage.line) << usage.name;
        EXPECT_TRUE(run.errLines().value(1).startsWith(QStringLiteral("Try 'kqctl "))) << usage.name;
        EXPECT_EQ(run.out, QString()) << usage.name;
    }
    EXPECT_EQ(printer.acceptedCount(), 0);
}

TEST_F(KqctlProgram, HelpOnEachLevelAndVersion) {
    const KqctlRun help = runKqctl({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char *command :
         {"auto-disconnect off|1..9", "status", "nv-logo download FILE.bmp | print | clear",
          "black-mark start|cut forward|backward MM", "ports", "map NAME DEVICE"})
        EXPECT_TRUE(help.out.contains(QStringLiteral("\n  %1\n").arg(QString::fromLatin1(command))))
            << command;
    const KqctlRun commandHelp = runKqctl({QStringLiteral("impact-test"), QStringLiteral("--help")});
    EXPECT_EQ(commandHelp.exitCode, 0);
    EXPECT_TRUE(commandHelp.out.startsWith(QStringLiteral("Usage: kqctl [OPTIONS] impact-test [options]\n")));
    EXPECT_TRUE(commandHelp.out.contains(QStringLiteral("--upside-down")));
    EXPECT_EQ(runKqctl({QStringLiteral("help"), QStringLiteral("impact-test")}).out, commandHelp.out);
    const KqctlRun version = runKqctl({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("kqctl 1.2\n"));
}

} // namespace
