/*
 * Builds the node trees for the layouts page, its large view and the make-card editor, and
 * connects them to their controllers. Build creates the page and gives the tab control one builder
 * function for each part, which the controllers call when they need it. AddLargeParent must also
 * run before a tap on a cell can open anything, because the cell gives up while that parent is
 * unset. Each builder returns the controller it added with its references filled in, but without
 * data: that arrives later through the controller's SetInfo or similar calls.
 */
#include "collections/layouts/layout_tab_template.h"

#include <string>

#include "cards/card/card_templates.h"
#include "collections/editors/make_card_controls.h"
#include "collections/layouts/layout_rules.h"
#include "collections/scene/collections_page.h"
#include "core/text/multi_language_service.h"
#include "ui/kit/scroll_list.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

// The second argument is the English text handed over as the fallback for the key.
std::string Text(const char* key, const char* fallback) { return MultiLanguageService::GetLocaleText(key, fallback); }

}  // namespace

CollectionsLayoutTabControl& LayoutTabTemplate::Build(kit::Node& contents) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node page(contents.object());
  auto& tab = CollectionsPage::Add<CollectionsLayoutTabControl>(contents, "Layout", &page);
  kit::ScrollList list = kit::VerticalScrollList(
      page, "List", kit::Rect::Anchors({0, 0}, {1, 1}, {0, 60}, {-80, -120}).Pivot({0.5f, 0}), theme.colours.ink);
  tab.contentTransform = &list.content.rect();
  tab.controls = &list.view.AddGroup(1);
  // The builders return references while the tab stores functions returning pointers, hence the
  // address-of. Null is how a maker reports failure, and these never do.
  tab.makeCell = [](engine::RectTransform& parent, int index) { return &BuildCell(parent, index); };
  tab.makeLargeView = [](engine::RectTransform& parent) { return &BuildLargeView(parent); };
  tab.makeMakeCardEntry = [](engine::RectTransform& parent) { return &BuildMakeCardEntry(parent); };
  tab.makeEditorCard = [](engine::RectTransform& parent) { return &BuildEditorCard(parent); };
  tab.makeEditorPanel = [](engine::RectTransform& parent) { return &BuildEditorPanel(parent); };
  // The hint must already exist when Add returns, as it is used unchecked. Moving it to the page
  // keeps it out of the scrolling content.
  tab.emptyHint->SetParent(&page.object());
  return tab;
}

void LayoutTabTemplate::AddLargeParent(CollectionsLayoutTabControl& tab, kit::Node& screenRoot) {
  tab.LargeLayoutParent = &screenRoot.Child("LargeLayouts", kit::Fill()).rect();
}

LayoutItem& LayoutTabTemplate::BuildCell(engine::RectTransform& parent, int index) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node grid(parent.gameObject());
  // Same scheme as a text line: left to right, then down, with gaps of 20. Index 4 is column 1,
  // row 1: left = 20 + 320 = 340 and top = -20 - 470 = -490.
  const float left = 20 + static_cast<float>(index % kColumns) * (kCellWidth + 20);
  const float top = -20 - static_cast<float>(index / kColumns) * (kCellHeight + 20);
  kit::Node cell = grid.Image("Item" + std::to_string(index), kit::TopLeft({left, top}, {kCellWidth, kCellHeight}),
                              theme.colours.panel, true);
  auto& item = cell.Add<LayoutItem>();
  item.canvasGroup = &cell.AddGroup(1);
  cell.Add<engine::Button>();
  cell.OnClick(item, &LayoutItem::ShowLargeImage);
  // The inset of 6 on each side leaves 288 of the cell's 300 units, the width from which the card
  // copy's scale is taken.
  item.content = &cell.Child("Card", kit::Fill(6, 6, 6, 6)).object();
  item.newLayoutHintDot =
      &cell.Image("NewDot", kit::TopRight({-10, -10}, {30, 30}), theme.colours.danger).Active(false).object();
  return item;
}

LargeLayoutItem& LayoutTabTemplate::BuildLargeView(engine::RectTransform& parent) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(parent.gameObject());
  kit::Node view = root.Image("Large", kit::Fill(), theme.colours.field, true);
  auto& large = view.Add<LargeLayoutItem>();
  // A tap anywhere on the view closes it once it may be closed.
  view.Add<engine::Button>();
  view.OnClick(large, &LargeLayoutItem::HideLargeImage);
  // The size here holds for a 9:16 screen; the view's SetInfo replaces it with one fitted to the
  // real screen.
  kit::Node card = view.Child("Card", kit::Centre({}, {LayoutRules::kOpenWidth, LayoutRules::kOpenHeight}));
  large.card = &card.rect();
  // card and content are the same object, so resizing the card also changes the width its copy is
  // scaled to.
  large.content = &card.object();
  // The group sits on the card and not on the view, so fading the card for the editor leaves the
  // backdrop in place.
  large.layoutItemFade = &card.AddGroup(1, false, false);
  return large;
}

LargeLayoutMakeCardControl& LayoutTabTemplate::BuildMakeCardEntry(engine::RectTransform& parent) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(parent.gameObject());
  kit::Node button = root.Button("MakeCard", kit::Bottom({0, 180}, {560, 150}), theme.Accent(),
                                 Text("collections.layout.makeCard", "Make my card"));
  auto& entry = button.Add<LargeLayoutMakeCardControl>();
  // The entry hides through this group while the editor is open, instead of being destroyed, so it
  // can come back afterwards.
  entry.group = &button.AddGroup(1);
  button.OnClick(entry, &LargeLayoutMakeCardControl::MakeCard);
  return entry;
}

MakeCardItemControl& LayoutTabTemplate::BuildEditorCard(engine::RectTransform& parent) {
  kit::Node root(parent.gameObject());
  kit::Node holder = root.Child("EditorCard", kit::Centre());
  auto& item = holder.Add<MakeCardItemControl>();
  // The inner card has the template's own size, so a copy placed in it needs no scaling to fill
  // it.
  kit::Node card = holder.Child("Card", kit::Centre({}, {CardTemplates::kWidth, CardTemplates::kHeight}));
  item.cardRect = &card.rect();
  item.content = &card.object();
  return item;
}

MakeCardPanelControl& LayoutTabTemplate::BuildEditorPanel(engine::RectTransform& parent) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(parent.gameObject());
  kit::Node panel = root.Image("MakeCardPanel", kit::Fill(), theme.colours.deepBackdrop, true);
  auto& control = panel.Add<MakeCardPanelControl>();
  // The panel gets its own builder for the illustration entries, so it can create them without
  // knowing this class.
  control.makeArtItem = [](engine::RectTransform& p, int index) { return &BuildArtItem(p, index); };
  // The card's area over the list.
  kit::Node target = panel.Child("CardTarget", kit::Fill(0, 0, 820, 60));
  control.cardTargetRectTransform = &target.rect();
  // 640 x 960 keeps the 2:3 proportions of the open card, 900 x 1350.
  control.cardRectTransform = &target.Child("CardPlace", kit::Centre({}, {640, 960})).rect();

  kit::Node sheet = panel.Image("Sheet", kit::BottomStretch({0, 0}, {0, 820}), theme.colours.panel, true);
  sheet.Label("Title", kit::Top({0, -30}, {900, 80}), theme.Title(),
              Text("collections.layout.chooseBackground", "Choose a background"));
  // The list must clear the buttons and the title. It starts 210 above the sheet's bottom, over
  // buttons that end at 50 + 130 = 180, and is 820 - 330 = 490 high. It therefore ends at 700,
  // below a title whose lower edge is at 820 - 110 = 710.
  kit::ScrollList list = kit::VerticalScrollList(
      sheet, "List", kit::Rect::Anchors({0, 0}, {1, 1}, {0, 210}, {-80, -330}).Pivot({0.5f, 0}), theme.colours.ink);
  control.contentTransform = &list.content.rect();
  sheet.Button("Cancel", kit::Bottom({-250, 50}, {420, 130}), theme.Quiet(), Text("collections.layout.cancel", "Back"))
      .OnClick(control, &MakeCardPanelControl::Cancel);
  kit::Node confirm = sheet.Button("Confirm", kit::Bottom({250, 50}, {420, 130}), theme.Accent(),
                                   Text("collections.layout.confirm", "Confirm"));
  confirm.OnClick(control, &MakeCardPanelControl::Confirm);
  // Get relies on Button having already added the component to the node.
  control.confirmButton = &confirm.Get<engine::Button>();
  return control;
}

MakeCardArtItemControl& LayoutTabTemplate::BuildArtItem(engine::RectTransform& parent, int index) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node grid(parent.gameObject());
  // Four columns of 220 fill the same 980 units as three of 300: 20 + 4 * 240 = 20 + 3 * 320.
  // Index 5 lands at left 260, top -260.
  const float left = 20 + static_cast<float>(index % kArtColumns) * (kArtCell + 20);
  const float top = -20 - static_cast<float>(index / kArtColumns) * (kArtCell + 20);
  kit::Node cell = grid.Image("Art" + std::to_string(index), kit::TopLeft({left, top}, {kArtCell, kArtCell}),
                              theme.colours.quiet, true);
  auto& item = cell.Add<MakeCardArtItemControl>();
  cell.Add<engine::Button>();
  cell.OnClick(item, &MakeCardArtItemControl::Click);
  kit::Node cover = cell.Image("Cover", kit::Fill(8, 8, 8, 8), engine::Color::White());
  item.coverLoader = &cover.Add<AddressableImageLoader>();
  // Inactive at first, so a new entry never looks chosen before the selection is applied.
  item.selectedMark =
      &cell.Image("Selected", kit::TopRight({-8, -8}, {56, 56}), theme.colours.accent).Active(false).object();
  return item;
}

}  // namespace qylvane
