// Blend point: geometry queries on its two contacts (how the tangent planes
// lead a section, how the chord stands to the support normals, which
// parameter direction runs across the rail, how the cross iso-lines bend and
// whether a contact lies near a sharp edge of its support's topology). None
// of them changes the point or its supports.
#include <cmath>

#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendPointInternal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopVertex.h"

namespace {

// Describes a blend section from three ingredients per side: the chord point2 - point1, the stored
// rail tangent, and the unit support normal evaluated afresh at uv. File-local helpers handle one
// side or one line pair, and the methods call them for both sides and combine the results.
// ComputeCrossCurvatureFrames is the one chain: it settles the iso choices through
// GetCrossDerivatives, lets FindSharpEdgeDirections look for nearby edges, then measures
// curvature. A side without a support is skipped or gets neutral geometry, so some outputs keep
// the value the caller put there.
constexpr double kBlendContactDegree = 57.29577951308232;

// Closest approach of the lines (start1, v1) and (start2, v2): parameters as
// fractions of the vectors' lengths, 0 for parallel lines or a zero vector.
void BlendContactClosestApproach(const Krx3DPoint& start1, const Krx3DVector& v1, const Krx3DPoint& start2,
                                 const Krx3DVector& v2, double& s1, double& s2) {
    s1 = 0.0;
    s2 = 0.0;
    // The negated comparisons also turn NaN lengths away, which a plain "less than" test would let
    // through.
    if (!(v1.Length() > 1e-15) || !(v2.Length() > 1e-15)) {
        return;
    }
    const Krx3DLine line1(start1, v1);
    const Krx3DLine line2(start2, v2);
    int status = 0;
    line1.DistanceToLine(line2, s2, s1, status);
    // With both fractions zeroed, the approach points become the starting points themselves.
    // Callers rely on this: zero fails the strict sign tests of ComputeContactAngles and places
    // the points on the contacts in HasProperChordCrossing.
    if (status != 1) {
        s1 = 0.0;
        s2 = 0.0;
    }
}

// Parameter of the foot of q on the line (start, v), as a fraction of |v|;
// 0 for a zero vector.
double BlendContactFootParameter(const Krx3DPoint& start, const Krx3DVector& v, const Krx3DPoint& q) {
    const double l2 = v.SquaredLength();
    if (!(l2 > 1e-30)) {
        return 0.0;
    }
    // The result is not clamped. For start (0,0,0), v = (2,0,0) and q = (1,5,0) it is 2 / 4 = 0.5;
    // a negative value means the foot lies behind start.
    return (q - start).Dot(v) / l2;
}

// The line where the tangent planes of the two contacts meet; false when
// they are parallel (no line).
bool BlendContactTangentPlaneLine(const Krx3DPoint& P1, const Krx3DVector& N1, const Krx3DPoint& P2,
                                  const Krx3DVector& N2, Krx3DLine& line) {
    // BlendPointSupportNormal returns the zero vector where a support is degenerate, and no plane
    // can be built on that, so such a contact counts as having no meeting line.
    if (!(N1.Length() > 0.0) || !(N2.Length() > 0.0)) {
        return false;
    }
    return KrxMatPlane(P1, N1).IntersectPlane(KrxMatPlane(P2, N2), line) == 1;
}

// Leg line of one side for the contact angles: the chord projected into the
// tangent plane, turned to the side of tangent x N.
Krx3DVector BlendContactLeg(const Krx3DVector& N, const Krx3DVector& chord, const Krx3DVector& tangent) {
    // For a unit N, (N x chord) x N is the chord minus its normal part. With N = (0,0,1) and chord
    // = (3,0,4), f is (0,3,0) and the leg becomes (3,0,0).
    Krx3DVector f = N.Cross(chord);
    // The chord runs almost along the normal, so its projection has no usable direction.
    // Substituting the tangent makes the leg tangent x N, which is perpendicular to the rail.
    if (f.Length() < 0.001) {
        f = tangent;
    }
    Krx3DVector c = f.Cross(N);
    // After this turn the leg may point away from the other contact, which is how negative
    // fractions arise in ComputeContactAngles.
    if (c.Dot(tangent.Cross(N)) < 0.0) {
        c = -c;
    }
    return c;
}

// Vectors of 0.001 or shorter are returned unscaled, so a dot product with them stays small
// instead of blowing up a meaningless direction to full length.
Krx3DVector BlendContactUnitIfLong(const Krx3DVector& v) {
    return v.Length() > 0.001 ? v.GetNormalized() : v;
}

// Sharp-edge search of one side (see FindSharpEdgeDirections).
void BlendContactSharpEdge(HevKrTopBody& shape, const Krx3DPoint& contact, const Krx3DVector& tangent,
                           double distance, int& found, Krx3DVector& edgeDirection) {
    HevKrRefPtr<HevKrTopVertex> vertex;
    const double vertexDistance = shape.ClosestVertex(contact, vertex);
    // A near vertex settles the search: the branch returns even when none of its edges qualifies,
    // and the face boundary is not consulted. Because the comparison is strict, a distance of zero
    // finds nothing.
    if (vertex && vertexDistance >= 0.0 && vertexDistance < distance) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        shape.GetEdgesOfVertex(vertex.Get(), edges);
        double best = 0.0;
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            Krx3DVector edgeTangent;
            if (!edge || !edge->GetTangentAtVertex(vertex.Get(), edgeTangent)) {
                continue;
            }
            // The edge standing widest to the rail tangent wins. edgeDirection may therefore be
            // written although found stays 0, so callers must test found first.
            const double angle = tangent.LineAngleTo(edgeTangent);
            if (angle > best) {
                best = angle;
                edgeDirection = edgeTangent;
            }
        }
        // The angle is in radians, so 0.01 is about 0.57 degrees; an edge closer than that to the
        // rail's direction does not count as crossing it.
        if (best > 0.01) {
            found = 1;
        }
        return;
    }
    HevKrRefPtr<HevKrTopFace> face;
    shape.ClosestFace(contact, face);
    if (!face) {
        return;
    }
    // Starting from an undefined point lets the test after the query recognise that no boundary
    // point was delivered.
    Krx3DPoint boundaryPoint = Krx3DPoint::MakeUndefined();
    Krx3DVector boundaryTangent;
    face->ClosestBoundaryPointAndTangent(false, contact, boundaryPoint, boundaryTangent);
    if (!boundaryPoint.IsDefined()) {
        return;
    }
    if (boundaryPoint.DistanceTo(contact) < distance && tangent.LineAngleTo(boundaryTangent) > 0.01) {
        edgeDirection = boundaryTangent;
        found = 1;
    }
}

}  // namespace

// Returns a code from 1 to 6 for how the two legs lie to each other and to the chord. The angles
// are in degrees and are written only for a side with a support and a chord of at least 0.001;
// otherwise they keep the caller's values. The crossings are fractions of the leg vectors, not
// lengths.
int HevKrBlendPoint::ComputeContactAngles(int orientation1, int orientation2, double& angle1, double& angle2,
                                          double& crossing1, double& crossing2) const {
    crossing1 = 0.0;
    crossing2 = 0.0;
    const Krx3DVector chord = point2 - point1;
    if (!(chord.Length() >= 0.001)) {
        return 1;
    }
    // Without a support the leg is the chord seen from its own contact. If both supports are
    // missing, hh is 0 and both midpoint feet are at 0.5, so o = 3, v = 1 and the code is 3.
    Krx3DVector c1 = chord;
    Krx3DVector c2 = -chord;
    if (surface1) {
        Krx3DVector N1 = BlendPointSupportNormal(*surface1, uv1);
        // Reversing the normal also reverses tangent x N, and with it the leg, so the orientation
        // can change the signs of the crossings.
        if (orientation1 == -1) {
            N1 = -N1;
        }
        angle1 = N1.LineAngleTo(chord) * kBlendContactDegree;
        c1 = BlendContactLeg(N1, chord, tangent1);
    }
    if (surface2) {
        Krx3DVector N2 = BlendPointSupportNormal(*surface2, uv2);
        if (orientation2 == -1) {
            N2 = -N2;
        }
        angle2 = N2.LineAngleTo(chord) * kBlendContactDegree;
        c2 = BlendContactLeg(N2, chord, tangent2);
    }
    double s1 = 0.0;
    double s2 = 0.0;
    BlendContactClosestApproach(point1, c1, point2, c2, s1, s2);
    crossing1 = s1;
    crossing2 = s2;
    // Positive when both legs leave the chord towards the same side, as two legs of one arch do.
    const double hh = chord.Cross(c1).Dot(chord.Cross(c2));
    int o = 3;
    if (s1 > 0.0 && s2 > 0.0 && hh > 0.0) {
        o = 1;
    } else if (s1 < 0.0 && s2 < 0.0 && hh > 0.0) {
        o = 2;
    }
    const Krx3DPoint mid = point1 + chord * 0.5;
    // The sign tells whether a leg leans towards the other contact (positive) or away from it
    // (negative), since the midpoint lies on that side of both contacts.
    const double m1 = BlendContactFootParameter(point1, c1, mid);
    const double m2 = BlendContactFootParameter(point2, c2, mid);
    int v = 3;
    if (m1 > 0.0 && m2 > 0.0) {
        v = 1;
    } else if (m1 < 0.0 && m2 < 0.0) {
        v = 2;
    }
    // Rows are the crossing case o, columns the leaning case v. For contacts (0,0,0) and (4,0,0)
    // with legs (1,1,0) and (-1,1,0), the legs meet at (2,2,0), s1 = s2 = 2, hh = 16 and m1 = m2 =
    // 1, so o = v = 1 and the code is 1.
    static const int kCode[3][3] = {{1, 6, 5}, {6, 2, 5}, {3, 4, 5}};
    return kCode[o - 1][v - 1];
}

// Each alignment is the absolute cosine between the in-plane rail perpendicular and the projected
// chord, or the direction to the corner for the corner values: 1 means parallel, 0 perpendicular.
// The angle limit is in radians, unlike the results of ComputeContactAngles. The defaults set
// first remain for whatever cannot be computed.
void HevKrBlendPoint::ComputeApproachStates(double angle, int& state1, int& state2, double& alignment1,
                                            double& alignment2, double& cornerAlignment1,
                                            double& cornerAlignment2) const {
    state1 = -1;
    state2 = -1;
    alignment1 = 1.0;
    alignment2 = 1.0;
    cornerAlignment1 = 1.0;
    cornerAlignment2 = 1.0;
    const Krx3DVector chord = point2 - point1;
    Krx3DVector N1;
    Krx3DVector N2;
    Krx3DVector t1;
    Krx3DVector t2;
    if (surface1) {
        N1 = BlendPointSupportNormal(*surface1, uv1);
        t1 = BlendContactUnitIfLong(tangent1.Cross(N1));
        const Krx3DVector p1 = BlendContactUnitIfLong(N1.Cross(chord).Cross(N1));
        alignment1 = std::fabs(t1.Dot(p1));
        // State 2 marks a chord standing within the limit of the normal, where its projection into
        // the tangent plane is a weak guide.
        if (N1.LineAngleTo(chord) < angle) {
            state1 = 2;
        }
    }
    if (surface2) {
        N2 = BlendPointSupportNormal(*surface2, uv2);
        t2 = BlendContactUnitIfLong(tangent2.Cross(N2));
        const Krx3DVector p2 = BlendContactUnitIfLong(N2.Cross(chord).Cross(N2));
        alignment2 = std::fabs(t2.Dot(p2));
        if (N2.LineAngleTo(chord) < angle) {
            state2 = 2;
        }
    }
    if (!surface1 || !surface2) {
        return;
    }
    // Parallel tangent planes have no corner: the corner alignments stay 1.
    Krx3DLine meet;
    if (!BlendContactTangentPlaneLine(point1, N1, point2, N2, meet)) {
        return;
    }
    Krx3DPoint F1;
    Krx3DPoint F2;
    meet.ClosestPoint(point1, F1);
    meet.ClosestPoint(point2, F2);
    const double d1 = point1.DistanceTo(F1);
    const double d2 = point2.DistanceTo(F2);
    // This keeps the division below from being 0 / 0, and it also withdraws a state 2 set earlier.
    if (!(d1 + d2 > 0.0)) {
        // Both contacts lie on the corner line: no corner to approach.
        state1 = -1;
        state2 = -1;
        return;
    }
    // The corner is drawn to the foot of the nearer contact: d1 = 1 and d2 = 3 give h = 0.25,
    // hence C = 0.75 F1 + 0.25 F2.
    const double h = d1 / (d1 + d2);
    const Krx3DPoint C = F1 * (1.0 - h) + F2 * h;
    cornerAlignment1 = std::fabs(t1.Dot(BlendContactUnitIfLong(C - point1)));
    cornerAlignment2 = std::fabs(t2.Dot(BlendContactUnitIfLong(C - point2)));
}

// True when the closest points of the two projected chord lines both fall within the chord's
// extent. The legs are plain projections, not turned by the rail tangent, so orientation plays no
// part. Parallel legs pass, because the points are then the contacts, at fractions 0 and 1.
bool HevKrBlendPoint::HasProperChordCrossing() const {
    if (!surface1 || !surface2) {
        return false;
    }
    const Krx3DVector chord = point2 - point1;
    const Krx3DVector N1 = BlendPointSupportNormal(*surface1, uv1);
    const Krx3DVector N2 = BlendPointSupportNormal(*surface2, uv2);
    const Krx3DVector c1 = N1.Cross(chord).Cross(N1);
    const Krx3DVector c2 = -(N2.Cross(chord).Cross(N2));
    double s1 = 0.0;
    double s2 = 0.0;
    BlendContactClosestApproach(point1, c1, point2, c2, s1, s2);
    // The fractions belong to the unnormalised legs, so c1 and c2 must not be scaled between the
    // search and this step.
    const Krx3DPoint X1 = point1 + c1 * s1;
    const Krx3DPoint X2 = point2 + c2 * s2;
    const double f1 = BlendContactFootParameter(point1, chord, X1);
    const double f2 = BlendContactFootParameter(point1, chord, X2);
    return f1 >= 0.0 && f1 <= 1.0 && f2 >= 0.0 && f2 <= 1.0;
}

namespace {

// choice is read and written: 0 forces dS/du, 1 forces dS/dv, and another value picks the
// derivative standing wider to the rail, with ties going to dS/du. The pick is stored, so passing
// it back in keeps the same direction.
void BlendContactCrossDerivative(const KrxNurbsDiPar& support, const double* uv, const Krx3DVector& tangent,
                                 Krx3DVector& derivative, int& choice) {
    Krx3DVector su;
    Krx3DVector sv;
    support.EvaluateFirstTo(uv, su, sv);
    if (choice == 0) {
        derivative = su;
    } else if (choice == 1) {
        derivative = sv;
    } else if (sv.LineAngleTo(tangent) > su.LineAngleTo(tangent)) {
        derivative = sv;
        choice = 1;
    } else {
        derivative = su;
        choice = 0;
    }
}

}  // namespace

// A side without a support leaves both its derivative and its choice untouched.
void HevKrBlendPoint::GetCrossDerivatives(Krx3DVector& derivative1, Krx3DVector& derivative2, int& choice1,
                                          int& choice2) const {
    if (surface1) {
        BlendContactCrossDerivative(*surface1, uv1, tangent1, derivative1, choice1);
    }
    if (surface2) {
        BlendContactCrossDerivative(*surface2, uv2, tangent2, derivative2, choice2);
    }
}

void HevKrBlendPoint::FindSharpEdgeDirections(double distance, HevKrTopBody* supportShape1,
                                              HevKrTopBody* supportShape2, int& found1,
                                              Krx3DVector& edgeDirection1, int& found2,
                                              Krx3DVector& edgeDirection2, int) const {
    found1 = 0;
    found2 = 0;
    if (supportShape1 != nullptr) {
        BlendContactSharpEdge(*supportShape1, point1, tangent1, distance, found1, edgeDirection1);
    }
    if (supportShape2 != nullptr) {
        BlendContactSharpEdge(*supportShape2, point2, tangent2, distance, found2, edgeDirection2);
    }
}

namespace {

// Curvature of one support's cross iso-line within its tangent plane.
void BlendContactCrossFrame(const KrxNurbsDiPar* support, const double* uv, int found, const Krx3DVector& edge,
                            Krx3DVector D, int& choice, double& curvature, Krx3DVector& direction) {
    Krx3DVector S2;
    Krx3DVector n(1.0, 0.0, 0.0);
    if (support) {
        Krx3DVector su;
        Krx3DVector sv;
        support->EvaluateFirstTo(uv, su, sv);
        // A sharp edge overrides the choice made from the rail: the derivative closer to the
        // edge's line is taken, so the iso-line follows the edge.
        if (found) {
            if (edge.LineAngleTo(sv) > edge.LineAngleTo(su)) {
                D = su;
                choice = 0;
            } else {
                D = sv;
                choice = 1;
            }
        }
        Krx3DVector suu;
        Krx3DVector suv;
        Krx3DVector svv;
        support->EvaluateSecondTo(uv, suu, suv, svv);
        S2 = choice != 0 ? svv : suu;
        n = BlendPointSupportNormal(*support, uv);
    }
    // Removing the normal part leaves only the bending inside the tangent plane. Without a support
    // S2 is zero, so curvature and direction both come out zero.
    const Krx3DVector S2t = n.Cross(S2).Cross(n);
    const Krx3DVector w = D.Cross(S2t);
    // direction is the part of S2t perpendicular to D, scaled by |D| squared and not normalised. D
    // = (2,0,0) and S2t = (1,4,0) give w = (0,0,8), direction (0,16,0) and curvature 8 / 8 = 1.
    direction = w.Cross(D);
    const double l2 = D.SquaredLength();
    curvature = l2 < 1e-15 ? 0.0 : w.Length() / (l2 * std::sqrt(l2));
}

}  // namespace

void HevKrBlendPoint::ComputeCrossCurvatureFrames(double distance, HevKrTopBody* supportShape1,
                                                  HevKrTopBody* supportShape2, double& curvature1,
                                                  Krx3DVector& direction1, double& curvature2,
                                                  Krx3DVector& direction2, int& choice1, int& choice2,
                                                  int configVersion) const {
    Krx3DVector D1;
    Krx3DVector D2;
    // Must come before the frames: they read any nonzero choice as the v direction, so an
    // undecided value has to be settled here.
    GetCrossDerivatives(D1, D2, choice1, choice2);
    int found1 = 0;
    int found2 = 0;
    Krx3DVector E1;
    Krx3DVector E2;
    FindSharpEdgeDirections(distance, supportShape1, supportShape2, found1, E1, found2, E2, configVersion);
    BlendContactCrossFrame(surface1.Get(), uv1, found1, E1, D1, choice1, curvature1, direction1);
    BlendContactCrossFrame(surface2.Get(), uv2, found2, E2, D2, choice2, curvature2, direction2);
}

void HevKrBlendPoint::ComputeTurnedSectionPolygon(std::vector<double>& polygon, const Krx3DVector* referenceDirection,
                                                  double offset) const {
    polygon.clear();
    const Krx3DPoint M = point1 + (point2 - point1) * 0.5;
    // The chord midpoint remains the middle point when a support is missing or the tangent planes
    // are parallel, which makes the polygon straight.
    Krx3DPoint C = M;
    Krx3DLine meet;
    if (surface1 && surface2 &&
        BlendContactTangentPlaneLine(point1, BlendPointSupportNormal(*surface1, uv1), point2,
                                     BlendPointSupportNormal(*surface2, uv2), meet)) {
        meet.ClosestPoint(M, C);
        if (referenceDirection != nullptr) {
            Krx3DVector e;
            meet.GetDirection(e);
            if (e.Dot(*referenceDirection) != 0.0) {
                offset = -offset;
            }
            C = C + e * offset;
        }
    }
    BlendPointAppendPolygonPoint(polygon, point1);
    BlendPointAppendPolygonPoint(polygon, C);
    BlendPointAppendPolygonPoint(polygon, point2);
}

// Measures, along the line where the tangent planes meet, how far the midpoint's foot F lies from
// D, the cut with the plane through one contact normal to neighbourNormal. Mode 2 uses contact 2,
// other modes contact 1. Without a meeting line F and D coincide at the midpoint, so the result is
// 0 and lineDirection is zero.
double HevKrBlendPoint::ComputeTwist(int mode, const Krx3DVector& neighbourNormal, Krx3DVector& lineDirection,
                                     std::vector<double>& polygon) const {
    polygon.clear();
    const Krx3DPoint M = point1 + (point2 - point1) * 0.5;
    Krx3DPoint F = M;
    Krx3DPoint D = M;
    Krx3DVector e;
    Krx3DLine meet;
    if (surface1 && surface2 &&
        BlendContactTangentPlaneLine(point1, BlendPointSupportNormal(*surface1, uv1), point2,
                                     BlendPointSupportNormal(*surface2, uv2), meet)) {
        meet.GetDirection(e);
        meet.ClosestPoint(M, F);
        const KrxMatPlane Q(mode == 2 ? point2 : point1, neighbourNormal);
        double t = 0.0;
        double u = 0.0;
        double v = 0.0;
        Q.IntersectLine(meet, t, u, v);
        meet.PointAt(t, D);
    }
    lineDirection = e;
    BlendPointAppendPolygonPoint(polygon, point1);
    BlendPointAppendPolygonPoint(polygon, D);
    BlendPointAppendPolygonPoint(polygon, point2);
    const Krx3DVector fd = F - D;
    // Positive when F lies ahead of D along e: with e along x, F at x = 5 and D at x = 2 give 3,
    // while D at x = 7 gives -2.
    return e.Dot(fd) < 0.0 ? -fd.Length() : fd.Length();
}

// A sign of 0 means not determined: the support is missing, or choice or keep is negative.
void HevKrBlendPoint::GetIsoOrientationSigns(int choice1, int keep1, int choice2, int keep2, int& sign1,
                                             int& sign2) const {
    sign1 = 0;
    sign2 = 0;
    auto side = [](const KrxNurbsDiPar& support, const double* uv, const Krx3DVector& tangent, int choice,
                   int keep) {
        Krx3DVector su;
        Krx3DVector sv;
        support.EvaluateFirstTo(uv, su, sv);
        Krx3DVector X = choice != 0 ? sv : su;
        if (keep == 0) {
            X = -X;
        }
        // For tangent (0,1,0) and normal (0,0,1) the reference is (1,0,0), so X = (2,1,0) gives 1,
        // and -1 once keep = 0 has reversed it. A zero product counts as 1.
        return tangent.Cross(BlendPointSupportNormal(support, uv)).Dot(X) < 0.0 ? -1 : 1;
    };
    if (surface1 && choice1 >= 0 && keep1 >= 0) {
        sign1 = side(*surface1, uv1, tangent1, choice1, keep1);
    }
    if (surface2 && choice2 >= 0 && keep2 >= 0) {
        sign2 = side(*surface2, uv2, tangent2, choice2, keep2);
    }
}
