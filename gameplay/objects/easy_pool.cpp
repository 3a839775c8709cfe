/*
 * Lends pooled renderers and takes them back by two routes. A clean one goes straight to the
 * engine's pools, while a dirty one is parked in a list under its pool's name until the
 * end-of-frame hook resets it and passes it on. GetItem writes the name that later picks that
 * list.
 */
#include "gameplay/objects/easy_pool.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/render/object_pools.h"
#include "gameplay/objects/easy_pool_child.h"

namespace qylvane {

EasyPool& EasyPool::Current() { return engine::Runtime::Current().Get<EasyPool>(); }

EasyPool::EasyPool() {
  hook_ = engine::FrameLoop::Current().AddHook(engine::FrameStage::EndOfFrame, [this] { ReturnOneDirtyPerPool(); });
}

EasyPool::~EasyPool() {
  // The hook captures this object, so it has to go with it. At shutdown the runtime or its frame
  // loop may already be gone, and then there is nothing to unhook.
  if (engine::Runtime* rt = engine::Runtime::CurrentOrNull())
    if (engine::FrameLoop* loop = rt->Find<engine::FrameLoop>()) loop->RemoveHook(hook_);
}

void EasyPool::Prepare(std::string_view pool, int poolSize) {
  auto& pools = engine::ObjectPools::Current();
  if (!pools.Has(pool)) return;
  std::vector<engine::GameObject*> made;
  while (pools.CreatedCount(pool) < poolSize) {
    // Borrow the idle ones too, so that every round makes one more.
    engine::GameObject* item = pools.Get(pool, nullptr);
    if (!item) break;
    made.push_back(item);
  }
  // With 40 made and idle and a target of 100, the loop borrows those 40, makes 60 more, and
  // everything goes back together here.
  for (engine::GameObject* item : made) pools.Return(*item);
}

engine::GameObject* EasyPool::GetItem(std::string_view pool, engine::GameObject* parent) {
  engine::GameObject* item = engine::ObjectPools::Current().Get(pool, parent);
  if (!item) return nullptr;
  if (auto* child = item->GetComponent<EasyPoolChild>(); child && child->parentPool != pool) child->parentPool = pool;
  return item;
}

void EasyPool::ReturnToPool(engine::GameObject& child) {
  if (child.IsDestroyed()) return;
  EasyPoolChild* part = child.GetComponent<EasyPoolChild>();
  if (part && part->dirty) {
    auto it =
        std::find_if(dirty_.begin(), dirty_.end(), [&](const DirtyList& l) { return l.pool == part->parentPool; });
    if (it == dirty_.end()) it = dirty_.insert(dirty_.end(), DirtyList{part->parentPool, {}});
    engine::Ref<engine::GameObject> ref(&child);
    // A renderer handed back twice while it waits is queued once, so it does not become idle
    // twice.
    if (std::find(it->children.begin(), it->children.end(), ref) == it->children.end()) it->children.push_back(ref);
    return;
  }
  engine::ObjectPools::Current().Return(child);
}

int EasyPool::DirtyCount() const {
  int count = 0;
  for (const DirtyList& list : dirty_)
    for (const auto& child : list.children) count += child ? 1 : 0;
  return count;
}

void EasyPool::ReturnOneDirtyPerPool() {
  for (DirtyList& list : dirty_) {
    // Renderers destroyed with their scene while waiting are dropped.
    while (!list.children.empty() && !list.children.front()) list.children.erase(list.children.begin());
    if (list.children.empty()) continue;
    engine::GameObject& child = *list.children.front();
    // The reference is to the renderer itself, so erasing its list entry leaves it valid. Three
    // waiting in one pool take three frames.
    list.children.erase(list.children.begin());
    if (auto* part = child.GetComponent<EasyPoolChild>()) part->Reset();
    engine::ObjectPools::Current().Return(child);
  }
}

}  // namespace qylvane
