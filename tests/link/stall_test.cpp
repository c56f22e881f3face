// Devices that stop taking data: every write ends with an error once no byte has gone for the stall
// time; a device that keeps taking bytes, however slowly, is never cut off.
#include "actions/jobrunner.h"
#include "core/errors.h"
#include "link/comport.h"
#include "link/outputfile.h"
#include "link/printerlink.h"
#include "linktest.h"
#include "shared/sharedstate.h"
#include "support/messagerecorder.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include "support/gtestqt.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr int shortStallMs = 300;

// The text of a failure, or "no error".
QString textOf(const std::optional<LinkError> &error) {
    return error ? error->text : QStringLiteral("no error");
}

// A FIFO with a reader that opens it and then, unless told to read, never takes a byte.
class Fifo {
  public:
    explicit Fifo(const QString &path) : name(QFile::encodeName(path)) {
        if (::mkfifo(name.constData(), 0600) != 0)
            throw std::runtime_error("mkfifo");
        reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    }
    ~Fifo() {
        stop = true;
        if (drain.joinable())
            drain.join();
        ::close(reader);
    }
    // Takes chunk bytes every pauseMs, in a thread, and keeps them.
    void readSlowly(int chunk, int pauseMs) {
        drain = std::thread([=] {
            QByteArray buffer(chunk, '\0');
            while (!stop) {
                const ssize_t got = ::read(reader, buffer.data(), static_cast<size_t>(chunk));
                if (got > 0)
                    received.fetch_add(got);
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            }
        });
    }
    std::atomic<qint64> received{0};

  private:
    QByteArray name;
    int reader = -1;
    std::atomic<bool> stop{false};
    std::thread drain;
};

class Stalls : public LinkTest {
  protected:
    void SetUp() override {
        file.setStallTimeoutMs(shortStallMs);
        OutFile.setStallTimeoutMs(shortStallMs);
        cp.setStallTimeoutMs(shortStallMs);
    }
    void TearDown() override { OutFile.setStallTimeoutMs(OutputFile::defaultStallTimeoutMs); }
};

TEST(StallTime, TheProgramWaitsTenSecondsForADeviceThatTakesNothing) {
    EXPECT_EQ(OutputFile().stallTimeoutMs(), 10000);
    EXPECT_EQ(OutFile.stallTimeoutMs(), 10000);
    EXPECT_EQ(TComPort().stallTimeoutMs(), 10000);
}

TEST_F(Stalls, ParallelDeviceWhoseReaderNeverReadsFailsWithTheStallError) {
    Fifo fifo(environment.path(QStringLiteral("lp")));
    environment.linkPort(QStringLiteral("LPT1"), environment.path(QStringLiteral("lp")));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(textOf(failureOf(QByteArray(1 << 20, 'A'), Endpoint::parallel(QStringLiteral("LPT1")))),
              QStringLiteral("I/O error 1460"));
    EXPECT_GE(clock.elapsed(), shortStallMs);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(file.isOpen());
}

TEST_F(Stalls, ParallelDeviceThatKeepsTakingBytesSlowlyIsNeverCutOff) {
    Fifo fifo(environment.path(QStringLiteral("lp")));
    environment.linkPort(QStringLiteral("LPT1"), environment.path(QStringLiteral("lp")));
    fifo.readSlowly(16384, 40); // 400 KiB/s: the whole write takes several stall times
    const QByteArray data(1 << 20, 'B');
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(delivered(data, Endpoint::parallel(QStringLiteral("LPT1"))));
    EXPECT_GT(clock.elapsed(), 2 * shortStallMs);
    EXPECT_FALSE(file.isOpen());
}

TEST_F(Stalls, HexFileWhoseReaderNeverReadsFailsWithTheStallError) {
    Fifo fifo(environment.path(QStringLiteral("hex.bin")));
    Job copy;
    copy.steps.append(FileStep{environment.path(QStringLiteral("hex.bin")), QByteArray(1 << 20, 'C')});
    const JobResult result = JobRunner([] { return Endpoint(); }, {cp, OutFile}).run(copy);
    EXPECT_EQ(textOf(result.error), QStringLiteral("I/O error 1460"));
    EXPECT_EQ(result.error->kind, LinkErrorKind::Stalled);
    EXPECT_FALSE(OutFile.isOpen());
}

TEST_F(Stalls, SerialPortHeldWithXoffFailsLongBeforeTheWholeWriteDeadline) {
    PtyPrinter printer(environment, QStringLiteral("COM4"));
    cp.setPort(QStringLiteral("COM4"));
    cp.Open();
    printer.holdOutput(); // the printer sent XOFF and never sends XON
    QElapsedTimer clock;
    clock.start();
    // 100 kB: the whole write may take 1 s + 100 ms per byte, close to three hours.
    try {
        cp.Write(QByteArray(100000, 'D'));
        FAIL() << "the write did not stop";
    } catch (const EComPort &error) {
        EXPECT_EQ(error.message(), QStringLiteral("WriteFile function failed (win error code: 1460)"));
    }
    EXPECT_GE(clock.elapsed(), shortStallMs);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(cp.Connected());
    printer.releaseOutput();
}

TEST_F(Stalls, SerialPrinterThatKeepsTakingBytesSlowlyIsNeverCutOff) {
    PtyPrinter printer(environment, QStringLiteral("COM4"));
    printer.takeSlowly(50); // 80 KiB/s: the write takes several stall times
    cp.setPort(QStringLiteral("COM4"));
    cp.Open();
    const QByteArray data(200000, 'E');
    QElapsedTimer clock;
    clock.start();
    EXPECT_NO_THROW(cp.Write(data));
    EXPECT_GT(clock.elapsed(), 2 * shortStallMs);
    cp.Close();
    EXPECT_EQ(printer.waitForBytes(data.size()), data);
}

// Where no file may ever be created: a private folder stands in for /dev.
class DeviceFolderGuard : public LinkTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(devices));
        setDeviceFolderForTesting(devices);
    }
    void TearDown() override { setDeviceFolderForTesting(QStringLiteral("/dev")); }
    const QString devices = environment.path(QStringLiteral("dev"));
};

TEST_F(DeviceFolderGuard, NoChainOfLinksCreatesAFileInTheDeviceFolder) {
    const QString missing = devices + QStringLiteral("/lp9");
    const QString linkedFolder = environment.path(QStringLiteral("linked-dev"));
    ASSERT_TRUE(QFile::link(devices, linkedFolder));
    const struct {
        const char *name;
        QStringList chain; // each link points at the next; the last at the end
        QString end;
    } cases[] = {
        {"one link", {QStringLiteral("a")}, missing},
        {"three links", {QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3")}, missing},
        {"relative links", {QStringLiteral("c1"), QStringLiteral("c2")}, QStringLiteral("dev/lp9")},
        {"a linked folder",
         {QStringLiteral("d1"), QStringLiteral("d2")},
         linkedFolder + QStringLiteral("/lp9")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.chain.size(); ++i) {
            const QString target = i + 1 < c.chain.size() ? c.chain[i + 1] : c.end;
            ASSERT_TRUE(QFile::link(target, environment.path(c.chain[i])));
        }
        environment.linkPort(QStringLiteral("LPT1"), environment.path(c.chain.first()));
        EXPECT_EQ(textOf(failureOf("A", Endpoint::parallel(QStringLiteral("LPT1")))),
                  QStringLiteral("File not found"));
        EXPECT_FALSE(QFile::exists(missing));
    }
    // Outside the device folder a missing file is created as usual.
    environment.linkPort(QStringLiteral("LPT1"), environment.path(QStringLiteral("printout")));
    EXPECT_TRUE(delivered("A", Endpoint::parallel(QStringLiteral("LPT1"))));
    EXPECT_TRUE(QFile::exists(environment.path(QStringLiteral("printout"))));
}

} // namespace
