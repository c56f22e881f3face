// The address text of the IP address control: whatever is written, what is read back is an address of
// four octets, and writing it back changes nothing.
#include "fuzzcheck.h"
#include "ipedit/ipedit.h"

#include <QApplication>
#include <QRegularExpression>
#include <cstdint>
#include <cstdlib>

namespace {

QApplication *application = nullptr;
TIPEdit *control = nullptr;

} // namespace

// Font configuration caches what it loads on first use for the life of the process.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application = new QApplication(*argc, *argv);
    control = new TIPEdit;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    static const QRegularExpression address(
        QStringLiteral(R"(^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$)"));
    const QString before = control->IPString();
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    control->setIPString(text);
    const QString after = control->IPString();
    const QRegularExpressionMatch match = address.match(after);
    FUZZ_CHECK(match.hasMatch());
    for (int i = 1; i <= 4; ++i)
        FUZZ_CHECK(match.captured(i).toInt() <= 255 &&
                   match.captured(i) == QString::number(match.captured(i).toInt()));
    // A text with fewer than three dots leaves the address as it was.
    if (text.count(QLatin1Char('.')) < 3)
        FUZZ_CHECK(after == before);
    control->setIPString(after);
    FUZZ_CHECK(control->IPString() == after);
    return 0;
}
