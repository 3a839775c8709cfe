#include "gameplay/modes/challenge_mode_template.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/template_parts.h"
#include "engine/ui/text.h"
#include "gameplay/hints/challenge_hint_control.h"
#include "gameplay/hints/challenge_hint_item.h"
#include "gameplay/modes/challenge_in_level_controller.h"
#include "gameplay/pause/challenge_pause_ui_control.h"
#include "gameplay/pause/pause_template.h"
#include "ui/events/event_trigger.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_init_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

namespace {

using engine::parts::AddImage;
using engine::parts::Child;
using engine::parts::Place;

engine::Text& AddText(engine::GameObject& object, int fontSize, engine::TextAnchor alignment, engine::Color color) {
  engine::Text& text = engine::parts::AddText(object, fontSize, alignment, color);
  text.SetSupportRichText(true);
  return text;
}

constexpr float kScreenHeight = 1920.0f;
constexpr float kCutoutSlideTime = 0.45f;
constexpr float kCutoutDarkenDelay = 1.3f;
constexpr float kCutoutDarkenTime = 0.4f;
constexpr float kMaskFadeTime = 0.5f;
constexpr engine::Color kCutoutDark{0.03f, 0.035f, 0.06f, 1.0f};
constexpr engine::Color kDotColor{1.0f, 0.78f, 0.35f, 1.0f};
// A hint rises into place and fades in, then fades out over its item's outro time.
constexpr float kHintIntroTime = 0.3f;
constexpr float kHintWidth = 860.0f;
constexpr float kHintHeight = 120.0f;

TweenInfo& AddTween(engine::GameObject& object, TweenInfo::TweenType type, engine::Component& target, float duration,
                    float delay = 0.0f) {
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

// One hint: its text, hidden until the intro; the intro and the outro are tween groups on two
// children.
void BuildHintItem(engine::GameObject& root) {
  engine::RectTransform& rect = Place(root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kHintWidth, kHintHeight});
  auto& item = root.AddComponent<ChallengeHintItem>();
  engine::GameObject& label = Child(root, "Text");
  Place(label, {0, 0}, {1, 1});
  engine::Text& text = AddText(label, 44, engine::TextAnchor::MiddleCenter, {1, 1, 1, 0});
  item.text = text;
  item.rectTransform = rect;

  engine::GameObject& intro = Child(root, "Intro");
  auto& rise = AddTween(intro, TweenInfo::TweenType::AnchoredMove, rect, kHintIntroTime);
  rise.target2 = {0, 0};
  auto& show = AddTween(intro, TweenInfo::TweenType::Fade, text, kHintIntroTime);
  show.useFixedStartValue = true;
  show.target = 1.0f;
  item.intro = intro.AddComponent<TweenOneShootControl>();

  engine::GameObject& outro = Child(root, "Outro");
  AddTween(outro, TweenInfo::TweenType::Fade, text, item.outroTime).target = 0.0f;
  item.outro = outro.AddComponent<TweenOneShootControl>();
}

void BuildCutout(engine::GameObject& canvas, ChallengeInLevelController& controller) {
  engine::GameObject& cutout = Child(canvas, "Cutout", false);
  engine::RectTransform& placement = Place(cutout, {0, 0}, {1, 1});
  AddImage(cutout, kCutoutDark);
  engine::GameObject& title = Child(cutout, "Title");
  Place(title, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 140});
  controller.cutoutChallengeIcon = AddText(title, 72, engine::TextAnchor::MiddleCenter, kDotColor);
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

void BuildCutoutMask(engine::GameObject& canvas, ChallengeInLevelController& controller) {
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

void Build(engine::GameObject& root) {
  auto& controller = root.AddComponent<ChallengeInLevelController>();
  const engine::Color white = engine::Color::White();

  engine::GameObject& canvasObject = Child(root, "PlayCanvas", false);
  engine::parts::ScreenCanvas(canvasObject, 10, 1.0f);
  controller.playCanvas = canvasObject;

  BuildCutout(canvasObject, controller);

  engine::GameObject& safe = Child(canvasObject, "SafeAreaPanel");
  Place(safe, {0, 0}, {1, 1});
  controller.safeAreaPanel = safe;

  // The hints lie under the display and over the field; shown on explain levels only.
  engine::GameObject& hintLayer = Child(safe, "Hints", false);
  Place(hintLayer, {0, 0}, {1, 1});
  auto& hints = hintLayer.AddComponent<ChallengeHintControl>();
  hints.hintTemplate = ChallengeModeTemplate::kHintItemKey;
  controller.hintControl = hints;

  engine::GameObject& bar = Child(safe, "LifeBar");
  Place(bar, {0.08f, 1}, {0.92f, 1}, {0, -40}, {0, 14});
  AddImage(bar, {1, 1, 1, 0.25f});
  engine::GameObject& fill = Child(bar, "Fill");
  controller.lifeBarFill = Place(fill, {0, 0}, {1, 1});
  controller.uiImages.emplace_back(AddImage(fill, white));

  // Seven dots under the bar; the last two slots (110 % and 120 %) only on the levels that show all.
  engine::GameObject& dots = Child(safe, "Dots");
  Place(dots, {0.5f, 1}, {0.5f, 1}, {0, -90}, {7 * 46.0f, 36});
  engine::GameObject& allDots = Child(dots, "AllDots", false);
  Place(allDots, {0, 0}, {1, 1});
  controller.allDots = allDots;
  for (int i = 0; i < ChallengeInLevelController::kDotCount; ++i) {
    engine::GameObject& holder = i < 5 ? dots : allDots;
    engine::GameObject& back = Child(holder, "DotSlot" + std::to_string(i));
    Place(back, {0, 0.5f}, {0, 0.5f}, {23.0f + 46.0f * i, 0}, {26, 26});
    AddImage(back, {1, 1, 1, 0.2f});
    engine::GameObject& dot = Child(back, "Dot", false);
    Place(dot, {0, 0}, {1, 1});
    AddImage(dot, kDotColor);
    controller.dots.emplace_back(dot);
  }

  engine::GameObject& title = Child(safe, "Title");
  Place(title, {0, 1}, {1, 1}, {0, -140}, {0, 50});
  controller.challengeIcon = AddText(title, 34, engine::TextAnchor::MiddleCenter, {1, 1, 1, 0.8f});
  controller.outSideUiImages.emplace_back(controller.challengeIcon);

  engine::GameObject& combo = Child(safe, "ComboText");
  Place(combo, {0, 1}, {1, 1}, {0, -210}, {0, 90});
  controller.comboText = AddText(combo, 64, engine::TextAnchor::MiddleCenter, white);
  controller.uiImages.emplace_back(controller.comboText);

  engine::GameObject& early = Child(safe, "Early", false);
  Place(early, {0.5f, 1}, {0.5f, 1}, {-160, -280}, {200, 50});
  AddText(early, 32, engine::TextAnchor::MiddleCenter, {0.5f, 0.8f, 1, 1}).SetText("EARLY");
  controller.earlyAnim = early;
  engine::GameObject& late = Child(safe, "Late", false);
  Place(late, {0.5f, 1}, {0.5f, 1}, {160, -280}, {200, 50});
  AddText(late, 32, engine::TextAnchor::MiddleCenter, {1, 0.6f, 0.5f, 1}).SetText("LATE");
  controller.lateAnim = late;

  engine::GameObject& autoPlay = Child(safe, "AutoPlayHint", false);
  Place(autoPlay, {0, 0}, {1, 0}, {0, 110}, {0, 60});
  AddImage(autoPlay, {0, 0, 0, 0.45f});
  engine::GameObject& autoText = Child(autoPlay, "Label");
  Place(autoText, {0, 0}, {1, 1});
  AddText(autoText, 32, engine::TextAnchor::MiddleCenter, white).SetText("AUTO");
  controller.autoPlayHint = autoPlay;

  engine::GameObject& pauseHint = Child(safe, "PauseHint", false);
  Place(pauseHint, {1, 1}, {1, 1}, {-110, -110}, {160, 56});
  AddText(pauseHint, 40, engine::TextAnchor::MiddleRight, {1, 1, 1, 0.6f}).SetText("II");
  controller.pauseHint = pauseHint;

  engine::GameObject& failed = Child(safe, "Failed", false);
  Place(failed, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 120});
  AddText(failed, 80, engine::TextAnchor::MiddleCenter, {1, 0.35f, 0.35f, 1}).SetText("FAILED");
  engine::GameObject& failedTitle = Child(failed, "Title");
  Place(failedTitle, {0, 0}, {1, 0}, {0, -60}, {0, 60});
  controller.faildChallengeIcon = AddText(failedTitle, 40, engine::TextAnchor::MiddleCenter, white);
  controller.failedAnim = failed;

  BuildCutoutMask(canvasObject, controller);
  controller.pauseUIControl = PauseTemplate::BuildChallenge(root, controller);
}

}  // namespace

void ChallengeModeTemplate::Register() {
  engine::Templates::Current().Register(kKey, Build);
  engine::Templates::Current().Register(kHintItemKey, BuildHintItem);
}

}  // namespace qylvane
