/*
 * Sorts a copy of the recorded times for each quantile and reports the results in microseconds.
 */
#include "bench/frame_times.h"

#include <algorithm>
#include <cmath>

namespace qylvane::bench {

double FrameTimes::Quantile(double q) const {
  if (times_.empty()) return 0.0;
  std::vector<double> sorted = times_;
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank, counted from zero: 1520 frames at q = 0.99 give ceil(1504.8) - 1 = 1504, the
  // 1505th smallest time.
  const size_t index =
      std::min(sorted.size() - 1, static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())) - 1));
  return sorted[q <= 0.0 ? 0 : index];
}

void FrameTimes::Report(benchmark::State& state, const std::string& prefix) const {
  const double median = Quantile(0.5);
  const double p99 = Quantile(0.99);
  state.counters[prefix + "median_us"] = median * 1e6;
  state.counters[prefix + "p99_us"] = p99 * 1e6;
  state.counters[prefix + "p99_over_median"] = median > 0 ? p99 / median : 0.0;
}

}  // namespace qylvane::bench
