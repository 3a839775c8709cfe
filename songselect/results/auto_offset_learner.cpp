/*
 * Keeps a sliding window of weighted offset candidates in the save and derives a suggested offset
 * from it. Apply loads the user's record text, passes it to Learn with the current offset and
 * stores what comes back. Learn itself touches no save data: it weighs the run, finds the
 * histogram's peak, replaces the oldest entry when the window is full and averages the result. The
 * suggestion goes under a key of its own, and the offset in use is not changed here.
 */
#include "songselect/results/auto_offset_learner.h"

#include <algorithm>
#include <ranges>

#include "core/save/save_management.h"
#include "core/save/settings_control.h"
#include "engine/text/number_format.h"
#include "engine/text/rounding.h"

namespace qylvane {

namespace {

// Empty text gives no parts, but a leading, doubled or trailing separator gives an empty one: ";a"
// becomes "" and "a".
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (const auto part : std::views::split(text, separator)) parts.emplace_back(part.begin(), part.end());
  return parts;
}

std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

}  // namespace

float AutoOffsetLearner::Weight(float rawRate) {
  // A raw rate of 0.9 gives a share of 0.5 and so a weight of 0.25; squaring keeps middling runs
  // from pulling the mean much.
  const float share = std::clamp(rawRate / 0.6f - 1.0f, 0.0f, 1.0f);
  return share * share;
}

std::optional<int32_t> AutoOffsetLearner::PeakBin(std::span<const int32_t> judgeCount) {
  std::optional<int32_t> peak;
  int32_t highest = 0;
  for (size_t i = 0; i < judgeCount.size(); ++i) {
    // The strict comparison leaves a tie with the lowest bin: counters 0, 4, 7, 7 give bin 2.
    if (judgeCount[i] > highest) {
      highest = judgeCount[i];
      peak = static_cast<int32_t>(i);
    }
  }
  return peak;
}

std::string AutoOffsetLearner::Entry(float candidate, float weight) {
  return engine::NumberFormat::FormatFloat(candidate) + "," + engine::NumberFormat::FormatFloat(weight);
}

std::optional<int32_t> AutoOffsetLearner::Suggestion(const std::vector<std::string>& entries) {
  float weighted = 0.0f;
  float weights = 0.0f;
  for (const std::string& entry : entries) {
    const std::vector<std::string> numbers = Split(entry, ',');
    // A damaged entry is skipped here but stays in the stored text, taking up a place until it
    // becomes the oldest and is dropped.
    if (numbers.size() != 2) continue;
    const std::optional<float> candidate = engine::NumberFormat::ParseFloat(numbers[0]);
    const std::optional<float> weight = engine::NumberFormat::ParseFloat(numbers[1]);
    if (!candidate || !weight) continue;
    // The entries "10,1" and "20,0.25" sum to 15 over a weight of 1.25, which suggests 12.
    weighted += *candidate * *weight;
    weights += *weight;
  }
  // Guards the division, and in this negated form it also turns away a NaN sum, which a test for
  // <= 0 would let through.
  if (!(weights > 0.0f)) return std::nullopt;
  return engine::RoundHalfToEvenToInt(static_cast<double>(weighted / weights));
}

std::optional<AutoOffsetLearner::Outcome> AutoOffsetLearner::Learn(std::string_view records, float offsetMs,
                                                                   float rawRate, std::span<const int32_t> judgeCount) {
  const float weight = Weight(rawRate);
  if (weight == 0.0f) return std::nullopt;
  const std::optional<int32_t> peak = PeakBin(judgeCount);
  if (!peak) return std::nullopt;

  std::vector<std::string> entries = Split(records, ';');
  if (!entries.empty() && entries.front().empty()) entries.erase(entries.begin());
  // Makes room before the new entry is added, so a window of five stays at five.
  if (entries.size() >= kWindow) entries.erase(entries.begin());
  // With an offset of 20 ms and the peak in bin 11, the candidate is 20 + 110 - 90 = 40 ms.
  entries.push_back(Entry(Candidate(offsetMs, *peak), weight));

  Outcome outcome;
  if (entries.size() >= kWindow) outcome.result = Suggestion(entries);
  outcome.records = Join(entries, ';');
  return outcome;
}

void AutoOffsetLearner::Apply(const std::string& userId, float rawRate, std::span<const int32_t> judgeCount) {
  SaveManagement& save = SaveManagement::Current();
  const std::string recordsKey = SaveManagement::AutoOffsetAdjustRecordsKey(userId);
  const std::string records = save.LoadString(recordsKey, std::string()).value_or(std::string());
  const std::optional<Outcome> outcome =
      Learn(records, SettingsControl::Current().OffsetInMillisecond(), rawRate, judgeCount);
  if (!outcome) return;
  // While the window is still filling there is no result, and a suggestion stored earlier is left
  // as it is.
  if (outcome->result) save.SaveInt(SaveManagement::AutoOffsetAdjustResultKey(userId), *outcome->result);
  save.SaveString(recordsKey, outcome->records);
}

}  // namespace qylvane
