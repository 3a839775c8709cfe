// The rules of an ordinary play started from the song selection: turns judgements into the weighted
// combo score, the completion rate (up to 120 %), the stars and the life bar, applies the mods, keeps
// the head-up display current, ends the run and hands over its result.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "gameplay/modes/in_level_controller.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/level_update_order.h"

namespace engine {
class Graphic;
class RectTransform;
class Text;
}  // namespace engine

namespace qylvane {

class ProgressControl;

class NormalModeInLevelController : public InLevelController {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kModeController;
  static constexpr const char* kReturnScene = "LevelSelect";
  static constexpr size_t kJudgeBins = InsideLevelResult::kJudgeBins;
  static constexpr int kStarCount = 7;
  // The rate a star needs, the first star first.
  static constexpr std::array<float, kStarCount> kStarThresholds = {0.59999f, 0.69999f, 0.79999f, 0.89999f,
                                                                     0.99999f, 1.09999f, 1.19999f};
  // Seconds from the level's start until the pause hint plays.
  static constexpr float kPauseHintDelay = 3.1f;
  // Added to the clock's play offset: the controller's start-up time before the song may start.
  static constexpr float kPlayOffset = 1.7f;

  // The run's state, named as the rules name it.
  struct State {
    int32_t allComboNum = 0;
    int32_t maxComboScore = 0;
    int32_t challengeTimeComboNum = 0;
    bool instantiateReady = false;
    float life = 1.0f;
    bool crashed = false;
    bool skip = false;
    int32_t comboScore = 0;
    int32_t nowCombo = 0;
    int32_t maxCombo = 0;
    float nowPercent = 0.0f;
    float nowNotePercent = 0.0f;
    float nowChallengeTimeNotePercent = 0.0f;
    int32_t miss = 0;
    int32_t challengeTimeMiss = 0;
    int32_t bad = 0;
    int32_t perfect = 0;
    int32_t early = 0;
    int32_t late = 0;
    int32_t maxPerfect = 0;
    float damage = 0.0f;
    std::array<int32_t, kJudgeBins> judgeCount{};
    float levelOverTime = 1.8f;
    int32_t lastCombo = 0;
    float lastLife = 1.0f;
    int32_t dotNum = 0;
    int32_t lastDotNum = 0;
    bool thisFrameGotJudge = false;
    int32_t nowTransactionIndex = 0;
    bool noFail = false;
    bool noBad = false;
    // 0 = off, 1 to 3.
    int32_t borderHealthBar = 0;
    float borderTarget = 0.0f;
    bool autoPlay = false;
    float completeRateScale = 1.0f;
    // The app left the foreground during play.
    bool leave = false;
    // LevelOver has run: it runs once per level, whoever asks.
    bool levelOverDone = false;
    bool controllerOverDone = false;
  };

  // Scene references, set by the template; any may be empty.
  engine::Ref<engine::GameObject> safeAreaPanel;
  engine::Ref<engine::GameObject> playCanvas;
  engine::Ref<engine::GameObject> pauseHint;
  engine::Ref<engine::GameObject> apAnim;
  engine::Ref<engine::GameObject> failedAnim;
  std::vector<engine::Ref<engine::Graphic>> uiImages;
  std::vector<engine::Ref<engine::Graphic>> outSideUiImages;
  // The star objects, at least seven.
  std::vector<engine::Ref<engine::GameObject>> dots;
  engine::Ref<engine::Text> comboText;
  engine::Ref<engine::RectTransform> lifeBarFill;
  engine::Ref<engine::GameObject> lifeBar;
  engine::Ref<engine::GameObject> earlyAnim;
  engine::Ref<engine::GameObject> lateAnim;
  engine::Ref<engine::GameObject> mirrorModIcon;
  engine::Ref<engine::GameObject> noFailModIcon;
  engine::Ref<engine::GameObject> noBadModIcon;
  engine::Ref<engine::GameObject> hideHealthBarModIcon;
  engine::Ref<engine::GameObject> autoPlayModIcon;
  std::array<engine::Ref<engine::GameObject>, 3> borderHealthBarModIcons;
  engine::Ref<engine::GameObject> autoPlayTransform;
  engine::Ref<engine::Text> trackNameText;
  engine::Ref<engine::Text> artistNameText;

  // The weighted combo step at combo c: 1 below 5, 2 from 5 to 10, 3 from 11 to 19, 4 from 20 on.
  static int32_t ComboStep(int32_t nowCombo);
  // The weighted combo score of a full combo of n units.
  static int32_t MaxComboScore(int32_t allComboNum);
  // The histogram bin of a timing error, or -1 when it is not a timing sample.
  static int HistogramIndex(float deltaTime);
  // Stars for a completion rate: 0 to 7.
  static int32_t StarCount(float percent);
  // Life lost per miss by difficulty class: "EZ" 0.067, "HD" 0.034, any other 0.06.
  static float DamageFor(const std::string& difficultyClassName);
  // The border health bar's target rate for n = 1..3; 0 otherwise.
  static float BorderTargetFor(int32_t borderHealthBar);

  InsideLevelParams GetInsideLevelParams(LevelInformation* levelInformation) override;
  void GetJudge(JudgeType judgeType, float deltaTime) override;
  void LevelOver() override;
  void SetUiColor(engine::Color color) override;
  InsideLevelResult ControllerOver() override;

  // The pause screen's calls.
  void Pause();
  void Resume();
  void Skip();
  void SetLevelOverTime(float seconds) { state_.levelOverTime = seconds; }

  const State& state() const { return state_; }

  // Every judgement received, in order, with the level's real time of the frame (for tools that
  // replay or check a run).
  struct ReceivedJudgement {
    JudgeType type;
    float deltaTime;
    float time;
  };
  const std::vector<ReceivedJudgement>& receivedJudgements() const { return received_; }

  // Run when the run fails to start because its song could not be loaded, after the error is shown.
  std::function<void()> onSongFailed;

 protected:
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

 private:
  void CopyCounts();
  void UpdateRate();
  void UpdateLife(JudgeType judgeType);
  void UpdateHud();
  void CheckLeave();
  void LeaveLevel();
  // The level clock: whether it follows the song, whether a start or resume is pending.
  ProgressControl* Clock() const;
  bool ClockPlaying() const;
  bool ClockStartPending() const;
  void SetClockPlaying(bool play);
  void AddClockPlayOffset(float seconds);
  // The judge's switches.
  void SetJudgeBadHits(bool report);
  void SetJudgeAutoPlay(bool autoPlay);
  void AppLeft();
  void PlayOnce(const engine::Ref<engine::GameObject>& anim);

  // The level scene goes before the controller does; the base's plain pointer is not followed.
  LevelInformation* Info() const { return level_.Get(); }

  engine::Ref<LevelInformation> level_;
  State state_;
  std::vector<ReceivedJudgement> received_;
};

}  // namespace qylvane
