#include "printerstate.h"

QList<int> PrintMode::defaultTabStops() {
    QList<int> stops;
    for (int column = 8; column <= 256; column += 8)
        stops << column * 12;
    return stops;
}

PrinterState::PrinterState() : values(startSettings()) {}

QJsonObject PrinterState::startSettings() {
    // A printer fresh from the factory: the settings its configuration tools start from.
    return QJsonObject{
        {"auto_disconnect", QJsonObject{{"enabled", false}, {"minutes", 0}}},
        {"density", "normal"},
        {"auto_line_feed", true},
        {"reprint", true},
        {"emulation", "escpos"},
        {"buzzer", true},
        {"small_font", false},
        {"serial_rate", 9600},
        {"parameter_t", 5},
        {"default_code_page", 0},
        {"black_mark", QJsonObject{{"start", 0}, {"cut", 0}}},
        {"beeper", QJsonObject{{"count", 0}, {"time", 0}}},
        {"nv_logo", QJsonValue::Null},
        {"bit_image", QJsonValue::Null},
        {"led", QJsonObject{{"indicator", "none"}, {"text", ""}}},
    };
}

void PrinterState::set(const QString &key, const QJsonValue &value) {
    if (values.value(key) == value)
        return;
    values.insert(key, value);
    if (key == QLatin1String("auto_line_feed"))
        lineFeedOnCr = value.toBool();
    dirty = true;
    static const QJsonObject start = startSettings();
    if (start.value(key) == value)
        changedKeys.remove(key);
    else
        changedKeys.insert(key);
}
