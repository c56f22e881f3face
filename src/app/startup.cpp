#include "startup.h"

#include "coms/form2.h"
#include "core/apptitle.h"
#include "core/layout.h"
#include "df/bmf.h"
#include "lef/ledf.h"
#include "mainwindow.h"
#include "mainwindownv.h"
#include "nvl/nvf.h"

#include <QApplication>

namespace {

// The entry controls live on the main window; their handlers open the tool windows, so they are
// connected once every window exists.
void connectEntryControls(TForm1 *form) {
    onClick(form->dcb, form, &TForm1::dcbClick);
    onClick(form->db, form, &TForm1::dbClick);
    onClick(form->lcb, form, &TForm1::lcbClick);
    onClick(form->lb, form, &TForm1::lbClick);
    onClick(form->CheckBox7, form, &TForm1::CheckBox7Click);
    onClick(form->Button3, form, &TForm1::Button3Click);
    onClick(form->nvcb, form, &TForm1::nvcbClick);
    onClick(form->nvd, form, &TForm1::nvdClick);
    onClick(form->nvp, form, &TForm1::nvpClick);
    onClick(form->bbn, form, &TForm1::bbnClick);
}

} // namespace

TForm1 *Form1 = nullptr;
Tbmf *bmf = nullptr;
Tledf *ledf = nullptr;
Tnvf *nvf = nullptr;
TForm2 *Form2 = nullptr;

void createWindows() {
    createMainWindow();
    completeWindows();
}

void createMainWindow() {
    // Only the title: a display name would be appended to every other window's caption.
    QApplication::setApplicationName(QString::fromUtf8(applicationTitle));
    Form1 = new TForm1;
    Form1->setAttribute(Qt::WA_QuitOnClose);
}

void completeWindows() {
    Form1->completeCreation();
    bmf = new Tbmf(*Form1);
    ledf = new Tledf(*Form1);
    nvf = new Tnvf(*Form1);
    Form2 = new TForm2(*Form1);
    installMainWindowNvControls();
    connectEntryControls(Form1);
    // The other windows close with the main one.
    for (QWidget *window : {static_cast<QWidget *>(bmf), static_cast<QWidget *>(ledf),
                            static_cast<QWidget *>(nvf), static_cast<QWidget *>(Form2)})
        window->setAttribute(Qt::WA_QuitOnClose, false);
}

void destroyWindows() {
    delete Form2;
    delete nvf;
    delete ledf;
    delete bmf;
    delete Form1;
    Form2 = nullptr;
    nvf = nullptr;
    ledf = nullptr;
    bmf = nullptr;
    Form1 = nullptr;
}
