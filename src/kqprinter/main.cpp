// kqprinter: a virtual printer of the line kqsetup configures. It takes commands over a pseudo-terminal
// (COM), a FIFO (LPT) and raw TCP (on Windows raw TCP alone), logs what each means, keeps the printer's
// settings and paper, and answers status requests.
#include "kqprinter/links/controlsocket.h"
#include "kqprinter/links/links.h"
#include "kqprinter/links/options.h"
#include "kqprinter/links/printer.h"
#include "kqprinter/window/printerwindow.h"
#ifdef KQPRINTER_WEB
#include "kqprinter/web/webview.h"
#endif

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTextStream>
#ifdef Q_OS_WIN
#include "kqprinter/decoder/paper.h"

#include <windows.h>
#else
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
// Ctrl-C and Ctrl-Break at the console end the event loop, as SIGINT does elsewhere. The console calls this
// on a thread of its own, so the quit is posted to the application's.
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return TRUE;
}
#else
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}
#endif

bool hasDisplay() {
#ifdef Q_OS_WIN
    return true; // a Windows session always has its desktop
#else
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#endif
}

} // namespace

int main(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Options options;
    QString error;
    const Parsed parsed = parseOptions(arguments, &options, &error);
    if (parsed != Parsed::Run) {
        // The help text needs an application object; no window is shown.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QCoreApplication application(argc, argv);
        if (parsed == Parsed::Error) {
            QTextStream(stderr) << "kqprinter: " << error << "\n" << helpText();
            return 2;
        }
        QTextStream(stdout) << (parsed == Parsed::Help ? helpText() : versionText());
        return 0;
    }
#ifndef KQPRINTER_WEB
    if (options.http) {
        QTextStream(stderr) << "kqprinter: this kqprinter was built without its web view (Qt HTTP Server); "
                               "--http is not available\n";
        return 2;
    }
#endif
    options.window = options.window && hasDisplay();
    if (!options.window && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("kqprinter"));

    // SIGINT and SIGTERM end the event loop, so every link is taken down as on a normal exit.
#ifdef Q_OS_WIN
    ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
    // Said at the start, before any receipt prints without its text.
    if (!addPaperFont(&error))
        QTextStream(stderr) << "kqprinter: " << error << "\n";
#else
    std::signal(SIGPIPE, SIG_IGN);
    // A file size limit makes a write fail (and be logged) instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return 1;
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &application, &QApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
#endif

    if (!options.folder.isEmpty() && !QDir().mkpath(options.folder)) {
        QTextStream(stderr) << "kqprinter: cannot create " << options.folder << "\n";
        return 1;
    }
    Printer printer(options.folder, options.paperDots);
    printer.machine().outputFolder().setLimits(options.kept);
    printer.setStatus(options.status);
    QTextStream out(stdout);
    std::unique_ptr<PrinterWindow> window;
    if (options.window) {
        window = std::make_unique<PrinterWindow>(printer);
        window->show();
    } else {
        QObject::connect(&printer, &Printer::logged, &printer, [&out](const QString &line) {
            out << line << '\n';
            out.flush();
        });
    }
#ifdef KQPRINTER_WEB
    // Made before the links, so that the page's log starts with where they are.
    std::unique_ptr<WebView> web;
    if (options.http)
        web = std::make_unique<WebView>(printer, options.kept);
#endif
    // Everything is opened before anything is said to be up, so a failure comes alone.
    Links links(printer);
    ControlSocket control(printer);
    bool opened = links.open(options, &error) &&
                  (options.controlPath.isEmpty() || control.listen(options.controlPath, &error));
#ifdef KQPRINTER_WEB
    opened = opened && (!web || web->open(options.httpAddress, options.httpPort, &error));
#endif
    if (!opened) {
        QTextStream(stderr) << "kqprinter: " << error << "\n";
        return 1;
    }
    for (const QString &line : links.descriptions())
        printer.note(QStringLiteral("KQPRINTER"), line);
    if (!options.controlPath.isEmpty())
        printer.note(QStringLiteral("KQPRINTER"),
                     QStringLiteral("control socket at %1").arg(options.controlPath));
#ifdef KQPRINTER_WEB
    if (web) {
        const QString host = options.httpAddress.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[%1]").arg(options.httpAddress.toString())
                                 : options.httpAddress.toString();
        printer.note(QStringLiteral("KQPRINTER"),
                     QStringLiteral("web view on http://%1:%2/").arg(host).arg(web->port()));
    }
#endif
    const int code = application.exec();
    printer.note(QStringLiteral("KQPRINTER"), QStringLiteral("stopped"));
    return code;
}
