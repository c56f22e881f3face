#pragma once

#include "kqprinter/decoder/machine.h"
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
    QList<int> serialPorts;
    QList<int> parallelPorts;
    QString folder;
    StatusAnswer status = StatusAnswer::Online;
    SerialLink::Options serial;
    bool window = true;
};

// Reads the arguments (without the program name); false with the reason in *error.
bool parseOptions(const QStringList &arguments, Options *options, QString *error);
QString usage();
