// The base of everything a canvas draws: a colour and whether the element takes pointer hits
// (raycast target). A graphic lives on an object with a RectTransform under a Canvas; it fills its
// rectangle. Without a rect transform it is neither drawn nor hit.
#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;
struct Material;
class RectTransform;

class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }
  // The material the graphic is drawn with; null for the renderer's default drawing.
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

  RectTransform* rectTransform() const;
  // The nearest enabled canvas above (or on) the object; null when it is not under one.
  Canvas* canvas() const;

  // Whether a screen point (pixels, bottom-left origin) hits this graphic's rectangle.
  virtual bool Raycast(Vector2 screenPoint) const;

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
  std::shared_ptr<Material> material_;
};

}  // namespace engine
