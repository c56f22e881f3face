#pragma once

#include "outputfolder.h"
#include "printerstate.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Decoder;
class Paper;

// What the printer answers to DLE EOT 1 and ESC v.
enum class StatusAnswer { Online, Offline, None };

// The sensors' states a status answer reports; paper out and cover open take the printer off line.
struct FaultStates {
    bool nearEnd = false;
    bool paperOut = false;
    bool coverOpen = false;
    bool drawerOpen = false;
    // Mechanism errors, which take the printer off line too: a cutter error lasts until DLE ENQ recovers
    // from it, an unrecoverable one until it is cleared by hand, an auto-recoverable one (a print head too
    // hot) until it passes.
    bool cutterError = false;
    bool unrecoverableError = false;
    bool autoRecoverableError = false;
    bool anyError() const { return cutterError || unrecoverableError || autoRecoverableError; }
    bool operator==(const FaultStates &other) const {
        return nearEnd == other.nearEnd && paperOut == other.paperOut && coverOpen == other.coverOpen &&
               drawerOpen == other.drawerOpen && cutterError == other.cutterError &&
               unrecoverableError == other.unrecoverableError &&
               autoRecoverableError == other.autoRecoverableError;
    }
    bool operator!=(const FaultStates &other) const { return !(*this == other); }
};

// The one printer behind every link: its state, its paper and what it answers. Commands act on it.
class Machine {
  public:
    PrinterState state;
    StatusAnswer status = StatusAnswer::Online;
    // Bytes the last commands answered; the link that brought them sends them back and empties this.
    QByteArray replies;

    // Lines for the log besides the command's own (files written or not); the decoder takes them.
    QStringList notes;

    // Where pictures and receipts are written; empty: nowhere. Receipts are numbered on after the highest
    // one the folder already holds, so a former run's stay as they are.
    void setFolder(const QString &path);
    QString folderPath() const { return output.folderPath(); }
    OutputFolder &outputFolder() { return output; }
    // Renders onto this paper; none: nothing is rendered (decoding alone).
    void setPaper(Paper *target) { paperTarget = target; }
    Paper *paper() const { return paperTarget; }

    // Stores a picture the printer keeps (NV logo, bit image) as PNG; returns its file name (empty, with
    // a note saying why, when it could not be written).
    QString storePicture(const QString &name, const QImage &dots);
    // The paper is cut: the receipt so far goes to receipt-NNN.png; returns its file name, or why it was
    // not written (empty when nothing was printed or nothing is rendered).
    QString cut();
    // Receipts cut since the start, and the number the first of them has (or will have).
    int receiptsCut() const { return receipts; }
    int firstReceipt() const { return numberedAfter + 1; }
    // Told of every receipt as it is cut, with its number, whether or not a folder keeps it.
    std::function<void(int number, const QImage &receipt)> onReceipt;

  private:
    OutputFolder output;
    Paper *paperTarget = nullptr;
    int receipts = 0;
    int numberedAfter = 0;

  public:
    FaultStates faults;
    // A drawer pulse: the drawer springs open and stays open until closed by hand (window, control socket).
    void openDrawer();
    // Set by GS a for the decoder of the link that sent it to take: the status kinds to send by themselves.
    std::optional<int> automaticStatusAsked;
    // The decoders sending status by themselves; told after anything that may have changed it.
    void watchStatus(Decoder *decoder);
    void unwatchStatus(Decoder *decoder);
    void announceStatus();

  private:
    QList<Decoder *> statusWatchers;
};
