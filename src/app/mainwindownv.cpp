#include "mainwindownv.h"

#include "actions/pictureactions.h"
#include "mainwindow.h"
#include "nvl/bmpload.h"
#include "nvl/nvf.h"
#include "nvl/opendialog.h"
#include "nvl/raster.h"
#include "nvl/samples.h"
#include "shared/sharedstate.h"
#include "startup.h"

#include <QPixmap>

namespace {

const char dialogName[] = "OpenDialog1";

} // namespace

TOpenDialog *mainOpenDialog() {
    return Form1 ? Form1->findChild<TOpenDialog *>(QLatin1String(dialogName), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

void installMainWindowNvControls() {
    if (!Form1 || mainOpenDialog())
        return;
    auto *dialog = new TOpenDialog(Form1);
    dialog->setObjectName(QLatin1String(dialogName));
    // A description without a pattern: the dialog then lists every file.
    dialog->Filter = QStringLiteral("位图文件（*.Bmp)");
    Form1->Image1->setPixmap(QPixmap::fromImage(mainWindowSample()));
}

void TForm1::nvcbClick() {
    const bool enabled = nvcb->isChecked();
    for (QWidget *control :
         {static_cast<QWidget *>(nvd), static_cast<QWidget *>(nvp), static_cast<QWidget *>(bbn)})
        control->setEnabled(enabled);
}

void TForm1::nvdClick() {
    nvf->show();
    nvf->raise();
}

void TForm1::nvpClick() {
    nvLogoPrinter.run(nvLogoPrintNormal());
}

void TForm1::bbnClick() {
    TOpenDialog *dialog = mainOpenDialog();
    dialog->FilterIndex = 1;
    if (dialog->Execute(this))
        Image1->setPixmap(QPixmap::fromImage(loadPicture(dialog->FileName)));
    const QSize picture = Image1->pixmap().size();
    if (rasterGeometry(picture.width(), picture.height()).tooLarge())
        showMessage(QStringLiteral("BMP图形太大!请重新选择!"));
}
