#include "parser.h"

#include <utility>

namespace {

bool isText(char byte) {
    return static_cast<unsigned char>(byte) >= 0x20;
}

// The length of a text unit of at most limit bytes that does not end inside a two-byte character. It
// depends on the first limit bytes alone, so a run cut short by the end of a read is cut the same way.
qsizetype textCut(QByteArrayView text, qsizetype limit) {
    const qsizetype end = qMin(text.size(), limit);
    qsizetype i = 0;
    while (i < end)
        i += static_cast<unsigned char>(text[i]) >= 0x81 ? 2 : 1;
    if (i > limit)
        return limit - 1;
    return qMin(i, text.size());
}

} // namespace

qsizetype Parser::emitText(QByteArrayView text, bool ended, const Sink &sink) {
    // Emits whole units of text; returns how many bytes it took (a short unfinished run: none).
    qsizetype taken = 0;
    while (text.size() - taken >= textLimit || (ended && taken < text.size())) {
        const qsizetype length = textCut(text.sliced(taken), textLimit);
        sink(Unit{Unit::Text, nullptr, text.sliced(taken, length)});
        taken += length;
    }
    return taken;
}

void Parser::feedPending(QByteArrayView data, qsizetype &position, const Sink &sink) {
    const Match match = matchUnit(pending);
    if (match.kind == Match::Text) {
        qsizetype end = position;
        while (end < data.size() && isText(data[end]))
            ++end;
        pending.append(data.sliced(position, end - position));
        position = end;
        const qsizetype taken = emitText(pending, position < data.size(), sink);
        pending.remove(0, taken);
        return;
    }
    if (match.kind == Match::Command && match.length <= pending.size()) {
        // A command may learn its end from a byte after it (an amount without its CR): that byte is
        // the next unit's.
        const QByteArray held = std::exchange(pending, QByteArray());
        sink(Unit{Unit::Command, match.rule, QByteArrayView(held).first(match.length)});
        process(QByteArrayView(held).sliced(match.length), sink, QDeadlineTimer::Forever);
        return;
    }
    if (match.kind == Match::Unknown) {
        sink(Unit{Unit::Unknown, nullptr, pending});
        pending.clear();
        return;
    }
    // A command (or a prefix) waits for more bytes: take what it asks for, no more.
    const qsizetype take = qMin<qint64>(match.length - pending.size(), data.size() - position);
    pending.append(data.sliced(position, take));
    position += take;
    if (pending.size() == match.length)
        feedPending(data, position, sink);
}

qsizetype Parser::process(QByteArrayView data, const Sink &sink, QDeadlineTimer deadline) {
    qsizetype position = 0;
    while (position < data.size()) {
        if (position > 0 && deadline.hasExpired())
            break;
        if (!pending.isEmpty()) {
            feedPending(data, position, sink);
            continue;
        }
        const QByteArrayView rest = data.sliced(position);
        const Match match = matchUnit(rest);
        switch (match.kind) {
        case Match::Text: {
            const qsizetype taken = emitText(rest.first(match.length), match.length < rest.size(), sink);
            position += taken;
            if (taken < match.length) {
                pending = rest.sliced(taken, match.length - taken).toByteArray();
                position += match.length - taken;
            }
            break;
        }
        case Match::Unknown:
            sink(Unit{Unit::Unknown, nullptr, rest.first(match.length)});
            position += match.length;
            break;
        case Match::Command:
            if (match.length <= rest.size()) {
                sink(Unit{Unit::Command, match.rule, rest.first(match.length)});
                position += match.length;
                break;
            }
            [[fallthrough]];
        case Match::NeedMore:
            pending = rest.toByteArray();
            position = data.size();
            break;
        }
    }
    return position;
}

qsizetype Parser::feed(QByteArrayView data, const Sink &sink, QDeadlineTimer deadline) {
    const qint64 room = qMax<qint64>(limit - received, 0);
    const QByteArrayView within = data.first(qMin<qint64>(data.size(), room));
    const qsizetype taken = process(within, sink, deadline);
    received += taken;
    if (taken < within.size())
        return taken;
    const qint64 excess = data.size() - within.size();
    if (excess > 0) {
        // Said once, when the first byte past the limit arrives, whichever read brings it.
        if (discarded == 0)
            sink(Unit{Unit::Limit, nullptr, {}, 0});
        discarded += excess;
    }
    return data.size();
}

void Parser::finish(const Sink &sink) {
    if (!pending.isEmpty()) {
        const Match match = matchUnit(pending);
        if (match.kind == Match::Text)
            emitText(pending, true, sink);
        else
            sink(Unit{Unit::Truncated, match.rule, pending, match.kind == Match::Command ? match.length : 0,
                      match.exact});
        pending.clear();
    }
    if (discarded > 0)
        sink(Unit{Unit::Limit, nullptr, {}, discarded});
    received = 0;
    discarded = 0;
}
