/*
 * Bulges a chain of surface strips across their V direction, in place, either by pushing one row
 * of control points along the surface normals or by bending each column of control points into an
 * arc. The strips are first copied and raised in V order, and their boundary lengths are summed so
 * that a value can run from start to end over the whole chain. A main pass then shapes the
 * columns, with normals read from the unaltered copies. For heights, a second pass moves the
 * columns where strips meet, which the main pass left alone. It must come second, because it reads
 * the neighbouring columns already moved.
 */
#include "operators/base/HevKrOverCrowning.h"

#include <cmath>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "kernel/curves/KrxArcApproximation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// The returned curve is adopted, so it is released here. A strip without one counts as length 0
// and takes no share of the chain.
double BoundaryLength(const KrxNurbsDiPar& strip) {
    HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(strip.GetBoundaryCurve(1));
    return curve ? curve->GetFormLength(0) : 0.0;
}

Krx3DPoint ControlPoint(const KrxNurbsDiPar& s, int i, int j) {
    Krx3DPoint p;
    s.GetControlPoint(i, j, p);
    return p;
}

// Makes the column's inner rows a circular arc of radius r from the first to
// the last control point; false (rows straight) when the arc cannot be made.
bool MakeCircularSection(KrxNurbsDiPar& strip, int i, double r, Krx3DVector normal) {
    // The caller makes sure of at least six rows, so rows 1 to 4 exist and, with exactly six, the
    // end rows stay put.
    const int last = strip.GetNumberOfControlPointsV() - 1;
    const Krx3DPoint p0 = ControlPoint(strip, i, 0);
    const Krx3DPoint pl = ControlPoint(strip, i, last);
    const double chord = (pl - p0).Length();
    normal.Normalize();
    // The centre lies on the side opposite the bulge, so a positive radius bulges towards the
    // surface normal and a negative one away from it.
    if (r > 0.0) normal = -normal;
    // Squared distance from the chord's middle to the centre: r = 5 and chord 6 give 25 - 9 = 16,
    // a centre 4 away. With chord 12 it is 25 - 36, below zero: no circle that small spans the
    // ends, and the rows go straight.
    const double h2 = r * r - 0.25 * chord * chord;
    bool made = false;
    if (h2 >= 0.0 && chord > 0.0 && normal.Length() > 0.0) {
        const Krx3DPoint centre = (p0 + pl) * 0.5 + normal * std::sqrt(h2);
        const Krx3DVector tangent = -(((pl - p0).Cross(normal)).Cross(centre - p0));
        if (tangent.Length() > 0.0) {
            Krx3DPoint a = p0 + tangent.GetNormalized() * (0.2 * chord);
            Krx3DPoint b2, b3, b4;
            try {
                KrxOrder6Circle::Compute(p0, a, b2, b3, b4, pl);
                const Krx3DPoint rows[4] = {a, b2, b3, b4};
                bool finite = true;
                for (const Krx3DPoint& p : rows)
                    for (int k = 0; k < 3; ++k) finite = finite && std::isfinite(p[k]);
                // All four points are checked before the first is stored, so a failed arc never
                // leaves a column half written.
                if (finite) {
                    for (int k = 0; k < 4; ++k) strip.SetControlPoint(i, k + 1, rows[k]);
                    made = true;
                }
            } catch (const HevKrException&) {
                made = false;
            }
        }
    }
    if (!made) {
        for (int k = 1; k <= 4; ++k) {
            const double w = 0.2 * k;
            strip.SetControlPoint(i, k, p0 * (1.0 - w) + pl * w);
        }
    }
    return made;
}

// Distance of the column's middle control point from the line through its
// first and third control points.
double MiddleRowDistance(const KrxNurbsDiPar& s, int i) {
    // For a middle point that was pushed squarely off a straight column this gives back the push:
    // (0,0), (5,3), (10,0) yield 3.
    const Krx3DLine line(ControlPoint(s, i, 0), ControlPoint(s, i, 2));
    return line.DistanceTo(ControlPoint(s, i, 1));
}

// Moves one junction column's control point of the moved row.
void MoveJunctionPoint(KrxNurbsDiPar& s, int column, int movedRow, const Krx3DVector& normal, bool smooth,
                       const Krx3DLine& neighbours, int type, bool sameValues, double g) {
    Krx3DPoint p = ControlPoint(s, column, movedRow);
    if (smooth) {
        const Krx3DLine along(p, normal);
        double tOther = 0.0, tThis = 0.0;
        int status = 0;
        along.DistanceToLine(neighbours, tOther, tThis, status);
        // Parallel lines have no nearest point: the point stays.
        if (status == 1) along.PointAt(tThis, p);
    } else if (type == kOverCrowningHeight) {
        p = p + normal * g;
    } else if (sameValues) {
        const double chord = (ControlPoint(s, column, s.GetNumberOfControlPointsV() - 1) - ControlPoint(s, column, 0))
                                 .Length();
        p = p + normal * (g * chord);
    } else {
        // Here the value was measured on neighbouring columns and is already a length, so it is
        // not scaled by the chord again.
        p = p + normal * g;
    }
    s.SetControlPoint(column, movedRow, p);
}

}  // namespace

// The radius type ignores `row`; the height types move only row 1 or 2. An unusable strip anywhere
// in the chain makes the call return before any strip is changed.
void ApplyOverCrowning(HevKrConfig* /*config*/, int row, int type, double start, double end, bool closed,
                       const std::vector<double>& segmentValues, std::vector<HevKrRefPtr<KrxNurbsDiPar>>& strips,
                       const std::vector<double>* /*unused*/, double junctionDistance, double smoothingLimit) {
    const int count = static_cast<int>(strips.size());
    if (count == 0) return;
    for (const auto& s : strips)
        if (!s || s->GetDimension() != 3 || s->GetNumberOfControlPointsV() < 2) return;

    // 1. Copies for the normals, raised V order, boundary lengths.
    std::vector<KrxNurbsDiPar> copies;
    copies.reserve(count);
    std::vector<double> lengths(count, 0.0);
    double total = 0.0;
    for (int k = 0; k < count; ++k) {
        copies.emplace_back(*strips[k]);
        // A strip with two V rows gets six for an arc, or three for a height, which gives it a
        // middle row to move.
        strips[k]->ElevateOrderV(type == kOverCrowningRadius ? 4 : 1);
        lengths[k] = BoundaryLength(*strips[k]);
        total += lengths[k];
    }

    // 2. The values used.
    double a = start, b = end;
    // On a three-row column with equal weights the middle point has weight 0.5 at mid-parameter,
    // so it must move twice the height wanted: a push of 6 lifts the curve by 3.
    if (type != kOverCrowningRadius && row == 1) {
        a = 2.0 * start;
        b = 2.0 * end;
    }

    // 3. Main pass.
    int failures = 0;
    double before = 0.0;
    for (int k = 0; k < count; ++k) {
        KrxNurbsDiPar& s = *strips[k];
        const int nU = s.GetNumberOfControlPointsU();
        const int nV = s.GetNumberOfControlPointsV();
        const bool firstOpen = (k == 0 && !closed);
        const bool lastOpen = (k == count - 1 && !closed);
        // For heights, columns at a junction are left to the second pass; only the free ends of an
        // open chain are included here. Arcs are made on every column.
        const int first = (firstOpen || type == kOverCrowningRadius) ? 0 : 1;
        const int bound = (lastOpen || type == kOverCrowningRadius) ? nU : nU - 1;
        for (int i = first; i < bound; ++i) {
            double h = 0.0;
            // The position within a strip goes by column index, not by measured length. For arcs
            // on strips of lengths 10 and 30, column 2 of 5 on the second gives (0.5 * 30 + 10) /
            // 40 = 0.625; radii from 4 to 12 then give 9. A chain of no length uses the start
            // value.
            if (bound >= 2 && total > 0.0)
                h = ((static_cast<double>(i) / (bound - 1)) * lengths[k] + before) / total;
            // The Greville abscissa is the U parameter that belongs to control point i, so the
            // normal is taken where that column acts.
            const double uv[2] = {s.GetKnotVectorU().GetGrevilleAbscissa(i), s.GetStartV()};
            Krx3DPoint point;
            Krx3DVector normal;
            copies[k].EvaluatePointNormalTo(uv, point, normal);
            if (type == kOverCrowningRadius) {
                if (nV < 6 || !MakeCircularSection(s, i, start + (end - start) * h, normal)) ++failures;
                continue;
            }
            double offset = a + (b - a) * h;
            const Krx3DPoint p0 = ControlPoint(s, i, 0);
            const Krx3DPoint pl = ControlPoint(s, i, nV - 1);
            // The value is a fraction of the column's chord here: 0.1 on a chord of 20 moves the
            // point by 2.
            if (type == kOverCrowningRelativeHeight) offset *= (pl - p0).Length();
            if (row == 1) {
                s.SetControlPoint(i, 1, ControlPoint(s, i, 1) + normal * offset);
            } else if (row == 2) {
                s.SetControlPoint(i, 2, pl + normal * offset);
            }
        }
        before += lengths[k];
    }
    // Posted once, however many columns failed; the strips are kept.
    if (failures > 0) PostErrorMessage("RadiusOverCrowningFailed", "ZorFlangeDlgWnd", 2);

    // 4. Junction pass (heights only).
    if (type == kOverCrowningRadius || (row != 1 && row != 2)) return;
    const int movedRow = row;
    const bool sameValues = (start == end);
    for (int k = 0; k < count; ++k) {
        int m = k + 1;
        // In a closed chain the last strip meets the first; a single closed strip is its own
        // neighbour, so both references name the same surface.
        if (m == count) {
            if (!closed) break;
            m = 0;
        }
        KrxNurbsDiPar& sk = *strips[k];
        KrxNurbsDiPar& sm = *strips[m];
        const int nU = sk.GetNumberOfControlPointsU();
        if (nU < 2 || sm.GetNumberOfControlPointsU() < 2) continue;
        Krx3DPoint p, q;
        Krx3DVector n1, n2;
        const double uvK[2] = {sk.GetEndU(), sk.GetStartV()};
        const double uvM[2] = {sm.GetStartU(), sm.GetStartV()};
        sk.EvaluatePointNormalTo(uvK, p, n1);
        sm.EvaluatePointNormalTo(uvM, q, n2);
        const bool touch = p.DistanceTo(q) < junctionDistance;
        if (touch) {
            // Strips that touch share one direction. If their normals oppose, as (0,0,1) and
            // (0,0,-1), the second is flipped for the average and each strip keeps its own sign.
            if (n1.Dot(n2) > 0.0) {
                n1 = (n1 + n2) * 0.5;
                n2 = n1;
            } else {
                const Krx3DVector d = (n1 - n2) * 0.5;
                n1 = d;
                n2 = -d;
            }
        }
        double g = a;
        // With differing values there is no single height for a junction, so the mean of the
        // distances in the columns on either side is used.
        if (!sameValues) {
            const double dm = sm.GetNumberOfControlPointsU() > 1 ? MiddleRowDistance(sm, 1) : 0.0;
            const double dk = nU > 2 ? MiddleRowDistance(sk, nU - 2) : MiddleRowDistance(sk, 0);
            g = 0.5 * (dm + dk);
        }
        // Joins the moved-row points next to the junction on both sides; smoothing slides the
        // junction point along its normal to where it comes nearest this line.
        const Krx3DLine neighbours(ControlPoint(sk, std::max(nU - 2, 0), movedRow), ControlPoint(sm, 1, movedRow));
        // Entry k belongs to the junction after strip k; a missing entry counts as 0, so any
        // positive limit then smooths a touching junction.
        const double value = k < static_cast<int>(segmentValues.size()) ? segmentValues[k] : 0.0;
        const bool smooth = touch && smoothingLimit > value;
        MoveJunctionPoint(sk, nU - 1, movedRow, n1, smooth, neighbours, type, sameValues, g);
        MoveJunctionPoint(sm, 0, movedRow, n2, smooth, neighbours, type, sameValues, g);
    }
}
