// The song grid: one LevelItem a song on the hexagonal layout under a container that the player drags
// with one finger, the outline as a polygon collider on the "Default" layer that moves with it, and
// each frame GridMotion's rules over the touches; a tap reaches a tile through a point query on the
// "UI" layer. Its world units are the motion's (10 across the screen height, from the screen centre);
// the canvas's are pixels, so the grid's root must be centred on the screen. A tapped tile's panel
// zooms in with the grid: the root is re-pivoted under the tile and brought to the centre while it
// grows; the zoom-out always frees the grid, also when it is cancelled.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/level.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics2d/polygon_collider_2d.h"
#include "engine/render/animation_curve.h"
#include "engine/render/sprite.h"
#include "online/payment/qylvane_product_info.h"
#include "songselect/grid/grid_motion.h"
#include "songselect/grid/hex_layout_group.h"
#include "songselect/grid/level_item.h"
#include "ui/kit/node.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

// The screen's zoom values, read when a zoom routine starts: its length, the grid's scale with a
// panel open, and the curve from 0 to 1 over the length.
struct GridZoom {
  float time = 0.35f;
  float targetScale = 1.6f;
  engine::AnimationCurve curve = engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
};

// Set by the owner of a zoom-out to end it at its next frame.
struct ZoomCancellation {
  bool cancelled = false;
};

class LevelPanelControl : public engine::Behaviour, private GridSpace {
 public:
  // Scene references, set by the template.
  engine::Ref<engine::GameObject> levelItemContainer;
  engine::Ref<engine::PolygonCollider2D> levelSelectCollider;
  engine::Ref<TweenOneShootControl> hideAnim;
  // Canvas units a cell unit.
  float gridWidth = 230.0f;
  GridMotion motion;
  // Movement and taps are frozen (a song panel is open or opening, or the grid is hiding).
  bool BlockMove = false;
  // The screen's: whether a play has begun, and what a tap on an unrefused tile opens.
  std::function<bool()> enterLevel;
  std::function<void(bool unlocked, LevelItem& item, std::shared_ptr<const engine::Sprite> sprite)> openSongInfo;
  GridZoom zoom;
  // The difficulty class whose best scores the rings show, and the player whose keys the tiles use.
  std::string difficultyClass;
  std::string userId;

  // The grid under `parent`, filling it: the container at its centre with the outline collider. The
  // parent must be centred on the screen.
  static LevelPanelControl& Build(const kit::Node& parent, std::string name = "Grid");

  // Builds the tiles and the outline; the index of the song of that id (the container moved to bring
  // it to the centre), or 0.
  int InitSongs(const std::vector<std::shared_ptr<Level>>& levels, const std::string& lastSelectSongId,
                bool specialLevelInclude);
  void OnClickLevel(int index, LevelItem& item, const std::shared_ptr<const engine::Sprite>& sprite);
  void ResetMoveStatus() { motion.ResetMoveStatus(); }
  // Zooms in on the re-pivoted tile while `panel` grows from 1 / targetScale to its size.
  engine::Routine OpenSongInfo(engine::Ref<engine::GameObject> panel);
  // Zooms out while `panel` shrinks; at the end, cancelled or not, the grid is free again and the
  // panel parked off screen.
  engine::Routine CloseSongInfo(engine::Ref<engine::GameObject> panel, std::shared_ptr<const ZoomCancellation> token);
  // Brings tile `index` to the screen centre without zoom.
  engine::Routine MoveTo(int index);
  // Runs the tap of the first tile showing that very level, as a tap would.
  void OpenSongInfoExternal(const Level* level);
  void SetScale(float scale);
  // Puts the unlock-confirmation mark with its stored key on a tile's cover.
  void AddUnlockMark(LevelItem& item, const std::string& key);
  void Hide();
  void HideSongs();

  const std::vector<engine::Ref<LevelItem>>& LevelItems() const { return levelItems_; }
  const HexLayoutGroup& hexLayoutGroup() const { return layout_; }
  // The container's position in the motion's world units.
  engine::Vector2 ContainerPosition() const override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void SetContainerPosition(engine::Vector2 world) override;
  bool OutlineHolds(engine::Vector2 world) const override;
  GridRayHit CastOutline(engine::Vector2 origin, engine::Vector2 direction, float maxDistance) const override;
  void TapAt(engine::Vector2 world) override;
  engine::Vector2 ToPixels(engine::Vector2 world) const;
  LevelItem& BuildTile(const std::shared_ptr<Level>& level, bool unlocked, const QylvaneProductInfo* product);
  // Moves the root so that cell `index` sits at its pivot, nothing moving on screen.
  void Repivot(int index);
  // One frame of the root's approach to the centre.
  void MoveRoot(float deltaTime);

  HexLayoutGroup layout_;
  std::vector<engine::Ref<LevelItem>> levelItems_;
  std::array<GridTouch, 10> touches_{};
  engine::Vector2 screen_{1080, 1920};
  // The touch that began over another element, refused until it lifts; -1 none.
  int refusedFinger_ = -1;
  std::shared_ptr<engine::Sprite> disc_;
  std::shared_ptr<engine::Sprite> ring_;
  std::shared_ptr<engine::Sprite> mark_;
};

}  // namespace qylvane
