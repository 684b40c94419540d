/*
 * Drives the fill dialog through one parameter group that holds linked operator values next to
 * values that exist in the dialog alone. The constructor fills the group, sets ranges and prepares
 * the curve selection; after that OnParameterChanged dispatches on the name of the changed value.
 * Copying the common continuity, stepping a side or removing a curve changes the per-side values,
 * and UpdateSideTools then derives handles, visibility and the common continuity from them. The
 * selection check runs last and decides the buttons and the undo step. Values are looked up by
 * name at each use, so the name tables are what ties the methods together.
 */
#include "interaction/controllers/RynUIFillCtrl.h"
#include "interaction/controllers/RynChangedParameter.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "framework/HevKrParUIValue.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/win/win_api.h"
#include "topology/HevKrTopBody.h"

namespace {

HevKrWString FillW(const char16_t* text) { return HevKrWString(text); }

// The high bit of GetKeyState tells that the key is held, while the low bit is a toggle state,
// hence the mask. 0x11 is the virtual key code of Ctrl.
bool FillCtrlDown() { return (GetKeyState(0x11) & 0x8000) != 0; }

// Both the constructor and GetLinkedNames walk this table, so a name added here is linked and
// reported alike.
const char16_t* const kFillLinked[] = {u"Curves",      u"Continuity",  u"Continuity1", u"Continuity2",
                                       u"Continuity3", u"Continuity4", u"Tolerance"};
// This table and the three below it run in parallel: index i belongs to side i + 1 in each, so
// their order must stay the same.
const char16_t* const kFillSideContinuity[] = {u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"};
const char16_t* const kFillAction[] = {u"ContinuityAction1", u"ContinuityAction2", u"ContinuityAction3",
                                       u"ContinuityAction4"};
const char16_t* const kFillSupport[] = {u"ContinuitySupport1", u"ContinuitySupport2", u"ContinuitySupport3",
                                        u"ContinuitySupport4"};
const char16_t* const kFillRemove[] = {u"RemoveCurve1", u"RemoveCurve2", u"RemoveCurve3", u"RemoveCurve4"};

// The side number 1 to 4 of a name of the list; 0 for none.
int FillSideOf(const HevKrWString& name, const char16_t* const (&names)[4]) {
    // "ContinuityAction3" sits at index 2 and gives 3. Because 0 means no match, the caller can
    // use the result as its test and as the side number at once.
    for (int i = 0; i < 4; ++i) {
        if (name == FillW(names[i])) {
            return i + 1;
        }
    }
    return 0;
}

}  // namespace

const std::vector<const char16_t*>& RynUIFillCtrl::GetLinkedNames() {
    // Built at the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<const char16_t*> names(std::begin(kFillLinked), std::end(kFillLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIFillCtrl::GetLookedUpNames() {
    // The lambda runs once and yields 20 entries: 4 common ones and 4 for each of the 4 sides. The
    // kinds must agree with those the constructor gives the dialog values.
    static const std::vector<RynLookedUpName> names = [] {
        std::vector<RynLookedUpName> all = {{u"Curves", HevKrParKindFeatureInput},
                                            {u"Continuity", HevKrParKindInt},
                                            {u"Tolerance", HevKrParKindDouble},
                                            {u"GlobalPointTolPar", HevKrParKindDouble}};
        for (int i = 0; i < 4; ++i) {
            all.push_back({kFillSideContinuity[i], HevKrParKindInt});
            all.push_back({kFillAction[i], HevKrParKindBool});
            all.push_back({kFillSupport[i], HevKrParKindAxis});
            all.push_back({kFillRemove[i], HevKrParKindBool});
        }
        return all;
    }();
    return names;
}

RynUIFillCtrl::RynUIFillCtrl(HevKrParList* operatorList, bool editFlag) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynFill", 7, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kFillLinked) {
        LinkParameter(operatorList, FillW(name));
    }
    auto tolerance = HevKrMakeRef<HevKrParUIValue>(FillW(u"GlobalPointTolPar"), HevKrParKindDouble, true);
    // The point tolerance is tied to the global option by name, for a new and an edited fill
    // alike; the fill's own "Tolerance" gets this tie only when it is new.
    tolerance->SetOptionLinkFlag(true);
    tolerance->SetOptionLinkName(FillW(u"PointTolerance"));
    AddDialogParameter(HevKrRefPtr<HevKrParBase>(tolerance.Get()));
    for (const char16_t* name : kFillAction) {
        auto action = HevKrMakeRef<HevKrParUIValue>(FillW(name), HevKrParKindBool, true);
        action->SetBool(false);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(action.Get()));
        // Of the dialog values made here the action ones alone get a tool attribute, and they get
        // it after joining the group.
        action->CreateToolAttr();
    }
    for (const char16_t* name : kFillSupport) {
        auto support = HevKrMakeRef<HevKrParUIValue>(FillW(name), HevKrParKindAxis, true);
        // The handles start hidden, as there is no curve to place them on yet; UpdateSideTools
        // shows one per curve.
        support->SetVisible(false);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(support.Get()));
    }
    for (const char16_t* name : kFillRemove) {
        auto remove = HevKrMakeRef<HevKrParUIValue>(FillW(name), HevKrParKindBool, true);
        remove->SetBool(false);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(remove.Get()));
    }
    InitDialogParameters(operatorList);
    group->storeSettings = true;
    group->optionSettings = true;
    // The upper limit 2 is the same one StepSide stops at. UpdateSideTools also writes -1 here, as
    // the mark for sides that differ.
    if (HevKrParUIValue* continuity = Value(u"Continuity")) {
        continuity->SetMaximum(2);
        continuity->SetDisplayHint(2);
    }
    if (HevKrParUIValue* tol = Value(u"Tolerance")) {
        tol->SetStepSize(0.001);
        tol->SetMinimum(0.0001);
        if (!editFlag) {
            tol->SetOptionLinkFlag(true);
            tol->SetOptionLinkName(FillW(u"PointTolerance"));
        }
    }
    if (auto* curves = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(FillW(u"Curves")).Get())) {
        curves->SetPrompt(FillW(u"SelectCurves"));
        // No most (0): a side in pieces makes more curves than sides, so
        // the designer ends the selection with Enter.
        curves->SetSelectionMode(2, 0, false, 0, false, false);
        curves->SetAllowedType(3);
        curves->AddAllowedType(4);
        // The request is handed over first because RegisterWithRequest takes no argument that
        // would name it.
        curves->SetSelectionRequest(GetSelectionRequest());
        curves->RegisterWithRequest();
    }
}

RynUIFillCtrl::~RynUIFillCtrl() = default;

// Gives null without a group, without a parameter of that name, or when the parameter is not a
// dialog value. Callers must test the result.
HevKrParUIValue* RynUIFillCtrl::Value(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(FillW(name)).Get()) : nullptr;
}

int RynUIFillCtrl::CurveCount() const {
    HevKrParUI* group = Group();
    const auto* curves =
        group != nullptr ? dynamic_cast<HevKrFeatureInput*>(group->FindParameter(FillW(u"Curves")).Get()) : nullptr;
    return curves != nullptr ? curves->GetBRepAccessCount() : 0;
}

// Writes the value as it comes, without a range check, and skips sides whose value does not exist.
void RynUIFillCtrl::SetSideContinuities(int value) {
    for (const char16_t* name : kFillSideContinuity) {
        if (HevKrParUIValue* side = Value(name)) {
            side->SetInt(value);
        }
    }
}

void RynUIFillCtrl::UpdateSideTools() {
    HevKrParUI* group = Group();
    HevKrParUIValue* supports[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Collecting all four handles first means nothing has been written when one is missing. It
        // also covers a null group, for which Value gives null, before the group is dereferenced
        // below.
        supports[i] = Value(kFillSupport[i]);
        if (supports[i] == nullptr) {
            return;
        }
    }
    const auto* curves = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(FillW(u"Curves")).Get());
    std::vector<HevKrRefPtr<HevKrTopObject>> objects;
    if (curves != nullptr) {
        for (int i = 0; i < curves->GetBRepAccessCount(); ++i) {
            if (HevKrRefPtr<HevKrTopObject> object = curves->GetTopObject(i)) {
                objects.push_back(object);
            }
        }
    }
    const int count = static_cast<int>(objects.size());
    // The selection has no upper limit but there are four handles, so with six curves the first
    // four are placed and the others get none.
    for (int i = 0; i < count && i < 4; ++i) {
        if (const auto* body = dynamic_cast<const HevKrTopBody*>(objects[i].Get())) {
            Krx3DPoint middle;
            Krx3DVector unused;
            body->GetMidPoint(middle, unused);
            HevKrParValueAccess(group, FillW(kFillSupport[i])).SetPoint(middle);
        }
    }
    auto side = [this](int n) {
        HevKrParUIValue* v = Value(kFillSideContinuity[n - 1]);
        return v != nullptr ? v->GetInt() : 0;
    };
    const int first = side(1);
    // Sides without a curve do not take part. With continuities 1, 1, 0, 2 and two curves the
    // sides agree and the common value becomes 1; with three curves side 3 differs and it becomes
    // -1.
    const bool agree =
        (side(2) == first || count < 2) && (side(3) == first || count < 3) && (side(4) == first || count < 4);
    if (HevKrParUIValue* continuity = Value(u"Continuity")) {
        continuity->SetInt(agree ? first : -1);
    }
    for (int n = 1; n <= 4; ++n) {
        supports[n - 1]->SetVisible(count >= n);
    }
}

// The side must lie in 1 to 4, which a nonzero result of FillSideOf ensures; it is not checked
// again.
void RynUIFillCtrl::StepSide(int side) {
    HevKrParUIValue* continuity = Value(kFillSideContinuity[side - 1]);
    if (continuity == nullptr) {
        return;
    }
    const int now = continuity->GetInt();
    // The value stops at the ends and does not wrap: a further step from 2 stays at 2, and with
    // Ctrl 0 stays at 0.
    continuity->SetInt(FillCtrlDown() ? std::max(0, now - 1) : std::min(2, now + 1));
}

void RynUIFillCtrl::RemoveSide(int side) {
    HevKrParUI* group = Group();
    auto* curves = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(FillW(u"Curves")).Get());
    // Sides count from 1 and accesses from 0. Side 3 with two curves gives 2 <= 2 and is ignored,
    // as it has no curve.
    if (curves == nullptr || curves->GetBRepAccessCount() <= side - 1) {
        return;
    }
    // Keeps the input alive over the removal, since its count is read again further down.
    HevKrRefPtr<HevKrParBase> hold(curves);
    curves->RemoveBRepAccessAt(side - 1);
    // The later sides move down one place; side 4 keeps its value.
    for (int n = side; n < 4; ++n) {
        // Going upwards reads each source before it is overwritten. Removing side 2 from 0, 1, 2,
        // 1 leaves 0, 2, 1, 1.
        HevKrParUIValue* to = Value(kFillSideContinuity[n - 1]);
        HevKrParUIValue* from = Value(kFillSideContinuity[n]);
        if (to != nullptr && from != nullptr) {
            to->SetInt(from->GetInt());
        }
    }
    // Two curves are the minimum set in the constructor, so the selection can end here; with fewer
    // it stays open for more picks.
    if (curves->GetBRepAccessCount() >= 2 && GetSelectionRequest() != nullptr) {
        GetSelectionRequest()->EndSelection();
    }
}

void RynUIFillCtrl::SetPreviewAndOk(bool valid) {
    HevKrParUI* group = Group();
    group->SetPreviewEnabled(valid, false);
    group->SetOkEnabled(valid, false);
}

// The code -1 is the opening pass, which sets the dialog up and returns without an undo step.
// Other codes name one changed value, and an unknown one is ignored.
void RynUIFillCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // Holds the group for the whole call, because the handlers below keep using the raw pointer.
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        const bool valid = ValidateSelection();
        if (valid) {
            UpdateSideTools();
        } else {
            HevKrParUIValue* continuity = Value(u"Continuity");
            if (continuity != nullptr) {
                // A negative common value is just the mark for differing sides. Copied to the
                // sides it would be no continuity, so it becomes 0 first.
                if (continuity->GetInt() < 0) {
                    continuity->SetInt(0);
                }
                SetSideContinuities(continuity->GetInt());
            }
        }
        SetPreviewAndOk(valid);
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString& name = parameter->GetName();
    if (name == FillW(u"Continuity")) {
        SetSideContinuities(group->GetInt(name));
    } else if (const int side = FillSideOf(name, kFillAction)) {
        StepSide(side);
    } else if (const int removed = FillSideOf(name, kFillRemove)) {
        RemoveSide(removed);
    }
    // Must follow the branches, as they change sides or curves. Stepping one side away from the
    // others turns the common value into -1 here.
    UpdateSideTools();
    const bool valid = ValidateSelection();
    SetPreviewAndOk(valid);
    if (valid) {
        MarkUndoStep();
    }
}
