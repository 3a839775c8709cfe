// One song's tile on the song grid: a round cover with the best completion ring of the chosen
// difficulty, a dot for a song not seen yet, and a circle collider on the "UI" layer that the grid's
// tap query finds. Tiles enter from the screen centre outwards: each waits TileEntranceDelay after its
// first frame, then loads its cover and shows itself.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/assets/addressable_image_loader.h"
#include "core/catalogue/level.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics2d/circle_collider_2d.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "songselect/grid/tile_rules.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class HexLayoutGroup;

class LevelItem : public engine::Behaviour {
 public:
  using Click = std::function<void(int index, LevelItem& item, std::shared_ptr<const engine::Sprite> sprite)>;

  // Scene references, set by the grid's tile builder.
  engine::Ref<AddressableImageLoader> imageLoader;
  engine::Ref<engine::CircleCollider2D> circleCollider;
  engine::Ref<engine::Image> clearProgress;
  engine::Ref<engine::GameObject> points;
  engine::Ref<engine::Image> clearProgressEndPoint;
  engine::Ref<engine::GameObject> newSongDotHint;
  engine::Ref<engine::CanvasGroup> appearGroup;
  // The entrance (the tile grows and fades in once its cover has loaded) and the exit.
  engine::Ref<TweenOneShootControl> appearAnimation;
  engine::Ref<TweenOneShootControl> hideAnim;
  // The ring's colours (the song panel's, when it comes).
  engine::Color fullComboColor{1.0f, 0.84f, 0.3f, 1};
  engine::Color clearColor{0.45f, 0.85f, 1.0f, 1};
  engine::Color notClearColor{0.7f, 0.7f, 0.75f, 1};

  std::shared_ptr<Level> level;
  std::function<void()> LoadOver;
  std::function<void()> OnClickDelegate;
  // The purchasable lock on this tile, when there is one; a plain lock disables the collider instead.
  bool purchasable = false;

  // Places the tile at its cell (gridWidth local units a cell unit), starts its entrance, draws its
  // ring for `difficultyClass` and shows the new-song dot for `userId`.
  void InstantiateImage(std::shared_ptr<Level> song, const HexLayoutGroup& layout, int index, float gridWidth,
                        Click onClick, const std::string& difficultyClass, const std::string& userId);
  void RefreshProgressDisplay(const std::string& difficultyClass);
  void HideNewSongDotHint();
  // No entrance any more; one frame later the entrance stops and the exit plays.
  void Hide();

  int index() const { return index_; }
  bool hided() const { return hided_; }
  bool coverSettled() const { return coverSettled_; }
  bool appeared() const { return appeared_; }
  std::shared_ptr<const engine::Sprite> sprite() const;
  const NewSongDot* newSongDot() const { return dot_ ? &*dot_ : nullptr; }

 private:
  engine::Routine ImageAppear();
  engine::Routine HideDotLater();
  engine::Routine HideNextFrame();

  const HexLayoutGroup* layout_ = nullptr;
  int index_ = 0;
  float gridWidth_ = 1.0f;
  bool hided_ = false;
  bool coverSettled_ = false;
  bool appeared_ = false;
  std::optional<NewSongDot> dot_;
};

}  // namespace qylvane
