// kqprinter's command line: every option with its values, and what it refuses.
#include "kqprinter/links/options.h"
#include "support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

struct OptionRow {
    const char *name;
    QStringList arguments;
    Parsed parsed;
    std::function<bool(const Options &)> check; // Run only
    const char *error;                          // Error only: the start of the reason
};

class OptionTable : public ::testing::TestWithParam<OptionRow> {};

TEST_P(OptionTable, ParsesAsExpected) {
    const OptionRow &row = GetParam();
    Options options;
    QString error;
    ASSERT_EQ(parseOptions(QStringList{"kqprinter"} + row.arguments, &options, &error), row.parsed)
        << error.toStdString();
    if (row.parsed == Parsed::Run) {
        EXPECT_TRUE(row.check(options));
    }
    if (row.parsed == Parsed::Error) {
        EXPECT_TRUE(error.startsWith(QLatin1String(row.error))) << error.toStdString();
    }
}

const OptionRow optionRows[] = {
    {"defaults",
     {},
     Parsed::Run,
     [](const Options &o) {
         return o.listen && o.address == QHostAddress::LocalHost && o.port == 9100 &&
                o.serialPorts.isEmpty() && o.parallelPorts.isEmpty() && o.folder.isEmpty() &&
                o.status == StatusAnswer::Online && o.serial.xoffAfter == 0 && o.serial.xoffHoldMs == 2000 &&
                o.window;
     },
     nullptr},
    {"every option",
     {"--listen", "127.0.0.2:0", "--com", "3", "--com", "99", "--lpt", "1", "--out", "/tmp/x", "--status",
      "offline", "--xoff-after", "100", "--xoff-hold", "0", "--no-window"},
     Parsed::Run,
     [](const Options &o) {
         return o.listen && o.address == QHostAddress("127.0.0.2") && o.port == 0 &&
                o.serialPorts == QList<int>{3, 99} && o.parallelPorts == QList<int>{1} &&
                o.folder == "/tmp/x" && o.status == StatusAnswer::Offline && o.serial.xoffAfter == 100 &&
                o.serial.xoffHoldMs == 0 && !o.window;
     },
     nullptr},
    {"receipts kept",
     {"--max-receipts", "5", "--max-receipt-mib", "3"},
     Parsed::Run,
     [](const Options &o) { return o.kept.receipts == 5 && o.kept.bytes == 3 * 1024 * 1024; },
     nullptr},
    {"no receipts kept", {"--max-receipts", "0"}, Parsed::Error, nullptr, "bad value for --max-receipts: 0"},
    {"no receipt bytes",
     {"--max-receipt-mib", "0"},
     Parsed::Error,
     nullptr,
     "bad value for --max-receipt-mib: 0"},
    {"network limits",
     {"--max-connections", "4", "--idle-timeout", "7", "--max-pending-mib", "9"},
     Parsed::Run,
     [](const Options &o) {
         return o.network.maxConnections == 4 && o.network.idleMs == 7000 &&
                o.network.maxPendingBytes == 9 << 20;
     },
     nullptr},
    {"no connections",
     {"--max-connections", "0"},
     Parsed::Error,
     nullptr,
     "bad value for --max-connections: 0"},
    {"idle for ever", {"--idle-timeout", "0"}, Parsed::Error, nullptr, "bad value for --idle-timeout: 0"},
    {"no pending bytes",
     {"--max-pending-mib", "x"},
     Parsed::Error,
     nullptr,
     "bad value for --max-pending-mib: x"},
    {"58 mm paper",
     {"--paper", "58"},
     Parsed::Run,
     [](const Options &o) { return o.paperDots == 384; },
     nullptr},
    {"80 mm paper",
     {"--paper", "80"},
     Parsed::Run,
     [](const Options &o) { return o.paperDots == 576; },
     nullptr},
    {"A4 paper", {"--paper", "210"}, Parsed::Error, nullptr, "bad value for --paper: 210"},
    {"listen off", {"--listen", "off"}, Parsed::Run, [](const Options &o) { return !o.listen; }, nullptr},
    {"IPv6 listen",
     {"--listen=[::1]:9101"},
     Parsed::Run,
     [](const Options &o) { return o.address == QHostAddress::LocalHostIPv6 && o.port == 9101; },
     nullptr},
    {"status none",
     {"--status", "none"},
     Parsed::Run,
     [](const Options &o) { return o.status == StatusAnswer::None; },
     nullptr},
    {"no web view unless asked", {}, Parsed::Run, [](const Options &o) { return !o.http; }, nullptr},
    {"web view on a loopback port",
     {"--http", "8081"},
     Parsed::Run,
     [](const Options &o) {
         return o.http && o.httpAddress == QHostAddress::LocalHost && o.httpPort == 8081;
     },
     nullptr},
    {"web view on an address given",
     {"--http", "[::1]:0"},
     Parsed::Run,
     [](const Options &o) {
         return o.http && o.httpAddress == QHostAddress::LocalHostIPv6 && o.httpPort == 0;
     },
     nullptr},
    {"web view on a host name", {"--http", "localhost:80"}, Parsed::Error, nullptr, "bad value for --http"},
    {"web view port too large", {"--http", "65536"}, Parsed::Error, nullptr, "bad value for --http: 65536"},
    {"no control socket unless asked",
     {},
     Parsed::Run,
     [](const Options &o) { return o.controlPath.isEmpty(); },
     nullptr},
    {"control socket",
     {"--control", "/run/user/1000/kq.sock"},
     Parsed::Run,
     [](const Options &o) { return o.controlPath == "/run/user/1000/kq.sock"; },
     nullptr},
    {"control socket without a path", {"--control="}, Parsed::Error, nullptr, "bad value for --control: "},
    {"help", {"--help"}, Parsed::Help, nullptr, nullptr},
    {"short help", {"-h"}, Parsed::Help, nullptr, nullptr},
    {"version", {"--version"}, Parsed::Version, nullptr, nullptr},
    {"unknown option", {"--colour"}, Parsed::Error, nullptr, "Unknown option 'colour'"},
    {"missing value", {"--com"}, Parsed::Error, nullptr, "Missing value after '--com'"},
    {"stray argument", {"3"}, Parsed::Error, nullptr, "unexpected argument: 3"},
    {"bad address", {"--listen", "localhost"}, Parsed::Error, nullptr, "bad value for --listen: localhost"},
    {"port too large", {"--listen", "127.0.0.1:65536"}, Parsed::Error, nullptr, "bad value for --listen"},
    {"com zero", {"--com", "0"}, Parsed::Error, nullptr, "bad value for --com: 0"},
    {"com twice", {"--com", "3", "--com", "3"}, Parsed::Error, nullptr, "bad value for --com: 3 3"},
    {"lpt 100", {"--lpt", "100"}, Parsed::Error, nullptr, "bad value for --lpt: 100"},
    {"bad status", {"--status", "busy"}, Parsed::Error, nullptr, "bad value for --status: busy"},
    {"xoff after zero", {"--xoff-after", "0"}, Parsed::Error, nullptr, "bad value for --xoff-after: 0"},
    {"negative hold", {"--xoff-hold", "-1"}, Parsed::Error, nullptr, "bad value for --xoff-hold: -1"},
};

INSTANTIATE_TEST_SUITE_P(Options, OptionTable, ::testing::ValuesIn(optionRows),
                         rowName<::testing::TestParamInfo<OptionRow>>);

TEST(OptionHelp, NamesEveryOptionAndTheProgram) {
    const QString help = helpText();
    EXPECT_TRUE(help.startsWith("Usage: kqprinter [options]")) << help.toStdString();
    for (const char *option :
         {"--listen <ADDR:PORT|off>", "--max-connections <N>", "--idle-timeout <SECONDS>",
          "--max-pending-mib <MIB>", "--com <N>", "--lpt <N>", "--out <DIR>", "--paper <58|80>",
          "--max-receipts <N>", "--max-receipt-mib <MIB>", "--status <online|offline|none>",
          "--xoff-after <BYTES>", "--xoff-hold <MS>", "--http <[ADDR:]PORT>", "--control <PATH>",
          "--no-window", "--help", "--version"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(versionText().startsWith("kqprinter 1."));
}

} // namespace
