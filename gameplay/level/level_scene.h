// The level scene "Level" as code: the templates of its canvases, line groups, segments, notes, end
// markers and effects, the renderer pools they borrow from, and the scene builder that nests the scene
// root (with the shared LevelInformation and the level components), the camera rig, the canvases, the
// line groups and the challenge-time mask, beside the main camera with the backgrounds.
#pragma once

namespace engine {
class GameObject;
}

namespace qylvane {

class LevelInformation;

class LevelScene {
 public:
  static constexpr const char* kName = "Level";

  // Template keys.
  static constexpr const char* kCanvasTemplate = "Level.Canvas";
  static constexpr const char* kLineGroupTemplate = "Level.LinesGroup";
  static constexpr const char* kSegmentTemplate = "Level.Segment";
  static constexpr const char* kTapTemplate = "Level.Tap";
  static constexpr const char* kDragTemplate = "Level.Drag";
  static constexpr const char* kHoldTemplate = "Level.Hold";
  static constexpr const char* kEndPointTemplate = "Level.EndPoint";

  // Renderer pools; the note pools in the order of a note renderer plan's pool index.
  static constexpr const char* kTapPool = "Level.Tap";
  static constexpr const char* kDragPool = "Level.Drag";
  static constexpr const char* kHoldHeadPool = "Level.HoldHead";
  static constexpr const char* kHoldBodyPool = "Level.HoldBody";
  static constexpr const char* kLinePool = "Level.Line";
  static constexpr const char* kRingPool = "Level.Ring";

  // Hit sounds of taps and hold heads, and of drags, and the sound of a crash.
  static constexpr const char* kTapSound = "se.tap.wav";
  static constexpr const char* kDragSound = "se.drag.wav";
  static constexpr const char* kCrashSound = "se.crash.wav";

  // The judge's effects and the crash effect.
  static constexpr const char* kHitEffectTemplate = "Level.Effect.Hit";
  static constexpr const char* kMaxPerfectHitEffectTemplate = "Level.Effect.MaxPerfectHit";
  static constexpr const char* kBadHitEffectTemplate = "Level.Effect.BadHit";
  static constexpr const char* kMissEffectTemplate = "Level.Effect.Miss";
  static constexpr const char* kCrashEffectTemplate = "Level.Effect.Crash";

  // Camera rig height: the judge line sits this far below the screen's centre.
  static constexpr float kRigY = -2.4f;

  // Registers the templates, the pools and the scene builder with the current runtime. Safe to call
  // again (registrations are replaced).
  static void Register();
  static void RegisterTemplates();

  // Builds the scene's objects in the active scene and returns the scene root; what the registered
  // builder runs.
  static engine::GameObject& Build();
};

}  // namespace qylvane
