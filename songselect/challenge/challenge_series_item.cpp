/*
 * Titles a challenge series tab from its number and plays its unfold or fold tween.
 */
#include "songselect/challenge/challenge_series_item.h"

#include <string>

namespace qylvane {

void ChallengeSeriesItem::SetInfo(int32_t id) {
  index_ = id;
  if (title) title->SetText("挑战" + std::to_string(id));
}

void ChallengeSeriesItem::Expand(bool on) {
  const engine::Ref<TweenOneShootControl>& set = on ? intro : outro;
  if (set) set->Play();
}

}  // namespace qylvane
