/*
 * Binds the data check's values to its dialog and reacts to changes in them. The constructor links
 * the values, applies the range table, prepares the input pick and marks the values to be stored.
 * From then on OnParameterChanged does the work: it keeps Input and InputAll from applying
 * together, marks an undo step when no slow test is on, and hands over to RefreshEnabled, which
 * derives the enabled states anew from the current switches rather than tracking them.
 */
#include "interaction/controllers/RynUITopologyCtrl.h"

#include <iterator>

#include "framework/HevKrParUIValue.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString TopoW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const TopokLinkedNames[] = {
    u"Input",   u"InputAll",    u"Hidden",         u"Order",    u"MaxOrder",     u"InvalidOrder",   u"Segments",
    u"MaxSegments", u"InvalidSegments", u"Edges", u"MinEdges", u"InvalidEdges", u"Area",           u"MinArea",
    u"InvalidArea", u"Doubles", u"TypeDoubles", u"InvalidDoubles", u"Curves",  u"Surfaces",
};

// Kept in the dialog's settings file.
const char16_t* const TopokStored[] = {
    u"InputAll", u"Hidden", u"Order",       u"MaxOrder", u"Segments", u"MaxSegments", u"Edges",
    u"MinEdges", u"Area",   u"MinArea",     u"Doubles",  u"TypeDoubles", u"Curves",   u"Surfaces",
};

struct TopoRange {
    const char16_t* name;
    double minimum;
    double maximum;  // < 0: the value's own
    double step;
};

const TopoRange TopokRanges[] = {
    {u"MaxOrder", 2, 16, 1},
    {u"MaxSegments", 1, -1, 1},
    {u"MinEdges", 0, -1, 1},
    {u"MinArea", 0, 1.0e10, 1},
};

}  // namespace

const std::vector<const char16_t*>& RynUITopologyCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(TopokLinkedNames), std::end(TopokLinkedNames));
    return names;
}

// Each pair names the dependent value first and its switch second; both are plain strings, so a
// swapped pair would still compile.
const std::vector<RynUITopologyCtrl::EnabledBy>& RynUITopologyCtrl::GetEnabledBy() {
    static const std::vector<EnabledBy> pairs = {
        {u"Hidden", u"InputAll"}, {u"MaxOrder", u"Order"}, {u"MaxSegments", u"Segments"},
        {u"MinEdges", u"Edges"},  {u"MinArea", u"Area"},   {u"TypeDoubles", u"Doubles"},
    };
    return pairs;
}

RynUITopologyCtrl::RynUITopologyCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynTopology", 11, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : TopokLinkedNames) {
        LinkParameter(operatorList, TopoW(name));
    }
    auto value = [group](const char16_t* name) {
        return dynamic_cast<HevKrParUIValue*>(group->FindParameter(TopoW(name)).Get());
    };
    for (const TopoRange& r : TopokRanges) {
        if (HevKrParUIValue* v = value(r.name)) {
            v->SetMinimum(r.minimum);
            // MaxOrder gets 2 to 16, while MaxSegments and MinEdges carry -1 and keep the upper
            // bound they came with.
            if (r.maximum >= 0) {
                v->SetMaximum(r.maximum);
            }
            v->SetStepSize(r.step);
        }
    }
    InitDialogParameters(operatorList);
    // Kept for the later reactions; null if Input is missing or of another kind, so each use tests
    // it.
    m_input = HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(TopoW(u"Input")).Get()));
    if (m_input) {
        m_input->SetPrompt(TopoW(u"SelectInput"));
        // The last argument passes back the current multiple-pick setting, so that it is kept.
        m_input->SetSelectionMode(1, 0, false, 0, false, m_input->IsMultiplePick());
        m_input->SetAllowedType(6);
        m_input->AddAllowedType(3);
        m_input->SetItemMarkingOff(true);
        m_input->SetSelectionFlag(false);
        m_input->SetSelectionRequest(GetSelectionRequest());
        m_input->RegisterWithRequest();
    }
    // Fourteen of the twenty linked values; Input and the five Invalid counts are left out, as
    // they belong to a single check.
    for (const char16_t* name : TopokStored) {
        if (HevKrParUIValue* v = value(name)) {
            v->SetDisplayHint(2);
        }
    }
    group->storeSettings = true;
}

RynUITopologyCtrl::~RynUITopologyCtrl() { m_input.Reset(); }

// A missing group or name counts as off; the look-up comes first, so the group is asked only about
// a parameter that exists.
bool RynUITopologyCtrl::GetBool(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr && group->FindParameter(TopoW(name)) && group->GetBool(TopoW(name));
}

bool RynUITopologyCtrl::InputHoldsObjects() const { return m_input && m_input->GetBRepAccessCount() > 0; }

void RynUITopologyCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (changed && idOrCode == -1) {
        group->SetOkEnabled(true, false);
        // With InputAll on there is nothing to pick, so the input asks for objects only when it is
        // off.
        if (!GetBool(u"InputAll") && m_input) {
            m_input->RequestSelection(false);
        }
    } else if (changed && idOrCode >= 0) {
        HevKrRefPtr<HevKrParBase> parameter;
        group->FindById(idOrCode, parameter, -1);
        if (parameter) {
            HandleCommonParameter(changed, parameter.Get());
            const HevKrWString& name = parameter->GetName();
            if (name == TopoW(u"Input")) {
                // A change of Input switches InputAll off, and switching InputAll on empties Input
                // below, so that one source of objects applies at a time.
                if (GetBool(u"InputAll")) {
                    group->SetBool(TopoW(u"InputAll"), false);
                }
                if (InputHoldsObjects() && GetSelectionRequest() != nullptr) {
                    GetSelectionRequest()->EndSelection();
                }
            } else if (name == TopoW(u"InputAll")) {
                if (GetBool(u"InputAll")) {
                    if (m_input) {
                        m_input->RemoveAllBRepAccesses();
                    }
                    if (GetSelectionRequest() != nullptr) {
                        GetSelectionRequest()->EndSelection();
                    }
                } else if (m_input) {
                    m_input->RequestSelection(false);
                }
            }
            // The area and doubles tests can take long: while one is on,
            // the check waits for Apply.
            if (!GetBool(u"Area") && !GetBool(u"Doubles")) {
                // The switches are read after the change: turning Area off while Doubles is off
                // marks the step at once, turning it on does not.
                MarkUndoStep();
            }
        }
    }
    RefreshEnabled();
}

// Needs a group, which the caller has checked. A switch that is missing reads as off and disables
// its limit.
void RynUITopologyCtrl::RefreshEnabled() {
    HevKrParUI* group = Group();
    for (const EnabledBy& pair : GetEnabledBy()) {
        if (auto* v = dynamic_cast<HevKrParUIValue*>(group->FindParameter(TopoW(pair.value)).Get())) {
            v->SetEnabled(GetBool(pair.switchName));
        }
    }
    // Preview needs something to check, either all objects or some in Input; OK is not touched
    // here.
    group->SetPreviewEnabled(GetBool(u"InputAll") || InputHoldsObjects(), false);
}
