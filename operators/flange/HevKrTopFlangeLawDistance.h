// How far a flange lies from the flange its law asks for.
//
// Where one length and one angle hold all along, the law's flange is the
// strip swept by base + s * length * direction (s from 0 to 1) over the
// flange curve, the direction the support's normal at the base point turned
// about the curve's tangent by the angle. The direction stands square to the
// curve's tangent, so the strip's section through a point's foot on the
// flange curve is one straight segment in the curve's normal plane there:
// the point's distance from that segment is its distance from the law's
// flange (exact on surfaces of revolution, a little above it elsewhere).
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "operators/base/HevKrMeasuredDeviation.h"

class HevKrTopBody;
class KrxCurve;

struct HevKrFlangeLaw {
    // The flange curve's pieces in their order, each along the curve.
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    // The support whose normal the direction starts from.
    HevKrRefPtr<HevKrTopBody> support;
    double length = 0.0;
    // Radians, about the curve's tangent (the operator's sign).
    double angle = 0.0;
    // A base point and its flange point of the result: which side of the
    // support the flange stands on (a normal has two).
    Krx3DPoint base, flange;
    // Base points of the result with their parameters on a one-face
    // support, where the run knows them: starts for the feet of the law's
    // curve on the support (each kept only where it lands on its point).
    std::vector<std::pair<Krx3DPoint, std::array<double, 2>>> knownFeet;
};

// The distance of a point from the law's flange between the fractions
// `from` and `to` of its length (0 and 0: the flange curve, 1 and 1: the
// free edge the law asks for), its foot followed from the last point's: one
// reference serves one measurement. Empty when the law cannot be measured
// (no curve, no support face).
HevKrDistanceReference HevKrFlangeLawDistance(const HevKrFlangeLaw& law, double from = 0.0, double to = 1.0);

// Every surface of the result measured densely against the law's flange,
// its first cross edge (start V) on the flange curve, its last at the full
// length, and the result's cross line nearest each open end of the curve
// on the law's section there (a point beyond an open end is measured
// against that section): the largest distance of all. Invalid when nothing
// could be measured.
HevKrMeasuredDeviation HevKrMeasureFlangeAgainstLaw(const HevKrTopBody& result, HevKrFlangeLaw law);
