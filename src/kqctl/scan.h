#pragma once

#include "commands.h"

// kqctl scan CIDR: the receipt printers answering on the port at the network's addresses, and nothing
// beyond them.
int scanNetwork(const Invocation &invocation, Io &io);
