#include "kqctlrun.h"

#include <QProcess>
#include <QRegularExpression>

QStringList KqctlRun::errLines() const {
    return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

KqctlRun runKqctl(const QStringList &arguments, int timeoutMs) {
    return runKqctlThrough({}, arguments, timeoutMs);
}

KqctlRun runKqctlThrough(const QStringList &launcher, const QStringList &arguments, int timeoutMs) {
    const QStringList command = launcher + QStringList{QStringLiteral(KQCTL_BINARY)} + arguments;
    QProcess process;
    process.start(command.first(), command.mid(1));
    KqctlRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        run.err = QStringLiteral("kqctl did not finish in time");
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QList<QByteArray> dumpedSends(const QString &out) {
    // A dump line: eight hexadecimal digits of offset, the bytes, "|ascii|". A lone offset ends a dump.
    static const QRegularExpression byteLine(QStringLiteral("^([0-9a-f]{8})  (.*?)\\s*\\|.*\\|$"));
    static const QRegularExpression endLine(QStringLiteral("^[0-9a-f]{8}$"));
    QList<QByteArray> sends;
    QByteArray current;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = byteLine.match(line);
        if (match.hasMatch()) {
            if (match.captured(1).toInt(nullptr, 16) != current.size())
                return {}; // offsets out of step: not a dump of these bytes
            current += QByteArray::fromHex(match.captured(2).toLatin1());
        } else if (endLine.match(line).hasMatch()) {
            if (line.toInt(nullptr, 16) != current.size())
                return {};
            sends << current;
            current.clear();
        }
    }
    return sends;
}
