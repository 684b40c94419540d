/*
 * Fits a non-rational 3D spline to sample points and their tangents, holding the end points and
 * the end tangent directions. Run checks the input, saves its state, sets up knots, parameters and
 * length, solves a linear start curve unless the given shape is kept, and then makes passes that
 * solve for control point increments and project the samples again. Setters clear m_setUp, so the
 * next Run repeats the set-up. m_projected and m_deviationValid tell whether parameters and
 * deviation still match the curve, and the solves clear them whenever control points move. A
 * failed solve puts the saved state back.
 */
#include "kernel/fitting/KrxCurveG1Fitting.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxVec3.h"

#include <algorithm>
#include <cmath>

namespace {

bool Finite(const double* v, int n) {
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i])) return false;
    }
    return true;
}

}  // namespace

KrxCurveG1Fitting::KrxCurveG1Fitting() : m_knots(4, 0.0, 1.0, 0.001) {}

KrxCurveG1Fitting::~KrxCurveG1Fitting() { m_curve = nullptr; }

// ---- setters ----

void KrxCurveG1Fitting::SetCurve(KrxNurbsMonoForm* curve, bool keepShape) {
    m_curve = curve;
    // Without keepShape the first Run replaces the curve's shape by the linear start fit. With it,
    // the passes start from the shape given here.
    m_startCurve = !keepShape;
    m_setUp = false;
}

// Builds two unit vectors perpendicular to the tangent and to each other without a further square
// root. The branch on x keeps the divisor away from zero: 1 + x is above 1.001 in one, and x - 1
// is at most -0.999 in the other. Tangent (1, 0, 0) gives (0, 1, 0) and (0, 0, 1).
bool KrxCurveG1Fitting::NormalDirections(const double* tangent, double* a, double* b) {
    const double len = Vec3Length(tangent);
    // Written as a negated comparison so that a NaN length fails too. a and b are then left
    // unwritten, and in SetInput they stay zero, which turns that sample's tangent equations into
    // empty rows.
    if (!(len >= 1e-12) || !std::isfinite(len)) return false;
    const double x = tangent[0] / len, y = tangent[1] / len, z = tangent[2] / len;
    if (x > 0.001) {
        const double k = 1.0 / (1.0 + x);
        Vec3Set(-y, 1.0 - k * y * y, -k * y * z, a);
        Vec3Set(-z, -k * y * z, 1.0 - k * z * z, b);
    } else {
        const double k = 1.0 / (x - 1.0);
        Vec3Set(z, k * y * z, 1.0 + k * z * z, a);
        Vec3Set(y, 1.0 + k * y * y, k * y * z, b);
    }
    return true;
}

// The normals and end directions are worked out here, so tangents changed in place later need
// another SetInput call to take effect.
void KrxCurveG1Fitting::SetInput(const Krx2AxesArray* points, const Krx2AxesArray* tangents) {
    m_points = points;
    m_tangents = tangents;
    m_setUp = false;
    const int n = tangents != nullptr ? tangents->GetRowCount() : 0;
    m_normalsA.Resize(n, 3, false);
    m_normalsB.Resize(n, 3, false);
    m_normalsA.Fill(0.0);
    m_normalsB.Fill(0.0);
    if (n == 0 || tangents->GetColumnCount() != 3) return;
    // The first and last rows stay zero, since the end tangents are imposed by substitution in the
    // solves and not by normal equations.
    for (int i = 1; i < n - 1; ++i) {
        NormalDirections(tangents->GetRowPointer(i), m_normalsA.GetRowPointer(i), m_normalsB.GetRowPointer(i));
    }
    Krx3DDirection start, end;
    start.SetCoordinates(tangents->GetRowPointer(0));
    end.SetCoordinates(tangents->GetRowPointer(n - 1));
    for (int c = 0; c < 3; ++c) {
        m_startDirection[c] = start[c];
        m_endDirection[c] = end[c];
    }
    m_inputChanged = true;
}

void KrxCurveG1Fitting::SetKnotVector(const KrxKnotVector& knots) {
    m_knots.CopyFrom(knots);
    // Setup now pushes these knots into the curve, by a fresh curve or a refit, instead of reading
    // the curve's own.
    m_knotsFromCurve = false;
    m_setUp = false;
}

// The length scales the smoothing weight and the target lengths of the end legs. It has to be
// positive and finite, which Run checks.
void KrxCurveG1Fitting::SetLength(double length) {
    m_length = length;
    m_deriveLength = false;
    m_setUp = false;
}

void KrxCurveG1Fitting::SetParameters(const std::vector<double>& parameters) {
    m_parameters = parameters;
    m_deriveParameters = false;
    m_setUp = false;
}

void KrxCurveG1Fitting::SetIterationControl(bool iterate, int passLimit, double tolerance) {
    // With iterate off, Run stops after the start curve. A pass limit below 1 makes Iterate report
    // success without testing the tolerance.
    m_iterate = iterate;
    m_passLimit = passLimit;
    m_tolerance = tolerance;
    m_setUp = false;
}

// Setup marks derived parameters, length and knots as settled, so new samples alone would keep the
// old parameters. This call makes the next Run derive them again.
void KrxCurveG1Fitting::ResetDerivedInputs() {
    m_deriveLength = true;
    m_knotsFromCurve = true;
    m_deriveParameters = true;
    m_setUp = false;
}

// ---- measures ----

double KrxCurveG1Fitting::GetPolylineLength() const {
    if (m_points == nullptr) return 0.0;
    double sum = 0.0;
    for (int i = 1; i < m_points->GetRowCount(); ++i) {
        sum += Vec3Distance(m_points->GetRowPointer(i), m_points->GetRowPointer(i - 1));
    }
    return sum;
}

// Weights for the change between two neighbouring second divided differences over four abscissae,
// so control points that follow a polynomial of degree two or less in G give zero. At even spacing
// h they are w / h^3 times (-1, 3, -3, 1).
double KrxCurveG1Fitting::SmoothingStencil(const double* G, double* c, double w) {
    const double a = G[1] - G[0], b = G[2] - G[1], s = G[3] - G[2];
    if (!(a > 0.0 && b > 0.0 && s > 0.0)) {
        // Coincident abscissae give no difference to smooth.
        c[0] = c[1] = c[2] = c[3] = 0.0;
        return 0.0;
    }
    const double d = a + 2.0 * b + s;
    c[0] = -8.0 * w / (a * (G[2] - G[0]) * d);
    const double m = 8.0 * w / (b * (G[2] - G[0]) * (G[3] - G[1]));
    c[3] = 8.0 * w / (s * d * (G[3] - G[1]));
    c[1] = m - c[0];
    c[2] = -m - c[3];
    return c[1];
}

// ---- input check ----

bool KrxCurveG1Fitting::CheckInput() const {
    if (m_curve == nullptr || m_points == nullptr || m_tangents == nullptr) return false;
    const int n = m_tangents->GetRowCount();
    if (n < 2 || m_points->GetRowCount() != n || m_points->GetColumnCount() != 3 ||
        m_tangents->GetColumnCount() != 3) {
        return false;
    }
    // The size checks above must come first, because this reads 3 * n values from both arrays.
    if (!Finite(m_points->GetData(), 3 * n) || !Finite(m_tangents->GetData(), 3 * n)) return false;
    // Just the end tangents need a usable length; a degenerate inner tangent merely drops out of
    // the fit.
    if (Vec3Length(m_tangents->GetRowPointer(0)) < 1e-12 || Vec3Length(m_tangents->GetRowPointer(n - 1)) < 1e-12) {
        return false;
    }
    if (m_curve->GetNumberOfForms() != 1 || m_curve->GetStorageDimension() != 3 || m_curve->IsRational()) return false;
    // Picks the knots the fit will work on: the curve's own once set up or when none were given,
    // otherwise the ones waiting in m_knots.
    const KrxKnotVector& knots = m_knotsFromCurve || m_setUp ? m_curve->GetKnotVectorConst() : m_knots;
    // Four control points are the least for which the smoothing stencil fits and the two end legs
    // share no point.
    if (knots.GetNumberOfControlPoints() < 4 || knots.IsPeriodic()) return false;
    if (!m_deriveParameters) {
        if (static_cast<int>(m_parameters.size()) != n) return false;
        const double lo = knots.GetFirstKnot(), hi = knots.GetLastKnot();
        for (int i = 0; i < n; ++i) {
            const double t = m_parameters[i];
            // Equal neighbouring parameters are accepted, but the whole range must not be empty,
            // since Iterate divides by it.
            if (!std::isfinite(t) || t < lo || t > hi || (i > 0 && t < m_parameters[i - 1])) return false;
        }
        if (!(m_parameters[n - 1] > m_parameters[0])) return false;
    } else if (!(GetPolylineLength() > 0.0)) {
        return false;
    }
    if (!m_deriveLength && !(std::isfinite(m_length) && m_length > 0.0)) return false;
    // Zero or a negative value passes, but the strict comparison in Iterate then cannot be met and
    // the passes run to their limit.
    return std::isfinite(m_tolerance);
}

// ---- set-up ----

double KrxCurveG1Fitting::ComputeChordLengthParameters() {
    // Spreads the parameters over the knot range in proportion to the travelled chord length.
    // Chords of 1 and 3 on [0, 1] give 0, 0.25 and 1. CheckInput has ruled out a zero total.
    const int n = m_points->GetRowCount();
    const double a = m_knots.GetFirstKnot(), b = m_knots.GetLastKnot();
    const double total = GetPolylineLength();
    m_parameters.assign(static_cast<size_t>(n), a);
    double sum = 0.0;
    for (int i = 1; i < n; ++i) {
        sum += Vec3Distance(m_points->GetRowPointer(i), m_points->GetRowPointer(i - 1));
        m_parameters[i] = a + (b - a) * sum / total;
    }
    // Set outright so that rounding in the sum cannot put the last sample beside the last knot.
    m_parameters[n - 1] = b;
    return total;
}

void KrxCurveG1Fitting::Setup() {
    // Three ways to make curve and m_knots agree: take the curve's knots, start a new curve on the
    // given knots, or refit the existing shape onto them and read back what the curve then holds.
    if (m_knotsFromCurve) {
        m_knots.CopyFrom(m_curve->GetKnotVectorConst());
    } else if (m_startCurve) {
        m_curve->CopyFrom(KrxNurbsMonoForm(KrxKnotVector(m_knots), 3, 1, false));
    } else {
        double deviation = 0.0;
        m_curve->RefitOnKnotVector(m_knots, deviation, 0);
        m_knots.CopyFrom(m_curve->GetKnotVectorConst());
    }
    m_knotsFromCurve = true;
    const int r = m_knots.GetNumberOfControlPoints();
    m_greville.resize(static_cast<size_t>(r));
    for (int k = 0; k < r; ++k) m_greville[k] = m_knots.GetGrevilleAbscissa(k);
    if (m_deriveParameters) {
        const double total = ComputeChordLengthParameters();
        if (m_deriveLength) m_length = total;
        // From here on the derived values count as given, so a later set-up keeps them, including
        // parameters that projection has moved.
        m_deriveParameters = m_deriveLength = false;
    } else if (m_deriveLength) {
        m_length = GetPolylineLength();
        m_deriveLength = false;
    }
    const int p = m_knots.GetOrder();
    if (static_cast<int>(m_basis.size()) < p) {
        m_basis.resize(static_cast<size_t>(p));
        m_basisDerivatives.resize(static_cast<size_t>(p));
    }
    if (m_inputChanged) {
        double t0[3], t1[3];
        Vec3Unit(m_tangents->GetRowPointer(0), t0);
        Vec3Unit(m_tangents->GetRowPointer(m_tangents->GetRowCount() - 1), t1);
        // Each block maps one unknown to six coordinates, those of two neighbouring control
        // points. The end point gets zeros and stays fixed, while its neighbour slides along the
        // unit end tangent. That removes five unknowns per end, leaving 3 * r - 10.
        m_endSubstitution.SetBlockCount(2);
        KrxFullMatrix block(6, 1);
        block.SetZero();
        for (int c = 0; c < 3; ++c) block.Set(3 + c, 0, t0[c]);
        m_endSubstitution.SetBlock(0, 0, block);
        block.SetZero();
        for (int c = 0; c < 3; ++c) block.Set(c, 0, t1[c]);
        m_endSubstitution.SetBlock(1, 3 * (r - 2), block);
        m_inputChanged = false;
    }
    m_projector.SetCurve(m_curve);
}

// ---- start curve ----

bool KrxCurveG1Fitting::ComputeInitialFit() {
    m_projected = false;
    const int n = m_points->GetRowCount();
    const int r = m_knots.GetNumberOfControlPoints();
    const int p = m_knots.GetOrder();
    // Five rows for each of the n - 2 inner samples and three for each of the r - 3 stencils. With
    // n = 10 and r = 6 that is 40 + 9 = 49.
    const int rows = 3 * r + 5 * n - 19;
    const int columns = 3 * r;
    m_system.ResetState();
    m_system.Resize(rows, columns, false);
    m_system.SetZero();
    m_rhs.assign(static_cast<size_t>(std::max(rows, columns)), 0.0);
    double* N = m_basis.data();
    double* D = m_basisDerivatives.data();
    int row = 0;
    for (int i = 1; i < n - 1; ++i) {
        const double t = m_parameters[i];
        const int span = m_knots.FindSpan(t, true);
        m_knots.EvaluateBasisRaw(t, true, N, D);
        const double* P = m_points->GetRowPointer(i);
        const double* a = m_normalsA.GetRowPointer(i);
        const double* b = m_normalsB.GetRowPointer(i);
        for (int k = 0; k < p; ++k) {
            for (int c = 0; c < 3; ++c) {
                const int col = 3 * (span + k) + c;
                m_system.Set(row + c, col, N[k]);
                // These two rows ask the curve's derivative to have no component along either
                // normal, which fixes its direction but leaves its speed free.
                m_system.Set(row + 3, col, D[k] * a[c]);
                m_system.Set(row + 4, col, D[k] * b[c]);
            }
        }
        for (int c = 0; c < 3; ++c) m_rhs[row + c] = P[c];
        row += 5;
    }
    const double w = (r - 1) / m_length;
    for (int k = 0; k + 3 < r; ++k) {
        double weights[4];
        SmoothingStencil(&m_greville[k], weights, w);
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < 4; ++i) m_system.Set(row + c, 3 * (k + i) + c, weights[i]);
        }
        row += 3;
    }
    // The solve adds to this base. Both points of an end start on the end sample, so the single
    // unknown there is the length of the leg along the tangent.
    std::vector<double> base(static_cast<size_t>(columns), 0.0);
    const double* P0 = m_points->GetRowPointer(0);
    const double* Pe = m_points->GetRowPointer(n - 1);
    for (int c = 0; c < 3; ++c) {
        base[c] = base[3 + c] = P0[c];
        base[3 * (r - 2) + c] = base[3 * (r - 1) + c] = Pe[c];
    }
    if (!m_endSubstitution.SolveReducedUpdate(m_system, m_rhs.data(), base.data())) return false;
    if (!Finite(base.data(), columns)) return false;
    for (int k = 0; k < r; ++k) m_curve->SetControlPointRaw(0, k, &base[3 * k]);
    // The ends exactly on the samples, whatever the rounding of the solve.
    m_curve->SetControlPointRaw(0, 0, P0);
    m_curve->SetControlPointRaw(0, r - 1, Pe);
    m_projected = false;
    m_deviationValid = false;
    return true;
}

// ---- passes ----

void KrxCurveG1Fitting::ProjectSamples() {
    // Does nothing while the parameters still belong to the present curve, so code that moves
    // control points must clear m_projected first. End parameters are not moved, and a projection
    // that yields a non-finite value keeps the old one.
    if (m_projected) return;
    const int n = m_points->GetRowCount();
    for (int i = 1; i < n - 1; ++i) {
        double t = m_parameters[i];
        m_projector.ProjectPointFrom(Krx3DPoint(m_points->GetRowPointer(i)), t);
        if (std::isfinite(t)) m_parameters[i] = t;
    }
    m_deviationValid = false;
    m_projected = true;
}

// Takes the inner samples at their current parameters, so they should be projected first. With two
// samples the result is 0.
double KrxCurveG1Fitting::MeasureDeviation() {
    const int n = m_points->GetRowCount();
    double worst = 0.0;
    for (int i = 1; i < n - 1; ++i) {
        double C[3];
        m_curve->EvaluateFormsRaw(m_parameters[i], true, C);
        worst = std::max(worst, Vec3Distance(C, m_points->GetRowPointer(i)));
    }
    return worst;
}

int KrxCurveG1Fitting::Iterate() {
    ProjectSamples();
    const int n = m_points->GetRowCount();
    const int r = m_knots.GetNumberOfControlPoints();
    const int p = m_knots.GetOrder();
    // The two rows beyond the sample and smoothing rows control the lengths of the end legs.
    const int R = 3 * r + 5 * n - 17;
    const int reduced = 3 * r - 10;
    m_rhs.assign(static_cast<size_t>(std::max(R, 3 * r)), 0.0);
    double* N = m_basis.data();
    double* D = m_basisDerivatives.data();
    const double* P0 = m_points->GetRowPointer(0);
    const double* Pe = m_points->GetRowPointer(n - 1);
    const double t0 = m_parameters[0], te = m_parameters[n - 1];
    // End-leg targets from the curve at the start of the passes.
    double C[3], u[3];
    m_curve->EvaluateFormsRaw(m_knots.GetKnot(1), true, C);
    const double cos0 = Vec3UnitDifference(C, P0, u) ? Vec3Dot(m_startDirection, u) : 1.0;
    m_knots.EvaluateBasisRaw(t0, true, N, D);
    // Target length of the first leg. D[0] is negative at a clamped start, hence the minus sign:
    // one cubic span on [0, 1] has D[0] = -3, giving a third of the length when tangent and chord
    // agree. A cosine of 0.5 raises that by 4/3, and the floor of 1e-6 avoids dividing by zero
    // when they oppose.
    const double ut = -(2.0 / std::max(1.0 + cos0, 1e-6)) * m_length / ((te - t0) * D[0]);
    m_curve->EvaluateFormsRaw(m_knots.GetKnot(m_knots.GetNumberOfKnots() - 2), true, C);
    const double cos1 = Vec3UnitDifference(Pe, C, u) ? Vec3Dot(m_endDirection, u) : 1.0;
    m_knots.EvaluateBasisRaw(te, true, N, D);
    const double vt = (2.0 / std::max(1.0 + cos1, 1e-6)) * m_length / ((te - t0) * D[p - 1]);
    if (!(ut > 0.0 && vt > 0.0 && std::isfinite(ut) && std::isfinite(vt))) return kSolveFailed;
    m_passes = 0;
    if (m_passLimit < 1) return kFitted;
    std::vector<double> cp(static_cast<size_t>(3 * r));
    std::vector<double> increment(static_cast<size_t>(3 * r));
    for (int pass = 1; pass <= m_passLimit; ++pass) {
        m_passes = pass;
        m_system.ResetState();
        m_system.Resize(R, 3 * r, false);
        m_system.SetZero();
        std::fill(m_rhs.begin(), m_rhs.end(), 0.0);
        for (int k = 0; k < r; ++k) m_curve->GetControlPointRaw(0, k, &cp[3 * k]);
        int row = 0;
        for (int j = 1; j < n - 1; ++j) {
            const double t = m_parameters[j];
            double Q[3], d1[3], d2[3], e[3];
            m_curve->EvaluateFormsRaw(t, true, Q, d1, d2);
            Vec3Subtract(m_points->GetRowPointer(j), Q, e);
            // Derivative of the foot point condition e . d1 = 0 by the parameter. A zero value
            // sets s to 0, which treats the sample's parameter as fixed in this pass.
            const double denominator = Vec3Dot(e, d2) - Vec3Dot(d1, d1);
            const double s = denominator != 0.0 ? m_sensitivity / denominator : 0.0;
            const int span = m_knots.FindSpan(t, true);
            m_knots.EvaluateBasisRaw(t, true, N, D);
            const double* a = m_normalsA.GetRowPointer(j);
            const double* b = m_normalsB.GetRowPointer(j);
            const double a2 = Vec3Dot(a, d2), b2 = Vec3Dot(b, d2);
            for (int k = 0; k < p; ++k) {
                for (int c = 0; c < 3; ++c) {
                    const int col = 3 * (span + k) + c;
                    // How far the sample's parameter shifts when this control point coordinate
                    // moves, scaled by m_sensitivity. The position and tangent rows below add that
                    // shift to the direct effect of the basis functions.
                    const double dt = N[k] * s * d1[c] - D[k] * s * e[c];
                    for (int c2 = 0; c2 < 3; ++c2) {
                        m_system.Set(row + c2, col, dt * d1[c2] + (c == c2 ? N[k] : 0.0));
                    }
                    m_system.Set(row + 3, col, a2 * dt + D[k] * a[c]);
                    m_system.Set(row + 4, col, b2 * dt + D[k] * b[c]);
                }
            }
            for (int c = 0; c < 3; ++c) m_rhs[row + c] = e[c];
            m_rhs[row + 3] = -Vec3Dot(a, d1);
            m_rhs[row + 4] = -Vec3Dot(b, d1);
            row += 5;
        }
        const double w = m_smoothingWeight * (r - 1) / m_length;
        for (int k = 0; k + 3 < r; ++k) {
            double weights[4];
            SmoothingStencil(&m_greville[k], weights, w);
            for (int c = 0; c < 3; ++c) {
                double sum = 0.0;
                for (int i = 0; i < 4; ++i) {
                    m_system.Set(row + c, 3 * (k + i) + c, weights[i]);
                    sum += weights[i] * cp[3 * (k + i) + c];
                }
                // The right side is minus the present stencil value, so the smoothing acts on the
                // resulting curve and not just on the increment.
                m_rhs[row + c] = -sum;
            }
            row += 3;
        }
        // Folds the 3 * r columns into the reduced unknowns. The leg rows are written afterwards
        // because they address reduced columns, 0 for the first leg and reduced - 1 for the last.
        if (!m_endSubstitution.ApplyToJacobian(m_system)) return kSolveFailed;
        const double wl = m_legWeight;
        double leg[3];
        Vec3Subtract(&cp[3], &cp[0], leg);
        // The floor keeps the inverse powers below finite when a leg has collapsed or points
        // backwards.
        const double l0 = std::max(ut * 1e-4, Vec3Dot(m_startDirection, leg));
        // Linearised row for l^3 / ut^4 - ut^2 / l^3, which is zero at l = ut and grows steeply as
        // the leg shrinks. At half the target it is -7.875 / ut, so the row pushes the leg longer.
        m_system.Set(R - 2, 0, 3.0 * wl * (ut * ut / std::pow(l0, 4) + l0 * l0 / std::pow(ut, 4)));
        m_rhs[R - 2] = -wl * (l0 * l0 * l0 / std::pow(ut, 4) - ut * ut / (l0 * l0 * l0));
        Vec3Subtract(&cp[3 * (r - 1)], &cp[3 * (r - 2)], leg);
        const double l1 = std::max(vt * 1e-4, Vec3Dot(m_endDirection, leg));
        m_system.Set(R - 1, reduced - 1, 3.0 * wl * (vt * vt / std::pow(l1, 4) + l1 * l1 / std::pow(vt, 4)));
        // The sign is opposite to the first leg's, because moving the next-to-last control point
        // forward along the end tangent shortens this leg.
        m_rhs[R - 1] = wl * (l1 * l1 * l1 / std::pow(vt, 4) - vt * vt / (l1 * l1 * l1));
        if (m_system.SolveQR(m_rhs.data(), nullptr, true, nullptr) == 0) return kSolveFailed;
        // The solution comes back at the front of m_rhs; the expansion then turns it into
        // increments for all 3 * r coordinates.
        std::copy(m_rhs.begin(), m_rhs.begin() + reduced, increment.begin());
        if (m_endSubstitution.ExpandInPlace(reduced, increment.data(), 3 * r) < 0) return kSolveFailed;
        if (!Finite(increment.data(), 3 * r)) return kSolveFailed;
        // The first and last control points are skipped, so they stay exactly where they were.
        for (int k = 1; k < r - 1; ++k) {
            double q[3];
            Vec3Add(&cp[3 * k], &increment[3 * k], q);
            m_curve->SetControlPointRaw(0, k, q);
        }
        // Without this reset ProjectSamples would return at once and the deviation would be
        // measured at outdated parameters. ProjectSamples clears m_deviationValid itself, so that
        // flag is set after the measurement.
        m_projected = false;
        m_deviationValid = false;
        ProjectSamples();
        m_maxDeviation = MeasureDeviation();
        m_deviationValid = true;
        if (m_maxDeviation < m_tolerance) return kFitted;
    }
    return kToleranceNotMet;
}

// ---- driver ----

bool KrxCurveG1Fitting::Run() {
    if (!CheckInput()) {
        m_status = kInvalidInput;
        return false;
    }
    // Everything Run may change, to restore it when a solve fails.
    const KrxNurbsMonoForm saved(*m_curve);
    // Setup, the start fit and the passes all write to these members, so the copies must be taken
    // before any of them runs.
    const KrxKnotVector savedKnots(m_knots);
    const std::vector<double> savedParameters = m_parameters;
    const bool flags[6] = {m_setUp, m_startCurve, m_knotsFromCurve, m_deriveParameters, m_deriveLength,
                           m_projected};
    const double savedLength = m_length;
    auto restore = [&]() {
        m_curve->CopyFrom(saved);
        m_knots.CopyFrom(savedKnots);
        m_parameters = savedParameters;
        m_setUp = flags[0];
        m_startCurve = flags[1];
        m_knotsFromCurve = flags[2];
        m_deriveParameters = flags[3];
        m_deriveLength = flags[4];
        m_projected = flags[5];
        m_length = savedLength;
        // The deviation is not saved; clearing the flag makes GetMaxDeviation measure it again
        // when asked.
        m_deviationValid = false;
        m_projector.SetCurve(m_curve);
    };
    // A further Run with no setter call in between skips this and continues the passes from the
    // present curve.
    if (!m_setUp) {
        Setup();
        m_setUp = true;
    }
    // Checked after the set-up, since a derived length is known from that point on.
    if (!(m_length > 0.0) || !std::isfinite(m_length)) {
        restore();
        m_status = kInvalidInput;
        return false;
    }
    m_status = kFitted;
    m_passes = 0;
    if (m_startCurve) {
        if (!ComputeInitialFit()) {
            restore();
            m_status = kSolveFailed;
            return false;
        }
        m_startCurve = false;
    }
    if (m_iterate) {
        m_status = Iterate();
        // Only a failed solve is rolled back. When the tolerance is missed, the curve of the last
        // pass stays in place and Run returns false with that status.
        if (m_status == kSolveFailed) {
            restore();
            return false;
        }
    }
    return m_status == kFitted;
}

void KrxCurveG1Fitting::GetParameters(std::vector<double>& out) {
    // Reading the parameters can change them: samples not yet projected onto the current curve are
    // projected first.
    if (m_setUp) ProjectSamples();
    out = m_parameters;
}

double KrxCurveG1Fitting::GetMaxDeviation() {
    if (m_deviationValid) return m_maxDeviation;
    // The 0.0 returned here means that nothing can be measured yet, not that the fit is exact.
    if (!m_setUp || m_points == nullptr || m_curve == nullptr) return 0.0;
    ProjectSamples();
    m_maxDeviation = MeasureDeviation();
    m_deviationValid = true;
    return m_maxDeviation;
}
