/*
 * Builds the card object trees in code and registers each one as a template under its own key. A
 * layout's entry decides which view type its builder adds to the root. The builder then creates
 * the children and stores references to them in that view's fields, which is how QylcardControl
 * later finds what to fill. LoadTemplateAsset checks keys against the same registry, so Register
 * has to run before a card entry can load.
 */
#include "cards/card/card_templates.h"

#include <memory>
#include <type_traits>
#include <vector>

#include "cards/card/card_keys.h"
#include "cards/card/ds_qylcard_control.h"
#include "cards/card/qylcard_control.h"
#include "core/assets/addressable_image_loader.h"
#include "engine/core/templates.h"
#include "engine/render/animation.h"
#include "engine/render/animation_clip.h"
#include "engine/ui/rect_mask_2d.h"
#include "ui/behaviours/template_asset.h"
#include "ui/kit/node.h"

namespace qylvane {
namespace {

// One row per layout. The name ends both the template key and the code of the layout art, so a new
// row needs art under the same name.
struct Layout {
  const char* name;
  // Chooses the view type in Register: true builds with DSQylcardControl, false with
  // QylcardControl.
  bool shadow;
};
constexpr Layout kLayouts[] = {{"dusk", false}, {"tide", false}, {"aurora", true}, {"ember", true}};

// The four strips share one parent bound to view.border, so the view shows or hides the whole
// border with a single SetActive.
void AddBorder(const kit::Node& card, QylcardControl& view, engine::Color colour) {
  kit::Node border = card.Child("Border", kit::Fill());
  border.Bind(view.border);
  constexpr float kEdge = 26;
  border.Image("Top", kit::TopStretch({}, {0, kEdge}), colour);
  border.Image("Bottom", kit::BottomStretch({}, {0, kEdge}), colour);
  border.Image("Left", kit::LeftStretch({}, {kEdge, 0}), colour);
  border.Image("Right", kit::RightStretch({}, {kEdge, 0}), colour);
}

// The name and bio plates over the lower part of the card.
void AddTexts(const kit::Node& card, QylcardControl& view, const kit::Theme& theme) {
  kit::Node name = card.Image("NamePlate", kit::BottomStretch({0, 440}, {-140, 220}), theme.colours.bar);
  name.Label("Name", kit::Fill(60, 60, 0, 0), theme.Plain(120).Align(engine::TextAnchor::MiddleLeft).OneLine())
      .Bind(view.usernameText);
  kit::Node bio = card.Image("BioPlate", kit::BottomStretch({0, 260}, {-140, 150}), theme.colours.ink);
  bio.Label("Bio", kit::Fill(60, 60, 0, 0),
            theme.Plain(72).Colour(theme.colours.soft).Align(engine::TextAnchor::MiddleLeft).OneLine())
      .Bind(view.bioText);
}

// View has to be QylcardControl or derive from it, because the shared part fills that class's
// fields.
template <class View>
void BuildCard(engine::GameObject& root, const Layout& layout) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node card(root);
  card.Place(kit::Centre({}, {CardTemplates::kWidth, CardTemplates::kHeight}));
  // Cuts off what reaches past the card's edges, such as the shadow band at either end of its
  // path.
  card.Add<engine::RectMask2D>();
  auto& view = card.Add<View>();

  kit::Node art = card.Image("Layout", kit::Fill(), theme.colours.white);
  art.Bind(view.layoutImage);
  art.Add<AddressableImageLoader>().SetCode(std::string(CardKeys::kLayoutPrefix) + layout.name);

  kit::Node background = card.Image("Background", kit::Top({0, -110}, {1205, 678}), theme.colours.white);
  background.Bind(view.backgroundImage);
  // The view drives this one group from two sides: LoadBackground sets its alpha to 1 once a
  // sprite is there, and HideBG plays the fade-out.
  auto& fade = background.AddGroup(0, false, false);
  view.backgroundImageFade = &fade;
  view.bgHideAnim = &background.FadeOut(fade, theme.motion.closeSeconds);

  kit::Node frame = card.Image("AvatarFrame", kit::Centre({-290, -50}, {560, 560}), theme.colours.panel);
  frame.Add<engine::RectMask2D>();
  kit::Node avatar = frame.Image("Avatar", kit::Fill(), theme.colours.white);
  avatar.Bind(view.avatarTransform);
  view.avatarLoader = &avatar.Add<AddressableImageLoader>();

  // Has to be decided at compile time: shadowAnimation exists only in DSQylcardControl, so a plain
  // `if` would not compile for the other view.
  if constexpr (std::is_same_v<View, DSQylcardControl>) {
    // A dark band crossing the card under the plates: the clip moves it from the left edge to the right.
    constexpr float kBand = 520;
    // Created before the plates so that the band passes beneath them.
    card.Image("Shadow", kit::Centre({}, {kBand, CardTemplates::kHeight}), {0, 0, 0, 0.28f});
    // Half the card plus half the band: (1385 + 520) / 2 = 952.5. With its centre at -952.5 the
    // band's right edge lies at -692.5, exactly the card's left edge, so at both ends the band is
    // just out of sight.
    const float reach = (CardTemplates::kWidth + kBand) / 2;
    // The binding names its target "Shadow", so the child above must keep that name. The curve is
    // linear: time 0 puts the band at -952.5, 0.25 at -476.25 and 0.5 in the middle.
    auto clip = std::make_shared<engine::AnimationClip>(
        "shadow", 1.0f,
        std::vector<engine::AnimationBinding>{
            {"Shadow", engine::AnimatedProperty::AnchoredX, engine::AnimationCurve::Linear(0, -reach, 1, reach)}});
    auto& animation = card.Add<engine::Animation>();
    animation.AddClip(clip);
    view.shadowAnimation = &animation;
  }
  AddTexts(card, view, theme);
  AddBorder(card, view, theme.colours.gold);
}

// Has no layout art, background or avatar. Those references stay null in the view, which checks
// each one before using it.
void BuildPlaceholder(engine::GameObject& root) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node card(root);
  card.Place(kit::Centre({}, {CardTemplates::kWidth, CardTemplates::kHeight}));
  auto& view = card.Add<QylcardControl>();
  // Makes LoadHiResImage skip the background, for which this template has no image.
  view.noHiResBG = true;
  card.Image("Face", kit::Fill(), theme.colours.disabled);
  card.Label("Mark", kit::Centre({0, 200}, {800, 700}), theme.Plain(560).Colour(theme.colours.quiet), "?");
  AddTexts(card, view, theme);
  AddBorder(card, view, theme.colours.quiet);
}

}  // namespace

void CardTemplates::Register() {
  engine::Templates& templates = engine::Templates::Current();
  for (const Layout& layout : kLayouts) {
    const std::string key = std::string(CardKeys::kTemplatePrefix) + layout.name;
    if (layout.shadow) {
      templates.Register(key, [layout](engine::GameObject& root) { BuildCard<DSQylcardControl>(root, layout); });
    } else {
      templates.Register(key, [layout](engine::GameObject& root) { BuildCard<QylcardControl>(root, layout); });
    }
  }
  templates.Register(std::string(CardKeys::kTemplatePrefix) + "StaticPlaceholder", BuildPlaceholder);
}

// The asset carries just the key; no card is built here.
engine::Result<engine::AnyAsset> CardTemplates::LoadTemplateAsset(const engine::AssetSource& source) {
  if (!engine::Templates::Current().Has(source.key))
    return engine::Error("no template is registered under `" + source.key + "`");
  return engine::AnyAsset::Of(std::make_shared<behaviours::TemplateAsset>(behaviours::TemplateAsset{source.key}));
}

}  // namespace qylvane
