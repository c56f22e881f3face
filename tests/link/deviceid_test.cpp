// A USB printer's IEEE 1284 device ID: the keys read from the string, and a device without one passed over
// quietly.
#include "link/deviceid.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include "support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

struct IdRow {
    const char *name;
    QByteArray text;
    bool named;
    const char *maker;
    const char *model;
    const char *commandSet;
    const char *shown;
};

const IdRow idRows[] = {
    {"ShortKeys", "MFG:Acme;MDL:TP-80;CMD:ESC/POS;", true, "Acme", "TP-80", "ESC/POS",
     "Acme TP-80 (ESC/POS)"},
    {"LongKeys", "MANUFACTURER:Acme;MODEL:TP-80;COMMAND SET:ESC/POS;", true, "Acme", "TP-80", "ESC/POS",
     "Acme TP-80 (ESC/POS)"},
    {"KeysInAnyCaseAndOrderWithSpaces", "cmd: ESC/POS,STAR ; Mdl :TP 80;mfg:Acme Co", true, "Acme Co",
     "TP 80", "ESC/POS,STAR", "Acme Co TP 80 (ESC/POS,STAR)"},
    {"OtherKeysLeftOut", "CLS:PRINTER;DES:Receipt printer;MFG:Acme;SN:0042;", true, "Acme", "", "", "Acme"},
    {"TheFirstOfAKeyAndItsLongForm", "MFG:Acme;MANUFACTURER:Other;", true, "Acme", "", "", "Acme"},
    {"CommandSetOnly", "CMD:ESC/POS;", true, "", "", "ESC/POS", "(ESC/POS)"},
    {"ValueWithAColon", "MDL:TP:80;", true, "", "TP:80", "", "TP:80"},
    {"EmptyValuesNameNothing", "MFG:;MDL:  ;", false, "", "", "", ""},
    {"NoKeys", "garbage without fields", false, "", "", "", ""},
    {"Empty", "", false, "", "", "", ""},
};

class DeviceIdParsing : public ::testing::TestWithParam<IdRow> {};

TEST_P(DeviceIdParsing, ReadsMakerModelAndCommandSet) {
    const IdRow &row = GetParam();
    const std::optional<DeviceId> id = parseDeviceId(row.text);
    ASSERT_EQ(id.has_value(), row.named);
    if (!id)
        return;
    EXPECT_EQ(id->maker, QString::fromLatin1(row.maker));
    EXPECT_EQ(id->model, QString::fromLatin1(row.model));
    EXPECT_EQ(id->commandSet, QString::fromLatin1(row.commandSet));
    EXPECT_EQ(id->text(), QString::fromLatin1(row.shown));
}

INSTANTIATE_TEST_SUITE_P(Strings, DeviceIdParsing, ::testing::ValuesIn(idRows),
                         [](const ::testing::TestParamInfo<IdRow> &info) {
                             return std::string(info.param.name);
                         });

TEST(DeviceIdReading, ADeviceThatIsNoUsbPrinterHasNoneAndIsLeftAsItWas) {
    const TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("LPT1"));
    EXPECT_FALSE(readDeviceId(printer.slavePath()).has_value()); // the driver's request fails on a terminal
    EXPECT_FALSE(readDeviceId(environment.path(QStringLiteral("missing"))).has_value());
    EXPECT_TRUE(printer.received().isEmpty()); // asking wrote nothing to the printer
}

} // namespace
