#include "installedtree.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>

ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs,
                const QProcessEnvironment &environment) {
    ToolRun run;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(3000);
        run.errors = QStringLiteral("%1 did not end within %2 ms").arg(program).arg(timeoutMs);
        return run;
    }
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

InstalledTree::InstalledTree() {
    if (!dir.isValid())
        return;
    const ToolRun run =
        runTool(QStringLiteral(KQ_CMAKE), {QStringLiteral("--install"), QStringLiteral(KQ_BUILD_DIR),
                                           QStringLiteral("--prefix"), dir.path()});
    installLog = run.output + run.errors;
    installed = run.finished && run.exitCode == 0;
}

QStringList InstalledTree::files(const QString &folder, const QString &suffix) const {
    QStringList found;
    QDirIterator it(path(folder), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(suffix))
            found << file;
    }
    found.sort();
    return found;
}

QString buildPackage(const QString &folder, QString *log) {
    const ToolRun run =
        runTool(QStringLiteral(KQ_CPACK),
                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                 QStringLiteral(KQ_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), folder},
                240000);
    *log = run.output + run.errors;
    const QStringList debs = QDir(folder).entryList({QStringLiteral("kqsetup_*.deb")}, QDir::Files);
    if (!run.finished || run.exitCode != 0 || debs.size() != 1)
        return QString();
    return QDir(folder).filePath(debs.front());
}

QList<int> iconSizes() {
    return {16, 24, 32, 48, 64, 128, 256};
}

QStringList expectedInstalledFiles() {
    QStringList files{
        QStringLiteral("bin/kqsetup"),
        QStringLiteral("share/applications/kqsetup.desktop"),
        QStringLiteral("share/metainfo/org.kqsetup.kqsetup.metainfo.xml"),
        QStringLiteral("share/man/man1/kqsetup.1"),
        QStringLiteral("share/icons/hicolor/scalable/apps/kqsetup.svg"),
        QStringLiteral("share/doc/kqsetup/examples/60-kqsetup-usb-printer.rules"),
    };
    for (int size : iconSizes())
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/kqsetup.png").arg(size);
    return files;
}
