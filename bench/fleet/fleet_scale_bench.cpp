// kqctl at the scale of a chain, on loopback only. First a profile applied to 1,000 printers (one port
// each on 127.0.0.1) by kqctl -j 64, beside a plain sequential loop of the same settings' jobs through the
// same link, in the same run. Then the Ansible collection: a playbook over 50 store hosts (local
// connections) with two printers each, the time per host beside a playbook over one such host.
#include "kqctl/delivery.h"
#include "kqctl/kqctl.h"
#include "kqctl/profile.h"
#include "kqctl/targets.h"

#include "benchtiming.h"
#include "manyportsink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

constexpr int printers = 1000;
constexpr int fleetRounds = 3;
constexpr int stores = 50;
constexpr int printersPerStore = 2;
constexpr int forks = 10;
constexpr int toolTimeoutMs = 600000;
constexpr double goal = 0.03;

const char *const profileText = R"({"density": "dark", "buzzer": "off", "beeper": {"count": 2, "time": 3},
 "serial-rate": 115200})";
constexpr int profileSends = 4;

void writeText(const QString &path, const QString &text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

// Runs a program of Ansible with the folders of this run, bounded in time; its exit status, or -1.
int runTool(const QString &program, const QStringList &arguments, const QTemporaryDir &folder) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ANSIBLE_COLLECTIONS_PATH"),
                       folder.filePath(QStringLiteral("collections")));
    environment.insert(QStringLiteral("ANSIBLE_LOCAL_TEMP"), folder.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("ANSIBLE_RETRY_FILES_ENABLED"), QStringLiteral("0"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), folder.filePath(QStringLiteral("state")));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(folder.filePath(QStringLiteral("ansible.log")), QIODevice::Append);
    process.start(program, arguments);
    if (!process.waitForFinished(toolTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The playbook over hostCount stores, each with its printers from the sink; its time in ms, or -1.
double playbookMs(int hostCount, const ManyPortSink &sink, const QTemporaryDir &folder) {
    QString inventory = QStringLiteral("stores:\n  hosts:\n");
    for (int store = 0; store < hostCount; ++store) {
        inventory += QStringLiteral("    store%1:\n      printers:\n").arg(store + 1);
        for (int i = 0; i < printersPerStore; ++i)
            inventory += QStringLiteral("        - \"127.0.0.1:%1\"\n")
                             .arg(sink.ports()[size_t(store * printersPerStore + i)]);
    }
    inventory += QStringLiteral(
        "  vars:\n    ansible_connection: local\n    ansible_python_interpreter: /usr/bin/python3\n");
    writeText(folder.filePath(QStringLiteral("inventory.yml")), inventory);
    writeText(folder.filePath(QStringLiteral("playbook.yml")),
              QStringLiteral("- hosts: stores\n  gather_facts: false\n  tasks:\n"
                             "    - kqsetup.printers.settings:\n"
                             "        printers: \"{{ printers }}\"\n"
                             "        profile: %1\n"
                             "        kqctl: %2\n")
                  .arg(folder.filePath(QStringLiteral("profile.json")), QStringLiteral(KQCTL_BINARY)));
    const auto start = BenchClock::now();
    const int status = runTool(QStringLiteral("ansible-playbook"),
                               {QStringLiteral("-f"), QString::number(forks), QStringLiteral("-i"),
                                folder.filePath(QStringLiteral("inventory.yml")),
                                folder.filePath(QStringLiteral("playbook.yml"))},
                               folder);
    return status == 0 ? elapsedMs(start) : -1;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    qputenv("XDG_STATE_HOME", folder.filePath(QStringLiteral("state")).toUtf8());
    const QString profile = folder.filePath(QStringLiteral("profile.json"));
    writeText(profile, QString::fromUtf8(profileText));
    std::printf("%s, %s\n", optimizerState, sanitizerState);

    int failures = 0;
    {
        ManyPortSink sink(printers);
        QString hostsText;
        QList<Target> targets;
        QString error;
        for (const std::uint16_t port : sink.ports()) {
            hostsText += QStringLiteral("127.0.0.1:%1\n").arg(port);
            targets << *hostTarget(QStringLiteral("127.0.0.1:%1").arg(port), &error);
        }
        const QString hosts = folder.filePath(QStringLiteral("hosts"));
        writeText(hosts, hostsText);
        const QList<ProfileSetting> settings = buildProfile(profile, {RouteKind::Network});

        auto start = BenchClock::now();
        for (const Target &target : targets)
            for (const ProfileSetting &setting : settings)
                failures += deliver(target, setting.jobs.at(RouteKind::Network)).ok ? 0 : 1;
        const double sequentialMs = elapsedMs(start);

        std::vector<double> fleet;
        for (int round = 0; round < fleetRounds; ++round) {
            QString out;
            QString err;
            QTextStream outStream(&out);
            QTextStream errStream(&err);
            start = BenchClock::now();
            failures += runKqctl({QStringLiteral("-j"), QStringLiteral("64"), QStringLiteral("--hosts"),
                                  hosts, QStringLiteral("apply"), profile},
                                 outStream, errStream) == exitSuccess
                            ? 0
                            : 1;
            fleet.push_back(elapsedMs(start));
        }
        const double fleetMs = median(fleet);
        const std::int64_t expected = std::int64_t(printers) * profileSends * (1 + fleetRounds);
        std::printf("profile of %d settings to %d loopback printers\n", profileSends, printers);
        std::printf("  sequential loop of the settings' jobs: %9.1f ms\n", sequentialMs);
        std::printf("  kqctl -j 64 apply (median of %d):     %9.1f ms  (%.4fx the sequential time; goal at "
                    "most %.2fx)\n",
                    fleetRounds, fleetMs, fleetMs / sequentialMs, goal);
        for (int wait = 0; wait < 100 && sink.connections() < expected; ++wait)
            QThread::msleep(20); // the sink's thread may still be reading the last connections
        if (sink.connections() != expected) {
            std::printf("  the printers saw %lld connections of %lld\n",
                        static_cast<long long>(sink.connections()), static_cast<long long>(expected));
            ++failures;
        }
        failures += fleetMs <= goal * sequentialMs ? 0 : 1;
    }

    if (QStandardPaths::findExecutable(QStringLiteral("ansible-playbook")).isEmpty()) {
        std::printf("ansible-playbook not found: the playbook figures are left out\n");
        return failures == 0 ? 0 : 1;
    }
    if (runTool(QStringLiteral("ansible-galaxy"),
                {QStringLiteral("collection"), QStringLiteral("install"), QStringLiteral("--offline"),
                 QStringLiteral("-p"), folder.filePath(QStringLiteral("collections")),
                 QStringLiteral(KQ_ANSIBLE_COLLECTION)},
                folder) != 0) {
        std::printf("the collection did not install; see %s\n",
                    qPrintable(folder.filePath(QStringLiteral("ansible.log"))));
        return 1;
    }
    ManyPortSink sink(stores * printersPerStore);
    const double oneMs = playbookMs(1, sink, folder);
    const double allMs = playbookMs(stores, sink, folder);
    std::printf("playbook of kqsetup.printers.settings, %d printers a store host, %d forks\n",
                printersPerStore, forks);
    std::printf("  1 store host:   %9.1f ms\n", oneMs);
    std::printf("  %d store hosts: %9.1f ms  (%.1f ms a host)\n", stores, allMs, allMs / stores);
    if (oneMs < 0 || allMs < 0) {
        std::printf("  a playbook failed; see %s\n",
                    qPrintable(folder.filePath(QStringLiteral("ansible.log"))));
        folder.setAutoRemove(false);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
