// Corners where two neighbouring strips are left apart with their contacts
// crossing on one support: the top edges of a box corner whose upright edge
// was filleted tighter than the ball along the top. No ball rolls round the
// upright fillet there (it would have to fit inside it), so no gap segment
// closes the corner; the strips run on past each other up to where their
// other contacts leave their faces.
//
// Let C be the point where the crossing contacts meet, C' the common centre
// of both strips' balls there (the ball that touches the crossing support
// at C) and P(s) the curve on the other support from A's end contact to
// B's start contact through the face between them (the upright fillet's
// iso-curve at the strips' contact height). The corner is
//   X(s, t) = C' + a(t) (P(s) - C') + b(t) (C - C'),
// (a, b) running from (1, 0) to (0, 1) as the rational quadratic arc of the
// angle between P - C' and C - C': for each s the ball's section turned
// from the other support's contact to C. Along P it is tangent to the
// support (its cross tangent C - C' lies in a support square to the
// crossing one), at C it collapses with the crossing support's tangent
// plane, and its sections at P's ends (A's end contact, B's start) lie on
// the strips' own circular surfaces: the strips are cut along them, from C
// to their contacts' ends on the other support, and meet the corner there
// with their tangent planes. X is exact as a NURBS surface: the net of P's
// control points carried affinely, by rows.
//
// The corner is taken only where it meets both strips and the support
// densely within the position tolerance and the normal tolerance; else the
// corner stays open and the run refuses it as before. Asked for curvature
// continuity the strips' sections are no arcs and the sphere's sections
// would meet the strips with their tangent planes only: the corner is then
// the strips' own section carried round P (BuildCurvatureCorner). Strips
// whose contacts only touch at their ends, crossing nowhere, leave a hole
// between their end sections down to the other support: asked for
// curvature continuity, it is closed by the gap segment's four-sided patch
// held to both strips and both supports with their curvature
// (CloseTouchingCorner).
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxDenseSolve.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletBoundaryReach.h"
#include "operators/fillet/HevKrFilletChainCleanup.h"
#include "operators/fillet/HevKrFilletGapSegmentMaker.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrFilletNormalCurvature.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace hev_crossing_corner {

using fillet_surface::NormalOf;
using fillet_surface::PointOf;

// The angle between two normals taken as lines.
double LineAngle(const Krx3DVector& a, const Krx3DVector& b) {
    const double c = std::clamp(std::fabs(a.Dot(b)), 0.0, 1.0);
    return std::acos(c);
}

// The point of the line p + t d nearest to the line q + s e, and the
// distance between the two lines there; false for parallel lines.
bool NearestOnLines(const Krx3DPoint& p, const Krx3DVector& d, const Krx3DPoint& q, const Krx3DVector& e,
                    Krx3DPoint& onFirst, Krx3DPoint& onSecond) {
    const Krx3DVector w = p - q;
    const double a = d.Dot(d), b = d.Dot(e), c = e.Dot(e), dd = d.Dot(w), ee = e.Dot(w);
    const double det = a * c - b * b;
    if (!(det > 1e-12 * a * c)) return false;
    const double t = (b * ee - c * dd) / det, s = (a * ee - b * dd) / det;
    onFirst = p + d * t;
    onSecond = q + e * s;
    return true;
}

// Whether two points of a surface's domain [U0, U1] x [V0, V1] lie on one
// iso-line, and which: 1 where their u is the same (within same times the
// u range, at least same) and their v differ, 0 where v is the same and u
// differs, -1 otherwise.
int SharedIsoLine(const double a[2], const double b[2], double U0, double U1, double V0, double V1, double same) {
    if (std::fabs(a[0] - b[0]) <= same * std::max(1.0, U1 - U0) && std::fabs(a[1] - b[1]) > 1e-6 * (V1 - V0)) return 1;
    if (std::fabs(a[1] - b[1]) <= same * std::max(1.0, V1 - V0) && std::fabs(a[0] - b[0]) > 1e-6 * (U1 - U0)) return 0;
    return -1;
}

HevKrRefPtr<KrxNurbsMonoForm> Line2D(double u0, double v0, double u1, double v1) {
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(std::vector<double>{u0, v0, u1, v1}, KrxKnotVector(2, 0.0, 1.0, 0.001), 2, 1, false));
}

// The cubic (u, v) curve through the given points at the given parameters
// (knots by averaging); null where the system is singular.
HevKrRefPtr<KrxNurbsMonoForm> Interpolated2D(const std::vector<double>& parameters, const std::vector<double>& uv) {
    const int n = static_cast<int>(parameters.size());
    if (n < 4) return nullptr;
    std::vector<double> knots{parameters.front()};
    std::vector<int> multiplicities{4};
    for (int j = 1; j <= n - 4; ++j) {
        knots.push_back((parameters[size_t(j)] + parameters[size_t(j + 1)] + parameters[size_t(j + 2)]) / 3.0);
        multiplicities.push_back(1);
    }
    knots.push_back(parameters.back());
    multiplicities.push_back(4);
    const KrxKnotVector vector(4, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
    if (vector.GetNumberOfControlPoints() != n) return nullptr;
    std::vector<double> matrix(size_t(n) * size_t(n), 0.0), values(uv);
    for (int k = 0; k < n; ++k) {
        const double t = parameters[size_t(k)];
        const bool left = k == n - 1;
        const int first = vector.FindSpan(t, left);
        double basis[4];
        vector.EvaluateBasisRaw(t, left, basis);
        for (int b = 0; b < 4; ++b) {
            if (first + b >= 0 && first + b < n) matrix[size_t(k) * size_t(n) + size_t(first + b)] = basis[b];
        }
    }
    if (!KrxDense::SolveSquare(matrix, values, n, 2)) return nullptr;
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, vector, 2, 1, false));
}

// Where the two rails at v on A and B cross, inside both: their parameters
// and the crossing point; false where they pass farther apart than the
// tolerance or meet only at an end.
bool RailsCross(const KrxNurbsDiPar& A, const KrxNurbsDiPar& B, double vA, double vB, double tolerance, double& tA,
                double& tB, Krx3DPoint& crossing) {
    HevKrRefPtr<KrxNurbsMonoForm> railA = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(A.GetIsoCurve(vA, false));
    HevKrRefPtr<KrxNurbsMonoForm> railB = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(B.GetIsoCurve(vB, false));
    if (!railA || !railB) return false;
    if (CurveCurveDistance(railA.Get(), railB.Get(), tA, tB, false, 0.001, 1, 0.0, 0.0, 1) < 0.0) return false;
    double UA0, UA1, VA0, VA1, UB0, UB1, VB0, VB1;
    A.GetDomain(UA0, UA1, VA0, VA1);
    B.GetDomain(UB0, UB1, VB0, VB1);
    const double marginA = 1e-3 * (UA1 - UA0), marginB = 1e-3 * (UB1 - UB0);
    if (!(tA > UA0 + marginA && tA < UA1 - marginA && tB > UB0 + marginB && tB < UB1 - marginB)) return false;
    const Krx3DPoint a = PointOf(A, tA, vA), b = PointOf(B, tB, vB);
    if (!(a.DistanceTo(b) <= tolerance)) return false;
    crossing = a + (b - a) * 0.5;
    return true;
}

// The iso-curve of one of the faces' surfaces running from `from` to `to`
// (both on it within the tolerance, at one value of a parameter), as a
// curve from `from` to `to`; null where no surface holds such a curve.
HevKrRefPtr<KrxNurbsMonoForm> IsoCurveBetween(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                              const Krx3DPoint& from, const Krx3DPoint& to, double tolerance,
                                              HevKrRefPtr<KrxNurbsDiPar>& holder) {
    for (const auto& surface : surfaces) {
        if (!surface) continue;
        double a[2] = {0.0, 0.0}, b[2] = {0.0, 0.0};
        if (surface->ClosestPoint(from, a, false) < 0.0 || surface->ClosestPoint(to, b, false) < 0.0) continue;
        if (!(PointOf(*surface, a[0], a[1]).DistanceTo(from) <= tolerance) ||
            !(PointOf(*surface, b[0], b[1]).DistanceTo(to) <= tolerance)) {
            continue;
        }
        double U0, U1, V0, V1;
        surface->GetDomain(U0, U1, V0, V1);
        const int shared = SharedIsoLine(a, b, U0, U1, V0, V1, 1e-9);
        if (shared < 0) continue;
        const bool fixedU = shared == 1;
        const double at = fixedU ? 0.5 * (a[0] + b[0]) : 0.5 * (a[1] + b[1]);
        double t0 = fixedU ? a[1] : a[0], t1 = fixedU ? b[1] : b[0];
        HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(at, fixedU));
        if (!iso) continue;
        const bool reversed = t0 > t1;
        if (reversed) std::swap(t0, t1);
        double c0 = 0.0, c1 = 0.0;
        iso->GetDomain(c0, c1);
        KrxCurve* other = nullptr;
        if (t0 > c0 + 1e-12 * (c1 - c0)) {
            iso->Split(t0, true, other);
            if (other != nullptr) other->Release();
            other = nullptr;
        }
        if (t1 < c1 - 1e-12 * (c1 - c0)) {
            iso->Split(t1, false, other);
            if (other != nullptr) other->Release();
        }
        if (reversed) iso->Reverse();
        double s0 = 0.0, s1 = 0.0;
        iso->GetDomain(s0, s1);
        double p[3], q[3];
        iso->Evaluate(s0, p);
        iso->Evaluate(s1, q);
        if (!(Krx3DPoint(p[0], p[1], p[2]).DistanceTo(from) <= tolerance) ||
            !(Krx3DPoint(q[0], q[1], q[2]).DistanceTo(to) <= tolerance)) {
            continue;
        }
        holder = surface;
        return iso;
    }
    return nullptr;
}

// The corner between A's end and B's start, and how it meets them.
struct Corner {
    HevKrRefPtr<KrxNurbsDiPar> patch;
    // The strips' cuts: (u, v) curves from the crossing to the end (A) and
    // from the start to the crossing (B), at the patch's v.
    HevKrRefPtr<KrxNurbsMonoForm> cutA, cutB;
    double tA = 0.0, tB = 0.0;
    // Where A's contact on the other support ends and B's starts, on
    // their rails there.
    double uEndA = 0.0, uStartB = 0.0;
    double gap = 0.0, angle = 0.0;
};

// The strip's cut along the corner's side at u: the (u, v) points of the
// strip under the side's points, from `start` to `end` (the exact ends),
// interpolated at the patch's v; null where a point has no foot within the
// tolerance.
HevKrRefPtr<KrxNurbsMonoForm> CutUnderSide(KrxNurbsDiPar& strip, const KrxNurbsDiPar& patch, double u,
                                           const double* start, const double* end, bool fromCrossing,
                                           double tolerance) {
    constexpr int kPoints = 17;
    std::vector<double> parameters, uv;
    for (int k = 0; k < kPoints; ++k) {
        const double v = double(k) / (kPoints - 1);
        // The side's point at v and the strip's (u, v) under it, searched
        // from the straight line between the cut's ends.
        const double f = fromCrossing ? v : 1.0 - v;
        double foot[2] = {start[0] + (end[0] - start[0]) * f, start[1] + (end[1] - start[1]) * f};
        if (k == 0 || k == kPoints - 1) {
            const double* exact = (k == 0) == fromCrossing ? start : end;
            foot[0] = exact[0];
            foot[1] = exact[1];
        } else {
            const Krx3DPoint p = PointOf(patch, u, v);
            if (strip.ClosestPoint(p, foot, true) < 0.0) return nullptr;
            if (!(PointOf(strip, foot[0], foot[1]).DistanceTo(p) <= tolerance)) return nullptr;
        }
        parameters.push_back(v);
        uv.insert(uv.end(), {foot[0], foot[1]});
    }
    HevKrRefPtr<KrxNurbsMonoForm> curve = Interpolated2D(parameters, uv);
    if (curve && !fromCrossing) curve->Reverse();
    return curve;
}

// How the corner meets a strip along its side at u (the strip's points at
// the cut's (u, v) against the side's at the same v), and the support
// along P (the same points; the support's normal from its own surface):
// the largest distance and normal angle at `samples` points, the normals
// left out within a thousandth of the collapsed side.
void MeasureStripSide(const KrxNurbsDiPar& patch, double u, const KrxNurbsDiPar& strip, const KrxNurbsMonoForm& cut,
                      bool fromCrossing, double vCollapsed, int samples, double& gap, double& angle) {
    double c0 = 0.0, c1 = 0.0;
    cut.GetDomain(c0, c1);
    for (int k = 0; k <= samples; ++k) {
        const double v = double(k) / samples;
        const double t = fromCrossing ? c0 + (c1 - c0) * v : c1 - (c1 - c0) * v;
        double q[2];
        cut.Evaluate(t, q);
        const Krx3DPoint onStrip = PointOf(strip, q[0], q[1]), onPatch = PointOf(patch, u, v);
        gap = std::max(gap, onStrip.DistanceTo(onPatch));
        if (std::fabs(v - vCollapsed) < 1e-3) continue;
        Krx3DVector nStrip, nPatch;
        if (!NormalOf(strip, q[0], q[1], nStrip) || !NormalOf(patch, u, v, nPatch)) {
            angle = M_PI;
            continue;
        }
        angle = std::max(angle, LineAngle(nStrip, nPatch));
    }
}

// The u of the point's foot on the strip's rail at v, searched from u;
// false where the foot lies off the rail by more than the tolerance.
bool FootOnRail(KrxNurbsDiPar& strip, const Krx3DPoint& point, double u, double v, double tolerance, double& foot) {
    double U0, U1, V0, V1;
    strip.GetDomain(U0, U1, V0, V1);
    double uv[2] = {u, v};
    if (strip.ClosestPoint(point, uv, true) < 0.0) return false;
    if (!(std::fabs(uv[1] - v) <= 1e-6 * std::max(1.0, V1 - V0))) return false;
    if (!(PointOf(strip, uv[0], v).DistanceTo(point) <= tolerance)) return false;
    foot = uv[0];
    return true;
}

// The corner between strip A (ending past the crossing) and strip B
// (starting before it), or false. contactEndA and contactStartB are where
// A's contact on the other support ends and B's starts; vCross is the rail
// both cross on, vRun the other; supports holds the surfaces of the support
// under vRun.
bool BuildCorner(KrxNurbsDiPar& A, KrxNurbsDiPar& B, const Krx3DPoint& contactEndA, const Krx3DPoint& contactStartB,
                 double vCross, double vRun, const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& supports,
                 double tolerance, double angularTolerance, Corner& corner) {
    double UA0, UA1, VA0, VA1, UB0, UB1, VB0, VB1;
    A.GetDomain(UA0, UA1, VA0, VA1);
    B.GetDomain(UB0, UB1, VB0, VB1);
    double tA = 0.0, tB = 0.0;
    Krx3DPoint C;
    if (!RailsCross(A, B, vCross, vCross, tolerance, tA, tB, C)) return false;
    // The balls' common centre: where the strips' normals at both ends of
    // their sections through the crossing meet.
    auto centreOf = [&](const KrxNurbsDiPar& s, double t, Krx3DPoint& centre, double& radius) {
        Krx3DVector n0, n1;
        if (!NormalOf(s, t, vCross, n0) || !NormalOf(s, t, vRun, n1)) return false;
        const Krx3DPoint p0 = PointOf(s, t, vCross), p1 = PointOf(s, t, vRun);
        Krx3DPoint c0, c1;
        if (!NearestOnLines(p0, n0, p1, n1, c0, c1) || !(c0.DistanceTo(c1) <= tolerance)) return false;
        centre = c0 + (c1 - c0) * 0.5;
        radius = centre.DistanceTo(p0);
        // A circular section: every point of it at the radius.
        for (int k = 1; k < 8; ++k) {
            const double v = vCross + (vRun - vCross) * k / 8.0;
            if (!(std::fabs(PointOf(s, t, v).DistanceTo(centre) - radius) <= tolerance)) return false;
        }
        return std::fabs(p1.DistanceTo(centre) - radius) <= tolerance;
    };
    Krx3DPoint centreA, centreB;
    double radiusA = 0.0, radiusB = 0.0;
    if (!centreOf(A, tA, centreA, radiusA) || !centreOf(B, tB, centreB, radiusB)) return false;
    if (!(centreA.DistanceTo(centreB) <= tolerance) || !(std::fabs(radiusA - radiusB) <= tolerance)) return false;
    const Krx3DPoint centre = centreA + (centreB - centreA) * 0.5;
    // A's end and B's start on the other support, and the curve between.
    // (A strip fitted on past its contact's end is cut back to it.)
    double uEndA = UA1, uStartB = UB0;
    if (!FootOnRail(A, contactEndA, UA1, vRun, tolerance, uEndA) ||
        !FootOnRail(B, contactStartB, UB0, vRun, tolerance, uStartB) || !(uEndA > tA) || !(uStartB < tB)) {
        return false;
    }
    const Krx3DPoint endA = PointOf(A, uEndA, vRun), startB = PointOf(B, uStartB, vRun);
    if (!(endA.DistanceTo(startB) > tolerance)) return false;
    HevKrRefPtr<KrxNurbsDiPar> face;
    HevKrRefPtr<KrxNurbsMonoForm> run = IsoCurveBetween(supports, endA, startB, tolerance, face);
    if (!run || run->GetDimension() != 3) return false;
    // The arc's angle, the same at both ends.
    const Krx3DVector up = C - centre;
    auto angleAt = [&](const Krx3DPoint& p) {
        const Krx3DVector out = p - centre;
        return std::acos(std::clamp(out.Dot(up) / (out.Length() * up.Length()), -1.0, 1.0));
    };
    const double beta = angleAt(endA);
    if (!(std::fabs(angleAt(startB) - beta) <= angularTolerance) || !(beta > 0.1) || !(beta < M_PI - 0.1)) {
        return false;
    }
    // The net: P's control points carried by rows, the crossing at vCross.
    const KrxKnotVector& knotsU = run->GetKnotVectorConst();
    const int n = run->GetNumberOfControlPoints();
    const double m = 1.0 / (1.0 + std::cos(beta)), wm = std::cos(0.5 * beta);
    const bool crossAtStart = vCross < vRun;
    std::vector<double> net(size_t(n) * 12);
    for (int i = 0; i < n; ++i) {
        double raw[4] = {0.0, 0.0, 0.0, 1.0};
        run->GetControlPointRaw(0, i, raw);
        const double w = run->IsRational() ? raw[3] : 1.0;
        if (!(w > 0.0)) return false;
        const Krx3DPoint P(raw[0] / (run->IsRational() ? w : 1.0), raw[1] / (run->IsRational() ? w : 1.0),
                           raw[2] / (run->IsRational() ? w : 1.0));
        const Krx3DPoint M = centre + (P - centre) * m + (C - centre) * m;
        const Krx3DPoint rows[3] = {C, M, P};
        const double weights[3] = {w, w * wm, w};
        for (int j = 0; j < 3; ++j) {
            const int from = crossAtStart ? j : 2 - j;
            for (int c = 0; c < 3; ++c) net[size_t(i) * 12 + size_t(4 * j + c)] = weights[from] * rows[from][c];
            net[size_t(i) * 12 + size_t(4 * j + 3)] = weights[from];
        }
    }
    const double vKnots[2] = {0.0, 1.0};
    const int vMultiplicities[2] = {3, 3};
    HevKrRefPtr<KrxNurbsDiPar> patch = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, knotsU, KrxKnotVector(3, 2, vKnots, vMultiplicities), 4, true));
    double P0 = 0.0, P1 = 0.0, Q0 = 0.0, Q1 = 0.0;
    patch->GetDomain(P0, P1, Q0, Q1);
    const double vPatchCross = crossAtStart ? 0.0 : 1.0, vPatchRun = 1.0 - vPatchCross;
    // The strips' cuts under the patch's sides.
    const double crossA[2] = {tA, vCross}, endOfA[2] = {uEndA, vRun};
    const double startOfB[2] = {uStartB, vRun}, crossB[2] = {tB, vCross};
    corner.cutA = CutUnderSide(A, *patch, P0, crossA, endOfA, crossAtStart, tolerance);
    corner.cutB = CutUnderSide(B, *patch, P1, startOfB, crossB, !crossAtStart, tolerance);
    if (!corner.cutA || !corner.cutB) return false;
    // Dense measures: both strips along the cuts, the support along P.
    constexpr int kSamples = 400;
    double gap = 0.0, angle = 0.0;
    MeasureStripSide(*patch, P0, A, *corner.cutA, crossAtStart, vPatchCross, kSamples, gap, angle);
    MeasureStripSide(*patch, P1, B, *corner.cutB, !crossAtStart, vPatchCross, kSamples, gap, angle);
    double S0 = 0.0, S1 = 0.0;
    run->GetDomain(S0, S1);
    // Each foot is searched from the one before, the whole face searched
    // again where that lands farther than the tolerance (the first always).
    double uvRun[2] = {0.0, 0.0};
    for (int k = 0; k <= kSamples; ++k) {
        const double u = P0 + (P1 - P0) * k / kSamples;
        const Krx3DPoint p = PointOf(*patch, u, vPatchRun);
        double* uv = uvRun;
        double distance = k > 0 ? face->ClosestPoint(p, uv, true) : -1.0;
        if (!(distance >= 0.0 && distance <= tolerance)) distance = face->ClosestPoint(p, uv, false);
        if (distance < 0.0) return false;
        gap = std::max(gap, PointOf(*face, uv[0], uv[1]).DistanceTo(p));
        Krx3DVector nFace, nPatch;
        if (!NormalOf(*face, uv[0], uv[1], nFace) || !NormalOf(*patch, u, vPatchRun, nPatch)) return false;
        angle = std::max(angle, LineAngle(nFace, nPatch));
    }
    // A normal everywhere inside: no fold, no pinch but at the crossing.
    for (int i = 0; i <= 16; ++i) {
        for (int j = 0; j <= 16; ++j) {
            const double v = crossAtStart ? 0.001 + 0.999 * j / 16.0 : 0.999 * j / 16.0;
            Krx3DVector nPatch;
            if (!NormalOf(*patch, P0 + (P1 - P0) * i / 16.0, v, nPatch)) return false;
        }
    }
    if (!(gap <= tolerance) || !(angle <= angularTolerance)) return false;
    corner.patch = patch;
    corner.tA = tA;
    corner.tB = tB;
    corner.uEndA = uEndA;
    corner.uStartB = uStartB;
    corner.gap = gap;
    corner.angle = angle;
    return true;
}

bool CurvatureAlong(const KrxNurbsDiPar& s, double u, double v, const Krx3DVector& d, const Krx3DVector& n,
                    double& curvature) {
    const double uv[2] = {u, v};
    return FilletNormalCurvature(s, uv, d, n, curvature);
}

// The corner between strip A and strip B where both are curvature
// continuous to their supports (the arguments as for BuildCorner). Their
// sections are no arcs, so no ball's sphere closes the corner; instead A's
// section through the crossing is carried round the other support. In the
// section's plane let F be its foot on the other support, C its foot at
// the crossing and E the point where the tangents at both feet meet; with
// O = F + C - E every point of the section is
//   Q(v) = O + a(v) (F - O) + b(v) (C - O),
// a running from 1 to 0 and b from 0 to 1, a' = a'' = 0 at F (the section
// leaves the support along C - O with no curvature across it) and
// b' = b'' = 0 at C. The corner is
//   X(s, v) = O + a(v) (P(s) - O) + b(v) (C - O)
// for P the other support's iso-curve from A's end contact to B's start:
// along P it leaves the support along C - O with no curvature in that
// direction (the support an upright fillet swept along it, so its normal
// curvature there is none either), it closes at C, and its sides at P's
// ends lie on the strips (each strip its section swept along the edge, and
// P leaving the support's flat faces along those edges), where with P
// free of curvature at its ends (the upright fillet curvature continuous
// to its sides) the corner has none across them either, as the strips. X
// is exact as a NURBS surface: P's net carried by the section's rows.
//
// The same corner closes two strips that roll round the upright fillet
// from both sides where that fillet bends more tightly than their section
// can follow: they stop where their contacts on the other support cross,
// each ending in a section in the plane of the upright fillet's normal, so
// that O, the point under the crossing at P's height, is the one of both
// end sections and P - O turns from one end section's plane to the other's.
//
// Taken only where it meets both strips and the support densely within
// the position and normal tolerances and with normal curvatures across
// within a tenth of the larger of the strips' largest section curvature
// and 1 / r for the run's largest radius.
bool BuildCurvatureCorner(KrxNurbsDiPar& A, KrxNurbsDiPar& B, const Krx3DPoint& contactEndA,
                          const Krx3DPoint& contactStartB, double vCross, double vRun,
                          const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& supports, double tolerance,
                          double angularTolerance, double radiusCurvature, Corner& corner) {
    double UA0, UA1, VA0, VA1, UB0, UB1, VB0, VB1;
    A.GetDomain(UA0, UA1, VA0, VA1);
    B.GetDomain(UB0, UB1, VB0, VB1);
    double tA = 0.0, tB = 0.0;
    Krx3DPoint crossing;
    // The rails cross inside both strips, or meet where A ends and B
    // starts, A's contact on the other support ending there: the upright
    // fillet's feet as far from its edge as the strips' contacts from
    // theirs, or strips stopped on the upright fillet where their contacts
    // cross.
    if (!RailsCross(A, B, vCross, vCross, tolerance, tA, tB, crossing)) {
        if (!(PointOf(A, UA1, vCross).DistanceTo(PointOf(B, UB0, vCross)) <= tolerance)) return false;
        tA = UA1;
        tB = UB0;
    }
    // A's section through the crossing and its frame.
    HevKrRefPtr<KrxNurbsMonoForm> section = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(A.GetIsoCurve(tA, true));
    if (!section || section->GetDimension() != 3) return false;
    const Krx3DPoint F = PointOf(A, tA, vRun), C = PointOf(A, tA, vCross);
    Krx3DVector tangentF, tangentC, unused;
    {
        const double atF[2] = {tA, vRun}, atC[2] = {tA, vCross};
        A.EvaluateFirstTo(atF, unused, tangentF);
        A.EvaluateFirstTo(atC, unused, tangentC);
    }
    Krx3DPoint E, onC;
    if (!NearestOnLines(F, tangentF, C, tangentC, E, onC) || !(E.DistanceTo(onC) <= tolerance)) return false;
    E = E + (onC - E) * 0.5;
    const Krx3DPoint O = F + (C - E);
    const Krx3DVector e1 = F - O, e2 = C - O;
    const double g11 = e1.Dot(e1), g12 = e1.Dot(e2), g22 = e2.Dot(e2), gram = g11 * g22 - g12 * g12;
    if (!(gram > 1e-6 * g11 * g22)) return false;
    Krx3DVector plane = e1.Cross(e2);
    plane = plane * (1.0 / plane.Length());
    // The section's net in (a, b), its weights kept: exact where the
    // section lies in its plane, which every control point must.
    const int rows = section->GetNumberOfControlPoints();
    std::vector<double> across(size_t(rows) * 3);
    for (int j = 0; j < rows; ++j) {
        double raw[4] = {0.0, 0.0, 0.0, 1.0};
        section->GetControlPointRaw(0, j, raw);
        const double w = section->IsRational() ? raw[3] : 1.0;
        if (!(w > 0.0)) return false;
        const double s = section->IsRational() ? 1.0 / w : 1.0;
        const Krx3DVector q = Krx3DPoint(raw[0] * s, raw[1] * s, raw[2] * s) - O;
        if (!(std::fabs(q.Dot(plane)) <= 0.1 * tolerance)) return false;
        const double p1 = q.Dot(e1), p2 = q.Dot(e2);
        across[size_t(3 * j)] = (g22 * p1 - g12 * p2) / gram;
        across[size_t(3 * j + 1)] = (g11 * p2 - g12 * p1) / gram;
        across[size_t(3 * j + 2)] = w;
    }
    // A's end and B's start on the other support, and the curve between.
    double uEndA = UA1, uStartB = UB0;
    if (!FootOnRail(A, contactEndA, UA1, vRun, tolerance, uEndA) ||
        !FootOnRail(B, contactStartB, UB0, vRun, tolerance, uStartB)) {
        return false;
    }
    // Meeting at the strips' ends, the cuts are their end sections.
    const double marginA = 1e-6 * (UA1 - UA0), marginB = 1e-6 * (UB1 - UB0);
    if (!(uEndA > tA - marginA) || !(uStartB < tB + marginB)) return false;
    uEndA = std::max(uEndA, tA);
    uStartB = std::min(uStartB, tB);
    const Krx3DPoint endA = PointOf(A, uEndA, vRun), startB = PointOf(B, uStartB, vRun);
    if (!(endA.DistanceTo(startB) > tolerance)) return false;
    HevKrRefPtr<KrxNurbsDiPar> face;
    HevKrRefPtr<KrxNurbsMonoForm> run = IsoCurveBetween(supports, endA, startB, tolerance, face);
    if (!run || run->GetDimension() != 3) return false;
    // The net: P's control points carried by the section's rows.
    const KrxKnotVector& knotsU = run->GetKnotVectorConst();
    const int n = run->GetNumberOfControlPoints();
    std::vector<double> net(size_t(n) * size_t(rows) * 4);
    for (int i = 0; i < n; ++i) {
        double raw[4] = {0.0, 0.0, 0.0, 1.0};
        run->GetControlPointRaw(0, i, raw);
        const double w = run->IsRational() ? raw[3] : 1.0;
        if (!(w > 0.0)) return false;
        const double s = run->IsRational() ? 1.0 / w : 1.0;
        const Krx3DVector toP = Krx3DPoint(raw[0] * s, raw[1] * s, raw[2] * s) - O;
        for (int j = 0; j < rows; ++j) {
            const Krx3DPoint X = O + toP * across[size_t(3 * j)] + e2 * across[size_t(3 * j + 1)];
            const double weight = w * across[size_t(3 * j + 2)];
            const size_t at = (size_t(i) * size_t(rows) + size_t(j)) * 4;
            for (int c = 0; c < 3; ++c) net[at + size_t(c)] = weight * X[c];
            net[at + 3] = weight;
        }
    }
    HevKrRefPtr<KrxNurbsDiPar> patch = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, knotsU, section->GetKnotVectorConst(), 4, true));
    double P0 = 0.0, P1 = 0.0, Q0 = 0.0, Q1 = 0.0;
    patch->GetDomain(P0, P1, Q0, Q1);
    // Across on [0, 1], the crossing where the strips have it.
    patch->SetDomain(P0, P1, 0.0, 1.0);
    patch->GetDomain(P0, P1, Q0, Q1);
    if (!(Q0 == 0.0 && Q1 == 1.0)) return false;
    const bool crossAtStart = vCross < vRun;
    const double vPatchCross = crossAtStart ? 0.0 : 1.0, vPatchRun = 1.0 - vPatchCross;
    // The strips' cuts under the patch's sides.
    const double crossA[2] = {tA, vCross}, endOfA[2] = {uEndA, vRun};
    const double startOfB[2] = {uStartB, vRun}, crossB[2] = {tB, vCross};
    corner.cutA = CutUnderSide(A, *patch, P0, crossA, endOfA, crossAtStart, tolerance);
    corner.cutB = CutUnderSide(B, *patch, P1, startOfB, crossB, !crossAtStart, tolerance);
    if (!corner.cutA || !corner.cutB) return false;
    // The section leaves its foot with no curvature, so the cut arrives
    // at the strip's end flat and its interpolant may overshoot the end by
    // a rounding error: its control points are kept on the strip's domain
    // (the curve then is, by its convex hull; the measures below take the
    // cut as kept).
    for (const auto& [cut, strip] : {std::make_pair(corner.cutA.Get(), &A), std::make_pair(corner.cutB.Get(), &B)}) {
        double U0, U1, V0, V1;
        strip->GetDomain(U0, U1, V0, V1);
        for (int j = 0; j < cut->GetNumberOfControlPoints(); ++j) {
            std::vector<double> q;
            cut->GetControlPoint(0, j, q);
            if (q.size() < 2) return false;
            q[0] = std::clamp(q[0], U0, U1);
            q[1] = std::clamp(q[1], V0, V1);
            cut->SetControlPoint(0, j, q);
        }
    }
    constexpr int kSamples = 400;
    double gap = 0.0, angle = 0.0;
    MeasureStripSide(*patch, P0, A, *corner.cutA, crossAtStart, vPatchCross, kSamples, gap, angle);
    MeasureStripSide(*patch, P1, B, *corner.cutB, !crossAtStart, vPatchCross, kSamples, gap, angle);
    if (!(gap <= tolerance) || !(angle <= angularTolerance)) return false;
    // The scale of the curvature figure: the strips' largest section
    // curvature.
    double scale = 0.0;
    for (int k = 0; k <= kSamples; ++k) {
        for (KrxNurbsDiPar* strip : {&A, &B}) {
            const double t = strip == &A ? tA : tB, v = VA0 + (VA1 - VA0) * k / kSamples;
            const double uv[2] = {t, v};
            Krx3DVector su, sv, normal;
            strip->EvaluateFirstTo(uv, su, sv);
            if (!NormalOf(*strip, t, v, normal) || !(sv.Length() > 0.0)) continue;
            double curvature = 0.0;
            if (CurvatureAlong(*strip, t, v, sv * (1.0 / sv.Length()), normal, curvature)) {
                scale = std::max(scale, std::fabs(curvature));
            }
        }
    }
    if (!(scale > 0.0)) return false;
    // A curvature-continuous section bends less than its ball at its
    // tightest: the figure is taken against the larger of the two.
    scale = std::max(scale, radiusCurvature);
    // The normal curvatures of the corner and its neighbour across their
    // common side at the corner's (u, v) and the neighbour's foot there:
    // their difference, or false where either has no tangent plane.
    auto curvatureApart = [&](double u, double v, KrxNurbsDiPar& other, const double* otherUV, bool alongV,
                              double& apart) {
        const double uv[2] = {u, v};
        Krx3DVector su, sv, np, nq;
        patch->EvaluateFirstTo(uv, su, sv);
        if (!NormalOf(*patch, u, v, np) || !NormalOf(other, otherUV[0], otherUV[1], nq)) return false;
        if (nq.Dot(np) < 0.0) nq = nq * -1.0;
        Krx3DVector side = np.Cross(alongV ? sv : su);
        if (!(side.Length() > 1e-12)) return false;
        side = side * (1.0 / side.Length());
        double kp = 0.0, kq = 0.0;
        if (!CurvatureAlong(*patch, u, v, side, np, kp) || !CurvatureAlong(other, otherUV[0], otherUV[1], side, nq, kq)) {
            return false;
        }
        apart = std::fabs(kp - kq);
        return true;
    };
    double curvature = 0.0;
    // The sides on the strips, the collapsed crossing left out (the
    // corner has no tangent plane there).
    for (int side = 0; side < 2; ++side) {
        const KrxNurbsMonoForm& cut = side == 0 ? *corner.cutA : *corner.cutB;
        KrxNurbsDiPar& strip = side == 0 ? A : B;
        const bool fromCrossing = side == 0 ? crossAtStart : !crossAtStart;
        double c0 = 0.0, c1 = 0.0;
        cut.GetDomain(c0, c1);
        for (int k = 0; k <= kSamples; ++k) {
            const double v = double(k) / kSamples;
            if (std::fabs(v - vPatchCross) < 0.02) continue;
            const double t = fromCrossing ? c0 + (c1 - c0) * v : c1 - (c1 - c0) * v;
            double q[2];
            cut.Evaluate(t, q);
            double apart = 0.0;
            if (!curvatureApart(side == 0 ? P0 : P1, v, strip, q, true, apart)) return false;
            curvature = std::max(curvature, apart);
        }
    }
    // Along P on the support.
    double uv[2] = {0.0, 0.0};
    for (int k = 0; k <= kSamples; ++k) {
        const double u = P0 + (P1 - P0) * k / kSamples;
        const Krx3DPoint p = PointOf(*patch, u, vPatchRun);
        double distance = k > 0 ? face->ClosestPoint(p, uv, true) : -1.0;
        if (!(distance >= 0.0 && distance <= tolerance)) distance = face->ClosestPoint(p, uv, false);
        if (distance < 0.0) return false;
        gap = std::max(gap, PointOf(*face, uv[0], uv[1]).DistanceTo(p));
        Krx3DVector nFace, nPatch;
        if (!NormalOf(*face, uv[0], uv[1], nFace) || !NormalOf(*patch, u, vPatchRun, nPatch)) return false;
        angle = std::max(angle, LineAngle(nFace, nPatch));
        double apart = 0.0;
        if (!curvatureApart(u, vPatchRun, *face, uv, false, apart)) return false;
        curvature = std::max(curvature, apart);
    }
    // A normal everywhere inside: no fold, no pinch but at the crossing.
    for (int i = 0; i <= 16; ++i) {
        for (int j = 0; j <= 16; ++j) {
            const double v = crossAtStart ? 0.001 + 0.999 * j / 16.0 : 0.999 * j / 16.0;
            Krx3DVector nPatch;
            if (!NormalOf(*patch, P0 + (P1 - P0) * i / 16.0, v, nPatch)) return false;
        }
    }
    if (!(gap <= tolerance) || !(angle <= angularTolerance) || !(curvature <= 0.1 * scale)) return false;
    corner.patch = patch;
    corner.tA = tA;
    corner.tB = tB;
    corner.uEndA = uEndA;
    corner.uStartB = uStartB;
    corner.gap = gap;
    corner.angle = angle;
    return true;
}

// The face of the strip bounded by its rails, its far end and its cut.
HevKrRefPtr<HevKrTopBody> CutStrip(HevKrTopFactory& factory, HevKrConfig* config,
                                   const HevKrRefPtr<KrxNurbsDiPar>& strip, const KrxNurbsMonoForm& cut, bool isA,
                                   double t, double e, double vCross) {
    double U0, U1, V0, V1;
    strip->GetDomain(U0, U1, V0, V1);
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> forms;
    const HevKrRefPtr<KrxNurbsMonoForm> cutCopy = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(cut));
    const bool crossAtStart = vCross == V0;
    // The cut runs from A's crossing to its end and from B's start to its
    // crossing; the loop takes it the other way where the crossing is at v
    // end.
    if (!crossAtStart) cutCopy->Reverse();
    // Counter-clockwise in (u, v).
    if (isA) {
        if (crossAtStart) {
            forms = {Line2D(U0, V0, t, V0), cutCopy, Line2D(e, V1, U0, V1), Line2D(U0, V1, U0, V0)};
        } else {
            forms = {Line2D(U0, V0, e, V0), cutCopy, Line2D(t, V1, U0, V1), Line2D(U0, V1, U0, V0)};
        }
    } else {
        if (crossAtStart) {
            forms = {Line2D(t, V0, U1, V0), Line2D(U1, V0, U1, V1), Line2D(U1, V1, e, V1), cutCopy};
        } else {
            forms = {Line2D(e, V0, U1, V0), Line2D(U1, V0, U1, V1), Line2D(U1, V1, t, V1), cutCopy};
        }
    }
    std::vector<HevKrRefPtr<KrxNurbsPCurve>> loop;
    for (const auto& form : forms) {
        if (!form) return nullptr;
        loop.push_back(HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(*form, strip.Get())));
    }
    return factory.CreateFaceFromSurfaceAndPCurves(config, loop, strip, 0, 0, 0);
}

// The end of the segment's contact range on support 1 (first) or 2 nearer
// to the point; false without its contact curves.
bool ContactEndNear(HevKrTopFilletSegment310& segment, bool first, const Krx3DPoint& near, Krx3DPoint& end) {
    double s = 0.0, e = 0.0;
    if (first) {
        segment.GetFirstContactRange(&s, &e);
    } else {
        segment.GetSecondContactRange(&s, &e);
    }
    double p[3], q[3];
    if (!segment.EvaluateContactAt(first, s, p, nullptr) || !segment.EvaluateContactAt(first, e, q, nullptr)) {
        return false;
    }
    const Krx3DPoint ps(p[0], p[1], p[2]), pe(q[0], q[1], q[2]);
    end = ps.DistanceTo(near) < pe.DistanceTo(near) ? ps : pe;
    return true;
}

// The end boundaries of strip ia at its end and of strip ib at its start,
// where the two meet in a corner, give way to the corner built there (left
// standing they would cut the strips back short of it); those at the
// strips' far ends stay. A boundary is at the end its point lies nearer.
template <typename Boundaries>
void DropCornerEndBoundaries(Boundaries& boundaries, int ia, const KrxNurbsDiPar& A, int ib, const KrxNurbsDiPar& B) {
    const auto atCornerEnd = [](const KrxNurbsDiPar& strip, const Krx3DPoint& point, bool atEnd) {
        double U0, U1, V0, V1;
        strip.GetDomain(U0, U1, V0, V1);
        const double vm = 0.5 * (V0 + V1);
        return PointOf(strip, atEnd ? U1 : U0, vm).DistanceTo(point) <
               PointOf(strip, atEnd ? U0 : U1, vm).DistanceTo(point);
    };
    boundaries.erase(std::remove_if(boundaries.begin(), boundaries.end(),
                                    [&](const auto& boundary) {
                                        return (boundary.index == ia && atCornerEnd(A, boundary.point, true)) ||
                                               (boundary.index == ib && atCornerEnd(B, boundary.point, false));
                                    }),
                     boundaries.end());
}

}  // namespace hev_crossing_corner

int HevKrTopFilletOperator310::CloseCrossingCorners(RunLists& lists) {
    using namespace hev_crossing_corner;
    int closed = 0;
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(support1.Get());
    if (!factory) return 0;
    for (size_t j = 0; j < lists.junctionFlags.size() && j + 1 < lists.segments.size(); ++j) {
        if (lists.junctionFlags[j] != -1) continue;
        HevKrTopFilletSegment310* a = lists.segments[j].Get();
        HevKrTopFilletSegment310* b = lists.segments[j + 1].Get();
        if (a == nullptr || b == nullptr) continue;
        const int ia = a->GetAuxiliaryValue(), ib = b->GetAuxiliaryValue();
        const int count = static_cast<int>(lists.surfaces.size());
        if (ia < 0 || ib != ia + 1 || ib >= count || !lists.surfaces[size_t(ia)] || !lists.surfaces[size_t(ib)]) {
            continue;
        }
        // Strips cut or replaced already are not cut again.
        auto recorded = [&](int index) {
            for (const auto& p : lists.patches) if (p.second == index) return true;
            for (const auto& t : lists.trimCurves) if (t.second == index) return true;
            for (const auto& c : lists.cutStrips) if (c.second == index) return true;
            return false;
        };
        if (recorded(ia) || recorded(ib)) continue;
        if (size_t(ib) >= lists.sideCodes.size() || lists.sideCodes[size_t(ia)] != 0 ||
            lists.sideCodes[size_t(ib)] != 0) {
            continue;
        }
        HevKrRefPtr<KrxNurbsDiPar> A = lists.surfaces[size_t(ia)], B = lists.surfaces[size_t(ib)];
        double UA0, UA1, VA0, VA1, UB0, UB1, VB0, VB1;
        A->GetDomain(UA0, UA1, VA0, VA1);
        B->GetDomain(UB0, UB1, VB0, VB1);
        if (VA0 != VB0 || VA1 != VB1) continue;
        // The crossing on support 1 (the rails at v start) with the corner
        // along support 2, or the other way round.
        Corner corner;
        int crossing = 0;
        // Asked for curvature continuity, the corner is the strips'
        // section carried round the support; else the balls' sphere.
        const bool curvatureAsked = support1Continuity >= 2 || support2Continuity >= 2;
        for (int side = 1; side <= 2 && crossing == 0; ++side) {
            const double vCross = side == 1 ? VA0 : VA1, vRun = side == 1 ? VA1 : VA0;
            const auto& supports = side == 1 ? support2FaceSurfaces : support1FaceSurfaces;
            // The contacts on the other support: A's end and B's start,
            // the ends of their ranges nearest to the corner.
            const bool first = side == 2;
            Krx3DPoint endA, startB;
            if (!ContactEndNear(*a, first, PointOf(*A, UA1, vRun), endA) ||
                !ContactEndNear(*b, first, PointOf(*B, UB0, vRun), startB)) {
                continue;
            }
            const bool built =
                curvatureAsked
                    ? BuildCurvatureCorner(*A, *B, endA, startB, vCross, vRun, supports, approxTolerance,
                                           normalTolerance, GetMaxRadius() > 0.0 ? 1.0 / GetMaxRadius() : 0.0,
                                           corner)
                    : BuildCorner(*A, *B, endA, startB, vCross, vRun, supports, approxTolerance, normalTolerance,
                                  corner);
            if (built) {
                crossing = side;
            }
        }
        if (crossing == 0) {
            if (curvatureAsked && CloseTouchingCorner(lists, j)) {
                ++closed;
                ++j;
            }
            continue;
        }
        const double vCross = crossing == 1 ? VA0 : VA1;
        HevKrRefPtr<HevKrTopBody> bodyA =
            CutStrip(*factory, config.Get(), A, *corner.cutA, true, corner.tA, corner.uEndA, vCross);
        HevKrRefPtr<HevKrTopBody> bodyB =
            CutStrip(*factory, config.Get(), B, *corner.cutB, false, corner.tB, corner.uStartB, vCross);
        HevKrRefPtr<HevKrTopBody> patchBody = factory->CreateBodyFromSurface(config.Get(), corner.patch, 1);
        if (!bodyA || !bodyB || !patchBody) continue;
        // End boundaries at the strips' ends in the corner (where the joint
        // was taken as an end) give way to the corner; those at their far
        // ends stay.
        DropCornerEndBoundaries(lists.boundaries, ia, *A, ib, *B);
        // The corner goes in between the strips as a surface of its own;
        // joints on both sides of it are closed by it.
        for (auto& segment : lists.segments) {
            if (segment->GetAuxiliaryValue() >= ib) segment->SetAuxiliaryValue(segment->GetAuxiliaryValue() + 1);
        }
        for (auto& p : lists.patches) if (p.second >= ib) ++p.second;
        for (auto& c : lists.cutStrips) if (c.second >= ib) ++c.second;
        for (auto& t : lists.trimCurves) if (t.second >= ib) ++t.second;
        for (auto& boundary : lists.boundaries) if (boundary.index >= ib) ++boundary.index;
        lists.surfaces.insert(lists.surfaces.begin() + ib, corner.patch);
        lists.junctionFlags[j] = -2;
        lists.junctionFlags.insert(lists.junctionFlags.begin() + long(j) + 1, -2);
        if (j < lists.transitions.size()) {
            lists.transitions.insert(lists.transitions.begin() + long(j) + 1, HevKrTopFilletTransition());
        }
        auto insertAt = [&](std::vector<int>& v, int value) {
            v.insert(v.begin() + std::min<int>(ib, int(v.size())), value);
        };
        // The support trims: A's contact on the crossing support is cut
        // where B's crosses it (the strips' side code for a crossing with
        // the next contact), the corner touches that support only at the
        // crossing and bounds the other along P.
        lists.sideCodes[size_t(ia)] = crossing == 1 ? 4 : 3;
        insertAt(lists.sideCodes, crossing == 1 ? 2 : 1);
        insertAt(lists.faceIndices1, -1);
        insertAt(lists.faceIndices2, -1);
        lists.cutStrips.emplace_back(bodyA, ia);
        lists.patches.emplace_back(patchBody, ib);
        lists.cutStrips.emplace_back(bodyB, ib + 1);
        resultSegments += std::max(0, static_cast<int>(corner.patch->GetKnotVectorU().GetKnots().size()) - 1);
        lists.cornerNormalDeviation = std::max(lists.cornerNormalDeviation, corner.angle);
        resultInternalNormalDeviation = std::max(resultInternalNormalDeviation, corner.angle);
        ++closed;
        ++j;
    }
    return closed;
}

bool HevKrTopFilletOperator310::ContactEndsOfNeighbours(HevKrTopFilletSegment310& a, HevKrTopFilletSegment310& b,
                                                        bool first, Krx3DPoint& end, Krx3DPoint& start) {
    // A strip that took a mini segment in at its end (a short piece rolled
    // onto the next face) ends where that piece ends: the contacts are read
    // at the far ends of what is joined to each strip there.
    HevKrTopFilletSegment* lastOfA = &a;
    while (lastOfA->GetEndNeighbour() != nullptr && lastOfA->GetEndLinkCode() == 0) {
        lastOfA = lastOfA->GetEndNeighbour();
    }
    HevKrTopFilletSegment* firstOfB = &b;
    while (firstOfB->GetStartNeighbour() != nullptr && firstOfB->GetStartLinkCode() == 0) {
        firstOfB = firstOfB->GetStartNeighbour();
    }
    double s0 = 0.0, s1 = 0.0, t0 = 0.0, t1 = 0.0;
    if (first) {
        lastOfA->GetFirstContactRange(&s0, &s1);
        firstOfB->GetFirstContactRange(&t0, &t1);
    } else {
        lastOfA->GetSecondContactRange(&s0, &s1);
        firstOfB->GetSecondContactRange(&t0, &t1);
    }
    double p[3], q[3];
    if (!lastOfA->EvaluateContactAt(first, s1, p, nullptr) || !firstOfB->EvaluateContactAt(first, t0, q, nullptr)) {
        return false;
    }
    end = Krx3DPoint(p[0], p[1], p[2]);
    start = Krx3DPoint(q[0], q[1], q[2]);
    return true;
}

int HevKrTopFilletOperator310::SupportWhereContactsMeet(HevKrTopFilletSegment310& a,
                                                        HevKrTopFilletSegment310& b) const {
    // Two strips rolling round a rounded edge towards each other (the top
    // edges of a box corner round an upright fillet a little wider than
    // their radius) end where their contacts on the other support come
    // together at the corner, but their traces stop short of meeting there
    // by up to about 0.02 whatever the tolerance: the hole between their end
    // sections is a wedge, its side on that support a small fraction of
    // its side on the one the strips roll round. Such ends meet as well as
    // ends within the tolerance do; the corner is the same.
    constexpr double kPinched = 0.01;
    double apart[2] = {-1.0, -1.0};
    for (const bool first : {true, false}) {
        Krx3DPoint end, start;
        if (ContactEndsOfNeighbours(a, b, first, end, start)) apart[first ? 0 : 1] = end.DistanceTo(start);
    }
    for (int side = 0; side < 2; ++side) {
        const double here = apart[side], there = apart[1 - side];
        if (here < 0.0) continue;
        if (here <= approxTolerance || (there > 0.0 && here <= kPinched * there)) return side + 1;
    }
    return 0;
}

bool HevKrTopFilletOperator310::CloseTouchingCorner(RunLists& lists, size_t j) {
    HevKrTopFilletSegment310* a = lists.segments[j].Get();
    HevKrTopFilletSegment310* b = lists.segments[j + 1].Get();
    const int ia = a->GetAuxiliaryValue(), ib = b->GetAuxiliaryValue();
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(support1.Get());
    if (!factory) return false;
    // The support on which the strips' contacts meet at their ends.
    const int meeting = SupportWhereContactsMeet(*a, *b);
    if (meeting == 0) return false;
    // The gap segment of the corner, its gap rail on that support (the
    // support chosen among its faces), closed as a gap left by the chain.
    HevKrFilletGapRequest request;
    request.factory = factory.Get();
    request.before = a;
    request.after = b;
    request.sideSign = meeting == 1 ? 1 : -1;
    request.filletOperator = this;
    request.config = config.Get();
    a->GetFaceIndices(&request.faceIndex1, &request.faceIndex2);
    request.approxTolerance = approxTolerance;
    request.normalTolerance = normalTolerance;
    request.segmentTolerance = segmentTolerance;
    request.continuity1 = support1Continuity;
    request.continuity2 = support2Continuity;
    request.leadingSupport = meeting == 1 ? support1 : support2;
    request.otherSupport = meeting == 1 ? support2 : support1;
    request.leadingSurfaces = meeting == 1 ? &support1FaceSurfaces : &support2FaceSurfaces;
    // Only a patch of its own between the two strips closes the hole. The
    // gap takes strips shorter than the segment tolerance whole into its
    // patch (the strips rolling round the rounded edge, where that
    // tolerance is wide): such a patch replaces the strips instead of
    // lying between them, and is no closing here. The corner is then
    // closed again with the strips kept, whatever their length.
    HevKrRefPtr<KrxNurbsDiPar> left, right, patch;
    HevKrRefPtr<HevKrTopBody> leftTrim, rightTrim, patchBody;
    double maxCurvature = 0.0;
    int index1 = -1, index2 = -1;
    bool closedHere = false;
    const double shortest[2] = {segmentTolerance, std::min(segmentTolerance, approxTolerance)};
    for (int attempt = 0; attempt < 2 && !closedHere; ++attempt) {
        if (attempt == 1 && !(shortest[1] < shortest[0])) break;
        request.segmentTolerance = shortest[attempt];
        GapSegmentList made;
        MakeFilletGapSegment(request, made);
        if (made.empty() || !made.front()) return false;
        HevKrTopFilletGapSegment210& gap = *made.front();
        gap.SetFirstSurface(lists.surfaces[size_t(ia)].Get(), 1);
        gap.SetSecondSurface(lists.surfaces[size_t(ib)].Get(), 1);
        gap.SetChainIndex(ib);
        if (!gap.Compute()) continue;
        left = right = patch = HevKrRefPtr<KrxNurbsDiPar>();
        leftTrim = rightTrim = HevKrRefPtr<HevKrTopBody>();
        gap.GetModifiedSurfaces(&left, &right);
        int joinMode = 0, patchMade = 0;
        maxCurvature = 0.0;
        patchBody = gap.GetResults(&patch, &leftTrim, &rightTrim, &joinMode, &patchMade, &maxCurvature);
        if (!patch || !patchBody || joinMode != 0 || patchMade == 0) continue;
        gap.GetSupportIndices(&index1, &index2);
        closedHere = true;
    }
    if (!closedHere) return false;
    if (left) lists.surfaces[size_t(ia)] = left;
    if (right) lists.surfaces[size_t(ib)] = right;
    // End boundaries at the strips' ends in the corner (the joint taken as
    // an end where the fillet's ends are bounded) give way to the patch, as
    // they do to a crossing corner: left standing they cut the strips back
    // short of the patch's sides and leave a slit between them.
    hev_crossing_corner::DropCornerEndBoundaries(lists.boundaries, ia, *lists.surfaces[size_t(ia)], ib,
                                                 *lists.surfaces[size_t(ib)]);
    // The patch goes in between the strips as a surface of its own; the
    // joints on both sides of it are closed by it.
    for (auto& segment : lists.segments) {
        if (segment->GetAuxiliaryValue() >= ib) segment->SetAuxiliaryValue(segment->GetAuxiliaryValue() + 1);
    }
    for (auto& p : lists.patches) if (p.second >= ib) ++p.second;
    for (auto& c : lists.cutStrips) if (c.second >= ib) ++c.second;
    for (auto& t : lists.trimCurves) if (t.second >= ib) ++t.second;
    for (auto& boundary : lists.boundaries) if (boundary.index >= ib) ++boundary.index;
    lists.surfaces.insert(lists.surfaces.begin() + ib, patch);
    lists.junctionFlags[j] = -2;
    lists.junctionFlags.insert(lists.junctionFlags.begin() + long(j) + 1, -2);
    if (j < lists.transitions.size()) {
        lists.transitions.insert(lists.transitions.begin() + long(j) + 1, HevKrTopFilletTransition());
    }
    auto insertAt = [&](std::vector<int>& v, int value) {
        v.insert(v.begin() + std::min<int>(ib, int(v.size())), value);
    };
    insertAt(lists.sideCodes, 0);
    insertAt(lists.faceIndices1, index1);
    insertAt(lists.faceIndices2, index2);
    lists.patches.emplace_back(patchBody, ib);
    if (leftTrim) lists.trimCurves.emplace_back(leftTrim, ia);
    if (rightTrim) lists.trimCurves.emplace_back(rightTrim, ib + 1);
    resultSegments += std::max(0, static_cast<int>(patch->GetKnotVectorU().GetKnots().size()) - 1);
    if (maxCurvature > 1e-15 && 1.0 / maxCurvature < resultMinimumRadius) resultMinimumRadius = 1.0 / maxCurvature;
    return true;
}

namespace hev_crossing_corner {

// The centre of the circle through three points; false where they lie on
// one line.
bool CircleCentre(const Krx3DPoint& a, const Krx3DPoint& b, const Krx3DPoint& c, Krx3DPoint& centre) {
    const Krx3DVector ab = b - a, ac = c - a;
    const Krx3DVector n = ab.Cross(ac);
    const double d = 2.0 * n.Dot(n);
    if (!(d > 1e-24 * std::max(1.0, ab.Dot(ab) * ac.Dot(ac)))) return false;
    const Krx3DVector w = (n.Cross(ab) * ac.Dot(ac) + ac.Cross(n) * ab.Dot(ab)) * (1.0 / d);
    centre = a + w;
    return true;
}

// The whole of the running rail of a standing ball's sweep, where the strip's
// own rail lies along an iso-line of a support surface between `from` and
// `to`: from the start of the sweep (the neighbour's end contact `start` on
// that iso-line) to where the iso-line ends at its surface's domain end on
// the far side, that end on the support's limit (`onLimit`). The trace of a
// standing ball may find that sweep only in part (its contact stalls where
// the ball's motion is a turn about a fixed centre); the sphere's piece
// follows from the ball and the support alone. `startIsFrom` tells which end
// was replaced by `start`. False where the rail is no such iso-line, `start`
// lies off it or the far end is not on the support's limit.
bool WholeStandingRun(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, const Krx3DPoint& from,
                      const Krx3DPoint& to, const Krx3DPoint& start, double tolerance,
                      const std::function<bool(const Krx3DPoint&)>& onLimit, Krx3DPoint& runFrom, Krx3DPoint& runTo,
                      bool& startIsFrom) {
    for (const auto& surface : surfaces) {
        if (!surface) continue;
        double a[2] = {0.0, 0.0}, b[2] = {0.0, 0.0}, q[2] = {0.0, 0.0};
        if (surface->ClosestPoint(from, a, false) < 0.0 || surface->ClosestPoint(to, b, false) < 0.0 ||
            surface->ClosestPoint(start, q, false) < 0.0) {
            continue;
        }
        if (!(PointOf(*surface, a[0], a[1]).DistanceTo(from) <= tolerance) ||
            !(PointOf(*surface, b[0], b[1]).DistanceTo(to) <= tolerance) ||
            !(PointOf(*surface, q[0], q[1]).DistanceTo(start) <= tolerance)) {
            continue;
        }
        // The iso-line through the start and the rail's far end (the rail
        // may be as short as one section there).
        startIsFrom = start.DistanceTo(to) >= start.DistanceTo(from);
        const double* f = startIsFrom ? b : a;
        if (!(start.DistanceTo(startIsFrom ? to : from) > 10.0 * tolerance)) continue;
        double U0, U1, V0, V1;
        surface->GetDomain(U0, U1, V0, V1);
        const int shared = SharedIsoLine(q, f, U0, U1, V0, V1, 1e-6);
        if (shared < 0) continue;
        const bool fixedU = shared == 1;
        const int fixedIndex = fixedU ? 0 : 1, freeIndex = fixedU ? 1 : 0;
        const double at = f[fixedIndex];
        const double lo = fixedU ? V0 : U0, hi = fixedU ? V1 : U1;
        const auto pointAt = [&](double t) { return fixedU ? PointOf(*surface, at, t) : PointOf(*surface, t, at); };
        // The start on the iso-line itself.
        const double tStart = std::clamp(q[freeIndex], lo, hi), tFar = f[freeIndex];
        if (!(pointAt(tStart).DistanceTo(start) <= tolerance)) continue;
        // The far end: the domain's end the rail runs towards.
        const double tEnd = tFar > tStart ? hi : lo;
        const Krx3DPoint end = pointAt(tEnd);
        if (!onLimit(end)) continue;
        runFrom = startIsFrom ? pointAt(tStart) : end;
        runTo = startIsFrom ? end : pointAt(tStart);
        return true;
    }
    return false;
}

// The running contact of a ball standing still about `centre` at `radius`
// with its other contact at `pole`: the circle of the ball through `start`
// (where the neighbour's end section leaves the support) about the line
// from the centre to the pole, followed from the start the way it stays on
// one of the support's surfaces (within half the tolerance, so that a ball
// wider or tighter than the support's round by about the tolerance is not
// taken for one standing; its normal along the ball's radius within the
// angular tolerance) to where it leaves them, that
// end on the support's limit and farther than ten times the tolerance from
// the start. The rail is the exact arc; a support's strip fitted round the
// corner need not carry it along an iso-line. False where no such arc
// exists: the ball does not stand there. With `beyond`, where the circle
// leaves the support at its first step off it, the farthest it passes out
// of the support there (0 where it stays inside): the ball wider than the
// support's round it stands against by about that much.
HevKrRefPtr<KrxNurbsMonoForm> StandingArcOfBall(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                                const Krx3DPoint& centre, const Krx3DPoint& pole,
                                                const Krx3DPoint& start, double tolerance, double angularTolerance,
                                                const std::function<bool(const Krx3DPoint&)>& onLimit,
                                                double* beyond = nullptr) {
    if (beyond != nullptr) *beyond = 0.0;
    const Krx3DVector axis = pole - centre;
    if (!(axis.Length() > 10.0 * tolerance)) return nullptr;
    const Krx3DVector d = axis * (1.0 / axis.Length());
    const Krx3DPoint O = centre + d * (start - centre).Dot(d);
    Krx3DVector e1 = start - O;
    const double rho = e1.Length();
    if (!(rho > 10.0 * tolerance)) return nullptr;
    e1 = e1 * (1.0 / rho);
    const Krx3DVector e2 = d.Cross(e1);
    // Each surface's control box (it holds the surface): one farther from a
    // point than half the tolerance holds no point that near, and is not
    // searched (on a support of many faces nearly all of them).
    std::vector<std::array<double, 6>> boxes(surfaces.size());
    std::vector<char> boxed(surfaces.size(), 0);
    for (size_t k = 0; k < surfaces.size(); ++k) {
        if (!surfaces[k]) continue;
        const Krx3AxesArray& net = surfaces[k]->GetControlArray();
        const int nU = net.GetSize1(), nV = net.GetSize2(), dim = net.GetSize3();
        const bool rational = surfaces[k]->IsRational();
        if (nU < 1 || nV < 1 || (rational ? dim - 1 : dim) != 3) continue;
        std::array<double, 6> box{HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        bool sure = true;
        for (int i = 0; i < nU && sure; ++i) {
            for (int j = 0; j < nV && sure; ++j) {
                const double* q = net.GetVectorPointer(i, j);
                const double w = rational ? q[dim - 1] : 1.0;
                sure = w > 0.0 && std::isfinite(w);
                for (int c = 0; c < 3 && sure; ++c) {
                    const double x = q[c] / w;
                    sure = std::isfinite(x);
                    box[size_t(c)] = std::min(box[size_t(c)], x);
                    box[size_t(c) + 3] = std::max(box[size_t(c) + 3], x);
                }
            }
        }
        if (sure) boxes[k] = box, boxed[k] = 1;
    }
    const auto nearBox = [&](size_t k, const Krx3DPoint& p) {
        if (!boxed[k]) return true;
        double gap2 = 0.0, size = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double g = std::max(boxes[k][size_t(c)] - p[c], p[c] - boxes[k][size_t(c) + 3]);
            if (g > 0.0) gap2 += g * g;
            size = std::max({size, std::fabs(boxes[k][size_t(c)]), std::fabs(boxes[k][size_t(c) + 3])});
        }
        const double slack = 0.5 * tolerance * (1.0 + 1e-9) + 1e-9 * size;
        return gap2 <= slack * slack;
    };
    const auto onSupport = [&](const Krx3DPoint& p) {
        for (size_t k = 0; k < surfaces.size(); ++k) {
            const auto& surface = surfaces[k];
            if (!surface || !nearBox(k, p)) continue;
            double uv[2] = {0.0, 0.0};
            const double distance = surface->ClosestPoint(p, uv, false);
            Krx3DVector n;
            const Krx3DPoint foot = PointOf(*surface, uv[0], uv[1]);
            if (distance < 0.0 || !(foot.DistanceTo(p) <= 0.5 * tolerance) || !NormalOf(*surface, uv[0], uv[1], n)) {
                continue;
            }
            // A foot held at the surface's edge (the point past it) is no
            // foot on the surface: the circle has left it there, however
            // near it still passes. Only the part of the way to the point
            // along the normal is the surface's distance.
            {
                const Krx3DVector gap = p - foot;
                const double along = gap.Dot(n) / n.Length();
                const double aside2 = std::max(0.0, gap.Dot(gap) - along * along);
                if (aside2 > 1e-4 * tolerance * tolerance) continue;
            }
            const Krx3DVector out = p - centre;
            if (LineAngle(n, out * (1.0 / out.Length())) <= angularTolerance) return true;
        }
        return false;
    };
    constexpr int kSteps = 180;
    for (const double sense : {1.0, -1.0}) {
        const auto at = [&](double theta) {
            return O + e1 * (rho * std::cos(theta)) + e2 * (sense * rho * std::sin(theta));
        };
        double on = 0.0, off = -1.0;
        for (int k = 1; k <= kSteps; ++k) {
            const double theta = M_PI * k / kSteps;
            if (!onSupport(at(theta))) {
                off = theta;
                break;
            }
            on = theta;
        }
        if (beyond != nullptr && off > 0.0) {
            // How far the circle's first point off the support lies outside
            // it: the support's nearest point, its normal turned away from
            // the centre, the point beyond it along that normal.
            const Krx3DPoint p = at(off);
            double nearest = HUGE_VAL, out = 0.0;
            for (const auto& surface : surfaces) {
                double uv[2] = {0.0, 0.0};
                Krx3DVector n;
                if (!surface || surface->ClosestPoint(p, uv, false) < 0.0 || !NormalOf(*surface, uv[0], uv[1], n)) {
                    continue;
                }
                const Krx3DPoint q = PointOf(*surface, uv[0], uv[1]);
                const double distance = q.DistanceTo(p);
                if (!(distance < nearest)) continue;
                nearest = distance;
                if ((q - centre).Dot(n) < 0.0) n = n * -1.0;
                out = std::max(0.0, (p - q).Dot(n));
            }
            // Only a circle that leaves the support outwards (not off its
            // side, nor by its normal) tells of a ball wider than the round.
            if (out >= 0.5 * tolerance && out >= 0.9 * nearest) *beyond = std::max(*beyond, out);
        }
        if (off < 0.0 || !(rho * on > 10.0 * tolerance) || !(on >= 0.1)) continue;
        for (int k = 0; k < 30; ++k) {
            const double mid = 0.5 * (on + off);
            (onSupport(at(mid)) ? on : off) = mid;
        }
        if (!onLimit(at(on))) continue;
        // One rational quadratic span over the arc's angle (below a half turn).
        const double w = std::cos(0.5 * on);
        const Krx3DPoint a = at(0.0), c = at(on);
        const Krx3DPoint b = O + (e1 * std::cos(0.5 * on) + e2 * (sense * std::sin(0.5 * on))) * (rho / w);
        const std::vector<double> values{a[0], a[1], a[2], 1.0, w * b[0], w * b[1], w * b[2], w, c[0], c[1], c[2], 1.0};
        return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
            new KrxNurbsMonoForm(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true));
    }
    return nullptr;
}

// The sphere of the ball about `centre` of `radius` whose contact on one
// support stays at the pole C (at v = vPole) while the other runs along the
// support's iso-curve from `from` to `to`, on the domain [U0, U1] x [V0, V1]
// (see StandingBallSphere). Its corners are held to the strip's where one is
// given; else its start (at U0 where startIsFrom, else at U1) is held to the
// pace's section at uPace.
HevKrRefPtr<KrxNurbsDiPar> SphereOverRun(Krx3DPoint C, Krx3DPoint centre, double radius, const Krx3DPoint& from,
                                         const Krx3DPoint& to, double U0, double U1, double V0, double V1,
                                         double vPole, const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& supports,
                                         const KrxNurbsDiPar& pace, double uPace, double tolerance,
                                         double angularTolerance, const KrxNurbsDiPar* strip, bool startIsFrom,
                                         HevKrRefPtr<KrxNurbsMonoForm> run = nullptr) {
    const double vRun = vPole == V0 ? V1 : V0;
    HevKrRefPtr<KrxNurbsDiPar> face;
    if (run) {
        // A rail given: the support surface it lies on, at its middle.
        double S0 = 0.0, S1 = 0.0, x[3];
        run->GetDomain(S0, S1);
        run->Evaluate(0.5 * (S0 + S1), x);
        const Krx3DPoint middle(x[0], x[1], x[2]);
        double best = tolerance;
        for (const auto& surface : supports) {
            double uv[2] = {0.0, 0.0};
            if (!surface || surface->ClosestPoint(middle, uv, false) < 0.0) continue;
            const double distance = PointOf(*surface, uv[0], uv[1]).DistanceTo(middle);
            if (distance <= best) best = distance, face = surface;
        }
        if (!face) return nullptr;
    } else {
        run = IsoCurveBetween(supports, from, to, tolerance, face);
    }
    if (!run || run->GetDimension() != 3) return nullptr;
    // The ball through C and three points of the exact rail (the fitted
    // sections give its centre only to the fit's accuracy).
    {
        double S0 = 0.0, S1 = 0.0;
        run->GetDomain(S0, S1);
        Krx3DPoint q[3];
        for (int k = 0; k < 3; ++k) {
            double x[3];
            run->Evaluate(S0 + (S1 - S0) * k / 2.0, x);
            q[k] = Krx3DPoint(x[0], x[1], x[2]);
        }
        std::vector<double> matrix(9), values(3);
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 3; ++c) matrix[size_t(3 * k + c)] = 2.0 * (q[k][c] - C[c]);
            values[size_t(k)] = (q[k][0] * q[k][0] + q[k][1] * q[k][1] + q[k][2] * q[k][2]) -
                                (C[0] * C[0] + C[1] * C[1] + C[2] * C[2]);
        }
        if (!KrxDense::SolveSquare(matrix, values, 3, 1)) return nullptr;
        const Krx3DPoint exact(values[0], values[1], values[2]);
        if (!(exact.DistanceTo(centre) <= tolerance)) return nullptr;
        centre = exact;
        radius = centre.DistanceTo(C);
    }
    // The rail's angle from C about the centre, the same all along it: the
    // net below is the sphere only then.
    const Krx3DVector up = C - centre;
    auto angleAt = [&](const Krx3DPoint& p) {
        const Krx3DVector out = p - centre;
        return std::acos(std::clamp(out.Dot(up) / (out.Length() * up.Length()), -1.0, 1.0));
    };
    const double beta = angleAt(from);
    if (!(beta > 0.1) || !(beta < M_PI - 0.1)) return nullptr;
    double S0 = 0.0, S1 = 0.0;
    run->GetDomain(S0, S1);
    for (int k = 0; k <= 64; ++k) {
        double q[3];
        run->Evaluate(S0 + (S1 - S0) * k / 64.0, q);
        const Krx3DPoint p(q[0], q[1], q[2]);
        if (!(std::fabs(p.DistanceTo(centre) - radius) <= tolerance) ||
            !(std::fabs(angleAt(p) - beta) <= angularTolerance)) {
            return nullptr;
        }
    }
    // The arc across, at the pace of the neighbour's end section (so that
    // the sphere's side and that section run in step at one parameter):
    // the point at angle phi from the rail towards C is
    // C' + a (P - C') + b (C - C'), a = sin(beta - phi) / sin(beta),
    // b = sin(phi) / sin(beta); a and b interpolated over v at 9 points
    // (the sphere then lies within 3e-5 r of the ball, its normals within
    // 0.05 degrees of the radius; at 33 points within 1e-7 r, but the later
    // stages' work on the surface grew by a fifth, and an exact rational arc
    // across, out of step with the neighbour's section, cost as much).
    const Krx3DPoint paceRun = PointOf(pace, uPace, vRun);
    if (!(PointOf(pace, uPace, vPole).DistanceTo(C) <= tolerance) ||
        !(std::fabs(angleAt(paceRun) - beta) <= angularTolerance)) {
        return nullptr;
    }
    const Krx3DVector paceOut = paceRun - centre;
    constexpr int kAcross = 9;
    std::vector<double> parameters, ab;
    for (int k = 0; k < kAcross; ++k) {
        const double v = V0 + (V1 - V0) * k / (kAcross - 1);
        const Krx3DVector out = PointOf(pace, uPace, v) - centre;
        // At the pole the arc ends on C itself: its row of the net is then
        // one point, a side the host's face takes as singular (the section's
        // own angle there, within rounding of beta, left it 1e-8 long, an
        // edge the join could only sew).
        const bool atPole = vPole == V0 ? k == 0 : k == kAcross - 1;
        const double phi = atPole ? beta
                                  : std::acos(std::clamp(out.Dot(paceOut) / (out.Length() * paceOut.Length()), -1.0, 1.0));
        parameters.push_back(v);
        ab.push_back(std::sin(beta - phi) / std::sin(beta));
        ab.push_back(std::sin(phi) / std::sin(beta));
    }
    HevKrRefPtr<KrxNurbsMonoForm> across = Interpolated2D(parameters, ab);
    if (!across) return nullptr;
    // The net: the rail's control points carried by rows, each row the
    // affine combination of the centre, the rail's point and C.
    const KrxKnotVector& knotsU = run->GetKnotVectorConst();
    const KrxKnotVector& knotsV = across->GetKnotVectorConst();
    const int n = run->GetNumberOfControlPoints(), rows = across->GetNumberOfControlPoints();
    std::vector<double> net(size_t(n) * size_t(rows) * 4);
    for (int i = 0; i < n; ++i) {
        double raw[4] = {0.0, 0.0, 0.0, 1.0};
        run->GetControlPointRaw(0, i, raw);
        const double w = run->IsRational() ? raw[3] : 1.0;
        if (!(w > 0.0)) return nullptr;
        const double s = run->IsRational() ? 1.0 / w : 1.0;
        const Krx3DPoint P(raw[0] * s, raw[1] * s, raw[2] * s);
        for (int j = 0; j < rows; ++j) {
            std::vector<double> q;
            across->GetControlPoint(0, j, q);
            if (q.size() < 2) return nullptr;
            const Krx3DPoint X = centre + (P - centre) * q[0] + (C - centre) * q[1];
            const size_t at = (size_t(i) * size_t(rows) + size_t(j)) * 4;
            for (int c = 0; c < 3; ++c) net[at + size_t(c)] = w * X[c];
            net[at + 3] = w;
        }
    }
    HevKrRefPtr<KrxNurbsDiPar> sphere =
        HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(net, knotsU, knotsV, 4, true));
    // On the strip's own domain, so that its ends and rails stay where the
    // chain and the boundaries take them.
    {
        double S0u, S1u, T0, T1;
        sphere->GetDomain(S0u, S1u, T0, T1);
        sphere->SetDomain(U0, U1, T0, T1);
    }
    // On the ball: every point at its radius within a quarter of the
    // tolerance (the patch goes into the result as it is; built over the run
    // on the support, a polynomial curve standing for the circular arc, it
    // lies up to 0.15 of the dialog's tolerance off the ball).
    for (int i = 0; i <= 16; ++i) {
        for (int j = 0; j <= 16; ++j) {
            const Krx3DPoint p = PointOf(*sphere, U0 + (U1 - U0) * i / 16.0, V0 + (V1 - V0) * j / 16.0);
            if (!(std::fabs(p.DistanceTo(centre) - radius) <= 0.25 * tolerance)) return nullptr;
        }
    }
    // Its corners the strip's (the fitted strip follows the ball within the
    // tolerance, and its end sections are the neighbours' arcs), and the
    // support along the rail.
    if (strip == nullptr) {
        // The sweep's start is the neighbour's end section; its other end
        // runs to the support's limit, where no strip stands beside it.
        const double uStart = startIsFrom ? U0 : U1;
        for (const double v : {V0, V1}) {
            if (!(PointOf(*sphere, uStart, v).DistanceTo(PointOf(pace, uPace, v)) <= tolerance)) return nullptr;
        }
    } else {
        for (const double u : {U0, U1}) {
            for (const double v : {V0, V1}) {
                if (!(PointOf(*sphere, u, v).DistanceTo(PointOf(*strip, u, v)) <= tolerance)) return nullptr;
            }
        }
    }
    double uv[2] = {0.0, 0.0};
    for (int i = 0; i <= 64; ++i) {
        const double u = U0 + (U1 - U0) * i / 64.0;
        const Krx3DPoint p = PointOf(*sphere, u, vRun);
        double distance = i > 0 ? face->ClosestPoint(p, uv, true) : -1.0;
        if (!(distance >= 0.0 && distance <= tolerance)) distance = face->ClosestPoint(p, uv, false);
        if (distance < 0.0) return nullptr;
        Krx3DVector nFace, nSphere;
        if (!(PointOf(*face, uv[0], uv[1]).DistanceTo(p) <= tolerance) || !NormalOf(*face, uv[0], uv[1], nFace) ||
            !NormalOf(*sphere, u, vRun, nSphere) || !(LineAngle(nFace, nSphere) <= angularTolerance)) {
            return nullptr;
        }
    }
    return sphere;
}

// The sphere of a standing ball over the strip, or null: the rail at vPole
// collapsed to the point C, the sections arcs about one centre at one
// radius, the other rail an iso-curve of one of the supports' surfaces at
// a constant angle from C. The patch runs along that iso-curve exactly and
// across at the pace of `pace`'s section at uPace (the neighbour's end
// section, so that both run in step at one parameter); it is taken where
// it lies on the ball within a tenth of the tolerance, its corners are the
// strip's, and it meets the support along the rail within the tolerances.
HevKrRefPtr<KrxNurbsDiPar> StandingBallSphere(const KrxNurbsDiPar& strip, double vPole,
                                              const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& supports,
                                              const KrxNurbsDiPar& pace, double uPace, double tolerance,
                                              double angularTolerance,
                                              const std::function<bool(const Krx3DPoint&)>& onLimit) {
    double U0, U1, V0, V1;
    strip.GetDomain(U0, U1, V0, V1);
    const double vRun = vPole == V0 ? V1 : V0;
    constexpr int kSections = 16;
    // From the ball alone where the neighbour's end section gives it (its
    // centre and radius, the pole and the start of the running contact) and
    // the sweep runs whole to the support's limit: the strip fitted over the
    // trace only tells which contact stays; its sections may follow the ball
    // no closer than the fit's tolerance.
    if (onLimit) {
        const Krx3DPoint pole = PointOf(pace, uPace, vPole), start = PointOf(pace, uPace, vRun);
        bool railIsPole = true;
        for (int i = 0; i <= kSections && railIsPole; ++i) {
            railIsPole = PointOf(strip, U0 + (U1 - U0) * i / kSections, vPole).DistanceTo(pole) <= tolerance;
        }
        Krx3DPoint ball, runFrom, runTo;
        bool startIsFrom = true;
        if (railIsPole && CircleCentre(pole, PointOf(pace, uPace, 0.5 * (V0 + V1)), start, ball) &&
            ball.DistanceTo(pole) > 10.0 * tolerance &&
            WholeStandingRun(supports, PointOf(strip, U0, vRun), PointOf(strip, U1, vRun), start, tolerance, onLimit,
                             runFrom, runTo, startIsFrom)) {
            HevKrRefPtr<KrxNurbsDiPar> sphere =
                SphereOverRun(pole, ball, ball.DistanceTo(pole), runFrom, runTo, U0, U1, V0, V1, vPole, supports, pace,
                              uPace, tolerance, angularTolerance, nullptr, startIsFrom);
            if (sphere) return sphere;
        }
    }
    const Krx3DPoint C = PointOf(strip, 0.5 * (U0 + U1), vPole);
    for (int i = 0; i <= kSections; ++i) {
        if (!(PointOf(strip, U0 + (U1 - U0) * i / kSections, vPole).DistanceTo(C) <= tolerance)) return nullptr;
    }
    // The centre from the middle section, every section on its sphere.
    Krx3DPoint centre;
    const double um = 0.5 * (U0 + U1);
    if (!CircleCentre(C, PointOf(strip, um, 0.5 * (vPole + vRun)), PointOf(strip, um, vRun), centre)) return nullptr;
    double radius = centre.DistanceTo(C);
    if (!(radius > 10.0 * tolerance)) return nullptr;
    for (int i = 0; i <= kSections; ++i) {
        for (int j = 1; j <= 8; ++j) {
            const Krx3DPoint p = PointOf(strip, U0 + (U1 - U0) * i / kSections, vPole + (vRun - vPole) * j / 8.0);
            if (!(std::fabs(p.DistanceTo(centre) - radius) <= tolerance)) return nullptr;
        }
    }
    Krx3DPoint from = PointOf(strip, U0, vRun), to = PointOf(strip, U1, vRun);
    // The sweep whole: from the neighbour's end contact to the support's
    // limit, where the strip's own rail stops short of either (its corners
    // are then not the sphere's).
    bool whole = false, startIsFrom = true;
    if (onLimit) {
        Krx3DPoint runFrom, runTo;
        if (WholeStandingRun(supports, from, to, PointOf(pace, uPace, vRun), tolerance, onLimit, runFrom, runTo,
                             startIsFrom)) {
            whole = true;
            from = runFrom;
            to = runTo;
        }
    }
    // A strip as short as one section sweeps nothing of its own.
    if (!whole && !(from.DistanceTo(to) > tolerance)) return nullptr;
    return SphereOverRun(C, centre, radius, from, to, U0, U1, V0, V1, vPole, supports, pace, uPace, tolerance,
                         angularTolerance, whole ? nullptr : &strip, startIsFrom);
}

}  // namespace hev_crossing_corner

namespace {

// Takes the segment at `at` out of the run's lists, with the gap segments
// that end on it and the junction `junction` (the one it shared with its
// neighbour).
void EraseSegment(HevKrTopFilletOperator310::RunLists& lists, size_t at, size_t junction) {
    HevKrTopFilletSegment* gone = lists.segments[at].Get();
    lists.gapSegments.erase(std::remove_if(lists.gapSegments.begin(), lists.gapSegments.end(),
                                           [&](const HevKrRefPtr<HevKrTopFilletGapSegment210>& gap) {
                                               return gap && (gap->GetFirstSegment() == gone ||
                                                              gap->GetSecondSegment() == gone);
                                           }),
                            lists.gapSegments.end());
    if (junction < lists.junctionFlags.size()) lists.junctionFlags.erase(lists.junctionFlags.begin() + long(junction));
    if (junction < lists.transitions.size()) lists.transitions.erase(lists.transitions.begin() + long(junction));
    lists.segments.erase(lists.segments.begin() + long(at));
}

// Records in r the segment at `at`, at the chain's end or start, and the
// junction it shares with its neighbour; returns that junction's index.
size_t RemnantOf(const HevKrTopFilletOperator310::RunLists& lists, size_t at, bool atEnd,
                 HevKrTopFilletOperator310::StandingRemnant& r) {
    r.segment = lists.segments[at];
    r.atEnd = atEnd;
    const size_t junction = atEnd ? at - 1 : 0;
    r.junction = junction < lists.junctionFlags.size() ? lists.junctionFlags[junction] : 0;
    if (junction < lists.transitions.size()) r.transition.push_back(lists.transitions[junction]);
    return junction;
}

}  // namespace

bool HevKrTopFilletOperator310::StandingSweepClosesCorner(HevKrTopFilletSegment310* sweep,
                                                          HevKrTopFilletSegment310* before, bool atEnd) const {
    using namespace hev_crossing_corner;
    if (sweep == nullptr || before == nullptr) return false;
    const double tolerance = std::max(approxTolerance, 1e-6);
    for (const bool first : {true, false}) {
        Krx3DPoint from, to, start;
        if (!sweep->GetContactPoint(first, false, true, from, nullptr) ||
            !sweep->GetContactPoint(first, true, true, to, nullptr) ||
            !before->GetContactPoint(first, atEnd, true, start, nullptr) || !(from.DistanceTo(to) > 10.0 * tolerance)) {
            continue;
        }
        const HevKrRefPtr<HevKrTopBody> given(first ? support1 : support2);
        if (!given || given->GetDimensionKind() != 2) continue;
        std::unique_ptr<HevKrFilletBoundaryReach> limit;
        const auto onLimit = [&](const Krx3DPoint& p) {
            if (!limit) limit = std::make_unique<HevKrFilletBoundaryReach>(*given);
            return limit->Within(p, tolerance);
        };
        Krx3DPoint runFrom, runTo;
        bool startIsFrom = true;
        if (WholeStandingRun(first ? support1FaceSurfaces : support2FaceSurfaces, from, to, start, tolerance, onLimit,
                             runFrom, runTo, startIsFrom)) {
            return true;
        }
    }
    return false;
}

int HevKrTopFilletOperator310::DropRepeatedStandingSweeps(RunLists& lists) const {
    if (lists.closed != 0 || lists.segments.size() < 3) return 0;
    const double tolerance = std::max(approxTolerance, 1e-6);
    // A sweep of a ball standing still: its centre one point, one contact
    // running on farther than ten times the tolerance.
    const auto standing = [&](HevKrTopFilletSegment310* s, Krx3DPoint& centre) {
        Krx3DPoint c0, c1, a0, a1, b0, b1;
        if (s == nullptr || !s->GetCentrePoint(false, c0) || !s->GetCentrePoint(true, c1) ||
            !(c0.DistanceTo(c1) <= tolerance)) {
            return false;
        }
        if (!s->GetContactPoint(true, false, true, a0, nullptr) || !s->GetContactPoint(true, true, true, a1, nullptr) ||
            !s->GetContactPoint(false, false, true, b0, nullptr) || !s->GetContactPoint(false, true, true, b1, nullptr)) {
            return false;
        }
        centre = c0;
        return std::max(a0.DistanceTo(a1), b0.DistanceTo(b1)) > 10.0 * tolerance;
    };
    int dropped = 0;
    for (const bool atEnd : {true, false}) {
        if (lists.segments.size() < 3) break;
        const size_t outer = atEnd ? lists.segments.size() - 1 : 0, inner = atEnd ? outer - 1 : 1;
        // The outer one need not run on (a trace may end in a last scrap of
        // a sweep at the corner): its centre is the inner one's.
        Krx3DPoint c1, o0, o1;
        HevKrTopFilletSegment310* o = lists.segments[outer].Get();
        if (!standing(lists.segments[inner].Get(), c1) || o == nullptr || !o->GetCentrePoint(false, o0) ||
            !o->GetCentrePoint(true, o1) || !(o0.DistanceTo(c1) <= tolerance) || !(o1.DistanceTo(c1) <= tolerance)) {
            continue;
        }
        // Only where the inner sweep, taken whole, closes the corner up to
        // a support's limit (as MakeStandingBallsExact then builds it): the
        // outer one adds nothing to that piece of the sphere.
        if (!StandingSweepClosesCorner(lists.segments[inner].Get(), lists.segments[atEnd ? inner - 1 : 2].Get(),
                                       atEnd)) {
            continue;
        }
        // The junction between the two goes with the outer one.
        EraseSegment(lists, outer, atEnd ? inner : 0);
        ++dropped;
    }
    // Several sweeps of one ball standing still at a chain's end (the
    // tracer wandering over the ball's sphere once the centre stops, its
    // contacts running to and fro over both rounds): where the ball at the
    // end of the rolling run stands (BallStandsAtEnd), the exact sphere laid
    // from that end section up to the support's limit takes in every piece
    // of the sphere they trace; the first of them is its sweep, the rest go.
    const auto still = [&](HevKrTopFilletSegment310* s, const Krx3DPoint& at) {
        Krx3DPoint c0, c1;
        return s != nullptr && s->GetCentrePoint(false, c0) && s->GetCentrePoint(true, c1) &&
               c0.DistanceTo(at) <= tolerance && c1.DistanceTo(at) <= tolerance;
    };
    for (const bool atEnd : {true, false}) {
        const size_t count = lists.segments.size();
        if (count < 3) break;
        const size_t outer = atEnd ? count - 1 : 0;
        Krx3DPoint centre;
        if (!lists.segments[outer] || !lists.segments[outer]->GetCentrePoint(atEnd, centre)) continue;
        // The standing ones from the end inwards, then the rolling one.
        size_t standing = 0;
        while (standing + 1 < count && still(lists.segments[atEnd ? count - 1 - standing : standing].Get(), centre)) {
            ++standing;
        }
        if (standing < 2) continue;
        HevKrTopFilletSegment310* rolling = lists.segments[atEnd ? count - 1 - standing : standing].Get();
        StandingRemnant r;
        if (!BallStandsAtEnd(rolling, atEnd, r)) continue;
        for (size_t k = 1; k < standing; ++k) {
            const size_t last = lists.segments.size() - 1;
            EraseSegment(lists, atEnd ? last : 0, atEnd ? last - 1 : 0);
            ++dropped;
        }
    }
    return dropped;
}

bool HevKrTopFilletOperator310::TakeSweepOffTheBall(RunLists& lists, size_t at, bool atEnd,
                                                    std::vector<StandingRemnant>& remnants) {
    using namespace hev_crossing_corner;
    const double tolerance = std::max(approxTolerance, 1e-6);
    HevKrTopFilletSegment310* s = lists.segments[at].Get();
    HevKrTopFilletSegment310* before = lists.segments[atEnd ? at - 1 : 1].Get();
    // The neighbour's end ball: its centre, the contacts it leaves the
    // supports at and its radius.
    Krx3DPoint centre, na, nb;
    if (s == nullptr || before == nullptr || !before->GetCentrePoint(atEnd, centre) ||
        !before->GetContactPoint(true, atEnd, true, na, nullptr) ||
        !before->GetContactPoint(false, atEnd, true, nb, nullptr)) {
        return false;
    }
    const double radius = centre.DistanceTo(na);
    if (!(radius > 10.0 * tolerance) || !(std::fabs(centre.DistanceTo(nb) - radius) <= tolerance)) return false;
    // The sweep starts at that ball and leaves it: its centre creeps off
    // (the ball rolling on between two rounds as tight as itself, which
    // the tolerance lets it do only in appearance), or a contact of it lies
    // off the ball.
    Krx3DPoint c0, c1;
    if (!s->GetCentrePoint(false, c0) || !s->GetCentrePoint(true, c1)) return false;
    // The contacts are read over their ranges: the chain holds each
    // segment's contacts to its own piece of the trace (for a ball standing
    // still, to the ball's sphere), so that their ends are this ball's.
    bool taken = false, closingTaken = false;
    double creepTaken = 0.0;
    {
        Krx3DPoint a0, a1, b0, b1;
        if (!s->GetContactPoint(true, false, true, a0, nullptr) ||
            !s->GetContactPoint(true, true, true, a1, nullptr) ||
            !s->GetContactPoint(false, false, true, b0, nullptr) ||
            !s->GetContactPoint(false, true, true, b1, nullptr)) {
            return false;
        }
        const Krx3DPoint& joined = atEnd ? c0 : c1;
        const Krx3DPoint& away = atEnd ? c1 : c0;
        if (!(joined.DistanceTo(centre) <= tolerance)) return false;
        // It stays about the ball; the neighbour is no standing sweep itself.
        if (!(away.DistanceTo(centre) <= radius)) return false;
        {
            Krx3DPoint n0, n1;
            if (!before->GetCentrePoint(false, n0) || !before->GetCentrePoint(true, n1) ||
                !(n0.DistanceTo(n1) > 10.0 * tolerance)) {
                return false;
            }
        }
        // The trace leaving the ball past the sweep's piece (its contacts cut
        // back to the sphere there): the tracer went on to other balls before
        // it had followed this one's sweep over its supports.
        bool offTheBall = !(away.DistanceTo(centre) <= tolerance) || s->TraceLeavesItsBall();
        // Each contact's end at the neighbour's (a trace leaving the ball may
        // run one contact back along its support, its range then reversed).
        const Krx3DPoint& ja = a0.DistanceTo(na) <= a1.DistanceTo(na) ? a0 : a1;
        const Krx3DPoint& jb = b0.DistanceTo(nb) <= b1.DistanceTo(nb) ? b0 : b1;
        const Krx3DPoint& fa = &ja == &a0 ? a1 : a0;
        const Krx3DPoint& fb = &jb == &b0 ? b1 : b0;
        const double rs = 0.5 * (joined.DistanceTo(ja) + joined.DistanceTo(jb));
        for (const Krx3DPoint* p : {&a0, &a1, &b0, &b1}) {
            if (!(std::fabs(p->DistanceTo(centre) - radius) <= 10.0 * tolerance)) offTheBall = true;
        }
        // Both contacts running on from the neighbour's, the centre standing
        // still: the sweep's section shrinks towards a point where they close
        // (the trace may stop short of it), which no strip fitted over the trace
        // closes; the ball stands, and its sphere follows from one contact
        // staying at the neighbour's. A centre creeping off is a ball wider
        // than the rounds it stands in, by about the creep over the square root
        // of three at a box's corner: below a tenth of the tolerance, the exact
        // sphere about the neighbour's end ball stands that little out of the
        // round, well within the tolerance, and is taken; a trim that still
        // fails then names the radius (standingBallWider), as a wider ball
        // does. (A creep of a few tenths of the tolerance and more is no such
        // sweep: laid as one, its upright face came out turned inside out.)
        const double creep = away.DistanceTo(joined);
        const bool closing =
            creep <= 0.1 * tolerance && ja.DistanceTo(fa) > 10.0 * tolerance && jb.DistanceTo(fb) > 10.0 * tolerance;
        // The centre standing still, one contact staying at the neighbour's and
        // the other running over its support from the neighbour's: the standing
        // ball's own sweep. Where the trace stalled short of that support's
        // limit by more than ten times the tolerance (at equal radii the running
        // contact nears the point where both supports' rounds meet, and the
        // tracer may stop well before it), the strip fitted over what was traced
        // would end with a section off the pole's support; the ball's exact
        // sweep runs on to the limit.
        bool standingSweep = false;
        if (!offTheBall && !closing && away.DistanceTo(joined) <= 1e-3 * tolerance) {
            // (The staying contact of a trace may creep about the pole by a few
            // tolerances while the ball's centre stands: it stays all the same
            // beside a contact running over the support.)
            const bool aStays = ja.DistanceTo(fa) <= 10.0 * tolerance && ja.DistanceTo(na) <= tolerance;
            const bool bStays = jb.DistanceTo(fb) <= 10.0 * tolerance && jb.DistanceTo(nb) <= tolerance;
            const Krx3DPoint& runStart = aStays ? jb : ja;
            const Krx3DPoint& runEnd = aStays ? fb : fa;
            const HevKrRefPtr<HevKrTopBody> given(aStays ? support2 : support1);
            // The running contact on the ball's circle through the neighbour's
            // contact about the line from the centre to the pole: the standing
            // ball's own sweep, whether its trace starts at the neighbour's
            // contact or farther along that circle (the tracer may step past
            // the start of the sweep, leaving the piece between unfitted).
            const Krx3DPoint& pole = aStays ? na : nb;
            const Krx3DPoint& neighbour = aStays ? nb : na;
            const Krx3DVector axis = pole - centre;
            const double axisLength = axis.Length();
            const auto onCircle = [&](const Krx3DPoint& p) {
                return axisLength > 0.0 && std::fabs((p - neighbour).Dot(axis) / axisLength) <= tolerance;
            };
            if (aStays != bStays && onCircle(runStart) && onCircle(runEnd) &&
                runEnd.DistanceTo(runStart) > 10.0 * tolerance && given && given->GetDimensionKind() == 2) {
                standingSweep = runStart.DistanceTo(neighbour) > tolerance ||
                                !HevKrFilletBoundaryReach(*given).Within(runEnd, 10.0 * tolerance);
            }
        }
        taken = (offTheBall || closing || standingSweep) && std::fabs(rs - radius) <= tolerance;
        closingTaken = closing;
        creepTaken = creep;
    }
    if (!taken) return false;
    StandingRemnant r;
    if (!BallStandsAtEnd(before, atEnd, r)) return false;
    const size_t junction = RemnantOf(lists, at, atEnd, r);
    remnants.push_back(r);
    EraseSegment(lists, at, junction);
    if (closingTaken && creepTaken > 1e-3 * tolerance) standingBallWider = true;
    return true;
}

bool HevKrTopFilletOperator310::BallStandsAtEnd(HevKrTopFilletSegment310* segment, bool atEnd,
                                                StandingRemnant& r) const {
    using namespace hev_crossing_corner;
    const double tolerance = std::max(approxTolerance, 1e-6);
    Krx3DPoint centre, na, nb;
    if (segment == nullptr || !segment->GetCentrePoint(atEnd, centre) ||
        !segment->GetContactPoint(true, atEnd, true, na, nullptr) ||
        !segment->GetContactPoint(false, atEnd, true, nb, nullptr)) {
        return false;
    }
    const double radius = centre.DistanceTo(na);
    if (!(radius > 10.0 * tolerance) || !(std::fabs(centre.DistanceTo(nb) - radius) <= tolerance)) return false;
    // One contact stays where the segment leaves its support, the other
    // runs along the ball's circle over the other support up to that
    // support's limit.
    for (const int poleSupport : {1, 2}) {
        const bool runOnSecond = poleSupport == 1;
        const HevKrRefPtr<HevKrTopBody> given(runOnSecond ? support2 : support1);
        if (!given || given->GetDimensionKind() != 2) continue;
        std::unique_ptr<HevKrFilletBoundaryReach> limit;
        const auto onLimit = [&](const Krx3DPoint& p) {
            if (!limit) limit = std::make_unique<HevKrFilletBoundaryReach>(*given);
            return limit->Within(p, tolerance);
        };
        const auto& surfaces = runOnSecond ? support2FaceSurfaces : support1FaceSurfaces;
        double beyond = 0.0;
        HevKrRefPtr<KrxNurbsMonoForm> arc =
            StandingArcOfBall(surfaces, centre, runOnSecond ? na : nb, runOnSecond ? nb : na, tolerance,
                              normalTolerance, onLimit, &beyond);
        // The ball's circle passing out of the support beyond the share of
        // the tolerance: a ball wider than the round it stands against, by
        // more than a standing ball may be; a run left without a body for
        // it then names the radius (Run).
        if (!arc && beyond > 0.0) standingBallWider = true;
        if (!arc) continue;
        double S0 = 0.0, S1 = 0.0, x[3];
        arc->GetDomain(S0, S1);
        arc->Evaluate(0.5 * (S0 + S1), x);
        const Krx3DPoint middle(x[0], x[1], x[2]);
        arc->Evaluate(S1, x);
        int surfaceIndex = -1;
        for (size_t f = 0; f < surfaces.size() && surfaceIndex < 0; ++f) {
            double uv[2] = {0.0, 0.0};
            if (surfaces[f] && surfaces[f]->ClosestPoint(middle, uv, false) >= 0.0 &&
                PointOf(*surfaces[f], uv[0], uv[1]).DistanceTo(middle) <= tolerance) {
                surfaceIndex = static_cast<int>(f);
            }
        }
        if (surfaceIndex < 0) continue;
        int f1 = -1, f2 = -1;
        segment->GetFaceIndices(&f1, &f2);
        r.poleSupport = poleSupport;
        r.far = Krx3DPoint(x[0], x[1], x[2]);
        r.centre = centre;
        r.face1 = runOnSecond ? f1 : surfaceIndex;
        r.face2 = runOnSecond ? surfaceIndex : f2;
        return true;
    }
    return false;
}

std::vector<HevKrTopFilletOperator310::StandingRemnant>
HevKrTopFilletOperator310::TakeStandingSweepsAtEnds(RunLists& lists) {
    using namespace hev_crossing_corner;
    std::vector<StandingRemnant> remnants;
    if (lists.closed != 0 || lists.segments.empty()) return remnants;
    const double tolerance = std::max(approxTolerance, 1e-6);
    for (const bool atEnd : {true, false}) {
        if (lists.segments.size() >= 2 && lists.segments[0] && lists.segments[lists.segments.size() - 1] &&
            lists.segments[atEnd ? lists.segments.size() - 2 : 1] &&
            TakeSweepOffTheBall(lists, atEnd ? lists.segments.size() - 1 : 0, atEnd, remnants)) {
            continue;
        }
        if (StandingSweepUntraced(lists, atEnd, remnants)) continue;
        if (lists.segments.size() < 2) continue;
        const size_t at = atEnd ? lists.segments.size() - 1 : 0;
        HevKrTopFilletSegment310* s = lists.segments[at].Get();
        HevKrTopFilletSegment310* before = lists.segments[atEnd ? at - 1 : 1].Get();
        Krx3DPoint c0, c1;
        if (s == nullptr || before == nullptr || !s->GetCentrePoint(false, c0) || !s->GetCentrePoint(true, c1)) {
            continue;
        }
        if (!(c0.DistanceTo(c1) <= tolerance)) continue;
        StandingRemnant r;
        const size_t junction = RemnantOf(lists, at, atEnd, r);
        remnants.push_back(r);
        // A sliver: neither contact runs on; one stays at the neighbour's
        // end contact, the other lies at the far end of the sweep.
        Krx3DPoint a0, a1, b0, b1, na, nb;
        if (!s->GetContactPoint(true, false, true, a0, nullptr) || !s->GetContactPoint(true, true, true, a1, nullptr) ||
            !s->GetContactPoint(false, false, true, b0, nullptr) || !s->GetContactPoint(false, true, true, b1, nullptr) ||
            !before->GetContactPoint(true, atEnd, true, na, nullptr) ||
            !before->GetContactPoint(false, atEnd, true, nb, nullptr)) {
            continue;
        }
        if (!(a0.DistanceTo(a1) <= 10.0 * tolerance) || !(b0.DistanceTo(b1) <= 10.0 * tolerance)) continue;
        const bool poleFirst = a0.DistanceTo(na) <= tolerance && a1.DistanceTo(na) <= tolerance;
        const bool poleSecond = b0.DistanceTo(nb) <= tolerance && b1.DistanceTo(nb) <= tolerance;
        if (poleFirst == poleSecond) continue;
        const Krx3DPoint& start = poleFirst ? nb : na;
        const Krx3DPoint far = poleFirst ? (atEnd ? b1 : b0) : (atEnd ? a1 : a0);
        const HevKrRefPtr<HevKrTopBody> given(poleFirst ? support2 : support1);
        if (!given || given->GetDimensionKind() != 2) continue;
        const HevKrFilletBoundaryReach limit(*given);
        const auto onLimit = [&](const Krx3DPoint& p) { return limit.Within(p, tolerance); };
        Krx3DPoint runFrom, runTo;
        bool startIsFrom = true;
        if (!WholeStandingRun(poleFirst ? support2FaceSurfaces : support1FaceSurfaces, far, far, start, tolerance,
                              onLimit, runFrom, runTo, startIsFrom)) {
            continue;
        }
        EraseSegment(lists, at, junction);
    }
    return remnants;
}

bool HevKrTopFilletOperator310::StandingSweepUntraced(RunLists& lists, bool atEnd,
                                                      std::vector<StandingRemnant>& remnants) const {
    const double tolerance = std::max(approxTolerance, 1e-6);
    const size_t at = atEnd ? lists.segments.size() - 1 : 0;
    HevKrTopFilletSegment310* s = lists.segments[at].Get();
    // The chain's end segment rolls (its centre moves), so no sweep of a
    // ball standing at that end was traced.
    Krx3DPoint c0, c1;
    if (s == nullptr || !s->GetCentrePoint(false, c0) || !s->GetCentrePoint(true, c1) ||
        !(c0.DistanceTo(c1) > 10.0 * tolerance)) {
        return false;
    }
    StandingRemnant r;
    if (!BallStandsAtEnd(s, atEnd, r)) return false;
    // The sweep's own segment: a copy of the end segment over the last unit
    // of its range at that end (the sweep's surface follows from the ball
    // alone and runs over a unit range, RestoreSweepOffTheBall; its
    // contacts' ranges end with it, so the trims cut nothing off its rails).
    HevKrRefPtr<HevKrTopFilletSegment> copy = s->Clone(false);
    HevKrRefPtr<HevKrTopFilletSegment310> piece(dynamic_cast<HevKrTopFilletSegment310*>(copy.Get()));
    if (!piece) return false;
    double t0 = 0.0, t1 = 0.0;
    s->GetRange(&t0, &t1);
    const double step = std::min(1.0, t1 - t0);
    if (!(step > 0.0)) return false;
    const Krx3DPoint& ball = atEnd ? c1 : c0;
    bool found = false;
    for (const bool high : {true, false}) {
        const double a = high ? t1 - step : t0, b = high ? t1 : t0 + step;
        piece->SetRange(a, b, false);
        piece->SetFirstContactRange(a, b);
        piece->SetSecondContactRange(a, b);
        Krx3DPoint q;
        if (piece->GetCentrePoint(atEnd, q) && q.DistanceTo(ball) <= tolerance) {
            found = true;
            break;
        }
    }
    if (!found) return false;
    r.segment = piece;
    r.atEnd = atEnd;
    // It meets the end section in position and normals.
    r.junction = 1;
    r.transition.emplace_back(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    remnants.push_back(r);
    return true;
}

int HevKrTopFilletOperator310::RestoreStandingSweeps(RunLists& lists, const std::vector<StandingRemnant>& remnants) {
    using namespace hev_crossing_corner;
    int restored = 0;
    const double tolerance = std::max(approxTolerance, 1e-6);
    for (const StandingRemnant& r : remnants) {
        if (!r.segment || lists.closed != 0 || lists.segments.empty()) continue;
        if (std::find(lists.segments.begin(), lists.segments.end(), r.segment) != lists.segments.end()) continue;
        if (fittedSurfaceIndices.size() != lists.segments.size()) continue;
        // The neighbour the sweep stood beside, and its end section.
        const size_t n = r.atEnd ? lists.segments.size() - 1 : 0;
        const int index = fittedSurfaceIndices[n];
        if (index < 0 || index >= static_cast<int>(lists.surfaces.size()) || !lists.surfaces[size_t(index)]) continue;
        const KrxNurbsDiPar& pace = *lists.surfaces[size_t(index)];
        double U0, U1, V0, V1;
        pace.GetDomain(U0, U1, V0, V1);
        const double uPace = r.atEnd ? U1 : U0;
        Krx3DPoint centre = r.centre;
        if (r.poleSupport == 0 && !r.segment->GetCentrePoint(false, centre)) continue;
        const Krx3DPoint p0 = PointOf(pace, uPace, V0), p1 = PointOf(pace, uPace, V1);
        Krx3DPoint fitted;
        if (!CircleCentre(p0, PointOf(pace, uPace, 0.5 * (V0 + V1)), p1, fitted) ||
            !(fitted.DistanceTo(centre) <= tolerance)) {
            continue;
        }
        const double radius = centre.DistanceTo(p0);
        if (!(radius > 10.0 * tolerance) || !(std::fabs(centre.DistanceTo(p1) - radius) <= tolerance)) continue;
        if (r.poleSupport != 0) {
            if (RestoreSweepOffTheBall(lists, r, pace, uPace, centre, radius)) ++restored;
            continue;
        }
        // The contact that stays (the pole) and the one that runs.
        Krx3DPoint a0, a1, b0, b1;
        if (!r.segment->GetContactPoint(true, false, true, a0, nullptr) ||
            !r.segment->GetContactPoint(true, true, true, a1, nullptr) ||
            !r.segment->GetContactPoint(false, false, true, b0, nullptr) ||
            !r.segment->GetContactPoint(false, true, true, b1, nullptr)) {
            continue;
        }
        // The contact that stays at the neighbour's end contact is the pole.
        const bool poleFirst = a0.DistanceTo(p0) <= tolerance && a1.DistanceTo(p0) <= tolerance;
        if (poleFirst == (b0.DistanceTo(p1) <= tolerance && b1.DistanceTo(p1) <= tolerance)) continue;
        const double vPole = poleFirst ? V0 : V1, vRun = poleFirst ? V1 : V0;
        const Krx3DPoint pole = PointOf(pace, uPace, vPole), start = PointOf(pace, uPace, vRun);
        if (!((poleFirst ? a0 : b0).DistanceTo(pole) <= tolerance) ||
            !((poleFirst ? a1 : b1).DistanceTo(pole) <= tolerance)) {
            continue;
        }
        const Krx3DPoint& r0 = poleFirst ? b0 : a0;
        const Krx3DPoint& r1 = poleFirst ? b1 : a1;
        const Krx3DPoint far = start.DistanceTo(r0) >= start.DistanceTo(r1) ? r0 : r1;
        const auto& supports = poleFirst ? support2FaceSurfaces : support1FaceSurfaces;
        const HevKrRefPtr<HevKrTopBody> given(poleFirst ? support2 : support1);
        if (!given || given->GetDimensionKind() != 2) continue;
        const HevKrFilletBoundaryReach limit(*given);
        const auto onLimit = [&](const Krx3DPoint& p) { return limit.Within(p, tolerance); };
        Krx3DPoint runFrom, runTo;
        bool startIsFrom = true;
        if (!WholeStandingRun(supports, far, far, start, tolerance, onLimit, runFrom, runTo, startIsFrom)) continue;
        // Along the chain: from the neighbour's end at the chain's end, to
        // it at the chain's start.
        const Krx3DPoint from = r.atEnd ? runFrom : runTo, to = r.atEnd ? runTo : runFrom;
        double t0 = 0.0, t1 = 0.0;
        r.segment->GetRange(&t0, &t1);
        // A sweep traced as its last section only has next to no range:
        // the sphere runs over a unit one from its start.
        if (!(t1 - t0 > 0.01)) t1 = t0 + 1.0;
        if (!(t1 > t0)) continue;
        HevKrRefPtr<KrxNurbsDiPar> sphere = SphereOverRun(pole, centre, radius, from, to, t0, t1, V0, V1, vPole,
                                                          supports, pace, uPace, approxTolerance, normalTolerance,
                                                          nullptr, r.atEnd);
        if (!sphere) continue;
        int f1 = -1, f2 = -1;
        r.segment->GetFaceIndices(&f1, &f2);
        InsertStandingSweep(lists, r, sphere, f1, f2);
        ++restored;
    }
    return restored;
}

void HevKrTopFilletOperator310::InsertStandingSweep(RunLists& lists, const StandingRemnant& r,
                                                    const HevKrRefPtr<KrxNurbsDiPar>& sphere, int f1, int f2) {
    // Into the lists at the chain's end, in chain order.
    if (r.atEnd) {
        lists.segments.push_back(r.segment);
        lists.junctionFlags.push_back(r.junction);
        if (!r.transition.empty()) lists.transitions.push_back(r.transition.front());
        lists.surfaces.push_back(sphere);
        lists.faceIndices1.push_back(f1);
        lists.faceIndices2.push_back(f2);
        lists.sideCodes.push_back(0);
        fittedSurfaceIndices.push_back(static_cast<int>(lists.surfaces.size()) - 1);
        fittedNetCheckFailed.push_back(0);
        lists.fitNormals.resize(lists.surfaces.size(), 0.0);
    } else {
        lists.segments.insert(lists.segments.begin(), r.segment);
        lists.junctionFlags.insert(lists.junctionFlags.begin(), r.junction);
        if (!r.transition.empty()) lists.transitions.insert(lists.transitions.begin(), r.transition.front());
        lists.surfaces.insert(lists.surfaces.begin(), sphere);
        lists.faceIndices1.insert(lists.faceIndices1.begin(), f1);
        lists.faceIndices2.insert(lists.faceIndices2.begin(), f2);
        lists.sideCodes.insert(lists.sideCodes.begin(), 0);
        for (int& i : fittedSurfaceIndices) {
            if (i >= 0) ++i;
        }
        fittedSurfaceIndices.insert(fittedSurfaceIndices.begin(), 0);
        fittedNetCheckFailed.insert(fittedNetCheckFailed.begin(), 0);
        lists.fitNormals.resize(lists.surfaces.size() - 1, 0.0);
        lists.fitNormals.insert(lists.fitNormals.begin(), 0.0);
    }
}

bool HevKrTopFilletOperator310::RestoreSweepOffTheBall(RunLists& lists, const StandingRemnant& r,
                                                       const KrxNurbsDiPar& pace, double uPace,
                                                       const Krx3DPoint& centre, double radius) {
    using namespace hev_crossing_corner;
    const double tolerance = std::max(approxTolerance, 1e-6);
    double U0, U1, V0, V1;
    pace.GetDomain(U0, U1, V0, V1);
    // The rail at V0 lies on support 1, at V1 on support 2.
    const bool poleFirst = r.poleSupport == 1;
    const double vPole = poleFirst ? V0 : V1, vRun = poleFirst ? V1 : V0;
    const Krx3DPoint pole = PointOf(pace, uPace, vPole), start = PointOf(pace, uPace, vRun);
    const auto& supports = poleFirst ? support2FaceSurfaces : support1FaceSurfaces;
    const HevKrRefPtr<HevKrTopBody> given(poleFirst ? support2 : support1);
    if (!given || given->GetDimensionKind() != 2) return false;
    const HevKrFilletBoundaryReach limit(*given);
    const auto onLimit = [&](const Krx3DPoint& p) { return limit.Within(p, tolerance); };
    HevKrRefPtr<KrxNurbsMonoForm> arc =
        StandingArcOfBall(supports, centre, pole, start, tolerance, normalTolerance, onLimit);
    if (!arc) return false;
    double S0 = 0.0, S1 = 0.0, x[3];
    arc->GetDomain(S0, S1);
    arc->Evaluate(S1, x);
    if (!(Krx3DPoint(x[0], x[1], x[2]).DistanceTo(r.far) <= 10.0 * tolerance)) return false;
    // Along the chain: from the neighbour's end at the chain's end, to it at
    // the chain's start.
    if (!r.atEnd) arc->Reverse();
    arc->GetDomain(S0, S1);
    arc->Evaluate(S0, x);
    const Krx3DPoint from(x[0], x[1], x[2]);
    arc->Evaluate(S1, x);
    const Krx3DPoint to(x[0], x[1], x[2]);
    // The sweep's trace says nothing of the sphere: it runs over a unit
    // range from the neighbour's end.
    double t0 = 0.0, t1 = 0.0;
    r.segment->GetRange(&t0, &t1);
    t1 = t0 + 1.0;
    HevKrRefPtr<KrxNurbsDiPar> sphere = SphereOverRun(pole, centre, radius, from, to, t0, t1, V0, V1, vPole, supports,
                                                      pace, uPace, approxTolerance, normalTolerance, nullptr, r.atEnd,
                                                      arc);
    if (!sphere) return false;
    r.segment->SetFaceIndices(r.face1, r.face2);
    InsertStandingSweep(lists, r, sphere, r.face1, r.face2);
    return true;
}

int HevKrTopFilletOperator310::MakeStandingBallsExact(RunLists& lists) {
    using namespace hev_crossing_corner;
    // A new fit replaces every surface: none is a sphere of this stage yet.
    lists.exactSpheres.clear();
    int replaced = 0;
    for (size_t k = 0; k < lists.segments.size() && k < fittedSurfaceIndices.size(); ++k) {
        const int index = fittedSurfaceIndices[k];
        if (index < 0 || index >= static_cast<int>(lists.surfaces.size()) || !lists.surfaces[size_t(index)]) continue;
        // A strip a gap closes against keeps the surface the gap holds.
        const HevKrTopFilletSegment* segment = lists.segments[k].Get();
        bool atGap = false;
        for (const auto& gap : lists.gapSegments) {
            if (gap && (gap->GetFirstSegment() == segment || gap->GetSecondSegment() == segment)) atGap = true;
        }
        if (atGap) continue;
        const KrxNurbsDiPar& strip = *lists.surfaces[size_t(index)];
        double U0, U1, V0, V1;
        strip.GetDomain(U0, U1, V0, V1);
        for (const double vPole : {V0, V1}) {
            // The rail at V1 lies on support 2, at V0 on support 1.
            const auto& supports = vPole == V0 ? support2FaceSurfaces : support1FaceSurfaces;
            // The pace across: the end section of the strip before, else
            // the start of the one after, else the strip's own start.
            const KrxNurbsDiPar* pace = &strip;
            double uPace = U0;
            auto neighbour = [&](size_t at) -> const KrxNurbsDiPar* {
                if (at >= fittedSurfaceIndices.size()) return nullptr;
                const int i = fittedSurfaceIndices[at];
                if (i < 0 || i >= static_cast<int>(lists.surfaces.size()) || !lists.surfaces[size_t(i)]) return nullptr;
                return lists.surfaces[size_t(i)].Get();
            };
            double N0, N1, NV0, NV1;
            if (const KrxNurbsDiPar* before = k > 0 ? neighbour(k - 1) : nullptr) {
                before->GetDomain(N0, N1, NV0, NV1);
                if (NV0 == V0 && NV1 == V1) pace = before, uPace = N1;
            } else if (const KrxNurbsDiPar* after = neighbour(k + 1)) {
                after->GetDomain(N0, N1, NV0, NV1);
                if (NV0 == V0 && NV1 == V1) pace = after, uPace = N0;
            }
            // The running rail's support as given: its limit ends the sweep
            // (its boundary gathered only where a sweep gets that far).
            const HevKrRefPtr<HevKrTopBody> given(vPole == V0 ? support2 : support1);
            std::unique_ptr<HevKrFilletBoundaryReach> limit;
            const double limitTolerance = approxTolerance;
            std::function<bool(const Krx3DPoint&)> onLimit;
            if (given && given->GetDimensionKind() == 2 && pace != &strip) {
                onLimit = [&](const Krx3DPoint& p) {
                    if (!limit) limit = std::make_unique<HevKrFilletBoundaryReach>(*given);
                    return limit->Within(p, limitTolerance);
                };
            }
            HevKrRefPtr<KrxNurbsDiPar> sphere =
                StandingBallSphere(strip, vPole, supports, *pace, uPace, approxTolerance, normalTolerance, onLimit);
            if (!sphere) continue;
            lists.surfaces[size_t(index)] = sphere;
            if (size_t(index) < lists.fitNormals.size()) {
                Krx3DPoint at;
                const int samples = std::max(64, 4 * sphere->GetNumberOfControlPointsU());
                lists.fitNormals[size_t(index)] =
                    RailNormalFigure(*sphere, samples, {lists.segments[k].Get()}, at);
            }
            lists.exactSpheres.push_back(sphere);
            ++replaced;
            break;
        }
    }
    // The run's figure against the supports is of the surfaces it hands
    // out, not of the fits replaced.
    if (replaced > 0 && lists.fitNormals.size() == lists.surfaces.size()) {
        resultAngleDeviation = 0.0;
        for (const double normal : lists.fitNormals) resultAngleDeviation = std::max(resultAngleDeviation, normal);
    }
    return replaced;
}

namespace hev_crossing_corner {

// The difference of the normal curvatures across a joint at p = from(u, v),
// `tangent` the joint's direction there and uv p's foot on `onto`: in the
// plane square to the joint, the normals oriented alike. False where either
// has no tangent plane or curvature there.
bool CurvaturesAcrossApart(const KrxNurbsDiPar& from, double u, double v, const Krx3DVector& tangent,
                           const KrxNurbsDiPar& onto, const double (&uv)[2], double& difference) {
    Krx3DVector n0, n1;
    if (!NormalOf(from, u, v, n0) || !NormalOf(onto, uv[0], uv[1], n1)) return false;
    if (n1.Dot(n0) < 0.0) n1 = n1 * -1.0;
    Krx3DVector across = n0.Cross(tangent);
    if (!(across.Length() > 1e-12 * std::max(1e-300, tangent.Length()))) return false;
    across = across * (1.0 / across.Length());
    double k0 = 0.0, k1 = 0.0;
    if (!CurvatureAlong(from, u, v, across, n0, k0) || !CurvatureAlong(onto, uv[0], uv[1], across, n1, k1)) {
        return false;
    }
    difference = std::fabs(k0 - k1);
    return true;
}

// The side u of `from`, walked from v0 to v1 at 201 points (their
// fractions kept `margin` inside the ends), each with its foot on `onto`:
// the other side's point at the same v where the sides run in step there
// (a sphere takes its pace from the strip's end section), else the foot
// searched from the one before, the whole surface searched again where
// that lands off the side. `visit(p, v, uv)` sees each point, its v and its
// foot; false where a foot is not found.
template <class Visit>
bool WalkJointFeet(const KrxNurbsDiPar& from, double u, double v0, double v1, KrxNurbsDiPar& onto, double uOnto,
                   double tolerance, double margin, Visit&& visit) {
    constexpr int kSamples = 200;
    double uv[2] = {uOnto, v0};
    bool started = false;
    for (int i = 0; i <= kSamples; ++i) {
        const double f = std::clamp(double(i) / kSamples, margin, 1.0 - margin);
        const double v = v0 + (v1 - v0) * f;
        const Krx3DPoint p = PointOf(from, u, v);
        if (PointOf(onto, uOnto, v).DistanceTo(p) <= 1e-3 * tolerance) {
            uv[0] = uOnto, uv[1] = v;
        } else {
            double distance = started ? onto.ClosestPoint(p, uv, true) : -1.0;
            if (!(distance >= 0.0 && distance <= tolerance)) distance = onto.ClosestPoint(p, uv, false);
            if (distance < 0.0) return false;
        }
        started = true;
        visit(p, v, uv);
    }
    return true;
}

// One side of a surface: u fixed at `at` with v from t0 to t1, or (where
// !uFixed) v fixed with u running.
struct SurfaceSide {
    const KrxNurbsDiPar* surface = nullptr;
    bool uFixed = true;
    double at = 0.0, t0 = 0.0, t1 = 0.0;
    double U(double f) const { return uFixed ? at : t0 + (t1 - t0) * f; }
    double V(double f) const { return uFixed ? t0 + (t1 - t0) * f : at; }
    Krx3DPoint Point(double f) const { return PointOf(*surface, U(f), V(f)); }
    Krx3DVector Tangent(double f) const {
        const double uv[2] = {U(f), V(f)};
        Krx3DVector su, sv;
        surface->EvaluateFirstTo(uv, su, sv);
        return uFixed ? sv : su;
    }
};

// The largest distance from `from`'s points (at 64 steps) to the polyline
// through `to`'s (at 512, fine enough that its chords' sag stays far
// inside the tolerance on sides bending as the fillet's sections do).
double SideApart(const SurfaceSide& from, const SurfaceSide& to) {
    constexpr int kSteps = 64, kLineSteps = 512;
    std::vector<Krx3DPoint> line;
    for (int m = 0; m <= kLineSteps; ++m) line.push_back(to.Point(double(m) / kLineSteps));
    double largest = 0.0;
    for (int m = 0; m <= kSteps; ++m) {
        const Krx3DPoint p = from.Point(double(m) / kSteps);
        double nearest = 1e300;
        for (size_t q = 1; q < line.size(); ++q) {
            const Krx3DVector d = line[q] - line[q - 1];
            const double length2 = d.Dot(d);
            const double t = length2 > 0.0 ? std::clamp((p - line[q - 1]).Dot(d) / length2, 0.0, 1.0) : 0.0;
            nearest = std::min(nearest, p.DistanceTo(line[q - 1] + d * t));
        }
        largest = std::max(largest, nearest);
    }
    return largest;
}

// Of the four sides of `patch`, the one lying along `side` (the smallest
// of the largest distances either way).
SurfaceSide SideAlong(const KrxNurbsDiPar& patch, const SurfaceSide& side, double& apart) {
    double U0, U1, V0, V1;
    patch.GetDomain(U0, U1, V0, V1);
    const SurfaceSide sides[4] = {{&patch, true, U0, V0, V1}, {&patch, true, U1, V0, V1},
                                  {&patch, false, V0, U0, U1}, {&patch, false, V1, U0, U1}};
    apart = 1e300;
    SurfaceSide best = sides[0];
    for (const SurfaceSide& candidate : sides) {
        const double d = std::max(SideApart(candidate, side), SideApart(side, candidate));
        if (d < apart) apart = d, best = candidate;
    }
    return best;
}

// One side `from` walked against its feet on `onto` (the first searched
// over the whole surface from `start`, each next from the one before, the
// whole surface again where that lands farther than `tolerance`) for the
// difference of the normal curvatures across the joint (in the tangent
// plane square to it, the normals oriented alike); with `onlyOn` the
// points whose foot lies farther than `tolerance` (where the side leaves
// `onto`) are left out. The side is walked at 201 even points and closer
// towards each end, steps halved down to a millionth of the side: a patch
// fitted to a strip's section bends hardest across it where its sides
// close together, within a few hundredths of the end of a side some tens
// long, and nothing of a side is left out there. Only an end where the
// patch meets a sharp edge of its supports (or collapses) has no curvature
// across to tell, its figure growing without bound towards it where a bend
// in the patch levels off: a point near the end without a tangent plane,
// a figure beyond `limit` (a thousand times the joint's own curvature, no
// bend of a patch) or, over the eight halvings nearest the end, a growth
// by more than half at the median halving. Such an end is kept `margin`
// away, and further along the figure's tail falling away from it, up to
// where that stops falling. The largest of the walk is then searched
// between its neighbours by golden section, kept in `largest` if larger,
// and where it lies in `worst`. False where a foot is not found.
bool WalkCurvatureApart(const SurfaceSide& from, KrxNurbsDiPar& onto, const double (&start)[2], double tolerance,
                        double margin, double limit, bool onlyOn, double& largest, Krx3DPoint* worst) {
    constexpr int kSamples = 200, kHalvings = 13;
    std::vector<double> fractions;
    for (int i = 0; i <= kSamples; ++i) fractions.push_back(double(i) / kSamples);
    double step = 0.5 / kSamples;
    for (int h = 0; h < kHalvings; ++h, step *= 0.5) {
        fractions.push_back(step);
        fractions.push_back(1.0 - step);
    }
    std::sort(fractions.begin(), fractions.end());
    double uv[2] = {start[0], start[1]};
    // The difference at fraction f, its foot searched from `near`; -1
    // where the surfaces have no curvature across there.
    auto apartAt = [&](double f, double (&near)[2], bool started, bool& found) {
        const Krx3DPoint p = from.Point(f);
        double distance = started ? onto.ClosestPoint(p, near, true) : -1.0;
        if (!(distance >= 0.0 && distance <= tolerance)) distance = onto.ClosestPoint(p, near, false);
        found = distance >= 0.0;
        double difference = 0.0;
        if (!found || (onlyOn && !(distance <= tolerance)) ||
            !CurvaturesAcrossApart(*from.surface, from.U(f), from.V(f), from.Tangent(f), onto, near, difference)) {
            return -1.0;
        }
        return difference;
    };
    std::vector<double> figures(fractions.size(), -1.0);
    std::vector<std::array<double, 2>> feet(fractions.size());
    for (size_t i = 0; i < fractions.size(); ++i) {
        bool found = false;
        figures[i] = apartAt(fractions[i], uv, i > 0, found);
        if (!found) return false;
        feet[i] = {uv[0], uv[1]};
    }
    // The ends whose figure grows without bound.
    const size_t count = fractions.size();
    auto unbounded = [&](bool atStart) {
        if (figures[atStart ? 0 : count - 1] > limit) return true;
        std::vector<double> growths;
        for (int h = 1; h <= 8; ++h) {
            const double nearer = figures[atStart ? size_t(h) : count - 1 - size_t(h)];
            const double farther = figures[atStart ? size_t(h) + 1 : count - 2 - size_t(h)];
            if (nearer > limit || farther > limit || (nearer < 0.0 && farther >= 0.0)) return true;
            growths.push_back(farther > 0.0 && nearer >= 0.0 ? nearer / farther : 0.0);
        }
        std::nth_element(growths.begin(), growths.begin() + 4, growths.end());
        return growths[4] > 1.5;
    };
    double low = unbounded(true) ? margin : 0.0, high = unbounded(false) ? 1.0 - margin : 1.0;
    // The figure's tail falling away from such an end is the same corner's:
    // left out up to where it stops falling.
    if (low > 0.0) {
        size_t j = 0;
        while (j + 1 < count && fractions[j] < low) ++j;
        while (j + 1 < count && figures[j] >= 0.0 && figures[j + 1] >= 0.0 && figures[j + 1] < figures[j]) ++j;
        low = fractions[j];
    }
    if (high < 1.0) {
        size_t j = count - 1;
        while (j > 0 && fractions[j] > high) --j;
        while (j > 0 && figures[j] >= 0.0 && figures[j - 1] >= 0.0 && figures[j - 1] < figures[j]) --j;
        high = fractions[j];
    }
    size_t best = 0;
    for (size_t i = 0; i < count; ++i) {
        if (fractions[i] < low || fractions[i] > high) figures[i] = -1.0;
        if (figures[i] > figures[best]) best = i;
    }
    if (!(figures[best] >= 0.0)) return true;
    double bestF = fractions[best], bestFigure = figures[best];
    // Golden section between the largest sample's neighbours.
    const double golden = 0.5 * (std::sqrt(5.0) - 1.0);
    double a = fractions[best > 0 ? best - 1 : best], b = fractions[std::min(best + 1, fractions.size() - 1)];
    double near[2] = {feet[best][0], feet[best][1]};
    auto value = [&](double f) {
        bool found = false;
        const double figure = f < low || f > high ? -1.0 : apartAt(f, near, true, found);
        if (figure > bestFigure) bestFigure = figure, bestF = f;
        return figure;
    };
    double x1 = b - golden * (b - a), x2 = a + golden * (b - a);
    double f1 = value(x1), f2 = value(x2);
    for (int k = 0; k < 40 && b - a > 1e-12; ++k) {
        if (f1 >= f2) {
            b = x2, x2 = x1, f2 = f1;
            x1 = b - golden * (b - a);
            f1 = value(x1);
        } else {
            a = x1, x1 = x2, f1 = f2;
            x2 = a + golden * (b - a);
            f2 = value(x2);
        }
    }
    if (bestFigure > largest) {
        largest = bestFigure;
        if (worst != nullptr) *worst = from.Point(bestF);
    }
    return true;
}

// The largest difference of the normal curvatures across the joint along
// `side` of one surface and `otherSide` of `other`, each side walked
// against the other surface (WalkCurvatureApart); -1 where a foot is not
// found.
double SidesCurvatureApart(const SurfaceSide& side, KrxNurbsDiPar& surface, const SurfaceSide& otherSide,
                           KrxNurbsDiPar& other, double tolerance, double margin, double limit,
                           Krx3DPoint* worst) {
    double largest = -1.0;
    const double startOther[2] = {otherSide.U(0.0), otherSide.V(0.0)}, startSide[2] = {side.U(0.0), side.V(0.0)};
    if (!WalkCurvatureApart(side, other, startOther, tolerance, margin, limit, false, largest, worst) ||
        !WalkCurvatureApart(otherSide, surface, startSide, tolerance, margin, limit, false, largest, worst)) {
        return -1.0;
    }
    return largest;
}

// Of the four sides of `patch`, the one lying on `surface` over the longest
// stretch (its points' feet on `surface` within `tolerance`, at 65 points),
// with that stretch's length: a strip trimmed under the patch meets it
// along part of a side, not along the strip's end section.
SurfaceSide SideOnSurface(const KrxNurbsDiPar& patch, KrxNurbsDiPar& surface, double tolerance, double& length) {
    double U0, U1, V0, V1;
    patch.GetDomain(U0, U1, V0, V1);
    const SurfaceSide sides[4] = {{&patch, true, U0, V0, V1}, {&patch, true, U1, V0, V1},
                                  {&patch, false, V0, U0, U1}, {&patch, false, V1, U0, U1}};
    length = 0.0;
    SurfaceSide best = sides[0];
    for (const SurfaceSide& side : sides) {
        double on = 0.0, uv[2] = {0.0, 0.0};
        bool before = false;
        Krx3DPoint previous;
        for (int m = 0; m <= 64; ++m) {
            const Krx3DPoint p = side.Point(m / 64.0);
            // A foot within the tolerance searched from the one before
            // tells as much as the nearest one: the whole surface is
            // searched only where it is not found so.
            double distance = m > 0 ? surface.ClosestPoint(p, uv, true) : -1.0;
            if (!(distance >= 0.0 && distance <= tolerance)) distance = surface.ClosestPoint(p, uv, false);
            const bool here = distance >= 0.0 && distance <= tolerance;
            if (here && before) on += p.DistanceTo(previous);
            before = here;
            previous = p;
        }
        if (on > length) length = on, best = side;
    }
    return best;
}

}  // namespace hev_crossing_corner

double HevKrTopFilletOperator310::JointAngleByFeet(const RunLists& lists, int j, Krx3DPoint* worst) const {
    using namespace hev_crossing_corner;
    const int n = static_cast<int>(lists.surfaces.size());
    const int k = (j + 1) % std::max(1, n);
    if (j < 0 || j >= n || k == j || !lists.surfaces[size_t(j)] || !lists.surfaces[size_t(k)]) return -1.0;
    KrxNurbsDiPar& a = *lists.surfaces[size_t(j)];
    KrxNurbsDiPar& b = *lists.surfaces[size_t(k)];
    double A0, A1, AV0, AV1, B0, B1, BV0, BV1;
    a.GetDomain(A0, A1, AV0, AV1);
    b.GetDomain(B0, B1, BV0, BV1);
    // The normal at (u, v), or just inside where a side collapses there.
    auto normalNear = [](const KrxNurbsDiPar& s, double u, double v, Krx3DVector& normal) {
        double U0, U1, V0, V1;
        s.GetDomain(U0, U1, V0, V1);
        for (const double step : {0.0, 1e-6, 1e-4}) {
            const double uu = std::clamp(u, U0 + step * (U1 - U0), U1 - step * (U1 - U0));
            const double vv = std::clamp(v, V0 + step * (V1 - V0), V1 - step * (V1 - V0));
            if (NormalOf(s, uu, vv, normal)) return true;
        }
        return false;
    };
    // Each side sampled and measured against the other surface, so that
    // neither side's parameters decide where the joint is looked at.
    double largest = -1.0;
    auto measure = [&](const KrxNurbsDiPar& from, double u, double v0, double v1, KrxNurbsDiPar& onto, double uOnto) {
        bool normals = true;
        const bool walked =
            WalkJointFeet(from, u, v0, v1, onto, uOnto, approxTolerance, 0.0,
                          [&](const Krx3DPoint& p, double v, const double (&uv)[2]) {
                              Krx3DVector n0, n1;
                              if (!normals) return;
                              if (!normalNear(from, u, v, n0) || !normalNear(onto, uv[0], uv[1], n1)) {
                                  normals = false;
                                  return;
                              }
                              const double angle = LineAngle(n0, n1);
                              if (angle > largest) {
                                  largest = angle;
                                  if (worst != nullptr) *worst = p;
                              }
                          });
        return walked && normals;
    };
    if (!measure(a, A1, AV0, AV1, b, B0) || !measure(b, B0, BV0, BV1, a, A1)) return -1.0;
    return largest;
}

double HevKrTopFilletOperator310::JointCurvatureByFeet(const RunLists& lists, int j, Krx3DPoint* worst,
                                                        double margin) const {
    using namespace hev_crossing_corner;
    const int n = static_cast<int>(lists.surfaces.size());
    const int k = (j + 1) % std::max(1, n);
    if (j < 0 || j >= n || k == j || !lists.surfaces[size_t(j)] || !lists.surfaces[size_t(k)]) return -1.0;
    KrxNurbsDiPar& a = *lists.surfaces[size_t(j)];
    KrxNurbsDiPar& b = *lists.surfaces[size_t(k)];
    double A0, A1, AV0, AV1, B0, B1, BV0, BV1;
    a.GetDomain(A0, A1, AV0, AV1);
    b.GetDomain(B0, B1, BV0, BV1);
    double largest = -1.0;
    // Each side sampled and measured against its foot on the other, the
    // side's ends a thousandth inside (where a side collapses to a point it
    // has no tangent plane, and a point left without one is left out).
    auto measure = [&](const KrxNurbsDiPar& from, double u, double v0, double v1, KrxNurbsDiPar& onto, double uOnto) {
        return WalkJointFeet(from, u, v0, v1, onto, uOnto, approxTolerance, margin,
                             [&](const Krx3DPoint& p, double v, const double (&uv)[2]) {
                                 const double at[2] = {u, v};
                                 Krx3DVector su, sv;
                                 from.EvaluateFirstTo(at, su, sv);
                                 double difference = 0.0;
                                 if (!CurvaturesAcrossApart(from, u, v, sv, onto, uv, difference)) return;
                                 if (difference > largest) {
                                     largest = difference;
                                     if (worst != nullptr) *worst = p;
                                 }
                             });
    };
    if (!measure(a, A1, AV0, AV1, b, B0) || !measure(b, B0, BV0, BV1, a, A1)) return -1.0;
    return largest;
}

bool HevKrTopFilletOperator310::JointsHoldCurvature(const RunLists& lists) {
    using namespace hev_crossing_corner;
    jointCurvatureFigures.clear();
    if (support1Continuity < 2 && support2Continuity < 2) return true;
    const int n = static_cast<int>(lists.surfaces.size());
    // The largest normal curvature of a surface's section at u.
    auto sectionCurvature = [](const KrxNurbsDiPar& s, double u) {
        double U0, U1, V0, V1;
        s.GetDomain(U0, U1, V0, V1);
        double largest = 0.0;
        for (int i = 0; i <= 200; ++i) {
            const double v = V0 + (V1 - V0) * i / 200.0;
            const double uv[2] = {u, v};
            Krx3DVector su, sv, normal;
            s.EvaluateFirstTo(uv, su, sv);
            if (!NormalOf(s, u, v, normal) || !(sv.Length() > 0.0)) continue;
            double k = 0.0;
            if (CurvatureAlong(s, u, v, sv * (1.0 / sv.Length()), normal, k)) largest = std::max(largest, std::fabs(k));
        }
        return largest;
    };
    const double ball = GetMaxRadius() > 0.0 ? 1.0 / GetMaxRadius() : 0.0;
    double worstExcess = 0.0;
    Krx3DPoint worstPoint;
    // A corner patch a gap segment put between two strips (or in place of
    // one) closes its joints, but meets its neighbours with curvatures of
    // its own: those joints are measured as the strips' ones. A crossing
    // corner, between strips cut for it, was measured as it was built,
    // its collapsed crossing left out.
    auto isPatch = [&](int index) {
        for (const auto& p : lists.patches) if (p.second == index) return true;
        return false;
    };
    auto isCut = [&](int index) {
        for (const auto& c : lists.cutStrips) if (c.second == index) return true;
        return false;
    };
    auto gapPatchJoint = [&](int i, int k) {
        if (i < 0 || k < 0 || i >= n || k >= n || i == k || !lists.surfaces[size_t(i)] || !lists.surfaces[size_t(k)]) {
            return false;
        }
        return (isPatch(i) && !isCut(k) && !isPatch(k)) || (isPatch(k) && !isCut(i) && !isPatch(i));
    };
    for (size_t j = 0; j < lists.junctionFlags.size(); ++j) {
        const int i = static_cast<int>(j), k = (i + 1) % std::max(1, n);
        const bool patchBeside = lists.junctionFlags[j] == -2 && gapPatchJoint(i, k);
        if (lists.junctionFlags[j] <= 0 && !patchBeside) continue;
        if (i >= n || k == i || !lists.surfaces[size_t(i)] || !lists.surfaces[size_t(k)]) continue;
        double A0, A1, AV0, AV1, B0, B1, BV0, BV1;
        lists.surfaces[size_t(i)]->GetDomain(A0, A1, AV0, AV1);
        lists.surfaces[size_t(k)]->GetDomain(B0, B1, BV0, BV1);
        Krx3DPoint at;
        double apart = -1.0, scale = 0.0;
        bool trimmed = false;
        if (!patchBeside) {
            // A joint where the supports touch has a section collapsed to a
            // point, and no curvature across to tell.
            const KrxNurbsDiPar& before = *lists.surfaces[size_t(i)];
            if (!(PointOf(before, A1, AV0).DistanceTo(PointOf(before, A1, AV1)) > 0.1 * GetMaxRadius())) continue;
            apart = JointCurvatureByFeet(lists, i, &at, 1e-3);
            scale = std::max({sectionCurvature(*lists.surfaces[size_t(i)], A1),
                              sectionCurvature(*lists.surfaces[size_t(k)], B0), ball});
        } else {
            // The patch's side lying along the strip's end section (its
            // own points or fitted to them, or turned there) is walked
            // against the section and the section against the patch, up
            // to the point where the patch closes between its strips.
            const bool stripAfter = isPatch(i);
            KrxNurbsDiPar& strip = *lists.surfaces[size_t(stripAfter ? k : i)];
            KrxNurbsDiPar& patch = *lists.surfaces[size_t(stripAfter ? i : k)];
            const double stripU = stripAfter ? B0 : A1;
            const SurfaceSide section{&strip, true, stripU, stripAfter ? BV0 : AV0, stripAfter ? BV1 : AV1};
            if (!(section.Point(0.0).DistanceTo(section.Point(1.0)) > 0.1 * GetMaxRadius())) continue;
            double sidesApart = 0.0;
            const SurfaceSide side = SideAlong(patch, section, sidesApart);
            if (sidesApart <= 2.0 * approxTolerance) {
                scale = std::max(
                    {sectionCurvature(strip, stripU), side.uFixed ? sectionCurvature(patch, side.at) : 0.0, ball});
                apart =
                    SidesCurvatureApart(section, strip, side, patch, 2.0 * approxTolerance, 0.02, 1e3 * scale, &at);
            } else {
                // None of the patch's sides lies along the whole section:
                // the strip is trimmed under the patch, and meets it along
                // the part of a side lying on the strip, walked against its
                // feet on the strip where they lie within the tolerance (a
                // stretch shorter than a tenth of the radius is no joint
                // but a corner the patch touches).
                double along = 0.0;
                const SurfaceSide onStrip = SideOnSurface(patch, strip, 2.0 * approxTolerance, along);
                if (!(along > 0.1 * GetMaxRadius())) continue;
                scale = std::max({sectionCurvature(strip, stripU),
                                  onStrip.uFixed ? sectionCurvature(patch, onStrip.at) : 0.0, ball});
                double U0, U1, V0, V1;
                strip.GetDomain(U0, U1, V0, V1);
                const double start[2] = {0.5 * (U0 + U1), 0.5 * (V0 + V1)};
                apart = -1.0;
                trimmed = true;
                if (!WalkCurvatureApart(onStrip, strip, start, 2.0 * approxTolerance, 0.02, 1e3 * scale, true, apart,
                                        &at)) {
                    apart = -1.0;
                }
            }
        }
        // A joint with no foot across is counted beyond the normal
        // tolerance by the joints' angle figure already.
        if (apart < 0.0) continue;
        if (!(scale > 0.0)) continue;
        const double bound = jointCurvatureShare * scale;
        jointCurvatureFigures.push_back({i, patchBeside, apart, bound, at, trimmed});
        const double excess = apart / bound;
        if (excess > 1.0 && excess > worstExcess) {
            worstExcess = excess;
            worstPoint = at;
        }
    }
    if (!(worstExcess > 1.0)) return true;
    RefuseResult(nullptr);
    jointsMissCurvature = true;
    jointRefusalAt = worstPoint;
    jointRefusalKey = "FilletJointCurvatureApart";
    if (!holdJointRefusal) PostJointRefusal();
    return false;
}

bool HevKrTopFilletOperator310::StripsFoldNowhere(const RunLists& lists) {
    using namespace hev_crossing_corner;
    // A strip rolling round a rounded edge whose contact on the other
    // support nearly stands still (the edge about as tight as the strip's
    // section reaches) may have that contact turn back on itself in loops
    // far smaller than the tolerance: between the turns the strip lies
    // inside out, its normal reversed, and at each turn it has none. Along
    // a rail the normal turns smoothly with its support's, so a reversal
    // between neighbouring points is such a fold. Only strips of
    // curvature-continuous sections have contacts that can stand nearly
    // still so (a ball's contact follows the rounded edge at the radius
    // less the ball's). Strips cut by a corner or trimmed at a gap keep
    // only part of their surface, whose rest runs on past where their
    // contacts cross and may fold there, and corner patches close to a
    // point: they are judged by the corners' own checks. Rails collapsed
    // to a point have no contact to turn back along.
    const bool curvatureAsked = support1Continuity >= 2 || support2Continuity >= 2;
    if (!curvatureAsked) return true;
    constexpr int kSamples = 2000;
    for (size_t index = 0; index < lists.surfaces.size(); ++index) {
        const auto& surface = lists.surfaces[index];
        if (!surface) continue;
        const int at = static_cast<int>(index);
        bool partOnly = false, strip = false;
        for (const auto& c : lists.cutStrips) partOnly = partOnly || c.second == at;
        for (const auto& t : lists.trimCurves) partOnly = partOnly || t.second == at;
        for (const auto& p : lists.patches) partOnly = partOnly || p.second == at;
        for (const auto& segment : lists.segments) strip = strip || (segment && segment->GetAuxiliaryValue() == at);
        if (partOnly || !strip) continue;
        double U0, U1, V0, V1;
        surface->GetDomain(U0, U1, V0, V1);
        for (const double v : {V0, V1}) {
            double railLength = 0.0;
            for (int k = 1; k <= 64; ++k) {
                railLength += PointOf(*surface, U0 + (U1 - U0) * (k - 1) / 64, v)
                                  .DistanceTo(PointOf(*surface, U0 + (U1 - U0) * k / 64, v));
            }
            if (!(railLength > approxTolerance)) continue;
            bool have = false;
            Krx3DVector before;
            Krx3DPoint beforeAt;
            for (int k = 0; k <= kSamples; ++k) {
                const double u = U0 + (U1 - U0) * k / kSamples;
                const double uv[2] = {u, v};
                Krx3DVector su, sv;
                surface->EvaluateFirstTo(uv, su, sv);
                Krx3DVector n = su.Cross(sv);
                const double length = n.Length(), scale = su.Length() * sv.Length();
                if (!(length > 1e-9 * scale) || !(scale > 0.0)) continue;
                n = n * (1.0 / length);
                const Krx3DPoint at = PointOf(*surface, u, v);
                // Where the section is a point (the supports touching there),
                // the strip has no normal: what the derivatives give there
                // points anywhere. Beside it the normal is the strip's own.
                if (!(at.DistanceTo(PointOf(*surface, u, v == V0 ? V1 : V0)) > 1e-6 * approxTolerance)) continue;
                if (have && n.Dot(before) < 0.0) {
                    const Krx3DPoint where = beforeAt + (at - beforeAt) * 0.5;
                    RefuseResult(nullptr);
                    jointsMissCurvature = true;
                    jointRefusalAt = where;
                    jointRefusalKey = "FilletCornerNotClosedAtRoundedEdge";
                    if (!holdJointRefusal) PostJointRefusal();
                    return false;
                }
                have = true;
                before = n;
                beforeAt = at;
            }
        }
    }
    return true;
}

int HevKrTopFilletOperator310::OpenJointWhereStripsMeet(const RunLists& lists) const {
    // Two strips left apart whose contacts on one support still meet there
    // (within the position tolerance, or pinched to a point as the touching
    // corner takes it) bound a corner that nothing closed: the fillet would
    // have a hole between their end sections.
    const size_t count = lists.segments.size();
    for (size_t j = 0; j < lists.junctionFlags.size() && count > 1; ++j) {
        if (lists.junctionFlags[j] != -1) continue;
        HevKrTopFilletSegment310* a = lists.segments[j % count].Get();
        HevKrTopFilletSegment310* b = lists.segments[(j + 1) % count].Get();
        if (a == nullptr || b == nullptr || a == b) continue;
        if (SupportWhereContactsMeet(*a, *b) != 0) return static_cast<int>(j);
    }
    return -1;
}

void HevKrTopFilletOperator310::PostJointRefusal() {
    const Krx3DPoint& p = jointRefusalAt;
    const std::string where = HevKrFormatC("(%.3f, %.3f, %.3f)", p[0], p[1], p[2]);
    PostErrorMessage(jointRefusalKey, kFilletGroup, {Utf8ToWString(where)}, HevKrMessageError);
}
