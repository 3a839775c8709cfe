/*
 * Builds the holder, its pages, headers, items and the large card as object trees in code, and
 * registers each builder under its key. The builders add the controls and store references to the
 * parts they drive in their public fields, where the control code finds its animations, groups and
 * layers. Page and bar animations are child objects that carry tweens and a TweenOneShootControl.
 * Register has to run before the holder is opened, since the opener, Initialise and Rebuild create
 * objects by these keys.
 */
#include "cards/holder/card_holder_template.h"

#include <string>

#include "cards/card/card_templates.h"
#include "cards/holder/card_holder_control.h"
#include "cards/holder/card_holder_tab_control.h"
#include "cards/holder/large_player_card_item.h"
#include "cards/holder/player_card_item.h"
#include "core/text/multi_language_service.h"
#include "engine/core/templates.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "ui/kit/node.h"
#include "ui/tween/rect_tween.h"

namespace qylvane {
namespace {

using kit::Node;
using T = CardHolderTemplate;

std::string Text(const char* key, const char* fallback) {
  std::string text = MultiLanguageService::GetLocaleText(key);
  return text.empty() ? fallback : text;
}

TweenOneShootControl& Set(Node set) { return set.Add<TweenOneShootControl>(); }

void BuildPage(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root(object);
  root.Place(kit::Fill());
  // The page starts transparent and without touches; SetStatus or an entering slide turns it on.
  auto& group = root.AddGroup(0, false, false);
  auto& page = root.Add<CardHolderTabControl>();
  page.canvasGroup = &group;

  Node viewport = root.Child("Viewport", kit::Fill());
  viewport.Add<engine::RectMask2D>();
  // 1620 is only the starting height; UpdateSize replaces it from the parent's real shape.
  Node scroll = viewport.Child("Scroll", kit::Centre({}, {CardHolderTabControl::kPageWidth, 1620}));
  scroll.Bind(page.scrollContent);
  // An invisible face: a drag anywhere on the page scrolls it.
  scroll.AddImage({0, 0, 0, 0}, true);
  Node cards = scroll.Child("Cards", kit::TopStretch());
  cards.Bind(page.contentTransform);
  auto& flow = cards.Add<FlowLayoutGroup>();
  flow.spacing = T::kSpacing;
  flow.SetPadding({40, 20, 30, 60});
  page.flowLayoutGroup = &flow;
  auto& fitter = cards.Add<engine::ContentSizeFitter>();
  fitter.SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  page.contentSizeFitter = &fitter;
  auto& scrolling = scroll.Add<engine::ScrollRect>();
  scrolling.content = &cards.rect();
  scrolling.horizontal = false;

  Node large = root.Child("Large", kit::Fill());
  page.largeCardLayer = &large.object();
  Node dim = large.Image("Dim", kit::Fill(), theme.colours.deepBackdrop);
  // A group of its own lets the backdrop fade without the page; it starts transparent and lets
  // touches through to the cards.
  auto& dimGroup = dim.AddGroup(0, false, false);
  page.showLargeCardAnim = &Set(large.Child("ShowLarge"));
  page.showLargeCardAnim->gameObject();
  Node(page.showLargeCardAnim->gameObject()).FadeIn(dimGroup, 0.25f);
  page.hideLargeCardAnim = &Set(large.Child("HideLarge"));
  Node(page.hideLargeCardAnim->gameObject()).FadeOut(dimGroup, 0.25f);

  // The tab changes: the page comes in or goes out sideways while it fades.
  const auto slide = [&](const char* name, float from, float to, bool in) -> TweenOneShootControl& {
    // Each slide is an object of its own, so one can be played or stopped without the others. It
    // moves the viewport but fades the group of the whole page.
    Node set = root.Child(name);
    TweenInfo& move = set.AddTween(viewport.rect(), TweenInfo::TweenType::AnchoredMoveX, 0.3f);
    // The fixed start makes an entering page begin at its side wherever its last slide left it:
    // from the right it goes from 300 to 0 in 0.3 seconds.
    move.useFixedStartValue = true;
    move.fixedStart = {from, 0, 0, 0};
    move.target = to;
    if (in) {
      set.FadeIn(group, 0.3f);
    } else {
      set.FadeOut(group, 0.3f);
    }
    return Set(set);
  };
  page.enterFromLeftAnim = &slide("EnterFromLeft", -300, 0, true);
  page.enterFromRightAnim = &slide("EnterFromRight", 300, 0, true);
  page.exitToLeftAnim = &slide("ExitToLeft", 0, -300, false);
  page.exitToRightAnim = &slide("ExitToRight", 0, 300, false);
}

void BuildHeader(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root(object);
  root.Place(kit::TopLeft({}, {CardHolderTabControl::kPageWidth - 40, 90}));
  // Rebuild writes into the text it finds below the header, so a further label here could take the
  // text instead.
  root.Label("Month", kit::Fill(10, 0, 0, 0),
             theme.Plain(52).Colour(theme.colours.gold).Align(engine::TextAnchor::MiddleLeft));
}

void BuildItem(engine::GameObject& object) {
  Node root(object);
  root.Place(kit::TopLeft({}, {T::kItemWidth, T::kItemHeight}));
  root.AddImage({0, 0, 0, 0}, true);
  auto& item = root.Add<PlayerCardItem>();
  item.canvasGroup = &root.AddGroup(1);
  root.Add<engine::Button>();
  root.OnClick(item, &PlayerCardItem::ShowLargeImage);
  // The card keeps its full size inside Content, and the scale fits it to the item the layout
  // measures: an item half as wide as a card would give 0.5. One factor serves both axes, so the
  // item has to keep the card's proportions.
  Node content = root.Child("Content", kit::Centre({}, {CardTemplates::kWidth, CardTemplates::kHeight}));
  const float s = T::kItemWidth / CardTemplates::kWidth;
  content.rect().SetLocalScale({s, s, 1});
  content.Bind(item.content);
}

RectTransformTween& CardTween(Node root, LargePlayerCardItem& large, float seconds) {
  auto& tween = root.Add<RectTransformTween>();
  tween.target = &root.rect();
  tween.duration = seconds;
  tween.easeType = TweenInfo::EaseType::OutCubic;
  // The large card and the grid item have different parents, one of them scaled, so their local
  // positions couldn't be compared.
  tween.useGlobalPosition = true;
  RectTweenTarget& scale = tween.extraTargets.emplace_back();
  scale.dimension = 1;
  const float item = T::kItemWidth / CardTemplates::kWidth;
  // Start and end are both the item scale, so as built the tween keeps the size; another end has
  // to be set before a card can grow.
  scale.start = {item, item, item, item};
  scale.end = scale.start;
  kit::Listen(scale.onUpdateFloat, large, [](LargePlayerCardItem& l, float s) {
    if (l.content) engine::RectTransform::Of(*l.content).SetLocalScale({s, s, 1});
  });
  return tween;
}

void BuildLargeCard(engine::GameObject& object) {
  Node root(object);
  root.Place(kit::Centre({}, {T::kItemWidth, T::kItemHeight}));
  root.AddImage({0, 0, 0, 0}, true);
  auto& large = root.Add<LargePlayerCardItem>();
  root.Add<engine::Button>();
  root.OnClick(large, &LargePlayerCardItem::HideLargeImage);
  Node content = root.Child("Content", kit::Centre({}, {CardTemplates::kWidth, CardTemplates::kHeight}));
  const float s = T::kItemWidth / CardTemplates::kWidth;
  content.rect().SetLocalScale({s, s, 1});
  content.Bind(large.content);
  large.toUnlockedRectTween = &CardTween(root, large, 0.35f);
  RectTransformTween& back = CardTween(root, large, 0.3f);
  // Only the way back reports its end: the object is destroyed once it has returned, while the way
  // out leaves it standing.
  back.useOnOver = true;
  kit::Listen(back.onOver, large, &LargePlayerCardItem::DestroyObject);
  large.backTween = &back;
}

void BuildHolder(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  // Transparent until showAnim fades it in, which ShowRoutine plays after the pages are rebuilt,
  // so the building isn't seen.
  auto& group = root.AddGroup(0);
  auto& holder = root.Add<CardHolderControl>();
  root.Image("Backdrop", kit::Fill(), theme.colours.panel, true);

  Node pages = root.Child("Pages", kit::Fill(0, 0, 0, T::kTopBarHeight));
  holder.tabsTransform = &pages.object();
  // Must be the first child: Initialise takes the front child as tab 0 and adds the set pages
  // behind it.
  BuildPage(pages.Child("All").object());

  Node bar = root.Image("TopBar", kit::TopStretch({}, {0, T::kTopBarHeight}), theme.colours.bar, true);
  bar.Label("Title", kit::TopLeft({50, -30}, {700, 90}), theme.Title().Align(engine::TextAnchor::MiddleLeft),
            Text("cardHolder.title", "Card holder"));
  bar.Button("Close", kit::TopRight({-40, -25}, {240, 100}), theme.Quiet(), Text("cardHolder.close", "Close"))
      .OnClick(holder, &CardHolderControl::Close);
  Node tabs = bar.Child("Tabs", kit::BottomStretch({0, 30}, {-80, 120}));
  const float width = 230, gap = 20;
  const auto place = [&](int i) { return kit::Left({i * (width + gap), 0}, {width, 110}); };
  Node all = tabs.Button("All", place(0), theme.Quiet(), Text("cardHolder.all", "All"));
  all.OnClick(holder, &CardHolderControl::SetTab, 0);
  holder.setButtonStates.push_back(&all.Get<engine::Image>());
  for (int k = 0; k < T::kSetButtons; ++k) {
    Node button = tabs.Button("Set" + std::to_string(k), place(k + 1), theme.Quiet(), "");
    button.OnClick(holder, &CardHolderControl::SetTab, k + 1);
    // setButtonStates already holds All at 0, so set k is entry k + 1 here, like its tab index,
    // but entry k in the other three lists.
    holder.setButtonStates.push_back(&button.Get<engine::Image>());
    holder.setTabButtons.push_back(&button.object());
    Node icon = button.Image("Icon", kit::Left({12, 0}, {60, 60}), theme.colours.white);
    holder.setButtonImages.push_back(&icon.Add<AddressableImageLoader>());
    Node label = button.Find("Label");
    label.rect().SetAnchors({0, 0}, {1, 1});
    // At 230 - 80 = 150 wide and moved 36 right of centre, the label spans 76 to 226, clear of the
    // icon, which ends at 12 + 60 = 72.
    label.rect().SetSizeDelta({-80, 0});
    label.rect().SetAnchoredPosition({36, 0});
    label.Get<engine::Text>().SetFontSize(30);
    label.Get<engine::Text>().SetWrap(false);
    holder.setButtonTexts.push_back(&label.Get<engine::Text>());
    // Initialise shows a button only when there is a set for it; the rest stay hidden.
    button.Active(false);
  }
  Node showBar = bar.Child("ShowTopBar");
  // Moves the bar from one bar height away back to its place at 0; hideBar does the reverse on the
  // same rect.
  showBar.SlideY(bar.rect(), T::kTopBarHeight, 0, theme.motion.openSeconds);
  holder.showTopBarAnim = &Set(showBar);
  Node hideBar = bar.Child("HideTopBar");
  hideBar.SlideY(bar.rect(), 0, T::kTopBarHeight, theme.motion.closeSeconds);
  holder.hideTopBarAnim = &Set(hideBar);
  Node show = root.Child("Show");
  show.FadeIn(group, theme.motion.openSeconds);
  holder.showAnim = &Set(show);
}

}  // namespace

void CardHolderTemplate::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(kKey, BuildHolder);
  templates.Register(CardHolderControl::kSetPageTemplate, BuildPage);
  templates.Register(CardHolderTabControl::kHeaderTemplate, BuildHeader);
  templates.Register(CardHolderTabControl::kItemTemplate, BuildItem);
  templates.Register(kLargeKey, BuildLargeCard);
}

}  // namespace qylvane
