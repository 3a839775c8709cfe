/*
 * Pure rules that turn rates, scores and saved results into the texts, states, angles, positions
 * and asset keys to show. Nothing is stored between calls, so they need no setup and no order. The
 * boundaries are settled here: star thresholds sit just under round numbers so that a float
 * landing slightly short still counts, and a full combo outranks a plain clear.
 */
#include "songselect/panel/song_info_rules.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/text/number_format.h"

namespace qylvane {

namespace {

// The search resumes after the inserted text because the replacement may contain what it replaces:
// "." becomes a tag plus ".", which would otherwise match again without end.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

std::string SeriesKey(const char* format, int32_t index) {
  char key[32];
  std::snprintf(key, sizeof key, format, index);
  return key;
}

}  // namespace

int SongInfoRules::GetStarByRate(float rate) {
  static constexpr std::array<float, 7> kThresholds{59.99999f, 69.99999f,  79.99999f, 89.99999f,
                                                    99.99999f, 109.99999f, 119.99999f};
  int stars = 0;
  // A rate of 85 passes the first three thresholds and gives 3.
  for (float threshold : kThresholds) {
    if (rate > threshold) ++stars;
  }
  return stars;
}

std::string SongInfoRules::AccuracyText(float rate) { return engine::NumberFormat::FormatFixed(rate, 4) + "%"; }

std::string SongInfoRules::SmallDecimalsPercent(float rate, int size) {
  const std::string small = "<size=" + std::to_string(size) + ">";
  std::string text = engine::NumberFormat::FormatFixed(rate, 4);
  text = Replace(Replace(text, ".", small + "."), ",", small + ",");
  return text + "%</size>";
}

std::string SongInfoRules::Fraction(int64_t value, int64_t max, int size) {
  return std::to_string(value) + "<size=" + std::to_string(size) + ">/" + std::to_string(max) + "</size>";
}

std::string SongInfoRules::LastScoreText(int64_t score, int64_t maxScore) {
  return "<size=14>Score: </size>" + std::to_string(score) + "<size=14>/" + std::to_string(maxScore) + "</size>";
}

SongInfoRules::ClearState SongInfoRules::StateOf(const BestScore& best) {
  return best.isFullCombo ? kFullCombo : (best.isClear ? kCleared : kNotCleared);
}

SongInfoRules::ClearState SongInfoRules::StateOf(const LastResult& last) {
  return last.isFullCombo ? kFullCombo : (last.isClear ? kCleared : kNotCleared);
}

int SongInfoRules::LastResultColourIndex(const LastResult& last) {
  // Stricter than StateOf: a full combo with a completeRateScale of 0.9 is still state 2 there but
  // gets colour 1 here.
  if (last.isClear && last.isFullCombo && last.completeRateScale > 0.99999f) return 2;
  return last.isClear ? 1 : 0;
}

std::optional<SongInfoRules::Ring> SongInfoRules::ProgressRing(const BestScore& best) {
  // This test comes first, so even a full combo has no ring below 20.
  if (best.completeRate < 20.0f) return std::nullopt;
  Ring ring;
  if (best.isFullCombo) {
    ring.fill = 1;
    ring.colour = Ring::Colour::FullCombo;
    return ring;
  }
  // A rate of 70 gives fill 0.5 and endAngle -180; 120 closes the circle.
  ring.fill = (best.completeRate - 20.0f) / 100.0f;
  ring.endAngle = -360.0f * ring.fill;
  ring.colour = best.isClear ? Ring::Colour::Clear : Ring::Colour::NotClear;
  ring.pointsShown = true;
  return ring;
}

// 0.5 maps to 0, 0.6 to 0.5 and 0.7 to 1, with the ends held outside that range.
float SongInfoRules::MapToDisplay(float progress) { return std::clamp((progress - 0.5f) * 5.0f, 0.0f, 1.0f); }

SongInfoRules::SeriesLayout SongInfoRules::Series(int32_t seriesIndex) {
  // With no banner between them the two texts sit closer together, 90 from the middle instead of
  // 155.
  if (seriesIndex < 0) return {{166, 90}, {166, -90}, {}, {}};
  return {{172, 155},
          {172, -155},
          SeriesKey("seriesBanner.%05d", seriesIndex),
          SeriesKey("seriesPoster.%05d", seriesIndex)};
}

}  // namespace qylvane
