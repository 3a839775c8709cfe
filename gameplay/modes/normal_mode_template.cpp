#include "gameplay/modes/normal_mode_template.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"

namespace qylvane {

namespace {

// A child laid out in its parent by anchors (fractions of the parent) and a pixel offset of the edges.
engine::RectTransform& Place(engine::GameObject& object, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                             engine::Vector2 position = {0, 0}, engine::Vector2 size = {0, 0}) {
  engine::RectTransform& rect = engine::RectTransform::Of(object);
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

engine::GameObject& Child(engine::GameObject& parent, const std::string& name, bool active = true) {
  return engine::GameObject::Create(name, &parent, active);
}

engine::Text& AddText(engine::GameObject& object, int fontSize, engine::TextAnchor alignment, engine::Color color) {
  auto& text = object.AddComponent<engine::Text>();
  text.SetFontSize(fontSize);
  text.SetAlignment(alignment);
  text.SetColor(color);
  text.SetSupportRichText(true);
  return text;
}

engine::Image& AddImage(engine::GameObject& object, engine::Color color) {
  auto& image = object.AddComponent<engine::Image>();
  image.SetColor(color);
  image.SetRaycastTarget(false);
  return image;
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
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.SetSortOrder(10);
  auto& scaler = canvasObject.AddComponent<engine::CanvasScaler>();
  scaler.SetScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({1080, 1920});
  scaler.SetMatchWidthOrHeight(1.0f);
  controller.playCanvas = canvasObject;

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
    controller.borderHealthBarModIcons[i] = ModIcon(mods, "Border" + std::to_string(i + 1),
                                                    "BORDER " + std::to_string(i + 1), 5);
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

  engine::GameObject& allPerfect = Child(safe, "AllPerfect", false);
  Place(allPerfect, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 120});
  AddText(allPerfect, 80, engine::TextAnchor::MiddleCenter, {1.0f, 0.85f, 0.3f, 1.0f}).SetText("ALL PERFECT");
  controller.apAnim = allPerfect;
  engine::GameObject& failed = Child(safe, "Failed", false);
  Place(failed, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 120});
  AddText(failed, 80, engine::TextAnchor::MiddleCenter, {1, 0.35f, 0.35f, 1}).SetText("FAILED");
  controller.failedAnim = failed;
}

}  // namespace

void NormalModeTemplate::Register() { engine::Templates::Current().Register(kKey, Build); }

}  // namespace qylvane
