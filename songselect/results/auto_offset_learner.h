// Learns an audio offset suggestion from the timing of good runs: each run whose rate is above 0.6
// adds a record (a candidate offset and its weight) to the last five, and once five are kept their
// weighted mean, rounded half to even, is the suggestion the settings offer. Records are kept as text,
// "c,w;c,w;...", oldest first, numbers always written with "." as decimal point.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qylvane {

class AutoOffsetLearner {
 public:
  static constexpr size_t kWindow = 5;
  // The centre bin of the 10 ms timing histogram: a peak there keeps the current offset.
  static constexpr int32_t kCentreBin = 9;

  // (clamp(raw / 0.6 - 1, 0, 1))²: 0 up to a raw rate of 0.6, 1 from 1.2.
  static float Weight(float rawRate);
  // The first index of the largest counter above 0; none when no counter is above 0.
  static std::optional<int32_t> PeakBin(std::span<const int32_t> judgeCount);
  // The current offset (ms) moved by the peak's distance from the centre bin, 10 ms a bin.
  static float Candidate(float offsetMs, int32_t peakBin) {
    return offsetMs + static_cast<float>(10 * peakBin) - static_cast<float>(10 * kCentreBin);
  }

  struct Outcome {
    // The records to store.
    std::string records;
    // The suggestion to store, once the records hold a full window.
    std::optional<int32_t> result;
  };
  // None when the run teaches nothing (weight 0, or an empty histogram): nothing is stored then.
  static std::optional<Outcome> Learn(std::string_view records, float offsetMs, float rawRate,
                                      std::span<const int32_t> judgeCount);

  // Σ(candidate × weight) / Σ(weight) over the entries, to the nearest integer, ties to even. Entries
  // that do not read as two numbers are left out; none when no weight is left.
  static std::optional<int32_t> Suggestion(const std::vector<std::string>& entries);

  // One entry as stored: "{candidate},{weight}".
  static std::string Entry(float candidate, float weight);

  // Learns from a run and stores the outcome under the user's two keys.
  static void Apply(const std::string& userId, float rawRate, std::span<const int32_t> judgeCount);
};

}  // namespace qylvane
