// Building a tab page of the collections scene: a child of the contents over their whole rectangle,
// with its group (opacity, touches), its tab component, the empty hint in its middle and its four
// slides (in from the right or left, out to the left or right, a page's width, with a fade).
#pragma once

#include <string>

#include "collections/scene/collections_tab.h"
#include "collections/scene/tab_switch_rules.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

class CollectionsPage {
 public:
  static constexpr float kSlide = 1080;
  static constexpr float kSlideSeconds = 0.35f;

  template <class Tab>
  static Tab& Add(kit::Node& contents, const std::string& name, kit::Node* built = nullptr) {
    kit::Node page = contents.Child(name, kit::Fill());
    Tab& tab = page.Add<Tab>();
    Finish(page, tab);
    if (built) *built = page;
    return tab;
  }

 private:
  static void Finish(kit::Node& page, CollectionsTab& tab);
};

}  // namespace qylvane
