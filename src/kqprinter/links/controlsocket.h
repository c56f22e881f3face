#pragma once

#include <QHash>
#include <QLocalServer>
#include <QObject>

class Printer;
class QLocalSocket;

// The control socket (--control PATH): a Unix domain socket (on Windows the named pipe \\.\pipe\PATH),
// for its owner alone, that takes one line per change of the status answer and the fault states ("paper
// out", "cover closed", "status offline", ...), so that a test sets them while the printer runs, without
// the window. Each line is answered with one line: "ok: " and the state, or "error: " and why.
class ControlSocket : public QObject {
    Q_OBJECT
  public:
    static constexpr int maxLineBytes = 256;
    static constexpr int maxClients = 8;

    explicit ControlSocket(Printer &printer, QObject *parent = nullptr);
    // Listens at the path; false with the reason in *error. The path must not exist yet, and its folder
    // must be writable by its owner alone (or sticky, like /tmp); on Windows no pipe of that name may exist.
    bool listen(const QString &path, QString *error);

  private:
    // Carries out one line; returns the answer, without its line end.
    QString apply(const QString &line);
    void accept();
    void readLines(QLocalSocket *socket);

    Printer &printer;
    QLocalServer server;
    QHash<QLocalSocket *, QByteArray> partial;
};
