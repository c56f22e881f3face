#include "codepage.h"

#include <QStringDecoder>

struct CodePageDecoder::System {
    QStringDecoder decoder;
};

CodePageDecoder::CodePageDecoder(const char *codec, unsigned)
    : system(new System{QStringDecoder(codec, QStringDecoder::Flag::Stateless)}) {}

CodePageDecoder::~CodePageDecoder() = default;

QString CodePageDecoder::decode(QByteArrayView bytes) const {
    return system->decoder.decode(bytes);
}
