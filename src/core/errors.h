#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

// No command built from typed numbers may exceed this; its length is computed first and a longer one
// is refused before anything is built.
inline constexpr qint64 commandLengthLimit = qint64(16) * 1024 * 1024;

// The one exception type of the program: it carries the text the user sees. Handlers never catch it;
// the handler guard hands it to the default error handler.
class KqError : public std::runtime_error {
  public:
    explicit KqError(const QString &message) : std::runtime_error(message.toStdString()), text(message) {}
    const QString &message() const { return text; }

  private:
    QString text;
};

// The serial layer's steps, each with the text its failure begins with.
enum class ComStep { Open, LineSettings, Write };

// Raised by the serial layer: "<step text> (win error code: N)". systemError is the errno behind it
// (ETIMEDOUT for a write that ran out of time), 0 when unknown.
class EComPort : public KqError {
  public:
    EComPort(ComStep step, int code, int systemError = 0)
        : KqError(QStringLiteral("%1 (win error code: %2)").arg(stepText(step)).arg(code)), failedStep(step),
          errorCode(code), reason(systemError) {}
    ComStep step() const { return failedStep; }
    int code() const { return errorCode; }
    int systemError() const { return reason; }

  private:
    static QString stepText(ComStep step) {
        switch (step) {
        case ComStep::Open:
            return QStringLiteral("Unable to open com port");
        case ComStep::LineSettings:
            return QStringLiteral("SetCommState function failed");
        case ComStep::Write:
            break;
        }
        return QStringLiteral("WriteFile function failed");
    }

    ComStep failedStep;
    int errorCode;
    int reason;
};

// Raised by the file layer with the Windows-style code its text was written for, and the errno behind it
// (0 when unknown).
class EInOutError : public KqError {
  public:
    explicit EInOutError(int code, int systemError = 0);
    int code() const { return errorCode; }
    int systemError() const { return reason; }

  private:
    int errorCode;
    int reason;
};
