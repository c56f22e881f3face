#include "outputfile.h"

#include "core/errors.h"
#include "devicemap.h"
#include "winsystem.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <string>
#include <windows.h>

// No folder rule as on Linux: Windows keeps its devices in their own namespace (\\.\LPT1), never among
// files, so creating a file never stands in for a missing device; a missing device fails to open by itself.

namespace {

// A device that has taken part of a write shows it when that part completes: writes go in pieces.
constexpr DWORD writePiece = 4096;

HANDLE handleOf(qintptr handle) {
    return reinterpret_cast<HANDLE>(handle);
}

[[noreturn]] void raise(DWORD error) {
    throw EInOutError(int(error), errnoOfWindowsError(error));
}

// One overlapped operation with its own event; the operation must have ended before it goes.
struct Pending {
    OVERLAPPED overlapped{};
    Pending() {
        overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (overlapped.hEvent == nullptr)
            raise(::GetLastError());
    }
    ~Pending() { ::CloseHandle(overlapped.hEvent); }
    Pending(const Pending &) = delete;
    Pending &operator=(const Pending &) = delete;

    // Waits for the operation; false when it is still under way after waitMs.
    bool wait(HANDLE file, DWORD waitMs, DWORD *done, DWORD *error) {
        *error = 0;
        if (::WaitForSingleObject(overlapped.hEvent, waitMs) != WAIT_OBJECT_0)
            return false;
        if (!::GetOverlappedResult(file, &overlapped, done, FALSE))
            *error = ::GetLastError();
        return true;
    }
    // Stops the operation and waits until the system has let go of its buffer.
    void cancel(HANDLE file) {
        ::CancelIoEx(file, &overlapped);
        DWORD done = 0;
        ::GetOverlappedResult(file, &overlapped, &done, TRUE);
    }
};

QString notRegular(const QString &name) {
    return QStringLiteral("%1 is not a regular file; only a file can be sent.").arg(name);
}

} // namespace

void OutputFile::rewrite(bool alsoRead) {
    release();
    const std::wstring name = path.toStdWString();
    // Overlapped, so a write that a device holds can be stopped. A file is always created anew, a port name
    // opens the system's own device.
    const HANDLE opened =
        name.empty()
            ? INVALID_HANDLE_VALUE
            : ::CreateFileW(name.c_str(), GENERIC_WRITE | (alsoRead ? GENERIC_READ : 0), FILE_SHARE_READ,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        raise(name.empty() ? ERROR_FILE_NOT_FOUND : ::GetLastError());
    handle = reinterpret_cast<qintptr>(opened);
    // Only a device answers; a file read back would give its own bytes.
    readable = alsoRead && ::GetFileType(opened) == FILE_TYPE_CHAR;
}

QByteArray OutputFile::read(int maxBytes, int timeoutMs) {
    if (!canRead() || maxBytes <= 0)
        return {};
    const HANDLE file = handleOf(handle);
    Pending pending;
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    if (!::ReadFile(file, bytes.data(), DWORD(maxBytes), nullptr, &pending.overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING)
        return {};
    DWORD got = 0;
    DWORD error = 0;
    if (!pending.wait(file, DWORD(std::max(0, timeoutMs)), &got, &error)) {
        pending.cancel(file);
        return {};
    }
    bytes.truncate(error == 0 ? qsizetype(got) : 0);
    return bytes;
}

void OutputFile::write(const QByteArray &bytes) {
    if (!isOpen())
        throw EInOutError(103); // file not open
    const HANDLE file = handleOf(handle);
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    QDeadlineTimer stalled(stallTimeout);
    QElapsedTimer waiting;
    waiting.start();
    while (left > 0) {
        Pending pending;
        // Every write goes to the end of what was written: the file was created empty.
        pending.overlapped.Offset = MAXDWORD;
        pending.overlapped.OffsetHigh = MAXDWORD;
        const DWORD size = DWORD(std::min<qint64>(left, writePiece));
        if (!::WriteFile(file, data, size, nullptr, &pending.overlapped) &&
            ::GetLastError() != ERROR_IO_PENDING)
            raise(::GetLastError());
        // The device takes nothing now: wait until it has, at most until the stall deadline.
        DWORD done = 0;
        DWORD error = 0;
        for (;;) {
            if (watch != nullptr && watch->stopped()) {
                pending.cancel(file);
                throw EInOutError(abortedCode, EINTR);
            }
            const qint64 wait = stalled.remainingTime();
            if (wait <= 0) {
                pending.cancel(file);
                throw EInOutError(stallErrorCode, ETIMEDOUT);
            }
            if (pending.wait(file, DWORD(std::min<qint64>(wait, watchSliceMs)), &done, &error))
                break;
            if (watch != nullptr)
                watch->tell(LinkWait::NotReading, waiting.elapsed());
        }
        if (error != 0)
            raise(error);
        if (done > 0) {
            data += done;
            left -= done;
            stalled.setRemainingTime(stallTimeout); // progress: the wait for the next byte starts again
            waiting.start();
        }
    }
}

void OutputFile::close() {
    if (!isOpen())
        throw EInOutError(103);
    const HANDLE closing = handleOf(handle);
    handle = -1;
    readable = false;
    if (!::CloseHandle(closing))
        raise(::GetLastError());
}

void OutputFile::release() noexcept {
    if (isOpen())
        ::CloseHandle(handleOf(handle));
    handle = -1;
    readable = false;
}

QByteArray readFileBytes(const QString &name) {
    const std::wstring path = DeviceMap().resolve(name).toStdWString();
    // Only a regular file is sent: a folder or a device is refused.
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw KqError(notRegular(name));
    const HANDLE opened = path.empty()
                              ? INVALID_HANDLE_VALUE
                              : ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        raise(path.empty() ? ERROR_FILE_NOT_FOUND : ::GetLastError());
    // Closed on every way out of the read.
    const auto closing = qScopeGuard([opened] { ::CloseHandle(opened); });
    if (::GetFileType(opened) != FILE_TYPE_DISK)
        throw KqError(notRegular(name));
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(opened, &size))
        raise(::GetLastError());
    if (size.QuadPart > sendFileLimit)
        throw KqError(QStringLiteral("The file %1 holds %2 bytes; at most %3 bytes (64 MiB) can be sent.")
                          .arg(name)
                          .arg(qint64(size.QuadPart))
                          .arg(sendFileLimit));
    QByteArray bytes(static_cast<qsizetype>(size.QuadPart), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!::ReadFile(opened, bytes.data() + done, DWORD(bytes.size() - done), &got, nullptr))
            raise(::GetLastError());
        if (got == 0)
            break; // shrunk since it was measured: what is there is the file
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}
