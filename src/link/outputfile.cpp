#include "outputfile.h"

#include "core/errors.h"
#include "devicemap.h"

namespace {

QString ioErrorText(int code) {
    switch (code) {
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Invalid filename");
    case 4:
        return QStringLiteral("Too many open files");
    case 5:
        return QStringLiteral("File access denied");
    case 100:
        return QStringLiteral("Read beyond end of file");
    case 101:
        return QStringLiteral("Disk full");
    case 106:
        return QStringLiteral("Invalid numeric input");
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}

} // namespace

EInOutError::EInOutError(int code, int systemError)
    : KqError(ioErrorText(code)), errorCode(code), reason(systemError) {}

OutputFile::~OutputFile() {
    release();
}

void OutputFile::assign(const QString &name) {
    release();
    path = DeviceMap().resolve(name);
}

void OutputFile::flush() {
    // Writes go straight to the file or device; there is no buffer of our own to flush.
    if (!isOpen())
        throw EInOutError(103);
}
