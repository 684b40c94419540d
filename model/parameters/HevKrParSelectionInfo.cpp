/*
 * Implements a dialog input that holds picked geometry items, the object types and counts it
 * accepts, and the state of a running pick. Item changes go through the base input first and are
 * then highlighted and published as events. A pick starts when the shared selection request is
 * asked to make this input current and the parent dialog is told its id; it finishes in
 * NotifySelectionDone, which stores the result flags, publishes the change and lets the parent
 * update its dependents. The request and the parent are both optional, so the methods that use
 * them test for null first.
 */
#include "model/parameters/HevKrParSelectionInfo.h"

#include <algorithm>

#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParUI.h"

namespace {

constexpr int kLowestType = HevKrSelectAll;
constexpr int kHighestType = HevKrSelectSubD;

// Relies on the selection codes being contiguous from HevKrSelectAll to HevKrSelectSubD; a code
// added outside that span would be refused by AddAllowedType and SetAllowedType.
bool IsKnownType(int code) { return code >= kLowestType && code <= kHighestType; }

// Gives null when the parent is of another class, which makes SendToDialog do nothing for an input
// that sits, for example, in a plain list.
HevKrParUI* DialogListOf(const HevKrParBase* parameter) {
    HevKrParBase* parent = parameter->GetParent();
    return HevKrIsA<HevKrParUI>(parent) ? static_cast<HevKrParUI*>(parent) : nullptr;
}

}  // namespace

HevKrParUISelInfo::HevKrParUISelInfo(const HevKrWString& name, int kind, bool withIds)
    : HevKrFeatureInput(name, kind, 0, false, withIds), m_prompt(DefaultPrompt()),
      m_title(u"ObjectSelection") {}

HevKrParUISelInfo::HevKrParUISelInfo(const HevKrParUISelInfo& source)
    : HevKrFeatureInput(source.GetName(), HevKrParKindUntyped, 0, false, false), m_prompt(DefaultPrompt()),
      m_title(u"ObjectSelection") {
    // The base is built untyped and without ids; the content arrives only here, through the same
    // path as a later copy between two existing inputs.
    CopySelectionFrom(&source);
}

HevKrParUISelInfo::~HevKrParUISelInfo() {
    // The parent may be going away itself: nothing is reported upwards from
    // here.
    SetParent(nullptr);
    // Inside a destructor the call resolves to this class's override, so remaining items still
    // lose their highlight while the members it reads are alive.
    RemoveAllBRepAccesses();
}

// ---------------------------------------------------------------- parameter slots

void HevKrParUISelInfo::Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const {
    // Only the low byte of the options decides the flag: 0x0001 gives true, 0x0100 gives false.
    CreateClone(out, (options & 0xFFu) != 0);
    if (out) {
        CompleteClone(out.Get());
    }
}

void HevKrParUISelInfo::CreateClone(HevKrRefPtr<HevKrParBase>& out, bool /*asUI*/) const {
    out = HevKrRefPtr<HevKrParBase>::Adopt(new HevKrParUISelInfo(*this));
}

// Accepts any feature input, not just this class, and therefore transfers the input part alone;
// visibility, variant and the other dialog attributes need CopySelectionFrom. A null or a
// parameter of another class leaves this object unchanged.
void HevKrParUISelInfo::AssignFrom(const HevKrParBase* other) {
    if (const auto* input = dynamic_cast<const HevKrFeatureInput*>(other)) {
        AssignInput(input);
    }
}

// ---------------------------------------------------------------- items

bool HevKrParUISelInfo::AddBRepAccess(HevKrBRepAccess* item) {
    // The base may refuse the item; in that case it is neither highlighted nor announced, and the
    // caller gets false.
    if (item == nullptr || !HevKrFeatureInput::AddBRepAccess(item)) {
        return false;
    }
    if (!m_itemMarkingOff) {
        item->SetObjectHighlight(true);
    }
    Publish(HevKrEventParUISelInfo::BRepAdded(this, item), 0);
    return true;
}

bool HevKrParUISelInfo::SetBRepAccess(HevKrBRepAccess* item) {
    // An empty item would become the only "item" of the input.
    if (item == nullptr) {
        return false;
    }
    // Keeps the item alive through the replacement and the event, even if the input's own list
    // held the last reference to it.
    HevKrRefPtr<HevKrBRepAccess> keep(item);
    if (!HevKrFeatureInput::SetBRepAccess(item)) {
        return false;
    }
    if (!m_itemMarkingOff) {
        item->SetObjectHighlight(true);
    }
    Publish(HevKrEventParUISelInfo::BRepSetted(this, item), 0);
    return true;
}

void HevKrParUISelInfo::RemoveAllBRepAccesses() {
    // Clearing an already empty input publishes nothing, so listeners see a Cleared event only
    // when items were really dropped.
    if (GetBRepAccessCount() == 0) {
        return;
    }
    // Has to come before the base call, because the list of items to reset is empty afterwards.
    ClearItemHighlights();
    HevKrFeatureInput::RemoveAllBRepAccesses();
    Publish(HevKrEventParUISelInfo::Cleared(this, nullptr), 0);
}

// Does the follow-up for one item that leaves the input: it resets the highlight and tells
// listeners, but does not touch the item list itself.
void HevKrParUISelInfo::OnBRepAccessRemoved(HevKrBRepAccess* item) {
    if (item == nullptr) {
        return;
    }
    if (!m_itemMarkingOff) {
        item->ClearObjectHighlight();
    }
    Publish(HevKrEventParUISelInfo::BRepRemoved(this, item), 0);
}

// ---------------------------------------------------------------- new slots

void HevKrParUISelInfo::NotifySelectionDone(bool a, bool b, bool c, bool d, bool e) {
    // The flags are stored before anything is published, so a listener reacting to the
    // modification already reads the new ones through GetDoneFlags or TakeDoneFlag.
    m_doneFlags[0] = a;
    m_doneFlags[1] = b;
    m_doneFlags[2] = c;
    m_doneFlags[3] = d;
    m_doneFlags[4] = e;
    m_selectionEnded = false;
    PublishPendingModify();
    if (m_request) {
        m_request->MarkPickCompleted();
    }
    if (GetParent() != nullptr) {
        // A counted reference holds the parent for the duration of the update, which may run code
        // that releases it elsewhere.
        HevKrRefPtr<HevKrParBase> parent(GetParent());
        parent->UpdateDependencies(GetFirstId(), true);
    }
}

void HevKrParUISelInfo::CopySelectionFrom(const HevKrParUISelInfo* other) {
    if (other == nullptr || other == this) {
        return;
    }
    AssignInput(other);
    // The members are written directly rather than through SetVisible, SetEnabled and SetVariant,
    // so copying raises none of their change events.
    m_visible = other->m_visible;
    m_enabled = other->m_enabled;
    m_variant = other->m_variant;
    m_reservedValue = other->m_reservedValue;
    m_keepHostSelection = other->m_keepHostSelection;
    m_keepFeedback = other->m_keepFeedback;
    m_extendedTypes = other->m_extendedTypes;
}

// ---------------------------------------------------------------- counts and types

bool HevKrParUISelInfo::SetSelectionMode(int minimum, int maximum, bool countReport, int selectionKind,
                                         bool assemble, bool multiplePick) {
    // Counts that no number of items could satisfy, or a kind the selection
    // agent does not know, would leave the dialog waiting for ever.
    if (minimum < 0 || maximum < 0 || (maximum > 0 && minimum > maximum) || selectionKind < 0 || selectionKind > 4) {
        return false;
    }
    m_minimumCount = minimum;
    m_maximumCount = maximum;
    m_countReport = countReport;
    m_selectionKind = selectionKind;
    SetAssembleMultiple(assemble);
    m_multiplePick = multiplePick;
    return true;
}

void HevKrParUISelInfo::GetRemainingCounts(int& missing, int& allowed, bool& countReport,
                                           int& selectionKind) const {
    const int n = GetBRepAccessCount();
    missing = std::max(m_minimumCount - n, 0);
    // Once the maximum is reached the full maximum is reported, not 0. With minimum 2 and maximum
    // 3, one item gives missing 1 and allowed 2; three items give missing 0 and allowed 3.
    allowed = n < m_maximumCount ? m_maximumCount - n : m_maximumCount;
    countReport = m_countReport;
    selectionKind = m_selectionKind;
}

// Keeps the list free of duplicates, which lets RemoveAllowedType erase a single entry and be sure
// the code is gone.
void HevKrParUISelInfo::AddOneType(int code) {
    if (std::find(m_allowedTypes.begin(), m_allowedTypes.end(), code) == m_allowedTypes.end()) {
        m_allowedTypes.push_back(code);
    }
}

bool HevKrParUISelInfo::AddAllowedType(int code) {
    if (!IsKnownType(code)) {
        return false;
    }
    // General codes are expanded into the specific ones they cover, because IsAllowedType looks
    // for an exact entry. Allowing curves on an empty list stores segment and curve; allowing
    // surfaces stores patch, SubD and surface.
    switch (code) {
    case HevKrSelectAll:
        for (int c = HevKrSelectPoint; c <= HevKrSelectSurfaceCorner; ++c) {
            AddOneType(c);
        }
        // The extended types depend on the flag at the time of the call; changing m_extendedTypes
        // later does not alter a list already filled.
        if (m_extendedTypes) {
            AddOneType(HevKrSelectControlPoint);
            AddOneType(HevKrSelectAnalysisCurve);
            AddOneType(HevKrSelectMesh);
        }
        AddOneType(HevKrSelectSubD);
        AddOneType(HevKrSelectPlane);
        AddOneType(HevKrSelectAll);
        break;
    case HevKrSelectCurve:
        AddOneType(HevKrSelectSegment);
        AddOneType(HevKrSelectCurve);
        break;
    case HevKrSelectSurface:
        AddOneType(HevKrSelectPatch);
        AddOneType(HevKrSelectSubD);
        AddOneType(HevKrSelectSurface);
        break;
    default:
        AddOneType(code);
        break;
    }
    return true;
}

bool HevKrParUISelInfo::SetAllowedType(int code) {
    // Checked here as well as in AddAllowedType, since the list is cleared in between and an
    // unknown code would otherwise leave the input accepting nothing.
    if (!IsKnownType(code)) {
        return false;
    }
    m_allowedTypes.clear();
    return AddAllowedType(code);
}

// Undoes one entry, not an expansion: after allowing curves, removing the curve code still leaves
// segments allowed. Returns false if the code was not in the list.
bool HevKrParUISelInfo::RemoveAllowedType(int code) {
    const auto position = std::find(m_allowedTypes.begin(), m_allowedTypes.end(), code);
    if (position == m_allowedTypes.end()) {
        return false;
    }
    m_allowedTypes.erase(position);
    return true;
}

bool HevKrParUISelInfo::IsAllowedType(int code) const {
    return std::find(m_allowedTypes.begin(), m_allowedTypes.end(), code) != m_allowedTypes.end();
}

// ---------------------------------------------------------------- UI attributes

void HevKrParUISelInfo::SetVisible(bool on) {
    // Setting the current value again publishes nothing, which also stops two controls that follow
    // each other from looping.
    if (on != m_visible) {
        m_visible = on;
        Publish(HevKrParUIChangeVisible(), 0);
    }
}

void HevKrParUISelInfo::SetEnabled(bool on) {
    if (on != m_enabled) {
        m_enabled = on;
        Publish(HevKrParUIChangeEnable(), 0);
    }
}

void HevKrParUISelInfo::SetVariant(int variant) {
    if (variant != m_variant) {
        m_variant = variant;
        Publish(HevKrParUIChangeVariant(), 0);
    }
}

void HevKrParUISelInfo::SetImplicit(bool on) {
    m_implicit = on;
    // Published on every call, even if the value stays the same, unlike the visible, enabled and
    // variant setters.
    Publish(HevKrParUIChangeAttr(), 0);
}

void HevKrParUISelInfo::SetImplicitPlane(bool on) {
    m_implicitPlane = on;
    Publish(HevKrParUIChangeAttr(), 0);
}

// ---------------------------------------------------------------- the selection request

void HevKrParUISelInfo::SetSelectionRequest(HevKrParUISelReq* request) { m_request = request; }

void HevKrParUISelInfo::RegisterWithRequest() {
    if (m_request) {
        m_request->AddInput(this);
    }
}

void HevKrParUISelInfo::UnregisterFromRequest() {
    if (m_request) {
        m_request->RemoveInput(this);
    }
}

HevKrFeature* HevKrParUISelInfo::GetRequestFeature() const {
    return m_request ? m_request->GetEditedFeature() : nullptr;
}

int HevKrParUISelInfo::CountRequest() { return m_request ? m_request->NextPickNumber(this) : 0; }

void HevKrParUISelInfo::GetOtherInputs(InputList& out) const {
    out.clear();
    if (!m_request) {
        return;
    }
    for (const auto& input : m_request->GetInputs()) {
        // An input with the same id counts as this one too, so a second object standing for the
        // same parameter is not listed as another input.
        if (input && input.Get() != this && !HasSameId(input.Get())) {
            out.push_back(input);
        }
    }
}

void HevKrParUISelInfo::LinkInput(HevKrParUISelInfo* other) {
    if (other == nullptr || other == this) {
        return;
    }
    // Links are kept on both sides, so either input finds the other. Each side is checked for
    // itself, and linking the same pair twice adds nothing.
    auto linkOne = [](HevKrParUISelInfo* from, HevKrParUISelInfo* to) {
        for (const auto& link : from->m_linked) {
            if (link->Get() == to) {
                return;
            }
        }
        from->m_linked.push_back(std::make_unique<HevKrSubscriberPtr<HevKrParUISelInfo>>(to));
    };
    linkOne(this, other);
    linkOne(other, this);
}

void HevKrParUISelInfo::UnlinkInput(HevKrParUISelInfo* other) {
    auto unlinkOne = [](HevKrParUISelInfo* from, const HevKrParUISelInfo* to) {
        auto& links = from->m_linked;
        for (auto it = links.begin(); it != links.end();) {
            // erase returns the following position, so the iterator is advanced only when nothing
            // was removed.
            it = (*it)->Get() == to ? links.erase(it) : std::next(it);
        }
    };
    if (other == nullptr) {
        return;
    }
    unlinkOne(this, other);
    unlinkOne(other, this);
}

void HevKrParUISelInfo::GetLinkedInputs(InputList& out) const {
    out.clear();
    for (const auto& link : m_linked) {
        // A link whose target is no longer there yields null and is skipped, so the result can be
        // shorter than m_linked.
        if (HevKrParUISelInfo* input = link->Get()) {
            out.emplace_back(input);
        }
    }
}

// ---------------------------------------------------------------- running a selection

void HevKrParUISelInfo::SendToDialog(int id) {
    if (HevKrParUI* dialog = DialogListOf(this)) {
        // The temporary reference holds the event only until this call returns.
        dialog->SetPendingSelectEvent(HevKrMakeRef<HevKrSelectEvent>(id).Get());
    }
}

void HevKrParUISelInfo::RequestSelection(bool force) {
    bool accepted = false;
    if (m_request) {
        // Held for the call: the request may drop its last other reference.
        HevKrRefPtr<HevKrParUISelReq> request(m_request.Get());
        accepted = request->RequestCurrent(this);
    }
    // Without force, the dialog is told only if the request accepted this input; with no request
    // set, nothing is sent. With force, the id is sent in either case.
    if (!accepted && !force) {
        return;
    }
    SendToDialog(GetFirstId());
}

// Publishes the select event through the parent at once instead of leaving it pending in the
// dialog, and does so whatever the request answers. The parent may be of any class here, but a
// request must be set.
void HevKrParUISelInfo::RequestSelectionNow() {
    if (!m_request) {
        return;
    }
    {
        HevKrRefPtr<HevKrParUISelReq> request(m_request.Get());
        request->RequestCurrent(this);
    }
    if (GetParent() != nullptr) {
        HevKrRefPtr<HevKrParBase> parent(GetParent());
        const int id = GetFirstId();
        parent->Publish(HevKrSelectEvent(id), id);
    }
}

void HevKrParUISelInfo::EndSelection() {
    m_active = false;
    SendToDialog(0);
    // m_active is a plain member and marks nothing by itself, so the input is flagged as modified
    // before the pending change is published.
    SetModifiedFlag(true);
    PublishPendingModify();
}

void HevKrParUISelInfo::SetActive(bool on) {
    m_active = on;
    SetModifiedFlag(true);
    PublishPendingModify();
}

bool HevKrParUISelInfo::IsAddSelectionMode() const {
    if (!IsAssembleMultiple()) {
        return false;
    }
    // With no global options available the value stays true, and the method then answers false.
    bool multipleSelection = true;
    if (const auto& options = HevKrGlobalOptions::Instance()) {
        options->GetBool(u"MultipleSelection", multipleSelection);
    }
    return !multipleSelection;
}

// Works once per pending value: the stored flag is handed over and reset, so a second call without
// a new one sets the assignment to false.
void HevKrParUISelInfo::ApplyPendingSystemAssignment() {
    SetAssignedBySystem(m_pendingSystemAssignment);
    m_pendingSystemAssignment = false;
}

// Takes the highlight off the items but keeps them in the input, and publishes nothing.
void HevKrParUISelInfo::ClearItemMarks() {
    if (m_itemMarkingOff) {
        return;
    }
    for (const auto& item : GetItems()) {
        if (item) {
            item->SetObjectHighlight(false);
        }
    }
}

bool HevKrParUISelInfo::TakeDoneFlag(bool clear) {
    // Index 3 is the fourth argument of NotifySelectionDone. With clear set, the flag is reported
    // once and then reads false until the next notification.
    const bool flag = m_doneFlags[3];
    if (clear) {
        m_doneFlags[3] = false;
    }
    return flag;
}

bool HevKrParUISelInfo::TakePendingNotification(int& value1, int& value2, int& value3, int& value4) {
    const bool pending = m_pendingNotification;
    // The outputs are written even if nothing is pending, so the return value decides whether they
    // mean anything. Reading resets flag and values; an immediate second call gives false and four
    // zeros.
    value1 = m_pendingValues[0];
    value2 = m_pendingValues[1];
    value3 = m_pendingValues[2];
    value4 = m_pendingValues[3];
    m_pendingNotification = false;
    std::fill(std::begin(m_pendingValues), std::end(m_pendingValues), 0);
    return pending;
}

// The caller must supply room for five flags; the array parameter is only a pointer and its size
// is not checked.
void HevKrParUISelInfo::GetDoneFlags(bool flags[5]) const { std::copy(m_doneFlags, m_doneFlags + 5, flags); }

void HevKrParUISelInfo::PublishActivateConversion(int value, int code) {
    Publish(HevKrUIActivateConversionEvent(value), code);
}

bool HevKrParUISelInfo::IsSelectableReference(const HevKrFeatureInfo* reference, int objectType) const {
    if (reference == nullptr || reference->GetObjectType() != objectType || reference->IsSubObject()) {
        return false;
    }
    const HevKrWString name = reference->GetName();
    // These names are refused even when the object type fits; the comparison is on the whole name,
    // so a name that merely contains one of them passes.
    static const char16_t* const construction[] = {u"GSMPlane", u"GSMPoint", u"GSMDirection", u"2DAxis_HDirection",
                                                    u"2DAxis_VDirection"};
    for (const char16_t* text : construction) {
        if (name == HevKrWString(text)) {
            return false;
        }
    }
    return m_symmetryAllowed || !(name == HevKrWString(u"RynXSymmetry"));
}

void HevKrParUISelInfo::SelectAllFromDocument() {
    // Runs only for selection kind 0; for the other kinds it returns without changing items or
    // notifying.
    if (m_selectionKind != 0) {
        return;
    }
    const bool points = IsAllowedType(HevKrSelectPoint);
    // One allowed type of a group is enough to admit the whole object class: an input that allows
    // only edges still collects curve references.
    const bool curves =
        IsAllowedType(HevKrSelectSegment) || IsAllowedType(HevKrSelectCurve) || IsAllowedType(HevKrSelectEdge);
    const bool surfaces =
        IsAllowedType(HevKrSelectPatch) || IsAllowedType(HevKrSelectSurface) || IsAllowedType(HevKrSelectSubD);
    InfoList found;
    const HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (document) {
        HevKrPartIterator iterator(document);
        iterator.Reset(false, true);
        HevKrFeatureInfo cursor;
        for (bool more = iterator.GetFirst(cursor); more; more = iterator.GetNext(cursor)) {
            if (!cursor.IsValid()) {
                continue;
            }
            // Object types of a reference: 0 point, 1 curve, 2 surface.
            if ((points && IsSelectableReference(&cursor, 0)) || (curves && IsSelectableReference(&cursor, 1)) ||
                (surfaces && IsSelectableReference(&cursor, 2))) {
                // The cursor is refilled on each step of the iteration, so a separate copy is
                // stored for every match.
                found.push_back(HevKrMakeRef<HevKrFeatureInfo>(cursor));
            }
        }
    }
    // Reached without a document or a match as well: the input then receives an empty list and the
    // pick is still reported as done. The items are restored from the new references before the
    // notification, so listeners find them in place.
    SetFeatureInfos(found);
    RestoreBReps();
    NotifySelectionDone(false, false, false, false, false);
}
