#pragma once

#include "devicemapentry.h"
#include "intake.h"
#include "kqprinter/decoder/decoder.h"

#include <QObject>
#include <QSocketNotifier>
#include <memory>

class Printer;

// A parallel port: a FIFO linked into the device map as lptN and read all the time. Each writer's
// open to close is one job. Nothing goes back to the sender.
class ParallelLink : public QObject {
    Q_OBJECT
  public:
    // folder: where the FIFO is made.
    ParallelLink(Printer &printer, int number, const QString &folder, QObject *parent = nullptr);
    ~ParallelLink() override;

    bool open(QString *error);
    QString devicePath() const { return fifoPath; }
    QString name() const { return linkName; }
    // The pid of the killed kqprinter whose device map entry this link took over; 0: none.
    qint64 replacedOwner() const { return entry.replacedOwner(); }

  private:
    bool openReader(QString *error);
    void readAvailable();

    Printer &printer;
    QString linkName;
    int number;
    QString fifoPath;
    int reader = -1;
    DeviceMapEntry entry;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<Decoder> decoder;
    Intake intake;
};
