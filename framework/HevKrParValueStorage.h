// The value variant of a parameter value: one tagged union that holds exactly
// one of ten alternatives. The parameter's own kind (bool, point, frame ...)
// is a separate number; several kinds share one alternative (a point is a
// vector of three doubles).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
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

class HevKrParValueStorage {
public:
    using Variant = std::variant<bool, std::int32_t, void*, double, HevKrString, HevKrWString,
                                 std::vector<std::int32_t>, std::vector<double>,
                                 std::vector<HevKrWString>, std::vector<std::string>>;

    // Holds the bool false.
    HevKrParValueStorage() = default;

    // The index of the held alternative; HevKrParAltNone when the variant is
    // valueless because constructing an alternative failed.
    int GetIndex() const;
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
    const bool* GetIfBool() const { return std::get_if<HevKrParAltBool>(&m_value); }
    const std::int32_t* GetIfInt() const { return std::get_if<HevKrParAltInt>(&m_value); }
    void* const* GetIfPointer() const { return std::get_if<HevKrParAltPointer>(&m_value); }
    const double* GetIfDouble() const { return std::get_if<HevKrParAltDouble>(&m_value); }
    const HevKrString* GetIfString() const { return std::get_if<HevKrParAltString>(&m_value); }
    const HevKrWString* GetIfWString() const { return std::get_if<HevKrParAltWString>(&m_value); }
    const std::vector<std::int32_t>* GetIfInts() const { return std::get_if<HevKrParAltInts>(&m_value); }
    const std::vector<double>* GetIfDoubles() const { return std::get_if<HevKrParAltDoubles>(&m_value); }
    const std::vector<HevKrWString>* GetIfWStrings() const {
        return std::get_if<HevKrParAltWStrings>(&m_value);
    }
    const std::vector<std::string>* GetIfStdStrings() const {
        return std::get_if<HevKrParAltStdStrings>(&m_value);
    }

    // Write access to a vector alternative. When another alternative is held,
    // the variant first becomes an empty vector of that type and the old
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
    // by element. Two valueless variants are equal.
    bool operator==(const HevKrParValueStorage& other) const;
    bool operator!=(const HevKrParValueStorage& other) const { return !(*this == other); }

    const Variant& GetVariant() const { return m_value; }

private:
    Variant m_value{false};
};
