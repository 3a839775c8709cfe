#include "engine/core/routine_memory.h"

#include <array>
#include <cstdint>
#include <new>

#include "engine/core/runtime.h"

#if defined(__SANITIZE_ADDRESS__)
#define QV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ASAN 1
#endif
#endif
#ifdef QV_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {

// Blocks are kept in classes of 64 bytes up to 1 KiB; a routine's frame and record are far smaller
// than that, and anything larger goes straight to the heap.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 16;
constexpr std::uint32_t kHeapOnly = UINT32_MAX;

// Before every block: which pool it returns to (none: the heap) and its size class. Its size keeps
// the block behind it aligned for any type.
struct alignas(std::max_align_t) Header {
  void* pool;
  std::uint32_t sizeClass;
};

// An idle block's payload holds the next idle block of its class. The sanitizer build poisons idle
// payloads, so that a routine frame used after its routine ended is still caught.
void Poison(Header* h, std::size_t bytes) {
#ifdef QV_ASAN
  ASAN_POISON_MEMORY_REGION(h + 1, bytes - sizeof(Header));
#else
  (void)h, (void)bytes;
#endif
}
void Unpoison(Header* h, std::size_t bytes) {
#ifdef QV_ASAN
  ASAN_UNPOISON_MEMORY_REGION(h + 1, bytes - sizeof(Header));
#else
  (void)h, (void)bytes;
#endif
}

std::size_t ClassBytes(std::uint32_t sizeClass) { return (sizeClass + 1) * kGrain; }

}  // namespace

struct RoutineMemory::Pool {
  std::array<Header*, kClasses> idle{};
  std::size_t idleCount = 0;
  std::size_t lent = 0;  // blocks handed out and not yet given back
  bool open = true;      // its runtime still exists

  static Header*& Next(Header* h) { return *reinterpret_cast<Header**>(h + 1); }
};

RoutineMemory::RoutineMemory() : pool_(new Pool) {}

RoutineMemory::~RoutineMemory() {
  for (Header*& head : pool_->idle) {
    while (head) {
      Header* h = head;
      Unpoison(h, ClassBytes(h->sizeClass));
      head = Pool::Next(h);
      ::operator delete(h);
    }
  }
  pool_->open = false;
  if (pool_->lent == 0) delete pool_;
}

void* RoutineMemory::Allocate(std::size_t size) {
  const std::size_t total = size + sizeof(Header);
  Runtime* runtime = Runtime::CurrentOrNull();
  if (!runtime || total > kClasses * kGrain) {
    return new (::operator new(total)) Header{nullptr, kHeapOnly} + 1;
  }
  Pool* pool = runtime->Get<RoutineMemory>().pool_;
  const auto sizeClass = static_cast<std::uint32_t>((total - 1) / kGrain);
  Header* h = pool->idle[sizeClass];
  if (h) {
    Unpoison(h, ClassBytes(sizeClass));
    pool->idle[sizeClass] = Pool::Next(h);
    --pool->idleCount;
  } else {
    h = static_cast<Header*>(::operator new(ClassBytes(sizeClass)));
  }
  new (h) Header{pool, sizeClass};
  ++pool->lent;
  return h + 1;
}

void RoutineMemory::Free(void* block) noexcept {
  if (!block) return;
  Header* h = static_cast<Header*>(block) - 1;
  auto* pool = static_cast<Pool*>(h->pool);
  if (!pool) {
    ::operator delete(h);
    return;
  }
  --pool->lent;
  if (!pool->open) {
    ::operator delete(h);
    if (pool->lent == 0) delete pool;
    return;
  }
  Pool::Next(h) = pool->idle[h->sizeClass];
  pool->idle[h->sizeClass] = h;
  ++pool->idleCount;
  Poison(h, ClassBytes(h->sizeClass));
}

std::size_t RoutineMemory::IdleBlocks() const { return pool_->idleCount; }

}  // namespace engine
