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

Job Job::refused(const QString &text) {
    Job job;
    job.refusal = text;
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
