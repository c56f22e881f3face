#include "bmpload.h"

#include "core/errors.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString notValid = QStringLiteral("Bitmap image is not valid");

[[noreturn]] void refuse() {
    throw KqError(notValid);
}

constexpr qint64 fileHeaderSize = 14;
constexpr qint64 coreHeaderSize = 12; // the old header with 16-bit sizes and 3-byte colours
constexpr qint64 infoHeaderSize = 40;
constexpr qint64 largestHeaderSize = 124;
constexpr quint32 uncompressed = 0;
constexpr quint32 rle8 = 1;
constexpr quint32 rle4 = 2;
constexpr quint32 bitFields = 3;
constexpr QRgb opaqueBlack = 0xFF000000u;

// Where the decoder takes the file's bytes from: it asks for each part once, headers first, so a
// file is never read beyond what its headers account for.
class Source {
  public:
    virtual ~Source() = default;
    virtual qint64 size() const = 0;
    // Exactly count bytes from offset at; refuses the file when they are not there.
    virtual QByteArray read(qint64 at, qint64 count) const = 0;
};

class MemorySource : public Source {
  public:
    explicit MemorySource(const QByteArray &bytes) : bytes(bytes) {}
    qint64 size() const override { return bytes.size(); }
    QByteArray read(qint64 at, qint64 count) const override {
        if (at < 0 || count < 0 || at > size() || count > size() - at)
            refuse();
        return bytes.mid(static_cast<qsizetype>(at), static_cast<qsizetype>(count));
    }

  private:
    const QByteArray &bytes;
};

#ifdef Q_OS_WIN
// Windows has no pread: each read positions the file first.
class FileSource : public Source {
  public:
    explicit FileSource(QFile &file) : file(file), fileSize(file.size()) {}
    qint64 size() const override { return fileSize; }
    QByteArray read(qint64 at, qint64 count) const override {
        if (at < 0 || count < 0 || at > fileSize || count > fileSize - at)
            refuse();
        if (!file.seek(at))
            refuse();
        const QByteArray bytes = file.read(count);
        if (bytes.size() != count)
            refuse(); // shrunk since it was measured, or unreadable
        return bytes;
    }

  private:
    QFile &file;
    qint64 fileSize;
};
#else
class FileSource : public Source {
  public:
    FileSource(int fd, qint64 size) : fd(fd), fileSize(size) {}
    qint64 size() const override { return fileSize; }
    QByteArray read(qint64 at, qint64 count) const override {
        if (at < 0 || count < 0 || at > fileSize || count > fileSize - at)
            refuse();
        QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
        qint64 done = 0;
        while (done < count) {
            const ssize_t got = ::pread(fd, bytes.data() + done, static_cast<size_t>(count - done),
                                        static_cast<off_t>(at + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                refuse(); // shrunk since it was measured, or unreadable
            done += got;
        }
        return bytes;
    }

  private:
    int fd;
    qint64 fileSize;
};
#endif

// Little-endian fields, read byte by byte within the bytes at hand.
quint32 field(const QByteArray &bytes, qint64 at, int size) {
    if (at < 0 || at + size > bytes.size())
        refuse();
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<uchar>(bytes.at(static_cast<qsizetype>(at + i)));
    return value;
}
quint16 word(const QByteArray &bytes, qint64 at) {
    return static_cast<quint16>(field(bytes, at, 2));
}
quint32 dword(const QByteArray &bytes, qint64 at) {
    return field(bytes, at, 4);
}

// One colour channel of a bit-field pixel, scaled to 0..255.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint64 maximum = 0;

    explicit Channel(quint32 m = 0) : mask(m) {
        if (mask == 0)
            return;
        while (((mask >> shift) & 1u) == 0)
            ++shift;
        maximum = mask >> shift; // a gap inside the mask only makes values the scale never reaches
    }
    int value(quint32 pixel) const {
        if (maximum == 0)
            return 0;
        const quint64 v = std::min<quint64>((pixel & mask) >> shift, maximum);
        return static_cast<int>((v * 255 + maximum / 2) / maximum);
    }
};

struct Header {
    qint64 dataOffset = 0;
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    quint32 compression = uncompressed;
    qint64 imageSize = 0;  // 0 when the header does not give it
    qint64 headersEnd = 0; // first byte after the headers and the colour masks
    int colourEntrySize = 4;
    qint64 coloursUsed = 0;
    Channel red, green, blue;
};

Header readHeader(const Source &source) {
    Header h;
    const QByteArray start = source.read(0, fileHeaderSize + 4);
    if (start[0] != 'B' || start[1] != 'M')
        refuse();
    h.dataOffset = dword(start, 10);
    const qint64 infoSize = dword(start, fileHeaderSize);
    if (infoSize != coreHeaderSize && (infoSize < infoHeaderSize || infoSize > largestHeaderSize))
        refuse();
    const QByteArray info = source.read(fileHeaderSize, infoSize);
    h.headersEnd = fileHeaderSize + infoSize;
    if (infoSize == coreHeaderSize) {
        h.width = word(info, 4);
        h.height = word(info, 6);
        h.bitsPerPixel = word(info, 10);
        h.colourEntrySize = 3;
    } else {
        h.width = static_cast<qint32>(dword(info, 4));
        h.height = static_cast<qint32>(dword(info, 8)); // 64 bits: the negation below cannot overflow
        h.bitsPerPixel = word(info, 14);
        h.compression = dword(info, 16);
        h.imageSize = dword(info, 20);
        h.coloursUsed = dword(info, 32);
        if (h.height < 0) {
            h.topDown = true;
            h.height = -h.height;
        }
    }
    const bool indexed = h.bitsPerPixel == 1 || h.bitsPerPixel == 4 || h.bitsPerPixel == 8;
    const bool direct = h.bitsPerPixel == 16 || h.bitsPerPixel == 24 || h.bitsPerPixel == 32;
    if (!indexed && !direct)
        refuse();
    switch (h.compression) {
    case uncompressed:
        if (h.bitsPerPixel == 16)
            h.red = Channel(0x7C00), h.green = Channel(0x03E0), h.blue = Channel(0x001F);
        else
            h.red = Channel(0xFF0000), h.green = Channel(0xFF00), h.blue = Channel(0xFF);
        break;
    case rle8:
    case rle4:
        if (h.bitsPerPixel != (h.compression == rle8 ? 8 : 4) || h.topDown)
            refuse();
        break;
    case bitFields: {
        if (h.bitsPerPixel != 16 && h.bitsPerPixel != 32)
            refuse();
        QByteArray masks = info.mid(infoHeaderSize, 12);
        if (masks.size() < 12) { // the info header keeps its masks right after itself
            masks = source.read(h.headersEnd, 12);
            h.headersEnd += 12;
        }
        h.red = Channel(dword(masks, 0));
        h.green = Channel(dword(masks, 4));
        h.blue = Channel(dword(masks, 8));
        break;
    }
    default:
        refuse();
    }
    if (h.width <= 0 || h.height <= 0 || h.width * h.height > maxPicturePixels)
        refuse();
    // Pixel data that overlaps the headers is not pixel data.
    if (h.dataOffset < h.headersEnd)
        refuse();
    return h;
}

// The colour table: the entries the header declares that lie before the pixel data, padded to 256
// with black. An index the file's table lacks is therefore black both on the window and in print.
QVector<QRgb> readColourTable(const Source &source, const Header &h) {
    const qint64 full = qint64(1) << h.bitsPerPixel;
    qint64 count = h.coloursUsed > 0 ? std::min(h.coloursUsed, full) : full;
    count = std::min(count, (h.dataOffset - h.headersEnd) / h.colourEntrySize);
    const QByteArray entries = source.read(h.headersEnd, count * h.colourEntrySize);
    QVector<QRgb> table(256, opaqueBlack);
    for (qint64 i = 0; i < count; ++i) {
        const char *e = entries.constData() + i * h.colourEntrySize;
        table[static_cast<int>(i)] =
            qRgb(static_cast<uchar>(e[2]), static_cast<uchar>(e[1]), static_cast<uchar>(e[0]));
    }
    return table;
}

QImage newImage(const Header &h, QImage::Format format) {
    QImage image(static_cast<int>(h.width), static_cast<int>(h.height), format);
    if (image.isNull())
        throw KqError(QStringLiteral("Out of memory"));
    return image;
}

uchar *rowLine(QImage &image, const Header &h, qint64 fileRow) {
    return image.scanLine(static_cast<int>(h.topDown ? fileRow : h.height - 1 - fileRow));
}

QImage decodeUncompressed(const Source &source, const Header &h) {
    const qint64 rowBytes = (h.width * h.bitsPerPixel + 31) / 32 * 4;
    const QByteArray data = source.read(h.dataOffset, rowBytes * h.height);
    const bool indexed = h.bitsPerPixel <= 8;
    QImage image = newImage(h, indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (indexed)
        image.setColorTable(readColourTable(source, h));
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const bool plainBytes = (h.bitsPerPixel == 24 || h.bitsPerPixel == 32) && h.red.mask == 0xFF0000 &&
                            h.green.mask == 0xFF00 && h.blue.mask == 0xFF;
    for (qint64 row = 0; row < h.height; ++row) {
        const uchar *in = bytes + row * rowBytes;
        uchar *out = rowLine(image, h, row);
        auto *rgb = reinterpret_cast<QRgb *>(out);
        switch (h.bitsPerPixel) {
        case 1:
            for (qint64 x = 0; x < h.width; ++x)
                out[x] = (in[x / 8] >> (7 - x % 8)) & 1;
            break;
        case 4:
            for (qint64 x = 0; x < h.width; ++x)
                out[x] = (in[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
            break;
        case 8:
            std::memcpy(out, in, static_cast<size_t>(h.width));
            break;
        default:
            if (plainBytes) { // blue, green, red (and one unused byte) in that order
                const int size = h.bitsPerPixel / 8;
                for (qint64 x = 0; x < h.width; ++x, in += size)
                    rgb[x] = qRgb(in[2], in[1], in[0]);
                break;
            }
            for (qint64 x = 0; x < h.width; ++x) {
                quint32 pixel = 0;
                const int size = h.bitsPerPixel / 8;
                for (int b = size - 1; b >= 0; --b)
                    pixel = pixel << 8 | in[x * size + b];
                rgb[x] = qRgb(h.red.value(pixel), h.green.value(pixel), h.blue.value(pixel));
            }
        }
    }
    return image;
}

// The longest run-length data a picture can need: every pixel its own two-byte run, an end-of-line
// code per row and the end-of-bitmap code. Bytes beyond it are never read.
qint64 longestRunData(const Header &h) {
    return 2 * h.width * h.height + 2 * h.height + 2;
}

// Run-length data decodes into a picture that starts as colour index 0 everywhere, so the pixels that
// end-of-line, delta and end-of-bitmap codes skip are index 0. Data that ends before the end-of-bitmap
// code or the last row is cut short.
QImage decodeRunLength(const Source &source, const Header &h) {
    const qint64 available = source.size() - h.dataOffset;
    if (available < 0 || (h.imageSize > 0 && h.imageSize > available))
        refuse();
    const qint64 given = h.imageSize > 0 ? h.imageSize : available;
    const QByteArray data = source.read(h.dataOffset, std::min(given, longestRunData(h)));
    QImage image = newImage(h, QImage::Format_Indexed8);
    image.setColorTable(readColourTable(source, h));
    image.fill(0);
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qint64 end = data.size();
    const bool four = h.compression == rle4;
    qint64 x = 0, row = 0;
    uchar *line = rowLine(image, h, 0);
    const auto put = [&](uchar index) {
        if (x < h.width)
            line[x] = index;
        ++x;
    };
    const auto moveTo = [&](qint64 newRow) {
        row = newRow;
        if (row < h.height)
            line = rowLine(image, h, row);
    };
    for (qint64 at = 0;;) {
        if (row >= h.height)
            return image;
        if (at + 2 > end)
            refuse();
        const int count = bytes[at];
        const int code = bytes[at + 1];
        at += 2;
        if (count > 0 && !four) { // an encoded run: count pixels of one index
            if (x < h.width)
                std::memset(line + x, code, static_cast<size_t>(std::min<qint64>(count, h.width - x)));
            x += count;
        } else if (count > 0) { // or of two alternating ones
            for (int i = 0; i < count; ++i)
                put(i % 2 == 0 ? code >> 4 : code & 0x0F);
        } else if (code == 0) { // end of line
            x = 0;
            moveTo(row + 1);
        } else if (code == 1) { // end of bitmap
            return image;
        } else if (code == 2) { // move right and down
            if (at + 2 > end)
                refuse();
            x += bytes[at];
            moveTo(row + bytes[at + 1]);
            at += 2;
        } else { // an absolute run of code pixels, padded to a whole word
            const qint64 size = four ? (code + 1) / 2 : code;
            if (at + size > end)
                refuse();
            for (int i = 0; i < code; ++i)
                put(four ? (i % 2 == 0 ? bytes[at + i / 2] >> 4 : bytes[at + i / 2] & 0x0F) : bytes[at + i]);
            at += size + size % 2;
        }
    }
}

QImage decode(const Source &source) {
    const Header header = readHeader(source);
    if (header.compression == rle8 || header.compression == rle4)
        return decodeRunLength(source, header);
    return decodeUncompressed(source, header);
}

#ifndef Q_OS_WIN
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    const int fd;
};
#endif

} // namespace

QImage decodeBitmap(const QByteArray &file) {
    return decode(MemorySource(file));
}

QImage loadPicture(const QString &fileName) {
    const QString extension = QFileInfo(fileName).suffix();
    if (extension.compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0)
        throw KqError(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    const auto cannotOpen = [&](const QString &reason) {
        return KqError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
    };
    const QString notRegular = QStringLiteral("Not a regular file");
#ifdef Q_OS_WIN
    // Only a regular file is a picture. Windows has no FIFOs; a device (a port) opens without waiting and is
    // refused before anything is read.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        throw cannotOpen(notRegular);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw cannotOpen(file.errorString());
    if (file.isSequential())
        throw cannotOpen(notRegular);
    return decode(FileSource(file));
#else
    // Only a regular file is a picture: a FIFO or a device is refused before it is opened, and the open
    // itself never waits, should the name change to one in between.
    const QByteArray path = QFile::encodeName(fileName);
    struct stat status {};
    if (::stat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        throw cannotOpen(notRegular);
    const Descriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.fd < 0)
        throw cannotOpen(QString::fromLocal8Bit(std::strerror(errno)));
    if (::fstat(file.fd, &status) != 0)
        throw cannotOpen(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(status.st_mode))
        throw cannotOpen(notRegular);
    return decode(FileSource(file.fd, status.st_size));
#endif
}
