/*
 * Fits a single-span curve in the parameter plane of a surface to points with given tangents or
 * cross directions. SetInput projects the points to (u, v) targets and builds a local frame at
 * each; Fit then runs passes of a linear start fit followed by a Levenberg-Marquardt minimisation,
 * searching for a lower order that still succeeds. The minimiser reaches the fit through
 * KrxPCurveFittingFunc. Residuals and Jacobian share m_curve, the foot parameters and the curve
 * derivatives stored per point, so a Jacobian belongs to the residual evaluation before it.
 */
#include "kernel/fitting/KrxPCurveFitting.h"
#include "kernel/primitives/KrxFinite.h"

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/queries/KrxLocalRows.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>

namespace {

double Dot2(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1]; }

// A with its sign kept away from zero.
double ClampAwayFromZero(double a) {
    // 3e-9 becomes 1e-8 and -3e-9 becomes -1e-8; an exact zero takes the negative side. Residuals
    // and Jacobian both divide by the clamped value and so stay consistent.
    if (std::fabs(a) >= 1e-8) return a;
    return a > 0.0 ? 1e-8 : -1e-8;
}

}  // namespace

// Values of the working curve at one parameter in the frame of point i.
struct KrxPCurveFitting::FootState {
    // With e = target - C, t and u are the coefficients of e on the along and across directions,
    // and h and l those of D1. M is the squared speed in that frame and v its root. E and H come
    // from half the squared distance (t * t + u * u) / 2: its derivative in s is -E and its second
    // derivative is H, so E > 0 means that the curve still approaches the target as s grows.
    double s = 0.0;
    double C[2] = {0.0, 0.0};
    double D1[2] = {0.0, 0.0};
    double D2[2] = {0.0, 0.0};
    double t = 0.0, u = 0.0, h = 0.0, l = 0.0, M = 0.0, v = 0.0, E = 0.0, H = 0.0;
};

// The knot vector is just a start value; SetPassKnots replaces it before a curve is computed.
KrxPCurveFitting::KrxPCurveFitting(KrxNurbsDiPar* surface)
    : m_knots(4, 0.0, 1.0, 0.001), m_surface(surface) {}

KrxPCurveFitting::~KrxPCurveFitting() = default;

// ---- input ----

bool KrxPCurveFitting::SetPointsAndTangents(const double* points, const double* tangents, const double* parameters,
                                            int n) {
    return SetInput(points, tangents, nullptr, parameters, n);
}

bool KrxPCurveFitting::SetPointsAndCrossDirections(const double* points, const double* crossDirections,
                                                   const double* parameters, int n) {
    return SetInput(points, nullptr, crossDirections, parameters, n);
}

bool KrxPCurveFitting::SetInput(const double* points, const double* tangents, const double* crossDirections,
                                const double* parameters, int n) {
    // Cleared first and set again only at the very end, so after a refused input Fit and
    // PreparePass decline to run on half-replaced data.
    m_inputValid = false;
    if (points == nullptr || parameters == nullptr || (tangents == nullptr && crossDirections == nullptr) || n < 2 ||
        m_surface == nullptr) {
        return false;
    }
    if (!KrxAllFinite(points, 3 * n) || !KrxAllFinite(parameters, n) ||
        (tangents != nullptr && !KrxAllFinite(tangents, 3 * n)) ||
        (crossDirections != nullptr && !KrxAllFinite(crossDirections, 3 * n))) {
        return false;
    }
    // Parameters must rise strictly: 0, 0.5, 0.5 is refused. The end speeds further down divide by
    // parameter differences.
    for (int i = 1; i < n; ++i) {
        if (!(parameters[i] > parameters[i - 1])) return false;
    }
    m_pointCount = n;
    const size_t n2 = static_cast<size_t>(2 * n);
    for (std::vector<double>* a : {&m_targets, &m_along, &m_across, &m_curvePoints, &m_firstDerivatives,
                                   &m_secondDerivatives, &m_sigma1, &m_sigma2}) {
        // The arrays grow but never shrink, so after a smaller input they hold old entries behind
        // index 2 * n. Loops must therefore run on m_pointCount and not on size().
        if (a->size() < n2) a->assign(n2, 0.0);
    }
    // A working copy, because the foot search overwrites the inner parameters. Later passes and
    // later calls of Fit thus start from the feet found before, not from the caller's values.
    m_parameters.assign(parameters, parameters + n);
    if (!m_projector) m_projector.reset(new KrxNormalProjOnSurf(m_surface));
    m_projector->SetSearchMargin(1.0);
    // Foot points on the surface, each started from the extrapolation of the
    // two before it.
    double* T = m_targets.data();
    m_projector->ProjectPoint(Krx3DPoint(points), T);
    // Two earlier feet do not exist yet, so the second point starts from the foot of the first.
    T[2] = T[0];
    T[3] = T[1];
    m_projector->ProjectPointFrom(Krx3DPoint(points + 3), T + 2);
    for (int k = 2; k < n; ++k) {
        double* uv = T + 2 * k;
        // Feet at u = 0.2 and 0.3 start the next search at 2 * 0.3 - 0.2 = 0.4. Following the
        // sequence this way keeps the start close to the wanted foot.
        uv[0] = 2.0 * T[2 * k - 2] - T[2 * k - 4];
        uv[1] = 2.0 * T[2 * k - 1] - T[2 * k - 3];
        if (!m_projector->ProjectPointFrom(Krx3DPoint(points + 3 * k), uv)) return false;
    }
    if (!KrxAllFinite(T, 2 * n)) return false;
    // Directions in the parameter plane.
    for (int k = 0; k < n; ++k) {
        double S[3], Su[3], Sv[3], nrm[3];
        m_surface->EvaluateRaw(T + 2 * k, true, true, S, Su, Sv);
        Vec3UnitCross(Su, Sv, nrm);
        double* along = &m_along[2 * k];
        double* across = &m_across[2 * k];
        along[0] = along[1] = across[0] = across[1] = 0.0;
        if (tangents != nullptr && crossDirections != nullptr) {
            Vec3SolveLeastSquares2(tangents + 3 * k, Su, Sv, along);
            Vec3SolveLeastSquares2(crossDirections + 3 * k, Su, Sv, across);
        } else if (tangents != nullptr) {
            double d[3], a[3];
            // d is the unit vector in the tangent plane square to the tangent, and a = d x nrm is
            // the tangent projected into that plane at unit length. Both are then written as
            // combinations of Su and Sv. As a and d are perpendicular unit vectors in space,
            // coefficients on them measure lengths in the tangent plane, even where the (u, v)
            // grid is stretched or skewed.
            Vec3UnitCross(nrm, tangents + 3 * k, d);
            Vec3Cross(d, nrm, a);
            Vec3SolveLeastSquares2(a, Su, Sv, along);
            Vec3SolveLeastSquares2(d, Su, Sv, across);
        } else {
            double a[3];
            Vec3Cross(crossDirections + 3 * k, nrm, a);
            Vec3SolveLeastSquares2(a, Su, Sv, along);
            Vec3SolveLeastSquares2(crossDirections + 3 * k, Su, Sv, across);
        }
    }
    if (tangents == nullptr) {
        const double chord[2] = {T[2] - T[0], T[3] - T[1]};
        // A cross direction does not tell which way the curve runs, so the sign is settled by the
        // first chord. With chord (1, 0) and a first direction (-0.9, 0.1) the product is -0.9 and
        // all directions are turned. One test serves all points, so the cross directions must keep
        // to one side along the sequence.
        if (Dot2(&m_along[0], chord) < 0.0) {
            for (int k = 0; k < 2 * n; ++k) m_along[k] = -m_along[k];
        }
    }
    // The end directions have to be taken here, before the dual basis below overwrites m_along
    // with vectors that in general point elsewhere.
    const double l0 = std::hypot(m_along[0], m_along[1]);
    const double l1 = std::hypot(m_along[2 * n - 2], m_along[2 * n - 1]);
    if (!(l0 > 0.0 && l1 > 0.0 && std::isfinite(l0) && std::isfinite(l1))) return false;
    m_startDirection[0] = m_along[0] / l0;
    m_startDirection[1] = m_along[1] / l0;
    m_endDirection[0] = m_along[2 * n - 2] / l1;
    m_endDirection[1] = m_along[2 * n - 1] / l1;
    // Dual basis: (e . T', e . N') are the coefficients of e on (along, across).
    for (int k = 0; k < n; ++k) {
        double* a = &m_along[2 * k];
        double* c = &m_across[2 * k];
        const double K = Dot2(c, c), L = Dot2(a, a), o = Dot2(a, c);
        const double det = K * L - o * o;
        // The test is relative to the lengths, so scaling the directions does not change it;
        // nearly parallel pairs keep their vectors. Example: a = (2, 0) and c = (1, 1) give K = 2,
        // L = 4, o = 2, det = 4, hence a' = (0.5, -0.5) and c' = (0, 1). Then a'.a = 1 and a'.c =
        // 0, and likewise c'.c = 1 and c'.a = 0.
        if (std::fabs(det) > (o * o + K * L) * 1e-6) {
            const double a0 = (K * a[0] - o * c[0]) / det, a1 = (K * a[1] - o * c[1]) / det;
            const double c0 = (L * c[0] - o * a[0]) / det, c1 = (L * c[1] - o * a[1]) / det;
            a[0] = a0;
            a[1] = a1;
            c[0] = c0;
            c[1] = c1;
        }
    }
    // Average (u, v) speeds over the first and the last up to five chords.
    const int q = std::min(n - 1, 5);
    // For n = 10, q is 5: the first sum covers chords 0 to 4 and the last sum chords 4 to 8. With
    // up to six points both cover the whole sequence. Divided by their parameter spans, the sums
    // become speeds that set the scale of the end legs, which is why a zero speed is refused.
    double first = 0.0, last = 0.0;
    for (int k = 0; k < q; ++k) {
        first += std::hypot(T[2 * k + 2] - T[2 * k], T[2 * k + 3] - T[2 * k + 1]);
        const int j = n - 1 - q + k;
        last += std::hypot(T[2 * j + 2] - T[2 * j], T[2 * j + 3] - T[2 * j + 1]);
    }
    m_startSpeed = first / (m_parameters[q] - m_parameters[0]);
    m_endSpeed = last / (m_parameters[n - 1] - m_parameters[n - 1 - q]);
    if (!(m_startSpeed > 0.0 && m_endSpeed > 0.0 && std::isfinite(m_startSpeed) && std::isfinite(m_endSpeed))) {
        return false;
    }
    m_inputValid = true;
    return true;
}

// ---- start curve ----

void KrxPCurveFitting::SetPassKnots(const KrxKnotVector& knots) {
    m_knots.CopyFrom(knots);
    m_order = m_knots.GetOrder();
    m_controlPointCount = m_knots.GetNumberOfControlPoints();
    m_domainStart = m_knots.GetFirstKnot();
    m_domainEnd = m_knots.GetLastKnot();
    // The scratch arrays hold one value per basis function acting at a parameter, so they must
    // follow the order of each pass.
    m_basis.assign(static_cast<size_t>(m_order), 0.0);
    m_basisDerivatives.assign(static_cast<size_t>(m_order), 0.0);
    const int r = m_controlPointCount;
    m_grevilleSpacings.assign(static_cast<size_t>(r - 1), 0.0);
    for (int k = 0; k + 1 < r; ++k) {
        m_grevilleSpacings[k] = m_knots.GetGrevilleAbscissa(k + 1) - m_knots.GetGrevilleAbscissa(k);
    }
    // One residual for each end leg, three for each inner point and two for each third difference:
    // 2 + 3 (n - 2) + 2 (r - 3). With n = 10 and r = 6 that is 2 + 24 + 6 = 32. It must match the
    // rows written by EvaluateResiduals and EvaluateJacobian.
    m_residualCount = 2 * r + 3 * m_pointCount - 10;
}

// Linear least squares in the (u, v) plane with the end control points on the
// first and last target and the second and next-to-last on the lines from
// them along the end directions: solved directly in the variables of the
// non-linear fit (leg lengths and inner control points).
bool KrxPCurveFitting::ComputeInitialFit(KrxNurbsMonoForm& target) {
    const int n = m_pointCount, r = m_controlPointCount, p = m_order;
    // Two leg lengths and both coordinates of the r - 4 inner control points. Column 0 is the
    // start leg, control point k has columns 2k - 3 and 2k - 2, and the last column is the end
    // leg. For r = 6: start leg 0, point 2 in 1 and 2, point 3 in 3 and 4, end leg 5. The
    // non-linear variables use the same layout.
    const int unknowns = 2 * r - 6;
    const double* T = m_targets.data();
    const double* P0 = T;
    const double* Pe = T + 2 * (n - 1);
    const int rows = 2 * (n - 1) + 2 * (r - 3);
    KrxFullMatrix A(std::max(rows, 1), unknowns);
    A.SetZero();
    // The solver returns the unknowns in this same array, so it needs room for whichever is
    // larger, rows or unknowns.
    std::vector<double> rhs(static_cast<size_t>(std::max(rows, unknowns)), 0.0);
    // Coefficient row of a combination sum w_k CP_k: unknown columns, and the
    // constant part that goes to the right-hand side.
    auto addRow = [&](int row, const double* weights, int first, int count, const double* value) {
        double constant[2] = {0.0, 0.0};
        for (int j = 0; j < count; ++j) {
            const int k = first + j;
            const double w = weights[j];
            // Control point 1 is P0 + y[0] * start direction. Its weight therefore adds P0 to the
            // constant part and the direction to column 0; the next-to-last point is split in the
            // same way. The outermost points are constant altogether.
            if (k == 0 || k == 1) {
                constant[0] += w * P0[0];
                constant[1] += w * P0[1];
            } else if (k == r - 2 || k == r - 1) {
                constant[0] += w * Pe[0];
                constant[1] += w * Pe[1];
            }
            for (int c = 0; c < 2; ++c) {
                if (k == 1) {
                    A.Set(row + c, 0, A.Get(row + c, 0) + w * m_startDirection[c]);
                } else if (k == r - 2) {
                    A.Set(row + c, unknowns - 1, A.Get(row + c, unknowns - 1) + w * m_endDirection[c]);
                } else if (k >= 2 && k <= r - 3) {
                    A.Set(row + c, 2 * k - 3 + c, w);
                }
            }
        }
        for (int c = 0; c < 2; ++c) rhs[row + c] = value[c] - constant[c];
    };
    int row = 0;
    double* N = m_basis.data();
    for (int i = 0; i + 1 < n; ++i) {
        const int span = m_knots.FindSpan(m_parameters[i], true);
        m_knots.EvaluateBasisRaw(m_parameters[i], true, N);
        addRow(row, N, span, p, T + 2 * i);
        row += 2;
    }
    const double zero[2] = {0.0, 0.0};
    for (int j = 0; j + 3 < r; ++j) {
        double c[4];
        ThirdDifferenceWeights(m_grevilleSpacings[j], m_grevilleSpacings[j + 1], m_grevilleSpacings[j + 2], c);
        // Scales the row so that its largest weight is 0.1: weights -1, 3, -3, 1 become about
        // -0.033, 0.1, -0.1, 0.033. The rows stay weak beside the point rows, yet there are 2 (r -
        // 3) of them, as many as unknowns, so the system never has fewer rows than unknowns.
        const double big = std::max(std::max(-c[0], c[1]), std::max(-c[2], c[3]));
        for (double& w : c) w = 0.1 * w / big;
        addRow(row, c, j, 4, zero);
        row += 2;
    }
    std::vector<double> y(static_cast<size_t>(unknowns), 0.0);
    if (rows > 0) {
        // Only the result 0 counts as failure; other codes go on to the finite check.
        if (A.SolveQR(rhs.data(), nullptr, true, nullptr) == 0) return false;
        std::copy(rhs.begin(), rhs.begin() + unknowns, y.begin());
    }
    if (!KrxAllFinite(y.data(), unknowns)) return false;
    KrxNurbsMonoForm curve(KrxKnotVector(m_knots), 2, 1, false);
    double cp[2];
    curve.SetControlPointRaw(0, 0, P0);
    curve.SetControlPointRaw(0, r - 1, Pe);
    cp[0] = P0[0] + y[0] * m_startDirection[0];
    cp[1] = P0[1] + y[0] * m_startDirection[1];
    curve.SetControlPointRaw(0, 1, cp);
    for (int k = 2; k <= r - 3; ++k) curve.SetControlPointRaw(0, k, &y[2 * k - 3]);
    cp[0] = Pe[0] + y[unknowns - 1] * m_endDirection[0];
    cp[1] = Pe[1] + y[unknowns - 1] * m_endDirection[1];
    curve.SetControlPointRaw(0, r - 2, cp);
    // Written only after everything succeeded, so a failed start fit leaves the target curve as it
    // was.
    target.CopyFrom(curve);
    return true;
}

// ---- variables ----

void KrxPCurveFitting::VariablesFromCurve(std::vector<double>& x) {
    const int r = m_controlPointCount, p = m_order;
    const int k = 2 * r - 6;
    x.assign(static_cast<size_t>(k), 0.0);
    double c0[2], c1[2], ce[2], cf[2];
    m_curve.GetControlPointRaw(0, 0, c0);
    m_curve.GetControlPointRaw(0, 1, c1);
    m_curve.GetControlPointRaw(0, r - 2, cf);
    m_curve.GetControlPointRaw(0, r - 1, ce);
    const double d0[2] = {c1[0] - c0[0], c1[1] - c0[1]};
    // Keeps the part of the leg that lies along the end direction; x[0] is a signed length.
    x[0] = Dot2(d0, m_startDirection);
    const double low = 0.1 * m_startSpeed / (p - 1);
    // The leg must point forward by a minimum, else the curve would start backwards or with no
    // tangent. With speed 2 and order 4 the bound is 0.1 * 2 / 3 = 0.067. After a correction x no
    // longer describes m_curve, and clearing m_fresh makes the next evaluation write x back.
    if (x[0] < low) {
        x[0] = low;
        m_fresh = false;
    }
    for (int j = 2; j <= r - 3; ++j) m_curve.GetControlPointRaw(0, j, &x[2 * j - 3]);
    const double d1[2] = {cf[0] - ce[0], cf[1] - ce[1]};
    x[k - 1] = Dot2(d1, m_endDirection);
    const double high = -0.1 * m_endSpeed / (p - 1);
    // The end leg runs from the last control point back against the end direction, so its length
    // is negative and the bound is an upper one.
    if (x[k - 1] > high) {
        x[k - 1] = high;
        m_fresh = false;
    }
}

void KrxPCurveFitting::WriteVariables(const double* x) {
    const int r = m_controlPointCount;
    double c0[2], ce[2], cp[2];
    // The outer control points are read and never moved, so the curve keeps passing through the
    // first and last target whatever the minimiser tries.
    m_curve.GetControlPointRaw(0, 0, c0);
    m_curve.GetControlPointRaw(0, r - 1, ce);
    cp[0] = c0[0] + x[0] * m_startDirection[0];
    cp[1] = c0[1] + x[0] * m_startDirection[1];
    m_curve.SetControlPointRaw(0, 1, cp);
    for (int j = 2; j <= r - 3; ++j) m_curve.SetControlPointRaw(0, j, x + 2 * j - 3);
    const double l1 = x[2 * r - 7];
    cp[0] = ce[0] + l1 * m_endDirection[0];
    cp[1] = ce[1] + l1 * m_endDirection[1];
    m_curve.SetControlPointRaw(0, r - 2, cp);
}

void KrxPCurveFitting::SetFitSettings(double tolerance) {
    m_angleFactor = 57.29578;
    m_tolerance = tolerance;
    // A looser tolerance smooths more: 0.01 gives a smoothing weight of 0.1 * 0.1 = 0.01 and a leg
    // weight of 0.00001.
    m_smoothingWeight = 0.1 * std::sqrt(tolerance);
    m_legWeight = 0.001 * m_smoothingWeight;
}

bool KrxPCurveFitting::PreparePass(const KrxKnotVector& knots, double tolerance, std::vector<double>& x) {
    if (!m_inputValid) return false;
    SetFitSettings(tolerance);
    SetPassKnots(knots);
    if (!ComputeInitialFit(m_curve)) return false;
    // m_fresh says that m_curve already matches the variables, which spares the first evaluation a
    // rewrite. It must be set before VariablesFromCurve, which clears it when it has to correct a
    // leg.
    m_fresh = true;
    VariablesFromCurve(x);
    return true;
}

// ---- foot search ----

void KrxPCurveFitting::EvaluateAt(int i, double s, bool withSecond, FootState& f) const {
    f.s = s;
    m_curve.EvaluateFormsRaw(s, true, f.C, f.D1, withSecond ? f.D2 : nullptr);
    // Without second derivatives H falls back to M. Callers asking for this may rely on E but not
    // on H as the true second derivative.
    if (!withSecond) f.D2[0] = f.D2[1] = 0.0;
    const double* T = &m_along[2 * i];
    const double* Nn = &m_across[2 * i];
    const double e[2] = {m_targets[2 * i] - f.C[0], m_targets[2 * i + 1] - f.C[1]};
    f.t = Dot2(e, T);
    f.u = Dot2(e, Nn);
    f.h = Dot2(T, f.D1);
    f.l = Dot2(Nn, f.D1);
    f.M = f.h * f.h + f.l * f.l;
    f.v = std::sqrt(f.M);
    f.E = f.t * f.h + f.u * f.l;
    f.H = f.M - (f.t * Dot2(T, f.D2) + f.u * Dot2(Nn, f.D2));
}

// Moves the parameter of point i to the foot of its target on the curve, by steps limited to a
// radius D. Where the distance is convex (flag set) it takes Newton steps on E = 0 and judges them
// by E squared; elsewhere it descends on the squared distance itself. False means that the
// distance still falls beyond an end of the domain, or that 50 iterations were not enough. The
// last state is stored in both cases, since the residuals need a point and derivatives.
bool KrxPCurveFitting::FindFootParameter(int i, double tol, double step0) {
    const double start = m_domainStart, end = m_domainEnd;
    FootState cur;
    EvaluateAt(i, m_parameters[i], true, cur);
    double D = step0;
    bool flag = false;
    double F0 = 0.0;
    bool found = false;
    bool result = false;
    auto store = [&](const FootState& f) {
        m_parameters[i] = f.s;
        for (int c = 0; c < 2; ++c) {
            m_curvePoints[2 * i + c] = f.C[c];
            m_firstDerivatives[2 * i + c] = f.D1[c];
            m_secondDerivatives[2 * i + c] = f.D2[c];
        }
    };
    for (int iteration = 0; iteration < 50 && !found; ++iteration) {
        double M = cur.M, E = cur.E, H = cur.H;
        if (!flag) F0 = E * E;
        // The curve almost stands still here, so E and H carry no usable information; the values
        // set make the loop probe or take a small step instead of dividing by nearly nothing.
        if (M < 1e-12) {
            flag = false;
            M = 1e-12;
            E = 0.0;
            H = M;
            F0 = cur.t * cur.t + cur.u * cur.u;
        } else {
            flag = H > M * 1e-8;
            if (!flag) {
                H = M;
                F0 = cur.t * cur.t + cur.u * cur.u;
            }
        }
        const double v = cur.v;
        // E / v is the error component along the curve, so the test is a length and does not
        // depend on how fast the curve is parametrised.
        if (std::fabs(E) < v * tol) {
            if (flag) {
                const double* T = &m_along[2 * i];
                const double* Nn = &m_across[2 * i];
                for (int c = 0; c < 2; ++c) {
                    // Keeps what the Jacobian needs to know about the moving foot. Differentiating
                    // E = 0, with dE/ds = -H, shows that shifting a control point with basis value
                    // N by a direction d moves the foot by ds = N' (sigma1 . d) - N (sigma2 . d).
                    m_sigma1[2 * i + c] = (cur.t * T[c] + cur.u * Nn[c]) / H;
                    m_sigma2[2 * i + c] = (cur.h * T[c] + cur.l * Nn[c]) / H;
                }
                found = result = true;
                break;
            }
            // Stationary where the distance is not convex: probe both sides.
            double strength = tol;
            // A negative E on the left or a positive E on the right means that the distance falls
            // on that side; the stronger side wins. If neither falls, the point is a minimum after
            // all and is accepted. Dividing by v is possible, as |E| < v * tol cannot hold for v =
            // 0.
            int side = 0;
            FootState probe;
            double left = cur.s - 100.0 * tol;
            bool probeLeft = true;
            if (left < start) {
                probeLeft = cur.s >= start - 10.0 * tol;
                left = start;
            }
            if (probeLeft) {
                EvaluateAt(i, left, false, probe);
                const double g = probe.E / v;
                if (g < -tol) {
                    side = -1;
                    strength = -g;
                }
            }
            double right = cur.s + 100.0 * tol;
            bool probeRight = true;
            if (right > end) {
                probeRight = cur.s <= end + 10.0 * tol;
                right = end;
            }
            if (probeRight) {
                EvaluateAt(i, right, false, probe);
                const double g = probe.E / v;
                if (g > strength) side = 1;
            }
            if (side == 0) {
                found = result = true;
                break;
            }
            const double s = std::min(end, std::max(start, cur.s + side * 0.1 * step0));
            EvaluateAt(i, s, true, cur);
            continue;
        }
        double delta = E / H;
        // A descent step must cover at least a tenth of the radius, otherwise a tiny E would stall
        // the search where the distance is not convex.
        if (!flag && std::fabs(delta) < 0.1 * D) delta = delta > 0.0 ? 0.1 * D : -0.1 * D;
        FootState trial;
        double F1 = F0;
        for (int attempt = 0; attempt < 10; ++attempt) {
            delta = std::max(-D, std::min(D, delta));
            // Predicted change of the merit, negative for a useful step. For Newton it is (E -
            // delta * H)^2 - E^2: with E = 0.2, H = 2 and delta = 0.1 that is -0.04, the whole of
            // E^2. For descent it is the first-order change of the squared distance.
            const double P = flag ? (delta * H - 2.0 * E) * delta * H : -2.0 * delta * E;
            EvaluateAt(i, cur.s + delta, true, trial);
            F1 = flag ? trial.E * trial.E : trial.t * trial.t + trial.u * trial.u;
            double rho = 0.0;
            if (F1 < F0) {
                // Actual over predicted change. A poor ratio halves the radius, a good one widens
                // it to a multiple of the step just made.
                rho = (F1 - F0) / P;
                if (rho < 0.25) {
                    D *= 0.5;
                } else if (attempt == 0 || rho > 0.75) {
                    D = std::fabs(delta) * (flag ? 2.0 : 5.0);
                }
            } else if (F1 > 100.0 * F0) {
                D *= 0.1;
            } else {
                // Shrinks more the worse the step was: an unchanged merit gives the factor 0.5,
                // while P = -0.04 with a rise of 0.04 gives 0.5 * 0.04 / 0.08 = 0.25. A tenth is
                // the floor.
                D *= std::max(0.1, 0.5 * P / (P + F0 - F1));
            }
            // A step is taken as soon as it brings a small part of the predicted gain. After ten
            // attempts the last trial is used regardless.
            if (rho > 1e-4) break;
        }
        const double s1 = trial.s;
        // Near or beyond an end the state is evaluated again inside the domain: with start = 0 a
        // trial at -0.2 becomes 0. If E is clearly negative there, the foot lies before the start
        // and the search gives up; otherwise it goes on by Newton. The other end mirrors this with
        // the sign of E reversed.
        if (s1 < start + 10.0 * tol) {
            FootState at;
            EvaluateAt(i, std::max(start, s1), true, at);
            cur = at;
            if (at.E < -tol * at.v) {
                result = false;
                found = true;
                break;
            }
            flag = true;
            F0 = at.E * at.E;
        } else if (s1 > end - 10.0 * tol) {
            FootState at;
            EvaluateAt(i, std::min(end, s1), true, at);
            cur = at;
            if (at.E > tol * at.v) {
                result = false;
                found = true;
                break;
            }
            flag = true;
            F0 = at.E * at.E;
        } else {
            cur = trial;
            if (flag) F0 = F1;
        }
    }
    store(cur);
    return found && result;
}

// ---- residuals and Jacobian ----

void KrxPCurveFitting::EvaluateResiduals(const double* x, double* f) {
    ++m_evaluationCount;
    const int n = m_pointCount, r = m_controlPointCount;
    if (m_fresh) {
        m_fresh = false;
    } else {
        WriteVariables(x);
    }
    // Collects the largest distance of an inner point from its foot, in (u, v) units rather than
    // in space. The angle, smoothing and leg residuals do not enter, and this value is what
    // IsInterrupted compares with the tolerance.
    m_lastDeviation = 0.0;
    const double b = m_startSpeed, fs = m_endSpeed, we = m_legWeight;
    const double l0 = x[0];
    // The residual is zero at l0 = b and grows fast for a short leg: l0 = b / 2 gives Q0 = 8 and
    // (0.125 - 8) * we / b. The limit 1e12 is the value of Q0 at l0 = b * 1e-4, so the residual
    // does not jump where the limit takes over.
    const double Q0 = l0 > b * 1e-4 ? std::pow(b / l0, 3) : 1e12;
    f[0] = (1.0 / Q0 - Q0) * we / b;
    int row = 1;
    double previous = m_parameters[0];
    for (int i = 1; i + 1 < n; ++i) {
        // The search replaces m_parameters[i], so the old value is kept for the next step width.
        // Neighbours at 0.2 and 0.4 give a first radius of 0.02; the fallback covers neighbours
        // that coincide.
        const double before = m_parameters[i];
        double step = 0.1 * (m_parameters[i + 1] - previous);
        if (!(std::fabs(step) > 0.0)) step = 1e-6 * (m_domainEnd - m_domainStart);
        FindFootParameter(i, 1e-12, std::fabs(step));
        previous = before;
        const double e[2] = {m_targets[2 * i] - m_curvePoints[2 * i], m_targets[2 * i + 1] - m_curvePoints[2 * i + 1]};
        const double* T = &m_along[2 * i];
        const double* Nn = &m_across[2 * i];
        const double* D1 = &m_firstDerivatives[2 * i];
        f[row] = Dot2(e, T);
        f[row + 1] = Dot2(e, Nn);
        // Across part over along part of the derivative, that is the tangent of the angle between
        // the curve and the wanted direction in the local frame.
        f[row + 2] = -m_angleFactor * Dot2(Nn, D1) / ClampAwayFromZero(Dot2(T, D1));
        row += 3;
        m_lastDeviation = std::max(m_lastDeviation, std::hypot(e[0], e[1]));
    }
    std::vector<double> cp(static_cast<size_t>(2 * r));
    for (int k = 0; k < r; ++k) m_curve.GetControlPointRaw(0, k, &cp[2 * k]);
    for (int j = 0; j + 3 < r; ++j) {
        const double* g = &m_grevilleSpacings[j];
        double c[4];
        ThirdDifferenceWeights(g[0], g[1], g[2], c);
        // EvaluateJacobian forms the same weight and the same row order; a change here has to be
        // repeated there.
        const double W = m_smoothingWeight * (g[0] + g[1] + g[2]) * (g[0] + g[1] + g[2]);
        for (int d = 0; d < 2; ++d) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += c[k] * cp[2 * (j + k) + d];
            f[row + d] = W * s;
        }
        row += 2;
    }
    const double l1 = x[2 * r - 7];
    // l1 is negative, so Q1 is too, and the residual vanishes at l1 = -fs.
    const double Q1 = l1 < -fs * 1e-4 ? std::pow(fs / l1, 3) : -1e12;
    f[row] = (1.0 / Q1 - Q1) * we / fs;
}

// Ignores the variables and differentiates at the state of m_curve and the stored feet. It is
// therefore valid only after EvaluateResiduals has run for the same variables.
void KrxPCurveFitting::EvaluateJacobian(const double* /*x*/, KrxBandedMatrix& J) {
    const int n = m_pointCount, r = m_controlPointCount, p = m_order;
    const int m = m_residualCount, k = 2 * r - 6;
    J.ResizeBand(m, k, k, false);
    // Every row starts at column 0 and spans all k columns, because on a single span each control
    // point acts at each parameter.
    for (int row = 0; row < m; ++row) J.SetRowStart(row, 0);
    J.ZeroValues();
    const double b = m_startSpeed, fs = m_endSpeed, we = m_legWeight;
    double c0[2], c1[2], cf[2], ce[2];
    m_curve.GetControlPointRaw(0, 0, c0);
    m_curve.GetControlPointRaw(0, 1, c1);
    m_curve.GetControlPointRaw(0, r - 2, cf);
    m_curve.GetControlPointRaw(0, r - 1, ce);
    const double l0 = (c1[0] - c0[0]) * m_startDirection[0] + (c1[1] - c0[1]) * m_startDirection[1];
    // Squared leg length, limited at the same place as in the residual. The entry is the
    // derivative of (l^3 / b^3 - b^3 / l^3) * we / b.
    const double L0 = l0 > b * 1e-4 ? l0 * l0 : b * b * 1e-8;
    J.Set(0, 0, 3.0 * we * (b * b / (L0 * L0) + L0 / (b * b * b * b)));
    // Column and direction of the variables moving control point j.
    auto columns = [&](int j, int* col, double dir[2][2]) -> int {
        // Returns how many variables move control point j: one for a leg, two for an inner point,
        // none for the fixed ends. With r = 6, point 3 has columns 3 and 4, and point 4 has column
        // 5 along the end direction.
        if (j == 1 && j == r - 2) return 0;
        if (j == 1) {
            col[0] = 0;
            dir[0][0] = m_startDirection[0];
            dir[0][1] = m_startDirection[1];
            return 1;
        }
        if (j == r - 2) {
            col[0] = k - 1;
            dir[0][0] = m_endDirection[0];
            dir[0][1] = m_endDirection[1];
            return 1;
        }
        if (j >= 2 && j <= r - 3) {
            col[0] = 2 * j - 3;
            col[1] = 2 * j - 2;
            dir[0][0] = 1.0;
            dir[0][1] = 0.0;
            dir[1][0] = 0.0;
            dir[1][1] = 1.0;
            return 2;
        }
        return 0;
    };
    double* N = m_basis.data();
    double* ND = m_basisDerivatives.data();
    int row = 1;
    for (int i = 1; i + 1 < n; ++i) {
        const double s = m_parameters[i];
        const int span = m_knots.FindSpan(s, true);
        m_knots.EvaluateBasisRaw(s, true, N, ND);
        const double* T = &m_along[2 * i];
        const double* Nn = &m_across[2 * i];
        const double* D1 = &m_firstDerivatives[2 * i];
        const double* D2 = &m_secondDerivatives[2 * i];
        const double* s1 = &m_sigma1[2 * i];
        const double* s2 = &m_sigma2[2 * i];
        const double h = Dot2(T, D1), l = Dot2(Nn, D1);
        const double A = ClampAwayFromZero(Dot2(T, D1));
        // Derivative of l / A with respect to D1. D1 changes both directly, through ND, and
        // through the foot sliding along the curve, which omegaC2 * ds accounts for.
        const double omega[2] = {(Nn[0] - (l / A) * T[0]) / A, (Nn[1] - (l / A) * T[1]) / A};
        const double omegaC2 = Dot2(omega, D2);
        for (int q = 0; q < p; ++q) {
            const int j = span + q;
            int col[2];
            double dir[2][2];
            const int count = columns(j, col, dir);
            for (int c = 0; c < count; ++c) {
                const double* d = dir[c];
                // Shift of the foot for a unit change of this variable. Leaving it out would treat
                // the parameter as fixed and give wrong slopes for all three residuals.
                const double ds = ND[q] * Dot2(s1, d) - N[q] * Dot2(s2, d);
                J.Set(row, col[c], -N[q] * Dot2(T, d) - h * ds);
                J.Set(row + 1, col[c], -N[q] * Dot2(Nn, d) - l * ds);
                J.Set(row + 2, col[c], -m_angleFactor * (ND[q] * Dot2(omega, d) + omegaC2 * ds));
            }
        }
        row += 3;
    }
    for (int j = 0; j + 3 < r; ++j) {
        const double* g = &m_grevilleSpacings[j];
        double c[4];
        ThirdDifferenceWeights(g[0], g[1], g[2], c);
        const double W = m_smoothingWeight * (g[0] + g[1] + g[2]) * (g[0] + g[1] + g[2]);
        for (int q = 0; q < 4; ++q) {
            int col[2];
            double dir[2][2];
            const int count = columns(j + q, col, dir);
            for (int a = 0; a < count; ++a) {
                J.Set(row, col[a], J.Get(row, col[a]) + W * c[q] * dir[a][0]);
                J.Set(row + 1, col[a], J.Get(row + 1, col[a]) + W * c[q] * dir[a][1]);
            }
        }
        row += 2;
    }
    const double l1 = (cf[0] - ce[0]) * m_endDirection[0] + (cf[1] - ce[1]) * m_endDirection[1];
    const double L1 = l1 < -fs * 1e-4 ? l1 * l1 : fs * fs * 1e-8;
    J.Set(row, k - 1, 3.0 * we * (fs * fs / (L1 * L1) + L1 / (fs * fs * fs * fs)));
}

// ---- the fit ----

int KrxPCurveFitting::Fit(const KrxKnotVector& knots, KrxNurbsMonoForm& result, double tolerance) {
    // Reset before the checks, so a refused call does not report the figures of an earlier fit.
    m_deliveredDeviation = -1.0;
    m_lastCode = -1;
    m_passCount = 0;
    if (!m_inputValid || !(tolerance > 0.0) || !std::isfinite(tolerance)) return 0;
    KrxKnotVector copy(knots);
    int p = copy.GetOrder();
    // The end legs and the point rows of the Jacobian assume that every
    // control point acts at every parameter: one span only.
    if (p < 4 || copy.GetNumberOfKnots() != 2 || copy.IsPeriodic()) return 0;
    int r = copy.GetNumberOfControlPoints();
    // Six control points need at least (6 + 1) / 2 = 3 points.
    if (m_pointCount < (r + 1) / 2) return 0;
    SetFitSettings(tolerance);
    // Bisection on the order: high is the lowest order that succeeded, low the highest that
    // failed, and 3 itself is never tried. Example from order 8: 8 succeeds, 5 fails, 6 succeeds,
    // and the next middle is 5 = low, so order 6 is kept.
    int high = p, low = 3;
    bool delivered = false;
    int lastCode = -1;
    for (int pass = 0; pass < 7; ++pass) {
        if (pass > 0) {
            const int mid = (low + high) / 2;
            if (mid == p || mid == low) break;
            copy.SetOrder(mid);
            p = mid;
            r = copy.GetNumberOfControlPoints();
        }
        SetPassKnots(copy);
        if (!ComputeInitialFit(m_curve)) {
            if (pass == 0) return 0;
            low = p;
            continue;
        }
        // Gives the caller the start curve at once, so result is filled even if the minimiser then
        // ends with values that are not finite and 0 is returned.
        if (pass == 0) result.CopyFrom(m_curve);
        m_fresh = true;
        std::vector<double> start;
        VariablesFromCurve(start);
        const int variables = 2 * r - 6;
        KrxPCurveFittingFunc function(this, m_residualCount, variables, 2 * p - 6, tolerance);
        KrxLMMinimize minimizer(&function);
        KrxNDVector x(variables);
        for (int c = 0; c < variables; ++c) x[c] = start[c];
        m_evaluationCount = 0;
        const int code = minimizer.Minimize(x);
        lastCode = code;
        m_passCount = pass + 1;
        const KrxNurbsMonoForm& w = m_curve;
        std::vector<double> values;
        w.GetAllCoordinates(values);
        const bool finite = KrxAllFinite(values.data(), static_cast<int>(values.size())) &&
                            std::isfinite(m_lastDeviation);
        // Code 6 is the only one counted as success; the curve then replaces the result, because
        // its order is lower than any delivered before.
        if (code == 6 && finite) {
            result.CopyFrom(m_curve);
            m_deliveredDeviation = m_lastDeviation;
            delivered = true;
            high = p;
        } else {
            // If the first pass fails, its curve is still delivered when finite. low then equals
            // high, which ends the search at the next pass.
            low = p;
            if (pass == 0 && finite) {
                result.CopyFrom(m_curve);
                m_deliveredDeviation = m_lastDeviation;
                delivered = true;
            }
        }
    }
    m_lastCode = lastCode;
    if (!delivered) return 0;
    // The answer follows the last pass that ran the minimiser, so 1 may also accompany a curve
    // delivered by an earlier pass.
    return lastCode == 6 ? 2 : 1;
}

// ---- adapter ----

KrxPCurveFittingFunc::KrxPCurveFittingFunc(KrxPCurveFitting* owner, int m, int variables, int bandWidth,
                                           double tolerance)
    : KrxFunctionNM(m, variables),
      m_owner(owner),
      m_m(m),
      m_variables(variables),
      m_bandWidth(bandWidth),
      m_tolerance(tolerance) {}

// No pointer is kept here, so releasing the matrix falls to the caller. The band width is
// provisional, as EvaluateJacobian resizes the band.
KrxMatrix* KrxPCurveFittingFunc::CreateJacobianMatrix() {
    auto* band = new KrxBandedMatrix(m_m, m_variables, m_bandWidth);
    return band;
}

void KrxPCurveFittingFunc::Evaluate(const double* x, KrxNDVector& f) { m_owner->EvaluateResiduals(x, f.GetData()); }

void KrxPCurveFittingFunc::ComputeJacobian(const double* x, KrxMatrix& J) {
    // The kind check guards the cast; a matrix of another kind is left untouched.
    if (J.GetKind() == 2) m_owner->EvaluateJacobian(x, static_cast<KrxBandedMatrix&>(J));
}

// Strict comparison: a deviation of 0.009 at tolerance 0.01 stops the minimiser, one of exactly
// 0.01 does not.
bool KrxPCurveFittingFunc::IsInterrupted() { return m_tolerance > m_owner->GetLastDeviation(); }
