/*
 * Turns a challenge level and the player's progress into the texts a card shows. Fill looks up the
 * level's entry to choose the button, then reads the drop and condition texts by splitting them at
 * their separators.
 */
#include "songselect/challenge/challenge_card_fill.h"

#include <charconv>
#include <string_view>

#include "engine/text/text_split.h"

namespace qylvane {

std::optional<ChallengeProgressItem> ChallengeCardFill::ProgressOf(int32_t levelId,
                                                                   const std::vector<ChallengeProgressItem>& progress) {
  for (const ChallengeProgressItem& item : progress)
    if (item.levelId == levelId) return item;
  return std::nullopt;
}

std::string ChallengeCardFill::Percent(float passRate) {
  const float percent = passRate * 100.0f;
  char text[32];
  // Seven digits hide the float's rounding error: 0.6f times 100 is about 60.000004 and still
  // prints as "60". to_chars writes no terminating zero, so the end comes from `written.ptr`.
  const auto written =
      std::to_chars(text, text + sizeof text, static_cast<double>(percent), std::chars_format::general, 7);
  return std::string(text, written.ptr);
}

std::optional<std::string> ChallengeCardFill::DotDrop(const std::string& drop) {
  std::optional<std::string> shown;
  // "coin,5;dot,30" gives "x30"; with several dot entries the last one wins. Reading fields[0]
  // relies on SplitText returning at least one field, even for an empty part.
  for (std::string_view part : engine::SplitText(drop, ';')) {
    const std::vector<std::string_view> fields = engine::SplitText(part, ',');
    // A dot entry without a count names nothing to show.
    if (fields[0] == "dot" && fields.size() >= 2) shown = "x" + std::string(fields[1]);
  }
  return shown;
}

ChallengeCardFill::View ChallengeCardFill::Fill(const ChallengeLevelInfo& level,
                                                const std::vector<ChallengeProgressItem>& progress, size_t lines) {
  View view;
  const std::optional<ChallengeProgressItem> entry = ProgressOf(level.id, progress);
  // A level without a progress entry counts as not passed.
  view.passed = entry && entry->passed;
  if (view.passed) {
    view.buttonKey = kRetryKey;
  } else {
    view.buttonKey = level.type == ChallengeLevelInfo::kChallengeType ? kBeginChallengeKey : kBeginTopicKey;
  }
  view.dotDrop = DotDrop(level.drop);
  const std::vector<std::string_view> condition = engine::SplitText(level.passCondition, ',');
  for (std::string_view key : engine::SplitText(level.conditionDesc, '|')) {
    if (view.conditions.size() >= lines) break;
    Condition line;
    line.key = std::string(key);
    // Lines with a key share the same value: "a|b" with the condition "x,80" gives 80 twice. An
    // empty key still takes up a line and gets the pass rate.
    line.value = !key.empty() && condition.size() >= 2 ? std::string(condition[1]) : Percent(level.passRate);
    view.conditions.push_back(std::move(line));
  }
  return view;
}

}  // namespace qylvane
