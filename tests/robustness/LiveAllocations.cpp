/*
 * Replaces the global operator new and delete with malloc and free around one shared atomic count,
 * raised only after an allocation succeeds.
 */
#include "LiveAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_live{0};

void* allocate(std::size_t n) {
    // malloc(0) may return null, which the next line would take for exhausted memory.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    // Relaxed order is enough: the count guards no other data.
    g_live.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void release(void* p) noexcept {
    // Deleting null is legal and was never counted.
    if (!p) return;
    g_live.fetch_sub(1, std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

namespace qvrobust {
long liveAllocations() { return g_live.load(std::memory_order_relaxed); }
}  // namespace qvrobust

// libstdc++'s nothrow forms call these too.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
