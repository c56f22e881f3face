// kqctl scan over a network of loopback addresses with real kqprinter printers on some of them. ctest runs
// it in a network namespace with loopback alone, so a scan can reach nothing else; run by hand outside
// one, it skips itself.
#include "kqctlrun.h"

#include "kqprinter/printerprocess.h"
#include "support/gtestqt.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

#include <gtest/gtest.h>

namespace {

// True when the only route this process has is none at all: a namespace with loopback alone.
bool loopbackOnly() {
    QFile routes(QStringLiteral("/proc/net/route"));
    if (!routes.open(QIODevice::ReadOnly))
        return false;
    return routes.readAll().trimmed().count('\n') == 0; // the header line alone
}

class KqctlScan : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!loopbackOnly())
            GTEST_SKIP() << "runs only inside a network namespace with loopback alone (see its ctest entry)";
        // Inside 127.0.0.0/28 on port 9100: one of each answer; beside them a printer on another port and
        // one outside the network, which a scan of 127.0.0.0/28 on port 9100 must not find.
        const std::array<QStringList, 5> printers = {{
            {QStringLiteral("--listen"), QStringLiteral("127.0.0.2:9100")},
            {QStringLiteral("--listen"), QStringLiteral("127.0.0.5:9100"), QStringLiteral("--status"),
             QStringLiteral("offline")},
            {QStringLiteral("--listen"), QStringLiteral("127.0.0.9:9100"), QStringLiteral("--status"),
             QStringLiteral("none")},
            {QStringLiteral("--listen"), QStringLiteral("127.0.0.12:9101")},
            {QStringLiteral("--listen"), QStringLiteral("127.0.0.16:9100")},
        }};
        for (size_t i = 0; i < printers.size(); ++i)
            ASSERT_TRUE(processes[i].start(printers[i])) << printers[i].join(QLatin1Char(' ')).toStdString();
    }

    std::array<PrinterProcess, 5> processes;
};

TEST_F(KqctlScan, FindsExactlyThePrintersOfTheNetworkWithTheirState) {
    const KqctlRun run = runKqctl({QStringLiteral("scan"), QStringLiteral("127.0.0.0/28")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              QStringLiteral("127.0.0.2:9100 on line\n127.0.0.5:9100 off line\n127.0.0.9:9100 no answer\n"));
    EXPECT_EQ(run.err, QStringLiteral("kqctl: 14 addresses scanned, 3 printers found\n"));
}

TEST_F(KqctlScan, AnotherPortFindsThePrintersOnIt) {
    const KqctlRun run =
        runKqctl({QStringLiteral("--json"), QStringLiteral("scan"), QStringLiteral("127.0.0.0/28"),
                  QStringLiteral("--port"), QStringLiteral("9101")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out.toUtf8()).object(),
              (QJsonObject{{"address", "127.0.0.12"}, {"port", 9101}, {"status", "on line"}}));
    EXPECT_EQ(run.out.count(QLatin1Char('\n')), 1);
}

TEST_F(KqctlScan, InventoryListsThePrintersFoundForAnsible) {
    const KqctlRun run =
        runKqctl({QStringLiteral("scan"), QStringLiteral("--inventory"), QStringLiteral("127.0.0.0/29")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("# kqctl scan 127.0.0.0/29 --port 9100\n"
                                      "receipt_printers:\n"
                                      "  hosts:\n"
                                      "    127.0.0.2:\n"
                                      "      ansible_connection: local\n"
                                      "      printer: \"127.0.0.2:9100\"\n"
                                      "      printer_status: on line\n"
                                      "    127.0.0.5:\n"
                                      "      ansible_connection: local\n"
                                      "      printer: \"127.0.0.5:9100\"\n"
                                      "      printer_status: off line\n"));
}

TEST_F(KqctlScan, AnAddressItselfIsScannedAlone) {
    const KqctlRun run = runKqctl({QStringLiteral("scan"), QStringLiteral("127.0.0.16/32")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("127.0.0.16:9100 on line\n"));
}

struct RefusedScan {
    const char *name;
    QStringList arguments;
    int exitCode;
    const char *error;
};

class KqctlScanRefusal : public KqctlScan, public ::testing::WithParamInterface<RefusedScan> {};

TEST_P(KqctlScanRefusal, IsRefusedBeforeAnyConnection) {
    const KqctlRun run = runKqctl(QStringList{QStringLiteral("scan")} + GetParam().arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.errLines().value(0), QString::fromUtf8(GetParam().error));
}

const RefusedScan refusedScans[] = {
    {"LargerThanASlash16",
     {"127.0.0.0/15"},
     1,
     "kqctl: 127.0.0.0/15 has 131072 addresses; a network larger than a /16 is scanned only with --force"},
    {"HostName",
     {"printers.example/28"},
     2,
     "kqctl: scan: 'printers.example/28' is not a network (A.B.C.D/N, N from 0 to 32)"},
    {"NoPrefix", {"127.0.0.2"}, 2, "kqctl: scan: '127.0.0.2' is not a network (A.B.C.D/N, N from 0 to 32)"},
    {"PrefixTooLong",
     {"127.0.0.0/33"},
     2,
     "kqctl: scan: '127.0.0.0/33' is not a network (A.B.C.D/N, N from 0 to 32)"},
    {"PortZero", {"127.0.0.0/28", "--port", "0"}, 2, "kqctl: scan: port: 0 is not 1 to 65535"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, KqctlScanRefusal, ::testing::ValuesIn(refusedScans),
                         [](const ::testing::TestParamInfo<RefusedScan> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
