#include "toolactions.h"

#include "lef/ledcommands.h"
#include "link/outputfile.h"

namespace {

constexpr int serialReplyWaitMs = 30;
constexpr int serialRoundPauseMs = 20;
constexpr int statusRounds = 5;

} // namespace

BlackMarkJob blackMarkOffsetJob(BlackMarkPosition position, FeedDirection direction,
                                long double millimetres) {
    if (direction == FeedDirection::Backward && millimetres > maxBackFeedMillimetres)
        return {
            Job::refused({RefusalKind::BackFeedTooLong, QStringLiteral("最大退纸长度不能 超过 100 毫米！！"),
                          double(millimetres), double(maxBackFeedMillimetres)}),
            {}};
    const BlackMarkOffset offset = blackMarkOffset(millimetres);
    Job job = Job::sending(blackMarkOffsetCommand(position, direction, offset));
    if (position == BlackMarkPosition::CutTear && direction == FeedDirection::Forward)
        job.steps.append(job.steps.first());
    return {job, offset};
}

Job printStartDemo() {
    return Job::sending(printStartDemoCommand());
}

Job cutTearDemo() {
    return Job::sending(cutTearDemoCommand());
}

Job ledUnitPrice() {
    return Job::sending(ledUnitPriceCommand());
}

Job ledTotal() {
    return Job::sending(ledTotalCommand());
}

Job ledAmount(const QString &amount) {
    return Job::sending(ledAmountCommand(amount));
}

Job ledClearScreen() {
    return Job::sending(ledClearScreenCommand());
}

Job ledClearCursorLine() {
    return Job::sending(ledClearCursorLineCommand());
}

Job ledInitialise() {
    return Job::sending(ledInitialiseCommand());
}

StatusJob statusCheck(int familyIndex, RouteKind route, std::optional<int> networkReplyTimeoutMs) {
    const StatusQuery query = statusQueryFor(familyIndex);
    ExchangeStep exchange;
    exchange.request = query.request;
    exchange.rounds = statusRounds;
    if (route == RouteKind::Serial) {
        exchange.replyWaitMs = serialReplyWaitMs;
        exchange.roundPauseMs = serialRoundPauseMs;
    } else if ((route == RouteKind::Network || route == RouteKind::Parallel) && networkReplyTimeoutMs) {
        exchange.replyTimeoutMs = *networkReplyTimeoutMs;
        exchange.endAtSilence = true;
    } else {
        return {Job::refused({RefusalKind::NoReplyRoute, QStringLiteral("You must select Serial Port!!")}),
                query};
    }
    Job job;
    job.command = query.request;
    job.steps.append(exchange);
    return {job, query};
}

Job sendFile(const QString &name) {
    return Job::sending(readFileBytes(name));
}

Job sendRawBytes(const QByteArray &bytes) {
    return Job::sending(bytes);
}
