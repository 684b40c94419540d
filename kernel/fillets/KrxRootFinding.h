// One-dimensional numeric toolkit for scalar functions of one variable:
// a safeguarded root search on a bracket, a root scanner over an interval
// (nearest root from a start value, all roots of an interval), closed-form
// quadratic and cubic roots, smooth step polynomials, small zero estimators
// and difference quotients. Everything here is a free function without state;
// nothing allocates except the growth of a caller's root list.
#pragma once

#include "kernel/queries/KrxMonicCubic.h"

#include <vector>

class KrxFunction11;

// Result of FindRootInBracket (and of the zero estimators) when there is no
// usable answer.
constexpr double kKrxNoRoot = -1e59;

// ---------------------------------------------------------------- bracketed search

// The t in [a, b] (a < b) with f(t) = target, found by a bracketed iteration
// of at most ten steps (Ridders steps plus a linear-fractional step from the
// end values and slopes). fa and fb are f(a) and f(b); passing both as 0 has
// them evaluated here. A constant function gives the midpoint; a target
// beyond an end value gives that end (within the tolerance) or one Newton
// step past it. Uses Value and Derivative of the function. Returns
// kKrxNoRoot when the function is not monotone on the bracket, and for an
// empty or reversed bracket.
double FindRootInBracket(KrxFunction11& f, double target, double a, double b, double fa, double fb);

// ---------------------------------------------------------------- root scanning

// Scans `cells` equal cells over [l0, l1] (upwards, or downwards from l1 with
// `backward`), bounding each cell by the cubic Hermite model of its end
// values and slopes and refining doubtful cells recursively (depth 0 at the
// top, closed-form solve of the model at depth 3).
// With `roots` null the scan stops at the first root and writes it to
// `root` (when not null); with `roots` given every root found is appended in
// the order the cells are visited. Returns whether a root was found; `root`
// is untouched when not.
bool ScanRoots(KrxFunction11& f, int depth, double l0, double l1, double* root, std::vector<double>* roots,
               int cells, bool backward);

// The root nearest to t in the direction in which |f| falls, searched over
// [a, b] at the resolution of n cells. t must lie in [a, b]. Returns true at
// once (t unchanged) when |f(t)| < 1e-12; false when no root is found (t
// unchanged), when the slope at t vanishes, or for bad input.
bool FindRootNear(KrxFunction11& f, double& t, double a, double b, int n);

// Every root of f on [a, b] with n cells, ascending, none less than 1e-8
// above its predecessor; an end counts as a root when |f| < 1e-8 there.
// Returns whether the list is non-empty.
bool FindAllRoots(KrxFunction11& f, double a, double b, std::vector<double>& roots, int n);

// Lower bound B of the derivative (in the cell's local parameter) of the
// cubic Hermite interpolant with end values fl, fr and scaled end slopes p, q
// (slope times cell width), after orienting it to rise from fl to fr.
double HermiteDerivativeLowerBound(double fl, double fr, double p, double q);

// ---------------------------------------------------------------- polynomial roots

// Roots of c0 + c1 x + c2 x^2 = 0 into x1 <= x2; returns their number (0 to 2).
// A negligible leading coefficient drops to the linear equation; an equation
// that holds everywhere reports the single root 0.5. With a negative
// discriminant the vertex is written to x1 and counts as a root only when
// the residual there is below `tolerance`.
int SolveQuadratic(double c0, double c1, double c2, double* x1, double* x2, double tolerance);

// Roots of c0 + c1 x + c2 x^2 + c3 x^3 = 0 into x1 <= x2 <= x3; returns their
// number (0 to 3). With a non-zero tolerance, stationary points at which the
// residual is below it count as (double) roots; roots less than 1e-12 apart
// are merged.
int SolveCubic(double c0, double c1, double c2, double c3, double* x1, double* x2, double* x3, double tolerance);

// Roots of the cubic with value w0 and slope d0 at 0 and value w1 and slope
// d1 at 1 (see SolveCubic).
int SolveHermiteCubic(double w0, double d0, double w1, double d1, double* x1, double* x2, double* x3,
                      double tolerance);


// ---------------------------------------------------------------- smooth steps
// Polynomial steps from 0 at x <= 0 to 1 at x >= 1 with 1, 2 or 3 vanishing
// derivatives at both ends (derivatives 0 outside [0, 1]). The D forms also
// deliver the derivatives named.

double SmoothStep3(double x);
double SmoothStep3D1(double x, double* d1);
double SmoothStep5(double x);
double SmoothStep5D1(double x, double* d1);
double SmoothStep5D2(double x, double* d1, double* d2);
double SmoothStep7(double x);
double SmoothStep7D1(double x, double* d1);
double SmoothStep7D2(double x, double* d1, double* d2);
double SmoothStep7D3(double x, double* d1, double* d2, double* d3);

// ---------------------------------------------------------------- zero estimators

// Zero of the linear-fractional function through (t0, f0), (t1, f1), (t2, f2)
// with t1 between t0 and t2; kKrxNoRoot when f1 does not lie between f0 and
// f2 or t1 not between t0 and t2 (or the points give no zero).
double RationalZeroFromPoints(double t0, double f0, double t1, double f1, double t2, double f2);

// Zero of the linear-fractional function with value f0 and slope d0 at t0 and
// value f1 and slope d1 at t1 (the two-point step of FindRootInBracket);
// kKrxNoRoot when the slopes disagree with the direction of the values.
double RationalZeroFromEnds(double t0, double f0, double d0, double t1, double f1, double d1);

// Zero of the linear-fractional function with value F0 and slope D at A and
// value F1 at 2A; kKrxNoRoot when the slope disagrees with the direction of
// the values.
double SlopeZeroEstimate(double A, double F0, double D, double F1);

// ---------------------------------------------------------------- difference quotients

// First and second derivative of f at t from Value at t - 1e-6, t, t + 1e-6;
// returns the second derivative.
double ValueDifferenceD1D2(KrxFunction11& f, double t, double* d1, double* d2);

// Central difference (half-step 5e-7) of the derivative that EvaluateD1
// delivers: a second derivative.
double SlopeCentralDifference(KrxFunction11& f, double t);

// Central difference (half-step 5e-7) of Value: a first derivative.
double ValueCentralDifference(KrxFunction11& f, double t);
