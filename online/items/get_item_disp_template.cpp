/*
 * Builds the node trees of two templates, the popup panel and a single tile, and registers each
 * builder under its key. Both builders attach the control component first and then bind child
 * nodes into its fields, so the control reaches its parts through references and not by name. The
 * panel holds the tile's key as its item prefab, so the two registrations belong together. Tweens
 * sit on child nodes of their own but act on the root's or the panel's rect, group or image.
 */
#include "online/items/get_item_disp_template.h"

#include <string>

#include "core/assets/addressable_image_loader.h"
#include "engine/core/templates.h"
#include "engine/ui/button.h"
#include "online/items/get_item_disp_control.h"
#include "online/items/get_item_disp_item_control.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

namespace {

using engine::GameObject;
using kit::Node;

constexpr engine::Vector2 kMiddle{0.5f, 0.5f};

// A square plate of one colour with the kind's letter, centred in the tile's upper part.
Node Icon(Node tile, const std::string& name, engine::Color color, const char* letter) {
  const kit::Theme& theme = kit::Theme::Game();
  Node icon = tile.Image(name, kit::Top({0, -30}, {150, 150}), color);
  icon.Label("Letter", kit::Fill(), theme.Plain(72).Colour(theme.colours.ink), letter);
  // Handed back inactive, so a fresh tile shows no kind until one of its icons is switched on.
  return icon.Active(false);
}

void BuildItem(GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root(object);
  root.Place(kit::TopLeft({0, 0}, {280, 300}));
  // The group starts at 0 and is the target of the FadeIn tween below, so a new tile stays unseen
  // until its entrance runs.
  auto& group = root.AddGroup(0);
  auto& tile = root.Add<GetItemDispItemControl>();
  tile.backgroundImage = root.AddImage(theme.items.tile);
  Icon(root, "Dot", theme.colours.dot, "D").Bind(tile.dot);
  Icon(root, "Coin", theme.colours.coin, "C").Bind(tile.coin);
  Icon(root, "Art", theme.items.art, "A").Bind(tile.art);
  Icon(root, "Layout", theme.items.layout, "L").Bind(tile.layout);
  Icon(root, "Bio", theme.items.bio, "B").Bind(tile.bio);
  Node track = root.Image("Track", kit::Top({0, -20}, {170, 170}), theme.colours.white).Active(false).Bind(tile.track);
  // The loader shares the node with the cover image, so switching the track node on or off takes
  // both along.
  tile.trackCoverLoader = track.Add<AddressableImageLoader>();

  root.Label("Name", kit::BottomStretch({0, 20}, {-24, 100}), theme.Plain(30)).Bind(tile.itemName);
  // One label bound twice: countText takes its text component, count the game object that switches
  // the whole label on or off.
  root.Label("Count", kit::TopRight({-14, -140}, {120, 50}),
             theme.Plain(38).Colour(theme.items.count).Align(engine::TextAnchor::MiddleRight))
      .Active(false)
      .Bind(tile.countText)
      .Bind(tile.count);
  root.Label("Overflow", kit::Fill(), theme.Plain(96)).Active(false).Bind(tile.overflowText);

  // The entrance: the tile grows and fades in.
  Node grow = root.Child("Grow");
  // The tween lives on the child but scales the tile's root, so icon, name and count grow
  // together.
  grow.ScaleIn(root.rect(), 0.6f, 0.25f);
  tile.anim1 = grow.Add<TweenOneShootControl>();
  Node fade = root.Child("FadeIn");
  fade.FadeIn(group, 0.2f);
  tile.anim2 = fade.Add<TweenOneShootControl>();
}

void BuildPanel(GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root(object);
  root.ScreenCanvas(kit::SortingLayer::ItemsPopup, 0.5f);
  // Closed until shown: it lets every touch through.
  auto& group = root.AddGroup(0, false);
  auto& control = root.Add<GetItemDispControl>();
  control.group = group;
  control.itemPrefab = GetItemDispTemplate::kItemKey;
  control.listAnimDelay = 0.3f;
  control.intervalDelay = 0.08f;
  control.hintAnimDelay = 0.4f;

  // A tap anywhere closes the panel (the panel itself takes no touch, so it reaches the backdrop).
  Node backdrop = root.Image("Backdrop", kit::Fill(), theme.colours.deepBackdrop, true);
  auto& close = backdrop.Add<engine::Button>();
  kit::OnClick(close, control, &GetItemDispControl::Close);
  control.closeButton = close;

  Node panel =
      root.Image("Panel", kit::Centre({0, 0}, {GetItemDispTemplate::kPanelWidth, GetItemDispTemplate::kTwoLineHeight}),
                 theme.items.panel);
  panel.Image("Title", kit::TopStretch({0, 0}, {0, GetItemDispTemplate::kTitleHeight}), theme.colours.white)
      .Bind(control.titleImage);
  // Starts 40 below the 120 high title band and keeps 30 free on either side (960 - 60 = 900
  // wide). Three rows of 300 high tiles take 900 of the 940, and 160 + 940 = 1100 still fits the
  // 1200 high panel.
  panel
      .Child("Contents",
             kit::TopLeft({30, -GetItemDispTemplate::kContentsTop}, {GetItemDispTemplate::kPanelWidth - 60, 940}))
      .Bind(control.contents);

  const engine::Color hintColour = theme.items.hint;
  // The theme's colour with its alpha set to 0, so the hint is invisible until its fade runs.
  Node hint = panel.Image("Hint", kit::Bottom({0, 36}, {240, 12}), {hintColour.r, hintColour.g, hintColour.b, 0});
  hint.FadeIn(hint.Get<engine::Image>(), 0.3f);
  control.showAnim3 = hint.Add<TweenOneShootControl>();

  // The panel's size for up to two rows and for three.
  for (const auto& [name, height, slot] :
       {std::tuple{"ToOneOrTwoLine", GetItemDispTemplate::kTwoLineHeight, &control.ToOneOrTwoLineLayout},
        std::tuple{"ToThreeLine", GetItemDispTemplate::kThreeLineHeight, &control.ToThreeLineLayout}}) {
    Node layout = panel.Child(name);
    // The width equals the panel's starting width, so only the height moves: to 1200 for three
    // rows, or back to 880 for a panel left at the larger size.
    layout.AddTween(panel.rect(), TweenInfo::TweenType::UIWeightHeight, 0.2f).target2 = {
        GetItemDispTemplate::kPanelWidth, height};
    *slot = layout.Add<TweenOneShootControl>();
  }
  // The entrance: the whole panel fades in while it grows.
  Node fade = root.Child("FadeIn");
  fade.FadeIn(group, 0.2f);
  control.showAnim1 = fade.Add<TweenOneShootControl>();
  Node grow = panel.Child("Grow");
  // Scales the panel and not the root, so the backdrop keeps covering the whole screen while the
  // panel grows.
  grow.ScaleIn(panel.rect(), theme.motion.openScale, 0.2f);
  control.showAnim2 = grow.Add<TweenOneShootControl>();
}

}  // namespace

void GetItemDispTemplate::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(kKey, BuildPanel);
  templates.Register(kItemKey, BuildItem);
}

}  // namespace qylvane
