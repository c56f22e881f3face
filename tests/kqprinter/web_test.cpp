// kqprinter's web view, the real program on loopback: the page, the state and receipts for scripts, each
// receipt's PNG by number, the live event stream, and what it refuses to strangers.
#include "printerprocess.h"
#include "support/gtestqt.h"
#include "webclient.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QStringList webOnLoopback{"--listen", "127.0.0.1:0", "--http", "127.0.0.1:0"};

QJsonDocument json(const HttpReply &reply) {
    return QJsonDocument::fromJson(reply.body);
}

// Reads an event stream until it holds the text (bounded); what arrived so far is in *stream.
bool streamUntil(QTcpSocket &socket, const QByteArray &text, QByteArray *stream) {
    return PrinterProcess::waitUntil([&] {
        socket.waitForReadyRead(10);
        *stream += socket.readAll();
        return stream->contains(text);
    });
}

TEST(WebView, ServesThePageStateReceiptsAndLogWithoutAnOutputFolder) {
    PrinterProcess printer;
    ASSERT_TRUE(printer.start(webOnLoopback));
    const quint16 port = webPort(printer);
    ASSERT_NE(port, 0);

    const HttpReply page = get(port, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_TRUE(page.body.contains("new EventSource('/events')"));
    EXPECT_TRUE(page.header("Content-Security-Policy").contains("default-src 'none'"));
    EXPECT_EQ(json(get(port, "/state.json")).object().value("receipts").toInt(-1), 0);
    EXPECT_EQ(json(get(port, "/receipts.json")).array(), QJsonArray());
    EXPECT_EQ(exchange(port, "GET /state.json HTTP/1.0\r\n\r\n").status, 200) << "a request without a Host";
    EXPECT_EQ(exchange(port, "GET /state.json HTTP/1.1\r\nHost: localhost:8080\r\n\r\n").status, 200);
    EXPECT_EQ(exchange(port, "GET /state.json HTTP/1.1\r\nHost: [::1]:8080\r\n\r\n").status, 200);

    ASSERT_TRUE(printReceipt(printer.port(), "Receipt for the web view"));
    ASSERT_TRUE(printer.waitForLineContaining("full cut (receipt-001.png)"));

    const HttpReply state = get(port, "/state.json");
    EXPECT_EQ(state.header("Content-Type"), "application/json");
    EXPECT_EQ(json(state).object().value("receipts").toInt(), 1);
    EXPECT_EQ(json(state).object().value("status").toString(), "online");
    const QJsonArray receipts = json(get(port, "/receipts.json")).array();
    ASSERT_EQ(receipts.size(), 1);
    const QJsonObject listed = receipts.first().toObject();
    EXPECT_EQ(listed.value("number").toInt(), 1);
    EXPECT_EQ(listed.value("url").toString(), "/receipts/1.png");

    const HttpReply png = get(port, "/receipts/1.png");
    EXPECT_EQ(png.status, 200);
    EXPECT_EQ(png.header("Content-Type"), "image/png");
    QImage receipt;
    ASSERT_TRUE(receipt.loadFromData(png.body, "PNG"));
    EXPECT_EQ(receipt.width(), 576);
    EXPECT_EQ(receipt.height(), listed.value("height").toInt());
    const QImage gray = receipt.convertToFormat(QImage::Format_Grayscale8);
    bool printed = false;
    for (int y = 0; y < gray.height() && !printed; ++y)
        for (int x = 0; x < gray.width() && !printed; ++x)
            printed = qGray(gray.pixel(x, y)) < 128;
    EXPECT_TRUE(printed) << "the receipt's text is on the picture";

    const HttpReply log = get(port, "/log.txt");
    EXPECT_EQ(log.status, 200);
    EXPECT_TRUE(log.body.contains("text: \"Receipt for the web view\"")) << log.body.toStdString();
    EXPECT_TRUE(log.body.contains("KQPRINTER  NET listening on 127.0.0.1:")) << "the log since the start";
    EXPECT_EQ(printer.stop(SIGTERM), 0);
}

TEST(WebView, APortInUseEndsTheStartWithTheReason) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    QProcess process;
    process.start(KQPRINTER_BINARY,
                  {"--no-window", "--listen", "off", "--http", QStringLiteral("%1").arg(taken.serverPort())});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains(
        QStringLiteral("kqprinter: HTTP: cannot listen on 127.0.0.1:%1: ").arg(taken.serverPort()).toUtf8()));
}

TEST(WebView, TheEventStreamStartsWithEverythingAndBringsEachReceiptAsItIsCut) {
    PrinterProcess printer;
    ASSERT_TRUE(printer.start(webOnLoopback));
    const quint16 port = webPort(printer);
    ASSERT_TRUE(printReceipt(printer.port(), "Before the page"));
    ASSERT_TRUE(printer.waitForLineContaining("(receipt-001.png)"));

    QTcpSocket events;
    events.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(events.waitForConnected(5000));
    events.write("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray stream;
    ASSERT_TRUE(streamUntil(events, "event: snapshot\ndata: ", &stream)) << stream.toStdString();
    ASSERT_TRUE(streamUntil(events, "}\n\n", &stream));
    EXPECT_TRUE(stream.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(stream.contains("Content-Type: text/event-stream"));
    const qsizetype data = stream.indexOf("event: snapshot\ndata: ") + 22;
    const QJsonObject snapshot =
        QJsonDocument::fromJson(stream.mid(data, stream.indexOf('\n', data) - data)).object();
    EXPECT_EQ(snapshot.value("receipts").toArray().size(), 1);
    EXPECT_TRUE(snapshot.value("log").toArray().contains(QJsonValue(
        QStringLiteral("NET   42 65 66 6F 72 65 20 74 68 65 20 70 61 67 65  text: \"Before the page\""))));
    EXPECT_EQ(snapshot.value("state").toObject().value("receipts").toInt(), 1);

    stream.clear();
    ASSERT_TRUE(printReceipt(printer.port(), "While the page is open"));
    EXPECT_TRUE(streamUntil(events, "event: receipt\ndata: {\"dropped\":[],\"height\":", &stream))
        << stream.toStdString();
    EXPECT_TRUE(streamUntil(events, "\"number\":2}\n\n", &stream)) << stream.toStdString();
    EXPECT_TRUE(streamUntil(events, "text: \\\"While the page is open\\\"", &stream)) << stream.toStdString();
    EXPECT_TRUE(streamUntil(events, "event: state\n", &stream)) << stream.toStdString();
}

// The faults of the first event of that kind in the stream, once it arrived whole (bounded).
QJsonObject eventFaults(QTcpSocket &socket, const QByteArray &event, QByteArray *stream) {
    const QByteArray head = "event: " + event + "\ndata: ";
    if (!streamUntil(socket, head, stream))
        return {};
    const qsizetype data = stream->indexOf(head) + head.size();
    if (!PrinterProcess::waitUntil([&] {
            socket.waitForReadyRead(10);
            *stream += socket.readAll();
            return stream->indexOf("\n\n", data) >= 0;
        }))
        return {};
    const QJsonObject object =
        QJsonDocument::fromJson(stream->mid(data, stream->indexOf('\n', data) - data)).object();
    return object.value("state").toObject().value("faults").toObject();
}

// A fault set through the control socket reaches an open page at once, in the state it shows.
TEST(WebView, TheEventStreamBringsEachFaultStateAsItChanges) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("control"));
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--listen", "off", "--http", "127.0.0.1:0", "--control", path}));
    const quint16 port = webPort(printer);
    ASSERT_TRUE(get(port, "/").body.contains("<li id=\"fault-paper_out\">paper out</li>"));
    QTcpSocket events;
    events.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(events.waitForConnected(5000));
    events.write("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray stream;
    QJsonObject faults = eventFaults(events, "snapshot", &stream);
    EXPECT_EQ(faults.value("paper_out"), QJsonValue(false)) << stream.toStdString();
    EXPECT_EQ(faults.value("cover_open"), QJsonValue(false)) << stream.toStdString();

    QLocalSocket control;
    control.connectToServer(path);
    ASSERT_TRUE(control.waitForConnected(5000));
    for (const auto &[line, key] :
         {std::pair{"paper out", "paper_out"}, std::pair{"cover open", "cover_open"}}) {
        stream.clear();
        control.write(QByteArray(line) + '\n');
        faults = eventFaults(events, "state", &stream);
        EXPECT_EQ(faults.value(key), QJsonValue(true)) << line << ": " << stream.toStdString();
    }
    EXPECT_EQ(faults.value("paper_out"), QJsonValue(true)) << "still out with the cover open";
}

TEST(WebView, KeepsTheNewestReceiptsWithinTheLimitInMemory) {
    PrinterProcess printer;
    ASSERT_TRUE(printer.start(webOnLoopback + QStringList{"--max-receipts", "2"}));
    const quint16 port = webPort(printer);
    for (const char *text : {"first", "second", "third"})
        ASSERT_TRUE(printReceipt(printer.port(), text));
    ASSERT_TRUE(printer.waitForLineContaining("(receipt-003.png)"));
    QList<int> numbers;
    for (const QJsonValue &receipt : json(get(port, "/receipts.json")).array())
        numbers << receipt.toObject().value("number").toInt();
    EXPECT_EQ(numbers, (QList<int>{3, 2})) << "newest first";
    EXPECT_EQ(get(port, "/receipts/1.png").status, 404);
    EXPECT_EQ(get(port, "/receipts/2.png").status, 200);
    EXPECT_EQ(get(port, "/receipts/3.png").status, 200);
}

TEST(WebView, ARequestArrivingInSmallPiecesIsServed) {
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--listen", "off", "--http", "127.0.0.1:0"}));
    const quint16 port = webPort(printer);
    // Nearly the whole limit, so counting any piece twice would refuse it.
    const QByteArray request =
        "GET /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: " + QByteArray(15 * 1024, 'f') +
        "\r\nConnection: close\r\n\r\n";
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(socket.waitForConnected(5000));
    for (qsizetype done = 0; done < request.size(); done += 512) {
        socket.write(request.mid(done, 512));
        ASSERT_TRUE(socket.waitForBytesWritten(5000));
        socket.waitForReadyRead(5); // a turn for the server between pieces
    }
    QByteArray answer = socket.readAll();
    ASSERT_TRUE(PrinterProcess::waitUntil([&] {
        socket.waitForReadyRead(10);
        answer += socket.readAll();
        return answer.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK")) << answer.left(200).toStdString();
}

TEST(WebView, EachRequestOnAConnectionHasTheWholeLimit) {
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--listen", "off", "--http", "127.0.0.1:0"}));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, webPort(printer));
    ASSERT_TRUE(socket.waitForConnected(5000));
    // Together past the limit, each well within it.
    const QByteArray request =
        "GET /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: " + QByteArray(7000, 'f') + "\r\n\r\n";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(exchange(socket, request).status, 200) << i;
}

struct RefusalRow {
    const char *name;
    QByteArray request;
    int status;
};

void PrintTo(const RefusalRow &row, std::ostream *out) {
    *out << row.name;
}

const QByteArray closing = " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

const RefusalRow refusalRows[] = {
    {"parent of the root", "GET /../state.json" + closing, 404},
    {"traversal under receipts", "GET /receipts/../../../../etc/passwd" + closing, 404},
    {"encoded traversal", "GET /%2e%2e/%2e%2e/%2e%2e/etc/passwd" + closing, 404},
    {"a file name", "GET /etc/passwd" + closing, 404},
    {"a receipt's file name", "GET /receipt-001.png" + closing, 404},
    {"receipt zero", "GET /receipts/0.png" + closing, 404},
    {"a number with a leading zero", "GET /receipts/01.png" + closing, 404},
    {"a receipt not printed", "GET /receipts/2.png" + closing, 404},
    {"a receipt number with a NUL", "GET /receipts/1.png%00" + closing, 404},
    {"a negative number", "GET /receipts/-1.png" + closing, 404},
    {"a number past int", "GET /receipts/99999999999.png" + closing, 404},
    {"a post", "POST /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\nab", 405},
    {"a host name rebound to loopback",
     "GET /state.json HTTP/1.1\r\nHost: printer.example:8080\r\nConnection: close\r\n\r\n", 403},
    {"a head past the limit",
     "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: " + QByteArray(20000, 'a') + "\r\n\r\n", 413},
    {"a body past the limit",
     "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000000\r\n\r\n" + QByteArray(24000, 'b'), 413},
};

class WebRefusal : public ::testing::TestWithParam<RefusalRow> {
  protected:
    static void SetUpTestSuite() {
        printer = std::make_unique<PrinterProcess>();
        ASSERT_TRUE(printer->start(webOnLoopback));
        port = webPort(*printer);
        ASSERT_TRUE(printReceipt(printer->port(), "the only receipt"));
        ASSERT_TRUE(printer->waitForLineContaining("(receipt-001.png)"));
    }
    static void TearDownTestSuite() { printer.reset(); }

    static std::unique_ptr<PrinterProcess> printer;
    static quint16 port;
};

std::unique_ptr<PrinterProcess> WebRefusal::printer;
quint16 WebRefusal::port = 0;

TEST_P(WebRefusal, AnswersWithoutAFileAndKeepsServing) {
    const RefusalRow &row = GetParam();
    ASSERT_NE(port, 0);
    const HttpReply reply = exchange(port, row.request);
    EXPECT_EQ(reply.status, row.status);
    EXPECT_FALSE(reply.body.contains("root:")) << "no file is ever read";
    EXPECT_FALSE(reply.body.startsWith("\x89PNG"));
    EXPECT_EQ(get(port, "/receipts/1.png").status, 200) << "the view goes on serving";
}

INSTANTIATE_TEST_SUITE_P(WebView, WebRefusal, ::testing::ValuesIn(refusalRows),
                         rowName<::testing::TestParamInfo<RefusalRow>>);

TEST(WebView, ConnectionsAndEventStreamsAreBounded) {
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--listen", "off", "--http", "127.0.0.1:0"}));
    const quint16 port = webPort(printer);
    std::vector<std::unique_ptr<QTcpSocket>> streams;
    const auto openStream = [&] {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket->waitForConnected(5000));
        socket->write("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray head;
        PrinterProcess::waitUntil([&] {
            socket->waitForReadyRead(10);
            head += socket->readAll();
            return head.contains("\r\n\r\n");
        });
        streams.push_back(std::move(socket));
        return head;
    };
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(openStream().startsWith("HTTP/1.1 200 OK")) << i;
    EXPECT_TRUE(openStream().startsWith("HTTP/1.1 503")) << "a ninth stream";
    streams.front()->abort();
    streams.erase(streams.begin());
    streams.pop_back();
    EXPECT_TRUE(PrinterProcess::waitUntil([&] {
        const QByteArray head = openStream();
        const bool opened = head.startsWith("HTTP/1.1 200 OK");
        if (!opened)
            streams.pop_back();
        return opened;
    })) << "a stream that closed frees its place";

    // 8 streams are open; 24 more connections take the rest, the next one is refused.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 24; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(idle.back()->waitForConnected(5000));
    }
    ASSERT_TRUE(PrinterProcess::waitUntil([&] { return get(port, "/state.json").status == 503; }));
    idle.clear();
    EXPECT_TRUE(PrinterProcess::waitUntil([&] { return get(port, "/state.json").status == 200; }))
        << "closed connections free their places";
}

} // namespace
