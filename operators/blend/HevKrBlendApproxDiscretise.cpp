// Discretisation of one patch of the base blend into a blend segment: the
// patch's two boundary iso-curves are the rails, sampled at parameters from
// the patch's knot vector along them; every sample gives a blend point with
// the rail points, the patch normals, the feet on the supports and on the
// nearest rail curves of both sides.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "framework/HevKrTimer.h"
#include "kernel/continuity/KrxMonoFormCoupling.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "topology/HevKrTopFace.h"

namespace {

void DiscretiseTrace(HevKrTimer* timer, int line) {
    if (!timer) {
        return;
    }
    double sinceLast = 0.0;
    const double total = timer->GetElapsedSeconds(&sinceLast);
    std::printf("     Discretizer    %d : %10.5f,  %10.5f\n", line, total, sinceLast);
}

// What one side of the patch rests on: its rail curve, support and face.
struct DiscretiseSide {
    HevKrRefPtr<KrxCurve> curve;
    HevKrRefPtr<KrxNurbsMonoForm> family;
    HevKrRefPtr<KrxNurbsDiPar> support;
    HevKrRefPtr<HevKrTopFace> face;
    int curveSense = 1;
    // Foot on the rail curve kept from sample to sample.
    double footParameter = 0.0;
    double footUV[2] = {0.0, 0.0};
    std::vector<double> feet;
};

// The nearest rail curve of a side to the point; the earlier of equally near
// curves. False when the side has no curve.
bool DiscretiseFindSide(const HevKrBlendApprox::CurveList& curves, const std::vector<int>& senses,
                        const HevKrBlendApprox::SurfaceList& supports, const std::vector<int>& supportIndices,
                        const HevKrBlendApprox310::FaceList& faces, const Krx3DPoint& middle, DiscretiseSide& side) {
    int nearest = -1;
    double best = 0.0;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (!curves[i]) {
            continue;
        }
        double t = curves[i]->GetStartParameter();
        const double distance = PointCurveDistance(curves[i].Get(), middle, t, false, 0.0);
        if (distance < 0.0) {
            continue;
        }
        if (nearest < 0 || distance < best) {
            nearest = static_cast<int>(i);
            best = distance;
        }
    }
    if (nearest < 0) {
        return false;
    }
    const std::size_t i = static_cast<std::size_t>(nearest);
    side.family = curves[i];
    side.curve = curves[i];
    side.curveSense = i < senses.size() ? senses[i] : 1;
    if (i < supportIndices.size()) {
        const int s = supportIndices[i];
        if (s >= 0 && static_cast<std::size_t>(s) < supports.size()) {
            side.support = supports[static_cast<std::size_t>(s)];
            if (faces.size() == supports.size()) {
                side.face = faces[static_cast<std::size_t>(s)];
            }
        }
    }
    side.footParameter = side.curve->GetStartParameter();
    return true;
}

// Foot of the point on the rail curve, from the previous foot when it is
// near, else globally; clamped to the curve's domain. Gives the derivative,
// the curvature and the unit principal normal there.
void DiscretiseRailFoot(DiscretiseSide& side, const Krx3DPoint& point, bool fromPrevious, Krx3DVector& tangent,
                        double& speed, double& curvature, Krx3DVector& principal) {
    KrxCurve& curve = *side.curve;
    double t = side.footParameter;
    double distance = -1.0;
    if (fromPrevious) {
        distance = PointCurveDistance(&curve, point, t, true, 0.0);
    }
    if (!fromPrevious || distance < 0.0 || distance > 0.01) {
        t = side.footParameter;
        PointCurveDistance(&curve, point, t, false, 0.0);
    }
    t = std::min(std::max(t, curve.GetStartParameter()), curve.GetEndParameter());
    const std::size_t width = static_cast<std::size_t>(std::max(KrxCurveEvaluationWidth(curve), 3));
    std::vector<double> p(width, 0.0);
    std::vector<double> d1(width, 0.0);
    std::vector<double> d2(width, 0.0);
    curve.Evaluate(t, p.data(), d1.data(), d2.data());
    tangent = Krx3DVector(d1[0], d1[1], d1[2]);
    speed = tangent.Length();
    curvature = CurvatureFromDerivatives(d1.data(), d2.data());
    double n[3];
    PrincipalNormalFromDerivatives(d1.data(), d2.data(), n);
    principal = Krx3DVector(n[0], n[1], n[2]);
    if (principal.Length() > 0.0) {
        principal.Normalize();
    }
    if (side.curveSense == -1) {
        tangent = tangent * -1.0;
    }
    side.footParameter = t;
}

// The rail lies on its support, so its tangent lies in the support's
// tangent plane. The rail curve handed in may be a polynomial approximation
// of the exact edge (a rational arc, a sphere's latitude): its derivative
// then leans out of that plane by a fraction of a degree, most at its ends,
// and the blend, held to run along that derivative at its corners, turns its
// normal away from the support's by as much. The part along the support's
// normal at the foot is taken off; the length along the rail stays.
void DiscretiseTangentOnSupport(const DiscretiseSide& side, Krx3DVector& tangent) {
    if (!side.support) {
        return;
    }
    const double length = tangent.Length();
    Krx3DVector normal;
    side.support->EvaluateNormal(side.footUV, normal);
    const double normalLength = normal.Length();
    if (!(length > 0.0) || !(normalLength > 0.0) || !std::isfinite(normalLength)) {
        return;
    }
    normal = normal * (1.0 / normalLength);
    Krx3DVector inPlane = tangent - normal * tangent.Dot(normal);
    const double inPlaneLength = inPlane.Length();
    // A rail across the support's tangent plane is no rail on it: left as
    // it is.
    if (!(inPlaneLength > 0.5 * length)) {
        return;
    }
    tangent = inPlane * (length / inPlaneLength);
}

// Distance of the point to the side's support with its foot, from the
// previous foot when that stays within 0.01; 1e59 without support.
double DiscretiseSupportFoot(DiscretiseSide& side, const Krx3DPoint& point, bool fromPrevious) {
    if (!side.support) {
        return 1e59;
    }
    double uv[2] = {side.footUV[0], side.footUV[1]};
    double distance = -1.0;
    if (fromPrevious) {
        distance = PointSurfaceDistance(side.support.Get(), point, uv, true);
    }
    if (!fromPrevious || distance < 0.0 || distance > 0.01) {
        uv[0] = side.footUV[0];
        uv[1] = side.footUV[1];
        distance = PointSurfaceDistance(side.support.Get(), point, uv, false);
    }
    if (distance >= 0.0) {
        side.footUV[0] = uv[0];
        side.footUV[1] = uv[1];
    }
    return distance;
}

}  // namespace

void HevKrBlendApprox310::DiscretiseSegment(
    const HevKrRefPtr<KrxNurbsDiPar>& patch, int, int isoKind, int sideOrder, const CurveList& curves1,
    const std::vector<double>&, const std::vector<int>& senses1, const SurfaceList& supports1,
    const std::vector<int>& supportIndices1, const CurveList& curves2, const std::vector<double>&,
    const std::vector<int>& senses2, const SurfaceList& supports2, const std::vector<int>& supportIndices2,
    const HevKrRefPtr<HevKrBlendSegment>& segment, double& railLength1, double& railLength2,
    double& supportDistance1, double& supportDistance2, const double* box1, const double* box2) {
    // 1.
    std::unique_ptr<HevKrTimer> timer;
    if (timeMeasurement) {
        timer = std::make_unique<HevKrTimer>();
    }
    railLength1 = 0.0;
    railLength2 = 0.0;
    supportDistance1 = -1.0;
    supportDistance2 = -1.0;
    if (!patch || !segment) {
        return;
    }
    const bool alongU = isoKind == 1;
    double uS = 0.0, uE = 0.0, vS = 0.0, vE = 0.0;
    patch->GetDomain(uS, uE, vS, vE);

    // 2. The knots along the rails, shared with the segment.
    HevKrRefPtr<KrxKnotVector> knots =
        HevKrMakeRef<KrxKnotVector>(alongU ? patch->GetKnotVectorU() : patch->GetKnotVectorV());

    // 3. Middle parameter points of both sides.
    double uv1[2];
    double uv2[2];
    if (alongU) {
        uv1[0] = uv2[0] = 0.5 * (uS + uE);
        uv1[1] = sideOrder == 1 ? vS : vE;
        uv2[1] = sideOrder == 1 ? vE : vS;
    } else {
        uv1[1] = uv2[1] = 0.5 * (vS + vE);
        uv1[0] = sideOrder == 1 ? uS : uE;
        uv2[0] = sideOrder == 1 ? uE : uS;
    }
    if (box1) {
        uv1[0] = 0.5 * (box1[0] + box1[1]);
        uv1[1] = 0.5 * (box1[2] + box1[3]);
    }
    if (box2) {
        uv2[0] = 0.5 * (box2[0] + box2[1]);
        uv2[1] = 0.5 * (box2[2] + box2[3]);
    }

    // 4. The rails.
    HevKrRefPtr<KrxNurbsMonoForm> rail1 = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        alongU ? patch->GetIsoCurve(patch->GetStartV(), false) : patch->GetIsoCurve(patch->GetStartU(), true));
    HevKrRefPtr<KrxNurbsMonoForm> rail2 = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        alongU ? patch->GetIsoCurve(patch->GetEndV(), false) : patch->GetIsoCurve(patch->GetEndU(), true));
    if (rail1) {
        railLength1 = rail1->Length(rail1->GetStartParameter(), rail1->GetEndParameter(), 0);
    }
    if (rail2) {
        railLength2 = rail2->Length(rail2->GetStartParameter(), rail2->GetEndParameter(), 0);
    }
    std::unique_ptr<KrxMonoFormCoupling> coupling;
    if (chordalAdjustment && rail1 && rail2) {
        coupling = std::make_unique<KrxMonoFormCoupling>(rail1.Get(), rail2.Get());
    }

    // 5. Rail curves and supports of both sides.
    Krx3DPoint middle1;
    Krx3DPoint middle2;
    patch->EvaluatePointTo(uv1, middle1);
    patch->EvaluatePointTo(uv2, middle2);
    DiscretiseSide side1;
    DiscretiseSide side2;
    if (!DiscretiseFindSide(curves1, senses1, supports1, supportIndices1, side1SupportFaces, middle1, side1) ||
        !DiscretiseFindSide(curves2, senses2, supports2, supportIndices2, side2SupportFaces, middle2, side2)) {
        return;
    }
    segment->SetInputs(patch, side1.support, side2.support, sense1, sense2);
    segment->SetBoundaryCurves(side1.family, side2.family);
    segment->SetKnotVector(knots);

    // 6. Samples along the rails.
    std::vector<double> samples;
    knots->GetSampleParameters(samples, std::max(1, std::min(sampleLevel, 3)), true, 2, 0);
    const std::size_t n = samples.size();
    if (side1.face) {
        side1.feet.assign(2 * n, 0.0);
    }
    if (side2.face) {
        side2.feet.assign(2 * n, 0.0);
    }

    // 7. One blend point per sample.
    const int railCoordinate = alongU ? 0 : 1;
    for (std::size_t k = 0; k < n; ++k) {
        const double t = samples[k];
        double at1[2] = {uv1[0], uv1[1]};
        double at2[2] = {uv2[0], uv2[1]};
        at1[railCoordinate] = t;
        at2[railCoordinate] = coupling ? coupling->MapParameter(t, 0) : t;
        Krx3DPoint point1;
        Krx3DPoint point2;
        Krx3DVector normal1;
        Krx3DVector normal2;
        patch->EvaluatePointTo(at1, point1);
        patch->EvaluateNormal(at1, normal1);
        patch->EvaluatePointTo(at2, point2);
        patch->EvaluateNormal(at2, normal2);

        Krx3DVector tangent1, tangent2, principal1, principal2;
        double speed1 = 0.0, speed2 = 0.0, curvature1 = 0.0, curvature2 = 0.0;
        auto measure = [&](DiscretiseSide& side, const Krx3DPoint& point, double& supportDistance,
                           Krx3DVector& tangent, double& speed, double& curvature, Krx3DVector& principal) {
            const double distance = DiscretiseSupportFoot(side, point, k > 0);
            if (!side.feet.empty()) {
                side.feet[2 * k] = side.footUV[0];
                side.feet[2 * k + 1] = side.footUV[1];
            }
            DiscretiseRailFoot(side, point, k > 0, tangent, speed, curvature, principal);
            if (distance >= 0.0 && distance <= approxTolerance) {
                DiscretiseTangentOnSupport(side, tangent);
            }
            if (distance >= 0.0 && (supportDistance < 0.0 || distance < supportDistance)) {
                supportDistance = distance;
            }
        };
        measure(side1, point1, supportDistance1, tangent1, speed1, curvature1, principal1);
        measure(side2, point2, supportDistance2, tangent2, speed2, curvature2, principal2);

        HevKrRefPtr<HevKrBlendPoint> point;
        MakeBlendPoint(point, t, side1.support.Get(), side1.footUV, point1, tangent1, normal1, speed1, curvature1,
                       principal1, side1.family.Get(), side1.footParameter, side2.support.Get(), side2.footUV,
                       point2, tangent2, normal2, speed2, curvature2, principal2, side2.family.Get(),
                       side2.footParameter, 1);
        if (point) {
            segment->AddPoint(point);
        }
    }

    // 8. How the rails lie on the support faces.
    DiscretiseTrace(timer.get(), 1);
    if (side1.face && !side1.feet.empty()) {
        side1Containment.push_back(side1.face->ClassifyPoints(side1.feet, approxTolerance));
    }
    if (side2.face && !side2.feet.empty()) {
        const int code = side2.face->ClassifyPoints(side2.feet, approxTolerance);
        side2Containment.push_back(code == 2 ? 0 : code);
    }
    // 9.
    DiscretiseTrace(timer.get(), 2);
    // 10.
    segment->m_BlendMode1 = blendMode1;
    segment->m_BlendMode2 = blendMode2;
    segment->m_G2Alignment = g2Alignment;
}
