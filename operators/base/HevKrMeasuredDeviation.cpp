#include "operators/base/HevKrMeasuredDeviation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

// Beyond the knot vector's side strip, so that a sample just above a knot is
// evaluated by the span above it.
constexpr double kAcrossKnot = 4.0 * KrxKnotVector::kSideOffset;
// How many local maxima of the samples are refined, and how far.
constexpr int kRefined = 2;
constexpr int kRefineSteps = 16;

bool Finite(const Krx3DPoint& p) { return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ()); }

// One sample: the measured object's parameters, its point's deviation and
// plain distance (-1 where the reference gave no answer).
struct Sample {
    double s = 0.0;
    double t = 0.0;
    double deviation = -1.0;
    double distance = -1.0;
    // The distance at or above the law (always without one).
    bool above = true;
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
        const double expected = m_law ? m_law(position) : 0.0;
        sample.deviation = m_law ? std::fabs(d - expected) : d;
        sample.above = !m_law || d >= expected;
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
// At least perSpan samples in every span and, where `total` is given, at
// least that many over the whole domain, shared out by span width: a curve
// whose short extension spans count as spans of their own must not take its
// samples from the span that carries it.
std::vector<double> SampleParameters(const std::vector<double>& breaks, int perSpan, int total = 0) {
    std::vector<double> out;
    const double domain = breaks.size() >= 2 ? breaks.back() - breaks.front() : 0.0;
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const double a = breaks[i];
        const double b = breaks[i + 1];
        const double width = b - a;
        if (!(width > 0.0)) {
            continue;
        }
        int count = perSpan;
        if (total > 0 && domain > 0.0) {
            count = std::max(count, static_cast<int>(std::ceil(total * width / domain)));
        }
        for (int j = 0; j <= count; ++j) {
            double s = a + width * j / count;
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

// The largest deviation of f between a and b around the sample m (f(m)
// known to be at least f(a) and f(b)): successive parabolas through the
// three best points, a golden step where a parabola does not help, until
// the bracket is tiny.
template <class F>
void RefineOnInterval(double a, double m, double b, double fa, double fm, double fb, F&& f) {
    const double g = 0.5 * (3.0 - std::sqrt(5.0));
    for (int k = 0; k < kRefineSteps && b - a > 1e-12 * (1.0 + std::fabs(a) + std::fabs(b)); ++k) {
        // The vertex of the parabola through the three points.
        const double p = (m - a) * (m - a) * (fm - fb) - (m - b) * (m - b) * (fm - fa);
        const double q = (m - a) * (fm - fb) - (m - b) * (fm - fa);
        double x = q != 0.0 ? m - 0.5 * p / q : m;
        const double margin = 1e-3 * (b - a);
        if (!(x > a + margin && x < b - margin) || std::fabs(x - m) < margin) {
            // Into the larger side by the golden ratio.
            x = m - a > b - m ? m - g * (m - a) : m + g * (b - m);
        }
        const double fx = f(x);
        if (fx >= fm) {
            if (x < m) {
                b = m;
                fb = fm;
            } else {
                a = m;
                fa = fm;
            }
            m = x;
            fm = fx;
        } else if (x < m) {
            a = x;
            fa = fx;
        } else {
            b = x;
            fb = fx;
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
    const int perSpan = std::max(3 * std::max(order, 2), 4);
    const std::vector<double> params = SampleParameters(breaks, perSpan, HevKrMeasuredDeviationSamples);
    Tally tally(reference, law, start, end - start);
    std::vector<double> values;
    values.reserve(params.size());
    for (double s : params) {
        values.push_back(tally.Measure(s, 0.0, evaluate(s)).deviation);
    }
    for (std::size_t i : LargestPeaks(values, kRefined)) {
        const std::size_t lo = i > 0 ? i - 1 : i;
        const std::size_t hi = i + 1 < params.size() ? i + 1 : i;
        RefineOnInterval(params[lo], params[i], params[hi], values[lo], values[i], values[hi], [&](double s) {
            s = OutOfSideStrip(s, breaks);
            return tally.Measure(s, 0.0, evaluate(s)).deviation;
        });
    }
    tally.Into(out);
    return out;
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

    double Length() const { return m_lengths.empty() ? 0.0 : m_lengths.back(); }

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

void HevKrMergeMeasuredDeviation(HevKrMeasuredDeviation& into, const HevKrMeasuredDeviation& part) {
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

// Whether the surface point at uv is a foot of the point: the distance
// vector stands square to both parameter directions there (or vanishes).
// Its part along the surface may be as large as `noise` (the evaluation's
// rounding at the surface's size): a point lying on the surface has a
// distance vector of rounding only, pointing anywhere, and the distance
// answered is then at most `noise` above the true one.
bool IsFoot(const KrxNurbsDiPar& surface, const Krx3DPoint& point, const double* uv, double noise) {
    Krx3DPoint q;
    surface.EvaluatePointTo(uv, q);
    const Krx3DVector away = point - q;
    const double length = away.Length();
    if (length <= std::max(1e-12, noise)) return true;
    Krx3DVector su, sv;
    surface.EvaluateFirstTo(uv, su, sv);
    for (const Krx3DVector* d : {&su, &sv}) {
        const double l = d->Length();
        if (l > 0.0 && std::fabs(away.Dot(*d)) > (1e-6 * length + noise) * l) return false;
    }
    return true;
}

double HevKrFinishFoot(const KrxNurbsDiPar& surface, const Krx3DPoint& point, double* uv, double enough) {
    const double lo[2] = {surface.GetKnotVectorU().GetFirstKnot(), surface.GetKnotVectorV().GetFirstKnot()};
    const double hi[2] = {surface.GetKnotVectorU().GetLastKnot(), surface.GetKnotVectorV().GetLastKnot()};
    Krx3DPoint q;
    surface.EvaluatePointTo(uv, q);
    double d = q.DistanceTo(point);
    for (int step = 0; step < 3 && d > enough; ++step) {
        Krx3DVector su, sv;
        surface.EvaluateFirstTo(uv, su, sv);
        const Krx3DVector r = point - q;
        const double a = su.Dot(su), b = su.Dot(sv), c = sv.Dot(sv);
        const double det = a * c - b * b;
        if (!(det > 1e-300)) break;
        const double ru = su.Dot(r), rv = sv.Dot(r);
        double next[2] = {uv[0] + (c * ru - b * rv) / det, uv[1] + (a * rv - b * ru) / det};
        for (int k = 0; k < 2; ++k) next[k] = std::min(std::max(next[k], lo[k]), hi[k]);
        Krx3DPoint nq;
        surface.EvaluatePointTo(next, nq);
        const double nd = nq.DistanceTo(point);
        if (!(nd < d)) break;
        uv[0] = next[0];
        uv[1] = next[1];
        q = nq;
        d = nd;
    }
    return d;
}

HevKrDistanceReference HevKrDistanceToSurface(KrxNurbsDiPar* surface) {
    if (surface == nullptr) {
        return HevKrDistanceReference();
    }
    // Samples of a measurement follow each other: the foot is searched from
    // the last one's. The global search is the anchor: it runs again where a
    // sample lies farther from the last anchor than a twentieth of the
    // surface's box, where the local answer passes the anchor's distance by
    // more than the point moved (a distance changes no faster than that),
    // and where the local foot sits on the domain's boundary (it may stand
    // in for one across a closed surface's seam).
    struct State {
        bool anchored = false;
        Krx3DPoint anchor;
        double anchorDistance = 0.0;
        double uv[2] = {0.0, 0.0};
    };
    auto state = std::make_shared<State>();
    const double u0 = surface->GetKnotVectorU().GetFirstKnot(), u1 = surface->GetKnotVectorU().GetLastKnot();
    const double v0 = surface->GetKnotVectorV().GetFirstKnot(), v1 = surface->GetKnotVectorV().GetLastKnot();
    double reach = 0.0;
    {
        Krx3DPoint lo, hi;
        bool first = true;
        for (int i = 0; i <= 4; ++i) {
            for (int j = 0; j <= 4; ++j) {
                const double uv[2] = {u0 + (u1 - u0) * i / 4, v0 + (v1 - v0) * j / 4};
                Krx3DPoint p;
                surface->EvaluatePointTo(uv, p);
                if (first) {
                    lo = hi = p;
                    first = false;
                }
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], p[k]);
                    hi[k] = std::max(hi[k], p[k]);
                }
            }
        }
        reach = 0.05 * hi.DistanceTo(lo);
    }
    auto onBoundary = [=](const double* uv) {
        const double eu = 1e-9 * (u1 - u0), ev = 1e-9 * (v1 - v0);
        return uv[0] <= u0 + eu || uv[0] >= u1 - eu || uv[1] <= v0 + ev || uv[1] >= v1 - ev;
    };
    // Rounding at the surface's size: far below any tolerance asked.
    const double noise = 2e-10 * reach;
    return [surface, state, onBoundary, reach, noise](const Krx3DPoint& point, double*) {
        if (state->anchored) {
            const double away = point.DistanceTo(state->anchor);
            if (away <= reach) {
                double uv[2] = {state->uv[0], state->uv[1]};
                double d = PointSurfaceDistance(surface, point, uv, true);
                if (d >= 0.0) d = HevKrFinishFoot(*surface, point, uv);
                if (d >= 0.0 && !onBoundary(uv) && d <= state->anchorDistance + away * (1.0 + 1e-9) + 1e-12 &&
                    IsFoot(*surface, point, uv, noise)) {
                    state->uv[0] = uv[0];
                    state->uv[1] = uv[1];
                    return d;
                }
            }
        }
        double uv[2] = {0.0, 0.0};
        const double d = PointSurfaceDistance(surface, point, uv, false);
        if (d >= 0.0) {
            state->anchored = true;
            state->anchor = point;
            state->anchorDistance = d;
            state->uv[0] = uv[0];
            state->uv[1] = uv[1];
        }
        return d;
    };
}

namespace {

// The interior knots of a direction where the surface is at most C1: there
// the second derivatives (C1) or the first ones as well (a crease, or a
// G1-only join of rational spans) jump, and Newton's model from one side
// overshoots into the other.
std::vector<double> FootBreaks(const KrxKnotVector& knots) {
    std::vector<double> breaks;
    const std::vector<double>& values = knots.GetKnots();
    const std::vector<int>& multiplicities = knots.GetMultiplicities();
    for (std::size_t i = 1; i + 1 < values.size() && i < multiplicities.size(); ++i)
        if (multiplicities[i] >= knots.GetOrder() - 2) breaks.push_back(values[i]);
    return breaks;
}

// Newton's method on the foot equations of the point from uv, kept on the
// domain: a parameter on a side of it where the distance falls outward
// stays there and the other is solved alone. The knot lines in breaks are
// handled the same way from inside: a step crossing one stops on it, and a
// parameter on one is held there where the distance rises on both sides of
// the line (the foot lies on the kink) and otherwise moves on with the
// derivatives of the side it falls into. True when it settles at a minimum
// of the distance (the tangential residual vanishing, the second order
// model positive); uv is then the foot. A few steps from a start as near
// as an offset's parameters; false, for the general search to take over,
// where it does not settle quickly.
bool NewtonFoot(const KrxNurbsDiPar& surface, const Krx3DPoint& point, const double* domain,
                const std::vector<double>* breaks, double* uv, double& distance) {
    constexpr int kSteps = 12;
    struct Jet {
        Krx3DVector r, su, sv;
        double gu = 0.0, gv = 0.0, huu = 0.0, huv = 0.0, hvv = 0.0;
    };
    auto jet = [&](bool sideU, bool sideV) {
        double S[3] = {0, 0, 0}, Su[3] = {0, 0, 0}, Sv[3] = {0, 0, 0};
        double Suu[3] = {0, 0, 0}, Suv[3] = {0, 0, 0}, Svv[3] = {0, 0, 0};
        surface.EvaluateRaw(uv, sideU, sideV, S, Su, Sv, Suu, Suv, Svv);
        Jet j;
        j.r = Krx3DVector(S[0] - point[0], S[1] - point[1], S[2] - point[2]);
        j.su = Krx3DVector(Su[0], Su[1], Su[2]);
        j.sv = Krx3DVector(Sv[0], Sv[1], Sv[2]);
        j.gu = j.r.Dot(j.su);
        j.gv = j.r.Dot(j.sv);
        j.huu = j.su.Dot(j.su) + j.r.Dot(Krx3DVector(Suu[0], Suu[1], Suu[2]));
        j.huv = j.su.Dot(j.sv) + j.r.Dot(Krx3DVector(Suv[0], Suv[1], Suv[2]));
        j.hvv = j.sv.Dot(j.sv) + j.r.Dot(Krx3DVector(Svv[0], Svv[1], Svv[2]));
        return j;
    };
    auto onBreak = [&](int k) {
        const std::vector<double>& list = breaks[k];
        return std::binary_search(list.begin(), list.end(), uv[k]);
    };
    for (int step = 0; step < kSteps; ++step) {
        // On a break line, the derivative across it from each side decides:
        // falling on neither side holds the parameter there, else the side
        // it falls into gives the model.
        bool side[2] = {false, false}, holdBreak[2] = {false, false};
        Jet j;
        bool have = false;
        for (int k = 0; k < 2; ++k) {
            if (!onBreak(k)) continue;
            bool below[2] = {side[0], side[1]};
            below[k] = true;
            const Jet lo = jet(below[0], below[1]);
            bool above[2] = {side[0], side[1]};
            above[k] = false;
            const Jet hi = jet(above[0], above[1]);
            const double gLo = k == 0 ? lo.gu : lo.gv, gHi = k == 0 ? hi.gu : hi.gv;
            if (gLo <= 0.0 && gHi >= 0.0) {
                holdBreak[k] = true;
                j = hi;
            } else if (gHi < 0.0) {
                j = hi;
            } else {
                side[k] = true;
                j = lo;
            }
            have = true;
        }
        if (!have) j = jet(false, false);
        const double gu = j.gu, gv = j.gv, huu = j.huu, huv = j.huv, hvv = j.hvv;
        const double E = j.su.Dot(j.su), G = j.sv.Dot(j.sv);
        if (!(E > 0.0) || !(G > 0.0) || !std::isfinite(gu + gv + huu + huv + hvv)) return false;
        // A side of the domain holds a parameter where the distance falls
        // across it.
        const bool holdU = holdBreak[0] || (uv[0] <= domain[0] && gu > 0.0) || (uv[0] >= domain[1] && gu < 0.0);
        const bool holdV = holdBreak[1] || (uv[1] <= domain[2] && gv > 0.0) || (uv[1] >= domain[3] && gv < 0.0);
        const double tu = holdU ? 0.0 : gu * gu / E, tv = holdV ? 0.0 : gv * gv / G;
        const double det = huu * hvv - huv * huv;
        const bool minimum = holdU ? (holdV || hvv > 0.0) : holdV ? huu > 0.0 : (huu > 0.0 && det > 0.0);
        if (!minimum) return false;
        distance = j.r.Length();
        if (std::sqrt(tu + tv) <= 1e-10 * (1.0 + distance)) return true;
        double du = 0.0, dv = 0.0;
        if (holdU && !holdV) {
            dv = -gv / hvv;
        } else if (holdV && !holdU) {
            du = -gu / huu;
        } else if (!holdU && !holdV) {
            du = -(hvv * gu - huv * gv) / det;
            dv = -(huu * gv - huv * gu) / det;
        }
        const double from[2] = {uv[0], uv[1]};
        uv[0] = std::min(std::max(uv[0] + du, domain[0]), domain[1]);
        uv[1] = std::min(std::max(uv[1] + dv, domain[2]), domain[3]);
        // A step across a break stops on the nearest one it crosses.
        for (int k = 0; k < 2; ++k) {
            const std::vector<double>& list = breaks[k];
            if (uv[k] > from[k]) {
                const auto it = std::upper_bound(list.begin(), list.end(), from[k]);
                if (it != list.end() && *it < uv[k]) uv[k] = *it;
            } else if (uv[k] < from[k]) {
                const auto it = std::lower_bound(list.begin(), list.end(), from[k]);
                if (it != list.begin() && *(it - 1) > uv[k]) uv[k] = *(it - 1);
            }
        }
    }
    return false;
}

}  // namespace

HevKrParameterDistanceReference HevKrDistanceToSurfaceNear(KrxNurbsDiPar* surface) {
    if (surface == nullptr) {
        return HevKrParameterDistanceReference();
    }
    auto projector = std::make_shared<KrxNormalProjOnSurf>(surface);
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface->GetDomain(u0, u1, v0, v1);
    projector->SetSearchBounds(u0, u1, v0, v1);
    auto breaks = std::make_shared<const std::array<std::vector<double>, 2>>(std::array<std::vector<double>, 2>{
        FootBreaks(surface->GetKnotVectorU()), FootBreaks(surface->GetKnotVectorV())});
    return [surface, projector, breaks, u0, u1, v0, v1](const Krx3DPoint& point, const double* at, double*) {
        const double domain[4] = {u0, u1, v0, v1};
        double uv[2] = {std::min(std::max(at[0], u0), u1), std::min(std::max(at[1], v0), v1)};
        double distance = -1.0;
        if (NewtonFoot(*surface, point, domain, breaks->data(), uv, distance)) return distance;
        uv[0] = std::min(std::max(at[0], u0), u1);
        uv[1] = std::min(std::max(at[1], v0), v1);
        if (!projector->ProjectPointFrom(point, uv)) {
            if (projector->GetFootKind() == kFootOnBound) {
                // A local minimum on the domain's boundary (the distance
                // falling outward) is the foot as much as one inside.
                uv[0] = projector->GetU();
                uv[1] = projector->GetV();
            } else if (!projector->ProjectPoint(point, uv)) {
                return -1.0;
            }
        }
        uv[0] = std::min(std::max(uv[0], u0), u1);
        uv[1] = std::min(std::max(uv[1], v0), v1);
        Krx3DPoint foot;
        surface->EvaluatePointTo(uv, foot);
        return foot.DistanceTo(point);
    };
}

HevKrDistanceReference HevKrDistanceToFaceSurfaces(const HevKrTopBody& body) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body.GetSurfaces(surfaces);
    // Each surface lies within its control points' box (positive weights),
    // so the distance from that box bounds the distance from below: the
    // surfaces are asked nearest box first, and one whose box lies beyond
    // the nearest distance found is not asked at all.
    struct Part {
        HevKrDistanceReference distance;
        double lo[3], hi[3];
    };
    std::vector<Part> parts;
    for (const auto& surface : surfaces) {
        if (!surface) continue;
        Part part;
        part.distance = HevKrDistanceToSurface(surface.Get());
        bool hull = true;
        if (surface->IsRational()) {
            std::vector<double> values;
            for (int i = 0; hull && i < surface->GetNumberOfControlPointsU(); ++i)
                for (int j = 0; hull && j < surface->GetNumberOfControlPointsV(); ++j) {
                    surface->GetControlPoint(i, j, values);
                    hull = !values.empty() && values.back() > 0.0;
                }
        }
        const Krx3DBox& box = surface->ComputeBoundingBox();
        if (!hull || box.IsEmpty()) {
            for (int k = 0; k < 3; ++k) {
                part.lo[k] = -std::numeric_limits<double>::infinity();
                part.hi[k] = std::numeric_limits<double>::infinity();
            }
        } else {
            box.GetCorners(part.lo, part.hi);
        }
        parts.push_back(std::move(part));
    }
    if (parts.empty()) return HevKrDistanceReference();
    auto order = std::make_shared<std::vector<std::pair<double, std::size_t>>>(parts.size());
    return [surfaces, parts, order](const Krx3DPoint& point, double*) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            double d2 = 0.0;
            for (int k = 0; k < 3; ++k) {
                const double out = std::max({parts[i].lo[k] - point[k], point[k] - parts[i].hi[k], 0.0});
                d2 += out * out;
            }
            (*order)[i] = {std::sqrt(d2), i};
        }
        std::sort(order->begin(), order->end());
        double best = -1.0;
        for (const auto& [bound, i] : *order) {
            if (best >= 0.0 && bound >= best) break;
            const double d = parts[i].distance(point, nullptr);
            if (d >= 0.0 && (best < 0.0 || d < best)) best = d;
        }
        return best;
    };
}

HevKrDistanceReference HevKrDistanceToBodyCurves(const HevKrTopBody& body) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdgesWithSenses(edges, 0);
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (const auto& edge : edges) {
        if (!edge) continue;
        HevKrRefPtr<KrxCurve> curve;
        edge->GetKernelCurve(curve, true);
        if (curve) curves.push_back(curve);
    }
    return HevKrDistanceToCurves(curves);
}

HevKrDistanceReference HevKrDistanceToCurves(const std::vector<HevKrRefPtr<KrxCurve>>& curves,
                                             const std::vector<double>& lengths) {
    struct Piece {
        HevKrRefPtr<KrxCurve> curve;
        std::shared_ptr<KrxNormalProjOnCrv> projector;
        std::shared_ptr<ArcPositions> positions;
        double a = 0.0, b = 0.0;
        double before = 0.0, length = 0.0;
    };
    std::vector<Piece> pieces;
    Krx3DPoint lo, hi;
    bool first = true;
    double total = 0.0;
    for (std::size_t c = 0; c < curves.size(); ++c) {
        Piece piece;
        piece.curve = curves[c];
        if (!piece.curve) continue;
        piece.curve->GetDomain(piece.a, piece.b);
        if (!(piece.b > piece.a)) continue;
        piece.projector = std::make_shared<KrxNormalProjOnCrv>(piece.curve.Get());
        piece.positions = std::make_shared<ArcPositions>(piece.curve.Get());
        piece.length = c < lengths.size() ? lengths[c] : piece.positions->Length();
        piece.before = total;
        total += piece.length;
        std::vector<double> buffer(static_cast<std::size_t>(std::max(3, KrxCurveEvaluationWidth(*piece.curve))), 0.0);
        for (int i = 0; i <= 8; ++i) {
            std::fill(buffer.begin(), buffer.end(), 0.0);
            piece.curve->Evaluate(piece.a + (piece.b - piece.a) * i / 8, buffer.data());
            const Krx3DPoint p(buffer[0], buffer[1], piece.curve->GetDimension() >= 3 ? buffer[2] : 0.0);
            if (first) lo = hi = p;
            first = false;
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
        pieces.push_back(std::move(piece));
    }
    if (pieces.empty()) return HevKrDistanceReference();
    // As on a surface, each curve's foot follows the last one's along it; the
    // search over the whole curve is its anchor, run again where the sample
    // left the anchor's neighbourhood, where the local answer passes the
    // anchor's distance by more than the point moved and where the local
    // foot sits on the curve's end. A curve's distance falls no faster than
    // the point moves from its anchor: a curve that cannot come nearer than
    // the nearest one found is not asked.
    struct State {
        bool anchored = false;
        Krx3DPoint anchor;
        double anchorDistance = 0.0;
        double t = 0.0;
    };
    auto states = std::make_shared<std::vector<State>>(pieces.size());
    auto current = std::make_shared<std::size_t>(0);
    const double reach = 0.05 * hi.DistanceTo(lo);
    auto ask = [pieces, states, reach](std::size_t i, const Krx3DPoint& point) {
        const Piece& piece = pieces[i];
        State& state = (*states)[i];
        if (state.anchored) {
            const double away = point.DistanceTo(state.anchor);
            double t = state.t;
            if (away <= reach) {
                const double d = PointCurveDistance(*piece.projector, piece.curve.Get(), point, t, true);
                const double end = 1e-9 * (piece.b - piece.a);
                if (d >= 0.0 && t > piece.a + end && t < piece.b - end &&
                    d <= state.anchorDistance + away * (1.0 + 1e-9) + 1e-12) {
                    state.t = t;
                    return d;
                }
            }
        }
        double t = 0.0;
        const double d = PointCurveDistance(*piece.projector, piece.curve.Get(), point, t, false);
        state.anchored = d >= 0.0;
        state.anchor = point;
        state.anchorDistance = d;
        state.t = t;
        return d;
    };
    return [pieces, states, current, ask, total](const Krx3DPoint& point, double* position) {
        double best = ask(*current, point);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i == *current) continue;
            const State& state = (*states)[i];
            if (best >= 0.0 && state.anchored &&
                state.anchorDistance - point.DistanceTo(state.anchor) * (1.0 + 1e-9) - 1e-12 >= best)
                continue;
            const double d = ask(i, point);
            if (d >= 0.0 && (best < 0.0 || d < best)) {
                best = d;
                *current = i;
            }
        }
        if (position != nullptr && best >= 0.0) {
            const Piece& piece = pieces[*current];
            const double along = piece.before + piece.positions->At((*states)[*current].t) * piece.length;
            *position = total > 0.0 ? along / total : 0.0;
        }
        return best;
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

namespace {

// The surface core: `at`, where given, holds the measured surface's
// parameters of each point while the reference is asked about it.
HevKrMeasuredDeviation MeasureSurface(const KrxNurbsDiPar& surface, const HevKrDistanceReference& reference,
                                      const HevKrDeviationLaw& law, double* at) {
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
        if (at != nullptr) {
            at[0] = uv[0];
            at[1] = uv[1];
        }
        return p;
    };
    // The law's position is the relative U parameter.
    Tally tally(reference, law, u0, u1 - u0);
    std::vector<double> values(us.size() * vs.size(), -1.0);
    // Whether a sample lies above the law (always without one).
    std::vector<char> above(values.size(), 1);
    for (std::size_t i = 0; i < us.size(); ++i) {
        for (std::size_t j = 0; j < vs.size(); ++j) {
            const auto sample = tally.Measure(us[i], vs[j], evaluate(us[i], vs[j]));
            values[i * vs.size() + j] = sample.deviation;
            above[i * vs.size() + j] = sample.above ? 1 : 0;
        }
    }
    // Refine the few largest local maxima of the grid (not merely its
    // largest samples, which crowd on one hump and miss a second one nearly
    // as high) by a compass search from the grid step.
    std::vector<std::size_t> order;
    const std::size_t nv = vs.size();
    for (std::size_t i = 0; i < us.size(); ++i) {
        for (std::size_t j = 0; j < nv; ++j) {
            const double v = values[i * nv + j];
            if (v < 0.0) continue;
            bool peak = true;
            for (int di = -1; di <= 1 && peak; ++di)
                for (int dj = -1; dj <= 1 && peak; ++dj) {
                    if (di == 0 && dj == 0) continue;
                    const std::ptrdiff_t a = static_cast<std::ptrdiff_t>(i) + di;
                    const std::ptrdiff_t b = static_cast<std::ptrdiff_t>(j) + dj;
                    if (a < 0 || b < 0 || a >= static_cast<std::ptrdiff_t>(us.size()) ||
                        b >= static_cast<std::ptrdiff_t>(nv))
                        continue;
                    const double w = values[static_cast<std::size_t>(a) * nv + static_cast<std::size_t>(b)];
                    // Of a flat top only its first sample counts.
                    peak = w < v || (w == v && (di > 0 || (di == 0 && dj > 0)));
                }
            if (peak) order.push_back(i * nv + j);
        }
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] > values[b]; });
    // With a law the largest peak on each side of it comes first: the
    // smallest and the largest distance are both figures.
    if (law && order.size() > 1 && above[order[0]] == above[order[1]]) {
        const auto other = std::find_if(order.begin() + 2, order.end(),
                                        [&](std::size_t k) { return above[k] != above[order[0]]; });
        if (other != order.end()) std::rotate(order.begin() + 1, other, other + 1);
    }
    const std::size_t count = std::min<std::size_t>(kRefined, order.size());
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
        // At a largest value the deviation changes with the square of the
        // step: below a step of 1e-9 of the domain nothing is left to find.
        for (int step = 0; step < 60 && (hu > 1e-9 * (u1 - u0) || hv > 1e-9 * (v1 - v0)); ++step) {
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

}  // namespace

HevKrMeasuredDeviation HevKrMeasureSurfaceDeviation(const KrxNurbsDiPar& surface,
                                                    const HevKrDistanceReference& reference,
                                                    const HevKrDeviationLaw& law) {
    return MeasureSurface(surface, reference, law, nullptr);
}

HevKrMeasuredDeviation HevKrMeasureSurfaceDeviationOnParameters(const KrxNurbsDiPar& surface,
                                                                const HevKrParameterDistanceReference& reference,
                                                                const HevKrDeviationLaw& law) {
    if (!reference) return HevKrMeasuredDeviation();
    double at[2] = {0.0, 0.0};
    const HevKrDistanceReference plain = [&](const Krx3DPoint& point, double* position) {
        return reference(point, at, position);
    };
    return MeasureSurface(surface, plain, law, at);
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
        HevKrMergeMeasuredDeviation(out, MeasureAlong(evaluate, breaks, order, reference, law));
    }
    return out;
}
