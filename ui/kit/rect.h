// Where an object sits in its parent, in the words a layout file would use: an anchor preset (or
// anchors of one's own), a pivot, a position and a size.
//   kit::Top({0, -60}, {-120, 90})     hangs from the top edge, stretched across less 120 units
//   kit::Centre({0, 0}, {880, 400})    a fixed size at the centre
//   kit::Fill()                        the parent's whole rectangle
// A preset puts the pivot on the anchored side (the middle along a stretched axis), so a position reads
// as the distance from that edge; `Pivot` changes it.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace qylvane::kit {

enum class Anchor {
  TopLeft,
  Top,
  TopRight,
  Left,
  Centre,
  Right,
  BottomLeft,
  Bottom,
  BottomRight,
  // Stretched across the parent's width at its top, middle or bottom.
  TopStretch,
  MiddleStretch,
  BottomStretch,
  // Stretched along the parent's height at its left, centre or right.
  LeftStretch,
  CentreStretch,
  RightStretch,
  Fill,
};

// "top-left", "top", ... "fill": the names a layout file gives the presets.
std::string_view AnchorName(Anchor anchor);
std::optional<Anchor> AnchorByName(std::string_view name);

struct Rect {
  engine::Vector2 anchorMin{0.5f, 0.5f};
  engine::Vector2 anchorMax{0.5f, 0.5f};
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 position{};
  // The size less the anchors' rectangle: the whole size along a fixed axis, the change of the
  // parent's along a stretched one.
  engine::Vector2 size{};

  static Rect At(Anchor anchor, engine::Vector2 position = {}, engine::Vector2 size = {});
  // Anchors of one's own, as fractions of the parent, with the pivot at the middle.
  static Rect Anchors(engine::Vector2 min, engine::Vector2 max, engine::Vector2 position = {},
                      engine::Vector2 size = {});

  Rect Pivot(engine::Vector2 value) const {
    Rect r = *this;
    r.pivot = value;
    return r;
  }
  void ApplyTo(engine::RectTransform& rect) const;
};

// The presets in short.
inline Rect TopLeft(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::TopLeft, position, size);
}
inline Rect Top(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::Top, position, size);
}
inline Rect TopRight(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::TopRight, position, size);
}
inline Rect Left(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::Left, position, size);
}
inline Rect Centre(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::Centre, position, size);
}
inline Rect Right(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::Right, position, size);
}
inline Rect BottomLeft(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::BottomLeft, position, size);
}
inline Rect Bottom(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::Bottom, position, size);
}
inline Rect BottomRight(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::BottomRight, position, size);
}
inline Rect TopStretch(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::TopStretch, position, size);
}
inline Rect MiddleStretch(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::MiddleStretch, position, size);
}
inline Rect BottomStretch(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::BottomStretch, position, size);
}
inline Rect LeftStretch(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::LeftStretch, position, size);
}
inline Rect CentreStretch(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::CentreStretch, position, size);
}
inline Rect RightStretch(engine::Vector2 position = {}, engine::Vector2 size = {}) {
  return Rect::At(Anchor::RightStretch, position, size);
}
// The parent's rectangle less insets from each edge.
Rect Fill(float left = 0, float right = 0, float bottom = 0, float top = 0);

}  // namespace qylvane::kit
