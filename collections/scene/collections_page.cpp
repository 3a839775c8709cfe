/*
 * Completes a page that Add has created: gives it a group, a hidden hint and four slides, and
 * stores them in the tab's fields, where CollectionsTab uses them later.
 */
#include "collections/scene/collections_page.h"

namespace qylvane {

void CollectionsPage::Finish(kit::Node& page, CollectionsTab& tab) {
  const kit::Theme& theme = kit::Theme::Game();
  engine::CanvasGroup& group = page.AddGroup(1);
  tab.canvasGroup = group;
  kit::Node hint = page.Label("EmptyHint", kit::Centre({0, 0}, {800, 120}), theme.Body()).Active(false);
  tab.emptyHint = &hint.object();
  tab.emptyHintText = hint.Get<engine::Text>();
  for (bool isEnter : {true, false}) {
    for (bool goLeft : {true, false}) {
      // The loops yield 0, 1, 2 and 3 in turn, so each entry is filled once.
      const int index = TabSwitchRules::LerpIndex(isEnter, goLeft);
      kit::Node anim = page.Child("Lerp" + std::to_string(index));
      // Going left the new page comes in from the right and the old one leaves to the left.
      const float side = goLeft ? kSlide : -kSlide;
      auto& move = anim.AddTween(page.rect(), TweenInfo::TweenType::AnchoredMoveX, kSlideSeconds);
      // The fixed start makes a slide begin at the same place wherever the last one left the page.
      // Going left, entering runs from 1080 to 0 and leaving from 0 to -1080.
      move.useFixedStartValue = true;
      move.fixedStart = {isEnter ? side : 0, 0, 0, 0};
      move.target = isEnter ? 0 : -side;
      if (isEnter)
        anim.FadeIn(group, kSlideSeconds);
      else
        anim.FadeOut(group, kSlideSeconds);
      tab.lerpAnims[index] = anim.Add<TweenOneShootControl>();
    }
  }
}

}  // namespace qylvane
