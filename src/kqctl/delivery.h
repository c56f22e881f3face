#pragma once

#include "targets.h"

#include "actions/job.h"
#include "link/linkerror.h"
#include "link/linkwatch.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>

// kqctl's one use of the printer link: every byte kqctl sends or reads goes through an action's job run
// here.

struct Outcome {
    bool ok = false;
    QString error;       // the cause in plain words and what to do
    QString errorKind;   // for machines: a link failure's kind ("not-found"), "refused", "host-not-found"
    int errorNumber = 0; // the errno behind a link failure, 0 when none
    qint64 sent = 0;     // bytes delivered
    QByteArray reply;    // bytes read back, for an exchange
};

// Told the bytes delivered so far of all sends, and their total.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Runs the job's sends and exchange for the target over routes opened afresh, on the given ports; the
// first failure ends it. With progress, the bytes go out in pieces (the same bytes in the same order)
// and progress is told after each. A refused job fails with its refusal.
// A failure for machines: {"kind", "errno", "message"}.
QJsonObject errorJson(const Outcome &outcome);

Outcome deliver(const Target &target, const Job &job, PrinterPorts ports, const Progress &progress = {});
// The same on ports of the target's own.
Outcome deliver(const Target &target, const Job &job, const Progress &progress = {});
// The same, its writes watched (told while they wait, stopped when asked).
Outcome deliver(const Target &target, const Job &job, const Progress &progress, const LinkWatch &watch);

// A job's files (the window's HEX copy) are written once for all targets, before any is served: the job
// without them is what each target gets.
Job filesOf(const Job &job);
Job withoutFiles(const Job &job);

// Runs a job that needs no printer (the pauses and files of an export, a HEX copy). Returns the failure
// of a file as "FILE: text".
std::optional<QString> runLocally(const Job &job);

// What a failure of the target's route means and what to do, in plain words ("no such device — see
// kqctl ports"); a stall names the stall time of the ports it happened on.
QString plainWords(const LinkError &error, const Target &target, const PrinterPorts &ports);

// A link failure's kind as --json names it ("not-found", "no-reader").
QString errorKindName(LinkErrorKind kind);

// The system's text for an errno, in lower case ("permission denied").
QString systemReason(int err);
