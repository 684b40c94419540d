#include "kernel/fillets/KrxRootFinding.h"

#include "kernel/blends/KrxFunction11.h"

#include <algorithm>
#include <cmath>

namespace {

// Residual range test that also rejects NaN.
bool Within(double r, double low, double high) { return r >= low && r <= high; }

// Two-point step shared by FindRootInBracket and RationalZeroFromEnds: the
// zero of the linear-fractional function with values r0, r1 and slopes d0,
// d1 at the ends t0 and t0 + 2h. The caller decides what a vanishing
// denominator means.
double TwoPointDenominator(double h, double r0, double d0, double r1, double d1) {
    return (r0 - h * d0) * r1 * r1 - (r1 + h * d1) * r0 * r0;
}

double TwoPointStep(double t0, double h, double r0, double d0, double r1, double d1, double denominator) {
    return t0 + h * (1.0 + h * (r1 * r1 * d0 - r0 * r0 * d1) / denominator);
}

}  // namespace

// ---------------------------------------------------------------- bracketed search

double FindRootInBracket(KrxFunction11& f, double target, double a, double b, double fa, double fb) {
    if (!(a < b)) {
        return kKrxNoRoot;  // no bracket to search
    }
    if (fa == 0.0 && fb == 0.0) {
        fa = f.Value(a);
        fb = f.Value(b);
    }
    // Work on g = s f so that g rises from a to b.
    const double s = fb > fa ? 1.0 : -1.0;
    const double y = s * target;
    const double ga = s * fa;
    const double gb = s * fb;
    const double delta = gb - ga;
    const double eps = (delta / (b - a) + 1e-6) * 1e-15;
    if (delta < eps) {
        return 0.5 * (a + b);
    }
    double t = a + (y - ga) * (b - a) / delta;
    if (delta < 1000.0 * eps) {
        return t;
    }
    if (y - ga < eps) {
        if (y - ga > -eps) {
            return a;
        }
        return a + (y - ga) / (s * f.Derivative(a) + 1000.0 * eps);
    }
    if (y - gb > -eps) {
        if (y - gb < eps) {
            return b;
        }
        return b + (y - gb) / (s * f.Derivative(b) + 1000.0 * eps);
    }

    double tl = a;
    double rl = ga - y;
    double th = b;
    double rh = gb - y;
    double dl = 0.0;
    double dh = 0.0;
    double slopeLowAt = 0.0;
    double slopeHighAt = 0.0;
    bool haveSlopes = false;
    for (int iteration = 0; iteration < 10; ++iteration) {
        const double r = s * f.Value(t) - y;
        if (r > -eps && r < eps) {
            return t;
        }
        if (!Within(r, rl, rh)) {
            return kKrxNoRoot;  // not monotone on the bracket
        }
        // Ridders step towards the end of opposite sign.
        double m;
        double rm;
        double t1;
        if (r < 0.0) {
            m = 0.5 * (t + th);
            rm = s * f.Value(m) - y;
            t1 = m - (m - t) * rm / std::sqrt(rm * rm - r * rh);
        } else {
            m = 0.5 * (tl + t);
            rm = s * f.Value(m) - y;
            t1 = m - (t - m) * rm / std::sqrt(rm * rm - r * rl);
        }
        if (!Within(rm, rl, rh)) {
            return kKrxNoRoot;
        }
        const double r1 = s * f.Value(t1) - y;
        if (!Within(r1, rl, rh)) {
            return kKrxNoRoot;
        }
        if (rm > -eps && rm < eps) {
            return m;
        }
        if (r1 > -eps && r1 < eps) {
            return t1;
        }
        // The tightest pair of opposite signs.
        double nl, nrl, nh, nrh;
        if (rm < 0.0) {
            if (r1 < 0.0) {
                if (r < 0.0) {
                    nl = t1, nrl = r1, nh = th, nrh = rh;
                } else {
                    nl = t1, nrl = r1, nh = t, nrh = r;
                }
            } else {
                nl = m, nrl = rm, nh = t1, nrh = r1;
            }
        } else {
            if (r1 < 0.0) {
                nl = t1, nrl = r1, nh = m, nrh = rm;
            } else if (r < 0.0) {
                nl = t, nrl = r, nh = t1, nrh = r1;
            } else {
                nl = tl, nrl = rl, nh = t1, nrh = r1;
            }
        }
        tl = nl;
        rl = nrl;
        th = nh;
        rh = nrh;
        // Slopes at the ends; an end that did not move keeps its slope.
        if (!haveSlopes || tl != slopeLowAt) {
            dl = s * f.Derivative(tl);
            slopeLowAt = tl;
        }
        if (!haveSlopes || th != slopeHighAt) {
            dh = s * f.Derivative(th);
            slopeHighAt = th;
        }
        haveSlopes = true;
        if (dl < -eps || dh < -eps) {
            return kKrxNoRoot;
        }
        // Zero of the linear-fractional function through both ends with
        // their values and slopes.
        const double h = 0.5 * (th - tl);
        const double d = TwoPointDenominator(h, rl, dl, rh, dh);
        t = d != 0.0 ? TwoPointStep(tl, h, rl, dl, rh, dh, d) : tl + h;
    }
    return t;
}

// ---------------------------------------------------------------- root scanning

double HermiteDerivativeLowerBound(double fl, double fr, double p, double q) {
    const double d3 = 3.0 * (fr - fl);
    if (std::fabs(d3) < 1e-12) {
        return -std::max(std::fabs(p), std::fabs(q));
    }
    if (d3 < 0.0) {
        p = -p;
        q = -q;
    }
    // p, c, q are the Bernstein coefficients of the model's derivative.
    const double c = std::fabs(d3) - (p + q);
    if (p + 1e-12 > c && q + 1e-12 > c) {
        // Minimum of the quadratic at its vertex, kept inside the cell: at
        // the ties that the 1e-12 slack admits (a linear model has
        // p = c = q) the vertex formula is 0/0 or lands far outside [0, 1].
        const double denominator = 2.0 * c - (p + q);
        if (denominator == 0.0) {
            return std::min(p, q);
        }
        const double e = std::clamp((c - p) / denominator, 0.0, 1.0);
        return p * (1.0 - e) * (1.0 - e) + 2.0 * c * (1.0 - e) * e + q * e * e;
    }
    return std::min(p, q);
}

namespace {

// What a cell of the scan decided.
enum class CellResult { Next, Found, Stop };

struct ScanState {
    KrxFunction11& f;
    int depth;
    double w;
    double tau;
    bool backward;
    double* root;                 // single-root mode: where the root goes
    std::vector<double>* roots;   // collect mode: the list
    bool found = false;
};

void Take(ScanState& st, double t) {
    if (st.roots != nullptr) {
        st.roots->push_back(t);
    } else if (st.root != nullptr) {
        *st.root = t;
    }
    st.found = true;
}

// Depth-3 refinement: the cubic Hermite model of the cell solved in closed form.
CellResult SolveCellModel(ScanState& st, double l, double fl, double dl, double fr, double dr, bool signChange) {
    const double w = st.w;
    const double delta = fr - fl;
    double s[3];
    int n;
    if (w < 1.0) {
        n = SolveCubic(fl / w, dl, 3.0 * delta / w - 2.0 * dl - dr, dl + dr - 2.0 * delta / w, &s[0], &s[1],
                       &s[2], 1e-8 / w);
    } else {
        const double p = dl * w;
        const double q = dr * w;
        n = SolveCubic(fl, p, 3.0 * delta - 2.0 * p - q, p + q - 2.0 * delta, &s[0], &s[1], &s[2], 1e-8);
    }
    if (n <= 0) {
        return CellResult::Next;
    }
    if (st.roots != nullptr) {
        for (int i = 0; i < n; ++i) {
            if (s[i] >= 1.0 + 1e-12) {
                break;
            }
            if (s[i] > 0.0) {
                Take(st, l + s[i] * w);
            }
        }
        return CellResult::Next;
    }
    if (!st.backward) {
        for (int i = 0; i < n; ++i) {
            if (s[i] > -1e-12) {
                if (s[i] <= 1.0 + 1e-12) {
                    Take(st, l + s[i] * w);
                    return CellResult::Found;
                }
                return CellResult::Next;
            }
        }
        return n == 3 && signChange ? CellResult::Stop : CellResult::Next;
    }
    for (int i = n - 1; i >= 0; --i) {
        if (s[i] < 1.0 + 1e-12) {
            if (s[i] >= -1e-12) {
                Take(st, l + s[i] * w);
                return CellResult::Found;
            }
            return CellResult::Next;
        }
    }
    return signChange ? CellResult::Stop : CellResult::Next;
}

// One cell [l, r] with end values and slopes.
CellResult ScanCell(ScanState& st, double l, double fl, double dl, double r, double fr, double dr) {
    const double w = st.w;
    const double bound = HermiteDerivativeLowerBound(fl, fr, dl * w, dr * w);
    const bool signChange = fl * fr < 0.0;
    bool refine;
    if (signChange) {
        refine = true;
        if (bound > std::fabs(fl - fr) * st.tau) {
            const double t = FindRootInBracket(st.f, 0.0, l, r, fl, fr);
            if (t + 1e-12 > l) {
                Take(st, t);
                if (st.roots == nullptr) {
                    return CellResult::Found;
                }
                refine = false;
            }
        }
    } else {
        refine = !(std::min(std::fabs(fl), std::fabs(fr)) + bound > st.tau * w);
    }
    if (!refine) {
        return CellResult::Next;
    }
    if (st.depth >= 3) {
        return SolveCellModel(st, l, fl, dl, fr, dr, signChange);
    }
    if (st.roots != nullptr) {
        if (ScanRoots(st.f, st.depth + 1, l, r, nullptr, st.roots, 5, st.backward)) {
            st.found = true;
        }
        return CellResult::Next;
    }
    double sub = 0.0;
    if (ScanRoots(st.f, st.depth + 1, l, r, &sub, nullptr, 5, st.backward)) {
        Take(st, sub);
        return CellResult::Found;
    }
    return signChange ? CellResult::Stop : CellResult::Next;
}

}  // namespace

bool ScanRoots(KrxFunction11& f, int depth, double l0, double l1, double* root, std::vector<double>* roots,
               int cells, bool backward) {
    if (cells < 1 || !(l0 < l1)) {
        return false;
    }
    ScanState st{f, depth, (l1 - l0) / cells, 0.5 * std::pow(0.05, depth), backward, root, roots};
    // The near end of each cell is where the scan comes from, the far end
    // the new grid point; each grid point is evaluated once.
    double tn = backward ? l1 : l0;
    double fn = f.Value(tn);
    double dn = f.Derivative(tn);
    for (int cell = 0; cell < cells; ++cell) {
        double tf;
        if (cell == cells - 1) {
            tf = backward ? l0 : l1;
        } else {
            tf = backward ? l1 - (cell + 1) * st.w : l0 + (cell + 1) * st.w;
        }
        const double ff = f.Value(tf);
        const double df = f.Derivative(tf);
        const size_t before = roots != nullptr ? roots->size() : 0;
        const CellResult result = backward ? ScanCell(st, tf, ff, df, tn, fn, dn) : ScanCell(st, tn, fn, dn, tf, ff, df);
        if (result == CellResult::Found) {
            return true;
        }
        if (result == CellResult::Stop) {
            return false;
        }
        // A root exactly on the new grid point gives neither of its cells a
        // sign change, and a cell whose model is monotone is passed over, so
        // it would be lost between the two cells: take it here.
        if (ff == 0.0 && fn != 0.0) {
            if (roots == nullptr) {
                Take(st, tf);
                return true;
            }
            if (roots->size() == before || roots->back() != tf) {
                Take(st, tf);
            }
        }
        tn = tf;
        fn = ff;
        dn = df;
    }
    return roots != nullptr && st.found;
}

bool FindRootNear(KrxFunction11& f, double& t, double a, double b, int n) {
    if (n < 1 || !(a < b) || !(t >= a && t <= b)) {
        return false;
    }
    const double value = f.Value(t);
    if (std::fabs(value) < 1e-12) {
        return true;
    }
    const double w = (b - a) / n;
    bool forward = true;
    if (std::fabs(t - a) >= 1e-6) {
        const double d = f.Derivative(t);
        if (std::fabs(d) < 1e-12) {
            return false;
        }
        forward = value * d < 0.0;  // |f| falls to the right
    }
    if (forward) {
        const int cells = static_cast<int>(std::trunc((b - t) / w)) + 1;
        return ScanRoots(f, 0, t, b, &t, nullptr, cells, false);
    }
    const int cells = static_cast<int>(std::trunc((t - a) / w)) + 1;
    return ScanRoots(f, 0, a, t, &t, nullptr, cells, true);
}

bool FindAllRoots(KrxFunction11& f, double a, double b, std::vector<double>& roots, int n) {
    roots.clear();
    if (std::fabs(f.Value(a)) < 1e-8) {
        roots.push_back(a);
    }
    ScanRoots(f, 0, a, b, nullptr, &roots, n, false);
    if ((roots.empty() || b > roots.back()) && std::fabs(f.Value(b)) < 1e-8) {
        roots.push_back(b);
    }
    // The cells are visited in order, so the list is ascending up to the
    // tolerance of the bracketed search; sorting makes that a guarantee.
    std::sort(roots.begin(), roots.end());
    for (size_t i = roots.size(); i-- > 1;) {
        if (roots[i] - roots[i - 1] < 1e-8) {
            roots.erase(roots.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return !roots.empty();
}

// ---------------------------------------------------------------- polynomial roots

int SolveQuadratic(double c0, double c1, double c2, double* x1, double* x2, double tolerance) {
    if (c2 == 0.0) {
        if (c1 != 0.0 && std::fabs(c1) >= 1e-8 * std::fabs(c0) + 1e-10) {
            *x1 = -c0 / c1;
            return 1;
        }
        if (std::fabs(c0) < 1e-12) {
            *x1 = 0.5;  // holds everywhere
            return 1;
        }
        return 0;
    }
    const double b = 0.5 * c1;
    const double discriminant = b * b - c0 * c2;
    if (discriminant < 0.0) {
        if (tolerance == 0.0) {
            return 0;
        }
        // The vertex, a root when the parabola just misses the axis.
        *x1 = -b / c2;
        return std::fabs(c2 * *x1 * *x1 + c1 * *x1 + c0) < tolerance ? 1 : 0;
    }
    const double s = std::sqrt(discriminant);
    if (std::fabs(c2) < 1e-8 * std::fabs(b) + 1e-10) {
        // Nearly linear: only the root that stays finite, in the form that
        // does not cancel.
        if (1e-8 * std::fabs(c0) + 1e-10 <= std::fabs(s) + std::fabs(b)) {
            *x1 = b < 0.0 ? c0 / (s - b) : -c0 / (s + b);
            return 1;
        }
        if (std::fabs(c0) < 1e-12) {
            *x1 = 0.5;
            return 1;
        }
        return 0;
    }
    double r1 = -(b + s) / c2;
    double r2 = (s - b) / c2;
    if (r1 > r2) {
        std::swap(r1, r2);
    }
    if (r2 - r1 < 1e-12) {
        *x1 = 0.5 * (r1 + r2);
        return 1;
    }
    *x1 = r1;
    *x2 = r2;
    return 2;
}

int SolveCubic(double c0, double c1, double c2, double c3, double* x1, double* x2, double* x3, double tolerance) {
    if (std::fabs(c3) < 1e-8 * std::fabs(c2) + 1e-10) {
        return SolveQuadratic(c0, c1, c2, x1, x2, tolerance);
    }
    const double a2 = c2 / c3;
    const double a1 = c1 / c3;
    const double a0 = c0 / c3;
    double x[3];
    int n = KrxSolveMonicCubic(a0, a1, a2, &x[0], &x[1], &x[2]);
    if (n == 1 && tolerance != 0.0) {
        // A double root that rounding turned into a near miss: a stationary
        // point with a negligible residual.
        double s[2];
        const int ns = SolveQuadratic(a1, 2.0 * a2, 3.0, &s[0], &s[1], 0.0);
        for (int i = 0; i < ns; ++i) {
            const double v = c3 * (((s[i] + a2) * s[i] + a1) * s[i] + a0);
            if (std::fabs(v) < tolerance) {
                int k = n++;
                for (; k > 0 && x[k - 1] > s[i]; --k) {
                    x[k] = x[k - 1];
                }
                x[k] = s[i];
            }
        }
    }
    if (n == 2 && x[1] - x[0] < 1e-12) {
        x[0] = 0.5 * (x[0] + x[1]);
        n = 1;
    } else if (n == 3) {
        if (x[2] - x[0] < 1e-12) {
            x[0] = 0.5 * (x[0] + x[2]);
            n = 1;
        } else if (x[2] - x[1] < 1e-12 || x[1] - x[0] < 1e-12) {
            x[1] = x[2];
            n = 2;
        }
    }
    double* out[3] = {x1, x2, x3};
    for (int i = 0; i < n; ++i) {
        *out[i] = x[i];
    }
    return n;
}

int SolveHermiteCubic(double w0, double d0, double w1, double d1, double* x1, double* x2, double* x3,
                      double tolerance) {
    const double delta = w1 - w0;
    return SolveCubic(w0, d0, 3.0 * delta - 2.0 * d0 - d1, d0 + d1 - 2.0 * delta, x1, x2, x3, tolerance);
}


// ---------------------------------------------------------------- smooth steps

namespace {

// Clamps a step argument; true when x lies outside (0, 1), with the step's
// value there in `value`.
bool OutsideStep(double x, double& value) {
    if (x <= 0.0) {
        value = 0.0;
        return true;
    }
    if (x >= 1.0) {
        value = 1.0;
        return true;
    }
    return false;
}

void Zero(double* d) {
    if (d != nullptr) {
        *d = 0.0;
    }
}

void Put(double* d, double v) {
    if (d != nullptr) {
        *d = v;
    }
}

// A fitted linear-fractional function that runs parallel to the axis has no
// zero; its estimate comes out infinite or not a number.
double FiniteOrNoRoot(double t) { return std::isfinite(t) ? t : kKrxNoRoot; }

}  // namespace

double SmoothStep3(double x) { return SmoothStep3D1(x, nullptr); }

double SmoothStep3D1(double x, double* d1) {
    double v;
    if (OutsideStep(x, v)) {
        Zero(d1);
        return v;
    }
    Put(d1, 6.0 * x - 6.0 * x * x);
    return x * x * (3.0 - 2.0 * x);
}

double SmoothStep5(double x) { return SmoothStep5D2(x, nullptr, nullptr); }

double SmoothStep5D1(double x, double* d1) { return SmoothStep5D2(x, d1, nullptr); }

double SmoothStep5D2(double x, double* d1, double* d2) {
    double v;
    if (OutsideStep(x, v)) {
        Zero(d1);
        Zero(d2);
        return v;
    }
    const double x2 = x * x;
    Put(d1, x2 * (30.0 - 60.0 * x + 30.0 * x2));
    Put(d2, 60.0 * x - 180.0 * x2 + 120.0 * x2 * x);
    return x2 * x * (10.0 - 15.0 * x + 6.0 * x2);
}

double SmoothStep7(double x) { return SmoothStep7D3(x, nullptr, nullptr, nullptr); }

double SmoothStep7D1(double x, double* d1) { return SmoothStep7D3(x, d1, nullptr, nullptr); }

double SmoothStep7D2(double x, double* d1, double* d2) { return SmoothStep7D3(x, d1, d2, nullptr); }

double SmoothStep7D3(double x, double* d1, double* d2, double* d3) {
    double v;
    if (OutsideStep(x, v)) {
        Zero(d1);
        Zero(d2);
        Zero(d3);
        return v;
    }
    const double x2 = x * x;
    const double x3 = x2 * x;
    Put(d1, x3 * (140.0 - 420.0 * x + 420.0 * x2 - 140.0 * x3));
    Put(d2, x2 * (420.0 - 1680.0 * x + 2100.0 * x2 - 840.0 * x3));
    Put(d3, x * (840.0 - 5040.0 * x + 8400.0 * x2 - 4200.0 * x3));
    return x2 * x2 * (35.0 - 84.0 * x + 70.0 * x2 - 20.0 * x3);
}

// ---------------------------------------------------------------- zero estimators

double RationalZeroFromPoints(double t0, double f0, double t1, double f1, double t2, double f2) {
    if ((f1 < f0 && f1 < f2) || (f1 > f0 && f1 > f2)) {
        return kKrxNoRoot;  // a linear-fractional function is monotone
    }
    const double g = (t1 - t0) / (t2 - t0);
    if (!(g >= 0.0 && g <= 1.0)) {
        return kKrxNoRoot;
    }
    if (std::fabs((1.0 - g) * f0 + g * f2 - f1) < (std::fabs(f0 - f2) + 1.0) * 1e-12) {
        // Collinear: the zero of the line.
        if (std::fabs(f0 - f2) < 1e-12) {
            return 0.5 * (std::fabs(f0) + std::fabs(f2)) < 1e-12 ? t1 : kKrxNoRoot;
        }
        return t0 + (t2 - t0) * f0 / (f0 - f2);
    }
    const double l = t0 * f0 - t2 * f2;
    const double m = t0 * f0 - t1 * f1;
    const double phi = f2 - f0;
    const double numerator = l * (t1 - t0) - m * (t2 - t0) - ((f1 - f0) * (t2 - t0) - phi * (t1 - t0)) * t0;
    return FiniteOrNoRoot(t0 - numerator * f0 / (l * (f1 - f0) - phi * m));
}

double RationalZeroFromEnds(double t0, double f0, double d0, double t1, double f1, double d1) {
    if ((d0 > 0.0 && (f0 > f1 || d1 < 0.0)) || (d0 < 0.0 && (f0 < f1 || d1 > 0.0))) {
        return kKrxNoRoot;
    }
    const double h = 0.5 * (t1 - t0);
    const double d = TwoPointDenominator(h, f0, d0, f1, d1);
    return std::fabs(d) > 1e-12 ? TwoPointStep(t0, h, f0, d0, f1, d1, d) : t0 + h;
}

double SlopeZeroEstimate(double A, double F0, double D, double F1) {
    if ((D > 0.0 && F0 > F1) || (D < 0.0 && F1 > F0)) {
        return kKrxNoRoot;
    }
    if (std::fabs((F1 - F0) - A * D) < (std::fabs(F1 - F0) + 1.0) * 1e-12) {
        // The slope agrees with the chord: the zero of the line.
        if (std::fabs(F0 - F1) < 1e-12) {
            return 0.5 * (std::fabs(F0) + std::fabs(F1)) < 1e-12 ? A : kKrxNoRoot;
        }
        return A + A * F0 / (F0 - F1);
    }
    return FiniteOrNoRoot(A + A * F0 * (F0 - F1) / (D * F1 * A + (F0 - F1) * F0));
}

// ---------------------------------------------------------------- difference quotients

double ValueDifferenceD1D2(KrxFunction11& f, double t, double* d1, double* d2) {
    const double v0 = f.Value(t - 1e-6);
    const double v1 = f.Value(t);
    const double v2 = f.Value(t + 1e-6);
    const double backward = (v1 - v0) * 1e6;
    const double forward = (v2 - v1) * 1e6;
    const double second = (forward - backward) * 1e6;
    Put(d1, 0.5 * (backward + forward));
    Put(d2, second);
    return second;
}

double SlopeCentralDifference(KrxFunction11& f, double t) {
    double value = 0.0;
    double high = 0.0;
    double low = 0.0;
    f.EvaluateD1(t + 5e-7, &value, &high);
    f.EvaluateD1(t - 5e-7, &value, &low);
    return (high - low) * 1e6;
}

double ValueCentralDifference(KrxFunction11& f, double t) { return (f.Value(t + 5e-7) - f.Value(t - 5e-7)) * 1e6; }
