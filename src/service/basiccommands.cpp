#include "basiccommands.h"

#include "core/controlchars.h"
#include "core/errors.h"

#include <algorithm>

namespace {

constexpr qint64 printTestFrame = 13; // ESC @ ESC U 00 ESC 3 0E before the lines, ESC @ ESC d 06 after

} // namespace

qint64 printTestLength(int repeatCount, int lineLength) {
    return printTestFrame + qint64(std::max(repeatCount, 0)) * (lineLength + 1);
}

int largestPrintTestCount(int lineLength) {
    return static_cast<int>((commandLengthLimit - printTestFrame) / (lineLength + 1));
}

QByteArray printTestCommand(int repeatCount, int lineLength) {
    const int lines = repeatCount > 0 ? repeatCount : 0;
    QByteArray bytes;
    bytes.reserve(printTestLength(repeatCount, lineLength));
    bytes.append(ESC).append(0x40).append(ESC).append(0x55).append('\0').append(ESC).append(0x33).append(
        0x0E);
    for (int line = 0; line < lines; ++line)
        bytes.append(lineLength, 'H').append(LF);
    bytes.append(ESC).append(0x40).append(ESC).append(0x64).append(0x06);
    return bytes;
}

QByteArray cashDrawerCommand() {
    return QByteArray("\x1B\x70\x00\x32\x32\x0D", 6);
}

QByteArray cutCommand() {
    return QByteArray("\x1D\x56\x42\x18", 4);
}
