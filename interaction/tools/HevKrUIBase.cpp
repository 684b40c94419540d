/*
 * Implements the tree of UI elements: a base element bound to a parameter, and a list that holds
 * its children in a table sorted by name. Parameter changes travel down, either to every child or
 * through Route to the elements concerned, while edits, events and action requests climb the
 * parent links to the root. Lists own their children by reference; the link to the parent is a
 * bare pointer, so it has to be cleared whenever either side goes. Commits can be deferred through
 * one process-wide state, which FlushDeferredCommit carries out.
 */
#include "interaction/tools/HevKrUIBase.h"

#include "framework/HevKrParBase.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "model/parameters/HevKrParUI.h"

HevKrUIBase::HevKrUIBase(const HevKrString& name, const HevKrWString& parameterName)
    : m_name(name), m_parameterName(parameterName) {}

HevKrUIBase::HevKrUIBase(HevKrUIList* parent, const HevKrString& name, int kind) : m_name(name), m_kind(kind) {
    if (parent != nullptr) {
        // The list takes its reference during the call; the element must not
        // go when a refusal drops that reference again.
        AddRef();
        m_parent = parent;
        parent->AddChild(this);
        Release();
    }
}

// Cuts the upward links without touching the parent's table: a listed child has to be taken out
// with RemoveChild first, as ~HevKrUIArray does, or the table goes on holding it.
void HevKrUIBase::ClearTreeLinks() {
    if (m_parent != nullptr) {
        m_parent->ForgetOutside(this);
    }
    m_parent = nullptr;
    m_ownerArray = nullptr;
}

HevKrUIBase::~HevKrUIBase() {
    // The parent knows an unlisted child by a bare pointer in m_outside. It must leave there, or
    // ~HevKrUIList would write through it after the child is gone.
    if (m_parent != nullptr) {
        m_parent->ForgetOutside(this);
    }
    m_parent = nullptr;
    m_ownerArray = nullptr;
}

// The process-wide state of deferred commits.
struct HevKrUIDeferredCommit {
    bool mode = false;
    // True while FlushDeferredCommit runs a commit, which stops a flush started from inside it.
    bool running = false;
    // There is a single slot: of three edits made in deferred mode, the third is the one carried
    // out.
    HevKrUIEditState edit;
    HevKrRefPtr<HevKrParBase> parameter;
    HevKrRefPtr<HevKrUIBase> element;
};

namespace {
HevKrUIDeferredCommit& DeferredCommit() {
    static HevKrUIDeferredCommit state;
    return state;
}
}  // namespace

// Looks at the element's own parameter, then at that of the array owning it, then asks the parent.
// The parent is asked when the element, or its owner array if it has one, is unbound, or when an
// array search came back empty; outside an array, a bound list that lacks the name ends the
// search. For an item of index 2, a call with index -1 becomes 2 and keeps that on the way up,
// while an explicit 0 stays 0.
void HevKrUIBase::FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) {
    const HevKrRefPtr<HevKrUIBase> keep(this);
    HevKrUIBase* current = this;
    if (index < 0 && m_itemIndex >= 0) {
        index = m_itemIndex;
    }
    bool askParent = false;
    if (HevKrParBase* bound = m_parameter.Get()) {
        if (bound->GetName() == name) {
            out = bound;
        } else if (auto* list = dynamic_cast<HevKrParList*>(bound)) {
            list->FindParameter(name, out, index);
        } else if (auto* array = dynamic_cast<HevKrParArraySearch*>(bound)) {
            array->FindParameter(name, out, index);
            askParent = !out;
        }
    }
    if (m_ownerArray != nullptr) {
        current = m_ownerArray;
        if (auto* array = dynamic_cast<HevKrParArraySearch*>(m_ownerArray->m_parameter.Get())) {
            array->FindParameter(name, out, index);
            askParent = !out;
        }
    }
    if ((!current->m_parameter || askParent) && current->m_parent != nullptr) {
        current->m_parent->FindParameter(name, out, index);
    }
}

bool HevKrUIBase::NotifyParModify(int code) {
    HevKrParModifyEvent event(false, -1);
    return PostEvent(event, code);
}

// Climbs to the root, which does the work. An array item on the way replaces the index with its
// own, so with nested arrays the item nearest the root decides. A root bound to a HevKrParUI posts
// the change there, one bound to another parameter publishes a mesh change, and an unbound root
// does nothing.
void HevKrUIBase::UpdateDepFromUI(HevKrParBase* parameter, int state, int modifiers, bool onObject, int itemIndex) {
    if (m_parent != nullptr) {
        if (m_ownerArray != nullptr && m_itemIndex >= 0) {
            itemIndex = m_itemIndex;
        }
        m_parent->UpdateDepFromUI(parameter, state, modifiers, onObject, itemIndex);
        return;
    }
    if (auto* dialogList = dynamic_cast<HevKrParUI*>(m_parameter.Get())) {
        // A handler of the change may drop the tree's binding; keep holds the list until
        // PostUIChange returns.
        const HevKrRefPtr<HevKrParUI> keep(dialogList);
        dialogList->lastElementIndex = itemIndex;
        dialogList->PostUIChange(parameter, state, modifiers, 0, onObject);
        return;
    }
    if (m_parameter) {
        HevKrMeshChangeEvent event(state, modifiers, false);
        Publish(event, 0);
    }
}

void HevKrUIBase::SetParent(HevKrUIList* parent) {
    if (m_parent != nullptr && m_parent != parent) {
        // A refused child leaves the other list's watch; a listed one stays
        // listed there (the list holds it) but no longer points at it.
        m_parent->ForgetOutside(this);
    }
    // Points at the new list before AddChild, which refuses a child that belongs to another
    // parent. With null the element just loses its link.
    m_parent = parent;
    if (parent != nullptr) {
        AddRef();
        parent->AddChild(this);
        Release();
    }
}

bool HevKrUIBase::HasSameName(const HevKrUIBase* other) const { return other != nullptr && m_name == other->m_name; }

void HevKrUIBase::OnParModify(HevKrParBase*, bool) {}
void HevKrUIBase::OnChangeVisible(HevKrParBase*, bool) {}
void HevKrUIBase::OnChangeEnable(HevKrParBase*, bool) {}
void HevKrUIBase::OnChangeAttr(HevKrParBase*, bool) {}
void HevKrUIBase::OnChangeDynAttr(HevKrParBase*, bool) {}
void HevKrUIBase::OnChangeVariant(HevKrParBase*, bool) {}
void HevKrUIBase::InitFromParameter() {}
void HevKrUIBase::ResetParameterId() {}

bool HevKrUIBase::IsRoutedTo(HevKrParBase* parameter) { return IsBoundTo(parameter); }

void HevKrUIBase::SetParameter(HevKrParBase* parameter) {
    if (m_parameter.Get() != parameter) {
        m_parameter = parameter;
    }
}

void HevKrUIBase::RunCommit(HevKrParBase* parameter, const HevKrUIEditState& edit) {
    // Starts with -1 for no array item; UpdateDepFromUI fills in the index where the element sits
    // in an array.
    UpdateDepFromUI(parameter, edit.state, edit.modifiers, edit.onObject, -1);
}

// Dependents are updated first, then the parameter tells its subscribers, then the event climbs
// the tree. A suppressed edit is dropped, in deferred mode the edit is just stored, and with a
// null parameter the update runs but nothing is published.
void HevKrUIBase::CommitParChange(HevKrParBase* parameter, const HevKrUIEditState& edit, bool leaveBusyClear) {
    if (edit.suppress) {
        return;
    }
    HevKrUIDeferredCommit& deferred = DeferredCommit();
    if (deferred.mode) {
        deferred.edit = edit;
        deferred.parameter = parameter;
        deferred.element = this;
        return;
    }
    const HevKrRefPtr<HevKrUIBase> keep(this);
    const HevKrRefPtr<HevKrParBase> keepParameter(parameter);
    if (!leaveBusyClear) {
        m_busy = true;
    }
    RunCommit(parameter, edit);
    // Cleared before publishing, so handlers of the modify events find the element no longer busy.
    m_busy = false;
    if (parameter != nullptr) {
        parameter->PublishModify();
        NotifyParModify(parameter->GetFirstId());
    }
}

void HevKrUIBase::SetDeferredCommitMode(bool on) { DeferredCommit().mode = on; }

bool HevKrUIBase::IsDeferredCommitMode() { return DeferredCommit().mode; }

void HevKrUIBase::FlushDeferredCommit() {
    HevKrUIDeferredCommit& deferred = DeferredCommit();
    if (!deferred.mode) {
        return;
    }
    // Switched off first, so edits made by handlers during the commit are carried out at once
    // instead of being stored over the pending one.
    deferred.mode = false;
    if (!deferred.element) {
        deferred.parameter.Reset();
        return;
    }
    if (deferred.running) {
        return;
    }
    deferred.running = true;
    const HevKrRefPtr<HevKrUIBase> element = deferred.element;
    const HevKrRefPtr<HevKrParBase> parameter = deferred.parameter;
    const HevKrUIEditState edit = deferred.edit;
    element->m_busy = true;
    element->RunCommit(parameter.Get(), edit);
    element->m_busy = false;
    if (parameter) {
        parameter->PublishModify();
        element->NotifyParModify(parameter->GetFirstId());
    }
    deferred.parameter.Reset();
    deferred.element.Reset();
    deferred.running = false;
}

HevKrParUIValue* HevKrUIBase::FindUIValue(const HevKrWString& name) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(name, found, -1);
    // The tree keeps the parameter; the lookup's reference is not needed.
    return dynamic_cast<HevKrParUIValue*>(found.Get());
}

// Checks the element and its ancestors below the root. One owner array on the way is enough, so a
// child deep inside an array item counts too.
bool HevKrUIBase::IsInsideUIArray() const {
    const HevKrUIBase* element = this;
    while (element->m_parent != nullptr) {
        if (element->m_ownerArray != nullptr) {
            return true;
        }
        element = element->m_parent;
    }
    return false;
}

// Passes the event up level by level. A level with dispatch off stops it, notes that in its own
// m_missedEvent and makes the whole call return false.
bool HevKrUIBase::PostEvent(HevKrEvent& event, int code) {
    if (!m_dispatch) {
        m_missedEvent = true;
        return false;
    }
    if (m_parent != nullptr) {
        return m_parent->PostEvent(event, code);
    }
    // The root tells whoever listens to the tree.
    Publish(event, code);
    return true;
}

void HevKrUIBase::Clone(HevKrRefPtr<HevKrUIBase>& out) const { out.Reset(); }

void HevKrUIBase::RequestAction(const HevKrString& actionName, int kind, HevKrBaseUnknown* object) {
    if (m_parent != nullptr) {
        m_parent->RequestAction(actionName, kind, object);
    }
}

void HevKrUIBase::Show(bool visible) {
    m_visible = visible;
    Suppress(!visible);
}

void HevKrUIBase::Enable(bool enabled) { m_enabled = enabled; }

void HevKrUIBase::Suppress(bool suppressed) { m_suppressed = suppressed; }

void HevKrUIBase::Connect(HevKrParBase* group) {
    Bind(group);
    // Tells that a group was given, not that Bind found a parameter in it.
    m_connected = group != nullptr;
}

void HevKrUIBase::EnableOK(bool enabled) { m_okEnabled = enabled; }

void HevKrUIBase::EnablePreview(bool enabled) { m_previewEnabled = enabled; }

void HevKrUIBase::OnDialogSetup() {}

void HevKrUIBase::Disconnect() {
    m_parameter.Reset();
    m_connected = false;
}

// Without a parameter name the group itself is bound. With a name the group must be a list holding
// a child of that name; if not, found stays null and the former binding is given up.
void HevKrUIBase::Bind(HevKrParBase* group) {
    if (group == nullptr) {
        m_parameter.Reset();
        return;
    }
    if (m_parameterName.GetLength() == 0) {
        m_parameter = group;
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    if (auto* list = dynamic_cast<HevKrParList*>(group)) {
        list->FindChild(m_parameterName, found);
    }
    m_parameter = found;
}

void HevKrUIBase::OnParModify(HevKrParBase*) {}

void HevKrUIBase::OnParVisibility(HevKrParBase* parameter) {
    if (auto* value = dynamic_cast<HevKrParUIValue*>(parameter)) {
        Show(value->IsVisible());
    }
}

void HevKrUIBase::OnParVariant(HevKrParBase* parameter) {
    if (auto* value = dynamic_cast<HevKrParUIValue*>(parameter)) {
        m_variant = value->GetVariant();
    }
}

void HevKrUIBase::OnParEnable(HevKrParBase* parameter) {
    if (auto* value = dynamic_cast<HevKrParUIValue*>(parameter)) {
        Enable(value->IsEnabled());
    }
}

void HevKrUIBase::OnParAttributes(HevKrParBase*) {}

bool HevKrUIBase::IsBoundTo(const HevKrParBase* parameter) const {
    if (parameter == nullptr || !m_parameter) {
        return false;
    }
    // The id test also accepts a different object that carries the same id.
    return m_parameter.Get() == parameter || m_parameter->HasSameId(parameter);
}

HevKrUIBase* HevKrUIBase::GetRoot() {
    HevKrUIBase* element = this;
    while (element->m_parent != nullptr) {
        element = element->m_parent;
    }
    return element;
}

namespace {
HevKrString ElementName(const HevKrBaseUnknown* element) {
    const auto* uiElement = dynamic_cast<const HevKrUIBase*>(element);
    return uiElement != nullptr ? uiElement->GetName() : HevKrString();
}

// Byte order of the names, bytes compared unsigned; a prefix sorts first.
int CompareNames(const HevKrString& a, const HevKrString& b) {
    const int la = a.GetLength();
    const int lb = b.GetLength();
    const char* da = a.GetData();
    const char* db = b.GetData();
    for (int i = 0; i < la && i < lb; ++i) {
        // Unsigned, because a plain char may be signed: byte 0xC3 would then be negative and sort
        // before A.
        const auto ca = static_cast<unsigned char>(da[i]);
        const auto cb = static_cast<unsigned char>(db[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

// First capacity and growth step: the table goes from 10 to 20 when the eleventh child is added.
constexpr int kMapGrowth = 10;
}  // namespace

HevKrUIList::HevKrUIList(const HevKrString& name, const HevKrWString& parameterName)
    : HevKrUIBase(name, parameterName), m_map(new HevKrUIElementTable(kMapGrowth, &ElementName)) {}

HevKrUIList::~HevKrUIList() {
    // Refused children point here without being held: they must not keep a
    // pointer to a list that is gone.
    for (HevKrUIBase* outside : m_outside) {
        outside->m_parent = nullptr;
    }
    m_outside.clear();
    DropAllChildren();
}

void HevKrUIList::DropAllChildren() {
    // This copy holds the children until the function returns. By then the table is empty and they
    // no longer point here, so a child destroyed at that moment does not call back into this list.
    std::vector<HevKrRefPtr<HevKrUIBase>> children = Children();
    for (int i = 0; i < m_map->GetCount(); ++i) {
        m_map->EntryAt(i).element.Reset();
    }
    m_map->SetCount(0);
    m_cursor = 0;
    for (const auto& child : children) {
        // A child moved under another parent keeps that one.
        if (child->m_parent == this) {
            child->m_parent = nullptr;
        }
    }
}

// A snapshot with references: callers loop over it while handlers may add or remove children. The
// cast relies on AddChild, which puts HevKrUIBase elements into the table.
std::vector<HevKrRefPtr<HevKrUIBase>> HevKrUIList::Children() const {
    std::vector<HevKrRefPtr<HevKrUIBase>> children;
    children.reserve(static_cast<size_t>(m_map->GetCount()));
    for (int i = 0; i < m_map->GetCount(); ++i) {
        children.emplace_back(static_cast<HevKrUIBase*>(m_map->EntryAt(i).element.Get()));
    }
    return children;
}

// Binary search for the first entry not below the name, which is the match or the place to insert.
// With entries A, C, E and name D, middle 1 (C) moves low to 2 and middle 2 (E) moves high to 2,
// so slot 2 is returned with found false.
int HevKrUIList::FindSlot(const HevKrString& name, bool& found) const {
    int low = 0;
    int high = m_map->GetCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (CompareNames(m_map->EntryAt(middle).name, name) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    found = low < m_map->GetCount() && CompareNames(m_map->EntryAt(low).name, name) == 0;
    return low;
}

void HevKrUIList::ForgetOutside(HevKrUIBase* child) {
    for (auto it = m_outside.begin(); it != m_outside.end(); ++it) {
        if (*it == child) {
            m_outside.erase(it);
            return;
        }
    }
}

// True means newly listed. False covers null, a child of another parent, a cycle, a child already
// listed and a taken name; in the last case the child still gets its link to this list.
bool HevKrUIList::AddChild(HevKrUIBase* child) {
    if (child == nullptr || (child->m_parent != nullptr && child->m_parent != this)) {
        return false;
    }
    // Walks from this list to the root: taking an ancestor, or the list itself, as a child would
    // close a cycle, and loops that climb the parents would not end.
    for (HevKrUIBase* up = this; up != nullptr; up = up->m_parent) {
        if (up == child) {
            return false;
        }
    }
    bool found = false;
    const int slot = FindSlot(child->GetName(), found);
    if (found) {
        if (m_map->EntryAt(slot).element.Get() != child) {
            // Another child has the name: the new one is not listed, yet it
            // still reports to this list.
            child->m_parent = this;
            ForgetOutside(child);
            m_outside.push_back(child);
        }
        return false;
    }
    const int count = m_map->GetCount();
    if (count == m_map->GetCapacity()) {
        auto bigger = std::make_unique<HevKrUIElementTable>(count + kMapGrowth, &ElementName);
        *bigger = *m_map;
        m_map = std::move(bigger);
    }
    m_map->SetCount(count + 1);
    // Shifts from the end, so no entry is overwritten before it is copied: with 3 entries and slot
    // 1, entry 2 goes to 3, then 1 to 2.
    for (int i = count; i > slot; --i) {
        m_map->EntryAt(i).name = m_map->EntryAt(i - 1).name;
        m_map->EntryAt(i).element = m_map->EntryAt(i - 1).element;
    }
    // The entry is filed under the present name. To rename a listed child, take it out under the
    // old name, change m_name and add it again, as HevKrUIArray::OnArrayModify does; otherwise the
    // search misses it.
    m_map->EntryAt(slot).name = child->GetName();
    m_map->EntryAt(slot).element = child;
    child->m_parent = this;
    // A child refused earlier may come back under a free name; from here on the table holds it and
    // the watch ends.
    ForgetOutside(child);
    return true;
}

// Finds the entry by name alone and returns the slot it had, or -1. RemoveChild first checks that
// the entry is that very element.
int HevKrUIList::RemoveChildNamed(HevKrUIBase* element) {
    if (element == nullptr) {
        return -1;
    }
    bool found = false;
    const int slot = FindSlot(element->GetName(), found);
    if (!found) {
        return -1;
    }
    // The reference leaves the map before it is let go: the child's
    // destructor may look at this list.
    HevKrRefPtr<HevKrBaseUnknown> removed = m_map->EntryAt(slot).element;
    const int count = m_map->GetCount();
    for (int i = slot; i + 1 < count; ++i) {
        m_map->EntryAt(i).name = m_map->EntryAt(i + 1).name;
        m_map->EntryAt(i).element = m_map->EntryAt(i + 1).element;
    }
    // After the shift the last slot still repeats its neighbour, or holds the removed child
    // itself; emptying it leaves no extra reference past the count.
    m_map->EntryAt(count - 1).element.Reset();
    m_map->EntryAt(count - 1).name = HevKrString();
    m_map->SetCount(count - 1);
    auto* child = static_cast<HevKrUIBase*>(removed.Get());
    if (child->m_parent == this) {
        child->m_parent = nullptr;
    }
    return slot;
}

bool HevKrUIList::RemoveChild(HevKrUIBase* child) {
    if (child == nullptr) {
        return false;
    }
    bool found = false;
    const int slot = FindSlot(child->GetName(), found);
    if (!found || m_map->EntryAt(slot).element.Get() != child) {
        return false;
    }
    return RemoveChildNamed(child) >= 0;
}

HevKrUIBase* HevKrUIList::GetChildAt(int index) const {
    if (index < 0 || index >= GetChildCount()) {
        return nullptr;
    }
    return static_cast<HevKrUIBase*>(m_map->EntryAt(index).element.Get());
}

void HevKrUIList::FirstChild(HevKrRefPtr<HevKrUIBase>& out) {
    m_cursor = 0;
    out = GetChildAt(0);
}

// With 3 children, the calls after FirstChild give children 1 and 2, then null, and stay at null.
// The list has one cursor, so a walk should end before another starts.
void HevKrUIList::NextChild(HevKrRefPtr<HevKrUIBase>& out) {
    if (m_cursor < GetChildCount()) {
        ++m_cursor;
    }
    out = GetChildAt(m_cursor);
}

void HevKrUIList::OnParModify(HevKrParBase* parameter, bool force) {
    if (parameter == nullptr) {
        return;
    }
    // Unlike Route, this reaches every listed child, whether bound to the parameter or not.
    for (const auto& child : Children()) {
        child->OnParModify(parameter, force);
    }
}

void HevKrUIList::OnChangeVisible(HevKrParBase* parameter, bool force) {
    if (parameter == nullptr) {
        return;
    }
    for (const auto& child : Children()) {
        child->OnChangeVisible(parameter, force);
    }
}

void HevKrUIList::OnChangeEnable(HevKrParBase* parameter, bool force) {
    if (parameter == nullptr) {
        return;
    }
    for (const auto& child : Children()) {
        child->OnChangeEnable(parameter, force);
    }
}

void HevKrUIList::OnChangeAttr(HevKrParBase* parameter, bool force) {
    if (parameter == nullptr) {
        return;
    }
    for (const auto& child : Children()) {
        child->OnChangeAttr(parameter, force);
    }
}

void HevKrUIList::OnChangeDynAttr(HevKrParBase* parameter, bool force) {
    if (parameter == nullptr || !m_dynamicChildren) {
        return;
    }
    for (const auto& child : Children()) {
        child->OnChangeDynAttr(parameter, force);
    }
}

void HevKrUIList::OnChangeVariant(HevKrParBase* parameter, bool force) {
    if (parameter == nullptr) {
        return;
    }
    for (const auto& child : Children()) {
        child->OnChangeVariant(parameter, force);
    }
}

void HevKrUIList::InitFromParameter() {
    for (const auto& child : Children()) {
        child->InitFromParameter();
    }
}

void HevKrUIList::ResetParameterId() {
    for (const auto& child : Children()) {
        child->ResetParameterId();
    }
}

// The base calls Suppress, which reaches the children through the override below; they do not get
// Show themselves.
void HevKrUIList::Show(bool visible) { HevKrUIBase::Show(visible); }

void HevKrUIList::Enable(bool enabled) {
    HevKrUIBase::Enable(enabled);
    // A copy: a child's handler may change the list.
    const auto children = Children();
    for (const auto& child : children) {
        child->Enable(enabled);
    }
}

void HevKrUIList::Suppress(bool suppressed) {
    HevKrUIBase::Suppress(suppressed);
    const auto children = Children();
    for (const auto& child : children) {
        child->Suppress(suppressed);
    }
}

void HevKrUIList::Connect(HevKrParBase* group) {
    HevKrUIBase::Connect(group);
    const auto children = Children();
    for (const auto& child : children) {
        // Children get the same group as this list, not the parameter the list has bound.
        child->Connect(group);
    }
}

void HevKrUIList::Bind(HevKrParBase* group) {
    HevKrUIBase::Bind(group);
    const auto children = Children();
    for (const auto& child : children) {
        child->Bind(group);
    }
}

void HevKrUIList::Disconnect() {
    // The children go first; they may still look up the tree while they do.
    const auto children = Children();
    for (const auto& child : children) {
        child->Disconnect();
    }
    // Leaves the list empty, so a later Connect reaches just the children added after this.
    DropAllChildren();
    HevKrUIBase::Disconnect();
}

bool HevKrUIList::HasSameListName(const HevKrUIBase* other) const {
    const auto* list = dynamic_cast<const HevKrUIList*>(other);
    return list != nullptr && list->GetName() == GetName();
}

// Calls hook on this list if it is bound to the parameter, and on children that are not lists and
// want it. Child lists get descend, which brings them back here for their own turn. A HevKrUIArray
// is not a list, so it takes the hook branch and spreads the change over its items.
template <class Hook>
void HevKrUIList::Route(HevKrParBase* parameter, Hook hook, void (HevKrUIList::*descend)(HevKrParBase*)) {
    if (parameter == nullptr) {
        return;
    }
    // Keeps the parameter and this list alive while hooks run: a hook may
    // end the dialog.
    const HevKrRefPtr<HevKrParBase> keepParameter(parameter);
    const HevKrRefPtr<HevKrUIList> keepList(this);
    if (IsBoundTo(parameter)) {
        (this->*hook)(parameter);
    }
    // Taken after the list's own hook, which may have changed the children.
    const auto children = Children();
    for (const auto& child : children) {
        if (auto* list = dynamic_cast<HevKrUIList*>(child.Get())) {
            // The items of an array are served by their array.
            if (!(parameter->IsInsideArray() && list->IsInsideUIArray())) {
                (list->*descend)(parameter);
            }
        } else if (child->IsRoutedTo(parameter)) {
            (child.Get()->*hook)(parameter);
        }
    }
}

void HevKrUIList::RouteParModify(HevKrParBase* parameter) {
    // The cast picks the OnParModify with one argument; with the two-argument overload present,
    // the bare address would be ambiguous.
    Route(parameter, static_cast<void (HevKrUIBase::*)(HevKrParBase*)>(&HevKrUIBase::OnParModify),
          &HevKrUIList::RouteParModify);
}

void HevKrUIList::RouteVisibility(HevKrParBase* parameter) {
    Route(parameter, &HevKrUIBase::OnParVisibility, &HevKrUIList::RouteVisibility);
}

void HevKrUIList::RouteVariant(HevKrParBase* parameter) {
    Route(parameter, &HevKrUIBase::OnParVariant, &HevKrUIList::RouteVariant);
}

void HevKrUIList::RouteEnable(HevKrParBase* parameter) {
    Route(parameter, &HevKrUIBase::OnParEnable, &HevKrUIList::RouteEnable);
}

void HevKrUIList::RouteAttributes(HevKrParBase* parameter) {
    Route(parameter, &HevKrUIBase::OnParAttributes, &HevKrUIList::RouteAttributes);
}
