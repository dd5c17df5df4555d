#pragma once

#include <cstddef>

namespace eng {

// The allocator behind `new` and `delete` in the programs that link SmallBlockHeap.cpp (the
// simulator, and a test of its own): blocks of up to kLargestSmallBlock bytes come from spans of
// one block size each, carved from one reserved address range, and a freed block goes onto its
// size's free list for the next request of that size. A level's set-up makes some fifteen
// thousand small objects (JSON trees, game objects, components, names), and the C library's
// general allocator spends several times what a list pop costs on each one. Anything larger,
// aligned requests and everything malloc itself serves are left to the C library.
//
// It is not linked into sanitizer builds: those must see every allocation themselves.
class SmallBlockHeap {
public:
    static constexpr size_t kGranule = 16;  // the alignment `new` promises
    static constexpr size_t kLargestSmallBlock = 512;

    // Whether `p` is a block of this heap (a small block handed out by `new`).
    static bool Holds(const void* p);
    // The usable size of a block this heap holds: the request rounded up to kGranule.
    static size_t BlockSize(const void* p);
};

}  // namespace eng
