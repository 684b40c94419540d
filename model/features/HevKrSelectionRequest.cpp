/*
 * Keeps an ordered list of selection inputs and a reference to the one now collecting picks, and
 * passes control from one to the next. AddInput links an input to the request; ActivateFirst or
 * ActivateNext then asks an input to start, and RequestCurrent records a registered input as
 * current. Inputs are compared through SameInput, so two objects with the same id count as one.
 * The pick tests read the items of the listed inputs or of the owner input and change nothing.
 */
#include "model/features/HevKrSelectionRequest.h"

#include <limits>

#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeature.h"

HevKrParUISelReq::HevKrParUISelReq() { m_inputs.reserve(4); }

// Initialize is virtual, but during construction the call reaches this class's version, not an
// override in a derived class.
HevKrParUISelReq::HevKrParUISelReq(HevKrBaseUnknown* setup) : HevKrParUISelReq() { Initialize(setup); }

HevKrParUISelReq::~HevKrParUISelReq() {
    m_ownerInput.Reset();
    m_editedFeature.Reset();
    m_current.Reset();
    m_inputs.clear();
}

// Two null pointers do not count as the same input, so comparing with an empty m_current answers
// false.
bool HevKrParUISelReq::SameInput(const HevKrParUISelInfo* a, const HevKrParUISelInfo* b) {
    if (a == b) {
        return a != nullptr;
    }
    return a != nullptr && b != nullptr && a->HasSameId(b);
}

int HevKrParUISelReq::IndexOfInput(const HevKrParUISelInfo* input) const {
    if (input == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        if (SameInput(m_inputs[i].Get(), input)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

HevKrParUISelInfo* HevKrParUISelReq::GetInput(int index) const {
    if (index < 0 || index >= GetInputCount()) {
        return nullptr;
    }
    return m_inputs[static_cast<std::size_t>(index)].Get();
}

// ---------------------------------------------------------------- slots

void HevKrParUISelReq::AddInput(HevKrParUISelInfo* input) {
    if (input == nullptr || IndexOfInput(input) >= 0) {
        return;
    }
    m_inputs.emplace_back(input);
    input->SetSelectionRequest(this);
}

void HevKrParUISelReq::RemoveInput(HevKrParUISelInfo* input) {
    if (input == nullptr) {
        return;
    }
    // Held for the call: the list may hold the last reference.
    const InputRef keep(input);
    // The selection ends while the input is still in the list; the position is looked up only
    // afterwards, so it fits the list as it then stands.
    if (SameInput(m_current.Get(), input)) {
        EndSelection();
    }
    const int index = IndexOfInput(input);
    if (index >= 0) {
        m_inputs.erase(m_inputs.begin() + index);
    }
    // With "QuickApply" the selection stays open; an input that left the
    // request must not stay its current one all the same.
    if (SameInput(m_current.Get(), input)) {
        m_current.Reset();
    }
}

bool HevKrParUISelReq::ActivateNext(int& id) {
    if (id > 0 && (!m_current || m_current->GetFirstId() != id)) {
        return false;
    }
    InputRef next;
    if (m_current) {
        const HevKrParUISelInfo& current = *m_current;
        const int count = current.GetBRepAccessCount();
        const int index = IndexOfInput(m_current.Get());
        // With minimum 1 and maximum 1, one item completes the input. With maximum 0 the count
        // report flag must be on, and reaching the minimum is then enough. An id of -1 or advance
        // mode 0 rules completion out, so next stays empty and the current selection is ended
        // below.
        const bool complete = id != -1 && count >= current.GetMinimumCount() &&
                              (current.GetMaximumCount() != 0 || current.GetCountReportFlag()) &&
                              count >= current.GetMaximumCount() && m_advanceMode != 0 && index >= 0;
        if (complete) {
            if (index + 1 < GetInputCount()) {
                next = m_inputs[static_cast<std::size_t>(index + 1)];
            } else if (m_advanceMode == 2) {
                // With a single input in mode 2 this is the same input again, which then starts
                // another round.
                next = m_inputs.front();
            }
        }
    } else if (!m_inputs.empty()) {
        next = m_inputs.front();
    }
    if (next) {
        // m_current is not set here: a registered input becomes current through RequestCurrent.
        // The local reference keeps the input alive during the call and for reading its id.
        next->RequestSelection(true);
        id = next->GetFirstId();
        return true;
    }
    // Called directly and not through EndSelection, so "QuickApply" does not keep the selection
    // open here.
    DeactivateCurrent();
    return false;
}

bool HevKrParUISelReq::RequestCurrent(HevKrParUISelInfo* input) {
    if (input == nullptr || SameInput(m_current.Get(), input)) {
        return false;
    }
    // An input that is not in the list still gets true, but m_current stays as it was. The former
    // current input is not told to end here.
    if (IndexOfInput(input) >= 0) {
        m_current = input;
    }
    return true;
}

void HevKrParUISelReq::ActivateFirst(bool force) {
    if (m_inputs.empty()) {
        return;
    }
    const InputRef first = m_inputs.front();
    m_current = first;
    first->RequestSelection(force);
}

void HevKrParUISelReq::EndSelection() {
    bool quickApply = false;
    if (const auto& options = HevKrGlobalOptions::Instance()) {
        // The selection stays open only if the option is found and on; without options, or without
        // this one, it ends.
        if (options->GetBool(u"QuickApply", quickApply) && quickApply) {
            return;
        }
    }
    DeactivateCurrent();
}

void HevKrParUISelReq::DeactivateCurrent() {
    if (!m_current) {
        return;
    }
    // The second reference keeps the input alive while it ends its selection. m_current is let go
    // only after that, so the input still counts as current during its own EndSelection.
    const InputRef current = m_current;
    current->EndSelection();
    m_current.Reset();
}

bool HevKrParUISelReq::IsFeatureResult(const HevKrFeatureInfo* reference) const {
    return m_editedFeature && reference != nullptr && m_editedFeature->IsResultObject(reference);
}

bool HevKrParUISelReq::IsFeatureResultObject(const HevKrFeatureInfo* reference) const {
    if (!m_editedFeature || reference == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrFeatureInfo> parent;
    reference->GetParentInfo(parent);
    return parent && m_editedFeature->IsResultObject(parent.Get());
}

bool HevKrParUISelReq::IsPickedInOtherInput(const HevKrFeatureInfo* reference) const {
    if (reference == nullptr) {
        return false;
    }
    for (const auto& input : m_inputs) {
        // Without a current input nothing is skipped here, and the items of the whole list are
        // searched.
        if (!input || SameInput(input.Get(), m_current.Get())) {
            continue;
        }
        for (const auto& item : input->GetItems()) {
            if (!item || item->GetReplacementInfo() != nullptr) {
                continue;
            }
            const HevKrFeatureInfo* own = item->GetFeatureInfo();
            if (own != nullptr && own->IsSameObject(reference)) {
                return true;
            }
        }
    }
    return false;
}

bool HevKrParUISelReq::AreInputsComplete() const {
    for (const auto& input : m_inputs) {
        if (!input || !input->GetSelectionFlag()) {
            continue;
        }
        const int count = input->GetBRepAccessCount();
        // A maximum of 0 means no upper limit: minimum 1, maximum 0 accepts 5 items, while minimum
        // 2, maximum 3 refuses 4. A request with no inputs is complete.
        if (count < input->GetMinimumCount() || (input->GetMaximumCount() > 0 && count > input->GetMaximumCount())) {
            return false;
        }
    }
    return true;
}

void HevKrParUISelReq::Initialize(HevKrBaseUnknown* /*setup*/) {}

// ---------------------------------------------------------------- plain operations

void HevKrParUISelReq::SetEditedFeature(HevKrFeature* feature) { m_editedFeature = feature; }

int HevKrParUISelReq::NextPickNumber(const HevKrParUISelInfo* caller) {
    if (caller == nullptr) {
        return 0;
    }
    // The counter only grows; it stops at its largest value rather than wrap.
    if (m_pickCounter < std::numeric_limits<int>::max()) {
        ++m_pickCounter;
    }
    return m_pickCounter;
}

// Drops the references without calling EndSelection on the current input. The owner input, advance
// mode, pick counter and completed-pick mark keep their values.
void HevKrParUISelReq::ClearRequest() {
    m_inputs.clear();
    m_inputs.shrink_to_fit();
    m_current.Reset();
    m_editedFeature.Reset();
}

void HevKrParUISelReq::SetOwnerInput(bool set, HevKrParUISelInfo* input) {
    if (set) {
        m_ownerInput = input;
    } else {
        m_ownerInput.Reset();
    }
}

bool HevKrParUISelReq::IsPickAllowedByOwner(const HevKrFeatureInfo* reference) const {
    // These cases come before the null test, so a null reference is allowed while no owner
    // restriction applies and refused once one does.
    if (!m_ownerInput || !m_current || SameInput(m_ownerInput.Get(), m_current.Get()) ||
        !m_current->IsOwnerRestricted()) {
        return true;
    }
    if (reference == nullptr) {
        return false;
    }
    // Unlike IsPickedInOtherInput, items with a replacement count here too, through their own
    // reference. An owner without items refuses each object.
    for (const auto& item : m_ownerInput->GetItems()) {
        if (!item) {
            continue;
        }
        const HevKrFeatureInfo* own = item->GetFeatureInfo();
        if (own != nullptr && own->IsSameObject(reference)) {
            return true;
        }
    }
    return false;
}
