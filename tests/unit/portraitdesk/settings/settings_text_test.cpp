#include "portraitdesk/settings/settings_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>

namespace pd {
namespace {

struct IntCase {
    const char* text;
    int32_t expected;
};

TEST(ParseSettingInt, ReadsLeadingSignAndDigitsOnly) {
    const IntCase cases[] = {
        {"0", 0},
        {"425", 425},
        {"-5", -5},
        {"+7", 7},
        {"  12", 12},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"1.83", 1},
        {"- 3", 0},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", std::numeric_limits<int32_t>::max()},
        {"-2147483649", std::numeric_limits<int32_t>::min()},
        {"99999999999999999999999999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999999999999999999999999", std::numeric_limits<int32_t>::min()},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(ParseSettingInt(c.text), c.expected) << '"' << c.text << '"';
    }
}

struct FloatCase {
    std::string text;
    float expected;
};

TEST(ParseSettingFloat, ReadsDecimalPrefixAndSaturates) {
    const FloatCase cases[] = {
        {"1.83", 1.83f},
        {"1.25", 1.25f},
        {" -0.5x", -0.5f},
        {"+2", 2.0f},
        {".5", 0.5f},
        {"3.", 3.0f},
        {"2e1", 20.0f},
        {"2e", 2.0f},
        {"abc", 0.0f},
        {"", 0.0f},
        {".", 0.0f},
        {"inf", 0.0f},
        {"nan", 0.0f},
        {"1e39", FLT_MAX},
        {"-1e999", -FLT_MAX},
        {"1e-999", 0.0f},
        {std::string(400, '9'), FLT_MAX},
        {"0." + std::string(400, '0') + "1", 0.0f},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(ParseSettingFloat(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(FormatSetting, UsesPrintfForms) {
    EXPECT_EQ(FormatSettingFloat(1.25f), "1.250000");
    EXPECT_EQ(FormatSettingFloat(-0.5f), "-0.500000");
    EXPECT_EQ(FormatSettingInt(-5), "-5");
    EXPECT_EQ(FormatSettingInt(std::numeric_limits<int32_t>::min()), "-2147483648");
}

}  // namespace
}  // namespace pd
