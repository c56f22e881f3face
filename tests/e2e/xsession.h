#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A private X server (Xvfb) with the real program in it, driven with xdotool as a person would.
class XSession {
  public:
    // A screen of this size (width x height x depth), large enough for the windows the test opens.
    explicit XSession(const QString &screen = QStringLiteral("1024x768x24"));
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    bool ready() const { return !display.isEmpty(); }
    // Starts the program (with these variables added to the environment) and waits (bounded) until its
    // window with that title is shown.
    bool start(const QString &program, const QString &windowTitle,
               const QProcessEnvironment &extraEnvironment = {}, const QStringList &arguments = {});
    // Waits (bounded) until a window of the program with that title is shown.
    bool waitForWindow(const QString &windowTitle);
    // Clicks at a position relative to the program's window.
    bool click(int x, int y);
    bool keys(const QStringList &keyNames);
    // Waits (bounded) for the program to end; its exit code, or -1.
    int waitForExit(int timeoutMs);
    // The X display (":n") and the program's window id, for other X clients (xprop).
    QString displayName() const { return display; }
    QString windowId() const { return window; }

  private:
    bool xdotool(const QStringList &arguments, QString *output = nullptr);

    QProcess server;
    QProcess program;
    QString display;
    QString window;
};
