#include "comport.h"

qint32 rateFromText(const QString &text) {
    static const qint32 rates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                   19200, 38400, 56000, 57600, 115200, 128000, 256000};
    for (const qint32 rate : rates)
        if (text.compare(QString::number(rate), Qt::CaseInsensitive) == 0)
            return rate;
    return 9600; // also the custom speed that "Custom" selects
}

LinkWait TComPort::waitReason() const {
    switch (flowControl) {
    case ::FlowControl::Software:
        return LinkWait::Xoff;
    case ::FlowControl::Hardware:
        return LinkWait::Cts;
    default:
        return LinkWait::Line;
    }
}
