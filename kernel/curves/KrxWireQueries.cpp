// Read-only questions asked of a wire: projection of points, distances to
// points and boxes, end points and junctions (gaps, kinks, curvature jumps,
// short zig-zag steps), largest curvature and order, best-fit plane,
// evaluation of wires of curves on surfaces, and the temporary display.
#include "kernel/curves/KrxWire.h"

#include "kernel/curves/KrxCurveEvaluate3.h"

#include "framework/HevKrString.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxPrincipalAxes.h"
#include "kernel/fitting/KrxWireSampler.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>

namespace {

// Squared distances at or above this mean "nothing found yet".
constexpr double kNoFoot = 1e31;
// Kept below kNoFoot so that a search which never improved on its starting value of 1e31 fails the
// final test, with no comparison of nearly equal large numbers.
constexpr double kFoundLimit = 1e30;
// Derivatives shorter than this do not give a direction.
constexpr double kMinimalSpeed = 1e-6;
// Clamp of 1 / |d1| in the surface-frame evaluations.
constexpr double kMaxInverseSpeed = 1e15;
// Points per curve for the best-fit plane.
constexpr int kPlaneSamples = 8;

// Unit tangent, curvature binormal and its arc-length derivative of one side
// of a junction from the derivatives by the curve parameter (level 1: the
// tangent only; 2: with curvature; 3: with its rate).
void JunctionSide(const double* c1, const double* c2, const double* c3, int level, double* tangent,
                  double* curvature, double* rate) {
    // The length is clamped from below so that a vanishing first derivative does not divide by
    // zero. The tangent is then shorter than unit length: a derivative of length 1e-8 gives a
    // tangent of length 0.01.
    const double sigma = std::max(kMinimalSpeed, Vec3Length(c1));
    double t[3];
    Vec3Divide(c1, sigma, t);
    if (tangent != nullptr) {
        Vec3Copy(t, tangent);
    }
    if (level < 2) {
        return;
    }
    // The part of c2 along the tangent is left in k because the cross product with t removes it.
    // For a circle of radius 2 run by angle, c1 = (0, 2, 0) and c2 = (-2, 0, 0) give t = (0, 1,
    // 0), k = (-0.5, 0, 0) and b = (0, 0, 0.5), whose length is 1 / radius.
    double k[3];
    Vec3Divide(c2, sigma * sigma, k);
    double b[3];
    Vec3Cross(t, k, b);
    if (curvature != nullptr) {
        Vec3Copy(b, curvature);
    }
    if (level < 3) {
        return;
    }
    double r[3];
    Vec3Divide(c3, sigma * sigma * sigma, r);
    double tr[3];
    Vec3Cross(t, r, tr);
    if (rate != nullptr) {
        // With b = (c1 x c2) / sigma^3, the product rule also differentiates the power of sigma.
        // That gives the term -3 (t . k) b, which vanishes where the speed is constant.
        Vec3AddScaled(tr, -3.0 * Vec3Dot(t, k), b, rate);
    }
}

// Chained parameter f of a closed wire of length g brought into [0, g] the
// way repeated adding (below 0) or subtracting (above g) of g does: below 0
// the result lies in [0, g), above g in (0, g].
double WrapClosed(double f, double g) {
    // The length g must be positive, since fmod by zero gives NaN; LocateCurveOnSurface checks
    // this before calling. With g = 10, f = -3 becomes 7 and f = 23 becomes 3, while values
    // already in [0, 10] pass unchanged.
    if (f < 0.0) {
        f = std::fmod(f, g);
        if (f < 0.0) {
            f += g;
        }
    } else if (f > g) {
        f = std::fmod(f, g);
        // An exact multiple above the length has remainder 0 and is moved to g, so with g = 10 the
        // value 20 ends at 10, the end of the wire, and not at its start.
        if (f <= 0.0) {
            f += g;
        }
    }
    return f;
}

}  // namespace

// ---- projection and distances -----------------------------------------------

void KrxWire::BuildProjectors(double margin, bool interior) {
    (void)margin;
    FreeProjectors();
    const int count = static_cast<int>(m_curves.size());
    if (count > 0) {
        // Projector i belongs to curve i, and ProjectPoint uses one index for both arrays. Any
        // change of the curve list must therefore drop the projectors, as Read does after taking
        // over new curves. A wire without curves gets no array at all.
        m_projectors.reset(new KrxNormalProjOnCrv[static_cast<std::size_t>(count)]);
        for (int i = 0; i < count; ++i) {
            m_projectors[static_cast<std::size_t>(i)].SetCurve(m_curves[static_cast<std::size_t>(i)]);
            m_projectors[static_cast<std::size_t>(i)].SetSearchMargin(1.0);
        }
        m_projectorCount = count;
    }
    m_interiorFoot = interior;
}

void KrxWire::DeleteProjectors() { FreeProjectors(); }

// Finds the nearest point over a range of curves by keeping the smallest squared distance. The
// comparisons are strict, so at equal distance the curve with the lower index wins, which matters
// for points nearest to a junction. The projectors are built on first use, so the method is not
// const.
bool KrxWire::ProjectPoint(const double* point, double& t, int& index, int first, int last, double* squared) {
    if (m_projectors == nullptr) {
        BuildProjectors(1e-6, true);
    }
    // Still null after building means the wire has no curves.
    if (m_projectors == nullptr) {
        return false;
    }
    const int count = std::min(m_projectorCount, static_cast<int>(m_curves.size()));
    int lo = 0;
    int hi = count - 1;
    // A reversed range such as 1, 0 asks for all curves, and the whole-wire callers pass exactly
    // that. A proper range is cut to the list: with 5 curves, -1 to 9 becomes 0 to 4, while 7 to 9
    // leaves lo = 7 above hi = 4, so the loop does not run and nothing is found.
    if (first <= last) {
        lo = std::max(first, 0);
        hi = std::min(last, count - 1);
    }
    const Krx3DPoint p(point);
    // A NaN would make every distance comparison false. This return comes before the squared
    // distance is written, so the caller's value stays as it was.
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
        return false;
    }
    double best = kNoFoot;
    for (int i = lo; i <= hi; ++i) {
        KrxCurve& curve = *m_curves[static_cast<std::size_t>(i)];
        KrxNormalProjOnCrv& projector = m_projectors[static_cast<std::size_t>(i)];
        double s = 0.0;
        // The projector answers the nearest point over the curve's domain and
        // the margin beyond it. The wire wants the nearest point of the domain
        // itself: an answer beyond the domain (or on the margin's bound) is
        // replaced by the nearest point of the domain alone.
        projector.ProjectPoint(p, s);
        KrxFootKind kind = projector.GetFootKind();
        if (kind == kFootBeyond || (kind == kFootOnBound && projector.GetLowBound() <= projector.GetHighBound() &&
                                    (s < curve.GetStartParameter() || s > curve.GetEndParameter()))) {
            KrxNormalProjOnCrv domainOnly(&curve);
            domainOnly.ProjectPoint(p, s);
            kind = domainOnly.GetFootKind();
        }
        const bool counted = kind == kFootInside || kind == kFootOnBound;
        const double a = curve.GetStartParameter();
        const double b = curve.GetEndParameter();
        if (counted && std::isfinite(s)) {
            // Clamping keeps the returned parameter inside the curve's domain even if the foot
            // sits on the bound with a small rounding error. The distance is then measured at the
            // clamped parameter, so t and the distance belong to the same point.
            s = std::min(std::max(s, a), b);
            double foot[3];
            EvaluateCurve3(curve, s, foot);
            const double d2 = Vec3SquaredDistance(foot, point);
            if (d2 < best) {
                best = d2;
                t = s;
                index = i;
            }
        } else {
            // Without a usable foot the curve still competes with its two end points, so it is not
            // dropped from the search. The matching parameters are the domain's bounds a and b.
            Krx3DPoint start;
            Krx3DPoint end;
            curve.GetEndPointsAndTangents(start, end, nullptr, nullptr);
            const double ds = start.SquaredDistanceTo(p);
            if (ds < best) {
                best = ds;
                t = a;
                index = i;
            }
            const double de = end.SquaredDistanceTo(p);
            if (de < best) {
                best = de;
                t = b;
                index = i;
            }
        }
    }
    if (squared != nullptr) *squared = best;
    return best < kFoundLimit;
}

// Returns true only when the foot lies within the stretch. Otherwise it returns false but still
// sets w, extended in a straight line beyond the nearer end; only a wire without a parametrisation
// leaves w untouched. Callers that need a value for outside points can therefore use w despite the
// false.
bool KrxWire::ClosestParameter(const double* point, double& w) {
    if (!m_parametrisationBuilt) {
        return false;
    }
    double t = 0.0;
    int index = -1;
    const bool found = ProjectPoint(point, t, index, m_stretchStartIndex, m_stretchEndIndex);
    double s;
    double r0[3];
    double r1[3];
    Vec3Subtract(point, m_startPoint.GetData(), r0);
    Vec3Subtract(point, m_endPoint.GetData(), r1);
    if (found) {
        // The search is limited to whole curves, but the stretch may begin or end inside one. A
        // foot on the first or last curve must therefore also be compared with the stretch's own
        // parameter there.
        const bool beforeStart = index == m_stretchStartIndex && t < m_stretchStartParameter;
        const bool afterEnd = index == m_stretchEndIndex && t > m_stretchEndParameter;
        if (!beforeStart && !afterEnd) {
            w = CurveToWireParameter(index, t);
            return true;
        }
        if (beforeStart) {
            // The offset along the start tangent is negative for a point behind the start. At the
            // other end it is added to the total length: with length 10 and a unit tangent, a
            // point 2 beyond the end gives s = 12.
            s = Vec3Dot(m_startTangent.GetData(), r0);
        } else {
            s = m_totalLength + Vec3Dot(m_endTangent.GetData(), r1);
        }
    } else if (Vec3SquaredLength(r1) > Vec3SquaredLength(r0)) {
        // No foot was found, so the nearer end of the stretch decides which tangent is used. Equal
        // distances go to the end.
        s = Vec3Dot(m_startTangent.GetData(), r0);
    } else {
        s = m_totalLength + Vec3Dot(m_endTangent.GetData(), r1);
    }
    // s is measured in chained length and has to be turned into the public parameter. The branch
    // that found a foot needs no such step because CurveToWireParameter already gives the wire
    // parameter.
    w = ToPublic(s);
    return false;
}

// A negative result means that no foot was found; a real distance is never negative, so callers
// test for values below zero.
double KrxWire::DistanceToPoint(const Krx3DPoint& point, int& index, double& t) {
    if (!ProjectPoint(point.GetData(), t, index, 1, 0)) {
        return -1.0;
    }
    double foot[3];
    EvaluateCurve3(*m_curves[static_cast<std::size_t>(index)], t, foot);
    return Vec3Distance(foot, point.GetData());
}

double KrxWire::DistanceAndParameter(const Krx3DPoint& point, double& w) {
    // Without a parametrisation there is no wire parameter to give.
    if (!m_parametrisationBuilt) {
        return -1.0;
    }
    int index = 0;
    double t = 0.0;
    const double distance = DistanceToPoint(point, index, t);
    if (distance < 0.0) {
        return -1.0;
    }
    // Remembers the curve that was hit, a side effect that DistanceToPoint does not have. A failed
    // search returns earlier and leaves the current curve alone.
    m_currentCurve = index;
    w = CurveToWireParameter(index, t);
    return distance;
}

// The derivative is taken by the curve's own parameter, so it is neither of unit length nor scaled
// to the wire parameter. On -1 neither the foot nor the derivative is written.
double KrxWire::DistanceAndFoot(const Krx3DPoint& point, Krx3DPoint* foot, Krx3DVector& derivative) {
    int index = 0;
    double t = 0.0;
    if (!ProjectPoint(point.GetData(), t, index, 1, 0)) {
        return -1.0;
    }
    double p[3];
    EvaluateCurve3(*m_curves[static_cast<std::size_t>(index)], t, p, derivative.GetData());
    if (foot != nullptr) {
        foot->SetCoordinates(p);
    }
    return Vec3Distance(p, point.GetData());
}

bool KrxWire::IsFarFromBox(double margin, const Krx3DBox& box, bool useLocator) {
    // An empty box holds nothing that could come near.
    if (box.IsEmpty()) {
        return true;
    }
    double c[3];
    // The box is replaced by its bounding sphere, so the test is cautious: a wire close to the
    // sphere but not to the box is reported as not far. With radius 2 and margin 1 the reach is 3,
    // and a nearest point at distance exactly 3 counts as far.
    const double r = box.GetBoundingSphere(c);
    const double reach = margin + r;
    // A locator from before a curve-list edit (the parametrisation is gone
    // then) no longer describes the wire.
    if (useLocator && m_sampleLocator != nullptr && m_sampleLocator->GetSampleCount() > 0 &&
        m_parametrisationBuilt) {
        const double w = m_sampleLocator->ClosestParameter(c);
        double p[3] = {0.0, 0.0, 0.0};
        EvaluateSided(w, 0, p);
        return Vec3Distance(c, p) >= reach;
    }
    // False means that farness was not established. The same answer is given for a wire without
    // curves and for a failed projection.
    if (m_curves.empty()) {
        return false;
    }
    const Krx3DPoint centre(c);
    Krx3DPoint start;
    Krx3DPoint end;
    Krx3DPoint other;
    m_curves.front()->GetEndPointsAndTangents(start, other, nullptr, nullptr);
    // The two wire ends are tested first because a near end settles the question without
    // projecting onto every curve.
    if (start.DistanceTo(centre) < reach) {
        return false;
    }
    m_curves.back()->GetEndPointsAndTangents(other, end, nullptr, nullptr);
    if (end.DistanceTo(centre) < reach) {
        return false;
    }
    double t = 0.0;
    int index = 0;
    if (!ProjectPoint(c, t, index, 1, 0)) {
        return false;
    }
    double foot[3];
    EvaluateCurve3(*m_curves[static_cast<std::size_t>(index)], t, foot);
    return Vec3Distance(c, foot) >= reach;
}

bool KrxWire::BuildSampleLocator(double step) {
    // The locator is created on the first call and kept, so later calls build again in the same
    // object.
    if (m_sampleLocator == nullptr) {
        m_sampleLocator = new KrxWireSampler();
    }
    return m_sampleLocator->Build(*this, step);
}

double KrxWire::ApproximateParameter(const Krx3DPoint& point) {
    if (m_sampleLocator != nullptr && m_sampleLocator->GetSampleCount() > 0) {
        return m_sampleLocator->ClosestParameter(point);
    }
    // Without samples the exact projection answers.
    double w = 0.0;
    // The returned flag is ignored on purpose, because a parameter beyond the ends is still a
    // useful approximation. Without a parametrisation w is not written, and the initial 0 is the
    // answer.
    ClosestParameter(point.GetData(), w);
    return w;
}

// ---- end points, junctions and shape ---------------------------------------

namespace {

// Point and tangent where the wire's first (atEnd false) or last curve
// leaves the wire; nothing is written for a wire without curves.
void EvaluateWireExtremity(const std::vector<KrxCurve*>& curves, bool atEnd, Krx3DPoint& point,
                           Krx3DVector* tangent) {
    if (curves.empty()) {
        return;
    }
    const KrxCurve& curve = atEnd ? *curves.back() : *curves.front();
    // The ends are those of the curve list in its stored direction. A negative scale of the wire
    // parameter is not considered here, unlike in GetStartPointCoordinates.
    const double t = atEnd ? curve.GetEndParameter() : curve.GetStartParameter();
    EvaluateCurve3(curve, t, point.GetData(), tangent != nullptr ? tangent->GetData() : nullptr);
}

}  // namespace

void KrxWire::GetStartPointAndTangent(Krx3DPoint& point, Krx3DVector* tangent) const {
    EvaluateWireExtremity(m_curves, false, point, tangent);
}

Krx3DPoint KrxWire::GetStartPointAndTangent(Krx3DVector* tangent) const {
    Krx3DPoint point;
    EvaluateWireExtremity(m_curves, false, point, tangent);
    return point;
}

void KrxWire::GetEndPointAndTangent(Krx3DPoint& point, Krx3DVector* tangent) const {
    EvaluateWireExtremity(m_curves, true, point, tangent);
}

Krx3DPoint KrxWire::GetEndPointAndTangent(Krx3DVector* tangent) const {
    Krx3DPoint point;
    EvaluateWireExtremity(m_curves, true, point, tangent);
    return point;
}

void KrxWire::GetStartPointCoordinates(double* point) const {
    // A negative scale makes the public parameter run against the stored direction, so the public
    // start is the stored end point. The scale counts only while the wire is reparametrised.
    const bool swapped = m_reparametrised && m_scale < 0.0;
    (swapped ? m_endPoint : m_startPoint).GetCoordinates(point);
}

void KrxWire::GetEndPointCoordinates(double* point) const {
    const bool swapped = m_reparametrised && m_scale < 0.0;
    (swapped ? m_startPoint : m_endPoint).GetCoordinates(point);
}

void KrxWire::GetCurveMidPoint(int index, Krx3DPoint& point) const {
    // An index outside the list leaves the point untouched, and the caller gets no other sign of
    // it.
    if (index >= 0 && index < static_cast<int>(m_curves.size())) {
        m_curves[static_cast<std::size_t>(index)]->GetMidPoint(point);
    }
}

// n curves give n + 1 points: the start of the first curve, then the end of each. The starts of
// later curves are not added, so a gap at a junction does not show here. A closed wire of 4 curves
// gives 5 points, the last one at or near the first.
void KrxWire::GetJunctionPoints(std::vector<Krx3DPoint>& points) const {
    points.clear();
    if (m_curves.empty()) {
        return;
    }
    Krx3DPoint start;
    Krx3DPoint end;
    m_curves.front()->GetEndPointsAndTangents(start, end, nullptr, nullptr);
    points.push_back(start);
    for (const KrxCurve* curve : m_curves) {
        curve->GetEndPointsAndTangents(start, end, nullptr, nullptr);
        points.push_back(end);
    }
}

// Checks that each curve's end is at least as close to the next curve's start as any other pairing
// of their ends. A curve from (0, 0) to (1, 0) followed by one from (2, 0) to (1, 0) fails: end to
// start is 1, but end to end is 0. Ties pass, and the closing junction of a closed wire is not
// tested.
bool KrxWire::IsChainOrdered() const {
    const int count = static_cast<int>(m_curves.size());
    if (count <= 1) {
        return true;
    }
    Krx3DPoint s0;
    Krx3DPoint e0;
    m_curves[0]->GetEndPointsAndTangents(s0, e0, nullptr, nullptr);
    for (int i = 1; i < count; ++i) {
        Krx3DPoint s1;
        Krx3DPoint e1;
        m_curves[static_cast<std::size_t>(i)]->GetEndPointsAndTangents(s1, e1, nullptr, nullptr);
        const double joined = e0.SquaredDistanceTo(s1);
        if (joined > s0.SquaredDistanceTo(s1) || joined > s0.SquaredDistanceTo(e1) ||
            joined > e0.SquaredDistanceTo(e1)) {
            return false;
        }
        s0 = s1;
        e0 = e1;
    }
    return true;
}

bool KrxWire::GetJunctionDerivatives(int junction, double* tangentBefore, double* tangentAfter,
                                     double* curvatureBefore, double* curvatureAfter, double* curvatureRateBefore,
                                     double* curvatureRateAfter) const {
    const int count = static_cast<int>(m_curves.size());
    // A closed wire also has the junction from the last curve to the first.
    const int lastJunction = m_closed ? count - 1 : count - 2;
    // With 4 curves an open wire has junctions 0 to 2 and a closed one 0 to 3. An empty wire has
    // none, so this test also protects the modulo below from a count of zero.
    if (junction < 0 || junction > lastJunction) {
        return false;
    }
    // The level is shared by both sides, so a pair of outputs is filled only if both pointers are
    // given. Passing only the curvature before the junction gives level 1, and neither curvature
    // is written.
    int level = 3;
    if (curvatureBefore == nullptr || curvatureAfter == nullptr) {
        level = 1;
    } else if (curvatureRateBefore == nullptr || curvatureRateAfter == nullptr) {
        level = 2;
    }
    const KrxCurve& a = *m_curves[static_cast<std::size_t>(junction)];
    // The modulo leads from the last curve back to the first. A closed wire of one curve compares
    // that curve's end with its own start.
    const KrxCurve& b = *m_curves[static_cast<std::size_t>((junction + 1) % count)];
    double p[3];
    double a1[3];
    double a2[3] = {0.0, 0.0, 0.0};
    double a3[3] = {0.0, 0.0, 0.0};
    double b1[3];
    double b2[3] = {0.0, 0.0, 0.0};
    double b3[3] = {0.0, 0.0, 0.0};
    EvaluateCurve3(a, a.GetEndParameter(), p, a1, level >= 2 ? a2 : nullptr, level >= 3 ? a3 : nullptr);
    EvaluateCurve3(b, b.GetStartParameter(), p, b1, level >= 2 ? b2 : nullptr, level >= 3 ? b3 : nullptr);
    JunctionSide(a1, a2, a3, level, tangentBefore, curvatureBefore, curvatureRateBefore);
    JunctionSide(b1, b2, b3, level, tangentAfter, curvatureAfter, curvatureRateAfter);
    return true;
}

void KrxWire::FindTangentBreaks(std::vector<double>& breaks, double angleTolerance) const {
    // The list begins with 0 and ends with 1 even when no break is found, so neighbouring entries
    // bound the smooth pieces. With length 10 and a kink after 4 the result is 0, 0.4, 1.
    breaks.assign(1, 0.0);
    const int count = static_cast<int>(m_curves.size());
    // Positions are fractions of the stretch's length; without a length
    // there is nothing to divide by.
    if (m_parametrisationBuilt && m_totalLength > 0.0) {
        // Only junctions between neighbours in the list are visited; the closing junction of a
        // closed wire adds no break.
        for (int j = 0; j + 1 < count; ++j) {
            Krx3DVector before;
            Krx3DVector after;
            if (GetJunctionDerivatives(j, before.GetData(), after.GetData()) &&
                before.LineAngleTo(after) > angleTolerance) {
                breaks.push_back(m_chainedLengths[static_cast<std::size_t>(j) + 1] / m_totalLength);
            }
        }
    }
    breaks.push_back(1.0);
}

void KrxWire::CheckJunctions(double& maxGap, double& maxAngle, double gapTolerance, double angleTolerance,
                             bool showGaps, bool showAngles, double stepLength, double stepAngle,
                             std::vector<int>* stepJunctions) {
    maxGap = 0.0;
    maxAngle = 0.0;
    if (stepJunctions != nullptr) {
        stepJunctions->clear();
    }
    int state = 0;
    Krx3DPoint stepStart;
    const int count = static_cast<int>(m_curves.size());
    const int junctions = m_closed ? count : count - 1;
    for (int i = 0; i < junctions; ++i) {
        const KrxCurve& a = *m_curves[static_cast<std::size_t>(i)];
        const KrxCurve& b = *m_curves[static_cast<std::size_t>((i + 1) % count)];
        // Junctions with a curve that is not three-dimensional are left out of both maxima. The
        // step search keeps its state across them.
        if (a.GetDimension() != 3 || b.GetDimension() != 3) {
            continue;
        }
        Krx3DPoint pa;
        Krx3DPoint pb;
        Krx3DVector da;
        Krx3DVector db;
        EvaluateCurve3(a, a.GetEndParameter(), pa.GetData(), da.GetData());
        EvaluateCurve3(b, b.GetStartParameter(), pb.GetData(), db.GetData());
        const double gap = pa.DistanceTo(pb);
        maxGap = std::max(maxGap, gap);
        if (showGaps && gap > gapTolerance) {
            pa.ShowTmpNumber(gap, 1, 0, 4, nullptr, 5.0);
        }
        // Opposed tangents are turned round before measuring, so the angle stays within a right
        // angle and a curve stored in reverse does not count as a kink. Tangents (1, 0, 0) and
        // (-1, 0, 0) give angle 0.
        if (da.Dot(db) < 0.0) {
            db = -db;
        }
        const double angle = da.AngleTo(db);
        maxAngle = std::max(maxAngle, angle);
        if (showAngles && angle > angleTolerance) {
            pa.ShowTmpNumber(angle, 1, 2, 4, nullptr, 5.0);
        }
        // The step search runs only if both limits are positive. The negated form also skips it
        // when a limit is NaN.
        if (!(stepLength > 0.0 && stepAngle > 0.0)) {
            continue;
        }
        if (angle > stepAngle) {
            // A step is two successive kinks with a short curve between them. State 0 waits for
            // the first kink; state 1 means the curve after it is shorter than the limit and its
            // start is kept. If junctions 2 and 3 are kinks and curve 3 between them is short, the
            // step is recorded as junction 3.
            if (state == 0) {
                BuildFullParametrisation(false, false);
                if (GetCurveParameterLength((i + 1) % count) < stepLength) {
                    state = 1;
                    stepStart = pa;
                }
            } else {
                if (stepJunctions != nullptr) {
                    stepJunctions->push_back(i);
                }
                if (showGaps) {
                    Krx3DLine(stepStart, pa).ShowTmp(1);
                    const Krx3DPoint middle((stepStart[0] + pa[0]) * 0.5, (stepStart[1] + pa[1]) * 0.5,
                                            (stepStart[2] + pa[2]) * 0.5);
                    middle.ShowTmpText(1, HevKrString("Step"), 5.0, 4);
                }
                // The second kink closes the step and is not also taken as the first kink of
                // another one.
                state = 0;
            }
        } else {
            // A smooth junction ends a pending step, since the short curve then runs on without a
            // second kink.
            state = 0;
        }
    }
}

void KrxWire::GetMaxCurvature(double& maximum, Krx3DPoint* point) const {
    maximum = 0.0;
    for (const KrxCurve* curve : m_curves) {
        // Only curves of this kind take part. If the wire has none, the maximum stays 0 and the
        // point is not written.
        if (curve->GetKind() != KrxCurve::kMonoForm) {
            continue;
        }
        const auto* family = dynamic_cast<const KrxNurbsMonoForm*>(curve);
        if (family == nullptr) {
            continue;
        }
        Krx3DPoint where;
        // The sign is dropped so that bends in either direction compare by size. Of equal maxima
        // the first curve's point is kept.
        const double k = std::fabs(family->FindMaxCurvaturePoint(where, 0, nullptr, false));
        if (k > maximum) {
            maximum = k;
            if (point != nullptr) {
                *point = where;
            }
        }
    }
}

int KrxWire::GetMaxOrder() const {
    // 2 is the lowest answer, also given for an empty wire or one whose curves are of other types.
    int order = 2;
    for (const KrxCurve* curve : m_curves) {
        if (const auto* family = dynamic_cast<const KrxNurbsMonoForm*>(curve)) {
            order = std::max(order, family->GetOrder());
        } else if (const auto* onSurface = dynamic_cast<const KrxNurbsPCurve*>(curve)) {
            const KrxNurbsDiPar* surface = onSurface->GetSurfacePtr();
            if (surface != nullptr) {
                // A curve on a surface counts with the larger order of its surface, not with one
                // of its own: orders 4 and 3 give 4.
                order = std::max(order, std::max(surface->GetOrderU(), surface->GetOrderV()));
            }
        }
    }
    return order;
}

bool KrxWire::FitPlane(KrxMatPlane& plane) const {
    std::vector<double> points;
    points.reserve(m_curves.size() * kPlaneSamples * 3);
    for (const KrxCurve* curve : m_curves) {
        const double a = curve->GetStartParameter();
        const double b = curve->GetEndParameter();
        for (int j = 0; j < kPlaneSamples; ++j) {
            // The samples include both ends of the domain, since c runs from 0/7 to 7/7. They are
            // even in the parameter and not in length, and each curve has the same weight in the
            // fit whatever its size.
            const double c = static_cast<double>(j) / static_cast<double>(kPlaneSamples - 1);
            double p[3];
            EvaluateCurve3(*curve, (1.0 - c) * a + c * b, p);
            points.insert(points.end(), p, p + 3);
        }
    }
    // A plane needs three points at least.
    if (points.size() < 9) {
        return false;
    }
    double mean[3];
    double values[3];
    KrxFullMatrix axes;
    if (!KrxPrincipalAxes3D(points.data(), static_cast<int>(points.size() / 3), mean, axes, values)) {
        return false;
    }
    // The normal is the direction of least spread.
    const Krx3DVector normal(axes.Get(0, 2), axes.Get(1, 2), axes.Get(2, 2));
    // The plane passes through the mean of the samples. It is assigned only here, so a failed fit
    // leaves the caller's plane unchanged.
    plane = KrxMatPlane(Krx3DPoint(mean), normal);
    return true;
}

// ---- wires of curves on surfaces --------------------------------------------

namespace {

// Turns derivatives by the curve parameter into derivatives by the wire
// parameter: d1 to unit length, d2 to the curvature vector, divided by the
// matching power of the scale.
void ToWireDerivatives(double* d1, double* dN, double* d2, double scale) {
    const double speed = Vec3Length(d1);
    // A nearly zero derivative gets a limited factor instead of an infinite one, and a zero vector
    // stays zero.
    const double g = speed < 1e-15 ? kMaxInverseSpeed : 1.0 / speed;
    // The second derivative must be converted before d1 is scaled below, since it needs the
    // original d1. With d1 = (2, 0, 0), d2 = (3, 4, 0) and scale 1, c is 0.25, the part along d1
    // is 1.5 d1, (0, 4, 0) remains and the result is (0, 1, 0).
    if (d2 != nullptr) {
        const double c = std::min(kMaxInverseSpeed, g * g);
        const double along = Vec3Dot(d1, d2) * c;
        Vec3SubtractScaledInPlace(d2, along, d1);
        Vec3ScaleInPlace(d2, c / (scale * scale));
    }
    // A negative scale reverses d1 and dN, while d2 keeps its direction because the scale enters
    // it squared.
    Vec3ScaleInPlace(d1, g / scale);
    if (dN != nullptr) {
        Vec3ScaleInPlace(dN, g / scale);
    }
}

// Runs evaluate(first) on the located curve and turns its derivatives into
// wire ones. The second derivative is converted with the first one, so a
// first derivative is evaluated (into own storage) whenever d2 is asked for.
template <class Evaluate>
bool EvaluateInWireParameter(double* d1, double* dN, double* d2, double scale, Evaluate evaluate) {
    double ownD1[3];
    double* first = d1 != nullptr ? d1 : (d2 != nullptr ? ownD1 : nullptr);
    const bool ok = evaluate(first);
    if (first != nullptr) {
        ToWireDerivatives(first, dN, d2, scale);
    }
    return ok;
}

}  // namespace

const KrxNurbsPCurve* KrxWire::LocateCurveOnSurface(double& w, double& t) {
    // Every curve must be a curve on a surface and the wire must be parametrised; otherwise w and
    // t stay unchanged.
    if (GetCommonKind() != KrxCurve::kPCurve || !m_parametrisationBuilt) {
        return nullptr;
    }
    if (m_closed) {
        const double f = ToChained(w);
        // An infinite or NaN parameter cannot be wrapped, as fmod would only give NaN.
        if (!std::isfinite(f)) {
            return nullptr;
        }
        if (m_totalLength > 0.0) {
            // Wrapping is done in chained length, where the wire runs from 0 to its total length,
            // and the result is turned back. With length 10, a chained 12 becomes 2. The caller's
            // w is overwritten with the wrapped value.
            w = ToPublic(WrapClosed(f, m_totalLength));
        }
    }
    int index = 0;
    t = WireToCurveParameter(w, index);
    // The curve is picked by the current-curve member and not by the local index, so the member is
    // checked against the list before it is used.
    if (m_currentCurve < 0 || m_currentCurve >= static_cast<int>(m_curves.size())) {
        return nullptr;
    }
    return dynamic_cast<const KrxNurbsPCurve*>(m_curves[static_cast<std::size_t>(m_currentCurve)]);
}

// w may come back changed on a closed wire, since the locating step wraps it in place. If no curve
// is located the result is false and no output is written.
bool KrxWire::EvaluateWithSurfaceFrame(double& w, double* point, double* normal, double* d1, double* dN,
                                       double* d2) {
    double t = 0.0;
    const KrxNurbsPCurve* curve = LocateCurveOnSurface(w, t);
    return curve != nullptr &&
           EvaluateInWireParameter(d1, dN, d2, m_reparametrised ? m_scale : 1.0, [&](double* first) {
               return curve->EvaluateWithSurfaceFrameLeft(t, point, normal, first, dN, d2);
           });
}

// Here w is a copy, so the caller does not see the wrapping. Only d1 and d2 are converted to the
// wire parameter; the six-value block stays as the curve's evaluation delivers it.
bool KrxWire::EvaluateSurfaceData(double w, double* point, double* normal, double* block6, double* d1, double* d2) {
    double t = 0.0;
    const KrxNurbsPCurve* curve = LocateCurveOnSurface(w, t);
    return curve != nullptr &&
           EvaluateInWireParameter(d1, nullptr, d2, m_reparametrised ? m_scale : 1.0, [&](double* first) {
               return curve->EvaluateSurfaceDataRight(t, point, normal, block6, first, d2);
           });
}

// ---- temporary display -------------------------------------------------------

void KrxWire::DisplayTmp(int colour, int knotColour, int controlColour, bool label, bool showStart,
                         double curvatureScale) const {
    const int count = static_cast<int>(m_curves.size());
    for (int i = 0; i < count; ++i) {
        KrxCurve* curve = m_curves[static_cast<std::size_t>(i)];
        // A negative colour gives each curve its own index as colour, which tells neighbouring
        // curves apart. The number shown at the middle uses the same colour.
        const int curveColour = colour >= 0 ? colour : i;
        curve->DisplayTmp(curveColour, knotColour, controlColour, 3, i == count - 1, false, 0, label);
        Krx3DPoint middle;
        curve->GetMidPoint(middle);
        middle.ShowTmpInteger(i, curveColour);
    }
    // An empty wire has no start to evaluate, so the count is checked before the start is drawn.
    if (count > 0 && showStart) {
        Krx3DPoint start;
        Krx3DVector d1;
        GetStartPointAndTangent(start, &d1);
        Krx3DLine(start, d1).ShowTmp(1);
    }
    // The absolute value lets a negative scale draw the curvature too, while a scale of
    // practically zero turns it off.
    if (std::fabs(curvatureScale) > 0.001) {
        const Krx3DVector direction(1.0, 0.0, 0.0);
        for (KrxCurve* curve : m_curves) {
            curve->DisplayCurvatureTmp(1, curvatureScale, direction, 3);
        }
    }
}
