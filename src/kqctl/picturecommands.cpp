// The NV logo window's commands: pictures converted into dot data.
#include "arguments.h"
#include "commands.h"

#include "actions/pictureactions.h"
#include "core/errors.h"
#include "nvl/bmpload.h"

#include <limits>

namespace {

using O = QCommandLineOption;

// A dot prints when its colour value (65536 blue + 256 green + red) is below the threshold: above the
// largest colour value every dot prints.
constexpr int thresholdMost = 0x1000000;
constexpr int copiesMost = 10000;

// The columns cut off the left leave at least one.
int leftTrim(const QCommandLineParser &options, const QImage &image) {
    return int(
        integerInRange(options.value(QStringLiteral("trim")), QStringLiteral("trim"), 0, image.width() - 1));
}

QImage picture(const QString &fileName) {
    try {
        return loadPicture(fileName);
    } catch (const KqError &error) {
        throw Refusal{QStringLiteral("%1: %2").arg(fileName, error.message())};
    }
}

std::optional<QString> hexCopy(const QCommandLineParser &options) {
    if (!options.isSet(QStringLiteral("hex-copy")))
        return std::nullopt;
    return options.value(QStringLiteral("hex-copy"));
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
        const int trim = leftTrim(options, image);
        const auto threshold = int(integerInRange(options.value(QStringLiteral("threshold")),
                                                  QStringLiteral("threshold"), 0, thresholdMost));
        const std::optional<QString> copy = hexCopy(options);
        return {[=](RouteKind route) {
                    return nvLogoDownload(
                               image, trim, [threshold] { return threshold; }, route, copy)
                        .job;
                },
                {}};
    }
    case 1: {
        expectArguments(invocation.arguments, 1, 1);
        const QStringList scales = {QStringLiteral("normal"), QStringLiteral("double-width"),
                                    QStringLiteral("double-height"), QStringLiteral("quadruple")};
        return samePlan(nvLogoPrint(
            wordArgument(options.value(QStringLiteral("scale")), scales, QStringLiteral("scale"))));
    }
    default:
        expectArguments(invocation.arguments, 1, 1);
        return samePlan(nvLogoClear());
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
        return samePlan(allModes ? bitImagePrintFourModes() : bitImagePrintOnce());
    }
    expectArguments(invocation.arguments, 2, 2);
    const QImage image = picture(invocation.arguments[1]);
    return samePlan(bitImageDefine(image, leftTrim(options, image), hexCopy(options)).picture.job);
}

Plan cutterTestPlan(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    // The largest count of 00 bytes depends on the picture: the action refuses a page over 16 MiB.
    const auto nulCount = int(integerInRange(invocation.options.value(QStringLiteral("nul")),
                                             QStringLiteral("nul"), 0, std::numeric_limits<int>::max()));
    const auto copies = int(integerInRange(invocation.options.value(QStringLiteral("copies")),
                                           QStringLiteral("copies"), 0, copiesMost));
    return samePlan(cutterTest(picture(invocation.arguments[0]), nulCount, copies).job);
}

int exportData(const Invocation &invocation, Io &io) {
    expectArguments(invocation.arguments, 1, 1);
    if (!invocation.options.isSet(QStringLiteral("output")))
        throw UsageError{QStringLiteral("export needs -o OUT")};
    const QImage image = picture(invocation.arguments[0]);
    const QString output = invocation.options.value(QStringLiteral("output"));
    const Job job =
        nvLogoDataExport(image, invocation.options.isSet(QStringLiteral("scrambled")), output).job;
    if (job.refusedJob())
        throw Refusal{job.refusal->plainText()};
    if (const std::optional<QString> failure = runLocally(job))
        throw Refusal{*failure};
    if (!io.json)
        io.out << QStringLiteral("%1: %2 bytes written\n").arg(output).arg(job.command.size());
    return 0;
}

} // namespace

QList<Command> pictureCommands() {
    const O trim(QStringLiteral("trim"),
                 QStringLiteral("Columns cut off the left, 0 to the picture's width less 1 (default 0)."),
                 QStringLiteral("N"), QStringLiteral("0"));
    const O hexCopy(QStringLiteral("hex-copy"), QStringLiteral("Also write the command's bytes to FILE."),
                    QStringLiteral("FILE"));
    return {
        {QStringLiteral("nv-logo"),
         QStringLiteral("download FILE.bmp | print | clear"),
         QStringLiteral("Download, print or clear the NV logo."),
         Action::Send,
         {O(QStringLiteral("threshold"),
            QStringLiteral("download: a dot prints where 65536 blue + 256 green + red is below N, 0 to "
                           "16777216 (default 8388608, hexadecimal 0x800000: blue below 128)."),
            QStringLiteral("N"), QStringLiteral("8388608")),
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
         {O(QStringLiteral("copies"), QStringLiteral("Copies, 0 to 10000 (default 1)."), QStringLiteral("N"),
            QStringLiteral("1")),
          O(QStringLiteral("nul"), QStringLiteral("NUL bytes of the page (default 1)."), QStringLiteral("N"),
            QStringLiteral("1"))},
         cutterTestPlan},
        {QStringLiteral("export"),
         QStringLiteral("FILE.bmp"),
         QStringLiteral("Write the NV logo data of a picture as text to OUT; sends nothing."),
         {O({QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("The text file to write."),
            QStringLiteral("OUT")),
          O(QStringLiteral("scrambled"), QStringLiteral("Scramble the data."))},
         exportData},
    };
}
