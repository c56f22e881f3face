// Every command of kqctl against the builder the window uses, dry and delivered.
#include "kqctlrun.h"

#include "app/autodisconnect.h"
#include "coms/statusquery.h"
#include "df/blackmarkcommands.h"
#include "lef/ledcommands.h"
#include "nvl/bitimagecommands.h"
#include "nvl/bmpload.h"
#include "nvl/cuttertestpage.h"
#include "nvl/fixturepictures.h"
#include "nvl/nvlogo.h"
#include "nvl/raster.h"
#include "service/basiccommands.h"
#include "service/codepagecommands.h"
#include "service/impacttest.h"
#include "service/optioncommands.h"
#include "support/deviceprinter.h"
#include "support/gtestqt.h"
#include "support/netprinter.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Files the picture and raw commands read, made once.
struct Files {
    QTemporaryDir dir;
    QString picture = dir.filePath(QStringLiteral("logo.bmp"));
    QString rawBytes = dir.filePath(QStringLiteral("raw.bin"));
    Files() {
        // A diagonal band and a frame: neither symmetric nor blank in any byte layout.
        const QImage image = paintedPicture(70, 37, [](int x, int y) {
            const bool dot = std::abs(x - 2 * y) < 5 || x == 0 || y == 36;
            return dot ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        });
        writeFile(picture, bitmapFile(image, 24));
        writeFile(rawBytes, QByteArray("\x1B\x40\x00\x0A", 4));
    }
};

const Files &files() {
    static const Files made;
    return made;
}

struct Row {
    const char *name;
    std::function<QStringList()> arguments;
    std::function<QList<QByteArray>()> sends; // what the window's builders give, one entry per send
    bool parallel = true;                     // the window sends it over a parallel port
};

QList<QByteArray> one(const QByteArray &bytes) {
    return {bytes};
}

QList<QByteArray> definedBitImage(int leftTrim) {
    const QImage picture = loadPicture(files().picture);
    ConversionPlan plan = conversionPlan(ConversionCommand::DefineBitImage, picture.size(), leftTrim);
    const BitImageSize size = limitBitImage(plan.geometry.widthBytes, plan.geometry.heightBytes);
    plan.sample.columns = 8 * size.x;
    plan.sample.rows = 8 * size.y;
    return one(defineBitImageCommand(size, convert(picture, plan)));
}

QList<QByteArray> cutterCopies(int copies, int nulCount) {
    const QImage picture = loadPicture(files().picture);
    const ConversionPlan plan = conversionPlan(ConversionCommand::CutterTest, picture.size());
    const QByteArray page = cutterTestPage(cutterRasterBlock(static_cast<int>(plan.geometry.widthBytes),
                                                             picture.height(), convert(picture, plan)),
                                           nulCount);
    QByteArray bytes;
    for (int k = 1; k <= copies; ++k)
        bytes += cutterCopyHeader(k) + page;
    return one(bytes);
}

QList<QByteArray> blackMark(BlackMarkPosition position, FeedDirection direction, double mm, int sends) {
    QList<QByteArray> all;
    for (int i = 0; i < sends; ++i)
        all << blackMarkOffsetCommand(position, direction, blackMarkOffset(mm));
    return all;
}

ImpactTestSettings everyImpactOption() {
    ImpactTestSettings settings;
    settings.upsideDown = settings.unidirectional = settings.aligned = settings.lineFeedEveryLine = true;
    settings.first = 3;
    settings.last = 20;
    settings.mode = 1;
    return settings;
}

QStringList words(const char *text) {
    return QString::fromUtf8(text).split(QLatin1Char(' '));
}

std::function<QStringList()> fixedWords(const char *text) {
    return [text] { return words(text); };
}

const Row rows[] = {
    {"AutoDisconnectOff", fixedWords("auto-disconnect off"), [] { return one(autoDisconnectCommand(0)); }},
    {"AutoDisconnectNine", fixedWords("auto-disconnect 9"), [] { return one(autoDisconnectCommand(9)); }},
    {"PrintTestDefaults", fixedWords("print-test"), [] { return one(printTestCommand(5, 40)); }},
    {"PrintTestCountWidth", fixedWords("print-test --count 2 --width 36"),
     [] { return one(printTestCommand(2, 36)); }},
    {"Drawer", fixedWords("drawer"), [] { return one(cashDrawerCommand()); }},
    {"Cut", fixedWords("cut"), [] { return one(cutCommand()); }},
    {"PrintH", fixedWords("print-h"), [] { return one(printHCommand()); }},
    {"ParameterT", fixedWords("param-t B"), [] { return one(parameterTCommand(QStringLiteral("B"))); }},
    {"CodePageHex", fixedWords("codepage 0x10"), [] { return one(defaultCodePageCommand(16)); }},
    {"CodePagePrint", fixedWords("codepage-print"), [] { return one(codePagePrintCommand()); }},
    {"SerialRate", fixedWords("serial-rate 115200"),
     [] { return one(serialRateCommand(QStringLiteral("5:115200bps"))); }, false},
    {"SerialRate2400", fixedWords("serial-rate 2400"),
     [] { return one(serialRateCommand(QStringLiteral("6:2400bps"))); }, false},
    {"Beeper", fixedWords("beeper 3 2"), [] { return one(beeperPromptCommand(3, 2)); }},
    {"DensityDark", fixedWords("density dark"), [] { return one(densityCommand(2)); }},
    {"LineFeedOff", fixedWords("line-feed off"), [] { return one(autoLineFeedCommand(1)); }},
    {"ReprintOn", fixedWords("reprint on"), [] { return one(reprintCommand(0)); }},
    {"BuzzerOff", fixedWords("buzzer off"), [] { return one(buzzerCommand(1)); }},
    {"SmallFontOn", fixedWords("small-font on"), [] { return one(smallFontCommand(0)); }},
    {"EmulationStar", fixedWords("emulation star"), [] { return one(emulationCommand(1)); }},
    {"ImpactTestDefaults", fixedWords("impact-test"), [] { return one(impactTestCommand({})); }},
    {"ImpactTestEveryOption",
     fixedWords(
         "impact-test --first 3 --last 20 --upside-down --unidirectional --align --line-feed --mode 1"),
     [] { return one(impactTestCommand(everyImpactOption())); }},
    {"NvLogoDownload",
     [] {
         return QStringList{QStringLiteral("nv-logo"),
                            QStringLiteral("download"),
                            files().picture,
                            QStringLiteral("--threshold"),
                            QStringLiteral("0x400000"),
                            QStringLiteral("--trim"),
                            QStringLiteral("2")};
     },
     [] {
         const QImage picture = loadPicture(files().picture);
         return one(nvLogoDownloadCommand(
             picture, conversionPlan(ConversionCommand::NvLogoDownload, picture.size(), 2, 0x400000)));
     }},
    {"NvLogoPrintQuadruple", fixedWords("nv-logo print --scale quadruple"),
     [] { return one(nvLogoPrintCommand(3)); }},
    {"NvLogoClear", fixedWords("nv-logo clear"), [] { return one(nvLogoClearCommand()); }},
    {"BitImageDefine",
     [] {
         return QStringList{QStringLiteral("bit-image"), QStringLiteral("define"), files().picture,
                            QStringLiteral("--trim"), QStringLiteral("1")};
     },
     [] { return definedBitImage(1); }},
    {"BitImagePrintOnce", fixedWords("bit-image print"), [] { return one(printBitImageOnceCommand()); }},
    {"BitImagePrintAllModes", fixedWords("bit-image print --mode all-modes"),
     [] { return one(printBitImageFourModesCommand()); }},
    {"CutterTest",
     [] {
         return QStringList{QStringLiteral("cutter-test"), files().picture,
                            QStringLiteral("--copies"),    QStringLiteral("2"),
                            QStringLiteral("--nul"),       QStringLiteral("3")};
     },
     [] { return cutterCopies(2, 3); }},
    // Without copies the route is opened and nothing is written, as the window does.
    {"CutterTestNoCopies",
     [] {
         return QStringList{QStringLiteral("cutter-test"), files().picture, QStringLiteral("--copies"),
                            QStringLiteral("0")};
     },
     [] { return one(QByteArray()); }},
    {"BlackMarkStartForward", fixedWords("black-mark start forward 10"),
     [] { return blackMark(BlackMarkPosition::PrintStart, FeedDirection::Forward, 10, 1); }},
    {"BlackMarkStartBackward", fixedWords("black-mark start backward 100"),
     [] { return blackMark(BlackMarkPosition::PrintStart, FeedDirection::Backward, 100, 1); }},
    {"BlackMarkCutForwardSendsTwice", fixedWords("black-mark cut forward 5.5"),
     [] { return blackMark(BlackMarkPosition::CutTear, FeedDirection::Forward, 5.5, 2); }},
    {"BlackMarkCutBackward", fixedWords("black-mark cut backward 0.2"),
     [] { return blackMark(BlackMarkPosition::CutTear, FeedDirection::Backward, 0.2, 1); }},
    {"LedPrice", fixedWords("led price"), [] { return one(ledUnitPriceCommand()); }},
    {"LedTotal", fixedWords("led total"), [] { return one(ledTotalCommand()); }},
    {"LedClear", fixedWords("led clear"), [] { return one(ledClearScreenCommand()); }},
    {"LedClearLine", fixedWords("led clear-line"), [] { return one(ledClearCursorLineCommand()); }},
    {"LedInit", fixedWords("led init"), [] { return one(ledInitialiseCommand()); }},
    {"LedAmount", fixedWords("led amount 123.45"),
     [] { return one(ledAmountCommand(QStringLiteral("123.45"))); }},
    {"RawWords", fixedWords("raw 1b 40 00,0A"), [] { return one(QByteArray("\x1B\x40\x00\x0A", 4)); }},
    {"RawFile",
     [] {
         return QStringList{QStringLiteral("raw"), QStringLiteral("--file"), files().rawBytes};
     },
     [] { return one(QByteArray("\x1B\x40\x00\x0A", 4)); }},
};

QByteArray joined(const QList<QByteArray> &sends) {
    QByteArray all;
    for (const QByteArray &send : sends)
        all += send;
    return all;
}

class KqctlCommand : public ::testing::TestWithParam<Row> {};

TEST_P(KqctlCommand, DryRunDumpsTheBuildersBytes) {
    const Row &row = GetParam();
    const KqctlRun run = runKqctl(QStringList{QStringLiteral("--dry-run")} + row.arguments());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(dumpedSends(run.out), row.sends());
}

TEST_P(KqctlCommand, ArrivesByteForByteThroughPtyFileAndListener) {
    const Row &row = GetParam();
    const TestEnvironment environment;
    PtyPrinter serial(environment, QStringLiteral("COM3"));
    const DevicePrinter parallel(environment, QStringLiteral("LPT1"));
    NetPrinter network;
    const QList<QByteArray> sends = row.sends();

    QStringList targets{QStringLiteral("-p"), QStringLiteral("COM3"), QStringLiteral("-H"),
                        QStringLiteral("127.0.0.1:%1").arg(network.port())};
    if (row.parallel)
        targets << QStringLiteral("-p") << QStringLiteral("LPT1");
    const KqctlRun run = runKqctl(targets + row.arguments());

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(serial.waitForBytes(joined(sends).size()), joined(sends));
    EXPECT_EQ(network.waitForConnections(sends.size()), sends);
    if (row.parallel) {
        EXPECT_EQ(parallel.contents(), sends.last()); // each send rewrites the device file
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, KqctlCommand, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row> &info) {
                             return std::string(info.param.name);
                         });

TEST(KqctlStatusDryRun, DumpsEachFamilysRequest) {
    const char *families[] = {"b4", "a300", "c6", "a360"};
    for (int family = 0; family < 4; ++family) {
        const KqctlRun run = runKqctl({QStringLiteral("-n"), QStringLiteral("status"),
                                       QStringLiteral("--family"), QString::fromLatin1(families[family])});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(dumpedSends(run.out), QList<QByteArray>{statusQueryFor(family).request})
            << families[family];
    }
}

} // namespace
