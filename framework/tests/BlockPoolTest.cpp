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
