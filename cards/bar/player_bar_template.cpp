/*
 * Registers a builder under the bar's key; the builder makes a screen canvas, adds the
 * PlayerBarControl and fills its fields with references to the nodes, groups and tweens it
 * creates. Presses go from the buttons straight to the control's methods, and the control's tween
 * fields point at sets prepared here. The card layer's four show and hide sets share one canvas
 * group, while the bar slides by its rect and fades by a group of its own. Siblings built later
 * draw over earlier ones, so the order of the calls matters.
 */
#include "cards/bar/player_bar_template.h"

#include "cards/bar/player_bar_control.h"
#include "cards/card/card_templates.h"
#include "core/text/multi_language_service.h"
#include "engine/core/templates.h"
#include "engine/ui/rect_mask_2d.h"
#include "ui/kit/node.h"

namespace qylvane {
namespace {

using kit::Node;

// An empty answer from the language service counts as a missing text, so a button never ends up
// without a caption.
std::string Text(const char* key, const char* fallback) {
  std::string text = MultiLanguageService::GetLocaleText(key);
  return text.empty() ? fallback : text;
}

// Gives an animation a child of its own, which keeps its tweens and their control apart from those
// of the other sets.
Node TweenSet(const Node& parent, const char* name) { return parent.Child(name); }

void BuildBar(Node root, PlayerBarControl& bar, const kit::Theme& theme) {
  Node strip = root.Image("Bar", kit::TopStretch({}, {0, PlayerBarTemplate::kBarHeight}), theme.colours.bar, true);
  strip.Bind(bar.rectTransform);
  strip.Add<engine::Button>();
  strip.OnClick(bar, &PlayerBarControl::ShowQylcard);
  bar.selfCanvasGroup = &strip.AddGroup(1);

  Node background = strip.Image("CardBG", kit::RightStretch({}, {520, 0}), {1, 1, 1, 0.35f});
  bar.bgLoader = &background.Add<AddressableImageLoader>();

  Node frame = strip.Image("AvatarFrame", kit::Left({40, 0}, {170, 170}), theme.colours.panel);
  frame.Bind(bar.avatarDefaultRectTransform);
  // Clips the avatar image, which fills the frame, to the 170 x 170 square.
  frame.Add<engine::RectMask2D>();
  Node avatar = frame.Image("Avatar", kit::Fill(), theme.colours.white);
  avatar.Bind(bar.avatarRectTransform);
  bar.avatarLoader = &avatar.Add<AddressableImageLoader>();

  strip
      .Label("Name", kit::TopLeft({240, -28}, {700, 84}),
             theme.Plain(64).Align(engine::TextAnchor::MiddleLeft).OneLine())
      .Bind(bar.userName);
  Node bio = strip.Image("BioBG", kit::TopLeft({240, -122}, {640, 66}), theme.colours.white);
  bar.bioBG = &bio.Add<SimpleGradiate>();
  bio.Label("Bio", kit::Fill(24, 24, 0, 0), theme.Plain(40).Align(engine::TextAnchor::MiddleLeft).OneLine())
      .Bind(bar.bioText);

  // Shown and hidden: the bar slides down from above the screen, or back up.
  const float above = PlayerBarTemplate::kBarHeight + 49;
  // The slide covers 220 + 49 = 269 units, so the whole bar clears the top edge with 49 to spare.
  Node show = TweenSet(root, "ShowTween");
  show.SlideY(strip.rect(), above, 0, theme.motion.openSeconds);
  bar.showTween = &show.Add<TweenOneShootControl>();
  Node hide = TweenSet(root, "HideTween");
  hide.SlideY(strip.rect(), 0, above, theme.motion.closeSeconds);
  bar.hideTween = &hide.Add<TweenOneShootControl>();
  Node enter = TweenSet(root, "EnterTween");
  // Enter and exit change only the group's alpha, so they leave the place set by the show and hide
  // slides alone.
  enter.FadeIn(*bar.selfCanvasGroup, theme.motion.openSeconds);
  bar.enterTween = &enter.Add<TweenOneShootControl>();
  Node exit = TweenSet(root, "ExitTween");
  exit.FadeOut(*bar.selfCanvasGroup, theme.motion.closeSeconds);
  bar.exitTween = &exit.Add<TweenOneShootControl>();
}

void BuildCardLayer(Node root, PlayerBarControl& bar, const kit::Theme& theme) {
  Node layer = root.Child("CardLayer", kit::Fill());
  bar.cardLayer = &layer.object();
  // Starts at alpha 0, since both show sets bring the layer in by fading this group.
  auto& fade = layer.AddGroup(0);
  // Built before the target so that it lies beneath: the card and the buttons take their presses
  // first, and only a press beside them closes the card.
  Node backdrop = layer.Image("Backdrop", kit::Fill(), theme.colours.deepBackdrop, true);
  backdrop.Add<engine::Button>();
  backdrop.OnClick(bar, &PlayerBarControl::HideQylcard);
  Node exchangeBG = layer.Child("ExchangeBG", kit::Centre({}, {1080, 1920}));
  exchangeBG.Bind(bar.exchangeCardBGTransform);

  Node target = layer.Child("Target", kit::Centre({}, {1080, PlayerBarTemplate::kLayerHeight}));
  target.Bind(bar.qylcardTarget);
  const engine::Vector2 card{CardTemplates::kWidth, CardTemplates::kHeight};
  const float scale = PlayerBarTemplate::kCardScale;
  // Each entry carries the address of the control's field, so one loop builds the three holders
  // and binds each to its own field.
  for (const auto& [name, field, shown] :
       {std::tuple{"Card", &bar.qylcardContent, true}, std::tuple{"ToSend", &bar.qylcardToSendContent, false},
        std::tuple{"Self", &bar.selfQylcardContent, false}}) {
    Node content = target.Child(name, kit::Centre({}, card));
    // At 0.6 a 1385 x 2078 card takes about 831 x 1247 units of the 1080 x 1920 target, which
    // leaves room for the buttons below.
    content.rect().SetLocalScale({scale, scale, 1});
    // The exchange's copies wait unseen until an exchange moves them.
    content.AddGroup(shown ? 1 : 0, shown, shown);
    content.Bind(*field);
  }
  // A press on the card is the exchange's slide, never the backdrop's close.
  Node(*bar.qylcardContent).AddImage({0, 0, 0, 0}, true);
  // The copy that flies out hangs from the top by its lower edge, resting where the card rests.
  engine::RectTransform& toSend = engine::RectTransform::Of(*bar.qylcardToSendContent);
  // With the anchor on the target's top edge and the pivot on the card's lower edge, an anchored y
  // of 0 puts the whole card just above the target.
  toSend.SetAnchors({0.5f, 1}, {0.5f, 1});
  toSend.SetPivot({0.5f, 0});
  // Half the target plus half the scaled card: -960 - 623.4 = -1583.4, which is 623.4 below the
  // centre, exactly where the centred card's lower edge lies.
  toSend.SetAnchoredPosition({0, -PlayerBarTemplate::kLayerHeight * 0.5f - card.y * scale * 0.5f});

  Node holder = target.Button("CardHolderButton", kit::Bottom({-230, 150}, {380, 130}), theme.Accent(),
                              Text("playerBar.cardHolder", "Cards"));
  holder.OnClick(bar, &PlayerBarControl::OpenCardHolder);
  // Unseen and closed to touches until UpdateCardHolderButton finds cards to open.
  bar.cardHolderButtonCanvas = &holder.AddGroup(0, false, false);
  Node dot = holder.Image("HintDot", kit::TopRight({10, 10}, {44, 44}), theme.colours.danger);
  bar.hintDotCanvas = &dot.AddGroup(0, false, false);
  // The cards an exchange brought, counted on the button.
  Node count = holder.Label("Count", kit::TopLeft({14, 10}, {120, 56}), theme.Plain(40), "");
  target.Button("Close", kit::Bottom({230, 150}, {380, 130}), theme.Quiet(), Text("playerBar.close", "Close"))
      .OnClick(bar, &PlayerBarControl::HideQylcard);

  // Where an exchange's incoming cards appear, and their moves (the exchange screen plays them).
  Node income = layer.Child("IncomeCard", kit::Centre({}, card));
  income.Bind(bar.incomeCardTransform);
  // Only the moved property and the 0.3 s are fixed for the two income tweens; no target is set
  // here.
  Node incomeIn = income.Child("In");
  bar.incomeCardAnim = &incomeIn.AddTween(income.rect(), TweenInfo::TweenType::Scale, 0.3f);
  Node incomeOut = income.Child("Out");
  bar.incomeCardOutAnim = &incomeOut.AddTween(income.rect(), TweenInfo::TweenType::AnchoredMove, 0.3f);

  // New cards in the holder: a glow bursts from the dot and fades, the counter pops from its start size.
  Node glow = dot.Image("Glow", kit::Centre({}, {44, 44}), {1, 1, 1, 0.5f});
  Node hint = TweenSet(holder, "HintIn");
  bar.hintDotAnim = &hint.AddInit(glow.rect(), TweenInitInfo::TweenInitType::SizeDelta, {142, 142, 0, 0});
  // The counter starts at 0.9 of its size and grows to 1 in 0.35 s, while the glow fades over 0.5
  // s.
  bar.hintCountAnim = &hint.AddInit(count.rect(), TweenInitInfo::TweenInitType::Scale, {0.9f, 0.9f, 1, 0});
  TweenInfo& burst = hint.AddTween(glow.Get<engine::Image>(), TweenInfo::TweenType::Fade, 0.5f);
  // The glow rests at alpha 0, so without a fixed start the fade would run from 0 to 0 and show
  // nothing; this way it runs from 0.8 to 0.
  burst.useFixedStartValue = true;
  burst.fixedStart = {0.8f, 0, 0, 0};
  burst.target = 0;
  hint.AddTween(count.rect(), TweenInfo::TweenType::Scale, 0.35f).target3 = {1, 1, 1};
  bar.hintInAnim = &hint.Add<TweenOneShootControl>();
  // Overrides the 0.5 alpha given at creation, so the glow stays unseen until the hint plays.
  glow.Get<engine::Image>().SetColor({1, 1, 1, 0});

  Node show = TweenSet(layer, "ShowCard");
  show.FadeIn(fade, theme.motion.openSeconds);
  show.ScaleIn(target.rect(), theme.motion.openScale, theme.motion.openSeconds);
  bar.showQylcardAnim = &show.Add<TweenOneShootControl>();
  Node hideCard = TweenSet(layer, "HideCard");
  // Uses the same hideSeconds after which the copies are destroyed, so that the card has faded by
  // then.
  hideCard.FadeOut(fade, bar.hideSeconds);
  bar.hideQylcardAnim = &hideCard.Add<TweenOneShootControl>();
  Node direct = TweenSet(layer, "ShowDirectly");
  // Fades the layer without the scaling of ShowCard, so the target keeps its size throughout.
  direct.FadeIn(fade, theme.motion.openSeconds);
  bar.showQylcardDirectlyAnim = &direct.Add<TweenOneShootControl>();
  Node directOut = TweenSet(layer, "HideDirectly");
  directOut.FadeOut(fade, 0.6f);
  bar.hideQylcardDirectlyAnim = &directOut.Add<TweenOneShootControl>();
  // Switched off last, once its parts are built.
  layer.Active(false);
}

void Build(engine::GameObject& object, const PlayerBarTemplate::CardLayerExtra& extra) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  auto& bar = root.Add<PlayerBarControl>();
  // The card layer first, so that the bar draws over it while the card shows.
  BuildCardLayer(root, bar, theme);
  BuildBar(root, bar, theme);
  // Runs after both builders, so the extra parts can rely on the control's fields being set; an
  // empty function is skipped.
  if (extra && bar.cardLayer) extra(*bar.cardLayer, bar);
}

}  // namespace

void PlayerBarTemplate::Register(CardLayerExtra extra) {
  // The lambda owns the extra function, which must outlive this call because the building happens
  // later.
  engine::Templates::Current().Register(kKey,
                                        [extra = std::move(extra)](engine::GameObject& root) { Build(root, extra); });
}

}  // namespace qylvane
