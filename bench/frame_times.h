// Per-frame CPU times of a benchmark's run, kept in a buffer sized before the run so that recording
// allocates nothing, with the statistics a frame figure reports.
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

namespace qylvane::bench {

class FrameTimes {
 public:
  explicit FrameTimes(size_t frames) { times_.reserve(frames); }

  // The calling thread's CPU time in seconds.
  static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  void Add(double seconds) {
    if (times_.size() < times_.capacity()) times_.push_back(seconds);
  }

  // The q-th quantile (0..1) in seconds; 0 without frames.
  double Quantile(double q) const;

  // Puts "<prefix>median_us", "<prefix>p99_us" and "<prefix>p99_over_median" on the benchmark.
  void Report(benchmark::State& state, const std::string& prefix = "") const;

 private:
  std::vector<double> times_;
};

}  // namespace qylvane::bench
