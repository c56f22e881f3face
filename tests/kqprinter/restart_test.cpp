// The real kqprinter started again: after being killed it takes back the device map entries it left, never
// one someone else made; a failure to start says nothing is up; receipts number on over the same --out.
#include "link/devicemap.h"
#include "printerprocess.h"
#include "support/gtestqt.h"
#include "support/testenvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 1F 1B 1F 95: auto-disconnect on after 5 minutes.
const QByteArray autoDisconnect = QByteArray::fromHex("1F1B1F950102031112133305");
const char *const autoDisconnectMeaning = "auto-disconnect: on after 5 minutes";

QString entry(const char *name) {
    return QDir(DeviceMap().folder()).filePath(QLatin1String(name));
}

// What a sender does: opens the entry (a pseudo-terminal or a FIFO behind it), writes, closes.
bool writeThrough(const QString &path, const QByteArray &bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written;
}

// The lines that tell a link is up.
QStringList successLines(const QByteArray &output) {
    static const QRegularExpression up(
        QStringLiteral(" is /|NET listening on|control socket at|web view on"));
    return QString::fromUtf8(output).split('\n').filter(up);
}

class Restart : public ::testing::Test {
  protected:
    void TearDown() override {
        // A killed kqprinter leaves its FIFO's folder behind.
        for (const QString &folder : fifoFolders)
            QDir(folder).removeRecursively();
    }
    void rememberFifoOf(const char *name) {
        fifoFolders << QFileInfo(QFileInfo(entry(name)).symLinkTarget()).path();
    }

    TestEnvironment environment;
    QStringList fifoFolders;
};

TEST_F(Restart, KilledAndStartedAgainOnTheSameNumbers) {
    const QStringList arguments{"--com", "5", "--lpt", "2", "--listen", "off"};
    auto killed = std::make_unique<PrinterProcess>();
    ASSERT_TRUE(killed->start(arguments));
    ASSERT_TRUE(QFileInfo(entry("com5")).isSymLink());
    ASSERT_TRUE(QFileInfo(entry("lpt2")).isSymLink());
    rememberFifoOf("lpt2");
    killed->stop(SIGKILL);
    killed.reset();
    // Nothing removed them: the entries still lead to the dead printer's devices (or to a pseudo-terminal
    // the next one gets again).
    ASSERT_TRUE(QFileInfo(entry("com5")).isSymLink());
    ASSERT_TRUE(QFileInfo(entry("lpt2")).isSymLink());

    PrinterProcess printer;
    ASSERT_TRUE(printer.start(arguments)) << printer.lines().join('\n').toStdString();
    ASSERT_TRUE(printer.waitForLineContaining("LPT2: took over the device map entry left by kqprinter pid"))
        << printer.lines().join('\n').toStdString();
    EXPECT_TRUE(printer.waitForLineContaining("COM5: took over the device map entry left by kqprinter pid"));
    const QStringList com5 = printer.lines().filter(QRegularExpression("^KQPRINTER .*COM5 is /dev/pts/"));
    ASSERT_EQ(com5.size(), 1) << printer.lines().join('\n').toStdString();
    EXPECT_TRUE(com5.first().contains(QFileInfo(entry("com5")).symLinkTarget()));

    // Both entries reach the new printer.
    ASSERT_TRUE(writeThrough(entry("com5"), autoDisconnect));
    EXPECT_TRUE(printer.waitForLine([](const QString &line) {
        return line.startsWith("COM5") && line.contains(autoDisconnectMeaning);
    })) << printer.lines().join('\n').toStdString();
    ASSERT_TRUE(writeThrough(entry("lpt2"), autoDisconnect));
    EXPECT_TRUE(printer.waitForLine([](const QString &line) {
        return line.startsWith("LPT2") && line.contains(autoDisconnectMeaning);
    })) << printer.lines().join('\n').toStdString();

    // A normal end removes entries and owner records alike.
    EXPECT_EQ(printer.stop(SIGTERM), 0);
    EXPECT_EQ(QDir(DeviceMap().folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(Restart, ARunningPrinterKeepsItsNumbers) {
    PrinterProcess first;
    ASSERT_TRUE(first.start({"--com", "5", "--listen", "off"}));
    const QString target = QFileInfo(entry("com5")).symLinkTarget();
    QProcess second;
    second.start(KQPRINTER_BINARY, {"--no-window", "--com", "5", "--listen", "off"});
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitCode(), 1);
    const QString error = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(error.contains(QRegularExpression("com5 is in use by a running kqprinter \\(pid \\d+\\)")))
        << error.toStdString();
    EXPECT_EQ(successLines(second.readAllStandardOutput()), QStringList());
    EXPECT_EQ(QFileInfo(entry("com5")).symLinkTarget(), target);
    EXPECT_TRUE(QFileInfo::exists(entry("com5.owner")));
}

// The entries someone else made, each made as a row says; kqprinter must leave every one as it is.
struct ForeignRow {
    const char *name;
    void (*make)();
};

class ForeignEntry : public Restart, public ::testing::WithParamInterface<ForeignRow> {};

TEST_P(ForeignEntry, IsNeverReplacedAndTheMessageSaysSo) {
    GetParam().make();
    const QFileInfo before(entry("com5"));
    ASSERT_TRUE(before.isSymLink() || before.exists());
    const QString target = before.isSymLink() ? before.symLinkTarget() : QString();

    QProcess printer;
    printer.start(KQPRINTER_BINARY, {"--no-window", "--com", "5", "--listen", "off"});
    ASSERT_TRUE(printer.waitForFinished(5000));
    EXPECT_EQ(printer.exitCode(), 1);
    const QString error = QString::fromUtf8(printer.readAllStandardError());
    EXPECT_TRUE(error.contains("com5 already exists") &&
                error.contains("was not made by kqprinter: it stays"))
        << error.toStdString();
    const QFileInfo after(entry("com5"));
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.isSymLink() ? after.symLinkTarget() : QString(), target);
    EXPECT_TRUE(after.isSymLink() || after.exists());
}

const ForeignRow foreignRows[] = {
    {"a link to a device", [] { ASSERT_TRUE(QFile::link("/dev/null", entry("com5"))); }},
    {"a file",
     [] {
         QFile file(entry("com5"));
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
     }},
    // A killed kqprinter left its entry and record, then someone pointed the entry elsewhere.
    {"pointed elsewhere after a kill",
     [] {
         PrinterProcess killed;
         ASSERT_TRUE(killed.start({"--com", "5", "--listen", "off"}));
         killed.stop(SIGKILL);
         ASSERT_TRUE(QFileInfo::exists(entry("com5.owner")));
         ASSERT_TRUE(QFile::remove(entry("com5")));
         ASSERT_TRUE(QFile::link("/dev/null", entry("com5")));
     }},
};

INSTANTIATE_TEST_SUITE_P(Restart, ForeignEntry, ::testing::ValuesIn(foreignRows),
                         rowName<::testing::TestParamInfo<ForeignRow>>);

// Ways to fail after some links could already be up.
struct FailureRow {
    const char *name;
    QStringList arguments;
    const char *error;
};

class Failure : public Restart, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(Failure, PrintsNoSuccessLineAndLeavesNoEntry) {
    ASSERT_TRUE(QFile::link("/dev/null", entry("com7")));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString taken = folder.filePath("taken");
    QFile(taken).open(QIODevice::WriteOnly);
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings("TAKEN", taken);

    QProcess printer;
    printer.start(KQPRINTER_BINARY, QStringList{"--no-window"} + arguments);
    ASSERT_TRUE(printer.waitForFinished(5000));
    EXPECT_EQ(printer.exitCode(), 1);
    EXPECT_TRUE(printer.readAllStandardError().contains(GetParam().error));
    EXPECT_EQ(successLines(printer.readAllStandardOutput()), QStringList());
    for (const char *name : {"com3", "com3.owner", "lpt1", "lpt1.owner"})
        EXPECT_FALSE(QFileInfo(entry(name)).isSymLink() || QFileInfo::exists(entry(name))) << name;
    EXPECT_EQ(QFileInfo(entry("com7")).symLinkTarget(), "/dev/null");
}

const FailureRow failureRows[] = {
    {"a later port taken",
     {"--com", "3", "--lpt", "1", "--com", "7", "--listen", "127.0.0.1:0"},
     "com7 already exists"},
    {"the control socket's path taken",
     {"--com", "3", "--lpt", "1", "--listen", "127.0.0.1:0", "--control", "TAKEN"},
     "control socket: "},
};

INSTANTIATE_TEST_SUITE_P(Restart, Failure, ::testing::ValuesIn(failureRows),
                         rowName<::testing::TestParamInfo<FailureRow>>);

// --out DIR of a former run, with odd files beside its receipts.
class SameOut : public Restart {
  protected:
    void SetUp() override { ASSERT_TRUE(out.isValid()); }
    QString path(const char *name) const { return out.filePath(QLatin1String(name)); }
    QJsonObject state() const {
        QFile file(path("state.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    QByteArray contents(const char *name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // One run: cuts the receipts over TCP, waits for the last, ends normally.
    void run(const QStringList &receipts, const QString &lastFile) {
        PrinterProcess printer;
        ASSERT_TRUE(printer.start({"--listen", "127.0.0.1:0", "--out", out.path()}));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, printer.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        for (const QString &text : receipts)
            socket.write(text.toUtf8() + "\n" + QByteArray::fromHex("1D5600"));
        ASSERT_TRUE(printer.waitForLineContaining("full cut (" + lastFile + ")"))
            << printer.lines().join('\n').toStdString();
        EXPECT_EQ(printer.stop(SIGTERM), 0);
    }
    QTemporaryDir out;
};

TEST_F(SameOut, ASecondRunNumbersOnAndLeavesTheOldReceipts) {
    run({"first", "second"}, "receipt-002.png");
    const QByteArray first = contents("receipt-001.png");
    const QByteArray second = contents("receipt-002.png");
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(state().value("receipts").toInt(), 2);
    EXPECT_EQ(state().value("first_receipt").toInt(), 1);

    // Odd files, none of them a receipt of this printer: a link, a folder, names it never writes.
    ASSERT_TRUE(QFile::link(path("receipt-001.png"), path("receipt-950.png")));
    ASSERT_TRUE(QDir(out.path()).mkdir("receipt-960.png"));
    for (const char *name : {"receipt-0970.png", "receipt-97.png", "receipt-980.png.bak", "receipt-x.png",
                             "receipt-1234567890.png", ".receipt-990.png.Ab12Cd"})
        QFile(path(name)).open(QIODevice::WriteOnly);

    const QDateTime beforeSecondRun = QDateTime::currentDateTimeUtc().addSecs(-1);
    run({"third"}, "receipt-003.png");
    EXPECT_EQ(contents("receipt-001.png"), first);
    EXPECT_EQ(contents("receipt-002.png"), second);
    EXPECT_FALSE(contents("receipt-003.png").isEmpty());
    EXPECT_NE(contents("receipt-003.png"), first);
    // state.json is this run's own.
    EXPECT_EQ(state().value("receipts").toInt(), 1);
    EXPECT_EQ(state().value("first_receipt").toInt(), 3);
    const QDateTime started = QDateTime::fromString(state().value("started").toString(), Qt::ISODate);
    ASSERT_TRUE(started.isValid()) << state().value("started").toString().toStdString();
    EXPECT_GE(started, beforeSecondRun);
    EXPECT_LE(started, QDateTime::currentDateTimeUtc());

    run({"fourth"}, "receipt-004.png");
    EXPECT_EQ(state().value("first_receipt").toInt(), 4);
}

} // namespace
