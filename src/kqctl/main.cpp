#include "kqctl.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kqctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KQCTL_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runKqctl(QCoreApplication::arguments().mid(1), out, err);
}
