/*
 * Builds object trees from factories stored by key in the current runtime, creating them in the
 * current world.
 */
#include "engine/core/templates.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"

namespace engine {

Templates& Templates::Current() { return Runtime::Current().Get<Templates>(); }

void Templates::Register(std::string key, Factory factory) { factories_[std::move(key)] = std::move(factory); }

bool Templates::Has(std::string_view key) const { return factories_.find(key) != factories_.end(); }

GameObject* Templates::Instantiate(std::string_view key, GameObject* parent) {
  auto it = factories_.find(key);
  if (it == factories_.end()) {
    Log::Error("Unknown template: " + std::string(key));
    return nullptr;
  }
  World& world = World::Current();
  Factory factory = it->second;  // the factory may register templates itself
  Ref<GameObject> root;
  {
    // While a batch is open the world only queues activation; leaving this block wakes the tree,
    // unless an outer batch is still open.
    World::ActivationBatch batch(world);
    root = &world.Create(std::string(key), parent);
    factory(*root);
  }
  // A callback may have destroyed the root by now, and the ref then reads null.
  return root.Get();
}

GameObject* Instantiate(std::string_view key, GameObject* parent) {
  return Templates::Current().Instantiate(key, parent);
}

}  // namespace engine
