// The main window's handlers of the panel's NV logo print and picture buttons.
#include "actions/pictureactions.h"
#include "mainwindow.h"
#include "nvl/bmpload.h"

#include <QPixmap>

void TForm1::nvpClick() {
    nvLogoPrinter.run(nvLogoPrintNormal());
}

void TForm1::bbnClick() {
    OpenDialog1->FilterIndex = 1;
    if (OpenDialog1->Execute(this))
        panel->Image1->setPixmap(QPixmap::fromImage(loadPicture(OpenDialog1->FileName)));
    if (const std::optional<QString> refusal = pictureChoiceRefusal(panel->Image1->pixmap().size()))
        showMessage(*refusal);
}
