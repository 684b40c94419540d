/*
 * Runs the curve trim dialog, which takes one curve and one reference and remembers where each was
 * clicked. The constructor links the parameters, looks up the inputs and settles the options that
 * exclude each other. Each later change passes through OnParameterChanged, which copies the pick
 * point into its position parameter, ends the selection when it has what it needs and repeats the
 * exclusion. OK and Preview are recomputed at the end of that path, whichever parameter was
 * involved.
 */
#include "interaction/controllers/RynUITrimCrvCtrl.h"

#include <iterator>

#include "features/other/RynTrimOperatorServices.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString TcW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kTcLinked[] = {
    u"TrimCrvInputCrv",     u"TrimCrvReference",   u"TrimCrvTrimReference", u"TrimCrvMinimumDistance",
    u"TrimCrvSplit",        u"TrimCrvExtrapolate", u"TrimCrvInvertInput",   u"TrimCrvInvertReference",
    u"PickPosInput",        u"PickPosReference",
};

bool TcIs(const HevKrParBase* p, const char16_t* name) { return p != nullptr && p->GetName() == TcW(name); }

}  // namespace

const std::vector<const char16_t*>& RynUITrimCrvCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kTcLinked), std::end(kTcLinked));
    return names;
}

// The names looked up in the operator with the kind expected of each. The extrapolation and the
// two invert options are linked into the dialog but do not appear here.
const std::vector<RynLookedUpName>& RynUITrimCrvCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"TrimCrvInputCrv", HevKrParKindFeatureInput}, {u"TrimCrvReference", HevKrParKindFeatureInput},
        {u"TrimCrvTrimReference", HevKrParKindBool},    {u"TrimCrvMinimumDistance", HevKrParKindBool},
        {u"TrimCrvSplit", HevKrParKindBool},            {u"PickPosInput", HevKrParKindPoint},
        {u"PickPosReference", HevKrParKindPoint},
    };
    return names;
}

RynUITrimCrvCtrl::RynUITrimCrvCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynTrimCrv", 10, 26, true);
    for (const char16_t* name : kTcLinked) {
        LinkParameter(operatorList, TcW(name));
    }
    InitDialogParameters(operatorList);
    // This has to follow the linking, because the inputs are found by name in the group. Both
    // blocks below are skipped if their input was not found.
    FindInputs();
    if (m_input) {
        m_input->SetPrompt(TcW(u"SingleCurveSelection"));
        m_input->SetSelectionMode(1, 1, true, 0, false, false);
        m_input->SetAllowedType(3);
        m_input->SetHighlighted(true, true);
        // The request is set first, since RegisterWithRequest takes no argument and works with
        // what the input holds.
        m_input->SetSelectionRequest(GetSelectionRequest());
        m_input->RegisterWithRequest();
    }
    if (m_reference) {
        m_reference->SetPrompt(TcW(u"ReferenceSelection"));
        m_reference->SetSelectionMode(1, 1, true, 2, false, false);
        m_reference->SetAllowedType(1);
        // SetAllowedType comes first and these types are then added to it, so the reference
        // accepts five types where the curve input accepts one.
        for (int type : {4, 3, 6, 12}) {
            m_reference->AddAllowedType(type);
        }
        m_reference->SetSelectionRequest(GetSelectionRequest());
        m_reference->RegisterWithRequest();
    }
    SetHiddenFeatureUpdateNeeded(true);
    // Stored values may have conflicting options on, so both rules run once here. The order
    // decides who wins: if "TrimCrvTrimReference" and "TrimCrvSplit" are both on, the first call
    // turns the split off, and the second then finds nothing to do.
    OnTrimReferenceChanged();
    OnSplitOrMinimumDistanceChanged();
}

RynUITrimCrvCtrl::~RynUITrimCrvCtrl() {
    m_input.Reset();
    m_reference.Reset();
    m_pickInput.Reset();
    m_pickReference.Reset();
}

// Fills the four members the other methods work with. A parameter that is missing or of another
// type leaves its member null, so each use tests it first.
void RynUITrimCrvCtrl::FindInputs() {
    HevKrParUI* group = Group();
    auto selection = [group](const char16_t* name) {
        return HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(TcW(name)).Get()));
    };
    auto value = [group](const char16_t* name) {
        return HevKrRefPtr<HevKrParUIValue>(dynamic_cast<HevKrParUIValue*>(group->FindParameter(TcW(name)).Get()));
    };
    m_input = selection(u"TrimCrvInputCrv");
    m_reference = selection(u"TrimCrvReference");
    m_pickInput = value(u"PickPosInput");
    m_pickReference = value(u"PickPosReference");
}

// Trimming the reference turns off the split and the minimum distance. Turning it off changes
// nothing else, so the other two do not come back by themselves.
void RynUITrimCrvCtrl::OnTrimReferenceChanged() {
    HevKrParUI* group = Group();
    if (group->FindParameter(TcW(u"TrimCrvTrimReference")) && group->GetBool(TcW(u"TrimCrvTrimReference"))) {
        for (const char16_t* name : {u"TrimCrvMinimumDistance", u"TrimCrvSplit"}) {
            if (group->FindParameter(TcW(name))) {
                group->SetBool(TcW(name), false);
            }
        }
    }
}

// The opposite direction of the same rule. The split and the minimum distance do not exclude each
// other; either one is enough to turn off trimming the reference.
void RynUITrimCrvCtrl::OnSplitOrMinimumDistanceChanged() {
    HevKrParUI* group = Group();
    auto on = [group](const char16_t* name) { return group->FindParameter(TcW(name)) && group->GetBool(TcW(name)); };
    if ((on(u"TrimCrvSplit") || on(u"TrimCrvMinimumDistance")) && group->FindParameter(TcW(u"TrimCrvTrimReference"))) {
        group->SetBool(TcW(u"TrimCrvTrimReference"), false);
    }
}

// The operator's own input check when there is one, else the same test on
// the group: both inputs hold an item.
bool RynUITrimCrvCtrl::HasRequiredInputs() const {
    if (HevKrBuildOperator* op = GetBuildOperator()) {
        return op->HasRequiredInputs();
    }
    return m_input && m_input->GetBRepAccessCount() > 0 && m_reference && m_reference->GetBRepAccessCount() > 0;
}

void RynUITrimCrvCtrl::SetOkAndPreview(bool valid) {
    Group()->SetOkEnabled(valid, false);
    Group()->SetPreviewEnabled(valid, false);
}

// Without this the buttons would keep their initial state until the first change, even when the
// dialog opens with both inputs already filled.
void RynUITrimCrvCtrl::OnInitEvent() {
    if (Group() != nullptr) {
        SetOkAndPreview(HasRequiredInputs());
    }
}

// Negative codes are ignored altogether. For others the common handling runs even when nothing
// changed or no parameter was found, and only the steps by name need a changed parameter.
void RynUITrimCrvCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr || idOrCode < 0) {
        return;
    }
    // Keeps the group alive to the end of the method, whatever the handlers called below release.
    HevKrRefPtr<HevKrParUI> hold(group);
    HevKrRefPtr<HevKrParBase> parameter;
    group->FindById(idOrCode, parameter, -1);
    HandleCommonParameter(changed, parameter.Get());
    if (changed && parameter) {
        HevKrParBase* p = parameter.Get();
        Krx3DPoint pick;
        if (TcIs(p, u"TrimCrvInputCrv")) {
            // A change without a pick point, such as the curve being removed, leaves the stored
            // position as it was and the selection running.
            if (m_input && m_input->GetPickPoint(pick, 0)) {
                if (m_pickInput) {
                    HevKrRefPtr<HevKrParValue> value(m_pickInput.Get());
                    HevKrParValueAccess(value).SetPoint(pick);
                }
                // The curve is normally picked first, so the selection goes on until there is a
                // reference too. If the reference is already there, a new curve completes the pair
                // and the selection ends.
                if (m_reference && m_reference->GetBRepAccessCount() > 0 && GetSelectionRequest() != nullptr) {
                    GetSelectionRequest()->EndSelection();
                }
            }
        } else if (TcIs(p, u"TrimCrvReference")) {
            if (m_reference && m_reference->GetPickPoint(pick, 0)) {
                if (m_pickReference) {
                    HevKrRefPtr<HevKrParValue> value(m_pickReference.Get());
                    HevKrParValueAccess(value).SetPoint(pick);
                }
                // A reference is the last thing to pick, so the selection ends here without asking
                // for the curve.
                if (GetSelectionRequest() != nullptr) {
                    GetSelectionRequest()->EndSelection();
                }
            }
        } else if (TcIs(p, u"TrimCrvTrimReference")) {
            OnTrimReferenceChanged();
        } else if (TcIs(p, u"TrimCrvSplit") || TcIs(p, u"TrimCrvMinimumDistance")) {
            OnSplitOrMinimumDistanceChanged();
        }
        // Steps are marked only while both inputs are filled; a half-finished choice leaves no
        // step behind.
        if (HasRequiredInputs()) {
            MarkUndoStep();
        }
    }
    // Runs after the branches above so that it sees the inputs as they are now. A removed curve
    // disables OK and Preview here.
    SetOkAndPreview(HasRequiredInputs());
    auto* op = dynamic_cast<RynTrimCrvOperatorServices*>(GetBuildOperator());
    // The flag is only ever raised in this method and is not lowered again when a later change
    // makes the operator keep its input.
    if (op != nullptr && op->RemovesInput()) {
        group->needsApply = true;
    }
}
