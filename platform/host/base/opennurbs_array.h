// Stands in for the host SDK: the dynamic arrays ON_SimpleArray and ON_ClassArray.
// Element access outside [0, Count()) never reads or writes out of bounds:
// At() answers null and operator[] a default-valued scratch element.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace zh {

// The element kept in the store. std::vector<bool> packs bits and hands out
// proxies, which would make operator[] return a reference to a temporary;
// bools are therefore kept one per cell.
template <class T>
struct ArrayCell {
    using type = T;
    static T& Ref(type& c) { return c; }
    static const T& Ref(const type& c) { return c; }
};

template <>
struct ArrayCell<bool> {
    struct type {
        type() = default;
        type(bool v) : value(v) {}
        bool value = false;
    };
    static bool& Ref(type& c) { return c.value; }
    static const bool& Ref(const type& c) { return c.value; }
};

template <class T>
class ArrayStore {
    using Cell = typename ArrayCell<T>::type;
    static T& Ref(Cell& c) { return ArrayCell<T>::Ref(c); }
    static const T& Ref(const Cell& c) { return ArrayCell<T>::Ref(c); }

public:
    ArrayStore() = default;
    explicit ArrayStore(int capacity) { if (capacity > 0) m_a.reserve(static_cast<std::size_t>(capacity)); }

    int Count() const { return static_cast<int>(m_a.size()); }
    int Capacity() const { return static_cast<int>(m_a.capacity()); }
    bool IsEmpty() const { return m_a.empty(); }

    T& operator[](int i) { return InRange(i) ? Ref(m_a[static_cast<std::size_t>(i)]) : Scratch(); }
    const T& operator[](int i) const { return InRange(i) ? Ref(m_a[static_cast<std::size_t>(i)]) : Scratch(); }
    T* At(int i) { return InRange(i) ? &Ref(m_a[static_cast<std::size_t>(i)]) : nullptr; }
    const T* At(int i) const { return InRange(i) ? &Ref(m_a[static_cast<std::size_t>(i)]) : nullptr; }
    T* Array() { return m_a.empty() ? nullptr : &Ref(m_a.front()); }
    const T* Array() const { return m_a.empty() ? nullptr : &Ref(m_a.front()); }
    T* First() { return At(0); }
    const T* First() const { return At(0); }
    T* Last() { return At(Count() - 1); }
    const T* Last() const { return At(Count() - 1); }

    void Append(const T& x) { m_a.push_back(x); }
    void Append(int count, const T* p) { if (p) for (int i = 0; i < count; ++i) m_a.push_back(p[i]); }
    T& AppendNew() { m_a.emplace_back(); return Ref(m_a.back()); }
    // Inserts before index i (0 <= i <= Count()); false otherwise.
    bool Insert(int i, const T& x)
    {
        if (i < 0 || i > Count()) return false;
        m_a.insert(m_a.begin() + i, x);
        return true;
    }
    // Removes element i; false for an index out of range.
    bool Remove(int i)
    {
        if (!InRange(i)) return false;
        m_a.erase(m_a.begin() + i);
        return true;
    }
    void Remove() { if (!m_a.empty()) m_a.pop_back(); }
    void Empty() { m_a.clear(); }
    void Destroy() { std::vector<Cell>().swap(m_a); }
    void Reserve(int capacity) { if (capacity > 0) m_a.reserve(static_cast<std::size_t>(capacity)); }
    void SetCapacity(int capacity)
    {
        if (capacity < 0) capacity = 0;
        if (capacity < Count()) m_a.resize(static_cast<std::size_t>(capacity));
        m_a.reserve(static_cast<std::size_t>(capacity));
    }
    // Sets the count; new elements are value-initialised.
    void SetCount(int count) { m_a.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }
    void Reverse()
    {
        for (std::size_t i = 0, j = m_a.size(); i + 1 < j; ++i, --j) std::swap(m_a[i], m_a[j - 1]);
    }
    void Swap(ArrayStore& o) { m_a.swap(o.m_a); }

protected:
    bool InRange(int i) const { return i >= 0 && i < Count(); }
    static T& Scratch()
    {
        static thread_local T scratch;
        scratch = T();
        return scratch;
    }
    std::vector<Cell> m_a;
};

}  // namespace zh

// Array of plain values (copied as values).
template <class T>
class ON_SimpleArray : public zh::ArrayStore<T> {
public:
    ON_SimpleArray() = default;
    explicit ON_SimpleArray(int capacity) : zh::ArrayStore<T>(capacity) {}
    // Sets every element to zero bits' value (value-initialised).
    void Zero() { for (auto& x : this->m_a) x = T(); }
};

// Array of class objects (copied with their copy constructors).
template <class T>
class ON_ClassArray : public zh::ArrayStore<T> {
public:
    ON_ClassArray() = default;
    explicit ON_ClassArray(int capacity) : zh::ArrayStore<T>(capacity) {}
};
