/*
 * Assembles the object tree of a mode's play screen and hands the controller references to the
 * parts it drives later. The canvas comes first, since the safe-area panel, the cut-out and the
 * mask hang from it, and the display parts then hang from the panel. Pieces that appear only at
 * some moment are built inactive, and the shell switches them on during the run or at its end.
 */
#include "gameplay/modes/mode_template_parts.h"

#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "gameplay/modes/mode_controller_shell.h"
#include "ui/events/event_trigger.h"
#include "ui/kit/bound.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane::mode_parts {

using kit::Node;

namespace {
const kit::Theme::Play& Colours() { return kit::Theme::Game().play; }
}  // namespace

engine::GameObject& BuildPlayCanvas(engine::GameObject& root, ModeControllerShell& controller) {
  Node canvas = Node(root).Child("PlayCanvas", false).Bind(controller.playCanvas);
  canvas.ScreenCanvas(kit::SortingLayer::Play, 1.0f);
  return canvas.object();
}

engine::GameObject& BuildSafeArea(engine::GameObject& canvas, ModeControllerShell& controller) {
  // Filling the canvas is only the starting layout: StartRun refits this panel's anchors, and
  // everything built under it follows.
  return Node(canvas).Child("SafeAreaPanel", kit::Fill()).Bind(controller.safeAreaPanel).object();
}

void BuildCutout(engine::GameObject& canvas, ModeControllerShell& controller,
                 const std::function<void(engine::GameObject& cutout)>& content) {
  Node cutout = Node(canvas).Child("Cutout", kit::Fill(), false);
  cutout.AddImage(kCutoutDark);
  // The mode's content goes in before the shade, so the shade lies over it and can darken it.
  content(cutout.object());
  engine::Image& shade = cutout.Image("Shade", kit::Fill(), kCutoutDark).Get<engine::Image>();

  engine::RectTransform& placement = cutout.rect();
  // The starting state: one reference screen height down, at y = -1920, with the shade fully
  // transparent. The slide then brings the cut-out to 0.
  cutout.AddInit(placement, TweenInitInfo::TweenInitType::AnchoredPosition, {0, -kScreenHeight, 0, 0});
  cutout.AddInit(shade, TweenInitInfo::TweenInitType::Alpha, {0, 0, 0, 0});
  cutout.AddTween(placement, TweenInfo::TweenType::AnchoredMove, kCutoutSlideTime).target2 = {0, 0};
  TweenInfo& darken = cutout.AddTween(shade, TweenInfo::TweenType::Fade, kCutoutDarkenTime);
  // Darkening ends at 1.3 + 0.4 = 1.7 s, just before the shell's default levelOverTime of 1.8 s,
  // when the mask of the same colour takes over. Keep that order when changing either time.
  darken.delay = kCutoutDarkenDelay;
  darken.target = 1.0f;
  cutout.Bind(controller.cutout).Bind(controller.cutoutTransform);
  controller.cutoutAnimator = cutout.Add<TweenOneShootControl>();
}

void BuildCutoutMask(engine::GameObject& canvas, ModeControllerShell& controller) {
  Node mask = Node(canvas).Image("CutoutMask", kit::Fill(), kCutoutDark).Active(false);
  engine::Image& image = mask.Get<engine::Image>();
  TweenInfo& fade = mask.FadeOut(image, kMaskFadeTime);
  auto& trigger = mask.Add<EventTrigger>();
  trigger.triggers.resize(2);
  // The colour is put back before the fade replays, so that the mask covers the screen when the
  // fade begins.
  kit::Listen(trigger.triggers[0].events, image, [](engine::Image& shown) { shown.SetColor(kCutoutDark); });
  kit::Listen(trigger.triggers[0].events, fade, &TweenInfo::Replay);
  // The mask is hidden once the fade's 0.5 s are over. FinishCutout removes the controller 1.5 s
  // after starting this trigger, which leaves the fade time to finish.
  trigger.triggers[1].offset = kMaskFadeTime;
  kit::Listen(trigger.triggers[1].events, mask.object(), [](engine::GameObject& shown) { shown.SetActive(false); });
  mask.Bind(controller.cutoutMask);
  controller.cutoutMaskEventTrigger = trigger;
}

engine::GameObject& BuildLifeBar(engine::GameObject& safe, ModeControllerShell& controller) {
  // The track and the slots stay dim white: in the UI colour they would look full.
  Node bar =
      Node(safe).Image("LifeBar", kit::Rect::Anchors({0.08f, 1}, {0.92f, 1}, {0, -40}, {0, 14}), Colours().track);
  // The shell draws life by moving the fill's right anchor, so a life of 0.25 covers a quarter of
  // the track.
  Node fill = bar.Image("Fill", kit::Fill(), kit::Theme::Game().colours.white).Bind(controller.lifeBarFill);
  // Only the fill joins uiImages, so SetUiColor recolours it and leaves the track alone.
  controller.uiImages.emplace_back(&fill.Get<engine::Image>());
  return bar.object();
}

engine::GameObject& BuildDotRow(engine::GameObject& safe, const std::string& name) {
  // Seven slots of 46 units make the row 322 wide.
  return Node(safe).Child(name, kit::Top({0, -90}, {7 * 46.0f, 36}).Pivot({0.5f, 0.5f})).object();
}

void BuildDotSlot(engine::GameObject& holder, ModeControllerShell& controller, const std::string& slotName,
                  const std::string& markName, int slot, float size, engine::Color markColor) {
  // Slots count from 0 and are placed by their centres: slot 0 at 23 and slot 6 at 299, each 23
  // from its end of the row.
  Node back = Node(holder).Image(slotName, kit::Left({23.0f + 46.0f * slot, 0}, {size, size}).Pivot({0.5f, 0.5f}),
                                 Colours().slot);
  // The shell lights dots by their index in this list, so slots must be built in the order in
  // which they should light up.
  controller.dots.emplace_back(&back.Image(markName, kit::Fill(), markColor).Active(false).object());
}

void BuildComboText(engine::GameObject& safe, ModeControllerShell& controller, float top) {
  // Rich text is needed because the shell writes the combo with a size tag around its caption.
  Node(safe)
      .Label("ComboText", kit::TopStretch({0, -top}, {0, 90}).Pivot({0.5f, 0.5f}),
             kit::Theme::Game().Plain(64).Colour(kit::Theme::Game().colours.white).Rich())
      .Bind(controller.comboText);
  // This copies the reference bound just above, so it has to follow the Bind.
  controller.uiImages.emplace_back(controller.comboText);
}

void BuildEarlyLate(engine::GameObject& safe, ModeControllerShell& controller, float top) {
  // Both marks share one style apart from the colour. Centred 160 either side and 200 wide, they
  // leave a gap of 120 between them. RecordJudge replays them by switching them off and on.
  const kit::TextStyle mark{32, Colours().early, engine::TextAnchor::MiddleCenter, true, true};
  Node(safe)
      .Label("Early", kit::Top({-160, -top}, {200, 50}).Pivot({0.5f, 0.5f}), mark, "EARLY")
      .Active(false)
      .Bind(controller.earlyAnim);
  Node(safe)
      .Label("Late", kit::Top({160, -top}, {200, 50}).Pivot({0.5f, 0.5f}), mark.Colour(Colours().late), "LATE")
      .Active(false)
      .Bind(controller.lateAnim);
}

void BuildPauseHint(engine::GameObject& safe, ModeControllerShell& controller) {
  // Stays hidden until StartRun's delay of 3.1 s has passed; RestartPauseHint can replay it later.
  Node(safe)
      .Label("PauseHint", kit::TopRight({-110, -110}, {160, 56}).Pivot({0.5f, 0.5f}),
             kit::TextStyle{40, Colours().hint, engine::TextAnchor::MiddleRight}.Rich(), "II")
      .Active(false)
      .Bind(controller.pauseHint);
}

engine::GameObject& BuildEndWords(engine::GameObject& safe, const std::string& name, const std::string& words,
                                  engine::Color color) {
  // No controller reference is filled here, so the caller must keep the returned object to show
  // the words later.
  return Node(safe)
      .Label(name, kit::MiddleStretch({0, 0}, {0, 120}), kit::TextStyle{80, color}.Rich(), words)
      .Active(false)
      .object();
}

}  // namespace qylvane::mode_parts
