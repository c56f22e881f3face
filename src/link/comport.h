#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QString>

enum class ComStep;

// The serial port component: port name, rate and flow control are plain properties; open applies them
// with the fixed line settings (8N1, DTR on, RTS off); the flow control is XON/XOFF both ways unless set.
// Failures raise EComPort. A port is never left held: every failure after opening closes it before raising.
class TComPort {
  public:
    TComPort();
    TComPort(const TComPort &) = delete;
    TComPort &operator=(const TComPort &) = delete;
    ~TComPort();

    QString Port() const { return portName; }
    // A different name closes an open port.
    void setPort(const QString &name);
    qint32 BaudRate() const { return baudRate; }
    void setBaudRate(qint32 rate);
    QSerialPort::FlowControl FlowControl() const { return flowControl; }
    // Applies to the next open.
    void setFlowControl(QSerialPort::FlowControl flow) { flowControl = flow; }

    // A write fails with code 1460 once the line has taken no byte for this long, before its own
    // deadline when that is later; a line that keeps taking bytes is cut off only by the deadline.
    static constexpr int defaultStallTimeoutMs = 10000;
    int stallTimeoutMs() const { return stallTimeout; }
    void setStallTimeoutMs(int ms) { stallTimeout = ms; }

    bool Connected() const { return serial.isOpen(); }
    void Open();
    // Writes all bytes and waits until they are on the line; at most 1000 ms + 100 ms per byte, and
    // at most the stall time without a byte leaving.
    void Write(const QByteArray &bytes);
    // At most count bytes; waits at most timeoutMs for the first when none has arrived (0: never waits).
    QByteArray Read(int count, int timeoutMs = 0);
    // Releases the port; Write has already put every accepted byte on the line.
    void Close();

  private:
    [[noreturn]] void failAfterOpen(ComStep step, int code);
    // Bytes not yet on the line: Qt's buffer and the kernel's queue; -1 when the queue cannot be read.
    qint64 pendingBytes();

    QSerialPort serial;
    QString portName = QStringLiteral("COM1");
    qint32 baudRate = 19200;
    QSerialPort::FlowControl flowControl = QSerialPort::SoftwareControl;
    int stallTimeout = defaultStallTimeoutMs;
};

// The component's rate lookup: a known rate name (ignoring case) gives its speed, "Custom" and any other
// text 9600.
qint32 rateFromText(const QString &text);
