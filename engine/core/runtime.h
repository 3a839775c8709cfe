// The runtime owns every process-wide service: the log, the main-thread queue and the services that the
// design calls static. A new runtime starts clean, which is what keeps tests independent of each other.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace engine {

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime made last and not yet destroyed. Only one is current at a time.
  static Runtime& Current();
  static Runtime* CurrentOrNull();

  Logger& log() { return log_; }
  MainThreadQueue& mainThread() { return mainThread_; }

  // A process-wide service of type T, made on first use and destroyed with the runtime (newest first).
  template <class T>
  T& Get() {
    if (const CacheEntry* cached = Cached(typeid(T)); cached && cached->service)
      return *static_cast<T*>(cached->service);
    auto it = services_.find(std::type_index(typeid(T)));
    if (it != services_.end()) return *static_cast<T*>(Remember(typeid(T), it->second));
    auto owned = std::make_unique<Holder<T>>();
    owned->type = std::type_index(typeid(T));
    T* raw = &owned->value;
    services_.emplace(std::type_index(typeid(T)), raw);
    order_.push_back(std::move(owned));
    // Forgets the absences Find remembered, this one among them.
    cache_.fill({});
    return *raw;
  }
  // Null when no such service has been made.
  template <class T>
  T* Find() {
    if (const CacheEntry* cached = Cached(typeid(T))) return static_cast<T*>(cached->service);
    auto it = services_.find(std::type_index(typeid(T)));
    return static_cast<T*>(Remember(typeid(T), it == services_.end() ? nullptr : it->second));
  }

  // Work run first when the runtime ends, newest first, while every service still exists (the object
  // world destroys its objects here so that their OnDestroy may still use other services).
  void AtShutdown(std::function<void()> work) { shutdown_.push_back(std::move(work)); }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
    std::type_index type = std::type_index(typeid(void));
  };
  template <class T>
  struct Holder : HolderBase {
    T value;
  };

  void DestroyServices();

  // Services looked up every frame (the clock above all) skip the map's hash of the type's name: a
  // small table keyed by the address of the type's type_info, holding the service or its absence
  // (cleared whenever a service is made or destroyed). The same address is the same type; a type whose
  // type_info has another address just takes the map.
  struct CacheEntry {
    const std::type_info* type = nullptr;
    void* service = nullptr;  // null: no such service
  };
  static constexpr size_t kCacheSize = 64;
  static size_t CacheSlot(const std::type_info& type) {
    return (reinterpret_cast<std::uintptr_t>(&type) >> 4) % kCacheSize;
  }
  const CacheEntry* Cached(const std::type_info& type) const {
    const CacheEntry& entry = cache_[CacheSlot(type)];
    return entry.type == &type ? &entry : nullptr;
  }
  void* Remember(const std::type_info& type, void* service) {
    cache_[CacheSlot(type)] = {&type, service};
    return service;
  }

  Logger log_;
  MainThreadQueue mainThread_;
  std::unordered_map<std::type_index, void*> services_;
  std::array<CacheEntry, kCacheSize> cache_{};
  std::vector<std::unique_ptr<HolderBase>> order_;
  std::vector<std::function<void()>> shutdown_;
  Runtime* previous_ = nullptr;
};

}  // namespace engine
