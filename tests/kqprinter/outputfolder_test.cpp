// What the printer writes into --out: whole files or none, never through a planted link, a failed write
// said in the log, and receipts within their limits.
#include "decoderharness.h"
#include "kqprinter/links/printer.h"
#include "support/gtestqt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Files this process writes may hold at most `bytes` bytes while it lives: a full disk, without one.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

  private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

const QByteArray receiptJob = QByteArray("receipt\n") + QByteArray::fromHex("1D5600");
// An NV logo of 8 × 8 dots.
const QByteArray logoJob = QByteArray::fromHex("1C7101010001000102040810204080");

QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class Output : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(out.isValid());
        ASSERT_TRUE(outside.isValid());
    }
    QString outPath(const QString &name) const { return QDir(out.path()).filePath(name); }
    QTemporaryDir out;
    QTemporaryDir outside;
};

TEST_F(Output, LinksPlantedUnderItsNamesAreReplacedNotFollowed) {
    const QString victim = QDir(outside.path()).filePath(QStringLiteral("victim"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    for (const char *name : {"receipt-001.png", "nv-logo-1.png", "state.json"})
        ASSERT_TRUE(QFile::link(victim, outPath(QLatin1String(name))));
    Printer printer(out.path());
    auto decoder = printer.decoder(QStringLiteral("NET"));
    decoder->feed(logoJob + receiptJob);
    decoder->finish();
    printer.settle();
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep");
    for (const char *name : {"receipt-001.png", "nv-logo-1.png", "state.json"}) {
        const QFileInfo written(outPath(QLatin1String(name)));
        EXPECT_FALSE(written.isSymLink()) << name;
        EXPECT_GT(written.size(), 0) << name;
    }
    EXPECT_FALSE(QImage(outPath(QStringLiteral("receipt-001.png"))).isNull());
    // No temporary file is left behind.
    EXPECT_EQ(entries(out.path()), (QStringList{"nv-logo-1.png", "receipt-001.png", "state.json"}));
}

TEST_F(Output, AFailedWriteLeavesNoFileAndIsLogged) {
    DecoderHarness printer(QStringLiteral("NET"), out.path());
    {
        const FileSizeLimit full(64);
        printer.job(logoJob + receiptJob);
    }
    const QStringList lines = printer.texts();
    EXPECT_TRUE(lines.contains("OUT   nv-logo-1.png not written: File too large"))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("NET   1D 56 00  full cut (receipt-001.png not written: File too large)"))
        << lines.join('\n').toStdString();
    EXPECT_EQ(printer.machine.state.value("nv_logo").toObject().value("file"), "");
    EXPECT_EQ(entries(out.path()), QStringList());
}

TEST_F(Output, StateJsonSurvivesAFailedWrite) {
    Printer printer(out.path());
    QStringList lines;
    QObject::connect(&printer, &Printer::logged, [&](const QString &line) { lines << line; });
    QFile file(outPath(QStringLiteral("state.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_GT(before.size(), 100);
    auto decoder = printer.decoder(QStringLiteral("NET"));
    {
        const FileSizeLimit full(100);
        decoder->feed(QByteArray::fromHex("1F1B1F6004050677")); // density dark
        printer.settle();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(lines.contains("OUT   state.json not written: File too large"))
        << lines.join('\n').toStdString();
    EXPECT_EQ(entries(out.path()), QStringList{"state.json"});
    // Once the disk has room again, the next change is written.
    decoder->feed(QByteArray::fromHex("1F1B1F6004050633"));
    printer.settle();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"density\": \"light\""));
}

struct KeepRow {
    const char *name;
    int receipts;
    qint64 bytes; // 0: one byte less than two receipts
    QStringList kept;
    QStringList removed;
};

class Keeping : public Output, public ::testing::WithParamInterface<KeepRow> {};

TEST_P(Keeping, TheOldestReceiptsGoFirstAndTheLogSaysSo) {
    const KeepRow &row = GetParam();
    DecoderHarness probe(QStringLiteral("NET"), out.path());
    probe.job(receiptJob);
    const qint64 receiptSize = QFileInfo(outPath(QStringLiteral("receipt-001.png"))).size();
    ASSERT_GT(receiptSize, 0);
    QFile::remove(outPath(QStringLiteral("receipt-001.png")));

    DecoderHarness printer(QStringLiteral("NET"), out.path());
    const OutputFolder::Limits limits{row.receipts, row.bytes ? row.bytes : 2 * receiptSize - 1};
    printer.machine.outputFolder().setLimits(limits);
    printer.job(receiptJob.repeated(4));
    EXPECT_EQ(entries(out.path()), row.kept);
    QStringList removed;
    for (const QString &line : printer.texts())
        if (line.startsWith("OUT   "))
            removed << line.mid(6);
    QStringList expected;
    const QString size =
        row.bytes == 0 ? QStringLiteral("%1 bytes").arg(limits.bytes) : QStringLiteral("256 MiB");
    for (const QString &name : row.removed)
        expected << QStringLiteral("%1 removed: the folder keeps at most %2 receipts and %3")
                        .arg(name)
                        .arg(row.receipts)
                        .arg(size);
    EXPECT_EQ(removed, expected);
}

const KeepRow keepRows[] = {
    {"within the limits",
     4,
     qint64(256) << 20,
     {"receipt-001.png", "receipt-002.png", "receipt-003.png", "receipt-004.png"},
     {}},
    {"two receipts",
     2,
     qint64(256) << 20,
     {"receipt-003.png", "receipt-004.png"},
     {"receipt-001.png", "receipt-002.png"}},
    {"bytes for one receipt",
     1000,
     0,
     {"receipt-004.png"},
     {"receipt-001.png", "receipt-002.png", "receipt-003.png"}},
};

INSTANTIATE_TEST_SUITE_P(Output, Keeping, ::testing::ValuesIn(keepRows),
                         rowName<::testing::TestParamInfo<KeepRow>>);

// A folder a former run left, and what the next receipt is numbered.
struct NumberRow {
    const char *name;
    QStringList files;
    QStringList links; // to receipt-001.png's contents
    QStringList folders;
    const char *next;
};

class Numbering : public Output, public ::testing::WithParamInterface<NumberRow> {};

TEST_P(Numbering, GoesOnAfterTheHighestReceiptOfTheFolder) {
    const NumberRow &row = GetParam();
    for (const QString &name : row.files)
        QFile(outPath(name)).open(QIODevice::WriteOnly);
    const QString elsewhere = QDir(outside.path()).filePath(QStringLiteral("receipt-001.png"));
    QFile(elsewhere).open(QIODevice::WriteOnly);
    for (const QString &name : row.links)
        ASSERT_TRUE(QFile::link(elsewhere, outPath(name)));
    for (const QString &name : row.folders)
        ASSERT_TRUE(QDir(out.path()).mkdir(name));
    const QStringList before = entries(out.path());

    DecoderHarness printer(QStringLiteral("NET"), out.path());
    printer.job(receiptJob);
    const QString next = QLatin1String(row.next);
    EXPECT_EQ(printer.texts().filter("full cut").value(0), "NET   1D 56 00  full cut (" + next + ")");
    EXPECT_FALSE(QImage(outPath(next)).isNull());
    QStringList expected = before;
    expected << next;
    expected.sort();
    EXPECT_EQ(entries(out.path()), expected);
}

const NumberRow numberRows[] = {
    {"an empty folder", {}, {}, {}, "receipt-001.png"},
    {"receipts of a former run",
     {"receipt-001.png", "receipt-002.png", "receipt-007.png", "state.json"},
     {},
     {},
     "receipt-008.png"},
    {"past three digits", {"receipt-999.png", "receipt-1000.png"}, {}, {}, "receipt-1001.png"},
    {"names it never writes",
     {"receipt-004.png", "receipt-0050.png", "receipt-60.png", "receipt-070.png.bak", "receipt-x.png",
      "receipt-.png", "receipt-1234567890.png", ".receipt-080.png.Ab12Cd", "Receipt-090.png",
      "nv-logo-1.png"},
     {},
     {},
     "receipt-005.png"},
    {"links and folders", {"receipt-002.png"}, {"receipt-500.png"}, {"receipt-600.png"}, "receipt-003.png"},
};

INSTANTIATE_TEST_SUITE_P(Output, Numbering, ::testing::ValuesIn(numberRows),
                         rowName<::testing::TestParamInfo<NumberRow>>);

TEST_F(Output, TheLimitsDropThisRunsOldestAndLeaveAFormerRunsReceipts) {
    {
        DecoderHarness former(QStringLiteral("NET"), out.path());
        former.job(receiptJob.repeated(3));
    }
    QStringList formerFiles{"receipt-001.png", "receipt-002.png", "receipt-003.png"};
    ASSERT_EQ(entries(out.path()), formerFiles);

    DecoderHarness printer(QStringLiteral("NET"), out.path());
    printer.machine.outputFolder().setLimits(OutputFolder::Limits{2, qint64(256) << 20});
    printer.job(receiptJob.repeated(3));
    EXPECT_EQ(entries(out.path()), formerFiles + QStringList({"receipt-005.png", "receipt-006.png"}));
    EXPECT_EQ(printer.texts().filter("OUT   "),
              QStringList{"OUT   receipt-004.png removed: the folder keeps at most 2 receipts and 256 MiB"});
    EXPECT_EQ(printer.machine.firstReceipt(), 4);
    EXPECT_EQ(printer.machine.receiptsCut(), 3);
}

} // namespace
