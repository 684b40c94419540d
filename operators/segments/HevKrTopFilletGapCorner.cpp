// The three-sided closing of a fillet gap: the corner the two fillet surfaces
// leave on the support, bounded by a curve on the support and the end
// sections of both fillets, with the support chosen among candidates and the
// closing mode that sends short or overlapping segments to the four-sided
// closing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "kernel/blends/Krx3SideBlend.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxCurveShaping.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxDistanceSolvers.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopSectionOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/HevKrTopFilletSolvers.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

const double kFiveDegrees = 0.0872664626;

double Distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void Evaluate(const KrxNurbsDiPar* s, const double* uv, double* point, double* du) {
    std::vector<double> S, Su, Sv;
    s->EvaluateFirst(uv, S, Su, Sv);
    for (int c = 0; c < 3; ++c) {
        point[c] = S[c];
        if (du != nullptr) du[c] = Su[c];
    }
}

// Foot of the normal projection and the unit normal there; the distance, or
// -1 when there is none.
double Foot(KrxNurbsDiPar* surface, const double* point, double* uv, double* foot, double* normal) {
    const double d = PointSurfaceDistance(surface, Krx3DPoint(point), uv, false);
    if (d < 0.0) return -1.0;
    Krx3DPoint p;
    Krx3DVector n;
    surface->EvaluatePointNormalTo(uv, p, n);
    foot[0] = p.GetX(), foot[1] = p.GetY(), foot[2] = p.GetZ();
    normal[0] = n.GetX(), normal[1] = n.GetY(), normal[2] = n.GetZ();
    return d;
}

double LineAngle(const double* a, const double* b) {
    const double na = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double nb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (na <= 0.0 || nb <= 0.0) return M_PI / 2;
    const double c = std::max(-1.0, std::min(1.0, (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (na * nb)));
    const double angle = std::acos(c);
    return std::min(angle, M_PI - angle);
}

// The piece a segment ends with at its start or end: a segment that took
// short pieces in there (mini segments joined on both contacts) ends where
// the last of them ends, on the faces that piece lies on, and so does the
// strip fitted over them.
HevKrTopFilletSegment* PieceAtEnd(HevKrTopFilletSegment* segment, bool atStart) {
    while (segment != nullptr) {
        HevKrTopFilletSegment* next = atStart ? segment->GetStartNeighbour() : segment->GetEndNeighbour();
        if (next == nullptr || (atStart ? segment->GetStartLinkCode() : segment->GetEndLinkCode()) != 0) break;
        segment = next;
    }
    return segment;
}

// Rail points of a segment at its range start or end (first and second
// rail), those of the piece it ends with there; false when the segment
// cannot evaluate them.
bool RailPoints(HevKrTopFilletSegment* segment, bool atStart, double* first, double* second) {
    segment = PieceAtEnd(segment, atStart);
    if (segment == nullptr) return false;
    double l1, l2;
    for (int c = 0; c < 3; ++c) first[c] = second[c] = NAN;
    segment->GetEndExtensions(atStart, &l1, &l2, first, second);
    return std::isfinite(first[0]) && std::isfinite(second[0]);
}

// Whether the control polygon of the row curve runs without turning back,
// or, where it turns back, the curve raised to order 8 does not.
bool RowRunsOn(const KrxNurbsDiPar& patch, int row) {
    HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(patch.GetControlRowCurve(row, false));
    if (!curve) return false;
    const int n = curve->GetNumberOfControlPoints();
    Krx3DPoint previous, current;
    bool turns = false;
    Krx3DVector leg;
    for (int k = 0; k < n && !turns; ++k) {
        curve->GetControlPoint(0, k, current);
        if (k >= 1) {
            const Krx3DVector next = current - previous;
            if (k >= 2 && next.Dot(leg) < 0.0) turns = true;
            leg = next;
        }
        previous = current;
    }
    return !turns || curve->CheckControlPolygonElevated(8);
}

// The three-sided patch's control net: every polygon across v, and every
// polygon along u but the last. The row of control points along v = 1 lies
// outside the patch's three-sided region but for the apex, where a patch
// whose sides arrive along one line from opposite sides (the apex of a
// rolling ball turning round a sharp edge) has no u-derivative, and the row
// turns back there without the patch folding anywhere inside its region.
bool CheckNet(const KrxNurbsDiPar& patch) {
    if (!patch.CheckControlPoints() || !patch.CheckControlPolygons(1, nullptr, true, false, nullptr, nullptr, 8)) {
        return false;
    }
    const int rows = patch.GetNumberOfControlPointsV();
    for (int row = 0; row + 1 < rows; ++row) {
        if (!RowRunsOn(patch, row)) return false;
    }
    return true;
}

// The section of a fillet surface by a plane through its point at the apex,
// as a curve in the surface's own parameters from the apex (on the inner
// rail) to the gap rail v = gapV: at n + 1 evenly spaced v the u where the
// surface meets the plane (Newton from the previous one), joined by cubic
// pieces with the section's tangents, parametrised by chord length. The
// pieces are doubled until their middles lie within a tenth of the tolerance
// of the plane. Its ends lie on the rails exactly and it stays inside the
// surface's domain, so a cut along it ends on the strip's boundary and never
// runs off the face, as a section traced in space and fitted may by a hair
// where the strip meets its support tangentially. Null when at some v the
// plane is not found on the strip.
HevKrRefPtr<KrxNurbsPCurve> PlaneSectionOnSurface(KrxNurbsDiPar* surface, const double* apex, double gapV,
                                                  const Krx3DPoint& origin, const Krx3DVector& normal,
                                                  double tolerance) {
    double U0, U1, V0, V1;
    surface->GetDomain(U0, U1, V0, V1);
    const double vA = apex[1];
    if (!(std::fabs(gapV - vA) > 1e-9 * std::max(1.0, std::fabs(V1 - V0)))) return {};
    auto height = [&](double u, double v, Krx3DVector* su, Krx3DVector* sv) {
        const double uv[2] = {u, v};
        Krx3DPoint point;
        surface->EvaluatePointTo(uv, point);
        if (su != nullptr) surface->EvaluateFirstTo(uv, *su, *sv);
        return normal.Dot(point - origin);
    };
    // The u on the plane at v, from the guess; false when Newton does not
    // settle inside the domain.
    auto solve = [&](double v, double& u) {
        for (int k = 0; k < 40; ++k) {
            Krx3DVector su, sv;
            const double f = height(u, v, &su, &sv);
            const double slope = normal.Dot(su);
            if (std::fabs(f) < 1e-11 * std::max(1.0, su.Length() * (U1 - U0))) return true;
            if (!(std::fabs(slope) > 1e-14)) return false;
            const double next = std::clamp(u - f / slope, U0, U1);
            if (next == u) return std::fabs(f) <= 1e-3 * tolerance;
            u = next;
        }
        return std::fabs(height(u, v, nullptr, nullptr)) <= 1e-3 * tolerance;
    };
    const double sign = gapV > vA ? 1.0 : -1.0;
    for (int n = 8; n <= 512; n *= 2) {
        std::vector<double> us(size_t(n) + 1), vs(size_t(n) + 1);
        std::vector<Krx3DPoint> points(size_t(n) + 1);
        std::vector<double> tangents(2 * (size_t(n) + 1));
        bool ok = true;
        double u = apex[0];
        for (int j = 0; j <= n && ok; ++j) {
            const double v = j == n ? gapV : vA + (gapV - vA) * j / n;
            ok = solve(v, u);
            if (!ok) break;
            Krx3DVector su, sv;
            height(u, v, &su, &sv);
            // Along the section n.(Su du + Sv dv) = 0; the step runs towards
            // the gap rail and has unit length in space.
            double du = normal.Dot(sv), dv = -normal.Dot(su);
            if (dv * sign < 0.0) du = -du, dv = -dv;
            const double speed = (su * du + sv * dv).Length();
            if (!(speed > 1e-14) || !(std::fabs(dv) > 1e-14 * std::fabs(du))) {
                ok = false;
                break;
            }
            us[size_t(j)] = u, vs[size_t(j)] = v;
            tangents[2 * size_t(j)] = du / speed, tangents[2 * size_t(j) + 1] = dv / speed;
            const double uv[2] = {u, v};
            surface->EvaluatePointTo(uv, points[size_t(j)]);
        }
        if (!ok) return {};
        std::vector<double> knots(size_t(n) + 1, 0.0), values;
        std::vector<int> multiplicities(size_t(n) + 1, 3);
        multiplicities.front() = multiplicities.back() = 4;
        for (int j = 0; j < n; ++j) {
            const double h = points[size_t(j)].DistanceTo(points[size_t(j) + 1]);
            if (!(h > 1e-9)) return {};
            knots[size_t(j) + 1] = knots[size_t(j)] + h;
        }
        auto clampedPush = [&](double x, double y) {
            values.push_back(std::clamp(x, U0, U1));
            values.push_back(std::clamp(y, V0, V1));
        };
        for (int j = 0; j < n; ++j) {
            const size_t a = size_t(j), b = a + 1;
            const double third = (knots[b] - knots[a]) / 3.0;
            if (j == 0) clampedPush(us[a], vs[a]);
            clampedPush(us[a] + third * tangents[2 * a], vs[a] + third * tangents[2 * a + 1]);
            clampedPush(us[b] - third * tangents[2 * b], vs[b] - third * tangents[2 * b + 1]);
            clampedPush(us[b], vs[b]);
        }
        KrxKnotVector vector(4, n + 1, knots.data(), multiplicities.data());
        if (vector.GetNumberOfControlPoints() != static_cast<int>(values.size() / 2)) return {};
        KrxNurbsMonoForm form(values, vector, 2, 1, false);
        // The middle of each piece against the plane.
        double worst = 0.0;
        for (int j = 0; j < n; ++j) {
            const double t = 0.5 * (knots[size_t(j)] + knots[size_t(j) + 1]);
            double uv[3] = {0.0, 0.0, 0.0};
            form.Evaluate(t, uv);
            worst = std::max(worst, std::fabs(height(uv[0], uv[1], nullptr, nullptr)));
        }
        if (worst <= 0.1 * tolerance) {
            return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(form, surface));
        }
    }
    return {};
}

}  // namespace

bool HevKrTopFilletGapSegment210::Compute() {
    m_lowerContinuity = false;
    m_patchNormalAngle = 0.0;
    // 1. Both fillet surfaces, or the four-sided closing at an end face.
    if (!m_firstSurface || !m_secondSurface) return false;
    if (m_endFace) return ComputeAgainstEndFace();
    KrxNurbsDiPar* A = m_firstSurface.Get();
    KrxNurbsDiPar* B = m_secondSurface.Get();
    const int gapBoundary = m_side == 1 ? 0 : 2;
    const int innerBoundary = m_side == 1 ? 2 : 0;
    double UA0, UA1, VA0, VA1, UB0, UB1, VB0, VB1;
    A->GetDomain(UA0, UA1, VA0, VA1);
    B->GetDomain(UB0, UB1, VB0, VB1);

    // 2. Corners on the gap rail.
    double cornerA[2] = {UA1, m_side == 1 ? VA0 : VA1};
    double cornerB[2] = {UB0, m_side == 1 ? VB0 : VB1};
    double railA[2][3], railB[2][3];
    bool haveA = RailPoints(m_firstSegment.Get(), false, railA[0], railA[1]);
    bool haveB = RailPoints(m_secondSegment.Get(), true, railB[0], railB[1]);
    if (haveA && haveB) {
        PointBoundaryDistance(gapBoundary, A, Krx3DPoint(railA[m_side == 1 ? 0 : 1]), cornerA, 3);
        PointBoundaryDistance(gapBoundary, B, Krx3DPoint(railB[m_side == 1 ? 0 : 1]), cornerB, 3);
    }
    double PA[3], TA[3], PB[3], TB[3];
    Evaluate(A, cornerA, PA, TA);
    Evaluate(B, cornerB, PB, TB);

    // 3. Apex where the inner rails come closest.
    double apexA[2] = {UA1, 0.0}, apexB[2] = {UB0, 0.0};
    const double squared = BoundaryBoundaryDistance(innerBoundary, A, innerBoundary, B, apexA, apexB);
    if (squared < 0.0) return false;
    double innerDistance = std::sqrt(squared);

    // 4. No gap: inner rails meet and the gap-rail points at the apex too.
    if (innerDistance < 0.001) {
        const double gapV = m_side == 1 ? 0.0 : 1.0;
        const double atA[2] = {apexA[0], gapV}, atB[2] = {apexB[0], gapV};
        double qa[3], qb[3];
        Evaluate(A, atA, qa, nullptr);
        Evaluate(B, atB, qb, nullptr);
        if (Distance(qa, qb) < 0.001) return false;
    }

    // 5. Support among the candidates.
    if (!m_support && !m_supportCandidates.empty()) {
        int bestSum = -1, bestX = -1, bestY = -1;
        double sum = 0.0, smallX = 0.0, smallY = 0.0, normalX[3] = {0, 0, 0}, normalY[3] = {0, 0, 0};
        for (size_t i = 0; i < m_supportCandidates.size(); ++i) {
            KrxNurbsDiPar* candidate = m_supportCandidates[i].Get();
            double uvA[2] = {0, 0}, uvB[2] = {0, 0}, footA[3], footB[3], nA[3], nB[3];
            const double x = Foot(candidate, PA, uvA, footA, nA);
            const double y = Foot(candidate, PB, uvB, footB, nB);
            if (x < 0.0 || y < 0.0) continue;
            if (bestSum < 0 || x + y < sum) bestSum = static_cast<int>(i), sum = x + y;
            if (bestX < 0 || x < smallX) {
                bestX = static_cast<int>(i), smallX = x;
                std::copy(nA, nA + 3, normalX);
            }
            if (bestY < 0 || y < smallY) {
                bestY = static_cast<int>(i), smallY = y;
                std::copy(nB, nB + 3, normalY);
            }
        }
        if (bestSum >= 0 && sum < 10.0 * m_tolerance &&
            (sum <= 0.001 || bestX == bestY || LineAngle(normalX, normalY) <= kFiveDegrees)) {
            m_support = m_supportCandidates[bestSum];
            m_supportIndices[m_side == 1 ? 0 : 1] = bestSum;
        }
    }
    // 6. Support where the gap rails cross: both strips are cut back to the
    // crossing, which then stands for both corners.
    if (!m_support && SupportWhereRailsCross(PA, PB)) {
        A = m_firstSurface.Get();
        B = m_secondSurface.Get();
        A->GetDomain(UA0, UA1, VA0, VA1);
        B->GetDomain(UB0, UB1, VB0, VB1);
        // The working values on the rebuilt surfaces: the corners are where
        // the crossing lies on them, the apex is sought again, and the
        // segments' own end points, which lie past the crossing, no longer
        // describe the strips.
        cornerA[0] = UA1, cornerA[1] = m_side == 1 ? VA0 : VA1;
        cornerB[0] = UB0, cornerB[1] = m_side == 1 ? VB0 : VB1;
        PointBoundaryDistance(gapBoundary, A, Krx3DPoint(PA), cornerA, 3);
        PointBoundaryDistance(gapBoundary, B, Krx3DPoint(PB), cornerB, 3);
        double unused[3];
        Evaluate(A, cornerA, unused, TA);
        Evaluate(B, cornerB, unused, TB);
        apexA[0] = UA1, apexA[1] = 0.0, apexB[0] = UB0, apexB[1] = 0.0;
        const double again = BoundaryBoundaryDistance(innerBoundary, A, innerBoundary, B, apexA, apexB);
        if (again < 0.0) return false;
        innerDistance = std::sqrt(again);
        haveA = haveB = false;
    }

    // 7. Nothing to close against.
    if (!m_support) return false;

    // 8. Rolling flags and the support of the inner rail.
    bool rollingA = false, rollingB = false;
    {
        KrxNurbsDiPar *a1 = nullptr, *a2 = nullptr, *b1 = nullptr, *b2 = nullptr;
        // The faces of the pieces the strips end with at the gap.
        if (HevKrTopFilletSegment* endA = PieceAtEnd(m_firstSegment.Get(), false)) endA->GetSurfaces(&a1, &a2);
        if (HevKrTopFilletSegment* startB = PieceAtEnd(m_secondSegment.Get(), true)) startB->GetSurfaces(&b1, &b2);
        HevKrRefPtr<KrxNurbsDiPar> holds[4] = {HevKrRefPtr<KrxNurbsDiPar>::Adopt(a1),
                                               HevKrRefPtr<KrxNurbsDiPar>::Adopt(a2),
                                               HevKrRefPtr<KrxNurbsDiPar>::Adopt(b1),
                                               HevKrRefPtr<KrxNurbsDiPar>::Adopt(b2)};
        auto same = [](const KrxNurbsDiPar* x, const KrxNurbsDiPar* y) {
            return x != nullptr && y != nullptr && (x == y || x->IsSame(y));
        };
        KrxNurbsDiPar* gapA = m_side == 1 ? a1 : a2;
        KrxNurbsDiPar* gapB = m_side == 1 ? b1 : b2;
        KrxNurbsDiPar* innerA = m_side == 1 ? a2 : a1;
        KrxNurbsDiPar* innerB = m_side == 1 ? b2 : b1;
        rollingA = same(gapA, m_support.Get());
        rollingB = same(gapB, m_support.Get());
        if (innerA != nullptr && innerB != nullptr && !same(innerA, innerB)) {
            double endA[3], startB[3];
            Evaluate(A, apexA, endA, nullptr);
            Evaluate(B, apexB, startB, nullptr);
            double uv[2] = {0, 0};
            const double onA = PointSurfaceDistance(innerA, Krx3DPoint(endA), uv, false) +
                               PointSurfaceDistance(innerA, Krx3DPoint(startB), uv, false);
            const double onB = PointSurfaceDistance(innerB, Krx3DPoint(endA), uv, false) +
                               PointSurfaceDistance(innerB, Krx3DPoint(startB), uv, false);
            if (onA <= onB) {
                m_secondSupport = innerA;
                rollingB = false;
            } else {
                m_secondSupport = innerB;
                rollingA = false;
            }
        } else if (innerA != nullptr || innerB != nullptr) {
            m_secondSupport = innerA != nullptr ? innerA : innerB;
        }
    }

    // 9. The corners on the support.
    double sA[2] = {0, 0}, sB[2] = {0, 0};
    if (PointSurfaceDistance(m_support.Get(), Krx3DPoint(PA), sA, false) < 0.0 ||
        PointSurfaceDistance(m_support.Get(), Krx3DPoint(PB), sB, false) < 0.0) {
        return false;
    }
    double footA[3], footB[3];
    Evaluate(m_support.Get(), sA, footA, nullptr);
    Evaluate(m_support.Get(), sB, footB, nullptr);

    // 10. A pinched corner: both fillets end at one point of the support and
    // their inner rails meet, so the strips only need cutting where they
    // cross, and no patch is built.
    if (Distance(PA, PB) < 0.001 && innerDistance < 0.001 && Distance(PA, footA) < 0.001 &&
        Distance(PB, footB) < 0.001) {
        // A strip keeps what lies left of its cut in its parameters: with
        // the gap rail at v = EndV, A's cut runs from the apex to its
        // corner and B's back; at v = StartV the other way round, as the
        // trims of a three-sided patch are reversed there.
        const bool endRail = m_side != 1;
        m_firstTrimCurve = PinchedTrimCurve(m_firstSurface, apexA, PA, endRail);
        m_secondTrimCurve = PinchedTrimCurve(m_secondSurface, apexB, PB, !endRail);
        return true;
    }

    // 11. Directions on the support, B's reversed.
    Krx2DDirection dA, dB;
    m_support->ParameterDirectionOfTangent(sA, Krx3DVector(TA), dA);
    m_support->ParameterDirectionOfTangent(sB, Krx3DVector(TB), dB);
    const double directionA[2] = {dA.GetX(), dA.GetY()};
    const double directionB[2] = {-dB.GetX(), -dB.GetY()};

    // 12. Closing mode.
    HevKrFilletGapMeasures measures;
    int mode = 0;
    if (apexA[0] - cornerA[0] > 0.001 && cornerB[0] - apexB[0] > 0.001) {
        mode = 1;
        measures.overlap[0] = std::min(cornerA[0], apexA[0]);
        measures.overlap[1] = std::max(cornerB[0], apexB[0]);
    }
    // Rail points at the ends of both surfaces stand for the segments' own.
    const double gapV[2] = {m_side == 1 ? VA0 : VA1, m_side == 1 ? VB0 : VB1};
    const double innerV[2] = {m_side == 1 ? VA1 : VA0, m_side == 1 ? VB1 : VB0};
    double aInnerStart[3], bInnerEnd[3];
    {
        const double a0[2] = {UA0, gapV[0]}, a1[2] = {UA1, gapV[0]};
        const double b0[2] = {UB0, gapV[1]}, b1[2] = {UB1, gapV[1]};
        Evaluate(A, a0, measures.aStart, nullptr);
        Evaluate(A, a1, measures.aEnd, nullptr);
        Evaluate(B, b0, measures.bStart, nullptr);
        Evaluate(B, b1, measures.bEnd, nullptr);
        const double ai0[2] = {UA0, innerV[0]}, ai1[2] = {UA1, innerV[0]};
        const double bi0[2] = {UB0, innerV[1]}, bi1[2] = {UB1, innerV[1]};
        Evaluate(A, ai0, aInnerStart, nullptr);
        Evaluate(A, ai1, measures.aInnerEnd, nullptr);
        Evaluate(B, bi0, measures.bInnerStart, nullptr);
        Evaluate(B, bi1, bInnerEnd, nullptr);
    }
    if (haveA) {
        std::copy(railA[m_side == 1 ? 0 : 1], railA[m_side == 1 ? 0 : 1] + 3, measures.aEnd);
        std::copy(railA[m_side == 1 ? 1 : 0], railA[m_side == 1 ? 1 : 0] + 3, measures.aInnerEnd);
    }
    if (haveB) {
        std::copy(railB[m_side == 1 ? 0 : 1], railB[m_side == 1 ? 0 : 1] + 3, measures.bStart);
        std::copy(railB[m_side == 1 ? 1 : 0], railB[m_side == 1 ? 1 : 0] + 3, measures.bInnerStart);
    }
    measures.gapWidth = Distance(measures.aEnd, measures.bStart);
    measures.innerEndDistance = Distance(measures.aInnerEnd, measures.bInnerStart);
    const double chordsA[2] = {Distance(measures.aStart, measures.aEnd), Distance(aInnerStart, measures.aInnerEnd)};
    const double chordsB[2] = {Distance(measures.bStart, measures.bEnd), Distance(measures.bInnerStart, bInnerEnd)};
    measures.smallerChordA = std::min(chordsA[0], chordsA[1]);
    measures.smallerChordB = std::min(chordsB[0], chordsB[1]);
    const double largerA = std::max(chordsA[0], chordsA[1]);
    const double largerB = std::max(chordsB[0], chordsB[1]);
    // A break of A near the end of its gap rail, or of B near the start of
    // its own, leaves the corner to the closing over neighbours first.
    if (mode == 0 && (BreakNearGap(m_firstSegment.Get(), true) || BreakNearGap(m_secondSegment.Get(), false))) {
        mode = 3;
    }
    if (mode == 0) {
        if (largerA < m_minimalLength || largerB < m_minimalLength || innerDistance > m_tolerance ||
            (measures.gapWidth > measures.smallerChordA && measures.gapWidth > measures.smallerChordB && rollingA &&
             rollingB)) {
            mode = 2;
        }
    }
    measures.mode = mode;
    measures.rollingA = rollingA;
    measures.rollingB = rollingB;
    std::copy(sA, sA + 2, measures.supportA);
    std::copy(sB, sB + 2, measures.supportB);
    std::copy(directionA, directionA + 2, measures.directionA);
    std::copy(directionB, directionB + 2, measures.directionB);

    // 13. The patch. Inner rails that end on a sharp edge of their support,
    // apart or at one point, leave the corner to the ball rolling on round
    // the edge: a three-sided patch spans no corner whose rails end apart,
    // and misses the strips' tangency beside the edge where they meet.
    if (ComputeRoundSharpEdge()) return true;
    bool spherical = false;
    bool done = false;
    HevKrRefPtr<KrxNurbsDiPar> patch = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar());
    if (mode == 0) {
        done = ComputeThreeSidedPatch(sA, sB, cornerA, cornerB, apexA, apexB, &spherical, *patch);
    }
    if (!done) {
        if (ComputeOverNeighbours(measures)) return true;
        if (mode > 0) done = ComputeThreeSidedPatch(sA, sB, cornerA, cornerB, apexA, apexB, &spherical, *patch);
    }
    if (!done) return false;

    // 14. Store the three-sided patch.
    StoreThreeSidedPatch(*patch, spherical);
    return true;
}

bool HevKrTopFilletGapSegment210::BreakNearGap(HevKrTopFilletSegment* segment, bool atEnd) const {
    if (segment == nullptr) return false;
    double range[2] = {0.0, 0.0};
    if (m_side == 1) {
        segment->GetFirstContactRange(&range[0], &range[1]);
    } else {
        segment->GetSecondContactRange(&range[0], &range[1]);
    }
    return segment->IsNearSpecialParameter(atEnd ? range[1] : range[0]);
}

bool HevKrTopFilletGapSegment210::SupportWhereRailsCross(double* PA, double* PB) {
    if (!m_firstSegment || !m_secondSegment || m_supportCandidates.empty()) return false;
    const bool first = m_side == 1;
    int indexA = 0, indexB = 0;
    HevKrRefPtr<KrxGeoFillet> filletA = HevKrRefPtr<KrxGeoFillet>::Adopt(m_firstSegment->GetKernelFillet(&indexA));
    HevKrRefPtr<KrxGeoFillet> filletB = HevKrRefPtr<KrxGeoFillet>::Adopt(m_secondSegment->GetKernelFillet(&indexB));
    if (!filletA || !filletB) return false;
    double rangeA[2], rangeB[2];
    if (first) {
        m_firstSegment->GetFirstContactRange(&rangeA[0], &rangeA[1]);
        m_secondSegment->GetFirstContactRange(&rangeB[0], &rangeB[1]);
    } else {
        m_firstSegment->GetSecondContactRange(&rangeA[0], &rangeA[1]);
        m_secondSegment->GetSecondContactRange(&rangeB[0], &rangeB[1]);
    }
    if (!(rangeA[1] > rangeA[0]) || !(rangeB[1] > rangeB[0])) return false;
    HevKrTopFilletTraceDistMin solver(first, filletA.Get(), indexA, first, filletB.Get(), indexB);
    solver.SetInput(rangeA, rangeB);
    KrxTraceParameterPairs pairs;
    FindTraceDistanceMinima(&solver, rangeA, rangeB, pairs, 0.0001, nullptr, nullptr, -1);
    if (pairs.empty()) return false;
    const double tA = pairs.front().first, tB = pairs.front().second;
    auto rail = [first](KrxGeoFillet* fillet, int index, double t, double* p) {
        fillet->SetCurrentSegment(index);
        if (first) {
            fillet->EvaluateFirstRail(t, p, nullptr, nullptr);
        } else {
            fillet->EvaluateSecondRail(t, p, nullptr, nullptr);
        }
    };
    double crossA[3], crossB[3];
    rail(filletA.Get(), indexA, tA, crossA);
    rail(filletB.Get(), indexB, tB, crossB);
    if (!(Distance(crossA, crossB) < 0.001)) return false;

    // The candidate nearest to both crossing points, the first on ties.
    int best = -1;
    double bestSum = 0.0;
    for (size_t i = 0; i < m_supportCandidates.size(); ++i) {
        KrxNurbsDiPar* candidate = m_supportCandidates[i].Get();
        if (candidate == nullptr) continue;
        double uv[2] = {0, 0}, foot[3], normal[3];
        const double x = Foot(candidate, crossA, uv, foot, normal);
        const double y = Foot(candidate, crossB, uv, foot, normal);
        if (x < 0.0 || y < 0.0) continue;
        if (best < 0 || x + y < bestSum) best = static_cast<int>(i), bestSum = x + y;
    }
    if (best < 0 || !(bestSum < 10.0 * m_tolerance)) return false;

    double UA0, UA1, VA0, VA1, UB0, UB1, VB0, VB1;
    m_firstSurface->GetDomain(UA0, UA1, VA0, VA1);
    m_secondSurface->GetDomain(UB0, UB1, VB0, VB1);
    HevKrRefPtr<KrxNurbsDiPar> rebuiltA = Rebuild(m_firstSegment.Get(), UA0, tA, m_filletType);
    HevKrRefPtr<KrxNurbsDiPar> rebuiltB = Rebuild(m_secondSegment.Get(), tB, UB1, m_filletType);
    if (rebuiltA) {
        m_firstSurface = rebuiltA;
        m_firstSurfaceModified = 1;
    }
    if (rebuiltB) {
        m_secondSurface = rebuiltB;
        m_secondSurfaceModified = 1;
    }
    if (!rebuiltA || !rebuiltB) return false;
    m_support = m_supportCandidates[size_t(best)];
    m_supportIndices[first ? 0 : 1] = best;
    std::copy(crossA, crossA + 3, PA);
    std::copy(crossB, crossB + 3, PB);
    return true;
}

HevKrRefPtr<HevKrTopBody> HevKrTopFilletGapSegment210::PinchedTrimCurve(const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                                        const double* apex, const double* corner,
                                                                        bool towardsCorner) const {
    if (!m_factory || !surface) return nullptr;
    Krx3DPoint M;
    Krx3DVector n;
    surface->EvaluatePointNormalTo(apex, M, n);
    const Krx3DVector w(M.GetX() - corner[0], M.GetY() - corner[1], M.GetZ() - corner[2]);
    // The plane through the apex holding the line to the corner and the
    // surface normal at the apex: the line's part in the tangent plane is
    // (n x w) x n.
    const Krx3DVector along = n.Cross(w).Cross(n);
    Krx3DVector normal = w.Cross(along);
    if (normal.Length() < 1e-12 * std::max(1.0, w.Length() * w.Length())) return nullptr;
    normal.Normalize();
    const double gapV = [&] {
        double U0, U1, V0, V1;
        surface->GetDomain(U0, U1, V0, V1);
        return m_side == 1 ? V0 : V1;
    }();
    if (HevKrRefPtr<KrxNurbsPCurve> onStrip =
            PlaneSectionOnSurface(surface.Get(), apex, gapV, M, normal, m_tolerance)) {
        // Made from the apex to the corner; reversed to run the other way.
        if (!towardsCorner) onStrip->Reverse();
        HevKrRefPtr<HevKrTopBody> curve = m_factory->CreateBodyFromPCurve(m_config.Get(), onStrip, true);
        if (curve) return curve;
    }
    HevKrRefPtr<HevKrTopBody> body = m_factory->CreateBodyFromSurface(m_config.Get(), surface, 1);
    if (!body) return nullptr;
    HevKrJournal* journal = m_owner != nullptr ? m_owner->journal.Get() : nullptr;
    HevKrTopSectionOperator section(KrxMatPlane(M, normal), HevKrRefPtr<HevKrTopObject>(body), journal);
    if (!section.Execute()) return nullptr;
    HevKrRefPtr<HevKrTopObject> cut;
    section.GetResult(cut);
    // The section's fitted form: the raw trace strays from the strip by
    // more than the tolerance the two cuts are joined with.
    section.ComputeFittedSection(cut);
    HevKrRefPtr<HevKrTopBody> curve(cut);
    if (!curve) return nullptr;
    // A's curve runs from the apex towards its corner, B's from its corner
    // to the apex, as the sides of a three-sided patch would.
    Krx3DPoint start, end;
    curve->GetEndPoints(start, end);
    const double along_w = (end - start).Dot(w);
    if (towardsCorner ? along_w > 0.0 : along_w < 0.0) {
        HevKrRefPtr<HevKrTopBody> reversed;
        MakeReversedWireBody(reversed, curve, -1.0, 0, false);
        if (reversed) curve = reversed;
    }
    return curve;
}

void HevKrTopFilletGapSegment210::StoreThreeSidedPatch(KrxNurbsDiPar& patch, bool spherical) {
    double U0, U1, V0, V1;
    patch.GetDomain(U0, U1, V0, V1);
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> forms;
    if (spherical) {
        // The forms, mirrored with the patch's v for the rail at v = EndV.
        for (const auto& form : m_sphericalForms) {
            if (!form) continue;
            HevKrRefPtr<KrxNurbsMonoForm> copy = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*form));
            if (m_side != 1) {
                for (int k = 0; k < copy->GetNumberOfControlPoints(); ++k) {
                    std::vector<double> q;
                    copy->GetControlPoint(0, k, q);
                    if (q.size() < 2) continue;
                    const double w = q.size() > 2 && copy->IsRational() ? q.back() : 1.0;
                    q[1] = w * (V0 + V1) - q[1];
                    copy->SetControlPoint(0, k, q);
                }
            }
            forms.push_back(copy);
        }
        if (m_side != 1) patch.ReverseV();
    } else {
        // The patch's base line along the support, the collapsed side at the
        // apex; sides 2 and 3 of the patch's domain are the cubics
        // (U1 - (U1 - U0) t^3 / 2, t) and its mirror image.
        double vb = V0, va = V1;
        if (m_side != 1) {
            patch.ReverseV();
            patch.GetDomain(U0, U1, V0, V1);
            vb = V1;
            va = V0;
        }
        const double h = va - vb, um = 0.5 * (U0 + U1);
        auto piece = [](std::vector<double> points) {
            const int n = static_cast<int>(points.size() / 2);
            return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
                new KrxNurbsMonoForm(points, KrxKnotVector(n, 0.0, 1.0, 0.001), 2, 1, false));
        };
        forms.push_back(piece({U0, vb, U1, vb}));
        forms.push_back(piece({U1, vb, U1, vb + h / 3.0, U1, vb + 2.0 * h / 3.0, um, va}));
        forms.push_back(piece({um, va, U0, vb + 2.0 * h / 3.0, U0, vb + h / 3.0, U0, vb}));
    }
    m_patchSurface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(patch));
    std::vector<HevKrRefPtr<KrxNurbsPCurve>> boundary;
    for (const auto& form : forms) {
        HevKrRefPtr<KrxNurbsPCurve> onPatch =
            HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(*form, m_patchSurface.Get()));
        if (!spherical) {
            Krx3DPoint where;
            m_maxCurvature = std::max(m_maxCurvature, MaxCurvatureAlongPCurve(*onPatch, where));
        }
        boundary.push_back(onPatch);
    }
    if (m_factory) {
        m_patchBody = m_factory->CreateFaceFromSurfaceAndPCurves(m_config.Get(), boundary, m_patchSurface, 0, 0, 0);
    }
}

bool HevKrTopFilletGapSegment210::ComputeThreeSidedPatch(const double* sA, const double* sB, const double* cornerA,
                                                         const double* cornerB, const double* apexA,
                                                         const double* apexB, bool* spherical, KrxNurbsDiPar& patch) {
    *spherical = false;
    // 1. Boundaries: the support from A's corner to B's, B's end section up
    // to the apex, A's end section back down to its corner.
    HevKrRefPtr<KrxNurbsPCurve> c0, c1, c2;
    BlendPCurve(c0, 0, Krx2DPoint(sA), Krx2DVector(), 0, Krx2DPoint(sB), Krx2DVector(), m_support.Get(), -1, 0);
    BlendPCurve(c1, 0, Krx2DPoint(cornerB), Krx2DVector(), 0, Krx2DPoint(apexB), Krx2DVector(), m_secondSurface.Get(), -1,
                0);
    BlendPCurve(c2, 0, Krx2DPoint(apexA), Krx2DVector(), 0, Krx2DPoint(cornerA), Krx2DVector(), m_firstSurface.Get(), -1,
                0);
    if (!c0 || !c1 || !c2) return false;
    // 2. Trim curves on the two fillet surfaces, built on their own: a copy
    // of a boundary shares its parameter curve, and turning the copy round
    // would turn the blend's boundary round with it.
    if (m_factory) {
        const bool reversed = m_side == 1;
        HevKrRefPtr<KrxNurbsPCurve> onA, onB;
        BlendPCurve(onA, 0, Krx2DPoint(reversed ? cornerA : apexA), Krx2DVector(), 0,
                    Krx2DPoint(reversed ? apexA : cornerA), Krx2DVector(), m_firstSurface.Get(), -1, 0);
        BlendPCurve(onB, 0, Krx2DPoint(reversed ? apexB : cornerB), Krx2DVector(), 0,
                    Krx2DPoint(reversed ? cornerB : apexB), Krx2DVector(), m_secondSurface.Get(), -1, 0);
        if (!onA || !onB) return false;
        m_firstTrimCurve = m_factory->CreateBodyFromPCurve(m_config.Get(), onA, false);
        m_secondTrimCurve = m_factory->CreateBodyFromPCurve(m_config.Get(), onB, false);
    }
    // 3. The blend on the three boundaries.
    Krx3SideBlend blend(c0.Get(), c1.Get(), c2.Get());
    blend.SetTolerance(m_tolerance);
    // 4. A spherical corner where the boundaries lie on one sphere.
    if (m_firstContinuity == 1) {
        Krx3DPoint centre;
        double radius = 0, fit = 0, plane = 0, normal = 0;
        if (blend.FitSphereToBoundaries(centre, radius, fit, plane, normal) && fit < m_tolerance &&
            plane < m_tolerance) {
            KrxNurbsMonoForm base, side1, side2;
            KrxNurbsDiPar sphere;
            const double deviation = blend.ComputeSphericalCorner(centre, radius, sphere, base, side1, side2);
            if (deviation >= 0.0 && deviation < m_tolerance) {
                patch = sphere;
                *spherical = true;
                m_sphericalForms.clear();
                for (const KrxNurbsMonoForm* form : {&base, &side1, &side2}) {
                    m_sphericalForms.push_back(HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*form)));
                }
                return true;
            }
        }
    }
    // 5. The general patch at the asked level, else at the best lower
    // level whose patch meets the tolerances (measured against the three
    // boundaries as given): the corner is then closed at lower continuity.
    const int asked = std::min(m_firstContinuity, 2);
    blend.SetGapPatchTolerances(m_angularTolerance, 0.1);
    for (int c = asked; c >= 1; --c) {
        bool built = false;
        try {
            built = blend.ComputeGapPatch(c, c, c, patch);
        } catch (const HevKrException&) {
            built = false;
        }
        if (!built || !CheckNet(patch) || !blend.GapPatchMeetsTolerance()) continue;
        int a = 0, b = 0, reached = 0;
        blend.GetGapPatchLevels(&a, &b, &reached);
        m_lowerContinuity = std::min({a, b, reached}) < asked;
        return true;
    }
    return false;
}
