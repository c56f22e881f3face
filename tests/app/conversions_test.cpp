#include "core/errors.h"
#include "core/textconv.h"

#include "support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

struct IntCase {
    const char *text;
    std::optional<int> value;
};

class IntegerConversion : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerConversion, AcceptsExactlyTheTextsOfTheRules) {
    const IntCase &c = GetParam();
    EXPECT_EQ(tryStrToInt(QString::fromUtf8(c.text)), c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IntegerConversion,
    ::testing::Values(IntCase{"0", 0}, IntCase{"5", 5}, IntCase{"+5", 5}, IntCase{"-5", -5},
                      IntCase{" 12", 12}, IntCase{"   -7", -7}, IntCase{"007", 7},
                      IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", -2147483647 - 1},
                      IntCase{"2147483648", std::nullopt}, IntCase{"-2147483649", std::nullopt},
                      IntCase{"$FFFFFFFF", -1}, IntCase{"$7FFFFFFF", 2147483647},
                      IntCase{"$80000000", -2147483647 - 1}, IntCase{"$100000000", std::nullopt},
                      IntCase{"$1a", 26}, IntCase{"x1F", 31}, IntCase{"X1f", 31}, IntCase{"0x10", 16},
                      IntCase{"0X10", 16}, IntCase{" $A", 10}, IntCase{"0x", std::nullopt},
                      IntCase{"$", std::nullopt}, IntCase{"-$5", std::nullopt}, IntCase{"+0x5", std::nullopt},
                      IntCase{"12 ", std::nullopt}, IntCase{"1 2", std::nullopt}, IntCase{"", std::nullopt},
                      IntCase{" ", std::nullopt}, IntCase{"+", std::nullopt}, IntCase{"-", std::nullopt},
                      IntCase{"1.5", std::nullopt}, IntCase{"abc", std::nullopt}, IntCase{"$G", std::nullopt},
                      IntCase{"\t5", std::nullopt}, IntCase{"１２", std::nullopt}));

TEST(IntegerConversionError, NamesTheWholeText) {
    try {
        StrToInt(QStringLiteral(" 12x"));
        FAIL() << "no error raised";
    } catch (const KqError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("' 12x' is not a valid integer value"));
    }
    EXPECT_EQ(StrToInt(QStringLiteral("$FF")), 255);
}

struct FloatCase {
    const char *text;
    std::optional<long double> value;
};

class FloatConversion : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatConversion, AcceptsExactlyTheTextsOfTheRules) {
    const FloatCase &c = GetParam();
    EXPECT_EQ(tryStrToFloat(QString::fromUtf8(c.text)), c.value) << c.text;
}

const std::string manyZeros = "0." + std::string(330, '0') + "1";

INSTANTIATE_TEST_SUITE_P(
    Texts, FloatConversion,
    ::testing::Values(
        FloatCase{"0", 0.0L}, FloatCase{"10", 10.0L}, FloatCase{"45.1584", 45.1584L}, FloatCase{"-5", -5.0L},
        FloatCase{"+2.5", 2.5L}, FloatCase{" 1.5 ", 1.5L}, FloatCase{".", 0.0L}, FloatCase{".5", 0.5L},
        FloatCase{"5.", 5.0L}, FloatCase{"1e2", 100.0L}, FloatCase{"1E-2", 0.01L}, FloatCase{"2.5e+1", 25.0L},
        FloatCase{"", std::nullopt}, FloatCase{"   ", std::nullopt}, FloatCase{"abc", std::nullopt},
        FloatCase{"1e", std::nullopt}, FloatCase{"e5", std::nullopt}, FloatCase{"1,5", std::nullopt},
        FloatCase{"1.2.3", std::nullopt}, FloatCase{"--1", std::nullopt}, FloatCase{"1 0", std::nullopt},
        FloatCase{"$10", std::nullopt}, FloatCase{"1e999", std::nullopt}, FloatCase{"-1e999", std::nullopt},
        FloatCase{"1e99999", std::nullopt},
        // Below the range of a double: read, not refused.
        FloatCase{"1e-400", 1e-400L}, FloatCase{"-1e-400", -1e-400L}, FloatCase{manyZeros.c_str(), 1e-331L},
        // Below even extended precision: 0.
        FloatCase{"1e-99999", 0.0L}, FloatCase{"-1e-99999", -0.0L}));

TEST(FloatConversionError, NamesTheWholeText) {
    try {
        StrToFloat(QStringLiteral("mm"));
        FAIL() << "no error raised";
    } catch (const KqError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("'mm' is not a valid floating point value"));
    }
}

TEST(OneByte, IsTheLowEightBits) {
    EXPECT_EQ(lowByte(300), '\x2C');
    EXPECT_EQ(lowByte(-1), '\xFF');
    EXPECT_EQ(lowByte(255), '\xFF');
    EXPECT_EQ(lowByte(256), '\x00');
}

} // namespace
