// Arc lengths: the cached span integration and the inverse by least squares.
#include "kernel/queries/KrxLengthOp.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/linalg/KrxNDVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>

namespace {

// Serves as the threshold for parameters and, in ParameterAtLength, for lengths as well.
constexpr double kSameParameter = 1e-8;
// Knots closer than this to a range end make no break of their own, which avoids sliver spans.
constexpr double kBreakGap = 0.001;

double Norm(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) {
        sum += x * x;
    }
    return std::sqrt(sum);
}

}  // namespace

// ---------------------------------------------------------------- KrxLengthOp

KrxLengthOp::KrxLengthOp(double tolerance) : m_tolerance(tolerance) {}

KrxLengthOp::~KrxLengthOp() = default;

// The three caches describe the same curve and have to go together: Length reads the total and the
// span tables independently. -1 means unknown, since 0 is a possible total.
void KrxLengthOp::ClearCaches() {
    m_total = -1.0;
    m_breaks.clear();
    m_spanLengths.clear();
}

double KrxLengthOp::SpeedAt(double t) {
    // The integrals ask this at every node: the vectors are kept (emptied,
    // as fresh ones come) rather than allocated for each.
    m_speedPoint.clear();
    // These buffers are shared by all calls on this operator, so two threads must not measure with
    // the same one at once, even though the callers see no change of state.
    m_speedDerivative.clear();
    EvaluateFirstDerivative(t, m_speedPoint, m_speedDerivative);
    return Norm(m_speedDerivative);
}

// Takes one of three routes: the cached total, a sum of cached spans with integrated ends, or a
// full integration over the breaks supplied by the derived class.
double KrxLengthOp::Length(double a, double b) {
    if (a >= b) {
        return 0.0;
    }
    const double s = GetStartParameter();
    const double e = GetEndParameter();
    const bool whole = std::fabs(a - s) < kSameParameter && std::fabs(b - e) < kSameParameter;
    if (m_total > 0.0 && whole) {
        return m_total;
    }
    // Made anew for each call, so it picks up the operator's current tolerance.
    KrxLengthOpIntegral integral(*this);
    const int n = static_cast<int>(m_breaks.size());
    // The span table is usable when it has exactly one length per pair of neighbouring breaks.
    if (n >= 2 && static_cast<int>(m_spanLengths.size()) == n - 1) {
        const std::vector<double>& r = m_breaks;
        const std::vector<double>& l = m_spanLengths;
        // i becomes the first break above a and j the last break below b. With breaks 0, 1, 2, 3
        // and the range 0.5 to 2.5, i = 1 and j = 2: the head is integrated over 0.5 to 1, span 1
        // comes from the cache and the tail is integrated over 2 to 2.5.
        int i = n;
        for (int k = 1; k < n; ++k) {
            if (r[k] > a) {
                i = k;
                break;
            }
        }
        int j = -1;
        for (int k = n - 2; k >= 0; --k) {
            if (r[k] < b) {
                j = k;
                break;
            }
        }
        // No break lies strictly between a and b, for example 0.2 to 0.7 in the breaks above, or
        // the range is wholly outside them. There is nothing cached to reuse.
        if (j < i) {
            return integral.Integrate(a, b);
        }
        // A cached span length stands for the head (tail) only when the range
        // end lies on its break; a range end off the break, inside the span
        // or before the first break (after the last), is integrated.
        const double head =
            std::fabs(a - r[i - 1]) > kSameParameter ? integral.Integrate(a, r[i]) : l[i - 1];
        double middle = 0.0;
        // Span k runs from break k to break k + 1, so these are the complete spans between the
        // head and the tail.
        for (int k = i; k < j; ++k) {
            middle += l[k];
        }
        const double tail =
            std::fabs(b - r[j + 1]) > kSameParameter ? integral.Integrate(r[j], b) : l[j];
        return head + middle + tail;
    }
    std::vector<double> breaks;
    GetSpanBreaks(a, b, breaks);
    // Only a measurement of the whole domain fills the caches, because its spans are complete. A
    // partial range has cut spans at its ends and leaves the caches alone.
    if (whole) {
        std::vector<double> spans;
        const double total = integral.IntegrateOverBreaks(breaks, &spans);
        m_breaks = breaks;
        m_spanLengths = spans;
        m_total = total;
        return total;
    }
    return integral.IntegrateOverBreaks(breaks, nullptr);
}

double KrxLengthOp::LengthTo(double t) { return Length(GetStartParameter(), t); }

double KrxLengthOp::ComputeTotalLength() {
    const double length = Length(GetStartParameter(), GetEndParameter());
    // Length returns 0 for an empty domain without touching the cache. Storing the result here
    // makes that 0 a known total, so GetTotalLength does not compute it again.
    m_total = length;
    return length;
}

double KrxLengthOp::LengthToRelative(double x) {
    const double s = GetStartParameter();
    // x is a fraction of the parameter range, not of the length: on the domain 2 to 6, x = 0.25
    // measures up to parameter 3.
    return LengthTo(s + x * (GetEndParameter() - s));
}

// Inverts Length numerically: a guess that assumes constant speed starts a one-variable
// least-squares search on the residual Length(a, x) - L.
double KrxLengthOp::ParameterAtLength(double a, double L) {
    if (std::fabs(L) < kSameParameter) {
        return a;
    }
    const double s = GetStartParameter();
    const double e = GetEndParameter();
    // Kept as the starting point when a is at or beyond the end and no length ahead can scale the
    // guess.
    double guess = e;
    if (e - a > 0.0) {
        double lambda;
        if (std::fabs(s - a) < kSameParameter) {
            // From the start of the domain the total is the length ahead, so the cached value
            // saves an integration.
            lambda = m_total >= 0.0 ? m_total : ComputeTotalLength();
        } else {
            lambda = Length(a, e);
        }
        // Written as a negated comparison so that a NaN length also ends here, before the
        // division.
        if (!(lambda >= kSameParameter)) {
            // No length ahead to measure against (a degenerate curve): every
            // parameter is as far from a as any other.
            return a;
        }
        // With a = 0, e = 10, a length ahead of 20 and L = 5 the guess is 2.5. A negative L puts
        // the guess below a.
        guess = a + (L / lambda) * (e - a);
    }
    KrxLengthOpInvers residual(this, a, L);
    KrxLMMinimize minimiser(&residual);
    KrxNDVector x(1);
    x[0] = guess;
    // The search starts from the guess in x, and the answer is read back from the same vector.
    minimiser.Minimize(x);
    return x[0];
}

double KrxLengthOp::ParameterAtLengthFromStart(double L) { return ParameterAtLength(GetStartParameter(), L); }

double KrxLengthOp::RelativeParameterAtLength(double L) {
    const double s = GetStartParameter();
    const double e = GetEndParameter();
    // Keeps the division away from an empty or very narrow domain.
    if (e - s > 0.001) {
        return (ParameterAtLengthFromStart(L) - s) / (e - s);
    }
    return 0.0;
}

// The test accepts 0, so the known total of a degenerate curve is not integrated again.
double KrxLengthOp::GetTotalLength() { return m_total >= 0.0 ? m_total : ComputeTotalLength(); }

// ---------------------------------------------------------------- KrxCurveLength

KrxCurveLength::KrxCurveLength(KrxNurbsMonoForm* curve, int form, double tolerance)
    : KrxLengthOp(tolerance), m_curve(curve), m_form(form) {
    // This reference is paired with the Release in the destructor and with the one in SetCurve
    // when the curve is replaced.
    if (m_curve != nullptr) {
        m_curve->AddRef();
    }
}

KrxCurveLength::~KrxCurveLength() {
    if (m_curve != nullptr) {
        m_curve->Release();
    }
}

void KrxCurveLength::SetCurve(KrxNurbsMonoForm* curve, int form) {
    if (curve == nullptr) {
        return;
    }
    // The new curve is referenced before the old one is released. If both are the same object and
    // this holds its last reference, the other order would destroy it.
    curve->AddRef();
    if (m_curve != nullptr) {
        m_curve->Release();
    }
    m_curve = curve;
    m_form = form;
    // The stored breaks and lengths belong to the previous curve and form, and Length would go on
    // using them.
    ClearCaches();
}

// Without a curve the domain is 0 to 0, so its whole length is 0.
double KrxCurveLength::GetStartParameter() { return m_curve != nullptr ? m_curve->GetStartParameter() : 0.0; }

double KrxCurveLength::GetEndParameter() { return m_curve != nullptr ? m_curve->GetEndParameter() : 0.0; }

void KrxCurveLength::EvaluateFirstDerivative(double t, std::vector<double>& point,
                                             std::vector<double>& derivative) {
    // The form index is not checked when it is set, so it is checked here. An invalid one yields a
    // zero derivative and therefore zero speed.
    if (m_curve == nullptr || m_form < 0 || m_form >= m_curve->GetNumberOfForms()) {
        point.assign(3, 0.0);
        derivative.assign(3, 0.0);
        return;
    }
    m_curve->EvaluateForm(t, m_form, point, derivative);
}

void KrxCurveLength::GetSpanBreaks(double a, double b, std::vector<double>& breaks) {
    breaks.clear();
    breaks.push_back(a);
    if (m_curve != nullptr) {
        const KrxKnotVector& knots = m_curve->GetKnotVectorConst();
        const int n = knots.GetNumberOfKnots();
        // The speed may lose smoothness at a knot, and Gauss rules converge best on smooth pieces,
        // so the range is split there. The first and last knots are passed over because a and b
        // are added separately.
        for (int i = 1; i < n - 1; ++i) {
            const double k = knots.GetKnot(i);
            if (k > a + kBreakGap && k < b - kBreakGap) {
                breaks.push_back(k);
            }
        }
    }
    breaks.push_back(b);
}

// ---------------------------------------------------------------- KrxIsoCurveLength

KrxIsoCurveLength::KrxIsoCurveLength(KrxNurbsDiPar* surface, double fixed, int direction, int extra,
                                     double tolerance)
    : KrxLengthOp(tolerance), m_surface(surface), m_extra(extra), m_fixed(fixed), m_direction(direction) {
    if (m_surface != nullptr) {
        m_surface->AddRef();
    }
}

KrxIsoCurveLength::~KrxIsoCurveLength() {
    if (m_surface != nullptr) {
        m_surface->Release();
    }
}

double KrxIsoCurveLength::GetStartParameter() {
    if (m_surface == nullptr) {
        return 0.0;
    }
    // Direction 1 runs in v; the same test selects the end, the derivative and the knot vector,
    // and these have to agree.
    return m_direction == 1 ? m_surface->GetStartV() : m_surface->GetStartU();
}

double KrxIsoCurveLength::GetEndParameter() {
    if (m_surface == nullptr) {
        return 0.0;
    }
    return m_direction == 1 ? m_surface->GetEndV() : m_surface->GetEndU();
}

void KrxIsoCurveLength::EvaluateFirstDerivative(double t, std::vector<double>& point,
                                                std::vector<double>& derivative) {
    if (m_surface == nullptr) {
        point.assign(3, 0.0);
        derivative.assign(3, 0.0);
        return;
    }
    // The surface takes its parameters in the order u, v, so the running parameter t goes to the
    // slot of the chosen direction.
    const double uv[2] = {m_direction == 1 ? m_fixed : t, m_direction == 1 ? t : m_fixed};
    std::vector<double> su;
    std::vector<double> sv;
    m_surface->EvaluateFirst(uv, point, su, sv);
    // Both partial derivatives are computed; the one along the running direction gives the speed
    // of the iso-curve.
    derivative = m_direction == 1 ? sv : su;
}

void KrxIsoCurveLength::GetSpanBreaks(double a, double b, std::vector<double>& breaks) {
    breaks.clear();
    breaks.push_back(a);
    if (m_surface != nullptr) {
        const KrxKnotVector& knots = m_direction == 1 ? m_surface->GetKnotVectorV() : m_surface->GetKnotVectorU();
        const int n = knots.GetNumberOfKnots();
        for (int i = 0; i < n; ++i) {
            const double k = knots.GetKnot(i);
            // Comparing with the last break folds repeated knots into one: knots 0, 0, 0, 1, 1, 2,
            // 2, 2 on the range 0 to 2 give the breaks 0, 1, 2.
            if (k > breaks.back() + kBreakGap && k < b - kBreakGap) {
                breaks.push_back(k);
            }
        }
    }
    breaks.push_back(b);
}

// ---------------------------------------------------------------- integrand and inverse

KrxLengthOpIntegral::KrxLengthOpIntegral(KrxLengthOp& op) : m_op(op) {
    SetBaseRule(16);
    // A negative tolerance could never be met by an absolute difference, so each integration would
    // run to its level limit.
    SetTolerance(std::fabs(op.GetTolerance()));
    SetLevelLimit(14);
    SetSimpson(false);
}

double KrxLengthOpIntegral::Integrand(double t) { return m_op.SpeedAt(t); }

KrxLengthOpInvers::KrxLengthOpInvers(KrxLengthOp* op, double a, double L)
    : KrxFunctionNM(1, 1), m_op(op), m_a(a), m_length(L) {
    // Keeps the operator referenced for as long as the residual exists; the destructor gives the
    // reference back.
    if (m_op != nullptr) {
        m_op->AddRef();
    }
}

KrxLengthOpInvers::~KrxLengthOpInvers() {
    if (m_op != nullptr) {
        m_op->Release();
    }
}

// The matrix is allocated for the caller, and no pointer to it is kept here.
KrxMatrix* KrxLengthOpInvers::CreateJacobianMatrix() { return new KrxFullMatrix(1, 1); }

void KrxLengthOpInvers::Evaluate(const double* x, KrxNDVector& f) {
    if (m_op == nullptr) {
        f[0] = 0.0;
        return;
    }
    // Together the two branches give a signed length that passes through a without a jump, as both
    // equal -L there. With unit speed, a = 5 and L = -2, the point x = 3 gives -2 + 2 = 0, so
    // negative lengths find a parameter before a.
    if (x[0] >= m_a) {
        f[0] = m_op->Length(m_a, x[0]) - m_length;
    } else {
        f[0] = -m_op->Length(x[0], m_a) - m_length;
    }
}

void KrxLengthOpInvers::ComputeJacobian(const double* x, KrxMatrix& jacobian) {
    // The signed length grows with x at the rate of the speed on both sides of a, so one
    // expression serves both branches.
    jacobian.Set(0, 0, m_op != nullptr ? m_op->SpeedAt(x[0]) : 0.0);
}
