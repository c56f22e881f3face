// The bitmap loader on any bytes, with both raster layouts on what it accepts.
#include "core/errors.h"
#include "fuzzcheck.h"
#include "nvl/bmpload.h"
#include "nvl/raster.h"

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sanitizer/allocator_interface.h>

namespace {

// Every allocation is filled with this byte, so a pixel the decoder never writes shows up as a
// difference between two decodings made with different fillings.
unsigned char fillByte = 0;

void fillAllocation(const volatile void *pointer, size_t size) {
    std::memset(const_cast<void *>(pointer), fillByte, size);
}

QImage decodeWithFill(const QByteArray &file, unsigned char fill, bool &accepted) {
    fillByte = fill;
    accepted = true;
    try {
        return decodeBitmap(file);
    } catch (const KqError &) {
        accepted = false;
        return {};
    }
}

// The dot data read pixel by pixel from the true-colour form, which is what the window paints.
QByteArray referenceRows(const QImage &painted, const RasterSample &s) {
    QByteArray bytes(s.columns / 8 * s.rows, '\0');
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c)
            if (r < painted.height() && c < painted.width() && isDot(painted.pixel(c, r), s.threshold))
                bytes[r * (s.columns / 8) + c / 8] |= static_cast<char>(0x80 >> (c % 8));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    __sanitizer_install_malloc_and_free_hooks(fillAllocation, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    const QByteArray file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    bool accepted = false;
    const QImage picture = decodeWithFill(file, 0x00, accepted);
    bool acceptedAgain = false;
    const QImage again = decodeWithFill(file, 0xFF, acceptedAgain);
    fillByte = 0;
    FUZZ_CHECK(accepted == acceptedAgain);
    if (!accepted)
        return 0;
    // Every pixel is defined: the same file gives the same picture whatever memory held before.
    FUZZ_CHECK(picture == again);
    FUZZ_CHECK(!picture.isNull());
    FUZZ_CHECK(qint64(picture.width()) * picture.height() <= maxPicturePixels);
    FUZZ_CHECK(picture.format() == QImage::Format_RGB32 ||
               (picture.format() == QImage::Format_Indexed8 && picture.colorTable().size() == 256));

    // One colour rule: both layouts print what the window paints, pixel for pixel.
    RasterSample sample;
    sample.columns = std::min<qint64>(bytesOf(picture.width()), 16) * 8;
    sample.rows = std::min<qint64>(bytesOf(picture.height()), 16) * 8;
    // The sampled corner as the window paints it, in true colour.
    const QImage painted = picture
                               .copy(0, 0, std::min<int>(picture.width(), sample.columns),
                                     std::min<int>(picture.height(), sample.rows))
                               .convertToFormat(QImage::Format_RGB32);
    const QByteArray rows = rowByteData(picture, sample);
    FUZZ_CHECK(rows == referenceRows(painted, sample));
    FUZZ_CHECK(rows == rowByteData(painted, sample));
    const QByteArray columns = columnByteData(picture, sample);
    FUZZ_CHECK(columns.size() == sample.columns * sample.rows / 8);
    FUZZ_CHECK(columns == columnByteData(painted, sample));
    // The two layouts hold the same dots.
    for (int r = 0; r < sample.rows; ++r)
        for (int c = 0; c < sample.columns; ++c) {
            const bool inRow = rows[r * (sample.columns / 8) + c / 8] & (0x80 >> (c % 8));
            const bool inColumn = columns[c * (sample.rows / 8) + r / 8] & (0x80 >> (r % 8));
            FUZZ_CHECK(inRow == inColumn);
        }
    return 0;
}
