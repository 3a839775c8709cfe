// Object pools by name (a runtime service): each pool makes its items from a registered template key
// and keeps returned items inactive under its own holder object until they are asked for again.
// Pools grow on demand; an item remembers its pool.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {

class ObjectPools {
 public:
  static ObjectPools& Current();

  // Defines (or redefines the template of) a pool and makes `prewarm` idle items at once.
  void Define(std::string pool, std::string templateKey, int prewarm = 0);
  bool Has(std::string_view pool) const;

  // An item of the pool, active, under `parent` (null: a root) at local position 0, no rotation and
  // scale 1. A new item is made when none is idle. Null (logged) for an unknown pool or a template
  // that cannot be made.
  GameObject* Get(std::string_view pool, GameObject* parent);
  // Deactivates the item and parks it in its pool. False (nothing done) for an object that did not
  // come from a pool, or one already returned.
  bool Return(GameObject& item);

  int IdleCount(std::string_view pool) const;
  // Items made by the pool so far (idle or lent, not counting destroyed ones).
  int CreatedCount(std::string_view pool) const;

 private:
  struct Pool {
    std::string templateKey;
    Ref<GameObject> holder;
    std::vector<Ref<GameObject>> idle;
    std::vector<Ref<GameObject>> made;
  };
  GameObject* Make(const std::string& name, Pool& pool);
  GameObject& Holder(const std::string& name, Pool& pool);
  static void Prune(std::vector<Ref<GameObject>>& list);

  std::map<std::string, Pool, std::less<>> pools_;
};

}  // namespace engine
