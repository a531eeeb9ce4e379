#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/Development.h"
#include "reduction/BruteForce.h"

using namespace trivenca;

namespace {

std::vector<std::string> triples(int n) {
    BaseForecast f;
    for (int m = 0; m < kMatches; ++m) f.boxes[m] = {true, m < n, m < n};
    ColumnStore s;
    RunControl rc;
    develop(f, s, rc);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(s.DevelopedCount));
    for (std::int32_t r = 1; r <= s.DevelopedCount; ++r) out.emplace_back(&s.DevelopedList[r][1], kMatches);
    return out;
}

int distance(const std::string& a, const std::string& b, int limit) {
    int d = 0;
    for (int m = 0; m < kMatches && d <= limit; ++m) d += a[static_cast<std::size_t>(m)] != b[static_cast<std::size_t>(m)];
    return d;
}

// The all-pairs reading of one attempt, for the ratio.
std::size_t plainAttempt(const std::vector<std::string>& rows, int radius, ReductionRng& rng) {
    const std::size_t n = rows.size();
    std::vector<char> status(n, '0');
    std::vector<int> counts(n);
    std::size_t covered = 0, chosen = 0;
    int previous = -1;
    do {
        std::fill(counts.begin(), counts.end(), 0);
        int best = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (status[j] != '0') continue;
            int c = 0;
            for (std::size_t k = 0; k < n; ++k) c += status[k] == '0' && distance(rows[j], rows[k], radius) <= radius;
            counts[j] = c - 1;
            best = std::max(best, counts[j]);
            if (counts[j] == previous) break;
        }
        if (best == 0) break;
        std::uniform_int_distribution<std::size_t> start(0, n - 1);
        std::size_t j = start(rng);
        while (counts[j] < best) j = (j + 1) % n;
        status[j] = 'R';
        ++covered;
        ++chosen;
        for (std::size_t k = 0; k < n; ++k)
            if (status[k] == '0' && distance(rows[j], rows[k], radius) <= radius) {
                status[k] = 'N';
                ++covered;
            }
        previous = best;
    } while (covered < n);
    return chosen + (n - covered);
}

} // namespace

// One attempt at radius 1 and 100 %; the columns reached are reported beside
// the best known coverings of n triples at radius 1 (9, 27, 73, 186, 486 for
// n = 4..8): this greedy only picks uncovered columns and lands above them.
static void BM_BruteForceAttempt(benchmark::State& state) {
    const auto rows = triples(static_cast<int>(state.range(0)));
    ReductionRng rng(1);
    std::size_t columns = 0;
    for (auto _ : state) {
        const AttemptResult a = bruteForceAttempt(rows, 1, 0, 100, rng);
        columns = a.chosen.size();
        benchmark::DoNotOptimize(columns);
    }
    state.counters["columns"] = static_cast<double>(columns);
    const int known[] = {0, 0, 0, 0, 9, 27, 73, 186, 486};
    if (state.range(0) <= 8) state.counters["best_known"] = known[state.range(0)];
}
BENCHMARK(BM_BruteForceAttempt)->Arg(4)->Arg(6)->Arg(8)->Arg(14)->Unit(benchmark::kMillisecond);

static void BM_BruteForceAttemptPlain(benchmark::State& state) {
    const auto rows = triples(static_cast<int>(state.range(0)));
    ReductionRng rng(1);
    std::size_t columns = 0;
    for (auto _ : state) {
        columns = plainAttempt(rows, 1, rng);
        benchmark::DoNotOptimize(columns);
    }
    state.counters["columns"] = static_cast<double>(columns);
}
BENCHMARK(BM_BruteForceAttemptPlain)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
