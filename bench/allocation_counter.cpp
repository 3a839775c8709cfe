/*
 * Routes the global operator new forms through one function that adds to two process-wide totals
 * before it takes memory from the C heap, while the delete forms only free. An AllocationCounter
 * holds the totals as they stood at its construction, and its report is the difference since then,
 * so allocations by other threads in that span count too.
 */
#include "bench/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace qylvane::bench {

namespace {

// The one place process-wide counters cannot live in a runtime service: operator new runs before any
// runtime exists and from every thread.
std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> allocatedBytes{0};

// Returns null on failure and leaves it to the caller to throw or pass the null on. A failed
// request has been counted by then.
void* Allocate(std::size_t size, std::size_t alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  allocatedBytes.fetch_add(size, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure. The totals are already updated, so
  // an empty request counts as one allocation of 0 bytes.
  if (size == 0) size = 1;
  void* block = nullptr;
  // malloc already aligns for max_align_t, so the plain forms pass 0 to land here; a 64-byte
  // alignment, say, goes to posix_memalign.
  if (alignment <= alignof(std::max_align_t)) {
    block = std::malloc(size);
  } else if (posix_memalign(&block, alignment, size) != 0) {
    block = nullptr;
  }
  return block;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* block = Allocate(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

// Relaxed order is enough for tallies that guard no other memory, but Count and Bytes are two
// separate reads, not one joint snapshot.
uint64_t AllocationCounter::Count() { return allocations.load(std::memory_order_relaxed); }
uint64_t AllocationCounter::Bytes() { return allocatedBytes.load(std::memory_order_relaxed); }

void AllocationCounter::Report(benchmark::State& state) const {
  // Both read before the counters are stored: storing one allocates.
  const uint64_t count = Count() - startCount_;
  const uint64_t bytes = Bytes() - startBytes_;
  // kAvgIterations divides by the iterations run: 3000 allocations over 1000 iterations show as 3.
  state.counters["allocs_per_iter"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
  state.counters["alloc_bytes_per_iter"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

}  // namespace qylvane::bench

using qylvane::bench::Allocate;
using qylvane::bench::AllocateOrThrow;

void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) {
  return AllocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a));
}

// Memory from both malloc and posix_memalign goes back through free, so every delete form can
// ignore its size and alignment. Null is a no-op.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
