// Receipts made by independent receipt libraries from the npm registry (node-thermal-printer and
// @point-of-sale/receipt-printer-encoder, versions pinned in npm/package-lock.json), sent by Node over TCP to
// the real kqprinter on 127.0.0.1: read back from its log, its state.json and the receipt it writes.
#include "printerprocess.h"
#include "support/gtestqt.h"
#include "zbarreader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One receipt printed by one library: a job of npm/print.mjs.
struct Job {
    const char *library;
    const char *job;
    const char *data;
};

std::ostream &operator<<(std::ostream &out, const Job &job) {
    return out << job.library << ' ' << job.job << ' ' << job.data;
}

class NpmClient : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(out.isValid());
        ASSERT_TRUE(
            QFile::exists(QStringLiteral(NPM_CLIENTS_DIR "/node_modules/node-thermal-printer/package.json")))
            << "the npm clients are installed by the build from npm's cache (./scripts/install-deps.sh test)";
        ASSERT_TRUE(printer.start({"--listen", "127.0.0.1:0", "--out", out.path()}));
        ASSERT_NE(printer.port(), 0);
    }

    // Runs the library's job against the printer; the receipt it cut, or a null image.
    QImage print(const Job &job) {
        QProcess node;
        node.setWorkingDirectory(QStringLiteral(NPM_CLIENTS_DIR));
        node.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments{QStringLiteral("print.mjs"), QString::number(printer.port()),
                              QString::fromLatin1(job.library), QString::fromLatin1(job.job)};
        if (*job.data)
            arguments << QString::fromLatin1(job.data);
        node.start(QStringLiteral(NODE_BINARY), arguments);
        const bool finished = node.waitForFinished(30000);
        if (!finished)
            node.kill();
        EXPECT_TRUE(finished && node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0)
            << job << ": " << node.errorString().toStdString();
        if (!printer.waitForLineContaining(QStringLiteral("full cut (receipt-001.png)")))
            return {};
        return QImage(QDir(out.path()).filePath(QStringLiteral("receipt-001.png")));
    }

    QJsonObject state() const {
        QFile file(QDir(out.path()).filePath(QStringLiteral("state.json")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    QTemporaryDir out;
    PrinterProcess printer;
};

// A code, and what zbarimg reads on the receipt: exactly the data sent, and nothing else.
struct Code {
    Job job;
    const char *read;
};

std::ostream &operator<<(std::ostream &out, const Code &code) {
    return out << code.job;
}

class NpmCodes : public NpmClient, public ::testing::WithParamInterface<Code> {};

TEST_P(NpmCodes, ReadBackFromTheReceipt) {
    const QImage receipt = print(GetParam().job);
    ASSERT_FALSE(receipt.isNull());
    EXPECT_EQ(zbarRead(receipt), QString::fromLatin1(GetParam().read));
    EXPECT_EQ(state().value(QStringLiteral("receipts")).toInt(), 1);
}

// Every barcode type each library has for ESC/POS, and a QR code. node-thermal-printer sends GS k's second
// form (a length byte) for all of them; the encoder sends the first form (NUL at the end) for the six older
// types and the second for CODE93 and CODE128, both prefixing CODE128 with code set B.
constexpr Code codes[] = {
    {{"thermal", "upca", "012345678905"}, "UPC-A:012345678905"},
    {{"thermal", "upce", "01234565"}, "UPC-E:01234565"},
    {{"thermal", "ean13", "4006381333931"}, "EAN-13:4006381333931"},
    {{"thermal", "ean8", "96385074"}, "EAN-8:96385074"},
    {{"thermal", "code39", "KQ-42"}, "CODE-39:KQ-42"},
    {{"thermal", "itf", "1234567890"}, "I2/5:1234567890"},
    {{"thermal", "codabar", "A40156B"}, "Codabar:A40156B"},
    {{"thermal", "code93", "KQ93"}, "CODE-93:KQ93"},
    {{"thermal", "code128", "No. 0042"}, "CODE-128:No. 0042"},
    {{"thermal", "qr", "receipt 0042 total 12.34"}, "QR-Code:receipt 0042 total 12.34"},
    {{"encoder", "upca", "012345678905"}, "UPC-A:012345678905"},
    {{"encoder", "upce", "01234565"}, "UPC-E:01234565"},
    {{"encoder", "ean13", "4006381333931"}, "EAN-13:4006381333931"},
    {{"encoder", "ean8", "96385074"}, "EAN-8:96385074"},
    {{"encoder", "code39", "KQ-42"}, "CODE-39:KQ-42"},
    {{"encoder", "itf", "1234567890"}, "I2/5:1234567890"},
    {{"encoder", "codabar", "A40156B"}, "Codabar:A40156B"},
    {{"encoder", "code93", "KQ93"}, "CODE-93:KQ93"},
    {{"encoder", "code128", "No. 0042"}, "CODE-128:No. 0042"},
    {{"encoder", "qr", "receipt 0042 total 12.34"}, "QR-Code:receipt 0042 total 12.34"},
};
INSTANTIATE_TEST_SUITE_P(Libraries, NpmCodes, ::testing::ValuesIn(codes), [](const auto &info) {
    return std::string(info.param.job.library) + "_" + info.param.job.job;
});

class NpmLibrary : public NpmClient, public ::testing::WithParamInterface<const char *> {};

// Styles and three code tables: each command logged as what it is, each text in the glyphs its table gives.
TEST_P(NpmLibrary, TextInStylesAndCodeTables) {
    const QImage receipt = print({GetParam(), "text", ""});
    ASSERT_FALSE(receipt.isNull());
    for (const QString &line : {
             QStringLiteral("emphasized: on"),
             QStringLiteral("text: \"Bold\""),
             QStringLiteral("underline: on, 1 dot"),
             QStringLiteral("white/black reverse: on"),
             QStringLiteral("text: \"Inverted\""),
             QStringLiteral("character code table 2: PC850"),
             QStringLiteral("text: \"Café\""),
             QStringLiteral("character code table 17: PC866"),
             QStringLiteral("text: \"Жук\""),
             QStringLiteral("character code table 16: WPC1252"),
             QStringLiteral("text: \"5 €\""),
         })
        EXPECT_TRUE(printer.waitForLineContaining(line)) << line.toStdString();
    // Double height, by ESC ! (node-thermal-printer) or GS ! (the encoder).
    EXPECT_TRUE(printer.waitForLine([](const QString &line) {
        return line.endsWith(QStringLiteral("print mode: double height")) ||
               line.endsWith(QStringLiteral("character size: 1 × 2"));
    }));
    // "Inverted" reversed: white on a black band over its 8 characters (8 × 12 dots), where no other line
    // comes near that much ink.
    int densest = 0;
    for (int top = 0; top + 24 <= receipt.height(); ++top) {
        int ink = 0;
        for (int y = top; y < top + 24; ++y)
            for (int x = 0; x < 96; ++x)
                ink += qGray(receipt.pixel(x, y)) < 128;
        densest = std::max(densest, ink);
    }
    EXPECT_GT(densest, 96 * 24 * 6 / 10);
    EXPECT_EQ(state().value(QStringLiteral("receipts")).toInt(), 1);
}

// A 64 × 64 checkerboard of 16-dot squares: a raster image (GS v 0) from node-thermal-printer, 24-dot
// columns (ESC *) from the encoder. It lands at the left margin, square for square.
TEST_P(NpmLibrary, ImageLandsDotForDot) {
    const QImage receipt = print({GetParam(), "image", ""});
    ASSERT_FALSE(receipt.isNull());
    int top = -1;
    for (int y = 0; y < receipt.height() && top < 0; ++y)
        for (int x = 0; x < receipt.width() && top < 0; ++x)
            if (qGray(receipt.pixel(x, y)) < 128)
                top = y;
    ASSERT_GE(top, 0) << "no ink on the receipt";
    ASSERT_LE(top + 64, receipt.height());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < receipt.width(); ++x) {
            const bool black = x < 64 && ((x >> 4) + (y >> 4)) % 2 == 0;
            ASSERT_EQ(qGray(receipt.pixel(x, top + y)) < 128, black) << x << "," << y;
        }
    for (int y = top + 64; y < receipt.height(); ++y)
        for (int x = 0; x < receipt.width(); ++x)
            ASSERT_GE(qGray(receipt.pixel(x, y)), 128) << "ink below the image at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Libraries, NpmLibrary, ::testing::Values("thermal", "encoder"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
