// Stands in for the host SDK: small pieces shared by the stand-in's curve classes
// (domain checks and clipping, parameter arrays of piecewise curves, the output
// rows of Evaluate).
#pragma once

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_point.h"

#include <algorithm>
#include <cmath>

namespace zh {

// True when [t0, t1] can be a curve's domain: finite and increasing.
inline bool IsDomainOk(double t0, double t1)
{
    return t0 < t1 && std::isfinite(t0) && std::isfinite(t1);
}

// [lo, hi]: the domain d, narrowed to sub_domain when one is given. False for an
// invalid sub_domain or one that misses d.
inline bool ClipToSubDomain(const ON_Interval& d, const ON_Interval* sub_domain, double* lo, double* hi)
{
    double a = d[0], b = d[1];
    if (sub_domain) {
        if (!sub_domain->IsValid()) return false;
        a = std::fmax(a, sub_domain->Min());
        b = std::fmin(b, sub_domain->Max());
        if (!(a <= b)) return false;
    }
    *lo = a;
    *hi = b;
    return true;
}

// The share of the domain d that sub_domain covers (1 without one), for curves whose
// speed is constant. False for an invalid sub_domain or one that misses d.
inline bool CoveredFraction(const ON_Interval& d, const ON_Interval* sub_domain, double* f)
{
    *f = 1.0;
    if (sub_domain) {
        if (!sub_domain->IsValid()) return false;
        const double a = std::fmax(d[0], sub_domain->Min()), b = std::fmin(d[1], sub_domain->Max());
        if (!(a <= b)) return false;
        *f = (b - a) / d.Length();
    }
    return true;
}

// Span vector of a one-span curve.
inline bool OneSpanVector(const ON_Interval& d, double* knots)
{
    if (!knots) return false;
    knots[0] = d[0];
    knots[1] = d[1];
    return true;
}

// Piecewise curves keep increasing break parameters t[0..n-1]; these act on them.

inline ON_Interval BreakDomain(const ON_SimpleArray<double>& t)
{
    if (t.Count() < 2) return ON_Interval();
    return ON_Interval(t[0], t[t.Count() - 1]);
}

// Maps the breaks linearly onto [t0, t1], the ends exactly.
inline bool SetBreakDomain(ON_SimpleArray<double>& t, double t0, double t1)
{
    const ON_Interval d = BreakDomain(t);
    if (!d.IsIncreasing() || !IsDomainOk(t0, t1)) return false;
    const int n = t.Count();
    for (int i = 0; i < n; ++i)
        t[i] = i == 0 ? t0 : (i == n - 1 ? t1 : t0 + (t[i] - d[0]) * (t1 - t0) / d.Length());
    return true;
}

// The breaks of the reversed curve: t -> -t, order reversed.
inline void ReverseBreaks(ON_SimpleArray<double>& t)
{
    t.Reverse();
    for (int i = 0; i < t.Count(); ++i) t[i] = -t[i];
}

// Index i of the piece [t[i], t[i+1]] used at s; at a break, side < 0 takes the piece
// ending there, else the one starting there. Outside, the first or last piece.
inline int BreakPiece(const ON_SimpleArray<double>& t, double s, int side)
{
    const int n = t.Count();
    const double* ts = t.Array();
    const int i = side < 0 ? static_cast<int>(std::lower_bound(ts, ts + n, s) - ts) - 1
                           : static_cast<int>(std::upper_bound(ts, ts + n, s) - ts) - 1;
    return std::max(0, std::min(i, n - 2));
}

// Evaluate's rows for a straight piece: point p, constant derivative d, zero above.
inline void WriteLinearRows(const ON_3dPoint& p, const ON_3dVector& d, int dim, int der_count, int v_stride,
                            double* v)
{
    for (int c = 0; c < dim; ++c) v[c] = p[c];
    if (der_count >= 1)
        for (int c = 0; c < dim; ++c) v[v_stride + c] = d[c];
    for (int k = 2; k <= der_count; ++k)
        for (int c = 0; c < dim; ++c) v[k * v_stride + c] = 0.0;
}

// Chain rule for a linear change of parameter with ds/dt = k: derivative n times k^n.
inline void ScaleDerivativeRows(double k, int dim, int der_count, int v_stride, double* v)
{
    double f = k;
    for (int n = 1; n <= der_count; ++n, f *= k)
        for (int j = 0; j < dim; ++j) v[n * v_stride + j] *= f;
}

}  // namespace zh
