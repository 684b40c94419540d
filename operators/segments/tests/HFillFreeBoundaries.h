// Free four-sided boundaries for the fill's tests and its benchmark: four
// cubics head to tail from corner to corner, each bowed out of its chord
// (sideways away from the middle and up or down) and, with more than one
// span, waved along its length so that every span has its own shape; and the
// largest distance between such boundaries and a patch's border, measured by
// brute force on OpenCASCADE twins, apart from the fill and its figures.
#pragma once

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "operators/segments/tests/HFillTestSupport.h"
#include "testing/KrxTestCurves.h"
#include "testing/OrvaneDenseOracle.h"
#include "testing/OrvaneOcctTwins.h"

namespace HFillFree {

struct Boundary {
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves;
    HFillTest::Handles bodies;
    std::vector<Handle(Geom_BSplineCurve)> twins;
};

// `bow` scales the sideways bow against the side's length, `spans` is the
// number of cubic spans per side, `wave` the height of the wave along a side
// of several spans; `corners` (12 values) the four corners.
inline Boundary MakeBoundary(double bow, int spans, double wave, const std::vector<double>& corners) {
    const double lift[4] = {4.0, -3.0, 6.0, -2.0};
    Krx3DPoint c[4];
    for (int s = 0; s < 4; ++s) c[s] = Krx3DPoint(corners[3 * s], corners[3 * s + 1], corners[3 * s + 2]);
    const double mx = (c[0][0] + c[1][0] + c[2][0] + c[3][0]) / 4, my = (c[0][1] + c[1][1] + c[2][1] + c[3][1]) / 4;
    Boundary out;
    const double pi = std::acos(-1.0);
    for (int s = 0; s < 4; ++s) {
        const Krx3DPoint& a = c[s];
        const Krx3DPoint& b = c[(s + 1) % 4];
        const double length = a.DistanceTo(b);
        double away[2] = {0.5 * (a[0] + b[0]) - mx, 0.5 * (a[1] + b[1]) - my};
        const double n = std::hypot(away[0], away[1]);
        const int count = spans + 3;
        std::vector<double> points;
        for (int k = 0; k < count; ++k) {
            const double t = static_cast<double>(k) / (count - 1);
            const double inner = (k == 0 || k == count - 1) ? 0.0 : 1.0;
            const double side = inner * bow * length * std::sin(pi * t);
            const double up = inner * (lift[s] * std::sin(pi * t) + (spans > 1 ? wave * std::sin(spans * pi * t + s) : 0.0));
            points.insert(points.end(), {a[0] + t * (b[0] - a[0]) + side * away[0] / n,
                                         a[1] + t * (b[1] - a[1]) + side * away[1] / n, a[2] + t * (b[2] - a[2]) + up});
        }
        out.curves.push_back(KrxTestCurves::Polynomial(points, 4));
        out.bodies.push_back(HFillTest::CurveBody(out.curves.back()));
        out.twins.push_back(OrvaneOcctTwins::CurveTwin(*out.curves.back()));
    }
    return out;
}

// A dense polyline of a curve over its domain.
inline std::vector<gp_Pnt> Polyline(const Handle(Geom_Curve) & curve, int samples) {
    std::vector<gp_Pnt> out;
    const double a = curve->FirstParameter(), b = curve->LastParameter();
    for (int i = 0; i <= samples; ++i) out.push_back(curve->Value(a + (b - a) * i / samples));
    return out;
}

// Dense polylines with the bounding box of every run of 64 segments.
struct Polylines {
    static constexpr std::size_t kRun = 64;
    struct Run {
        const std::vector<gp_Pnt>* line;
        std::size_t start, end;
        double lo[3], hi[3];
    };
    std::vector<std::vector<gp_Pnt>> lines;
    std::vector<Run> runs;
    void Index() {
        for (const std::vector<gp_Pnt>& line : lines) {
            for (std::size_t start = 0; start + 1 < line.size(); start += kRun) {
                Run run{&line, start, std::min(start + kRun, line.size() - 1), {1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
                for (std::size_t i = run.start; i <= run.end; ++i) {
                    for (int a = 0; a < 3; ++a) {
                        run.lo[a] = std::min(run.lo[a], line[i].Coord(a + 1));
                        run.hi[a] = std::max(run.hi[a], line[i].Coord(a + 1));
                    }
                }
                runs.push_back(run);
            }
        }
    }
};

// Distance to the nearest segment of the polylines: every segment is
// considered, runs whose bounding box lies farther than the best so far
// being passed over whole (which never changes the answer).
inline double ToPolylines(const Polylines& polylines, const Krx3DPoint& p) {
    const gp_Pnt q(p[0], p[1], p[2]);
    double best = 1e300;
    for (const Polylines::Run& run : polylines.runs) {
        double gap = 0.0;
        for (int a = 0; a < 3; ++a) {
            const double out = p[a] < run.lo[a] ? run.lo[a] - p[a] : (p[a] > run.hi[a] ? p[a] - run.hi[a] : 0.0);
            gap += out * out;
        }
        if (gap >= best) continue;
        const std::vector<gp_Pnt>& line = *run.line;
        for (std::size_t i = run.start; i < run.end; ++i) {
            const gp_Vec d(line[i], line[i + 1]);
            const gp_Vec w(line[i], q);
            const double len = d.SquareMagnitude();
            const double t = len > 0.0 ? std::clamp(w.Dot(d) / len, 0.0, 1.0) : 0.0;
            best = std::min(best, (w - t * d).SquareMagnitude());
        }
    }
    return std::sqrt(best);
}

// Largest distance, both ways, between the boundary curves and the patch's
// four border curves: each searched densely along its curve (refined where
// largest) against a dense polyline of the others. Infinity without a patch.
inline double BorderMiss(const std::vector<Handle(Geom_BSplineCurve)>& sides, const Handle(Geom_BSplineSurface) & patch,
                         int samples = 3000) {
    if (patch.IsNull()) return 1e300;
    double u0, u1, v0, v1;
    patch->Bounds(u0, u1, v0, v1);
    const std::vector<Handle(Geom_Curve)> border{patch->UIso(u0), patch->UIso(u1), patch->VIso(v0), patch->VIso(v1)};
    Polylines borderLines, sideLines;
    for (const Handle(Geom_Curve)& c : border) borderLines.lines.push_back(Polyline(c, samples));
    for (const Handle(Geom_BSplineCurve)& c : sides) sideLines.lines.push_back(Polyline(c, samples));
    borderLines.Index();
    sideLines.Index();
    auto along = [](const Handle(Geom_Curve) & c) {
        return [c](double t) {
            const gp_Pnt p = c->Value(t);
            return Krx3DPoint(p.X(), p.Y(), p.Z());
        };
    };
    double largest = 0.0;
    for (const Handle(Geom_BSplineCurve)& c : sides) {
        largest = std::max(largest, OrvaneDenseOracle::LargestAlong(
                                        along(c), c->FirstParameter(), c->LastParameter(),
                                        [&](const Krx3DPoint& p) { return ToPolylines(borderLines, p); }, 400));
    }
    for (const Handle(Geom_Curve)& c : border) {
        largest = std::max(largest, OrvaneDenseOracle::LargestAlong(
                                        along(c), c->FirstParameter(), c->LastParameter(),
                                        [&](const Krx3DPoint& p) { return ToPolylines(sideLines, p); }, 400));
    }
    return largest;
}

inline Handle(Geom_BSplineSurface) Twin(const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    return surface ? OrvaneOcctTwins::SurfaceTwin(*surface) : Handle(Geom_BSplineSurface)();
}

}  // namespace HFillFree
