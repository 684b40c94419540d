#include "operators/base/HevKrMeasuredDeviation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

// Beyond the knot vector's side strip, so that a sample just above a knot is
// evaluated by the span above it.
constexpr double kAcrossKnot = 4.0 * KrxKnotVector::kSideOffset;
// How many local maxima of the samples are refined, and how far.
constexpr int kRefined = 3;
constexpr int kGoldenSteps = 40;

bool Finite(const Krx3DPoint& p) { return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ()); }

// One sample: the measured object's parameters, its point's deviation and
// plain distance (-1 where the reference gave no answer).
struct Sample {
    double s = 0.0;
    double t = 0.0;
    double deviation = -1.0;
    double distance = -1.0;
    Krx3DPoint point;
};

// Accumulates samples into the figures.
class Tally {
public:
    Tally(const HevKrDistanceReference& reference, const HevKrDeviationLaw& law, double relStart, double relScaleS)
        : m_reference(reference), m_law(law), m_relStart(relStart), m_relScale(relScaleS) {}

    // Measures the point (the law position defaults to the object's own
    // relative parameter of s).
    Sample Measure(double s, double t, const Krx3DPoint& point) {
        Sample sample;
        sample.s = s;
        sample.t = t;
        sample.point = point;
        if (!Finite(point)) {
            m_broken = true;
            return sample;
        }
        double position = m_relScale > 0.0 ? (s - m_relStart) / m_relScale : 0.0;
        const double d = m_reference(point, &position);
        if (!(d >= 0.0) || !std::isfinite(d)) {
            return sample;
        }
        sample.distance = d;
        sample.deviation = m_law ? std::fabs(d - m_law(position)) : d;
        Add(sample);
        return sample;
    }

    void Into(HevKrMeasuredDeviation& out) const {
        if (!m_any || m_broken) {
            return;
        }
        out.valid = true;
        out.deviation = m_best.deviation;
        out.minDistance = m_min;
        out.maxDistance = m_max;
        out.at[0] = m_best.s;
        out.at[1] = m_best.t;
        out.point = m_best.point;
    }

private:
    void Add(const Sample& sample) {
        if (!m_any || sample.deviation > m_best.deviation) {
            m_best = sample;
        }
        m_min = m_any ? std::min(m_min, sample.distance) : sample.distance;
        m_max = m_any ? std::max(m_max, sample.distance) : sample.distance;
        m_any = true;
    }

    const HevKrDistanceReference& m_reference;
    const HevKrDeviationLaw& m_law;
    double m_relStart;
    double m_relScale;
    bool m_any = false;
    bool m_broken = false;
    Sample m_best;
    double m_min = 0.0;
    double m_max = 0.0;
};

// The sample parameters of one direction: every span sampled evenly, both
// ends included, an inner knot once from each side.
std::vector<double> SampleParameters(const std::vector<double>& breaks, int perSpan) {
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const double a = breaks[i];
        const double b = breaks[i + 1];
        const double width = b - a;
        if (!(width > 0.0)) {
            continue;
        }
        for (int j = 0; j <= perSpan; ++j) {
            double s = a + width * j / perSpan;
            if (j == 0 && i > 0 && width > 4.0 * kAcrossKnot) {
                s = a + kAcrossKnot;
            }
            out.push_back(s);
        }
    }
    return out;
}

std::vector<double> Breaks(const KrxKnotVector* knots, double start, double end) {
    std::vector<double> breaks{start};
    if (knots != nullptr) {
        for (int i = 0; i < knots->GetNumberOfKnots(); ++i) {
            const double k = knots->GetKnot(i);
            if (k > start + kAcrossKnot && k < end - kAcrossKnot) {
                breaks.push_back(k);
            }
        }
    }
    breaks.push_back(end);
    return breaks;
}

// The kernel evaluates a parameter just above a knot by the span below it
// (its side rule), which there is that span's continuation, off the curve at
// a kink: a search parameter in that strip is moved onto the knot.
double OutOfSideStrip(double s, const std::vector<double>& breaks) {
    auto it = std::upper_bound(breaks.begin(), breaks.end(), s);
    if (it != breaks.begin()) {
        const double knot = *(it - 1);
        if (s > knot && s < knot + kAcrossKnot) {
            return knot;
        }
    }
    return s;
}

// Golden-section search for the largest deviation of f on [a, b].
template <class F>
void RefineOnInterval(double a, double b, F&& f) {
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = b - g * (b - a);
    double x2 = a + g * (b - a);
    double f1 = f(x1);
    double f2 = f(x2);
    for (int k = 0; k < kGoldenSteps && b - a > 1e-12 * (1.0 + std::fabs(a)); ++k) {
        if (f1 < f2) {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = f(x2);
        } else {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = f(x1);
        }
    }
}

// Indices of the largest local maxima among the values (at most count).
std::vector<std::size_t> LargestPeaks(const std::vector<double>& values, int count) {
    std::vector<std::size_t> peaks;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        if (v < 0.0) {
            continue;
        }
        const bool left = i == 0 || values[i - 1] <= v;
        const bool right = i + 1 == values.size() || values[i + 1] <= v;
        if (left && right) {
            peaks.push_back(i);
        }
    }
    std::sort(peaks.begin(), peaks.end(), [&](std::size_t a, std::size_t b) { return values[a] > values[b]; });
    if (peaks.size() > static_cast<std::size_t>(count)) {
        peaks.resize(static_cast<std::size_t>(count));
    }
    return peaks;
}

// The curve core: `evaluate` gives the point at a parameter of [start, end],
// `breaks` the span limits.
template <class Eval>
HevKrMeasuredDeviation MeasureAlong(Eval&& evaluate, const std::vector<double>& breaks, int order,
                                    const HevKrDistanceReference& reference, const HevKrDeviationLaw& law) {
    HevKrMeasuredDeviation out;
    if (breaks.size() < 2 || !reference) {
        return out;
    }
    const double start = breaks.front();
    const double end = breaks.back();
    const int spans = static_cast<int>(breaks.size()) - 1;
    const int perSpan = std::max({3 * std::max(order, 2), (HevKrMeasuredDeviationSamples + spans - 1) / spans, 4});
    const std::vector<double> params = SampleParameters(breaks, perSpan);
    Tally tally(reference, law, start, end - start);
    std::vector<double> values;
    values.reserve(params.size());
    for (double s : params) {
        values.push_back(tally.Measure(s, 0.0, evaluate(s)).deviation);
    }
    for (std::size_t i : LargestPeaks(values, kRefined)) {
        const double a = params[i > 0 ? i - 1 : i];
        const double b = params[i + 1 < params.size() ? i + 1 : i];
        RefineOnInterval(a, b, [&](double s) {
            s = OutOfSideStrip(s, breaks);
            return tally.Measure(s, 0.0, evaluate(s)).deviation;
        });
    }
    tally.Into(out);
    return out;
}

void Merge(HevKrMeasuredDeviation& into, const HevKrMeasuredDeviation& part) {
    if (!part.valid) {
        return;
    }
    if (!into.valid) {
        into = part;
        return;
    }
    if (part.deviation > into.deviation) {
        into.deviation = part.deviation;
        into.at[0] = part.at[0];
        into.at[1] = part.at[1];
        into.point = part.point;
    }
    into.minDistance = std::min(into.minDistance, part.minDistance);
    into.maxDistance = std::max(into.maxDistance, part.maxDistance);
}

// Relative arc-length positions along a curve from a table of chords dense
// enough for a law (a linear length law is read to well below a tolerance).
class ArcPositions {
public:
    explicit ArcPositions(KrxCurve* curve) {
        double a = 0.0;
        double b = 0.0;
        curve->GetDomain(a, b);
        const std::vector<double> params = SampleParameters(Breaks(curve->GetKnotVector(), a, b), 32);
        std::vector<double> buffer(static_cast<std::size_t>(std::max(3, KrxCurveEvaluationWidth(*curve))), 0.0);
        Krx3DPoint previous;
        double length = 0.0;
        for (std::size_t i = 0; i < params.size(); ++i) {
            std::fill(buffer.begin(), buffer.end(), 0.0);
            curve->Evaluate(params[i], buffer.data());
            const Krx3DPoint p(buffer[0], buffer[1], buffer[2]);
            if (i > 0) {
                length += p.DistanceTo(previous);
            }
            previous = p;
            m_params.push_back(params[i]);
            m_lengths.push_back(length);
        }
    }

    double At(double t) const {
        if (m_params.size() < 2 || !(m_lengths.back() > 0.0)) {
            return 0.0;
        }
        const auto it = std::lower_bound(m_params.begin(), m_params.end(), t);
        if (it == m_params.begin()) {
            return 0.0;
        }
        if (it == m_params.end()) {
            return 1.0;
        }
        const std::size_t i = static_cast<std::size_t>(it - m_params.begin());
        const double w = m_params[i] - m_params[i - 1];
        const double f = w > 0.0 ? (t - m_params[i - 1]) / w : 0.0;
        return (m_lengths[i - 1] + f * (m_lengths[i] - m_lengths[i - 1])) / m_lengths.back();
    }

private:
    std::vector<double> m_params;
    std::vector<double> m_lengths;
};

}  // namespace

HevKrDistanceReference HevKrDistanceToCurve(KrxCurve* curve) {
    if (curve == nullptr) {
        return HevKrDistanceReference();
    }
    auto projector = std::make_shared<KrxNormalProjOnCrv>(curve);
    auto positions = std::make_shared<ArcPositions>(curve);
    return [curve, projector, positions](const Krx3DPoint& point, double* position) {
        double t = 0.0;
        const double d = PointCurveDistance(*projector, curve, point, t, false);
        if (d >= 0.0 && position != nullptr) {
            *position = positions->At(t);
        }
        return d;
    };
}

HevKrDistanceReference HevKrDistanceToSurface(KrxNurbsDiPar* surface) {
    if (surface == nullptr) {
        return HevKrDistanceReference();
    }
    return [surface](const Krx3DPoint& point, double*) {
        double uv[2] = {0.0, 0.0};
        return PointSurfaceDistance(surface, point, uv, false);
    };
}

HevKrDistanceReference HevKrDistanceToBody(const HevKrTopBody* body) {
    if (body == nullptr) {
        return HevKrDistanceReference();
    }
    return [body](const Krx3DPoint& point, double*) { return body->ClosestPoint(point, nullptr, nullptr, 0.0); };
}

HevKrMeasuredDeviation HevKrMeasureCurveDeviation(const KrxCurve& curve, const HevKrDistanceReference& reference,
                                                  const HevKrDeviationLaw& law) {
    KrxCurve& c = const_cast<KrxCurve&>(curve);
    double a = 0.0;
    double b = 0.0;
    c.GetDomain(a, b);
    if (!(b > a) || !std::isfinite(a) || !std::isfinite(b)) {
        return HevKrMeasuredDeviation();
    }
    KrxKnotVector* knots = c.GetKnotVector();
    std::vector<double> buffer(static_cast<std::size_t>(std::max(3, KrxCurveEvaluationWidth(curve))), 0.0);
    auto evaluate = [&](double s) {
        std::fill(buffer.begin(), buffer.end(), 0.0);
        curve.Evaluate(s, buffer.data());
        return Krx3DPoint(buffer[0], buffer[1], curve.GetDimension() >= 3 ? buffer[2] : 0.0);
    };
    return MeasureAlong(evaluate, Breaks(knots, a, b), knots != nullptr ? knots->GetOrder() : 4, reference, law);
}

HevKrMeasuredDeviation HevKrMeasureSurfaceDeviation(const KrxNurbsDiPar& surface,
                                                    const HevKrDistanceReference& reference,
                                                    const HevKrDeviationLaw& law) {
    HevKrMeasuredDeviation out;
    const KrxKnotVector& ku = surface.GetKnotVectorU();
    const KrxKnotVector& kv = surface.GetKnotVectorV();
    const double u0 = ku.GetFirstKnot();
    const double u1 = ku.GetLastKnot();
    const double v0 = kv.GetFirstKnot();
    const double v1 = kv.GetLastKnot();
    if (!reference || !(u1 > u0) || !(v1 > v0)) {
        return out;
    }
    const auto perSpan = [](const KrxKnotVector& k) {
        const int spans = std::max(1, k.GetNumberOfSpans());
        return std::max({2 * std::max(k.GetOrder(), 2), (24 + spans - 1) / spans, 4});
    };
    const std::vector<double> breaksU = Breaks(&ku, u0, u1);
    const std::vector<double> breaksV = Breaks(&kv, v0, v1);
    const std::vector<double> us = SampleParameters(breaksU, perSpan(ku));
    const std::vector<double> vs = SampleParameters(breaksV, perSpan(kv));
    auto evaluate = [&](double u, double v) {
        const double uv[2] = {OutOfSideStrip(std::min(std::max(u, u0), u1), breaksU),
                              OutOfSideStrip(std::min(std::max(v, v0), v1), breaksV)};
        Krx3DPoint p;
        surface.EvaluatePointTo(uv, p);
        return p;
    };
    // The law's position is the relative U parameter.
    Tally tally(reference, law, u0, u1 - u0);
    std::vector<double> values(us.size() * vs.size(), -1.0);
    for (std::size_t i = 0; i < us.size(); ++i) {
        for (std::size_t j = 0; j < vs.size(); ++j) {
            values[i * vs.size() + j] = tally.Measure(us[i], vs[j], evaluate(us[i], vs[j])).deviation;
        }
    }
    // Refine the few largest samples by a compass search from the grid step.
    std::vector<std::size_t> order(values.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    const std::size_t count = std::min<std::size_t>(kRefined, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(),
                      [&](std::size_t a, std::size_t b) { return values[a] > values[b]; });
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = order[k] / vs.size();
        const std::size_t j = order[k] % vs.size();
        if (values[order[k]] < 0.0) {
            continue;
        }
        double u = us[i];
        double v = vs[j];
        double best = values[order[k]];
        double hu = 0.5 * (us[std::min(i + 1, us.size() - 1)] - us[i > 0 ? i - 1 : 0]);
        double hv = 0.5 * (vs[std::min(j + 1, vs.size() - 1)] - vs[j > 0 ? j - 1 : 0]);
        for (int step = 0; step < 60 && (hu > 1e-12 * (u1 - u0) || hv > 1e-12 * (v1 - v0)); ++step) {
            bool moved = false;
            const double du[4] = {hu, -hu, 0.0, 0.0};
            const double dv[4] = {0.0, 0.0, hv, -hv};
            for (int d = 0; d < 4; ++d) {
                const double nu = std::min(std::max(u + du[d], u0), u1);
                const double nv = std::min(std::max(v + dv[d], v0), v1);
                const double value = tally.Measure(nu, nv, evaluate(nu, nv)).deviation;
                if (value > best) {
                    best = value;
                    u = nu;
                    v = nv;
                    moved = true;
                    break;
                }
            }
            if (!moved) {
                hu *= 0.5;
                hv *= 0.5;
            }
        }
    }
    tally.Into(out);
    return out;
}

HevKrMeasuredDeviation HevKrMeasureBodyCurvesDeviation(const HevKrTopBody& body,
                                                       const HevKrDistanceReference& reference,
                                                       const HevKrDeviationLaw& law) {
    HevKrMeasuredDeviation out;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdgesWithSenses(edges, 0);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) {
            continue;
        }
        double a = 0.0;
        double b = 0.0;
        edge->GetDomain(a, b);
        if (!(b > a) || !std::isfinite(a) || !std::isfinite(b)) {
            continue;
        }
        // The span structure of the edge's own kernel curve when it runs over
        // the same domain; otherwise even spans.
        HevKrRefPtr<KrxCurve> kernel;
        edge->GetKernelCurve(kernel, true);
        std::vector<double> breaks;
        int order = 4;
        if (kernel) {
            double ka = 0.0;
            double kb = 0.0;
            kernel->GetDomain(ka, kb);
            if (std::fabs(ka - a) <= 1e-9 * (1.0 + std::fabs(a)) && std::fabs(kb - b) <= 1e-9 * (1.0 + std::fabs(b))) {
                breaks = Breaks(kernel->GetKnotVector(), a, b);
                order = kernel->GetKnotVector() != nullptr ? kernel->GetKnotVector()->GetOrder() : 4;
            }
        }
        if (breaks.empty()) {
            for (int k = 0; k <= 16; ++k) {
                breaks.push_back(a + (b - a) * k / 16.0);
            }
        }
        HevKrTopEdge* e = edge.Get();
        auto evaluate = [e](double s) {
            Krx3DPoint p;
            e->Evaluate(s, p);
            return p;
        };
        Merge(out, MeasureAlong(evaluate, breaks, order, reference, law));
    }
    return out;
}
