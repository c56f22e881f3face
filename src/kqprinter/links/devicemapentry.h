#pragma once

#include "link/devicemap.h"

#include <QString>
#include <optional>

// An entry of kqsetup's device map ("com3", "lpt1") leading to one of this program's devices, removed again
// when it goes, and only while it still leads to that device.
//
// Beside the entry lies its owner record ("com3.owner": the pid and the target), locked for as long as this
// program lives. The kernel drops the lock when the process ends, however it ends, so a record found
// unlocked tells of a kqprinter that was killed: its entry, when it still leads to the recorded target, is
// replaced. An entry without such a record was made by someone else and stays.
class DeviceMapEntry {
  public:
    DeviceMapEntry() = default;
    ~DeviceMapEntry();
    DeviceMapEntry(const DeviceMapEntry &) = delete;
    DeviceMapEntry &operator=(const DeviceMapEntry &) = delete;

    // False with the reason in *error when the port's entry belongs to someone else or to a running
    // kqprinter. A dangling entry, or one a killed kqprinter left, is replaced.
    bool create(const PortName &port, const QString &target, QString *error);
    void remove();
    // The pid of the killed kqprinter whose entry create() replaced; 0 when it replaced none.
    qint64 replacedOwner() const { return staleOwner; }

    static QString ownerRecordPath(const PortName &port);

  private:
    bool lockRecord(const PortName &port, QString *error);
    void releaseRecord();

    std::optional<PortName> made;
    QString targetPath;
    int record = -1; // the owner record, locked
    qint64 staleOwner = 0;
};
