// The pause screen's layout, built in code into a mode controller's template: a canvas over the level
// with the resting marks of the card, the dim overlay and its tip texts, the white background and the
// card. The parts every pause screen shares are built around the mode's screen component; the normal
// mode's card shows the illustration, the song's name and its artist, the challenge mode's the level's
// badge and name.
#pragma once

#include "ui/kit/sorting_layers.h"

namespace engine {
class GameObject;
}

namespace qylvane {

class ChallengePauseUIControl;
class InLevelController;
class NormalModeInLevelController;
class PauseScreenControl;
class PauseUIControl;

class PauseTemplate {
 public:
  // The reference screen, in canvas units (pixels at that size).
  static constexpr float kScreenWidth = 1080.0f;
  static constexpr float kScreenHeight = 1920.0f;
  // The card and the picture on it (16:9).
  static constexpr float kCardWidth = 780.0f;
  static constexpr float kCardHeight = 600.0f;
  static constexpr float kPictureHeight = kCardWidth * 9.0f / 16.0f;
  // The paused card's top edge stands this far below the screen's top.
  static constexpr float kPausedTopMargin = 170.0f;
  // The tip texts' middle stands this far below the screen's centre.
  static constexpr float kTipBelowCentre = 440.0f;
  // Drawn over the level's head-up display.
  static constexpr int kSortOrder = kit::SortingLayers::Order(kit::SortingLayer::Pause);

  // Locale keys of the tip texts (card low, card high, leaving).
  static constexpr const char* kTipLowKey = "level.pauseTipRelease";
  static constexpr const char* kTipHighKey = "level.pauseTipPull";
  static constexpr const char* kTipLeavingKey = "level.pauseTipLeaving";
  // The pause and terminate sounds: the level's own short sounds.
  static constexpr const char* kPauseSound = "se.drag.wav";
  static constexpr const char* kTerminateSound = "se.tap.wav";

  // The normal mode's pause screen under `parent`, inactive until the level starts, handed to and
  // calling `controller`.
  static PauseUIControl& BuildNormal(engine::GameObject& parent, NormalModeInLevelController& controller);

  // The challenge mode's pause screen under `parent`, inactive until the level starts, handed to and
  // calling `controller` (which must be a PausableRun).
  static ChallengePauseUIControl& BuildChallenge(engine::GameObject& parent, InLevelController& controller);

  // The shared parts on the object of `screen` (which must be a child of the template): its canvas,
  // marks, overlay, background, card, curves and sounds. Returns the card's face, to which the mode
  // adds what the card shows.
  static engine::GameObject& BuildShared(PauseScreenControl& screen);
};

}  // namespace qylvane
