// Decimal texts of numbers as the stub writes them into names, log lines and
// progress lines. They take the place of printf-style formatting, whose library
// code (with its floating-point conversion) is larger than the stub's whole
// settings module, and they never depend on the C locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pd {

// The value with leading zeros up to `width` characters, sign included:
// ZeroPadded(7, 2) is "07", ZeroPadded(-5, 4) is "-005", ZeroPadded(123, 2) is
// "123".
std::string ZeroPadded(int64_t value, size_t width);

// The value right-aligned in `width` characters with leading spaces.
std::string SpacePadded(uint64_t value, size_t width);

// The value rounded to `decimals` digits after a "." (0 to 9 digits):
// FixedPoint(1234.5678, 2) is "1234.57". Not-a-number and infinities read
// "nan", "inf" and "-inf".
std::string FixedPoint(double value, int decimals);

}  // namespace pd
