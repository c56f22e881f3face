#include "nvf.h"
#include "shared/sharedstate.h"

// Builds the export text of the picture's NV logo definition in CmdStr and writes it to the HEX file
// when the HEX option is ticked.
void Tnvf::exportNvLogoData(bool scrambled) {
    CmdStr.clear();
    runPicture(nvLogoDataExport(Image1->picture(), scrambled, hexCopy()));
}

void Tnvf::Button6Click() {
    exportNvLogoData(false);
}

void Tnvf::Button7Click() {
    exportNvLogoData(true);
}
