// Free-knot curve fitting: model, set-up, results and the stop tests.
#include "kernel/fitting/KrxFreeParamCrvFitting.h"

#include "kernel/continuity/KrxUpdateToGnConstraint.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/linalg/KrxCombinedMatrix.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/queries/KrxCrvPlaneIntersect.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"

#include "kernel/fitting/KrxFreeParamCrvFittingData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Normalises v, with the X axis as the substitute when v has no usable length. End directions set
// through here therefore never stay zero, but a zero input vector silently becomes (1, 0, 0).
void UnitOrX(const double* v, double* out) {
    const double l = Vec3Length(v);
    // Written as a negated comparison so that a NaN length, for which every comparison is false,
    // takes the fallback as well.
    if (!(l > 0.0) || !std::isfinite(l)) {
        Vec3Set(1.0, 0.0, 0.0, out);
        return;
    }
    Vec3Scale(v, 1.0 / l, out);
}

}  // namespace

// ------------------------------------------------------------ construction

KrxFreeParamCrvFitting::KrxFreeParamCrvFitting(int maxCurves, int maxSegments, double scale, bool sortParameters)
    : m_scale(scale),
      m_tangentWeight(scale != 0.0 ? 10.0 / scale : 10.0),
      m_sortParameters(sortParameters),
      m_maxCurves(std::max(maxCurves, 1)),
      m_maxSegments(std::max(maxSegments, 1)) {
    // Scales with the model size, while the tangent weight goes the other way: scale 2 gives 0.002
    // here and a tangent weight of 5. A zero scale gives 0 here and a tangent weight of 10.
    m_perpendicularBase = 0.001 * scale;
    m_curveCount = m_maxCurves;
    m_segmentCount = m_maxSegments;
    // One Curve object per possible curve is made once. Reset changes only the counts in use, so
    // these objects and their attached points live on between families.
    for (int c = 0; c < m_maxCurves; ++c) {
        m_curves.push_back(std::make_unique<Curve>());
    }
    m_columns.resize(static_cast<size_t>(m_maxSegments));
    const KrxKnotVector bezier(4, 0.0, 1.0, 0.001);
    m_slotKnots.assign(static_cast<size_t>(m_maxCurves * m_maxSegments), bezier);
    m_junctionOrders.assign(static_cast<size_t>(m_maxCurves * m_maxSegments), 1);
}

// Defaulted here and not in the header because the header only declares Curve, and unique_ptr
// needs the complete type to delete it.
KrxFreeParamCrvFitting::~KrxFreeParamCrvFitting() = default;

// Slots lie curve by curve with a stride of the maximum segment count, not the count in use, so
// the layout survives a Reset to fewer segments. With a maximum of 3 segments, curve 1, segment 2
// is slot 5. The indices are not checked.
KrxKnotVector& KrxFreeParamCrvFitting::SlotKnots(int curve, int segment) {
    return m_slotKnots[static_cast<size_t>(curve * m_maxSegments + segment)];
}

const KrxKnotVector& KrxFreeParamCrvFitting::GetKnotVectorOf(int curve, int segment) const {
    return m_slotKnots[static_cast<size_t>(curve * m_maxSegments + segment)];
}

// Answers -1 both for a column out of range and for one that has no knot vector since Reset.
int KrxFreeParamCrvFitting::GetFreeKnotCount(int column) const {
    if (column < 0 || column >= m_maxSegments) {
        return -1;
    }
    return m_columns[static_cast<size_t>(column)].freeCount;
}

// i counts free knots from 0, whereas the constraint calls number them from 1: constraining knot
// number 3 makes this true for i = 2.
bool KrxFreeParamCrvFitting::IsFreeKnotFixed(int column, int i) const {
    if (column < 0 || column >= m_maxSegments) {
        return false;
    }
    const Column& col = m_columns[static_cast<size_t>(column)];
    return i >= 0 && i < static_cast<int>(col.fixed.size()) && col.fixed[static_cast<size_t>(i)] != 0;
}

const std::vector<double>& KrxFreeParamCrvFitting::GetParameters(int curve) const { return CurveOf(curve).params; }
const std::vector<double>& KrxFreeParamCrvFitting::GetSquaredDeviations(int curve) const {
    return CurveOf(curve).sqDev;
}
double KrxFreeParamCrvFitting::GetTargetLength(int curve) const { return CurveOf(curve).targetLength; }
const double* KrxFreeParamCrvFitting::GetStartDirection(int curve) const { return CurveOf(curve).startDir; }
const double* KrxFreeParamCrvFitting::GetEndDirection(int curve) const { return CurveOf(curve).endDir; }
const std::vector<KrxFreeParamCrvFitting::ResidualEntry>& KrxFreeParamCrvFitting::GetResidualSequence(
    int curve) const {
    return CurveOf(curve).sequence;
}
const KrxNurbsMonoForm& KrxFreeParamCrvFitting::GetWorkCurve(int curve) const { return CurveOf(curve).work; }

// Reads column 0 alone. The clamp turns the -1 of an unset column into 0, so callers can use the
// result as a size.
int KrxFreeParamCrvFitting::FreeKnotCount() const { return std::max(m_columns[0].freeCount, 0); }

// ------------------------------------------------------------------ set-up

bool KrxFreeParamCrvFitting::SetKnotVector(const KrxKnotVector& knots, int segment) {
    if (segment < 0 || segment >= m_maxSegments || currentCurve < 0 || currentCurve >= m_maxCurves) {
        return false;
    }
    // The two end knots are not free: a vector of 5 knots leaves k = 3.
    const int k = knots.GetNumberOfKnots() - 2;
    Column& col = m_columns[static_cast<size_t>(segment)];
    Curve& cur = CurveOf(currentCurve);
    // A count of 0 or more means that an earlier call has already fixed this column. Reset puts it
    // back to -1, which opens the column again.
    if (col.freeCount >= 0) {
        if (col.freeCount != k) {
            cur.knotRefused = true;
            return false;
        }
        SlotKnots(currentCurve, segment).CopyFrom(knots);
        cur.knotRefused = false;
        return true;
    }
    if (k < 0) {
        cur.knotRefused = true;
        return false;
    }
    // Knot constraints have to be set after the first knot vector of a column, since this call
    // zeroes their count and, below, wipes the column's fixed flags.
    m_knotConstraintCount = 0;
    col.freeCount = k;
    // The first k entries map a free knot to its knot index, skipping the start knot; the rest
    // stay 0. For k = 3 the map is 1, 2, 3, 0, 0, 0. The max keeps two entries even without free
    // knots.
    col.freeMap.assign(static_cast<size_t>(2 * std::max(k, 1)), 0);
    for (int i = 0; i < k; ++i) {
        col.freeMap[static_cast<size_t>(i)] = i + 1;
    }
    // Runs over the maximum number of curves, not the number in use, so every slot of the column
    // agrees with the free count.
    for (int c = 0; c < m_maxCurves; ++c) {
        SlotKnots(c, segment).CopyFrom(knots);
    }
    col.fixed.assign(static_cast<size_t>(k), 0);
    cur.knotRefused = false;
    return true;
}

// Sizes the parameters and squared deviations to the points and fills the parameters, by chord
// length or from the given list. The first parameter is 0 in both cases; the first given value is
// ignored.
void KrxFreeParamCrvFitting::SetParameters(Curve& c, const std::vector<double>* given, double targetLength) {
    const int n = c.points != nullptr ? c.points->GetRowCount() : 0;
    c.params.assign(static_cast<size_t>(std::max(n, 0)), 0.0);
    c.sqDev.assign(static_cast<size_t>(std::max(n, 0)), 0.0);
    if (n <= 0) {
        c.targetLength = 0.0;
        return;
    }
    if (given == nullptr) {
        // Running sum of chord lengths: points 3 and then 4 apart get the parameters 0, 3, 7 and a
        // target length of 7.
        for (int i = 1; i < n; ++i) {
            const double* p = c.points->GetRowPointer(i - 1);
            const double* q = c.points->GetRowPointer(i);
            c.params[static_cast<size_t>(i)] = c.params[static_cast<size_t>(i - 1)] + Vec3Distance(p, q);
        }
        c.targetLength = c.params.back();
    } else {
        // A given list that is too short leaves NaN in the remaining parameters, which marks them
        // as missing where a 0 would pass for a real value.
        for (int i = 1; i < n; ++i) {
            c.params[static_cast<size_t>(i)] =
                i < static_cast<int>(given->size()) ? (*given)[static_cast<size_t>(i)]
                                                    : std::numeric_limits<double>::quiet_NaN();
        }
        c.targetLength = targetLength;
    }
}

// Keeps the caller's pointers and does not copy the points, while the parameters, end directions
// and breaks are stored in the curve. A change in the number of points therefore needs a new call.
void KrxFreeParamCrvFitting::AttachPoints(const Krx2AxesArray* points, Krx2AxesArray* directions,
                                          const std::vector<double>* parameters, double targetLength,
                                          const std::vector<int>* breaks) {
    if (currentCurve < 0 || currentCurve >= m_maxCurves) {
        return;
    }
    Curve& c = CurveOf(currentCurve);
    c.points = points;
    c.directions = directions;
    c.prepared = false;
    SetParameters(c, parameters, targetLength);
    // Without directions the end directions keep their former values. With them both are
    // overwritten, so SetEndDirections has to come after the points to take effect.
    if (directions != nullptr && directions->GetRowCount() > 0) {
        UnitOrX(directions->GetRowPointer(0), c.startDir);
        UnitOrX(directions->GetRowPointer(directions->GetRowCount() - 1), c.endDir);
    }
    // Missing breaks mean a single segment starting at point 0. The first break is forced to 0
    // whatever the caller passed.
    c.breaks = breaks != nullptr && !breaks->empty() ? *breaks : std::vector<int>(1, 0);
    c.breaks[0] = 0;
}

void KrxFreeParamCrvFitting::SetPoints(const Krx2AxesArray* points) {
    AttachPoints(points, nullptr, nullptr, 0.0, nullptr);
}

void KrxFreeParamCrvFitting::SetPointsAndDirections(const Krx2AxesArray* points, Krx2AxesArray* directions,
                                                    const std::vector<int>* breaks) {
    AttachPoints(points, directions, nullptr, 0.0, breaks);
}

void KrxFreeParamCrvFitting::SetPointsWithParameters(const Krx2AxesArray* points, Krx2AxesArray* directions,
                                                     const std::vector<double>& parameters, double targetLength,
                                                     const std::vector<int>* breaks) {
    AttachPoints(points, directions, &parameters, targetLength, breaks);
}

// A null argument leaves that end as it is, unlike in SetEndDerivatives, where null removes the
// condition.
void KrxFreeParamCrvFitting::SetEndDirections(const double* start, const double* end) {
    if (currentCurve < 0 || currentCurve >= m_maxCurves) {
        return;
    }
    Curve& c = CurveOf(currentCurve);
    if (start != nullptr) {
        UnitOrX(start, c.startDir);
    }
    if (end != nullptr) {
        UnitOrX(end, c.endDir);
    }
}

void KrxFreeParamCrvFitting::SetEndDerivatives(const double* start, const double* end) {
    if (currentCurve < 0 || currentCurve >= m_maxCurves) {
        return;
    }
    Curve& c = CurveOf(currentCurve);
    c.hasStartD1 = start != nullptr;
    c.hasEndD1 = end != nullptr;
    if (start != nullptr) {
        Vec3Copy(start, c.startD1);
    } else {
        // A second derivative cannot stand without a first one, so removing the first drops both.
        c.hasStartD2 = false;
    }
    if (end != nullptr) {
        Vec3Copy(end, c.endD1);
    } else {
        c.hasEndD2 = false;
    }
}

void KrxFreeParamCrvFitting::SetEndSecondDerivatives(const double* start, const double* end) {
    if (currentCurve < 0 || currentCurve >= m_maxCurves) {
        return;
    }
    Curve& c = CurveOf(currentCurve);
    // Depends on the first-derivative flag, so SetEndDerivatives has to be called before this;
    // otherwise the vector is ignored.
    c.hasStartD2 = start != nullptr && c.hasStartD1;
    c.hasEndD2 = end != nullptr && c.hasEndD1;
    if (c.hasStartD2) {
        Vec3Copy(start, c.startD2);
    }
    if (c.hasEndD2) {
        Vec3Copy(end, c.endD2);
    }
}

void KrxFreeParamCrvFitting::SetClosed(bool closed) {
    if (currentCurve >= 0 && currentCurve < m_maxCurves) {
        CurveOf(currentCurve).closed = closed;
    }
}

void KrxFreeParamCrvFitting::SetJunctionOrders(int order) {
    if (order < 1 || order > 3) {
        return;
    }
    // Fills the slots of all curves and segments but closes no curve, unlike SetJunctionOrder for
    // the last segment.
    std::fill(m_junctionOrders.begin(), m_junctionOrders.end(), order);
}

void KrxFreeParamCrvFitting::SetJunctionOrder(int order, int segment) {
    if (order < 1 || order > 3 || segment < 0 || segment >= m_maxSegments || currentCurve < 0 ||
        currentCurve >= m_maxCurves) {
        return;
    }
    m_junctionOrders[static_cast<size_t>(currentCurve * m_maxSegments + segment)] = order;
    // The junction behind the last segment in use joins the end to the start, so giving it an
    // order closes the curve. With one segment per curve, segment 0 is already that junction.
    if (segment == m_segmentCount - 1) {
        CurveOf(currentCurve).closed = true;
    }
}

void KrxFreeParamCrvFitting::SetJunctionOrderAndDirection(int order, const double* direction, int subIndex,
                                                          int segment) {
    // subIndex must lie below the order: order 2 accepts 0 and 1. Otherwise the whole call is
    // ignored, the order included.
    if (subIndex < 0 || subIndex >= order || direction == nullptr) {
        return;
    }
    SetJunctionOrder(order, segment);
    if (currentCurve >= 0 && currentCurve < m_maxCurves) {
        Curve& c = CurveOf(currentCurve);
        c.junctionSubIndex = subIndex;
        Vec3Copy(direction, c.junctionDirection);
    }
}

void KrxFreeParamCrvFitting::SetKnotConstraints(std::vector<int>& knotNumbers, const Krx2AxesArray& planePoints,
                                                const Krx2AxesArray& planeNormals) {
    if (knotNumbers.empty() || currentCurve < 0 || currentCurve >= m_maxCurves) {
        return;
    }
    Curve& c = CurveOf(currentCurve);
    const int count = static_cast<int>(knotNumbers.size());
    // The swap takes over the caller's list without copying and replaces the curve's former one,
    // which lands in knotNumbers and is cleared there.
    c.constraintKnots.swap(knotNumbers);
    knotNumbers.clear();
    c.hard.assign(static_cast<size_t>(count), 0);
    const int column = CurrentColumn();
    c.constraintColumns.assign(static_cast<size_t>(count), column);
    m_knotConstraintCount += count;
    // Planes start as NaN, so a constraint without a matching row of three columns stays
    // recognisably unset and is not taken for a plane through the origin.
    c.planePoints.assign(static_cast<size_t>(3 * count), std::numeric_limits<double>::quiet_NaN());
    c.planeNormals.assign(static_cast<size_t>(3 * count), std::numeric_limits<double>::quiet_NaN());
    for (int j = 0; j < count; ++j) {
        if (j < planePoints.GetRowCount() && planePoints.GetColumnCount() >= 3) {
            Vec3Copy(planePoints.GetRowPointer(j), &c.planePoints[static_cast<size_t>(3 * j)]);
        }
        if (j < planeNormals.GetRowCount() && planeNormals.GetColumnCount() >= 3) {
            double* nrm = &c.planeNormals[static_cast<size_t>(3 * j)];
            Vec3Copy(planeNormals.GetRowPointer(j), nrm);
            // A shorter normal is stored as it came, since dividing by a near-zero length would
            // give a meaningless direction.
            if (Vec3Length(nrm) >= 1e-12) {
                Vec3Normalize(nrm);
            }
        }
        // From 1-based knot number to 0-based free index. A number outside the column sets no
        // flag, though its constraint is stored.
        const int free = c.constraintKnots[static_cast<size_t>(j)] - 1;
        Column& col = m_columns[static_cast<size_t>(column)];
        if (free >= 0 && free < static_cast<int>(col.fixed.size())) {
            col.fixed[static_cast<size_t>(free)] = 1;
        }
    }
}

// Appends one constraint to the curve's parallel lists, where SetKnotConstraints replaces them. A
// normal that is too short still adds the constraint; only the return value tells.
bool KrxFreeParamCrvFitting::AddKnotConstraint(int knotNumber, const double* planePoint, const double* planeNormal,
                                               bool hard) {
    if (currentCurve < 0 || currentCurve >= m_maxCurves || planePoint == nullptr || planeNormal == nullptr) {
        return false;
    }
    Curve& c = CurveOf(currentCurve);
    c.constraintKnots.push_back(knotNumber);
    // Pads the column list with 0 up to the new entry's position, so that the push below lands at
    // the same index as the knot number.
    c.constraintColumns.resize(c.constraintKnots.size() - 1, 0);
    c.constraintColumns.push_back(CurrentColumn());
    c.hard.push_back(hard ? 1 : 0);
    for (int a = 0; a < 3; ++a) {
        c.planePoints.push_back(planePoint[a]);
    }
    double nrm[3];
    Vec3Copy(planeNormal, nrm);
    const bool ok = Vec3Length(nrm) >= 1e-12;
    if (ok) {
        Vec3Normalize(nrm);
    }
    for (int a = 0; a < 3; ++a) {
        c.planeNormals.push_back(nrm[a]);
    }
    m_knotConstraintCount += 1;
    const int free = knotNumber - 1;
    Column& col = m_columns[static_cast<size_t>(CurrentColumn())];
    if (free >= 0 && free < static_cast<int>(col.fixed.size())) {
        col.fixed[static_cast<size_t>(free)] = 1;
    }
    return ok;
}

// Takes the segment out of the flat index: with 3 segments per curve, currentSegment 5 gives
// column 2. Joined segments share the single column 0.
int KrxFreeParamCrvFitting::CurrentColumn() const {
    if (m_combined || m_segmentCount < 1 || currentSegment < 0) {
        return 0;
    }
    return currentSegment % m_segmentCount;
}

bool KrxFreeParamCrvFitting::Reset(int curves, int segments) {
    // Comes first because it puts the per-column set-up back; done later, it would bring back what
    // the steps below clear.
    LeaveCombined();
    const int nc = curves <= 0 ? m_maxCurves : curves;
    const int ns = segments <= 0 ? m_maxSegments : segments;
    if (nc > m_maxCurves) {
        return false;
    }
    m_curveCount = nc;
    if (ns > m_maxSegments) {
        return false;
    }
    m_segmentCount = ns;
    for (Column& col : m_columns) {
        // Opens the column: the next SetKnotVector may bring any number of interior knots and sets
        // it for all curves.
        col.freeCount = -1;
    }
    std::fill(m_junctionOrders.begin(), m_junctionOrders.end(), 1);
    // Clears end derivatives, constraints and closure for every curve, in use or not. Points,
    // parameters and end directions stay until they are set again.
    for (auto& c : m_curves) {
        c->hasStartD1 = c->hasEndD1 = c->hasStartD2 = c->hasEndD2 = false;
        c->constraintKnots.clear();
        c->constraintColumns.clear();
        c->hard.clear();
        c->planePoints.clear();
        c->planeNormals.clear();
        c->knotRefused = false;
        c->closed = false;
    }
    currentCurve = 0;
    currentSegment = 0;
    return true;
}

// ---------------------------------------------------------------- results

double KrxFreeParamCrvFitting::GetMaxDeviation(int curve, KrxCurve* other) {
    if (curve < 0 || curve >= m_curveCount) {
        return 0.0;
    }
    Curve& c = CurveOf(curve);
    const int n = c.points != nullptr ? c.points->GetRowCount() : 0;
    // The end points are not measured, so fewer than three points leave nothing to do. The 0
    // returned here and above means "not measured" as well as "no deviation".
    if (n < 3 || static_cast<int>(c.params.size()) < n) {
        return 0.0;
    }
    KrxCurve* measured = other;
    if (measured == nullptr) {
        if (m_output == nullptr) {
            return 0.0;
        }
        measured = &m_output[curve];
    }
    auto* form = dynamic_cast<KrxNurbsMonoForm*>(measured);
    // Section planes need both directions and a curve of the NURBS form; any other curve type is
    // measured by normal projection even when directions exist.
    const bool planes = c.directions != nullptr && form != nullptr;
    KrxCrvPlaneIntersect intersector;
    std::unique_ptr<KrxNormalProjOnCrv> projector;
    if (planes) {
        intersector.SetCurve(form);
    } else {
        projector = std::make_unique<KrxNormalProjOnCrv>(measured);
    }
    double worst = 0.0;
    for (int i = 1; i <= n - 2; ++i) {
        const double* P = c.points->GetRowPointer(i);
        // The stored parameter is the starting guess, and the one found replaces it below, so a
        // later call starts from the refined value. Measuring against another curve overwrites the
        // stored parameters too.
        double t = c.params[static_cast<size_t>(i)];
        Krx3DPoint point(P[0], P[1], P[2]);
        if (planes) {
            const double* D = c.directions->GetRowPointer(i);
            intersector.IntersectNear(point, Krx3DVector(D[0], D[1], D[2]), t);
        } else {
            projector->ProjectPointFrom(point, t);
        }
        c.params[static_cast<size_t>(i)] = t;
        double C[3];
        measured->Evaluate(t, C);
        // Compares squared distances, so that a single root after the loop is enough.
        worst = std::max(worst, Vec3SquaredDistance(C, P));
    }
    return std::sqrt(worst);
}

// ------------------------------------------------------------- stop tests

double KrxFreeParamCrvFitting::GetColumnDeviation(int column) const {
    (void)column;  // one segment per curve: the column holds every curve
    // Works on the squared deviations already stored and measures nothing itself, so the result is
    // only as fresh as they are. The first and last point of each curve are left out.
    double worst = 0.0;
    for (int ci = 0; ci < m_curveCount; ++ci) {
        const Curve& c = CurveOf(ci);
        const int n = static_cast<int>(c.sqDev.size());
        for (int i = 1; i <= n - 2; ++i) {
            worst = std::max(worst, c.sqDev[static_cast<size_t>(i)]);
        }
    }
    return std::sqrt(worst);
}

// Tells whether the current solve is too far off to go on. The bound tightens with the number of
// Jacobians, so a solve has time to converge before it is judged strictly.
bool KrxFreeParamCrvFitting::IsDeviationOutOfBounds() {
    // -2 stands for no column out of tolerance, and remains the answer during the first five
    // Jacobian counts, 0 to 4.
    m_worstColumn = -2;
    if (m_jacobianCounter < 5) {
        return false;
    }
    // Halves with each Jacobian: 1024.999999 times the tolerance at count 5, 512.999999 at 6,
    // 1.999999 at 15. From count 35 the first term is below 0.000001, so the bound falls just
    // under the tolerance itself.
    const double bound = (1024.0 * std::pow(0.5, m_jacobianCounter - 5) + 0.999999) * tolerance;
    for (int j = 0; j < m_segmentCount; ++j) {
        const double D = GetColumnDeviation(j);
        // Keeps the first column above the tolerance, not the one with the largest deviation. It
        // is recorded even when the bound is not exceeded and the answer is false.
        if (m_worstColumn == -2 && D > tolerance) {
            m_worstColumn = j;
        }
        if (D > bound) {
            return true;
        }
    }
    return false;
}
