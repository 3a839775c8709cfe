#include "gameplay/modes/normal_mode_template.h"

#include <string>

#include "core/assets/addressable_image_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay/modes/mode_template_parts.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "gameplay/pause/pause_template.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

using kit::Node;

// The reference screen's width, and the size that covers the screen with a 16:9 illustration.
constexpr float kScreenWidth = 1080.0f;
constexpr engine::Vector2 kCoverSize{mode_parts::kScreenHeight * 16.0f / 9.0f, mode_parts::kScreenHeight};
// The illustration behind the field: faint, so that notes and lines stay clear.
constexpr float kBackdropAlpha = 0.08f;
// Drawn between the level's backgrounds and its lines.
constexpr int kBackdropOrder = -90;
constexpr engine::Vector2 kMiddle{0.5f, 0.5f};

// An image that shows the level's illustration once it has loaded (and nothing until then).
AddressableImageLoader& IllustrationImage(Node object, engine::Color tint) {
  object.AddImage(tint);
  auto& loader = object.Add<AddressableImageLoader>();
  loader.disappearBeforeLoaded = true;
  return loader;
}

// The illustration faintly behind the field, as a world sprite drawn just above the level's
// backgrounds; it covers the 10 units of the level camera's height.
void BuildBackdrop(Node root, NormalModeInLevelController& controller) {
  engine::GameObject& backdrop = root.Child("Illustration").object();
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
Node ModIcon(Node row, const std::string& name, const std::string& label, int slot) {
  const kit::Theme& theme = kit::Theme::Game();
  Node icon = row.Image(name, kit::Left({40.0f + 150.0f * slot, 0}, {140, 44}).Pivot(kMiddle), theme.play.plate);
  icon.Label("Label", kit::Fill(), theme.Plain(26).Colour(theme.colours.white).Rich(), label);
  return icon.Active(false);
}

void Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  const kit::TextStyle white = theme.Plain(40).Colour(theme.colours.white).Rich();
  Node root(object);
  auto& controller = root.Add<NormalModeInLevelController>();

  engine::GameObject& canvasObject = mode_parts::BuildPlayCanvas(object, controller);
  BuildBackdrop(root, controller);
  // The cut-out shows the illustration, slightly dimmed, over the field.
  mode_parts::BuildCutout(canvasObject, controller, [&controller, &theme](engine::GameObject& cutout) {
    controller.cutoutIllustrationLoader =
        IllustrationImage(Node(cutout).Child("Illustration", kit::Centre({0, 0}, kCoverSize)), theme.play.dimmed);
  });
  Node safe(mode_parts::BuildSafeArea(canvasObject, controller));

  controller.lifeBar = mode_parts::BuildLifeBar(safe.object(), controller);

  // Seven stars under the bar, switched on as the rate rises.
  engine::GameObject& stars = mode_parts::BuildDotRow(safe.object(), "Stars");
  for (int i = 0; i < NormalModeInLevelController::kStarCount; ++i) {
    mode_parts::BuildDotSlot(stars, controller, "StarSlot" + std::to_string(i), "Star", i, 30, theme.play.star);
  }

  // Combo, upper middle.
  mode_parts::BuildComboText(safe.object(), controller, 170);
  mode_parts::BuildEarlyLate(safe.object(), controller, 240);

  // Mods row at the bottom.
  Node mods = safe.Child("Mods", kit::BottomStretch({0, 60}, {0, 50}).Pivot(kMiddle));
  ModIcon(mods, "Mirror", "MIRROR", 0).Bind(controller.mirrorModIcon);
  ModIcon(mods, "NoFail", "NO FAIL", 1).Bind(controller.noFailModIcon);
  ModIcon(mods, "NoBad", "NO BAD", 2).Bind(controller.noBadModIcon);
  ModIcon(mods, "HideHealthBar", "HIDE", 3).Bind(controller.hideHealthBarModIcon);
  ModIcon(mods, "AutoPlay", "AUTO", 4).Bind(controller.autoPlayModIcon);
  for (int i = 0; i < 3; ++i) {
    ModIcon(mods, "Border" + std::to_string(i + 1), "BORDER " + std::to_string(i + 1), 5)
        .Bind(controller.borderHealthBarModIcons[i]);
  }

  // The auto-play banner with the song's name and artist.
  Node banner = safe.Child("AutoPlay", kit::BottomStretch({0, 150}, {0, 110}).Pivot(kMiddle), false)
                    .Bind(controller.autoPlayTransform);
  banner.Label("TrackName", kit::Rect::Anchors({0, 0.5f}, {1, 1}), white).Bind(controller.trackNameText);
  banner.Label("ArtistName", kit::Rect::Anchors({0, 0}, {1, 0.5f}), white.Size(28).Colour(theme.play.second))
      .Bind(controller.artistNameText);

  mode_parts::BuildPauseHint(safe.object(), controller);

  // The all-perfect and failure animations: the illustration as a card above their words.
  engine::GameObject& allPerfect =
      mode_parts::BuildEndWords(safe.object(), "AllPerfect", "ALL PERFECT", theme.play.star);
  controller.apAnim = allPerfect;
  engine::GameObject& failed = mode_parts::BuildEndWords(safe.object(), "Failed", "FAILED", theme.play.failed);
  controller.failedAnim = failed;
  for (engine::GameObject* anim : {&allPerfect, &failed}) {
    Node card = Node(*anim).Child("Illustration",
                                  kit::Centre({0, 300}, {kScreenWidth * 0.7f, kScreenWidth * 0.7f * 9.0f / 16.0f}));
    (anim == &allPerfect ? controller.apIllustrationLoader : controller.failedIllustrationLoader) =
        IllustrationImage(card, theme.colours.white);
  }

  mode_parts::BuildCutoutMask(canvasObject, controller);
  PauseTemplate::BuildNormal(object, controller);
}

}  // namespace

void NormalModeTemplate::Register() { engine::Templates::Current().Register(kKey, Build); }

}  // namespace qylvane
