#pragma once

#include "rule.h"

#include <QList>

// The commands the printer knows, by family; every rule's prefix differs from the start of every other.
QList<Rule> controlByteRules(); // single control bytes: LF, CR, FF, CAN, ...
QList<Rule> escposCommandRules();
QList<Rule> imageCommandRules();
QList<Rule> vendorCommandRules();
QList<Rule> textStyleRules(); // rotation, print positions, tab stops, character sets
QList<Rule> pageModeRules();

// Text between commands, decoded as the print mode says: printed, and shown in the log as printed.
QString applyText(QByteArrayView bytes, Machine &machine);

// FF and CAN in page mode: print the page and go back to standard mode; drop what the page holds.
QString printPageAndLeave(Machine &machine);
QString cancelPageData(Machine &machine);
