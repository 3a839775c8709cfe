/*
 * Turns an anchor preset into the numbers of a rect and writes a rect to an engine transform. One
 * table serves both the lookup by value and the lookup by name, so a new preset needs its enum
 * value and a single row here.
 */
#include "ui/kit/rect.h"

#include <array>

namespace qylvane::kit {

namespace {

struct Preset {
  Anchor anchor;
  std::string_view name;
  engine::Vector2 min;
  engine::Vector2 max;
  engine::Vector2 pivot;
};

// Equal min and max on an axis fix the size there; 0 to 1 stretches it. Fill must stay last, since
// PresetOf falls back to the last row.
constexpr std::array<Preset, 16> kPresets{{
    {Anchor::TopLeft, "top-left", {0, 1}, {0, 1}, {0, 1}},
    {Anchor::Top, "top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
    {Anchor::TopRight, "top-right", {1, 1}, {1, 1}, {1, 1}},
    {Anchor::Left, "left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
    {Anchor::Centre, "centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {Anchor::Right, "right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
    {Anchor::BottomLeft, "bottom-left", {0, 0}, {0, 0}, {0, 0}},
    {Anchor::Bottom, "bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
    {Anchor::BottomRight, "bottom-right", {1, 0}, {1, 0}, {1, 0}},
    {Anchor::TopStretch, "top-stretch", {0, 1}, {1, 1}, {0.5f, 1}},
    {Anchor::MiddleStretch, "middle-stretch", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}},
    {Anchor::BottomStretch, "bottom-stretch", {0, 0}, {1, 0}, {0.5f, 0}},
    {Anchor::LeftStretch, "left-stretch", {0, 0}, {0, 1}, {0, 0.5f}},
    {Anchor::CentreStretch, "centre-stretch", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}},
    {Anchor::RightStretch, "right-stretch", {1, 0}, {1, 1}, {1, 0.5f}},
    {Anchor::Fill, "fill", {0, 0}, {1, 1}, {0.5f, 0.5f}},
}};

const Preset& PresetOf(Anchor anchor) {
  for (const Preset& preset : kPresets)
    if (preset.anchor == anchor) return preset;
  return kPresets.back();
}

}  // namespace

std::string_view AnchorName(Anchor anchor) { return PresetOf(anchor).name; }

// The match is exact, capitals included; an unknown name gives nothing, unlike PresetOf's
// fallback.
std::optional<Anchor> AnchorByName(std::string_view name) {
  for (const Preset& preset : kPresets)
    if (preset.name == name) return preset.anchor;
  return std::nullopt;
}

Rect Rect::At(Anchor anchor, engine::Vector2 position, engine::Vector2 size) {
  const Preset& preset = PresetOf(anchor);
  return {preset.min, preset.max, preset.pivot, position, size};
}

Rect Rect::Anchors(engine::Vector2 min, engine::Vector2 max, engine::Vector2 position, engine::Vector2 size) {
  return {min, max, {0.5f, 0.5f}, position, size};
}

Rect Fill(float left, float right, float bottom, float top) {
  // With the pivot in the middle, uneven insets shift the centre by half their difference. Insets
  // of 20 left and 40 right give x -10 and width -60: in a parent 1000 wide, a rect from 20 to
  // 960.
  return Rect::At(Anchor::Fill, {(left - right) / 2, (bottom - top) / 2}, {-(left + right), -(bottom + top)});
}

void Rect::ApplyTo(engine::RectTransform& rect) const {
  // Pivot and anchors go first, as size and position are measured against them.
  rect.SetPivot(pivot);
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
}

}  // namespace qylvane::kit
