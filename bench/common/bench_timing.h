// Timing for the benchmarks: the best of several runs, which on a shared and
// noisy machine is closer to the real cost than the mean.
#pragma once

#include <algorithm>
#include <chrono>

namespace bench {

template <class Work>
double BestSeconds(int rounds, Work&& work) {
    using Timer = std::chrono::steady_clock;
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Timer::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Timer::now() - start).count());
    }
    return best;
}

}  // namespace bench
