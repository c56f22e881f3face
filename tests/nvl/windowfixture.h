#pragma once

#include "app/mainwindow.h"
#include "fixturepictures.h"
#include "nvl/nvf.h"
#include "scriptedchooser.h"
#include "support/programtest.h"

#include <QTemporaryDir>

// The program's windows with a private device map, recorded messages and a scripted open dialog.
class NvWindowTest : public ProgramTest {
  protected:
    ScriptedChooser chooser;
    QTemporaryDir dir;

    // Writes the picture as a bitmap file and opens it with BitBtn1.
    void openPicture(const QImage &picture, int bits = 24) {
        chooser.answers << writeFile(dir.filePath(QStringLiteral("picture%1.bmp").arg(++files)),
                                     bitmapFile(picture, bits));
        nvf->BitBtn1->click();
    }

  private:
    int files = 0;
};
