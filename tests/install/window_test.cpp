#include "e2e/xsession.h"
#include "installedtree.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The images of a window's _NET_WM_ICON by size, as the window manager and task bar read them.
QMap<int, QImage> windowIcons(const XSession &session) {
    QMap<int, QImage> icons;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), session.displayName());
    const ToolRun run = runTool(QStringLiteral("xprop"),
                                {QStringLiteral("-len"), QStringLiteral("100000000"),
                                 QStringLiteral("-notype"), QStringLiteral("-id"), session.windowId(),
                                 QStringLiteral("32c"), QStringLiteral("_NET_WM_ICON")},
                                20000, environment);
    const qsizetype equals = run.output.indexOf(QLatin1Char('='));
    if (!run.finished || run.exitCode != 0 || equals < 0)
        return icons;
    QList<quint32> values;
    for (const QString &value : run.output.mid(equals + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        values << value.trimmed().toUInt(&ok);
        if (!ok)
            return {};
    }
    // Each image: width, height, then width * height ARGB pixels, row by row.
    for (qsizetype at = 0; at + 2 <= values.size();) {
        const int width = int(values[at]), height = int(values[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || at + qsizetype(width) * height > values.size())
            return {};
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, values[at++]);
        icons.insert(width, image);
    }
    return icons;
}

// Where two images differ, for a failure message; empty when they are the same. Colours are compared
// premultiplied, one step apart allowed: the window system's copy went through Qt's premultiplied pixmaps,
// which round the colour of translucent pixels.
std::string difference(const QImage &shownImage, const QImage &expectedImage) {
    if (shownImage.size() != expectedImage.size())
        return "size differs";
    const QImage shown = shownImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage expected = expectedImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
            if (qAbs(qAlpha(a) - qAlpha(b)) > 1 || qAbs(qRed(a) - qRed(b)) > 1 ||
                qAbs(qGreen(a) - qGreen(b)) > 1 || qAbs(qBlue(a) - qBlue(b)) > 1)
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 8, 16, QLatin1Char('0'))
                    .arg(b, 8, 16, QLatin1Char('0'))
                    .toStdString();
        }
    return {};
}

// Starts a program under Xvfb and returns its window's icons.
QMap<int, QImage> iconsOfStartedProgram(const QString &program, const QProcessEnvironment &environment) {
    XSession session;
    if (!session.ready()) {
        ADD_FAILURE() << "Xvfb did not start";
        return {};
    }
    if (!session.start(program, QStringLiteral("Auto disconnect mode set program V1.2"), environment)) {
        ADD_FAILURE() << program.toStdString() << " showed no window";
        return {};
    }
    return windowIcons(session);
}

// Icon themes are looked up in XDG_DATA_HOME, XDG_DATA_DIRS and ~/.icons: point all of them at folders, the
// last one holding the index of the hicolor theme (as a desktop's /usr/share does).
QProcessEnvironment themeFolders(const QString &home, const QString &dataDir) {
    const QString base = home + QStringLiteral("/base");
    QDir().mkpath(base + QStringLiteral("/icons/hicolor"));
    QFile index(base + QStringLiteral("/icons/hicolor/index.theme"));
    if (index.open(QIODevice::WriteOnly)) {
        QStringList folders;
        for (int size : iconSizes())
            folders << QStringLiteral("%1x%1/apps").arg(size);
        QString text = QStringLiteral("[Icon Theme]\nName=Hicolor\nDirectories=%1\n")
                           .arg(folders.join(QLatin1Char(',')));
        for (int size : iconSizes())
            text +=
                QStringLiteral("\n[%1x%1/apps]\nSize=%1\nContext=Applications\nType=Threshold\n").arg(size);
        index.write(text.toUtf8());
    }
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), dataDir + QLatin1Char(':') + base);
    return environment;
}

class InstalledWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tree.ready()) << tree.log().toStdString();
        ASSERT_TRUE(home.isValid());
    }
    // Every PNG size of the installed icon must be on the window, pixel for pixel.
    void expectInstalledIcon(const QMap<int, QImage> &icons, const char *what) {
        for (int size : iconSizes()) {
            const QImage png =
                QImage(tree.path(QStringLiteral("share/icons/hicolor/%1x%1/apps/kqsetup.png").arg(size)))
                    .convertToFormat(QImage::Format_ARGB32);
            ASSERT_TRUE(icons.contains(size))
                << what << ": no " << size << " px icon; sizes " << icons.size();
            EXPECT_EQ(difference(icons.value(size), png), "") << what << ": the " << size << " px icon";
        }
    }

    TestEnvironment environment;
    InstalledTree tree;
    QTemporaryDir home;
};

TEST_F(InstalledWindow, TakesTheIconFromTheInstalledTheme) {
    expectInstalledIcon(iconsOfStartedProgram(tree.path(QStringLiteral("bin/kqsetup")),
                                              themeFolders(home.path(), tree.path(QStringLiteral("share")))),
                        "theme");
}

TEST_F(InstalledWindow, CarriesItsOwnIconWhereNoThemeHasIt) {
    expectInstalledIcon(
        iconsOfStartedProgram(tree.path(QStringLiteral("bin/kqsetup")),
                              themeFolders(home.path(), home.filePath(QStringLiteral("nothing")))),
        "own copy");
}

TEST_F(InstalledWindow, AThemesOwnDrawingTakesPrecedence) {
    const QString folder = home.filePath(QStringLiteral("share/icons/hicolor/32x32/apps"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(QColor(Qt::red));
    ASSERT_TRUE(red.save(folder + QStringLiteral("/kqsetup.png")));
    const QMap<int, QImage> icons =
        iconsOfStartedProgram(tree.path(QStringLiteral("bin/kqsetup")),
                              themeFolders(home.path(), home.filePath(QStringLiteral("share"))));
    ASSERT_TRUE(icons.contains(32)) << "sizes " << icons.size();
    EXPECT_EQ(difference(icons.value(32), red), "");
}

TEST_F(InstalledWindow, PackagedProgramShowsTheIcon) {
    QTemporaryDir output, root;
    QString log;
    const QString deb = buildPackage(output.path(), &log);
    ASSERT_FALSE(deb.isEmpty()) << log.toStdString();
    const ToolRun unpack =
        runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), deb, root.path()});
    ASSERT_TRUE(unpack.finished && unpack.exitCode == 0) << unpack.errors.toStdString();
    expectInstalledIcon(
        iconsOfStartedProgram(root.filePath(QStringLiteral("usr/bin/kqsetup")),
                              themeFolders(home.path(), root.filePath(QStringLiteral("usr/share")))),
        "package");
}

} // namespace
