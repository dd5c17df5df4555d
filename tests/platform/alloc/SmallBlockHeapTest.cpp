/*
 * Tests the heap through the global operator new and delete, asking SmallBlockHeap itself only
 * whether it holds a block and how large that block is. Blocks are filled with a pattern and read
 * back later, so two live blocks that overlap show up as a changed byte. Covered are alignment and
 * size, reuse after a free, frees from another thread, and requests that cannot be met.
 */
#include "platform/alloc/SmallBlockHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace {

using eng::SmallBlockHeap;

// The size is what was asked for, not what the heap rounded it to. The struct does not own p; each
// test frees its blocks itself.
struct Block {
    unsigned char* p;
    size_t size;
    unsigned char fill;
};

// Every byte a caller asked for is its own: blocks written with their own patterns read back
// unchanged after all of them were written.
void ExpectIntact(const std::vector<Block>& blocks) {
    for (const Block& b : blocks)
        for (size_t i = 0; i < b.size; ++i)
            if (b.p[i] != b.fill) {
                ADD_FAILURE() << "block of " << b.size << " bytes overwritten at byte " << i;
                return;
            }
}

TEST(SmallBlockHeap, EverySizeGetsAnAlignedBlockOfItsOwn) {
    std::vector<Block> blocks;
    // Runs 64 bytes past the largest small size to cover the crossover, where Holds has to turn
    // false.
    for (size_t size = 0; size <= SmallBlockHeap::kLargestSmallBlock + 64; ++size)
        for (int copy = 0; copy < 3; ++copy) {
            auto* p = static_cast<unsigned char*>(::operator new(size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % SmallBlockHeap::kGranule, 0u) << size;
            const bool small = size <= SmallBlockHeap::kLargestSmallBlock;
            EXPECT_EQ(SmallBlockHeap::Holds(p), small) << size;
            if (small) {
                const size_t usable = SmallBlockHeap::BlockSize(p);
                EXPECT_GE(usable, size);
                // Rounding up may waste less than one granule. Size 0 still gets a real block,
                // which may be one full granule, hence the extra 1.
                EXPECT_LT(usable, size + SmallBlockHeap::kGranule + (size == 0 ? 1 : 0));
            }
            // Stepping by 37 modulo 256 gives neighbouring blocks different patterns: 1, 38, 75
            // and so on.
            const auto fill = static_cast<unsigned char>(blocks.size() * 37 + 1);
            std::memset(p, fill, size);
            blocks.push_back({p, size, fill});
        }
    ExpectIntact(blocks);
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Sized and unsized delete alternate, since both forms must be able to return a block.
        if (i % 2)
            ::operator delete(blocks[i].p, blocks[i].size);
        else
            ::operator delete(blocks[i].p);
    }
}

TEST(SmallBlockHeap, FreedBlockServesTheNextRequestOfItsSizeOnly) {
    void* first = ::operator new(40);
    ::operator delete(first, 40);
    // Asked for while the 40-byte block is free, to show that a request of another size does not
    // take it.
    void* larger = ::operator new(100);
    EXPECT_NE(larger, first);
    void* again = ::operator new(33);  // rounds to the same 48-byte blocks as 40
    EXPECT_EQ(again, first);
    ::operator delete(again);
    void* array = ::operator new[](48);
    EXPECT_EQ(array, first);
    ::operator delete[](array);
    ::operator delete(larger);
}

TEST(SmallBlockHeap, ThreadsAllocateAndFreeEachOthersBlocks) {
    constexpr int kThreads = 4;
    constexpr int kBlocks = 4000;
    // Sized before the threads start, and each thread touches only its own element, so no lock is
    // needed.
    std::vector<std::vector<Block>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kBlocks; ++i) {
                const size_t size = static_cast<size_t>((i * 7 + t * 13) % 700);
                auto* p = static_cast<unsigned char*>(::operator new(size));
                // Thread t uses the values t * 50 to t * 50 + 49, so a write from another thread's
                // block cannot pass for its own.
                const auto fill = static_cast<unsigned char>(t * 50 + i % 50);
                std::memset(p, fill, size);
                made[t].push_back({p, size, fill});
                // Half of them freed at once, so that blocks are reused while others allocate.
                if (i % 2) {
                    ::operator delete(p);
                    // Dropped from the list as well, so ExpectIntact never reads freed memory.
                    made[t].pop_back();
                }
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (const auto& blocks : made) ExpectIntact(blocks);
    // Each thread frees what another one made.
    threads.clear();
    // Thread t frees the list of t + 1, and the last wraps round to list 0. The earlier join makes
    // those lists complete before they are read here.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (const Block& b : made[(t + 1) % kThreads]) ::operator delete(b.p);
        });
    for (std::thread& thread : threads) thread.join();
    void* p = ::operator new(24);
    EXPECT_TRUE(SmallBlockHeap::Holds(p));
    ::operator delete(p);
}

TEST(SmallBlockHeap, RequestTooLargeCallsTheNewHandlerThenThrows) {
    static int handlerCalls = 0;
    handlerCalls = 0;
    // operator new calls the handler and tries again until it succeeds or no handler is left. By
    // removing itself, this one ends the loop after a single call, and bad_alloc follows.
    std::set_new_handler([] {
        ++handlerCalls;
        std::set_new_handler(nullptr);
    });
    const size_t huge = SIZE_MAX / 2;
    EXPECT_THROW(static_cast<void>(::operator new(huge)), std::bad_alloc);
    EXPECT_EQ(handlerCalls, 1);
    // No handler is installed any more, so the nothrow form gives up with a null pointer.
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
}

}  // namespace
