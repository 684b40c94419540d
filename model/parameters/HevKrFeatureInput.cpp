/*
 * Keeps a feature's selected references as an ordered list of shared items, and beside it lists of
 * objects to highlight, to unhighlight and to reveal, held in a block that is allocated on first
 * write. An edit of the items calls NoteItemsEdit before it touches the list, then raises flags
 * and tells the parent. The modified flag drives publishing and is cleared by it; the changed flag
 * stays up until ClearChanged. Copying from another input shares its item pointers instead of
 * duplicating the items. Removal hooks and parent handlers can run foreign code, so an item being
 * removed is held by a local reference.
 */
#include "model/parameters/HevKrFeatureInput.h"

#include "framework/HevKrEditCounter.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "framework/HevKrEventsPar.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrSubFeatIterator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"
#include "topology/HevKrTopPath.h"

namespace {

// Null equals null here, so two missing references count as the same object; one missing reference
// equals nothing else.
bool SameObject(const HevKrFeatureInfo* a, const HevKrFeatureInfo* b) {
    if (a == b) {
        return true;
    }
    return a != nullptr && b != nullptr && a->IsSameObject(b);
}

// Two items are the same entry of a list: both empty, or equal items.
bool SameItem(const HevKrBRepAccess* a, const HevKrBRepAccess* b) {
    if (a == b) {
        return true;
    }
    return a != nullptr && b != nullptr && a->IsEqual(*b);
}

// Compares position by position, so order counts: [A, B] and [B, A] differ and would be copied or
// reported as a change.
bool SameItems(const HevKrFeatureInput::ItemList& a, const HevKrFeatureInput::ItemList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameItem(a[i].Get(), b[i].Get())) {
            return false;
        }
    }
    return true;
}

// Order matters here as well. The highlight setters use this test to stay silent when a new list
// names the same objects in the same sequence.
bool SameInfos(const HevKrFeatureInput::InfoList& a, const HevKrFeatureInput::InfoList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameObject(a[i].Get(), b[i].Get())) {
            return false;
        }
    }
    return true;
}

// Linear search by object, not by pointer: a different reference instance that denotes the same
// host object is found too.
bool ContainsObject(const HevKrFeatureInput::InfoList& list, const HevKrFeatureInfo* info) {
    for (const auto& entry : list) {
        if (SameObject(entry.Get(), info)) {
            return true;
        }
    }
    return false;
}

// Items match when either holds a replacement and their paths address the
// same entity, or, without replacements, when their base references denote
// the same object.
bool ItemsMatch(const HevKrBRepAccess* a, const HevKrBRepAccess* b) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    // One replacement on either side is enough to switch to the path comparison. PathsMatch is
    // false when a path is missing, so such an item without a path matches nothing, even if the
    // base references agree.
    if (a->GetReplacementInfo() != nullptr || b->GetReplacementInfo() != nullptr) {
        return a->PathsMatch(*b, 0);
    }
    return SameObject(a->GetFeatureInfo(), b->GetFeatureInfo());
}

// A null item matches nothing, not even an empty entry in the list, because ItemsMatch refuses
// nulls. This differs from SameItem, where two nulls are equal.
bool MatchesAny(const HevKrBRepAccess* item, const HevKrFeatureInput::ItemList& list) {
    for (const auto& other : list) {
        if (ItemsMatch(item, other.Get())) {
            return true;
        }
    }
    return false;
}

// Fresh copies of the sub-feature references the walk over the reference
// yields.
void CollectSubFeatures(const HevKrFeatureInfo& info, HevKrFeatureInput::InfoList& out, bool surfacesOnly) {
    // Results are appended and the list is not cleared first, so callers can put the parent
    // reference in front or gather several walks in one list.
    HevKrSubFeatIterator iterator(info);
    HevKrFeatureInfo sub;
    while (iterator.Next(sub)) {
        if (surfacesOnly) {
            const int kind = sub.GetKindCode();
            // Passing one of the tests is enough: object type 2 with kind 3 is kept, and so is
            // object type 5 with kind 1, while type 5 with kind 3 is skipped.
            if (sub.GetObjectType() != 2 && kind != 1 && kind != 2) {
                continue;
            }
        }
        // The walk refills the same local object at each step, so a new reference has to be made
        // for each entry.
        out.push_back(HevKrMakeRef<HevKrFeatureInfo>(sub));
    }
}

// Zero tolerances are accepted, negative ones are not. The finiteness tests also turn away NaN and
// infinity; infinity would otherwise pass the comparison with zero.
bool ValidChainSettings(int mode, double tolerance, double angleTolerance) {
    return mode >= 0 && mode <= 3 && std::isfinite(tolerance) && tolerance >= 0.0 && std::isfinite(angleTolerance) &&
           angleTolerance >= 0.0;
}

}  // namespace

HevKrFeatureInput::HevKrFeatureInput(const HevKrWString& name, int kind, int persistMode, bool highlighted,
                                     bool withIds)
    : HevKrParBase(name.GetData(), name.GetLength(), kind, persistMode, withIds),
      m_highlighted(highlighted),
      m_invalidBrepCheck(false),
      m_hiddenFlag(false),
      m_watched(false) {}

HevKrFeatureInput::HevKrFeatureInput(const HevKrFeatureInput& other)
    : HevKrParBase(other.GetSharedName()), m_invalidBrepCheck(false), m_hiddenFlag(false), m_watched(false) {
    // The new input starts without items, so whatever the source holds is seen as a difference and
    // leaves the copy marked as modified. The assignment steps do not take over the hidden flag or
    // the revealed objects.
    AssignInput(&other);
}

HevKrFeatureInput::~HevKrFeatureInput() {
    m_lists.reset();
    NoteItemsEdit();
    m_items.clear();
}

const HevKrFeatureInput::InfoList HevKrFeatureInput::s_noInfos;

// Creates the side lists on the first write. Code that merely reads or clears should test m_lists
// instead, or inputs without such lists would each pay for the allocation.
HevKrFeatureInput::Lists& HevKrFeatureInput::EditLists() {
    if (!m_lists) {
        m_lists = std::make_unique<Lists>();
    }
    return *m_lists;
}

void HevKrFeatureInput::SetChainTolerances(double tolerance, double angleTolerance) {
    // Default values need no storage while there is no block. Once the block exists they are
    // written like others, because otherwise a return to the defaults would leave the former
    // tolerances in place.
    if (!m_lists && tolerance == kDefaultChainTolerance && angleTolerance == kDefaultChainAngleTolerance) {
        return;
    }
    Lists& lists = EditLists();
    lists.chainTolerance = tolerance;
    lists.chainAngleTolerance = angleTolerance;
}

void HevKrFeatureInput::ClearHighlightLists() {
    if (m_lists) {
        m_lists->highlight.clear();
        m_lists->unhighlight.clear();
    }
}

// ---------------------------------------------------------------- parameter slots

void HevKrFeatureInput::Invalidate() { RemoveAllListeners(); }

// The event goes out while the modified flag is still set. A second call publishes nothing until
// another change raises the flag again, and m_changed is left alone.
void HevKrFeatureInput::PublishModify() {
    if (GetModifiedFlag()) {
        Publish(HevKrParModifyEvent(false, -1), 0);
        SetModifiedFlag(false);
    }
}

void HevKrFeatureInput::PublishAttributeChanges() {}

void HevKrFeatureInput::PublishDynamicAttributeChanges() {}

// Unlike PublishModify this leaves the modified flag up, so the regular modify event still follows
// later.
void HevKrFeatureInput::PublishSyncModified() {
    if (GetModifiedFlag()) {
        Publish(HevKrParUISyncModified(), 0);
    }
}

bool HevKrFeatureInput::IsModified() const { return GetModifiedFlag(); }

bool HevKrFeatureInput::HasAttributeChanges() const { return false; }

bool HevKrFeatureInput::HasDynamicAttributeChanges() const { return false; }

// An unmodified source is skipped unless force is set. The modified flag consulted is that of the
// source, not of this input.
void HevKrFeatureInput::CopyValueFrom(const HevKrParBase* other, bool force) {
    if (other != nullptr && (other->GetModifiedFlag() || force)) {
        AssignFrom(other);
    }
}

void HevKrFeatureInput::ClearModified() { SetModifiedFlag(false); }

void HevKrFeatureInput::ClearAttributeChanges() {}

void HevKrFeatureInput::ClearChanged() { m_changed = false; }

bool HevKrFeatureInput::IsChanged() const { return m_changed; }

void HevKrFeatureInput::Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const {
    // Just the low byte of the options decides the second argument: 0x0100 gives false, 0x0101
    // gives true. The CreateClone of this class ignores it.
    CreateClone(out, (options & 0xFFu) != 0);
    if (out) {
        CompleteClone(out.Get());
    }
}

void HevKrFeatureInput::CreateClone(HevKrRefPtr<HevKrParBase>& out, bool /*asUI*/) const {
    out = HevKrRefPtr<HevKrParBase>::Adopt(new HevKrFeatureInput(*this));
}

void HevKrFeatureInput::AssignFrom(const HevKrParBase* other) {
    // A parameter of another type is ignored without an event, and so is null, because the cast
    // yields null for both.
    const auto* input = dynamic_cast<const HevKrFeatureInput*>(other);
    if (input == nullptr) {
        return;
    }
    const bool wasModified = GetModifiedFlag();
    // The flag is lowered so that its state after AssignInput shows whether this copy changed
    // something. If nothing changed the earlier state comes back: an input with a pending change
    // that receives equal contents stays modified, and no copy event is published.
    SetModifiedFlag(false);
    AssignInput(input);
    if (GetModifiedFlag()) {
        Publish(HevKrParModifyByCopyEvent(), 0);
    } else {
        SetModifiedFlag(wasModified);
    }
}

// ---------------------------------------------------------------- change reporting

void HevKrFeatureInput::TellParent() {
    if (GetParent() != nullptr) {
        // The parent stays alive for the call even if a handler drops it.
        HevKrRefPtr<HevKrParBase> parent(GetParent());
        parent->OnChildChanged(this, GetFirstId(), GetOwnElementIndex(), false);
    }
}

// For changes of the item list itself: it raises both flags, so IsChanged reports the edit even
// after the modify event has been published.
void HevKrFeatureInput::NotifyChange() {
    SetModifiedFlag(true);
    m_changed = true;
    TellParent();
}

// Raises the modified flag alone. Highlight lists and settings go through here, so such a change
// is published but does not by itself make IsChanged true.
void HevKrFeatureInput::MarkModifiedAndTell() {
    SetModifiedFlag(true);
    TellParent();
}

// ---------------------------------------------------------------- item list

HevKrRefPtr<HevKrBRepAccess> HevKrFeatureInput::GetBRepAccess(int index) const {
    if (index < 0 || index >= GetBRepAccessCount()) {
        return nullptr;
    }
    return m_items[static_cast<std::size_t>(index)];
}

// Finds the first entry with equal contents, which need not be the same object as the argument.
// Null gives -1 even if the list holds an empty entry.
int HevKrFeatureInput::FindEqual(const HevKrBRepAccess* item) const {
    if (item == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (SameItem(m_items[i].Get(), item)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool HevKrFeatureInput::AddBRepAccess(HevKrBRepAccess* item) {
    // Refusing equal items keeps repeated picks of one object from piling up; the caller sees
    // false and the parent hears nothing.
    if (item == nullptr || FindEqual(item) >= 0) {
        return false;
    }
    NoteItemsEdit();
    m_items.emplace_back(item);
    NotifyChange();
    return true;
}

bool HevKrFeatureInput::SetBRepAccess(HevKrBRepAccess* item) {
    // Held while the old items go: the item may be one of them.
    HevKrRefPtr<HevKrBRepAccess> keep(item);
    NoteItemsEdit();
    m_items.clear();
    // A null item is stored as well: the list then has one empty entry and a count of 1. This is
    // why the loops over the items test each entry.
    m_items.push_back(keep);
    NotifyChange();
    return true;
}

bool HevKrFeatureInput::RemoveBRepAccess(HevKrBRepAccess* item) {
    // Removing an item that is not there would report a change that did not
    // happen: refused.
    const int index = FindEqual(item);
    if (index < 0) {
        return false;
    }
    // The argument may be owned by the list alone, so it must be held across the erase. The hook
    // receives this object even when the erased entry was a different but equal one.
    HevKrRefPtr<HevKrBRepAccess> keep(item);
    NoteItemsEdit();
    m_items.erase(m_items.begin() + index);
    OnBRepAccessRemoved(keep.Get());
    NotifyChange();
    return true;
}

bool HevKrFeatureInput::RemoveBRepAccessAt(int index) {
    if (index < 0 || index >= GetBRepAccessCount()) {
        return false;
    }
    HevKrRefPtr<HevKrBRepAccess> keep = m_items[static_cast<std::size_t>(index)];
    // Here the hook runs while the item is still listed; the other removals call it after the
    // erase.
    OnBRepAccessRemoved(keep.Get());
    // The hook may have changed the list: remove that very item wherever it
    // is now.
    const auto position = std::find(m_items.begin(), m_items.end(), keep);
    if (position != m_items.end()) {
        NoteItemsEdit();
        m_items.erase(position);
    }
    // Reported even if the hook has already taken the item out, since the list has changed in that
    // case too.
    NotifyChange();
    return true;
}

void HevKrFeatureInput::PublishPendingModify() { PublishModify(); }

void HevKrFeatureInput::RemoveAllBRepAccesses() {
    // Clearing an empty list is no change, so the flags stay as they are.
    if (!m_items.empty()) {
        SetModifiedFlag(true);
        m_changed = true;
    }
    NoteItemsEdit();
    m_items.clear();
    // Tests the flag, not whether items were removed: an empty list with a change still pending
    // from before also tells the parent.
    if (GetModifiedFlag()) {
        TellParent();
    }
}

void HevKrFeatureInput::OnBRepAccessRemoved(HevKrBRepAccess* /*item*/) {}

void HevKrFeatureInput::SetFeatureInfos(const InfoList& infos) {
    RemoveAllBRepAccesses();
    // Equal items collapse into one; the first of each kept, in the order
    // given, so that the result does not depend on a table's layout.
    ItemList unique;
    std::unordered_multimap<std::uint32_t, std::size_t> byHash;
    for (const auto& info : infos) {
        if (!info) {
            continue;
        }
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        // Must come before SetPath, because storing a new reference clears the item's path.
        item->SetFeatureInfo(info.Get());
        HevKrRefPtr<HevKrTopBody> body;
        body = info->GetTopObject();
        auto path = HevKrMakeRef<HevKrTopPath>();
        path->SetBody(body.Get());
        item->SetPath(path.Get());
        // Taken after the reference and the path are in place, since equality looks at both and
        // the hash has to agree with it.
        const std::uint32_t hash = item->GetHash();
        bool duplicate = false;
        const auto range = byHash.equal_range(hash);
        for (auto it = range.first; it != range.second && !duplicate; ++it) {
            // An equal hash is just a hint; IsEqual decides. For A, B and a second A the third
            // item finds position 0 under its hash, compares equal and is dropped, leaving [A, B].
            duplicate = unique[it->second]->IsEqual(*item);
        }
        if (!duplicate) {
            byHash.emplace(hash, unique.size());
            unique.push_back(item);
        }
    }
    // With nothing to add, the notice given while emptying the list is enough.
    if (unique.empty()) {
        return;
    }
    NoteItemsEdit();
    m_items.insert(m_items.end(), unique.begin(), unique.end());
    NotifyChange();
}

void HevKrFeatureInput::SetSingleFeatureInfo(HevKrFeatureInfo* info) {
    if (info == nullptr) {
        return;
    }
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(info);
    // Replaces the whole list with this one item. Unlike SetFeatureInfos no path is built here,
    // and a null reference leaves the former items in place.
    SetBRepAccess(item.Get());
}

int HevKrFeatureInput::AssignFeatureInfos(bool expand, int filter) {
    RemoveAllBRepAccesses();
    InfoList infos;
    HevKrFeatureInfo::CollectInfos(infos, expand, filter);
    for (const auto& info : infos) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(info.Get());
        AddBRepAccess(item.Get());
    }
    // Counts the collected references, not the stored items. AddBRepAccess refuses equal ones, so
    // three references of which two denote the same object can return 3 and leave two items.
    return static_cast<int>(infos.size());
}

void HevKrFeatureInput::CopyItemsFrom(const HevKrFeatureInput* other) {
    if (other == nullptr || other == this || SameItems(m_items, other->m_items)) {
        return;
    }
    SetModifiedFlag(true);
    m_changed = true;
    NoteItemsEdit();
    // Both inputs now point at the same item objects, so a later edit inside an item, such as a
    // new pick point, shows in both.
    m_items = other->m_items;
    // The mark is only raised here: a source without it leaves a mark already set on this input.
    if (other->m_assignedBySystem) {
        m_assignedBySystem = true;
    }
    TellParent();
}

// Copies what differs and raises the flags, but tells neither parent nor listeners. AssignFrom
// reads the modified flag afterwards and publishes the event.
HevKrFeatureInput& HevKrFeatureInput::AssignInput(const HevKrFeatureInput* other) {
    if (other == nullptr || other == this) {
        return *this;
    }
    CopyAttributesFrom(other);
    bool differed = false;
    if (!SameItems(m_items, other->m_items)) {
        NoteItemsEdit();
        m_items = other->m_items;
        differed = true;
    }
    if (!SameInfos(UnhighlightInfos(), other->UnhighlightInfos())) {
        EditLists().unhighlight = other->UnhighlightInfos();
        differed = true;
    }
    if (!SameInfos(HighlightInfos(), other->HighlightInfos())) {
        EditLists().highlight = other->HighlightInfos();
        differed = true;
    }
    auto take = [&differed](auto& mine, const auto& theirs) {
        if (!(mine == theirs)) {
            mine = theirs;
            differed = true;
        }
    };
    take(m_highlighted, other->m_highlighted);
    take(m_creationOption, other->m_creationOption);
    take(m_highlightChanged, other->m_highlightChanged);
    take(m_externalHighlight, other->m_externalHighlight);
    take(m_assignedBySystem, other->m_assignedBySystem);
    take(m_filledFromResult, other->m_filledFromResult);
    take(m_assembleMultiple, other->m_assembleMultiple);
    take(m_chainMode, other->m_chainMode);
    take(m_collectedByFeature, other->m_collectedByFeature);
    // The tolerances belong with the chain mode: a copy that dropped them
    // would silently put the user's settings back to the defaults.
    if (!(ChainTolerance() == other->ChainTolerance()) || !(ChainAngleTolerance() == other->ChainAngleTolerance())) {
        SetChainTolerances(other->ChainTolerance(), other->ChainAngleTolerance());
        differed = true;
    }
    if (differed) {
        SetModifiedFlag(true);
        m_changed = true;
    }
    return *this;
}

bool HevKrFeatureInput::HasReplacementInfo(int index) const {
    HevKrRefPtr<HevKrBRepAccess> item = GetBRepAccess(index);
    return item && item->GetReplacementInfo() != nullptr;
}

// ---------------------------------------------------------------- matching

bool HevKrFeatureInput::HasSameReferences(const HevKrFeatureInput* other) const {
    // Two empty inputs do not count as having the same references. Items are then compared
    // pairwise by position, so the same objects in another order give false.
    if (other == nullptr || m_items.empty() || m_items.size() != other->m_items.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!ItemsMatch(m_items[i].Get(), other->m_items[i].Get())) {
            return false;
        }
    }
    return true;
}

int HevKrFeatureInput::RetainMatching(const HevKrFeatureInput* other) {
    if (other == nullptr) {
        return 0;
    }
    // Nothing can match an empty list, so everything goes. The count is read first, because it is
    // the return value and the list is empty afterwards.
    if (other->m_items.empty()) {
        const int former = GetBRepAccessCount();
        RemoveAllBRepAccesses();
        if (former > 0) {
            MarkModifiedAndTell();
        }
        return former;
    }
    int removed = 0;
    // Running backwards means an erase moves only entries already visited. The test comes before
    // the decrement: three items give 2, 1, 0, and an empty list never enters the body.
    for (std::size_t i = m_items.size(); i-- > 0;) {
        if (i >= m_items.size()) {
            continue;  // a removal hook shortened the list
        }
        if (!MatchesAny(m_items[i].Get(), other->m_items)) {
            HevKrRefPtr<HevKrBRepAccess> keep = m_items[i];
            NoteItemsEdit();
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
            OnBRepAccessRemoved(keep.Get());
            ++removed;
        }
    }
    if (removed > 0) {
        MarkModifiedAndTell();
    }
    return removed;
}

int HevKrFeatureInput::RemoveMatching(const HevKrFeatureInput* other) {
    if (other == nullptr || m_items.empty() || other->m_items.empty()) {
        return 0;
    }
    // The other's items stay alive even if other is this input.
    const ItemList others = other->m_items;
    int removed = 0;
    for (std::size_t i = 0; i < m_items.size();) {
        bool matched = false;
        for (const auto& theirs : others) {
            // Mode 1 works in one direction: an edge of this input is removed when the other holds
            // a face it lies on, but a face is not removed because the other holds one of its
            // edges.
            if (m_items[i] && theirs && m_items[i]->PathsMatch(*theirs, 1)) {
                matched = true;
                break;
            }
        }
        // The index advances only when the item stays. After an erase the next item slides into
        // the same position: removing B from [A, B, C] at index 1 puts C there, and it is tested
        // next.
        if (!matched) {
            ++i;
            continue;
        }
        HevKrRefPtr<HevKrBRepAccess> keep = m_items[i];
        NoteItemsEdit();
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
        OnBRepAccessRemoved(keep.Get());
        ++removed;
    }
    // One notice covers the whole batch, after the last erase, so the parent sees the finished
    // list.
    if (removed > 0) {
        NotifyChange();
    }
    return removed;
}

bool HevKrFeatureInput::RemoveByTopObject(const HevKrTopObject* object) {
    if (object == nullptr || m_items.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        HevKrFeatureInfo* replacement = m_items[i] ? m_items[i]->GetReplacementInfo() : nullptr;
        // Only items with a replacement are candidates; a plain reference to the object is left in
        // the list. The search ends at the first match, so one call removes at most one item.
        if (replacement == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrTopCell> cell;
        replacement->MakeTopCell(cell);
        if (!cell || (cell.Get() != object && !cell->IsEqual(object))) {
            continue;
        }
        HevKrRefPtr<HevKrBRepAccess> keep = m_items[i];
        NoteItemsEdit();
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
        OnBRepAccessRemoved(keep.Get());
        NotifyChange();
        return true;
    }
    return false;
}

// An empty other input is contained in whatever this one holds, while an empty input contains only
// an empty one. Otherwise each of the other's items needs a match here; order and extra items do
// not matter.
bool HevKrFeatureInput::ContainsAll(const HevKrFeatureInput* other) const {
    const bool otherEmpty = other == nullptr || other->m_items.empty();
    if (m_items.empty()) {
        return otherEmpty;
    }
    if (otherEmpty) {
        return true;
    }
    for (const auto& theirs : other->m_items) {
        if (!MatchesAny(theirs.Get(), m_items)) {
            return false;
        }
    }
    return true;
}

bool HevKrFeatureInput::IsReferenced(const HevKrFeatureInfo* info) const {
    // Without this test a null argument would match an item that has no reference, as SameObject
    // treats two nulls as equal.
    if (info == nullptr) {
        return false;
    }
    for (const auto& item : m_items) {
        if (item && SameObject(item->GetEffectiveInfo(), info)) {
            return true;
        }
    }
    return false;
}

bool HevKrFeatureInput::ReferencesTrim() const {
    for (const auto& item : m_items) {
        const HevKrFeatureInfo* info = item ? item->GetEffectiveInfo() : nullptr;
        if (info != nullptr && info->IsTrim()) {
            return true;
        }
    }
    return false;
}

bool HevKrFeatureInput::IsReferenceReadOnly(int index) const {
    if (index >= GetBRepAccessCount()) {
        return false;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // A negative index asks about the whole input. With three items, -1 looks at each until a
        // read-only one is found, 1 looks at the second alone, and 3 has already returned false.
        if (index >= 0 && static_cast<std::size_t>(index) != i) {
            continue;
        }
        const HevKrFeatureInfo* info = m_items[i] ? m_items[i]->GetEffectiveInfo() : nullptr;
        if (info != nullptr && info->IsReadOnly()) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- references of the items

void HevKrFeatureInput::GetFeatureInfos(InfoList& out, bool expandSubFeatures, bool preferReplacement) const {
    out.clear();
    for (const auto& item : m_items) {
        if (!item) {
            continue;
        }
        HevKrFeatureInfo* info = nullptr;
        if (preferReplacement && item->GetReplacementInfo() != nullptr) {
            info = item->GetReplacementInfo();
        } else {
            info = item->GetFeatureInfo();
        }
        if (info == nullptr) {
            continue;
        }
        const int kind = info->GetKindCode();
        // The sub-features take the place of the reference, which is not listed itself. A
        // reference of kind 1 to 3 whose walk yields nothing therefore adds nothing.
        if (expandSubFeatures && kind >= 1 && kind <= 3) {
            CollectSubFeatures(*info, out, false);
        } else {
            out.emplace_back(info);
        }
    }
}

HevKrFeatureInput::InfoList HevKrFeatureInput::GetFeatureInfos(bool expandSubFeatures, bool preferReplacement) const {
    InfoList out;
    GetFeatureInfos(out, expandSubFeatures, preferReplacement);
    return out;
}

void HevKrFeatureInput::GetItemFeatureInfos(HevKrBRepAccess* item, InfoList& out) const {
    out.clear();
    if (item == nullptr) {
        return;
    }
    // A replacement stands alone and is not expanded, whatever its kind.
    if (HevKrFeatureInfo* replacement = item->GetReplacementInfo()) {
        out.emplace_back(replacement);
        return;
    }
    HevKrFeatureInfo* base = item->GetFeatureInfo();
    if (base == nullptr) {
        return;
    }
    const int kind = base->GetKindCode();
    if (kind != 1 && kind != 2) {
        out.emplace_back(base);
        return;
    }
    if (item->GetSubInfos(out)) {
        return;
    }
    // Drops whatever the failed cache lookup may have left in the list.
    out.clear();
    // The base reference comes first and its filtered sub-features follow, unlike GetFeatureInfos,
    // which leaves the base out. The cache gets this complete list, so a later hit needs no
    // additions.
    out.emplace_back(base);
    CollectSubFeatures(*base, out, true);
    item->SetSubInfos(out);
}

bool HevKrFeatureInput::GetPickPoint(Krx3DPoint& point, int index, bool* control, bool* shift) const {
    HevKrRefPtr<HevKrBRepAccess> item = GetBRepAccess(index);
    if (!item) {
        return false;
    }
    bool withControl = false;
    bool withShift = false;
    const bool has = item->GetPickPoint(point, withControl, withShift);
    // The flags are handed out even when the result is false; callers that do not need them pass
    // null.
    if (control != nullptr) {
        *control = withControl;
    }
    if (shift != nullptr) {
        *shift = withShift;
    }
    return has;
}

void HevKrFeatureInput::SetItemPickPoint(const Krx3DPoint& point, int index) {
    if (HevKrRefPtr<HevKrBRepAccess> item = GetBRepAccess(index)) {
        // Overwrites the modifier keys and the construction plane index of an earlier pick as
        // well. The input is not marked as modified and the parent is not told.
        item->SetPickPoint(point, false, false, -1);
    }
}

int HevKrFeatureInput::ProjectPickPoint(Krx3DPoint& point, int index, bool& control, Krx3DVector& curveTangent,
                                        Krx3DVector& surfaceData) const {
    HevKrRefPtr<HevKrBRepAccess> item = GetBRepAccess(index);
    if (!item) {
        return -1;
    }
    return item->ProjectPickPoint(point, control, curveTangent, surfaceData);
}

int HevKrFeatureInput::EvaluateItemAtCoordinates(Krx3DPoint& point, int index, Krx3DVector& vector) const {
    HevKrRefPtr<HevKrBRepAccess> item = GetBRepAccess(index);
    if (!item) {
        return 0;
    }
    return item->EvaluateAtCoordinates(point, vector);
}

int HevKrFeatureInput::GetCPlaneIndex(KrxMatPlane& plane) const {
    if (m_items.empty() || !m_items.front()) {
        return -1;
    }
    // The first item speaks for the whole input; planes stored with later items are not consulted.
    return m_items.front()->GetCPlaneIndex(plane);
}

KrxMatPlane HevKrFeatureInput::GetCPlane() const {
    KrxMatPlane plane;
    // The returned index is dropped on purpose: without a plane the caller gets the
    // default-constructed one.
    GetCPlaneIndex(plane);
    return plane;
}

void HevKrFeatureInput::RestoreBReps() {
    // Held: restoring may run host code that changes the list.
    const ItemList items = m_items;
    for (const auto& item : items) {
        if (item) {
            item->RestoreBRep();
        }
    }
}

// ---------------------------------------------------------------- highlighting

void HevKrFeatureInput::ItemHighlightList(InfoList& out) const {
    out.clear();
    for (const auto& item : m_items) {
        // Items with a replacement are left out, because the base object as a whole is not what
        // they refer to.
        if (item && item->GetFeatureInfo() != nullptr && item->GetReplacementInfo() == nullptr) {
            out.emplace_back(item->GetFeatureInfo());
        }
    }
}

void HevKrFeatureInput::SetHighlighted(bool on, bool force) {
    if (on && m_externalHighlight) {
        m_externalHighlight = false;
    }
    // Force repeats the switch even when the state is already right, which builds the lists anew
    // and tells the parent again.
    if (on == m_highlighted && !force) {
        return;
    }
    m_highlightChanged = true;
    // Has to be set before the rebuild, which returns at once while the flag is off.
    m_highlighted = on;
    if (on) {
        RebuildHighlightInfos();
        if (m_lists) {
            m_lists->unhighlight.clear();
        }
    } else if (m_lists) {
        // What was shown becomes what has to be switched off. With highlight [A, B] and
        // unhighlight [C] the result is an empty highlight list and unhighlight [A, B]; C is
        // replaced, not kept.
        m_lists->unhighlight = m_lists->highlight;
        m_lists->highlight.clear();
    }
    MarkModifiedAndTell();
}

void HevKrFeatureInput::RebuildHighlightInfos() {
    if (!m_highlighted) {
        return;
    }
    if (m_lists) {
        m_lists->unhighlight.clear();
    }
    InfoList itemList;
    ItemHighlightList(itemList);
    // Only objects not listed yet: rebuilding again must not grow the list.
    for (const auto& info : itemList) {
        // Adds to the present list and keeps entries whose items are gone; RefreshHighlightInfos
        // is the one that replaces the list.
        if (!ContainsObject(HighlightInfos(), info.Get())) {
            EditLists().highlight.push_back(info);
        }
    }
    MarkModifiedAndTell();
}

void HevKrFeatureInput::RefreshHighlightInfos(bool force) {
    if (!m_highlighted && !force) {
        return;
    }
    InfoList itemList;
    ItemHighlightList(itemList);
    // Force gets past the first test, but the list is still written only while one of the two
    // highlight modes is on. So it makes a difference just for an external highlight.
    if ((m_highlighted || m_externalHighlight) && !SameInfos(itemList, HighlightInfos())) {
        EditLists().highlight = std::move(itemList);
        MarkModifiedAndTell();
    }
}

void HevKrFeatureInput::UpdateHighlightInfos() {
    if (!m_highlighted) {
        return;
    }
    // A copy is needed, since the refresh overwrites the list that is to be merged afterwards.
    const InfoList previous = HighlightInfos();
    RefreshHighlightInfos(false);
    MergeUnhighlightInfos(previous);
}

void HevKrFeatureInput::MergeUnhighlightInfos(const InfoList& previous) {
    // Starts from the former highlights and adds pending entries that no item references now. With
    // former [A, B], pending [C, D] and items on B and D, the result is [A, B, C]; D is dropped
    // because it is in use again.
    InfoList merged = previous;
    for (const auto& info : UnhighlightInfos()) {
        if (!IsReferenced(info.Get())) {
            merged.push_back(info);
        }
    }
    if (!SameInfos(merged, UnhighlightInfos())) {
        EditLists().unhighlight = std::move(merged);
        MarkModifiedAndTell();
    }
}

void HevKrFeatureInput::SetHighlightInfos(const InfoList& list) {
    // Without a highlight mode the list is ignored, so callers must switch the mode on first. The
    // same holds for SetUnhighlightInfos.
    if ((m_highlighted || m_externalHighlight) && !SameInfos(list, HighlightInfos())) {
        EditLists().highlight = list;
        MarkModifiedAndTell();
    }
}

void HevKrFeatureInput::SetUnhighlightInfos(const InfoList& list) {
    if ((m_highlighted || m_externalHighlight) && !SameInfos(list, UnhighlightInfos())) {
        EditLists().unhighlight = list;
        MarkModifiedAndTell();
    }
}

void HevKrFeatureInput::AddHighlightInfos(const InfoList& list) {
    if (!m_externalHighlight) {
        return;
    }
    bool appended = false;
    for (const auto& info : list) {
        // Tested against the growing list, so an object that occurs twice in the argument is added
        // once.
        if (info && !ContainsObject(HighlightInfos(), info.Get())) {
            EditLists().highlight.push_back(info);
            appended = true;
        }
    }
    if (appended) {
        MarkModifiedAndTell();
    }
}

void HevKrFeatureInput::SetExternalHighlight(bool on) {
    // The input's own highlight has priority: while it is on, a request for the external one is
    // treated as a request to switch it off.
    on = on && !m_highlighted;
    if (on == m_externalHighlight) {
        return;
    }
    m_externalHighlight = on;
    // The external mode starts and ends with empty lists, so entries from one mode do not carry
    // over into the other.
    ClearHighlightLists();
    MarkModifiedAndTell();
}

void HevKrFeatureInput::ClearUnhighlightInfos() {
    if (UnhighlightInfos().empty()) {
        return;
    }
    // No test of m_lists is needed: a list that is not empty can only live in that block.
    m_lists->unhighlight.clear();
    MarkModifiedAndTell();
}

void HevKrFeatureInput::GetHighlightInfos(InfoList& highlight, InfoList& unhighlight) const {
    highlight = HighlightInfos();
    unhighlight = UnhighlightInfos();
}

void HevKrFeatureInput::ClearItemHighlights() {
    for (const auto& item : m_items) {
        if (item) {
            item->ClearObjectHighlight();
        }
    }
}

// ---------------------------------------------------------------- flags and settings

void HevKrFeatureInput::SetAssembleMultiple(bool on) {
    if (on == m_assembleMultiple) {
        return;
    }
    m_assembleMultiple = on;
    MarkModifiedAndTell();
}

void HevKrFeatureInput::SetAssignedBySystem(bool on) {
    // An input filled from a result refuses this mark, but clearing it is possible at any time.
    // SetFilledFromResult does not lower a mark set earlier.
    if (on == m_assignedBySystem || (on && m_filledFromResult)) {
        return;
    }
    m_assignedBySystem = on;
    MarkModifiedAndTell();
}

void HevKrFeatureInput::SetFilledFromResult(bool on) {
    if (on == m_filledFromResult) {
        return;
    }
    m_filledFromResult = on;
    MarkModifiedAndTell();
}

bool HevKrFeatureInput::SetChainSettings(int mode, double tolerance, double angleTolerance) {
    // Checked before anything is written, so refused settings leave mode and tolerances as they
    // were.
    if (!ValidChainSettings(mode, tolerance, angleTolerance)) {
        return false;
    }
    if (mode == m_chainMode && tolerance == ChainTolerance() && angleTolerance == ChainAngleTolerance()) {
        // Unchanged settings still count as accepted: true says that they are valid, not that
        // something changed.
        return true;
    }
    m_chainMode = mode;
    SetChainTolerances(tolerance, angleTolerance);
    MarkModifiedAndTell();
    return true;
}

int HevKrFeatureInput::GetChainSettings(double& tolerance, double& angleTolerance) const {
    tolerance = ChainTolerance();
    angleTolerance = ChainAngleTolerance();
    return m_chainMode;
}

// ---- hidden inputs

void HevKrFeatureInput::SetHiddenFlag(bool hidden) {
    // A highlighted input shows its objects on purpose.
    if (m_highlighted) {
        // Blocks both directions: while the input is highlighted the flag can be neither set nor
        // cleared.
        return;
    }
    m_hiddenFlag = hidden;
}

void HevKrFeatureInput::SetRevealedObjects(const InfoList& references) {
    if (!m_hiddenFlag) {
        return;
    }
    for (const auto& reference : references) {
        // References are added to those already revealed, not exchanged for them; empty ones and
        // objects already listed are skipped.
        if (reference && !ContainsObject(GetRevealedObjects(), reference.Get())) {
            EditLists().revealed.push_back(reference);
        }
    }
    // Sent even when nothing new was added, so a repeated call with the same references marks the
    // input as modified again.
    MarkModifiedAndTell();
}
