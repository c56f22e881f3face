#include "jobrunner.h"

#include "core/errors.h"
#include "link/outputfile.h"

#include <QThread>

namespace {

constexpr qsizetype progressPiece = 16384;

// One run: the state its steps share.
class Run {
  public:
    Run(const JobRunner &runner, const std::function<Endpoint()> &endpoint, PrinterPorts ports, qint64 total)
        : runner(runner), endpoint(endpoint), ports(ports), total(total) {}

    // False when the job ends here.
    bool step(const Step &step) {
        if (const auto *send = std::get_if<SendStep>(&step))
            return this->send(*send);
        if (const auto *exchange = std::get_if<ExchangeStep>(&step))
            return this->exchange(*exchange);
        if (!result.delivered)
            return true;
        if (const auto *pause = std::get_if<PauseStep>(&step))
            QThread::msleep(static_cast<unsigned long>(pause->ms));
        else if (const auto *file = std::get_if<FileStep>(&step))
            return writeFile(*file);
        else if (const auto *notice = std::get_if<NoticeStep>(&step); notice && runner.notice)
            runner.notice(notice->text);
        return true;
    }

    JobResult result;

  private:
    bool fail(const LinkError &error) {
        result.delivered = false;
        if (!result.error)
            result.error = error;
        return runner.failed && runner.failed(error);
    }

    // Opens the route of the endpoint asked now; nullptr when there is none (the result says why).
    std::unique_ptr<Route> open(const SendVariant &variant, bool *goOn) {
        OpenedRoute opened = openRoute(endpoint(), ports, variant);
        *goOn = true;
        if (opened.route)
            return std::move(opened.route);
        if (opened.result.failed())
            *goOn = fail(opened.result.error);
        else
            result.delivered = false; // nothing to send to
        return nullptr;
    }

    // Writes bytes whole, or in pieces with progress told after each.
    SendResult write(Route &route, const QByteArray &bytes) {
        if (!runner.progress)
            return writeChunk(route, bytes);
        for (qsizetype at = 0; at < bytes.size(); at += progressPiece) {
            SendResult written = writeChunk(route, bytes.mid(at, progressPiece));
            if (!written.delivered())
                return written;
            runner.progress(done, total);
        }
        return {};
    }

    SendResult writeChunk(Route &route, const QByteArray &chunk) {
        SendResult written = route.write(chunk);
        if (written.delivered()) {
            done += chunk.size();
        } else if (written.error.kind == LinkErrorKind::DeviceGone) {
            // From the chunk's counts to the job's: all before the chunk is on the line.
            const qint64 reachedLine = done + chunk.size() - written.error.unconfirmed;
            written.error.unconfirmed = total - reachedLine;
            written.error.meant = total;
        }
        return written;
    }

    bool send(const SendStep &send) {
        bool goOn = true;
        const std::unique_ptr<Route> route = open(send.variant, &goOn);
        if (!route)
            return goOn;
        const qint64 before = done;
        SendResult written;
        if (send.copies <= 0) {
            written = write(*route, send.bytes);
        } else {
            result.copiesWritten = 0;
            QByteArray copy;
            for (int k = 1; k <= send.copies && written.delivered(); ++k) {
                copy.truncate(0);
                if (send.copyHeader)
                    copy += send.copyHeader(k);
                copy += send.bytes;
                if ((written = write(*route, copy)).delivered())
                    ++result.copiesWritten;
            }
        }
        if (written.delivered())
            written = route->close();
        if (!written.delivered()) {
            done = before; // what the printer took of this send is unknown
            return fail(written.error);
        }
        result.sent = done;
        return true;
    }

    bool exchange(const ExchangeStep &exchange) {
        bool goOn = true;
        SendVariant reading;
        reading.exchange = true;
        const std::unique_ptr<Route> route = open(reading, &goOn);
        if (!route)
            return goOn;
        for (int round = 0; round < exchange.rounds; ++round) {
            if (const SendResult written = route->write(exchange.request); !written.delivered())
                return fail(written.error);
            done += exchange.request.size();
            result.sent = done;
            QThread::msleep(static_cast<unsigned long>(exchange.replyWaitMs));
            const QByteArray byte = route->read(1, exchange.replyTimeoutMs);
            result.reply += byte;
            if (byte.isEmpty() && exchange.endAtSilence)
                break;
            QThread::msleep(static_cast<unsigned long>(exchange.roundPauseMs));
        }
        if (const SendResult closed = route->close(); !closed.delivered())
            return fail(closed.error);
        return true;
    }

    bool writeFile(const FileStep &file) {
        try {
            ports.file.assign(file.name);
            ports.file.rewrite();
            ports.file.write(file.bytes);
            ports.file.close();
        } catch (const EInOutError &error) {
            ports.file.release();
            return fail(linkErrorOf(error));
        }
        return true;
    }

    const JobRunner &runner;
    const std::function<Endpoint()> &endpoint;
    PrinterPorts ports;
    qint64 total;
    qint64 done = 0;
};

qint64 totalOf(const Job &job) {
    qint64 total = 0;
    for (const Step &step : job.steps)
        if (const auto *send = std::get_if<SendStep>(&step))
            total += send->length();
    return total;
}

} // namespace

JobResult JobRunner::run(const Job &job) {
    if (job.refusedJob()) {
        JobResult refused;
        refused.delivered = false;
        return refused;
    }
    Run run(*this, endpoint, ports, totalOf(job));
    for (const Step &step : job.steps)
        if (!run.step(step))
            break;
    return run.result;
}
