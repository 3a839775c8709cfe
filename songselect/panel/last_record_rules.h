// What the last game record panel shows of a LastResult, as plain rules: the timing histogram's bars
// and the tag on its peak bin, the accuracy with small decimals, the stars, the status mark and the
// player's name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/save/last_result.h"

namespace qylvane {

class LastRecordRules {
 public:
  static constexpr float kBarWidth = 36;
  static constexpr float kBarBase = 20;
  static constexpr float kBarRange = 180;
  // Bars stand this far apart; the tag above bin p stands at (p - 9) times it.
  static constexpr float kBinSpacing = 41;

  // Status marks: not cleared, cleared, 120 %, mod play.
  enum Status : int32_t { kNotCleared = 0, kCleared = 1, kPerfect = 2, kModPlay = 3 };

  struct Tag {
    float x = 0;
    std::string text;
  };
  struct Histogram {
    // The bars' heights, one per bin: count x 180 / the largest count + 20.
    std::vector<float> heights;
    // On the first bin of the largest count; none when every bin is 0.
    std::optional<Tag> tag;
  };
  static Histogram BuildHistogram(const std::vector<int32_t>& judgeCount);

  // "98<size=64>.5000%</size>".
  static std::string AccuracyText(float rate);
  // Which of the seven star objects show: above 119.99999 % only the seventh, else the first n.
  static std::vector<bool> StarsShown(float rate);
  static Status StatusOf(const LastResult& last);
  // A player name is shown up to its first "#".
  static std::string ShownName(const std::string& name);
  // The date on one line.
  static std::string DateLine(const std::string& dateStr);
};

}  // namespace qylvane
