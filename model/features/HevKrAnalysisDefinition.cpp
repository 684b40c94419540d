/*
 * Ties an analysis operator to the name, type, serial number, visibility and status kept for it,
 * and passes changes between the operator and whoever watches the definition. Init must attach an
 * operator before there is anything to compute; until then most calls do nothing or return a fixed
 * answer. Changes to the model arrive as modification records, which either only mark the inputs
 * or lead to new results. Status 0 follows a finished update, 1 means that results are still owed,
 * and 2 keeps a visible definition from updating.
 */
#include "model/features/HevKrAnalysisDefinition.h"

#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/parameters/HevKrFeatureInput.h"

#include <algorithm>

namespace {

std::uint32_t g_analysisSerialCounter = 0;

}  // namespace

// Raises the counter before using it, so the first definition gets 1.
HevKrAnalysisDefinition::HevKrAnalysisDefinition()
    : m_serialNumber(static_cast<std::int32_t>(++g_analysisSerialCounter)) {}

HevKrAnalysisDefinition::~HevKrAnalysisDefinition() = default;

bool HevKrAnalysisDefinition::IsSame(const HevKrBaseUnknown* other) const {
    if (other != nullptr && HevKrIsA<HevKrAnalysisDefinition>(other)) {
        return IsSameDefinition(static_cast<const HevKrAnalysisDefinition*>(other));
    }
    return HevKrEventSubscriber::IsSame(other);
}

// Gives the definition a chosen number and lifts the shared counter if needed. With the counter at
// 5, setting 12 makes the next new definition 13, while setting 3 leaves the counter at 5. Whether
// another definition has the same number is not checked. Watchers are told after the new number is
// in place, and only if it differs.
bool HevKrAnalysisDefinition::SetSerialNumber(std::int32_t serial) {
    if (serial < 1 || serial > kMaxStoredSerial) {
        return false;
    }
    const std::int32_t oldSerial = m_serialNumber;
    m_serialNumber = serial;
    if (static_cast<std::uint32_t>(serial) > g_analysisSerialCounter) {
        g_analysisSerialCounter = static_cast<std::uint32_t>(serial);
    }
    if (oldSerial != serial) {
        // A copy: a watcher may stop watching while it is told.
        const std::vector<HevKrAnalysisSerialWatcher*> watchers = m_serialWatchers;
        for (HevKrAnalysisSerialWatcher* watcher : watchers) {
            watcher->OnSerialNumberChanged(this, oldSerial);
        }
    }
    return true;
}

// Watchers are held as plain pointers and not owned. Null and repeated entries are ignored, so one
// watcher gets one call per change.
void HevKrAnalysisDefinition::AddSerialWatcher(HevKrAnalysisSerialWatcher* watcher) {
    if (watcher != nullptr &&
        std::find(m_serialWatchers.begin(), m_serialWatchers.end(), watcher) == m_serialWatchers.end()) {
        m_serialWatchers.push_back(watcher);
    }
}

void HevKrAnalysisDefinition::RemoveSerialWatcher(HevKrAnalysisSerialWatcher* watcher) {
    auto found = std::find(m_serialWatchers.begin(), m_serialWatchers.end(), watcher);
    if (found != m_serialWatchers.end()) {
        m_serialWatchers.erase(found);
    }
}

std::uint32_t HevKrAnalysisDefinition::GetSerialCounter() { return g_analysisSerialCounter; }

void HevKrAnalysisDefinition::Init(const HevKrRefPtr<HevKrAnalysisOperator>& op, const HevKrWString& name,
                                   const HevKrWString& typeName) {
    // The old operator has to be released before m_operator is overwritten, as the pointer needed
    // for it is gone afterwards.
    if (m_operator && m_operator.Get() != op.Get()) {
        Unsubscribe(m_operator.Get());
    }
    m_operator = op;
    m_typeName = typeName;
    // An empty name keeps the present one, while the type name is replaced in any case.
    if (name.GetLength() > 0) {
        m_name = name;
    }
    m_status = 0;
    m_visible = true;
    if (m_operator) {
        Subscribe(m_operator.Get(), HevKrAnalysisOperator::ColorChangeEvent(),
                  &HevKrAnalysisDefinition::OnOperatorColorChange, 0);
        Subscribe(m_operator.Get(), HevKrAnalysisOperator::VisibleChangeEvent(),
                  &HevKrAnalysisDefinition::OnOperatorVisibleChange, 0);
    }
}

// Hands the operator the feature inputs among the direct children of its parameter list, in list
// order, before it builds its top operator. Without a list it gets an empty set of inputs.
void HevKrAnalysisDefinition::PrepareOperator() {
    if (!m_operator) {
        return;
    }
    HevKrBuildOperator::InputList inputs;
    inputs.reserve(10);
    if (const HevKrParList* list = m_operator->GetParameterList()) {
        for (int i = 0; i < list->GetChildCount(); ++i) {
            HevKrParBase* child = list->GetChildAt(i);
            if (child != nullptr && HevKrIsA<HevKrFeatureInput>(child)) {
                inputs.emplace_back(static_cast<HevKrFeatureInput*>(child));
            }
        }
    }
    m_operator->SetObjectList(inputs);
    m_operator->CreateTopOperator();
}

void HevKrAnalysisDefinition::SetParameterList(const HevKrRefPtr<HevKrParList>& list) {
    if (list && m_operator) {
        m_operator->SetParameterList(list);
        m_operator->ComputeResults(3);
    }
    m_status = 0;
}

void HevKrAnalysisDefinition::SetVisible(bool visible, bool recompute) {
    if (!m_operator) {
        return;
    }
    // The operator is told before m_visible changes. If it publishes its event during this call,
    // OnOperatorVisibleChange still sees the old value and passes the event on; in the other order
    // it would find both equal and stay silent.
    m_operator->SetVisible(visible);
    m_visible = visible;
    if (recompute) {
        m_operator->ComputeResults(3);
    }
}

void HevKrAnalysisDefinition::GetColor(HevKrColor& color) const {
    color = m_operator ? m_operator->GetColor() : HevKrColor();
}

void HevKrAnalysisDefinition::SetColor(const HevKrColor& color) {
    if (m_operator) {
        m_operator->SetColor(color);
    }
}

// Without an operator there is nothing to compute, which counts as success. An operator answer
// other than 0 gives false but leaves the status alone; only a caught exception sets it to 1.
bool HevKrAnalysisDefinition::Execute(int mode) {
    if (!m_operator) {
        return true;
    }
    // Held for the call: a handler of the operator may drop the definition.
    HevKrRefPtr<HevKrAnalysisOperator> op = m_operator;
    try {
        return op->ComputeResults(mode) == 0;
    } catch (const HevKrException&) {
        // Degenerate geometry: this analysis waits for the next change, the
        // others and the caller carry on.
        m_status = 1;
        return false;
    }
}

bool HevKrAnalysisDefinition::Update(const HevKrModificationList& records, int mode) {
    // A hidden analysis skips the work and reports success; status 1 records that its results are
    // out of date.
    if (!m_visible) {
        m_status = 1;
        return true;
    }
    if (!m_operator || m_status == 2) {
        return false;
    }
    // Held for the call: a handler of the operator may drop the definition.
    HevKrRefPtr<HevKrAnalysisOperator> op = m_operator;
    try {
        int answer = op->ApplyChanges(mode, records);
        // An input object came back (an undo of its deletion, a redo of the
        // command that made it): not every analysis makes a result for one
        // object alone, so it computes itself again.
        if (op->TakeInputsRestored()) {
            // A successful recompute keeps the answer of ApplyChanges, so it cannot turn a failure
            // into success; a failed one makes the answer 1.
            answer = op->ComputeResults(mode) == 0 ? answer : 1;
        }
        m_status = 0;
        return answer == 0;
    } catch (const HevKrException&) {
        m_status = 1;
        return false;
    }
}

// Passes the records to the inputs without computing, and marks the results as owed if any input
// took one.
bool HevKrAnalysisDefinition::ApplyModifications(const HevKrModificationList& records) {
    if (!m_operator) {
        return false;
    }
    HevKrModificationList applied;
    const bool any = m_operator->ApplyModificationInfoToInputs(records, &applied);
    if (any) {
        m_status = 1;
    }
    return any;
}

// Replaces the contents of out. A hidden analysis still gives its results when visibleOnly is
// false.
void HevKrAnalysisDefinition::GetResults(ResultList& out, bool visibleOnly) const {
    if (!m_operator || (visibleOnly && !m_visible)) {
        out.clear();
        return;
    }
    out = m_operator->GetResults();
}

void HevKrAnalysisDefinition::OnOperatorColorChange(HevKrAnalysisOperator::ColorChangeEvent&, HevKrEventSender&,
                                                    int) {
    Publish(HevKrAnalysisOperator::ColorChangeEvent(), 0);
}

void HevKrAnalysisDefinition::OnOperatorVisibleChange(HevKrAnalysisOperator::VisibleChangeEvent&, HevKrEventSender&,
                                                      int) {
    if (!m_operator) {
        return;
    }
    const bool visible = m_operator->IsVisible();
    if (visible == m_visible) {
        return;
    }
    // Stored before publishing, so a handler that asks the definition sees the new state.
    m_visible = visible;
    Publish(HevKrAnalysisOperator::VisibleChangeEvent(), 0);
}
