// kqctl ports, map and unmap against a private device map.
#include "kqctlrun.h"

#include "link/devicemap.h"
#include "support/gtestqt.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

QString entry(const QString &name) {
    return DeviceMap().entryPath(*parsePortName(name));
}

// The device map lines of kqctl ports.
QStringList mapLines(const QString &out) {
    const qsizetype start = out.indexOf(QStringLiteral("Device map ("));
    return start < 0 ? QStringList() : out.mid(start).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
}

TEST(KqctlDevices, MapPointsAWindowPortAtADevice) {
    const TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("COM8")); // any entry: the pty needs one
    const KqctlRun map = runKqctl({QStringLiteral("map"), QStringLiteral("com3"), printer.slavePath()});
    ASSERT_EQ(map.exitCode, 0) << map.err.toStdString();
    EXPECT_EQ(map.out, QStringLiteral("COM3 -> %1\n").arg(printer.slavePath()));
    EXPECT_EQ(QFileInfo(entry(QStringLiteral("COM3"))).symLinkTarget(), printer.slavePath());

    const KqctlRun ports = runKqctl({QStringLiteral("ports")});
    EXPECT_EQ(ports.exitCode, 0);
    const QStringList lines = mapLines(ports.out);
    ASSERT_EQ(lines.size(), 10) << ports.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("  COM1 -> /dev/ttyS0 (default)") +
                            (QFileInfo::exists(QStringLiteral("/dev/ttyS0")) ? QString()
                                                                             : QStringLiteral(" (missing)")));
    EXPECT_EQ(lines[2], QStringLiteral("  COM3 -> ") + printer.slavePath());
    EXPECT_EQ(lines[7], QStringLiteral("  COM8 -> ") + printer.slavePath());

    // A send to the port name reaches the device kqctl mapped.
    const KqctlRun cut = runKqctl({QStringLiteral("-p"), QStringLiteral("COM3"), QStringLiteral("cut")});
    EXPECT_EQ(cut.exitCode, 0) << cut.err.toStdString();
    EXPECT_EQ(cut.out, QStringLiteral("COM3 (%1): 4 bytes sent\n").arg(printer.slavePath()));
    EXPECT_EQ(printer.waitForBytes(4), QByteArray("\x1D\x56\x42\x18"));
}

TEST(KqctlDevices, UnmapReturnsThePortToItsDefault) {
    const TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("LPT2"));
    const KqctlRun unmap = runKqctl({QStringLiteral("unmap"), QStringLiteral("LPT2")});
    EXPECT_EQ(unmap.exitCode, 0) << unmap.err.toStdString();
    EXPECT_EQ(unmap.out, QStringLiteral("LPT2 -> /dev/lp1 (default)\n"));
    EXPECT_FALSE(QFileInfo(entry(QStringLiteral("LPT2"))).isSymLink());
    EXPECT_EQ(DeviceMap().resolve(QStringLiteral("LPT2")), QStringLiteral("/dev/lp1"));
    const QStringList lines = mapLines(runKqctl({QStringLiteral("ports")}).out);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines[9].startsWith(QStringLiteral("  LPT2 -> /dev/lp1 (default)")));
}

TEST(KqctlDevices, AMappingToAMissingDeviceIsKeptAndShownMissing) {
    const TestEnvironment environment;
    const QString adapter = environment.path(QStringLiteral("usb-adapter"));
    const KqctlRun map = runKqctl({QStringLiteral("map"), QStringLiteral("COM5"), adapter});
    EXPECT_EQ(map.exitCode, 0);
    EXPECT_EQ(map.err, QStringLiteral("kqctl: %1 does not exist yet\n").arg(adapter));
    const KqctlRun ports = runKqctl({QStringLiteral("--json"), QStringLiteral("ports")});
    QJsonObject com5;
    for (const QString &line : ports.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        if (object.value(QStringLiteral("name")).toString() == QLatin1String("COM5"))
            com5 = object;
    }
    EXPECT_EQ(com5.value(QStringLiteral("kind")).toString(), QStringLiteral("map"));
    EXPECT_EQ(com5.value(QStringLiteral("device")).toString(), adapter);
    EXPECT_TRUE(com5.value(QStringLiteral("mapped")).toBool());
    EXPECT_FALSE(com5.value(QStringLiteral("exists")).toBool());
}

TEST(KqctlDevices, AMapThatCannotBeWrittenIsRefusedWithTheMapsReason) {
    const TestEnvironment environment;
    const QString notAFolder = environment.path(QStringLiteral("plain-file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("XDG_CONFIG_HOME", (notAFolder + QStringLiteral("/config")).toLocal8Bit());
    const KqctlRun map =
        runKqctl({QStringLiteral("map"), QStringLiteral("COM3"), QStringLiteral("/dev/null")});
    EXPECT_EQ(map.exitCode, 1);
    EXPECT_EQ(map.err,
              QStringLiteral("kqctl: cannot create the folder %1/config/kqsetup/devices\n").arg(notAFolder));
    EXPECT_EQ(map.out, QString());
}

// A device behind an LPT entry that is no USB printer (here a pseudo-terminal, on which the driver's
// device ID request fails) is listed as it is, without a word about the failed request.
TEST(KqctlDevices, PortsPassesQuietlyOverAnLptDeviceWithoutDeviceId) {
    const TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("LPT1"));
    const KqctlRun ports = runKqctl({QStringLiteral("ports")});
    EXPECT_EQ(ports.exitCode, 0);
    EXPECT_EQ(ports.err, QString());
    const QStringList lines = mapLines(ports.out);
    ASSERT_EQ(lines.size(), 10) << ports.out.toStdString();
    EXPECT_EQ(lines[8], QStringLiteral("  LPT1 -> ") + printer.slavePath());

    const KqctlRun json = runKqctl({QStringLiteral("--json"), QStringLiteral("ports")});
    EXPECT_EQ(json.err, QString());
    QJsonObject lpt1;
    for (const QString &line : json.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        if (object.value(QStringLiteral("name")).toString() == QLatin1String("LPT1"))
            lpt1 = object;
    }
    EXPECT_EQ(lpt1.value(QStringLiteral("device")).toString(), printer.slavePath());
    EXPECT_TRUE(lpt1.contains(QStringLiteral("deviceId")));
    EXPECT_TRUE(lpt1.value(QStringLiteral("deviceId")).isNull());
    EXPECT_TRUE(printer.received().isEmpty()); // nothing was written to the printer
}

TEST(KqctlDevices, MapRefusesToReplaceAnEntryUnlessForced) {
    const TestEnvironment environment;
    PtyPrinter live(environment, QStringLiteral("COM3")); // the link a virtual printer made
    const QString other = environment.path(QStringLiteral("x"));
    const KqctlRun refused = runKqctl({QStringLiteral("map"), QStringLiteral("COM3"), other});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, QStringLiteral("kqctl: COM3: %1 already exists (%2); give --force to replace it\n")
                               .arg(entry(QStringLiteral("COM3")), live.slavePath()));
    EXPECT_EQ(refused.out, QString());
    EXPECT_EQ(QFileInfo(entry(QStringLiteral("COM3"))).symLinkTarget(), live.slavePath());

    PtyPrinter replacement(environment, QStringLiteral("COM8"));
    const KqctlRun forced = runKqctl(
        {QStringLiteral("map"), QStringLiteral("--force"), QStringLiteral("COM3"), replacement.slavePath()});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_EQ(forced.err, QString());
    EXPECT_EQ(QFileInfo(entry(QStringLiteral("COM3"))).symLinkTarget(), replacement.slavePath());
}

struct MapRow {
    const char *name;
    const char *port;
    std::function<QString(const TestEnvironment &, std::shared_ptr<PtyPrinter> &)> device;
    bool warns;
};

const MapRow mapRows[] = {
    {"ComToACharacterDeviceThatIsNoTerminal", "COM3",
     [](const TestEnvironment &, std::shared_ptr<PtyPrinter> &) { return QStringLiteral("/dev/null"); },
     true},
    {"ComToAPlainFile", "COM3",
     [](const TestEnvironment &environment, std::shared_ptr<PtyPrinter> &) {
         const QString path = environment.path(QStringLiteral("receipt.bin"));
         QFile file(path);
         if (!file.open(QIODevice::WriteOnly))
             throw std::runtime_error("cannot create the file");
         return path;
     },
     true},
    {"ComToAPseudoTerminal", "COM3",
     [](const TestEnvironment &environment, std::shared_ptr<PtyPrinter> &printer) {
         printer = std::make_shared<PtyPrinter>(environment, QStringLiteral("COM8"));
         return printer->slavePath();
     },
     false},
    {"LptToACharacterDevice", "LPT1",
     [](const TestEnvironment &, std::shared_ptr<PtyPrinter> &) { return QStringLiteral("/dev/null"); },
     false},
};

class KqctlMapWarning : public ::testing::TestWithParam<MapRow> {};

TEST_P(KqctlMapWarning, NamesAComEntryThatIsNotATerminal) {
    const TestEnvironment environment;
    std::shared_ptr<PtyPrinter> printer;
    const QString device = GetParam().device(environment, printer);
    const QString port = QString::fromLatin1(GetParam().port);
    const KqctlRun map = runKqctl({QStringLiteral("map"), port, device});
    EXPECT_EQ(map.exitCode, 0) << map.err.toStdString();
    EXPECT_EQ(map.out, QStringLiteral("%1 -> %2\n").arg(port, device));
    EXPECT_EQ(map.err, GetParam().warns
                           ? QStringLiteral("kqctl: warning: %1 is not a terminal; %2 cannot open it "
                                            "as a serial port\n")
                                 .arg(device, port)
                           : QString());
}

INSTANTIATE_TEST_SUITE_P(Entries, KqctlMapWarning, ::testing::ValuesIn(mapRows),
                         [](const ::testing::TestParamInfo<MapRow> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
