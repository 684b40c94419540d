/*
 * Drives the join and disassemble dialogs from parameter changes. Each constructor builds the
 * dialog group, links the operator's parameters into it by name and then prepares the selection
 * input that takes the picks. Changes arrive through OnParameterChanged, where code -1 refreshes
 * the buttons and other codes lead to the changed parameter. An accepted selection ends the pick
 * run; in the join it also marks an undo step and enables Preview and OK. The join further keeps
 * input removal and result mode from contradicting each other.
 */
#include "interaction/controllers/RynUIJoinCtrl.h"


#include <iterator>

#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynSelectionInput.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

const char16_t* const kJnLinked[] = {u"Surfaces", u"Curves", u"RemoveInput"};
const char16_t* const kDaLinked[] = {u"Input", u"KeepInput"};

HevKrWString JnW(const char16_t* text) { return HevKrWString(text); }

}  // namespace

// ------------------------------------------------------------------ join

const std::vector<const char16_t*>& RynUIJoinCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kJnLinked), std::end(kJnLinked));
    return names;
}

// "CreateFeature" is looked up but is not in kJnLinked, so the constructor's loop does not link
// it.
const std::vector<RynLookedUpName>& RynUIJoinCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Surfaces", HevKrParKindFeatureInput},
        {u"Curves", HevKrParKindFeatureInput},
        {u"RemoveInput", HevKrParKindBool},
        {u"CreateFeature", HevKrParKindInt},
    };
    return names;
}

RynUIJoinCtrl::RynUIJoinCtrl(HevKrParList* operatorList, int joinType) {
    // The group has to exist first: the code below uses Group() without a null test.
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynJoin", 7, 26, true);
    for (const char16_t* name : kJnLinked) {
        LinkParameter(operatorList, JnW(name));
    }
    InitDialogParameters(operatorList);
    Group()->storeSettings = true;
    const bool curves = joinType == 1;
    // Null when the group has no such input. The constructor then stops early, and
    // OnParameterChanged tests the pointer before each use.
    m_activeInput = HevKrRefPtr<HevKrParUISelInfo>(RynSelectionInput(Group(), curves ? u"Curves" : u"Surfaces"));
    if (!m_activeInput) {
        return;
    }
    m_activeInput->SetPrompt(JnW(curves ? u"SelectCurves" : u"SelectSurfaces"));
    m_activeInput->SetSelectionMode(1, 0, false, 0, false, false);
    if (curves) {
        m_activeInput->SetAllowedType(3);
        m_activeInput->AddAllowedType(4);
    } else {
        m_activeInput->SetAllowedType(6);
    }
    m_activeInput->SetHighlighted(true, true);
    // RegisterWithRequest takes no argument, so the request has to be set before it.
    m_activeInput->SetSelectionRequest(GetSelectionRequest());
    m_activeInput->RegisterWithRequest();
}

RynUIJoinCtrl::~RynUIJoinCtrl() { m_activeInput.Reset(); }

void RynUIJoinCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // Keeps the group alive until the handler returns, even if a call below drops the controller's
    // own reference.
    HevKrRefPtr<HevKrParUI> hold(group);
    // Code -1 names no parameter. Both buttons follow whether the active input holds a pick, so an
    // empty or absent input turns them off.
    if (idOrCode == -1) {
        const bool picked = m_activeInput && m_activeInput->GetBRepAccessCount() > 0;
        group->SetPreviewEnabled(picked, false);
        group->SetOkEnabled(picked, false);
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString& name = parameter->GetName();
    if (m_activeInput && name == m_activeInput->GetName()) {
        // An invalid selection leaves OK and Preview as they were.
        if (ValidateSelection()) {
            if (HevKrParUISelReq* request = GetSelectionRequest()) {
                request->EndSelection();
            }
            MarkUndoStep();
            group->needsApply = true;
            group->SetPreviewEnabled(true, false);
            group->SetOkEnabled(true, false);
        }
    } else if (name == JnW(u"RemoveInput")) {
        // Inputs may only go when no feature is to refer to them.
        if (group->GetBool(name)) {
            // If this change is reported back here, the branch below finds mode 2 and leaves
            // "RemoveInput" on, so the two rules do not undo each other.
            SetCreateFeature(2);
        }
    } else if (name == JnW(u"CreateFeature")) {
        if (group->GetInt(name) != 2) {
            // With removal on in mode 2, choosing mode 1 switches removal off. Going back to mode
            // 2 does not switch it on again.
            group->SetBool(JnW(u"RemoveInput"), false);
        }
    }
}

// ------------------------------------------------------------ disassemble

const std::vector<const char16_t*>& RynUIDisassembleCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kDaLinked), std::end(kDaLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIDisassembleCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Input", HevKrParKindFeatureInput},
        {u"KeepInput", HevKrParKindBool},
    };
    return names;
}

RynUIDisassembleCtrl::RynUIDisassembleCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynDisassemble", 14, 26, true);
    for (const char16_t* name : kDaLinked) {
        LinkParameter(operatorList, JnW(name));
    }
    InitDialogParameters(operatorList);
    Group()->storeSettings = true;
    if (HevKrParUISelInfo* input = RynSelectionInput(Group(), u"Input")) {
        input->SetPrompt(JnW(u"SelectSurface"));
        input->SetSelectionMode(1, 0, false, 0, false, false);
        input->SetAllowedType(6);
        input->AddAllowedType(3);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
}

RynUIDisassembleCtrl::~RynUIDisassembleCtrl() = default;

void RynUIDisassembleCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        group->SetOkEnabled(ValidateSelection(), false);
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    // Null for "KeepInput", which is a bool, so toggling that touches neither the preview nor the
    // pick run.
    const auto* input = dynamic_cast<const HevKrFeatureInput*>(parameter.Get());
    if (input != nullptr) {
        // The disassembly has no preview: a selection offers OK alone.
        group->SetPreviewEnabled(false, true);
    }
    // The pick run ends only once "Input" holds an object; a change that empties the input leaves
    // the run open.
    if (parameter->GetName() == JnW(u"Input") && input != nullptr && input->GetBRepAccessCount() > 0 &&
        GetSelectionRequest() != nullptr) {
        GetSelectionRequest()->EndSelection();
    }
}
