#include "messageboxes.h"

#include "core/apptitle.h"
#include "core/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QPointer<QWidget> raising;

class MessageBoxes : public MessageService {
  public:
    void information(const QString &text) override { show(QMessageBox::NoIcon, text); }
    void error(const QString &text) override { show(QMessageBox::Critical, text); }

  private:
    static void show(QMessageBox::Icon icon, const QString &text) {
        QWidget *owner = RaisingWindow::current();
        if (!owner)
            owner = QApplication::activeWindow();
        // A dialog without minimise and maximise boxes.
        QMessageBox box(icon, QString::fromUtf8(applicationTitle), text, QMessageBox::Ok, owner,
                        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
};

} // namespace

void installMessageBoxes() {
    static MessageBoxes boxes;
    setDefaultMessageService(&boxes);
}

RaisingWindow::RaisingWindow(QWidget *window) : previous(raising) {
    raising = window;
}

RaisingWindow::~RaisingWindow() {
    raising = previous;
}

QWidget *RaisingWindow::current() {
    return raising;
}
