#pragma once

#include "link/printerlink.h"

// Where a handler takes the port and rate names: the list items at their indexes, or the texts shown.
enum class NameSource { Items, Texts };

// The main window's port, rate and address entry as the sends read it. The main window registers itself;
// the windows reach it only through this.
class PortEntry {
  public:
    virtual ~PortEntry() = default;
    virtual PortChoice portChoice(NameSource names) const = 0;
    virtual TComPort &comPort() = 0;
    // Selects list items as a program change: no change handler runs.
    virtual void selectPort(int portIndex, int rateIndex) = 0;
};

// Registers the entry (nullptr when it goes); the caller keeps ownership.
void setPortEntry(PortEntry *entry);
PortEntry &portEntry();

// The main window's port choice as a send reads it.
PortChoice currentPortChoice(NameSource names);

// The routes' ends: the main window's serial port and OutFile.
PrinterPorts printerPorts();

// Opens the route of choice; "Connect error" is shown when the network connection does not open.
std::unique_ptr<Route> openShownRoute(const PortChoice &choice, const SendVariant &variant = {});
// Writes on an opened route; "Send error" is shown when the network route fails.
bool writeShown(Route &route, const QByteArray &bytes);

// The full send of a handler's bytes (CmdStr) to a choice, showing "Connect error" or "Send error" as
// they happen. True when every byte was delivered.
bool fullSend(const QByteArray &bytes, const PortChoice &choice, const SendVariant &variant = {});
// The full send with the main window's current choice.
bool fullSend(const QByteArray &bytes, NameSource names, const SendVariant &variant = {});

// The empty-port check: with no port text, shows NoticeStr and returns false.
bool emptyPortCheck();
