// What the printer answers to status requests, printer ID and real-time commands in each of its states,
// and the automatic status it sends by itself when the state changes.
#include "decoderharness.h"
#include "support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

struct AnswerRow {
    const char *name;
    StatusAnswer status;
    FaultStates faults;
    const char *request; // hex
    const char *reply;   // hex; empty: nothing answered
    const char *meaning; // part of the log line
};

class StatusAnswers : public ::testing::TestWithParam<AnswerRow> {};

TEST_P(StatusAnswers, AnswerFollowsTheState) {
    const AnswerRow &row = GetParam();
    DecoderHarness printer;
    printer.machine.status = row.status;
    printer.machine.faults = row.faults;
    const QStringList meanings = printer.job(QByteArray::fromHex(row.request));
    EXPECT_EQ(printer.replies, QByteArray::fromHex(row.reply));
    ASSERT_EQ(meanings.size(), 1) << meanings.join('\n').toStdString();
    EXPECT_TRUE(meanings.first().contains(QLatin1String(row.meaning))) << meanings.first().toStdString();
}

constexpr FaultStates clear{};
constexpr FaultStates nearEnd{true, false, false, false};
constexpr FaultStates paperOut{false, true, false, false};
constexpr FaultStates coverOpen{false, false, true, false};
constexpr FaultStates drawerOpen{false, false, false, true};
constexpr FaultStates cutterError{false, false, false, false, true};
constexpr FaultStates unrecoverable{false, false, false, false, false, true};
constexpr FaultStates allErrors{false, false, false, false, true, true, true};
constexpr StatusAnswer online = StatusAnswer::Online, offline = StatusAnswer::Offline,
                       none = StatusAnswer::None;

INSTANTIATE_TEST_SUITE_P(
    Requests, StatusAnswers,
    ::testing::Values(
        AnswerRow{"ESC v on line", online, clear, "1B76", "00", "paper adequate"},
        AnswerRow{"ESC v off line keeps kqsetup's answer", offline, clear, "1B76", "0C", "off line"},
        AnswerRow{"ESC v near end", online, nearEnd, "1B76", "03", "near end"},
        AnswerRow{"ESC v paper out", online, paperOut, "1B76", "0F", "paper end"},
        AnswerRow{"DLE EOT 1 off line with the drawer open", offline, drawerOpen, "100401", "1E",
                  "off line, drawer open"},
        AnswerRow{"DLE EOT 2 off line without a cause", offline, clear, "100402", "12",
                  "off-line cause: none"},
        AnswerRow{"DLE EOT 4 paper out sees near end too", online, paperOut, "100404", "7E",
                  "near end, paper end"},
        AnswerRow{"DLE EOT 5 unknown", online, clear, "100405", "", "not answered"},
        AnswerRow{"DLE EOT 1 none", none, paperOut, "100401", "", "not answered (status: none)"},
        AnswerRow{"GS r 49 near end", online, nearEnd, "1D7231", "03", "near end"},
        AnswerRow{"GS r 50 drawer open", online, drawerOpen, "1D7232", "01", "drawer open"},
        AnswerRow{"GS r 3 unknown", online, clear, "1D7203", "", "not answered"},
        AnswerRow{"GS r 1 none", none, clear, "1D7201", "", "not answered"},
        AnswerRow{"GS I 1 model", online, clear, "1D4901", "35", "model ID"},
        AnswerRow{"GS I 49 model", online, clear, "1D4931", "35", "model ID"},
        AnswerRow{"GS I 2 type", online, clear, "1D4902", "03", "two-byte characters, autocutter"},
        AnswerRow{"GS I 51 ROM version", offline, clear, "1D4933", "15", "ROM version ID"},
        AnswerRow{"GS I 65 firmware", online, clear, "1D4941", "5F56312E303500", "\"V1.05\""},
        AnswerRow{"GS I 66 maker", online, clear, "1D4942", "5F4B5100", "maker \"KQ\""},
        AnswerRow{"GS I 67 model name", online, clear, "1D4943", "5F4B512D4133353000", "model \"KQ-A350\""},
        AnswerRow{"GS I 68 serial number", online, clear, "1D4944", "5F4B514133353030303030303100",
                  "serial number \"KQA350000001\""},
        AnswerRow{"GS I 69 fonts", online, clear, "1D4945", "5F4348494E412047423233313200",
                  "fonts \"CHINA GB2312\""},
        AnswerRow{"GS I 64 unknown", online, clear, "1D4940", "", "not answered"},
        AnswerRow{"GS I none", none, clear, "1D4943", "", "not answered"},
        AnswerRow{"GS a sends the status once when enabled", online, coverOpen, "1D610F", "38000000",
                  "on for drawer, on/off line, errors, roll paper; sent 38 00 00 00"},
        AnswerRow{"GS a none sends nothing", none, coverOpen, "1D6102", "", "not sent (status: none)"},
        AnswerRow{"GS a 0 switches it off", online, clear, "1D6100", "", "automatic status back: off"},
        AnswerRow{"DLE ENQ 1 answers nothing", online, clear, "100501", "",
                  "DLE ENQ 1: recover from an error"},
        AnswerRow{"DLE ENQ 2 answers nothing", online, clear, "100502", "", "clearing the buffers"},
        AnswerRow{"DLE EOT 3 cutter error", online, cutterError, "100403", "1A", "error cause: cutter error"},
        AnswerRow{"DLE EOT 3 every error", online, allErrors, "100403", "7A",
                  "cutter error, unrecoverable error, auto-recoverable error"},
        AnswerRow{"DLE EOT 2 an error", online, unrecoverable, "100402", "52", "off-line cause: error"},
        AnswerRow{"DLE EOT 1 an error takes it off line", online, cutterError, "100401", "1A", "off line"},
        AnswerRow{"GS a errors", online, unrecoverable, "1D6104", "18200000", "unrecoverable error"},
        AnswerRow{"DLE ENQ 1 recovers from a cutter error", online, cutterError, "100501", "",
                  "recovered from the cutter error"},
        AnswerRow{"DLE ENQ 2 leaves an unrecoverable error", online, unrecoverable, "100502", "",
                  "no error it recovers from"},
        AnswerRow{"DLE DC4 1 pulses the drawer", online, clear, "1014010108", "",
                  "real-time drawer pulse: pin 5, 800 ms; drawer open"},
        AnswerRow{"DLE DC4 1 with t out of range", online, clear, "1014010009", "", "bad parameters m=0 t=9"},
        AnswerRow{"DLE DC4 8 clear buffers", online, clear, "10140801031401060208", "",
                  "DLE DC4 8: not supported"}),
    rowName<::testing::TestParamInfo<AnswerRow>>);

TEST(StatusAnswers, DrawerPulsesOpenTheDrawerUntilClosedByHand) {
    for (const char *pulse : {"1014010003", "1B700019FA"}) {
        DecoderHarness printer;
        printer.job(QByteArray::fromHex(pulse) + QByteArray::fromHex("1004011D7202"));
        EXPECT_EQ(printer.replies, QByteArray::fromHex("1601")) << pulse;
        EXPECT_TRUE(printer.machine.faults.drawerOpen);
        EXPECT_TRUE(printer.machine.state.dirty);
    }
    DecoderHarness printer;
    printer.job(QByteArray::fromHex("1014010009"));
    EXPECT_FALSE(printer.machine.faults.drawerOpen);
}

// Two links on one printer: the one that asked for automatic status hears of what the other one does, and
// only of the kinds it asked for.
TEST(AutomaticStatus, SentOnTheLinkThatAskedWhenItsKindsChange) {
    DecoderHarness watcher(QStringLiteral("COM3"));
    Decoder other(QStringLiteral("NET"), watcher.machine);
    QByteArray otherReplies;
    other.onReply = [&](const QByteArray &reply) { otherReplies += reply; };

    watcher.job(QByteArray::fromHex("1D6101")); // drawer only
    EXPECT_EQ(watcher.replies, QByteArray::fromHex("10000000"));
    watcher.replies.clear();

    watcher.machine.faults.nearEnd = true;
    watcher.machine.announceStatus();
    EXPECT_TRUE(watcher.replies.isEmpty()) << "paper is not a kind it asked for";

    other.feed(QByteArray::fromHex("1014010003"));
    EXPECT_EQ(watcher.replies, QByteArray::fromHex("14000300"));
    EXPECT_TRUE(watcher.texts().last().startsWith("COM3  14 00 03 00  automatic status back: on line, paper "
                                                  "near end, drawer open"))
        << watcher.texts().last().toStdString();
    EXPECT_TRUE(otherReplies.isEmpty());

    // Nothing changed: nothing sent again.
    watcher.replies.clear();
    other.feed(QByteArray::fromHex("1014010003"));
    watcher.machine.announceStatus();
    EXPECT_TRUE(watcher.replies.isEmpty());

    // Switched off: no more.
    watcher.job(QByteArray::fromHex("1D6100"));
    watcher.machine.faults.drawerOpen = false;
    watcher.machine.announceStatus();
    EXPECT_TRUE(watcher.replies.isEmpty());
}

TEST(AutomaticStatus, AGoneLinkIsNoLongerTold) {
    DecoderHarness printer;
    {
        Decoder gone(QStringLiteral("NET"), printer.machine);
        gone.onReply = [](const QByteArray &) {};
        gone.feed(QByteArray::fromHex("1D610F"));
    }
    printer.machine.faults.paperOut = true;
    // Under the sanitizers, telling the gone decoder would be reported as a use after free.
    printer.machine.announceStatus();
    printer.job(QByteArray::fromHex("1D610F"));
    EXPECT_EQ(printer.replies, QByteArray::fromHex("18000F00"));
}

TEST(AutomaticStatus, ALinkThatCannotAnswerIsNotWatched) {
    Machine machine;
    Decoder parallel(QStringLiteral("LPT1"), machine);
    QStringList lines;
    parallel.onLine = [&](const LogLine &line) { lines << line.meaning; };
    parallel.feed(QByteArray::fromHex("1D610F"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith("(this link carries no answer)")) << lines.first().toStdString();
    machine.faults.coverOpen = true;
    machine.announceStatus();
    EXPECT_EQ(lines.size(), 1);
}

} // namespace
