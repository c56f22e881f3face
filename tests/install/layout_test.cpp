#include "installedtree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <gtest/gtest.h>

namespace {

class InstallLayout : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { tree = new InstalledTree; }
    static void TearDownTestSuite() {
        delete tree;
        tree = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(tree->ready()) << tree->log().toStdString(); }
    static InstalledTree *tree;
};
InstalledTree *InstallLayout::tree = nullptr;

// The keys of one group of a desktop entry ([Desktop Entry] unless named).
QMap<QString, QString> desktopEntry(const QString &file,
                                    const QString &group = QStringLiteral("Desktop Entry")) {
    QMap<QString, QString> keys;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
        else if (inGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

TEST_F(InstallLayout, HoldsTheProgramIconsDesktopEntryMetainfoManPageAndUdevExample) {
    for (const QString &relative : expectedInstalledFiles())
        EXPECT_TRUE(QFileInfo(tree->path(relative)).isFile()) << relative.toStdString();
    EXPECT_TRUE(QFileInfo(tree->path(QStringLiteral("bin/kqsetup"))).isExecutable());
}

TEST_F(InstallLayout, InstallsEveryManPageDesktopEntryAndMetainfoOfTheSourceTree) {
    const struct {
        const char *sourceFolder, *pattern, *installFolder;
    } kinds[] = {
        {"data/man", "*.1", "share/man/man1"},
        {"data/applications", "*.desktop", "share/applications"},
        {"data/metainfo", "*.metainfo.xml", "share/metainfo"},
        {"data/udev", "*.rules", "share/doc/kqsetup/examples"},
    };
    for (const auto &kind : kinds) {
        const QDir source(QStringLiteral(KQ_SOURCE_DIR) + QLatin1Char('/') +
                          QLatin1String(kind.sourceFolder));
        const QStringList names = source.entryList({QLatin1String(kind.pattern)}, QDir::Files);
        EXPECT_FALSE(names.isEmpty()) << kind.sourceFolder;
        for (const QString &name : names) {
            const QString installed = tree->path(QLatin1String(kind.installFolder) + QLatin1Char('/') + name);
            QFile a(source.filePath(name)), b(installed);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly))
                << installed.toStdString();
            EXPECT_EQ(a.readAll(), b.readAll()) << installed.toStdString();
        }
    }
}

TEST_F(InstallLayout, EachIconPngHasTheSizeOfItsFolder) {
    for (int size : iconSizes()) {
        const QImage image(
            tree->path(QStringLiteral("share/icons/hicolor/%1x%1/apps/kqsetup.png").arg(size)));
        EXPECT_EQ(image.size(), QSize(size, size)) << size;
        EXPECT_TRUE(image.hasAlphaChannel()) << size;
    }
}

TEST_F(InstallLayout, DesktopEntriesValidateAndNameAnInstalledProgramAndIcon) {
    const QStringList entries = tree->files(QStringLiteral("share/applications"), QStringLiteral(".desktop"));
    ASSERT_FALSE(entries.isEmpty());
    for (const QString &entry : entries) {
        const ToolRun run = runTool(QStringLiteral("desktop-file-validate"), {entry});
        // Errors fail the tool; warnings are faults too. Hints are suggestions only.
        EXPECT_TRUE(run.finished && run.exitCode == 0) << (run.output + run.errors).toStdString();
        EXPECT_FALSE((run.output + run.errors).contains(QStringLiteral("warning:")))
            << (run.output + run.errors).toStdString();

        const QMap<QString, QString> keys = desktopEntry(entry);
        const QString program = keys.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
        EXPECT_TRUE(QFileInfo(tree->path(QStringLiteral("bin/") + program)).isExecutable())
            << entry.toStdString() << ": Exec " << program.toStdString();
        const QString icon = keys.value(QStringLiteral("Icon"));
        EXPECT_FALSE(icon.isEmpty()) << entry.toStdString();
        EXPECT_FALSE(tree->files(QStringLiteral("share/icons/hicolor"),
                                 QLatin1Char('/') + icon + QStringLiteral(".png"))
                         .isEmpty())
            << entry.toStdString() << ": Icon " << icon.toStdString();
    }
}

// The launcher's "Service mode" action starts the window in service mode.
TEST_F(InstallLayout, DesktopEntryOffersServiceMode) {
    const QString entry = tree->path(QStringLiteral("share/applications/kqsetup.desktop"));
    EXPECT_EQ(desktopEntry(entry).value(QStringLiteral("Actions")), QStringLiteral("service;"));
    const QMap<QString, QString> action = desktopEntry(entry, QStringLiteral("Desktop Action service"));
    EXPECT_EQ(action.value(QStringLiteral("Name")), QStringLiteral("Service mode"));
    EXPECT_EQ(action.value(QStringLiteral("Exec")), QStringLiteral("kqsetup --service"));
}

TEST_F(InstallLayout, MetainfoValidatesAloneAndAgainstTheInstalledTree) {
    const QStringList metainfo =
        tree->files(QStringLiteral("share/metainfo"), QStringLiteral(".metainfo.xml"));
    ASSERT_FALSE(metainfo.isEmpty());
    for (const QString &file : metainfo) {
        const ToolRun run = runTool(QStringLiteral("appstreamcli"),
                                    {QStringLiteral("validate"), QStringLiteral("--no-net"), file});
        EXPECT_TRUE(run.finished && run.exitCode == 0) << (run.output + run.errors).toStdString();
    }
    // The tree check also finds the desktop entry each metainfo file launches.
    const ToolRun tree_ =
        runTool(QStringLiteral("appstreamcli"),
                {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), tree->prefix()});
    EXPECT_TRUE(tree_.finished && tree_.exitCode == 0) << (tree_.output + tree_.errors).toStdString();
}

TEST_F(InstallLayout, ManPagesFormatWithoutWarningsAndNameTheirProgram) {
    const QStringList pages = tree->files(QStringLiteral("share/man/man1"), QStringLiteral(".1"));
    ASSERT_FALSE(pages.isEmpty());
    for (const QString &page : pages) {
        const ToolRun run =
            runTool(QStringLiteral("groff"), {QStringLiteral("-man"), QStringLiteral("-Tascii"),
                                              QStringLiteral("-P-cbou"), QStringLiteral("-ww"), page});
        EXPECT_TRUE(run.finished && run.exitCode == 0) << page.toStdString();
        EXPECT_EQ(run.errors, QString()) << page.toStdString();
        const QString program = QFileInfo(page).completeBaseName();
        EXPECT_TRUE(run.output.contains(QStringLiteral("NAME")) &&
                    run.output.contains(program + QStringLiteral(" - ")))
            << page.toStdString() << " does not name " << program.toStdString();
        EXPECT_TRUE(QFileInfo(tree->path(QStringLiteral("bin/") + program)).isExecutable() ||
                    !QFileInfo::exists(QStringLiteral(KQ_BUILD_DIR "/bin/") + program))
            << program.toStdString() << " has a man page but is not installed";
    }
}

TEST_F(InstallLayout, UdevRuleIsAnExampleOnlyAndGivesUsbPrintersToGroupLp) {
    // Installed as documentation: nothing where udev would read it.
    EXPECT_TRUE(tree->files(QStringLiteral("lib"), QStringLiteral(".rules")).isEmpty());
    EXPECT_TRUE(tree->files(QStringLiteral("etc"), QStringLiteral(".rules")).isEmpty());
    QFile rule(tree->path(QStringLiteral("share/doc/kqsetup/examples/60-kqsetup-usb-printer.rules")));
    ASSERT_TRUE(rule.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList active;
    for (const QString &line : QString::fromUtf8(rule.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1Char('#')))
            active << line;
    ASSERT_EQ(active.size(), 1);
    for (const char *match : {R"(SUBSYSTEM=="usbmisc")", R"(KERNEL=="lp[0-9]*")", R"(GROUP="lp")"})
        EXPECT_TRUE(active.front().contains(QLatin1String(match))) << match;
}

} // namespace
