// Arc length along a flange base curve from a table built once per curve.
#include "operators/flange/HevKrTopFlangeArcLength.h"

#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

namespace {

// 16-point Gauss-Legendre rule on [-1, 1]: the positive nodes and their
// weights (the rule is symmetric).
constexpr double kArcNodes[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274, 0.6178762444026438,
                                 0.7554044083550030, 0.8656312023878318, 0.9445750230732326, 0.9894009349916499};
constexpr double kArcWeights[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025, 0.1495959888165767,
                                   0.1246289712555339, 0.0951585116824928, 0.0622535239386479, 0.0271524594117541};

// A part is resolved when halving it changes its length by less than this
// share of the length (or absolutely, for a nearly degenerate part).
constexpr double kArcResolved = 1e-10;
constexpr int kArcDepth = 10;

}  // namespace

HevKrFlangeArcLength::HevKrFlangeArcLength(KrxNurbsMonoForm* curve)
    : KrxCurveLength(curve, 0, 1e-6), m_base(curve) {}

double HevKrFlangeArcLength::Speed(double t) const {
    double p[8] = {0.0};
    double d[8] = {0.0};
    m_base->Evaluate(t, p, d);
    const int dim = std::min(m_base->GetDimension(), 8);
    double sum = 0.0;
    for (int i = 0; i < dim; ++i) sum += d[i] * d[i];
    return std::sqrt(sum);
}

double HevKrFlangeArcLength::Gauss(double a, double b) const {
    const double half = 0.5 * (b - a);
    const double mid = 0.5 * (a + b);
    double sum = 0.0;
    for (int i = 0; i < 8; ++i) sum += kArcWeights[i] * (Speed(mid - half * kArcNodes[i]) + Speed(mid + half * kArcNodes[i]));
    return sum * half;
}

// Cuts [a, b] (whose one-rule length is `whole`) until each part is
// resolved; appends the cuts after a and their lengths.
void HevKrFlangeArcLength::Cut(double a, double b, double whole, int depth) {
    const double m = 0.5 * (a + b);
    const double left = Gauss(a, m);
    const double right = Gauss(m, b);
    if (depth >= kArcDepth || std::fabs(left + right - whole) <= kArcResolved * std::max(1.0, left + right)) {
        m_cuts.push_back(m);
        m_lengths.push_back(m_lengths.back() + left);
        m_cuts.push_back(b);
        m_lengths.push_back(m_lengths.back() + right);
        return;
    }
    Cut(a, m, left, depth + 1);
    Cut(m, b, right, depth + 1);
}

void HevKrFlangeArcLength::Build() {
    m_built = true;
    m_cuts.clear();
    m_lengths.clear();
    if (m_base == nullptr) return;
    const double s = m_base->GetStartParameter();
    const double e = m_base->GetEndParameter();
    m_cuts.push_back(s);
    m_lengths.push_back(0.0);
    if (!(e > s)) return;
    // The speed is smooth inside a span only: the spans are cut first.
    std::vector<double> breaks{s};
    const KrxKnotVector& knots = m_base->GetKnotVectorConst();
    for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
        const double k = knots.GetKnot(i);
        if (k > breaks.back() && k < e) breaks.push_back(k);
    }
    breaks.push_back(e);
    for (std::size_t i = 1; i < breaks.size(); ++i) Cut(breaks[i - 1], breaks[i], Gauss(breaks[i - 1], breaks[i]), 0);
}

double HevKrFlangeArcLength::LengthFromStart(double t) {
    if (!m_built) Build();
    if (m_cuts.size() < 2 || !(t > m_cuts.front())) return 0.0;
    if (!(t < m_cuts.back())) return m_lengths.back();
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(m_cuts.begin(), m_cuts.end(), t) - m_cuts.begin()) - 1;
    return m_lengths[k] + (t > m_cuts[k] ? Gauss(m_cuts[k], t) : 0.0);
}

double HevKrFlangeArcLength::Length(double a, double b) {
    if (a >= b) return 0.0;
    return LengthFromStart(b) - LengthFromStart(a);
}

double HevKrFlangeArcLength::ComputeTotalLength() {
    if (!m_built) Build();
    return m_lengths.back();
}

double HevKrFlangeArcLength::ParameterAtLength(double a, double L) {
    if (!m_built) Build();
    if (m_cuts.size() < 2 || std::fabs(L) < 1e-12) return a;
    const double target = LengthFromStart(a) + L;
    if (!(target > 0.0)) return m_cuts.front();
    if (!(target < m_lengths.back())) return m_cuts.back();
    // The part the length ends in, then Newton's steps on the length inside
    // it, kept in the part by bisection where a step leaves it.
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(m_lengths.begin(), m_lengths.end(), target) - m_lengths.begin()) -
        1;
    double lo = m_cuts[k];
    double hi = m_cuts[std::min(k + 1, m_cuts.size() - 1)];
    const double partLength = m_lengths[std::min(k + 1, m_lengths.size() - 1)] - m_lengths[k];
    double t = partLength > 0.0 ? lo + (target - m_lengths[k]) / partLength * (hi - lo) : lo;
    const double resolved = 1e-12 * std::max(1.0, m_lengths.back());
    for (int i = 0; i < 50; ++i) {
        const double f = m_lengths[k] + Gauss(m_cuts[k], t) - target;
        if (std::fabs(f) <= resolved) break;
        if (f > 0.0)
            hi = t;
        else
            lo = t;
        const double speed = Speed(t);
        double next = speed > 0.0 ? t - f / speed : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (next == t) break;
        t = next;
    }
    return t;
}
