/*
 * Links the ruler operator's values into a dialog group and turns two events into ruler moves. The
 * start code -1 writes the model centre into the ruler's point; a change of the button opens a
 * pick, whose result comes back later as a change of the selection parameter and is then written
 * to the same point. The constructor looks up and caches the parameters after linking them, and
 * the reactions test those cached pointers before use.
 */
#include "interaction/controllers/RynUIRulerCtrl.h"

#include <iterator>

#include "features/other/RynRulerOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

const char16_t* const kRulerLinked[] = {u"Ruler3DType", u"SelectRulerOrigin", u"SelectedPosition",
                                        u"RulerToolParameter"};

HevKrWString RlW(const char16_t* text) { return HevKrWString(text); }

}  // namespace

const std::vector<const char16_t*>& RynUIRulerCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kRulerLinked), std::end(kRulerLinked));
    return names;
}

RynUIRulerCtrl::RynUIRulerCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynRuler", 8, 26, true);
    for (const char16_t* name : kRulerLinked) {
        LinkParameter(operatorList, HevKrWString(name));
    }
    InitDialogParameters(operatorList);
    HevKrParUI* group = Group();
    // The ruler type is what the settings file brings back between runs.
    group->storeSettings = true;
    m_type = group->FindParameter(RlW(u"Ruler3DType"));
    if (auto* type = dynamic_cast<HevKrParUIValue*>(m_type.Get())) {
        // Kept in the group's own settings file.
        type->SetDisplayHint(2);
    }
    m_selectOrigin = group->FindParameter(RlW(u"SelectRulerOrigin"));
    m_ruler = group->FindParameter(RlW(u"RulerToolParameter"));
    if (m_selectOrigin) {
        group->SetBool(RlW(u"SelectRulerOrigin"), false);
    }
    // The cast gives null when the parameter is absent or of another kind; the pick setup is then
    // skipped and the button has nothing to open.
    m_position = HevKrRefPtr<HevKrParUISelInfo>(
        dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(RlW(u"SelectedPosition")).Get()));
    if (m_position) {
        m_position->SetPrompt(RlW(u"SelectRulerPosition"));
        m_position->SetSelectionMode(1, 1, false, 0, false, false);
        // A point on any object: the extended types come with the picks on
        // objects.
        m_position->SetExtendedTypes(true);
        m_position->SetAllowedType(0);
        m_position->SetSelectionFlag(false);
        m_position->SetSelectionRequest(GetSelectionRequest());
        m_position->RegisterWithRequest();
    }
}

RynUIRulerCtrl::~RynUIRulerCtrl() {
    m_position.Reset();
    m_type.Reset();
    m_selectOrigin.Reset();
    m_ruler.Reset();
}

void RynUIRulerCtrl::ShowRuler() {
    if (auto* value = dynamic_cast<HevKrParUIValue*>(m_ruler.Get())) {
        value->SetVisible(true);
    }
}

// Needs both the ruler operator, which supplies the centre, and the linked point; with either
// missing, nothing moves and the ruler is not shown here.
void RynUIRulerCtrl::PlaceAtModelCentre() {
    const auto* op = dynamic_cast<const RynRulerOperator*>(GetBuildOperator());
    if (op == nullptr || !m_ruler) {
        return;
    }
    HevKrParValueAccess(Group(), RlW(u"RulerToolParameter")).SetPoint(op->GetModelCenter());
    ShowRuler();
}

void RynUIRulerCtrl::TakePickedPosition() {
    // Exactly one pick counts. With none, or with several, the ruler stays where it is, and the
    // running selection is still ended below.
    if (m_position && m_position->GetBRepAccessCount() == 1) {
        Krx3DPoint picked;
        // When no point can be read from the pick the ruler keeps its place, but the pick is
        // emptied and the ruler shown all the same.
        if (m_position->GetPickPoint(picked, 0) && m_ruler) {
            HevKrParValueAccess(Group(), RlW(u"RulerToolParameter")).SetPoint(picked);
        }
        // The next pick starts empty.
        m_position->RemoveAllBRepAccesses();
        ShowRuler();
    }
    if (HevKrParUISelReq* request = GetSelectionRequest()) {
        request->EndSelection();
    }
}

void RynUIRulerCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // Holds a reference so that the group outlives the reactions below, whatever they release.
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        PlaceAtModelCentre();
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString& name = parameter->GetName();
    if (name == RlW(u"SelectRulerOrigin")) {
        // A button: every change asks for a new origin and returns to false.
        if (m_position) {
            m_position->RequestSelection(false);
        }
        group->SetBool(name, false);
    } else if (name == RlW(u"SelectedPosition")) {
        TakePickedPosition();
    }
}
