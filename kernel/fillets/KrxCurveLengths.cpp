#include "kernel/fillets/KrxCurveLengths.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Interpolation tolerance of the arc-length table; the length accuracy is
// governed by the function's own step judgement.
constexpr double kTableTolerance = 1e-6;
// Depth of the adaptive Boole rule of one step.
constexpr int kBooleDepth = 6;
// Below this share of the length an absolute tolerance asks more than the
// doubles of a very long curve resolve, and the table would refine without
// end: the judged tolerance never drops below it.
constexpr double kRelativeToleranceFloor = 1e-12;

// Curve point and derivatives at t into caller buffers of what the curve's
// evaluation writes (the kernel's curves have at most four coordinates;
// larger ones, and families of several forms, may use the heap). The
// length is measured on the first `dimension` values.
struct CurveSample {
    explicit CurveSample(const KrxCurve& curve)
        : CurveSample(curve, std::max(KrxCurveEvaluationWidth(curve), curve.GetDimension())) {}
    CurveSample(const KrxCurve& curve, int evaluationWidth)
        : dimension(curve.GetDimension()), width(evaluationWidth) {
        if (width > kInline) {
            heap.resize(3 * static_cast<size_t>(width));
        }
    }
    double* Point() { return width > kInline ? heap.data() : inlinePoint; }
    double* D1() { return width > kInline ? heap.data() + width : inlineD1; }
    double* D2() { return width > kInline ? heap.data() + 2 * width : inlineD2; }

    static constexpr int kInline = 8;
    int dimension;
    int width;
    double inlinePoint[kInline] = {};
    double inlineD1[kInline] = {};
    double inlineD2[kInline] = {};
    std::vector<double> heap;
};

}  // namespace

// ------------------------------------------------------------ function

void KrxCurveLengthsFunc::EvaluateD2(double t, double* value, double* d1, double* d2) {
    KrxCurveLengths& owner = *m_owner;
    double s1;
    double k1;
    owner.Speed(t, s1, k1);
    const double x0 = owner.GetLastX();
    const double h = t - x0;
    if (t <= owner.m_rangeStart || h <= 0.0) {
        // At (or before) the start of the range, or not beyond the current
        // node: no length is added and the step judgement stays as it was.
        if (value) *value = t <= owner.m_rangeStart ? 0.0 : owner.GetLastY();
        if (d1) *d1 = s1;
        if (d2) *d2 = k1;
        return;
    }
    const double y0 = owner.GetLastY();
    const double m = 0.5 * (x0 + t);
    double s0;
    double k0;
    double sm;
    double km;
    owner.Speed(x0, s0, k0);
    owner.Speed(m, sm, km);
    double simpson = (s0 + 4.0 * sm + s1) * h / 6.0;
    const double increment = owner.BooleIntegral(x0, m, t, s0, sm, s1, simpson,
                                                 owner.m_stepTolerance * owner.GetRefinementFactor(),
                                                 kBooleDepth);
    if (value) *value = y0 + increment;
    if (d1) *d1 = s1;
    if (d2) *d2 = k1;

    // Judge the step: the quintic Hermite polynomial of the step must
    // reproduce the half-step integral, the speed and its derivative at the
    // midpoint.
    const double h2 = h * h;
    const double c1 = s0 * h;
    const double c2 = 0.5 * k0 * h2;
    const double c3 = 10.0 * increment - 6.0 * s0 * h - 4.0 * s1 * h - 1.5 * k0 * h2 + 0.5 * k1 * h2;
    const double c4 = -15.0 * increment + 8.0 * s0 * h + 7.0 * s1 * h + 1.5 * k0 * h2 - k1 * h2;
    const double c5 = 6.0 * increment - 3.0 * s0 * h - 3.0 * s1 * h - 0.5 * k0 * h2 + 0.5 * k1 * h2;
    const double p = c1 / 2.0 + c2 / 4.0 + c3 / 8.0 + c4 / 16.0 + c5 / 32.0;
    const double dp = c1 + c2 + 0.75 * c3 + 0.5 * c4 + 0.3125 * c5;
    const double ddp = 2.0 * c2 + 3.0 * c3 + 3.0 * c4 + 2.5 * c5;
    const double tol = owner.m_judgedTolerance;
    owner.m_stepAccepted =
        std::fabs(simpson - p) < tol && std::fabs(sm - dp / h) < tol && std::fabs(km - ddp / h2) < tol;
}

bool KrxCurveLengthsFunc::IsDone() { return m_owner->m_stepAccepted; }

// ------------------------------------------------------------ life cycle

KrxCurveLengths::KrxCurveLengths(double tolerance)
    : m_lengthTolerance(tolerance), m_stepTolerance(tolerance), m_judgedTolerance(tolerance) {}

KrxCurveLengths::KrxCurveLengths(KrxCurve* curve, double tolerance)
    : m_curve(curve), m_lengthTolerance(tolerance), m_stepTolerance(tolerance), m_judgedTolerance(tolerance) {
    if (curve == nullptr) {
        throw HevKrException();
    }
    curve->AddRef();
}

KrxCurveLengths::~KrxCurveLengths() {
    if (m_curve) {
        m_curve->Release();
    }
}

void KrxCurveLengths::Invalidate() {
    m_totalLength = -1.0;
    m_evaluationWidth = -1;
    Reset();
}

void KrxCurveLengths::SetCurve(HevKrBaseUnknown* object) {
    if (!HevKrIsA<KrxCurve>(object)) {
        throw HevKrException();
    }
    KrxCurve* curve = static_cast<KrxCurve*>(object);
    if (curve != m_curve) {
        curve->AddRef();
        if (m_curve) {
            m_curve->Release();
        }
        m_curve = curve;
    }
    Invalidate();
}

void KrxCurveLengths::SetTolerance(double tolerance) {
    m_lengthTolerance = tolerance;
    m_judgedTolerance = tolerance;
    Invalidate();
}

double KrxCurveLengths::GetTotalLength() const {
    if (m_totalLength < 0.0) {
        throw HevKrException();
    }
    return m_totalLength;
}

// ------------------------------------------------------------ speed

void KrxCurveLengths::Speed(double t, double& speed, double& speedDerivative) const {
    if (m_evaluationWidth < 0) {
        m_evaluationWidth = std::max(KrxCurveEvaluationWidth(*m_curve), m_curve->GetDimension());
    }
    CurveSample sample(*m_curve, m_evaluationWidth);
    m_curve->Evaluate(t, sample.Point(), sample.D1(), sample.D2());
    const double* d1 = sample.D1();
    const double* d2 = sample.D2();
    double s2 = 0.0;
    double dot = 0.0;
    double dd = 0.0;
    for (int k = 0; k < sample.dimension; ++k) {
        s2 += d1[k] * d1[k];
        dot += d1[k] * d2[k];
        dd += d2[k] * d2[k];
    }
    speed = std::sqrt(s2);
    speedDerivative = speed > 1e-20 ? dot / speed : std::sqrt(dd);
}

double KrxCurveLengths::Speed(double t) const {
    double s;
    double k;
    Speed(t, s, k);
    return s;
}

double KrxCurveLengths::BooleIntegral(double a, double c, double e, double fa, double fc, double fe,
                                      double& s, double tolerance, int depth) const {
    const double f1 = Speed(0.5 * (a + c));
    const double f2 = Speed(0.5 * (c + e));
    const double h = e - a;
    const double boole = h * (7.0 * fa + 32.0 * f1 + 12.0 * fc + 32.0 * f2 + 7.0 * fe) / 90.0;
    if (depth <= 0) {
        return boole;
    }
    double left = h * (fa + 4.0 * f1 + fc) / 12.0;
    double right = h * (fc + 4.0 * f2 + fe) / 12.0;
    const double halves = left + right;
    if (0.1 * std::fabs(s - halves) < tolerance && std::fabs(boole - halves) < tolerance) {
        s = left;
        return boole;
    }
    const double leftIntegral = BooleIntegral(a, 0.5 * (a + c), c, fa, f1, fc, left, 0.7 * tolerance, depth - 1);
    s = leftIntegral;
    const double rightIntegral = BooleIntegral(c, 0.5 * (c + e), e, fc, f2, fe, right, 0.7 * tolerance, depth - 1);
    return leftIntegral + rightIntegral;
}

// ------------------------------------------------------------ compute

int KrxCurveLengths::ScaledPieceCount(int pieceCount, double polygonLength, double tolerance) {
    const double ratio = polygonLength / (pieceCount * tolerance);
    // An empty polygon or a zero tolerance gives no usable ratio.
    if (!(ratio > 0.0) || !std::isfinite(ratio)) {
        return pieceCount;
    }
    const int q = static_cast<int>(std::trunc(std::log10(ratio)));
    if (q + 3 > 1) {
        return pieceCount * (q + 3);
    }
    return pieceCount;
}

bool KrxCurveLengths::Compute(double a, double b) {
    if (m_curve == nullptr) {
        return false;
    }
    m_totalLength = -1.0;
    // The curve may have changed since the last table.
    m_evaluationWidth = -1;
    const bool circle = HevKrIsA<KrxCircle>(m_curve);
    if (circle || HevKrIsA<KrxLine>(m_curve)) {
        if (a > b) {
            a = m_curve->GetStartParameter();
            b = m_curve->GetEndParameter();
        }
        double slope;
        if (circle) {
            const KrxCircle& c = *static_cast<const KrxCircle*>(m_curve);
            double startAngle;
            double endAngle;
            c.GetAngles(startAngle, endAngle);
            const double span = c.GetEndParameter() - c.GetStartParameter();
            slope = span != 0.0 ? std::fabs((endAngle - startAngle) * c.GetRadius() / span) : 0.0;
        } else {
            // A line moves at constant speed: 1 when its parameter is the
            // distance along it, its direction's length otherwise.
            slope = Speed(m_curve->GetStartParameter());
        }
        Reset();
        m_rangeStart = a;
        SetLinear(a, b, 0.0, slope);
        m_totalLength = Value(b);
        return true;
    }

    // Knot spans of the range.
    const KrxKnotVector* knots = m_curve->GetKnotVector();
    std::vector<double> distinct;
    if (knots != nullptr) {
        distinct = knots->GetKnots();
    }
    int n;
    if (a > b) {
        if (distinct.size() >= 2) {
            a = distinct.front();
            b = distinct.back();
        } else {
            a = m_curve->GetStartParameter();
            b = m_curve->GetEndParameter();
        }
        n = std::max(1, static_cast<int>(distinct.size()));
    } else {
        n = 1;
        for (double k : distinct) {
            if (k >= b) {
                break;
            }
            if (a < k) {
                ++n;
            }
        }
    }
    m_rangeStart = a;

    // Polygon estimate of the length.
    const int steps = n / 2 + 5;
    double polygon = 0.0;
    {
        CurveSample previous(*m_curve);
        CurveSample current(*m_curve);
        m_curve->Evaluate(a, previous.Point());
        for (int i = 1; i <= steps; ++i) {
            const double t = i == steps ? b : a + (b - a) * i / steps;
            m_curve->Evaluate(t, current.Point());
            double d2 = 0.0;
            for (int k = 0; k < current.dimension; ++k) {
                const double d = current.Point()[k] - previous.Point()[k];
                d2 += d * d;
            }
            polygon += std::sqrt(d2);
            std::swap(previous, current);
        }
    }
    m_judgedTolerance = m_lengthTolerance;
    if (std::isfinite(polygon)) {
        m_judgedTolerance = std::max(m_lengthTolerance, kRelativeToleranceFloor * polygon);
    }
    n = ScaledPieceCount(n, polygon, m_judgedTolerance);
    m_stepTolerance = m_judgedTolerance / std::sqrt(static_cast<double>(n));

    KrxCurveLengthsFunc function(this);
    Build(&function, n, a, b, kTableTolerance, 1, true);
    m_totalLength = GetEndValue();
    return true;
}
