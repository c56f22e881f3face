#include "apply.h"

#include "arguments.h"
#include "fleet.h"
#include "kqctl.h"
#include "profile.h"
#include "report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <vector>

namespace {

// The settings a target gets, with their bytes: what is sent, and what its record keeps.
QJsonArray settingsJson(const QList<ProfileSetting> &settings, qsizetype count, RouteKind route) {
    QJsonArray array;
    for (qsizetype i = 0; i < count; ++i)
        array.append(
            QJsonObject{{QStringLiteral("name"), settings[i].key},
                        {QStringLiteral("data"), QString::fromLatin1(settings[i].bytes(route).toHex())}});
    return array;
}

qint64 byteCount(const QList<ProfileSetting> &settings, RouteKind route) {
    qint64 total = 0;
    for (const ProfileSetting &setting : settings)
        total += setting.bytes(route).size();
    return total;
}

bool recordMatches(const Target &target, const QJsonArray &settings) {
    QFile file(appliedRecordPath(target));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("settings")).toArray() ==
           settings;
}

// The record of a successful apply; empty, or why it could not be kept.
QString keepRecord(const Target &target, const QJsonArray &settings) {
    const QString path = appliedRecordPath(target);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("%1: cannot make the folder").arg(QFileInfo(path).absolutePath());
    // Not synced to disk: a record lost or torn only means the next apply sends again.
    QFile file(path);
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("target"), target.label()},
                                                      {QStringLiteral("settings"), settings}})
                                .toJson();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    return {};
}

// What one target got.
struct Applied {
    bool skipped = false;
    bool ok = true;
    qsizetype done = 0; // settings delivered in full
    qint64 sent = 0;
    QString failedKey;
    Outcome failure; // of the setting that failed
    QString recordError;
};

Applied applyTo(const Target &target, const QList<ProfileSetting> &settings, bool skipUnchanged) {
    Applied applied;
    const RouteKind route = target.endpoint.kind;
    const QJsonArray record = settingsJson(settings, settings.size(), route);
    if (skipUnchanged && recordMatches(target, record)) {
        applied.skipped = true;
        return applied;
    }
    for (const ProfileSetting &setting : settings) {
        const Outcome outcome = deliver(target, setting.jobs.at(route));
        applied.sent += outcome.sent;
        if (!outcome.ok) {
            applied.ok = false;
            applied.failedKey = setting.key;
            applied.failure = outcome;
            // The printer no longer holds what the record says.
            QFile::remove(appliedRecordPath(target));
            return applied;
        }
        ++applied.done;
    }
    applied.recordError = keepRecord(target, record);
    return applied;
}

QString spacedHex(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toHex(' '));
}

void reportCheck(const Target &target, const QList<ProfileSetting> &settings, bool skipped, Io &io) {
    const RouteKind route = target.endpoint.kind;
    if (io.json) {
        io.out << jsonLine({{QStringLiteral("target"), target.label()},
                            {QStringLiteral("check"), true},
                            {QStringLiteral("changed"), !skipped},
                            {QStringLiteral("skipped"), skipped},
                            {QStringLiteral("ok"), true},
                            {QStringLiteral("settings"),
                             settingsJson(settings, skipped ? 0 : settings.size(), route)},
                            {QStringLiteral("bytes"), skipped ? 0 : byteCount(settings, route)},
                            {QStringLiteral("error"), QJsonValue()},
                            {QStringLiteral("kind"), QJsonValue()}})
               << '\n';
        return;
    }
    if (skipped) {
        io.out << target.label() << ": unchanged: the record of the last apply matches; would send nothing\n";
        return;
    }
    io.out << QStringLiteral("%1: would send %2 settings (%3 bytes)\n")
                  .arg(target.label())
                  .arg(settings.size())
                  .arg(byteCount(settings, route));
    for (const ProfileSetting &setting : settings)
        io.out << "  " << setting.key << ": " << spacedHex(setting.bytes(route)) << '\n';
}

void reportApplied(const Target &target, const QList<ProfileSetting> &settings, const Applied &applied,
                   Io &io) {
    const bool changed = applied.sent > 0;
    if (io.json) {
        io.out << jsonLine(
                      {{QStringLiteral("target"), target.label()},
                       {QStringLiteral("check"), false},
                       {QStringLiteral("changed"), changed},
                       {QStringLiteral("skipped"), applied.skipped},
                       {QStringLiteral("ok"), applied.ok},
                       {QStringLiteral("settings"),
                        settingsJson(settings, applied.done, target.endpoint.kind)},
                       {QStringLiteral("bytes"), applied.sent},
                       {QStringLiteral("setting"), applied.ok ? QJsonValue() : QJsonValue(applied.failedKey)},
                       {QStringLiteral("error"), applied.ok ? QJsonValue() : errorJson(applied.failure)}})
               << '\n';
    } else if (applied.skipped) {
        io.out << target.label() << ": unchanged: the record of the last apply matches; nothing sent\n";
    } else if (applied.ok) {
        io.out << QStringLiteral("%1: changed: %2 settings sent (%3 bytes)\n")
                      .arg(target.label())
                      .arg(applied.done)
                      .arg(applied.sent);
    }
    if (!applied.ok)
        io.err
            << QStringLiteral("%1: %2: %3\n").arg(target.label(), applied.failedKey, applied.failure.error);
    if (!applied.recordError.isEmpty())
        io.err << QStringLiteral("%1: the record of this apply was not kept: %2\n")
                      .arg(target.label(), applied.recordError);
    io.out.flush();
    io.err.flush();
}

} // namespace

QString appliedRecordPath(const Target &target) {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) // unset, empty or relative: the base directory rule's default
        state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString key = target.endpoint.kind == RouteKind::Network
                            ? QStringLiteral("%1:%2").arg(target.name).arg(target.endpoint.port)
                            : target.name;
    return QStringLiteral("%1/kqsetup/applied/%2.json")
        .arg(state, QString::fromLatin1(QUrl::toPercentEncoding(key)));
}

int applyProfile(const Invocation &invocation, const Fleet &fleet, Io &io) {
    expectArguments(invocation.arguments, 1, 1);
    if (fleet.targets.isEmpty())
        throw UsageError{QStringLiteral("no target: give -p PORT or -H HOST")};
    QList<RouteKind> routes;
    for (const Target &target : fleet.targets)
        if (!routes.contains(target.endpoint.kind))
            routes << target.endpoint.kind;
    const QList<ProfileSetting> settings = buildProfile(invocation.arguments[0], routes);
    const bool skipUnchanged = invocation.options.isSet(QStringLiteral("skip-unchanged"));

    if (fleet.dryRun || invocation.options.isSet(QStringLiteral("check"))) {
        for (const Target &target : fleet.targets)
            reportCheck(target, settings,
                        skipUnchanged && recordMatches(target, settingsJson(settings, settings.size(),
                                                                            target.endpoint.kind)),
                        io);
        return exitSuccess;
    }

    std::vector<Applied> results(static_cast<size_t>(fleet.targets.size()));
    runBounded(
        static_cast<int>(fleet.targets.size()), fleet.jobs,
        [&](int i) { results[static_cast<size_t>(i)] = applyTo(fleet.targets[i], settings, skipUnchanged); },
        [&](int i) { reportApplied(fleet.targets[i], settings, results[static_cast<size_t>(i)], io); });
    QStringList failed;
    for (size_t i = 0; i < results.size(); ++i)
        if (!results[i].ok)
            failed << fleet.targets[static_cast<qsizetype>(i)].label();
    if (fleet.targets.size() > 1 || !failed.isEmpty()) {
        io.err << QStringLiteral("kqctl: %1 of %2 targets succeeded")
                      .arg(fleet.targets.size() - failed.size())
                      .arg(fleet.targets.size());
        if (!failed.isEmpty())
            io.err << "; failed: " << failed.join(QStringLiteral(", "));
        io.err << '\n';
    }
    return failed.isEmpty() ? exitSuccess : exitFailure;
}
