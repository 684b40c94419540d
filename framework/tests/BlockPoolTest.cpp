// The block pool hands freed blocks out again before it asks the heap, on
// the thread that freed them, whichever thread made them; pools of equal
// block sizes with different tags keep apart; and a block from the pool
// holds an object of its size.
#include "framework/HevKrBlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace {

struct TagA;
struct TagB;
using PoolA = HevKrBlockPool<48, TagA>;
using PoolB = HevKrBlockPool<48, TagB>;

std::vector<void*> Take(int n) {
    std::vector<void*> blocks;
    for (int i = 0; i < n; ++i) {
        blocks.push_back(PoolA::Allocate());
    }
    return blocks;
}

}  // namespace

TEST(BlockPool, FreedBlocksAreHandedOutAgainBeforeTheHeapIsAsked) {
    std::vector<void*> first = Take(1000);
    // Every block is writable over its whole size and distinct.
    for (void* b : first) {
        std::fill(static_cast<char*>(b), static_cast<char*>(b) + 48, 'x');
    }
    EXPECT_EQ(std::set<void*>(first.begin(), first.end()).size(), first.size());
    for (void* b : first) {
        PoolA::Free(b);
    }
    std::vector<void*> again = Take(1000);
    std::sort(first.begin(), first.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(first, again);
    // A pool of the same size under another tag has none of them.
    void* other = PoolB::Allocate();
    EXPECT_FALSE(std::binary_search(again.begin(), again.end(), other));
    PoolB::Free(other);
    for (void* b : again) {
        PoolA::Free(b);
    }
    PoolA::Free(nullptr);
}

TEST(BlockPool, BlocksFreedOnAnotherThreadServeThatThread) {
    std::vector<void*> made = Take(200);
    std::vector<void*> reused;
    std::thread other([&] {
        for (void* b : made) {
            PoolA::Free(b);
        }
        for (std::size_t i = 0; i < made.size(); ++i) {
            reused.push_back(PoolA::Allocate());
        }
        for (void* b : reused) {
            PoolA::Free(b);
        }
    });
    other.join();
    std::sort(made.begin(), made.end());
    std::sort(reused.begin(), reused.end());
    EXPECT_EQ(made, reused);
}

namespace {

struct TagExit;
using PoolExit = HevKrBlockPool<64, TagExit>;

// What a block freed late in a thread's exit found: the blocks the thread
// still kept after it was freed.
std::size_t g_keptAfterLateFree = 12345;
void* g_lateAllocation = nullptr;

// An object of thread storage made before the thread's list, so destroyed
// after it: it frees a block and asks for one when the list is gone.
struct Late {
    std::vector<void*> blocks;
    ~Late() {
        for (void* b : blocks) {
            PoolExit::Free(b);
        }
        g_keptAfterLateFree = PoolExit::Kept();
        g_lateAllocation = PoolExit::Allocate();
    }
};

}  // namespace

TEST(BlockPool, BlocksFreedAfterTheThreadsListIsGoneGoBackToTheHeap) {
    std::thread worker([] {
        static thread_local Late late;
        late.blocks.reserve(8);
        // The list is made now, after the late object: it goes first.
        void* kept = PoolExit::Allocate();
        PoolExit::Free(kept);
        EXPECT_EQ(PoolExit::Kept(), 1u);
        for (int i = 0; i < 8; ++i) {
            late.blocks.push_back(PoolExit::Allocate());
        }
        EXPECT_EQ(PoolExit::Kept(), 0u);
    });
    worker.join();
    // Freed after the list was gone: none is kept, and a block asked for
    // then is a heap block of the pool's size that this thread can free.
    EXPECT_EQ(g_keptAfterLateFree, 0u);
    ASSERT_NE(g_lateAllocation, nullptr);
    std::fill(static_cast<char*>(g_lateAllocation), static_cast<char*>(g_lateAllocation) + 64, 'y');
    PoolExit::Free(g_lateAllocation);
}
