// Every command kqsetup builds, through the printer's parser: the meaning and the settings it leaves.
#include "app/autodisconnect.h"
#include "coms/statusquery.h"
#include "core/controlchars.h"
#include "decoderharness.h"
#include "df/blackmarkcommands.h"
#include "lef/ledcommands.h"
#include "nvl/bitimagecommands.h"
#include "nvl/cuttertestpage.h"
#include "nvl/nvlogo.h"
#include "nvl/raster.h"
#include "nvl/samples.h"
#include "service/basiccommands.h"
#include "service/codepagecommands.h"
#include "service/impacttest.h"
#include "service/optioncommands.h"
#include "support/gtestqt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QJsonValue json(const char *text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

class RoundTrip : public ::testing::Test {};

struct SettingCase {
    const char *what;
    QByteArray command;
    QStringList meanings;
    const char *key; // setting the command changes
    const char *value;
};

TEST_F(RoundTrip, SettingCommandsChangeTheirSetting) {
    const SettingCase cases[] = {
        {"auto-disconnect off",
         autoDisconnectCommand(0),
         {"auto-disconnect: off"},
         "auto_disconnect",
         R"({"enabled": false, "minutes": 0})"},
        {"auto-disconnect 1",
         autoDisconnectCommand(1),
         {"auto-disconnect: on after 1 minute"},
         "auto_disconnect",
         R"({"enabled": true, "minutes": 1})"},
        {"auto-disconnect 5",
         autoDisconnectCommand(5),
         {"auto-disconnect: on after 5 minutes"},
         "auto_disconnect",
         R"({"enabled": true, "minutes": 5})"},
        {"auto-disconnect 9",
         autoDisconnectCommand(9),
         {"auto-disconnect: on after 9 minutes"},
         "auto_disconnect",
         R"({"enabled": true, "minutes": 9})"},
        {"auto-disconnect none chosen",
         autoDisconnectCommand(-1),
         {"auto-disconnect: on after 255 minutes"},
         "auto_disconnect",
         R"({"enabled": true, "minutes": 255})"},
        {"auto-disconnect OFF button",
         autoDisconnectOffCommand(),
         {"auto-disconnect: off"},
         "auto_disconnect",
         R"({"enabled": false, "minutes": 0})"},
        {"density light", densityCommand(0), {"density: light"}, "density", R"("light")"},
        {"density normal", densityCommand(1), {"density: normal"}, "density", R"("normal")"},
        {"density dark", densityCommand(2), {"density: dark"}, "density", R"("dark")"},
        {"density none chosen", densityCommand(-1), {"density: dark"}, "density", R"("dark")"},
        {"line feed on", autoLineFeedCommand(0), {"automatic line feed: on"}, "auto_line_feed", "true"},
        {"line feed off", autoLineFeedCommand(1), {"automatic line feed: off"}, "auto_line_feed", "false"},
        {"reprint on", reprintCommand(0), {"reprint: on"}, "reprint", "true"},
        {"reprint off", reprintCommand(1), {"reprint: off"}, "reprint", "false"},
        {"emulation ESC/POS", emulationCommand(0), {"emulation: ESC/POS"}, "emulation", R"("escpos")"},
        {"emulation STAR", emulationCommand(1), {"emulation: STAR"}, "emulation", R"("star")"},
        {"buzzer on", buzzerCommand(0), {"buzzer: on"}, "buzzer", "true"},
        {"buzzer off", buzzerCommand(1), {"buzzer: off"}, "buzzer", "false"},
        {"small font on", smallFontCommand(0), {"small font (9 × 17): on"}, "small_font", "true"},
        {"small font off", smallFontCommand(1), {"small font (9 × 17): off"}, "small_font", "false"},
        {"rate 4800", serialRateCommand("0:4800bps"), {"serial rate: 4800 bps"}, "serial_rate", "4800"},
        {"rate 9600", serialRateCommand("1: 9600bps"), {"serial rate: 9600 bps"}, "serial_rate", "9600"},
        {"rate 115200",
         serialRateCommand("5:115200bps"),
         {"serial rate: 115200 bps"},
         "serial_rate",
         "115200"},
        {"rate 2400", serialRateCommand("6:2400bps"), {"serial rate: 2400 bps"}, "serial_rate", "2400"},
        {"beeper",
         beeperPromptCommand(3, 2),
         {"beeper: 3 times, duration 2"},
         "beeper",
         R"({"count": 3, "time": 2})"},
        {"beeper at 10",
         beeperPromptCommand(10, 10),
         {"beeper: 10 times, duration 10"},
         "beeper",
         R"({"count": 10, "time": 10})"},
        {"parameter T A", parameterTCommand("A"), {"parameter T: 10"}, "parameter_t", "10"},
        {"parameter T f", parameterTCommand("f"), {"parameter T: 15"}, "parameter_t", "15"},
        {"code page 3",
         defaultCodePageCommand(3),
         {"default code page: 3", "print and line feed", "print and line feed"},
         "default_code_page",
         "3"},
        {"code page 300",
         defaultCodePageCommand(300),
         {"default code page: 44", "print and line feed", "print and line feed"},
         "default_code_page",
         "44"},
        {"start forward 10 mm",
         blackMarkOffsetCommand(BlackMarkPosition::PrintStart, FeedDirection::Forward, blackMarkOffset(10)),
         {"print position: start of line", "black mark: print start position 57 units (10.05 mm) forward"},
         "black_mark",
         R"({"start": 57, "cut": 0})"},
        {"start backward 100 mm",
         blackMarkOffsetCommand(BlackMarkPosition::PrintStart, FeedDirection::Backward, blackMarkOffset(100)),
         {"print position: start of line", "black mark: print start position 567 units (100.02 mm) backward"},
         "black_mark",
         R"({"start": -567, "cut": 0})"},
        {"cut forward 45.1584 mm",
         blackMarkOffsetCommand(BlackMarkPosition::CutTear, FeedDirection::Forward, blackMarkOffset(45.1584)),
         {"print position: start of line", "black mark: cut/tear position 256 units (45.16 mm) forward"},
         "black_mark",
         R"({"start": 0, "cut": 256})"},
        {"cut backward 0.7 mm",
         blackMarkOffsetCommand(BlackMarkPosition::CutTear, FeedDirection::Backward, blackMarkOffset(0.7)),
         {"print position: start of line", "black mark: cut/tear position 4 units (0.71 mm) backward"},
         "black_mark",
         R"({"start": 0, "cut": -4})"},
        {"LED unit price",
         ledUnitPriceCommand(),
         {"LED display: indicator unit price"},
         "led",
         R"({"indicator": "unit price", "text": ""})"},
        {"LED total",
         ledTotalCommand(),
         {"LED display: indicator total"},
         "led",
         R"({"indicator": "total", "text": ""})"},
        {"LED amount",
         ledAmountCommand("12345678"),
         {"LED display: amount \"12345678\""},
         "led",
         R"({"indicator": "none", "text": "12345678"})"},
        {"LED empty amount",
         ledAmountCommand(""),
         {"LED display: amount \"\""},
         "led",
         R"({"indicator": "none", "text": ""})"},
    };
    for (const SettingCase &c : cases) {
        DecoderHarness printer;
        EXPECT_EQ(printer.job(c.command), c.meanings) << c.what;
        EXPECT_EQ(printer.machine.state.value(QLatin1String(c.key)), json(c.value)) << c.what;
        EXPECT_TRUE(printer.machine.state.changed().contains(QLatin1String(c.key)) ==
                    (PrinterState::startSettings().value(QLatin1String(c.key)) != json(c.value)))
            << c.what;
    }
}

TEST_F(RoundTrip, LedClearingCommandsEmptyTheDisplayText) {
    struct Case {
        const char *what;
        QByteArray command;
        QString meaning;
        const char *led;
    };
    const Case cases[] = {
        {"clear screen", ledClearScreenCommand(), "LED display: clear screen",
         R"({"indicator": "total", "text": ""})"},
        {"clear line", ledClearCursorLineCommand(), "LED display: clear cursor line",
         R"({"indicator": "total", "text": ""})"},
        {"initialise", ledInitialiseCommand(), "initialize printer and display",
         R"({"indicator": "none", "text": ""})"},
    };
    for (const Case &c : cases) {
        DecoderHarness printer;
        printer.job(ledTotalCommand() + ledAmountCommand("42"));
        EXPECT_EQ(printer.job(c.command), QStringList{c.meaning}) << c.what;
        EXPECT_EQ(printer.machine.state.value("led"), json(c.led)) << c.what;
    }
}

struct PrintCase {
    const char *what;
    QByteArray command;
    QStringList meanings;
};

TEST_F(RoundTrip, PrintingCommandsReadAsThePrinterTakesThem) {
    QStringList printTest = {"initialize printer and display", "print direction: bidirectional",
                             "line spacing: 14 dots"};
    for (int i = 0; i < 2; ++i)
        printTest << "text: \"" + QString(40, 'H') + "\""
                  << "print and line feed";
    printTest << "initialize printer and display"
              << "print and feed 6 lines";
    const PrintCase cases[] = {
        {"print test", printTestCommand(2, 40), printTest},
        {"cash drawer",
         cashDrawerCommand(),
         {"cash drawer: pulse on pin 2, 100 ms on, 100 ms off",
          "carriage return: print and line feed (automatic line feed)"}},
        {"cut", cutCommand(), {"feed 24 and partial cut (receipt-001.png)"}},
        {"print H", printHCommand(), {"print the H parameter", "print and feed 6 lines"}},
        {"NV logo print double both",
         nvLogoPrintCommand(3),
         {"initialize printer and display", "alignment: centre", "print position: start of line",
          "print NV logo 1, double width and height: not defined", "initialize printer and display"}},
        {"NV logo print normal", nvLogoPrintNormalCommand(), {"print NV logo 1, normal size: not defined"}},
        {"bit image four modes",
         printBitImageFourModesCommand(),
         {"print bit image, normal size: not defined", "print bit image, double width: not defined",
          "print bit image, double height: not defined",
          "print bit image, double width and height: not defined"}},
        {"bit image once",
         printBitImageOnceCommand(),
         {"alignment: left", "print bit image, normal size: not defined", "print and line feed",
          "text: \"plimo\"", "print and line feed"}},
        {"start demo",
         printStartDemoCommand(),
         {"text: \"开始打印\"", "print and line feed", "text: \"然后走纸到下一个起始打印位置\"",
          "print and feed 5 lines", "print and line feed", "print position: start of line",
          "feed to the next print start position (black mark)",
          "carriage return: print and line feed (automatic line feed)"}},
        {"cut/tear demo",
         cutTearDemoCommand(),
         {"text: \"开始打印\"", "print and line feed", "text: \"然后走纸到下一个切/撕纸位置\"",
          "print and feed 5 lines", "print and line feed", "print position: start of line",
          "feed 13 and partial cut (receipt-001.png)"}},
    };
    for (const PrintCase &c : cases) {
        DecoderHarness printer;
        EXPECT_EQ(printer.job(c.command), c.meanings) << c.what;
    }
}

TEST_F(RoundTrip, StatusRequestsAreAnsweredAsConfigured) {
    struct Case {
        int family;
        StatusAnswer status;
        QByteArray reply;
        const char *meaning;
    };
    const Case cases[] = {
        {0, StatusAnswer::Online, "\x12", "status request DLE EOT 1: answered 12 (on line, drawer closed)"},
        {2, StatusAnswer::Offline, "\x1A", "status request DLE EOT 1: answered 1A (off line, drawer closed)"},
        {1, StatusAnswer::None, "", "status request DLE EOT 1: not answered (status: none)"},
        {3, StatusAnswer::Online, QByteArray(1, '\0'), "status request ESC v: answered 00 (paper adequate)"},
        {3, StatusAnswer::Offline, "\x0C", "status request ESC v: answered 0C (off line)"},
        {3, StatusAnswer::None, "", "status request ESC v: not answered (status: none)"},
    };
    for (const Case &c : cases) {
        DecoderHarness printer;
        printer.machine.status = c.status;
        const StatusQuery query = statusQueryFor(c.family);
        EXPECT_EQ(printer.job(query.request), QStringList{c.meaning}) << c.family;
        EXPECT_EQ(printer.replies, c.reply) << c.family;
        // What the status window makes of five such answers.
        const QString masked = maskedReplyText(printer.replies.repeated(5), query.mask);
        const PrinterStatus expected = c.status == StatusAnswer::Online    ? PrinterStatus::OnLine
                                       : c.status == StatusAnswer::Offline ? PrinterStatus::OffLine
                                                                           : PrinterStatus::NoPrinter;
        EXPECT_EQ(printerStatus(masked, query), expected) << c.family;
    }
}

TEST_F(RoundTrip, TheLogLineShowsLinkHexAndMeaning) {
    DecoderHarness com(QStringLiteral("COM3"));
    com.job(autoDisconnectCommand(5));
    DecoderHarness lpt(QStringLiteral("LPT1"));
    lpt.job(
        blackMarkOffsetCommand(BlackMarkPosition::CutTear, FeedDirection::Backward, blackMarkOffset(0.7)));
    DecoderHarness net;
    const QImage sample = nvLogoSample();
    net.job(nvLogoDownloadCommand(sample, conversionPlan(ConversionCommand::NvLogoDownload, sample.size())));
    EXPECT_EQ(com.texts(),
              QStringList{"COM3  1F 1B 1F 95 01 02 03 11 12 13 33 05  auto-disconnect: on after 5 minutes"});
    EXPECT_EQ(lpt.texts(),
              (QStringList{"LPT1  1D 54  print position: start of line",
                           "LPT1  1D 28 46 04 00 02 01 04 00  black mark: cut/tear position 4 units "
                           "(0.71 mm) backward"}));
    EXPECT_EQ(net.texts(), (QStringList{"NET   1B 40  initialize printer and display",
                                        "NET   1D 54  print position: start of line",
                                        "NET   1C 71 01 15 00 07 00 ...  NV logo 1 defined: 168 × 56 dots",
                                        "NET   01  unknown bytes, skipped"}));
}

TEST_F(RoundTrip, NvLogoClearDefinesABlankEightByEightImage) {
    DecoderHarness printer;
    EXPECT_EQ(printer.job(nvLogoClearCommand()),
              (QStringList{"NV logo 1 defined: 8 × 8 dots", "unknown bytes, skipped"}));
    EXPECT_EQ(printer.machine.state.value("nv_logo"),
              json(R"({"images": 1, "width": 8, "height": 8, "file": "nv-logo-1.png"})"));
    ASSERT_EQ(printer.machine.state.nvLogos.size(), 1);
    EXPECT_EQ(printer.machine.state.nvLogos[0].pixelIndex(3, 3), 0);
}

TEST_F(RoundTrip, DownloadedBitImageIsDefinedAfterItsSizeLine) {
    const QImage sample = nvLogoSample();
    const ConversionPlan plan = conversionPlan(ConversionCommand::DefineBitImage, sample.size());
    const BitImageSize size = limitBitImage(plan.geometry.widthBytes, plan.geometry.heightBytes);
    DecoderHarness printer;
    QByteArray dots = convert(sample, plan);
    dots.resize(8 * size.x * size.y);
    EXPECT_EQ(
        printer.job(defineBitImageCommand(size, dots)),
        (QStringList{"text: \"xL=21;yL=7\"", "print and line feed", "bit image defined: 168 × 56 dots"}));
    EXPECT_EQ(printer.machine.state.value("bit_image"),
              json(R"({"width": 168, "height": 56, "file": "bit-image.png"})"));
    EXPECT_EQ(printer.job(printBitImageFourModesCommand()),
              (QStringList{"print bit image, normal size", "print bit image, double width",
                           "print bit image, double height", "print bit image, double width and height"}));
}

TEST_F(RoundTrip, ImpactTestReadsAsItsLadder) {
    ImpactTestSettings settings;
    settings.last = 400;
    const QByteArray stream = impactTestCommand(settings);
    ASSERT_EQ(stream.size(), 86983);
    DecoderHarness printer;
    const QStringList meanings = printer.job(stream);
    EXPECT_EQ(meanings.mid(0, 4), (QStringList{"initialize printer and display", "upside-down printing: off",
                                               "print direction: bidirectional", "alignment: left"}));
    EXPECT_EQ(meanings.count("bit image: 12 × 8 dots, single density"), 1);
    EXPECT_EQ(meanings.count("bit image: 400 × 8 dots, single density"), 1);
    EXPECT_EQ(meanings.count("text: \"谢F\""), 401);
    EXPECT_EQ(meanings.count("Chinese character spacing: left 0, right 0 dots"), 401);
    EXPECT_EQ(meanings.filter("unknown").size(), 0);
    EXPECT_EQ(meanings.filter("truncated").size(), 0);
    EXPECT_EQ(meanings.mid(meanings.size() - 6),
              (QStringList{"Chinese character mode: double width, double height", "alignment: centre",
                           "print and line feed", "text: \"测试机芯完成\"", "print and feed 5 lines",
                           "initialize printer and display"}));
}

TEST_F(RoundTrip, CodePagePrintShowsTheUpperHalfInTheCodeTableAndCuts) {
    DecoderHarness printer;
    const QStringList meanings = printer.job(codePagePrintCommand());
    EXPECT_EQ(meanings.filter("unknown").size(), 0);
    // Out of Chinese character mode the bytes from 0x80 on are PC437's, 0x80 the first.
    EXPECT_FALSE(meanings.filter(QStringLiteral("text: \"Ç")).isEmpty()) << meanings.join('\n').toStdString();
    EXPECT_EQ(meanings.first(3), (QStringList{"initialize printer and display", "Chinese character mode off",
                                              "print mode: normal"}));
    EXPECT_EQ(meanings.last(3),
              (QStringList{"initialize printer and display", "feed 72 and full cut (receipt-001.png)",
                           "Chinese character mode on"}));
}

TEST_F(RoundTrip, CutterTestPageReadsWithItsRasterBlocks) {
    const QImage sample = nvLogoSample();
    const ConversionPlan plan = conversionPlan(ConversionCommand::CutterTest, sample.size());
    const QByteArray block =
        cutterRasterBlock(plan.geometry.widthBytes, sample.height(), convert(sample, plan));
    DecoderHarness printer;
    const QStringList meanings = printer.job(cutterCopyHeader(1) + cutterTestPage(block, 2));
    EXPECT_EQ(meanings.count("raster image: 168 × 49 dots, normal size"), 2);
    EXPECT_EQ(meanings.count("NUL (ignored)"), 2);
    EXPECT_EQ(meanings.count("text: \"*** Completed ***\""), 1);
    EXPECT_EQ(meanings.filter("unknown").size(), 0);
    EXPECT_EQ(meanings.filter("partial cut").size(), 1);
    EXPECT_EQ(meanings.filter("text: \"啊").size(), 1); // B0 A1 is the first GB2312 character
}

} // namespace
