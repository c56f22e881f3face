#include "comport.h"

#include "core/errors.h"
#include "devicemap.h"
#include "winsystem.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <string>
#include <windows.h>

namespace {

constexpr DWORD writeTimeoutConstantMs = 1000;
constexpr DWORD writeTimeoutPerByteMs = 100;
constexpr DWORD bufferSize = 1024;
constexpr char xon = 0x11;
constexpr char xoff = 0x13;

// The codes of a device that is no longer there: an adapter unplugged, a driver that gave up on it.
bool deviceGone(DWORD error) {
    return error == ERROR_DEVICE_NOT_CONNECTED || error == ERROR_BAD_COMMAND || error == ERROR_GEN_FAILURE ||
           error == ERROR_DEV_NOT_EXIST;
}

// One overlapped operation with its own event; the operation must have ended before it goes.
struct Pending {
    OVERLAPPED overlapped{};
    Pending() { overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~Pending() {
        if (overlapped.hEvent != nullptr)
            ::CloseHandle(overlapped.hEvent);
    }
    Pending(const Pending &) = delete;
    Pending &operator=(const Pending &) = delete;

    // Stops the operation and waits until the system has let go of its buffer.
    void cancel(HANDLE handle) {
        ::CancelIoEx(handle, &overlapped);
        DWORD done = 0;
        ::GetOverlappedResult(handle, &overlapped, &done, TRUE);
    }
};

bool applyLine(HANDLE handle, qint32 rate, FlowControl flow) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle, &dcb))
        return false;
    dcb.BaudRate = DWORD(rate);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    const bool hardware = flow == FlowControl::Hardware;
    dcb.fOutxCtsFlow = hardware ? TRUE : FALSE;
    dcb.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_DISABLE;
    const bool software = flow == FlowControl::Software;
    dcb.fOutX = software ? TRUE : FALSE;
    dcb.fInX = software ? TRUE : FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.XonChar = xon;
    dcb.XoffChar = xoff;
    dcb.XonLim = WORD(bufferSize / 4);
    dcb.XoffLim = WORD(bufferSize / 4);
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    return ::SetCommState(handle, &dcb) != 0;
}

// Reads return at once with what has arrived; a read that waits sets its own bound. The device's own
// write bound is the one a write keeps as a whole.
bool applyTimeouts(HANDLE handle, DWORD readWaitMs) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = readWaitMs == 0 ? 0 : MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = readWaitMs;
    timeouts.WriteTotalTimeoutMultiplier = writeTimeoutPerByteMs;
    timeouts.WriteTotalTimeoutConstant = writeTimeoutConstantMs;
    return ::SetCommTimeouts(handle, &timeouts) != 0;
}

} // namespace

struct TComPort::Line {
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE claim = nullptr; // the port's named claim, held while it is open

    bool open() const { return handle != INVALID_HANDLE_VALUE; }
    void close() {
        if (open())
            ::CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        if (claim != nullptr)
            ::CloseHandle(claim);
        claim = nullptr;
    }
};

namespace {

// A serial driver lets one program open its port; where the system does not see to it (Wine, some virtual
// ports), a port is claimed by name while it is open, as Linux's serial component locks it with a lock file.
// The claim lives as long as a handle to it: a program that ends releases it.
HANDLE claimPort(const std::wstring &device, bool *taken) {
    std::wstring name = L"Local\\kqsetup.serial.";
    for (const wchar_t c : device)
        name += c == L'\\' ? L'/' : wchar_t(std::towupper(c));
    const HANDLE claim = ::CreateMutexW(nullptr, FALSE, name.c_str());
    *taken = claim != nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS;
    return claim;
}

} // namespace

TComPort::TComPort() : line(std::make_unique<Line>()) {}

TComPort::~TComPort() {
    line->close();
}

bool TComPort::Connected() const {
    return line->open();
}

void TComPort::setPort(const QString &name) {
    if (name != portName)
        line->close();
    portName = name;
}

void TComPort::setBaudRate(qint32 rate) {
    baudRate = rate;
    if (line->open() && !applyLine(line->handle, baudRate, flowControl)) {
        const DWORD error = ::GetLastError();
        failAfterOpen(ComStep::LineSettings, int(error), errnoOfWindowsError(error));
    }
}

void TComPort::Open() {
    if (line->open())
        return;
    const std::wstring name = DeviceMap().resolve(portName).toStdWString();
    // Overlapped, so a write can be stopped while the line holds it.
    const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        throw EComPort(ComStep::Open, int(error), errnoOfWindowsError(error));
    }
    line->handle = handle;
    bool taken = false;
    line->claim = claimPort(name, &taken);
    if (taken) {
        line->close();
        throw EComPort(ComStep::Open, ERROR_ACCESS_DENIED, EBUSY);
    }
    // A handle without line state is no serial port: opening it failed.
    DCB current{};
    current.DCBlength = sizeof current;
    if (!::GetCommState(handle, &current)) {
        const DWORD error = ::GetLastError();
        line->close();
        throw EComPort(ComStep::Open, int(error), ENOTTY);
    }
    if (!::SetupComm(handle, bufferSize, bufferSize) || !applyLine(handle, baudRate, flowControl) ||
        !applyTimeouts(handle, 0)) {
        const DWORD error = ::GetLastError();
        failAfterOpen(ComStep::LineSettings, int(error), errnoOfWindowsError(error));
    }
}

void TComPort::Write(const QByteArray &bytes) {
    if (!line->open())
        throw EComPort(ComStep::Write, ERROR_INVALID_HANDLE);
    const HANDLE handle = line->handle;
    const QDeadlineTimer deadline(writeTimeoutConstantMs + writeTimeoutPerByteMs * bytes.size());
    const qint64 total = bytes.size();
    qint64 written = 0;   // taken by the driver: its writes have ended
    qint64 confirmed = 0; // known to have left the driver's queue
    DWORD inFlight = 0;   // bytes of the write under way, 0 while none is
    unconfirmed = 0;
    Pending pending;
    // Every failure names the bytes not known to be on the line, and ends the write under way first.
    const auto fail = [&](DWORD error) {
        if (inFlight != 0)
            pending.cancel(handle);
        unconfirmed = total - confirmed;
        const int code = deviceGone(error) ? deviceGoneCode : int(error);
        failAfterOpen(ComStep::Write, code, errnoOfWindowsError(error));
    };
    if (pending.overlapped.hEvent == nullptr)
        fail(::GetLastError());
    // Two limits, as on every system: the whole write's deadline, and a line that has taken no byte for
    // the stall time. Every byte that leaves starts the stall time again.
    QDeadlineTimer stalled(stallTimeout);
    QElapsedTimer waiting;
    waiting.start();
    qint64 left = total;
    for (;;) {
        if (watch != nullptr && watch->stopped())
            fail(ERROR_OPERATION_ABORTED);
        if (inFlight != 0) {
            DWORD done = 0;
            if (::GetOverlappedResult(handle, &pending.overlapped, &done, FALSE)) {
                written += done;
                inFlight = 0;
            } else if (const DWORD error = ::GetLastError(); error != ERROR_IO_INCOMPLETE) {
                inFlight = 0; // it has ended, with this error
                fail(error);
            }
        }
        if (inFlight == 0 && written < total) {
            const DWORD size = DWORD(std::min<qint64>(total - written, MAXDWORD));
            ::ResetEvent(pending.overlapped.hEvent);
            // Its result, at once or later, comes from GetOverlappedResult.
            if (!::WriteFile(handle, bytes.constData() + written, size, nullptr, &pending.overlapped) &&
                ::GetLastError() != ERROR_IO_PENDING)
                fail(::GetLastError());
            inFlight = size;
            continue;
        }
        // What the driver still holds, of this write and of those it took.
        DWORD errors = 0;
        COMSTAT status{};
        qint64 queued = 0;
        if (!::ClearCommError(handle, &errors, &status)) {
            const DWORD error = ::GetLastError();
            if (deviceGone(error))
                fail(error);
            if (written == total)
                return; // a device whose queue cannot be read: what it took is on its way
        } else {
            queued = status.cbOutQue;
            confirmed = std::max(confirmed, written - queued);
        }
        const qint64 now = total - written + queued;
        if (now == 0)
            return;
        if (now < left) {
            stalled.setRemainingTime(stallTimeout);
            waiting.start();
        }
        left = now;
        if (deadline.hasExpired() || stalled.hasExpired())
            fail(ERROR_TIMEOUT);
        if (watch != nullptr)
            watch->tell(waitReason(), waiting.elapsed());
        const qint64 slice =
            std::min<qint64>({deadline.remainingTime(), stalled.remainingTime(), watchSliceMs});
        if (inFlight != 0)
            ::WaitForSingleObject(pending.overlapped.hEvent, DWORD(std::max<qint64>(slice, 1)));
        else
            QThread::msleep(1); // the driver's queue drains on its own
    }
}

QByteArray TComPort::Read(int count, int timeoutMs) {
    if (!line->open() || count <= 0)
        return {};
    const HANDLE handle = line->handle;
    const DWORD wait = DWORD(std::max(0, timeoutMs));
    Pending pending;
    if (pending.overlapped.hEvent == nullptr || !applyTimeouts(handle, wait))
        return {};
    QByteArray bytes(count, Qt::Uninitialized);
    DWORD got = 0;
    bool done = ::ReadFile(handle, bytes.data(), DWORD(count), nullptr, &pending.overlapped) ||
                ::GetLastError() == ERROR_IO_PENDING;
    // The line's own read bound ends the read; the wait here only guards against a driver that ignores it.
    if (done &&
        ::WaitForSingleObject(pending.overlapped.hEvent, wait + writeTimeoutConstantMs) != WAIT_OBJECT_0)
        pending.cancel(handle);
    done = done && ::GetOverlappedResult(handle, &pending.overlapped, &got, TRUE);
    applyTimeouts(handle, 0);
    bytes.truncate(done ? qsizetype(got) : 0);
    return bytes;
}

void TComPort::Close() {
    line->close();
}

void TComPort::failAfterOpen(ComStep step, int code, int systemError) {
    ::PurgeComm(line->handle, PURGE_TXABORT | PURGE_TXCLEAR); // nothing left over is sent later
    line->close();
    throw EComPort(step, code, systemError);
}
