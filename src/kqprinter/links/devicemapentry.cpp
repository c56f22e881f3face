#include "devicemapentry.h"

DeviceMapEntry::~DeviceMapEntry() {
    remove();
}

bool DeviceMapEntry::create(const PortName &port, const QString &target, QString *error) {
    if (const std::optional<LinkError> failed = DeviceMap().map(port, target, DeviceMap::Replace::Dangling)) {
        *error = failed->kind == LinkErrorKind::InUse
                     ? failed->text + QStringLiteral("; remove it or choose another number")
                     : failed->text;
        return false;
    }
    made = port;
    targetPath = target;
    return true;
}

void DeviceMapEntry::remove() {
    if (made)
        DeviceMap().unmapIfLeadsTo(*made, targetPath);
    made.reset();
}
