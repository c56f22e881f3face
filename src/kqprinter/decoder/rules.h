#pragma once

#include "rule.h"

#include <QList>

// The commands the printer knows, by family; every rule's prefix differs from the start of every other.
QList<Rule> controlByteRules(); // single control bytes: LF, CR, FF, CAN, ...
QList<Rule> escposCommandRules();
QList<Rule> imageCommandRules();
QList<Rule> vendorCommandRules();
QList<Rule> statusCommandRules(); // status requests, automatic status and real-time commands

// The four bytes of automatic status (GS a) for the printer as it is now.
QByteArray automaticStatusBytes(const Machine &machine);
// Whether the status kinds GS a enabled (its n) differ between two automatic status messages.
bool automaticStatusDiffers(QByteArrayView before, QByteArrayView now, int kinds);
// The printer's status in words, for the log.
QString statusText(const Machine &machine);

// Text between commands, decoded as GBK: printed, and shown in the log.
QString applyText(QByteArrayView bytes, Machine &machine);
