// Decoding throughput of the printer on the two largest streams kqsetup sends, beside a plain byte-copy
// loop of the same bytes (the floor), the latency from the last byte of a command on a link to its log
// line, and the time a status request waits while another client floods (beside the same without one).
#include "kqprinter/decoder/decoder.h"
#include "kqprinter/decoder/machine.h"
#include "kqprinter/decoder/paper.h"
#include "kqprinter/links/networklink.h"
#include "kqprinter/links/printer.h"
#include "kqprinter/links/seriallink.h"
#include "nvl/nvlogo.h"
#include "nvl/raster.h"
#include "service/impacttest.h"

#include "benchtiming.h"
#include "loopbackclient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

unsigned sink = 0;

// Decodes the stream as one job: every command applied and its log line made.
double decodeNs(const QByteArray &stream, int runs, bool render) {
    Machine machine;
    Paper paper;
    if (render)
        machine.setPaper(&paper);
    Decoder decoder(QStringLiteral("NET"), machine);
    decoder.onLine = [](const LogLine &line) { sink += unsigned(line.hex.size() + line.meaning.size()); };
    decoder.onReply = [](const QByteArray &) {};
    return fastestNs(runs, [&] {
        decoder.feed(stream);
        decoder.finish();
        if (render)
            paper.cut(PrintMode());
    });
}

// Splits the stream into units only: what the parser costs without the commands' effects and log lines.
double parseNs(const QByteArray &stream, int runs) {
    Parser parser;
    const Parser::Sink count = [](const Unit &unit) { sink += unsigned(unit.bytes.size()); };
    return fastestNs(runs, [&] {
        parser.feed(stream, count);
        parser.finish(count);
    });
}

// A byte-copy loop taken one byte at a time, as written: the compiler may not turn it into vector moves.
__attribute__((optimize("no-tree-vectorize"))) void copyBytes(const char *from, char *to, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        to[i] = from[i];
}

// The same loop as the compiler likes it: vectorized, as fast as memcpy.
void copyVectorized(const char *from, char *to, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        to[i] = from[i];
}

double copyNs(const QByteArray &stream, int runs, void (*copy)(const char *, char *, qsizetype)) {
    std::vector<char> target(size_t(stream.size()));
    return fastestNs(runs, [&] {
        copy(stream.constData(), target.data(), stream.size());
        sink += unsigned(static_cast<unsigned char>(target[target.size() / 2]));
    });
}

void throughput(const char *what, const QByteArray &stream, int runs) {
    const double decode = decodeNs(stream, runs, false);
    const double parse = parseNs(stream, runs);
    const double copy = copyNs(stream, runs, copyBytes);
    const double vectorized = copyNs(stream, runs, copyVectorized);
    const double rendered = decodeNs(stream, std::max(3, runs / 50), true);
    std::printf("%s: %lld bytes\n", what, static_cast<long long>(stream.size()));
    std::printf("  byte-copy loop:          %12.0f ns  (one byte at a time, fastest of %d)\n", copy, runs);
    std::printf("  decode (log lines made): %12.0f ns  %8.2f x the copy (target at most 20)\n", decode,
                decode / copy);
    std::printf("  units only (parser):     %12.0f ns  %8.2f x the copy\n", parse, parse / copy);
    std::printf("  vectorized copy loop:    %12.0f ns  (decode is %.0f x, parser %.0f x this one)\n",
                vectorized, decode / vectorized, parse / vectorized);
    std::printf("  decode and render paper: %12.0f ns  %8.2f x the copy (not part of the target)\n", rendered,
                rendered / copy);
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Writes a command from another thread, stamping its last byte, and measures until the log line is made
// on the printer's thread.
void latency(const char *what, Printer &printer, int fd, int rounds) {
    const QByteArray command = QByteArray::fromHex("1F1B1F950102031112133305");
    std::atomic<BenchClock::time_point::rep> sent{0};
    BenchClock::time_point logged;
    int lines = 0;
    const auto connection = QObject::connect(&printer, &Printer::logged, [&](const QString &) {
        logged = BenchClock::now();
        ++lines;
    });
    std::vector<double> spans;
    for (int round = 0; round < rounds; ++round) {
        const int before = lines;
        std::thread writer([&] {
            // All but the last byte first, so the span measured starts at the command's last byte.
            [[maybe_unused]] ssize_t head = ::write(fd, command.constData(), size_t(command.size() - 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            sent = BenchClock::now().time_since_epoch().count();
            [[maybe_unused]] ssize_t tail = ::write(fd, command.constData() + command.size() - 1, 1);
        });
        const bool arrived = waitUntil([&] { return lines > before; });
        writer.join();
        if (!arrived)
            break;
        const auto start = BenchClock::time_point(BenchClock::duration(sent.load()));
        spans.push_back(std::chrono::duration<double, std::milli>(logged - start).count());
    }
    QObject::disconnect(connection);
    std::printf("%s: last byte to log line, median %.3f ms, worst %.3f ms over %zu commands (target: median "
                "under 5 ms)\n",
                what, median(spans), spans.empty() ? 0.0 : *std::max_element(spans.begin(), spans.end()),
                spans.size());
}

// Milliseconds from each status request (DLE EOT 1) on a connection of its own to its answer, while
// another connection sends the flood over and over (none: no flood, the floor).
std::vector<double> statusSpans(quint16 port, const QByteArray &flood, int rounds) {
    std::atomic<bool> stop{false};
    std::thread flooder([&] {
        // One connection at a time, sending the flood again and again up to the job limit.
        while (!flood.isEmpty() && !stop) {
            const int fd = connectLoopback(port);
            if (fd < 0)
                return;
            for (qint64 sent = 0; sent + flood.size() <= Parser::defaultJobLimit && !stop;
                 sent += flood.size()) {
                qsizetype done = 0;
                while (done < flood.size() && !stop) {
                    const ssize_t written =
                        ::write(fd, flood.constData() + done, size_t(flood.size() - done));
                    if (written <= 0)
                        break;
                    done += written;
                }
                if (done < flood.size())
                    break;
            }
            ::close(fd);
        }
    });
    std::vector<double> spans;
    std::atomic<bool> done{false};
    std::thread prober([&] {
        const int fd = connectLoopback(port);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the flood under way
        for (int round = 0; round < rounds && fd >= 0; ++round) {
            const auto start = BenchClock::now();
            char answer = 0;
            if (::write(fd, "\x10\x04\x01", 3) != 3 || ::recv(fd, &answer, 1, 0) != 1)
                break;
            spans.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (fd >= 0)
            ::close(fd);
        done = true;
    });
    waitUntil([&] { return done.load(); }, 120000);
    stop = true;
    prober.join();
    // The flooder may be waiting in a write the printer no longer reads: the event loop runs meanwhile.
    waitUntil([&] { return false; }, 300);
    flooder.join();
    return spans;
}

void statusUnderFlood(Printer &printer, quint16 port) {
    const std::vector<double> floor = statusSpans(port, QByteArray(), 50);
    std::printf("status answer over TCP while another client floods (16 MiB a connection), ms (target: "
                "worst under 100)\n");
    std::printf("  no flood (floor):                      median %8.3f  worst %8.3f  (%zu requests)\n",
                median(floor), floor.empty() ? 0.0 : *std::max_element(floor.begin(), floor.end()),
                floor.size());
    const QByteArray feeds = QByteArray::fromHex("1B33FF") + QByteArray::fromHex("1B64FF").repeated(60) +
                             QByteArray::fromHex("1B69");
    QImage logo(576, 900, QImage::Format_RGB32);
    logo.fill(Qt::white);
    for (int y = 0; y < logo.height(); y += 3)
        for (int x = y % 7; x < logo.width(); x += 5)
            logo.setPixel(x, y, qRgb(0, 0, 0));
    const ConversionPlan plan = conversionPlan(ConversionCommand::NvLogoDownload, logo.size());
    const QByteArray logoFlood = nvLogoDownloadCommand(logo, plan) +
                                 QByteArray::fromHex("1C700103").repeated(200) + QByteArray::fromHex("1B69");
    const struct {
        const char *name;
        QByteArray flood;
    } floods[] = {
        {"16 MiB of text lines",
         QByteArray("receipt line 0123456789 abcdefghijklmnop\n").repeated(16 << 20 >> 6)},
        {"60 feeds of 255 lines of 255 dots", feeds},
        {"a logo defined, printed 200 times", logoFlood},
    };
    int lines = 0;
    const auto counting = QObject::connect(&printer, &Printer::logged, [&](const QString &) { ++lines; });
    for (const auto &flood : floods) {
        lines = 0;
        const std::vector<double> spans = statusSpans(port, flood.flood, 50);
        std::printf("  %-38s median %8.3f  worst %8.3f  (%zu requests, %d log lines meanwhile)\n", flood.name,
                    median(spans), spans.empty() ? 0.0 : *std::max_element(spans.begin(), spans.end()),
                    spans.size(), lines);
    }
    QObject::disconnect(counting);
}

} // namespace

extern "C" const char *__asan_default_options() {
    return "quarantine_size_mb=0:detect_leaks=0";
}

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QGuiApplication application(argc, argv);
    std::printf("build of this figure: %s, %s\n", optimizerState, sanitizerState);

    ImpactTestSettings impact;
    impact.last = 400;
    throughput("impact test stream, lines 0 to 400", impactTestCommand(impact), 200);

    // The largest NV logo there is: data size 49,992 (3 × 2083 bytes of 8 dots), from a 24 × 16663 picture.
    QImage picture(24, 16663, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (x * 5 + y * 3) % 7 < 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const ConversionPlan plan = conversionPlan(ConversionCommand::NvLogoDownload, picture.size());
    std::printf("NV logo data size: %lld bytes\n", static_cast<long long>(plan.geometry.dataSize));
    throughput("NV logo download", nvLogoDownloadCommand(picture, plan), 200);

    Printer printer{QString()};
    NetworkLink network(printer);
    QString error;
    if (!network.listen(QHostAddress::LocalHost, 0, &error)) {
        std::printf("%s\n", qPrintable(error));
        return 1;
    }
    const int socketFd = connectLoopback(network.port());
    if (socketFd < 0)
        return 1;
    latency("TCP 127.0.0.1", printer, socketFd, 200);
    ::close(socketFd);

    SerialLink serial(printer, 9, SerialLink::Options{});
    if (!serial.open(&error)) {
        std::printf("%s\n", qPrintable(error));
        return 1;
    }
    const int ttyFd = ::open(serial.devicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    termios settings{};
    tcgetattr(ttyFd, &settings);
    cfmakeraw(&settings);
    tcsetattr(ttyFd, TCSANOW, &settings);
    latency("pseudo-terminal (COM9)", printer, ttyFd, 200);
    ::close(ttyFd);
    // Last: what a flood leaves in the buffers is still decoded for a while after it.
    statusUnderFlood(printer, network.port());
    std::printf("checksum %u\n", sink);
    return 0;
}
