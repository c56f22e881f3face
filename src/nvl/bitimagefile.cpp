#include "bitimagefile.h"

#include "core/errors.h"
#include "link/devicemap.h"
#include "link/outputfile.h"

#include <QScopeGuard>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QByteArray readFileBytes(const QString &name) {
    const QByteArray path = devicePath(name).toLocal8Bit();
    const int opened = path.isEmpty() ? -1 : ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (opened < 0)
        throw EInOutError(fileErrorCode(path.isEmpty() ? ENOENT : errno, false));
    // Closed on every way out of the read.
    const auto closing = qScopeGuard([opened] { ::close(opened); });
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(opened, buffer, sizeof buffer);
        if (got == 0)
            return bytes;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError(fileErrorCode(errno, false));
        }
        bytes.append(buffer, got);
    }
}
