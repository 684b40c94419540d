// Random NURBS geometry for the host stand-in's tests, and its OpenCASCADE twin.
#pragma once

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <random>
#include <vector>

namespace zhtest {

// Knots in the host layout: ends repeated order - 1 times on [a, b], interior knots with
// the given multiplicities (each below order) at increasing random values.
inline std::vector<double> MakeKnots(std::mt19937& rng, int order, const std::vector<int>& mults, double a, double b)
{
    // Gaps of at least 0.3 before scaling keep the cuts strictly increasing and away from both
    // ends.
    std::uniform_real_distribution<double> gap(0.3, 1.0);
    std::vector<double> cuts;
    double acc = 0.0;
    std::vector<double> g;
    // One gap more than there are interior knots: the last one separates the final cut from b.
    // With two cuts on [0, 1] and gaps 0.4, 0.4, 0.8, the total is 1.6 and the cuts fall at 0.25
    // and 0.5.
    for (size_t i = 0; i <= mults.size(); ++i) g.push_back(gap(rng));
    double total = 0.0;
    for (double x : g) total += x;
    for (size_t i = 0; i < mults.size(); ++i) {
        acc += g[i];
        cuts.push_back(a + (b - a) * acc / total);
    }
    // For order 4, multiplicities {1, 2} and those cuts, the result is 0, 0, 0, 0.25, 0.5, 0.5, 1,
    // 1, 1.
    std::vector<double> k(static_cast<size_t>(order - 1), a);
    for (size_t i = 0; i < mults.size(); ++i)
        for (int m = 0; m < mults[i]; ++m) k.push_back(cuts[i]);
    for (int i = 0; i < order - 1; ++i) k.push_back(b);
    return k;
}

// A random 3-D curve with the given interior multiplicities; weights in [0.5, 2] when rational.
inline ON_NurbsCurve RandomCurve(std::mt19937& rng, int order, bool rational, const std::vector<int>& mults,
                                 double a = 0.0, double b = 1.0)
{
    const std::vector<double> k = MakeKnots(rng, order, mults, a, b);
    // The host layout has order + n - 2 knots, solved here for n: 9 knots at order 4 give 7
    // control points.
    const int n = static_cast<int>(k.size()) - order + 2;
    ON_NurbsCurve c(3, rational, order, n);
    for (int i = 0; i < c.KnotCount(); ++i) c.SetKnot(i, k[static_cast<size_t>(i)]);
    std::uniform_real_distribution<double> co(-1.0, 1.0), we(0.5, 2.0);
    for (int i = 0; i < n; ++i) {
        // A loosely progressing polygon, so that curves wander but do not collapse.
        const double p[3] = {static_cast<double>(i) * 0.5 + co(rng) * 0.6, co(rng), co(rng)};
        // A weight is drawn only for a rational curve, so switching the flag also shifts all later
        // values taken from the same generator.
        const double w = rational ? we(rng) : 1.0;
        // Homogeneous form: the coordinates are multiplied by the weight, so the projected control
        // point is still p.
        const double h[4] = {p[0] * w, p[1] * w, p[2] * w, w};
        c.SetCV(i, rational ? ON::homogeneous_rational : ON::not_rational, h);
    }
    return c;
}

inline ON_NurbsSurface RandomSurface(std::mt19937& rng, int orderU, int orderV, bool rational,
                                     const std::vector<int>& multsU, const std::vector<int>& multsV)
{
    const std::vector<double> ku = MakeKnots(rng, orderU, multsU, 0.0, 1.0);
    const std::vector<double> kv = MakeKnots(rng, orderV, multsV, -1.0, 2.0);
    const int nu = static_cast<int>(ku.size()) - orderU + 2, nv = static_cast<int>(kv.size()) - orderV + 2;
    ON_NurbsSurface s(3, rational, orderU, orderV, nu, nv);
    for (int i = 0; i < s.KnotCount(0); ++i) s.SetKnot(0, i, ku[static_cast<size_t>(i)]);
    for (int i = 0; i < s.KnotCount(1); ++i) s.SetKnot(1, i, kv[static_cast<size_t>(i)]);
    std::uniform_real_distribution<double> co(-0.4, 0.4), we(0.5, 2.0);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const double p[3] = {i + co(rng), j + co(rng), 1.5 * co(rng)};
            const double w = rational ? we(rng) : 1.0;
            const double h[4] = {p[0] * w, p[1] * w, p[2] * w, w};
            s.SetCV(i, j, rational ? ON::homogeneous_rational : ON::not_rational, h);
        }
    return s;
}

// Distinct knots and multiplicities of a host knot array (one more at each end).
inline void ToOcctKnots(const std::vector<double>& k, TColStd_Array1OfReal*& knots, TColStd_Array1OfInteger*& mults)
{
    std::vector<double> d;
    std::vector<int> m;
    for (size_t i = 0; i < k.size(); ++i) {
        // Exact comparison is enough because MakeKnots repeats a knot by copying the same value.
        // Knots that differ only by rounding would count as distinct.
        if (!d.empty() && k[i] == d.back()) ++m.back();
        else { d.push_back(k[i]); m.push_back(1); }
    }
    // OpenCASCADE needs the multiplicities to sum to poles + degree + 1, two more than the host
    // stores. For a cubic with 7 poles, 3, 1, 2, 3 becomes 4, 1, 2, 4, which sums to 11. The knot
    // array must not be empty.
    m.front() += 1;
    m.back() += 1;
    // Both arrays are allocated here and belong to the caller, who must delete them. Their indices
    // start at 1.
    knots = new TColStd_Array1OfReal(1, static_cast<int>(d.size()));
    mults = new TColStd_Array1OfInteger(1, static_cast<int>(d.size()));
    for (size_t i = 0; i < d.size(); ++i) {
        knots->SetValue(static_cast<int>(i) + 1, d[i]);
        mults->SetValue(static_cast<int>(i) + 1, m[i]);
    }
}

inline Handle(Geom_BSplineCurve) ToOcct(const ON_NurbsCurve& c)
{
    const int n = c.CVCount();
    TColgp_Array1OfPnt poles(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 0; i < n; ++i) {
        ON_3dPoint p;
        // Reading into a 3-D point gives the control point with its weight divided out.
        // OpenCASCADE takes such Cartesian poles and separate weights, so homogeneous coordinates
        // here would apply the weight twice.
        c.GetCV(i, p);
        poles.SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
        weights.SetValue(i + 1, c.Weight(i));
    }
    TColStd_Array1OfReal* knots = nullptr;
    TColStd_Array1OfInteger* mults = nullptr;
    ToOcctKnots(c.m_knot, knots, mults);
    Handle(Geom_BSplineCurve) r = c.IsRational()
                                      ? new Geom_BSplineCurve(poles, weights, *knots, *mults, c.Degree())
                                      : new Geom_BSplineCurve(poles, *knots, *mults, c.Degree());
    // The curve keeps its own copy of the knots and multiplicities, so the temporary arrays can go
    // once it is built.
    delete knots;
    delete mults;
    return r;
}

inline Handle(Geom_BSplineSurface) ToOcct(const ON_NurbsSurface& s)
{
    const int nu = s.CVCount(0), nv = s.CVCount(1);
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    TColStd_Array2OfReal weights(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            ON_3dPoint p;
            s.GetCV(i, j, p);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
            weights.SetValue(i + 1, j + 1, s.Weight(i, j));
        }
    TColStd_Array1OfReal *ku = nullptr, *kv = nullptr;
    TColStd_Array1OfInteger *mu = nullptr, *mv = nullptr;
    // Each direction is converted on its own, since orders and multiplicities may differ between u
    // and v.
    ToOcctKnots(s.m_knot[0], ku, mu);
    ToOcctKnots(s.m_knot[1], kv, mv);
    Handle(Geom_BSplineSurface) r =
        s.IsRational() ? new Geom_BSplineSurface(poles, weights, *ku, *kv, *mu, *mv, s.Degree(0), s.Degree(1))
                       : new Geom_BSplineSurface(poles, *ku, *kv, *mu, *mv, s.Degree(0), s.Degree(1));
    delete ku;
    delete kv;
    delete mu;
    delete mv;
    return r;
}

inline double RelErr(const ON_3dVector& a, const ON_3dVector& b, double scale)
{
    // Relative for scales above 1, absolute otherwise, which avoids dividing by a tiny or zero
    // scale. A difference of 1e-9 gives 1e-11 at scale 100 but stays 1e-9 at scale 0.01.
    return (a - b).Length() / (scale > 1.0 ? scale : 1.0);
}

}  // namespace zhtest
