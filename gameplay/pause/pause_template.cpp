#include "gameplay/pause/pause_template.h"

#include <string>

#include "core/assets/addressable_image_loader.h"
#include "core/audio/addressable_audio_source.h"
#include "core/text/multi_language_service.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/template_parts.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "gameplay/pause/challenge_pause_ui_control.h"
#include "gameplay/pause/pause_ui_control.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_state_control.h"

namespace qylvane {

namespace {

using engine::parts::AddImage;
using engine::parts::AddText;
using engine::parts::Child;
using engine::parts::Place;

constexpr float kFadeTime = 0.3f;
constexpr float kDimAlpha = 0.62f;
constexpr engine::Color kDim{0.02f, 0.025f, 0.05f, 1.0f};
constexpr engine::Color kCardFrame{0.96f, 0.96f, 0.98f, 1.0f};
constexpr engine::Color kCardBand{0.07f, 0.08f, 0.12f, 1.0f};
constexpr float kFrameWidth = 8.0f;

engine::CanvasGroup& AddGroup(engine::GameObject& object, float alpha) {
  auto& group = object.AddComponent<engine::CanvasGroup>();
  group.SetAlpha(alpha);
  group.SetBlocksRaycasts(false);
  return group;
}

// One state of a tween state set: an object holding the tweens that fade `groups` to `alphas`.
engine::GameObject& State(engine::GameObject& parent, const std::string& name,
                          std::initializer_list<std::pair<engine::CanvasGroup*, float>> fades) {
  engine::GameObject& state = Child(parent, name);
  for (const auto& [group, alpha] : fades) {
    auto& tween = state.AddComponent<TweenInfo>();
    tween.tweenType = TweenInfo::TweenType::GroupFade;
    tween.targetComponent = group;
    tween.duration = kFadeTime;
    tween.easeType = TweenInfo::EaseType::OutCubic;
    tween.target = alpha;
  }
  return state;
}

engine::RectTransform& Mark(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor, float y) {
  engine::GameObject& mark = Child(parent, name);
  return Place(mark, anchor, anchor, {0, y}, {0, 0});
}

// One tip on a dark band, so that it reads over the dimmed level and over the white background alike;
// below the centre, where the card leaves it in view.
engine::CanvasGroup& Tip(engine::GameObject& parent, const std::string& name, const char* key, float alpha) {
  engine::GameObject& band = Child(parent, name);
  Place(band, {0, 0.5f}, {1, 0.5f}, {0, -PauseTemplate::kTipBelowCentre}, {-80, 170});
  AddImage(band, {kDim.r, kDim.g, kDim.b, 0.55f});
  engine::GameObject& tip = Child(band, "Text");
  Place(tip, {0, 0}, {1, 1}, {0, 0}, {-40, 0});
  // In the language of the play: the template is made when the play starts.
  AddText(tip, 44, engine::TextAnchor::MiddleCenter, engine::Color::White())
      .SetText(MultiLanguageService::GetLocaleText(key));
  return AddGroup(band, alpha);
}

}  // namespace

engine::GameObject& PauseTemplate::BuildShared(PauseScreenControl& screen) {
  engine::GameObject& root = screen.gameObject();
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.SetSortOrder(kSortOrder);
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.SetScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({kScreenWidth, kScreenHeight});
  scaler.SetMatchWidthOrHeight(1.0f);

  // The marks: the card's centre above the screen, paused near the top, at the centre; the white
  // background's centre half a screen below the bottom edge, out of sight.
  engine::GameObject& marks = Child(root, "Marks");
  Place(marks, {0, 0}, {1, 1});
  screen.topPos = Mark(marks, "TopPos", {0.5f, 1}, kCardHeight * 0.5f + 40.0f);
  screen.pausePos = Mark(marks, "PausePos", {0.5f, 1}, -kCardHeight * 0.5f - kPausedTopMargin);
  screen.centerPos = Mark(marks, "CenterPos", {0.5f, 0.5f}, 0.0f);
  screen.bottomPos = Mark(marks, "BottomPos", {0.5f, 0}, -kScreenHeight * 0.5f);

  // The dim overlay over the level while paused.
  engine::GameObject& dim = Child(root, "Dim");
  Place(dim, {0, 0}, {1, 1});
  AddImage(dim, {kDim.r, kDim.g, kDim.b, kDimAlpha});
  engine::CanvasGroup& dimGroup = AddGroup(dim, 0.0f);

  // The white background, rising from below as the card is pulled to the centre.
  engine::GameObject& white = Child(root, "WhiteBackground");
  screen.whiteBackground =
      Place(white, {0.5f, 0}, {0.5f, 0}, {0, -kScreenHeight * 0.5f}, {kScreenWidth * 1.2f, kScreenHeight});
  AddImage(white, engine::Color::White());

  // The tip texts, shown with the overlay; one of them at a time.
  engine::GameObject& tips = Child(root, "Tips");
  Place(tips, {0, 0}, {1, 1});
  engine::CanvasGroup& tipsGroup = AddGroup(tips, 0.0f);
  engine::CanvasGroup& low = Tip(tips, "TipLow", kTipLowKey, 0.0f);
  engine::CanvasGroup& high = Tip(tips, "TipHigh", kTipHighKey, 1.0f);
  engine::CanvasGroup& leaving = Tip(tips, "TipLeaving", kTipLeavingKey, 0.0f);

  engine::GameObject& overlayStates = Child(root, "PauseAnimation");
  auto& pauseAnimation = overlayStates.AddComponent<TweenStateControl>();
  pauseAnimation.stateAnimationControllers = {
      State(overlayStates, "Paused", {{&dimGroup, 1.0f}, {&tipsGroup, 1.0f}}),
      State(overlayStates, "Playing", {{&dimGroup, 0.0f}, {&tipsGroup, 0.0f}}),
  };
  screen.pauseAnimation = pauseAnimation;
  engine::GameObject& tipStates = Child(root, "PauseTipTextAnimation");
  auto& tipAnimation = tipStates.AddComponent<TweenStateControl>();
  tipAnimation.stateAnimationControllers = {
      State(tipStates, "Low", {{&low, 1.0f}, {&high, 0.0f}, {&leaving, 0.0f}}),
      State(tipStates, "High", {{&low, 0.0f}, {&high, 1.0f}, {&leaving, 0.0f}}),
      State(tipStates, "Leaving", {{&low, 0.0f}, {&high, 0.0f}, {&leaving, 1.0f}}),
  };
  screen.pauseTipTextAnimation = tipAnimation;

  // The card, resting above the screen: a light frame around its face.
  engine::GameObject& card = Child(root, "Illustration");
  screen.illustration = Place(card, {0.5f, 1}, {0.5f, 1}, {0, kCardHeight * 0.5f + 40.0f}, {kCardWidth, kCardHeight});
  AddImage(card, kCardFrame);
  engine::GameObject& face = Child(card, "Face");
  Place(face, {0, 0}, {1, 1}, {0, 0}, {-2 * kFrameWidth, -2 * kFrameWidth});
  AddImage(face, kCardBand);

  // The card follows a drag towards the centre less and less; a full drag brings it there.
  screen.centerCurve = engine::AnimationCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.0f, 0.0f}});
  // Out of sight until the card is pulled past its paused place, then up to cover the screen.
  screen.whiteBackgroundCurve =
      engine::AnimationCurve({{0.0f, 1.0f, 0.0f, 0.0f}, {0.62f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -2.0f, -2.0f}});

  engine::GameObject& sounds = Child(root, "Sounds");
  auto& pauseSound = Child(sounds, "PauseSE").AddComponent<AddressableAudioSource>();
  pauseSound.clipKey = kPauseSound;
  screen.pauseSE = pauseSound;
  auto& terminateSound = Child(sounds, "TerminateSE").AddComponent<AddressableAudioSource>();
  terminateSound.clipKey = kTerminateSound;
  screen.terminateSE = terminateSound;
  return face;
}

PauseUIControl& PauseTemplate::BuildNormal(engine::GameObject& parent, NormalModeInLevelController& controller) {
  engine::GameObject& root = Child(parent, "PauseScreen", false);
  auto& screen = root.AddComponent<PauseUIControl>();
  screen.normalModeInLevelController = controller;
  engine::GameObject& face = BuildShared(screen);

  engine::GameObject& picture = Child(face, "Picture");
  Place(picture, {0.5f, 1}, {0.5f, 1}, {0, -kPictureHeight * 0.5f}, {kCardWidth - 2 * kFrameWidth, kPictureHeight});
  AddImage(picture, {0.18f, 0.2f, 0.28f, 1.0f});
  engine::GameObject& image = Child(picture, "Image");
  Place(image, {0, 0}, {1, 1});
  AddImage(image, engine::Color::White());
  auto& loader = image.AddComponent<AddressableImageLoader>();
  loader.disappearBeforeLoaded = true;
  screen.illustrationLoader = loader;

  const float band = kCardHeight - 2 * kFrameWidth - kPictureHeight;
  engine::GameObject& name = Child(face, "MusicName");
  Place(name, {0, 0}, {1, 0}, {0, band * 0.62f}, {-60, 64});
  screen.musicNameText = AddText(name, 46, engine::TextAnchor::MiddleCenter, engine::Color::White());
  engine::GameObject& artist = Child(face, "ArtistName");
  Place(artist, {0, 0}, {1, 0}, {0, band * 0.26f}, {-60, 44});
  screen.artistNameText = AddText(artist, 30, engine::TextAnchor::MiddleCenter, {1, 1, 1, 0.7f});

  controller.pauseUIControl = screen;
  return screen;
}

ChallengePauseUIControl& PauseTemplate::BuildChallenge(engine::GameObject& parent, InLevelController& controller) {
  engine::GameObject& root = Child(parent, "PauseScreen", false);
  auto& screen = root.AddComponent<ChallengePauseUIControl>();
  screen.challengeInLevelController = controller;
  engine::GameObject& face = BuildShared(screen);

  // The badge: the level's short title large on a coloured plate where the normal card has its picture.
  engine::GameObject& badge = Child(face, "Icon");
  Place(badge, {0.5f, 1}, {0.5f, 1}, {0, -kPictureHeight * 0.5f}, {kCardWidth - 2 * kFrameWidth, kPictureHeight});
  AddImage(badge, {0.2f, 0.32f, 0.55f, 1.0f});
  engine::GameObject& title = Child(badge, "Title");
  Place(title, {0, 0}, {1, 1});
  screen.iconTitleText = AddText(title, 72, engine::TextAnchor::MiddleCenter, engine::Color::White());

  const float band = kCardHeight - 2 * kFrameWidth - kPictureHeight;
  engine::GameObject& name = Child(face, "LevelName");
  Place(name, {0, 0}, {1, 0}, {0, band * 0.5f}, {-60, 64});
  screen.levelNameText = AddText(name, 44, engine::TextAnchor::MiddleCenter, engine::Color::White());
  return screen;
}

}  // namespace qylvane
