#include "core/errors.h"
#include "core/messages.h"
#include "core/textconv.h"
#include "cuttertestpage.h"
#include "nvf.h"
#include "shared/send.h"
#include "shared/sharedstate.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <memory>

void Tnvf::Button4Click() {
    CmdStr.clear();
    const int nulCount = StrToInt(Edit2->text());
    const QImage &picture = Image1->picture();
    const ConversionPlan plan = conversionPlan(ConversionCommand::CutterTest, picture.size());
    const RasterGeometry &g = plan.geometry;
    // The raster block counts its height in dots, not in bytes.
    const int heightDots = picture.height();
    const int yL = heightDots % 256;
    const int yH = heightDots / 256;
    Edit4->setText(QString::number(g.xL));
    Edit5->setText(QString::number(g.xH));
    Edit6->setText(QString::number(yL));
    Edit7->setText(QString::number(yH));
    Edit8->setText(QString::number((g.xL + 256 * g.xH) * (yL + 256 * yH)));
    if (const std::optional<QString> refusal = cutterTestRefusal(g.widthBytes, heightDots, nulCount)) {
        showMessage(*refusal);
        return;
    }
    blankFill(plan);
    CmdStr = cutterTestPage(
        cutterRasterBlock(static_cast<int>(g.widthBytes), heightDots, convert(picture, plan)), nulCount);

    // One opening for all copies. Any failure from here on unwinds through the route, which closes
    // itself, so the device or port is released before the error is shown.
    // Edit2 counts on by one for every copy written. It is set once, on every way out of the handler
    // (after the route has closed), which leaves the same number as setting it after each copy without
    // the cost of a widget update per copy. The count wraps past the largest integer as the edit's number
    // would, never as undefined arithmetic.
    unsigned written = 0;
    const auto counter = qScopeGuard([this, nulCount, &written] {
        if (written > 0)
            Edit2->setText(QString::number(static_cast<int>(static_cast<unsigned>(nulCount) + written)));
    });
    const std::unique_ptr<Route> route = openShownRoute(currentPortChoice(NameSource::Texts));
    if (!route)
        return;
    const int copies = StrToInt(Edit3->text());
    QByteArray copy;
    copy.reserve(CmdStr.size() + 16);
    for (int k = 1; k <= copies; ++k) {
        copy.truncate(0);
        copy += cutterCopyHeader(k);
        copy += CmdStr;
        if (!writeShown(*route, copy))
            return; // "Send error" has been shown and the connection closed
        ++written;
    }
    route->close();
}
