#pragma once

#include "kqprinter/decoder/decoder.h"
#include "kqprinter/decoder/machine.h"
#include "kqprinter/decoder/paper.h"

#include <QJsonObject>
#include <QObject>
#include <memory>

// The virtual printer: one machine and its paper behind all links. After every piece of input it writes
// state.json (when a setting changed) and tells its watchers.
class Printer : public QObject {
    Q_OBJECT
  public:
    // folder: where state.json, pictures and receipts go (empty: nowhere); paperDots: the paper's width.
    explicit Printer(const QString &folder, int paperDots = Paper::wideWidth, QObject *parent = nullptr);

    Machine &machine() { return device; }
    Paper &paper() { return roll; }
    // A decoder for a link, its lines going to this printer's log.
    std::unique_ptr<Decoder> decoder(const QString &link);
    // After a link fed its decoder: writes state.json when it changed and tells the watchers.
    void settle();
    void setStatus(StatusAnswer answer);
    // Sets the fault states; links with automatic status on are told.
    void setFaults(const FaultStates &faults);
    // Reports something that is no command (a link opened, flow control) in the log.
    void note(const QString &link, const QString &text);

    static QString stateFile() { return QStringLiteral("state.json"); }
    // The settings as written to state.json, status answer included.
    QByteArray stateJson() const;

  signals:
    void logged(const QString &line);
    void stateChanged();
    void paperChanged();
    // The paper was cut: receipt number and what it holds, one pixel per dot.
    void receiptCut(int number, const QImage &receipt);
    // Input from a link has been taken in completely.
    void settled();

  private:
    void writeState();

    Machine device;
    Paper roll;
    int receiptsShown = 0;
    bool paperMoved = false;
    QString started; // when this run began (UTC), for state.json
};

// The word of a status answer on the command line and in state.json, and back.
QString statusWord(StatusAnswer answer);
bool statusFromWord(const QString &word, StatusAnswer *answer);

// The fault states in state.json and their words in the log.
QJsonObject faultsJson(const FaultStates &faults);
QString faultsText(const FaultStates &faults);
