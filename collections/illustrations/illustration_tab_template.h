// The illustrations tab's page in the collections scene: the grid, its thumbnails and the large view.
#pragma once

#include "collections/illustrations/collections_illustration_tab_control.h"
#include "ui/kit/node.h"

namespace qylvane {

class IllustrationTabTemplate {
 public:
  static constexpr float kCell = 300;
  static constexpr int kColumns = 3;
  static CollectionsIllustrationTabControl& Build(kit::Node& contents);
  // The large views' parent, over the whole screen: made after the tab buttons, so it lies above them.
  static void AddLargeParent(CollectionsIllustrationTabControl& tab, kit::Node& screenRoot);
  static IllustrationItem& BuildThumbnail(engine::RectTransform& parent, int index);
  static LargeIllustrationItem& BuildLargeView(engine::RectTransform& parent);
};

}  // namespace qylvane
