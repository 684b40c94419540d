// Where a cut crosses a face's boundary: the crossings the trim finds against
// a dense search in space from the cut to every edge of the face's
// OpenCASCADE twin, on bands of surfaces of revolution (spheres at several
// depths with their top parallel from near the pole down to just above the
// cut, a cone, a torus), closed in one face (seam at angle 0) or in four, with
// ring cuts that start anywhere round the axis and tilted cuts that leave the
// band over its top or bottom; cuts passing the corners of a flat and a
// curved face, against where their lines meet its edges; and cuts passing a
// corner just outside the face and crossing the edge beside it at a shallow
// angle, against a dense search and the pieces' areas by quadrature.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopTrimBodyAtWireImpl.h"
#include "operators/profile/tests/TrimPlateFixture.h"
#include "platform/host/base/opennurbs_textlog.h"
#include "testing/breps/OrvaneFilletSupports.h"
#include "testing/breps/OrvanePolylineDistance.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"

namespace trim_crossings_test {

namespace tb = OrvaneTestBreps;
using Point = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;

double Deg(double d) { return d * kPi / 180.0; }

double Distance(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A circle in space: centre, radius and the unit axes of its plane.
struct Circle {
    Point centre;
    double radius;
    Point x, y;
    Point At(double a) const {
        const double c = std::cos(a), s = std::sin(a);
        return {centre[0] + radius * (c * x[0] + s * y[0]), centre[1] + radius * (c * x[1] + s * y[1]),
                centre[2] + radius * (c * x[2] + s * y[2])};
    }
};

// The horizontal circle of radius rho at height z, its angle 0 at azimuth phi.
Circle Ring(double rho, double z, double phi) {
    return {{0, 0, z}, rho, {std::cos(phi), std::sin(phi), 0}, {-std::sin(phi), std::cos(phi), 0}};
}

// The circle on the sphere (centre c, radius R) whose points lie at the angle beta
// from the axis of colatitude alpha towards azimuth phi: its latitudes run from
// 90 deg - beta - alpha to 90 deg - beta + alpha.
Circle OnSphere(const Point& c, double R, double alpha, double beta, double phi) {
    const Point n{std::sin(alpha) * std::cos(phi), std::sin(alpha) * std::sin(phi), std::cos(alpha)};
    const Point x{std::cos(alpha) * std::cos(phi), std::cos(alpha) * std::sin(phi), -std::sin(alpha)};
    const Point y{n[1] * x[2] - n[2] * x[1], n[2] * x[0] - n[0] * x[2], n[0] * x[1] - n[1] * x[0]};
    const double h = R * std::cos(beta);
    return {{c[0] + h * n[0], c[1] + h * n[1], c[2] + h * n[2]}, R * std::sin(beta), x, y};
}

// The circle as four rational quadratic quarters in a closed wire, from angle 0.
HevKrRefPtr<KrxWire> CutWire(const Circle& circle) {
    auto wire = HevKrMakeRef<KrxWire>();
    const double w = std::sqrt(0.5);
    for (int k = 0; k < 4; ++k) {
        const double a = 0.5 * kPi * k;
        const Point p0 = circle.At(a), p2 = circle.At(a + 0.5 * kPi);
        Circle wide = circle;
        wide.radius = circle.radius / w;
        const Point p1 = wide.At(a + 0.25 * kPi);
        const std::vector<double> values = {p0[0], p0[1], p0[2], 1.0, w * p1[0], w * p1[1], w * p1[2], w,
                                            p2[0], p2[1], p2[2], 1.0};
        wire->AddCurve(HevKrRefPtr<KrxCurve>(
            HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true)));
    }
    wire->UpdateClosed(0.01, 2.0 * kPi);
    return wire;
}

struct Band {
    std::string name;
    tb::Curve2d meridian;
};

Band Sphere(double R, double depth, double topDeg) {
    return {"sphere R " + std::to_string(R) + " depth " + std::to_string(depth) + " top " + std::to_string(topDeg),
            tb::Arc2d(0.0, -depth, R, std::asin(depth / R), Deg(topDeg))};
}

// The face boundary as the trim builds it: the outer loop's curves on the face.
HevKrRefPtr<KrxWire> BoundaryWire(HevKrTopFaceImpl* face) {
    std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
    std::vector<int> senses;
    face->GetOuterLoopEdgesAndSenses(edges, senses, 0.01);
    auto boundary = HevKrMakeRef<KrxWire>();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        if (!edges[i] || !edges[i]->GetKernelCurveWithOptions(curve, face, nullptr, true, true, 0.001) || !curve) {
            continue;
        }
        KrxCurve* copy = nullptr;
        curve->Clone(copy);
        HevKrRefPtr<KrxCurve> held = HevKrRefPtr<KrxCurve>::Adopt(copy);
        if (senses[i] == -1 && held->GetKind() != KrxCurve::kPCurve) held->Reverse();
        boundary->AddCurve(held);
    }
    boundary->BuildFullParametrisation(false, true);
    boundary->UpdateClosed(0.01, 2.0 * kPi);
    return boundary;
}

// Points closer than `gap` are one place.
std::vector<Point> Places(const std::vector<Point>& points, double gap) {
    std::vector<Point> places;
    for (const Point& p : points) {
        bool known = false;
        for (const Point& q : places) known = known || Distance(p, q) < gap;
        if (!known) places.push_back(p);
    }
    return places;
}

// The places where the cut meets the face's boundary as FindTrimCrossings
// finds them (crossings within 0.003 of each other are one place), each
// crossing's points on the cut and on the boundary together within 1e-3: as
// many as expected, and each expected place within 1e-3 of one found.
template <class Face>
void ExpectCrossingsAt(KrxWire& cut, KrxWire& boundary, Face face, bool inParameters,
                       const std::vector<Point>& expected) {
    std::vector<Point> points;
    for (const HevKrTrimCrossing& x : FindTrimCrossings(cut, boundary, face, 0.01, inParameters)) {
        double pc[3], pb[3];
        cut.GetCurves()[std::size_t(x.cutCurve)]->Evaluate(x.cutParameter, pc);
        boundary.GetCurves()[std::size_t(x.boundaryCurve)]->Evaluate(x.boundaryParameter, pb);
        EXPECT_LT(Distance({pc[0], pc[1], pc[2]}, {pb[0], pb[1], pb[2]}), 1e-3);
        points.push_back({pc[0], pc[1], pc[2]});
    }
    const std::vector<Point> places = Places(points, 0.003);
    EXPECT_EQ(places.size(), expected.size());
    for (const Point& e : expected) {
        double nearest = HUGE_VAL;
        for (const Point& f : places) nearest = std::min(nearest, Distance(e, f));
        EXPECT_LT(nearest, 1e-3) << e[0] << " " << e[1] << " " << e[2];
    }
}

// The dense search: the distance from the circle's points to every edge of the
// twin face, each edge as a polyline of many points; the local minima below the
// crossing distance, refined on the circle, are the places where the cut meets
// the boundary. Also the least distance that is no crossing.
struct Dense {
    std::vector<Point> crossings;
    double nearestMiss = HUGE_VAL;
};

Dense DenseCrossings(const Circle& circle, const TopoDS_Face& face) {
    std::vector<std::vector<Point>> edges;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
        BRepAdaptor_Curve c(TopoDS::Edge(e.Current()));
        std::vector<Point> line;
        const int n = 600;
        for (int i = 0; i <= n; ++i) {
            const gp_Pnt p = c.Value(c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * i / n);
            line.push_back({p.X(), p.Y(), p.Z()});
        }
        edges.push_back(line);
    }
    std::vector<tb::PolylineDistance> lines;
    for (std::vector<Point>& line : edges) lines.emplace_back(std::move(line));
    const auto toEdge = [&](const Point& p, std::size_t e) { return lines[e].To(p); };
    Dense out;
    const int n = 1200;
    std::vector<Point> found;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        std::vector<double> d(n);
        for (int i = 0; i < n; ++i) d[std::size_t(i)] = toEdge(circle.At(2.0 * kPi * i / n), line);
        for (int i = 0; i < n; ++i) {
            const double prev = d[std::size_t((i + n - 1) % n)], next = d[std::size_t((i + 1) % n)];
            const double here = d[std::size_t(i)];
            if (!(here <= prev && here <= next)) continue;
            if (here > 0.2) {
                out.nearestMiss = std::min(out.nearestMiss, here);
                continue;
            }
            // Golden-section refinement between the neighbouring samples.
            double a = 2.0 * kPi * (i - 1) / n, b = 2.0 * kPi * (i + 1) / n;
            const double g = 0.5 * (std::sqrt(5.0) - 1.0);
            for (int k = 0; k < 40; ++k) {
                const double x1 = b - g * (b - a), x2 = a + g * (b - a);
                if (toEdge(circle.At(x1), line) < toEdge(circle.At(x2), line)) {
                    b = x2;
                } else {
                    a = x1;
                }
            }
            const double t = 0.5 * (a + b);
            const double least = toEdge(circle.At(t), line);
            if (least < 1e-3) {
                found.push_back(circle.At(t));
            } else {
                out.nearestMiss = std::min(out.nearestMiss, least);
            }
        }
    }
    out.crossings = Places(found, 0.05);
    return out;
}

struct Case {
    Band band;
    int faces;
    Circle cut;
    // Where the cut passes the boundary without meeting it, at least this far.
    double miss;
};

class TrimCrossings : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

TEST_F(TrimCrossings, TheCrossingsAreThoseADenseSearchInSpaceFinds) {
    std::vector<Case> cases;
    // Sphere bands from the floor up to a parallel from near the pole to just
    // above the ring cut, the centre at several depths.
    const double R = 20.0;
    for (double depth : {2.0, 10.0, 15.0}) {
        const Point centre{0, 0, -depth};
        const double foot = std::asin(depth / R) * 180.0 / kPi;
        const double ring = foot + 4.0;
        for (double top : {85.0, ring + 12.0, ring + 2.0, ring + 0.6}) {
            for (int faces : {1, 4}) {
                for (double phi : faces == 1 ? std::vector<double>{0.0, 0.7, kPi} : std::vector<double>{0.7}) {
                    cases.push_back({Sphere(R, depth, top), faces, OnSphere(centre, R, 0.0, Deg(90.0 - ring), phi),
                                     0.1});
                }
            }
            // Tilted: the cut leaves the band over its top (and, lower, over its
            // foot), its lowest point towards azimuth phi.
            for (double phi : {0.3, 2.0}) {
                cases.push_back({Sphere(R, depth, top), 1, OnSphere(centre, R, Deg(3.0), Deg(90.0 - top + 1.0), phi),
                                 0.0});
                cases.push_back({Sphere(R, depth, top), 4, OnSphere(centre, R, Deg(3.0), Deg(90.0 - foot - 1.0), phi),
                                 0.0});
            }
        }
    }
    // A cone and a torus band with ring cuts just below their tops.
    tb::Curve2d cone = tb::Line2d(15.0, 0.0, 9.0, 12.0);
    const double coneZ = 11.8, coneRho = 15.0 - 6.0 * coneZ / 12.0;
    const tb::Curve2d torus = tb::Arc2d(25.0, 0.0, 8.0, Deg(-40.0), Deg(50.0));
    for (int faces : {1, 4}) {
        for (double phi : {0.0, 1.1}) {
            cases.push_back({{"cone", cone}, faces, Ring(coneRho, coneZ, phi), 0.1});
            const double a = Deg(48.0);
            cases.push_back({{"torus", torus}, faces, Ring(25.0 + 8.0 * std::cos(a), 8.0 * std::sin(a), phi), 0.1});
        }
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.band.name << ", " << c.faces << " faces, cut at height " << c.cut.centre[2]
                                        << " radius " << c.cut.radius);
        const tb::Twins twins = tb::Build(tb::RevolvedBand(c.band.name, c.faces, c.band.meridian));
        HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(nullptr, false);
        HevKrRefPtr<HevKrTopBodyImpl> body;
        CreateBodyImplFromHolder(factory.Get(), body, GeometryRef<ON_Brep>::Owning(new ON_Brep(*twins.brep)));
        ASSERT_TRUE(body);
        HevKrTopBodyImpl::FaceList faces;
        body->GetFaces(faces);
        ASSERT_EQ(faces.size(), std::size_t(c.faces));
        for (std::size_t f = 0; f < faces.size(); ++f) {
            SCOPED_TRACE(testing::Message() << "face " << f);
            const HevKrRefPtr<KrxWire> cut = CutWire(c.cut);
            const HevKrRefPtr<KrxWire> boundary = BoundaryWire(faces[f].Get());
            ASSERT_GE(boundary->GetCurveCount(), 4);
            const Dense dense = DenseCrossings(c.cut, twins.faces[f]);
            EXPECT_GE(dense.nearestMiss, c.miss);
            for (bool inParameters : {true, false}) {
                SCOPED_TRACE(inParameters ? "boxes in parameters" : "every pair searched in space");
                const std::vector<HevKrTrimCrossing> crossings =
                    FindTrimCrossings(*cut, *boundary, faces[f]->GetFace().Get(), 0.01, inParameters);
                std::vector<Point> points;
                for (const HevKrTrimCrossing& x : crossings) {
                    double p[3];
                    cut->GetCurves()[std::size_t(x.cutCurve)]->Evaluate(x.cutParameter, p);
                    double q[3];
                    boundary->GetCurves()[std::size_t(x.boundaryCurve)]->Evaluate(x.boundaryParameter, q);
                    EXPECT_LT(Distance({p[0], p[1], p[2]}, {q[0], q[1], q[2]}), 1e-3);
                    points.push_back({p[0], p[1], p[2]});
                }
                const std::vector<Point> places = Places(points, 0.05);
                ASSERT_EQ(places.size(), dense.crossings.size());
                for (const Point& p : places) {
                    double nearest = HUGE_VAL;
                    for (const Point& q : dense.crossings) nearest = std::min(nearest, Distance(p, q));
                    EXPECT_LT(nearest, 0.01);
                }
            }
        }
    }
}

// The cut given on the face's own surface (a parallel as four curves on it, one
// per quarter of the closed band's u): bounded in the parameter plane as the
// boundary is, with the same crossings as the dense search.
TEST_F(TrimCrossings, ACutOnTheFacesSurfaceCrossesWhereTheDenseSearchSays) {
    for (double depth : {2.0, 10.0}) {
        const double R = 20.0;
        const double foot = std::asin(depth / R) * 180.0 / kPi;
        for (double top : {85.0, foot + 8.0}) {
            for (double v : {0.3, 0.97}) {
                const Band band = Sphere(R, depth, top);
                SCOPED_TRACE(testing::Message() << band.name << ", cut at v " << v);
                const tb::Twins twins = tb::Build(tb::RevolvedBand(band.name, 1, band.meridian));
                HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(nullptr, false);
                HevKrRefPtr<HevKrTopBodyImpl> body;
                CreateBodyImplFromHolder(factory.Get(), body, GeometryRef<ON_Brep>::Owning(new ON_Brep(*twins.brep)));
                ASSERT_TRUE(body);
                HevKrTopBodyImpl::FaceList faces;
                body->GetFaces(faces);
                ASSERT_EQ(faces.size(), 1u);
                HevKrRefPtr<KrxNurbsDiPar> surface;
                int status = 0;
                ASSERT_TRUE(faces[0]->GetSurface(surface, true, false, false, false, false, status) && surface);
                double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
                surface->GetDomain(u0, u1, v0, v1);
                const double at = v0 + v * (v1 - v0);
                auto cut = HevKrMakeRef<KrxWire>();
                for (int k = 0; k < 4; ++k) {
                    const double a = u0 + (u1 - u0) * k / 4.0, b = u0 + (u1 - u0) * (k + 1) / 4.0;
                    const double uv[4] = {a, at, b, at};
                    cut->AddCurve(HevKrRefPtr<KrxCurve>(
                        HevKrMakeRef<KrxNurbsPCurve>(uv, KrxKnotVector(2, 0.0, 1.0, 0.001), *surface)));
                }
                cut->UpdateClosed(0.01, 2.0 * kPi);
                // The parallel through the surface point at (u0, v): a horizontal circle.
                double p[3];
                cut->GetCurves()[0]->Evaluate(cut->GetCurves()[0]->GetStartParameter(), p);
                const Circle ring = Ring(std::hypot(p[0], p[1]), p[2], std::atan2(p[1], p[0]));
                const HevKrRefPtr<KrxWire> boundary = BoundaryWire(faces[0].Get());
                const Dense dense = DenseCrossings(ring, twins.faces[0]);
                for (bool inParameters : {true, false}) {
                    const std::vector<HevKrTrimCrossing> crossings =
                        FindTrimCrossings(*cut, *boundary, faces[0]->GetFace().Get(), 0.01, inParameters);
                    std::vector<Point> points;
                    for (const HevKrTrimCrossing& x : crossings) {
                        double q[3];
                        cut->GetCurves()[std::size_t(x.cutCurve)]->Evaluate(x.cutParameter, q);
                        points.push_back({q[0], q[1], q[2]});
                    }
                    const std::vector<Point> places = Places(points, 0.05);
                    ASSERT_EQ(places.size(), dense.crossings.size()) << (inParameters ? "in parameters" : "in space");
                    for (const Point& q : places) {
                        double nearest = HUGE_VAL;
                        for (const Point& d : dense.crossings) nearest = std::min(nearest, Distance(q, d));
                        EXPECT_LT(nearest, 0.01);
                    }
                }
            }
        }
    }
}

// The saddle z = k x y over x in [0, 4], y in [0, 3]: straight edges, a curved
// face for k other than 0. A cut on it over a straight line of the (x, y)
// plane is a quadratic in space, given here exactly as a quadratic Bezier
// curve; where it crosses the edges follows from the line alone.
struct SaddleLine {
    double k;
    std::array<double, 2> from, to;
    Point At(double t) const {
        const double x = from[0] + t * (to[0] - from[0]), y = from[1] + t * (to[1] - from[1]);
        return {x, y, k * x * y};
    }
    // The quadratic Bezier over [a, b] of the line's parameter.
    HevKrRefPtr<KrxCurve> Piece(double a, double b) const {
        const Point pa = At(a), pb = At(b);
        // The tangents' meeting point: the middle control point of the exact
        // quadratic (its z from the derivative of k x y along the line).
        const double dx = (to[0] - from[0]) * (b - a), dy = (to[1] - from[1]) * (b - a);
        const Point mid{pa[0] + 0.5 * dx, pa[1] + 0.5 * dy, pa[2] + 0.5 * k * (dx * pa[1] + dy * pa[0])};
        return UtilityTest::Bezier({{pa[0], pa[1], pa[2]}, {mid[0], mid[1], mid[2]}, {pb[0], pb[1], pb[2]}});
    }
};

// Where the line meets the rectangle's sides, inside the sides.
std::vector<Point> SideCrossings(const SaddleLine& line) {
    std::vector<Point> out;
    const double dx = line.to[0] - line.from[0], dy = line.to[1] - line.from[1];
    for (double x : {0.0, 4.0}) {
        if (dx == 0.0) continue;
        const double t = (x - line.from[0]) / dx;
        const Point p = line.At(t);
        if (t >= -1e-9 && t <= 1.0 + 1e-9 && p[1] >= 0.0 && p[1] <= 3.0) out.push_back(p);
    }
    for (double y : {0.0, 3.0}) {
        if (dy == 0.0) continue;
        const double t = (y - line.from[1]) / dy;
        const Point p = line.At(t);
        if (t >= -1e-9 && t <= 1.0 + 1e-9 && p[0] >= 0.0 && p[0] <= 4.0) out.push_back(p);
    }
    return out;
}

class TrimCrossingsNearCorners : public TrimPlateTest {};

// A cut passing a face's corner crosses its two edges there closer together
// than the search's tolerance, so that the search merges them; each is still
// a crossing of its own, where the cut truly meets the edge. At every corner
// of a flat and of a curved face, the two crossings a few hundredths of a unit
// or less from the corner, at slants either way; the cut one curve, or two
// joined at its crossing with one of the edges (a cut built face by face), or
// ending just past the other edge. The crossings found with the boundary bounded in the face's
// parameters and with every pair searched in space are those of the line.
TEST_F(TrimCrossingsNearCorners, EachEdgeIsCrossedWhereTheCutMeetsIt) {
    const std::array<std::array<double, 2>, 4> corners = {{{0, 0}, {4, 0}, {4, 3}, {0, 3}}};
    for (double k : {0.0, 0.08}) {
        HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(
            UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 12.0 * k}));
        ASSERT_TRUE(body);
        HevKrTopBodyImpl::FaceList faces;
        body->GetBodyImpl()->GetFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        const HevKrRefPtr<KrxWire> boundary = BoundaryWire(faces[0].Get());
        ASSERT_EQ(boundary->GetCurveCount(), 4);
        for (const auto& c : corners) {
            // Inwards along the two edges from the corner.
            const double ix = c[0] == 0.0 ? 1.0 : -1.0, iy = c[1] == 0.0 ? 1.0 : -1.0;
            for (const auto& [a, b] : {std::pair{0.006, 0.006}, std::pair{0.004, 0.015}, std::pair{0.013, 0.005},
                                       std::pair{0.02, 0.018}, std::pair{0.03, 0.008}}) {
                // Through (corner + a along x) and (corner + b along y), on
                // past both edges by half a unit.
                const std::array<double, 2> p{c[0] + ix * a, c[1]}, q{c[0], c[1] + iy * b};
                const double len = std::hypot(p[0] - q[0], p[1] - q[1]);
                const double ux = (q[0] - p[0]) / len, uy = (q[1] - p[1]) / len;
                const SaddleLine line{k, {p[0] - 0.5 * ux, p[1] - 0.5 * uy}, {q[0] + 0.5 * ux, q[1] + 0.5 * uy}};
                // The line's parameter where it meets the edge along x.
                const double atP = 0.5 / (len + 1.0);
                for (int form = 0; form < 3; ++form) {
                    SCOPED_TRACE(testing::Message() << "k " << k << ", corner (" << c[0] << ", " << c[1] << "), a " << a
                                                    << ", b " << b << ", form " << form);
                    auto cut = HevKrMakeRef<KrxWire>();
                    double end = 1.0;
                    if (form == 0) {
                        cut->AddCurve(line.Piece(0.0, 1.0));
                    } else if (form == 1) {
                        cut->AddCurve(line.Piece(0.0, atP));
                        cut->AddCurve(line.Piece(atP, 1.0));
                    } else {
                        // Ending a hundredth past the edge along y, beside the
                        // corner; its joint off the face.
                        end = 1.0 - 0.49 / (len + 1.0);
                        cut->AddCurve(line.Piece(0.0, 0.5 * atP));
                        cut->AddCurve(line.Piece(0.5 * atP, end));
                    }
                    cut->UpdateClosed(0.01, 2.0 * kPi);
                    SaddleLine reach = line;
                    reach.to = {line.from[0] + end * (line.to[0] - line.from[0]),
                                line.from[1] + end * (line.to[1] - line.from[1])};
                    const std::vector<Point> expected = SideCrossings(reach);
                    ASSERT_EQ(expected.size(), 2u);
                    for (bool inParameters : {true, false}) {
                        SCOPED_TRACE(inParameters ? "boxes in parameters" : "every pair searched in space");
                        ExpectCrossingsAt(*cut, *boundary, faces[0]->GetFace().Get(), inParameters, expected);
                    }
                }
            }
        }
    }
}

// An open cut that ends on two opposite edges of the face and runs along a
// third a few thousandths inside it (a contact a hair inside a half pipe
// beside its join): the search merges the contact at each end of the cut
// with that of the edge it runs beside, whose corner lies that near. The
// cut's ends are still where it crosses the face's boundary, whichever way
// it runs, as one curve or two, beside the lower or the upper edge, on the
// flat face and the curved one: the crossings found are the ends of the line.
TEST_F(TrimCrossingsNearCorners, AnOpenCutEndingOnEdgesBesideAThirdIsCrossedAtItsEnds) {
    for (double k : {0.0, 0.08}) {
        HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(
            UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 12.0 * k}));
        ASSERT_TRUE(body);
        HevKrTopBodyImpl::FaceList faces;
        body->GetBodyImpl()->GetFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        const HevKrRefPtr<KrxWire> boundary = BoundaryWire(faces[0].Get());
        ASSERT_EQ(boundary->GetCurveCount(), 4);
        for (double d : {0.004, 0.008, 0.0122, 0.017}) {
            for (double y : {d, 3.0 - d}) {
                for (bool reversed : {false, true}) {
                    const std::array<double, 2> a{0.0, y}, b{4.0, y};
                    const SaddleLine line{k, reversed ? b : a, reversed ? a : b};
                    for (int pieces : {1, 2}) {
                        SCOPED_TRACE(testing::Message() << "k " << k << ", y " << y << (reversed ? ", reversed" : "")
                                                        << ", pieces " << pieces);
                        auto cut = HevKrMakeRef<KrxWire>();
                        if (pieces == 1) {
                            cut->AddCurve(line.Piece(0.0, 1.0));
                        } else {
                            cut->AddCurve(line.Piece(0.0, 0.37));
                            cut->AddCurve(line.Piece(0.37, 1.0));
                        }
                        cut->UpdateClosed(0.01, 2.0 * kPi);
                        const std::vector<Point> expected{line.At(0.0), line.At(1.0)};
                        for (bool inParameters : {true, false}) {
                            SCOPED_TRACE(inParameters ? "boxes in parameters" : "every pair searched in space");
                            ExpectCrossingsAt(*cut, *boundary, faces[0]->GetFace().Get(), inParameters, expected);
                        }
                    }
                }
            }
        }
    }
}

// Pieces of a cut that start (or end) on a face's edge and come back to the
// same edge farther on, on a tilted flat face whose edges are straight: a
// piece turning back within its one span and crossing again, one crossing
// again in its last span, one grazing the edge there a hundredth away
// without meeting it, one running away over the far side, and one running
// on to a joint on the edge where the cut goes on outside. Each as given and
// reversed, beside the edge y = 0 and turned to lie beside the edge x = 4
// (where the search answers the second crossing and the piece's start is
// the one left to find).
// The crossings are those of a dense search in space from the cut's points
// to the edges' segments, so a second look made cheaper must still find the
// second crossing wherever the piece comes back: in the span beside the
// contact, in a later span or at its other end.
class TrimCrossingsOfPieces : public TrimPlateTest {};

// The tilted plane z = 0.1 x + 0.2 y over the rectangle [0, 4] x [0, 3].
Point OnTiltedPlane(double x, double y) { return {x, y, 0.1 * x + 0.2 * y}; }

using Polygon2 = std::vector<std::array<double, 2>>;

// A cubic clamped B-spline with uniform inner knots through the control
// points lifted onto the plane (exact: the lift is linear).
HevKrRefPtr<KrxCurve> LiftedSpline(const Polygon2& points) {
    std::vector<double> values;
    for (const auto& p : points) {
        const Point q = OnTiltedPlane(p[0], p[1]);
        values.insert(values.end(), q.begin(), q.end());
    }
    const int order = std::min<int>(4, int(points.size()));
    const int spans = int(points.size()) - order + 1;
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(double(k));
        multiplicities.push_back(k == 0 || k == spans ? order : 1);
    }
    return HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsMonoForm>(
        values, KrxKnotVector(order, int(knots.size()), knots.data(), multiplicities.data()), 3, 1, false));
}

// The distance from p to the segment [a, b].
double ToSegment(const Point& p, const Point& a, const Point& b) {
    const Point d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double t = ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / dd;
    t = std::min(1.0, std::max(0.0, t));
    return Distance(p, {a[0] + t * d[0], a[1] + t * d[1], a[2] + t * d[2]});
}

// The places where the cut comes within a thousandth of the edges (straight
// segments between the corners), by a dense search: each cut curve at many
// points against each edge, every local minimum (ends included) refined by
// golden section; `graze` the least minimum that is no crossing.
std::vector<Point> DenseCrossingsOfCut(const KrxWire& cut, const std::array<Point, 4>& corners, double& graze) {
    std::vector<Point> found;
    graze = HUGE_VAL;
    for (KrxCurve* const c : cut.GetCurves()) {
        const double t0 = c->GetStartParameter(), t1 = c->GetEndParameter();
        const auto at = [&](double t) {
            double p[3];
            c->Evaluate(t, p);
            return Point{p[0], p[1], p[2]};
        };
        const int n = 4000;
        for (int e = 0; e < 4; ++e) {
            const auto toEdge = [&](double t) { return ToSegment(at(t), corners[e], corners[(e + 1) % 4]); };
            std::vector<double> d(n + 1);
            for (int i = 0; i <= n; ++i) d[std::size_t(i)] = toEdge(t0 + (t1 - t0) * i / n);
            for (int i = 0; i <= n; ++i) {
                const double here = d[std::size_t(i)];
                if ((i > 0 && here > d[std::size_t(i - 1)]) || (i < n && here > d[std::size_t(i + 1)])) continue;
                double a = t0 + (t1 - t0) * std::max(0, i - 1) / n, b = t0 + (t1 - t0) * std::min(n, i + 1) / n;
                const double g = 0.5 * (std::sqrt(5.0) - 1.0);
                for (int k = 0; k < 60; ++k) {
                    const double x1 = b - g * (b - a), x2 = a + g * (b - a);
                    if (toEdge(x1) < toEdge(x2)) {
                        b = x2;
                    } else {
                        a = x1;
                    }
                }
                double t = 0.5 * (a + b);
                if (i == 0 || i == n) t = toEdge(i == 0 ? t0 : t1) <= toEdge(t) ? (i == 0 ? t0 : t1) : t;
                const double least = toEdge(t);
                if (least < 1e-3) {
                    found.push_back(at(t));
                } else {
                    graze = std::min(graze, least);
                }
            }
        }
    }
    return Places(found, 0.003);
}

// The cut of the pieces (turned to lie beside x = 4: (x, y) to (4 - 1.2 y,
// 0.7 x), and reversed as asked) lifted onto the tilted plate: its crossings
// with the plate's edges, in both search modes, are the dense search's.
// With a gap (jointGap above 0) between the ends of two pieces that meet
// on the edge, a crossing there is one place, answered at either end: a
// place the dense search finds within the gap of a found crossing, the found
// one at a piece's end, is the same.
template <class Face>
void ExpectPiecesCrossAsTheDenseSearch(std::vector<Polygon2> curves, bool grazes, bool turned, bool reversed,
                                       KrxWire& boundary, Face* face, const std::array<Point, 4>& corners,
                                       double jointGap = 0.0) {
    for (Polygon2& c : curves) {
        if (turned) {
            for (auto& p : c) p = {4.0 - 1.2 * p[1], 0.7 * p[0]};
        }
        if (reversed) std::reverse(c.begin(), c.end());
    }
    if (reversed) std::reverse(curves.begin(), curves.end());
    auto cut = HevKrMakeRef<KrxWire>();
    for (const Polygon2& c : curves) cut->AddCurve(LiftedSpline(c));
    cut->UpdateClosed(0.01, 2.0 * kPi);
    double graze = HUGE_VAL;
    const std::vector<Point> dense = DenseCrossingsOfCut(*cut, corners, graze);
    ASSERT_GE(dense.size(), grazes ? 1u : 2u);
    if (grazes) {
        EXPECT_GT(graze, 0.005);
        EXPECT_LT(graze, 0.015);
    }
    for (bool inParameters : {true, false}) {
        SCOPED_TRACE(inParameters ? "boxes in parameters" : "every pair searched in space");
        const std::vector<HevKrTrimCrossing> crossings = FindTrimCrossings(*cut, boundary, face, 0.01, inParameters);
        std::vector<Point> points;
        for (const HevKrTrimCrossing& x : crossings) {
            double pc[3], pb[3];
            cut->GetCurves()[std::size_t(x.cutCurve)]->Evaluate(x.cutParameter, pc);
            boundary.GetCurves()[std::size_t(x.boundaryCurve)]->Evaluate(x.boundaryParameter, pb);
            EXPECT_LT(Distance({pc[0], pc[1], pc[2]}, {pb[0], pb[1], pb[2]}), 1e-3);
            points.push_back({pc[0], pc[1], pc[2]});
        }
        const std::vector<Point> places = Places(points, 0.003);
        EXPECT_EQ(places.size(), dense.size());
        std::vector<Point> ends;
        for (const auto& c : cut->GetCurves()) {
            double p[3];
            c->Evaluate(c->GetStartParameter(), p);
            ends.push_back({p[0], p[1], p[2]});
            c->Evaluate(c->GetEndParameter(), p);
            ends.push_back({p[0], p[1], p[2]});
        }
        for (const Point& e : dense) {
            double nearest = HUGE_VAL;
            for (const Point& f : places) {
                double d = Distance(e, f);
                if (jointGap > 0.0 && d <= jointGap + 1e-3) {
                    for (const Point& q : ends) {
                        if (Distance(q, f) < 1e-3) d = std::min(d, 0.0);
                    }
                }
                nearest = std::min(nearest, d);
            }
            EXPECT_LT(nearest, 1e-3) << e[0] << " " << e[1] << " " << e[2];
        }
    }
}

TEST_F(TrimCrossingsOfPieces, TheSecondCrossingOfAPieceIsFoundWhereverItComesBack) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(
        UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0.4}, {0, 3, 0.6}, {4, 3, 1.0}));
    ASSERT_TRUE(body);
    HevKrTopBodyImpl::FaceList faces;
    body->GetBodyImpl()->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    const HevKrRefPtr<KrxWire> boundary = BoundaryWire(faces[0].Get());
    ASSERT_EQ(boundary->GetCurveCount(), 4);
    const std::array<Point, 4> corners = {OnTiltedPlane(0, 0), OnTiltedPlane(4, 0), OnTiltedPlane(4, 3),
                                          OnTiltedPlane(0, 3)};
    struct Member {
        std::string name;
        std::vector<Polygon2> curves;
        bool grazes;
        // Also turned to lie beside the edge x = 4.
        bool turnedToo;
    };
    const std::vector<Member> members = {
        {"turning back within its one span", {{{1, 0}, {1.3, 0.6}, {1.8, 0.2}, {2.2, -0.4}}}, false, true},
        {"crossing again in its last span", {{{1, 0}, {1.2, 0.8}, {2, 1.2}, {2.6, 0.9}, {3.0, -0.5}, {3.2, -0.5}}}, false, true},
        {"grazing a hundredth away in its last span",
         {{{1, 0}, {1.2, 0.8}, {2, 1.2}, {2.6, 0.9}, {3.0, -0.4993027}, {3.3, 0.6}}}, true, true},
        {"running away over the far side", {{{1, 0}, {1.2, 1}, {1.5, 2}, {1.7, 3.5}}}, false, true},
        {"running on to a joint on the edge", {{{1, 0}, {1.4, 0.8}, {2.2, 0.8}, {2.5, 0}}, {{2.5, 0}, {2.8, -0.3}}},
         false, true},
    };
    for (const Member& member : members) {
        for (bool turned : {false, true}) {
            if (turned && !member.turnedToo) continue;
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(testing::Message() << member.name << (turned ? ", beside x = 4" : ", beside y = 0")
                                                << (reversed ? ", reversed" : ""));
                ExpectPiecesCrossAsTheDenseSearch(member.curves, member.grazes, turned, reversed, *boundary,
                                                  faces[0]->GetFace().Get(), corners);
            }
        }
    }
}

// Pieces that meet an edge more than once with the first place the search
// answers inside them: a piece dipping out over the edge and back within its
// one span and in a later span, one weaving across it again and again, one
// starting on it and crossing twice more, one coming back to end at a joint
// on it (the cut going on outside), and a piece that crosses and then grazes
// the edge a hundredth away (a cubic whose least height is known in closed
// form). Beside the edge y = 0 and turned beside x = 4, as given and
// reversed: the crossings, in both search modes, are the dense search's.
TEST_F(TrimCrossingsOfPieces, EveryPlaceWhereAPieceMeetsAnEdgeIsACrossing) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(
        UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0.4}, {0, 3, 0.6}, {4, 3, 1.0}));
    ASSERT_TRUE(body);
    HevKrTopBodyImpl::FaceList faces;
    body->GetBodyImpl()->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    const HevKrRefPtr<KrxWire> boundary = BoundaryWire(faces[0].Get());
    ASSERT_EQ(boundary->GetCurveCount(), 4);
    const std::array<Point, 4> corners = {OnTiltedPlane(0, 0), OnTiltedPlane(4, 0), OnTiltedPlane(4, 3),
                                          OnTiltedPlane(0, 3)};
    // y(t) = h + 3 (g - h) t (1 - t) on the symmetric cubic (h, g, g, h):
    // least at t = 1/2, (h + 3 g) / 4 = 0.01 above the edge's line.
    const double h = 0.5, g = (4.0 * 0.01 - h) / 3.0;
    struct Member {
        std::string name;
        std::vector<Polygon2> curves;
        bool grazes;
    };
    const std::vector<Member> members = {
        {"dipping out and back within its one span", {{{1, 0.5}, {1.5, -0.8}, {2.5, -0.8}, {3, 0.5}}}, false},
        {"dipping out and back in a later span",
         {{{0.5, 1.5}, {1, 1.2}, {1.5, 1}, {2, 0.7}, {2.4, -0.6}, {2.8, -0.6}, {3.2, 0.6}}}, false},
        {"weaving across again and again",
         {{{0.4, 0.4}, {0.8, -0.5}, {1.3, 0.5}, {1.8, -0.5}, {2.3, 0.5}, {2.8, -0.5}, {3.3, 0.4}}}, false},
        {"starting on it and crossing twice more", {{{1, 0}, {1.3, 0.6}, {1.8, -0.5}, {2.3, 0.5}, {2.8, -0.4}}}, false},
        {"coming back to end at a joint on it",
         {{{1, 0.5}, {1.5, -0.6}, {2, -0.6}, {2.5, 0.6}, {3, 0}}, {{3, 0}, {3.3, -0.4}}}, false},
        {"crossing, then grazing a hundredth away",
         {{{0.5, -0.3}, {1, 0.5}}, {{1, 0.5}, {1.5, g}, {2.5, g}, {3, 0.5}}}, true},
    };
    for (const Member& member : members) {
        for (bool turned : {false, true}) {
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(testing::Message() << member.name << (turned ? ", beside x = 4" : ", beside y = 0")
                                                << (reversed ? ", reversed" : ""));
                ExpectPiecesCrossAsTheDenseSearch(member.curves, member.grazes, turned, reversed, *boundary,
                                                  faces[0]->GetFace().Get(), corners);
            }
        }
    }
}

// A cut of two straight pieces joined at J, a hair off the edge y = 0 shared
// by the panels [0, 4] x [-3, 0] and [0, 4] x [0, 3] (above it or below it by
// 0.4e-3, or 2e-3 off it), the second piece running on from J across the edge
// at a glancing angle and meeting it at X, 0.001 to 0.03 from J, the first
// leaving the edge steeply; as given and reversed, and without the first
// piece (an open cut ending at J, which the panel beside may see run on). Where J lies on the edge
// within the crossing distance and X within the join's reach (0.02) of it,
// each panel takes its crossing there at J, the same point for both; else the
// crossings are left as found. J and X are closed forms.
TEST(TrimCrossingsNearJoints, ACrossingBesideAJointOnTheEdgeIsTakenAtTheJointByBothPanels) {
    const auto line = [](const Point& a, const Point& b) {
        const std::vector<double> values{a[0], a[1], a[2], b[0], b[1], b[2]};
        const double knots[] = {0.0, 1.0};
        const int multiplicities[] = {2, 2};
        return HevKrRefPtr<KrxCurve>(
            HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(2, 2, knots, multiplicities), 3, 1, false));
    };
    const auto panel = [&](double y0, double y1) {
        auto wire = HevKrMakeRef<KrxWire>();
        const Point c[4] = {{0, y0, 0}, {4, y0, 0}, {4, y1, 0}, {0, y1, 0}};
        for (int k = 0; k < 4; ++k) wire->AddCurve(line(c[k], c[(k + 1) % 4]));
        wire->UpdateClosed(0.01, 2.0 * kPi);
        return wire;
    };
    const HevKrRefPtr<KrxWire> panels[2] = {panel(-3, 0), panel(3, 0)};
    const double reach = 0.02;
    const struct {
        double off;  // J's height over the edge
        double d;    // from J to X
    } members[] = {{4e-4, 0.0107}, {-4e-4, 0.0107}, {4e-4, 0.001}, {-4e-4, 0.003}, {4e-4, 0.019},
                   {-4e-4, 0.015}, {2e-4, 0.006},   {2e-3, 0.01},   {-2e-3, 0.018}, {4e-4, 0.03}, {-4e-4, 0.025}};
    for (const auto& m : members) {
        for (const bool alone : {false, true})
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "J " << m.off << " off the edge, X " << m.d << " from it"
                                            << (alone ? ", the cut starting at J" : "")
                                            << (reversed ? ", reversed" : ""));
            // The second piece leaves J towards the edge, X at distance d.
            const double s = std::fabs(m.off) / m.d, c = std::sqrt(1.0 - s * s);
            const double down = m.off > 0.0 ? -1.0 : 1.0;
            const Point J{1.7, m.off, 0}, X{1.7 + m.d * c, 0.0, 0};
            const Point far{1.7 + 0.5 * c, m.off + down * 0.5 * s, 0};
            const Point start{1.2, m.off - down * 0.8, 0};
            auto cut = HevKrMakeRef<KrxWire>();
            if (!reversed) {
                if (!alone) cut->AddCurve(line(start, J));
                cut->AddCurve(line(J, far));
            } else {
                cut->AddCurve(line(far, J));
                if (!alone) cut->AddCurve(line(J, start));
            }
            cut->UpdateClosed(0.01, 2.0 * kPi);
            const bool atJoint = std::fabs(m.off) <= 1e-3 && m.d <= reach;
            std::vector<Point> taken[2];
            for (int f = 0; f < 2; ++f) {
                SCOPED_TRACE(f == 0 ? "panel below" : "panel above");
                const std::vector<HevKrTrimCrossing> found = FindTrimCrossings(*cut, *panels[f], nullptr, 0.01, false);
                std::vector<HevKrTrimCrossing> crossings = found;
                TakeCrossingsNearJointsAtThem(*cut, *panels[f], crossings, reach);
                const auto pointOf = [&](const HevKrTrimCrossing& x, bool onCut) {
                    double p[3];
                    (onCut ? cut : panels[f])->GetCurves()[std::size_t(onCut ? x.cutCurve : x.boundaryCurve)]->Evaluate(
                        onCut ? x.cutParameter : x.boundaryParameter, p);
                    return Point{p[0], p[1], p[2]};
                };
                if (!atJoint) {
                    // Left as found.
                    ASSERT_EQ(crossings.size(), found.size());
                    for (std::size_t k = 0; k < found.size(); ++k) {
                        EXPECT_EQ(Distance(pointOf(crossings[k], true), pointOf(found[k], true)), 0.0);
                    }
                    // The cut still meets the edge at X.
                    double nearest = HUGE_VAL;
                    for (const HevKrTrimCrossing& x : crossings) nearest = std::min(nearest, Distance(pointOf(x, true), X));
                    EXPECT_LT(nearest, 1e-3);
                    continue;
                }
                // One crossing near J and X, at J, on the edge there.
                for (const HevKrTrimCrossing& x : crossings) {
                    const Point p = pointOf(x, true);
                    if (Distance(p, J) > 0.05) continue;
                    taken[f].push_back(p);
                    EXPECT_LT(Distance(p, J), 1e-9);
                    EXPECT_LT(Distance(pointOf(x, false), J), 1e-3);
                }
                ASSERT_EQ(taken[f].size(), 1u);
            }
            if (atJoint) {
                EXPECT_EQ(Distance(taken[0][0], taken[1][0]), 0.0);
            }
        }
    }
}

// A cut whose first piece ends on the edge y = 0 and whose second starts
// 0.0025 along it and 2e-4 outside (a ring closing on itself only within a
// few thousandths), dips out over the edge in a shallow lens and comes back
// across it at a glancing angle (2 to 10 degrees) farther on: the second
// piece is a parabola's control polygon of one to six spans, the crossing in
// the middle of a span or beside a knot as the far end is moved. The
// crossings, in both search modes, as given and reversed and turned beside
// x = 4, are the dense search's.
TEST_F(TrimCrossingsOfPieces, AGlancingCrossingInTheMiddleOfAPieceBeyondAGapIsFound) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(
        UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0.4}, {0, 3, 0.6}, {4, 3, 1.0}));
    ASSERT_TRUE(body);
    HevKrTopBodyImpl::FaceList faces;
    body->GetBodyImpl()->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    const HevKrRefPtr<KrxWire> boundary = BoundaryWire(faces[0].Get());
    ASSERT_EQ(boundary->GetCurveCount(), 4);
    const std::array<Point, 4> corners = {OnTiltedPlane(0, 0), OnTiltedPlane(4, 0), OnTiltedPlane(4, 3),
                                          OnTiltedPlane(0, 3)};
    // Arcs of a circle of radius 9 through the edge at a half angle of 2 to
    // 10 degrees (a contact ring beside a line cut 0.005 to 0.14 inside it):
    // the first piece comes down to the first crossing, the second starts
    // 0.0025 on along the circle and runs, on control points on the circle,
    // through the lens and out across the edge again, on to 20 or 40
    // degrees past the lens's middle, in 12 to 40 spans (fine enough that
    // the spline keeps to the circle well within the lens's depth).
    for (const double degrees : {2.0, 5.0, 10.0}) {
        for (const int spans : {12, 24, 40}) {
            for (const double past : {20.0, 40.0}) {
                const double r = 9.0, a = degrees * kPi / 180.0, cx = 2.0, cy = r * std::cos(a);
                const auto on = [&](double angle) -> std::array<double, 2> {
                    return {cx + r * std::sin(angle), cy - r * std::cos(angle)};
                };
                Polygon2 down, round;
                for (int i = 0; i <= 3; ++i) down.push_back(on(-a - (3 - i) * 0.02));
                const double from = -a + 0.0025 / r, to = past * kPi / 180.0;
                for (int i = 0; i < spans + 3; ++i) round.push_back(on(from + (to - from) * i / (spans + 2)));
                for (bool turned : {false, true}) {
                    for (bool reversed : {false, true}) {
                        SCOPED_TRACE(testing::Message() << "arc, " << degrees << " degrees, " << spans << " span(s), to "
                                                        << past << (turned ? ", beside x = 4" : ", beside y = 0")
                                                        << (reversed ? ", reversed" : ""));
                        ExpectPiecesCrossAsTheDenseSearch({down, round}, false, turned, reversed, *boundary,
                                                          faces[0]->GetFace().Get(), corners, 0.003);
                    }
                }
            }
        }
    }
    const Polygon2 first = {{0.5, 0.6}, {0.7, 0.3}, {0.85, 0.1}, {1, 0}};
    for (const double degrees : {2.0, 5.0, 10.0}) {
        for (const int spans : {1, 3, 6}) {
            for (const double beyond : {0.1, 0.25, 0.45, 0.7}) {
                // y = s (x - x0) (x - x1) - e crosses y = 0 near x1 at the
                // slope s (x1 - x0), the angle asked for.
                const double x0 = 1.0025, e = 2e-4, length = 1.2;
                const double x1 = x0 + length, s = std::tan(degrees * kPi / 180.0) / length;
                const double end = x1 + beyond * length;
                Polygon2 second;
                const int points = spans + 3;
                for (int i = 0; i < points; ++i) {
                    const double x = x0 + (end - x0) * i / (points - 1);
                    second.push_back({x, s * (x - x0) * (x - x1) - e});
                }
                for (bool turned : {false, true}) {
                    for (bool reversed : {false, true}) {
                        SCOPED_TRACE(testing::Message() << degrees << " degrees, " << spans << " span(s), end "
                                                        << beyond << (turned ? ", beside x = 4" : ", beside y = 0")
                                                        << (reversed ? ", reversed" : ""));
                        ExpectPiecesCrossAsTheDenseSearch({first, second}, false, turned, reversed, *boundary,
                                                          faces[0]->GetFace().Get(), corners, 0.003);
                    }
                }
            }
        }
    }
}

// A piece weaving across the edge y = 0 again and again, 10 to 30 times: a
// cubic spline on control points alternately above and below the edge, at
// uneven heights (0.24 to 0.36) and spacing, as one curve or cut in two at a
// control point, beside y = 0 and turned beside x = 4, as given and
// reversed; its crossings lie 0.05 or more apart (farther than two places
// the search takes for one). Every place where it meets the edge is a
// crossing, in both search modes: the dense search's, however many.
TEST_F(TrimCrossingsOfPieces, APieceWeavingAcrossAnEdgeManyTimesCrossesItEverywhere) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(
        UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0.4}, {0, 3, 0.6}, {4, 3, 1.0}));
    ASSERT_TRUE(body);
    HevKrTopBodyImpl::FaceList faces;
    body->GetBodyImpl()->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    const HevKrRefPtr<KrxWire> boundary = BoundaryWire(faces[0].Get());
    ASSERT_EQ(boundary->GetCurveCount(), 4);
    const std::array<Point, 4> corners = {OnTiltedPlane(0, 0), OnTiltedPlane(4, 0), OnTiltedPlane(4, 3),
                                          OnTiltedPlane(0, 3)};
    for (const int points : {11, 20, 31}) {
        Polygon2 weave;
        for (int i = 0; i < points; ++i) {
            const double t = double(i) / (points - 1);
            const double x = 0.3 + 3.4 * (t + 0.02 * std::sin(9.0 * t));
            const double height = 0.3 + 0.06 * std::sin(1.7 * i + 0.4);
            weave.push_back({x, (i % 2 == 0 ? 1.0 : -1.0) * height});
        }
        // The dense search's count, so that the member is what it is named.
        {
            auto cut = HevKrMakeRef<KrxWire>();
            cut->AddCurve(LiftedSpline(weave));
            cut->UpdateClosed(0.01, 2.0 * kPi);
            double graze = HUGE_VAL;
            const std::size_t count = DenseCrossingsOfCut(*cut, corners, graze).size();
            EXPECT_GE(count, 10u) << points << " control points";
            EXPECT_LE(count, 30u) << points << " control points";
        }
        const std::size_t half = std::size_t(points / 2);
        const Polygon2 first(weave.begin(), weave.begin() + std::ptrdiff_t(half) + 1);
        const Polygon2 second(weave.begin() + std::ptrdiff_t(half), weave.end());
        for (const bool cutInTwo : {false, true}) {
            for (const bool turned : {false, true}) {
                for (const bool reversed : {false, true}) {
                    SCOPED_TRACE(testing::Message() << points << " control points" << (cutInTwo ? ", in two" : "")
                                                    << (turned ? ", beside x = 4" : ", beside y = 0")
                                                    << (reversed ? ", reversed" : ""));
                    ExpectPiecesCrossAsTheDenseSearch(cutInTwo ? std::vector<Polygon2>{first, second}
                                                               : std::vector<Polygon2>{weave},
                                                      false, turned, reversed, *boundary, faces[0]->GetFace().Get(),
                                                      corners);
                }
            }
        }
    }
}


// A graph z = f(x, y) over [0, 4] x [0, 3]: flat (f = 0) or a bicubic Bezier
// patch whose control points sit on the even grid, so that x = 4 u and y = 3 v
// hold exactly and a straight line of the (x, y) plane is a curve on it.
struct GraphFace {
    bool bicubic;
    double heights[4][4];
    static void Bernstein(double t, double b[4]) {
        const double s = 1.0 - t;
        b[0] = s * s * s;
        b[1] = 3.0 * t * s * s;
        b[2] = 3.0 * t * t * s;
        b[3] = t * t * t;
    }
    double Z(double x, double y) const {
        if (!bicubic) return 0.0;
        double bu[4], bv[4];
        Bernstein(x / 4.0, bu);
        Bernstein(y / 3.0, bv);
        double z = 0.0;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) z += heights[i][j] * bu[i] * bv[j];
        }
        return z;
    }
    Point At(double x, double y) const { return {x, y, Z(x, y)}; }
    HevKrRefPtr<KrxNurbsDiPar> Surface() const {
        auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                            false);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) s->SetControlPoint(i, j, Krx3DPoint(4.0 * i / 3.0, j, bicubic ? heights[i][j] : 0.0));
        }
        return s;
    }
    // The area element's integral over x in [x0, x1], y from below(x) to
    // above(x): Gauss-Legendre, 16 points in each of 16 panels a side.
    template <class Low, class High>
    double Area(double x0, double x1, Low below, High above) const {
        static const double node[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274, 0.6178762444026438,
                                       0.7554044083550030, 0.8656312023878318, 0.9445750230732326, 0.9894009349916499};
        static const double weight[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025,
                                         0.1495959888165767, 0.1246289712555339, 0.0951585116824928,
                                         0.0622535239386479, 0.0271524594117541};
        const auto gauss = [&](double a, double b, const auto& f) {
            double sum = 0.0;
            const int panels = 16;
            for (int p = 0; p < panels; ++p) {
                const double lo = a + (b - a) * p / panels, hi = a + (b - a) * (p + 1) / panels;
                const double mid = 0.5 * (lo + hi), half = 0.5 * (hi - lo);
                for (int k = 0; k < 8; ++k) sum += weight[k] * half * (f(mid - half * node[k]) + f(mid + half * node[k]));
            }
            return sum;
        };
        const double h = 1e-5;
        return gauss(x0, x1, [&](double x) {
            return gauss(below(x), above(x), [&](double y) {
                const double zx = (Z(x + h, y) - Z(x - h, y)) / (2 * h), zy = (Z(x, y + h) - Z(x, y - h)) / (2 * h);
                return std::sqrt(1.0 + zx * zx + zy * zy);
            });
        });
    }
};

// The curve over the segment from a to b of the (x, y) plane on the face: of
// degree 6 at most (the patch is bicubic), so the Bezier of degree 6 through
// seven of its points is the curve itself.
HevKrRefPtr<KrxCurve> OnGraph(const GraphFace& face, const std::array<double, 2>& a, const std::array<double, 2>& b) {
    const int n = 7;
    double m[7][7], rhs[7][3];
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / (n - 1);
        for (int j = 0; j < n; ++j) {
            double c = 1.0;
            for (int k = 0; k < j; ++k) c = c * (n - 1 - k) / (k + 1);
            m[i][j] = c * std::pow(t, j) * std::pow(1.0 - t, n - 1 - j);
        }
        const Point p = face.At(a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]));
        for (int c = 0; c < 3; ++c) rhs[i][c] = p[std::size_t(c)];
    }
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r) {
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
        }
        std::swap(m[col], m[pivot]);
        std::swap(rhs[col], rhs[pivot]);
        for (int r = 0; r < n; ++r) {
            if (r == col) continue;
            const double f = m[r][col] / m[col][col];
            for (int j = 0; j < n; ++j) m[r][j] -= f * m[col][j];
            for (int c = 0; c < 3; ++c) rhs[r][c] -= f * rhs[col][c];
        }
    }
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < n; ++i) points.emplace_back(rhs[i][0] / m[i][i], rhs[i][1] / m[i][i], rhs[i][2] / m[i][i]);
    return UtilityTest::Bezier(points);
}

// The places where the cut meets the face's edges, by a dense search in
// space: each cut curve at 4000 points, each point's distance to each edge
// (the edge's nearest point by golden section over a stretch of it around
// the point's own coordinate along it: the edges are graphs over the sides),
// every local minimum along the cut refined by golden section; a place is
// one within 1e-6. `graze` is the least minimum that is no such place.
std::vector<Point> DenseCrossingsOnGraph(const KrxWire& cut, const GraphFace& face, double& graze) {
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    const auto golden = [&](double a, double b, const auto& f) {
        for (int k = 0; k < 48; ++k) {
            const double x1 = b - g * (b - a), x2 = a + g * (b - a);
            if (f(x1) < f(x2)) {
                b = x2;
            } else {
                a = x1;
            }
        }
        return 0.5 * (a + b);
    };
    // The distance to edge e: y = 0, x = 4, y = 3, x = 0.
    const auto toEdge = [&](const Point& p, int e) {
        const bool alongX = e % 2 == 0;
        const double fixed = e == 0 ? 0.0 : e == 1 ? 4.0 : e == 2 ? 3.0 : 0.0;
        const double hi = alongX ? 4.0 : 3.0, own = alongX ? p[0] : p[1];
        const auto d = [&](double s) { return Distance(p, alongX ? face.At(s, fixed) : face.At(fixed, s)); };
        const double s = golden(std::max(0.0, own - 0.3), std::min(hi, own + 0.3), d);
        return std::min({d(s), d(std::max(0.0, std::min(hi, own)))});
    };
    std::vector<Point> found;
    graze = HUGE_VAL;
    for (KrxCurve* const c : cut.GetCurves()) {
        const double t0 = c->GetStartParameter(), t1 = c->GetEndParameter();
        const auto at = [&](double t) {
            double p[3];
            c->Evaluate(t, p);
            return Point{p[0], p[1], p[2]};
        };
        const int n = 4000;
        for (int e = 0; e < 4; ++e) {
            const auto gap = [&](double t) { return toEdge(at(t), e); };
            std::vector<double> d(n + 1);
            for (int i = 0; i <= n; ++i) d[std::size_t(i)] = gap(t0 + (t1 - t0) * i / n);
            for (int i = 0; i <= n; ++i) {
                const double here = d[std::size_t(i)];
                if ((i > 0 && here > d[std::size_t(i - 1)]) || (i < n && here > d[std::size_t(i + 1)])) continue;
                double t = golden(t0 + (t1 - t0) * std::max(0, i - 1) / n, t0 + (t1 - t0) * std::min(n, i + 1) / n, gap);
                if (i == 0 || i == n) t = gap(i == 0 ? t0 : t1) <= gap(t) ? (i == 0 ? t0 : t1) : t;
                const double least = gap(t);
                if (least < 1e-6) {
                    found.push_back(at(t));
                } else {
                    graze = std::min(graze, least);
                }
            }
        }
    }
    return Places(found, 0.003);
}

class TrimShallowCrossingsNearCorners : public TrimPlateTest {};

// A cut passing a face's corner a little outside it, a few thousandths to a
// few hundredths beyond the corner (within the crossing tolerance and
// beyond it), then crossing the edge beside that corner at a shallow angle
// (1 to 6 degrees) and leaving over the far side, or turning away from the
// face and never meeting it (a graze), on a flat face and on a bicubic one.
// The cut is one curve, or two joined beyond the corner (where the contact
// of a support cut along a slanting join leaves the support: the search
// answers that joint for the two edges of the corner and keeps one of
// them) or half way from there to the crossing; either way round. Its crossings are those of a
// dense search in space from the cut to the face's edges; the face trim
// (not the host's) cuts the face in two valid pieces whose areas are those
// of the two parts of the face on either side of the line by quadrature, or
// a cut that never meets the face leaves it uncut.
TEST_F(TrimShallowCrossingsNearCorners, TheEdgeBesideTheCornerIsCrossedWhereTheDenseSearchSays) {
    GraphFace flat{false, {}}, bicubic{true, {}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) bicubic.heights[i][j] = 0.6 * std::sin(1.3 * i + 0.7 * j) + 0.2 * i * j / 3.0;
    }
    for (const GraphFace* graph : {&flat, &bicubic}) {
        const HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(graph->Surface());
        ASSERT_TRUE(body);
        HevKrTopBodyImpl::FaceList faces;
        body->GetBodyImpl()->GetFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        const HevKrRefPtr<KrxWire> boundary = BoundaryWire(faces[0].Get());
        ASSERT_EQ(boundary->GetCurveCount(), 4);
        const double whole = graph->Area(0.0, 4.0, [](double) { return 0.0; }, [](double) { return 3.0; });
        EXPECT_NEAR(faces[0]->GetArea(), whole, 1e-6 * whole);
        for (const double g : {0.004, 0.0155, 0.019, 0.03, 0.06}) {
            for (const double degrees : {1.0, 2.5, 6.0, -2.5}) {
                // Through (0, 3 + g) beyond the corner (0, 3), down across
                // the edge y = 3 at x = L and out over x = 4; or, turned
                // away, up and never meeting the face.
                const double slope = -std::tan(Deg(degrees));
                const double L = -g / slope;
                if (degrees > 0.0 && L > 2.5) continue;
                const auto y = [&](double x) { return 3.0 + g + slope * x; };
                const std::array<double, 2> from{-0.5, y(-0.5)}, to{4.5, y(4.5)};
                const bool meets = degrees > 0.0;
                // The dense search on the line's curve: the cut's forms
                // below all run along it.
                auto line = HevKrMakeRef<KrxWire>();
                line->AddCurve(OnGraph(*graph, from, to));
                double graze = HUGE_VAL;
                const std::vector<Point> dense = DenseCrossingsOnGraph(*line, *graph, graze);
                ASSERT_EQ(dense.size(), meets ? 2u : 0u);
                // The corner is passed g away (less in space where the face
                // bends there): it is no crossing.
                EXPECT_GT(graze, 0.5 * g);
                for (int form = 0; form < 3; ++form) {
                    for (const bool reversed : {false, true}) {
                        SCOPED_TRACE(testing::Message() << (graph->bicubic ? "bicubic" : "flat") << ", g " << g << ", "
                                                        << degrees << " deg, form " << form
                                                        << (reversed ? ", reversed" : ""));
                        // The joint: beyond the corner at x = 0, or half way
                        // from there to the crossing.
                        const double joint = form == 1 ? 0.0 : 0.5 * (meets ? L : 1.0);
                        std::vector<HevKrRefPtr<KrxCurve>> curves;
                        const std::array<double, 2> mid{joint, y(joint)};
                        if (form == 0) {
                            curves.push_back(reversed ? OnGraph(*graph, to, from) : OnGraph(*graph, from, to));
                        } else if (reversed) {
                            curves.push_back(OnGraph(*graph, to, mid));
                            curves.push_back(OnGraph(*graph, mid, from));
                        } else {
                            curves.push_back(OnGraph(*graph, from, mid));
                            curves.push_back(OnGraph(*graph, mid, to));
                        }
                        auto cut = HevKrMakeRef<KrxWire>();
                        for (const auto& c : curves) cut->AddCurve(c);
                        cut->UpdateClosed(0.01, 2.0 * kPi);
                        for (bool inParameters : {true, false}) {
                            SCOPED_TRACE(inParameters ? "boxes in parameters" : "every pair searched in space");
                            ExpectCrossingsAt(*cut, *boundary, faces[0]->GetFace().Get(), inParameters, dense);
                        }
                        // The face trim.
                        const HevKrRefPtr<HevKrTopBody> wire = UtilityTest::WireBody(curves);
                        ASSERT_TRUE(wire);
                        HevKrTopTrimBodyAtWireImpl op(body->GetBodyImpl(), wire->GetBodyImpl(), nullptr, false, false);
                        op.SetSide(0);
                        const bool ran = op.Run();
                        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
                        op.GetResults(pieces);
                        if (!meets) {
                            EXPECT_FALSE(ran);
                            EXPECT_TRUE(pieces.empty());
                            continue;
                        }
                        EXPECT_TRUE(ran);
                        EXPECT_FALSE(op.GetCutter()) << "cut by the host, not face by face";
                        EXPECT_EQ(pieces.size(), 2u);
                        if (pieces.size() != 2u) continue;
                        std::vector<double> areas;
                        for (const auto& piece : pieces) {
                            GeometryRef<ON_Brep> brep = piece->GetBrep();
                            EXPECT_TRUE(brep);
                            if (!brep) continue;
                            ON_TextLog log;
                            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
                            HevKrTopBodyImpl::FaceList own;
                            piece->GetFaces(own);
                            double a = 0.0;
                            for (const auto& f : own) a += f->GetArea();
                            areas.push_back(a);
                        }
                        std::sort(areas.begin(), areas.end());
                        // The part above the line: x from L to 4, y from the
                        // line up to 3.
                        const double above = graph->Area(L, 4.0, y, [](double) { return 3.0; });
                        const double small = std::min(above, whole - above), large = std::max(above, whole - above);
                        EXPECT_NEAR(areas[0], small, 1e-5 * whole);
                        EXPECT_NEAR(areas[1], large, 1e-5 * whole);
                        EXPECT_NEAR(areas[0] + areas[1], whole, 1e-5 * whole);
                    }
                }
            }
        }
    }
}

}  // namespace trim_crossings_test
