#include "app/mainwindow.h"
#include "app/startup.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QTimer>
#include <csignal>

int main(int argc, char **argv) {
    std::signal(SIGPIPE, SIG_IGN); // a printer that drops the connection must never end the program
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("kqsetup"));
    // The icon theme's where it has one (so a theme may restyle it), else the copy built into the program.
    QIcon ownIcon;
    QDirIterator sizes(QStringLiteral(":/appicon"), {QStringLiteral("kqsetup.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (sizes.hasNext())
        ownIcon.addFile(sizes.next());
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kqsetup"), ownIcon));
    createMainWindow();
    Form1->show();
    // The hidden panel and windows are made in the event loop's first turn, long before a user can click:
    // the main window is on screen without waiting for them.
    QTimer::singleShot(0, &completeWindows);
    const int result = QApplication::exec();
    destroyWindows();
    return result;
}
