#pragma once

#include "job.h"

#include <functional>

// How a job ended.
struct JobResult {
    bool delivered = true;          // every send and exchange reached its printer
    std::optional<LinkError> error; // the first failure
    qint64 sent = 0;                // bytes the printers took (a failed send counts none of its bytes)
    int copiesWritten = 0;          // copies of the last send with copies
    QByteArray reply;               // what the exchange read
};

// Runs a job's steps in order over routes opened afresh for each send or exchange. After a failure or a
// send with nothing to send to, later pauses, files and notices are left out; later sends still run
// only when `failed` says so. A device that went away is reported with the job's counts: how many of all
// its bytes may not have reached the printer. The ports' watch, if any, watches every write.
class JobRunner {
  public:
    // endpoint is asked again before every send, so a caller can follow a choice that changed.
    JobRunner(std::function<Endpoint()> endpoint, PrinterPorts ports)
        : endpoint(std::move(endpoint)), ports(ports) {}

    // Told the bytes delivered so far and the job's total; with it, sends go out in pieces.
    std::function<void(qint64 done, qint64 total)> progress;
    // Told each failure; true lets the job's later sends run.
    std::function<bool(const LinkError &)> failed;
    std::function<void(const QString &)> notice;

    // A refused job does nothing.
    JobResult run(const Job &job);

  private:
    std::function<Endpoint()> endpoint;
    PrinterPorts ports;
};
