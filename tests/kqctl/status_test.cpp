// kqctl status over a serial line and over TCP, with the printer's replies scripted.
#include "kqctlrun.h"

#include "coms/statusquery.h"
#include "support/fifoprinter.h"
#include "support/gtestqt.h"
#include "support/netprinter.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

struct Scripted {
    const char *name;
    const char *family;
    int familyIndex;
    QList<QByteArray> replies;
    PrinterStatus status;
};

// What kqctl says of each status.
QString said(PrinterStatus status) {
    switch (status) {
    case PrinterStatus::OnLine:
        return QStringLiteral("on line");
    case PrinterStatus::OffLine:
        return QStringLiteral("off line — check paper, cover and the printer's error light");
    case PrinterStatus::NoPrinter:
        break;
    }
    return QStringLiteral("no printer: no answer to the status request — check that the printer is on, the "
                          "cable, the rate (-b) and the family (--family)");
}

const Scripted scripts[] = {
    {"C6OnLine", "c6", 2, QList<QByteArray>(5, QByteArray("\x12")), PrinterStatus::OnLine},
    {"C6OffLine", "c6", 2, QList<QByteArray>(5, QByteArray("\x1A")), PrinterStatus::OffLine},
    {"B4OnLine", "b4", 0, QList<QByteArray>(5, QByteArray("\x16")), PrinterStatus::OnLine},
    {"A360OffLine", "a360", 3, QList<QByteArray>(5, QByteArray("\x04")), PrinterStatus::OffLine},
    {"A360OnLine", "a360", 3, QList<QByteArray>(5, QByteArray("\x08")), PrinterStatus::OnLine},
    {"NoReply", "c6", 2, {}, PrinterStatus::NoPrinter},
    {"ShortOfReplies", "c6", 2, QList<QByteArray>(3, QByteArray("\x12")), PrinterStatus::NoPrinter},
};

class KqctlStatus : public ::testing::TestWithParam<Scripted> {
  protected:
    // The outcome kqctl must report for the target.
    void expectReported(const KqctlRun &run, const QString &label) const {
        const QString text = said(GetParam().status);
        if (GetParam().status == PrinterStatus::OnLine) {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.out, QStringLiteral("%1: %2\n").arg(label, text));
            EXPECT_EQ(run.err, QString());
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, QString());
            EXPECT_EQ(run.errLines(),
                      (QStringList{QStringLiteral("%1: %2").arg(label, text),
                                   QStringLiteral("kqctl: 0 of 1 targets succeeded; failed: ") + label}));
        }
    }
    QByteArray request() const { return statusQueryFor(GetParam().familyIndex).request; }
    QStringList command() const {
        return {QStringLiteral("status"), QStringLiteral("--family"), QString::fromLatin1(GetParam().family)};
    }
};

TEST_P(KqctlStatus, OverASerialLine) {
    const TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("COM1"));
    printer.answer(request(), GetParam().replies);
    const KqctlRun run = runKqctl(QStringList{QStringLiteral("-p"), QStringLiteral("COM1")} + command());
    expectReported(run, QStringLiteral("COM1 (%1)").arg(printer.slavePath()));
    EXPECT_EQ(printer.received(), request().repeated(5)); // every round asks, replied or not
}

TEST_P(KqctlStatus, OverTcp) {
    NetPrinter printer;
    printer.answer(request(), GetParam().replies);
    const QString host = QStringLiteral("127.0.0.1:%1").arg(printer.port());
    const KqctlRun run = runKqctl(QStringList{QStringLiteral("-H"), host} + command());
    expectReported(run, host);
    // Rounds end at the first one without a reply.
    const int asked = std::min<int>(5, static_cast<int>(GetParam().replies.size()) + 1);
    EXPECT_EQ(printer.waitForConnections(1), QList<QByteArray>{request().repeated(asked)});
}

// A USB printer mapped as LPT1 passes the printer's answers back to a reader: a pseudo-terminal stands in
// for it, read and written like one. It is asked as a network printer is, with the same bounded wait.
TEST_P(KqctlStatus, OverAPrinterDeviceThatPassesAnswersBack) {
    const TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("LPT1"));
    printer.answer(request(), GetParam().replies);
    const KqctlRun run = runKqctl(QStringList{QStringLiteral("-p"), QStringLiteral("LPT1")} + command());
    const QString label = QStringLiteral("LPT1 (%1)").arg(printer.slavePath());
    if (GetParam().replies.isEmpty()) {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(
            run.errLines(),
            (QStringList{label + QStringLiteral(": no answer from the device within 1000 ms; it may not "
                                                "pass the printer's replies back"),
                         QStringLiteral("kqctl: 0 of 1 targets succeeded; failed: ") + label}));
    } else {
        expectReported(run, label);
    }
    const int asked = std::min<int>(5, static_cast<int>(GetParam().replies.size()) + 1);
    EXPECT_EQ(printer.waitForBytes(request().size() * asked), request().repeated(asked));
}

INSTANTIATE_TEST_SUITE_P(Scripts, KqctlStatus, ::testing::ValuesIn(scripts),
                         [](const ::testing::TestParamInfo<Scripted> &info) {
                             return std::string(info.param.name);
                         });

TEST(KqctlStatusJson, CarriesTheReplyAndTheStatus) {
    NetPrinter printer;
    printer.answer(QByteArray("\x10\x04\x01"), QList<QByteArray>(5, QByteArray("\x1A")));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(printer.port());
    const KqctlRun run =
        runKqctl({QStringLiteral("--json"), QStringLiteral("-H"), host, QStringLiteral("status")});
    EXPECT_EQ(run.exitCode, 1);
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(object.value(QStringLiteral("target")).toString(), host);
    EXPECT_EQ(object.value(QStringLiteral("command")).toString(), QStringLiteral("status"));
    EXPECT_EQ(object.value(QStringLiteral("bytes")).toInt(), 15);
    EXPECT_EQ(object.value(QStringLiteral("reply")).toString(), QStringLiteral("1a1a1a1a1a"));
    EXPECT_EQ(object.value(QStringLiteral("status")).toString(), QStringLiteral("off line"));
    EXPECT_EQ(object.value(QStringLiteral("state")).toString(), QStringLiteral("offline"));
    const QJsonObject error = object.value(QStringLiteral("error")).toObject();
    EXPECT_EQ(error.value(QStringLiteral("kind")).toString(), QStringLiteral("offline"));
    EXPECT_EQ(error.value(QStringLiteral("errno")).toInt(-1), 0);
    EXPECT_EQ(error.value(QStringLiteral("message")).toString(), said(PrinterStatus::OffLine));
    EXPECT_FALSE(object.value(QStringLiteral("ok")).toBool());
}

TEST(KqctlStatusJson, AnOnLinePrinterHasItsStateAndNoError) {
    NetPrinter printer;
    printer.answer(QByteArray("\x10\x04\x01"), QList<QByteArray>(5, QByteArray("\x12")));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(printer.port());
    // Global options may follow the command.
    const KqctlRun run =
        runKqctl({QStringLiteral("status"), QStringLiteral("-H"), host, QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(object.value(QStringLiteral("state")).toString(), QStringLiteral("online"));
    EXPECT_EQ(object.value(QStringLiteral("status")).toString(), QStringLiteral("on line"));
    EXPECT_TRUE(object.value(QStringLiteral("error")).isNull());
    EXPECT_TRUE(object.value(QStringLiteral("ok")).toBool());
}

TEST(KqctlStatusJson, OverAPrinterDeviceCarriesTheReplyAndTheStatus) {
    const TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("LPT1"));
    printer.answer(QByteArray("\x10\x04\x01"), QList<QByteArray>(5, QByteArray("\x12")));
    const KqctlRun run = runKqctl(
        {QStringLiteral("--json"), QStringLiteral("-p"), QStringLiteral("LPT1"), QStringLiteral("status")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(object.value(QStringLiteral("target")).toString(),
              QStringLiteral("LPT1 (%1)").arg(printer.slavePath()));
    EXPECT_EQ(object.value(QStringLiteral("reply")).toString(), QStringLiteral("1212121212"));
    EXPECT_EQ(object.value(QStringLiteral("status")).toString(), QStringLiteral("on line"));
    EXPECT_EQ(object.value(QStringLiteral("state")).toString(), QStringLiteral("online"));
    EXPECT_TRUE(object.value(QStringLiteral("ok")).toBool());
}

// A FIFO (or a file) as the parallel device is written, never read: it can give no answer.
TEST(KqctlStatusOverAFifo, SaysPlainlyThatNoAnswerCame) {
    const TestEnvironment environment;
    FifoPrinter printer(environment, QStringLiteral("LPT2"));
    const KqctlRun run = runKqctl({QStringLiteral("-p"), QStringLiteral("LPT2"), QStringLiteral("status"),
                                   QStringLiteral("--timeout"), QStringLiteral("200")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        run.errLines().value(0),
        QStringLiteral("LPT2 (%1): no answer from the device within 200 ms; it may not pass the printer's "
                       "replies back")
            .arg(QFileInfo(environment.path(QStringLiteral("lpt2.fifo"))).canonicalFilePath()));
    EXPECT_EQ(printer.waitForBytes(3), QByteArray("\x10\x04\x01")); // asked once: silence ends the rounds
}

} // namespace
