/*
 * Builds a row of name items from a prefab and gives each the offset, scale, alpha and turn
 * direction that DiscIndicatorLayout computes. UpdateSelectors does this for a carousel position,
 * asking the DiscSelectControl for the names. Taps travel the other way: an item hands its
 * direction to the control's TurnPage.
 */
#include "songselect/discs/disc_indicator.h"

#include "engine/core/templates.h"
#include "songselect/discs/disc_select_control.h"
#include "ui/kit/bound.h"

namespace qylvane {

void DiscIndicatorItem::SetInfo(std::optional<bool> turn, const std::string& name, float position, float scale,
                                float alpha) {
  toRight = turn;
  if (text) text->SetText(name);
  if (rectTransform) {
    rectTransform->SetAnchoredPosition({position, 0});
    rectTransform->SetLocalScale({scale, scale, 1});
  }
  if (canvasGroup) {
    canvasGroup->SetAlpha(alpha);
    canvasGroup->SetBlocksRaycasts(turn.has_value());
  }
}

void DiscIndicatorItem::OnClick() {
  // Tests whether a direction is set, not its value: a stored false is a valid turn to the left.
  if (toRight && onClickAction) onClickAction(*toRight);
}

void DiscIndicatorItem::PlayEnterAnim(float distance) {
  if (!enterAnim) return;
  enterAnim->target = distance;
  enterAnim->Play();
}

void DiscIndicator::MakeItems() {
  if (!indicatorList.empty()) return;
  for (int i = 0; i < DiscIndicatorLayout::kItems; ++i) {
    engine::GameObject* object = engine::Instantiate(indicatorItemPrefab, &gameObject());
    DiscIndicatorItem* item = object ? object->GetComponent<DiscIndicatorItem>() : nullptr;
    // An item that could not be made is left out, so the list can be shorter than kItems and its
    // users check the size.
    if (!item) continue;
    object->SetName("Item" + std::to_string(i));
    if (DiscSelectControl* screen = discSelectControl.Get())
      item->Init(kit::Bound(*screen, &DiscSelectControl::TurnPage));
    indicatorList.emplace_back(item);
  }
}

void DiscIndicator::UpdateSelectors(float centerIndex, bool allowClick) {
  MakeItems();
  const auto layout = DiscIndicatorLayout::Layout(centerIndex, allowClick, animCurve);
  const DiscSelectControl* screen = discSelectControl.Get();
  for (size_t j = 0; j < layout.size() && j < indicatorList.size(); ++j) {
    DiscIndicatorItem* item = indicatorList[j].Get();
    if (!item) continue;
    const DiscIndicatorLayout::Item& at = layout[j];
    // The entry is not wrapped here: with the centre at 0 the first item asks for entry -1, so
    // GetDiscShortName has to accept numbers outside the row.
    item->SetInfo(at.toRight, screen ? screen->GetDiscShortName(at.entry) : std::string(), at.offset, at.scale,
                  at.alpha);
  }
}

void DiscIndicator::PlayEnterAnim() {
  MakeItems();
  if (enterFromMainMenuAnim) enterFromMainMenuAnim->Play();
  // At rest, items 0 and 2 are the left and right neighbours of the centre; their targets equal
  // the offsets the layout gives at distance 1.
  if (indicatorList.size() > 2) {
    if (DiscIndicatorItem* left = indicatorList[0].Get()) left->PlayEnterAnim(-MoveDistanceStep1);
    if (DiscIndicatorItem* right = indicatorList[2].Get()) right->PlayEnterAnim(MoveDistanceStep1);
  }
}

void DiscIndicator::PlayBackAnim() {
  if (backFromLevelSelectAnim) backFromLevelSelectAnim->Play();
}

void DiscIndicator::PlayExitAnim() {
  if (exitAnim) exitAnim->Play();
}

}  // namespace qylvane
