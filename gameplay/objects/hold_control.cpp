/*
 * Takes each shown hold from waiting to running to ended, in two passes over two lists. The first
 * pass stretches waiting holds, drops missed ones and moves those whose time has come to the
 * running list; the second stretches the running ones until they run out or are let go. Because
 * the second pass comes later in the same update, a hold that has just started is stretched again
 * from its new place on the ring.
 */
#include "gameplay/objects/hold_control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "gameplay/level/level_information.h"
#include "gameplay/objects/canvas_control.h"
#include "gameplay/objects/easy_pool_child.h"
#include "gameplay/objects/line_control.h"
#include "gameplay/objects/line_information.h"
#include "gameplay/objects/lines_group_information.h"
#include "gameplay/objects/note_information.h"

namespace qylvane {

namespace {
constexpr float kSame = 0.000001f;
}  // namespace

void HoldControl::HoldShown(NoteInformation& hold) {
  engine::Ref<NoteInformation> ref(&hold);
  // A hold reported twice is listed once, otherwise it would be started twice.
  if (std::find(shown_.begin(), shown_.end(), ref) == shown_.end()) shown_.push_back(ref);
}

void HoldControl::Stretch(NoteInformation& hold) {
  if (!hold.holdEndFlag || !hold.holdLine) return;
  // In the head's own units, so that the body meets its end under the scene's fit and the camera's zoom.
  const float scale = hold.transform().lossyScale().y;
  if (std::abs(scale) < kSame) return;
  // An end marker 4 world units above a head scaled to 0.5 needs a body length of 8. A scale near
  // zero has returned already, as it cannot be divided by.
  _holdLineLength = (hold.holdEndFlag->position().y - hold.transform().position().y) / scale;
  if (std::abs(_holdLineLength - hold.lastFrameHoldLineLength) > kSame) {
    hold.holdLine->SetLocalScale({1.0f, _holdLineLength, 1.0f});
    hold.lastFrameHoldLineLength = _holdLineLength;
  }
}

void HoldControl::LeaveWaiting(NoteInformation& hold) {
  auto it = std::find(holdNotes.begin(), holdNotes.end(), engine::Ref<NoteInformation>(&hold));
  if (it != holdNotes.end()) holdNotes.erase(it);
}

void HoldControl::Update() {
  if (!levelInformation || !LineControl::ClockPlays(*levelInformation)) return;
  _nowTime = levelInformation->nowTime;
  _speed = levelInformation->speed;

  // Both passes compact their list in place: entries that stay are copied forward to the next kept
  // slot, in order, and a continue without that copy removes the hold.
  size_t kept = 0;
  for (size_t i = 0; i < shown_.size(); ++i) {
    NoteInformation* hold = shown_[i].Get();
    if (!hold) continue;
    if (!hold->isActive) {
      shown_[kept++] = shown_[i];
      continue;
    }
    Stretch(*hold);
    // Tested before the start time, so a hold already missed is dimmed and dropped without ever
    // reaching the ring.
    if (hold->missed) {
      hold->SendRendererEvent(EasyPoolChild::kMissedEvent);
      LeaveWaiting(*hold);
      continue;
    }
    if (hold->noteData.time <= _nowTime) {
      const LinesGroupInformation* group = hold->lineInformation ? hold->lineInformation->linesGroup.Get() : nullptr;
      if (group && group->judgeRingTransform) {
        // The depth is read before the parent changes, so the head moves to the ring's origin but
        // keeps its local z.
        const float z = hold->transform().localPosition().z;
        hold->gameObject().SetParent(&group->judgeRingTransform->gameObject());
        hold->transform().SetLocalPosition({0.0f, 0.0f, z});
      }
      hold->isStaticNote = true;
      LeaveWaiting(*hold);
      runningHoldNotes.push_back(hold);
      continue;
    }
    shown_[kept++] = shown_[i];
  }
  shown_.resize(kept);

  kept = 0;
  for (size_t i = 0; i < runningHoldNotes.size(); ++i) {
    NoteInformation* hold = runningHoldNotes[i].Get();
    if (!hold) continue;
    const auto& other = hold->noteData.otherInformations;
    // Without an end time the hold ends at its own start time. The comparison is strict: with an
    // end at 4.0 it still runs at 4.0 and ends on the first update after that.
    const float endTime = other.empty() ? hold->noteData.time : other[0];
    if (endTime < _nowTime) {
      hold->SendRendererEvent(EasyPoolChild::kHoldEndedEvent);
      if (hold->holdLine) hold->holdLine->SetLocalScale({1.0f, 0.0f, 1.0f});
      // Stretch skips a length equal to the remembered one, so this has to follow the body down to
      // 0 or a later stretch to the old length would be left out.
      hold->lastFrameHoldLineLength = 0.0f;
      continue;
    }
    Stretch(*hold);
    if (hold->missed) {
      // Let go early: it stays where it was let go, on the canvas of its line's current segment.
      const LinesGroupInformation* group = hold->lineInformation ? hold->lineInformation->linesGroup.Get() : nullptr;
      const CanvasControl* canvases = levelInformation->canvasControl.Get();
      if (group && canvases && !group->lines.empty()) {
        // An index outside the list takes the nearest segment: with three lines, 3 becomes 2 and
        // -1 becomes 0.
        const int index = std::clamp(group->nowLineIndex, 0, static_cast<int>(group->lines.size()) - 1);
        const LineInformation* segment = group->lines[index].Get();
        if (segment && segment->canvasIndex >= 0 &&
            segment->canvasIndex < static_cast<int>(canvases->canvasTransforms.size()) &&
            canvases->canvasTransforms[segment->canvasIndex])
          hold->gameObject().SetParent(&canvases->canvasTransforms[segment->canvasIndex]->gameObject(), true);
      }
      // Sent even when no canvas was found; the hold then keeps its present parent, and it leaves
      // the running list either way.
      hold->SendRendererEvent(EasyPoolChild::kMissedEvent);
      continue;
    }
    runningHoldNotes[kept++] = runningHoldNotes[i];
  }
  runningHoldNotes.resize(kept);
}

}  // namespace qylvane
