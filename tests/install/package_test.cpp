#include "installedtree.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The .deb that `make package` makes, built once from this build tree.
class Package : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        output = new QTemporaryDir;
        log = new QString;
        const QString built = buildPackage(output->path(), log);
        if (!built.isEmpty())
            deb = new QString(built);
    }
    static void TearDownTestSuite() {
        delete deb;
        delete log;
        delete output;
        deb = log = nullptr;
        output = nullptr;
    }
    void SetUp() override { ASSERT_NE(deb, nullptr) << log->toStdString(); }

    static QString field(const QString &name) {
        const ToolRun run = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), *deb, name});
        return run.finished && run.exitCode == 0 ? run.output.trimmed() : QString();
    }

    static QTemporaryDir *output;
    static QString *deb, *log;
};
QTemporaryDir *Package::output = nullptr;
QString *Package::deb = nullptr;
QString *Package::log = nullptr;

TEST_F(Package, ControlDataNamesPackageSectionMaintainerAndDescription) {
    EXPECT_EQ(field(QStringLiteral("Package")), QStringLiteral("kqsetup"));
    EXPECT_EQ(field(QStringLiteral("Section")), QStringLiteral("utils"));
    const ToolRun architecture = runTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    EXPECT_EQ(field(QStringLiteral("Architecture")), architecture.output.trimmed());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S.* <[^@ ]+@[^@ >]+>$"))
                    .match(field(QStringLiteral("Maintainer")))
                    .hasMatch())
        << field(QStringLiteral("Maintainer")).toStdString();
    const QStringList description = field(QStringLiteral("Description")).split(QLatin1Char('\n'));
    ASSERT_GE(description.size(), 2);
    EXPECT_FALSE(description.front().isEmpty());
    for (const QString &line : description.mid(1)) {
        EXPECT_TRUE(line.startsWith(QLatin1Char(' '))) << line.toStdString();
        EXPECT_LE(line.size(), 80) << line.toStdString();
    }
    EXPECT_EQ(field(QStringLiteral("Recommends")), QStringLiteral("fonts-wqy-microhei, qt6-wayland"));
}

// The package's Depends come from the libraries the program links, with the versions they need.
TEST_F(Package, DependsNameTheSharedLibrariesOfTheProgram) {
    const QString depends = field(QStringLiteral("Depends"));
    for (const char *library :
         {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6serialport6", "libc6", "libstdc++6"}) {
        const QRegularExpression withVersion(QStringLiteral("(^|, )%1 \\(>= [0-9][^)]*\\)(,|$)")
                                                 .arg(QRegularExpression::escape(QLatin1String(library))));
        EXPECT_TRUE(withVersion.match(depends).hasMatch()) << library << " not in " << depends.toStdString();
    }
}

TEST_F(Package, HoldsEveryInstalledFileUnderUsr) {
    const ToolRun contents = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), *deb});
    ASSERT_TRUE(contents.finished && contents.exitCode == 0) << contents.errors.toStdString();
    QStringList paths;
    for (const QString &line : contents.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        paths << line.section(QLatin1Char(' '), -1);
    for (const QString &relative : expectedInstalledFiles())
        EXPECT_TRUE(paths.contains(QStringLiteral("./usr/") + relative)) << relative.toStdString();
    EXPECT_TRUE(contents.output.contains(
        QRegularExpression(QStringLiteral("^-rwxr-xr-x root/root .* \\./usr/bin/kqsetup$"),
                           QRegularExpression::MultilineOption)));
}

} // namespace
