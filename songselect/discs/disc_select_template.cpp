/*
 * Builds the screen, one entry button and one name of the row as node trees, and binds the parts
 * that change at run time to fields of the components on their roots. Build stores only the keys
 * of the two smaller templates; the copies are made later by key, so Register has to run before
 * the scene is loaded. Within each tree a canvas group is added before the fades that fetch it.
 * The numbers of card, ring and dots depend on one another and should be changed together.
 */
#include "songselect/discs/disc_select_template.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/audio/addressable_audio_source.h"
#include "core/text/multi_language_service.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics2d/circle_collider_2d.h"
#include "engine/scene/scene_loader.h"
#include "songselect/discs/disc_entry_button_control.h"
#include "songselect/discs/disc_indicator.h"
#include "songselect/discs/disc_select_control.h"
#include "songselect/discs/round_sprite.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

// The width also sets the slideshow's height: 860 * 9 / 16 is 483.75, rounded to 484.
constexpr engine::Vector2 kCardSize{860, 1180};
// The slideshow band across the card's top, at the covers' 16:9.
constexpr float kShowHeight = 484;
constexpr float kRingSize = 320;
// The band's share of the ring's size. It has to equal the band drawn into RoundSprite's ring,
// because the end dots take their size from it: 320 * 0.12 = 38.4.
constexpr float kRingWidth = 0.12f;

std::string Text(const char* key, const char* rollback) { return MultiLanguageService::GetLocaleText(key, rollback); }

AddressableAudioSource& Sound(const kit::Node& parent, const char* name, const char* clip) {
  // Made inactive, so that the player wakes with its clip set.
  kit::Node holder = parent.Child(name, false);
  auto& source = holder.Add<AddressableAudioSource>();
  source.clipKey = clip;
  holder.Active(true);
  return source;
}

// Binds the value label to the caller's field, so that the number can be written later, while the
// caption gets its text here. The value's 100 and the caption's 60 leave a gap of 10 in the box's
// height of 170.
void BuildCount(const kit::Node& card, const char* name, float x, const char* captionKey, const char* rollback,
                engine::Ref<engine::Text>& bind, const kit::Theme& theme) {
  kit::Node box = card.Child(name, kit::Bottom({x, 90}, {240, 170}));
  box.Label("Value", kit::TopStretch({0, 0}, {0, 100}), theme.Title().Size(72).OneLine()).Bind(bind);
  box.Label("Caption", kit::BottomStretch({0, 0}, {0, 60}), theme.Hint().OneLine(), Text(captionKey, rollback));
}

}  // namespace

void DiscSelectTemplate::BuildEntryButton(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.Place(kit::Centre({0, 0}, kCardSize));
  auto& button = root.Add<DiscEntryButtonControl>();
  button.rectTransform = &root.rect();
  // Added this early because the BackAnim fade below fetches the same group from the root.
  button.canvasGroup = &root.AddGroup(1);
  button.fullColor = theme.colours.gold;

  kit::Node card = root.Image("Card", kit::Fill(), theme.colours.panel, true);
  // The button tints the card's own image, so its normal colour repeats the panel colour the image
  // was made with.
  auto& click = card.Add<engine::Button>();
  click.targetGraphic = &card.Get<engine::Image>();
  click.normalColor = theme.colours.panel;
  click.disabledColor = theme.colours.disabled;
  button.button = click;
  // The slideshow under a dark veil, so that the counts stay readable over any picture.
  kit::Node show = card.Child("Slideshow", kit::TopStretch({0, 0}, {0, kShowHeight}));
  show.Image("BG1", kit::Fill(), theme.colours.white).Bind(button.bg1);
  // Starts transparent over BG1, so that one picture shows until the layers are faded.
  show.Image("BG2", kit::Fill(), engine::Color{1, 1, 1, 0}).Bind(button.bg2);
  show.Image("Veil", kit::Fill(), engine::Color{0, 0, 0, 0.35f});
  button.materialPreset.name = "DiscSlideshow";
  button.materialPreset.shader = "disc-slideshow";

  // 64 is half the title's height, which puts its middle on the lower edge of the slideshow: it
  // runs from 420 to 548 below the card's top, and the band ends at 484.
  card.Image("Title", kit::Top({0, -(kShowHeight - 64)}, {512, 128}), theme.colours.white).Bind(button.title);
  // Starts 594 below the card's top and ends at 914, just above the counts, whose boxes begin at
  // 920 (1180 - 90 - 170).
  kit::Node ring = card.Child("Ring", kit::Top({0, -(kShowHeight + 110)}, {kRingSize, kRingSize}));
  ring.Image("Track", kit::Fill(), engine::Color{1, 1, 1, 0.15f}).Get<engine::Image>().SetSprite(RoundSprite::Ring());
  // Uses the same sprite and size as the track, so the filled part covers the track exactly.
  kit::Node fill = ring.Image("Fill", kit::Fill(), theme.colours.accent).Bind(button.fillCircle);
  engine::Image& fillImage = fill.Get<engine::Image>();
  fillImage.SetSprite(RoundSprite::Ring());
  fillImage.SetType(engine::ImageType::Filled);
  fillImage.SetFillMethod(engine::FillMethod::Radial360);
  fillImage.SetFillOrigin(2);
  fillImage.SetFillAmount(0);
  // The ring's ends: a dot where the fill starts, and one on a holder that turns to where it ends.
  const float dot = kRingSize * kRingWidth;
  // Both ends start inactive, as a ring filled to 0 has no ends to round off.
  ring.Child("Head", kit::Top({0, 0}, {dot, dot}), false)
      .Bind(button.fillHead)
      .AddImage(theme.colours.accent)
      .SetSprite(RoundSprite::Dot());
  // The holder fills the ring and so shares its centre. Turning it carries the dot along the band,
  // with no position to work out.
  kit::Node tail = ring.Child("Tail", kit::Fill(), false).Bind(button.fillTail);
  tail.Image("Dot", kit::Top({0, 0}, {dot, dot}), theme.colours.accent)
      .Get<engine::Image>()
      .SetSprite(RoundSprite::Dot());

  // Boxes 240 wide at a spacing of 270 leave gaps of 30, and the outer ones end 390 from the
  // middle, inside the card's half width of 430.
  BuildCount(card, "FullCombo", -270, "discSelect.fullCombo", "Full combo", button.perfectText, theme);
  BuildCount(card, "Clear", 0, "discSelect.clear", "Cleared", button.clearText, theme);
  BuildCount(card, "Total", 270, "discSelect.total", "Songs", button.totalText, theme);

  auto& collider = root.Add<engine::CircleCollider2D>();
  // Half the card's width, 430, so the circle touches the card's sides but leaves its top and
  // bottom outside.
  collider.SetRadius(kCardSize.x / 2);
  button.circleCollider = collider;

  engine::RectTransform& cardRect = card.rect();
  // Both entrance tweens act on the card inside the root, so they do not touch the root's own
  // rect, which the button holds as its rectTransform.
  button.enterScaleAnim = &root.ScaleIn(cardRect, theme.motion.openScale, 0.4f);
  button.enterMoveAnim = &root.AddTween(cardRect, TweenInfo::TweenType::AnchoredMoveX, 0.4f);
  // The way back and the way out each get a node of their own, which keeps their tween and
  // one-shot control apart from the entrance tweens on the root.
  kit::Node back = root.Child("BackAnim");
  back.FadeIn(root.Get<engine::CanvasGroup>(), 0.3f);
  button.backFromLevelSelectAnim = &back.Add<TweenOneShootControl>();
  kit::Node away = root.Child("AwayAnim");
  away.ScaleOut(cardRect, 1.08f, 0.3f);
  button.toAnotherSceneAnim = &away.Add<TweenOneShootControl>();
}

void DiscSelectTemplate::BuildIndicatorItem(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.Place(kit::Centre({0, 0}, {200, 110}));
  auto& item = root.Add<DiscIndicatorItem>();
  item.rectTransform = &root.rect();
  item.canvasGroup = &root.AddGroup(1, false);
  // A face that shows nothing but takes the tap while the item turns the carousel.
  kit::Node face = root.Image("Face", kit::Fill(), engine::Color{1, 1, 1, 0}, true);
  auto& button = face.Add<engine::Button>();
  kit::OnClick(button, item, &DiscIndicatorItem::OnClick);
  face.Label("Name", kit::Fill(), theme.Title().OneLine()).Bind(item.text);
  item.enterAnim = &root.AddTween(root.rect(), TweenInfo::TweenType::AnchoredMoveX, 0.4f);
  // The entrance starts at x = 0, the middle of the row, wherever the item stands at that moment.
  item.enterAnim->useFixedStartValue = true;
  item.enterAnim->fixedStart = {0, 0, 0, 0};
}

void DiscSelectTemplate::Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  auto& screen = root.Add<DiscSelectControl>();
  screen.entryButtonPrefab = kEntryButtonKey;
  root.Image("Background", kit::Fill(), theme.colours.field);
  root.Button("Back", kit::TopLeft({40, -60}, {220, 110}), theme.Quiet(), Text("discSelect.back", "Back"))
      .OnClick(screen, [](DiscSelectControl& s) { s.Back(); });
  root.Label("Title", kit::Top({0, -60}, {560, 110}), theme.Title().OneLine(), Text("discSelect.title", "Discs"));

  // Stretched across the screen, so its width follows the display. DiscSelectControl measures this
  // node as the parent width for its carousel checks.
  root.Child("Entries", kit::MiddleStretch({0, 80}, {0, kCardSize.y})).Bind(screen.entryButtonParent);
  // One node holds both turn buttons, so the screen can show or hide them with a single switch.
  kit::Node turn = root.Child("Turn", kit::Fill()).Bind(screen.turnButtons);
  turn.Button("TurnLeft", kit::Left({20, 80}, {110, 220}), theme.Quiet(), "<")
      .OnClick(screen, &DiscSelectControl::TurnPage, false);
  turn.Button("TurnRight", kit::Right({-20, 80}, {110, 220}), theme.Quiet(), ">")
      .OnClick(screen, &DiscSelectControl::TurnPage, true);

  kit::Node row = root.Child("Indicator", kit::Bottom({0, 150}, {1080, 140}));
  auto& indicator = row.Add<DiscIndicator>();
  // The references go both ways: the row knows its screen, and the screen updates the row and
  // plays its animations.
  indicator.discSelectControl = screen;
  indicator.indicatorItemPrefab = kIndicatorItemKey;
  screen.indicator = indicator;
  // This call adds the row's canvas group; the two fades below fetch it and would find none if
  // they came first.
  indicator.enterFromMainMenuAnim = &row.FadeIn(row.AddGroup(1), 0.4f);
  kit::Node back = row.Child("BackAnim");
  back.FadeIn(row.Get<engine::CanvasGroup>(), 0.3f);
  indicator.backFromLevelSelectAnim = &back.Add<TweenOneShootControl>();
  kit::Node exit = row.Child("ExitAnim");
  exit.FadeOut(row.Get<engine::CanvasGroup>(), 0.3f);
  indicator.exitAnim = &exit.Add<TweenOneShootControl>();

  // Built inactive; SceneStart turns it on when no entry could be built.
  root.Label("NoDisc", kit::Centre({0, 80}, {900, 300}), theme.Body(),
             Text("levelSelect.noVisibleDisc", "levelSelect.noVisibleDisc"))
      .Active(false)
      .Bind(screen.noDiscNotice);

  kit::Node sounds = root.Child("Sounds");
  screen.forwardAudioSource = &Sound(sounds, "Forward", kForwardSound);
  screen.leftChangeAudioSource = &Sound(sounds, "Left", kChangeSound);
  screen.rightChangeAudioSource = &Sound(sounds, "Right", kChangeSound);
}

// The template fills an object handed to it, while the scene creates its own root first; both then
// run the same Build.
void DiscSelectTemplate::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(kKey, [](engine::GameObject& root) { Build(root); });
  templates.Register(kEntryButtonKey, [](engine::GameObject& root) { BuildEntryButton(root); });
  templates.Register(kIndicatorItemKey, [](engine::GameObject& root) { BuildIndicatorItem(root); });
  engine::SceneLoader::Current().Register(DiscSelectControl::kSceneName, [] {
    engine::GameObject& root = engine::World::Current().Create(DiscSelectControl::kSceneName);
    Build(root);
  });
}

}  // namespace qylvane
