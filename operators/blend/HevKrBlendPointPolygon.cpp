// Blend point: cross directions of the contacts, the section control
// polygon and its curvature and third-order end conditions.
#include <algorithm>
#include <cmath>

#include "kernel/continuity/KrxEndControlPoints.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxSurfaceDifferentials.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendPointInternal.h"

namespace {

// Unit cross-boundary direction of one contact: the chosen first partial
// derivative, turned to the side of tangent x normal.
Krx3DVector BlendPointCrossDirection(const KrxNurbsDiPar* support, const double* uv, const Krx3DVector& tangent,
                                     int useV, int orientation) {
    Krx3DVector su;
    Krx3DVector sv;
    Krx3DVector n(1.0, 0.0, 0.0);
    if (support) {
        support->EvaluateFirstTo(uv, su, sv);
        n = BlendPointSupportNormal(*support, uv);
    }
    if (orientation == -1) {
        n = -n;
    }
    Krx3DVector c = useV != 0 ? sv : su;
    Krx3DVector r = tangent.Cross(n);
    r.Normalize();
    if (c.Dot(r) < 0.0) {
        c = -c;
    }
    c.Normalize();
    return c;
}

// Both versions give the same directions; only the evaluators they go
// through differ.
void BlendPointComputeCrossDirections(HevKrBlendPoint& p, int continuity1, int useV1, int orientation1,
                                      int continuity2, int useV2, int orientation2, bool reEvaluate1,
                                      bool reEvaluate2, Krx3DVector& direction1, Krx3DVector& direction2) {
    if (reEvaluate1 && p.surface1) {
        p.surface1->EvaluatePointTo(p.uv1, p.point1);
    }
    if (reEvaluate2 && p.surface2) {
        p.surface2->EvaluatePointTo(p.uv2, p.point2);
    }
    const bool qualifies1 = p.surface1 && continuity1 > 0;
    const bool qualifies2 = p.surface2 && continuity2 > 0;
    if (!qualifies1 && !qualifies2) {
        return;
    }
    direction1 = BlendPointCrossDirection(p.surface1.Get(), p.uv1, p.tangent1, useV1, orientation1);
    direction2 = BlendPointCrossDirection(p.surface2.Get(), p.uv2, p.tangent2, useV2, orientation2);
}

}  // namespace

void HevKrBlendPoint::ComputeCrossDirections(int, int, int continuity1, int useV1, int orientation1,
                                             int continuity2, int useV2, int orientation2, bool reEvaluate1,
                                             bool reEvaluate2, Krx3DVector& direction1, Krx3DVector& direction2) {
    BlendPointComputeCrossDirections(*this, continuity1, useV1, orientation1, continuity2, useV2, orientation2,
                                     reEvaluate1, reEvaluate2, direction1, direction2);
}

void HevKrBlendPoint320::ComputeCrossDirections(int, int, int continuity1, int useV1, int orientation1,
                                                int continuity2, int useV2, int orientation2, bool reEvaluate1,
                                                bool reEvaluate2, Krx3DVector& direction1,
                                                Krx3DVector& direction2) {
    BlendPointComputeCrossDirections(*this, continuity1, useV1, orientation1, continuity2, useV2, orientation2,
                                     reEvaluate1, reEvaluate2, direction1, direction2);
}

// --- section control polygon

namespace {

constexpr double kBlendPolygonDegree = 57.29577951308232;

// What one side of a section polygon is built from: the oriented support
// normal N, the boundary-perpendicular direction E = tangent x N, the cross
// derivative X, the chord-based leg direction L with its angle a to E
// (degrees), and the centre direction H.
struct BlendPolygonSide {
    bool hasSupport = false;
    int sideMode = 0;
    int innerCount = 0;
    Krx3DVector N{1.0, 0.0, 0.0};
    Krx3DVector E;
    Krx3DVector X;
    Krx3DVector L;
    double angle = 0.0;
    Krx3DVector H;
};

// Step C of one side. chordAway is the chord as seen from this contact
// (K at contact 1, -K at contact 2); projecting it into the tangent plane
// gives the chord-based leg.
void BlendPolygonSideDirections(BlendPolygonSide& side, const KrxNurbsDiPar* support, const double* uv,
                                const Krx3DVector& tangent, const Krx3DVector& storedNormal, bool fromSupport,
                                int isoDirection, int orientation, const Krx3DVector& chordAway, int approachState,
                                int sideMode, int sectionOption) {
    Krx3DVector su;
    Krx3DVector sv;
    if (support && fromSupport) {
        support->EvaluateFirstTo(uv, su, sv);
        side.N = BlendPointSupportNormal(*support, uv);
    } else if (support) {
        // The earlier version keeps the stored normal of the contact.
        side.N = storedNormal;
        side.N.Normalize();
    }
    if (orientation == -1) {
        side.N = -side.N;
    }
    side.E = tangent.Cross(side.N);
    side.E.Normalize();
    if (fromSupport) {
        side.X = isoDirection == 0 ? su : sv;
    } else {
        side.X = tangent.Cross(side.N);
    }
    if (side.X.Dot(side.E) < 0.0) {
        side.X = -side.X;
    }
    side.X.Normalize();
    side.angle = 0.0;
    if (approachState <= 0 || sideMode == 3) {
        side.L = side.N.Cross(chordAway).Cross(side.N);
        if (side.L.Length() < 0.001) {
            side.L = side.X;
        } else {
            side.L.Normalize();
            if (sectionOption == 0 && side.L.Dot(side.E) < 0.0) {
                side.L = -side.L;
            }
            side.angle = side.E.LineAngleTo(side.L) * kBlendPolygonDegree;
        }
    } else if (approachState == 1) {
        side.L = side.X;
    } else if (approachState == 2) {
        side.L = side.E;
    } else {
        side.L = Krx3DVector();
    }
}

// Step E: the direction of the inner control point's leg.
Krx3DVector BlendPolygonLegDirection(const BlendPolygonSide& side) {
    if (side.sideMode == 1) {
        return side.E;
    }
    if (side.sideMode == 3 || side.sideMode < 2) {
        return side.L;
    }
    return side.X;
}

// Step F4/F5: the inner control point of one side; sets clamped when the
// projection leg was clamped or stretched to a tenth of the chord.
Krx3DPoint BlendPolygonInnerPoint(const BlendPolygonSide& side, const Krx3DPoint& contact,
                                  const Krx3DPoint& quarterPoint, int tangentLengthMode, double tension,
                                  double length, int legState, double chord, bool& clamped) {
    const Krx3DVector D = BlendPolygonLegDirection(side);
    if (tangentLengthMode != 0) {
        return contact + D * (tension * length);
    }
    Krx3DPoint foot = contact;
    if (D.Length() > 1e-15) {
        Krx3DLine(contact, D).ClosestPoint(quarterPoint, foot);
    }
    Krx3DVector h = foot - contact;
    if (legState != 0 && (legState == 2 || h.Length() < chord / 10.0)) {
        if (h.Length() <= 0.001) {
            h = side.X * (chord / 10.0);
        } else {
            h = h * (chord / 10.0 / h.Length());
        }
        clamped = true;
    }
    if (h.Dot(side.E) < 0.0) {
        return contact - h * tension;
    }
    return contact + h * tension;
}

// The point of the line where the two tangent planes meet nearest to the
// contacts' weighted corner: F1, F2 are the feet of the contacts on the line
// and C = (1 - q) F1 + q F2 with q = |P1 - F1| / (|P1 - F1| + |P2 - F2|).
// False when the planes do not meet in a line.
bool BlendPolygonTangentPlaneCentre(const Krx3DPoint& P1, const Krx3DVector& N1, const Krx3DPoint& P2,
                                    const Krx3DVector& N2, Krx3DPoint& centre) {
    Krx3DLine meet;
    if (KrxMatPlane(P1, N1).IntersectPlane(KrxMatPlane(P2, N2), meet) != 1) {
        return false;
    }
    Krx3DPoint F1;
    Krx3DPoint F2;
    meet.ClosestPoint(P1, F1);
    meet.ClosestPoint(P2, F2);
    const double d1 = P1.DistanceTo(F1);
    const double d2 = P2.DistanceTo(F2);
    // Both contacts on the line: the corner is halfway between their feet.
    const double q = d1 + d2 > 0.0 ? d1 / (d1 + d2) : 0.5;
    centre = F1 * (1.0 - q) + F2 * q;
    return true;
}

// Unit direction from a contact to the centre, turned to the side of E; the
// cross derivative X when the centre lies within 0.001 of the contact.
Krx3DVector BlendPolygonCentreDirection(const Krx3DPoint& contact, const Krx3DPoint& centre,
                                        const BlendPolygonSide& side) {
    Krx3DVector h = centre - contact;
    if (h.Length() < 0.001) {
        return side.X;
    }
    h.Normalize();
    if (h.Dot(side.E) < 0.0) {
        h = -h;
    }
    return h;
}

// 2d / (3 (1 + c)), the leg of a circular arc meeting the chord at the angle
// whose cosine is c; a leg turned straight back along the chord (1 + c
// vanishing) takes the longest leg of the intersection rule instead.
double BlendPolygonArcLeg(double chord, double onePlusCosine) {
    if (!(onePlusCosine > 1e-12)) {
        return 2.0 * chord / 3.0;
    }
    return 2.0 * chord / (3.0 * onePlusCosine);
}

// Both versions of the section polygon; revision selects the live one.
int BlendPolygonBuild(HevKrBlendPoint& p, bool revision, int sideMode1, int sideMode2, int sectionMode,
                      int innerCount1, int isoDirection1, int orientation1, double tension1, int innerCount2,
                      int isoDirection2, int orientation2, double tension2, int& pointCount,
                      std::vector<double>& coordinates, bool reEvaluate1, bool reEvaluate2, int approachState1,
                      int approachState2, int legState1, int legState2, int sectionOption, int* centreChoice) {
    // A tension that is not a finite number is taken as the neutral 1.
    if (!std::isfinite(tension1)) {
        tension1 = 1.0;
    }
    if (!std::isfinite(tension2)) {
        tension2 = 1.0;
    }
    // A. Start.
    pointCount = 1;
    coordinates.clear();
    if (reEvaluate1 && p.surface1) {
        p.surface1->EvaluatePointTo(p.uv1, p.point1);
    }
    if (reEvaluate2 && p.surface2) {
        p.surface2->EvaluatePointTo(p.uv2, p.point2);
    }
    const Krx3DPoint P1 = p.point1;
    const Krx3DPoint P2 = p.point2;
    BlendPointAppendPolygonPoint(coordinates, P1);

    BlendPolygonSide s1;
    BlendPolygonSide s2;
    s1.hasSupport = static_cast<bool>(p.surface1);
    s2.hasSupport = static_cast<bool>(p.surface2);
    s1.sideMode = s1.hasSupport ? sideMode1 : 0;
    s2.sideMode = s2.hasSupport ? sideMode2 : 0;
    s1.innerCount = s1.hasSupport ? innerCount1 : 0;
    s2.innerCount = s2.hasSupport ? innerCount2 : 0;
    const bool inner1 = s1.innerCount > 0;
    const bool inner2 = s2.innerCount > 0;
    int result = 0;

    if (inner1 || inner2) {
        // B. Chord.
        const Krx3DVector chordVector = P2 - P1;
        const double d = chordVector.Length();
        if (!(d >= 0.001)) {
            const int n = (inner1 ? s1.innerCount : 0) + (inner2 ? s2.innerCount : 0);
            for (int i = 1; i <= n; ++i) {
                const double t = static_cast<double>(i) / static_cast<double>(n + 1);
                BlendPointAppendPolygonPoint(coordinates, P1 * (1.0 - t) + P2 * t);
                ++pointCount;
            }
            BlendPointAppendPolygonPoint(coordinates, P2);
            ++pointCount;
            return 0;
        }
        const Krx3DVector K = chordVector * (1.0 / d);

        // C. Directions of each side.
        const bool fromSupport1 = revision || reEvaluate1;
        const bool fromSupport2 = revision || reEvaluate2;
        BlendPolygonSideDirections(s1, p.surface1.Get(), p.uv1, p.tangent1, p.normal1, fromSupport1, isoDirection1,
                                   orientation1, K, approachState1, s1.sideMode, sectionOption);
        BlendPolygonSideDirections(s2, p.surface2.Get(), p.uv2, p.tangent2, p.normal2, fromSupport2, isoDirection2,
                                   orientation2, -K, approachState2, s2.sideMode, sectionOption);

        // D. Tangent-plane centre.
        double phi = 0.0;
        if (s1.hasSupport && s2.hasSupport) {
            phi = s1.N.AngleTo(s2.N);
            if (std::fabs(phi) > M_PI / 2.0) {
                phi = std::fabs(phi) - M_PI;
            }
        }
        const bool legsOpen = s1.angle < 80.0 && s2.angle < 80.0;
        // The earlier version measures whenever both legs are open; the
        // planes must still meet in a line.
        const bool centreTest =
            revision ? std::fabs(phi) > 0.01 && (legsOpen || std::fabs(phi) > 0.1745329252) : legsOpen;
        Krx3DPoint centre;
        if (centreTest && BlendPolygonTangentPlaneCentre(P1, s1.N, P2, s2.N, centre)) {
            s1.H = BlendPolygonCentreDirection(P1, centre, s1);
            s2.H = BlendPolygonCentreDirection(P2, centre, s2);
            const double w = d / 3.0;
            const double distO = ((P1 + s1.L * w) - (P2 + s2.L * w)).Length();
            const double distH = ((P1 + s1.H * w) - (P2 + s2.H * w)).Length();
            bool useCentre = false;
            if (revision) {
                if (*centreChoice == -1) {
                    *centreChoice = distH - distO < d / 4.0 ? 1 : 0;
                }
                useCentre = *centreChoice == 1;
            } else {
                useCentre = distH < distO;
            }
            if (useCentre) {
                if (approachState1 < 0) {
                    s1.L = s1.H;
                }
                if (approachState2 < 0) {
                    s2.L = s2.H;
                }
            }
        }

        // F. Leg lengths.
        const double sin1 = s1.L.Cross(K).Length();
        const double cos1 = s1.L.Dot(K);
        const double sin2 = K.Cross(s2.L).Length();
        const double cos2 = s2.L.Dot(K);
        double length1 = 2.0 * d / 3.0;
        double length2 = 2.0 * d / 3.0;
        const bool intersectionRule = revision ? (p.tangentLengthMode != 2 && inner1 && inner2)
                                               : p.tangentLengthMode != 2;
        if (intersectionRule) {
            const double signedSine = sin2 * cos1 - cos2 * sin1;
            const double S = revision ? std::fabs(signedSine) : signedSine;
            if (S > 1e-8) {
                length1 = std::min(std::max(2.0 * d / 3.0 * sin2 / S, d / 10.0), 2.0 * d / 3.0);
                length2 = std::min(std::max(2.0 * d / 3.0 * sin1 / S, d / 10.0), 2.0 * d / 3.0);
            }
        } else {
            length1 = BlendPolygonArcLeg(d, 1.0 + cos1);
            length2 = BlendPolygonArcLeg(d, 1.0 - cos2);
        }
        bool clamped1 = false;
        bool clamped2 = false;
        if (inner1) {
            BlendPointAppendPolygonPoint(
                coordinates, BlendPolygonInnerPoint(s1, P1, P1 * 0.75 + P2 * 0.25, p.tangentLengthMode, tension1,
                                                    length1, legState1, d, clamped1));
            ++pointCount;
        }
        if (inner2) {
            BlendPointAppendPolygonPoint(
                coordinates, BlendPolygonInnerPoint(s2, P2, P1 * 0.25 + P2 * 0.75, p.tangentLengthMode, tension2,
                                                    length2, legState2, d, clamped2));
            ++pointCount;
        }
        result = (clamped1 ? 1 : 0) + (clamped2 ? 2 : 0);
    }

    // G. End.
    BlendPointAppendPolygonPoint(coordinates, P2);
    ++pointCount;
    p.ApplyCurvatureConditions(s1.sideMode, s2.sideMode, s1.innerCount, orientation1, s2.innerCount, orientation2,
                               sectionMode, pointCount, coordinates, false, 0);
    return result;
}

}  // namespace

int HevKrBlendPoint::BuildSectionPolygon(int sideMode1, int sideMode2, int sectionMode, int innerCount1,
                                         int isoDirection1, int orientation1, double tension1, int innerCount2,
                                         int isoDirection2, int orientation2, double tension2, int& pointCount,
                                         std::vector<double>& coordinates, bool reEvaluate1, bool reEvaluate2,
                                         int approachState1, int approachState2, int legState1, int legState2,
                                         int sectionOption, int, int&) {
    return BlendPolygonBuild(*this, false, sideMode1, sideMode2, sectionMode, innerCount1, isoDirection1,
                             orientation1, tension1, innerCount2, isoDirection2, orientation2, tension2, pointCount,
                             coordinates, reEvaluate1, reEvaluate2, approachState1, approachState2, legState1,
                             legState2, sectionOption, nullptr);
}

int HevKrBlendPoint320::BuildSectionPolygon(int sideMode1, int sideMode2, int sectionMode, int innerCount1,
                                            int isoDirection1, int orientation1, double tension1, int innerCount2,
                                            int isoDirection2, int orientation2, double tension2, int& pointCount,
                                            std::vector<double>& coordinates, bool reEvaluate1, bool reEvaluate2,
                                            int approachState1, int approachState2, int legState1, int legState2,
                                            int sectionOption, int, int& centreChoice) {
    return BlendPolygonBuild(*this, true, sideMode1, sideMode2, sectionMode, innerCount1, isoDirection1,
                             orientation1, tension1, innerCount2, isoDirection2, orientation2, tension2, pointCount,
                             coordinates, reEvaluate1, reEvaluate2, approachState1, approachState2, legState1,
                             legState2, sectionOption, &centreChoice);
}

// --- curvature and third-order end conditions

namespace {

// The oriented unit support normal at a contact and the support's normal
// curvature along the leg, signed for that normal.
void BlendConditionNormalAndCurvature(const KrxNurbsDiPar& support, const double* uv, int orientation,
                                      const Krx3DVector& leg, Krx3DVector& n, double& k) {
    n = BlendPointSupportNormal(support, uv);
    Krx2DDirection d;
    support.ParameterDirectionOfTangent(uv, leg, d);
    k = support.NormalCurvatureInDirection(uv, d);
    if (orientation == -1) {
        n = -n;
        k = -k;
    }
}

// Both versions of the curvature conditions; revision selects the live one
// (plane modes, coplanar option and curvature factors).
void BlendConditionsCurvature(const HevKrBlendPoint& p, bool revision, int planeMode1, int planeMode2,
                              int continuity1, int orientation1, int continuity2, int orientation2, int g2Alignment,
                              int& pointCount, std::vector<double>& polygon, bool coplanar) {
    const bool g2First = continuity1 >= 2;
    const bool g2Second = continuity2 >= 2;
    if (!g2First && !g2Second) {
        return;
    }
    if ((g2First && !p.surface1) || (g2Second && !p.surface2)) {
        return;
    }
    if (!revision && (!p.surface1 || !p.surface2)) {
        return;
    }
    if (pointCount < 2 || polygon.size() < static_cast<std::size_t>(3 * pointCount)) {
        return;
    }
    if (g2First) {
        BlendPointElevateDegree(pointCount, polygon);
    }
    if (g2Second) {
        BlendPointElevateDegree(pointCount, polygon);
    }
    const int m = pointCount;
    // The third control point of a side must not be the other contact.
    if (m < 4) {
        return;
    }
    const Krx3DPoint P0 = BlendPointPolygonPoint(polygon, 0);
    const Krx3DPoint P1 = BlendPointPolygonPoint(polygon, 1);
    const Krx3DPoint Q0 = BlendPointPolygonPoint(polygon, m - 1);
    const Krx3DPoint Q1 = BlendPointPolygonPoint(polygon, m - 2);
    // Plane A through the first, second and last control points; none when
    // they lie on one line (a straight section spans no plane).
    const bool hasPlaneA = (P1 - P0).Cross(Q0 - P0).Length() > 1e-12 * std::max(1.0, (Q0 - P0).SquaredLength());
    const KrxMatPlane planeA(P0, P1, Q0);
    if (g2First) {
        Krx3DPoint P2 = BlendPointPolygonPoint(polygon, 2);
        Krx3DVector n;
        double k = 0.0;
        BlendConditionNormalAndCurvature(*p.surface1, p.uv1, orientation1, P1 - P0, n, k);
        if (g2Alignment == 1 || g2Alignment > 2) {
            PlaceCurvatureControlPoint(n, k, m, P0, P1, P2);
        } else {
            const KrxMatPlane railPlane(P0, p.tangent1);
            const KrxMatPlane* constraint = nullptr;
            if (revision && planeMode1 == 1) {
                constraint = p.tangent1.Length() > 0.0 ? &railPlane : nullptr;
            } else if (revision && coplanar && hasPlaneA) {
                constraint = &planeA;
            }
            PlaceCurvatureControlPointInPlane(n, k, m, P0, P1, P2, constraint);
        }
        if (revision) {
            P2 += (P1 - P0) * (p.curvatureFactor1 - 1.0);
        }
        BlendPointSetPolygonPoint(polygon, 2, P2);
    }
    if (g2Second) {
        Krx3DPoint Q2 = BlendPointPolygonPoint(polygon, m - 3);
        Krx3DVector n;
        double k = 0.0;
        BlendConditionNormalAndCurvature(*p.surface2, p.uv2, orientation2, Q1 - Q0, n, k);
        if (g2Alignment > 1) {
            PlaceCurvatureControlPoint(n, k, m, Q0, Q1, Q2);
        } else {
            const KrxMatPlane railPlane(Q0, p.tangent2);
            const KrxMatPlane* constraint = nullptr;
            if (revision && planeMode2 == 1) {
                constraint = p.tangent2.Length() > 0.0 ? &railPlane : nullptr;
            } else if (revision && coplanar && hasPlaneA) {
                constraint = &planeA;
            }
            PlaceCurvatureControlPointInPlane(n, k, m, Q0, Q1, Q2, constraint);
        }
        if (revision) {
            Q2 += (Q1 - Q0) * (p.curvatureFactor2 - 1.0);
        }
        BlendPointSetPolygonPoint(polygon, m - 3, Q2);
    }
}

// Third-order placement at one end: first, second, third and fourth control
// points counted from the contact are at indices i0 + step * j.
void BlendConditionThirdOrderSide(const KrxNurbsDiPar& support, const double* uv, int orientation, int g2Alignment,
                                  int m, std::vector<double>& polygon, int i0, int step) {
    const Krx3DPoint P0 = BlendPointPolygonPoint(polygon, i0);
    const Krx3DPoint P1 = BlendPointPolygonPoint(polygon, i0 + step);
    const Krx3DPoint P2 = BlendPointPolygonPoint(polygon, i0 + 2 * step);
    Krx3DPoint P3 = BlendPointPolygonPoint(polygon, i0 + 3 * step);
    Krx3DVector n = BlendPointSupportNormal(support, uv);
    if (orientation == -1) {
        n = -n;
    }
    const Krx3DVector leg = P1 - P0;
    Krx2DDirection d;
    support.ParameterDirectionOfTangent(uv, leg, d);
    double g = 0.0;
    Krx3DVector a;
    double k = HevKrBlendPoint320::NormalCurvatureAlongLeg(&support, uv, leg, d, g, a);
    if (orientation == -1) {
        k = -k;
        g = -g;
    }
    if (BezierEndCurvature(P0, P1, P2, m, true) * k < 0.0) {
        n = -n;
        g = -g;
    }
    if (g2Alignment > 1) {
        PlaceCurvatureDerivativeControlPoint(n, leg, k, g, m, P0, P1, P2, P3);
    } else {
        PlaceCurvatureDerivativeControlPointInPlane(n, a, g, m, P0, P1, P2, P3);
    }
    BlendPointSetPolygonPoint(polygon, i0 + 3 * step, P3);
}

}  // namespace

void HevKrBlendPoint::ApplyCurvatureConditions(int, int, int continuity1, int orientation1, int continuity2,
                                               int orientation2, int g2Alignment, int& pointCount,
                                               std::vector<double>& polygon, bool, int) {
    BlendConditionsCurvature(*this, false, 0, 0, continuity1, orientation1, continuity2, orientation2, g2Alignment,
                             pointCount, polygon, false);
}

void HevKrBlendPoint320::ApplyCurvatureConditions(int planeMode1, int planeMode2, int continuity1, int orientation1,
                                                  int continuity2, int orientation2, int g2Alignment,
                                                  int& pointCount, std::vector<double>& polygon, bool coplanar,
                                                  int) {
    BlendConditionsCurvature(*this, true, planeMode1, planeMode2, continuity1, orientation1, continuity2,
                             orientation2, g2Alignment, pointCount, polygon, coplanar);
}

void HevKrBlendPoint::ApplyThirdOrderConditions(int, int, int, int, int, int&, std::vector<double>&) {}

void HevKrBlendPoint320::ApplyThirdOrderConditions(int continuity1, int orientation1, int continuity2,
                                                   int orientation2, int g2Alignment, int& pointCount,
                                                   std::vector<double>& polygon) {
    if (continuity1 < 3 && continuity2 < 3) {
        return;
    }
    if ((continuity1 >= 2 && !surface1) || (continuity2 >= 2 && !surface2)) {
        return;
    }
    if (pointCount < 2 || polygon.size() < static_cast<std::size_t>(3 * pointCount)) {
        return;
    }
    const int raise = (continuity1 + continuity2 + 2) - pointCount;
    for (int i = 0; i < raise; ++i) {
        BlendPointElevateDegree(pointCount, polygon);
    }
    const int m = pointCount;
    // The fourth control point of a side must not be the other contact.
    if (m < 5) {
        return;
    }
    if (continuity1 >= 3) {
        BlendConditionThirdOrderSide(*surface1, uv1, orientation1, g2Alignment, m, polygon, 0, 1);
    }
    if (continuity2 >= 3) {
        BlendConditionThirdOrderSide(*surface2, uv2, orientation2, g2Alignment, m, polygon, m - 1, -1);
    }
}

double HevKrBlendPoint320::NormalCurvatureAlongLeg(const KrxNurbsDiPar* support, const double uv[2],
                                                   const Krx3DVector& leg, const Krx2DVector& d, double& g,
                                                   Krx3DVector& a) {
    g = 0.0;
    if (support == nullptr || support->GetDimension() != 3) {
        return 0.0;
    }
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3], Suuu[3], Suuv[3], Suvv[3], Svvv[3];
    support->EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv);
    const Krx3DVector su(Su);
    const Krx3DVector sv(Sv);
    a = leg.LineAngleTo(su) > leg.LineAngleTo(sv) ? su : sv;
    Krx3DVector normal;
    double ratePerParameter = 0.0;
    double thirdOrder = 0.0;
    const double k = NormalCurvatureDerivativesFromDerivatives(
        d, su, sv, Krx3DVector(Suu), Krx3DVector(Suv), Krx3DVector(Svv), Krx3DVector(Suuu), Krx3DVector(Suuv),
        Krx3DVector(Suvv), Krx3DVector(Svvv), normal, ratePerParameter, g, thirdOrder);
    // The curvature is wanted for the normal along dS/du x dS/dv.
    if (normal.Dot(su.Cross(sv)) < 0.0) {
        g = -g;
        return -k;
    }
    return k;
}
