#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

// The real kqprinter program, without a window, its log read line by line.
class PrinterProcess {
  public:
    PrinterProcess() = default;
    ~PrinterProcess();
    PrinterProcess(const PrinterProcess &) = delete;
    PrinterProcess &operator=(const PrinterProcess &) = delete;

    // Starts it with these arguments (--no-window added) and waits (bounded) until every link is up.
    bool start(const QStringList &arguments);
    // The TCP port it listens on, from its log.
    quint16 port() const { return listenPort; }
    // Waits (bounded) until a log line satisfies the condition; true when one did.
    bool waitForLine(const std::function<bool(const QString &)> &condition, int timeoutMs = 5000);
    bool waitForLineContaining(const QString &text, int timeoutMs = 5000);
    // Waits (bounded) until the condition holds, handling events meanwhile.
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);
    // Sends the signal and waits (bounded) for the program to end; its exit code, or -1.
    int stop(int signal);
    QStringList lines() const { return log; }

  private:
    void read();

    QProcess process;
    QStringList log;
    QByteArray partial;
    quint16 listenPort = 0;
};
