// Small helpers for the template factories that build a screen in code: a child object, its rectangle
// by anchors, pivot and offsets, and the image or text it shows. Images and texts made here take no
// touches unless asked (a button's image does), so that a label never swallows a tap meant for what
// lies under it.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::parts {

GameObject& Child(GameObject& parent, const std::string& name, bool active = true);
// Makes the object a screen canvas laid out for the 1080 x 1920 reference screen and scaled to the
// window; `matchWidthOrHeight` weighs the width (0) against the height (1) when the shapes differ.
Canvas& ScreenCanvas(GameObject& object, int sortOrder, float matchWidthOrHeight);
// The object's rectangle by anchors (fractions of the parent), anchored position and size delta; the
// first form leaves the pivot as it is.
RectTransform& Place(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 position = {0, 0},
                     Vector2 size = {0, 0});
RectTransform& Place(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                     Vector2 size);
// A new child filling its parent's rectangle less `left`, `right`, `bottom` and `top` insets.
RectTransform& Inset(GameObject& parent, const std::string& name, float left, float right, float bottom, float top);
Image& AddImage(GameObject& object, Color color, bool raycastTarget = false);
Text& AddText(GameObject& object, int fontSize, TextAnchor alignment, Color color);

}  // namespace engine::parts
