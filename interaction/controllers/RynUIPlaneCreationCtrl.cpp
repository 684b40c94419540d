#include "interaction/controllers/RynUIPlaneCreationCtrl.h"

#include <iterator>

#include "features/other/RynPlaneCreationOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString PlnW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kPcLinked[] = {u"Direction",     u"SelectionPos1", u"SelectionPos2", u"SelectionPos3",
                                     u"SelectionPos4", u"SelectionPos5", u"ViewNormal"};
const char16_t* const kPcInputs[] = {u"SelectionPos1", u"SelectionPos2", u"SelectionPos3", u"SelectionPos4",
                                     u"SelectionPos5"};
const char16_t* const kPcPrompts[] = {u"SelectPos1", u"SelectPos2", u"SelectPos3", u"SelectPosMean",
                                      u"SelectPosMean"};

// The pick point of the input's first item; false without one.
bool PcPickPoint(const HevKrParUISelInfo* input, Krx3DPoint& point) {
    return input != nullptr && input->GetBRepAccessCount() > 0 && input->GetPickPoint(point, 0);
}

}  // namespace

const std::vector<const char16_t*>& RynUIPlaneCreationCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kPcLinked), std::end(kPcLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIPlaneCreationCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Direction", HevKrParKindFrame},
        {u"SelectionPos1", HevKrParKindFeatureInput},
        {u"SelectionPos2", HevKrParKindFeatureInput},
        {u"SelectionPos3", HevKrParKindFeatureInput},
        {u"SelectionPos4", HevKrParKindFeatureInput},
        {u"SelectionPos5", HevKrParKindFeatureInput},
        {u"ViewNormal", HevKrParKindBool},
    };
    return names;
}

RynUIPlaneCreationCtrl::RynUIPlaneCreationCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynPlaneCreationCmd", 19, 26, true);
    for (const char16_t* name : kPcLinked) {
        LinkParameter(operatorList, HevKrWString(name));
    }
    InitDialogParameters(operatorList);
    HevKrParUI* group = Group();
    for (int i = 0; i < 5; ++i) {
        m_inputs[i] = HevKrRefPtr<HevKrParUISelInfo>(
            dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(PlnW(kPcInputs[i])).Get()));
        HevKrParUISelInfo* input = m_inputs[i].Get();
        if (input == nullptr) continue;
        input->SetPrompt(PlnW(kPcPrompts[i]));
        input->SetSelectionMode(1, 1, false, 0, false, false);
        if (i == 0) {
            // A free position: the host selection is not kept, candidates
            // are not marked.
            input->SetKeepHostSelection(false);
            input->SetItemMarkingOff(true);
        } else {
            input->SetExtendedTypes(true);
        }
        input->AddAllowedType(0);
        if (i == 1) input->SetKeepFeedback(true);
        input->SetSelectionFlag(i == 0);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
}

RynUIPlaneCreationCtrl::~RynUIPlaneCreationCtrl() {
    for (HevKrRefPtr<HevKrParUISelInfo>& input : m_inputs) input.Reset();
}

KrxMatPlane RynUIPlaneCreationCtrl::GetDirectionPlane() const {
    HevKrParUI* group = Group();
    if (group == nullptr || !group->FindParameter(PlnW(u"Direction"))) return KrxMatPlane();
    return HevKrParValueAccess(group, PlnW(u"Direction")).GetPlane();
}

void RynUIPlaneCreationCtrl::SetDirectionPlane(const KrxMatPlane& plane) {
    HevKrParUI* group = Group();
    if (group == nullptr || !group->FindParameter(PlnW(u"Direction"))) return;
    HevKrParValueAccess(group, PlnW(u"Direction")).SetPlane(plane);
}

void RynUIPlaneCreationCtrl::SetDirectionShown(bool shown) {
    if (HevKrParUI* group = Group()) {
        if (auto* direction = dynamic_cast<HevKrParUIValue*>(group->FindParameter(PlnW(u"Direction")).Get())) {
            direction->SetVisible(shown);
        }
    }
}

void RynUIPlaneCreationCtrl::OnInitEvent() { SetDirectionShown(false); }

void RynUIPlaneCreationCtrl::OnFirstPosition(HevKrParUISelInfo* input) {
    m_positions.clear();
    bool filled = false;
    if (input != nullptr && input->GetBRepAccessCount() > 0) {
        Krx3DPoint pick;
        bool control = false;
        Krx3DVector tangent, normal;
        input->GetPickPoint(pick, 0);
        Krx3DPoint projected = pick;
        const int geometry = input->ProjectPickPoint(projected, 0, control, tangent, normal);
        m_positions.push_back(pick);
        KrxMatPlane plane = GetDirectionPlane();
        plane.SetOrigin(pick);
        if (geometry == 1 || geometry == 3) {
            plane.SetNormal(tangent);
        } else if (geometry == 2 || geometry == 4) {
            plane.SetNormal(normal);
        }
        SetDirectionPlane(plane);
        filled = true;
    } else {
        if (m_inputs[1]) m_inputs[1]->RemoveAllBRepAccesses();
        if (m_inputs[2]) m_inputs[2]->RemoveAllBRepAccesses();
    }
    SetDirectionShown(filled);
    Group()->SetPreviewEnabled(filled, false);
    Group()->SetOkEnabled(filled, false);
}

void RynUIPlaneCreationCtrl::OnMeanPosition(HevKrParUISelInfo* input, HevKrParUISelInfo* other) {
    Krx3DPoint pick;
    if (!PcPickPoint(input, pick)) {
        if (HevKrParUISelReq* request = GetSelectionRequest()) request->EndSelection();
        return;
    }
    m_positions.push_back(pick);
    // Fewer than three positions leave the world XY plane.
    KrxMatPlane plane;
    PlaneFromPointList(m_positions, plane);
    SetDirectionPlane(plane);
    if (other != nullptr) {
        other->RemoveAllBRepAccesses();
        other->RequestSelection(false);
    }
}

void RynUIPlaneCreationCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -2 || idOrCode == -3) {
        auto* op = dynamic_cast<RynPlaneCreationOperator*>(GetBuildOperator());
        if (op != nullptr && group->GetBool(PlnW(u"ViewNormal"))) {
            HevKrCurrentView view;
            KrxMatPlane plane;
            view.GetViewPlane(plane);
            op->SetViewPlane(plane);
        }
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString& name = parameter->GetName();
    Krx3DPoint pick;
    if (name == PlnW(u"SelectionPos1")) {
        OnFirstPosition(m_inputs[0].Get());
    } else if (name == PlnW(u"SelectionPos2")) {
        if (PcPickPoint(m_inputs[1].Get(), pick)) {
            m_positions.push_back(pick);
            KrxMatPlane plane = GetDirectionPlane();
            Krx3DPoint origin;
            plane.GetOrigin(origin);
            plane.SetNormal(pick - origin);
            SetDirectionPlane(plane);
        }
    } else if (name == PlnW(u"SelectionPos3")) {
        if (PcPickPoint(m_inputs[2].Get(), pick)) {
            m_positions.push_back(pick);
            KrxMatPlane plane = GetDirectionPlane();
            Krx3DVector n;
            plane.GetNormal(n);
            Krx3DPoint origin;
            plane.GetOrigin(origin);
            const Krx3DVector v = pick - origin;
            // The plane through the origin, the former normal and the pick.
            if (!v.IsParallelTo(n)) {
                plane.SetAxes(n, n.Cross(v).Cross(n));
                SetDirectionPlane(plane);
            }
        }
    } else if (name == PlnW(u"SelectionPos4")) {
        OnMeanPosition(m_inputs[3].Get(), m_inputs[4].Get());
    } else if (name == PlnW(u"SelectionPos5")) {
        OnMeanPosition(m_inputs[4].Get(), m_inputs[3].Get());
    }
}
