// The integer conversion of control text against the rules written out once more, independently.
#include "core/textconv.h"
#include "fuzzcheck.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace {

std::optional<int> byTheRules(const std::string &text) {
    size_t pos = text.find_first_not_of(' ');
    if (pos == std::string::npos)
        return std::nullopt;
    std::string rest = text.substr(pos);
    const auto all = [](const std::string &s, const char *set) {
        return !s.empty() && s.find_first_not_of(set) == std::string::npos;
    };
    for (const char *prefix : {"0x", "0X", "$", "x", "X"}) {
        const std::string p(prefix);
        if (rest.compare(0, p.size(), p) == 0) {
            const std::string digits = rest.substr(p.size());
            if (!all(digits, "0123456789abcdefABCDEF"))
                return std::nullopt;
            const size_t significant = digits.find_first_not_of('0');
            if (significant != std::string::npos && digits.size() - significant > 8)
                return std::nullopt;
            return static_cast<int>(static_cast<std::uint32_t>(std::stoull(digits, nullptr, 16)));
        }
    }
    bool negative = false;
    if (rest[0] == '+' || rest[0] == '-') {
        negative = rest[0] == '-';
        rest = rest.substr(1);
    }
    if (!all(rest, "0123456789"))
        return std::nullopt;
    const size_t significant = rest.find_first_not_of('0');
    if (significant == std::string::npos)
        return 0;
    if (rest.size() - significant > 10)
        return std::nullopt;
    const long long value = (negative ? -1 : 1) * std::stoll(rest.substr(significant));
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::optional<int> value = tryStrToInt(text);
    FUZZ_CHECK(value == byTheRules(bytes));
    if (value) // the decimal text of a value converts back to it
        FUZZ_CHECK(tryStrToInt(QString::number(*value)) == value);
    return 0;
}
