/*
 * Checks the three guarded DWORDs of the registry key and deletes the whole key when any of them
 * is above 1. A missing or unreadable value is written as 0 and counts as 0, so a fresh key is
 * never condemned.
 */
#include "portraitdesk/settings/registry_repair.h"

#include <iterator>
#include <memory>
#include <string>

namespace pd {
namespace {

// The three values whose corruption (anything but 0 or 1) condemns the key.
constexpr const char* kGuardedValues[] = {"Auto White", "FlashCapture", "Auto Exposure Mode"};

void ReportFailedDeletion(OperatorMessages& messages, int32_t code) {
    const std::string number = std::to_string(code);
    const std::string title = "Error " + number;
    // Both messages carry the same "Error N" title and are shown one after the other.
    messages.Show("Couldn't repain registry: error  " + number, title);
    messages.Show("Error " + number + " when repairing registry", title);
}

}  // namespace

bool CheckAndRepairRegistry(RegistryStore& registry, OperatorMessages& messages) {
    std::unique_ptr<RegistryKey> key = registry.OpenOrCreate();
    // A key that cannot be opened is reported as not corrupt, and the operator sees nothing.
    if (!key) return false;
    uint32_t values[std::size(kGuardedValues)] = {};
    for (size_t i = 0; i < std::size(kGuardedValues); ++i) {
        if (!key->QueryDword(kGuardedValues[i], values[i])) {
            values[i] = 0;
            key->SetDword(kGuardedValues[i], 0);
        }
    }
    bool corrupt = false;
    for (uint32_t value : values) {
        // The values are unsigned, so a stored 0xFFFFFFFF also counts as corrupt.
        if (value > 1) {
            corrupt = true;
            break;
        }
    }
    if (corrupt) {
        int32_t error = registry.DeleteKey();
        if (error != 0) ReportFailedDeletion(messages, error);
    }
    // Still true when the deletion failed and the key remains.
    return corrupt;
}

}  // namespace pd
