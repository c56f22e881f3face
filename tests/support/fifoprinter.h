#pragma once

#include "bytecollector.h"

#include <QString>

class TestEnvironment;

// A parallel printer that keeps everything written to it across opens: a FIFO linked into the device
// map as an LPT port, drained by the collecting thread. (A regular file is truncated by every open.)
class FifoPrinter : public ByteCollector {
  public:
    FifoPrinter(const TestEnvironment &environment, const QString &portName);
    ~FifoPrinter();

  private:
    int fifo = -1;
};
