#include "controlsocket.h"

#include "printer.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

// The lines that change one fault state: the words and the state they set.
struct FaultLine {
    const char *line;
    bool FaultStates::*field;
    bool value;
};
constexpr FaultLine faultLines[] = {
    {"paper out", &FaultStates::paperOut, true},
    {"paper ok", &FaultStates::paperOut, false},
    {"near end on", &FaultStates::nearEnd, true},
    {"near end off", &FaultStates::nearEnd, false},
    {"cover open", &FaultStates::coverOpen, true},
    {"cover closed", &FaultStates::coverOpen, false},
    {"drawer open", &FaultStates::drawerOpen, true},
    {"drawer closed", &FaultStates::drawerOpen, false},
    {"cutter error on", &FaultStates::cutterError, true},
    {"cutter error off", &FaultStates::cutterError, false},
    {"unrecoverable error on", &FaultStates::unrecoverableError, true},
    {"unrecoverable error off", &FaultStates::unrecoverableError, false},
    {"auto-recoverable error on", &FaultStates::autoRecoverableError, true},
    {"auto-recoverable error off", &FaultStates::autoRecoverableError, false},
};

} // namespace

ControlSocket::ControlSocket(Printer &target, QObject *parent) : QObject(parent), printer(target) {
    server.setSocketOptions(QLocalServer::UserAccessOption);
    server.setMaxPendingConnections(maxClients);
    connect(&server, &QLocalServer::newConnection, this, &ControlSocket::accept);
}

bool ControlSocket::listen(const QString &path, QString *error) {
    // Windows's local sockets are named pipes, outside every folder; UserAccessOption keeps them the user's.
#ifndef Q_OS_WIN
    const QString folder = QFileInfo(path).absolutePath();
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = QStringLiteral("control socket: no folder %1").arg(folder);
        return false;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !(info.st_mode & S_ISVTX)) {
        *error =
            QStringLiteral("control socket: %1 is writable by others; choose a private folder").arg(folder);
        return false;
    }
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
        *error = QStringLiteral("control socket: %1 already exists").arg(path);
        return false;
    }
#endif
    if (!server.listen(path)) {
        *error = QStringLiteral("control socket: cannot listen at %1: %2").arg(path, server.errorString());
        return false;
    }
    return true;
}

void ControlSocket::accept() {
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        if (partial.size() >= maxClients) {
            printer.note(QStringLiteral("CONTROL"),
                         QStringLiteral("connection refused: %1 connections open").arg(partial.size()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        partial.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            partial.remove(socket);
            socket->deleteLater();
        });
    }
}

void ControlSocket::readLines(QLocalSocket *socket) {
    const auto found = partial.find(socket);
    if (found == partial.end())
        return;
    QByteArray &buffer = *found;
    while (socket->bytesAvailable() > 0) {
        buffer += socket->read(maxLineBytes + 1 - buffer.size());
        qsizetype end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(buffer.left(end));
            buffer.remove(0, end + 1);
            socket->write(apply(line).toUtf8() + '\n');
        }
        if (buffer.size() > maxLineBytes) {
            printer.note(
                QStringLiteral("CONTROL"),
                QStringLiteral("line longer than %1 bytes refused; connection closed").arg(maxLineBytes));
            socket->write(QStringLiteral("error: line longer than %1 bytes\n").arg(maxLineBytes).toUtf8());
            socket->flush();
            partial.remove(socket);
            socket->disconnectFromServer();
            return;
        }
    }
}

QString ControlSocket::apply(const QString &text) {
    const QString line = text.simplified();
    const Machine &machine = printer.machine();
    bool known = line == QLatin1String("state");
    for (const FaultLine &fault : faultLines) {
        if (line == QLatin1String(fault.line)) {
            FaultStates faults = machine.faults;
            faults.*fault.field = fault.value;
            printer.setFaults(faults);
            known = true;
        }
    }
    StatusAnswer answer;
    if (line.startsWith(QLatin1String("status ")) && statusFromWord(line.mid(7), &answer)) {
        printer.setStatus(answer);
        known = true;
    }
    if (!known) {
        const QString shown = line.size() > 64 ? line.left(64) + QStringLiteral("...") : line;
        printer.note(QStringLiteral("CONTROL"), QStringLiteral("refused: \"%1\"").arg(shown));
        return QStringLiteral("error: unknown command \"%1\"; known: paper out|ok, near end on|off, cover "
                              "open|closed, drawer open|closed, cutter|unrecoverable|auto-recoverable error "
                              "on|off, status online|offline|none, state")
            .arg(shown);
    }
    return QStringLiteral("ok: status %1; faults: %2")
        .arg(statusWord(machine.status), faultsText(machine.faults));
}
