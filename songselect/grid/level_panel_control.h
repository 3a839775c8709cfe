// The song grid: one LevelItem a song on the hexagonal layout under a container that the player drags
// with one finger, the outline as a polygon collider on the "Default" layer that moves with it, and
// each frame GridMotion's rules over the touches; a tap reaches a tile through a point query on the
// "UI" layer. Its world units are the motion's (10 across the screen height, from the screen centre);
// the canvas's are pixels, so the grid's root must be centred on the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/level.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics2d/polygon_collider_2d.h"
#include "engine/render/sprite.h"
#include "songselect/grid/grid_motion.h"
#include "songselect/grid/hex_layout_group.h"
#include "songselect/grid/level_item.h"
#include "ui/kit/node.h"

namespace qylvane {

class LevelPanelControl : public engine::Behaviour, private GridSpace {
 public:
  // Scene references, set by the template.
  engine::Ref<engine::GameObject> levelItemContainer;
  engine::Ref<engine::PolygonCollider2D> levelSelectCollider;
  // Canvas units a cell unit.
  float gridWidth = 230.0f;
  GridMotion motion;
  // Movement and taps are frozen (a song panel is open or opening, or the grid is hiding).
  bool BlockMove = false;
  // The screen's: whether a play has begun, and what a tap on an unrefused tile opens.
  std::function<bool()> enterLevel;
  std::function<void(bool unlocked, LevelItem& item)> openSongInfo;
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
  // Frees the grid after a song panel closes.
  void CloseSongInfo() { BlockMove = false; }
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
  LevelItem& BuildTile(const std::shared_ptr<Level>& level, bool unlocked, bool purchasable);

  HexLayoutGroup layout_;
  std::vector<engine::Ref<LevelItem>> levelItems_;
  std::array<GridTouch, 10> touches_{};
  engine::Vector2 screen_{1080, 1920};
  std::shared_ptr<engine::Sprite> disc_;
  std::shared_ptr<engine::Sprite> ring_;
};

}  // namespace qylvane
