// The evaluation of the matchings after every refresh: which boundary faces
// which, how far apart they are and how well normals, curvature and its
// slope agree, whether the tolerances hold, where the matching's tools
// stand, and the comb display of the boundary.
#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxDirProjOnSurf.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/surfaces/HevKrMatchingOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>

namespace {

// The fallback's angles are kept in radians, while the normal and G3 tolerances are in degrees.
// These two factors convert wherever the two meet.
constexpr double kEvalDegreesPerRadian = 57.29577951308232;
constexpr double kEvalRadiansPerDegree = 0.017453292519943295;
constexpr double kEvalUntrimmedTolerance = 0.001;
constexpr double kEvalPlaneTolerance = 0.001;
// The boundary pair search of the fallback: 5 samples, a distance that
// rules a pair out.
constexpr int kEvalPairSamples = 5;
// Passed to MaxCurveDeviation, which stops sampling a pair as soon as its deviation exceeds this.
constexpr double kEvalPairLimit = 1000000.0;
// Samples of the comb display along one matched edge.
constexpr int kEvalEdgeSamples = 20;

// Tells a missing child from one that holds 0, which GetInt alone cannot show. The element must
// not be null.
bool EvalHas(const HevKrParList* element, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> found;
    element->FindChild(HevKrWString(name), found);
    return static_cast<bool>(found);
}

HevKrTopBody* EvalBody(const HevKrRefPtr<HevKrTopObject>& object) { return dynamic_cast<HevKrTopBody*>(object.Get()); }

// Gives an empty reference when the object is not a body or the body has no face, as a body made
// from a curve may not have one; callers test the result before asking the face anything.
HevKrRefPtr<HevKrTopFace> EvalFirstFace(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrTopBody* body = EvalBody(object);
    if (body == nullptr) {
        return HevKrRefPtr<HevKrTopFace>();
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    return faces.empty() ? HevKrRefPtr<HevKrTopFace>() : faces.front();
}

// Lets only NURBS curves through. A null curve and a curve of another kind both come back empty,
// so a slot with such a curve is treated as having none.
HevKrRefPtr<KrxCurve> EvalNurbsCurve(const HevKrRefPtr<KrxCurve>& curve) {
    return dynamic_cast<KrxNurbsMonoForm*>(curve.Get()) != nullptr ? curve : HevKrRefPtr<KrxCurve>();
}

// A zero vector stays zero instead of being normalised. EvaluateMatching relies on this: a
// direction of length 0 means that there is none to show.
Krx3DVector EvalUnit(const Krx3DVector& v) {
    Krx3DVector u = v;
    if (u.Length() > 0.0) {
        u.Normalize();
    }
    return u;
}

// The surface's point, first derivatives and the normal at (u, v).
void EvalSurface(const KrxNurbsDiPar& surface, const double* uv, Krx3DPoint& p, Krx3DVector& su, Krx3DVector& sv) {
    double S[3], Su[3], Sv[3];
    surface.EvaluateRaw(uv, true, true, S, Su, Sv);
    p = Krx3DPoint(S[0], S[1], S[2]);
    su = Krx3DVector(Su[0], Su[1], Su[2]);
    sv = Krx3DVector(Sv[0], Sv[1], Sv[2]);
}

// Normal curvature in the parameter direction of the tangent, with its
// rate per arc length.
double EvalNormalCurvature(const KrxNurbsDiPar& surface, const double* uv, const Krx3DVector& tangent,
                           double& rate) {
    Krx2DDirection direction;
    surface.ParameterDirectionOfTangent(uv, tangent, direction);
    double perParameter = 0.0;
    rate = 0.0;
    return surface.NormalCurvatureInDirection(uv, direction, &perParameter, &rate);
}

// The unit derivative along the boundary of a side: V for the sides 0 and 3,
// U for 1 and 2.
const Krx3DVector& EvalAlong(int side, const Krx3DVector& su, const Krx3DVector& sv) {
    return side == 0 || side == 3 ? sv : su;
}

// A side outside 0 to 3 gives an empty curve, so the -1 of an undecided side can be passed in. The
// curve from GetBoundaryCurve is adopted, so the returned reference owns it.
HevKrRefPtr<KrxCurve> EvalBoundary(const KrxNurbsDiPar* surface, int side) {
    if (surface == nullptr || side < 0 || side > 3) {
        return HevKrRefPtr<KrxCurve>();
    }
    return HevKrRefPtr<KrxCurve>::Adopt(surface->GetBoundaryCurve(side));
}

// The derivative is evaluated either way and handed out only when the caller gives a place for it.
void EvalCurvePoint(const KrxCurve& curve, double t, Krx3DPoint& p, Krx3DVector* d1 = nullptr) {
    double P[3], D[3];
    curve.Evaluate(t, P, D);
    p = Krx3DPoint(P[0], P[1], P[2]);
    if (d1 != nullptr) {
        *d1 = Krx3DVector(D[0], D[1], D[2]);
    }
}

// Curvature and its rate at t of a NURBS curve (0 for other curves).
double EvalCurveCurvature(const KrxCurve& curve, double t, double& rate) {
    rate = 0.0;
    const auto* nurbs = dynamic_cast<const KrxNurbsMonoForm*>(&curve);
    return nurbs != nullptr ? nurbs->CurvatureAt(t, 0, nullptr, &rate) : 0.0;
}

}  // namespace

// Clears the four maxima, lets each matching add to them, and only then writes them to the
// parameter list. Without matchings it returns before the clearing, so the earlier results stay.
void RynModelingCmdOperator::EvaluateMatchings() {
    HevKrParList* list = GetParameterList();
    HevKrParArray* matchings = FindArray(u"MatchingParArray");
    const int n = matchings != nullptr ? matchings->GetCount() : 0;
    if (list == nullptr || n <= 0) {
        return;
    }
    // The maxima only ever grow during a run, so without this a matching that has improved would
    // still show its old, larger deviations.
    for (double& maximum : m_matchResultMaxima) {
        maximum = 0.0;
    }
    for (int i = 0; i < n; ++i) {
        EvaluateMatching(i);
    }
    // Told once after the loop, since the matchings may draw many comb lines.
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->NotifyModified();
    }
    // The order of the maxima is distance, normal angle, curvature and G3 slope, the same in which
    // EvaluateMatching fills them.
    list->SetDouble(HevKrWString(u"MatchResultDeviation"), m_matchResultMaxima[0]);
    list->SetDouble(HevKrWString(u"MatchResultNormalDeviation"), m_matchResultMaxima[1]);
    list->SetDouble(HevKrWString(u"MatchResultCurvatureDeviation"), m_matchResultMaxima[2]);
    list->SetDouble(HevKrWString(u"MatchResultG3Deviation"), m_matchResultMaxima[3]);
    list->PublishModify();
    matchings->PublishModify();
}

// Measures one matching in two stages: first with the matching operator and, if that gives no
// distance, directly on the slots' curves and surfaces. Both leave the deviations d, n, k and g,
// the points A on the matched and B on the reference side, and the tool direction T. The end of
// the method turns these into the supports, the maxima and the tolerance flag.
void RynModelingCmdOperator::EvaluateMatching(int i) {
    HevKrParList* list = GetParameterList();
    HevKrParArray* matchings = FindArray(u"MatchingParArray");
    HevKrRefPtr<HevKrParList> element;
    // Only the length of m_matchedSlot is tested. m_referenceSlot, m_matchedSide and
    // m_referenceSide are indexed with the same i and must be at least as long.
    if (list == nullptr || matchings == nullptr || i < 0 || i >= matchings->GetCount() ||
        i >= static_cast<int>(m_matchedSlot.size()) || !matchings->GetElement(i, element) || !element) {
        return;
    }
    const int m = m_matchedSlot[i];
    const int r = m_referenceSlot[i];
    // Both sides are set to undecided before any further return, so a matching that has lost its
    // slots does not keep a side from an earlier run.
    m_matchedSide[i] = -1;
    m_referenceSide[i] = -1;
    // A datum matched onto itself has no boundary to compare: it is left
    // like a matching without slots.
    if (m < 0 || r < 0 || m >= GetFaceSlotCount() || r >= GetFaceSlotCount() || m == r) {
        return;
    }
    const bool inside = element->GetBool(HevKrWString(u"MatchInside"));
    const bool extrapolate = element->GetInt(HevKrWString(u"MatchInsideExtrapol")) != 0;
    const int c = EvalHas(element.Get(), u"MatchContinuity") ? element->GetInt(HevKrWString(u"MatchContinuity")) : 0;
    Krx3DPoint directionPoint;
    Krx3DVector direction;
    HevKrParValueAccess(list, HevKrWString(u"Direction")).GetPointAndDirection(directionPoint, direction);
    // A zero vector stands for no direction; the projections below are then made along the surface
    // normal.
    const bool directionGiven = direction[0] != 0.0 || direction[1] != 0.0 || direction[2] != 0.0;
    if (EvalHas(element.Get(), u"MatchSurfaceEdge")) {
        m_matchedSide[i] = element->GetInt(HevKrWString(u"MatchSurfaceEdge"));
    }
    const bool planeMatching = element->GetBool(HevKrWString(u"MatchPlaneMatching"));
    const bool comb = list->GetBool(HevKrWString(u"MatchCombDisplay"));

    const HevKrRefPtr<KrxNurbsDiPar> S = m_surfaces[m];
    const HevKrRefPtr<KrxNurbsDiPar> R = m_surfaces[r];
    const HevKrRefPtr<KrxCurve> Cm = EvalNurbsCurve(m_curves[m]);
    const HevKrRefPtr<KrxCurve> Cr = EvalNurbsCurve(m_curves[r]);
    Krx3DPoint A, B;
    Krx3DVector T;
    double d = 0.0, n = 0.0, k = 0.0, g = 0.0;
    bool measured = false;

    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrConfig> config = GetConfig() ? GetConfig() : GetCurrentConfig();
    HevKrRefPtr<HevKrMatchingOperator> matcher =
        factory ? CreateMatchingOperator(config.Get()) : HevKrRefPtr<HevKrMatchingOperator>();
    if (matcher) {
        HevKrRefPtr<HevKrTopObject> matchedFace = m_faces[m];
        HevKrRefPtr<HevKrTopObject> referenceFace = m_faces[r];
        HevKrRefPtr<HevKrTopObject> Em, Er;
        // A matched curve is its own edge. For a matched surface Em stays empty here, which makes
        // FindMatchEdges below look for the edge and its sides.
        if (Cm) Em = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromKernelCurve(nullptr, Cm, false));
        if (Cr) Er = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromKernelCurve(nullptr, Cr, false));
        if (element->GetBool(HevKrWString(u"MatchToBasicSurface"))) {
            HevKrRefPtr<HevKrTopFace> face = EvalFirstFace(referenceFace);
            HevKrRefPtr<KrxNurbsDiPar> full;
            // With a trimmed reference the matching is measured against the whole underlying
            // surface. An untrimmed face already is that surface and is used as it stands.
            if (face && !face->IsUntrimmed(true, kEvalUntrimmedTolerance) && face->GetSurface(full, true) && full) {
                referenceFace = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromSurface(nullptr, full, 1));
            }
        }
        if (!Em) {
            matcher->FindMatchEdges(matchedFace.Get(), referenceFace.Get(), Er, Em, inside, R.Get(), m_matchedSide[i],
                                    m_referenceSide[i]);
        }
        matcher->SetInsideMode(inside, directionGiven ? 1 : 0, extrapolate ? 1 : 0, extrapolate ? 0 : 1, &direction);
        matcher->PlaneMatchingActivated = planeMatching;
        matcher->PlaneMatchAngle = EvalHas(element.Get(), u"MatchPlaneMatchingAngle")
                                       ? element->GetDouble(HevKrWString(u"MatchPlaneMatchingAngle"))
                                       : 0.0;
        // Units change here: the angular tolerances go from degrees to radians, and the curvature
        // tolerance is scaled by 0.01, so 5 is passed as 0.05.
        matcher->SetTolerances(m_pointTolerance, m_normalTolerance * kEvalRadiansPerDegree,
                               m_curvatureTolerance * 0.01, m_g3Tolerance * kEvalRadiansPerDegree);
        matcher->SetInput(Em.Get(), matchedFace.Get(), Er.Get(), referenceFace.Get());
        // The -1 marks a value as not measured. A distance that is still negative sends the
        // matching to the fallback below, while the other three are raised to 0.
        double md = -1.0, mn = -1.0, mk = -1.0, mg = -1.0;
        matcher->MeasureDeviations(md, mn, mk, mg, c, comb);
        if (md >= 0.0 && Em) {
            measured = true;
            d = md;
            n = std::max(0.0, mn);
            k = std::max(0.0, mk);
            g = std::max(0.0, mg);
            Krx3DVector unused;
            EvalBody(Em)->GetMidPoint(A, unused);
            bool found = false;
            KrxMatPlane plane;
            if (inside && planeMatching && matcher->GetMatchPlane(kEvalPlaneTolerance, plane)) {
                plane.ProjectPoint(A, B);
                // When A already lies in the plane, B - A is too short to give a direction. The
                // plane's normal is used instead, turned against the normal of the matched face so
                // that its sign does not depend on how the plane was set up.
                if ((A - B).Length() < kEvalPlaneTolerance) {
                    plane.GetNormal(T);
                    T = EvalUnit(T);
                    HevKrRefPtr<HevKrTopFace> face = EvalFirstFace(matchedFace);
                    if (face) {
                        double u = 0.0, v = 0.0;
                        face->ClosestPoint(A, &u, &v);
                        Krx3DPoint unusedPoint;
                        Krx3DVector normal;
                        face->EvaluatePointAndNormal(u, v, unusedPoint, normal);
                        if (T.Dot(normal) > 0.0) T = T * -1.0;
                    }
                } else {
                    T = EvalUnit(B - A);
                }
                found = true;
            } else if (inside && R) {
                double uv[2] = {0.0, 0.0};
                bool projected = false;
                // With a direction given, the foot is sought along it, otherwise along the normal
                // of the reference. uv is meaningful only if the projection succeeded.
                if (directionGiven) {
                    KrxDirProjOnSurf projector(R.Get(), false);
                    projected = projector.ProjectAlong(A, direction, uv) != 0;
                } else {
                    KrxNormalProjOnSurf projector(R.Get());
                    projected = projector.ProjectPoint(A, uv);
                }
                if (projected) {
                    Krx3DVector su, sv;
                    EvalSurface(*R, uv, B, su, sv);
                    // Below ten point tolerances the vector from A to B is mostly noise; with a
                    // tolerance of 0.001 that is a gap under 0.01. The reversed normal of the
                    // matched face then gives the direction.
                    if ((A - B).Length() >= 10.0 * m_pointTolerance) {
                        T = EvalUnit(B - A);
                    } else if (HevKrRefPtr<HevKrTopFace> face = EvalFirstFace(matchedFace)) {
                        double u = 0.0, v = 0.0;
                        face->ClosestPoint(A, &u, &v);
                        Krx3DPoint unusedPoint;
                        Krx3DVector normal;
                        face->EvaluatePointAndNormal(u, v, unusedPoint, normal);
                        T = EvalUnit(normal) * -1.0;
                    }
                    found = true;
                }
            }
            // Covers edge-to-edge matchings and projections without a foot. The call sets B as
            // well when there is a reference edge.
            if (!found) {
                T = MatchToolDirectionFromReference(Er, R.Get(), S.Get(), A, B);
            }
        }
    }

    if (!measured) {
        // The fallback has three cases: a curve against a surface, a curve against a curve, and a
        // surface against either. This branch takes the matched curves.
        if ((!S || (!R && !Cr)) && Cm) {
            Krx3DPoint ms, me;
            Krx3DVector ts, te;
            Cm->GetEndPointsAndTangents(ms, me, &ts, &te);
            if (!Cr && R) {
                // Curve against surface: the nearer end.
                double uvs[2] = {0.0, 0.0}, uve[2] = {0.0, 0.0};
                bool fs = false, fe = false;
                if (directionGiven) {
                    KrxDirProjOnSurf projector(R.Get(), false);
                    fs = projector.ProjectAlong(ms, direction, uvs) != 0;
                    fe = projector.ProjectAlong(me, direction, uve) != 0;
                } else {
                    KrxNormalProjOnSurf projector(R.Get());
                    fs = projector.ProjectPoint(ms, uvs);
                    fe = projector.ProjectPoint(me, uve);
                }
                Krx3DPoint qs, qe;
                Krx3DVector su, sv;
                if (fs) EvalSurface(*R, uvs, qs, su, sv);
                if (fe) EvalSurface(*R, uve, qe, su, sv);
                if (fs || fe) {
                    // The start is taken unless it has no foot or the end is strictly nearer. Gaps
                    // of 0.4 at the start and 0.1 at the end choose the end; equal gaps choose the
                    // start.
                    const bool useEnd = !fs || (fe && (me - qe).Length() < (ms - qs).Length());
                    A = useEnd ? me : ms;
                    // The end tangent points out of the curve and is reversed, so at either end
                    // the tangent points into it.
                    const Krx3DVector tangent = useEnd ? te * -1.0 : ts;
                    const double t = useEnd ? Cm->GetEndParameter() : Cm->GetStartParameter();
                    double* uv = useEnd ? uve : uvs;
                    EvalSurface(*R, uv, B, su, sv);
                    Krx2DDirection pd;
                    R->ParameterDirectionOfTangent(uv, tangent, pd);
                    // The surface tangent belonging to the curve's tangent, put together from the
                    // two derivatives. The angle between both tells how far the curve leaves the
                    // tangent plane.
                    const Krx3DVector derivative = su * pd.GetX() + sv * pd.GetY();
                    double rateC = 0.0, rateR = 0.0;
                    const double kc = EvalCurveCurvature(*Cm, t, rateC);
                    const double kr = EvalNormalCurvature(*R, uv, tangent, rateR);
                    d = (A - B).Length();
                    n = tangent.LineAngleTo(derivative);
                    k = 100.0 * CurvatureDifference(kc, kr);
                    g = AcuteAngleBetweenSlopes(rateC, rateR);
                    // Opposite to the surface tangent that follows the curve, so it points away
                    // from the matched curve.
                    T = EvalUnit(derivative) * -1.0;
                    measured = true;
                }
            } else if (Cr) {
                // Curve against curve.
                const bool atStart = element->GetInt(HevKrWString(u"MatchSurfaceEdge")) == 0;
                const double tm = atStart ? Cm->GetStartParameter() : Cm->GetEndParameter();
                A = atStart ? ms : me;
                const Krx3DVector into = atStart ? ts : te * -1.0;
                double rateM = 0.0, rateR = 0.0;
                const double km = EvalCurveCurvature(*Cm, tm, rateM);
                const bool targetStart = element->GetInt(HevKrWString(u"MatchReferenceEdge")) == 0;
                double tr = targetStart ? Cr->GetStartParameter() : Cr->GetEndParameter();
                Krx3DVector dr;
                if (!inside) {
                    EvalCurvePoint(*Cr, tr, B, &dr);
                    // Points into the reference curve from the chosen end, as the vector into does
                    // for the matched curve.
                    T = EvalUnit(targetStart ? dr : dr * -1.0);
                } else {
                    KrxNormalProjOnCrv projector(Cr.Get());
                    // Limits the search to the curve's own range, so that no foot is sought on an
                    // extension of it.
                    projector.SetSearchBounds(Cr->GetStartParameter(), Cr->GetEndParameter());
                    if (projector.ProjectPoint(A, tr)) {
                        // Rounding may put the foot just outside the range, so it is clamped.
                        // Without a foot, tr keeps the chosen end as a usable fallback.
                        tr = std::min(std::max(tr, Cr->GetStartParameter()), Cr->GetEndParameter());
                    }
                    EvalCurvePoint(*Cr, tr, B, &dr);
                    T = EvalUnit(dr);
                    // Inside a curve both directions along it are possible; the one that leads
                    // away from the matched curve is taken.
                    if (T.Dot(into) > 0.0) T = T * -1.0;
                }
                const double kr = EvalCurveCurvature(*Cr, tr, rateR);
                d = (A - B).Length();
                n = into.LineAngleTo(T);
                k = 100.0 * CurvatureDifference(km, kr);
                g = AcuteAngleBetweenSlopes(rateM, rateR);
                measured = true;
            }
        } else if (S && (R || Cr)) {
            HevKrRefPtr<KrxCurve> own[4], other[4];
            int otherCount = 0;
            // Collects the candidates: the four sides of the matched surface against the four of
            // the reference surface, or against the single reference curve. A side without a curve
            // stays empty and is skipped later.
            for (int s = 0; s < 4; ++s) {
                own[s] = EvalBoundary(S.Get(), s);
            }
            if (R) {
                for (int s = 0; s < 4; ++s) other[otherCount++] = EvalBoundary(R.Get(), s);
            } else {
                other[otherCount++] = Cr;
            }
            bool chosen = false;
            // Inside a surface no reference boundary takes part. The matched side is the one whose
            // midpoint lies nearest to the reference, and m_referenceSide remains -1.
            if (inside && R) {
                double best = -1.0;
                KrxNormalProjOnSurf projector(R.Get());
                for (int s = 0; s < 4; ++s) {
                    if (!own[s]) continue;
                    Krx3DPoint mid;
                    own[s]->GetMidPoint(mid);
                    double uv[2] = {0.0, 0.0};
                    // A side whose midpoint has no foot on the reference drops out of the choice.
                    if (!projector.ProjectPoint(mid, uv)) continue;
                    Krx3DPoint foot;
                    Krx3DVector su, sv;
                    EvalSurface(*R, uv, foot, su, sv);
                    const double distance = (foot - mid).Length();
                    // The negative start value makes the first usable side win without a
                    // comparison; on equal distances the earlier side stays.
                    if (best < 0.0 || distance < best) {
                        best = distance;
                        m_matchedSide[i] = s;
                        A = mid;
                        B = foot;
                    }
                }
                if (best >= 0.0) {
                    T = EvalUnit(B - A);
                    chosen = true;
                }
            }
            if (!chosen) {
                double best = -1.0;
                for (int s = 0; s < 4; ++s) {
                    for (int t = 0; t < otherCount; ++t) {
                        if (!own[s] || !other[t]) continue;
                        // The smaller of the two one-way deviations is the score, so that edges of
                        // different length can still pair up. An edge of length 10 lying at one
                        // end of an edge of length 100 scores 0 from the short one, but up to 90
                        // from the long one.
                        const double e =
                            std::min(MaxCurveDeviation(own[s].Get(), other[t].Get(), kEvalPairLimit, kEvalPairSamples),
                                     MaxCurveDeviation(other[t].Get(), own[s].Get(), kEvalPairLimit, kEvalPairSamples));
                        if (best < 0.0 || e < best) {
                            best = e;
                            m_matchedSide[i] = s;
                            // A reference curve has no sides, so only a reference surface records
                            // one.
                            m_referenceSide[i] = R ? t : -1;
                        }
                    }
                }
                if (best >= 0.0) {
                    own[m_matchedSide[i]]->GetMidPoint(A);
                    const KrxCurve* boundary = R ? other[m_referenceSide[i]].Get() : Cr.Get();
                    Krx3DVector tangent;
                    boundary->GetMidPointAndTangent(B, tangent);
                    Krx3DVector normal;
                    Krx3DPoint middle;
                    if (R) {
                        R->GetMidPoint(middle, &normal);
                        // Tangent times normal runs across the boundary within the surface. Its
                        // sign depends on the parametrisation, so the next line turns it towards
                        // the middle of the reference.
                        T = EvalUnit(tangent.Cross(normal));
                        if (T.Dot(middle - B) < 0.0) T = T * -1.0;
                    } else {
                        S->GetMidPoint(middle, &normal);
                        // Without a reference surface the matched one supplies the normal, and the
                        // direction is turned to lead from its middle towards the reference curve.
                        T = EvalUnit(tangent.Cross(normal));
                        if (T.Dot(B - middle) < 0.0) T = T * -1.0;
                    }
                }
            }
            // The sides must be decided by now, because the measuring samples along them.
            MeasureMatchEdge(S.Get(), R.Get(), m_matchedSide[i], m_referenceSide[i], c, d, n, k, g);
            measured = true;
        }
    }

    if (list->GetBool(HevKrWString(u"DynamicMatching")) && list->GetInt(HevKrWString(u"ExplicitMatching")) == i) {
        Krx3DPoint p1, p2;
        Krx3DVector d1, d2;
        // Has to follow the measuring: the supports are built from the sides stored above and from
        // the direction T.
        if (GetDynamicSupports(i, T, p1, p2, d1, d2)) {
            HevKrParValueAccess(list, HevKrWString(u"DynamicMatchingSupport1"))
                .SetPointDirectionValue(p1, Krx3DDirection(d1), 100.0);
            HevKrParValueAccess(list, HevKrWString(u"DynamicMatchingSupport2"))
                .SetPointDirectionValue(p2, Krx3DDirection(d2), 100.0);
        }
    }
    // Only the explicit matching feeds the maxima, so the results shown for the operator are those
    // of this one matching.
    if (list->GetInt(HevKrWString(u"ExplicitMatching")) == i) {
        m_matchResultMaxima[0] = std::max(m_matchResultMaxima[0], d);
        m_matchResultMaxima[1] = std::max(m_matchResultMaxima[1], n);
        m_matchResultMaxima[2] = std::max(m_matchResultMaxima[2], k);
        m_matchResultMaxima[3] = std::max(m_matchResultMaxima[3], g);
    }
    // Without a direction the support value is left as it was, since two axes cannot be built from
    // a zero vector.
    if (T.Length() > 0.0) {
        // Within the point tolerance the two axes share the point B, so that a gap that counts as
        // closed is not shown as one.
        if (d <= m_pointTolerance) {
            A = B;
        }
        HevKrParValueAccess(element.Get(), HevKrWString(u"MatchingSupport"))
            .SetTwoAxes(A, Krx3DDirection(T * -1.0), B, Krx3DDirection(T));
    }
    if (EvalHas(element.Get(), u"MatchTolerancesOK")) {
        // Each continuity level adds a condition to those below it: 0 tests the distance alone, 1
        // the angle too, 2 the curvature, 3 the G3 slope. An angle of 0.01 radians is about 0.573
        // degrees and fails a normal tolerance of 0.5.
        const bool ok = d <= m_pointTolerance && (c < 1 || n * kEvalDegreesPerRadian <= m_normalTolerance) &&
                        (c < 2 || k <= m_curvatureTolerance) && (c < 3 || g * kEvalDegreesPerRadian <= m_g3Tolerance);
        element->SetInt(HevKrWString(u"MatchTolerancesOK"), ok ? 1 : 0);
    }
}

// Takes the direction across the reference edge, in the surface at hand, and fixes its sign by
// that surface's middle. A reference surface points it into itself; with only a matched surface it
// points away from that one. With neither, the vector from a to b is all that is left. b is
// written only if the reference edge is a body, otherwise it keeps the caller's value.
Krx3DVector RynModelingCmdOperator::MatchToolDirectionFromReference(const HevKrRefPtr<HevKrTopObject>& referenceEdge,
                                                                    const KrxNurbsDiPar* reference,
                                                                    const KrxNurbsDiPar* matched, const Krx3DPoint& a,
                                                                    Krx3DPoint& b) const {
    Krx3DVector tangent;
    if (HevKrTopBody* edge = EvalBody(referenceEdge)) {
        edge->GetMidPoint(b, tangent);
    }
    Krx3DPoint middle;
    Krx3DVector normal;
    if (reference != nullptr) {
        reference->GetMidPoint(middle, &normal);
        Krx3DVector t = EvalUnit(tangent.Cross(normal));
        // A negative product means that the vector leads away from the middle of the reference, so
        // it is reversed.
        return t.Dot(middle - b) < 0.0 ? t * -1.0 : t;
    }
    if (matched != nullptr) {
        matched->GetMidPoint(middle, &normal);
        Krx3DVector t = EvalUnit(tangent.Cross(normal));
        return t.Dot(b - middle) < 0.0 ? t * -1.0 : t;
    }
    return EvalUnit(b - a);
}

// Walks along one side of the matched surface, projects each sample onto the reference and keeps
// the largest deviation of each kind. The distance is in model units, angle and g3 are in radians,
// and curvature is 100 times the curvature difference.
void RynModelingCmdOperator::MeasureMatchEdge(const KrxNurbsDiPar* matched, const KrxNurbsDiPar* reference, int side,
                                              int referenceSide, int continuity, double& distance, double& angle,
                                              double& curvature, double& g3) {
    // Zeroed before the checks, because the results are built up as maxima and an early return
    // must still leave defined values.
    distance = angle = curvature = g3 = 0.0;
    if (matched == nullptr || reference == nullptr || side < 0 || side > 3 || referenceSide < 0) {
        return;
    }
    HevKrParList* list = GetParameterList();
    const bool comb = list != nullptr && list->GetBool(HevKrWString(u"MatchCombDisplay"));
    const int green = MakeTmpDataColor(0, 255, 0), red = MakeTmpDataColor(255, 0, 0),
              yellow = MakeTmpDataColor(255, 255, 0), blue = MakeTmpDataColor(0, 0, 255),
              cyan = MakeTmpDataColor(0, 255, 255);
    double su0, su1, sv0, sv1;
    matched->GetDomain(su0, su1, sv0, sv1);
    KrxNormalProjOnSurf projector(const_cast<KrxNurbsDiPar*>(reference));
    Krx3DPoint previous;
    for (int i = 0; i < kEvalEdgeSamples; ++i) {
        // Runs from 0 to 1 with both ends included, so 20 samples make 19 steps and the corners of
        // the side are measured too.
        const double t = static_cast<double>(i) / (kEvalEdgeSamples - 1);
        double uv[2];
        // The sides 0 and 3 lie at the two ends of the U range and run along V; 1 and 2 lie at the
        // ends of the V range and run along U.
        if (side == 0 || side == 3) {
            uv[0] = side == 0 ? su0 : su1;
            uv[1] = sv0 + t * (sv1 - sv0);
        } else {
            uv[0] = su0 + t * (su1 - su0);
            uv[1] = side == 1 ? sv0 : sv1;
        }
        Krx3DPoint P;
        Krx3DVector Su, Sv;
        EvalSurface(*matched, uv, P, Su, Sv);
        const Krx3DVector NS = Su.Cross(Sv);
        // Lies in the tangent plane at right angles to the boundary: the direction in which the
        // surface meets its neighbour. XR is built the same way on the reference, so the two can
        // be compared.
        const Krx3DVector XS = NS.Cross(EvalAlong(side, Su, Sv));
        double rateS = 0.0;
        const double kS = EvalNormalCurvature(*matched, uv, XS, rateS);
        double ruv[2] = {0.0, 0.0};
        // A sample without a foot on the reference is left out of the maxima and the display.
        if (!projector.ProjectPoint(P, ruv)) {
            continue;
        }
        Krx3DPoint Q;
        Krx3DVector Ru, Rv;
        EvalSurface(*reference, ruv, Q, Ru, Rv);
        const Krx3DVector NR = Ru.Cross(Rv);
        const Krx3DVector XR = NR.Cross(EvalAlong(referenceSide, Ru, Rv));
        double rateR = 0.0;
        const double kR = EvalNormalCurvature(*reference, ruv, XR, rateR);
        const double dist = (P - Q).Length();
        // In degrees, ready for the normal tolerance, whereas slope below stays in radians until
        // it is compared.
        const double ang = XS.LineAngleTo(XR) * kEvalDegreesPerRadian;
        const double curv = 100.0 * CurvatureDifference(kS, kR);
        const double slope = AcuteAngleBetweenSlopes(rateS, rateR);
        // The same staged test as in EvaluateMatching, here for a single sample, to choose its
        // colour.
        const bool ok = dist <= m_pointTolerance && (continuity < 1 || ang <= m_normalTolerance) &&
                        (continuity < 2 || curv <= m_curvatureTolerance) &&
                        (continuity < 3 || slope * kEvalDegreesPerRadian <= m_g3Tolerance);
        // A segment needs two samples, so the first draws none. It takes the colour of the sample
        // at its far end.
        if (i > 0) {
            HevKrTmpShow::Line(previous, P, ok ? green : red, 2);
        }
        if (comb) {
            const Krx3DVector unitNormal = EvalUnit(NS);
            HevKrTmpShow::Line(P, Q, dist <= m_pointTolerance ? green : red, 2);
            if (continuity > 0) {
                // The comb's teeth are enlarged to be visible: an angle of 0.2 degrees gives a
                // tooth of length 10. Curvature goes to the other side of the surface, so the two
                // teeth do not cover each other.
                HevKrTmpShow::Line(P, P + unitNormal * (50.0 * ang), ang <= m_normalTolerance ? green : yellow, 2);
            }
            if (continuity > 1) {
                HevKrTmpShow::Line(P, P - unitNormal * curv, curv <= m_curvatureTolerance ? green : blue, 2);
            }
            if (continuity > 2) {
                HevKrTmpShow::Line(P, P + EvalUnit(XS) * (50.0 * slope),
                                   slope * kEvalDegreesPerRadian <= m_g3Tolerance ? green : cyan, 2);
            }
        }
        previous = P;
        distance = std::max(distance, dist);
        // Back to radians, the unit in which EvaluateMatching compares and stores the angle.
        angle = std::max(angle, ang * kEvalRadiansPerDegree);
        curvature = std::max(curvature, curv);
        g3 = std::max(g3, slope);
    }
}

// Gives the two ends of the reference boundary, or of the reference curve, with a direction at
// each. It needs the sides and the tool direction of an evaluation that has already run. After
// false the outputs may be partly written and must not be used.
bool RynModelingCmdOperator::GetDynamicSupports(int index, Krx3DVector& a, Krx3DPoint& first, Krx3DPoint& second,
                                                Krx3DVector& firstDirection, Krx3DVector& secondDirection) const {
    if (index < 0 || index >= static_cast<int>(m_matchedSlot.size())) {
        return false;
    }
    // The callers pass the same vector as a and as the first direction: a
    // is read before any direction is written.
    const Krx3DVector toolDirection = a;
    const int m = m_matchedSlot[index];
    const int r = m_referenceSlot[index];
    if (m < 0 || r < 0 || m >= GetFaceSlotCount() || r >= GetFaceSlotCount() || !m_surfaces[m] ||
        !EvalBoundary(m_surfaces[m].Get(), m_matchedSide[index])) {
        return false;
    }
    const HevKrRefPtr<KrxNurbsDiPar>& R = m_surfaces[r];
    const int referenceSide = m_referenceSide[index];
    if (R && referenceSide >= 0 && referenceSide <= 3) {
        HevKrRefPtr<KrxCurve> boundary = EvalBoundary(R.Get(), referenceSide);
        if (!boundary) {
            return false;
        }
        Krx3DVector startTangent, endTangent;
        boundary->GetEndPointsAndTangents(first, second, &startTangent, &endTangent);
        KrxNormalProjOnSurf projector(R.Get());
        const Krx3DPoint* points[2] = {&first, &second};
        const Krx3DVector* tangents[2] = {&startTangent, &endTangent};
        Krx3DVector* outs[2] = {&firstDirection, &secondDirection};
        for (int e = 0; e < 2; ++e) {
            double uv[2] = {0.0, 0.0};
            if (!projector.ProjectPoint(*points[e], uv)) {
                return false;
            }
            Krx3DPoint unused;
            Krx3DVector su, sv;
            EvalSurface(*R, uv, unused, su, sv);
            // The derivative that makes the larger angle with the boundary's tangent is the one
            // that crosses the boundary; the other runs along it.
            Krx3DVector chosen = su.LineAngleTo(*tangents[e]) >= sv.LineAngleTo(*tangents[e]) ? su : sv;
            // Both directions are turned against the tool direction, so the two supports point the
            // same way whatever the surface's parametrisation.
            if (chosen.Dot(toolDirection) > 0.0) chosen = chosen * -1.0;
            *outs[e] = chosen;
        }
        return true;
    }
    const HevKrRefPtr<KrxCurve> Cr = EvalNurbsCurve(m_curves[r]);
    if (Cr) {
        Cr->GetEndPointsAndTangents(first, second, nullptr, nullptr);
        // A curve has no derivative across it, so both ends take the reversed tool direction.
        firstDirection = toolDirection * -1.0;
        secondDirection = toolDirection * -1.0;
        return true;
    }
    return false;
}

// Gives the end points of the matched side. It works only for a matched surface whose side has
// been decided, as EvalBoundary gives nothing for -1.
bool RynModelingCmdOperator::GetEdgeSupports(int index, Krx3DPoint& start, Krx3DPoint& end) const {
    if (index < 0 || index >= static_cast<int>(m_matchedSlot.size())) {
        return false;
    }
    const int m = m_matchedSlot[index];
    if (m < 0 || m >= GetFaceSlotCount() || !m_surfaces[m]) {
        return false;
    }
    HevKrRefPtr<KrxCurve> boundary = EvalBoundary(m_surfaces[m].Get(), m_matchedSide[index]);
    if (!boundary) {
        return false;
    }
    boundary->GetEndPointsAndTangents(start, end, nullptr, nullptr);
    return true;
}

// Uses the sides found by the last evaluation. Before one has run, or after one that left a needed
// side undecided, the call below returns false.
bool RynModelingCmdOperator::GetPartlyPositions(HevKrRefPtr<HevKrTopObject>& body, int index,
                                                Krx3DPoint& first, Krx3DPoint& second) const {
    body.Reset();
    if (index < 0 || index >= static_cast<int>(m_matchedSlot.size())) {
        return false;
    }
    return CreatePartlyReferenceCurveOnSides(body, index, m_matchedSide[index], m_referenceSide[index], first, second);
}

// Projects both ends of the matched curve or side onto the reference curve or side; the feet mark
// the stretch of the reference that faces it. The sides matter only for slots with a surface,
// since a curve slot is taken whole.
bool RynModelingCmdOperator::CreatePartlyReferenceCurveOnSides(HevKrRefPtr<HevKrTopObject>& body, int index,
                                                               int side, int referenceSide, Krx3DPoint& first,
                                                               Krx3DPoint& second) const {
    // Emptied first so that no return leaves the caller holding a body from an earlier call.
    body.Reset();
    if (index < 0 || index >= static_cast<int>(m_matchedSlot.size())) {
        return false;
    }
    const int m = m_matchedSlot[index];
    const int r = m_referenceSlot[index];
    if (m < 0 || r < 0 || m >= GetFaceSlotCount() || r >= GetFaceSlotCount()) {
        return false;
    }
    HevKrRefPtr<KrxCurve> reference =
        m_surfaces[r] ? EvalBoundary(m_surfaces[r].Get(), referenceSide) : EvalNurbsCurve(m_curves[r]);
    HevKrRefPtr<KrxCurve> matched = m_surfaces[m] ? EvalBoundary(m_surfaces[m].Get(), side) : EvalNurbsCurve(m_curves[m]);
    auto* matchedNurbs = dynamic_cast<KrxNurbsMonoForm*>(matched.Get());
    if (!reference || matchedNurbs == nullptr || matchedNurbs->GetNumberOfControlPoints() < 1) {
        return false;
    }
    Krx3DPoint ends[2];
    matchedNurbs->GetControlPoint(0, 0, ends[0]);
    // First and last control point stand for the ends of the matched curve, which is why it has to
    // be a NURBS curve.
    matchedNurbs->GetControlPoint(0, matchedNurbs->GetNumberOfControlPoints() - 1, ends[1]);
    KrxNormalProjOnCrv projector(reference.Get());
    Krx3DPoint* outs[2] = {&first, &second};
    for (int e = 0; e < 2; ++e) {
        double t = reference->GetStartParameter();
        if (!projector.ProjectPoint(ends[e], t)) {
            return false;
        }
        EvalCurvePoint(*reference, t, *outs[e]);
    }
    // The feet are valid without a body. True can therefore come with an empty body when no
    // factory is available, and a caller that needs the body has to test it.
    if (HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr)) {
        body = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromKernelCurve(nullptr, reference, false));
    }
    return true;
}

// A one-way measure: samples of a against their feet on b. Swapping the curves can change the
// result, so the pair search calls it both ways. Null curves and fewer than two samples give 0;
// the latter would otherwise divide by zero below.
double RynModelingCmdOperator::MaxCurveDeviation(const KrxCurve* a, const KrxCurve* b, double limit, int count) {
    if (a == nullptr || b == nullptr || count < 2) {
        return 0.0;
    }
    KrxNormalProjOnCrv projector(const_cast<KrxCurve*>(b));
    projector.SetSearchBounds(b->GetStartParameter(), b->GetEndParameter());
    const double start = a->GetStartParameter(), end = a->GetEndParameter();
    double worst = 0.0;
    // Stops once the limit is exceeded. The result then only says that the pair is too far apart
    // and need not be the largest deviation.
    for (int i = 0; i < count && worst <= limit; ++i) {
        Krx3DPoint p;
        // With count = 5 on a range from 0 to 1 the samples lie at 0, 0.25, 0.5, 0.75 and 1.
        EvalCurvePoint(*a, start + (end - start) * i / (count - 1), p);
        double t = b->GetStartParameter();
        if (!projector.ProjectPoint(p, t)) {
            continue;
        }
        Krx3DPoint q;
        EvalCurvePoint(*b, t, q);
        worst = std::max(worst, (p - q).Length());
    }
    return worst;
}
