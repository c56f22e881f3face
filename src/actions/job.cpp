#include "job.h"

#include <algorithm>

qint64 SendStep::length() const {
    if (copies <= 0)
        return bytes.size();
    qint64 total = qint64(copies) * bytes.size();
    if (!copyHeader)
        return total;
    // Headers of numbers with as many digits are as long: one header per count of digits is measured.
    for (qint64 first = 1; first <= copies; first *= 10) {
        const qint64 last = std::min<qint64>(first * 10 - 1, copies);
        total += (last - first + 1) * copyHeader(static_cast<int>(first)).size();
    }
    return total;
}

QString JobRefusal::plainText() const {
    switch (kind) {
    case RefusalKind::BackFeedTooLong:
        return QStringLiteral("a backward feed of %1 mm is refused: the printer feeds back at most %2 mm")
            .arg(value)
            .arg(limit);
    case RefusalKind::LogoTooLarge:
        return QStringLiteral("the picture of %1 × %2 dots makes %3 bytes of logo data; the printer's logo "
                              "memory takes less than %4 — choose a smaller picture")
            .arg(picture.width())
            .arg(picture.height())
            .arg(qint64(value))
            .arg(qint64(limit));
    case RefusalKind::SerialRouteOnly:
        return QStringLiteral("the printer's serial rate is set over a serial port or the network, not a "
                              "parallel port — use a COM port or -H");
    case RefusalKind::NoReplyRoute:
        return QStringLiteral("this port gives no reply: ask the status over a serial port or the network");
    case RefusalKind::TooLong:
    case RefusalKind::TrimTooLarge:
    case RefusalKind::PictureTooLarge:
        break;
    }
    return windowText; // these are English and name the value and the limit
}

JobRefusal tooLongRefusal(const QString &counted, qint64 count, qint64 largest) {
    return {
        RefusalKind::TooLong,
        QStringLiteral("%1 %2 would make a command of more than 16 MiB. The largest accepted count is %3.")
            .arg(counted)
            .arg(count)
            .arg(largest),
        double(count), double(largest)};
}

Job Job::refused(const JobRefusal &refusal) {
    Job job;
    job.refusal = refusal;
    return job;
}

Job Job::sending(const QByteArray &command, const SendVariant &variant) {
    Job job;
    job.command = command;
    job.steps.append(SendStep{command, variant});
    return job;
}

QByteArray Job::sentBytes() const {
    QByteArray bytes;
    for (const Step &step : steps) {
        const SendStep *send = std::get_if<SendStep>(&step);
        if (!send)
            continue;
        if (send->copies <= 0)
            bytes += send->bytes;
        for (int k = 1; k <= send->copies; ++k)
            bytes += (send->copyHeader ? send->copyHeader(k) : QByteArray()) + send->bytes;
    }
    return bytes;
}
