#include "printeractions.h"

#include "app/autodisconnect.h"
#include "core/errors.h"
#include "service/basiccommands.h"
#include "service/codepagecommands.h"
#include "service/optioncommands.h"

Job autoDisconnect(int itemIndex) {
    return Job::sending(autoDisconnectCommand(itemIndex));
}

Job autoDisconnectOff() {
    return Job::sending(autoDisconnectOffCommand());
}

Job printTest(int count, int lineLength) {
    if (printTestLength(count, lineLength) > commandLengthLimit)
        return Job::refused(
            tooLongRefusal(QStringLiteral("The print test count"), count, largestPrintTestCount(lineLength)));
    return Job::sending(printTestCommand(count, lineLength));
}

Job cashDrawer() {
    return Job::sending(cashDrawerCommand());
}

Job cut() {
    return Job::sending(cutCommand());
}

Job impactTest(ImpactTestSettings settings, const std::function<int()> &mode) {
    if (impactTestLength(settings.first, settings.last, settings.lineFeedEveryLine) > impactTestLimit) {
        // No last line fits: one below the first says so (in double, as the first may be the least int).
        const std::optional<int> largest =
            largestImpactTestLastLine(settings.first, settings.lineFeedEveryLine);
        return Job::refused({RefusalKind::TooLong,
                             impactTestRefusalText(settings.first, settings.last, settings.lineFeedEveryLine),
                             double(settings.last), largest ? double(*largest) : double(settings.first) - 1});
    }
    if (settings.last >= settings.first)
        settings.mode = mode();
    return Job::sending(impactTestCommand(settings));
}

Job printH() {
    return Job::sending(printHCommand());
}

Job parameterT(const QString &digit) {
    return Job::sending(parameterTCommand(digit));
}

Job defaultCodePage(int page) {
    return Job::sending(defaultCodePageCommand(page));
}

Job codePagePrint() {
    return Job::sending(codePagePrintCommand());
}

Job serialRate(RouteKind route, const QString &rateItem) {
    if (route == RouteKind::Parallel || route == RouteKind::None)
        return Job::refused({RefusalKind::SerialRouteOnly,
                             QStringLiteral("You must select Serial Port for KQ-A310 with serial port!!")});
    return Job::sending(serialRateCommand(rateItem));
}

Job beeper(int count, int time) {
    return Job::sending(beeperPromptCommand(count, time));
}

Job density(int itemIndex) {
    return Job::sending(densityCommand(itemIndex));
}

Job autoLineFeed(int itemIndex) {
    return Job::sending(autoLineFeedCommand(itemIndex));
}

Job reprint(int itemIndex) {
    return Job::sending(reprintCommand(itemIndex));
}

Job emulation(int itemIndex) {
    return Job::sending(emulationCommand(itemIndex));
}

Job buzzer(int itemIndex) {
    return Job::sending(buzzerCommand(itemIndex));
}

Job smallFont(int itemIndex) {
    return Job::sending(smallFontCommand(itemIndex));
}
