// The peak resident memory of the benchmark program, as the kernel reports it, for benchmarks to show
// as a counter.
#pragma once

#include <benchmark/benchmark.h>

namespace qylvane::bench {

class PeakMemory {
 public:
  // The largest resident set of this process so far, in mebibytes (getrusage's ru_maxrss).
  static double Megabytes();
  // Puts "peak_rss_MB" on the benchmark.
  static void Report(benchmark::State& state);
};

}  // namespace qylvane::bench
