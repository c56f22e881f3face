#include "targets.h"

#include "link/devicemap.h"
#include "link/kqnetio.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QRegularExpression portNamePattern(QStringLiteral("^(LPT|COM)[1-9][0-9]{0,2}$"),
                                         QRegularExpression::CaseInsensitiveOption);

bool isTerminalPath(const QString &path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString resolved = canonical.isEmpty() ? path : canonical;
    static const QRegularExpression terminal(QStringLiteral("^/dev/(tty|pts/|rfcomm)"));
    return terminal.match(resolved).hasMatch();
}

} // namespace

QString Target::label() const {
    if (kind == TargetKind::Network)
        return QStringLiteral("%1:%2").arg(name).arg(port);
    if (portNamePattern.match(name).hasMatch()) {
        // Where the entry leads, also when that is missing.
        const QFileInfo entry(device);
        const QString canonical = entry.canonicalFilePath();
        const QString shown = !canonical.isEmpty() ? canonical
                              : entry.isSymLink()  ? entry.symLinkTarget()
                                                   : device;
        return QStringLiteral("%1 (%2)").arg(name, shown);
    }
    return name;
}

Target portTarget(const QString &name) {
    Target target;
    target.name = name;
    target.device = devicePath(name);
    if (portNamePattern.match(name).hasMatch())
        target.kind = name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) ? TargetKind::Serial
                                                                                 : TargetKind::Parallel;
    else
        target.kind = isTerminalPath(name) ? TargetKind::Serial : TargetKind::Parallel;
    return target;
}

std::optional<Target> hostTarget(const QString &text, QString *error) {
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9._-]+)(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    const int port = match.hasMatch() && match.hasCaptured(2) ? match.captured(2).toInt() : rawPrintingPort;
    if (!match.hasMatch() || port < 1 || port > 65535) {
        *error = QStringLiteral("'%1' is not a host address (ADDR or ADDR:PORT)").arg(text);
        return std::nullopt;
    }
    Target target;
    target.kind = TargetKind::Network;
    target.name = match.captured(1);
    target.port = static_cast<quint16>(port);
    return target;
}

std::optional<QStringList> readHostsFile(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QStringList hosts;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
        if (!line.isEmpty())
            hosts << line;
    }
    return hosts;
}
