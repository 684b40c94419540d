// A per-thread free list of equal-sized heap blocks, for small objects that
// are made and freed by the thousand (the two-point polylines of an
// analysis, the holders that share host objects).
//
// A freed block goes onto its thread's list and is handed out again before
// the heap is asked, so a burst of such objects pays neither the heap's
// bookkeeping per block nor, later, the merging of the many small free
// blocks it would otherwise leave behind (which the heap does on its next
// large request). At most kKeep blocks are kept per thread and size; the
// rest go back to the heap, and so do the kept ones when the thread ends.
// Blocks come from and go to the global operator new / delete, so a block
// may be freed on another thread than the one that made it (it then joins
// that thread's list).
#pragma once

#include <cstddef>
#include <new>

// Tag tells pools of equal sizes apart (one list per user).
template <std::size_t Size, class Tag>
class HevKrBlockPool {
public:
    static constexpr std::size_t kKeep = 8192;

    static void* Allocate() {
        List& list = Local();
        if (list.head != nullptr) {
            Node* node = list.head;
            list.head = node->next;
            --list.kept;
            return node;
        }
        return ::operator new(kBlock);
    }

    static void Free(void* block) noexcept {
        if (block == nullptr) {
            return;
        }
        List& list = Local();
        if (!list.alive || list.kept >= kKeep) {
            ::operator delete(block);
            return;
        }
        Node* node = static_cast<Node*>(block);
        node->next = list.head;
        list.head = node;
        ++list.kept;
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kBlock = Size < sizeof(Node) ? sizeof(Node) : Size;

    struct List {
        Node* head = nullptr;
        std::size_t kept = 0;
        // Cleared when the thread's list is gone: blocks freed after that
        // (by objects of static duration) go straight back to the heap.
        bool alive = true;
        ~List() {
            while (head != nullptr) {
                Node* node = head;
                head = node->next;
                ::operator delete(node);
            }
            kept = 0;
            alive = false;
        }
    };

    static List& Local() {
        static thread_local List list;
        return list;
    }
};

