/*
 * Replaces a circular arc by one Bezier segment of six or eight control points. Both constructions
 * turn the start, tangent and end points into a frame of chord and tangent, then work in units of
 * the radius on a polygon that is symmetric about the middle of the chord. Nearly straight input
 * leaves early with closed formulas, and the simple mode of order 8 solves a quadratic. Otherwise
 * a solver adjusts the two values still free until the curvature residuals vanish. The residual
 * and Jacobian methods read members set by the construction, so they are meaningful only from its
 * solve on.
 */
#include "kernel/curves/KrxArcApproximation.h"
#include "kernel/primitives/KrxVec3.h"

#include "framework/HevKrException.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/fitting/KrxLocalFullMNFunc.h"

#include <cmath>

namespace {

// out = p + s * v (out may alias p).
void AddScaled(const double* p, double s, const double* v, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = p[i] + s * v[i];
}
// A vector shorter than 1e-12 is left as it is, so a tangent point equal to the start point gives
// a zero or tiny tangent instead of a division by zero.
void Normalize(double* v) {
    const double len = Vec3Length(v);
    if (len >= 1e-12) {
        for (int i = 0; i < 3; ++i) v[i] /= len;
    }
}

// Shared frame of both constructions: chord direction u, unit tangent T, C,
// the tangent's part across the chord Tp and the chord length.
struct ArcFrame {
    double u[3];
    double t[3];
    double tp[3];
    double c;
    double length;
};

void BuildFrame(const double* p0, const double* a, const double* q, double minChord, ArcFrame& f) {
    double d[3] = {q[0] - p0[0], q[1] - p0[1], q[2] - p0[2]};
    f.length = Vec3Length(d);
    // A chord below 1e-15 cannot be divided by (nor is it an arc).
    if (f.length < minChord || f.length < 1e-15) {
        throw HevKrException();
    }
    for (int i = 0; i < 3; ++i) f.u[i] = d[i] / f.length;
    for (int i = 0; i < 3; ++i) f.t[i] = a[i] - p0[i];
    Normalize(f.t);
    f.c = Vec3Dot(f.u, f.t);
    // u already has unit length up to rounding; dividing by its square takes that rounding out,
    // which keeps tp square to the chord.
    const double k = Vec3Dot(f.t, f.u) / Vec3Dot(f.u, f.u);
    for (int i = 0; i < 3; ++i) f.tp[i] = f.t[i] - k * f.u[i];
}

}  // namespace

// ======================================================================= order 6

KrxOrder6Circle::KrxOrder6Circle() = default;

// The solver is made on the first solve, is given a pointer to this object and is owned by it.
KrxOrder6Circle::~KrxOrder6Circle() { delete m_solver; }

// Lengths are in units of the radius, with the start point as origin and the chord, 2s long, along
// the first axis. l is the tangent leg that puts the middle of the segment at height 1 - c: (10 l
// s + 20 o) / 32 = m_k gives l s = 3.2 m_k - 2 o. f is the speed at the middle. The arc bends back
// from its tangent towards the chord, so both curvatures have to be -1, hence the + 1.0.
void KrxOrder6Circle::EvaluateResiduals(const double* x, double* r) {
    const double m = x[0];
    const double o = x[1];
    const double l = (3.2 * m_k - 2.0 * o) / m_s;
    const double f = 2.5 * m_s - 1.875 * l * m_c + 1.25 * m;
    r[0] = (16.0 * m_k - 20.0 * o) / (f * f) + 1.0;
    r[1] = 0.8 * (m_s * m - m_s * m_s + m_c * o) / (l * l) + 1.0;
}

// l depends on o with slope -2 / m_s, so column 1 carries that chain term besides the direct one.
// A change to a formula in EvaluateResiduals has to be repeated here.
void KrxOrder6Circle::EvaluateJacobian(const double* x, KrxFullMatrix& j) {
    const double m = x[0];
    const double o = x[1];
    const double l = (3.2 * m_k - 2.0 * o) / m_s;
    const double g = 2.5 * m_s - 1.875 * l * m_c + 1.25 * m;
    const double b = (16.0 * m_k - 20.0 * o) / (g * g);
    const double h = 0.8 / (l * l);
    j.Set(0, 0, -2.5 * b / g);
    j.Set(0, 1, -(7.5 * g * b * m_c / m_s + 20.0) / (g * g));
    j.Set(1, 0, m_s * h);
    // 5 h l equals 4 / l, so the first term is the derivative of the factor 1 / l^2 taken through
    // l.
    j.Set(1, 1, (5.0 * (m_s * m - m_s * m_s + m_c * o) * h * l / m_s + m_c) * h);
}

void KrxOrder6Circle::ComputeControlPointsFromCoords(const double* p0, double* a, double* b2, double* b3,
                                                     double* b4, const double* q) {
    ArcFrame f;
    BuildFrame(p0, a, q, 0.0, f);
    // The cosine -0.87 belongs to a half angle of about 150.5 degrees, so arcs beyond roughly 301
    // degrees are refused, before any output is written.
    if (f.c <= -0.87) throw HevKrException();
    double s = Vec3Length(f.tp);
    const double e = 0.2 * f.length;
    // The tangent lies along the chord, or there is none: the points are spread evenly, a fifth of
    // the chord apart.
    if (s < 1e-12) {
        AddScaled(p0, e, f.u, a);
        AddScaled(a, e, f.u, b2);
        AddScaled(b2, e, f.u, b3);
        AddScaled(b3, e, f.u, b4);
        return;
    }
    // Nearly flat arcs become a parabola raised to degree five, whose heights go as 2 : 3 : 3 : 2.
    // The first point rises by e * tp over a run of e, which keeps the start tangent. The radius,
    // here more than five million chords, is not needed.
    if (s < 1e-7) {
        for (int i = 0; i < 3; ++i) {
            a[i] = p0[i] + f.u[i] * e + e * f.tp[i];
            b2[i] = p0[i] + 2.0 * f.u[i] * e + 0.3 * f.length * f.tp[i];
            b3[i] = p0[i] + 3.0 * f.u[i] * e + 0.3 * f.length * f.tp[i];
            b4[i] = p0[i] + 4.0 * f.u[i] * e + e * f.tp[i];
        }
        return;
    }
    const double c = f.c;
    // For unit u and t this is the same number as the length of tp.
    if (c < 0.001) s = std::sqrt(1.0 - c * c);
    const double r = f.length / (2.0 * s);
    double uu[3], nn[3];
    // Both axes get the length of the radius (tp has length s), so the values in units of the
    // radius can be multiplied straight onto them.
    for (int i = 0; i < 3; ++i) {
        uu[i] = r * f.u[i];
        nn[i] = (r / s) * f.tp[i];
    }
    m_s = s;
    m_c = c;
    // These start values already meet the middle point condition: l s = 0.8 (1 - c), written
    // without the difference 1 - c, which loses digits at small angles. For a quarter circle l =
    // 0.3314, m = 0.1657 and o = 0.3515, and (3.2 * 0.29289 - 2 * 0.35147) / 0.70711 gives 0.3314
    // again.
    m_l = 0.8 * s / (c + 1.0);
    m_m = 0.4 * s - 0.5 * m_l * c;
    m_o = 1.5 * m_l * s;
    if (s > 0.01) {
        m_k = 1.0 - c;
        if (!m_solver) m_solver = new KrxLocalFullMNFunc(this);
        double x[2] = {m_m, m_o};
        // A solve that stops early still leaves its best iterate in x.
        m_solver->Solve(x);
        m_m = x[0];
        m_o = x[1];
        // Same relation as in EvaluateResiduals, so the middle point stays on the arc even if the
        // solve stopped early.
        m_l = (3.2 * m_k - 2.0 * m_o) / s;
    }
    const double l = m_l;
    double newA[3];
    for (int i = 0; i < 3; ++i) {
        newA[i] = p0[i] + (l * c) * uu[i] + (l * s) * nn[i];
        b2[i] = p0[i] + (s - m_m) * uu[i] + m_o * nn[i];
        // The second half mirrors the first about the middle of the chord, at s on the u axis;
        // this yields the end tangent without computing it.
        b3[i] = b2[i] + 2.0 * m_m * uu[i];
        b4[i] = newA[i] + 2.0 * (s - l * c) * uu[i];
    }
    for (int i = 0; i < 3; ++i) a[i] = newA[i];
}

void KrxOrder6Circle::ComputeControlPoints(const Krx3DPoint& p0, Krx3DPoint& a, Krx3DPoint& b2, Krx3DPoint& b3,
                                           Krx3DPoint& b4, const Krx3DPoint& q) {
    ComputeControlPointsFromCoords(p0.GetData(), a.GetData(), b2.GetData(), b3.GetData(), b4.GetData(),
                                   q.GetData());
}

namespace {

// The constructions of one thread, for the static calls: its solver is made
// on the first solve and kept, instead of being made and dropped for every
// arc (a fillet's sections come by the hundred). Each construction sets all
// it reads before its solve, and a solve starts afresh from what it is
// given, so an arc comes out bit for bit as from a construction of its own.
KrxOrder6Circle& SharedOrder6Circle() {
    thread_local KrxOrder6Circle arc;
    return arc;
}

}  // namespace

void KrxOrder6Circle::Compute(Krx2AxesArray& points) {
    points.Resize(6, 3, true);
    double* d = points.GetData();
    // Row 1 goes in as the tangent point and comes back as the second control point; rows 0 and 5
    // are only read.
    SharedOrder6Circle().ComputeControlPointsFromCoords(d, d + 3, d + 6, d + 9, d + 12, d + 15);
}

void KrxOrder6Circle::Compute(const Krx3DPoint& p0, Krx3DPoint& a, Krx3DPoint& b2, Krx3DPoint& b3,
                              Krx3DPoint& b4, const Krx3DPoint& q) {
    SharedOrder6Circle().ComputeControlPoints(p0, a, b2, b3, b4, q);
}

void KrxOrder6Circle::Compute(const double* p0, double* a, double* b2, double* b3, double* b4,
                              const double* q) {
    SharedOrder6Circle().ComputeControlPointsFromCoords(p0, a, b2, b3, b4, q);
}

// ======================================================================= order 8

namespace {

// Minimum-norm solution zp of the 3 x 5 system A z = rhs and an orthonormal
// basis (columns) of the null space of A, by Gram-Schmidt on the rows.
void MinimumNormWithNullSpace(const double a[3][5], const double rhs[3], double zp[5], double basis[5][2]) {
    double e[3][5];
    double lower[3][3] = {};
    int rank = 0;
    int used[3] = {-1, -1, -1};
    // Factors the kept rows as A = L E, where E has orthonormal rows and L is lower triangular.
    for (int r = 0; r < 3; ++r) {
        double v[5];
        for (int k = 0; k < 5; ++k) v[k] = a[r][k];
        double coeff[3] = {};
        for (int j = 0; j < rank; ++j) {
            double d = 0.0;
            for (int k = 0; k < 5; ++k) d += v[k] * e[j][k];
            coeff[j] = d;
            for (int k = 0; k < 5; ++k) v[k] -= d * e[j][k];
        }
        double n = 0.0;
        for (int k = 0; k < 5; ++k) n += v[k] * v[k];
        n = std::sqrt(n);
        if (n < 1e-12) continue;  // dependent row: its equation is dropped
        for (int j = 0; j < rank; ++j) lower[rank][j] = coeff[j];
        lower[rank][rank] = n;
        for (int k = 0; k < 5; ++k) e[rank][k] = v[k] / n;
        used[rank] = r;
        ++rank;
    }
    // Forward substitution in L c = rhs. used leads each kept row to its own right side, since a
    // dropped row leaves a gap. The sum of c[j] e[j] lies in the row space, which makes it the
    // shortest solution.
    double c[3] = {};
    for (int i = 0; i < rank; ++i) {
        double s = rhs[used[i]];
        for (int j = 0; j < i; ++j) s -= lower[i][j] * c[j];
        c[i] = s / lower[i][i];
    }
    for (int k = 0; k < 5; ++k) {
        zp[k] = 0.0;
        for (int j = 0; j < rank; ++j) zp[k] += c[j] * e[j][k];
    }
    // Null space: unit vectors with the row space and earlier picks removed.
    double found[5][5];
    int count = 0;
    // A unit vector that nearly lies in the space already covered leaves less than 1e-6 and is
    // skipped. With rank 3 two directions remain, the two unknowns of the solve.
    for (int i = 0; i < 5 && count < 2; ++i) {
        double v[5] = {};
        v[i] = 1.0;
        for (int j = 0; j < rank; ++j) {
            double d = e[j][i];
            for (int k = 0; k < 5; ++k) v[k] -= d * e[j][k];
        }
        for (int j = 0; j < count; ++j) {
            double d = 0.0;
            for (int k = 0; k < 5; ++k) d += v[k] * found[j][k];
            for (int k = 0; k < 5; ++k) v[k] -= d * found[j][k];
        }
        double n = 0.0;
        for (int k = 0; k < 5; ++k) n += v[k] * v[k];
        n = std::sqrt(n);
        if (n < 1e-6) continue;
        for (int k = 0; k < 5; ++k) found[count][k] = v[k] / n;
        ++count;
    }
    for (int k = 0; k < 5; ++k) {
        basis[k][0] = count > 0 ? found[0][k] : 0.0;
        basis[k][1] = count > 1 ? found[1][k] : 0.0;
    }
}

}  // namespace

KrxOrder8Circle::KrxOrder8Circle() = default;

KrxOrder8Circle::~KrxOrder8Circle() { delete m_solver; }

// Each ratio is a curvature in units of 1/R: second derivative term over squared speed, first at
// the middle, then at the end. The terms stay in members for EvaluateJacobian.
void KrxOrder8Circle::EvaluateResiduals(const double* x, double* r) {
    for (int k = 0; k < 4; ++k) {
        m_q[k] = m_coefficients[3 * k] + m_coefficients[3 * k + 1] * x[0] + m_coefficients[3 * k + 2] * x[1];
    }
    m_ratio0 = m_q[1] / (m_q[0] * m_q[0]);
    m_ratio1 = m_q[3] / (m_q[2] * m_q[2]);
    r[0] = m_ratio0 + 1.0;
    r[1] = m_ratio1 + 1.0;
}

void KrxOrder8Circle::EvaluateJacobian(const double* x, KrxFullMatrix& j) {
    double r[2];
    // Refreshes m_q and both ratios at this x. The entries below are the quotient rule d(p / q^2)
    // = (p' / q - 2 (p / q^2) q') / q and would otherwise use terms of an earlier point.
    EvaluateResiduals(x, r);
    const double* c = m_coefficients;
    j.Set(0, 0, (c[4] / m_q[0] - 2.0 * m_ratio0 * c[1]) / m_q[0]);
    j.Set(0, 1, (c[5] / m_q[0] - 2.0 * m_ratio0 * c[2]) / m_q[0]);
    j.Set(1, 0, (c[10] / m_q[2] - 2.0 * m_ratio1 * c[7]) / m_q[2]);
    j.Set(1, 1, (c[11] / m_q[2] - 2.0 * m_ratio1 * c[8]) / m_q[2]);
}

void KrxOrder8Circle::ComputeControlPointsFromCoords(const double* p0, double* a, double* b2, double* b3,
                                                     double* b4, double* b5, double* b6, const double* q) {
    ArcFrame f;
    BuildFrame(p0, a, q, 0.001, f);
    const double c = f.c;
    if (c < -0.87) throw HevKrException();
    const double s = c > 0.001 ? Vec3Length(f.tp) : std::sqrt(1.0 - c * c);
    double h = f.length / 21.0;
    double* inner[6] = {a, b2, b3, b4, b5, b6};

    if (m_simpleMode) {
        double o;
        if (s >= 1e-6) {
            // Simple mode covers arcs up to the half circle.
            if (c < 0.0) throw HevKrException();
            const double r = f.length / (2.0 * s);
            // Setting the height of the middle point to R (1 - c) gives c h^2 - 2 t h + (64/147)
            // (1 - c) R^2 = 0 for the tangent leg h, and the smaller root is taken. For c = 0.5
            // and R = 1: t = 0.4536, w = 0.0969, h = 0.2846.
            const double t = 11.0 * s * r / 21.0;
            const double w = t * t - (64.0 / 147.0) * (1.0 - c) * c * r * r;
            // A half circle (C = 0) has the limit t / ... of the quadratic's
            // small root: h = (64/147) (1 - C) R^2 / (2 t) as C -> 0, which
            // avoids dividing 0 by 0; a negative discriminant keeps t.
            if (std::fabs(c) < 1e-12 || w < 0.0) {
                h = w < 0.0 ? t / c : (32.0 / 147.0) * (1.0 - c) * r * r / t;
            } else {
                h = (t - std::sqrt(w)) / c;
            }
            // The curvature at the start is 6 o / (7 h^2), which this o makes -1/R; the sign fits
            // n, which points away from the centre.
            o = -7.0 * h * h / (6.0 * r);
        } else {
            // The same value with 1/R written as 2 s / length, so a straight chord needs no
            // infinite radius.
            o = -7.0 * h * h * s / (3.0 * f.length);
        }
        double axis[3], n[3];
        Vec3Cross(f.u, f.tp, axis);
        Vec3Cross(axis, f.t, n);
        Normalize(n);
        double tm[3], nm[3];
        const double tu = Vec3Dot(f.t, f.u), nu = Vec3Dot(n, f.u);
        // The end tangent and normal are those of the start, mirrored in the plane that halves the
        // chord.
        for (int i = 0; i < 3; ++i) {
            tm[i] = f.t[i] - 2.0 * tu * f.u[i];
            nm[i] = n[i] - 2.0 * nu * f.u[i];
        }
        double res[6][3];
        for (int i = 0; i < 3; ++i) {
            res[0][i] = p0[i] + h * f.t[i];
            res[1][i] = p0[i] + 2.0 * h * f.t[i] + o * n[i];
            res[2][i] = p0[i] + 3.0 * h * f.t[i] + 3.0 * o * n[i];
            res[5][i] = q[i] + h * tm[i];
            res[4][i] = q[i] + 2.0 * h * tm[i] + o * nm[i];
            res[3][i] = q[i] + 3.0 * h * tm[i] + 3.0 * o * nm[i];
        }
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < 3; ++i) inner[k][i] = res[k][i];
        return;
    }

    if (s < 1e-6) {
        const double d = f.length / 7.0;
        // Heights of a parabola raised to degree seven. The first point rises by 3 * length / 21
        // times tp over a run of length / 7, both a seventh of the chord, which keeps the start
        // tangent.
        const double off[6] = {3.0, 5.0, 6.0, 6.0, 5.0, 3.0};
        const bool straight = s < 1e-12;
        for (int k = 0; k < 6; ++k) {
            for (int i = 0; i < 3; ++i) {
                inner[k][i] = p0[i] + (k + 1) * d * f.u[i] + (straight ? 0.0 : off[k] * h * f.tp[i]);
            }
        }
        return;
    }

    const double r = f.length / (2.0 * s);
    double uu[3], nn[3];
    for (int i = 0; i < 3; ++i) {
        uu[i] = r * f.u[i];
        nn[i] = (r / s) * f.tp[i];
    }
    m_s = s;
    m_c = c;
    // Five unknowns in units of the radius: z[0] and z[1] are half the distances between b3, b4
    // and between b2, b5, z[2] and z[3] the heights of these pairs above the chord, z[4] the
    // tangent leg. Three linear conditions leave two free values for the two residuals.
    double rows[3][5] = {};
    double rhs[3];
    // Both forms say that the third difference at the start has no part across the tangent, with
    // z[1] or z[3] replaced by means of the next row. At c = 0 the first form would read 3 z[3] -
    // 6 z[4] = 0, three times the next row, and the second collapses likewise as s goes to 0;
    // choosing by c keeps the rows independent.
    if (c > 0.5) {
        const double r0[5] = {-c * s, 0.0, s * s - 1.0, 3.0, -6.0 * s};
        for (int k = 0; k < 5; ++k) rows[0][k] = r0[k];
        rhs[0] = -s * s * c;
    } else {
        const double r0[5] = {s * s, -3.0, s * c, 0.0, -6.0 * c};
        for (int k = 0; k < 5; ++k) rows[0][k] = r0[k];
        rhs[0] = -(c * c + 2.0) * s;
    }
    // The second difference at the start is square to the tangent: c (s - z[1]) + s z[3] = 2 z[4].
    const double r1[5] = {0.0, -c, 0.0, s, -2.0};
    for (int k = 0; k < 5; ++k) rows[1][k] = r1[k];
    rhs[1] = -s * c;
    // Middle point on the arc.
    rows[2][0] = 0.0;
    rows[2][1] = 0.0;
    rows[2][2] = 35.0 / 64.0;
    rows[2][3] = 21.0 / 64.0;
    rows[2][4] = 7.0 * s / 64.0;
    rhs[2] = 1.0 - c;

    m_constraints.Resize(3, 5, false);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 5; ++k) m_constraints.Set(i, k, rows[i][k]);
    double zp[5], basis[5][2];
    MinimumNormWithNullSpace(rows, rhs, zp, basis);
    m_nullSpace.Resize(5, 2, false);
    for (int k = 0; k < 5; ++k) {
        m_nullSpace.Set(k, 0, basis[k][0]);
        m_nullSpace.Set(k, 1, basis[k][1]);
    }

    // z = zp + a N0 + b N1; q1..q4 are linear in z, hence in (a, b).
    auto linear = [&](const double w[5], double cst, double* out) {
        double v0 = cst, va = 0.0, vb = 0.0;
        for (int k = 0; k < 5; ++k) {
            v0 += w[k] * zp[k];
            va += w[k] * basis[k][0];
            vb += w[k] * basis[k][1];
        }
        out[0] = v0;
        out[1] = va;
        out[2] = vb;
    };
    // Speed and second derivative at the middle, then the same pair at the start; the order has to
    // match the quotients in EvaluateResiduals.
    const double w1[5] = {35.0 / 32.0, 63.0 / 32.0, 0.0, 0.0, -35.0 * c / 32.0};
    const double w2[5] = {0.0, 0.0, -105.0 / 8.0, 21.0 / 8.0, 63.0 * s / 8.0};
    const double w3[5] = {0.0, 0.0, 0.0, 0.0, 7.0};
    const double w4[5] = {0.0, 42.0 * s, 0.0, 42.0 * c, 0.0};
    linear(w1, 42.0 * s / 32.0, m_coefficients);
    linear(w2, 0.0, m_coefficients + 3);
    linear(w3, 0.0, m_coefficients + 6);
    linear(w4, -42.0 * s * s, m_coefficients + 9);

    // Start values from an approximate polygon, projected on the solution set.
    const double k4 = 4.0 * (1.0 - c) / 21.0;
    // The heights 3, 5 and 6 times k4 already put the middle at 1 - c: (7 * 3 + 21 * 5 + 35 * 6) /
    // 64 = 5.25, and 5.25 * 4 / 21 = 1.
    const double zg[5] = {9.0 * s / 35.0 - 1.2 * c * k4 / s, 5.0 * s / 7.0 - 3.0 * c * k4 / s, 6.0 * k4, 5.0 * k4,
                          3.0 * k4 / s};
    double x[2] = {0.0, 0.0};
    for (int k = 0; k < 5; ++k) {
        x[0] += basis[k][0] * (zg[k] - zp[k]);
        x[1] += basis[k][1] * (zg[k] - zp[k]);
    }
    if (!m_solver) {
        m_solver = new KrxLocalFullMNFunc(this);
        // Set once, when the solver is made, from the c of that arc.
        m_solver->SetTolerances(1.1 - c, 0.0);
    }
    // A solve that stops early still leaves its best iterate in x.
    m_solver->Solve(x);
    double z[5];
    // x moves z only within the null space, so an early stop costs accuracy in the curvature but
    // not in the linear conditions.
    for (int k = 0; k < 5; ++k) z[k] = zp[k] + x[0] * basis[k][0] + x[1] * basis[k][1];

    double res[6][3];
    for (int i = 0; i < 3; ++i) {
        res[0][i] = p0[i] + (z[4] * c) * uu[i] + (z[4] * s) * nn[i];
        res[1][i] = p0[i] + (s - z[1]) * uu[i] + z[3] * nn[i];
        res[2][i] = p0[i] + (s - z[0]) * uu[i] + z[2] * nn[i];
        res[3][i] = res[2][i] + 2.0 * z[0] * uu[i];
        res[4][i] = res[1][i] + 2.0 * z[1] * uu[i];
        res[5][i] = res[0][i] + 2.0 * (s - z[4] * c) * uu[i];
    }
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 3; ++i) inner[k][i] = res[k][i];
}

void KrxOrder8Circle::ComputeControlPoints(const Krx3DPoint& p0, Krx3DPoint& a, Krx3DPoint& b2, Krx3DPoint& b3,
                                           Krx3DPoint& b4, Krx3DPoint& b5, Krx3DPoint& b6, const Krx3DPoint& q) {
    ComputeControlPointsFromCoords(p0.GetData(), a.GetData(), b2.GetData(), b3.GetData(), b4.GetData(),
                                   b5.GetData(), b6.GetData(), q.GetData());
}

void KrxOrder8Circle::Compute(const Krx3DPoint& p0, Krx3DPoint& a, Krx3DPoint& b2, Krx3DPoint& b3,
                              Krx3DPoint& b4, Krx3DPoint& b5, Krx3DPoint& b6, const Krx3DPoint& q,
                              bool simpleMode) {
    // A new object for each call, so the solver's tolerance comes from this arc's own c.
    KrxOrder8Circle arc;
    arc.m_simpleMode = simpleMode ? 1 : 0;
    arc.ComputeControlPoints(p0, a, b2, b3, b4, b5, b6, q);
}

void KrxOrder8Circle::Compute(double* p, bool simpleMode) {
    KrxOrder8Circle arc;
    arc.m_simpleMode = simpleMode ? 1 : 0;
    arc.ComputeControlPointsFromCoords(p, p + 3, p + 6, p + 9, p + 12, p + 15, p + 18, p + 21);
}
