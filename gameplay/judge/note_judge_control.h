// Decides once per frame, on the level's synchronised time, which notes are hit, held, caught or
// missed. A thin shell over NoteJudge: each frame it hands the judge the level's time and the touch
// poll, and turns what the judge reports into judgements for the mode controller, hit effects, hit
// sounds and note state. The builder fills `notes` in judge order; the level clock waits until
// nothing is left to judge.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/judge/note_judge.h"
#include "gameplay/level/level_update_order.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace qylvane {

class LevelInformation;
class LowLevelTouchControl;
class NoteInformation;

class NoteJudgeControl : public engine::Behaviour, private NoteJudge::Sink {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kJudge;

  // Effect pools (engine::ObjectPools); an effect goes back to its pool after kEffectLifetime seconds.
  static constexpr const char* kHitPool = "Hit";
  static constexpr const char* kMaxPerfectHitPool = "MaxPerfectHit";
  static constexpr const char* kBadHitPool = "BadHit";
  static constexpr const char* kMissPool = "MissFX";
  static constexpr float kEffectLifetime = 1.0f;
  // Effects each pool holds ready before play (a second of dense play's worth), so that the first
  // misses or the first max perfects of a stretch of challenge time take no memory mid-play.
  static constexpr int kWarmEffects = 16;
  static constexpr float kBadHitDepth = 6.01f;
  static constexpr float kBadHitScale = 2.2f;
  // Hit sounds play at the hit-sound setting times this.
  static constexpr float kHitSoundGain = 1.5f;

  engine::Ref<LevelInformation> levelInformation;
  // Not yet admitted, in judge order, as the builder leaves them; handed to the judge in the first
  // playing frame (the judge's own lists are read through the accessors below from then on).
  std::vector<engine::Ref<NoteInformation>> notes;
  // Holds whose tracking runs.
  int holdOnJudgeCount = 0;

  bool InstantiateBadHit() const { return judge_.instantiateBadHit; }
  void SetInstantiateBadHit(bool value) { judge_.instantiateBadHit = value; }
  bool AutoPlay() const { return judge_.autoPlay; }
  void SetAutoPlay(bool value) { judge_.autoPlay = value; }

  // Spawns a miss mark at world (xPos, 0, 0).
  void Miss(float xPos);

  std::vector<engine::Ref<NoteInformation>> NotAdmitted() const;
  std::vector<engine::Ref<NoteInformation>> TapNotesWaitingForJudge() const;
  std::vector<engine::Ref<NoteInformation>> DragNotesWaitingForJudge() const;
  const NoteJudge& judge() const { return judge_; }
  bool instantiateReady() const { return _instantiateReady; }
  float nowTime() const { return _nowTime; }
  double touchSystemTime() const { return judge_.touchSystemTime(); }

  // Nothing left to judge: every list empty and no hold held.
  bool NothingLeftToJudge() const {
    return notes.empty() && judge_.notAdmitted().empty() && judge_.tapNotesWaitingForJudge().empty() &&
           judge_.dragNotesWaitingForJudge().empty() && holdOnJudgeCount == 0;
  }

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Prepare();
  void WarmEffectPools();
  const std::vector<LowLevelTouch>& Touches() const;
  std::vector<engine::Ref<NoteInformation>> Map(const std::vector<int>& ids) const;
  void Spawn(const char* pool, engine::Vector3 position, float scale);

  // NoteJudge::Sink.
  void Judge(JudgeType type, float deltaTime) override;
  float NoteX(int note) override;
  void HitEffect(int note, NoteJudge::Effect effect) override;
  void BadHitEffect(const LowLevelTouch& touch) override;
  void MissEffect(float x) override { Miss(x); }
  void Sound(int seIndex, double at) override;
  void NoteDestroyed(int note) override;
  void RendererEvent(int note, int eventIndex) override;
  void NoteChanged(int note) override;
  void HoldTrackingChanged(int delta) override { holdOnJudgeCount += delta; }

  NoteJudge judge_{*this};
  // The notes handed to the judge, by the judge's ids.
  std::vector<engine::Ref<NoteInformation>> judged_;
  engine::Ref<LowLevelTouchControl> _lowLevelTouch;
  engine::Ref<engine::Camera> _camera;
  float _nowTime = 0.0f;
  float _sceneWidth = 0.0f;
  bool _instantiateReady = false;
};

}  // namespace qylvane
