/*
 * Shows the notes of visible segments and moves those that ride on crossing segments. The first
 * playing frame sorts notes into lists on their segments; later frames walk the line control's
 * `_visibleLines` for showing and its `dynamicLines` for placing. Each segment's `_nextNote`
 * remembers how far showing has got.
 */
#include "gameplay/objects/note_control.h"

#include <algorithm>
#include <cmath>

#include "core/maths/get_ease.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "gameplay/level/level_information.h"
#include "gameplay/objects/camera_control.h"
#include "gameplay/objects/hold_control.h"
#include "gameplay/objects/line_control.h"
#include "gameplay/objects/line_information.h"
#include "gameplay/objects/lines_group_information.h"
#include "gameplay/objects/note_information.h"

namespace qylvane {

namespace {
constexpr float kSame = 0.000001f;
}  // namespace

void NoteControl::Prepare() {
  prepared_ = true;
  _canvasControl = levelInformation->canvasControl;
  for (auto& ref : allNotes) {
    NoteInformation* note = ref.Get();
    LineInformation* segment = note ? note->lineInformation.Get() : nullptr;
    // Holds are kept apart because they appear with their segment, without a window test.
    if (!segment) continue;
    (note->noteData.type == InLevel::Note::kHold ? segment->_holds : segment->_notes).push_back(note);
  }
  // Filled from a different list than above, so one note may be both in `_notes` for showing and
  // here for placing.
  for (auto& ref : notes)
    if (NoteInformation* note = ref.Get(); note && note->lineInformation)
      note->lineInformation->_movingNotes.push_back(note);
  // Sorted once, so that showing stops at the first note still too far ahead.
  if (LineControl* lines = levelInformation->lineControl.Get())
    for (auto& group : lines->lineGroups)
      if (group)
        for (auto& segment : group->lines)
          if (segment)
            std::stable_sort(segment->_notes.begin(), segment->_notes.end(),
                             [](const NoteInformation* a, const NoteInformation* b) {
                               // Equal floor positions keep their list order, as the sort is
                               // stable.
                               return a->noteData.floorPosition < b->noteData.floorPosition;
                             });
}

void NoteControl::Update() {
  if (!levelInformation || !LineControl::ClockPlays(*levelInformation)) return;
  if (!prepared_) Prepare();
  _speed = levelInformation->speed;
  LineControl* lines = levelInformation->lineControl.Get();
  if (!lines) return;
  for (auto& group : lines->lineGroups)
    if (group)
      for (LineInformation* segment : group->_visibleLines) ShowNotes(*segment);
  for (auto& ref : lines->dynamicLines)
    if (LineInformation* segment = ref.Get(); segment && segment->_inWindow) PlaceMovingNotes(*segment);
}

void NoteControl::ShowNotes(LineInformation& segment) {
  HoldControl* holds = levelInformation->holdControl.Get();
  // Holds show with their segment, however far ahead they start.
  for (NoteInformation* hold : segment._holds) {
    if (hold->destroyed || hold->isActive) continue;
    hold->Appear();
    if (holds) holds->HoldShown(*hold);
  }
  const LineControl& lines = *levelInformation->lineControl;
  // At floor 10 and speed 4, static notes below 12 are shown. The 0 for crossing segments is never
  // compared.
  const float top = segment.lineIsStatic ? lines.CanvasFloor(segment.canvasIndex) + LineControl::kAhead / _speed : 0.0f;
  // A crossing segment shows all its notes once it is inside the window (one of its ends is not ahead).
  while (segment._nextNote < static_cast<int>(segment._notes.size())) {
    NoteInformation* note = segment._notes[segment._nextNote];
    if (!note->destroyed && !note->isActive) {
      // Stops rather than skips: the notes after this one lie at least as far ahead. `_nextNote`
      // stays here, so the next frame tries this note again.
      if (segment.lineIsStatic && !(top > note->noteData.floorPosition)) break;
      note->Appear();
    }
    // Moves forwards only, past notes already active or destroyed as well, so this loop visits a
    // note once.
    ++segment._nextNote;
  }
}

void NoteControl::PlaceMovingNotes(LineInformation& segment) {
  if (segment._movingNotes.empty() || !segment.endTransform) return;
  const LevelInformation& info = *levelInformation;
  const float rigScale = info.cameraControl ? info.cameraControl->transform().localScale().x : 1.0f;
  const float k = info.gameObject().transform().localScale().x * rigScale;
  if (std::abs(k) < kSame) return;
  const engine::Vector3 s = segment.transform().position();
  const engine::Vector3 t = segment.endTransform->position();
  const InLevel::LinePoint& p = segment.startLinePoint;
  const InLevel::LinePoint& q = segment.endLinePoint;
  const float height = t.y - s.y;
  for (NoteInformation* note : segment._movingNotes) {
    if (note->isStaticNote) continue;
    // Height above the segment's start in local units. A note at floor 12 on a segment starting at
    // 10 rises 6 at speed 3; with k = 0.5 that is 3 in world units, or halfway up a height of 6.
    const float rise = (note->noteData.floorPosition - p.floorPosition) * _speed;
    // A segment flat in world y would divide by zero: progress in beats then, or its end.
    float progress;
    if (std::abs(height) > kSame) {
      progress = k * rise / height;
    } else {
      const float timeSpan = q.time - p.time;
      progress = std::abs(timeSpan) > kSame ? (note->noteData.time - p.time) / timeSpan : 1.0f;
    }
    // The clamp holds x between the segment's ends, while `rise` is used as it is.
    const float e = engine::Clamp01(InLevel::GetEase::GetEaseWithProgress(progress, p.easeType));
    // The world distance in x is divided by `k` to become local, whereas `rise` already is. Depth
    // changes by 0.05 per type, so type 2 gives -0.4 / k.
    note->transform().SetLocalPosition({(t.x - s.x) * e / k, rise, (note->noteData.type * 0.05f - 0.5f) / k});
  }
}

}  // namespace qylvane
