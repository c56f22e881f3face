#pragma once

#include "endpoint.h"
#include "linkwatch.h"
#include <QByteArray>
#include <QString>
#include <memory>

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
    ::FlowControl FlowControl() const { return flowControl; }
    // Applies to the next open.
    void setFlowControl(::FlowControl flow) { flowControl = flow; }

    // A write fails with code 1460 once the line has taken no byte for this long, before its own
    // deadline when that is later; a line that keeps taking bytes is cut off only by the deadline.
    static constexpr int defaultStallTimeoutMs = 10000;
    int stallTimeoutMs() const { return stallTimeout; }
    void setStallTimeoutMs(int ms) { stallTimeout = ms; }

    // A write ends with this code (errno EIO, ENODEV or ENXIO) when the device goes away under it: an
    // adapter unplugged, a line hung up, with bytes still on their way.
    static constexpr int deviceGoneCode = 1167; // the Windows code for a device not connected
    // A write stopped through the watch ends with this code (errno EINTR).
    static constexpr int abortedCode = 995; // the Windows code for an aborted operation
    // Of the bytes of the last write that failed, how many may not have reached the line.
    qint64 unconfirmedBytes() const { return unconfirmed; }
    // The caller's watch over writes; nullptr for none. It must outlive the writes.
    void setWatch(const LinkWatch *watch) { this->watch = watch; }

    bool Connected() const;
    void Open();
    // Writes all bytes and waits until they are on the line; at most 1000 ms + 100 ms per byte, and
    // at most the stall time without a byte leaving. The bytes go to the device itself (not through the
    // component's buffer), so a failure carries the errno of the call that failed.
    void Write(const QByteArray &bytes);
    // At most count bytes; waits at most timeoutMs for the first when none has arrived (0: never waits).
    QByteArray Read(int count, int timeoutMs = 0);
    // Releases the port; Write has already put every accepted byte on the line.
    void Close();

  private:
    // The system's port: Qt's serial port with termios on Linux, a communications handle on Windows.
    struct Line;

    // Discards what the line still holds, closes it and raises.
    [[noreturn]] void failAfterOpen(ComStep step, int code, int systemError);
    // Why a write waits, from the flow control in use.
    LinkWait waitReason() const;

    std::unique_ptr<Line> line;
    QString portName = QStringLiteral("COM1");
    qint32 baudRate = 19200;
    ::FlowControl flowControl = ::FlowControl::Software;
    int stallTimeout = defaultStallTimeoutMs;
    qint64 unconfirmed = 0;
    const LinkWatch *watch = nullptr;
};

// The component's rate lookup: a known rate name (ignoring case) gives its speed, "Custom" and any other
// text 9600.
qint32 rateFromText(const QString &text);
