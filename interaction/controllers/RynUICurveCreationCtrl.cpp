/*
 * Collects picked points and turns them into curves and surfaces while the dialog stays open. For
 * a curve, the change handler appends each picked position to one flat number list, empties the
 * input, asks the other input for the next pick, and compares the new count with the current limit
 * to choose between another build, a fresh curve and OK. The surface controller leaves the picks
 * in its two inputs and only asks for the build. Both constructors link the operator's values and
 * add their own switches before InitDialogParameters, and look values up in the group after it.
 */
#include "interaction/controllers/RynUICurveCreationCtrl.h"


#include <iterator>

#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrViewController.h"
#include "interaction/controllers/RynSelectionInput.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// SelectedPointsData is where the picks add up, three numbers to a point; the two point inputs
// hold a pick just until its position has been read.
const char16_t* const kCurveCrLinked[] = {u"SelectedPoint1", u"SelectedPoint2", u"SelectedPointsData", u"Order",
                                          u"Extrude",        u"Direction",      u"Length"};
// Switches the constructor makes itself instead of linking them. Connect and Lines have an effect
// only while Repeat is on.
const char16_t* const kCurveCrCreated[] = {u"Repeat", u"Connect", u"Lines"};
const char16_t* const kSurfaceCrLinked[] = {u"SelectedPoints1", u"SelectedPoints2", u"OrderU", u"OrderV"};

// Kept in the command's parameter settings file.
constexpr int kCrKeptInSettings = 2;
// Yellow, packed as the temporary display takes colours (from 256 on).
constexpr int kCrYellow = 255 * 65536 + 255 * 256 + 0 + 256;

HevKrWString CrW(const char16_t* text) { return HevKrWString(text); }

// A missing group and a parameter of another class both give null, so callers need a single test.
// The pointer is borrowed and adds no lasting reference to the value.
HevKrParUIValue* CrValue(HevKrParUI* group, const char16_t* name) {
    return group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(CrW(name)).Get()) : nullptr;
}

// The switch starts off and has its settings hint before it is handed over, so the dialog receives
// it complete.
void CrAddCreatedBool(HevKrUIControl& control, const char16_t* name) {
    auto value = HevKrMakeRef<HevKrParUIValue>(CrW(name), HevKrParKindBool, true);
    value->SetBool(false);
    value->SetDisplayHint(kCrKeptInSettings);
    control.AddDialogParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
}

void CrKeepInSettings(HevKrParUI* group, const char16_t* name) {
    if (HevKrParUIValue* value = CrValue(group, name)) value->SetDisplayHint(kCrKeptInSettings);
}

// Order is the degree plus one: 2 gives straight pieces, 16 gives degree 15.
void CrOrderRange(HevKrParUI* group, const char16_t* name) {
    if (HevKrParUIValue* value = CrValue(group, name)) {
        value->SetMinimum(2.0);
        value->SetMaximum(16.0);
        value->SetDisplayHint(kCrKeptInSettings);
    }
}

// The point input's set-up: one position per pick, on any object.
void CrSetUpPointInput(HevKrParUISelInfo* input, const char16_t* prompt, int count, HevKrParUISelReq* request) {
    // Lets the constructors pass the result of a lookup on without testing it first.
    if (input == nullptr) return;
    input->SetPrompt(CrW(prompt));
    // The same count fills both numbers of the mode: 1 for the inputs of the curve, 4 for those of
    // the surface.
    input->SetSelectionMode(count, count, false, 0, false, false);
    input->SetExtendedTypes(true);
    input->SetAllowedType(0);
    input->SetSelectionRequest(request);
    // Has to follow SetSelectionRequest, which gives the input the request it registers with.
    input->RegisterWithRequest();
}

// A value the group lacks reads as off, so callers cannot tell it from a switch that is turned
// off.
bool CrBool(HevKrParUI* group, const char16_t* name) {
    HevKrParUIValue* value = CrValue(group, name);
    return value != nullptr && value->GetBool();
}

void CrEnable(HevKrParUI* group, const char16_t* name, bool on) {
    if (HevKrParUIValue* value = CrValue(group, name)) value->SetEnabled(on);
}

}  // namespace

// ---------------------------------------------------------------- curve

const std::vector<const char16_t*>& RynUICurveCreationCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kCurveCrLinked), std::end(kCurveCrLinked));
    return names;
}

// Covers the linked names and the three switches made here. Each kind has to fit the access used
// below, such as Doubles for SelectedPointsData, which is read with GetDoubles.
const std::vector<RynLookedUpName>& RynUICurveCreationCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"SelectedPoint1", HevKrParKindFeatureInput}, {u"SelectedPoint2", HevKrParKindFeatureInput},
        {u"SelectedPointsData", HevKrParKindDoubles},  {u"Order", HevKrParKindInt},
        {u"Extrude", HevKrParKindBool},                {u"Direction", HevKrParKindFrame},
        {u"Length", HevKrParKindDouble},               {u"Repeat", HevKrParKindBool},
        {u"Connect", HevKrParKindBool},                {u"Lines", HevKrParKindBool},
    };
    return names;
}

RynUICurveCreationCtrl::RynUICurveCreationCtrl(HevKrParList* operatorList, int mode) : m_mode(mode) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynCurveCreationCmd", 19, 26, true);
    for (const char16_t* name : kCurveCrLinked) {
        LinkParameter(operatorList, CrW(name));
    }
    // The switches join the group before InitDialogParameters runs, so that call finds them next
    // to the linked values.
    for (const char16_t* name : kCurveCrCreated) {
        CrAddCreatedBool(*this, name);
    }
    InitDialogParameters(operatorList);
    HevKrParUI* group = Group();
    group->storeSettings = true;
    CrOrderRange(group, u"Order");
    for (const char16_t* name : {u"Extrude", u"Direction", u"Length"}) {
        CrKeepInSettings(group, name);
    }
    // Each input takes a single pick. A curve of many points comes from the two inputs taking
    // turns, not from one input filling up.
    CrSetUpPointInput(RynSelectionInput(group, u"SelectedPoint1"), u"Select2To16Points", 1, GetSelectionRequest());
    CrSetUpPointInput(RynSelectionInput(group, u"SelectedPoint2"), u"Select2To16Points", 1, GetSelectionRequest());
    m_pointLimit = mode == 1 ? 16 : 100;
}

RynUICurveCreationCtrl::~RynUICurveCreationCtrl() = default;

// Lines counts only together with Repeat, since it may still be on while it is greyed out. With
// both on, each curve is a segment of 2 points; with Repeat off and Lines on, the limit stays at
// 16 or 100.
int RynUICurveCreationCtrl::CurrentLimit() const {
    HevKrParUI* group = Group();
    return CrBool(group, u"Repeat") && CrBool(group, u"Lines") ? 2 : m_pointLimit;
}

// Three numbers make a point, so 6 numbers count as 2; a missing value counts as no points.
int RynUICurveCreationCtrl::CollectedPointCount() const {
    HevKrParUIValue* data = CrValue(Group(), u"SelectedPointsData");
    return data != nullptr ? static_cast<int>(data->GetDoubles().size() / 3) : 0;
}

// Without Repeat the pick that reaches the limit finishes the curve: with a limit of 16, the 16th
// returns true. With Repeat the limit has to be passed: with Lines on, picks 1 and 2 return false
// and pick 3 returns true, because that third point already belongs to the next segment. A missing
// list also gives false, and nothing is stored.
bool RynUICurveCreationCtrl::AddSelectedPoint(const Krx3DPoint& point) {
    HevKrParUIValue* data = CrValue(Group(), u"SelectedPointsData");
    if (data == nullptr) return false;
    std::vector<double> numbers = data->GetDoubles();
    numbers.push_back(point.GetX());
    numbers.push_back(point.GetY());
    numbers.push_back(point.GetZ());
    data->SetDoubles(numbers);
    const int n = static_cast<int>(numbers.size() / 3);
    const int limit = CurrentLimit();
    return CrBool(Group(), u"Repeat") ? n > limit : n == limit;
}

void RynUICurveCreationCtrl::OnInitEvent() {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    HevKrRefPtr<HevKrParUI> hold(group);
    // Hidden at the start so that UpdateDirection, which places the frame only when it goes from
    // hidden to visible, can put it on the first point.
    if (HevKrParUIValue* direction = CrValue(group, u"Direction")) direction->SetVisible(false);
    // The enabled states are derived from the values, as the switches may come back turned on from
    // the settings file.
    CrEnable(group, u"Length", CrBool(group, u"Extrude"));
    const bool repeat = CrBool(group, u"Repeat");
    CrEnable(group, u"Connect", repeat);
    CrEnable(group, u"Lines", repeat);
    group->SetOkEnabled(true, false);
}

// Shows the direction frame only while Extrude is on and at least one point is collected. Length
// follows Extrude alone, with or without points.
void RynUICurveCreationCtrl::UpdateDirection() {
    HevKrParUI* group = Group();
    HevKrParUIValue* direction = CrValue(group, u"Direction");
    const bool extrude = CrBool(group, u"Extrude");
    if (direction != nullptr) {
        if (!extrude) {
            direction->SetVisible(false);
        } else if (!direction->IsVisible()) {
            // The origin is set only at the moment the frame appears. Setting it on each call
            // would throw away a position the user has given it since.
            HevKrParUIValue* data = CrValue(group, u"SelectedPointsData");
            if (data != nullptr && data->GetDoubles().size() >= 3) {
                const std::vector<double>& d = data->GetDoubles();
                HevKrParValueAccess(group, CrW(u"Direction")).SetPoint(Krx3DPoint(d[0], d[1], d[2]));
                direction->SetVisible(true);
            }
        }
    }
    CrEnable(group, u"Length", extrude);
}

void RynUICurveCreationCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    // Negative codes name no parameter. The m_clearing test stops the nested call that arises when
    // the handler empties an input itself.
    if (group == nullptr || !changed || idOrCode < 0 || m_clearing) return;
    HevKrRefPtr<HevKrParUI> hold(group);
    const bool repeat = CrBool(group, u"Repeat");
    // Done before the parameter is looked up, so the two switches follow Repeat even when the id
    // leads to no parameter.
    CrEnable(group, u"Connect", repeat);
    CrEnable(group, u"Lines", repeat);
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) return;
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString& name = parameter->GetName();
    const bool first = name == CrW(u"SelectedPoint1");
    if (first || name == CrW(u"SelectedPoint2")) {
        // The input that reported the change gives the point, and the other one is asked for the
        // next pick.
        HevKrParUISelInfo* self = RynSelectionInput(group, first ? u"SelectedPoint1" : u"SelectedPoint2");
        HevKrParUISelInfo* other = RynSelectionInput(group, first ? u"SelectedPoint2" : u"SelectedPoint1");
        Krx3DPoint picked;
        bool limitAhead = false;
        if (self != nullptr && other != nullptr && self->GetPickPoint(picked, 0)) {
            // AddSelectedPoint answers whether the curve is finished, so the flag is its opposite:
            // true means there is room for more points and a build of the present ones is enough.
            limitAhead = !AddSelectedPoint(picked);
            HevKrRefPtr<HevKrParUISelInfo> keep(self);
            // The input's own report of being emptied is no pick.
            m_clearing = true;
            self->RemoveAllBRepAccesses();
            m_clearing = false;
            other->RequestSelection(false);
            if (limitAhead) MarkUndoStep();
        }
        if (!limitAhead) {
            if (repeat) {
                // Removes the markers of the previous round before the points carried over are
                // drawn.
                if (HevKrTmpDataContainer* tmp = HevKrTmpDataContainer::GetInstance()) tmp->Clear(true, false);
                HevKrParUIValue* data = CrValue(group, u"SelectedPointsData");
                // Works on a copy, so the finished curve's points stay readable here until the
                // list is replaced by the kept ones.
                std::vector<double> all = data != nullptr ? data->GetDoubles() : std::vector<double>();
                const int n = static_cast<int>(all.size() / 3);
                const int limit = CurrentLimit();
                const bool connect = CrBool(group, u"Connect");
                std::vector<double> kept;
                // Decides what the next curve inherits. If neither case holds, the kept list stays
                // empty and the next curve starts without a point.
                if (n > limit || (connect && n > 0)) {
                    const auto pointAt = [&all](int i) { return Krx3DPoint(all[3 * i], all[3 * i + 1], all[3 * i + 2]); };
                    // Example with Lines and Connect on: the third pick gives n = 3 against a
                    // limit of 2. The last 6 of the 9 numbers are points 2 and 3, so the next
                    // segment runs from point 2 to point 3. As the limit is at least 2, n is at
                    // least 3 and 6 numbers are there to take.
                    if (connect && n > limit) {
                        // The new curve starts where the finished one ended.
                        kept.assign(all.end() - 6, all.end());
                        pointAt(n - 1).ShowTmp(kCrYellow);
                        pointAt(n - 2).ShowTmp(kCrYellow);
                        // Two kept points are enough for a curve, so a build is asked for without
                        // waiting for another pick.
                        MarkUndoStep();
                    } else {
                        // Only the last point moves on. With Connect off and a limit of 2, pick 3
                        // becomes the first point of a separate segment.
                        kept.assign(all.end() - 3, all.end());
                        pointAt(n - 1).ShowTmp(kCrYellow);
                    }
                }
                if (data != nullptr) data->SetDoubles(kept);
                if (other != nullptr) other->RequestSelection(false);
                // Tells the operator to keep the finished result, so that the next curve does not
                // take its place.
                if (HevKrBuildOperator* op = GetBuildOperator()) op->SetKeepNewResult(true);
                if (HevKrTmpDataContainer* tmp = HevKrTmpDataContainer::GetInstance()) tmp->NotifyModified();
            } else {
                MarkOK();
            }
        }
    } else if (name == CrW(u"Order") || name == CrW(u"Extrude") || name == CrW(u"Direction") ||
               name == CrW(u"Length")) {
        // Fewer than two points make no curve, so a changed value then waits for the picks to
        // come.
        if (CollectedPointCount() >= 2) MarkUndoStep();
    }
    HevKrViewController::GetInstance().ShowCurves();
    // Runs after the points have been updated, because the frame is placed on the first collected
    // point.
    UpdateDirection();
}

// ---------------------------------------------------------------- surface

const std::vector<const char16_t*>& RynUISurfaceCreationCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kSurfaceCrLinked), std::end(kSurfaceCrLinked));
    return names;
}

// Repeat is the one name here that is not linked: the constructor creates it.
const std::vector<RynLookedUpName>& RynUISurfaceCreationCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"SelectedPoints1", HevKrParKindFeatureInput},
        {u"SelectedPoints2", HevKrParKindFeatureInput},
        {u"OrderU", HevKrParKindInt},
        {u"OrderV", HevKrParKindInt},
        {u"Repeat", HevKrParKindBool},
    };
    return names;
}

RynUISurfaceCreationCtrl::RynUISurfaceCreationCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynSurfaceCreationCmd", 21, 26, true);
    for (const char16_t* name : kSurfaceCrLinked) {
        LinkParameter(operatorList, CrW(name));
    }
    CrAddCreatedBool(*this, u"Repeat");
    InitDialogParameters(operatorList);
    HevKrParUI* group = Group();
    group->storeSettings = true;
    CrOrderRange(group, u"OrderU");
    CrOrderRange(group, u"OrderV");
    // Fetched only after linking, and kept because the change handler has to know which input is
    // the other one.
    m_points1 = HevKrRefPtr<HevKrParUISelInfo>(RynSelectionInput(group, u"SelectedPoints1"));
    m_points2 = HevKrRefPtr<HevKrParUISelInfo>(RynSelectionInput(group, u"SelectedPoints2"));
    CrSetUpPointInput(m_points1.Get(), u"Select2To4Points", 4, GetSelectionRequest());
    CrSetUpPointInput(m_points2.Get(), u"Select2To4Points", 4, GetSelectionRequest());
}

RynUISurfaceCreationCtrl::~RynUISurfaceCreationCtrl() {
    m_points2.Reset();
    m_points1.Reset();
}

void RynUISurfaceCreationCtrl::OnInitEvent() {
    if (HevKrParUI* group = Group()) group->SetOkEnabled(true, false);
}

void RynUISurfaceCreationCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr || !changed || idOrCode < 0) return;
    HevKrRefPtr<HevKrParUI> hold(group);
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) return;
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString& name = parameter->GetName();
    const bool first = name == CrW(u"SelectedPoints1");
    // Changes of OrderU, OrderV and Repeat end here, after the common handling; only the point
    // inputs lead to a build.
    if (!first && name != CrW(u"SelectedPoints2")) return;
    // The display first: the request for OK is the last thing the change
    // does, so that no pass started on the way takes it before the dialog
    // can act on it.
    HevKrViewController::GetInstance().ShowSurfaces();
    // With Repeat the dialog stays open: the surface is built, kept as a result of its own, and
    // picking moves to the other input, provided the reporting input really holds something. An
    // input reported as empty moves nothing.
    if (CrBool(group, u"Repeat")) {
        MarkUndoStep();
        if (HevKrBuildOperator* op = GetBuildOperator()) op->SetKeepNewResult(true);
        HevKrParUISelInfo* self = first ? m_points1.Get() : m_points2.Get();
        HevKrParUISelInfo* other = first ? m_points2.Get() : m_points1.Get();
        if (self != nullptr && other != nullptr && self->GetBRepAccessCount() > 0) other->RequestSelection(false);
    } else {
        MarkOK();
    }
}
