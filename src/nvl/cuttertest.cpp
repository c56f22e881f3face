#include "core/textconv.h"
#include "nvf.h"
#include "shared/sharedstate.h"

void Tnvf::Button4Click() {
    CmdStr.clear();
    const int nulCount = StrToInt(Edit2->text());
    const int copies = StrToInt(Edit3->text());
    const PictureJob test = cutterTest(Image1->picture(), nulCount, copies);
    const RasterGeometry &g = test.plan.geometry;
    // The raster block counts its height in dots, not in bytes.
    const int heightDots = Image1->picture().height();
    const int yL = heightDots % 256;
    const int yH = heightDots / 256;
    Edit4->setText(QString::number(g.xL));
    Edit5->setText(QString::number(g.xH));
    Edit6->setText(QString::number(yL));
    Edit7->setText(QString::number(yH));
    Edit8->setText(QString::number((g.xL + 256 * g.xH) * (yL + 256 * yH)));
    // Edit2 counts on by one for every copy written, once the route has closed however the send ended. The
    // count wraps past the largest integer as the edit's number would, never as undefined arithmetic.
    runPicture(test, [this, nulCount](const JobResult &result) {
        if (result.copiesWritten > 0)
            Edit2->setText(QString::number(static_cast<int>(static_cast<unsigned>(nulCount) +
                                                            static_cast<unsigned>(result.copiesWritten))));
    });
}
