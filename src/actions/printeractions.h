#pragma once

#include "job.h"
#include "service/impacttest.h"

#include <functional>

// The main window's and the service panel's actions. Item indexes are those of the window's lists.

Job autoDisconnect(int itemIndex); // 0: off; 1 to 9: on after that many minutes
Job autoDisconnectOff();

Job printTest(int count, int lineLength); // refused above the 16 MiB rule
Job cashDrawer();
Job cut();

// The impact mechanism test; refused above the 16 MiB rule. mode is asked for only when the range
// holds lines, after the range was accepted.
Job impactTest(ImpactTestSettings settings, const std::function<int()> &mode);

Job printH();
Job parameterT(const QString &digit); // raises the conversion error for a text that is not hexadecimal
Job defaultCodePage(int page);
Job codePagePrint();

// Refused on a parallel port or without a port: the rate can only be set over the serial line (or the
// network).
Job serialRate(RouteKind route, const QString &rateItem);
Job beeper(int count, int time);
Job density(int itemIndex);
Job autoLineFeed(int itemIndex);
Job reprint(int itemIndex);
Job emulation(int itemIndex);
Job buzzer(int itemIndex);
Job smallFont(int itemIndex);
