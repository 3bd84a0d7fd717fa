#include "packlauncher/support/number_text.h"

#include <cmath>

namespace pd {

namespace {

std::string Digits(uint64_t value) {
    char text[20];
    size_t start = sizeof text;
    do {
        text[--start] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::string(text + start, sizeof text - start);
}

// The digits of a whole number too large for 64 bits; every such double is
// whole, so taking it apart digit by digit is exact.
std::string DigitsOfWhole(double value) {
    std::string reversed;
    while (value >= 1.0) {
        const double rest = std::floor(value / 10.0);
        const double digit = value - rest * 10.0;
        reversed += static_cast<char>('0' + static_cast<int>(digit));
        value = rest;
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

// value * scale rounded to the nearest whole number, as the exact product
// rounds: a product that only reads as a half after its own rounding is decided
// by the rounding error, and an exact half goes to the even neighbour.
uint64_t RoundedProduct(double value, double scale) {
    const double product = value * scale;
    const double error = std::fma(value, scale, -product);
    const double whole = std::floor(product);
    const double fraction = product - whole;
    auto rounded = static_cast<uint64_t>(whole);
    const bool up = fraction > 0.5 ||
                    (fraction == 0.5 && (error > 0 || (error == 0 && rounded % 2 == 1)));
    return up ? rounded + 1 : rounded;
}

}  // namespace

std::string ZeroPadded(int64_t value, size_t width) {
    const bool negative = value < 0;
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = Digits(magnitude);
    const size_t used = digits.size() + (negative ? 1 : 0);
    if (used < width) digits.insert(0, width - used, '0');
    return negative ? "-" + digits : digits;
}

std::string SpacePadded(uint64_t value, size_t width) {
    std::string digits = Digits(value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
    return digits;
}

std::string FixedPoint(double value, int decimals) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;

    // The sign is kept as printf keeps it, also when the digits round to zero.
    std::string text = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(value);
    std::string fraction;
    if (magnitude * static_cast<double>(scale) < 9.0e18) {
        const uint64_t scaled = RoundedProduct(magnitude, static_cast<double>(scale));
        text += Digits(scaled / scale);
        fraction = Digits(scaled % scale);
    } else {
        text += DigitsOfWhole(std::floor(magnitude));
    }
    if (fraction.size() < static_cast<size_t>(decimals)) {
        fraction.insert(0, static_cast<size_t>(decimals) - fraction.size(), '0');
    }
    if (decimals > 0) text.append(".").append(fraction);
    return text;
}

}  // namespace pd
