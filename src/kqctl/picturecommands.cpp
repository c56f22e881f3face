// The NV logo window's commands: pictures converted into dot data.
#include "arguments.h"
#include "commands.h"

#include "actions/pictureactions.h"
#include "core/errors.h"
#include "nvl/bmpload.h"

namespace {

using O = QCommandLineOption;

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
        const int leftTrim = integerArgument(options.value(QStringLiteral("trim")));
        const QString threshold = options.value(QStringLiteral("threshold"));
        const std::optional<QString> copy = hexCopy(options);
        return {[=](RouteKind route) {
                    return nvLogoDownload(
                               image, leftTrim, [&threshold] { return integerArgument(threshold); }, route,
                               copy)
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
    const int leftTrim = integerArgument(options.value(QStringLiteral("trim")));
    return samePlan(bitImageDefine(image, leftTrim, hexCopy(options)).picture.job);
}

Plan cutterTestPlan(const Invocation &invocation) {
    expectArguments(invocation.arguments, 1, 1);
    const int nulCount = integerArgument(invocation.options.value(QStringLiteral("nul")));
    const int copies = integerArgument(invocation.options.value(QStringLiteral("copies")));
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
        throw Refusal{*job.refusal};
    if (const std::optional<QString> failure = runLocally(job))
        throw Refusal{*failure};
    if (!io.json)
        io.out << QStringLiteral("%1: %2 bytes written\n").arg(output).arg(job.command.size());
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
