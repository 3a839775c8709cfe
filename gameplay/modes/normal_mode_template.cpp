#include "gameplay/modes/normal_mode_template.h"

#include <string>

#include "core/assets/addressable_image_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/template_parts.h"
#include "engine/ui/text.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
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

// The head-up display's texts take rich-text tags.
engine::Text& AddText(engine::GameObject& object, int fontSize, engine::TextAnchor alignment, engine::Color color) {
  engine::Text& text = engine::parts::AddText(object, fontSize, alignment, color);
  text.SetSupportRichText(true);
  return text;
}

// The reference screen, and the size that covers it with a 16:9 illustration.
constexpr float kScreenWidth = 1080.0f;
constexpr float kScreenHeight = 1920.0f;
constexpr engine::Vector2 kCoverSize{kScreenHeight * 16.0f / 9.0f, kScreenHeight};
// The cut-out: it slides up over the field, then darkens to the mask's colour before the switch.
constexpr float kCutoutSlideTime = 0.45f;
constexpr float kCutoutDarkenDelay = 1.3f;
constexpr float kCutoutDarkenTime = 0.4f;
// The mask fades in the scene entered after the level, then goes.
constexpr float kMaskFadeTime = 0.5f;
constexpr engine::Color kCutoutDark{0.03f, 0.035f, 0.06f, 1.0f};
// The illustration behind the field: faint, so that notes and lines stay clear.
constexpr float kBackdropAlpha = 0.08f;
// Drawn between the level's backgrounds and its lines.
constexpr int kBackdropOrder = -90;

// An image that shows the level's illustration once it has loaded (and nothing until then).
AddressableImageLoader& IllustrationImage(engine::GameObject& object, engine::Color tint) {
  AddImage(object, tint);
  auto& loader = object.AddComponent<AddressableImageLoader>();
  loader.disappearBeforeLoaded = true;
  return loader;
}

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

// The end's cut-out on the canvas, under the head-up display: the illustration slides up from below
// the screen over the field and darkens to the mask's colour.
void BuildCutout(engine::GameObject& canvas, NormalModeInLevelController& controller) {
  engine::GameObject& cutout = Child(canvas, "Cutout", false);
  engine::RectTransform& placement = Place(cutout, {0, 0}, {1, 1});
  AddImage(cutout, kCutoutDark);
  engine::GameObject& picture = Child(cutout, "Illustration");
  Place(picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kCoverSize);
  controller.cutoutIllustrationLoader = IllustrationImage(picture, {0.7f, 0.7f, 0.7f, 1.0f});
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

// The mask over everything: shown when the level is left, it covers the switch and fades in the scene
// entered once its trigger starts.
void BuildCutoutMask(engine::GameObject& canvas, NormalModeInLevelController& controller) {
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

// The illustration faintly behind the field, as a world sprite drawn just above the level's
// backgrounds; it covers the 10 units of the level camera's height.
void BuildBackdrop(engine::GameObject& root, NormalModeInLevelController& controller) {
  engine::GameObject& backdrop = Child(root, "Illustration");
  backdrop.transform().SetLocalPosition({0.0f, 0.0f, 5.0f});
  // A 16:9 cover of 288 pixels' height at 100 pixels a unit.
  const float scale = 10.0f / 2.88f;
  backdrop.transform().SetLocalScale({scale, scale, 1.0f});
  auto& sprite = backdrop.AddComponent<engine::SpriteRenderer>();
  sprite.SetColor({1, 1, 1, kBackdropAlpha});
  sprite.SetSortingOrder(kBackdropOrder);
  auto& loader = backdrop.AddComponent<AddressableImageLoader>();
  loader.disappearBeforeLoaded = true;
  controller.illustrationLoader = loader;
}

// A small labelled icon in the mods row; hidden until its mod is on.
engine::GameObject& ModIcon(engine::GameObject& row, const std::string& name, const std::string& label, int slot) {
  engine::GameObject& icon = Child(row, name, false);
  Place(icon, {0, 0.5f}, {0, 0.5f}, {40.0f + 150.0f * slot, 0}, {140, 44});
  AddImage(icon, {0, 0, 0, 0.45f});
  engine::GameObject& text = Child(icon, "Label");
  Place(text, {0, 0}, {1, 1});
  AddText(text, 26, engine::TextAnchor::MiddleCenter, engine::Color::White()).SetText(label);
  return icon;
}

void Build(engine::GameObject& root) {
  auto& controller = root.AddComponent<NormalModeInLevelController>();
  const engine::Color white = engine::Color::White();

  engine::GameObject& canvasObject = Child(root, "PlayCanvas", false);
  engine::parts::ScreenCanvas(canvasObject, 10, 1.0f);
  controller.playCanvas = canvasObject;

  BuildBackdrop(root, controller);
  BuildCutout(canvasObject, controller);

  engine::GameObject& safe = Child(canvasObject, "SafeAreaPanel");
  Place(safe, {0, 0}, {1, 1});
  controller.safeAreaPanel = safe;

  // Life bar across the top.
  engine::GameObject& bar = Child(safe, "LifeBar");
  Place(bar, {0.08f, 1}, {0.92f, 1}, {0, -40}, {0, 14});
  // The track and the star slots stay dim white: in the UI colour they would look full.
  AddImage(bar, {1, 1, 1, 0.25f});
  controller.lifeBar = bar;
  engine::GameObject& fill = Child(bar, "Fill");
  controller.lifeBarFill = Place(fill, {0, 0}, {1, 1});
  controller.uiImages.emplace_back(AddImage(fill, white));

  // Seven stars under the bar, switched on as the rate rises.
  engine::GameObject& stars = Child(safe, "Stars");
  Place(stars, {0.5f, 1}, {0.5f, 1}, {0, -90}, {7 * 46.0f, 36});
  for (int i = 0; i < NormalModeInLevelController::kStarCount; ++i) {
    engine::GameObject& back = Child(stars, "StarSlot" + std::to_string(i));
    Place(back, {0, 0.5f}, {0, 0.5f}, {23.0f + 46.0f * i, 0}, {30, 30});
    AddImage(back, {1, 1, 1, 0.2f});
    engine::GameObject& star = Child(back, "Star", false);
    Place(star, {0, 0}, {1, 1});
    AddImage(star, {1.0f, 0.85f, 0.3f, 1.0f});
    controller.dots.emplace_back(star);
  }

  // Combo, upper middle.
  engine::GameObject& combo = Child(safe, "ComboText");
  Place(combo, {0, 1}, {1, 1}, {0, -170}, {0, 90});
  controller.comboText = AddText(combo, 64, engine::TextAnchor::MiddleCenter, white);
  controller.uiImages.emplace_back(controller.comboText);

  engine::GameObject& early = Child(safe, "Early", false);
  Place(early, {0.5f, 1}, {0.5f, 1}, {-160, -240}, {200, 50});
  AddText(early, 32, engine::TextAnchor::MiddleCenter, {0.5f, 0.8f, 1, 1}).SetText("EARLY");
  controller.earlyAnim = early;
  engine::GameObject& late = Child(safe, "Late", false);
  Place(late, {0.5f, 1}, {0.5f, 1}, {160, -240}, {200, 50});
  AddText(late, 32, engine::TextAnchor::MiddleCenter, {1, 0.6f, 0.5f, 1}).SetText("LATE");
  controller.lateAnim = late;

  // Mods row at the bottom.
  engine::GameObject& mods = Child(safe, "Mods");
  Place(mods, {0, 0}, {1, 0}, {0, 60}, {0, 50});
  controller.mirrorModIcon = ModIcon(mods, "Mirror", "MIRROR", 0);
  controller.noFailModIcon = ModIcon(mods, "NoFail", "NO FAIL", 1);
  controller.noBadModIcon = ModIcon(mods, "NoBad", "NO BAD", 2);
  controller.hideHealthBarModIcon = ModIcon(mods, "HideHealthBar", "HIDE", 3);
  controller.autoPlayModIcon = ModIcon(mods, "AutoPlay", "AUTO", 4);
  for (int i = 0; i < 3; ++i) {
    controller.borderHealthBarModIcons[i] =
        ModIcon(mods, "Border" + std::to_string(i + 1), "BORDER " + std::to_string(i + 1), 5);
  }

  // The auto-play banner with the song's name and artist.
  engine::GameObject& banner = Child(safe, "AutoPlay", false);
  Place(banner, {0, 0}, {1, 0}, {0, 150}, {0, 110});
  engine::GameObject& track = Child(banner, "TrackName");
  Place(track, {0, 0.5f}, {1, 1});
  controller.trackNameText = AddText(track, 40, engine::TextAnchor::MiddleCenter, white);
  engine::GameObject& artist = Child(banner, "ArtistName");
  Place(artist, {0, 0}, {1, 0.5f});
  controller.artistNameText = AddText(artist, 28, engine::TextAnchor::MiddleCenter, {1, 1, 1, 0.7f});
  controller.autoPlayTransform = banner;

  engine::GameObject& pauseHint = Child(safe, "PauseHint", false);
  Place(pauseHint, {1, 1}, {1, 1}, {-110, -110}, {160, 56});
  AddText(pauseHint, 40, engine::TextAnchor::MiddleRight, {1, 1, 1, 0.6f}).SetText("II");
  controller.pauseHint = pauseHint;

  // The all-perfect and failure animations: the illustration as a card above their words.
  const auto endCard = [&](const char* name, const char* words, engine::Color color) -> engine::GameObject& {
    engine::GameObject& anim = Child(safe, name, false);
    Place(anim, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 120});
    AddText(anim, 80, engine::TextAnchor::MiddleCenter, color).SetText(words);
    return anim;
  };
  engine::GameObject& allPerfect = endCard("AllPerfect", "ALL PERFECT", {1.0f, 0.85f, 0.3f, 1.0f});
  controller.apAnim = allPerfect;
  engine::GameObject& failed = endCard("Failed", "FAILED", {1, 0.35f, 0.35f, 1});
  controller.failedAnim = failed;
  for (engine::GameObject* anim : {&allPerfect, &failed}) {
    engine::GameObject& card = Child(*anim, "Illustration");
    Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {kScreenWidth * 0.7f, kScreenWidth * 0.7f * 9.0f / 16.0f});
    (anim == &allPerfect ? controller.apIllustrationLoader : controller.failedIllustrationLoader) =
        IllustrationImage(card, engine::Color::White());
  }

  BuildCutoutMask(canvasObject, controller);
  PauseTemplate::BuildNormal(root, controller);
}

}  // namespace

void NormalModeTemplate::Register() { engine::Templates::Current().Register(kKey, Build); }

}  // namespace qylvane
