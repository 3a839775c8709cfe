// One page of the card holder: all cards by month (no set) or one static card set. Its content is laid
// out 1080 units wide by the flow layout and scaled to the page's width; a rebuild replaces every
// header and item and waits for each item's card to load.
#pragma once

#include <optional>
#include <vector>

#include "cards/holder/flow_layout_group.h"
#include "core/catalogue/static_cards_set.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/rect_transform.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class CardHolderControl;

class CardHolderTabControl : public engine::Behaviour {
 public:
  static constexpr const char* kItemTemplate = "CardHolder.Item";
  static constexpr const char* kHeaderTemplate = "CardHolder.Header";
  static constexpr float kPageWidth = 1080;

  // Set in the template.
  engine::Ref<engine::RectTransform> scrollContent;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::RectTransform> contentTransform;
  engine::Ref<FlowLayoutGroup> flowLayoutGroup;
  engine::Ref<engine::ContentSizeFitter> contentSizeFitter;
  engine::Ref<TweenOneShootControl> showLargeCardAnim, hideLargeCardAnim;
  engine::Ref<TweenOneShootControl> enterFromLeftAnim, enterFromRightAnim, exitToLeftAnim, exitToRightAnim;
  // Where a large card opens (over the page, outside its scrolled mask).
  engine::Ref<engine::GameObject> largeCardLayer;

  void Init(CardHolderControl& holder, std::optional<StaticCardsSet> set);
  // Starts the rebuild; the handle ends once every item has loaded.
  engine::RoutineHandle Show();
  void SetStatus(bool isShow);
  void SetLargeCardStatus(bool isShow);
  void PlayEnterExitAnim(bool enter, bool moveLeft);
  void Clear();
  void UpdateSize();

  CardHolderControl* cardHolderControl() const;
  const std::optional<StaticCardsSet>& currentSet() const { return currentSet_; }

 protected:
  void Start() override;

 private:
  engine::Routine Rebuild();
  engine::Routine StartSize();
  void DestroyChildren();

  engine::Ref<CardHolderControl> holder_;
  std::optional<StaticCardsSet> currentSet_;
  engine::Ref<engine::RectTransform> parentRectTransform_;
};

}  // namespace qylvane
