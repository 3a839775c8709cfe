// The layouts tab's page in the collections scene: the grid of layout cells, the large view with its
// make-card entry, and the make-card editor's card, panel and illustration entries.
#pragma once

#include "collections/layouts/collections_layout_tab_control.h"
#include "ui/kit/node.h"

namespace qylvane {

class LayoutTabTemplate {
 public:
  static constexpr float kCellWidth = 300;
  static constexpr float kCellHeight = 450;
  static constexpr int kColumns = 3;
  static constexpr float kArtCell = 220;
  static constexpr int kArtColumns = 4;

  static CollectionsLayoutTabControl& Build(kit::Node& contents);
  // The large views' parent, over the whole screen: made after the tab buttons, so it lies above them.
  static void AddLargeParent(CollectionsLayoutTabControl& tab, kit::Node& screenRoot);
  static LayoutItem& BuildCell(engine::RectTransform& parent, int index);
  static LargeLayoutItem& BuildLargeView(engine::RectTransform& parent);
  static LargeLayoutMakeCardControl& BuildMakeCardEntry(engine::RectTransform& parent);
  static MakeCardItemControl& BuildEditorCard(engine::RectTransform& parent);
  static MakeCardPanelControl& BuildEditorPanel(engine::RectTransform& parent);
  static MakeCardArtItemControl& BuildArtItem(engine::RectTransform& parent, int index);
};

}  // namespace qylvane
