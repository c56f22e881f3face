#include "parallellink.h"

#include "intake.h"
#include "networklink.h"
#include "printer.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ParallelLink::ParallelLink(Printer &target, int port, const QString &folder, QObject *parent)
    : QObject(parent), printer(target), linkName(QStringLiteral("LPT%1").arg(port)), number(port),
      fifoPath(QDir(folder).filePath(QStringLiteral("lpt%1").arg(port))) {}

ParallelLink::~ParallelLink() {
    entry.remove();
    notifier.reset();
    if (reader >= 0)
        ::close(reader);
    QFile::remove(fifoPath);
}

bool ParallelLink::open(QString *error) {
    if (mkfifo(QFile::encodeName(fifoPath).constData(), 0600) != 0) {
        *error = QStringLiteral("%1: cannot make %2: %3")
                     .arg(linkName, fifoPath, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (!openReader(error) || !entry.create({RouteKind::Parallel, number}, fifoPath, error))
        return false;
    decoder = printer.decoder(linkName);
    return true;
}

bool ParallelLink::openReader(QString *error) {
    // A fresh reader: after the last writer closed, the old one would report the hang-up for ever.
    notifier.reset();
    if (reader >= 0)
        ::close(reader);
    reader = ::open(QFile::encodeName(fifoPath).constData(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) {
        *error = QStringLiteral("%1: cannot open %2: %3")
                     .arg(linkName, fifoPath, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    notifier = std::make_unique<QSocketNotifier>(reader, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &ParallelLink::readAvailable);
    return true;
}

void ParallelLink::readAvailable() {
    // One read a turn, decoded within the turn's time; the rest of it, and what waits behind it, after
    // the other links' turns.
    if (intake.isEmpty()) {
        char buffer[NetworkLink::readChunk];
        const ssize_t got = ::read(reader, buffer, sizeof buffer);
        if (got > 0) {
            intake.take(QByteArray(buffer, got));
        } else if (got == 0) {
            decoder->finish();
            QString error;
            if (!openReader(&error))
                printer.note(linkName, error);
            printer.settle();
            return;
        }
    }
    const bool fed = intake.feed(*decoder);
    printer.settle();
    notifier->setEnabled(fed);
    if (!fed)
        QMetaObject::invokeMethod(this, &ParallelLink::readAvailable, Qt::QueuedConnection);
}
