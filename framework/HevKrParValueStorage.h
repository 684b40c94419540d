// The value variant of a parameter value: one tagged union that holds exactly
// one of ten alternatives. The parameter's own kind (bool, point, frame ...)
// is a separate number; several kinds share one alternative (a point is a
// vector of three doubles).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/HevKrString.h"

// Alternative indexes of the value variant. The order is fixed: it is the
// order of the storage categories that documents and settings rely on.
enum HevKrParAlternative : int {
    HevKrParAltNone = -1,  // nothing could be constructed (valueless)
    HevKrParAltBool = 0,
    HevKrParAltInt = 1,
    HevKrParAltPointer = 2,
    HevKrParAltDouble = 3,
    HevKrParAltString = 4,
    HevKrParAltWString = 5,
    HevKrParAltInts = 6,
    HevKrParAltDoubles = 7,
    HevKrParAltWStrings = 8,
    HevKrParAltStdStrings = 9
};

// Sixteen bytes whatever it holds: the scalars in place, texts and vectors
// in a heap box of their own. A document holds tens of thousands of values,
// most of them numbers and flags, so the room of the largest alternative (a
// vector) is not kept in every value. An empty text or vector has no box:
// it reads as the empty one of its type.
class HevKrParValueStorage {
public:
    // Holds the bool false.
    HevKrParValueStorage() = default;
    HevKrParValueStorage(const HevKrParValueStorage& other);
    HevKrParValueStorage(HevKrParValueStorage&& other) noexcept;
    HevKrParValueStorage& operator=(const HevKrParValueStorage& other);
    HevKrParValueStorage& operator=(HevKrParValueStorage&& other) noexcept;
    ~HevKrParValueStorage();

    // The index of the held alternative; HevKrParAltNone when the storage is
    // valueless because constructing an alternative failed.
    int GetIndex() const { return m_index; }
    bool Holds(int alternative) const { return GetIndex() == alternative; }

    // Stores a value: the same alternative is assigned in place, another one
    // is destroyed first and the new one constructed.
    void SetBool(bool value);
    void SetInt(std::int32_t value);
    void SetPointer(void* value);
    void SetDouble(double value);
    void SetString(const HevKrString& value);
    void SetWString(const HevKrWString& value);
    void SetInts(const std::vector<std::int32_t>& value);
    void SetDoubles(const std::vector<double>& value);
    void SetWStrings(const std::vector<HevKrWString>& value);
    void SetStdStrings(const std::vector<std::string>& value);

    // The held alternative, or null when another one is held.
    const bool* GetIfBool() const { return m_index == HevKrParAltBool ? &m_scalar.b : nullptr; }
    const std::int32_t* GetIfInt() const { return m_index == HevKrParAltInt ? &m_scalar.i : nullptr; }
    void* const* GetIfPointer() const { return m_index == HevKrParAltPointer ? &m_scalar.p : nullptr; }
    const double* GetIfDouble() const { return m_index == HevKrParAltDouble ? &m_scalar.d : nullptr; }
    const HevKrString* GetIfString() const;
    const HevKrWString* GetIfWString() const;
    const std::vector<std::int32_t>* GetIfInts() const;
    const std::vector<double>* GetIfDoubles() const;
    const std::vector<HevKrWString>* GetIfWStrings() const;
    const std::vector<std::string>* GetIfStdStrings() const;

    // Write access to a vector alternative. When another alternative is held,
    // the storage first becomes an empty vector of that type and the old
    // value is gone: a value holds one alternative, and no conversion between
    // alternatives is defined. Should even the empty vector fail to
    // construct, std::bad_variant_access is raised.
    std::vector<std::int32_t>& EditInts();
    std::vector<double>& EditDoubles();
    std::vector<HevKrWString>& EditWStrings();
    std::vector<std::string>& EditStdStrings();

    // Element counts of the vector alternatives; 0 when another is held.
    int CountInts() const;
    int CountDoubles() const;
    int CountWStrings() const;
    int CountStdStrings() const;

    // Same alternative and equal values: bool, int and pointer by bits; a
    // double never equals a NaN (itself included) and 0.0 equals -0.0; texts
    // by the strings' own equality; int vectors by length and bytes; double
    // vectors element by element under the double rule; text vectors element
    // by element. Two valueless storages are equal.
    bool operator==(const HevKrParValueStorage& other) const;
    bool operator!=(const HevKrParValueStorage& other) const { return !(*this == other); }

private:
    template <class T>
    T* BoxOf() const {
        return static_cast<T*>(m_scalar.box);
    }
    // Destroys the held box, if any, and holds the bool false.
    void Release() noexcept;
    // The held alternative becomes `index` with a box made by `make`; when
    // making it throws, the storage is left valueless and the exception goes
    // on.
    template <class T, class Make>
    void Become(int index, Make make);
    template <class T>
    void StoreBoxed(int index, const T& value);
    template <class T>
    T& EditBoxed(int index);

    union Scalar {
        bool b;
        std::int32_t i;
        void* p;
        double d;
        void* box;  // null for an empty text or vector
    };
    Scalar m_scalar{};
    std::int8_t m_index = HevKrParAltBool;
};
