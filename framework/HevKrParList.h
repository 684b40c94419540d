// The container of the parameter tree: a parameter whose children are other
// parameters (values, UI values, inputs, arrays, further lists). It indexes
// its children by first id and by name, keeps its arrays and sub-lists apart
// for deep searches, forwards the publish, query and clear operations to its
// children and passes their change notifications up to its own parent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/HevKrParBase.h"
#include "framework/HevKrParChildIndex.h"
#include "framework/HevKrString.h"

class HevKrParValue;
class HevKrParUIValue;

// What a list asks of an array among its children. The array class lives
// above the framework and implements this next to its parameter base; a list
// recognises an array by its class name ("HevKrParArray") and reaches these
// operations through a dynamic conversion.
class HevKrParArraySearch {
public:
    virtual ~HevKrParArraySearch() = default;
    // Search by name / first id inside the array; index -1 stands for the
    // array's active element, 0 or more for a given element. The output is
    // overwritten (empty when nothing is found).
    virtual void FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) = 0;
    virtual void FindById(int firstId, HevKrRefPtr<HevKrParBase>& out, int index) = 0;
    // Used when two lists are matched: the array's current element (null when
    // it has none), an array of that name inside the array (empty when none),
    // and whether a persistent parameter of the array changed.
    virtual HevKrParBase* GetCurrentElement() const { return nullptr; }
    virtual void FindArray(const HevKrWString&, HevKrRefPtr<HevKrParBase>& out) { out.Reset(); }
    virtual bool HasChangedParameters() const { return false; }
    // Used by the list's array operations: an array of that first id inside
    // the array, the prototype every element is cloned from, adding the
    // element at index when index equals the count, and refreshing the
    // current element from the element at index.
    virtual void FindArrayById(int, HevKrRefPtr<HevKrParBase>& out) { out.Reset(); }
    virtual HevKrParBase* GetPrototypeParameter() const { return nullptr; }
    virtual void EnsureElement(int) {}
    virtual void RefreshCurrentElement(int) {}
};

class HevKrParList : public HevKrParBase {
    HEVKR_DECLARE_CLASS(HevKrParList, HevKrParBase)

    // An empty named list, open for additions. With withFeatureNames it first
    // holds two wide-text values, "FeatureName" and "RootFeatureName", made
    // with ids and holding the two texts.
    HevKrParList(const char16_t* name, int nameLength, int kind = HevKrParKindList, int persistMode = 0,
                 bool withIds = true, bool withFeatureNames = false, const HevKrWString& featureName = HevKrWString(),
                 const HevKrWString& rootFeatureName = HevKrWString());
    // Untyped (kind 29), no ids, no children.
    explicit HevKrParList(const HevKrWString& name);
    // A copy under the source's name. With children it is an assignment from
    // the source (AssignListFrom); without, it takes the source's attributes
    // (ids included) and locked flag and starts with no children.
    HevKrParList(const HevKrParList& source, bool withChildren);
    HevKrParList(const HevKrParList&) = delete;
    ~HevKrParList() override;

    // ---- slots of the parameter base ----
    void Invalidate() override;
    void PublishModify() override;
    void PublishAttributeChanges() override;
    void PublishDynamicAttributeChanges() override;
    // One HevKrParUISyncModified on the list itself.
    void PublishSyncModified() override;
    // Computed once from the children and cached.
    bool HasDynamicAttributes() const override;
    void OnChildChanged(HevKrParBase* child, int firstId, int elementIndex, bool removal) override;
    // True as soon as one child answers true.
    bool IsModified() const override;
    bool HasAttributeChanges() const override;
    bool HasDynamicAttributeChanges() const override;
    void CopyValueFrom(const HevKrParBase* other, bool force) override;
    // Forwarded to every child.
    void ClearModified() override;
    void ClearAttributeChanges() override;
    void ClearChanged() override;
    bool IsChanged() const override;
    HevKrWString GetFullName() const override;
    HevKrWString GetContextName() const override;
    void ResetToDefault(bool onlyTransient) override;
    void Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const override;
    void CreateClone(HevKrRefPtr<HevKrParBase>& out, bool asUI) const override;
    void AssignFrom(const HevKrParBase* other) override;
    void ResolveReferences(HevKrParList* root) override;

    // ---- new slots ----
    // Nothing when other is this list or null. Otherwise the list takes the
    // other's attributes; when both have the same first id and as many
    // children, every own child is assigned from the other's child of the
    // same first id (the child objects stay), else every child is replaced
    // by a plain-value copy of the other's children. The list shares the
    // other's attached object and ends locked.
    virtual HevKrParList* AssignListFrom(const HevKrParList* other);
    // Closes the list for additions, and every sub-list with it. Values in a
    // closed list still change; there is no reopening.
    virtual void Lock();

    // Gives back the spare room the list's indexes grew while children were
    // added (a list just read or built keeps no slack); children, order and
    // lookups stay as they are.
    void FitCapacity();

    // The same operation under the name the global options use.
    void CloseForAdding() { Lock(); }
    bool IsLocked() const { return m_locked; }
    // See m_watched.
    void SetWatched() const { m_watched = true; }
    bool IsWatched() const { return m_watched; }

    // ---- matching against another list by first id ----
    // For every parameter below this list whose counterpart (same first id)
    // exists in other, the listener subscribes to the counterpart for the
    // prototype's event class with the handler; the subscription's code is
    // the counterpart's first id. Sub-lists are matched recursively.
    void SubscribeMatching(HevKrEventSubscriber* listener, const HevKrParList* other,
                           const HevKrEventHandler& handler, const HevKrEvent& prototype);
    // True when a persistent (mode 1) parameter below this list has changed.
    bool HasChangedParameters() const;

    // ---- adding children ----
    // Registers the child under its first id and its name (the last
    // registration of a key wins), files it among the sub-lists or arrays
    // when it is one, and becomes its parent. Refuses only a null child.
    bool AddChild(const HevKrRefPtr<HevKrParBase>& parameter);
    // AddChild, refused (false, nothing changed) when the list is closed for
    // additions or the parameter is null.
    bool AddParameter(const HevKrRefPtr<HevKrParBase>& parameter);
    template <class T, std::enable_if_t<std::is_base_of_v<HevKrParBase, T> && !std::is_same_v<T, HevKrParBase>, int> = 0>
    bool AddParameter(const HevKrRefPtr<T>& parameter) {
        return AddParameter(HevKrRefPtr<HevKrParBase>(static_cast<HevKrParBase*>(parameter.Get())));
    }
    bool AddList(const HevKrRefPtr<HevKrParList>& list) { return AddParameter(list); }

    // ---- direct children ----
    void FindChild(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out) const;
    void FindChildValue(const HevKrWString& name, HevKrRefPtr<HevKrParValue>& out) const;
    void FindChildList(const HevKrWString& name, HevKrRefPtr<HevKrParList>& out) const;
    void FindChildById(int firstId, HevKrRefPtr<HevKrParBase>& out) const;
    void FindChildValueById(int firstId, HevKrRefPtr<HevKrParValue>& out) const;
    void FindChildListById(int firstId, HevKrRefPtr<HevKrParList>& out) const;

    // ---- deep searches: own index first, then the arrays, then the
    // sub-lists (recursively), earlier-added first. Names compare exactly.
    // index: -1 the arrays' active element, 0 or more a given element. ----
    void FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index = -1) const;
    HevKrRefPtr<HevKrParBase> FindParameter(const HevKrWString& name, int index = -1) const;
    void FindList(const HevKrWString& name, HevKrRefPtr<HevKrParList>& out, int index = -1) const;
    void FindValue(const HevKrWString& name, HevKrRefPtr<HevKrParValue>& out, int index = -1) const;
    void FindUIValue(const HevKrWString& name, HevKrRefPtr<HevKrParUIValue>& out, int index = -1) const;
    HevKrRefPtr<HevKrParValue> GetValue(const HevKrWString& name) const;
    HevKrRefPtr<HevKrParUIValue> GetUIValue(const HevKrWString& name, int index = -1) const;
    void FindById(int firstId, HevKrRefPtr<HevKrParBase>& out, int index = -1) const;
    void FindValueById(int firstId, HevKrRefPtr<HevKrParValue>& out, int index = -1) const;
    void FindUIValueById(int firstId, HevKrRefPtr<HevKrParUIValue>& out, int index = -1) const;
    void FindMatching(const HevKrParBase* parameter, HevKrRefPtr<HevKrParBase>& out, int index = -1) const;

    // ---- typed access by name (or first id): the value found by the deep
    // search, read or written with its own getter or setter; with the
    // publish-at-once flag the modification is published right away. A name
    // that finds no value reads as the neutral value and writes nothing. ----
    bool GetBool(const HevKrWString& name) const;
    int GetInt(const HevKrWString& name) const;
    double GetDouble(const HevKrWString& name) const;
    int GetIntAt(const HevKrWString& name, int index) const;
    double GetDoubleAt(const HevKrWString& name, int index) const;
    std::string GetString(const HevKrWString& name) const;
    HevKrWString GetWString(const HevKrWString& name) const;
    bool IsParameterChanged(const HevKrWString& name, int index = -1) const;
    void SetBool(const HevKrWString& name, bool value);
    void SetInt(const HevKrWString& name, int value);
    void SetDouble(const HevKrWString& name, double value);
    void SetIntAt(const HevKrWString& name, int index, int value);
    void SetDoubleAt(const HevKrWString& name, int index, double value);
    void SetString(const HevKrWString& name, const std::string& value);
    void SetWString(const HevKrWString& name, const HevKrWString& value);
    // When the magnitude differs: stores it, marks the value modified and
    // calls its magnitude hook.
    void SetMagnitude(const HevKrWString& name, int magnitude);
    bool GetBool(int firstId) const;
    int GetInt(int firstId) const;
    double GetDouble(int firstId) const;
    int GetIntAt(int firstId, int index) const;
    double GetDoubleAt(int firstId, int index) const;
    HevKrWString GetWString(int firstId) const;
    void SetBool(int firstId, bool value);
    void SetInt(int firstId, int value);
    void SetDouble(int firstId, double value);
    void SetIntAt(int firstId, int index, int value);
    void SetDoubleAt(int firstId, int index, double value);
    void SetWString(int firstId, const HevKrWString& value);

    // ---- UI attributes by name (a UI value found by the deep search) ----
    void SetEnabled(const HevKrWString& name, bool enabled);
    void SetMinMax(const HevKrWString& name, double minimum, double maximum);
    void SetRange(const HevKrWString& name, double minimum, double maximum, double step);
    // Sets the dynamic flag of the UI values of that name in the arrays'
    // prototypes and, recursively, in the sub-lists; when the name is a
    // direct child that is a list, of the UI value of that name inside it.
    void MarkDynamic(const HevKrWString& name);

    // ---- arrays below the list ----
    // Deep search for an array by name / first id: an own child of that key
    // ends the search (empty when it is not an array), then the arrays, then
    // the sub-lists.
    void FindArray(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out) const;
    void FindArrayById(int firstId, HevKrRefPtr<HevKrParBase>& out) const;
    // Every array below the list adds its element at index when index equals
    // its count.
    void EnsureArrayElements(int index);
    // The first array holding a value of that name (not a direct child)
    // refreshes its current element from the element at index.
    void RefreshCurrentElementOf(const HevKrWString& name, int index);

    // ---- read-only walk: every child of the id index once, in a fixed
    // order, without references ----
    int GetChildCount() const { return m_index.GetCount(); }
    HevKrParBase* GetChildAt(int position) const { return m_index.GetAt(position); }
    int GetSubListCount() const { return static_cast<int>(SubLists().size()); }
    HevKrParList* GetSubListAt(int position) const { return SubLists()[position].Get(); }
    int GetArrayCount() const { return static_cast<int>(Arrays().size()); }
    HevKrParBase* GetArrayAt(int position) const { return Arrays()[position].Get(); }
    const HevKrParChildIndex& GetChildIndex() const { return m_index; }
    // A child is about to be renamed: it stays found under its old name.
    void OnChildRenaming(const HevKrParBase* child) { m_index.OnChildRenaming(child); }
    // A child is about to take another first id: the index keeps finding it
    // under the id it was registered with.
    void OnChildIdChanging(const HevKrParBase* child) { m_index.OnChildIdChanging(child); }

    // ---- carried object and copy state ----
    const HevKrRefPtr<HevKrBaseUnknown>& GetAttachedObject() const { return m_nested ? m_nested->attached : s_noAttached; }
    void SetAttachedObject(const HevKrRefPtr<HevKrBaseUnknown>& object);
    bool IsUICopy() const { return m_uiCopy; }
    void SetUICopy(bool uiCopy) { m_uiCopy = uiCopy; }

private:
    // Drops every child, array and sub-list, and the parent links this list gave them
    // (a child that outlives the list keeps no dangling parent).
    void DetachChildren();
    // The array found by `search` below this list, unless an own child `own` of that key
    // hides it.
    template <class Search>
    void FindArrayWith(HevKrParBase* own, const Search& search, HevKrRefPtr<HevKrParBase>& out) const;
    HevKrParValue* FindValueRaw(const HevKrWString& name, HevKrRefPtr<HevKrParValue>& holder) const;
    HevKrParValue* FindValueRaw(int firstId, HevKrRefPtr<HevKrParValue>& holder) const;
    void AfterTypedSet(HevKrParValue* value);
    bool HoldsChild(const HevKrParBase* child) const;

    // Ordered so that the flags and the cache fill the base's tail: bits of
    // one byte, set by every constructor, so that a list keeps its heap size
    // class.
    bool m_locked : 1;
    bool m_uiCopy : 1;
    // Walked by someone who keeps answers derived from the children (the
    // feature tree's relations): adding or dropping children is then an
    // edit they must hear of.
    mutable bool m_watched : 1;
    mutable std::int32_t m_dynamicCache = -1;
    HevKrParChildIndex m_index;
    // The arrays and sub-lists among the children, kept apart for the deep
    // searches, and the carried object; most lists have none of them, so
    // they live in a record made with the first.
    struct Nested {
        std::vector<HevKrRefPtr<HevKrParBase>> arrays;
        std::vector<HevKrRefPtr<HevKrParList>> subLists;
        HevKrRefPtr<HevKrBaseUnknown> attached;
    };
    static const HevKrRefPtr<HevKrBaseUnknown> s_noAttached;
    const std::vector<HevKrRefPtr<HevKrParBase>>& Arrays() const { return m_nested ? m_nested->arrays : s_noArrays; }
    const std::vector<HevKrRefPtr<HevKrParList>>& SubLists() const {
        return m_nested ? m_nested->subLists : s_noSubLists;
    }
    static const std::vector<HevKrRefPtr<HevKrParBase>> s_noArrays;
    static const std::vector<HevKrRefPtr<HevKrParList>> s_noSubLists;
    Nested& EditNested();
    std::unique_ptr<Nested> m_nested;
};
