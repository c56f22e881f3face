#include "delivery.h"

#include "actions/jobrunner.h"
#include "link/comport.h"
#include "link/devicemap.h"
#include "link/outputfile.h"

#include <cerrno>
#include <cstring>
#ifndef Q_OS_WIN
#include <grp.h>
#include <sys/stat.h>
#endif

namespace {

#ifdef Q_OS_WIN
// Windows gives a port to one program at a time and refuses every other with "access denied"; access
// to a port is not a matter of groups there.
QString permissionHint(const Target &) {
    return QStringLiteral("access denied — another program may have it open: close that program and try "
                          "again, or ask for access to it");
}
#else
// The group that may open a device, for the hint after "permission denied".
QString deviceGroup(const QString &device) {
    struct stat info {};
    if (::stat(device.toLocal8Bit().constData(), &info) != 0)
        return {};
    const group *owner = ::getgrgid(info.st_gid);
    return owner != nullptr && owner->gr_gid != 0 ? QString::fromLocal8Bit(owner->gr_name) : QString();
}

QString permissionHint(const Target &target) {
    const QString group = deviceGroup(DeviceMap().resolve(target.endpoint.device));
    return QStringLiteral("permission denied — ") +
           (group.isEmpty() ? QStringLiteral("ask for access to the device")
                            : QStringLiteral("add yourself to the group %1").arg(group));
}
#endif

// The system's reason, or the layer's own text when there is no errno behind the failure.
QString reasonOf(const LinkError &error) {
    return error.systemError != 0 ? systemReason(error.systemError) : error.text;
}

QString openFailure(const LinkError &error, const Target &target) {
    switch (error.systemError) {
    case ENOENT:
        // A file: target is created, so what is missing is its folder.
        if (target.name.startsWith(QLatin1String("file:")))
            return QStringLiteral("its folder does not exist — create it or give another path");
        return QStringLiteral("no such device — see kqctl ports");
    case ENODEV:
        return QStringLiteral("no such device — see kqctl ports");
    case ENXIO:
        return QStringLiteral("no printer behind it: nothing reads the device — check that the printer is on "
                              "and connected");
    case EIO:
        return QStringLiteral("the device went away — check the cable and that the printer is on");
    case EBUSY:
        return QStringLiteral("busy: another program has it open — close that program and try again");
    case ENOTTY:
        return QStringLiteral("not a serial port — point the COM name at a serial device (kqctl map), or use "
                              "an LPT name for a printer device or file");
    case EISDIR:
        return QStringLiteral("is a folder — give a device or file");
    case EACCES:
    case EPERM:
        return permissionHint(target);
    default:
        return QStringLiteral("cannot open: %1 — see kqctl ports").arg(reasonOf(error));
    }
}

QString writeFailure(const LinkError &error) {
    switch (error.systemError) {
    case EIO:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("the device went away — check the cable and that the printer is on");
    default:
        return QStringLiteral("cannot write: %1 — check the cable and the printer").arg(reasonOf(error));
    }
}

QString stallFailure(const Target &target, const PrinterPorts &ports) {
    const QString hint = QStringLiteral(" — check paper, cover and cable");
    if (target.endpoint.kind == RouteKind::Serial)
        return QStringLiteral("device stopped taking data (write timed out)") + hint;
    return QStringLiteral("device stopped taking data for %1 s").arg(ports.file.stallTimeoutMs() / 1000.0) +
           hint;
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
            return QStringLiteral("no connection within %1 s — check the address and that the printer is on")
                .arg(networkConnectTimeoutS);
        if (error.systemError == ECONNREFUSED)
            return QStringLiteral("connection refused — check the port (raw printing is 9100)");
        return QStringLiteral("cannot connect: %1 — check the address and the network").arg(reasonOf(error));
    case LinkErrorKind::SendFailed:
        if (error.systemError == ETIMEDOUT)
            return QStringLiteral("the printer did not take the data within %1 s — check paper and cover")
                .arg(networkSendTimeoutS);
        if (error.systemError == ECONNRESET || error.systemError == EPIPE)
            return QStringLiteral("the printer closed the connection — check that it is on and try again");
        return QStringLiteral("send failed: %1 — try again").arg(reasonOf(error));
    case LinkErrorKind::Stalled:
        return stallFailure(target, ports);
    case LinkErrorKind::LineSettings:
        return QStringLiteral("cannot set up the line: %1 — check the rate (-b) and flow control (--flow)")
            .arg(reasonOf(error));
    case LinkErrorKind::DeviceGone:
        return QStringLiteral("the device went away: %1 of %2 bytes may not have reached the printer")
            .arg(error.unconfirmed)
            .arg(error.meant);
    case LinkErrorKind::Interrupted:
        return QStringLiteral("interrupted");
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
    return writeFailure(error);
}

QString errorKindName(LinkErrorKind kind) {
    switch (kind) {
    case LinkErrorKind::NotFound:
        return QStringLiteral("not-found");
    case LinkErrorKind::InvalidName:
        return QStringLiteral("invalid-name");
    case LinkErrorKind::InUse:
        return QStringLiteral("in-use");
    case LinkErrorKind::NotSerial:
        return QStringLiteral("not-serial");
    case LinkErrorKind::LineSettings:
        return QStringLiteral("line-settings");
    case LinkErrorKind::NoReader:
        return QStringLiteral("no-reader");
    case LinkErrorKind::Stalled:
        return QStringLiteral("stalled");
    case LinkErrorKind::ConnectFailed:
        return QStringLiteral("connect-failed");
    case LinkErrorKind::SendFailed:
        return QStringLiteral("send-failed");
    case LinkErrorKind::DeviceGone:
        return QStringLiteral("device-gone");
    case LinkErrorKind::Interrupted:
        return QStringLiteral("interrupted");
    case LinkErrorKind::Failed:
        break;
    }
    return QStringLiteral("failed");
}

QJsonObject errorJson(const Outcome &outcome) {
    return {{QStringLiteral("kind"), outcome.errorKind},
            {QStringLiteral("errno"), outcome.errorNumber},
            {QStringLiteral("message"), outcome.error}};
}

Outcome deliver(const Target &target, const Job &job, PrinterPorts ports, const Progress &progress) {
    Outcome outcome;
    if (job.refusedJob()) {
        outcome.error = job.refusal->plainText();
        outcome.errorKind = QStringLiteral("refused");
        return outcome;
    }
    const std::optional<Endpoint> endpoint = endpointOf(target, &outcome.error);
    if (!endpoint) {
        outcome.errorKind = QStringLiteral("host-not-found");
        return outcome;
    }
    JobRunner runner([&endpoint] { return *endpoint; }, ports);
    runner.progress = progress;
    const JobResult result = runner.run(job);
    outcome.sent = result.sent;
    outcome.reply = result.reply;
    outcome.ok = result.delivered;
    if (result.error) {
        outcome.error = plainWords(*result.error, target, ports);
        outcome.errorKind = errorKindName(result.error->kind);
        outcome.errorNumber = result.error->systemError;
    }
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

Outcome deliver(const Target &target, const Job &job, const Progress &progress, const LinkWatch &watch) {
    TComPort port;
    OutputFile file;
    return deliver(target, job, {port, file, &watch}, progress);
}
