/*
 * Links the circle operator's parameters into a dialog group by name, then answers each change
 * notification by dispatching on the parameter's name. The constructor fills the group first,
 * because the typed member pointers are found by searching it. A change lets the operator
 * recompute, empties point inputs where needed, refreshes the enabled state and marks an undo
 * step. Two flags steer this: m_clearing mutes notifications raised while inputs are emptied here,
 * and m_refused keeps OK and Preview off after three points without a circle.
 */
#include "interaction/controllers/RynUIArcCreationCtrl.h"

#include <iterator>

#include "features/other/RynArcCreationOperator.h"
#include "features/other/RynCreationSupport.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "topology/HevKrTopObject.h"

namespace {

// These names tie the parameters to the code below. A spelling changed in one place leaves a
// member pointer null, and the null checks then skip that field without a message.
const char16_t* const kArcLinked[] = {u"CirclePoint1",   u"CirclePoint2",     u"CirclePoint3",
                                      u"CircleNormal",   u"CircleSupport",    u"CircleRadius",
                                      u"CircleProjNormal", u"CircleNumOfSegments", u"CircleMaxDeviation"};

constexpr const char* kArcMessages = "ZorArcCreationDlgWnd";
constexpr int kArcKeptInSettings = 2;

HevKrWString ArcW(const char16_t* text) { return HevKrWString(text); }

// Yields null for a missing group, an unknown name or a parameter of another type, so callers test
// the result and cannot tell these cases apart.
template <class T>
HevKrRefPtr<T> ArcFind(HevKrParUI* group, const char16_t* name) {
    return HevKrRefPtr<T>(group != nullptr ? dynamic_cast<T*>(group->FindParameter(ArcW(name)).Get()) : nullptr);
}

struct ArcInputSetUp {
    const char16_t* prompt;
    int firstOption;
    int allowedType;
    bool pickOnObjects;
    bool counted;
    bool keepFeedback;
};

// Registration comes last, once the input has its type filter, flags and request. A null input, as
// ArcFind gives for a missing name, is skipped.
void ArcSetUp(HevKrParUISelInfo* input, const ArcInputSetUp& s, HevKrParUISelReq* request) {
    if (input == nullptr) return;
    input->SetPrompt(ArcW(s.prompt));
    input->SetSelectionMode(1, 1, s.firstOption != 0, 0, false, false);
    input->SetExtendedTypes(s.pickOnObjects);
    input->SetAllowedType(s.allowedType);
    input->SetSelectionFlag(s.counted);
    input->SetKeepFeedback(s.keepFeedback);
    input->SetSelectionRequest(request);
    input->RegisterWithRequest();
}

}  // namespace

const std::vector<const char16_t*>& RynUIArcCreationCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kArcLinked), std::end(kArcLinked));
    return names;
}

// CircleMaxDeviation is linked but not listed, since no code here searches for it.
const std::vector<RynLookedUpName>& RynUIArcCreationCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"CirclePoint1", HevKrParKindFeatureInput},  {u"CirclePoint2", HevKrParKindFeatureInput},
        {u"CirclePoint3", HevKrParKindFeatureInput},  {u"CircleSupport", HevKrParKindFeatureInput},
        {u"CircleNormal", HevKrParKindAxis},          {u"CircleRadius", HevKrParKindDouble},
        {u"CircleProjNormal", HevKrParKindBool},      {u"CircleNumOfSegments", HevKrParKindInt},
    };
    return names;
}

RynUIArcCreationCtrl::RynUIArcCreationCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynArcCreation", 14, 26, true);
    for (const char16_t* name : kArcLinked) {
        const bool withAttributes = HevKrWString(name) == ArcW(u"CircleNormal");
        LinkParameter(operatorList, ArcW(name), nullptr, withAttributes, withAttributes);
    }
    // Searches the group for the linked parameters and may add the normal's choices to it, so it
    // runs after the links and before InitDialogParameters.
    SetUpInputs();
    InitDialogParameters(operatorList);
}

// Releases the references in declared order with the normal's choices last. Implicit destruction
// would run in reverse and drop those choices first.
RynUIArcCreationCtrl::~RynUIArcCreationCtrl() {
    m_point1.Reset();
    m_point2.Reset();
    m_point3.Reset();
    m_support.Reset();
    m_normal.Reset();
    m_radius.Reset();
    m_projNormal.Reset();
    m_segments.Reset();
    m_normalChoices.Reset();
}

void RynUIArcCreationCtrl::SetUpInputs() {
    HevKrParUI* group = Group();
    m_point1 = ArcFind<HevKrParUISelInfo>(group, u"CirclePoint1");
    m_point2 = ArcFind<HevKrParUISelInfo>(group, u"CirclePoint2");
    m_point3 = ArcFind<HevKrParUISelInfo>(group, u"CirclePoint3");
    m_support = ArcFind<HevKrParUISelInfo>(group, u"CircleSupport");
    m_projNormal = ArcFind<HevKrParUIValue>(group, u"CircleProjNormal");
    m_segments = ArcFind<HevKrParUIValue>(group, u"CircleNumOfSegments");
    HevKrParUISelReq* request = GetSelectionRequest();
    // The first point is the one input flagged as counted, in line with ValidateSelection, which
    // asks for that point and for neither of the others nor the support.
    ArcSetUp(m_point1.Get(), {u"CenterPointSelection", 0, 0, true, true, false}, request);
    ArcSetUp(m_point2.Get(), {u"Point2Selection", 0, 0, true, false, true}, request);
    ArcSetUp(m_point3.Get(), {u"Point3Selection", 0, 0, true, false, false}, request);
    ArcSetUp(m_support.Get(), {u"SupportSelection", 1, 6, false, false, false}, request);
    group->storeSettings = true;
    m_radius = ArcFind<HevKrParUIValue>(group, u"CircleRadius");
    if (m_radius) {
        m_radius->SetMinMax(0.5, 1000.0, 1.0);
        m_radius->SetDisplayHint(kArcKeptInSettings);
    }
    m_normal = ArcFind<HevKrParUIValue>(group, u"CircleNormal");
    if (m_segments) m_segments->SetDisplayHint(kArcKeptInSettings);
    m_normalChoices = HevKrMakeRef<HevKrGeoSelControl>(ArcW(u"CircleNormalGeoCtl"));
    if (HevKrParUI* choices = m_normalChoices->GetParameterList()) {
        // The test keeps the group from being added to itself if the control hands back the same
        // list.
        if (choices != group) AddDialogParameter(HevKrRefPtr<HevKrParBase>(choices));
    }
}

bool RynUIArcCreationCtrl::Holds(const HevKrRefPtr<HevKrParUISelInfo>& input) const {
    return input && input->GetBRepAccessCount() > 0;
}

void RynUIArcCreationCtrl::OnInitEvent() { UpdateEnabling(); }

// Derives each state afresh from the current inputs, so it can run repeatedly and in any order
// with other changes.
void RynUIArcCreationCtrl::UpdateEnabling() {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    const bool p = Holds(m_point1);
    if (m_normal) m_normal->SetVisible(p);
    if (m_radius) m_radius->SetEnabled(p);
    if (m_projNormal) {
        // The operator's input: its table once a build filled it, else its
        // list, which the dialog writes through to.
        HevKrRefPtr<HevKrTopObject> support;
        if (HevKrBuildOperator* op = GetBuildOperator()) {
            support = RynCreation::InputTopObject(op->GetConfig().Get(), RynCreation::FindInput(*op, u"CircleSupport"));
        }
        // Projecting the normal takes a first point and a support; with either one missing the
        // switch is greyed out.
        m_projNormal->SetEnabled(p && support);
    }
    if (m_segments) m_segments->SetEnabled(p);
    const bool offer = ValidateSelection();
    group->SetPreviewEnabled(offer, false);
    group->SetOkEnabled(offer, false);
}

// Leaves m_clearing false on return. A caller that needs the flag for its own clearing has to set
// it after this call, not before.
void RynUIArcCreationCtrl::ClearPoint2And3() {
    // The inputs' own reports of being emptied are no edits.
    m_clearing = true;
    if (m_point2) m_point2->RemoveAllBRepAccesses();
    if (m_point3) m_point3->RemoveAllBRepAccesses();
    m_clearing = false;
}

// Both the dialog's edits and selection changes arrive here. Ids of zero or less are dropped, as
// is whatever arrives while inputs are being emptied by this class.
void RynUIArcCreationCtrl::OnParameterChanged(bool changed, int idOrCode) {
    auto* op = dynamic_cast<RynArcCreationOperator*>(GetBuildOperator());
    HevKrParUI* group = Group();
    if (op == nullptr || group == nullptr || idOrCode <= 0 || m_clearing) return;
    // Keeps the group alive until the handler returns, even if a call below releases another
    // reference to it.
    HevKrRefPtr<HevKrParUI> hold(group);
    HevKrRefPtr<HevKrParBase> parameter;
    group->FindById(idOrCode, parameter, -1);
    if (parameter) HandleCommonParameter(changed, parameter.Get());
    if (changed && parameter) {
        const HevKrWString& name = parameter->GetName();
        // Taken before the branches run, so it still says true after a refusal has emptied the
        // first point.
        const bool p = Holds(m_point1);
        HevKrParUISelReq* request = GetSelectionRequest();
        Krx3DPoint centre;
        bool closing = true;
        if (name == ArcW(u"CirclePoint1")) {
            m_refused = false;
            ClearPoint2And3();
            if (p) {
                op->MoveAxisToCenter();
                op->ComputeCenter(centre);
                MarkUndoStep();
            }
            // This branch has marked its own undo step, so the common one at the end must not add
            // a second.
            closing = false;
        } else if (name == ArcW(u"CirclePoint2")) {
            // A second point stays in its input and the selection stays open, so that a third can
            // follow. An emptied input ends the selection.
            if (Holds(m_point2)) {
                m_refused = false;
                op->AlignNormalToChord();
                op->ComputeCenter(centre);
            } else if (request != nullptr) {
                request->EndSelection();
            }
        } else if (name == ArcW(u"CirclePoint3")) {
            if (Holds(m_point3)) {
                // The operator must align and compute while the inputs are filled; ClearPoint2And3
                // empties two of them just below.
                op->AlignNormalToChord();
                // Three points on one line (or on each other) fix no circle:
                // nothing is built from them.
                m_refused = !op->ComputeCenter(centre);
                if (m_refused) {
                    PostErrorMessage("PointsFixNoCircle", kArcMessages, HevKrMessageError);
                    // The whole definition goes, its first point too, so that
                    // no build (an OK among them) makes a circle from it.
                    m_clearing = true;
                    if (m_point1) m_point1->RemoveAllBRepAccesses();
                    m_clearing = false;
                }
            }
            ClearPoint2And3();
            if (request != nullptr) request->EndSelection();
        } else if (name == ArcW(u"CircleSupport")) {
            ClearPoint2And3();
            if (Holds(m_support) && request != nullptr) request->EndSelection();
            op->AlignNormalToSupport();
        } else if (name == ArcW(u"CircleNormal") || name == ArcW(u"CircleRadius") ||
                   name == ArcW(u"CircleProjNormal") || name == ArcW(u"CircleNumOfSegments")) {
            // A typed value ends a refusal, yet OK stays off until a first point is held again,
            // because ValidateSelection needs both.
            m_refused = false;
            ClearPoint2And3();
            if (request != nullptr) request->EndSelection();
        }
        UpdateEnabling();
        // The m_refused test is needed beside p. With points (0,0,0), (1,0,0) and (2,0,0) the
        // first input is emptied, but p was read earlier and is still true. CircleMaxDeviation
        // matches no branch and gets its undo step here without clearing any point.
        if (closing && p && !m_refused) MarkUndoStep();
    }
    // Also serves notifications that carry no new value, and runs again after the undo step has
    // been marked.
    UpdateEnabling();
}
