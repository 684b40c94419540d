// Stands in for the host SDK: the chaining behind RhinoMergeCurves (declared
// in rhino_algorithms.h), done by the stand-in itself.
//
// Conventions chosen here:
// - Chains start with the earliest input curve not yet used and grow at both
//   ends, each time by the nearest free curve end within the tolerance (ties:
//   the earlier input, then appending before prepending, then the curve as
//   it runs before reversed). A chain stops when it closes or nothing is
//   near enough.
// - With bPreserveDirection no curve is reversed: a curve joins only where
//   it starts at the chain's end or ends at the chain's start. Without it a
//   curve may be reversed to fit; the chain keeps the direction of its first
//   curve.
// - Each chain becomes one new curve: a copy of its curve when it has one,
//   else a new ON_PolyCurve of copies in chain order (gaps up to the
//   tolerance stay as they are). Merged curves are appended in the order of
//   their first input curve; key gets, appended, per input curve the index
//   (within this call's merged curves) of the curve it went into, -1 for a
//   null or unusable entry.
// - Failure (answer 0, outputs untouched): no usable curve, a tolerance that
//   is not finite, not above 0, or 1e3 and more.
#pragma once

#include "platform/host/base/opennurbs_array.h"

class ON_Curve;

namespace zh {

int MergeCurvesByChaining(const ON_SimpleArray<const ON_Curve*>& curves, ON_SimpleArray<ON_Curve*>& merged,
                          double tolerance, bool bPreserveDirection, ON_SimpleArray<int>* key);

}  // namespace zh
