// Counts the heap allocations the calling thread makes inside a scope, through the sanitizer's malloc
// hooks (the debug build runs with AddressSanitizer); without them the count is unavailable and the
// test skips.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QV_HAS_MALLOC_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_HAS_MALLOC_HOOKS 1
#endif
#endif

#ifdef QV_HAS_MALLOC_HOOKS
// The sanitizer runtime's hook interface (its header does not ship with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace engine::testing {

class HeapAllocationCount {
 public:
  static bool Available() {
#ifdef QV_HAS_MALLOC_HOOKS
    // The hooks cannot be removed, so they are installed once and count only while a scope is open.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    return installed;
#else
    return false;
#endif
  }

  HeapAllocationCount() {
    Available();
    Counting() = true;
    Count() = 0;
  }
  ~HeapAllocationCount() { Counting() = false; }
  HeapAllocationCount(const HeapAllocationCount&) = delete;
  HeapAllocationCount& operator=(const HeapAllocationCount&) = delete;

  std::size_t allocations() const { return Count(); }

  // Inside its scope the thread's allocations are not counted (a library's own, for instance).
  class Uncounted {
   public:
    Uncounted() : was_(Counting()) { Counting() = false; }
    ~Uncounted() { Counting() = was_; }
    Uncounted(const Uncounted&) = delete;
    Uncounted& operator=(const Uncounted&) = delete;

   private:
    bool was_;
  };

 private:
  static bool& Counting() {
    static thread_local bool counting = false;
    return counting;
  }
  static std::size_t& Count() {
    static thread_local std::size_t count = 0;
    return count;
  }
  static void OnMalloc(const volatile void*, std::size_t) {
    if (Counting()) ++Count();
  }
  static void OnFree(const volatile void*) {}
};

}  // namespace engine::testing
