// Sampling helpers of the kernel queries: locating a parameter among sorted
// sample parameters, and choosing sample parameters that follow the Greville
// abscissae of a knot vector (so that samples are dense where control points
// are dense).
#pragma once

#include <vector>

class KrxKnotVector;

// s holds n >= 3 ascending values. Writes into `index` the interval i with
// s[i] <= t < s[i + 1]; 0 when t < s[1], n - 2 when t >= s[n - 2]. The
// search hunts outward from the given index (clamped to [2, n - 3]) by
// doubling steps, then bisects, so that nearby queries are cheap.
void LocateSampleInterval(const std::vector<double>& s, int n, double t, int& index);

// Number of Greville abscissae of the knot vector lying in [a, b], plus one
// when the gap from a to the first of them exceeds fraction times the spacing
// to the next one, plus one when b lies beyond the last of them by more than
// fraction times the last spacing. 0 when none lies in the range (or the knot
// vector is null), 1 when only one does.
int CountGrevilleSamples(const KrxKnotVector* knots, double a, double b, double fraction);

// count parameters from a to b (first exactly a, last exactly b): evenly
// spaced in the index space of the Greville abscissae (piecewise linear
// between neighbouring abscissae) when a < b and the knot vector has more than
// two control points, otherwise evenly spaced from a to b.
void DistributeGrevilleSamples(const KrxKnotVector* knots, std::vector<double>& out, int count, double a,
                               double b);

// Number of interior distinct knots (neither the first nor the last) whose
// multiplicity is the order minus 3, the knots across which a curve of that
// order is C2. 0 for a missing knot vector, and for orders below 4, where no
// multiplicity can be order - 3 >= 1.
int CountC2InteriorKnots(const KrxKnotVector* knots);
