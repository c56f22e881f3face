#include "options.h"

#include "networklink.h"
#include "printer.h"

namespace {

bool portNumber(const QString &text, int *number) {
    bool ok = false;
    *number = text.toInt(&ok);
    return ok && *number >= 1 && *number <= 99;
}

} // namespace

QString usage() {
    return QStringLiteral(
        "Usage: kqprinter [--listen ADDR:PORT|off] [--com N]... [--lpt N]... [--out DIR]\n"
        "                 [--status online|offline|none] [--xoff-after BYTES] [--xoff-hold MS]\n"
        "                 [--no-window]\n");
}

bool parseOptions(const QStringList &arguments, Options *options, QString *error) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if (option == QLatin1String("--no-window")) {
            options->window = false;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("unknown option or missing value: %1").arg(option);
            return false;
        }
        const QString value = arguments[++i];
        int number = 0;
        bool ok = true;
        if (option == QLatin1String("--listen")) {
            options->listen = value != QLatin1String("off");
            ok = !options->listen || NetworkLink::parseAddress(value, &options->address, &options->port);
        } else if (option == QLatin1String("--com")) {
            ok = portNumber(value, &number) && !options->serialPorts.contains(number);
            options->serialPorts << number;
        } else if (option == QLatin1String("--lpt")) {
            ok = portNumber(value, &number) && !options->parallelPorts.contains(number);
            options->parallelPorts << number;
        } else if (option == QLatin1String("--out")) {
            options->folder = value;
        } else if (option == QLatin1String("--status")) {
            ok = statusFromWord(value, &options->status);
        } else if (option == QLatin1String("--xoff-after")) {
            options->serial.xoffAfter = value.toLongLong(&ok);
            ok = ok && options->serial.xoffAfter > 0;
        } else if (option == QLatin1String("--xoff-hold")) {
            options->serial.xoffHoldMs = value.toInt(&ok);
            ok = ok && options->serial.xoffHoldMs >= 0;
        } else {
            *error = QStringLiteral("unknown option: %1").arg(option);
            return false;
        }
        if (!ok) {
            *error = QStringLiteral("bad value for %1: %2").arg(option, value);
            return false;
        }
    }
    return true;
}
