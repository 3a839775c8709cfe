/*
 * Fills a card from a level record and the shared challenge progress, folds and unfolds it, and
 * refills it in the middle of the clear animation. SetInfo keeps the level's id, and UpdateInfo
 * looks the record up again by that id, so a card has to be filled once before it can be
 * refreshed. PassLevel starts ClearAnimation, whose call to UpdateInfo is what brings the new
 * progress onto the card.
 */
#include "songselect/challenge/challenge_level_item.h"

#include <algorithm>
#include <utility>

#include "core/text/multi_language_service.h"
#include "online/neighbours/challenge_data.h"
#include "songselect/challenge/challenge_card_fill.h"

namespace qylvane {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void ChallengeLevelItem::SetInfo(const ChallengeLevelInfo& level) {
  info_ = level;
  levelId_ = level.id;
  if (title) title->SetText(MultiLanguageService::GetLocaleText(level.name));
  if (desc) desc->SetText(MultiLanguageService::GetLocaleText(level.describe));

  const ChallengeCardFill::View view =
      ChallengeCardFill::Fill(level, ChallengeData::RecordProgress(), conditionTextObjs.size());
  isPass_ = view.passed;
  if (buttonText) buttonText->SetText(MultiLanguageService::GetLocaleText(view.buttonKey));
  Show(buttonWithColor, !isPass_);
  Show(buttonWithoutColor, isPass_);
  for (const auto& mask : dropGrayMasks) Show(mask, isPass_);
  if (view.dotDrop) {
    Show(dropDot, true);
    if (dropDotNum) dropDotNum->SetText(*view.dotDrop);
  }
  // Fill is told how many line objects exist, and the unchecked conditionTextObjs[i] relies on it
  // returning no more conditions than that. The other two lists are checked because they may be
  // shorter.
  for (size_t i = 0; i < view.conditions.size(); ++i) {
    Show(conditionTextObjs[i], true);
    if (i < conditionTexts.size() && conditionTexts[i]) {
      conditionTexts[i]->SetText(
          MultiLanguageService::FormatLocaleText(view.conditions[i].key, {view.conditions[i].value}));
    }
    // The marks follow the pass state of the whole level, not of each condition.
    if (i < conditionDoneMarks.size()) Show(conditionDoneMarks[i], isPass_);
  }
  if (icon) icon->SetInfo(level.id);
}

void ChallengeLevelItem::UpdateInfo() {
  const auto& table = ChallengeData::ChallengeLevelTable();
  if (const ChallengeLevelInfo* level = table ? table->GetLevelById(levelId_) : nullptr) SetInfo(*level);
}

void ChallengeLevelItem::Expand(bool on) {
  // A new card counts as folded, so Expand(false) on it plays no outro.
  if (on == isExpand_) return;
  isExpand_ = on;
  // Folded, the details neither show nor take touches, so only the centred card's play button works.
  if (details) {
    details->SetBlocksRaycasts(on);
    details->SetInteractable(on);
  }
  const engine::Ref<TweenOneShootControl>& set = on ? intro : outro;
  if (set) set->Play();
}

void ChallengeLevelItem::PassLevel(std::function<void()> onComplete, kit::InputLock input) {
  // A card that is not shown cannot host the animation; its completion (the grants) must still run.
  if (!gameObject().activeInHierarchy()) {
    if (onComplete) onComplete();
    return;
  }
  StartRoutine(ClearAnimation(std::move(onComplete), std::move(input)), "ClearAnimation");
}

// Both parameters are taken by value so that the coroutine frame owns them across the waits. With
// the default times the run lasts 2.0 + 0.2 + 0.8 + 1.5 = 4.5 seconds.
engine::Routine ChallengeLevelItem::ClearAnimation(std::function<void()> onComplete, kit::InputLock input) {
  co_await engine::WaitSeconds(frontClearAniTime);
  Show(clear, true);
  if (clearEventAnim) clearEventAnim->StartEvents();
  co_await engine::WaitSeconds(updateInfoTime);
  UpdateInfo();
  // kClearAniTimer includes the time already waited: 1.0 - 0.2 leaves 0.8. An updateInfoTime above
  // 1.0 gives 0 instead of a negative wait.
  co_await engine::WaitSeconds(std::max(0.0f, kClearAniTimer - updateInfoTime));
  Show(clear, false);
  co_await engine::WaitSeconds(afterClearAniTime);
  if (onComplete) onComplete();
  input.Release();
}

}  // namespace qylvane
