/*
 * Measures how far one curve strays from one or several others by sampling it, taking each
 * sample's nearest distance and refining the largest sampled maxima. The distance objects carry
 * state between calls: each reference remembers its last foot, from which a local projection
 * starts, so samples are visited in parameter order after one global projection. Refinement
 * restores the foot kept for a sample, searches between its neighbours with local projections and
 * lets a last global projection give the reported value. The sampling and golden-section helpers
 * also work on plain functions of one parameter.
 */
#include "kernel/queries/KrxCurveDeviation.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <cmath>
#include <utility>
#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"

namespace {

// Uniform samples of a curve that has no knot spans of its own.
constexpr int kPlainSamples = 64;
// Sampled local maxima refined by golden section, largest first.
constexpr int kRefinedMaxima = 4;
// The bracket shrinks to 0.618^24 (about 1e-5) of two sample spacings: the
// distance's error there is far below any tolerance it is compared with.
constexpr int kGoldenSteps = 24;

Krx3DPoint PointAt(const KrxCurve& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

bool IsFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

class DistanceToReference {
public:
    // Evaluates the two ends once, since each later query compares against them. The curve is held
    // by reference and must outlive this object.
    explicit DistanceToReference(const KrxCurve& reference)
        // The projector only reads the curve (no search bounds beyond its
        // domain are set, so its extrapolation stays as it is).
        : m_projector(const_cast<KrxCurve*>(&reference)),
          m_start(PointAt(reference, reference.GetStartParameter())),
          m_end(PointAt(reference, reference.GetEndParameter())),
          m_reference(reference),
          m_foot(reference.GetStartParameter()) {}

    // An end that is not finite would spoil the fallback distance of each query, so such a
    // reference is refused before use.
    bool IsUsable() const { return IsFinite(m_start) && IsFinite(m_end); }

    // Nearest distance from p: the global foot, or the local one from the
    // previous foot; the reference's ends always count. The foot's parameter
    // goes to foot.
    double operator()(const Krx3DPoint& p, bool global, double* foot = nullptr) {
        const double t0 = m_reference.GetStartParameter();
        const double t1 = m_reference.GetEndParameter();
        const double toStart = p.DistanceTo(m_start);
        const double toEnd = p.DistanceTo(m_end);
        // The ends give an answer even when no foot is found. On a tie, as with a closed curve,
        // the start parameter is reported.
        double best = std::min(toStart, toEnd);
        double bestT = toStart <= toEnd ? t0 : t1;
        // A local projection starts from the foot of the previous call, so the result can depend
        // on the order of the queries.
        double t = m_foot;
        const bool found = global ? m_projector.ProjectPoint(p, t) : m_projector.ProjectPointFrom(p, t);
        // A foot is also accepted when the projector returns false but still reports a kind other
        // than not found. One outside the domain or not finite is dropped, and the remembered foot
        // stays as it was.
        if ((found || m_projector.GetFootKind() != kFootNotFound) && std::isfinite(t) && t >= t0 && t <= t1) {
            // Remembered even if an end turns out nearer, so the next local search follows the
            // projection and not the end. The caller's foot, in contrast, is the parameter of
            // whichever was nearer.
            m_foot = t;
            const double d = p.DistanceTo(PointAt(m_reference, t));
            if (d < best) {
                best = d;
                bestT = t;
            }
        }
        if (foot != nullptr) {
            *foot = bestT;
        }
        return best;
    }

    void SetFoot(double t) { m_foot = t; }

private:
    KrxNormalProjOnCrv m_projector;
    Krx3DPoint m_start;
    Krx3DPoint m_end;
    const KrxCurve& m_reference;
    double m_foot;
};

// The nearest of several references; the foot is a parameter of the one that
// was nearest.
class DistanceToReferences {
public:
    // Null entries are skipped, but one reference with an end that is not finite makes the whole
    // set unusable, as does a list with nothing left in it.
    explicit DistanceToReferences(const std::vector<const KrxCurve*>& references) {
        for (const KrxCurve* reference : references) {
            if (reference != nullptr) {
                m_parts.push_back(std::make_unique<DistanceToReference>(*reference));
                m_usable = m_usable && m_parts.back()->IsUsable();
            }
        }
        m_usable = m_usable && !m_parts.empty();
    }

    bool IsUsable() const { return m_usable; }

    double operator()(const Krx3DPoint& p, bool global, double* foot = nullptr) {
        double best = std::numeric_limits<double>::infinity();
        // Each reference is queried, not just the last nearest one, so each moves its own foot
        // along with the samples and the nearest can change from one sample to the next. Equal
        // distances keep the earlier reference.
        for (std::size_t k = 0; k < m_parts.size(); ++k) {
            double t = 0.0;
            const double d = (*m_parts[k])(p, global, &t);
            if (d < best) {
                best = d;
                m_nearest = k;
                if (foot != nullptr) {
                    *foot = t;
                }
            }
        }
        return best;
    }

    // The feet of a sample, one per reference, to start from again.
    void SetFoot(double t) { m_parts[m_nearest]->SetFoot(t); }
    std::size_t Nearest() const { return m_nearest; }
    // Has to come before SetFoot, which hands its parameter to the reference selected here; the
    // other references keep the feet of their last query.
    void SetNearest(std::size_t k) { m_nearest = k; }

private:
    // Held by pointer, so a growing vector moves pointers and not the projectors.
    std::vector<std::unique_ptr<DistanceToReference>> m_parts;
    std::size_t m_nearest = 0;
    bool m_usable = true;
};

}  // namespace

// Evaluates f at steps + 2 points, but not at the given lo and hi; a caller that wants the ends
// must evaluate them itself. The search closes in on one peak, so the bracket should hold a single
// one.
void RefineLargestValue(const std::function<double(double)>& f, double lo, double hi, int steps) {
    // g is about 0.618 and g * g = 1 - g, which lets one inner point serve again in the smaller
    // bracket. On [0, 1] the points are 0.382 and 0.618; if the left one is larger, the bracket
    // becomes [0, 0.618], 0.382 is its new right point and only 0.236 is evaluated.
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = hi - g * (hi - lo);
    double x2 = lo + g * (hi - lo);
    double f1 = f(x1);
    double f2 = f(x2);
    for (int step = 0; step < steps; ++step) {
        if (f1 > f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = f(x1);
        } else {
            // Equal values come here as well, so a plateau is narrowed towards its upper end.
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = f(x2);
        }
    }
}

std::vector<double> CurveSampleParameters(const KrxCurve& curve, double a, double b, int perSpan, int minimumCount) {
    std::vector<double> breaks = {a};
    if (const auto* family = dynamic_cast<const KrxNurbsMonoForm*>(&curve)) {
        const KrxKnotVector& knots = family->GetKnotVectorConst();
        for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
            // Strict comparisons keep a and b from being entered twice. A knot value the vector
            // repeats gives a span of no length, whose samples all coincide.
            if (knots.GetKnot(i) > a && knots.GetKnot(i) < b) {
                breaks.push_back(knots.GetKnot(i));
            }
        }
    }
    breaks.push_back(b);
    const int spans = static_cast<int>(breaks.size()) - 1;
    // The last term is minimumCount / spans rounded up. With a minimum of 64, one span gets 64
    // steps and 65 samples; three spans get 22 steps each and 67 samples.
    const int per = std::max({1, perSpan, (minimumCount + spans - 1) / std::max(spans, 1)});
    std::vector<double> t;
    for (int i = 0; i < spans; ++i) {
        for (int j = 0; j < per; ++j) {
            t.push_back(breaks[i] + (breaks[i + 1] - breaks[i]) * j / per);
        }
    }
    t.push_back(b);
    return t;
}

double LargestValueOver(const std::function<double(double)>& f, double a, double b, const KrxKnotVector* knots,
                        int perSpan) {
    std::vector<double> t;
    std::vector<double> breaks = {a};
    if (knots != nullptr) {
        for (int i = 0; i < knots->GetNumberOfKnots(); ++i) {
            const double k = knots->GetKnot(i);
            if (k > a && k < b) {
                breaks.push_back(k);
            }
        }
    }
    breaks.push_back(b);
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        for (int j = 0; j <= perSpan; ++j) {
            // Each span gives its first break and perSpan points inside; its end comes from the
            // next span or from b. With perSpan = 3, [0, 1] gives 0, 0.25, 0.5, 0.75 and finally
            // 1.
            t.push_back(breaks[i] + (breaks[i + 1] - breaks[i]) * j / (perSpan + 1));
        }
    }
    t.push_back(b);
    const int n = static_cast<int>(t.size());
    std::vector<double> v(static_cast<std::size_t>(n));
    double best = -1.0;
    // Records the best value as a side effect, which is how the refinement's result gets out.
    // Unmeasured values come back as -1, so comparisons see them below each measured one and no
    // NaN reaches them.
    auto keep = [&](double x) {
        const double value = f(x);
        if (std::isfinite(value) && value >= 0.0 && value > best) {
            best = value;
        }
        return std::isfinite(value) && value >= 0.0 ? value : -1.0;
    };
    for (int i = 0; i < n; ++i) {
        v[i] = keep(t[i]);
    }
    std::vector<std::pair<double, int>> maxima;
    for (int i = 0; i < n; ++i) {
        // An end sample needs only its one neighbour to be no larger. Equal neighbours all
        // qualify, so a flat stretch can fill several of the refined places.
        if (v[i] >= 0.0 && (i == 0 || v[i] >= v[i - 1]) && (i == n - 1 || v[i] >= v[i + 1])) {
            maxima.emplace_back(v[i], i);
        }
    }
    std::sort(maxima.begin(), maxima.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (std::size_t m = 0; m < maxima.size() && m < 4; ++m) {
        const int i = maxima[m].second;
        // The list is sorted downwards, so the first maximum below half the largest ends the work.
        // With 10, 6 and 4, only 10 and 6 are refined.
        if (maxima[m].first < 0.5 * maxima.front().first) {
            break;
        }
        // Passing keep instead of f makes each step count towards best. Thirty steps shrink the
        // bracket to about 5e-7 of its width.
        RefineLargestValue(keep, t[std::max(i - 1, 0)], t[std::min(i + 1, n - 1)], 30);
    }
    return best;
}

KrxCurveDeviation LargestDistanceToCurves(const KrxCurve& measured, double t0, double t1,
                                          const std::vector<const KrxCurve*>& references, int samplesPerSpan,
                                          double threshold) {
    KrxCurveDeviation out;
    DistanceToReferences distance(references);
    // Written as a negation so that a NaN bound is refused too. The result then keeps its distance
    // of -1.
    if (!distance.IsUsable() || !(t0 <= t1)) {
        return out;
    }
    // Every knot and samplesPerSpan points between each two; a curve without
    // knot spans on an even grid.
    const bool family = dynamic_cast<const KrxNurbsMonoForm*>(&measured) != nullptr;
    // The sampler counts steps and not inner points, hence the + 1: 8 samples inside a span need 9
    // steps.
    const std::vector<double> t =
        CurveSampleParameters(measured, t0, t1, std::max(samplesPerSpan, 2) + 1, family ? 0 : kPlainSamples);
    const int n = static_cast<int>(t.size());
    std::vector<double> d(n);
    std::vector<double> feet(n);
    std::vector<std::size_t> nearest(n);
    for (int i = 0; i < n; ++i) {
        const Krx3DPoint p = PointAt(measured, t[i]);
        // One point that is not finite ends the measurement with distance -1. The lists may by
        // then hold entries from earlier samples, so the distance has to be tested first.
        if (!IsFinite(p)) {
            return out;
        }
        double& foot = feet[i];
        // Only the first sample searches the whole reference; the others follow from the foot
        // before. The foot and the nearest reference are kept per sample because refinement visits
        // the samples in another order.
        d[i] = distance(p, i == 0, &foot);
        nearest[i] = distance.Nearest();
        if (d[i] > threshold) {
            out.measuredAbove.push_back(t[i]);
            out.feetAbove.push_back(foot);
        }
    }
    // Local maxima of the samples, largest first; each refined globally.
    std::vector<std::pair<double, int>> maxima;
    for (int i = 0; i < n; ++i) {
        if ((i == 0 || d[i] >= d[i - 1]) && (i == n - 1 || d[i] >= d[i + 1])) {
            maxima.emplace_back(d[i], i);
        }
    }
    std::sort(maxima.begin(), maxima.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    if (maxima.size() > static_cast<std::size_t>(kRefinedMaxima)) {
        maxima.resize(kRefinedMaxima);
    }
    for (const auto& m : maxima) {
        // A sampled maximum far below the largest cannot become the largest
        // between its neighbours.
        if (m.first < 0.5 * maxima.front().first) {
            break;
        }
        const int i = m.second;
        // The sample's foot starts the search; the steps follow it locally,
        // and the bracket's best point is checked globally.
        double bestValue = -1.0;
        double bestAt = t[i];
        auto f = [&](double s, bool global) {
            const Krx3DPoint p = PointAt(measured, s);
            const double value = distance(p, global);
            if (value > bestValue) {
                bestValue = value;
                bestAt = s;
            }
            return value;
        };
        distance.SetNearest(nearest[i]);
        distance.SetFoot(feet[i]);
        // Seeds bestValue with the sample itself, so the refined point is no worse than the sample
        // by the local measure.
        f(t[i], false);
        double lo = t[std::max(i - 1, 0)];
        double hi = t[std::min(i + 1, n - 1)];
        RefineLargestValue([&](double x) { return f(x, false); }, lo, hi, kGoldenSteps);
        // The interval's ends are candidates too (a maximum at a curve end).
        f(lo, false);
        f(hi, false);
        const Krx3DPoint p = PointAt(measured, bestAt);
        double foot = 0.0;
        // A local foot may have missed a nearer branch, so this value can be smaller than
        // bestValue. Candidates are compared by the global value alone.
        const double value = distance(p, true, &foot);
        if (value > out.distance) {
            out.distance = value;
            out.parameter = bestAt;
            out.point = p;
            out.foot = foot;
        }
    }
    return out;
}

KrxCurveDeviation LargestDistanceToCurve(const KrxCurve& measured, const KrxCurve& reference, int samplesPerSpan,
                                         double threshold) {
    // The braces build a list of one reference, which lives until the call returns.
    return LargestDistanceToCurves(measured, measured.GetStartParameter(), measured.GetEndParameter(), {&reference},
                                   samplesPerSpan, threshold);
}

double CurveToCurveDeviation(const KrxCurve& a, const KrxCurve& b, int samplesPerSpan) {
    const KrxCurveDeviation ab = LargestDistanceToCurve(a, b, samplesPerSpan);
    const KrxCurveDeviation ba = LargestDistanceToCurve(b, a, samplesPerSpan);
    if (ab.distance < 0.0 || ba.distance < 0.0) {
        return -1.0;
    }
    // One direction is not enough: if a covers [0, 1] of a line and b covers [0, 3], a to b gives
    // 0 but b to a gives 2, and the answer is 2.
    return std::max(ab.distance, ba.distance);
}
