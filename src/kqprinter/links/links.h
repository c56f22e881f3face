#pragma once

#include "networklink.h"
#include "options.h"
#include "parallellink.h"
#include "seriallink.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

class Printer;

// Every link the command line asked for, opened together and closed (device map entries removed)
// together.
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
    QTemporaryDir fifoFolder;
    std::unique_ptr<NetworkLink> network;
    QString networkAddress;
    std::vector<std::unique_ptr<SerialLink>> serial;
    std::vector<std::unique_ptr<ParallelLink>> parallel;
};
