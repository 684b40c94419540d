// Applying the edited control nets to the face slots, and the datums made
// from picked points.
#include "features/surface/RynModelingCmdOperator.h"

#include "analysis/computations/HevKrTopFaceDeviation.h"
#include "features/surface/RynCurveThroughPoints.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/continuity/KrxSimulatedCPS.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A face whose trims all run along its surface's domain within this is
// taken as its surface alone.
constexpr double kApplyUntrimmedTolerance = 0.001;
// The deviation label: samples per direction, palette colour, text size and
// kind.
constexpr int kDeviationSamples = 10;
constexpr int kDeviationColour = 4;
constexpr double kDeviationTextSize = 5.0;
constexpr int kDeviationTextKind = 4;
// Picked points a curve is made from; the interpolating fit's order limit.
constexpr int kMinCurvePoints = 2;
constexpr int kMaxCurvePoints = 16;
constexpr int kMaxFitOrder = 6;
// Bezier knot vectors of the created curves and patches: domain [0, 1] with
// this minimal spacing.
constexpr double kCreatedKnotSpacing = 0.001;

// Whether the named child of element index of the array carries a change
// mark.
bool ApplyChildModified(HevKrParArray* array, int index, const char16_t* child) {
    HevKrRefPtr<HevKrParList> element;
    // The tests run left to right, so a null array is caught before GetElement is called on it. A
    // missing element or child simply counts as unmodified.
    if (array == nullptr || !array->GetElement(index, element) || !element) {
        return false;
    }
    HevKrRefPtr<HevKrParBase> found;
    element->FindChild(HevKrWString(child), found);
    return found && found->IsModified();
}

// A surface element's stated net size must agree with the net it holds: an
// element whose "NurbsSrfNumberCtrlPoints" says otherwise is not applied.
bool ApplyNetSizeAgrees(const HevKrRefPtr<HevKrParList>& element, const KrxNurbsDiPar& net) {
    HevKrRefPtr<HevKrParValue> count;
    element->FindValue(HevKrWString(u"NurbsSrfNumberCtrlPoints"), count);
    if (!count) {
        // An element that states no size has nothing to disagree with and passes.
        return true;
    }
    // The count is tested first, so GetIntAt(1) is reached only when there is a second number. A
    // net of 4 by 6 control points passes with the stored pair (4, 6) and fails with (6, 4).
    return count->CountInts() == 2 && count->GetIntAt(0) == net.GetNumberOfControlPointsU() &&
           count->GetIntAt(1) == net.GetNumberOfControlPointsV();
}

// The picked points of "SelectedPointData", three numbers each (a trailing
// incomplete triple is dropped); empty when a number is not finite.
std::vector<Krx3DPoint> ApplyPickedPoints(HevKrParList* list) {
    std::vector<Krx3DPoint> points;
    HevKrRefPtr<HevKrParValue> data;
    if (list != nullptr) {
        list->FindValue(HevKrWString(u"SelectedPointData"), data);
    }
    if (!data) {
        return points;
    }
    const std::vector<double>& values = data->GetDoubles();
    // Integer division counts the complete triples: 7 stored numbers give n = 2, and the seventh
    // is not read, not even by the finiteness test.
    const std::size_t n = values.size() / 3;
    for (std::size_t i = 0; i < n; ++i) {
        const double* p = &values[3 * i];
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
            // One bad number also discards the points collected so far, so the callers see a count
            // of zero and create nothing instead of working with a shortened list.
            return {};
        }
        points.emplace_back(p[0], p[1], p[2]);
    }
    return points;
}

}  // namespace

// The operator's own configuration comes first, then the current one, then a default one, so
// callers can hand the result to the factory without a null check.
HevKrRefPtr<HevKrConfig> RynModelingCmdOperator::OperatorConfig() {
    // Outside a feature build the operator runs with the configuration of a
    // newly created feature.
    if (GetConfig()) {
        return GetConfig();
    }
    HevKrRefPtr<HevKrConfig> current = GetCurrentConfig();
    return current ? current : HevKrMakeRef<HevKrConfig>();
}

// Works in three steps: keep the edited slot's geometry, write the surface and curve elements back
// into their slots, then pass the edit on through TransferDeformation. Mode 1 is a step in a
// series; other values are a change on their own. An element that cannot be read, has no valid
// slot or yields no body is skipped, and the loop goes on with the next.
void RynModelingCmdOperator::ApplyControlPointChanges(int mode) {
    HevKrParList* list = GetParameterList();
    HevKrParArray* surfaces = FindArray(u"ControlPtNurbsSurfaces");
    HevKrParArray* curves = FindArray(u"ControlPtNurbsCurves");
    if (list == nullptr || surfaces == nullptr || curves == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (!factory) {
        return;
    }
    HevKrRefPtr<HevKrConfig> config = OperatorConfig();
    const bool bezier = list->GetBool(HevKrWString(u"NurbsBezierModelling"));
    const bool deviation = list->GetBool(HevKrWString(u"DisplayDeviation"));
    const bool incremental = mode == 1;

    // The edited slot's geometry before this change, which the propagation
    // compares the new net with: in a series of incremental steps the net of
    // the step before, otherwise the slot as read from the model.
    const int edited = m_editedSlot;
    // These references must be taken before the loops below, which replace the entries of
    // m_surfaces and m_curves. Read afterwards, they would already hold the new net and the
    // transfer would find no difference.
    HevKrRefPtr<KrxNurbsDiPar> beforeSurface;
    HevKrRefPtr<KrxNurbsMonoForm> beforeCurve;
    if (edited >= 0 && edited < GetFaceSlotCount()) {
        if (incremental && m_previousSlot == edited && (m_previousSurface || m_previousCurve)) {
            beforeSurface = m_previousSurface;
            beforeCurve = m_previousCurve;
        } else {
            beforeSurface = m_surfaces[edited];
            // The cast gives null for an empty slot and for a curve that is not a
            // KrxNurbsMonoForm.
            beforeCurve = HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(m_curves[edited].Get()));
        }
    }

    // m_surfaceElementSlots maps an element index to a face slot. The shorter length bounds the
    // loop, so neither the array nor the map is read past its end when their sizes differ.
    const int surfaceCount = std::min(surfaces->GetCount(), static_cast<int>(m_surfaceElementSlots.size()));
    for (int j = 0; j < surfaceCount; ++j) {
        const int s = m_surfaceElementSlots[j];
        HevKrRefPtr<HevKrParList> element;
        if (s < 0 || s >= GetFaceSlotCount() || !surfaces->GetElement(j, element) || !element) {
            continue;
        }
        HevKrParNurbsDiParAccess access(element);
        HevKrRefPtr<KrxNurbsDiPar> x;
        if (!access.GetSurface(x) || !x || !ApplyNetSizeAgrees(element, *x)) {
            continue;
        }
        // A net that still is the slot's surface leaves its face as it is:
        // a face nobody edited keeps its trims and its bytes. (The change
        // marks cannot tell: the dialog's copy mirrors into these elements
        // with their marks cleared.)
        if (!bezier && m_surfaces[s] && x->IsEqual(*m_surfaces[s], 0.0)) {
            // Bezier mode does not take this shortcut, because x is then a substitute net that
            // ApplySubstituteSurface must first turn into a surface for the slot. The tolerance of
            // 0.0 lets even the smallest edit through.
            continue;
        }
        if (bezier && m_surfaces[s]) {
            x = ApplySubstituteSurface(access, x, m_surfaces[s]);
            if (!x) {
                continue;
            }
        }
        // RebuildFace empties its output before it reads the old face, so the result goes into a
        // separate variable. The slot's face and surface are replaced together, and only once a
        // body exists; otherwise both stay as they were.
        HevKrRefPtr<HevKrTopObject> body;
        RebuildFace(body, m_faces[s], x);
        if (!body) {
            continue;
        }
        m_faces[s] = body;
        m_surfaces[s] = x;
        if (deviation && s < GetBaselineCount()) {
            ShowDeviationLabel(m_baselineFaces[s], m_faces[s]);
        }
    }

    const int curveCount = std::min(curves->GetCount(), static_cast<int>(m_curveElementSlots.size()));
    for (int k = 0; k < curveCount; ++k) {
        const int s = m_curveElementSlots[k];
        HevKrRefPtr<HevKrParList> element;
        if (s < 0 || s >= GetFaceSlotCount() || !curves->GetElement(k, element) || !element) {
            continue;
        }
        HevKrParCurveAccess access(element);
        HevKrRefPtr<KrxCurve> x;
        if (!access.GetCurve(x) || !x) {
            continue;
        }
        {
            const auto* nurbs = dynamic_cast<const KrxNurbsMonoForm*>(x.Get());
            const auto* slot = dynamic_cast<const KrxNurbsMonoForm*>(m_curves[s].Get());
            if (!bezier && nurbs != nullptr && slot != nullptr && nurbs->IsEqual(*slot, 0.0)) {
                continue;
            }
        }
        if (bezier && m_curves[s]) {
            x = ApplySubstituteCurve(access, x, m_curves[s]);
            if (!x) {
                continue;
            }
        }
        // A curve has no trims to carry over, so its body is made afresh from x and RebuildFace is
        // not needed.
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromKernelCurve(config.Get(), x, false);
        if (!body) {
            continue;
        }
        m_faces[s] = HevKrRefPtr<HevKrTopObject>(body);
        m_curves[s] = x;
        if (deviation && s < GetBaselineCount()) {
            ShowDeviationLabel(m_baselineFaces[s], m_faces[s]);
        }
    }

    if (edited < 0) {
        return;
    }
    // Only the mark on the control points of the edited element decides whether the edit spreads;
    // the loops above have written the nets either way. The slot is looked up among the surface
    // elements first, and among the curve elements only if it is not found there.
    bool modified = false;
    const int surfaceElement = FindIndexOf(m_surfaceElementSlots, edited);
    if (surfaceElement >= 0 && surfaceElement < surfaces->GetCount()) {
        modified = ApplyChildModified(surfaces, surfaceElement, u"NurbsSrfCtrlPoints");
    } else {
        const int curveElement = FindIndexOf(m_curveElementSlots, edited);
        if (curveElement < 0 || curveElement >= curves->GetCount()) {
            return;
        }
        modified = ApplyChildModified(curves, curveElement, u"NurbsCrvCtrlPoints");
    }
    if (modified) {
        // By now the slots hold the new geometry, and the kept references hold the old. The marks
        // are cleared after the transfer, on both arrays, and are left alone when the edited
        // element was not modified.
        TransferDeformation(beforeSurface, beforeCurve, !incremental);
        for (HevKrParArray* array : {surfaces, curves}) {
            array->ClearModified();
            array->ClearChanged();
        }
    }
}

// Turns the edited substitute net x into a surface for the slot; a path that cannot do so returns
// d itself. With d of orders (6, 6) and x of (4, 4), a first call stores (4, 4) and returns d, and
// the next call with the same orders transfers the edit.
HevKrRefPtr<KrxNurbsDiPar> RynModelingCmdOperator::ApplySubstituteSurface(HevKrParNurbsDiParAccess& access,
                                                                         const HevKrRefPtr<KrxNurbsDiPar>& x,
                                                                         const HevKrRefPtr<KrxNurbsDiPar>& d) {
    // The element holds a substitute net of orders (hU, hV) that stands for
    // the slot's surface d of orders (dU, dV).
    const int hU = x->GetOrderU(), hV = x->GetOrderV();
    const int dU = d->GetOrderU(), dV = d->GetOrderV();
    // One direction above d is enough to get here. With d of orders (4, 4) and x of (6, 4), U is
    // raised by 2 and V is left alone.
    if (hU > dU || hV > dV) {
        // Asked for more than the surface has: the surface's orders are
        // changed instead and the edit of this step is not applied.
        auto changed = HevKrMakeRef<KrxNurbsDiPar>(*d);
        // The orders are changed on a copy, so if V fails after U has been raised, d is still
        // unchanged and can be returned.
        if (hU != dU && !changed->ElevateOrderU(hU - dU)) {
            return d;
        }
        if (hV != dV && !changed->ElevateOrderV(hV - dV)) {
            return d;
        }
        return changed;
    }
    int storedU = 0, storedV = 0;
    access.GetSimulatedOrders(storedU, storedV);
    if (storedU != hU || storedV != hV) {
        // The substitute's orders changed: only the new orders are kept; the
        // edit is applied from the next step on.
        access.SetSimulatedOrders(hU, hV);
        return d;
    }
    // SetupSurface yields the substitute as it stands before the edit, and ApplySurface derives
    // the new surface from d, that net and x. The order of the tests matters: before is checked
    // for null ahead of being dereferenced.
    KrxSimulatedCPS substitute;
    HevKrRefPtr<KrxNurbsDiPar> before;
    HevKrRefPtr<KrxNurbsDiPar> result;
    if (!substitute.SetupSurface(*d, hU, hV, before) || !before ||
        !substitute.ApplySurface(*d, *before, *x, result) || !result) {
        // No transfer can be made: the slot keeps its surface.
        return d;
    }
    return result;
}

// The counterpart of ApplySubstituteSurface with a single order to compare. When either curve is
// not a KrxNurbsMonoForm there is no such order, and x is returned to be applied as edited.
HevKrRefPtr<KrxCurve> RynModelingCmdOperator::ApplySubstituteCurve(HevKrParCurveAccess& access,
                                                                  const HevKrRefPtr<KrxCurve>& x,
                                                                  const HevKrRefPtr<KrxCurve>& d) {
    auto* edited = dynamic_cast<KrxNurbsMonoForm*>(x.Get());
    auto* slot = dynamic_cast<KrxNurbsMonoForm*>(d.Get());
    if (edited == nullptr || slot == nullptr) {
        return x;
    }
    const int h = edited->GetOrder();
    const int o = slot->GetOrder();
    // With h = 5 and o = 3 the slot's curve is raised by 2. Only the order of x is used here; its
    // moved points are dropped.
    if (h > o) {
        auto changed = HevKrMakeRef<KrxNurbsMonoForm>(*slot);
        if (!changed->ElevateOrder(h - o)) {
            return d;
        }
        return HevKrRefPtr<KrxCurve>(changed);
    }
    if (access.GetSimulatedOrder() != h) {
        access.SetSimulatedOrder(h);
        return d;
    }
    KrxSimulatedCPS substitute;
    HevKrRefPtr<KrxNurbsMonoForm> before;
    HevKrRefPtr<KrxNurbsMonoForm> result;
    if (!substitute.SetupCurve(*slot, h, before) || !before ||
        !substitute.ApplyCurve(*slot, *before, *edited, result) || !result) {
        return d;
    }
    return HevKrRefPtr<KrxCurve>(result);
}

// Puts the face f onto the surface x and keeps its trims. The caller must not pass the same
// reference as out and f, because out is reset before f is read. The returned reference is out
// itself, null when x is null or no body could be made.
HevKrRefPtr<HevKrTopObject>& RynModelingCmdOperator::RebuildFace(HevKrRefPtr<HevKrTopObject>& out,
                                                                 const HevKrRefPtr<HevKrTopObject>& f,
                                                                 const HevKrRefPtr<KrxNurbsDiPar>& x) {
    out.Reset();
    if (!x) {
        return out;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(f.Get());
    HevKrRefPtr<HevKrConfig> config = OperatorConfig();
    auto* body = dynamic_cast<HevKrTopBody*>(f.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body != nullptr) {
        body->GetFaces(faces);
    }
    // Without trims there is nothing to carry over, and a body made from x alone will do. A null f
    // or a body without faces also ends here; testing for empty first keeps front() from being
    // called on an empty vector.
    if (faces.empty() || faces.front()->IsUntrimmed(true, kApplyUntrimmedTolerance)) {
        out = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromSurface(config.Get(), x, 1));
        return out;
    }
    auto journal = HevKrMakeRef<HevKrJournal>();
    HevKrRefPtr<HevKrTopBody> copy = factory->CopyBody(body, journal.Get(), true);
    if (!copy) {
        return out;
    }
    // out takes the copy before the surface is exchanged, so the returns below hand back a body
    // and not null.
    out = HevKrRefPtr<HevKrTopObject>(copy);
    std::vector<HevKrRefPtr<HevKrTopFace>> copied;
    copy->GetFaces(copied);
    // The new body is built from a single face, so any further faces would be lost; a copy with
    // another face count is therefore left as it is.
    if (copied.size() != 1) {
        return out;
    }
    HevKrRefPtr<HevKrTopFace> onSurface = factory->CreateFaceOnSurface(config.Get(), copied.front().Get(), x, 1);
    if (!onSurface) {
        return out;
    }
    HevKrRefPtr<HevKrTopBody> rebuilt = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(onSurface), 1);
    if (rebuilt) {
        out = HevKrRefPtr<HevKrTopObject>(rebuilt);
    }
    return out;
}

// Measures modified against reference and writes the distance as a temporary text. The first faces
// are compared, or the first edges when either body has no faces. No label appears when an input
// is not a body, there is nothing to compare or the measurement fails.
void RynModelingCmdOperator::ShowDeviationLabel(const HevKrRefPtr<HevKrTopObject>& reference,
                                                const HevKrRefPtr<HevKrTopObject>& modified) {
    auto* r = dynamic_cast<HevKrTopBody*>(reference.Get());
    auto* m = dynamic_cast<HevKrTopBody*>(modified.Get());
    if (r == nullptr || m == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> referenceFaces, modifiedFaces;
    r->GetFaces(referenceFaces);
    m->GetFaces(modifiedFaces);
    bool measured = false;
    Krx3DPoint foot, point;
    if (referenceFaces.empty() || modifiedFaces.empty()) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> referenceEdges, modifiedEdges;
        r->GetEdges(referenceEdges);
        m->GetEdges(modifiedEdges);
        if (referenceEdges.empty() || modifiedEdges.empty()) {
            return;
        }
        auto measure = HevKrMakeRef<HevKrTopEdgeDeviation>(kDeviationSamples, referenceEdges.front(),
                                                            modifiedEdges.front(), false);
        measure->DisplaySamples = true;
        measure->DisplayColor = kDeviationColour;
        measured = measure->Execute();
        // The points are fetched inside the branch because measure goes out of scope at its end.
        if (measured) measure->GetPoints(foot, point);
    } else {
        auto measure = HevKrMakeRef<HevKrTopFaceDeviation>(kDeviationSamples, referenceFaces.front(),
                                                            modifiedFaces.front(), false);
        measure->DisplaySamples = true;
        measure->DisplayColor = kDeviationColour;
        measured = measure->Execute();
        if (measured) measure->GetPoints(foot, point);
    }
    if (!measured) {
        return;
    }
    const double dx = point[0] - foot[0], dy = point[1] - foot[1], dz = point[2] - foot[2];
    char text[64];
    // The distance between the two points: (1, 2, 2) and (1, 5, 6) differ by (0, 3, 4) and give
    // 5.000 mm. snprintf cuts a text that is too long for the buffer instead of writing past its
    // end.
    std::snprintf(text, sizeof(text), "%.3lf mm", std::sqrt(dx * dx + dy * dy + dz * dz));
    point.ShowTmpText(HevKrWString(text), kDeviationColour, kDeviationTextSize, kDeviationTextKind);
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->NotifyModified();
    }
}

// Code 29 uses the picks as control points, so the curve in general meets only the first and last
// of them; other codes fit a curve through the picks. Fewer than 2 or more than 16 points create
// nothing.
void RynModelingCmdOperator::CreateCurveFromPoints(int code) {
    const std::vector<Krx3DPoint> points = ApplyPickedPoints(GetParameterList());
    const int n = static_cast<int>(points.size());
    if (n < kMinCurvePoints || n > kMaxCurvePoints) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (!factory) {
        return;
    }
    HevKrRefPtr<HevKrTopObject> body;
    if (code == 29) {
        // The points are the control points of one Bezier span.
        std::vector<double> values;
        values.reserve(3 * points.size());
        for (const Krx3DPoint& p : points) {
            values.insert(values.end(), {p[0], p[1], p[2]});
        }
        // A single Bezier span has as many control points as its order, so n sets the order: 4
        // picks give 12 values and a cubic.
        HevKrRefPtr<KrxCurve> curve(HevKrMakeRef<KrxNurbsMonoForm>(
            values, KrxKnotVector(n, 0.0, 1.0, kCreatedKnotSpacing), 3, 1, false));
        // The configuration returned by OperatorConfig is a temporary that lives until the end of
        // this statement, so the raw pointer stays valid during the call.
        body = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromCurve(OperatorConfig().Get(), curve, true));
    } else {
        HevKrRefPtr<KrxCurve> curve;
        // The order is held down to the number of points, as a fit needs at least as many points
        // as its order: 3 points give order 3, 10 points give order 6.
        FitCurveThroughPoints(body, points, HevKrRefPtr<HevKrTopFace>(), curve, std::min(n, kMaxFitOrder), 0.0, 0.0,
                              true, true);
    }
    AddCreatedDatum(body);
}

// Spans a bilinear patch between four picks and raises its order in both directions. Any other
// number of picks creates nothing.
void RynModelingCmdOperator::CreateFourPointPatch() {
    const std::vector<Krx3DPoint> points = ApplyPickedPoints(GetParameterList());
    if (points.size() != 4) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (!factory) {
        return;
    }
    // The picks go round the 2 x 2 net: (0, 0), (1, 0), (1, 1), (0, 1).
    const int place[4] = {0, 2, 3, 1};
    std::vector<double> values(12, 0.0);
    for (int j = 0; j < 4; ++j) {
        for (int c = 0; c < 3; ++c) {
            // Net point (u, v) starts at 3 * (2 * u + v). The second pick, (1, 0), has place 2 and
            // fills values 6 to 8; the fourth, (0, 1), has place 1 and fills values 3 to 5. Stored
            // in plain pick order, the patch would cross over itself.
            values[3 * place[j] + c] = points[j][c];
        }
    }
    const KrxKnotVector bezier(2, 0.0, 1.0, kCreatedKnotSpacing);
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(values, bezier, bezier, 3, false);
    // Raising the order by 2 takes it from 2 to 4 in each direction. The shape stays the same, but
    // the 2 x 2 net becomes 4 x 4 and gains inner control points.
    if (!surface->ElevateOrderU(2) || !surface->ElevateOrderV(2)) {
        return;
    }
    AddCreatedDatum(HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromSurface(OperatorConfig().Get(), surface, 1)));
}
