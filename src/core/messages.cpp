#include "messages.h"

#include "errors.h"

#include <QTextStream>
#include <new>
#include <stdexcept>

namespace {

// A program without windows has no boxes: its texts go to standard error.
class StandardError : public MessageService {
  public:
    void information(const QString &text) override { write(text); }
    void error(const QString &text) override { write(text); }

  private:
    static void write(const QString &text) { QTextStream(stderr) << text << Qt::endl; }
};

MessageService *installed = nullptr;
MessageService *defaultService = nullptr;

} // namespace

MessageService &messages() {
    static StandardError standardError;
    if (installed)
        return *installed;
    return defaultService ? *defaultService : standardError;
}

void setMessageService(MessageService *service) {
    installed = service;
}

void setDefaultMessageService(MessageService *service) {
    defaultService = service;
}

QString errorBoxText(const QString &message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString errorText(const std::exception &error) {
    if (const auto *own = dynamic_cast<const KqError *>(&error))
        return own->message();
    // The library's own texts ("std::bad_alloc") mean nothing to a user.
    if (dynamic_cast<const std::bad_alloc *>(&error) || dynamic_cast<const std::length_error *>(&error))
        return QStringLiteral("Out of memory");
    return QStringLiteral("Unknown error");
}

void handleError(const std::exception &error) {
    try {
        messages().error(errorBoxText(errorText(error)));
    } catch (...) {
        // Nothing may leave the handler guard, not even a failing message box.
    }
}
