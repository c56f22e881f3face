#include "installedtree.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString script = QStringLiteral(KQ_SOURCE_DIR "/scripts/install-deps.sh");

const char debian12[] = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                        "VERSION_ID=\"12\"\nVERSION_CODENAME=bookworm\nID=debian\n";
const char ubuntu2204[] = "PRETTY_NAME=\"Ubuntu 22.04.4 LTS\"\nNAME=\"Ubuntu\"\nVERSION_ID=\"22.04\"\n"
                          "ID=ubuntu\nID_LIKE=debian\nUBUNTU_CODENAME=jammy\n";
const char ubuntu2404[] = "PRETTY_NAME=\"Ubuntu 24.04.1 LTS\"\nNAME=\"Ubuntu\"\nVERSION_ID=\"24.04\"\n"
                          "ID=ubuntu\nID_LIKE=debian\nUBUNTU_CODENAME=noble\n";
const char mint21[] = "NAME=\"Linux Mint\"\nVERSION_ID=\"21.3\"\nID=linuxmint\nID_LIKE=\"ubuntu debian\"\n"
                      "UBUNTU_CODENAME=jammy\n";
const char fedora40[] = "NAME=\"Fedora Linux\"\nVERSION_ID=40\nID=fedora\n";

const QStringList runDebian{"cmake",
                            "g++",
                            "make",
                            "pkg-config",
                            "qt6-base-dev",
                            "qt6-serialport-dev",
                            "qt6-httpserver-dev",
                            "qt6-websockets-dev",
                            "fonts-wqy-microhei",
                            "libzint-dev"};
const QStringList runUbuntu2204{"cmake",        "g++",
                                "make",         "pkg-config",
                                "qt6-base-dev", "libqt6serialport6-dev",
                                "libgl-dev",    "fonts-wqy-microhei",
                                "libzint-dev"};
const QStringList packaging{"dpkg-dev", "file"};
const QStringList fuzzingDebian{"clang", "libclang-rt-14-dev"};
const QStringList fuzzingUbuntu2204{"clang", "libclang-common-14-dev"};
const QStringList fuzzingUbuntu2404{"clang", "libclang-rt-18-dev"};
const QStringList testing{"dpkg-dev",   "file",      "libgtest-dev",       "xvfb",
                          "xdotool",    "x11-utils", "desktop-file-utils", "appstream",
                          "groff-base", "iproute2",  "zbar-tools",         "ansible-core"};
const QStringList wayland{"weston", "qt6-wayland"};
// The Windows build (GoogleTest's sources for its suites), and its end-to-end tests: Python's peers, the
// window under Xvfb, xdotool, xclip, and the font that stands in for the window's Windows faces under Wine.
const QStringList windows{"g++-mingw-w64-x86-64-posix",
                          "wine64",
                          "wine",
                          "nsis",
                          "ninja-build",
                          "dpkg-dev",
                          "python3",
                          "xvfb",
                          "xdotool",
                          "xclip",
                          "googletest",
                          "fonts-liberation"};
// Ubuntu's chromium is a snap, which a container cannot run; Debian's is a package.
const QStringList browser{"chromium"};
// kqprinter's tests print with npm's receipt libraries; Ubuntu 22.04's Node.js is too old for them.
const QStringList node{"nodejs", "npm"};

class OsRelease {
  public:
    explicit OsRelease(const char *text) {
        QFile file(dir.filePath(QStringLiteral("os-release")));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    QString path() const { return dir.filePath(QStringLiteral("os-release")); }

  private:
    QTemporaryDir dir;
};

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

TEST(InstallDeps, PrintsThePackagesOfEachDistributionAndGoal) {
    const struct {
        const char *name, *osRelease, *goal;
        QStringList packages;
    } cases[] = {
        {"Debian 12 run", debian12, "run", runDebian},
        {"Debian 12 package", debian12, "package", runDebian + packaging},
        {"Debian 12 test", debian12, "test", runDebian + testing + node + wayland + browser},
        {"Ubuntu 22.04 run", ubuntu2204, "run", runUbuntu2204},
        {"Ubuntu 22.04 package", ubuntu2204, "package", runUbuntu2204 + packaging},
        {"Ubuntu 22.04 test", ubuntu2204, "test", runUbuntu2204 + testing + wayland},
        {"Ubuntu 24.04 run", ubuntu2404, "run", runDebian},
        {"Ubuntu 24.04 package", ubuntu2404, "package", runDebian + packaging},
        {"Ubuntu 24.04 test", ubuntu2404, "test", runDebian + testing + node + wayland},
        {"Linux Mint 21 (Ubuntu 22.04 based) run", mint21, "run", runUbuntu2204},
        {"Debian 12 fuzz", debian12, "fuzz", runDebian + fuzzingDebian},
        {"Ubuntu 22.04 fuzz", ubuntu2204, "fuzz", runUbuntu2204 + fuzzingUbuntu2204},
        {"Ubuntu 24.04 fuzz", ubuntu2404, "fuzz", runDebian + fuzzingUbuntu2404},
        {"Debian 12 windows", debian12, "windows", runDebian + windows},
        {"Ubuntu 22.04 windows", ubuntu2204, "windows", runUbuntu2204 + windows},
        {"Ubuntu 24.04 windows", ubuntu2404, "windows", runDebian + windows},
    };
    for (const auto &c : cases) {
        const OsRelease osRelease(c.osRelease);
        const ToolRun run = runTool(QStringLiteral("bash"),
                                    {script, QStringLiteral("--print"), QStringLiteral("--os-release"),
                                     osRelease.path(), QLatin1String(c.goal)});
        ASSERT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.errors.toStdString();
        EXPECT_EQ(sorted(run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)), sorted(c.packages))
            << c.name;
    }
}

TEST(InstallDeps, TakesTheSystemFromTheEnvironmentAndRunByDefault) {
    const OsRelease osRelease(ubuntu2204);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KQ_OS_RELEASE"), osRelease.path());
    const ToolRun run =
        runTool(QStringLiteral("bash"), {script, QStringLiteral("--print")}, 60000, environment);
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.errors.toStdString();
    EXPECT_EQ(sorted(run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)), sorted(runUbuntu2204));
}

// Without names for the system, or without apt, the script says what to do instead of failing in the shell.
TEST(InstallDeps, OtherSystemsGetThePackagesAndThePlainCmakeCommands) {
    QTemporaryDir noTools; // a PATH without apt-get, dpkg or sudo
    const OsRelease fedora(fedora40), debian(debian12);
    const struct {
        const char *name;
        QString osRelease;
        QString goal;
        QStringList mustPrint;
    } cases[] = {
        {"Fedora, make run",
         fedora.path(),
         QStringLiteral("run"),
         {QStringLiteral("Qt 6 development files"),
          QStringLiteral("cmake -S . -B build -DCMAKE_BUILD_TYPE=Release"),
          QStringLiteral("cmake --install build")}},
        {"Fedora, make test",
         fedora.path(),
         QStringLiteral("test"),
         {QStringLiteral("GoogleTest, Xvfb, xdotool"), QStringLiteral("cmake -S . -B build-test"),
          QStringLiteral("ctest --test-dir build-test")}},
        {"Fedora, make fuzz",
         fedora.path(),
         QStringLiteral("fuzz"),
         {QStringLiteral("clang with its libFuzzer"), QStringLiteral("make fuzz")}},
        {"Fedora, Windows build",
         fedora.path(),
         QStringLiteral("windows"),
         {QStringLiteral("MinGW-w64 GCC for x86_64"), QStringLiteral("scripts/build-qt-windows.sh")}},
        {"Debian 12 without apt, make package",
         debian.path(),
         QStringLiteral("package"),
         {QStringLiteral(
              "Install these packages: cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev "
              "qt6-httpserver-dev qt6-websockets-dev fonts-wqy-microhei libzint-dev dpkg-dev file"),
          QStringLiteral("cmake --build build -j --target package")}},
    };
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), noTools.path());
    for (const auto &c : cases) {
        const ToolRun run =
            runTool(QStringLiteral("/bin/bash"),
                    {script, QStringLiteral("--os-release"), c.osRelease, c.goal}, 60000, environment);
        ASSERT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode, 2) << c.name;
        for (const QString &text : c.mustPrint)
            EXPECT_TRUE(run.output.contains(text)) << c.name << ": no \"" << text.toStdString() << "\" in\n"
                                                   << run.output.toStdString();
        EXPECT_FALSE(run.errors.contains(QStringLiteral("not found")) ||
                     run.errors.contains(QStringLiteral("line ")))
            << c.name << ": " << run.errors.toStdString();
    }
}

TEST(InstallDeps, RefusesAnUnknownGoal) {
    const ToolRun run =
        runTool(QStringLiteral("bash"), {script, QStringLiteral("--print"), QStringLiteral("everything")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("usage:"))) << run.errors.toStdString();
}

// The names are checked against this machine's package lists where it is a Debian 12 system.
TEST(InstallDeps, Debian12NamesAreKnownToThePackageSystem) {
    const OsRelease here(debian12);
    QFile osRelease(QStringLiteral("/etc/os-release"));
    if (!osRelease.open(QIODevice::ReadOnly) || !osRelease.readAll().contains("VERSION_CODENAME=bookworm"))
        GTEST_SKIP() << "not a Debian 12 system";
    QStringList packages;
    for (const QString &goal : {QStringLiteral("test"), QStringLiteral("fuzz"), QStringLiteral("windows")}) {
        const ToolRun list =
            runTool(QStringLiteral("bash"),
                    {script, QStringLiteral("--print"), QStringLiteral("--os-release"), here.path(), goal});
        ASSERT_TRUE(list.finished && list.exitCode == 0);
        packages += list.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    packages.removeDuplicates();
    const ToolRun policy =
        runTool(QStringLiteral("apt-cache"), QStringList{QStringLiteral("policy")} + packages);
    ASSERT_TRUE(policy.finished && policy.exitCode == 0) << policy.errors.toStdString();
    // "name:" starts a package's section; a name apt does not know has no section.
    QMap<QString, QString> candidate;
    QString current;
    for (const QString &line : policy.output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char(' ')) && line.endsWith(QLatin1Char(':')))
            current = line.chopped(1);
        else if (line.trimmed().startsWith(QStringLiteral("Candidate: ")))
            candidate.insert(current, line.trimmed().mid(11));
    }
    for (const QString &package : packages)
        EXPECT_TRUE(candidate.contains(package) && candidate.value(package) != QStringLiteral("(none)"))
            << package.toStdString() << " has no installation candidate";
}

} // namespace
