// The link's failures on Windows carry the Windows codes their texts were written for. Run under Wine in a
// prefix where COM3 leads to a pseudo-terminal that a reader holds open without reading, COM5 leads nowhere
// and LPT1 leads to a file.
#include "link/comport.h"
#include "link/kqnetio.h"
#include "link/outputfile.h"
#include "link/printerlink.h"
#include "link/systemports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>
#include <winsock2.h>
#include <ws2tcpip.h>

// After winsock2.h, which it would otherwise hide behind the old Winsock header.
#include <windows.h>

namespace {

const QByteArray autoDisconnect = QByteArray::fromHex("1F1B1F95010203111213 3305");

// A listening socket on 127.0.0.1 at a port the system chose.
struct Listener {
    SOCKET socket = INVALID_SOCKET;
    std::uint16_t port = 0;

    Listener() {
        WSADATA data{};
        ::WSAStartup(MAKEWORD(2, 2), &data);
        socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        if (::bind(socket, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(socket, 1) == 0 &&
            ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~Listener() { close(); }
    void close() {
        if (socket != INVALID_SOCKET)
            ::closesocket(socket);
        socket = INVALID_SOCKET;
    }
    // Every byte of the first connection, until its end or 5 s.
    QByteArray takeAll() const {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(socket, &ready);
        timeval bound{5, 0};
        if (::select(0, &ready, nullptr, nullptr, &bound) != 1)
            return {};
        const SOCKET peer = ::accept(socket, nullptr, nullptr);
        const DWORD waitMs = 5000;
        ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&waitMs), sizeof waitMs);
        QByteArray bytes;
        char buffer[256];
        for (int got; (got = ::recv(peer, buffer, sizeof buffer, 0)) > 0;)
            bytes.append(buffer, got);
        ::closesocket(peer);
        return bytes;
    }
};

struct Ends {
    TComPort port;
    OutputFile file;
    QTemporaryDir folder;
};

struct Row {
    const char *name;
    std::function<SendResult(Ends &)> send;
    // Why the system cannot show the failure here, or nullptr; asked before the send.
    std::function<const char *(Ends &)> unsupported;
    LinkErrorKind kind;
    QString text;
    std::vector<int> systemErrors; // the errno behind it; a port in use has one from the system, one of ours
    bool opening;
};

void PrintTo(const Row &row, std::ostream *out) {
    *out << row.name;
}

class LinkErrors : public ::testing::TestWithParam<Row> {};

TEST_P(LinkErrors, carryTheWindowsCodeTheirTextWasWrittenFor) {
    const Row &row = GetParam();
    Ends ends;
    ASSERT_TRUE(ends.folder.isValid());
    if (row.unsupported)
        if (const char *reason = row.unsupported(ends))
            GTEST_SKIP() << reason;
    const SendResult result = row.send(ends);
    ASSERT_TRUE(result.failed());
    EXPECT_EQ(result.error.kind, row.kind);
    EXPECT_EQ(result.error.text, row.text);
    EXPECT_NE(std::find(row.systemErrors.cbegin(), row.systemErrors.cend(), result.error.systemError),
              row.systemErrors.cend())
        << "errno " << result.error.systemError;
    EXPECT_EQ(result.error.opening, row.opening);
}

SendResult sendTo(Ends &ends, const Endpoint &endpoint, const QByteArray &bytes = autoDisconnect) {
    return sendBytes(bytes, endpoint, {ends.port, ends.file});
}

QString path(Ends &ends, const char *name) {
    return QDir::toNativeSeparators(ends.folder.filePath(QLatin1String(name)));
}

const Row rows[] = {
    {"missingPort",
     [](Ends &ends) { return sendTo(ends, Endpoint::serial(QStringLiteral("COM5"), 19200)); },
     nullptr,
     LinkErrorKind::NotFound,
     QStringLiteral("Unable to open com port (win error code: 2)"),
     {ENOENT},
     true},
    {"portInUse",
     [](Ends &ends) {
         TComPort holder;
         holder.setPort(QStringLiteral("COM3"));
         holder.Open();
         return sendTo(ends, Endpoint::serial(QStringLiteral("COM3"), 19200));
     },
     nullptr,
     LinkErrorKind::InUse,
     QStringLiteral("Unable to open com port (win error code: 5)"),
     {EACCES, EBUSY},
     true},
    {"fileInMissingFolder",
     [](Ends &ends) { return sendTo(ends, Endpoint::parallel(path(ends, "missing/receipt.prn"))); },
     nullptr,
     LinkErrorKind::InvalidName,
     QStringLiteral("Invalid filename"),
     {ENOENT},
     true},
    {"folderAsFile",
     [](Ends &ends) {
         const QString name = path(ends, "folder.prn");
         QDir().mkdir(name);
         return sendTo(ends, Endpoint::parallel(name));
     },
     nullptr,
     LinkErrorKind::InUse,
     QStringLiteral("File access denied"),
     {EACCES},
     true},
    {"readOnlyFile",
     [](Ends &ends) { return sendTo(ends, Endpoint::parallel(path(ends, "readonly.prn"))); },
     [](Ends &ends) -> const char * {
         const std::wstring file = path(ends, "readonly.prn").toStdWString();
         const HANDLE made = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_READONLY, nullptr);
         ::CloseHandle(made);
         // Wine keeps the attribute as the file's mode, which root writes through.
         const HANDLE probe = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
         if (probe == INVALID_HANDLE_VALUE)
             return nullptr;
         ::CloseHandle(probe);
         return "this user may write a read-only file (root under Wine)";
     },
     LinkErrorKind::InUse,
     QStringLiteral("File access denied"),
     {EACCES},
     true},
    {"stalledSerialLine",
     [](Ends &ends) {
         // The reader of COM3 never reads: the line takes the terminal's buffer and then nothing.
         ends.port.setStallTimeoutMs(300);
         return sendTo(ends, Endpoint::serial(QStringLiteral("COM3"), 256000, FlowControl::None),
                       QByteArray(1 << 20, 'x'));
     },
     nullptr,
     LinkErrorKind::Stalled,
     QStringLiteral("WriteFile function failed (win error code: 1460)"),
     {ETIMEDOUT},
     false},
    {"stoppedSend",
     [](Ends &ends) {
         const std::atomic<bool> stop{true};
         LinkWatch watch;
         watch.stop = &stop;
         return sendBytes(autoDisconnect, Endpoint::serial(QStringLiteral("COM3"), 19200),
                          {ends.port, ends.file, &watch});
     },
     nullptr,
     LinkErrorKind::Interrupted,
     QStringLiteral("WriteFile function failed (win error code: 995)"),
     {EINTR},
     false},
    {"connectionRefused",
     [](Ends &ends) {
         Listener closed;
         const std::uint16_t port = closed.port;
         closed.close(); // nothing listens there any more
         return sendTo(ends, Endpoint::network(QStringLiteral("127.0.0.1"), port));
     },
     nullptr,
     LinkErrorKind::ConnectFailed,
     QStringLiteral("Connect error"),
     {ECONNREFUSED},
     true},
};

INSTANTIATE_TEST_SUITE_P(Windows, LinkErrors, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row> &info) {
                             return std::string(info.param.name);
                         });

TEST(NetworkRoute, deliversEveryByteToALoopbackListener) {
    Listener listener;
    ASSERT_NE(listener.port, 0);
    QByteArray received;
    std::thread taker([&] { received = listener.takeAll(); });
    TComPort port;
    OutputFile file;
    const SendResult result = sendBytes(
        autoDisconnect, Endpoint::network(QStringLiteral("127.0.0.1"), listener.port), {port, file});
    taker.join();
    EXPECT_TRUE(result.delivered()) << result.error.text.toStdString();
    EXPECT_EQ(received.toHex(), autoDisconnect.toHex());
}

TEST(ParallelRoute, writesEveryByteToANewFile) {
    QTemporaryDir folder;
    const QString name = QDir::toNativeSeparators(folder.filePath(QStringLiteral("receipt.prn")));
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(64, 'o')); // a longer file before: the route makes it anew
    }
    TComPort port;
    OutputFile file;
    EXPECT_TRUE(sendBytes(autoDisconnect, Endpoint::parallel(name), {port, file}).delivered());
    QFile written(name);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toHex(), autoDisconnect.toHex());
}

TEST(ParallelRoute, writesEveryByteToLpt1AsANewFile) {
    // The prefix maps LPT1 to a file; it first holds more bytes than the command.
    const HANDLE before = ::CreateFileW(L"\\\\.\\LPT1", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(before, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ::WriteFile(before, "older and longer bytes", 22, &put, nullptr);
    ::CloseHandle(before);
    TComPort port;
    OutputFile file;
    ASSERT_TRUE(
        sendBytes(autoDisconnect, Endpoint::parallel(QStringLiteral("LPT1")), {port, file}).delivered());
    const HANDLE device = ::CreateFileW(L"\\\\.\\LPT1", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    QByteArray back(256, '\0');
    DWORD got = 0;
    ::ReadFile(device, back.data(), DWORD(back.size()), &got, nullptr);
    ::CloseHandle(device);
    back.truncate(qsizetype(got));
    EXPECT_EQ(back.toHex(), autoDisconnect.toHex());
}

TEST(SystemPorts, nameThePrefixPortsAsWindowsDoes) {
    QStringList serial;
    for (const SystemSerialPort &port : systemSerialPorts())
        serial << port.device;
    EXPECT_TRUE(serial.contains(QStringLiteral("COM3"))) << serial.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(serial.contains(QStringLiteral("COM5")));
    EXPECT_TRUE(systemPrinterDevices().contains(QStringLiteral("LPT1")));
    EXPECT_TRUE(canOpenNow(QStringLiteral("COM3")));
    EXPECT_FALSE(canOpenNow(QStringLiteral("COM5")));
    EXPECT_EQ(isSerialDevice(QStringLiteral("COM3")), std::optional<bool>(true));
    EXPECT_EQ(isSerialDevice(QStringLiteral("LPT1")), std::optional<bool>(false));
}

} // namespace
