// Small numeric helpers of the smoothing and fitting code: rows of
// two-variable Taylor monomials for local least-squares fits, an orthonormal
// frame around a direction, and finite-difference weights on unevenly
// spaced points.
#pragma once

class KrxMatrix;

// Row k of the matrix (resized to n x 6, old values not kept, marked
// unfactorised) = 1, u, v, u^2/2, u v, v^2/2 for the point (u_k, v_k) of the
// flat array uv (2n values). A null matrix is left alone.
void FillQuadraticTaylorRows(const double* uv, int n, KrxMatrix* matrix);
// n x 10: the six above, then u^3/6, u^2 v/2, u v^2/2, v^3/6.
void FillCubicTaylorRows(const double* uv, int n, KrxMatrix* matrix);
// n x 15: the ten above, then u^4/24, u^3 v/6, u^2 v^2/4, u v^3/6, v^4/24.
void FillQuarticTaylorRows(const double* uv, int n, KrxMatrix* matrix);

// Normalises the direction d (three doubles, in place) and completes it to
// the frame (d, e1, e2): e1 = d x h normalised, e2 = d x e1 normalised, h
// being (0, 1, 1) when |d_x| > 0.577, else (1, 0, 1) when |d_y| > 0.577,
// else (1, 1, 0). Returns 1.0; a zero or non-finite direction returns 0.0
// and changes nothing.
double MakeOrthonormalFrame(double* d, double* e1, double* e2);

// Weights of a three-point second difference for the spacings a (to the
// left neighbour) and b (to the right one): 2 / (a b s) (b, -s, a) with
// s = a + b; (f, -2f, f) with f = 4 / s^2 (1e-12 when s^2 <= 1e-16) when
// a b s <= 1e-12.
void SecondDifferenceWeights(double a, double b, double* weights);

// Weights of a four-point third difference for the three consecutive
// spacings a, b, c: with D = a + 2b + c, e1 = (a + b) a D, e2 = (a + b) b
// (b + c), e3 = D c (b + c) and f_i = 8 / e_i (8e20, 1.6e21, 8e20 when e_i
// is below 1e-20): (-f1, f1 + f2, -f2 - f3, f3).
void ThirdDifferenceWeights(double a, double b, double c, double* weights);
