// The untrim operator on a plane face trimmed to a quadrilateral inside its
// surface: the whole-surface ways give faces whose areas are known in closed
// form (the whole plane, the trims' parameter box), the fill way a patch
// through the four trim edges with the quadrilateral's area, and the
// edge-based ways answer false and leave the face as it was. Distances to a
// result are taken by the kernel's global closest point on its surface.
#include "operators/segments/HevKrTopUntrimOperator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/HevKrHFillTopOperator.h"
#include "operators/surfaces/HevKrHFillTopOperator305.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The plane z = 0 over [0, 4] x [0, 3]: (u, v) -> (4u, 3v, 0).
constexpr double kWidth = 4.0;
constexpr double kHeight = 3.0;

Krx3DPoint OnPlane(const Krx2DPoint& uv) { return Krx3DPoint(kWidth * uv.GetX(), kHeight * uv.GetY(), 0.0); }

// A face of the plane trimmed to the (u, v) polygon.
HevKrRefPtr<HevKrTopFace> PolygonFace(const HevKrRefPtr<KrxNurbsDiPar>& surface, const std::vector<Krx2DPoint>& uv) {
    HevKrRefPtr<KrxWire> wire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire());
    for (std::size_t i = 0; i < uv.size(); ++i) {
        wire->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(
            new KrxNurbsPCurve(KrxNurbsMonoForm(Krx2DLine(uv[i], uv[(i + 1) % uv.size()])), surface.Get())));
    }
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateFaceBodyFromWire(nullptr, surface, wire, 1);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) body->GetFaces(faces);
    return faces.size() == 1 ? faces[0] : HevKrRefPtr<HevKrTopFace>();
}

HevKrRefPtr<HevKrTopEdge> FreeEdge(const Krx3DPoint& a, const Krx3DPoint& b) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody({a, b});
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (body) body->GetEdges(edges);
    return edges.size() == 1 ? edges[0] : HevKrRefPtr<HevKrTopEdge>();
}

// Shoelace area of a plane polygon in z = 0.
double PolygonArea(const std::vector<Krx3DPoint>& p) {
    double twice = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Krx3DPoint& a = p[i];
        const Krx3DPoint& b = p[(i + 1) % p.size()];
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return 0.5 * std::fabs(twice);
}

class UntrimOperatorTest : public UtilityTest::FreshFactoryTest {
protected:
    void SetUp() override {
        UtilityTest::FreshFactoryTest::SetUp();
        plane = UtilityTest::Bilinear({0, 0, 0}, {kWidth, 0, 0}, {0, kHeight, 0}, {kWidth, kHeight, 0});
        face = PolygonFace(plane, quadUV);
        ASSERT_TRUE(face);
        for (const Krx2DPoint& c : quadUV) quad.push_back(OnPlane(c));
    }

    HevKrRefPtr<HevKrTopUntrimOperator> Make(unsigned char flags) {
        HevKrRefPtr<HevKrTopUntrimOperator> op;
        CreateTopUntrimOperator(op, config.Get(), false);
        if (op) {
            op->SetFace(face.Get());
            op->modeFlags = flags;
        }
        return op;
    }

    std::vector<HevKrRefPtr<HevKrTopEdge>> FaceEdges() const {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        face->GetOuterLoopEdges(edges);
        return edges;
    }

    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<KrxNurbsDiPar> plane;
    // A convex quadrilateral well inside the plane's domain, no side along a
    // parameter line.
    const std::vector<Krx2DPoint> quadUV = {Krx2DPoint(0.2, 0.1), Krx2DPoint(0.8, 0.2), Krx2DPoint(0.7, 0.9),
                                            Krx2DPoint(0.1, 0.6)};
    std::vector<Krx3DPoint> quad;
    HevKrRefPtr<HevKrTopFace> face;
};

}  // namespace

// The trimmed face first: the quadrilateral's area.
TEST_F(UntrimOperatorTest, TheTrimmedFaceHasTheQuadrilateralsArea) {
    EXPECT_NEAR(face->GetArea(), PolygonArea(quad), 1e-6);
    EXPECT_EQ(FaceEdges().size(), 4u);
    EXPECT_FALSE(face->IsUntrimmed(true, 0.001));
}

// Both untrim and re-trim asked, no edges, no choice of the fill: the face
// becomes its whole surface (area 4 x 3), or with the variant flag the
// surface cut to the trims' parameter box u in [0.1, 0.8], v in [0.1, 0.9]
// (area 2.8 x 2.4). The face itself is unchanged.
TEST_F(UntrimOperatorTest, WholeSurfaceGivesTheUntrimmedFace) {
    struct Case {
        unsigned char flags;
        double area;
    };
    const Case cases[] = {
        {HevKrTopUntrimOperator::kUntrimAlongEdges | HevKrTopUntrimOperator::kRetrimToEdges, kWidth * kHeight},
        {HevKrTopUntrimOperator::kUntrimAlongEdges | HevKrTopUntrimOperator::kRetrimToEdges |
             HevKrTopUntrimOperator::kWholeVariant,
         (0.8 - 0.1) * kWidth * (0.9 - 0.1) * kHeight},
    };
    const double before = face->GetArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        HevKrRefPtr<HevKrTopUntrimOperator> op = Make(c.flags);
        ASSERT_TRUE(op);
        ASSERT_TRUE(op->Execute());
        ASSERT_TRUE(op->result);
        EXPECT_NEAR(op->result->GetArea(), c.area, 1e-6);
        EXPECT_TRUE(op->result->IsUntrimmed(true, 0.001));
        // Every point of the result lies on the plane.
        HevKrRefPtr<KrxNurbsDiPar> s;
        op->result->GetSurface(s, true);
        ASSERT_TRUE(s);
        double u0, u1, v0, v1;
        s->GetDomain(u0, u1, v0, v1);
        for (double u : {0.0, 0.37, 1.0}) {
            for (double v : {0.0, 0.61, 1.0}) {
                const double uv[2] = {u0 + u * (u1 - u0), v0 + v * (v1 - v0)};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                EXPECT_NEAR(p[2], 0.0, 1e-12);
                EXPECT_GE(p[0], -1e-12);
                EXPECT_LE(p[0], kWidth + 1e-12);
                EXPECT_GE(p[1], -1e-12);
                EXPECT_LE(p[1], kHeight + 1e-12);
            }
        }
        EXPECT_NEAR(face->GetArea(), before, 1e-12);
    }
}

// A face that is already its surface's face (the whole plane): with the
// choice flag it is given back whole, whichever way is taken (the whole
// surface, or the fill over its four sides when the variant is not asked
// with both untrim and re-trim); the area stays the plane's.
TEST_F(UntrimOperatorTest, AnUntrimmedFaceStaysWhole) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    UtilityTest::SurfaceBody(plane)->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    using Op = HevKrTopUntrimOperator;
    for (unsigned char flags : {static_cast<unsigned char>(Op::kUntrimAlongEdges | Op::kWholeOrFill),
                                static_cast<unsigned char>(Op::kUntrimAlongEdges | Op::kRetrimToEdges |
                                                           Op::kWholeOrFill | Op::kWholeVariant),
                                static_cast<unsigned char>(Op::kUntrimAlongEdges | Op::kRetrimToEdges |
                                                           Op::kWholeOrFill)}) {
        SCOPED_TRACE(static_cast<int>(flags));
        HevKrRefPtr<HevKrTopUntrimOperator> op = Make(flags);
        op->SetFace(faces[0].Get());
        ASSERT_TRUE(op->Execute());
        ASSERT_TRUE(op->result);
        EXPECT_TRUE(op->result->IsUntrimmed(true, 0.001));
        EXPECT_NEAR(op->result->GetArea(), kWidth * kHeight, 1e-6);
    }
}

// Untrim edges and the choice flag on a face that is not its surface's
// face: the fill rebuilds it over its four trim edges. The patch follows
// each edge within 0.001 and has the quadrilateral's area within 0.1 %.
TEST_F(UntrimOperatorTest, FillGivesAFourSidedPatchThroughTheTrimEdges) {
    // The quadrilateral, and the same with its first side made of two edges.
    const std::vector<std::vector<Krx2DPoint>> polygons = {
        quadUV, {quadUV[0], Krx2DPoint(0.5, 0.15), quadUV[1], quadUV[2], quadUV[3]}};
    for (const auto& polygon : polygons) {
        SCOPED_TRACE(polygon.size());
        HevKrRefPtr<HevKrTopFace> trimmed = PolygonFace(plane, polygon);
        ASSERT_TRUE(trimmed);
        HevKrRefPtr<HevKrTopUntrimOperator> op =
            Make(HevKrTopUntrimOperator::kUntrimAlongEdges | HevKrTopUntrimOperator::kWholeOrFill);
        ASSERT_TRUE(op);
        op->SetFace(trimmed.Get());
        ASSERT_TRUE(op->Execute());
        ASSERT_TRUE(op->result);
        EXPECT_NE(op->result.Get(), trimmed.Get());
        EXPECT_TRUE(op->result->IsUntrimmed(true, 0.001));
        EXPECT_NEAR(op->result->GetArea(), PolygonArea(quad), 0.001 * PolygonArea(quad));
        HevKrRefPtr<KrxNurbsDiPar> s;
        op->result->GetSurface(s, true);
        ASSERT_TRUE(s);
        // Along each trim edge the patch is near (global closest point).
        double worst = 0.0;
        for (std::size_t i = 0; i < quad.size(); ++i) {
            const Krx3DPoint& a = quad[i];
            const Krx3DPoint& b = quad[(i + 1) % quad.size()];
            for (int k = 0; k <= 20; ++k) {
                const double t = k / 20.0;
                const Krx3DPoint p(a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2]));
                double uv[2] = {0, 0};
                const double d = s->ClosestPoint(p, uv, false);
                ASSERT_GE(d, 0.0);
                worst = std::max(worst, d);
            }
        }
        // And the patch's own sides run along the quadrilateral (distance to
        // its nearest edge segment, closed form).
        double sideWorst = 0.0;
        for (int side = 0; side < 4; ++side) {
            const HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(s->GetBoundaryCurve(side));
            ASSERT_TRUE(curve);
            for (int k = 0; k <= 20; ++k) {
                const double t = curve->GetStartParameter() +
                                 (curve->GetEndParameter() - curve->GetStartParameter()) * k / 20.0;
                double q[4] = {0, 0, 0, 0};
                curve->Evaluate(t, q);
                double nearest = 1e300;
                for (std::size_t i = 0; i < quad.size(); ++i) {
                    const Krx3DPoint& a = quad[i];
                    const Krx3DPoint& b = quad[(i + 1) % quad.size()];
                    const double ex = b[0] - a[0], ey = b[1] - a[1];
                    const double f = std::min(1.0, std::max(0.0, ((q[0] - a[0]) * ex + (q[1] - a[1]) * ey) /
                                                                     (ex * ex + ey * ey)));
                    nearest = std::min(nearest, std::hypot(q[0] - a[0] - f * ex, q[1] - a[1] - f * ey, q[2]));
                }
                sideWorst = std::max(sideWorst, nearest);
            }
        }
        std::printf("fill patch over %zu edges: area %.9f (quadrilateral %.9f), trim edges to patch %.2e, "
                    "patch sides to trim edges %.2e\n",
                    polygon.size(), op->result->GetArea(), PolygonArea(quad), worst, sideWorst);
        EXPECT_LE(worst, 0.001);
        EXPECT_LE(sideWorst, 0.001);
        // The trimmed face is kept as it was.
        EXPECT_NEAR(trimmed->GetArea(), PolygonArea(quad), 1e-6);
    }
}

// On a curved sheet (a cubic arch along u, straight along v) the fill
// follows the four trim edges, curves on the sheet, within 0.001: sampled on
// each edge by its own evaluation, measured by the global closest point on
// the patch.
TEST_F(UntrimOperatorTest, FillFollowsTheTrimEdgesOfACurvedFace) {
    auto sheet = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                            false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            sheet->SetControlPoint(i, j, Krx3DPoint(kWidth * i / 3.0, kHeight * j / 3.0, (i == 1 || i == 2) ? 1.2 : 0.0));
        }
    }
    HevKrRefPtr<HevKrTopFace> curved = PolygonFace(sheet, quadUV);
    ASSERT_TRUE(curved);
    HevKrRefPtr<HevKrTopUntrimOperator> op =
        Make(HevKrTopUntrimOperator::kUntrimAlongEdges | HevKrTopUntrimOperator::kWholeOrFill);
    op->SetFace(curved.Get());
    ASSERT_TRUE(op->Execute());
    ASSERT_TRUE(op->result);
    HevKrRefPtr<KrxNurbsDiPar> s;
    op->result->GetSurface(s, true);
    ASSERT_TRUE(s);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    curved->GetOuterLoopEdges(edges);
    ASSERT_EQ(edges.size(), 4u);
    double worst = 0.0;
    for (const auto& edge : edges) {
        double t0 = 0, t1 = 0;
        edge->GetDomain(t0, t1);
        for (int k = 0; k <= 20; ++k) {
            Krx3DPoint p;
            edge->Evaluate(t0 + (t1 - t0) * k / 20.0, p);
            double uv[2] = {0, 0};
            const double d = s->ClosestPoint(p, uv, false);
            ASSERT_GE(d, 0.0);
            worst = std::max(worst, d);
        }
    }
    std::printf("curved face: trim edges to patch %.2e\n", worst);
    EXPECT_LE(worst, 0.001);
}

// The edge-based ways go to the untrim implementation, which hands back no
// face: false, no result, and the face as it was.
TEST_F(UntrimOperatorTest, EdgeBasedWaysAnswerFalseAndLeaveTheFace) {
    const std::vector<HevKrRefPtr<HevKrTopEdge>> edges = FaceEdges();
    ASSERT_EQ(edges.size(), 4u);
    const double before = face->GetArea();
    struct Case {
        const char* what;
        unsigned char flags;
        std::vector<HevKrRefPtr<HevKrTopEdge>> untrim;
        std::vector<HevKrRefPtr<HevKrTopEdge>> keep;
    };
    const Case cases[] = {
        {"one untrim edge, no flags", 0, {edges[0]}, {}},
        {"two untrim edges, alternative", 0, {edges[0], edges[2]}, {}},
        {"untrim along edges without edges", HevKrTopUntrimOperator::kUntrimAlongEdges, {}, {}},
        {"untrim and keep edges", 0, {edges[1]}, {edges[0], edges[2]}},
        {"re-trim to keep edges", 0, {}, {edges[1], edges[3]}},
        {"re-trim without edges", HevKrTopUntrimOperator::kRetrimToEdges, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrRefPtr<HevKrTopUntrimOperator> op;
        CreateTopUntrimOperator(op, config.Get(), c.untrim.size() == 2);
        ASSERT_TRUE(op);
        op->SetFace(face.Get());
        op->modeFlags = c.flags;
        op->SetEdges(c.untrim, std::vector<int>(c.untrim.size(), 1), c.keep);
        EXPECT_FALSE(op->Execute());
        EXPECT_FALSE(op->result);
        EXPECT_NEAR(face->GetArea(), before, 1e-12);
        EXPECT_EQ(FaceEdges().size(), 4u);
        EXPECT_FALSE(face->IsUntrimmed(true, 0.001));
    }
}

// The sides handed to the fill, by the ends of each side body against the
// corners they should join: a quadrilateral of four edges; the same with its
// first side made of two edges (joined into one side, by the corner split of
// the loop or by the nearest sides of the surface); a pentagon, whose loop
// has five corners, filed under the nearest sides of its trims' parameter
// box u in [0.1, 0.8], v in [0.1, 0.9] by the closed-form distances of the
// edges' middle points (worked out below); a triangle gives no side.
TEST_F(UntrimOperatorTest, FourSidesOfTheFace) {
    struct Case {
        const char* what;
        std::vector<Krx2DPoint> polygon;
        // Per side, the (u, v) points at its two ends.
        std::vector<std::pair<Krx2DPoint, Krx2DPoint>> sides;
    };
    const Krx2DPoint a(0.2, 0.1), b(0.8, 0.2), c(0.7, 0.9), d(0.1, 0.6), ab(0.5, 0.15);
    // Pentagon corners and the middle points of its edges in space
    // (x = 4u, y = 3v; box x in [0.4, 3.2], y in [0.3, 2.7]):
    //   p0-p1 (2.2, 0.6): nearest y = 0.3 (side 1);  p1-p2 (3.0, 1.65): x = 3.2 (side 3);
    //   p2-p3 (2.0, 2.55): y = 2.7 (side 2);          p3-p4 (0.8, 2.1) and p4-p0 (0.8, 0.9): x = 0.4 (side 0).
    const Krx2DPoint p0(0.3, 0.1), p1(0.8, 0.3), p2(0.7, 0.8), p3(0.3, 0.9), p4(0.1, 0.5);
    const Case cases[] = {
        {"four edges", {a, b, c, d}, {}},
        {"five edges, one side of two", {a, ab, b, c, d}, {}},
        {"pentagon", {p0, p1, p2, p3, p4}, {{p3, p0}, {p0, p1}, {p2, p3}, {p1, p2}}},
        {"triangle", {a, b, c}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HevKrRefPtr<HevKrTopFace> polygon = PolygonFace(plane, k.polygon);
        ASSERT_TRUE(polygon);
        HevKrRefPtr<HevKrTopUntrimOperator> op = Make(0);
        op->SetFace(polygon.Get());
        std::vector<HevKrRefPtr<HevKrTopObject>> sides;
        op->FindFourSides(sides);
        if (k.polygon.size() == 3) {
            EXPECT_TRUE(sides.empty());
            continue;
        }
        ASSERT_EQ(sides.size(), 4u);
        std::vector<std::pair<Krx3DPoint, Krx3DPoint>> ends;
        for (const auto& side : sides) {
            HevKrRefPtr<HevKrTopBody> body = side;
            ASSERT_TRUE(body);
            Krx3DPoint s0, s1;
            body->GetEndPoints(s0, s1);
            ends.emplace_back(s0, s1);
        }
        auto joins = [](const std::pair<Krx3DPoint, Krx3DPoint>& e, const Krx3DPoint& x, const Krx3DPoint& y) {
            return (e.first.DistanceTo(x) < 1e-6 && e.second.DistanceTo(y) < 1e-6) ||
                   (e.first.DistanceTo(y) < 1e-6 && e.second.DistanceTo(x) < 1e-6);
        };
        if (!k.sides.empty()) {
            // In side order.
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_TRUE(joins(ends[i], OnPlane(k.sides[i].first), OnPlane(k.sides[i].second))) << "side " << i;
            }
        } else {
            // The quadrilateral's four sides, each once, in any order.
            const Krx2DPoint corner[4] = {a, b, c, d};
            for (int i = 0; i < 4; ++i) {
                int found = 0;
                for (const auto& e : ends) found += joins(e, OnPlane(corner[i]), OnPlane(corner[(i + 1) % 4])) ? 1 : 0;
                EXPECT_EQ(found, 1) << "quadrilateral side " << i;
            }
        }
    }
}

// Neither untrim nor keep asked: nothing to do. A face of three edges has no
// four sides to fill.
TEST_F(UntrimOperatorTest, NothingAskedAndNoFourSides) {
    HevKrRefPtr<HevKrTopUntrimOperator> op = Make(0);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->Execute());
    EXPECT_FALSE(op->result);

    HevKrRefPtr<HevKrTopFace> triangle =
        PolygonFace(plane, {Krx2DPoint(0.2, 0.2), Krx2DPoint(0.8, 0.3), Krx2DPoint(0.4, 0.8)});
    ASSERT_TRUE(triangle);
    op = Make(HevKrTopUntrimOperator::kUntrimAlongEdges | HevKrTopUntrimOperator::kWholeOrFill);
    op->SetFace(triangle.Get());
    EXPECT_FALSE(op->Execute());
    EXPECT_FALSE(op->result);
}

// The lists: one untrim edge with its sense; copied edges with senses, 0
// where the sense list is shorter.
TEST_F(UntrimOperatorTest, EdgeListsAndSenses) {
    const std::vector<HevKrRefPtr<HevKrTopEdge>> edges = FaceEdges();
    ASSERT_EQ(edges.size(), 4u);
    HevKrRefPtr<HevKrTopUntrimOperator> op = Make(0);
    op->SetEdges({edges[0], edges[1], edges[2]}, {-1}, {edges[3]});
    EXPECT_EQ(op->GetUntrimEdges().size(), 3u);
    EXPECT_EQ(op->GetSenses(), std::vector<int>({-1, 0, 0}));
    EXPECT_EQ(op->GetKeepEdges().size(), 1u);
    op->SetUntrimEdge(edges[2].Get(), -1);
    ASSERT_EQ(op->GetUntrimEdges().size(), 1u);
    EXPECT_EQ(op->GetUntrimEdges()[0].Get(), edges[2].Get());
    EXPECT_EQ(op->GetSenses(), std::vector<int>({-1}));
    EXPECT_EQ(op->GetKeepEdges().size(), 1u);
}

// Bad input answers false, with no result and the lists untouched: no face;
// a face without area; an untrim or keep edge that is missing or does not
// lie on the face's surface (here with flags that otherwise give the whole
// surface).
TEST_F(UntrimOperatorTest, BadInputAnswersFalse) {
    const unsigned char whole = HevKrTopUntrimOperator::kUntrimAlongEdges | HevKrTopUntrimOperator::kRetrimToEdges;
    const std::vector<HevKrRefPtr<HevKrTopEdge>> edges = FaceEdges();
    ASSERT_EQ(edges.size(), 4u);

    HevKrRefPtr<HevKrTopUntrimOperator> op = Make(whole);
    op->SetFace(nullptr);
    op->SetEdges({edges[0]}, {1}, {edges[1]});
    EXPECT_FALSE(op->Execute());
    EXPECT_FALSE(op->result);
    EXPECT_EQ(op->GetUntrimEdges().size(), 1u);
    EXPECT_EQ(op->GetKeepEdges().size(), 1u);

    // The same plane squeezed to a line in v: no area.
    const auto flat = UtilityTest::Bilinear({0, 0, 0}, {kWidth, 0, 0}, {0, 0, 0}, {kWidth, 0, 0});
    HevKrRefPtr<HevKrTopBody> flatBody = UtilityTest::SurfaceBody(flat);
    std::vector<HevKrRefPtr<HevKrTopFace>> flatFaces;
    if (flatBody) flatBody->GetFaces(flatFaces);
    ASSERT_EQ(flatFaces.size(), 1u);
    EXPECT_EQ(flatFaces[0]->GetArea(), 0.0);
    op = Make(whole);
    op->SetFace(flatFaces[0].Get());
    EXPECT_FALSE(op->Execute());
    EXPECT_FALSE(op->result);
    HevKrRefPtr<HevKrTopFace> empty = HevKrMakeRef<HevKrTopFace>();
    op = Make(whole);
    op->SetFace(empty.Get());
    EXPECT_FALSE(op->Execute());
    EXPECT_FALSE(op->result);

    struct Case {
        const char* what;
        std::vector<HevKrRefPtr<HevKrTopEdge>> untrim, keep;
    };
    const Case cases[] = {
        {"untrim edge above the plane", {FreeEdge({1, 1, 0.5}, {2, 1, 0.5})}, {}},
        {"keep edge partly off the plane", {}, {FreeEdge({1, 1, 0}, {2, 1, 0.3})}},
        {"missing untrim edge", {HevKrRefPtr<HevKrTopEdge>()}, {}},
        {"edge without geometry", {HevKrMakeRef<HevKrTopEdge>()}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        op = Make(whole | HevKrTopUntrimOperator::kWholeOrFill);
        op->SetEdges(c.untrim, {}, c.keep);
        EXPECT_FALSE(op->Execute());
        EXPECT_FALSE(op->result);
    }
}
