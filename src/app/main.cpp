#include "app/mainwindow.h"
#include "app/startup.h"
#include "shared/sharedstate.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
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
    createWindows();
    Form1->show();
    const int result = QApplication::exec();
    destroyWindows();
    return result;
}
