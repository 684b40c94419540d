// The profile side of the sweep run: the profile families the snap solver
// sweeps, the corners both profiles share as tangent-continuous, the
// alignment of two closed profiles, the reach of the profiles against the
// spine's curvature, the start rotation onto a guide and the deviation of a
// finished segment surface from the guide supports.
#include "operators/profile/HevKrProfileTopOperator320.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrFile.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/surfaces/HevKrProfileContactInfo.h"

namespace {

// Corners whose two tangents lie closer than half a degree count as smooth.
constexpr double kFamiliesTangentAngle = 0.00872664626;
// Points closer than this are the same point (closed profiles, seams).
constexpr double kFamiliesPointTolerance = 0.001;
// Spine curvature at or below this counts as straight.
constexpr double kFamiliesStraightCurvature = 1e-8;

// Point and first two derivatives of form 0 at t, from the left (side) or
// the right of a knot.
void FamiliesEvaluateSided(const KrxNurbsMonoForm& curve, double t, bool side, Krx3DVector& d1, Krx3DVector& d2) {
    double p[3], a[3], b[3];
    curve.EvaluateFormRaw(t, side, 0, p, a, b);
    d1.Set(a[0], a[1], a[2]);
    d2.Set(b[0], b[1], b[2]);
}

// Curvature from the first two derivatives; 0 where the first vanishes.
double FamiliesCurvature(const Krx3DVector& d1, const Krx3DVector& d2) {
    const double speed = d1.Length();
    if (speed < 1e-15) return 0.0;
    return d1.Cross(d2).Length() / (speed * speed * speed);
}

// Left and right tangent and curvature of form 0 at a knot value.
struct FamiliesKnotSides {
    Krx3DVector leftTangent, rightTangent;
    double leftCurvature = 0.0, rightCurvature = 0.0;
};

FamiliesKnotSides FamiliesAtKnot(const KrxNurbsMonoForm& curve, double t) {
    FamiliesKnotSides sides;
    Krx3DVector d2;
    FamiliesEvaluateSided(curve, t, true, sides.leftTangent, d2);
    sides.leftCurvature = FamiliesCurvature(sides.leftTangent, d2);
    FamiliesEvaluateSided(curve, t, false, sides.rightTangent, d2);
    sides.rightCurvature = FamiliesCurvature(sides.rightTangent, d2);
    return sides;
}

Krx3DPoint FamiliesPointAt(const KrxNurbsMonoForm& curve, double t) {
    double p[3];
    curve.EvaluateFormRaw(t, false, 0, p);
    return Krx3DPoint(p);
}

Krx3DVector FamiliesUnitTangentAt(const KrxNurbsMonoForm& curve, double t) {
    double p[3], d[3];
    curve.EvaluateFormRaw(t, t >= curve.GetEndParameter(), 0, p, d);
    Krx3DVector v(d[0], d[1], d[2]);
    v.Normalize();
    return v;
}

bool FamiliesIsClosed(const KrxNurbsMonoForm& curve) {
    return FamiliesPointAt(curve, curve.GetStartParameter())
               .DistanceTo(FamiliesPointAt(curve, curve.GetEndParameter())) < kFamiliesPointTolerance;
}

// The profile copy S prepared for guide scaling, by scaling type: 1 doubled
// about its start point, 2 doubled about its start point along its chord,
// 3 its end control points moved outwards along the end tangents by a
// quarter of its length.
void FamiliesScaleProfile(KrxNurbsMonoForm& s, int type) {
    const int n = s.GetNumberOfControlPoints();
    if (n < 2) return;
    const Krx3DPoint start = FamiliesPointAt(s, s.GetStartParameter());
    const Krx3DPoint end = FamiliesPointAt(s, s.GetEndParameter());
    if (type == 1 || type == 2) {
        Krx3DVector chord = end - start;
        chord.Normalize();
        for (int i = 0; i < n; ++i) {
            Krx3DPoint q;
            s.GetControlPoint(0, i, q);
            const Krx3DVector offset = q - start;
            if (type == 1) {
                s.SetControlPoint(0, i, start + offset * 2.0);
            } else {
                s.SetControlPoint(0, i, q + chord * offset.Dot(chord));
            }
        }
        return;
    }
    if (type == 3) {
        const double length = s.Length(s.GetStartParameter(), s.GetEndParameter(), 0);
        const Krx3DVector t0 = FamiliesUnitTangentAt(s, s.GetStartParameter());
        const Krx3DVector t1 = FamiliesUnitTangentAt(s, s.GetEndParameter());
        Krx3DPoint first, last;
        s.GetControlPoint(0, 0, first);
        s.GetControlPoint(0, n - 1, last);
        s.SetControlPoint(0, 0, first - t0 * (0.25 * length));
        s.SetControlPoint(0, n - 1, last + t1 * (0.25 * length));
    }
}

// The plane axis of a frame plane that a direction follows most: X, or Y
// when the direction leans more onto Y.
Krx3DVector FamiliesLeadingAxis(const KrxMatPlane& plane, const Krx3DVector& direction) {
    Krx3DVector x, y;
    plane.GetAxes(x, y);
    return std::fabs(direction.Dot(y)) > std::fabs(direction.Dot(x)) ? y : x;
}

// The same axis (X or Y) of another plane as `axis` is of `plane`.
Krx3DVector FamiliesSameAxis(const KrxMatPlane& plane, const Krx3DVector& axis, const KrxMatPlane& other) {
    Krx3DVector x, y, otherX, otherY;
    plane.GetAxes(x, y);
    other.GetAxes(otherX, otherY);
    return axis.Dot(y) > axis.Dot(x) ? otherY : otherX;
}

}  // namespace

void HevKrProfileTopOperator320::BuildProfileFamily(KrxNurbsMonoForm* c1, KrxNurbsMonoForm* c2,
                                                    const Krx3DPoint& o0, const Krx3DPoint& o1,
                                                    const Krx3DPoint& p0, const Krx3DPoint& p1,
                                                    const Krx3DPoint& p2, const KrxKnotVector& spineKnots,
                                                    const Krx3x3Matrix& f0, const Krx3x3Matrix& f1,
                                                    HevKrRefPtr<KrxNurbsProfile>& familyA,
                                                    HevKrRefPtr<KrxNurbsProfile>& familyB) {
    familyA = HevKrRefPtr<KrxNurbsProfile>();
    familyB = HevKrRefPtr<KrxNurbsProfile>();
    if (c1 == nullptr) return;
    familyA = HevKrMakeRef<KrxNurbsProfile>(*c1, o0, f0, p0, p1, p2);

    const bool scaleByGuides = snapScalingPossible && guideScaling;
    if (scaleByGuides && scalingType != 0 && scalingType != 4) {
        familyA = HevKrMakeRef<KrxNurbsProfile>(*c1, o0, f0, p0, p1, p2);
        HevKrRefPtr<KrxNurbsMonoForm> s = HevKrMakeRef<KrxNurbsMonoForm>(*c1);
        FamiliesScaleProfile(*s, scalingType);
        scaledProfile = HevKrMakeRef<KrxNurbsMonoForm>(*s);
        familyB = HevKrMakeRef<KrxNurbsProfile>(*s, o0, f0, p0, p1, p2);
        if (testOutput && dumpFile) {
            dumpFile->WriteLine("KrxNurbsProfile Matrix");
            f0.WriteDump(dumpFile);
            dumpFile->WriteLine("ProfileCurve");
            c1->Write(*dumpFile);
            dumpFile->WriteLine("ProfileCurveBlend");
            s->Write(*dumpFile);
        }
    }

    if (c2 == nullptr) return;
    const double a = spineKnots.GetKnot(0);
    const double b = spineKnots.GetKnot(spineKnots.GetNumberOfKnots() - 1);
    KrxNurbsBlendLaw law(a, b);
    if (sTypeLaws) {
        // A cubic Bezier step over the same range: the weights keep their
        // end values but leave them with zero slope.
        KrxNurbsBlendLaw step(std::vector<int>{0, 0, 1, 1}, KrxKnotVector(4, a, b, 0.001));
        law.CopyFrom(step);
    }
    familyA = HevKrMakeRef<KrxNurbsProfile>(law, *c1, o0, f0, p0, p1, p2, 0);

    // The end profile brought from its own frame into the start frame.
    Krx3x3Matrix inverse;
    HevKrRefPtr<KrxNurbsMonoForm> moved = HevKrMakeRef<KrxNurbsMonoForm>(*c2);
    if (f1.Invert(inverse)) {
        const Krx3x3Matrix m = f0 * inverse;
        const Krx3DPoint mo1 = m * o1;
        moved->Transform(m, Krx3DVector(o0[0] - mo1[0], o0[1] - mo1[1], o0[2] - mo1[2]));
    }
    endProfileInStartFrame = HevKrMakeRef<KrxNurbsMonoForm>(*moved);
    familyA->SetProfile(*moved, o0, f0, 1);
    if (scaleByGuides && scalingType == 4) {
        familyA = HevKrMakeRef<KrxNurbsProfile>(*c1, o0, f0, p0, p1, p2);
        familyB = HevKrMakeRef<KrxNurbsProfile>(*moved, o0, f0, p0, p1, p2);
    }
}

void HevKrProfileTopOperator320::FindSharedTangentBreaks(const KrxNurbsMonoForm* c1, const KrxNurbsMonoForm* c2,
                                                         std::vector<int>& breaks) const {
    breaks.clear();
    if (c1 == nullptr || c2 == nullptr) return;
    const KrxKnotVector& knots = c1->GetKnotVectorConst();
    const int order = c1->GetOrder();
    for (int i = 1; i + 1 < knots.GetNumberOfKnots(); ++i) {
        if (knots.GetMultiplicity(i) != order - 1) continue;
        const double t = knots.GetKnot(i);
        const FamiliesKnotSides first = FamiliesAtKnot(*c1, t);
        if (first.leftTangent.AngleTo(first.rightTangent) >= kFamiliesTangentAngle) continue;
        const FamiliesKnotSides second = FamiliesAtKnot(*c2, t);
        if (second.leftTangent.AngleTo(second.rightTangent) >= kFamiliesTangentAngle) continue;
        const double left = 0.5 * (first.leftCurvature + second.leftCurvature);
        const double right = 0.5 * (first.rightCurvature + second.rightCurvature);
        breaks.push_back(left < right ? -i : i);
    }
}

void HevKrProfileTopOperator320::AlignClosedProfiles(HevKrRefPtr<KrxNurbsMonoForm>& c1,
                                                     HevKrRefPtr<KrxNurbsMonoForm>& c2) {
    if (!c1 || !c2 || !FamiliesIsClosed(*c1) || !FamiliesIsClosed(*c2)) return;

    // The frames at the spine points nearest to each profile.
    KrxMatPlane e1, e2;
    Krx3x3Matrix m1, m2;
    Krx3DVector strong, weak;
    Krx3DPoint q1, q2;
    double s1Parameter = 0.0, s2Parameter = 0.0;
    int contact = 0;
    if (!LocateProfileOnSpine(c1.Get(), q1, s1Parameter, contact)) return;
    if (!LocateProfileOnSpine(c2.Get(), q2, s2Parameter, contact)) return;
    // The frame routine refreshes the stored directions; keep them.
    const Krx3DVector keep[4] = {strongDirStart, strongDirEnd, weakDirStart, weakDirEnd};
    ComputeSpineFrame(s1Parameter, e1, m1, strong, weak);
    ComputeSpineFrame(s2Parameter, e2, m2, strong, weak);
    strongDirStart = keep[0];
    strongDirEnd = keep[1];
    weakDirStart = keep[2];
    weakDirEnd = keep[3];
    e1.GetOrigin(q1);
    e2.GetOrigin(q2);

    // Seam test: the seams disagree when they lie on opposite sides of the
    // frames or far apart in their direction.
    Krx3DVector s1 = FamiliesPointAt(*c1, c1->GetStartParameter()) - q1;
    Krx3DVector s2 = FamiliesPointAt(*c2, c2->GetStartParameter()) - q2;
    if (s1.Length() >= kFamiliesPointTolerance || s2.Length() >= kFamiliesPointTolerance) {
        s1.Normalize();
        s2.Normalize();
        const Krx3DVector a1 = FamiliesLeadingAxis(e1, s1);
        const Krx3DVector a2 = FamiliesSameAxis(e1, a1, e2);
        const double g = s1.Dot(a1);
        const double h = s2.Dot(a2);
        const bool disagree = (g < 0.0 && h > 0.0) || (g > 0.0 && h < 0.0) || std::fabs(g - h) > 0.6;
        const KrxKnotVector& knots = c2->GetKnotVectorConst();
        if (disagree && knots.GetNumberOfKnots() == 3) {
            // Start the end profile at its middle knot instead.
            const double first = c2->GetStartParameter();
            const double last = c2->GetEndParameter();
            HevKrRefPtr<KrxNurbsMonoForm> front = HevKrMakeRef<KrxNurbsMonoForm>(*c2);
            KrxNurbsMonoForm* back = nullptr;
            if (front->SplitForms(knots.GetKnot(1), false, back) != 0 && back != nullptr) {
                HevKrRefPtr<KrxNurbsMonoForm> reseamed = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(back);
                double junction = 0.0;
                if (reseamed->Join(*front, junction) != 0 && reseamed->SetDomainChecked(first, last)) {
                    c2 = reseamed;
                }
            } else if (back != nullptr) {
                HevKrRefPtr<KrxNurbsMonoForm>::Adopt(back);
            }
        }
    }

    // Sense test: both profiles run the same way round their frames.
    const Krx3DVector t1 = FamiliesUnitTangentAt(*c1, c1->GetStartParameter());
    const Krx3DVector t2 = FamiliesUnitTangentAt(*c2, c2->GetStartParameter());
    const Krx3DVector b1 = FamiliesLeadingAxis(e1, t1);
    const Krx3DVector b2 = FamiliesSameAxis(e1, b1, e2);
    const double u = t1.Dot(b1);
    const double w = t2.Dot(b2);
    if ((u < 0.0 && w > 0.0) || (u > 0.0 && w < 0.0)) {
        HevKrRefPtr<KrxNurbsMonoForm> reversed = HevKrMakeRef<KrxNurbsMonoForm>(*c2);
        reversed->Reverse();
        c2 = reversed;
    }
}

void HevKrProfileTopOperator320::ComputeProfileReach(const KrxNurbsMonoForm* c1, const KrxNurbsMonoForm* c2,
                                                     double& reach, double& minRadius) const {
    minRadius = 1e30;
    if (spineCurve) {
        Krx3DPoint point;
        double parameter = 0.0;
        // The search reads both sides of every knot where the curvature may
        // jump and refines its largest samples, so a few samples per span
        // find the largest curvature.
        const double curvature = spineCurve->FindMaxCurvaturePoint(point, 8, &parameter, false);
        if (curvature > kFamiliesStraightCurvature) minRadius = 1.0 / curvature;
    }
    reach = 0.0;
    if (c1 == nullptr) return;
    for (const KrxNurbsMonoForm* c : {c1, c2}) {
        if (c == nullptr) continue;
        const Krx3DPoint start = FamiliesPointAt(*c, c->GetStartParameter());
        const Krx3DPoint end = FamiliesPointAt(*c, c->GetEndParameter());
        std::vector<double> samples;
        c->GetKnotVectorConst().GetSampleParameters(samples, 2, true, 0, 0);
        for (double t : samples) {
            const Krx3DPoint q = FamiliesPointAt(*c, t);
            reach = std::max(reach, std::max(q.DistanceTo(start), q.DistanceTo(end)));
        }
    }
}

double HevKrProfileTopOperator320::ComputeGuideRotation(const KrxNurbsMonoForm* c1, const Krx3DPoint& origin,
                                                        const Krx3x3Matrix& frame) {
    if (c1 == nullptr || !spineCurve || !guideCurve) return 0.0;
    const Krx3DPoint a = FamiliesPointAt(*c1, c1->GetStartParameter());
    Krx3DPoint b = FamiliesPointAt(*c1, c1->GetEndParameter());
    if (a.DistanceTo(b) < kFamiliesPointTolerance) {
        b = FamiliesPointAt(*c1, 0.5 * (c1->GetStartParameter() + c1->GetEndParameter()));
    }

    // Both points moved from the profile's frame into the spine frame at the
    // spine start.
    KrxMatPlane plane;
    Krx3x3Matrix m0, inverse;
    Krx3DVector strong, weak;
    const Krx3DVector keep[4] = {strongDirStart, strongDirEnd, weakDirStart, weakDirEnd};
    ComputeSpineFrame(spineCurve->GetStartParameter(), plane, m0, strong, weak);
    strongDirStart = keep[0];
    strongDirEnd = keep[1];
    weakDirStart = keep[2];
    weakDirEnd = keep[3];
    if (!frame.Invert(inverse)) return 0.0;
    const Krx3x3Matrix m = m0 * inverse;
    Krx3DPoint s0;
    plane.GetOrigin(s0);
    const Krx3DPoint mo = m * origin;
    const Krx3DVector shift(s0[0] - mo[0], s0[1] - mo[1], s0[2] - mo[2]);
    Krx3DPoint a1 = m * a + shift;
    Krx3DPoint b1 = m * b + shift;
    Krx3DVector tangent;
    m0.GetColumn1(tangent);

    auto project = [](KrxNurbsMonoForm& curve, const Krx3DPoint& p, Krx3DPoint& foot) {
        KrxNormalProjOnCrv projector(&curve);
        projector.SetSearchMargin(0.3 * (curve.GetEndParameter() - curve.GetStartParameter()));
        projector.SetPoint(p);
        double t = curve.GetStartParameter();
        if (!projector.Project(t)) return false;
        double q[3];
        curve.EvaluateFormRaw(t, false, 0, q);
        foot = Krx3DPoint(q);
        return true;
    };

    KrxNurbsMonoForm* target = guideCurve.Get();
    if (guideContactKind == 1 && guide2ContactKind == 1) {
        if (!guide2Curve) return 0.0;
        Krx3DPoint foot;
        if (!project(*guideCurve, a1, foot)) return 0.0;
        b1 = b1 + (foot - a1);
        a1 = foot;
        target = guide2Curve.Get();
    }
    Krx3DPoint n;
    if (!project(*target, b1, n)) return 0.0;
    Krx3DVector toB = b1 - a1;
    Krx3DVector toN = n - a1;
    if (toB.Length() < 1e-12 || toN.Length() < 1e-12) return 0.0;
    toB.Normalize();
    toN.Normalize();
    const double angle = toB.AngleTo(toN);
    return toB.Cross(toN).Dot(tangent) < 0.0 ? -angle : angle;
}

void HevKrProfileTopOperator320::ComputeGuideDeviation(bool trimmed, bool swapped, const KrxNurbsDiPar& surface,
                                                       double& distance, double& angle) const {
    distance = 0.0;
    angle = 0.0;
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    struct Side {
        const Faces* faces;
        int kind;
        double boundary;
    };
    const Side sides[2] = {{&guideSupportFaces, guideContactKind, swapped ? v1 : v0},
                           {&guide2SupportFaces, guide2ContactKind, swapped ? v0 : v1}};
    for (const HevKrRefPtr<HevKrBaseUnknown>& held : contactRecords) {
        const HevKrProfileContactInfo* record = dynamic_cast<const HevKrProfileContactInfo*>(held.Get());
        if (record == nullptr) continue;
        for (int k = 0; k < 2; ++k) {
            const Side& side = sides[k];
            const int faceIndex = k == 0 ? record->guide1Face : record->guide2Face;
            if (faceIndex < 0 || faceIndex >= static_cast<int>(side.faces->size())) continue;
            HevKrTopFace* face = (*side.faces)[faceIndex].Get();
            if (face == nullptr) continue;
            const std::vector<double>& uv = k == 0 ? record->guide1Samples : record->guide2Samples;
            const std::vector<double>& cross = k == 0 ? record->guide1SectionEnds : record->guide2SectionEnds;
            for (size_t j = 0; j < record->sampleParameters.size(); ++j) {
                if (2 * j + 1 >= uv.size()) break;
                double c = j < cross.size() ? cross[j] : side.boundary;
                if (trimmed) c = side.boundary;
                const double at[2] = {record->sampleParameters[j], c};
                Krx3DPoint point;
                Krx3DVector normal;
                surface.EvaluatePointNormalTo(at, point, normal);
                Krx3DPoint facePoint;
                Krx3DVector du, dv;
                face->EvaluateFirstTo(uv[2 * j], uv[2 * j + 1], facePoint, du, dv);
                distance = std::max(distance, point.DistanceTo(facePoint));
                if (side.kind == 4) {
                    Krx3DVector faceNormal = du.Cross(dv);
                    if (faceNormal.Length() < 1e-15) continue;
                    faceNormal.Normalize();
                    if (faceNormal.Dot(normal) < 0.0) faceNormal = faceNormal * -1.0;
                    angle = std::max(angle, faceNormal.AngleTo(normal));
                }
            }
        }
    }
}
