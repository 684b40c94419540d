/*
 * Holds one parameter's value in a typed storage, answers reads by type, and records writes so
 * that events, the OnValueChanged hook and the parent can follow. Whole values are written through
 * GuardedSet or CompareAndStore, single elements through ElementSet. The modified flag marks a
 * change until PublishModify has sent it, while m_changed stays until ClearChanged. The default,
 * datum, clone source and geometry type live in a process-wide table keyed by the value's address,
 * with m_hasExtras telling whether an entry exists. A clone can be linked to its source, which
 * ResetToDefault uses when no default is stored.
 */
#include "framework/HevKrParValue.h"

#include <mutex>
#include <unordered_map>

#include <utility>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"

namespace {

// A plain modification: not a removal, the whole value.
void PublishModifyEvent(HevKrParBase* parameter) { parameter->Publish(HevKrParModifyEvent(false, -1), 0); }
void PublishSyncModifiedEvent(HevKrParBase* parameter) { parameter->Publish(HevKrParUISyncModified(), 0); }

// The getters return references, so the fallback for a value of another type must outlive the
// call; a function-local static does, and is built on first use.
const HevKrString& EmptyString() {
    static const HevKrString empty;
    return empty;
}
const HevKrWString& EmptyWString() {
    static const HevKrWString empty;
    return empty;
}
template <class T>
const std::vector<T>& EmptyVector() {
    static const std::vector<T> empty;
    return empty;
}

// ElementSet picks the overload by element type. As NaN differs even from itself, storing NaN at
// an index that already holds NaN still counts as a change.
bool ElementsEqual(double a, double b) { return a == b; }  // NaN is never equal
bool ElementsEqual(std::int32_t a, std::int32_t b) { return a == b; }
bool ElementsEqual(const HevKrWString& a, const HevKrWString& b) { return a == b; }
bool ElementsEqual(const std::string& a, const std::string& b) { return a == b; }

// The initial value of a storage category.
HevKrParValueStorage InitialValueOfCategory(int category) {
    HevKrParValueStorage value;
    // A bool starts as true, every other scalar as zero, null or empty. ResetToDefault repeats
    // these values through the setters, so a change here must be made there too.
    switch (category) {
        case HevKrParKindBool:
            value.SetBool(true);
            break;
        case HevKrParKindInt:
            value.SetInt(0);
            break;
        case HevKrParKindPointer:
            value.SetPointer(nullptr);
            break;
        case HevKrParKindDouble:
            value.SetDouble(0.0);
            break;
        case HevKrParKindWString:
            value.SetWString(HevKrWString());
            break;
        // Bool lists share the int vector, one int for each flag, so both categories start from
        // the same empty list.
        case HevKrParKindBools:
        case HevKrParKindInts:
            value.SetInts({});
            break;
        case HevKrParKindDoubles:
            value.SetDoubles({});
            break;
        case HevKrParKindStdStrings:
            value.SetStdStrings({});
            break;
        case HevKrParKindWStrings:
            value.SetWStrings({});
            break;
        case HevKrParKindString:
            value.SetString(HevKrString());
            break;
        default:
            value.SetBool(false);  // not used by such categories
            break;
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

HevKrParValue::HevKrParValue(const char16_t* name, int nameLength, int kind, int persistMode, bool withIds,
                             int magnitude, bool free, int geometryType)
    : HevKrParValue(HevKrParName(name, name != nullptr ? nameLength : 0), kind, persistMode, withIds, magnitude,
                    free, geometryType) {}

// m_hasExtras must be false before SetGeometryTypeField runs, as that method reads it to decide
// whether the table has an entry. The seed comes last because it needs the kind already set in the
// base.
HevKrParValue::HevKrParValue(const HevKrParName& name, int kind, int persistMode, bool withIds, int magnitude,
                             bool free, int geometryType)
    : HevKrParBase(name, kind, persistMode, withIds),
      m_interactive(true),
      m_unbound(true),
      m_changed(true),
      m_isSource(false),
      m_hasExtras(false),
      m_free(free),
      m_magnitude(magnitude) {
    // A geometry type of 0 makes no table entry, so a value without extras costs no lock when
    // read.
    SetGeometryTypeField(geometryType);
    InitialValueAndSeed();
}

HevKrParValue::HevKrParValue(const HevKrWString& name, int kind, int persistMode, bool withIds, int magnitude,
                             bool free, int geometryType)
    : HevKrParValue(name.GetData(), name.GetData() != nullptr ? name.GetLength() : 0, kind, persistMode, withIds,
                    magnitude, free, geometryType) {}

// The base starts as untyped, which makes AssignValueFrom take its same-kind branch and accept the
// value whatever its kind. That branch also sets m_magnitude, which the list above it leaves out.
// The stored default is shared with the original by reference, not copied.
HevKrParValue::HevKrParValue(const HevKrParValue& other)
    : HevKrParBase(other.GetSharedName(), HevKrParKindUntyped, other.GetPersistMode(), false),
      m_interactive(true),
      m_unbound(true),
      m_changed(true),
      m_isSource(false),
      m_hasExtras(false),
      m_free(true) {
    // In a constructor the virtual call reaches this class's assignment.
    HevKrParValue::AssignValueFrom(&other);
}

// Both tables are keyed by address. An entry left behind would be found by a later value built at
// the same address, so both must be removed here.
HevKrParValue::~HevKrParValue() {
    EndSourceCell();
    DropExtras();
}

namespace {

// The cells of the values that have been linked to, by value. Values are
// made and linked on the model's thread; the table is guarded all the same,
// as it is shared by every value of the process. Never destroyed: values of
// static lifetime may end their cells after every other static is gone.
struct SourceCells {
    std::mutex mutex;
    std::unordered_map<const void*, void*> cells;
};

// The initialisation of a function-local static is thread-safe, so the first caller may come from
// any thread.
SourceCells& TheSourceCells() {
    static SourceCells* table = new SourceCells();
    return *table;
}

}  // namespace

namespace {

// An entry exists just as long as one field is set, and m_hasExtras of its value mirrors that. A
// new field must be added to IsEmpty, or an entry holding nothing else would be erased as empty.
struct ValueExtras {
    HevKrRefPtr<HevKrParValue> stored;
    HevKrRefPtr<HevKrBaseUnknown> datum;
    // A raw pointer with a counted hold: destroying the struct does not release it, so DropExtras
    // and SetSource give the hold back through HoldCell.
    void* source = nullptr;  // the source's cell, held once by this value
    std::int32_t geometryType = 0;
    bool IsEmpty() const { return !stored && !datum && source == nullptr && geometryType == 0; }
};

// The stored defaults and datum bindings of the values that have one, by
// value; never destroyed, like the cells above.
struct ExtrasTable {
    std::mutex mutex;
    std::unordered_map<const void*, ValueExtras> extras;
};

ExtrasTable& TheExtras() {
    static ExtrasTable* table = new ExtrasTable();
    return *table;
}

}  // namespace

// The reference leads into the table entry. A rehash of std::unordered_map leaves it valid, but
// replacing the default changes what it shows and erasing the entry ends it. Callers that run
// setters or hooks meanwhile take a copy of the pointer first, as RestoreDefault does.
const HevKrRefPtr<HevKrParValue>& HevKrParValue::GetDefault() const {
    static const HevKrRefPtr<HevKrParValue> none;
    if (!m_hasExtras) {
        return none;
    }
    ExtrasTable& table = TheExtras();
    std::lock_guard<std::mutex> lock(table.mutex);
    // at() relies on m_hasExtras matching the table; with the flag set and no entry it would
    // throw.
    return table.extras.at(this).stored;
}

const HevKrRefPtr<HevKrBaseUnknown>& HevKrParValue::GetDatum() const {
    static const HevKrRefPtr<HevKrBaseUnknown> none;
    if (!m_hasExtras) {
        return none;
    }
    ExtrasTable& table = TheExtras();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.extras.at(this).datum;
}

// Passing null removes the default. If nothing else is left in the entry, the entry goes as well
// and m_hasExtras falls back to false.
void HevKrParValue::SetDefaultRef(const HevKrRefPtr<HevKrParValue>& value) {
    if (!m_hasExtras && !value) {
        return;
    }
    // Taken first: the reference given may be the very entry replaced. What
    // is replaced is released once the table is free again, as a released
    // value may end entries of its own.
    HevKrRefPtr<HevKrParValue> taken = value;
    ValueExtras gone;
    {
        ExtrasTable& table = TheExtras();
        std::lock_guard<std::mutex> lock(table.mutex);
        // operator[] makes an empty entry when there is none yet; the IsEmpty check below removes
        // it again if it stays empty.
        ValueExtras& entry = table.extras[this];
        gone.stored = std::move(entry.stored);
        entry.stored = std::move(taken);
        m_hasExtras = !entry.IsEmpty();
        if (!m_hasExtras) {
            table.extras.erase(this);
        }
    }
}

void HevKrParValue::SetDatumRef(const HevKrRefPtr<HevKrBaseUnknown>& datum) {
    if (!m_hasExtras && !datum) {
        return;
    }
    // The same order as in SetDefaultRef: copy the argument before the entry changes, and let the
    // old datum go after the lock has ended, since the mutex is not recursive and a release may
    // run other destructors.
    HevKrRefPtr<HevKrBaseUnknown> taken = datum;
    ValueExtras gone;
    {
        ExtrasTable& table = TheExtras();
        std::lock_guard<std::mutex> lock(table.mutex);
        ValueExtras& entry = table.extras[this];
        gone.datum = std::move(entry.datum);
        entry.datum = std::move(taken);
        m_hasExtras = !entry.IsEmpty();
        if (!m_hasExtras) {
            table.extras.erase(this);
        }
    }
}

int HevKrParValue::GetGeometryType() const {
    if (!m_hasExtras) {
        return 0;
    }
    ExtrasTable& table = TheExtras();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.extras.at(this).geometryType;
}

// Nothing counted is replaced here, so the entry can be written and erased entirely under the
// lock.
void HevKrParValue::SetGeometryTypeField(int geometryType) {
    if (!m_hasExtras && geometryType == 0) {
        return;
    }
    ExtrasTable& table = TheExtras();
    std::lock_guard<std::mutex> lock(table.mutex);
    ValueExtras& entry = table.extras[this];
    entry.geometryType = geometryType;
    m_hasExtras = !entry.IsEmpty();
    if (!m_hasExtras) {
        table.extras.erase(this);
    }
}

void HevKrParValue::DropExtras() {
    if (!m_hasExtras) {
        return;
    }
    // Declared outside the locked block, so the stored default and the datum are released after
    // the mutex is free. The destructor of a released default calls DropExtras itself and would
    // otherwise lock the same mutex twice.
    ValueExtras gone;
    {
        ExtrasTable& table = TheExtras();
        std::lock_guard<std::mutex> lock(table.mutex);
        // The result is used without a check against end(), as m_hasExtras guarantees the entry.
        auto found = table.extras.find(this);
        gone = std::move(found->second);
        table.extras.erase(found);
        m_hasExtras = false;
    }
    Cell* source = static_cast<Cell*>(gone.source);
    HoldCell(source, nullptr);
}

// Points link at cell and moves the hold along. Counting up before counting down matters when both
// are the same cell: with one holder the count goes 1, 2, 1, whereas the other order would reach 0
// and delete the cell still wanted. A null cell just releases the link.
void HevKrParValue::HoldCell(Cell*& link, Cell* cell) {
    if (cell != nullptr) {
        ++cell->holders;
    }
    if (link != nullptr && --link->holders == 0) {
        delete link;
    }
    link = cell;
}

// Answers null both when no source was linked and when the source has ended its cell. The pointer
// is not counted, so it holds good only as long as the source itself lives.
const HevKrParValue* HevKrParValue::GetSource() const {
    if (!m_hasExtras) {
        return nullptr;
    }
    ExtrasTable& table = TheExtras();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto* cell = static_cast<const Cell*>(table.extras.at(this).source);
    return cell != nullptr ? cell->value : nullptr;
}

// Links this value to a source, or unlinks it when given null. The link goes through the source's
// cell rather than the source, so it neither keeps the source alive nor dangles once the source is
// gone.
void HevKrParValue::SetSource(const HevKrParValue* source) {
    // Fetched before the extras table is locked, so the mutexes of the two tables are not held
    // together and no lock order between them is needed.
    Cell* cell = source != nullptr ? source->SourceCell() : nullptr;
    if (!m_hasExtras && cell == nullptr) {
        return;
    }
    Cell* old = nullptr;
    {
        ExtrasTable& table = TheExtras();
        std::lock_guard<std::mutex> lock(table.mutex);
        ValueExtras& entry = table.extras[this];
        old = static_cast<Cell*>(entry.source);
        // The new hold is taken through a local link because entry.source is untyped. The old one
        // is still counted at this point, so linking the same source again cannot free its cell.
        Cell* held = nullptr;
        HoldCell(held, cell);
        entry.source = held;
        m_hasExtras = !entry.IsEmpty();
        if (!m_hasExtras) {
            table.extras.erase(this);
        }
    }
    HoldCell(old, nullptr);
}

// Makes the cell on the first link and returns the same one afterwards. As an example of the
// count: a new cell has 1 holder, a linked clone makes it 2, the end of the source brings it to 1
// with a null value, and the end of the clone to 0, which deletes it.
HevKrParValue::Cell* HevKrParValue::SourceCell() const {
    SourceCells& table = TheSourceCells();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (m_isSource) {
        return static_cast<Cell*>(table.cells.at(this));
    }
    // The table holds the cell once; each linked clone holds it once more.
    auto* cell = new Cell{this, 1};
    table.cells.emplace(this, cell);
    m_isSource = true;
    return cell;
}

// Cuts every clone linked so far off from this value. As m_isSource is reset, a later linked clone
// gets a fresh cell while the earlier ones stay unlinked.
void HevKrParValue::EndSourceCell() {
    if (!m_isSource) {
        return;
    }
    Cell* cell = nullptr;
    {
        SourceCells& table = TheSourceCells();
        std::lock_guard<std::mutex> lock(table.mutex);
        auto found = table.cells.find(this);
        cell = static_cast<Cell*>(found->second);
        table.cells.erase(found);
        m_isSource = false;
    }
    // Linked clones may still hold the cell; from here on their GetSource answers null instead of
    // a dead address.
    cell->value = nullptr;
    if (--cell->holders == 0) {
        delete cell;
    }
}

// Ends the source role too, so after this call, or after Invalidate, linked clones no longer reset
// to this value.
void HevKrParValue::RemoveAllListeners() {
    EndSourceCell();
    HevKrParBase::RemoveAllListeners();
}

// The plain value of the category is stored first; geometric kinds then get usable numbers, such
// as the unit vector {0, 0, 1} for a direction. The seeds go through SetDoubles, and as they
// differ from the empty list, such a value starts with its modified flag set.
void HevKrParValue::InitialValueAndSeed() {
    m_value = InitialValueOfCategory(GetCategory());
    switch (GetKind()) {
        case HevKrParKindPoint:
            SetDoubles({0.0, 0.0, 0.0});
            break;
        case HevKrParKindVector:
        case HevKrParKindDirection:
            SetDoubles({0.0, 0.0, 1.0});
            break;
        case HevKrParKindOrientation:
            SetDoubles({0.0, 0.0, 1.0, 1.0, 0.0, 0.0});
            break;
        // Nine numbers, of which the first six have the same layout as an orientation and the
        // first three that of a direction. AssignValueFrom relies on these shared prefixes.
        case HevKrParKindFrame:
            SetDoubles({0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0});
            break;
        default:
            break;
    }
}

// Writes the storage directly: the flags stay as they are, no hook runs, and geometric kinds do
// not get the numbers seeded at construction.
void HevKrParValue::InitValue() { m_value = InitialValueOfCategory(GetCategory()); }

// ---------------------------------------------------------------------------
// Slots of the parameter base

void HevKrParValue::Invalidate() { RemoveAllListeners(); }

// The flag is cleared after the event, so listeners that ask IsModified while it is delivered get
// true. A second call without a new change publishes nothing. m_changed is not touched.
void HevKrParValue::PublishModify() {
    if (GetModifiedFlag()) {
        PublishModifyEvent(this);
        SetModifiedFlag(false);
    }
}

void HevKrParValue::PublishAttributeChanges() {}

void HevKrParValue::PublishDynamicAttributeChanges() {}

// Leaves the modified flag set, so a PublishModify that follows still sends its own event.
void HevKrParValue::PublishSyncModified() {
    if (GetModifiedFlag()) {
        PublishSyncModifiedEvent(this);
    }
}

bool HevKrParValue::IsModified() const { return GetModifiedFlag(); }

// This class keeps no record of attribute changes, which is why the matching publish and clear
// slots have empty bodies.
bool HevKrParValue::HasAttributeChanges() const { return false; }

bool HevKrParValue::HasDynamicAttributeChanges() const { return false; }

// Without force, an unmodified source is skipped. A null pointer or another parameter class fails
// the cast and is ignored. The parent is not told here.
void HevKrParValue::CopyValueFrom(const HevKrParBase* other, bool force) {
    const auto* value = dynamic_cast<const HevKrParValue*>(other);
    if (value != nullptr && (value->GetModifiedFlag() || force)) {
        TakeValueOf(value);
    }
}

void HevKrParValue::ClearModified() { SetModifiedFlag(false); }

void HevKrParValue::ClearAttributeChanges() {}

void HevKrParValue::ClearChanged() { m_changed = false; }

bool HevKrParValue::IsChanged() const { return m_changed; }

// A child answers with its parent's full name. Without a parent, just the value named FeatureName
// has one, taken from its own wide string; others answer an empty string.
HevKrWString HevKrParValue::GetFullName() const {
    if (GetParent() != nullptr) {
        return GetParent()->GetFullName();
    }
    if (GetName() == u"FeatureName") {
        return GetWString();
    }
    return HevKrWString();
}

// Looks for the value to return to in three steps: the stored default, then the linked source,
// then the type default of the category. With onlyTransient set, a value whose persist mode is not
// 0 is left alone.
void HevKrParValue::ResetToDefault(bool onlyTransient) {
    if (onlyTransient && GetPersistMode() != 0) {
        return;
    }
    // The pointer is copied, which keeps the default alive even if a hook replaces it during
    // TakeValueOf.
    if (const HevKrRefPtr<HevKrParValue> stored = GetDefault()) {
        TakeValueOf(stored.Get());
    } else if (const HevKrParValue* source = GetSource()) {
        TakeValueOf(source);
    } else {
        // The type default of the category, through the guarded set, so an
        // equal value changes nothing.
        switch (GetCategory()) {
            case HevKrParKindBool:
                SetBool(true);
                break;
            case HevKrParKindInt:
                SetInt(0);
                break;
            case HevKrParKindPointer:
                SetPointer(nullptr);
                break;
            case HevKrParKindDouble:
                SetDouble(0.0);
                break;
            case HevKrParKindWString:
                SetWString(HevKrWString());
                break;
            case HevKrParKindString:
                SetString(HevKrString());
                break;
            case HevKrParKindBools:
            case HevKrParKindInts:
                // The three-argument overload is chosen on purpose: it goes through GuardedSet.
                // The two-argument one would tell the parent again whenever an older change is
                // still pending, even for an equal list.
                SetInts(std::vector<std::int32_t>(), 0, false);
                break;
            case HevKrParKindDoubles:
                SetDoubles(std::vector<double>(), 0, false);
                break;
            case HevKrParKindStdStrings:
                SetStdStrings(std::vector<std::string>(), 0, false);
                break;
            case HevKrParKindWStrings:
                SetWStrings(std::vector<HevKrWString>(), 0, false);
                break;
            default:
                break;
        }
        // GuardedSet has already told the parent, so leaving here avoids a second notice.
        return;
    }
    // TakeValueOf does not tell the parent itself, so the first two branches do it here.
    NotifyParentIfModified();
}

// The low byte of options asks for a UI copy, the high byte for a link back to this value. So
// 0x0001 gives an unlinked UI copy, 0x0100 a linked plain one and 0x0101 both.
void HevKrParValue::Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const {
    CreateClone(out, (options & 0xFFu) != 0);
    if (!out) {
        return;
    }
    CompleteClone(out.Get());
    if ((options >> 8) != 0) {
        if (auto* clone = dynamic_cast<HevKrParValue*>(out.Get())) {
            clone->SetSource(this);
        }
    }
}

// A plain copy goes through the copy constructor; a UI copy is built with the same name and kind
// and then filled by AssignValueFrom.
void HevKrParValue::CreateClone(HevKrRefPtr<HevKrParBase>& out, bool asUI) const {
    if (asUI) {
        // The tool attributes a UI copy asks for come with the tool layer.
        auto ui = HevKrMakeRef<HevKrParUIValue>(GetName(), GetKind(), true, true, false, 0);
        ui->AssignValueFrom(this);
        out = ui;
    } else {
        out = HevKrRefPtr<HevKrParBase>::Adopt(new HevKrParValue(*this));
    }
}

void HevKrParValue::AssignFrom(const HevKrParBase* other) {
    if (const auto* value = dynamic_cast<const HevKrParValue*>(other)) {
        AssignValueFrom(value);
    }
}

// ---------------------------------------------------------------------------
// New slots

HevKrParValue* HevKrParValue::AssignValueFrom(const HevKrParValue* other) {
    if (other == nullptr || other == this) {
        return this;
    }
    const int kind = GetKind();
    const int otherKind = other->GetKind();
    // Same kind, or no kind yet: the whole value is taken over. The hook runs once the other
    // fields are in place, but before the stored default is set, and the parent is not told in
    // this branch.
    if (kind == HevKrParKindUntyped || kind == otherKind) {
        CopyAttributesFrom(other);
        const bool valueChanged = m_value != other->m_value;
        if (valueChanged) {
            m_value = other->m_value;
        }
        // A change still pending from before must not be lost, so the flag is joined with the new
        // result instead of overwritten.
        SetModifiedFlag(GetModifiedFlag() || valueChanged);
        m_changed = m_changed || GetModifiedFlag();
        m_magnitude = other->m_magnitude;
        m_free = other->m_free;
        SetDatumRef(other->GetDatum());
        SetGeometryTypeField(other->GetGeometryType());
        m_unbound = other->m_unbound;
        if (valueChanged) {
            OnValueChanged(0);
        }
    } else {
        CopyAttributesExceptKind(other);
        // Counts the leading numbers that the two layouts share. A direction assigned from the
        // frame {0,0,1, 1,0,0, 5,6,7} takes three and becomes {0,0,1}. For unrelated kinds it
        // stays 0, and the value, datum and magnitude are left as they are.
        int n = 0;
        if (kind == HevKrParKindDirection &&
            (otherKind == HevKrParKindOrientation || otherKind == HevKrParKindFrame)) {
            n = 3;
        } else if ((kind == HevKrParKindOrientation && otherKind == HevKrParKindFrame) ||
                   (kind == HevKrParKindFrame && otherKind == HevKrParKindOrientation)) {
            n = 6;
        } else if ((kind == HevKrParKindOrientation || kind == HevKrParKindFrame) &&
                   otherKind == HevKrParKindDirection) {
            n = 3;
        }
        if (n > 0) {
            // A source with fewer numbers than the layout gives what it has.
            const std::vector<double>& numbers = other->GetDoubles();
            const int available = static_cast<int>(numbers.size());
            // Unlike the same-kind branch this goes through CompareAndStore, so the parent hears
            // of it and the hook runs before the fields below are copied.
            SetDoubles(n < available ? n : available, numbers.data());
            m_magnitude = other->m_magnitude;
            m_free = other->m_free;
            SetDatumRef(other->GetDatum());
            SetGeometryTypeField(other->GetGeometryType());
            m_unbound = other->m_unbound;
        }
    }
    // Reached for unrelated kinds as well. The default object is shared from here on, which is why
    // StoreCurrentAsDefault makes a new snapshot instead of editing the old one.
    SetDefaultRef(other->GetDefault());
    return this;
}

// A hook for derived classes, run after the new value is stored; the tag is handed through from
// the setter. It is empty here.
void HevKrParValue::OnValueChanged(std::uint8_t) {}

void HevKrParValue::OnMagnitudeChanged() {}

// ---------------------------------------------------------------------------
// Reading

bool HevKrParValue::GetBool() const {
    // Each typed read yields a neutral result when the storage holds another type, so no
    // conversion takes place: GetBool on an int value is false, GetInt on a double is 0.
    const bool* v = m_value.GetIfBool();
    return v != nullptr && *v;
}

int HevKrParValue::GetInt() const {
    const std::int32_t* v = m_value.GetIfInt();
    return v != nullptr ? *v : 0;
}

void* HevKrParValue::GetPointer() const {
    void* const* v = m_value.GetIfPointer();
    return v != nullptr ? *v : nullptr;
}

double HevKrParValue::GetDouble() const {
    const double* v = m_value.GetIfDouble();
    return v != nullptr ? *v : 0.0;
}

const HevKrString& HevKrParValue::GetString() const {
    const HevKrString* v = m_value.GetIfString();
    return v != nullptr ? *v : EmptyString();
}

const HevKrWString& HevKrParValue::GetWString() const {
    const HevKrWString* v = m_value.GetIfWString();
    return v != nullptr ? *v : EmptyWString();
}

const std::vector<std::int32_t>& HevKrParValue::GetInts() const {
    const auto* v = m_value.GetIfInts();
    return v != nullptr ? *v : EmptyVector<std::int32_t>();
}

const std::vector<double>& HevKrParValue::GetDoubles() const {
    const auto* v = m_value.GetIfDoubles();
    return v != nullptr ? *v : EmptyVector<double>();
}

const std::vector<HevKrWString>& HevKrParValue::GetWStrings() const {
    const auto* v = m_value.GetIfWStrings();
    return v != nullptr ? *v : EmptyVector<HevKrWString>();
}

const std::vector<std::string>& HevKrParValue::GetStdStrings() const {
    const auto* v = m_value.GetIfStdStrings();
    return v != nullptr ? *v : EmptyVector<std::string>();
}

// Element reads outside the vector answer the neutral value rather than read
// past its end.
int HevKrParValue::GetIntAt(int index) const {
    const auto& v = GetInts();
    return index >= 0 && index < static_cast<int>(v.size()) ? v[index] : 0;
}

double HevKrParValue::GetDoubleAt(int index) const {
    const auto& v = GetDoubles();
    return index >= 0 && index < static_cast<int>(v.size()) ? v[index] : 0.0;
}

const HevKrWString& HevKrParValue::GetWStringAt(int index) const {
    const auto& v = GetWStrings();
    return index >= 0 && index < static_cast<int>(v.size()) ? v[index] : EmptyWString();
}

const std::string& HevKrParValue::GetStdStringAt(int index) const {
    static const std::string empty;
    const auto& v = GetStdStrings();
    return index >= 0 && index < static_cast<int>(v.size()) ? v[index] : empty;
}

bool HevKrParValue::GetBoolAt(int index) const {
    const auto& v = GetInts();
    return index >= 0 && index < static_cast<int>(v.size()) && v[index] != 0;
}

std::vector<bool> HevKrParValue::GetBools() const {
    std::vector<bool> out;
    CopyBools(out);
    return out;
}

void HevKrParValue::CopyBools(std::vector<bool>& out) const {
    const auto& v = GetInts();
    out.assign(v.size(), false);
    for (std::size_t i = 0; i < v.size(); ++i) {
        out[i] = v[i] == 1;
    }
}

// The buffer must have room for the whole int list, as no size is passed in; for int and bool
// lists GetCount gives the number needed.
void HevKrParValue::CopyIntsTo(int* buffer) const {
    if (buffer == nullptr) {
        return;
    }
    const auto& v = GetInts();
    for (std::size_t i = 0; i < v.size(); ++i) {
        buffer[i] = v[i];
    }
}

// Counts list elements only. A scalar or string answers 0, not 1.
int HevKrParValue::GetCount() const {
    switch (GetCategory()) {
        case HevKrParKindBools:
        case HevKrParKindInts:
            return m_value.CountInts();
        case HevKrParKindDoubles:
            return m_value.CountDoubles();
        case HevKrParKindStdStrings:
            return m_value.CountStdStrings();
        case HevKrParKindWStrings:
            return m_value.CountWStrings();
        default:
            return 0;
    }
}

// With neither a stored default nor a living source there is nothing to compare with, and the
// answer is false.
bool HevKrParValue::IsAtDefault() const {
    const HevKrParValue* reference = GetDefault() ? GetDefault().Get() : GetSource();
    return reference != nullptr && reference->m_value == m_value;
}

bool HevKrParValue::Differs(const HevKrParValue* other) const {
    return other == nullptr || m_value != other->m_value;
}

// ---------------------------------------------------------------------------
// The write protocols

void HevKrParValue::NotifyParentIfModified() {
    if (GetParent() != nullptr && GetModifiedFlag()) {
        GetParent()->OnChildChanged(this, GetFirstId(), GetOwnElementIndex(), false);
    }
}

// The protocol of the scalar and three-argument list setters. An equal value without force leaves
// everything untouched, even if an older change is pending; with force it counts as a change. The
// parent is told before the hook runs, so an override of the hook acts after the parent's
// reaction.
void HevKrParValue::GuardedSet(HevKrParValueStorage value, std::uint8_t tag, bool force) {
    if (m_value != value) {
        m_value = std::move(value);
    } else if (!force) {
        return;
    }
    SetModifiedFlag(true);
    m_changed = true;
    if (GetParent() != nullptr) {
        GetParent()->OnChildChanged(this, GetFirstId(), GetOwnElementIndex(), false);
    }
    OnValueChanged(tag);
}

// The protocol of the two-argument list setters. Here the hook comes before the parent. An equal
// value runs no hook, but a pending change is still carried into m_changed and reported to the
// parent again.
void HevKrParValue::CompareAndStore(HevKrParValueStorage value, std::uint8_t tag) {
    if (m_value != value) {
        m_value = std::move(value);
        SetModifiedFlag(true);
        OnValueChanged(tag);
    }
    m_changed = m_changed || GetModifiedFlag();
    NotifyParentIfModified();
}

namespace {

// Maps an element type to its editing accessor, so that ElementSet needs one body for the four
// list types.
template <class T>
struct VectorOf;
template <>
struct VectorOf<std::int32_t> {
    static std::vector<std::int32_t>& Edit(HevKrParValue& v) { return v.EditInts(); }
};
template <>
struct VectorOf<double> {
    static std::vector<double>& Edit(HevKrParValue& v) { return v.EditDoubles(); }
};
template <>
struct VectorOf<HevKrWString> {
    static std::vector<HevKrWString>& Edit(HevKrParValue& v) { return v.EditWStrings(); }
};
template <>
struct VectorOf<std::string> {
    static std::vector<std::string>& Edit(HevKrParValue& v) { return v.EditStdStrings(); }
};

}  // namespace

// Writes one element and lengthens the list when needed. With the list {1.0}, storing 2.0 at index
// 3 first gives {1, 0, 0, 0} and then {1, 0, 0, 2}. Storing 0.0 there leaves the new element
// equal, yet it counts as a change because the list has grown.
template <class T>
void HevKrParValue::ElementSet(const T& value, int index, std::uint8_t tag, bool force) {
    if (index < 0) {
        return;  // no element before the first
    }
    // Switching to the vector alone is not a change.
    bool grown = false;
    if (index >= static_cast<int>(VectorOf<T>::Edit(*this).size())) {
        // The new elements are value-initialised: 0, 0.0 or an empty string. The size is computed
        // after widening, so the largest index does not overflow an int.
        VectorOf<T>::Edit(*this).resize(static_cast<std::size_t>(index) + 1);
        SetModifiedFlag(true);
        grown = true;
    }
    if (!ElementsEqual(VectorOf<T>::Edit(*this)[index], value)) {
        VectorOf<T>::Edit(*this)[index] = value;
        OnValueChanged(tag);
        SetModifiedFlag(true);
        OnValueChanged(tag);
    } else if (grown || force) {
        SetModifiedFlag(true);
        OnValueChanged(tag);
    }
    // As in CompareAndStore, a pending change is passed on even if this element was already equal.
    m_changed = m_changed || GetModifiedFlag();
    NotifyParentIfModified();
}

// The value is wrapped in a storage of its own type before the comparison, so a setter of another
// type replaces the held type as well. The list types also have a two-argument overload that uses
// CompareAndStore, so passing the force argument selects a different protocol, not just a
// different option.
#define HEVKR_PAR_GUARDED_SETTER(Name, Type, StorageSetter)                  \
    void HevKrParValue::Name(Type value, std::uint8_t tag, bool force) {     \
        HevKrParValueStorage storage;                                        \
        storage.StorageSetter(value);                                        \
        GuardedSet(std::move(storage), tag, force);                          \
    }

HEVKR_PAR_GUARDED_SETTER(SetBool, bool, SetBool)
HEVKR_PAR_GUARDED_SETTER(SetInt, int, SetInt)
HEVKR_PAR_GUARDED_SETTER(SetPointer, void*, SetPointer)
HEVKR_PAR_GUARDED_SETTER(SetDouble, double, SetDouble)
HEVKR_PAR_GUARDED_SETTER(SetString, const HevKrString&, SetString)
HEVKR_PAR_GUARDED_SETTER(SetWString, const HevKrWString&, SetWString)
HEVKR_PAR_GUARDED_SETTER(SetInts, const std::vector<std::int32_t>&, SetInts)
HEVKR_PAR_GUARDED_SETTER(SetDoubles, const std::vector<double>&, SetDoubles)
HEVKR_PAR_GUARDED_SETTER(SetWStrings, const std::vector<HevKrWString>&, SetWStrings)
HEVKR_PAR_GUARDED_SETTER(SetStdStrings, const std::vector<std::string>&, SetStdStrings)

#undef HEVKR_PAR_GUARDED_SETTER

#define HEVKR_PAR_LIST_SETTER(Name, Type, StorageSetter)                     \
    void HevKrParValue::Name(Type value, std::uint8_t tag) {                 \
        HevKrParValueStorage storage;                                        \
        storage.StorageSetter(value);                                        \
        CompareAndStore(std::move(storage), tag);                            \
    }

HEVKR_PAR_LIST_SETTER(SetInts, const std::vector<std::int32_t>&, SetInts)
HEVKR_PAR_LIST_SETTER(SetDoubles, const std::vector<double>&, SetDoubles)
HEVKR_PAR_LIST_SETTER(SetWStrings, const std::vector<HevKrWString>&, SetWStrings)
HEVKR_PAR_LIST_SETTER(SetStdStrings, const std::vector<std::string>&, SetStdStrings)

#undef HEVKR_PAR_LIST_SETTER

void HevKrParValue::SetInts(int count, const int* values) {
    std::vector<std::int32_t> v;
    // A null pointer or a count of 0 or less stores an empty list; it does not leave the old one
    // in place.
    if (count > 0 && values != nullptr) {
        v.assign(values, values + count);
    }
    SetInts(v, 0);
}

void HevKrParValue::SetDoubles(int count, const double* values) {
    std::vector<double> v;
    if (count > 0 && values != nullptr) {
        v.assign(values, values + count);
    }
    SetDoubles(v, 0);
}

// Flags are stored as ints, so {true, false} becomes {1, 0}.
void HevKrParValue::SetBools(const std::vector<bool>& values) {
    std::vector<std::int32_t> v(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        v[i] = values[i] ? 1 : 0;
    }
    SetInts(v, 0);
}

void HevKrParValue::SetBools(int count, const char* values) {
    std::vector<std::int32_t> v;
    if (count > 0 && values != nullptr) {
        v.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Any non-zero char becomes exactly 1, which matters because CopyBools takes just 1 as
            // true.
            v[i] = values[i] != 0 ? 1 : 0;
        }
    }
    SetInts(v, 0);
}

void HevKrParValue::SetIntAt(int value, int index, std::uint8_t tag, bool force) {
    ElementSet<std::int32_t>(value, index, tag, force);
}

void HevKrParValue::SetDoubleAt(double value, int index, std::uint8_t tag, bool force) {
    ElementSet<double>(value, index, tag, force);
}

void HevKrParValue::SetWStringAt(const HevKrWString& value, int index, std::uint8_t tag, bool force) {
    ElementSet<HevKrWString>(value, index, tag, force);
}

void HevKrParValue::SetStdStringAt(const std::string& value, int index, std::uint8_t tag, bool force) {
    ElementSet<std::string>(value, index, tag, force);
}

// The index comes first here, unlike in the other element setters, where the value does. As int
// and bool convert into each other, swapped arguments would compile.
void HevKrParValue::SetBoolAt(int index, bool value) { ElementSet<std::int32_t>(value ? 1 : 0, index, 0, false); }

// A negative count is treated as 0. New elements are zero or empty, and elements past the new size
// are dropped. The hook runs in every case, also when the size stays the same or the category has
// no list.
void HevKrParValue::Resize(int count) {
    const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
    switch (GetCategory()) {
        case HevKrParKindBools:
        case HevKrParKindInts:
            EditInts().resize(size, 0);
            break;
        case HevKrParKindDoubles:
            EditDoubles().resize(size, 0.0);
            break;
        case HevKrParKindStdStrings:
            EditStdStrings().resize(size);
            break;
        case HevKrParKindWStrings:
            EditWStrings().resize(size);
            break;
        default:
            break;
    }
    OnValueChanged(0);
}

// Lengthens with a marker instead of zero, so added elements can be told from stored ones: {1, 2}
// resized to 4 becomes {1, 2, marker, marker}. It acts just when the storage already holds doubles
// of another size, and here sets the modified flag without running the hook or telling the parent.
void HevKrParValue::ResizeDoublesMarked(int count) {
    const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (m_value.GetIfDoubles() != nullptr && m_value.GetIfDoubles()->size() != size) {
        EditDoubles().resize(size, kMarkerDouble);
        SetModifiedFlag(true);
    }
}

void HevKrParValue::ResizeIntsMarked(int count) {
    const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (m_value.GetIfInts() != nullptr && m_value.GetIfInts()->size() != size) {
        EditInts().resize(size, kMarkerInt);
        SetModifiedFlag(true);
    }
}

// ---------------------------------------------------------------------------
// Defaults

void HevKrParValue::StoreCurrentAsDefault() {
    auto snapshot = HevKrRefPtr<HevKrParValue>::Adopt(new HevKrParValue(*this));
    // The copy has taken over the previous default. Without this line each snapshot would keep the
    // one before it alive, in a chain that grows with every call.
    snapshot->SetDefaultRef(nullptr);
    SetDefaultRef(snapshot);
}

void HevKrParValue::SetDefaultBool(bool value) {
    SetBool(value);
    StoreCurrentAsDefault();
    // An override of OnValueChanged may have altered the value during SetBool, and the snapshot
    // was taken after that. Setting it again makes the default the value asked for. The other
    // typed variants do the same.
    GetDefault()->SetBool(value);
}

void HevKrParValue::SetDefaultInt(int value) {
    SetInt(value);
    StoreCurrentAsDefault();
    GetDefault()->SetInt(value);
}

void HevKrParValue::SetDefaultDouble(double value) {
    SetDouble(value);
    StoreCurrentAsDefault();
    GetDefault()->SetDouble(value);
}

void HevKrParValue::SetDefaultWString(const HevKrWString& value) {
    SetWString(value);
    StoreCurrentAsDefault();
    GetDefault()->SetWString(value);
}

// Answers the modified flag after the restore, so true can also stem from a change that was
// pending before. It is false without a default, or when nothing differed and nothing was pending.
bool HevKrParValue::RestoreDefault() {
    if (!GetDefault()) {
        return false;
    }
    // Held for the call: a hook may replace the default.
    HevKrRefPtr<HevKrParValue> snapshot = GetDefault();
    TakeValueOf(snapshot.Get());
    NotifyParentIfModified();
    return GetModifiedFlag();
}

// ---------------------------------------------------------------------------
// Other state

void HevKrParValue::TakeValueOf(const HevKrParValue* source) {
    if (source == nullptr || source == this) {
        return;
    }
    const bool valueChanged = m_value != source->m_value;
    if (valueChanged) {
        m_value = source->m_value;
    }
    // Compared before SetDatumRef replaces the datum. Two null pointers count as the same; two
    // different objects do if IsSame says so.
    const HevKrBaseUnknown* mine = GetDatum().Get();
    const HevKrBaseUnknown* theirs = source->GetDatum().Get();
    const bool sameDatum = mine == theirs || (mine != nullptr && theirs != nullptr && mine->IsSame(theirs));
    const bool datumChanged = m_unbound != source->m_unbound || !sameDatum;
    const bool interactiveChanged = m_interactive != source->m_interactive;
    m_interactive = source->m_interactive;
    m_free = source->m_free;
    SetDatumRef(source->GetDatum());
    SetGeometryTypeField(source->GetGeometryType());
    m_unbound = source->m_unbound;
    // A difference in m_free or the geometry type alone is copied without marking the value as
    // modified.
    if (GetModifiedFlag() || valueChanged || datumChanged || interactiveChanged) {
        SetModifiedFlag(true);
        m_changed = true;
    }
    // Runs last, so an override sees the datum and flags already updated, and only for a new
    // value, not for a changed datum.
    if (valueChanged) {
        OnValueChanged(0);
    }
}

void HevKrParValue::BindDatum(const HevKrRefPtr<HevKrBaseUnknown>& datum, bool unbound) {
    if (GetDatum()) {
        return;  // a value keeps its first datum
    }
    SetDatumRef(datum);
    // Set along with the datum, because SetUnbound refuses to act as long as none is bound.
    m_unbound = unbound;
    SetModifiedFlag(true);
    if (GetParent() != nullptr) {
        GetParent()->OnChildChanged(this, GetFirstId(), GetOwnElementIndex(), false);
    }
}

// Without a datum the call has no effect. The parent is told just when the state really flips.
void HevKrParValue::SetUnbound(bool unbound) {
    if (!GetDatum()) {
        return;
    }
    const bool differed = m_unbound != unbound;
    m_unbound = unbound;
    if (differed && GetParent() != nullptr) {
        GetParent()->OnChildChanged(this, GetFirstId(), GetOwnElementIndex(), false);
    }
}

void HevKrParValue::SetFree(bool free) {
    // Compared before m_free is overwritten, and joined with the old flag so that a pending change
    // survives.
    SetModifiedFlag(GetModifiedFlag() || free != m_free);
    m_free = free;
    NotifyParentIfModified();
}

// Marks a difference as modified like SetFree, but does not tell the parent.
void HevKrParValue::SetInteractive(bool interactive) {
    SetModifiedFlag(GetModifiedFlag() || interactive != m_interactive);
    m_interactive = interactive;
}
