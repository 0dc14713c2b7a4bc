#pragma once
// Repetitions of a benchmark, cut to one when the suite only proves that
// every benchmark still runs (OVRA_BENCH_SMOKE set, as the bench check does),
// and two pieces of work timed in turn for their ratio.
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace ovra::bench {

inline bool smoke() { return std::getenv("OVRA_BENCH_SMOKE") != nullptr; }
inline int runs(int wanted) { return smoke() ? 1 : wanted; }
inline double minTime(double seconds) { return smoke() ? 0.001 : seconds; }

// `ours` and its yardstick `base` in turn, iteration by iteration, so that the
// machine's drift moves both: ms and base_ms each, their ratio, and the ratio
// against `limit` (of_limit, at most 1 when the goal is met).
// `prepare` runs untimed before each of the two.
inline void sideBySide(benchmark::State &state, const std::function<void()> &ours, const std::function<void()> &base,
                       double limit, const std::function<void()> &prepare = {})
{
    double a = 0;
    double b = 0;
    const auto timed = [&](const std::function<void()> &work) {
        if (prepare)
            prepare();
        QElapsedTimer clock;
        clock.start();
        work();
        return double(clock.nsecsElapsed()) / 1e6;
    };
    for (auto _ : state) {
        a += timed(ours);
        b += timed(base);
    }
    const double n = double(state.iterations());
    state.counters["ms"] = a / n;
    state.counters["base_ms"] = b / n;
    state.counters["ratio"] = a / b;
    state.counters["of_limit"] = a / b / limit;
}

} // namespace ovra::bench
