// The runtime's canvases (a service): which are enabled, the screen they cover, their layout, the
// order their graphics are drawn in and which graphic a screen point hits. The event system and the
// canvas renderer both read it, so what is hit is what is seen on top.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/input/screen_size.h"

namespace engine {

class Canvas;
class Graphic;

class CanvasSystem {
 public:
  // The reference screen, used until a screen size is known.
  static constexpr ScreenSize kReferenceScreen{1080, 1920};

  // The screen the canvases cover: the size set here, else the input source's size, else the
  // reference.
  ScreenSize screenSize() const;
  // The renderer sets the size it draws at; {0, 0} goes back to the input source's size.
  void SetScreenSize(ScreenSize size) { screenSize_ = size; }

  // Root canvases in drawing order: by sort order, then by the order they were enabled.
  std::vector<Canvas*> RootCanvases() const;
  // Runs the scalers, lays out every canvas over the screen, then runs the layout groups' pass.
  void UpdateLayout();

  struct DrawItem {
    Graphic* graphic = nullptr;
    float alpha = 1.0f;  // the canvas groups' alpha
  };
  // Every active and enabled graphic of every root canvas, back to front: canvases in order, and in a
  // canvas the hierarchy depth first (a parent under its children, later siblings over earlier).
  std::vector<DrawItem> DrawList() const;
  // The top-most raycast target under a screen point whose canvas groups block raycasts; null when
  // none. Run UpdateLayout first (the event system does).
  Graphic* Raycast(Vector2 screenPoint) const;
  // Every raycast target under the point, top-most first.
  std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;

  // Called by Canvas as it is enabled and disabled.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

 private:
  void CollectRootCanvases(std::vector<Canvas*>& roots) const;

  std::vector<Canvas*> canvases_;
  // UpdateLayout's list of root canvases, kept between frames so that a layout pass allocates nothing.
  std::vector<Canvas*> rootsBuffer_;
  unsigned long long nextSequence_ = 1;
  ScreenSize screenSize_{};
};

}  // namespace engine
