#include "gameplay/pause/pause_template.h"

#include <string>

#include "core/assets/addressable_image_loader.h"
#include "core/audio/addressable_audio_source.h"
#include "core/text/multi_language_service.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "gameplay/pause/challenge_pause_ui_control.h"
#include "gameplay/pause/pause_ui_control.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_state_control.h"

namespace qylvane {

namespace {

using kit::Node;
using kit::Rect;

constexpr float kFadeTime = 0.3f;
constexpr float kDimAlpha = 0.62f;
constexpr float kFrameWidth = 8.0f;
constexpr engine::Vector2 kMiddle{0.5f, 0.5f};

const kit::Theme::Play& Colours() { return kit::Theme::Game().play; }

// One state of a tween state set: an object holding the tweens that fade `groups` to `alphas`.
Node State(Node parent, const std::string& name, std::initializer_list<std::pair<engine::CanvasGroup*, float>> fades) {
  Node state = parent.Child(name);
  for (const auto& [group, alpha] : fades)
    state.AddTween(*group, TweenInfo::TweenType::GroupFade, kFadeTime).target = alpha;
  return state;
}

// A mark of no size whose middle is `y` from the anchor.
Node Mark(Node parent, const std::string& name, engine::Vector2 anchor, float y) {
  return parent.Child(name, Rect::Anchors(anchor, anchor, {0, y}, {0, 0}));
}

// One tip on a dark band, so that it reads over the dimmed level and over the white background alike;
// below the centre, where the card leaves it in view.
engine::CanvasGroup& Tip(Node parent, const std::string& name, const char* key, float alpha) {
  const engine::Color shade = Colours().shade;
  Node band = parent.Image(name, kit::MiddleStretch({0, -PauseTemplate::kTipBelowCentre}, {-80, 170}),
                           {shade.r, shade.g, shade.b, 0.55f});
  // In the language of the play: the template is made when the play starts.
  band.Label("Text", Rect::At(kit::Anchor::Fill, {0, 0}, {-40, 0}),
             kit::Theme::Game().Plain(44).Colour(kit::Theme::Game().colours.white),
             MultiLanguageService::GetLocaleText(key));
  return band.AddGroup(alpha, false);
}

}  // namespace

engine::GameObject& PauseTemplate::BuildShared(PauseScreenControl& screen) {
  const kit::Theme::Play& colours = Colours();
  Node root(screen.gameObject());
  root.ScreenCanvas(kit::SortingLayer::Pause, 1.0f);

  // The marks: the card's centre above the screen, paused near the top, at the centre; the white
  // background's centre half a screen below the bottom edge, out of sight.
  Node marks = root.Child("Marks", kit::Fill());
  Mark(marks, "TopPos", {0.5f, 1}, kCardHeight * 0.5f + 40.0f).Bind(screen.topPos);
  Mark(marks, "PausePos", {0.5f, 1}, -kCardHeight * 0.5f - kPausedTopMargin).Bind(screen.pausePos);
  Mark(marks, "CenterPos", {0.5f, 0.5f}, 0.0f).Bind(screen.centerPos);
  Mark(marks, "BottomPos", {0.5f, 0}, -kScreenHeight * 0.5f).Bind(screen.bottomPos);

  // The dim overlay over the level while paused.
  engine::CanvasGroup& dimGroup =
      root.Image("Dim", kit::Fill(), {colours.shade.r, colours.shade.g, colours.shade.b, kDimAlpha}).AddGroup(0, false);

  // The white background, rising from below as the card is pulled to the centre.
  root.Image("WhiteBackground",
             kit::Bottom({0, -kScreenHeight * 0.5f}, {kScreenWidth * 1.2f, kScreenHeight}).Pivot(kMiddle),
             kit::Theme::Game().colours.white)
      .Bind(screen.whiteBackground);

  // The tip texts, shown with the overlay; one of them at a time.
  Node tips = root.Child("Tips", kit::Fill());
  engine::CanvasGroup& tipsGroup = tips.AddGroup(0, false);
  engine::CanvasGroup& low = Tip(tips, "TipLow", kTipLowKey, 0.0f);
  engine::CanvasGroup& high = Tip(tips, "TipHigh", kTipHighKey, 1.0f);
  engine::CanvasGroup& leaving = Tip(tips, "TipLeaving", kTipLeavingKey, 0.0f);

  Node overlayStates = root.Child("PauseAnimation");
  auto& pauseAnimation = overlayStates.Add<TweenStateControl>();
  pauseAnimation.stateAnimationControllers = {
      State(overlayStates, "Paused", {{&dimGroup, 1.0f}, {&tipsGroup, 1.0f}}).object(),
      State(overlayStates, "Playing", {{&dimGroup, 0.0f}, {&tipsGroup, 0.0f}}).object(),
  };
  screen.pauseAnimation = pauseAnimation;
  Node tipStates = root.Child("PauseTipTextAnimation");
  auto& tipAnimation = tipStates.Add<TweenStateControl>();
  tipAnimation.stateAnimationControllers = {
      State(tipStates, "Low", {{&low, 1.0f}, {&high, 0.0f}, {&leaving, 0.0f}}).object(),
      State(tipStates, "High", {{&low, 0.0f}, {&high, 1.0f}, {&leaving, 0.0f}}).object(),
      State(tipStates, "Leaving", {{&low, 0.0f}, {&high, 0.0f}, {&leaving, 1.0f}}).object(),
  };
  screen.pauseTipTextAnimation = tipAnimation;

  // The card, resting above the screen: a light frame around its face.
  Node card =
      root.Image("Illustration", kit::Top({0, kCardHeight * 0.5f + 40.0f}, {kCardWidth, kCardHeight}).Pivot(kMiddle),
                 colours.cardFrame)
          .Bind(screen.illustration);
  Node face = card.Image("Face", kit::Fill(kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth), colours.cardBand);

  // The card follows a drag towards the centre less and less; a full drag brings it there.
  screen.centerCurve = engine::AnimationCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.0f, 0.0f}});
  // Out of sight until the card is pulled past its paused place, then up to cover the screen.
  screen.whiteBackgroundCurve =
      engine::AnimationCurve({{0.0f, 1.0f, 0.0f, 0.0f}, {0.62f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -2.0f, -2.0f}});

  Node sounds = root.Child("Sounds");
  auto& pauseSound = sounds.Child("PauseSE").Add<AddressableAudioSource>();
  pauseSound.clipKey = kPauseSound;
  screen.pauseSE = pauseSound;
  auto& terminateSound = sounds.Child("TerminateSE").Add<AddressableAudioSource>();
  terminateSound.clipKey = kTerminateSound;
  screen.terminateSE = terminateSound;
  return face.object();
}

PauseUIControl& PauseTemplate::BuildNormal(engine::GameObject& parent, NormalModeInLevelController& controller) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root = Node(parent).Child("PauseScreen", false);
  auto& screen = root.Add<PauseUIControl>();
  screen.normalModeInLevelController = controller;
  Node face(BuildShared(screen));

  Node picture = face.Image(
      "Picture", kit::Top({0, -kPictureHeight * 0.5f}, {kCardWidth - 2 * kFrameWidth, kPictureHeight}).Pivot(kMiddle),
      theme.play.picture);
  auto& loader = picture.Image("Image", kit::Fill(), theme.colours.white).Add<AddressableImageLoader>();
  loader.disappearBeforeLoaded = true;
  screen.illustrationLoader = loader;

  const float band = kCardHeight - 2 * kFrameWidth - kPictureHeight;
  face.Label("MusicName", kit::BottomStretch({0, band * 0.62f}, {-60, 64}).Pivot(kMiddle),
             theme.Plain(46).Colour(theme.colours.white))
      .Bind(screen.musicNameText);
  face.Label("ArtistName", kit::BottomStretch({0, band * 0.26f}, {-60, 44}).Pivot(kMiddle),
             theme.Plain(30).Colour(theme.play.second))
      .Bind(screen.artistNameText);

  controller.pauseUIControl = screen;
  return screen;
}

ChallengePauseUIControl& PauseTemplate::BuildChallenge(engine::GameObject& parent, InLevelController& controller) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root = Node(parent).Child("PauseScreen", false);
  auto& screen = root.Add<ChallengePauseUIControl>();
  screen.challengeInLevelController = controller;
  Node face(BuildShared(screen));

  // The badge: the level's short title large on a coloured plate where the normal card has its picture.
  face.Image("Icon",
             kit::Top({0, -kPictureHeight * 0.5f}, {kCardWidth - 2 * kFrameWidth, kPictureHeight}).Pivot(kMiddle),
             theme.play.badge)
      .Label("Title", kit::Fill(), theme.Plain(72).Colour(theme.colours.white))
      .Bind(screen.iconTitleText);

  const float band = kCardHeight - 2 * kFrameWidth - kPictureHeight;
  face.Label("LevelName", kit::BottomStretch({0, band * 0.5f}, {-60, 64}).Pivot(kMiddle),
             theme.Plain(44).Colour(theme.colours.white))
      .Bind(screen.levelNameText);
  return screen;
}

}  // namespace qylvane
