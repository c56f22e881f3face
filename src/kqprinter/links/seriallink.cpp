#include "seriallink.h"

#include "intake.h"
#include "networklink.h"
#include "printer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr char xon = 0x11;
constexpr char xoff = 0x13;

} // namespace

SerialLink::SerialLink(Printer &target, int port, const Options &settings, QObject *parent)
    : QObject(parent), printer(target), linkName(QStringLiteral("COM%1").arg(port)), number(port),
      options(settings) {
    quiet.setSingleShot(true);
    quiet.setInterval(options.quietMs);
    connect(&quiet, &QTimer::timeout, this, &SerialLink::endJob);
    hold.setSingleShot(true);
    hold.setInterval(options.xoffHoldMs);
    connect(&hold, &QTimer::timeout, this, &SerialLink::release);
}

SerialLink::~SerialLink() {
    entry.remove();
    notifier.reset();
    if (slaveHold >= 0)
        ::close(slaveHold);
    if (master >= 0)
        ::close(master);
}

bool SerialLink::open(QString *error) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        *error = QStringLiteral("%1: no pseudo-terminal: %2")
                     .arg(linkName, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    slavePath = QString::fromLocal8Bit(ptsname(master));
    slaveHold = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slaveHold < 0) {
        *error = QStringLiteral("%1: cannot open %2: %3")
                     .arg(linkName, slavePath, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Raw until the sender sets its own line: no echo of answers back to us, no byte translated.
    termios settings{};
    tcgetattr(slaveHold, &settings);
    cfmakeraw(&settings);
    tcsetattr(slaveHold, TCSANOW, &settings);
    if (!entry.create({RouteKind::Serial, number}, slavePath, error))
        return false;
    decoder = printer.decoder(linkName);
    decoder->onReply = [this](const QByteArray &reply) {
        if (::write(master, reply.constData(), size_t(reply.size())) < 0)
            printer.note(linkName,
                         QStringLiteral("answer not sent: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    };
    notifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &SerialLink::readAvailable);
    return true;
}

void SerialLink::readAvailable() {
    // One read a turn, decoded within the turn's time; the rest of it, and what waits behind it, after
    // the other links' turns.
    if (intake.isEmpty()) {
        char buffer[NetworkLink::readChunk];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0) {
            jobBytes += got;
            intake.take(QByteArray(buffer, got));
        }
    }
    const bool fed = intake.feed(*decoder);
    if (options.xoffAfter > 0 && !holdDone && jobBytes >= options.xoffAfter) {
        holdDone = true;
        held = true;
        sendControl(xoff);
        printer.note(
            linkName,
            QStringLiteral("XOFF sent after %1 bytes; held %2 ms").arg(jobBytes).arg(options.xoffHoldMs));
        hold.start();
    }
    printer.settle();
    if (!held)
        quiet.start();
    notifier->setEnabled(fed);
    if (!fed)
        QMetaObject::invokeMethod(this, &SerialLink::readAvailable, Qt::QueuedConnection);
}

void SerialLink::release() {
    held = false;
    sendControl(xon);
    printer.note(linkName, QStringLiteral("XON sent"));
    quiet.start();
}

void SerialLink::sendControl(char byte) {
    if (::write(master, &byte, 1) < 0)
        printer.note(
            linkName,
            QStringLiteral("flow control not sent: %1").arg(QString::fromLocal8Bit(strerror(errno))));
}

void SerialLink::endJob() {
    decoder->finish();
    printer.settle();
    jobBytes = 0;
    holdDone = false;
}
