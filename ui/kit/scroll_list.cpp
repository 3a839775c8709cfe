/*
 * Assembles a vertical list in which one touch-taking image is mask, viewport and scroller.
 */
#include "ui/kit/scroll_list.h"

#include <utility>

namespace qylvane::kit {

ScrollList VerticalScrollList(const Node& parent, std::string name, const Rect& place, engine::Color colour) {
  Node view = parent.Image(std::move(name), place, colour, true);
  auto& mask = view.Add<engine::RectMask2D>();
  auto& scroll = view.Add<engine::ScrollRect>();
  scroll.horizontal = false;
  scroll.movementType = engine::ScrollRect::MovementType::Clamped;
  // As wide as the view but of zero height, until the screen sizes it for its rows.
  Node content = view.Child("Content", TopStretch({0, 0}, {0, 0}));
  scroll.content = &content.rect();
  scroll.viewport = &view.rect();
  return {view, content, scroll, mask};
}

}  // namespace qylvane::kit
