#include "messageboxes.h"

#include "core/apptitle.h"
#include "core/messages.h"

#include <QMessageBox>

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

} // namespace

void installMessageBoxes() {
    static MessageBoxes boxes;
    setDefaultMessageService(&boxes);
}
