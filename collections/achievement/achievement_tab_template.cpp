/*
 * Builds the achievements page and its rows from kit nodes and hands the tab the parts it drives.
 * Build creates the scroll list and stores BuildRow in the tab; the tab's Reload then calls it
 * once per achievement and fills the returned row through AchievementItem::SetInfo. The labels are
 * bound to the fields of the row's AchievementItem, so SetInfo needs no lookup by name.
 */
#include "collections/achievement/achievement_tab_template.h"

#include <string>

#include "collections/scene/collections_page.h"
#include "ui/kit/scroll_list.h"
#include "ui/kit/theme.h"

namespace qylvane {

CollectionsAchievementTabControl& AchievementTabTemplate::Build(kit::Node& contents) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node page(contents.object());
  auto& tab = CollectionsPage::Add<CollectionsAchievementTabControl>(contents, "Achievement", &page);
  kit::ScrollList list = kit::VerticalScrollList(page, "List", kit::Fill(40, 40, 20, 40), theme.colours.ink);
  tab.mask = list.mask;
  tab.scrollRect = list.scroll;
  tab.contentTransform = &list.content.rect();
  // Reload makes no rows while this is unset.
  tab.makeRow = &AchievementTabTemplate::BuildRow;
  // The hint over the list.
  tab.emptyHint->SetParent(&page.object());
  return tab;
}

AchievementItem& AchievementTabTemplate::BuildRow(engine::RectTransform& parent, int index) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node list(parent.gameObject());
  // Rows are placed by index, one kRowHeight of 260 apart: row 2 starts at -2 * 260 - 12 = -532
  // and is 260 - 24 = 236 high, which leaves a gap of 24 before the next.
  const float top = -static_cast<float>(index) * CollectionsAchievementTabControl::kRowHeight - 12;
  kit::Node row = list.Image("Row" + std::to_string(index),
                             kit::TopStretch({0, top}, {-40, CollectionsAchievementTabControl::kRowHeight - 24}),
                             theme.colours.panel);
  auto& item = row.Add<AchievementItem>();
  const kit::TextStyle left = theme.Title().Size(50).Align(engine::TextAnchor::MiddleLeft).OneLine();
  row.Label("Name", kit::TopLeft({40, -20}, {560, 66}), left).Bind(item.nameText);
  const kit::TextStyle body = theme.Body().Align(engine::TextAnchor::MiddleLeft).OneLine();
  row.Label("Description", kit::TopStretch({0, -92}, {-80, 54}), body).Bind(item.descriptionText);
  const kit::TextStyle title =
      theme.Plain(38).Colour(theme.colours.gold).Align(engine::TextAnchor::MiddleLeft).OneLine();
  row.Label("Title1", kit::BottomLeft({40, 20}, {400, 60}), title).Bind(item.title1Text);
  row.Label("Title2", kit::BottomLeft({460, 20}, {400, 60}), title).Bind(item.title2Text);
  row.Label("Date", kit::TopRight({-60, -26}, {330, 60}),
            theme.Hint().Size(32).Align(engine::TextAnchor::MiddleRight).OneLine())
      .Bind(item.obtainedDateText);
  // The dot starts hidden because SetInfo only ever switches it on.
  row.Image("NewDot", kit::TopRight({-20, -20}, {30, 30}), theme.colours.danger).Active(false).Bind(item.newHintDot);
  return item;
}

}  // namespace qylvane
