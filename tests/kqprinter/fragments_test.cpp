// A stream cut anywhere reads the same: in the decoder, and over a pseudo-terminal and TCP.
#include "decoderharness.h"
#include "kqprinter/links/devicemapentry.h"
#include "kqprinter/links/networklink.h"
#include "kqprinter/links/printer.h"
#include "kqprinter/links/seriallink.h"
#include "streams.h"
#include "support/eventwait.h"
#include "support/gtestqt.h"
#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int waitMs = 5000;

bool waitUntil(const std::function<bool()> &condition) {
    return waitForEvents(condition, waitMs);
}

bool writeAll(int fd, QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

QStringList wholeStreamLines(const QString &link, const QByteArray &stream) {
    DecoderHarness printer(link);
    printer.job(stream);
    return printer.texts();
}

TEST(Fragments, EverySplitPointAndSingleBytesReadAsTheWhole) {
    const QByteArray stream = mixedCommandStream();
    const QStringList expected = wholeStreamLines(QStringLiteral("NET"), stream);
    ASSERT_EQ(expected.filter("unknown").size(), 1); // the byte after the NV logo definition
    for (qsizetype split = 1; split < stream.size(); ++split) {
        DecoderHarness printer;
        printer.decoder.feed(QByteArrayView(stream).first(split));
        printer.decoder.feed(QByteArrayView(stream).sliced(split));
        printer.decoder.finish();
        ASSERT_EQ(printer.texts(), expected) << "split at " << split;
    }
    DecoderHarness bytewise;
    for (char byte : stream)
        bytewise.decoder.feed(QByteArrayView(&byte, 1));
    bytewise.decoder.finish();
    EXPECT_EQ(bytewise.texts(), expected);
}

TEST(Fragments, ADecoderOutOfTimeTakesACommandAtATimeAndReadsAsTheWhole) {
    const QByteArray stream = mixedCommandStream();
    const QStringList expected = wholeStreamLines(QStringLiteral("NET"), stream);
    DecoderHarness printer;
    qsizetype offset = 0;
    int feeds = 0;
    while (offset < stream.size()) {
        const qsizetype taken =
            printer.decoder.feed(QByteArrayView(stream).sliced(offset), QDeadlineTimer(0));
        ASSERT_GT(taken, 0);
        offset += taken;
        ++feeds;
    }
    printer.decoder.finish();
    EXPECT_EQ(printer.texts(), expected);
    // One feed a command or run of text: as many feeds as lines, but for the line the end of the job adds.
    EXPECT_GE(feeds, expected.size() - 1);
}

// Streams whose decoding once depended on where a read ended.
struct SplitRow {
    const char *name;
    QByteArray stream;
    qsizetype firstRead;
    qint64 jobLimit;
    const char *shown;  // a log line the whole stream gives
    QByteArray replies; // what it answers
};

class SplitTable : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitTable, TheSplitReadsAsTheWhole) {
    const SplitRow &row = GetParam();
    DecoderHarness whole(QStringLiteral("NET"), QString(), row.jobLimit);
    whole.job(row.stream);
    EXPECT_TRUE(whole.texts().contains(QString::fromUtf8(row.shown)))
        << whole.texts().join('\n').toStdString();
    EXPECT_EQ(whole.replies, row.replies);
    DecoderHarness split(QStringLiteral("NET"), QString(), row.jobLimit);
    split.decoder.feed(QByteArrayView(row.stream).first(row.firstRead));
    split.decoder.feed(QByteArrayView(row.stream).sliced(row.firstRead));
    split.decoder.finish();
    EXPECT_EQ(split.texts(), whole.texts());
    EXPECT_EQ(split.replies, whole.replies);
    EXPECT_EQ(split.machine.state.settings(), whole.machine.state.settings());
    EXPECT_EQ(split.machine.receiptsCut(), whole.machine.receiptsCut());
    EXPECT_EQ(split.paper.preview(), whole.paper.preview());
}

const SplitRow splitRows[] = {
    // The amount holds at most 64 characters: a CR further on does not swallow the status request.
    {"LED amount longer than the display",
     QByteArray::fromHex("1B5141") + QByteArray(64, '1') + QByteArray::fromHex("1004010D"), 10,
     Parser::defaultJobLimit,
     "NET   10 04 01  status request DLE EOT 1: answered 12 (on line, drawer closed)",
     QByteArray::fromHex("12")},
    // A read ending after 256 text bytes, the last the first half of a Chinese character.
    {"Chinese character across a read",
     QByteArray(255, 'A') + QByteArray::fromHex("B0A1") + "\n",
     256,
     Parser::defaultJobLimit,
     "NET   B0 A1  text: \"\u554A\"",
     {}},
    // A read ending exactly at the job limit, the next one bringing more.
    {"read ending at the job limit",
     QByteArray(1000, 'A') + "BBBB",
     1000,
     1000,
     "NET   job limit of 1000 bytes reached: the rest of the job is discarded",
     {}},
    // A receipt is cut where it reaches the paper limit, not where a read ends.
    {"receipt at the paper limit",
     QByteArray::fromHex("1B4AFF").repeated(240),
     301,
     Parser::defaultJobLimit,
     "PAPER  receipt reached 60000 dots without a cut: cut (receipt-001.png)",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Fragments, SplitTable, ::testing::ValuesIn(splitRows),
                         rowName<::testing::TestParamInfo<SplitRow>>);

class LinkFragments : public ::testing::Test {
  protected:
    void SetUp() override {
        // Receipts are numbered by the printer, which serves every split in turn.
        QObject::connect(&printer, &Printer::logged, [this](const QString &line) {
            lines << QString(line).replace(QRegularExpression("receipt-\\d+"), "receipt-001");
        });
        QObject::connect(&printer, &Printer::settled, [this] { ++settled; });
    }

    // Sends the stream in two writes split at every point, each time waiting until the printer took
    // in the first part, and expects the log of the whole stream.
    void sendSplit(const QString &link, const std::function<int()> &open,
                   const std::function<void(int)> &close) {
        const QByteArray stream = mixedCommandStream();
        const QStringList expected = wholeStreamLines(link, stream);
        int fd = open();
        ASSERT_GE(fd, 0);
        for (qsizetype split = 1; split < stream.size(); ++split) {
            lines.clear();
            const int before = settled;
            ASSERT_TRUE(writeAll(fd, QByteArrayView(stream).first(split)));
            ASSERT_TRUE(waitUntil([&] { return settled > before; })) << split;
            ASSERT_TRUE(writeAll(fd, QByteArrayView(stream).sliced(split)));
            ASSERT_TRUE(waitUntil([&] { return lines.size() >= expected.size(); })) << split;
            ASSERT_EQ(lines, expected) << "split at " << split;
            if (close) {
                close(fd);
                fd = open();
                ASSERT_GE(fd, 0);
            }
        }
        ::close(fd);
    }

    TestEnvironment environment;
    Printer printer{QString()};
    QStringList lines;
    int settled = 0;
};

TEST_F(LinkFragments, OverAPseudoTerminal) {
    SerialLink link(printer, 3, SerialLink::Options{});
    QString error;
    ASSERT_TRUE(link.open(&error)) << error.toStdString();
    const QString entry = DeviceMap().entryPath({RouteKind::Serial, 3});
    ASSERT_EQ(QFile::symLinkTarget(entry), link.devicePath());
    sendSplit(
        QStringLiteral("COM3"),
        [&] {
            const int fd = ::open(QFile::encodeName(entry).constData(), O_RDWR | O_NOCTTY);
            termios settings{};
            tcgetattr(fd, &settings);
            cfmakeraw(&settings);
            tcsetattr(fd, TCSANOW, &settings);
            return fd;
        },
        nullptr);
}

TEST_F(LinkFragments, OverTcp) {
    NetworkLink link(printer);
    QString error;
    ASSERT_TRUE(link.listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    const quint16 port = link.port();
    const auto connectLoopback = [port] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    };
    sendSplit(QStringLiteral("NET"), connectLoopback, [](int fd) { ::close(fd); });
}

} // namespace
