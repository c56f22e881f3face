#include "codepage.h"

#include <windows.h>

struct CodePageDecoder::System {
    unsigned number;
};

CodePageDecoder::CodePageDecoder(const char *, unsigned number) : system(new System{number}) {}

CodePageDecoder::~CodePageDecoder() = default;

QString CodePageDecoder::decode(QByteArrayView bytes) const {
    if (bytes.isEmpty())
        return {};
    const int length = ::MultiByteToWideChar(system->number, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    QString text(length, Qt::Uninitialized);
    ::MultiByteToWideChar(system->number, 0, bytes.data(), int(bytes.size()),
                          reinterpret_cast<wchar_t *>(text.data()), length);
    return text;
}
