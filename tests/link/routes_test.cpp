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
#include <optional>
#include <termios.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QByteArray withNulBytes("\x1B\x40\x00\x00\x1D\x56\x00", 7);

PortChoice port(int index, const QString &name, const QString &rate = QStringLiteral("9600")) {
    return PortChoice{index, name, rate, QString()};
}

class Routes : public LinkTest {};

TEST_F(Routes, SerialRouteDeliversEveryByteAtTheChosenRate) {
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    EXPECT_TRUE(delivered(withNulBytes, port(4, QStringLiteral("COM3"), QStringLiteral("115200"))));
    EXPECT_EQ(printer.waitForBytes(withNulBytes.size()), withNulBytes);
    EXPECT_EQ(cp.BaudRate(), 115200);
    EXPECT_FALSE(cp.Connected());
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(Routes, SerialRateTextUnknownToTheLookupSends9600) {
    PtyPrinter printer(environment, QStringLiteral("COM1"));
    EXPECT_TRUE(delivered("A", port(2, QStringLiteral("COM1"), QStringLiteral("12345"))));
    EXPECT_EQ(printer.waitForBytes(1), "A");
    EXPECT_EQ(cp.BaudRate(), 9600);
}

// A caller that sets the line itself: its rate and flow control win over the rate text, which alone
// would give 9600; left unset, the rate text rules and the port keeps its XON/XOFF.
TEST_F(Routes, SerialRouteTakesAnExplicitRateAndFlowControl) {
    struct Case {
        std::optional<qint32> rate;
        std::optional<QSerialPort::FlowControl> flow;
        int speed;
        bool xonXoff;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 9600, true},
        {57600, QSerialPort::NoFlowControl, 57600, false},
        {2400, QSerialPort::SoftwareControl, 2400, true},
    };
    QByteArray sent;
    PtyPrinter printer(environment, QStringLiteral("COM4"));
    for (const Case &c : cases) {
        PortChoice choice = port(5, QStringLiteral("COM4"), QStringLiteral("12345"));
        choice.rate = c.rate;
        choice.flow = c.flow;
        OpenedRoute opened = openRoute(choice, {cp, file});
        ASSERT_TRUE(opened.route) << c.speed;
        EXPECT_EQ(printer.speed(), c.speed);
        EXPECT_EQ((printer.inputFlags() & IXON) != 0, c.xonXoff) << c.speed;
        EXPECT_EQ((printer.inputFlags() & IXOFF) != 0, c.xonXoff) << c.speed;
        const QByteArray bytes = QByteArray::number(c.speed);
        EXPECT_TRUE(opened.route->write(bytes).delivered());
        opened.route->close();
        sent += bytes;
        EXPECT_EQ(printer.waitForBytes(sent.size()), sent);
    }
}

TEST_F(Routes, SerialRouteDeliversAStreamLongerThanTheBuffers) {
    PtyPrinter printer(environment, QStringLiteral("COM8"));
    QByteArray stream(20000, '\0');
    for (int i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<char>(i * 7 % 251);
    stream.replace('\x11', '\x01').replace('\x13', '\x03'); // XON and XOFF are flow control on this line
    EXPECT_TRUE(delivered(stream, port(9, QStringLiteral("COM8"))));
    EXPECT_EQ(printer.waitForBytes(stream.size()), stream);
}

TEST_F(Routes, MissingSerialPortIsCode2AndNothingIsLeftOpen) {
    EXPECT_EQ(errorOf([&] { delivered("A", port(6, QStringLiteral("COM5"))); }),
              QStringLiteral("Unable to open com port (win error code: 2)"));
    environment.linkPort(QStringLiteral("COM6"), environment.path(QStringLiteral("gone")));
    EXPECT_EQ(errorOf([&] { delivered("A", port(7, QStringLiteral("COM6"))); }),
              QStringLiteral("Unable to open com port (win error code: 2)"));
    EXPECT_FALSE(cp.Connected());
}

TEST_F(Routes, SerialPortHeldByAnotherProgramIsCode5) {
    PtyPrinter printer(environment, QStringLiteral("COM2"));
    QSerialPort other(printer.slavePath());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    EXPECT_EQ(errorOf([&] { delivered("A", port(3, QStringLiteral("COM2"))); }),
              QStringLiteral("Unable to open com port (win error code: 5)"));
    other.close();
    EXPECT_TRUE(delivered("B", port(3, QStringLiteral("COM2"))));
    EXPECT_EQ(printer.waitForBytes(1), "B");
}

TEST_F(Routes, ParallelRouteWritesEveryByteToTheDevice) {
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    QByteArray stream = withNulBytes.repeated(10000);
    EXPECT_TRUE(delivered(stream, port(0, QStringLiteral("LPT1"))));
    EXPECT_EQ(printer.contents(), stream);
    EXPECT_FALSE(file.isOpen());
    // Every send opens the device as a new file.
    EXPECT_TRUE(delivered(QByteArray(), port(0, QStringLiteral("LPT1"))));
    EXPECT_EQ(printer.contents(), QByteArray());
}

TEST_F(Routes, ParallelOpenFailuresShowTheirIoErrorText) {
    environment.linkPort(QStringLiteral("LPT1"), environment.path(QStringLiteral("missing/folder/lp")));
    EXPECT_EQ(errorOf([&] { delivered("A", port(0, QStringLiteral("LPT1"))); }),
              QStringLiteral("Invalid filename"));
    environment.linkPort(QStringLiteral("LPT2"), QStringLiteral("/dev/kqsetup-no-such-device"));
    EXPECT_EQ(errorOf([&] { delivered("A", port(1, QStringLiteral("LPT2"))); }),
              QStringLiteral("File not found"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/kqsetup-no-such-device")));
    environment.linkPort(QStringLiteral("LPT2"), environment.path(QString()));
    EXPECT_EQ(errorOf([&] { delivered("A", port(1, QStringLiteral("LPT2"))); }),
              QStringLiteral("File access denied"));
}

TEST_F(Routes, ParallelDeviceWithoutReaderFailsInsteadOfHanging) {
    const QString fifo = environment.path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    environment.linkPort(QStringLiteral("LPT1"), fifo);
    EXPECT_EQ(errorOf([&] { delivered("A", port(0, QStringLiteral("LPT1"))); }),
              QStringLiteral("I/O error 6"));
}

TEST_F(Routes, FailedParallelWriteClosesTheDeviceBeforeTheErrorIsShown) {
    environment.linkPort(QStringLiteral("LPT1"), QStringLiteral("/dev/full"));
    EXPECT_EQ(errorOf([&] { delivered("A", port(0, QStringLiteral("LPT1"))); }), QStringLiteral("Disk full"));
    EXPECT_FALSE(file.isOpen());
}

TEST(PortList, EveryIndexHasOneRouteKindAndItemText) {
    const struct {
        int index;
        RouteKind kind;
        const char *text;
    } cases[] = {{-1, RouteKind::None, ""},
                 {0, RouteKind::Parallel, "LPT1"},
                 {1, RouteKind::Parallel, "LPT2"},
                 {2, RouteKind::Serial, "COM1"},
                 {5, RouteKind::Serial, "COM4"},
                 {9, RouteKind::Serial, "COM8"},
                 {10, RouteKind::Network, "Ethernet"},
                 {11, RouteKind::None, ""}};
    for (const auto &c : cases) {
        EXPECT_EQ(routeKindOf(c.index), c.kind) << c.index;
        EXPECT_EQ(portItemText(c.index), QLatin1String(c.text)) << c.index;
    }
    EXPECT_EQ(portItemCount, 11);
}

TEST_F(Routes, PortIndexOutsideTheRoutesSendsAndShowsNothing) {
    for (const int index : {-1, 11, 100}) {
        EXPECT_FALSE(delivered("A", port(index, QStringLiteral("COM3"))));
        EXPECT_EQ(sendBytes("A", port(index, QStringLiteral("COM3")), {cp, file}).outcome,
                  SendOutcome::NothingToSend);
    }
    EXPECT_TRUE(recorder.entries.isEmpty());
}

} // namespace
