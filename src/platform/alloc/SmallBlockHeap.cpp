#include "platform/alloc/SmallBlockHeap.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/single_threaded.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace eng {

namespace {

constexpr size_t kClasses = SmallBlockHeap::kLargestSmallBlock / SmallBlockHeap::kGranule;
// Every span holds blocks of one size, so a block's size is found from its address alone (an
// unsized delete needs it) and blocks carry no header.
constexpr size_t kSpanShift = 16;
constexpr size_t kSpanBytes = size_t{1} << kSpanShift;
// Address space only: a page is backed when it is first written, so a generous range costs
// nothing. Past it, small blocks come from the C library too.
constexpr size_t kReserveBytes = size_t{1} << 30;

struct FreeBlock {
    FreeBlock* next;
};

struct Heap {
    char* base;
    size_t reserved;  // 0 until the range is mapped, and for good if mapping failed
    bool reserveTried;
    size_t spansUsed;
    FreeBlock* free[kClasses];
    // The untouched rest of each size's newest span.
    char* next[kClasses];
    char* end[kClasses];
    uint8_t spanClass[kReserveBytes >> kSpanShift];
};

// Constant-initialised: `new` runs before any constructor of ours does.
constinit Heap heap{};
constinit std::atomic<bool> heapLocked{false};

// The lock is taken only once the process has a second thread: until then nobody else can be
// inside, and only this thread could start one.
class HeapGuard {
public:
    HeapGuard() : taken(!__libc_single_threaded) {
        if (taken)
            while (heapLocked.exchange(true, std::memory_order_acquire)) sched_yield();
    }
    ~HeapGuard() {
        if (taken) heapLocked.store(false, std::memory_order_release);
    }
    HeapGuard(const HeapGuard&) = delete;
    HeapGuard& operator=(const HeapGuard&) = delete;

private:
    bool taken;
};

size_t ClassOf(size_t size) {
    return size == 0 ? 0 : (size - 1) / SmallBlockHeap::kGranule;
}
size_t ClassBytes(size_t cls) {
    return (cls + 1) * SmallBlockHeap::kGranule;
}

// Caller holds the guard.
bool StartSpan(size_t cls) {
    if (!heap.reserveTried) {
        heap.reserveTried = true;
        void* range = mmap(nullptr, kReserveBytes, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range != MAP_FAILED) {
            heap.base = static_cast<char*>(range);
            heap.reserved = kReserveBytes;
        }
    }
    if (heap.spansUsed == (heap.reserved >> kSpanShift)) return false;
    const size_t span = heap.spansUsed++;
    heap.spanClass[span] = static_cast<uint8_t>(cls);
    heap.next[cls] = heap.base + (span << kSpanShift);
    heap.end[cls] = heap.next[cls] + kSpanBytes;
    return true;
}

// Null when the size is not small or the range is used up.
void* TakeSmall(size_t size) {
    if (size > SmallBlockHeap::kLargestSmallBlock) return nullptr;
    const size_t cls = ClassOf(size);
    HeapGuard guard;
    if (FreeBlock* block = heap.free[cls]) {
        heap.free[cls] = block->next;
        return block;
    }
    const size_t bytes = ClassBytes(cls);
    if (static_cast<size_t>(heap.end[cls] - heap.next[cls]) < bytes && !StartSpan(cls))
        return nullptr;
    void* block = heap.next[cls];
    heap.next[cls] += bytes;
    return block;
}

// Caller holds the guard. SIZE_MAX when `p` is not a block of the heap.
size_t SpanOf(const void* p) {
    const uintptr_t offset =
        reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(heap.base);
    return offset < heap.reserved ? offset >> kSpanShift : SIZE_MAX;
}

void PushFree(void* p, size_t span) {
    auto* block = static_cast<FreeBlock*>(p);
    const size_t cls = heap.spanClass[span];
    block->next = heap.free[cls];
    heap.free[cls] = block;
}

[[gnu::noinline]] void ReleaseSlow(void* p) {
    {
        HeapGuard guard;
        const size_t span = SpanOf(p);
        if (span != SIZE_MAX) {
            PushFree(p, span);
            return;
        }
    }
    std::free(p);
}

[[gnu::noinline]] void* AllocateSlow(size_t size) {
    for (;;) {
        if (void* p = TakeSmall(size)) return p;
        if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// The common cases, a free block to reuse or room left in the newest span, are kept apart from
// everything that needs a lock, a new span or the C library, so that they stay a few
// instructions. Without a second thread there is nobody to lock out.
inline void* Allocate(size_t size) {
    if (size <= SmallBlockHeap::kLargestSmallBlock && __libc_single_threaded) {
        const size_t cls = ClassOf(size);
        if (FreeBlock* block = heap.free[cls]) {
            heap.free[cls] = block->next;
            return block;
        }
        const size_t bytes = ClassBytes(cls);
        char* block = heap.next[cls];
        if (static_cast<size_t>(heap.end[cls] - block) >= bytes) {
            heap.next[cls] = block + bytes;
            return block;
        }
    }
    return AllocateSlow(size);
}

inline void Release(void* p) {
    if (!p) return;
    if (__libc_single_threaded) {
        const size_t span = SpanOf(p);
        if (span != SIZE_MAX) {
            PushFree(p, span);
            return;
        }
    }
    ReleaseSlow(p);
}

void* AllocateNoThrow(size_t size) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

bool SmallBlockHeap::Holds(const void* p) {
    HeapGuard guard;
    return p && SpanOf(p) != SIZE_MAX;
}

size_t SmallBlockHeap::BlockSize(const void* p) {
    HeapGuard guard;
    const size_t span = SpanOf(p);
    return span == SIZE_MAX ? 0 : ClassBytes(heap.spanClass[span]);
}

}  // namespace eng

// The replaceable forms without an alignment argument; the aligned ones stay the C++ library's,
// which pairs its own new and delete. Whole-program optimisation would copy the fast paths into
// every caller, which costs more in code than it saves in calls.
[[gnu::noinline]] void* operator new(size_t size) {
    return eng::Allocate(size);
}
[[gnu::noinline]] void* operator new[](size_t size) {
    return eng::Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return eng::AllocateNoThrow(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return eng::AllocateNoThrow(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    eng::Release(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    eng::Release(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    eng::Release(p);
}
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept {
    eng::Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    eng::Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    eng::Release(p);
}
