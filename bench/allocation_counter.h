// Counts the heap allocations of a benchmark program, so that a benchmark can report how many its
// measured loop makes. Linking bench_allocation_counter replaces the global operator new and delete of
// that program only; the game and its tests keep the standard ones.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace qylvane::bench {

class AllocationCounter {
 public:
  // Allocations (calls of any operator new) since the program started, from every thread.
  static uint64_t Count();
  static uint64_t Bytes();

  // Starts counting now; Report puts "allocs_per_iter" (and "alloc_bytes_per_iter") on the benchmark,
  // averaged over the iterations run since. Construct it just before the measured loop.
  AllocationCounter() : startCount_(Count()), startBytes_(Bytes()) {}
  void Report(benchmark::State& state) const;

 private:
  uint64_t startCount_;
  uint64_t startBytes_;
};

}  // namespace qylvane::bench
