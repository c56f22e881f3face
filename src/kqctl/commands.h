#pragma once

#include "delivery.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <utility>

// What a command needs of its targets.
enum class Action {
    Send,   // bytes sent to every target
    Status, // the status exchange with every target
    Local,  // no target: works on files or on this machine
};

// The bytes of one command for every target, and what the window would refuse per target.
struct Plan {
    QList<Send> sends;
    QByteArray request;      // Status: the request sent each round
    int mask = 0;            // Status: the bit examined in each reply byte
    QString onLine;          // Status: masked reply of a printer on line
    QString offLine;         // Status: masked reply of a printer off line
    int replyTimeoutMs = 0;  // Status: how long a network round waits for its reply byte
    QString parallelRefusal; // the window's refusal for a parallel target, if it has one
};

// The command line of one command as parsed.
struct Invocation {
    const QCommandLineParser &options;
    QStringList arguments; // the positional arguments after the command's name
};

// Where a local command writes.
struct Io {
    QTextStream &out;
    QTextStream &err;
    bool json = false;
};

struct Command {
    // A command sent to targets (Send or Status).
    Command(QString name, QString arguments, QString summary, Action action,
            QList<QCommandLineOption> options, std::function<Plan(const Invocation &)> plan)
        : name(std::move(name)), arguments(std::move(arguments)), summary(std::move(summary)), action(action),
          options(std::move(options)), plan(std::move(plan)) {}
    // A local command.
    Command(QString name, QString arguments, QString summary, QList<QCommandLineOption> options,
            std::function<int(const Invocation &, Io &)> run)
        : name(std::move(name)), arguments(std::move(arguments)), summary(std::move(summary)),
          action(Action::Local), options(std::move(options)), run(std::move(run)) {}

    QString name;
    QString arguments; // synopsis of the positional arguments
    QString summary;
    Action action;
    QList<QCommandLineOption> options;
    std::function<Plan(const Invocation &)> plan;     // throws UsageError, Refusal
    std::function<int(const Invocation &, Io &)> run; // returns the exit status; throws as plan
};

// The commands of kqctl in the order of the help text.
const QList<Command> &commandTable();
const Command *findCommand(const QString &name);

// The tables of the command families, joined by commandTable.
QList<Command> printerCommands();
QList<Command> pictureCommands();
QList<Command> toolCommands();
QList<Command> deviceCommands();

// A plan of one send.
Plan sendPlan(const QByteArray &bytes);
