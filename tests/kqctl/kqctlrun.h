#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One run of the kqctl program.
struct KqctlRun {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList errLines() const;
};

// Runs the built kqctl with the arguments in this process's environment (so its device map folder);
// bounded in time.
KqctlRun runKqctl(const QStringList &arguments, int timeoutMs = 60000);
// The same through a program that starts kqctl (the built kqctl's path is appended to launcher).
KqctlRun runKqctlThrough(const QStringList &launcher, const QStringList &arguments, int timeoutMs = 60000);

// The bytes of each hex dump in kqctl's dry-run output, in order.
QList<QByteArray> dumpedSends(const QString &out);
