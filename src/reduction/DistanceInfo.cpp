/*
 * Measures, for every column, the distance to its nearest other column and counts how many columns
 * have each nearest distance. Columns are packed once; if any text cannot be packed, every pair is
 * compared as text instead. Rows are split among threads, and each thread writes only its own
 * entries of the per-column array, so the histogram is built after all threads end.
 */
#include "reduction/DistanceInfo.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "common/PackedColumn.h"
#include "common/ParallelFor.h"
#include "common/Sign.h"

namespace trivenca {

DistanceInfo nearestDistances(const std::vector<std::string>& columns, RunControl& control,
                              unsigned threads) {
    DistanceInfo info;
    const std::size_t n = columns.size();
    if (n < 2) return info;
    bool plain = true;
    std::vector<std::uint32_t> packed(n);
    for (std::size_t i = 0; i < n; ++i)
        packed[i] = packColumn(columns[i], &plain);
    std::vector<std::uint8_t> nearest(n, 0);
    std::atomic<bool> stopped{false};
    std::atomic<std::uint64_t> done{0};
    // The parts end at different times (a part of repeated columns ends at
    // once), so every worker polls the stop and reports the progress; the
    // report goes through a lock, which a busy worker does not wait for.
    std::mutex reporting;
    parallelFor(
        n,
        [&](std::uint64_t b, std::uint64_t e) {
            for (std::uint64_t i = b; i < e; ++i) {
                // Every 64th row of a part polls the stop flag and, if no other worker holds the
                // lock, reports the share of rows done.
                if (((i - b) & 0x3F) == 0) {
                    if (stopped.load(std::memory_order_relaxed)) return;
                    if (control.stopRequested()) {
                        stopped = true;
                        return;
                    }
                    if (std::unique_lock<std::mutex> lock(reporting, std::try_to_lock);
                        lock.owns_lock())
                        control.progress("Calculando...",
                                         static_cast<double>(done.load()) / static_cast<double>(n));
                }
                // 14 is the largest distance; the scan stops as soon as a copy gives 0, since
                // nothing can be nearer.
                int best = kMatches;
                if (plain) {
                    const std::uint32_t c = packed[i];
                    for (std::size_t j = 0; j < n && best > 0; ++j)
                        if (j != i) best = std::min(best, packedDistance(c, packed[j]));
                } else {
                    for (std::size_t j = 0; j < n && best > 0; ++j)
                        if (j != i) best = std::min(best, textDistance(columns[i], columns[j]));
                }
                nearest[i] = static_cast<std::uint8_t>(best);
                done.fetch_add(1, std::memory_order_relaxed);
            }
        },
        threads);
    // Partly filled distances are dropped, so a cancelled result has all counts at 0.
    if (stopped) {
        info.cancelled = true;
        return info;
    }
    // Each column adds one to the count at its nearest distance, so the counts sum to the number
    // of columns.
    for (std::uint8_t d : nearest)
        ++info.counts[d];
    control.progress("Proceso terminado", 1.0);
    return info;
}

std::vector<std::string> distanceLines(const DistanceCounts& counts) {
    std::vector<std::string> lines;
    for (int d = 0; d <= kMatches; ++d)
        lines.push_back((d < 10 ? "0" : "") + std::to_string(d) + " : " +
                        std::to_string(counts[static_cast<std::size_t>(d)]));
    return lines;
}

} // namespace trivenca
