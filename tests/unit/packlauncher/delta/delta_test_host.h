// A delta host in memory for the applier's tests: the base files in a map,
// the rebuilt files collected, and what the applier said about each.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "packlauncher/delta/delta_apply.h"

namespace pd::test {

class MemoryDeltaHost : public DeltaHost {
public:
    std::map<std::string, std::vector<uint8_t>> base;
    std::map<std::string, std::vector<uint8_t>> rebuilt;  // verified files only
    std::vector<std::string> dropped;                     // files ended unverified
    std::string failWrite;                                // a path whose writes fail
    std::string asked;                                    // the last path asked for

    std::unique_ptr<PackageBytes> OpenBase(const std::string& path) override {
        asked = path;
        const auto found = base.find(path);
        if (found == base.end()) return nullptr;
        return std::make_unique<MemoryPackageBytes>(found->second);
    }
    // The announced size is not trusted: a damaged delta may announce anything.
    bool BeginFile(const std::string& path, uint64_t) override {
        asked = current_ = path;
        pending_.clear();
        return true;
    }
    bool WriteFile(const uint8_t* data, size_t size) override {
        if (current_ == failWrite) return false;
        pending_.insert(pending_.end(), data, data + size);
        return true;
    }
    bool EndFile(bool verified) override {
        if (verified)
            rebuilt[current_] = std::move(pending_);
        else
            dropped.push_back(current_);
        return true;
    }

private:
    std::string current_;
    std::vector<uint8_t> pending_;
};

}  // namespace pd::test
