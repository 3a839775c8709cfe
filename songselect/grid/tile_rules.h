// The song tile's rules, without the tile: when its entrance starts, how its completion ring is drawn,
// the new-song dot and its count, and when the unlock-confirmation mark fires.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/save/best_score.h"
#include "engine/core/math.h"

namespace qylvane {

class SaveManagement;

// The entrance wave spreads at 10 world units a second from the screen centre, every tile 0.08 s early:
// the wait after the tile's first frame, 0 for tiles closer than 0.8.
float TileEntranceDelay(engine::Vector2 world);

struct ClearRing {
  enum class Colour { FullCombo, Clear, NotClear };
  bool shown = false;
  float fill = 0.0f;
  // The end marker's rotation about the view axis, degrees.
  float endRotation = 0.0f;
  Colour colour = Colour::NotClear;
  bool markers = false;

  bool operator==(const ClearRing&) const = default;
};

// The ring for a difficulty's best score (none: the level has no chart of the chosen class). A rate of
// 20 is an empty ring, 120 a full one; below 20 there is none.
ClearRing ClearRingFor(const std::optional<BestScore>& best);

// The new-song dot of one tile. A new song shows it until its panel is first opened; the first opening
// marks it seen and lowers the main menu's count once, never below 0.
class NewSongDot {
 public:
  NewSongDot(SaveManagement& store, std::string_view levelId, std::string_view userId, bool isNewLevel);
  bool shown() const { return shown_; }
  // Whether the key is still to be written (the song not yet opened on this tile).
  bool pending() const { return key_.has_value(); }
  // Marks the song seen; true when it did (the caller hides the dot 0.1 s later).
  bool Open();

 private:
  SaveManagement& store_;
  std::string countKey_;
  std::optional<std::string> key_;
  bool shown_ = false;
};

// When the unlock-confirmation mark fires: once the cover's load has ended (loaded, failed, or no
// image), `offset` seconds later, once its key is set, and once the mark is on screen with a margin
// of 0.3 world units (the screen being 10 tall). A negative offset never fires on its own.
class UnlockMarkWait {
 public:
  enum class Cover { Absent, Loading, Loaded, Failed };

  UnlockMarkWait(float offset, float screenWidth, float screenHeight);
  // One frame; true in the one frame the mark fires.
  bool Step(float deltaTime, Cover cover, std::string_view key, engine::Vector2 world);
  bool fired() const { return stage_ == Stage::Fired; }
  float widthLimit() const { return widthLimit_; }
  static constexpr float kHeightLimit = 4.7f;

 private:
  enum class Stage { Cover, Offset, Key, OnScreen, Fired, Off };
  Stage stage_;
  float offset_;
  float waited_ = 0.0f;
  float widthLimit_;
};

}  // namespace qylvane
