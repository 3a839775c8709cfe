/*
 * Runs one frame of line drawing while the level clock plays. Frame values are read first, since
 * the window tests divide by `_speed`. Crossing segments are then reshaped, static ones are swept
 * against their canvas's window, and each group's ring, active flag and colours follow. Those
 * steps write `_inWindow` on segments and `groupActive` on groups, and `SetShown` turns the two
 * into a borrowed or returned renderer. The first playing frame also fills the pools and builds
 * the sorted sweep lists.
 */
#include "gameplay/objects/line_control.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

#include "core/maths/get_ease.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "gameplay/level/level_builder.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/objects/camera_control.h"
#include "gameplay/objects/canvas_control.h"
#include "gameplay/objects/easy_pool.h"
#include "gameplay/objects/line_information.h"
#include "gameplay/objects/lines_group_information.h"

namespace qylvane {

namespace {

using InLevel::GetEase;
using InLevel::LinePoint;

// Spans, time gaps and scales smaller than this count as zero before they are used as divisors.
constexpr float kSame = 0.000001f;

// Progress along a segment, `value` between `from` and `to`. Flat geometry (both ends at one floor
// position or one world y) would divide by zero and hand NaN to the easing lookup; it falls back to
// progress in beats, and to the end when the segment has no length in time either.
float Progress(float value, float from, float to, float now, const LinePoint& p, const LinePoint& q) {
  const float span = to - from;
  // The span keeps its sign, so a segment running down from 14 to 10 gives -2 / -4 = 0.5 at 12.
  // The result is not clamped and may lie outside 0 to 1.
  if (std::abs(span) > kSame) return (value - from) / span;
  const float timeSpan = q.time - p.time;
  if (std::abs(timeSpan) > kSame) return (now - p.time) / timeSpan;
  return 1.0f;
}

// The colour of a key list at `now`, advancing `index` past keys already begun. False without keys.
bool KeyColor(const std::vector<InLevel::ColorKeyPoint>& keys, int& index, float now, engine::Color& out) {
  if (keys.empty()) return false;
  // The caller keeps `index` between frames, so the search resumes where it stopped. It only steps
  // forwards, which relies on keys sorted by time and a clock that does not run back.
  index = std::clamp(index, 0, static_cast<int>(keys.size()) - 1);
  while (index + 1 < static_cast<int>(keys.size()) && keys[index + 1].time < now) ++index;
  const auto& key = keys[index];
  // The last key holds its start colour, having no next key to give it a length. Two keys at one
  // time take this branch too, which keeps a zero gap out of the division below.
  if (index + 1 >= static_cast<int>(keys.size()) || std::abs(keys[index + 1].time - key.time) < kSame) {
    out = key.startColor.ToColor();
    return true;
  }
  // With keys at 4 and 8, a time of 5 gives 0.25. Before the first key the clamp gives 0, hence
  // its start colour.
  const float t = engine::Clamp01((now - key.time) / (keys[index + 1].time - key.time));
  out = engine::Color::Lerp(key.startColor.ToColor(), key.endColor.ToColor(), t);
  return true;
}

// Compares squared distance, so channel differences of about 0.00001 count as equal. Alpha is left
// out; `UpdateGroup` compares it separately.
bool SameRgb(engine::Color a, engine::Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db < 1e-10f;
}

// A point's RGB moved towards the line colour by its alpha, keeping the point's own alpha.
engine::Color Tinted(engine::Color own, engine::Color toward, float alpha) {
  const float t = engine::Clamp01(alpha);
  return {own.r + (toward.r - own.r) * t, own.g + (toward.g - own.g) * t, own.b + (toward.b - own.b) * t, own.a};
}

// The last point a segment's renderer draws to: a run's head draws the whole run.
const LinePoint& DrawnEnd(const LineInformation& segment) {
  if (segment.hasEndLine && segment.endLineInformation) return segment.endLineInformation->endLinePoint;
  return segment.endLinePoint;
}

}  // namespace

// Each step divides 100, so the sampling loop always lands on the end point. A length of 1.0 gives
// step 10 and 11 points; step 1 gives 101, exactly the size of `linePositions`.
int LineControl::CrossingSampleStep(float distance) {
  if (distance < 0.5f) return 20;
  if (distance < 1.5f) return 10;
  if (distance < 2.5f) return 5;
  if (distance < 3.5f) return 2;
  return 1;
}

bool LineControl::ClockPlays(const LevelInformation& info) {
  return info.loadOver && (!info.progressControl || info.progressControl->isPlaying);
}

float LineControl::CanvasFloor(int canvasIndex) const {
  const CanvasControl* canvases = _canvasControl.Get();
  if (!canvases || canvasIndex < 0 || canvasIndex >= static_cast<int>(canvases->floorPositions.size())) return 0.0f;
  return canvases->floorPositions[canvasIndex];
}

// At floor 10 and speed 4 the window runs from 9.25 to 12, and a higher speed narrows it. Both
// tests are strict, so a point on an edge is neither ahead nor behind.
bool LineControl::IsAhead(float floorPosition, int canvasIndex) const {
  return floorPosition > CanvasFloor(canvasIndex) + kAhead / _speed;
}

bool LineControl::IsBehind(float floorPosition, int canvasIndex) const {
  return floorPosition < CanvasFloor(canvasIndex) - kBehind / _speed;
}

// One end ahead and the other behind counts as inside, because such a segment spans the whole
// window.
bool LineControl::Outside(const LinePoint& start, const LinePoint& end) const {
  return (IsAhead(start.floorPosition, start.canvasIndex) && IsAhead(end.floorPosition, end.canvasIndex)) ||
         (IsBehind(start.floorPosition, start.canvasIndex) && IsBehind(end.floorPosition, end.canvasIndex));
}

void LineControl::Update() {
  if (!levelInformation || !ClockPlays(*levelInformation)) return;
  if (!prepared_) Prepare();
  ReadFrame();

  // Only the shape and `_inWindow` are settled here; showing waits for the last loop, when
  // `groupActive` is up to date.
  for (auto& ref : dynamicLines)
    if (LineInformation* segment = ref.Get()) RedrawCrossing(*segment);
  SweepStatic();
  for (auto& ref : lineGroups)
    if (LinesGroupInformation* group = ref.Get()) {
      UpdateRing(*group);
      UpdateGroup(*group);
    }
  // `UpdateGroup` looks at segments only when the group's own flag flips, so a crossing segment
  // that enters or leaves within an active group is caught here.
  for (auto& ref : dynamicLines)
    if (LineInformation* segment = ref.Get()) {
      const LinesGroupInformation* group = segment->linesGroup.Get();
      SetShown(*segment, segment->_inWindow && group && group->groupActive);
    }
}

void LineControl::Prepare() {
  prepared_ = true;
  // Fill the pools before drawing starts, so that play borrows rather than creates.
  if (const InLevel::LevelControl* builder = levelInformation->levelControl.Get()) {
    EasyPool& pools = EasyPool::Current();
    pools.Prepare(builder->linePool);
    pools.Prepare(builder->ringPool);
    for (const std::string& pool : builder->notePools) pools.Prepare(pool);
  }
  _canvasControl = levelInformation->canvasControl;
  const size_t canvasCount = _canvasControl ? _canvasControl->canvasTransforms.size() : 0;
  sweeps_.assign(canvasCount, {});
  for (auto& groupRef : lineGroups) {
    if (!groupRef) continue;
    for (auto& ref : groupRef->lines) {
      LineInformation* segment = ref.Get();
      if (!segment || !segment->lineIsStatic) continue;
      // A static segment whose canvas index is out of range joins no sweep, so `SweepStatic` never
      // touches it.
      if (segment->canvasIndex < 0 || segment->canvasIndex >= static_cast<int>(canvasCount)) continue;
      sweeps_[segment->canvasIndex].byLow.push_back(segment);
    }
  }
  for (CanvasSweep& sweep : sweeps_) {
    // A segment may run downwards, so its low end is the smaller of the two floors. A run's head
    // is measured to the run's last point: a head from 0 to 4 whose run ends at 12 covers 0 to 12
    // and stays shown while the later parts pass.
    auto low = [](const LineInformation* s) {
      return std::min(s->startLinePoint.floorPosition, DrawnEnd(*s).floorPosition);
    };
    auto high = [](const LineInformation* s) {
      return std::max(s->startLinePoint.floorPosition, DrawnEnd(*s).floorPosition);
    };
    sweep.byHigh = sweep.byLow;
    std::stable_sort(sweep.byLow.begin(), sweep.byLow.end(),
                     [&](const LineInformation* a, const LineInformation* b) { return low(a) < low(b); });
    std::stable_sort(sweep.byHigh.begin(), sweep.byHigh.end(),
                     [&](const LineInformation* a, const LineInformation* b) { return high(a) < high(b); });
    // `low[i]` belongs to `byLow[i]` and `high[i]` to `byHigh[i]`. The floats are copied after
    // sorting and must stay in step with the pointers.
    for (auto* s : sweep.byLow) sweep.low.push_back(low(s));
    for (auto* s : sweep.byHigh) sweep.high.push_back(high(s));
  }
  changed_.reserve(64);
}

void LineControl::ReadFrame() {
  const LevelInformation& info = *levelInformation;
  _nowTime = info.nowTime;
  _sceneWidth = info.sceneWidth;
  _speed = info.speed;
  _gameSceneScale = info.gameObject().transform().localScale().x;
  cameraScale_ = info.cameraControl ? info.cameraControl->transform().localScale().x : 1.0f;
}

void LineControl::RedrawCrossing(LineInformation& segment) {
  // Set before the early returns, since `Update` and the note control read this flag even when the
  // shape is not redrawn.
  segment._inWindow = !Outside(segment.startLinePoint, segment.endLinePoint);
  if (!segment._inWindow || !segment.endTransform) return;
  startPosition = segment.transform().position();
  endPosition = segment.endTransform->position();
  // With both ends beyond the same limit in world y, the previous points are kept and the segment
  // still counts as inside.
  if ((startPosition.y > 5 && endPosition.y > 5) || (startPosition.y < -5 && endPosition.y < -5)) return;
  const float scale = cameraScale_ * _gameSceneScale;
  // A collapsed camera or scene shows nothing, and its points would not be numbers.
  if (std::abs(scale) < kSame) return;
  const engine::Vector3 d = endPosition - startPosition;
  const int step = CrossingSampleStep(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
  easeType = segment.startLinePoint.easeType;
  linePointCount = 0;
  for (int i = 0; i <= 100; i += step) {
    // Height runs evenly while x follows the ease; both are divided by the scale because the
    // points live in the segment's own space. For d.y = 2 and scale 2, sample 50 lies at y 0.5.
    newLinePosition = {GetEase::GetEaseWithIndex(i, easeType) * d.x / scale, (i / 100.0f) * d.y / scale, 0.0f};
    linePositions[linePointCount++] = newLinePosition;
  }
  // The array is passed whole with a count, as entries past the count may be left over from a
  // longer segment.
  segment.SetPositions(std::span<const engine::Vector3>(linePositions.data(), linePositions.size()), linePointCount);
}

// Moves two counts per canvas through the sorted lists instead of testing every segment. At speed
// 4, a segment from 11 to 13 enters when the floor reaches 9 (top 11) and leaves once the floor
// passes 13.75 (bottom 13). Counts of zero match the segments' starting flags, `_belowTop` false
// and `_aboveBottom` true.
void LineControl::SweepStatic() {
  changed_.clear();
  for (size_t c = 0; c < sweeps_.size(); ++c) {
    CanvasSweep& sweep = sweeps_[c];
    const float floor = CanvasFloor(static_cast<int>(c));
    const float top = floor + kAhead / _speed;
    const float bottom = floor - kBehind / _speed;
    auto touch = [this](LineInformation* s) {
      const bool inside = s->_belowTop && s->_aboveBottom;
      if (inside != s->_inWindow) {
        s->_inWindow = inside;
        // A jump across the whole window can add a segment twice in one frame. The loop at the end
        // reads the final `_inWindow`, so the second entry changes nothing.
        changed_.push_back(s);
      }
    };
    // Not ahead: low end at or below the top.
    while (sweep.belowTop < sweep.low.size() && sweep.low[sweep.belowTop] <= top) {
      sweep.byLow[sweep.belowTop++]->_belowTop = true;
      touch(sweep.byLow[sweep.belowTop - 1]);
    }
    // Undoes the step above when the top moves down, as happens if the floor goes back or the
    // speed rises.
    while (sweep.belowTop > 0 && sweep.low[sweep.belowTop - 1] > top) {
      sweep.byLow[--sweep.belowTop]->_belowTop = false;
      touch(sweep.byLow[sweep.belowTop]);
    }
    // Behind: high end below the bottom.
    while (sweep.belowBottom < sweep.high.size() && sweep.high[sweep.belowBottom] < bottom) {
      sweep.byHigh[sweep.belowBottom++]->_aboveBottom = false;
      touch(sweep.byHigh[sweep.belowBottom - 1]);
    }
    // A high end exactly at the bottom stays inside, in agreement with `IsBehind`.
    while (sweep.belowBottom > 0 && sweep.high[sweep.belowBottom - 1] >= bottom) {
      sweep.byHigh[--sweep.belowBottom]->_aboveBottom = true;
      touch(sweep.byHigh[sweep.belowBottom]);
    }
  }
  // `groupActive` still holds the previous frame's answer here. If it flips later in this frame,
  // `UpdateGroup` goes through the group's segments again.
  for (LineInformation* segment : changed_) {
    const LinesGroupInformation* group = segment->linesGroup.Get();
    SetShown(*segment, segment->_inWindow && group && group->groupActive);
  }
}

void LineControl::UpdateRing(LinesGroupInformation& group) {
  if (group.lines.empty() || !group.lines.front() || !group.lines.back()) {
    if (group.ringActive) group.Disappear();
    return;
  }
  const LineInformation& first = *group.lines.front();
  const LineInformation& last = *group.lines.back();
  // The line is judged as a whole, from its first point to its last, so the ring stays while any
  // middle segment plays.
  if (Outside(first.startLinePoint, last.endLinePoint)) {
    if (group.ringActive) group.Disappear();
    return;
  }
  // If the pool gives no ring, `ringActive` stays false and the next frame tries again.
  if (!group.ringActive) group.Appear();

  // With segments starting at 0, 4 and 8, a time of 5 stops at index 1. An empty reference also
  // ends the walk.
  while (group.nowLineIndex + 1 < static_cast<int>(group.lines.size()) && group.lines[group.nowLineIndex + 1] &&
         group.lines[group.nowLineIndex + 1]->startLinePoint.time < _nowTime)
    ++group.nowLineIndex;
  const LineInformation* segment =
      group.lines[std::clamp(group.nowLineIndex, 0, static_cast<int>(group.lines.size()) - 1)].Get();
  engine::Transform* ring = group.judgeRingTransform.Get();
  if (segment && ring) {
    const LinePoint& p = segment->startLinePoint;
    const LinePoint& q = segment->endLinePoint;
    engine::Vector3 local = ring->localPosition();
    if (segment->lineIsStatic) {
      const float floor = CanvasFloor(segment->canvasIndex);
      const float e =
          GetEase::GetEaseWithProgress(Progress(floor, p.floorPosition, q.floorPosition, _nowTime, p, q), p.easeType);
      float canvasX = 0.0f;
      if (_canvasControl && segment->canvasIndex >= 0 &&
          segment->canvasIndex < static_cast<int>(_canvasControl->canvasTransforms.size()) &&
          _canvasControl->canvasTransforms[segment->canvasIndex])
        canvasX = _canvasControl->canvasTransforms[segment->canvasIndex]->localPosition().x;
      // With x from 0.2 to 0.6, an eased value of 0.5 and a scene width of 10, the ring sits at 4
      // plus the canvas's own offset.
      local.x = _sceneWidth * (p.xPosition + (q.xPosition - p.xPosition) * engine::Clamp01(e)) + canvasX;
    } else if (segment->endTransform) {
      const engine::Vector3 s = segment->transform().position();
      const engine::Vector3 t = segment->endTransform->position();
      const float ringY = ring->position().y;
      const float e = GetEase::GetEaseWithProgress(Progress(ringY, s.y, t.y, _nowTime, p, q), p.easeType);
      // Where the line crosses the ring's height, brought into the ring's parent space (this holds under
      // the camera's pan as well as its zoom).
      const engine::Vector3 world{s.x + (t.x - s.x) * engine::Clamp01(e), ringY, 0.0f};
      local.x = ring->parent() ? ring->parent()->InverseTransformPoint(world).x : world.x;
    }
    local.z = -0.5f;
    ring->SetLocalPosition(local);
  }

  if (!group.judgeRingColor.empty()) {
    // Outside the line's time range, whose two ends are included, the ring keeps this clear
    // colour.
    engine::Color color = engine::Color::Clear();
    if (_nowTime >= first.startLinePoint.time && _nowTime <= last.endLinePoint.time)
      KeyColor(group.judgeRingColor, group.nowColorIndex, _nowTime, color);
    group.SetColor(color);
  }
}

void LineControl::UpdateGroup(LinesGroupInformation& group) {
  bool inside = false;
  if (!group.lines.empty() && group.lines.front() && group.lines.back())
    inside = !Outside(group.lines.front()->startLinePoint, group.lines.back()->endLinePoint);
  if (inside != group.groupActive) {
    group.groupActive = inside;
    // Rare (a line entering or leaving the window as a whole): every segment is looked at once.
    for (auto& ref : group.lines)
      if (LineInformation* segment = ref.Get()) SetShown(*segment, inside && segment->_inWindow);
  }
  if (!inside) return;

  engine::Color color;
  // `KeyColor` can pass several keys in one call, so a group that was outside for a while catches
  // up on its first active frame.
  if (!KeyColor(group.lineColor, group.nowLineColorIndex, _nowTime, color)) return;
  group.nowAlpha = color.a;
  group.nowColor = {color.r, color.g, color.b, 1.0f};
  if (SameRgb(group.nowColor, group.lastColor) && group.nowAlpha == group.lastAlpha) return;
  // Stored before the loop because `ApplyLineColor` reads these two fields. Segments shown earlier
  // in the frame were tinted with the old values and are repainted by the loop.
  group.lastColor = group.nowColor;
  group.lastAlpha = group.nowAlpha;
  // Hidden segments take the colour when they are shown.
  for (LineInformation* segment : group._visibleLines) ApplyLineColor(*segment, group);
}

void LineControl::ApplyLineColor(LineInformation& segment, const LinesGroupInformation& group) {
  // Without line keys a segment keeps the colours already in its plan. Where keys exist, the
  // line's alpha sets how strongly its colour mixes in, not how opaque the segment is.
  if (segment.asData || group.lineColor.empty()) return;
  segment.SetStartColor(Tinted(segment.startLinePoint.color.ToColor(), group.lastColor, group.lastAlpha));
  segment.SetEndColor(Tinted(segment.endLinePoint.color.ToColor(), group.lastColor, group.lastAlpha));
}

void LineControl::SetShown(LineInformation& segment, bool shown) {
  // Repeated calls end here, which keeps a segment from entering `_visibleLines` twice. As the
  // rest edits that list, this method must not be called while walking it.
  if (shown == segment.isVisible) return;
  LinesGroupInformation* group = segment.linesGroup.Get();
  segment.isVisible = shown;
  if (shown) {
    if (group) {
      segment._visibleSlot = static_cast<int>(group->_visibleLines.size());
      group->_visibleLines.push_back(&segment);
      ApplyLineColor(segment, *group);
    }
    // A merged segment borrows no renderer but still joins `_visibleLines`, through which the note
    // control finds its notes.
    if (!segment.asData) segment.Appear();
    return;
  }
  if (!segment.asData) segment.Disappear();
  if (group && segment._visibleSlot >= 0 && segment._visibleSlot < static_cast<int>(group->_visibleLines.size())) {
    // Removes in constant time by moving the last entry into the gap: with four shown, removing
    // slot 1 puts the entry from slot 3 there.
    LineInformation* moved = group->_visibleLines.back();
    group->_visibleLines[segment._visibleSlot] = moved;
    moved->_visibleSlot = segment._visibleSlot;
    group->_visibleLines.pop_back();
  }
  // Must come last, since the moved entry may be this very segment and would have been given its
  // old slot again.
  segment._visibleSlot = -1;
}

}  // namespace qylvane
