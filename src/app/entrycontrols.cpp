// The main window's handlers of the panel's buttons that open the black-mark, LED and status windows.
#include "mainwindow.h"
#include "widgets/layout.h"

namespace {

void showWindow(QWidget *window) {
    window->show();
    window->raise();
}

} // namespace

void TForm1::connectEntryButtons() {
    const struct {
        QPushButton *button;
        void (TForm1::*handler)();
    } buttons[] = {{panel->db, &TForm1::dbClick},           {panel->lb, &TForm1::lbClick},
                   {panel->Button3, &TForm1::Button3Click}, {panel->nvd, &TForm1::nvdClick},
                   {panel->nvp, &TForm1::nvpClick},         {panel->bbn, &TForm1::bbnClick}};
    for (const auto &b : buttons)
        onClick(b.button, this, b.handler);
}

void TForm1::dbClick() {
    showWindow(tools.blackMark);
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
    showWindow(tools.ledDisplay);
}

void TForm1::Button3Click() {
    showWindow(tools.status);
}

void TForm1::nvdClick() {
    showWindow(tools.nvLogo);
}
