#pragma once

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace trivenca {

// Number of worker threads for the table builds: every core, at least one.
inline unsigned workerCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// Calls f(begin, end) on contiguous parts of [0, count) spread over `threads`
// threads (0: every core) and waits for all of them. f must only write what
// its own part owns. Runs on the calling thread when there is one part.
template <class F> void parallelFor(std::uint64_t count, F&& f, unsigned threads = 0) {
    if (threads == 0) threads = workerCount();
    const std::uint64_t parts = std::max<std::uint64_t>(1, std::min<std::uint64_t>(threads, count));
    if (parts == 1) {
        f(std::uint64_t{0}, count);
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(parts - 1);
    const std::uint64_t step = (count + parts - 1) / parts;
    for (std::uint64_t p = 1; p < parts; ++p) {
        const std::uint64_t b = std::min(count, p * step), e = std::min(count, b + step);
        pool.emplace_back([&f, b, e] { f(b, e); });
    }
    f(std::uint64_t{0}, std::min(count, step));
    for (auto& t : pool)
        t.join();
}

} // namespace trivenca
