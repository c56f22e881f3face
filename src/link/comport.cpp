#include "comport.h"

#include "core/errors.h"
#include "devicemap.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <sys/ioctl.h>
#include <termios.h>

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

QString systemLocation(const QString &name) {
    const QString path = DeviceMap().resolve(name);
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() ? path : target; // a dangling entry is reported as a missing device
}

} // namespace

qint32 rateFromText(const QString &text) {
    static const qint32 rates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                   19200, 38400, 56000, 57600, 115200, 128000, 256000};
    for (const qint32 rate : rates)
        if (text.compare(QString::number(rate), Qt::CaseInsensitive) == 0)
            return rate;
    return 9600; // also the custom speed that "Custom" selects
}

TComPort::TComPort() {
    serial.setReadBufferSize(bufferSize);
}

TComPort::~TComPort() {
    if (serial.isOpen())
        serial.close();
}

void TComPort::setPort(const QString &name) {
    if (name != portName && serial.isOpen())
        serial.close();
    portName = name;
}

void TComPort::setBaudRate(qint32 rate) {
    baudRate = rate;
    if (serial.isOpen() && !serial.setBaudRate(rate))
        failAfterOpen(ComStep::LineSettings, errno);
}

void TComPort::Open() {
    if (serial.isOpen())
        return;
    serial.setPortName(systemLocation(portName));
    errno = 0;
    if (!serial.open(QIODevice::ReadWrite)) {
        int err = errno;
        // A device whose lock file another program (or port) holds fails before any system call on the
        // device: errno is left from the lock file's probing and is not the reason.
        if (serial.error() == QSerialPort::PermissionError && err != EACCES && err != EPERM && err != EBUSY)
            err = EBUSY;
        throw EComPort(ComStep::Open, openErrorCode(serial.error(), err), err);
    }
    const bool lineSettings = serial.setBaudRate(baudRate) && serial.setDataBits(QSerialPort::Data8) &&
                              serial.setParity(QSerialPort::NoParity) &&
                              serial.setStopBits(QSerialPort::OneStop) && serial.setFlowControl(flowControl);
    if (!lineSettings)
        failAfterOpen(ComStep::LineSettings, errno);
    // A line without modem signals (a pseudo-terminal, some adapters) is not an error.
    for (const bool applied : {serial.setDataTerminalReady(true), serial.setRequestToSend(false)})
        if (!applied && serial.error() != QSerialPort::UnsupportedOperationError)
            failAfterOpen(ComStep::LineSettings, errno);
    serial.clearError();
}

void TComPort::Write(const QByteArray &bytes) {
    if (!serial.isOpen())
        throw EComPort(ComStep::Write, 6); // invalid handle
    const QDeadlineTimer deadline(writeTimeoutConstantMs + writeTimeoutPerByteMs * bytes.size());
    if (!bytes.isEmpty() && serial.write(bytes) != bytes.size())
        failAfterOpen(ComStep::Write, errno);
    // Two limits: the whole write's deadline, and a line that has taken no byte for the stall time.
    // Every byte that leaves starts the stall time again.
    QDeadlineTimer stalled(stallTimeout);
    qint64 pending = pendingBytes();
    while (pending > 0) {
        if (deadline.hasExpired() || stalled.hasExpired())
            failAfterOpen(ComStep::Write, errorTimeout);
        const qint64 slice = std::min<qint64>({deadline.remainingTime(), stalled.remainingTime(), 100});
        if (serial.bytesToWrite() > 0) {
            if (!serial.waitForBytesWritten(static_cast<int>(slice)) &&
                serial.error() != QSerialPort::TimeoutError && serial.error() != QSerialPort::NoError)
                failAfterOpen(ComStep::Write, errno);
        } else {
            QThread::msleep(1); // the kernel's queue drains on its own
        }
        const qint64 now = pendingBytes();
        if (now < 0)
            return; // the queue cannot be read: what Qt handed over is on its way
        if (now < pending)
            stalled.setRemainingTime(stallTimeout);
        pending = now;
    }
}

qint64 TComPort::pendingBytes() {
    int queued = 0;
    if (::ioctl(serial.handle(), TIOCOUTQ, &queued) != 0)
        return serial.bytesToWrite() > 0 ? serial.bytesToWrite() : -1;
    return serial.bytesToWrite() + queued;
}

QByteArray TComPort::Read(int count, int timeoutMs) {
    if (!serial.isOpen() || count <= 0)
        return {};
    if (serial.bytesAvailable() == 0)
        serial.waitForReadyRead(timeoutMs);
    return serial.read(count);
}

void TComPort::Close() {
    if (serial.isOpen())
        serial.close();
}

void TComPort::failAfterOpen(ComStep step, int code) {
    serial.clear(QSerialPort::Output); // nothing left over is sent later
    serial.close();
    throw EComPort(step, code, code == errorTimeout ? ETIMEDOUT : code);
}
