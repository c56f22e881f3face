#include "actions/pictureactions.h"
#include "actions/toolactions.h"
#include "bitimagecommands.h"
#include "core/textconv.h"
#include "nvf.h"
#include "shared/sharedstate.h"
#include "widgets/layout.h"

void Tnvf::Button8Click() {
    CmdStr.clear();
    const BitImageJob define = bitImageDefine(Image1->picture(), StrToInt(Edit11->text()), hexCopy());
    if (!define.picture.job.refusedJob())
        Label1->setText(bitImageSizeText(define.size));
    runPicture(define.picture);
}

void Tnvf::Button9Click() {
    printer.run(bitImagePrintFourModes());
}

void Tnvf::Button10Click() {
    printer.run(bitImagePrintOnce());
}

void Tnvf::Button11Click() {
    CmdStr.clear();
    printer.run(sendFile(Edit9->text()));
}
