// Conversions between the settings' decimal text and their values. The INI file
// holds every value as text; the registry holds the two correction factors as
// text too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

// Base-10 integer parse as the C runtime's atoi does it: leading blanks, an
// optional sign, then digits up to the first other character. No digits gives 0
// ("abc" is 0, "12abc" is 12). A number beyond the 32-bit range saturates to
// INT32_MAX or INT32_MIN, which is what the Windows C runtime returns.
int32_t ParseSettingInt(std::string_view text);

// Decimal float parse: leading blanks, an optional sign, digits with an optional
// fraction and exponent, up to the first other character. No number gives 0; a
// value beyond the float range saturates to the largest finite float of its sign.
// "inf" and "nan" are not numbers here, so a factor is always finite.
float ParseSettingFloat(std::string_view text);

std::string FormatSettingInt(int32_t value);  // "%d"
std::string FormatSettingFloat(float value);  // "%f": 1.25 gives "1.250000"

}  // namespace pd
