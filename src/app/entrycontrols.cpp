// The main window's entry controls of the black-mark, LED and status windows.
#include "coms/form2.h"
#include "df/bmf.h"
#include "lef/ledf.h"
#include "mainwindow.h"
#include "startup.h"

namespace {

constexpr int com1Index = 2;
constexpr int rate2400Index = 0;

template <class Window> void showWindow(Window *window) {
    window->show();
    window->raise();
}

} // namespace

void TForm1::dcbClick() {
    db->setEnabled(dcb->isChecked());
}

void TForm1::dbClick() {
    showWindow(bmf);
}

void TForm1::lcbClick() {
    lb->setEnabled(lcb->isChecked());
    if (!lcb->isChecked())
        return; // the port and rate choice stay as they are
    // Selections made here raise no change handler of the lists.
    selectPort(com1Index, rate2400Index);
}

void TForm1::lbClick() {
    // The display is driven over a serial line at 2400 baud; the texts must match exactly.
    if (dk->currentText().left(3) != QLatin1String("COM")) {
        showMessage(QStringLiteral("You must select Serial Port for KQ-A350's LED Display!!"));
        return;
    }
    if (sd->currentText() != QLatin1String("2400")) {
        showMessage(QStringLiteral("You must select 2400bps for KQ-A350's LED Display!!"));
        return;
    }
    showWindow(ledf);
}

void TForm1::CheckBox7Click() {
    Button3->setEnabled(CheckBox7->isChecked());
}

void TForm1::Button3Click() {
    showWindow(Form2);
}
