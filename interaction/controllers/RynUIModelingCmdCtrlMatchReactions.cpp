// The reactions of the control-point modelling controller to its match
// inputs and match sets: a surface (or curve) and its reference picked into
// the current set, the per-set options and actions, dynamic matching, the
// match array announced by the operator and the end of a transaction. As
// everywhere in the handler no geometry is built here but the plane that
// stands for a picked construction plane: the matching itself is the
// operator's action 4, asked for by marking an undo step.
#include "interaction/controllers/RynUIModelingCmdCtrl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/win/win_api.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

namespace {

HevKrWString MrText(const char16_t* text) { return HevKrWString(text); }

bool MrShiftHeld() { return (GetKeyState(0x10 /* shift */) & 0x8000) != 0; }
bool MrCtrlHeld() { return (GetKeyState(0x11 /* control */) & 0x8000) != 0; }

constexpr int kMrDragStart = 1;
constexpr int kMrDragEnd = 3;
// The matching action of the operator.
constexpr int kMrMatchingAction = 4;
// The command type of matching.
constexpr int kMrMatchingCommand = 8;
// Continuities a matching can reach.
constexpr int kMrLowestContinuity = 0;
constexpr int kMrHighestContinuity = 3;
// An edge mode that lets an end follow the matching's continuity.
constexpr int kMrEdgeModeAsContinuity = 5;

// Dimension kinds of a topology body.
constexpr int kMrPoint = 0;
constexpr int kMrCurve = 1;
constexpr int kMrSurface = 2;

// The topology of one item: what the input's only item addresses (an edge
// of a body, say), or the object of one of several items.
HevKrRefPtr<HevKrTopObject> MrItemObject(const HevKrFeatureInput* input, int index) {
    if (input == nullptr || index < 0 || index >= input->GetBRepAccessCount()) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    return input->GetBRepAccessCount() == 1 ? input->GetTopObject(0) : input->GetItemTopObject(index);
}

// The dimension kind of the item's object; -1 without one.
int MrItemKind(const HevKrFeatureInput* input, int index) {
    const HevKrRefPtr<HevKrTopObject> object = MrItemObject(input, index);
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    return body != nullptr ? body->GetDimensionKind() : -1;
}

// The start and end of a curve item, as the edge index reads them: the
// start of its first edge and the end of its last.
bool MrCurveEnds(const HevKrFeatureInput* input, int index, Krx3DPoint& start, Krx3DPoint& end) {
    const HevKrRefPtr<HevKrTopObject> object = MrItemObject(input, index);
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    if (body == nullptr) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    if (edges.empty() || !edges.front() || !edges.back()) {
        return false;
    }
    Krx3DPoint unused;
    edges.front()->GetEndPoints(start, end);
    if (edges.size() > 1) {
        edges.back()->GetEndPoints(unused, end);
    }
    return true;
}

double MrDistance(const Krx3DPoint& a, const Krx3DPoint& b) { return (a - b).Length(); }

// A new pick point for the item, its modifier flags and construction plane
// kept.
void MrSetPickPoint(HevKrFeatureInput* input, int index, const Krx3DPoint& point) {
    const HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(index);
    if (!item) {
        return;
    }
    Krx3DPoint unused;
    bool control = false;
    bool shift = false;
    item->GetPickPoint(unused, control, shift);
    item->SetPickPoint(point, control, shift, item->GetStoredCPlaneIndex());
}

// Whether the first items of both inputs stand for the same object (and
// the same component of it).
bool MrSameFirstObject(const HevKrFeatureInput* a, const HevKrFeatureInput* b) {
    if (a == nullptr || b == nullptr || a->GetBRepAccessCount() == 0 || b->GetBRepAccessCount() == 0) {
        return false;
    }
    const HevKrRefPtr<HevKrBRepAccess> x = a->GetBRepAccess(0);
    const HevKrRefPtr<HevKrBRepAccess> y = b->GetBRepAccess(0);
    if (!x || !y) {
        return false;
    }
    if (x->GetPath() != nullptr && y->GetPath() != nullptr && x->PathsMatch(*y, 0)) {
        return true;
    }
    const HevKrFeatureInfo* ix = x->GetEffectiveInfo();
    const HevKrFeatureInfo* iy = y->GetEffectiveInfo();
    return ix != nullptr && iy != nullptr && ix->IsSameObject(iy) &&
           ix->GetComponentNumber() == iy->GetComponentNumber();
}

HevKrFeatureInput* MrSetInput(HevKrParList* set, const char16_t* member) {
    return set != nullptr ? dynamic_cast<HevKrFeatureInput*>(set->FindParameter(MrText(member)).Get()) : nullptr;
}

bool MrSetHas(HevKrParList* set, const char16_t* member) {
    HevKrRefPtr<HevKrParValue> value;
    if (set != nullptr) {
        set->FindValue(MrText(member), value);
    }
    return static_cast<bool>(value);
}

}  // namespace

// ---------------------------------------------------------------- the match inputs

void RynUIModelingCmdCtrl::OnMatchSurfaceChanged() {
    if (Group() == nullptr || !m_matchSurfaceInput) {
        return;
    }
    HevKrRefPtr<HevKrParUISelInfo> surface = m_matchSurfaceInput;
    if (m_matchReferenceInput) {
        m_matchReferenceInput->RemoveAllBRepAccesses();
    }
    // Feature results and objects of several faces or edges are refused.
    ShowJoinPieces(surface.Get(), true);
    const int count = surface->GetBRepAccessCount();
    if (count == 1) {
        EndPlaneMatching();
        if (m_matchReferenceInput) {
            m_matchReferenceInput->RequestSelection(false);
        }
    } else if (count >= 2) {
        SplitMatchPick();
    }
    FillDatumsFromMatchInputs(false);
    FinishMatchInputs();
}

void RynUIModelingCmdCtrl::SplitMatchPick() {
    HevKrParUISelInfo* surface = m_matchSurfaceInput.Get();
    HevKrParUISelInfo* reference = m_matchReferenceInput.Get();
    if (surface == nullptr || reference == nullptr || surface->GetBRepAccessCount() < 2) {
        return;
    }
    // Two curves: each pick point goes to the end that faces the other
    // curve, so the edge index of the set names the ends that meet.
    Krx3DPoint s1, e1, s2, e2;
    if (surface->GetBRepAccessCount() == 2 && MrItemKind(surface, 0) == kMrCurve && MrItemKind(surface, 1) == kMrCurve &&
        MrCurveEnds(surface, 0, s1, e1) && MrCurveEnds(surface, 1, s2, e2)) {
        const bool firstAtStart =
            std::max(MrDistance(e1, s2), MrDistance(e1, e2)) > std::max(MrDistance(s1, s2), MrDistance(s1, e2));
        const bool secondAtStart =
            std::max(MrDistance(s1, e2), MrDistance(e1, e2)) > std::max(MrDistance(s1, s2), MrDistance(e1, s2));
        MrSetPickPoint(surface, 0, firstAtStart ? s1 : e1);
        MrSetPickPoint(surface, 1, secondAtStart ? s2 : e2);
    }
    // One of the first two is the reference: the second, or with Ctrl the
    // first.
    const int moved = MrCtrlHeld() ? 0 : 1;
    const HevKrRefPtr<HevKrBRepAccess> item = surface->GetBRepAccess(moved);
    if (!item) {
        return;
    }
    surface->RemoveBRepAccessAt(moved);
    reference->AddBRepAccess(item.Get());
}

void RynUIModelingCmdCtrl::OnMatchReferenceChanged() {
    HevKrParUI* group = Group();
    if (group == nullptr || !m_matchReferenceInput) {
        return;
    }
    HevKrRefPtr<HevKrParUISelInfo> reference = m_matchReferenceInput;
    if (reference->GetBRepAccessCount() == 0) {
        EndPlaneMatching();
    }
    KrxMatPlane plane;
    const bool onPlane = reference->GetBRepAccessCount() > 0 && reference->GetCPlaneIndex(plane) >= 0;
    const bool planeTaken = onPlane && TakeConstructionPlaneReference();
    if (!onPlane) {
        FillDatumsFromMatchInputs(false);
    }
    ShowJoinPieces(reference.Get(), true);
    // A point has no boundary to match onto: it is dropped and the
    // reference asked for again.
    if (reference->GetBRepAccessCount() > 0 && MrItemKind(reference.Get(), 0) == kMrPoint) {
        reference->RemoveAllBRepAccesses();
        reference->RequestSelection(false);
    }
    // A surface cannot meet a curve with more than a common position.
    const bool toCurve = reference->GetBRepAccessCount() > 0 && MrItemKind(m_matchSurfaceInput.Get(), 0) == kMrSurface &&
                         MrItemKind(reference.Get(), 0) == kMrCurve;
    auto takeContinuityZero = [&](int index) {
        if (HevKrParList* set = MatchSet(index >= 0 ? index : m_currentMatchSet)) {
            set->SetInt(MrText(u"MatchContinuity"), kMrLowestContinuity);
            m_matchArray->RefreshCurrentElement(m_currentMatchSet);
        }
        group->SetInt(MrText(u"MatchContinuity"), kMrLowestContinuity);
    };
    if (toCurve) {
        takeContinuityZero(FindElementIndex(m_matchArray.Get(), MrText(u"MatchReferenceSelInfo")));
    }
    if (planeTaken) {
        SetPlaneMatchingOptions(plane);
    }
    // The set that took the inputs may be new: it carries what the
    // reference decided as well.
    if (FinishMatchInputs()) {
        if (toCurve) {
            takeContinuityZero(m_currentMatchSet);
        }
        if (planeTaken) {
            SetPlaneMatchingOptions(plane);
        }
    }
}

bool RynUIModelingCmdCtrl::TakeConstructionPlaneReference() {
    HevKrParUISelInfo* reference = m_matchReferenceInput.Get();
    KrxMatPlane plane;
    if (Group() == nullptr || reference == nullptr || reference->GetBRepAccessCount() == 0 ||
        reference->GetCPlaneIndex(plane) < 0) {
        return false;
    }
    const HevKrRefPtr<HevKrBRepAccess> former = reference->GetBRepAccess(0);
    reference->RemoveAllBRepAccesses();
    // A plane surface far larger than anything matched onto it; the build
    // operator keeps it as a host object of its own.
    const HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    HevKrRefPtr<HevKrTopBody> body = factory ? factory->CreateLargePlaneSurfaceBody(plane) : HevKrRefPtr<HevKrTopBody>();
    HevKrRefPtr<HevKrFeatureInfo> result;
    if (body && GetBuildOperator() != nullptr) {
        GetBuildOperator()->CreateFreeform(result, HevKrRefPtr<HevKrTopObject>(body.Get()), false);
    }
    if (!result) {
        return false;
    }
    SetPendingFreeform(result);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(result.Get());
    reference->AddBRepAccess(item.Get());
    if (!former) {
        return false;
    }
    result->SetName(former->GetName());
    result->SetVisible(false);
    // Marked as hidden by the system, as the inputs a feature consumes are:
    // an auxiliary object the display leaves out unless hidden objects are
    // asked for, whose mark goes as soon as the user shows it.
    result->SetHiddenBySystem(true);
    return true;
}

void RynUIModelingCmdCtrl::SetPlaneMatchingOptions(const KrxMatPlane& plane) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    group->SetBool(MrText(u"MatchPlaneMatching"), true);
    group->SetBool(MrText(u"MatchInside"), true);
    if (HevKrParUIValue* direction = FindValue(u"Direction")) {
        HevKrRefPtr<HevKrParValue> held(direction);
        HevKrParValueAccess access(held);
        Krx3DPoint point;
        Krx3DVector unused;
        access.GetPointAndDirection(point, unused);
        Krx3DVector normal;
        plane.GetNormal(normal);
        access.SetAxis(point, normal);
    }
}

bool RynUIModelingCmdCtrl::FinishMatchInputs() {
    HevKrParUI* group = Group();
    HevKrParUISelInfo* surface = m_matchSurfaceInput.Get();
    HevKrParUISelInfo* reference = m_matchReferenceInput.Get();
    if (group == nullptr || surface == nullptr || reference == nullptr || surface->GetBRepAccessCount() == 0 ||
        reference->GetBRepAccessCount() == 0) {
        return false;
    }
    // A datum matched onto itself has nothing to meet: the reference is
    // asked for again and no set takes the pair.
    if (MrSameFirstObject(surface, reference)) {
        reference->RemoveAllBRepAccesses();
        reference->RequestSelection(false);
        return false;
    }
    if (group->GetBool(MrText(u"MatchRepeatToggle")) || GetMatchSetCount() == 0) {
        NewMatchSet(-1);
    }
    StoreCurrentMatchInputs();
    UpdateDynamicMatchingTools();
    SyncCurrentMatchSet();
    if (group->GetBool(MrText(u"MatchRepeatToggle"))) {
        // The next matching is picked at once.
        surface->RemoveAllBRepAccesses();
        surface->RequestSelection(false);
    } else if (HevKrParUISelReq* request = GetSelectionRequest()) {
        request->EndSelection();
    }
    group->SetPreviewEnabled(true, false);
    group->SetOkEnabled(true, false);
    return true;
}

// ---------------------------------------------------------------- match-set values and actions

bool RynUIModelingCmdCtrl::OnMatchValueChanged(const HevKrWString& name) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    auto is = [&name](const char16_t* text) { return name == MrText(text); };
    auto getInt = [group](const char16_t* text) { return group->GetInt(MrText(text)); };
    auto getBool = [group](const char16_t* text) { return group->GetBool(MrText(text)); };
    auto setInt = [group](const char16_t* text, int value) { group->SetInt(MrText(text), value); };
    auto setBool = [group](const char16_t* text, bool value) { group->SetBool(MrText(text), value); };
    // The set whose value changed; -1 when none is marked.
    auto element = [this, &name] { return FindElementIndex(m_matchArray.Get(), name); };
    auto restartSurfaceSelection = [this] {
        if (m_matchSurfaceInput) {
            m_matchSurfaceInput->RemoveAllBRepAccesses();
            m_matchSurfaceInput->RequestSelection(false);
        }
    };
    auto askForMatching = [&](int current) {
        setInt(u"CurrentMatching", current);
        setInt(u"OperatorType", kMrMatchingAction);
        MarkUndoStep();
    };

    if (is(u"MatchSurfaceSelInfo")) {
        OnMatchSurfaceChanged();
    } else if (is(u"MatchReferenceSelInfo")) {
        OnMatchReferenceChanged();
    } else if (is(u"MatchSwapReference")) {
        const int index = element();
        HevKrParList* set = MatchSet(index >= 0 ? index : m_currentMatchSet);
        HevKrFeatureInput* surface = MrSetInput(set, u"MatchSurfaceOnInput");
        HevKrFeatureInput* reference = MrSetInput(set, u"MatchReferenceOnInput");
        HevKrParUISelInfo* dummy = FindInput(u"SwapDummy");
        if (surface != nullptr && reference != nullptr && dummy != nullptr) {
            HevKrRefPtr<HevKrParList> held(set);
            surface->RestoreBReps();
            reference->RestoreBReps();
            dummy->RemoveAllBRepAccesses();
            dummy->CopyItemsFrom(surface);
            surface->CopyItemsFrom(reference);
            reference->CopyItemsFrom(dummy);
            dummy->RemoveAllBRepAccesses();
            if (MrSetHas(set, u"MatchSurfaceEdge") && MrSetHas(set, u"MatchReferenceEdge")) {
                const int surfaceEdge = set->GetInt(MrText(u"MatchSurfaceEdge"));
                set->SetInt(MrText(u"MatchSurfaceEdge"), set->GetInt(MrText(u"MatchReferenceEdge")));
                set->SetInt(MrText(u"MatchReferenceEdge"), surfaceEdge);
            }
            m_matchArray->RefreshCurrentElement(m_currentMatchSet);
        }
        LoadCurrentMatchSet();
        UpdateDynamicMatchingTools();
    } else if (is(u"MatchPartly")) {
        UpdatePartlyTools();
    } else if (is(u"MatchPartlyToolPos1") || is(u"MatchPartlyToolPos2")) {
        const int dragState = GetChangeMode();
        if (dragState == kMrDragStart || dragState == kMrDragEnd) {
            askForMatching(m_currentMatchSet);
        }
    } else if (is(u"MatchPlaneMatching") || is(u"MatchInside") || is(u"Direction") || is(u"MatchToBasicSurface")) {
        UpdateDynamicMatchingTools();
        setBool(u"MatchInsideSet", getBool(u"MatchInside"));
    } else if (is(u"MatchingToolSel")) {
        const int index = element();
        if (index >= 0 && index != getInt(u"ExplicitMatching")) {
            setBool(u"MatchRepeatToggle", false);
            setInt(u"ExplicitMatching", index);
            SyncCurrentMatchSet();
            UpdateDynamicMatchingTools();
        }
        if (m_matchArray) {
            m_matchArray->ClearChanged();
        }
    } else if (is(u"MatchingAction")) {
        const int index = element();
        const bool ctrl = MrCtrlHeld();
        const bool shift = MrShiftHeld();
        if (ctrl || shift) {
            // A continuity step that leaves G0 to G3 is ignored.
            if (HevKrParList* set = MatchSet(index >= 0 ? index : m_currentMatchSet)) {
                const int stepped = set->GetInt(MrText(u"MatchContinuity")) + (ctrl ? -1 : 1);
                if (stepped >= kMrLowestContinuity && stepped <= kMrHighestContinuity) {
                    set->SetInt(MrText(u"MatchContinuity"), stepped);
                    m_matchArray->RefreshCurrentElement(m_currentMatchSet);
                }
            }
            UpdateDynamicMatchingTools();
        } else {
            if (index >= 0 && index != getInt(u"ExplicitMatching")) {
                setInt(u"ExplicitMatching", index);
                SyncCurrentMatchSet();
            }
            ResetDynamicFactors();
            m_repeatArmed = getBool(u"MatchRepeatSelection");
            askForMatching(index >= 0 ? index : m_currentMatchSet);
        }
    } else if (is(u"ExplicitMatching")) {
        EndRepeatToggle();
        SyncCurrentMatchSet();
        UpdateDynamicMatchingTools();
    } else if (is(u"MatchCreationToggle")) {
        EndRepeatToggle();
        NewMatchSet(-1);
        StoreCurrentMatchInputs();
        restartSurfaceSelection();
    } else if (is(u"MatchRepeatToggle")) {
        if (getBool(u"MatchRepeatToggle")) {
            restartSurfaceSelection();
        }
    } else if (is(u"MatchDeleteToggle")) {
        EndRepeatToggle();
        const int chosen = getInt(u"ExplicitMatching");
        if (chosen >= 0 && chosen < GetMatchSetCount()) {
            DeleteMatchSet(chosen);
        }
    } else if (is(u"MatchingToolAdjustAction")) {
        const int index = element();
        if (HevKrParList* source = MatchSet(index >= 0 ? index : m_currentMatchSet)) {
            HevKrRefPtr<HevKrParList> held(source);
            const int continuity = source->GetInt(MrText(u"MatchContinuity"));
            for (int i = 0; i < GetMatchSetCount(); ++i) {
                if (HevKrParList* set = MatchSet(i)) {
                    set->SetInt(MrText(u"MatchContinuity"), continuity);
                }
            }
            m_matchArray->RefreshCurrentElement(m_currentMatchSet);
            RefreshMatchSets();
        }
    } else if (is(u"MatchingApplyAll")) {
        EndRepeatToggle();
        askForMatching(-1);
    } else if (is(u"MatchingToolDeleteAction")) {
        const int index = element();
        EndRepeatToggle();
        DeleteMatchSet(index);
    } else if (is(u"MatchContinuity") || is(u"MatchCombDisplay")) {
        UpdateDynamicMatchingTools();
        setInt(u"MatchContinuitySet", getInt(u"MatchContinuity"));
    } else if (is(u"MatchEdges")) {
        setInt(u"MatchEdgeMode1", kMrEdgeModeAsContinuity);
        setInt(u"MatchEdgeMode2", kMrEdgeModeAsContinuity);
        setBool(u"MatchEdgesSet", getBool(u"MatchEdges"));
        UpdateEdgeSupportTools();
    } else if (is(u"MatchExact")) {
        setBool(u"MatchExactOptionSet", getBool(u"MatchExact"));
    } else if (is(u"MatchExactAlignment")) {
        setBool(u"MatchExactAlignmentSet", getBool(u"MatchExactAlignment"));
    } else if (is(u"MatchExactLength")) {
        setInt(u"MatchExactLengthSet", getInt(u"MatchExactLength"));
    } else if (is(u"MatchBlendOption")) {
        setBool(u"MatchBlendOptionSet", getBool(u"MatchBlendOption"));
    } else if (is(u"MatchBlendOptionFix")) {
        setInt(u"MatchBlendOptionFixSet", getInt(u"MatchBlendOptionFix"));
    } else if (is(u"MatchControlPoints")) {
        FillDatumsFromMatchInputs(true);
    } else if (is(u"GetMatchings")) {
        if (getBool(u"GetMatchings")) {
            FindImplicitMatchings();
            UpdateDynamicMatchingTools();
        }
    } else if (is(u"DynamicMatching")) {
        UpdateDynamicMatchingTools();
    } else if (is(u"DynamicMatchingFactor1") || is(u"DynamicMatchingFactor2")) {
        // The factors move together in mode 0, apart in the other modes;
        // Ctrl turns that round.
        const bool coupled = (getInt(u"DynamicMatchingMode") == 0) != MrCtrlHeld();
        if (coupled) {
            const bool first = is(u"DynamicMatchingFactor1");
            const double value = group->GetDouble(MrText(first ? u"DynamicMatchingFactor1" : u"DynamicMatchingFactor2"));
            group->SetDouble(MrText(first ? u"DynamicMatchingFactor2" : u"DynamicMatchingFactor1"), value);
        }
        askForMatching(getInt(u"ExplicitMatching"));
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the array and the transaction

bool RynUIModelingCmdCtrl::OnMatchDependencyUpdate(const HevKrWString& name) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return false;
    }
    if (name == MrText(u"MatchingParArray")) {
        // Sets that arrive with the operator's array (an edited matching)
        // may carry no name or one an earlier set carries: they get a name
        // of their own, so every row of the list stands for one set.
        bool renamed = false;
        for (int i = 0; i < GetMatchSetCount(); ++i) {
            HevKrParList* set = MatchSet(i);
            if (set == nullptr) {
                continue;
            }
            HevKrRefPtr<HevKrParList> held(set);
            const HevKrWString own = set->GetWString(MrText(u"MatchExternalName"));
            bool repeated = own.GetLength() == 0;
            for (int j = 0; j < i && !repeated; ++j) {
                const HevKrParList* earlier = MatchSet(j);
                repeated = earlier != nullptr && earlier->GetWString(MrText(u"MatchExternalName")) == own;
            }
            if (repeated) {
                set->SetWString(MrText(u"MatchExternalName"), MakeMatchSetName());
                renamed = true;
            }
        }
        if (renamed) {
            m_matchArray->RefreshCurrentElement(m_currentMatchSet);
            UpdateMatchNameList();
        }
        RefreshMatchSets();
        return true;
    }
    if (name != MrText(u"TransactionSuccess")) {
        return false;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    // A repeated matching starts over once the last one went through.
    if (m_repeatArmed && GetModeCode() == kMrMatchingCommand && m_matchSurfaceInput && m_matchReferenceInput) {
        m_matchSurfaceInput->RemoveAllBRepAccesses();
        m_matchReferenceInput->RemoveAllBRepAccesses();
        if (GetMatchSetCount() > 0) {
            DeleteMatchSet(0);
        }
        m_matchSurfaceInput->RequestSelection(false);
    }
    m_repeatArmed = false;
    group->SetPreviewEnabled(true, false);
    group->SetOkEnabled(true, false);
    return true;
}
