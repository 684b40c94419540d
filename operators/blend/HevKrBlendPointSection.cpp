// The curve-line-curve section of a blend point: an arc tangent to support 1
// at contact 1, a middle line, an arc tangent to support 2 at contact 2,
// joined into one curve from contact 1 to contact 2; with the radii scaled
// for curvature continuity, the middle line optionally crowned, the arcs
// reshaped into order-6 curves that meet the supports and the middle curve
// with curvature continuity, or (mode 7) one arc from the side with tangent
// continuity.
//
// The section's control points are what the segment takes as the section, so
// every curve of the section is made polynomial before it is shaped or joined: an exact
// (rational) arc of the construction becomes the order-6 arc approximation
// that leaves its start along the arc's start tangent and ends at its end.
//
// The curve-line-curve construction raises HevKrException when it has no
// solution; it passes through (the working curves are held by reference and
// let go on the way out, the section holder is untouched).

#include "operators/blend/HevKrBlendPoint.h"

#include "kernel/curves/KrxArcApproximation.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/continuity/KrxEndControlPoints.h"
#include "kernel/fillets/KrxBlendRadiusUtilities.h"
#include "kernel/fillets/KrxG2G3FilletProfile.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/queries/KrxCLCProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Developer trace of the section input; nothing in the product raises it.
int g_blendSectionTraceLevel = 0;

using BlendSectionCurve = HevKrRefPtr<KrxNurbsMonoForm>;

double BlendSectionContinuityFactor(int continuity) {
    return continuity == 2 ? 1.5 : continuity == 3 ? 1.875 : 1.0;
}

// A polynomial 3-D Bezier curve on [0, 1] through the control points.
BlendSectionCurve BlendSectionBezier(const std::vector<Krx3DPoint>& points) {
    std::vector<double> values;
    values.reserve(points.size() * 3);
    for (const Krx3DPoint& p : points) {
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    const KrxKnotVector knots(static_cast<int>(points.size()), 0.0, 1.0, 0.001);
    return BlendSectionCurve::Adopt(new KrxNurbsMonoForm(values, knots, 3, 1, false));
}

// The order-6 arc from a to b that leaves a toward the tangent point.
BlendSectionCurve BlendSectionOrder6Arc(const Krx3DPoint& a, const Krx3DPoint& towards, const Krx3DPoint& b) {
    Krx3DPoint p1 = towards;
    Krx3DPoint p2, p3, p4;
    KrxOrder6Circle::Compute(a, p1, p2, p3, p4, b);
    return BlendSectionBezier({a, p1, p2, p3, p4, b});
}

// A rational curve of the construction (an exact arc) replaced by its
// polynomial order-6 arc; polynomial curves stay.
void BlendSectionMakePolynomial(BlendSectionCurve& curve) {
    if (!curve || !curve->IsRational()) {
        return;
    }
    Krx3DPoint s, e;
    Krx3DVector ts, te;
    curve->GetEndPointsAndTangents(s, e, &ts, &te);
    curve = BlendSectionOrder6Arc(s, s + ts, e);
}

void BlendSectionRaiseOrder(KrxNurbsMonoForm& curve, int order) {
    if (curve.GetOrder() < order) {
        curve.ElevateOrder(order - curve.GetOrder());
    }
}

Krx3DVector BlendSectionPrincipalNormal(const KrxNurbsMonoForm& curve, double t) {
    Krx3DVector n(0.0, 0.0, 0.0);
    curve.GetFormPrincipalNormal(t, 0, n);
    return n;
}

// The unit vector Te x (Te x (from - at)): perpendicular to the tangent at
// `at`, on the side of the tangent line away from `from`.
Krx3DVector BlendSectionJunctionDirection(const Krx3DVector& tangent, const Krx3DPoint& from, const Krx3DPoint& at) {
    Krx3DVector q = tangent.Cross(tangent.Cross(from - at));
    q.Normalize();
    return q;
}

// Normal curvature of the support at uv along the parameter direction of the
// 3-D tangent.
double BlendSectionSupportCurvature(const KrxNurbsDiPar& support, const double* uv, const Krx3DVector& tangent) {
    Krx2DDirection d;
    support.ParameterDirectionOfTangent(uv, tangent, d);
    return support.NormalCurvatureInDirection(uv, d);
}

// The arc replaced by the order-6 G2 profile between its end points: the
// profile's four inner control points between the arc's first and last.
void BlendSectionShapeFromProfile(BlendSectionCurve& arc, KrxG2G3FilletProfile& profile, const double* start,
                                  const double* end, const Krx3DVector& startNormal, const Krx3DVector& endNormal,
                                  double startCurvature, double endCurvature, bool restart) {
    profile.InitG2(start, end, startNormal, endNormal, startCurvature, endCurvature, restart);
    profile.Compute();
    Krx3DPoint inner[4];
    profile.GetControlPointsG2(inner[0], inner[1], inner[2], inner[3]);
    arc = BlendSectionBezier({Krx3DPoint(start), inner[0], inner[1], inner[2], inner[3], Krx3DPoint(end)});
}

// Zero curvature at one end of the middle curve, by its third control point
// from that end.
void BlendSectionFlattenMiddleEnd(KrxNurbsMonoForm& middle, bool atStart, const Krx3DVector& normal) {
    BlendSectionRaiseOrder(middle, 6);
    const int n = middle.GetNumberOfControlPoints();
    if (n < 3) {
        return;
    }
    const int i0 = atStart ? 0 : n - 1, i1 = atStart ? 1 : n - 2, i2 = atStart ? 2 : n - 3;
    Krx3DPoint p0, p1, p2;
    middle.GetControlPoint(0, i0, p0);
    middle.GetControlPoint(0, i1, p1);
    middle.GetControlPoint(0, i2, p2);
    PlaceCurvatureControlPoint(normal, 0.0, middle.GetOrder(), p0, p1, p2);
    middle.SetControlPoint(0, i2, p2);
}

// Curvature shaping of the arc of one side: for curvature continuity the
// arc becomes the order-6 profile from the contact (curvature of the support
// along the arc) to the junction with the middle curve (curvature of a
// crowned middle curve there, when it bends the same way). Arc 1 runs from
// its contact to the junction, arc 2 from the junction to its contact. A
// crowned middle curve bending against the arc is flattened at that
// junction when the other side does not shape the middle curve itself.
void BlendSectionShapeArc(BlendSectionCurve& arc, bool firstSide, BlendSectionCurve& middle, bool crowned,
                          bool revision, int continuity, int otherContinuity, KrxG2G3FilletProfile* profile,
                          double curvatureRatio, bool restartProfile, const HevKrRefPtr<KrxNurbsDiPar>& support,
                          const double* uv, const Krx3DPoint& contact, const Krx3DVector& contactNormal) {
    if ((continuity != 2 && continuity != 3) || profile == nullptr || !arc) {
        return;
    }
    profile->SetCurvatureRatio(curvatureRatio);
    if (continuity != 2) {
        return;
    }
    const double contactEnd = firstSide ? arc->GetStartParameter() : arc->GetEndParameter();
    const double junctionEnd = firstSide ? arc->GetEndParameter() : arc->GetStartParameter();
    const Krx3DVector Nc = BlendSectionPrincipalNormal(*arc, contactEnd);
    const Krx3DVector Nj = BlendSectionPrincipalNormal(*arc, junctionEnd);
    Krx3DPoint S, E;
    Krx3DVector Ts, Te;
    arc->GetEndPointsAndTangents(S, E, &Ts, &Te);
    const Krx3DPoint& C = firstSide ? S : E;
    const Krx3DPoint& J = firstSide ? E : S;
    const Krx3DVector& Tc = firstSide ? Ts : Te;
    const Krx3DVector& Tj = firstSide ? Te : Ts;
    // At the junction, perpendicular to the arc's tangent there: on the far
    // side of the tangent line from the contact for arc 1, toward it for
    // arc 2.
    Krx3DVector Q = BlendSectionJunctionDirection(Tj, C, J);
    if (!firstSide) {
        Q = -Q;
    }
    double k = 0.0;
    Krx3DVector Nm(0.0, 0.0, 0.0);
    if (crowned) {
        const double middleEnd = firstSide ? middle->GetStartParameter() : middle->GetEndParameter();
        Nm = BlendSectionPrincipalNormal(*middle, middleEnd);
        if (Nm.Dot(Nj) > 0.0) {
            k = middle->CurvatureAt(middleEnd, 0);
        }
        if (revision && Q.Dot(Nm) < 0.0) {
            Q = -Q;
        }
    }
    double kn = 0.0;
    if (support) {
        kn = BlendSectionSupportCurvature(*support, uv, Tc);
        if (revision && Nc.Dot(contactNormal) < 0.0) {
            kn = -kn;
        }
    }
    if (firstSide) {
        BlendSectionShapeFromProfile(arc, *profile, contact.GetData(), J.GetData(), contactNormal, Q, kn, k,
                                     restartProfile);
    } else {
        BlendSectionShapeFromProfile(arc, *profile, J.GetData(), contact.GetData(), Q, contactNormal, k, kn,
                                     restartProfile);
    }
    if (crowned && otherContinuity < 2 && Nj.Dot(Nm) < 0.0) {
        BlendSectionFlattenMiddleEnd(*middle, firstSide, Nm);
    }
}

void BlendSectionTrace(const Krx3DPoint& p1, const Krx3DVector& n1, const Krx3DPoint& p2, const Krx3DVector& n2,
                       double radius1, double radius2) {
    std::printf("CLC Input: \n");
    std::printf("Point1   : %f ; %f ; %f\n", p1[0], p1[1], p1[2]);
    std::printf("Normal1  : %f ; %f ; %f\n", n1.GetX(), n1.GetY(), n1.GetZ());
    std::printf("Point2   : %f ; %f ; %f\n", p2[0], p2[1], p2[2]);
    std::printf("Normal2  : %f ; %f ; %f\n", n2.GetX(), n2.GetY(), n2.GetZ());
    std::printf("Radius1  : %f \n", radius1);
    std::printf("Radius2  : %f \n", radius2);
    std::printf("=========================================================== \n");
}

// The section solve; `revision` selects the live version (support curvature
// signed after the arc's principal normal, junction direction turned toward
// a crowned middle curve, middle profile always restarted).
void BlendSectionSolve(HevKrBlendPoint& point, bool revision, int mode, KrxG2G3FilletProfile* profile1,
                       bool restartProfile1, KrxG2G3FilletProfile* profile2, bool restartProfile2,
                       KrxG2G3FilletProfile* middleProfile, bool* middleRestart, double radius1, double radius2,
                       int continuity1, int continuity2, BlendSectionCurve& sectionCurve, Krx3DVector& normalOut1,
                       Krx3DVector& normalOut2, const Krx3DVector& crossDirection1,
                       const Krx3DVector& crossDirection2, int overcrowningType, double overcrowningLength) {
    // A. Contacts and normals.
    const Krx3DPoint P1 = point.point1;
    const Krx3DPoint P2 = point.point2;
    Krx3DVector N1(1.0, 0.0, 0.0), N2(1.0, 0.0, 0.0);
    if (point.surface1) {
        point.surface1->EvaluateNormal(point.uv1, N1);
    }
    if (point.surface2) {
        point.surface2->EvaluateNormal(point.uv2, N2);
    }
    normalOut1 = N1;
    normalOut2 = N2;

    // B. Continuity factors.
    const double f1 = BlendSectionContinuityFactor(continuity1);
    const double f2 = BlendSectionContinuityFactor(continuity2);

    if (g_blendSectionTraceLevel > 0) {
        BlendSectionTrace(P1, N1, P2, N2, radius1, radius2);
    }

    // D. Mode 7: one arc from the side with tangent continuity.
    if (mode == 7) {
        int side = 0;
        if (continuity1 > 0 && continuity2 == 0 && point.surface1) {
            side = 1;
        } else if (continuity2 > 0 && continuity1 == 0 && point.surface2) {
            side = 2;
        }
        if (side == 0) {
            return;
        }
        const Krx3DPoint& A = side == 1 ? P1 : P2;
        const Krx3DPoint& B = side == 1 ? P2 : P1;
        const Krx3DVector& C = side == 1 ? crossDirection1 : crossDirection2;
        const Krx3DPoint tangentPoint = C.Dot(B - A) > 0.0 ? A + C : A - C;
        Krx3DPoint p1 = tangentPoint;
        Krx3DPoint p2, p3, p4;
        KrxOrder6Circle::Compute(A, p1, p2, p3, p4, B);
        // Matching the arc to the support's iso-curve (continuity above 1)
        // is the curve matching operator's work, which this system does not
        // have: the arc stays as built, as after a failed match.
        sectionCurve = side == 1 ? BlendSectionBezier({A, p1, p2, p3, p4, B})
                                 : BlendSectionBezier({B, p4, p3, p2, p1, A});
        return;
    }

    // C. Section by mode.
    const CLCProfileTolerance tolerance;
    BlendSectionCurve arc1, middle, arc2;
    double usedRadius1 = radius1, usedRadius2 = radius2;
    switch (mode) {
    case 1:
        usedRadius1 = f1 * radius1;
        usedRadius2 = f2 * radius2;
        CLCProfileCurvesFromRadii(&tolerance, P1.GetData(), N1.GetData(), usedRadius1, P2.GetData(), N2.GetData(),
                                  usedRadius2, arc1, middle, arc2);
        break;
    case 2:
        CLCProfileCurvesFromChords(&tolerance, P1.GetData(), N1.GetData(), radius1, P2.GetData(), N2.GetData(),
                                   radius2, arc1, middle, arc2);
        break;
    case 3:
    case 4:
    case 6: {
        const double w[3] = {mode == 3 ? 1.0 : mode == 4 ? -(f1 * radius1) : 1.0, mode == 3 ? 1.0 : 0.0, 1.0};
        CLCProfileCurvesFromWeights(&tolerance, P1.GetData(), N1.GetData(), P2.GetData(), N2.GetData(), w, arc1,
                                    middle, arc2);
        if (mode != 3 && middle) {
            if (g_blendSectionTraceLevel > 0) {
                std::printf("Length of Line : %f\n", middle->ControlPolygonLength(0, -1, -1));
            }
            if (middle->ControlPolygonLength(0, -1, -1) < 0.001) {
                middle = nullptr;
            }
        }
        break;
    }
    default:
        // Modes 0, 5 and any other value build no curve-line-curve section.
        return;
    }

    // E. Overcrowning of the middle line (modes 1 and 2).
    if ((mode == 1 || mode == 2) && std::fabs(overcrowningLength) > 0.001) {
        const int sign = overcrowningLength < 0.0 ? -1 : 1;
        const double length = middle ? middle->Length(middle->GetStartParameter(), middle->GetEndParameter(), 0)
                                     : P1.DistanceTo(P2);
        const double a = std::fabs(overcrowningLength);
        double height = a;
        if (overcrowningType == 1) {
            height = a * length;
        } else if (overcrowningType == 2) {
            height = a > 0.5 * length ? a - std::sqrt(overcrowningLength * overcrowningLength -
                                                      0.25 * length * length)
                                      : 0.0;
        }
        if (height > 0.001) {
            point.crownRadius = CrownSectionMiddle(P1, N1, usedRadius1, P2, N2, usedRadius2, sign, height, arc1,
                                                   middle, arc2);
        } else {
            point.crownRadius = 0.0;
        }
        if (middle) {
            middle->GetMidPoint(point.lineMidPoint);
        }
    }

    BlendSectionMakePolynomial(arc1);
    BlendSectionMakePolynomial(middle);
    BlendSectionMakePolynomial(arc2);
    const bool crowned = middle && middle->GetOrder() > 2;

    // F. Curvature shaping of arc 1, then of arc 2 (which sees the middle
    // curve as arc 1 may have flattened it).
    BlendSectionShapeArc(arc1, true, middle, crowned, revision, continuity1, continuity2, profile1, f1,
                         restartProfile1, point.surface1, point.uv1, P1, N1);
    BlendSectionShapeArc(arc2, false, middle, crowned, revision, continuity2, continuity1, profile2, f2,
                         restartProfile2, point.surface2, point.uv2, P2, N2);

    // G. Curvature shaping of a crowned middle curve between two arcs of
    // curvature continuity.
    if (crowned && continuity1 > 1 && continuity2 > 1 && middleProfile != nullptr) {
        const Krx3DVector M0 = BlendSectionPrincipalNormal(*middle, middle->GetStartParameter());
        const Krx3DVector M1 = BlendSectionPrincipalNormal(*middle, middle->GetEndParameter());
        Krx3DPoint J1, J2, unused;
        if (arc1) {
            arc1->GetEndControlPoints(unused, J1);
        } else {
            middle->GetEndControlPoints(J1, unused);
        }
        if (arc2) {
            arc2->GetEndControlPoints(J2, unused);
        } else {
            middle->GetEndControlPoints(unused, J2);
        }
        const double c1 = arc1 ? arc1->CurvatureAt(arc1->GetEndParameter(), 0) : 0.0;
        const double c2 = arc2 ? arc2->CurvatureAt(arc2->GetStartParameter(), 0) : 0.0;
        bool restart = true;
        if (revision) {
            if (middleRestart != nullptr) {
                *middleRestart = true;
            }
        } else if (middleRestart != nullptr) {
            restart = *middleRestart;
        }
        BlendSectionShapeFromProfile(middle, *middleProfile, J1.GetData(), J2.GetData(), M0, M1, c1, c2, restart);
    }

    // H. Assembly.
    if (!arc1 && middle) {
        Krx3DPoint m0, m1;
        middle->GetEndControlPoints(m0, m1);
        arc1 = BlendSectionBezier({P1, m0});
    }
    if (!arc2 && middle) {
        Krx3DPoint m0, m1;
        middle->GetEndControlPoints(m0, m1);
        arc2 = BlendSectionBezier({m1, P2});
    }
    if (!arc1) {
        return;
    }
    int order = arc1->GetOrder();
    if (middle) {
        order = std::max(order, middle->GetOrder());
    }
    if (arc2) {
        order = std::max(order, arc2->GetOrder());
    }
    for (BlendSectionCurve* curve : {&arc1, &middle, &arc2}) {
        if (*curve) {
            BlendSectionRaiseOrder(**curve, order);
        }
    }
    bool joined = true;
    double junction = 0.0;
    if (middle) {
        joined = arc1->Join(*middle, junction) != 0;
    }
    if (arc2) {
        joined = arc1->Join(*arc2, junction) != 0;
    }
    if (joined) {
        sectionCurve = arc1;
    }
}

}  // namespace

void HevKrBlendPoint::SolveSection(int mode, KrxG2G3FilletProfile* profile1, bool restartProfile1,
                                   KrxG2G3FilletProfile* profile2, bool restartProfile2,
                                   KrxG2G3FilletProfile* middleProfile, bool* middleRestart, double radius1,
                                   double radius2, int continuity1, int continuity2,
                                   HevKrRefPtr<KrxNurbsMonoForm>& sectionCurve, Krx3DVector& normalOut1,
                                   Krx3DVector& normalOut2, const Krx3DVector& crossDirection1,
                                   const Krx3DVector& crossDirection2, int overcrowningType,
                                   double overcrowningLength, bool /*display*/) {
    BlendSectionSolve(*this, false, mode, profile1, restartProfile1, profile2, restartProfile2, middleProfile,
                      middleRestart, radius1, radius2, continuity1, continuity2, sectionCurve, normalOut1, normalOut2,
                      crossDirection1, crossDirection2, overcrowningType, overcrowningLength);
}

void HevKrBlendPoint320::SolveSection(int mode, KrxG2G3FilletProfile* profile1, bool restartProfile1,
                                      KrxG2G3FilletProfile* profile2, bool restartProfile2,
                                      KrxG2G3FilletProfile* middleProfile, bool* middleRestart, double radius1,
                                      double radius2, int continuity1, int continuity2,
                                      HevKrRefPtr<KrxNurbsMonoForm>& sectionCurve, Krx3DVector& normalOut1,
                                      Krx3DVector& normalOut2, const Krx3DVector& crossDirection1,
                                      const Krx3DVector& crossDirection2, int overcrowningType,
                                      double overcrowningLength, bool /*display*/) {
    BlendSectionSolve(*this, true, mode, profile1, restartProfile1, profile2, restartProfile2, middleProfile,
                      middleRestart, radius1, radius2, continuity1, continuity2, sectionCurve, normalOut1, normalOut2,
                      crossDirection1, crossDirection2, overcrowningType, overcrowningLength);
}
