#include "boundedread.h"

#include "winsystem.h"

#include <string>
#include <windows.h>

BoundedRead::~BoundedRead() {
    if (handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

int BoundedRead::open(const QString &path) {
    const std::wstring name = path.toStdWString();
    const HANDLE opened = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return errnoOfWindowsError(::GetLastError());
    handle = reinterpret_cast<qintptr>(opened);
    return 0;
}

qint64 BoundedRead::read(char *buffer, qint64 size, const QDeadlineTimer &deadline, int *err) {
    Q_UNUSED(deadline); // a file read ends by itself
    DWORD got = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle), buffer, DWORD(size), &got, nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
            return 0; // the writer of a pipe is gone: its end
        *err = errnoOfWindowsError(error);
        return -1;
    }
    return qint64(got);
}
