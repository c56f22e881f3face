// A point-of-sale receipt (60 text lines, a CODE128 barcode and a QR code) decoded, rendered and written as
// PNG, beside QImage::save writing a PNG of the same receipt (the floor); and the time from the last byte
// of the cut, sent over TCP to 127.0.0.1, to the receipt's PNG on disk.
#include "kqprinter/decoder/decoder.h"
#include "kqprinter/decoder/machine.h"
#include "kqprinter/decoder/paper.h"
#include "kqprinter/links/networklink.h"
#include "kqprinter/links/printer.h"

#include "benchtiming.h"
#include "loopbackclient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// 60 lines of an item and its price, a CODE128 barcode with its text below, a QR code, a full cut.
QByteArray receiptStream() {
    QByteArray stream =
        QByteArray::fromHex("1B40 1C2E 1B6101") + "KQ MARKET\n" + QByteArray::fromHex("1B6100");
    for (int line = 1; line <= 60; ++line)
        stream +=
            QStringLiteral("%1 item number %2 %3\n")
                .arg(line, 2)
                .arg(line * 7919 % 100000, 5, 10, QLatin1Char('0'))
                .arg(QStringLiteral("%1.%2").arg(line % 40 + 1).arg(line * 37 % 100, 2, 10, QLatin1Char('0')),
                     24)
                .toLatin1();
    const QByteArray code = "{BNo. 000042";
    stream += QByteArray::fromHex("1B6101 1D6850 1D7702 1D4802 1D6B49") + char(code.size()) + code;
    const QByteArray qr = "receipt 000042 total 1234.56 paid card";
    const int stored = 3 + int(qr.size());
    stream += QByteArray::fromHex("1D286B0300314306 1D286B0300314531 1D286B") + char(stored) +
              char(stored >> 8) + QByteArray::fromHex("315030") + qr +
              QByteArray::fromHex("1D286B0300315130");
    return stream + QByteArray::fromHex("0A 1D5600");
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

// The whole receipt, decoded and rendered, its PNG written by the printer's own path; beside QImage::save.
void throughput(const QByteArray &stream, int runs) {
    QTemporaryDir folder;
    Machine machine;
    Paper paper;
    machine.setPaper(&paper);
    machine.setFolder(folder.path());
    QImage receipt;
    machine.onReceipt = [&](int, const QImage &image) { receipt = image; };
    Decoder decoder(QStringLiteral("NET"), machine);
    decoder.onLine = [](const LogLine &) {};
    decoder.onReply = [](const QByteArray &) {};
    const double printed = fastestNs(runs, [&] {
        decoder.feed(stream);
        decoder.finish();
    });
    const QString saved = QDir(folder.path()).filePath(QStringLiteral("saved.png"));
    const double save = fastestNs(runs, [&] { receipt.save(saved, "PNG"); });
    const QString written =
        QDir(folder.path())
            .filePath(QStringLiteral("receipt-%1.png").arg(machine.receiptsCut(), 3, 10, QChar('0')));
    std::printf("receipt: %lld bytes, %d × %d dots, PNG %lld bytes (QImage::save: %lld bytes)\n",
                static_cast<long long>(stream.size()), receipt.width(), receipt.height(),
                static_cast<long long>(QFileInfo(written).size()),
                static_cast<long long>(QFileInfo(saved).size()));
    std::printf("  QImage::save of the same receipt (floor): %9.3f ms  (fastest of %d)\n", save / 1e6, runs);
    std::printf(
        "  decoded, rendered, PNG written:           %9.3f ms  %6.2f x the floor (target at most 10)\n",
        printed / 1e6, printed / save);
}

// The receipt sent over TCP but for the last byte of its cut; then that byte, stamped, and the time until
// the printer has logged the cut, whose PNG it wrote before the line.
void cutToDisk(const QByteArray &stream, int rounds) {
    QTemporaryDir folder;
    Printer printer(folder.path());
    NetworkLink network(printer);
    QString error;
    if (!network.listen(QHostAddress::LocalHost, 0, &error)) {
        std::printf("%s\n", qPrintable(error));
        return;
    }
    const int fd = connectLoopback(network.port());
    if (fd < 0)
        return;
    BenchClock::time_point logged;
    int cuts = 0;
    const auto connection = QObject::connect(&printer, &Printer::logged, [&](const QString &line) {
        if (line.contains(QStringLiteral("full cut (receipt-"))) {
            logged = BenchClock::now();
            ++cuts;
        }
    });
    std::vector<double> spans;
    for (int round = 0; round < rounds; ++round) {
        const int before = cuts;
        std::atomic<BenchClock::time_point::rep> sent{0};
        std::thread writer([&] {
            [[maybe_unused]] ssize_t head = ::write(fd, stream.constData(), size_t(stream.size() - 1));
            // Everything before the cut taken in, so the span starts at the cut's last byte.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            sent = BenchClock::now().time_since_epoch().count();
            [[maybe_unused]] ssize_t tail = ::write(fd, stream.constData() + stream.size() - 1, 1);
        });
        const bool arrived = waitUntil([&] { return cuts > before; });
        writer.join();
        const QString file =
            QDir(folder.path()).filePath(QStringLiteral("receipt-%1.png").arg(cuts, 3, 10, QChar('0')));
        if (!arrived || QFileInfo(file).size() == 0) {
            std::printf("  round %d: no receipt on disk\n", round);
            break;
        }
        const auto start = BenchClock::time_point(BenchClock::duration(sent.load()));
        spans.push_back(std::chrono::duration<double, std::milli>(logged - start).count());
    }
    QObject::disconnect(connection);
    ::close(fd);
    std::printf(
        "last byte of the cut (TCP 127.0.0.1) to the receipt's PNG on disk: median %.3f ms, worst %.3f "
        "ms over %zu receipts (target: under 20 ms)\n",
        median(spans), spans.empty() ? 0.0 : *std::max_element(spans.begin(), spans.end()), spans.size());
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QGuiApplication application(argc, argv);
    std::printf("build of this figure: %s, %s\n", optimizerState, sanitizerState);
    const QByteArray stream = receiptStream();
    throughput(stream, 30);
    cutToDisk(stream, 50);
    return 0;
}
