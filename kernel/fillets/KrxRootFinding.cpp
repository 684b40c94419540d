#include "kernel/fillets/KrxRootFinding.h"

#include "kernel/blends/KrxFunction11.h"

#include <cmath>

namespace {

// Residual range test that also rejects NaN.
bool Within(double r, double low, double high) { return r >= low && r <= high; }

}  // namespace

double FindRootInBracket(KrxFunction11& f, double target, double a, double b, double fa, double fb) {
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
        const double d = (rl - h * dl) * rh * rh - (rh + h * dh) * rl * rl;
        if (d != 0.0) {
            t = tl + h * (1.0 + h * (rh * rh * dl - rl * rl * dh) / d);
        } else {
            t = tl + h;
        }
    }
    return t;
}
