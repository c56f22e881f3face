#include "app/mainwindow.h"
#include "app/startup.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <csignal>

int main(int argc, char **argv) {
    std::signal(SIGPIPE, SIG_IGN); // a printer that drops the connection must never end the program
    QApplication application(argc, argv);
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
    Form1->show();
    // The service panel and the tool windows are made when something needs them (completeWindows): the
    // shipped layout shows none of them, and they cost a third of the start-up's memory.
    const int result = QApplication::exec();
    destroyWindows();
    return result;
}
