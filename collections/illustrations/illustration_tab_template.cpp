/*
 * Builds the node trees of the illustrations page and wires them to their controllers. Build makes
 * the page once and stores three builder functions in the tab control, so thumbnails, large views
 * and the avatar editor are only created when one of those functions is called. Each builder adds
 * the controller component first, then fills its references with the nodes it creates and connects
 * the taps to its methods. Parts that depend on an item's state start inactive, and nothing here
 * switches them on. AddLargeParent is a separate step because it needs the screen's root node, not
 * the page.
 */
#include "collections/illustrations/illustration_tab_template.h"

#include <string>

#include "collections/editors/avatar_editor_template.h"
#include "collections/scene/collections_page.h"
#include "core/text/multi_language_service.h"
#include "engine/ui/rect_mask_2d.h"
#include "ui/kit/scroll_list.h"
#include "ui/kit/theme.h"

namespace qylvane {

CollectionsIllustrationTabControl& IllustrationTabTemplate::Build(kit::Node& contents) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node page(contents.object());
  auto& tab = CollectionsPage::Add<CollectionsIllustrationTabControl>(contents, "Illustration", &page);
  // The list is stretched over the page and pivots on its bottom edge: it starts 60 units up and
  // is 120 shorter than the page, which leaves 60 free at the top as well.
  kit::ScrollList list = kit::VerticalScrollList(
      page, "List", kit::Rect::Anchors({0, 0}, {1, 1}, {0, 60}, {-80, -120}).Pivot({0.5f, 0}), theme.colours.ink);
  tab.contentTransform = &list.content.rect();
  tab.controls = &list.view.AddGroup(1);
  tab.makeThumbnail = [](engine::RectTransform& parent, int index) { return &BuildThumbnail(parent, index); };
  tab.makeLargeView = [](engine::RectTransform& parent) { return &BuildLargeView(parent); };
  tab.makeAvatarEditor = [](engine::RectTransform& parent) { return &AvatarEditorTemplate::Build(parent); };
  // The hint is dereferenced unchecked, so CollectionsPage::Add must have set it by now. Under the
  // page object it belongs to the page, not to the scrolling content.
  tab.emptyHint->SetParent(&page.object());
  return tab;
}

void IllustrationTabTemplate::AddLargeParent(CollectionsIllustrationTabControl& tab, kit::Node& screenRoot) {
  tab.LargeIllustrationParent = &screenRoot.Child("LargeIllustrations", kit::Fill()).rect();
}

IllustrationItem& IllustrationTabTemplate::BuildThumbnail(engine::RectTransform& parent, int index) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node grid(parent.gameObject());
  // Cells fill rows from the left with gaps of 20, and y runs downwards as negative values. Index
  // 4 is column 1, row 1: left = 20 + 1 * 320 = 340 and top = -20 - 320 = -340.
  const float left = 20 + static_cast<float>(index % kColumns) * (kCell + 20);
  const float top = -20 - static_cast<float>(index / kColumns) * (kCell + 20);
  kit::Node cell =
      grid.Image("Item" + std::to_string(index), kit::TopLeft({left, top}, {kCell, kCell}), theme.colours.panel, true);
  auto& item = cell.Add<IllustrationItem>();
  item.canvasGroup = &cell.AddGroup(1);
  cell.Add<engine::Button>();
  cell.OnClick(item, &IllustrationItem::ShowLargeImage);
  kit::Node picture = cell.Image("Image", kit::Fill(8, 8, 8, 8), engine::Color::White());
  item.imageLoader = &picture.Add<AddressableImageLoader>();
  // The lock and the dot are created after the picture so that they lie over it.
  item.lockImage = &cell.Image("Lock", kit::BottomRight({-16, 16}, {70, 70}), theme.colours.ink).Active(false).object();
  item.newIllustrationHintDot =
      &cell.Image("NewDot", kit::TopRight({-10, -10}, {30, 30}), theme.colours.danger).Active(false).object();
  return item;
}

LargeIllustrationItem& IllustrationTabTemplate::BuildLargeView(engine::RectTransform& parent) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(parent.gameObject());
  kit::Node view = root.Image("Large", kit::Fill(), theme.colours.field, true);
  auto& large = view.Add<LargeIllustrationItem>();
  // A tap anywhere on the view closes it once it may be closed.
  view.Add<engine::Button>();
  view.OnClick(large, &LargeIllustrationItem::HideLargeImage);
  // The picture's frame clips it while the avatar editor shows its cut.
  kit::Node frame = view.Child("Picture", kit::Centre({0, 200}, {1000, 1000}));
  frame.Add<engine::RectMask2D>();
  kit::Node picture = frame.Image("Image", kit::Fill(), engine::Color::White());
  large.image = &picture.Add<AddressableImageLoader>();
  large.imageRectTransform = &picture.rect();
  // The game's mark over the picture's corner; hidden while the avatar editor shows its cut.
  kit::Node logo =
      view.Label("Logo", kit::Centre({330, -250}, {300, 80}),
                 theme.Title().Colour(theme.colours.soft).Align(engine::TextAnchor::MiddleRight), "Qylvane");
  large.logoCanvasGroup = &logo.AddGroup(1, false, false);
  large.lockImage = &view.Image("Lock", kit::Centre({0, 200}, {160, 160}), theme.colours.ink).Active(false).object();

  // The title panel and the unlock button share the centre (0, -430) and both start inactive, so
  // whoever fills the view has to choose which one shows.
  kit::Node title = view.Image("Title", kit::Centre({0, -430}, {1000, 220}), theme.colours.panel);
  title.Label("Name", kit::Top({0, -20}, {940, 90}), theme.Title().OneLine()).Bind(large.titleText);
  title.Label("Illustrator", kit::Bottom({0, 20}, {940, 70}), theme.Body().OneLine()).Bind(large.illustratorText);
  // A child of the title panel, placed below its lower edge, so it is hidden and shown together
  // with the panel.
  kit::Node setAvatar =
      title.Button("SetAvatar", kit::Bottom({0, -160}, {520, 130}), theme.Accent(),
                   MultiLanguageService::GetLocaleText("collections.illustration.setAvatar", "Set as avatar"));
  setAvatar.OnClick(large, &LargeIllustrationItem::SetAvatar);
  large.setAvatarButton = &setAvatar.object();
  large.titlePanel = &title.Active(false).object();

  kit::Node unlock = view.Button("Unlock", kit::Centre({0, -430}, {520, 150}), theme.Accent(), "");
  unlock.OnClick(large, &LargeIllustrationItem::Unlock);
  large.payment = &unlock.Add<PaymentService>();
  // Both icons take the same spot and both are left active here, so the one that does not fit the
  // price has to be switched off later. The label's left inset of 130 clears them: 40 + 70 = 110.
  large.coinIcon = &unlock.Image("Coin", kit::Left({40, 0}, {70, 70}), theme.colours.goldCore).object();
  large.dotIcon = &unlock.Image("Dot", kit::Left({40, 0}, {70, 70}), theme.colours.accent).object();
  unlock.Label("Price", kit::Fill(130, 20, 0, 0), theme.Title().OneLine()).Bind(large.priceText);
  large.unlockButton = &unlock.Active(false).object();
  return large;
}

}  // namespace qylvane
