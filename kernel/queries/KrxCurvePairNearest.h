// Global minimal distance between two kernel curves over parameter ranges.
//
// Each curve is cut into pieces over its range: the knot spans of a curve
// family as Bezier pieces (homogeneous points, so rational spans too), a
// line as one linear piece, and the part of a range beyond a family's domain
// as the continuation of its end span's polynomial when that is how the
// family evaluates there. With positive weights every point of a piece lies
// in the convex hull of its dehomogenised Bezier points, so the distance
// between two pieces' hulls (their boxes, and their separation along the
// line joining the boxes' centres) bounds the distance between the pieces
// from below.
//
// The search is a best-first branch and bound over pairs of pieces: a pair
// whose bound cannot beat the best distance found so far (by more than
// 6e-10 of it) is dropped; a pair that remains is split (de Casteljau
// halving of the larger piece) until interval bounds of the pieces'
// derivatives show the squared distance to be convex over the pair's
// parameter rectangle, or so nearly convex that a local minimum cannot lie
// measurably above the pair's minimum; a bounded Newton iteration on the
// rectangle then finds that minimum. A pair whose Hessian could fall below
// zero only by a small fraction of its size is solved from its middle and
// its corners as it stands: that ends continua of minima (parallel pieces,
// offsets, overlapping curves), where the bounds cannot reach the accuracy
// asked when the distance lies far below the curves' size. Splitting has a
// depth bound and the search a work bound, so it always ends; an exhausted
// work bound is reported.
//
// Curves without a Bezier form (curves on surfaces, circles, extensions that
// are not the end span's polynomial, spans whose weights are not positive)
// are cut into sampled pieces; a curve on a surface bounds each of its spans
// by the box of the surface control points over the span, as the point query
// does, so far spans are still dropped. A pair involving a sampled piece is
// searched from a grid of samples, its grid minima refined by the same
// bounded iteration.
//
// The search is deterministic: the same input gives the same answer bit for
// bit.
#pragma once

class KrxCurve;

struct KrxCurvePairNearestAnswer {
    double t1 = 0.0;          // parameter on curve 1
    double t2 = 0.0;          // parameter on curve 2
    double distanceSq = 0.0;  // squared distance of the two points
    bool found = false;
    bool exhausted = false;   // the work bound was reached: nothing reliable
    int pairsVisited = 0;     // work done (for tests and benchmarks)
    long pairsBounded = 0;    // pairs (of pieces or of runs of pieces) given a lower bound
};

// Pairs of pieces a search takes from its queue before it gives up.
constexpr int kCurvePairWorkBound = 400000;

// The closest pair of points of curve 1 over [low1, high1] and curve 2 over
// [low2, high2] (ranges may reach beyond the curves' domains; the curves are
// then evaluated there as they are). Not found for ranges or curves that are
// not finite, and not found but exhausted when the search would take more
// than workBound pairs.
KrxCurvePairNearestAnswer FindCurvePairNearest(const KrxCurve& curve1, double low1, double high1,
                                               const KrxCurve& curve2, double low2, double high2,
                                               int workBound = kCurvePairWorkBound);
