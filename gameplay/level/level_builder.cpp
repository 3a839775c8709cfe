/*
 * Builds the playable level from a chart. Canvases come first because line segments are created
 * under them, and notes are placed while their segment is being built. PlaceNote also collects the
 * notes for the judge, which are then sorted by beat and given real times. Segments and notes that
 * stay fixed on one canvas get their positions here once; those spanning two canvases are
 * collected in separate lists and handed to the line and note controls.
 */
#include "gameplay/level/level_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/audio/addressable_audio_source.h"
#include "core/maths/get_ease.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/templates.h"
#include "engine/render/renderer.h"
#include "gameplay/chart/chart_time.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/objects/camera_control.h"
#include "gameplay/objects/canvas_control.h"
#include "gameplay/objects/challenge_time_control.h"
#include "gameplay/objects/hold_control.h"
#include "gameplay/objects/line_control.h"
#include "gameplay/objects/line_information.h"
#include "gameplay/objects/lines_group_information.h"
#include "gameplay/objects/note_control.h"
#include "gameplay/objects/note_information.h"

namespace qylvane::InLevel {

namespace {

constexpr float kWidth = LevelInformation::kSceneWidth;
constexpr float kSame = 0.000001f;

// Compares squared distance, so the limit is a distance of 0.00001. One step of an 8-bit channel
// is about 0.004, so colours that differ by even one step count as different.
bool SameColor(engine::Color a, engine::Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// Progress of a note along a static segment by floor position. A flat segment (both ends at one floor
// position) would divide by zero; it falls back to progress in time, and to 0 when the time is flat too.
float ProgressAlong(const Note& note, const LinePoint& p, const LinePoint& q) {
  // Between floor positions 10 and 14, a note at 11 is a quarter along. If both ends are at 10 and
  // the beats run from 4 to 8, a note at beat 5 also gives 0.25.
  const float floorSpan = q.floorPosition - p.floorPosition;
  if (std::abs(floorSpan) > kSame) return (note.floorPosition - p.floorPosition) / floorSpan;
  const float timeSpan = q.time - p.time;
  if (std::abs(timeSpan) > kSame) return (note.time - p.time) / timeSpan;
  return 0.0f;
}

engine::GameObject* Make(const std::string& key, engine::GameObject* parent) {
  return engine::Templates::Current().Instantiate(key, parent);
}

}  // namespace

// The result is a stride in hundredths of the segment: 20 gives 6 points, 1 gives 101. Each stride
// must divide 100, or the sampling loop would stop short of the segment's end point.
int LevelControl::StaticSampleStep(float length) {
  if (length < 0.25f) return 20;
  if (length < 0.5f) return 10;
  if (length < 1.0f) return 5;
  if (length < 2.0f) return 2;
  return 1;
}

void LevelControl::Start() {
  InLevelControl* handOver = InLevelControl::Instance();
  if (!levelInformation || !handOver || !handOver->LevelStart) {
    engine::Log::Error("The level scene started without a mode controller to ask for its parameters");
    return;
  }
  Build(handOver->LevelStart(levelInformation.Get()));
}

void LevelControl::Build(const InsideLevelParams& params) {
  LevelInformation& info = *levelInformation;
  info.chart = params.chart;
  info.songId = params.musicId;
  info.judgeTime = params.judgeData.judgeTime;
  info.maxPerfectJudgeTimeInChallengeTime = params.judgeData.maxPerfectJudgeTimeInChallengeTime;
  info.normalPerfectJudgeTimeInChallengeTime = params.judgeData.normalPerfectJudgeTimeInChallengeTime;
  info.badTime = params.judgeData.badTime;
  info.speed = params.speed;
  // The reduced value is the one the level works with: 0.10 handed in is stored as about 0.08, and
  // NoteJudgeControl::Sound adds that to level time to get song time.
  info.offset = params.offset - 0.02f;

  // The player reads its key when it starts, which in the level scene follows this Start.
  if (info.audioSource) info.audioSource->clipKey = AddressableAudioSource::SongClipKey(info.songId);
  if (info.challengeTimeControl) info.challengeTimeControl->InstantiateNormalTheme();

  BuildCanvases();
  info.sceneWidth = kWidth;
  BuildLines();

  // Both lists are filled during BuildLines, so they can be handed over only after it.
  if (info.noteControl) info.noteControl->notes = movingNotes_;
  if (info.lineControl) info.lineControl->dynamicLines = dynamicLines_;
  // Sorting compares beats, which is why it can run before the real times are known.
  OrderForJudge();
  ComputeTimes();
  // Set last, so that whoever waits for it finds the notes ordered and timed.
  info.loadOver = true;
}

void LevelControl::BuildCanvases() {
  LevelInformation& info = *levelInformation;
  CanvasControl& canvases = *info.canvasControl;
  canvases.canvasMoveData = info.chart.canvasMoves;
  if (info.cameraControl) info.cameraControl->cameraMoveData = info.chart.cameraMove;
  // One slot per canvas move, kept null when the template yields nothing. Positions here thus stay
  // in step with canvasIds_, and the segment lookups skip the null slots.
  canvases.canvasTransforms.assign(info.chart.canvasMoves.size(), {});
  canvasIds_.clear();
  for (size_t i = 0; i < info.chart.canvasMoves.size(); ++i) {
    engine::GameObject* canvas = Make(canvasTemplate, &canvases.gameObject());
    if (canvas) canvases.canvasTransforms[i] = &canvas->transform();
    canvasIds_.push_back(info.chart.canvasMoves[i].index);
  }
}

void LevelControl::BuildLines() {
  LevelInformation& info = *levelInformation;
  const float speed = info.speed;
  const auto& canvasTransforms = info.canvasControl->canvasTransforms;
  std::vector<engine::Ref<LinesGroupInformation>> groups(info.chart.lines.size());
  // The segment before the current one; none (not static) at the start.
  LineInformation* previous = nullptr;

  for (size_t li = 0; li < info.chart.lines.size(); ++li) {
    const Line& line = info.chart.lines[li];
    engine::GameObject* groupObject = Make(lineGroupTemplate, LinesGroupsObject.Get());
    LinesGroupInformation* group = groupObject ? groupObject->GetComponent<LinesGroupInformation>() : nullptr;
    if (!group) {
      engine::Log::Error("The line group template '" + lineGroupTemplate + "' makes no line group");
      return;
    }
    group->ringRendererPlan.pool = ringPool;
    // The ring takes its borrowed renderer and every started hold of the line in play; their room is
    // made now.
    if (group->judgeRingTransform) {
      engine::GameObject& ring = group->judgeRingTransform->gameObject();
      const auto holds =
          std::count_if(line.notes.begin(), line.notes.end(), [](const Note& n) { return n.type == Note::kHold; });
      ring.ReserveChildren(ring.children().size() + 1 + static_cast<size_t>(holds));
    }
    group->lineColor = line.lineColor;
    group->judgeRingColor = line.judgeRingColor;
    groups[li] = group;

    std::vector<engine::Ref<LineInformation>> segments;
    LineInformation* runHead = nullptr;
    std::vector<engine::Vector3> runPositions;
    const int pointCount = static_cast<int>(line.linePoints.size());
    // A line with fewer than two points gets a group but no segments, and so none of its notes are
    // placed.
    for (int k = 0; k + 1 < pointCount; ++k) {
      const LinePoint& p = line.linePoints[k];
      const LinePoint& q = line.linePoints[k + 1];
      const bool lastSegment = k == pointCount - 2;
      // The chart names a canvas by its index value, which need not be its position in the list,
      // so it is searched for. When none matches, the segment and its notes are not made.
      for (size_t c = 0; c < canvasIds_.size(); ++c) {
        if (canvasIds_[c] != p.canvasIndex || !canvasTransforms[c]) continue;
        engine::GameObject* segmentObject = Make(segmentTemplate, &canvasTransforms[c]->gameObject());
        LineInformation* segment = segmentObject ? segmentObject->GetComponent<LineInformation>() : nullptr;
        if (!segment) {
          engine::Log::Error("The segment template '" + segmentTemplate + "' makes no segment");
          return;
        }
        segment->lineRendererPlan.pool = linePool;
        segment->canvasIndex = static_cast<int>(c);
        segment->startLinePoint = p;
        segment->endLinePoint = q;
        segment->SetStartColor(p.color.ToColor());
        segment->SetEndColor(q.color.ToColor());
        segment->linesGroup = group;

        // A run of static segments is drawn as one polyline, so it must have a single colour
        // throughout. Red to red after red to red joins the run; red to blue starts a new one.
        // Neighbouring static segments share a point and thereby a canvas, so canvases need no
        // check here.
        const bool merge = k > 0 && previous && previous->lineIsStatic &&
                           SameColor(p.color.ToColor(), q.color.ToColor()) &&
                           SameColor(previous->_startColorPlan, previous->_endColorPlan) &&
                           SameColor(p.color.ToColor(), previous->_endColorPlan);

        // Later segments lie at a slightly smaller z, 0.6 at beat 0 and 0.599 at beat 100, so that
        // overlapping ones do not share a depth.
        segmentObject->transform().SetLocalPosition(
            {p.xPosition * kWidth, speed * p.floorPosition, p.time * -0.00001f + 0.6f});

        if (p.canvasIndex == q.canvasIndex) {
          segment->lineIsStatic = true;
          const float dx = (q.xPosition - p.xPosition) * kWidth;
          const float dy = speed * (q.floorPosition - p.floorPosition);
          const int step = StaticSampleStep(std::sqrt(dx * dx + dy * dy));
          std::vector<engine::Vector3> samples;
          // Samples are relative to the segment's start: x follows the ease while y grows evenly.
          // A length of 1.5 has stride 2 and gives 51 points.
          for (int i = 0; i <= 100; i += step) {
            const float e = GetEase::GetEaseWithIndex(i, p.easeType);
            samples.push_back({dx * engine::Clamp01(e), dy * engine::Clamp01(i / 100.0f), 0.0f});
          }
          if (merge && runHead && !runPositions.empty()) {
            segment->asData = true;
            // Copied by value, because back() changes with each point appended below. The new
            // samples start from zero, so adding the run's last point continues the line in the
            // run head's local space.
            const engine::Vector3 base = runPositions.back();
            for (const auto& s : samples) runPositions.push_back(base + s);
            // The head is given the whole run again each time it grows; the joined segment gets no
            // positions of its own but still carries its notes.
            runHead->SetPositions(runPositions);
            runHead->endLineInformation = segment;
            runHead->hasEndLine = true;
          } else {
            segment->SetPositions(samples);
            runHead = segment;
            runPositions = std::move(samples);
          }
        } else {
          // The ends sit on different canvases, so no fixed shape can be stored. The next static
          // segment sees this flag on previous and starts a new run.
          segment->lineIsStatic = false;
          // Redrawn every frame: its points' room is made now.
          segment->_positionsPlan.reserve(kMaxSegmentPoints);
          for (size_t c2 = 0; c2 < canvasIds_.size(); ++c2) {
            if (canvasIds_[c2] != q.canvasIndex || !canvasTransforms[c2]) continue;
            engine::GameObject* end = Make(endPointTemplate, &canvasTransforms[c2]->gameObject());
            if (!end) continue;
            end->transform().SetLocalPosition(
                {q.xPosition * kWidth, speed * q.floorPosition, p.time * -0.0001f + 0.6f});
            segment->endTransform = &end->transform();
          }
          dynamicLines_.push_back(segment);
        }
        segments.push_back(segment);

        for (const Note& note : line.notes) {
          // The interval is half open, so a note on a shared point belongs to the later segment
          // and is placed once. With points at beats 0, 4 and 8, a note at 4 goes to the second
          // segment; one at 8 goes there too, because the last segment takes everything from its
          // start on.
          if (note.time >= p.time && (note.time < q.time || lastSegment)) {
            PlaceNote(note, *segment);
          }
        }
        // Room for the line renderer it borrows in play, beside its notes.
        segmentObject->ReserveChildren(segmentObject->children().size() + 1);
        previous = segment;
      }
    }
    group->lines = std::move(segments);
  }
  if (info.lineControl) info.lineControl->lineGroups = std::move(groups);
}

void LevelControl::PlaceNote(const Note& note, LineInformation& segment) {
  LevelInformation& info = *levelInformation;
  // The type is used as an index into the templates. A rejected note enters no list, so it is
  // neither judged nor counted in the combo.
  if (note.type < 0 || note.type >= static_cast<int>(noteTemplates.size())) {
    engine::Log::Error("A note of type " + std::to_string(note.type) + " cannot be placed");
    return;
  }
  engine::GameObject* object = Make(noteTemplates[note.type], &segment.gameObject());
  NoteInformation* placed = object ? object->GetComponent<NoteInformation>() : nullptr;
  if (!placed) {
    engine::Log::Error("The note template '" + noteTemplates[note.type] + "' makes no note");
    return;
  }
  NoteInformation& n = *placed;
  // A plan whose index is outside the pool list keeps the pool it already had.
  for (RendererPlan& plan : n.noteRenderers)
    if (plan.poolIndex >= 0 && plan.poolIndex < static_cast<int>(notePools.size()))
      plan.pool = notePools[plan.poolIndex];
  if (info.noteControl) info.noteControl->allNotes.push_back(&n);
  if (info.noteJudgeControl) info.noteJudgeControl->notes.push_back(&n);
  n.lineInformation = &segment;
  n.noteData = note;
  // A theme with fewer than two colours has no note colour to give.
  if (!info.chart.themes.empty() && info.chart.themes[0].colorsList.size() > 1 && noteOutsideMaterial)
    noteOutsideMaterial->properties.SetColor(engine::Renderer::kColorProperty,
                                             info.chart.themes[0].colorsList[1].ToColor());

  const LinePoint& p = segment.startLinePoint;
  const LinePoint& q = segment.endLinePoint;
  // Note types are separated in depth: type 0 lies at -0.5 and type 2 at -0.4.
  const float z = note.type * 0.05f - 0.5f;
  engine::Transform& t = object->transform();
  if (segment.lineIsStatic) {
    const float e = GetEase::GetEaseWithProgress(ProgressAlong(note, p, q), p.easeType);
    t.SetLocalPosition({kWidth * (q.xPosition - p.xPosition) * engine::Clamp01(e),
                        info.speed * (note.floorPosition - p.floorPosition), z});
  } else if (std::abs(note.floorPosition - p.floorPosition) < kSame) {
    // On the start point the note coincides with the segment's own origin, so it follows the start
    // canvas without any updates.
    t.SetLocalPosition({0.0f, 0.0f, z});
  } else if (std::abs(note.floorPosition - q.floorPosition) < kSame && segment.endTransform) {
    // On the end point the note has to follow the other canvas, so it moves under the end object.
    // The local position is set after that, since it is relative to the new parent.
    object->SetParent(&segment.endTransform->gameObject());
    t.SetLocalPosition({0.0f, 0.0f, z});
  } else {
    // Between the two ends the place depends on both canvases, so the note gets no position here
    // and goes to the note control through this list.
    movingNotes_.push_back(&n);
  }

  if (note.type == Note::kHold) {
    const auto& canvasTransforms = info.canvasControl->canvasTransforms;
    // The canvas number is stored as a float, and adding 0.5 before the cast rounds it, so 1.9999
    // becomes 2. A hold without this entry gets -1 and fails the check below.
    const int endCanvas = note.otherInformations.size() > 1 ? static_cast<int>(note.otherInformations[1] + 0.5f) : -1;
    if (endCanvas < 0 || endCanvas >= static_cast<int>(canvasTransforms.size()) || !canvasTransforms[endCanvas] ||
        note.otherInformations.size() < 3) {
      engine::Log::Error("A hold at beat " + std::to_string(note.time) + " names no canvas for its end");
    } else if (engine::GameObject* end = Make(endPointTemplate, nullptr)) {
      end->SetParent(&canvasTransforms[endCanvas]->gameObject(), true);
      // Height uses the same speed times floor position as segments and notes, which keeps a
      // hold's length in scale with the level.
      end->transform().SetLocalPosition({0.0f, info.speed * note.otherInformations[2], 0.0f});
      n.holdEndFlag = &end->transform();
    }
    // Reached even when no end could be made, so a hold in this list may have no holdEndFlag set
    // here.
    if (info.holdControl) info.holdControl->holdNotes.push_back(&n);
  }
}

void LevelControl::OrderForJudge() {
  NoteJudgeControl* judge = levelInformation->noteJudgeControl.Get();
  if (!judge) return;
  auto& notes = judge->notes;
  const size_t count = notes.size();
  // Times and hold flags side by side, so neither path below chases a pointer per comparison.
  struct Key {
    float time;
    bool hold;
    engine::Ref<NoteInformation> note;
  };
  std::vector<Key> keys;
  keys.reserve(count);
  // A NaN time would break the strict order std::sort requires, so a single non-finite time sends
  // the whole list to the exchange sort.
  bool finite = true;
  for (auto& ref : notes) {
    keys.push_back({ref->noteData.time, ref->noteData.type == Note::kHold, ref});
    finite = finite && std::isfinite(ref->noteData.time);
  }

  // When no two notes are within kSame of each other the exchange sort below only compares times, a
  // strict order it sorts like any other sort: one sort, and a check that no two times are that close.
  bool apart = finite;
  if (apart) {
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    // Once sorted, the closest pair is always adjacent, so comparing neighbours is enough. From
    // beat 16 on, floats are spaced wider than kSame, so only equal times tie there.
    for (size_t i = 1; apart && i < count; ++i) apart = keys[i].time - keys[i - 1].time >= kSame;
  }
  if (!apart) {
    // Otherwise this exact exchange sort on the order as built: a hold tied with another note goes
    // after it, and the order of tied notes follows from its swaps.
    keys.clear();
    for (auto& ref : notes) keys.push_back({ref->noteData.time, ref->noteData.type == Note::kHold, ref});
    // For a hold and two taps on one beat, H T1 T2 becomes T1 H T2 and then T1 T2 H. Two tied
    // holds swap places. This takes about half a million comparisons for 1000 notes, which is why
    // the single sort is tried first.
    for (size_t i = 0; i + 1 < count; ++i) {
      for (size_t j = i; j < count; ++j) {
        const Key& a = keys[i];
        const Key& b = keys[j];
        if (a.time > b.time || (std::abs(a.time - b.time) < kSame && a.hold)) std::swap(keys[i], keys[j]);
      }
    }
  }
  for (size_t i = 0; i < count; ++i) notes[i] = std::move(keys[i].note);
}

void LevelControl::ComputeTimes() {
  LevelInformation& info = *levelInformation;
  NoteJudgeControl* judge = info.noteJudgeControl.Get();
  if (!judge) return;
  // These times must be set before the first playing frame, when NoteJudgeControl copies them into
  // the judge's records.
  for (auto& ref : judge->notes) {
    NoteInformation& n = *ref;
    n.realTime = ChartTime::ChartTimeToRealTime(info.chart, n.noteData.time);
    info.allComboNum += 1;
    if (n.noteData.type == Note::kHold) {
      // A hold counts twice, matching the two units per hold that Begin returns for challenge
      // time: three taps and two holds make 7.
      info.allComboNum += 1;
      if (!n.noteData.otherInformations.empty())
        n.holdEndRealTime = ChartTime::ChartTimeToRealTime(info.chart, n.noteData.otherInformations[0]);
    }
  }
}

}  // namespace qylvane::InLevel
