// The file version of a version resource, read from the resource's bytes.
// The stub reads its own version this way instead of through the version
// library, which it would have to load (and which a planted copy beside a
// downloaded setup could stand in for).
//
// A version resource starts with the VS_VERSIONINFO block:
//   offset 0  uint16 length, uint16 value length (52), uint16 type
//   offset 6  "VS_VERSION_INFO" in UTF-16 with its terminator (32 bytes)
//   offset 38 padding to a 4-byte boundary
//   offset 40 VS_FIXEDFILEINFO (52 bytes): signature 0xFEEF04BD, struct
//             version, then the file version as two uint32 (most significant
//             first), each holding two uint16 parts (high word first).
// All integers are little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pd {

// The four parts of the file version ("a.b.c.d"); nullopt when the bytes are
// no version resource.
std::optional<std::array<uint16_t, 4>> FileVersionOfResource(const uint8_t* data, size_t size);

// "a.b.c.d" of the parts; "0.0.0.0" without them.
std::string FileVersionText(const std::optional<std::array<uint16_t, 4>>& version);

}  // namespace pd
