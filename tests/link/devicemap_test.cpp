// The one device map: the port-name rule, lookups, and entries made and removed.
#include "link/devicemap.h"
#include "support/gtestqt.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(PortNames, OnlyAWholeWindowPortNameIsOne) {
    const struct {
        const char *text;
        RouteKind kind;
        int number;
    } cases[] = {
        {"COM3", RouteKind::Serial, 3},   {"com12", RouteKind::Serial, 12},
        {"LPT1", RouteKind::Parallel, 1}, {"Lpt999", RouteKind::Parallel, 999},
        {"COM0", RouteKind::None, 0},     {"COM1000", RouteKind::None, 0},
        {"COM3\n", RouteKind::None, 0},   {" COM3", RouteKind::None, 0},
        {"COM 3", RouteKind::None, 0},    {"COM3:", RouteKind::None, 0},
        {"Ethernet", RouteKind::None, 0}, {"/dev/ttyS2", RouteKind::None, 0},
    };
    for (const auto &c : cases) {
        const std::optional<PortName> port = parsePortName(QString::fromLatin1(c.text));
        EXPECT_EQ(port ? port->kind : RouteKind::None, c.kind) << c.text;
        if (port) {
            EXPECT_EQ(port->number, c.number) << c.text;
            EXPECT_EQ(port->text(), QString::fromLatin1(c.text).toUpper()) << c.text;
        }
    }
}

class DeviceMapTest : public ::testing::Test {
  protected:
    TestEnvironment environment;
    DeviceMap map;
    const PortName com3{RouteKind::Serial, 3};
};

TEST_F(DeviceMapTest, NamesResolveThroughTheirEntryOrToTheirDefaultDevice) {
    EXPECT_EQ(map.resolve(QStringLiteral("COM3")), QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(map.resolve(QStringLiteral("lpt2")), QStringLiteral("/dev/lp1"));
    EXPECT_EQ(map.resolve(QStringLiteral("/tmp/printout")), QStringLiteral("/tmp/printout"));
    // A dangling entry still names the port: its device is missing, not the default one.
    EXPECT_FALSE(map.map(com3, environment.path(QStringLiteral("gone")), DeviceMap::Replace::Never));
    EXPECT_EQ(map.resolve(QStringLiteral("com3")), map.entryPath(com3));
    EXPECT_EQ(map.entry(com3).target, environment.path(QStringLiteral("gone")));
    EXPECT_TRUE(map.entry(com3).mapped);
    EXPECT_FALSE(map.entry({RouteKind::Serial, 4}).mapped);
    EXPECT_EQ(map.entry({RouteKind::Serial, 4}).target, QStringLiteral("/dev/ttyS3"));
    const QList<DeviceMap::Entry> listed = map.windowEntries();
    ASSERT_EQ(listed.size(), 10);
    EXPECT_EQ(listed.first().port.text(), QStringLiteral("COM1"));
    EXPECT_EQ(listed.last().port.text(), QStringLiteral("LPT2"));
}

TEST_F(DeviceMapTest, ALinkIsReplacedOnlyWhileItLeadsWhereItsMakerLeftIt) {
    const QString stale = environment.path(QStringLiteral("stale"));
    const QString fresh = environment.path(QStringLiteral("fresh"));
    QFile(stale).open(QIODevice::WriteOnly);
    ASSERT_FALSE(map.map(com3, stale, DeviceMap::Replace::Never));
    EXPECT_FALSE(map.replaceLink(com3, stale, fresh));
    EXPECT_EQ(map.entry(com3).target, fresh);
    // Someone else's link, and a file, stay as they are.
    const std::optional<LinkError> moved =
        map.replaceLink(com3, stale, environment.path(QStringLiteral("x")));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->kind, LinkErrorKind::InUse);
    EXPECT_EQ(map.entry(com3).target, fresh);
    ASSERT_FALSE(map.unmap(com3));
    QFile(map.entryPath(com3)).open(QIODevice::WriteOnly);
    EXPECT_TRUE(map.replaceLink(com3, map.entryPath(com3), fresh));
    EXPECT_FALSE(QFileInfo(map.entryPath(com3)).isSymLink());
    EXPECT_EQ(QDir(map.folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"com3"});
}

TEST_F(DeviceMapTest, AnExistingEntryIsReplacedOnlyAsAsked) {
    const QString live = environment.path(QStringLiteral("live"));
    QFile(live).open(QIODevice::WriteOnly);
    const QString other = environment.path(QStringLiteral("other"));
    ASSERT_FALSE(map.map(com3, live, DeviceMap::Replace::Never));
    const std::optional<LinkError> refused = map.map(com3, other, DeviceMap::Replace::Never);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, LinkErrorKind::InUse);
    EXPECT_TRUE(map.map(com3, other, DeviceMap::Replace::Dangling));
    EXPECT_EQ(map.entry(com3).target, live);
    QFile::remove(live); // the program that made it died
    EXPECT_FALSE(map.map(com3, other, DeviceMap::Replace::Dangling));
    EXPECT_EQ(map.entry(com3).target, other);
    EXPECT_FALSE(map.map(com3, live, DeviceMap::Replace::Always));
    EXPECT_EQ(map.entry(com3).target, live);
}

TEST_F(DeviceMapTest, EntriesAreRemovedOnlyWhileTheyLeadWhereTheirMakerLeftThem) {
    const QString mine = environment.path(QStringLiteral("mine"));
    ASSERT_FALSE(map.map(com3, mine, DeviceMap::Replace::Never));
    map.unmapIfLeadsTo(com3, environment.path(QStringLiteral("someone else's")));
    EXPECT_TRUE(map.entry(com3).mapped);
    map.unmapIfLeadsTo(com3, mine);
    EXPECT_FALSE(map.entry(com3).mapped);
    const std::optional<LinkError> missing = map.unmap(com3);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind, LinkErrorKind::NotFound);
    ASSERT_FALSE(map.map(com3, mine, DeviceMap::Replace::Never));
    EXPECT_FALSE(map.unmap(com3));
    EXPECT_FALSE(QFileInfo(map.entryPath(com3)).isSymLink());
}

} // namespace
