// A canvas: the root of a tree of UI elements drawn over the world in screen space. A root canvas
// lays out its own rect transform to cover the screen, with its scale factor turning canvas units
// into pixels (world units of a canvas are screen pixels, origin at the bottom left). Canvases are
// drawn and hit by sort order (higher on top), then by the order they were enabled.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/input/screen_size.h"
#include "engine/render/camera.h"

namespace engine {

class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay };

class Canvas : public Behaviour {
 public:
  // The camera a camera-space canvas would be drawn by; kept for scene data, unused by overlay drawing.
  Ref<Camera> worldCamera;

  CanvasRenderMode renderMode() const { return CanvasRenderMode::ScreenSpaceOverlay; }

  int sortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }
  // A canvas under another canvas is part of its parent's drawing unless it overrides the sorting,
  // in which case it is drawn and hit by its own sort order.
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool value) { overrideSorting_ = value; }
  // Pixels per canvas unit (set by a CanvasScaler when there is one); values of 0 or less, or not
  // finite, are ignored.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float factor);
  // Sprite pixels per canvas unit at a sprite's own pixels per unit (native sizes divide by it).
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float value);

  // Drawn on its own: no enabled canvas above it, or it overrides the sorting.
  bool isRootCanvas() const;
  // The sequence number it was last enabled with (the tie-break of equal sort orders).
  unsigned long long enableSequence() const { return enableSequence_; }

  // Lays out a root canvas's rectangle over a screen of this size (the canvas system does it each
  // frame before input and before drawing).
  void FitToScreen(ScreenSize screen);
  RectTransform& rectTransform() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CanvasSystem;
  int sortOrder_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;
  unsigned long long enableSequence_ = 0;
};

}  // namespace engine
