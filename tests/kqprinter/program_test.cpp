// The real kqprinter program, reached through kqsetup's own routes: serial, parallel and network.
#include "actions/jobrunner.h"
#include "actions/toolactions.h"
#include "app/autodisconnect.h"
#include "coms/statusquery.h"
#include "link/comport.h"
#include "link/devicemap.h"
#include "link/kqnetio.h"
#include "link/outputfile.h"
#include "link/printerlink.h"
#include "printerprocess.h"
#include "service/impacttest.h"
#include "support/gtestqt.h"
#include "support/testenvironment.h"
#include "zbarreader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class Program : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(out.isValid()); }
    QJsonObject state() const {
        QFile file(QDir(out.path()).filePath(QStringLiteral("state.json")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    bool waitForMinutes(int minutes) {
        return PrinterProcess::waitUntil(
            [&] { return state().value("auto_disconnect").toObject().value("minutes").toInt() == minutes; });
    }
    // kqsetup's own route: open, write, close.
    bool send(const QByteArray &bytes, const Endpoint &endpoint) {
        return sendBytes(bytes, endpoint, PrinterPorts{cp, file}).delivered();
    }
    QString entry(const char *name) const { return QDir(DeviceMap().folder()).filePath(QLatin1String(name)); }

    TestEnvironment environment;
    QTemporaryDir out;
    TComPort cp;
    OutputFile file;
};

TEST_F(Program, AutoDisconnectArrivesOverComLptAndTcp) {
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--com", "3", "--lpt", "1", "--listen", "127.0.0.1:0", "--out", out.path()}));
    ASSERT_NE(printer.port(), 0);

    ASSERT_TRUE(send(autoDisconnectCommand(3), Endpoint::serial("COM3", 9600)));
    EXPECT_TRUE(waitForMinutes(3));
    EXPECT_TRUE(printer.waitForLineContaining(
        "COM3  1F 1B 1F 95 01 02 03 11 12 13 33 03  auto-disconnect: on after 3 minutes"));

    ASSERT_TRUE(send(autoDisconnectCommand(7), Endpoint::parallel("LPT1")));
    EXPECT_TRUE(waitForMinutes(7));
    EXPECT_TRUE(printer.waitForLineContaining("LPT1  1F 1B 1F 95 01 02 03 11 12 13 33 07"));

    KQNetSetPortForTesting(printer.port());
    ASSERT_TRUE(send(autoDisconnectCommand(9), Endpoint::network("127.0.0.1", printer.port())));
    EXPECT_TRUE(waitForMinutes(9));
    EXPECT_TRUE(printer.waitForLineContaining("NET   1F 1B 1F 95 01 02 03 11 12 13 33 09"));

    ASSERT_TRUE(send(autoDisconnectOffCommand(), Endpoint::parallel("LPT1")));
    EXPECT_TRUE(PrinterProcess::waitUntil([&] {
        return state().value("auto_disconnect").toObject() == QJsonObject{{"enabled", false}, {"minutes", 9}};
    }));
}

TEST_F(Program, StatusDetectionSeesTheConfiguredAnswer) {
    struct Case {
        const char *status;
        int family;
        PrinterStatus expected;
    };
    const Case cases[] = {
        {"online", 0, PrinterStatus::OnLine},   {"offline", 2, PrinterStatus::OffLine},
        {"none", 1, PrinterStatus::NoPrinter},  {"online", 3, PrinterStatus::OnLine},
        {"offline", 3, PrinterStatus::OffLine}, {"none", 3, PrinterStatus::NoPrinter},
    };
    for (const Case &c : cases) {
        PrinterProcess printer;
        ASSERT_TRUE(printer.start({"--com", "2", "--listen", "off", "--status", c.status}));
        const StatusJob check = statusCheck(c.family, RouteKind::Serial, std::nullopt);
        const QByteArray reply =
            JobRunner([] { return Endpoint::serial("COM2", 9600); }, {cp, file}).run(check.job).reply;
        EXPECT_EQ(printerStatus(maskedReplyText(reply, check.query.mask), check.query), c.expected)
            << c.status << c.family;
        EXPECT_EQ(printer.stop(SIGTERM), 0);
    }
}

TEST_F(Program, StatusAnswersGoBackOverTcp) {
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--listen", "127.0.0.1:0", "--status", "offline"}));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, printer.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(QByteArray::fromHex("1004011B76"));
    QByteArray reply;
    ASSERT_TRUE(PrinterProcess::waitUntil([&] {
        socket.waitForReadyRead(10);
        reply += socket.readAll();
        return reply.size() >= 2;
    }));
    EXPECT_EQ(reply, QByteArray::fromHex("1A0C"));
}

TEST_F(Program, ReceiptsAreAsWideAsThePaperChosen) {
    for (const auto &[paper, dots] : {std::pair{"58", 384}, std::pair{"80", 576}}) {
        QTemporaryDir receipts;
        PrinterProcess printer;
        ASSERT_TRUE(printer.start({"--listen", "127.0.0.1:0", "--out", receipts.path(), "--paper", paper}));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, printer.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(QByteArray("58 or 80\n") + QByteArray::fromHex("1D5600"));
        ASSERT_TRUE(printer.waitForLineContaining("full cut (receipt-001.png)"));
        EXPECT_EQ(QImage(QDir(receipts.path()).filePath("receipt-001.png")).width(), dots) << paper;
    }
}

TEST_F(Program, PosReceiptWithCodeTableAndPagePrintsOverTcp) {
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--listen", "127.0.0.1:0", "--out", out.path()}));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, printer.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    // An é in PC850, then a page of 100 × 50 dots running top to bottom with one white-on-black cell, and a
    // full cut.
    socket.write(
        QByteArray::fromHex("1C2E 1B7402 82 0A 1B4C 1B57 0000 0000 6400 3200 1B5403 1D4201 20 0C 1D5600"));
    ASSERT_TRUE(printer.waitForLineContaining("full cut (receipt-001.png)"));
    EXPECT_TRUE(printer.waitForLineContaining(QStringLiteral("NET   82  text: \"é\"")));
    EXPECT_TRUE(printer.waitForLineContaining("NET   1B 54 03  page direction: top to bottom"));
    EXPECT_TRUE(printer.waitForLineContaining("NET   0C  print page, back to standard mode"));
    const QImage receipt(QDir(out.path()).filePath("receipt-001.png"));
    ASSERT_EQ(receipt.size(), QSize(576, 30 + 50));
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 12; ++x)
            ink += qGray(receipt.pixel(x, y)) < 128;
    EXPECT_GT(ink, 10); // the é
    // The page: its cell turned, at the top right of the page.
    for (int y = 30; y < 80; ++y)
        for (int x = 0; x < 576; ++x)
            ASSERT_EQ(qGray(receipt.pixel(x, y)) < 128, x >= 76 && x < 100 && y < 30 + 12) << x << "," << y;
}

// A point-of-sale receipt over TCP: its barcode and QR code read back from the receipt written.
TEST_F(Program, ABarcodeAndAQrCodeOverTcpReadBackFromTheReceipt) {
    PrinterProcess printer;
    ASSERT_TRUE(printer.start({"--listen", "127.0.0.1:0", "--out", out.path()}));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, printer.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    const QByteArray qrData = "receipt 0042 total 12.34";
    const int qrLength = 3 + int(qrData.size());
    socket.write(QByteArray("Total 12.34\n") + QByteArray::fromHex("1B6101 1D6850 1D4802 1D6B490A") +
                 "{BNo. 0042" + QByteArray::fromHex("0A 1D286B0300314304 1D286B") + char(qrLength) + '\0' +
                 QByteArray::fromHex("315030") + qrData + QByteArray::fromHex("1D286B0300315130 1D5600"));
    ASSERT_TRUE(printer.waitForLineContaining("full cut (receipt-001.png)"));
    const QImage receipt(QDir(out.path()).filePath("receipt-001.png"));
    ASSERT_FALSE(receipt.isNull());
    const QStringList read = zbarRead(receipt).split('\n');
    EXPECT_TRUE(read.contains("CODE-128:No. 0042")) << read.join(' ').toStdString();
    EXPECT_TRUE(read.contains("QR-Code:" + QString::fromLatin1(qrData))) << read.join(' ').toStdString();
}

TEST_F(Program, ExitRemovesExactlyItsOwnLinks) {
    for (int signal : {SIGTERM, SIGINT}) {
        PrinterProcess printer;
        ASSERT_TRUE(printer.start({"--com", "3", "--com", "4", "--lpt", "1", "--listen", "off"}));
        ASSERT_TRUE(QFileInfo(entry("com3")).isSymLink());
        ASSERT_TRUE(QFileInfo(entry("lpt1")).isSymLink());
        // Someone points com4 elsewhere meanwhile: that entry is no longer the printer's.
        ASSERT_TRUE(QFile::remove(entry("com4")));
        ASSERT_TRUE(QFile::link("/dev/null", entry("com4")));
        EXPECT_EQ(printer.stop(signal), 0);
        EXPECT_FALSE(QFileInfo(entry("com3")).isSymLink()) << signal;
        EXPECT_FALSE(QFileInfo(entry("lpt1")).isSymLink()) << signal;
        EXPECT_EQ(QFileInfo(entry("com4")).symLinkTarget(), "/dev/null") << signal;
        QFile::remove(entry("com4"));
    }
}

TEST_F(Program, AnEntryInUseIsNeitherTakenNorRemoved) {
    ASSERT_TRUE(QFile::link("/dev/null", entry("com5")));
    QProcess process;
    process.start(KQPRINTER_BINARY, {"--no-window", "--com", "5", "--listen", "off"});
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("com5 already exists"));
    EXPECT_EQ(QFileInfo(entry("com5")).symLinkTarget(), "/dev/null");
}

TEST_F(Program, HelpVersionAndUsageErrorsWithoutWindowOrLinks) {
    struct Case {
        QStringList arguments;
        int exitCode;
        const char *out, *err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: kqprinter [options]", ""},
        {{"--version"}, 0, "kqprinter 1.", ""},
        {{"--com", "3", "--status", "busy"},
         2,
         "",
         "kqprinter: bad value for --status: busy\nUsage: kqprinter"},
    };
    for (const Case &c : cases) {
        QProcess process;
        process.start(KQPRINTER_BINARY, c.arguments);
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().startsWith(c.out)) << c.out;
        EXPECT_TRUE(process.readAllStandardError().startsWith(c.err)) << c.err;
    }
    EXPECT_FALSE(QFileInfo(entry("com3")).isSymLink());
}

TEST_F(Program, XoffHoldsASenderWithFlowControlUntilXon) {
    PrinterProcess printer;
    ASSERT_TRUE(
        printer.start({"--com", "6", "--listen", "off", "--xoff-after", "100", "--xoff-hold", "300"}));
    const QByteArray stream = impactTestCommand(ImpactTestSettings{});
    ASSERT_TRUE(send(stream, Endpoint::serial("COM6", 115200)));
    ASSERT_TRUE(printer.waitForLineContaining("initialize printer and display", 5000));
    ASSERT_TRUE(printer.waitForLineContaining("text: \"测试机芯完成\""));
    const QStringList lines = printer.lines();
    const qsizetype xoff = lines.indexOf(QRegularExpression("COM6  XOFF sent after \\d+ bytes; held 300 ms"));
    const qsizetype xon = lines.indexOf(QRegularExpression("COM6  XON sent"));
    ASSERT_GE(xoff, 0);
    ASSERT_GT(xon, xoff);
    // The sender waited: the end of the stream came after XON.
    EXPECT_GT(lines.indexOf(QRegularExpression(".*测试机芯完成.*")), xon);
    EXPECT_EQ(lines.filter("unknown").size(), 0);
}

} // namespace
