#include "pictureactions.h"

#include "core/errors.h"
#include "nvl/cuttertestpage.h"
#include "nvl/exportstext.h"
#include "nvl/nvlogo.h"

namespace {

constexpr int downloadPauseAfterSendMs = 10;
constexpr int downloadPauseAfterCloseMs = 100;
constexpr int defineSettleMs = 100;
constexpr int afterEntriesPauseMs = 100;
constexpr int afterLinesPauseMs = 50;

const QString tooLargeToDownload = QStringLiteral("BMP图形太大，不能下载！请重新选择!");

JobRefusal tooLargeToDownloadRefusal(QSize picture, const RasterGeometry &geometry) {
    return {RefusalKind::LogoTooLarge, tooLargeToDownload, double(geometry.dataSize), double(dataSizeLimit),
            picture};
}

JobRefusal trimRefusal(const QString &text, const QImage &picture, int leftTrim) {
    return {RefusalKind::TrimTooLarge, text, double(leftTrim), double(qint64(picture.width()) + 7),
            picture.size()};
}

void copyTo(Job &job, const std::optional<QString> &hexCopy) {
    if (hexCopy)
        job.steps.append(FileStep{*hexCopy, job.command});
}

} // namespace

std::optional<QString> pictureChoiceRefusal(QSize picture) {
    if (!rasterGeometry(picture.width(), picture.height()).tooLarge())
        return std::nullopt;
    return QStringLiteral("BMP图形太大!请重新选择!");
}

PictureJob nvLogoDownload(const QImage &picture, int leftTrim, const std::function<int()> &threshold,
                          RouteKind route, const std::optional<QString> &hexCopy) {
    if (const std::optional<QString> refusal = leftTrimRefusal(picture.width(), leftTrim))
        return {Job::refused(trimRefusal(*refusal, picture, leftTrim)), {}};
    const RasterGeometry geometry =
        conversionPlan(ConversionCommand::NvLogoDownload, picture.size(), leftTrim).geometry;
    if (geometry.tooLarge())
        return {Job::refused(tooLargeToDownloadRefusal(picture.size(), geometry)), {}};
    const ConversionPlan plan =
        conversionPlan(ConversionCommand::NvLogoDownload, picture.size(), leftTrim, threshold());
    Job job;
    job.command = nvLogoDownloadCommand(picture, plan);
    copyTo(job, hexCopy);
    if (route != RouteKind::Network) {
        job.steps.append(SendStep{job.command});
        return {job, plan};
    }
    job.steps.append(SendStep{job.command, SendVariant{downloadPauseAfterSendMs}});
    job.steps.append(PauseStep{downloadPauseAfterCloseMs});
    job.steps.append(NoticeStep{QStringLiteral("恭喜！！NV Logo 下载成功！")});
    return {job, plan};
}

Job nvLogoPrint(int scalingIndex) {
    return Job::sending(nvLogoPrintCommand(scalingIndex));
}

Job nvLogoPrintNormal() {
    return Job::sending(nvLogoPrintNormalCommand());
}

Job nvLogoClear() {
    return Job::sending(nvLogoClearCommand());
}

BitImageJob bitImageDefine(const QImage &picture, int leftTrim, const std::optional<QString> &hexCopy) {
    if (const std::optional<QString> refusal = leftTrimRefusal(picture.width(), leftTrim))
        return {{Job::refused(trimRefusal(*refusal, picture, leftTrim)), {}}, {}};
    ConversionPlan plan = conversionPlan(ConversionCommand::DefineBitImage, picture.size(), leftTrim);
    const BitImageSize size = limitBitImage(plan.geometry.widthBytes, plan.geometry.heightBytes);
    plan.sample.columns = 8 * size.x;
    plan.sample.rows = 8 * size.y;
    Job job;
    job.command = defineBitImageCommand(size, convert(picture, plan));
    job.steps.append(PauseStep{defineSettleMs});
    copyTo(job, hexCopy);
    job.steps.append(SendStep{job.command});
    // The message promises a defined image: it follows only a send that delivered every byte.
    job.steps.append(NoticeStep{QStringLiteral("恭喜！！定义下载位图成功！")});
    return {{job, plan}, size};
}

Job bitImagePrintOnce() {
    return Job::sending(printBitImageOnceCommand());
}

Job bitImagePrintFourModes() {
    return Job::sending(printBitImageFourModesCommand());
}

PictureJob nvLogoDataExport(const QImage &picture, bool scrambled, const std::optional<QString> &output) {
    const ConversionPlan plan = conversionPlan(
        scrambled ? ConversionCommand::ScrambledData : ConversionCommand::ConvertedDataText, picture.size());
    if (plan.geometry.tooLarge())
        return {Job::refused(tooLargeToDownloadRefusal(picture.size(), plan.geometry)), plan};
    const QByteArray definition = nvLogoDefinition(picture, plan);
    Job job;
    job.command = removeSpaceCommas(
        breakIntoLines(scrambled ? scrambledEntries(definition) : plainEntries(definition)));
    job.steps.append(PauseStep{afterEntriesPauseMs});
    job.steps.append(PauseStep{afterLinesPauseMs});
    copyTo(job, output);
    return {job, plan};
}

PictureJob cutterTest(const QImage &picture, int nulCount, int copies) {
    const ConversionPlan plan = conversionPlan(ConversionCommand::CutterTest, picture.size());
    const RasterGeometry &g = plan.geometry;
    if (!cutterTestPictureFits(g.widthBytes, picture.height()))
        return {Job::refused(
                    {RefusalKind::PictureTooLarge,
                     QStringLiteral("The picture is too large for the cutter test: its raster must be "
                                    "at most %1 bytes wide and %1 dots high, and the page at most 16 MiB.")
                         .arg(cutterRasterLimit),
                     0, double(cutterRasterLimit), picture.size()}),
                plan};
    if (const qint64 largest = largestCutterNulCount(g.widthBytes, picture.height()); nulCount > largest)
        return {Job::refused(tooLongRefusal(QStringLiteral("The count of 00 bytes"), nulCount, largest)),
                plan};
    Job job;
    job.command = cutterTestPage(
        cutterRasterBlock(static_cast<int>(g.widthBytes), picture.height(), convert(picture, plan)),
        nulCount);
    // Without copies the route is still opened (a device file is truncated) and nothing is written.
    job.steps.append(copies > 0 ? SendStep{job.command, {}, copies, cutterCopyHeader}
                                : SendStep{QByteArray()});
    return {job, plan};
}
