// The geometry the matching solver shares with its revision and with the
// operator's curvature pass: nearest side, orientation, planarity, reference
// evaluations, factor equalisation and the corner corrections.
#include <algorithm>
#include <cmath>

#include "kernel/continuity/KrxEndControlPoints.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "operators/surfaces/HevKrMatchingOperatorImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopVertex.h"

namespace {

// Half a degree in radians. A foot point counts as orthogonal when the line to the point lies
// closer than this to the surface normal, and an edge counts as transversal when its angle to the
// given direction is larger.
constexpr double kMatchImplHalfDegree = 0.00872664626;

// Gives null for a null object as well as for one that is not a body, so callers need a single
// null test before using the result.
const HevKrTopBody* MatchImplBody(const HevKrTopObject* object) {
    return dynamic_cast<const HevKrTopBody*>(object);
}

// Coefficients (x, y) with x a + y b closest to c (0, 0 when a and b are
// parallel or zero).
void MatchImplDecompose(const Krx3DVector& c, const Krx3DVector& a, const Krx3DVector& b, double& x, double& y) {
    // Solves the two normal equations of the least-squares problem; the part of c outside the
    // plane of a and b is dropped. With a = (1, 0, 0), b = (1, 1, 0), c = (3, 2, 5): det = 1 * 2 -
    // 1 = 1, x = 3 * 2 - 5 * 1 = 1, y = 1 * 5 - 1 * 3 = 2, and a + 2b = (3, 2, 0).
    const double aa = a.Dot(a), ab = a.Dot(b), bb = b.Dot(b);
    const double ca = c.Dot(a), cb = c.Dot(b);
    const double det = aa * bb - ab * ab;
    // The bound is relative to aa * bb for long vectors and absolute for short ones. The negated
    // comparison also sends a NaN determinant here, so no NaN coefficients leave this function by
    // way of the division.
    if (!(std::fabs(det) > 1e-14 * std::max(1.0, aa * bb))) {
        x = y = 0.0;
        return;
    }
    x = (ca * bb - cb * ab) / det;
    y = (aa * cb - ab * ca) / det;
}

// Angle between the lines of two vectors, in [0, pi/2].
double MatchImplFoldedAngle(const Krx3DVector& a, const Krx3DVector& b) {
    // A vector without a direction counts as parallel to the other: it never passes as
    // transversal, and a foot point with a degenerate normal passes as orthogonal.
    if (a.Length() < 1e-15 || b.Length() < 1e-15) {
        return 0.0;
    }
    return a.LineAngleTo(b);
}

// Derivatives are taken with respect to the curve's own parameter, not arc length, so factors
// decomposed from them depend on the parametrisation of the section.
void MatchImplStartDerivatives(const KrxNurbsMonoForm& curve, Krx3DPoint& P, Krx3DVector& d1, Krx3DVector& d2) {
    double p[3], e1[3], e2[3];
    curve.Evaluate(curve.GetStartParameter(), p, e1, e2);
    P = Krx3DPoint(p[0], p[1], p[2]);
    d1 = Krx3DVector(e1);
    d2 = Krx3DVector(e2);
}

// Moves control point `index` of the section to `target`; with a drag code
// of 0 or more the following control points follow first.
void MatchImplMoveControlPoint(KrxNurbsMonoForm& section, int index, const Krx3DPoint& target, int blendOption) {
    // An index outside the section is ignored without a sign to the caller.
    if (index < 0 || index >= section.GetNumberOfControlPoints()) {
        return;
    }
    if (blendOption >= 0) {
        PropagateControlPointMove(&section, index, target, blendOption, false, false);
    }
    // Set last, so that the point ends exactly at the target whatever the propagation has done
    // before.
    section.SetControlPoint(0, index, target);
}

// Relative position of p_i in [p_first, p_last].
double MatchImplRelative(const std::vector<double>& parameters, std::size_t i) {
    // The signed span lets decreasing parameters work too: 2, 3, 6 gives 0.25 for the middle one,
    // and 6, 3, 2 gives 0.75. With no span each section gets 0 and thereby the values of the first
    // end.
    const double span = parameters.back() - parameters.front();
    if (std::fabs(span) < 1e-15) {
        return 0.0;
    }
    return (parameters[i] - parameters.front()) / span;
}

// Factor choice of the equalisation for the two end values.
void MatchImplChooseFactors(int factorMode, double& a0, double& a1) {
    // Modes 1 to 5 make both ends equal: mean, smaller magnitude, larger magnitude, first, last.
    // Magnitudes decide but the sign is kept, so -3 and 2 become 2 in mode 2 and -3 in mode 3.
    // Other modes leave the ends alone; mode 6 is dealt with by the callers, which then keep each
    // section's own factor.
    switch (factorMode) {
    case 1:
        a0 = a1 = 0.5 * (a0 + a1);
        break;
    case 2:
        a0 = a1 = std::fabs(a0) <= std::fabs(a1) ? a0 : a1;
        break;
    case 3:
        a0 = a1 = std::fabs(a0) >= std::fabs(a1) ? a0 : a1;
        break;
    case 4:
        a1 = a0;
        break;
    case 5:
        a0 = a1;
        break;
    default:
        break;
    }
}

// The exact-continuity choice for the free factor at the two ends: 2 makes
// it vanish at both, 3 at the start, 4 at the end.
void MatchImplExactEnds(int exact, double& start, double& end) {
    // Any other value keeps both ends as they are.
    if (exact == 2) {
        start = end = 0.0;
    } else if (exact == 3) {
        start = 0.0;
    } else if (exact == 4) {
        end = 0.0;
    }
}

// Gives the section's start what `setStart` sets: directly without a drag
// code, otherwise by moving control point `index` to where `setStart` puts
// it on a copy, the following control points dragged along.
template <class SetStart>
void MatchImplApplyAtStart(KrxNurbsMonoForm& section, int index, int blendOption, const SetStart& setStart) {
    // Without a drag code the setter works on the section itself, with whatever else it changes
    // there.
    if (blendOption < 0) {
        setStart(section);
        return;
    }
    // The copy only serves to learn where the setter would put the one control point. Its other
    // changes are thrown away, and the section itself still has its old shape when the move and
    // the drag are applied to it.
    KrxNurbsMonoForm probe(section);
    setStart(probe);
    Krx3DPoint target;
    probe.GetControlPoint(0, index, target);
    MatchImplMoveControlPoint(section, index, target, blendOption);
}

// Moves control point `index` of the inner sections (all but the first and
// the last) along n x t x n of their reference normal n and boundary
// tangent t, by weight * scale / divisor: the weight 1 at the matched end
// (the start when `atStart`), falling linearly to 0 at the other end.
void MatchImplFadeInnerSections(bool atStart, int index, double scale, double divisor,
                                const std::vector<double>& parameters,
                                const std::vector<Krx3DVector>& boundaryTangents,
                                const std::vector<Krx3DVector>& referenceNormals,
                                std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& sections, int blendOption) {
    // With fewer than three sections there is no inner one, and without a parameter span the
    // weights below would divide by zero.
    const std::size_t n = sections.size();
    const double span = std::fabs(parameters.back() - parameters.front());
    if (n < 3 || span < 1e-15) {
        return;
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // A missing or too short section is passed over; the rest are still moved.
        if (!sections[i] || sections[i]->GetNumberOfControlPoints() <= index) {
            continue;
        }
        // With parameters 0, 1, 4 the middle section gets 3/4 when the start is matched and 1/4
        // when the end is.
        const double weight = atStart ? std::fabs(parameters.back() - parameters[i]) / span
                                      : std::fabs(parameters[i] - parameters.front()) / span;
        // (n x t) x n equals t (n . n) - n (n . t), the part of t in the tangent plane scaled by
        // the squared length of n. For a unit normal it is just the tangential part, so the move
        // does not lift the control point off the tangent plane.
        const Krx3DVector v = referenceNormals[i].Cross(boundaryTangents[i]).Cross(referenceNormals[i]);
        Krx3DPoint Q;
        sections[i]->GetControlPoint(0, index, Q);
        MatchImplMoveControlPoint(*sections[i], index, Q + v * (weight * scale / divisor), blendOption);
    }
}

// (t[p + 2] - t[p]) / (t[p + 1] - t[p]) of a curve clamped at its start
// (degree p, expanded knots t): for the same height of its third control
// point a curve of several spans bends less at its start than one span, by
// that ratio. 1 when the knots give none.
double MatchImplStartSpanRatio(const KrxKnotVector& knots) {
    // Knots are read here as distinct values with multiplicities, not as the expanded vector t:
    // index 0 is the clamped start and index 1 the end of the first span.
    if (knots.GetNumberOfKnots() < 2) {
        return 1.0;
    }
    const double start = knots.GetKnot(0);
    const double first = knots.GetKnot(1) - start;
    // When the first inner knot is at least double, or the curve has one span, t[p + 2] coincides
    // with t[p + 1] and the ratio is 1. Simple knots 0, 0.25, 1 give 1 / 0.25 = 4.
    const double second =
        knots.GetMultiplicity(1) >= 2 || knots.GetNumberOfKnots() < 3 ? first : knots.GetKnot(2) - start;
    return first > 0.0 && second > 0.0 ? second / first : 1.0;
}

}  // namespace

// Replaces the first `count` rows of Result, counted from the matched side, by the matching
// control points of `surface`. The work is done on a copy that is first brought to the size of
// Result, so the given surface stays unchanged. Result is written only once both sizes agree.
void HevKrMatchingOperatorImpl::CopyControlRows(const KrxNurbsDiPar* surface, int count) {
    if (surface == nullptr || !Result || count <= 0) {
        return;
    }
    const int side = MatchedSide;
    // Sides 0 and 3 are the ends of the surface's U range, so there the matched side runs along V
    // and the roles of U and V are swapped against Result. Sides 1 and 2 are the ends of the V
    // range.
    const bool exchanged = side == 0 || side == 3;
    KrxNurbsDiPar copy(*surface);
    // Result: U along the matched side, V across it (the fit's frame).
    const KrxKnotVector& alongKnots = Result->GetKnotVectorU();
    const KrxKnotVector& crossKnots = Result->GetKnotVectorV();
    const int alongDirection = exchanged ? 1 : 0;
    const int crossDirection = exchanged ? 0 : 1;
    auto countIn = [&copy](int direction) {
        return direction == 1 ? copy.GetNumberOfControlPointsV() : copy.GetNumberOfControlPointsU();
    };
    double deviation = 0.0;
    // Only a surface with too few control points is refitted. One with more is not reduced, and
    // the size test below then leaves Result as it is.
    if (countIn(alongDirection) < alongKnots.GetNumberOfControlPoints()) {
        copy.RefitOnKnotVector(alongKnots, deviation, alongDirection, 0);
    }
    if (countIn(crossDirection) < crossKnots.GetNumberOfControlPoints()) {
        // The flag is set for sides 2 and 3, whose rows are counted back from the last index of
        // the surface while those of Result count forward.
        copy.RefitOnKnotVector(KrxKnotVector(crossKnots, side == 2 || side == 3), deviation, crossDirection, 0);
    }
    const int along = Result->GetNumberOfControlPointsU();
    const int cross = Result->GetNumberOfControlPointsV();
    // The copy loop indexes both nets with the same j and i, so differing sizes would read or
    // write outside one of them.
    if (countIn(alongDirection) != along || countIn(crossDirection) != cross) {
        return;
    }
    const int rows = std::min(count, cross);
    // Read after the refits, which may have changed the numbers of control points.
    const int nU = copy.GetNumberOfControlPointsU();
    const int nV = copy.GetNumberOfControlPointsV();
    std::vector<double> values;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < along; ++j) {
            // Row i counted from the matched side of the surface.
            int iu = 0, iv = 0;
            // For example, with side 2, nV = 6, i = 1 and j = 3 the source is iu = 3, iv = 6 - 1 -
            // 1 = 4, the second row from the far V end.
            switch (side) {
            case 0: iu = i; iv = j; break;
            case 2: iu = j; iv = nV - 1 - i; break;
            case 3: iu = nU - 1 - i; iv = j; break;
            default: iu = j; iv = i; break;
            }
            copy.GetControlPoint(iu, iv, values);
            Result->SetControlPoint(j, i, values);
        }
    }
}

// Takes the plane through the middle of the reference's only surface, spanned by the derivatives
// there, and measures the control points against it. A reference with no surface, or with more
// than one, is reported as not planar. `plane` is written only when the answer is true.
bool HevKrMatchingOperatorImpl::IsReferencePlanar(KrxMatPlane& plane, double tolerance) const {
    const HevKrTopBody* body = MatchImplBody(ReferenceBody.Get());
    if (body == nullptr) {
        return false;
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    if (surfaces.size() != 1 || !surfaces[0]) {
        return false;
    }
    const KrxNurbsDiPar& surface = *surfaces[0];
    Krx3DPoint mid;
    Krx3DVector su, sv;
    surface.GetMidPointDerivatives(mid, su, sv);
    const Krx3DVector normal = su.Cross(sv);
    // Parallel or vanishing derivatives span no plane.
    if (normal.Length() < 1e-12) {
        return false;
    }
    const KrxMatPlane candidate(mid, su, sv);
    double largest = 0.0;
    Krx3DPoint p;
    // Control points are tested instead of surface points: with positive weights a NURBS surface
    // lies in the convex hull of its control points, so their largest distance bounds that of the
    // whole surface.
    for (int i = 0; i < surface.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < surface.GetNumberOfControlPointsV(); ++j) {
            surface.GetControlPoint(i, j, p);
            largest = std::max(largest, candidate.DistanceTo(p));
        }
    }
    // Strictly greater, so a tolerance of 0 rejects even an exactly flat surface.
    if (tolerance > largest) {
        plane = candidate;
        return true;
    }
    return false;
}

// The planar counterpart of EvaluateReferencePoint: the outputs have the same meaning and order,
// but come straight from the plane without a search for a face or a projection on a surface.
bool HevKrMatchingOperatorImpl::EvaluatePlanePoint(const KrxMatPlane& plane, const Krx3DPoint& point,
                                                   const Krx3DVector& sectionTangent, Krx3DPoint& footPoint,
                                                   Krx3DVector& normal, Krx3DVector& crossDirection,
                                                   Krx3DVector& zero1, Krx3DVector& zero2, Krx2DPoint& uv,
                                                   const Krx3DVector* direction) {
    double u = 0.0, v = 0.0;
    bool projected = false;
    // The given direction is used only in the inside mode and when it has a length. If the line
    // does not give exactly one intersection, the plane coordinates of the point itself are used
    // instead.
    if (InsideMode != 0 && direction != nullptr && direction->Length() > 1e-12) {
        double t = 0.0;
        projected = plane.IntersectLine(Krx3DLine(point, *direction), t, u, v) == 1;
    }
    if (!projected) {
        plane.GetPlaneCoordinates(point, u, v);
    }
    if (TwoStageMode >= 1) {
        return true;
    }
    uv = Krx2DPoint(u, v);
    plane.PointAt(u, v, footPoint);
    plane.GetNormal(normal);
    // n x (s x n) is the part of the section tangent lying in the plane, not normalised. With n =
    // (0, 0, 1) and s = (1, 0, 2) it is (1, 0, 0).
    crossDirection = normal.Cross(sectionTangent.Cross(normal));
    // These take the places of the second derivatives d2 and d3 of EvaluateReferencePoint, which
    // vanish on a plane.
    zero1 = Krx3DVector();
    zero2 = Krx3DVector();
    return true;
}

// Finds the face of the reference for the point, refines the foot on its surface if asked to, and
// evaluates the surface there along the two given directions. The return value is true in every
// case; a null `surface` tells that no foot was found, and the other outputs then keep what the
// caller had in them.
bool HevKrMatchingOperatorImpl::EvaluateReferencePoint(const Krx3DPoint& point, const Krx3DVector& dir1,
                                                       const Krx3DVector& dir2, Krx3DPoint& footPoint,
                                                       Krx3DVector& normal, Krx3DVector& d1, Krx3DVector& d2,
                                                       Krx3DVector& d3, HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                       Krx2DPoint& uv, const Krx3DVector* direction) {
    // Cleared first, so that an early return cannot leave the surface of a previous point in
    // place.
    surface.Reset();
    const HevKrTopBody* body = MatchImplBody(ReferenceBody.Get());
    if (body == nullptr) {
        return true;
    }
    HevKrRefPtr<HevKrTopFace> face;
    std::pair<double, double> foot(0.0, 0.0);
    double distance = -1.0;
    const bool directional = InsideMode != 0 && direction != nullptr && direction->Length() > 1e-12;
    if (directional) {
        distance = body->ProjectPointAlongDirection(point, *direction, face, &foot);
    } else {
        distance = body->ClosestFace(point, face, &foot);
    }
    // A negative distance is taken as a failed search, also when a face was set.
    if (!face || distance < 0.0) {
        return true;
    }
    face->GetSurface(surface, true);
    if (!surface) {
        return true;
    }
    double param[2] = {foot.first, foot.second};
    Krx3DVector n;
    // Accepts a foot that lies within 0.001 of the point or from which the point is seen along the
    // normal. Beware of the side effect: each call overwrites footPoint with the position at the
    // tested parameters.
    auto footFits = [&](const double* at) {
        surface->EvaluatePointNormalTo(at, footPoint, n);
        const Krx3DVector toPoint = point - footPoint;
        return toPoint.Length() <= 0.001 || MatchImplFoldedAngle(toPoint, n) < kMatchImplHalfDegree;
    };
    if (TwoStageMode > 0) {
        KrxNormalProjOnSurf projector(surface.Get());
        // The member remembers which margin worked for the previous point, so a row of points does
        // not repeat the attempts that were too narrow. Within this method it only grows.
        int i = ProjectionStart;
        for (; i < 3; ++i) {
            // The search widens in steps of half the distance: for a distance of 4 the margins are
            // 2, 4 and 6.
            projector.SetSearchMargin(0.5 * distance * (i + 1));
            // The projection works on a copy, so a failed attempt leaves the last good parameters
            // for the next one.
            double trial[2] = {param[0], param[1]};
            if (projector.ProjectPoint(point, trial)) {
                param[0] = trial[0];
                param[1] = trial[1];
            }
            if (footFits(param)) {
                break;
            }
        }
        // When no attempt fits, i is 3; the cap keeps at least the widest attempt for the next
        // point. The parameters found last are used even then.
        ProjectionStart = std::min(i, 2);
    } else if (InsideRefine > 0 && !directional && !footFits(param)) {
        double su, eu, sv, ev;
        surface->GetDomain(su, eu, sv, ev);
        // The search may leave the domain by 1.1 times its size on either side: a range 0 to 1 is
        // searched from -1.1 to 2.1. The resulting uv can therefore lie outside the surface's
        // domain.
        const double wu = 1.1 * (eu - su), wv = 1.1 * (ev - sv);
        KrxNormalProjOnSurf projector(surface.Get());
        projector.SetSearchBounds(su - wu, eu + wu, sv - wv, ev + wv);
        double trial[2] = {param[0], param[1]};
        if (projector.ProjectPoint(point, trial)) {
            param[0] = trial[0];
            param[1] = trial[1];
        }
    }
    // Evaluated again at the final parameters, because footFits may have left footPoint at
    // parameters that were replaced afterwards.
    surface->EvaluatePointNormalTo(param, footPoint, normal);
    uv = Krx2DPoint(param[0], param[1]);
    // The space directions are turned into parameter directions at the foot, so that the
    // derivatives follow dir1 and dir2 instead of the surface's U and V.
    Krx2DDirection a, b;
    surface->ParameterDirectionOfTangent(param, dir1, a);
    surface->ParameterDirectionOfTangent(param, dir2, b);
    double S[3], Da[3], Db[3], Daa[3], Dab[3], Dbb[3];
    surface->EvaluateAlongTwoDirectionsRaw(param, a, b, S, Da, Db, Daa, Dab, Dbb);
    // d1 and d2 are the first and second derivative along dir1, and d3 is the mixed one along dir1
    // and dir2. The pure derivatives along dir2 are not passed on.
    d1 = Krx3DVector(Da);
    d2 = Krx3DVector(Daa);
    d3 = Krx3DVector(Dab);
    return true;
}

// Returns the distance, and the unit vector perpendicular to both the axis and the way to the
// target. For the axis (0, 0, 1) and a difference (2, 0, 0) this is (0, 1, 0) and 2. At a distance
// of 0.001 or less both vectors stay untouched, so the caller has to look at the returned length
// first.
double HevKrMatchingOperatorImpl::DirectionToPoint(const Krx3DPoint& target, const Krx3DPoint& origin,
                                                   const Krx3DVector& axis, Krx3DVector& direction,
                                                   Krx3DVector& difference) const {
    const Krx3DVector d = target - origin;
    const double length = d.Length();
    if (length > 0.001) {
        difference = d;
        direction = axis.Cross(d);
        direction.Normalize();
    }
    return length;
}

// Writes each section's start derivative as a times the reference tangent plus b times the
// boundary tangent and smooths a and b over the sections. The end values come from the outer
// sections, changed by factorMode for a and by exactG1 for b, and the inner ones are interpolated
// linearly. The new derivative stays in the plane of the two tangents.
void HevKrMatchingOperatorImpl::EqualiseTangentFactors(int exactG1, int factorMode, int blendOption,
                                                       const std::vector<double>& parameters,
                                                       const Vectors& boundaryTangents,
                                                       const Vectors& referenceTangents, Sections& sections) {
    const std::size_t n = sections.size();
    if (n < 2 || parameters.size() != n || boundaryTangents.size() != n || referenceTangents.size() != n) {
        return;
    }
    std::vector<double> ownA(n, 0.0);
    std::vector<double> ownB(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        // The first loop only reads, so a missing section ends the method before any section has
        // been changed.
        if (!sections[i]) {
            return;
        }
        Krx3DPoint P;
        Krx3DVector d1, d2;
        MatchImplStartDerivatives(*sections[i], P, d1, d2);
        MatchImplDecompose(d1, referenceTangents[i], boundaryTangents[i], ownA[i], ownB[i]);
    }
    double a0 = ownA.front(), a1 = ownA.back();
    double b0 = ownB.front(), b1 = ownB.back();
    // With ends of different sign the interpolated factor would pass through zero, and the section
    // there would lose its cross derivative: 1 and -1 give 0 halfway. A zero or NaN end is refused
    // as well.
    if (!(a0 * a1 > 0.0)) {
        return;
    }
    MatchImplChooseFactors(factorMode, a0, a1);
    MatchImplExactEnds(exactG1, b0, b1);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = MatchImplRelative(parameters, i);
        // With a0 = 2, a1 = 4 and t = 0.25 the factor is 2.5. Mode 6 keeps the section's own a,
        // while b is interpolated in that mode too.
        const double a = factorMode == 6 ? ownA[i] : (1.0 - t) * a0 + t * a1;
        const double b = (1.0 - t) * b0 + t * b1;
        const Krx3DVector derivative = referenceTangents[i] * a + boundaryTangents[i] * b;
        // Control point 1 is the one that fixes the start derivative once the start point is
        // given, hence the index.
        MatchImplApplyAtStart(*sections[i], 1, blendOption,
                              [&](KrxNurbsMonoForm& c) { c.SetEndTangent(true, 0, derivative); });
    }
}

// The second-order counterpart of EqualiseTangentFactors. By the chain rule a start second
// derivative that follows the reference consists of quadratic terms in a and b plus c times the
// reference tangent and e times the boundary tangent; only c and e are smoothed. It reads a and b
// from the present first derivatives, so the tangents must have their final values before this is
// called.
void HevKrMatchingOperatorImpl::EqualiseCurvatureFactors(int exactG2, int factorMode, int blendOption,
                                                         const std::vector<double>& parameters,
                                                         const Vectors& referenceTangents,
                                                         const Vectors& boundaryTangents,
                                                         const Vectors& referenceSecondDerivatives,
                                                         const Vectors& referenceMixedDerivatives,
                                                         const Vectors& boundarySecondDerivatives, Sections& sections) {
    const std::size_t n = sections.size();
    if (n < 2 || parameters.size() != n || referenceTangents.size() != n || boundaryTangents.size() != n ||
        referenceSecondDerivatives.size() != n || referenceMixedDerivatives.size() != n ||
        boundarySecondDerivatives.size() != n) {
        return;
    }
    std::vector<double> ownA(n), ownB(n), ownC(n), ownE(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Below order 3 the section is at most linear and has no second derivative to set. As
        // nothing has been written yet, one such section leaves all of them unchanged.
        if (!sections[i] || sections[i]->GetOrder() < 3) {
            return;
        }
        Krx3DPoint P;
        Krx3DVector d1, d2;
        MatchImplStartDerivatives(*sections[i], P, d1, d2);
        MatchImplDecompose(d1, referenceTangents[i], boundaryTangents[i], ownA[i], ownB[i]);
        const double a = ownA[i], b = ownB[i];
        // What remains once the part fixed by a and b is taken off; its components along the two
        // tangents are the free factors c and e.
        const Krx3DVector rest = d2 - (referenceSecondDerivatives[i] * (a * a) +
                                       referenceMixedDerivatives[i] * (2.0 * a * b) +
                                       boundarySecondDerivatives[i] * (b * b));
        MatchImplDecompose(rest, referenceTangents[i], boundaryTangents[i], ownC[i], ownE[i]);
    }
    double a0 = ownA.front(), a1 = ownA.back();
    double c0 = ownC.front(), c1 = ownC.back();
    double e0 = ownE.front(), e1 = ownE.back();
    // Same condition as for the tangents: the sections at both ends must leave the boundary to the
    // same side.
    if (!(a0 * a1 > 0.0)) {
        return;
    }
    MatchImplChooseFactors(factorMode, a0, a1);
    // Unlike a, the end values of c may differ in sign or be zero, since c only adds a tangential
    // part.
    MatchImplChooseFactors(factorMode, c0, c1);
    MatchImplExactEnds(exactG2, e0, e1);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = MatchImplRelative(parameters, i);
        // Each section's own a and b are used, not interpolated ones: the quadratic terms must
        // belong to the first derivative the section really has, or the curvature would no longer
        // agree with the reference.
        const double a = ownA[i], b = ownB[i];
        const double e = (1.0 - t) * e0 + t * e1;
        const double c = factorMode == 6 ? ownC[i] : (1.0 - t) * c0 + t * c1;
        // For a = 2 and b = 0.5 the three second derivatives enter with the weights 4, 2 and 0.25.
        const Krx3DVector second = referenceSecondDerivatives[i] * (a * a) +
                                   referenceMixedDerivatives[i] * (2.0 * a * b) +
                                   boundarySecondDerivatives[i] * (b * b) + referenceTangents[i] * c +
                                   boundaryTangents[i] * e;
        // Index 2, because with the first two control points fixed the third alone decides the
        // second derivative at the start.
        MatchImplApplyAtStart(*sections[i], 2, blendOption,
                              [&](KrxNurbsMonoForm& c) { c.SetEndSecondDerivative(true, 0, second); });
    }
}

// Measures from the middle point of the reference to the closest point of each boundary curve.
// Returns the side number 0 to 3, the lower one on equal distances, or -1 when an input is missing
// or no side could be measured.
int HevKrMatchingOperatorImpl::FindNearestBoundarySide(const KrxNurbsDiPar* surface,
                                                       const HevKrTopObject* reference) const {
    const HevKrTopBody* body = MatchImplBody(reference);
    if (surface == nullptr || body == nullptr) {
        return -1;
    }
    Krx3DPoint point;
    Krx3DVector normal;
    body->GetMidPoint(point, normal);
    int best = -1;
    double bestDistance = 0.0;
    for (int side = 0; side < 4; ++side) {
        // The returned curve is adopted by the reference pointer, which releases it at the end of
        // each pass, also on `continue`.
        auto boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetBoundaryCurve(side));
        if (!boundary) {
            continue;
        }
        double t = boundary->GetStartParameter();
        if (!boundary->ClosestParameter(point, t)) {
            continue;
        }
        double p[3];
        boundary->Evaluate(t, p);
        const double distance = (Krx3DPoint(p[0], p[1], p[2]) - point).Length();
        // The test for best < 0 lets the first usable side in, since bestDistance starts at 0 and
        // no distance could fall below it.
        if (best < 0 || distance < bestDistance) {
            best = side;
            bestDistance = distance;
        }
    }
    return best;
}

// Gives 1 when the reference runs the same way as the curve and -1 when it runs against it, by
// comparing where the reference's two ends fall on the curve. Missing input counts as the same
// way.
void HevKrMatchingOperatorImpl::GetCurveOrientation(const KrxNurbsMonoForm* curve, const HevKrTopObject* reference,
                                                    int& orientation) const {
    orientation = 1;
    const HevKrTopBody* body = MatchImplBody(reference);
    if (curve == nullptr || body == nullptr) {
        return;
    }
    KrxNurbsMonoForm work(*curve);
    const double ts = work.GetStartParameter();
    const double te = work.GetEndParameter();
    double p[3];
    work.Evaluate(ts, p);
    const Krx3DPoint c0(p[0], p[1], p[2]);
    work.Evaluate(te, p);
    const Krx3DPoint c1(p[0], p[1], p[2]);
    Krx3DPoint r0, r1;
    body->GetEndPoints(r0, r1);
    auto footOf = [&](const Krx3DPoint& r) {
        double t = ts;
        // Without a closest parameter the nearer end of the curve stands in for the foot.
        if (!work.ClosestParameter(r, t)) {
            t = (r - c0).Length() < (r - c1).Length() ? ts : te;
        }
        return t;
    };
    const double t0 = footOf(r0);
    const double t1 = footOf(r1);
    // Both ends fall on practically the same parameter, as for a reference lying beyond one end of
    // the curve, so their order says nothing and the distances between the ends decide.
    if (std::fabs(t1 - t0) < 0.001) {
        const double a = (r0 - c0).Length(), b = (r0 - c1).Length();
        const double c = (r1 - c0).Length(), d = (r1 - c1).Length();
        const double largest = std::max(std::max(a, b), std::max(c, d));
        // The farthest pair of ends are opposite ends: start to start or end to end means
        // reversed. With a curve from 0 to 10 and a reference from 12 to 15 on one line the
        // distances are a = 12, b = 2, c = 15, d = 5; c is largest, so the orientation is 1. The
        // exact comparison works because `largest` is a copy of one of the four.
        if (a == largest) {
            orientation = -1;
        } else if (b == largest || c == largest) {
            orientation = 1;
        } else {
            orientation = -1;
        }
        return;
    }
    orientation = t1 < t0 ? -1 : 1;
}

// Looks for an edge that crosses the given direction at the point. A vertex of `body` nearer than
// maxDistance decides alone, through its free edges; otherwise an edge of the reference body near
// the point is tried. The second way gives only the tangent and leaves edgeCurve and parameter
// untouched, so a caller must be ready for a true result without a curve.
bool HevKrMatchingOperatorImpl::FindTransversalEdge(const Krx3DPoint& point, const Krx3DVector& direction,
                                                    const HevKrTopBody* body, double maxDistance,
                                                    Krx3DVector& tangent, HevKrRefPtr<KrxNurbsMonoForm>& edgeCurve,
                                                    double& parameter) const {
    if (body == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrTopVertex> vertex;
    const double vertexDistance = body->ClosestVertex(point, vertex);
    if (vertex && vertexDistance >= 0.0 && vertexDistance < maxDistance) {
        // The vertex's free edges (one face each): the one most transversal
        // to the direction.
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesOfVertex(vertex.Get(), edges);
        // Starts below any angle, so that the first usable edge is taken even at 0; of equal
        // angles the first edge stays.
        double bestAngle = -1.0;
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFacesOfEdge(edge.Get(), faces);
            Krx3DVector edgeTangent;
            if (faces.size() != 1 || !edge->GetTangentAtVertex(vertex.Get(), edgeTangent)) {
                continue;
            }
            const double angle = MatchImplFoldedAngle(edgeTangent, direction);
            if (angle <= bestAngle) {
                continue;
            }
            HevKrRefPtr<KrxCurve> kernel;
            edge->GetKernelCurve(kernel, false, false, 0, 0.001);
            HevKrRefPtr<KrxNurbsMonoForm> form(kernel);
            // Tested before bestAngle is raised, so an edge without a usable curve cannot displace
            // one that has it.
            if (!form) {
                continue;
            }
            bestAngle = angle;
            tangent = edgeTangent;
            edgeCurve = form;
            // The curve's end at the vertex.
            Krx3DPoint at, start, end;
            vertex->GetPoint(at);
            form->GetEndControlPoints(start, end);
            parameter = (start - at).Length() <= (end - at).Length() ? form->GetStartParameter()
                                                                     : form->GetEndParameter();
        }
        // The outputs may already hold the best edge when this is false, so they count only
        // together with the result. No usable edge leaves -1 and gives false too.
        return bestAngle > kMatchImplHalfDegree;
    }
    const HevKrTopBody* reference = MatchImplBody(ReferenceBody.Get());
    if (reference == nullptr) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    reference->GetEdgesNearPoint(point, edges, 0.01);
    if (edges.empty()) {
        return false;
    }
    Krx3DPoint foot;
    Krx3DVector edgeTangent;
    // Only the first edge of the list is examined, even when several lie near the point.
    const double distance = edges.front()->ClosestPoint(point, &foot, &edgeTangent);
    if (distance < 0.0 || !(distance < maxDistance)) {
        return false;
    }
    tangent = edgeTangent;
    return MatchImplFoldedAngle(edgeTangent, direction) > kMatchImplHalfDegree;
}

// Gives the first three derivatives along one parameter direction of the surface: 1 for U, 2 for
// V. On missing input or an evaluation without three coordinates, the outputs and the choice are
// left alone.
void HevKrMatchingOperatorImpl::GetPartialDerivatives(const KrxNurbsDiPar* surface, const Krx2DPoint& uv,
                                                      const Krx3DVector& direction, int& choice, Krx3DVector& first,
                                                      Krx3DVector& second, Krx3DVector& third) const {
    if (surface == nullptr) {
        return;
    }
    const double at[2] = {uv.GetX(), uv.GetY()};
    std::vector<double> S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv;
    surface->EvaluateUpToThird(at, S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv);
    if (Su.size() < 3) {
        return;
    }
    const Krx3DVector du(Su.data()), dv(Sv.data());
    // 0 asks for the parameter direction more transversal to `direction`, with U on a tie. The
    // pick is written back, so passing the same variable again keeps later points on the same
    // parameter direction. For du = (1, 0, 0), dv = (0, 1, 0) and direction (1, 0, 0) it becomes
    // 2.
    if (choice == 0) {
        choice = MatchImplFoldedAngle(direction, dv) > MatchImplFoldedAngle(direction, du) ? 2 : 1;
    }
    if (choice == 2) {
        first = dv;
        second = Krx3DVector(Svv.data());
        third = Krx3DVector(Svvv.data());
    } else {
        first = du;
        second = Krx3DVector(Suu.data());
        third = Krx3DVector(Suuu.data());
    }
}

// Hands the face's surface on to GetPartialDerivatives, which also takes care of a face that gives
// no surface.
void HevKrMatchingOperatorImpl::GetFacePartialDerivatives(const HevKrTopFace* face, const Krx2DPoint& uv,
                                                          const Krx3DVector& direction, int& choice,
                                                          Krx3DVector& first, Krx3DVector& second,
                                                          Krx3DVector& third) const {
    if (face == nullptr) {
        return;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface;
    const_cast<HevKrTopFace*>(face)->GetSurface(surface, true);
    GetPartialDerivatives(surface.Get(), uv, direction, choice, first, second, third);
}

// Normal curvature of the surface along a space direction, with two derivatives of it. A missing
// surface or a direction without length gives zeros, which cannot be told from a flat spot.
void HevKrMatchingOperatorImpl::GetNormalCurvatureAlong(const KrxNurbsDiPar* surface, const Krx3DVector& direction,
                                                        const Krx2DPoint& uv, double& curvature,
                                                        double& derivative1, double& derivative2,
                                                        const Krx3DVector* referenceNormal) const {
    curvature = derivative1 = derivative2 = 0.0;
    if (surface == nullptr || direction.Length() < 1e-15) {
        return;
    }
    const double at[2] = {uv.GetX(), uv.GetY()};
    Krx2DDirection parameterDirection;
    surface->ParameterDirectionOfTangent(at, direction.GetNormalized(), parameterDirection);
    curvature = surface->NormalCurvatureInDirection(at, parameterDirection, &derivative1, &derivative2);
    if (referenceNormal != nullptr) {
        Krx3DVector normal;
        surface->EvaluateNormal(at, normal);
        // The sign of a normal curvature depends on the side the normal points to. Turning it to
        // the reference normal, with its derivatives, makes values of differently oriented
        // surfaces comparable: 0.2 against an opposite reference normal becomes -0.2.
        if (normal.Dot(*referenceNormal) < 0.0) {
            curvature = -curvature;
            derivative1 = -derivative1;
            derivative2 = -derivative2;
        }
    }
}

// Like GetNormalCurvatureAlong, but for a face and with a substitute when the tangent gives no
// usable parameter direction.
void HevKrMatchingOperatorImpl::GetFaceNormalCurvatureAlong(const HevKrTopFace* face, const Krx3DVector& tangent,
                                                            const Krx2DVector& fallback, const Krx2DPoint& uv,
                                                            double& curvature, double& derivative1,
                                                            double& derivative2,
                                                            const Krx3DVector* referenceNormal) const {
    curvature = derivative1 = derivative2 = 0.0;
    if (face == nullptr) {
        return;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface;
    const_cast<HevKrTopFace*>(face)->GetSurface(surface, true);
    if (!surface) {
        return;
    }
    const double at[2] = {uv.GetX(), uv.GetY()};
    Krx2DDirection parameterDirection;
    surface->ParameterDirectionOfTangent(at, tangent, parameterDirection);
    Krx2DVector chosen(parameterDirection.GetX(), parameterDirection.GetY());
    // Both components nearly zero mean that the tangent has no direction in the parameter plane.
    // Then the fallback turned by a quarter is taken, (1, 0) becoming (0, 1), and if that vanishes
    // too, the V direction, so the curvature call never gets a zero direction.
    if (std::fabs(chosen.GetX()) < 0.001 && std::fabs(chosen.GetY()) < 0.001) {
        chosen = Krx2DVector(-fallback.GetY(), fallback.GetX());
        if (std::fabs(chosen.GetX()) < 0.001 && std::fabs(chosen.GetY()) < 0.001) {
            chosen = Krx2DVector(0.0, 1.0);
        }
    }
    curvature = surface->NormalCurvatureInDirection(at, chosen, &derivative1, &derivative2);
    if (referenceNormal != nullptr) {
        Krx3DVector normal;
        surface->EvaluateNormal(at, normal);
        if (normal.Dot(*referenceNormal) < 0.0) {
            curvature = -curvature;
            derivative1 = -derivative1;
            derivative2 = -derivative2;
        }
    }
}

// Reads a as a first and b as a second derivative, after removing from b its part along c. `value`
// is then the curvature |a x s| / |a|^3, and `direction` the unit vector in which the curve bends,
// perpendicular to a. With a = (2, 0, 0), b = (1, 3, 5), c = (0, 0, 1): s = (1, 3, 0), value = 6 /
// 8 = 0.75, direction = (0, 1, 0).
void HevKrMatchingOperatorImpl::PerpendicularComponent(const Krx3DVector& a, const Krx3DVector& b,
                                                       const Krx3DVector& c, double& value,
                                                       Krx3DVector& direction) const {
    // Equals b (c . c) - c (c . b), so c should have length 1 for the curvature to keep its scale.
    const Krx3DVector s = c.Cross(b).Cross(c);
    const double length = a.Length();
    value = length > 1e-15 ? a.Cross(s).Length() / (length * length * length) : 0.0;
    direction = a.Cross(s).Cross(a);
    direction.Normalize();
}

// Turns the first leg of the section at the matched corner towards `direction` by sliding its
// second control point along the boundary tangent, and lets the inner sections follow with fading
// weight. The section at the other end is not touched. Sliding along the tangent keeps the point
// in the plane of leg and tangent.
void HevKrMatchingOperatorImpl::MoveSecondControlPoints(bool atStart, const Krx3DVector& direction,
                                                        const std::vector<double>& parameters,
                                                        const Vectors& boundaryTangents,
                                                        const Vectors& referenceNormals, Sections& sections) {
    const std::size_t n = sections.size();
    if (n == 0 || parameters.size() != n || boundaryTangents.size() != n || referenceNormals.size() != n) {
        return;
    }
    const std::size_t end = atStart ? 0 : n - 1;
    if (!sections[end] || sections[end]->GetNumberOfControlPoints() < 2) {
        return;
    }
    KrxNurbsMonoForm& corner = *sections[end];
    Krx3DPoint P0, P1;
    corner.GetControlPoint(0, 0, P0);
    corner.GetControlPoint(0, 1, P1);
    const Krx3DVector leg = P1 - P0;
    const Krx3DVector t = boundaryTangents[end];
    Krx3DVector dir = direction;
    // Only the line of `direction` matters; it is turned to the side of the leg so that the
    // section does not fold back.
    if (dir.Dot(leg) < 0.0) {
        dir = -dir;
    }
    // Nothing to do when the leg already has the direction within 1e-8 radians.
    if (dir.Length() < 1e-15 || leg.Length() < 1e-15 || !(dir.AngleTo(leg) > 1e-8)) {
        return;
    }
    // P1 + s t closest to the line P0 + r dir.
    const Krx3DVector w = P1 - P0;
    const double tt = t.Dot(t), td = t.Dot(dir), dd = dir.Dot(dir);
    // Zero when the boundary tangent is parallel to the wanted direction; sliding along it could
    // then not bring the point nearer to the line.
    const double det = tt * dd - td * td;
    if (!(std::fabs(det) > 1e-20) || tt < 1e-30) {
        return;
    }
    // The minimum of |w + s t - r dir| with r eliminated. For w = (1, 1, 0), t = (0, 1, 0) and dir
    // = (1, 0, 0): det = 1, s = (0 - 1) / 1 = -1, and the point goes to (1, 0, 0) from P0, right
    // on the line.
    const double s = (td * dir.Dot(w) - dd * t.Dot(w)) / det;
    const Krx3DPoint moved = P1 + t * s;
    MatchImplMoveControlPoint(corner, 1, moved, BlendOption);
    const double tLength = std::sqrt(tt);
    const double displacement = s * tLength;
    // The tangent length cancels again inside, so each inner section moves by its weight times s
    // along its own tangent's in-plane part.
    MatchImplFadeInnerSections(atStart, 1, displacement, tLength, parameters, boundaryTangents, referenceNormals,
                               sections, BlendOption);
}

// Gives the section at the matched corner a prescribed curvature within the tangent plane by
// moving its third control point, then fades the move over the inner sections. The first two
// control points stay, so the tangent set before is kept; it has to run after
// MoveSecondControlPoints, as the height depends on the first leg.
void HevKrMatchingOperatorImpl::MoveThirdControlPoints(bool atStart, double factor, const Krx3DVector& direction,
                                                       const std::vector<double>& parameters,
                                                       const Vectors& boundaryTangents,
                                                       const Vectors& referenceNormals, Sections& sections,
                                                       int blendOption) {
    const std::size_t n = sections.size();
    if (n == 0 || parameters.size() != n || boundaryTangents.size() != n || referenceNormals.size() != n) {
        return;
    }
    const std::size_t end = atStart ? 0 : n - 1;
    // Order 3 is the least that has a curvature at the start, and it keeps the divisor k - 2 below
    // at 1 or more.
    if (!sections[end] || sections[end]->GetNumberOfControlPoints() < 3 || sections[end]->GetOrder() < 3) {
        return;
    }
    KrxNurbsMonoForm& corner = *sections[end];
    const int k = corner.GetOrder();
    Krx3DPoint P0, P1, P2;
    corner.GetControlPoint(0, 0, P0);
    corner.GetControlPoint(0, 1, P1);
    corner.GetControlPoint(0, 2, P2);
    const double h = (P1 - P0).Length();
    if (h < 1e-15) {
        return;
    }
    const Krx3DVector e = (P1 - P0) / h;
    // w is the direction in the tangent plane perpendicular to the leg, on the side of
    // `direction`; a positive factor thus bends the section towards that side.
    Krx3DVector w = referenceNormals[end].Cross(e);
    w.Normalize();
    if (w.Dot(direction) < 0.0) {
        w = -w;
    }
    // P2 moves within the tangent plane, so that the normal curvature the
    // cross curve already has stays: along the boundary tangent's part in it.
    const Krx3DVector& m = referenceNormals[end];
    // The normal is not assumed to have length 1, hence the division by mm. If the tangent is
    // practically along the normal, nothing is left in the plane and the tangent itself is kept.
    const double mm = m.Dot(m);
    Krx3DVector t = boundaryTangents[end];
    if (mm > 1e-30) {
        const Krx3DVector inPlane = t - m * (t.Dot(m) / mm);
        if (inPlane.Length() > 1e-9 * t.Length()) t = inPlane;
    }
    const double tw = t.Dot(w);
    // A tangent perpendicular to w cannot change the height of P2. The length test stops a w that
    // could not be normalised, as when the reference normal runs along the leg.
    if (std::fabs(tw) < 1e-15 || w.Length() < 0.5) {
        return;
    }
    // The factor is the curvature the cross curve is to have along w at its
    // start: with the leg h = |P1 - P0| that takes P2 at the height
    // factor h^2 (k - 1)/(k - 2) over the plane through P0 across w (for a
    // single span; several spans scale it by the ratio of the first two).
    const double height = factor * h * h * (k - 1) / static_cast<double>(k - 2) *
                          MatchImplStartSpanRatio(corner.GetKnotVectorConst());
    // For factor 0.5, h = 2, order 4 and a single span the height is 0.5 * 4 * 3 / 2 = 3; a span
    // ratio of 4 makes it 12.
    const Krx3DPoint Q = P0 + w * height;
    // Only the height over the plane across w has to agree with Q, not the position. If P2 has the
    // height 1, Q the height 3 and t . w is 0.5, then lambda = 2 / 0.5 = 4.
    const double lambda = (Q - P2).Dot(w) / tw;
    MatchImplMoveControlPoint(corner, 2, P2 + t * lambda, blendOption);
    // lambda already counts in units of the tangent vector, not in length, so the divisor is 1.
    MatchImplFadeInnerSections(atStart, 2, lambda, 1.0, parameters, boundaryTangents, referenceNormals, sections,
                               blendOption);
}
