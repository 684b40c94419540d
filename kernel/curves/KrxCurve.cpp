// Kernel curve: the operations every kind shares unless it replaces them.
#include "kernel/curves/KrxCurve.h"

#include "kernel/curves/KrxCurveSpanBounds.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// This limit is compared with |d1|^2, not |d1|, so speeds below about 3.2e-8 count as zero. The
// derivative function also tests |d1|^4 times the curvature against it.
constexpr double kZeroSpeed = 1e-15;

// Dot product summed from 0.0 in the order x, y, z.
double Dot3(const double* a, const double* b) {
    double sum = 0.0;
    sum += a[0] * b[0];
    sum += a[1] * b[1];
    sum += a[2] * b[2];
    return sum;
}

// Storage for evaluating a curve of any dimension: four arrays of at least
// three doubles, on the stack for the usual dimensions.
class EvaluationBuffer {
public:
    explicit EvaluationBuffer(int dimension) : m_size(std::max(dimension, 3)) {
        // Up to width 16 the four arrays fit on the stack (16 * 4 = 64); width 17 needs 68 doubles
        // and goes to the heap.
        if (m_size * 4 > kStack) {
            m_heap.assign(static_cast<std::size_t>(m_size * 4), 0.0);
            m_data = m_heap.data();
        } else {
            // A single 2-D curve writes two values per array; the third, which EvaluateThree
            // copies out as z, stays the zero set here.
            std::fill(m_stack, m_stack + kStack, 0.0);
            m_data = m_stack;
        }
    }
    double* Get(int i) { return m_data + i * m_size; }

private:
    static constexpr int kStack = 64;
    int m_size;
    double m_stack[kStack];
    std::vector<double> m_heap;
    // Points into this object's own array or vector, so a copied buffer would still refer to the
    // source's storage.
    double* m_data = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- curvature functions

double CurvatureFromDerivatives(const double* d1, const double* d2) {
    const double s = Dot3(d1, d1);
    if (s < kZeroSpeed) {
        return 0.0;
    }
    const double a = Dot3(d1, d2);
    // |d1 x d2|^2 / |d1|^6 without forming the cross product. For a circle of radius 2 with d1 =
    // (0,2,0) and d2 = (-2,0,0): s = 4, a = 0, q = 4 / 16 = 0.25, curvature 0.5.
    const double q = (Dot3(d2, d2) - a * a / s) / (s * s);
    // With d1 and d2 nearly parallel, rounding can push q just below zero, where the root would
    // give NaN.
    return q > 0.0 ? std::sqrt(q) : 0.0;
}

double CurvatureAndDerivativeFromDerivatives(const double* d1, const double* d2, const double* d3, double& dKdt,
                                             double& dKds) {
    dKdt = 0.0;
    dKds = 0.0;
    const double s = Dot3(d1, d1);
    if (s < kZeroSpeed) {
        return 0.0;
    }
    const double a = Dot3(d1, d2);
    const double h = a / s;
    const double q = std::max(0.0, (Dot3(d2, d2) - h * a) / (s * s));
    const double k = std::sqrt(q);
    const double l = s * k * s;
    // On a straight stretch k is zero and the formula below would divide by it; the curvature is
    // still returned, with both derivatives left at 0.
    if (std::fabs(l) < kZeroSpeed) {
        return k;
    }
    // Quotient rule on |d1 x d2| / |d1|^3, with l = k |d1|^4; the last term comes from the
    // changing speed. For (t, t^2, 0) at t = 0.5: s = 2, h = 1, k = 0.707 and d3 = 0, so dKdt =
    // -2.121 and dKds = -1.5.
    dKdt = Dot3(d2, d3) / l - (a / l) * Dot3(d1, d3) / s - 3.0 * k * h;
    dKds = dKdt / std::sqrt(s);
    return k;
}

bool CurvatureBinormalFromDerivatives(const double* d1, const double* d2, double* out) {
    // Written before the speed test, so after a false return out holds the undivided cross
    // product.
    Vec3Cross(d1, d2, out);
    const double x = std::sqrt(Dot3(d1, d1));
    if (x < 1e-12) {
        return false;
    }
    // The cube shrinks fast: a speed of 1e-6 passes the test above, but its cube is 1e-18 and the
    // division throws.
    Vec3DivideInPlace(out, x * x * x);  // throws below 1e-15
    return true;
}

void PrincipalNormalFromDerivatives(const double* d1, const double* d2, double* out) {
    double b[3];
    Vec3Cross(d1, d2, b);
    // Equals |d1|^2 d2 - (d1 . d2) d1, the part of d2 across the tangent, scaled. The operand
    // order makes it point to the inside of the bend; parallel d1 and d2 give zero.
    Vec3Cross(b, d1, out);
}

// ---------------------------------------------------------------- base operations

int KrxCurveEvaluationWidth(const KrxCurve& curve) {
    const int dimension = std::max(curve.GetDimension(), 0);
    // Only families have forms; the kind spares the other curves the cast.
    if (curve.GetKind() != KrxCurve::kMonoForm) {
        return dimension;
    }
    if (const auto* family = dynamic_cast<const KrxNurbsMonoForm*>(&curve)) {
        // A 3-D family of four forms needs 12 doubles per output array.
        return dimension * std::max(family->GetNumberOfForms(), 1);
    }
    return dimension;
}

void KrxCurve::EvaluateThree(double t, double* point, double* d1, double* d2, double* d3) const {
    const int dimension = GetDimension();
    // A family of several forms writes every form: only one 3-D form may go
    // straight into the callers' three-value arrays.
    const int width = KrxCurveEvaluationWidth(*this);
    if (dimension == 3 && width == 3) {
        Evaluate(t, point, d1, d2, d3);
        return;
    }
    EvaluationBuffer buffer(width);
    double* p = buffer.Get(0);
    double* b1 = d1 != nullptr ? buffer.Get(1) : nullptr;
    // A derivative is passed on only when all lower ones are wanted too, as Evaluate requires; d2
    // given without d1 is left unwritten here.
    double* b2 = (d1 != nullptr && d2 != nullptr) ? buffer.Get(2) : nullptr;
    double* b3 = (d1 != nullptr && d2 != nullptr && d3 != nullptr) ? buffer.Get(3) : nullptr;
    Evaluate(t, p, b1, b2, b3);
    Vec3Copy(p, point);
    if (b1 != nullptr) {
        Vec3Copy(b1, d1);
    }
    if (b2 != nullptr) {
        Vec3Copy(b2, d2);
    }
    if (b3 != nullptr) {
        Vec3Copy(b3, d3);
    }
}

double KrxCurve::GetCurvature(double t) const {
    double p[3], d1[3], d2[3];
    // The point is not used, but EvaluateThree has no null test for it, so an array must be
    // passed.
    EvaluateThree(t, p, d1, d2, nullptr);
    return CurvatureFromDerivatives(d1, d2);
}

double KrxCurve::GetCurvatureAndDerivative(double t, double& dKdt, double& dKds) const {
    double p[3], d1[3], d2[3], d3[3];
    EvaluateThree(t, p, d1, d2, d3);
    return CurvatureAndDerivativeFromDerivatives(d1, d2, d3, dKdt, dKds);
}

bool KrxCurve::GetCurvatureBinormal(double t, Krx3DVector& binormal) const {
    double p[3], d1[3], d2[3], out[3];
    EvaluateThree(t, p, d1, d2, nullptr);
    const bool ok = CurvatureBinormalFromDerivatives(d1, d2, out);
    binormal.SetCoordinates(out);
    return ok;
}

void KrxCurve::GetPrincipalNormal(double t, Krx3DVector& normal) const {
    double p[3], d1[3], d2[3], out[3];
    EvaluateThree(t, p, d1, d2, nullptr);
    PrincipalNormalFromDerivatives(d1, d2, out);
    normal.SetCoordinates(out);
}

void KrxCurve::GetDomain(double& start, double& end) const {
    start = GetStartParameter();
    end = GetEndParameter();
}

double KrxCurve::NormalizeParameter(double t) const {
    const double start = GetStartParameter();
    const double end = GetEndParameter();
    // Not clamped: over [2, 6], t = 3 gives 0.25 and t = 8 gives 1.5. The domain must have a
    // non-zero length.
    return (t - start) / (end - start);
}

void KrxCurve::GetMidPoint(Krx3DPoint& point) const {
    double p[3];
    EvaluateThree((GetStartParameter() + GetEndParameter()) * 0.5, p, nullptr, nullptr, nullptr);
    point.SetCoordinates(p);
}

void KrxCurve::GetMidPointAndTangent(Krx3DPoint& point, Krx3DVector& tangent) const {
    double p[3], d1[3];
    EvaluateThree((GetStartParameter() + GetEndParameter()) * 0.5, p, d1, nullptr, nullptr);
    point.SetCoordinates(p);
    tangent.SetCoordinates(d1);
}

void KrxCurve::GetEndPointsAndTangents(Krx3DPoint& startPoint, Krx3DPoint& endPoint, Krx3DVector* startTangent,
                                       Krx3DVector* endTangent) const {
    double p[3], d1[3];
    EvaluateThree(GetStartParameter(), p, d1, nullptr, nullptr);
    startPoint.SetCoordinates(p);
    if (startTangent != nullptr) {
        startTangent->SetCoordinates(d1);
    }
    // Reuses p and d1, so the start values must have been copied out before this call.
    EvaluateThree(GetEndParameter(), p, d1, nullptr, nullptr);
    endPoint.SetCoordinates(p);
    if (endTangent != nullptr) {
        endTangent->SetCoordinates(d1);
    }
}

bool KrxCurve::ClosestParameter(const Krx3DPoint& point, double& t) {
    // Families and curves on surfaces go straight to the span bounds' global
    // search over the domain: a one-off question needs no projector samples.
    std::shared_ptr<const KrxCurveSpanBounds> bounds;
    if (HevKrIsA<KrxNurbsMonoForm>(this)) {
        bounds = static_cast<const KrxNurbsMonoForm*>(this)->GetSpanBounds();
    } else if (HevKrIsA<KrxNurbsPCurve>(this)) {
        bounds = static_cast<const KrxNurbsPCurve*>(this)->GetSpanBounds();
    }
    // Reached by lines, circles and other kinds, and by a family or curve on surface that has no
    // bounds to offer.
    if (bounds == nullptr) {
        return KrxNormalProjOnCrv(this).ProjectPoint(point, t);
    }
    const double* P = point.GetData();
    if (!std::isfinite(P[0]) || !std::isfinite(P[1]) || !std::isfinite(P[2])) {
        return false;
    }
    const double a = GetStartParameter();
    const double b = GetEndParameter();
    // The negative last argument means there is no starting guess, so the 0.0 before it is
    // ignored.
    const KrxCurveSpanBounds::Answer answer = bounds->FindNearest(*this, P, a, b, 0.0, -1.0);
    // Also the case when the search used up its limit of pieces; t is still untouched.
    if (!answer.found) {
        return false;
    }
    t = answer.t;
    if (t > a && t < b) {
        return true;
    }
    // At an end of the domain: false when the distance still falls beyond it
    // (the projection's tolerance on the tangential distance).
    double c[3] = {0.0, 0.0, 0.0};
    double d1[3] = {0.0, 0.0, 0.0};
    EvaluateThree(t, c, d1, nullptr, nullptr);
    // Positive g means the distance falls as t grows. At the start with d1 = (2,0,0) and P - c =
    // (-1,1,0), g = -2: the curve would come nearer before its start, so the answer is false. With
    // P - c = (0,1,0), g = 0 and it is true.
    const double g = (P[0] - c[0]) * d1[0] + (P[1] - c[1]) * d1[1] + (P[2] - c[2]) * d1[2];
    // Scaling by the speed makes the tolerance a length along the tangent, whatever the
    // parametrisation.
    const double tolerance = 1e-8 * std::sqrt(Dot3(d1, d1));
    return t <= a ? !(g < -tolerance) : !(g > tolerance);
}

void KrxCurve::DisplayCurvatureTmp(int, double, const Krx3DVector&, int) {}

void KrxCurve::Write(HevKrFile&) const {}

// ReadBlock takes false as a damaged block, so a kind can be recreated from a dump only if it
// overrides this.
bool KrxCurve::Read(HevKrFile&, bool) { return false; }

double KrxCurve::GetMinimumCurvatureRadius(Krx3DPoint& point, int minimumSamples) {
    double minimum = 1e30;
    const KrxKnotVector* knots = GetKnotVector();
    if (knots == nullptr) {
        return minimum;
    }
    std::vector<double> samples;
    knots->GetSampleParameters(samples, 0, false, 0, minimumSamples);
    for (const double t : samples) {
        const double k = GetCurvature(t);
        // Curvatures up to 1e-8 count as straight, so no radius of 1e8 or more is reported. The
        // strict comparison keeps the first of equal radii: curvatures 0.5, 0.25, 0.5 give 2 at
        // the first sample.
        if (k > 1e-8 && 1.0 / k < minimum) {
            minimum = 1.0 / k;
            double p[3];
            EvaluateThree(t, p, nullptr, nullptr, nullptr);
            point.SetCoordinates(p);
        }
    }
    // The minimum over the samples only; a tighter bend between two of them is not seen.
    return minimum;
}
