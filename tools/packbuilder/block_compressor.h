// Makes the package blocks on every core while handing them out in their
// package order: worker threads run ahead of the writer by a bounded window,
// so memory stays a few blocks however large the package is.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pd {

// Builds block `index` (length field and bytes); false with `error` set on failure.
using BlockMaker =
    std::function<bool(size_t index, std::vector<uint8_t>& block, std::string& error)>;

class OrderedBlocks {
public:
    // `threads` 0 means one per core; 1 makes every block on the calling thread.
    OrderedBlocks(size_t count, int32_t threads, BlockMaker make);
    ~OrderedBlocks();
    OrderedBlocks(const OrderedBlocks&) = delete;
    OrderedBlocks& operator=(const OrderedBlocks&) = delete;

    // The next block in order; false when a block failed (`error` says why).
    bool Next(std::vector<uint8_t>& block, std::string& error);

private:
    struct Slot {
        bool ready = false;
        bool ok = false;
        std::vector<uint8_t> block;
        std::string error;
    };
    void Work();
    void Stop();

    size_t count_;
    BlockMaker make_;
    size_t window_ = 1;
    std::vector<Slot> slots_;  // block i lives in slot i % window_
    size_t nextJob_ = 0;
    size_t consumed_ = 0;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> workers_;
};

// The number of compression threads for a request of `threads` (0: one per core).
int32_t CompressionThreads(int32_t threads);

}  // namespace pd
