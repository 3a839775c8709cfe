#include "gameplay/modes/challenge_mode_template.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/hints/challenge_hint_control.h"
#include "gameplay/hints/challenge_hint_item.h"
#include "gameplay/modes/challenge_in_level_controller.h"
#include "gameplay/modes/mode_template_parts.h"
#include "gameplay/pause/challenge_pause_ui_control.h"
#include "gameplay/pause/pause_template.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

namespace {

using kit::Node;

// A hint rises into place and fades in, then fades out over its item's outro time.
constexpr float kHintIntroTime = 0.3f;
constexpr float kHintWidth = 860.0f;
constexpr float kHintHeight = 120.0f;
// The band behind a hint's text, reaching this far past the text on every side, and its alpha.
constexpr float kHintBandMargin = 24.0f;
constexpr float kHintBandAlpha = 0.6f;
// How far the failure card stands above the screen's centre.
constexpr float kFailedCardRaise = 240.0f;
constexpr engine::Vector2 kMiddle{0.5f, 0.5f};

// One hint: its text on a dark band that the level's lines pass under, both hidden until the intro;
// the intro and the outro are tween groups on two children.
void BuildHintItem(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root(object);
  root.Place(kit::Centre({0, 0}, {kHintWidth, kHintHeight}));
  auto& item = root.Add<ChallengeHintItem>();
  const engine::Color shade = theme.play.shade;
  engine::Image& backing =
      root.Image("Band", kit::Rect::At(kit::Anchor::Fill, {0, 0}, {2 * kHintBandMargin, 2 * kHintBandMargin}),
                 {shade.r, shade.g, shade.b, 0})
          .Get<engine::Image>();
  item.backing = backing;
  engine::Text& text = root.Label("Text", kit::Fill(), theme.Plain(44).Colour({1, 1, 1, 0}).Rich()).Get<engine::Text>();
  item.text = text;
  item.rectTransform = &root.rect();

  Node intro = root.Child("Intro");
  intro.AddTween(root.rect(), TweenInfo::TweenType::AnchoredMove, kHintIntroTime).target2 = {0, 0};
  intro.FadeIn(text, kHintIntroTime);
  intro.FadeIn(backing, kHintIntroTime).target = kHintBandAlpha;
  item.intro = intro.Add<TweenOneShootControl>();

  Node outro = root.Child("Outro");
  outro.FadeOut(text, item.outroTime);
  outro.FadeOut(backing, item.outroTime);
  item.outro = outro.Add<TweenOneShootControl>();
}

void Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  const kit::TextStyle white = theme.Plain(40).Colour(theme.colours.white).Rich();
  Node root(object);
  auto& controller = root.Add<ChallengeInLevelController>();

  engine::GameObject& canvasObject = mode_parts::BuildPlayCanvas(object, controller);
  // The cut-out shows the level's short title.
  mode_parts::BuildCutout(canvasObject, controller, [&controller, &white, &theme](engine::GameObject& cutout) {
    Node(cutout)
        .Label("Title", kit::MiddleStretch({0, 0}, {0, 140}), white.Size(72).Colour(theme.play.challengeDot))
        .Bind(controller.cutoutChallengeIcon);
  });
  Node safe(mode_parts::BuildSafeArea(canvasObject, controller));

  // The hints lie under the display and over the field; shown on explain levels only.
  auto& hints = safe.Child("Hints", kit::Fill(), false).Add<ChallengeHintControl>();
  hints.hintTemplate = ChallengeModeTemplate::kHintItemKey;
  controller.hintControl = hints;

  mode_parts::BuildLifeBar(safe.object(), controller);

  // Seven dots under the bar; the last two slots (110 % and 120 %) only on the levels that show all.
  engine::GameObject& dots = mode_parts::BuildDotRow(safe.object(), "Dots");
  engine::GameObject& allDots = Node(dots).Child("AllDots", kit::Fill(), false).Bind(controller.allDots).object();
  for (int i = 0; i < ChallengeInLevelController::kDotCount; ++i) {
    engine::GameObject& holder = i < 5 ? dots : allDots;
    mode_parts::BuildDotSlot(holder, controller, "DotSlot" + std::to_string(i), "Dot", i, 26, theme.play.challengeDot);
  }

  safe.Label("Title", kit::TopStretch({0, -140}, {0, 50}).Pivot(kMiddle), white.Size(34).Colour(theme.play.title))
      .Bind(controller.challengeIcon);
  controller.outSideUiImages.emplace_back(controller.challengeIcon);

  mode_parts::BuildComboText(safe.object(), controller, 210);
  mode_parts::BuildEarlyLate(safe.object(), controller, 280);

  Node autoPlay = safe.Image("AutoPlayHint", kit::BottomStretch({0, 110}, {0, 60}).Pivot(kMiddle), theme.play.plate)
                      .Active(false)
                      .Bind(controller.autoPlayHint);
  autoPlay.Label("Label", kit::Fill(), white.Size(32), "AUTO");

  mode_parts::BuildPauseHint(safe.object(), controller);

  // Above the centre, with the level's name under it: the cut-out that slides in with it shows the
  // name at the centre.
  Node failed = Node(mode_parts::BuildEndWords(safe.object(), "Failed", "FAILED", theme.play.failed))
                    .Place(kit::MiddleStretch({0, kFailedCardRaise}, {0, 120}));
  failed.Label("Title", kit::BottomStretch({0, -60}, {0, 60}).Pivot(kMiddle), white)
      .Bind(controller.faildChallengeIcon);
  controller.failedAnim = &failed.object();

  mode_parts::BuildCutoutMask(canvasObject, controller);
  controller.pauseUIControl = PauseTemplate::BuildChallenge(object, controller);
}

}  // namespace

void ChallengeModeTemplate::Register() {
  engine::Templates::Current().Register(kKey, Build);
  engine::Templates::Current().Register(kHintItemKey, BuildHintItem);
}

}  // namespace qylvane
