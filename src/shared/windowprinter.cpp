#include "windowprinter.h"

#include "core/errors.h"
#include "core/messages.h"
#include "sharedstate.h"

JobResult WindowPrinter::run(const Job &job, const std::function<void(const JobResult &)> &ended) {
    if (job.refusal) {
        showMessage(job.refusal->windowText);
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

bool WindowPrinter::emptyPortCheck() const {
    if (!entry.portText().isEmpty())
        return true;
    showMessage(NoticeStr);
    return false;
}
