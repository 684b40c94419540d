// The largest distance between a curve and a reference curve, searched where
// it is largest.
//
// The measured curve is sampled densely (every knot, and a fixed number of
// points inside every knot span of a curve family; a uniform grid for other
// curves); each sample's distance to the reference is its nearest point
// (normal projection onto the reference's whole domain, local from the
// previous foot along the samples). The largest sampled local maxima are then
// refined by golden-section search between their neighbouring samples with a
// global projection at every step, so a local foot that answered too far is
// corrected where it matters. The answer never lies below the true maximum
// by more than the refinement's resolution and never above it by more than
// the projection's tolerance.
//
// Both curves are held by the caller; the reference is only read (its
// projector is local to the call).
#pragma once

#include "kernel/primitives/Krx3DPoint.h"

#include <functional>
#include <limits>
#include <vector>

class KrxCurve;
class KrxKnotVector;

struct KrxCurveDeviation {
    // The largest distance found, -1 when nothing could be measured (an
    // empty curve, points that are not finite).
    double distance = -1.0;
    // Where on the measured curve it lies, that point, and its foot's
    // parameter on the reference.
    double parameter = 0.0;
    Krx3DPoint point;
    double foot = 0.0;
    // With a threshold: the samples whose distance lies above it, as
    // parameters of the measured curve and of their feet on the reference
    // (where a caller has to mend).
    std::vector<double> measuredAbove;
    std::vector<double> feetAbove;
};

// The largest distance from points of `measured` (over its whole domain) to
// `reference`. `samplesPerSpan` is the number of samples inside each knot
// span (at least 2); samples farther than `threshold` are listed.
KrxCurveDeviation LargestDistanceToCurve(const KrxCurve& measured, const KrxCurve& reference, int samplesPerSpan = 8,
                                         double threshold = std::numeric_limits<double>::infinity());

// The same over [t0, t1] of `measured` against the nearest of several
// references (the distance to their union); null references are passed
// over.
KrxCurveDeviation LargestDistanceToCurves(const KrxCurve& measured, double t0, double t1,
                                          const std::vector<const KrxCurve*>& references, int samplesPerSpan = 8,
                                          double threshold = std::numeric_limits<double>::infinity());

// Both ways: the larger of the largest distance from `a` to `b` and from `b`
// to `a` (the two curves' Hausdorff distance), -1 when either way could not
// be measured.
double CurveToCurveDeviation(const KrxCurve& a, const KrxCurve& b, int samplesPerSpan = 8);

// The largest value of f over [a, b]: samples at every knot of the knot
// vector inside the range (none without one) and `perSpan` between each two,
// then the largest sampled local maxima refined by golden section between
// their neighbours. Values that are not finite or negative count as not
// measured; -1 when nothing was measured.
double LargestValueOver(const std::function<double(double)>& f, double a, double b, const KrxKnotVector* knots,
                        int perSpan);

// Golden-section steps towards the largest value of f on [lo, hi] (f is
// expected to keep what it evaluates: the caller's best value is the answer).
void RefineLargestValue(const std::function<double(double)>& f, double lo, double hi, int steps);

// Sample parameters of a curve over [a, b]: the ends, every knot of a curve
// family inside, and perSpan - 1 points evenly between each two (more per
// span where that gives fewer than minimumCount in all).
std::vector<double> CurveSampleParameters(const KrxCurve& curve, double a, double b, int perSpan, int minimumCount);
