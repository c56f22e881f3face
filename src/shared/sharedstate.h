#pragma once

#include "link/outputfile.h"

#include <QByteArray>
#include <QString>

// Process-wide state through which the windows cooperate. Used on the GUI thread only.
extern QString NoticeStr;
extern QByteArray CmdStr;
extern QString PrinterIP;
extern OutputFile OutFile;
