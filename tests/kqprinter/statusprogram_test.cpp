// The real kqprinter's status answers and automatic status over a pseudo-terminal and over TCP, with its
// fault states set through its control socket.
#include "printerprocess.h"
#include "support/gtestqt.h"
#include "support/testenvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace {

// One end of a byte stream (pseudo-terminal, TCP or Unix socket), read with bounded waits.
class Stream {
  public:
    explicit Stream(int descriptor = -1) : fd(descriptor) {}
    ~Stream() {
        if (fd >= 0)
            ::close(fd);
    }
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    static std::unique_ptr<Stream> terminal(const QString &path) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return nullptr;
        termios settings{};
        tcgetattr(fd, &settings);
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
        return std::make_unique<Stream>(fd);
    }
    static std::unique_ptr<Stream> tcp(quint16 port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return nullptr;
        return std::make_unique<Stream>(fd);
    }
    static std::unique_ptr<Stream> local(const QString &path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
            return nullptr;
        memcpy(address.sun_path, name.constData(), size_t(name.size()));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return nullptr;
        return std::make_unique<Stream>(fd);
    }

    bool write(const QByteArray &bytes) {
        return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // Reads until the condition holds on what arrived, the other end closes, or the time is up.
    QByteArray readUntil(const std::function<bool(const QByteArray &)> &enough, int timeoutMs = 5000) {
        QByteArray got;
        const QDeadlineTimer deadline(timeoutMs);
        while (!enough(got) && !deadline.hasExpired()) {
            pollfd watched{fd, POLLIN, 0};
            if (::poll(&watched, 1, int(qMax<qint64>(1, deadline.remainingTime()))) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                closed = true;
                break;
            }
            if (n > 0)
                got.append(buffer, n);
        }
        return got;
    }
    QByteArray read(qsizetype count, int timeoutMs = 5000) {
        return readUntil([count](const QByteArray &got) { return got.size() >= count; }, timeoutMs);
    }
    QByteArray line() {
        return readUntil([](const QByteArray &got) { return got.endsWith('\n'); });
    }
    bool closed = false;

  private:
    int fd;
};

struct FaultRow {
    const char *name;
    QStringList controlLines;
    const char *automatic; // the automatic status messages the lines bring, in hex
    const char *answers;   // DLE EOT 1, 2, 3, 4, GS r 1, GS r 2
};

const FaultRow faultRows[] = {
    {"all clear", {"paper ok", "cover closed"}, "", "121212120000"},
    {"paper near end", {"near end on"}, "10000300", "1212121E0300"},
    {"paper out", {"paper out"}, "18000F00", "1A32127E0F00"},
    {"cover open", {"cover open"}, "38000000", "1A1612120000"},
    {"drawer open", {"drawer open"}, "14000000", "161212120001"},
    {"off line", {"status offline"}, "18000000", "1A1212120000"},
    {"paper out cover open drawer open",
     {"paper out", "cover open", "drawer open"},
     "18000F00 38000F00 3C000F00",
     "1E36127E0F01"},
    {"paper back in", {"paper out", "paper ok"}, "18000F00 10000000", "121212120000"},
    {"cutter error", {"cutter error on"}, "18080000", "1A521A120000"},
    {"unrecoverable error", {"unrecoverable error on"}, "18200000", "1A5232120000"},
    {"auto-recoverable error", {"auto-recoverable error on"}, "18400000", "1A5252120000"},
    {"error passed",
     {"auto-recoverable error on", "auto-recoverable error off"},
     "18400000 10000000",
     "121212120000"},
};

enum class Transport { Serial, Tcp };

class StatusOverLinks : public ::testing::TestWithParam<std::tuple<FaultRow, Transport>> {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString control() const { return QDir(folder.path()).filePath(QStringLiteral("control")); }
    TestEnvironment environment;
    QTemporaryDir folder;
};

class Recovery : public ::testing::TestWithParam<Transport> {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString control() const { return QDir(folder.path()).filePath(QStringLiteral("control")); }
    TestEnvironment environment;
    QTemporaryDir folder;
};

QString devicePath(const PrinterProcess &printer, const QString &link) {
    static const QRegularExpression named(QStringLiteral("^KQPRINTER  %1 is (\\S+) ").arg(link));
    for (const QString &line : printer.lines())
        if (const QRegularExpressionMatch match = named.match(line); match.hasMatch())
            return match.captured(1);
    return QString();
}

TEST_P(StatusOverLinks, AnswersAndAutomaticStatusFollowTheFaultStates) {
    const auto &[row, transport] = GetParam();
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--com", "7", "--listen", "127.0.0.1:0", "--control", control()}));
    ASSERT_TRUE(printer.waitForLineContaining("control socket at"));
    std::unique_ptr<Stream> link = transport == Transport::Serial
                                       ? Stream::terminal(devicePath(printer, "COM7"))
                                       : Stream::tcp(printer.port());
    ASSERT_TRUE(link);
    std::unique_ptr<Stream> controller = Stream::local(control());
    ASSERT_TRUE(controller);

    // Automatic status for every kind: sent once at once.
    ASSERT_TRUE(link->write(QByteArray::fromHex("1D610F")));
    EXPECT_EQ(link->read(4), QByteArray::fromHex("10000000"));

    for (const QString &line : row.controlLines) {
        ASSERT_TRUE(controller->write(line.toUtf8() + '\n'));
        EXPECT_TRUE(controller->line().startsWith("ok: ")) << line.toStdString();
    }
    // The control socket answers after the printer has sent what the change brought.
    const QByteArray automatic = QByteArray::fromHex(row.automatic);
    EXPECT_EQ(link->read(automatic.size(), automatic.isEmpty() ? 0 : 5000), automatic);

    ASSERT_TRUE(
        link->write(QByteArray::fromHex("100401100402100403100404") + QByteArray::fromHex("1D72011D7202")));
    const QByteArray answers = QByteArray::fromHex(row.answers);
    EXPECT_EQ(link->read(answers.size()), answers);
    // Nothing more than that.
    EXPECT_EQ(link->read(1, 100), QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Faults, StatusOverLinks,
                         ::testing::Combine(::testing::ValuesIn(faultRows),
                                            ::testing::Values(Transport::Serial, Transport::Tcp)),
                         [](const ::testing::TestParamInfo<std::tuple<FaultRow, Transport>> &info) {
                             std::string name = std::get<0>(info.param).name;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name + (std::get<1>(info.param) == Transport::Serial ? "_pty" : "_tcp");
                         });

// DLE ENQ recovers from a cutter error, not from an unrecoverable one; automatic status says so at once.
TEST_P(Recovery, DleEnqClearsACutterErrorOnly) {
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--com", "7", "--listen", "127.0.0.1:0", "--control", control()}));
    ASSERT_TRUE(printer.waitForLineContaining("control socket at"));
    std::unique_ptr<Stream> link = GetParam() == Transport::Serial
                                       ? Stream::terminal(devicePath(printer, "COM7"))
                                       : Stream::tcp(printer.port());
    ASSERT_TRUE(link);
    std::unique_ptr<Stream> controller = Stream::local(control());
    ASSERT_TRUE(controller);
    ASSERT_TRUE(link->write(QByteArray::fromHex("1D610F")));
    EXPECT_EQ(link->read(4), QByteArray::fromHex("10000000"));

    for (const char *line : {"cutter error on\n", "unrecoverable error on\n"}) {
        ASSERT_TRUE(controller->write(line));
        EXPECT_TRUE(controller->line().startsWith("ok: ")) << line;
    }
    EXPECT_EQ(link->read(8), QByteArray::fromHex("18080000 18280000"));
    // The cutter error goes; the unrecoverable one stays, and so does the printer off line.
    ASSERT_TRUE(link->write(QByteArray::fromHex("100501")));
    EXPECT_EQ(link->read(4), QByteArray::fromHex("18200000"));
    EXPECT_TRUE(printer.waitForLineContaining("recovered from the cutter error"));
    ASSERT_TRUE(link->write(QByteArray::fromHex("100502 100403 100401")));
    EXPECT_EQ(link->read(2), QByteArray::fromHex("321A"));
    EXPECT_TRUE(
        printer.waitForLineContaining("DLE ENQ 2: recover from an error, clearing the buffers (no error "
                                      "it recovers from; nothing answered)"));
    ASSERT_TRUE(controller->write("unrecoverable error off\n"));
    EXPECT_TRUE(controller->line().startsWith("ok: status online; faults: none"));
    EXPECT_EQ(link->read(4), QByteArray::fromHex("10000000"));
    EXPECT_EQ(link->read(1, 100), QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Errors, Recovery, ::testing::Values(Transport::Serial, Transport::Tcp),
                         [](const ::testing::TestParamInfo<Transport> &info) {
                             return std::string(info.param == Transport::Serial ? "pty" : "tcp");
                         });

class ControlSocket : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const char *name) const { return QDir(folder.path()).filePath(QLatin1String(name)); }
    QJsonObject faults() const {
        QFile file(QDir(path("out")).filePath(QStringLiteral("state.json")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value("faults").toObject();
    }
    TestEnvironment environment;
    QTemporaryDir folder;
};

TEST_F(ControlSocket, SetsTheStatesRefusesBadLinesAndEndsOverlongOnes) {
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--listen", "off", "--control", path("control"), "--out", path("out")}));
    ASSERT_TRUE(printer.waitForLineContaining("control socket at"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path("control")).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << "only its owner may connect";

    std::unique_ptr<Stream> controller = Stream::local(path("control"));
    ASSERT_TRUE(controller);
    const std::pair<const char *, const char *> exchanges[] = {
        {"paper out\n", "ok: status online; faults: paper out\n"},
        {"  drawer   open \n", "ok: status online; faults: paper out, drawer open\n"},
        {"near end on\n", "ok: status online; faults: paper near end, paper out, drawer open\n"},
        {"status none\n", "ok: status none; faults: paper near end, paper out, drawer open\n"},
        {"paper jam\n", "error: unknown command \"paper jam\""},
        {"status busy\n", "error: unknown command \"status busy\""},
        {"\n", "error: unknown command \"\""},
        {"Paper Out\n", "error: unknown command \"Paper Out\""},
        {"paper ok\n", "ok: status none; faults: paper near end, drawer open\n"},
        {"state\n", "ok: status none; faults: paper near end, drawer open\n"},
    };
    for (const auto &[line, answer] : exchanges) {
        ASSERT_TRUE(controller->write(line));
        EXPECT_TRUE(controller->line().startsWith(answer)) << line;
    }
    EXPECT_TRUE(printer.waitForLineContaining("CONTROL  refused: \"paper jam\""));
    EXPECT_TRUE(PrinterProcess::waitUntil([&] {
        return faults() == QJsonObject{{"paper_near_end", true},
                                       {"paper_out", false},
                                       {"cover_open", false},
                                       {"drawer_open", true},
                                       {"cutter_error", false},
                                       {"unrecoverable_error", false},
                                       {"auto_recoverable_error", false}};
    }));

    // A line past the bound, even without its end, is refused and the connection closed.
    ASSERT_TRUE(controller->write(QByteArray(300, 'x')));
    EXPECT_EQ(controller->line(), "error: line longer than 256 bytes\n");
    controller->readUntil([](const QByteArray &) { return false; }, 2000);
    EXPECT_TRUE(controller->closed);

    // Another connection works on.
    std::unique_ptr<Stream> next = Stream::local(path("control"));
    ASSERT_TRUE(next);
    ASSERT_TRUE(next->write("cover open\n"));
    EXPECT_EQ(next->line(), "ok: status none; faults: paper near end, cover open, drawer open\n");

    EXPECT_EQ(printer.stop(SIGTERM), 0);
    EXPECT_FALSE(QFileInfo::exists(path("control")));
}

TEST_F(ControlSocket, RefusesAPathInUseOrAFolderOthersMayWrite) {
    QFile taken(path("taken"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    ASSERT_TRUE(QDir(folder.path()).mkdir("open"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("open")).constData(), 0777), 0);
    const std::pair<QString, const char *> cases[] = {
        {path("taken"), "already exists"},
        {path("open") + "/control", "is writable by others"},
        {path("missing") + "/control", "no folder"},
    };
    for (const auto &[socket, why] : cases) {
        QProcess process;
        process.start(KQPRINTER_BINARY, {"--no-window", "--listen", "off", "--control", socket});
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), 1) << why;
        EXPECT_TRUE(process.readAllStandardError().contains(why)) << why;
    }
    EXPECT_EQ(QFileInfo(path("taken")).size(), 0);
}

} // namespace
