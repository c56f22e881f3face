#include "statusexchange.h"

#include "link/comport.h"

#include <QScopeGuard>
#include <QThread>

namespace {

constexpr unsigned long replyWaitMs = 30;
constexpr unsigned long roundPauseMs = 20;

} // namespace

QByteArray exchangeStatus(TComPort &port, const QString &portName, const QString &rateText,
                          const QByteArray &request) {
    port.setPort(portName);
    port.setBaudRate(rateFromText(rateText));
    return exchangeStatus(port, request);
}

QByteArray exchangeStatus(TComPort &port, const QByteArray &request) {
    // The port closes however the exchange ends.
    const auto closing = qScopeGuard([&port] { port.Close(); });
    port.Open();
    QByteArray reply;
    for (int round = 0; round < statusRounds; ++round) {
        port.Write(request);
        QThread::msleep(replyWaitMs);
        reply += port.Read(1);
        QThread::msleep(roundPauseMs);
    }
    return reply;
}
