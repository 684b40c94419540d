// The curvature figure of a contact between two surfaces: a fillet on its
// support, the two faces of an edge. It is the largest difference of the
// normal curvatures across the contact, taken with their signs (a curvature
// that turns over across the contact is a break), searched densely along the
// whole contact and refined where it is largest; an even handful of samples
// misses the peak between them and, where both curvatures are almost zero,
// lands on whatever relative figure the noise gives.
//
// Where both curvatures are at most the null value the relative figure is not
// taken: both sides count as flat there, and the absolute difference (in
// 1/length) is kept apart so that a caller can show it instead.
#pragma once

#include <functional>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxGeometricUtilities.h"

class KrxNurbsDiPar;

// One side at one point of a contact: the point, the unit normal (the
// surface's own, Su x Sv), the normal curvature across (signed against that
// normal) and its rate per arc length.
struct KrxCurvatureAcross {
    Krx3DPoint point;
    Krx3DVector normal;
    double curvature = 0.0;
    double slope = 0.0;
};

// The point and the partial derivatives of a surface at one (u, v), in the
// order of KrxNurbsDiPar::EvaluateRaw (S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv,
// Suvv, Svvv); the third ones only when `third` (else zero).
struct KrxSurfaceJet {
    double d[10][3];
    bool third = false;

    Krx3DPoint Point() const { return Krx3DPoint(d[0][0], d[0][1], d[0][2]); }
    Krx3DVector Su() const { return Krx3DVector(d[1]); }
    Krx3DVector Sv() const { return Krx3DVector(d[2]); }
};

// Evaluates the jet (sides as EvaluateRaw takes them); false when the surface
// is not 3-D or a value is not a number.
bool KrxEvaluateJet(const KrxNurbsDiPar& surface, const double* uv, bool sideU, bool sideV, bool third,
                    KrxSurfaceJet& jet);
// Fills `out` from the jet for the 3-D direction across, which is projected
// into the tangent plane first; the slope is 0 without third derivatives.
// False where the surface has no normal or a value is not a number.
bool KrxCurvatureAcrossFromJet(const KrxSurfaceJet& jet, const Krx3DVector& across, KrxCurvatureAcross& out);
// Both in one.
bool KrxEvaluateCurvatureAcross(const KrxNurbsDiPar& surface, const double* uv, const Krx3DVector& across,
                                bool withSlope, KrxCurvatureAcross& out);

// The jump of two sides measured at one point: the second side's curvature is
// taken against the first side's normal (turned when the normals point to
// opposite sides).
KrxCurvatureJump KrxCompareAcross(const KrxCurvatureAcross& first, const KrxCurvatureAcross& second,
                                  double nullValue);

// What one point of a scan gives: where, and the jump there.
struct KrxContactSample {
    Krx3DPoint point;
    KrxCurvatureJump jump;
};

// Measures the contact at a running parameter; false where it cannot be
// measured (that point is left out).
using KrxContactSampler = std::function<bool(double t, KrxContactSample& sample)>;

struct KrxContactCurvature {
    // Points measured; 0: nothing was measured, both figures stay -1.
    int measured = 0;
    // The largest relative difference (a fraction, 0 to 2) where it is taken,
    // with its point and running parameter; -1 when it is taken nowhere.
    double relative = -1.0;
    Krx3DPoint relativeAt;
    double relativeParameter = 0.0;
    // The largest absolute difference where both curvatures are at most the
    // null value; -1 when there is no such point.
    double absolute = -1.0;
    Krx3DPoint absoluteAt;

    // Takes the other's figures where they are larger.
    void Merge(const KrxContactCurvature& other);
    // Takes one measured point.
    void Add(double t, const KrxContactSample& sample);
};

// The dense scan: `count` (at least 2) even points over [t0, t1], both ends
// included, then each of the three largest local maxima of the relative
// figure refined by golden sections between its neighbours.
KrxContactCurvature KrxScanContactCurvature(const KrxContactSampler& sampler, double t0, double t1, int count);

// The number of scan points of a contact over a number of spans: enough that
// every span of the contact is sampled several times, at least 201.
int KrxContactScanCount(int spans);

// A side of `first` at its V start (atEndV false) or V end, running along U,
// against `second`, on which the contact lies: each point's foot on `second`
// is its closest point (from the previous foot), and the direction across is
// tangent x normal of `first`. Points farther than maximumDistance from
// `second` do not lie on the contact and are not measured. The scan count
// follows the spans of `first` along U. A `floor` above the null value
// takes the relative figure only where a curvature lies above it: points
// whose curvatures both lie at or below it count as flat, with their
// absolute difference.
KrxContactCurvature KrxIsoSideContactCurvature(const KrxNurbsDiPar& first, bool atEndV, KrxNurbsDiPar& second,
                                               double nullValue, double maximumDistance, double floor = -1.0);
