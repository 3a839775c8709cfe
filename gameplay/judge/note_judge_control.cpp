/*
 * Connects the scene to NoteJudge, which holds the rules. Update prepares the judge once, in the
 * first playing frame, then passes it that frame's clock values and touches; LateUpdate resumes
 * held holds with the same touch list. The judge answers during those calls through the sink
 * methods here, which turn its note ids into scene notes by indexing judged_. That list must
 * therefore keep its order and size once Prepare has filled it.
 */
#include "gameplay/judge/note_judge_control.h"

#include <array>

#include "core/save/settings_control.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/object_pools.h"
#include "gameplay/judge/get_judge_control.h"
#include "gameplay/judge/low_level_touch_control.h"
#include "gameplay/judge/se_player.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/objects/line_information.h"
#include "gameplay/objects/lines_group_information.h"
#include "gameplay/objects/note_information.h"

namespace qylvane {

namespace {

// Touches returns a reference, so the empty list has to outlive the call.
const std::vector<LowLevelTouch> kNoTouches;

// The reference is held across the wait and tested afterwards, since the effect may have gone in
// the meantime.
engine::Routine ReturnEffect(engine::Ref<engine::GameObject> effect, float after) {
  engine::WaitSeconds wait(after);
  co_await wait;
  if (effect) engine::ObjectPools::Current().Return(*effect);
}

}  // namespace

void NoteJudgeControl::Start() { _camera = engine::Camera::main(); }

void NoteJudgeControl::Update() {
  if (!levelInformation) return;
  LevelInformation& info = *levelInformation;
  const ProgressControl* clock = info.progressControl.Get();
  if (!clock || !clock->isPlaying || !clock->prepared || info.levelOver) {
    // Keeps the touch list current during pauses.
    if (_lowLevelTouch) _lowLevelTouch->UpdateTouch();
    return;
  }
  // Runs before anything reaches the judge, and only once the clock plays, so the builder's list
  // must be complete by then.
  if (!_instantiateReady) Prepare();
  _nowTime = info.nowSyncedTime;
  _sceneWidth = info.sceneWidth;
  judge_.challengeCompletely = info.challengeCompletely;
  // Polled before Touches is read below, so the judge sees this frame's touches; LateUpdate reads
  // the same list without polling again.
  if (!judge_.autoPlay && _lowLevelTouch) _lowLevelTouch->UpdateTouch();

  NoteJudge::Frame frame;
  frame.nowTime = _nowTime;
  frame.realtimeSinceStartup = engine::Time::Current().realtimeSinceStartup();
  frame.sceneWidth = _sceneWidth;
  frame.screenWidth = static_cast<float>(engine::Runtime::Current().Get<engine::Input>().Size().width);
  // True whenever this line is reached, given the early return above; a pause reaches the held
  // holds through LateUpdate instead.
  frame.isPlaying = clock->isPlaying;
  judge_.Update(frame, Touches());
}

// Also runs in frames where Update returned early, so a paused hold is stepped with isPlaying
// false and waits rather than being dropped.
void NoteJudgeControl::LateUpdate() {
  if (!_instantiateReady || !levelInformation) return;
  const ProgressControl* clock = levelInformation->progressControl.Get();
  judge_.StepHolds(clock && clock->isPlaying, Touches());
}

void NoteJudgeControl::Prepare() {
  LevelInformation& info = *levelInformation;
  // Filled before Begin, because the sink methods index it with the judge's ids.
  judged_ = std::move(notes);
  // A moved-from vector has no guaranteed content, and NothingLeftToJudge requires this one to be
  // empty.
  notes.clear();
  std::vector<NoteJudge::Note> records;
  records.reserve(judged_.size());
  // Each reference yields exactly one record, even a dead one. Skipping a dead note would shift
  // the later ids away from their entries in judged_.
  for (const auto& ref : judged_) {
    NoteJudge::Note record;
    if (const NoteInformation* n = ref.Get()) {
      record.type = n->noteData.type;
      record.time = n->noteData.time;
      record.realTime = n->realTime;
      record.holdEndRealTime = n->holdEndRealTime;
      record.inChallengeTime = n->inChallengeTime;
      record.missed = n->missed;
      record.destroyed = n->destroyed;
      record.fingerIds = n->fingerIds;
    } else {
      // A note gone before play is judged as nothing.
      record.type = -1;
    }
    records.push_back(std::move(record));
  }
  judge_.challengeCompletely = info.challengeCompletely;
  info.challengeTimeComboNum = judge_.Begin(std::move(records),
                                            {info.judgeTime, info.normalPerfectJudgeTimeInChallengeTime,
                                             info.maxPerfectJudgeTimeInChallengeTime, info.badTime},
                                            info.chart.challengeTimes);
  // The touch source is fetched only here, so auto play has to be off before the first playing
  // frame for touches to count.
  if (!judge_.autoPlay) {
    _lowLevelTouch = info.lowLevelTouch;
    if (_lowLevelTouch) _lowLevelTouch->SetEnabled(true);
  }
  WarmEffectPools();
  _instantiateReady = true;
}

void NoteJudgeControl::WarmEffectPools() {
  engine::ObjectPools& pools = engine::ObjectPools::Current();
  for (const char* pool : {kHitPool, kMaxPerfectHitPool, kBadHitPool, kMissPool}) {
    if (!pools.Has(pool)) continue;
    // Taken out together and given back, a pool holds at least this many afterwards.
    std::array<engine::GameObject*, kWarmEffects> taken{};
    // All sixteen are taken before any goes back; returning each at once could hand out the same
    // object every time.
    for (engine::GameObject*& item : taken) item = pools.Get(pool, nullptr);
    for (engine::GameObject* item : taken)
      if (item) pools.Return(*item);
  }
}

const std::vector<LowLevelTouch>& NoteJudgeControl::Touches() const {
  if (judge_.autoPlay || !_lowLevelTouch) return kNoTouches;
  return _lowLevelTouch->touches;
}

std::vector<engine::Ref<NoteInformation>> NoteJudgeControl::Map(const std::vector<int>& ids) const {
  std::vector<engine::Ref<NoteInformation>> out;
  out.reserve(ids.size());
  for (int id : ids) out.push_back(judged_[static_cast<size_t>(id)]);
  return out;
}

// Until Prepare has run the judge knows no notes, so the builder's own list is the answer.
std::vector<engine::Ref<NoteInformation>> NoteJudgeControl::NotAdmitted() const {
  return _instantiateReady ? Map(judge_.notAdmitted()) : notes;
}
std::vector<engine::Ref<NoteInformation>> NoteJudgeControl::TapNotesWaitingForJudge() const {
  return Map(judge_.tapNotesWaitingForJudge());
}
std::vector<engine::Ref<NoteInformation>> NoteJudgeControl::DragNotesWaitingForJudge() const {
  return Map(judge_.dragNotesWaitingForJudge());
}

void NoteJudgeControl::Spawn(const char* pool, engine::Vector3 position, float scale) {
  engine::ObjectPools& pools = engine::ObjectPools::Current();
  if (!pools.Has(pool)) return;
  engine::GameObject* effect = pools.Get(pool, nullptr);
  if (!effect) return;
  effect->transform().SetPosition(position);
  // Position and scale are set on every use, because a pooled effect may still carry those of its
  // last one, such as the 2.2 of a bad hit.
  effect->transform().SetLocalScale({scale, scale, scale});
  StartRoutine(ReturnEffect(effect, kEffectLifetime), "ReturnEffect");
}

void NoteJudgeControl::Miss(float xPos) { Spawn(kMissPool, {xPos, 0.0f, 0.0f}, 1.0f); }

void NoteJudgeControl::Judge(JudgeType type, float deltaTime) {
  if (levelInformation && levelInformation->getJudge) {
    levelInformation->getJudge->GetJudge(type, deltaTime);
    // Returning here keeps a judgement from also reaching the controller directly and counting
    // twice.
    return;
  }
  // Without a relay in the scene, the relay's own rule.
  if (levelInformation && levelInformation->levelOver) return;
  InLevelControl* control = InLevelControl::Instance();
  if (control && control->GetJudge) control->GetJudge(type, deltaTime);
}

float NoteJudgeControl::NoteX(int note) {
  const NoteInformation* n = judged_[static_cast<size_t>(note)].Get();
  return n ? n->transform().position().x : 0.0f;
}

// The effect appears at the ring of the note's line group, not at the note; if a link on the way
// there is missing, nothing is shown.
void NoteJudgeControl::HitEffect(int note, NoteJudge::Effect effect) {
  const NoteInformation* n = judged_[static_cast<size_t>(note)].Get();
  if (!n || !n->lineInformation || !n->lineInformation->linesGroup) return;
  const engine::Transform* ring = n->lineInformation->linesGroup->judgeRingTransform.Get();
  if (!ring) return;
  Spawn(effect == NoteJudge::Effect::MaxPerfectHit ? kMaxPerfectHitPool : kHitPool, ring->position(), 1.0f);
}

void NoteJudgeControl::BadHitEffect(const LowLevelTouch& touch) {
  if (!_camera) return;
  engine::Vector3 world = _camera->ScreenToWorldPoint({touch.screenPosition.x, touch.screenPosition.y, 0.0f});
  world.z += kBadHitDepth;
  Spawn(kBadHitPool, world, kBadHitScale);
}

void NoteJudgeControl::Sound(int seIndex, double at) {
  const float volume = SettingsControl::Current().HitFXVolume() * kHitSoundGain;
  // The level's time is the song's less the offset.
  const double songSeconds = at + (levelInformation ? levelInformation->offset : 0.0);
  SEPlayer::PlayHitFxAt(seIndex, volume, songSeconds);
}

// The record is copied first, so that Disappear runs on a note that already has the judge's latest
// state.
void NoteJudgeControl::NoteDestroyed(int note) {
  NoteChanged(note);
  if (NoteInformation* n = judged_[static_cast<size_t>(note)].Get()) n->Disappear();
}

void NoteJudgeControl::RendererEvent(int note, int eventIndex) {
  if (NoteInformation* n = judged_[static_cast<size_t>(note)].Get()) n->SendRendererEvent(eventIndex);
}

// State flows one way, from the judge's record to the scene note. After Prepare, a change made to
// these four fields on the scene note is not read by the judge and is overwritten by the next
// copy.
void NoteJudgeControl::NoteChanged(int note) {
  NoteInformation* n = judged_[static_cast<size_t>(note)].Get();
  if (!n) return;
  const NoteJudge::Note& record = judge_.allNotes()[static_cast<size_t>(note)];
  n->missed = record.missed;
  n->destroyed = record.destroyed;
  n->inChallengeTime = record.inChallengeTime;
  n->fingerIds = record.fingerIds;
}

}  // namespace qylvane
