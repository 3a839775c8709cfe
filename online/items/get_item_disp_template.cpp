#include "online/items/get_item_disp_template.h"

#include <string>

#include "core/assets/addressable_image_loader.h"
#include "engine/core/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/template_parts.h"
#include "engine/ui/text.h"
#include "online/items/get_item_disp_control.h"
#include "online/items/get_item_disp_item_control.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

namespace {

using engine::Color;
using engine::GameObject;
using engine::parts::AddImage;
using engine::parts::AddText;
using engine::parts::Child;
using engine::parts::Place;

constexpr Color kBackdrop{0, 0, 0, 0.7f};
constexpr Color kPanel{0.12f, 0.13f, 0.17f, 1};
constexpr Color kText{0.95f, 0.96f, 1, 1};
constexpr Color kCount{1, 0.9f, 0.55f, 1};
constexpr int kSortOrder = 920;

TweenInfo& AddTween(GameObject& object, engine::Component& target, TweenInfo::TweenType type, float duration) {
  auto& tween = object.AddComponent<TweenInfo>();
  tween.targetComponent = &target;
  tween.tweenType = type;
  tween.duration = duration;
  tween.easeType = TweenInfo::EaseType::OutCubic;
  return tween;
}

TweenInfo& FadeFromZero(GameObject& object, engine::Component& target, TweenInfo::TweenType type, float duration) {
  TweenInfo& fade = AddTween(object, target, type, duration);
  fade.useFixedStartValue = true;
  fade.fixedStart = {0, 0, 0, 0};
  fade.target = 1;
  return fade;
}

TweenInfo& ScaleFrom(GameObject& object, engine::Component& target, float from, float duration) {
  TweenInfo& grow = AddTween(object, target, TweenInfo::TweenType::Scale, duration);
  grow.useFixedStartValue = true;
  grow.fixedStart = {from, from, 1, 0};
  grow.target3 = {1, 1, 1};
  return grow;
}

// A square icon of one colour with the kind's letter, centred in the tile's upper part.
GameObject& Icon(GameObject& tile, const std::string& name, Color color, const char* letter) {
  GameObject& icon = Child(tile, name, false);
  Place(icon, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {150, 150});
  AddImage(icon, color, false);
  GameObject& label = Child(icon, "Letter");
  Place(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddText(label, 72, engine::TextAnchor::MiddleCenter, {0.08f, 0.09f, 0.12f, 1}).SetText(letter);
  return icon;
}

void BuildItem(GameObject& root) {
  engine::RectTransform& rect = Place(root, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {280, 300});
  auto& group = root.AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  auto& tile = root.AddComponent<GetItemDispItemControl>();
  tile.backgroundImage = AddImage(root, {0.2f, 0.22f, 0.3f, 1}, false);
  tile.dot = Icon(root, "Dot", {0.35f, 0.85f, 0.95f, 1}, "D");
  tile.coin = Icon(root, "Coin", {0.98f, 0.78f, 0.25f, 1}, "C");
  tile.art = Icon(root, "Art", {0.85f, 0.5f, 0.9f, 1}, "A");
  tile.layout = Icon(root, "Layout", {0.5f, 0.85f, 0.55f, 1}, "L");
  tile.bio = Icon(root, "Bio", {0.95f, 0.55f, 0.45f, 1}, "B");
  GameObject& track = Child(root, "Track", false);
  Place(track, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {170, 170});
  AddImage(track, {1, 1, 1, 1}, false);
  tile.trackCoverLoader = track.AddComponent<AddressableImageLoader>();
  tile.track = track;

  GameObject& name = Child(root, "Name");
  Place(name, {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-24, 100});
  tile.itemName = AddText(name, 30, engine::TextAnchor::MiddleCenter, kText);
  GameObject& count = Child(root, "Count", false);
  Place(count, {1, 1}, {1, 1}, {1, 1}, {-14, -140}, {120, 50});
  tile.countText = AddText(count, 38, engine::TextAnchor::MiddleRight, kCount);
  tile.count = count;
  GameObject& overflow = Child(root, "Overflow", false);
  Place(overflow, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  tile.overflowText = AddText(overflow, 96, engine::TextAnchor::MiddleCenter, kText);

  // The entrance: the tile grows and fades in.
  GameObject& grow = Child(root, "Grow");
  ScaleFrom(grow, rect, 0.6f, 0.25f);
  tile.anim1 = grow.AddComponent<TweenOneShootControl>();
  GameObject& fade = Child(root, "FadeIn");
  FadeFromZero(fade, group, TweenInfo::TweenType::GroupFade, 0.2f);
  tile.anim2 = fade.AddComponent<TweenOneShootControl>();
}

void BuildPanel(GameObject& root) {
  engine::parts::ScreenCanvas(root, kSortOrder, 0.5f);
  auto& group = root.AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  // Closed until shown: it lets every touch through.
  group.SetBlocksRaycasts(false);
  auto& control = root.AddComponent<GetItemDispControl>();
  control.group = group;
  control.itemPrefab = GetItemDispTemplate::kItemKey;
  control.listAnimDelay = 0.3f;
  control.intervalDelay = 0.08f;
  control.hintAnimDelay = 0.4f;

  // A tap anywhere closes the panel (the panel itself takes no touch, so it reaches the backdrop).
  GameObject& backdrop = Child(root, "Backdrop");
  Place(backdrop, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddImage(backdrop, kBackdrop, true);
  auto& close = backdrop.AddComponent<engine::Button>();
  close.onClick().AddListener([panel = engine::Ref<GetItemDispControl>(&control)] {
    if (panel) panel->Close();
  });
  control.closeButton = close;

  GameObject& panel = Child(root, "Panel");
  engine::RectTransform& panelRect = Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                           {GetItemDispTemplate::kPanelWidth, GetItemDispTemplate::kTwoLineHeight});
  AddImage(panel, kPanel, false);
  GameObject& title = Child(panel, "Title");
  Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, GetItemDispTemplate::kTitleHeight});
  control.titleImage = AddImage(title, {1, 1, 1, 1}, false);

  GameObject& contents = Child(panel, "Contents");
  Place(contents, {0, 1}, {0, 1}, {0, 1}, {30, -GetItemDispTemplate::kContentsTop},
        {GetItemDispTemplate::kPanelWidth - 60, 940});
  control.contents = contents;

  GameObject& hint = Child(panel, "Hint");
  Place(hint, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 36}, {240, 12});
  engine::Image& hintBar = AddImage(hint, {0.8f, 0.82f, 0.9f, 1}, false);
  hintBar.SetColor({0.8f, 0.82f, 0.9f, 0});
  FadeFromZero(hint, hintBar, TweenInfo::TweenType::Fade, 0.3f);
  control.showAnim3 = hint.AddComponent<TweenOneShootControl>();

  // The panel's size for up to two rows and for three.
  for (const auto& [name, height, slot] :
       {std::tuple{"ToOneOrTwoLine", GetItemDispTemplate::kTwoLineHeight, &control.ToOneOrTwoLineLayout},
        std::tuple{"ToThreeLine", GetItemDispTemplate::kThreeLineHeight, &control.ToThreeLineLayout}}) {
    GameObject& layout = Child(panel, name);
    TweenInfo& size = AddTween(layout, panelRect, TweenInfo::TweenType::UIWeightHeight, 0.2f);
    size.target2 = {GetItemDispTemplate::kPanelWidth, height};
    *slot = layout.AddComponent<TweenOneShootControl>();
  }
  // The entrance: the whole panel fades in while it grows.
  GameObject& fade = Child(root, "FadeIn");
  FadeFromZero(fade, group, TweenInfo::TweenType::GroupFade, 0.2f);
  control.showAnim1 = fade.AddComponent<TweenOneShootControl>();
  GameObject& grow = Child(panel, "Grow");
  ScaleFrom(grow, panelRect, 0.92f, 0.2f);
  control.showAnim2 = grow.AddComponent<TweenOneShootControl>();
}

}  // namespace

void GetItemDispTemplate::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(kKey, BuildPanel);
  templates.Register(kItemKey, BuildItem);
}

}  // namespace qylvane
