#include "systemports.h"

#include "devicemap.h"

#include <QStringList>
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The names of the DOS device namespace (COM1, LPT1, C:, ...), each with where it leads.
std::vector<std::pair<QString, QString>> dosDevices() {
    std::vector<wchar_t> names(1 << 16);
    // The list grows while it is read when devices come; a few larger tries find room.
    for (int tries = 0; tries < 4; ++tries) {
        const DWORD length = ::QueryDosDeviceW(nullptr, names.data(), DWORD(names.size()));
        if (length != 0)
            break;
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return {};
        names.assign(names.size() * 4, L'\0');
    }
    std::vector<std::pair<QString, QString>> devices;
    for (const wchar_t *name = names.data(); *name != L'\0'; name += std::wcslen(name) + 1) {
        wchar_t target[MAX_PATH] = {};
        const DWORD found = ::QueryDosDeviceW(name, target, MAX_PATH);
        devices.emplace_back(QString::fromWCharArray(name),
                             found != 0 ? QString::fromWCharArray(target) : QString());
    }
    return devices;
}

std::vector<std::pair<QString, QString>> registrySerialPorts() {
    std::vector<std::pair<QString, QString>> ports; // COM3, \Device\Serial2
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256] = {};
        DWORD nameLength = 256;
        wchar_t data[256] = {};
        DWORD dataSize = sizeof data - sizeof(wchar_t); // leaves room for the end the registry may not store
        DWORD type = 0;
        const LONG status = ::RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                            reinterpret_cast<BYTE *>(data), &dataSize);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status == ERROR_SUCCESS && type == REG_SZ)
            ports.emplace_back(QString::fromWCharArray(data), QString::fromWCharArray(name, int(nameLength)));
    }
    ::RegCloseKey(key);
    return ports;
}

HANDLE openDevice(const QString &device, DWORD access) {
    const std::wstring name = DeviceMap().resolve(device).toStdWString();
    return ::CreateFileW(name.c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

int portNumber(const QString &name) {
    const std::optional<PortName> port = parsePortName(name);
    return port ? port->number : 0;
}

} // namespace

QList<SystemSerialPort> systemSerialPorts() {
    QList<SystemSerialPort> ports;
    for (const auto &[device, driverName] : registrySerialPorts())
        ports << SystemSerialPort{device, driverName, {}, {}, {}, {}};
    for (const auto &[name, target] : dosDevices()) {
        const std::optional<PortName> port = parsePortName(name);
        const bool listed = std::any_of(ports.cbegin(), ports.cend(), [&name](const SystemSerialPort &known) {
            return known.device.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (port && port->kind == RouteKind::Serial && !listed)
            ports << SystemSerialPort{port->text(), target, {}, {}, {}, {}};
    }
    std::sort(ports.begin(), ports.end(), [](const SystemSerialPort &a, const SystemSerialPort &b) {
        return portNumber(a.device) < portNumber(b.device);
    });
    return ports;
}

// Whether the port is there: it opens for no access, which asks nothing of it and takes it from no one. The
// namespace's list may leave a port out (Wine lists only the ports its device manager made).
bool present(const PortName &port) {
    const std::wstring name = DeviceMap::defaultDevice(port).toStdWString();
    const HANDLE opened = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(opened);
    return true;
}

QStringList systemPrinterDevices() {
    QList<PortName> printers;
    for (const auto &entry : dosDevices())
        if (const std::optional<PortName> port = parsePortName(entry.first);
            port && port->kind == RouteKind::Parallel)
            printers << *port;
    // LPT1 to LPT9, the names Windows gives parallel ports.
    for (int number = 1; number <= 9; ++number) {
        const PortName port{RouteKind::Parallel, number};
        const bool listed = std::any_of(printers.cbegin(), printers.cend(),
                                        [number](const PortName &known) { return known.number == number; });
        if (!listed && present(port))
            printers << port;
    }
    std::sort(printers.begin(), printers.end(),
              [](const PortName &a, const PortName &b) { return a.number < b.number; });
    QStringList names;
    for (const PortName &port : printers)
        names << port.text();
    return names;
}

bool canOpenNow(const QString &device) {
    const HANDLE opened = openDevice(device, GENERIC_READ | GENERIC_WRITE);
    if (opened == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(opened);
    return true;
}

bool isCharacterDevice(const QString &path) {
    // Access 0 asks about the device without taking it.
    const HANDLE opened = openDevice(path, 0);
    if (opened == INVALID_HANDLE_VALUE)
        return false;
    const bool device = ::GetFileType(opened) == FILE_TYPE_CHAR;
    ::CloseHandle(opened);
    return device;
}

std::optional<bool> isSerialDevice(const QString &device) {
    const HANDLE opened = openDevice(device, GENERIC_READ | GENERIC_WRITE);
    if (opened == INVALID_HANDLE_VALUE)
        return std::nullopt;
    DCB state{};
    state.DCBlength = sizeof state;
    const bool serial = ::GetFileType(opened) == FILE_TYPE_CHAR && ::GetCommState(opened, &state) != 0;
    ::CloseHandle(opened);
    return serial;
}
