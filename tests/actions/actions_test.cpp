// Each action and its inputs give one job: the steps in order with their pauses and variants, the bytes
// of its sends, or a refusal with its text.
#include "actions/pictureactions.h"
#include "actions/printeractions.h"
#include "actions/toolactions.h"
#include "app/autodisconnect.h"
#include "core/errors.h"
#include "nvl/cuttertestpage.h"
#include "nvl/nvlogo.h"
#include "service/basiccommands.h"
#include "service/optioncommands.h"
#include "support/gtestqt.h"

#include <QStringList>
#include <functional>

#include <gtest/gtest.h>

namespace {

// One line per step: "send", "send +10 ms", "send x3", "pause 100", "file NAME", "notice TEXT",
// "exchange 5: 30/0/20", "exchange 5: 0/700/0 until silence".
QString shapeOf(const Job &job) {
    if (job.refusal)
        return QStringLiteral("refused: ") + job.refusal->windowText;
    QStringList lines;
    for (const Step &step : job.steps) {
        if (const auto *send = std::get_if<SendStep>(&step)) {
            QString line = QStringLiteral("send");
            if (send->variant.networkPauseAfterSendMs != SendVariant().networkPauseAfterSendMs)
                line += QStringLiteral(" +%1 ms").arg(send->variant.networkPauseAfterSendMs);
            if (send->copies > 0)
                line += QStringLiteral(" x%1").arg(send->copies);
            lines << line;
        } else if (const auto *pause = std::get_if<PauseStep>(&step)) {
            lines << QStringLiteral("pause %1").arg(pause->ms);
        } else if (const auto *file = std::get_if<FileStep>(&step)) {
            lines << QStringLiteral("file ") + file->name;
        } else if (const auto *notice = std::get_if<NoticeStep>(&step)) {
            lines << QStringLiteral("notice ") + notice->text;
        } else if (const auto *exchange = std::get_if<ExchangeStep>(&step)) {
            lines << QStringLiteral("exchange %1: %2/%3/%4%5")
                         .arg(exchange->rounds)
                         .arg(exchange->replyWaitMs)
                         .arg(exchange->replyTimeoutMs)
                         .arg(exchange->roundPauseMs)
                         .arg(exchange->endAtSilence ? QStringLiteral(" until silence") : QString());
        }
    }
    return lines.join(QStringLiteral("; "));
}

QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < height; ++y)
        image.setPixel(y % width, y, qRgb(0, 0, 0));
    return image;
}

struct Row {
    const char *name;
    std::function<Job()> action;
    QString shape;
    QByteArray sent; // the bytes of every send in order; not compared when empty
};

void PrintTo(const Row &row, std::ostream *out) {
    *out << row.name;
}

const QString hex = QStringLiteral("hex.bin");
const QString downloaded = QStringLiteral("恭喜！！NV Logo 下载成功！");
const QString defined = QStringLiteral("恭喜！！定义下载位图成功！");

class Actions : public ::testing::TestWithParam<Row> {};

TEST_P(Actions, GiveTheirJob) {
    const Row &row = GetParam();
    const Job job = row.action();
    EXPECT_EQ(shapeOf(job), row.shape);
    if (!row.sent.isEmpty()) {
        EXPECT_EQ(job.sentBytes().toHex(' '), row.sent.toHex(' '));
    }
    if (!job.refusal && !job.steps.isEmpty()) {
        EXPECT_FALSE(job.command.isEmpty());
    }
}

const int tooManyTestLines = largestPrintTestCount(40) + 1;
const QByteArray cutterPage = cutterTest(picture(16, 8), 1, 1).job.command;

INSTANTIATE_TEST_SUITE_P(
    Table, Actions,
    ::testing::Values(
        Row{"AutoDisconnect", [] { return autoDisconnect(5); }, "send",
            QByteArray::fromHex("1F1B1F95010203111213 3305")},
        Row{"AutoDisconnectOff", [] { return autoDisconnectOff(); }, "send", autoDisconnectOffCommand()},
        Row{"PrintTest", [] { return printTest(2, 42); }, "send", printTestCommand(2, 42)},
        Row{"PrintTestTooLong",
            [] { return printTest(tooManyTestLines, 40); },
            QStringLiteral("refused: The print test count %1 would make a command of more than 16 MiB. The "
                           "largest accepted count is %2.")
                .arg(tooManyTestLines)
                .arg(tooManyTestLines - 1),
            {}},
        Row{"ImpactTestAsksForTheModeOnlyForLines",
            [] {
                ImpactTestSettings settings;
                settings.first = 3;
                settings.last = 1;
                return impactTest(settings, []() -> int { throw KqError(QStringLiteral("mode read")); });
            },
            "send",
            {}},
        Row{"ImpactTestTooLongNeverAsksForTheMode",
            [] {
                ImpactTestSettings settings;
                settings.last = 100000;
                return impactTest(settings, []() -> int { throw KqError(QStringLiteral("mode read")); });
            },
            "refused: " + impactTestRefusalText(0, 100000, false),
            {}},
        Row{"SerialRateOverSerial",
            [] { return serialRate(RouteKind::Serial, QStringLiteral("2:19200bps")); }, "send",
            serialRateCommand(QStringLiteral("2:19200bps"))},
        Row{"SerialRateOverTheNetwork",
            [] { return serialRate(RouteKind::Network, QStringLiteral("2:19200bps")); },
            "send",
            {}},
        Row{"SerialRateOverParallel",
            [] { return serialRate(RouteKind::Parallel, QStringLiteral("2:19200bps")); },
            "refused: You must select Serial Port for KQ-A310 with serial port!!",
            {}},
        Row{"SerialRateWithoutPort",
            [] { return serialRate(RouteKind::None, QStringLiteral("2:19200bps")); },
            "refused: You must select Serial Port for KQ-A310 with serial port!!",
            {}},
        Row{"BlackMarkStartForward",
            [] { return blackMarkOffsetJob(BlackMarkPosition::PrintStart, FeedDirection::Forward, 10).job; },
            "send",
            {}},
        Row{"BlackMarkCutForwardGoesOutTwice",
            [] { return blackMarkOffsetJob(BlackMarkPosition::CutTear, FeedDirection::Forward, 10).job; },
            "send; send",
            blackMarkOffsetCommand(BlackMarkPosition::CutTear, FeedDirection::Forward, blackMarkOffset(10))
                .repeated(2)},
        Row{"BlackMarkBackwardAt100mm",
            [] { return blackMarkOffsetJob(BlackMarkPosition::CutTear, FeedDirection::Backward, 100).job; },
            "send",
            {}},
        Row{"BlackMarkBackwardBeyond100mm",
            [] {
                return blackMarkOffsetJob(BlackMarkPosition::PrintStart, FeedDirection::Backward, 100.01L)
                    .job;
            },
            "refused: 最大退纸长度不能 超过 100 毫米！！",
            {}},
        Row{"StatusOverSerial",
            [] { return statusCheck(2, RouteKind::Serial, std::nullopt).job; },
            "exchange 5: 30/0/20",
            {}},
        Row{"StatusOverTheNetwork",
            [] { return statusCheck(2, RouteKind::Network, 700).job; },
            "exchange 5: 0/700/0 until silence",
            {}},
        Row{"StatusOverTheNetworkAsTheWindowAsks",
            [] { return statusCheck(2, RouteKind::Network, std::nullopt).job; },
            "refused: You must select Serial Port!!",
            {}},
        Row{"StatusOverAParallelDeviceAsKqctlAsks",
            [] { return statusCheck(0, RouteKind::Parallel, 700).job; },
            "exchange 5: 0/700/0 until silence",
            {}},
        Row{"StatusOverParallelAsTheWindowAsks",
            [] { return statusCheck(0, RouteKind::Parallel, std::nullopt).job; },
            "refused: You must select Serial Port!!",
            {}},
        Row{"NvLogoDownloadOverTheNetwork",
            [] {
                return nvLogoDownload(
                           picture(16, 16), 0, [] { return defaultDotThreshold; }, RouteKind::Network,
                           std::nullopt)
                    .job;
            },
            "send +10 ms; pause 100; notice " + downloaded,
            {}},
        Row{"NvLogoDownloadOverSerialWithHexCopy",
            [] {
                return nvLogoDownload(
                           picture(16, 16), 0, [] { return defaultDotThreshold; }, RouteKind::Serial, hex)
                    .job;
            },
            "file hex.bin; send",
            {}},
        Row{"NvLogoDownloadTrimmedAway",
            [] {
                return nvLogoDownload(
                           picture(16, 16), 24, []() -> int { throw KqError(QStringLiteral("read")); },
                           RouteKind::Serial, hex)
                    .job;
            },
            "refused: " + *leftTrimRefusal(16, 24),
            {}},
        Row{"NvLogoDownloadTooLarge",
            [] {
                return nvLogoDownload(
                           picture(1024, 1024), 0, []() -> int { throw KqError(QStringLiteral("read")); },
                           RouteKind::Serial, std::nullopt)
                    .job;
            },
            QStringLiteral("refused: BMP图形太大，不能下载！请重新选择!"),
            {}},
        Row{"BitImageDefine",
            [] { return bitImageDefine(picture(16, 16), 0, hex).picture.job; },
            "pause 100; file hex.bin; send; notice " + defined,
            {}},
        Row{"ExportWithoutOutput",
            [] { return nvLogoDataExport(picture(16, 16), false, std::nullopt).job; },
            "pause 100; pause 50",
            {}},
        Row{"ExportScrambled",
            [] { return nvLogoDataExport(picture(16, 16), true, hex).job; },
            "pause 100; pause 50; file hex.bin",
            {}},
        Row{"CutterTestCopiesOverOneOpening", [] { return cutterTest(picture(16, 8), 1, 3).job; }, "send x3",
            cutterCopyHeader(1) + cutterPage + cutterCopyHeader(2) + cutterPage + cutterCopyHeader(3) +
                cutterPage},
        Row{"CutterTestRasterTooWide",
            [] { return cutterTest(picture(65536 * 8, 1), 1, 1).job; },
            "refused: The picture is too large for the cutter test: its raster must be at most 65535 bytes "
            "wide "
            "and 65535 dots high, and the page at most 16 MiB.",
            {}},
        Row{"NvLogoPrint", [] { return nvLogoPrint(3); }, "send", nvLogoPrintCommand(3)},
        Row{"RawBytes", [] { return sendRawBytes(QByteArray("\x00\x1B", 2)); }, "send",
            QByteArray("\x00\x1B", 2)}),
    [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

// A refusal is a value: its kind and numbers give kqctl's English sentence, beside the window's text.
struct RefusalRow {
    const char *name;
    std::function<Job()> job;
    RefusalKind kind;
    double value;
    double limit;
    QString plain;
};

class Refusals : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(Refusals, CarryTheirKindNumbersAndEnglish) {
    const Job job = GetParam().job();
    ASSERT_TRUE(job.refusal);
    EXPECT_EQ(job.refusal->kind, GetParam().kind);
    EXPECT_EQ(job.refusal->value, GetParam().value);
    EXPECT_EQ(job.refusal->limit, GetParam().limit);
    EXPECT_EQ(job.refusal->plainText(), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, Refusals,
    ::testing::Values(
        RefusalRow{
            "BackFeed",
            [] {
                return blackMarkOffsetJob(BlackMarkPosition::PrintStart, FeedDirection::Backward, 100.5).job;
            },
            RefusalKind::BackFeedTooLong, 100.5, 100,
            QStringLiteral("a backward feed of 100.5 mm is refused: the printer feeds back at most 100 mm")},
        RefusalRow{
            "LogoTooLarge", [] { return nvLogoDataExport(picture(800, 500), false, std::nullopt).job; },
            RefusalKind::LogoTooLarge, 50400, 50000,
            QStringLiteral("the picture of 800 × 500 dots makes 50400 bytes of logo data; the printer's "
                           "logo memory takes less than 50000 — choose a smaller picture")},
        RefusalRow{"SerialRateOverParallel",
                   [] { return serialRate(RouteKind::Parallel, QStringLiteral("1:9600bps")); },
                   RefusalKind::SerialRouteOnly, 0, 0,
                   QStringLiteral("the printer's serial rate is set over a serial port or the network, not a "
                                  "parallel port — use a COM port or -H")},
        RefusalRow{
            "StatusOverParallel", [] { return statusCheck(2, RouteKind::Parallel, std::nullopt).job; },
            RefusalKind::NoReplyRoute, 0, 0,
            QStringLiteral("this port gives no reply: ask the status over a serial port or the network")},
        RefusalRow{"PrintTestTooLong", [] { return printTest(tooManyTestLines, 40); }, RefusalKind::TooLong,
                   double(tooManyTestLines), double(largestPrintTestCount(40)),
                   QStringLiteral("The print test count %1 would make a command of more than 16 MiB. The "
                                  "largest accepted count is %2.")
                       .arg(tooManyTestLines)
                       .arg(tooManyTestLines - 1)},
        RefusalRow{"ImpactTestTooLong",
                   [] {
                       ImpactTestSettings settings;
                       settings.last = 100000;
                       return impactTest(settings, [] { return 0; });
                   },
                   RefusalKind::TooLong, 100000, double(*largestImpactTestLastLine(0, false)),
                   impactTestRefusalText(0, 100000, false)},
        RefusalRow{"LeftTrim", [] { return bitImageDefine(picture(16, 16), 24, std::nullopt).picture.job; },
                   RefusalKind::TrimTooLarge, 24, 23, *leftTrimRefusal(16, 24)}),
    [](const ::testing::TestParamInfo<RefusalRow> &info) { return std::string(info.param.name); });

// The length a progress bar counts matches the bytes written, across counts of digits.
TEST(SendSteps, LengthCountsEveryCopyHeader) {
    for (const int copies : {0, 1, 9, 10, 11, 99, 100, 1234}) {
        const SendStep step(QByteArray("page"), {}, copies, cutterCopyHeader);
        Job job;
        job.steps.append(step);
        EXPECT_EQ(step.length(), job.sentBytes().size()) << copies;
    }
}

} // namespace
