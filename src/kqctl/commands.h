#pragma once

#include "delivery.h"

#include "coms/statusquery.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <utility>

// What a command needs of its targets.
enum class Action {
    Send,   // the action's job run for every target
    Status, // the status exchange with every target
    Local,  // no target: works on files or on this machine
    Fleet,  // serves the targets itself, each with jobs of its own
};

// The action of one command line, for the route of each target.
struct Plan {
    // The action's job for a route; it may refuse some routes (the window's refusals for a parallel port).
    std::function<Job(RouteKind)> job;
    StatusQuery query; // Status: how the reply is read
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

// The targets of the global options, for a command that serves them itself.
struct Fleet {
    QList<Target> targets;
    int jobs = 1;        // targets served at once
    bool dryRun = false; // -n: show, send nothing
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

    // A command that serves the targets itself.
    Command(QString name, QString arguments, QString summary, QList<QCommandLineOption> options,
            std::function<int(const Invocation &, const Fleet &, Io &)> serve)
        : name(std::move(name)), arguments(std::move(arguments)), summary(std::move(summary)),
          action(Action::Fleet), options(std::move(options)), serve(std::move(serve)) {}

    QString name;
    QString arguments; // synopsis of the positional arguments
    QString summary;
    Action action;
    QList<QCommandLineOption> options;
    std::function<Plan(const Invocation &)> plan;     // throws UsageError, Refusal; so may its job
    std::function<int(const Invocation &, Io &)> run; // returns the exit status; throws as plan
    std::function<int(const Invocation &, const Fleet &, Io &)> serve; // the same
};

// The commands of kqctl in the order of the help text.
const QList<Command> &commandTable();
const Command *findCommand(const QString &name);

// The tables of the command families, joined by commandTable.
QList<Command> printerCommands();
QList<Command> pictureCommands();
QList<Command> toolCommands();
QList<Command> deviceCommands();
QList<Command> fleetCommands();

// A plan of a job that is the same on every route.
Plan samePlan(const Job &job);
