#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace trivenca {

// What a long engine run gets from its caller: where to report progress and a
// flag to poll for a stop. Both are optional. The engine calls progress() as
// often as it likes; reports closer than `interval` apart are dropped, except
// the last one (fraction 1). May be used off the UI thread: the callback runs
// on the engine's thread.
class RunControl {
public:
    using ProgressFn = std::function<void(const std::string& text, double fraction)>;

    RunControl() = default;
    explicit RunControl(ProgressFn onProgress, const std::atomic<bool>* stop = nullptr)
        : m_onProgress(std::move(onProgress)), m_stop(stop) {}

    bool stopRequested() const { return m_stop && m_stop->load(std::memory_order_relaxed); }

    void progress(const std::string& text, double fraction) {
        if (!m_onProgress) return;
        const auto now = std::chrono::steady_clock::now();
        if (fraction < 1.0 && m_reported && now - m_last < interval) return;
        m_reported = true;
        m_last = now;
        m_onProgress(text, fraction);
    }

    std::chrono::milliseconds interval{100};

private:
    ProgressFn m_onProgress;
    const std::atomic<bool>* m_stop = nullptr;
    std::chrono::steady_clock::time_point m_last{};
    bool m_reported = false;
};

} // namespace trivenca
