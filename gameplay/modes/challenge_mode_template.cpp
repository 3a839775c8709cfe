#include "gameplay/modes/challenge_mode_template.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/template_parts.h"
#include "engine/ui/text.h"
#include "gameplay/hints/challenge_hint_control.h"
#include "gameplay/hints/challenge_hint_item.h"
#include "gameplay/modes/challenge_in_level_controller.h"
#include "gameplay/modes/mode_template_parts.h"
#include "gameplay/pause/challenge_pause_ui_control.h"
#include "gameplay/pause/pause_template.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

namespace {

using engine::parts::AddImage;
using engine::parts::Child;
using engine::parts::Place;
using mode_parts::AddText;
using mode_parts::AddTween;

constexpr engine::Color kDotColor{1.0f, 0.78f, 0.35f, 1.0f};
// A hint rises into place and fades in, then fades out over its item's outro time.
constexpr float kHintIntroTime = 0.3f;
constexpr float kHintWidth = 860.0f;
constexpr float kHintHeight = 120.0f;
// The band behind a hint's text, reaching this far past the text on every side.
constexpr engine::Color kHintBand{0.02f, 0.025f, 0.05f, 0.6f};
constexpr float kHintBandMargin = 24.0f;
// How far the failure card stands above the screen's centre.
constexpr float kFailedCardRaise = 240.0f;

// One hint: its text on a dark band that the level's lines pass under, both hidden until the intro;
// the intro and the outro are tween groups on two children.
void BuildHintItem(engine::GameObject& root) {
  engine::RectTransform& rect = Place(root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kHintWidth, kHintHeight});
  auto& item = root.AddComponent<ChallengeHintItem>();
  engine::GameObject& band = Child(root, "Band");
  Place(band, {0, 0}, {1, 1}, {0, 0}, {2 * kHintBandMargin, 2 * kHintBandMargin});
  engine::Image& backing = AddImage(band, {kHintBand.r, kHintBand.g, kHintBand.b, 0});
  item.backing = backing;
  engine::GameObject& label = Child(root, "Text");
  Place(label, {0, 0}, {1, 1});
  engine::Text& text = AddText(label, 44, engine::TextAnchor::MiddleCenter, {1, 1, 1, 0});
  item.text = text;
  item.rectTransform = rect;

  engine::GameObject& intro = Child(root, "Intro");
  auto& rise = AddTween(intro, TweenInfo::TweenType::AnchoredMove, rect, kHintIntroTime);
  rise.target2 = {0, 0};
  auto& show = AddTween(intro, TweenInfo::TweenType::Fade, text, kHintIntroTime);
  show.useFixedStartValue = true;
  show.target = 1.0f;
  auto& showBand = AddTween(intro, TweenInfo::TweenType::Fade, backing, kHintIntroTime);
  showBand.useFixedStartValue = true;
  showBand.target = kHintBand.a;
  item.intro = intro.AddComponent<TweenOneShootControl>();

  engine::GameObject& outro = Child(root, "Outro");
  AddTween(outro, TweenInfo::TweenType::Fade, text, item.outroTime).target = 0.0f;
  AddTween(outro, TweenInfo::TweenType::Fade, backing, item.outroTime).target = 0.0f;
  item.outro = outro.AddComponent<TweenOneShootControl>();
}

void Build(engine::GameObject& root) {
  auto& controller = root.AddComponent<ChallengeInLevelController>();
  const engine::Color white = engine::Color::White();

  engine::GameObject& canvasObject = mode_parts::BuildPlayCanvas(root, controller);
  // The cut-out shows the level's short title.
  mode_parts::BuildCutout(canvasObject, controller, [&controller](engine::GameObject& cutout) {
    engine::GameObject& title = Child(cutout, "Title");
    Place(title, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 140});
    controller.cutoutChallengeIcon = AddText(title, 72, engine::TextAnchor::MiddleCenter, kDotColor);
  });
  engine::GameObject& safe = mode_parts::BuildSafeArea(canvasObject, controller);

  // The hints lie under the display and over the field; shown on explain levels only.
  engine::GameObject& hintLayer = Child(safe, "Hints", false);
  Place(hintLayer, {0, 0}, {1, 1});
  auto& hints = hintLayer.AddComponent<ChallengeHintControl>();
  hints.hintTemplate = ChallengeModeTemplate::kHintItemKey;
  controller.hintControl = hints;

  mode_parts::BuildLifeBar(safe, controller);

  // Seven dots under the bar; the last two slots (110 % and 120 %) only on the levels that show all.
  engine::GameObject& dots = mode_parts::BuildDotRow(safe, "Dots");
  engine::GameObject& allDots = Child(dots, "AllDots", false);
  Place(allDots, {0, 0}, {1, 1});
  controller.allDots = allDots;
  for (int i = 0; i < ChallengeInLevelController::kDotCount; ++i) {
    engine::GameObject& holder = i < 5 ? dots : allDots;
    mode_parts::BuildDotSlot(holder, controller, "DotSlot" + std::to_string(i), "Dot", i, 26, kDotColor);
  }

  engine::GameObject& title = Child(safe, "Title");
  Place(title, {0, 1}, {1, 1}, {0, -140}, {0, 50});
  controller.challengeIcon = AddText(title, 34, engine::TextAnchor::MiddleCenter, {1, 1, 1, 0.8f});
  controller.outSideUiImages.emplace_back(controller.challengeIcon);

  mode_parts::BuildComboText(safe, controller, 210);
  mode_parts::BuildEarlyLate(safe, controller, 280);

  engine::GameObject& autoPlay = Child(safe, "AutoPlayHint", false);
  Place(autoPlay, {0, 0}, {1, 0}, {0, 110}, {0, 60});
  AddImage(autoPlay, {0, 0, 0, 0.45f});
  engine::GameObject& autoText = Child(autoPlay, "Label");
  Place(autoText, {0, 0}, {1, 1});
  AddText(autoText, 32, engine::TextAnchor::MiddleCenter, white).SetText("AUTO");
  controller.autoPlayHint = autoPlay;

  mode_parts::BuildPauseHint(safe, controller);

  engine::GameObject& failed = mode_parts::BuildEndWords(safe, "Failed", "FAILED", mode_parts::kFailedColor);
  // Above the centre, with the level's name under it: the cut-out that slides in with it shows the
  // name at the centre.
  Place(failed, {0, 0.5f}, {1, 0.5f}, {0, kFailedCardRaise}, {0, 120});
  engine::GameObject& failedTitle = Child(failed, "Title");
  Place(failedTitle, {0, 0}, {1, 0}, {0, -60}, {0, 60});
  controller.faildChallengeIcon = AddText(failedTitle, 40, engine::TextAnchor::MiddleCenter, white);
  controller.failedAnim = failed;

  mode_parts::BuildCutoutMask(canvasObject, controller);
  controller.pauseUIControl = PauseTemplate::BuildChallenge(root, controller);
}

}  // namespace

void ChallengeModeTemplate::Register() {
  engine::Templates::Current().Register(kKey, Build);
  engine::Templates::Current().Register(kHintItemKey, BuildHintItem);
}

}  // namespace qylvane
