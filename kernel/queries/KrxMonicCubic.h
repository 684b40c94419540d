#pragma once

// Closed-form roots of a monic cubic, the last step of the general cubic
// solvers.

// Real roots of x^3 + c x^2 + b x + a = 0 in closed form: 1 (in r1) or 3 in
// ascending order, a double root written twice and a triple root three times.
int KrxSolveMonicCubic(double a, double b, double c, double* r1, double* r2, double* r3);
