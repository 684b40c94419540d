// The replacement of a result body's changed faces by untrimmed surfaces: an
// unchanged body is copied face by face; a changed face becomes its basic
// surface, whose boundary follows the old face's edges (OpenCASCADE twin
// samples against the new surface's boundary lines, by brute force, both
// ways); a face of four edges that cannot be converted gets a four-sided
// patch whose sides carry, in their order, whether their edge runs along
// the surface boundary (found by the test from its own polygon); a face of
// five edges that cannot be converted leaves the output alone.
#include <BRepAdaptor_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrFaceBoundaryQueries.h"
#include "operators/base/HevKrUntrimmedReplacement.h"
#include "operators/base/tests/FreshHostResultsTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace untrimmed_replacement_test {

using OrvaneTestBreps::Curve2d;
using OrvaneTestBreps::Line2d;
using OrvaneTestBreps::Loop;
using Polygon2d = std::vector<std::array<double, 2>>;

// The plane z = 0 over x in [x0, x0 + 10], y in [0, 10], parameters on [0, 1].
OrvaneTestBreps::Surface PlaneAt(double x0) { return OrvaneTestBreps::Bilinear({x0, 0, 0}, {10, 0, 0}, {0, 10, 0}); }

Loop PolygonLoop(const Polygon2d& points) {
    Loop loop;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        loop.trims.push_back(Line2d(a[0], a[1], b[0], b[1]));
    }
    return loop;
}

Curve2d Cubic2d(std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c, std::array<double, 2> d) {
    Curve2d curve;
    curve.degree = 3;
    curve.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    curve.poles = {a, b, c, d};
    return curve;
}

// Iso lines v = 0.2 and v = 0.8 joined by two cubics: the converter takes it.
Loop IsoAndCubicSides() {
    Loop loop;
    loop.trims.push_back(Line2d(0.2, 0.2, 0.8, 0.2));
    loop.trims.push_back(Cubic2d({0.8, 0.2}, {0.9, 0.4}, {0.85, 0.6}, {0.7, 0.8}));
    loop.trims.push_back(Line2d(0.7, 0.8, 0.25, 0.8));
    loop.trims.push_back(Cubic2d({0.25, 0.8}, {0.1, 0.6}, {0.3, 0.4}, {0.2, 0.2}));
    return loop;
}

// The same iso lines with a wavy right side that only a loose fit meets.
Loop IsoAndWavySides() {
    Loop loop;
    loop.trims.push_back(Line2d(0.2, 0.2, 0.8, 0.2));
    Curve2d wave;
    wave.degree = 7;
    wave.knots = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) {
        const double u = i == 0 || i == 7 ? 0.8 : (i % 2 == 1 ? 0.9 : 0.7);
        wave.poles.push_back({u, 0.2 + 0.6 * i / 7.0});
    }
    loop.trims.push_back(wave);
    loop.trims.push_back(Line2d(0.8, 0.8, 0.2, 0.8));
    loop.trims.push_back(Line2d(0.2, 0.8, 0.2, 0.2));
    return loop;
}

struct Faces {
    OrvaneTestBreps::Twins twins;
    HevKrRefPtr<HevKrTopBody> body;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
};

// One body of planes side by side (face i at x = 20 i), each cut by its loop.
Faces MakeFaces(const std::vector<Loop>& loops) {
    OrvaneTestBreps::Description d;
    d.name = "planes";
    for (std::size_t i = 0; i < loops.size(); ++i) d.faces.push_back({PlaneAt(20.0 * i), {loops[i]}});
    Faces out;
    out.twins = OrvaneTestBreps::Build(d);
    out.body = UtilityTest::BrepBody(*out.twins.brep);
    if (out.body) out.body->GetFaces(out.faces);
    return out;
}

Loop WholeDomain() { return OrvaneTestBreps::DomainLoop(0, 0, 1, 1); }

double PointSegmentDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector ab = b - a, ap = p - a;
    const double l2 = ab.Dot(ab);
    const double t = l2 > 0.0 ? std::max(0.0, std::min(1.0, ap.Dot(ab) / l2)) : 0.0;
    return p.DistanceTo(a + ab * t);
}

double PolylineDistance(const Krx3DPoint& p, const std::vector<std::vector<Krx3DPoint>>& lines) {
    double best = 1e300;
    for (const auto& line : lines) {
        for (std::size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, PointSegmentDistance(p, line[i], line[i + 1]));
    }
    return best;
}

// The four boundary lines of the surface, each as n + 1 points.
std::vector<std::vector<Krx3DPoint>> SurfaceBoundary(const KrxNurbsDiPar& s, int n) {
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    std::vector<std::vector<Krx3DPoint>> lines(4);
    for (int i = 0; i <= n; ++i) {
        const double u = u0 + (u1 - u0) * i / n, v = v0 + (v1 - v0) * i / n;
        const double at[4][2] = {{u, v0}, {u, v1}, {u0, v}, {u1, v}};
        for (int k = 0; k < 4; ++k) {
            Krx3DPoint p;
            s.EvaluatePointTo(at[k], p);
            lines[k].push_back(p);
        }
    }
    return lines;
}

// The edges of the twin face, each as n + 1 points.
std::vector<std::vector<Krx3DPoint>> TwinEdges(const TopoDS_Face& twin, int n) {
    std::vector<std::vector<Krx3DPoint>> lines;
    for (TopExp_Explorer it(twin, TopAbs_EDGE); it.More(); it.Next()) {
        BRepAdaptor_Curve edge(TopoDS::Edge(it.Current()));
        lines.emplace_back();
        for (int i = 0; i <= n; ++i) {
            const gp_Pnt g = edge.Value(edge.FirstParameter() + (edge.LastParameter() - edge.FirstParameter()) * i / n);
            lines.back().emplace_back(g.X(), g.Y(), g.Z());
        }
    }
    return lines;
}

// The larger of the two one-sided distances between the old face's edges
// and the new surface's boundary.
double BoundaryGap(const TopoDS_Face& twin, const KrxNurbsDiPar& surface) {
    const auto oldFine = TwinEdges(twin, 2000), newFine = SurfaceBoundary(surface, 2000);
    double worst = 0.0;
    for (const auto& line : TwinEdges(twin, 50)) {
        for (const Krx3DPoint& p : line) worst = std::max(worst, PolylineDistance(p, newFine));
    }
    for (const auto& line : SurfaceBoundary(surface, 50)) {
        for (const Krx3DPoint& p : line) worst = std::max(worst, PolylineDistance(p, oldFine));
    }
    return worst;
}

class UntrimmedReplacement : public UtilityTest::FreshHostResultsTest {};

TEST_F(UntrimmedReplacement, AResultEqualToItsReferenceIsCopiedFaceByFace) {
    for (OrvaneTestBreps::Kind kind : {OrvaneTestBreps::Kind::Box, OrvaneTestBreps::Kind::FaceWithTwoHoles}) {
        SCOPED_TRACE(OrvaneTestBreps::KindName(kind));
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(kind);
        HevKrRefPtr<HevKrTopBody> result = UtilityTest::BrepBody(*twins.brep);
        HevKrRefPtr<HevKrTopBody> reference = UtilityTest::BrepBody(*twins.brep);
        ASSERT_TRUE(result && reference);
        std::vector<HevKrRefPtr<HevKrTopFace>> before;
        result->GetFaces(before);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces{UtilityTest::Bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0})};
        HevKrRefPtr<HevKrTopBody> out;
        ReplaceChangedFacesByUntrimmedSurfaces(result, reference, out, surfaces, nullptr, nullptr);
        EXPECT_TRUE(surfaces.empty());
        ASSERT_TRUE(out);
        std::vector<HevKrRefPtr<HevKrTopFace>> after;
        out->GetFaces(after);
        ASSERT_EQ(after.size(), before.size());
        double areaBefore = 0.0, areaAfter = 0.0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            // Every output face is a face of the input, holes included.
            EXPECT_FALSE(IsFaceChanged(after[i], result)) << i;
            EXPECT_EQ(after[i]->GetLoopCount(), before[i]->GetLoopCount()) << i;
            areaBefore += before[i]->GetArea();
            areaAfter += after[i]->GetArea();
        }
        EXPECT_NEAR(areaAfter, areaBefore, 1e-9 * areaBefore);
    }
}

// Beside an unchanged face, a changed face of each shape: the new surface's
// boundary meets the old edges within the converter's tolerance (1) and
// within what the conversion reports; the wavy side needs that loose
// tolerance, the others stay within 0.05.
TEST_F(UntrimmedReplacement, AChangedFaceBecomesItsBasicSurface) {
    const struct {
        const char* name;
        Loop loop;
        double within;
    } cases[] = {{"cubic sides", IsoAndCubicSides(), 0.05}, {"wavy side", IsoAndWavySides(), 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Faces result = MakeFaces({WholeDomain(), c.loop});
        Faces reference = MakeFaces({WholeDomain(), WholeDomain()});
        ASSERT_EQ(result.faces.size(), 2u);
        ASSERT_EQ(reference.faces.size(), 2u);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        HevKrRefPtr<HevKrTopBody> out;
        ReplaceChangedFacesByUntrimmedSurfaces(result.body, reference.body, out, surfaces, nullptr, nullptr);
        ASSERT_EQ(surfaces.size(), 1u);
        ASSERT_TRUE(surfaces[0]);
        const double gap = BoundaryGap(result.twins.faces[1], *surfaces[0]);
        HevKrRefPtr<KrxNurbsDiPar> alone;
        const double deviation = GetBasicSurfaceOfFace(result.faces[1], alone, nullptr);
        ASSERT_TRUE(alone);
        EXPECT_GT(deviation, 0.0);
        EXPECT_LE(gap, 1.0);
        EXPECT_LE(gap, c.within);
        EXPECT_LE(gap, 1.1 * deviation + 1e-3);

        ASSERT_TRUE(out);
        std::vector<HevKrRefPtr<HevKrTopFace>> after;
        out->GetFaces(after);
        ASSERT_EQ(after.size(), 2u);
        int copied = 0, untrimmed = 0;
        for (const auto& face : after) {
            if (!IsFaceChanged(face, reference.body)) {
                ++copied;
            } else if (face->IsUntrimmed(true, 1e-6)) {
                ++untrimmed;
                // It is the surface handed out: its corners are the new
                // surface's corners.
                const auto corners = SurfaceBoundary(*surfaces[0], 1);
                for (const auto& line : corners) {
                    for (const Krx3DPoint& p : line) EXPECT_LT(face->ClosestPoint(p), 1e-6);
                }
            }
        }
        EXPECT_EQ(copied, 1);
        EXPECT_EQ(untrimmed, 1);
    }
}

TEST_F(UntrimmedReplacement, AFaceTheConverterRefusesHasNoBasicSurface) {
    Loop hole = PolygonLoop({{0.4, 0.4}, {0.4, 0.6}, {0.6, 0.6}, {0.6, 0.4}});
    hole.outer = false;
    OrvaneTestBreps::Description d;
    d.faces.push_back({PlaneAt(0), {IsoAndCubicSides(), hole}});
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*twins.brep);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    ASSERT_TRUE(body);
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    HevKrRefPtr<KrxNurbsDiPar> surface = UtilityTest::Bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
    EXPECT_EQ(GetBasicSurfaceOfFace(faces[0], surface, nullptr), 0.0);
    EXPECT_FALSE(surface);
    surface = UtilityTest::Bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
    EXPECT_EQ(GetBasicSurfaceOfFace(HevKrRefPtr<HevKrTopFace>(), surface, nullptr), 0.0);
    EXPECT_FALSE(surface);
}

// A face's side flag by the test's own polygon: its edge runs along a side
// of the unit parameter square from one corner to the other (a piece of a
// side does not count).
bool OnSquareSide(const std::array<double, 2>& a, const std::array<double, 2>& b) {
    for (int c = 0; c < 2; ++c) {
        for (double side : {0.0, 1.0}) {
            if (a[c] == side && b[c] == side && std::fabs(a[1 - c] - b[1 - c]) == 1.0) return true;
        }
    }
    return false;
}

// The polygon edge (index i: from point i to point i + 1) nearest to the
// wire's middle, in model space (the plane at x = 0 maps (u, v) to 10 (u, v)).
int EdgeOfWire(KrxWire& wire, const Polygon2d& polygon) {
    // The polygons' edges are straight: the middle of the ends lies on them.
    std::vector<Krx3DPoint> ends;
    wire.GetVertexPoints(ends);
    if (ends.size() < 2) return -1;
    const Krx3DPoint mid((ends.front()[0] + ends.back()[0]) / 2, (ends.front()[1] + ends.back()[1]) / 2,
                         (ends.front()[2] + ends.back()[2]) / 2);
    int best = -1;
    double bestDistance = 1e300;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const auto& a = polygon[i];
        const auto& b = polygon[(i + 1) % polygon.size()];
        const double d = PointSegmentDistance(mid, Krx3DPoint(10 * a[0], 10 * a[1], 0), Krx3DPoint(10 * b[0], 10 * b[1], 0));
        if (d < bestDistance) bestDistance = d, best = static_cast<int>(i);
    }
    return bestDistance < 1e-6 ? best : -1;
}

// The sides of the patch over a four-edge loop: sides 0 and 1 on opposite
// edges, 2 and 3 on the other two, each side flagged exactly when its own
// edge lies on the boundary of the surface's domain.
TEST_F(UntrimmedReplacement, TheFourSidedPatchFlagsEachSideByItsEdge) {
    const Polygon2d cases[] = {
        {{0, 0}, {1, 0}, {1, 1}, {0.3, 0.6}},        // two adjacent edges on the boundary
        {{0, 0}, {1, 0}, {0.8, 0.7}, {0.2, 0.9}},    // one
        {{0.2, 0}, {0.9, 0}, {0.7, 1}, {0.1, 1}},    // two pieces of opposite sides
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}},            // all four
        {{0.1, 0.2}, {0.9, 0.1}, {0.8, 0.7}, {0.2, 0.9}},  // none
    };
    for (const Polygon2d& polygon : cases) {
        SCOPED_TRACE(std::to_string(polygon[2][0]) + ", " + std::to_string(polygon[2][1]));
        Faces face = MakeFaces({PolygonLoop(polygon)});
        ASSERT_EQ(face.faces.size(), 1u);
        HevKrUntrimmedPatchSetUp setUp;
        ASSERT_TRUE(SetUpUntrimmedFourSidedPatch(face.faces[0], nullptr, setUp));
        ASSERT_EQ(setUp.wires.size(), 4u);
        ASSERT_TRUE(setUp.blend);
        int edgeOfSide[4];
        for (int k = 0; k < 4; ++k) {
            KrxWire* wire = setUp.blend->GetWire(k);
            ASSERT_NE(wire, nullptr);
            edgeOfSide[k] = EdgeOfWire(*wire, polygon);
            ASSERT_GE(edgeOfSide[k], 0) << k;
            const bool own = OnSquareSide(polygon[edgeOfSide[k]], polygon[(edgeOfSide[k] + 1) % 4]);
            EXPECT_EQ(setUp.blend->GetKeepExact(k), own) << k;
        }
        // Opposite edges of the quadrilateral differ by two.
        EXPECT_EQ((edgeOfSide[0] - edgeOfSide[1] + 4) % 4, 2);
        EXPECT_EQ((edgeOfSide[2] - edgeOfSide[3] + 4) % 4, 2);
        EXPECT_DOUBLE_EQ(setUp.blend->GetPositionTolerance(), 0.01);
        EXPECT_DOUBLE_EQ(setUp.blend->GetAngleTolerance(), 0.00872664626);
    }
    // Not four edges: nothing set up.
    Faces five = MakeFaces({PolygonLoop({{0, 0}, {1, 0}, {1, 0.5}, {0.5, 1}, {0, 1}})});
    ASSERT_EQ(five.faces.size(), 1u);
    HevKrUntrimmedPatchSetUp setUp;
    EXPECT_FALSE(SetUpUntrimmedFourSidedPatch(five.faces[0], nullptr, setUp));
    EXPECT_TRUE(setUp.wires.empty());
    EXPECT_FALSE(setUp.blend);
    EXPECT_FALSE(SetUpUntrimmedFourSidedPatch(HevKrRefPtr<HevKrTopFace>(), nullptr, setUp));
}

// A four-edge face without opposite iso edges: the converter refuses it and
// the four-sided patch over its loop replaces it.
TEST_F(UntrimmedReplacement, AFourEdgeFaceTheConverterRefusesBecomesAFourSidedPatch) {
    const Polygon2d polygon{{0, 0}, {1, 0}, {1, 1}, {0.3, 0.6}};
    Faces result = MakeFaces({PolygonLoop(polygon)});
    Faces reference = MakeFaces({WholeDomain()});
    ASSERT_EQ(result.faces.size(), 1u);
    HevKrRefPtr<KrxNurbsDiPar> basic;
    EXPECT_EQ(GetBasicSurfaceOfFace(result.faces[0], basic, nullptr), 0.0);
    EXPECT_FALSE(basic);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    HevKrRefPtr<HevKrTopBody> out;
    ReplaceChangedFacesByUntrimmedSurfaces(result.body, reference.body, out, surfaces, nullptr, nullptr);
    ASSERT_EQ(surfaces.size(), 1u);
    ASSERT_TRUE(out);
    // The patch spans the old loop: its boundary lies on the old edges
    // within the patch's position tolerance and it stays in the plane.
    const double gap = BoundaryGap(result.twins.faces[0], *surfaces[0]);
    EXPECT_LE(gap, 0.01);
    for (const auto& line : SurfaceBoundary(*surfaces[0], 10)) {
        for (const Krx3DPoint& p : line) EXPECT_NEAR(p[2], 0.0, 1e-9);
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> after;
    out->GetFaces(after);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0]->IsUntrimmed(true, 1e-6));
}

// A converted face first, then a face of five edges that neither way takes:
// the output keeps what it held, the surface made before stays handed out.
TEST_F(UntrimmedReplacement, AFiveEdgeFaceTheConverterRefusesLeavesNoOutput) {
    const Polygon2d pentagon{{0.1, 0.1}, {0.9, 0.2}, {0.95, 0.7}, {0.5, 0.95}, {0.05, 0.6}};
    Faces result = MakeFaces({IsoAndCubicSides(), PolygonLoop(pentagon)});
    Faces reference = MakeFaces({WholeDomain(), WholeDomain()});
    ASSERT_EQ(result.faces.size(), 2u);
    HevKrRefPtr<HevKrTopBody> kept = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
    HevKrRefPtr<HevKrTopBody> out = kept;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    ReplaceChangedFacesByUntrimmedSurfaces(result.body, reference.body, out, surfaces, nullptr, nullptr);
    EXPECT_EQ(out.Get(), kept.Get());
    EXPECT_EQ(surfaces.size(), 1u);

    // The pentagon alone: no surface, no output.
    Faces alone = MakeFaces({PolygonLoop(pentagon)});
    ReplaceChangedFacesByUntrimmedSurfaces(alone.body, reference.body, out, surfaces, nullptr, nullptr);
    EXPECT_EQ(out.Get(), kept.Get());
    EXPECT_TRUE(surfaces.empty());

    // No result body: the surfaces are cleared, the output stays.
    surfaces.push_back(UtilityTest::Bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
    ReplaceChangedFacesByUntrimmedSurfaces(HevKrRefPtr<HevKrTopBody>(), reference.body, out, surfaces, nullptr,
                                           nullptr);
    EXPECT_EQ(out.Get(), kept.Get());
    EXPECT_TRUE(surfaces.empty());
}

}  // namespace untrimmed_replacement_test
