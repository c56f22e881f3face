#include "app/mainwindow.h"
#include "app/startup.h"

#include <QApplication>
#include <QTimer>
#include <csignal>

int main(int argc, char **argv) {
    std::signal(SIGPIPE, SIG_IGN); // a printer that drops the connection must never end the program
    QApplication application(argc, argv);
    createMainWindow();
    Form1->show();
    // The hidden panel and windows are made in the event loop's first turn, long before a user can click:
    // the main window is on screen without waiting for them.
    QTimer::singleShot(0, &completeWindows);
    const int result = QApplication::exec();
    destroyWindows();
    return result;
}
