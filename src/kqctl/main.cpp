#include "kqctl.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kqctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KQCTL_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runKqctl(QCoreApplication::arguments().mid(1), out, err, ::isatty(STDERR_FILENO) == 1);
}
