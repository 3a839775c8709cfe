// The settings preview's note as a plain rule: in the 2 s cycle of the beat clip the note meets the judge
// line at h = offset / 1000 + 1 s; taps from h - 0.2 to h - 0.14 are early (bad markers), from h - 0.14
// to h + 0.14 hit, and the note is missed once the cycle passes h + 0.14. It falls a tenth of the play
// note speed in screen heights per second and crosses the line at 0.26 of the screen.
#pragma once

namespace qylvane {

class TapPreviewRules {
 public:
  static constexpr float kCycle = 2;
  static constexpr float kJudgeLine = 0.26f;

  enum class Window { Before, Early, Hit, Late };

  static float HitTime(float offsetMs) { return offsetMs / 1000.0f + 1.0f; }
  static Window WindowAt(float cycleTime, float hitTime);
  // The note's anchor height at cycle time `a`.
  static float NoteHeight(float mappedSpeed, float hitTime, float cycleTime) {
    return mappedSpeed / 10.0f * (hitTime - cycleTime) + kJudgeLine;
  }
  // A new cycle began: the cycle time fell by more than a second.
  static bool NewCycle(float cycleTime, float lastCycleTime) { return cycleTime < lastCycleTime - 1.0f; }
};

}  // namespace qylvane
