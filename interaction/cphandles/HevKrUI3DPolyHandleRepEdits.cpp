// The edits of a control polygon that work on its drawable's state: moves by
// attenuation law (a picked point with the selection, or a picked leg with
// the whole polygon), rotation about the axis line, alignment onto planes and
// lines, the parabola fit, single-point projections and mirroring.
//
// An edit that changes positions ends like SetPoints with the unchanged
// count (Commit); the drags only set the positions.
#include <algorithm>
#include <cmath>
#include <limits>

#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/queries/KrxGeometricUtilities.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Angles up to this (0.001 degree) count as no turn and stay unsigned.
constexpr double kUnsignedAngle = 1.745329252e-5;
// Points nearer than this to the axis line are not rotated.
constexpr double kAxisRadius = 0.001;
// Squared distance at which a control point is the axis line's pivot.
constexpr double kPivotDistance2 = 1e-6;
// Smallest angle between the chord and the inner centroid of a plane polygon.
constexpr double kFlatAngle = 0.01;

// The angle is unsigned, from 0 to pi; RotationAngle adds the sign itself. A zero or NaN length
// gives 0, so a point on the axis counts as not turned. The clamp is needed because rounding can
// push the quotient just past 1, where acos returns NaN.
double AngleBetween(const Krx3DVector& a, const Krx3DVector& b) {
    const double la = a.Length(), lb = b.Length();
    if (!(la > 0.0) || !(lb > 0.0)) {
        return 0.0;
    }
    const double c = std::max(-1.0, std::min(1.0, a.Dot(b) / (la * lb)));
    return std::acos(c);
}

// d becomes unit(u) |d|, turned round when it pointed against u.
void Redirect(Krx3DVector& d, const Krx3DVector& u) {
    // A zero or NaN length on either side leaves d as it came, so a missing direction means a free
    // move. With u = (2,0,0) and d = (-3,4,0) the length is 5 and the cosine is -0.6, so d becomes
    // (-5,0,0): the length survives, the sideways part does not.
    const double lu = u.Length(), ld = d.Length();
    if (!(lu > 0.0) || !(ld > 0.0)) {
        return;
    }
    const Krx3DVector unit = u * (1.0 / lu);
    const double sign = (d * (1.0 / ld)).Dot(unit) < 0.0 ? -1.0 : 1.0;
    d = unit * (sign * ld);
}

Krx3DPoint FootOn(const Krx3DLine& line, const Krx3DPoint& p) {
    Krx3DPoint foot;
    line.ClosestPoint(p, foot);
    return foot;
}

bool IsFinitePoint(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

Krx3DPoint ProjectOn(const KrxMatPlane& plane, const Krx3DPoint& p) {
    Krx3DPoint foot;
    plane.ProjectPoint(p, foot);
    return foot;
}

}  // namespace

// Both bounds are inclusive. With 8 points, 2 fixed leading and 1 fixed trailing the range is 2 to
// 6. Fixed counts that use up the polygon give last < first, an empty range: AlignPolygon then
// replaces nothing, and ComputeParameters clamps the bounds before it indexes with them.
void HevKrUI3DPolyHandleRep::ActiveRange(int& first, int& last) const {
    first = m_fixed ? m_fixedLeading : 0;
    last = m_fixed ? m_pointCount - m_fixedTrailing - 1 : m_pointCount - 1;
}

// This looks at the two counts alone and not at m_fixed, so a caller has to test m_fixed first, as
// ComputeMovedPosition does.
bool HevKrUI3DPolyHandleRep::InFixedRange(int i) const {
    return i < m_fixedLeading || i > m_pointCount - m_fixedTrailing - 1;
}

// The count goes in before the positions, and a pending symmetry plane is computed last so that it
// sees the new positions. The pending flag is cleared before the computation, so one request is
// served once; with no points it stays pending for a later commit.
void HevKrUI3DPolyHandleRep::Commit(const std::vector<Krx3DPoint>& points) {
    SetPointCount(m_pointCount);
    SetPointPositions(points);
    UpdateActiveRange();
    if (m_symmetryPending && m_pointCount > 0) {
        m_symmetryPending = false;
        ComputeSymmetryPlane();
    }
}

// ------------------------------------------------------------- parameters

void HevKrUI3DPolyHandleRep::ComputeParameters() {
    // This flag is a side result that MovePolygon relies on to decide whether unselected points
    // stay behind. It is refreshed even when there are no points.
    m_multiSelection = SelectedCount() > 1;
    const int n = m_pointCount;
    m_parameters.assign(static_cast<size_t>(std::max(n, 0)), 0.0);
    if (n <= 0) {
        return;
    }
    std::vector<Krx3DPoint> p;
    GetPoints(p);
    int first = 0, last = 0;
    ActiveRange(first, last);
    // The fixed counts can exceed the polygon, so the bounds are brought back to valid indices.
    // With 4 points, 5 fixed leading and none trailing, first goes from 5 to 3 and equals last,
    // which skips the chord lengths.
    first = std::max(0, std::min(first, n - 1));
    last = std::max(0, std::min(last, n - 1));
    if (last > first) {
        double total = 0.0;
        for (int k = first + 1; k <= last; ++k) {
            total += p[k].DistanceTo(p[k - 1]);
        }
        // Each inner parameter is the chord length up to its point over the length of the active
        // range. Points at 0, 1, 4 and 5 on a line get 0, 0.2, 0.8 and 1. Points before the range
        // keep the 0 they were assigned.
        double along = 0.0;
        for (int k = first + 1; k < last; ++k) {
            along += p[k].DistanceTo(p[k - 1]);
            // An active range of no length (all its points on one spot) is
            // spread by index, so the weights still fall off to its ends.
            m_parameters[k] = total > 0.0 && std::isfinite(total) ? along / total
                                                                  : double(k - first) / double(last - first);
        }
    }
    // From the last active point on, the parameter is exactly 1 and owes nothing to rounding in
    // the sum. A polygon of one point gets 1 here, which still gives that point full weight.
    for (int k = last; k < n; ++k) {
        m_parameters[k] = 1.0;
    }
}

// Gives the new place of one point without storing it. False means the point is not to be touched,
// while a fixed point returns true with its own position or with a weight of 0. Positions are read
// from the drawable, so callers collect the results and set them together after their loop;
// writing in between would shift the reference point for the side test.
bool HevKrUI3DPolyHandleRep::ComputeMovedPosition(int i, int picked, const Krx3DVector& displacement, double angle,
                                                  Krx3DPoint& position, double endFlag) {
    if (m_attenuationLaw == 0) {
        return false;
    }
    const int n = m_pointCount;
    if (i < 0 || i >= n || picked < 0 || picked >= n) {
        return false;
    }
    // Only a different count is noticed here. After a move with the same count the parameters
    // would be stale, which is why both drags call ComputeParameters themselves.
    if (static_cast<int>(m_parameters.size()) != n) {
        ComputeParameters();
    }
    const int reference = endFlag > 0.5 && picked < n - 1 ? picked + 1 : picked;
    const Krx3DPoint referencePoint = GetPoint(reference);
    const Krx3DPoint own = GetPoint(i);
    // Law 1 moves the range rigidly except when an end of a polygon of three or more points is
    // current. It then goes on to the weights below, so the far end stays in place and the points
    // between follow linearly.
    const bool pickedEnd = n >= 3 && (m_currentIndex == 0 || m_currentIndex == n - 1);

    if (m_attenuationLaw == 1 && !pickedEnd) {
        // Rigid move of the active range.
        position = own;
        if (m_fixed && InFixedRange(i)) {
            return true;
        }
        if (m_moveMode == 8) {
            if (!m_rotateSideCheck || IsOnRotatingSide(i, reference, referencePoint, own)) {
                RotateAboutAxis(position, angle);
            }
        } else {
            position = own + displacement;
        }
        return true;
    }

    const int f_index = endFlag > 0.5 && picked + 1 < n ? picked + 1 : picked;
    // The weight is 1 at the picked parameter f and falls linearly to 0 at both ends of the range.
    // With f = 0.5, points at h = 0.25 and h = 0.75 both get 0.5. The zero tests avoid a division
    // by zero when an end is picked: with f = 0, a point at h = 0 gets 1 and one at h = 0.25 gets
    // 0.75.
    const double f = m_parameters[f_index];
    const double h = m_parameters[i];
    double w = 0.0;
    if (!(m_fixed && InFixedRange(i))) {
        if (f >= h) {
            w = f > 0.0 ? h / f : 1.0;
        } else {
            w = 1.0 - f > 0.0 ? (1.0 - h) / (1.0 - f) : 1.0;
        }
    }
    // The laws bend the weight but keep 0 at 0 and 1 at 1, so the picked point and the range ends
    // behave alike under each. A weight of 0.25 becomes 0.5 under law 3, 0.0625 under law 4 and
    // about 0.146 under law 5; other laws keep it linear.
    switch (m_attenuationLaw) {
    case 3: w = std::sqrt(std::max(w, 0.0)); break;
    case 4: w = w * w; break;
    case 5: w = (1.0 - std::cos(kPi * w)) / 2.0; break;
    default: break;
    }
    // In mode 8 the weight scales the angle and not the displacement, so each point stays on its
    // own circle about the axis.
    if (m_moveMode == 8) {
        position = own;
        if (!m_rotateSideCheck || IsOnRotatingSide(i, reference, referencePoint, own)) {
            RotateAboutAxis(position, w * angle);
        }
    } else {
        position = own + displacement * w;
    }
    return true;
}

void HevKrUI3DPolyHandleRep::AdjustDisplacement(int i, Krx3DVector& displacement) const {
    const size_t n = static_cast<size_t>(std::max(m_pointCount, 0));
    if (i < 0 || i >= m_pointCount) {
        return;
    }
    // Changes the direction of the displacement and keeps its length. A direction array whose size
    // differs from the point count is ignored, and the displacement then passes unchanged. In
    // modes 5 and 9 m_alignParity chooses the forward directions, otherwise the backward ones are
    // used.
    if (m_moveMode == 3) {
        if (m_firstDirections.size() == n) {
            Redirect(displacement, m_firstDirections[i]);
        }
    } else if (m_moveMode == 5 || m_moveMode == 9) {
        if (m_backwardDirections.size() == n && !m_alignParity) {
            Redirect(displacement, m_backwardDirections[i]);
        } else if (m_forwardDirections.size() == n && m_alignParity) {
            Redirect(displacement, m_forwardDirections[i]);
        }
    }
}

// ------------------------------------------------------------- rotation

double HevKrUI3DPolyHandleRep::RotationAngle(const Krx3DPoint& from, const Krx3DPoint& to) const {
    // Each point is measured from its own foot, so a shift along the axis does not count. About
    // +Z, from (1,0,5) to (0,2,1) compares (1,0,0) with (0,2,0): a quarter turn, positive because
    // the cross product points along the axis. Swapping the points gives the negative angle.
    const Krx3DVector a = from - FootOn(m_axisLine, from);
    const Krx3DVector b = to - FootOn(m_axisLine, to);
    const double angle = AngleBetween(a, b);
    if (angle <= kUnsignedAngle) {
        return angle;
    }
    Krx3DVector axis;
    m_axisLine.GetDirection(axis);
    return a.Cross(b).Dot(axis) < 0.0 ? -angle : angle;
}

// Turns the point in the plane through its foot, spanned by its radial direction and the axis
// crossed with it. This is the same right-handed sense as the sign of RotationAngle, so an angle
// from there carries the first point round towards the second. Height along the axis and radius
// are kept.
void HevKrUI3DPolyHandleRep::RotateAboutAxis(Krx3DPoint& point, double angle) const {
    const Krx3DPoint centre = FootOn(m_axisLine, point);
    const Krx3DVector b = point - centre;
    const double r = b.Length();
    if (!(r > kAxisRadius)) {
        return;
    }
    Krx3DVector a;
    m_axisLine.GetDirection(a);
    const double la = a.Length();
    if (!(la > 0.0)) {
        return;
    }
    // The axis must have unit length here, otherwise the cross product would not be a unit vector
    // and the radius would change with the angle.
    a = a * (1.0 / la);
    const Krx3DVector ub = b * (1.0 / r);
    const Krx3DVector n = a.Cross(ub);
    point = centre + (ub * std::cos(angle) + n * std::sin(angle)) * r;
}

bool HevKrUI3DPolyHandleRep::IsOnRotatingSide(int i, int reference, const Krx3DPoint& referencePoint,
                                              const Krx3DPoint& point) {
    // Between recomputations the stored flag answers, so a point that crosses to the other side in
    // the middle of a drag keeps the choice made earlier.
    if (!m_recomputeSide) {
        return i >= 0 && i < static_cast<int>(m_rotateSideFlags.size()) && m_rotateSideFlags[i] != 0;
    }
    if (static_cast<int>(m_rotateSideFlags.size()) < m_pointCount) {
        m_rotateSideFlags.resize(static_cast<size_t>(m_pointCount), 0);
    }
    if (i < 0 || i >= static_cast<int>(m_rotateSideFlags.size())) {
        return false;
    }
    int pivot = -1;
    if (!m_multiMove && FindPointAtAxisOrigin(pivot)) {
        m_rotateSideFlags[i] = (reference < pivot && i < pivot) || (reference > pivot && i > pivot) ? 1 : 0;
        return false;
    }
    // Same side means that the two radial offsets are at most 90 degrees apart. A point on the
    // axis has no offset, AngleBetween gives 0 for it, and it counts as being on the side of the
    // reference.
    const Krx3DVector q = referencePoint - FootOn(m_axisLine, referencePoint);
    const Krx3DVector p = point - FootOn(m_axisLine, point);
    const bool side = AngleBetween(q, p) <= kPi / 2.0;
    m_rotateSideFlags[i] = side ? 1 : 0;
    return side;
}

// ------------------------------------------------------------- drags

void HevKrUI3DPolyHandleRep::MoveSelectedPoints(int picked, const Krx3DPoint& target, bool firstStep,
                                                bool recomputeSide) {
    const int n = m_pointCount;
    // A drag to nowhere (a target that is not finite) moves nothing.
    if (picked < 0 || picked >= n || !IsFinitePoint(target)) {
        return;
    }
    // Both flags are read by IsOnRotatingSide inside the loop, so they have to be set before the
    // first point is computed.
    m_multiMove = true;
    m_recomputeSide = recomputeSide;
    Krx3DVector d = target - m_pickedPoint;
    const double angle = m_moveMode == 8 ? RotationAngle(m_pickedPoint, target) : 0.0;
    std::vector<Krx3DPoint> points;
    GetPoints(points);
    bool parameters = false;
    for (int i = 0; i < n; ++i) {
        if (i == picked || !IsSelected(i)) {
            continue;
        }
        // The parameters are worked out only once a second selected point turns up; dragging a
        // lone point does without them.
        if (!parameters) {
            ComputeParameters();
            parameters = true;
        }
        // Each redirection starts from the vector the previous point left.
        AdjustDisplacement(i, d);
        Krx3DPoint moved;
        if (ComputeMovedPosition(i, picked, d, angle, moved, m_endFlag)) {
            points[i] = moved;
        }
    }
    // The picked point takes the target itself, unweighted and whether or not it is selected, so
    // it stays under the pointer.
    points[picked] = target;
    SetPointPositions(points);
    if (m_symmetricEditing && !firstStep) {
        MirrorHalf(picked >= n / 2);
    }
}

// Moves all points by the law when at most one is selected, otherwise the selected ones. Rotation
// sides are decided on the first step and reused in the later ones.
void HevKrUI3DPolyHandleRep::MovePolygon(int leg, const Krx3DPoint& target, bool firstStep) {
    const int n = m_pointCount;
    if (leg < 0 || leg >= n || !IsFinitePoint(target)) {
        return;
    }
    m_multiMove = false;
    m_recomputeSide = firstStep;
    // This must come before the loop: it brings both the weights and m_multiSelection up to date.
    ComputeParameters();
    const double angle = m_moveMode == 8 ? RotationAngle(m_pickedPoint, target) : 0.0;
    std::vector<Krx3DPoint> points;
    GetPoints(points);
    for (int j = 0; j < n; ++j) {
        // The displacement starts afresh for each point, so a redirection for one point does not
        // carry over to the next as it does in MoveSelectedPoints.
        Krx3DVector d = target - m_pickedPoint;
        AdjustDisplacement(j, d);
        Krx3DPoint moved;
        if (!ComputeMovedPosition(j, leg, d, angle, moved, m_endFlag)) {
            continue;
        }
        // The test stands after the position is computed, so in a rotation with the side check the
        // side flags are also stored for points that are skipped here.
        if (m_multiSelection && !IsSelected(j)) {
            continue;
        }
        points[j] = moved;
    }
    SetPointPositions(points);
    if (m_symmetricEditing) {
        MirrorHalf(leg >= n / 2);
    }
}

// Point i is paired with point n - 1 - i, and the chosen half overwrites the other. With 5 points
// the second half writes 3 to 1 and 4 to 0, the first half 0 to 4 and 1 to 3. It starts from the
// positions in the drawable, so a drag has to store its result before calling this.
void HevKrUI3DPolyHandleRep::MirrorHalf(bool secondHalf) {
    const int n = m_pointCount;
    if (n <= 0) {
        return;
    }
    std::vector<Krx3DPoint> points;
    GetPoints(points);
    if (secondHalf) {
        for (int i = n / 2; i < n; ++i) {
            points[n - i - 1] = MirrorPoint(points[i]);
        }
    } else {
        for (int i = 0; i < n / 2; ++i) {
            points[n - i - 1] = MirrorPoint(points[i]);
        }
    }
    // An odd polygon has a middle point that is its own partner; it can be symmetric only by lying
    // on the plane.
    if (n % 2 == 1) {
        points[n / 2] = ProjectOn(m_symmetryPlane, points[n / 2]);
    }
    SetPointPositions(points);
}

void HevKrUI3DPolyHandleRep::SetEndPoints(const Krx3DPoint& first, const Krx3DPoint& last) {
    if (m_pointCount <= 0) {
        return;
    }
    std::vector<Krx3DPoint> points;
    GetPoints(points);
    // With a single point both lines write the same entry and the last position wins.
    points.front() = first;
    points.back() = last;
    Commit(points);
}

// ------------------------------------------------------------- alignment

bool HevKrUI3DPolyHandleRep::BestFitPlane(const std::vector<Krx3DPoint>& points, KrxMatPlane& plane) const {
    // The plane goes through the first point and holds the chord to the last point and the
    // centroid of the inner ones; it is no least-squares fit. For (0,0,0), (1,1,0), (3,1,0),
    // (4,0,0) the centroid is (2,1,0), about 0.46 radian off the chord, and the plane is XY. The
    // output is written on success only.
    const int n = static_cast<int>(points.size());
    if (n < 3) {
        return false;
    }
    Krx3DVector sum;
    for (int k = 1; k <= n - 2; ++k) {
        sum = sum + (points[k] - Krx3DPoint());
    }
    const Krx3DPoint centroid = Krx3DPoint() + sum * (1.0 / (n - 2));
    const Krx3DVector v = points[n - 1] - points[0];
    const Krx3DVector w = centroid - points[0];
    if (!(AngleBetween(v, w) >= kFlatAngle)) {
        return false;
    }
    KrxMatPlane result;
    result.SetOrigin(points[0]);
    if (!result.SetAxes(v, w)) {
        return false;
    }
    plane = result;
    return true;
}

bool HevKrUI3DPolyHandleRep::ComputeAlignPlane(const std::vector<Krx3DPoint>& points, int index, double endFlag,
                                               const Krx3DVector& normalGuess, KrxMatPlane& plane) const {
    const int n = static_cast<int>(points.size());
    if (n < 1 || index < 0 || index >= n) {
        return false;
    }
    // Indices are clamped, so the second end of a leg that would start at the last point falls
    // back to that last point.
    auto at = [&](int k) { return points[std::max(0, std::min(k, n - 1))]; };
    const Krx3DPoint pickedEnd = endFlag >= 0.5 ? at(index + 1) : at(index);
    Krx3DVector compassNormal;
    m_compassPlane.GetNormal(compassNormal);
    auto throughWithNormal = [&](const Krx3DPoint& origin, const Krx3DVector& normal) {
        KrxMatPlane result;
        result.SetOrigin(origin);
        if (!result.SetNormal(normal)) {
            return false;
        }
        plane = result;
        return true;
    };
    auto withAxes = [&](const Krx3DPoint& origin, const Krx3DVector& x, const Krx3DVector& y) {
        KrxMatPlane result;
        result.SetOrigin(origin);
        if (!result.SetAxes(x, y)) {
            return false;
        }
        plane = result;
        return true;
    };
    switch (m_alignPlaneType) {
    case 0:
        if (n <= 2) {
            return false;
        }
        // The guess is passed as the second axis in the plane, not as its normal: the result
        // contains both the chord and the guess.
        return withAxes(points[0], points[n - 1] - points[0], normalGuess);
    case 1:
        if (index + 1 >= n) {
            return false;
        }
        return withAxes(endFlag < 0.5 ? points[index] : points[index + 1], points[index + 1] - points[index],
                        normalGuess);
    case 2: return BestFitPlane(points, plane);
    case 3: return withAxes(points[0], points[n - 1] - points[0], pickedEnd - points[0]);
    case 5: return throughWithNormal(pickedEnd, compassNormal);
    case 11: {
        KrxMatPlane best;
        if (!BestFitPlane(points, best)) {
            return false;
        }
        Krx3DVector normal;
        best.GetNormal(normal);
        const Krx3DVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        const double ax = normal.LineAngleTo(x), ay = normal.LineAngleTo(y), az = normal.LineAngleTo(z);
        // The world axis closest to the fitted normal becomes the normal. The comparisons for x
        // are strict, so on a tie the later axis wins: x and y equally close gives y, all three
        // equal gives z.
        const Krx3DVector axis = ax < ay && ax < az ? x : (ay < az ? y : z);
        return throughWithNormal(pickedEnd, axis);
    }
    case 12: {
        if (n <= 2) {
            return false;
        }
        // The plane contains the chosen direction and the view normal, so it is seen edge-on and
        // the points line up on the screen. The first and last legs give their own direction,
        // starting from the polygon's end; any other leg uses the chord of the whole polygon.
        Krx3DPoint origin = points[0];
        Krx3DVector v = points[n - 1] - points[0];
        if (index == 0) {
            v = points[1] - points[0];
        } else if (index == n - 2) {
            origin = points[n - 1];
            v = points[n - 2] - points[n - 1];
        }
        KrxMatPlane viewPlane;
        HevKrCurrentView().GetViewPlane(viewPlane);
        Krx3DVector viewNormal;
        viewPlane.GetNormal(viewNormal);
        return throughWithNormal(origin, v.Cross(viewNormal));
    }
    default:
        // AlignPolygon clears m_compassPlaced beforehand, so from there this comes out as the
        // plane parallel to the compass plane through the picked end.
        if (m_compassPlaced) {
            plane = m_compassPlane;
            return true;
        }
        return throughWithNormal(pickedEnd, compassNormal);
    }
}

void HevKrUI3DPolyHandleRep::ComputeAlignLine(const std::vector<Krx3DPoint>& points, int index, double endFlag,
                                              Krx3DLine& line) const {
    const int n = static_cast<int>(points.size());
    if (n < 1 || index < 0 || index >= n) {
        return;
    }
    auto at = [&](int k) { return points[std::max(0, std::min(k, n - 1))]; };
    const Krx3DPoint pickedEnd = endFlag >= 0.5 ? at(index + 1) : at(index);
    Krx3DVector compassNormal;
    m_compassPlane.GetNormal(compassNormal);
    switch (m_alignPlaneType) {
    case 6:
        // Picking an outer end of the polygon means the chord, anything else the leg. With 5
        // points, index 0 with flag 0 and index 3 with flag 1 both give the line from 0 to 4;
        // index 3 with flag 0 gives the leg from 3 to 4.
        if ((index == 0 && endFlag < 0.5) || (n == index + 2 && endFlag > 0.5)) {
            line = Krx3DLine(points[0], points[n - 1]);
        } else {
            line = Krx3DLine(at(index), at(index + 1));
        }
        break;
    case 7: line = Krx3DLine(pickedEnd, compassNormal); break;
    case 9: {
        Krx3DPoint origin = pickedEnd;
        if (m_compassPlaced) {
            m_compassPlane.GetOrigin(origin);
        }
        line = Krx3DLine(origin, compassNormal);
        break;
    }
    default: break;
    }
}

void HevKrUI3DPolyHandleRep::AlignPolygon(int alignKind) {
    // The host's compass reports its frame but never a placed state.
    Krx3DAxis frame;
    HevKrCurrentCompass().GetAxis(frame);
    Krx3DPoint origin;
    Krx3DVector z;
    frame.GetOrigin(origin);
    frame.GetZAxis(z);
    m_compassPlane = KrxMatPlane(origin, z);
    m_compassPlaced = false;
    m_alignKind = alignKind;
    const int n = m_pointCount;
    if (n <= 0) {
        return;
    }
    std::vector<Krx3DPoint> points;
    GetPoints(points);
    std::vector<Krx3DPoint> result = points;
    const int type = m_alignPlaneType;
    // FitParabola commits its own result and takes no notice of the alignment kind or the active
    // range.
    if (type == 14) {
        FitParabola(m_currentIndex);
        return;
    }
    int first = 0, last = 0;
    ActiveRange(first, last);
    // Kind 3 narrows the alignment to the selected points; for the other kinds the active range
    // alone decides. Fixed points stay in both cases.
    auto replaced = [&](int k) { return k >= first && k <= last && (alignKind != 3 || IsSelected(k)); };
    if (type == 6 || type == 7 || type == 9) {
        Krx3DLine line;
        ComputeAlignLine(points, m_currentIndex, m_endFlag, line);
        for (int k = 0; k < n; ++k) {
            if (replaced(k)) {
                result[k] = FootOn(line, points[k]);
            }
        }
    } else {
        Krx3DVector guess(0, 0, 1);
        const int directionIndex = m_endFlag >= 0.5 ? m_currentIndex + 1 : m_currentIndex;
        if (directionIndex >= 0 && directionIndex < static_cast<int>(m_firstDirections.size())) {
            guess = m_firstDirections[directionIndex];
        }
        KrxMatPlane plane;
        // Without a plane nothing is committed and the polygon stays, though the compass plane and
        // the kind stored above remain changed.
        if (!ComputeAlignPlane(points, m_currentIndex, m_endFlag, guess, plane)) {
            return;
        }
        for (int k = 0; k < n; ++k) {
            if (replaced(k)) {
                result[k] = ProjectOn(plane, points[k]);
            }
        }
    }
    Commit(result);
    if (m_pointCount > 0 && m_automaticSymmetry) {
        ComputeSymmetryPlane();
    }
}

void HevKrUI3DPolyHandleRep::FitParabola(int picked) {
    const int n = m_pointCount;
    if (n < 3) {
        return;
    }
    std::vector<Krx3DPoint> points;
    GetPoints(points);
    std::vector<Krx3DPoint> fit{points[0]};
    // An inner picked point gives a curve through the first, the picked and the last point. A
    // picked end, or an index out of range, uses all the points.
    if (picked != 0 && picked != n - 1 && picked > 0 && picked < n) {
        fit.push_back(points[picked]);
    } else {
        fit.insert(fit.end(), points.begin() + 1, points.end() - 1);
    }
    fit.push_back(points[n - 1]);
    // The parameters are running chord lengths: steps of 3 and 4 give 0, 3 and 7. The last one
    // also sets the end of the knot domain, so both must come from the same points.
    std::vector<double> parameters{0.0}, coordinates;
    for (size_t k = 1; k < fit.size(); ++k) {
        parameters.push_back(parameters.back() + fit[k].DistanceTo(fit[k - 1]));
    }
    for (const Krx3DPoint& p : fit) {
        coordinates.insert(coordinates.end(), {p[0], p[1], p[2]});
    }
    const double length = parameters.back();
    if (!std::isfinite(length)) {
        return;
    }
    const KrxKnotVector knots(3, 0.0, length, 0.001);
    KrxMonoFormFitting fitting(knots, 3, 1, static_cast<int>(fit.size()), parameters, coordinates, 1);
    if (!fitting.Solve()) {
        return;
    }
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    fitting.GetResult(curve);
    if (!curve) {
        return;
    }
    // The end points stay as they are; each inner point drops to its nearest point on the curve.
    // Starting t as NaN makes a search that sets nothing recognisable, and such a point keeps its
    // place.
    for (int k = 1; k <= n - 2; ++k) {
        // A foot at an end of the domain is still the nearest curve point.
        double t = std::numeric_limits<double>::quiet_NaN();
        curve->ClosestParameter(points[k], t);
        if (!std::isfinite(t)) {
            continue;
        }
        // The evaluation may write more than three values per point, so the buffer follows the
        // curve's width; at least three are needed for the reads below.
        std::vector<double> xyz(static_cast<size_t>(std::max(KrxCurveEvaluationWidth(*curve), 3)), 0.0);
        curve->Evaluate(t, xyz.data());
        points[k] = Krx3DPoint(xyz[0], xyz[1], xyz[2]);
    }
    Commit(points);
}

// ------------------------------------------------------------- one point

void HevKrUI3DPolyHandleRep::AlignPointToLine(int picked, int index, bool neighbours) {
    const int n = m_pointCount;
    if (index < 0 || index >= n) {
        return;
    }
    std::vector<Krx3DPoint> points;
    GetPoints(points);
    Krx3DLine line;
    if (neighbours) {
        // The line runs through the two points beyond the leg's other end. For the leg from 2 to
        // 3, index 3 uses points 2 and 1 while index 2 uses 3 and 4. Checking b is enough, because
        // a lies between index and b.
        const int a = picked < index ? index - 1 : index + 1;
        const int b = picked < index ? index - 2 : index + 2;
        if (b < 0 || b >= n) {
            return;
        }
        line = Krx3DLine(points[a], points[b]);
    } else {
        if (SelectedCount() != 2) {
            return;
        }
        std::vector<Krx3DPoint> selected;
        for (int k = 0; k < n; ++k) {
            if (IsSelected(k)) {
                selected.push_back(points[k]);
            }
        }
        line = Krx3DLine(selected[0], selected[1]);
    }
    if (!(line.GetLength() > 1e-15)) {
        return;  // the two points coincide: no line
    }
    points[index] = FootOn(line, points[index]);
    Commit(points);
}

void HevKrUI3DPolyHandleRep::ProjectPointToBestPlane(int index) {
    const int n = m_pointCount;
    if (index < 0 || index >= n) {
        return;
    }
    std::vector<Krx3DPoint> points;
    GetPoints(points);
    KrxMatPlane plane;  // world X and Y through the origin
    // When no plane comes out of the points, the reset discards whatever the call left in it. The
    // world XY plane is then used, moved to the first point if there are at least three.
    if (!PlaneFromPointList(points, plane)) {
        plane = KrxMatPlane();
        if (n >= 3) {
            plane.SetOrigin(points[0]);
        }
    }
    points[index] = ProjectOn(plane, points[index]);
    Commit(points);
}

void HevKrUI3DPolyHandleRep::ProjectPointToSelectionPlane(int index) {
    const int n = m_pointCount;
    // Exactly three selected points are required because the plane is built from the first three
    // collected entries. The projected point itself need not be selected.
    if (index < 0 || index >= n || SelectedCount() != 3) {
        return;
    }
    std::vector<Krx3DPoint> points;
    GetPoints(points);
    std::vector<Krx3DPoint> selected;
    for (int k = 0; k < n; ++k) {
        if (IsSelected(k)) {
            selected.push_back(points[k]);
        }
    }
    const KrxMatPlane plane(selected[0], selected[1], selected[2]);
    points[index] = ProjectOn(plane, points[index]);
    Commit(points);
}
