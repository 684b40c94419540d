// A working list kept between uses. On a large model such lists outgrow the
// allocator's small blocks, and a fresh one per question (freed again at its
// end) sends the allocator over its lists of freed blocks on every request
// and release, each a cache miss on memory long cold. A lease takes the kept
// list (empty) and gives it back cleared at its end; a lease taken while
// another holds the list (a question asked from within one) makes a list of
// its own, and the larger of the two is kept.
#pragma once

template <class List>
class HevKrListLease {
public:
    explicit HevKrListLease(List& home) : m_home(home) { m_list.swap(home); }
    ~HevKrListLease() {
        m_list.clear();
        if (m_list.capacity() >= m_home.capacity()) {
            m_list.swap(m_home);
        }
    }
    HevKrListLease(const HevKrListLease&) = delete;
    HevKrListLease& operator=(const HevKrListLease&) = delete;
    List& operator*() { return m_list; }
    List* operator->() { return &m_list; }

private:
    List& m_home;
    List m_list;
};
