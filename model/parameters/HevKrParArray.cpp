/*
 * Keeps a sequence of elements cloned from a prototype, plus a separate current element that works
 * on a copy of the one at the current index. OnChildChanged carries a change between that copy and
 * its slot, then on to a bound array which ResolveReferences looks up by name. In the other
 * direction the bound array's modify events arrive in OnBoundArrayModified, where removals are
 * replayed by index and values are copied by position. Positions must therefore agree before
 * values are copied, which is why removals are logged and published ahead of modifications. The
 * m_mirroring flag keeps two arrays bound to each other from echoing a change.
 */
#include "model/parameters/HevKrParArray.h"

#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"

namespace {

// Copies the values of source into target: a value takes the other's value,
// anything else is assigned.
void TakeValues(HevKrParBase* target, const HevKrParBase* source) {
    auto* targetValue = dynamic_cast<HevKrParValue*>(target);
    const auto* sourceValue = dynamic_cast<const HevKrParValue*>(source);
    // Both sides must be values for the narrow copy; a mixed pair goes to AssignFrom on the
    // target, so target must not be null.
    if (targetValue != nullptr && sourceValue != nullptr) {
        targetValue->TakeValueOf(sourceValue);
    } else {
        target->AssignFrom(source);
    }
}

// Continues a search inside an element (a list or a nested array).
void SearchInside(HevKrParBase* element, const HevKrWString* name, int firstId, HevKrRefPtr<HevKrParBase>& out) {
    // Emptied first, because an element that is neither array nor list is not searched and must
    // leave no earlier result behind. A null name selects the search by id; the -1 lets the nested
    // container choose its own starting place.
    out.Reset();
    if (auto* array = dynamic_cast<HevKrParArray*>(element)) {
        if (name != nullptr) {
            array->FindParameter(*name, out, -1);
        } else {
            array->FindById(firstId, out, -1);
        }
    } else if (auto* list = dynamic_cast<HevKrParList*>(element)) {
        if (name != nullptr) {
            list->FindParameter(*name, out, -1);
        } else {
            list->FindById(firstId, out, -1);
        }
    }
}

bool ListUICopyFlag(const HevKrParBase* prototype) {
    const auto* list = dynamic_cast<const HevKrParList*>(prototype);
    return list != nullptr && list->IsUICopy();
}

}  // namespace

// The prototype is taken over as it is, not cloned, and gets this array as parent. Without a
// prototype the persist mode is 0 and AddElement does nothing.
HevKrParArray::HevKrParArray(const HevKrWString& name, const HevKrRefPtr<HevKrParBase>& prototype, bool withIds,
                             int updateMode)
    : HevKrParBase(name.GetData(), name.GetLength(), HevKrParKindArray,
                   prototype ? prototype->GetPersistMode() : 0, withIds),
      m_prototype(prototype) {
    if (m_prototype) {
        m_prototype->SetParent(this);
    }
    SetUpdateMode(updateMode);
}

// With assign false the elements stay out: Clone and CreateClone use it that way and fill them in
// through CopyElementsInto. With assign true AssignArrayFrom copies them at once.
HevKrParArray::HevKrParArray(const HevKrParArray& source, bool assign, bool asUI) : HevKrParBase(source.GetSharedName()) {
    // The base constructor used here receives only the name, so the kind has to be set separately.
    SetKind(HevKrParKindArray);
    RefreshCategory();
    if (source.m_prototype) {
        source.m_prototype->CreateClone(m_prototype, asUI);
        if (m_prototype) {
            m_prototype->SetParent(this);
        }
    }
    if (source.m_current) {
        source.m_current->CreateClone(m_current, false);
        if (m_current) {
            m_current->SetParent(this);
        }
    }
    m_currentIndex = source.m_currentIndex;
    m_currentKey = source.m_currentKey;
    if (assign) {
        AssignArrayFrom(&source);
    } else {
        CopyAttributesFrom(&source);
    }
}

HevKrParArray::~HevKrParArray() {
    // Elements are counted and may outlive the array through other references, so their way back
    // to it is cut first. An element that has another parent by now keeps it.
    for (auto& element : m_elements) {
        if (element && element->GetParent() == this) {
            element->SetParent(nullptr);
        }
    }
    // The prototype can be shared, since AssignArrayFrom takes over another array's prototype
    // without changing its parent. Only a parent link that names this array may be cut.
    if (m_prototype && m_prototype->GetParent() == this) {
        m_prototype->SetParent(nullptr);
    }
    m_prototype.Reset();
    if (m_current) {
        m_current->Invalidate();
        m_current->SetParent(nullptr);
    }
    for (auto& element : m_elements) {
        if (element) {
            element->Invalidate();
        }
    }
    RemoveAllListeners();
    // Unsubscribing needs the bound array, so it comes before the reset of m_bound below.
    if (m_bound) {
        Unsubscribe(m_bound.Get());
    }
    m_elements.clear();
    m_removalLog.clear();
    m_activeIndex = -1;
    m_current.Reset();
    m_bound.Reset();
}

// Hands out a plain pointer that keeps nothing alive: code that goes on to change the sequence
// needs a counted reference of its own. Null outside 0 to count - 1.
HevKrParBase* HevKrParArray::ElementAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return m_elements[static_cast<std::size_t>(index)].Get();
}

// Null also when something is bound that is not an array, because ResolveReferences binds whatever
// parameter carries the name.
HevKrParArray* HevKrParArray::GetBoundArray() const { return dynamic_cast<HevKrParArray*>(m_bound.Get()); }

bool HevKrParArray::InsideDialog() const { return IsInsideDialogList(); }

void HevKrParArray::Adopt(const HevKrRefPtr<HevKrParBase>& element, int position) {
    element->SetParent(this);
    element->SetElementIndex(position);
}

// ---- parameter base slots ----

void HevKrParArray::Invalidate() {
    m_prototype.Reset();
    if (m_current) {
        m_current->Invalidate();
    }
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        // The counted reference keeps the element alive during its own Invalidate, and the size is
        // read again on each round, in case the call leads back to this array and alters the
        // sequence.
        HevKrRefPtr<HevKrParBase> hold = m_elements[i];
        hold->Invalidate();
    }
    RemoveAllListeners();
    // Only this array's own subscription to the bound array is dropped: the
    // bound array belongs to someone else and keeps its other listeners. The
    // binding goes with it, so two arrays bound to each other do not keep
    // each other alive.
    if (m_bound) {
        Unsubscribe(m_bound.Get());
        m_bound.Reset();
    }
}

void HevKrParArray::PublishLoggedRemovals() {
    std::vector<std::int32_t> log;
    // The log is swapped out before publishing, so removals that a listener causes meanwhile go
    // into an empty log and wait for the next publication instead of disturbing this loop.
    log.swap(m_removalLog);
    for (std::int32_t entry : log) {
        Publish(HevKrParModifyEvent(true, entry), 0);
        // An entry of -1 stands for the removal of the whole sequence and ends the run. A log of
        // 2, 0 is published in that order, the 0 counting in the sequence that was left after 2
        // had gone.
        if (entry == -1) {
            break;
        }
    }
}

// Removals go out before the modify event, because a bound array answers the event by copying
// position by position and must have dropped the same elements by then. The reference to itself
// keeps the array alive if a listener lets go of it.
void HevKrParArray::PublishModify() {
    HevKrRefPtr<HevKrParBase> self(this);
    PublishLoggedRemovals();
    if (IsModified()) {
        Publish(HevKrParModifyEvent(false, -1), 0);
        // IsModified also looks at m_current, but ClearModified covers only the elements. The
        // current element thus keeps its flag until it has published for itself below.
        ClearModified();
    }
    // A current index at or past the end names no stored element, so the current element then
    // publishes nothing here.
    if (m_current && m_currentIndex < GetCount()) {
        HevKrRefPtr<HevKrParBase> current = m_current;
        current->PublishModify();
        current->ClearModified();
    }
}

void HevKrParArray::PublishRemovals() { PublishLoggedRemovals(); }

// Same pattern as PublishModify: the array speaks for its elements and clears them, then the
// current element publishes and is cleared separately.
void HevKrParArray::PublishAttributeChanges() {
    HevKrRefPtr<HevKrParBase> self(this);
    if (HasAttributeChanges()) {
        Publish(HevKrParUIChangeEnable(), 0);
        Publish(HevKrParUIChangeVisible(), 0);
        Publish(HevKrParUIChangeAttr(), 0);
        ClearAttributeChanges();
    }
    if (m_current && m_currentIndex < GetCount()) {
        HevKrRefPtr<HevKrParBase> current = m_current;
        current->PublishAttributeChanges();
        current->ClearAttributeChanges();
    }
}

void HevKrParArray::PublishDynamicAttributeChanges() {
    HevKrRefPtr<HevKrParBase> self(this);
    if (HasDynamicAttributeChanges()) {
        Publish(HevKrParUIChangeDynAttr(), 0);
        ClearAttributeChanges();
    }
    if (m_current && m_currentIndex < GetCount()) {
        HevKrRefPtr<HevKrParBase> current = m_current;
        current->PublishDynamicAttributeChanges();
        current->ClearAttributeChanges();
    }
}

void HevKrParArray::PublishSyncModified(int code) { Publish(HevKrParUISyncModified(), code); }

bool HevKrParArray::HasDynamicAttributes() const { return m_prototype && m_prototype->HasDynamicAttributes(); }

bool HevKrParArray::IsModified() const {
    for (const auto& element : m_elements) {
        if (element->IsModified()) {
            return true;
        }
    }
    return m_current && m_current->IsModified();
}

bool HevKrParArray::HasAttributeChanges() const {
    for (const auto& element : m_elements) {
        if (element->HasAttributeChanges()) {
            return true;
        }
    }
    return m_current && m_current->HasAttributeChanges();
}

bool HevKrParArray::HasDynamicAttributeChanges() const {
    // The prototype answers for the whole array: if it has no dynamic attributes, or there is no
    // prototype, the elements are not asked.
    if (!HasDynamicAttributes()) {
        return false;
    }
    for (const auto& element : m_elements) {
        if (element->HasDynamicAttributeChanges()) {
            return true;
        }
    }
    return m_current && m_current->HasDynamicAttributeChanges();
}

void HevKrParArray::ClearModified() {
    for (auto& element : m_elements) {
        element->ClearModified();
    }
}

void HevKrParArray::ClearAttributeChanges() {
    for (auto& element : m_elements) {
        element->ClearAttributeChanges();
    }
}

void HevKrParArray::ClearChanged() {
    if (m_current) {
        m_current->ClearChanged();
    }
    for (auto& element : m_elements) {
        element->ClearChanged();
    }
}

// Only the stored elements count. The current element is left out, unlike in IsModified, although
// ClearChanged resets it too.
bool HevKrParArray::IsChanged() const {
    for (const auto& element : m_elements) {
        if (element->IsChanged()) {
            return true;
        }
    }
    return false;
}

void HevKrParArray::ResetToDefault(bool onlyTransient) {
    for (auto& element : m_elements) {
        element->ResetToDefault(onlyTransient);
    }
}

// ---- changing the sequence ----

void HevKrParArray::FollowCurrentKey() {
    // Positions shift when elements come and go, while the key stays with its element. With key 7
    // at position 1, an insertion at 0 moves it to 2 and the current index follows to 2. A
    // negative or unknown key leaves the index as it is.
    const int found = FindElementIndexByKey(m_currentKey);
    if (found >= 0) {
        m_currentIndex = found;
    }
}

// A negative index appends, 0 to count inserts before that position, and anything larger does
// nothing. A negative key leaves the clone with the key it came with.
void HevKrParArray::AddElement(int index, int key, bool asUI) {
    const int count = GetCount();
    if (!m_prototype || index > count) {
        return;
    }
    HevKrRefPtr<HevKrParBase> hold(this);
    HevKrRefPtr<HevKrParBase> clone;
    // Cloning comes before the first change to the sequence, so a failed clone leaves the array
    // untouched.
    m_prototype->CreateClone(clone, asUI);
    if (!clone) {
        return;
    }
    clone->SetParent(this);
    if (key >= 0) {
        clone->SetElementKey(key);
    }
    if (index < 0) {
        m_elements.push_back(clone);
        m_activeIndex = count;
        clone->SetElementIndex(count);
        clone->SetModifiedFlag(true);
        if (m_current && m_currentKey >= 0) {
            // The index is first put past the end, so it names no element unless the key is found.
            // After an append to 2 elements it is 3; if the new element carries the current key it
            // becomes 2, equals m_activeIndex, and the current copy is refreshed below.
            m_currentIndex = GetCount();
            FollowCurrentKey();
        }
        if (m_current && m_currentIndex == m_activeIndex) {
            m_current->AssignFrom(clone.Get());
        }
    } else {
        m_elements.emplace_back();
        // Runs from the back so that no element is overwritten before it has moved. With 3
        // elements and index 1, position 2 goes to 3, then 1 to 2, which frees slot 1 for the
        // clone. Each moved element gets its new position and is reported.
        for (int position = count; position > index; --position) {
            m_elements[static_cast<std::size_t>(position)] = std::move(m_elements[static_cast<std::size_t>(position - 1)]);
            HevKrParBase* moved = m_elements[static_cast<std::size_t>(position)].Get();
            moved->SetElementIndex(position);
            moved->SetModifiedFlag(true);
            OnChildChanged(this, GetFirstId(), position, false);
        }
        m_elements[static_cast<std::size_t>(index)] = clone;
        clone->SetElementIndex(index);
        clone->SetModifiedFlag(true);
        m_activeIndex = index;
        FollowCurrentKey();
        if (m_current && m_currentIndex == GetCount() - 1) {
            m_current->AssignFrom(m_elements.back().Get());
        }
    }
    // Reported once the sequence is complete: OnChildChanged then refreshes the current copy if
    // this is the current position and gives a bound array its counterpart.
    OnChildChanged(this, GetFirstId(), m_activeIndex, false);
}

// Adds one element at most, since AddElement refuses a position beyond the count. With 2 elements,
// index 2 adds a third and index 5 changes nothing.
void HevKrParArray::EnsureElement(int index) {
    if (index >= GetCount()) {
        AddElement(index, -1, InsideDialog());
    }
}

// An empty array returns at once, with neither a log entry nor a notification. The current element
// and its index stay as they are.
void HevKrParArray::RemoveElements(bool notify, bool log) {
    if (m_elements.empty()) {
        return;
    }
    HevKrRefPtr<HevKrParBase> hold(this);
    if (log) {
        // Earlier entries are pointless once the whole sequence goes, so a single -1 replaces
        // them.
        m_removalLog.clear();
        m_removalLog.push_back(-1);
    }
    for (auto& element : m_elements) {
        if (element->GetParent() == this) {
            element->SetParent(nullptr);
        }
    }
    m_elements.clear();
    m_activeIndex = -1;
    if (notify) {
        OnChildChanged(this, GetFirstId(), -1, true);
    }
}

void HevKrParArray::RemoveElementAt(int index, bool notify, bool log) {
    const int count = GetCount();
    if (index < 0 || index >= count) {
        return;
    }
    HevKrRefPtr<HevKrParBase> hold(this);
    // The index is valid for the sequence as it stands now, so the log has to be replayed in the
    // order it was written.
    if (log) {
        m_removalLog.push_back(index);
    }
    // Shifting overwrites this slot, so the element is held here until its parent link has been
    // cut.
    HevKrRefPtr<HevKrParBase> removed = m_elements[static_cast<std::size_t>(index)];
    // With 4 elements and index 1, position 2 moves to 1 and 3 to 2; the last slot is then empty
    // and is popped.
    for (int position = index; position + 1 < count; ++position) {
        m_elements[static_cast<std::size_t>(position)] = std::move(m_elements[static_cast<std::size_t>(position + 1)]);
        HevKrParBase* moved = m_elements[static_cast<std::size_t>(position)].Get();
        moved->SetElementIndex(position);
        // The flag follows log: a removal mirrored from a bound array runs without a log and
        // leaves the shifted elements unflagged.
        moved->SetModifiedFlag(log);
    }
    // Only an active index on the last position would fall off the end: with 3 elements 2 becomes
    // 1, with a single one 0 becomes -1. Any other stays and may now name the element that moved
    // up.
    if (m_activeIndex == count - 1) {
        --m_activeIndex;
    }
    m_elements.pop_back();
    FollowCurrentKey();
    if (removed->GetParent() == this) {
        removed->SetParent(nullptr);
    }
    if (notify) {
        OnChildChanged(this, GetFirstId(), index, true);
    }
}

// ---- element access ----

namespace {

// The element as the asked kind (null when it is of another kind); false when
// there is no element.
template <class T>
bool ElementAs(HevKrParBase* element, HevKrRefPtr<T>& out) {
    if (element == nullptr) {
        return false;
    }
    out = dynamic_cast<T*>(element);
    return true;
}

}  // namespace

// On false, out keeps what it held before, unlike in the searches, which empty it first. The typed
// variants below do the same.
bool HevKrParArray::GetElementParameter(int index, HevKrRefPtr<HevKrParBase>& out) const {
    HevKrParBase* element = ElementAt(index);
    if (element == nullptr) {
        return false;
    }
    out = element;
    return true;
}

bool HevKrParArray::GetElement(int index, HevKrRefPtr<HevKrParList>& out) const {
    return ElementAs(ElementAt(index), out);
}

bool HevKrParArray::GetElementValue(int index, HevKrRefPtr<HevKrParValue>& out) const {
    return ElementAs(ElementAt(index), out);
}

bool HevKrParArray::GetElementArray(int index, HevKrRefPtr<HevKrParArray>& out) const {
    return ElementAs(ElementAt(index), out);
}

bool HevKrParArray::GetBoundElement(int index, HevKrRefPtr<HevKrParList>& out) const {
    HevKrParArray* bound = GetBoundArray();
    return bound != nullptr && bound->GetElement(index, out);
}

// ---- searches ----

void HevKrParArray::Search(const HevKrWString* name, int firstId, HevKrRefPtr<HevKrParBase>& out, int index) {
    // The order depends on index. From 0 up, only that element and its inside are searched. Below
    // 0, the array itself comes first, then the inside of the current element, and the active
    // element only if there is no current one. An index past the end finds nothing.
    out.Reset();
    auto matches = [&](const HevKrParBase* parameter) {
        return name != nullptr ? parameter->GetName() == *name : parameter->GetFirstId() == firstId;
    };
    if (index >= GetCount()) {
        return;
    }
    if (index >= 0) {
        // Searching by position also moves the active element, so a later search with -1 continues
        // in the same place when there is no current element.
        m_activeIndex = index;
    } else {
        if (matches(this)) {
            out = this;
            return;
        }
        if (m_current) {
            HevKrRefPtr<HevKrParBase> current = m_current;
            SearchInside(current.Get(), name, firstId, out);
            // The search ends here whether or not something was found; the active element is no
            // second chance.
            return;
        }
        index = m_activeIndex;
        if (index < 0 || index >= GetCount()) {
            return;
        }
    }
    HevKrRefPtr<HevKrParBase> element = m_elements[static_cast<std::size_t>(index)];
    if (matches(element.Get())) {
        out = element;
        return;
    }
    SearchInside(element.Get(), name, firstId, out);
}

void HevKrParArray::FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) {
    Search(&name, 0, out, index);
}

void HevKrParArray::FindById(int firstId, HevKrRefPtr<HevKrParBase>& out, int index) {
    Search(nullptr, firstId, out, index);
}

void HevKrParArray::FindArray(const HevKrWString& name, HevKrRefPtr<HevKrParArray>& out, int index) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(name, found, index);
    out = dynamic_cast<HevKrParArray*>(found.Get());
}

// The search runs with -1 and tests this array first, so the array itself can be the answer. A hit
// of another kind is turned into an empty result.
void HevKrParArray::FindArray(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out) {
    FindParameter(name, out, -1);
    if (dynamic_cast<HevKrParArray*>(out.Get()) == nullptr) {
        out.Reset();
    }
}

void HevKrParArray::FindArrayById(int firstId, HevKrRefPtr<HevKrParBase>& out) {
    FindById(firstId, out, -1);
    if (dynamic_cast<HevKrParArray*>(out.Get()) == nullptr) {
        out.Reset();
    }
}

void HevKrParArray::FindList(const HevKrWString& name, HevKrRefPtr<HevKrParList>& out, int index) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(name, found, index);
    out = dynamic_cast<HevKrParList*>(found.Get());
}

void HevKrParArray::FindValue(const HevKrWString& name, HevKrRefPtr<HevKrParValue>& out, int index) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(name, found, index);
    out = dynamic_cast<HevKrParValue*>(found.Get());
}

void HevKrParArray::FindValueById(int firstId, HevKrRefPtr<HevKrParValue>& out, int index) {
    HevKrRefPtr<HevKrParBase> found;
    FindById(firstId, found, index);
    out = dynamic_cast<HevKrParValue*>(found.Get());
}

// A name that is not found counts as unchanged. With an index from 0 up the query also makes that
// element the active one, as Search does.
bool HevKrParArray::IsParameterChanged(const HevKrWString& name, int index) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(name, found, index);
    return found && found->IsChanged();
}

// Lists and nested arrays answer for their own contents; an element of any other kind counts only
// with persist mode 1.
bool HevKrParArray::HasChangedParameters() const {
    for (const auto& element : m_elements) {
        if (const auto* list = dynamic_cast<const HevKrParList*>(element.Get())) {
            if (list->HasChangedParameters()) {
                return true;
            }
        } else if (const auto* array = dynamic_cast<const HevKrParArray*>(element.Get())) {
            if (array->HasChangedParameters()) {
                return true;
            }
        } else if (element->GetPersistMode() == 1 && element->IsChanged()) {
            return true;
        }
    }
    return false;
}

// ---- current element and keys ----

int HevKrParArray::FindElementIndexByKey(int key) const {
    // A negative key means no key and matches nothing, even an element that carries the same
    // negative number. With duplicate keys the first position wins.
    if (key < 0) {
        return -1;
    }
    for (int i = 0; i < GetCount(); ++i) {
        if (m_elements[static_cast<std::size_t>(i)]->GetElementKey() == key) {
            return i;
        }
    }
    return -1;
}

// Moves the active index only; the current index, key and element belong to SetCurrentByKey.
bool HevKrParArray::SelectByKey(int key) {
    const int found = FindElementIndexByKey(key);
    if (found < 0) {
        return false;
    }
    m_activeIndex = found;
    return true;
}

// An index at or past the end clones the prototype instead, so the current element can stand for
// an entry that the sequence does not hold yet. The index is stored even when there is nothing to
// clone.
void HevKrParArray::MakeCurrentElement(int index) {
    if (index < 0) {
        return;
    }
    m_currentIndex = index;
    const HevKrParBase* source = index < GetCount() ? ElementAt(index) : m_prototype.Get();
    if (source == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> copy;
    source->CreateClone(copy, true);
    // The old current element may live on elsewhere, so it is detached before it is replaced;
    // otherwise OnChildChanged could still be reached through its parent.
    if (m_current && m_current->GetParent() == this) {
        m_current->SetParent(nullptr);
    }
    m_current = copy;
    if (m_current) {
        m_current->SetParent(this);
    }
}

void HevKrParArray::SyncBoundCurrentIndex() {
    HevKrParArray* bound = GetBoundArray();
    if (bound == nullptr || bound->m_currentIndex == m_currentIndex) {
        return;
    }
    // Written straight into the bound array rather than through its SetCurrentIndex, so the change
    // goes one binding far and is not passed on from there.
    bound->m_currentIndex = m_currentIndex;
    if (bound->m_current) {
        if (HevKrParBase* element = bound->ElementAt(m_currentIndex)) {
            bound->m_current->AssignFrom(element);
        }
    }
}

// An index past the end is accepted, but the current element then keeps its values, as there is no
// element to take them from.
void HevKrParArray::SetCurrentIndex(int index) {
    if (index < 0) {
        return;
    }
    m_currentIndex = index;
    if (m_current) {
        if (HevKrParBase* element = ElementAt(index)) {
            m_current->AssignFrom(element);
        }
    }
    SyncBoundCurrentIndex();
}

bool HevKrParArray::SetCurrentByKey(int key) {
    if (key < 0) {
        return false;
    }
    // The key is remembered even when no element carries it yet. AddElement looks for it through
    // FollowCurrentKey, so the current index finds its element once one with this key arrives.
    m_currentKey = key;
    const int found = FindElementIndexByKey(key);
    if (found < 0) {
        return false;
    }
    SetCurrentIndex(found);
    return true;
}

void HevKrParArray::RefreshCurrentElement(int index) {
    if (m_current && index == m_currentIndex) {
        if (HevKrParBase* element = ElementAt(index)) {
            m_current->AssignFrom(element);
        }
    }
}

// ---- dialog attributes ----

void HevKrParArray::SetValueRange(const HevKrWString& name, double minimum, double maximum, double step) {
    // Works on the prototype alone; existing elements and the current one are not visited here,
    // unlike in ResetAttributes. A prototype that is no list, or a name without a UI value,
    // changes nothing.
    auto* prototype = dynamic_cast<HevKrParList*>(m_prototype.Get());
    if (prototype == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUIValue> ui;
    prototype->FindUIValue(name, ui, -1);
    if (ui) {
        ui->SetMinimum(minimum);
        ui->SetMaximum(maximum);
        ui->SetStepSize(step);
    }
}

void HevKrParArray::ResetAttributes(const HevKrWString& name, bool tool) {
    // Prototype, elements and current element are collected as counted references first, so the
    // loop does not depend on the sequence staying the same. Empty places drop out at the cast.
    std::vector<HevKrRefPtr<HevKrParBase>> places;
    places.push_back(m_prototype);
    places.insert(places.end(), m_elements.begin(), m_elements.end());
    places.push_back(m_current);
    for (const auto& place : places) {
        auto* list = dynamic_cast<HevKrParList*>(place.Get());
        if (list == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrParUIValue> ui;
        list->FindUIValue(name, ui, -1);
        if (!ui) {
            continue;
        }
        if (tool) {
            ui->CreateToolAttr();
        } else {
            ui->CreateTopoAttr();
        }
    }
}

void HevKrParArray::ResetToolAttributes(const HevKrWString& name) { ResetAttributes(name, true); }

void HevKrParArray::ResetTopologyAttributes(const HevKrWString& name) { ResetAttributes(name, false); }

// ---- binding and mirroring ----

void HevKrParArray::ResolveReferences(HevKrParList* root) {
    if (root == nullptr) {
        return;
    }
    // The old subscription ends while m_bound still names its source. Calling this again therefore
    // moves the subscription instead of adding a second one.
    if (m_bound) {
        Unsubscribe(m_bound.Get());
    }
    HevKrRefPtr<HevKrParBase> found;
    root->FindParameter(GetName(), found, -1);
    // The lookup goes by this array's own name and can come back with the array itself, which must
    // not be bound to itself. No other match leaves it unbound.
    if (found.Get() == this) {
        found.Reset();
    }
    m_bound = found;
    if (m_bound) {
        Subscribe(m_bound.Get(), HevKrParModifyEvent(), &HevKrParArray::OnBoundArrayModified, 0);
    }
}

void HevKrParArray::OnBoundArrayModified(HevKrParModifyEvent& event, HevKrEventSender& sender, int) {
    HevKrRefPtr<HevKrParBase> self(this);
    if (event.flag) {
        // The bound array has already made this removal, so notify is false and it is not mirrored
        // back. It is still logged, so that this array's own listeners hear of it at the next
        // publication.
        if (event.index < 0) {
            RemoveElements(false, true);
        } else {
            RemoveElementAt(event.index, false, true);
        }
    } else {
        auto* source = dynamic_cast<HevKrParBase*>(sender.Get());
        // A sender that is not a parameter is replaced by the bound array as the source of the
        // values.
        if (source == nullptr) {
            source = m_bound.Get();
        }
        if (source != nullptr && source != this) {
            CopyValueFrom(source, false);
        }
    }
    if (HevKrParBase* parent = GetParent()) {
        parent->UpdateDependencies(GetFirstId(), false);
    }
}

// The child can be the prototype, the current element or something at a stored position. A removal
// comes with the position that was removed, or -1 for the whole sequence.
void HevKrParArray::OnChildChanged(HevKrParBase* child, int firstId, int elementIndex, bool removal) {
    HevKrRefPtr<HevKrParBase> self(this);
    HevKrParArray* bound = GetBoundArray();
    if (child != nullptr && child == m_prototype.Get()) {
        // A prototype change goes only to the bound array's prototype. If both arrays share one
        // there is nothing to copy, and the modified flag is cleared so that the copy does not
        // count as a change made over there.
        if (bound != nullptr && bound->m_prototype && bound->m_prototype.Get() != m_prototype.Get()) {
            bound->m_prototype->AssignFrom(m_prototype.Get());
            bound->m_prototype->ClearModified();
        }
        return;
    }
    int position = elementIndex;
    if (child != nullptr && child == m_current.Get()) {
        // An edit of the current copy is written back to its slot, and mirroring goes on with that
        // slot's position. With the current index past the end there is no slot, and the position
        // given stays.
        if (m_currentIndex < GetCount()) {
            ElementAt(m_currentIndex)->AssignFrom(m_current.Get());
            position = m_currentIndex;
        }
    } else if (elementIndex == m_currentIndex && elementIndex < GetCount() && m_current && !removal) {
        // The opposite direction: a stored element changed, so the current copy takes it over.
        // Removals are excluded, because the position then names a different element or none.
        m_current->AssignFrom(ElementAt(elementIndex));
    }
    // Changing the bound array below runs its own OnChildChanged. If that array is bound back to
    // this one, it finds the flag raised here and stops, which ends the round trip.
    if (bound == nullptr || m_mirroring || bound->m_mirroring) {
        return;
    }
    HevKrRefPtr<HevKrParBase> boundHold(bound);
    // Each path from here must reach the line that lowers the flag again; an early return in
    // between would switch mirroring off for good.
    m_mirroring = true;
    if (removal) {
        if (position < 0) {
            // Notified but not logged: the bound array runs its own OnChildChanged, yet does not
            // queue the removal for publication.
            bound->RemoveElements(true, false);
        } else {
            bound->RemoveElementAt(position, true, false);
        }
    } else if (position >= 0) {
        if (position >= bound->GetCount()) {
            // This fills a gap of one. With 2 elements over there, position 2 is added; for
            // position 4 nothing is added, the lookup below stays empty and no value is copied.
            bound->AddElement(position, -1, bound->InsideDialog());
        }
        HevKrRefPtr<HevKrParBase> mine;
        HevKrRefPtr<HevKrParBase> theirs;
        // Both lookups name the position, so they also make it the active element in either array.
        FindById(firstId, mine, position);
        bound->FindById(firstId, theirs, position);
        if (mine && theirs && mine.Get() != theirs.Get()) {
            TakeValues(theirs.Get(), mine.Get());
            // The value came from here, so it must not stay marked as a modification of the bound
            // array.
            theirs->ClearModified();
        }
    }
    m_mirroring = false;
    SyncBoundCurrentIndex();
}

// ---- copying ----

void HevKrParArray::CopyValueFrom(const HevKrParBase* other, bool force) {
    // The constness is dropped because the source's removal log is used up here; swapping it out
    // keeps the same removals from being replayed a second time.
    auto* source = const_cast<HevKrParArray*>(dynamic_cast<const HevKrParArray*>(other));
    if (source == nullptr || source == this) {
        return;
    }
    HevKrRefPtr<HevKrParBase> self(this);
    HevKrRefPtr<HevKrParBase> sourceHold(source);
    std::vector<std::int32_t> log;
    log.swap(source->m_removalLog);
    // Removals come before values so that positions match. If both held A, B, C and the source
    // dropped position 0, its log is 0; the replay leaves B, C here and each is copied onto
    // itself. Without it, B would overwrite A, and a stale C would remain at the end.
    for (std::int32_t entry : log) {
        if (entry < 0) {
            RemoveElements(false, true);
        } else {
            RemoveElementAt(entry, false, true);
        }
    }
    for (int position = 0; position < source->GetCount(); ++position) {
        const HevKrParBase* theirs = source->ElementAt(position);
        if (HevKrParBase* mine = ElementAt(position)) {
            // An element that carries the modified flag is copied with force even if the caller
            // did not ask for it.
            mine->CopyValueFrom(theirs, force || mine->GetModifiedFlag());
        } else {
            AddElement(position, -1, true);
            // Checked again because AddElement adds nothing when there is no prototype or the
            // clone fails.
            if (HevKrParBase* added = ElementAt(position)) {
                TakeValues(added, theirs);
            }
        }
    }
    // The source's index counts only if it has a current element. This array's own copy is
    // refreshed in either case, since the element under it may have new values.
    if (source->m_current && source->m_currentIndex != m_currentIndex) {
        m_currentIndex = source->m_currentIndex;
    }
    if (m_current) {
        if (HevKrParBase* element = ElementAt(m_currentIndex)) {
            m_current->AssignFrom(element);
        }
    }
}

void HevKrParArray::AssignFrom(const HevKrParBase* other) {
    if (const auto* array = dynamic_cast<const HevKrParArray*>(other)) {
        AssignArrayFrom(array);
    }
}

void HevKrParArray::AssignArrayFrom(const HevKrParArray* other) {
    if (other == nullptr || other == this) {
        return;
    }
    HevKrRefPtr<HevKrParBase> self(this);
    // Taken before the attributes are copied. With equal first ids, 3 elements against 3 are
    // assigned in place and keep their identity; 3 against 2 are thrown away and rebuilt from
    // copies.
    const bool sameStructure = GetFirstId() == other->GetFirstId() && GetCount() == other->GetCount();
    CopyAttributesFrom(other);
    m_currentIndex = other->m_currentIndex;
    // A negative key means that the other array has none, and this array keeps its own.
    if (other->m_currentKey >= 0) {
        m_currentKey = other->m_currentKey;
    }
    if (sameStructure) {
        bool anyModified = false;
        for (int position = 0; position < GetCount(); ++position) {
            HevKrParBase* mine = ElementAt(position);
            // Publishing at once is off while values are assigned and put back afterwards, so the
            // element keeps its own setting. Parent and position are set again too, since they
            // belong to the place in this array.
            const bool publishAtOnce = mine->IsPublishAtOnce();
            mine->SetPublishAtOnce(false);
            mine->AssignFrom(other->ElementAt(position));
            mine->SetPublishAtOnce(publishAtOnce);
            mine->SetParent(this);
            mine->SetElementIndex(position);
            anyModified = anyModified || mine->IsModified();
        }
        if (anyModified) {
            SetModifiedFlag(true);
        }
        if (other->m_current) {
            if (m_current) {
                m_current->AssignFrom(other->m_current.Get());
            } else {
                other->m_current->CreateClone(m_current, false);
                if (m_current) {
                    m_current->SetParent(this);
                }
            }
        } else if (m_current) {
            // Without a current element on the other side, this array's key decides which element
            // its own copy follows; if it is not found, the index taken over above stands.
            const int found = FindElementIndexByKey(m_currentKey);
            if (found >= 0) {
                m_currentIndex = found;
            }
            if (HevKrParBase* element = ElementAt(m_currentIndex)) {
                m_current->AssignFrom(element);
            }
        }
    } else {
        if (m_prototype && m_prototype->GetParent() == this) {
            m_prototype->SetParent(nullptr);
        }
        // The prototype is shared from here on, not cloned, and its parent is not changed. Code
        // that detaches a prototype must therefore compare the parent first, as is done above.
        m_prototype = other->m_prototype;
        const bool asUI = ListUICopyFlag(m_prototype.Get());
        // Logged and notified, so a bound array is emptied as well. The copies below go into the
        // sequence directly and are not reported one by one.
        RemoveElements(true, true);
        for (int position = 0; position < other->GetCount(); ++position) {
            HevKrRefPtr<HevKrParBase> copy;
            other->ElementAt(position)->CreateClone(copy, asUI);
            if (copy) {
                Adopt(copy, position);
                m_elements.push_back(copy);
            }
        }
        // If the other array has no current element, this one keeps the one it has.
        if (other->m_current) {
            if (m_current && m_current->GetParent() == this) {
                m_current->SetParent(nullptr);
            }
            other->m_current->CreateClone(m_current, asUI);
            if (m_current) {
                m_current->SetParent(this);
            }
        }
        SetModifiedFlag(true);
    }
    m_activeIndex = other->m_activeIndex;
}

// The elements and the current element copied into a fresh array by the
// element-wise copy (Clone or CreateClone, with its options), with the
// array's positions.
template <class CopyElement>
void HevKrParArray::CopyElementsInto(HevKrParArray* array, CopyElement copyElement) const {
    // Copies are appended directly, without AddElement, so nothing is cloned from the prototype
    // and nobody is notified. The target must start with no elements, or the positions given would
    // be wrong.
    for (int position = 0; position < GetCount(); ++position) {
        HevKrRefPtr<HevKrParBase> copy;
        copyElement(*ElementAt(position), copy);
        if (copy) {
            array->Adopt(copy, position);
            array->m_elements.push_back(copy);
        }
    }
    if (m_current) {
        HevKrRefPtr<HevKrParBase> copy;
        copyElement(*m_current, copy);
        // Replaces the copy that the constructor made without the UI option, so the current
        // element is made the same way as the elements.
        array->m_current = copy;
        if (copy) {
            copy->SetParent(array);
        }
    }
    array->m_activeIndex = m_activeIndex;
    array->m_currentIndex = m_currentIndex;
    if (m_currentKey >= 0) {
        array->m_currentKey = m_currentKey;
    }
}

void HevKrParArray::Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const {
    // Any bit in the low byte asks for a UI copy: 0x0001 gives true, 0x0100 gives false. The
    // elements still receive the options whole.
    const bool asUI = (options & 0xFFu) != 0;
    auto* array = new HevKrParArray(*this, false, asUI);
    // The plain pointer is used further down, so out has to hold the array until the elements are
    // in.
    out = HevKrRefPtr<HevKrParBase>::Adopt(array);
    CompleteClone(array);
    CopyElementsInto(array, [options](const HevKrParBase& element, HevKrRefPtr<HevKrParBase>& copy) {
        element.Clone(copy, options);
    });
}

// Takes the same path as Clone, but without CompleteClone, and hands the flag directly to each
// element.
void HevKrParArray::CreateClone(HevKrRefPtr<HevKrParBase>& out, bool asUI) const {
    auto* array = new HevKrParArray(*this, false, asUI);
    out = HevKrRefPtr<HevKrParBase>::Adopt(array);
    CopyElementsInto(array, [asUI](const HevKrParBase& element, HevKrRefPtr<HevKrParBase>& copy) {
        element.CreateClone(copy, asUI);
    });
}
