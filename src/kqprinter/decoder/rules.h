#pragma once

#include "rule.h"

#include <QList>

// The commands the printer knows, by family; every rule's prefix differs from the start of every other.
QList<Rule> controlByteRules(); // single control bytes: LF, CR, FF, CAN, ...
QList<Rule> escposCommandRules();
QList<Rule> imageCommandRules();
QList<Rule> vendorCommandRules();
QList<Rule> statusCommandRules(); // status requests, automatic status and real-time commands
QList<Rule> textStyleRules(); // rotation, print positions, tab stops, character sets
QList<Rule> pageModeRules();
QList<Rule> codeCommandRules(); // barcodes and 2D codes
QList<Rule> graphicsCommandRules();

// The four bytes of automatic status (GS a) for the printer as it is now.
QByteArray automaticStatusBytes(const Machine &machine);
// Whether the status kinds GS a enabled (its n) differ between two automatic status messages.
bool automaticStatusDiffers(QByteArrayView before, QByteArrayView now, int kinds);
// The printer's status in words, for the log.
QString statusText(const Machine &machine);

// Text between commands, decoded as the print mode says: printed, and shown in the log as printed.
QString applyText(QByteArrayView bytes, Machine &machine);

// FF and CAN in page mode: print the page and go back to standard mode; drop what the page holds.
QString printPageAndLeave(Machine &machine);
QString cancelPageData(Machine &machine);
