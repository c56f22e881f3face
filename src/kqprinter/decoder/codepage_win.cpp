#include "codepage.h"

#include <windows.h>

namespace {

constexpr unsigned pc858 = 858;
constexpr unsigned pc850 = 850;
constexpr unsigned char euroAt858 = 0xD5;

} // namespace

struct CodePageDecoder::System {
    unsigned number;
    bool euroAtD5; // 858 read as 850, the one byte where they differ set apart
};

// 858 is 850 with the euro sign in place of the dotless i at D5, on every system; Wine (the tests'
// Windows) has no table of 858, so it is read as 850 with that byte set apart.
CodePageDecoder::CodePageDecoder(const char *, unsigned number)
    : system(number == pc858 ? new System{pc850, true} : new System{number, false}) {}

CodePageDecoder::~CodePageDecoder() = default;

QString CodePageDecoder::decode(QByteArrayView bytes) const {
    if (bytes.isEmpty())
        return {};
    const int length = ::MultiByteToWideChar(system->number, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    QString text(length, Qt::Uninitialized);
    ::MultiByteToWideChar(system->number, 0, bytes.data(), int(bytes.size()),
                          reinterpret_cast<wchar_t *>(text.data()), length);
    // 850 is a single-byte code page: byte i is character i.
    if (system->euroAtD5)
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (static_cast<unsigned char>(bytes[i]) == euroAt858)
                text[i] = QChar(0x20AC);
    return text;
}
