#include "messages.h"

#include "apptitle.h"
#include "errors.h"

#include <QMessageBox>
#include <new>
#include <stdexcept>

namespace {

class MessageBoxes : public MessageService {
  public:
    void information(const QString &text) override { show(QMessageBox::NoIcon, text); }
    void error(const QString &text) override { show(QMessageBox::Critical, text); }

  private:
    static void show(QMessageBox::Icon icon, const QString &text) {
        QMessageBox box(icon, QString::fromUtf8(applicationTitle), text, QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
};

MessageService *installed = nullptr;

} // namespace

MessageService &messages() {
    static MessageBoxes boxes;
    return installed ? *installed : boxes;
}

void setMessageService(MessageService *service) {
    installed = service;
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
