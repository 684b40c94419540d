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

#include <cmath>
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
        auto symmetric = HevKrMakeRef<KrxNurbsDiPar>(*surfaces.front());
        SymmetryForceNet(*symmetric, plane, n);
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
