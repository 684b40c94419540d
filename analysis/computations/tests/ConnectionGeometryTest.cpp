// The connection-check geometry on joints whose G0 to G3 are known in closed
// form (gaps, plane angles, cylinders, cubic profiles), and on two bicubic
// patches measured independently with OpenCASCADE.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <initializer_list>
#include <vector>

#include "analysis/computations/HevKrConnectionGeometry.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "testing/breps/OrvaneCreaseStrips.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAbs_Shape.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Curve.hxx>
#include <LocalAnalysis_SurfaceContinuity.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

namespace {

constexpr double kCgPi = 3.14159265358979323846;
constexpr double kCgDegrees = 180.0 / kCgPi;

using OrvaneTestBreps::Bilinear;
using OrvaneTestBreps::DomainLoop;

OrvaneTestBreps::Face CgFace(const OrvaneTestBreps::Surface& s) {
    OrvaneTestBreps::Face f;
    f.surface = s;
    f.loops = {DomainLoop(0, 0, 1, 1)};
    return f;
}

// The plane z = 0 over x in [-10, 0], y in [0, 10]; its side u = 1 is the
// edge x = 0.
OrvaneTestBreps::Face CgPlaneA() { return CgFace(Bilinear({-10, 0, 0}, {10, 0, 0}, {0, 10, 0})); }

// A plane leaving the edge x = 0 at `angle` upwards (normal (-sin, 0, cos));
// reversed: the same plane with its parameters swapped (the normal negated).
OrvaneTestBreps::Face CgPlaneB(double angle, bool reversed) {
    const std::array<double, 3> across{10 * std::cos(angle), 0, 10 * std::sin(angle)};
    const std::array<double, 3> along{0, 10, 0};
    return reversed ? CgFace(Bilinear({0, 0, 0}, along, across)) : CgFace(Bilinear({0, 0, 0}, across, along));
}

// A quarter cylinder of radius r about an axis parallel to y through
// (0, ., sign r): it leaves the edge x = 0 tangentially along direction
// `towards` (+1: +x, -1: ends there coming from -x).
OrvaneTestBreps::Face CgCylinder(double r, double towards) {
    OrvaneTestBreps::Surface s;
    s.degreeU = 2;
    s.degreeV = 1;
    s.countU = 3;
    s.countV = 2;
    s.knotsU = {0, 0, 0, 1, 1, 1};
    s.knotsV = {0, 0, 1, 1};
    const double w = std::sqrt(0.5);
    if (towards > 0) {
        s.poles = {{0, 0, 0}, {0, 10, 0}, {r, 0, 0}, {r, 10, 0}, {r, 0, r}, {r, 10, r}};
    } else {
        s.poles = {{-r, 0, r}, {-r, 10, r}, {-r, 0, 0}, {-r, 10, 0}, {0, 0, 0}, {0, 10, 0}};
    }
    s.weights = {1, 1, w, w, 1, 1};
    return CgFace(s);
}

// A cubic profile z = a x^2 + b x^3 over [x0, x1], extruded along y from 0 to
// 10: u along x (one cubic span, exact), v along y.
OrvaneTestBreps::Surface CgCubicPatch(double x0, double x1, double a, double b) {
    const double h = x1 - x0;
    auto f = [&](double x) { return a * x * x + b * x * x * x; };
    auto df = [&](double x) { return 2 * a * x + 3 * b * x * x; };
    const double z[4] = {f(x0), f(x0) + df(x0) * h / 3, f(x1) - df(x1) * h / 3, f(x1)};
    OrvaneTestBreps::Surface s;
    s.degreeU = 3;
    s.degreeV = 1;
    s.countU = 4;
    s.countV = 2;
    s.knotsU = {0, 0, 0, 0, 1, 1, 1, 1};
    s.knotsV = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const double x = x0 + h * i / 3.0;
        s.poles.push_back({x, 0, z[i]});
        s.poles.push_back({x, 10, z[i]});
    }
    return s;
}

// The same profile as a plane curve (y = 0).
ON_NurbsCurve* CgCubicCurve(double x0, double x1, double a, double b) {
    const OrvaneTestBreps::Surface s = CgCubicPatch(x0, x1, a, b);
    auto* c = new ON_NurbsCurve(3, false, 4, 4);
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) {
        c->SetKnot(i, knots[i]);
    }
    for (int i = 0; i < 4; ++i) {
        c->SetCV(i, ON_3dPoint(s.poles[2 * i][0], 0.0, s.poles[2 * i][2]));
    }
    return c;
}

// The angle in degrees between (1, 60000 b1) and (1, 60000 b2), folded into
// [0, 90]: the G3 of two cubic profiles meeting at x = 0, where k' = 6 b.
double CgCubicG3(double b1, double b2) {
    double e = std::fabs(std::atan(60000 * b1) - std::atan(60000 * b2)) * kCgDegrees;
    return std::min(e, 180.0 - e);
}

HevKrRefPtr<HevKrTopBody> CgPair(const OrvaneTestBreps::Face& a, const OrvaneTestBreps::Face& b,
                                 ON_Brep** brepOut = nullptr) {
    OrvaneTestBreps::Description d;
    d.name = "pair";
    d.faces = {a, b};
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    EXPECT_EQ(twins.brep->m_E.Count(), 7) << "the two faces share one edge";
    if (brepOut != nullptr) {
        *brepOut = twins.brep.get();
    }
    return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
}

ON_NurbsSurface* CgSurfaceOf(const HevKrRefPtr<HevKrTopBody>& body, int index) {
    GeometryRef<ON_Brep> brep = GetONBrepOf(body.Get());
    return brep ? ON_NurbsSurface::Cast(brep->m_S[index]) : nullptr;
}

struct CgRun {
    ConnectionPolylineLists lists;
    ContinuityExtremes records;
    bool result = false;
};

struct CgTolerances {
    double g0 = 0.01, g1 = 0.5, g2 = 1.0, g3 = 1.0;
};

CgRun CgMeasure(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies, int samples, CgTolerances tol = {},
                double maximumGap = 1.0, int highestLevel = 3) {
    CgRun run;
    for (auto& r : run.records) {
        r.value = 12345.0;
    }
    run.result = ComputeConnectionPolylines(bodies, samples, false, highestLevel, maximumGap, tol.g0, tol.g1, tol.g2, tol.g3,
                                            run.lists, run.records);
    return run;
}

std::vector<ON_3dPoint> CgPoints(const GeometryRef<ON_PolylineCurve>& c) {
    std::vector<ON_3dPoint> out;
    for (int i = 0; c && i < c->PointCount(); ++i) {
        out.push_back(c->Point(i));
    }
    return out;
}

double CgLength(const GeometryRef<ON_PolylineCurve>& c) {
    const std::vector<ON_3dPoint> p = CgPoints(c);
    return p.size() == 2 ? p[0].DistanceTo(p[1]) : -1.0;
}

bool CgAllFinite(const ConnectionPolylineLists& lists) {
    for (const auto& list : lists) {
        for (const auto& c : list) {
            for (const ON_3dPoint& p : CgPoints(c)) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The smallest distance from p to the curve c(t), t in [0, 1]: a dense scan
// refined by golden sections around the best sample.
template <class F>
double CgBruteDistance(const ON_3dPoint& p, F c) {
    const int n = 4000;
    int best = 0;
    double bestD = 1e300;
    for (int i = 0; i <= n; ++i) {
        const double d = p.DistanceTo(c(double(i) / n));
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    double lo = std::max(0.0, (best - 1.0) / n), hi = std::min(1.0, (best + 1.0) / n);
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int it = 0; it < 200; ++it) {
        const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (p.DistanceTo(c(a)) < p.DistanceTo(c(b))) {
            hi = b;
        } else {
            lo = a;
        }
    }
    return std::min(bestD, p.DistanceTo(c(0.5 * (lo + hi))));
}

// The largest G0, G1 and G2 along one side of an edge, measured densely and
// directly on the OpenCASCADE twins of the faces: `points` even parameters s
// of side 1 (its (u, v) and their derivative by s from uv1), each point's
// foot on side 2 by a Gauss-Newton descent along side 2's (u, v)(w) from
// w = s (points whose foot falls beyond side 2's ends are left out, as the
// check leaves them), the normals and the normal curvatures across from the
// surfaces' derivatives (the direction across is tangent x normal of side 1).
struct CgDenseFigures {
    double g[3] = {0.0, 0.0, 0.0};
};

struct CgSideParameters {
    std::function<void(double s, double uv[2], double duv[2])> at;
};

double CgNormalCurvature(const gp_Vec& su, const gp_Vec& sv, const gp_Vec& suu, const gp_Vec& suv,
                         const gp_Vec& svv, const gp_Vec& direction, gp_Vec& normal) {
    normal = su.Crossed(sv);
    normal.Normalize();
    const double e = su.Dot(su), f = su.Dot(sv), g = sv.Dot(sv);
    const double p = su.Dot(direction), q = sv.Dot(direction), det = e * g - f * f;
    const double a = (g * p - f * q) / det, b = (e * q - f * p) / det;
    const gp_Vec d1 = su * a + sv * b;
    const gp_Vec d2 = suu * (a * a) + suv * (2 * a * b) + svv * (b * b);
    return normal.Dot(d2) / d1.Dot(d1);
}

CgDenseFigures CgDenseScan(const Handle(Geom_BSplineSurface)& a, const CgSideParameters& one,
                           const Handle(Geom_BSplineSurface)& b, const CgSideParameters& two, int points) {
    CgDenseFigures out;
    for (int k = 0; k < points; ++k) {
        const double s = static_cast<double>(k) / (points - 1);
        double uv[2], duv[2];
        one.at(s, uv, duv);
        gp_Pnt P1;
        gp_Vec su, sv, suu, suv, svv;
        a->D2(uv[0], uv[1], P1, su, sv, suu, svv, suv);
        const gp_Vec tangent = su * duv[0] + sv * duv[1];
        // The foot on side 2.
        double w = s, wuv[2], wduv[2];
        gp_Pnt P2;
        gp_Vec tu, tv, tuu, tuv, tvv;
        bool inside = true;
        for (int it = 0; it < 60 && inside; ++it) {
            two.at(w, wuv, wduv);
            b->D1(wuv[0], wuv[1], P2, tu, tv);
            const gp_Vec c1 = tu * wduv[0] + tv * wduv[1];
            const double step = c1.Dot(gp_Vec(P1, P2)) / c1.Dot(c1);
            w -= step;
            inside = w >= -1e-12 && w <= 1.0 + 1e-12;
            if (std::fabs(step) < 1e-15) {
                break;
            }
        }
        if (!inside) {
            continue;
        }
        two.at(w, wuv, wduv);
        b->D2(wuv[0], wuv[1], P2, tu, tv, tuu, tvv, tuv);
        gp_Vec n1, n2;
        const gp_Vec across = tangent.Crossed(su.Crossed(sv));
        const double k1 = CgNormalCurvature(su, sv, suu, suv, svv, across, n1);
        double k2 = CgNormalCurvature(tu, tv, tuu, tuv, tvv, across, n2);
        if (n1.Dot(n2) < 0.0) {
            k2 = -k2;
        }
        double angle = n1.Angle(n2) * kCgDegrees;
        angle = std::min(angle, 180.0 - angle);
        const double larger = std::max(std::fabs(k1), std::fabs(k2));
        const double g2 = larger > 1e-6 && std::fabs(k1 - k2) > 1e-6 ? 100.0 * std::fabs(k1 - k2) / larger : 0.0;
        out.g[0] = std::max(out.g[0], P1.Distance(P2));
        out.g[1] = std::max(out.g[1], angle);
        out.g[2] = std::max(out.g[2], g2);
    }
    return out;
}

// Side u = constant of a patch, running along v.
CgSideParameters CgIsoSide(double u) {
    return {[u](double s, double uv[2], double duv[2]) {
        uv[0] = u;
        uv[1] = s;
        duv[0] = 0.0;
        duv[1] = 1.0;
    }};
}

// What the check promises of its largest figures: within a hundredth of the
// level's tolerance or a thousandth of the figure of the largest there is.
double CgSearchSlack(double tolerance, double figure) { return std::max(0.01 * tolerance, 1e-3 * figure) + 1e-9; }

// Whether the figures found up to G`upTo` are those of the dense scan one
// way round or the other (each side sampled against the other), within the
// search's slack.
bool CgFoundEitherWay(const double (&found)[3], const CgDenseFigures (&dense)[2], const double* tolerance,
                      int upTo = 2) {
    for (int way = 0; way < 2; ++way) {
        bool all = true;
        for (int m = 0; m <= upTo; ++m) {
            all = all && std::fabs(found[m] - dense[way].g[m]) <= CgSearchSlack(tolerance[m], dense[way].g[m]);
        }
        if (all) return true;
    }
    return false;
}

std::string CgAgainst(const double (&found)[3], const CgDenseFigures (&dense)[2]) {
    std::ostringstream out;
    out << found[0] << " " << found[1] << " " << found[2] << " against " << dense[0].g[0] << " " << dense[0].g[1]
        << " " << dense[0].g[2] << " or " << dense[1].g[0] << " " << dense[1].g[1] << " " << dense[1].g[2];
    return out.str();
}

// The largest figures of a dense scan of every edge of a crease strip, each
// way round (20,000 points an edge).
void CgDenseOfStrip(const OrvaneTestBreps::Description& d, int edges, CgDenseFigures (&dense)[2]) {
    std::vector<Handle(Geom_BSplineSurface)> surfaces;
    for (const OrvaneTestBreps::Face& f : d.faces) {
        surfaces.push_back(OrvaneTestBreps::ToOcctSurface(f.surface));
    }
    for (int e = 0; e < edges; ++e) {
        for (int way = 0; way < 2; ++way) {
            const CgDenseFigures f =
                way == 0 ? CgDenseScan(surfaces[e], CgIsoSide(1.0), surfaces[e + 1], CgIsoSide(0.0), 20000)
                         : CgDenseScan(surfaces[e + 1], CgIsoSide(0.0), surfaces[e], CgIsoSide(1.0), 20000);
            for (int m = 0; m < 3; ++m) {
                dense[way].g[m] = std::max(dense[way].g[m], f.g[m]);
            }
        }
    }
}

// The strip checked at each sample count: its largest G0, G1 and G2 those
// of the dense scan either way round, and a record failing where, and only
// where, its figure exceeds the tolerance.
void CgExpectDenseLargestAt(const OrvaneTestBreps::Description& d, const CgDenseFigures (&dense)[2],
                            std::initializer_list<int> sampleCounts) {
    const CgTolerances tol;
    const double tolerance[3] = {tol.g0, tol.g1, tol.g2};
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
    for (const int samples : sampleCounts) {
        SCOPED_TRACE(samples);
        const CgRun run = CgMeasure({body}, samples);
        const double found[3] = {std::fabs(run.records[0].value), std::fabs(run.records[1].value),
                                 std::fabs(run.records[2].value)};
        EXPECT_TRUE(CgFoundEitherWay(found, dense, tolerance)) << CgAgainst(found, dense);
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(run.records[m].value > 0.0, found[m] > tolerance[m]) << m;
        }
    }
}

// The edge and the side of it a tooth starts on: every side of the strip's
// edges within reach of the tooth's start (sides far off by a coarse scan are
// not scanned densely); found counts them, one where the start is clear.
struct ToothStart {
    int found = 0;
    std::size_t edge = 0;
    bool onFirst = true;
    // The face the tooth starts on and the face across the edge.
    std::size_t From() const { return onFirst ? edge : edge + 1; }
    std::size_t Across() const { return onFirst ? edge + 1 : edge; }
    // Where the face across meets the edge: its side at u = 0 or u = 1.
    double AcrossSide() const { return onFirst ? 0.0 : 1.0; }
};

// The side of surface f at u = side, as a curve over [0, 1].
inline auto SidesOf(const std::vector<Handle(Geom_BSplineSurface)>& surfaces) {
    return [&surfaces](std::size_t f, double side) {
        return [&surfaces, f, side](double t) {
            const gp_Pnt q = surfaces[f]->Value(side, t);
            return ON_3dPoint(q.X(), q.Y(), q.Z());
        };
    };
}

template <class SideOf>
ToothStart StartOfTooth(const ON_3dPoint& start, std::size_t faces, const SideOf& sideOf) {
    ToothStart s;
    for (std::size_t e = 0; e + 1 < faces; ++e) {
        for (const bool first : {true, false}) {
            const auto side = first ? sideOf(e, 1.0) : sideOf(e + 1, 0.0);
            double coarse = 1e300;
            for (int i = 0; i <= 50; ++i) coarse = std::min(coarse, start.DistanceTo(side(i / 50.0)));
            if (coarse < 1.0 && CgBruteDistance(start, side) < 1e-9) {
                ++s.found;
                s.edge = e;
                s.onFirst = first;
            }
        }
    }
    return s;
}

}  // namespace

TEST(ConnectionGeometry, GapInTheMiddleOfAnEdgeGivesRunsWithinG0Within) {
    // Face B's side at the edge bulges into B by 0.2 v (1 - v) (0.05 at the
    // middle): only the middle samples exceed a G0 tolerance of 0.01.
    OrvaneTestBreps::Surface b;
    b.degreeU = 1;
    b.degreeV = 2;
    b.countU = 2;
    b.countV = 3;
    b.knotsU = {0, 0, 1, 1};
    b.knotsV = {0, 0, 0, 1, 1, 1};
    b.poles = {{0, 0, 0}, {0, 5, 0}, {0, 10, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}};
    HevKrRefPtr<HevKrTopBody> body = CgPair(CgPlaneA(), CgFace(b));
    ON_NurbsSurface* sb = CgSurfaceOf(body, 1);
    ASSERT_NE(sb, nullptr);
    sb->SetCV(0, 1, ON_3dPoint(0.1, 5, 0));
    auto bulge = [sb](double v) { return sb->PointAt(0.0, v); };
    auto line = [](double v) { return ON_3dPoint(0, 10 * v, 0); };

    const CgRun run = CgMeasure({body}, 21);
    ASSERT_TRUE(run.result);
    ASSERT_EQ(run.lists[0].size(), 2u);
    ASSERT_EQ(run.lists[1].size(), 1u);
    for (int l = 2; l < 9; ++l) {
        if (l != 5) {
            EXPECT_TRUE(run.lists[l].empty()) << l;
        }
    }
    const auto first = CgPoints(run.lists[0][0]);
    const auto middle = CgPoints(run.lists[1][0]);
    const auto last = CgPoints(run.lists[0][1]);
    // Samples 0-1 within, 2-18 beyond, 19-20 within; neighbours share a point.
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(middle.size(), 18u);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(first.back().DistanceTo(middle.front()), 0.0);
    EXPECT_EQ(middle.back().DistanceTo(last.front()), 0.0);

    // A tooth at every sample whose gap exceeds 0.01, each as long as the gap
    // measured by brute force to the other side.
    ASSERT_EQ(run.lists[5].size(), 17u);
    for (const auto& tooth : run.lists[5]) {
        const ON_3dPoint p = CgPoints(tooth)[0];
        const double gap = std::max(CgBruteDistance(p, bulge), CgBruteDistance(p, line));
        EXPECT_GT(gap, 0.01);
        EXPECT_NEAR(CgLength(tooth), gap, 1e-9);
    }
    EXPECT_NEAR(run.records[0].value, 0.05, 1e-6);
    EXPECT_NEAR(run.records[0].y, 5.0, 1e-9);
    for (int m = 1; m < 4; ++m) {
        EXPECT_LE(run.records[m].value, 0.0) << m;
        EXPECT_GT(run.records[m].value, -1e-9) << m;
    }
}

TEST(ConnectionGeometry, PlanesAtAnAngleGiveThatAngleOnBothOrientations) {
    const double angle = 2.0 / kCgDegrees;
    for (bool reversed : {false, true}) {
        const CgRun run = CgMeasure({CgPair(CgPlaneA(), CgPlaneB(angle, reversed))}, 20);
        ASSERT_TRUE(run.result);
        // Every sample fails G1 first: one G1 run along the whole edge.
        ASSERT_EQ(run.lists[2].size(), 1u) << reversed;
        EXPECT_EQ(CgPoints(run.lists[2][0]).size(), 20u);
        ASSERT_EQ(run.lists[6].size(), 20u);
        for (const auto& tooth : run.lists[6]) {
            EXPECT_NEAR(CgLength(tooth) / 50.0, 2.0, 1e-9) << reversed;
        }
        EXPECT_NEAR(run.records[1].value, 2.0, 1e-9);
        EXPECT_TRUE(run.lists[5].empty() && run.lists[7].empty() && run.lists[8].empty());
    }
}

TEST(ConnectionGeometry, CylindersGiveTheRelativeCurvatureDifference) {
    struct Case {
        const char* name;
        OrvaneTestBreps::Face a, b;
        double g2;
    };
    const Case cases[] = {
        {"cylinder of radius 50 on a plane", CgPlaneA(), CgCylinder(50, 1), 100.0},
        {"cylinders of radii 40 and 50", CgCylinder(40, -1), CgCylinder(50, 1), 20.0},
    };
    for (const Case& c : cases) {
        const CgRun run = CgMeasure({CgPair(c.a, c.b)}, 20);
        ASSERT_TRUE(run.result) << c.name;
        EXPECT_LT(std::fabs(run.records[0].value), 1e-9) << c.name;
        EXPECT_LT(std::fabs(run.records[1].value), 1e-6) << c.name;
        EXPECT_NEAR(run.records[2].value, c.g2, 1e-6 * c.g2) << c.name;
        ASSERT_EQ(run.lists[7].size(), 20u) << c.name;
        for (const auto& tooth : run.lists[7]) {
            EXPECT_NEAR(CgLength(tooth), c.g2, 1e-6 * c.g2) << c.name;
        }
        ASSERT_EQ(run.lists[3].size(), 1u) << c.name;
    }
}

TEST(ConnectionGeometry, CubicProfilesDifferOnlyInTheCurvatureSlope) {
    // z = a x^2 + b x^3 on both sides of x = 0: same point, tangent and
    // curvature 2a; the arc-length rate of curvature there is 6 b.
    const double a = 0.02, b1 = 1e-4, b2 = -5e-5;
    const double g3 = CgCubicG3(b1, b2);
    const CgRun run = CgMeasure(
        {CgPair(CgFace(CgCubicPatch(-10, 0, a, b1)), CgFace(CgCubicPatch(0, 10, a, b2)))}, 20);
    ASSERT_TRUE(run.result);
    EXPECT_LT(std::fabs(run.records[0].value), 1e-9);
    EXPECT_LT(std::fabs(run.records[1].value), 1e-7);
    EXPECT_EQ(run.records[2].value, 0.0);
    EXPECT_NEAR(run.records[3].value, g3, 1e-6);
    ASSERT_EQ(run.lists[8].size(), 20u);
    for (const auto& tooth : run.lists[8]) {
        EXPECT_NEAR(CgLength(tooth) / (50.0 * kCgPi / 180.0), g3, 1e-6);
    }

    // The same profiles as two curves of one chain: one joint, G0 to G2
    // markers within tolerance, the G3 marker failing.
    for (bool reversedSecond : {false, true}) {
        auto* chain = new ON_PolyCurve();
        chain->Append(CgCubicCurve(-10, 0, a, b1));
        ON_NurbsCurve* second = CgCubicCurve(0, 10, a, b2);
        if (reversedSecond) {
            second->Reverse();
        }
        chain->Append(second);
        const CgRun joint = CgMeasure({MakeBodyFromObject(GeometryRef<ON_Object>::Owning(chain))}, 20);
        ASSERT_TRUE(joint.result);
        EXPECT_EQ(joint.lists[0].size(), 3u);
        ASSERT_EQ(joint.lists[4].size(), 1u);
        EXPECT_LT(std::fabs(joint.records[0].value), 1e-12);
        EXPECT_LT(std::fabs(joint.records[1].value), 1e-9);
        EXPECT_EQ(joint.records[2].value, 0.0);
        // The slopes are compared as they come: a second curve running the
        // other way turns its slope round.
        EXPECT_NEAR(joint.records[3].value, reversedSecond ? CgCubicG3(b1, -b2) : g3, 1e-6) << reversedSecond;
        // The markers lie on the tangent line through the joint, L = 1/20 of
        // the first curve's length apart.
        const auto g3Marker = CgPoints(joint.lists[4][0]);
        ASSERT_EQ(g3Marker.size(), 2u);
        EXPECT_NEAR(g3Marker[0].z, 0.0, 1e-12);
        EXPECT_NEAR(g3Marker[1].z, 0.0, 1e-12);
    }
}

TEST(ConnectionGeometry, BicubicPatchesAgainstOpenCascade) {
    // Two bicubic patches over x < 0 and x > 0 sharing the edge x = 0 (a
    // cubic in y and z), the second leaving it at 70 degrees at y = 0
    // turning to 110 degrees at y = 10, both with waves of their own; the
    // second lifted by 0.02 so that the gap is not zero.
    auto edge = [](double t) { return std::array<double, 3>{0.0, 10 * t, 0.5 * std::sin(3 * t)}; };
    OrvaneTestBreps::Surface s1, s2;
    for (OrvaneTestBreps::Surface* s : {&s1, &s2}) {
        s->degreeU = s->degreeV = 3;
        s->countU = s->countV = 4;
        s->knotsU = s->knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double t = j / 3.0;
            const std::array<double, 3> e = edge(t);
            const double wave = 0.3 * std::sin(1.7 * i + 2.3 * j);
            // s1: u from x = -10 up to the edge (i = 3).
            const double x1 = -10.0 + 10.0 * i / 3.0;
            s1.poles.push_back(i == 3 ? e : std::array<double, 3>{x1, e[1], e[2] + (i < 3 ? wave : 0)});
            // s2: u from the edge (i = 0) out at the angle of its row.
            const double phi = (70.0 + 40.0 * t) / kCgDegrees;
            const double r = 10.0 * i / 3.0;
            s2.poles.push_back(i == 0 ? e
                                      : std::array<double, 3>{r * std::cos(phi), e[1], e[2] + r * std::sin(phi) +
                                                                                          0.5 * wave});
        }
    }
    HevKrRefPtr<HevKrTopBody> body = CgPair(CgFace(s1), CgFace(s2));
    ON_NurbsSurface* lifted = CgSurfaceOf(body, 1);
    ASSERT_NE(lifted, nullptr);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            ON_3dPoint p;
            lifted->GetCV(i, j, p);
            p.z += 0.02;
            lifted->SetCV(i, j, p);
        }
    }
    for (auto& p : s2.poles) {
        p[2] += 0.02;
    }
    const Handle(Geom_BSplineSurface) o1 = OrvaneTestBreps::ToOcctSurface(s1);
    const Handle(Geom_BSplineSurface) o2 = OrvaneTestBreps::ToOcctSurface(s2);
    const Handle(Geom_Curve) side1 = o1->UIso(1.0);
    const Handle(Geom_Curve) side2 = o2->UIso(0.0);

    // Every level fails at every measured sample: teeth of the four levels
    // at the same samples, in sample order.
    CgTolerances tol;
    tol.g0 = tol.g1 = tol.g2 = tol.g3 = 1e-12;
    const CgRun run = CgMeasure({body}, 20, tol);
    ASSERT_TRUE(run.result);
    // The lifted side is shorter across the ends: the normal feet of the two
    // end samples fall beyond its ends, so those are not measured (the peer
    // finds no orthogonal foot near them either); the 18 inner ones fail
    // every level.
    for (double y : {0.0, 10.0}) {
        const gp_Pnt end = side1->Value(y == 0.0 ? side1->FirstParameter() : side1->LastParameter());
        GeomAPI_ProjectPointOnCurve beyond(end, side2);
        for (int i = 1; i <= beyond.NbPoints(); ++i) {
            EXPECT_GT(beyond.Distance(i), 0.1) << y;
        }
    }
    ASSERT_EQ(run.lists[5].size(), 18u);
    ASSERT_EQ(run.lists[6].size(), 18u);
    ASSERT_EQ(run.lists[7].size(), 18u);
    ASSERT_EQ(run.lists[1].size(), 1u);
    double g1Min = 1e9, g1Max = 0.0;
    for (std::size_t k = 0; k < 18; ++k) {
        const std::vector<ON_3dPoint> g0 = CgPoints(run.lists[5][k]);
        const ON_3dPoint p1 = g0[0];
        EXPECT_EQ(p1.DistanceTo(CgPoints(run.lists[6][k])[0]), 0.0);
        // Which side the sample lies on is the order of the edge's trims: the
        // peer finds it by the point's distance to each side.
        GeomAPI_ProjectPointOnCurve on1(gp_Pnt(p1.x, p1.y, p1.z), side1);
        GeomAPI_ProjectPointOnCurve on2(gp_Pnt(p1.x, p1.y, p1.z), side2);
        ASSERT_GT(on1.NbPoints(), 0);
        ASSERT_GT(on2.NbPoints(), 0);
        const bool firstIsOne = on1.LowerDistance() < on2.LowerDistance();
        const Handle(Geom_BSplineSurface)& sa = firstIsOne ? o1 : o2;
        const Handle(Geom_BSplineSurface)& sb = firstIsOne ? o2 : o1;
        const double ua = firstIsOne ? 1.0 : 0.0, ub = firstIsOne ? 0.0 : 1.0;
        const double va = firstIsOne ? on1.LowerDistanceParameter() : on2.LowerDistanceParameter();
        // The foot on the other side: the normal projection onto its edge
        // side nearest to the measured foot.
        const ON_3dPoint p2 = g0[1];
        GeomAPI_ProjectPointOnCurve foot(gp_Pnt(p1.x, p1.y, p1.z), firstIsOne ? side2 : side1);
        double vb = foot.LowerDistanceParameter(), bestFoot = 1e9;
        for (int i = 1; i <= foot.NbPoints(); ++i) {
            const double d = foot.Point(i).Distance(gp_Pnt(p2.x, p2.y, p2.z));
            if (d < bestFoot) {
                bestFoot = d;
                vb = foot.Parameter(i);
            }
        }
        EXPECT_LT(bestFoot, 1e-7) << k;

        LocalAnalysis_SurfaceContinuity peer(sa, ua, va, sb, ub, vb, GeomAbs_G1);
        ASSERT_TRUE(peer.IsDone()) << k;
        EXPECT_NEAR(CgLength(run.lists[5][k]), peer.C0Value(), 1e-7) << k;
        double peerAngle = peer.G1Angle() * kCgDegrees;
        peerAngle = std::min(peerAngle, 180.0 - peerAngle);
        const double g1 = CgLength(run.lists[6][k]) / 50.0;
        EXPECT_NEAR(g1, peerAngle, 1e-6) << k;
        g1Min = std::min(g1Min, g1);
        g1Max = std::max(g1Max, g1);

        // G2: the normal curvatures across the edge by Euler's formula from
        // the principal curvatures and directions of each side.
        GeomLProp_SLProps pa(sa, ua, va, 2, 1e-12), pb(sb, ub, vb, 2, 1e-12);
        ASSERT_TRUE(pa.IsCurvatureDefined() && pb.IsCurvatureDefined()) << k;
        const gp_Vec tangent = pa.D1V();
        const gp_Vec across = tangent.Crossed(gp_Vec(pa.Normal()));
        auto normalCurvature = [](GeomLProp_SLProps& props, const gp_Vec& direction) {
            const gp_Vec n(props.Normal());
            gp_Vec d = direction - n * direction.Dot(n);
            d.Normalize();
            gp_Dir dmax, dmin;
            props.CurvatureDirections(dmax, dmin);
            const double c = d.Dot(gp_Vec(dmax));
            return props.MaxCurvature() * c * c + props.MinCurvature() * (1.0 - c * c);
        };
        // Signed: side b's curvature against side a's normal.
        const double ka = normalCurvature(pa, across);
        const double kb = normalCurvature(pb, across) * (pa.Normal().Dot(pb.Normal()) < 0.0 ? -1.0 : 1.0);
        const double g2 = 100.0 * std::fabs(ka - kb) / std::max(std::fabs(ka), std::fabs(kb));
        EXPECT_NEAR(CgLength(run.lists[7][k]), g2, 1e-6 * std::max(1.0, g2)) << k;
    }
    // The angle runs from 70 up to 90 and back down (folded) along the edge.
    EXPECT_LT(g1Min, 75.0);
    EXPECT_GT(g1Max, 85.0);
}

// z = a(y) x^2 over [x0, x1] x [0, 10] with a running linearly from a0 at
// y = 0 to a1 at y = 10: degree 2 along x, 1 along y, exact.
OrvaneTestBreps::Surface CgParabolaPatch(double x0, double x1, double a0, double a1) {
    OrvaneTestBreps::Surface s;
    s.degreeU = 2;
    s.degreeV = 1;
    s.countU = 3;
    s.countV = 2;
    s.knotsU = {0, 0, 0, 1, 1, 1};
    s.knotsV = {0, 0, 1, 1};
    const double xm = 0.5 * (x0 + x1);
    for (int i = 0; i < 3; ++i) {
        const double x = i == 0 ? x0 : (i == 1 ? xm : x1);
        for (int j = 0; j < 2; ++j) {
            // The Bernstein coefficients of a x^2: a x0^2, a x0 x1, a x1^2.
            const double a = j == 0 ? a0 : a1;
            const double z = i == 0 ? a * x0 * x0 : (i == 1 ? a * x0 * x1 : a * x1 * x1);
            s.poles.push_back({x, 10.0 * j, z});
        }
    }
    return s;
}

// The same surface with its parameters swapped: its normal points the other
// way.
OrvaneTestBreps::Surface CgSwapped(const OrvaneTestBreps::Surface& s) {
    OrvaneTestBreps::Surface t = s;
    std::swap(t.degreeU, t.degreeV);
    std::swap(t.countU, t.countV);
    std::swap(t.knotsU, t.knotsV);
    for (int i = 0; i < s.countU; ++i) {
        for (int j = 0; j < s.countV; ++j) {
            t.poles[j * s.countU + i] = s.poles[i * s.countV + j];
        }
    }
    return t;
}

// The signed normal curvature of an OpenCASCADE surface at the point nearest
// to p, along the direction, by Euler's formula; its unit normal to `normal`.
double CgPeerNormalCurvature(const Handle(Geom_BSplineSurface)& s, const gp_Pnt& p, const gp_Vec& direction,
                             gp_Dir& normal) {
    GeomAPI_ProjectPointOnSurf foot(p, s);
    double u = 0.0, v = 0.0;
    foot.LowerDistanceParameters(u, v);
    GeomLProp_SLProps props(s, u, v, 2, 1e-12);
    normal = props.Normal();
    const gp_Vec n(normal);
    gp_Vec d = direction - n * direction.Dot(n);
    d.Normalize();
    if (props.IsUmbilic()) {
        return props.MaxCurvature();
    }
    gp_Dir dmax, dmin;
    props.CurvatureDirections(dmax, dmin);
    const double c = d.Dot(gp_Vec(dmax));
    return props.MaxCurvature() * c * c + props.MinCurvature() * (1.0 - c * c);
}

TEST(ConnectionGeometry, LargestGapAndAngleOfABulgingStripAreTheLargestAlongItsEdges) {
    // A strip of bulging ruled patches whose sides meet their neighbours' at
    // the edge ends and part from them in between by up to 0.029, the crease
    // growing from patch to patch. The largest gap, angle and curvature
    // difference over every edge are the largest along the edges, not at the
    // samples alone: at least OpenCASCADE's at the samples (each sample's
    // foot on the other side by its own normal projection) and, within the
    // search's slack, a dense scan's 20,000 points per edge. Which trim of an
    // edge is sampled is the edge's business: both ways are scanned.
    // (Before, the gap and the angle were the largest at the samples only.)
    const OrvaneTestBreps::Description d = OrvaneTestBreps::BulgingStrip(5);
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
    std::vector<Handle(Geom_BSplineSurface)> surfaces;
    for (const OrvaneTestBreps::Face& f : d.faces) {
        surfaces.push_back(OrvaneTestBreps::ToOcctSurface(f.surface));
    }
    CgDenseFigures dense[2];
    for (std::size_t e = 0; e + 1 < surfaces.size(); ++e) {
        for (int way = 0; way < 2; ++way) {
            const CgDenseFigures f =
                way == 0 ? CgDenseScan(surfaces[e], CgIsoSide(1.0), surfaces[e + 1], CgIsoSide(0.0), 20000)
                         : CgDenseScan(surfaces[e + 1], CgIsoSide(0.0), surfaces[e], CgIsoSide(1.0), 20000);
            for (int m = 0; m < 3; ++m) {
                dense[way].g[m] = std::max(dense[way].g[m], f.g[m]);
            }
        }
    }
    EXPECT_GT(dense[0].g[0], 0.025);
    const CgTolerances tol;
    const double tolerance[3] = {tol.g0, tol.g1, tol.g2};
    for (const int samples : {1, 3, 7, 20, 40}) {
        SCOPED_TRACE(samples);
        const CgRun run = CgMeasure({body}, samples);
        // [way][0] the gap, [way][1] the angle in degrees; way 0 samples the
        // side at u = 1 of each patch, way 1 the side at u = 0 of the next.
        double peer[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
        for (std::size_t e = 0; e + 1 < surfaces.size(); ++e) {
            for (int way = 0; way < 2; ++way) {
                const Handle(Geom_BSplineSurface)& sa = way == 0 ? surfaces[e] : surfaces[e + 1];
                const Handle(Geom_BSplineSurface)& sb = way == 0 ? surfaces[e + 1] : surfaces[e];
                const double ua = way == 0 ? 1.0 : 0.0, ub = way == 0 ? 0.0 : 1.0;
                const Handle(Geom_Curve) side = sb->UIso(ub);
                for (int k = 0; k < samples; ++k) {
                    const double va = samples > 1 ? static_cast<double>(k) / (samples - 1) : 0.0;
                    GeomAPI_ProjectPointOnCurve foot(sa->Value(ua, va), side);
                    ASSERT_GT(foot.NbPoints(), 0);
                    LocalAnalysis_SurfaceContinuity at(sa, ua, va, sb, ub, foot.LowerDistanceParameter(), GeomAbs_G1);
                    ASSERT_TRUE(at.IsDone());
                    const double angle = at.G1Angle() * kCgDegrees;
                    peer[way][0] = std::max(peer[way][0], at.C0Value());
                    peer[way][1] = std::max(peer[way][1], std::min(angle, 180.0 - angle));
                }
            }
        }
        const double found[3] = {std::fabs(run.records[0].value), std::fabs(run.records[1].value),
                                 std::fabs(run.records[2].value)};
        EXPECT_GE(found[0], std::min(peer[0][0], peer[1][0]) - 1e-7);
        EXPECT_GE(found[1], std::min(peer[0][1], peer[1][1]) - 1e-6);
        const bool either = CgFoundEitherWay(found, dense, tolerance);
        EXPECT_TRUE(either) << CgAgainst(found, dense);
        // The gap fails its tolerance wherever it is largest.
        EXPECT_GT(run.records[0].value, 0.0);
    }
}

TEST(ConnectionGeometry, TeethOfABulgingStripStandWhereTheirSidesPart) {
    // The G0 and G1 teeth of bulging strips (the gap comes and goes along
    // every edge): each G0 tooth runs from a point of one side of its edge to
    // the nearest point of the other side, as long as that side's distance
    // found by a scan of 4,001 points refined by golden sections; each G1
    // tooth stands at a G0 tooth's start, as long as 50 times the angle
    // between OpenCASCADE's normals of the two surfaces at the tooth's ends
    // (folded into [0, 90]). Each sample is found on exactly one edge.
    struct Case {
        int faces, samples;
    };
    for (const Case c : {Case{5, 20}, Case{17, 20}, Case{17, 7}, Case{9, 40}}) {
        SCOPED_TRACE(::testing::Message() << c.faces << " faces, " << c.samples << " samples");
        const OrvaneTestBreps::Description d = OrvaneTestBreps::BulgingStrip(c.faces);
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
        const HevKrRefPtr<HevKrTopBody> body =
            MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
        std::vector<Handle(Geom_BSplineSurface)> surfaces;
        for (const OrvaneTestBreps::Face& f : d.faces) {
            surfaces.push_back(OrvaneTestBreps::ToOcctSurface(f.surface));
        }
        const CgRun run = CgMeasure({body}, c.samples);
        ASSERT_FALSE(run.lists[5].empty());
        ASSERT_FALSE(run.lists[6].empty());
        EXPECT_LE(run.lists[5].size(), static_cast<std::size_t>((c.faces - 1) * c.samples));
        const auto sideOf = SidesOf(surfaces);
        auto normalAt = [&](std::size_t f, const ON_3dPoint& p, double& distance) {
            GeomAPI_ProjectPointOnSurf on(gp_Pnt(p.x, p.y, p.z), surfaces[f]);
            EXPECT_GT(on.NbPoints(), 0);
            double u = 0.0, v = 0.0;
            on.LowerDistanceParameters(u, v);
            distance = on.LowerDistance();
            GeomLProp_SLProps props(surfaces[f], u, v, 1, 1e-12);
            EXPECT_TRUE(props.IsNormalDefined());
            return gp_Vec(props.Normal());
        };
        std::size_t g1Seen = 0;
        for (const auto& tooth : run.lists[5]) {
            const std::vector<ON_3dPoint> t = CgPoints(tooth);
            ASSERT_EQ(t.size(), 2u);
            const ToothStart start = StartOfTooth(t[0], surfaces.size(), sideOf);
            ASSERT_EQ(start.found, 1) << t[0].x << " " << t[0].y << " " << t[0].z;
            const std::size_t fa = start.From(), fb = start.Across();
            const auto other = sideOf(fb, start.AcrossSide());
            EXPECT_NEAR(CgLength(tooth), CgBruteDistance(t[0], other), 1e-9);
            EXPECT_GT(CgLength(tooth), 0.01);
            EXPECT_LT(CgBruteDistance(t[1], other), 1e-9);
            // The G1 tooth at the same sample, when the angle fails there.
            double da = 0.0, db = 0.0;
            const gp_Vec na = normalAt(fa, t[0], da), nb = normalAt(fb, t[1], db);
            EXPECT_LT(da, 1e-9);
            EXPECT_LT(db, 1e-9);
            double angle = na.Angle(nb) * kCgDegrees;
            angle = std::min(angle, 180.0 - angle);
            for (const auto& g1 : run.lists[6]) {
                const std::vector<ON_3dPoint> a = CgPoints(g1);
                if (a.size() == 2 && a[0].DistanceTo(t[0]) == 0.0) {
                    ++g1Seen;
                    EXPECT_NEAR(CgLength(g1) / 50.0, angle, 1e-6);
                    EXPECT_GT(angle, 0.5);
                }
            }
        }
        EXPECT_GT(g1Seen, 0u);
    }
}

TEST(ConnectionGeometry, TeethOfStripsWhoseSidesPartFarStandAtTheNearestPointAcross) {
    // Strips whose right patch lifts its side off the left one's by up to a
    // third of a unit (and the bulging strip), so that each sample's foot on
    // the other side lies well away from the matching parameter and is found
    // by steps from the feet before it: each G0 tooth runs from a point of
    // one side of its edge to the nearest point of the other side, as long
    // as that side's distance found by a scan of 4,001 points refined by
    // golden sections; each G1 tooth at a G0 tooth's start is as long as 50
    // times the angle between OpenCASCADE's normals at the two ends; each G2
    // tooth there as long as the relative difference, in percent, of
    // OpenCASCADE's normal curvatures at the two ends across the edge (the
    // second against the first's normal).
    struct Case {
        const char* name;
        OrvaneTestBreps::Description d;
        int samples;
    };
    using OrvaneCreaseStrips::Crease;
    const std::vector<Case> cases{
        {"4 constant, gap 0.3", OrvaneCreaseStrips::CreaseStrip(4, Crease::Constant, 0.3), 20},
        {"4 smooth, gap 0.3", OrvaneCreaseStrips::CreaseStrip(4, Crease::Smooth, 0.3), 7},
        {"16 constant, gap 0.3", OrvaneCreaseStrips::CreaseStrip(16, Crease::Constant, 0.3), 40},
        {"16 constant, gap 0.15", OrvaneCreaseStrips::CreaseStrip(16, Crease::Constant, 0.15), 7},
        {"1 constant, gap 0.1", OrvaneCreaseStrips::CreaseStrip(1, Crease::Constant, 0.1), 4},
        {"bulging, 9 faces", OrvaneTestBreps::BulgingStrip(9), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << ", " << c.samples << " samples");
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(c.d);
        const HevKrRefPtr<HevKrTopBody> body =
            MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
        std::vector<Handle(Geom_BSplineSurface)> surfaces;
        for (const OrvaneTestBreps::Face& f : c.d.faces) {
            surfaces.push_back(OrvaneTestBreps::ToOcctSurface(f.surface));
        }
        const CgRun run = CgMeasure({body}, c.samples);
        ASSERT_FALSE(run.lists[5].empty());
        const auto sideOf = SidesOf(surfaces);
        std::size_t g1Seen = 0, g2Seen = 0;
        for (const auto& tooth : run.lists[5]) {
            const std::vector<ON_3dPoint> t = CgPoints(tooth);
            ASSERT_EQ(t.size(), 2u);
            const ToothStart start = StartOfTooth(t[0], surfaces.size(), sideOf);
            ASSERT_EQ(start.found, 1) << t[0].x << " " << t[0].y << " " << t[0].z;
            const std::size_t fa = start.From(), fb = start.Across();
            const auto other = sideOf(fb, start.AcrossSide());
            EXPECT_NEAR(CgLength(tooth), CgBruteDistance(t[0], other), 1e-9);
            EXPECT_LT(CgBruteDistance(t[1], other), 1e-9);
            // The tangent of the sampled side at the tooth's start, the
            // direction across the edge and both ends' curvatures across it.
            GeomAPI_ProjectPointOnSurf onA(gp_Pnt(t[0].x, t[0].y, t[0].z), surfaces[fa]);
            ASSERT_GT(onA.NbPoints(), 0);
            double ua = 0.0, va = 0.0;
            onA.LowerDistanceParameters(ua, va);
            gp_Pnt pa;
            gp_Vec su, sv;
            surfaces[fa]->D1(ua, va, pa, su, sv);
            gp_Dir na, nb;
            const gp_Vec across = sv.Crossed(su.Crossed(sv));
            const double ka = CgPeerNormalCurvature(surfaces[fa], pa, across, na);
            double kb = CgPeerNormalCurvature(surfaces[fb], gp_Pnt(t[1].x, t[1].y, t[1].z), across, nb);
            if (gp_Vec(na).Dot(gp_Vec(nb)) < 0.0) {
                kb = -kb;
            }
            double angle = gp_Vec(na).Angle(gp_Vec(nb)) * kCgDegrees;
            angle = std::min(angle, 180.0 - angle);
            const double relative = 100.0 * std::fabs(ka - kb) / std::max(std::fabs(ka), std::fabs(kb));
            for (const auto& g1 : run.lists[6]) {
                const std::vector<ON_3dPoint> a = CgPoints(g1);
                if (a.size() == 2 && a[0].DistanceTo(t[0]) == 0.0) {
                    ++g1Seen;
                    EXPECT_NEAR(CgLength(g1) / 50.0, angle, 1e-6);
                }
            }
            for (const auto& g2 : run.lists[7]) {
                const std::vector<ON_3dPoint> a = CgPoints(g2);
                if (a.size() == 2 && a[0].DistanceTo(t[0]) == 0.0) {
                    ++g2Seen;
                    EXPECT_NEAR(CgLength(g2), relative, 1e-6 * std::max(1.0, relative));
                }
            }
        }
        EXPECT_GT(g1Seen + g2Seen, 0u);
    }
}

TEST(ConnectionGeometry, CurvaturesThatTurnOverAcrossTheEdgeBreakG2) {
    // Two faces meeting with G1 along x = 0: z = a1 x^2 (x <= 0) and z = a2(y)
    // x^2 (x >= 0). The curvature across is 2 a on each side, signed: G2 =
    // |2 a1 - 2 a2| / max(|2 a1|, |2 a2|), 200 % where it turns over.
    struct Case {
        const char* name;
        double a1, a2at0, a2at10;
        bool swapSecond;  // the second face's normal points down
    };
    const Case cases[] = {
        {"S joint", 0.01, -0.01, -0.01, false},
        {"S joint, normals opposed", 0.01, -0.01, -0.01, true},
        {"S joint at 99 %", 0.01, -0.0099, -0.0099, false},
        {"S joint at half", 0.01, -0.005, -0.005, false},
        {"same sign, growing along the edge", 0.01, 0.012, 0.02, false},
        {"same sign, normals opposed", 0.01, 0.012, 0.02, true},
        {"equal", 0.01, 0.01, 0.01, true},
    };
    for (const Case& c : cases) {
        OrvaneTestBreps::Surface second = CgParabolaPatch(0, 10, c.a2at0, c.a2at10);
        if (c.swapSecond) {
            second = CgSwapped(second);
        }
        const OrvaneTestBreps::Surface first = CgParabolaPatch(-10, 0, c.a1, c.a1);
        const Handle(Geom_BSplineSurface) peer1 = OrvaneTestBreps::ToOcctSurface(first);
        const Handle(Geom_BSplineSurface) peer2 = OrvaneTestBreps::ToOcctSurface(second);
        auto closed = [&](double y) {
            const double k1 = 2 * c.a1, k2 = 2 * (c.a2at0 + (c.a2at10 - c.a2at0) * y / 10.0);
            return 100.0 * std::fabs(k1 - k2) / std::max(std::fabs(k1), std::fabs(k2));
        };
        const CgRun run = CgMeasure({CgPair(CgFace(first), CgFace(second))}, 20);
        ASSERT_TRUE(run.result) << c.name;
        EXPECT_LT(std::fabs(run.records[0].value), 1e-9) << c.name;
        EXPECT_LT(std::fabs(run.records[1].value), 1e-6) << c.name;
        const double largest = std::max(closed(0.0), closed(10.0));
        const bool fails = largest > 1.0;
        // Every sample is of class G2 (one G2 run), or all pass (one run).
        ASSERT_EQ(run.lists[3].size(), fails ? 1u : 0u) << c.name;
        ASSERT_EQ(run.lists[0].size(), fails ? 0u : 1u) << c.name;
        EXPECT_EQ(CgPoints(run.lists[fails ? 3 : 0][0]).size(), 20u) << c.name;
        // A tooth per sample, as long as the G2 there in closed form and as
        // OpenCASCADE's curvatures of the two sides give it.
        ASSERT_EQ(run.lists[7].size(), fails ? 20u : 0u) << c.name;
        for (const auto& tooth : run.lists[7]) {
            const std::vector<ON_3dPoint> t = CgPoints(tooth);
            const gp_Pnt p(t[0].x, t[0].y, t[0].z);
            EXPECT_NEAR(t[0].x, 0.0, 1e-9) << c.name;
            gp_Dir n1, n2;
            const double k1 = CgPeerNormalCurvature(peer1, p, gp_Vec(1, 0, 0), n1);
            double k2 = CgPeerNormalCurvature(peer2, p, gp_Vec(1, 0, 0), n2);
            if (n1.Dot(n2) < 0.0) {
                k2 = -k2;
            }
            const double peer = 100.0 * std::fabs(k1 - k2) / std::max(std::fabs(k1), std::fabs(k2));
            EXPECT_NEAR(CgLength(tooth), closed(t[0].y), 1e-6 * closed(t[0].y)) << c.name << " y " << t[0].y;
            EXPECT_NEAR(CgLength(tooth), peer, 1e-6 * peer) << c.name << " y " << t[0].y;
            // The tooth stands on the side opposite to side 1's normal.
            EXPECT_LT(t[1].z, t[0].z) << c.name;
        }
        // The record: the largest G2 along the edge, where it lies.
        EXPECT_NEAR(std::fabs(run.records[2].value), largest, 1e-6 * std::max(largest, 1.0)) << c.name;
        EXPECT_EQ(run.records[2].value > 0.0, fails) << c.name;
        EXPECT_FALSE(run.records[2].absolute) << c.name;
        if (fails && closed(0.0) != closed(10.0)) {
            EXPECT_NEAR(run.records[2].y, closed(0.0) > closed(10.0) ? 0.0 : 10.0, 1e-6) << c.name;
        }
    }
}

TEST(ConnectionGeometry, CurvesThatBendTheOtherWayAfterTheJointBreakG2) {
    // The profiles z = a1 x^2 and z = a2 x^2 as two joined curves: the
    // curvature vectors (0, 0, 2 a1) and (0, 0, 2 a2) at the joint, whichever
    // way the second curve runs.
    struct Case {
        double a1, a2;
    };
    for (const Case& c : {Case{0.01, -0.01}, Case{0.01, -0.005}, Case{0.01, 0.02}, Case{0.01, 0.01}}) {
        for (bool reversed : {false, true}) {
            auto* chain = new ON_PolyCurve();
            chain->Append(CgCubicCurve(-10, 0, c.a1, 0.0));
            ON_NurbsCurve* second = CgCubicCurve(0, 10, c.a2, 0.0);
            if (reversed) {
                second->Reverse();
            }
            chain->Append(second);
            const CgRun run = CgMeasure({MakeBodyFromObject(GeometryRef<ON_Object>::Owning(chain))}, 20);
            ASSERT_TRUE(run.result);
            const double g2 = 100.0 * std::fabs(2 * c.a1 - 2 * c.a2) / std::max(std::fabs(2 * c.a1), std::fabs(2 * c.a2));
            EXPECT_NEAR(std::fabs(run.records[2].value), g2, 1e-9 * std::max(g2, 1.0)) << c.a2 << " " << reversed;
            EXPECT_EQ(run.lists[3].size(), g2 > 1.0 ? 1u : 0u) << c.a2 << " " << reversed;
        }
    }
}

TEST(ConnectionGeometry, EdgeCases) {
    const double angle = 2.0 / kCgDegrees;
    // A value equal to its tolerance passes: parallel planes 0.25 apart.
    for (double tolerance : {0.25, std::nextafter(0.25, 0.0)}) {
        ON_Brep* raw = nullptr;
        HevKrRefPtr<HevKrTopBody> body = CgPair(CgPlaneA(), CgPlaneB(0.0, false), &raw);
        ON_NurbsSurface* b = CgSurfaceOf(body, 1);
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                ON_3dPoint p;
                b->GetCV(i, j, p);
                p.z += 0.25;
                b->SetCV(i, j, p);
            }
        }
        CgTolerances tol;
        tol.g0 = tolerance;
        const CgRun run = CgMeasure({body}, 20, tol);
        const bool passes = tolerance == 0.25;
        EXPECT_EQ(run.lists[5].size(), passes ? 0u : 20u) << tolerance;
        EXPECT_EQ(run.lists[0].size(), passes ? 1u : 0u) << tolerance;
        EXPECT_EQ(run.lists[1].size(), passes ? 0u : 1u) << tolerance;
        EXPECT_EQ(run.records[0].value, passes ? -0.25 : 0.25);
    }

    // One or two samples: no runs, but teeth and records.
    for (int samples : {1, 2}) {
        const CgRun run = CgMeasure({CgPair(CgPlaneA(), CgPlaneB(angle, false))}, samples);
        EXPECT_FALSE(run.result) << samples;
        for (int l = 0; l < 5; ++l) {
            EXPECT_TRUE(run.lists[l].empty()) << samples << " " << l;
        }
        EXPECT_EQ(run.lists[6].size(), static_cast<std::size_t>(samples));
        EXPECT_NEAR(run.records[1].value, 2.0, 1e-9);
    }
    // No samples: the edge is there but nothing was measured on it: the
    // records are left as they were (neither passing nor failing).
    {
        const CgRun run = CgMeasure({CgPair(CgPlaneA(), CgPlaneB(angle, false))}, 0);
        EXPECT_FALSE(run.result);
        for (const auto& r : run.records) {
            EXPECT_EQ(r.value, 12345.0);
        }
    }
    // No inputs: nothing at all, the records untouched.
    for (const CgRun& run : {CgMeasure({}, 20), CgMeasure({HevKrRefPtr<HevKrTopBody>()}, 20)}) {
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.records[1].value, 12345.0);
    }

    // An edge of three trims (three faces fanning out from x = 0) is not
    // measured; the naked edges neither.
    {
        OrvaneTestBreps::Description d;
        d.name = "fan";
        d.faces = {CgPlaneA(), CgPlaneB(angle, false), CgPlaneB(60.0 / kCgDegrees, false)};
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
        int threeTrimEdges = 0;
        for (int e = 0; e < twins.brep->m_E.Count(); ++e) {
            threeTrimEdges += twins.brep->m_E[e].TrimCount() == 3 ? 1 : 0;
        }
        ASSERT_EQ(threeTrimEdges, 1);
        const CgRun run = CgMeasure({MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()))}, 20);
        EXPECT_FALSE(run.result);
        for (const auto& list : run.lists) {
            EXPECT_TRUE(list.empty());
        }
    }

    // A chain closes when its last end is nearer to its first start than the
    // maximum gap, not when it lies exactly at it: 2 or 3 joints of four
    // markers each.
    for (double maximumGap : {0.5, std::nextafter(0.5, 1.0)}) {
        auto* chain = new ON_PolyCurve();
        chain->Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
        chain->Append(new ON_LineCurve(ON_3dPoint(10, 0, 0), ON_3dPoint(10, 10, 0)));
        chain->Append(new ON_LineCurve(ON_3dPoint(10, 10, 0), ON_3dPoint(0, 0.5, 0)));
        const CgRun run =
            CgMeasure({MakeBodyFromObject(GeometryRef<ON_Object>::Owning(chain))}, 20, {}, maximumGap);
        std::size_t markers = 0;
        for (int l = 0; l < 5; ++l) {
            markers += run.lists[l].size();
        }
        EXPECT_EQ(markers, maximumGap == 0.5 ? 8u : 12u) << maximumGap;
        // Two right-angle joints fail G1; the closing one has its G0 of 0.5.
        EXPECT_NEAR(run.records[1].value, 90.0, 1e-9);
        EXPECT_NEAR(std::fabs(run.records[0].value), maximumGap == 0.5 ? 0.0 : 0.5, 1e-12);
    }
}

TEST(ConnectionGeometry, EntryMirrorsTheRunsOnlyAndWrapsEveryPolyline) {
    const double angle = 2.0 / kCgDegrees;
    const std::vector<HevKrRefPtr<HevKrTopBody>> bodies{CgPair(CgPlaneA(), CgPlaneB(angle, false))};
    const KrxMatPlane mirror(Krx3DPoint(0, -5, 0), Krx3DVector(0, 1, 0));
    ConnectionBodyLists plain, mirrored;
    ContinuityExtremes records;
    ASSERT_TRUE(CheckConnections(bodies, 20, false, 3, 1.0, 0.01, 0.5, 1.0, 1.0, false, mirror, plain, records));
    ASSERT_TRUE(CheckConnections(bodies, 20, false, 3, 1.0, 0.01, 0.5, 1.0, 1.0, true, mirror, mirrored, records));
    for (int l = 0; l < 9; ++l) {
        EXPECT_EQ(mirrored[l].size(), (l < 5 ? 2 : 1) * plain[l].size()) << l;
    }
    ASSERT_EQ(mirrored[2].size(), 2u);
    // The copy is the run mirrored at y = -5.
    const GeometryRef<ON_PolylineCurve> run = CastGeometryRef<ON_PolylineCurve>(GetONObjectOf(mirrored[2][0]));
    const GeometryRef<ON_PolylineCurve> copy = CastGeometryRef<ON_PolylineCurve>(GetONObjectOf(mirrored[2][1]));
    ASSERT_TRUE(run && copy);
    ASSERT_EQ(run->PointCount(), copy->PointCount());
    for (int i = 0; i < run->PointCount(); ++i) {
        const ON_3dPoint p = run->Point(i), q = copy->Point(i);
        EXPECT_NEAR(q.x, p.x, 1e-12);
        EXPECT_NEAR(q.y, -10.0 - p.y, 1e-12);
        EXPECT_NEAR(q.z, p.z, 1e-12);
    }
    // The caller's lists are appended to, never cleared.
    ASSERT_TRUE(CheckConnections(bodies, 20, false, 3, 1.0, 0.01, 0.5, 1.0, 1.0, false, mirror, plain, records));
    EXPECT_EQ(plain[6].size(), 40u);
    // Nothing measured: false and nothing appended.
    ConnectionBodyLists none;
    EXPECT_FALSE(CheckConnections({}, 20, false, 3, 1.0, 0.01, 0.5, 1.0, 1.0, true, mirror, none, records));
    for (const auto& list : none) {
        EXPECT_TRUE(list.empty());
    }
}

TEST(ConnectionGeometry, BadFacesGiveDefinedResults) {
    const double angle = 2.0 / kCgDegrees;
    // A control point that is not a number on face B.
    {
        HevKrRefPtr<HevKrTopBody> body = CgPair(CgPlaneA(), CgPlaneB(angle, false));
        CgSurfaceOf(body, 1)->SetCV(0, 1, ON_3dPoint(std::nan(""), 10, 0));
        const CgRun run = CgMeasure({body}, 20);
        EXPECT_TRUE(CgAllFinite(run.lists));
        for (const auto& r : run.records) {
            EXPECT_TRUE(std::isfinite(r.value) && std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
        }
    }
    // Face B with no normal along the edge (its first two rows coincide):
    // it is the plane z = x / 10 parametrised as (10 u^2, 10 v, u^2), so the
    // normal there is its limit from inside, the plane's: G1 is the angle
    // between the planes, atan(1/10), G2 and G3 are 0 (both flat).
    {
        OrvaneTestBreps::Surface b;
        b.degreeU = 2;
        b.degreeV = 1;
        b.countU = 3;
        b.countV = 2;
        b.knotsU = {0, 0, 0, 1, 1, 1};
        b.knotsV = {0, 0, 1, 1};
        b.poles = {{0, 0, 0}, {0, 10, 0}, {0, 0, 0}, {0, 10, 0}, {10, 0, 1}, {10, 10, 1}};
        const CgRun run = CgMeasure({CgPair(CgPlaneA(), CgFace(b))}, 20);
        EXPECT_TRUE(CgAllFinite(run.lists));
        for (const auto& r : run.records) {
            EXPECT_TRUE(std::isfinite(r.value));
        }
        EXPECT_EQ(run.lists[6].size(), 20u);
        EXPECT_NEAR(run.records[1].value, std::atan(0.1) * kCgDegrees, 1e-6);
        EXPECT_TRUE(run.lists[7].empty()) << run.lists[7].size() << " " << run.records[2].value;
        EXPECT_TRUE(run.lists[8].empty()) << run.lists[8].size() << " " << run.records[3].value;
    }
    // A chain with a collapsed piece (a curve of no length) between two lines.
    {
        auto* chain = new ON_PolyCurve();
        chain->Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
        chain->Append(new ON_LineCurve(ON_3dPoint(10, 0, 0), ON_3dPoint(10, 0, 0)));
        chain->Append(new ON_LineCurve(ON_3dPoint(10, 0, 0), ON_3dPoint(10, 10, 0)));
        const CgRun run = CgMeasure({MakeBodyFromObject(GeometryRef<ON_Object>::Owning(chain))}, 20);
        EXPECT_TRUE(CgAllFinite(run.lists));
        for (const auto& r : run.records) {
            EXPECT_TRUE(std::isfinite(r.value) && std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
        }
    }
}

namespace {

// A sphere octant of radius R (z scaled by `squash`: a spheroid), pole at the
// standard +z, its quarter of the equator from +x to +y, then turned by the
// rotation `rot` (rows). u runs from the pole (u = 0, collapsed) to the
// equator, v around: rational quadratic both ways.
// With `poleAtEnd` the parameters are laid out the other way: u around, v
// from the equator up to the pole at v = 1.
OrvaneTestBreps::Face CgOctant(double R, double squash, const std::array<std::array<double, 3>, 3>& rot,
                               bool poleAtEnd = false, const std::array<double, 3>& centre = {0, 0, 0}) {
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 2;
    s.countU = s.countV = 3;
    s.knotsU = s.knotsV = {0, 0, 0, 1, 1, 1};
    const double h = std::sqrt(0.5);
    const double rho[3] = {0.0, R, R}, z[3] = {R * squash, R * squash, 0.0}, wu[3] = {1.0, h, 1.0};
    const double cx[3] = {1.0, 1.0, 0.0}, cy[3] = {0.0, 1.0, 1.0}, wv[3] = {1.0, h, 1.0};
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const int i = poleAtEnd ? 2 - b : a, j = poleAtEnd ? a : b;
            const double p[3] = {rho[i] * cx[j], rho[i] * cy[j], z[i]};
            std::array<double, 3> q{};
            for (int r = 0; r < 3; ++r) {
                q[r] = centre[r] + rot[r][0] * p[0] + rot[r][1] * p[1] + rot[r][2] * p[2];
            }
            s.poles.push_back(q);
            s.weights.push_back(wu[i] * wv[j]);
        }
    }
    return CgFace(s);
}

using CgRotation = std::array<std::array<double, 3>, 3>;
// Turns about z by a quarter k times, then applies `after`.
CgRotation CgCompose(const CgRotation& after, int quarters) {
    CgRotation turn{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int k = 0; k < quarters; ++k) {
        turn = CgRotation{{{-turn[1][0], -turn[1][1], -turn[1][2]}, turn[0], turn[2]}};
    }
    CgRotation out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[r][c] = after[r][0] * turn[0][c] + after[r][1] * turn[1][c] + after[r][2] * turn[2][c];
        }
    }
    return out;
}

}  // namespace

TEST(ConnectionGeometry, PolesSharedOrTurnedAsideGiveASmoothJoint) {
    // Two octants of a sphere (and of a spheroid) meet along a meridian, with
    // the layout varied: the meridian ending at both poles (the collapsed
    // sides then join into one edge of length 0), the octants sharing only
    // the pole, and the same surfaces with their poles turned away from the
    // shared edge. The surfaces are smooth: every sample passes G0 to G2
    // with the closed-form figures 0, and the collapsed edge adds nothing.
    const CgRotation identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // Pole to +x, the equator quarter from +y to +z; pole to -x likewise.
    const CgRotation toPlusX{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    const CgRotation toMinusX{{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    struct Layout {
        const char* name;
        CgRotation a, b;
        bool shareMeridian, polesShared;
    };
    const Layout layouts[] = {
        {"meridian to the pole", identity, CgCompose(identity, 1), true, true},
        {"meridian, other quarter", CgCompose(identity, 2), CgCompose(identity, 3), true, true},
        {"only the pole", identity, CgCompose(identity, 2), false, true},
        {"poles turned aside", toPlusX, toMinusX, true, false},
    };
    const double R = 40.0;
    for (int variant = 0; variant < 8; ++variant) {
        const double squash = variant % 2 == 0 ? 1.0 : 0.5;
        const bool poleAtEnd = variant % 4 >= 2;
        // Away from the origin the collapsed side's points carry rounding.
        const std::array<double, 3> centre =
            variant >= 4 ? std::array<double, 3>{5.0, -3.0, 2.0} : std::array<double, 3>{0.0, 0.0, 0.0};
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(layout.name) + ", squash " + std::to_string(squash) +
                         (poleAtEnd ? ", pole at v = 1" : ", pole at u = 0") + (variant >= 4 ? ", moved" : ""));
            OrvaneTestBreps::Description d;
            d.name = "octants";
            d.faces = {CgOctant(R, squash, layout.a, poleAtEnd, centre),
                       CgOctant(R, squash, layout.b, poleAtEnd, centre)};
            OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
            int collapsedShared = 0, shared = 0;
            for (int e = 0; e < twins.brep->m_E.Count(); ++e) {
                if (twins.brep->m_E[e].TrimCount() != 2) {
                    continue;
                }
                ++shared;
                const ON_BoundingBox box = twins.brep->m_E[e].BoundingBox();
                collapsedShared += box.Diagonal().Length() < 1e-9 ? 1 : 0;
            }
            EXPECT_EQ(collapsedShared, layout.polesShared ? 1 : 0);
            EXPECT_EQ(shared, (layout.shareMeridian ? 1 : 0) + (layout.polesShared ? 1 : 0));
            CgTolerances tol;
            tol.g1 = 0.1;
            const CgRun run =
                CgMeasure({MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()))}, 21, tol);
            // Nothing fails, and no tooth is drawn.
            for (int l = 1; l < 9; ++l) {
                EXPECT_TRUE(run.lists[l].empty()) << "list " << l;
            }
            if (!layout.shareMeridian) {
                // A pole alone is no joint: nothing measured, nothing drawn.
                EXPECT_FALSE(run.result);
                EXPECT_TRUE(run.lists[0].empty());
                for (const auto& r : run.records) {
                    EXPECT_EQ(r.value, 12345.0);
                }
                continue;
            }
            EXPECT_TRUE(run.result);
            // One run along the whole meridian, as long as the closed-form
            // quarter of the ellipse (a dense chord sum), no point at which
            // the run stops short.
            EXPECT_EQ(run.lists[0].size(), 1u);
            if (run.lists[0].empty()) {
                continue;
            }
            const std::vector<ON_3dPoint> pts = CgPoints(run.lists[0][0]);
            EXPECT_EQ(pts.size(), 21u);
            double length = 0.0, closedForm = 0.0;
            for (std::size_t i = 1; i < pts.size(); ++i) {
                length += pts[i].DistanceTo(pts[i - 1]);
                EXPECT_GT(pts[i].DistanceTo(pts[i - 1]), 0.5);
            }
            const int n = 20000;
            for (int i = 0; i < n; ++i) {
                const double a0 = 0.5 * kCgPi * i / n, a1 = 0.5 * kCgPi * (i + 1) / n;
                closedForm += std::hypot(R * (std::cos(a1) - std::cos(a0)), squash * R * (std::sin(a1) - std::sin(a0)));
            }
            if (layout.polesShared) {
                EXPECT_GT(length, 0.98 * closedForm);
            } else {
                // Turned aside the shared edge is a quarter of a circle R.
                EXPECT_GT(length, 0.98 * 0.5 * kCgPi * R);
            }
            EXPECT_LE(run.records[0].value, 0.0);
            EXPECT_LT(std::fabs(run.records[0].value), 1e-6);
            EXPECT_LE(run.records[1].value, 0.0);
            EXPECT_LT(std::fabs(run.records[1].value), 1e-6);
            EXPECT_LE(run.records[2].value, 0.0);
            EXPECT_LT(std::fabs(run.records[2].value), 1e-3);
        }
    }
}

TEST(ConnectionGeometry, LargestFiguresOfCreasedStripsAreThoseOfADenseScan) {
    // Strips of 1, 4 and 16 edges between bicubic patches on iso lines, the
    // crease constant, varying smoothly (with a gap that comes and goes), or
    // with a narrow bump that lies between two samples at 20 and at 40
    // samples; and pairs meeting on a straight trim that is no iso line and
    // on a curved one, the crease constant or growing along them. At 1, 20
    // and 40 samples the largest G0, G1 and G2 are, within the search's
    // slack, the largest of a dense scan of each edge both ways round.
    struct Case {
        std::string name;
        OrvaneTestBreps::Description d;
        // Side 1 and side 2 of each edge: faces and their (u, v) along it.
        std::vector<std::array<int, 2>> faces;
        std::vector<std::array<CgSideParameters, 2>> sides;
        int points;
    };
    std::vector<Case> cases;
    using OrvaneCreaseStrips::Crease;
    for (const int edges : {1, 4, 16}) {
        for (const Crease c : {Crease::Constant, Crease::Smooth, Crease::Bump}) {
            Case k;
            k.name = std::to_string(edges) + " edges, " + OrvaneCreaseStrips::CreaseName(c);
            k.d = OrvaneCreaseStrips::CreaseStrip(edges, c, c == Crease::Smooth ? 0.02 : 0.0);
            for (int e = 0; e < edges; ++e) {
                k.faces.push_back({e, e + 1});
                k.sides.push_back({CgIsoSide(1.0), CgIsoSide(0.0)});
            }
            k.points = edges == 16 ? 4000 : 20000;
            cases.push_back(std::move(k));
        }
    }
    using OrvaneCreaseStrips::Trim;
    for (const Trim t : {Trim::Diagonal, Trim::Curved}) {
        for (const double c1 : {0.0, 0.3}) {
            Case k;
            k.name = std::string("pair, ") + OrvaneCreaseStrips::TrimName(t) + (c1 == 0.0 ? ", constant" : ", growing");
            k.d = OrvaneCreaseStrips::CreasePair(t, 0.2, c1);
            k.faces.push_back({0, 1});
            const CgSideParameters along{[t](double s, double uv[2], double duv[2]) {
                uv[0] = s;
                uv[1] = OrvaneCreaseStrips::TrimV(t, s);
                duv[0] = 1.0;
                duv[1] = t == Trim::Diagonal ? 1.0 : 0.5 + s;
            }};
            k.sides.push_back({along, along});
            k.points = 20000;
            cases.push_back(std::move(k));
        }
    }
    const CgTolerances tol;
    const double tolerance[3] = {tol.g0, tol.g1, tol.g2};
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<Handle(Geom_BSplineSurface)> surfaces;
        for (const OrvaneTestBreps::Face& f : k.d.faces) {
            surfaces.push_back(OrvaneTestBreps::ToOcctSurface(f.surface));
        }
        // The largest of every level over all edges, each way round.
        CgDenseFigures dense[2];
        for (std::size_t e = 0; e < k.faces.size(); ++e) {
            for (int way = 0; way < 2; ++way) {
                const int a = way, b = 1 - way;
                const CgDenseFigures f = CgDenseScan(surfaces[k.faces[e][a]], k.sides[e][a], surfaces[k.faces[e][b]],
                                                     k.sides[e][b], k.points);
                for (int m = 0; m < 3; ++m) {
                    dense[way].g[m] = std::max(dense[way].g[m], f.g[m]);
                }
            }
        }
        // Every case has a crease that fails G1.
        EXPECT_GT(dense[0].g[1], 1.0);
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(k.d);
        int shared = 0;
        for (int e = 0; e < twins.brep->m_E.Count(); ++e) {
            shared += twins.brep->m_E[e].TrimCount() == 2 ? 1 : 0;
        }
        ASSERT_EQ(shared, static_cast<int>(k.faces.size()));
        const HevKrRefPtr<HevKrTopBody> body =
            MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
        for (const int samples : {1, 20, 40}) {
            SCOPED_TRACE(samples);
            const CgRun run = CgMeasure({body}, samples);
            ASSERT_TRUE(samples < 3 || run.result);
            const double found[3] = {std::fabs(run.records[0].value), std::fabs(run.records[1].value),
                                     std::fabs(run.records[2].value)};
            const bool either = CgFoundEitherWay(found, dense, tolerance);
            EXPECT_TRUE(either) << CgAgainst(found, dense);
            // Each record passes or fails as its largest figure does.
            for (int m = 0; m < 3; ++m) {
                EXPECT_EQ(run.records[m].value > 0.0, found[m] > tolerance[m]) << m;
            }
        }
    }
}

TEST(ConnectionGeometry, LargestFiguresWherePruningCouldMissThemAreThoseOfADenseScan) {
    // The search between the samples prunes every interval, on any edge,
    // whose bound cannot beat the largest figure met anywhere: strips where
    // that could go wrong. The largest crease lies in a narrow bump between
    // two samples of the last edge only while the other edges show larger
    // figures at their samples; a narrow bump sits at the edge's end, or
    // across a sample; the jumps are near zero everywhere; and the surfaces
    // meet tangentially (G0 and G1 zero) with a curvature jump that varies
    // smoothly, or with a narrow curvature bump only. At 1, 20 and 40
    // samples the largest G0, G1 and G2 are, within the search's slack, the
    // largest of a dense scan of each edge both ways round.
    using Knots = std::vector<double>;
    const Knots bezier{0, 0, 0, 0, 1, 1, 1, 1};
    const Knots middle{0, 0, 0, 0, 0.49, 0.495, 0.5, 0.505, 0.51, 1, 1, 1, 1};
    const Knots atEnd{0, 0, 0, 0, 0.97, 0.975, 0.98, 0.985, 0.99, 1, 1, 1, 1};
    // Around 10/19, the eleventh of 20 samples.
    const Knots acrossSample{0, 0, 0, 0, 0.5163, 0.5213, 0.5263, 0.5313, 0.5363, 1, 1, 1, 1};
    using Figure = std::function<double(int f, int j, int n)>;
    const Figure none = [](int, int, int) { return 0.0; };
    struct Case {
        std::string name;
        int edges;
        Knots knots;
        Figure delta, bend;
        // The edge (0-based) that holds the largest G1 and G2, or -1.
        int largestOn = -1;
        // Whether the surfaces meet tangentially: G0 and G1 are zero.
        bool tangential = false;
    };
    const std::vector<Case> cases{
        {"a narrow bump on the last edge only, larger creases at the others' samples", 4, middle,
         [](int f, int j, int n) { return f < 4 ? 0.05 : (j == n / 2 ? 0.16 : 0.0); }, none, 3},
        {"a narrow bump at the edge's end", 1, atEnd,
         [](int, int j, int n) { return 0.01 + (j == n - 3 ? 0.1 : 0.0); }, none},
        {"a narrow bump at the ends of four edges, each higher", 4, atEnd,
         [](int f, int j, int n) { return 0.01 + (j == n - 3 ? 0.03 * f : 0.0); }, none, 3},
        {"a narrow bump across a sample", 1, acrossSample,
         [](int, int j, int n) { return 0.005 + (j == n / 2 ? 0.09 : 0.0); }, none},
        {"near-zero jumps everywhere", 4, bezier,
         [](int f, int j, int) { return 1e-7 * (1.0 + 0.5 * std::sin(1.7 * j + f)); }, none},
        {"curvature jumps only, varying smoothly", 4, bezier, none,
         [](int f, int j, int) { return 0.2 * f * (1.0 + 0.5 * std::sin(1.3 * j + f)); }, -1, true},
        {"a narrow curvature bump only", 4, middle, none,
         [](int f, int j, int n) { return j == n / 2 ? 0.6 + 0.2 * (f == 2) : 0.0; }, -1, true},
    };
    const CgTolerances tol;
    const double tolerance[3] = {tol.g0, tol.g1, tol.g2};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const OrvaneTestBreps::Description d = OrvaneCreaseStrips::CreaseStripOf(k.edges, k.knots, k.delta, k.bend);
        std::vector<Handle(Geom_BSplineSurface)> surfaces;
        for (const OrvaneTestBreps::Face& f : d.faces) {
            surfaces.push_back(OrvaneTestBreps::ToOcctSurface(f.surface));
        }
        CgDenseFigures dense[2];
        std::vector<CgDenseFigures> perEdge;
        for (int e = 0; e < k.edges; ++e) {
            CgDenseFigures both;
            for (int way = 0; way < 2; ++way) {
                const CgDenseFigures f =
                    way == 0 ? CgDenseScan(surfaces[e], CgIsoSide(1.0), surfaces[e + 1], CgIsoSide(0.0), 20000)
                             : CgDenseScan(surfaces[e + 1], CgIsoSide(0.0), surfaces[e], CgIsoSide(1.0), 20000);
                for (int m = 0; m < 3; ++m) {
                    dense[way].g[m] = std::max(dense[way].g[m], f.g[m]);
                    both.g[m] = std::max(both.g[m], f.g[m]);
                }
            }
            perEdge.push_back(both);
        }
        // The member is what its name says.
        if (k.largestOn >= 0) {
            const int m = k.tangential ? 2 : 1;
            for (int e = 0; e < k.edges; ++e) {
                if (e != k.largestOn) {
                    EXPECT_GT(perEdge[k.largestOn].g[m] - perEdge[e].g[m], 10 * CgSearchSlack(tolerance[m], perEdge[e].g[m]))
                        << e;
                }
            }
        }
        if (k.tangential) {
            EXPECT_LT(dense[0].g[0], 1e-9);
            EXPECT_LT(dense[0].g[1], 1e-6);
            EXPECT_GT(dense[0].g[2], tol.g2);
        }
        CgExpectDenseLargestAt(d, dense, {1, 20, 40});
    }
}

TEST(ConnectionGeometry, LargestFiguresOverRunsOfSpansAreThoseOfADenseScan) {
    // The points the search starts from spread over runs of as many spans as
    // the surfaces' order, so that a run of narrow spans has only its breaks
    // as its points: strips whose spans are many and even, narrowing towards
    // a point, or one narrow span among wide ones, with a hump that peaks
    // inside a span (two neighbouring poles raised), on one pole of a packed
    // run, on a lone narrow span or beside the edge's start, and curvature
    // jumps only. At 1, 20 and 40 samples the largest G0, G1 and G2 are,
    // within the search's slack, the largest of a dense scan of each edge
    // both ways round.
    using Knots = std::vector<double>;
    const Knots even{0, 0, 0, 0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1, 1, 1, 1};
    const Knots narrowing{0, 0, 0, 0, 0.3, 0.4, 0.45, 0.475, 0.4875, 0.5, 0.55, 0.7, 1, 1, 1, 1};
    const Knots lone{0, 0, 0, 0, 0.3, 0.6, 0.605, 0.9, 1, 1, 1, 1};
    const Knots nearStart{0, 0, 0, 0, 0.01, 0.015, 0.02, 0.025, 0.03, 1, 1, 1, 1};
    using Figure = std::function<double(int f, int j, int n)>;
    const Figure none = [](int, int, int) { return 0.0; };
    struct Case {
        std::string name;
        int edges;
        Knots knots;
        Figure delta, bend;
        bool tangential = false;
    };
    const std::vector<Case> cases{
        {"even spans, a hump peaking inside a span", 4, even,
         [](int f, int j, int) { return 0.01 + (j == 5 || j == 6 ? 0.02 * f : 0.0); }, none},
        {"even spans, poles alternating", 4, even,
         [](int f, int j, int) { return 0.02 + 0.01 * f * ((j % 2) == 0 ? 1.0 : -1.0); }, none},
        {"spans narrowing towards a point, a hump on the narrowest", 4, narrowing,
         [](int f, int j, int) { return 0.005 + (j == 6 ? 0.03 * f : 0.0) + (j == 7 ? 0.01 * f : 0.0); }, none},
        {"one narrow span among wide ones, a hump beside it", 1, lone,
         [](int, int j, int) { return 0.01 + (j == 4 ? 0.1 : 0.0); }, none},
        {"a run of narrow spans beside the start", 4, nearStart,
         [](int f, int j, int) { return 0.01 + (j == 3 ? 0.02 * f : 0.0); }, none},
        {"even spans, curvature jumps only, peaking inside a span", 4, even, none,
         [](int f, int j, int) { return j == 2 || j == 3 ? 0.3 + 0.1 * f : 0.05; }, true},
        {"spans narrowing, curvature jumps only on the narrowest", 4, narrowing, none,
         [](int f, int j, int) { return j == 6 ? 0.4 + 0.1 * (f % 3) : 0.0; }, true},
    };
    const CgTolerances tol;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const OrvaneTestBreps::Description d = OrvaneCreaseStrips::CreaseStripOf(k.edges, k.knots, k.delta, k.bend);
        CgDenseFigures dense[2];
        CgDenseOfStrip(d, k.edges, dense);
        // The member is what its name says.
        if (k.tangential) {
            EXPECT_LT(dense[0].g[0], 1e-9);
            EXPECT_LT(dense[0].g[1], 1e-6);
            EXPECT_GT(dense[0].g[2], tol.g2);
        } else {
            EXPECT_GT(dense[0].g[1], tol.g1);
        }
        CgExpectDenseLargestAt(d, dense, {1, 20, 40});
    }
}

TEST(ConnectionGeometry, EachHighestLevelAskedGivesTheLargestFiguresOfADenseScanUpToIt) {
    // Asked up to G0, G1, G2 or G3, the check measures those levels only: the
    // largest figure of each asked level is the largest of a dense scan of
    // the edges (G3 as at the samples when all four are asked), a level
    // above the highest asked keeps its record as it was and adds no run, no
    // tooth and no marker, and every sample passes it.
    struct Case {
        std::string name;
        OrvaneTestBreps::Description d;
        std::vector<std::array<int, 2>> faces;
        std::vector<std::array<CgSideParameters, 2>> sides;
    };
    std::vector<Case> cases;
    using OrvaneCreaseStrips::Crease;
    for (const Crease c : {Crease::Smooth, Crease::Bump}) {
        Case k;
        k.name = std::string("4 edges, ") + OrvaneCreaseStrips::CreaseName(c);
        k.d = OrvaneCreaseStrips::CreaseStrip(4, c, c == Crease::Smooth ? 0.02 : 0.0);
        for (int e = 0; e < 4; ++e) {
            k.faces.push_back({e, e + 1});
            k.sides.push_back({CgIsoSide(1.0), CgIsoSide(0.0)});
        }
        cases.push_back(std::move(k));
    }
    {
        using OrvaneCreaseStrips::Trim;
        Case k;
        k.name = "pair, curved trim, growing";
        k.d = OrvaneCreaseStrips::CreasePair(Trim::Curved, 0.2, 0.3);
        k.faces.push_back({0, 1});
        const CgSideParameters along{[](double s, double uv[2], double duv[2]) {
            uv[0] = s;
            uv[1] = OrvaneCreaseStrips::TrimV(Trim::Curved, s);
            duv[0] = 1.0;
            duv[1] = 0.5 + s;
        }};
        k.sides.push_back({along, along});
        cases.push_back(std::move(k));
    }
    const CgTolerances tol;
    const double tolerance[4] = {tol.g0, tol.g1, tol.g2, tol.g3};
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<Handle(Geom_BSplineSurface)> surfaces;
        for (const OrvaneTestBreps::Face& f : k.d.faces) {
            surfaces.push_back(OrvaneTestBreps::ToOcctSurface(f.surface));
        }
        CgDenseFigures dense[2];
        for (std::size_t e = 0; e < k.faces.size(); ++e) {
            for (int way = 0; way < 2; ++way) {
                const CgDenseFigures f = CgDenseScan(surfaces[k.faces[e][way]], k.sides[e][way],
                                                     surfaces[k.faces[e][1 - way]], k.sides[e][1 - way], 20000);
                for (int m = 0; m < 3; ++m) {
                    dense[way].g[m] = std::max(dense[way].g[m], f.g[m]);
                }
            }
        }
        // Every case fails G1 and G2 somewhere, so that a level left out
        // would show.
        ASSERT_GT(dense[0].g[1], tol.g1);
        ASSERT_GT(dense[0].g[2], tol.g2);
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(k.d);
        const HevKrRefPtr<HevKrTopBody> body =
            MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
        for (const int samples : {1, 20}) {
            const CgRun all = CgMeasure({body}, samples);
            for (const int highest : {0, 1, 2, 3}) {
                SCOPED_TRACE(std::to_string(samples) + " samples, up to G" + std::to_string(highest));
                const CgRun run = CgMeasure({body}, samples, tol, 1.0, highest);
                ASSERT_TRUE(samples < 3 || run.result);
                const double found[3] = {std::fabs(run.records[0].value), std::fabs(run.records[1].value),
                                         std::fabs(run.records[2].value)};
                const bool either = CgFoundEitherWay(found, dense, tolerance, std::min(highest, 2));
                EXPECT_TRUE(either) << run.records[0].value << " " << run.records[1].value << " "
                                    << run.records[2].value;
                for (int m = 0; m <= highest; ++m) {
                    EXPECT_NE(run.records[m].value, 12345.0) << m;
                }
                for (int m = highest + 1; m < 4; ++m) {
                    EXPECT_EQ(run.records[m].value, 12345.0) << m;
                    EXPECT_TRUE(run.lists[static_cast<std::size_t>(m + 1)].empty()) << m;
                    EXPECT_TRUE(run.lists[static_cast<std::size_t>(m + 5)].empty()) << m;
                }
                // The asked levels' teeth are those of the full check.
                for (int m = 0; m <= highest; ++m) {
                    EXPECT_EQ(run.lists[static_cast<std::size_t>(m + 5)].size(),
                              all.lists[static_cast<std::size_t>(m + 5)].size())
                        << m;
                }
            }
        }
    }
}

TEST(ConnectionGeometry, TheSlopeOfCurvatureIsMeasuredOnlyWhenG3IsAsked) {
    // Cubic profiles z = a x^2 + b x^3 meeting at x = 0 agree in G0 to G2
    // and differ in the curvature slope 6 b: asked up to G3 every sample
    // reads the closed-form G3; asked up to G2 or lower, none reads it.
    const double a = 0.02, b1 = 1e-4, b2 = -5e-5;
    const double g3 = CgCubicG3(b1, b2);
    const HevKrRefPtr<HevKrTopBody> body =
        CgPair(CgFace(CgCubicPatch(-10, 0, a, b1)), CgFace(CgCubicPatch(0, 10, a, b2)));
    for (const int highest : {0, 1, 2, 3}) {
        SCOPED_TRACE(highest);
        const CgRun run = CgMeasure({body}, 20, {}, 1.0, highest);
        ASSERT_TRUE(run.result);
        EXPECT_LT(std::fabs(run.records[0].value), 1e-9);
        if (highest == 3) {
            EXPECT_NEAR(run.records[3].value, g3, 1e-6);
            ASSERT_EQ(run.lists[8].size(), 20u);
            ASSERT_EQ(run.lists[4].size(), 1u);
        } else {
            EXPECT_EQ(run.records[3].value, 12345.0);
            EXPECT_TRUE(run.lists[8].empty());
            EXPECT_TRUE(run.lists[4].empty());
            // Every sample passes what was asked: one run within tolerance.
            EXPECT_EQ(run.lists[0].size(), 1u);
        }
    }
}

TEST(ConnectionGeometry, CurveJointsGetMarkersUpToTheHighestLevelAsked) {
    // Two cubic profiles meeting at x = 0 with a kink: every level asked gets
    // its marker, a level above the highest asked none.
    const double x0 = -1.0, x1 = 1.0;
    auto* left = CgCubicCurve(x0, 0.0, 0.3, 0.1);
    auto* right = CgCubicCurve(0.0, x1, 0.5, -0.2);
    auto* chain = new ON_PolyCurve();
    chain->Append(left);
    chain->Append(right);
    const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromObject(GeometryRef<ON_Object>::Owning(chain));
    ASSERT_TRUE(body);
    for (const int highest : {0, 1, 2, 3}) {
        SCOPED_TRACE(highest);
        const CgRun run = CgMeasure({body}, 20, {}, 0.5, highest);
        std::size_t markers = 0;
        for (int list = 0; list < 5; ++list) {
            markers += run.lists[static_cast<std::size_t>(list)].size();
        }
        EXPECT_EQ(markers, static_cast<std::size_t>(highest + 1));
        for (int m = 0; m < 4; ++m) {
            EXPECT_EQ(run.records[m].value == 12345.0, m > highest) << m;
        }
    }
}

namespace {

// Whether two checks gave the same results, bit for bit: every record and
// every polyline of every list.
void CgExpectSameRuns(const CgRun& a, const CgRun& b, const std::string& what) {
    EXPECT_EQ(a.result, b.result) << what;
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(a.records[m].value, b.records[m].value) << what << " level " << m;
        EXPECT_EQ(a.records[m].x, b.records[m].x) << what << " level " << m;
        EXPECT_EQ(a.records[m].y, b.records[m].y) << what << " level " << m;
        EXPECT_EQ(a.records[m].z, b.records[m].z) << what << " level " << m;
        EXPECT_EQ(a.records[m].absolute, b.records[m].absolute) << what << " level " << m;
    }
    for (int list = 0; list < 9; ++list) {
        ASSERT_EQ(a.lists[list].size(), b.lists[list].size()) << what << " list " << list;
        for (std::size_t i = 0; i < a.lists[list].size(); ++i) {
            const std::vector<ON_3dPoint> p = CgPoints(a.lists[list][i]), q = CgPoints(b.lists[list][i]);
            ASSERT_EQ(p.size(), q.size()) << what << " list " << list << " polyline " << i;
            for (std::size_t k = 0; k < p.size(); ++k) {
                EXPECT_TRUE(p[k].x == q[k].x && p[k].y == q[k].y && p[k].z == q[k].z)
                    << what << " list " << list << " polyline " << i << " point " << k;
            }
        }
    }
}

bool CgSameRecords(const CgRun& a, const CgRun& b) {
    for (int m = 0; m < 4; ++m) {
        if (a.records[m].value != b.records[m].value || a.records[m].x != b.records[m].x ||
            a.records[m].y != b.records[m].y || a.records[m].z != b.records[m].z) {
            return false;
        }
    }
    return true;
}

// A check of a copy of the brep: new host objects, converted afresh.
CgRun CgMeasureCopy(const ON_Brep& brep, int samples, int highestLevel) {
    const HevKrRefPtr<HevKrTopBody> copy = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(new ON_Brep(brep)));
    return CgMeasure({copy}, samples, {}, 1.0, highestLevel);
}

}  // namespace

// The check keeps what it converted for the next check: run again over the
// same brep it gives the same results, and after a face's surface or a
// trim's curve is changed in place (the same objects, other values) it
// measures what a check of a fresh copy of the changed brep measures.
TEST(ConnectionGeometry, ACheckRunAgainMeasuresFacesAndTrimsChangedInPlaceAsAFreshCopyOfThem) {
    using OrvaneCreaseStrips::Crease;
    struct Member {
        int edges;
        Crease crease;
        int samples;
        int highestLevel;
    };
    for (const Member& member : {Member{1, Crease::Constant, 20, 3}, Member{4, Crease::Smooth, 7, 2},
                                 Member{4, Crease::Bump, 1, 3}, Member{16, Crease::Smooth, 20, 3}}) {
        const std::string what = std::to_string(member.edges) + " edges, " +
                                 OrvaneCreaseStrips::CreaseName(member.crease) + ", " +
                                 std::to_string(member.samples) + " samples";
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(
            OrvaneCreaseStrips::CreaseStrip(member.edges, member.crease, member.crease == Crease::Smooth ? 0.02 : 0.0));
        ON_Brep* brep = twins.brep.get();
        const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
        auto measure = [&] { return CgMeasure({body}, member.samples, {}, 1.0, member.highestLevel); };
        // Each stage changes the same objects in place and is measured right
        // after the check before it (so that check's conversions are still
        // kept); a copy of the brep at each stage is checked afresh at the
        // end, when nothing kept can answer for it.
        struct Stage {
            std::string name;
            CgRun run;
            std::unique_ptr<ON_Brep> copy;
        };
        std::vector<Stage> stages;
        auto stage = [&](const std::string& name) {
            stages.push_back(Stage{what + ", " + name, measure(), std::make_unique<ON_Brep>(*brep)});
        };
        stage("first");
        stage("again");

        // A face's surface bent in place next to its shared edge: the crease
        // there changes.
        ON_NurbsSurface* surface = ON_NurbsSurface::Cast(brep->m_S[1]);
        ASSERT_NE(surface, nullptr) << what;
        surface->CV(1, surface->CVCount(1) / 2)[2] += 0.4;
        stage("bent face");

        // A trim's curve moved in place off its side of the face: a gap opens.
        int shared = 0;
        while (shared < brep->m_E.Count() && brep->m_E[shared].TrimCount() != 2) {
            ++shared;
        }
        ASSERT_LT(shared, brep->m_E.Count()) << what;
        ON_NurbsCurve* trimCurve = ON_NurbsCurve::Cast(brep->m_C2[brep->m_E[shared].Trim(1)->m_c2i]);
        ASSERT_NE(trimCurve, nullptr) << what;
        for (int i = 0; i < trimCurve->CVCount(); ++i) {
            trimCurve->CV(i)[0] += 0.002 * (i + 1);
        }
        stage("moved trim");

        // The other face's surface made rational in place, then one weight
        // next to the shared edge raised (its control point kept where it
        // was): the net's points read alike, the surface does not.
        ON_NurbsSurface* other = ON_NurbsSurface::Cast(brep->m_S[0]);
        ASSERT_NE(other, nullptr) << what;
        ASSERT_TRUE(other->MakeRational()) << what;
        stage("rational");
        double* cv = other->CV(other->CVCount(0) - 2, other->CVCount(1) / 2);
        for (int c = 0; c < 4; ++c) {
            cv[c] *= 3.0;
        }
        stage("weight");

        // An inner knot of a face's surface moved in place (the control
        // net untouched): the surface between its neighbours changes.
        bool shifted = false;
        for (int s = 0; s < 2 && !shifted; ++s) {
            ON_NurbsSurface* face = ON_NurbsSurface::Cast(brep->m_S[s]);
            for (int dir = 0; dir < 2 && !shifted; ++dir) {
                const int order = face->Order(dir), count = face->CVCount(dir);
                if (count <= order) continue;
                const int k = order - 1 + (count - order) / 2;
                const double a = face->Knot(dir, k - 1), b = face->Knot(dir, k), c = face->Knot(dir, k + 1);
                if (!(b > a && c > b)) continue;
                ASSERT_TRUE(face->SetKnot(dir, k, b + 0.3 * (c - b))) << what;
                shifted = true;
            }
        }
        if (shifted) stage("knot");

        for (std::size_t i = 0; i < stages.size(); ++i) {
            CgExpectSameRuns(CgMeasureCopy(*stages[i].copy, member.samples, member.highestLevel), stages[i].run,
                             stages[i].name);
            // Every change of shape shows in the figures (else the stage
            // proves nothing); made rational, the surface keeps its shape.
            if (i >= 2 && stages[i].name != what + ", rational") {
                EXPECT_FALSE(CgSameRecords(stages[i - 1].run, stages[i].run)) << stages[i].name;
            }
        }
        CgExpectSameRuns(stages[0].run, stages[1].run, stages[1].name);
    }
}

namespace {

// Host classes derived from the NURBS ones: the check converts them through
// the general conversions (and keeps nothing of them), the plain ones
// directly.
class CgDerivedSurface : public ON_NurbsSurface {
public:
    explicit CgDerivedSurface(const ON_NurbsSurface& s) : ON_NurbsSurface(s) {}
};

class CgDerivedCurve : public ON_NurbsCurve {
public:
    explicit CgDerivedCurve(const ON_NurbsCurve& c) : ON_NurbsCurve(c) {}
};

// A copy of the brep whose surfaces and 2-D curves are of the derived
// classes, each face and trim viewing its new object as it viewed the old.
std::unique_ptr<ON_Brep> CgDerivedCopy(const ON_Brep& brep) {
    auto copy = std::make_unique<ON_Brep>(brep);
    for (int i = 0; i < copy->m_S.Count(); ++i) {
        const ON_NurbsSurface* old = ON_NurbsSurface::Cast(copy->m_S[i]);
        if (old == nullptr) continue;
        ON_Surface* derived = new CgDerivedSurface(*old);
        delete copy->m_S[i];
        copy->m_S[i] = derived;
        for (int f = 0; f < copy->m_F.Count(); ++f) {
            if (copy->m_F[f].m_si == i) copy->m_F[f].SetProxySurface(derived);
        }
    }
    for (int i = 0; i < copy->m_C2.Count(); ++i) {
        const ON_NurbsCurve* old = ON_NurbsCurve::Cast(copy->m_C2[i]);
        if (old == nullptr) continue;
        ON_Curve* derived = new CgDerivedCurve(*old);
        delete copy->m_C2[i];
        copy->m_C2[i] = derived;
        for (int t = 0; t < copy->m_T.Count(); ++t) {
            ON_BrepTrim& trim = copy->m_T[t];
            if (trim.m_c2i != i) continue;
            const ON_Interval domain = trim.ProxyCurveDomain();
            const bool reversed = trim.ProxyCurveIsReversed();
            if (!trim.SetProxyCurve(derived, domain) || trim.ProxyCurveIsReversed() != reversed) return nullptr;
        }
    }
    return copy;
}

}  // namespace

// The faces and trims of a check are converted directly where they are
// plain NURBS objects with clamped knots, through the general conversions
// otherwise: the same brep with its surfaces and 2-D curves of derived
// classes (taken the general way) gives the same figures and lists, bit for
// bit, first and again.
TEST(ConnectionGeometry, FacesAndTrimsConvertedTheGeneralWayGiveTheFiguresOfTheDirectWay) {
    using OrvaneCreaseStrips::Crease;
    struct Member {
        std::string name;
        OrvaneTestBreps::Description d;
    };
    const std::vector<Member> members{
        {"1 edge, bump", OrvaneCreaseStrips::CreaseStrip(1, Crease::Bump, 0.0)},
        {"4 edges, smooth", OrvaneCreaseStrips::CreaseStrip(4, Crease::Smooth, 0.02)},
        {"16 edges, constant", OrvaneCreaseStrips::CreaseStrip(16, Crease::Constant, 0.0)},
        {"bulging strip", OrvaneTestBreps::BulgingStrip(9)}};
    for (const Member& member : members) {
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(member.d);
        std::unique_ptr<ON_Brep> derived = CgDerivedCopy(*twins.brep);
        ASSERT_NE(derived, nullptr) << member.name;
        ASSERT_NE(typeid(*derived->m_S[0]), typeid(ON_NurbsSurface)) << member.name;
        const HevKrRefPtr<HevKrTopBody> plain = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
        const HevKrRefPtr<HevKrTopBody> general = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(derived.release()));
        for (const int samples : {1, 2, 20, 33}) {
            for (const int level : {0, 2, 3}) {
                const std::string what =
                    member.name + ", " + std::to_string(samples) + " samples, level " + std::to_string(level);
                const CgRun first = CgMeasure({plain}, samples, {}, 1.0, level);
                const CgRun again = CgMeasure({plain}, samples, {}, 1.0, level);
                const CgRun other = CgMeasure({general}, samples, {}, 1.0, level);
                EXPECT_TRUE(CgAllFinite(first.lists)) << what;
                CgExpectSameRuns(first, other, what + ", general way");
                CgExpectSameRuns(again, other, what + ", again");
            }
        }
    }
}

// A check keeps its working arrays and face cache from one check to the
// next on its thread: a check right after checks of other breps (larger and
// smaller, several in one call) gives what the same check gives as the
// first one on a new thread, bit for bit.
TEST(ConnectionGeometry, ACheckAfterOthersGivesWhatTheFirstCheckOnANewThreadGives) {
    using OrvaneCreaseStrips::Crease;
    auto body = [](const OrvaneTestBreps::Description& d) {
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
        return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
    };
    const HevKrRefPtr<HevKrTopBody> large = body(OrvaneTestBreps::BulgingStrip(17));
    const HevKrRefPtr<HevKrTopBody> bump = body(OrvaneCreaseStrips::CreaseStrip(1, Crease::Bump, 0.0));
    const HevKrRefPtr<HevKrTopBody> smooth = body(OrvaneCreaseStrips::CreaseStrip(4, Crease::Smooth, 0.02));
    struct Step {
        std::string name;
        std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
        int samples;
        int level;
    };
    const std::vector<Step> steps{{"bulging, 40 samples", {large}, 40, 3},
                                  {"bump after the bulging strip", {bump}, 20, 2},
                                  {"smooth and bump in one check", {smooth, bump}, 7, 3},
                                  {"bump, one sample", {bump}, 1, 3},
                                  {"bulging after smaller ones", {large}, 20, 2},
                                  {"bump and bulging in one check", {bump, large}, 20, 3}};
    for (const Step& step : steps) {
        const CgRun here = CgMeasure(step.bodies, step.samples, {}, 1.0, step.level);
        CgRun fresh;
        std::thread([&] { fresh = CgMeasure(step.bodies, step.samples, {}, 1.0, step.level); }).join();
        EXPECT_TRUE(CgAllFinite(here.lists)) << step.name;
        CgExpectSameRuns(fresh, here, step.name);
    }
}

// A check run again over a brep whose faces and trims are unchanged takes
// the largest figures its last check searched out between the samples only
// where everything the search depends on is the same: each change of the
// settings, of the items measured before the brep, or of the brep's own
// geometry in between gives what the same check gives as the first one on a
// new thread, bit for bit.
TEST(ConnectionGeometry, ACheckRunAgainWithOtherSettingsOrItemsBeforeItGivesWhatAFirstCheckGives) {
    using OrvaneCreaseStrips::Crease;
    auto body = [](const OrvaneTestBreps::Description& d, ON_Brep** brep = nullptr) {
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
        if (brep != nullptr) *brep = twins.brep.get();
        return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
    };
    ON_Brep* bumpBrep = nullptr;
    const HevKrRefPtr<HevKrTopBody> bump = body(OrvaneCreaseStrips::CreaseStrip(4, Crease::Bump, 0.0), &bumpBrep);
    const HevKrRefPtr<HevKrTopBody> smooth = body(OrvaneCreaseStrips::CreaseStrip(4, Crease::Smooth, 0.02));
    const HevKrRefPtr<HevKrTopBody> large = body(OrvaneTestBreps::BulgingStrip(9));
    // Two octants of a spheroid sharing a meridian and the pole it ends at
    // (an edge that collapses to a point, not measured).
    const CgRotation identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    OrvaneTestBreps::Description octants;
    octants.name = "octants";
    octants.faces = {CgOctant(40.0, 0.5, identity, false, {5.0, -3.0, 2.0}),
                     CgOctant(40.0, 0.5, CgCompose(identity, 1), false, {5.0, -3.0, 2.0})};
    const HevKrRefPtr<HevKrTopBody> poles = body(octants);
    // Tolerances far apart: the search's slack follows them.
    CgTolerances tighter, looser;
    tighter.g0 = 1e-5;
    tighter.g1 = 0.05;
    tighter.g2 = 0.2;
    looser.g0 = 0.5;
    looser.g1 = 20.0;
    looser.g2 = 300.0;
    struct Step {
        std::string name;
        std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
        int samples;
        CgTolerances tol;
        int level;
        std::function<void()> change;
    };
    const std::vector<Step> steps{
        {"bump, one sample", {bump}, 1, {}, 3, nullptr},
        {"bump, one sample, again", {bump}, 1, {}, 3, nullptr},
        {"looser tolerances", {bump}, 1, looser, 3, nullptr},
        {"tighter tolerances", {bump}, 1, tighter, 3, nullptr},
        {"up to G1", {bump}, 1, tighter, 1, nullptr},
        {"up to G2, 3 samples", {bump}, 3, {}, 2, nullptr},
        {"after the bulging strip", {large, bump}, 3, {}, 2, nullptr},
        {"after the smooth strip", {smooth, bump}, 3, {}, 2, nullptr},
        {"alone again", {bump}, 3, {}, 2, nullptr},
        {"one face bent in place", {bump}, 3, {}, 2,
         [&] { ON_NurbsSurface::Cast(bumpBrep->m_S[2])->CV(1, 4)[2] += 0.3; }},
        {"20 samples, both", {bump, smooth}, 20, {}, 3, nullptr},
        {"20 samples, both, again", {bump, smooth}, 20, {}, 3, nullptr},
        {"20 samples, the other order", {smooth, bump}, 20, {}, 3, nullptr},
        {"octants", {poles}, 1, {}, 3, nullptr},
        {"octants, again", {poles}, 1, {}, 3, nullptr},
        {"octants, 21 samples", {poles, bump}, 21, tighter, 3, nullptr},
        {"octants, 21 samples, again", {poles, bump}, 21, tighter, 3, nullptr},
    };
    for (const Step& step : steps) {
        if (step.change) step.change();
        const CgRun here = CgMeasure(step.bodies, step.samples, step.tol, 1.0, step.level);
        CgRun fresh;
        std::thread([&] { fresh = CgMeasure(step.bodies, step.samples, step.tol, 1.0, step.level); }).join();
        EXPECT_TRUE(CgAllFinite(here.lists)) << step.name;
        CgExpectSameRuns(fresh, here, step.name);
    }
}

TEST(ConnectionGeometry, LargestFiguresOfHumpsReachingFromNarrowSpansIntoWideOnesAreThoseOfADenseScan) {
    // The crease (or the curvature jump) carried by a pole whose basis
    // function starts among narrow spans and runs on into the wide span
    // beside them: its hump lies in the wide span close to its end, or
    // straddles that end, where a bending read from inside the wide span
    // alone sees only its tail. Some members hold two such poles of opposite
    // sign (the folded angle turns over inside the wide span), or the narrow
    // spans off the middle. At 1 to 40 samples the largest G0, G1 and G2 are,
    // within the search's slack, the largest of a dense scan of each edge
    // both ways round.
    using Knots = std::vector<double>;
    const Knots middle{0, 0, 0, 0, 0.49, 0.495, 0.5, 0.505, 0.51, 1, 1, 1, 1};
    const Knots early{0, 0, 0, 0, 0.13, 0.14, 0.15, 0.16, 1, 1, 1, 1};
    const Knots twoWide{0, 0, 0, 0, 0.3, 0.31, 0.32, 0.8, 1, 1, 1, 1};
    using Figure = std::function<double(int f, int j, int n)>;
    const Figure none = [](int, int, int) { return 0.0; };
    struct Case {
        std::string name;
        int edges;
        Knots knots;
        Figure delta, bend;
    };
    const std::vector<Case> cases{
        {"pole 5 of 9 (from the narrow spans over the right wide span)", 1, middle,
         [](int, int j, int) { return j == 5 ? 0.12 : 0.0; }, none},
        {"pole 6 of 9", 1, middle, [](int, int j, int) { return j == 6 ? 0.1 : 0.0; }, none},
        {"pole 7 of 9", 2, middle, [](int f, int j, int) { return j == 7 ? 0.05 + 0.03 * f : 0.0; }, none},
        {"poles 2 and 3 of 9 (into the left wide span)", 1, middle,
         [](int, int j, int) { return j == 2 ? 0.07 : (j == 3 ? 0.09 : 0.0); }, none},
        {"poles 3 and 6 of opposite sign", 4, middle,
         [](int f, int j, int) { return j == 3 ? 0.06 + 0.01 * f : (j == 6 ? -0.08 : 0.0); }, none},
        {"narrow spans early, pole 4 of 8", 1, early, [](int, int j, int) { return j == 4 ? 0.1 : 0.0; }, none},
        {"two wide spans, poles 3 and 4 of 8", 1, twoWide,
         [](int, int j, int) { return 0.004 + (j == 3 ? 0.05 : (j == 4 ? -0.04 : 0.0)); }, none},
        {"a curvature jump from pole 6 of 9 only", 1, middle, none,
         [](int, int j, int) { return j == 6 ? 0.7 : 0.0; }},
        {"a curvature jump from poles 2 and 6 of 9", 4, middle, none,
         [](int f, int j, int) { return j == 2 ? 0.3 + 0.1 * f : (j == 6 ? 0.5 : 0.0); }},
    };
    const CgTolerances tol;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const OrvaneTestBreps::Description d = OrvaneCreaseStrips::CreaseStripOf(k.edges, k.knots, k.delta, k.bend);
        CgDenseFigures dense[2];
        CgDenseOfStrip(d, k.edges, dense);
        // Every member fails G1 or G2 somewhere: there is a hump to find.
        EXPECT_TRUE(dense[0].g[1] > tol.g1 || dense[0].g[2] > tol.g2);
        CgExpectDenseLargestAt(d, dense, {1, 2, 3, 7, 20, 33, 40});
    }
}
