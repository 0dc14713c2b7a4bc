#pragma once
// Repetitions of a benchmark, cut to one when the suite only proves that
// every benchmark still runs (OVRA_BENCH_SMOKE set, as the bench check does).
#include <cstdlib>

namespace ovra::bench {

inline bool smoke() { return std::getenv("OVRA_BENCH_SMOKE") != nullptr; }
inline int runs(int wanted) { return smoke() ? 1 : wanted; }
inline double minTime(double seconds) { return smoke() ? 0.001 : seconds; }

} // namespace ovra::bench
