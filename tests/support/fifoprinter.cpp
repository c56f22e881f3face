#include "fifoprinter.h"

#include "testenvironment.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

FifoPrinter::FifoPrinter(const TestEnvironment &environment, const QString &portName) {
    const QString path = environment.path(portName.toLower() + QStringLiteral(".fifo"));
    const QByteArray name = path.toLocal8Bit();
    if (::mkfifo(name.constData(), 0600) != 0)
        throw std::runtime_error("cannot create the FIFO");
    // Opened for reading and writing, the FIFO always has a reader and never reports an end.
    fifo = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0)
        throw std::runtime_error("cannot open the FIFO");
    environment.linkPort(portName, path);
    startCollecting(fifo, [this] { readAvailable(fifo); });
}

FifoPrinter::~FifoPrinter() {
    stopCollecting();
    ::close(fifo);
}
