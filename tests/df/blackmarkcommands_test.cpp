#include "core/controlchars.h"
#include "core/errors.h"
#include "core/textconv.h"
#include "df/blackmarkcommands.h"

#include "support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

class BlackMarkCommands : public ::testing::Test {};

struct OffsetCase {
    long double millimetres;
    int units, nL, nH;
};

TEST_F(BlackMarkCommands, MillimetresBecomeUnitsRoundedHalfToEvenAndSplitTowardZero) {
    const OffsetCase cases[] = {
        {0, 0, 0, 0},
        {10, 57, 57, 0}, // 56.69
        {100, 567, 55, 2},
        {45.1584L, 256, 0, 1},   // exactly 256
        {0.0882L, 0, 0, 0},      // exactly one half: to the even 0
        {0.2646L, 2, 2, 0},      // 1.5 to the even 2
        {0.441L, 2, 2, 0},       // 2.5 to the even 2
        {5.3802L, 30, 30, 0},    // 30.5 at extended precision: to the even 30
        {21.0798L, 120, 120, 0}, // 119.5: to the even 120
        {-5, -28, -28, 0},
        {-45.1584, -256, 0, -1},
        {-100, -567, -55, -2},
        {11561, 65539, 3, 256},
    };
    for (const OffsetCase &c : cases) {
        const BlackMarkOffset offset = blackMarkOffset(c.millimetres);
        EXPECT_EQ(offset.units, c.units) << static_cast<double>(c.millimetres);
        EXPECT_EQ(offset.nL, c.nL) << static_cast<double>(c.millimetres);
        EXPECT_EQ(offset.nH, c.nH) << static_cast<double>(c.millimetres);
    }
}

TEST_F(BlackMarkCommands, TextsThatAreExactlyAHalfUnitAtExtendedPrecisionRoundToEven) {
    // Read as doubles these texts land just off the half and round the other way.
    const struct {
        const char *text;
        int units;
    } cases[] = {{"0.6174", 4}, {"-0.6174", -4}, {"5.3802", 30}, {"8.0262", 46}, {"79.2918", 450}};
    for (const auto &c : cases)
        EXPECT_EQ(blackMarkOffset(StrToFloat(QString::fromLatin1(c.text))).units, c.units) << c.text;
}

TEST_F(BlackMarkCommands, UnitCountBeyond32BitsIsRefused) {
    EXPECT_EQ(blackMarkOffset(378816115.0).units, 2147483645);
    EXPECT_EQ(blackMarkOffset(-378816115.0).units, -2147483645);
    for (const long double millimetres : {378816116.0L, -378816116.0L, 1e300L}) {
        try {
            blackMarkOffset(millimetres);
            ADD_FAILURE() << static_cast<double>(millimetres) << " was converted";
        } catch (const KqError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Invalid floating point operation"));
        }
    }
}

TEST_F(BlackMarkCommands, OffsetCommandIsElevenBytesWithPositionDirectionAndLowBytes) {
    struct Case {
        BlackMarkPosition position;
        FeedDirection direction;
        BlackMarkOffset offset;
        const char *hex;
    } cases[] = {
        {BlackMarkPosition::PrintStart, FeedDirection::Forward, {0, 0, 0}, "1d541d284604000100 0000"},
        {BlackMarkPosition::PrintStart, FeedDirection::Backward, {567, 55, 2}, "1d541d284604000101 3702"},
        {BlackMarkPosition::CutTear, FeedDirection::Forward, {-28, -28, 0}, "1d541d284604000200 e400"},
        {BlackMarkPosition::CutTear, FeedDirection::Backward, {65539, 3, 256}, "1d541d284604000201 0300"},
        {BlackMarkPosition::PrintStart, FeedDirection::Forward, {-256, 0, -1}, "1d541d284604000100 00ff"},
    };
    for (const Case &c : cases) // fromHex skips the blanks
        EXPECT_EQ(blackMarkOffsetCommand(c.position, c.direction, c.offset), QByteArray::fromHex(c.hex))
            << c.hex;
}

TEST_F(BlackMarkCommands, DemonstrationPrintsAreTheirGbkTextsAndFeeds) {
    // 开始打印 LF 然后走纸到下一个起始打印位置 ESC d 5 LF GS T GS FF CR
    const QByteArray printStart =
        QByteArray::fromHex("bfaacabcb4f2d3a1"
                            "0a"
                            "c8bbbaf3d7dfd6bdb5bdcfc2d2bbb8f6c6f0cabcb4f2d3a1cebbd6c3"
                            "1b64050a1d541d0c0d");
    // 开始打印 LF 然后走纸到下一个切/撕纸位置 ESC d 5 LF GS T GS V B CR
    const QByteArray cutTear = QByteArray::fromHex("bfaacabcb4f2d3a1"
                                                   "0a"
                                                   "c8bbbaf3d7dfd6bdb5bdcfc2d2bbb8f6c7d02fcbbad6bdcebbd6c3"
                                                   "1b64050a1d541d56420d");
    EXPECT_EQ(printStartDemoCommand(), printStart);
    EXPECT_EQ(cutTearDemoCommand(), cutTear);
    EXPECT_EQ(printStart.size(), 46);
    EXPECT_EQ(cutTear.size(), 46);
}

} // namespace
