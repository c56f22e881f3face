#pragma once

#include "kqprinter/decoder/machine.h"
#include "kqprinter/decoder/paper.h"
#include "networklink.h"
#include "seriallink.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// What the command line asks for.
struct Options {
    bool listen = true;
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 9100;
    NetworkLink::Options network;
    QList<int> serialPorts;
    QList<int> parallelPorts;
    QString folder;
    int paperDots = Paper::wideWidth;
    OutputFolder::Limits kept;
    StatusAnswer status = StatusAnswer::Online;
    SerialLink::Options serial;
    bool window = true;
    // The web view (--http); the address is loopback unless one is given.
    bool http = false;
    QHostAddress httpAddress = QHostAddress::LocalHost;
    quint16 httpPort = 8080;
    QString controlPath; // the control socket (--control); empty: none
};

// What to do after reading the command line.
enum class Parsed { Run, Help, Version, Error };

// Reads the arguments (the program name first) into *options; for Error the reason is in *error.
Parsed parseOptions(const QStringList &arguments, Options *options, QString *error);
// The text of --help and --version; they need the application object.
QString helpText();
QString versionText();
