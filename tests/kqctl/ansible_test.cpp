// The Ansible collection kqsetup.printers as built by ansible-galaxy, through ansible-playbook over store
// hosts with local connections, each with two printers on 127.0.0.1; and its documentation through
// ansible-doc.
#include "kqctlrun.h"

#include "kqprinter/printerprocess.h"
#include "nvl/fixturepictures.h"
#include "support/gtestqt.h"
#include "support/netprinter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <array>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The state.json kqprinter keeps in its folder; empty before it wrote one.
QJsonObject stateIn(const QString &folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("state.json")));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

constexpr int storeCount = 3;
constexpr int printersPerStore = 2;
constexpr int ansibleTimeoutMs = 240000;

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class KqctlAnsible : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        collections = std::make_unique<QTemporaryDir>();
        if (QStandardPaths::findExecutable(QStringLiteral("ansible-playbook")).isEmpty())
            return;
        const ToolRun install =
            tool(QStringLiteral("ansible-galaxy"),
                 {QStringLiteral("collection"), QStringLiteral("install"), QStringLiteral("--offline"),
                  QStringLiteral("-p"), collections->path(), QStringLiteral(KQ_ANSIBLE_COLLECTION)});
        installed = install.exitCode == 0;
        if (!installed)
            installError = install.out + install.err;
    }
    static void TearDownTestSuite() { collections.reset(); }

    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("ansible-playbook")).isEmpty())
            GTEST_SKIP()
                << "ansible-playbook is not installed (scripts/install-deps.sh test installs ansible-core)";
        ASSERT_TRUE(installed) << installError.toStdString();
        ASSERT_TRUE(folder.isValid());
    }

    // Runs an Ansible program with the collection installed for it and its own folders, bounded in time.
    static ToolRun tool(const QString &program, const QStringList &arguments,
                        const QString &home = QString()) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString own = home.isEmpty() ? collections->path() : home;
        environment.insert(QStringLiteral("ANSIBLE_COLLECTIONS_PATH"), collections->path());
        environment.insert(QStringLiteral("ANSIBLE_LOCAL_TEMP"), own + QStringLiteral("/tmp"));
        environment.insert(QStringLiteral("ANSIBLE_REMOTE_TEMP"), own + QStringLiteral("/tmp"));
        environment.insert(QStringLiteral("ANSIBLE_STDOUT_CALLBACK"), QStringLiteral("json"));
        environment.insert(QStringLiteral("ANSIBLE_NOCOLOR"), QStringLiteral("1"));
        environment.insert(QStringLiteral("ANSIBLE_RETRY_FILES_ENABLED"), QStringLiteral("0"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), own + QStringLiteral("/state"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ToolRun run;
        if (!process.waitForFinished(ansibleTimeoutMs)) {
            process.kill();
            process.waitForFinished(1000);
            run.err = program.toUtf8() + " did not finish in time";
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }

    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }

    // An inventory of the stores, each a local connection with its printers, and a playbook of one task.
    QJsonObject play(const QList<QStringList> &printers, const QString &task,
                     const QStringList &options = {}) {
        QString inventory = QStringLiteral("stores:\n  hosts:\n");
        for (int store = 0; store < printers.size(); ++store) {
            inventory += QStringLiteral("    store%1:\n      printers:\n").arg(store + 1);
            for (const QString &printer : printers[store])
                inventory += QStringLiteral("        - \"%1\"\n").arg(printer);
        }
        inventory += QStringLiteral(
            "  vars:\n    ansible_connection: local\n    ansible_python_interpreter: /usr/bin/python3\n");
        writeFile(path(QStringLiteral("inventory.yml")), inventory.toUtf8());
        writeFile(path(QStringLiteral("playbook.yml")),
                  QStringLiteral("- hosts: stores\n  gather_facts: false\n  tasks:\n%1").arg(task).toUtf8());
        const ToolRun run = tool(QStringLiteral("ansible-playbook"),
                                 QStringList{QStringLiteral("-i"), path(QStringLiteral("inventory.yml")),
                                             path(QStringLiteral("playbook.yml"))} +
                                     options,
                                 folder.path());
        const QJsonObject result = QJsonDocument::fromJson(run.out).object();
        EXPECT_FALSE(result.isEmpty()) << run.out.toStdString() << run.err.toStdString();
        return result;
    }

    static QJsonObject taskResult(const QJsonObject &play, const QString &host) {
        return play.value("plays")[0]["tasks"][0]["hosts"][host].toObject();
    }
    static QJsonObject stats(const QJsonObject &play, const QString &host) {
        return play.value("stats")[host].toObject();
    }

    static QString settingsTask() {
        return QStringLiteral("    - kqsetup.printers.settings:\n"
                              "        printers: \"{{ printers }}\"\n"
                              "        density: dark\n"
                              "        buzzer: false\n"
                              "        small_font: true\n"
                              "        auto_disconnect: \"3\"\n"
                              "        beeper: {count: 4, time: 2}\n"
                              "        serial_rate: 38400\n"
                              "        kqctl: %1\n")
            .arg(QStringLiteral(KQCTL_BINARY));
    }

    static std::unique_ptr<QTemporaryDir> collections;
    static bool installed;
    static QByteArray installError;
    QTemporaryDir folder;
};

std::unique_ptr<QTemporaryDir> KqctlAnsible::collections;
bool KqctlAnsible::installed = false;
QByteArray KqctlAnsible::installError;

QString host(std::uint16_t port) {
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

TEST_F(KqctlAnsible, SettingsReachEveryPrinterOfEveryStore) {
    std::array<PrinterProcess, storeCount * printersPerStore> printers;
    std::array<QTemporaryDir, storeCount * printersPerStore> outs;
    QList<QStringList> stores(storeCount);
    for (size_t i = 0; i < printers.size(); ++i) {
        ASSERT_TRUE(printers[i].start({QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                       QStringLiteral("--out"), outs[i].path()}));
        stores[int(i) / printersPerStore] << host(printers[i].port());
    }
    const QJsonObject result = play(stores, settingsTask());
    for (int store = 1; store <= storeCount; ++store) {
        const QString name = QStringLiteral("store%1").arg(store);
        EXPECT_EQ(stats(result, name).value("changed"), 1) << name.toStdString();
        EXPECT_EQ(stats(result, name).value("failures"), 0)
            << QJsonDocument(taskResult(result, name)).toJson().toStdString();
    }
    for (size_t i = 0; i < printers.size(); ++i) {
        QJsonObject state;
        const bool shown = PrinterProcess::waitUntil(
            [&] {
                state = stateIn(outs[i].path());
                return state.value("density") == "dark" && state.value("buzzer") == false &&
                       state.value("small_font") == true &&
                       state.value("auto_disconnect") == QJsonObject{{"enabled", true}, {"minutes", 3}} &&
                       state.value("beeper") == QJsonObject{{"count", 4}, {"time", 2}} &&
                       state.value("serial_rate") == 38400;
            },
            10000);
        EXPECT_TRUE(shown) << "printer " << i << ": " << QJsonDocument(state).toJson().toStdString();
    }
}

TEST_F(KqctlAnsible, CheckModeSendsNothingAndShowsWhatWouldBeSent) {
    std::array<std::unique_ptr<NetPrinter>, storeCount * printersPerStore> printers;
    QList<QStringList> stores(storeCount);
    for (size_t i = 0; i < printers.size(); ++i) {
        printers[i] = std::make_unique<NetPrinter>();
        stores[int(i) / printersPerStore] << host(printers[i]->port());
    }
    const QJsonObject result =
        play(stores, settingsTask(), {QStringLiteral("--check"), QStringLiteral("--diff")});
    const QString density = QString::fromLatin1(QByteArray("\x1F\x1B\x1F\x60\x04\x05\x06\x77").toHex());
    for (int store = 1; store <= storeCount; ++store) {
        const QString name = QStringLiteral("store%1").arg(store);
        const QJsonObject task = taskResult(result, name);
        EXPECT_EQ(task.value("changed"), true) << name.toStdString();
        const QJsonArray diff = task.value("diff").toArray();
        ASSERT_EQ(diff.size(), printersPerStore) << QJsonDocument(task).toJson().toStdString();
        for (const QJsonValue &printer : diff) {
            EXPECT_TRUE(printer["after"].toString().startsWith(QStringLiteral("auto-disconnect: ")));
            EXPECT_TRUE(printer["after"].toString().contains(QStringLiteral("\ndensity: %1\n").arg(density)));
            EXPECT_TRUE(printer["after"].toString().endsWith(QStringLiteral("serial-rate: 1f1b1ffd03\n")));
        }
    }
    // A byte sent afterwards is the first thing any printer gets.
    for (const auto &printer : printers) {
        ASSERT_EQ(runKqctl({QStringLiteral("-H"), host(printer->port()), QStringLiteral("raw"),
                            QStringLiteral("00")})
                      .exitCode,
                  0);
        EXPECT_EQ(printer->waitForConnections(1), QList<QByteArray>{QByteArray(1, '\0')});
    }
}

TEST_F(KqctlAnsible, AnUnreachablePrinterFailsOnlyItsStore) {
    std::array<std::unique_ptr<NetPrinter>, storeCount * printersPerStore> printers;
    QList<QStringList> stores(storeCount);
    const size_t unreachable = 3; // the second printer of store2
    for (size_t i = 0; i < printers.size(); ++i) {
        printers[i] = std::make_unique<NetPrinter>(i == unreachable ? NetPrinter::Mode::Refuse
                                                                    : NetPrinter::Mode::Record);
        stores[int(i) / printersPerStore] << host(printers[i]->port());
    }
    const QJsonObject result = play(stores, settingsTask());
    for (const char *store : {"store1", "store3"}) {
        EXPECT_EQ(stats(result, QLatin1String(store)).value("failures"), 0) << store;
        EXPECT_EQ(stats(result, QLatin1String(store)).value("changed"), 1) << store;
    }
    EXPECT_EQ(stats(result, QStringLiteral("store2")).value("failures"), 1);
    EXPECT_EQ(taskResult(result, QStringLiteral("store2")).value("msg"),
              QStringLiteral("%1: auto-disconnect: connection refused — check the port (raw printing is "
                             "9100) (connect-failed)")
                  .arg(host(printers[unreachable]->port())));
    // Every other printer, the unreachable one's neighbour included, got the six settings.
    for (size_t i = 0; i < printers.size(); ++i) {
        if (i != unreachable) {
            EXPECT_EQ(printers[i]->waitForConnections(6).size(), 6) << i;
        }
    }
}

TEST_F(KqctlAnsible, LogoCommandAndStatusReachTheStoresPrinters) {
    std::array<PrinterProcess, printersPerStore> printers;
    std::array<QTemporaryDir, printersPerStore> outs;
    QStringList store;
    for (size_t i = 0; i < printers.size(); ++i) {
        ASSERT_TRUE(printers[i].start({QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                       QStringLiteral("--out"), outs[i].path()}));
        store << host(printers[i].port());
    }
    const QImage logo =
        paintedPicture(40, 24, [](int x, int) { return x % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); });
    const QString picture = writeFile(path(QStringLiteral("logo.bmp")), bitmapFile(logo, 24));
    const QString kqctl = QStringLiteral(KQCTL_BINARY);
    const QJsonObject result = play({store}, QStringLiteral("    - kqsetup.printers.logo:\n"
                                                            "        printers: \"{{ printers }}\"\n"
                                                            "        file: %1\n"
                                                            "        kqctl: %2\n"
                                                            "    - kqsetup.printers.command:\n"
                                                            "        printers: \"{{ printers }}\"\n"
                                                            "        command: density\n"
                                                            "        args: [light]\n"
                                                            "        kqctl: %2\n"
                                                            "    - kqsetup.printers.status:\n"
                                                            "        printers: \"{{ printers }}\"\n"
                                                            "        kqctl: %2\n")
                                                 .arg(picture, kqctl));
    EXPECT_EQ(stats(result, QStringLiteral("store1")).value("failures"), 0)
        << QJsonDocument(result).toJson().toStdString();
    EXPECT_EQ(stats(result, QStringLiteral("store1")).value("changed"), 2);
    const QJsonObject facts =
        result.value("plays")[0]["tasks"][2]["hosts"]["store1"]["ansible_facts"]["kqsetup_printers"]
            .toObject();
    QStringList sorted = store;
    sorted.sort(); // the keys of a JSON object come sorted
    EXPECT_EQ(facts.keys(), sorted) << QJsonDocument(facts).toJson().toStdString();
    for (const QString &printer : store)
        EXPECT_EQ(facts.value(printer)["online"], true) << printer.toStdString();
    for (size_t i = 0; i < printers.size(); ++i) {
        QJsonObject state;
        const bool shown = PrinterProcess::waitUntil(
            [&] {
                state = stateIn(outs[i].path());
                return state.value("density") == "light" && state.value("nv_logo")["width"] == 40;
            },
            10000);
        EXPECT_TRUE(shown) << "printer " << i << ": " << QJsonDocument(state).toJson().toStdString();
    }
}

class KqctlAnsibleDoc : public KqctlAnsible, public ::testing::WithParamInterface<const char *> {};

TEST_P(KqctlAnsibleDoc, RendersWithOptionsExamplesAndReturnValues) {
    const QString module = QStringLiteral("kqsetup.printers.") + QLatin1String(GetParam());
    const ToolRun run = tool(QStringLiteral("ansible-doc"), {module}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = QString::fromUtf8(run.out);
    EXPECT_TRUE(text.startsWith(QStringLiteral("> ") + module.toUpper())) << text.toStdString();
    for (const char *section :
         {"OPTIONS (= is mandatory):", " printers\n        The", "EXAMPLES:", "RETURN VALUES:"})
        EXPECT_TRUE(text.contains(QLatin1String(section))) << section << " in\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modules, KqctlAnsibleDoc,
                         ::testing::Values("settings", "status", "logo", "command"));

} // namespace
