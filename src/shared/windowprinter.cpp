#include "windowprinter.h"

#include "core/errors.h"
#include "core/messages.h"
#include "sharedstate.h"

#include <algorithm>

JobResult WindowPrinter::run(const Job &job, const std::function<void(const JobResult &)> &ended) {
    if (job.refusal) {
        showMessage(job.refusal->windowText);
        return {false, std::nullopt, 0, 0, {}};
    }
    if (typedPortNamesNoItem(job)) {
        showMessage(NoticeStr);
        return {false, std::nullopt, 0, 0, {}};
    }
    CmdStr = job.command;
    JobRunner runner(
        [this] {
            const Endpoint chosen = endpoint();
            // The network route remembers the address it was last sent to.
            if (chosen.kind == RouteKind::Network)
                PrinterIP = chosen.host;
            return chosen;
        },
        {entry.comPort(), OutFile});
    runner.failed = [](const LinkError &error) {
        if (!error.isNetwork())
            return false;
        showMessage(error.text);
        return true;
    };
    runner.notice = [](const QString &text) { showMessage(text); };
    const JobResult result = runner.run(job);
    if (ended)
        ended(result);
    if (result.error && !result.error->isNetwork())
        throw KqError(result.error->text);
    return result;
}

bool WindowPrinter::typedPortNamesNoItem(const Job &job) const {
    const bool sends = std::any_of(job.steps.cbegin(), job.steps.cend(), [](const Step &step) {
        return std::holds_alternative<SendStep>(step) || std::holds_alternative<ExchangeStep>(step);
    });
    return sends && !entry.portText().isEmpty() && endpoint().kind == RouteKind::None;
}

bool WindowPrinter::emptyPortCheck() const {
    if (!entry.portText().isEmpty())
        return true;
    showMessage(NoticeStr);
    return false;
}
