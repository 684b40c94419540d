// The largest value of a function along a parameter range made of pieces
// (between the knots where a curve or an iso-line is less than C2, so that
// its curvature may jump): sampled evenly, each break evaluated from both
// sides, and every sampled peak that may hold the largest value refined
// between its neighbouring samples by successive parabolas, guarded by
// golden sections. Inside a piece the function is continuous but may have
// corners at the other knots (a C2 curve's curvature turns there), so the
// refinement takes those knots as points of their own. Shared by the
// largest-curvature searches of curves and surfaces.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

struct KrxLargestOnPieces {
    double value = -1.0;
    double t = 0.0;
    bool fromLeft = false;  // the value is the limit from the left of t
};

namespace KrxLargestOnPiecesDetail {

// Sampled peaks whose parabola rises to within this share of the largest
// sample are refined; a peak lower than that is taken as no rival.
constexpr double kRefineShare = 0.02;
// A vertex this close to the best point (relative to the bracket's first
// width) changes the value by about the square of it: nothing to gain.
constexpr double kSettled = 1e-7;

struct Sample {
    double t;
    double value;
    int piece;
    bool fromLeft;
};

// Where the search stands: the best value seen and its parameter.
struct Best {
    double t;
    double value;
    void Offer(double at, double v) {
        if (v > value) {
            value = v;
            t = at;
        }
    }
};

// The peak of f on (a, b), smooth there, from the point x inside with fx at
// least fa and fb: successive parabolas through x and its nearest
// neighbours on either side, a golden section where a parabola leaves the
// bracket, until a vertex settles within `settled` of the best point.
template <class F>
void RefinePeak(F& f, double a, double fa, double x, double fx, double b, double fb, double settled, Best& best) {
    constexpr double kGoldenShare = 0.3819660112501051;
    constexpr int kMaximumSteps = 40;
    for (int step = 0; step < kMaximumSteps && b - a > settled; ++step) {
        const double p = (x - a) * (fx - fb), q = (x - b) * (fx - fa);
        const double denominator = 2.0 * (p - q);
        double u = denominator != 0.0 ? x - ((x - a) * p - (x - b) * q) / denominator : x;
        if (std::fabs(u - x) <= settled) {
            return;
        }
        if (!(u > a && u < b)) {
            u = x - a > b - x ? x - kGoldenShare * (x - a) : x + kGoldenShare * (b - x);
        }
        const double fu = f(u);
        if (!std::isfinite(fu)) {
            return;
        }
        best.Offer(u, fu);
        if (fu >= fx) {
            (u < x ? b : a) = x;
            (u < x ? fb : fa) = fx;
            x = u;
            fx = fu;
        } else {
            (u < x ? a : b) = u;
            (u < x ? fa : fb) = fu;
        }
    }
}

// A peak at the end e of a smooth stretch from o (fe at least fo): the
// point halfway says whether f still rises towards e (then e is the peak)
// or turns before it, and the turn is refined.
template <class F>
void RefineEnd(F& f, double o, double fo, double e, double fe, double settled, Best& best) {
    const double m = 0.5 * (o + e), fm = f(m);
    if (!std::isfinite(fm)) {
        return;
    }
    best.Offer(m, fm);
    const bool ascending = o < e;
    if (fm >= fe) {
        RefinePeak(f, ascending ? o : e, ascending ? fo : fe, m, fm, ascending ? e : o, ascending ? fe : fo,
                   settled, best);
        return;
    }
    // The vertex of the parabola through o, m and e, when it lies between m
    // and e and the parabola opens downwards.
    const double p = (m - o) * (fm - fe), q = (m - e) * (fm - fo);
    const double denominator = 2.0 * (p - q);
    if (denominator == 0.0) {
        return;
    }
    const double u = m - ((m - o) * p - (m - e) * q) / denominator;
    if (!((u - m) * (e - m) > 0.0 && std::fabs(u - m) < std::fabs(e - m))) {
        return;
    }
    const double fu = f(u);
    if (!std::isfinite(fu)) {
        return;
    }
    best.Offer(u, fu);
    if (fu > fe) {
        RefinePeak(f, ascending ? m : e, ascending ? fm : fe, u, fu, ascending ? e : m, ascending ? fe : fm, settled,
                   best);
    }
}

}  // namespace KrxLargestOnPiecesDetail

// breaks: the piece boundaries in ascending order, first the range start,
// last its end (at least two). corners: ascending parameters inside the
// pieces where f may have a corner (may be empty; breaks among them are
// passed over). count: samples over the whole range (both ends included),
// or, with perPiece, over every piece. f(t, fromLeft): the function at t, as
// the limit from the left when fromLeft, else from the right; at a piece's
// end the side is the piece's own, inside it the side that faces the piece's
// inside, in case the evaluator takes t as a knot close to it. Values that
// are not finite are passed over. The first of equal sampled maxima wins; a
// refinement wins only when it is strictly larger.
template <class F>
KrxLargestOnPieces KrxFindLargestOnPieces(const std::vector<double>& breaks, const std::vector<double>& corners,
                                          int count, bool perPiece, F&& f) {
    using namespace KrxLargestOnPiecesDetail;
    KrxLargestOnPieces best;
    if (breaks.size() < 2 || count < 1) {
        return best;
    }
    best.t = breaks.front();
    const int pieces = static_cast<int>(breaks.size()) - 1;
    // The samples stream by; a window of three finds the peaks, which are
    // kept (with their neighbours within the piece) for the refinement.
    struct Peak {
        double a, fa, t, b, fb, value, estimate;
        int piece;
    };
    std::vector<Peak> peaks;
    Sample window[3];
    int held = 0;
    bool any = false;
    auto judge = [&](const Sample* left, const Sample& s, const Sample* right) {
        if (!std::isfinite(s.value)) {
            return;
        }
        if (left != nullptr && (left->piece != s.piece || !(left->t < s.t) || !std::isfinite(left->value))) {
            left = nullptr;
        }
        if (right != nullptr && (right->piece != s.piece || !(right->t > s.t) || !std::isfinite(right->value))) {
            right = nullptr;
        }
        if ((left == nullptr && right == nullptr) || (left != nullptr && !(s.value >= left->value)) ||
            (right != nullptr && !(s.value >= right->value))) {
            return;
        }
        double estimate = s.value;
        if (left != nullptr && right != nullptr) {
            // The vertex of the parabola through the three samples.
            const double h1 = s.t - left->t, h2 = right->t - s.t;
            const double d1 = (s.value - left->value) / h1, d2 = (right->value - s.value) / h2;
            const double bend = (d2 - d1) / (h1 + h2);
            if (bend < 0.0) {
                const double slope = d1 - bend * h1;  // at s.t
                estimate = s.value - slope * slope / (4.0 * bend);
            }
        } else {
            const Sample* other = left != nullptr ? left : right;
            estimate = s.value + 0.5 * (s.value - other->value);
        }
        peaks.push_back({left != nullptr ? left->t : s.t, left != nullptr ? left->value : s.value, s.t,
                         right != nullptr ? right->t : s.t, right != nullptr ? right->value : s.value, s.value,
                         estimate, s.piece});
    };
    auto add = [&](double t, int piece, bool fromLeft) {
        const Sample s{t, f(t, fromLeft), piece, fromLeft};
        if (std::isfinite(s.value) && (!any || s.value > best.value)) {
            best.value = s.value;
            best.t = s.t;
            best.fromLeft = s.fromLeft;
            any = true;
        }
        if (held == 3) {
            window[0] = window[1];
            window[1] = window[2];
            held = 2;
        }
        window[held++] = s;
        // Most samples are no peak: the plain comparison first.
        if (held == 2) {
            if (window[0].value >= window[1].value) {
                judge(nullptr, window[0], &window[1]);
            }
        } else if (held == 3 && window[1].value >= window[0].value && window[1].value >= window[2].value) {
            judge(&window[0], window[1], &window[2]);
        }
    };
    auto even = [](double t0, double t1, int j, int n) {
        return n > 1 ? (j == n - 1 ? t1 : t0 + (static_cast<double>(j) / (n - 1)) * (t1 - t0)) : t0;
    };
    // A sample inside a piece is evaluated from the side of the piece's
    // inside; at its ends that is the one-sided limit.
    auto inward = [&](double t, int p) { return t - breaks[p] > breaks[p + 1] - t; };
    if (perPiece) {
        for (int p = 0; p < pieces; ++p) {
            for (int j = 0; j < count; ++j) {
                const double t = even(breaks[p], breaks[p + 1], j, count);
                add(t, p, count > 1 && (j == count - 1 || inward(t, p)));
            }
        }
    } else {
        int p = 0;
        for (int j = 0; j < count; ++j) {
            const double t = even(breaks.front(), breaks.back(), j, count);
            // Every break passed on the way: both of its sides.
            while (p + 1 < pieces && breaks[p + 1] <= t) {
                add(breaks[p + 1], p, true);
                if (breaks[p + 1] < t) {
                    add(breaks[p + 1], p + 1, false);
                }
                ++p;
            }
            add(t, p, inward(t, p));
        }
    }
    if (held >= 2 && window[held - 1].value >= window[held - 2].value) {
        judge(&window[held - 2], window[held - 1], nullptr);
    }
    if (!any) {
        return best;
    }
    const double sampled = best.value;
    // The bracket's points: its ends, the peak and the corners between (one
    // list for every peak).
    struct Point {
        double t, value;
        bool corner;
    };
    std::vector<Point> points;
    for (const Peak& peak : peaks) {
        if ((peak.value != sampled && !(peak.estimate >= sampled - kRefineShare * std::fabs(sampled))) ||
            !(peak.b > peak.a)) {
            continue;
        }
        const double pieceStart = breaks[static_cast<std::size_t>(peak.piece)];
        const double pieceEnd = breaks[static_cast<std::size_t>(peak.piece) + 1];
        auto inner = [&](double t) {
            t = std::min(std::max(t, pieceStart), pieceEnd);
            return f(t, t - pieceStart > pieceEnd - t);
        };
        const double settled = kSettled * (peak.b - peak.a) + 1e-15 * std::max(std::fabs(peak.a), std::fabs(peak.b));
        points.assign({{peak.a, peak.fa, peak.a != peak.t}, {peak.b, peak.fb, peak.b != peak.t}});
        if (peak.t > peak.a && peak.t < peak.b) {
            points.insert(points.begin() + 1, {peak.t, peak.value, false});
        }
        for (auto k = std::upper_bound(corners.begin(), corners.end(), peak.a);
             k != corners.end() && *k < peak.b; ++k) {
            const Point corner{*k, inner(*k), true};
            points.insert(std::upper_bound(points.begin(), points.end(), corner.t,
                                           [](double t, const Point& q) { return t < q.t; }),
                          corner);
        }
        std::size_t top = 0;
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (points[i].value > points[top].value) {
                top = i;
            }
        }
        Best found{points[top].t, points[top].value};
        const Point& x = points[top];
        if (!x.corner && top > 0 && top + 1 < points.size()) {
            RefinePeak(inner, points[top - 1].t, points[top - 1].value, x.t, x.value, points[top + 1].t,
                       points[top + 1].value, settled, found);
        } else {
            // At a corner, a knot or a piece's end: each side on its own.
            if (top > 0) {
                RefineEnd(inner, points[top - 1].t, points[top - 1].value, x.t, x.value, settled, found);
            }
            if (top + 1 < points.size()) {
                RefineEnd(inner, points[top + 1].t, points[top + 1].value, x.t, x.value, settled, found);
            }
        }
        if (found.value > best.value) {
            best.value = found.value;
            best.t = found.t;
            best.fromLeft = found.t - pieceStart > pieceEnd - found.t;
        }
    }
    return best;
}
