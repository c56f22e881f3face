#include "app/mainwindow.h"
#include "app/startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDirIterator>
#include <QIcon>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt's own options (QGuiApplication, QApplication, the X11 platform) are left for QApplication to take.
void acceptQtOptions(QCommandLineParser &parser) {
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style",
                             "stylesheet", "title", "name", "qmljsdebugger"}) {
        QCommandLineOption option(QLatin1String(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option{QLatin1String(name)};
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QStringList argumentList(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Messages of the platform while QApplication opens the display. Without a display Qt ends the program
// with abort() after a fatal message that speaks of reinstalling: say what is missing instead, in one
// line, and end with 1.
QStringList platformMessages;

void displayMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtFatalMsg) {
        platformMessages << message;
        return;
    }
#ifdef Q_OS_WIN
    // Windows always has a display: what failed is the platform plugin beside the program.
    std::fprintf(stderr, "kqsetup: cannot start the window system: %s\n", qPrintable(message));
#else
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty() && wayland.isEmpty())
        std::fputs("kqsetup: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): run it in a desktop "
                   "session, or use kqctl\n",
                   stderr);
    else
        std::fprintf(stderr, "kqsetup: cannot open the display (DISPLAY=\"%s\", WAYLAND_DISPLAY=\"%s\")\n",
                     display.constData(), wayland.constData());
#endif
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char **argv) {
#ifndef Q_OS_WIN
    std::signal(SIGPIPE, SIG_IGN); // a printer that drops the connection must never end the program
#endif

    // Answered before a display is opened, so that they work without one.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configures receipt printers over a parallel, serial or "
                                                    "network link."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Not addHelpOption: its --help-all would promise Qt's options, which QApplication documents.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                        QStringLiteral("Displays this help."));
    parser.addOption(helpOption);
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption serviceOption(
        QStringLiteral("service"),
        QStringLiteral("Start in service mode: the service panel and the buttons of the NV logo, black-mark, "
                       "LED display and status windows (Ctrl+Shift+S in the window does the same)."));
    parser.addOption(serviceOption);
    acceptQtOptions(parser);
    const QStringList arguments = argumentList(argc, argv);
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        const QString error =
            parser.errorText().isEmpty()
                ? QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first())
                : parser.errorText();
        std::fprintf(stderr, "kqsetup: %s\nTry 'kqsetup --help'.\n", qPrintable(error));
        return 2;
    }
    if (parser.isSet(helpOption)) {
        const QCoreApplication core(argc, argv); // the usage line names the program as it was called
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::puts("kqsetup " KQSETUP_VERSION);
        return 0;
    }

    const QtMessageHandler standardHandler = qInstallMessageHandler(displayMessageHandler);
    QApplication application(argc, argv);
    qInstallMessageHandler(standardHandler);
    for (const QString &message : std::as_const(platformMessages))
        qWarning("%s", qPrintable(message));
    platformMessages.clear();

    QGuiApplication::setDesktopFileName(QStringLiteral("kqsetup"));
    // The icon theme's where it has one (so a theme may restyle it), else the copy built into the program.
    // The copy is read only when needed: reading its pictures costs as much as finding the theme's.
    QIcon icon = QIcon::fromTheme(QStringLiteral("kqsetup"));
    if (icon.isNull() || icon.availableSizes().isEmpty()) {
        icon = QIcon();
        QDirIterator sizes(QStringLiteral(":/appicon"), {QStringLiteral("kqsetup.png")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (sizes.hasNext())
            icon.addFile(sizes.next());
    }
    QApplication::setWindowIcon(icon);
    createMainWindow();
    // The service panel and the tool windows are made when something needs them (completeWindows): the
    // shipped layout shows none of them, and they cost a third of the start-up's memory.
    if (parser.isSet(serviceOption))
        showServiceMode();
    Form1->show();
    const int result = QApplication::exec();
    destroyWindows();
    return result;
}
