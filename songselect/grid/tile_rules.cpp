/*
 * Turns a tile's position and its player's results into what the tile draws. The entrance delay
 * and the clear ring are pure functions of their arguments. The new-song dot decides once, at
 * construction, whether it is pending and writes to the save only when opened. The unlock mark is
 * a one-way sequence of stages that a caller steps once a frame.
 */
#include "songselect/grid/tile_rules.h"

#include <algorithm>
#include <cmath>

#include "core/save/save_management.h"

namespace qylvane {

// A tile 5 units out waits 5 / 10 - 0.08 = 0.42 s. Near the centre the difference goes negative
// and becomes 0.
float TileEntranceDelay(engine::Vector2 world) {
  constexpr float kAppearSpeed = 10.0f;
  constexpr float kOffset = 0.08f;
  const float d = world.Magnitude() / kAppearSpeed - kOffset;
  return d > 0.000001f ? d : 0.0f;
}

ClearRing ClearRingFor(const std::optional<BestScore>& best) {
  ClearRing ring;
  if (!best || best->completeRate < 20.0f) return ring;
  ring.shown = true;
  if (best->isFullCombo) {
    ring.fill = 1.0f;
    ring.colour = ClearRing::Colour::FullCombo;
    return ring;
  }
  // A rate of 70 gives a fill of 0.5 and an end rotation of -180 degrees.
  ring.fill = (best->completeRate - 20.0f) / 100.0f;
  ring.endRotation = -360.0f * ring.fill;
  ring.colour = best->isClear ? ClearRing::Colour::Clear : ClearRing::Colour::NotClear;
  ring.markers = true;
  return ring;
}

NewSongDot::NewSongDot(SaveManagement& store, std::string_view levelId, std::string_view userId, bool isNewLevel)
    : store_(store), countKey_(SaveManagement::NewSongCountKey(userId)) {
  if (!isNewLevel) return;
  std::string key = SaveManagement::NewSongOpenedKey(levelId, userId);
  // With the opened key already saved, key_ stays unset, so Open does nothing and the count is not
  // lowered twice.
  if (store_.HasKey(key)) return;
  key_ = std::move(key);
  shown_ = true;
}

bool NewSongDot::Open() {
  if (!key_ || key_->empty()) return false;
  store_.SaveString(*key_, "1");
  store_.SaveInt(countKey_, std::max(0, store_.LoadInt(countKey_, 0) - 1));
  key_.reset();
  shown_ = false;
  return true;
}

// A 1920 by 1080 screen gives 5 / 1080 * 1920 - 0.3, about 8.59 units either side of the centre.
UnlockMarkWait::UnlockMarkWait(float offset, float screenWidth, float screenHeight)
    : stage_(offset < 0.0f ? Stage::Off : Stage::Cover),
      offset_(offset),
      widthLimit_(screenHeight > 0.0f ? 5.0f / screenHeight * screenWidth - 0.3f : 0.0f) {}

bool UnlockMarkWait::Step(float deltaTime, Cover cover, std::string_view key, engine::Vector2 world) {
  // Each stage may end in the frame it is reached, as a routine's waits do once they hold.
  if (stage_ == Stage::Cover) {
    // A failed load never brings a sprite; it ends the wait as a loaded one does.
    if (cover == Cover::Loading) return false;
    stage_ = Stage::Offset;
  }
  if (stage_ == Stage::Offset) {
    // The time is tested before it is added to, so an offset of 0 passes in the frame the cover is
    // done.
    if (waited_ < offset_) {
      waited_ += deltaTime;
      return false;
    }
    stage_ = Stage::Key;
  }
  if (stage_ == Stage::Key) {
    if (key.empty()) return false;
    stage_ = Stage::OnScreen;
  }
  if (stage_ == Stage::OnScreen) {
    if (!(std::abs(world.x) < widthLimit_ && std::abs(world.y) < kHeightLimit)) return false;
    stage_ = Stage::Fired;
    return true;
  }
  return false;
}

}  // namespace qylvane
