#include "frontend/mainmenu/main_menu_template.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "cards/bar/player_bar_control.h"
#include "cards/bar/player_bar_template.h"
#include "cards/mail/mail_template.h"
#include "collections/scene/collections_predicator.h"
#include "core/app/game_manager.h"
#include "core/assets/addressable_image_loader.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/object_pools.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/canvas.h"
#include "frontend/mainmenu/main_menu_control.h"
#include "menu/banners/banner_control.h"
#include "menu/banners/banner_templates.h"
#include "menu/frame/top_bar.h"
#include "menu/frame/turn_page_control.h"
#include "menu/pages/main_page_button_control.h"
#include "menu/pages/main_page_indicator.h"
#include "menu/particles/background_particle_control.h"
#include "songselect/discs/disc_select_predicator.h"
#include "ui/kit/bound.h"
#include "ui/kit/node.h"
#include "ui/kit/sorting_layers.h"
#include "ui/kit/theme.h"
#include "ui/navigation/back_action.h"
#include "ui/text/text_spacing.h"

namespace qylvane {

namespace {

constexpr engine::Vector2 kPageButton{760, 1020};
constexpr float kPicture = 540;
// The carousel's band: the pages' middle stands a little below the screen's.
constexpr float kPagesY = -90;
// The banners' band starts under the player bar.
constexpr float kBannersTop = 230;

struct PageData {
  const char* name;
  const char* tipText;
  const char* targetScene;
  const char* hintDotKey;
  engine::Color colour;
  bool clickEvent;
  bool predicator;
};

// A page's entry check: the screen's own where it has one.
menu::MainPageButtonPredicator& AddPredicator(const kit::Node& holder, std::string_view page) {
  if (page == "start") return holder.Add<DiscSelectPredicator>();
  if (page == "collections") return holder.Add<CollectionsPredicator>();
  return holder.Add<menu::MainPageButtonPredicator>();
}

// The demo world's pages (scene data).
constexpr PageData kPages[] = {
    {"start", "mainMenu.start", MainMenuControl::kStartTarget, "newSongCount", {0.22f, 0.5f, 0.88f, 1}, true, true},
    {"collections",
     "mainMenu.collections",
     "Collections",
     MainMenuControl::kShopHintKey,
     {0.86f, 0.46f, 0.24f, 1},
     true,
     true},
    {"challenge", "mainMenu.challenge", "Challenge", "", {0.78f, 0.24f, 0.56f, 1}, true, false},
    {"comingSoon", "mainMenu.comingSoon", "", "", {0.42f, 0.44f, 0.52f, 1}, false, false},
};

std::string PictureKey(const char* name) { return std::string("mainMenuPage.") + name; }
std::string PictureTemplate(const std::string& key) { return "MainPagePicture." + key; }

// A page's picture in its pool: the downloaded picture over the page colour's plate.
void BuildPicture(engine::GameObject& root, const std::string& key) {
  kit::Node node(root);
  node.Place(kit::Centre({0, 0}, {kPicture, kPicture}));
  node.AddImage(engine::Color::White()).SetPreserveAspect(true);
  node.Add<AddressableImageLoader>().SetCode(key);
}

// A soft round dot every particle shows.
std::shared_ptr<engine::Sprite> Dot() {
  auto dot = std::make_shared<engine::Sprite>();
  dot->name = "particleDot";
  dot->width = dot->height = 16;
  dot->smooth = true;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float d = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) - 7.5f) / 8.0f;
      const auto alpha = static_cast<uint8_t>(255.0f * engine::Clamp01(1.0f - d * d));
      dot->pixels.insert(dot->pixels.end(), {255, 255, 255, alpha});
    }
  return dot;
}

menu::BackgroundParticleControl& BuildParticles() {
  engine::GameObject& object = engine::World::Current().Create(MainMenuTemplate::kParticlesRoot);
  auto& control = object.AddComponent<menu::BackgroundParticleControl>();
  control.particleMoveSpeed = 36;
  control.particleMaterial = std::make_shared<engine::Material>();
  control.particleMaterial->name = "BackgroundParticle";
  control.particleMaterial->properties.SetColor(engine::Renderer::kColorProperty, engine::Color::White());
  const auto dot = Dot();
  for (int layer = 0; layer < menu::BackgroundParticleControl::kLayers; ++layer) {
    engine::GameObject& child = engine::World::Current().Create("Layer" + std::to_string(layer), &object);
    auto& system = child.AddComponent<engine::ParticleSystem>();
    system.SetSharedMaterial(control.particleMaterial);
    system.SetSprite(dot);
    system.SetSortingOrder(layer - 10);
    system.autoRandomSeed = false;
    system.randomSeed = 8108u + static_cast<uint32_t>(layer);
    // Farther layers hold more, smaller and dimmer particles.
    const float depth = static_cast<float>(2 - layer);
    system.main.startLifetime = {6, 10};
    system.main.startSpeed = {0.05f, 0.25f};
    system.main.startSize = {0.05f + 0.03f * (2 - depth), 0.12f + 0.06f * (2 - depth)};
    system.main.startColor = {1, 1, 1, 0.45f + 0.25f * (2 - depth)};
    system.main.maxParticles = 160;
    system.emission.rateOverTime = 20;
    system.shape.shapeType = engine::ParticleShapeModule::Type::Sphere;
    system.shape.radius = 5.5f + depth;
    system.noise.enabled = true;
    system.noise.strength = 0.15f;
    control.particleSystems[layer] = &system;
  }
  if (!engine::Camera::main()) {
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(5.0f);
    camera.SetBackgroundColor(kit::Theme::Game().colours.field);
    if (GameManager* root = GameManager::Instance()) root->mainCamera = &camera;
  }
  return control;
}

void BuildTopBar() {
  const kit::Theme& theme = kit::Theme::Game();
  engine::GameObject& object = engine::World::Current().Create(MainMenuTemplate::kTopBarRoot);
  kit::Node root(object);
  // Just under the screen layer: the player bar and every screen opened over the menu cover it.
  root.ScreenCanvas(kit::SortingLayer::Screen);
  object.GetComponent<engine::Canvas>()->SetSortOrder(kit::SortingLayers::Order(kit::SortingLayer::Screen) - 1);
  auto& bar = root.Add<menu::TopBar>();
  kit::Node plate = root.Image("Bar", kit::TopStretch({0, 0}, {0, 150}), theme.colours.bar);
  engine::CanvasGroup& group = plate.AddGroup(1, false);
  kit::Node show = root.Child("Show");
  bar.showTween = &show.Add<TweenOneShootControl>();
  show.FadeIn(group, theme.motion.openSeconds);
  kit::Node hide = root.Child("Hide");
  bar.hideTween = &hide.Add<TweenOneShootControl>();
  hide.FadeOut(group, theme.motion.closeSeconds);
}

void BuildTurnPage(kit::Node& root, const kit::Theme& theme) {
  kit::Node holder = root.Child("TurnPage", kit::Fill());
  auto& turn = holder.Add<menu::TurnPageControl>();
  turn.group = &holder.AddGroup(1, true);
  holder.Button("Left", kit::Left({24, kPagesY}, {110, 260}), theme.Quiet(), "<")
      .OnClick(turn, &menu::TurnPageControl::InvokeTurnPage, false);
  holder.Button("Right", kit::Right({-24, kPagesY}, {110, 260}), theme.Quiet(), ">")
      .OnClick(turn, &menu::TurnPageControl::InvokeTurnPage, true);
  kit::Node show = holder.Child("Show");
  turn.showTween = &show.Add<TweenOneShootControl>();
  show.FadeIn(*turn.group, theme.motion.openSeconds);
  kit::Node hide = holder.Child("Hide");
  turn.hideTween = &hide.Add<TweenOneShootControl>();
  hide.FadeOut(*turn.group, theme.motion.closeSeconds);
}

void BuildIndicator(kit::Node& root, MainMenuControl& menuControl, const kit::Theme& theme) {
  kit::Node holder = root.Child("Indicator", kit::Bottom({0, 200}, {1080, 140}));
  auto& indicator = holder.Add<menu::MainPageIndicator>();
  for (int i = 0; i < menu::IndicatorLayout::kSlots; ++i) {
    kit::Node item = holder.Child("Item" + std::to_string(i), kit::Centre({0, 0}, {kPicture, kPicture}));
    auto& control = item.Add<menu::MainPageIndicatorItem>();
    control.buttonImage = &item.AddImage(engine::Color::Clear(), true);
    auto& button = item.Add<engine::Button>();
    kit::OnClick(button, control, &menu::MainPageIndicatorItem::OnClick);
    control.image = &item.Image("Picture", kit::Fill(), theme.colours.white).Get<engine::Image>();
    indicator.indicatorList[i] = &control;
  }
  menuControl.mainPageIndicator = &indicator;
}

// A template with a screen canvas of its own made under the menu's root: drawn and hit on its own, at
// the screen layer over the menu and the top bar, and under the screens opened after it.
engine::GameObject* MakeLayer(const char* key, engine::GameObject& root) {
  engine::GameObject* made = engine::Instantiate(key, &root);
  engine::Canvas* canvas = made ? made->GetComponent<engine::Canvas>() : nullptr;
  if (!canvas) {
    engine::Log::Error(std::string("The main menu cannot make `") + key + "`");
    return made;
  }
  canvas->SetOverrideSorting(true);
  kit::Node(*made).Place(kit::Fill());
  return made;
}

void DefinePools() {
  engine::ObjectPools& pools = engine::ObjectPools::Current();
  pools.Define(menu::MainPageButtonControl::kPool, MainMenuTemplate::kButtonTemplate);
  for (const PageData& page : kPages) {
    const std::string key = PictureKey(page.name);
    pools.Define(key, PictureTemplate(key));
  }
}

}  // namespace

void MainMenuTemplate::BuildPageButton(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.Place(kit::Centre({0, 0}, kPageButton));
  auto& view = root.Add<menu::MainPageButtonControl>();
  view.mainColor = &root.AddImage(engine::Color::White(), true);
  view.button = &root.Add<engine::Button>();
  view.imagePos = &root.Child("ImagePos", kit::Top({0, -90}, {kPicture, kPicture})).object();
  // The name stands under the picture, from its left edge.
  kit::Node tip = root.Label("Tip", kit::BottomStretch({0, 150}, {-(kPageButton.x - kPicture), 140}),
                             theme.Title().Size(84).OneLine().Align(engine::TextAnchor::MiddleLeft))
                      .Bind(view.tipText);
  view.tipSpacing = &tip.Add<TextSpacing>();
  // A white ring round a core of the page colour, beside the picture's top right corner.
  kit::Node dot = root.Child("HintDot", kit::TopRight({-24, -24}, {72, 72}));
  view.newHintDot = &dot.object();
  dot.Image("Ring", kit::Fill(), theme.colours.white);
  view.hintDotBackgrounds.push_back(
      &dot.Image("Core", kit::Fill(14, 14, 14, 14), theme.colours.white).Get<engine::Image>());
}

void MainMenuTemplate::Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  DefinePools();
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  auto& menuControl = root.Add<MainMenuControl>();

  kit::Node pages = root.Child("Pages", kit::Fill()).Bind(menuControl.buttonScaleTransform);
  menuControl.mainButtonCanvasGroup = &pages.AddGroup(1, true);
  pages.Child("Buttons", kit::Rect::Anchors({0, 0.5f}, {1, 0.5f}, {0, kPagesY}, {0, kPageButton.y}))
      .Bind(menuControl.buttonParent);

  // Banners ride across the full width, below the top bar.
  kit::Node banners = root.Child("Banners", kit::TopStretch({0, -kBannersTop}, {0, 300}));
  banners.Add<menu::BannerControl>();

  BuildIndicator(root, menuControl, theme);
  BuildTurnPage(root, theme);

  for (const PageData& data : kPages) {
    menu::MainPageButton page;
    page.tipText = data.tipText;
    page.image = PictureKey(data.name);
    page.mainColor = data.colour;
    page.targetScene = data.targetScene;
    page.hintDotKey = data.hintDotKey;
    if (data.clickEvent) kit::Listen(page.onClick, menuControl, &MainMenuControl::HideForPage);
    if (data.predicator)
      page.predicator = &AddPredicator(root.Child(std::string("Predicator.") + data.name), data.name);
    menuControl.mainPageButtons.push_back(std::move(page));
  }
  // Made inactive, so that each player wakes with its clip set.
  kit::Node sounds = root.Child("Sounds", false);
  for (auto* slot : {&menuControl.leftChangeAudioSource, &menuControl.rightChangeAudioSource}) {
    auto& source =
        sounds.Child(slot == &menuControl.leftChangeAudioSource ? "Left" : "Right").Add<AddressableAudioSource>();
    // Read when the player starts (an inactive one starts no load).
    source.clipKey = "se.drag.wav";
    *slot = &source;
  }
  sounds.Active(true);

  if (!menu::TopBar::controller()) BuildTopBar();
  menuControl.backgroundParticleControl = &BuildParticles();
  // The player bar and the mailbox ride on the menu's root: kept with it and hidden with it while a
  // page's scene is shown.
  if (engine::GameObject* made = MakeLayer(PlayerBarTemplate::kKey, object)) {
    // While the own card is open the back key closes it, as its close button does, and the menu
    // behind stays.
    auto* bar = made->GetComponent<PlayerBarControl>();
    if (bar && bar->cardLayer)
      bar->cardLayer->AddComponent<BackAction>().back = kit::Bound(*bar, &PlayerBarControl::HideQylcard);
  }
  if (engine::GameObject* mail = MakeLayer(MailTemplate::kKey, object)) {
    // The button in the bottom right corner, clear of the bar, the banners and the pages.
    for (engine::GameObject* child : mail->children())
      if (child->name() == "MailButton") kit::Node(*child).Place(kit::BottomRight({-24, 40}, {220, 110}));
  }
}

void MainMenuTemplate::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(kButtonTemplate, [](engine::GameObject& root) { BuildPageButton(root); });
  for (const PageData& page : kPages) {
    const std::string key = PictureKey(page.name);
    templates.Register(PictureTemplate(key), [key](engine::GameObject& root) { BuildPicture(root, key); });
  }
  menu::BannerTemplates::Register();
  engine::SceneLoader::Current().Register(MainMenuControl::kSceneName, [] {
    engine::GameObject& root = engine::World::Current().Create(MainMenuControl::kSceneName);
    Build(root);
  });
  // The scene the page screens switch to when they return: the kept menu is all it shows.
  engine::SceneLoader::Current().Register(MainMenuControl::kReturnScene,
                                          [] { engine::World::Current().Create(MainMenuControl::kReturnScene); });
}

}  // namespace qylvane
