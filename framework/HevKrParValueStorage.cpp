#include "framework/HevKrParValueStorage.h"

#include <cstring>

namespace {

template <std::size_t I, class T>
void Store(HevKrParValueStorage::Variant& variant, const T& value) {
    if (variant.index() == I) {
        std::get<I>(variant) = value;
    } else {
        variant.template emplace<I>(value);
    }
}

template <std::size_t I>
auto& Edit(HevKrParValueStorage::Variant& variant) {
    if (variant.index() != I) {
        // A throwing construction leaves the variant valueless; std::get then
        // raises std::bad_variant_access.
        try {
            variant.template emplace<I>();
        } catch (...) {
        }
    }
    return std::get<I>(variant);
}

template <std::size_t I>
int Count(const HevKrParValueStorage::Variant& variant) {
    const auto* vector = std::get_if<I>(&variant);
    return vector ? static_cast<int>(vector->size()) : 0;
}

bool DoublesEqual(double a, double b) {
    // IEEE comparison: a NaN compares unequal to everything, itself included.
    return a == b;
}

}  // namespace

int HevKrParValueStorage::GetIndex() const {
    return m_value.valueless_by_exception() ? HevKrParAltNone : static_cast<int>(m_value.index());
}

void HevKrParValueStorage::SetBool(bool value) { Store<HevKrParAltBool>(m_value, value); }
void HevKrParValueStorage::SetInt(std::int32_t value) { Store<HevKrParAltInt>(m_value, value); }
void HevKrParValueStorage::SetPointer(void* value) { Store<HevKrParAltPointer>(m_value, value); }
void HevKrParValueStorage::SetDouble(double value) { Store<HevKrParAltDouble>(m_value, value); }
void HevKrParValueStorage::SetString(const HevKrString& value) { Store<HevKrParAltString>(m_value, value); }
void HevKrParValueStorage::SetWString(const HevKrWString& value) { Store<HevKrParAltWString>(m_value, value); }
void HevKrParValueStorage::SetInts(const std::vector<std::int32_t>& value) {
    Store<HevKrParAltInts>(m_value, value);
}
void HevKrParValueStorage::SetDoubles(const std::vector<double>& value) {
    Store<HevKrParAltDoubles>(m_value, value);
}
void HevKrParValueStorage::SetWStrings(const std::vector<HevKrWString>& value) {
    Store<HevKrParAltWStrings>(m_value, value);
}
void HevKrParValueStorage::SetStdStrings(const std::vector<std::string>& value) {
    Store<HevKrParAltStdStrings>(m_value, value);
}

std::vector<std::int32_t>& HevKrParValueStorage::EditInts() { return Edit<HevKrParAltInts>(m_value); }
std::vector<double>& HevKrParValueStorage::EditDoubles() { return Edit<HevKrParAltDoubles>(m_value); }
std::vector<HevKrWString>& HevKrParValueStorage::EditWStrings() { return Edit<HevKrParAltWStrings>(m_value); }
std::vector<std::string>& HevKrParValueStorage::EditStdStrings() {
    return Edit<HevKrParAltStdStrings>(m_value);
}

int HevKrParValueStorage::CountInts() const { return Count<HevKrParAltInts>(m_value); }
int HevKrParValueStorage::CountDoubles() const { return Count<HevKrParAltDoubles>(m_value); }
int HevKrParValueStorage::CountWStrings() const { return Count<HevKrParAltWStrings>(m_value); }
int HevKrParValueStorage::CountStdStrings() const { return Count<HevKrParAltStdStrings>(m_value); }

bool HevKrParValueStorage::operator==(const HevKrParValueStorage& other) const {
    const int index = GetIndex();
    if (index != other.GetIndex()) {
        return false;
    }
    switch (index) {
        case HevKrParAltNone:
            return true;
        case HevKrParAltBool:
            return *GetIfBool() == *other.GetIfBool();
        case HevKrParAltInt:
            return *GetIfInt() == *other.GetIfInt();
        case HevKrParAltPointer:
            return *GetIfPointer() == *other.GetIfPointer();
        case HevKrParAltDouble:
            return DoublesEqual(*GetIfDouble(), *other.GetIfDouble());
        case HevKrParAltString:
            return *GetIfString() == *other.GetIfString();
        case HevKrParAltWString:
            return *GetIfWString() == *other.GetIfWString();
        case HevKrParAltInts: {
            const auto& a = *GetIfInts();
            const auto& b = *other.GetIfInts();
            return a.size() == b.size() &&
                   (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(std::int32_t)) == 0);
        }
        case HevKrParAltDoubles: {
            const auto& a = *GetIfDoubles();
            const auto& b = *other.GetIfDoubles();
            if (a.size() != b.size()) {
                return false;
            }
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!DoublesEqual(a[i], b[i])) {
                    return false;
                }
            }
            return true;
        }
        case HevKrParAltWStrings: {
            const auto& a = *GetIfWStrings();
            const auto& b = *other.GetIfWStrings();
            if (a.size() != b.size()) {
                return false;
            }
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (a[i] != b[i]) {
                    return false;
                }
            }
            return true;
        }
        case HevKrParAltStdStrings:
            return *GetIfStdStrings() == *other.GetIfStdStrings();
        default:
            return false;
    }
}
