// Safeguarded root search of a scalar function on a bracket.
#pragma once

class KrxFunction11;

// Result of FindRootInBracket when the solution cannot be kept bracketed.
constexpr double kKrxNoRoot = -1e59;

// The t in [a, b] (a < b) with f(t) = target, found by a bracketed iteration
// of at most ten steps (Ridders steps plus a linear-fractional step from the
// end values and slopes). fa and fb are f(a) and f(b); passing both as 0 has
// them evaluated here. A constant function gives the midpoint; a target
// beyond an end value gives that end (within the tolerance) or one Newton
// step past it. Uses Value and Derivative of the function. Returns
// kKrxNoRoot when the function is not monotone on the bracket.
double FindRootInBracket(KrxFunction11& f, double target, double a, double b, double fa, double fb);
