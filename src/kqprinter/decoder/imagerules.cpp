// Commands that carry dot data: bit images, raster images, NV logos and the downloaded bit image.
#include "dots.h"
#include "machine.h"
#include "paper.h"
#include "rules.h"

#include <QJsonObject>

namespace {

// Bytes per column of ESC * by mode: 8-dot modes 1, 24-dot modes 3.
int bitImageColumnBytes(int m) {
    return (m == 32 || m == 33) ? 3 : 1;
}

qint64 bitImageExtent(QByteArrayView bytes) {
    return 5 + qint64(wordAt(bytes, 3)) * bitImageColumnBytes(byteAt(bytes, 2));
}

QString bitImage(QByteArrayView bytes, Machine &machine) {
    const int m = byteAt(bytes, 2), columns = wordAt(bytes, 3), height = bitImageColumnBytes(m);
    const bool singleDensity = m == 0 || m == 32;
    if (Paper *paper = machine.paper())
        paper->addLineImage(columnByteDots(bytes.sliced(5), columns, height), singleDensity ? 2 : 1, 1);
    return QStringLiteral("bit image: ") + QString::number(columns) + QStringLiteral(" × ") +
           QString::number(height * 8) + QStringLiteral(" dots, ") +
           (singleDensity ? QStringLiteral("single") : QStringLiteral("double")) + QStringLiteral(" density");
}

// Scaling of m 0 to 3 (or "0" to "3"): bit 0 doubles the width, bit 1 the height.
struct Scaling {
    int x, y;
    const char *name;
};

Scaling scalingOf(int m) {
    static const Scaling scalings[] = {{1, 1, "normal size"},
                                       {2, 1, "double width"},
                                       {1, 2, "double height"},
                                       {2, 2, "double width and height"}};
    return scalings[m & 3];
}

qint64 rasterExtent(QByteArrayView bytes) {
    return 8 + qint64(wordAt(bytes, 4)) * wordAt(bytes, 6);
}

QString raster(QByteArrayView bytes, Machine &machine) {
    const int widthBytes = wordAt(bytes, 4), rows = wordAt(bytes, 6);
    const Scaling scaling = scalingOf(byteAt(bytes, 3));
    if (Paper *paper = machine.paper())
        paper->printImage(rowByteDots(bytes.sliced(8), widthBytes, rows), scaling.x, scaling.y,
                          machine.state.mode);
    return QStringLiteral("raster image: %1 × %2 dots, %3")
        .arg(widthBytes * 8)
        .arg(rows)
        .arg(QLatin1String(scaling.name));
}

qint64 nvLogoExtent(QByteArrayView bytes) {
    qint64 position = 3;
    for (int image = 0; image < byteAt(bytes, 2); ++image) {
        if (position + 4 > bytes.size())
            return -(position + 4);
        position += 4 + qint64(wordAt(bytes, position)) * wordAt(bytes, position + 2) * 8;
    }
    return position;
}

QJsonObject pictureSetting(const QImage &dots, const QString &file) {
    return QJsonObject{{"width", dots.width()}, {"height", dots.height()}, {"file", file}};
}

QString nvLogoDefinition(QByteArrayView bytes, Machine &machine) {
    const int count = byteAt(bytes, 2);
    QList<QImage> logos;
    QStringList sizes;
    qsizetype position = 3;
    for (int image = 0; image < count; ++image) {
        const int widthBytes = wordAt(bytes, position), heightBytes = wordAt(bytes, position + 2);
        const qsizetype size = qsizetype(widthBytes) * heightBytes * 8;
        logos << columnByteDots(bytes.sliced(position + 4, size), widthBytes * 8, heightBytes);
        sizes << QStringLiteral("%1 × %2 dots").arg(widthBytes * 8).arg(heightBytes * 8);
        position += 4 + size;
    }
    machine.state.nvLogos = logos;
    QJsonValue setting;
    for (int image = 0; image < logos.size(); ++image) {
        const QString file = machine.storePicture(QStringLiteral("nv-logo-%1").arg(image + 1), logos[image]);
        if (image == 0)
            setting = QJsonObject{{"images", count},
                                  {"width", logos[0].width()},
                                  {"height", logos[0].height()},
                                  {"file", file}};
    }
    machine.state.set(QStringLiteral("nv_logo"), setting);
    if (count == 1)
        return QStringLiteral("NV logo 1 defined: %1").arg(sizes[0]);
    return QStringLiteral("NV logos defined: %1 (%2)").arg(count).arg(sizes.join(", "));
}

QString nvLogoPrint(QByteArrayView bytes, Machine &machine) {
    const int n = byteAt(bytes, 2);
    const Scaling scaling = scalingOf(byteAt(bytes, 3));
    if (n < 1 || n > machine.state.nvLogos.size())
        return QStringLiteral("print NV logo %1, %2: not defined").arg(n).arg(QLatin1String(scaling.name));
    if (Paper *paper = machine.paper())
        paper->printImage(machine.state.nvLogos[n - 1], scaling.x, scaling.y, machine.state.mode);
    return QStringLiteral("print NV logo %1, %2").arg(n).arg(QLatin1String(scaling.name));
}

qint64 downloadedImageExtent(QByteArrayView bytes) {
    return 4 + qint64(byteAt(bytes, 2)) * byteAt(bytes, 3) * 8;
}

QString downloadedImageDefinition(QByteArrayView bytes, Machine &machine) {
    const int widthBytes = byteAt(bytes, 2), heightBytes = byteAt(bytes, 3);
    machine.state.bitImage = columnByteDots(bytes.sliced(4), widthBytes * 8, heightBytes);
    const QString file = machine.storePicture(QStringLiteral("bit-image"), machine.state.bitImage);
    machine.state.set(QStringLiteral("bit_image"), pictureSetting(machine.state.bitImage, file));
    return QStringLiteral("bit image defined: %1 × %2 dots").arg(widthBytes * 8).arg(heightBytes * 8);
}

QString downloadedImagePrint(QByteArrayView bytes, Machine &machine) {
    const Scaling scaling = scalingOf(byteAt(bytes, 2));
    if (machine.state.bitImage.isNull())
        return QStringLiteral("print bit image, %1: not defined").arg(QLatin1String(scaling.name));
    if (Paper *paper = machine.paper())
        paper->printImage(machine.state.bitImage, scaling.x, scaling.y, machine.state.mode);
    return QStringLiteral("print bit image, %1").arg(QLatin1String(scaling.name));
}

const Rule imageRules[] = {
    {"\x1B\x2A", 2, 3, bitImageExtent, 5, "bit image", bitImage},
    {"\x1D\x76\x30", 3, 5, rasterExtent, 8, "raster image", raster},
    {"\x1C\x71", 2, 1, nvLogoExtent, 7, "NV logo definition", nvLogoDefinition},
    {"\x1C\x70", 2, 2, nullptr, 0, "NV logo print", nvLogoPrint},
    {"\x1D\x2A", 2, 2, downloadedImageExtent, 4, "bit image definition", downloadedImageDefinition},
    {"\x1D\x2F", 2, 1, nullptr, 0, "bit image print", downloadedImagePrint},
};

} // namespace

QList<Rule> imageCommandRules() {
    return QList<Rule>(std::begin(imageRules), std::end(imageRules));
}
