// kqctl's arguments: every number checked against its range (refused, never wrapped), the forms -p
// takes, global options anywhere on the line, and hosts read from pipes.
#include "kqctlrun.h"

#include "nvl/fixturepictures.h"
#include "service/basiccommands.h"
#include "service/impacttest.h"
#include "support/deviceprinter.h"
#include "support/gtestqt.h"
#include "support/netprinter.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

QString loopback(const NetPrinter &printer) {
    return QStringLiteral("127.0.0.1:%1").arg(printer.port());
}

QString range(const QString &command, const QString &what, const QString &value, qint64 least, qint64 most,
              const QString &unit = {}) {
    const QString suffix = unit.isEmpty() ? QString() : QLatin1Char(' ') + unit;
    return QStringLiteral("kqctl: %1: %2 %3%4 is out of range; it must be %5 to %6%4")
        .arg(command, what, value, suffix)
        .arg(least)
        .arg(most);
}

// A 240 × 24 picture beside the test's other files.
QString picture(const TestEnvironment &environment) {
    const QString path = environment.path(QStringLiteral("wide.bmp"));
    if (!QFileInfo::exists(path))
        writeFile(path, bitmapFile(paintedPicture(240, 24,
                                                  [](int x, int) {
                                                      return x % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                                                  }),
                                   24));
    return path;
}

struct OutOfRange {
    const char *name;
    std::function<QStringList(const TestEnvironment &)> arguments;
    QString line;
};

QStringList words(std::initializer_list<const char *> list) {
    QStringList all;
    for (const char *word : list)
        all << QString::fromUtf8(word);
    return all;
}

std::function<QStringList(const TestEnvironment &)> plain(std::initializer_list<const char *> list) {
    const QStringList all = words(list);
    return [all](const TestEnvironment &) { return all; };
}

// A command on the 240-dot picture, its options after it.
std::function<QStringList(const TestEnvironment &)> onPicture(std::initializer_list<const char *> before,
                                                              std::initializer_list<const char *> after) {
    const QStringList head = words(before);
    const QStringList tail = words(after);
    return [head, tail](const TestEnvironment &environment) {
        return head + QStringList{picture(environment)} + tail;
    };
}

int largestLast(int first, bool lineFeed) {
    return std::min(65535, *largestImpactTestLastLine(first, lineFeed));
}

// Every command of the table that takes a number, with values just out of its range and far out.
const OutOfRange outOfRange[] = {
    {"BeeperCountFarOut", plain({"beeper", "999", "999"}), range("beeper", "count", "999", 0, 10)},
    {"BeeperTimeJustOver", plain({"beeper", "10", "11"}), range("beeper", "time", "11", 0, 10)},
    {"BeeperCountNegative", plain({"beeper", "-1", "2"}), range("beeper", "count", "-1", 0, 10)},
    {"CodePageJustOver", plain({"codepage", "256"}), range("codepage", "code page", "256", 0, 255)},
    {"CodePageNegative", plain({"codepage", "-1"}), range("codepage", "code page", "-1", 0, 255)},
    {"PrintTestCountNegative", plain({"print-test", "--count", "-1"}),
     range("print-test", "count", "-1", 1, largestPrintTestCount(40))},
    {"PrintTestCountZero", plain({"print-test", "--count=0"}),
     range("print-test", "count", "0", 1, largestPrintTestCount(40))},
    {"PrintTestCountOver16MiB", plain({"print-test", "--width", "36", "--count", "1000000"}),
     range("print-test", "count", "1000000", 1, largestPrintTestCount(36))},
    {"ImpactTestLastBelowFirst", plain({"impact-test", "--first", "300", "--last", "100"}),
     range("impact-test", "last", "100", 300, largestLast(300, false))},
    {"ImpactTestOver16MiB", plain({"impact-test", "--last", "10000"}),
     range("impact-test", "last", "10000", 0, largestLast(0, false))},
    {"ImpactTestOver16MiBWithLineFeeds", plain({"impact-test", "--line-feed", "--last", "10000"}),
     range("impact-test", "last", "10000", 0, largestLast(0, true))},
    {"ImpactTestFirstNegative", plain({"impact-test", "--first", "-1"}),
     range("impact-test", "first", "-1", 0, 65535)},
    {"ImpactTestFirstOverTwoBytes", plain({"impact-test", "--first", "65536", "--last", "65536"}),
     range("impact-test", "first", "65536", 0, 65535)},
    {"ImpactTestMode", plain({"impact-test", "--mode", "2"}), range("impact-test", "mode", "2", 0, 1)},
    {"BlackMarkForwardNegative", plain({"black-mark", "start", "forward", "-5"}),
     range("black-mark", "distance", "-5", 0, 11560, QStringLiteral("mm"))},
    {"BlackMarkForwardFarOut", plain({"black-mark", "cut", "forward", "1e12"}),
     range("black-mark", "distance", "1e+12", 0, 11560, QStringLiteral("mm"))},
    {"BlackMarkBackwardJustOver", plain({"black-mark", "start", "backward", "100.5"}),
     range("black-mark", "distance", "100.5", 0, 100, QStringLiteral("mm"))},
    {"StatusTimeoutNegative", plain({"status", "--timeout", "-1"}),
     range("status", "timeout", "-1", 0, 60000, QStringLiteral("ms"))},
    {"NvLogoTrimTheWholeWidth", onPicture({"nv-logo", "download"}, {"--trim", "240"}),
     range("nv-logo", "trim", "240", 0, 239)},
    {"NvLogoTrimNegative", onPicture({"nv-logo", "download"}, {"--trim", "-8"}),
     range("nv-logo", "trim", "-8", 0, 239)},
    {"NvLogoThresholdOver", onPicture({"nv-logo", "download"}, {"--threshold", "0x1000001"}),
     range("nv-logo", "threshold", "16777217", 0, 16777216)},
    {"NvLogoThresholdNegative", onPicture({"nv-logo", "download"}, {"--threshold", "-1"}),
     range("nv-logo", "threshold", "-1", 0, 16777216)},
    {"BitImageTrimTheWholeWidth", onPicture({"bit-image", "define"}, {"--trim", "240"}),
     range("bit-image", "trim", "240", 0, 239)},
    {"CutterTestCopiesNegative", onPicture({"cutter-test"}, {"--copies", "-1"}),
     range("cutter-test", "copies", "-1", 0, 10000)},
    {"CutterTestTooManyCopies", onPicture({"cutter-test"}, {"--copies", "10001"}),
     range("cutter-test", "copies", "10001", 0, 10000)},
    {"CutterTestNulNegative", onPicture({"cutter-test"}, {"--nul", "-1"}),
     range("cutter-test", "nul", "-1", 0, 2147483647)},
};

class KqctlOutOfRange : public ::testing::TestWithParam<OutOfRange> {};

// Refused as a usage error naming the value and its range; nothing is shown or sent.
TEST_P(KqctlOutOfRange, IsRefusedWithItsRange) {
    const TestEnvironment environment;
    const KqctlRun run = runKqctl(QStringList{QStringLiteral("-n")} + GetParam().arguments(environment));
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_EQ(run.errLines().value(0), GetParam().line);
    EXPECT_EQ(run.out, QString());
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, KqctlOutOfRange, ::testing::ValuesIn(outOfRange),
                         [](const ::testing::TestParamInfo<OutOfRange> &info) {
                             return std::string(info.param.name);
                         });

// The bounds themselves are accepted, and go out as they stand.
TEST(KqctlInRange, TheBoundsAreAcceptedAsTheyStand) {
    const TestEnvironment environment;
    const struct {
        QStringList arguments;
        QByteArray bytes;
    } bounds[] = {
        {words({"beeper", "10", "0"}), QByteArray("\x10\x15\x0A\x00", 4)},
        {words({"codepage", "255"}), QByteArray("\x1F\x1B\x1F\xFF\xFF\x0A\x0A")},
        {words({"print-test", "--count", "1", "--width", "36"}), printTestCommand(1, 36)},
        {words({"param-t", "f"}), QByteArray("\x1F\x1B\x1F\xFC\x0F")},
    };
    for (const auto &bound : bounds) {
        const KqctlRun run = runKqctl(QStringList{QStringLiteral("-n")} + bound.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(dumpedSends(run.out), QList<QByteArray>{bound.bytes})
            << bound.arguments.join(' ').toStdString();
    }
    for (const QStringList &accepted :
         {words({"black-mark", "start", "backward", "100"}), words({"black-mark", "cut", "forward", "11560"}),
          words({"impact-test", "--first", "7", "--last", "7", "--mode", "1"}),
          QStringList{QStringLiteral("nv-logo"), QStringLiteral("download"), picture(environment),
                      QStringLiteral("--trim"), QStringLiteral("239")}}) {
        const KqctlRun run = runKqctl(QStringList{QStringLiteral("-n")} + accepted);
        EXPECT_EQ(run.exitCode, 0) << accepted.join(' ').toStdString() << run.err.toStdString();
    }
}

// -p takes a port name, an existing device or file, or file:PATH; anything else is a usage error and no
// file appears.
TEST(KqctlPortForms, AcceptedFormsAndUsageErrors) {
    const TestEnvironment environment;
    PtyPrinter serial(environment, QStringLiteral("COM2"));
    const DevicePrinter parallel(environment, QStringLiteral("LPT1"));
    const QString existing = writeFile(environment.path(QStringLiteral("existing.prn")), QByteArray());
    const QString created = environment.path(QStringLiteral("new.prn"));
    const QByteArray cut("\x1D\x56\x42\x18");
    const KqctlRun run =
        runKqctl({QStringLiteral("-p"), QStringLiteral("COM2"), QStringLiteral("-p"), QStringLiteral("lpt1"),
                  QStringLiteral("-p"), existing, QStringLiteral("-p"), QStringLiteral("file:") + created,
                  QStringLiteral("cut")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(serial.waitForBytes(4), cut);
    EXPECT_EQ(parallel.contents(), cut);
    for (const QString &file : {existing, created}) {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(written.readAll(), cut);
    }
    EXPECT_TRUE(run.out.contains(QStringLiteral("file:%1: 4 bytes sent\n").arg(created)))
        << run.out.toStdString();

    for (const char *name : {"COM0", "Ethernet", "ttyUSB0", "COM3:", "LPT0", "COM 3", "file:", ""}) {
        const QString given = QString::fromLatin1(name);
        const KqctlRun refused = runKqctl({QStringLiteral("-p"), given, QStringLiteral("cut")});
        EXPECT_EQ(refused.exitCode, 2) << name;
        EXPECT_EQ(
            refused.errLines().value(0),
            QStringLiteral("kqctl: port '%1' is no port name and no existing device or file; give COMn or "
                           "LPTn (n from 1, see kqctl ports), the path of a device or file, or file:PATH "
                           "for a new file")
                .arg(given))
            << name;
        EXPECT_TRUE(given.isEmpty() || !QFileInfo::exists(given)) << name;
        EXPECT_EQ(refused.out, QString()) << name;
    }
}

// Global options after the command, and a negative number before an option.
TEST(KqctlGlobalOptions, AreAcceptedAnywhereOnTheLine) {
    NetPrinter printer;
    const KqctlRun run =
        runKqctl({QStringLiteral("cut"), QStringLiteral("--json"), QStringLiteral("-H"), loopback(printer)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(object.value(QStringLiteral("command")).toString(), QStringLiteral("cut"));
    EXPECT_TRUE(object.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(printer.waitForConnections(1), QList<QByteArray>{QByteArray("\x1D\x56\x42\x18")});

    const KqctlRun dry = runKqctl({QStringLiteral("beeper"), QStringLiteral("4"), QStringLiteral("-n"),
                                   QStringLiteral("5"), QStringLiteral("--json")});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(dry.out.toUtf8()).object().value(QStringLiteral("data")).toString(),
              QStringLiteral("10150405"));
}

// A hosts file read through a pipe and through process substitution, as a shell gives them.
TEST(KqctlHosts, AreReadFromAPipeUntilTheEndOfData) {
    NetPrinter piped;
    NetPrinter substituted;
    const QByteArray cut("\x1D\x56\x42\x18");
    const KqctlRun fromStdin = runKqctlThrough(
        {
            QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral("printf '# shop\\n%s\\n' \"$1\" | \"$0\" --hosts /dev/stdin cut"),
        },
        {loopback(piped)});
    EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err.toStdString();
    EXPECT_EQ(piped.waitForConnections(1), QList<QByteArray>{cut});
    const KqctlRun fromSubstitution =
        runKqctlThrough({QStringLiteral("bash"), QStringLiteral("-c"),
                         QStringLiteral("\"$0\" --hosts <(sleep 0.2; printf '%s\\n' \"$1\") cut")},
                        {loopback(substituted)});
    EXPECT_EQ(fromSubstitution.exitCode, 0) << fromSubstitution.err.toStdString();
    EXPECT_EQ(substituted.waitForConnections(1), QList<QByteArray>{cut});
}

// A hosts file that names no host, holds an overlong line or a line of control bytes is refused, and
// what it echoes is quoted.
TEST(KqctlHosts, BadHostsFilesAreUsageErrors) {
    const TestEnvironment environment;
    const QString empty = writeFile(environment.path(QStringLiteral("empty")), "# nothing yet\n\n");
    const QString longLine =
        writeFile(environment.path(QStringLiteral("long")), "127.0.0.1\n" + QByteArray(100000, 'a') + "\n");
    const QString binary = writeFile(environment.path(QStringLiteral("binary")), "\x1B[31mred\x07\n");
    const struct {
        QString file;
        QString line;
    } cases[] = {
        {empty, QStringLiteral("kqctl: %1: no host in it; give one a line (ADDR or ADDR:PORT)").arg(empty)},
        {longLine,
         QStringLiteral("kqctl: %1: line 2 is longer than 1024 bytes; a line holds one host").arg(longLine)},
        {binary, QStringLiteral("kqctl: '\\x1b[31mred\\x07' is not a host address (ADDR or ADDR:PORT)")},
    };
    for (const auto &c : cases) {
        const KqctlRun run = runKqctl({QStringLiteral("--hosts"), c.file, QStringLiteral("cut")});
        EXPECT_EQ(run.exitCode, 2) << c.file.toStdString();
        EXPECT_EQ(run.errLines().value(0), c.line);
        EXPECT_FALSE(run.err.contains(QChar(0x1B)));
        EXPECT_LT(run.err.size(), 1000);
    }
}

} // namespace
