// Copying, cloning and assigning parameter lists, and matching two lists
// parameter by parameter. Every copy keeps the first ids of its parameters,
// so lists made from one template can be matched by first id at any depth.
// All walks follow the id index's fixed order, so a copy visits its children
// in the order of its source.

#include <vector>

#include "framework/HevKrParList.h"

namespace {

constexpr HevKrTypeDescriptor kArrayDescriptor =
    HevKrMakeTypeDescriptor("HevKrParArray", sizeof("HevKrParArray") - 1);

HevKrParArraySearch* AsArray(HevKrParBase* parameter) {
    if (parameter == nullptr || !parameter->IsA(kArrayDescriptor)) {
        return nullptr;
    }
    return dynamic_cast<HevKrParArraySearch*>(parameter);
}

// The children of a list in walk order, each held, so that a call on one of
// them that changes the list cannot leave the walk on a released child.
std::vector<HevKrRefPtr<HevKrParBase>> HeldChildren(const HevKrParList& list) {
    std::vector<HevKrRefPtr<HevKrParBase>> children;
    children.reserve(static_cast<std::size_t>(list.GetChildCount()));
    for (int i = 0; i < list.GetChildCount(); ++i) {
        if (HevKrParBase* child = list.GetChildAt(i)) {
            children.emplace_back(child);
        }
    }
    return children;
}

// The counterpart of a first id in other: its own child of that id (answered
// by the array when it is one), else the first answer of its arrays, then of
// its sub-lists.
void FindCounterpart(const HevKrParList& other, int firstId, HevKrRefPtr<HevKrParBase>& out) {
    out = other.GetChildIndex().LookupId(firstId);
    if (out) {
        if (HevKrParArraySearch* array = AsArray(out.Get())) {
            HevKrRefPtr<HevKrParBase> hold = out;
            array->FindById(firstId, out, -1);
        }
        return;
    }
    for (int i = 0; i < other.GetArrayCount() && !out; ++i) {
        HevKrRefPtr<HevKrParBase> hold(other.GetArrayAt(i));
        if (HevKrParArraySearch* array = AsArray(hold.Get())) {
            array->FindById(firstId, out, -1);
        }
    }
    for (int i = 0; i < other.GetSubListCount() && !out; ++i) {
        HevKrRefPtr<HevKrParList> hold(other.GetSubListAt(i));
        hold->FindById(firstId, out, -1);
    }
}

// An array of that name in the list: an own child of that name ends the
// search (found only when it is an array); else the arrays, then the
// sub-lists are searched, the first answer wins.
void FindArrayByName(const HevKrParList& list, const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out) {
    out.Reset();
    if (HevKrParBase* own = list.GetChildIndex().LookupName(name)) {
        if (AsArray(own) != nullptr) {
            out = own;
        }
        return;
    }
    for (int i = 0; i < list.GetArrayCount() && !out; ++i) {
        HevKrRefPtr<HevKrParBase> hold(list.GetArrayAt(i));
        if (HevKrParArraySearch* array = AsArray(hold.Get())) {
            array->FindArray(name, out);
        }
    }
    for (int i = 0; i < list.GetSubListCount() && !out; ++i) {
        HevKrRefPtr<HevKrParList> hold(list.GetSubListAt(i));
        FindArrayByName(*hold, name, out);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction as a copy

HevKrParList::HevKrParList(const HevKrParList& source, bool withChildren)
    : HevKrParBase(source.GetSharedName()), m_locked(false), m_uiCopy(false), m_watched(false) {
    if (withChildren) {
        AssignListFrom(&source);
    } else {
        CopyAttributesFrom(&source);
        SetPublishAtOnce(false);
        m_locked = source.m_locked;
    }
}

void HevKrParList::Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const {
    auto* list = new HevKrParList(*this, false);
    out = HevKrRefPtr<HevKrParBase>::Adopt(list);
    CompleteClone(list);
    list->m_uiCopy = (options & 0xFFu) != 0;
    const std::vector<HevKrRefPtr<HevKrParBase>> children = HeldChildren(*this);
    list->m_index.Reserve(children.size());
    for (const auto& child : children) {
        HevKrRefPtr<HevKrParBase> copy;
        child->Clone(copy, options);
        if (copy) {
            list->AddChild(copy);
        }
    }
}

void HevKrParList::CreateClone(HevKrRefPtr<HevKrParBase>& out, bool asUI) const {
    auto* list = new HevKrParList(*this, false);
    out = HevKrRefPtr<HevKrParBase>::Adopt(list);
    const std::vector<HevKrRefPtr<HevKrParBase>> children = HeldChildren(*this);
    list->m_index.Reserve(children.size());
    for (const auto& child : children) {
        HevKrRefPtr<HevKrParBase> copy;
        child->CreateClone(copy, asUI);
        if (copy) {
            list->AddChild(copy);
        }
    }
    list->SetAttachedObject(GetAttachedObject());
}

void HevKrParList::AssignFrom(const HevKrParBase* other) {
    if (const auto* list = dynamic_cast<const HevKrParList*>(other)) {
        AssignListFrom(list);
    }
}

HevKrParList* HevKrParList::AssignListFrom(const HevKrParList* other) {
    if (other == nullptr || other == this) {
        return this;
    }
    // Held for the whole call: the other list may be one of our own children.
    HevKrRefPtr<HevKrParList> holdOther(const_cast<HevKrParList*>(other));
    const int ownFirstId = GetFirstId();
    // The attribute copy clears publish-at-once; like its children's, the
    // list's own setting survives the assignment.
    const bool publishAtOnce = IsPublishAtOnce();
    CopyAttributesFrom(other);
    SetPublishAtOnce(publishAtOnce);
    const bool sameStructure = ownFirstId == other->GetFirstId() && GetChildCount() == other->GetChildCount();
    if (sameStructure) {
        // The name index is made anew from the walk: each child under its
        // counterpart's name. Set once the walk is done, and left alone when
        // it comes out as it was.
        const std::vector<HevKrRefPtr<HevKrParBase>> children = HeldChildren(*this);
        std::vector<std::pair<HevKrParName, HevKrParBase*>> names;
        names.reserve(children.size());
        for (const auto& child : children) {
            HevKrParBase* counterpart = other->m_index.LookupId(child->GetFirstId());
            if (counterpart == nullptr) {
                // Lists from one template always match; a child without
                // counterpart keeps its value and its own name.
                names.emplace_back(child->GetSharedName(), child.Get());
                continue;
            }
            HevKrRefPtr<HevKrParBase> holdCounterpart(counterpart);
            const bool childPublishAtOnce = child->IsPublishAtOnce();
            child->SetPublishAtOnce(false);
            child->AssignFrom(counterpart);
            child->SetPublishAtOnce(childPublishAtOnce);
            child->SetParent(this);
            // A sub-list's own flag says nothing about its parameters: ask
            // the child whether it ended up modified.
            if (child->IsModified()) {
                SetModifiedFlag(true);
            }
            names.emplace_back(counterpart->GetSharedName(), child.Get());
        }
        m_index.ReplaceNames(names);
        const HevKrBaseUnknown* mine = GetAttachedObject().Get();
        const HevKrBaseUnknown* theirs = other->GetAttachedObject().Get();
        const bool attachedDiffers =
            mine == nullptr ? theirs != nullptr : theirs == nullptr || !mine->IsSame(theirs);
        if (attachedDiffers) {
            SetModifiedFlag(true);
        }
        SetAttachedObject(other->GetAttachedObject());
        if (IsPublishAtOnce()) {
            PublishModify();
        }
    } else {
        // The old children are released only at the end of this block, after
        // their links to this list are gone.
        std::vector<HevKrRefPtr<HevKrParBase>> old = HeldChildren(*this);
        DetachChildren();
        const std::vector<HevKrRefPtr<HevKrParBase>> children = HeldChildren(*other);
        m_index.Reserve(children.size());
        for (const auto& child : children) {
            HevKrRefPtr<HevKrParBase> copy;
            child->CreateClone(copy, false);
            if (copy) {
                AddChild(copy);
            }
        }
        SetModifiedFlag(true);
        SetAttachedObject(other->GetAttachedObject());
    }
    Lock();
    return this;
}

void HevKrParList::CopyValueFrom(const HevKrParBase* other, bool force) {
    const auto* list = dynamic_cast<const HevKrParList*>(other);
    if (list == nullptr || list == this) {
        return;
    }
    HevKrRefPtr<HevKrParList> holdOther(const_cast<HevKrParList*>(list));
    for (const auto& child : HeldChildren(*this)) {
        HevKrRefPtr<HevKrParBase> counterpart;
        FindCounterpart(*list, child->GetFirstId(), counterpart);
        if (counterpart && counterpart.Get() != child.Get()) {
            child->CopyValueFrom(counterpart.Get(), force);
        }
    }
    SetAttachedObject(list->GetAttachedObject());
}

void HevKrParList::SubscribeMatching(HevKrEventSubscriber* listener, const HevKrParList* other,
                                     const HevKrEventHandler& handler, const HevKrEvent& prototype) {
    if (listener == nullptr || other == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParList> holdOther(const_cast<HevKrParList*>(other));
    for (const auto& child : HeldChildren(*this)) {
        HevKrRefPtr<HevKrParBase> own = child;
        HevKrRefPtr<HevKrParBase> target;
        HevKrRefPtr<HevKrParBase> array;
        FindArrayByName(*other, child->GetName(), array);
        if (HevKrParArraySearch* found = AsArray(array.Get())) {
            target = found->GetCurrentElement();
            HevKrParArraySearch* ownArray = AsArray(own.Get());
            own = ownArray != nullptr ? ownArray->GetCurrentElement() : nullptr;
        } else {
            other->FindById(child->GetFirstId(), target, -1);
        }
        if (!target || !own) {
            continue;
        }
        if (auto* ownList = dynamic_cast<HevKrParList*>(own.Get())) {
            if (const auto* targetList = dynamic_cast<const HevKrParList*>(target.Get())) {
                ownList->SubscribeMatching(listener, targetList, handler, prototype);
            }
        } else {
            listener->Subscribe(target.Get(), prototype, handler, target->GetFirstId());
        }
    }
}

bool HevKrParList::HasChangedParameters() const {
    for (const auto& child : HeldChildren(*this)) {
        if (const auto* list = dynamic_cast<const HevKrParList*>(child.Get())) {
            if (list->HasChangedParameters()) {
                return true;
            }
        } else if (const HevKrParArraySearch* array = AsArray(child.Get())) {
            if (array->HasChangedParameters()) {
                return true;
            }
        } else if (child->GetPersistMode() == 1 && child->IsChanged()) {
            return true;
        }
    }
    return false;
}
