#include "delivery.h"

#include "actions/jobrunner.h"
#include "link/comport.h"
#include "link/devicemap.h"
#include "link/outputfile.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>

namespace {

// The group that may open a device, for the hint after "permission denied".
QString deviceGroup(const QString &device) {
    struct stat info {};
    if (::stat(device.toLocal8Bit().constData(), &info) != 0)
        return {};
    const group *owner = ::getgrgid(info.st_gid);
    return owner != nullptr && owner->gr_gid != 0 ? QString::fromLocal8Bit(owner->gr_name) : QString();
}

// The system's reason, or the layer's own text when there is no errno behind the failure.
QString reasonOf(const LinkError &error) {
    return error.systemError != 0 ? systemReason(error.systemError) : error.text;
}

QString openFailure(const LinkError &error, const Target &target) {
    QString text = QStringLiteral("cannot open: %1").arg(reasonOf(error));
    if (error.systemError == EACCES || error.systemError == EPERM) {
        const QString group = deviceGroup(DeviceMap().resolve(target.endpoint.device));
        if (!group.isEmpty())
            text += QStringLiteral(" — add yourself to the group %1").arg(group);
    }
    return text;
}

QString stallFailure(const Target &target, const PrinterPorts &ports) {
    if (target.endpoint.kind == RouteKind::Serial)
        return QStringLiteral("device stopped taking data (write timed out)");
    return QStringLiteral("device stopped taking data for %1 s").arg(ports.file.stallTimeoutMs() / 1000.0);
}

} // namespace

QString systemReason(int err) {
    QString text = QString::fromLocal8Bit(std::strerror(err));
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

QString plainWords(const LinkError &error, const Target &target, const PrinterPorts &ports) {
    switch (error.kind) {
    case LinkErrorKind::ConnectFailed:
        if (error.systemError == ETIMEDOUT)
            return QStringLiteral("no connection within %1 s").arg(networkConnectTimeoutS);
        if (error.systemError == ECONNREFUSED)
            return QStringLiteral("connection refused");
        return QStringLiteral("cannot connect: %1").arg(reasonOf(error));
    case LinkErrorKind::SendFailed:
        if (error.systemError == ETIMEDOUT)
            return QStringLiteral("printer did not take the data within %1 s").arg(networkSendTimeoutS);
        return QStringLiteral("send failed: %1").arg(reasonOf(error));
    case LinkErrorKind::Stalled:
        return stallFailure(target, ports);
    case LinkErrorKind::LineSettings:
        return QStringLiteral("cannot set up the line: %1").arg(reasonOf(error));
    case LinkErrorKind::NotFound:
    case LinkErrorKind::InvalidName:
    case LinkErrorKind::InUse:
    case LinkErrorKind::NotSerial:
    case LinkErrorKind::NoReader:
    case LinkErrorKind::Failed:
        break;
    }
    if (error.opening)
        return openFailure(error, target);
    return QStringLiteral("cannot write: %1").arg(reasonOf(error));
}

Outcome deliver(const Target &target, const Job &job, PrinterPorts ports, const Progress &progress) {
    Outcome outcome;
    if (job.refusedJob()) {
        outcome.error = *job.refusal;
        return outcome;
    }
    const std::optional<Endpoint> endpoint = endpointOf(target, &outcome.error);
    if (!endpoint)
        return outcome;
    JobRunner runner([&endpoint] { return *endpoint; }, ports);
    runner.progress = progress;
    const JobResult result = runner.run(job);
    outcome.sent = result.sent;
    outcome.reply = result.reply;
    outcome.ok = result.delivered;
    if (result.error)
        outcome.error = plainWords(*result.error, target, ports);
    outcome.kind = result.error ? std::optional(result.error->kind) : std::nullopt;
    return outcome;
}

Job filesOf(const Job &job) {
    Job files;
    files.command = job.command;
    for (const Step &step : job.steps)
        if (std::holds_alternative<FileStep>(step))
            files.steps.append(step);
    return files;
}

Job withoutFiles(const Job &job) {
    Job rest = job;
    rest.steps.removeIf([](const Step &step) { return std::holds_alternative<FileStep>(step); });
    return rest;
}

std::optional<QString> runLocally(const Job &job) {
    TComPort port;
    OutputFile file;
    JobRunner runner([] { return Endpoint(); }, {port, file});
    for (const Step &step : job.steps) {
        Job one;
        one.steps.append(step);
        const JobResult result = runner.run(one);
        if (const FileStep *written = std::get_if<FileStep>(&step); written && result.error)
            return QStringLiteral("%1: %2").arg(written->name, result.error->text);
    }
    return std::nullopt;
}

Outcome deliver(const Target &target, const Job &job, const Progress &progress) {
    TComPort port;
    OutputFile file;
    return deliver(target, job, {port, file}, progress);
}
