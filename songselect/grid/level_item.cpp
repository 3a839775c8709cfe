/*
 * Fills one song tile and runs its entrance, progress ring, new-song dot and exit.
 * InstantiateImage stores the cell and the click data first, because ImageAppear reads them a
 * frame later to place the tile and time its wait. Hide raises a flag that ImageAppear tests after
 * its waits, so a cover that settles late cannot bring back a tile that is leaving.
 */
#include "songselect/grid/level_item.h"

#include "core/app/game_clock.h"
#include "core/save/save_management.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "songselect/grid/hex_layout_group.h"

namespace qylvane {

void LevelItem::InstantiateImage(std::shared_ptr<Level> song, const HexLayoutGroup& layout, int index, float gridWidth,
                                 Click onClick, const std::string& difficultyClass, const std::string& userId) {
  index_ = index;
  // Only the address is kept, so the layout must outlive the wait in ImageAppear, which reads the
  // cell through it.
  layout_ = &layout;
  gridWidth_ = gridWidth;
  if (onClick) {
    // The sprite is fetched at the tap, not here, so a tap before the cover has loaded hands over
    // none.
    OnClickDelegate = [this, onClick = std::move(onClick)] { onClick(index_, *this, sprite()); };
  } else {
    OnClickDelegate = nullptr;
  }
  level = std::move(song);
  if (appearGroup) appearGroup->SetAlpha(0);
  StartRoutine(ImageAppear(), "ImageAppear");
  RefreshProgressDisplay(difficultyClass);
  const bool isNew = level && level->levelInfo && level->levelInfo->isNewLevel;
  dot_.emplace(SaveManagement::Current(), level ? level->id : std::string(), userId, isNew);
  if (newSongDotHint) newSongDotHint->SetActive(dot_->shown());
}

std::shared_ptr<const engine::Sprite> LevelItem::sprite() const {
  return imageLoader ? imageLoader->Sprite() : nullptr;
}

engine::Routine LevelItem::ImageAppear() {
  // By the next frame InitSongs has moved the container to the last selected song, so the delay
  // below is measured from the tile's final place.
  co_await engine::NextFrame();
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  rect.SetAnchoredPosition(layout_->GetPosition(index_) * gridWidth_);
  // The wave is measured in the grid's world units: 10 across the screen height, from its centre.
  const engine::Vector3 world = rect.position();
  const engine::ScreenSize screen = engine::Runtime::Current().Get<engine::Input>().Size();
  // On a screen 1920 high, a tile 192 pixels right of the centre gets x = 1. A zero height gives 0
  // instead of a division by zero.
  const float perPixel = screen.height > 0 ? 10.0f / static_cast<float>(screen.height) : 0.0f;
  const engine::Vector2 centred{(world.x - 0.5f * static_cast<float>(screen.width)) * perPixel,
                                (world.y - 0.5f * static_cast<float>(screen.height)) * perPixel};
  const float delay = TileEntranceDelay(centred);
  if (delay > 0) co_await engine::WaitSeconds(delay);
  if (imageLoader && level && level->illustrationInfo) co_await imageLoader->LoadImage(level->illustrationInfo->id);
  // A failed load ends the wait as well; the sprite then stays none and the grid refuses taps.
  coverSettled_ = true;
  // Hide may have run during any of the waits. The entrance is then skipped and appeared_ stays
  // false, but LoadOver is still called.
  if (!hided_) {
    appeared_ = true;
    if (appearAnimation) {
      appearAnimation->Play();
    } else if (appearGroup) {
      appearGroup->SetAlpha(1);
    }
  }
  if (LoadOver) LoadOver();
}

void LevelItem::RefreshProgressDisplay(const std::string& difficultyClass) {
  std::optional<BestScore> best;
  if (level)
    for (const auto& difference : level->chartInfos)
      if (difference && difference->chartInfo && difference->chartInfo->level == difficultyClass) {
        best = difference->bestScore;
        break;
      }
  const ClearRing ring = ClearRingFor(best);
  if (!clearProgress) return;
  clearProgress->gameObject().SetActive(ring.shown);
  if (!ring.shown) return;
  clearProgress->SetFillAmount(ring.fill);
  const engine::Color colour = ring.colour == ClearRing::Colour::FullCombo ? fullComboColor
                               : ring.colour == ClearRing::Colour::Clear   ? clearColor
                                                                           : notClearColor;
  clearProgress->SetColor(colour);
  if (points) {
    points->SetActive(ring.markers);
    points->transform().SetRotationZ(ring.endRotation);
  }
  if (clearProgressEndPoint) clearProgressEndPoint->SetColor(colour);
}

void LevelItem::HideNewSongDotHint() {
  if (!dot_ || !dot_->Open()) return;
  StartRoutine(HideDotLater(), "HideDot");
}

engine::Routine LevelItem::HideDotLater() {
  // 0.1 s on the game's frame clock.
  float waited = 0;
  // Frames of 0.03 s hide the dot on the fourth one; while the clock's step is 0 the dot stays.
  while (waited < 0.1f) {
    co_await engine::NextFrame();
    waited += static_cast<float>(GameClock::Current().DeltaTime());
  }
  if (newSongDotHint) newSongDotHint->SetActive(false);
}

void LevelItem::Hide() {
  hided_ = true;
  StartRoutine(HideNextFrame(), "Hide");
}

engine::Routine LevelItem::HideNextFrame() {
  co_await engine::NextFrame();
  // Both tweens drive the same canvas group's alpha, so the entrance must stop before the exit
  // fades it.
  if (appearAnimation) appearAnimation->Stop();
  if (hideAnim) {
    hideAnim->Play();
  } else if (appearGroup) {
    appearGroup->SetAlpha(0);
  }
}

}  // namespace qylvane
