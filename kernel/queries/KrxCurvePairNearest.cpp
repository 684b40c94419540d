// Branch and bound over pairs of Bezier pieces for the minimal distance of
// two curves (see the header).
#include "kernel/queries/KrxCurvePairNearest.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxCurveSpanBounds.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <queue>
#include <vector>

namespace {

constexpr int kMaxOrder = 32;
// Halvings of a piece before it is taken as it is.
constexpr int kMaxDepth = 48;
// Sampled pieces: how many per curve part, and grid points per piece side.
constexpr int kSampledPieces = 8;
constexpr int kGridIntervals = 16;
constexpr int kMaxGridIntervals = 256;
// Accuracy asked of the answer: a pair is dropped when it cannot come nearer
// than the best distance d by more than kRelative d + kAbsolute, and a nearly
// convex pair is solved locally when its local minimum cannot lie farther
// above the pair's minimum than that.
constexpr double kRelative = 6e-10;
constexpr double kAbsolute = 6e-13;
// A pair whose Hessian cannot fall below zero by more than this fraction of
// its diagonal counts as convex.
constexpr double kNearlyConvex = 0.05;
// Up to this many pairs of pieces every pair is queued at the start; longer
// curves pair their pieces through trees of boxes.
constexpr std::size_t kAllPairsLimit = 1024;

struct Interval {
    double lo;
    double hi;
};

Interval Add(Interval a, Interval b) { return {a.lo + b.lo, a.hi + b.hi}; }
Interval Sub(Interval a, Interval b) { return {a.lo - b.hi, a.hi - b.lo}; }
Interval Mul(Interval a, Interval b) {
    const double p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    return {std::min(std::min(p[0], p[1]), std::min(p[2], p[3])), std::max(std::max(p[0], p[1]), std::max(p[2], p[3]))};
}
Interval Scale(Interval a, double s) { return s >= 0.0 ? Interval{a.lo * s, a.hi * s} : Interval{a.hi * s, a.lo * s}; }
Interval Square(Interval a) {
    if (a.lo >= 0.0) {
        return {a.lo * a.lo, a.hi * a.hi};
    }
    if (a.hi <= 0.0) {
        return {a.hi * a.hi, a.lo * a.lo};
    }
    return {0.0, std::max(a.lo * a.lo, a.hi * a.hi)};
}
// Division by an interval of positive numbers.
Interval DividePositive(Interval a, Interval w) {
    const double p[4] = {a.lo / w.lo, a.lo / w.hi, a.hi / w.lo, a.hi / w.hi};
    return {std::min(std::min(p[0], p[1]), std::min(p[2], p[3])), std::max(std::max(p[0], p[1]), std::max(p[2], p[3]))};
}

// A part of a curve: a parameter interval and, unless sampled, the Bezier
// form of the curve over it (order homogeneous points x w, y w, z w, w in
// the pool) with what the bounds need.
struct Piece {
    double a = 0.0;
    double b = 0.0;
    int order = 0;
    int depth = 0;
    bool sampled = false;
    bool boxed = true;       // lo, hi hold the piece (a sampled piece may have no box)
    int samples = 0;         // grid intervals of a sampled piece
    std::size_t points = 0;  // homogeneous points in the pool
    std::size_t flat = 0;    // dehomogenised points in the pool
    double lo[3] = {0.0, 0.0, 0.0};
    double hi[3] = {0.0, 0.0, 0.0};
    // Enclosures of the first and second derivatives by the piece's own
    // parameter u in [0, 1] (t = a + u (b - a)).
    Interval d1[3] = {};
    Interval d2[3] = {};
    int left = -1;  // halves once split
    int right = -1;
};

// A node of the tree of boxes over a curve's pieces (a run of neighbouring
// pieces, halved down to single ones), so that long curves need not pair
// every piece of one with every piece of the other.
struct Node {
    double lo[3] = {0.0, 0.0, 0.0};
    double hi[3] = {0.0, 0.0, 0.0};
    bool boxed = true;
    int piece = -1;  // the piece of a leaf
    int left = -1;
    int right = -1;
};

struct Entry {
    double bound;
    int first;
    int second;
    long serial;  // ties broken by creation, so the order is deterministic
    bool nodes;   // first and second are tree nodes, not pieces
    bool operator<(const Entry& other) const {
        if (bound != other.bound) {
            return bound > other.bound;
        }
        return serial > other.serial;
    }
};

bool IsFinite3(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

double SquaredDistance3(const double* p, const double* q) {
    const double x = p[0] - q[0];
    const double y = p[1] - q[1];
    const double z = p[2] - q[2];
    return x * x + y * y + z * z;
}

// The Bezier points over [alpha, beta] (in the given points' own parameter;
// either may lie outside [0, 1]) of the polynomial with the given points:
// point i is the blossom at alpha (order - 1 - i times) and beta (i times).
void Reparametrise(const double* points, int order, double alpha, double beta, double* out) {
    double work[kMaxOrder * 4];
    const int p = order - 1;
    for (int i = 0; i <= p; ++i) {
        std::copy(points, points + 4 * order, work);
        for (int k = 1; k <= p; ++k) {
            const double u = k <= p - i ? alpha : beta;
            for (int j = 0; j + k <= p; ++j) {
                for (int c = 0; c < 4; ++c) {
                    work[4 * j + c] = (1.0 - u) * work[4 * j + c] + u * work[4 * (j + 1) + c];
                }
            }
        }
        std::copy(work, work + 4, out + 4 * i);
    }
}

// de Casteljau halving at the middle.
void Halve(const double* points, int order, double* left, double* right) {
    double work[kMaxOrder * 4];
    std::copy(points, points + 4 * order, work);
    const int p = order - 1;
    std::copy(work, work + 4, left);
    std::copy(work + 4 * p, work + 4 * p + 4, right + 4 * p);
    for (int k = 1; k <= p; ++k) {
        for (int j = 0; j + k <= p; ++j) {
            for (int c = 0; c < 4; ++c) {
                work[4 * j + c] = 0.5 * (work[4 * j + c] + work[4 * (j + 1) + c]);
            }
        }
        std::copy(work, work + 4, left + 4 * k);
        std::copy(work + 4 * (p - k), work + 4 * (p - k) + 4, right + 4 * (p - k));
    }
}

// The point of a homogeneous Bezier form at u.
void BezierPoint(const double* points, int order, double u, double* out) {
    double work[kMaxOrder * 4];
    std::copy(points, points + 4 * order, work);
    for (int k = 1; k < order; ++k) {
        for (int j = 0; j + k < order; ++j) {
            for (int c = 0; c < 4; ++c) {
                work[4 * j + c] = (1.0 - u) * work[4 * j + c] + u * work[4 * (j + 1) + c];
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        out[c] = work[c] / work[3];
    }
}

class PairSearch {
public:
    PairSearch(const KrxCurve& curve1, const KrxCurve& curve2, int workBound)
        : m_curves{&curve1, &curve2}, m_workBound(workBound) {
        for (int k = 0; k < 2; ++k) {
            m_kinks[k] = KinkedKnots(*m_curves[k]);
            // A single 3-D curve writes straight into three values, as
            // EvaluateCurve3 would find on every call.
            m_direct[k] = m_curves[k]->GetDimension() == 3 && KrxCurveEvaluationWidth(*m_curves[k]) == 3;
        }
    }

    KrxCurvePairNearestAnswer Run(double low1, double high1, double low2, double high2);

private:
    // Cuts curve k over [low, high] into pieces; false when it cannot be
    // searched (a Bezier point that is not finite).
    bool AddCurve(int k, double low, double high);
    bool AddFamilyPart(int k, const KrxCurveSpanBounds& bounds, double from, double to);
    bool AddExtension(int k, const KrxCurveSpanBounds& bounds, double from, double to, bool before);
    void AddSampled(int k, double from, double to, int count, const double* lo = nullptr, const double* hi = nullptr,
                    int samples = kGridIntervals);
    bool AddCurveOnSurface(int k, const KrxCurveSpanBounds& bounds, double low, double high);
    // A Bezier piece from homogeneous points; false when they are not finite
    // or a weight is not positive.
    bool AddBezier(int k, double a, double b, const double* points, int order, int depth, int& index);
    bool MakePiece(Piece& piece, const double* points);
    // The Bezier form agrees with the curve's own evaluation at its ends and
    // middle.
    bool AgreesWithCurve(int k, double a, double b, const double* points, int order) const;

    double LowerBound(const Piece& p, const Piece& q) const;
    // Largest error of a local minimum over the pair's rectangle against its
    // global minimum, in squared distance (0 for a strictly convex pair; a
    // huge value when nothing can be said).
    // scale receives the size of the Hessian's diagonal (its largest
    // entries) for comparison.
    double ConvexityError(const Piece& p, const Piece& q, double& scale) const;
    void Push(int i, int j);
    // The tree of boxes over the pieces m_roots[k][begin, end); its index.
    int BuildNodes(int k, std::size_t begin, std::size_t end);
    // A pair of tree nodes: two leaves go on as their pieces' pair, else the
    // pair is queued by the distance of the boxes unless that cannot improve.
    void PushNodes(int a, int b);
    // A queued pair of nodes: the node with the larger box is halved.
    void SplitNodes(int a, int b);
    int Child(int index, bool left);
    void OfferCorners(const Piece& p, const Piece& q);
    void Offer(double s, double t, double f);
    // Bounded Newton iteration on the rectangle from (s, t); returns the
    // squared distance reached and leaves s, t there.
    double Descend(const double* rect, double& s, double& t);
    void SearchSampledPair(const Piece& p, const Piece& q);
    double Tolerance() const { return kRelative * std::sqrt(m_best) + kAbsolute; }
    bool CannotImprove(double bound) const {
        return m_best < std::numeric_limits<double>::infinity() && bound >= std::sqrt(m_best) - Tolerance();
    }

    // The knots of a three-dimensional family of one form that has an inner
    // kink (a knot of multiplicity order - 1 or more), else null.
    static const KrxKnotVector* KinkedKnots(const KrxCurve& curve);
    // Point and derivatives of curve k at t (each may be null from the
    // highest one asked on) in a piece whose range starts at low, as the
    // piece's own span gives them: on a kink that starts the piece and within
    // the side offset above it evaluation would continue the span below
    // (across the kink, with the other slope).
    void Point(int k, double t, double low, double* P, double* D1 = nullptr, double* D2 = nullptr) const;
    // An answer in the strip above a kink moves onto the knot or just past
    // the strip, whichever pair is nearer (where every evaluator agrees).
    void LeaveKinkStrips(double low1, double high1, double low2, double high2);

    const KrxCurve* m_curves[2];
    const KrxKnotVector* m_kinks[2] = {nullptr, nullptr};
    bool m_direct[2] = {false, false};
    int m_workBound;
    std::vector<Piece> m_pieces;
    std::vector<int> m_roots[2];
    std::vector<Node> m_nodes[2];
    std::vector<double> m_pool;
    std::vector<double> m_grid;  // scratch of the sampled pairs
    std::priority_queue<Entry> m_queue;
    long m_serial = 0;
    long m_bounded = 0;
    double m_best = std::numeric_limits<double>::infinity();
    double m_bestS = 0.0;
    double m_bestT = 0.0;
};

const KrxKnotVector* PairSearch::KinkedKnots(const KrxCurve& curve) {
    if (!HevKrIsA<KrxNurbsMonoForm>(&curve)) {
        return nullptr;
    }
    const auto& family = static_cast<const KrxNurbsMonoForm&>(curve);
    if (family.GetDimension() != 3 || family.GetNumberOfForms() != 1) {
        return nullptr;
    }
    const KrxKnotVector& knots = family.GetKnotVectorConst();
    if (knots.IsPeriodic()) {
        return nullptr;
    }
    for (int i = 1; i + 1 < knots.GetNumberOfKnots(); ++i) {
        if (knots.GetMultiplicity(i) >= knots.GetOrder() - 1) {
            return &knots;
        }
    }
    return nullptr;
}

void PairSearch::Point(int k, double t, double low, double* P, double* D1, double* D2) const {
    double knot = 0.0;
    const bool strip = m_kinks[k] != nullptr &&
                       (m_kinks[k]->IsInKinkStrip(t, knot) ||
                        (t == low && m_kinks[k]->IsInKinkStrip(std::nextafter(t, HUGE_VAL), knot) && knot == t));
    if (strip && low >= knot) {
        static_cast<const KrxNurbsMonoForm*>(m_curves[k])->EvaluateFormRaw(t, false, 0, P, D1, D1 != nullptr ? D2 : nullptr);
        return;
    }
    if (m_direct[k]) {
        m_curves[k]->Evaluate(t, P, D1, D1 != nullptr ? D2 : nullptr);
        return;
    }
    EvaluateCurve3(*m_curves[k], t, P, D1, D1 != nullptr ? D2 : nullptr);
}

void PairSearch::LeaveKinkStrips(double low1, double high1, double low2, double high2) {
    double candidates[2][2] = {{m_bestS, m_bestS}, {m_bestT, m_bestT}};
    bool inStrip = false;
    for (int k = 0; k < 2; ++k) {
        double knot = 0.0;
        if (m_kinks[k] != nullptr && m_kinks[k]->IsInKinkStrip(candidates[k][0], knot)) {
            candidates[k][0] = knot;
            candidates[k][1] = std::nextafter(KrxKnotVector::SideStripEnd(knot), HUGE_VAL);
            inStrip = true;
        }
    }
    if (!inStrip) {
        return;
    }
    const double low[2] = {low1, low2};
    const double high[2] = {high1, high2};
    double best = HUGE_VAL;
    double bestS = m_bestS;
    double bestT = m_bestT;
    for (const double s : candidates[0]) {
        for (const double t : candidates[1]) {
            if (s < low[0] || s > high[0] || t < low[1] || t > high[1]) {
                continue;
            }
            double P[3], Q[3];
            EvaluateCurve3(*m_curves[0], s, P);
            EvaluateCurve3(*m_curves[1], t, Q);
            const double f = SquaredDistance3(P, Q);
            if (std::isfinite(f) && f < best) {
                best = f;
                bestS = s;
                bestT = t;
            }
        }
    }
    if (best < HUGE_VAL) {
        m_best = best;
        m_bestS = bestS;
        m_bestT = bestT;
    }
}

bool PairSearch::MakePiece(Piece& piece, const double* points) {
    const int order = piece.order;
    const int p = order - 1;
    piece.points = m_pool.size();
    m_pool.insert(m_pool.end(), points, points + 4 * order);
    piece.flat = m_pool.size();
    m_pool.resize(m_pool.size() + static_cast<std::size_t>(3 * order));
    const double* H = m_pool.data() + piece.points;
    double* F = m_pool.data() + piece.flat;
    bool constantWeight = true;
    Interval W = {H[3], H[3]};
    for (int i = 0; i < order; ++i) {
        const double w = H[4 * i + 3];
        if (!(w > 0.0) || !std::isfinite(w)) {
            return false;
        }
        constantWeight = constantWeight && w == H[3];
        W.lo = std::min(W.lo, w);
        W.hi = std::max(W.hi, w);
        for (int c = 0; c < 3; ++c) {
            F[3 * i + c] = H[4 * i + c] / w;
        }
        if (!IsFinite3(F + 3 * i)) {
            return false;
        }
    }
    for (int c = 0; c < 3; ++c) {
        piece.lo[c] = piece.hi[c] = F[c];
        for (int i = 1; i < order; ++i) {
            piece.lo[c] = std::min(piece.lo[c], F[3 * i + c]);
            piece.hi[c] = std::max(piece.hi[c], F[3 * i + c]);
        }
        piece.d1[c] = {0.0, 0.0};
        piece.d2[c] = {0.0, 0.0};
    }
    if (p < 1) {
        return true;
    }
    // Boxes of the first and second differences of the coordinates in
    // column 'column' of stride 'stride' (the hodographs' Bezier points).
    auto differences = [&](const double* X, int stride, int column, Interval& first, Interval& second) {
        first = {HUGE_VAL, -HUGE_VAL};
        for (int i = 0; i < p; ++i) {
            const double d = p * (X[stride * (i + 1) + column] - X[stride * i + column]);
            first.lo = std::min(first.lo, d);
            first.hi = std::max(first.hi, d);
        }
        second = {0.0, 0.0};
        if (p >= 2) {
            second = {HUGE_VAL, -HUGE_VAL};
            for (int i = 0; i + 1 < p; ++i) {
                const double* x = X + stride * i + column;
                const double d = p * (p - 1) * (x[2 * stride] - 2.0 * x[stride] + x[0]);
                second.lo = std::min(second.lo, d);
                second.hi = std::max(second.hi, d);
            }
        }
    };
    if (constantWeight) {
        for (int c = 0; c < 3; ++c) {
            differences(F, 3, c, piece.d1[c], piece.d2[c]);
        }
        return true;
    }
    // C = X / w: C' = (X' - C w') / w and C'' = (X'' - 2 C' w' - C w'') / w,
    // each factor enclosed by the box of its Bezier points.
    Interval W1, W2;
    differences(H, 4, 3, W1, W2);
    for (int c = 0; c < 3; ++c) {
        Interval X1, X2;
        differences(H, 4, c, X1, X2);
        const Interval C = {piece.lo[c], piece.hi[c]};
        piece.d1[c] = DividePositive(Sub(X1, Mul(C, W1)), W);
        piece.d2[c] = DividePositive(Sub(Sub(X2, Scale(Mul(piece.d1[c], W1), 2.0)), Mul(C, W2)), W);
    }
    return true;
}

bool PairSearch::AddBezier(int k, double a, double b, const double* points, int order, int depth, int& index) {
    Piece piece;
    piece.a = a;
    piece.b = b;
    piece.order = order;
    piece.depth = depth;
    if (!MakePiece(piece, points)) {
        return false;
    }
    index = static_cast<int>(m_pieces.size());
    m_pieces.push_back(piece);
    if (k >= 0) {
        m_roots[k].push_back(index);
    }
    return true;
}

void PairSearch::AddSampled(int k, double from, double to, int count, const double* lo, const double* hi,
                            int samples) {
    for (int i = 0; i < count; ++i) {
        Piece piece;
        piece.sampled = true;
        piece.samples = std::min(std::max(samples, kGridIntervals), kMaxGridIntervals);
        piece.boxed = lo != nullptr && hi != nullptr;
        for (int c = 0; c < 3 && piece.boxed; ++c) {
            piece.lo[c] = lo[c];
            piece.hi[c] = hi[c];
        }
        piece.a = i == 0 ? from : from + (to - from) * i / count;
        piece.b = i + 1 == count ? to : from + (to - from) * (i + 1) / count;
        m_roots[k].push_back(static_cast<int>(m_pieces.size()));
        m_pieces.push_back(piece);
    }
}

bool PairSearch::AgreesWithCurve(int k, double a, double b, const double* points, int order) const {
    for (const double u : {0.0, 0.5, 1.0}) {
        double mine[3], theirs[3];
        BezierPoint(points, order, u, mine);
        EvaluateCurve3(*m_curves[k], a + u * (b - a), theirs);
        const double scale = 1.0 + std::fabs(theirs[0]) + std::fabs(theirs[1]) + std::fabs(theirs[2]);
        if (!(std::sqrt(SquaredDistance3(mine, theirs)) <= 1e-9 * scale)) {
            return false;
        }
    }
    return true;
}

bool PairSearch::AddFamilyPart(int k, const KrxCurveSpanBounds& bounds, double from, double to) {
    const int order = bounds.GetDegree() + 1;
    double points[kMaxOrder * 4];
    for (int s = 0; s < bounds.GetSpanCount(); ++s) {
        const KrxCurveSpanBounds::Span& span = bounds.GetSpan(s);
        const double a = std::max(span.a, from);
        double b = std::min(span.b, to);
        // Evaluation answers with the next span's polynomial from this span's
        // end on (at a kink the two differ): the piece ends just before it.
        if (b == span.b && s + 1 < bounds.GetSpanCount() && b > a) {
            b = std::nextafter(b, a);
        }
        if (!(b > a) && !(a == b && from == to && a == from)) {
            continue;
        }
        const double* B = bounds.GetBezierPoints(s);
        if (B == nullptr || !span.bounded || order > kMaxOrder) {
            AddSampled(k, a, b, 1);
            continue;
        }
        if (a == span.a && (b == span.b || b == std::nextafter(span.b, a))) {
            std::copy(B, B + 4 * order, points);
        } else {
            const double length = span.b - span.a;
            Reparametrise(B, order, (a - span.a) / length, (b - span.a) / length, points);
        }
        int index = -1;
        if (!AddBezier(k, a, b, points, order, 0, index)) {
            return false;
        }
        if (from == to) {
            break;  // one point of the curve is all the range holds
        }
    }
    return true;
}

bool PairSearch::AddExtension(int k, const KrxCurveSpanBounds& bounds, double from, double to, bool before) {
    const int order = bounds.GetDegree() + 1;
    const int s = before ? 0 : bounds.GetSpanCount() - 1;
    const KrxCurveSpanBounds::Span& span = bounds.GetSpan(s);
    const double* B = bounds.GetBezierPoints(s);
    const auto* family = static_cast<const KrxNurbsMonoForm*>(m_curves[k]);
    if (B != nullptr && span.bounded && order <= kMaxOrder && family->GetExtensionMode() == 0) {
        double points[kMaxOrder * 4];
        const double length = span.b - span.a;
        Reparametrise(B, order, (from - span.a) / length, (to - span.a) / length, points);
        bool positive = true;
        for (int i = 0; i < order; ++i) {
            positive = positive && points[4 * i + 3] > 0.0;
        }
        if (positive && AgreesWithCurve(k, from, to, points, order)) {
            int index = -1;
            return AddBezier(k, from, to, points, order, 0, index);
        }
    }
    // The extension is something else than the end span's polynomial (or
    // a rational one whose weights run out): searched from samples.
    AddSampled(k, from, to, 2);
    return true;
}

// A curve on a surface has no Bezier form; its spans are sampled, each bounded
// by the box of the surface control points over the span (where the bounds
// give one), so that far spans are still dropped.
bool PairSearch::AddCurveOnSurface(int k, const KrxCurveSpanBounds& bounds, double low, double high) {
    const KrxCurve& curve = *m_curves[k];
    const double start = curve.GetStartParameter();
    const double end = curve.GetEndParameter();
    if (low < start) {
        AddSampled(k, low, std::min(start, high), 2);
    }
    const double from = std::max(low, start);
    const double to = std::min(high, end);
    for (int s = 0; s < bounds.GetSpanCount() && from <= to; ++s) {
        const KrxCurveSpanBounds::Span& span = bounds.GetSpan(s);
        const double a = std::max(span.a, from);
        const double b = std::min(span.b, to);
        if (b > a || (from == to && a == from && b == from)) {
            const bool boxed = span.bounded && IsFinite3(span.lo) && IsFinite3(span.hi);
            AddSampled(k, a, b, 1, boxed ? span.lo : nullptr, boxed ? span.hi : nullptr, span.samples);
            if (from == to) {
                break;
            }
        }
    }
    if (high > end) {
        AddSampled(k, std::max(end, low), high, 2);
    }
    return !m_roots[k].empty();
}

bool PairSearch::AddCurve(int k, double low, double high) {
    const KrxCurve& curve = *m_curves[k];
    if (HevKrIsA<KrxNurbsMonoForm>(&curve)) {
        const std::shared_ptr<const KrxCurveSpanBounds> bounds =
            static_cast<const KrxNurbsMonoForm&>(curve).GetSpanBounds();
        if (bounds == nullptr || bounds->GetSpanCount() == 0) {
            return false;
        }
        const double start = curve.GetStartParameter();
        const double end = curve.GetEndParameter();
        if (low < start && !AddExtension(k, *bounds, low, std::min(start, high), true)) {
            return false;
        }
        const double from = std::max(low, start);
        const double to = std::min(high, end);
        if (from <= to && !AddFamilyPart(k, *bounds, from, to)) {
            return false;
        }
        if (high > end && !AddExtension(k, *bounds, std::max(end, low), high, false)) {
            return false;
        }
        return !m_roots[k].empty();
    }
    if (HevKrIsA<KrxNurbsPCurve>(&curve)) {
        const std::shared_ptr<const KrxCurveSpanBounds> bounds =
            static_cast<const KrxNurbsPCurve&>(curve).GetSpanBounds();
        if (bounds != nullptr && bounds->GetSpanCount() > 0) {
            return AddCurveOnSurface(k, *bounds, low, high);
        }
    }
    if (HevKrIsA<KrxLine>(&curve)) {
        double points[8];
        EvaluateCurve3(curve, low, points);
        EvaluateCurve3(curve, high, points + 4);
        points[3] = points[7] = 1.0;
        if (AgreesWithCurve(k, low, high, points, 2)) {
            int index = -1;
            return AddBezier(k, low, high, points, 2, 0, index);
        }
    }
    AddSampled(k, low, high, low < high ? kSampledPieces : 1);
    return true;
}

double PairSearch::LowerBound(const Piece& p, const Piece& q) const {
    if (p.sampled || q.sampled) {
        // A sampled piece bounds only by its box, when it has one.
        if (!p.boxed || !q.boxed) {
            return 0.0;
        }
        double gap = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double d = std::max(std::max(p.lo[c] - q.hi[c], q.lo[c] - p.hi[c]), 0.0);
            gap += d * d;
        }
        return std::sqrt(gap);
    }
    double gap = 0.0;
    double n[3];
    for (int c = 0; c < 3; ++c) {
        const double d = std::max(std::max(p.lo[c] - q.hi[c], q.lo[c] - p.hi[c]), 0.0);
        gap += d * d;
        n[c] = 0.5 * ((q.lo[c] + q.hi[c]) - (p.lo[c] + p.hi[c]));
    }
    double bound = std::sqrt(gap);
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0.0) {
        const double* P = m_pool.data() + p.flat;
        const double* Q = m_pool.data() + q.flat;
        double highP = -HUGE_VAL;
        double lowQ = HUGE_VAL;
        for (int i = 0; i < p.order; ++i) {
            highP = std::max(highP, P[3 * i] * n[0] + P[3 * i + 1] * n[1] + P[3 * i + 2] * n[2]);
        }
        for (int i = 0; i < q.order; ++i) {
            lowQ = std::min(lowQ, Q[3 * i] * n[0] + Q[3 * i + 1] * n[1] + Q[3 * i + 2] * n[2]);
        }
        bound = std::max(bound, (lowQ - highP) / length);
    }
    return bound;
}

double PairSearch::ConvexityError(const Piece& p, const Piece& q, double& scale) const {
    // Half the Hessian of |C1(u) - C2(v)|^2 in the pieces' own parameters:
    // [C1'.C1' + D.C1'', -C1'.C2'; -C1'.C2', C2'.C2' - D.C2''], D = C1 - C2.
    Interval A = {0.0, 0.0};
    Interval C = {0.0, 0.0};
    Interval B = {0.0, 0.0};
    for (int c = 0; c < 3; ++c) {
        const Interval D = Sub(Interval{p.lo[c], p.hi[c]}, Interval{q.lo[c], q.hi[c]});
        A = Add(A, Add(Square(p.d1[c]), Mul(D, p.d2[c])));
        C = Add(C, Sub(Square(q.d1[c]), Mul(D, q.d2[c])));
        B = Add(B, Mul(p.d1[c], q.d1[c]));
    }
    const double b = std::max(std::fabs(B.lo), std::fabs(B.hi));
    scale = std::max(A.hi, 0.0) + std::max(C.hi, 0.0);
    if (A.lo > 0.0 && C.lo > 0.0 && A.lo * C.lo > b * b) {
        return 0.0;
    }
    // Otherwise every matrix of the enclosure is at least [A.lo, B; B, C.lo]
    // with |B| <= b (adding the rest adds a positive semidefinite diagonal),
    // whose smallest eigenvalue is -lambda below; the Hessian of the squared
    // distance (twice the matrix) then has none below -2 lambda. A point
    // where the iteration stops (no descent into the unit square left) lies
    // at most lambda |x - y|^2 <= 2 lambda above any other point y of the
    // square.
    const double mean = 0.5 * (A.lo + C.lo);
    const double half = 0.5 * (A.lo - C.lo);
    const double lambda = std::max(0.0, std::sqrt(half * half + b * b) - mean);
    return std::isfinite(lambda) ? 2.0 * lambda : HUGE_VAL;
}

void PairSearch::Offer(double s, double t, double f) {
    if (std::isfinite(f) && f < m_best) {
        m_best = f;
        m_bestS = s;
        m_bestT = t;
    }
}

void PairSearch::OfferCorners(const Piece& p, const Piece& q) {
    const double* P = m_pool.data() + p.flat;
    const double* Q = m_pool.data() + q.flat;
    const double* pe[2] = {P, P + 3 * (p.order - 1)};
    const double* qe[2] = {Q, Q + 3 * (q.order - 1)};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            Offer(i == 0 ? p.a : p.b, j == 0 ? q.a : q.b, SquaredDistance3(pe[i], qe[j]));
        }
    }
}

void PairSearch::Push(int i, int j) {
    const Piece& p = m_pieces[static_cast<std::size_t>(i)];
    const Piece& q = m_pieces[static_cast<std::size_t>(j)];
    if (!p.sampled && !q.sampled) {
        OfferCorners(p, q);
    }
    ++m_bounded;
    const double bound = LowerBound(p, q);
    if (CannotImprove(bound)) {
        return;
    }
    m_queue.push({bound, i, j, m_serial++, false});
}

int PairSearch::BuildNodes(int k, std::size_t begin, std::size_t end) {
    std::vector<Node>& nodes = m_nodes[k];
    const int index = static_cast<int>(nodes.size());
    nodes.emplace_back();
    if (end - begin == 1) {
        const Piece& piece = m_pieces[static_cast<std::size_t>(m_roots[k][begin])];
        Node& leaf = nodes.back();
        leaf.piece = m_roots[k][begin];
        leaf.boxed = piece.boxed;
        std::copy(piece.lo, piece.lo + 3, leaf.lo);
        std::copy(piece.hi, piece.hi + 3, leaf.hi);
        return index;
    }
    const std::size_t middle = begin + (end - begin) / 2;
    const int left = BuildNodes(k, begin, middle);
    const int right = BuildNodes(k, middle, end);
    Node& node = nodes[static_cast<std::size_t>(index)];
    const Node& l = nodes[static_cast<std::size_t>(left)];
    const Node& r = nodes[static_cast<std::size_t>(right)];
    node.left = left;
    node.right = right;
    node.boxed = l.boxed && r.boxed;
    for (int c = 0; c < 3; ++c) {
        node.lo[c] = std::min(l.lo[c], r.lo[c]);
        node.hi[c] = std::max(l.hi[c], r.hi[c]);
    }
    return index;
}

void PairSearch::PushNodes(int a, int b) {
    const Node& p = m_nodes[0][static_cast<std::size_t>(a)];
    const Node& q = m_nodes[1][static_cast<std::size_t>(b)];
    if (p.piece >= 0 && q.piece >= 0) {
        Push(p.piece, q.piece);
        return;
    }
    double bound = 0.0;
    ++m_bounded;
    if (p.boxed && q.boxed) {
        double gap = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double d = std::max(std::max(p.lo[c] - q.hi[c], q.lo[c] - p.hi[c]), 0.0);
            gap += d * d;
        }
        bound = std::sqrt(gap);
    }
    if (CannotImprove(bound)) {
        return;
    }
    m_queue.push({bound, a, b, m_serial++, true});
}

void PairSearch::SplitNodes(int a, int b) {
    const Node& p = m_nodes[0][static_cast<std::size_t>(a)];
    const Node& q = m_nodes[1][static_cast<std::size_t>(b)];
    double sizeP = 0.0;
    double sizeQ = 0.0;
    for (int c = 0; c < 3; ++c) {
        sizeP += (p.hi[c] - p.lo[c]) * (p.hi[c] - p.lo[c]);
        sizeQ += (q.hi[c] - q.lo[c]) * (q.hi[c] - q.lo[c]);
    }
    // An unboxed node is halved first: its halves may have boxes.
    const bool first =
        p.piece < 0 && (q.piece >= 0 || !p.boxed || (q.boxed && sizeP >= sizeQ));
    if (first) {
        const int l = p.left;
        const int r = p.right;
        PushNodes(l, b);
        PushNodes(r, b);
    } else {
        const int l = q.left;
        const int r = q.right;
        PushNodes(a, l);
        PushNodes(a, r);
    }
}

int PairSearch::Child(int index, bool left) {
    Piece& piece = m_pieces[static_cast<std::size_t>(index)];
    if (piece.left < 0) {
        const int order = piece.order;
        double l[kMaxOrder * 4];
        double r[kMaxOrder * 4];
        Halve(m_pool.data() + piece.points, order, l, r);
        const double a = piece.a;
        const double b = piece.b;
        const double m = 0.5 * (a + b);
        const int depth = piece.depth + 1;
        int li = -1;
        int ri = -1;
        // The halves of a sound piece are sound (their points are convex
        // combinations of its points).
        AddBezier(-1, a, m, l, order, depth, li);
        AddBezier(-1, m, b, r, order, depth, ri);
        m_pieces[static_cast<std::size_t>(index)].left = li;
        m_pieces[static_cast<std::size_t>(index)].right = ri;
    }
    const Piece& split = m_pieces[static_cast<std::size_t>(index)];
    return left ? split.left : split.right;
}

// The step z minimising the quadratic model g.z + z.H z / 2 (H positive
// semidefinite, h = {H00, H01, H11}) over the box low <= z <= high (which
// holds 0): the interior minimum when it lies inside, else the best of the
// minima along the four edges.
void ModelStep(const double* g, const double* h, const double* low, const double* high, double* z) {
    auto model = [&](double x, double y) {
        return g[0] * x + g[1] * y + 0.5 * (h[0] * x * x + 2.0 * h[1] * x * y + h[2] * y * y);
    };
    // Minimum over one variable with the other fixed, clamped to its range.
    auto along = [&](int k, double fixed) {
        const int o = 1 - k;
        const double hoo = h[2 * o];
        const double slope = g[o] + h[1] * fixed;
        double v = 0.0;
        if (hoo > 0.0) {
            v = -slope / hoo;
        } else {
            v = slope > 0.0 ? low[o] : (slope < 0.0 ? high[o] : 0.0);
        }
        return std::min(std::max(v, low[o]), high[o]);
    };
    double best = 0.0;
    z[0] = 0.0;
    z[1] = 0.0;
    const double det = h[0] * h[2] - h[1] * h[1];
    if (h[0] > 0.0 && det > 1e-14 * h[0] * h[2]) {
        const double x = -(h[2] * g[0] - h[1] * g[1]) / det;
        const double y = -(h[0] * g[1] - h[1] * g[0]) / det;
        if (x >= low[0] && x <= high[0] && y >= low[1] && y <= high[1]) {
            z[0] = x;
            z[1] = y;
            return;
        }
    }
    for (int k = 0; k < 2; ++k) {
        for (const double fixed : {low[k], high[k]}) {
            const double other = along(k, fixed);
            const double x = k == 0 ? fixed : other;
            const double y = k == 0 ? other : fixed;
            const double m = model(x, y);
            if (m < best) {
                best = m;
                z[0] = x;
                z[1] = y;
            }
        }
    }
}

double PairSearch::Descend(const double* rect, double& s, double& t) {
    auto value = [&](double x, double y) {
        double P[3], Q[3];
        Point(0, x, rect[0], P);
        Point(1, y, rect[2], Q);
        const double f = SquaredDistance3(P, Q);
        return std::isfinite(f) ? f : HUGE_VAL;
    };
    auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    double P[3], P1[3], P2[3], Q[3], Q1[3], Q2[3];
    for (int iteration = 0; iteration < 60; ++iteration) {
        Point(0, s, rect[0], P, P1, P2);
        Point(1, t, rect[2], Q, Q1, Q2);
        const double D[3] = {P[0] - Q[0], P[1] - Q[1], P[2] - Q[2]};
        const double f = dot(D, D);
        if (!std::isfinite(f)) {
            return HUGE_VAL;
        }
        // Half gradient and half Hessian of f; where the Hessian is not
        // positive semidefinite, its Gauss-Newton part (always so).
        const double g[2] = {dot(D, P1), -dot(D, Q1)};
        const double gn[3] = {dot(P1, P1), -dot(P1, Q1), dot(Q1, Q1)};
        double h[3] = {gn[0] + dot(D, P2), gn[1], gn[2] - dot(D, Q2)};
        if (!(h[0] >= 0.0 && h[2] >= 0.0 && h[0] * h[2] - h[1] * h[1] >= 0.0)) {
            h[0] = gn[0];
            h[1] = gn[1];
            h[2] = gn[2];
        }
        const double low[2] = {rect[0] - s, rect[2] - t};
        const double high[2] = {rect[1] - s, rect[3] - t};
        double z[2];
        ModelStep(g, h, low, high, z);
        // Backtracking until f falls (halved steps stay in the box).
        bool moved = false;
        double ns = s;
        double nt = t;
        for (int trial = 0; trial < 40; ++trial) {
            ns = std::min(std::max(s + z[0], rect[0]), rect[1]);
            nt = std::min(std::max(t + z[1], rect[2]), rect[3]);
            if (ns == s && nt == t) {
                break;
            }
            if (value(ns, nt) < f) {
                moved = true;
                break;
            }
            z[0] *= 0.5;
            z[1] *= 0.5;
        }
        if (!moved) {
            break;
        }
        const double ds = std::fabs(ns - s);
        const double dt = std::fabs(nt - t);
        s = ns;
        t = nt;
        if (ds <= 1e-15 * (1.0 + std::fabs(s)) && dt <= 1e-15 * (1.0 + std::fabs(t))) {
            break;
        }
    }
    return value(s, t);
}

void PairSearch::SearchSampledPair(const Piece& p, const Piece& q) {
    // A Bezier piece (never split here) is sampled as densely as the
    // sampled one.
    const int n1 = (p.sampled ? p.samples : std::max(q.samples, kGridIntervals)) + 1;
    const int n2 = (q.sampled ? q.samples : std::max(p.samples, kGridIntervals)) + 1;
    m_grid.resize(static_cast<std::size_t>(4 * (n1 + n2) + n1 * n2));
    double* s = m_grid.data();
    double* t = s + n1;
    double* P = t + n2;
    double* Q = P + 3 * n1;
    double* f = Q + 3 * n2;
    for (int i = 0; i < n1; ++i) {
        s[i] = i + 1 == n1 ? p.b : p.a + (p.b - p.a) * i / (n1 - 1);
        Point(0, s[i], p.a, P + 3 * i);
    }
    for (int j = 0; j < n2; ++j) {
        t[j] = j + 1 == n2 ? q.b : q.a + (q.b - q.a) * j / (n2 - 1);
        Point(1, t[j], q.a, Q + 3 * j);
    }
    for (int i = 0; i < n1; ++i) {
        for (int j = 0; j < n2; ++j) {
            const double d = SquaredDistance3(P + 3 * i, Q + 3 * j);
            f[i * n2 + j] = std::isfinite(d) ? d : HUGE_VAL;
            Offer(s[i], t[j], f[i * n2 + j]);
        }
    }
    // Every grid minimum (no smaller neighbour) is refined; a few of the
    // smallest suffice.
    struct Start {
        double f;
        int i, j;
    };
    std::vector<Start> starts;
    for (int i = 0; i < n1; ++i) {
        for (int j = 0; j < n2; ++j) {
            const double value = f[i * n2 + j];
            bool minimum = value < HUGE_VAL;
            for (int di = -1; di <= 1 && minimum; ++di) {
                for (int dj = -1; dj <= 1 && minimum; ++dj) {
                    const int a = i + di;
                    const int b = j + dj;
                    if ((di != 0 || dj != 0) && a >= 0 && a < n1 && b >= 0 && b < n2 && f[a * n2 + b] < value) {
                        minimum = false;
                    }
                }
            }
            if (minimum) {
                starts.push_back({value, i, j});
            }
        }
    }
    std::sort(starts.begin(), starts.end(), [](const Start& x, const Start& y) {
        return x.f != y.f ? x.f < y.f : (x.i != y.i ? x.i < y.i : x.j < y.j);
    });
    for (std::size_t k = 0; k < starts.size() && k < 8; ++k) {
        const int i = starts[k].i;
        const int j = starts[k].j;
        // The whole pair: a narrow valley (curves crossing at a small angle)
        // leads the iteration far from the grid point.
        const double rect[4] = {p.a, p.b, q.a, q.b};
        double x = s[i];
        double y = t[j];
        const double value = Descend(rect, x, y);
        Offer(x, y, value);
    }
}

KrxCurvePairNearestAnswer PairSearch::Run(double low1, double high1, double low2, double high2) {
    KrxCurvePairNearestAnswer answer;
    if (!std::isfinite(low1) || !std::isfinite(high1) || !std::isfinite(low2) || !std::isfinite(high2) ||
        high1 < low1 || high2 < low2) {
        return answer;
    }
    if (!AddCurve(0, low1, high1) || !AddCurve(1, low2, high2)) {
        return answer;
    }
    const std::size_t count1 = m_roots[0].size();
    const std::size_t count2 = m_roots[1].size();
    if (count1 * count2 <= kAllPairsLimit) {
        for (const int i : m_roots[0]) {
            for (const int j : m_roots[1]) {
                Push(i, j);
            }
        }
    } else {
        // Long curves: the pairs of pieces come from the pairs of tree nodes
        // whose boxes can still beat the best distance, so far-apart runs of
        // pieces are dropped whole.
        PushNodes(BuildNodes(0, 0, count1), BuildNodes(1, 0, count2));
    }
    int visited = 0;
    while (!m_queue.empty()) {
        const Entry entry = m_queue.top();
        m_queue.pop();
        if (CannotImprove(entry.bound)) {
            break;  // best first: nothing left can come nearer
        }
        if (entry.nodes) {
            SplitNodes(entry.first, entry.second);
            continue;
        }
        if (++visited > m_workBound) {
            answer.exhausted = true;
            answer.pairsVisited = visited;
            answer.pairsBounded = m_bounded;
            return answer;
        }
        const Piece p = m_pieces[static_cast<std::size_t>(entry.first)];
        const Piece q = m_pieces[static_cast<std::size_t>(entry.second)];
        if (p.sampled || q.sampled) {
            SearchSampledPair(p, q);
            continue;
        }
        const double allowed = [&] {
            const double delta = kRelative * entry.bound + kAbsolute;
            return std::max(delta * delta, 2.0 * entry.bound * delta);
        }();
        const bool splitP = p.order > 1 && p.depth < kMaxDepth && p.b - p.a > 1e-15 * (1.0 + std::fabs(p.a));
        const bool splitQ = q.order > 1 && q.depth < kMaxDepth && q.b - q.a > 1e-15 * (1.0 + std::fabs(q.a));
        double scale = 0.0;
        const double error = ConvexityError(p, q, scale);
        const double rect[4] = {p.a, p.b, q.a, q.b};
        if ((!splitP && !splitQ) || error <= allowed) {
            double s = 0.5 * (p.a + p.b);
            double t = 0.5 * (q.a + q.b);
            const double f = Descend(rect, s, t);
            Offer(s, t, f);
            continue;
        }
        if (error <= kNearlyConvex * scale) {
            // So nearly convex that the Hessian could fall below zero only by
            // a small fraction of its size: a second local minimum would need
            // a valley flat to that fraction, as along a continuum of minima
            // (parallel pieces, offsets), whose distances are then all nearly
            // the same. The pair is solved from its middle and its corners.
            // This ends continua whose distance lies far below the curves'
            // size, where the accuracy asked of the bounds is out of reach.
            const double starts[5][2] = {{0.5 * (p.a + p.b), 0.5 * (q.a + q.b)},
                                         {p.a, q.a},
                                         {p.a, q.b},
                                         {p.b, q.a},
                                         {p.b, q.b}};
            for (const auto& start : starts) {
                double s = start[0];
                double t = start[1];
                const double f = Descend(rect, s, t);
                Offer(s, t, f);
            }
            continue;
        }
        // Halve the piece that is larger in space.
        double sizeP = 0.0;
        double sizeQ = 0.0;
        for (int c = 0; c < 3; ++c) {
            sizeP += (p.hi[c] - p.lo[c]) * (p.hi[c] - p.lo[c]);
            sizeQ += (q.hi[c] - q.lo[c]) * (q.hi[c] - q.lo[c]);
        }
        const bool first = splitP && (!splitQ || sizeP >= sizeQ);
        const int split = first ? entry.first : entry.second;
        const int l = Child(split, true);
        const int r = Child(split, false);
        if (l < 0 || r < 0) {
            const double rect[4] = {p.a, p.b, q.a, q.b};
            double s = 0.5 * (p.a + p.b);
            double t = 0.5 * (q.a + q.b);
            const double f = Descend(rect, s, t);
            Offer(s, t, f);
            continue;
        }
        if (first) {
            Push(l, entry.second);
            Push(r, entry.second);
        } else {
            Push(entry.first, l);
            Push(entry.first, r);
        }
    }
    answer.pairsVisited = visited;
    answer.pairsBounded = m_bounded;
    if (m_best < std::numeric_limits<double>::infinity()) {
        LeaveKinkStrips(low1, high1, low2, high2);
        answer.found = true;
        answer.t1 = m_bestS;
        answer.t2 = m_bestT;
        answer.distanceSq = m_best;
    }
    return answer;
}

}  // namespace

KrxCurvePairNearestAnswer FindCurvePairNearest(const KrxCurve& curve1, double low1, double high1,
                                               const KrxCurve& curve2, double low2, double high2, int workBound) {
    PairSearch search(curve1, curve2, workBound);
    return search.Run(low1, high1, low2, high2);
}
