/*
 * Builds the bio titles page, its bottom bar with the save button, and the two-cell rows. Build
 * hands the tab the list, the bar, the count text and the button, and stores BuildRow as its row
 * maker. BuildRow makes both cells through BuildCell, which routes a button click to
 * BioItemPart::Click.
 */
#include "collections/bio/bio_tab_template.h"

#include <string>

#include "collections/scene/collections_page.h"
#include "core/text/multi_language_service.h"
#include "ui/kit/scroll_list.h"
#include "ui/kit/theme.h"

namespace qylvane {

namespace {

BioItemPart& BuildCell(kit::Node& row, const char* name, const kit::Rect& place) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node cell = row.Image(name, place, theme.colours.field, true);
  auto& part = cell.Add<BioItemPart>();
  auto& button = cell.Add<engine::Button>();
  kit::OnClick(button, part, &BioItemPart::Click);
  // The order matters: BioItemPart treats index 0 as plain, 1 as picked and 2 as saved. Only the
  // plain one starts active, so Look gives 0 for a new cell.
  part.titleBG[0] = &cell.Image("Plain", kit::Fill(), theme.colours.quiet).object();
  part.titleBG[1] = &cell.Image("Picked", kit::Fill(), theme.colours.accent).Active(false).object();
  part.titleBG[2] = &cell.Image("Saved", kit::Fill(), theme.colours.goldCore).Active(false).object();
  // Same colour as the label below, so a cell that loses the saved look returns to the colour it
  // started with.
  part.normalColor = theme.colours.soft;
  cell.Label("Title", kit::Fill(20, 20, 0, 0), theme.Plain(42).Colour(theme.colours.soft).OneLine()).Bind(part.title);
  return part;
}

}  // namespace

CollectionsBioTabControl& BioTabTemplate::Build(kit::Node& contents) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node page(contents.object());
  auto& tab = CollectionsPage::Add<CollectionsBioTabControl>(contents, "Bio", &page);
  // Laid out for the reference screen as the tab's fitting places them (a = 1).
  kit::ScrollList list = kit::VerticalScrollList(
      page, "List", kit::Rect::Anchors({0, 0}, {1, 1}, {0, 206}, {-98, -269}).Pivot({0.5f, 0}), theme.colours.ink);
  tab.listTransform = &list.view.rect();
  tab.scrollRect = list.scroll;
  tab.listContent = &list.content.rect();
  tab.makeRow = &BioTabTemplate::BuildRow;

  // The numbers match BioTitleRules::FitToScreen at a = 1: the bar is 1050 - 240 = 810 wide, and
  // the list above starts at 206 and is 206 + 63 = 269 shorter than its parent.
  kit::Node bar = page.Image("BottomBar", kit::BottomRight({-49, 49}, {810, 142}), theme.colours.panel);
  tab.bottomBar = &bar.object();
  tab.bottomBarTransform = &bar.rect();
  bar.Label("Count", kit::Left({40, 0}, {360, 100}), theme.Body().Align(engine::TextAnchor::MiddleLeft).OneLine())
      .Bind(tab.countText);
  kit::Node save = bar.Button("Save", kit::Right({-20, 0}, {300, 110}), theme.Accent(),
                              MultiLanguageService::GetLocaleText("collections.bio.save", "Save"));
  save.OnClick(tab, &CollectionsBioTabControl::SetBio);
  tab.setBioButton = save.Get<engine::Button>();
  // The button starts off, as a fresh page has no rows yet and so no picked title to save.
  tab.setBioButton->SetInteractable(false);
  tab.emptyHint->SetParent(&page.object());
  return tab;
}

BioItem& BioTabTemplate::BuildRow(engine::RectTransform& parent, int index) {
  kit::Node list(parent.gameObject());
  const float top = -static_cast<float>(index) * CollectionsBioTabControl::kRowHeight - 10;
  kit::Node row = list.Child("Row" + std::to_string(index),
                             kit::TopStretch({0, top}, {-40, CollectionsBioTabControl::kRowHeight - 20}));
  auto& item = row.Add<BioItem>();
  // Each cell is half the row less 20 wide and moves 10 towards its outer side, which keeps a gap
  // between the two.
  item.Left = &BuildCell(row, "Left", kit::Rect::Anchors({0, 0}, {0.5f, 1}, {-10, 0}, {-20, 0}));
  item.Right = &BuildCell(row, "Right", kit::Rect::Anchors({0.5f, 0}, {1, 1}, {10, 0}, {-20, 0}));
  item.newBioHintDot = &row.Image("NewDot", kit::TopRight({-10, -10}, {30, 30}), kit::Theme::Game().colours.danger)
                            .Active(false)
                            .object();
  return item;
}

}  // namespace qylvane
