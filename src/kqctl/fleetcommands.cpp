// The commands for many printers: a profile to every target, and the printers of a network.
#include "apply.h"
#include "commands.h"
#include "scan.h"

QList<Command> fleetCommands() {
    using O = QCommandLineOption;
    return {
        {QStringLiteral("apply"),
         QStringLiteral("PROFILE"),
         QStringLiteral("Send the settings of a JSON profile to every target, the serial rate last."),
         {O(QStringLiteral("check"), QStringLiteral("Send nothing; show what each target would be sent.")),
          O(QStringLiteral("skip-unchanged"),
            QStringLiteral("Skip a target whose record of its last successful apply matches the profile."))},
         applyProfile},
        {QStringLiteral("scan"),
         QStringLiteral("CIDR"),
         QStringLiteral("Find the receipt printers of a network (at most a /16 without --force)."),
         {O(QStringLiteral("port"), QStringLiteral("The printers' TCP port (default 9100)."),
            QStringLiteral("PORT"), QStringLiteral("9100")),
          O(QStringLiteral("family"), QStringLiteral("Printer family asked: b4, a300, c6 (default) or a360."),
            QStringLiteral("F"), QStringLiteral("c6")),
          O(QStringLiteral("timeout"),
            QStringLiteral("Milliseconds to wait for each status reply (default 500)."), QStringLiteral("MS"),
            QStringLiteral("500")),
          O(QStringLiteral("inventory"),
            QStringLiteral("Print an Ansible inventory (YAML) of the printers found.")),
          O(QStringLiteral("force"), QStringLiteral("Scan a network larger than a /16."))},
         scanNetwork},
    };
}
