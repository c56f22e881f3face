#pragma once

#include <QString>

// The device map folder kqsetup resolves port names in: $XDG_CONFIG_HOME/kqsetup/devices/.
QString deviceMapDirectory();

// A link of the device map ("com3", "lpt1") to one of this program's devices, removed again when it
// goes, and only while it still points at that device.
class DeviceMapEntry {
  public:
    DeviceMapEntry() = default;
    ~DeviceMapEntry();
    DeviceMapEntry(const DeviceMapEntry &) = delete;
    DeviceMapEntry &operator=(const DeviceMapEntry &) = delete;

    // Links name to target. An entry of that name that leads to an existing file stays: false, with the
    // reason in *error. A dangling one (left by a program that died) is replaced.
    bool create(const QString &name, const QString &target, QString *error);
    void remove();

  private:
    QString linkPath;
    QString targetPath;
};
