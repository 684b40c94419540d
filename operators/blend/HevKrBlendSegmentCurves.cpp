// A segment's cross sections as solved section curves or as turned
// three-point polygons, the survey of the sections' end curvatures, the
// section that the tension tools are built from, and three computations on
// flat arrays of section control points (x, y, z of every control point,
// section after section).
#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fillets/KrxG2G3FilletProfile.h"
#include "kernel/primitives/Krx3DLine.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/HevKrBlendSegment.h"
#include "operators/blend/HevKrBlendSegmentInternal.h"

namespace {

// The index counts control points, not numbers, so point 2 starts at element 6. There is no range
// check here; the callers test the size of the array first.
Krx3DPoint SegmentCurvesPointAt(const std::vector<double>& coordinates, std::size_t index) {
    return Krx3DPoint(coordinates[3 * index], coordinates[3 * index + 1], coordinates[3 * index + 2]);
}

void SegmentCurvesSetPoint(std::vector<double>& coordinates, std::size_t index, const Krx3DPoint& point) {
    coordinates[3 * index] = point[0];
    coordinates[3 * index + 1] = point[1];
    coordinates[3 * index + 2] = point[2];
}

// A vector no longer than 1e-15 comes back unscaled, so nothing is divided by a vanishing length.
// In the curvature survey a vanished leg then stays vanished and ends in the exit for short legs.
Krx3DVector SegmentCurvesUnit(const Krx3DVector& v) {
    Krx3DVector u = v;
    if (u.Length() > 1e-15) {
        u.Normalize();
    }
    return u;
}

// Unit principal normal at parameter 0 or 1 of the polygon taken as a Bezier
// curve on [0, 1]; the zero vector where the curve is straight.
Krx3DVector SegmentCurvesBezierPrincipalNormal(const std::vector<double>& coordinates, int order, double t) {
    KrxNurbsMonoForm curve(coordinates, KrxKnotVector(order, 0.0, 1.0, 0.001), 3, 1, false);
    std::vector<double> normals;
    curve.GetPrincipalNormals(t, normals);
    // With the zero vector the caller's dot product is zero, so a straight end gets a weighted
    // curvature of zero.
    if (normals.size() < 3) {
        return Krx3DVector(0.0, 0.0, 0.0);
    }
    return Krx3DVector(normals[0], normals[1], normals[2]);
}

}  // namespace

// ---- flat arrays ----

double SectionArrayEndCurvature(const std::vector<double>& coordinates, bool atStart) {
    // The whole array is read as one Bezier polygon of degree n. Its end curvature is (n - 1) / n
    // * h / a^2, where a is the length of the end leg and h the distance of the third point from
    // that leg's line. For (0,0,0), (1,0,0), (1,1,0) we have n = 2, a = 1 and h = 1, which gives
    // 0.5.
    const std::size_t m = coordinates.size();
    // Eight numbers hold at most two points, which cannot bend. The exit also keeps the unsigned
    // index points - 3 from wrapping around.
    if (m <= 8) {
        return 0.0;
    }
    const std::size_t points = m / 3;
    const double n = static_cast<double>(points) - 1.0;
    // The three points are counted inwards from the chosen end, so one formula serves both ends.
    const std::size_t i0 = atStart ? 0 : points - 1;
    const std::size_t i1 = atStart ? 1 : points - 2;
    const std::size_t i2 = atStart ? 2 : points - 3;
    const Krx3DPoint p0 = SegmentCurvesPointAt(coordinates, i0);
    const Krx3DPoint p1 = SegmentCurvesPointAt(coordinates, i1);
    const Krx3DPoint p2 = SegmentCurvesPointAt(coordinates, i2);
    const double a = p0.DistanceTo(p1);
    // A very short leg would blow up the division by a * a. Written as a negation, the test also
    // turns away a NaN length.
    if (!(a > 0.001)) {
        return 0.0;
    }
    const double h = Krx3DLine(p0, p1).DistanceTo(p2);
    return h * (n - 1.0) / n / (a * a);
}

// Raises the degree of the rows without changing the shape of their curves, one degree per step,
// and updates pointsPerRow to match the new layout.
void ElevateSectionRows(int rowCount, int& pointsPerRow, int elevation, std::vector<double>& coordinates) {
    // A size that does not fit the row layout leaves both the array and pointsPerRow as they were.
    // Zero rows with an empty array pass this test, and then pointsPerRow still grows.
    if (rowCount < 0 || pointsPerRow < 1 ||
        coordinates.size() != static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(pointsPerRow) * 3) {
        return;
    }
    if (elevation <= 0) {
        return;
    }
    const std::size_t k = static_cast<std::size_t>(pointsPerRow);
    const std::size_t e = static_cast<std::size_t>(elevation);
    std::vector<double> raised;
    raised.reserve(static_cast<std::size_t>(rowCount) * (k + e) * 3);
    std::vector<double> row;
    for (std::size_t r = 0; r < static_cast<std::size_t>(rowCount); ++r) {
        row.assign(coordinates.begin() + static_cast<std::ptrdiff_t>(r * k * 3),
                   coordinates.begin() + static_cast<std::ptrdiff_t>((r + 1) * k * 3));
        for (std::size_t step = 0; step < e; ++step) {
            const std::size_t d = row.size() / 3 - 1;
            row.insert(row.end(), row.end() - 3, row.end());
            // New inner point i is i/(d+1) of old point i-1 plus the rest of old point i. Going
            // downwards keeps point i-1 at its old value until it has been used. A row with x
            // values 0 and 3 (d = 1) becomes 0, 1.5, 3, and a second step gives 0, 1, 2, 3.
            for (std::size_t i = d; i >= 1; --i) {
                const double w = static_cast<double>(i) / static_cast<double>(d + 1);
                for (std::size_t c = 0; c < 3; ++c) {
                    row[3 * i + c] = w * row[3 * (i - 1) + c] + (1.0 - w) * row[3 * i + c];
                }
            }
        }
        raised.insert(raised.end(), row.begin(), row.end());
    }
    // The result replaces the input after the last row is done, because the loop reads its rows
    // from the old array with the old row length k.
    coordinates.swap(raised);
    pointsPerRow += elevation;
}

// The plane passes through q and is perpendicular to the line from p to q. With p = (0,0,0), q =
// (2,0,0) and r = (5,1,0) the signed distance is 3, the foot is (2,1,0) and the result is 3. The
// foot is optional.
double DistanceToNormalPlane(const Krx3DPoint& p, const Krx3DPoint& q, const Krx3DPoint& r, Krx3DPoint* foot) {
    const Krx3DVector normal = q - p;
    const double length = normal.Length();
    if (!(length > 1e-15)) {
        // Without a normal there is no plane: nothing to project onto.
        if (foot != nullptr) {
            *foot = r;
        }
        return 0.0;
    }
    const Krx3DVector unit = normal * (1.0 / length);
    // The sign tells on which side of the plane r lies. The foot needs it to move r the right way,
    // while the caller gets the absolute value.
    const double signedDistance = (r - q).Dot(unit);
    if (foot != nullptr) {
        *foot = r - unit * signedDistance;
    }
    return std::fabs(signedDistance);
}

// ---- section curves ----

void HevKrBlendSegment::ComputeSectionCurves(int clcMode, KrxG2G3FilletProfile* profile1, bool& restart1,
                                             KrxG2G3FilletProfile* profile2, bool& restart2, int continuity1,
                                             int continuity2, HevKrRefPtr<KrxKnotVector>& sectionKnots,
                                             int& sectionCount, std::vector<double>& coordinates,
                                             bool& firstPointFailed, bool& lastPointFailed,
                                             std::vector<double>* normals, int overcrowningType,
                                             double overcrowningLength, bool display) {
    coordinates.clear();
    if (normals != nullptr) {
        normals->clear();
    }
    firstPointFailed = false;
    lastPointFailed = false;
    // Mode 7 runs without supports. In the other modes a missing support ends the call with empty
    // arrays and both failure flags false, while sectionCount and the restart flags keep the
    // caller's values.
    if ((!m_Support1 || !m_Support2) && clcMode != 7) {
        return;
    }
    sectionCount = 0;
    // The restart flags stay raised here until a first section is solved, so later solves can
    // continue from the state held in the profiles.
    restart1 = true;
    restart2 = true;
    bool middleRestart = true;
    // The middle profile lives only for this loop; a solve that throws
    // leaves nothing behind.
    KrxG2G3FilletProfile middleProfile;
    // The first solved section fixes how many numbers a section has. Later ones must match it,
    // since the flat array stores no section lengths.
    std::size_t expected = 0;
    bool expectedKnown = false;
    double t1 = 5.0;
    double t2 = 5.0;
    int i = 0;
    // The loop works on a list that shrinks: a failed point is removed and the same index is tried
    // again, so both the count and the last index are read afresh in each round.
    while (i < GetNumberOfPoints()) {
        const int lastIndex = GetNumberOfPoints() - 1;
        HevKrRefPtr<HevKrBlendPoint> point = m_Points[static_cast<std::size_t>(i)];
        // The previous tension goes in as the third argument, starting from 5, and is carried on
        // even past a point that is later removed.
        t1 = GetTensionAt(1, point->GetParameter(), t1);
        t2 = GetTensionAt(2, point->GetParameter(), t2);
        Krx3DVector cross1(0.0, 0.0, 0.0);
        Krx3DVector cross2(0.0, 0.0, 0.0);
        // Outside mode 7 the solver receives zero vectors as cross directions.
        if (clcMode == 7) {
            point->ComputeCrossDirections(std::min(m_BlendMode1, 2), std::min(m_BlendMode2, 2), continuity1,
                                          m_IsoDirection1, m_Orientation1, continuity2, m_IsoDirection2,
                                          m_Orientation2, m_WithinTolerance1, m_WithinTolerance2, cross1, cross2);
        }
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        Krx3DVector normal1;
        Krx3DVector normal2;
        point->SolveSection(clcMode, profile1, restart1, profile2, restart2, &middleProfile, &middleRestart, t1, t2,
                            continuity1, continuity2, curve, normal1, normal2, cross1, cross2, overcrowningType,
                            overcrowningLength, display);
        bool failed = !curve;
        if (curve) {
            // Failed points are removed, so the first success happens at index 0. It replaces
            // knots the caller may have passed in and lowers the restart flags.
            if (i == 0 || !sectionKnots) {
                restart1 = false;
                restart2 = false;
                middleRestart = false;
                // The knots are copied because the curve itself is held just for this round.
                sectionKnots = HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector(curve->GetKnotVectorConst()));
            }
            std::vector<double> values;
            curve->GetAllCoordinates(values);
            if (!expectedKnown) {
                expected = values.size();
                expectedKnown = true;
            }
            if (values.size() == expected) {
                coordinates.insert(coordinates.end(), values.begin(), values.end());
                // Six numbers per accepted section, side 1 before side 2, appended together with
                // the coordinates so that both arrays keep the same section order.
                if (normals != nullptr) {
                    normals->insert(normals->end(), {normal1[0], normal1[1], normal1[2], normal2[0], normal2[1],
                                                     normal2[2]});
                }
                ++sectionCount;
            } else {
                // A section of the wrong size counts as failed, and its point is removed like one
                // that could not be solved.
                failed = true;
            }
        }
        if (failed) {
            // Both flags refer to the list as it stands now. If the first point fails, its
            // successor moves to index 0 and may set the flag again; a lone remaining point that
            // fails sets both.
            if (i == 0) {
                firstPointFailed = true;
            }
            if (i == lastIndex) {
                lastPointFailed = true;
            }
            RemovePoint(i);
            // The index is not advanced, because the next point has moved into this place.
            continue;
        }
        ++i;
    }
}

// ---- turned polygons ----

void HevKrBlendSegment::ComputeTurnedSectionPolygons(int& status, int& polygonCount,
                                                     std::vector<double>& coordinates) {
    const int n = GetNumberOfPoints();
    // A segment without points leaves all three outputs untouched, including old content of
    // coordinates.
    if (n == 0) {
        return;
    }
    coordinates.clear();
    const HevKrBlendPoint& first = *m_Points.front();
    const HevKrBlendPoint& last = *m_Points.back();

    // The twist at one end: the side whose normals agree less with the
    // neighbour's (side 2 on ties) decides it.
    auto twistAt = [](const HevKrBlendPoint& own, int ownOrientation1, int ownOrientation2,
                      const HevKrBlendPoint& neighbour, int neighbourOrientation1, int neighbourOrientation2,
                      Krx3DVector& direction, std::vector<double>& polygon) {
        Krx3DVector own1;
        Krx3DVector own2;
        Krx3DVector other1;
        Krx3DVector other2;
        neighbour.GetOrientedNormals(other1, other2, neighbourOrientation1, neighbourOrientation2);
        own.GetOrientedNormals(own1, own2, ownOrientation1, ownOrientation2);
        // The absolute value ignores opposite signs of the normals, so the smaller product marks
        // the larger angle between their lines. Products of 0.9 on side 1 and -0.99 on side 2
        // choose side 1.
        const int side = std::fabs(own1.Dot(other1)) < std::fabs(own2.Dot(other2)) ? 1 : 2;
        return own.ComputeTwist(side, side == 1 ? other1 : other2, direction, polygon);
    };

    double a = 0.0;
    double b = 0.0;
    Krx3DVector d1(0.0, 0.0, 0.0);
    Krx3DVector d2(0.0, 0.0, 0.0);
    std::vector<double> startPolygon;
    std::vector<double> endPolygon;
    // Without a neighbour the twist at that end stays zero and its polygon empty, so the end
    // section is built in the loop below like an inner one.
    if (m_PreviousPoint) {
        a = twistAt(first, m_Orientation1, m_Orientation2, *m_PreviousPoint, m_PreviousOrientation1,
                    m_PreviousOrientation2, d1, startPolygon);
    }
    if (m_NextPoint) {
        b = twistAt(last, m_Orientation1, m_Orientation2, *m_NextPoint, m_NextOrientation1, m_NextOrientation2, d2,
                    endPolygon);
    }
    // Inner sections turn about one direction, d1, when both ends are twisted. If d2 points
    // against it, the end twist must change sign to mean the same turn.
    if (a != 0.0 && b != 0.0 && d1.Dot(d2) < 0.0) {
        b = -b;
    }
    const double p0 = first.GetParameter();
    const double p1 = last.GetParameter();
    const double s = p1 - p0;
    for (int i = 0; i < n; ++i) {
        std::vector<double> polygon;
        // An end polygon that came with the twist is used as it is. With a single point the start
        // polygon takes precedence.
        if (i == 0 && !startPolygon.empty()) {
            polygon = startPolygon;
        } else if (i == n - 1 && !endPolygon.empty()) {
            polygon = endPolygon;
        } else {
            const HevKrBlendPoint& point = *m_Points[static_cast<std::size_t>(i)];
            const double p = point.GetParameter();
            double shift = 0.0;
            const Krx3DVector* direction = nullptr;
            // Each end's twist fades linearly to zero at the other end. With a = 0.2, b = 0.1 and
            // parameters from 0 to 10, the section at 5 gets 0.1 + 0.05 = 0.15. The test on s
            // prevents a division by zero.
            if (a != 0.0 && s > 0.0) {
                shift += (p1 - p) / s * a;
                direction = &d1;
            }
            if (b != 0.0 && s > 0.0) {
                shift += (p - p0) / s * b;
                if (direction == nullptr) {
                    direction = &d2;
                }
            }
            // A null direction means that neither end contributes a twist, and the shift is then
            // zero.
            point.ComputeTurnedSectionPolygon(polygon, direction, direction != nullptr ? shift : 0.0);
        }
        coordinates.insert(coordinates.end(), polygon.begin(), polygon.end());
    }
    polygonCount = n;
    status = 3;
}

// ---- end curvature survey ----

void HevKrBlendSegment::ComputeSectionsWithEndCurvature(int tangentLengthMode, int blendMode1, int blendMode2,
                                                        int continuity1, int continuity2, double& maxCurvature1,
                                                        std::vector<double>& polygon1, Krx3DVector& normal1,
                                                        double& maxCurvature2, std::vector<double>& polygon2,
                                                        Krx3DVector& normal2, bool angleWeighting) {
    // A polygon and normal are written when a curvature exceeds its maximum. If a maximum is still
    // zero at the end, the caller's old polygon and normal for that side remain.
    maxCurvature1 = 0.0;
    maxCurvature2 = 0.0;
    // The approach states are passed to the section builder below, so -1, the mark for an
    // undetermined state, has to be resolved first.
    if (m_ApproachState1 == -1 || m_ApproachState2 == -1) {
        UpdateApproachStates();
    }
    ClassifyContactCurves();
    const int capped1 = std::min(continuity1, 1);
    const int capped2 = std::min(continuity2, 1);
    bool marked1 = false;
    bool marked2 = false;
    double t1 = 1.0;
    double t2 = 1.0;
    double kappa1 = 0.0;
    double kappa2 = 0.0;
    for (const HevKrRefPtr<HevKrBlendPoint>& point : m_Points) {
        // This setting stays on the points after the survey.
        point->SetTangentLengthMode(static_cast<unsigned int>(tangentLengthMode));
        t1 = GetTensionAt(1, point->GetParameter(), t1);
        t2 = GetTensionAt(2, point->GetParameter(), t2);
        int count = 0;
        std::vector<double> coordinates;
        int centreChoice = m_SectionStatus;
        const int legs = point->BuildSectionPolygon(
            blendMode1, blendMode2, m_G2Alignment, capped1, m_IsoDirection1, m_Orientation1, t1, capped2,
            m_IsoDirection2, m_Orientation2, t2, count, coordinates, m_WithinTolerance1, m_WithinTolerance2,
            m_ApproachState1, m_ApproachState2, 1, 1, m_SectionOption, 5, centreChoice);
        // The result names the sides to mark: 1 or 2 for one side, 3 for both. It is evaluated
        // before the size test, so a section too short for a curvature still counts.
        if (legs == 1 || legs == 3) {
            marked1 = true;
        }
        if (legs == 2 || legs == 3) {
            marked2 = true;
        }
        const std::size_t k = coordinates.size() / 3;
        // Two control points form a straight section without curvature; the previous curvatures
        // are carried on unchanged.
        if (k <= 2) {
            continue;
        }
        Krx3DVector tangent1;
        Krx3DVector tangent2;
        point->GetContactTangents(tangent1, tangent2);
        Krx3DVector oriented1;
        Krx3DVector oriented2;
        point->GetOrientedNormals(oriented1, oriented2, m_Orientation1, m_Orientation2);
        // This is (n - 1) / n for degree n = k - 1, as in SectionArrayEndCurvature; four control
        // points give 2/3.
        const double degreeFactor = static_cast<double>(k - 2) / static_cast<double>(k - 1);
        // One end: the first leg is shortened to its part across the rail
        // before the curvature of that end is estimated.
        auto endCurvature = [&](std::size_t i0, std::size_t i1, std::size_t i2, const Krx3DVector& tangent,
                                double previous) {
            const Krx3DPoint q0 = SegmentCurvesPointAt(coordinates, i0);
            const Krx3DPoint q1 = SegmentCurvesPointAt(coordinates, i1);
            const Krx3DPoint q2 = SegmentCurvesPointAt(coordinates, i2);
            const Krx3DVector leg = q1 - q0;
            const Krx3DVector unitLeg = SegmentCurvesUnit(leg);
            // The cross product of unit vectors is the sine of the angle between rail and leg. A
            // leg of length 2 at 30 degrees to the rail gives a = 1, so the end point moves
            // halfway towards its neighbour.
            const double a = leg.Length() * SegmentCurvesUnit(tangent).Cross(unitLeg).Length();
            const Krx3DPoint shortened = q1 - unitLeg * a;
            // The moved end point is written back even if the leg proves too short below. The
            // principal normal, the saved polygons and the other end's estimate are all taken from
            // this changed polygon.
            SegmentCurvesSetPoint(coordinates, i0, shortened);
            if (!(a > 0.001)) {
                // The previous point's value stands in here. Without angle weighting it cannot
                // exceed the maximum so far, so a degenerate end never becomes the new extreme.
                return previous;
            }
            const double h = Krx3DLine(shortened, q1).DistanceTo(q2);
            return degreeFactor * h / (a * a);
        };
        // The order of the two ends matters. With three control points the start point is also the
        // third point for the far end, which thus sees it already shortened.
        kappa1 = endCurvature(0, 1, 2, tangent1, kappa1);
        if (angleWeighting) {
            const Krx3DVector principal =
                SegmentCurvesBezierPrincipalNormal(coordinates, static_cast<int>(k), 0.0);
            // The weight is the cosine between the surface normal and the direction in which the
            // section bends: full curvature when they are parallel, none when they are
            // perpendicular.
            kappa1 *= std::fabs(oriented1.Dot(principal));
        }
        // Being strict, the comparison keeps the first of several equal maxima. This polygon is
        // copied with just its start shortened; the one for side 2 has both ends shortened.
        if (kappa1 > maxCurvature1) {
            maxCurvature1 = kappa1;
            normal1 = oriented1;
            polygon1 = coordinates;
        }
        kappa2 = endCurvature(k - 1, k - 2, k - 3, tangent2, kappa2);
        if (angleWeighting) {
            const Krx3DVector principal =
                SegmentCurvesBezierPrincipalNormal(coordinates, static_cast<int>(k), 1.0);
            kappa2 *= std::fabs(oriented2.Dot(principal));
        }
        if (kappa2 > maxCurvature2) {
            maxCurvature2 = kappa2;
            normal2 = oriented2;
            polygon2 = coordinates;
        }
    }
    // One marked section is enough to set the state for the whole segment. Without one, the
    // earlier state is kept.
    if (marked1) {
        m_SectionState1 = 2;
    }
    if (marked2) {
        m_SectionState2 = 2;
    }
}

// ---- section for the tension tools ----

void HevKrBlendSegment::GetSectionAtRelativeParameter(double x, int tangentLengthMode, int blendMode1,
                                                      int blendMode2, std::vector<KrxToolData>& toolData,
                                                      double& length1, double& length2) {
    const int n = GetNumberOfPoints();
    if (n == 0) {
        return;
    }
    const double p0 = m_Points.front()->GetParameter();
    const double p1 = m_Points.back()->GetParameter();
    double s = p1 - p0;
    // A range that is nearly zero or runs backwards is not used as a divisor; x is then compared
    // with plain parameter differences from the first point.
    if (s < 0.001) {
        s = 1.0;
    }
    int chosen = 0;
    double best = 0.0;
    for (int i = 0; i < n; ++i) {
        const double distance = std::fabs((m_Points[static_cast<std::size_t>(i)]->GetParameter() - p0) / s - x);
        // Ties go to the earlier point. For parameters 10, 14, 20 and x = 0.5 the relative values
        // are 0, 0.4 and 1, so the point at 14 is chosen; nothing is interpolated.
        if (i == 0 || distance < best) {
            best = distance;
            chosen = i;
        }
    }
    HevKrBlendPoint& point = *m_Points[static_cast<std::size_t>(chosen)];
    if (m_ApproachState1 < 0 || m_ApproachState2 < 0) {
        UpdateApproachStates();
    }
    // Both builds below use tension 1 and continuity 1 on each side, so they can differ only
    // through the point's tangent length mode.
    auto build = [&](std::vector<double>& coordinates) {
        int count = 0;
        int centreChoice = -1;
        point.BuildSectionPolygon(blendMode1, blendMode2, 0, 1, m_IsoDirection1, m_Orientation1, 1.0, 1,
                                  m_IsoDirection2, m_Orientation2, 1.0, count, coordinates, m_WithinTolerance1,
                                  m_WithinTolerance2, m_ApproachState1, m_ApproachState2, 1, 1, m_SectionOption, 0,
                                  centreChoice);
    };
    std::vector<double> coordinates;
    build(coordinates);
    const std::size_t k = coordinates.size() / 3;
    if (k >= 2) {
        const Krx3DPoint start = SegmentCurvesPointAt(coordinates, 0);
        const Krx3DPoint end = SegmentCurvesPointAt(coordinates, k - 1);
        // A third of the chord is the starting length for both sides, measured with the mode the
        // point had on entry.
        length1 = 0.33 * start.DistanceTo(end);
        length2 = length1;
        // The x axis stands in where the section is straight or the side's iso direction is
        // negative. Otherwise the direction runs from the neighbouring control point out through
        // the end.
        Krx3DVector direction1(1.0, 0.0, 0.0);
        Krx3DVector direction2(1.0, 0.0, 0.0);
        if (k > 2) {
            if (m_IsoDirection1 >= 0) {
                direction1 = SegmentCurvesUnit(start - SegmentCurvesPointAt(coordinates, 1));
            }
            if (m_IsoDirection2 >= 0) {
                direction2 = SegmentCurvesUnit(end - SegmentCurvesPointAt(coordinates, k - 2));
            }
        }
        Krx3DVector oriented1;
        Krx3DVector oriented2;
        point.GetOrientedNormals(oriented1, oriented2, m_Orientation1, m_Orientation2);
        KrxToolData first;
        first.Set(start, direction1, length1);
        first.SetVector(oriented1);
        KrxToolData second;
        second.Set(end, direction2, length2);
        second.SetVector(oriented2);
        // The two entries, side 1 first, are added behind whatever the caller's list already
        // holds.
        toolData.push_back(first);
        toolData.push_back(second);
    }
    // The second build measures real end legs under the requested mode. It changes the returned
    // lengths but not the tool entries, which keep a third of the chord, and the point keeps the
    // new mode.
    if (point.tangentLengthMode != tangentLengthMode || blendMode1 != 1 || blendMode2 != 1) {
        point.SetTangentLengthMode(static_cast<unsigned int>(tangentLengthMode));
        std::vector<double> again;
        build(again);
        const std::size_t m = again.size() / 3;
        // With two control points or fewer there is no separate leg per side, so the lengths from
        // the first build stand.
        if (m > 2) {
            if (m_IsoDirection1 >= 0) {
                length1 = SegmentCurvesPointAt(again, 0).DistanceTo(SegmentCurvesPointAt(again, 1));
            }
            if (m_IsoDirection2 >= 0) {
                length2 = SegmentCurvesPointAt(again, m - 1).DistanceTo(SegmentCurvesPointAt(again, m - 2));
            }
        }
    }
}
