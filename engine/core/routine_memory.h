// Recycles the memory of routines: their coroutine frames and the scheduler's records of them.
// Routines come and go all through play (a hit effect's timer, a hit sound's start), and each would
// otherwise take blocks from the heap; here an ended routine's blocks wait, by size, for the next one.
// The recycled blocks belong to the current runtime (a service, on the main thread like every
// routine); a block given back after its runtime has gone returns to the heap.
#pragma once

#include <cstddef>

namespace engine {

class RoutineMemory {
 public:
  RoutineMemory();
  ~RoutineMemory();
  RoutineMemory(const RoutineMemory&) = delete;
  RoutineMemory& operator=(const RoutineMemory&) = delete;

  // A block of at least `size` bytes, aligned for any type: a recycled block of the current runtime
  // when one of its size waits, else one from the heap (plainly from the heap without a runtime).
  static void* Allocate(std::size_t size);
  // Gives back a block of Allocate.
  static void Free(void* block) noexcept;

  // Blocks given back and waiting to be used again.
  std::size_t IdleBlocks() const;

  // For std::allocate_shared: the block of the shared state comes from Allocate.
  template <class T>
  struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { Free(p); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
      return true;
    }
  };

 private:
  struct Pool;
  Pool* pool_;
};

}  // namespace engine
