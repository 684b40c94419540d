// Global nearest point of a surface: Bezier patches of the knot spans, a box
// tree over them, and a nearest-first branch and bound that splits pieces
// until a bounded Newton iteration can finish them.
#include "kernel/queries/KrxSurfaceNearest.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A piece stops splitting at this depth below its patch.
constexpr int kMaxDepth = 5;
// Pieces a single search may take from its queue before it gives up.
constexpr int kWorkBudget = 1000000;
constexpr int kMaxOrder = 32;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

inline double Sq(double x) { return x * x; }
inline double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double BoxDistance(const double* P, const double* lo, const double* hi) {
    double s = 0.0;
    for (int c = 0; c < 3; ++c) {
        if (P[c] < lo[c]) {
            s += Sq(lo[c] - P[c]);
        } else if (P[c] > hi[c]) {
            s += Sq(P[c] - hi[c]);
        }
    }
    return std::sqrt(s);
}

double Binomial(int n, int k) {
    double b = 1.0;
    for (int i = 1; i <= k; ++i) {
        b = b * (n - k + i) / i;
    }
    return b;
}

// Inverse of the Bernstein collocation matrix B[m][a] = B_a^p(m / p) by
// Gauss-Jordan elimination with partial pivoting; row-major (p+1) x (p+1).
bool BernsteinCollocationInverse(int p, std::vector<double>& inverse) {
    const int n = p + 1;
    std::vector<double> A(static_cast<std::size_t>(n * n));
    inverse.assign(static_cast<std::size_t>(n * n), 0.0);
    for (int m = 0; m < n; ++m) {
        const double t = p > 0 ? static_cast<double>(m) / p : 0.5;
        for (int a = 0; a < n; ++a) {
            A[static_cast<std::size_t>(m * n + a)] = Binomial(p, a) * std::pow(t, a) * std::pow(1.0 - t, p - a);
        }
        inverse[static_cast<std::size_t>(m * n + m)] = 1.0;
    }
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r) {
            if (std::fabs(A[static_cast<std::size_t>(r * n + col)]) > std::fabs(A[static_cast<std::size_t>(pivot * n + col)])) {
                pivot = r;
            }
        }
        if (A[static_cast<std::size_t>(pivot * n + col)] == 0.0) {
            return false;
        }
        for (int c = 0; c < n; ++c) {
            std::swap(A[static_cast<std::size_t>(col * n + c)], A[static_cast<std::size_t>(pivot * n + c)]);
            std::swap(inverse[static_cast<std::size_t>(col * n + c)], inverse[static_cast<std::size_t>(pivot * n + c)]);
        }
        const double d = A[static_cast<std::size_t>(col * n + col)];
        for (int c = 0; c < n; ++c) {
            A[static_cast<std::size_t>(col * n + c)] /= d;
            inverse[static_cast<std::size_t>(col * n + c)] /= d;
        }
        for (int r = 0; r < n; ++r) {
            if (r == col) {
                continue;
            }
            const double f = A[static_cast<std::size_t>(r * n + col)];
            if (f == 0.0) {
                continue;
            }
            for (int c = 0; c < n; ++c) {
                A[static_cast<std::size_t>(r * n + c)] -= f * A[static_cast<std::size_t>(col * n + c)];
                inverse[static_cast<std::size_t>(r * n + c)] -= f * inverse[static_cast<std::size_t>(col * n + c)];
            }
        }
    }
    return true;
}

// The knot spans of one direction with the Bernstein coefficients of their
// basis functions: conversion[a * order + l] is the a-th Bezier coefficient
// of the l-th basis function that is non-zero on the span.
struct SpanSet {
    std::vector<double> low, high;
    std::vector<int> first;
    std::vector<double> conversion;  // order x order per span
};

bool CollectSpans(const KrxKnotVector& knots, int count, SpanSet& spans) {
    const int order = knots.GetOrder();
    const int p = order - 1;
    if (order < 1 || order > kMaxOrder || count < order) {
        return false;
    }
    std::vector<double> inverse;
    if (!BernsteinCollocationInverse(p, inverse)) {
        return false;
    }
    const std::vector<double>& K = knots.GetKnots();
    const int distinct = knots.GetNumberOfKnots();
    std::vector<double> N(static_cast<std::size_t>(order * order));
    double basis[kMaxOrder];
    for (int i = 0; i + 1 < distinct; ++i) {
        const double a = K[static_cast<std::size_t>(i)];
        const double b = K[static_cast<std::size_t>(i + 1)];
        if (!(b > a)) {
            continue;
        }
        const int f = knots.EvaluateSpanBasis(0.5 * (a + b), true, basis, nullptr, nullptr);
        if (f < 0 || f + order > count) {
            return false;
        }
        for (int m = 0; m < order; ++m) {
            const double t = p > 0 ? (m == p ? b : a + (b - a) * m / p) : 0.5 * (a + b);
            // At the span's ends the basis of this span, not its neighbour's.
            const int g = knots.EvaluateSpanBasis(t, m != 0, basis, nullptr, nullptr);
            if (g != f) {
                return false;
            }
            for (int l = 0; l < order; ++l) {
                N[static_cast<std::size_t>(m * order + l)] = basis[l];
            }
        }
        const std::size_t base = spans.conversion.size();
        spans.conversion.resize(base + static_cast<std::size_t>(order * order), 0.0);
        for (int row = 0; row < order; ++row) {
            for (int l = 0; l < order; ++l) {
                double s = 0.0;
                for (int m = 0; m < order; ++m) {
                    s += inverse[static_cast<std::size_t>(row * order + m)] * N[static_cast<std::size_t>(m * order + l)];
                }
                spans.conversion[base + static_cast<std::size_t>(row * order + l)] = s;
            }
        }
        spans.low.push_back(a);
        spans.high.push_back(b);
        spans.first.push_back(f);
    }
    return !spans.low.empty();
}

// Dehomogenised box of a homogeneous net; false when a weight is below the
// smallest weight an evaluation divides by (the hull property is lost).
bool NetBox(const double* net, int count, double* lo, double* hi) {
    bool bounded = true;
    for (int c = 0; c < 3; ++c) {
        lo[c] = kInfinity;
        hi[c] = -kInfinity;
    }
    for (int k = 0; k < count; ++k) {
        const double* q = net + 4 * k;
        const double w = q[3];
        if (!(w >= KrxNurbsDiPar::kMinimalWeight)) {
            bounded = false;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const double x = q[c] / w;
            lo[c] = std::min(lo[c], x);
            hi[c] = std::max(hi[c], x);
        }
    }
    if (!bounded) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = -kInfinity;
            hi[c] = kInfinity;
        }
    }
    return bounded;
}

// Splits the net (orderU x orderV x 4) at the middle of U (along = 0) or V
// (along = 1) by de Casteljau's construction.
void SplitNet(const double* in, int orderU, int orderV, int along, double* first, double* second) {
    const int n = along == 0 ? orderU : orderV;
    const int lines = along == 0 ? orderV : orderU;
    double work[kMaxOrder][4];
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int k) -> std::size_t {
            const int a = along == 0 ? k : line;
            const int b = along == 0 ? line : k;
            return static_cast<std::size_t>((a * orderV + b) * 4);
        };
        for (int k = 0; k < n; ++k) {
            for (int c = 0; c < 4; ++c) {
                work[k][c] = in[at(k) + c];
            }
        }
        for (int c = 0; c < 4; ++c) {
            first[at(0) + c] = work[0][c];
            second[at(n - 1) + c] = work[n - 1][c];
        }
        for (int level = 1; level < n; ++level) {
            for (int k = 0; k < n - level; ++k) {
                for (int c = 0; c < 4; ++c) {
                    work[k][c] = 0.5 * (work[k][c] + work[k + 1][c]);
                }
            }
            for (int c = 0; c < 4; ++c) {
                first[at(level) + c] = work[0][c];
                second[at(n - 1 - level) + c] = work[n - 1 - level][c];
            }
        }
    }
}

// Lower bound of the distance from P to a piece: the distance to the box of
// its dehomogenised net, the larger of the axis box and the box in the
// piece's own frame (its corner normal and mean U direction), which is far
// closer for a tilted flat piece. 0 without the hull property.
// An orthonormal frame fitted to a piece from its corner points: n across the
// two diagonals, a along the mean u direction, b = n x a. False when the
// corners give no direction (a collapsed piece).
bool PieceFrame(const double* c00, const double* c10, const double* c01, const double* c11, double* a, double* b,
                double* n) {
    const double d1[3] = {c11[0] - c00[0], c11[1] - c00[1], c11[2] - c00[2]};
    const double d2[3] = {c01[0] - c10[0], c01[1] - c10[1], c01[2] - c10[2]};
    n[0] = d1[1] * d2[2] - d1[2] * d2[1];
    n[1] = d1[2] * d2[0] - d1[0] * d2[2];
    n[2] = d1[0] * d2[1] - d1[1] * d2[0];
    const double ln = std::sqrt(Dot3(n, n));
    if (!(ln > 0.0)) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        n[c] /= ln;
    }
    for (int c = 0; c < 3; ++c) {
        a[c] = c10[c] - c00[c] + c11[c] - c01[c];
    }
    const double an = Dot3(a, n);
    for (int c = 0; c < 3; ++c) {
        a[c] -= an * n[c];
    }
    const double la = std::sqrt(Dot3(a, a));
    if (!(la > 0.0)) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        a[c] /= la;
    }
    b[0] = n[1] * a[2] - n[2] * a[1];
    b[1] = n[2] * a[0] - n[0] * a[2];
    b[2] = n[0] * a[1] - n[1] * a[0];
    return true;
}

// The patch's own frame and the box of its net in it (see Patch).
void OrientedBox(const double* net, int kU, int kV, KrxSurfaceSpanTree::Patch& patch) {
    patch.oriented = false;
    const int count = kU * kV;
    // On the stack: one patch of every span is boxed when a tree is built.
    double X[3 * kMaxOrder * kMaxOrder];
    if (count > kMaxOrder * kMaxOrder) {
        return;
    }
    for (int k = 0; k < count; ++k) {
        const double* q = net + 4 * k;
        if (!(q[3] >= KrxNurbsDiPar::kMinimalWeight)) {
            return;
        }
        for (int c = 0; c < 3; ++c) {
            X[static_cast<std::size_t>(3 * k + c)] = q[c] / q[3];
        }
    }
    const double* c00 = &X[0];
    const double* c10 = &X[static_cast<std::size_t>(3 * (kU - 1) * kV)];
    const double* c01 = &X[static_cast<std::size_t>(3 * (kV - 1))];
    const double* c11 = &X[static_cast<std::size_t>(3 * ((kU - 1) * kV + kV - 1))];
    double a[3];
    double b[3];
    double n[3];
    if (!PieceFrame(c00, c10, c01, c11, a, b, n)) {
        return;
    }
    for (int c = 0; c < 3; ++c) {
        patch.frame[0][c] = a[c];
        patch.frame[1][c] = b[c];
        patch.frame[2][c] = n[c];
        patch.olo[c] = kInfinity;
        patch.ohi[c] = -kInfinity;
    }
    for (int k = 0; k < count; ++k) {
        for (int c = 0; c < 3; ++c) {
            const double y = Dot3(&X[static_cast<std::size_t>(3 * k)], patch.frame[c]);
            patch.olo[c] = std::min(patch.olo[c], y);
            patch.ohi[c] = std::max(patch.ohi[c], y);
        }
    }
    patch.oriented = true;
}

// The end of the strip above an inner knot line that the side rule still
// evaluates by the span below: knot + the side offset, rounded, may already
// be located above the line, and a descent ending there would read the
// derivatives of the other span (across a crease, of the wrong sign).
double StripEnd(double knot) { return KrxKnotVector::SideStripEnd(knot); }

// True when the surface creases along the inner knot line at t (a knot of
// multiplicity order - 1 or more within rounding of t).
bool IsCreaseLine(const KrxKnotVector& knots, double t) {
    double knot = 0.0;
    // t is the line itself up to the rounding of a piece's parameters: look
    // just above it.
    return knots.IsInKinkStrip(t + 4.0 * std::numeric_limits<double>::epsilon() * (1.0 + std::fabs(t)), knot) &&
           std::fabs(knot - t) <= 8.0 * std::numeric_limits<double>::epsilon() * (1.0 + std::fabs(t));
}

// Lower bound of the distance from P to a whole patch from its two boxes.
double PatchBound(const KrxSurfaceSpanTree::Patch& patch, const double* P) {
    const double axis = BoxDistance(P, patch.lo, patch.hi);
    if (!patch.oriented) {
        return axis;
    }
    const double q[3] = {Dot3(P, patch.frame[0]), Dot3(P, patch.frame[1]), Dot3(P, patch.frame[2])};
    const double size = std::sqrt(Sq(patch.hi[0] - patch.lo[0]) + Sq(patch.hi[1] - patch.lo[1]) +
                                  Sq(patch.hi[2] - patch.lo[2]));
    const double oriented =
        BoxDistance(q, patch.olo, patch.ohi) * (1.0 - 1e-12) - 1e-15 * (size + std::sqrt(Dot3(P, P)));
    return std::max(axis, oriented);
}

using KeptPiece = KrxSurfaceSpanTree::KeptPiece;

// The bound's axis box of a piece's net (each point times its inverse
// weight); weighted false, and no box, when a weight is below the smallest
// one an evaluation divides by. The frame is left to be worked out.
void BoundBox(const double* net, int count, KeptPiece& box) {
    box.weighted = false;
    box.frame = 0;
    for (int c = 0; c < 3; ++c) {
        box.lo[c] = kInfinity;
        box.hi[c] = -kInfinity;
    }
    for (int k = 0; k < count; ++k) {
        const double* q = net + 4 * k;
        if (!(q[3] >= KrxNurbsDiPar::kMinimalWeight)) {
            return;
        }
        const double inverse = 1.0 / q[3];
        for (int c = 0; c < 3; ++c) {
            const double x = q[c] * inverse;
            box.lo[c] = std::min(box.lo[c], x);
            box.hi[c] = std::max(box.hi[c], x);
        }
    }
    box.weighted = true;
}

// The piece's own frame (its corner normal and mean U direction) and the box
// of its net in it, for a weighted box.
void BoundFrame(const double* net, int kU, int kV, KeptPiece& box, std::vector<double>& scratch) {
    const int count = kU * kV;
    scratch.resize(static_cast<std::size_t>(3 * count));
    double(*X)[3] = reinterpret_cast<double(*)[3]>(scratch.data());
    for (int k = 0; k < count; ++k) {
        const double* q = net + 4 * k;
        const double inverse = 1.0 / q[3];
        for (int c = 0; c < 3; ++c) {
            X[k][c] = q[c] * inverse;
        }
    }
    const double* c00 = X[0];
    const double* c10 = X[(kU - 1) * kV];
    const double* c01 = X[kV - 1];
    const double* c11 = X[(kU - 1) * kV + kV - 1];
    if (!PieceFrame(c00, c10, c01, c11, box.a, box.b, box.n)) {
        box.frame = 2;
        return;
    }
    for (int c = 0; c < 3; ++c) {
        box.olo[c] = kInfinity;
        box.ohi[c] = -kInfinity;
    }
    for (int k = 0; k < count; ++k) {
        const double y[3] = {Dot3(X[k], box.a), Dot3(X[k], box.b), Dot3(X[k], box.n)};
        for (int c = 0; c < 3; ++c) {
            box.olo[c] = std::min(box.olo[c], y[c]);
            box.ohi[c] = std::max(box.ohi[c], y[c]);
        }
    }
    box.size = std::sqrt(Sq(box.hi[0] - box.lo[0]) + Sq(box.hi[1] - box.lo[1]) + Sq(box.hi[2] - box.lo[2]));
    box.frame = 1;
}

// Lower bound of the distance from P to a piece: the distance to the box of
// its dehomogenised net, the larger of the axis box and the box in the
// piece's own frame, which is far closer for a tilted flat piece; 0 without
// the hull property. cutoff: a distance the caller drops pieces at
// (negative: none); once the axis box alone reaches it the oriented box is
// not needed (nor worked out).
double PieceBound(const double* net, int kU, int kV, KeptPiece& box, const double* P, double cutoff,
                  std::vector<double>& scratch) {
    if (!box.weighted) {
        return 0.0;
    }
    const double axis = BoxDistance(P, box.lo, box.hi);
    if (cutoff >= 0.0 && axis >= cutoff) {
        return axis;
    }
    if (box.frame == 0) {
        BoundFrame(net, kU, kV, box, scratch);
    }
    if (box.frame != 1) {
        return axis;
    }
    const double q[3] = {Dot3(P, box.a), Dot3(P, box.b), Dot3(P, box.n)};
    // The projections round: a small relative margin keeps the bound below.
    const double oriented =
        BoxDistance(q, box.olo, box.ohi) * (1.0 - 1e-12) - 1e-15 * (box.size + std::sqrt(Dot3(P, P)));
    return std::max(axis, oriented);
}

// A piece's shape: its net divided by its weights (into flat), and where
// every weight allows that (bounded), the box of those points, their largest
// distance from the corners' mean plane with the bending uneven weights add
// (deviation), and the box's diagonal (h). flat is left part written when
// not bounded.
void PieceShape(const double* net, int kU, int kV, double* flat, bool& bounded, double* lo, double* hi,
                double& deviation, double& h) {
    const int count = kU * kV;
    bounded = true;
    deviation = 0.0;
    h = 0.0;
    for (int k = 0; k < count; ++k) {
        const double w = net[4 * k + 3];
        if (!(w >= KrxNurbsDiPar::kMinimalWeight)) {
            bounded = false;
            return;
        }
        for (int c = 0; c < 3; ++c) {
            flat[3 * k + c] = net[4 * k + c] / w;
        }
    }
    for (int c = 0; c < 3; ++c) {
        lo[c] = kInfinity;
        hi[c] = -kInfinity;
    }
    const double* c00 = flat;
    const double* c10 = flat + 3 * (kU - 1) * kV;
    const double* c01 = flat + 3 * (kV - 1);
    const double* c11 = flat + 3 * ((kU - 1) * kV + kV - 1);
    // Unit normal of the corner quadrilateral.
    const double d1[3] = {c11[0] - c00[0], c11[1] - c00[1], c11[2] - c00[2]};
    const double d2[3] = {c01[0] - c10[0], c01[1] - c10[1], c01[2] - c10[2]};
    double n[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
    const double nn = std::sqrt(Dot3(n, n));
    if (nn > 0.0) {
        n[0] /= nn;
        n[1] /= nn;
        n[2] /= nn;
    }
    const double cm[3] = {0.25 * (c00[0] + c10[0] + c01[0] + c11[0]), 0.25 * (c00[1] + c10[1] + c01[1] + c11[1]),
                          0.25 * (c00[2] + c10[2] + c01[2] + c11[2])};
    double wLow = kInfinity;
    double wHigh = 0.0;
    for (int k = 0; k < count; ++k) {
        const double* x = flat + 3 * k;
        const double e[3] = {x[0] - cm[0], x[1] - cm[1], x[2] - cm[2]};
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], x[c]);
            hi[c] = std::max(hi[c], x[c]);
        }
        const double normal = Dot3(e, n);
        deviation = std::max(deviation, std::fabs(normal));
        wLow = std::min(wLow, net[4 * k + 3]);
        wHigh = std::max(wHigh, net[4 * k + 3]);
    }
    h = std::sqrt(Sq(hi[0] - lo[0]) + Sq(hi[1] - lo[1]) + Sq(hi[2] - lo[2]));
    // Uneven weights bend a piece beyond what its points show (a rational
    // piece of order 2 has its corners only).
    const double weightBend = 0.5 * (wHigh / wLow - 1.0) * h;
    deviation += weightBend;
}

// Room in the tree's kept pieces for a piece more with values more in the
// kept pool.
bool KeptRoom(const KrxSurfaceSpanTree& tree, std::size_t pieces, std::size_t values) {
    const std::size_t perPiece = (sizeof(KeptPiece) + sizeof(double) - 1) / sizeof(double);
    const std::size_t perConvexity = (sizeof(KrxSurfaceSpanTree::Convexity) + sizeof(double) - 1) / sizeof(double);
    return tree.KeptPool().size() + values + (tree.Kept().size() + pieces) * perPiece +
               tree.KeptConvexities().size() * perConvexity <=
           KrxSurfaceSpanTree::kKeptBudget;
}

// The kept piece's shape worked out and kept (false: no room for it).
bool KeepShape(const KrxSurfaceSpanTree& tree, int index, int kU, int kV) {
    std::vector<KeptPiece>& kept = tree.Kept();
    if (kept[static_cast<std::size_t>(index)].shaped) {
        return true;
    }
    const std::size_t values = static_cast<std::size_t>(3 * kU * kV);
    if (!KeptRoom(tree, 0, values)) {
        return false;
    }
    std::vector<double>& pool = tree.KeptPool();
    const std::size_t flat = pool.size();
    pool.resize(flat + values, 0.0);
    KeptPiece& piece = kept[static_cast<std::size_t>(index)];
    PieceShape(tree.KeptNet(piece), kU, kV, pool.data() + flat, piece.bounded, piece.flo, piece.fhi,
               piece.deviation, piece.h);
    piece.flat = flat;
    piece.shaped = true;
    return true;
}

}  // namespace

// ------------------------------------------------------------------ tree

KrxSurfaceSpanTree::KrxSurfaceSpanTree(const KrxNurbsDiPar& surface) {
    const KrxKnotVector& knotsU = surface.GetKnotVectorU();
    const KrxKnotVector& knotsV = surface.GetKnotVectorV();
    const int nU = surface.GetNumberOfControlPointsU();
    const int nV = surface.GetNumberOfControlPointsV();
    const int storage = surface.GetStorageDimension();
    const bool rational = surface.IsRational();
    const int geometric = surface.GetDimension();
    const Krx3AxesArray& net = surface.GetControlArray();
    if (nU < 1 || nV < 1 || geometric < 1 || net.GetSize1() != nU || net.GetSize2() != nV ||
        net.GetSize3() != storage) {
        return;
    }
    const double* values = net.GetData();
    const long long total = static_cast<long long>(nU) * nV * storage;
    for (long long k = 0; k < total; ++k) {
        if (!std::isfinite(values[k])) {
            return;
        }
    }
    SpanSet spansU;
    SpanSet spansV;
    if (!CollectSpans(knotsU, nU, spansU) || !CollectSpans(knotsV, nV, spansV)) {
        return;
    }
    m_orderU = knotsU.GetOrder();
    m_orderV = knotsV.GetOrder();
    const int kU = m_orderU;
    const int kV = m_orderV;
    const int coords = std::min(geometric, 3);
    const int countU = static_cast<int>(spansU.low.size());
    const int countV = static_cast<int>(spansV.low.size());
    const std::size_t netSize = static_cast<std::size_t>(kU * kV * 4);
    m_patches.reserve(static_cast<std::size_t>(countU * countV));
    m_nets.reserve(netSize * static_cast<std::size_t>(countU * countV));
    std::vector<double> block(static_cast<std::size_t>(kU * kV * 4));
    std::vector<double> half(static_cast<std::size_t>(kU * kV * 4));
    for (int i = 0; i < countU; ++i) {
        for (int j = 0; j < countV; ++j) {
            const int fu = spansU.first[static_cast<std::size_t>(i)];
            const int fv = spansV.first[static_cast<std::size_t>(j)];
            // The span's control points, homogeneous (x, y, z, w).
            for (int l = 0; l < kU; ++l) {
                for (int m = 0; m < kV; ++m) {
                    const double* p = values + (static_cast<long long>(fu + l) * nV + (fv + m)) * storage;
                    double* q = block.data() + (l * kV + m) * 4;
                    for (int c = 0; c < 3; ++c) {
                        q[c] = c < coords ? p[c] : 0.0;
                    }
                    q[3] = rational ? p[storage - 1] : 1.0;
                }
            }
            // Along V: half[l][b] = sum_m CV[b][m] block[l][m].
            const double* CV = spansV.conversion.data() + static_cast<std::size_t>(j * kV * kV);
            const double* CU = spansU.conversion.data() + static_cast<std::size_t>(i * kU * kU);
            for (int l = 0; l < kU; ++l) {
                for (int b = 0; b < kV; ++b) {
                    double s[4] = {0.0, 0.0, 0.0, 0.0};
                    for (int m = 0; m < kV; ++m) {
                        const double w = CV[b * kV + m];
                        const double* q = block.data() + (l * kV + m) * 4;
                        for (int c = 0; c < 4; ++c) {
                            s[c] += w * q[c];
                        }
                    }
                    std::copy(s, s + 4, half.data() + (l * kV + b) * 4);
                }
            }
            Patch patch;
            patch.u0 = spansU.low[static_cast<std::size_t>(i)];
            patch.u1 = spansU.high[static_cast<std::size_t>(i)];
            patch.v0 = spansV.low[static_cast<std::size_t>(j)];
            patch.v1 = spansV.high[static_cast<std::size_t>(j)];
            patch.net = m_nets.size();
            m_nets.resize(m_nets.size() + netSize, 0.0);
            double* out = m_nets.data() + patch.net;
            for (int a = 0; a < kU; ++a) {
                for (int b = 0; b < kV; ++b) {
                    double s[4] = {0.0, 0.0, 0.0, 0.0};
                    for (int l = 0; l < kU; ++l) {
                        const double w = CU[a * kU + l];
                        const double* q = half.data() + (l * kV + b) * 4;
                        for (int c = 0; c < 4; ++c) {
                            s[c] += w * q[c];
                        }
                    }
                    std::copy(s, s + 4, out + (a * kV + b) * 4);
                }
            }
            patch.bounded = NetBox(out, kU * kV, patch.lo, patch.hi);
            OrientedBox(out, kU, kV, patch);
            m_patches.push_back(patch);
        }
    }
    std::vector<int> grid(static_cast<std::size_t>(countU * countV));
    for (int k = 0; k < countU * countV; ++k) {
        grid[static_cast<std::size_t>(k)] = k;
    }
    m_nodes.reserve(static_cast<std::size_t>(2 * countU * countV));
    BuildNode(grid, countV, 0, countU, 0, countV);
    m_usable = true;
}

int KrxSurfaceSpanTree::BuildNode(const std::vector<int>& grid, int countV, int iu0, int iu1, int iv0, int iv1) {
    const int index = static_cast<int>(m_nodes.size());
    m_nodes.emplace_back();
    if (iu1 - iu0 == 1 && iv1 - iv0 == 1) {
        const Patch& patch = m_patches[static_cast<std::size_t>(grid[static_cast<std::size_t>(iu0 * countV + iv0)])];
        Node& node = m_nodes[static_cast<std::size_t>(index)];
        node.patch = grid[static_cast<std::size_t>(iu0 * countV + iv0)];
        std::copy(patch.lo, patch.lo + 3, node.lo);
        std::copy(patch.hi, patch.hi + 3, node.hi);
        node.u0 = patch.u0;
        node.u1 = patch.u1;
        node.v0 = patch.v0;
        node.v1 = patch.v1;
        return index;
    }
    int left;
    int right;
    if (iu1 - iu0 >= iv1 - iv0) {
        const int mid = (iu0 + iu1) / 2;
        left = BuildNode(grid, countV, iu0, mid, iv0, iv1);
        right = BuildNode(grid, countV, mid, iu1, iv0, iv1);
    } else {
        const int mid = (iv0 + iv1) / 2;
        left = BuildNode(grid, countV, iu0, iu1, iv0, mid);
        right = BuildNode(grid, countV, iu0, iu1, mid, iv1);
    }
    const Node a = m_nodes[static_cast<std::size_t>(left)];
    const Node b = m_nodes[static_cast<std::size_t>(right)];
    Node& node = m_nodes[static_cast<std::size_t>(index)];
    node.left = left;
    node.right = right;
    for (int c = 0; c < 3; ++c) {
        node.lo[c] = std::min(a.lo[c], b.lo[c]);
        node.hi[c] = std::max(a.hi[c], b.hi[c]);
    }
    node.u0 = std::min(a.u0, b.u0);
    node.u1 = std::max(a.u1, b.u1);
    node.v0 = std::min(a.v0, b.v0);
    node.v1 = std::max(a.v1, b.v1);
    return index;
}

// ---------------------------------------------------------------- search

void KrxSurfaceNearestSearch::Evaluate(KrxNurbsDiPar& surface, const double* uv, const double* rect, int level,
                                       double* out) {
    const int dimension = std::max(surface.GetDimension(), 3);
    if (m_eval.size() < static_cast<std::size_t>(6 * dimension)) {
        m_eval.assign(static_cast<std::size_t>(6 * dimension), 0.0);
    }
    double* e = m_eval.data();
    // At the low edge of the rectangle the span above, elsewhere the span
    // below: the piece's own span at a knot line. Above a piece's low knot
    // line the span above also within the side offset, where the side rule
    // would still continue the span below.
    const bool sideU = !(uv[0] <= rect[0] || (m_lowKnotLine[0] && uv[0] - KrxKnotVector::kSideOffset < rect[0]));
    const bool sideV = !(uv[1] <= rect[2] || (m_lowKnotLine[1] && uv[1] - KrxKnotVector::kSideOffset < rect[2]));
    if (level == 0) {
        surface.EvaluateRaw(uv, sideU, sideV, e);
    } else {
        surface.EvaluateRaw(uv, sideU, sideV, e, e + dimension, e + 2 * dimension, e + 3 * dimension,
                            e + 4 * dimension, e + 5 * dimension);
    }
    const int arrays = level == 0 ? 1 : 6;
    for (int k = 0; k < arrays; ++k) {
        std::copy(e + k * dimension, e + k * dimension + 3, out + 3 * k);
    }
}

double KrxSurfaceNearestSearch::Descend(KrxNurbsDiPar& surface, const double* P, const double* rect, double* uv) {
    uv[0] = std::min(std::max(uv[0], rect[0]), rect[1]);
    uv[1] = std::min(std::max(uv[1], rect[2]), rect[3]);
    double D[18];
    const double* S = D;
    const double* Su = D + 3;
    const double* Sv = D + 6;
    const double* Suu = D + 9;
    const double* Suv = D + 12;
    const double* Svv = D + 15;
    Evaluate(surface, uv, rect, 2, D);
    double r[3] = {P[0] - S[0], P[1] - S[1], P[2] - S[2]};
    double f = Dot3(r, r);
    if (!std::isfinite(f)) {
        return kInfinity;
    }
    const double widthU = rect[1] - rect[0];
    const double widthV = rect[3] - rect[2];
    int escapes = 0;
    int slides = 0;
    for (int iteration = 0; iteration < 60; ++iteration) {
        const double gu = -Dot3(r, Su);
        const double gv = -Dot3(r, Sv);
        const double E = Dot3(Su, Su);
        const double F = Dot3(Su, Sv);
        const double G = Dot3(Sv, Sv);
        const double huu = E - Dot3(r, Suu);
        const double huv = F - Dot3(r, Suv);
        const double hvv = G - Dot3(r, Svv);
        bool freeU = widthU > 0.0 && !((uv[0] <= rect[0] && gu > 0.0) || (uv[0] >= rect[1] && gu < 0.0));
        bool freeV = widthV > 0.0 && !((uv[1] <= rect[2] && gv > 0.0) || (uv[1] >= rect[3] && gv < 0.0));
        const double scale = std::fabs(huu) + std::fabs(hvv) + E + G + 1e-300;
        double du = 0.0;
        double dv = 0.0;
        bool indefinite = false;
        double eu = 0.0;
        double ev = 0.0;
        // A variable that the step would carry past its bound is set onto the
        // bound (displacement su or sv) and the step solved again for the
        // other one on that face.
        double su = 0.0;
        double sv = 0.0;
        for (int pass = 0; pass < 3; ++pass) {
            du = freeU ? 0.0 : su;
            dv = freeV ? 0.0 : sv;
            eu = ev = 0.0;
            indefinite = false;
            if (freeU && freeV) {
                const double det = huu * hvv - huv * huv;
                if (huu > 0.0 && det > 1e-13 * scale * scale) {
                    du = -(hvv * gu - huv * gv) / det;
                    dv = -(huu * gv - huv * gu) / det;
                } else {
                    const double mean = 0.5 * (huu + hvv);
                    const double radius = std::sqrt(Sq(0.5 * (huu - hvv)) + huv * huv);
                    const double smallest = mean - radius;
                    indefinite = smallest < 0.0;
                    // Eigenvector of the smallest eigenvalue.
                    if (std::fabs(huv) > 0.0) {
                        eu = huv;
                        ev = smallest - huu;
                    } else if (huu <= hvv) {
                        eu = 1.0;
                    } else {
                        ev = 1.0;
                    }
                    const double lambda = 2.0 * std::fabs(smallest) + 1e-6 * scale;
                    const double a = huu + lambda;
                    const double b = hvv + lambda;
                    const double d2 = a * b - huv * huv;
                    du = -(b * gu - huv * gv) / d2;
                    dv = -(a * gv - huv * gu) / d2;
                }
            } else if (freeU) {
                indefinite = huu < 0.0;
                eu = 1.0;
                const double g = gu + huv * sv;
                du = -g / (huu > 1e-13 * scale ? huu : std::fabs(huu) + E + 1e-300);
            } else if (freeV) {
                indefinite = hvv < 0.0;
                ev = 1.0;
                const double g = gv + huv * su;
                dv = -g / (hvv > 1e-13 * scale ? hvv : std::fabs(hvv) + G + 1e-300);
            }
            if (!(freeU && freeV)) {
                break;
            }
            const bool pastU = uv[0] + du > rect[1] || uv[0] + du < rect[0];
            const bool pastV = uv[1] + dv > rect[3] || uv[1] + dv < rect[2];
            if (!pastU && !pastV) {
                break;
            }
            // Hold the variable that leaves first (relative to its room).
            const double roomU = pastU ? (du > 0.0 ? rect[1] - uv[0] : uv[0] - rect[0]) / std::fabs(du) : kInfinity;
            const double roomV = pastV ? (dv > 0.0 ? rect[3] - uv[1] : uv[1] - rect[2]) / std::fabs(dv) : kInfinity;
            if (roomU <= roomV) {
                su = (du > 0.0 ? rect[1] : rect[0]) - uv[0];
                freeU = false;
            } else {
                sv = (dv > 0.0 ? rect[3] : rect[2]) - uv[1];
                freeV = false;
            }
        }
        const double predicted = -(gu * du + gv * dv);
        bool moved = false;
        if (predicted > 0.0 && std::isfinite(du) && std::isfinite(dv)) {
            double t = 1.0;
            for (int trial = 0; trial < 40; ++trial) {
                const double q[2] = {std::min(std::max(uv[0] + t * du, rect[0]), rect[1]),
                                     std::min(std::max(uv[1] + t * dv, rect[2]), rect[3])};
                const double step = std::fabs(q[0] - uv[0]) / (widthU > 0.0 ? widthU : 1.0) +
                                    std::fabs(q[1] - uv[1]) / (widthV > 0.0 ? widthV : 1.0);
                if (step == 0.0) {
                    break;
                }
                // Trials are evaluated with derivatives: nearly all are taken.
                double T[18];
                Evaluate(surface, q, rect, 2, T);
                const double rq[3] = {P[0] - T[0], P[1] - T[1], P[2] - T[2]};
                const double fq = Dot3(rq, rq);
                // A full step that keeps the distance is taken too: near the
                // foot the distance stalls at rounding while the parameters
                // still converge.
                if (fq < f || (t == 1.0 && fq <= f && step < 1e-6)) {
                    uv[0] = q[0];
                    uv[1] = q[1];
                    std::copy(T, T + 18, D);
                    r[0] = rq[0];
                    r[1] = rq[1];
                    r[2] = rq[2];
                    f = fq;
                    // A full Newton step this short leaves a correction of
                    // its square: converged.
                    moved = t == 1.0 && !indefinite ? step > 1e-10 : step > 1e-13;
                    if (!moved) {
                        iteration = 60;
                    }
                    break;
                }
                if (step < 1e-14) {
                    break;  // rounding: no descent left at this scale
                }
                t *= 0.5;
            }
        }
        if (moved) {
            continue;
        }
        // The coupled step may have held a variable on its bound because the
        // step left through it, while the variable's own slope points into
        // the rectangle (a corner on a bound the other variable is pressed
        // against): before stopping, try each such variable alone.
        if (slides < 8) {
            bool slid = false;
            for (int which = 0; which < 2 && !slid; ++which) {
                const double width = which == 0 ? widthU : widthV;
                const double g = which == 0 ? gu : gv;
                const double h = which == 0 ? huu : hvv;
                const double x = uv[which];
                const double low = rect[2 * which];
                const double high = rect[2 * which + 1];
                if (!(width > 0.0) || g == 0.0 || (x <= low && g > 0.0) || (x >= high && g < 0.0)) {
                    continue;
                }
                const double step = -g / (h > 1e-13 * scale ? h : std::fabs(h) + (which == 0 ? E : G) + 1e-300);
                if (!(std::fabs(step) > 1e-10 * width) || !std::isfinite(step)) {
                    continue;
                }
                double t = 1.0;
                for (int trial = 0; trial < 40; ++trial) {
                    double q[2] = {uv[0], uv[1]};
                    q[which] = std::min(std::max(x + t * step, low), high);
                    if (!(std::fabs(q[which] - x) > 1e-13 * width)) {
                        break;
                    }
                    double T[18];
                    Evaluate(surface, q, rect, 2, T);
                    const double rq[3] = {P[0] - T[0], P[1] - T[1], P[2] - T[2]};
                    const double fq = Dot3(rq, rq);
                    if (fq < f) {
                        uv[0] = q[0];
                        uv[1] = q[1];
                        std::copy(T, T + 18, D);
                        r[0] = rq[0];
                        r[1] = rq[1];
                        r[2] = rq[2];
                        f = fq;
                        slid = true;
                        break;
                    }
                    t *= 0.5;
                }
            }
            if (slid) {
                ++slides;
                iteration = std::min(iteration, 50);
                continue;
            }
        }
        // No descent left: a minimum, or a saddle or maximum to step off.
        if (!indefinite || escapes >= 4 || (eu == 0.0 && ev == 0.0)) {
            break;
        }
        ++escapes;
        const double length = std::sqrt(Sq(eu / (widthU > 0.0 ? widthU : 1.0)) + Sq(ev / (widthV > 0.0 ? widthV : 1.0)));
        bool escaped = false;
        for (double size : {1e-3, 1e-2, 1e-1}) {
            for (double sign : {1.0, -1.0}) {
                const double q[2] = {std::min(std::max(uv[0] + sign * size * eu / length, rect[0]), rect[1]),
                                     std::min(std::max(uv[1] + sign * size * ev / length, rect[2]), rect[3])};
                double X[3];
                Evaluate(surface, q, rect, 0, X);
                const double rq[3] = {P[0] - X[0], P[1] - X[1], P[2] - X[2]};
                const double fq = Dot3(rq, rq);
                if (fq < f) {
                    uv[0] = q[0];
                    uv[1] = q[1];
                    Evaluate(surface, uv, rect, 2, D);
                    r[0] = P[0] - S[0];
                    r[1] = P[1] - S[1];
                    r[2] = P[2] - S[2];
                    f = Dot3(r, r);
                    escaped = true;
                    break;
                }
            }
            if (escaped) {
                break;
            }
        }
        if (!escaped) {
            break;
        }
    }
    return std::sqrt(f);
}

void KrxSurfaceNearestSearch::Offer(const double* P, const double* X, double u, double v, double* bestUV,
                                    double& bestDistance) const {
    if (u < m_rect[0] || u > m_rect[1] || v < m_rect[2] || v > m_rect[3]) {
        return;
    }
    const double d2 = Sq(P[0] - X[0]) + Sq(P[1] - X[1]) + Sq(P[2] - X[2]);
    if (bestDistance >= 0.0 && !(d2 < bestDistance * bestDistance * (1.0 + 1e-12))) {
        return;  // plainly no nearer (the margin covers the rounding of the square)
    }
    const double d = std::sqrt(d2);
    if (std::isfinite(d) && (bestDistance < 0.0 || d < bestDistance)) {
        bestDistance = d;
        bestUV[0] = u;
        bestUV[1] = v;
    }
}

void KrxSurfaceNearestSearch::PushPiece(const KrxSurfaceSpanTree& tree, const double* P, const Piece& piece,
                                        double* bestUV, double& bestDistance, double known) {
    const int kU = tree.GetOrderU();
    const int kV = tree.GetOrderV();
    const KrxSurfaceSpanTree::Patch& patch = tree.GetPatches()[static_cast<std::size_t>(piece.patch)];
    const double u0 = patch.u0 + piece.s0 * (patch.u1 - patch.u0);
    const double u1 = patch.u0 + piece.s1 * (patch.u1 - patch.u0);
    const double v0 = patch.v0 + piece.t0 * (patch.v1 - patch.v0);
    const double v1 = patch.v0 + piece.t1 * (patch.v1 - patch.v0);
    if (u1 < m_rect[0] || u0 > m_rect[1] || v1 < m_rect[2] || v0 > m_rect[3]) {
        return;
    }
    const double* net = NetOf(tree, piece);
    // The corners of the net are surface points.
    const int corners[4][2] = {{0, 0}, {kU - 1, 0}, {0, kV - 1}, {kU - 1, kV - 1}};
    for (const auto& corner : corners) {
        const double* q = net + (corner[0] * kV + corner[1]) * 4;
        if (q[3] >= KrxNurbsDiPar::kMinimalWeight) {
            const double X[3] = {q[0] / q[3], q[1] / q[3], q[2] / q[3]};
            Offer(P, X, corner[0] == 0 ? u0 : u1, corner[1] == 0 ? v0 : v1, bestUV, bestDistance);
        }
    }
    double bound = known;
    if (!(known >= 0.0)) {
        if (piece.kept >= 0) {
            bound = PieceBound(net, kU, kV, tree.Kept()[static_cast<std::size_t>(piece.kept)], P, bestDistance, m_bound);
        } else {
            KeptPiece box;
            BoundBox(net, kU * kV, box);
            bound = PieceBound(net, kU, kV, box, P, bestDistance, m_bound);
        }
    }
    if (bestDistance >= 0.0 && bound >= bestDistance * (1.0 - 1e-13)) {
        return;
    }
    if (m_within && bestDistance > 0.0 && IsBeyond(net, kU, kV, P, bestDistance)) {
        return;
    }
    m_pieces.push_back(piece);
    m_queue.push_back({bound, -static_cast<int>(m_pieces.size())});
    std::push_heap(m_queue.begin(), m_queue.end());
}

bool KrxSurfaceNearestSearch::IsBeyond(const double* net, int kU, int kV, const double* P, double reach) {
    const int p = kU - 1;
    const int q = kV - 1;
    if (p < 0 || q < 0 || kU > kMaxOrder || kV > kMaxOrder) {
        return false;
    }
    const int count = kU * kV;
    // Coefficients of sum_c e_c^2 - reach^2 w^2 in the Bernstein basis of
    // degree (2p, 2q), e_c = X_c - P_c w: the product of two Bernstein
    // polynomials takes C(p, a) C(p, a') / C(2p, a + a') per direction (the
    // common positive divisor of a coefficient is left out: only signs
    // matter). Each control point's moved coordinates and reach times weight
    // are scaled once by its binomials, so that a pair's term is a product.
    m_products.resize(static_cast<std::size_t>(4 * count));
    double* E = m_products.data();
    double binomialU[kMaxOrder];
    double binomialV[kMaxOrder];
    for (int a = 0; a <= p; ++a) binomialU[a] = Binomial(p, a);
    for (int b = 0; b <= q; ++b) binomialV[b] = Binomial(q, b);
    int nearest = 0;
    double nearestMargin = kInfinity;
    for (int a = 0; a <= p; ++a) {
        for (int b = 0; b <= q; ++b) {
            const int k = a * kV + b;
            const double* x = net + 4 * k;
            if (!(x[3] >= KrxNurbsDiPar::kMinimalWeight)) {
                return false;
            }
            const double B = binomialU[a] * binomialV[b];
            double* e = E + 4 * k;
            e[0] = B * (x[0] - P[0] * x[3]);
            e[1] = B * (x[1] - P[1] * x[3]);
            e[2] = B * (x[2] - P[2] * x[3]);
            e[3] = B * reach * x[3];
            const double margin = Dot3(e, e) - e[3] * e[3];
            if (margin < nearestMargin) {
                nearestMargin = margin;
                nearest = k;
            }
        }
    }
    // Every coefficient positive beyond its rounding: the polynomial, and
    // with it the squared distance less reach^2 (w^2 > 0), is positive over
    // the whole piece. Each coefficient is summed on its own (the pairs of
    // control points whose indices add up to it, each unordered pair once,
    // twice over), so that the first one found not positive ends the test:
    // the one at the control point nearest the sphere of the reach first,
    // where a piece that reaches into it most likely shows it.
    auto positive = [&](int i, int j) {
        double value = 0.0;
        double scale = 0.0;  // the sum of the terms' sizes, for rounding
        const int aLow = std::max(0, i - p);
        const int aHigh = std::min(p, i);
        const int bLow = std::max(0, j - q);
        const int bHigh = std::min(q, j);
        for (int a = aLow; a <= aHigh; ++a) {
            const int a2 = i - a;
            if (a > a2) break;
            for (int b = bLow; b <= bHigh; ++b) {
                const int b2 = j - b;
                if (a == a2 && b > b2) break;
                const double* e = E + 4 * (a * kV + b);
                const double* f = E + 4 * (a2 * kV + b2);
                const double twice = (a == a2 && b == b2) ? 1.0 : 2.0;
                const double ef = Dot3(e, f);
                const double ww = e[3] * f[3];
                value += twice * (ef - ww);
                scale += twice * (std::fabs(ef) + ww);
            }
        }
        return value > 1e-12 * scale;
    };
    const int firstI = 2 * (nearest / kV);
    const int firstJ = 2 * (nearest % kV);
    if (!positive(firstI, firstJ)) {
        return false;
    }
    for (int i = 0; i <= 2 * p; ++i) {
        for (int j = 0; j <= 2 * q; ++j) {
            if ((i != firstI || j != firstJ) && !positive(i, j)) {
                return false;
            }
        }
    }
    return true;
}

bool KrxSurfaceNearestSearch::ProcessPiece(KrxNurbsDiPar& surface, const KrxSurfaceSpanTree& tree, const double* P,
                                           int index, double* bestUV, double& bestDistance) {
    const Piece piece = m_pieces[static_cast<std::size_t>(index)];
    const int kU = tree.GetOrderU();
    const int kV = tree.GetOrderV();
    const int count = kU * kV;
    const KrxSurfaceSpanTree::Patch& patch = tree.GetPatches()[static_cast<std::size_t>(piece.patch)];
    const double u0 = patch.u0 + piece.s0 * (patch.u1 - patch.u0);
    const double u1 = patch.u0 + piece.s1 * (patch.u1 - patch.u0);
    const double v0 = patch.v0 + piece.t0 * (patch.v1 - patch.v0);
    const double v1 = patch.v0 + piece.t1 * (patch.v1 - patch.v0);
    double rect[4] = {std::max(u0, m_rect[0]), std::min(u1, m_rect[1]), std::max(v0, m_rect[2]),
                      std::min(v1, m_rect[3])};
    if (rect[0] > rect[1] || rect[2] > rect[3]) {
        return true;
    }
    // Within the side offset above an inner knot line the surface is
    // evaluated by the span below it: that strip belongs to this piece.
    // Not above a crease: there that continuation leaves the surface (by the
    // offset times the change of slope), and the piece above, which
    // evaluates the strip by its own span, holds it.
    if (piece.s1 == 1.0 && u1 < m_rect[1] && !IsCreaseLine(surface.GetKnotVectorU(), u1)) {
        rect[1] = std::min(StripEnd(u1), m_rect[1]);
    }
    if (piece.t1 == 1.0 && v1 < m_rect[3] && !IsCreaseLine(surface.GetKnotVectorV(), v1)) {
        rect[3] = std::min(StripEnd(v1), m_rect[3]);
    }
    // Dehomogenised net, its box, and its deviation from the bilinear patch
    // of its corners (a measure of bending): kept with a kept piece.
    m_flat.resize(static_cast<std::size_t>(3 * count));
    bool bounded = true;
    double lo[3] = {kInfinity, kInfinity, kInfinity};
    double hi[3] = {-kInfinity, -kInfinity, -kInfinity};
    double deviation = 0.0;  // largest distance of the net from the corners' mean plane
    double h = 0.0;
    if (piece.kept >= 0 && KeepShape(tree, piece.kept, kU, kV)) {
        const KeptPiece& kept = tree.Kept()[static_cast<std::size_t>(piece.kept)];
        bounded = kept.bounded;
        if (bounded) {
            const double* flat = tree.KeptPool().data() + kept.flat;
            std::copy(flat, flat + 3 * count, m_flat.data());
            std::copy(kept.flo, kept.flo + 3, lo);
            std::copy(kept.fhi, kept.fhi + 3, hi);
            deviation = kept.deviation;
            h = kept.h;
        }
    } else {
        PieceShape(NetOf(tree, piece), kU, kV, m_flat.data(), bounded, lo, hi, deviation, h);
    }
    const double* net = NetOf(tree, piece);
    bool leaf = !bounded || piece.depth >= kMaxDepth;
    bool safe = false;  // one minimum over the piece is expected
    bool convex = false;  // one minimum over the piece is certain
    int nearest = 0;
    if (bounded) {
        double nearestDistance = kInfinity;
        for (int k = 0; k < count; ++k) {
            const double* x = &m_flat[static_cast<std::size_t>(3 * k)];
            double d = 0.0;
            for (int c = 0; c < 3; ++c) {
                d += Sq(x[c] - P[c]);
            }
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = k;
            }
        }
        const double centre[3] = {0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2])};
        const double R = std::sqrt(Sq(P[0] - centre[0]) + Sq(P[1] - centre[1]) + Sq(P[2] - centre[2])) + 0.5 * h;
        // A single minimum of the distance over the piece: the distance is
        // shown to be convex over it, or the piece is a speck or all but
        // flat. (Judging flatness against the bending of the sphere about the
        // point, without bounds on the derivatives, let pieces with a second
        // minimum through: near poles, and near the centres of curvature.)
        if (h <= 1e-12 * (R + 1.0) || (piece.depth >= 2 && deviation <= 1e-3 * h)) {
            leaf = true;
            safe = true;
        } else if (piece.depth >= 1 && IsConvexPiece(P, net, kU, kV, &tree, piece.kept)) {
            // (A whole span is hardly ever shown convex: its test is skipped.)
            leaf = true;
            safe = true;
            convex = true;
        }
    }
    if (!leaf) {
        Split(tree, P, piece, bestUV, bestDistance);
        return true;
    }
    // A leaf: descend from the best foot so far when it lies in the piece,
    // else from the parameters of the nearest control point (or, without a
    // bound, from the nearest of a few samples).
    m_lowKnotLine[0] = piece.s0 == 0.0 && rect[0] == u0;
    m_lowKnotLine[1] = piece.t0 == 0.0 && rect[2] == v0;
    double uv[2];
    if (bestDistance >= 0.0 && bestUV[0] >= rect[0] && bestUV[0] <= rect[1] && bestUV[1] >= rect[2] &&
        bestUV[1] <= rect[3]) {
        uv[0] = bestUV[0];
        uv[1] = bestUV[1];
        // Within the side offset above the piece's low knot line the
        // evaluation reads the span below it (whose derivatives may point
        // out of this piece across a crease): start on the line itself,
        // which this piece evaluates by its own span.
        if (piece.s0 == 0.0 && u0 > m_rect[0] && uv[0] - KrxKnotVector::kSideOffset < u0) {
            uv[0] = rect[0];
        }
        if (piece.t0 == 0.0 && v0 > m_rect[2] && uv[1] - KrxKnotVector::kSideOffset < v0) {
            uv[1] = rect[2];
        }
    } else if (bounded) {
        const int a = nearest / kV;
        const int b = nearest % kV;
        uv[0] = u0 + (kU > 1 ? static_cast<double>(a) / (kU - 1) : 0.5) * (u1 - u0);
        uv[1] = v0 + (kV > 1 ? static_cast<double>(b) / (kV - 1) : 0.5) * (v1 - v0);
    } else {
        double best = kInfinity;
        uv[0] = 0.5 * (rect[0] + rect[1]);
        uv[1] = 0.5 * (rect[2] + rect[3]);
        for (int i = 0; i <= 6; ++i) {
            for (int j = 0; j <= 6; ++j) {
                const double q[2] = {rect[0] + (rect[1] - rect[0]) * i / 6.0, rect[2] + (rect[3] - rect[2]) * j / 6.0};
                double X[3];
                Evaluate(surface, q, rect, 0, X);
                const double d = Sq(P[0] - X[0]) + Sq(P[1] - X[1]) + Sq(P[2] - X[2]);
                if (d < best) {
                    best = d;
                    uv[0] = q[0];
                    uv[1] = q[1];
                }
            }
        }
    }
    ++m_iterations;
    double d = Descend(surface, P, rect, uv);
    const bool interior = uv[0] > rect[0] && uv[0] < rect[1] && uv[1] > rect[2] && uv[1] < rect[3];
    if (!convex && (!safe || !interior)) {
        // A piece cut short by the depth bound (or without a bound) may hold
        // several minima, and a descent from the best foot so far stays in
        // its basin: descend from the piece's corners as well. So too for a
        // flat piece whose descent ended on its edge.
        for (int corner = 0; corner < 4; ++corner) {
            double q[2] = {corner & 1 ? rect[1] : rect[0], corner & 2 ? rect[3] : rect[2]};
            ++m_iterations;
            const double dq = Descend(surface, P, rect, q);
            if (dq < d) {
                d = dq;
                uv[0] = q[0];
                uv[1] = q[1];
            }
        }
    }
    m_lowKnotLine[0] = false;
    m_lowKnotLine[1] = false;
    // Ending on an edge of the piece inside the search rectangle, the piece's
    // minimum is that of the neighbour's edge too (the neighbour is searched
    // on its own); on the rectangle's own edge the piece is split further
    // unless that edge is straight enough for a single minimum along it.
    const bool edges[4] = {uv[0] <= rect[0], uv[0] >= rect[1], uv[1] <= rect[2], uv[1] >= rect[3]};
    const bool outer[4] = {rect[0] <= m_rect[0], rect[1] >= m_rect[1], rect[2] <= m_rect[2], rect[3] >= m_rect[3]};
    bool bentOuterEdge = false;
    for (int e = 0; e < 4; ++e) {
        if (edges[e] && outer[e] && bounded && !convex && piece.depth < kMaxDepth && !IsEdgeStraight(P, kU, kV, e)) {
            bentOuterEdge = true;
        }
    }
    if (std::isfinite(d) && (bestDistance < 0.0 || d < bestDistance)) {
        bestDistance = d;
        bestUV[0] = uv[0];
        bestUV[1] = uv[1];
    }
    if (bentOuterEdge) {
        Split(tree, P, piece, bestUV, bestDistance);
    }
    return true;
}

// (net and flat are read before anything is added to the pool, which may
// hold them.)
void KrxSurfaceNearestSearch::PrepareConvexity(const double* net, const double* flat, int kU, int kV,
                                               Convexity& out, std::vector<double>& pool) {
    const int p = kU - 1;
    const int q = kV - 1;
    const int count = kU * kV;
    out.usable = false;
    double lo[3] = {kInfinity, kInfinity, kInfinity};
    double hi[3] = {-kInfinity, -kInfinity, -kInfinity};
    double wLow = kInfinity;
    double wHigh = 0.0;
    for (int k = 0; k < count; ++k) {
        const double* x = flat + 3 * k;
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], x[c]);
            hi[c] = std::max(hi[c], x[c]);
        }
        wLow = std::min(wLow, net[4 * k + 3]);
        wHigh = std::max(wHigh, net[4 * k + 3]);
    }
    if (!(wLow >= KrxNurbsDiPar::kMinimalWeight)) {
        return;
    }
    const double centre[3] = {0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2])};
    double rho = 0.0;
    for (int k = 0; k < count; ++k) {
        const double* x = flat + 3 * k;
        rho = std::max(rho, Sq(x[0] - centre[0]) + Sq(x[1] - centre[1]) + Sq(x[2] - centre[2]));
    }
    rho = std::sqrt(rho);
    std::copy(centre, centre + 3, out.centre);
    out.rho = rho;
    out.wLow = wLow;
    out.wHigh = wHigh;
    // The moved homogeneous net (A~, w).
    m_moved.resize(static_cast<std::size_t>(4 * count));
    double* M = m_moved.data();
    for (int k = 0; k < count; ++k) {
        const double* x = net + 4 * k;
        double* y = M + 4 * k;
        y[0] = x[0] - centre[0] * x[3];
        y[1] = x[1] - centre[1] * x[3];
        y[2] = x[2] - centre[2] * x[3];
        y[3] = x[3];
    }
    // First differences along U (direction 0) or V: mean direction of the
    // spatial parts, the range of their components along it, the largest
    // part across it, the largest weight difference and the largest spatial
    // part; all times the degree.
    for (int direction = 0; direction < 2; ++direction) {
        Convexity::First& f = out.first[direction];
        const int rows = direction == 0 ? p : kU;
        const int columns = direction == 0 ? kV : q;
        const int step = direction == 0 ? 4 * kV : 4;
        const double degree = direction == 0 ? p : q;
        f.n = rows * columns;
        f.d = pool.size();
        pool.resize(f.d + static_cast<std::size_t>(3 * f.n));
        double* D = pool.data() + f.d;
        double sum[3] = {0.0, 0.0, 0.0};
        double low = kInfinity;
        double high = -kInfinity;
        double across = 0.0;
        double weight = 0.0;
        double size = 0.0;
        m_differences.resize(static_cast<std::size_t>(4 * f.n));
        double* ds = m_differences.data();
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const double* a = M + 4 * (i * kV + j);
                double* d = ds + 4 * (i * columns + j);
                for (int c = 0; c < 4; ++c) {
                    d[c] = a[step + c] - a[c];
                }
                sum[0] += d[0];
                sum[1] += d[1];
                sum[2] += d[2];
            }
        }
        const double length = std::sqrt(Dot3(sum, sum));
        f.ok = length > 0.0;
        if (!f.ok) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            f.axis[c] = sum[c] / length;
        }
        for (int k = 0; k < f.n; ++k) {
            const double* d = ds + 4 * k;
            const double along = Dot3(d, f.axis);
            const double square = Dot3(d, d);
            low = std::min(low, along);
            high = std::max(high, along);
            across = std::max(across, square - along * along);
            size = std::max(size, square);
            weight = std::max(weight, std::fabs(d[3]));
            std::copy(d, d + 3, D + 3 * k);
        }
        f.low = degree * low;
        f.high = degree * high;
        f.across = degree * std::sqrt(std::max(0.0, across));
        f.weight = degree * weight;
        f.size = degree * std::sqrt(size);
    }
    // Second differences (0: UU, 1: UV, 2: VV): the largest |D| and the
    // largest weight difference, times the degree factor.
    for (int kind = 0; kind < 3; ++kind) {
        Convexity::Second& e = out.second[kind];
        const int rows = kind == 0 ? kU - 2 : (kind == 1 ? p : kU);
        const int columns = kind == 0 ? kV : (kind == 1 ? q : kV - 2);
        const double factor = kind == 0 ? p * (p - 1.0) : (kind == 1 ? static_cast<double>(p) * q : q * (q - 1.0));
        e.size = 0.0;
        e.weight = 0.0;
        e.n = 0;
        e.d = pool.size();
        if (rows <= 0 || columns <= 0) {
            continue;
        }
        e.n = rows * columns;
        pool.resize(e.d + static_cast<std::size_t>(3 * e.n));
        double* D = pool.data() + e.d;
        const int row = 4 * kV;
        double size = 0.0;
        double weight = 0.0;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const double* a = M + 4 * (i * kV + j);
                double d[4];
                for (int c = 0; c < 4; ++c) {
                    if (kind == 0) {
                        d[c] = a[2 * row + c] - 2.0 * a[row + c] + a[c];
                    } else if (kind == 2) {
                        d[c] = a[8 + c] - 2.0 * a[4 + c] + a[c];
                    } else {
                        d[c] = a[row + 4 + c] - a[row + c] - a[4 + c] + a[c];
                    }
                }
                size = std::max(size, Dot3(d, d));
                weight = std::max(weight, std::fabs(d[3]));
                std::copy(d, d + 3, D + 3 * (i * columns + j));
            }
        }
        e.size = factor * std::sqrt(size);
        e.weight = factor * weight;
    }
    out.usable = true;
}

bool KrxSurfaceNearestSearch::IsConvexPiece(const double* P, const double* net, int kU, int kV,
                                            const KrxSurfaceSpanTree* tree, int kept) {
    // In the piece's own parameters (s, t) in [0, 1]^2, with the homogeneous
    // net moved so that the centre c of the piece's box is the origin
    // (A~ = A - c w), the derivatives of A~ and of the weight w are
    // non-negative combinations, with weights summing to one, of the
    // differences of their nets times p, q, p(p-1), pq, q(q-1). The surface
    // S = A / w lies in the ball about c through its farthest control
    // point (radius rho), w between the smallest and the largest weight, and
    //   Su  = (A~u - (S - c) wu) / w,
    //   Suu = (A~uu - (S - c) wuu - 2 Su wu) / w,
    //   Suv = (A~uv - (S - c) wuv - Su wv - Sv wu) / w.
    // With r = P - S the Hessian of |P - S|^2 / 2 is
    // [E - r.Suu, F - r.Suv; F - r.Suv, G - r.Svv]; bounds of its entries
    // over the piece give Huu >= A > 0, Hvv >= C > 0, |Huv| <= B, and
    // A C > B^2 makes it positive definite everywhere.
    const int p = kU - 1;
    const int q = kV - 1;
    if (p < 1 || q < 1) {
        return false;
    }
    // What the net alone gives: the kept piece's, or worked out here.
    const Convexity* c = nullptr;
    const double* pool = nullptr;
    if (tree != nullptr && kept >= 0) {
        std::vector<KeptPiece>& pieces = tree->Kept();
        std::vector<Convexity>& convexities = tree->KeptConvexities();
        int index = pieces[static_cast<std::size_t>(kept)].convexity;
        const std::size_t values = static_cast<std::size_t>(3 * 5 * kU * kV);
        const std::size_t perConvexity = (sizeof(Convexity) + sizeof(double) - 1) / sizeof(double);
        if (index < 0 && KeptRoom(*tree, 0, values + perConvexity)) {
            Convexity made;
            PrepareConvexity(net, m_flat.data(), kU, kV, made, tree->KeptPool());
            index = static_cast<int>(convexities.size());
            convexities.push_back(made);
            pieces[static_cast<std::size_t>(kept)].convexity = index;
        }
        if (index >= 0) {
            c = &convexities[static_cast<std::size_t>(index)];
            pool = tree->KeptPool().data();
        }
    }
    if (c == nullptr) {
        m_convexityPool.clear();
        PrepareConvexity(net, m_flat.data(), kU, kV, m_convexity, m_convexityPool);
        c = &m_convexity;
        pool = m_convexityPool.data();
    }
    if (!c->usable) {
        return false;
    }
    const double rho = c->rho;
    const double wLow = c->wLow;
    const double wHigh = c->wHigh;
    const double* centre = c->centre;
    const double r0[3] = {P[0] - centre[0], P[1] - centre[1], P[2] - centre[2]};
    const double reach = std::sqrt(Dot3(r0, r0)) + rho;  // |r| over the piece
    // The first differences' family of a direction with the largest
    // |r0 . spatial part| times the degree.
    struct Family {
        double axis[3];
        double low, high, across, weight, size, towards;
    };
    auto first = [&](int direction, Family& f) {
        const Convexity::First& g = c->first[direction];
        if (!g.ok) {
            return false;
        }
        const double degree = direction == 0 ? p : q;
        std::copy(g.axis, g.axis + 3, f.axis);
        double towards = 0.0;
        const double* D = pool + g.d;
        for (int k = 0; k < g.n; ++k) {
            towards = std::max(towards, std::fabs(Dot3(r0, D + 3 * k)));
        }
        f.low = g.low;
        f.high = g.high;
        f.across = g.across;
        f.weight = g.weight;
        f.size = g.size;
        f.towards = degree * towards;
        return true;
    };
    Family fu;
    Family fv;
    // Su = (A~u - (S - c) wu) / w: along its axis at least (low - rho wu) /
    // w, at most (|high| + rho wu) / w; across it at most (across + rho wu)
    // / w.
    struct Derivative {
        double alongLow, alongHigh, across, size;
    };
    auto bound = [&](const Family& f, Derivative& d) {
        const double low = f.low - rho * f.weight;
        if (!(low > 0.0)) {
            return false;
        }
        d.alongLow = low / wHigh;
        d.alongHigh = (std::max(std::fabs(f.low), std::fabs(f.high)) + rho * f.weight) / wLow;
        d.across = (f.across + rho * f.weight) / wLow;
        d.size = std::sqrt(Sq(d.alongHigh) + Sq(d.across));
        return true;
    };
    Derivative su;
    Derivative sv;
    // Second differences (0: UU, 1: UV, 2: VV): the largest r0.D (its
    // magnitude for UV), the largest |D| and the largest weight difference,
    // times the degree factor.
    auto second = [&](int kind, double& towards, double& size, double& weight) {
        const Convexity::Second& e = c->second[kind];
        towards = -kInfinity;
        size = e.size;
        weight = e.weight;
        if (e.n <= 0) {
            towards = 0.0;
            return;
        }
        const double factor = kind == 0 ? p * (p - 1.0) : (kind == 1 ? static_cast<double>(p) * q : q * (q - 1.0));
        const double* D = pool + e.d;
        for (int k = 0; k < e.n; ++k) {
            const double along = Dot3(r0, D + 3 * k);
            towards = std::max(towards, kind == 1 ? std::fabs(along) : along);
        }
        towards *= factor;
    };
    // Upper bound of a numerator divided by w.
    auto over = [&](double numerator) { return numerator >= 0.0 ? numerator / wLow : numerator / wHigh; };
    // One direction: |r.Su| = |r0.A~u - (S - c).A~u - (r.(S - c)) wu| / w
    // (small near a foot, where r is nearly normal to the surface), and
    // r.Suu <= (r0.A~uu + rho |A~uu| + |r| rho |wuu| + 2 |r.Su| |wu|) / w;
    // false as soon as the diagonal entry cannot be shown positive.
    auto diagonal = [&](int direction, Family& f, Derivative& d, double& slope, double& E, double& A) {
        if (!first(direction, f) || !bound(f, d)) {
            return false;
        }
        double towards, size, weight;
        second(direction == 0 ? 0 : 2, towards, size, weight);
        slope = std::min((f.towards + rho * f.size + reach * rho * f.weight) / wLow, reach * d.size);
        E = Sq(d.alongLow);
        A = E - over(towards + rho * size + reach * rho * weight + 2.0 * slope * f.weight);
        return A > 0.0;
    };
    double gu, gv, E, G, A, C;
    if (!diagonal(0, fu, su, gu, E, A) || !diagonal(1, fv, sv, gv, G, C)) {
        return false;
    }
    double tuv, suv, wuv;
    second(1, tuv, suv, wuv);
    const double ruv = (tuv + rho * suv + reach * rho * wuv + gu * fv.weight + gv * fu.weight) / wLow;
    const double F = std::fabs(Dot3(fu.axis, fv.axis)) * su.alongHigh * sv.alongHigh + su.alongHigh * sv.across +
                     sv.alongHigh * su.across + su.across * sv.across;
    const double B = F + ruv;
    // Rounding of the net and of these sums: a relative margin.
    const double scale = E + G + B;
    if (!(A > 1e-9 * scale) || !(C > 1e-9 * scale)) {
        return false;
    }
    return A * C * (1.0 - 1e-9) > B * B;
}

bool KrxSurfaceNearestSearch::IsEdgeStraight(const double* P, int kU, int kV, int edge) const {
    // The edge's row of (dehomogenised) control points against its chord.
    const int n = edge < 2 ? kV : kU;
    auto at = [&](int k) -> const double* {
        const int a = edge == 0 ? 0 : (edge == 1 ? kU - 1 : k);
        const int b = edge < 2 ? k : (edge == 2 ? 0 : kV - 1);
        return &m_flat[static_cast<std::size_t>(3 * (a * kV + b))];
    };
    const double* A = at(0);
    const double* B = at(n - 1);
    const double chord[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const double length = std::sqrt(Dot3(chord, chord));
    double deviation = 0.0;
    double far = 0.0;
    for (int k = 0; k < n; ++k) {
        const double* X = at(k);
        const double e[3] = {X[0] - A[0], X[1] - A[1], X[2] - A[2]};
        const double along = length > 0.0 ? Dot3(e, chord) / length : 0.0;
        deviation = std::max(deviation, std::sqrt(std::max(0.0, Dot3(e, e) - along * along)));
        far = std::max(far, std::sqrt(Sq(P[0] - X[0]) + Sq(P[1] - X[1]) + Sq(P[2] - X[2])));
    }
    // A collapsed edge (a pole) is never taken as straight: the piece is a
    // triangle there, and the pole may hold a minimum of its own.
    if (!(length > 1e-9 * (far + 1.0))) {
        return false;
    }
    return 16.0 * deviation * far <= length * length;
}

std::size_t KrxSurfaceNearestSearch::Allocate(std::size_t count) {
    // The pool only grows (without clearing what a search overwrites anyway).
    const std::size_t base = m_poolUsed;
    if (m_pool.size() < base + count) {
        m_pool.resize(std::max(base + count, 2 * m_pool.size()));
    }
    m_poolUsed = base + count;
    return base;
}

void KrxSurfaceNearestSearch::Split(const KrxSurfaceSpanTree& tree, const double* P, const Piece& piece,
                                    double* bestUV, double& bestDistance) {
    const int kU = tree.GetOrderU();
    const int kV = tree.GetOrderV();
    const std::size_t size = static_cast<std::size_t>(4 * kU * kV);
    const double sm = 0.5 * (piece.s0 + piece.s1);
    const double tm = 0.5 * (piece.t0 + piece.t1);
    if (piece.kept >= 0) {
        // The quarters of a kept piece are kept too, split once.
        std::vector<KeptPiece>& kept = tree.Kept();
        const std::size_t parent = static_cast<std::size_t>(piece.kept);
        if (kept[parent].children[0] < 0 && KeptRoom(tree, 4, 4 * size)) {
            std::vector<double>& pool = tree.KeptPool();
            const std::size_t base = pool.size();
            pool.resize(base + 4 * size, 0.0);
            const std::size_t halves = Allocate(2 * size);
            double* half0 = m_pool.data() + halves;
            double* half1 = half0 + size;
            SplitNet(tree.KeptNet(kept[parent]), kU, kV, 0, half0, half1);
            SplitNet(half0, kU, kV, 1, pool.data() + base, pool.data() + base + size);
            SplitNet(half1, kU, kV, 1, pool.data() + base + 2 * size, pool.data() + base + 3 * size);
            for (int i = 0; i < 4; ++i) {
                KeptPiece child;
                child.net = base + static_cast<std::size_t>(i) * size;
                BoundBox(pool.data() + child.net, kU * kV, child);
                kept[parent].children[i] = static_cast<int>(kept.size());
                kept.push_back(child);
            }
        }
        if (kept[parent].children[0] >= 0) {
            const int* quarter = kept[parent].children;
            const Piece children[4] = {{piece.patch, piece.depth + 1, piece.s0, sm, piece.t0, tm, 0, quarter[0]},
                                       {piece.patch, piece.depth + 1, piece.s0, sm, tm, piece.t1, 0, quarter[1]},
                                       {piece.patch, piece.depth + 1, sm, piece.s1, piece.t0, tm, 0, quarter[2]},
                                       {piece.patch, piece.depth + 1, sm, piece.s1, tm, piece.t1, 0, quarter[3]}};
            for (const Piece& child : children) {
                PushPiece(tree, P, child, bestUV, bestDistance);
            }
            return;
        }
    }
    const std::size_t base = Allocate(6 * size);
    double* half0 = m_pool.data() + base;
    double* half1 = half0 + size;
    SplitNet(NetOf(tree, piece), kU, kV, 0, half0, half1);
    double* q00 = half1 + size;
    double* q01 = q00 + size;
    double* q10 = q01 + size;
    double* q11 = q10 + size;
    SplitNet(half0, kU, kV, 1, q00, q01);
    SplitNet(half1, kU, kV, 1, q10, q11);
    const Piece children[4] = {{piece.patch, piece.depth + 1, piece.s0, sm, piece.t0, tm, base + 2 * size},
                               {piece.patch, piece.depth + 1, piece.s0, sm, tm, piece.t1, base + 3 * size},
                               {piece.patch, piece.depth + 1, sm, piece.s1, piece.t0, tm, base + 4 * size},
                               {piece.patch, piece.depth + 1, sm, piece.s1, tm, piece.t1, base + 5 * size}};
    for (const Piece& child : children) {
        PushPiece(tree, P, child, bestUV, bestDistance);
    }
}

KrxSurfaceNearestSearch::Piece KrxSurfaceNearestSearch::Root(const KrxSurfaceSpanTree& tree, int patch) {
    std::vector<int>& roots = tree.KeptRoots();
    if (roots.size() != tree.GetPatches().size()) {
        roots.assign(tree.GetPatches().size(), -1);
    }
    const KrxSurfaceSpanTree::Patch& whole = tree.GetPatches()[static_cast<std::size_t>(patch)];
    const int count = tree.GetOrderU() * tree.GetOrderV();
    int& root = roots[static_cast<std::size_t>(patch)];
    if (root < 0 && KeptRoom(tree, 1, 0)) {
        KeptPiece kept;
        kept.root = true;
        kept.net = whole.net;
        BoundBox(tree.GetNet(whole), count, kept);
        root = static_cast<int>(tree.Kept().size());
        tree.Kept().push_back(kept);
    }
    if (root >= 0) {
        return Piece{patch, 0, 0.0, 1.0, 0.0, 1.0, 0, root};
    }
    const std::size_t netSize = static_cast<std::size_t>(4 * count);
    const std::size_t base = Allocate(netSize);
    const double* source = tree.GetNet(whole);
    std::copy(source, source + netSize, m_pool.data() + base);
    return Piece{patch, 0, 0.0, 1.0, 0.0, 1.0, base, -1};
}

KrxSurfaceNearestSearch::Status KrxSurfaceNearestSearch::Run(KrxNurbsDiPar& surface, const KrxSurfaceSpanTree& tree,
                                                             const double* P, double lowU, double highU,
                                                             double lowV, double highV, double* bestUV,
                                                             double& bestDistance) {
    m_visited = 0;
    m_iterations = 0;
    m_queue.clear();
    m_pieces.clear();
    m_poolUsed = 0;
    m_rect[0] = lowU;
    m_rect[1] = highU;
    m_rect[2] = lowV;
    m_rect[3] = highV;
    if (!tree.IsUsable() || tree.GetNodes().empty() || !(lowU <= highU) || !(lowV <= highV) ||
        !std::isfinite(P[0]) || !std::isfinite(P[1]) || !std::isfinite(P[2])) {
        return kNotFound;
    }
    const std::vector<KrxSurfaceSpanTree::Node>& nodes = tree.GetNodes();
    m_queue.push_back({BoxDistance(P, nodes[0].lo, nodes[0].hi), 0});
    while (!m_queue.empty()) {
        std::pop_heap(m_queue.begin(), m_queue.end());
        const Entry entry = m_queue.back();
        m_queue.pop_back();
        // Nothing left can come nearer than the best (to rounding).
        if (bestDistance >= 0.0 && entry.bound >= bestDistance * (1.0 - 1e-13)) {
            break;
        }
        if (++m_visited > kWorkBudget) {
            return kNotFound;
        }
        if (entry.index >= 0) {
            const KrxSurfaceSpanTree::Node& node = nodes[static_cast<std::size_t>(entry.index)];
            if (node.u1 < lowU || node.u0 > highU || node.v1 < lowV || node.v0 > highV) {
                continue;
            }
            if (node.patch >= 0) {
                const KrxSurfaceSpanTree::Patch& patch = tree.GetPatches()[static_cast<std::size_t>(node.patch)];
                const double bound = patch.bounded ? PatchBound(patch, P) : 0.0;
                if (bestDistance >= 0.0 && bound >= bestDistance * (1.0 - 1e-13)) {
                    continue;
                }
                PushPiece(tree, P, Root(tree, node.patch), bestUV, bestDistance, bound);
            } else {
                for (int child : {node.left, node.right}) {
                    const KrxSurfaceSpanTree::Node& c = nodes[static_cast<std::size_t>(child)];
                    m_queue.push_back({BoxDistance(P, c.lo, c.hi), child});
                    std::push_heap(m_queue.begin(), m_queue.end());
                }
            }
        } else {
            ProcessPiece(surface, tree, P, -entry.index - 1, bestUV, bestDistance);
        }
    }
    if (bestDistance < 0.0) {
        return kNotFound;
    }
    // A foot on an inner knot line: polish over the whole rectangle with the
    // evaluation every caller uses (span below at a knot line). Within the
    // knots' side offset the evaluation continues the span below the line;
    // a polish that ends there above a crease is settled (below).
    // The knot line itself is tried as well (the descent may stop short of
    // it where the evaluation changes spans).
    auto knotLine = [](const KrxKnotVector& knots, double t) {
        const std::vector<double>& K = knots.GetKnots();
        for (std::size_t k = 1; k + 1 < K.size(); ++k) {
            if (std::fabs(t - K[k]) <= 2.0 * KrxKnotVector::kSideOffset) {
                return K[k];
            }
        }
        return std::numeric_limits<double>::quiet_NaN();
    };
    // Within the strip above a crease the evaluation continues the span
    // below past the line, off the surface: an answer there moves onto the
    // line or just past the strip, whichever is nearer, so that its distance
    // is the surface's at the parameters answered (as any evaluator that
    // takes the span holding them sees it). Returns its distance there, or
    // -1 (uv unchanged) for an answer in no such strip.
    auto settle = [&](double* uv) {
        double candidatesU[2] = {uv[0], uv[0]};
        double candidatesV[2] = {uv[1], uv[1]};
        double knot = 0.0;
        const bool stripU = surface.GetKnotVectorU().IsInKinkStrip(uv[0], knot);
        if (stripU) {
            candidatesU[0] = knot;
            candidatesU[1] = std::nextafter(StripEnd(knot), kInfinity);
        }
        const bool stripV = surface.GetKnotVectorV().IsInKinkStrip(uv[1], knot);
        if (stripV) {
            candidatesV[0] = knot;
            candidatesV[1] = std::nextafter(StripEnd(knot), kInfinity);
        }
        if (!stripU && !stripV) {
            return -1.0;
        }
        double best = -1.0;
        const double start[2] = {uv[0], uv[1]};
        for (const double u : candidatesU) {
            for (const double v : candidatesV) {
                const double q[2] = {std::min(std::max(u, m_rect[0]), m_rect[1]),
                                     std::min(std::max(v, m_rect[2]), m_rect[3])};
                double X[3];
                Evaluate(surface, q, m_rect, 0, X);
                const double d = std::sqrt(Sq(P[0] - X[0]) + Sq(P[1] - X[1]) + Sq(P[2] - X[2]));
                if (std::isfinite(d) && (best < 0.0 || d < best)) {
                    best = d;
                    uv[0] = q[0];
                    uv[1] = q[1];
                }
            }
        }
        if (best < 0.0) {
            uv[0] = start[0];
            uv[1] = start[1];
        }
        return best;
    };
    const double lineU = knotLine(surface.GetKnotVectorU(), bestUV[0]);
    const double lineV = knotLine(surface.GetKnotVectorV(), bestUV[1]);
    if (!std::isnan(lineU) || !std::isnan(lineV)) {
        double uv[2] = {bestUV[0], bestUV[1]};
        double d = Descend(surface, P, m_rect, uv);
        const double settled = settle(uv);
        d = settled >= 0.0 ? settled : d;
        if (d < bestDistance) {
            bestDistance = d;
            bestUV[0] = uv[0];
            bestUV[1] = uv[1];
        }
        const double snapped[2] = {std::isnan(lineU) ? bestUV[0] : std::min(std::max(lineU, m_rect[0]), m_rect[1]),
                                   std::isnan(lineV) ? bestUV[1] : std::min(std::max(lineV, m_rect[2]), m_rect[3])};
        double X[3];
        Evaluate(surface, snapped, m_rect, 0, X);
        Offer(P, X, snapped[0], snapped[1], bestUV, bestDistance);
    }
    double uv[2] = {bestUV[0], bestUV[1]};
    const double settled = settle(uv);
    if (settled >= 0.0) {
        bestDistance = settled;
        bestUV[0] = uv[0];
        bestUV[1] = uv[1];
    }
    return kFound;
}

KrxSurfaceNearestSearch::Status KrxSurfaceNearestSearch::RunWithin(KrxNurbsDiPar& surface,
                                                                   const KrxSurfaceSpanTree& tree, const double* P,
                                                                   double lowU, double highU, double lowV,
                                                                   double highV, double reach, double* bestUV,
                                                                   double& bestDistance) {
    if (!(reach >= 0.0)) {
        return kNotFound;
    }
    // The reach stands in for a best distance already found: what cannot
    // come nearer is dropped as Run drops what cannot beat its best. No foot
    // goes with it (NaN parameters lie in no piece, so no descent starts
    // there and no knot line is polished for it).
    const double none = std::numeric_limits<double>::quiet_NaN();
    double uv[2] = {none, none};
    double distance = reach;
    m_within = true;
    const Status status = Run(surface, tree, P, lowU, highU, lowV, highV, uv, distance);
    m_within = false;
    if (status != kFound) {
        return status;
    }
    if (!(distance < reach) || !std::isfinite(uv[0]) || !std::isfinite(uv[1])) {
        return kNoneWithin;
    }
    bestUV[0] = uv[0];
    bestUV[1] = uv[1];
    bestDistance = distance;
    return kFound;
}
