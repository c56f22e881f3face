// The vendor's configuration commands: 1F 1B 1F, a function byte, fixed bytes and value bytes.
#include "hexview.h"
#include "machine.h"
#include "rules.h"

#include <QJsonObject>

namespace {

enum class Kind {
    Flag,           // a value byte switching a setting on or off
    Word,           // a value byte choosing one of a few named settings
    Number,         // the value byte is the setting
    Rate,           // the value byte is a code of the serial rate
    Action,         // no value: the printer does something
    AutoDisconnect, // a mode byte and a minutes byte
};

struct Choice {
    int byte;
    const char *json; // "true", "false", or the setting's name in state.json
    const char *text; // the log's word
};

struct Function {
    int function;
    const char *fixed;
    int fixedLength;
    Kind kind;
    const char *key; // in state.json
    const char *label;
    Choice choices[3];
};

constexpr int baudRates[] = {4800, 9600, 19200, 38400, 57600, 115200, 2400};

const Function functions[] = {
    {0x95, "\x01\x02\x03\x11\x12\x13", 6, Kind::AutoDisconnect, "auto_disconnect", "auto-disconnect", {}},
    {0x60,
     "\x04\x05\x06",
     3,
     Kind::Word,
     "density",
     "density",
     {{0x33, "light", "light"}, {0x55, "normal", "normal"}, {0x77, "dark", "dark"}}},
    {0x58,
     "\x14\x15\x16",
     3,
     Kind::Flag,
     "auto_line_feed",
     "automatic line feed",
     {{0x22, "true", "on"}, {0x11, "false", "off"}, {}}},
    {0xF4,
     "\x11\x22\x33",
     3,
     Kind::Flag,
     "reprint",
     "reprint",
     {{0x55, "true", "on"}, {0x33, "false", "off"}, {}}},
    {0xDC,
     "\x10\x11\x12\x15\x16\x17",
     6,
     Kind::Word,
     "emulation",
     "emulation",
     {{0x55, "escpos", "ESC/POS"}, {0x33, "star", "STAR"}, {}}},
    {0x42,
     "\x65\x65\x70",
     3,
     Kind::Flag,
     "buzzer",
     "buzzer",
     {{0x08, "true", "on"}, {0x06, "false", "off"}, {}}},
    {0xE5,
     "\x09\x06\x03",
     3,
     Kind::Flag,
     "small_font",
     "small font (9 × 17)",
     {{0xAA, "true", "on"}, {0x77, "false", "off"}, {}}},
    {0xFD, "", 0, Kind::Rate, "serial_rate", "serial rate", {}},
    {0xFC, "", 0, Kind::Number, "parameter_t", "parameter T", {}},
    {0xFF, "", 0, Kind::Number, "default_code_page", "default code page", {}},
    {0xFB, "", 0, Kind::Action, nullptr, "print the H parameter", {}},
};

constexpr int valueCount(Kind kind) {
    return kind == Kind::Action ? 0 : kind == Kind::AutoDisconnect ? 2 : 1;
}

const Function *functionOf(int byte) {
    for (const Function &function : functions)
        if (function.function == byte)
            return &function;
    return nullptr;
}

QJsonValue jsonOf(const char *text) {
    const QLatin1String word(text);
    if (word == QLatin1String("true"))
        return true;
    if (word == QLatin1String("false"))
        return false;
    return QString(word);
}

QString applyChoice(const Function &function, int value, Machine &machine) {
    for (const Choice &choice : function.choices) {
        if (choice.json && choice.byte == value) {
            machine.state.set(QLatin1String(function.key), jsonOf(choice.json));
            return QStringLiteral("%1: %2").arg(QString::fromUtf8(function.label),
                                                QLatin1String(choice.text));
        }
    }
    return QStringLiteral("%1: unknown value %2, unchanged")
        .arg(QString::fromUtf8(function.label), hexByte(value));
}

QString applyValues(const Function &function, QByteArrayView values, Machine &machine) {
    const QString label = QString::fromUtf8(function.label);
    const QString key = function.key ? QLatin1String(function.key) : QString();
    switch (function.kind) {
    case Kind::Flag:
    case Kind::Word:
        return applyChoice(function, byteAt(values, 0), machine);
    case Kind::Number:
        machine.state.set(key, byteAt(values, 0));
        return QStringLiteral("%1: %2").arg(label).arg(byteAt(values, 0));
    case Kind::Rate: {
        const int code = byteAt(values, 0);
        if (code >= int(std::size(baudRates)))
            return QStringLiteral("%1: unknown code %2, unchanged").arg(label).arg(code);
        machine.state.set(key, baudRates[code]);
        return QStringLiteral("%1: %2 bps").arg(label).arg(baudRates[code]);
    }
    case Kind::Action:
        return label;
    case Kind::AutoDisconnect: {
        const int mode = byteAt(values, 0), minutes = byteAt(values, 1);
        QJsonObject setting = machine.state.value(key).toObject();
        if (mode == 0x55) {
            setting.insert(QStringLiteral("enabled"), false);
            machine.state.set(key, setting);
            return QStringLiteral("%1: off").arg(label);
        }
        if (mode != 0x33)
            return QStringLiteral("%1: unknown mode %2, unchanged").arg(label, hexByte(mode));
        setting.insert(QStringLiteral("enabled"), true);
        setting.insert(QStringLiteral("minutes"), minutes);
        machine.state.set(key, setting);
        return QStringLiteral("%1: on after %2 minute%3")
            .arg(label)
            .arg(minutes)
            .arg(minutes == 1 ? "" : "s");
    }
    }
    return QString();
}

constexpr int headerLength = 4; // 1F 1B 1F and the function byte

qint64 vendorExtent(QByteArrayView bytes) {
    const Function *function = functionOf(byteAt(bytes, 3));
    if (!function)
        return headerLength;
    return headerLength + function->fixedLength + valueCount(function->kind);
}

QString applyVendor(QByteArrayView bytes, Machine &machine) {
    const Function *function = functionOf(byteAt(bytes, 3));
    if (!function)
        return QStringLiteral("unknown configuration function %1").arg(hexText(bytes.sliced(3, 1)));
    const QByteArrayView expected(function->fixed, function->fixedLength);
    const QByteArrayView fixed = bytes.sliced(headerLength, function->fixedLength);
    if (fixed != expected)
        return QStringLiteral("%1: fixed bytes %2 instead of %3, ignored")
            .arg(QString::fromUtf8(function->label), hexText(fixed), hexText(expected));
    return applyValues(*function, bytes.sliced(headerLength + function->fixedLength), machine);
}

const Rule vendorRules[] = {
    {"\x1F\x1B\x1F", 3, 1, vendorExtent, 0, "configuration command", applyVendor},
};

} // namespace

QList<Rule> vendorCommandRules() {
    return QList<Rule>(std::begin(vendorRules), std::end(vendorRules));
}
