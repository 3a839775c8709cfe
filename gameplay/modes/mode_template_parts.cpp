#include "gameplay/modes/mode_template_parts.h"

#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/template_parts.h"
#include "gameplay/modes/mode_controller_shell.h"
#include "ui/events/event_trigger.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane::mode_parts {

using engine::parts::AddImage;
using engine::parts::Child;
using engine::parts::Place;

engine::Text& AddText(engine::GameObject& object, int fontSize, engine::TextAnchor alignment, engine::Color color) {
  engine::Text& text = engine::parts::AddText(object, fontSize, alignment, color);
  text.SetSupportRichText(true);
  return text;
}

TweenInfo& AddTween(engine::GameObject& object, TweenInfo::TweenType type, engine::Component& target, float duration,
                    float delay) {
  auto& tween = object.AddComponent<TweenInfo>();
  tween.tweenType = type;
  tween.targetComponent = &target;
  tween.duration = duration;
  tween.delay = delay;
  tween.easeType = TweenInfo::EaseType::OutCubic;
  return tween;
}

TweenInitInfo& AddInit(engine::GameObject& object, TweenInitInfo::TweenInitType type, engine::Component& target,
                       engine::Vector4 value) {
  auto& init = object.AddComponent<TweenInitInfo>();
  init.type = type;
  init.targetComponent = &target;
  init.target = value;
  return init;
}

engine::GameObject& BuildPlayCanvas(engine::GameObject& root, ModeControllerShell& controller) {
  engine::GameObject& canvasObject = Child(root, "PlayCanvas", false);
  engine::parts::ScreenCanvas(canvasObject, 10, 1.0f);
  controller.playCanvas = canvasObject;
  return canvasObject;
}

engine::GameObject& BuildSafeArea(engine::GameObject& canvas, ModeControllerShell& controller) {
  engine::GameObject& safe = Child(canvas, "SafeAreaPanel");
  Place(safe, {0, 0}, {1, 1});
  controller.safeAreaPanel = safe;
  return safe;
}

void BuildCutout(engine::GameObject& canvas, ModeControllerShell& controller,
                 const std::function<void(engine::GameObject& cutout)>& content) {
  engine::GameObject& cutout = Child(canvas, "Cutout", false);
  engine::RectTransform& placement = Place(cutout, {0, 0}, {1, 1});
  AddImage(cutout, kCutoutDark);
  content(cutout);
  engine::GameObject& shade = Child(cutout, "Shade");
  Place(shade, {0, 0}, {1, 1});
  engine::Image& shadeImage = AddImage(shade, kCutoutDark);

  AddInit(cutout, TweenInitInfo::TweenInitType::AnchoredPosition, placement, {0, -kScreenHeight, 0, 0});
  AddInit(cutout, TweenInitInfo::TweenInitType::Alpha, shadeImage, {0, 0, 0, 0});
  AddTween(cutout, TweenInfo::TweenType::AnchoredMove, placement, kCutoutSlideTime).target2 = {0, 0};
  AddTween(cutout, TweenInfo::TweenType::Fade, shadeImage, kCutoutDarkenTime, kCutoutDarkenDelay).target = 1.0f;
  controller.cutout = cutout;
  controller.cutoutTransform = placement;
  controller.cutoutAnimator = cutout.AddComponent<TweenOneShootControl>();
}

void BuildCutoutMask(engine::GameObject& canvas, ModeControllerShell& controller) {
  engine::GameObject& mask = Child(canvas, "CutoutMask", false);
  Place(mask, {0, 0}, {1, 1});
  engine::Image& image = AddImage(mask, kCutoutDark);
  auto& fade = AddTween(mask, TweenInfo::TweenType::Fade, image, kMaskFadeTime);
  fade.target = 0.0f;
  auto& trigger = mask.AddComponent<EventTrigger>();
  trigger.triggers.resize(2);
  engine::Ref<engine::Image> imageRef(&image);
  engine::Ref<TweenInfo> fadeRef(&fade);
  trigger.triggers[0].events.AddListener([imageRef, fadeRef] {
    if (engine::Image* shown = imageRef.Get()) shown->SetColor(kCutoutDark);
    if (TweenInfo* tween = fadeRef.Get()) tween->Replay();
  });
  engine::Ref<engine::GameObject> maskRef(&mask);
  trigger.triggers[1].offset = kMaskFadeTime;
  trigger.triggers[1].events.AddListener([maskRef] {
    if (engine::GameObject* shown = maskRef.Get()) shown->SetActive(false);
  });
  controller.cutoutMask = mask;
  controller.cutoutMaskEventTrigger = trigger;
}

engine::GameObject& BuildLifeBar(engine::GameObject& safe, ModeControllerShell& controller) {
  engine::GameObject& bar = Child(safe, "LifeBar");
  Place(bar, {0.08f, 1}, {0.92f, 1}, {0, -40}, {0, 14});
  // The track and the slots stay dim white: in the UI colour they would look full.
  AddImage(bar, {1, 1, 1, 0.25f});
  engine::GameObject& fill = Child(bar, "Fill");
  controller.lifeBarFill = Place(fill, {0, 0}, {1, 1});
  controller.uiImages.emplace_back(AddImage(fill, engine::Color::White()));
  return bar;
}

engine::GameObject& BuildDotRow(engine::GameObject& safe, const std::string& name) {
  engine::GameObject& row = Child(safe, name);
  Place(row, {0.5f, 1}, {0.5f, 1}, {0, -90}, {7 * 46.0f, 36});
  return row;
}

void BuildDotSlot(engine::GameObject& holder, ModeControllerShell& controller, const std::string& slotName,
                  const std::string& markName, int slot, float size, engine::Color markColor) {
  engine::GameObject& back = Child(holder, slotName);
  Place(back, {0, 0.5f}, {0, 0.5f}, {23.0f + 46.0f * slot, 0}, {size, size});
  AddImage(back, {1, 1, 1, 0.2f});
  engine::GameObject& mark = Child(back, markName, false);
  Place(mark, {0, 0}, {1, 1});
  AddImage(mark, markColor);
  controller.dots.emplace_back(mark);
}

void BuildComboText(engine::GameObject& safe, ModeControllerShell& controller, float top) {
  engine::GameObject& combo = Child(safe, "ComboText");
  Place(combo, {0, 1}, {1, 1}, {0, -top}, {0, 90});
  controller.comboText = AddText(combo, 64, engine::TextAnchor::MiddleCenter, engine::Color::White());
  controller.uiImages.emplace_back(controller.comboText);
}

void BuildEarlyLate(engine::GameObject& safe, ModeControllerShell& controller, float top) {
  engine::GameObject& early = Child(safe, "Early", false);
  Place(early, {0.5f, 1}, {0.5f, 1}, {-160, -top}, {200, 50});
  AddText(early, 32, engine::TextAnchor::MiddleCenter, {0.5f, 0.8f, 1, 1}).SetText("EARLY");
  controller.earlyAnim = early;
  engine::GameObject& late = Child(safe, "Late", false);
  Place(late, {0.5f, 1}, {0.5f, 1}, {160, -top}, {200, 50});
  AddText(late, 32, engine::TextAnchor::MiddleCenter, {1, 0.6f, 0.5f, 1}).SetText("LATE");
  controller.lateAnim = late;
}

void BuildPauseHint(engine::GameObject& safe, ModeControllerShell& controller) {
  engine::GameObject& pauseHint = Child(safe, "PauseHint", false);
  Place(pauseHint, {1, 1}, {1, 1}, {-110, -110}, {160, 56});
  AddText(pauseHint, 40, engine::TextAnchor::MiddleRight, {1, 1, 1, 0.6f}).SetText("II");
  controller.pauseHint = pauseHint;
}

engine::GameObject& BuildEndWords(engine::GameObject& safe, const std::string& name, const std::string& words,
                                  engine::Color color) {
  engine::GameObject& anim = Child(safe, name, false);
  Place(anim, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 120});
  AddText(anim, 80, engine::TextAnchor::MiddleCenter, color).SetText(words);
  return anim;
}

}  // namespace qylvane::mode_parts
