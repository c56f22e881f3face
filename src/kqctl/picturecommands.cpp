// The NV logo window's commands: pictures converted into dot data.
#include "arguments.h"
#include "commands.h"

#include "core/errors.h"
#include "nvl/bitimagecommands.h"
#include "nvl/bmpload.h"
#include "nvl/cuttertestpage.h"
#include "nvl/exportstext.h"
#include "nvl/nvlogo.h"
#include "nvl/raster.h"

namespace {

using O = QCommandLineOption;

// The window's network download pauses longer before closing.
constexpr int downloadPauseAfterSendMs = 10;

const QString tooLargeToDownload = QStringLiteral("BMP图形太大，不能下载！请重新选择!");

QImage picture(const QString &fileName) {
    try {
        return loadPicture(fileName);
    } catch (const KqError &error) {
        throw Refusal{QStringLiteral("%1: %2").arg(fileName, error.message())};
    }
}

void refuseLeftTrim(const QImage &image, int leftTrim) {
    if (const std::optional<QString> refusal = leftTrimRefusal(image.width(), leftTrim))
        throw Refusal{*refusal};
}

void writeCopy(const QString &fileName, const QByteArray &bytes) {
    try {
        writeFileBytes(fileName, bytes);
    } catch (const KqError &error) {
        throw Refusal{QStringLiteral("%1: %2").arg(fileName, error.message())};
    }
}

Plan nvLogo(const Invocation &invocation) {
    const QStringList actions = {QStringLiteral("download"), QStringLiteral("print"),
                                 QStringLiteral("clear")};
    expectArguments(invocation.arguments, 1, 2);
    const QCommandLineParser &options = invocation.options;
    switch (wordArgument(invocation.arguments[0], actions, QString())) {
    case 0: {
        expectArguments(invocation.arguments, 2, 2);
        const QImage image = picture(invocation.arguments[1]);
        const int leftTrim = integerArgument(options.value(QStringLiteral("trim")));
        refuseLeftTrim(image, leftTrim);
        if (conversionPlan(ConversionCommand::NvLogoDownload, image.size(), leftTrim).geometry.tooLarge())
            throw Refusal{tooLargeToDownload};
        const int threshold = integerArgument(options.value(QStringLiteral("threshold")));
        const QByteArray bytes = nvLogoDownloadCommand(
            image, conversionPlan(ConversionCommand::NvLogoDownload, image.size(), leftTrim, threshold));
        if (options.isSet(QStringLiteral("hex-copy")))
            writeCopy(options.value(QStringLiteral("hex-copy")), bytes);
        Plan plan;
        plan.sends.append(Send{bytes, downloadPauseAfterSendMs});
        return plan;
    }
    case 1: {
        expectArguments(invocation.arguments, 1, 1);
        const QStringList scales = {QStringLiteral("normal"), QStringLiteral("double-width"),
                                    QStringLiteral("double-height"), QStringLiteral("quadruple")};
        return sendPlan(nvLogoPrintCommand(
            wordArgument(options.value(QStringLiteral("scale")), scales, QStringLiteral("scale"))));
    }
    default:
        expectArguments(invocation.arguments, 1, 1);
        return sendPlan(nvLogoClearCommand());
    }
}

Plan bitImage(const Invocation &invocation) {
    const QStringList actions = {QStringLiteral("define"), QStringLiteral("print")};
    expectArguments(invocation.arguments, 1, 2);
    const QCommandLineParser &options = invocation.options;
    if (wordArgument(invocation.arguments[0], actions, QString()) == 1) {
        expectArguments(invocation.arguments, 1, 1);
        const QStringList modes = {QStringLiteral("once"), QStringLiteral("all-modes")};
        const bool allModes =
            wordArgument(options.value(QStringLiteral("mode")), modes, QStringLiteral("mode")) == 1;
        return sendPlan(allModes ? printBitImageFourModesCommand() : printBitImageOnceCommand());
    }
    expectArguments(invocation.arguments, 2, 2);
    const QImage image = picture(invocation.arguments[1]);
    const int leftTrim = integerArgument(options.value(QStringLiteral("trim")));
    refuseLeftTrim(image, leftTrim);
    ConversionPlan plan = conversionPlan(ConversionCommand::DefineBitImage, image.size(), leftTrim);
    const BitImageSize size = limitBitImage(plan.geometry.widthBytes, plan.geometry.heightBytes);
    // Only the top-left part within the limits is converted.
    plan.sample.columns = 8 * size.x;
    plan.sample.rows = 8 * size.y;
    const QByteArray bytes = defineBitImageCommand(size, convert(image, plan));
    if (options.isSet(QStringLiteral("hex-copy")))
        writeCopy(options.value(QStringLiteral("hex-copy")), bytes);
    return sendPlan(bytes);
}

Plan cutterTest(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    const int nulCount = integerArgument(invocation.options.value(QStringLiteral("nul")));
    const int copies = integerArgument(invocation.options.value(QStringLiteral("copies")));
    const QImage image = picture(invocation.arguments[0]);
    const ConversionPlan plan = conversionPlan(ConversionCommand::CutterTest, image.size());
    if (const std::optional<QString> refusal =
            cutterTestRefusal(plan.geometry.widthBytes, image.height(), nulCount))
        throw Refusal{*refusal};
    // The raster block counts its height in dots, not in bytes.
    const QByteArray page = cutterTestPage(
        cutterRasterBlock(static_cast<int>(plan.geometry.widthBytes), image.height(), convert(image, plan)),
        nulCount);
    // All copies go over one opening of the route.
    QByteArray bytes;
    bytes.reserve(std::max(0, copies) * (page.size() + 16));
    for (int k = 1; k <= copies; ++k)
        bytes += cutterCopyHeader(k) + page;
    return sendPlan(bytes);
}

int exportData(const Invocation &invocation, Io &io) {
    expectArguments(invocation.arguments, 1, 1);
    if (!invocation.options.isSet(QStringLiteral("output")))
        throw UsageError{QStringLiteral("export needs -o OUT")};
    const QImage image = picture(invocation.arguments[0]);
    const bool scrambled = invocation.options.isSet(QStringLiteral("scrambled"));
    const ConversionPlan plan = conversionPlan(
        scrambled ? ConversionCommand::ScrambledData : ConversionCommand::ConvertedDataText, image.size());
    if (plan.geometry.tooLarge())
        throw Refusal{tooLargeToDownload};
    const QByteArray definition = nvLogoDefinition(image, plan);
    const QByteArray text = removeSpaceCommas(
        breakIntoLines(scrambled ? scrambledEntries(definition) : plainEntries(definition)));
    const QString output = invocation.options.value(QStringLiteral("output"));
    writeCopy(output, text);
    if (!io.json)
        io.out << QStringLiteral("%1: %2 bytes written\n").arg(output).arg(text.size());
    return 0;
}

} // namespace

QList<Command> pictureCommands() {
    const O trim(QStringLiteral("trim"), QStringLiteral("Columns cut off the left (default 0)."),
                 QStringLiteral("N"), QStringLiteral("0"));
    const O hexCopy(QStringLiteral("hex-copy"), QStringLiteral("Also write the command's bytes to FILE."),
                    QStringLiteral("FILE"));
    return {
        {QStringLiteral("nv-logo"),
         QStringLiteral("download FILE.bmp | print | clear"),
         QStringLiteral("Download, print or clear the NV logo."),
         Action::Send,
         {O(QStringLiteral("threshold"),
            QStringLiteral("download: colour value below which a dot prints (default $00800000)."),
            QStringLiteral("N"), QStringLiteral("$00800000")),
          trim, hexCopy,
          O(QStringLiteral("scale"),
            QStringLiteral("print: normal, double-width, double-height or quadruple."), QStringLiteral("S"),
            QStringLiteral("normal"))},
         nvLogo},
        {QStringLiteral("bit-image"),
         QStringLiteral("define FILE.bmp | print"),
         QStringLiteral("Define the downloaded bit image, or print it."),
         Action::Send,
         {trim, hexCopy,
          O(QStringLiteral("mode"),
            QStringLiteral("print: once (default) or all-modes (each of the modes 0 to 3)."),
            QStringLiteral("M"), QStringLiteral("once"))},
         bitImage},
        {QStringLiteral("cutter-test"),
         QStringLiteral("FILE.bmp"),
         QStringLiteral("Print the cutter test page with numbered copies."),
         Action::Send,
         {O(QStringLiteral("copies"), QStringLiteral("Copies (default 1)."), QStringLiteral("N"),
            QStringLiteral("1")),
          O(QStringLiteral("nul"), QStringLiteral("NUL bytes of the page (default 1)."), QStringLiteral("N"),
            QStringLiteral("1"))},
         cutterTest},
        {QStringLiteral("export"),
         QStringLiteral("FILE.bmp"),
         QStringLiteral("Write the NV logo data of a picture as text to OUT; sends nothing."),
         {O({QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("The text file to write."),
            QStringLiteral("OUT")),
          O(QStringLiteral("scrambled"), QStringLiteral("Scramble the data."))},
         exportData},
    };
}
