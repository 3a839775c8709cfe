/*
 * Builds the shop tab's object tree and gives the tab its references and its two builders. Build
 * lays out the newcomer grid, the hint, the refresh bar and the scrolled list, and installs
 * BuildView and BuildGroup so that rows can be made whenever the list is filled. Frame makes the
 * parts shared by the kinds, and BuildView adds each kind's labels and picture. The parent's name,
 * "Slots" or "Items", selects the grid or group placing and any other name means a list row, so
 * renaming those nodes changes the layout.
 */
#include "collections/shop/shop_tab_template.h"

#include <string>

#include "collections/scene/collections_page.h"
#include "core/text/multi_language_service.h"
#include "ui/kit/scroll_list.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

using kit::Node;

constexpr float kSlotWidth = 290;
constexpr float kSlotHeight = 420;

std::string Text(const char* key, const char* fallback) { return MultiLanguageService::GetLocaleText(key, fallback); }

// Where a view goes: a row of the list, a half of the group, or a cell of the newcomer grid.
kit::Rect PlaceOf(const engine::RectTransform& parent, int slot) {
  const std::string& holder = parent.gameObject().name();
  if (holder == "Slots") {
    // Three cells to a row, y growing downwards as negative values. Slot 4 is column 1, row 1: x =
    // 20 + 305 = 325 and y = -20 - 440 = -460.
    const float x = 20 + static_cast<float>(slot % 3) * (kSlotWidth + 15);
    const float y = -20 - static_cast<float>(slot / 3) * (kSlotHeight + 20);
    return kit::TopLeft({x, y}, {kSlotWidth, kSlotHeight});
  }
  if (holder == "Items")
    return kit::Rect::Anchors({slot == 0 ? 0.0f : 0.5f, 0}, {slot == 0 ? 0.5f : 1.0f, 1}, {}, {-20, 0});
  // Rows are kRowHeight apart but 20 shorter, and start 10 down, which leaves a gap of 20 between
  // neighbours. BuildGroup repeats this formula and has to change with it.
  const float top = -static_cast<float>(slot) * ShopTabTemplate::kRowHeight - 10;
  return kit::TopStretch({0, top}, {-40, ShopTabTemplate::kRowHeight - 20});
}

// Adds to the object what each kind shares: the fades, the buy button, the sold mark and the
// refusal flash. View must derive from ShopItem, whose fields are filled here and whose Unlock is
// the click handler.
template <class View>
View& Frame(Node& object) {
  const kit::Theme& theme = kit::Theme::Game();
  View& view = object.Add<View>();
  auto& fade = object.Add<ShopItemFadeInOut>();
  fade.canvasGroup = object.AddGroup(1);
  // The fade in and the fade out each get a child of their own for tweens and control, which keeps
  // them apart though both drive the same canvas group.
  Node in = object.Child("FadeIn");
  in.FadeIn(*fade.canvasGroup, 0.25f);
  in.ScaleIn(object.rect(), 0.8f, 0.25f);
  fade.inAnim = in.Add<TweenOneShootControl>();
  Node out = object.Child("FadeOut");
  out.FadeOut(*fade.canvasGroup, 0.1f);
  fade.outAnim = out.Add<TweenOneShootControl>();

  Node buy = object.Button("Buy", kit::BottomRight({-16, 16}, {250, 90}), theme.Accent(), "");
  buy.OnClick(view, &ShopItem::Unlock);
  view.unlockButton = &buy.object();
  const kit::TextStyle price = theme.Plain(40).OneLine();
  // The button is made with an empty caption, which becomes the price. Its inset of 90 on the left
  // makes room for the currency word.
  buy.Find("Label").Place(kit::Fill(90, 10, 0, 0)).Get<engine::Text>().SetAlignment(engine::TextAnchor::MiddleRight);
  view.priceText = buy.Find("Label").Get<engine::Text>();
  // The coin and dot words occupy the same rectangle; SetInfo shows one of them according to
  // isCoinPrice.
  view.buyButtonCoinIcon =
      &buy.Label("Coin", kit::Left({12, 0}, {90, 60}), price.Colour(theme.colours.coin), Text("system.coin", "Coins"))
           .object();
  view.buyButtonDotIcon =
      &buy.Label("Dot", kit::Left({12, 0}, {90, 60}), price.Colour(theme.colours.dot), Text("system.dot", "Dots"))
           .object();
  // Takes the buy button's exact place, which works because SetInfo and OnBought show only one of
  // the two.
  Node sold = object.Label("Sold", kit::BottomRight({-16, 16}, {250, 90}), theme.Plain(40).Colour(theme.colours.gold),
                           Text("collections.shop.sold", "Owned"));
  view.unlockedButton = &sold.object();
  // Starts hidden, since SetInfo and OnBought decide when it shows. The sold animation below fades
  // this same image in.
  Node cover = object.Image("SoldCover", kit::Fill(), {0, 0, 0, 0.35f}).Active(false);
  view.soldCover = &cover.object();
  Node sold2 = object.Child("SoldAnim");
  sold2.FadeIn(cover.Get<engine::Image>(), 0.3f);
  view.soldAnim = sold2.Add<TweenOneShootControl>();
  Node refused = object.Child("NotEnough");
  // The button flashes red and turns back.
  auto& flash = refused.AddTween(buy.Get<engine::Image>(), TweenInfo::TweenType::Color, 0.4f);
  // A fixed start makes each flash begin at the danger colour, even when a click comes while the
  // last flash is still running. The target is the accent colour, so the button ends in its normal
  // look.
  flash.useFixedStartValue = true;
  flash.fixedStart = {theme.colours.danger.r, theme.colours.danger.g, theme.colours.danger.b, 1};
  flash.targetColor = theme.colours.accent;
  view.notEnoughAnim = refused.Add<TweenOneShootControl>();
  return view;
}

}  // namespace

ShopItem& ShopTabTemplate::BuildView(ShopRules::View kind, engine::RectTransform& parent, int slot) {
  const kit::Theme& theme = kit::Theme::Game();
  Node holder(parent.gameObject());
  const bool cell = parent.gameObject().name() == "Slots";
  const bool half = parent.gameObject().name() == "Items";
  // A grid cell takes the field colour because the newcomer panel behind it already has the panel
  // colour.
  Node object = holder.Image("Item" + std::to_string(slot), PlaceOf(parent, slot),
                             cell ? theme.colours.field : theme.colours.panel);
  const kit::TextStyle left = theme.Plain(40).Align(engine::TextAnchor::MiddleLeft).OneLine();
  const kit::TextStyle hint = theme.Hint().Align(engine::TextAnchor::MiddleLeft).OneLine();
  switch (kind) {
    case ShopRules::View::BioPair: {
      auto& view = Frame<ShopBioItem>(object);
      object.Label("Kind", kit::TopLeft({24, -16}, {400, 50}), hint, Text("collections.bio", "Bio"));
      object.Label("Title1", kit::TopLeft({24, -70}, {440, 60}), left.Colour(theme.colours.gold)).Bind(view.title1Text);
      object.Label("Title2", kit::TopLeft({24, -130}, {440, 60}), left.Colour(theme.colours.gold))
          .Bind(view.title2Text);
      return view;
    }
    case ShopRules::View::Layout: {
      auto& view = Frame<ShopLayoutItem>(object);
      // In a cell the preview is 290 - 2 * 16 = 258 wide and the name goes below it, at 16 + 150 +
      // 10 = 176. Elsewhere the name stands beside it, at 16 + 150 + 24 = 190.
      object.Image("Preview", kit::TopLeft({16, -16}, {cell ? 258.0f : 150.0f, 150}), theme.play.cardBand);
      object.Label("Name", kit::TopLeft({cell ? 16.0f : 190.0f, cell ? -176.0f : -16.0f}, {300, 60}), left)
          .Bind(view.nameText);
      return view;
    }
    case ShopRules::View::VerticalIllustration:
    case ShopRules::View::HorizontalIllustration: {
      auto& view = Frame<ShopIllustrationItem>(object);
      // A grid cell has the cover on top; a half row a small cover beside short texts; a row a large one.
      const float side = cell ? 258.0f : half ? 150.0f : 240.0f;
      object.Image("Cover", kit::TopLeft({16, -16}, {side, cell ? 170.0f : side}), theme.play.picture).Bind(view.cover);
      // The texts follow the cover: x is 190 in a half and 280 in a row, while in a cell they
      // start below it at 16 + 170 + 10 = 196.
      const float x = cell ? 16.0f : side + 40.0f;
      const float y = cell ? -196.0f : -16.0f;
      const float width = half ? 270.0f : 420.0f;
      object.Label("Type", kit::TopLeft({x, y}, {width, 50}), hint).Bind(view.typeText);
      object.Label("Name", kit::TopLeft({x, y - 54}, {width, 60}), left).Bind(view.nameText);
      // Only a full row has room for the illustrator. In a cell or a half illustratorText stays
      // null, which OnSetInfo's SetText tolerates.
      if (!cell && !half)
        object.Label("Illustrator", kit::TopLeft({x, y - 118}, {width, 50}), hint).Bind(view.illustratorText);
      return view;
    }
  }
  // Reached only by a value outside the enum; it gets the shared frame with no content of its own.
  return Frame<ShopItem>(object);
}

// The group takes up one list row. The node returned is named "Items", so PlaceOf puts slot 0 in
// its left half and any other slot in its right.
engine::RectTransform& ShopTabTemplate::BuildGroup(engine::RectTransform& parent, int row) {
  Node holder(parent.gameObject());
  const float top = -static_cast<float>(row) * kRowHeight - 10;
  Node group = holder.Child("Group", kit::TopStretch({0, top}, {-40, kRowHeight - 20}));
  // Keeps "Items" the second child, which is where makeGroup's contract promises the entries.
  group.Child("Spacer");
  return group.Child("Items", kit::Fill()).rect();
}

CollectionsShopTabControl& ShopTabTemplate::Build(kit::Node& contents) {
  const kit::Theme& theme = kit::Theme::Game();
  Node page(contents.object());
  auto& tab = CollectionsPage::Add<CollectionsShopTabControl>(contents, "Shop", &page);
  tab.makeView = &ShopTabTemplate::BuildView;
  tab.makeGroup = &ShopTabTemplate::BuildGroup;

  kit::ScrollList list = kit::VerticalScrollList(page, "List", kit::Fill(40, 40, 20, 20), theme.colours.ink);
  Node content = list.content;
  tab.content = &content.rect();

  // The content's first three children stay over the list's rebuilds; the tab stacks them.
  Node newcomer = content.Image("Newcomer", kit::TopStretch({0, 0}, {-40, 2 * kSlotHeight + 180}), theme.colours.panel)
                      .Active(false);
  tab.newcomerShop = &newcomer.object();
  newcomer.Label("Title", kit::TopStretch({0, -20}, {-60, 80}), theme.Title(),
                 Text("collections.shop.newcomer", "Newcomer shop"));
  // The grid starts 120 down, clear of the title, and is 2 * 420 + 60 = 900 high, which adds up to
  // the panel's 1020. Both heights derive from kSlotHeight, but the 180 and the 60 must be changed
  // together.
  tab.newcomerSlots = &newcomer.Child("Slots", kit::TopStretch({0, -120}, {-20, 2 * kSlotHeight + 60})).rect();
  Node hint = content
                  .Label("NewcomerHint", kit::TopStretch({0, 0}, {-80, 140}), theme.Body(),
                         Text("collections.shop.newcomerHint", "Collect every newcomer item to open the shop"))
                  .Active(false);
  tab.newcomerShopHint = &hint.object();
  // Unlike the newcomer panel and the hint, the bar starts visible. All three sit at the top until
  // LayOut stacks them.
  Node bar = content.Image("RefreshBar", kit::TopStretch({0, 0}, {-40, 120}), theme.colours.panel);
  tab.refreshBar = &bar.object();
  // The inset of 320 on the right keeps the text off the refresh button, which takes 280 + 14 =
  // 294 there.
  bar.Label("Time", kit::Fill(30, 320, 0, 0), theme.Body().Align(engine::TextAnchor::MiddleLeft).OneLine())
      .Bind(tab.refreshTimeText);
  Node refresh = bar.Button("Refresh", kit::Right({-14, 0}, {280, 96}), theme.Accent(),
                            Text("collections.shop.refresh", "Refresh"));
  // The bound true asks for a refresh of the list; the fetch after a refused purchase passes
  // false.
  refresh.OnClick(tab, &CollectionsShopTabControl::UpdateShop, true);
  tab.refreshButton = refresh.Get<engine::Button>();
  tab.refreshButtonText = refresh.Find("Label").Get<engine::Text>();
  // Hung from the page instead of the scrolled content, so the hint doesn't move with the list.
  tab.emptyHint->SetParent(&page.object());
  return tab;
}

}  // namespace qylvane
