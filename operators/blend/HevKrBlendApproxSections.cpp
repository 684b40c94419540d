// The cross sections of a pass of the blend approximation: end conditions of
// the first and last segment, the survey of the sections' end curvatures, the
// tensions per segment group, the sections of every segment gathered into the
// pass's arrays, and the merging of segments too short to be fitted alone.
#include "operators/blend/HevKrBlendApproxPass.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "kernel/fillets/KrxG2G3FilletProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/HevKrBlendSolvers.h"

namespace {

// Half a degree in radians (0.5 * pi / 180). HevKrBlendMergeShortSegments compares junction angles
// with it to tell a kink from a smooth transition.
constexpr double kSectionsHalfDegree = 0.00872664626;

// Length through the first and the last control points of four sections of
// a range; the point of control point f of section s is given by the caller.
template <typename PointOf>
double SectionsRangeLength(int first, int count, int forms, const PointOf& pointOf) {
    // A lone section spans no distance, and without control points there is nothing to measure;
    // the result 0.0 then counts as shorter than a positive tolerance.
    if (count < 2 || forms < 1) {
        return 0.0;
    }
    // The outer picks are the range's first and last section; the loop fills in the two at about
    // one and two thirds by integer division. With first = 0 and count = 10 the picks are 0, 3, 6,
    // 9. With count = 2 they are 0, 0, 0, 1: the repeated picks add zero and the plain distance
    // between the two sections remains.
    int picks[4] = {first, 0, 0, first + count - 1};
    for (int i = 1; i <= 2; ++i) {
        picks[i] = first + (i * (count - 1)) / 3;
    }
    double side1 = 0.0;
    double side2 = 0.0;
    for (int i = 1; i < 4; ++i) {
        side1 += pointOf(picks[i], 0).DistanceTo(pointOf(picks[i - 1], 0));
        side2 += pointOf(picks[i], forms - 1).DistanceTo(pointOf(picks[i - 1], forms - 1));
    }
    // The longer side decides, so a segment that runs to a point on one rail but has a real length
    // on the other does not count as short.
    return std::max(side1, side2);
}

// The same support object on one side: one handle, or IsSame of both.
bool SectionsSameSupport(const HevKrRefPtr<KrxNurbsDiPar>& a, const HevKrRefPtr<KrxNurbsDiPar>& b) {
    // Equal handles mean the same support unless both are null: two sides without a support do not
    // count as shared.
    if (a.Get() == b.Get()) {
        return a.Get() != nullptr;
    }
    return a && b && a->IsSame(b.Get());
}

// How many sides a neighbour shares with the segment (0, 1 or 2).
int SectionsSharedSides(const HevKrBlendSegment& segment, const HevKrBlendSegment& neighbour) {
    // Sides are compared like with like, side 1 with side 1 and side 2 with side 2. A support that
    // lies on the opposite side of the neighbour adds nothing to the count.
    HevKrRefPtr<KrxNurbsDiPar> a1, a2, b1, b2;
    segment.GetSupports(a1, a2);
    neighbour.GetSupports(b1, b2);
    return (SectionsSameSupport(a1, b1) ? 1 : 0) + (SectionsSameSupport(a2, b2) ? 1 : 0);
}

// Removes one entry and ignores an index beyond the end, so SectionsMerge can call it on lists
// that hold fewer entries than there are segments or junctions.
template <typename T>
void SectionsEraseAt(std::vector<T>& list, std::size_t index) {
    if (index < list.size()) {
        list.erase(list.begin() + static_cast<long>(index));
    }
}

// Removes up to count entries from first on; the range is clipped to the list, and a start beyond
// its end changes nothing.
template <typename T>
void SectionsEraseRange(std::vector<T>& list, std::size_t first, std::size_t count) {
    if (first >= list.size()) {
        return;
    }
    const std::size_t last = std::min(list.size(), first + count);
    list.erase(list.begin() + static_cast<long>(first), list.begin() + static_cast<long>(last));
}

// The boundary conditions of one side at one end of the chain.
void SectionsSetSideBoundary(HevKrBlendSegment* segment, int side, int atStart, int code, bool closed,
                             const std::unique_ptr<Krx3DDirection>& direction,
                             const std::unique_ptr<Krx3DPoint>& innerPoint, double length) {
    // Code 0 takes the tangent from the direction and length that PrepareLateralBoundary
    // delivered, and sets nothing when there is no direction. Code 1 matches neither branch and
    // leaves the segment as it is.
    if (code == 0) {
        if (direction) {
            SetBoundaryTangent(segment, side, atStart, 2, 0, direction.get(), &length);
            // The inner point is an addition to the tangent, so it is considered solely when a
            // direction was set as well.
            if (innerPoint) {
                SetBoundaryPoint(segment, side, atStart, 2, innerPoint.get());
            }
        }
    } else if (code >= 2 && !closed) {
        // Applies to an open chain; on a closed one the two ends meet and get no free-end
        // condition here. Code 2 passes 0 as the last flag, a higher code passes 1, and no
        // direction or length goes along.
        SetBoundaryTangent(segment, side, atStart, 1, code > 2 ? 1 : 0, nullptr, nullptr);
    }
}

// The plane a free end of the blend ends in: the plane through both rail
// ends that holds both supports' cross directions there, when there is one
// (within the angle tolerance). Supports that end flush, in one plane, then
// give a blend that ends in it too: its end sections, their tangent and
// curvature legs lie in that plane instead of bulging beyond the rails'
// ends.
bool SectionsFreeEndPlane(const HevKrBlendSegment& segment, bool atStart, double angleTolerance, KrxMatPlane& plane) {
    // The contact points and cross derivatives are read from the segment's outermost point: the
    // first one at the start of the chain, the last one at its end.
    const HevKrBlendSegment::PointList& points = segment.GetPoints();
    if (points.empty()) {
        return false;
    }
    const HevKrBlendPoint* end = (atStart ? points.front() : points.back()).Get();
    if (end == nullptr) {
        return false;
    }
    Krx3DPoint c1;
    Krx3DPoint c2;
    end->GetContactPoints(c1, c2);
    int iso1 = segment.m_IsoDirection1;
    int iso2 = segment.m_IsoDirection2;
    Krx3DVector x1(0.0, 0.0, 0.0);
    Krx3DVector x2(0.0, 0.0, 0.0);
    end->GetCrossDerivatives(x1, x2, iso1, iso2);
    const Krx3DVector chord = c2 - c1;
    const double l1 = x1.Length();
    const double l2 = x2.Length();
    const double chordLength = chord.Length();
    // The tests are written negated so that a NaN length fails them too. With a zero chord or a
    // zero cross derivative no plane is determined, and the caller falls back to the plane stored
    // in the approximator.
    if (!(l1 > 0.0) || !(l2 > 0.0) || !(chordLength > 0.0)) {
        return false;
    }
    // The normal from the cross direction that stands best to the chord.
    Krx3DVector normal = (l1 >= l2 ? x1 : x2).Cross(chord);
    const double n = normal.Length();
    // The cross product's length is the product of both lengths times the sine of the angle
    // between them, so this asks that the angle exceed the tolerance. With a derivative of length
    // 2, a chord of length 5 and a tolerance of 0.01, n must be above about 0.1; below that the
    // normal would be dominated by rounding.
    if (!(n > std::sin(angleTolerance) * (l1 >= l2 ? l1 : l2) * chordLength)) {
        return false;
    }
    // Unit length is needed for the next test, where the dot product then equals the other
    // derivative's length times the sine of its tilt out of the plane.
    normal = normal * (1.0 / n);
    // The longer derivative has spanned the plane together with the chord, so the shorter one is
    // left to be checked against it.
    const Krx3DVector& other = l1 >= l2 ? x2 : x1;
    if (std::fabs(other.Dot(normal)) > std::sin(angleTolerance) * other.Length()) {
        return false;
    }
    // The normal is perpendicular to the chord, so a plane through c1 contains c2 as well. The
    // output is written on success alone; on the earlier returns the caller's plane stays
    // untouched.
    plane = KrxMatPlane(c1, normal);
    return true;
}

// Both sides at one end: the lateral boundary conditions, then the plane.
void SectionsPrepareEnd(HevKrBlendApprox310& approx, bool atStart) {
    // front() and back() below need at least one segment.
    if (approx.segments.empty()) {
        return;
    }
    // A reference, so the directions and inner points filled in below stay in the approximator
    // after this function returns. The two lengths are local and serve just the calls that follow.
    HevKrBlendApprox310::LateralEndData& data = atStart ? approx.boundaryStart : approx.boundaryEnd;
    double length1 = 1.0;
    double length2 = 1.0;
    // This call has to come before SectionsSetSideBoundary, as it supplies the directions, inner
    // points and lengths used there. Its first argument tells the ends apart: 1 for the start, 0
    // for the end.
    const double deviation =
        atStart ? approx.PrepareLateralBoundary(1, approx.boundary1CurveSense, approx.boundary1Curve,
                                                approx.boundary1Surface, approx.boundary1CurveFamily, data.direction1,
                                                data.innerPoint1, length1, data.direction2, data.innerPoint2, length2,
                                                approx.addOrderForBoundary)
                : approx.PrepareLateralBoundary(0, approx.boundary2CurveSense, approx.boundary2Curve,
                                                approx.boundary2Surface, approx.boundary2CurveFamily, data.direction1,
                                                data.innerPoint1, length1, data.direction2, data.innerPoint2, length2,
                                                approx.addOrderForBoundary);
    if (atStart) {
        approx.boundaryDeviation1 = deviation;
    } else {
        approx.boundaryDeviation2 = std::max(approx.boundaryDeviation2, deviation);
    }
    // In a chain of one segment both calls of this function work on the same object, and flag is
    // what keeps its start and end conditions apart.
    HevKrBlendSegment* segment = atStart ? approx.segments.front().Get() : approx.segments.back().Get();
    const int flag = atStart ? 1 : 0;
    const int code1 = atStart ? approx.boundary1Edge1Condition : approx.boundary2Edge1Condition;
    const int code2 = atStart ? approx.boundary1Edge2Condition : approx.boundary2Edge2Condition;
    SectionsSetSideBoundary(segment, 1, flag, code1, approx.closed, data.direction1, data.innerPoint1, length1);
    SectionsSetSideBoundary(segment, 2, flag, code2, approx.closed, data.direction2, data.innerPoint2, length2);
    const bool planar = atStart ? approx.boundary1Planar : approx.boundary2Planar;
    const bool lateralCurve = atStart ? static_cast<bool>(approx.boundary1Curve) : static_cast<bool>(approx.boundary2Curve);
    KrxMatPlane endPlane;
    // A plane is derived from the geometry just for a truly free end: no given plane, no lateral
    // curve, an open chain and a code of at least 2 on both sides. The geometric test stands last
    // so that it runs after the cheap conditions have passed.
    if (!planar && !lateralCurve && !approx.closed && code1 >= 2 && code2 >= 2 &&
        SectionsFreeEndPlane(*segment, atStart, approx.newNormalTolerance, endPlane)) {
        SetBoundaryPlane(segment, flag, true, endPlane);
        // Without this return the call below would replace the derived plane by the stored one and
        // pass planar = false.
        return;
    }
    // This call is made for a non-planar end as well; the flag then tells the segment that the
    // plane passed along does not apply.
    SetBoundaryPlane(segment, flag, planar, atStart ? approx.boundary1Plane : approx.boundary2Plane);
}

// The end-curvature survey: per group the largest estimate of each side
// with its polygon.
void SectionsSurvey(HevKrBlendApprox310& approx, HevKrBlendPassState& pass, int surveyMode) {
    // Mode 3 is surveyed as mode 2. HevKrBlendComputeSections maps the modes the same way, so the
    // curvatures measured here belong to the same kind of sections as are computed later.
    const int mode1 = approx.blendMode1 == 3 ? 2 : approx.blendMode1;
    const int mode2 = approx.blendMode2 == 3 ? 2 : approx.blendMode2;
    double best1 = 0.0;
    double best2 = 0.0;
    std::vector<double> polygon1;
    std::vector<double> polygon2;
    const std::size_t count = approx.segments.size();
    for (std::size_t k = 0; k < count; ++k) {
        double kappa1 = 0.0;
        double kappa2 = 0.0;
        std::vector<double> q1;
        std::vector<double> q2;
        Krx3DVector n1, n2;
        approx.segments[k]->ComputeSectionsWithEndCurvature(surveyMode, mode1, mode2, approx.edge1Continuity,
                                                            approx.edge2Continuity, kappa1, q1, n1, kappa2, q2, n2,
                                                            false);
        // The comparison is strict from a start of 0: on equal estimates the earlier segment keeps
        // its polygon, and a group without a positive curvature ends with 0 and an empty polygon.
        // The sides are tracked separately, so their polygons may stem from different segments.
        if (kappa1 > best1) {
            best1 = kappa1;
            polygon1 = q1;
        }
        if (kappa2 > best2) {
            best2 = kappa2;
            polygon2 = q2;
        }
        // junctionCodes[k] belongs to the junction between segments k and k + 1, and a negative
        // code separates two groups. Four segments with the codes 1, -1, 1 give the groups {0, 1}
        // and {2, 3}. The last segment closes its group whatever the codes say.
        const bool groupEnds = k + 1 == count || (k < approx.junctionCodes.size() && approx.junctionCodes[k] < 0);
        if (groupEnds) {
            // The four lists grow together, so one index addresses the same group in each of them.
            // HevKrBlendGroupTensions relies on this and returns its tensions in the same order.
            pass.groupCurvatures1.push_back(best1);
            pass.groupCurvatures2.push_back(best2);
            pass.groupPolygons1.push_back(polygon1);
            pass.groupPolygons2.push_back(polygon2);
            best1 = 0.0;
            best2 = 0.0;
            polygon1.clear();
            polygon2.clear();
        }
    }
}

// CLC mode 5: the side tension factors become the first and last span
// lengths of the sections, when the factors do not vary along the chain.
void SectionsProfileTensionFactors(HevKrBlendApprox310& approx, KrxG2G3FilletProfile* profile1,
                                   KrxG2G3FilletProfile* profile2) {
    const double* f = approx.tensionFactors;
    // Entries 0 and 1 belong to side 1, entries 2 and 3 to side 2. If either pair differs by 0.001
    // or more, or holds a NaN, the factors stay as they were given.
    if (!(std::fabs(f[0] - f[1]) < 0.001 && std::fabs(f[2] - f[3]) < 0.001)) {
        return;
    }
    double largest1 = 0.0;
    double largest2 = 0.0;
    bool restart1 = true;
    bool restart2 = true;
    for (const HevKrRefPtr<HevKrBlendSegment>& segment : approx.segments) {
        HevKrRefPtr<KrxKnotVector> knots;
        int sections = 0;
        std::vector<double> coordinates;
        bool firstFailed = false;
        bool lastFailed = false;
        // A trial run in mode 1 that serves only to measure spans: it asks for no normals and
        // passes -1 and 0.0 where the real run passes the overcrowning type and length.
        segment->ComputeSectionCurves(1, profile1, restart1, profile2, restart2, approx.edge1Continuity,
                                      approx.edge2Continuity, knots, sections, coordinates, firstFailed, lastFailed,
                                      nullptr, -1, 0.0, false);
        if (!knots || sections < 1) {
            continue;
        }
        const int n = knots->GetNumberOfControlPoints();
        const int order = knots->GetOrder();
        // With n >= order the index n - order below cannot be negative, and the size test makes
        // sure that the n points of the first section are present. That section stands for the
        // whole segment here.
        if (n < 2 || order < 2 || n < order || coordinates.size() < static_cast<std::size_t>(n) * 3) {
            continue;
        }
        const auto point = [&](int i) {
            return Krx3DPoint(coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]);
        };
        // For order 4 and 7 control points these are the distances from point 0 to 3 and from
        // point 3 to 6. With n equal to order both measure the same single span. The maximum runs
        // over the whole chain, not per group.
        largest1 = std::max(largest1, point(0).DistanceTo(point(order - 1)));
        largest2 = std::max(largest2, point(n - order).DistanceTo(point(n - 1)));
    }
    // Both sides must have given a length, otherwise neither factors nor tension laws change. On
    // success the array holds lengths where it held factors, equal at both ends of a side, and the
    // segments get the same values before their final sections are computed.
    if (largest1 > 0.0 && largest2 > 0.0) {
        approx.tensionFactors[0] = approx.tensionFactors[1] = largest1;
        approx.tensionFactors[2] = approx.tensionFactors[3] = largest2;
        for (const HevKrRefPtr<HevKrBlendSegment>& segment : approx.segments) {
            segment->SetTensionLaws(largest1, largest1, largest2, largest2);
        }
    }
}

// Merges segment k into its neighbour (next when intoNext) in the arrays and
// the approximator's lists.
void SectionsMerge(HevKrBlendApprox310& approx, HevKrBlendSectionArrays& a, std::size_t k, bool intoNext) {
    // Whatever the direction, the work is done on a pair of adjacent segments: k and k + 1 when
    // merging into the next, k - 1 and k otherwise. Both must hold sections, because the last one
    // of the left and the first one of the right are read below; HevKrBlendMergeShortSegments
    // checks this beforehand.
    const std::size_t left = intoNext ? k : k - 1;  // the pair left, left + 1
    const std::size_t right = left + 1;
    const int forms = a.formsCount;
    const std::size_t per = static_cast<std::size_t>(forms) * 3;
    const int lastOfLeft = a.offsets[right] - 1;
    const int firstOfRight = a.offsets[right];
    const int endOfRight = a.offsets[right + 1];
    // The right segment's parameters continue from the left one's.
    const double shift = a.parameters[static_cast<std::size_t>(lastOfLeft)] -
                         a.parameters[static_cast<std::size_t>(firstOfRight)];
    // The second parameter list is filled for parametrisations from 4 on. It gets a shift of its
    // own, as its values at the junction differ from those of the first list.
    const bool second = a.parameters2.size() == a.parameters.size();
    const double shift2 = second ? a.parameters2[static_cast<std::size_t>(lastOfLeft)] -
                                       a.parameters2[static_cast<std::size_t>(firstOfRight)]
                                 : 0.0;
    // If the left segment ends at 5.0 and the right one runs from 0.0 to 3.0, the right one
    // becomes 5.0 to 8.0. Both sections at the junction then carry the same parameter.
    for (int s = firstOfRight; s < endOfRight; ++s) {
        a.parameters[static_cast<std::size_t>(s)] += shift;
        if (second) {
            a.parameters2[static_cast<std::size_t>(s)] += shift2;
        }
    }
    // The two sections at the junction become their average.
    for (std::size_t c = 0; c < per; ++c) {
        double& p = a.points[static_cast<std::size_t>(lastOfLeft) * per + c];
        double& q = a.points[static_cast<std::size_t>(firstOfRight) * per + c];
        // Both sections stay in the array with identical points, so section counts, offsets and
        // the parallel lists remain valid without moving any data.
        p = q = 0.5 * (p + q);
    }
    if (right < a.knots1.size()) {
        // These crossings have to follow the shifted parameters, and before the lists are joined
        // below, so that the left segment receives values in its own scale.
        for (double& t : a.knots1[right]) {
            t += shift;
        }
    }
    if (intoNext) {
        // The left segment's knot crossings stay with it: they are removed
        // below together with its lists, as the merged segment keeps the
        // right one's object.
    } else if (left < a.knots1.size() && right < a.knots1.size()) {
        // Appended after the left segment's own crossings. A continuity of 1 is stored along with
        // each one, which keeps the two lists paired entry by entry.
        for (const double t : a.knots1[right]) {
            a.knots1[left].push_back(t);
            a.continuities1[left].push_back(1);
        }
    }
    const std::size_t removed = intoNext ? left : right;
    // Dropping the boundary between the two lets one range cover both. Merging segment 0 into
    // segment 1 with the offsets 0, 2, 10, 15 leaves 0, 10, 15: ten sections for the merged
    // segment.
    SectionsEraseAt(a.offsets, right);
    SectionsEraseAt(approx.segments, removed);
    // The right entry goes in both directions, since removed equals right when merging into the
    // previous segment. The merged segment thus carries the left patch index even when the right
    // segment object is the one kept.
    SectionsEraseAt(approx.segmentPatchIndices, intoNext ? right : removed);
    // The junction inside the pair disappears with its code and angles; the entries behind it move
    // down by one and keep matching the renumbered segments.
    SectionsEraseAt(approx.junctionCodes, left);
    SectionsEraseAt(approx.junctionAngles1, left);
    SectionsEraseAt(approx.junctionAngles2, left);
    SectionsEraseAt(a.knots1, removed);
    SectionsEraseAt(a.continuities1, removed);
    SectionsEraseAt(a.knots2, removed);
    SectionsEraseAt(a.continuities2, removed);
    // Corner data: the end of the left segment and the start of the right.
    if (a.cornerTangents.size() >= 4 * (right + 1)) {
        // Four entries belong to a segment, two for its start and two for its end. For left = 0
        // the entries 2 to 5 go, and 0, 1, 6, 7 remain as the four corners of the merged segment.
        // The size test above ensures that the whole block exists.
        SectionsEraseRange(a.cornerTangents, 4 * left + 2, 4);
    }
    if (a.cornerCurvatures.size() >= 4 * (right + 1)) {
        SectionsEraseRange(a.cornerCurvatures, 4 * left + 2, 4);
    }
}

}  // namespace

// ------------------------------------------------------ segment length

double HevKrBlendMeasureSegmentLength(const HevKrBlendSectionArrays& arrays, int firstSection, int count) {
    return SectionsRangeLength(firstSection, count, arrays.formsCount,
                               [&](int s, int f) { return arrays.SectionPoint(s, f); });
}

// The same measure as HevKrBlendMeasureSegmentLength, for sections held as one coordinate list
// each instead of the pass's flat array. A range outside the list gives 0.0.
double HevKrBlendApprox310::MeasureSegmentLength(const std::vector<std::vector<double>>& sections, int first,
                                                 int count) const {
    if (first < 0 || count < 2 || static_cast<std::size_t>(first + count) > sections.size()) {
        return 0.0;
    }
    const std::size_t forms = sections[static_cast<std::size_t>(first)].size() / 3;
    // The control point count is taken from the first section, and the lambda below indexes the
    // others with it. Checking that they agree keeps these reads within their lists; a mismatch
    // gives 0.0.
    for (int s = first; s < first + count; ++s) {
        if (sections[static_cast<std::size_t>(s)].size() / 3 != forms) {
            return 0.0;
        }
    }
    return SectionsRangeLength(first, count, static_cast<int>(forms), [&](int s, int f) {
        const std::vector<double>& v = sections[static_cast<std::size_t>(s)];
        return Krx3DPoint(v[3 * f], v[3 * f + 1], v[3 * f + 2]);
    });
}

// ------------------------------------------------------------ merging

void HevKrBlendMergeShortSegments(HevKrBlendApprox310& approx, HevKrBlendSectionArrays& a) {
    std::size_t k = 0;
    int guard = 0;
    // A turn either advances k or removes one segment, so the loop ends by itself; the guard is an
    // additional cap. Sizes are read anew in each turn because SectionsMerge shortens the lists.
    while (k + 1 < a.offsets.size() && k < approx.segments.size() && guard++ < 100000) {
        const std::size_t count = approx.segments.size();
        // A junction without a stored code counts as a break, so nothing is merged across it.
        const auto code = [&](std::size_t j) { return j < approx.junctionCodes.size() ? approx.junctionCodes[j] : -1; };
        const bool breakBefore = k == 0 || code(k - 1) < 0;
        const bool breakAfter = k + 1 >= count || code(k) < 0;
        const int s0 = a.offsets[k];
        const int n = a.offsets[k + 1] - s0;
        // A segment that forms a group alone has no partner, and one without sections has nothing
        // to hand over. Both stay as they are.
        if ((breakBefore && breakAfter) || n <= 0) {
            ++k;
            continue;
        }
        const double length = HevKrBlendMeasureSegmentLength(a, s0, n);
        // A segment of just two sections is merged whatever its length; with more sections the
        // length has to be below the tolerance.
        if (!(length < approx.segmentTolerance || n == 2)) {
            ++k;
            continue;
        }
        const HevKrBlendSegment& self = *approx.segments[k];
        // A neighbour beyond a break is not looked at and counts as sharing nothing. This also
        // keeps k - 1 and k + 1 within the list.
        const int sharePrevious = breakBefore ? 0 : SectionsSharedSides(self, *approx.segments[k - 1]);
        const int shareNext = breakAfter ? 0 : SectionsSharedSides(self, *approx.segments[k + 1]);
        // Neighbours without sections cannot take the merged ones.
        const bool previousUsable = sharePrevious > 0 && a.offsets[k] - a.offsets[k - 1] > 0;
        const bool nextUsable = shareNext > 0 && k + 2 < a.offsets.size() && a.offsets[k + 2] - a.offsets[k + 1] > 0;
        int direction = 0;  // -1 previous, 1 next
        // With both neighbours available, the shared supports decide first, then the angles at the
        // two junctions, and last the neighbours' lengths.
        if (previousUsable && nextUsable) {
            const double lp = HevKrBlendMeasureSegmentLength(a, a.offsets[k - 1], a.offsets[k] - a.offsets[k - 1]);
            const double ln = HevKrBlendMeasureSegmentLength(a, a.offsets[k + 1], a.offsets[k + 2] - a.offsets[k + 1]);
            const auto angle = [](const std::vector<double>& list, std::size_t j) {
                return j < list.size() ? list[j] : 0.0;
            };
            const double before1 = angle(approx.junctionAngles1, k - 1);
            const double before2 = angle(approx.junctionAngles2, k - 1);
            const double after1 = angle(approx.junctionAngles1, k);
            const double after2 = angle(approx.junctionAngles2, k);
            const bool kinkBefore = before1 > kSectionsHalfDegree || before2 > kSectionsHalfDegree;
            const bool smoothAfter = after1 < kSectionsHalfDegree && after2 < kSectionsHalfDegree;
            const bool flatAfter = after1 <= kSectionsHalfDegree && after2 <= kSectionsHalfDegree;
            const bool sharpBefore = before1 >= kSectionsHalfDegree || before2 >= kSectionsHalfDegree;
            // A neighbour on the same two supports beats one that shares a single support. If both
            // or neither share two, the angles decide: 0.02 before and 0.001 after leads to the
            // next segment, 0.001 before and 0.02 after to the previous one. With 0.001 at both
            // junctions the shorter neighbour receives it: lengths of 4 before and 3 after give
            // the next. Equal lengths also give the next.
            if (sharePrevious == 2 && shareNext != 2) {
                direction = -1;
            } else if ((shareNext == 2 && sharePrevious != 2) || (kinkBefore && smoothAfter) ||
                       ((flatAfter || sharpBefore) && lp >= ln)) {
                direction = 1;
            } else {
                direction = -1;
            }
        } else if (nextUsable) {
            direction = 1;
        } else if (previousUsable) {
            direction = -1;
        }
        // Neither neighbour both shares a support and has sections, so the short segment has to
        // stay on its own.
        if (direction == 0) {
            ++k;
            continue;
        }
        SectionsMerge(approx, a, k, direction > 0);
        // Into the next: the merged segment now has index k and is examined
        // again; into the previous: the segment now at k is the next one.
    }
}

// --------------------------------------------------------------- tensions

void HevKrBlendGroupTensions(double minimumCrossRadius, double allowance, int continuity1, int continuity2,
                             const std::vector<double>& curvatures1, const std::vector<double>& curvatures2,
                             const std::vector<std::vector<double>>& polygons1,
                             const std::vector<std::vector<double>>& polygons2, std::vector<double>& tensions1,
                             std::vector<double>& tensions2) {
    tensions1.clear();
    tensions2.clear();
    const std::size_t groups = std::min({curvatures1.size(), curvatures2.size(), polygons1.size(), polygons2.size()});
    // Empty results mean that no tension is to be applied; HevKrBlendComputeSections then uses 1.0
    // on both sides. This happens without a real minimum radius, and as soon as one side asks for
    // a continuity above 1.
    if (!(minimumCrossRadius > 0.001) || continuity1 > 1 || continuity2 > 1 || groups == 0) {
        return;
    }
    const double radius = minimumCrossRadius + allowance;
    // The allowance may bring the radius down to zero or below, for which no target curvature
    // exists.
    if (!(radius > 0.0) || !std::isfinite(radius)) {
        return;
    }
    const double target = 1.0 / radius;
    double tension1 = 1.0;
    double tension2 = 1.0;
    for (std::size_t g = 0; g < groups; ++g) {
        const double k1 = curvatures1[g];
        const double k2 = curvatures2[g];
        const std::vector<double>& q1 = polygons1[g];
        const std::vector<double>& q2 = polygons2[g];
        double single1 = 1.0;
        double single2 = 1.0;
        // Twelve numbers are four control points, nine are three. A three-point polygon is
        // accepted for continuity 1 alone; otherwise the cap stays at 1.0.
        if (k1 > target && (q1.size() >= 12 || (q1.size() >= 9 && continuity1 == 1))) {
            single1 = HevKrBlendSingleEndTension(q1, true);
        }
        if (k2 > target && (q2.size() >= 12 || (q2.size() >= 9 && continuity2 == 1))) {
            single2 = HevKrBlendSingleEndTension(q2, false);
        }
        // The end curvature of a Bezier polygon falls with the square of its end leg, so
        // stretching the leg by sqrt(k / target) brings it to the target. With radius 2 and k = 2
        // the target is 0.5 and the estimate 2: 2 / (2 * 2) = 0.5.
        const double estimate1 = std::sqrt(radius * k1);
        const double estimate2 = std::sqrt(radius * k2);
        // The joint solve works on cubic polygons; shorter ones take their
        // own estimates.
        if (k1 > target && k2 > target && continuity1 == 1 && continuity2 == 1 && q1.size() >= 12 &&
            q2.size() >= 12) {
            HevKrBlendJointTensions(q1, q2, target, k1, k2, tension1, tension2);
        } else {
            if (k1 > target && std::isfinite(estimate1)) {
                tension1 = estimate1;
            }
            if (k2 > target && std::isfinite(estimate2)) {
                tension2 = estimate2;
            }
        }
        // This has to precede the caps below, because std::min with a NaN as its first argument
        // returns the NaN.
        if (!std::isfinite(tension1) || !(tension1 > 0.0)) {
            tension1 = 1.0;
        }
        if (!std::isfinite(tension2) || !(tension2 > 0.0)) {
            tension2 = 1.0;
        }
        // For a side within the target the cap is 1.0, so a larger value left over from an earlier
        // group does not carry into this one. For a side above the target with a long enough
        // polygon, the cap is the result of HevKrBlendSingleEndTension.
        tension1 = std::min(tension1, single1);
        tension2 = std::min(tension2, single2);
        tensions1.push_back(tension1);
        tensions2.push_back(tension2);
    }
}

// ------------------------------------------------------------ the steps

void HevKrBlendComputeSections(HevKrBlendApprox310& approx, HevKrBlendPassState& pass) {
    HevKrBlendSectionArrays& a = pass.arrays;
    // The steps below append to these lists, so results of an earlier pass would shift the group
    // and segment indices if they were left in.
    a.Clear();
    pass.groupCurvatures1.clear();
    pass.groupCurvatures2.clear();
    pass.groupPolygons1.clear();
    pass.groupPolygons2.clear();
    pass.groupTensions1.clear();
    pass.groupTensions2.clear();
    // The pass works on its own copy: mode 5 is turned into mode 2 further down, and the
    // approximator's setting must not change with it.
    pass.clcMode = approx.clcMode;
    const auto trace = [&](int index) {
        if (pass.trace) {
            pass.trace(index);
        }
    };
    const int e1 = approx.edge1Continuity;
    const int e2 = approx.edge2Continuity;

    // A. Segment preparation.
    bool chordFlag = false;
    // The turned polygons in step E come into question only with continuity 1 on both edges,
    // condition 1 at all four corners and properly crossing chords in the whole chain. One segment
    // that fails the chord test rules them out for the others too.
    if (e1 == 1 && approx.boundary1Edge1Condition == 1 && approx.boundary1Edge2Condition == 1 && e2 == 1 &&
        approx.boundary2Edge1Condition == 1 && approx.boundary2Edge2Condition == 1) {
        chordFlag = true;
        for (const HevKrRefPtr<HevKrBlendSegment>& segment : approx.segments) {
            if (segment->AllChordsCrossProperly() == 0) {
                chordFlag = false;
                break;
            }
        }
    }
    for (const HevKrRefPtr<HevKrBlendSegment>& segment : approx.segments) {
        segment->UpdateContactAngles();
    }
    // Both ends are prepared before the survey, so the curvatures measured there already reflect
    // the boundary conditions that the final sections will have.
    SectionsPrepareEnd(approx, true);
    SectionsPrepareEnd(approx, false);

    // B. End-curvature survey.
    const int surveyMode = approx.tensionMode > 1 ? approx.tensionMode - 1 : approx.tensionMode;
    // Tension modes above 1 are lowered by one, so 2 becomes 1 and 3 becomes 2, while 0 and 1
    // stay. The regular section computation in step E gets the same value.
    SectionsSurvey(approx, pass, surveyMode);
    trace(2);

    // C. Tensions.
    HevKrBlendGroupTensions(approx.minimumCrossRadius, pass.radiusAllowance, e1, e2, pass.groupCurvatures1,
                            pass.groupCurvatures2, pass.groupPolygons1, pass.groupPolygons2, pass.groupTensions1,
                            pass.groupTensions2);
    trace(3);

    // D. Section profiles.
    HevKrRefPtr<KrxG2G3FilletProfile> profile1;
    HevKrRefPtr<KrxG2G3FilletProfile> profile2;
    // A profile exists just for an edge with continuity 2 or more in a CLC mode; otherwise the
    // handle stays empty and a null pointer is passed on. The handles own the profiles and outlive
    // the loop over the segments.
    if (pass.clcMode >= 1 && e1 >= 2) {
        profile1 = HevKrRefPtr<KrxG2G3FilletProfile>::Adopt(new KrxG2G3FilletProfile());
        profile1->SetCurvatureRatio(approx.profileTension);
        profile1->minimisation = approx.profileBalance == 1;
    }
    if (pass.clcMode >= 1 && e2 >= 2) {
        profile2 = HevKrRefPtr<KrxG2G3FilletProfile>::Adopt(new KrxG2G3FilletProfile());
        profile2->minimisation = true;
    }
    // Mode 5 is mode 2 with a preceding measurement. The tension laws it sets on the segments must
    // be in place before step E computes their sections.
    if (pass.clcMode == 5) {
        SectionsProfileTensionFactors(approx, profile1.Get(), profile2.Get());
        pass.clcMode = 2;
    }

    // E. Sections of every segment.
    const std::size_t count = approx.segments.size();
    double tension1 = pass.groupTensions1.empty() ? 1.0 : pass.groupTensions1[0];
    double tension2 = pass.groupTensions2.empty() ? 1.0 : pass.groupTensions2[0];
    // Index of the group to come; the values of group 0 have already been taken above.
    std::size_t group = 1;
    bool restart1 = true;
    bool restart2 = true;
    const int mode1 = approx.blendMode1 == 3 ? 2 : approx.blendMode1;
    const int mode2 = approx.blendMode2 == 3 ? 2 : approx.blendMode2;
    // Segment j owns the sections from offsets[j] up to but not including offsets[j + 1], so the
    // list has one entry more than there are segments once the loop is done.
    a.offsets.push_back(0);
    // Sized for the whole chain in advance, so that segment j finds its entries at a fixed place
    // even if an earlier one contributes no sections; such a segment keeps zero corners.
    a.cornerTangents.assign(4 * count, Krx3DVector(0.0, 0.0, 0.0));
    a.cornerCurvatures.assign(4 * count, 0.0);
    a.knots1.assign(count, {});
    a.continuities1.assign(count, {});
    a.knots2.assign(count, {});
    a.continuities2.assign(count, {});
    const bool secondParameters = approx.parametrisation >= 4;
    for (std::size_t j = 0; j < count; ++j) {
        HevKrBlendSegment& segment = *approx.segments[j];
        // The tensions change at the same negative codes that closed a group in SectionsSurvey.
        // The CLC branch below can turn further codes negative during this loop, but that branch
        // does not read the two tensions.
        if (j > 0 && j - 1 < approx.junctionCodes.size() && approx.junctionCodes[j - 1] < 0 &&
            group < pass.groupTensions1.size() && group < pass.groupTensions2.size()) {
            tension1 = pass.groupTensions1[group];
            tension2 = pass.groupTensions2[group];
            ++group;
        }
        int forms = 0;
        int sections = 0;
        std::vector<double> coordinates;
        std::vector<double> normals;
        if (pass.clcMode > 0) {
            HevKrRefPtr<KrxKnotVector> knots;
            bool firstFailed = false;
            bool lastFailed = false;
            segment.ComputeSectionCurves(pass.clcMode, profile1.Get(), restart1, profile2.Get(), restart2, e1, e2,
                                         knots, sections, coordinates, firstFailed, lastFailed, &normals,
                                         approx.overcrowningType, approx.overcrowningLength, false);
            if (knots) {
                forms = knots->GetNumberOfControlPoints();
                a.knotVectors.push_back(*knots);
            }
            if (firstFailed && j >= 2 && j - 1 < approx.junctionCodes.size()) {
                approx.junctionCodes[j - 1] = -1;
            }
            // The junction becomes a break, and HevKrBlendMergeShortSegments will not join
            // segments across it.
            if (lastFailed && j < approx.junctionCodes.size()) {
                approx.junctionCodes[j] = -1;
            }
        } else if (chordFlag && approx.tensionMode == 1) {
            // This call reports no control point count and gets no list for normals. The count is
            // derived below, and the normals are filled up with zeros.
            int status = 0;
            segment.ComputeTurnedSectionPolygons(status, sections, coordinates);
        } else {
            segment.ComputeSections(surveyMode, mode1, mode2, tension1, tension2, e1, e2, forms, sections,
                                    coordinates, &normals, approx.approxTolerance, approx.support1, approx.support2,
                                    approx.harmonizeTangentLengths, approx.harmonizeTangentLengths);
        }
        // For example 120 coordinates in 10 sections give 120 / (10 * 3) = 4 control points. The
        // usable test below rejects the segment if the division does not come out even.
        if (forms <= 0 && sections > 0) {
            forms = static_cast<int>(coordinates.size() / (static_cast<std::size_t>(sections) * 3));
        }
        // A segment whose sections do not match the arrays adds none.
        const bool usable = sections > 0 && forms > 0 &&
                            coordinates.size() == static_cast<std::size_t>(sections) * forms * 3 &&
                            (a.points.empty() || forms == a.formsCount);
        int parameterCount = 0;
        std::vector<double> parameters;
        std::vector<double> parameters2;
        double length = 0.0;
        if (usable) {
            if (!secondParameters) {
                segment.ComputeParameters(approx.parametrisation, parameterCount, parameters, a.knots1[j],
                                          a.continuities1[j], a.knots2[j], a.continuities2[j], length);
            } else {
                // Two runs are combined: type 1 supplies the parameters and knots of the first
                // set, type 2 those of the second. What a run returns for the other set goes into
                // throwaway lists.
                std::vector<double> unusedKnots;
                std::vector<int> unusedContinuities;
                int count2 = 0;
                segment.ComputeParameters(1, parameterCount, parameters, a.knots1[j], a.continuities1[j],
                                          unusedKnots, unusedContinuities, length);
                unusedKnots.clear();
                unusedContinuities.clear();
                segment.ComputeParameters(2, count2, parameters2, unusedKnots, unusedContinuities, a.knots2[j],
                                          a.continuities2[j], length);
                if (count2 != sections) {
                    // No valid section count equals -1, so the check below drops the segment when
                    // the second run does not match its sections.
                    parameterCount = -1;
                }
            }
        }
        if (!usable || parameterCount != sections || static_cast<int>(parameters.size()) < sections) {
            // The end offset is repeated, which gives the segment an empty range and keeps the
            // offsets in step with the segment list. The merging step skips such a range.
            a.offsets.push_back(a.SectionCount());
            continue;
        }
        Krx3DVector t[4];
        segment.GetEndTangents(t[0], t[1], t[2], t[3]);
        double c[4] = {0.0, 0.0, 0.0, 0.0};
        segment.GetEndNormalCurvatures(e1 > 1, e2 > 1, c[0], c[1], c[2], c[3]);
        for (int i = 0; i < 4; ++i) {
            // The order within a segment is start then end, two sides each. SectionsMerge depends
            // on it when it cuts out the middle four of a pair.
            a.cornerTangents[4 * j + i] = t[i];
            a.cornerCurvatures[4 * j + i] = c[i];
        }
        // The first accepted segment fixes this count; later ones have passed the usable test
        // against it, so one stride fits the whole point array.
        a.formsCount = forms;
        a.points.insert(a.points.end(), coordinates.begin(), coordinates.end());
        // Six numbers per section, two vectors. A shorter list is filled up with zeros and a
        // longer one cut, so that the normals stay aligned with the sections.
        normals.resize(static_cast<std::size_t>(sections) * 6, 0.0);
        a.normals.insert(a.normals.end(), normals.begin(), normals.end());
        // Just the first sections values are taken, as the list may be longer; parameters and
        // sections must correspond one to one.
        a.parameters.insert(a.parameters.end(), parameters.begin(), parameters.begin() + sections);
        if (secondParameters) {
            a.parameters2.insert(a.parameters2.end(), parameters2.begin(), parameters2.begin() + sections);
        }
        a.offsets.push_back(a.SectionCount());
    }
    trace(4);

    // F. Merging short segments.
    HevKrBlendMergeShortSegments(approx, a);
    trace(5);
}
