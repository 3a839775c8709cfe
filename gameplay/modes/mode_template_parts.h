// The pieces that the normal and the challenge mode's templates build alike: the play canvas and its
// safe-area panel, the end's cut-out and the mask over the switch, and the parts of the head-up display
// that both modes show (life bar, dot slots, combo, early and late marks, pause hint, end animation).
// Each fills the shell's references that point at what it builds.
#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "ui/kit/theme.h"

namespace qylvane {

class ModeControllerShell;

namespace mode_parts {

// The reference screen's height: the cut-out starts just below it.
constexpr float kScreenHeight = 1920.0f;
// The cut-out: it slides up over the field, then darkens to the mask's colour before the switch.
constexpr float kCutoutSlideTime = 0.45f;
constexpr float kCutoutDarkenDelay = 1.3f;
constexpr float kCutoutDarkenTime = 0.4f;
// The mask fades in the scene entered after the level, then goes.
constexpr float kMaskFadeTime = 0.5f;
constexpr engine::Color kCutoutDark = kit::Theme{}.play.cutout;
constexpr engine::Color kFailedColor = kit::Theme{}.play.failed;

// The hidden play canvas under the controller's object.
engine::GameObject& BuildPlayCanvas(engine::GameObject& root, ModeControllerShell& controller);
// The panel fitted to the safe area that holds the display.
engine::GameObject& BuildSafeArea(engine::GameObject& canvas, ModeControllerShell& controller);

// The end's cut-out on the canvas, under the head-up display: `content` adds what the mode shows on it
// (under its shade), then the cut-out slides up from below the screen and darkens to the mask's colour.
void BuildCutout(engine::GameObject& canvas, ModeControllerShell& controller,
                 const std::function<void(engine::GameObject& cutout)>& content);
// The mask over everything: shown when the level is left, it covers the switch and fades in the scene
// entered once its trigger starts.
void BuildCutoutMask(engine::GameObject& canvas, ModeControllerShell& controller);

// The life bar across the top, with its fill; returns the bar.
engine::GameObject& BuildLifeBar(engine::GameObject& safe, ModeControllerShell& controller);
// The row under the bar that holds the seven star or dot slots.
engine::GameObject& BuildDotRow(engine::GameObject& safe, const std::string& name);
// One slot in the row, dim until its mark (hidden at first, added to the controller's dots) shows.
void BuildDotSlot(engine::GameObject& holder, ModeControllerShell& controller, const std::string& slotName,
                  const std::string& markName, int slot, float size, engine::Color markColor);
// The combo text across the upper middle, `top` below the panel's top.
void BuildComboText(engine::GameObject& safe, ModeControllerShell& controller, float top);
// The early and late marks either side of the middle, `top` below the panel's top.
void BuildEarlyLate(engine::GameObject& safe, ModeControllerShell& controller, float top);
void BuildPauseHint(engine::GameObject& safe, ModeControllerShell& controller);
// An end animation across the middle: its words, hidden until it plays.
engine::GameObject& BuildEndWords(engine::GameObject& safe, const std::string& name, const std::string& words,
                                  engine::Color color);

}  // namespace mode_parts

}  // namespace qylvane
