/*
 * Turns the raw numbers of a last result into what the record panel can draw, without touching any
 * object or keeping state. The histogram is built in two passes, since each bar is scaled by the
 * largest count found in the first.
 */
#include "songselect/panel/last_record_rules.h"

#include <algorithm>

#include "songselect/panel/song_info_rules.h"

namespace qylvane {

LastRecordRules::Histogram LastRecordRules::BuildHistogram(const std::vector<int32_t>& judgeCount) {
  Histogram histogram;
  int32_t most = 0;
  size_t peak = 0;
  for (size_t i = 0; i < judgeCount.size(); ++i) {
    // The strict comparison keeps the first of equal peaks, and starting from 0 keeps negative
    // counts out.
    if (judgeCount[i] > most) {
      most = judgeCount[i];
      peak = i;
    }
  }
  histogram.heights.reserve(judgeCount.size());
  for (int32_t count : judgeCount) {
    // In real numbers: whole-number division would flatten every bar below the peak to the same step.
    const double share = most > 0 ? static_cast<double>(std::max(count, 0)) * kBarRange / most : 0.0;
    histogram.heights.push_back(static_cast<float>(share) + kBarBase);
  }
  if (most > 0) {
    // Bin 9 is the 0 ms bin. A peak in bin 12 gives 30 ms, the text "+30" and x = 3 * 41 = 123.
    const int offsetMs = static_cast<int>(peak) * 10 - 90;
    Tag tag;
    tag.x = static_cast<float>(offsetMs) / 10.0f * kBinSpacing;
    tag.text = (offsetMs > 0 ? "+" : "") + std::to_string(offsetMs) + "<size=24>ms</size>";
    histogram.tag = tag;
  }
  return histogram;
}

std::string LastRecordRules::AccuracyText(float rate) { return SongInfoRules::SmallDecimalsPercent(rate, 64); }

std::vector<bool> LastRecordRules::StarsShown(float rate) {
  std::vector<bool> shown(7, false);
  if (rate > 119.99999f) {
    shown[6] = true;
    return shown;
  }
  const int stars = SongInfoRules::GetStarByRate(rate);
  for (int i = 0; i < stars && i < 6; ++i) shown[static_cast<size_t>(i)] = true;
  return shown;
}

// Mod play is tested first, so such a play at 120 % still gets the mod mark.
LastRecordRules::Status LastRecordRules::StatusOf(const LastResult& last) {
  if (last.isModPlay) return kModPlay;
  if (last.completeRate > 119.99999f) return kPerfect;
  return last.isClear ? kCleared : kNotCleared;
}

// Without a "#", find returns npos and substr keeps the whole name.
std::string LastRecordRules::ShownName(const std::string& name) { return name.substr(0, name.find('#')); }

std::string LastRecordRules::DateLine(const std::string& dateStr) {
  std::string line;
  for (size_t i = 0; i < dateStr.size(); ++i) {
    const char c = dateStr[i];
    // "\r\n" is one break.
    if (c == '\r' && i + 1 < dateStr.size() && dateStr[i + 1] == '\n') continue;
    line += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return line;
}

}  // namespace qylvane
