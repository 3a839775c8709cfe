#include "gameplay/modes/normal_mode_template.h"

#include <string>

#include "core/assets/addressable_image_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/template_parts.h"
#include "engine/ui/text.h"
#include "gameplay/modes/mode_template_parts.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "gameplay/pause/pause_template.h"

namespace qylvane {

namespace {

using engine::parts::AddImage;
using engine::parts::Child;
using engine::parts::Place;
using mode_parts::AddText;

// The reference screen's width, and the size that covers the screen with a 16:9 illustration.
constexpr float kScreenWidth = 1080.0f;
constexpr engine::Vector2 kCoverSize{mode_parts::kScreenHeight * 16.0f / 9.0f, mode_parts::kScreenHeight};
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

  engine::GameObject& canvasObject = mode_parts::BuildPlayCanvas(root, controller);
  BuildBackdrop(root, controller);
  // The cut-out shows the illustration, slightly dimmed, over the field.
  mode_parts::BuildCutout(canvasObject, controller, [&controller](engine::GameObject& cutout) {
    engine::GameObject& picture = Child(cutout, "Illustration");
    Place(picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kCoverSize);
    controller.cutoutIllustrationLoader = IllustrationImage(picture, {0.7f, 0.7f, 0.7f, 1.0f});
  });
  engine::GameObject& safe = mode_parts::BuildSafeArea(canvasObject, controller);

  controller.lifeBar = mode_parts::BuildLifeBar(safe, controller);

  // Seven stars under the bar, switched on as the rate rises.
  engine::GameObject& stars = mode_parts::BuildDotRow(safe, "Stars");
  for (int i = 0; i < NormalModeInLevelController::kStarCount; ++i) {
    mode_parts::BuildDotSlot(stars, controller, "StarSlot" + std::to_string(i), "Star", i, 30,
                             {1.0f, 0.85f, 0.3f, 1.0f});
  }

  // Combo, upper middle.
  mode_parts::BuildComboText(safe, controller, 170);
  mode_parts::BuildEarlyLate(safe, controller, 240);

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

  mode_parts::BuildPauseHint(safe, controller);

  // The all-perfect and failure animations: the illustration as a card above their words.
  engine::GameObject& allPerfect =
      mode_parts::BuildEndWords(safe, "AllPerfect", "ALL PERFECT", {1.0f, 0.85f, 0.3f, 1.0f});
  controller.apAnim = allPerfect;
  engine::GameObject& failed = mode_parts::BuildEndWords(safe, "Failed", "FAILED", mode_parts::kFailedColor);
  controller.failedAnim = failed;
  for (engine::GameObject* anim : {&allPerfect, &failed}) {
    engine::GameObject& card = Child(*anim, "Illustration");
    Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {kScreenWidth * 0.7f, kScreenWidth * 0.7f * 9.0f / 16.0f});
    (anim == &allPerfect ? controller.apIllustrationLoader : controller.failedIllustrationLoader) =
        IllustrationImage(card, engine::Color::White());
  }

  mode_parts::BuildCutoutMask(canvasObject, controller);
  PauseTemplate::BuildNormal(root, controller);
}

}  // namespace

void NormalModeTemplate::Register() { engine::Templates::Current().Register(kKey, Build); }

}  // namespace qylvane
