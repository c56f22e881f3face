#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

// Text of one code page, without state between calls. Linux decodes with Qt's codec of the code page's name
// (Debian's Qt has ICU); Qt for Windows has no ICU, so there the system's table of the code page's number
// decodes it.
class CodePageDecoder {
  public:
    CodePageDecoder(const char *codec, unsigned number);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder &) = delete;
    CodePageDecoder &operator=(const CodePageDecoder &) = delete;

    QString decode(QByteArrayView bytes) const;

  private:
    struct System;
    std::unique_ptr<System> system;
};
