#include "kernel/continuity/KrxRuledStripJoint.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/Krx2x2Matrix.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>
#include <vector>

namespace {

// Lengths below this count as zero: a ratio of them means nothing.
constexpr double kRuledStripTinyLength = 1e-12;

// The first derivatives at the four corners of the joint: A's U end at its
// V start and end, B's U start at its V start and end.
struct RuledStripJointDerivatives {
    Krx3DVector a0u, a0v, a1u, a1v, b0u, b0v, b1u, b1v;
};

void RuledStripFirst(const KrxNurbsDiPar& s, double u, double v, Krx3DVector& su, Krx3DVector& sv) {
    const double uv[2] = {u, v};
    s.EvaluateFirstTo(uv, su, sv);
}

void RuledStripEvaluateJoint(const KrxNurbsDiPar& A, const KrxNurbsDiPar& B, RuledStripJointDerivatives& d) {
    RuledStripFirst(A, A.GetEndU(), A.GetStartV(), d.a0u, d.a0v);
    RuledStripFirst(A, A.GetEndU(), A.GetEndV(), d.a1u, d.a1v);
    RuledStripFirst(B, B.GetStartU(), B.GetStartV(), d.b0u, d.b0v);
    RuledStripFirst(B, B.GetStartU(), B.GetEndV(), d.b1u, d.b1v);
}

bool RuledStripUsable(const Krx3DVector& v) { return std::isfinite(v.SquaredLength()) && v.Length() > kRuledStripTinyLength; }

}  // namespace

bool PointAtDistanceRatio(const Krx3DPoint& P, const Krx3DPoint& A, const Krx3DPoint& B, double x, double& s) {
    s = 0.0;
    const Krx3DVector u = A - P;
    const double a = u.Length();
    const Krx3DVector w = B - P;
    const double c = w.Length();
    if (!(a > kRuledStripTinyLength) || !(c > kRuledStripTinyLength) || !std::isfinite(x)) {
        // No ray to walk along or no angle at P.
        return false;
    }
    const double d = c * c;
    const double e = u.Dot(w) / (c * a);
    if (std::fabs(x - 1.0) < 0.001) {
        const double den = 2.0 * (e * c - a);
        if (std::fabs(den) > 0.001) {
            s = (d - a * a) / den;
        }
        return true;
    }
    const double x2 = x * x;
    const double cPrime = (x2 * c * e - a) / (1.0 - x2);
    const double q = cPrime * cPrime - (a * a - x2 * d) / (1.0 - x2);
    if (q < 0.0) {
        return false;
    }
    const double f = std::sqrt(q);
    const double first = f - cPrime;
    const double second = -cPrime - f;
    s = std::fabs(first) < std::fabs(second) ? first : second;
    return true;
}

void DecomposeVector(const Krx3DVector& p, const Krx3DVector& q, const Krx3DVector& r, double& a, double& b) {
    a = 0.0;
    b = 0.0;
    const double pq = p.Dot(q);
    const Krx2x2Matrix normal(p.Dot(p), pq, pq, q.Dot(q));
    Krx2x2Matrix inverse;
    if (!normal.Invert(inverse)) {
        return;
    }
    const Krx2DVector x = inverse * Krx2DVector(p.Dot(r), q.Dot(r));
    a = x.GetX();
    b = x.GetY();
}

bool AlignRuledStripJoint(KrxNurbsDiPar* A, KrxNurbsDiPar* B, double /*value*/, int /*mode*/) {
    if (A == nullptr || B == nullptr || A->GetNumberOfControlPointsV() != 2 || B->GetNumberOfControlPointsV() != 2 ||
        A->GetDimension() != 3 || B->GetDimension() != 3) {
        return false;
    }
    const int nA = A->GetNumberOfControlPointsU();
    if (nA < 2 || B->GetNumberOfControlPointsU() < 2 || A->GetOrderU() < 2 || B->GetOrderU() < 2) {
        return false;
    }
    RuledStripJointDerivatives d;
    RuledStripEvaluateJoint(*A, *B, d);

    Krx3DPoint FA, GA, FB, GB;
    A->GetControlPoint(nA - 1, 1, FA);
    A->GetControlPoint(nA - 2, 1, GA);
    B->GetControlPoint(0, 1, FB);
    B->GetControlPoint(1, 1, GB);

    // Ratios of zero lengths and tangent planes of parallel derivatives are
    // undefined: such a joint is left exactly as it is.
    if (!RuledStripUsable(d.a0u) || !RuledStripUsable(d.b0u) || !RuledStripUsable(d.a1u) ||
        !RuledStripUsable(d.b1u) || !RuledStripUsable(FA - GA) || !RuledStripUsable(FB - GB) ||
        !RuledStripUsable(d.a1u.Cross(d.a1v)) || !RuledStripUsable(d.b1u.Cross(d.b1v))) {
        return false;
    }

    int status = 0;
    // The corner step keeps, at row 1, the ratio of the cross-derivative
    // lengths that row 0 has.
    const double r0 = d.a0u.Length() / d.b0u.Length();
    const double J = r0 * (d.b1u.Length() / (FB - GB).Length()) / (d.a1u.Length() / (FA - GA).Length());
    Krx3DPoint X;
    double s = 0.0;
    if (d.a1u.Length() > r0 * d.b1u.Length()) {
        if (PointAtDistanceRatio(FA, GA, GB, J, s)) {
            X = FA + (GA - FA).GetNormalized() * s;
            status = 1;
        }
    } else if (d.b1u.Length() > d.a1u.Length() / r0) {
        if (PointAtDistanceRatio(FB, GB, GA, 1.0 / J, s)) {
            X = FB + (GB - FB).GetNormalized() * s;
            status = 2;
        }
    }
    if (status != 0) {
        A->SetControlPoint(nA - 1, 1, X);
        B->SetControlPoint(0, 1, X);
        A->InvalidateBoundingBox();
        B->InvalidateBoundingBox();
        FA = X;
        FB = X;
        RuledStripEvaluateJoint(*A, *B, d);
    }

    // The tangent-plane step: the inner control point of row 1 whose move is
    // smaller takes the cross derivative into the other strip's tangent
    // plane at the corner.
    double alpha = 0.0, beta = 0.0, gamma = 0.0, delta = 0.0;
    DecomposeVector(d.a1u, d.a1v, d.b1u, alpha, beta);
    const Krx3DVector T2 = d.a1u * alpha + d.a1v * beta;
    DecomposeVector(d.b1u, d.b1v, d.a1u, gamma, delta);
    const Krx3DVector T4 = d.b1u * gamma + d.b1v * delta;

    const KrxKnotVector& kA = A->GetKnotVectorU();
    const KrxKnotVector& kB = B->GetKnotVectorU();
    const int m = kA.GetNumberOfKnots() - 1;
    const Krx3DPoint candA = FA + T4 * ((kA.GetKnot(m - 1) - kA.GetKnot(m)) / (kA.GetOrder() - 1));
    const Krx3DPoint candB = FB + T2 * ((kB.GetKnot(1) - kB.GetKnot(0)) / (kB.GetOrder() - 1));
    const double a3 = (GA - candA).Length();
    const double a4 = (GB - candB).Length();
    // When B's point needs the smaller move (or the moves are equal) it is
    // B's that moves: leaving both in place would keep the kink.
    if (a3 < a4) {
        A->SetControlPoint(nA - 2, 1, candA);
        A->InvalidateBoundingBox();
        status = 1;
    } else {
        B->SetControlPoint(1, 1, candB);
        B->InvalidateBoundingBox();
        status = 2;
    }
    return status != 0;
}
