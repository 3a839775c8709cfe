// The items-received panel: after mail attachments or challenge drops it shows the grants as tiles
// that pop in one after another, currencies and collectables of one kind summed into one tile, at most
// nine tiles (the ninth saying how many more), sized for one or two rows up to six tiles and for three
// beyond. Input and the back key are held until a moment after the closing hint has started; from
// then on a tap anywhere on the panel or the dimmed screen closes it. Closed (and before its first
// Show) the panel is hidden and lets every touch through.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "online/items/get_item_disp_item_control.h"
#include "online/items/visible_item_info.h"
#include "ui/kit/input_lock.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class GetItemDispControl : public engine::Behaviour {
 public:
  static constexpr int kMaxTiles = 9;
  // Seconds between the closing hint and the release of the locks.
  static constexpr float kUnlockAfterHint = 0.25f;

  // Scene data.
  engine::Ref<engine::GameObject> contents;
  engine::Ref<engine::Image> titleImage;
  // The tile template's key.
  std::string itemPrefab;
  engine::Ref<TweenOneShootControl> showAnim1, showAnim2, showAnim3;
  engine::Ref<TweenOneShootControl> ToOneOrTwoLineLayout, ToThreeLineLayout;
  // The panel's group (hidden and touch-free while closed) and the full-screen tap that closes it.
  engine::Ref<engine::CanvasGroup> group;
  engine::Ref<engine::Button> closeButton;
  float listAnimDelay = 0;
  float intervalDelay = 0;
  float hintAnimDelay = 0;
  // Where tile i goes under `contents`: `columns` per row from the top left.
  int columns = 3;
  engine::Vector2 cellSize{280, 300};
  engine::Vector2 spacing{20, 20};

  void Show(const std::vector<VisibleItemInfo>& items, engine::Color titleColor, engine::Color itemColor);
  // Hides the panel once its locks are given back; before that (the tiles still popping in) nothing.
  void Close();
  bool Shown() const { return shown_; }

  // The tiles Show makes: merged in input order, types above Bio dropped, more than nine cut to eight
  // and an overflow entry with the rest.
  static std::vector<VisibleItemInfo> Merge(const std::vector<VisibleItemInfo>& items);
  // The entries that can be shown: a track the catalogue lacks has no tile (it is logged), so it is
  // dropped before the tiles are counted.
  static std::vector<VisibleItemInfo> Showable(const std::vector<VisibleItemInfo>& items);

  // The tiles of the last Show, in order (a track the catalogue lacks has none).
  const std::vector<engine::Ref<GetItemDispItemControl>>& tiles() const { return tiles_; }
  // Shows whose locks are not yet given back.
  int heldLocks() const { return static_cast<int>(heldLocks_.size()); }

 protected:
  void OnDestroy() override;

 private:
  // Gives back the locks of one Show.
  void ReleaseLocks();
  void SetVisible(bool visible);
  std::vector<engine::Ref<GetItemDispItemControl>> tiles_;
  std::vector<kit::InputLock> heldLocks_;
  bool shown_ = false;
};

}  // namespace qylvane
