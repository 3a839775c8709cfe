// The fixed per-frame order of the level scene's components. The frame clock and the audio player
// run first (their own orders are below these), the level clock next so that every later component
// reads this frame's times, motion before judgement, and the mode controller last.
#pragma once

namespace qylvane {

struct LevelUpdateOrder {
  // The builder's Start must precede every other level component's Start.
  static constexpr int kBuilder = -500;
  static constexpr int kClock = 100;
  static constexpr int kCanvas = 200;
  static constexpr int kCamera = 210;
  static constexpr int kLines = 300;
  static constexpr int kNotes = 400;
  static constexpr int kHolds = 500;
  static constexpr int kChallengeTime = 600;
  static constexpr int kJudge = 700;
  static constexpr int kModeController = 900;
};

}  // namespace qylvane
