#pragma once

#include "link/kqnetio.h"
#include "support/unacceptedlistener.h"

#include <cerrno>
#include <list>
#include <stdexcept>

// A listener that never accepts, with its queue full: further connections get no answer.
class SilentListener {
  public:
    SilentListener() {
        // Fill the queue: connections complete until one does not within a second (bounded).
        for (int i = 0; i < 16; ++i) {
            held.emplace_back();
            if (held.back().open("127.0.0.1", listener.port(), 1, 1) == ETIMEDOUT)
                return;
        }
        throw std::runtime_error("the listener's queue did not fill");
    }
    quint16 port() const { return listener.port(); }

  private:
    UnacceptedListener listener{0};
    std::list<KQNetConnection> held;
};
