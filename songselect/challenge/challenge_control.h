// The challenge screen ("Challenge"): the levels of the first challenge series as a row of cards that
// the player drags one card at a time; the card that settles in the centre unfolds and offers its play
// button. A play shows the cut-in, waits 2.5 s, makes the challenge-mode controller, loads the level's
// chart and enters "Level"; the run comes back here, where it is uploaded (ChallengeResultUpload) and
// a pass plays the card's clear animation and grants the drops. The back action returns to the kept
// main menu. Entered from the menu it plays the row's entry animation; back from a play it reopens the
// card of the level just played.
// The challenge table and progress live for the process in ChallengeData; the statics here read them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/challenge_level_info.h"
#include "core/catalogue/challenge_level_table.h"
#include "core/catalogue/challenge_progress_item.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/modes/inside_level_result.h"
#include "online/items/get_item_disp_control.h"
#include "songselect/challenge/challenge_carousel.h"
#include "songselect/challenge/challenge_icon.h"
#include "songselect/challenge/challenge_level_item.h"
#include "songselect/challenge/challenge_result_upload.h"
#include "ui/kit/screen.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_one_shoot_control.h"
#include "ui/tween/tween_state_control.h"

namespace qylvane {

class ChallengeControl : public kit::Screen {
 public:
  static constexpr const char* kSceneName = "Challenge";
  static constexpr const char* kMenuScene = "FakeMainMenu";
  static constexpr const char* kLevelScene = "Level";
  // The stored id of the level chosen last, followed by the user's `_id`.
  static constexpr const char* kNowLevelKey = "challenge.nowLevel_";
  static constexpr float oneDistance = 0.625f;
  static constexpr int32_t rookieChallengeSeriesId = 1;
  static constexpr float moveAniTime = 1.25f;
  // The entry animation's fade of the centre card and its neighbours.
  static constexpr float kIntroFadeTime = 0.75f;
  static constexpr double kCutInSeconds = 2.5;
  static constexpr double kLevelTransition = 3.0;
  static constexpr double kLeaveSeconds = 0.71;
  // A run that is not uploaded holds input this long (game clock).
  static constexpr double kNoUploadHold = 1.0;
  // The backFromPlay and toPlay scale's share of the cut-in's icon scale.
  static constexpr float kBackFromPlayShare = 0.86823f;

  // The challenge data of the whole game (set at login, replaced by a changed upload).
  static const std::shared_ptr<qylvane::ChallengeLevelTable>& ChallengeLevelTable();
  static const std::vector<ChallengeProgressItem>& RecordProgress();
  static void SaveLastLevelId(int32_t levelId);
  static int32_t LoadLastLevelId();
  // The live screen; null without one.
  static ChallengeControl* Instance();
  // The main menu's way to hide or show one of its page buttons, installed by the menu; the screen
  // shows the gated pages again once the final level is passed.
  using PageButtonHidden = std::function<void(int32_t page, bool hidden)>;
  static void InstallPageButtonHidden(PageButtonHidden setHidden);
  static const PageButtonHidden& InstalledPageButtonHidden();

  // Scene references, set by the template; any may be empty.
  engine::Ref<engine::RectTransform> canvasRectTransform;
  engine::Ref<engine::RectTransform> levelsContent;
  std::string cardTemplate;
  std::string challengeInLevelController;
  engine::Ref<ChallengeIcon> inLevelChallengeIcon;
  engine::Ref<TweenOneShootControl> intro;
  engine::Ref<TweenOneShootControl> outro;
  engine::Ref<engine::RectTransform> screenContentRect;
  engine::Ref<engine::RectTransform> cutInIconScale;
  engine::Ref<engine::CanvasGroup> finalHint;
  // The cut-in lives on a root of its own, so that it can outlast the scene into the level.
  engine::Ref<engine::GameObject> levelCutIn;
  engine::Ref<engine::Text> cutInTitle;
  engine::Ref<engine::Text> litTitle;
  engine::Ref<TweenStateControl> cutInAnimation;
  engine::Ref<GetItemDispControl> getItemDispControl;
  engine::Color titleColor{1.0f, 0.78f, 0.35f, 1.0f};
  engine::Color itemColor{0.95f, 0.96f, 1.0f, 1.0f};
  float foldDistance = 0.125f;
  float coldTime = 0.2f;
  float pasueTime = 0.5f;
  // The neighbours' slide of the entry animation, over 0..1.
  std::function<float(float)> moveCurve;

  // Starts a play of the unfolded card's level; refused during a play, for a guide, or while no card
  // of that level is unfolded.
  void PlayLevel(const ChallengeLevelInfo& level);
  void InitLevels(int32_t series);
  void InitPanel() { InitLevels(rookieChallengeSeriesId); }
  void InitSeries() {}
  void SwitchInsideOutside(bool, int32_t) {}

  const std::vector<engine::Ref<ChallengeLevelItem>>& challengeLevelItems() const { return challengeLevelItems_; }
  ChallengeLevelItem* currentLevelItem() const { return currentLevelItem_.Get(); }
  const ChallengeCarousel& carousel() const { return carousel_; }
  bool onPlay() const { return onPlay_; }
  bool playLevelsIntro() const { return playLevelsIntro_; }
  bool recordChanged() const { return recordChanged_; }
  int32_t lastLevel() const { return lastLevel_; }

 protected:
  void OnEntering() override;
  void OnExiting() override;
  void OnBack() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine StartIntro(int32_t itemIndex);
  engine::Routine StartPlayLevel(ChallengeLevelInfo level, kit::InputLock touch);
  engine::Routine PlayExpandAni(int32_t index);
  engine::Routine HoldWithoutUpload(kit::InputLock touch);
  void ReturnFromLevel();
  void OnAnswer(ChallengeResultUpload::Answer answer, kit::InputLock input);
  void LiftFirstBatchGate();
  void UpdateStartAni();
  void SlideStep();
  void PlaceRow();
  void Fold();
  void OnLoadFailed(bool);
  ChallengeLevelItem* Card(size_t index) const;
  std::optional<int32_t> CardIndexOf(int32_t levelId) const;
  float CanvasWidth() const;
  float RowWidth() const;

  std::vector<engine::Ref<ChallengeLevelItem>> challengeLevelItems_;
  engine::Ref<ChallengeLevelItem> currentLevelItem_;
  ChallengeCarousel carousel_;
  bool needPlayIntro_ = false;
  bool playLevelsIntro_ = false;
  int32_t introItemIndex_ = 0;
  float aniTimer_ = 0;
  bool centerExpand_ = false;
  bool onPlay_ = false;
  bool recordChanged_ = false;
  bool loadFailed_ = false;
  int32_t lastLevel_ = 0;
  float laidOutWidth_ = 0;
};

}  // namespace qylvane
