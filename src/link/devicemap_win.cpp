#include "devicemap.h"

#include <cerrno>

namespace {

LinkError noMap(const PortName &port) {
    return {LinkErrorKind::Failed, ENOSYS,
            QStringLiteral("Windows needs no device map: %1 is the system's own port name; connect the "
                           "device, and Windows names its port (see kqctl ports)")
                .arg(port.text())};
}

} // namespace

DeviceMap::DeviceMap() = default;

DeviceMap::DeviceMap(const QString &folder) : where(folder) {}

QString DeviceMap::entryPath(const PortName &port) const {
    return defaultDevice(port);
}

QString DeviceMap::defaultDevice(const PortName &port) {
    return QStringLiteral("\\\\.\\") + port.text();
}

QString DeviceMap::resolve(const QString &name) const {
    const std::optional<PortName> port = parsePortName(name);
    return port ? defaultDevice(*port) : name;
}

DeviceMap::Entry DeviceMap::entry(const PortName &port) const {
    const QString device = defaultDevice(port);
    return {port, device, false, device};
}

std::optional<LinkError> DeviceMap::map(const PortName &port, const QString &target, Replace replace) const {
    Q_UNUSED(target);
    Q_UNUSED(replace);
    return noMap(port);
}

std::optional<LinkError> DeviceMap::unmap(const PortName &port) const {
    return noMap(port);
}

void DeviceMap::unmapIfLeadsTo(const PortName &port, const QString &target) const {
    // No entry ever leads anywhere: there is nothing to remove.
    Q_UNUSED(port);
    Q_UNUSED(target);
}

std::optional<LinkError> DeviceMap::replaceLink(const PortName &port, const QString &stale,
                                                const QString &target) const {
    Q_UNUSED(stale);
    Q_UNUSED(target);
    return noMap(port);
}
