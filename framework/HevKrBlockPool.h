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
        List* list = Local();
        if (list != nullptr && list->head != nullptr) {
            Node* node = list->head;
            list->head = node->next;
            --list->kept;
            return node;
        }
        return ::operator new(kBlock);
    }

    static void Free(void* block) noexcept {
        if (block == nullptr) {
            return;
        }
        List* list = Local();
        if (list == nullptr || list->kept >= kKeep) {
            ::operator delete(block);
            return;
        }
        Node* node = static_cast<Node*>(block);
        node->next = list->head;
        list->head = node;
        ++list->kept;
    }

    // Blocks the calling thread keeps (for tests).
    static std::size_t Kept() noexcept {
        const List* list = Local();
        return list != nullptr ? list->kept : 0;
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kBlock = Size < sizeof(Node) ? sizeof(Node) : Size;

    // Whether the thread's list has been made or is gone. A plain byte with
    // no destructor stays readable until the thread's storage is released,
    // after every object of thread storage is destroyed: objects freed
    // later in the thread's exit (or of static duration, at the program's
    // end) read it and take the heap, never the destroyed list.
    enum : unsigned char { kNotMade = 0, kLive = 1, kGone = 2 };
    static inline thread_local unsigned char t_state = kNotMade;

    struct List {
        Node* head = nullptr;
        std::size_t kept = 0;
        List() noexcept { t_state = kLive; }
        ~List() {
            t_state = kGone;
            while (head != nullptr) {
                Node* node = head;
                head = node->next;
                ::operator delete(node);
            }
        }
    };

    static List* Local() noexcept {
        if (t_state == kGone) {
            return nullptr;
        }
        static thread_local List list;
        return &list;
    }
};

