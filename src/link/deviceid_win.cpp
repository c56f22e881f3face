#include "deviceid.h"

#include <string>
#include <windows.h>

// After windows.h, whose types it uses.
#include <usbprint.h>

namespace {

constexpr DWORD deviceIdBufferSize = 1024;

} // namespace

std::optional<DeviceId> readDeviceId(const QString &device) {
    const std::wstring name = device.toStdWString();
    const HANDLE opened = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return std::nullopt;
    QByteArray answer(deviceIdBufferSize, '\0');
    DWORD got = 0;
    const bool asked = ::DeviceIoControl(opened, IOCTL_USBPRINT_GET_1284_ID, nullptr, 0, answer.data(),
                                         deviceIdBufferSize, &got, nullptr) != 0;
    ::CloseHandle(opened);
    if (!asked)
        return std::nullopt;
    answer.truncate(qsizetype(got));
    return parsePrefixedDeviceId(answer);
}
