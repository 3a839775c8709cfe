/*
 * Moves a page between front and back: its opacity, touches, hint and slides. SetVisible changes
 * the opacity at once, while PlayLerpAnim leaves it to the slide's fade.
 */
#include "collections/scene/collections_tab.h"

#include "collections/scene/tab_switch_rules.h"
#include "core/text/multi_language_service.h"

namespace qylvane {

void CollectionsTab::SetVisible(bool visible) {
  if (canvasGroup) canvasGroup->SetAlpha(visible ? 1.0f : 0.0f);
  SetTouchable(visible);
}

void CollectionsTab::SetTouchable(bool inFront) {
  // Recorded even without a group, so inFront() still answers.
  inFront_ = inFront;
  if (!canvasGroup) return;
  canvasGroup->SetBlocksRaycasts(inFront);
  canvasGroup->SetInteractable(inFront);
}

void CollectionsTab::SetEmptyHintStatus(bool enabled) {
  if (emptyHint) emptyHint->SetActive(enabled);
  if (enabled && emptyHintText)
    emptyHintText->SetText(MultiLanguageService::GetLocaleText("collections." + TabId() + ".emptyHint"));
}

void CollectionsTab::PlayLerpAnim(bool isEnter, bool goLeft) {
  // Touches change as the slide starts, so a leaving page ignores taps while it is still on
  // screen.
  SetTouchable(isEnter);
  if (const engine::Ref<TweenOneShootControl>& anim = lerpAnims[TabSwitchRules::LerpIndex(isEnter, goLeft)])
    anim->Play();
}

}  // namespace qylvane
