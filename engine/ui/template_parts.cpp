/*
 * Each helper sets up the object it is given, or a new child of it, and returns what it made, so
 * that calls nest: a child goes into Place for its rectangle and then takes an image or a text.
 * Nothing is kept between calls.
 */
#include "engine/ui/template_parts.h"

#include "engine/ui/canvas_scaler.h"

namespace engine::parts {

GameObject& Child(GameObject& parent, const std::string& name, bool active) {
  return GameObject::Create(name, &parent, active);
}

Canvas& ScreenCanvas(GameObject& object, int sortOrder, float matchWidthOrHeight) {
  RectTransform::Of(object);
  auto& canvas = object.AddComponent<Canvas>();
  canvas.SetSortOrder(sortOrder);
  auto& scaler = object.AddComponent<CanvasScaler>();
  scaler.SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({1080, 1920});
  scaler.SetMatchWidthOrHeight(matchWidthOrHeight);
  return canvas;
}

RectTransform& Place(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
  RectTransform& rect = RectTransform::Of(object);
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

RectTransform& Place(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                     Vector2 size) {
  // The pivot goes first, so that the position set afterwards applies to the new pivot.
  RectTransform::Of(object).SetPivot(pivot);
  return Place(object, anchorMin, anchorMax, position, size);
}

RectTransform& Inset(GameObject& parent, const std::string& name, float left, float right, float bottom, float top) {
  // The anchors stretch over the parent, so insets of 20 left and 40 right become a size delta of
  // -60 and a centre moved by -10: in a parent 400 wide, from 20 to 360.
  return Place(Child(parent, name), {0, 0}, {1, 1}, {0.5f, 0.5f}, {(left - right) / 2, (bottom - top) / 2},
               {-(left + right), -(bottom + top)});
}

Image& AddImage(GameObject& object, Color color, bool raycastTarget) {
  auto& image = object.AddComponent<Image>();
  image.SetColor(color);
  image.SetRaycastTarget(raycastTarget);
  return image;
}

Text& AddText(GameObject& object, int fontSize, TextAnchor alignment, Color color) {
  auto& text = object.AddComponent<Text>();
  text.SetFontSize(fontSize);
  text.SetAlignment(alignment);
  text.SetColor(color);
  text.SetRaycastTarget(false);
  return text;
}

}  // namespace engine::parts
