// Typed numbers at and beyond what a command can carry, and files that are not what the send expects.
#include "shared/sharedstate.h"
#include "bitimage_testwindow.h"
#include "fixturepictures.h"
#include "link/outputfile.h"
#include "nvl/cuttertestpage.h"
#include "support/deviceprinter.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Entries = QList<MessageRecorder::Entry>;
using ExtremeNumbers = NvWindowTest;

constexpr qint64 limit = 16 * 1024 * 1024;

QString nulCountRefusal(const QString &count, qint64 largest) {
    return QStringLiteral("The count of 00 bytes %1 would make a command of more than 16 MiB. "
                          "The largest accepted count is %2.")
        .arg(count)
        .arg(largest);
}

TEST_F(ExtremeNumbers, CutterTestRefusesANulCountBeyond16MiBBeforeBuilding) {
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    choosePort(QStringLiteral("LPT1"));
    // The sample picture's page is 2859 bytes without NUL bytes.
    const qint64 largest = limit - 2859;
    for (const QString &count :
         {QString::number(largest + 1), QStringLiteral("1000000000"), QStringLiteral("2147483647")}) {
        recorder.entries.clear();
        nvf->Edit2->setText(count);
        click("Button4");
        EXPECT_EQ(recorder.entries, Entries{MessageRecorder::info(nulCountRefusal(count, largest))});
        EXPECT_TRUE(CmdStr.isEmpty()); // emptied first, as every click does, and nothing built
        EXPECT_TRUE(printer.contents().isEmpty());
        EXPECT_EQ(nvf->Edit2->text(), count); // no copy was written
    }
    // At the largest accepted count the page is exactly 16 MiB and is sent.
    recorder.entries.clear();
    nvf->Edit2->setText(QString::number(largest));
    click("Button4");
    EXPECT_TRUE(recorder.entries.isEmpty());
    EXPECT_EQ(CmdStr.size(), limit);
    EXPECT_EQ(printer.contents().size(), limit + 5); // the copy header: ESC a 1, "1", LF
}

TEST_F(ExtremeNumbers, CutterTestRefusesAPictureItsSizesCannotDescribe) {
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    choosePort(QStringLiteral("LPT1"));
    const QString refusal =
        QStringLiteral("The picture is too large for the cutter test: its raster must be at "
                       "most 65535 bytes wide and 65535 dots high, and the page at most 16 MiB.");
    // Too high, too wide, and a page of two raster blocks of 8 MiB each.
    for (const QSize size : {QSize(8, 65536), QSize(8 * 65536, 1), QSize(8192, 8192)}) {
        recorder.entries.clear();
        QImage picture(size, QImage::Format_Mono);
        picture.fill(0);
        nvf->Image1->setPicture(picture);
        click("Button4");
        EXPECT_EQ(recorder.entries, Entries{MessageRecorder::info(refusal)})
            << size.width() << "x" << size.height();
        EXPECT_TRUE(printer.contents().isEmpty());
    }
}

TEST_F(ExtremeNumbers, LeftTrimsAcrossTheWholeIntegerRangeNeverWrap) {
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    choosePort(QStringLiteral("LPT1"));
    nvf->Image1->setPicture(paintedPicture(16, 400, [](int, int) { return qRgb(0, 0, 0); }));
    const QString tooLarge =
        QStringLiteral("Left trim %1 is too large for this picture; the largest accepted value is 23.");
    const QString downloadTooLarge = QStringLiteral("BMP图形太大，不能下载！请重新选择!");
    const struct {
        const char *trim;
        QString download; // the message of the NV logo download, none when it is sent
        QString define;   // the message of the define command
    } cases[] = {
        {"-2147483648", downloadTooLarge, QStringLiteral("恭喜！！定义下载位图成功！")},
        {"2147483647", tooLarge.arg(2147483647), tooLarge.arg(2147483647)},
        {"400000000", tooLarge.arg(400000000), tooLarge.arg(400000000)},
        {"24", tooLarge.arg(24), tooLarge.arg(24)},
        {"23", QString(), QStringLiteral("恭喜！！定义下载位图成功！")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trim);
        nvf->Edit11->setText(QString::fromLatin1(c.trim));
        recorder.entries.clear();
        click("Button2");
        EXPECT_EQ(recorder.texts(), c.download.isEmpty() ? QStringList() : QStringList{c.download});
        recorder.entries.clear();
        click("Button8");
        EXPECT_EQ(recorder.texts(), QStringList{c.define});
    }
    // The define at the most negative trim: 255 blank columns wide, 6 bytes high, nothing printed.
    nvf->Edit11->setText(QStringLiteral("-2147483648"));
    click("Button8");
    EXPECT_TRUE(CmdStr.startsWith("xL=255;yL=6\n\x1D\x2A\xFF\x06"));
    EXPECT_EQ(CmdStr.size(), 16 + 255 * 6 * 8);
    EXPECT_EQ(CmdStr.mid(16).count('\0'), 255 * 6 * 8);
}

TEST_F(ExtremeNumbers, TheFileToSendMustBeARegularFileOfAtMost64MiB) {
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    choosePort(QStringLiteral("LPT1"));
    const QString fifo = file("fifo.bin");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = file("big.bin");
    const QString largest = file("largest.bin");
    for (const auto &[path, size] : {std::pair{big, sendFileLimit + 1}, std::pair{largest, sendFileLimit}}) {
        QFile sparse(path);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(size));
    }
    const struct {
        QString name;
        QString refusal;
    } refused[] = {
        {fifo, QStringLiteral("%1 is not a regular file; only a file can be sent.").arg(fifo)},
        {QStringLiteral("/dev/zero"),
         QStringLiteral("/dev/zero is not a regular file; only a file can be sent.")},
        {big, QStringLiteral("The file %1 holds 67108865 bytes; at most 67108864 bytes (64 MiB) can be sent.")
                  .arg(big)},
    };
    for (const auto &c : refused) {
        recorder.entries.clear();
        nvf->Edit9->setText(c.name);
        click("Button11"); // a FIFO without a writer would block an ordinary open for ever
        EXPECT_EQ(recorder.entries, Entries{MessageRecorder::err(c.refusal)});
        EXPECT_TRUE(printer.contents().isEmpty());
    }
    EXPECT_EQ(readFileBytes(largest), QByteArray(sendFileLimit, '\0'));
}

} // namespace
