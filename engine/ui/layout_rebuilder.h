// The layout pass (a runtime service): lays out, once a frame after the canvases are fitted to the
// screen, every layout marked for a rebuild. A layout is a root rectangle and everything below it;
// its root is the highest rectangle reached through parents that carry a layout group. A rebuild runs
// the inputs of the whole subtree, children first, then the controllers, parents first: horizontal,
// then vertical.
//
// Groups and size fitters mark their layout when enabled, disabled or changed. The pass also watches
// each of them: a group whose rectangle was resized or whose children were added, removed, shown,
// hidden or resized, and a fitter whose text changed, are rebuilt without being told. What else
// changes a preferred size (a child's new text or sprite) is marked with MarkLayoutForRebuild. A
// frame without changes costs one look over the watched children and allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Component;
class ContentSizeFitter;
class GameObject;
class LayoutGroup;
class RectTransform;

class LayoutRebuilder {
 public:
  static LayoutRebuilder& Current();
  // Null until the service is first used.
  static LayoutRebuilder* Find();

  // Marks the layout that `rect` belongs to for the next pass.
  static void MarkLayoutForRebuild(RectTransform& rect);
  // Lays out that layout now (a screen that reads sizes right after building its rows).
  static void ForceRebuildLayoutImmediate(RectTransform& rect);

  // The frame's pass; the canvas system runs it after fitting the canvases.
  void Run();

  // Called by the groups and fitters as they are enabled and disabled.
  void Add(LayoutGroup& group);
  void Add(ContentSizeFitter& fitter);
  void Remove(LayoutGroup& group);
  void Remove(ContentSizeFitter& fitter);

  // Layouts rebuilt since the runtime started (for tests of the watching).
  uint64_t rebuildCount() const { return rebuildCount_; }

 private:
  struct Watched {
    Component* component = nullptr;
    bool group = false;
    uint64_t signature = 0;
    // A group's children as last seen, with their rect transforms (null for a plain transform), so
    // that a frame without changes compares pointers instead of casting every child.
    std::vector<const GameObject*> children;
    std::vector<const RectTransform*> rects;
  };
  void Watch(Component* component, bool group);
  void Unwatch(Component* component);
  static RectTransform& RootOf(RectTransform& rect);
  void Mark(RectTransform& rect);
  void Rebuild(RectTransform& root);
  // What the watched component's layout depends on that the pass can see cheaply.
  static uint64_t Signature(Watched& watched);

  std::vector<Watched> watched_;
  std::vector<Ref<RectTransform>> dirty_;
  // Kept between passes so that a rebuild of a known size allocates nothing.
  std::vector<Ref<RectTransform>> running_;
  std::vector<GameObject*> nodes_;
  std::vector<GameObject*> stack_;
  bool inRun_ = false;
  uint64_t rebuildCount_ = 0;
};

}  // namespace engine
