#pragma once

#include "actions/jobrunner.h"

#include <QString>
#include <functional>

class TComPort;

// Where a handler takes the port and rate names: the list items at their indexes, the texts shown, the
// texts shown with a serial port named by its list item (the main window's NV logo print), or the port's
// list item with the rate text shown (the status window).
enum class NameSource { Items, Texts, TextsSerialItem, ItemsTextRate };

// The main window's port, rate and address entry, read afresh at every send.
class PortEntry {
  public:
    virtual ~PortEntry() = default;
    virtual Endpoint endpoint(NameSource names) const = 0;
    // The port list's text, for the empty-port check.
    virtual QString portText() const = 0;
    virtual TComPort &comPort() = 0;
};

// How a window reaches the printer: through the main window's entry, with the window's name source.
class WindowPrinter {
  public:
    WindowPrinter(PortEntry &entry, NameSource names) : entry(entry), names(names) {}

    // The endpoint a send would take now.
    Endpoint endpoint() const { return entry.endpoint(names); }

    // Runs an action's job as the handlers do: CmdStr takes the job's command; a refusal and each notice
    // are shown; with a port name typed that is not in the list, NoticeStr is shown and nothing is done; a
    // network failure shows "Connect error" or "Send error" and the job's later sends still run; any other
    // failure raises its text and so ends the handler, after `ended` was told the result.
    JobResult run(const Job &job, const std::function<void(const JobResult &)> &ended = {});

    // The empty-port check: with no port text, shows NoticeStr and returns false.
    bool emptyPortCheck() const;

  private:
    // A port name typed into the list that is none of its items: a send would go nowhere, silently.
    bool typedPortNamesNoItem(const Job &job) const;

    PortEntry &entry;
    NameSource names;
};
