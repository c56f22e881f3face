#pragma once

#include "link/devicemap.h"

#include <QString>
#include <optional>

// An entry of kqsetup's device map ("com3", "lpt1") leading to one of this program's devices, removed again
// when it goes, and only while it still leads to that device.
class DeviceMapEntry {
  public:
    DeviceMapEntry() = default;
    ~DeviceMapEntry();
    DeviceMapEntry(const DeviceMapEntry &) = delete;
    DeviceMapEntry &operator=(const DeviceMapEntry &) = delete;

    // An entry of the port that leads to an existing file stays: false, with the reason in *error. A
    // dangling one (left by a program that died) is replaced.
    bool create(const PortName &port, const QString &target, QString *error);
    void remove();

  private:
    std::optional<PortName> made;
    QString targetPath;
};
