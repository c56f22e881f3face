#include "core/errors.h"
#include "link/comport.h"
#include "link/outputfile.h"
#include "link/printerlink.h"
#include "linktest.h"
#include "support/deviceprinter.h"
#include "support/errortext.h"
#include "support/messagerecorder.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include "support/gtestqt.h"
#include <QFile>
#include <QSerialPort>
#include <optional>
#include <termios.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QByteArray withNulBytes("\x1B\x40\x00\x00\x1D\x56\x00", 7);

Endpoint lpt(const QString &name) {
    return Endpoint::parallel(name);
}

Endpoint com(const QString &name, qint32 rate = 9600) {
    return Endpoint::serial(name, rate);
}

// The failure's kind and text, to compare with what a test expects.
std::pair<LinkErrorKind, QString> kindAndText(const std::optional<LinkError> &error) {
    return error ? std::make_pair(error->kind, error->text)
                 : std::make_pair(LinkErrorKind::Failed, QStringLiteral("no error"));
}

class Routes : public LinkTest {};

TEST_F(Routes, SerialRouteDeliversEveryByteAtTheChosenRate) {
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    EXPECT_TRUE(delivered(withNulBytes, com(QStringLiteral("COM3"), rateFromText(QStringLiteral("115200")))));
    EXPECT_EQ(printer.waitForBytes(withNulBytes.size()), withNulBytes);
    EXPECT_EQ(cp.BaudRate(), 115200);
    EXPECT_FALSE(cp.Connected());
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(Routes, SerialRateTextUnknownToTheLookupSends9600) {
    PtyPrinter printer(environment, QStringLiteral("COM1"));
    EXPECT_TRUE(delivered("A", com(QStringLiteral("COM1"), rateFromText(QStringLiteral("12345")))));
    EXPECT_EQ(printer.waitForBytes(1), "A");
    EXPECT_EQ(cp.BaudRate(), 9600);
}

// The endpoint's rate and flow control are the line's.
TEST_F(Routes, SerialRouteSetsTheEndpointsRateAndFlowControl) {
    struct Case {
        qint32 rate;
        FlowControl flow;
        bool xonXoff;
    };
    const Case cases[] = {
        {9600, FlowControl::Software, true},
        {57600, FlowControl::None, false},
        {2400, FlowControl::Software, true},
    };
    QByteArray sent;
    PtyPrinter printer(environment, QStringLiteral("COM4"));
    for (const Case &c : cases) {
        OpenedRoute opened = openRoute(Endpoint::serial(QStringLiteral("COM4"), c.rate, c.flow), {cp, file});
        ASSERT_TRUE(opened.route) << c.rate;
        EXPECT_EQ(printer.speed(), c.rate);
        EXPECT_EQ((printer.inputFlags() & IXON) != 0, c.xonXoff) << c.rate;
        EXPECT_EQ((printer.inputFlags() & IXOFF) != 0, c.xonXoff) << c.rate;
        const QByteArray bytes = QByteArray::number(c.rate);
        EXPECT_TRUE(opened.route->write(bytes).delivered());
        EXPECT_TRUE(opened.route->close().delivered());
        sent += bytes;
        EXPECT_EQ(printer.waitForBytes(sent.size()), sent);
    }
}

// The serial route reads what the printer answers: at once what has arrived, or waiting for it.
TEST_F(Routes, SerialRouteReadsThePrintersReply) {
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    OpenedRoute opened = openRoute(com(QStringLiteral("COM3")), {cp, file});
    ASSERT_TRUE(opened.route);
    EXPECT_TRUE(opened.route->canRead());
    EXPECT_EQ(opened.route->read(1, 0), QByteArray());
    printer.send("\x12\x1A");
    EXPECT_EQ(opened.route->read(1, 2000), "\x12");
    EXPECT_EQ(opened.route->read(4, 2000), "\x1A");
    EXPECT_TRUE(opened.route->close().delivered());
}

TEST_F(Routes, SerialRouteDeliversAStreamLongerThanTheBuffers) {
    PtyPrinter printer(environment, QStringLiteral("COM8"));
    QByteArray stream(20000, '\0');
    for (int i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<char>(i * 7 % 251);
    stream.replace('\x11', '\x01').replace('\x13', '\x03'); // XON and XOFF are flow control on this line
    EXPECT_TRUE(delivered(stream, com(QStringLiteral("COM8"))));
    EXPECT_EQ(printer.waitForBytes(stream.size()), stream);
}

TEST_F(Routes, MissingSerialPortIsCode2AndNothingIsLeftOpen) {
    EXPECT_EQ(kindAndText(failureOf("A", com(QStringLiteral("COM5")))),
              std::make_pair(LinkErrorKind::NotFound,
                             QStringLiteral("Unable to open com port (win error code: 2)")));
    environment.linkPort(QStringLiteral("COM6"), environment.path(QStringLiteral("gone")));
    EXPECT_EQ(kindAndText(failureOf("A", com(QStringLiteral("COM6")))),
              std::make_pair(LinkErrorKind::NotFound,
                             QStringLiteral("Unable to open com port (win error code: 2)")));
    EXPECT_FALSE(cp.Connected());
}

TEST_F(Routes, SerialPortHeldByAnotherProgramIsCode5) {
    PtyPrinter printer(environment, QStringLiteral("COM2"));
    QSerialPort other(printer.slavePath());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    EXPECT_EQ(
        kindAndText(failureOf("A", com(QStringLiteral("COM2")))),
        std::make_pair(LinkErrorKind::InUse, QStringLiteral("Unable to open com port (win error code: 5)")));
    other.close();
    EXPECT_TRUE(delivered("B", com(QStringLiteral("COM2"))));
    EXPECT_EQ(printer.waitForBytes(1), "B");
}

TEST_F(Routes, ParallelRouteWritesEveryByteToTheDevice) {
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    QByteArray stream = withNulBytes.repeated(10000);
    EXPECT_TRUE(delivered(stream, lpt(QStringLiteral("LPT1"))));
    EXPECT_EQ(printer.contents(), stream);
    EXPECT_FALSE(file.isOpen());
    // Every send opens the device as a new file.
    EXPECT_TRUE(delivered(QByteArray(), lpt(QStringLiteral("LPT1"))));
    EXPECT_EQ(printer.contents(), QByteArray());
}

TEST_F(Routes, ParallelOpenFailuresShowTheirIoErrorText) {
    environment.linkPort(QStringLiteral("LPT1"), environment.path(QStringLiteral("missing/folder/lp")));
    EXPECT_EQ(kindAndText(failureOf("A", lpt(QStringLiteral("LPT1")))),
              std::make_pair(LinkErrorKind::InvalidName, QStringLiteral("Invalid filename")));
    environment.linkPort(QStringLiteral("LPT2"), QStringLiteral("/dev/kqsetup-no-such-device"));
    EXPECT_EQ(kindAndText(failureOf("A", lpt(QStringLiteral("LPT2")))),
              std::make_pair(LinkErrorKind::NotFound, QStringLiteral("File not found")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/kqsetup-no-such-device")));
    environment.linkPort(QStringLiteral("LPT2"), environment.path(QString()));
    EXPECT_EQ(kindAndText(failureOf("A", lpt(QStringLiteral("LPT2")))),
              std::make_pair(LinkErrorKind::InUse, QStringLiteral("File access denied")));
}

TEST_F(Routes, ParallelDeviceWithoutReaderFailsInsteadOfHanging) {
    const QString fifo = environment.path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    environment.linkPort(QStringLiteral("LPT1"), fifo);
    EXPECT_EQ(kindAndText(failureOf("A", lpt(QStringLiteral("LPT1")))),
              std::make_pair(LinkErrorKind::NoReader, QStringLiteral("I/O error 6")));
}

TEST_F(Routes, FailedParallelWriteClosesTheDeviceBeforeTheErrorIsShown) {
    environment.linkPort(QStringLiteral("LPT1"), QStringLiteral("/dev/full"));
    EXPECT_EQ(kindAndText(failureOf("A", lpt(QStringLiteral("LPT1")))),
              std::make_pair(LinkErrorKind::Failed, QStringLiteral("Disk full")));
    EXPECT_FALSE(file.isOpen());
}

TEST_F(Routes, EndpointWithoutRouteSendsAndShowsNothing) {
    EXPECT_EQ(send("A", Endpoint()).outcome, SendOutcome::NothingToSend);
    EXPECT_FALSE(delivered("A", Endpoint()));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

} // namespace
