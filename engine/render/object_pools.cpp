/*
 * Lends out reusable game objects by pool name and takes them back. Get hands out an idle item or
 * has Make build one from the pool's template; Return switches an item off and parks it under the
 * pool's holder. A PooledItem component on each item links the two: it names the owning pool and
 * records whether the item is parked, so Return needs nothing but the object.
 */
#include "engine/render/object_pools.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/scene/scene_loader.h"

namespace engine {

namespace {

// Marks an item with the pool it belongs to, and whether it is parked there now.
class PooledItem : public Component {
 public:
  std::string pool;
  bool idle = false;
};

void PlaceAtOrigin(GameObject& item) {
  Transform& t = item.transform();
  t.SetLocalPosition({});
  t.SetLocalRotationZ(0);
  t.SetLocalScale({1, 1, 1});
}

}  // namespace

ObjectPools& ObjectPools::Current() { return Runtime::Current().Get<ObjectPools>(); }

void ObjectPools::Define(std::string pool, std::string templateKey, int prewarm) {
  auto it = pools_.find(pool);
  if (it == pools_.end()) it = pools_.emplace(pool, Pool{}).first;
  // Redefining a pool changes only what later items are made from; those already made stay in the
  // pool with the old template's content.
  it->second.templateKey = std::move(templateKey);
  for (int i = 0; i < prewarm; ++i) {
    GameObject* item = Make(it->first, it->second);
    // Stops at the first failure, so a template that cannot be made is logged once and not
    // `prewarm` times.
    if (!item) break;
    // A new item's mark starts as not idle, so Return accepts it and parks it like any lent one.
    Return(*item);
  }
}

bool ObjectPools::Has(std::string_view pool) const { return pools_.find(pool) != pools_.end(); }

void ObjectPools::Prune(std::vector<Ref<GameObject>>& list) {
  std::erase_if(list, [](const Ref<GameObject>& r) { return !r; });
}

GameObject& ObjectPools::Holder(const std::string& name, Pool& pool) {
  // Made on first need, and again if the earlier holder is gone.
  if (!pool.holder) {
    GameObject& holder = GameObject::Create("Pool " + name);
    // Parked items outlive the scene that lent them out.
    SceneLoader::Current().DontDestroyOnLoad(holder);
    pool.holder = Ref<GameObject>(&holder);
  }
  return *pool.holder;
}

GameObject* ObjectPools::Make(const std::string& name, Pool& pool) {
  GameObject* item = Templates::Current().Instantiate(pool.templateKey, &Holder(name, pool));
  if (!item) {
    Log::Error("Pool '" + name + "' cannot make an item from template '" + pool.templateKey + "'");
    return nullptr;
  }
  item->AddComponent<PooledItem>().pool = name;
  pool.made.push_back(Ref<GameObject>(item));
  return item;
}

GameObject* ObjectPools::Get(std::string_view poolName, GameObject* parent) {
  auto it = pools_.find(poolName);
  if (it == pools_.end()) {
    Log::Error("No object pool named '" + std::string(poolName) + "'");
    return nullptr;
  }
  Pool& pool = it->second;
  // Drops references to destroyed items first, so the front entry taken below is a live object.
  Prune(pool.idle);
  GameObject* item = nullptr;
  if (!pool.idle.empty()) {
    item = pool.idle.front().Get();
    pool.idle.erase(pool.idle.begin());
  } else {
    item = Make(it->first, pool);
    if (!item) return nullptr;
  }
  // Without this reset the later Return would take the item for one already parked and refuse it.
  item->GetComponent<PooledItem>()->idle = false;
  item->SetParent(parent);
  PlaceAtOrigin(*item);
  // Comes last, so a parked item already has its new parent and placement when it becomes active.
  item->SetActive(true);
  return item;
}

bool ObjectPools::Return(GameObject& item) {
  if (item.IsDestroyed()) return false;
  PooledItem* mark = item.GetComponent<PooledItem>();
  // The idle check keeps an item from being listed twice, which would let Get lend it to two
  // callers at once.
  if (!mark || mark->idle) return false;
  auto it = pools_.find(mark->pool);
  if (it == pools_.end()) return false;
  Pool& pool = it->second;
  item.SetActive(false);
  item.SetParent(&Holder(it->first, pool));
  PlaceAtOrigin(item);
  mark->idle = true;
  pool.idle.push_back(Ref<GameObject>(&item));
  return true;
}

int ObjectPools::IdleCount(std::string_view poolName) const {
  auto it = pools_.find(poolName);
  if (it == pools_.end()) return 0;
  return static_cast<int>(std::count_if(it->second.idle.begin(), it->second.idle.end(),
                                        [](const Ref<GameObject>& r) { return static_cast<bool>(r); }));
}

int ObjectPools::CreatedCount(std::string_view poolName) const {
  auto it = pools_.find(poolName);
  if (it == pools_.end()) return 0;
  return static_cast<int>(std::count_if(it->second.made.begin(), it->second.made.end(),
                                        [](const Ref<GameObject>& r) { return static_cast<bool>(r); }));
}

}  // namespace engine
