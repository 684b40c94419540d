/*
 * Keeps one value as a tag plus a small union, where texts and lists live in a heap box that each
 * storage owns alone. The tag decides how the union is read, so a change of alternative first runs
 * Release to free the old box, and the new tag is set after the new content. Scalar setters do
 * this directly, texts and lists go through StoreBoxed or EditBoxed and from there through Become.
 * A null box under a text or list tag is a regular state that means empty; the readers answer it
 * with a shared empty object, so counting and comparing need no case for it.
 */
#include "framework/HevKrParValueStorage.h"

#include <cstring>

#include <new>
#include <utility>
#include <variant>

namespace {

bool DoublesEqual(double a, double b) {
    // IEEE comparison: a NaN compares unequal to everything, itself included.
    return a == b;
}

// Relies on the six boxed alternatives being contiguous in the enum, 4 to 9. The valueless tag -1
// and the scalars 0 to 3 fall outside, so their union bits are never taken for a pointer to delete
// or copy.
bool IsBoxed(int index) { return index >= HevKrParAltString && index <= HevKrParAltStdStrings; }

// The empty value each boxed alternative reads as while it has no box.
template <class T>
const T& Empty() {
    // One object per type, built on first use and shared by all storages, hence const. References
    // to it stay usable when the storage that handed them out changes or goes away.
    static const T empty{};
    return empty;
}

// A copy of a box's value, or null for no box (the empty value).
template <class T>
void* CopyBox(const void* box) {
    return box != nullptr ? new T(*static_cast<const T*>(box)) : nullptr;
}

// The box is untyped, so the tag has to pick the copy constructor. An alternative without a case
// here would come out as a null box and read as empty in the copy.
void* CopyBoxOf(int index, const void* box) {
    switch (index) {
        case HevKrParAltString:
            return CopyBox<HevKrString>(box);
        case HevKrParAltWString:
            return CopyBox<HevKrWString>(box);
        case HevKrParAltInts:
            return CopyBox<std::vector<std::int32_t>>(box);
        case HevKrParAltDoubles:
            return CopyBox<std::vector<double>>(box);
        case HevKrParAltWStrings:
            return CopyBox<std::vector<HevKrWString>>(box);
        case HevKrParAltStdStrings:
            return CopyBox<std::vector<std::string>>(box);
        default:
            return nullptr;
    }
}

}  // namespace

HevKrParValueStorage::HevKrParValueStorage(const HevKrParValueStorage& other) : m_index(other.m_index) {
    if (IsBoxed(other.m_index)) {
        m_index = HevKrParAltNone;
        // The copy gets a box of its own, since both destructors delete theirs. An empty source
        // without a box needs no allocation.
        m_scalar.box = CopyBoxOf(other.m_index, other.m_scalar.box);
        m_index = other.m_index;
    } else {
        m_scalar = other.m_scalar;
    }
}

HevKrParValueStorage::HevKrParValueStorage(HevKrParValueStorage&& other) noexcept
    : m_scalar(other.m_scalar), m_index(other.m_index) {
    if (IsBoxed(other.m_index)) {
        // The source keeps its tag but gives up the box, so it now reads as an empty text or list
        // of the same type, and its destructor has nothing to delete. A scalar source keeps its
        // value.
        other.m_scalar.box = nullptr;
    }
}

namespace {
template <class T>
void AssignBox(void* to, const void* from) {
    *static_cast<T*>(to) = *static_cast<const T*>(from);
}
}  // namespace

HevKrParValueStorage& HevKrParValueStorage::operator=(const HevKrParValueStorage& other) {
    if (this == &other) {
        return *this;
    }
    // Both boxes must exist for the in-place path; with a null box on either side the copy below
    // handles the empty value.
    if (m_index == other.m_index && IsBoxed(m_index) && m_scalar.box != nullptr && other.m_scalar.box != nullptr) {
        // The same alternative in both: the box takes the value in place,
        // keeping its room.
        switch (m_index) {
            case HevKrParAltString:
                AssignBox<HevKrString>(m_scalar.box, other.m_scalar.box);
                break;
            case HevKrParAltWString:
                AssignBox<HevKrWString>(m_scalar.box, other.m_scalar.box);
                break;
            case HevKrParAltInts:
                AssignBox<std::vector<std::int32_t>>(m_scalar.box, other.m_scalar.box);
                break;
            case HevKrParAltDoubles:
                AssignBox<std::vector<double>>(m_scalar.box, other.m_scalar.box);
                break;
            case HevKrParAltWStrings:
                AssignBox<std::vector<HevKrWString>>(m_scalar.box, other.m_scalar.box);
                break;
            // Only the list of narrow strings can arrive here, because IsBoxed held and the other
            // five boxed tags have their cases.
            default:
                AssignBox<std::vector<std::string>>(m_scalar.box, other.m_scalar.box);
                break;
        }
        return *this;
    }
    // The full copy is made before the present value is touched. If an allocation throws here,
    // this storage still holds its old value, as the move that follows cannot throw.
    HevKrParValueStorage copy(other);
    *this = std::move(copy);
    return *this;
}

HevKrParValueStorage& HevKrParValueStorage::operator=(HevKrParValueStorage&& other) noexcept {
    // Without this test a self-move would release the very box it is about to take over.
    if (this != &other) {
        Release();
        m_scalar = other.m_scalar;
        m_index = other.m_index;
        if (IsBoxed(other.m_index)) {
            other.m_scalar.box = nullptr;
        }
    }
    return *this;
}

HevKrParValueStorage::~HevKrParValueStorage() { Release(); }

void HevKrParValueStorage::Release() noexcept {
    // For a scalar the union holds plain bits, so the box member may be used only under a boxed
    // tag.
    void* box = IsBoxed(m_index) ? m_scalar.box : nullptr;
    const int index = m_index;
    // The storage is already a valid bool false before the old box is deleted, and a second call
    // finds nothing to free.
    m_index = HevKrParAltBool;
    m_scalar.box = nullptr;
    m_scalar.b = false;
    if (box == nullptr) {
        return;
    }
    // Deleting needs the real type, which only the saved tag still tells; a boxed alternative
    // without a case here would leak its box.
    switch (index) {
        case HevKrParAltString:
            delete static_cast<HevKrString*>(box);
            break;
        case HevKrParAltWString:
            delete static_cast<HevKrWString*>(box);
            break;
        case HevKrParAltInts:
            delete static_cast<std::vector<std::int32_t>*>(box);
            break;
        case HevKrParAltDoubles:
            delete static_cast<std::vector<double>*>(box);
            break;
        case HevKrParAltWStrings:
            delete static_cast<std::vector<HevKrWString>*>(box);
            break;
        case HevKrParAltStdStrings:
            delete static_cast<std::vector<std::string>*>(box);
            break;
        default:
            break;
    }
}

// Switches to another boxed alternative, with the box made only after the old value is gone. The
// tag stays at none while make runs, so an exception leaves a valueless storage and not a tag
// whose content was never built. A null result from make is accepted and means empty.
template <class T, class Make>
void HevKrParValueStorage::Become(int index, Make make) {
    Release();
    m_index = HevKrParAltNone;
    m_scalar.box = make();
    m_index = static_cast<std::int8_t>(index);
}

// Three outcomes: an existing box of the same type is assigned in place, a missing box is created
// only for a non-empty value, and another alternative is replaced through Become. Assigning an
// empty value to an existing box keeps that box, so empty can be stored either as no box or as a
// box with empty content.
template <class T>
void HevKrParValueStorage::StoreBoxed(int index, const T& value) {
    if (m_index == index) {
        if (T* box = BoxOf<T>()) {
            *box = value;
            return;
        }
        if (value == Empty<T>()) {
            return;
        }
        m_scalar.box = new T(value);
        return;
    }
    // The old value goes first, as a variant's emplace would have it.
    Become<T>(index, [&value]() -> void* { return value == Empty<T>() ? nullptr : new T(value); });
}

// The caller gets a reference to change, so a real box is needed even for an empty list; the
// shared empty object must not be written. The reference is valid until the box is released, for
// instance by storing another alternative.
template <class T>
T& HevKrParValueStorage::EditBoxed(int index) {
    if (m_index != index) {
        try {
            Become<T>(index, []() -> void* { return new T(); });
        } catch (...) {
        }
        // The failure swallowed above shows only in the tag, which Become left at none, and is
        // reported here as std::bad_variant_access.
        if (m_index != index) {
            throw std::bad_variant_access();
        }
    } else if (m_scalar.box == nullptr) {
        // Stays empty (and readable) should the box fail.
        m_scalar.box = new T();
    }
    return *BoxOf<T>();
}

// In the four scalar setters Release has to come first, because writing the scalar overwrites the
// union and with it the only pointer to an old box.
void HevKrParValueStorage::SetBool(bool value) {
    Release();
    m_scalar.b = value;
    m_index = HevKrParAltBool;
}
void HevKrParValueStorage::SetInt(std::int32_t value) {
    Release();
    m_scalar.i = value;
    m_index = HevKrParAltInt;
}
void HevKrParValueStorage::SetPointer(void* value) {
    Release();
    m_scalar.p = value;
    m_index = HevKrParAltPointer;
}
void HevKrParValueStorage::SetDouble(double value) {
    Release();
    m_scalar.d = value;
    m_index = HevKrParAltDouble;
}
void HevKrParValueStorage::SetString(const HevKrString& value) { StoreBoxed(HevKrParAltString, value); }
void HevKrParValueStorage::SetWString(const HevKrWString& value) { StoreBoxed(HevKrParAltWString, value); }
void HevKrParValueStorage::SetInts(const std::vector<std::int32_t>& value) { StoreBoxed(HevKrParAltInts, value); }
void HevKrParValueStorage::SetDoubles(const std::vector<double>& value) { StoreBoxed(HevKrParAltDoubles, value); }
void HevKrParValueStorage::SetWStrings(const std::vector<HevKrWString>& value) {
    StoreBoxed(HevKrParAltWStrings, value);
}
void HevKrParValueStorage::SetStdStrings(const std::vector<std::string>& value) {
    StoreBoxed(HevKrParAltStdStrings, value);
}

namespace {
// Null means solely that another alternative is held. A held but empty value gives a pointer to
// the shared empty object, so callers may dereference the result once they know the tag.
template <class T>
const T* Read(int held, int wanted, void* box) {
    if (held != wanted) {
        return nullptr;
    }
    return box != nullptr ? static_cast<const T*>(box) : &Empty<T>();
}
}  // namespace

const HevKrString* HevKrParValueStorage::GetIfString() const {
    return Read<HevKrString>(m_index, HevKrParAltString, m_scalar.box);
}
const HevKrWString* HevKrParValueStorage::GetIfWString() const {
    return Read<HevKrWString>(m_index, HevKrParAltWString, m_scalar.box);
}
const std::vector<std::int32_t>* HevKrParValueStorage::GetIfInts() const {
    return Read<std::vector<std::int32_t>>(m_index, HevKrParAltInts, m_scalar.box);
}
const std::vector<double>* HevKrParValueStorage::GetIfDoubles() const {
    return Read<std::vector<double>>(m_index, HevKrParAltDoubles, m_scalar.box);
}
const std::vector<HevKrWString>* HevKrParValueStorage::GetIfWStrings() const {
    return Read<std::vector<HevKrWString>>(m_index, HevKrParAltWStrings, m_scalar.box);
}
const std::vector<std::string>* HevKrParValueStorage::GetIfStdStrings() const {
    return Read<std::vector<std::string>>(m_index, HevKrParAltStdStrings, m_scalar.box);
}

std::vector<std::int32_t>& HevKrParValueStorage::EditInts() {
    return EditBoxed<std::vector<std::int32_t>>(HevKrParAltInts);
}
std::vector<double>& HevKrParValueStorage::EditDoubles() { return EditBoxed<std::vector<double>>(HevKrParAltDoubles); }
std::vector<HevKrWString>& HevKrParValueStorage::EditWStrings() {
    return EditBoxed<std::vector<HevKrWString>>(HevKrParAltWStrings);
}
std::vector<std::string>& HevKrParValueStorage::EditStdStrings() {
    return EditBoxed<std::vector<std::string>>(HevKrParAltStdStrings);
}

namespace {
template <class T>
int CountOf(const T* vector) {
    return vector != nullptr ? static_cast<int>(vector->size()) : 0;
}
}  // namespace

int HevKrParValueStorage::CountInts() const { return CountOf(GetIfInts()); }
int HevKrParValueStorage::CountDoubles() const { return CountOf(GetIfDoubles()); }
int HevKrParValueStorage::CountWStrings() const { return CountOf(GetIfWStrings()); }
int HevKrParValueStorage::CountStdStrings() const { return CountOf(GetIfStdStrings()); }

bool HevKrParValueStorage::operator==(const HevKrParValueStorage& other) const {
    const int index = GetIndex();
    if (index != other.GetIndex()) {
        return false;
    }
    // Both tags are equal from here on, so the getters below cannot return null and are
    // dereferenced without a test.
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
            // The test for empty keeps memcmp away from the data pointer of an empty vector, which
            // may be null.
            return a.size() == b.size() &&
                   (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(std::int32_t)) == 0);
        }
        case HevKrParAltDoubles: {
            const auto& a = *GetIfDoubles();
            const auto& b = *other.GetIfDoubles();
            if (a.size() != b.size()) {
                return false;
            }
            // Comparing bytes as for the ints would give other answers: {0.0} and {-0.0} differ in
            // bytes but count as equal, while a list containing a NaN is unequal even to itself.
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
