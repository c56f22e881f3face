#include "comport.h"

#include "core/errors.h"
#include "devicemap.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int writeTimeoutConstantMs = 1000;
constexpr int writeTimeoutPerByteMs = 100;
constexpr qint64 bufferSize = 1024;
constexpr int errorTimeout = 1460; // the Windows code for a timed-out operation

int openErrorCode(QSerialPort::SerialPortError error, int err) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return 2;
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return 5;
    default:
        return err != 0 ? err : 31; // 31: a device attached to the system is not functioning
    }
}

// The errnos of a device that is no longer there: unplugged, or its line hung up.
bool deviceGone(int err) {
    return err == EIO || err == ENODEV || err == ENXIO;
}

// The errno of the serial component's last failure, as it was recorded at the failing call.
// The serial component records the failing call's errno only as its system text; the number comes back
// from that text. A failure of its own (a held lock) has no such text: its kind stands for it.
int systemErrorOf(const QSerialPort &serial) {
    constexpr int highestErrno = 133; // EHWPOISON, the last of Linux's numbers
    const QString text = serial.errorString();
    for (int err = 1; err <= highestErrno; ++err)
        if (text == QString::fromLocal8Bit(std::strerror(err)))
            return err;
    switch (serial.error()) {
    case QSerialPort::DeviceNotFoundError:
        return ENOENT;
    case QSerialPort::PermissionError:
        return EBUSY;
    case QSerialPort::ResourceError:
        return EIO;
    case QSerialPort::UnsupportedOperationError:
        return ENOTTY;
    default:
        return 0;
    }
}

QSerialPort::FlowControl qtFlowControl(FlowControl flow) {
    switch (flow) {
    case FlowControl::None:
        return QSerialPort::NoFlowControl;
    case FlowControl::Hardware:
        return QSerialPort::HardwareControl;
    case FlowControl::Software:
        break;
    }
    return QSerialPort::SoftwareControl;
}

QString systemLocation(const QString &name) {
    const QString path = DeviceMap().resolve(name);
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() ? path : target; // a dangling entry is reported as a missing device
}

} // namespace

struct TComPort::Line {
    QSerialPort serial;
};

TComPort::TComPort() : line(std::make_unique<Line>()) {
    line->serial.setReadBufferSize(bufferSize);
}

TComPort::~TComPort() {
    if (line->serial.isOpen())
        line->serial.close();
}

bool TComPort::Connected() const {
    return line->serial.isOpen();
}

void TComPort::setPort(const QString &name) {
    if (name != portName && line->serial.isOpen())
        line->serial.close();
    portName = name;
}

void TComPort::setBaudRate(qint32 rate) {
    baudRate = rate;
    if (line->serial.isOpen() && !line->serial.setBaudRate(rate)) {
        const int err = systemErrorOf(line->serial);
        failAfterOpen(ComStep::LineSettings, err, err);
    }
}

void TComPort::Open() {
    QSerialPort &serial = line->serial;
    if (serial.isOpen())
        return;
    serial.setPortName(systemLocation(portName));
    if (!serial.open(QIODevice::ReadWrite)) {
        const int err = systemErrorOf(serial);
        throw EComPort(ComStep::Open, openErrorCode(serial.error(), err), err);
    }
    const bool lineSettings = serial.setBaudRate(baudRate) && serial.setDataBits(QSerialPort::Data8) &&
                              serial.setParity(QSerialPort::NoParity) &&
                              serial.setStopBits(QSerialPort::OneStop) &&
                              serial.setFlowControl(qtFlowControl(flowControl));
    if (!lineSettings)
        failAfterOpen(ComStep::LineSettings, systemErrorOf(serial), systemErrorOf(serial));
    // A line without modem signals (a pseudo-terminal, some adapters) is not an error. Each signal's
    // failure is read before the next call can replace it.
    if (!serial.setDataTerminalReady(true) && serial.error() != QSerialPort::UnsupportedOperationError)
        failAfterOpen(ComStep::LineSettings, systemErrorOf(serial), systemErrorOf(serial));
    if (!serial.setRequestToSend(false) && serial.error() != QSerialPort::UnsupportedOperationError)
        failAfterOpen(ComStep::LineSettings, systemErrorOf(serial), systemErrorOf(serial));
    serial.clearError();
}

void TComPort::Write(const QByteArray &bytes) {
    if (!line->serial.isOpen())
        throw EComPort(ComStep::Write, 6); // invalid handle
    const QDeadlineTimer deadline(writeTimeoutConstantMs + writeTimeoutPerByteMs * bytes.size());
    const int fd = line->serial.handle();
    const qint64 total = bytes.size();
    qint64 written = 0;
    qint64 confirmed = 0; // known to have left the kernel's queue
    unconfirmed = 0;
    // Every failure names the bytes not known to be on the line.
    const auto fail = [&](int code, int err) {
        unconfirmed = total - confirmed;
        failAfterOpen(ComStep::Write, code, err);
    };
    // Two limits: the whole write's deadline, and a line that has taken no byte for the stall time.
    // Every byte that leaves starts the stall time again.
    QDeadlineTimer stalled(stallTimeout);
    QElapsedTimer waiting;
    waiting.start();
    qint64 pending = total;
    for (;;) {
        if (watch != nullptr && watch->stopped())
            fail(abortedCode, EINTR);
        if (written < total) {
            const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(total - written));
            const int err = n < 0 ? errno : 0;
            if (n > 0)
                written += n;
            else if (n < 0 && err != EAGAIN && err != EWOULDBLOCK && err != EINTR)
                fail(deviceGone(err) ? deviceGoneCode : err, err);
        }
        int queued = 0;
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0) {
            const int err = errno;
            if (deviceGone(err))
                fail(deviceGoneCode, err);
            if (written == total)
                return; // a device whose queue cannot be read: what it took is on its way
            queued = 0;
        } else {
            confirmed = written - queued;
        }
        const qint64 now = total - written + queued;
        if (now == 0)
            return;
        if (now < pending) {
            stalled.setRemainingTime(stallTimeout);
            waiting.start();
        }
        pending = now;
        if (deadline.hasExpired() || stalled.hasExpired())
            fail(errorTimeout, ETIMEDOUT);
        if (watch != nullptr)
            watch->tell(waitReason(), waiting.elapsed());
        const qint64 slice =
            std::min<qint64>({deadline.remainingTime(), stalled.remainingTime(), watchSliceMs});
        if (written < total) {
            pollfd ready{fd, POLLOUT, 0};
            ::poll(&ready, 1, static_cast<int>(slice)); // a hung-up line wakes it: the next write says why
        } else {
            QThread::msleep(1); // the kernel's queue drains on its own
        }
    }
}

QByteArray TComPort::Read(int count, int timeoutMs) {
    if (!line->serial.isOpen() || count <= 0)
        return {};
    if (line->serial.bytesAvailable() == 0)
        line->serial.waitForReadyRead(timeoutMs);
    return line->serial.read(count);
}

void TComPort::Close() {
    if (line->serial.isOpen())
        line->serial.close();
}

void TComPort::failAfterOpen(ComStep step, int code, int systemError) {
    ::tcflush(line->serial.handle(), TCOFLUSH); // nothing left over is sent later
    line->serial.close();
    throw EComPort(step, code, systemError);
}
