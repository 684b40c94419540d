// Root of every node of the parameter tree (values, UI values, lists, arrays,
// feature inputs): a name, a kind and its storage category, two ids drawn from
// process-wide counters, a link to the containing node, a modified flag, a
// persistence mode and a status, and the protocol by which nodes report
// changes upwards, publish them to their listeners, are copied and are reset.
#pragma once

#include <cstdint>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParName.h"
#include "framework/HevKrString.h"

class HevKrParList;

// Kind numbers of parameters. They are stored in documents, so they are fixed
// values. Kinds not named here have no meaning of their own.
enum HevKrParKind : int {
    HevKrParKindBool = 0,
    HevKrParKindInt = 1,
    HevKrParKindPointer = 2,
    HevKrParKindDouble = 3,
    HevKrParKindWString = 4,
    HevKrParKindPoint = 7,
    HevKrParKindVector = 8,
    HevKrParKindDirection = 9,
    HevKrParKindAxis = 10,
    HevKrParKindOrientation = 11,
    HevKrParKindPointDirValue = 12,
    HevKrParKindPositionData = 13,
    HevKrParKindFrame = 14,
    HevKrParKindCurvePoints = 15,
    HevKrParKindSurfacePoints = 16,
    HevKrParKindIntPair = 17,
    HevKrParKindBools = 18,
    HevKrParKindInts = 19,
    HevKrParKindDoubles = 20,
    HevKrParKindDoubles21 = 21,
    HevKrParKindDoubles22 = 22,
    HevKrParKindStdStrings = 23,
    HevKrParKindWStrings = 24,
    HevKrParKindFeatureInput = 25,
    HevKrParKindList = 26,
    HevKrParKindArray = 27,
    HevKrParKindSpecialInput = 28,
    HevKrParKindUntyped = 29,
    HevKrParKindString = 40,
    HevKrParKindString41 = 41,
    HevKrParKindIconList = 42
};

// The storage category of a kind: 7-16, 21 and 22 store a vector of doubles
// (20), 17 a vector of ints (19), 41 narrow text (40), 42 a vector of narrow
// strings (23); every other kind is its own category.
inline int HevKrParCategoryOfKind(int kind) {
    if ((kind >= 7 && kind <= 16) || kind == 21 || kind == 22) {
        return HevKrParKindDoubles;
    }
    switch (kind) {
        case HevKrParKindIntPair:
            return HevKrParKindInts;
        case HevKrParKindString41:
            return HevKrParKindString;
        case HevKrParKindIconList:
            return HevKrParKindStdStrings;
        default:
            return kind;
    }
}

// Clone options: the low byte asks for UI values, the high byte for copies of
// values that keep a link to the value they were copied from.
enum : std::uint16_t {
    HevKrParCloneAsUI = 0x0001,
    HevKrParCloneLinked = 0x0100
};

class HevKrParBase : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrParBase, HevKrEventSubscriber)

    // Name copied from the text (pointer and length). With ids, the first and
    // second id are drawn from the two process-wide counters.
    HevKrParBase(const char16_t* name, int nameLength, int kind, int persistMode, bool withIds);
    // The same with a name already shared.
    HevKrParBase(const HevKrParName& name, int kind, int persistMode, bool withIds);
    // Not yet typed (kind and category 29), transient, no ids.
    explicit HevKrParBase(const HevKrWString& name);
    // The same with a name already shared (a copy of another's name).
    explicit HevKrParBase(const HevKrParName& name);
    // The name-only construction with the other's name, then the attribute
    // copy of this class (listeners are never copied).
    HevKrParBase(const HevKrParBase& other);
    ~HevKrParBase() override;

    // Parameters are held through counted references; assignment of whole
    // parameters goes through AssignFrom.
    HevKrParBase& operator=(const HevKrParBase&) = delete;

    // ---- parameter slots, in their fixed order ----
    virtual void Invalidate() = 0;
    // True when the other's second id equals this one's.
    virtual bool HasSameId(const HevKrParBase* other) const;
    virtual void PublishModify() = 0;
    virtual void PublishAttributeChanges() = 0;
    virtual void PublishDynamicAttributeChanges() = 0;
    virtual void PublishSyncModified() = 0;
    virtual bool HasDynamicAttributes() const;
    // Containers pass the notification upwards; nothing here.
    virtual void OnChildChanged(HevKrParBase* child, int firstId, int elementIndex, bool removal);
    // Forwards to the parent (held for the call); nothing without parent.
    virtual void UpdateDependencies(int firstId, bool fromUI);
    virtual bool IsModified() const = 0;
    virtual bool HasAttributeChanges() const = 0;
    virtual bool HasDynamicAttributeChanges() const = 0;
    // Takes the other's value when the other is modified or when forced.
    virtual void CopyValueFrom(const HevKrParBase* other, bool force) = 0;
    virtual void ClearModified() = 0;
    virtual void ClearAttributeChanges() = 0;
    virtual void ClearChanged();
    virtual bool IsChanged() const = 0;
    // The parent's answers; empty text without parent.
    virtual HevKrWString GetFullName() const;
    virtual HevKrWString GetContextName() const;
    virtual void EmptyHook();
    virtual void ResetToDefault(bool onlyTransient);
    // Status leaves 0 once, may go from 1 to 2, and 2 is final. Returns the
    // previous status in every case.
    virtual int SetStatus(int status);
    virtual void CopyAttributesFrom(const HevKrParBase* other);
    // A new parameter of the same class with a fresh second id.
    virtual void Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const = 0;
    // A plain copy that keeps both ids.
    virtual void CreateClone(HevKrRefPtr<HevKrParBase>& out, bool asUI) const = 0;
    virtual void AssignFrom(const HevKrParBase* other);
    virtual void ResolveReferences(HevKrParList* root);

    // ---- non-virtual operations ----
    // Gives a fresh clone its identity: a new second id, and this parameter's
    // persistent flag, first id and status.
    void CompleteClone(HevKrParBase* clone) const;
    // This parameter's element index, or the nearest ancestor's that is not -1.
    int GetElementIndex() const;
    // This parameter or an ancestor is an array / a dialog list (is-a tests).
    bool IsInsideArray() const;
    bool IsInsideDialogList() const;
    bool IsArray() const;
    void RefreshCategory() { m_fieldCodes &= static_cast<std::uint8_t>(~kOwnCategory); }
    bool IsBoundToUI() const { return m_status == 2; }
    bool HasStatus() const { return m_status != 0; }
    void SetFirstId(int id);
    void RenewFirstId();

    // ---- plain fields ----
    const HevKrWString& GetName() const { return m_name.Text(); }
    // The name as shared with every parameter of the same name.
    const HevKrParName& GetSharedName() const { return m_name; }
    // The containing list keeps finding this parameter under the name it
    // was added with.
    void SetName(const HevKrWString& name) { SetName(HevKrParName(name)); }
    void SetName(const HevKrParName& name);
    int GetKind() const { return m_kind; }
    // The category stays what it was.
    void SetKind(int kind);
    int GetCategory() const {
        return (m_fieldCodes & kOwnCategory) != 0 ? Rare().category : HevKrParCategoryOfKind(m_kind);
    }
    void SetCategory(int category);
    int GetFirstId() const { return m_firstId; }
    int GetSecondId() const { return m_secondId; }
    void SetSecondId(int id) { m_secondId = id; }
    bool IsPersistent() const { return m_persistent; }
    void SetPersistent(bool persistent) { m_persistent = persistent; }
    HevKrParBase* GetParent() const { return m_parent; }
    void SetParent(HevKrParBase* parent) { m_parent = parent; }
    bool IsPublishAtOnce() const { return m_publishAtOnce; }
    void SetPublishAtOnce(bool publishAtOnce) { m_publishAtOnce = publishAtOnce; }
    // The flag itself; IsModified is the (possibly forwarded) query.
    bool GetModifiedFlag() const { return m_modified; }
    void SetModifiedFlag(bool modified) { m_modified = modified; }
    int GetOwnElementIndex() const { return m_hasRare ? Rare().elementIndex : -1; }
    void SetElementIndex(int index);
    int GetElementKey() const { return m_hasRare ? Rare().elementKey : -1; }
    void SetElementKey(int key);
    int GetPersistMode() const {
        return (m_fieldCodes & kPersistModeApart) != 0 ? Rare().persistMode
                                                        : ((m_fieldCodes & kPersistModeOne) != 0 ? 1 : 0);
    }
    void SetPersistMode(int mode);
    int GetUpdateMode() const { return m_hasRare ? Rare().updateMode : 2; }
    void SetUpdateMode(int mode);
    int GetStatus() const { return m_status; }

protected:
    // The attribute copy without the kind, used by values that convert
    // between kinds; the category stays with the kind it derives from.
    void CopyAttributesExceptKind(const HevKrParBase* other);

private:
    // The fields only array elements and a few special parameters set; the
    // others keep the defaults (-1, -1, 2). They live in a table beside the
    // parameters (m_hasRare tells), made when one is first set to another
    // value, so that the many parameters of a document carry no room for
    // them.
    struct RareFields {
        std::int32_t elementIndex = -1;
        std::int32_t elementKey = -1;
        std::int32_t updateMode = 2;
        // Kept here only when m_fieldCodes says so.
        std::int32_t category = HevKrParKindUntyped;
        std::int32_t persistMode = 0;
    };
    // How the category and the persist mode are held: the category is the
    // kind's own unless kOwnCategory says it was set to another; a persist
    // mode of 0 or 1 is a flag, another one lives with the rare fields.
    enum : std::uint8_t { kOwnCategory = 1, kPersistModeOne = 2, kPersistModeApart = 4 };
    const RareFields& Rare() const;
    // Takes the first id, telling the parent list first (its index finds the
    // children by the ids they were registered under).
    void ChangeFirstId(std::int32_t id);
    RareFields& EditRare();
    void DropRare();

    // Ordered so that the flags fill the subscriber's tail and a document's
    // many parameters carry no padding; the category (nearly always the
    // kind's own) and the persist mode (nearly always 0 or 1) take no field
    // of their own, so that a value fits a smaller heap block.
    bool m_persistent = false;
    bool m_publishAtOnce = false;
    bool m_modified = true;
    HevKrParName m_name;
    HevKrParBase* m_parent = nullptr;  // not counted
    std::int32_t m_firstId = 0;
    std::int32_t m_secondId = 0;
    std::int32_t m_kind = HevKrParKindUntyped;
    std::int32_t m_status = 0;
    bool m_hasRare = false;
    std::uint8_t m_fieldCodes = 0;
};
