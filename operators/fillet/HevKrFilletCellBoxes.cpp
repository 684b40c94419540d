/*
 * Reduces a surface to axis-aligned boxes, so that later tests on a pair of surfaces need only
 * compare numbers. Control points give one box for the whole surface, and evaluated samples give a
 * grid of smaller cells for distance tests. For ball centres, the control net's differences bound
 * the derivative directions, interval cross products turn these into a box of the unit normal, and
 * that box shifts the control box to both sides. The run test takes those normal boxes as input,
 * so the centre boxes of both surfaces must be made first.
 */
#include "operators/fillet/HevKrFilletCellBoxes.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// A fresh box is inverted (lo at 1e300, hi at -1e300), so the first point sets both bounds. A NaN
// coordinate fails both comparisons and leaves its axis as it was; an infinite one would be taken
// in.
void HevKrFilletBox::Add(const double* p) {
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
    }
}

// An empty box stays invalid, as any ordinary margin is lost in rounding against 1e300.
void HevKrFilletBox::Grow(double margin) {
    for (int k = 0; k < 3; ++k) {
        lo[k] -= margin;
        hi[k] += margin;
    }
}

bool HevKrFilletBox::Intersects(const HevKrFilletBox& o) const {
    for (int k = 0; k < 3; ++k) {
        // The comparisons are strict, so boxes that only share a face or a corner count as
        // intersecting.
        if (lo[k] > o.hi[k] || o.lo[k] > hi[k]) return false;
    }
    return true;
}

double HevKrFilletBox::DistanceTo(const HevKrFilletBox& o) const {
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
        // At most one of the two differences is positive for valid boxes, and neither is where the
        // intervals overlap, hence the 0. Gaps of 3 in x and 4 in y give a distance of 5. Against
        // an empty box the squares overflow to infinity, so it is never within a finite distance.
        const double g = std::max({0.0, lo[k] - o.hi[k], o.lo[k] - hi[k]});
        s += g * g;
    }
    return std::sqrt(s);
}

HevKrFilletBox HevKrFilletControlBox(const KrxNurbsDiPar& s) {
    HevKrFilletBox box;
    for (int i = 0; i < s.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < s.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            s.GetControlPoint(i, j, p);
            double c[3];
            p.GetCoordinates(c);
            // The three coordinates are tested together, so that a point with one bad coordinate
            // adds nothing. With no finite point the box stays invalid, which the callers check
            // for.
            if (std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2])) box.Add(c);
        }
    }
    return box;
}

std::vector<HevKrFilletBox> HevKrFilletCells(const KrxNurbsDiPar& s, double cellLength) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    s.GetDomain(u0, u1, v0, v1);
    const HevKrFilletBox whole = HevKrFilletControlBox(s);
    std::vector<HevKrFilletBox> cells;
    if (!whole.Valid()) return cells;
    double diagonal = 0.0;
    for (int k = 0; k < 3; ++k) diagonal = std::max(diagonal, whole.hi[k] - whole.lo[k]);
    // Despite its name, the diagonal is the longest side of the box. A side of 10 with a cell
    // length of 3 gives ceil(3.33) = 4 cells each way, so m = 16 and 17 x 17 samples. The floor of
    // 1e-9 keeps a zero cell length out of the division.
    const int n = std::max(1, std::min(32, static_cast<int>(std::ceil(diagonal / std::max(cellLength, 1e-9)))));
    const int sub = 4;
    const int m = n * sub;
    std::vector<double> points(std::size_t((m + 1) * (m + 1) * 3));
    for (int i = 0; i <= m; ++i) {
        for (int j = 0; j <= m; ++j) {
            const double uv[2] = {u0 + (u1 - u0) * i / m, v0 + (v1 - v0) * j / m};
            std::vector<double> S;
            s.EvaluatePoint(uv, S);
            // Samples are stored row by row, m + 1 to a row and three numbers each; the evaluation
            // must yield at least three values.
            std::copy(S.begin(), S.begin() + 3, points.begin() + 3 * (i * (m + 1) + j));
        }
    }
    for (int ci = 0; ci < n; ++ci) {
        for (int cj = 0; cj < n; ++cj) {
            HevKrFilletBox cell;
            // Both ends are included, so neighbouring cells share their border samples and no
            // strip between them is left out.
            for (int i = ci * sub; i <= (ci + 1) * sub; ++i) {
                for (int j = cj * sub; j <= (cj + 1) * sub; ++j) {
                    cell.Add(&points[std::size_t(3 * (i * (m + 1) + j))]);
                }
            }
            double spacing = 0.0;
            for (int k = 0; k < 3; ++k) spacing = std::max(spacing, cell.hi[k] - cell.lo[k]);
            // The longest side over sub approximates the sample spacing: a cell 8 long has samples
            // about 2 apart and grows by 0.5.
            cell.Grow(0.25 * spacing / sub);
            cells.push_back(cell);
        }
    }
    return cells;
}

// Tests the full product of the lists: two surfaces at the 32 x 32 limit make 1024 x 1024 pairs.
// Use HevKrAnyCloseCells where only existence matters.
int HevKrCountCloseCellPairs(const std::vector<HevKrFilletBox>& a, const std::vector<HevKrFilletBox>& b,
                             double distance) {
    int count = 0;
    for (const HevKrFilletBox& x : a) {
        for (const HevKrFilletBox& y : b) {
            if (x.DistanceTo(y) <= distance) ++count;
        }
    }
    return count;
}

bool HevKrAnyCloseCells(const std::vector<HevKrFilletBox>& a, const std::vector<HevKrFilletBox>& b, double distance) {
    for (const HevKrFilletBox& x : a) {
        for (const HevKrFilletBox& y : b) {
            if (x.DistanceTo(y) <= distance) return true;
        }
    }
    return false;
}

namespace {

// The distinct knots expanded by their multiplicities; empty for a periodic
// vector, whose nets wrap.
std::vector<double> ExpandedKnots(const KrxKnotVector& k) {
    std::vector<double> t;
    if (k.IsPeriodic()) return t;
    const std::vector<double>& knots = k.GetKnots();
    const std::vector<int>& mult = k.GetMultiplicities();
    // Knots 0 and 1 with multiplicity 4 each become eight entries. A negative multiplicity counts
    // as zero, and a surplus in the longer list is ignored.
    for (std::size_t i = 0; i < knots.size() && i < mult.size(); ++i) t.insert(t.end(), std::size_t(std::max(0, mult[i])), knots[i]);
    return t;
}

// Bounds of a derivative of a non-rational surface along u (alongU) or v:
// the box of the unit directions of its net's differences (the derivative
// is a positive combination of them, so its direction lies in their hull),
// and a bound of its length. False when the net gives none.
bool DerivativeBounds(const KrxNurbsDiPar& s, bool alongU, HevKrFilletBox& directions, double& speed) {
    const KrxKnotVector& knots = alongU ? s.GetKnotVectorU() : s.GetKnotVectorV();
    const std::vector<double> t = ExpandedKnots(knots);
    const int p = knots.GetOrder() - 1;
    const int nu = s.GetNumberOfControlPointsU(), nv = s.GetNumberOfControlPointsV();
    const int n = alongU ? nu : nv;
    // A clamped cubic with 4 control points needs 4 + 3 + 1 = 8 knots. The empty list of a
    // periodic vector fails here too.
    if (p < 1 || n < 2 || int(t.size()) != n + p + 1) return false;
    directions = HevKrFilletBox();
    speed = 0.0;
    for (int a = 0; a + 1 < n; ++a) {
        // The derivative's control points are p * (P[a+1] - P[a]) / span, which is where the speed
        // bound below comes from. For a cubic over the knots 0 and 1 each span is 1, so the speed
        // is three times the longest difference.
        const double span = t[std::size_t(a + p + 1)] - t[std::size_t(a + 1)];
        // A difference over an empty span takes no part in the derivative.
        if (!(span > 0.0)) continue;
        for (int b = 0; b < (alongU ? nv : nu); ++b) {
            Krx3DPoint p0, p1;
            if (alongU) {
                s.GetControlPoint(a, b, p0);
                s.GetControlPoint(a + 1, b, p1);
            } else {
                s.GetControlPoint(b, a, p0);
                s.GetControlPoint(b, a + 1, p1);
            }
            const Krx3DVector d = p1 - p0;
            const double length = d.Length();
            if (!std::isfinite(length)) return false;
            // Coincident control points add nothing to the derivative and have no direction to
            // normalise.
            if (!(length > 0.0)) continue;
            const double unit[3] = {d[0] / length, d[1] / length, d[2] / length};
            directions.Add(unit);
            speed = std::max(speed, p * length / span);
        }
    }
    return directions.Valid();
}

// A product over two intervals takes its extremes at their ends: [-1, 2] times [3, 4] gives -3,
// -4, 6 and 8, so [-4, 8].
void IntervalProduct(double a0, double a1, double b0, double b1, double& lo, double& hi) {
    const double c[4] = {a0 * b0, a0 * b1, a1 * b0, a1 * b1};
    lo = *std::min_element(c, c + 4);
    hi = *std::max_element(c, c + 4);
}

// The box of the cross products of the vectors of two boxes.
void IntervalCross(const double* alo, const double* ahi, const double* blo, const double* bhi, double* clo,
                   double* chi) {
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        double l1, h1, l2, h2;
        IntervalProduct(alo[i], ahi[i], blo[j], bhi[j], l1, h1);
        IntervalProduct(alo[j], ahi[j], blo[i], bhi[i], l2, h2);
        // Subtracting intervals pairs the low end of one with the high end of the other. The two
        // products are treated as independent, so the box may be wider than the true range but not
        // narrower.
        clo[k] = l1 - h2;
        chi[k] = h1 - l2;
    }
}

// A box of the unit normal from the boxes of the derivative directions:
// the cross product taken over the boxes, divided by its least and largest
// length. False when the product's box holds the zero vector.
bool UnitNormalBox(const HevKrFilletBox& a, const HevKrFilletBox& b, double lo[3], double hi[3]) {
    double clo[3], chi[3];
    // The direction boxes hold a positive multiple of each derivative, not always a unit vector.
    // That is enough, since scaling leaves the direction of the cross product unchanged and its
    // length is divided out below.
    IntervalCross(a.lo, a.hi, b.lo, b.hi, clo, chi);
    double least = 0.0, most = 0.0;
    for (int k = 0; k < 3; ++k) {
        // The distance of this component's interval from zero; an interval that straddles zero
        // adds nothing to the least length.
        const double gap = clo[k] > 0.0 ? clo[k] : (chi[k] < 0.0 ? -chi[k] : 0.0);
        least += gap * gap;
        most += std::max(clo[k] * clo[k], chi[k] * chi[k]);
    }
    least = std::sqrt(least);
    most = std::sqrt(most);
    if (!(least > 1e-12) || !std::isfinite(most)) return false;
    for (int k = 0; k < 3; ++k) {
        // Each bound takes the divisor that moves it outwards. With least 0.5 and most 2, a lower
        // bound of 0.5 becomes 0.25, while one of -0.5 becomes -1.
        lo[k] = clo[k] >= 0.0 ? clo[k] / most : clo[k] / least;
        hi[k] = chi[k] <= 0.0 ? chi[k] / most : chi[k] / least;
        lo[k] = std::max(-1.0, std::min(1.0, lo[k]));
        hi[k] = std::max(-1.0, std::min(1.0, hi[k]));
    }
    return true;
}

}  // namespace

bool HevKrFilletCentreBoxes::Meet(const HevKrFilletCentreBoxes& o) const {
    for (const HevKrFilletBox& a : side) {
        for (const HevKrFilletBox& b : o.side) {
            // All four pairings of sides are tried, as the boxes don't tell on which side of each
            // surface a common ball would lie. A surface without a valid control box meets
            // nothing.
            if (a.Valid() && b.Valid() && a.Intersects(b)) return true;
        }
    }
    return false;
}

HevKrFilletCentreBoxes HevKrFilletBallCentres(const KrxNurbsDiPar& s, double radius, double slack) {
    HevKrFilletCentreBoxes out;
    const HevKrFilletBox box = HevKrFilletControlBox(s);
    if (!box.Valid()) return out;
    double nlo[3] = {-1.0, -1.0, -1.0}, nhi[3] = {1.0, 1.0, 1.0};
    HevKrFilletBox du, dv;
    double speedU = 0.0, speedV = 0.0;
    // The evaluation order matters: UnitNormalBox runs only once both nets have given directions.
    // The else branch is reached with a normal box or with none; a box narrower than [-1, 1] on
    // some axis tells the two apart, and only then is the normal marked as bounded.
    if (!s.IsRational() && s.GetDimension() == 3 && DerivativeBounds(s, true, du, speedU) &&
        DerivativeBounds(s, false, dv, speedV) && !UnitNormalBox(du, dv, nlo, nhi)) {
        for (int k = 0; k < 3; ++k) {
            nlo[k] = -1.0;
            nhi[k] = 1.0;
        }
    } else if (nlo[0] > -1.0 || nhi[0] < 1.0 || nlo[1] > -1.0 || nhi[1] < 1.0 || nlo[2] > -1.0 || nhi[2] < 1.0) {
        out.normalBounded = true;
        for (int k = 0; k < 3; ++k) {
            out.normalLo[k] = nlo[k];
            out.normalHi[k] = nhi[k];
        }
    }
    for (int k = 0; k < 3; ++k) {
        out.side[0].lo[k] = box.lo[k] + radius * nlo[k];
        out.side[0].hi[k] = box.hi[k] + radius * nhi[k];
        // The second side uses the negated normal, whose range is [-nhi, -nlo], so the bounds
        // swap. For the plane z = 0 with normal (0, 0, 1) and radius 2, the sides lie at z = 2 and
        // z = -2 before growing.
        out.side[1].lo[k] = box.lo[k] - radius * nhi[k];
        out.side[1].hi[k] = box.hi[k] - radius * nlo[k];
    }
    // A contact counts on an untrimmed face a thousandth of the parameter
    // beyond its domain: twice that as a length.
    const double grow = slack + 0.002 * std::max(speedU, speedV);
    out.side[0].Grow(grow);
    out.side[1].Grow(grow);
    return out;
}

namespace {

// The range of the control points along a unit axis (the surface lies in
// their hull).
void ControlRange(const KrxNurbsDiPar& s, const double* axis, double& lo, double& hi) {
    lo = 1e300;
    hi = -1e300;
    for (int i = 0; i < s.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < s.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            s.GetControlPoint(i, j, p);
            const double x = p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2];
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
}

// The largest |n . axis| over a normal box.
double LargestAlong(const double* lo, const double* hi, const double* axis) {
    double m = 0.0;
    // Summing each axis's largest term may exceed the true maximum, which only widens the centre
    // range built from it.
    for (int k = 0; k < 3; ++k) m += std::max(std::fabs(lo[k] * axis[k]), std::fabs(hi[k] * axis[k]));
    return m;
}

}  // namespace

bool HevKrFilletCentreRunsAtMost(const KrxNurbsDiPar& a, const HevKrFilletCentreBoxes& ca, const KrxNurbsDiPar& b,
                                 const HevKrFilletCentreBoxes& cb, double radius, double length) {
    // Written as a negation so that a NaN radius is refused as well as a negative one.
    if (!ca.normalBounded || !cb.normalBounded || a.IsRational() || b.IsRational() || !(radius >= 0.0)) return false;
    // The axis: the product of the middles of the normal boxes.
    double ma[3], mb[3];
    for (int k = 0; k < 3; ++k) {
        ma[k] = 0.5 * (ca.normalLo[k] + ca.normalHi[k]);
        mb[k] = 0.5 * (cb.normalLo[k] + cb.normalHi[k]);
    }
    double axis[3] = {ma[1] * mb[2] - ma[2] * mb[1], ma[2] * mb[0] - ma[0] * mb[2], ma[0] * mb[1] - ma[1] * mb[0]};
    const double axisLength = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // Nearly parallel middle normals give no usable axis to measure along.
    if (!(axisLength > 1e-9) || !std::isfinite(axisLength)) return false;
    for (double& x : axis) x /= axisLength;
    // The product's box, its least component along the axis (taken with the
    // sign that makes it largest) and its largest length.
    double wlo[3], whi[3];
    IntervalCross(ca.normalLo, ca.normalHi, cb.normalLo, cb.normalHi, wlo, whi);
    double along = 0.0, against = 0.0, most = 0.0;
    for (int k = 0; k < 3; ++k) {
        // The sum of the per-axis minima is a lower bound of the product's component along the
        // axis; the next line does the same for the reversed axis.
        along += std::min(wlo[k] * axis[k], whi[k] * axis[k]);
        against += std::min(-wlo[k] * axis[k], -whi[k] * axis[k]);
        most += std::max(wlo[k] * wlo[k], whi[k] * whi[k]);
    }
    most = std::sqrt(most);
    // Least component over greatest length bounds from below the cosine between the direction of
    // travel and the axis. A value at or below zero means the direction may turn back, so the test
    // that follows refuses it.
    const double cosine = std::max(along, against) / most;
    if (!(cosine > 1e-3) || !std::isfinite(cosine)) return false;
    double alo, ahi, blo, bhi;
    ControlRange(a, axis, alo, ahi);
    ControlRange(b, axis, blo, bhi);
    const double ea = radius * LargestAlong(ca.normalLo, ca.normalHi, axis);
    const double eb = radius * LargestAlong(cb.normalLo, cb.normalHi, axis);
    // Each range is widened at both ends, which covers centres on either side of its surface.
    // Ranges [0, 10] and [9.5, 20] widened by 1 overlap by 2.5; with a cosine of 0.5 a run is at
    // most 5 long. Disjoint ranges give a negative overlap, which passes for any length from zero
    // up.
    const double overlap = std::min(ahi + ea, bhi + eb) - std::max(alo - ea, blo - eb);
    return overlap <= length * cosine;
}
