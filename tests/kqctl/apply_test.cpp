// kqctl apply: a profile to real kqprinter printers and to recording listeners on 127.0.0.1, its check,
// its refusals before anything is sent, and its records of successful applies.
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
#include <QTemporaryDir>
#include <array>
#include <cerrno>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The state.json kqprinter keeps in its folder; empty before it wrote one.
QJsonObject stateIn(const QString &folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("state.json")));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// The profile's keys in the order the settings go out.
const QStringList documentedOrder = {
    QStringLiteral("auto-disconnect"),  QStringLiteral("emulation"),      QStringLiteral("density"),
    QStringLiteral("line-feed"),        QStringLiteral("reprint"),        QStringLiteral("buzzer"),
    QStringLiteral("small-font"),       QStringLiteral("param-t"),        QStringLiteral("codepage"),
    QStringLiteral("black-mark-start"), QStringLiteral("black-mark-cut"), QStringLiteral("beeper"),
    QStringLiteral("nv-logo"),          QStringLiteral("serial-rate")};

QJsonObject object(const QString &text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QList<QJsonObject> jsonLines(const QString &out) {
    QList<QJsonObject> lines;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << object(line);
    return lines;
}

class KqctlApply : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        qputenv("XDG_STATE_HOME", QDir(folder.path()).filePath(QStringLiteral("state")).toUtf8());
        const QImage logo = paintedPicture(
            32, 24, [](int x, int y) { return (x + y) % 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); });
        writeFile(path(QStringLiteral("logo.bmp")), bitmapFile(logo, 24));
    }
    void TearDown() override { qunsetenv("XDG_STATE_HOME"); }

    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    QString writeProfile(const QJsonObject &profile,
                         const QString &name = QStringLiteral("store.json")) const {
        return writeFile(path(name), QJsonDocument(profile).toJson());
    }
    // The bytes kqctl's own command line gives for the same setting.
    static QByteArray commandBytes(const QStringList &command) {
        const KqctlRun run = runKqctl(QStringList{QStringLiteral("-n")} + command);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QByteArray all;
        for (const QByteArray &send : dumpedSends(run.out))
            all += send;
        return all;
    }

    QTemporaryDir folder;
};

// Every setting a kqprinter keeps, as the profile below sets it (none as the factory has it).
const QJsonObject fullProfile{
    {"auto-disconnect", 5},
    {"emulation", "star"},
    {"density", "dark"},
    {"line-feed", "off"},
    {"reprint", false},
    {"buzzer", "off"},
    {"small-font", true},
    {"param-t", "A"},
    {"codepage", 3},
    {"black-mark-start", QJsonObject{{"direction", "forward"}, {"mm", 1.764}}},
    {"black-mark-cut", QJsonObject{{"direction", "backward"}, {"mm", 3.528}}},
    {"beeper", QJsonObject{{"count", 2}, {"time", 3}}},
    {"nv-logo", QJsonObject{{"file", "logo.bmp"}}},
    {"serial-rate", 115200},
};

bool showsFullProfile(const QJsonObject &state) {
    return state.value("auto_disconnect") == QJsonObject{{"enabled", true}, {"minutes", 5}} &&
           state.value("emulation") == "star" && state.value("density") == "dark" &&
           state.value("auto_line_feed") == false && state.value("reprint") == false &&
           state.value("buzzer") == false && state.value("small_font") == true &&
           state.value("parameter_t") == 10 && state.value("default_code_page") == 3 &&
           state.value("black_mark") == QJsonObject{{"start", 10}, {"cut", -20}} &&
           state.value("beeper") == QJsonObject{{"count", 2}, {"time", 3}} &&
           state.value("nv_logo").toObject().value("width") == 32 &&
           state.value("nv_logo").toObject().value("images") == 1 && state.value("serial_rate") == 115200;
}

TEST_F(KqctlApply, EverySettingReachesEveryPrinterInTheDocumentedOrder) {
    std::array<PrinterProcess, 3> printers;
    std::array<QTemporaryDir, 3> outs;
    QStringList arguments{QStringLiteral("--json"), QStringLiteral("-j"), QStringLiteral("3")};
    for (size_t i = 0; i < printers.size(); ++i) {
        ASSERT_TRUE(printers[i].start({QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                       QStringLiteral("--out"), outs[i].path()}));
        arguments << QStringLiteral("-H") << QStringLiteral("127.0.0.1:%1").arg(printers[i].port());
    }
    const KqctlRun run =
        runKqctl(arguments + QStringList{QStringLiteral("apply"), writeProfile(fullProfile)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QList<QJsonObject> reports = jsonLines(run.out);
    ASSERT_EQ(reports.size(), 3);
    for (const QJsonObject &report : reports) {
        EXPECT_TRUE(report.value("ok").toBool());
        EXPECT_TRUE(report.value("changed").toBool());
        QStringList names;
        qint64 bytes = 0;
        for (const QJsonValue &setting : report.value("settings").toArray()) {
            names << setting.toObject().value("name").toString();
            bytes += QByteArray::fromHex(setting.toObject().value("data").toString().toLatin1()).size();
        }
        EXPECT_EQ(names, documentedOrder);
        EXPECT_EQ(report.value("bytes").toInteger(), bytes);
    }
    for (size_t i = 0; i < printers.size(); ++i) {
        QJsonObject state;
        const bool shown = PrinterProcess::waitUntil(
            [&] {
                state = stateIn(outs[i].path());
                return showsFullProfile(state);
            },
            10000);
        EXPECT_TRUE(shown) << "printer " << i << ": " << QJsonDocument(state).toJson().toStdString();
    }
}

TEST_F(KqctlApply, CheckShowsTheCommandsBytesAndSendsNothing) {
    NetPrinter first;
    NetPrinter second;
    const QStringList hosts{QStringLiteral("-H"), QStringLiteral("127.0.0.1:%1").arg(first.port()),
                            QStringLiteral("-H"), QStringLiteral("127.0.0.1:%1").arg(second.port())};
    const QJsonObject profile{{"serial-rate", 9600},
                              {"density", "light"},
                              {"nv-logo", QJsonObject{{"file", "logo.bmp"}, {"trim", 8}}}};
    const QString file = writeProfile(profile);
    const KqctlRun check =
        runKqctl(hosts + QStringList{QStringLiteral("apply"), QStringLiteral("--check"), file});
    ASSERT_EQ(check.exitCode, 0) << check.err.toStdString();

    const QList<std::pair<QString, QByteArray>> expected = {
        {QStringLiteral("density"), commandBytes({QStringLiteral("density"), QStringLiteral("light")})},
        {QStringLiteral("nv-logo"),
         commandBytes({QStringLiteral("nv-logo"), QStringLiteral("download"),
                       path(QStringLiteral("logo.bmp")), QStringLiteral("--trim"), QStringLiteral("8")})},
        {QStringLiteral("serial-rate"),
         commandBytes({QStringLiteral("serial-rate"), QStringLiteral("9600")})},
    };
    QString shown;
    qint64 total = 0;
    for (const auto &[name, bytes] : expected)
        total += bytes.size();
    for (const NetPrinter *printer : {&first, &second}) {
        shown += QStringLiteral("127.0.0.1:%1: would send 3 settings (%2 bytes)\n")
                     .arg(printer->port())
                     .arg(total);
        for (const auto &[name, bytes] : expected)
            shown += QStringLiteral("  %1: %2\n").arg(name, QString::fromLatin1(bytes.toHex(' ')));
    }
    EXPECT_EQ(check.out, shown);

    // The first connections either printer sees are those of the apply that follows.
    const KqctlRun apply = runKqctl(hosts + QStringList{QStringLiteral("apply"), file});
    ASSERT_EQ(apply.exitCode, 0) << apply.err.toStdString();
    const QList<QByteArray> sends{expected[0].second, expected[1].second, expected[2].second};
    EXPECT_EQ(first.waitForConnections(3), sends);
    EXPECT_EQ(second.waitForConnections(3), sends);
}

struct RefusedProfile {
    const char *name;
    QJsonObject bad;     // beside settings that are right
    QStringList command; // the command line refusing the same value; empty: none has it
    const char *refusal; // what follows "PROFILE: " otherwise
};

// The refusal's text after "kqctl: " and the command's own name.
QString refusalText(const KqctlRun &run, const QString &command) {
    QString text = run.errLines().value(0);
    text.remove(0, QStringLiteral("kqctl: ").size());
    if (text.startsWith(command + QStringLiteral(": ")))
        text.remove(0, command.size() + 2);
    return text;
}

class KqctlApplyRefusal : public KqctlApply, public ::testing::WithParamInterface<RefusedProfile> {};

TEST_P(KqctlApplyRefusal, NamesTheKeyAndSendsNothingToAnyone) {
    NetPrinter first;
    NetPrinter second;
    QJsonObject profile{{"density", "dark"}, {"buzzer", "on"}, {"serial-rate", 19200}};
    for (auto it = GetParam().bad.begin(); it != GetParam().bad.end(); ++it)
        profile.insert(it.key(), it.value());
    const QString file = writeProfile(profile);
    const QStringList hosts{QStringLiteral("-H"), QStringLiteral("127.0.0.1:%1").arg(first.port()),
                            QStringLiteral("-H"), QStringLiteral("127.0.0.1:%1").arg(second.port())};
    const KqctlRun run = runKqctl(hosts + QStringList{QStringLiteral("apply"), file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QString());
    const QString key = GetParam().bad.begin().key();
    QString expected = QString::fromUtf8(GetParam().refusal);
    if (!GetParam().command.isEmpty()) {
        const KqctlRun command = runKqctl(QStringList{QStringLiteral("-n")} + GetParam().command);
        ASSERT_NE(command.exitCode, 0) << "the command line takes this value";
        expected = key + QStringLiteral(": ") + refusalText(command, GetParam().command[0]);
    }
    EXPECT_EQ(run.errLines(), QStringList{QStringLiteral("kqctl: %1: %2").arg(file, expected)});

    // A byte sent afterwards is the first thing either printer gets.
    for (NetPrinter *printer : {&first, &second}) {
        ASSERT_EQ(runKqctl({QStringLiteral("-H"), QStringLiteral("127.0.0.1:%1").arg(printer->port()),
                            QStringLiteral("raw"), QStringLiteral("00")})
                      .exitCode,
                  0);
        EXPECT_EQ(printer->waitForConnections(1), QList<QByteArray>{QByteArray(1, '\0')});
    }
}

const RefusedProfile refusedProfiles[] = {
    {"DensityWord", {{"density", "darker"}}, {"density", "darker"}, ""},
    {"AutoDisconnectMinutes", {{"auto-disconnect", 12}}, {"auto-disconnect", "12"}, ""},
    {"BackwardFeedLimit",
     {{"black-mark-cut", QJsonObject{{"direction", "backward"}, {"mm", 150}}}},
     {"black-mark", "cut", "backward", "150"},
     ""},
    {"SerialRate", {{"serial-rate", 12345}}, {"serial-rate", "12345"}, ""},
    {"ParameterTDigit", {{"param-t", "G"}}, {"param-t", "G"}, ""},
    {"MissingPicture",
     {{"nv-logo", QJsonObject{{"file", "/nonexistent/logo.bmp"}}}},
     {"nv-logo", "download", "/nonexistent/logo.bmp"},
     ""},
    {"BeeperWithoutTime", {{"beeper", QJsonObject{{"count", 2}}}}, {}, "beeper: time is missing"},
    {"BeeperStrayField",
     {{"beeper", QJsonObject{{"count", 2}, {"time", 1}, {"tone", 3}}}},
     {},
     "beeper: 'tone' is not one of count, time"},
    {"ObjectForAWord", {{"reprint", QJsonObject{{"on", true}}}}, {}, "reprint: expected a word or a number"},
};

INSTANTIATE_TEST_SUITE_P(Profiles, KqctlApplyRefusal, ::testing::ValuesIn(refusedProfiles),
                         [](const ::testing::TestParamInfo<RefusedProfile> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(KqctlApply, UnknownKeyIsRefusedWithTheKeysThereAre) {
    const QString file = writeProfile({{"density", "dark"}, {"colour", "red"}});
    const KqctlRun run =
        runKqctl({QStringLiteral("-H"), QStringLiteral("127.0.0.1:9"), QStringLiteral("apply"), file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errLines(),
              QStringList{QStringLiteral("kqctl: %1: 'colour' is not a setting; the settings are %2")
                              .arg(file, documentedOrder.join(QStringLiteral(", ")))});
}

TEST_F(KqctlApply, SkipUnchangedSkipsOnTheRecordAndSendsAfterAChange) {
    NetPrinter printer;
    const QString host = QStringLiteral("127.0.0.1:%1").arg(printer.port());
    const QStringList apply{QStringLiteral("--json"), QStringLiteral("-H"), host, QStringLiteral("apply"),
                            QStringLiteral("--skip-unchanged")};
    const QString file = writeProfile({{"density", "dark"}, {"buzzer", "off"}});
    const QByteArray dark = commandBytes({QStringLiteral("density"), QStringLiteral("dark")});
    const QByteArray normal = commandBytes({QStringLiteral("density"), QStringLiteral("normal")});
    const QByteArray off = commandBytes({QStringLiteral("buzzer"), QStringLiteral("off")});

    KqctlRun run = runKqctl(apply + QStringList{file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(jsonLines(run.out).value(0).value("changed"), true);
    EXPECT_EQ(printer.waitForConnections(2), (QList<QByteArray>{dark, off}));
    const QString record =
        QDir(folder.path())
            .filePath(QStringLiteral("state/kqsetup/applied/127.0.0.1%3A%1.json").arg(printer.port()));
    EXPECT_TRUE(QFile::exists(record));

    run = runKqctl(apply + QStringList{file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject skipped = jsonLines(run.out).value(0);
    EXPECT_EQ(skipped.value("changed"), false);
    EXPECT_EQ(skipped.value("skipped"), true);
    EXPECT_EQ(skipped.value("bytes"), 0);

    writeProfile({{"density", "normal"}, {"buzzer", "off"}});
    run = runKqctl(apply + QStringList{file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(jsonLines(run.out).value(0).value("changed"), true);
    // Nothing came between the first apply and this one.
    EXPECT_EQ(printer.waitForConnections(4), (QList<QByteArray>{dark, off, normal, off}));
}

TEST_F(KqctlApply, AFailedPrinterFailsAloneWithItsKindAndLosesItsRecord) {
    NetPrinter good;
    NetPrinter refusing(NetPrinter::Mode::Refuse);
    const QString goodHost = QStringLiteral("127.0.0.1:%1").arg(good.port());
    const QString badHost = QStringLiteral("127.0.0.1:%1").arg(refusing.port());
    const QString file = writeProfile({{"density", "dark"}, {"reprint", "on"}});
    const KqctlRun run = runKqctl({QStringLiteral("--json"), QStringLiteral("-H"), goodHost,
                                   QStringLiteral("-H"), badHost, QStringLiteral("apply"), file});
    EXPECT_EQ(run.exitCode, 1);
    QJsonObject goodReport, badReport;
    for (const QJsonObject &report : jsonLines(run.out))
        (report.value("target") == goodHost ? goodReport : badReport) = report;
    EXPECT_EQ(goodReport.value("ok"), true);
    EXPECT_EQ(badReport.value("target"), badHost);
    EXPECT_EQ(badReport.value("ok"), false);
    EXPECT_EQ(badReport.value("changed"), false);
    const QJsonObject error = badReport.value("error").toObject();
    EXPECT_EQ(error.value("kind"), "connect-failed");
    EXPECT_EQ(error.value("errno"), ECONNREFUSED);
    EXPECT_EQ(badReport.value("setting"), "density");
    EXPECT_TRUE(run.errLines().contains(
        QStringLiteral("%1: density: connection refused — check the port (raw printing is 9100)")
            .arg(badHost)));
    EXPECT_EQ(good.waitForConnections(2).size(), 2);
    const QDir applied(QDir(folder.path()).filePath(QStringLiteral("state/kqsetup/applied")));
    EXPECT_EQ(applied.entryList(QDir::Files),
              QStringList{QStringLiteral("127.0.0.1%3A%1.json").arg(good.port())});
}

} // namespace
