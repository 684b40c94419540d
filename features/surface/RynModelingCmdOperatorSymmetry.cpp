// The mesh symmetry tool of the control-point modelling operator (action
// 38): a half of a symmetric part, ending on the symmetry plane, becomes one
// surface over both halves. The half and its mirror image are spanned by the
// surface-from-curves operator between their two far edges, and the net of
// that surface is then made exactly symmetric row by row across the plane.
#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/surfaces/HevKrSrfFromCurvesTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr const char* kSymmetryMessages = "ZorModelingCmdDlgWnd";
// A side whose control points all lie this close to the plane ends on it.
constexpr double kSymmetrySideTolerance = 1.0;
// The span over the half and its mirror image: tolerance, fitting tolerance,
// angle tolerance (0.5 degree), deviation control, smoothing, tangency
// improvement, curvature jump ratio, samples; then build mode, order, break
// selection, surface sections by iso-curves, deviation shown, sections not.
constexpr double kSymmetryTolerance = 1.0;
constexpr double kSymmetryFittingTolerance = 0.01;
constexpr double kSymmetryAngleTolerance = 0.00872664626;
constexpr double kSymmetrySmoothing = 50.0;
constexpr double kSymmetryJumpRatio = 4.0;
constexpr int kSymmetrySamples = 40;
constexpr int kSymmetryBuildMode = 1;
constexpr int kSymmetryOrder = 7;
constexpr int kSymmetrySectionMode = 2;

bool SymmetryFinite(const Krx3DVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

Krx3DPoint SymmetryMirror(const KrxMatPlane& plane, const Krx3DVector& n, const Krx3DPoint& p) {
    return p - n * (2.0 * plane.SignedDistanceTo(p));
}

// The first side (0 U start, 1 V start, 2 V end, 3 U end) whose boundary
// control points all lie on the plane; -1 when none does.
int SymmetrySideOnPlane(const KrxNurbsDiPar& surface, const KrxMatPlane& plane) {
    for (int side = 0; side < 4; ++side) {
        const HevKrRefPtr<KrxNurbsMonoForm> boundary =
            HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface.GetBoundaryCurve(side));
        if (!boundary) {
            continue;
        }
        std::vector<Krx3DPoint> points;
        boundary->GetControlPointList(0, points);
        bool on = !points.empty();
        for (const Krx3DPoint& p : points) {
            if (!plane.IsOnPlane(p, kSymmetrySideTolerance)) {
                on = false;
                break;
            }
        }
        if (on) {
            return side;
        }
    }
    return -1;
}

// The rows of U from the middle on become the projection (the middle row)
// and the mirror images of the rows below it, each source row read when it
// is used.
void SymmetryForceNet(KrxNurbsDiPar& net, const KrxMatPlane& plane, const Krx3DVector& n) {
    const int r = net.GetNumberOfControlPointsU();
    const int columns = net.GetNumberOfControlPointsV();
    const int e = (r - 1) / 2;
    for (int j = e, f = r - e - 1; j < r && f >= 0; ++j, --f) {
        for (int k = 0; k < columns; ++k) {
            Krx3DPoint source;
            net.GetControlPoint(f, k, source);
            Krx3DPoint target;
            if (j == e) {
                plane.ProjectPoint(source, target);
            } else {
                target = SymmetryMirror(plane, n, source);
            }
            net.SetControlPoint(j, k, target);
        }
    }
    net.InvalidateBoundingBox();
}

// The half turned so that its far edge is U start and its edge on the plane
// U end, as the span runs; the inverse of the turn the result gets back.
HevKrRefPtr<KrxNurbsDiPar> SymmetryHalfAsSpan(const KrxNurbsDiPar& half, int e) {
    auto turned = HevKrMakeRef<KrxNurbsDiPar>(half);
    if (e == 0) {
        turned->ReverseU();
    } else if (e == 1) {
        turned->SwapUV();
        turned->ReverseU();
    } else if (e == 2) {
        turned->SwapUV();
    }
    return turned;
}

// The half (turned as the span runs) and its mirror image joined on the
// plane into one net: the half's rows, then as many again beyond its last
// knot, which the symmetric net makes the mirror images. It is the half
// itself on its own side, so it keeps the half's shape however it bends;
// empty for a rational half or a half whose edge is off the plane by more
// than the tolerance (the join would move it that far).
HevKrRefPtr<KrxNurbsDiPar> SymmetryJoinedNet(const KrxNurbsDiPar& span, const KrxMatPlane& plane,
                                             const Krx3DVector& n, double tolerance) {
    HevKrRefPtr<KrxNurbsDiPar> none;
    if (span.IsRational()) {
        return none;
    }
    const KrxKnotVector& k = span.GetKnotVectorU();
    const int order = k.GetOrder();
    const int m = k.GetNumberOfKnots();
    const int rows = span.GetNumberOfControlPointsU();
    const int columns = span.GetNumberOfControlPointsV();
    if (m < 2 || rows < 2 || k.GetMultiplicity(0) != order || k.GetMultiplicity(m - 1) != order) {
        return none;
    }
    for (int j = 0; j < columns; ++j) {
        Krx3DPoint p;
        span.GetControlPoint(rows - 1, j, p);
        if (!(std::fabs(plane.SignedDistanceTo(p)) <= tolerance)) {
            return none;
        }
    }
    const double end = k.GetKnot(m - 1);
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int i = 0; i < m - 1; ++i) {
        knots.push_back(k.GetKnot(i));
        multiplicities.push_back(k.GetMultiplicity(i));
    }
    knots.push_back(end);
    multiplicities.push_back(order - 1);
    for (int i = m - 2; i >= 0; --i) {
        knots.push_back(2.0 * end - k.GetKnot(i));
        multiplicities.push_back(k.GetMultiplicity(i));
    }
    const int count = static_cast<int>(knots.size());
    const KrxKnotVector joined(order, count, std::move(knots), std::move(multiplicities), 0.0);
    auto net = HevKrMakeRef<KrxNurbsDiPar>(joined, KrxKnotVector(span.GetKnotVectorV()), 3, false);
    if (net->GetNumberOfControlPointsU() != 2 * rows - 1 || net->GetNumberOfControlPointsV() != columns) {
        return none;
    }
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            Krx3DPoint p;
            span.GetControlPoint(i, j, p);
            net->SetControlPoint(i, j, p);
            net->SetControlPoint(2 * rows - 2 - i, j, SymmetryMirror(plane, n, p));
        }
    }
    net->InvalidateBoundingBox();
    return net;
}

// The largest distance of the half's points (an 11 x 11 grid over its
// domain) from the surface, each to its nearest point; infinite when a
// nearest point cannot be found.
double SymmetryCoverGap(const KrxNurbsDiPar& half, KrxNurbsDiPar& surface) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    half.GetDomain(u0, u1, v0, v1);
    double worst = 0.0;
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const double uv[2] = {u0 + (u1 - u0) * i / 10.0, v0 + (v1 - v0) * j / 10.0};
            double p[3];
            half.EvaluateRaw(uv, false, false, p);
            double foot[2] = {0.0, 0.0};
            const double d = surface.ClosestPoint(Krx3DPoint(p[0], p[1], p[2]), foot, false);
            if (!(d >= 0.0)) {
                return std::numeric_limits<double>::infinity();
            }
            worst = std::max(worst, d);
        }
    }
    return worst;
}

}  // namespace

void RynModelingCmdOperator::RunMeshSymmetry() {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    KrxMatPlane plane;
    Krx3DVector n(0.0, 0.0, 0.0);
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(u"SymmetryPlane"), found);
    auto* input = dynamic_cast<HevKrFeatureInput*>(found.Get());
    KrxMatPlane construction;
    if (input != nullptr && input->GetCPlaneIndex(construction) >= 0) {
        plane = construction;
        plane.GetNormal(n);
    } else {
        switch (list->GetInt(HevKrWString(u"MeshSymmetryPlaneXYZ"))) {
            case 0:
                n = Krx3DVector(1.0, 0.0, 0.0);
                break;
            case 1:
                n = Krx3DVector(0.0, 1.0, 0.0);
                break;
            case 2:
                n = Krx3DVector(0.0, 0.0, 1.0);
                break;
            default:
                break;
        }
        if (n.Length() > 0.0) {
            plane.SetNormal(n);
        }
    }
    // A plane that is not a number has no sides to mirror across.
    if (!SymmetryFinite(n)) {
        n = Krx3DVector(0.0, 0.0, 0.0);
    }
    if (GetFaceSlotCount() == 0) {
        PostErrorMessage("SymmetryError", kSymmetryMessages, 3);
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrConfig> config = OperatorConfig();
    bool done = false;
    for (int c = 0; c < GetFaceSlotCount() && factory && n.Length() > 0.0; ++c) {
        if (!IsSlotActive(c) || !m_surfaces[c]) {
            continue;
        }
        const HevKrRefPtr<KrxNurbsDiPar> half = m_surfaces[c];
        const int e = SymmetrySideOnPlane(*half, plane);
        if (e < 0) {
            continue;
        }
        auto mirror = HevKrMakeRef<KrxNurbsDiPar>(*half, true);
        for (int i = 0; i < mirror->GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < mirror->GetNumberOfControlPointsV(); ++j) {
                Krx3DPoint p;
                mirror->GetControlPoint(i, j, p);
                mirror->SetControlPoint(i, j, SymmetryMirror(plane, n, p));
            }
        }
        mirror->InvalidateBoundingBox();

        const HevKrRefPtr<KrxNurbsMonoForm> farEdge = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(half->GetBoundaryCurve(3 - e));
        const HevKrRefPtr<KrxNurbsMonoForm> mirroredEdge =
            HevKrRefPtr<KrxNurbsMonoForm>::Adopt(mirror->GetBoundaryCurve(3 - e));
        if (!farEdge || !mirroredEdge) {
            continue;
        }
        HevKrRefPtr<HevKrTopBody> first = factory->CreateBodyFromCurve(config.Get(), HevKrRefPtr<KrxCurve>(farEdge), false);
        HevKrRefPtr<HevKrTopBody> second =
            factory->CreateBodyFromCurve(config.Get(), HevKrRefPtr<KrxCurve>(mirroredEdge), false);
        HevKrRefPtr<HevKrTopBody> halfBody = factory->CreateBodyFromSurface(config.Get(), half, 1);
        HevKrRefPtr<HevKrTopBody> mirrorBody = factory->CreateBodyFromSurface(config.Get(), mirror, 1);
        if (!first || !second || !halfBody || !mirrorBody) {
            continue;
        }
        HevKrRefPtr<HevKrSrfFromCurvesTopOperator> span;
        CreateSrfFromCurvesTopOperator(span, config.Get(), true);
        if (!span) {
            continue;
        }
        auto journal = HevKrMakeRef<HevKrJournal>();
        span->SetInputs(first.Get(), second.Get(), nullptr, nullptr, {halfBody, mirrorBody}, {}, nullptr,
                        journal.Get());
        span->SetParameters(kSymmetryTolerance, kSymmetryFittingTolerance, kSymmetryAngleTolerance, false,
                            kSymmetrySmoothing, true, kSymmetryJumpRatio, kSymmetrySamples);
        span->SetModes(kSymmetryBuildMode, kSymmetryOrder, 0, kSymmetrySectionMode, true, false);
        HevKrRefPtr<HevKrTopObject> result;
        span->Run(result);
        auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        if (body != nullptr) {
            body->GetSurfaces(surfaces);
        }
        if (surfaces.empty() || !surfaces.front()) {
            continue;
        }
        // A copy: the result body's surface is not ours to change.
        HevKrRefPtr<KrxNurbsDiPar> symmetric = HevKrMakeRef<KrxNurbsDiPar>(*surfaces.front());
        SymmetryForceNet(*symmetric, plane, n);
        // One span across both halves reproduces a half only as far as its
        // fit goes (a dome cut through its top is no single polynomial across
        // the plane), and the span's own measure sees only the sections it
        // was given. A result farther from the half than the fitting
        // tolerance would lose the designer's shape: then the half and its
        // mirror image joined on the plane, which keep it exactly; a half
        // that neither keeps is refused and keeps its geometry.
        if (!(SymmetryCoverGap(*half, *symmetric) <= kSymmetryFittingTolerance)) {
            symmetric = SymmetryJoinedNet(*SymmetryHalfAsSpan(*half, e), plane, n, kSymmetryFittingTolerance);
            if (!symmetric) {
                continue;
            }
            SymmetryForceNet(*symmetric, plane, n);
            if (!(SymmetryCoverGap(*half, *symmetric) <= kSymmetryFittingTolerance)) {
                continue;
            }
        }
        // The half's orientation back: the span runs from the half's far
        // edge across the plane in U.
        if (e == 0) {
            symmetric->ReverseU();
        } else if (e == 1) {
            symmetric->ReverseU();
            symmetric->SwapUV();
        } else if (e == 2) {
            symmetric->SwapUV();
        }
        HevKrRefPtr<HevKrTopBody> replaced = factory->CreateBodyFromSurface(config.Get(), symmetric, 1);
        if (!replaced) {
            continue;
        }
        m_faces[c] = HevKrRefPtr<HevKrTopObject>(replaced);
        m_surfaces[c] = symmetric;
        UpdateControlNet(c);
        list->SetBool(HevKrWString(u"MeshSymmetry"), true);
        done = true;
    }
    if (!done) {
        PostErrorMessage("SymmetryError", kSymmetryMessages, 3);
    }
}
