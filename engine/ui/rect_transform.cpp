#include "engine/ui/rect_transform.h"

#include <vector>

namespace engine {

namespace {

// Visits this rect transform and those above it while `more` holds for them (stopping at the first
// transform that is no rect transform), the topmost first, without recursion. UI trees are shallow:
// the chain lives on the stack unless it is deeper than that.
template <class More, class Visit>
void TopDown(const RectTransform& from, More more, Visit visit) {
  constexpr size_t kShallow = 32;
  std::array<const RectTransform*, kShallow> shallow{};
  std::vector<const RectTransform*> deep;
  size_t count = 0;
  for (const RectTransform* r = &from; r && more(*r); r = dynamic_cast<const RectTransform*>(r->parent())) {
    if (count == kShallow) deep.assign(shallow.begin(), shallow.end());
    if (count < kShallow)
      shallow[count] = r;
    else
      deep.push_back(r);
    ++count;
  }
  for (size_t i = count; i-- > 0;) visit(*(count > kShallow ? deep[i] : shallow[i]));
}

}  // namespace

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* rect = dynamic_cast<RectTransform*>(&object.transform())) return *rect;
  return object.SetTransform<RectTransform>();
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
  anchorMin_ = anchor;
  ForgetRect(false);
  UpdateLayoutTree();
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
  anchorMax_ = anchor;
  ForgetRect(false);
  UpdateLayoutTree();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  ForgetRect(false);
  UpdateLayoutTree();
}

void RectTransform::SetPivot(Vector2 pivot) {
  pivot_ = pivot;
  ForgetRect(false);
  UpdateLayoutTree();
}

Vector2 RectTransform::anchoredPosition() const {
  UpdateLayout();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  UpdateLayout();  // fold in any plain move first, so that this value wins
  anchoredPosition_ = position;
  UpdateLayoutTree();
}

void RectTransform::SetSizeDelta(Vector2 delta) {
  sizeDelta_ = delta;
  ForgetRect(false);
  UpdateLayoutTree();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const Rect parent = ParentRect();
  if (axis == 0) {
    sizeDelta_.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
  } else {
    sizeDelta_.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
  }
  ForgetRect(false);
  UpdateLayoutTree();
}

Rect RectTransform::ParentRect() const {
  const Transform* p = parent();
  const auto* rectParent = dynamic_cast<const RectTransform*>(p);
  return rectParent ? rectParent->rect() : Rect{};
}

Rect RectTransform::rect() const {
  if (rectKept_) return rect_;
  // Ancestors first, down from the first kept rectangle (or the first transform that is no rect
  // transform).
  TopDown(
      *this, [](const RectTransform& r) { return !r.rectKept_; },
      [](const RectTransform& r) {
        const Rect parent = r.ParentRect();
        const Vector2 size{parent.width * (r.anchorMax_.x - r.anchorMin_.x) + r.sizeDelta_.x,
                           parent.height * (r.anchorMax_.y - r.anchorMin_.y) + r.sizeDelta_.y};
        r.rect_ = {-r.pivot_.x * size.x, -r.pivot_.y * size.y, size.x, size.y};
        r.rectKept_ = true;
      });
  return rect_;
}

void RectTransform::ForgetRect(bool always) const {
  if (!rectKept_ && !always) return;
  rectKept_ = false;
  // One walk at a time; the buffer is kept so that a resize each frame allocates nothing.
  thread_local std::vector<const GameObject*> pending;
  const size_t base = pending.size();
  pending.insert(pending.end(), gameObject().children().begin(), gameObject().children().end());
  while (pending.size() > base) {
    const GameObject* object = pending.back();
    pending.pop_back();
    auto* r = dynamic_cast<const RectTransform*>(&object->transform());
    if (!r || !r->rectKept_) continue;  // a plain transform follows no rectangle; a forgotten one's are forgotten
    r->rectKept_ = false;
    pending.insert(pending.end(), object->children().begin(), object->children().end());
  }
}

void RectTransform::HierarchyChanged() { ForgetRect(true); }

Vector2 RectTransform::LayoutPosition(const Rect& parentRect) const {
  const Vector2 min{parentRect.x + anchorMin_.x * parentRect.width, parentRect.y + anchorMin_.y * parentRect.height};
  const Vector2 max{parentRect.x + anchorMax_.x * parentRect.width, parentRect.y + anchorMax_.y * parentRect.height};
  const Vector2 reference{min.x + (max.x - min.x) * pivot_.x, min.y + (max.y - min.y) * pivot_.y};
  return reference + anchoredPosition_;
}

void RectTransform::ApplyLayout() const {
  auto* self = const_cast<RectTransform*>(this);
  const Vector3 local = localPosition();
  if (written_ && (local.x != writtenLocal_.x || local.y != writtenLocal_.y)) {
    anchoredPosition_ += Vector2{local.x - writtenLocal_.x, local.y - writtenLocal_.y};
  }
  const Vector2 wanted = LayoutPosition(ParentRect());
  writtenLocal_ = wanted;
  written_ = true;
  if (wanted.x != local.x || wanted.y != local.y) self->SetLocalPosition({wanted.x, wanted.y, local.z});
}

void RectTransform::UpdateLayout() const {
  // Ancestors first: a child's place depends on its parent's rectangle, which depends on its own.
  TopDown(
      *this, [](const RectTransform&) { return true; }, [](const RectTransform& r) { r.ApplyLayout(); });
}

void RectTransform::UpdateLayoutTree() const {
  UpdateLayout();
  // A relayout started from inside this one finds the stack taken and makes its own.
  std::vector<const GameObject*> pending;
  pending.swap(layoutPending_);
  pending.assign(gameObject().children().begin(), gameObject().children().end());
  while (!pending.empty()) {
    const GameObject* object = pending.back();
    pending.pop_back();
    auto* r = dynamic_cast<const RectTransform*>(&object->transform());
    if (!r) continue;  // a plain transform does not follow a rectangle, nor does anything below it
    r->ApplyLayout();
    pending.insert(pending.end(), object->children().begin(), object->children().end());
  }
  if (pending.capacity() > layoutPending_.capacity()) layoutPending_.swap(pending);
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
  UpdateLayout();
  const Rect r = rect();
  return {TransformPoint({r.xMin(), r.yMin(), 0}), TransformPoint({r.xMin(), r.yMax(), 0}),
          TransformPoint({r.xMax(), r.yMax(), 0}), TransformPoint({r.xMax(), r.yMin(), 0})};
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
  UpdateLayout();
  const Vector3 local = InverseTransformPoint({world.x, world.y, 0});
  const Rect r = rect();
  // A collapsed map (scale 0) sends every point to the origin; nothing is hit then.
  const Matrix& m = localToWorldMatrix();
  if (m.a * m.d - m.b * m.c == 0.0f) return false;
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
