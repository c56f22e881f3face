#include "sharedstate.h"

QString NoticeStr;
QByteArray CmdStr;
QString PrinterIP;
OutputFile OutFile;
