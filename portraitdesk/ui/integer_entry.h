// What an operator typed into a numeric field: an integer within the field's
// range, an integer outside it (however many digits it has), or no integer at
// all. Portable, so the dialogs' data exchange and its tests share it.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

enum class IntegerEntryStatus {
    Accepted,      // `value` holds it
    OutOfRange,    // an integer, but outside minimum..maximum (or beyond 32 bits)
    NotAnInteger,  // empty, or anything but an optional sign and digits
};

struct IntegerEntry {
    IntegerEntryStatus status = IntegerEntryStatus::NotAnInteger;
    int32_t value = 0;
};

// Spaces and tabs around the number are allowed.
IntegerEntry ReadIntegerEntry(std::string_view text, int32_t minimum, int32_t maximum);

}  // namespace ui
