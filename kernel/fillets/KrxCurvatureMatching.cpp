/*
 * Turns curvature conditions at the ends, or at a parameter, of a curve into residuals that a
 * minimiser can drive to zero. Two classes share MatchedEnd, which copies the parameter curve and
 * picks one control point; each evaluation moves that point, differentiates the surface curve at
 * the matched end and compares the result with a target. The cubic solvers instead keep the given
 * coordinates unchanged and rewrite or sample a working Bezier curve. Evaluate leaves its last
 * trial in the working curve, so results are computed again from the solved value and the stored
 * base data.
 */
#include "kernel/fillets/KrxCurvatureMatching.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxNDVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>

namespace {

// |d1 x d2| / |d1|^3 without the cross product, 0 for a vanishing d1.
double CurvatureOf(const double* d1, const double* d2) {
    // By Lagrange's identity |d1 x d2|^2 = ab - c^2, so dividing by a^3 gives (b - c^2/a) / a^2.
    // For d1 = (2,0,0) and d2 = (0,4,0), a = 4, b = 16, c = 0 and the curvature is sqrt(16/16) =
    // 1.
    const double a = d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2];
    if (a < 1e-15) {
        return 0.0;
    }
    const double b = d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2];
    const double c = d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2];
    // For parallel derivatives, rounding can make the difference slightly negative; the clamp
    // keeps sqrt from returning NaN.
    return std::sqrt(std::max(0.0, (b - c * c / a) / (a * a)));
}

}  // namespace

namespace KrxCurvatureMatchingDetail {

// Every early exit leaves m_variedIndex at -1, which the owning classes test before they move or
// evaluate anything.
MatchedEnd::MatchedEnd(const KrxNurbsPCurve* curve, int level, int endFlag, const Krx2DDirection& direction,
                       double target)
    : m_input(curve), m_endFlag(endFlag), m_direction(direction), m_target(target) {
    if (curve == nullptr) {
        return;
    }
    const HevKrRefPtr<KrxNurbsMonoForm> source = curve->GetParameterCurve();
    if (source.IsNull()) {
        return;
    }
    m_workingPlanar = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*source));
    const HevKrRefPtr<KrxNurbsDiPar> surface = curve->GetSurface();
    // MoveTo writes to m_workingPlanar while EvaluateEnd reads m_working, so residuals respond to
    // a move only as long as both refer to the same planar curve.
    m_working = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(m_workingPlanar.Get(), surface.Get()));
    // Only a two-dimensional parameter curve has a (u, v) control point to
    // move; any other is left alone rather than written past its values.
    if (m_workingPlanar->GetOrder() > level && m_workingPlanar->GetDimension() == 2) {
        const int count = m_workingPlanar->GetNumberOfControlPoints();
        // With clamped ends, moving the point `level` places in leaves the end position and the
        // derivatives below that level unchanged. With 6 control points and level 2, the start
        // varies index 2 and the end index 3.
        m_variedIndex = endFlag == 1 ? level : count - 1 - level;
        m_endParameter =
            endFlag == 1 ? m_workingPlanar->GetStartParameter() : m_workingPlanar->GetEndParameter();
        m_workingPlanar->GetControlPoint(0, m_variedIndex, m_base);
        if (m_base.size() < 2) {
            m_variedIndex = -1;
        }
    }
}

// Starts from the stored base each time, so moves do not accumulate and t = 0 gives the original
// point back.
std::vector<double> MatchedEnd::Moved(double t) const {
    std::vector<double> values = m_base;
    values[0] += t * m_direction.GetX();
    values[1] += t * m_direction.GetY();
    return values;
}

// Needs m_variedIndex >= 0; otherwise the base may be empty and the planar curve null.
void MatchedEnd::MoveTo(double t) {
    const std::vector<double> values = Moved(t);
    m_workingPlanar->SetControlPointRaw(0, m_variedIndex, values.data());
}

void MatchedEnd::EvaluateEnd(double* d1, double* d2, double* d3) const {
    double p[3];
    m_working->Evaluate(m_endParameter, p, d1, d2, d3);
}

}  // namespace KrxCurvatureMatchingDetail

// ---------------------------------------------------------------------------

KrxMatchCurvature::KrxMatchCurvature(const KrxNurbsPCurve* curve, int endFlag, const Krx2DDirection& direction,
                                     double targetCurvature)
    : KrxFunctionNM(1, 1), m_end(curve, 2, endFlag, direction, targetCurvature) {}

KrxMatchCurvature::~KrxMatchCurvature() = default;

KrxMatrix* KrxMatchCurvature::CreateJacobianMatrix() { return new KrxFullMatrix(1, 1); }

// Returns a zero residual when nothing can vary, so the minimiser sees the condition as already
// met.
void KrxMatchCurvature::Evaluate(const double* x, KrxNDVector& f) {
    f[0] = 0.0;
    if (m_end.m_variedIndex < 0) {
        return;
    }
    m_end.MoveTo(x[0]);
    double d1[3], d2[3];
    m_end.EvaluateEnd(d1, d2, nullptr);
    f[0] = std::fabs(CurvatureOf(d1, d2) - m_end.m_target);
}

// Moves the point again because the last evaluation may have been at another trial value. The same
// working object is returned each time, so a later Evaluate also affects a result handed out
// earlier.
HevKrRefPtr<KrxNurbsPCurve> KrxMatchCurvature::GetResult(double t) {
    if (m_end.m_variedIndex >= 0) {
        m_end.MoveTo(t);
    }
    return m_end.m_working;
}

void KrxMatchCurvature::ApplyTo(double t, HevKrRefPtr<KrxNurbsPCurve>& curve) const {
    if (m_end.m_variedIndex < 0 || curve.IsNull()) {
        return;
    }
    // The held curve may differ from the input; its control point must exist.
    const KrxNurbsMonoForm* planar = curve->GetParameterCurvePtr();
    if (planar == nullptr || m_end.m_variedIndex >= planar->GetNumberOfControlPoints()) {
        return;
    }
    // The position comes from the constructor's curve, not from the held curve's own point, so
    // applying the same t twice changes nothing further.
    std::vector<double> values = m_end.Moved(t);
    curve->SetParameterControlPoint(0, m_end.m_variedIndex, values.data());
}

// ---------------------------------------------------------------------------

KrxMatchG3::KrxMatchG3(const KrxNurbsPCurve* curve, int endFlag, const Krx2DDirection& direction,
                       double targetCurvatureDerivative)
    : KrxFunctionNM(1, 1), m_end(curve, 3, endFlag, direction, targetCurvatureDerivative) {}

KrxMatchG3::~KrxMatchG3() = default;

KrxMatrix* KrxMatchG3::CreateJacobianMatrix() { return new KrxFullMatrix(1, 1); }

void KrxMatchG3::Evaluate(const double* x, KrxNDVector& f) {
    f[0] = 0.0;
    if (m_end.m_variedIndex < 0) {
        return;
    }
    m_end.MoveTo(x[0]);
    double d1[3], d2[3], d3[3];
    m_end.EvaluateEnd(d1, d2, d3);
    double dKdt = 0.0;
    double dKds = 0.0;
    const double k = CurvatureAndDerivativeFromDerivatives(d1, d2, d3, dKdt, dKds);
    const double d1Length2 = d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2];
    // Near a vanishing tangent or zero curvature the arc-length derivative is unreliable, so it
    // counts as 0. With |d1| = 1e-4 and k = 1 the product is 1e-16, below the limit.
    const double ks = d1Length2 * d1Length2 * k < 1e-15 ? 0.0 : dKds;
    f[0] = (ks - m_end.m_target) * (ks - m_end.m_target);
}

HevKrRefPtr<KrxNurbsPCurve> KrxMatchG3::GetResult(double t) {
    if (m_end.m_variedIndex >= 0) {
        m_end.MoveTo(t);
    }
    return m_end.m_working;
}

// ---------------------------------------------------------------------------

KrxMathSpecialSolverCubic::KrxMathSpecialSolverCubic(int residualCount, int unknownCount,
                                                     const std::vector<double>& coordinates)
    : KrxFunctionNM(residualCount, unknownCount), m_coordinates(coordinates) {
    // Leaving m_curve null makes IsValid false, which the Evaluate methods check before touching
    // the curve.
    if (m_coordinates.size() < 12) {
        return;
    }
    m_coordinates.resize(12);
    m_curve = new KrxNurbsMonoForm(m_coordinates, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
}

// Gives back the reference taken by new in the constructor; copying is deleted, so it is released
// only once.
KrxMathSpecialSolverCubic::~KrxMathSpecialSolverCubic() {
    if (m_curve != nullptr) {
        m_curve->Release();
    }
}

// Reads the stored coordinates rather than the working curve, so repeated calls do not compound. s
// = 0 puts the point on `from`, s = 1 on `to`; the curve must be valid.
void KrxMathSpecialSolverCubic::SetOnLeg(int i, int from, int to, double s) {
    const double* a = m_coordinates.data() + 3 * from;
    const double* b = m_coordinates.data() + 3 * to;
    const double values[3] = {a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]), a[2] + s * (b[2] - a[2])};
    m_curve->SetControlPointRaw(0, i, values);
}

double KrxMathSpecialSolverCubic::CurvatureAt(double t, double& dKdt) const {
    double p[3], d1[3], d2[3], d3[3];
    m_curve->Evaluate(t, p, d1, d2, d3);
    double dKds = 0.0;
    return CurvatureAndDerivativeFromDerivatives(d1, d2, d3, dKdt, dKds);
}

KrxMathSpecialSolverSameCurvature::KrxMathSpecialSolverSameCurvature(const std::vector<double>& coordinates,
                                                                     double targetCurvature)
    : KrxMathSpecialSolverCubic(2, 2, coordinates), m_target(targetCurvature) {}

KrxMatrix* KrxMathSpecialSolverSameCurvature::CreateJacobianMatrix() { return new KrxFullMatrix(2, 2); }

void KrxMathSpecialSolverSameCurvature::Evaluate(const double* x, KrxNDVector& f) {
    f[0] = 0.0;
    f[1] = 0.0;
    if (!IsValid()) {
        return;
    }
    // Both inner points are placed before either curvature is read, because the second derivative
    // at each end involves both of them.
    SetOnLeg(1, 0, 1, x[0]);
    SetOnLeg(2, 3, 2, x[1]);
    double dKdt = 0.0;
    f[0] = CurvatureAt(0.0, dKdt) - m_target;
    f[1] = CurvatureAt(1.0, dKdt) - m_target;
}

// Works from the stored coordinates, since the working curve may still hold a trial step. With x
// values 9 for Q3 and 6 for Q2, a tension of 0.5 gives 9 + 0.5 * (6 - 9) = 7.5. Too few
// coordinates give zero vectors, not usable points.
void KrxMathSpecialSolverSameCurvature::GetControlPoints(const KrxNDVector& solution, std::vector<double>& q1,
                                                         std::vector<double>& q2) const {
    q1.assign(3, 0.0);
    q2.assign(3, 0.0);
    if (m_coordinates.size() < 12) {
        return;
    }
    const double* c = m_coordinates.data();
    for (int k = 0; k < 3; ++k) {
        q1[k] = c[k] + solution[0] * (c[3 + k] - c[k]);
        q2[k] = c[9 + k] + solution[1] * (c[6 + k] - c[9 + k]);
    }
}

KrxMathSpecialSolverMaxTensionFromCurvature::KrxMathSpecialSolverMaxTensionFromCurvature(
    const std::vector<double>& coordinates, int endFlag)
    : KrxMathSpecialSolverCubic(1, 1, coordinates), m_endFlag(endFlag) {}

KrxMatrix* KrxMathSpecialSolverMaxTensionFromCurvature::CreateJacobianMatrix() { return new KrxFullMatrix(1, 1); }

void KrxMathSpecialSolverMaxTensionFromCurvature::Evaluate(const double* x, KrxNDVector& f) {
    f[0] = 0.0;
    if (!IsValid()) {
        return;
    }
    double dKdt = 0.0;
    // Only the chosen end's inner point slides; the other keeps its given position. The returned
    // curvature is ignored because CurvatureAt delivers the needed derivative through dKdt.
    if (m_endFlag != 0) {
        SetOnLeg(1, 0, 1, x[0]);
        CurvatureAt(0.0, dKdt);
    } else {
        SetOnLeg(2, 3, 2, x[0]);
        CurvatureAt(1.0, dKdt);
    }
    f[0] = dKdt;
}

KrxMathSpecialSolverParameterOfMaxCurvature::KrxMathSpecialSolverParameterOfMaxCurvature(
    const std::vector<double>& coordinates)
    : KrxMathSpecialSolverCubic(1, 1, coordinates) {}

KrxMatrix* KrxMathSpecialSolverParameterOfMaxCurvature::CreateJacobianMatrix() { return new KrxFullMatrix(1, 1); }

// Here the unknown is the curve parameter and the control points stay fixed. A zero residual marks
// a curvature minimum as well as a maximum, and x[0] is not limited to [0, 1], so the caller must
// check both.
void KrxMathSpecialSolverParameterOfMaxCurvature::Evaluate(const double* x, KrxNDVector& f) {
    f[0] = 0.0;
    if (!IsValid()) {
        return;
    }
    double dKdt = 0.0;
    CurvatureAt(x[0], dKdt);
    f[0] = dKdt;
}
