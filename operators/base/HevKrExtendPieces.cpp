/*
 * Works out how a face is carried on past its boundary. The side and end found by
 * HevKrExtendBoundarySide are the values HevKrSampleExtendRows takes, and that calls
 * HevKrExtendIsoAcross for one lengthened iso-curve per boundary sample. The intervals recorded on
 * the way in HevKrExtendPieceSide are the input of HevKrExtendCornerSurface, so both neighbouring
 * pieces must be sampled before their corner is built. HevKrJoinExtendBodies comes last and merges
 * finished bodies.
 */
#include "operators/base/HevKrExtendPieces.h"

#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxNurbsDiParExtrapolate.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

#include <algorithm>
#include <cmath>

void HevKrExtendBoundarySide(const KrxNurbsPCurve& curve, int& side, bool& atStart) {
    KrxNurbsMonoForm* c = curve.GetParameterCurvePtr();
    KrxNurbsDiPar* s = curve.GetSurfacePtr();
    side = 0;
    atStart = true;
    if (c == nullptr || s == nullptr) return;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    s->GetDomain(u0, u1, v0, v1);
    double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
    for (int i = 0; i < c->GetNumberOfControlPoints(); ++i) {
        std::vector<double> q;
        c->GetControlPoint(0, i, q);
        if (q.size() < 2) continue;
        uMin = std::min(uMin, q[0]);
        uMax = std::max(uMax, q[0]);
        vMin = std::min(vMin, q[1]);
        vMax = std::max(vMax, q[1]);
    }
    // Measured relative to the domain, so that stretched parameters do not
    // decide.
    const double uRange = (uMax - uMin) / std::max(1e-300, u1 - u0);
    const double vRange = (vMax - vMin) / std::max(1e-300, v1 - v0);
    // On a domain of 10 by 1000, a curve spanning 1 in u and 50 in v gives 0.1 and 0.05, so v
    // counts as constant although it moves farther in raw parameters. A tie goes to side 0.
    if (uRange <= vRange) {
        side = 0;
        // The middle of the box picks the nearer end: on a domain from 0 to 10, a middle of 2
        // means the start, and so does exactly 5.
        atStart = std::fabs(0.5 * (uMin + uMax) - u0) <= std::fabs(0.5 * (uMin + uMax) - u1);
    } else {
        side = 1;
        atStart = std::fabs(0.5 * (vMin + vMax) - v0) <= std::fabs(0.5 * (vMin + vMax) - v1);
    }
}

// Two different objects can still stand for one face, hence the HasSameImpl test after the pointer
// comparison. Null matches nothing, not even another null.
bool HevKrExtendSameFace(const HevKrRefPtr<HevKrTopObject>& a, const HevKrRefPtr<HevKrTopObject>& b) {
    if (!a || !b) return false;
    if (a.Get() == b.Get()) return true;
    const auto* cell = dynamic_cast<const HevKrTopCell*>(a.Get());
    return cell != nullptr && cell->HasSameImpl(b.Get());
}

// Works in two passes: trial extensions locate the parameter at the requested arc length, then a
// final extrapolation covers just the stretch from boundary to there. A failure can come after
// direction and reached were written, so use them only with a non-null result.
HevKrRefPtr<KrxNurbsMonoForm> HevKrExtendIsoAcross(const KrxNurbsDiPar& surface, double along, bool fixedU,
                                                  double boundary, bool atStart, double length, int mode,
                                                  Krx3DVector& direction, double& reached) {
    HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface.GetIsoCurve(along, fixedU));
    if (!iso) return iso;
    std::vector<double> P, D;
    iso->EvaluateForms(boundary, P, D);
    if (D.size() < 3) return HevKrRefPtr<KrxNurbsMonoForm>();
    const Krx3DVector d(D[0], D[1], D[2]);
    const double speed = d.Length();
    // The negated comparison also rejects a NaN speed, which is a divisor below.
    if (!(speed > 1e-12)) return HevKrRefPtr<KrxNurbsMonoForm>();
    // Outward: against the iso-curve's running sense on a start side.
    direction = d * ((atStart ? -1.0 : 1.0) / speed);
    // The parameter at the length, found on a generous extension first.
    double reach = 1.5 * length / speed;
    bool found = false;
    // The speed at the boundary gives the first guess: length 10 at speed 2 starts with a reach of
    // 7.5, and the sixth and last attempt tries 240.
    for (int attempt = 0; attempt < 6 && !found; ++attempt, reach *= 2.0) {
        // Extrapolates a copy, so that iso enters the final cut unchanged by the trials.
        KrxNurbsMonoForm probeSource(*iso);
        const double a = atStart ? boundary - reach : boundary;
        const double b = atStart ? boundary : boundary + reach;
        KrxMonoFormExtrapolation probe(&probeSource, a, b, 0, mode);
        probe.SetJunctionKnots(0);
        probe.Compute();
        HevKrRefPtr<KrxNurbsMonoForm> extended;
        probe.GetResult(extended);
        if (!extended) continue;
        KrxCurveLength measure(extended.Get(), 0, 0.001);
        // An extension shorter than the wanted length cannot contain the parameter, so the next
        // attempt doubles the reach.
        if (measure.GetTotalLength() < length) continue;
        // Negative on the start side: the parameter moves outward.
        reached = measure.ParameterAtLength(boundary, atStart ? -length : length);
        found = std::isfinite(reached);
    }
    if (!found) return HevKrRefPtr<KrxNurbsMonoForm>();
    // On a start side reached lies below boundary, so min and max keep the interval ascending.
    KrxMonoFormExtrapolation cut(iso.Get(), std::min(boundary, reached), std::max(boundary, reached), 0, mode);
    cut.SetJunctionKnots(0);
    cut.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> result;
    cut.GetResult(result);
    return result;
}

// Takes the row size from the first row and relies on the others matching it, which
// HevKrSampleExtendRows checks before storing a row: 3 rows of 4 points give 36 values.
std::vector<double> HevKrExtendRows::ControlPoints() const {
    std::vector<double> points;
    if (rows.empty()) return points;
    const int crossCount = rows.front()->GetNumberOfControlPoints();
    for (const auto& row : rows) {
        for (int j = 0; j < crossCount; ++j) {
            Krx3DPoint q;
            row->GetControlPoint(0, j, q);
            points.insert(points.end(), {q[0], q[1], q[2]});
        }
    }
    return points;
}

// The order of onCurve matters, since its first and last entries become the ends of the piece. On
// failure rows can hold a partial set and pieceSide.valid is left untouched, so pass in a fresh
// pieceSide.
bool HevKrSampleExtendRows(const KrxNurbsMonoForm& curve2D, const KrxNurbsDiPar& surface,
                           const std::vector<double>& onCurve, int side, bool atStart, double length, int mode,
                           HevKrExtendPieceSide& pieceSide, HevKrExtendRows& rows) {
    rows.rows.clear();
    rows.parameters.clear();
    double accumulated = 0.0, previousAlong = 0.0;
    for (std::size_t k = 0; k < onCurve.size(); ++k) {
        std::vector<double> uv;
        curve2D.EvaluateForms(onCurve[k], uv);
        if (uv.size() < 2) return false;
        // Splits the point into the coordinate that advances and the one across: on side 0, (0, 7)
        // gives along 7 and boundary 0. Both are read anew per sample, so a boundary that is not
        // exactly straight in parameters is still followed.
        const double along = side == 0 ? uv[1] : uv[0];
        const double boundary = side == 0 ? uv[0] : uv[1];
        Krx3DVector direction;
        double reached = boundary;
        // The iso-curve across the boundary at the along coordinate runs in
        // u at a fixed v when u is constant along the boundary.
        HevKrRefPtr<KrxNurbsMonoForm> row = HevKrExtendIsoAcross(surface, along, side == 1, boundary, atStart,
                                                                 length, mode, direction, reached);
        if (!row || (!rows.rows.empty() &&
                     row->GetNumberOfControlPoints() != rows.rows.front()->GetNumberOfControlPoints())) {
            return false;
        }
        double r0 = 0.0, r1 = 0.0;
        row->GetDomain(r0, r1);
        Krx3DPoint onBoundary;
        const double at[2] = {side == 0 ? boundary : along, side == 0 ? along : boundary};
        surface.EvaluatePointTo(at, onBoundary);
        if (k == 0) {
            pieceSide.firstDirection = direction;
            pieceSide.firstInterval[0] = r0;
            pieceSide.firstInterval[1] = r1;
            pieceSide.firstPoint = onBoundary;
        }
        // Overwritten on each pass, so the values of the last sample remain after the loop.
        pieceSide.lastDirection = direction;
        pieceSide.lastInterval[0] = r0;
        pieceSide.lastInterval[1] = r1;
        pieceSide.lastPoint = onBoundary;
        // Absolute steps keep the row parameters from decreasing when the boundary runs backward:
        // along values 5, 3, 2 give 0, 2, 3.
        if (k > 0) accumulated += std::fabs(along - previousAlong);
        previousAlong = along;
        rows.rows.push_back(row);
        rows.parameters.push_back(accumulated);
    }
    if (rows.rows.size() < 2 || !(accumulated > 0.0)) return false;
    pieceSide.valid = true;
    pieceSide.side = side;
    return true;
}

bool HevKrExtendCrossPolygonsShort(const KrxNurbsDiPar& surface, double length) {
    double a0 = 0.0, a1 = 0.0, c0 = 0.0, c1 = 0.0;
    surface.GetDomain(a0, a1, c0, c1);
    // Holds u fixed, so the surface must run along the boundary in u and across it in v. For a
    // length of 5, a polygon of 100 passes and one of 101 fails.
    for (double f : {0.1, 0.9}) {
        HevKrRefPtr<KrxNurbsMonoForm> iso =
            HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface.GetIsoCurve(a0 + f * (a1 - a0), true));
        if (!iso || iso->ControlPolygonLength(0, 0, iso->GetNumberOfControlPoints() - 1) > 20.0 * length) {
            return false;
        }
    }
    return true;
}

HevKrRefPtr<KrxNurbsDiPar> HevKrExtendCornerSurface(KrxNurbsDiPar& surface, const HevKrExtendPieceSide& before,
                                                    const HevKrExtendPieceSide& after, int mode) {
    // The pieces must lie on different sides, because only before.side is tested and after takes
    // the other role.
    const HevKrExtendPieceSide& uSide = before.side == 0 ? before : after;  // u constant: extends in u
    const HevKrExtendPieceSide& vSide = before.side == 0 ? after : before;
    // The corner sits where before ends and after begins. With before on side 1 and after on side
    // 0, u comes from the first interval of after and v from the last interval of before.
    const double* uInterval = &before == &uSide ? uSide.lastInterval : uSide.firstInterval;
    const double* vInterval = &before == &vSide ? vSide.lastInterval : vSide.firstInterval;
    KrxNurbsDiPar source(surface);
    KrxNurbsDiParExtrapolation corner(&source, uInterval[0], uInterval[1], vInterval[0], vInterval[1], false, mode);
    corner.Compute();
    HevKrRefPtr<KrxNurbsDiPar> result;
    corner.GetResult(result);
    if (result) {
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        result->GetDomain(u0, u1, v0, v1);
        // An extension that did not reach the corner is no corner patch.
        if (std::fabs(u0 - uInterval[0]) > 0.001 || std::fabs(u1 - uInterval[1]) > 0.001 ||
            std::fabs(v0 - vInterval[0]) > 0.001 || std::fabs(v1 - vInterval[1]) > 0.001) {
            result.Reset();
        }
    }
    return result;
}

HevKrRefPtr<HevKrTopObject> HevKrJoinExtendBodies(std::vector<HevKrRefPtr<HevKrTopObject>> bodies,
                                                  const HevKrRefPtr<HevKrTopObject>& keptSupport,
                                                  HevKrJournal* journal, double tolerance) {
    // The list was passed by value, so the caller's own list does not gain the support. With no
    // bodies and no support the result stays null.
    if (keptSupport) bodies.push_back(keptSupport);
    HevKrRefPtr<HevKrTopObject> result;
    if (bodies.size() == 1) {
        result = bodies.front();
    } else if (bodies.size() > 1) {
        HevKrTopAssembleOperator joiner(bodies, journal);
        joiner.SetTolerances(tolerance, 0.001);
        if (joiner.Execute()) joiner.GetResult(result);
    }
    return result;
}
