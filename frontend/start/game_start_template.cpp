/*
 * Builds the start screen in code: Build puts the GameStart component on the canvas root, and the
 * helpers add the nodes and store references to them in its fields, which is how the screen's
 * logic reaches them. Most interactive parts are created inactive or transparent and are brought
 * in later by the screen and its controls. The particles and their camera are separate world
 * objects, not children of the canvas. The order in Build matters, because the start button is
 * handed to the bar control that BuildBar has to create first.
 */
#include "frontend/start/game_start_template.h"

#include "core/text/multi_language_service.h"
#include "engine/core/world.h"
#include "engine/render/animation_curve.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene_loader.h"
#include "frontend/start/game_start.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

// The camera clears to this colour, which makes it the background of the whole scene.
constexpr engine::Color kBackdrop{0.02f, 0.025f, 0.05f, 1};

// Built before the downloaded tables may be there (a first start): English stands in until then.
std::string Text(const char* key, const char* english) { return MultiLanguageService::GetLocaleText(key, english); }

void BuildBar(kit::Node& root, GameStart& screen, const kit::Theme& theme) {
  kit::Node bar = root.Child("NowBar", kit::Bottom({0, 260}, {960, 400}));
  auto& control = bar.Add<GameStartNowBarControl>();
  screen.nowBarControl = &control;
  // Starts at alpha 0, so the bar is laid out but invisible until the fade of state 0 raises this
  // group.
  engine::CanvasGroup& group = bar.AddGroup(0);
  bar.Label("Status", kit::TopStretch({0, 0}, {0, 90}), theme.Title().OneLine()).Bind(control.statusText);
  bar.Image("Track", kit::TopStretch({0, -120}, {0, 24}), theme.colours.quiet);
  kit::Node fill = bar.Image("Fill", kit::TopStretch({0, -120}, {0, 24}), theme.colours.accent);
  auto& image = fill.Get<engine::Image>();
  // The fill amount works only on an image of the Filled type; at 0 the bar starts empty, although
  // the node has the track's full width.
  image.SetType(engine::ImageType::Filled);
  image.SetFillMethod(engine::FillMethod::Horizontal);
  image.SetFillAmount(0);
  control.fillBar = &image;
  bar.Label("Progress", kit::TopStretch({0, -170}, {0, 70}), theme.Body().OneLine()).Bind(control.progressText);
  // Created inactive, so the two buttons stay hidden until the bar control asks for confirmation.
  // Both call the same Confirm method, Cancel with false and Download with true.
  kit::Node confirm = bar.Child("Confirm", kit::BottomStretch({0, 0}, {0, 120}), false);
  control.confirmControls = &confirm.object();
  confirm.Button("Cancel", kit::BottomLeft({60, 0}, {380, 120}), theme.Quiet(), Text("popup.cancel", "Cancel"))
      .OnClick(control, &GameStartNowBarControl::Confirm, false);
  confirm.Button("Download", kit::BottomRight({-60, 0}, {380, 120}), theme.Accent(), Text("popup.confirm", "OK"))
      .OnClick(control, &GameStartNowBarControl::Confirm, true);
  // The states' tweens: the bar fades in when shown; the later states change only what the bar holds.
  kit::Node states = bar.Child("States");
  auto& stateControl = states.Add<TweenStateControl>();
  // Four nodes, State0 to State3, pushed in order so that the list index equals the state number.
  // Only state 0 has a tween; the others are left empty to hold their places in the list.
  for (int s = 0; s <= 3; ++s) {
    kit::Node state = states.Child("State" + std::to_string(s));
    if (s == 0) state.FadeIn(group, theme.motion.openSeconds * 2);
    stateControl.stateAnimationControllers.push_back(&state.object());
  }
  control.tweenStateControl = &stateControl;
}

void BuildAccount(kit::Node& root, GameStart& screen, const kit::Theme& theme) {
  // Inactive and at alpha 0 until GameStart::LoadOver activates the node and plays this fade, so
  // the account button appears only once loading is done.
  kit::Node area = root.Child("Account", kit::TopRight({-40, -60}, {300, 110}), false);
  screen.showAccountSettingsAnim = &area.FadeIn(area.AddGroup(0), theme.motion.openSeconds * 2);
  // A child of the root and not of the small account area, so that the backdrop can cover the
  // whole screen. The Open button activates it.
  kit::Node panelHolder = root.Child("AccountSettings", kit::Fill(), false);
  kit::Node panel = panelHolder.PanelWithBackdrop(kit::Centre({0, 0}, {theme.sizes.windowWidth + 80, 1300}),
                                                  theme.colours.panel, theme.colours.backdrop);
  area.Button("Open", kit::Fill(), theme.Quiet(), Text("account.accountSettings", "Account"))
      .OnClick(panelHolder.object(), [](engine::GameObject& p) { p.SetActive(true); });
  // GameStart::UpdateUsername writes this label, also while the panel is closed, so the line is
  // current when it opens.
  panel.Label("Username", kit::TopStretch({0, -60}, {-120, 80}), theme.Body()).Bind(screen.loggedInUsername);
  panel.Child("ExtraArea", kit::Fill(60, 60, 220, 170)).Bind(screen.extraArea);
  panel.Button("Logout", kit::BottomLeft({60, 60}, {360, 120}), theme.Danger(), Text("account.logout", "Sign out"))
      .OnClick(screen, &GameStart::Logout);
  // One trigger holds the closing action. The Close button fires it, and the back control below
  // gets the same trigger, so both ways out do the same thing.
  auto& close = panelHolder.Add<EventTrigger>();
  // Adds the first entry, which back() on the next line needs: on an empty list that call would be
  // undefined.
  close.triggers.emplace_back();
  kit::Listen(close.triggers.back().events, panelHolder.object(), [](engine::GameObject& p) { p.SetActive(false); });
  panel.Button("Close", kit::BottomRight({-60, 60}, {360, 120}), theme.Quiet(), Text("popup.close", "Close"))
      .OnClick(close, &EventTrigger::StartEvents);
  auto& back = root.Add<GameStartBackControl>();
  back.closeAccountSettings = &close;
}

// The tunnel: particles flying at the viewer from a cone far behind the title, drawn by the world pass
// under the screen's canvas through a camera of the scene. The holder mirrors depth, so that the
// control's move "forward" (and the particles' flight along the cone) comes towards the viewer.
void BuildParticles(GameStart& screen) {
  engine::World& world = engine::World::Current();
  engine::GameObject& cameraObject = world.Create(GameStartTemplate::kCameraRoot);
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetBackgroundColor(kBackdrop);
  camera.SetOrthographicSize(240);
  engine::GameObject& holder = world.Create(GameStartTemplate::kParticlesRoot);
  // Mirrors the child's local depth: the emitter's z of -250 below becomes 250 in the world.
  holder.transform().SetLocalScale({1, 1, -1});
  engine::GameObject& object = world.Create("Tunnel", &holder);
  auto& particles = object.AddComponent<engine::ParticleSystem>();
  // At 25 particles a second living 3 seconds, about 75 are alive at once, far below the cap of
  // 600. Emission can rise to 200 a second before the cap limits it. At speeds of 40 to 80 a
  // particle covers about 120 to 240 units in its life, before noise.
  particles.main.startLifetime = 3.0f;
  particles.main.startSpeed = {40.0f, 80.0f};
  particles.main.startSize = GameStartParticleControl::kStartSize;
  particles.main.startColor = kit::Theme::Game().colours.info;
  particles.main.maxParticles = 600;
  particles.emission.rateOverTime = 25;
  particles.shape.shapeType = engine::ParticleShapeModule::Type::Cone;
  particles.shape.radius = 60;
  particles.shape.angle = 35;
  particles.shape.position = {0, 0, -250};
  particles.perspectiveDistance = 300;
  particles.noise.enabled = true;
  particles.noise.strength = 6;
  particles.colorBySpeed.enabled = true;
  auto& control = object.AddComponent<GameStartParticleControl>();
  control.particles = &particles;
  // A straight line from (0, 0) to (1, 1), so the control's movement runs at an even pace.
  control.animCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  screen.particleControl = &control;
  // Switched off last, when all is wired. GameStart::Begin activates it one second after showing
  // the bar.
  object.SetActive(false);
}

}  // namespace

void GameStartTemplate::Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  auto& screen = root.Add<GameStart>();
  // The screen leaves the back action alone; BuildAccount adds GameStartBackControl to this same
  // root and gives it the panel's close trigger.
  screen.handlesBack = false;
  // No backdrop on the canvas: the scene's camera clears to it, under the particles.
  root.Label("Title", kit::Centre({0, 420}, {960, 220}), theme.Title().Size(140).OneLine(), "Qylvane");
  // Has to run before the start button is wired, because screen.nowBarControl is used below
  // without a null check.
  BuildBar(root, screen, theme);
  // The start button is the whole screen under the account button: tap anywhere to start.
  kit::ButtonStyle clear = theme.Quiet();
  // Alpha 0 hides the button's fill while the full-screen node still takes the tap.
  clear.fill = {0, 0, 0, 0};
  kit::Node start = root.Button("StartButton", kit::Fill(), clear, "").OnClick(screen, &GameStart::StartGame);
  // Inactive at first, and known to both the screen and the bar control. Even when it is shown,
  // StartGame does nothing before LoadOver has finished.
  start.Active(false);
  screen.startButton = &start.object();
  screen.nowBarControl->gameStartButton = &start.object();
  kit::Node login =
      root.Button("LoginButton", kit::Bottom({0, 320}, {640, 150}), theme.Accent(), Text("account.login", "Sign in"))
          .OnClick(screen, &GameStart::PrepareResource);
  login.Active(false);
  // Stores the Button component and not the object, because ShowLoginButton and PrepareResource
  // switch its interactable state as well as its visibility.
  screen.loginButton = &login.Get<engine::Button>();
  // An empty full-screen holder; Begin moves the SDK's start page under it when there is one.
  root.Child("ThirdPartyArea", kit::Fill()).Bind(screen.thirdPartyArea);
  BuildAccount(root, screen, theme);
  // Kept inactive until LoadOver switches it on at the end of loading.
  kit::Node music = root.Child("Music", false);
  screen.audioSource = &music.object();
  BuildParticles(screen);
}

void GameStartTemplate::Register() {
  // Only hands the loader a builder: the objects are created when the scene is loaded, with a
  // fresh root each time.
  engine::SceneLoader::Current().Register(GameStart::kSceneName,
                                          [] { Build(engine::World::Current().Create(GameStart::kSceneName)); });
}

}  // namespace qylvane
