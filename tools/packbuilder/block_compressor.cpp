#include "tools/packbuilder/block_compressor.h"

#include <algorithm>

namespace pd {

int32_t CompressionThreads(int32_t threads) {
    if (threads > 0) return threads;
    return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}

OrderedBlocks::OrderedBlocks(size_t count, int32_t threads, BlockMaker make)
    : count_(count), make_(std::move(make)) {
    const int32_t workers = CompressionThreads(threads);
    if (workers <= 1 || count_ <= 1) return;
    // Two blocks per worker keep every core busy while the writer catches up.
    window_ = static_cast<size_t>(workers) * 2 + 1;
    slots_.resize(window_);
    for (int32_t i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

OrderedBlocks::~OrderedBlocks() { Stop(); }

void OrderedBlocks::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

void OrderedBlocks::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] {
            return stopping_ || nextJob_ >= count_ || nextJob_ < consumed_ + window_;
        });
        if (stopping_ || nextJob_ >= count_) return;
        const size_t index = nextJob_++;
        lock.unlock();
        Slot made;
        made.ok = make_(index, made.block, made.error);
        made.ready = true;
        lock.lock();
        slots_[index % window_] = std::move(made);
        changed_.notify_all();
    }
}

bool OrderedBlocks::Next(std::vector<uint8_t>& block, std::string& error) {
    if (consumed_ >= count_) {
        error = "no more blocks";
        return false;
    }
    if (workers_.empty()) {
        const bool ok = make_(consumed_++, block, error);
        return ok;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = slots_[consumed_ % window_];
    changed_.wait(lock, [&slot] { return slot.ready; });
    const bool ok = slot.ok;
    block = std::move(slot.block);
    error = std::move(slot.error);
    slot = Slot();
    ++consumed_;
    lock.unlock();
    changed_.notify_all();
    return ok;
}

}  // namespace pd
