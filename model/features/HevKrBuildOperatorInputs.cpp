// The build operator's feature inputs: testing and applying modification
// records, collecting the input references, finding the input under a
// component of a result, hiding and showing inputs for trims, and replacing
// feature results among the inputs by those features' own inputs.
#include "model/features/HevKrBuildOperator.h"

#include "framework/HevKrListLease.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrModelAccess.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrFeatureRep.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <algorithm>

namespace {

// Distance below which a point lies on an input's topology.
constexpr double kOnTopologyTolerance = 1e-8;

// The followers made while a SharedFollowScope is alive: the item followed
// (held, so that its address names it for the scope's whole life), the
// record's old and new objects, and the item made for them.
struct Followed {
    // The item as it stood before the replacement. Holding a reference keeps its address from
    // being reused by another item while the entry exists, so comparing addresses in FindFollower
    // cannot mix up two items.
    HevKrRefPtr<HevKrBRepAccess> item;
    // Plain pointers, compared by address and not held: the records they come from have to stay
    // alive as long as the scope that collects the entries.
    const HevKrFeatureInfo* oldInfo;
    const HevKrFeatureInfo* newInfo;
    HevKrRefPtr<HevKrBRepAccess> follower;
};

// Null while no SharedFollowScope is alive; each matching item then gets a copy of its own. One
// list per thread, so a scope does not affect replacements running on other threads.
thread_local std::vector<Followed>* t_followed = nullptr;
// Kept between scopes, so that a hand-over allocates no list of its own.
thread_local std::vector<Followed> t_followedStore;

// Working lists of a replacement, kept between calls: a hand-over follows
// the replaced object through every stored set of every feature it reaches
// (a feature rebuilt a dozen times holds a dozen sets), and a list made and
// freed for each set is an allocation per set on memory long cold (see
// HevKrListLease).
template <class List>
using ListLease = HevKrListLease<List>;

thread_local std::vector<HevKrRefPtr<HevKrBRepAccess>> t_itemsStore;
thread_local HevKrBuildOperator::InfoList t_highlightStore;

// Looks up the copy already made for this item and this record. Without it, two stored lists that
// share an item would end up with two separate copies after a replacement. Null means no scope is
// open or the item is met for the first time.
HevKrRefPtr<HevKrBRepAccess> FindFollower(const HevKrBRepAccess* item, const HevKrFeatureInfo* oldInfo,
                                          const HevKrFeatureInfo* newInfo) {
    if (t_followed == nullptr) {
        return nullptr;
    }
    for (const Followed& entry : *t_followed) {
        if (entry.item.Get() == item && entry.oldInfo == oldInfo && entry.newInfo == newInfo) {
            return entry.follower;
        }
    }
    return nullptr;
}

// Null matches nothing, not even another null, so callers may pass the empty side of a record
// without testing it first.
bool Matches(const HevKrFeatureInfo* a, const HevKrFeatureInfo* b) {
    return a != nullptr && b != nullptr && (a == b || a->IsSameObject(b));
}

// Whether a record about `recorded` concerns the item: the same reference,
// or a record about a whole object and an item naming a component (an edge,
// a face) of that object.
bool ItemMatchesRecord(const HevKrFeatureInfo* item, const HevKrFeatureInfo* recorded) {
    if (Matches(item, recorded)) {
        return true;
    }
    // Past this point the record must be about a whole object. A record about face 3 therefore
    // does not reach an item naming face 4 of the same object, while a record about the object
    // reaches both.
    if (item == nullptr || recorded == nullptr ||
        recorded->GetComponentIndexValue().m_type != ON_COMPONENT_INDEX::invalid_type) {
        return false;
    }
    const CRhinoObject* object = item->GetObject();
    // The null test matters: two references that have both lost their object would otherwise count
    // as equal.
    return object != nullptr && object == recorded->GetObject();
}

bool ContainsMatch(const HevKrBuildOperator::InfoList& list, const HevKrFeatureInfo* info) {
    return std::any_of(list.begin(), list.end(),
                       [info](const HevKrRefPtr<HevKrFeatureInfo>& other) { return Matches(other.Get(), info); });
}

// Replaces every entry matching oldInfo by newInfo; true when any was.
bool ReplaceEntries(HevKrBuildOperator::InfoList& list, const HevKrFeatureInfo* oldInfo,
                    const HevKrRefPtr<HevKrFeatureInfo>& newInfo) {
    bool replaced = false;
    for (HevKrRefPtr<HevKrFeatureInfo>& entry : list) {
        if (Matches(entry.Get(), oldInfo)) {
            entry = newInfo;
            replaced = true;
        }
    }
    return replaced;
}

// The element lists of an array that can be taken.
std::vector<HevKrRefPtr<HevKrParList>> ArrayElements(const HevKrParArray* array) {
    std::vector<HevKrRefPtr<HevKrParList>> out;
    for (int i = 0; i < array->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element;
        // Elements that cannot be fetched or are null are left out, so positions in the returned
        // list may differ from the array's own indices. The callers here only walk the list and do
        // not use positions.
        if (array->GetElement(i, element) && element) {
            out.push_back(element);
        }
    }
    return out;
}

// A representative point of a topology: the middle of the surface domain of
// its first face, else the middle of its first edge.
bool RepresentativePoint(const HevKrTopObject* object, Krx3DPoint& point) {
    if (object == nullptr) {
        return false;
    }
    // A single face or edge is asked directly for its own middle; the body case further down
    // handles everything else. An unknown topology gives false and leaves the point as it was.
    if (HevKrIsA<HevKrTopFace>(object)) {
        const_cast<HevKrTopFace*>(static_cast<const HevKrTopFace*>(object))->GetMidPoint(point, false);
        return true;
    }
    if (HevKrIsA<HevKrTopEdge>(object)) {
        static_cast<const HevKrTopEdge*>(object)->GetMidPointAndTangent(point);
        return true;
    }
    if (!HevKrIsA<HevKrTopBody>(object)) {
        return false;
    }
    const auto* body = static_cast<const HevKrTopBody*>(object);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    // A body without faces, such as a wire, falls through to its edges, as does one whose first
    // face is null. With neither a face nor an edge there is no point to test.
    if (!faces.empty() && faces.front()) {
        faces.front()->GetMidPoint(point, false);
        return true;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    if (!edges.empty() && edges.front()) {
        edges.front()->GetMidPointAndTangent(point);
        return true;
    }
    return false;
}

// Only an input whose topology is a body can be hit. A reference that yields no topology, or a
// bare face or edge, counts as a miss and not as an error.
bool LiesOn(const HevKrFeatureInfo* info, const Krx3DPoint& point) {
    HevKrRefPtr<HevKrTopObject> topology;
    if (info == nullptr || !info->MakeTopObject(topology) || !topology || !HevKrIsA<HevKrTopBody>(topology.Get())) {
        return false;
    }
    const double distance =
        static_cast<const HevKrTopBody*>(topology.Get())->ClosestPoint(point, nullptr, nullptr, 0.0);
    // A negative distance is treated as no result, so it must be excluded before the comparison
    // with the tolerance. A distance of 5e-9 is a hit, 1e-8 itself is not.
    return distance >= 0.0 && distance < kOnTopologyTolerance;
}

}  // namespace

// ---------------------------------------------------------------- affected tests

bool HevKrBuildOperator::IsInputAffected(const HevKrFeatureInput* input, const HevKrModificationList& records) {
    if (input == nullptr) {
        return false;
    }
    for (const HevKrModificationInfo& record : records) {
        const int kind = record.GetKind();
        // An added object concerns no existing input.
        if (kind == 1 || (kind == 4 && !m_acceptVisibilityRecords) || (kind == 5 && !m_acceptNameRecords)) {
            continue;
        }
        // Both sides of the record are compared, so an input that already names the new object of
        // a replacement is affected too. One matching item is enough.
        for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
            const HevKrFeatureInfo* base = item ? item->GetFeatureInfo() : nullptr;
            if (ItemMatchesRecord(base, record.GetOld().Get()) || ItemMatchesRecord(base, record.GetNew().Get())) {
                return true;
            }
        }
    }
    return false;
}

// Walks the parameter tree depth first and stops at the first affected input. Nested lists and the
// elements of arrays are searched by recursion; other kinds of parameter are passed over. Nothing
// is modified, unlike in ApplyListModificationInfo, which walks the same tree.
bool HevKrBuildOperator::IsListAffected(const HevKrParList* list, const HevKrModificationList& records) {
    if (list == nullptr || records.empty()) {
        return false;
    }
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        if (HevKrIsA<HevKrParList>(child)) {
            if (IsListAffected(static_cast<HevKrParList*>(child), records)) {
                return true;
            }
        } else if (HevKrIsA<HevKrFeatureInput>(child)) {
            if (IsInputAffected(static_cast<HevKrFeatureInput*>(child), records)) {
                return true;
            }
        } else if (HevKrIsA<HevKrParArray>(child)) {
            for (const HevKrRefPtr<HevKrParList>& element : ArrayElements(static_cast<HevKrParArray*>(child))) {
                if (IsListAffected(element.Get(), records)) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool HevKrBuildOperator::IsAffectedByChange(const HevKrChangeObjectsEvent& event) {
    return IsListAffected(m_list.Get(), event.GetObjects());
}

// ---------------------------------------------------------------- applying records

bool HevKrBuildOperator::ApplyModificationInfo(HevKrFeatureInput* input, const HevKrModificationList& records,
                                               HevKrModificationList* applied) {
    if (input == nullptr) {
        return false;
    }
    bool answer = false;
    // Records are applied one after the other to the same input, so a later one sees what an
    // earlier one left. With A replaced by B and then B replaced by C, an item naming A ends up
    // naming C.
    for (const HevKrModificationInfo& record : records) {
        const int kind = record.GetKind();
        const HevKrFeatureInfo* oldInfo = record.GetOld().Get();
        // Everything below searches by the old object, so a record without one, such as an
        // addition, has nothing to look for.
        if (oldInfo == nullptr) {
            continue;
        }
        if (kind == 2) {
            // Kind 2 takes the matching items out. The count is read again on each pass because
            // removal shortens the list, and the index moves on only when nothing was removed.
            for (int i = 0; i < input->GetBRepAccessCount();) {
                HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(i);
                if (item && ItemMatchesRecord(item->GetFeatureInfo(), oldInfo)) {
                    answer = true;
                    if (applied != nullptr) {
                        // Added once per matching item, not once per record: if an input holds two
                        // edges of the removed object, the record appears twice in the list.
                        applied->push_back(record);
                    }
                    if (input->RemoveBRepAccessAt(i)) {
                        continue;  // the item now at i is looked at next
                    }
                }
                // Also reached when a matching item could not be removed. Stepping past it is what
                // lets the loop end.
                ++i;
            }
        } else if (kind == 3) {
            const HevKrRefPtr<HevKrFeatureInfo>& newInfo = record.GetNew();
            if (!newInfo) {
                continue;  // a replacement without new object cannot be followed
            }
            // Items are shared with copies of the list (the per-object
            // parameter sets): a following item is a new copy, and the
            // item list is rebuilt in its order. An input none of whose
            // items names the old object is left as it is, without a copy.
            const auto& current = input->GetItems();
            const bool named = std::any_of(current.begin(), current.end(), [oldInfo](const auto& item) {
                return item && ItemMatchesRecord(item->GetFeatureInfo(), oldInfo);
            });
            ListLease<std::vector<HevKrRefPtr<HevKrBRepAccess>>> itemsLease(t_itemsStore);
            std::vector<HevKrRefPtr<HevKrBRepAccess>>& items = *itemsLease;
            // The references are copied out because the input's own list is emptied and refilled
            // below, which would pull the items away from under a loop running over it.
            if (named) {
                items.assign(current.begin(), current.end());
            }
            bool followed = false;
            for (HevKrRefPtr<HevKrBRepAccess>& item : items) {
                if (!item || !ItemMatchesRecord(item->GetFeatureInfo(), oldInfo)) {
                    continue;
                }
                followed = true;
                answer = true;
                if (applied != nullptr) {
                    applied->push_back(record);
                }
                // A copy made earlier in the same scope is taken again, so lists that shared the
                // old item go on sharing its follower. This also saves restoring the geometry a
                // second time.
                if (HevKrRefPtr<HevKrBRepAccess> made = FindFollower(item.Get(), oldInfo, newInfo.Get())) {
                    item = made;
                    continue;
                }
                // The item keeps its component: a face of the old object
                // becomes the same face of the new one.
                auto follow = HevKrMakeRef<HevKrFeatureInfo>(*newInfo);
                follow->CopyComponentIndex(item->GetFeatureInfo());
                auto copy = HevKrMakeRef<HevKrBRepAccess>(*item);
                Krx3DPoint pick;
                bool control = false;
                bool shift = false;
                // The pick point is handed over together with its two key flags and the
                // construction plane index, so the copy keeps where and how the object was picked.
                // An item without a pick point skips this.
                if (item->GetPickPoint(pick, control, shift)) {
                    KrxMatPlane plane;
                    copy->SetPickPoint(pick, control, shift, item->GetCPlaneIndex(plane));
                }
                copy->SetFeatureInfoKeepReplacement(follow.Get());
                copy->RestoreBRep();
                // Must be stored before the next assignment: the entry is keyed by the former
                // item, and afterwards the variable already refers to the copy.
                if (t_followed != nullptr) {
                    t_followed->push_back(Followed{item, oldInfo, newInfo.Get(), copy});
                }
                item = copy;
            }
            // Emptying and refilling keeps the order of the items, replaced ones standing where
            // their predecessors stood. An input without a match is not touched.
            if (followed) {
                input->RemoveAllBRepAccesses();
                for (const HevKrRefPtr<HevKrBRepAccess>& item : items) {
                    input->AddBRepAccess(item.Get());
                }
            }
            // The hide and show lists are followed even if no item matched, since they may name
            // objects the input no longer holds as items. Such a change does not set the answer,
            // which reports on items alone.
            if (input->IsHighlighted()) {
                // A list is copied only when it names the old object.
                if (ContainsMatch(input->GetHighlightList(), oldInfo)) {
                    ListLease<InfoList> lease(t_highlightStore);
                    InfoList& highlight = *lease;
                    highlight.assign(input->GetHighlightList().begin(), input->GetHighlightList().end());
                    ReplaceEntries(highlight, oldInfo, newInfo);
                    input->SetHighlightInfos(highlight);
                }
                if (ContainsMatch(input->GetUnhighlightList(), oldInfo)) {
                    // Both lists borrow the same thread store. The lease above ended with its
                    // block, so the two uses follow each other and do not overlap.
                    ListLease<InfoList> lease(t_highlightStore);
                    InfoList& unhighlight = *lease;
                    unhighlight.assign(input->GetUnhighlightList().begin(), input->GetUnhighlightList().end());
                    ReplaceEntries(unhighlight, oldInfo, newInfo);
                    input->SetUnhighlightInfos(unhighlight);
                }
            }
        } else if ((kind == 4 && m_acceptVisibilityRecords) || (kind == 5 && m_acceptNameRecords)) {
            // Visibility and name records change nothing in the input. They are only reported, so
            // that the caller learns that an object it depends on was touched; the flags decide
            // whether the operator cares.
            for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
                if (item && Matches(item->GetFeatureInfo(), oldInfo)) {
                    answer = true;
                    if (applied != nullptr) {
                        applied->push_back(record);
                    }
                }
            }
        }
    }
    return answer;
}

// Scopes may nest: only the outermost one finds the pointer null, becomes the owner and opens the
// list. Inner scopes join it, so followers are shared over the whole outer operation.
HevKrBuildOperator::SharedFollowScope::SharedFollowScope() : m_owner(t_followed == nullptr) {
    if (m_owner) {
        t_followed = &t_followedStore;
    }
}

HevKrBuildOperator::SharedFollowScope::~SharedFollowScope() {
    // An inner scope leaves the list alone when it ends, because the outer one still looks up
    // followers in it.
    if (m_owner) {
        t_followed = nullptr;
        // The held items go now, not at the next hand-over.
        t_followedStore.clear();
    }
}

bool HevKrBuildOperator::ApplyListModificationInfo(HevKrParList* list, const HevKrModificationList& records,
                                                   HevKrModificationList* applied) {
    if (list == nullptr || records.empty()) {
        return false;
    }
    bool changed = false;
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        if (HevKrIsA<HevKrParList>(child)) {
            // The recursive call stands left of the ||, so it runs even when a change was already
            // found. The other way round, short-circuiting would leave all later children pointing
            // at the old object.
            changed = ApplyListModificationInfo(static_cast<HevKrParList*>(child), records, applied) || changed;
        } else if (HevKrIsA<HevKrFeatureInput>(child)) {
            changed = ApplyModificationInfo(static_cast<HevKrFeatureInput*>(child), records, applied) || changed;
        } else if (HevKrIsA<HevKrParArray>(child)) {
            // Any element that changed counts, not only the last one: a
            // change in an earlier element must still rebuild the feature.
            for (const HevKrRefPtr<HevKrParList>& element : ArrayElements(static_cast<HevKrParArray*>(child))) {
                changed = ApplyListModificationInfo(element.Get(), records, applied) || changed;
            }
        }
    }
    return changed;
}

bool HevKrBuildOperator::ApplyModificationInfoToInputs(const HevKrModificationList& records,
                                                       HevKrModificationList* applied) {
    return ApplyListModificationInfo(m_list.Get(), records, applied);
}

bool HevKrBuildOperator::ApplyReplacement(const HevKrRefPtr<HevKrFeatureInfo>& oldInfo,
                                          const HevKrRefPtr<HevKrFeatureInfo>& newInfo) {
    // Expressed as a single record of kind 3, so that a direct replacement takes the same path as
    // document changes. With either reference null the record is skipped and the answer is false.
    HevKrModificationList records;
    records.emplace_back(3, oldInfo, newInfo);
    // A throwaway list: the caller of a replacement only learns whether an item followed, not
    // which records were applied.
    HevKrModificationList dropped;
    return ApplyListModificationInfo(m_list.Get(), records, &dropped);
}

// ---------------------------------------------------------------- collecting references

void HevKrBuildOperator::CollectInputInfos(const HevKrFeatureInput* input, InfoList& out) const {
    if (input == nullptr) {
        return;
    }
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
        // Appends to what the caller already has and drops duplicates by object, keeping the first
        // occurrence. With A in the list and an input holding A, B and B, the result is A, B.
        if (info && !ContainsMatch(out, info.Get())) {
            out.push_back(info);
        }
    }
}

void HevKrBuildOperator::CollectListInputInfos(const HevKrParList* list, InfoList& out, bool onlyHighlighted) const {
    if (list == nullptr) {
        return;
    }
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        if (HevKrIsA<HevKrParList>(child)) {
            CollectListInputInfos(static_cast<HevKrParList*>(child), out, onlyHighlighted);
        } else if (HevKrIsA<HevKrFeatureInput>(child)) {
            const auto* input = static_cast<const HevKrFeatureInput*>(child);
            // With onlyHighlighted set, inputs that hide nothing are passed over.
            // FindHiddenInputAt relies on this to search just the inputs whose objects were put
            // out of sight.
            if (!onlyHighlighted || input->IsHighlighted()) {
                CollectInputInfos(input, out);
            }
        }
    }
}

// The list is not cleared first, so results from several calls can be gathered in one list without
// repeats.
void HevKrBuildOperator::CollectAllInputInfos(InfoList& out, bool onlyHighlighted) const {
    CollectListInputInfos(m_list.Get(), out, onlyHighlighted);
}

namespace {

bool ListReferences(const HevKrParList* list, const HevKrFeatureInfo* info) {
    if (list == nullptr) {
        return false;
    }
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        if (HevKrIsA<HevKrParList>(child)) {
            if (ListReferences(static_cast<HevKrParList*>(child), info)) {
                return true;
            }
        } else if (HevKrIsA<HevKrFeatureInput>(child) && static_cast<HevKrFeatureInput*>(child)->IsReferenced(info)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Leaves the comparison to each input's own IsReferenced and stops at the first input that says
// yes. A null reference is used by no input.
bool HevKrBuildOperator::ReferencesObject(const HevKrFeatureInfo* info) const {
    return info != nullptr && ListReferences(m_list.Get(), info);
}

// ---------------------------------------------------------------- inputs under a result

void HevKrBuildOperator::FindInputInfoAt(HevKrRefPtr<HevKrFeatureInfo>& out, const HevKrFeatureInfo* info) const {
    // Cleared before any test, so the caller gets null for each way of failing and never a
    // leftover from an earlier search.
    out.Reset();
    // A negative index means the reference names no component but the whole object, and a whole
    // result does not lie over one particular input.
    if (info == nullptr || info->GetComponentIndex() < 0) {
        return;
    }
    out = FindHiddenInputAt(info);
}

// Works by geometry, as a result's component keeps no link to its input here: a point in the
// middle of the component is tested against each hiding input. A component that the feature moved
// away from its input is therefore not found.
HevKrRefPtr<HevKrFeatureInfo> HevKrBuildOperator::FindHiddenInputAt(const HevKrFeatureInfo* info) const {
    if (info == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopObject> topology;
    Krx3DPoint point;
    if (!info->MakeTopObject(topology) || !RepresentativePoint(topology.Get(), point)) {
        return nullptr;
    }
    InfoList candidates;
    CollectAllInputInfos(candidates, true);
    // The first hit wins. Where two inputs touch at the point, the order of the parameters decides
    // which one is returned.
    for (const HevKrRefPtr<HevKrFeatureInfo>& candidate : candidates) {
        if (LiesOn(candidate.Get(), point)) {
            return candidate;
        }
    }
    return nullptr;
}

void HevKrBuildOperator::GetSupportsWithoutFeature(std::vector<bool>& out) {
    out.clear();
    InfoList supports;
    GetSupportInfos(supports);
    const HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    for (const HevKrRefPtr<HevKrFeatureInfo>& support : supports) {
        // One entry per support, in the same order as GetSupportInfos gives them, so the caller
        // can match the two lists by position. True marks a support that is not itself the result
        // of a feature.
        out.push_back(manager.FindFeature(support.Get()) == nullptr);
    }
}

// ---------------------------------------------------------------- visibility for trims

bool HevKrBuildOperator::HasPendingVisibilityChange(const HevKrFeatureInput* input, bool check) const {
    // An input without items may still list objects to show again: only a
    // missing input or one without hide flags has nothing pending.
    if (input == nullptr || (!input->IsHighlighted() && !input->IsHighlightChanged()) || !check) {
        return false;
    }
    InfoList highlight;
    InfoList unhighlight;
    input->GetHighlightInfos(highlight, unhighlight);
    // Pending means that the document differs from the wish: an object to be shown is still
    // hidden, or one to be hidden is still visible. If both lists already agree with the document,
    // the answer is false even though the flags are set.
    for (const HevKrRefPtr<HevKrFeatureInfo>& entry : unhighlight) {
        if (entry && !entry->IsVisible()) {
            return true;
        }
    }
    for (const HevKrRefPtr<HevKrFeatureInfo>& entry : highlight) {
        if (entry && entry->IsVisible()) {
            return true;
        }
    }
    return false;
}

namespace {

// Shows or hides the entry's object and marks the feature so; a change of
// the object's visibility is added to the event. True when it changed.
bool SetEntryShown(const HevKrRefPtr<HevKrFeatureInfo>& entry, bool shown, HevKrChangeAttributeEvent& event) {
    // Read before SetVisible, since afterwards the two would agree and no change could be
    // detected.
    const bool changed = entry->IsVisible() != shown;
    if (changed) {
        entry->SetVisible(shown);
        event.AddObject(HevKrModificationInfo(4, entry, entry));
    }
    // Set even if the visibility did not change. An object that was already hidden must still be
    // marked as hidden by the feature, and one that is already visible must lose the mark.
    entry->SetFeatureHidden(!shown);
    return changed;
}

}  // namespace

void HevKrBuildOperator::ApplyInputVisibility(HevKrFeatureInput* input) {
    if (input == nullptr || (!input->IsHighlighted() && !input->IsHighlightChanged())) {
        return;
    }
    HevKrChangeAttributeEvent event;
    bool anyRecord = false;
    InfoList highlight;
    InfoList unhighlight;
    input->GetHighlightInfos(highlight, unhighlight);
    // Showing comes before hiding, so an object that stands in both lists ends up hidden.
    for (const HevKrRefPtr<HevKrFeatureInfo>& entry : unhighlight) {
        if (entry) {
            anyRecord = SetEntryShown(entry, true, event) || anyRecord;
        }
    }
    // The objects to show are dealt with once and forgotten, whereas the hide list stays for as
    // long as the input hides its objects. A second call then finds them hidden already and
    // publishes nothing.
    input->ClearUnhighlightInfos();
    for (const HevKrRefPtr<HevKrFeatureInfo>& entry : highlight) {
        if (entry) {
            anyRecord = SetEntryShown(entry, false, event) || anyRecord;
        }
    }
    input->ClearHighlightChanged();
    // All changes go out in one event after the loops, so that watchers see the final state. With
    // no visibility changed there is no event at all.
    if (anyRecord) {
        HevKrDocumentEventWatcher::Instance().Publish(event, 0);
    }
}

void HevKrBuildOperator::ShowReleasedInputs(HevKrFeatureInput* input) {
    if (input == nullptr || !input->IsHighlighted()) {
        return;
    }
    InfoList highlight;
    InfoList unhighlight;
    input->GetHighlightInfos(highlight, unhighlight);
    HevKrChangeAttributeEvent event;
    bool anyRecord = false;
    for (const HevKrRefPtr<HevKrFeatureInfo>& entry : unhighlight) {
        // Objects still referenced by the input stay hidden; just those it has let go are shown.
        // Unlike ApplyInputVisibility, this hides nothing and leaves the input's lists and flags
        // as they are.
        if (entry && !input->IsReferenced(entry.Get())) {
            anyRecord = SetEntryShown(entry, true, event) || anyRecord;
        }
    }
    if (anyRecord) {
        HevKrDocumentEventWatcher::Instance().Publish(event, 0);
    }
}

// ---------------------------------------------------------------- feature results among the inputs

bool HevKrBuildOperator::ExpandFeatureResults(HevKrFeatureInput* input, const HevKrWString& featureType,
                                              DefinitionList& out) {
    if (input == nullptr) {
        return false;
    }
    bool answer = false;
    const HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    // Holds the items while the input is emptied. They are put back at the end, whether or not
    // they were replaced.
    std::vector<HevKrRefPtr<HevKrBRepAccess>> items(input->GetItems().begin(), input->GetItems().end());
    std::vector<HevKrRefPtr<HevKrBRepAccess>> added;
    input->RemoveAllBRepAccesses();
    for (HevKrRefPtr<HevKrBRepAccess>& item : items) {
        if (!item) {
            continue;
        }
        HevKrFeatureInfo* base = item->GetFeatureInfo();
        HevKrFeatureInfo* replacement = item->GetReplacementInfo();
        // Taken from the replacement reference, because that is where a component of the result is
        // named: -1 stands for the whole result, 0 or more for one of its faces or edges.
        const int index = replacement != nullptr ? replacement->GetComponentIndex() : -1;
        const int type = base != nullptr ? base->GetObjectType() : -1;
        HevKrFeatureDefinition* definition = manager.FindFeature(base);
        if (definition == nullptr || !definition->GetOperator() ||
            (featureType.GetLength() > 0 && featureType != definition->GetTypeName())) {
            // The item stays in the list unchanged: its object is no feature result, its feature
            // has no operator, or the feature is of another type than asked for. An empty type
            // name accepts all types.
            continue;
        }
        InfoList candidates;
        // A whole result stands for all inputs of its feature, and the definition is reported to
        // the caller. A single component stands only for the input under it; the definition and
        // the answer are then left alone, since the rest of the result was not chosen.
        if (index < 0) {
            out.emplace_back(definition);
            answer = true;
            definition->GetOperator()->CollectAllInputInfos(candidates, false);
        } else {
            HevKrRefPtr<HevKrFeatureInfo> under;
            definition->GetOperator()->FindInputInfoAt(under, replacement);
            if (under) {
                candidates.push_back(under);
            }
        }
        bool first = true;
        for (const HevKrRefPtr<HevKrFeatureInfo>& candidate : candidates) {
            // Candidates must have the object type of the item they stand in for. Those that are
            // feature results themselves are skipped, so the expansion goes one level deep. If no
            // candidate passes, the item is kept.
            if (!candidate || candidate->GetObjectType() != type || manager.FindFeature(candidate.Get()) != nullptr) {
                continue;
            }
            if (first) {
                // Items are shared with copies of the list: changed as a copy.
                auto copy = HevKrMakeRef<HevKrBRepAccess>(*item);
                copy->SetFeatureInfo(candidate.Get());
                // The replacement reference named the former result and would not fit the object
                // the copy now refers to.
                if (copy->GetReplacementInfo() != nullptr) {
                    copy->SetReplacementInfo(nullptr);
                }
                item = copy;
                first = false;
            } else {
                // Further candidates become new items behind all existing ones. If R comes from a,
                // b and c, the list R, X turns into a, X, b, c.
                auto extra = HevKrMakeRef<HevKrBRepAccess>();
                extra->SetFeatureInfo(candidate.Get());
                added.push_back(extra);
            }
        }
    }
    for (const HevKrRefPtr<HevKrBRepAccess>& item : items) {
        input->AddBRepAccess(item.Get());
    }
    for (const HevKrRefPtr<HevKrBRepAccess>& item : added) {
        input->AddBRepAccess(item.Get());
    }
    return answer;
}

void HevKrBuildOperator::DeleteResultObject(const HevKrFeatureInfo* info) {
    if (info == nullptr || !m_feature) {
        return;
    }
    auto feature = HevKrMakeRef<HevKrFeature>(*info);
    HevKrRefPtr<HevKrFeatureInfo> result;
    m_feature->GetFeatureInfo(result);
    if (result) {
        feature->AssignResultInfo(result.Get(), false);
        HevKrRefPtr<HevKrFeatureInfo> assigned;
        feature->GetAssignedInfo(assigned);
    }
    // The deletion runs on a local copy, as the caller's reference is const.
    HevKrFeatureInfo doomed(*info);
    doomed.DeleteObject();
}

void HevKrBuildOperator::ReplaceFeatureReference(const HevKrFeatureInfo* info) {
    if (info == nullptr || info->GetObject() == nullptr || info->IsDeleted() || !m_feature) {
        return;
    }
    const HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::Instance();
    // The stored representation is found by the feature's serial number. Without an entry in the
    // table there is no result to redirect, and the call ends without a change.
    HevKrFeatureRep* rep = access ? access->GetFeatureRepTable().Find(m_feature->GetSerialNumber()) : nullptr;
    if (rep == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrFeatureInfo> target = HevKrFeatureInfo::FromObject(info->GetObject());
    if (!target) {
        return;
    }
    const HevKrRefPtr<HevKrFeatureInfo> former = rep->GetResultInfo();
    // The move is needed only when another live object holds the result. With no former result, a
    // deleted one, or one that already is the target, the reference is simply set at the end.
    if (former && former->GetObject() != nullptr && !former->IsDeleted() && !former->IsSameObject(target.Get())) {
        // The result saved so far (a preview) moves into the object taken
        // over; only when that worked is its own object given up.
        const HevKrRefPtr<HevKrTopObject> body = former->GetTopObject();
        const HevKrRefPtr<HevKrPartDocument>& document = rep->GetDocument();
        if (!body || !document) {
            return;
        }
        // One undo step for the move and the deletion.
        const HevKrWString undoName(u"Replace Feature");
        // The record opened here has to be closed on both outcomes, which is why the result is
        // kept in a variable and the early return waits until after EndUndoRecord.
        document->BeginUndoRecord(undoName, false);
        const bool moved = document->SaveResultInUndoRecord(body.Get(), target, 0, undoName, false, false);
        if (moved) {
            HevKrFeatureInfo doomed(*former);
            doomed.DeleteObject();
        }
        document->EndUndoRecord();
        if (!moved) {
            return;
        }
    }
    // Done last, so that after a failed move the representation still names its former object,
    // which was not deleted either.
    rep->SetResultInfo(target);
}
