/*
 * Reads a process-wide peak that never falls, so earlier benchmarks in the same program count
 * towards later figures.
 */
#include "bench/peak_memory.h"

#include <sys/resource.h>

namespace qylvane::bench {

double PeakMemory::Megabytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kibibytes
}

void PeakMemory::Report(benchmark::State& state) { state.counters["peak_rss_MB"] = Megabytes(); }

}  // namespace qylvane::bench
