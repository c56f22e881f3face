#pragma once

#include "endpoint.h"
#include "linkerror.h"

#include <QList>
#include <QString>
#include <optional>

// A port name of the window: LPTn (parallel) or COMn (serial), n from 1 to 999, any case.
struct PortName {
    RouteKind kind = RouteKind::None;
    int number = 0;

    QString text() const; // "COM3"
};

// The one port-name rule. The whole text must match: nothing may precede or follow, not even a line end.
std::optional<PortName> parsePortName(const QString &text);

// Whether port names go through the map. On Windows they are the system's own (COM3 is \\.\COM3,
// LPT1 is \\.\LPT1) and there is no map: it has no folder, and map, unmap and replaceLink refuse.
#ifdef Q_OS_WIN
inline constexpr bool deviceMapInUse = false;
#else
inline constexpr bool deviceMapInUse = true;
#endif

// Where the window's port names live on this machine, in the manner of Wine's dosdevices: a folder
// ($XDG_CONFIG_HOME/kqsetup/devices/, default ~/.config/kqsetup/devices/) of entries named after the
// port in lower case (com3 -> /dev/ttyUSB0). It is read at every lookup, so a change takes effect at
// the next send.
class DeviceMap {
  public:
    DeviceMap();
    explicit DeviceMap(const QString &folder);

    QString folder() const { return where; }
    QString entryPath(const PortName &port) const;
    // Without an entry, COMn is /dev/ttyS<n-1> and LPTn /dev/lp<n-1> (on Windows \\.\COMn, \\.\LPTn).
    static QString defaultDevice(const PortName &port);

    // Where a port name leads: its entry when there is one (a link, or any other file), else the default
    // device. Any other name is a path and is returned as it stands.
    QString resolve(const QString &name) const;

    struct Entry {
        PortName port;
        QString path;   // the entry in the folder
        bool mapped;    // the entry exists (perhaps as a dangling link)
        QString target; // where a link points, or the default device when there is no entry
    };
    Entry entry(const PortName &port) const;
    // COM1 to COM8, LPT1 and LPT2: the ports of the window's list.
    QList<Entry> windowEntries() const;

    enum class Replace {
        Never,    // an existing entry is an error
        Dangling, // only an entry that leads nowhere (left by a program that died) is replaced
        Always,
    };
    // Links the port's entry to target, creating the folder.
    std::optional<LinkError> map(const PortName &port, const QString &target, Replace replace) const;
    std::optional<LinkError> unmap(const PortName &port) const;
    // Removes the entry only while it is a link that still leads to target.
    void unmapIfLeadsTo(const PortName &port, const QString &target) const;
    // Points the port's entry at target in place of stale, only while it is a link that still leads to
    // stale (one whose maker is known to be gone); readers find the old link or the new one, never none.
    std::optional<LinkError> replaceLink(const PortName &port, const QString &stale,
                                         const QString &target) const;

  private:
    QString where;
};
