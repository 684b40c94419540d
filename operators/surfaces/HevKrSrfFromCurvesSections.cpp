// Section curves between the two boundaries of a surface from curves: cut
// from surface supports by planes (parallel between the boundaries, or along
// a guide) or traced as their iso-curves, then cleaned of sections that
// touch the boundaries or their neighbours.
#include "operators/surfaces/HevKrSrfFromCurvesTopOperator.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrEventsModel.h"
#include "kernel/queries/KrxPlaneFromPoints.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/base/HevKrTopIsoCrvOperator.h"
#include "operators/base/HevKrTopSectionOperator.h"
#include "operators/surfaces/HevKrSrfFromCurvesSupport.h"

namespace {

// Takes the sample parameters from the curve's knot vector, so the number of points follows its
// knots and not its length. ComputeSectionPlane tests straightness and measures distances on these
// points alone.
std::vector<Krx3DPoint> SamplePoints(const KrxNurbsMonoForm& curve) {
    std::vector<double> ts;
    curve.GetKnotVectorConst().GetSampleParameters(ts, 1, false, 0, 0);
    std::vector<Krx3DPoint> points;
    for (double t : ts) points.push_back(SrfFromCurves::CurvePoint(curve, t));
    return points;
}

// Empty when the object is not a body, and also when the holder was empty, since a dynamic_cast of
// null gives null. Callers can therefore pass on the result of an operator that failed and test
// once.
HevKrRefPtr<HevKrTopBody> AsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(object.Get()));
}

}  // namespace

// During a run m_fittingTolerance holds 0.8 of the value that was set, so the test is a little
// tighter than the caller's tolerance. A failed distance search counts as infinitely far, hence as
// not touching, and the section stays.
bool HevKrSrfFromCurvesTopOperator220::Touches(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b) const {
    return SrfFromCurves::CurveDistance(a, b) <= m_fittingTolerance;
}

// Joins the two-dimensional inputs into one support and hands it to one of four section makers,
// chosen by the mode and by whether a spine curve was set. The test is on m_spineCurve, not on the
// guide pointer: when a spine was given but its extraction failed, the guide is null and the
// makers along a guide return false. RunSteps then stops with the section surface status.
bool HevKrSrfFromCurvesTopOperator220::AssembleSectionCurves(const KrxNurbsMonoForm& first,
                                                             const KrxNurbsMonoForm& second,
                                                             const KrxNurbsMonoForm* guide, Bodies& candidates) {
    std::vector<HevKrRefPtr<HevKrTopObject>> surfaces;
    for (const auto& support : m_sectionInputs) {
        if (support && support->GetDimensionKind() == 2) surfaces.push_back(HevKrRefPtr<HevKrTopObject>(support));
    }
    if (surfaces.empty()) return false;
    HevKrTopAssembleOperator join(surfaces, m_journal.Get());
    join.SetTolerances(m_fittingTolerance, m_fittingTolerance);
    HevKrRefPtr<HevKrTopObject> joined;
    if (join.Execute()) join.GetResult(joined);
    HevKrRefPtr<HevKrTopBody> support = AsBody(joined);
    // Supports that do not join into one piece give no sections.
    if (!support || support->GetNumberOfWires() != 1) return false;
    Publish(HevKrStepEvent(1), 0);
    const bool withGuide = static_cast<bool>(m_spineCurve);
    // Modes 0 and 1 cut with planes and differ only along a guide, where 0 keeps the planes
    // parallel and 1 turns them normal to the guide. Other values trace iso-curves.
    if (m_surfaceSectionMode == 0 || m_surfaceSectionMode == 1) {
        return withGuide ? CreatePlaneSectionsAlongGuide(first, second, support, guide, m_surfaceSectionMode == 0, candidates)
                         : CreatePlaneSections(first, second, support, candidates);
    }
    return withGuide ? CreateIsoSectionsAlongGuide(support, guide, candidates)
                     : CreateIsoSectionsByPlanes(first, second, support, candidates);
}

// Finds the plane of the first boundary, the spacing of the section planes and the side on which
// the second boundary lies. The spacing is the smallest distance from the plane to a sample of the
// second boundary, divided by the sample count; step keeps the caller's value when that count is
// not positive. A failed fit returns before any of the outputs is written.
bool HevKrSrfFromCurvesTopOperator220::ComputeSectionPlane(const KrxNurbsMonoForm& first,
                                                           const KrxNurbsMonoForm& second, KrxMatPlane& plane,
                                                           double& step, bool& side) const {
    const std::vector<Krx3DPoint> firstPoints = SamplePoints(first);
    KrxPlaneFromPoints fit(firstPoints);
    if (!fit.Execute()) return false;
    plane = fit.plane;
    // A straight first boundary lies in every plane through it, and the fit
    // may return one that contains the second boundary too (no room for a
    // single section between them). Then the section plane is the one
    // through the line that faces the second boundary.
    if (firstPoints.size() >= 2) {
        const Krx3DPoint& a = firstPoints.front();
        const Krx3DVector chord = firstPoints.back() - a;
        const double chordLength = chord.Length();
        bool straight = chordLength > m_fittingTolerance;
        const Krx3DVector d = straight ? chord * (1.0 / chordLength) : chord;
        for (std::size_t i = 0; straight && i < firstPoints.size(); ++i) {
            const Krx3DVector w = firstPoints[i] - a;
            // What remains of w after its part along d is removed is the offset from the chord.
            // One sample farther off than the tolerance makes the boundary count as curved, and
            // the fitted plane is kept.
            straight = (w - d * w.Dot(d)).Length() <= m_fittingTolerance;
        }
        const std::vector<Krx3DPoint> secondPoints = SamplePoints(second);
        if (straight && !secondPoints.empty()) {
            Krx3DVector toSecond(0.0, 0.0, 0.0);
            for (const Krx3DPoint& p : secondPoints) toSecond = toSecond + (p - a);
            toSecond = toSecond * (1.0 / static_cast<double>(secondPoints.size()));
            // Removing the part along the line leaves the direction straight across. With a first
            // boundary from (0,0,0) to (10,0,0) and second samples (0,5,0) and (10,5,0), the mean
            // offset is (5,5,0), across is (0,5,0) and the plane gets the normal (0,1,0). If the
            // second boundary averages onto the line itself, across is too short to give a normal
            // and the fitted plane stays.
            const Krx3DVector across = toSecond - d * toSecond.Dot(d);
            if (across.Length() > m_fittingTolerance) plane = KrxMatPlane(a, across * (1.0 / across.Length()));
        }
    }
    double nearest = 1e30;
    Krx3DPoint closest;
    for (const Krx3DPoint& p : SamplePoints(second)) {
        const double d = plane.DistanceTo(p);
        if (d < nearest) {
            nearest = d;
            closest = p;
        }
    }
    // A nearest distance of 5 with 5 samples gives a step of 1. PlaneAt then places planes at 0.5,
    // 1.5, 2.5, 3.5 and 4.5, half a step clear of the plane and of the nearest sample.
    if (m_sampleCount > 0) step = nearest / m_sampleCount;
    Krx3DPoint origin;
    Krx3DVector normal;
    plane.GetOrigin(origin);
    plane.GetNormal(normal);
    Krx3DVector toClosest = closest - origin;
    const double length = toClosest.Length();
    // A negative cosine means the normal points away from the second boundary, and PlaneAt has to
    // walk against it. The length test avoids a division by zero when the closest sample is the
    // plane's origin.
    side = length > 0.0 && (toClosest * (1.0 / length)).Dot(normal) < 0.0;
    return true;
}

namespace {

// Plane i between the boundaries: the section plane moved along its normal
// (reversed on the far side) by (i + 0.5) steps.
KrxMatPlane PlaneAt(const KrxMatPlane& plane, double step, bool side, int i) {
    Krx3DPoint origin;
    Krx3DVector x, y, n;
    plane.GetOrigin(origin);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    plane.GetNormal(n);
    // The reversal affects the direction of travel alone. The new plane takes the unchanged x and
    // y axes, so the cutting planes keep one orientation on either side.
    if (side) n = n * -1.0;
    return KrxMatPlane(origin + n * ((i + 0.5) * step), x, y);
}

// Gives an empty holder when the section operator fails or its result is not a body. The callers
// skip such a plane and go on with the next one.
HevKrRefPtr<HevKrTopBody> Cut(const KrxMatPlane& plane, const HevKrRefPtr<HevKrTopBody>& support,
                              HevKrJournal* journal) {
    HevKrTopSectionOperator section(plane, HevKrRefPtr<HevKrTopObject>(support), journal);
    HevKrRefPtr<HevKrTopObject> cut;
    if (section.Execute()) section.GetResult(cut);
    return AsBody(cut);
}

}  // namespace

// Succeeds even if no plane leaves a usable cut; the surface is then built from the remaining
// curves. This differs from the versions along a guide, which report failure when they add
// nothing.
bool HevKrSrfFromCurvesTopOperator220::CreatePlaneSections(const KrxNurbsMonoForm& first,
                                                           const KrxNurbsMonoForm& second,
                                                           const HevKrRefPtr<HevKrTopBody>& support, Bodies& out) {
    KrxMatPlane plane;
    double step = 0.0;
    bool side = false;
    if (!ComputeSectionPlane(first, second, plane, step, side)) return false;
    for (int i = 0; i < m_sampleCount; ++i) {
        HevKrRefPtr<HevKrTopBody> cut = Cut(PlaneAt(plane, step, side, i), support, m_journal.Get());
        if (cut && AreEndsOnSupport(cut, support)) out.push_back(cut);
    }
    return true;
}

// The plane cut serves only to find a place and a direction: its midpoint and the direction there
// start the iso-curve, and the iso-curve becomes the section. Spacing therefore comes from the
// planes, shape from the support's own parametrisation.
bool HevKrSrfFromCurvesTopOperator220::CreateIsoSectionsByPlanes(const KrxNurbsMonoForm& first,
                                                                 const KrxNurbsMonoForm& second,
                                                                 const HevKrRefPtr<HevKrTopBody>& support,
                                                                 Bodies& out) {
    KrxMatPlane plane;
    double step = 0.0;
    bool side = false;
    if (!ComputeSectionPlane(first, second, plane, step, side)) return false;
    // The iso-curve operator takes the faces of the bodies it is given.
    const std::vector<HevKrRefPtr<HevKrTopObject>> objects = {HevKrRefPtr<HevKrTopObject>(support)};
    for (int i = 0; i < m_sampleCount; ++i) {
        HevKrRefPtr<HevKrTopBody> cut = Cut(PlaneAt(plane, step, side, i), support, m_journal.Get());
        if (!cut) continue;
        Krx3DPoint point;
        Krx3DVector direction(0.0, 0.0, 0.0);
        cut->GetMidPoint(point, direction);
        HevKrTopIsoCrvOperator iso(m_journal.Get(), 0.03 * m_fittingTolerance, objects, point, direction, 1);
        HevKrRefPtr<HevKrTopObject> curve;
        if (!iso.Execute()) continue;
        iso.GetResult(curve);
        HevKrRefPtr<HevKrTopBody> body = AsBody(curve);
        if (body && AreEndsOnSupport(body, support)) out.push_back(body);
    }
    return true;
}

bool HevKrSrfFromCurvesTopOperator220::CreatePlaneSectionsAlongGuide(const KrxNurbsMonoForm& first,
                                                                     const KrxNurbsMonoForm& second,
                                                                     const HevKrRefPtr<HevKrTopBody>& support,
                                                                     const KrxNurbsMonoForm* guide, bool parallel,
                                                                     Bodies& out) {
    if (guide == nullptr) return false;
    // This value remains in use as the orientation if ComputeSectionPlane cannot fit a plane,
    // since it then returns without touching its output.
    KrxMatPlane plane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1));
    if (parallel) {
        double step = 0.0;
        bool side = false;
        ComputeSectionPlane(first, second, plane, step, side);
    }
    if (m_sampleCount <= 0) return false;
    const double s = guide->GetStartParameter(), e = guide->GetEndParameter();
    const double step = (e - s) / m_sampleCount;
    const std::size_t before = out.size();
    for (int i = 0; i < m_sampleCount; ++i) {
        // Samples sit in the middle of equal parameter intervals: a guide from 0 to 10 with 5
        // samples is evaluated at 1, 3, 5, 7 and 9. The guide's ends, where the boundaries may
        // lie, are left out.
        const double t = s + (i + 0.5) * step;
        const Krx3DPoint p = SrfFromCurves::CurvePoint(*guide, t);
        const Krx3DVector tangent = SrfFromCurves::CurveTangent(*guide, t, false);
        KrxMatPlane cutting;
        if (parallel) {
            Krx3DVector x, y;
            plane.GetXAxis(x);
            plane.GetYAxis(y);
            cutting = KrxMatPlane(p, x, y);
        } else {
            // A vanishing tangent gives no plane normal. The negated comparison also catches a
            // length that is not a number.
            if (!(tangent.Length() > 0.0)) continue;
            cutting = KrxMatPlane(p, tangent);
        }
        HevKrRefPtr<HevKrTopBody> cut = Cut(cutting, support, m_journal.Get());
        if (cut && AreEndsOnSupport(cut, support)) out.push_back(cut);
    }
    // Compares with the size on entry, so curves that were already in the list do not count as
    // success.
    return out.size() > before;
}

bool HevKrSrfFromCurvesTopOperator220::CreateIsoSectionsAlongGuide(const HevKrRefPtr<HevKrTopBody>& support,
                                                                   const KrxNurbsMonoForm* guide, Bodies& out) {
    if (guide == nullptr || m_sampleCount < 1) return false;
    const double s = guide->GetStartParameter(), e = guide->GetEndParameter();
    const double step = (e - s) / m_sampleCount;
    // The iso-curve operator takes the faces of the bodies it is given.
    const std::vector<HevKrRefPtr<HevKrTopObject>> objects = {HevKrRefPtr<HevKrTopObject>(support)};
    const std::size_t before = out.size();
    for (int i = 0; i < m_sampleCount; ++i) {
        const double t = s + (i + 0.5) * step;
        const Krx3DPoint p = SrfFromCurves::CurvePoint(*guide, t);
        const Krx3DVector tangent = SrfFromCurves::CurveTangent(*guide, t, false);
        HevKrTopDistMinOperator foot(p, support, m_journal.Get());
        if (!foot.Execute()) continue;
        Krx3DPoint footPoint;
        Krx3DVector normal;
        foot.GetClosestPoint(footPoint);
        foot.GetNormal(normal);
        if (!(normal.Length() > 0.0)) continue;
        normal = normal * (1.0 / normal.Length());
        // Perpendicular to both the guide and the support normal, so the iso-curve leaves the foot
        // point within the support's tangent plane and across the guide. The normal has unit
        // length here but the tangent does not, so the limit below is measured against the guide's
        // parameter speed too.
        const Krx3DVector d = tangent.Cross(normal);
        // A guide along the support normal gives no direction here.
        if (!(d.Length() > 0.001)) continue;
        HevKrTopIsoCrvOperator iso(m_journal.Get(), 0.3 * m_fittingTolerance, objects, footPoint, d, 1);
        HevKrRefPtr<HevKrTopObject> curve;
        if (!iso.Execute()) continue;
        iso.GetResult(curve);
        HevKrRefPtr<HevKrTopBody> body = AsBody(curve);
        if (body && AreEndsOnSupport(body, support)) out.push_back(body);
    }
    return out.size() > before;
}

bool HevKrSrfFromCurvesTopOperator220::AreEndsOnSupport(const HevKrRefPtr<HevKrTopBody>& curve,
                                                        const HevKrRefPtr<HevKrTopBody>& support) const {
    if (m_closed) return true;
    if (!curve || !support) return false;
    Krx3DPoint start, end;
    curve->GetEndPoints(start, end);
    // A closed section has no ends on the support's border.
    if (!(start.DistanceTo(end) >= m_fittingTolerance)) return false;
    for (const Krx3DPoint& p : {start, end}) {
        Krx3DPoint foot;
        const double d = support->ClosestPoint(p, &foot, nullptr, 0.0);
        // Written so that a negative answer or one that is not a number is refused along with a
        // distance that is too large.
        if (!(d >= 0.0 && d < m_fittingTolerance)) return false;
    }
    return true;
}

// Drops runs of touching sections from both ends of the list. Each end is tested against both
// boundaries because the list may run from either one to the other. If s0 touches the first
// boundary and s3 the second, s1 and s2 remain. A touching section in the middle stays, as does
// the whole list when all of it touches the tested boundary.
void HevKrSrfFromCurvesTopOperator220::TrimSectionsAtBoundaries(const KrxNurbsMonoForm& first,
                                                                const KrxNurbsMonoForm& second,
                                                                Curves& sections) const {
    auto touchesAll = [&](const KrxNurbsMonoForm& boundary) {
        return std::all_of(sections.begin(), sections.end(), [&](const auto& s) { return s && Touches(*s, boundary); });
    };
    auto leading = [&](const KrxNurbsMonoForm& boundary) {
        if (touchesAll(boundary)) return;
        std::size_t k = 0;
        while (k < sections.size() && sections[k] && Touches(*sections[k], boundary)) ++k;
        sections.erase(sections.begin(), sections.begin() + static_cast<std::ptrdiff_t>(k));
    };
    auto trailing = [&](const KrxNurbsMonoForm& boundary) {
        if (touchesAll(boundary)) return;
        while (!sections.empty() && sections.back() && Touches(*sections.back(), boundary)) sections.pop_back();
    };
    leading(first);
    leading(second);
    trailing(first);
    trailing(second);
}

// Unlike the trimming at the boundaries this has no exception for a list that touches throughout,
// so the list may end up empty.
void HevKrSrfFromCurvesTopOperator220::RemoveLeadingTouching(const KrxNurbsMonoForm& reference, Curves& list) const {
    std::size_t k = 0;
    while (k < list.size() && list[k] && Touches(*list[k], reference)) ++k;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(k));
}

// Compares each survivor with the sections after it and drops the touching run that follows
// directly. If B touches A, and C touches B but not A, then B goes and C is compared with A and
// stays. The size is read again in each round because the list shrinks. Curves are removed but
// never copied, since RunSteps later finds their orders by pointer.
void HevKrSrfFromCurvesTopOperator220::RemoveTouchingSections(Curves& sections) const {
    if (sections.size() < 2) return;
    for (std::size_t i = 1; i < sections.size(); ++i) {
        Curves rest(sections.begin() + static_cast<std::ptrdiff_t>(i), sections.end());
        RemoveLeadingTouching(*sections[i - 1], rest);
        sections.resize(i);
        sections.insert(sections.end(), rest.begin(), rest.end());
    }
}

// The parameter on the guide where it comes closest to the curve. It is 0 for a null curve and
// also when the search finds nothing, because CurveDistance then leaves its outputs alone.
double HevKrSrfFromCurvesTopOperator220::GuideParameterOf(const KrxNurbsMonoForm* guide,
                                                          const KrxNurbsMonoForm* curve) {
    if (guide == nullptr || curve == nullptr) return 0.0;
    double tGuide = 0.0;
    SrfFromCurves::CurveDistance(*guide, *curve, &tGuide, nullptr);
    return tGuide;
}
