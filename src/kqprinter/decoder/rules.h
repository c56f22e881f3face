#pragma once

#include "rule.h"

#include <QList>

// The commands the printer knows, by family; every rule's prefix differs from the start of every other.
QList<Rule> controlByteRules(); // single control bytes: LF, CR, FF, CAN, ...
QList<Rule> escposCommandRules();
QList<Rule> imageCommandRules();
QList<Rule> vendorCommandRules();
QList<Rule> codeCommandRules(); // barcodes and 2D codes
QList<Rule> graphicsCommandRules();

// Text between commands, decoded as GBK: printed, and shown in the log.
QString applyText(QByteArrayView bytes, Machine &machine);
