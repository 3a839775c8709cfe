/*
 * Finds out which layouts have gone stale and works them out again from their topmost group. A
 * layout becomes dirty through Mark, which Run also calls when the signature of a watched group or
 * fitter has changed. Run then rebuilds the dirty roots and takes the signatures anew, so that its
 * own writes do not count as changes next time. Rebuild lists the active subtree and walks it
 * upwards for the sizes and downwards for the placing, first horizontally, then vertically.
 */
#include "engine/ui/layout_rebuilder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "engine/core/runtime.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Mixes plain values into 64 bits, a word at a time.
struct Hasher {
  uint64_t value = 1469598103934665603ull;
  // Each step builds on the value so far, so the same children in another order give another
  // result.
  void Word(uint64_t v) {
    value ^= v + 0x9E3779B97F4A7C15ull + (value << 6) + (value >> 2);
    value *= 1099511628211ull;
  }
  void Add(float a, float b) {
    // Floats enter by their bit pattern, without rounding, so even a tiny change of size counts.
    uint32_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    Word((static_cast<uint64_t>(x) << 32) | y);
  }
  void Add(Vector2 v) { Add(v.x, v.y); }
  void Add(const void* p) { Word(reinterpret_cast<uintptr_t>(p)); }
  void Add(std::string_view text) {
    Word(text.size());
    Word(std::hash<std::string_view>{}(text));
  }
};

LayoutGroup* GroupOn(const GameObject& o) {
  LayoutGroup* group = o.GetComponent<LayoutGroup>();
  return group && group->isActiveAndEnabled() ? group : nullptr;
}

}  // namespace

LayoutRebuilder& LayoutRebuilder::Current() { return Runtime::Current().Get<LayoutRebuilder>(); }

LayoutRebuilder* LayoutRebuilder::Find() {
  Runtime* runtime = Runtime::CurrentOrNull();
  return runtime ? runtime->Find<LayoutRebuilder>() : nullptr;
}

void LayoutRebuilder::Add(LayoutGroup& group) { Watch(&group, true); }
void LayoutRebuilder::Add(ContentSizeFitter& fitter) { Watch(&fitter, false); }
void LayoutRebuilder::Remove(LayoutGroup& group) { Unwatch(&group); }
void LayoutRebuilder::Remove(ContentSizeFitter& fitter) { Unwatch(&fitter); }

void LayoutRebuilder::Watch(Component* component, bool group) {
  // Dropping an earlier entry first keeps a component from being watched twice.
  Unwatch(component);
  Watched w;
  w.component = component;
  w.group = group;
  watched_.push_back(std::move(w));
}

void LayoutRebuilder::Unwatch(Component* component) {
  std::erase_if(watched_, [&](const Watched& w) { return w.component == component; });
}

RectTransform& LayoutRebuilder::RootOf(RectTransform& rect) {
  RectTransform* root = &rect;
  // Climbs while the parent has an active group, since a change below can alter what that group
  // reports to the one above. The climb ends at the first parent without one, even if another
  // group sits higher up.
  for (GameObject* parent = rect.gameObject().parent(); parent && GroupOn(*parent); parent = parent->parent()) {
    auto* r = dynamic_cast<RectTransform*>(&parent->transform());
    if (!r) break;
    root = r;
  }
  return *root;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) { Current().Mark(rect); }

void LayoutRebuilder::Mark(RectTransform& rect) {
  // Going to the root first lets many marks inside one layout collapse into a single rebuild.
  RectTransform& root = RootOf(rect);
  for (const Ref<RectTransform>& d : dirty_)
    if (d.Get() == &root) return;
  dirty_.emplace_back(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  LayoutRebuilder& self = Current();
  // Leaves dirty_ as it is, so a layout marked earlier is still rebuilt in the next Run.
  self.Rebuild(RootOf(rect));
}

uint64_t LayoutRebuilder::Signature(Watched& watched) {
  Hasher h;
  const GameObject& o = watched.component->gameObject();
  if (watched.group) {
    if (const auto* own = dynamic_cast<const RectTransform*>(&o.transform())) h.Add(own->rect().size());
    const std::vector<GameObject*>& children = o.children();
    const bool same = children.size() == watched.children.size() &&
                      std::equal(children.begin(), children.end(), watched.children.begin());
    if (!same) {
      // The cast results are kept until the child list changes, so an unchanged list costs no
      // casts.
      watched.children.assign(children.begin(), children.end());
      watched.rects.clear();
      for (const GameObject* child : children)
        watched.rects.push_back(dynamic_cast<const RectTransform*>(&child->transform()));
    }
    for (size_t i = 0; i < children.size(); ++i) {
      h.Add(children[i]);
      h.Word(children[i]->activeSelf() ? 1 : 2);
      if (const RectTransform* r = watched.rects[i]) {
        // The anchored position is left out, so moving a child by itself does not mark the group.
        h.Add(r->sizeDelta());
        h.Add(r->anchorMin());
        h.Add(r->anchorMax());
      }
    }
  } else {
    // A fitter follows its own content: its text, or its image's sprite.
    if (const Text* text = o.GetComponent<Text>()) {
      h.Add(std::string_view(text->text()));
      h.Word(static_cast<uint64_t>(text->fontSize()));
      // The width alone enters, so a change of height by itself does not mark the fitter.
      if (const auto* own = dynamic_cast<const RectTransform*>(&o.transform())) h.Add(own->rect().width, 0.0f);
    }
    // The sprite counts by its address, not by its contents.
    if (const Image* image = o.GetComponent<Image>()) h.Add(image->sprite().get());
  }
  return h.value;
}

void LayoutRebuilder::Run() {
  // A nested call would swap running_ while the loop below walks it.
  if (inRun_) return;
  inRun_ = true;
  for (Watched& w : watched_) {
    const uint64_t now = Signature(w);
    if (now == w.signature) continue;
    w.signature = now;
    if (auto* rect = dynamic_cast<RectTransform*>(&w.component->gameObject().transform())) Mark(*rect);
  }
  // Rebuilds may mark again (a fitter resizing a group's rectangle): those wait for the next pass.
  running_.swap(dirty_);
  dirty_.clear();
  // Rebuild returns early for an inactive root, so the count tells whether anything was really
  // rebuilt.
  const uint64_t before = rebuildCount_;
  for (const Ref<RectTransform>& root : running_)
    if (RectTransform* r = root.Get()) Rebuild(*r);
  running_.clear();
  // What the rebuilds wrote is the new normal; only later changes count.
  if (rebuildCount_ != before)
    for (Watched& w : watched_) w.signature = Signature(w);
  inRun_ = false;
}

void LayoutRebuilder::Rebuild(RectTransform& root) {
  if (!root.gameObject().activeInHierarchy()) return;
  ++rebuildCount_;
  // The subtree's active rect objects, parents before children.
  nodes_.clear();
  // nodes_ and stack_ are members shared by all rebuilds, so a layout callback must not start
  // another one while they are in use.
  stack_.clear();
  stack_.push_back(&root.gameObject());
  while (!stack_.empty()) {
    GameObject* o = stack_.back();
    stack_.pop_back();
    // Leaves out the whole subtree below as well, since its children are not pushed.
    if (!o->activeInHierarchy() || !dynamic_cast<RectTransform*>(&o->transform())) continue;
    nodes_.push_back(o);
    const auto& children = o->children();
    // Pushed in reverse so that they pop in sibling order: A, B, C go in as C, B, A.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack_.push_back(*it);
  }
  // Walks nodes_ backwards, so a group asks for its children's sizes after they were worked out.
  const auto inputs = [&](bool horizontal) {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
      if (LayoutGroup* group = GroupOn(**it)) {
        if (horizontal)
          group->CalculateLayoutInputHorizontal();
        else
          group->CalculateLayoutInputVertical();
      }
  };
  const auto controllers = [&](bool horizontal) {
    for (GameObject* o : nodes_) {
      // A rectangle sizes itself before it places its children.
      if (ContentSizeFitter* fitter = o->GetComponent<ContentSizeFitter>(); fitter && fitter->isActiveAndEnabled()) {
        if (horizontal)
          fitter->SetLayoutHorizontal();
        else
          fitter->SetLayoutVertical();
      }
      if (LayoutGroup* group = GroupOn(*o)) {
        if (horizontal)
          group->SetLayoutHorizontal();
        else
          group->SetLayoutVertical();
      }
    }
  };
  // The order matters: heights may depend on the widths just given, and vertical inputs taken any
  // earlier would use the widths of the last rebuild.
  inputs(true);
  controllers(true);
  inputs(false);
  controllers(false);
}

}  // namespace engine
