// A variable-length sequence of parameter groups, all cloned from one
// prototype (normally a list). Operators keep repeated settings in it (one
// element per corner, segment or matched curve); a dialog's copy binds to the
// operator's array of the same name and the two stay in step: element changes
// are written straight into the bound array, and removals and modifications
// the bound array publishes are replayed here. The array can also keep a
// working copy of one element (the current element) that a dialog edits.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParBase.h"
#include "framework/HevKrParList.h"

class HevKrParValue;

class HevKrParArray : public HevKrParBase, public HevKrParArraySearch {
    HEVKR_DECLARE_CLASS(HevKrParArray, HevKrParBase)

    // The prototype is shared, not copied, and becomes a child of the array.
    HevKrParArray(const HevKrWString& name, const HevKrRefPtr<HevKrParBase>& prototype, bool withIds,
                  int updateMode = 0);
    // A copy without elements (Clone and CreateClone add them): a clone of the
    // prototype, of the current element, and either the source's state
    // (assign) or only its attributes.
    HevKrParArray(const HevKrParArray& source, bool assign, bool asUI);
    HevKrParArray(const HevKrParArray&) = delete;
    HevKrParArray& operator=(const HevKrParArray&) = delete;
    ~HevKrParArray() override;

    // ---- slots of the parameter base ----
    void Invalidate() override;
    void PublishModify() override;
    void PublishAttributeChanges() override;
    void PublishDynamicAttributeChanges() override;
    void PublishSyncModified() override { PublishSyncModified(0); }
    void PublishSyncModified(int code);
    bool HasDynamicAttributes() const override;
    void OnChildChanged(HevKrParBase* child, int firstId, int elementIndex, bool removal) override;
    bool IsModified() const override;
    bool HasAttributeChanges() const override;
    bool HasDynamicAttributeChanges() const override;
    void CopyValueFrom(const HevKrParBase* other, bool force) override;
    void ClearModified() override;
    void ClearAttributeChanges() override;
    void ClearChanged() override;
    bool IsChanged() const override;
    void ResetToDefault(bool onlyTransient) override;
    void Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const override;
    void CreateClone(HevKrRefPtr<HevKrParBase>& out, bool asUI) const override;
    void AssignFrom(const HevKrParBase* other) override;
    void ResolveReferences(HevKrParList* root) override;

    // ---- new slots ----
    virtual void OnBoundArrayModified(HevKrParModifyEvent& event, HevKrEventSender& sender, int code);
    virtual void AssignArrayFrom(const HevKrParArray* other);

    // ---- element access: false (output untouched) for an index out of
    // range; true with a null output for an element of another class ----
    int GetCount() const { return static_cast<int>(m_elements.size()); }
    bool GetElement(int index, HevKrRefPtr<HevKrParList>& out) const;
    bool GetElementParameter(int index, HevKrRefPtr<HevKrParBase>& out) const;
    bool GetElementValue(int index, HevKrRefPtr<HevKrParValue>& out) const;
    bool GetElementArray(int index, HevKrRefPtr<HevKrParArray>& out) const;
    bool GetActiveElement(HevKrRefPtr<HevKrParBase>& out) const { return GetElementParameter(m_activeIndex, out); }
    bool GetActiveList(HevKrRefPtr<HevKrParList>& out) const { return GetElement(m_activeIndex, out); }
    bool GetActiveValue(HevKrRefPtr<HevKrParValue>& out) const { return GetElementValue(m_activeIndex, out); }
    bool GetActiveArray(HevKrRefPtr<HevKrParArray>& out) const { return GetElementArray(m_activeIndex, out); }
    bool GetBoundElement(int index, HevKrRefPtr<HevKrParList>& out) const;
    void GetPrototype(HevKrRefPtr<HevKrParBase>& out) const { out = m_prototype; }
    void GetCurrentElement(HevKrRefPtr<HevKrParBase>& out) const { out = m_current; }
    HevKrParBase* GetCurrentElement() const override { return m_current.Get(); }
    HevKrParBase* GetPrototypeParameter() const override { return m_prototype.Get(); }
    HevKrParArray* GetBoundArray() const;

    // ---- changing the sequence ----
    // Appends (index negative) or inserts a clone of the prototype; an index
    // beyond the count adds nothing. A key of 0 or more tags the element.
    void AddElement(int index, int key, bool asUI);
    // Adds an element when index equals the count (UI values inside a dialog).
    void EnsureElement(int index) override;
    void RemoveElements(bool notify, bool log);
    void RemoveElementAt(int index, bool notify, bool log);
    const std::vector<std::int32_t>& GetRemovalLog() const { return m_removalLog; }

    // ---- searches: index -1 the current or active element, 0 or more a
    // given element (which then becomes the active one) ----
    void FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) override;
    void FindById(int firstId, HevKrRefPtr<HevKrParBase>& out, int index) override;
    void FindArray(const HevKrWString& name, HevKrRefPtr<HevKrParArray>& out, int index);
    void FindArray(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out) override;
    void FindArrayById(int firstId, HevKrRefPtr<HevKrParBase>& out) override;
    void FindList(const HevKrWString& name, HevKrRefPtr<HevKrParList>& out, int index);
    void FindValue(const HevKrWString& name, HevKrRefPtr<HevKrParValue>& out, int index);
    void FindValueById(int firstId, HevKrRefPtr<HevKrParValue>& out, int index);
    bool IsParameterChanged(const HevKrWString& name, int index);
    bool HasChangedParameters() const override;

    // ---- current element and keys ----
    int FindElementIndexByKey(int key) const;
    void SetActiveIndex(int index) { m_activeIndex = index; }
    int GetActiveIndex() const { return m_activeIndex; }
    bool SelectByKey(int key);
    void MakeCurrentElement(int index);
    void SetCurrentIndex(int index);
    int GetCurrentIndex() const { return m_currentIndex; }
    int GetCurrentKey() const { return m_currentKey; }
    bool SetCurrentByKey(int key);
    void RefreshCurrentElement(int index) override;

    // ---- attributes used by dialog controllers ----
    void SetValueRange(const HevKrWString& name, double minimum, double maximum, double step);
    void ResetToolAttributes(const HevKrWString& name);
    void ResetTopologyAttributes(const HevKrWString& name);
    void PublishRemovals();

private:
    template <class CopyElement>
    void CopyElementsInto(HevKrParArray* array, CopyElement copyElement) const;
    void Search(const HevKrWString* name, int firstId, HevKrRefPtr<HevKrParBase>& out, int index);
    HevKrParBase* ElementAt(int index) const;
    void Adopt(const HevKrRefPtr<HevKrParBase>& element, int position);
    void FollowCurrentKey();
    void PublishLoggedRemovals();
    bool InsideDialog() const;
    void SyncBoundCurrentIndex();
    void ResetAttributes(const HevKrWString& name, bool tool);

    // Set while this array writes into its bound array, so that a pair bound
    // to each other does not echo the change back. With the active index it
    // fills the base's tail.
    bool m_mirroring = false;
    std::int32_t m_activeIndex = -1;
    std::vector<HevKrRefPtr<HevKrParBase>> m_elements;
    std::vector<std::int32_t> m_removalLog;
    HevKrRefPtr<HevKrParBase> m_prototype;
    HevKrRefPtr<HevKrParBase> m_current;
    std::int32_t m_currentIndex = 0;
    std::int32_t m_currentKey = -1;
    HevKrRefPtr<HevKrParBase> m_bound;
};
