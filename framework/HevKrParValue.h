// The leaf of the parameter tree: a parameter holding one typed value (a
// tolerance, a mode, a name, a point, a frame, a list of numbers). Every
// change goes through one protocol: compare with the present value, store,
// mark the parameter modified and changed, tell the containing node, and call
// the change hook, which the UI value turns into an event for its widgets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParBase.h"
#include "framework/HevKrParValueStorage.h"
#include "framework/HevKrString.h"

class HevKrParValue : public HevKrParBase {
    HEVKR_DECLARE_CLASS(HevKrParValue, HevKrParBase)

    // A value in its kind's initial state: the category's initial value, and
    // for kinds 7, 8, 9, 11 and 14 the seed numbers (written through the
    // ordinary vector setter, so the value starts modified and changed).
    HevKrParValue(const char16_t* name, int nameLength, int kind, int persistMode = 0, bool withIds = true,
                  int magnitude = 0, bool free = true, int geometryType = 0);
    HevKrParValue(const HevKrWString& name, int kind, int persistMode = 0, bool withIds = true,
                  int magnitude = 0, bool free = true, int geometryType = 0);
    HevKrParValue(const HevKrParName& name, int kind, int persistMode = 0, bool withIds = true,
                  int magnitude = 0, bool free = true, int geometryType = 0);
    // Untyped and without ids at first; the value assignment then brings
    // kind, ids, value and the remaining attributes.
    HevKrParValue(const HevKrParValue& other);
    ~HevKrParValue() override;

    // ---- slots of the parameter base ----
    void Invalidate() override;
    void PublishModify() override;
    void PublishAttributeChanges() override;
    void PublishDynamicAttributeChanges() override;
    void PublishSyncModified() override;
    bool IsModified() const override;
    bool HasAttributeChanges() const override;
    bool HasDynamicAttributeChanges() const override;
    void CopyValueFrom(const HevKrParBase* other, bool force) override;
    void ClearModified() override;
    void ClearAttributeChanges() override;
    void ClearChanged() override;
    bool IsChanged() const override;
    HevKrWString GetFullName() const override;
    void ResetToDefault(bool onlyTransient) override;
    // Also ends the links of the values cloned from this one with a link.
    void RemoveAllListeners() override;
    void Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const override;
    void CreateClone(HevKrRefPtr<HevKrParBase>& out, bool asUI) const override;
    void AssignFrom(const HevKrParBase* other) override;

    // ---- new slots ----
    virtual HevKrParValue* AssignValueFrom(const HevKrParValue* other);
    // The change hook, called after every value change with the caller's
    // notification tag (widgets pass 1, the rest of the system 0).
    virtual void OnValueChanged(std::uint8_t tag);
    virtual void OnMagnitudeChanged();

    // ---- reading: a getter of an alternative the value does not hold
    // answers the neutral value (false, 0, null, 0.0, empty) ----
    bool GetBool() const;
    int GetInt() const;
    void* GetPointer() const;
    double GetDouble() const;
    const HevKrString& GetString() const;
    const HevKrWString& GetWString() const;
    const std::vector<std::int32_t>& GetInts() const;
    const std::vector<double>& GetDoubles() const;
    const std::vector<HevKrWString>& GetWStrings() const;
    const std::vector<std::string>& GetStdStrings() const;
    // Elements; the index must be below the vector's size.
    int GetIntAt(int index) const;
    double GetDoubleAt(int index) const;
    const HevKrWString& GetWStringAt(int index) const;
    const std::string& GetStdStringAt(int index) const;
    // False when the index is not below the int vector's size.
    bool GetBoolAt(int index) const;
    // One bool per element of the int vector, true only where it equals 1.
    std::vector<bool> GetBools() const;
    void CopyBools(std::vector<bool>& out) const;
    // Copies the int vector into a buffer that holds its size.
    void CopyIntsTo(int* buffer) const;
    // The number of elements by category: 18 and 19 ints, 20 doubles, 23
    // narrow strings, 24 wide texts; 0 otherwise.
    int GetCount() const;
    int CountInts() const { return m_value.CountInts(); }
    int CountDoubles() const { return m_value.CountDoubles(); }
    int CountWStrings() const { return m_value.CountWStrings(); }
    int CountStdStrings() const { return m_value.CountStdStrings(); }
    // Modifiable vectors; another alternative is replaced by an empty vector
    // first. No change protocol runs: callers publish or mark themselves.
    std::vector<std::int32_t>& EditInts() { return m_value.EditInts(); }
    std::vector<double>& EditDoubles() { return m_value.EditDoubles(); }
    std::vector<HevKrWString>& EditWStrings() { return m_value.EditWStrings(); }
    std::vector<std::string>& EditStdStrings() { return m_value.EditStdStrings(); }
    const HevKrParValueStorage& GetStorage() const { return m_value; }
    // Equal to the stored default, else to the linked source value; false
    // without either.
    bool IsAtDefault() const;
    // Different alternatives or unequal values.
    bool Differs(const HevKrParValue* other) const;

    // ---- writing: guarded set ----
    void SetBool(bool value, std::uint8_t tag = 0, bool force = false);
    void SetInt(int value, std::uint8_t tag = 0, bool force = false);
    void SetPointer(void* value, std::uint8_t tag = 0, bool force = false);
    void SetDouble(double value, std::uint8_t tag = 0, bool force = false);
    void SetString(const HevKrString& value, std::uint8_t tag = 0, bool force = false);
    void SetWString(const HevKrWString& value, std::uint8_t tag = 0, bool force = false);
    // ---- lists: compare-and-store; with force given, the guarded set ----
    void SetInts(const std::vector<std::int32_t>& value, std::uint8_t tag = 0);
    void SetInts(const std::vector<std::int32_t>& value, std::uint8_t tag, bool force);
    void SetDoubles(const std::vector<double>& value, std::uint8_t tag = 0);
    void SetDoubles(const std::vector<double>& value, std::uint8_t tag, bool force);
    void SetWStrings(const std::vector<HevKrWString>& value, std::uint8_t tag = 0);
    void SetWStrings(const std::vector<HevKrWString>& value, std::uint8_t tag, bool force);
    void SetStdStrings(const std::vector<std::string>& value, std::uint8_t tag = 0);
    void SetStdStrings(const std::vector<std::string>& value, std::uint8_t tag, bool force);
    // The whole vector becomes these count elements (compare-and-store).
    void SetInts(int count, const int* values);
    void SetDoubles(int count, const double* values);
    // Stored as ints 0 and 1 (any non-zero input gives 1).
    void SetBools(const std::vector<bool>& values);
    void SetBools(int count, const char* values);
    // ---- element set: grows the vector when the index is beyond it ----
    void SetIntAt(int value, int index, std::uint8_t tag = 0, bool force = false);
    void SetDoubleAt(double value, int index, std::uint8_t tag = 0, bool force = false);
    void SetWStringAt(const HevKrWString& value, int index, std::uint8_t tag = 0, bool force = false);
    void SetStdStringAt(const std::string& value, int index, std::uint8_t tag = 0, bool force = false);
    void SetBoolAt(int index, bool value);
    // Resizes the vector of the category (new elements 0, 0.0 or empty),
    // then calls the change hook; no modified flag, no parent notification.
    void Resize(int count);
    // Marked resizes: new elements hold a recognisable marker.
    static constexpr double kMarkerDouble = 1.352665e43;
    static constexpr std::int32_t kMarkerInt = 27518637;
    void ResizeDoublesMarked(int count);
    void ResizeIntsMarked(int count);

    // ---- defaults ----
    // The guarded set, then StoreCurrentAsDefault, then the same set on the
    // stored default (which has no parent and tells nobody).
    void SetDefaultBool(bool value);
    void SetDefaultInt(int value);
    void SetDefaultDouble(double value);
    void SetDefaultWString(const HevKrWString& value);
    // The default becomes a new plain value copied from this one, without a
    // default of its own; a previous default is released.
    void StoreCurrentAsDefault();
    // Takes the stored default back; false (nothing done) without one, else
    // the modified flag.
    bool RestoreDefault();
    // The same operations under the names the global options use.
    void SetBoolAndDefault(bool value) { SetDefaultBool(value); }
    void SetIntAndDefault(int value) { SetDefaultInt(value); }
    void SetDoubleAndDefault(double value) { SetDefaultDouble(value); }
    void StoreAsDefault() { StoreCurrentAsDefault(); }
    const HevKrRefPtr<HevKrParValue>& GetDefault() const;

    // ---- other state ----
    // Stores the category's initial value directly, without the protocol.
    void InitValue();
    // Takes value, datum binding and flags of another value; the magnitude
    // stays. The parent is not told.
    void TakeValueOf(const HevKrParValue* source);
    // The datum object (document construction geometry) a geometric value is
    // bound to. It is kept as a root object: its class lives in the model.
    void BindDatum(const HevKrRefPtr<HevKrBaseUnknown>& datum, bool unbound);
    const HevKrRefPtr<HevKrBaseUnknown>& GetDatum() const;
    void SetUnbound(bool unbound);
    bool IsUnbound() const { return m_unbound; }
    void SetFree(bool free);
    bool IsFree() const { return m_free; }
    void SetInteractive(bool interactive);
    bool IsInteractive() const { return m_interactive; }
    int GetMagnitude() const { return m_magnitude; }
    // The plain field; lists run the change protocol around it.
    void SetMagnitude(int magnitude) { m_magnitude = magnitude; }
    int GetGeometryType() const;
    bool GetChangedFlag() const { return m_changed; }
    // The value this one was cloned from with a link; null once it is gone
    // (or has dropped its listeners).
    const HevKrParValue* GetSource() const;
    void SetSource(const HevKrParValue* source);

protected:
    // The three write protocols.
    void GuardedSet(HevKrParValueStorage value, std::uint8_t tag, bool force);
    void CompareAndStore(HevKrParValueStorage value, std::uint8_t tag);
    void NotifyParentIfModified();

private:
    template <class T>
    void ElementSet(const T& value, int index, std::uint8_t tag, bool force);
    void InitialValueAndSeed();

    // The link of a linked clone to its source. Every copy of a template
    // links to the template's value, so the link is one counted cell per
    // source, which the source empties when it goes away or drops its
    // listeners, instead of a registration of each copy with the source.
    // Only a value that has been linked to has a cell: it is found in a
    // table beside the values (m_isSource tells), so that the many values
    // that are no source carry no room for one.
    struct Cell {
        const HevKrParValue* value;
        std::int32_t holders;
    };
    // Counts one holder more of the cell (null: nothing), one less of the
    // old one, deleting it with its last holder.
    static void HoldCell(Cell*& link, Cell* cell);
    Cell* SourceCell() const;
    void EndSourceCell();
    // The stored default, the datum binding and the link to the source are
    // rare: they too live in a table beside the values (m_hasExtras tells),
    // not in every value.
    void SetDefaultRef(const HevKrRefPtr<HevKrParValue>& value);
    void SetDatumRef(const HevKrRefPtr<HevKrBaseUnknown>& datum);
    void DropExtras();

    // Ordered so that the flags fill the base's tail and a document's many
    // values carry no padding.
    // The geometry type (set only on values that hold stored geometry) lives
    // with the extras too. The flags are one bit each, so that with the
    // magnitude they fill the base's tail and a value takes a 72-byte block.
    void SetGeometryTypeField(int geometryType);
    bool m_interactive : 1;
    bool m_unbound : 1;
    bool m_changed : 1;
    mutable bool m_isSource : 1;
    bool m_hasExtras : 1;
    bool m_free : 1;
    std::int32_t m_magnitude = 0;
    HevKrParValueStorage m_value;
};
