// The locked-song panel: the song's title, artist, series banner, difficulties and length, and either
// the hint of how it is unlocked or its price with the player's balances. Pressing and holding the
// purchase button buys the song: the bar fills while the price and the balance count down; letting go
// early (after a quarter second) counts them back up, running out of money shows the not-enough text,
// and a completed hold buys through the tile's lock and closes the panel. From the press to the last
// frame of the hold, its revert or its success the panel holds one touch-block and back-lock pair; a
// press during the revert resumes the hold from the bar's fill under the same pair.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/assets/addressable_image_loader.h"
#include "core/audio/addressable_audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "songselect/grid/level_item.h"
#include "songselect/lock/lock_rules.h"
#include "songselect/lock/preview_length.h"
#include "songselect/lock/purchasable_song_control.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class UnlockSongInfoControl : public engine::Behaviour {
 public:
  static constexpr float kFailWait = 0.75f;
  static constexpr float kSuccessWait = 1.75f;
  static constexpr float kCloseWait = 0.5f;
  static constexpr float kButtonTextSeconds = 2.0f;
  // The success sound starts this far into its clip, scheduled this far ahead.
  static constexpr float kSuccessClipStart = 2.85f;
  static constexpr float kSuccessLead = 0.1f;

  // The song selection's: closing the panel, the songs' low-pass amount and the preview's clip.
  struct Host {
    std::function<void()> closeInfo;
    std::function<void(float)> setLowpass;
    PreviewLength::Source preview;
  };
  Host host;

  PurchaseHold::Timing timing;

  // Scene references, set by the template.
  engine::Ref<engine::Text> musicName;
  engine::Ref<engine::Text> songArtist;
  engine::Ref<engine::Text> songLength;
  engine::Ref<engine::GameObject> seriesButton;
  engine::Ref<AddressableImageLoader> seriesBanner;
  engine::Ref<engine::GameObject> difficultyRow;
  engine::Ref<engine::GameObject> loadingAnim;
  engine::Ref<engine::Image> loadingProgressCircle;
  engine::Ref<engine::Text> price;
  engine::Ref<engine::Text> purchaseButtonText;
  engine::Ref<engine::Text> dotsText;
  engine::Ref<engine::Text> coinsText;
  engine::Ref<engine::Text> unlockHintText;
  engine::Ref<engine::GameObject> purchaseButtonCollider;
  engine::Ref<engine::Image> purchaseProgressFill;
  engine::Ref<TweenOneShootControl> toPurchaseAnim;
  engine::Ref<TweenOneShootControl> cancelPurchaseAnim;
  engine::Ref<TweenOneShootControl> purchaseFailedAnim;
  engine::Ref<TweenOneShootControl> purchaseSucceessAnim;
  engine::Ref<TweenOneShootControl> purchaseFailedFastAnim;
  engine::Ref<AddressableAudioSource> coinrollSE;
  engine::Ref<AddressableAudioSource> failSE;
  engine::Ref<AddressableAudioSource> successSE;
  engine::Ref<engine::GameObject> dotIcon;
  engine::Ref<engine::GameObject> dotBar;
  engine::Ref<engine::GameObject> coinIcon;
  engine::Ref<engine::GameObject> coinBar;

  // Shows a locked tile's song; `forceLoad` redraws the texts without starting the length routine.
  void SetData(LevelItem& levelItem, bool forceLoad);
  void RefreshPurchaseDisplay();

  bool LastLoadFailed() const { return lastLoadFailed_; }
  bool purchasing() const { return purchasing_; }
  const PurchaseHold& hold() const { return hold_; }
  PurchasableSongControl* lock() const { return purchasableSongControl_.Get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine Purchase(float fromFill);
  engine::Routine ButtonTextBack();
  void ShowNotEnough();
  void ShowCounts();
  bool PressedOnButton() const;
  void ShowDifficulties(const Level& level);

  engine::Ref<PurchasableSongControl> purchasableSongControl_;
  std::string lastLevelId_;
  std::string unlockText_;
  std::string notEnoughText_;
  PurchaseHold hold_;
  bool purchasing_ = false;
  bool lastLoadFailed_ = false;
  PreviewLength length_;
  engine::RoutineHandle lengthRoutine_;
  engine::RoutineHandle buttonText_;
};

}  // namespace qylvane
