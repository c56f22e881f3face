// kqctl ports, map and unmap against a private device map.
#include "kqctlrun.h"

#include "link/devicemap.h"
#include "support/gtestqt.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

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

} // namespace
