/*
 * Implements a node of the parameter tree: it holds its children in an index by name and by first
 * id, and keeps arrays and sub-lists a second time, in the order they were added. AddChild fills
 * all of these and sets the parent link; DetachChildren undoes both. Deep lookups try the node's
 * own index, then its arrays, then its sub-lists, and the typed getters and setters are built on
 * them. Queries and commands such as IsModified and ClearModified go down to the children, while
 * OnChildChanged travels up the parents.
 */
#include "framework/HevKrParList.h"

#include "framework/HevKrEditCounter.h"

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"

namespace {

void PublishSyncModifiedEvent(HevKrParBase* list) { list->Publish(HevKrParUISyncModified(), 0); }

// The length leaves out the terminating zero: sizeof gives 14 for this text, so 13 characters are
// passed.
constexpr HevKrTypeDescriptor kArrayDescriptor =
    HevKrMakeTypeDescriptor("HevKrParArray", sizeof("HevKrParArray") - 1);

// The descriptor is tested before the cast, so a parameter that does not answer to the array
// descriptor gives null, as does a null parameter. The result is a borrowed pointer: callers keep
// their own reference to the parameter while they use it.
HevKrParArraySearch* AsArray(HevKrParBase* parameter) {
    if (parameter == nullptr || !parameter->IsA(kArrayDescriptor)) {
        return nullptr;
    }
    return dynamic_cast<HevKrParArraySearch*>(parameter);
}

// The constructor passes the lengths of these two names as plain numbers, 11 and 15, so a changed
// text needs its number changed there as well. GetFullName and GetContextName find the children
// again by comparing with these same texts.
const char16_t kFeatureName[] = u"FeatureName";
const char16_t kRootFeatureName[] = u"RootFeatureName";

// The search order of the lookups by name and by id. The list's own match
// (`own`) wins, searched further when it is an array; else the arrays are
// searched in order, then the sub-lists depth first, until one finds.
// `search(where)` runs the same lookup on an array or a sub-list into `out`.
template <class Search>
void SearchOwnThenArraysThenSubLists(const HevKrParList& list, HevKrParBase* own, HevKrRefPtr<HevKrParBase>& out,
                                     Search search) {
    if (own != nullptr) {
        out = own;
        if (HevKrParArraySearch* array = AsArray(own)) {
            // The search writes into `out`, which may drop the reference just stored there; this
            // second one keeps the array alive until its own search has returned.
            HevKrRefPtr<HevKrParBase> hold(own);
            search(array);
        }
        return;
    }
    // Both loops run only while `out` is empty, so something left in the caller's holder would end
    // them before the first search.
    out.Reset();
    for (int i = 0; i < list.GetArrayCount() && !out; ++i) {
        HevKrRefPtr<HevKrParBase> hold = list.GetArrayAt(i);
        if (HevKrParArraySearch* array = AsArray(hold.Get())) {
            search(array);
        }
    }
    for (int i = 0; i < list.GetSubListCount() && !out; ++i) {
        HevKrRefPtr<HevKrParList> hold = list.GetSubListAt(i);
        search(hold.Get());
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

HevKrParList::HevKrParList(const char16_t* name, int nameLength, int kind, int persistMode, bool withIds,
                           bool withFeatureNames, const HevKrWString& featureName,
                           const HevKrWString& rootFeatureName)
    : HevKrParBase(name, nameLength, kind, persistMode, withIds), m_locked(false), m_uiCopy(false), m_watched(false) {
    // The two names become ordinary children: they count in every walk and can be found by name or
    // id like the others. The full name is added first and so comes first in the walk order.
    if (withFeatureNames) {
        auto full = HevKrMakeRef<HevKrParValue>(kFeatureName, 11, HevKrParKindWString, 0, true, 0, true, 0);
        full->SetWString(featureName);
        AddChild(full);
        auto root = HevKrMakeRef<HevKrParValue>(kRootFeatureName, 15, HevKrParKindWString, 0, true, 0, true, 0);
        root->SetWString(rootFeatureName);
        AddChild(root);
    }
}

HevKrParList::HevKrParList(const HevKrWString& name)
    : HevKrParBase(name), m_locked(false), m_uiCopy(false), m_watched(false) {}

HevKrParList::~HevKrParList() {
    // Every child this list is the parent of loses the link, also one that a
    // later registration pushed out of one index, so that no child that
    // outlives the list keeps a dangling parent.
    DetachChildren();
    // DetachChildren has already put a carried object back into a fresh Nested, so whatever exists
    // here holds that object alone. It is therefore released after the children.
    if (m_nested) {
        m_nested->attached.Reset();
    }
}

const HevKrRefPtr<HevKrBaseUnknown> HevKrParList::s_noAttached;

void HevKrParList::SetAttachedObject(const HevKrRefPtr<HevKrBaseUnknown>& object) {
    // Clearing the object of a list that has no Nested changes nothing, and returning here avoids
    // allocating one just to store null.
    if (!object && !m_nested) {
        return;
    }
    EditNested().attached = object;
}

// The parent links are cleared while the index and the two collections still hold the children,
// because those are the only way to reach them. Releasing comes afterwards.
void HevKrParList::DetachChildren() {
    if (m_watched) {
        HevKrEditCounter::Bump();
    }
    m_index.ClearParentLinks(this);
    for (const auto& list : SubLists()) {
        // Only links that point to this list are cleared. A child added to list A and later to
        // list B has B as its parent, and detaching A must leave that link alone.
        if (list && list->GetParent() == this) {
            list->SetParent(nullptr);
        }
    }
    for (const auto& array : Arrays()) {
        if (array && array->GetParent() == this) {
            array->SetParent(nullptr);
        }
    }
    // Moved out first, so the list holds none while they go; the carried
    // object is no child and stays.
    std::unique_ptr<Nested> nested = std::move(m_nested);
    // The move above left m_nested empty, so EditNested makes a new block here that carries only
    // the attached object, with no arrays or sub-lists.
    if (nested && nested->attached) {
        EditNested().attached = std::move(nested->attached);
    }
    nested.reset();
    m_index.Clear();
}

// What a list without arrays or sub-lists answers.
const std::vector<HevKrRefPtr<HevKrParBase>> HevKrParList::s_noArrays;
const std::vector<HevKrRefPtr<HevKrParList>> HevKrParList::s_noSubLists;

// The block is made at the first write that needs it: an array or sub-list being added, or an
// object being attached. A list that holds only plain values does without it.
HevKrParList::Nested& HevKrParList::EditNested() {
    if (!m_nested) {
        m_nested = std::make_unique<Nested>();
    }
    return *m_nested;
}

// ---------------------------------------------------------------------------
// Adding children

bool HevKrParList::AddChild(const HevKrRefPtr<HevKrParBase>& parameter) {
    if (!parameter) {
        return false;
    }
    if (m_watched) {
        HevKrEditCounter::Bump();
    }
    // The children the two registrations may replace, held until the end.
    HevKrRefPtr<HevKrParBase> oldById(m_index.LookupId(parameter->GetFirstId()));
    // Both lookups must come before Register, which overwrites the entries they read. This one
    // matches the shared name and does not make a name table, so filling a long list does not
    // build one for each child.
    HevKrRefPtr<HevKrParBase> oldByName(m_index.LookupSharedName(parameter->GetSharedName()));
    // The two keys are replaced independently. Say the list holds X (id 5, "A") and Y (id 7, "B"),
    // and a child with id 5 and name "B" arrives: X loses its id entry but stays under "A", Y
    // loses its name entry but stays under id 7, and both remain children.
    m_index.Register(parameter.Get());
    // Lists and arrays are also appended to their own collection, which the deep searches walk.
    // Register does not touch these collections, so a sub-list replaced under both keys is still
    // held here, is still searched and keeps its parent. The list test comes first, so a parameter
    // is filed in one collection at most.
    if (auto* list = dynamic_cast<HevKrParList*>(parameter.Get())) {
        EditNested().subLists.emplace_back(list);
    } else if (parameter->IsA(kArrayDescriptor)) {
        EditNested().arrays.push_back(parameter);
    }
    parameter->SetParent(this);
    // A child that is now held nowhere in this list is no longer its child.
    for (HevKrParBase* old : {oldById.Get(), oldByName.Get()}) {
        // Adding the same child again finds it as its own predecessor, and it must keep the link
        // set just above. A replaced child that already belongs to another list keeps that parent
        // too.
        if (old != nullptr && old != parameter.Get() && old->GetParent() == this && !HoldsChild(old)) {
            old->SetParent(nullptr);
        }
    }
    return true;
}

// A child counts as held while any one of the places still refers to it: the id index, the name
// index, the sub-lists or the arrays. AddChild relies on this to decide whether a replaced child
// loses its parent.
bool HevKrParList::HoldsChild(const HevKrParBase* child) const {
    if (m_index.Holds(child)) {
        return true;
    }
    for (const auto& list : SubLists()) {
        if (list.Get() == child) {
            return true;
        }
    }
    for (const auto& array : Arrays()) {
        if (array.Get() == child) {
            return true;
        }
    }
    return false;
}

bool HevKrParList::AddParameter(const HevKrRefPtr<HevKrParBase>& parameter) {
    // The lock is tested here and not in AddChild, so code that calls AddChild directly can still
    // add to a locked list.
    if (m_locked || !parameter) {
        return false;
    }
    return AddChild(parameter);
}

// Works on this list alone; sub-lists keep their spare room until they are asked themselves.
// Children can still be added afterwards, at the cost of growing again.
void HevKrParList::FitCapacity() {
    m_index.Fit();
    if (m_nested) {
        m_nested->arrays.shrink_to_fit();
        m_nested->subLists.shrink_to_fit();
    }
}

// Locks this list and, through the recursion, every list below it that is reached by sub-lists.
// Arrays are not visited.
void HevKrParList::Lock() {
    m_locked = true;
    for (std::size_t i = 0; i < SubLists().size(); ++i) {
        HevKrRefPtr<HevKrParList> list = SubLists()[i];
        list->Lock();
    }
}

// ---------------------------------------------------------------------------
// Forwarding to the children. The walk re-reads the count on every step, and
// each child is held for its call, so a handler that changes the tree cannot
// leave the walk on a dead child.

#define HEVKR_PAR_FOR_EACH_CHILD(call)                                   \
    for (int i = 0; i < m_index.GetCount(); ++i) {                       \
        HevKrRefPtr<HevKrParBase> child(m_index.GetAt(i));               \
        if (child) {                                                     \
            child->call;                                                 \
        }                                                                \
    }

// Expands to the whole rest of a method, including its return statements, so nothing may follow
// it. The walk stops at the first child that answers true, and a list without children answers
// false.
#define HEVKR_PAR_ANY_CHILD(call)                                        \
    for (int i = 0; i < m_index.GetCount(); ++i) {                       \
        HevKrRefPtr<HevKrParBase> child(m_index.GetAt(i));               \
        if (child && child->call) {                                      \
            return true;                                                 \
        }                                                                \
    }                                                                    \
    return false;

// The children are invalidated first, while this list's own listeners are still registered; those
// are removed last.
void HevKrParList::Invalidate() {
    HEVKR_PAR_FOR_EACH_CHILD(Invalidate())
    RemoveAllListeners();
}

void HevKrParList::PublishModify() { HEVKR_PAR_FOR_EACH_CHILD(PublishModify()) }

void HevKrParList::PublishAttributeChanges() { HEVKR_PAR_FOR_EACH_CHILD(PublishAttributeChanges()) }

void HevKrParList::PublishDynamicAttributeChanges() { HEVKR_PAR_FOR_EACH_CHILD(PublishDynamicAttributeChanges()) }

// Unlike its neighbours this does not go down to the children: one event is published on the list
// itself.
void HevKrParList::PublishSyncModified() { PublishSyncModifiedEvent(this); }

bool HevKrParList::HasDynamicAttributes() const {
    // The cache holds 0 for no and 1 for yes; any other value means the children have not been
    // asked yet. The walk below stops at the first child that says yes and stores the answer for
    // later calls.
    if (m_dynamicCache == 0 || m_dynamicCache == 1) {
        return m_dynamicCache == 1;
    }
    bool any = false;
    for (int i = 0; i < m_index.GetCount() && !any; ++i) {
        const HevKrParBase* child = m_index.GetAt(i);
        any = child != nullptr && child->HasDynamicAttributes();
    }
    m_dynamicCache = any ? 1 : 0;
    return any;
}

void HevKrParList::OnChildChanged(HevKrParBase*, int firstId, int elementIndex, bool removal) {
    // The innermost list with an element index of its own fills it in. A change that arrives with
    // -1 at a list with own index 3 goes on as 3, and a list further up with index 1 leaves the 3
    // in place. The first id is passed on unchanged, while each level names itself as the child.
    if (elementIndex == -1 && GetOwnElementIndex() >= 0) {
        elementIndex = GetOwnElementIndex();
    }
    if (GetParent() != nullptr) {
        GetParent()->OnChildChanged(this, firstId, elementIndex, removal);
    }
}

bool HevKrParList::IsModified() const { HEVKR_PAR_ANY_CHILD(IsModified()) }

bool HevKrParList::HasAttributeChanges() const { HEVKR_PAR_ANY_CHILD(HasAttributeChanges()) }

bool HevKrParList::HasDynamicAttributeChanges() const { HEVKR_PAR_ANY_CHILD(HasDynamicAttributeChanges()) }

void HevKrParList::ClearModified() { HEVKR_PAR_FOR_EACH_CHILD(ClearModified()) }

void HevKrParList::ClearAttributeChanges() { HEVKR_PAR_FOR_EACH_CHILD(ClearAttributeChanges()) }

void HevKrParList::ClearChanged() { HEVKR_PAR_FOR_EACH_CHILD(ClearChanged()) }

bool HevKrParList::IsChanged() const { HEVKR_PAR_ANY_CHILD(IsChanged()) }

void HevKrParList::ResetToDefault(bool onlyTransient) { HEVKR_PAR_FOR_EACH_CHILD(ResetToDefault(onlyTransient)) }

void HevKrParList::ResolveReferences(HevKrParList* root) { HEVKR_PAR_FOR_EACH_CHILD(ResolveReferences(root)) }

#undef HEVKR_PAR_FOR_EACH_CHILD
#undef HEVKR_PAR_ANY_CHILD

HevKrWString HevKrParList::GetFullName() const {
    // The nearest name wins: a list with its own FeatureName child answers from it, and the parent
    // is asked only when there is none. A child of that name that is not a value ends the search
    // with an empty name.
    for (int i = 0; i < m_index.GetCount(); ++i) {
        const HevKrParBase* child = m_index.GetAt(i);
        if (child != nullptr && child->GetName() == kFeatureName) {
            const auto* value = dynamic_cast<const HevKrParValue*>(child);
            return value != nullptr ? value->GetWString() : HevKrWString();
        }
    }
    return GetParent() != nullptr ? GetParent()->GetFullName() : HevKrWString();
}

HevKrWString HevKrParList::GetContextName() const {
    // The opposite direction to GetFullName: the call climbs to the topmost list before looking,
    // so a RootFeatureName child in any lower list is ignored.
    if (GetParent() != nullptr) {
        return GetParent()->GetContextName();
    }
    for (int i = 0; i < m_index.GetCount(); ++i) {
        const HevKrParBase* child = m_index.GetAt(i);
        if (child != nullptr && child->GetName() == kRootFeatureName) {
            const auto* value = dynamic_cast<const HevKrParValue*>(child);
            return value != nullptr ? value->GetWString() : HevKrWString();
        }
    }
    return HevKrWString();
}

// ---------------------------------------------------------------------------
// Lookups

void HevKrParList::FindChild(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out) const {
    // This and the five lookups after it ask only the list's own index. A child inside an array or
    // a sub-list is not found here; FindParameter and FindById go deeper.
    m_index.FindChild(name, out);
}

void HevKrParList::FindChildValue(const HevKrWString& name, HevKrRefPtr<HevKrParValue>& out) const {
    m_index.FindValue(name, out);
}

void HevKrParList::FindChildList(const HevKrWString& name, HevKrRefPtr<HevKrParList>& out) const {
    m_index.FindList(name, out);
}

void HevKrParList::FindChildById(int firstId, HevKrRefPtr<HevKrParBase>& out) const {
    m_index.FindChildById(firstId, out);
}

void HevKrParList::FindChildValueById(int firstId, HevKrRefPtr<HevKrParValue>& out) const {
    m_index.FindValueById(firstId, out);
}

void HevKrParList::FindChildListById(int firstId, HevKrRefPtr<HevKrParList>& out) const {
    m_index.FindListById(firstId, out);
}

void HevKrParList::FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) const {
    // The lambda is generic because the helper calls it with an array or with a list. For a
    // sub-list this is a recursive call that fills the same holder, which is what stops the outer
    // loops.
    SearchOwnThenArraysThenSubLists(*this, m_index.LookupName(name), out,
                                    [&](auto* where) { where->FindParameter(name, out, index); });
}

HevKrRefPtr<HevKrParBase> HevKrParList::FindParameter(const HevKrWString& name, int index) const {
    HevKrRefPtr<HevKrParBase> out;
    FindParameter(name, out, index);
    return out;
}

void HevKrParList::FindList(const HevKrWString& name, HevKrRefPtr<HevKrParList>& out, int index) const {
    HevKrRefPtr<HevKrParBase> found;
    // The class plays no part in the search: the first match by name ends it. A value called "X"
    // directly in this list therefore hides a list called "X" further down.
    FindParameter(name, found, index);
    out = found;
}

void HevKrParList::FindValue(const HevKrWString& name, HevKrRefPtr<HevKrParValue>& out, int index) const {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(name, found, index);
    out = found;
}

void HevKrParList::FindUIValue(const HevKrWString& name, HevKrRefPtr<HevKrParUIValue>& out, int index) const {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(name, found, index);
    out = found;
}

HevKrRefPtr<HevKrParValue> HevKrParList::GetValue(const HevKrWString& name) const {
    HevKrRefPtr<HevKrParValue> out;
    FindValue(name, out, -1);
    return out;
}

HevKrRefPtr<HevKrParUIValue> HevKrParList::GetUIValue(const HevKrWString& name, int index) const {
    HevKrRefPtr<HevKrParUIValue> out;
    FindUIValue(name, out, index);
    return out;
}

void HevKrParList::FindById(int firstId, HevKrRefPtr<HevKrParBase>& out, int index) const {
    SearchOwnThenArraysThenSubLists(*this, m_index.LookupId(firstId), out,
                                    [&](auto* where) { where->FindById(firstId, out, index); });
}

void HevKrParList::FindValueById(int firstId, HevKrRefPtr<HevKrParValue>& out, int index) const {
    HevKrRefPtr<HevKrParBase> found;
    // As with names, the first parameter with this id ends the search, whatever its class.
    FindById(firstId, found, index);
    out = found;
}

void HevKrParList::FindUIValueById(int firstId, HevKrRefPtr<HevKrParUIValue>& out, int index) const {
    HevKrRefPtr<HevKrParBase> found;
    FindById(firstId, found, index);
    out = found;
}

void HevKrParList::FindMatching(const HevKrParBase* parameter, HevKrRefPtr<HevKrParBase>& out, int index) const {
    if (parameter == nullptr) {
        out.Reset();
        return;
    }
    // Only the first id is compared, so the parameter may come from another list, such as a copy,
    // and have a different name there.
    FindById(parameter->GetFirstId(), out, index);
}

// ---------------------------------------------------------------------------
// Typed access

HevKrParValue* HevKrParList::FindValueRaw(const HevKrWString& name, HevKrRefPtr<HevKrParValue>& holder) const {
    // The returned pointer is borrowed from the holder and is good only as long as the caller
    // keeps it. The overloads for name and id let the macros below serve both kinds of key.
    FindValue(name, holder, -1);
    return holder.Get();
}

HevKrParValue* HevKrParList::FindValueRaw(int firstId, HevKrRefPtr<HevKrParValue>& holder) const {
    FindValueById(firstId, holder, -1);
    return holder.Get();
}

void HevKrParList::AfterTypedSet(HevKrParValue* value) {
    // The setting of the list on which the setter was called decides, even when the value was
    // found deep inside a sub-list.
    if (IsPublishAtOnce()) {
        value->PublishModify();
    }
}

// A key that finds no value gives the neutral result, so a caller cannot tell a missing parameter
// from one that holds 0, false or an empty text.
#define HEVKR_PAR_TYPED_GET(Result, Name, KeyType, Neutral, Call)          \
    Result HevKrParList::Name(KeyType key) const {                         \
        HevKrRefPtr<HevKrParValue> holder;                                 \
        HevKrParValue* value = FindValueRaw(key, holder);                  \
        return value != nullptr ? Result(value->Call) : Result(Neutral);   \
    }

HEVKR_PAR_TYPED_GET(bool, GetBool, const HevKrWString&, false, GetBool())
HEVKR_PAR_TYPED_GET(int, GetInt, const HevKrWString&, 0, GetInt())
HEVKR_PAR_TYPED_GET(double, GetDouble, const HevKrWString&, 0.0, GetDouble())
HEVKR_PAR_TYPED_GET(HevKrWString, GetWString, const HevKrWString&, HevKrWString(), GetWString())
HEVKR_PAR_TYPED_GET(bool, GetBool, int, false, GetBool())
HEVKR_PAR_TYPED_GET(int, GetInt, int, 0, GetInt())
HEVKR_PAR_TYPED_GET(double, GetDouble, int, 0.0, GetDouble())
HEVKR_PAR_TYPED_GET(HevKrWString, GetWString, int, HevKrWString(), GetWString())

#undef HEVKR_PAR_TYPED_GET

std::string HevKrParList::GetString(const HevKrWString& name) const {
    HevKrRefPtr<HevKrParValue> holder;
    HevKrParValue* value = FindValueRaw(name, holder);
    return value != nullptr ? value->GetString().ToStdString() : std::string();
}

// The index picks an element inside the value; the value itself is searched with -1. The other
// indexed getters and setters work the same way.
int HevKrParList::GetIntAt(const HevKrWString& name, int index) const {
    HevKrRefPtr<HevKrParValue> holder;
    HevKrParValue* value = FindValueRaw(name, holder);
    return value != nullptr ? value->GetIntAt(index) : 0;
}

double HevKrParList::GetDoubleAt(const HevKrWString& name, int index) const {
    HevKrRefPtr<HevKrParValue> holder;
    HevKrParValue* value = FindValueRaw(name, holder);
    return value != nullptr ? value->GetDoubleAt(index) : 0.0;
}

int HevKrParList::GetIntAt(int firstId, int index) const {
    HevKrRefPtr<HevKrParValue> holder;
    HevKrParValue* value = FindValueRaw(firstId, holder);
    return value != nullptr ? value->GetIntAt(index) : 0;
}

double HevKrParList::GetDoubleAt(int firstId, int index) const {
    HevKrRefPtr<HevKrParValue> holder;
    HevKrParValue* value = FindValueRaw(firstId, holder);
    return value != nullptr ? value->GetDoubleAt(index) : 0.0;
}

bool HevKrParList::IsParameterChanged(const HevKrWString& name, int index) const {
    // Any child, not only values: an object input ("Surface") reports its
    // own change, and a caller asking for it must see it.
    HevKrRefPtr<HevKrParBase> holder;
    FindParameter(name, holder, index);
    // A parameter that is not found counts as unchanged.
    return holder && holder->IsChanged();
}

// A key that finds no value is ignored without any report. Publishing comes after the value has
// been stored, so whoever is notified reads the new one.
#define HEVKR_PAR_TYPED_SET(Name, KeyType, ValueType, Call) \
    void HevKrParList::Name(KeyType key, ValueType v) {     \
        HevKrRefPtr<HevKrParValue> holder;                  \
        if (HevKrParValue* value = FindValueRaw(key, holder)) { \
            value->Call;                                    \
            AfterTypedSet(value);                           \
        }                                                   \
    }

HEVKR_PAR_TYPED_SET(SetBool, const HevKrWString&, bool, SetBool(v))
HEVKR_PAR_TYPED_SET(SetInt, const HevKrWString&, int, SetInt(v))
HEVKR_PAR_TYPED_SET(SetDouble, const HevKrWString&, double, SetDouble(v))
HEVKR_PAR_TYPED_SET(SetString, const HevKrWString&, const std::string&,
                    SetString(HevKrString(v.data(), static_cast<int>(v.size()))))
HEVKR_PAR_TYPED_SET(SetWString, const HevKrWString&, const HevKrWString&, SetWString(v))
HEVKR_PAR_TYPED_SET(SetBool, int, bool, SetBool(v))
HEVKR_PAR_TYPED_SET(SetInt, int, int, SetInt(v))
HEVKR_PAR_TYPED_SET(SetDouble, int, double, SetDouble(v))
HEVKR_PAR_TYPED_SET(SetWString, int, const HevKrWString&, SetWString(v))

#undef HEVKR_PAR_TYPED_SET

void HevKrParList::SetIntAt(const HevKrWString& name, int index, int v) {
    HevKrRefPtr<HevKrParValue> holder;
    if (HevKrParValue* value = FindValueRaw(name, holder)) {
        // The order of arguments turns round here: this method takes the index before the value,
        // the parameter takes the value first. Both are int, so a swap would compile unnoticed.
        value->SetIntAt(v, index);
        AfterTypedSet(value);
    }
}

void HevKrParList::SetDoubleAt(const HevKrWString& name, int index, double v) {
    HevKrRefPtr<HevKrParValue> holder;
    if (HevKrParValue* value = FindValueRaw(name, holder)) {
        // Value first, then index, as in SetIntAt; int and double convert into each other, so the
        // compiler would accept the wrong order.
        value->SetDoubleAt(v, index);
        AfterTypedSet(value);
    }
}

void HevKrParList::SetIntAt(int firstId, int index, int v) {
    HevKrRefPtr<HevKrParValue> holder;
    if (HevKrParValue* value = FindValueRaw(firstId, holder)) {
        value->SetIntAt(v, index);
        AfterTypedSet(value);
    }
}

void HevKrParList::SetDoubleAt(int firstId, int index, double v) {
    HevKrRefPtr<HevKrParValue> holder;
    if (HevKrParValue* value = FindValueRaw(firstId, holder)) {
        value->SetDoubleAt(v, index);
        AfterTypedSet(value);
    }
}

void HevKrParList::SetMagnitude(const HevKrWString& name, int magnitude) {
    HevKrRefPtr<HevKrParValue> holder;
    if (HevKrParValue* value = FindValueRaw(name, holder)) {
        // Setting the magnitude it already has neither marks the parameter as modified nor
        // notifies. On a real change the new magnitude and the flag are in place before the
        // notification runs.
        if (value->GetMagnitude() != magnitude) {
            value->SetMagnitude(magnitude);
            value->SetModifiedFlag(true);
            value->OnMagnitudeChanged();
        }
    }
}

void HevKrParList::SetEnabled(const HevKrWString& name, bool enabled) {
    HevKrRefPtr<HevKrParUIValue> ui;
    FindUIValue(name, ui, -1);
    // Only a UI value can be enabled or disabled; when the search gives none, the call does
    // nothing. SetMinMax and SetRange behave alike.
    if (ui) {
        ui->SetEnabled(enabled);
    }
}

void HevKrParList::SetMinMax(const HevKrWString& name, double minimum, double maximum) {
    HevKrRefPtr<HevKrParUIValue> ui;
    FindUIValue(name, ui, -1);
    if (ui) {
        ui->SetMinimum(minimum);
        ui->SetMaximum(maximum);
    }
}

void HevKrParList::SetRange(const HevKrWString& name, double minimum, double maximum, double step) {
    HevKrRefPtr<HevKrParUIValue> ui;
    FindUIValue(name, ui, -1);
    if (ui) {
        ui->SetMinimum(minimum);
        ui->SetMaximum(maximum);
        ui->SetStepSize(step);
    }
}

void HevKrParList::MarkDynamic(const HevKrWString& name) {
    // An own child with this name settles the call. If it is a list, the UI value of the same name
    // inside it is marked; if it is anything else, nothing is marked and the arrays and sub-lists
    // are not visited.
    if (HevKrParBase* own = m_index.LookupName(name)) {
        if (auto* list = dynamic_cast<HevKrParList*>(own)) {
            HevKrRefPtr<HevKrParList> hold(list);
            HevKrRefPtr<HevKrParUIValue> ui;
            list->FindUIValue(name, ui, -1);
            if (ui) {
                ui->SetDynamic(true);
            }
        }
        return;
    }
    // Unlike the lookups, this does not stop at the first match: each array and each sub-list gets
    // its turn, so several values of the same name can be marked in one call.
    for (std::size_t i = 0; i < Arrays().size(); ++i) {
        HevKrRefPtr<HevKrParBase> hold = Arrays()[i];
        HevKrParArraySearch* array = AsArray(hold.Get());
        // The mark goes on the array's prototype, not on its existing elements. An array whose
        // prototype is missing or is not a list is passed over.
        auto* prototype = array != nullptr ? dynamic_cast<HevKrParList*>(array->GetPrototypeParameter()) : nullptr;
        if (prototype != nullptr) {
            HevKrRefPtr<HevKrParUIValue> ui;
            prototype->FindUIValue(name, ui, -1);
            if (ui) {
                ui->SetDynamic(true);
            }
        }
    }
    for (std::size_t i = 0; i < SubLists().size(); ++i) {
        HevKrRefPtr<HevKrParList> hold = SubLists()[i];
        hold->MarkDynamic(name);
    }
}

// Follows the same order as the general lookup, own match, arrays, then sub-lists, but accepts
// only arrays. The caller supplies the own match and a search by the same key, so that name and id
// share this walk.
template <class Search>
void HevKrParList::FindArrayWith(HevKrParBase* own, const Search& search, HevKrRefPtr<HevKrParBase>& out) const {
    out.Reset();
    if (own != nullptr) {
        // An own child of that key hides arrays further down, array or not.
        if (AsArray(own) != nullptr) {
            out = own;
        }
        // With a plain value "X" in this list and an array "X" in a sub-list, the result is empty.
        return;
    }
    for (std::size_t i = 0; i < Arrays().size() && !out; ++i) {
        HevKrRefPtr<HevKrParBase> hold = Arrays()[i];
        if (HevKrParArraySearch* array = AsArray(hold.Get())) {
            search(*array, out);
        }
    }
    for (std::size_t i = 0; i < SubLists().size() && !out; ++i) {
        HevKrRefPtr<HevKrParList> hold = SubLists()[i];
        search(*hold, out);
    }
}

void HevKrParList::FindArray(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out) const {
    FindArrayWith(m_index.LookupName(name),
                  [&](auto& where, HevKrRefPtr<HevKrParBase>& found) { where.FindArray(name, found); }, out);
}

void HevKrParList::FindArrayById(int firstId, HevKrRefPtr<HevKrParBase>& out) const {
    FindArrayWith(m_index.LookupId(firstId),
                  [&](auto& where, HevKrRefPtr<HevKrParBase>& found) { where.FindArrayById(firstId, found); },
                  out);
}

void HevKrParList::EnsureArrayElements(int index) {
    // The size is read again at each step and the array is held during its call, so the walk stays
    // valid if making an element changes this list.
    for (std::size_t i = 0; i < Arrays().size(); ++i) {
        HevKrRefPtr<HevKrParBase> hold = Arrays()[i];
        if (HevKrParArraySearch* array = AsArray(hold.Get())) {
            array->EnsureElement(index);
        }
    }
    // The recursion reaches the arrays of every list below this one, all with the same index.
    for (std::size_t i = 0; i < SubLists().size(); ++i) {
        HevKrRefPtr<HevKrParList> hold = SubLists()[i];
        hold->EnsureArrayElements(index);
    }
}

void HevKrParList::RefreshCurrentElementOf(const HevKrWString& name, int index) {
    // A name found directly in this list does not come from an array element, so there is nothing
    // to refresh.
    if (m_index.LookupName(name) != nullptr) {
        return;
    }
    for (std::size_t i = 0; i < Arrays().size(); ++i) {
        HevKrRefPtr<HevKrParBase> hold = Arrays()[i];
        HevKrParArraySearch* array = AsArray(hold.Get());
        if (array == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrParBase> found;
        array->FindParameter(name, found, -1);
        // The first array in which the name leads to a value is refreshed, and the walk ends
        // there. A match of another class does not count and the next array is tried. Sub-lists
        // are not searched.
        if (dynamic_cast<HevKrParValue*>(found.Get()) != nullptr) {
            array->RefreshCurrentElement(index);
            return;
        }
    }
}
