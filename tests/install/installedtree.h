#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What a command printed and how it ended.
struct ToolRun {
    bool finished = false; // ended by itself within the time limit
    int exitCode = -1;
    QString output; // standard output
    QString errors; // standard error
};

// Runs a command to its end (bounded in time).
ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs = 60000,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// This build tree installed with `cmake --install` into a temporary prefix.
class InstalledTree {
  public:
    InstalledTree();
    bool ready() const { return installed; }
    QString prefix() const { return dir.path(); }
    QString path(const QString &relative) const { return dir.filePath(relative); }
    // The installed files under a folder of the prefix whose names end in suffix.
    QStringList files(const QString &folder, const QString &suffix) const;
    // What `cmake --install` reported, for a failure message.
    QString log() const { return installLog; }

  private:
    QTemporaryDir dir;
    bool installed = false;
    QString installLog;
};

// Builds the .deb of this build tree into a folder, as `make package` does; its path, or empty (and
// what went wrong in log).
QString buildPackage(const QString &folder, QString *log);

// The files every install must hold, relative to the prefix.
QStringList expectedInstalledFiles();

// The PNG sizes of the icon.
QList<int> iconSizes();
