/*
 * Fills a challenge emblem from the level table, writing one title to both texts and choosing
 * between the two marks.
 */
#include "songselect/challenge/challenge_icon.h"

#include <string>

#include "online/neighbours/challenge_data.h"

namespace qylvane {

void ChallengeIcon::SetInfo(int32_t levelId) {
  const auto& table = ChallengeData::ChallengeLevelTable();
  const ChallengeLevelInfo* level = table ? table->GetLevelById(levelId) : nullptr;
  const std::string title = level ? table->GetLitTitle(levelId) : std::string();
  if (littleText) littleText->SetText(title);
  if (manualShadow) manualShadow->SetText(title);
  const bool challenge = level && level->type == ChallengeLevelInfo::kChallengeType;
  if (challengeIcon) challengeIcon->SetActive(challenge);
  // A missing table or an unknown level counts as "not a challenge", so the topic mark shows,
  // beside an empty title.
  if (topicIcon) topicIcon->SetActive(!challenge);
}

}  // namespace qylvane
