// The main window's handlers of the panel's NV logo print and picture buttons.
#include "actions/pictureactions.h"
#include "mainwindow.h"
#include "nvl/bmpload.h"
#include "nvl/raster.h"

#include <QPixmap>

void TForm1::nvpClick() {
    nvLogoPrinter.run(nvLogoPrintNormal());
}

void TForm1::bbnClick() {
    OpenDialog1->FilterIndex = 1;
    if (OpenDialog1->Execute(this))
        panel->Image1->setPixmap(QPixmap::fromImage(loadPicture(OpenDialog1->FileName)));
    const QSize picture = panel->Image1->pixmap().size();
    if (rasterGeometry(picture.width(), picture.height()).tooLarge())
        showMessage(QStringLiteral("BMP图形太大!请重新选择!"));
}
