/*
 * Builds the node trees of the panel and the badge row and fills the references their controls
 * work through. Register stores the two builders under their keys, and a build starts from the
 * root object it is given. Fixed tween targets are set here; those that depend on the chosen mods
 * are left for ModsControl and the buttons to set at each collapse.
 */
#include "songselect/mods/mods_template.h"

#include <string>

#include "core/audio/addressable_audio_source.h"
#include "core/text/multi_language_service.h"
#include "engine/core/templates.h"
#include "engine/ui/horizontal_layout_group.h"
#include "songselect/mods/mod_info_control.h"
#include "songselect/mods/mod_panel_rules.h"
#include "songselect/mods/mod_table.h"
#include "songselect/mods/mods_control.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

constexpr float kButton = 84;
constexpr float kTween = 0.25f;
// The border button's levels after off: the life bar's three targets, brighter each.
constexpr engine::Color kBorderColours[] = {
    ModButtonControl::kOff, {0.55f, 0.85f, 0.55f, 1}, {0.98f, 0.78f, 0.25f, 1}, {0.95f, 0.45f, 0.35f, 1}};

std::string Text(const std::string& key) { return MultiLanguageService::GetLocaleText(key, key); }

// A tween set on a child of the button: its move, colour and fade, and the one-shot control playing
// them together.
TweenOneShootControl& TweenSet(const kit::Node& holder, const char* name, ModButtonControl& button,
                               engine::Ref<TweenInfo>& move, engine::Ref<TweenInfo>& colour,
                               engine::Ref<TweenInfo>& fade, engine::Vector2 moveTo) {
  // The button's rectTransform, image and group are dereferenced here, so BuildButton sets them
  // before it calls this.
  kit::Node set = holder.Child(name);
  TweenInfo& m = set.AddTween(*button.rectTransform, TweenInfo::TweenType::AnchoredMove, kTween);
  m.target2 = moveTo;
  move = m;
  colour = set.AddTween(*button.image, TweenInfo::TweenType::Color, kTween);
  fade = set.AddTween(*button.group, TweenInfo::TweenType::GroupFade, kTween);
  return set.Add<TweenOneShootControl>();
}

// Builds one button from its kRows entry. The component sits on the outer node, which moves and
// fades as a whole, while the face below it holds the image, the tap target and the name.
ModButtonControl& BuildButton(const kit::Node& row, size_t index, const kit::Theme& theme) {
  const ModTable::Row& mod = ModTable::kRows[index];
  // With the pivot on the left edge, an x of slot x 96 puts that edge at the slot's start.
  kit::Node node = row.Child(std::string(mod.name), kit::Left({0, 0}, {kButton, kButton}).Pivot({0, 0.5f}));
  auto& button = node.Add<ModButtonControl>();
  button.rectTransform = &node.rect();
  button.group = &node.AddGroup(0);
  kit::Node face = node.Image("Face", kit::Fill(), ModButtonControl::kOff, true);
  button.image = &face.Get<engine::Image>();
  auto& click = face.Add<engine::Button>();
  button.button = click;
  face.Label("Name", kit::Fill(), theme.Plain(24).Colour(theme.colours.ink).OneLine(),
             Text("levelSelect.mod.short" + std::to_string(mod.product - 1)));
  kit::Node flash = node.Image("Unlocked", kit::Fill(), theme.colours.gold).Active(false);
  button.unlockAnimImage = &flash.Get<engine::Image>();
  flash.FadeOut(flash.Get<engine::Image>(), 0.6f).autoPlay = true;
  // The table must have as many colours as the kRows entry has states: four for the border. The
  // on/off mods keep the default pair.
  if (mod.states > 2) button.stateColors.assign(std::begin(kBorderColours), std::end(kBorderColours));
  // The expanded place is fixed by the index, so nothing needs this tween later. Index 3 goes to
  // 288.
  engine::Ref<TweenInfo> unusedMove;
  button.expandAnim = &TweenSet(node, "ExpandAnim", button, unusedMove, button.expandColour, button.expandFade,
                                {static_cast<float>(index) * ModPanelRules::kSlot, 0});
  // The target stays empty here, since the collapsed place depends on the active mods and comes
  // with each collapse.
  button.collapseAnim =
      &TweenSet(node, "CollapseAnim", button, button.collapseMove, button.collapseColour, button.collapseFade, {});
  return button;
}

}  // namespace

void ModsTemplate::BuildPanel(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.Place(kit::TopLeft({0, 0}, {ModTable::kCount * ModPanelRules::kSlot, 120}));
  // The control sits on the root rather than the plate, so hiding the plate leaves the component
  // that has to show it active.
  auto& panel = root.Add<ModsControl>();
  // The size without mods; ModsControl::Start replaces it when a stored mod is on.
  const engine::Vector2 collapsed = ModPanelRules::CollapsedSize(0);
  kit::Node plate = root.Image("Panel", kit::Left({0, 0}, collapsed).Pivot({0, 0.5f}), {1, 1, 1, 0.8f}, true)
                        .Active(false)
                        .Bind(panel.panelImage);
  // A tap on the plate (collapsed, between the active mods) opens the panel too.
  kit::OnClick(plate.Add<engine::Button>(), panel, &ModsControl::Expand);
  kit::Node title = plate
                        .Label("Title", kit::Fill(), theme.Plain(30).Colour(theme.colours.ink).OneLine(),
                               Text("levelSelect.mod.title"))
                        .Bind(panel.modTitle);
  engine::CanvasGroup& titleGroup = title.AddGroup(1, false);
  kit::Node row = plate.Child("Buttons", kit::LeftStretch({0, 0}, {kButton, 0}).Pivot({0, 0.5f}));
  // Kept in kRows order, because i picks both the reference and the mod it is built for.
  engine::Ref<ModButtonControl>* slots[] = {&panel.mirrorModButton, &panel.noFailModButton, &panel.noBadModButton,
                                            &panel.borderModButton, &panel.hideModButton,   &panel.demoModButton};
  for (size_t i = 0; i < ModTable::kCount; ++i) *slots[i] = &BuildButton(row, i, theme);

  // Both sets animate this same plate and title, so ModsControl stops one before it plays the
  // other.
  engine::RectTransform& plateRect = plate.rect();
  engine::Image& plateImage = plate.Get<engine::Image>();
  kit::Node expand = root.Child("ExpandAnim");
  // Six slots without the last gap: 6 x 96 - 12 = 564 wide.
  expand.AddTween(plateRect, TweenInfo::TweenType::UIWeightHeight, kTween).target2 = {
      ModTable::kCount * ModPanelRules::kSlot - 12, kButton};
  expand.AddTween(plateImage, TweenInfo::TweenType::Fade, kTween).target = 0.9f;
  // The buttons take the title's place while the panel is open.
  expand.AddTween(titleGroup, TweenInfo::TweenType::GroupFade, kTween).target = 0;
  panel.expandAnim = &expand.Add<TweenOneShootControl>();
  kit::Node collapse = root.Child("CollapseAnim");
  // Size and fade get no target here: ModsControl::CollapseNow sets both before it plays the set.
  panel.collapseSizeAnim = &collapse.AddTween(plateRect, TweenInfo::TweenType::UIWeightHeight, kTween);
  panel.panelCollapseFade = &collapse.AddTween(plateImage, TweenInfo::TweenType::Fade, kTween);
  collapse.AddTween(titleGroup, TweenInfo::TweenType::GroupFade, kTween).target = 1;
  panel.collapseAnim = &collapse.Add<TweenOneShootControl>();

  // The node is activated only after clipKey is set, so the source has its key when it becomes
  // active.
  kit::Node sound = root.Child("Sound", false);
  auto& se = sound.Add<AddressableAudioSource>();
  se.clipKey = kExpandSound;
  sound.Active(true);
  panel.sePlayer = se;
}

void ModsTemplate::BuildBadges(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.Place(kit::TopLeft({0, 0}, {900, 64}));
  auto& row = root.Add<engine::HorizontalLayoutGroup>();
  row.SetSpacing(12);
  // The layout only spaces the plates and leaves their sizes alone, which keeps Auto Play's 140
  // beside the usual 120.
  row.SetChildControlWidth(false);
  row.SetChildControlHeight(false);
  row.SetChildForceExpandWidth(false);
  row.SetChildForceExpandHeight(false);
  auto& info = root.Add<ModInfoControl>();
  const auto badge = [&](const std::string& name, const std::string& text, float width = 120) {
    kit::Node plate = root.Image(name, kit::Left({0, 0}, {width, 64}), theme.play.plate);
    plate.Label("Text", kit::Fill(), theme.Plain(28).OneLine(), text);
    return plate;
  };
  badge("Mirror", Text("levelSelect.mod.short1")).Bind(info.mirror);
  badge("NoFail", Text("levelSelect.mod.short2")).Bind(info.noFail);
  badge("NoBad", Text("levelSelect.mod.short3")).Bind(info.noBad);
  // Added from level 1 up, since ModInfoControl takes index 0 as level 1.
  for (int level = 1; level <= 3; ++level) {
    info.borderHealthBars.emplace_back(
        &badge("Border" + std::to_string(level), Text("levelSelect.mod.short4") + " " + std::to_string(level))
             .object());
  }
  badge("HideHealthBar", Text("levelSelect.mod.short5")).Bind(info.hideHealthBar);
  badge("AutoPlay", Text("levelSelect.mod.short6"), 140).Bind(info.autoPlay);
  // Left empty; ModInfoControl writes the scale when there is one.
  kit::Node scale = badge("Scale", "");
  scale.Bind(info.scaleObject);
  scale.Find("Text").Bind(info.scaleText);
}

// Theme and texts are read when a template is built, not here.
void ModsTemplate::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(kPanelKey, [](engine::GameObject& root) { BuildPanel(root); });
  templates.Register(kBadgesKey, [](engine::GameObject& root) { BuildBadges(root); });
}

}  // namespace qylvane
