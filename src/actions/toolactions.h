#pragma once

#include "coms/statusquery.h"
#include "df/blackmarkcommands.h"
#include "job.h"

#include <optional>

// The black-mark, LED display and status windows' actions, and bytes sent as they stand.

struct BlackMarkJob {
    Job job;
    BlackMarkOffset offset; // what the window shows as nL and nH
};
// Refused backwards beyond 100 mm; raises "Invalid floating point operation" for a distance whose units
// do not fit. The forward cut/tear offset goes out twice, each over a route opened afresh.
BlackMarkJob blackMarkOffsetJob(BlackMarkPosition position, FeedDirection direction, long double millimetres);
Job printStartDemo();
Job cutTearDemo();

Job ledUnitPrice();
Job ledTotal();
Job ledAmount(const QString &amount);
Job ledClearScreen();
Job ledClearCursorLine();
Job ledInitialise();

struct StatusJob {
    Job job;
    StatusQuery query; // how the reply is read
};
// The status exchange with a printer of the family. A serial line is asked as the status window does it
// (each round: request, 30 ms, the byte that arrived, 20 ms). A network printer, or a parallel device
// that passes the printer's answers back (a USB printer), is asked only when the front end gives
// networkReplyTimeoutMs (the window does not: its rule is serial only): each round then waits that long
// for its byte, and a round without one ends the exchange. Any other route is refused.
StatusJob statusCheck(int familyIndex, RouteKind route, std::optional<int> networkReplyTimeoutMs);

// The bytes of a regular file of at most 64 MiB; raises its refusal or file error.
Job sendFile(const QString &name);
Job sendRawBytes(const QByteArray &bytes);
