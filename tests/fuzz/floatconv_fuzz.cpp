// The floating-point conversion of control text against its grammar and an extended-precision reading.
#include "core/textconv.h"
#include "fuzzcheck.h"

#include <QString>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    setenv("LC_ALL", "C", 1); // the system decimal separator is then "."
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::optional<long double> value =
        tryStrToFloat(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
    static const std::regex grammar(R"( *([+-]?)([0-9]*)(\.?)([0-9]*)(([eE][+-]?[0-9]+)?) *)");
    std::smatch parts;
    const bool matches = std::regex_match(bytes, parts, grammar) &&
                         (parts[2].length() + parts[4].length() > 0 || parts[3].length() == 1);
    if (!matches) {
        FUZZ_CHECK(!value);
        return 0;
    }
    // Digits read at extended precision; no digits at all (a lone separator) is 0.
    long double expected = 0;
    if (parts[2].length() + parts[4].length() > 0) {
        const std::string number =
            parts[1].str() + parts[2].str() + "." + parts[4].str() + "0" + parts[5].str();
        expected = std::strtold(number.c_str(), nullptr);
    }
    if (std::isinf(expected) || std::fabs(expected) > DBL_MAX) {
        FUZZ_CHECK(!value);
        return 0;
    }
    // Everything else converts, the values too small for a double included.
    FUZZ_CHECK(value.has_value());
    FUZZ_CHECK(*value == expected);
    FUZZ_CHECK(std::isfinite(*value));
    return 0;
}
