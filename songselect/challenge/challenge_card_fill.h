// What a challenge card shows of its level and the player's progress, as plain values: the pass
// state, the play button's locale key, the dot drop and the condition lines with their one argument.
// The card component only puts these on its widgets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/challenge_level_info.h"
#include "core/catalogue/challenge_progress_item.h"

namespace qylvane {

class ChallengeCardFill {
 public:
  static constexpr const char* kRetryKey = "challenge.retry";
  static constexpr const char* kBeginChallengeKey = "challenge.beginChallenge";
  static constexpr const char* kBeginTopicKey = "challenge.beginTopic";

  struct Condition {
    std::string key;
    // The value the key is formatted with: passCondition's second field, or the pass rate in percent.
    std::string value;
  };
  struct View {
    bool passed = false;
    std::string buttonKey;
    // "x" and the count of the "dot" drop; none when the level drops no dots.
    std::optional<std::string> dotDrop;
    std::vector<Condition> conditions;
  };

  // The card of `level` with the player's `progress`; at most `lines` condition lines, the card has no
  // place for more.
  static View Fill(const ChallengeLevelInfo& level, const std::vector<ChallengeProgressItem>& progress, size_t lines);
  // The first progress entry of the level, or none.
  static std::optional<ChallengeProgressItem> ProgressOf(int32_t levelId,
                                                         const std::vector<ChallengeProgressItem>& progress);
  // The rate with up to seven significant digits, as a player reads it: 0.6 gives "60".
  static std::string Percent(float passRate);
  static std::optional<std::string> DotDrop(const std::string& drop);
};

}  // namespace qylvane
