// A job run over real printers: a pseudo-terminal, a device file and loopback listeners.
#include "actions/jobrunner.h"
#include "actions/toolactions.h"
#include "link/comport.h"
#include "link/kqnetio.h"
#include "link/outputfile.h"
#include "nvl/cuttertestpage.h"
#include "support/deviceprinter.h"
#include "support/gtestqt.h"
#include "support/netprinter.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

const QByteArray large(1 << 20, 'x');

class Runner : public ::testing::Test {
  protected:
    JobRunner runnerTo(const Endpoint &endpoint) {
        return JobRunner([endpoint] { return endpoint; }, {cp, file});
    }
    static Endpoint loopback() { return Endpoint::network(QStringLiteral("127.0.0.1"), KQNetPort()); }

    TestEnvironment environment;
    TComPort cp;
    OutputFile file;
};

Job twoSendsAndANotice(const QByteArray &bytes) {
    Job job = Job::sending(bytes);
    job.steps.append(SendStep(bytes));
    job.steps.append(PauseStep{1000});
    job.steps.append(NoticeStep{QStringLiteral("done")});
    return job;
}

// A failed send ends the job unless the caller lets later sends run; pauses and notices after a failure
// never happen.
TEST_F(Runner, LaterSendsRunOnlyWhenTheCallerSaysSo) {
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn);
        NetPrinter printer(NetPrinter::Mode::CloseAtOnce);
        JobRunner runner = runnerTo(loopback());
        QList<LinkErrorKind> failures;
        QStringList notices;
        runner.failed = [&](const LinkError &error) {
            failures << error.kind;
            return goOn;
        };
        runner.notice = [&](const QString &text) { notices << text; };
        QElapsedTimer clock;
        clock.start();
        const JobResult result = runner.run(twoSendsAndANotice(large));
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_FALSE(result.delivered);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->kind, LinkErrorKind::SendFailed);
        EXPECT_EQ(failures.size(), goOn ? 2 : 1);
        EXPECT_EQ(printer.waitForConnections(goOn ? 2 : 1).size(), goOn ? 2 : 1);
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_EQ(result.sent, 0);
    }
}

TEST_F(Runner, NoticesFollowDeliveredSends) {
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    JobRunner runner = runnerTo(Endpoint::parallel(QStringLiteral("LPT1")));
    QStringList notices;
    runner.notice = [&](const QString &text) { notices << text; };
    Job job = twoSendsAndANotice("AB");
    job.steps.removeAt(2); // no pause
    const JobResult result = runner.run(job);
    EXPECT_TRUE(result.delivered);
    EXPECT_EQ(result.sent, 4);
    EXPECT_EQ(notices, QStringList{QStringLiteral("done")});
    EXPECT_EQ(printer.contents(), "AB"); // each send opens the device afresh
}

TEST_F(Runner, EndpointWithoutRouteSendsNothingAndTellsNothing) {
    JobRunner runner = runnerTo(Endpoint());
    QStringList notices;
    runner.notice = [&](const QString &text) { notices << text; };
    const JobResult result = runner.run(twoSendsAndANotice("AB"));
    EXPECT_FALSE(result.delivered);
    EXPECT_FALSE(result.error);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(Runner, CopiesGoOutOverOneOpening) {
    DevicePrinter printer(environment, QStringLiteral("LPT2"));
    Job job;
    job.steps.append(SendStep(QByteArray("page"), {}, 12, cutterCopyHeader));
    const JobResult result = runnerTo(Endpoint::parallel(QStringLiteral("LPT2"))).run(job);
    EXPECT_TRUE(result.delivered);
    EXPECT_EQ(result.copiesWritten, 12);
    EXPECT_EQ(printer.contents(), job.sentBytes());
}

// Progress is told in pieces that add up to the job's bytes, ending at its total.
TEST_F(Runner, ProgressCountsEveryByteOnce) {
    PtyPrinter printer(environment, QStringLiteral("COM2"));
    JobRunner runner = runnerTo(Endpoint::serial(QStringLiteral("COM2"), 115200));
    QList<qint64> told;
    qint64 total = 0;
    runner.progress = [&](qint64 done, qint64 all) {
        told << done;
        total = all;
    };
    Job job = Job::sending(QByteArray(40000, 'p'));
    job.steps.append(SendStep(QByteArray(10, 'q')));
    EXPECT_TRUE(runner.run(job).delivered);
    EXPECT_EQ(total, 40010);
    EXPECT_EQ(told, (QList<qint64>{16384, 32768, 40000, 40010}));
    EXPECT_EQ(printer.waitForBytes(40010), job.sentBytes());
}

// The status exchange over a serial line takes one byte a round; over the network a round without a
// reply ends it.
TEST_F(Runner, StatusExchangeReadsThroughTheRoute) {
    const StatusJob serial = statusCheck(2, RouteKind::Serial, std::nullopt);
    {
        PtyPrinter printer(environment, QStringLiteral("COM3"));
        printer.answer(serial.query.request, {"\x12", "\x1A", "\x12", "\x12", "\x12"});
        const JobResult result = runnerTo(Endpoint::serial(QStringLiteral("COM3"), 9600)).run(serial.job);
        EXPECT_TRUE(result.delivered);
        EXPECT_EQ(result.reply, "\x12\x1A\x12\x12\x12");
        EXPECT_EQ(printer.waitForBytes(5 * serial.query.request.size()), serial.query.request.repeated(5));
    }
    const StatusJob network = statusCheck(2, RouteKind::Network, 300);
    NetPrinter printer;
    printer.answer(network.query.request, {"\x12", "\x12"});
    const JobResult result = runnerTo(loopback()).run(network.job);
    EXPECT_TRUE(result.delivered);
    EXPECT_EQ(result.reply, "\x12\x12");
    EXPECT_EQ(printer.waitForConnections(1).first(), network.query.request.repeated(3));
}

TEST_F(Runner, FileStepFailureIsAValue) {
    Job job;
    job.steps.append(FileStep{environment.path(QStringLiteral("missing/folder/hex.bin")), "A"});
    job.steps.append(NoticeStep{QStringLiteral("never")});
    JobRunner runner = runnerTo(Endpoint());
    bool told = false;
    runner.notice = [&](const QString &) { told = true; };
    const JobResult result = runner.run(job);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, LinkErrorKind::InvalidName);
    EXPECT_EQ(result.error->text, QStringLiteral("Invalid filename"));
    EXPECT_FALSE(told);
    EXPECT_FALSE(file.isOpen());
}

TEST_F(Runner, RefusedJobDoesNothing) {
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    const JobResult result = runnerTo(Endpoint::parallel(QStringLiteral("LPT1")))
                                 .run(Job::refused({RefusalKind::TooLong, QStringLiteral("no")}));
    EXPECT_FALSE(result.delivered);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(printer.contents(), QByteArray());
}

} // namespace
