#include "startup.h"

#include "coms/form2.h"
#include "core/apptitle.h"
#include "df/bmf.h"
#include "lef/ledf.h"
#include "mainwindow.h"
#include "nvl/nvf.h"
#include "widgets/layout.h"
#include "widgets/messageboxes.h"

#include <QApplication>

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
    installMessageBoxes();
    // Only the title: a display name would be appended to every other window's caption.
    QApplication::setApplicationName(QString::fromUtf8(applicationTitle));
    Form1 = new TForm1;
    Form1->setAttribute(Qt::WA_QuitOnClose);
    Form1->FormCreate();
    QObject::connect(Form1, &TForm1::serviceModeRequested, Form1, [] { showServiceMode(); });
}

void showServiceMode() {
    if (!Form1->panel)
        completeWindows();
    Form1->showServicePanel();
}

void completeWindows() {
    // The tool windows send through the main window's entry; the main window's panel opens them.
    bmf = new Tbmf(*Form1);
    ledf = new Tledf(*Form1);
    nvf = new Tnvf(*Form1);
    Form2 = new TForm2(*Form1);
    Form1->completeCreation({bmf, ledf, nvf, Form2});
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
