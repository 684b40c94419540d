// The datums, control points and tool arrays of the control-point modelling
// controller, and its destruction.
#include "interaction/controllers/RynUIModelingCmdCtrl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "interaction/commands/HevKrParameterVariantControl.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "platform/win/win_api.h"

namespace {

// FindNearestControlPoint starts its search from this value and returns it unchanged when no net
// yields a control point, so a caller must test the distance before it uses the point.
constexpr double kDatumNoControlPoint = 1.0e30;
// Two projected net segments cross when they come closer than this.
constexpr double kDatumCrossingTolerance = 1.0e-5;

// The mask keeps the high bit of the state, which is set while the key is down; the low bit is the
// toggle state and must not count as held.
bool DatumCtrlHeld() { return (GetKeyState(0x11 /* control */) & 0x8000) != 0; }

// Gives null for a missing group, an unknown name or a parameter that is no array. The pointer
// carries no reference of its own, so the methods that rebuild or publish the array first wrap it
// in a HevKrRefPtr.
HevKrParArray* DatumGroupArray(HevKrParUI* group, const char16_t* name) {
    return group != nullptr ? dynamic_cast<HevKrParArray*>(group->FindParameter(HevKrWString(name)).Get()) : nullptr;
}

// Accepts a null array and turns a failed lookup into a null element, so callers have a single
// test to make and can pass the result straight on to DatumSurfaceOf.
HevKrRefPtr<HevKrParList> DatumElementOf(HevKrParArray* array, int index) {
    HevKrRefPtr<HevKrParList> element;
    if (array == nullptr || !array->GetElement(index, element)) {
        element.Reset();
    }
    return element;
}

// A null list and a child of another type both give null. That lets callers chain lookups through
// a missing element and test just the last result.
HevKrParUIValue* DatumChildValue(HevKrParList* list, const char16_t* name) {
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(name), found);
    return dynamic_cast<HevKrParUIValue*>(found.Get());
}

// The list of that name: the list itself (an array element made from that
// prototype) or its child.
HevKrParList* DatumChildList(HevKrParList* list, const char16_t* name) {
    if (list == nullptr) {
        return nullptr;
    }
    // The array element may itself be the tool list, in which case a search among its children
    // would miss it; its own name is therefore compared first.
    if (list->GetName() == HevKrWString(name)) {
        return list;
    }
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(name), found);
    return dynamic_cast<HevKrParList*>(found.Get());
}

// The surface of a net element; null when the element holds none.
HevKrRefPtr<KrxNurbsDiPar> DatumSurfaceOf(const HevKrRefPtr<HevKrParList>& element) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (element) {
        HevKrParNurbsDiParAccess access(element);
        // A surface handed out by a failed call is dropped, so a non-null result means that the
        // element exists and its surface was read. Callers rely on this before they touch the
        // element again.
        if (!access.GetSurface(surface)) {
            surface.Reset();
        }
    }
    return surface;
}

// The marks of a net of count points: a shorter stored list counts its
// missing marks as cleared, a longer one is cut to the net.
std::vector<bool> DatumMarksOf(const HevKrRefPtr<HevKrParList>& element, int count) {
    // The element must not be null, since it is accessed without a test; callers get here after
    // DatumSurfaceOf has succeeded for it. With a net of 4 by 3 points and 10 stored marks, the
    // result has 12 entries, the last two false. A negative count gives an empty list.
    std::vector<bool> flags;
    HevKrParNurbsDiParAccess access(element);
    access.GetFixSelection(flags);
    flags.resize(static_cast<std::size_t>(std::max(count, 0)), false);
    return flags;
}

// Replaces the whole list of marks, so a caller that wants to keep the present ones has to read
// them with DatumMarksOf, change them and write them back.
void DatumWriteMarks(const HevKrRefPtr<HevKrParList>& element, const std::vector<bool>& flags) {
    HevKrParNurbsDiParAccess access(element);
    access.SetFixSelection(flags);
}

bool DatumFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Whether the segments a-b and c-d (all on one plane) cross: the closest
// points of the two, each kept on its own segment, lie within the
// tolerance. Parallel and degenerate segments never cross.
bool DatumSegmentsCross(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& c, const Krx3DPoint& d) {
    const Krx3DVector ab = b - a;
    const Krx3DVector cd = d - c;
    const double lab = ab.Length();
    const double lcd = cd.Length();
    // Written as a negated comparison so that a NaN length is refused together with a zero one; a
    // plain test for <= 0 would let NaN through.
    if (!(lab > 0.0) || !(lcd > 0.0)) {
        return false;
    }
    // The length of the cross product is the sine of the angle times both lengths. Scaling the
    // bound by the lengths makes this a test of the angle alone: for lengths 10 and 5 the bound is
    // 5.0e-11.
    if (ab.Cross(cd).Length() <= 1.0e-12 * lab * lcd) {
        return false;
    }
    const Krx3DLine first(a, ab);
    const Krx3DLine second(c, cd);
    double tOther = 0.0;
    double tThis = 0.0;
    int status = 0;
    first.DistanceToLine(second, tOther, tThis, status);
    if (status != 1) {
        return false;
    }
    // The lines are built from the undivided difference vectors, so 0 and 1 stand for the ends of
    // a segment. If the lines meet at s = 1.5 on a segment of length 4, the clamp moves p back to
    // b, 2 away from the meeting point, and the final distance test fails as it should.
    const double s = std::clamp(tThis, 0.0, 1.0);
    const double t = std::clamp(tOther, 0.0, 1.0);
    Krx3DPoint p;
    Krx3DPoint q;
    first.PointAt(s, p);
    second.PointAt(t, q);
    return (p - q).Length() < kDatumCrossingTolerance;
}

}  // namespace

RynUIModelingCmdCtrl::~RynUIModelingCmdCtrl() {
    // Comes first because it needs the list of joins that is emptied below. Without it the opened
    // joins would stay hidden, with their pieces on show, after the dialog has gone.
    RestoreJoinFeatures(true);
    // The cell is the first member declared and so the last one destroyed. The explicit reset
    // releases this reference to the operator before the two controls are released.
    m_operatorCell->Reset();
    m_variantControl.Reset();
    m_directionControl.Reset();
    m_joinFeatures.clear();
}

void RynUIModelingCmdCtrl::RestoreJoinFeatures(bool hidePieces) {
    for (const HevKrRefPtr<HevKrFeatureDefinition>& join : m_joinFeatures) {
        if (!join) {
            continue;
        }
        // A result another feature builds on stays hidden: showing it would
        // show that feature's input beside its result.
        HevKrFeatureManager::DefinitionList users;
        // A join without a result has no children to collect, so users stays empty and the join is
        // treated like one that nothing builds on.
        if (join->GetResult()) {
            HevKrFeatureManager::Instance().CollectChildren(join->GetResult().Get(), users);
        }
        if (users.empty()) {
            join->SetResultVisible(true);
        }
        // This runs whether or not the result was shown again. For a join that another feature
        // uses, both the result and the pieces end up hidden.
        if (hidePieces) {
            HevKrFeatureDefinition::InfoList pieces;
            join->GetInputInfos(pieces, false);
            for (const HevKrRefPtr<HevKrFeatureInfo>& piece : pieces) {
                if (piece && piece->IsVisible()) {
                    piece->SetVisible(false);
                }
            }
        }
    }
    // Emptying the list makes a second call do nothing, so the destructor can call this even when
    // the joins were already restored.
    m_joinFeatures.clear();
}

void RynUIModelingCmdCtrl::ShowJoinPieces(HevKrParUISelInfo* input, bool report) {
    if (input == nullptr) {
        return;
    }
    if (!report && !DatumCtrlHeld()) {
        // Joins opened by an earlier pick are closed first. The loop below passes over a join
        // whose result is hidden, so one that was still open would not be entered in the list
        // again.
        RestoreJoinFeatures(true);
        HevKrBuildOperator::DefinitionList joins;
        if (HevKrBuildOperator* op = GetBuildOperator()) {
            op->ExpandFeatureResults(input, HevKrWString(u"HevKrJoin"), joins);
            op->ExpandFeatureResults(input, HevKrWString(u"HevKrCurveJoin"), joins);
        }
        m_joinFeatures.clear();
        for (const auto& join : joins) {
            // A join whose result is already hidden is left alone and not recorded. Otherwise
            // RestoreJoinFeatures would later show a result that was not hidden here.
            if (!join || !join->IsResultVisible() || join->IsMorphing()) {
                continue;
            }
            HevKrFeatureDefinition::InfoList pieces;
            join->GetInputInfos(pieces, false);
            for (const HevKrRefPtr<HevKrFeatureInfo>& piece : pieces) {
                if (piece && !piece->IsVisible()) {
                    piece->SetVisible(true);
                }
            }
            join->SetResultVisible(false);
            // The join is recorded together with the change of its visibility; this list is all
            // that RestoreJoinFeatures has to go by when it reverses the change.
            m_joinFeatures.push_back(HevKrRefPtr<HevKrFeatureDefinition>(join.Get()));
        }
        CountFeatureInputs(input);
        CountMultiPatchInputs(input);
        return;
    }
    const int results = CountFeatureInputs(input);
    const int multiPart = CountMultiPatchInputs(input);
    // Reached with report, or with Ctrl held. Ctrl without report ends here with the selection
    // untouched. One message covers both kinds of refused object, and each kind is then removed by
    // its own call.
    if (report && (results > 0 || multiPart > 0)) {
        PostErrorMessage("FeatureSelected", "ZorModelingCmdDlgWnd", HevKrMessageError);
        if (results > 0) {
            RemoveFeatureInputs(input);
        }
        if (multiPart > 0) {
            RemoveMultiPatchInputs(input);
        }
    }
}

double RynUIModelingCmdCtrl::FindNearestControlPoint(const Krx3DPoint& point, Krx3DPoint& nearest, bool mark) {
    KrxMatPlane viewPlane;
    {
        HevKrCurrentView view;
        view.GetViewPlane(viewPlane);
    }
    Krx3DVector normal;
    viewPlane.GetNormal(normal);
    // Distances are measured to the line along the view direction, so depth does not count.
    // Looking along z through the origin, a control point at (3, 4, 100) is at distance 5 and
    // beats one at (6, 0, 0).
    const Krx3DLine viewLine(point, normal);
    double best = kDatumNoControlPoint;
    int bestElement = -1;
    int bestIndex = -1;
    HevKrParUI* group = Group();
    if (HevKrParArray* curves = DatumGroupArray(group, u"ControlPtNurbsCurves")) {
        for (int e = 0; e < curves->GetCount(); ++e) {
            HevKrRefPtr<HevKrParList> element = DatumElementOf(curves, e);
            if (!element) {
                continue;
            }
            HevKrParCurveAccess access(element);
            HevKrRefPtr<KrxCurve> curve;
            if (!access.GetCurve(curve)) {
                continue;
            }
            const auto* nurbs = dynamic_cast<const KrxNurbsMonoForm*>(curve.Get());
            if (nurbs == nullptr) {
                continue;
            }
            for (int k = 0; k < nurbs->GetNumberOfControlPoints(); ++k) {
                Krx3DPoint p;
                nurbs->GetControlPoint(0, k, p);
                const double d = viewLine.DistanceTo(p);
                // The strict comparison leaves a tie with the point found first. Curves are
                // searched before surfaces, so a curve point wins over a surface point at the same
                // distance.
                if (d < best) {
                    best = d;
                    nearest = p;
                }
            }
        }
    }
    HevKrParArray* surfaces = DatumGroupArray(group, u"ControlPtNurbsSurfaces");
    if (surfaces != nullptr) {
        for (int e = 0; e < surfaces->GetCount(); ++e) {
            const HevKrRefPtr<KrxNurbsDiPar> surface = DatumSurfaceOf(DatumElementOf(surfaces, e));
            if (!surface) {
                continue;
            }
            const int nu = surface->GetNumberOfControlPointsU();
            const int nv = surface->GetNumberOfControlPointsV();
            for (int i = 0; i < nu; ++i) {
                for (int j = 0; j < nv; ++j) {
                    Krx3DPoint p;
                    surface->GetControlPoint(i, j, p);
                    const double d = viewLine.DistanceTo(p);
                    if (d < best) {
                        best = d;
                        nearest = p;
                        bestElement = e;
                        // The marks of a net are one flat list with v running fastest. In a net
                        // with nv = 3, the point i = 2, j = 1 has index 7. The other methods here
                        // use the same order.
                        bestIndex = i * nv + j;
                    }
                }
            }
        }
    }
    // bestElement is set by surface points alone. When a curve point is the nearest it is still
    // -1, and no mark is written even if mark was asked for.
    if (mark && bestElement >= 0 && surfaces != nullptr) {
        HevKrRefPtr<HevKrParList> element = DatumElementOf(surfaces, bestElement);
        const HevKrRefPtr<KrxNurbsDiPar> surface = DatumSurfaceOf(element);
        if (surface) {
            std::vector<bool> flags =
                DatumMarksOf(element, surface->GetNumberOfControlPointsU() * surface->GetNumberOfControlPointsV());
            if (bestIndex < static_cast<int>(flags.size())) {
                // Adds one mark to those already set; clearing the others is left to the caller.
                flags[static_cast<std::size_t>(bestIndex)] = true;
                DatumWriteMarks(element, flags);
            }
        }
    }
    return best;
}

bool RynUIModelingCmdCtrl::ComputeMarkedCentre(bool all, Krx3DPoint& centre) {
    HevKrParArray* surfaces = DatumGroupArray(Group(), u"ControlPtNurbsSurfaces");
    if (surfaces == nullptr) {
        return false;
    }
    double sum[3] = {0.0, 0.0, 0.0};
    int count = 0;
    bool done = false;
    for (int e = 0; e < surfaces->GetCount() && !done; ++e) {
        HevKrRefPtr<HevKrParList> element = DatumElementOf(surfaces, e);
        const HevKrRefPtr<KrxNurbsDiPar> surface = DatumSurfaceOf(element);
        if (!surface) {
            continue;
        }
        const int nv = surface->GetNumberOfControlPointsV();
        const std::vector<bool> flags = DatumMarksOf(element, surface->GetNumberOfControlPointsU() * nv);
        // A surface with a single mark does not contribute. Passing this test also means that nv
        // is not zero, which the division and the remainder below depend on.
        if (std::count(flags.begin(), flags.end(), true) < 2) {
            continue;
        }
        for (std::size_t k = 0; k < flags.size(); ++k) {
            if (!flags[k]) {
                continue;
            }
            Krx3DPoint p;
            // Turns the flat index back into row and column: with nv = 3, index 7 gives i = 7 / 3
            // = 2 and j = 7 % 3 = 1.
            surface->GetControlPoint(static_cast<int>(k) / nv, static_cast<int>(k) % nv, p);
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
            ++count;
            // Without all, the search ends at the first marked point of the first surface that
            // counts. The count is then 1 and the centre is that point itself, not a mean.
            if (!all) {
                done = true;
                break;
            }
        }
    }
    if (count == 0) {
        return false;
    }
    centre = Krx3DPoint(sum[0] / count, sum[1] / count, sum[2] / count);
    return true;
}

void RynUIModelingCmdCtrl::SelectControlPointsInRectangle(const Krx3DPoint& first, const Krx3DPoint& second,
                                                          const KrxMatPlane& plane, bool add) {
    HevKrParArray* surfaces = DatumGroupArray(Group(), u"ControlPtNurbsSurfaces");
    // A corner that is not finite would make the comparisons below meaningless and could clear
    // marks, so the selection is left exactly as it was.
    if (surfaces == nullptr || !DatumFinite(first) || !DatumFinite(second)) {
        return;
    }
    double pu = 0.0;
    double pv = 0.0;
    double qu = 0.0;
    double qv = 0.0;
    plane.GetPlaneCoordinates(first, pu, pv);
    plane.GetPlaneCoordinates(second, qu, qv);
    // The corners may be given in either order. Corners at (5, 1) and (2, 4) give the window u 2
    // to 5 and v 1 to 4, and a point at exactly (2, 4) is inside.
    const double umin = std::min(pu, qu);
    const double umax = std::max(pu, qu);
    const double vmin = std::min(pv, qv);
    const double vmax = std::max(pv, qv);

    bool anyInside = false;
    for (int e = 0; e < surfaces->GetCount(); ++e) {
        HevKrRefPtr<HevKrParList> element = DatumElementOf(surfaces, e);
        const HevKrRefPtr<KrxNurbsDiPar> surface = DatumSurfaceOf(element);
        if (!surface) {
            continue;
        }
        const int nu = surface->GetNumberOfControlPointsU();
        const int nv = surface->GetNumberOfControlPointsV();
        std::vector<bool> flags = DatumMarksOf(element, nu * nv);
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                Krx3DPoint p;
                surface->GetControlPoint(i, j, p);
                double u = 0.0;
                double v = 0.0;
                plane.GetPlaneCoordinates(p, u, v);
                const std::size_t k = static_cast<std::size_t>(i * nv + j);
                if (u >= umin && u <= umax && v >= vmin && v <= vmax) {
                    flags[k] = true;
                    // Also set for a point that was marked before. One point inside the window, on
                    // any of the surfaces, is enough to rule out the crossing test for all of
                    // them.
                    anyInside = true;
                } else if (!add) {
                    flags[k] = false;
                }
            }
        }
        DatumWriteMarks(element, flags);
    }
    if (anyInside) {
        return;
    }

    // No point inside: the rows and columns whose segments cross a side.
    Krx3DPoint corner[4];
    // The corners are rebuilt from plane coordinates because the given points may lie off the
    // plane, while DatumSegmentsCross expects all its points on one plane.
    plane.PointAt(pu, pv, corner[0]);
    plane.PointAt(qu, pv, corner[1]);
    plane.PointAt(qu, qv, corner[2]);
    plane.PointAt(pu, qv, corner[3]);
    // From the first corner and from the second corner, two sides each.
    const Krx3DPoint sides[4][2] = {
        {corner[0], corner[1]}, {corner[0], corner[3]}, {corner[2], corner[3]}, {corner[2], corner[1]}};
    auto crossesWindow = [&sides](const Krx3DPoint& a, const Krx3DPoint& b) {
        for (const auto& side : sides) {
            if (DatumSegmentsCross(a, b, side[0], side[1])) {
                return true;
            }
        }
        return false;
    };
    for (int e = 0; e < surfaces->GetCount(); ++e) {
        HevKrRefPtr<HevKrParList> element = DatumElementOf(surfaces, e);
        const HevKrRefPtr<KrxNurbsDiPar> surface = DatumSurfaceOf(element);
        if (!surface) {
            continue;
        }
        const int nu = surface->GetNumberOfControlPointsU();
        const int nv = surface->GetNumberOfControlPointsV();
        // Without add the marks start out cleared, so what remains at the end are the crossed rows
        // and columns alone. If nothing crosses the window either, the surface ends up without
        // marks.
        std::vector<bool> flags = add ? DatumMarksOf(element, nu * nv) : std::vector<bool>(nu * nv, false);
        // The points are projected onto the window's plane for the crossing test. Segments at
        // another depth would otherwise never come within the tolerance of a side.
        std::vector<Krx3DPoint> projected(static_cast<std::size_t>(nu * nv));
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                Krx3DPoint p;
                surface->GetControlPoint(i, j, p);
                plane.ProjectPoint(p, projected[static_cast<std::size_t>(i * nv + j)]);
            }
        }
        auto at = [&](int i, int j) -> const Krx3DPoint& { return projected[static_cast<std::size_t>(i * nv + j)]; };
        // With j fixed at k, neighbouring points along i are tested. One crossing marks the whole
        // line: in a net of 4 by 3 points and k = 1 these are the indices 1, 4, 7 and 10.
        for (int k = 0; k < nv; ++k) {
            for (int i = 0; i + 1 < nu; ++i) {
                if (crossesWindow(at(i, k), at(i + 1, k))) {
                    for (int m = 0; m < nu; ++m) {
                        flags[static_cast<std::size_t>(m * nv + k)] = true;
                    }
                    break;
                }
            }
        }
        // The same test in the other direction: for k = 2 and nv = 3 it marks the indices 6, 7 and
        // 8. Both loops only set marks, so a point reached by either of them stays marked.
        for (int k = 0; k < nu; ++k) {
            for (int l = 0; l + 1 < nv; ++l) {
                if (crossesWindow(at(k, l), at(k, l + 1))) {
                    for (int m = 0; m < nv; ++m) {
                        flags[static_cast<std::size_t>(k * nv + m)] = true;
                    }
                    break;
                }
            }
        }
        DatumWriteMarks(element, flags);
    }
}

void RynUIModelingCmdCtrl::RebuildSmoothingTools() {
    HevKrParUI* group = Group();
    HevKrParArray* surfaces = DatumGroupArray(group, u"ControlPtNurbsSurfaces");
    HevKrParArray* curves = DatumGroupArray(group, u"ControlPtNurbsCurves");
    HevKrParArray* tools = DatumGroupArray(group, u"SmoothToolArray");
    if (surfaces == nullptr || curves == nullptr || tools == nullptr) {
        return;
    }
    // The reference keeps the array alive while its elements are removed and added and the change
    // is published.
    HevKrRefPtr<HevKrParArray> hold(tools);
    hold->RemoveElements(true, true);
    if (group->GetInt(HevKrWString(u"DisplaySmoothTools")) != 0) {
        // Surfaces and curves share this one tool array, so two surfaces and one curve give three
        // tools. The elements must exist before PlaceSmoothingTools runs, since it walks the array
        // and adds none itself.
        const int count = surfaces->GetCount() + curves->GetCount();
        for (int i = 0; i < count; ++i) {
            hold->AddElement(-1, -1, true);
        }
        PlaceSmoothingTools();
    } else if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->RemoveGroup(container->GetCurrentGroup(), false, false);
        container->NotifyModified();
    }
    // The changed marks are how FindElementIndex learns which tool was used. They are cleared
    // after the rebuild, before publishing, so that the new elements are not taken for a tool the
    // user has moved or clicked.
    hold->ClearChanged();
    hold->PublishModify();
    if (RynModelingCmdOperator* op = GetModelingOperator()) {
        op->ClearToolArrayChanges();
    }
}

// Creates the elements without placing them; UpdateSplitTools puts them on their surfaces and sets
// their visibility. Curves get no split tool, so the array is as long as the surface array.
void RynUIModelingCmdCtrl::RebuildSplitTools() {
    HevKrParUI* group = Group();
    HevKrParArray* surfaces = DatumGroupArray(group, u"ControlPtNurbsSurfaces");
    HevKrParArray* tools = DatumGroupArray(group, u"SplitToolArray");
    if (surfaces == nullptr || tools == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParArray> hold(tools);
    // Recorded, so that the dialog's tool arrays drop the copies bound to the
    // removed elements and make new ones for the new elements.
    hold->RemoveElements(true, true);
    for (int i = 0; i < surfaces->GetCount(); ++i) {
        hold->AddElement(-1, -1, true);
    }
    hold->ClearChanged();
    hold->PublishModify();
}

int RynUIModelingCmdCtrl::FindElementIndex(HevKrParArray* array, const HevKrWString& name) {
    if (array == nullptr) {
        return -1;
    }
    for (int i = 0; i < array->GetCount(); ++i) {
        if (array->IsParameterChanged(name, i)) {
            // The marks of all elements are cleared, not just this one. A second call for the same
            // event returns -1, so the caller has to keep the index; if several elements changed,
            // the lowest index is reported.
            array->ClearChanged();
            return i;
        }
    }
    return -1;
}

void RynUIModelingCmdCtrl::StopMorphing(bool force) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    if (!group->GetBool(HevKrWString(u"RunMorphing")) && !force) {
        return;
    }
    if (RynModelingCmdOperator* op = GetModelingOperator()) {
        op->EndMorphing();
    }
    group->SetBool(HevKrWString(u"RunMorphing"), false);
    // Must follow the call that ends the morphing, because the visibility is worked out from the
    // operator's morph index.
    UpdateNetVisibility();
}

void RynUIModelingCmdCtrl::PlaceSmoothingTools() {
    HevKrParUI* group = Group();
    HevKrParArray* tools = DatumGroupArray(group, u"SmoothToolArray");
    if (tools == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParArray> hold(tools);
    RynModelingCmdOperator* op = GetModelingOperator();
    const int display = group->GetInt(HevKrWString(u"DisplaySmoothTools"));
    for (int i = 0; i < hold->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element = DatumElementOf(hold.Get(), i);
        HevKrParList* tool = DatumChildList(element.Get(), u"SmoothingTool");
        HevKrParUIValue* position = DatumChildValue(tool, u"SmoothToolPos");
        if (position == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrParValue> held(position);
        HevKrParValueAccess access(held);
        Krx3DPoint point;
        Krx3DVector direction;
        // Read for the direction: the point is overwritten with the middle of the net below, and
        // the axis is then written back with its direction unchanged.
        access.GetPointAndDirection(point, direction);
        HevKrRefPtr<HevKrTopObject> body;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        HevKrRefPtr<KrxCurve> curve;
        if (op != nullptr) {
            op->GetToolTarget(i, body, surface, curve);
        }
        if (surface) {
            surface->GetMidPoint(point);
        } else if (curve) {
            curve->GetMidPoint(point);
        } else {
            // A tool without a surface or curve is passed over, so its position, visibility and
            // label stay as they are.
            continue;
        }
        access.SetAxis(point, direction);
        position->SetVisible(true);
        if (HevKrParUIValue* name = DatumChildValue(tool, u"SmoothSingleName")) {
            // Any value of display other than 1, 2 or 3 leaves the label as it was.
            const char16_t* text = display == 1 ? u"SmoothTool" : display == 2 ? u"UntrimTool"
                                               : display == 3 ? u"ConvertTool"
                                                              : nullptr;
            if (text != nullptr) {
                name->SetWString(HevKrWString(text));
            }
        }
    }
    hold->PublishModify();
    if (hold->GetCount() == 1) {
        // One patch leaves nothing to choose: it is processed at once.
        group->SetInt(HevKrWString(u"DisplaySmoothTools"), 0);
        group->SetInt(HevKrWString(u"OperatorType"), 3);
        MarkUndoStep();
    }
}

void RynUIModelingCmdCtrl::UpdateSplitTools(bool centre, bool resetToggle) {
    HevKrParUI* group = Group();
    HevKrParArray* tools = DatumGroupArray(group, u"SplitToolArray");
    if (tools == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParArray> hold(tools);
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    if (container != nullptr) {
        // The split line previews are temporary graphics drawn anew by each call. Without this the
        // lines of earlier positions would remain beside the new ones.
        container->Clear(true, false);
    }
    if (resetToggle) {
        group->SetInt(HevKrWString(u"SplitToggle"), 0);
    }
    // Read after the reset above, so resetToggle leads to mode 0 in the same call: nothing is
    // projected and all three handles of each tool are hidden.
    const int mode = group->GetInt(HevKrWString(u"SplitToggle"));
    RynModelingCmdOperator* op = GetModelingOperator();
    for (int i = 0; i < hold->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element = DatumElementOf(hold.Get(), i);
        HevKrParList* tool = DatumChildList(element.Get(), u"SplitTool");
        if (tool == nullptr) {
            continue;
        }
        HevKrParUIValue* position = DatumChildValue(tool, u"SplitPosition");
        HevKrParUIValue* action = DatumChildValue(tool, u"SplitActionPos");
        HevKrParUIValue* trim = DatumChildValue(tool, u"TrimActionPos");
        HevKrRefPtr<HevKrTopObject> body;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        HevKrRefPtr<KrxCurve> curve;
        if (op != nullptr) {
            op->GetToolTarget(i, body, surface, curve);
        }
        if (body && surface && position != nullptr) {
            KrxMatPlane plane;
            {
                HevKrRefPtr<HevKrParValue> held(position);
                HevKrParValueAccess access(held);
                plane = access.GetPlane();
            }
            if (centre) {
                Krx3DPoint middle;
                surface->GetMidPoint(middle);
                // Only the origin moves to the middle of the surface; the axes are kept until the
                // projection below supplies new ones.
                plane.SetOrigin(middle);
            }
            Krx3DPoint p;
            plane.GetOrigin(p);
            double uv[2] = {0.0, 0.0};
            KrxNormalProjOnSurf projector(surface.Get());
            // A foot on a parameter bound is a placement too: it is where the
            // direction rule below applies.
            const bool projected = mode != 0 && DatumFinite(p) &&
                                   (projector.ProjectPoint(p, uv) || projector.GetFootKind() == kFootOnBound);
            if (projected) {
                double umin = 0.0;
                double umax = 0.0;
                double vmin = 0.0;
                double vmax = 0.0;
                surface->GetDomain(umin, umax, vmin, vmax);
                // A point on a u bound can only split along u, and one on a
                // v bound only along v.
                if (std::fabs(uv[0] - umin) < 0.001 || std::fabs(uv[0] - umax) < 0.001) {
                    tool->SetInt(HevKrWString(u"SplitUVDirection"), 1);
                } else if (std::fabs(uv[1] - vmin) < 0.001 || std::fabs(uv[1] - vmax) < 0.001) {
                    tool->SetInt(HevKrWString(u"SplitUVDirection"), 0);
                }
                const int k = tool->GetInt(HevKrWString(u"SplitUVDirection"));
                // The preview of the split line: the iso-curve through the
                // point across the split direction.
                std::unique_ptr<KrxNurbsMonoForm> line(surface->GetIsoCurve(k == 0 ? uv[0] : uv[1], k == 0));
                if (line) {
                    line->DisplayTmp(MakeTmpDataColor(0, 0, 255), -1, -1, 2, false, false, -1, false);
                }
                double point[3] = {0.0, 0.0, 0.0};
                double su[3] = {0.0, 0.0, 0.0};
                double sv[3] = {0.0, 0.0, 0.0};
                surface->EvaluateRaw(uv, false, false, point, su, sv);
                const Krx3DVector du(su[0], su[1], su[2]);
                const Krx3DVector dv(sv[0], sv[1], sv[2]);
                KrxMatPlane onSurface;
                onSurface.SetOrigin(Krx3DPoint(point[0], point[1], point[2]));
                // Both choices give the same normal, since dv x (-du) equals du x dv; the tool is
                // just turned by a quarter. If the axes cannot be set, for example where a
                // derivative vanishes, the plane keeps its previous placement.
                if (k == 1 ? onSurface.SetAxes(du, dv) : onSurface.SetAxes(dv, -du)) {
                    plane = onSurface;
                }
            }
            {
                HevKrRefPtr<HevKrParValue> held(position);
                HevKrParValueAccess access(held);
                access.SetPlane(plane);
            }
            if (HevKrParUITopoAttr* topology = position->GetTopoAttr<HevKrParUITopoAttr>()) {
                topology->SetSnapObject(body);
            }
            if (HevKrParUIToolAttr* attributes = position->GetToolAttr<HevKrParUIToolAttr>()) {
                attributes->SetGeometrySnapping(false);
            }
            // The two action handles take the plane of the position handle, so whichever of them
            // is shown sits at the split point. Either may be missing from the tool.
            for (HevKrParUIValue* target : {action, trim}) {
                if (target != nullptr) {
                    HevKrRefPtr<HevKrParValue> held(target);
                    HevKrParValueAccess access(held);
                    access.SetPlane(plane);
                }
            }
        }
        // Set even for a tool without a surface, so its handles also follow the toggle. Mode 1
        // shows the split action and mode 2 the trim action; the position handle goes with both.
        if (position != nullptr) {
            position->SetVisible(mode != 0);
        }
        if (action != nullptr) {
            action->SetVisible(mode == 1);
        }
        if (trim != nullptr) {
            trim->SetVisible(mode == 2);
        }
    }
    hold->PublishModify();
    if (container != nullptr) {
        container->NotifyModified();
    }
}

void RynUIModelingCmdCtrl::UpdateNetVisibility() {
    HevKrParArray* surfaces = DatumGroupArray(Group(), u"ControlPtNurbsSurfaces");
    if (surfaces == nullptr) {
        return;
    }
    // Holds the array while its elements are changed and the changes are published.
    HevKrRefPtr<HevKrParArray> hold(surfaces);
    const int count = hold->GetCount();
    RynModelingCmdOperator* op = GetModelingOperator();
    const bool morphing = op != nullptr && op->GetMorphIndex() >= 0 && count > 0;
    // While a datum is morphed only its net, the last one, is edited: it
    // shows in the tool colour and the nets it carries along are hidden.
    for (int e = 0; e < count; ++e) {
        HevKrRefPtr<HevKrParList> element = DatumElementOf(hold.Get(), e);
        HevKrParUIValue* net = DatumChildValue(element.Get(), u"NurbsSrfCtrlPoints");
        if (net == nullptr) {
            continue;
        }
        if (!morphing) {
            net->SetVisible(true);
        } else if (e + 1 < count) {
            net->SetVisible(false);
        } else if (auto* attributes = net->GetToolAttr<HevKrParUIToolAttr>()) {
            attributes->SetColor(0, 255, 255, false);
        }
    }
    hold->PublishAttributeChanges();
}
