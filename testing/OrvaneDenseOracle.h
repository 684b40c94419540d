// The tests' own measurement of construction results, apart from the
// operators and from the measurement they report with: the largest value of a
// field (a distance from a closed form, or from an OpenCASCADE twin of the
// inputs) over a result, on a grid of many samples per edge whose maxima are
// refined by golden section. Header only: whoever includes it links the
// kernel, the topology and orvane_occt_peer; never library code.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Surface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace OrvaneDenseOracle {

using Field = std::function<double(const Krx3DPoint&)>;

// Largest value of the field along the parametric curve over [a, b]: a grid
// of `spans` spans, its three largest local maxima refined by golden section
// between their neighbours; `where` receives the point of the largest.
inline double LargestAlong(const std::function<Krx3DPoint(double)>& at, double a, double b, const Field& field,
                           int spans = 2000, Krx3DPoint* where = nullptr) {
    std::vector<double> grid(static_cast<std::size_t>(spans + 1));
    std::vector<double> value(grid.size());
    for (int i = 0; i <= spans; ++i) {
        grid[i] = i == spans ? b : a + (b - a) * i / spans;
        value[i] = field(at(grid[i]));
    }
    std::vector<int> peaks;
    for (int i = 0; i <= spans; ++i) {
        if ((i == 0 || value[i] >= value[i - 1]) && (i == spans || value[i] >= value[i + 1])) peaks.push_back(i);
    }
    std::sort(peaks.begin(), peaks.end(), [&](int x, int y) { return value[x] > value[y]; });
    if (peaks.size() > 3) peaks.resize(3);
    double largest = -std::numeric_limits<double>::infinity();
    double best = a;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int i : peaks) {
        if (value[i] > largest) {
            largest = value[i];
            best = grid[i];
        }
        double lo = grid[std::max(i - 1, 0)];
        double hi = grid[std::min(i + 1, spans)];
        auto f = [&](double t) {
            const double v = field(at(t));
            if (v > largest) {
                largest = v;
                best = t;
            }
            return v;
        };
        double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        double f1 = f(x1), f2 = f(x2);
        for (int k = 0; k < 40; ++k) {
            if (f1 > f2) {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - g * (hi - lo);
                f1 = f(x1);
            } else {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + g * (hi - lo);
                f2 = f(x2);
            }
        }
    }
    if (where != nullptr) *where = at(best);
    return largest;
}

// The same over every edge of a body; -1 for a body without edges.
inline double LargestOverEdges(const HevKrTopBody& body, const Field& field, int spans = 2000,
                               Krx3DPoint* where = nullptr) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdges(edges);
    double largest = -1.0;
    for (const auto& edge : edges) {
        double a = 0.0, b = 0.0;
        edge->GetDomain(a, b);
        Krx3DPoint at;
        const double value = LargestAlong(
            [&](double t) {
                Krx3DPoint p;
                edge->Evaluate(t, p);
                return p;
            },
            a, b, field, spans, &at);
        if (value > largest) {
            largest = value;
            if (where != nullptr) *where = at;
        }
    }
    return largest;
}

inline gp_Pnt Occ(const Krx3DPoint& p) { return gp_Pnt(p[0], p[1], p[2]); }

// Distance from an OpenCASCADE curve: its nearest extremum, or an end point
// when that is nearer (a foot beyond the ends has no extremum).
inline double FromCurve(const Handle(Geom_Curve)& curve, const Krx3DPoint& point) {
    const gp_Pnt p = Occ(point);
    double best = std::min(p.Distance(curve->Value(curve->FirstParameter())),
                           p.Distance(curve->Value(curve->LastParameter())));
    GeomAPI_ProjectPointOnCurve projection(p, curve);
    if (projection.NbPoints() > 0) best = std::min(best, projection.LowerDistance());
    return best;
}

// Distance from an OpenCASCADE surface (its nearest extremum); infinity
// when the projection finds none.
inline double FromSurface(const Handle(Geom_Surface)& surface, const Krx3DPoint& point) {
    GeomAPI_ProjectPointOnSurf projection(Occ(point), surface);
    return projection.NbPoints() > 0 ? projection.LowerDistance() : std::numeric_limits<double>::infinity();
}

// The host curve as an OpenCASCADE B-spline (same poles, weights and knots).
inline Handle(Geom_BSplineCurve) Twin(const ON_NurbsCurve& c) {
    const int n = c.CVCount();
    TColgp_Array1OfPnt poles(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 0; i < n; ++i) {
        ON_3dPoint p;
        c.GetCV(i, p);
        poles(i + 1) = gp_Pnt(p.x, p.y, p.z);
        weights(i + 1) = c.IsRational() ? c.Weight(i) : 1.0;
    }
    // The host leaves out one copy of each end knot.
    std::vector<double> flat{c.Knot(0)};
    for (int i = 0; i < c.KnotCount(); ++i) flat.push_back(c.Knot(i));
    flat.push_back(c.Knot(c.KnotCount() - 1));
    std::vector<double> distinct;
    std::vector<int> mult;
    for (double k : flat) {
        if (!distinct.empty() && std::fabs(k - distinct.back()) < 1e-12) {
            ++mult.back();
        } else {
            distinct.push_back(k);
            mult.push_back(1);
        }
    }
    TColStd_Array1OfReal knots(1, static_cast<int>(distinct.size()));
    TColStd_Array1OfInteger mults(1, static_cast<int>(distinct.size()));
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        knots(static_cast<int>(i) + 1) = distinct[i];
        mults(static_cast<int>(i) + 1) = mult[i];
    }
    if (c.IsRational()) return new Geom_BSplineCurve(poles, weights, knots, mults, c.Order() - 1);
    return new Geom_BSplineCurve(poles, knots, mults, c.Order() - 1);
}

}  // namespace OrvaneDenseOracle
