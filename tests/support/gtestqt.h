#pragma once

#include <QByteArray>
#include <QString>
#include <cctype>
#include <ostream>
#include <string>

// Readable failure output for Qt values in GoogleTest.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray &bytes, std::ostream *out) {
    *out << bytes.toHex(' ').toStdString();
}

// A table row's name as GoogleTest takes it: letters, digits and underscores.
template <class ParamInfo> std::string rowName(const ParamInfo &info) {
    std::string name = info.param.name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
