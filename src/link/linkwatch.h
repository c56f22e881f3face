#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>

// Why a send has been waiting: no byte has left for a while.
enum class LinkWait {
    Xoff,       // a serial line with XON/XOFF: the printer holds XOFF
    Cts,        // a serial line with RTS/CTS: the printer holds CTS low
    Line,       // a serial line without flow control that does not drain
    NotReading, // a device, FIFO or network peer that takes no byte
};

// What a caller may do to a send while it runs, from another thread or a signal handler: stop it, and be
// told while it waits.
struct LinkWatch {
    // Once set, a write ends at its next check (a tenth of a second at most) with the kind Interrupted.
    const std::atomic<bool> *stop = nullptr;
    // Told on the sending thread, again and again while it waits, once no byte has left for waitNoticeMs.
    std::function<void(LinkWait why, qint64 waitedMs)> waiting;

    static constexpr qint64 waitNoticeMs = 1000;

    bool stopped() const { return stop != nullptr && stop->load(); }
    void tell(LinkWait why, qint64 waitedMs) const {
        if (waiting && waitedMs >= waitNoticeMs)
            waiting(why, waitedMs);
    }
};

// The longest a write waits between two looks at its watch.
inline constexpr int watchSliceMs = 100;
