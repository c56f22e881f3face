#pragma once

#include "job.h"
#include "nvl/bitimagecommands.h"
#include "nvl/raster.h"

#include <QImage>
#include <functional>
#include <optional>

// The NV logo window's actions on a picture. hexCopy names the file that also receives the command's
// bytes (the window's HEX option).

// Why a picture just opened is refused for the printer's logo memory; none when it fits.
std::optional<QString> pictureChoiceRefusal(QSize picture);

struct PictureJob {
    Job job;
    ConversionPlan plan; // what was sampled, for the window's white bands
};

// Refused for a left trim that leaves no column and for a logo too large for the printer. threshold is
// asked for once the picture was accepted. On the network the printer is given 10 ms before the
// connection closes and 100 ms more before success is told.
PictureJob nvLogoDownload(const QImage &picture, int leftTrim, const std::function<int()> &threshold,
                          RouteKind route, const std::optional<QString> &hexCopy);
Job nvLogoPrint(int scalingIndex);
Job nvLogoPrintNormal();
Job nvLogoClear();

struct BitImageJob {
    PictureJob picture;
    BitImageSize size;
};
// Only the top-left part within the printer's limits is converted; the printer gets 100 ms to digest the
// conversion before the definition goes out.
BitImageJob bitImageDefine(const QImage &picture, int leftTrim, const std::optional<QString> &hexCopy);
Job bitImagePrintOnce();
Job bitImagePrintFourModes();

// The NV logo data of the picture as text (scrambled or plain), written to output when given.
PictureJob nvLogoDataExport(const QImage &picture, bool scrambled, const std::optional<QString> &output);

// The cutter test page with numbered copies over one opening; refused when the page cannot be built or
// its sizes cannot be sent. The raster counts its height in dots.
PictureJob cutterTest(const QImage &picture, int nulCount, int copies);
