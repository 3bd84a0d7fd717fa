#include "packlauncher/support/install_id.h"

#include <cstdint>
#include <random>

namespace pd {

std::string NewInstallId() {
    // The system's random source (the C++ library takes it from the operating
    // system on Windows and Linux alike).
    std::random_device random;
    static const char kDigits[] = "0123456789abcdef";
    std::string id;
    for (int32_t i = 0; i < 4; ++i) {
        const uint32_t word = random();
        for (int32_t shift = 28; shift >= 0; shift -= 4) id += kDigits[(word >> shift) & 15];
    }
    return id;
}

}  // namespace pd
