// Root object of every framework and kernel class: an intrusive reference
// count and a class identity that does not depend on the language's RTTI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// Complement of the standard CRC-32 of the bytes: the register starts at all
// ones and is not complemented at the end.
constexpr std::uint32_t HevKrTypeId(const char* name, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= static_cast<std::uint8_t>(name[i]);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc;
}

// One constant per class: name, name length and id. Two descriptors are the
// same class when id, length and name bytes agree, whatever their addresses.
struct HevKrTypeDescriptor {
    const char* name;
    std::uint64_t length;
    std::uint32_t id;

    constexpr bool Matches(const HevKrTypeDescriptor& other) const {
        if (other.id != id || other.length != length) {
            return false;
        }
        for (std::uint64_t i = 0; i < length; ++i) {
            if (other.name[i] != name[i]) {
                return false;
            }
        }
        return true;
    }
};

constexpr HevKrTypeDescriptor HevKrMakeTypeDescriptor(const char* name, std::size_t length) {
    return HevKrTypeDescriptor{name, length, HevKrTypeId(name, length)};
}

// The class pattern: a class that declares its own identity puts this macro in
// its body (it opens a public section). Nested or template classes give their
// qualified name with HEVKR_DECLARE_CLASS_NAMED.
#define HEVKR_DECLARE_CLASS_NAMED(Class, Base, NameText)                                        \
public:                                                                                         \
    using HevKrSuperClass = Base;                                                               \
    static const HevKrTypeDescriptor& StaticTypeDescriptor() {                                  \
        static constexpr HevKrTypeDescriptor descriptor =                                       \
            HevKrMakeTypeDescriptor(NameText, sizeof(NameText) - 1);                            \
        return descriptor;                                                                      \
    }                                                                                           \
    const HevKrTypeDescriptor* GetTypeDescriptor() const override {                             \
        return &StaticTypeDescriptor();                                                         \
    }                                                                                           \
    bool IsA(const HevKrTypeDescriptor& d) const override {                                     \
        return StaticTypeDescriptor().Matches(d) || Base::IsA(d);                               \
    }

#define HEVKR_DECLARE_CLASS(Class, Base) HEVKR_DECLARE_CLASS_NAMED(Class, Base, #Class)

class HevKrBaseUnknown {
public:
    HevKrBaseUnknown() = default;
    // A copy is a new object: it starts with its own count, nothing is copied.
    HevKrBaseUnknown(const HevKrBaseUnknown&) {}
    HevKrBaseUnknown& operator=(const HevKrBaseUnknown&) { return *this; }

    static const HevKrTypeDescriptor& StaticTypeDescriptor() {
        static constexpr HevKrTypeDescriptor descriptor =
            HevKrMakeTypeDescriptor("HevKrBaseUnknown", sizeof("HevKrBaseUnknown") - 1);
        return descriptor;
    }

    // Slot order is kept by every class: these eight first.
    virtual const HevKrTypeDescriptor* GetTypeDescriptor() const { return &StaticTypeDescriptor(); }
    virtual bool IsA(const HevKrTypeDescriptor& d) const { return StaticTypeDescriptor().Matches(d); }
    virtual ~HevKrBaseUnknown() = default;
    virtual bool IsSame(const HevKrBaseUnknown* other) const { return other == this; }
    virtual bool IsNotSame(const HevKrBaseUnknown* other) const { return !IsSame(other); }
    virtual bool TestCondition(std::intptr_t, std::intptr_t, std::intptr_t) const { return false; }
    virtual bool TestConditionNot(std::intptr_t a, std::intptr_t b, std::intptr_t c) const {
        return !TestCondition(a, b, c);
    }
    virtual bool HasClassFlag() const { return false; }

    int AddRef() { return ++m_refCount; }
    // Only the transition to exactly zero destroys.
    int Release() {
        const int count = --m_refCount;
        if (count == 0) {
            delete this;
        }
        return count;
    }
    int GetRefCount() const { return m_refCount; }

private:
    int m_refCount = 1;
};

// Is-a test by class, for any object of the system (null answers false).
template <class T>
bool HevKrIsA(const HevKrBaseUnknown* object) {
    return object != nullptr && object->IsA(T::StaticTypeDescriptor());
}

// Holder of one reference to a HevKrBaseUnknown-derived object.
template <class T>
class HevKrRefPtr {
public:
    HevKrRefPtr() = default;
    HevKrRefPtr(std::nullptr_t) {}
    // Holds the pointer and takes a reference of its own.
    HevKrRefPtr(T* p) : m_p(p) {
        if (m_p) {
            m_p->AddRef();
        }
    }
    HevKrRefPtr(const HevKrRefPtr& other) : HevKrRefPtr(other.m_p) {}
    HevKrRefPtr(HevKrRefPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    template <class U>
    HevKrRefPtr(const HevKrRefPtr<U>& other) : HevKrRefPtr(Convert(other.Get())) {}
    ~HevKrRefPtr() { Reset(); }

    // Takes over the creator's reference of a freshly made object (count 1):
    // the holder is then the only owner.
    static HevKrRefPtr Adopt(T* p) {
        HevKrRefPtr holder;
        holder.m_p = p;
        return holder;
    }

    HevKrRefPtr& operator=(const HevKrRefPtr& other) {
        Assign(other.m_p);
        return *this;
    }
    HevKrRefPtr& operator=(HevKrRefPtr&& other) noexcept {
        if (this != &other) {
            T* old = m_p;
            m_p = other.m_p;
            other.m_p = nullptr;
            if (old) {
                old->Release();
            }
        }
        return *this;
    }
    HevKrRefPtr& operator=(T* p) {
        Assign(p);
        return *this;
    }
    // From a holder of another static type: the dynamic conversion decides;
    // a failed conversion leaves this holder null.
    template <class U>
    HevKrRefPtr& operator=(const HevKrRefPtr<U>& other) {
        Assign(Convert(other.Get()));
        return *this;
    }

    // Empties the holder first, so the holder is null while the object dies.
    void Reset() {
        T* old = m_p;
        m_p = nullptr;
        if (old) {
            old->Release();
        }
    }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool IsNull() const { return m_p == nullptr; }

    // Gives up the reference without releasing it; the caller now owns it.
    T* Detach() {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

    friend bool operator==(const HevKrRefPtr& a, const HevKrRefPtr& b) { return a.m_p == b.m_p; }
    friend bool operator!=(const HevKrRefPtr& a, const HevKrRefPtr& b) { return a.m_p != b.m_p; }
    friend bool operator==(const HevKrRefPtr& a, std::nullptr_t) { return a.m_p == nullptr; }
    friend bool operator!=(const HevKrRefPtr& a, std::nullptr_t) { return a.m_p != nullptr; }

private:
    template <class U>
    static T* Convert(U* p) {
        if constexpr (std::is_convertible_v<U*, T*>) {
            return p;
        } else {
            return dynamic_cast<T*>(p);
        }
    }

    void Assign(T* p) {
        if (p == m_p) {
            return;
        }
        if (p) {
            p->AddRef();
        }
        T* old = m_p;
        m_p = p;
        if (old) {
            old->Release();
        }
    }

    T* m_p = nullptr;
};

// Makes an object and hands its one reference to a holder.
template <class T, class... Args>
HevKrRefPtr<T> HevKrMakeRef(Args&&... args) {
    return HevKrRefPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}
