// Status requests, automatic status back and the real-time commands. Every answer follows the status the
// printer is set to (on line, off line, none) and its fault states; with none nothing is answered.
#include "hexview.h"
#include "machine.h"
#include "rules.h"

namespace {

// Bits of the standard command set; the fixed ones are set as real printers set them.
constexpr int fixedRealtime = 0x12; // DLE EOT: bit 1 and bit 4 always set
constexpr int drawerHigh = 0x04;    // drawer kick-out connector pin 3 high: the drawer is open
constexpr int offLineBit = 0x08;
constexpr int coverOpenBit = 0x04;    // DLE EOT 2
constexpr int paperEndStopBit = 0x20; // DLE EOT 2: printing stopped at the paper's end
constexpr int sensorNearEnd = 0x0C;   // DLE EOT 4
constexpr int sensorPaperEnd = 0x60;  // DLE EOT 4
constexpr int nearEndBits = 0x03;     // GS r 1, ESC v, automatic status byte 3
constexpr int paperEndBits = 0x0C;    // GS r 1, ESC v, automatic status byte 3
constexpr int asbFixed = 0x10;        // automatic status byte 1
constexpr int asbCoverOpen = 0x20;
constexpr int errorOccurredBit = 0x40;   // DLE EOT 2
constexpr int cutterErrorBit = 0x08;     // DLE EOT 3, automatic status byte 2
constexpr int unrecoverableBit = 0x20;   // DLE EOT 3, automatic status byte 2
constexpr int autoRecoverableBit = 0x40; // DLE EOT 3, automatic status byte 2

// The identity this printer gives (GS I).
constexpr int modelId = 0x35;
constexpr int typeId = 0x03; // two-byte characters, autocutter
constexpr int romVersionId = 0x15;
struct IdText {
    int n;
    const char *what;
    const char *text;
};
constexpr IdText idTexts[] = {{65, "firmware version", "V1.05"},
                              {66, "maker", "KQ"},
                              {67, "model", "KQ-A350"},
                              {68, "serial number", "KQA350000001"},
                              {69, "fonts", "CHINA GB2312"}};

bool offLine(const Machine &machine) {
    return machine.status == StatusAnswer::Offline || machine.faults.paperOut || machine.faults.coverOpen ||
           machine.faults.anyError();
}

int errorBits(const FaultStates &faults) {
    return (faults.cutterError ? cutterErrorBit : 0) | (faults.unrecoverableError ? unrecoverableBit : 0) |
           (faults.autoRecoverableError ? autoRecoverableBit : 0);
}

QStringList errorWords(const FaultStates &faults) {
    QStringList words;
    if (faults.cutterError)
        words << QStringLiteral("cutter error");
    if (faults.unrecoverableError)
        words << QStringLiteral("unrecoverable error");
    if (faults.autoRecoverableError)
        words << QStringLiteral("auto-recoverable error");
    return words;
}

// The near-end sensor sees no paper either once the roll has run out.
bool nearEnd(const Machine &machine) {
    return machine.faults.nearEnd || machine.faults.paperOut;
}

QString answer(Machine &machine, const QByteArray &bytes, const QString &meaning) {
    if (machine.status == StatusAnswer::None)
        return QStringLiteral("not answered (status: none)");
    machine.replies += bytes;
    return QStringLiteral("answered %1 (%2)").arg(hexText(bytes), meaning);
}

QString answerByte(Machine &machine, int byte, const QString &meaning) {
    return answer(machine, QByteArray(1, char(byte)), meaning);
}

QString joined(const QStringList &parts, const char *none) {
    return parts.isEmpty() ? QLatin1String(none) : parts.join(QStringLiteral(", "));
}

QString realtimeStatus(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    const QString request = QStringLiteral("status request DLE EOT %1: ").arg(n);
    const FaultStates &faults = machine.faults;
    switch (n) {
    case 1:
        return request +
               answerByte(machine,
                          fixedRealtime | (faults.drawerOpen ? drawerHigh : 0) |
                              (offLine(machine) ? offLineBit : 0),
                          QStringLiteral("%1, drawer %2")
                              .arg(offLine(machine) ? QStringLiteral("off line") : QStringLiteral("on line"),
                                   faults.drawerOpen ? QStringLiteral("open") : QStringLiteral("closed")));
    case 2: {
        QStringList causes;
        if (faults.coverOpen)
            causes << QStringLiteral("cover open");
        if (faults.paperOut)
            causes << QStringLiteral("stopped at paper end");
        if (faults.anyError())
            causes << QStringLiteral("error");
        return request + answerByte(machine,
                                    fixedRealtime | (faults.coverOpen ? coverOpenBit : 0) |
                                        (faults.paperOut ? paperEndStopBit : 0) |
                                        (faults.anyError() ? errorOccurredBit : 0),
                                    QStringLiteral("off-line cause: ") + joined(causes, "none"));
    }
    case 3:
        return request + answerByte(machine, fixedRealtime | errorBits(faults),
                                    QStringLiteral("error cause: ") + joined(errorWords(faults), "none"));
    case 4: {
        QStringList sensors;
        if (nearEnd(machine))
            sensors << QStringLiteral("near end");
        if (faults.paperOut)
            sensors << QStringLiteral("paper end");
        return request + answerByte(machine,
                                    fixedRealtime | (nearEnd(machine) ? sensorNearEnd : 0) |
                                        (faults.paperOut ? sensorPaperEnd : 0),
                                    QStringLiteral("roll paper: ") + joined(sensors, "adequate"));
    }
    default:
        return request + QStringLiteral("not answered (unknown kind)");
    }
}

int paperSensorBits(const Machine &machine) {
    return (nearEnd(machine) ? nearEndBits : 0) | (machine.faults.paperOut ? paperEndBits : 0);
}

QString paperWords(const Machine &machine) {
    if (machine.faults.paperOut)
        return QStringLiteral("paper end");
    return nearEnd(machine) ? QStringLiteral("near end") : QStringLiteral("paper adequate");
}

QString paperSensorStatus(QByteArrayView, Machine &machine) {
    // The off-line answer reports the paper's end: the serial status detection of kqsetup reads it so.
    const int bits = paperSensorBits(machine) | (machine.status == StatusAnswer::Offline ? paperEndBits : 0);
    return QStringLiteral("status request ESC v: ") + answerByte(machine, bits,
                                                                 machine.status == StatusAnswer::Offline
                                                                     ? QStringLiteral("off line")
                                                                     : paperWords(machine));
}

QString transmitStatus(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    const QString request = QStringLiteral("status request GS r %1: ").arg(n);
    if (n == 1 || n == 49)
        return request + answerByte(machine, paperSensorBits(machine), paperWords(machine));
    if (n == 2 || n == 50)
        return request + answerByte(machine, machine.faults.drawerOpen ? 0x01 : 0x00,
                                    machine.faults.drawerOpen ? QStringLiteral("drawer open")
                                                              : QStringLiteral("drawer closed"));
    return request + QStringLiteral("not answered (unknown kind)");
}

QString printerId(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    const QString request = QStringLiteral("printer ID GS I %1: ").arg(n);
    if (n == 1 || n == 49)
        return request + answerByte(machine, modelId, QStringLiteral("model ID"));
    if (n == 2 || n == 50)
        return request +
               answerByte(machine, typeId, QStringLiteral("type ID: two-byte characters, autocutter"));
    if (n == 3 || n == 51)
        return request + answerByte(machine, romVersionId, QStringLiteral("ROM version ID"));
    for (const IdText &id : idTexts)
        if (id.n == n)
            return request +
                   answer(machine, QByteArray("_") + id.text + QByteArray(1, '\0'),
                          QStringLiteral("%1 \"%2\"").arg(QLatin1String(id.what), QLatin1String(id.text)));
    return request + QStringLiteral("not answered (unknown kind)");
}

// The bits of the automatic status each kind of GS a covers, byte by byte.
struct AutomaticKind {
    int bit;
    const char *name;
    int masks[4];
};
constexpr AutomaticKind automaticKinds[] = {{0x01, "drawer", {drawerHigh, 0, 0, 0}},
                                            {0x02, "on/off line", {offLineBit | asbCoverOpen, 0, 0, 0}},
                                            {0x04, "errors", {0, 0xFF, 0, 0}},
                                            {0x08, "roll paper", {0, 0, 0xFF, 0}}};

QString automaticStatus(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    machine.automaticStatusAsked = n;
    QStringList kinds;
    for (const AutomaticKind &kind : automaticKinds)
        if (n & kind.bit)
            kinds << QLatin1String(kind.name);
    if (kinds.isEmpty())
        return QStringLiteral("automatic status back: off");
    const QString enabled =
        QStringLiteral("automatic status back: on for ") + kinds.join(QStringLiteral(", "));
    if (machine.status == StatusAnswer::None)
        return enabled + QStringLiteral("; not sent (status: none)");
    const QByteArray status = automaticStatusBytes(machine);
    machine.replies += status;
    return enabled + QStringLiteral("; sent %1 (%2)").arg(hexText(status), statusText(machine));
}

QString realtimeRequest(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    const QString what = n == 1   ? QStringLiteral("recover from an error and print again")
                         : n == 2 ? QStringLiteral("recover from an error, clearing the buffers")
                                  : QStringLiteral("unknown request");
    // Only the cutter error is one a request recovers from.
    if ((n == 1 || n == 2) && machine.faults.cutterError) {
        machine.faults.cutterError = false;
        machine.state.dirty = true; // state.json shows it
        return QStringLiteral("real-time request DLE ENQ %1: %2 (recovered from the cutter error)")
            .arg(n)
            .arg(what);
    }
    const QString cause = machine.faults.anyError() ? QStringLiteral("no error it recovers from")
                                                    : QStringLiteral("no error to recover from");
    return QStringLiteral("real-time request DLE ENQ %1: %2 (%3; nothing answered)").arg(n).arg(what, cause);
}

qint64 realtimeFunctionExtent(QByteArrayView bytes) {
    // DLE DC4 fn: each function has its own parameters.
    switch (byteAt(bytes, 2)) {
    case 1:
    case 2:
        return 5;
    case 3:
        return 8;
    case 7:
        return 4;
    case 8:
        return 10;
    default:
        return 3;
    }
}

QString realtimeFunction(QByteArrayView bytes, Machine &machine) {
    const int fn = byteAt(bytes, 2);
    if (fn != 1)
        return QStringLiteral("real-time function DLE DC4 %1: not supported, ignored").arg(fn);
    const int m = byteAt(bytes, 3), t = byteAt(bytes, 4);
    if (m > 1 || t < 1 || t > 8)
        return QStringLiteral("real-time drawer pulse: bad parameters m=%1 t=%2, ignored").arg(m).arg(t);
    machine.openDrawer();
    return QStringLiteral("real-time drawer pulse: pin %1, %2 ms; drawer open").arg(m ? 5 : 2).arg(t * 100);
}

const Rule statusRules[] = {
    {"\x10\x04", 2, 1, nullptr, 0, "status request", realtimeStatus},
    {"\x10\x05", 2, 1, nullptr, 0, "real-time request", realtimeRequest},
    {"\x10\x14", 2, 1, realtimeFunctionExtent, 0, "real-time function", realtimeFunction},
    {"\x1B\x76", 2, 0, nullptr, 0, "status request", paperSensorStatus},
    {"\x1D\x49", 2, 1, nullptr, 0, "printer ID", printerId},
    {"\x1D\x61", 2, 1, nullptr, 0, "automatic status back", automaticStatus},
    {"\x1D\x72", 2, 1, nullptr, 0, "status request", transmitStatus},
};

} // namespace

QList<Rule> statusCommandRules() {
    return QList<Rule>(std::begin(statusRules), std::end(statusRules));
}

QByteArray automaticStatusBytes(const Machine &machine) {
    const FaultStates &faults = machine.faults;
    const int first = asbFixed | (faults.drawerOpen ? drawerHigh : 0) | (offLine(machine) ? offLineBit : 0) |
                      (faults.coverOpen ? asbCoverOpen : 0);
    QByteArray bytes(4, '\0');
    bytes[0] = char(first);
    bytes[1] = char(errorBits(faults));
    bytes[2] = char(paperSensorBits(machine));
    return bytes;
}

bool automaticStatusDiffers(QByteArrayView before, QByteArrayView now, int kinds) {
    if (before.size() != 4)
        return true;
    for (const AutomaticKind &kind : automaticKinds)
        if (kinds & kind.bit)
            for (int i = 0; i < 4; ++i)
                if ((byteAt(before, i) ^ byteAt(now, i)) & kind.masks[i])
                    return true;
    return false;
}

QString statusText(const Machine &machine) {
    QStringList parts{offLine(machine) ? QStringLiteral("off line") : QStringLiteral("on line")};
    if (machine.faults.coverOpen)
        parts << QStringLiteral("cover open");
    if (machine.faults.paperOut)
        parts << QStringLiteral("paper out");
    else if (machine.faults.nearEnd)
        parts << QStringLiteral("paper near end");
    if (machine.faults.drawerOpen)
        parts << QStringLiteral("drawer open");
    parts << errorWords(machine.faults);
    return parts.join(QStringLiteral(", "));
}
