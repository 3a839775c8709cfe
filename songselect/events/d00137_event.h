// The staged disc event: once the player owns the disc's 37th track, an extra button stands on the
// song grid. Pressing it lifts the grid out of view, brings in the event's panel and a stage with its
// videos, and fades the songs out. Short of the star total the server requires, a progress stage shows
// how far the player is and a go-down button leads back; at or above it, a play stage offers the
// event's own level in one of two difficulties and starts it with the event level controller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/asset_store.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/animation_curve.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/video/video_clip.h"
#include "engine/video/video_player.h"
#include "songselect/events/event_processer.h"
#include "songselect/events/event_rules.h"
#include "ui/kit/input_lock.h"

namespace qylvane {

class D00137Event;

// One of the stage's video objects: its clip from the asset store ("video." + its template key).
class StageVideo : public engine::Behaviour {
 public:
  engine::Ref<engine::VideoPlayer> player;
  std::shared_ptr<AssetStore::AssetRef<engine::VideoClip>> clip;
  bool Ready() const { return clip && clip->Obj(); }
  bool Failed() const { return !clip || clip->IsFailed(); }

 protected:
  void OnDestroy() override;
};

// The progress bar: one sprite of its set (empty to full) for the progress.
class D00137ProgressBarControl : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> spriteRenderer;
  std::vector<std::shared_ptr<AssetStore::AssetRef<engine::Sprite>>> progressSprites;
  int32_t shown = -1;
  void SetProgress(float progress);
  bool Ready() const;
  bool Failed() const;

 protected:
  void OnDestroy() override;
};

class D00137StageControl : public engine::Behaviour {
 public:
  float Progress = 0;
  bool StageIsReady = false;
  engine::Ref<engine::GameObject> StageTransform;
  std::shared_ptr<qylvane::Level> Level;
  engine::Ref<D00137Event> BaseEvent;

  void Init(int32_t allStar, int32_t maxStar, engine::GameObject& stageTransform, std::shared_ptr<qylvane::Level> level,
            D00137Event& event);
  virtual void VideoPlay() = 0;

 protected:
  virtual engine::Routine ShowStage() = 0;
  // A stage object that cannot be loaded: the popup, then the first scene.
  void FailToFirstScene();
  StageVideo* MakeVideo(const std::string& key);
};

class D00137UnlockStageControl : public D00137StageControl {
 public:
  std::string progressBarCode = "D00137.progressBar";
  std::vector<std::string> progressBgCodes = {"D00137.progressBg.0", "D00137.progressBg.1", "D00137.progressBg.2",
                                              "D00137.progressBg.3"};
  engine::Ref<D00137ProgressBarControl> progressBar;
  engine::Ref<StageVideo> progressBg;
  void VideoPlay() override;

 protected:
  engine::Routine ShowStage() override;
};

class D00137StartPlayStageControl : public D00137StageControl {
 public:
  std::string intro = "D00137.intro";
  std::string loop = "D00137.loop";
  std::string startPlayCode = "D00137.startPlay";
  engine::Ref<engine::GameObject> startButton;
  engine::Ref<engine::GameObject> difficultySelectPanel;
  engine::Ref<engine::GameObject> hdButton;
  engine::Ref<engine::GameObject> inButton;
  int32_t difficultyIndex = 0;
  std::vector<engine::Ref<StageVideo>> videos;

  void VideoPlay() override;
  void StartPlay();
  void SelectDifficulty(int32_t index);

 protected:
  engine::Routine ShowStage() override;

 private:
  engine::Routine Intro();
  engine::Routine Play();
  bool starting_ = false;
};

class D00137Event : public EventProcesser {
 public:
  static constexpr const char* kKey = "event.D00137";
  static constexpr const char* Code = "FSyHBZKPzY";
  static constexpr float kTravel = 5760.0f;
  static constexpr float kStageTravel = 1920.0f;

  // Scene values.
  engine::Ref<engine::GameObject> canvas;
  engine::Ref<engine::GameObject> panelTransform;
  engine::Ref<engine::GameObject> stageTransform;
  engine::Ref<engine::GameObject> stageCameraTransform;
  engine::Ref<engine::GameObject> goDownButton;
  float duration = 1.0f;
  float bgmFadeOutDuration = 0.6f;
  float stageAppearDuration = 0.6f;
  engine::AnimationCurve curve = engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
  engine::AnimationCurve stageAppearCurve = engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});

  static void Register();

  void StartEvent() override;
  void Show(LevelSelectControl& levelSelect) override;
  void Hide() override;
  void OnClickEnterButton();
  void OnClickGoDownButton();
  void ClearStage();
  void SetCanvas(float progress);

  bool isBusy() const { return isBusy_; }
  bool checked() const { return checked_; }
  int32_t maxStar() const { return maxStar_; }
  int32_t allStar() const { return allStar_; }
  D00137StageControl* stage() const { return stageControl_.Get(); }
  engine::GameObject* enterButton() const { return unlockInfoButton_.Get(); }
  LevelSelectControl* levelSelect() const { return levelSelectControl_.Get(); }

 private:
  void Check();
  engine::Routine GoUp();
  engine::Routine GoDown();

  int32_t maxStar_ = 0;
  int32_t allStar_ = 0;
  bool isBusy_ = false;
  bool checked_ = false;
  bool up_ = false;
  kit::InputLock backLock_;
  engine::Ref<engine::GameObject> unlockInfoButton_;
  engine::Ref<D00137StageControl> stageControl_;
  engine::Ref<LevelSelectControl> levelSelectControl_;
};

}  // namespace qylvane
