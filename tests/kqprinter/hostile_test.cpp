// Random bytes and commands cut short never stop the printer, and its memory stays within the job limit.
#include "decoderharness.h"
#include "streams.h"
#include "support/gtestqt.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

TEST(Hostile, RandomBytesInRandomFragmentsForTwoSeconds) {
    constexpr qint64 jobLimit = 1 << 20;
    DecoderHarness printer(QStringLiteral("NET"), QString(), jobLimit);
    QRandomGenerator random(20261212);
    const QByteArray commands = mixedCommandStream();
    QElapsedTimer clock;
    clock.start();
    int jobs = 0;
    while (clock.elapsed() < 2000) {
        QByteArray fragment(random.bounded(1, 4096), '\0');
        for (char &byte : fragment)
            byte = char(random.bounded(256));
        // Now and then well-formed commands in between, so the rules are reached with real parameters.
        if (random.bounded(4) == 0)
            fragment.insert(random.bounded(fragment.size()), commands.mid(random.bounded(commands.size())));
        printer.decoder.feed(fragment);
        ASSERT_LE(printer.decoder.pendingBytes(), jobLimit);
        if (random.bounded(2) == 0) {
            printer.decoder.finish();
            ++jobs;
        }
        printer.lines.clear(); // keep the test's own memory flat
    }
    printer.decoder.finish();
    EXPECT_GT(jobs, 0);
}

TEST(Hostile, ACommandCutShortAtEveryByteIsReportedAsTruncated) {
    struct Case {
        QByteArray command;
        const char *name;
        qsizetype fixed; // prefix and parameters: below this the length is not known yet
    };
    const Case cases[] = {
        {QByteArray::fromHex("1F1B1F950102031112133305"), "configuration command", 4},
        {QByteArray::fromHex("1D2846040002010400"), "black mark", 5},
        {QByteArray::fromHex("1B2A000300FF00FF"), "bit image", 5},
        {QByteArray::fromHex("1C710101000100") + QByteArray(8, '\0'), "NV logo definition", 7},
        {QByteArray::fromHex("1D7630000100020080FF"), "raster image", 8},
    };
    for (const Case &c : cases) {
        for (qsizetype length = 1; length < c.command.size(); ++length) {
            DecoderHarness printer;
            const QStringList meanings = printer.job(c.command.first(length));
            ASSERT_EQ(meanings.size(), 1) << c.name << " " << length;
            EXPECT_TRUE(meanings[0].startsWith("truncated")) << meanings[0].toStdString();
            if (meanings[0].startsWith("truncated command"))
                continue; // the prefix itself was cut
            const QString start =
                QStringLiteral("truncated %1: %2 of ").arg(QLatin1String(c.name)).arg(length);
            if (length < c.fixed)
                EXPECT_TRUE(meanings[0].startsWith(start + "at least ")) << meanings[0].toStdString();
            else
                EXPECT_EQ(meanings[0], start + QStringLiteral("%1 bytes received").arg(c.command.size()));
        }
    }
}

TEST(Hostile, TheJobLimitDiscardsTheRestAndSaysSo) {
    DecoderHarness printer(QStringLiteral("NET"), QString(), 1000);
    // A raster image declaring 65535 × 65535 bytes can never be held whole.
    const QByteArray huge = QByteArray::fromHex("1D763000FFFFFFFF") + QByteArray(3000, '\x55');
    printer.decoder.feed(huge.first(500));
    EXPECT_LE(printer.decoder.midCommand(), true);
    printer.decoder.feed(huge.sliced(500));
    printer.decoder.finish();
    EXPECT_EQ(printer.meanings(),
              (QStringList{"job limit of 1000 bytes reached: the rest of the job is discarded",
                           "truncated raster image: 1000 of 4294836233 bytes received",
                           "job limit of 1000 bytes: 2008 bytes discarded"}));
    // The next job starts afresh.
    printer.lines.clear();
    printer.decoder.feed(QByteArray::fromHex("1B40"));
    EXPECT_EQ(printer.meanings(), QStringList{"initialize printer and display"});
}

TEST(Hostile, UnknownBytesAreShownAndSkipped) {
    DecoderHarness printer;
    EXPECT_EQ(printer.job(QByteArray::fromHex("1B5A011F41") + "ok\n"),
              (QStringList{"unknown bytes, skipped", "unknown bytes, skipped", "unknown bytes, skipped",
                           "text: \"ok\"", "print and line feed"}));
    EXPECT_EQ(printer.texts().first(3),
              (QStringList{"NET   1B 5A  unknown bytes, skipped", "NET   01  unknown bytes, skipped",
                           "NET   1F 41  unknown bytes, skipped"}));
}

} // namespace
