// A vertical scroll list built with the layout builder: a masked viewport that takes drags (and the
// touches that fall between rows), with a content hanging from its top whose rows the screen places
// and whose height it sets.
#pragma once

#include <string>

#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "ui/kit/node.h"

namespace qylvane::kit {

struct ScrollList {
  Node view;
  Node content;
  engine::ScrollRect& scroll;
  engine::RectMask2D& mask;
};

ScrollList VerticalScrollList(const Node& parent, std::string name, const Rect& place, engine::Color colour);

}  // namespace qylvane::kit
