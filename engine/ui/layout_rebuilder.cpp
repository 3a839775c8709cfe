#include "engine/ui/layout_rebuilder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/core/runtime.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// FNV-1a over the bytes of plain values.
struct Hasher {
  uint64_t value = 1469598103934665603ull;
  template <class T>
  void Add(const T& v) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes) {
      value ^= b;
      value *= 1099511628211ull;
    }
  }
  void Add(std::string_view text) {
    Add(text.size());
    for (char c : text) {
      value ^= static_cast<unsigned char>(c);
      value *= 1099511628211ull;
    }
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
  Unwatch(component);
  watched_.push_back({component, group, 0});
}

void LayoutRebuilder::Unwatch(Component* component) {
  std::erase_if(watched_, [&](const Watched& w) { return w.component == component; });
}

RectTransform& LayoutRebuilder::RootOf(RectTransform& rect) {
  RectTransform* root = &rect;
  for (GameObject* parent = rect.gameObject().parent(); parent && GroupOn(*parent); parent = parent->parent()) {
    auto* r = dynamic_cast<RectTransform*>(&parent->transform());
    if (!r) break;
    root = r;
  }
  return *root;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) { Current().Mark(rect); }

void LayoutRebuilder::Mark(RectTransform& rect) {
  RectTransform& root = RootOf(rect);
  for (const Ref<RectTransform>& d : dirty_)
    if (d.Get() == &root) return;
  dirty_.emplace_back(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  LayoutRebuilder& self = Current();
  self.Rebuild(RootOf(rect));
}

uint64_t LayoutRebuilder::Signature(const Watched& watched) {
  Hasher h;
  const GameObject& o = watched.component->gameObject();
  if (watched.group) {
    if (const auto* own = dynamic_cast<const RectTransform*>(&o.transform())) {
      const Rect r = own->rect();
      h.Add(r.width);
      h.Add(r.height);
    }
    for (const GameObject* child : o.children()) {
      h.Add(child);
      h.Add(child->activeSelf());
      if (const auto* r = dynamic_cast<const RectTransform*>(&child->transform())) {
        h.Add(r->sizeDelta());
        h.Add(r->anchorMin());
        h.Add(r->anchorMax());
      }
    }
  } else {
    // A fitter follows its own content: its text, or its image's sprite.
    if (const Text* text = o.GetComponent<Text>()) {
      h.Add(std::string_view(text->text()));
      h.Add(text->fontSize());
      if (const auto* own = dynamic_cast<const RectTransform*>(&o.transform())) h.Add(own->rect().width);
    }
    if (const Image* image = o.GetComponent<Image>()) h.Add(image->sprite().get());
  }
  return h.value;
}

void LayoutRebuilder::Run() {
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
  for (const Ref<RectTransform>& root : running_)
    if (RectTransform* r = root.Get()) Rebuild(*r);
  running_.clear();
  // What the rebuilds wrote is the new normal; only later changes count.
  for (Watched& w : watched_) w.signature = Signature(w);
  inRun_ = false;
}

void LayoutRebuilder::Rebuild(RectTransform& root) {
  if (!root.gameObject().activeInHierarchy()) return;
  ++rebuildCount_;
  // The subtree's active rect objects, parents before children.
  nodes_.clear();
  stack_.clear();
  stack_.push_back(&root.gameObject());
  while (!stack_.empty()) {
    GameObject* o = stack_.back();
    stack_.pop_back();
    if (!o->activeInHierarchy() || !dynamic_cast<RectTransform*>(&o->transform())) continue;
    nodes_.push_back(o);
    const auto& children = o->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack_.push_back(*it);
  }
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
  inputs(true);
  controllers(true);
  inputs(false);
  controllers(false);
}

}  // namespace engine
