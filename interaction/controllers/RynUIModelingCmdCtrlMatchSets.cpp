// The match sets of the control-point modelling controller: the elements of
// the dialog's "MatchingParArray", created from the dialog's defaults or the
// previous set, named, deleted, made current and found between datums that
// touch. A set is written as an element and the array's current view follows
// it; the dialog's names reach the current set through the group.
#include "interaction/controllers/RynUIModelingCmdCtrl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "model/features/HevKrParValueAccess.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

HevKrWString McSetText(const char16_t* text) { return HevKrWString(text); }

// Two datums touch when a boundary of one stays this close to a boundary of
// the other, measured at this many points.
constexpr double kMcTouchDistance = 1.0;
// Must stay at 2 or more, since the sampling divides by this number less one. 45 points cut a
// boundary into 44 equal parameter steps, both ends included.
constexpr int kMcTouchSamples = 45;

// The first item of a feature input; null without one.
HevKrRefPtr<HevKrBRepAccess> McFirstItem(const HevKrFeatureInput* input) {
    return input != nullptr && input->GetBRepAccessCount() > 0 ? input->GetBRepAccess(0)
                                                               : HevKrRefPtr<HevKrBRepAccess>();
}

// Whether two items stand for the same object: the same topology path when
// both have one, else the same host object and component.
bool McSameItem(const HevKrBRepAccess* a, const HevKrBRepAccess* b) {
    // A missing item matches nothing, not even another missing one, so a set with an empty input
    // does not hide a pair of datums from the search for implicit matchings.
    if (a == nullptr || b == nullptr) {
        return false;
    }
    // When both items have a path, the path alone decides. A mismatch is not tried again on the
    // host object, which two faces of one body would share.
    if (a->GetPath() != nullptr && b->GetPath() != nullptr) {
        return a->PathsMatch(*b, 0);
    }
    // Reached also when just one of the two has a path. The component number is compared as well,
    // because the same host object can stand behind several items.
    const HevKrFeatureInfo* ia = a->GetEffectiveInfo();
    const HevKrFeatureInfo* ib = b->GetEffectiveInfo();
    return ia != nullptr && ib != nullptr && ia->IsSameObject(ib) &&
           ia->GetComponentNumber() == ib->GetComponentNumber();
}

// The topology of what the item stands for: the face or segment of its
// replacement reference, else its whole object.
HevKrRefPtr<HevKrTopBody> McItemBody(const HevKrBRepAccess* item) {
    HevKrRefPtr<HevKrTopObject> object;
    const HevKrFeatureInfo* info = item != nullptr ? item->GetEffectiveInfo() : nullptr;
    if (info != nullptr) {
        info->MakeTopObject(object);
    }
    // A null result covers three cases: no item or info, no topology made from it, and a topology
    // that is not a body. One null test is therefore enough for the callers.
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(object.Get()));
}

// Reads the first face and ignores further ones. Null comes back for a null body, a body without
// faces or an empty first entry, so a curve datum ends up here as null.
HevKrRefPtr<KrxNurbsDiPar> McFirstSurface(const HevKrTopBody* body) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (body == nullptr) {
        return surface;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    if (!faces.empty() && faces.front()) {
        faces.front()->GetSurface(surface, true);
    }
    return surface;
}

double McPointDistance(const Krx3DPoint& a, const Krx3DPoint& b) { return (a - b).Length(); }

// Puts a tool value at the point; with an object, the tool slides on it.
void McPlaceTool(HevKrParUIValue* tool, const Krx3DPoint& point, const HevKrRefPtr<HevKrTopObject>& object) {
    if (tool == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParValue> value(tool);
    HevKrParValueAccess(value).SetPoint(point);
    // An empty object does not clear a snap object the tool already has; the tool is then just
    // moved to the point.
    if (object) {
        if (auto* topology = tool->GetTopoAttr<HevKrParUITopoAttr>()) {
            topology->SetSnapObject(object);
        }
    }
}

// The distance of the point from the curve through its global nearest point.
double McDistanceToCurve(KrxCurve& curve, const Krx3DPoint& point) {
    // The start parameter is a valid seed, so the evaluation below gets a parameter of the curve
    // even if the search writes nothing to t.
    double t = curve.GetStartParameter();
    curve.ClosestParameter(point, t);
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return McPointDistance(point, Krx3DPoint(p[0], p[1], p[2]));
}

// The largest distance of count evenly spaced points of a from b, each to
// its nearest point of b (ends included, so a point beyond b's end counts
// with its distance from that end); stops once above the limit.
double McLargestDistance(const KrxCurve& a, KrxCurve& b, double limit, int count) {
    // The measure has a direction: it asks whether a lies along b, not whether b lies along a.
    // With a 4 long and lying on a 10 long straight b it gives about 0, while the other way round
    // some points lie far beyond a's ends. The caller uses this to tell which side is the shorter.
    const double start = a.GetStartParameter();
    const double end = a.GetEndParameter();
    double worst = 0.0;
    // Because of the early stop, a result above the limit means no more than "too far". With limit
    // 1.0 and a third point at 1.3 the loop ends and returns 1.3, though later points might lie
    // farther away.
    for (int i = 0; i < count && worst <= limit; ++i) {
        double p[3] = {0.0, 0.0, 0.0};
        // The range is multiplied by i before the division, so the arithmetic is done in double
        // and no step is lost to integer division. With count 45, i = 0 gives start, i = 22 the
        // middle and i = 44 gives end.
        a.Evaluate(start + (end - start) * i / (count - 1), p);
        // A distance that is not a number would vanish in std::max, which would keep the old worst
        // value. It is replaced by limit * 2 + 1, which is 3.0 for a limit of 1.0; the added 1
        // keeps it above the limit even when that is 0.
        const double distance = McDistanceToCurve(b, Krx3DPoint(p[0], p[1], p[2]));
        // A point whose distance cannot be told does not touch.
        worst = std::isfinite(distance) ? std::max(worst, distance) : limit * 2.0 + 1.0;
    }
    return worst;
}

}  // namespace

int RynUIModelingCmdCtrl::GetMatchSetCount() const { return m_matchArray ? m_matchArray->GetCount() : 0; }

// The pointer is borrowed: the local reference ends on return and the element lives on through the
// array. Callers that go on to change the set or the view for longer take a reference of their
// own. Null means no array or no such element.
HevKrParList* RynUIModelingCmdCtrl::MatchSet(int index) const {
    HevKrRefPtr<HevKrParList> element;
    return m_matchArray && m_matchArray->GetElement(index, element) ? element.Get() : nullptr;
}

// EndPlaneMatching does nothing unless a freeform has been stored here, and drops it once it has
// deleted the freeform.
void RynUIModelingCmdCtrl::SetPendingFreeform(const HevKrRefPtr<HevKrFeatureInfo>& freeform) {
    m_pendingFreeform = freeform;
}

// ---------------------------------------------------------------- creating

void RynUIModelingCmdCtrl::NewMatchSet(int continuity) {
    // Adds a set at the end of the array and makes it the current one. All three parts are checked
    // before anything is added, so a dialog that lacks one of them is left unchanged.
    HevKrParUI* group = Group();
    if (group == nullptr || !m_matchArray || !m_matchNameList) {
        return;
    }
    HevKrRefPtr<HevKrParArray> array = m_matchArray;
    // 1. The defaults, and the dialog's current plane and partial matching.
    const int continuityDefault = group->GetInt(McSetText(u"MatchContinuitySet"));
    // The defaults are read before the array grows, since the dialog's names lead to the current
    // set and adding an element can change what they show.
    const bool edgesDefault = group->GetBool(McSetText(u"MatchEdgesSet"));
    const bool exactDefault = group->GetBool(McSetText(u"MatchExactOptionSet"));
    const bool alignmentDefault = group->GetBool(McSetText(u"MatchExactAlignmentSet"));
    const int lengthDefault = group->GetInt(McSetText(u"MatchExactLengthSet"));
    const bool blendDefault = group->GetBool(McSetText(u"MatchBlendOptionSet"));
    const int blendFixDefault = group->GetInt(McSetText(u"MatchBlendOptionFixSet"));
    const bool insideDefault = group->GetBool(McSetText(u"MatchInsideSet"));
    // These two options have no default of their own, so the dialog's present values serve as the
    // defaults for a first set.
    const bool planeMatching = group->GetBool(McSetText(u"MatchPlaneMatching"));
    const bool partly = group->GetBool(McSetText(u"MatchPartly"));
    // 2. The set added last.
    const int oldCount = array->GetCount();
    HevKrRefPtr<HevKrParList> previous;
    array->GetActiveList(previous);
    // 3. The new set from the prototype.
    array->AddElement(-1, -1, true);
    HevKrRefPtr<HevKrParList> added;
    array->GetActiveList(added);
    // Exactly one more element is required. Otherwise the writes below would land in a set that
    // already existed and overwrite the user's options.
    if (!added || array->GetCount() != oldCount + 1) {
        return;
    }
    // 4. A further set takes the options of the previous one, not its edge
    // matching.
    if (previous && previous.Get() != added.Get()) {
        for (const char16_t* name : {u"MatchContinuity", u"MatchExactLength", u"MatchBlendOptionFix"}) {
            CopyIntValue(previous.Get(), McSetText(name), added.Get(), McSetText(name));
        }
        for (const char16_t* name : {u"MatchExact", u"MatchExactAlignment", u"MatchBlendOption",
                                     u"MatchPlaneMatching", u"MatchInside", u"MatchPartly"}) {
            CopyBoolValue(previous.Get(), McSetText(name), added.Get(), McSetText(name));
        }
    }
    // 5. The first set takes the defaults.
    if (oldCount == 0) {
        // This comes after the copying, so for a first set the defaults win even if the empty
        // array handed out an active list. MatchEdges is written here alone; a further set keeps
        // what the prototype gives it.
        added->SetInt(McSetText(u"MatchContinuity"), continuityDefault);
        added->SetBool(McSetText(u"MatchEdges"), edgesDefault);
        added->SetBool(McSetText(u"MatchExact"), exactDefault);
        added->SetBool(McSetText(u"MatchExactAlignment"), alignmentDefault);
        added->SetInt(McSetText(u"MatchExactLength"), lengthDefault);
        added->SetBool(McSetText(u"MatchBlendOption"), blendDefault);
        added->SetInt(McSetText(u"MatchBlendOptionFix"), blendFixDefault);
        added->SetBool(McSetText(u"MatchPlaneMatching"), planeMatching);
        added->SetBool(McSetText(u"MatchPartly"), partly);
        added->SetBool(McSetText(u"MatchInside"), insideDefault);
    }
    // 6. The new set is current.
    m_currentMatchSet = array->GetCount() - 1;
    // 7. Its name, state and continuity (a member the set lacks is skipped:
    // the set has no "MatchBiDirectional" of its own).
    added->SetWString(McSetText(u"MatchExternalName"), MakeMatchSetName());
    // A state other than 0 is what lets UpdateMatchNameList show the set, so it has to be written
    // before that list is rebuilt below.
    added->SetInt(McSetText(u"MatchDefinitionState"), 3);
    // A negative continuity means that the caller has no wish, and the value copied from the
    // previous set or taken from the defaults stays. FindImplicitMatchings passes 2, which
    // overrides both.
    if (continuity >= 0) {
        added->SetInt(McSetText(u"MatchContinuity"), continuity);
    }
    added->SetInt(McSetText(u"MatchBiDirectional"), 2);
    // The element is filled first and the view refreshed afterwards, so the view shows the
    // finished values and not those of the bare prototype.
    array->SetCurrentIndex(m_currentMatchSet);
    array->RefreshCurrentElement(m_currentMatchSet);
    // SyncCurrentMatchSet trusts this index before the array's own. Left at its old value, it
    // would make the next synchronisation return to the previous set.
    if (m_explicitMatching) {
        m_explicitMatching->SetInt(m_currentMatchSet);
    }
    // 8. The dialog follows.
    UpdateMatchNameList();
    UpdatePartlyTools();
    UpdateEdgeSupportTools();
}

// Builds the name from the translated prefix and a counter that goes up with each attempt.
// Deleting a set does not give its number back; the counter returns to 0 when the last set is
// deleted.
HevKrWString RynUIModelingCmdCtrl::MakeMatchSetName() {
    HevKrWString prefix;
    GetNlsText("ZorModelingCmdDlgWnd", "MatchingNamePrefix", prefix);
    // A number whose name a set already carries (sets that came with an
    // edited matching) is passed over: the list never shows a name twice.
    HevKrWString name;
    // With the counter at 2 and a set already carrying number 3, the first round finds 3 taken and
    // the second returns 4. The loop ends because one set can block one number at most, so the
    // count of sets plus one attempts are enough.
    bool taken = true;
    while (taken) {
        ++m_matchNameCounter;
        const std::string number = std::to_string(m_matchNameCounter);
        name = prefix;
        // The digits are ASCII, whose codes are the same in UTF-16, so each can be widened by a
        // plain cast.
        for (char digit : number) {
            const char16_t wide[2] = {static_cast<char16_t>(digit), 0};
            name = name + wide;
        }
        taken = false;
        // The new set is already in the array when NewMatchSet asks for a name, so its own present
        // name takes part in the comparison too.
        for (int i = 0; i < GetMatchSetCount() && !taken; ++i) {
            const HevKrParList* set = MatchSet(i);
            taken = set != nullptr && set->GetWString(McSetText(u"MatchExternalName")) == name;
        }
    }
    return name;
}

// ---------------------------------------------------------------- deleting

void RynUIModelingCmdCtrl::DeleteMatchSet(int index) {
    if (!m_matchArray) {
        return;
    }
    HevKrRefPtr<HevKrParArray> array = m_matchArray;
    // The index is read before the removal, because it is compared with the smaller count
    // afterwards.
    const int current = m_explicitMatching ? m_explicitMatching->GetInt() : m_currentMatchSet;
    const int count = array->GetCount();
    // An index that names no set removes nothing, also when there is only
    // one set: a stale index must not take the user's last matching.
    if (index >= 0 && index < count) {
        if (count == 1) {
            // The inputs are cleared while the element still exists: this also empties the
            // dialog's two inputs, and after the removal MatchSet would no longer find the set.
            // The next set starts again at number 1.
            ClearMatchSetInputs(index);
            array->RemoveElements(true, true);
            m_matchNameCounter = 0;
        } else {
            array->RemoveElementAt(index, true, true);
            // With three sets and the last one current (index 2), a removal leaves two sets; 2 is
            // then out of range and index 1 becomes current. The explicit index is written too, as
            // the synchronisation below reads that one first.
            if (current >= array->GetCount()) {
                const int last = array->GetCount() - 1;
                array->SetCurrentIndex(last);
                if (m_explicitMatching) {
                    m_explicitMatching->SetInt(last);
                }
            }
        }
    }
    // These steps run even if nothing was removed. The synchronisation has to come before the
    // dynamic tools, since it sets m_currentMatchSet, by which the tools ask the operator for
    // their positions.
    UpdateMatchNameList();
    SyncCurrentMatchSet();
    UpdateDynamicMatchingTools();
}

void RynUIModelingCmdCtrl::ClearMatchSetInputs(int index) {
    HevKrParList* set = MatchSet(index);
    if (set == nullptr) {
        return;
    }
    // Keeps the set alive while its inputs are emptied and the view is refreshed.
    HevKrRefPtr<HevKrParList> hold(set);
    struct Pair {
        const char16_t* member;
        HevKrParUISelInfo* dialogInput;
    };
    const Pair pairs[] = {{u"MatchSurfaceOnInput", m_matchSurfaceInput.Get()},
                          {u"MatchReferenceOnInput", m_matchReferenceInput.Get()}};
    for (const Pair& pair : pairs) {
        // The cast gives null both for a missing member and for one of another type; the dialog's
        // input of that pair is then left as it is. The raw pointer relies on the set keeping its
        // parameter.
        auto* input = dynamic_cast<HevKrFeatureInput*>(set->FindParameter(McSetText(pair.member)).Get());
        if (input == nullptr) {
            continue;
        }
        input->RemoveAllBRepAccesses();
        if (pair.dialogInput != nullptr) {
            pair.dialogInput->RemoveAllBRepAccesses();
        }
    }
    // State 0 marks the set as undefined, and UpdateMatchNameList leaves such a set out of the
    // names.
    set->SetInt(McSetText(u"MatchDefinitionState"), 0);
    if (m_matchArray) {
        m_matchArray->RefreshCurrentElement(index);
    }
}

// ---------------------------------------------------------------- defaults and the current set

void RynUIModelingCmdCtrl::ApplyMatchDefaults() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // Each source is the option's name with "Set" added, apart from MatchExact, whose default is
    // MatchExactOptionSet. MatchPlaneMatching and MatchPartly have no default and are not touched.
    const struct {
        const char16_t* target;
        const char16_t* source;
        bool isInt;
    } copies[] = {
        {u"MatchContinuity", u"MatchContinuitySet", true},
        {u"MatchEdges", u"MatchEdgesSet", false},
        {u"MatchExact", u"MatchExactOptionSet", false},
        {u"MatchExactAlignment", u"MatchExactAlignmentSet", false},
        {u"MatchExactLength", u"MatchExactLengthSet", true},
        {u"MatchBlendOption", u"MatchBlendOptionSet", false},
        {u"MatchBlendOptionFix", u"MatchBlendOptionFixSet", true},
        {u"MatchInside", u"MatchInsideSet", false},
    };
    // The writes go to the dialog's names, through which they reach the current set. The type flag
    // picks the accessor, as whole numbers and switches are read and written by different calls.
    for (const auto& copy : copies) {
        if (copy.isInt) {
            group->SetInt(McSetText(copy.target), group->GetInt(McSetText(copy.source)));
        } else {
            group->SetBool(McSetText(copy.target), group->GetBool(McSetText(copy.source)));
        }
    }
}

// Brings the explicit index, the array's index and m_currentMatchSet to one value, then marks that
// set and loads it into the dialog. Run it after any change to the number of sets or to the
// explicit index.
void RynUIModelingCmdCtrl::SyncCurrentMatchSet() {
    HevKrParUI* group = Group();
    if (m_matchArray) {
        HevKrRefPtr<HevKrParArray> array = m_matchArray;
        const int count = array->GetCount();
        // Without an explicit index, -1 fails the range test below and the array's own index
        // decides.
        const int wanted = m_explicitMatching ? m_explicitMatching->GetInt() : -1;
        int current = 0;
        if (wanted >= 0 && wanted < count) {
            array->SetCurrentIndex(wanted);
            current = wanted;
        } else {
            // Example: an explicit index of 5 with three sets is refused; if the array stands at
            // 1, then 1 becomes current and is written back to the explicit index. An array index
            // out of range falls back to 0, also for an empty array, where loading then finds no
            // set and returns.
            current = array->GetCurrentIndex();
            if (current >= count || current < 0) {
                array->SetCurrentIndex(0);
                current = 0;
            }
            if (m_explicitMatching) {
                m_explicitMatching->SetInt(current);
            }
        }
        m_currentMatchSet = current;
        for (int i = 0; i < count; ++i) {
            if (HevKrParList* set = MatchSet(i)) {
                // Written to every set and not just the current one, so that the mark of the set
                // that was current before goes away.
                set->SetBool(McSetText(u"MatchingToolSel"), i == current);
                HevKrRefPtr<HevKrParBase> selected = set->FindParameter(McSetText(u"MatchingToolSel"));
                if (selected) {
                    // The mark is bookkeeping of the dialog, so it must not leave the parameter
                    // flagged as changed.
                    selected->ClearChanged();
                }
            }
        }
        array->RefreshCurrentElement(current);
        LoadCurrentMatchSet();
    }
    UpdatePartlyTools();
    UpdateEdgeSupportTools();
    // With dynamic matching off this refresh is skipped, and with it the update of control point
    // matching. A caller that needs it in either case, as DeleteMatchSet does, calls it itself.
    if (group != nullptr && group->GetBool(McSetText(u"DynamicMatching"))) {
        UpdateDynamicMatchingTools();
    }
}

// The way from the set to the dialog; StoreCurrentMatchInputs goes the other way, for the inputs
// alone.
void RynUIModelingCmdCtrl::LoadCurrentMatchSet() {
    HevKrParUI* group = Group();
    HevKrParList* set = MatchSet(m_currentMatchSet);
    if (group == nullptr || set == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParList> hold(set);
    const struct {
        const char16_t* member;
        HevKrParUISelInfo* dialogInput;
    } inputs[] = {{u"MatchSurfaceOnInput", m_matchSurfaceInput.Get()},
                  {u"MatchReferenceOnInput", m_matchReferenceInput.Get()}};
    for (const auto& pair : inputs) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(set->FindParameter(McSetText(pair.member)).Get());
        // An empty input of the set is copied like any other, so that items of the set shown
        // before do not stay behind in the dialog.
        if (input != nullptr && pair.dialogInput != nullptr) {
            pair.dialogInput->CopyItemsFrom(input);
        }
    }
    // The dialog's values of these names are the current set's: the view
    // is refreshed from the element, and each is published as a change.
    m_matchArray->RefreshCurrentElement(m_currentMatchSet);
    for (const char16_t* name : {u"MatchContinuity", u"MatchExact", u"MatchExactAlignment", u"MatchExactLength",
                                 u"MatchBlendOption", u"MatchBlendOptionFix", u"MatchPlaneMatching",
                                 u"MatchInside", u"MatchPartly"}) {
        HevKrRefPtr<HevKrParValue> own;
        set->FindValue(McSetText(name), own);
        if (!own) {
            continue;
        }
        HevKrRefPtr<HevKrParValue> shown;
        group->FindValue(McSetText(name), shown);
        // The dialog's name may already lead to the very value of the set. Copying is needed just
        // when the two are separate objects.
        if (shown && shown.Get() != own.Get()) {
            shown->TakeValueOf(own.Get());
        }
    }
    // Published once after the whole loop, so listeners do not meet a mixture of the old and the
    // new set's options.
    group->PublishModify();
}

void RynUIModelingCmdCtrl::StoreCurrentMatchInputs() {
    HevKrParList* set = MatchSet(m_currentMatchSet);
    if (set == nullptr || !m_matchSurfaceInput || !m_matchReferenceInput) {
        return;
    }
    HevKrRefPtr<HevKrParList> hold(set);
    auto* surface = dynamic_cast<HevKrFeatureInput*>(set->FindParameter(McSetText(u"MatchSurfaceOnInput")).Get());
    auto* reference =
        dynamic_cast<HevKrFeatureInput*>(set->FindParameter(McSetText(u"MatchReferenceOnInput")).Get());
    // Both inputs must be present before anything is written, so that a set does not end up with a
    // new surface and an old reference.
    if (surface == nullptr || reference == nullptr) {
        return;
    }
    // The edge indices are worked out from the dialog's inputs, which hold the picks. The items
    // are copied to the set afterwards, and the last refresh brings the view up to date with both.
    UpdateMatchEdgeIndex(m_matchSurfaceInput.Get(), McSetText(u"MatchSurfaceEdge"));
    UpdateMatchEdgeIndex(m_matchReferenceInput.Get(), McSetText(u"MatchReferenceEdge"));
    surface->CopyItemsFrom(m_matchSurfaceInput.Get());
    reference->CopyItemsFrom(m_matchReferenceInput.Get());
    m_matchArray->RefreshCurrentElement(m_currentMatchSet);
}

// Works out which end of a curve or which side of a surface the user picked and stores it under
// the given name in the current set. If no answer can be found, the stored value stays.
void RynUIModelingCmdCtrl::UpdateMatchEdgeIndex(HevKrParUISelInfo* input, const HevKrWString& edgeName) {
    HevKrParList* set = MatchSet(m_currentMatchSet);
    if (input == nullptr || set == nullptr || input->GetBRepAccessCount() == 0) {
        return;
    }
    HevKrRefPtr<HevKrParList> hold(set);
    HevKrRefPtr<HevKrParValue> edge;
    set->FindValue(edgeName, edge);
    // The first item alone counts; a match input is read here as holding one object.
    const HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    if (!edge || body == nullptr) {
        return;
    }
    Krx3DPoint pick;
    input->GetPickPoint(pick, 0);
    const int kind = body->GetDimensionKind();
    if (kind == 1) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        if (edges.empty() || !edges.front()) {
            return;
        }
        Krx3DPoint start;
        Krx3DPoint end;
        edges.front()->GetEndPoints(start, end);
        // For a chain of edges the start comes from the first edge and the end from the last, so
        // the inner joints are not taken for ends.
        if (edges.size() > 1 && edges.back()) {
            Krx3DPoint lastStart;
            edges.back()->GetEndPoints(lastStart, end);
        }
        // 1 stands for the end and 0 for the start. A pick 2 away from the end and 5 from the
        // start gives 1; equal distances, as on a closed curve, give 1 too.
        edge->SetInt(McPointDistance(pick, end) <= McPointDistance(pick, start) ? 1 : 0);
    } else if (kind == 2 && edgeName == McSetText(u"MatchSurfaceEdge")) {
        // Sides are looked for on the match surface only. With a face as the reference,
        // MatchReferenceEdge keeps its value.
        const HevKrRefPtr<KrxNurbsDiPar> surface = McFirstSurface(body);
        if (!surface) {
            return;
        }
        // Larger than any distance met in practice, so the first side that can be measured is
        // accepted.
        double best = 1e59;
        int bestSide = -1;
        for (int side = 0; side < 4; ++side) {
            const HevKrRefPtr<KrxNurbsMonoForm> boundary =
                HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetBoundaryCurve(side));
            if (!boundary) {
                continue;
            }
            const double distance = McDistanceToCurve(*boundary, pick);
            // A strict comparison lets the lower side win a tie: distances of 0.4, 0.1, 0.1 and
            // 3.0 give side 1. A distance that is not a number fails the test and is passed over.
            if (distance < best) {
                best = distance;
                bestSide = side;
            }
        }
        if (bestSide >= 0) {
            edge->SetInt(bestSide);
        }
    }
    if (m_matchArray) {
        m_matchArray->RefreshCurrentElement(m_currentMatchSet);
    }
}

void RynUIModelingCmdCtrl::UpdateMatchNameList() {
    if (!m_matchArray || !m_matchNameList) {
        return;
    }
    std::vector<HevKrWString> names;
    for (int i = 0; i < m_matchArray->GetCount(); ++i) {
        HevKrParList* set = MatchSet(i);
        // Undefined sets are skipped, so a position in the list need not be the index in the
        // array. With states 3, 0 and 3 the second name belongs to the set at index 2.
        if (set != nullptr && set->GetInt(McSetText(u"MatchDefinitionState")) != 0) {
            names.push_back(set->GetWString(McSetText(u"MatchExternalName")));
        }
    }
    m_matchNameList->SetWStrings(names);
    m_matchNameList->PublishModify();
}

// Colours the support of each set by its tolerance result, then publishes the array and refreshes
// the tools.
void RynUIModelingCmdCtrl::RefreshMatchSets() {
    if (!m_matchArray) {
        return;
    }
    HevKrRefPtr<HevKrParArray> array = m_matchArray;
    for (int i = 0; i < array->GetCount(); ++i) {
        HevKrParList* set = MatchSet(i);
        if (set == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrParUIValue> support;
        set->FindUIValue(McSetText(u"MatchingSupport"), support);
        HevKrRefPtr<HevKrParValue> tolerances;
        set->FindValue(McSetText(u"MatchTolerancesOK"), tolerances);
        auto* attributes = support ? support->GetToolAttr<HevKrParUIToolAttr>() : nullptr;
        // A set that lacks the support, its attributes or the tolerance value keeps its colour.
        if (attributes != nullptr && tolerances) {
            // Green needs exactly 1; every other value, 0 included, gives red.
            if (tolerances->GetInt() == 1) {
                attributes->SetColor(0, 255, 0, false);
            } else {
                attributes->SetColor(255, 0, 0, false);
            }
        }
    }
    // The current set is also seen through the array's current view, whose
    // next write-back would bring the old colour back.
    array->RefreshCurrentElement(array->GetCurrentIndex());
    // The changed marks are cleared after both publications have gone out.
    array->PublishAttributeChanges();
    array->PublishModify();
    array->ClearChanged();
    UpdatePartlyTools();
    UpdateEdgeSupportTools();
}

// ---------------------------------------------------------------- tools of the current set

void RynUIModelingCmdCtrl::UpdatePartlyTools() {
    HevKrParUIValue* first = m_matchPartlyToolPos1.Get();
    HevKrParUIValue* second = m_matchPartlyToolPos2.Get();
    auto* firstAttributes = first != nullptr ? first->GetToolAttr<HevKrParUIToolAttr>() : nullptr;
    auto* secondAttributes = second != nullptr ? second->GetToolAttr<HevKrParUIToolAttr>() : nullptr;
    // Snapping is switched on for both tools or for neither.
    if (firstAttributes != nullptr && secondAttributes != nullptr) {
        firstAttributes->SetGeometrySnapping(true);
        secondAttributes->SetGeometrySnapping(true);
    }
    // Stays false unless the set, the operator, the MatchPartly switch and the positions with
    // their reference are all there. Visibility is written in either case, so tools left from
    // another set disappear.
    bool shown = false;
    HevKrParList* set = MatchSet(m_currentMatchSet);
    RynModelingCmdOperator* op = GetModelingOperator();
    if (set != nullptr && op != nullptr && set->GetBool(McSetText(u"MatchPartly"))) {
        HevKrRefPtr<HevKrTopObject> reference;
        Krx3DPoint a;
        Krx3DPoint b;
        if (op->GetPartlyPositions(reference, m_currentMatchSet, a, b) && reference) {
            shown = true;
            const Krx3DPoint points[2] = {a, b};
            HevKrParUIValue* tools[2] = {first, second};
            for (int i = 0; i < 2; ++i) {
                if (tools[i] == nullptr || tools[i]->GetTopoAttrInterface() == nullptr) {
                    continue;
                }
                // The reference is handed over as the snap object, which keeps the tool on the
                // matched geometry while it is dragged.
                McPlaceTool(tools[i], points[i], reference);
            }
        }
    }
    if (first != nullptr) first->SetVisible(shown);
    if (second != nullptr) second->SetVisible(shown);
}

void RynUIModelingCmdCtrl::UpdateEdgeSupportTools() {
    HevKrParUI* group = Group();
    bool shown = false;
    RynModelingCmdOperator* op = GetModelingOperator();
    // Edge matching is read from the dialog, whereas UpdatePartlyTools reads its switch from the
    // set. The dialog must therefore show the current set before this runs.
    if (group != nullptr && op != nullptr && group->GetBool(McSetText(u"MatchEdges"))) {
        Krx3DPoint start;
        Krx3DPoint end;
        if (op->GetEdgeSupports(m_currentMatchSet, start, end)) {
            shown = true;
            // The empty object means that these two are just placed at the points and get nothing
            // to slide on.
            McPlaceTool(m_matchEdgeSupport1.Get(), start, HevKrRefPtr<HevKrTopObject>());
            McPlaceTool(m_matchEdgeSupport2.Get(), end, HevKrRefPtr<HevKrTopObject>());
        }
    }
    if (m_matchEdgeSupport1) m_matchEdgeSupport1->SetVisible(shown);
    if (m_matchEdgeSupport2) m_matchEdgeSupport2->SetVisible(shown);
}

void RynUIModelingCmdCtrl::UpdateDynamicMatchingTools() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    RynModelingCmdOperator* op = GetModelingOperator();
    // Only the matching command matches control points; the refresh also
    // places the dynamic supports of the explicit matching.
    if (op != nullptr) {
        // Written in both directions: outside the matching mode the operator is told false even if
        // the dialog's switch is on.
        op->SetControlPointMatching(IsMatchingMode() && group->GetBool(McSetText(u"MatchControlPoints")));
    }
    if (group->GetBool(McSetText(u"DynamicMatching"))) {
        bool shown = false;
        if (op != nullptr) {
            Krx3DVector direction;
            Krx3DPoint first, second;
            Krx3DVector secondDirection;
            // Nothing filled in here is read afterwards, so one vector can serve for two
            // arguments. The call counts for its return value, which decides on visibility.
            shown = op->GetDynamicSupports(m_currentMatchSet, direction, first, second, direction, secondDirection);
        }
        if (m_dynamicMatchingSupport1) m_dynamicMatchingSupport1->SetVisible(shown);
        if (m_dynamicMatchingSupport2) m_dynamicMatchingSupport2->SetVisible(shown);
        // Each refresh takes the factors back to 1.0, while ResetDynamicFactors writes 0.0. With
        // dynamic matching off, neither the factors nor the visibility are touched.
        group->SetDouble(McSetText(u"DynamicMatchingFactor1"), 1.0);
        group->SetDouble(McSetText(u"DynamicMatchingFactor2"), 1.0);
    }
}

// ---------------------------------------------------------------- implicit matchings

void RynUIModelingCmdCtrl::FindImplicitMatchings() {
    if (!m_datumInput) {
        return;
    }
    // 1. The datums, a B-rep by its faces and a poly curve by its segments.
    std::vector<HevKrRefPtr<HevKrBRepAccess>> items;
    for (int i = 0; i < m_datumInput->GetBRepAccessCount(); ++i) {
        const HevKrRefPtr<HevKrBRepAccess> item = m_datumInput->GetBRepAccess(i);
        if (!item) {
            continue;
        }
        // An item with a replacement already stands for a single face or segment and is taken as
        // it is. Others are broken up, and their parts are added to the same list.
        if (item->GetReplacementInfo() != nullptr) {
            items.push_back(item);
        } else if (const HevKrFeatureInfo* info = item->GetFeatureInfo()) {
            info->GetSubAccesses(items);
        }
    }
    // 2. Every pair that touches and has no set yet.
    for (std::size_t ia = 0; ia < items.size(); ++ia) {
        // Starting at ia + 1 visits each pair once and no item against itself: four items give six
        // pairs.
        for (std::size_t ib = ia + 1; ib < items.size(); ++ib) {
            const HevKrBRepAccess* a = items[ia].Get();
            const HevKrBRepAccess* b = items[ib].Get();
            bool matched = false;
            // The count is read anew for every pair, so sets created earlier in this run are found
            // as well.
            for (int s = 0; s < GetMatchSetCount() && !matched; ++s) {
                HevKrParList* set = MatchSet(s);
                auto* surface = set != nullptr ? dynamic_cast<HevKrFeatureInput*>(
                                                     set->FindParameter(McSetText(u"MatchSurfaceOnInput")).Get())
                                               : nullptr;
                auto* reference = set != nullptr ? dynamic_cast<HevKrFeatureInput*>(
                                                       set->FindParameter(McSetText(u"MatchReferenceOnInput")).Get())
                                                 : nullptr;
                const HevKrRefPtr<HevKrBRepAccess> x = McFirstItem(surface);
                const HevKrRefPtr<HevKrBRepAccess> y = McFirstItem(reference);
                // Both orders are compared, because a pair found the reversed way is stored with
                // surface and reference exchanged.
                matched = (McSameItem(x.Get(), a) && McSameItem(y.Get(), b)) ||
                          (McSameItem(x.Get(), b) && McSameItem(y.Get(), a));
            }
            if (matched) {
                continue;
            }
            const HevKrRefPtr<HevKrTopBody> bodyA = McItemBody(a);
            const HevKrRefPtr<HevKrTopBody> bodyB = McItemBody(b);
            if (!bodyA || !bodyB) {
                continue;
            }
            bool touches = false;
            bool reversed = false;
            std::vector<HevKrRefPtr<HevKrTopFace>> facesA;
            std::vector<HevKrRefPtr<HevKrTopFace>> facesB;
            bodyA->GetFaces(facesA);
            bodyB->GetFaces(facesB);
            // Surfaces are compared if both bodies have faces. Any other pair, also a face with a
            // curve, goes by the end points of the edges below.
            if (!facesA.empty() && !facesB.empty()) {
                const HevKrRefPtr<KrxNurbsDiPar> surfaceA = McFirstSurface(bodyA.Get());
                const HevKrRefPtr<KrxNurbsDiPar> surfaceB = McFirstSurface(bodyB.Get());
                if (surfaceA && surfaceB && m_matchSurfaceInput && m_matchReferenceInput) {
                    // The four boundaries of b are fetched once per pair, as each of them is
                    // measured against up to four boundaries of a.
                    HevKrRefPtr<KrxNurbsMonoForm> boundariesB[4];
                    for (int j = 0; j < 4; ++j) {
                        boundariesB[j] = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surfaceB->GetBoundaryCurve(j));
                    }
                    for (int i = 0; i < 4 && !touches; ++i) {
                        const HevKrRefPtr<KrxNurbsMonoForm> boundaryA =
                            HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surfaceA->GetBoundaryCurve(i));
                        for (int j = 0; j < 4 && !touches && boundaryA; ++j) {
                            if (!boundariesB[j]) {
                                continue;
                            }
                            // First a's boundary is tested along b's, then b's along a's. If a's
                            // is 10 long and b's 4 long on the same line, the first test fails and
                            // the second succeeds; reversed then makes b the surface and a the
                            // reference, so the shorter boundary is matched to the longer.
                            if (McLargestDistance(*boundaryA, *boundariesB[j], kMcTouchDistance, kMcTouchSamples) <=
                                kMcTouchDistance) {
                                touches = true;
                            } else if (McLargestDistance(*boundariesB[j], *boundaryA, kMcTouchDistance,
                                                         kMcTouchSamples) <= kMcTouchDistance) {
                                touches = true;
                                reversed = true;
                            }
                        }
                    }
                }
            } else {
                std::vector<HevKrRefPtr<HevKrTopEdge>> edgesA;
                std::vector<HevKrRefPtr<HevKrTopEdge>> edgesB;
                bodyA->GetEdges(edgesA);
                bodyB->GetEdges(edgesB);
                if (!edgesA.empty() && !edgesB.empty() && edgesA.front() && edgesB.front()) {
                    Krx3DPoint a0, a1, b0, b1;
                    edgesA.front()->GetEndPoints(a0, a1);
                    edgesB.front()->GetEndPoints(b0, b1);
                    // Any of the four end pairings will do. The comparison is strict here: a gap
                    // of exactly 1.0 does not join two curves, though it still counts for two
                    // surfaces.
                    touches = McPointDistance(a0, b0) < kMcTouchDistance || McPointDistance(a0, b1) < kMcTouchDistance ||
                              McPointDistance(a1, b0) < kMcTouchDistance || McPointDistance(a1, b1) < kMcTouchDistance;
                }
            }
            if (!touches || !m_matchSurfaceInput || !m_matchReferenceInput) {
                continue;
            }
            // The dialog's inputs carry the pair into the new set: they are filled here and copied
            // by StoreCurrentMatchInputs.
            m_matchSurfaceInput->RemoveAllBRepAccesses();
            m_matchReferenceInput->RemoveAllBRepAccesses();
            // Copies are added, so the match inputs do not share item objects with the datum
            // input.
            auto surfaceItem = HevKrMakeRef<HevKrBRepAccess>(*(reversed ? b : a));
            auto referenceItem = HevKrMakeRef<HevKrBRepAccess>(*(reversed ? a : b));
            m_matchSurfaceInput->AddBRepAccess(surfaceItem.Get());
            m_matchReferenceInput->AddBRepAccess(referenceItem.Get());
            // The set has to exist before the inputs are stored, because storing writes to
            // m_currentMatchSet, which this call moves to the new set.
            NewMatchSet(2);
            StoreCurrentMatchInputs();
        }
    }
    // 3. The tools follow; the selection ends.
    UpdateDynamicMatchingTools();
    // The selection ends even if no pair was found.
    if (HevKrParUISelReq* request = GetSelectionRequest()) {
        request->EndSelection();
    }
}

// ---------------------------------------------------------------- the match inputs as datums and the toggles

void RynUIModelingCmdCtrl::FillDatumsFromMatchInputs(bool force) {
    HevKrParUI* group = Group();
    if (group == nullptr || !IsMatchingMode() || !m_datumInput) {
        return;
    }
    const bool controlPoints = group->GetBool(McSetText(u"MatchControlPoints"));
    // Without control points the datums are left alone unless forced; a forced call then just
    // empties them, as the filling below needs control points.
    if (!controlPoints && !force) {
        return;
    }
    m_datumInput->RemoveAllBRepAccesses();
    if (controlPoints) {
        if (const HevKrRefPtr<HevKrBRepAccess> surface = McFirstItem(m_matchSurfaceInput.Get())) {
            auto copy = HevKrMakeRef<HevKrBRepAccess>(*surface);
            m_datumInput->AddBRepAccess(copy.Get());
        }
        if (const HevKrRefPtr<HevKrBRepAccess> reference = McFirstItem(m_matchReferenceInput.Get())) {
            // A whole object is taken as a datum straight away. A part of one is taken if its
            // topology is two-dimensional, so a face is accepted and an edge is not.
            bool take = reference->GetReplacementInfo() == nullptr;
            if (!take) {
                const HevKrRefPtr<HevKrTopObject> object = m_matchReferenceInput->GetTopObject(0);
                const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
                take = body != nullptr && body->GetDimensionKind() == 2;
            }
            if (take) {
                auto copy = HevKrMakeRef<HevKrBRepAccess>(*reference);
                m_datumInput->AddBRepAccess(copy.Get());
            }
        }
    }
    UpdateDynamicMatchingTools();
}

void RynUIModelingCmdCtrl::EndRepeatToggle() {
    // Testing the switch first makes a second call harmless to a running selection. It is off
    // before the selection ends, so whatever the ending sets in motion already finds it off.
    if (m_matchRepeatToggle && m_matchRepeatToggle->GetBool()) {
        m_matchRepeatToggle->SetBool(false);
        if (HevKrParUISelReq* request = GetSelectionRequest()) {
            request->EndSelection();
        }
    }
}

// The 0.0 lasts until UpdateDynamicMatchingTools runs with dynamic matching on, which writes 1.0.
void RynUIModelingCmdCtrl::ResetDynamicFactors() {
    if (HevKrParUI* group = Group()) {
        group->SetDouble(McSetText(u"DynamicMatchingFactor1"), 0.0);
        group->SetDouble(McSetText(u"DynamicMatchingFactor2"), 0.0);
    }
}

void RynUIModelingCmdCtrl::EndPlaneMatching() {
    RynModelingCmdOperator* op = GetModelingOperator();
    if (!m_pendingFreeform || op == nullptr) {
        return;
    }
    const HevKrDatumOperator::DatumList& freeforms = op->GetFreeforms();
    auto* datums = dynamic_cast<HevKrDatumOperator*>(GetBuildOperator());
    // Deletes the second freeform, and only if there are exactly two. Otherwise the pending one is
    // kept, so a later call can try again; after a deletion further calls return at the top.
    if (freeforms.size() == 2 && datums != nullptr && freeforms[1]) {
        datums->DeleteFreeform(freeforms[1]->m_result);
        m_pendingFreeform.Reset();
    }
    // The switches are turned off even if no freeform was deleted, and the view is refreshed so
    // that the dialog does not write the old values back.
    if (HevKrParList* set = MatchSet(m_currentMatchSet)) {
        set->SetBool(McSetText(u"MatchPlaneMatching"), false);
        set->SetBool(McSetText(u"MatchInside"), false);
        if (m_matchArray) {
            m_matchArray->RefreshCurrentElement(m_currentMatchSet);
        }
    }
}
