#pragma once

#include "networklink.h"
#include "options.h"

#include <memory>
#ifndef Q_OS_WIN
#include "parallellink.h"
#include "seriallink.h"

#include <QTemporaryDir>
#include <vector>
#endif

class Printer;

// Every link the command line asked for, opened together and closed (device map entries removed)
// together. Windows has the network link alone (see --com in options.cpp).
class Links {
  public:
    explicit Links(Printer &printer);
    // Opens them all; false with the reason of the first failure in *error.
    bool open(const Options &options, QString *error);
    // Lines telling where each link is, then which entries left by a killed kqprinter were taken over, for
    // the log once every link is open.
    QStringList descriptions() const;

  private:
    Printer &printer;
    std::unique_ptr<NetworkLink> network;
    QString networkAddress;
#ifndef Q_OS_WIN
    QTemporaryDir fifoFolder;
    std::vector<std::unique_ptr<SerialLink>> serial;
    std::vector<std::unique_ptr<ParallelLink>> parallel;
#endif
};
