// The web view's parts in this process: the receipts it keeps in memory, and an event stream whose reader
// stops reading.
#include "kqprinter/links/printer.h"
#include "kqprinter/web/receiptshelf.h"
#include "kqprinter/web/webview.h"
#include "support/eventwait.h"
#include "support/gtestqt.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct ShelfRow {
    const char *name;
    OutputFolder::Limits limits;
    QList<int> pngSizes; // receipts 1, 2, ... with PNGs of these sizes
    QList<int> kept;     // the numbers kept, oldest first
    QList<int> dropped;  // the numbers dropped by the last receipt
};

void PrintTo(const ShelfRow &row, std::ostream *out) {
    *out << row.name;
}

class ShelfTable : public ::testing::TestWithParam<ShelfRow> {};

TEST_P(ShelfTable, KeepsTheNewestWithinCountAndSize) {
    const ShelfRow &row = GetParam();
    ReceiptShelf shelf;
    shelf.setLimits(row.limits);
    QList<int> dropped;
    for (int number = 1; number <= row.pngSizes.size(); ++number)
        dropped = shelf.add(ReceiptShelf::Receipt{number, 10, QByteArray(row.pngSizes[number - 1], 'p')});
    QList<int> kept;
    qint64 bytes = 0;
    for (const ReceiptShelf::Receipt &receipt : shelf.receipts()) {
        kept << receipt.number;
        bytes += receipt.png.size();
    }
    EXPECT_EQ(kept, row.kept);
    EXPECT_EQ(dropped, row.dropped);
    EXPECT_EQ(shelf.bytes(), bytes);
    for (int number = 1; number <= row.pngSizes.size(); ++number)
        EXPECT_EQ(shelf.find(number) != nullptr, kept.contains(number)) << number;
}

const ShelfRow shelfRows[] = {
    {"within both", {3, 100}, {10, 10, 10}, {1, 2, 3}, {}},
    {"past the count", {2, 100}, {10, 10, 10}, {2, 3}, {1}},
    {"past the size, several go", {10, 100}, {40, 40, 40, 90}, {4}, {2, 3}},
    {"the newest stays however large", {10, 100}, {10, 500}, {2}, {1}},
};

INSTANTIATE_TEST_SUITE_P(ReceiptShelf, ShelfTable, ::testing::ValuesIn(shelfRows),
                         rowName<::testing::TestParamInfo<ShelfRow>>);

bool waitUntil(const std::function<bool()> &condition) {
    return waitForEvents(condition, 10000);
}

// The head of the answer to a new event stream request, read while this process serves it.
QByteArray streamAnswer(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QByteArray answer;
    bool asked = false;
    waitUntil([&] {
        if (!asked && socket.state() == QAbstractSocket::ConnectedState) {
            socket.write("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            asked = true;
        }
        answer += socket.readAll();
        return answer.contains("\r\n\r\n");
    });
    return answer.left(answer.indexOf("\r\n"));
}

TEST(WebViewStream, AReaderThatStopsReadingIsDroppedOnceItsBacklogPassesTheLimit) {
    Printer printer{QString()};
    WebLimits limits;
    limits.streams = 1;
    limits.backlogBytes = 64 * 1024;
    WebView view(printer, OutputFolder::Limits{}, limits);
    QString error;
    ASSERT_TRUE(view.open(QHostAddress::LocalHost, 0, &error)) << error.toStdString();

    // A client with the smallest receive buffer takes the only stream and never reads.
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    const int smallest = 1;
    ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(view.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    const char request[] = "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(::send(client, request, sizeof request - 1, 0), ssize_t(sizeof request - 1));
    ASSERT_TRUE(waitUntil([&] {
        char head[16];
        return ::recv(client, head, sizeof head, MSG_PEEK | MSG_DONTWAIT) > 0;
    }));
    EXPECT_EQ(streamAnswer(view.port()), "HTTP/1.1 503 Service Unavailable");

    // More events than the kernel's buffers hold, in lines as long as the view keeps them.
    const QString line(WebView::logLineChars, QLatin1Char('x'));
    EXPECT_TRUE(waitUntil([&] {
        for (int i = 0; i < 100; ++i)
            printer.note(QStringLiteral("TEST"), line);
        return streamAnswer(view.port()) == "HTTP/1.1 200 OK";
    })) << "the reader that stopped still holds its stream";
    ::close(client);
}

TEST(WebViewStream, WhatWasWaitingWhenAPageConnectedReachesItOnce) {
    Printer printer{QString()};
    WebView view(printer, OutputFolder::Limits{});
    QString error;
    ASSERT_TRUE(view.open(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, view.port());
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    // Logged while the events of the moment still wait to go out together.
    printer.note(QStringLiteral("TEST"), QStringLiteral("logged as the page connects"));
    socket.write("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray stream;
    ASSERT_TRUE(waitUntil([&] {
        stream += socket.readAll();
        return stream.contains("event: snapshot");
    }));
    printer.note(QStringLiteral("TEST"), QStringLiteral("logged later"));
    // Events keep their order, so a second copy of the first line would come before the later one.
    ASSERT_TRUE(waitUntil([&] {
        stream += socket.readAll();
        return stream.contains("logged later");
    }));
    EXPECT_EQ(stream.count("logged as the page connects"), 1) << stream.toStdString();
}

} // namespace
