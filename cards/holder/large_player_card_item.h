// The enlarged card: grows from its item to the middle of the screen (scaled down on screens wider
// than 9:16), shows the card with its special effect on and loads the high-resolution art 0.5 s after
// it opened; a tap after that sends it back to its item, and the end of its way back destroys it.
#pragma once

#include <memory>

#include "cards/card/card_template_ref.h"
#include "cards/card/qylcard_control.h"
#include "cards/holder/player_card_item.h"
#include "core/assets/asset_store.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "ui/behaviours/template_asset.h"
#include "ui/tween/rect_tween.h"

namespace qylvane {

class LargePlayerCardItem : public engine::Behaviour {
 public:
  static constexpr double kHiResDelay = 0.5;
  // The open card's size in the page's units, before the display scale.
  static constexpr float kOpenWidth = 900;
  static constexpr float kOpenHeight = 1350;

  // Set in the template.
  engine::Ref<RectTransformTween> toUnlockedRectTween, backTween;
  engine::Ref<engine::GameObject> content;

  void SetInfo(PlayerCardItem& parentItem, const OwnQylcardInfo& card);
  // 1 on a screen taller than 9:16, else the geometric mean of the screen's scale over the canvas's.
  float GetRelScale() const;
  void HideLargeImage();
  void DestroyObject();

  QylcardControl* CurrentQylcardControl() const { return view_.Get(); }
  bool allowHide() const { return allowHide_; }
  // The size the open card grows to (after the display scale).
  engine::Vector2 openSize() const { return openSize_; }

 protected:
  void OnDestroy() override;

 private:
  engine::Routine Load();
  float CanvasScale() const;

  engine::Ref<PlayerCardItem> parentItem_;
  OwnQylcardInfo qylcard_;
  CardTemplateRef assetRef_;
  engine::Ref<QylcardControl> view_;
  bool allowHide_ = false;
  bool hideInvoked_ = false;
  engine::Vector2 openSize_{kOpenWidth, kOpenHeight};
};

}  // namespace qylvane
