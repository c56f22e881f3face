#pragma once

#include "devicemapentry.h"
#include "intake.h"
#include "kqprinter/decoder/decoder.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

class Printer;

// A serial port: a pseudo-terminal whose other end is linked into the device map as comN. A job ends
// when the line stays quiet. With xoffAfter, it sends XOFF once a job brought that many bytes and XON
// after the hold time, so a sender with XON/XOFF flow control is seen to wait.
class SerialLink : public QObject {
    Q_OBJECT
  public:
    struct Options {
        qint64 xoffAfter = 0; // 0: never hold the sender
        int xoffHoldMs = 2000;
        int quietMs = 2000; // a quiet line ends the job
    };

    SerialLink(Printer &printer, int number, const Options &options, QObject *parent = nullptr);
    ~SerialLink() override;

    // Opens the pseudo-terminal and links it; false with the reason in *error.
    bool open(QString *error);
    QString devicePath() const { return slavePath; }
    QString name() const { return linkName; }
    // The pid of the killed kqprinter whose device map entry this link took over; 0: none.
    qint64 replacedOwner() const { return entry.replacedOwner(); }

  private:
    void readAvailable();
    void endJob();
    void release();
    void sendControl(char byte);

    Printer &printer;
    QString linkName;
    int number;
    Options options;
    int master = -1;
    int slaveHold = -1; // keeps the line up between the sender's opens
    QString slavePath;
    DeviceMapEntry entry;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<Decoder> decoder;
    Intake intake;
    QTimer quiet;
    QTimer hold;
    qint64 jobBytes = 0;
    bool held = false;
    bool holdDone = false;
};
