#include "commands.h"

const QList<Command> &commandTable() {
    static const QList<Command> table = [] {
        QList<Command> all = printerCommands();
        all += pictureCommands();
        all += toolCommands();
        all += deviceCommands();
        all += fleetCommands();
        return all;
    }();
    return table;
}

const Command *findCommand(const QString &name) {
    for (const Command &command : commandTable())
        if (command.name == name)
            return &command;
    return nullptr;
}

Plan samePlan(const Job &job) {
    return {[job](RouteKind) { return job; }, {}};
}
