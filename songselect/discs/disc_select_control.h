// The disc selection screen ("DiscSelect"): the visible discs as a carousel of large entry buttons,
// one centred at a time, with the row of short names below and the turn buttons at the sides. A swipe
// or a turn changes the centred disc (DiscCarousel holds the motion); tapping the centred button, or
// holding the finger that opened the page on it for 0.3 s, enters the disc: "LevelSelect" is loaded
// additively and this scene unloaded 0.71 s later. The back action returns to the kept main menu
// through "FakeMainMenu". The centred disc's name is stored for the song selection.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/audio/addressable_audio_source.h"
#include "core/catalogue/disc_info.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/event_list.h"
#include "engine/ui/text.h"
#include "songselect/discs/disc_carousel.h"
#include "songselect/discs/disc_entry_button_control.h"
#include "songselect/discs/disc_indicator.h"
#include "ui/kit/screen.h"

namespace qylvane {

class DiscSelectControl : public kit::Screen {
 public:
  static constexpr const char* kSceneName = "DiscSelect";
  static constexpr const char* kLevelSelectScene = "LevelSelect";
  static constexpr const char* kFakeMainMenuScene = "FakeMainMenu";
  static constexpr double kLeaveSeconds = 0.71;
  static constexpr double kHoldToEnterSeconds = 0.3;
  static constexpr double kForwardSoundSeconds = 2.5;
  static constexpr const char* kStartRoutine = "DiscSelectStart";

  // How the scene was entered: true from the main menu (its page predicator), false back from the song
  // selection; read once and cleared when the scene starts. The main menu's "prepared" callback, run
  // once when the scene starts from the menu.
  static std::optional<bool> FromMainMenu();
  static void SetFromMainMenu(std::optional<bool> value);
  static void SetPlayIntro(std::function<void()> callback);
  // The live screen; null once its scene has gone.
  static DiscSelectControl* Instance();

  // Scene data, set by the template.
  std::string entryButtonPrefab;
  engine::Ref<engine::GameObject> entryButtonParent;
  engine::Ref<AddressableAudioSource> forwardAudioSource;
  engine::Ref<AddressableAudioSource> leftChangeAudioSource;
  engine::Ref<AddressableAudioSource> rightChangeAudioSource;
  engine::Ref<DiscIndicator> indicator;
  engine::Ref<engine::GameObject> turnButtons;
  engine::Ref<engine::GameObject> noDiscNotice;
  engine::EventList<> onBack;

  void TurnPage(bool toRight);
  // Enters the disc of entry `index`; refused unless it is the centred entry and the carousel rests.
  void Forward(int index);
  std::string GetDiscShortName(int index) const;

  const std::vector<std::shared_ptr<DiscInfo>>& discInfos() const { return discInfos_; }
  const std::vector<engine::Ref<DiscEntryButtonControl>>& entryButtons() const { return entryButtons_; }
  const DiscCarousel& carousel() const { return carousel_; }
  bool leave() const { return leave_; }
  bool noForwardSE() const { return noForwardSE_; }
  // The scene's start has run through (every button's first picture, the way in known).
  bool started() const { return started_; }

 protected:
  void OnEntering() override;
  void OnExiting() override;
  void OnBack() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine SceneStart();
  void BuildButtons();
  void SetButtonPosition();
  void SnapButtons();
  float ParentWidth() const;
  void PlayChange(int turned);
  void StoreSelected();
  DiscEntryButtonControl* Centred() const;

  std::vector<std::shared_ptr<DiscInfo>> discInfos_;
  std::vector<engine::Ref<DiscEntryButtonControl>> entryButtons_;
  DiscCarousel carousel_;
  bool leave_ = false;
  bool noForwardSE_ = false;
  bool started_ = false;
  // Entered while the song selection still lived: the way back from it.
  bool fromSongSelection_ = false;
  // The exit under way enters a disc (else it returns to the main menu).
  bool entering_ = false;
};

}  // namespace qylvane
