/*
 * Builds the challenge screen, its card and its cut-in as trees of nodes, and binds the built
 * objects to the fields of ChallengeControl and ChallengeLevelItem, through which they are driven
 * afterwards. Register stores a builder for the card and one for the scene. BuildCard assembles a
 * card with BuildIcon and BuildDetails. Build fills the screen's root, then has BuildCutIn make a
 * second root with the same icon helper, and instantiates the items panel last.
 */
#include "songselect/challenge/challenge_template.h"

#include <string>

#include "core/text/multi_language_service.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "gameplay/modes/challenge_mode_template.h"
#include "online/items/get_item_disp_template.h"
#include "songselect/challenge/challenge_content_scaler.h"
#include "songselect/challenge/challenge_control.h"
#include "songselect/challenge/challenge_icon.h"
#include "songselect/challenge/challenge_level_item.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/tween/tween_one_shoot_control.h"
#include "ui/tween/tween_state_control.h"

namespace qylvane {

namespace {

using kit::Node;

constexpr float kUnfoldSeconds = 0.25f;
constexpr float kPlayScaleSeconds = 0.5f;
constexpr float kConditionRow = 90;
// The texts beside a mark are inset by 70, which leaves 70 - 44 = 26 between the two; a mark wider
// than 70 would run into the text.
constexpr float kMark = 44;

std::string Text(const char* key) { return MultiLanguageService::GetLocaleText(key, key); }

// The short title drawn twice, the first time as its shadow, over the mark of its kind.
ChallengeIcon& BuildIcon(Node at, const kit::Theme& theme, int size) {
  auto& icon = at.Add<ChallengeIcon>();
  at.Image("ChallengeMark", kit::Fill(), theme.colours.gold).Bind(icon.challengeIcon);
  // Starts hidden so that the two marks do not overlap before ChallengeIcon::SetInfo picks one.
  at.Image("TopicMark", kit::Fill(), theme.colours.info, false).Active(false).Bind(icon.topicIcon);
  const kit::TextStyle style = theme.Plain(size).OneLine();
  // The opposite insets move the box by 4 on each axis without changing its size, and being added
  // before the text keeps the shadow beneath it.
  at.Label("Shadow", kit::Fill(4, -4, -4, 4), style.Colour(theme.colours.goldCore)).Bind(icon.manualShadow);
  at.Label("Text", kit::Fill(), style.Colour(theme.colours.ink)).Bind(icon.littleText);
  return icon;
}

void BuildDetails(Node card, ChallengeLevelItem& item, const kit::Theme& theme) {
  Node details = card.Child("Details", kit::Fill());
  // Starts transparent and closed to touches, in agreement with the card's isExpand_ = false;
  // Expand(true) then has a fade to play.
  item.details = details.AddGroup(0, false, false);
  details.Label("Describe", kit::TopStretch({0, -300}, {-80, 170}), theme.Body()).Bind(item.desc);
  const kit::TextStyle line = theme.Plain(theme.fonts.body).Align(engine::TextAnchor::MiddleLeft);
  // Each pass appends one entry to each of the three lists, so index i means the same line in all
  // of them, as SetInfo expects. The rows sit at -500, -590 and -680. A fourth would land at -770
  // and, being 80 high, overlap the drop row at -800, so raising kConditionLines means moving what
  // lies below.
  for (int i = 0; i < ChallengeTemplate::kConditionLines; ++i) {
    Node row = details.Child("Condition" + std::to_string(i), kit::TopStretch({0, -500 - i * kConditionRow}, {-80, 80}),
                             false);
    item.conditionTextObjs.emplace_back(&row.object());
    item.conditionDoneMarks.emplace_back(
        &row.Image("Done", kit::Left({0, 0}, {kMark, kMark}), theme.items.layout).Active(false).object());
    item.conditionTexts.emplace_back(&row.Label("Text", kit::Fill(70, 0, 0, 0), line).Get<engine::Text>());
  }
  Node drop = details.Child("Drop", kit::TopStretch({0, -800}, {-80, 90}));
  Node dot = drop.Child("Dot", kit::Fill(), false).Bind(item.dropDot);
  dot.Image("Mark", kit::Left({0, 0}, {kMark, kMark}), theme.colours.dot);
  dot.Label("Count", kit::Fill(70, 0, 0, 0), line.Colour(theme.colours.dot)).Bind(item.dropDotNum);
  // Added last in the row so that it lies over the mark and the count; SetInfo shows it on a
  // passed level, where its 0.7 alpha dims them.
  item.dropGrayMasks.emplace_back(
      &drop.Image("GrayMask", kit::Fill(), {0.13f, 0.14f, 0.18f, 0.7f}).Active(false).object());

  Node play = details.Child("Play", kit::Bottom({0, 60}, {460, 140}));
  play.AddImage(theme.colours.accent, true);
  auto& button = play.Add<engine::Button>();
  item.playButton = button;
  // Two faces for one button: SetInfo swaps which of them shows, and a passed level's button
  // changes its look without being disabled there.
  play.Image("WithColor", kit::Fill(), theme.colours.accent).Bind(item.buttonWithColor);
  play.Image("WithoutColor", kit::Fill(), theme.colours.quiet).Active(false).Bind(item.buttonWithoutColor);
  play.Label("Label", kit::Fill(), theme.Plain(theme.fonts.button)).Bind(item.buttonText);

  // The unfold and the fold are separate tween sets over the same details group, and Expand plays
  // one or the other.
  Node intro = card.Child("Intro");
  intro.FadeIn(*item.details, kUnfoldSeconds);
  item.intro = intro.Add<TweenOneShootControl>();
  Node outro = card.Child("Outro");
  outro.FadeOut(*item.details, kUnfoldSeconds);
  item.outro = outro.Add<TweenOneShootControl>();
}

void BuildCutIn(ChallengeControl& screen, const kit::Theme& theme) {
  // Created in the world and not under the screen's root, so the cut-in has a canvas and a sorting
  // layer of its own and the fades of the screen's content do not reach it.
  engine::GameObject& object = engine::World::Current().Create(ChallengeTemplate::kCutInRoot);
  Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Play);
  engine::CanvasGroup& group = root.AddGroup(1);
  screen.levelCutIn = &object;
  root.Image("Colour", kit::Fill(), theme.play.cutout, true);
  Node band = root.Image("Band", kit::MiddleStretch({0, 0}, {0, 640}), theme.colours.panel);
  Node icon = band.Child("Icon", kit::Top({0, -80}, {300, 110}));
  screen.inLevelChallengeIcon = BuildIcon(icon, theme, 48);
  screen.cutInIconScale = &icon.rect();
  band.Label("Title", kit::MiddleStretch({0, -20}, {-160, 140}), theme.Title().Size(84).OneLine())
      .Bind(screen.cutInTitle);
  band.Label("LitTitle", kit::BottomStretch({0, 90}, {-160, 70}), theme.Body()).Bind(screen.litTitle);
  band.Image("Stripe", kit::TopStretch({0, 0}, {0, 16}), theme.play.challengeDot);
  // State 1, once the level is the active scene: the cut-in fades away over it.
  auto& states = root.Add<TweenStateControl>();
  // The position in this list is the state's number: Waiting, which has no tween, is 0 and Leaving
  // is 1. Swapping the two additions would swap the states.
  states.stateAnimationControllers.emplace_back(&root.Child("Waiting").object());
  Node leaving = root.Child("Leaving");
  leaving.FadeOut(group, 0.5f);
  states.stateAnimationControllers.emplace_back(&leaving.object());
  screen.cutInAnimation = states;
  // The finished cut-in stays hidden until it is activated through levelCutIn.
  object.SetActive(false);
}

}  // namespace

void ChallengeTemplate::BuildCard(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  Node card(object);
  card.Place(kit::Centre({0, 0}, {kCardWidth, kCardHeight}));
  auto& item = card.Add<ChallengeLevelItem>();
  item.group = card.AddGroup(1);
  card.Image("Face", kit::Fill(), theme.colours.panel);
  card.Image("Stripe", kit::TopStretch({0, 0}, {0, 14}), theme.play.challengeDot);
  item.icon = BuildIcon(card.Child("Icon", kit::Top({0, -50}, {300, 100})), theme, 44);
  card.Label("Title", kit::TopStretch({0, -180}, {-80, 100}), theme.Title().Size(60)).Bind(item.title);
  BuildDetails(card, item, theme);
  // A child of the card and not of its details, so folding the card does not fade the mark. It
  // starts hidden, and ClearAnimation turns it on and off.
  card.Label("Clear", kit::Centre({0, 80}, {560, 200}), theme.Title().Size(120).Colour(theme.colours.gold), "CLEAR")
      .Active(false)
      .Bind(item.clear);

  Node toPlay = card.Child("ToPlay");
  // This tween and the one below both scale the card's own rect over 0.5 seconds, but sit on nodes
  // of their own so that each can be played without the other.
  item.toPlay = toPlay.AddTween(card.rect(), TweenInfo::TweenType::Scale, kPlayScaleSeconds);
  item.toPlay->target3 = {1, 1, 1};
  Node back = card.Child("BackFromPlay");
  item.backFromPlay = back.ScaleIn(card.rect(), 1, kPlayScaleSeconds);
}

void ChallengeTemplate::Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  auto& screen = root.Add<ChallengeControl>();
  screen.canvasRectTransform = &root.rect();
  // The screen receives the card's template key, not a built card; no card is made while the scene
  // is being built.
  screen.cardTemplate = kCardKey;
  screen.challengeInLevelController = ChallengeModeTemplate::kKey;
  screen.titleColor = theme.play.challengeDot;
  screen.itemColor = theme.colours.text;
  root.Image("Background", kit::Fill(), theme.colours.field);

  Node content = root.Child("Content", kit::Fill());
  screen.screenContentRect = &content.rect();
  content.Add<ChallengeContentScaler>();
  engine::CanvasGroup& shown = content.AddGroup(1);
  content.Label("Title", kit::TopStretch({0, -230}, {-200, 120}), theme.Title().Size(72).OneLine(),
                Text(ChallengeLevelTable::kChallengeTitleKey));
  // The row takes its height from kCardHeight, so resizing the card resizes the row with it.
  screen.levelsContent = &content.Child("Row", kit::MiddleStretch({0, -40}, {0, kCardHeight})).rect();
  Node hint = content.Child("FinalHint", kit::BottomStretch({0, 110}, {-160, 110}), false);
  screen.finalHint = hint.AddGroup(1, false);
  hint.Image("Plate", kit::Fill(), theme.colours.notice);
  hint.Label("Text", kit::Fill(), theme.Plain(40).Colour(theme.colours.gold), Text("challenge.finalHint"));

  // Attached to the root beside Content, so the intro and outro fades, which act on Content's
  // group, leave the button as it is.
  root.Button("Back", kit::TopLeft({40, -60}, {220, 110}), theme.Quiet(), "Back")
      .OnClick(screen, [](ChallengeControl& s) { s.Back(); });

  Node intro = root.Child("Intro");
  intro.FadeIn(shown, theme.motion.openSeconds * 2);
  screen.intro = intro.Add<TweenOneShootControl>();
  Node outro = root.Child("Outro");
  outro.FadeOut(shown, theme.motion.closeSeconds * 2);
  screen.outro = outro.Add<TweenOneShootControl>();

  BuildCutIn(screen, theme);
  // When no panel can be made, getItemDispControl stays unset and the rest of the screen is still
  // built.
  if (engine::GameObject* panel = engine::Instantiate(GetItemDispTemplate::kKey)) {
    screen.getItemDispControl = panel->GetComponent<GetItemDispControl>();
  }
}

void ChallengeTemplate::Register() {
  // Only the builders are stored here; a card's tree is built when its template is instantiated,
  // and the screen's when the scene is loaded.
  engine::Templates::Current().Register(kCardKey, [](engine::GameObject& root) { BuildCard(root); });
  engine::SceneLoader::Current().Register(ChallengeControl::kSceneName, [] {
    // The card's builder is handed a root, but the scene's is not, so it creates one under the
    // scene's name.
    engine::GameObject& root = engine::World::Current().Create(ChallengeControl::kSceneName);
    Build(root);
  });
}

}  // namespace qylvane
