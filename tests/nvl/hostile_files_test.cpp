// Pictures that are not what their files promise on Linux: sparse files, FIFOs, devices; and the memory the
// loader takes for them.
#include "fixturepictures.h"
#include "nvl/bmpload.h"
#include "support/bitmapwriter.h"
#include "support/errortext.h"
#include "support/gtestqt.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const QString notValid = QStringLiteral("Bitmap image is not valid");
const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);

long maxResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(LargeFiles, AGigabyteFileWithASmallPictureIsReadNoFurtherThanItsPixels) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sparse.bmp"));
    writeFile(path, bitmapFile(paintedPicture(8, 8, [](int x, int) { return x < 4 ? black : white; }), 24));
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 1LL << 30), 0); // a sparse gigabyte
    const long before = maxResidentKiB();
    const QImage picture = loadPicture(path);
    EXPECT_EQ(picture.size(), QSize(8, 8));
    EXPECT_EQ(picture.pixel(0, 0) | 0xFF000000u, black);
    EXPECT_LT(maxResidentKiB() - before, 64 * 1024) << "KiB more at peak";
}

TEST(LargeFiles, AHeaderPromisingMoreThanTheFileHoldsIsRefusedUnread) {
    QTemporaryDir dir;
    BitmapFields parts;
    parts.width = 8000;
    parts.height = 8000;
    parts.bits = 24; // 192 MB of pixel data that the file does not hold
    const QString path = writeFile(dir.filePath(QStringLiteral("promise.bmp")), bitmapBytes(parts));
    const long before = maxResidentKiB();
    EXPECT_EQ(errorOf([&] { loadPicture(path); }), notValid);
    EXPECT_LT(maxResidentKiB() - before, 64 * 1024);
}

TEST(OtherFiles, AFifoIsRefusedWithoutWaitingForAWriter) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fifo.bmp"));
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    auto loading = std::async(std::launch::async, [&] { return errorOf([&] { loadPicture(path); }); });
    if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK); // set the loader free
        loading.wait();
        ::close(writer);
        FAIL() << "the loader waited on the FIFO";
    }
    EXPECT_EQ(loading.get(), QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(path));
}

TEST(OtherFiles, ADeviceIsRefusedUnread) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("zero.bmp"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    EXPECT_EQ(errorOf([&] { loadPicture(link); }),
              QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(link));
}

} // namespace
