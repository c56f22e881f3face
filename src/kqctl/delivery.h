#pragma once

#include "targets.h"

#include "actions/job.h"
#include "link/linkerror.h"

#include <QByteArray>
#include <QString>
#include <functional>

// kqctl's one use of the printer link: every byte kqctl sends or reads goes through an action's job run
// here.

struct Outcome {
    bool ok = false;
    QString error;    // the cause in plain words, with the system's reason
    qint64 sent = 0;  // bytes delivered
    QByteArray reply; // bytes read back, for an exchange
    // The kind of a failure of the route.
    std::optional<LinkErrorKind> kind;
};

// Told the bytes delivered so far of all sends, and their total.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Runs the job's sends and exchange for the target over routes opened afresh, on the given ports; the
// first failure ends it. With progress, the bytes go out in pieces (the same bytes in the same order)
// and progress is told after each. A refused job fails with its refusal.
Outcome deliver(const Target &target, const Job &job, PrinterPorts ports, const Progress &progress = {});
// The same on ports of the target's own.
Outcome deliver(const Target &target, const Job &job, const Progress &progress = {});

// A job's files (the window's HEX copy) are written once for all targets, before any is served: the job
// without them is what each target gets.
Job filesOf(const Job &job);
Job withoutFiles(const Job &job);

// Runs a job that needs no printer (the pauses and files of an export, a HEX copy). Returns the failure
// of a file as "FILE: text".
std::optional<QString> runLocally(const Job &job);

// What a failure of the target's route means, in plain words; a stall names the stall time of the ports
// it happened on.
QString plainWords(const LinkError &error, const Target &target, const PrinterPorts &ports);

// The system's text for an errno, in lower case ("permission denied").
QString systemReason(int err);
