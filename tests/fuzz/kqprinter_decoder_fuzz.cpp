// The printer's decoder on any bytes: the same bytes give the same log, answers, settings and paper however
// they are split into reads (and when it runs out of time mid-read), and what it holds stays bounded.
#include "fuzzcheck.h"
#include "kqprinter/decoder/decoder.h"
#include "kqprinter/decoder/machine.h"
#include "kqprinter/decoder/paper.h"

#include <QGuiApplication>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace {

// Small, so that inputs of a few KiB reach it.
constexpr qint64 jobLimit = 1024;

struct Outcome {
    QStringList log;
    QByteArray replies;
    QJsonObject settings;
    int receipts = 0;
    QImage paper;
};

// Feeds the stream in reads of the sizes next() gives, then ends the job. Out of time, the decoder stops
// after each command and takes the rest of the read again.
template <class Sizes> Outcome decode(QByteArrayView stream, Sizes next, bool outOfTime = false) {
    Machine machine;
    Paper paper;
    machine.setPaper(&paper);
    Decoder decoder(QStringLiteral("NET"), machine, jobLimit);
    Outcome outcome;
    decoder.onLine = [&](const LogLine &line) { outcome.log << line.text(); };
    decoder.onReply = [&](const QByteArray &reply) { outcome.replies += reply; };
    while (!stream.isEmpty()) {
        const qsizetype size = qMin<qsizetype>(next(), stream.size());
        for (qsizetype taken = 0; taken < size;) {
            const qsizetype took = decoder.feed(stream.sliced(taken, size - taken),
                                                outOfTime ? QDeadlineTimer(0) : QDeadlineTimer::Forever);
            FUZZ_CHECK(took > 0);
            taken += took;
        }
        stream = stream.sliced(size);
        FUZZ_CHECK(decoder.pendingBytes() <= jobLimit);
        FUZZ_CHECK(paper.length() <= Paper::maximumLength);
    }
    decoder.finish();
    outcome.settings = machine.state.settings();
    outcome.receipts = machine.receiptsCut();
    outcome.paper = paper.cut(machine.state.mode);
    return outcome;
}

bool same(const Outcome &a, const Outcome &b) {
    return a.log == b.log && a.replies == b.replies && a.settings == b.settings && a.receipts == b.receipts &&
           a.paper == b.paper;
}

} // namespace

// Fontconfig keeps some of what it allocates for a font it looks up for the first time out of reach.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv); // the paper draws text with the system's fonts
    return 0;
}

// The first byte chooses the reads: that many bytes plus one each, and a varying sequence from it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const qsizetype chunk = data[0] + 1;
    const QByteArrayView stream(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const Outcome whole = decode(stream, [] { return qsizetype(1) << 30; });
    FUZZ_CHECK(same(whole, decode(stream, [chunk] { return chunk; })));
    FUZZ_CHECK(same(whole, decode(
                               stream, [chunk] { return chunk; }, true)));
    quint32 state = data[0] * 2654435761u + 1;
    FUZZ_CHECK(same(whole, decode(stream, [&state] {
                        state = state * 1103515245u + 12345u;
                        return qsizetype(1 + (state >> 16) % 97);
                    })));
    return 0;
}
