// Trimming bodies at wires. Faces cut in their own parameter space are
// checked by area and by which side's points they contain.
#include "operators/profile/HevKrTopTrimBodyAtWireImpl.h"
#include "operators/profile/tests/TrimPlateFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/base/opennurbs_textlog.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopFaceImpl.h"

namespace {

HevKrRefPtr<KrxCurve> CloneCurveForTest(const KrxCurve* curve) {
    KrxCurve* copy = nullptr;
    curve->Clone(copy);
    return HevKrRefPtr<KrxCurve>::Adopt(copy);
}

class TrimBodyAtWire : public TrimPlateTest {
protected:

    static HevKrRefPtr<HevKrTopBodyImpl> ImplOf(const HevKrRefPtr<HevKrTopBody>& body) {
        return body ? HevKrRefPtr<HevKrTopBodyImpl>(body->GetBodyImpl()) : nullptr;
    }
    // The plate x in [0, 4], y in [0, 3], z = 0.
    static HevKrRefPtr<HevKrTopBodyImpl> Plate() {
        return ImplOf(UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0})));
    }
    static double Area(const HevKrRefPtr<HevKrTopBodyImpl>& body) {
        HevKrTopBodyImpl::FaceList faces;
        body->GetFaces(faces);
        double a = 0.0;
        for (const auto& f : faces) a += f->GetArea();
        return a;
    }
    // The pieces' areas added up, each piece checked for a valid brep.
    static double AreaOfValidPieces(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces) {
        double area = 0.0;
        for (const auto& piece : pieces) {
            GeometryRef<ON_Brep> brep = piece->GetBrep();
            EXPECT_TRUE(brep);
            if (!brep) continue;
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
            area += Area(piece);
        }
        return area;
    }
    static bool Contains(const HevKrRefPtr<HevKrTopBodyImpl>& body, const Krx3DPoint& p) {
        return body->ClosestPoint(p) < 1e-6;
    }
    static std::vector<HevKrRefPtr<HevKrTopBodyImpl>> Run(HevKrTopTrimBodyAtWireImpl& op) {
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
        if (op.Run()) op.GetResults(pieces);
        return pieces;
    }
};

// An open wire crossing the plate twice at x = 1.5, running along +y. The
// side point only tells where the body's normal N and the wire's tangent T
// are taken; the kept side follows the side value and the sense of the side
// direction against N: side +1 with a direction along N keeps the part on
// the right of the wire seen from N's side (+x here); reversing either the
// direction or the side value keeps the other part. A direction lying in the
// face decides nothing and counts as +1.
TEST_F(TrimBodyAtWire, ASingleFaceCrossedTwice) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody({{1.5, -1, 0}, {1.5, 4, 0}}));
    Krx3DVector n;
    plate->ClosestPoint(Krx3DPoint(1, 1, 1), nullptr, &n);
    ASSERT_NEAR(n[2], 1.0, 1e-12);
    const Krx3DPoint left(0.5, 1.5, 0), right(3, 1.5, 0);
    struct Case {
        int side;
        Krx3DPoint sidePoint;
        Krx3DVector direction;
        Krx3DPoint kept, dropped;
    } cases[] = {
        {1, right, {0, 0, 1}, right, left},   {1, left, {0, 0, 1}, right, left},
        {1, left, {0.3, 0, -1}, left, right}, {-1, right, {0, 0, 1}, left, right},
        {-1, left, {0, 0, -1}, right, left},  {1, left, {-1, 0, 0}, left, right},
        {-1, right, {1, 0, 0}, right, left},
    };
    for (const Case& c : cases) {
        HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
        op.SetSide(c.side);
        op.SetSidePoint(c.sidePoint, c.direction, 7);
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
        ASSERT_EQ(pieces.size(), 1u) << c.side;
        EXPECT_TRUE(Contains(pieces[0], c.kept)) << c.side << " " << c.direction[2];
        EXPECT_FALSE(Contains(pieces[0], c.dropped)) << c.side << " " << c.direction[2];
        EXPECT_NEAR(Area(pieces[0]), c.kept[0] < 1.5 ? 4.5 : 7.5, 1e-6);
        EXPECT_EQ(op.GetSideValue(), 7);
        EXPECT_FALSE(op.GetCutter());
    }
    // Without a side point (or told to ignore it) the sign is +1.
    HevKrTopTrimBodyAtWireImpl ignored(plate.Get(), wire.Get(), nullptr, false, false);
    ignored.SetSidePoint(right, Krx3DVector(0, 0, 1), 0);
    ignored.SetNoSidePoint(true);
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> kept = Run(ignored);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(Contains(kept[0], left));
    HevKrTopTrimBodyAtWireImpl both(plate.Get(), wire.Get(), nullptr, false, false);
    both.SetSide(0);
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(both);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(Area(pieces[0]) + Area(pieces[1]), 12.0, 1e-6);
    EXPECT_NE(Contains(pieces[0], left), Contains(pieces[1], left));
    EXPECT_NE(Contains(pieces[0], right), Contains(pieces[1], right));
    // The plate itself is untouched.
    EXPECT_NEAR(Area(plate), 12.0, 1e-9);
}

// A wire dipping into the plate through the same side twice: one side keeps
// the notch it cuts out, the other the plate around it. The notch's loop
// runs along that one boundary curve between the two crossings only.
TEST_F(TrimBodyAtWire, TwoCrossingsOnOneBoundaryCurve) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody({{1, -1, 0}, {1, 1, 0}, {3, 1, 0}, {3, -1, 0}}));
    double areas[2] = {0.0, 0.0};
    for (int side : {1, -1}) {
        HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
        op.SetSide(side);
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
        ASSERT_EQ(pieces.size(), 1u) << side;
        areas[side == 1 ? 0 : 1] = Area(pieces[0]);
        const bool notch = Contains(pieces[0], Krx3DPoint(2, 0.5, 0));
        EXPECT_NE(notch, Contains(pieces[0], Krx3DPoint(2, 2, 0))) << side;
        EXPECT_NEAR(Area(pieces[0]), notch ? 2.0 : 10.0, 1e-6) << side;
    }
    EXPECT_NEAR(areas[0] + areas[1], 12.0, 1e-6);
}

// A closed square lying partly off the plate is opened at its first side
// that stays away from the plate; what is left cuts the plate's corner.
TEST_F(TrimBodyAtWire, AClosedWireIsOpenedAwayFromTheFace) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    HevKrRefPtr<HevKrTopBodyImpl> wire =
        ImplOf(UtilityTest::PolylineBody({{2, -1, 0}, {5, -1, 0}, {5, 2, 0}, {2, 2, 0}, {2, -1, 0}}));
    double total = 0.0;
    for (int side : {1, -1}) {
        HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
        op.SetSide(side);
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
        ASSERT_EQ(pieces.size(), 1u) << side;
        const bool corner = Contains(pieces[0], Krx3DPoint(3, 1, 0));
        EXPECT_NE(corner, Contains(pieces[0], Krx3DPoint(1, 2.5, 0)));
        EXPECT_NEAR(Area(pieces[0]), corner ? 4.0 : 8.0, 1e-6);
        total += Area(pieces[0]);
    }
    EXPECT_NEAR(total, 12.0, 1e-6);
}

// A closed square ring of short segments over a floor of 3 x 3 plates (each
// 2 x 2), side 0: every face the ring runs through is cut, the ring opened
// away from each, wherever most of its segments lie beside that face. The
// pieces inside the ring (their boxes within its square) add up to the
// square's area, all pieces to the floor's, and each cut face gives one
// piece inside and one outside; the ring at a hair above the floor and off
// the plates' joints alike.
TEST_F(TrimBodyAtWire, AClosedRingOverManyFacesIsOpenedAwayFromEach) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> plates;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double x = 2.0 * i, y = 2.0 * j;
            plates.push_back(UtilityTest::Bilinear({x, y, 0}, {x + 2, y, 0}, {x, y + 2, 0}, {x + 2, y + 2, 0}));
        }
    HevKrRefPtr<HevKrTopBody> joined;
    MakeBodyFromSurfaces(joined, plates, nullptr, 0.01);
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->GetNumberOfFaces(), 9);
    HevKrRefPtr<HevKrTopBodyImpl> floor = ImplOf(joined);
    struct Case {
        double a, b, z;
        int perSide;
    } cases[] = {{1.3, 4.7, 0.0, 7}, {0.5, 5.5, 0.0, 12}, {1.1, 3.7, 1e-4, 5}, {2.5, 5.2, 0.0, 20}};
    for (const Case& c : cases) {
        std::vector<Krx3DPoint> corners = {{c.a, c.a, c.z}, {c.b, c.a, c.z}, {c.b, c.b, c.z}, {c.a, c.b, c.z}};
        std::vector<Krx3DPoint> points;
        for (int k = 0; k < 4; ++k) {
            const Krx3DPoint& p = corners[std::size_t(k)];
            const Krx3DPoint& q = corners[std::size_t((k + 1) % 4)];
            for (int i = 0; i < c.perSide; ++i) points.push_back(p + (q - p) * (double(i) / c.perSide));
        }
        points.push_back(corners[0]);
        HevKrRefPtr<HevKrTopBodyImpl> ring = ImplOf(UtilityTest::PolylineBody(points));
        ASSERT_TRUE(ring);
        HevKrTopTrimBodyAtWireImpl op(floor.Get(), ring.Get(), nullptr, false, false);
        op.SetSide(0);
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
        ASSERT_FALSE(pieces.empty()) << c.a << " " << c.b;
        double inside = 0.0, all = 0.0;
        int insideFaces = 0;
        for (const auto& piece : pieces) {
            HevKrTopBodyImpl::FaceList faces;
            piece->GetFaces(faces);
            for (const auto& f : faces) {
                GeometryRef<ON_BrepFace> face = f->GetFace();
                ASSERT_TRUE(face);
                // The box of the face's outer loop: its edges sampled.
                ON_BoundingBox box;
                const ON_BrepLoop* loop = face->OuterLoop();
                ASSERT_NE(loop, nullptr);
                for (int t = 0; t < loop->TrimCount(); ++t) {
                    const ON_BrepEdge* edge = loop->Trim(t)->Edge();
                    if (edge == nullptr) continue;
                    for (int j = 0; j <= 16; ++j) box.Set(edge->PointAt(edge->Domain().ParameterAt(j / 16.0)), true);
                }
                const double area = f->GetArea();
                all += area;
                const double e = 1e-3;
                if (box.m_min.x > c.a - e && box.m_max.x < c.b + e && box.m_min.y > c.a - e && box.m_max.y < c.b + e) {
                    inside += area;
                    ++insideFaces;
                }
            }
        }
        // The cells the square covers, wholly or in part.
        int cells = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const bool x = 2.0 * i < c.b && 2.0 * i + 2 > c.a, y = 2.0 * j < c.b && 2.0 * j + 2 > c.a;
                cells += x && y ? 1 : 0;
            }
        EXPECT_NEAR(all, 36.0, 1e-5) << c.a << " " << c.b;
        EXPECT_NEAR(inside, (c.b - c.a) * (c.b - c.a), 1e-5) << c.a << " " << c.b;
        EXPECT_EQ(insideFaces, cells) << c.a << " " << c.b;
    }
}

// Crossings are the places where the wire comes within 0.001 of the
// boundary: a wire passing 0.01 past the plate's corner does not cross there.
TEST_F(TrimBodyAtWire, NearMissesAreNotCrossings) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    // Crosses the bottom side and ends 0.01 short of the top side: one
    // crossing, so the face is not cut in its parameter space.
    HevKrRefPtr<HevKrTopBodyImpl> shortWire = ImplOf(UtilityTest::PolylineBody({{1, -1, 0}, {1, 2.99, 0}}));
    HevKrTopTrimBodyAtWireImpl op(plate.Get(), shortWire.Get(), nullptr, false, false);
    op.SetSide(1);
    EXPECT_TRUE(Run(op).empty());
}

// A cut fitted onto a face lies on it only within the trim tolerance: where
// it runs across the boundary at a clear angle, a hair above the face, it
// crosses there, and the face is cut in its own parameter space (no host
// cutter) into the pieces a cut on the face gives. On the plate (slanted) and
// across a quarter cylinder; the areas against the closed form.
TEST_F(TrimBodyAtWire, ACutAHairOffTheFaceStillCutsItInItsParameters) {
    const double r = 10.0, h = 6.0, c = std::sqrt(0.5);
    for (double lift : {0.002, 0.008}) {
        struct Case {
            const char* name;
            HevKrRefPtr<HevKrTopBodyImpl> face;
            std::vector<Krx3DPoint> wire;
            Krx3DPoint probe;  // a point of the piece of area `area`
            double area, whole;
        } cases[] = {
            {"plate", Plate(), {{1, -1, lift}, {3, 4, lift}}, {0.2, 2.8, 0}, 0.5 * (1.4 + 2.6) * 3.0, 12.0},
            {"quarter cylinder",
             ImplOf(UtilityTest::SurfaceBody(fillet_test::QuarterCylinder(r, h))),
             {{c * (r + lift), c * (r + lift), -1.0}, {c * (r + lift), c * (r + lift), h + 1.0}},
             {r, 0.0, 0.5 * h},
             0.25 * M_PI * r * h,
             0.5 * M_PI * r * h},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << k.name << ", " << lift << " off the face");
            HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(k.wire));
            HevKrTopTrimBodyAtWireImpl op(k.face.Get(), wire.Get(), nullptr, false, false);
            op.SetSide(0);
            op.SetTolerances(0.01, 0.01);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
            ASSERT_EQ(pieces.size(), 2u);
            EXPECT_FALSE(op.GetCutter());
            const int probe = Contains(pieces[0], k.probe) ? 0 : 1;
            ASSERT_TRUE(Contains(pieces[size_t(probe)], k.probe));
            EXPECT_FALSE(Contains(pieces[size_t(1 - probe)], k.probe));
            EXPECT_NEAR(Area(pieces[size_t(probe)]), k.area, 1e-3 * k.whole);
            EXPECT_NEAR(Area(pieces[0]) + Area(pieces[1]), k.whole, 1e-4 * k.whole);
        }
    }
}

// Passing the plate's corner a hair outside it is no crossing, however near:
// nothing is cut off the plate.
TEST_F(TrimBodyAtWire, PassingACornerAHairOutsideCutsNothing) {
    for (double gap : {0.002, 0.008}) {
        HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
        const double d = gap * std::sqrt(2.0);
        HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody({{3, -1 - d, 0}, {5, 1 - d, 0}}));
        HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
        op.SetSide(0);
        op.SetTolerances(0.01, 0.01);
        for (const auto& piece : Run(op)) EXPECT_NEAR(Area(piece), 12.0, 1e-6) << gap;
    }
}

// A wire that runs from edge to edge and ends exactly on both is one cut
// curve whole: the face is cut in its own parameter space (no host cutter),
// straight or slanted.
TEST_F(TrimBodyAtWire, AWireEndingOnTheEdgesCutsTheFaceItself) {
    struct Case {
        Krx3DPoint a, b;
        double leftArea;  // of the part holding (0, 0)
    } cases[] = {{{1.5, 0, 0}, {1.5, 3, 0}, 4.5}, {{1, 0, 0}, {3, 3, 0}, 6.0}, {{0, 1, 0}, {4, 1, 0}, 4.0}};
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
        HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody({c.a, c.b}));
        HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
        op.SetSide(0);
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
        ASSERT_EQ(pieces.size(), 2u) << c.a[0] << " " << c.b[0];
        EXPECT_FALSE(op.GetCutter());
        const int origin = Contains(pieces[0], Krx3DPoint(0, 0, 0)) ? 0 : 1;
        ASSERT_TRUE(Contains(pieces[size_t(origin)], Krx3DPoint(0, 0, 0)));
        EXPECT_FALSE(Contains(pieces[size_t(1 - origin)], Krx3DPoint(0, 0, 0)));
        EXPECT_NEAR(Area(pieces[size_t(origin)]), c.leftArea, 1e-6);
        EXPECT_NEAR(Area(pieces[size_t(1 - origin)]), 12.0 - c.leftArea, 1e-6);
    }
}

// A cut a hair inside the plate's edge leaves a sliver beside that edge: the
// sliver is no piece, so the cut separates nothing and is no cut.
TEST_F(TrimBodyAtWire, ASliverBesideTheEdgeIsNoPiece) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody({{1e-6, 0, 0}, {1e-6, 3, 0}}));
    HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
    op.SetSide(0);
    EXPECT_FALSE(op.Run());
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces(1);
    op.GetResults(pieces);
    EXPECT_TRUE(pieces.empty());
}

// A cut that does not separate the body answers false and hands out no
// piece, whichever way it was tried: the callers refuse with their own
// message instead of taking the whole body for its trimmed part.
TEST_F(TrimBodyAtWire, ACutThatDoesNotSeparateIsNoCut) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    // Two plates side by side, the second turned over: the cut goes to the
    // host.
    HevKrRefPtr<HevKrTopBody> joined;
    MakeBodyFromSurfaces(joined,
                         {UtilityTest::Bilinear({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 0}),
                          UtilityTest::Bilinear({2, 0, 0}, {4, 0, 0}, {2, 3, 0}, {4, 3, 0})},
                         nullptr, 0.01);
    ASSERT_TRUE(joined);
    ON_Brep broken(*GeometryRef<ON_Brep>(joined->GetBodyImpl()->GetBrep()).Get());
    broken.m_F[1].m_bRev = !broken.m_F[1].m_bRev;
    HevKrRefPtr<HevKrTopBodyImpl> turned = ImplOf(UtilityTest::BrepBody(broken));
    const std::vector<Krx3DPoint> slit = {{1, -1, 0}, {1, 2, 0}}, beside = {{-1, 5, 0}, {5, 5, 0}},
                                  acrossAndBack = {{3, -1, 0}, {3, 2, 0}, {3.5, 2, 0}, {3.5, -1, 0}};
    struct Case {
        const char* name;
        HevKrTopBodyImpl* body;
        const std::vector<Krx3DPoint>* wire;
    } cases[] = {
        {"a slit into the plate", plate.Get(), &slit},
        {"a wire beside the plate", plate.Get(), &beside},
        {"a slit into the turned body", turned.Get(), &slit},
        {"a wire beside the turned body", turned.Get(), &beside},
    };
    for (const Case& c : cases) {
        for (int side : {1, -1, 0}) {
            SCOPED_TRACE(testing::Message() << c.name << ", side " << side);
            HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(*c.wire));
            HevKrTopTrimBodyAtWireImpl op(c.body, wire.Get(), nullptr, false, false);
            op.SetSide(side);
            op.SetSidePoint(Krx3DPoint(0.5, 0.5, 0), Krx3DVector(0, 0, 1), 0);
            EXPECT_FALSE(op.Run());
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces(1);
            op.GetResults(pieces);
            EXPECT_TRUE(pieces.empty());
        }
    }
    // A host that hands the whole body back, or one piece of a split, has
    // not cut it either; a notch cut out of the turned body is a cut.
    HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(acrossAndBack));
    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        zh::PreparedResult r;
        r.value = 1;
        r.breps.Append(new ON_Brep(broken));
        zh::PrepareNextResult(side == 0 ? zh::HostOp::BrepSplit : zh::HostOp::BrepTrim, std::move(r));
        HevKrTopTrimBodyAtWireImpl op(turned.Get(), wire.Get(), nullptr, false, false);
        op.SetSide(side);
        EXPECT_FALSE(op.Run());
    }
    HevKrTopTrimBodyAtWireImpl notch(turned.Get(), wire.Get(), nullptr, false, false);
    notch.SetSide(1);
    notch.SetSidePoint(Krx3DPoint(3.25, 0.5, 0), Krx3DVector(0, 0, 1), 0);
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(notch);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(notch.GetCutter());
    const double area = Area(pieces[0]);
    EXPECT_TRUE(std::fabs(area - 1.0) < 1e-6 || std::fabs(area - 11.0) < 1e-6) << area;
}

namespace {

// A contact curve found by a fit ends a hair beyond its support's edge
// (within the crossing distance): its foot there falls outside the domain.
const double kTrimAtWireOvershoot = 3e-4;

// A leaning bicubic wall over u in [0, 20], v in [0, 15]: its edges are not
// straight in space, so their 3-D curves project back onto the edge only
// approximately.
HevKrRefPtr<KrxNurbsDiPar> TrimAtWireLeaningWall() {
    std::vector<double> net;
    const double angles[4] = {70.0, 85.0, 100.0, 110.0};
    for (int i = 0; i < 4; ++i) {
        const double a = angles[i] * 3.14159265358979 / 180.0;
        for (int j = 0; j < 4; ++j) {
            const double x = 20.0 * i / 3.0, w = 15.0 * j / 3.0;
            const double lean = j == 0 ? 0.0 : 0.4 * std::cos(0.9 * i + 1.1 * j);
            net.insert(net.end(), {x + lean, w * std::cos(a), w * std::sin(a)});
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(net, fillet_test::BezierKnots(4, 0.0, 20.0),
                                                               fillet_test::BezierKnots(4, 0.0, 15.0), 3, false));
}

}  // namespace

// A wire on a curved face from a hair beyond one edge to a hair beyond the
// opposite one (as a fillet's contact crosses its support) is cut in the
// face's own parameters: both pieces are valid breps whose loops stay on the
// surface's domain, they cover the face, and the host joins them again.
TEST_F(TrimBodyAtWire, PiecesOfACurvedFaceAreValidAndJoinAgain) {
    HevKrRefPtr<KrxNurbsDiPar> surface = TrimAtWireLeaningWall();
    HevKrRefPtr<HevKrTopBodyImpl> wall = ImplOf(UtilityTest::SurfaceBody(surface));
    ASSERT_TRUE(wall);
    std::vector<Krx3DPoint> points;
    for (int k = 0; k <= 80; ++k) {
        const double u = -kTrimAtWireOvershoot + (20.0 + 2.0 * kTrimAtWireOvershoot) * k / 80.0;
        const double uv[2] = {u, 7.42 - 4.25 * u / 20.0};
        std::vector<double> S;
        surface->EvaluatePoint(uv, S);
        points.emplace_back(S[0], S[1], S[2]);
    }
    HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(points));
    HevKrTopTrimBodyAtWireImpl op(wall.Get(), wire.Get(), nullptr, false, false);
    op.SetSide(0);
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_FALSE(op.GetCutter());
    EXPECT_NEAR(AreaOfValidPieces(pieces), Area(wall), 1e-3 * Area(wall));
    ON_SimpleArray<ON_Brep*> breps;
    for (const auto& piece : pieces) {
        GeometryRef<ON_Brep> brep = piece->GetBrep();
        ASSERT_TRUE(brep);
        breps.Append(new ON_Brep(*brep.Get()));
    }
    ON_Brep* joined = RhinoJoinBreps(breps, 0.01);
    for (int i = 0; i < breps.Count(); ++i) delete breps[i];
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->m_F.Count(), 2);
    delete joined;
}

// A cut along the face's iso-line u = d, from beyond one edge to beyond the
// other, takes a strip off it however thin: kept on either side, the piece is a
// cut (not the whole face), and the two sides' areas, measured in full, add up to
// the face's. On the leaning wall and on a flat fan (x = u, y = v (1 - 0.045 u),
// whose area element falls tenfold along u), where the smaller side's area is the
// strip's 15 d - 0.3375 d^2 or the rest's, in closed form.
TEST_F(TrimBodyAtWire, AThinStripCutOffAFaceIsACut) {
    const std::vector<double> fanNet = {0, 0, 0, 0, 15, 0, 20, 0, 0, 20, 1.5, 0};
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        std::function<double(double)> strip;
    } cases[] = {
        {"leaning wall", TrimAtWireLeaningWall(), nullptr},
        {"fan",
         HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(fanNet, fillet_test::BezierKnots(2, 0.0, 20.0),
                                                             fillet_test::BezierKnots(2, 0.0, 15.0), 3, false)),
         [](double d) { return 15.0 * d - 0.3375 * d * d; }},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<KrxNurbsDiPar> surface = c.surface;
        HevKrRefPtr<HevKrTopBodyImpl> wall = ImplOf(UtilityTest::SurfaceBody(surface));
        ASSERT_TRUE(wall);
        const double whole = Area(wall);
        for (double d : {0.01, 0.2, 2.0, 10.0}) {
            SCOPED_TRACE(testing::Message() << c.name << ", u = " << d);
            std::vector<Krx3DPoint> points;
            for (int k = 0; k <= 60; ++k) {
                const double uv[2] = {d, -kTrimAtWireOvershoot + (15.0 + 2.0 * kTrimAtWireOvershoot) * k / 60.0};
                std::vector<double> S;
                surface->EvaluatePoint(uv, S);
                points.emplace_back(S[0], S[1], S[2]);
            }
            HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(points));
            double sum = 0.0, least = whole;
            for (int side : {1, -1}) {
                SCOPED_TRACE(side);
                HevKrTopTrimBodyAtWireImpl op(wall.Get(), wire.Get(), nullptr, false, false);
                op.SetSide(side);
                std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
                ASSERT_EQ(pieces.size(), 1u);
                const double a = Area(pieces[0]);
                EXPECT_LT(a, whole * (1.0 - 1e-5));
                sum += a;
                least = std::min(least, a);
            }
            EXPECT_NEAR(sum, whole, 1e-6 * whole);
            if (c.strip) {
                EXPECT_NEAR(least, std::min(c.strip(d), whole - c.strip(d)), 1e-6 * whole);
            } else {
                // About d / 20 of the face: its rows run nearly alike.
                EXPECT_NEAR(least / whole, d / 20.0, 0.5 * d / 20.0);
            }
        }
    }
}

// The plate as four strips x in [k, k + 1] joined into one body: edges
// shared by two strips run against one of them, so the faces' loops hold
// edges of both senses.
TEST_F(TrimBodyAtWire, EveryFaceOfAJoinedBodyIsCutInItsOwnParameters) {
    std::vector<HevKrRefPtr<HevKrTopObject>> strips;
    for (int k = 0; k < 4; ++k) {
        strips.push_back(HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(
            UtilityTest::Bilinear({double(k), 0, 0}, {k + 1.0, 0, 0}, {double(k), 3, 0}, {k + 1.0, 3, 0}))));
    }
    HevKrTopAssembleOperator assemble(strips, nullptr);
    assemble.SetTolerances(0.01, 0.001);
    ASSERT_TRUE(assemble.Execute());
    HevKrRefPtr<HevKrTopObject> joined;
    int count = 0;
    assemble.GetResultInfo(joined, count);
    ASSERT_EQ(count, 1);
    HevKrRefPtr<HevKrTopBodyImpl> body = ImplOf(HevKrRefPtr<HevKrTopBody>(joined));
    ASSERT_TRUE(body);
    ASSERT_EQ(body->GetNumberOfFaces(), 4);
    HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody({{-1, 1, 0}, {5, 1, 0}}));
    double total = 0.0;
    for (int side : {1, -1}) {
        HevKrTopTrimBodyAtWireImpl op(body.Get(), wire.Get(), nullptr, false, false);
        op.SetSide(side);
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
        ASSERT_EQ(pieces.size(), 1u) << side;
        EXPECT_FALSE(op.GetCutter()) << side;
        EXPECT_EQ(pieces[0]->GetNumberOfFaces(), 4) << side;
        const bool below = Contains(pieces[0], Krx3DPoint(0.5, 0.5, 0));
        for (double x : {0.5, 1.5, 2.5, 3.5}) {
            EXPECT_EQ(Contains(pieces[0], Krx3DPoint(x, 0.5, 0)), below) << side << " " << x;
            EXPECT_NE(Contains(pieces[0], Krx3DPoint(x, 2.0, 0)), below) << side << " " << x;
        }
        EXPECT_NEAR(Area(pieces[0]), below ? 4.0 : 8.0, 1e-6) << side;
        total += Area(pieces[0]);
    }
    EXPECT_NEAR(total, 12.0, 1e-6);
}

TEST_F(TrimBodyAtWire, ThreeCrossingsLeaveTheFaceToTheHost) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    // In at the bottom, out at the top, back in at the top.
    HevKrRefPtr<HevKrTopBodyImpl> wire =
        ImplOf(UtilityTest::PolylineBody({{1, -1, 0}, {1, 3.5, 0}, {2, 3.5, 0}, {2, 2, 0}}));
    const int before = zh::CallCount(zh::HostOp::BrepTrim);
    HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
    op.SetSide(1);
    // The host joins the three fences and trims as prepared: one piece, a
    // part of the plate.
    int fences = 0;
    zh::PreparedResult joined;
    joined.breps.Append(new ON_Brep(*GeometryRef<ON_Brep>(plate->GetBrep()).Get()));
    joined.inspect_breps = [&fences](ON_SimpleArray<ON_Brep*>& inputs) { fences = inputs.Count(); };
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(joined));
    zh::PreparedResult r;
    r.value = 1;
    HevKrRefPtr<HevKrTopBodyImpl> part =
        ImplOf(UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {1, 0, 0}, {0, 3, 0}, {1, 3, 0})));
    r.breps.Append(new ON_Brep(*GeometryRef<ON_Brep>(part->GetBrep()).Get()));
    zh::PrepareNextResult(zh::HostOp::BrepTrim, std::move(r));
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
    EXPECT_EQ(fences, 3);
    EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), before + 1);
    EXPECT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(op.GetCutter());
}

// The cutter's half-width: half the distance between its two long sides.
double HalfWidth(const ON_Brep& cutter) {
    const ON_Surface* s = cutter.m_F[0].SurfaceOf();
    double u0, u1, v0, v1;
    s->GetDomain(0, &u0, &u1);
    s->GetDomain(1, &v0, &v1);
    const double u = 0.5 * (u0 + u1);
    return 0.5 * s->PointAt(u, v0).DistanceTo(s->PointAt(u, v1));
}

// A parabola y - 1.5 = a (x - 2)^2 over x in [1, 3] at height 5 above the
// plate, curvature 2a at its apex.
HevKrRefPtr<KrxCurve> Parabola(double a) { return UtilityTest::Bezier({{1, 1.5 + a, 5}, {2, 1.5 - a, 5}, {3, 1.5 + a, 5}}); }

// Wires that miss the plate go to the host trim; the cutter made for them
// narrows with the wire's curvature.
TEST_F(TrimBodyAtWire, CutterHalfWidthFollowsTheCurvature) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    struct Case {
        double curvature;
        bool directionMode;
        double halfWidth;
    } cases[] = {{0.5, false, 0.5}, {20.0, false, 0.1}, {0.2, false, 1.0}, {0.0, true, 1000.0}, {0.2, true, 1.25}};
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::WireBody({Parabola(0.5 * c.curvature)}));
        HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, c.directionMode);
        op.SetSidePoint(Krx3DPoint(2, 1, 5), Krx3DVector(0, 0, 1), 0);
        op.Run();
        HevKrRefPtr<HevKrTopBodyImpl> cutter = op.GetCutter();
        ASSERT_TRUE(cutter) << c.curvature;
        EXPECT_NEAR(HalfWidth(*GeometryRef<ON_Brep>(cutter->GetBrep()).Get()), c.halfWidth, 1e-9) << c.curvature;
    }
}

// Over the plate's corner the body normal cannot be measured at every point
// of the curve; those points sweep like their neighbours, and the cutter
// keeps its full width.
TEST_F(TrimBodyAtWire, CutterOverACornerKeepsItsWidth) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::WireBody({UtilityTest::Bezier({{-1, 0.25, 5}, {0, -0.25, 5}, {1, 0.25, 5}})}));
    HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
    op.Run();
    HevKrRefPtr<HevKrTopBodyImpl> cutter = op.GetCutter();
    ASSERT_TRUE(cutter);
    EXPECT_NEAR(HalfWidth(*GeometryRef<ON_Brep>(cutter->GetBrep()).Get()), 0.5, 1e-9);
}

// Once narrowed, the half-width stays narrow for the wire's later curves.
TEST_F(TrimBodyAtWire, ANarrowedHalfWidthCarriesOver) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    HevKrRefPtr<HevKrTopBodyImpl> wire =
        ImplOf(UtilityTest::WireBody({Parabola(0.25), UtilityTest::Segment({3, 1.75, 5}, {3.5, 2.5, 5})}));
    std::vector<double> widths;
    zh::PreparedResult joined;
    joined.breps.Append(new ON_Brep(*GeometryRef<ON_Brep>(plate->GetBrep()).Get()));
    joined.inspect_breps = [&widths](ON_SimpleArray<ON_Brep*>& inputs) {
        for (int i = 0; i < inputs.Count(); ++i) widths.push_back(HalfWidth(*inputs[i]));
    };
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(joined));
    HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
    op.Run();
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_NEAR(widths[0], 0.5, 1e-9);
    EXPECT_NEAR(widths[1], 0.5, 1e-9);
}

// The cutter's normal at the wire points away from the side to keep (the
// host keeps what lies behind a cutter): +x is kept for side +1 with the
// direction along the body normal, the other way round when either flips.
TEST_F(TrimBodyAtWire, TheCutterFacesAwayFromTheKeptSide) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    // Crosses the plate's bottom side once and ends inside: not cut in the
    // face's parameter space.
    HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody({{1.5, -1, 0}, {1.5, 2, 0}}));
    struct Case {
        int side;
        double dz;
        double keptX;
    } cases[] = {{1, 1.0, 1.0}, {-1, 1.0, -1.0}, {1, -1.0, -1.0}, {-1, -1.0, 1.0}};
    for (const Case& c : cases) {
        HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
        op.SetSide(c.side);
        op.SetSidePoint(Krx3DPoint(2.5, 1, 0), Krx3DVector(0, 0, c.dz), 0);
        op.Run();
        HevKrRefPtr<HevKrTopBodyImpl> cutter = op.GetCutter();
        ASSERT_TRUE(cutter);
        const ON_Brep& b = *GeometryRef<ON_Brep>(cutter->GetBrep()).Get();
        const ON_Surface* s = b.m_F[0].SurfaceOf();
        double u = 0.0, v = 0.0;
        ASSERT_TRUE(s->GetClosestPoint(ON_3dPoint(1.5, 1, 0), &u, &v));
        ON_3dVector n = s->NormalAt(u, v);
        if (b.m_F[0].m_bRev) n = -n;
        EXPECT_LT(n.x * c.keptX, -0.99) << c.side << " " << c.dz;
    }
}

// A wire entering and leaving the plate twice cuts out the strip between
// its passes when it runs so that the strip's loop follows the face's outer
// loop (here: up at x = 3, back down at x = 1, with the side +1). Run the
// other way, it keeps the two pieces beyond its passes, each bounded by one
// pass and the boundary between its ends, cut at the face level too.
TEST_F(TrimBodyAtWire, FourCrossingsCutOutAStrip) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody({{3, -1, 0}, {3, 4, 0}, {1, 4, 0}, {1, -1, 0}}));
    for (int side : {1, -1}) {
        const int trims = zh::CallCount(zh::HostOp::BrepTrim);
        const int joins = zh::CallCount(zh::HostOp::JoinBreps);
        HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
        op.SetSide(side);
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
        if (side == 1) {
            ASSERT_EQ(pieces.size(), 1u);
            EXPECT_FALSE(op.GetCutter());
            EXPECT_NEAR(Area(pieces[0]), 6.0, 1e-6);
            EXPECT_TRUE(Contains(pieces[0], Krx3DPoint(2, 1.5, 0)));
            EXPECT_FALSE(Contains(pieces[0], Krx3DPoint(0.5, 1.5, 0)));
            EXPECT_FALSE(Contains(pieces[0], Krx3DPoint(3.5, 1.5, 0)));
            EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims);
        } else {
            ASSERT_EQ(pieces.size(), 2u);
            EXPECT_FALSE(op.GetCutter());
            EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims);
            EXPECT_EQ(zh::CallCount(zh::HostOp::JoinBreps), joins);
            for (const auto& piece : pieces) {
                EXPECT_NEAR(Area(piece), 3.0, 1e-6);
                EXPECT_FALSE(Contains(piece, Krx3DPoint(2, 1.5, 0)));
            }
            EXPECT_NE(Contains(pieces[0], Krx3DPoint(0.5, 1.5, 0)), Contains(pieces[1], Krx3DPoint(0.5, 1.5, 0)));
            EXPECT_NE(Contains(pieces[0], Krx3DPoint(3.5, 1.5, 0)), Contains(pieces[1], Krx3DPoint(3.5, 1.5, 0)));
        }
    }
}

// A face with holes cut by a wire that does not lie on it: the face level
// finds nothing to cut, and the host trims it.
TEST_F(TrimBodyAtWire, AFaceWithHolesCutOffItGoesToTheHost) {
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(nullptr, false);
    HevKrRefPtr<HevKrTopBodyImpl> holed;
    CreateBodyImplFromHolder(factory.Get(), holed,
                             GeometryRef<ON_Brep>::Owning(
                                 OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles).brep.release()));
    Krx3DPoint mid;
    Krx3DVector up;
    holed->GetRepresentativePoint(mid, up);
    HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody({mid - Krx3DVector(100, 0, 0), mid + Krx3DVector(100, 0, 0)}));
    const int before = zh::CallCount(zh::HostOp::BrepTrim);
    HevKrTopTrimBodyAtWireImpl op(holed.Get(), wire.Get(), nullptr, false, false);
    op.Run();
    EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), before + 1);
    EXPECT_TRUE(op.GetCutter());
}

// A closed square inside the plate, crossing none of its edges: one piece is
// the square, the other the plate with the square as its hole. Which one a
// side keeps follows the square's direction (the kept side lies left of the
// cut seen from the normal, as for a cut across the plate), and side 0
// keeps both. No host trim.
TEST_F(TrimBodyAtWire, AClosedCutInsideTheFaceBoundsOnePieceAndHolesTheOther) {
    HevKrRefPtr<HevKrTopBodyImpl> plate = Plate();
    const std::vector<Krx3DPoint> square = {{1, 1, 0}, {3, 1, 0}, {3, 2, 0}, {1, 2, 0}, {1, 1, 0}};
    const std::vector<Krx3DPoint> turned(square.rbegin(), square.rend());
    const Krx3DPoint in(2, 1.5, 0), out(0.5, 0.5, 0), rim(3.5, 2.5, 0);
    for (const auto* points : {&square, &turned}) {
        HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(*points));
        const bool counterClockwise = points == &square;
        for (int side : {1, -1}) {
            const int trims = zh::CallCount(zh::HostOp::BrepTrim);
            HevKrTopTrimBodyAtWireImpl op(plate.Get(), wire.Get(), nullptr, false, false);
            op.SetSide(side);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
            ASSERT_EQ(pieces.size(), 1u) << side;
            EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims);
            EXPECT_FALSE(op.GetCutter());
            GeometryRef<ON_Brep> brep = pieces[0]->GetBrep();
            ASSERT_TRUE(brep);
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
            const bool inSquare = Contains(pieces[0], in);
            EXPECT_EQ(inSquare, counterClockwise == (side == 1)) << side;
            EXPECT_NE(Contains(pieces[0], out), inSquare) << side;
            EXPECT_NE(Contains(pieces[0], rim), inSquare) << side;
            EXPECT_NEAR(Area(pieces[0]), inSquare ? 2.0 : 10.0, 1e-6) << side;
            EXPECT_EQ(brep->m_L.Count(), inSquare ? 1 : 2) << side;
        }
        HevKrTopTrimBodyAtWireImpl both(plate.Get(), wire.Get(), nullptr, false, false);
        both.SetSide(0);
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(both);
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_NEAR(Area(pieces[0]) + Area(pieces[1]), 12.0, 1e-6);
        EXPECT_NE(Contains(pieces[0], in), Contains(pieces[1], in));
    }
}

namespace {

// The closed polyline through n of the face's surface points on the
// parameter circle of centre (cu, cv) and radius r, counter-clockwise.
std::vector<Krx3DPoint> ParameterCircle(const ON_BrepFace& face, double cu, double cv, double r, int n) {
    std::vector<Krx3DPoint> points;
    for (int k = 0; k <= n; ++k) {
        const double a = 2.0 * M_PI * (k % n) / n;
        const ON_3dPoint p = face.SurfaceOf()->PointAt(cu + r * std::cos(a), cv + r * std::sin(a));
        points.emplace_back(p.x, p.y, p.z);
    }
    return points;
}

Krx3DPoint SurfacePoint(const ON_BrepFace& face, double u, double v) {
    const ON_3dPoint p = face.SurfaceOf()->PointAt(u, v);
    return Krx3DPoint(p.x, p.y, p.z);
}

}  // namespace

// The curved face with two holes (a circle of radius 0.14 about (0.33, 0.5)
// in its parameters and a blob about (0.66, 0.5)) cut along a closed curve
// around the first hole: the piece inside keeps that hole, the piece outside
// the other hole and the cut as a hole of its own; together they hold the
// face's area. A closed cut through a hole is left to the host.
TEST_F(TrimBodyAtWire, HolesGoWithThePieceThatHoldsThem) {
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(nullptr, false);
    HevKrRefPtr<HevKrTopBodyImpl> holed;
    CreateBodyImplFromHolder(factory.Get(), holed,
                             GeometryRef<ON_Brep>::Owning(
                                 OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles).brep.release()));
    GeometryRef<ON_Brep> source = holed->GetBrep();
    ASSERT_TRUE(source);
    const ON_BrepFace& face = source->m_F[0];
    const double whole = Area(holed);
    const Krx3DPoint between = SurfacePoint(face, 0.33 + 0.16, 0.5), hole = SurfacePoint(face, 0.33, 0.5),
                     farOut = SurfacePoint(face, 0.8, 0.2), blob = SurfacePoint(face, 0.66, 0.5);
    ASSERT_GT(holed->ClosestPoint(hole), 0.1);
    ASSERT_LT(holed->ClosestPoint(between), 1e-6);
    HevKrRefPtr<HevKrTopBodyImpl> ring = ImplOf(UtilityTest::PolylineBody(ParameterCircle(face, 0.33, 0.5, 0.18, 96)));
    double areas = 0.0;
    int insides = 0;
    for (int side : {1, -1}) {
        const int trims = zh::CallCount(zh::HostOp::BrepTrim);
        HevKrTopTrimBodyAtWireImpl op(holed.Get(), ring.Get(), nullptr, false, false);
        op.SetSide(side);
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
        ASSERT_EQ(pieces.size(), 1u) << side;
        EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims) << side;
        GeometryRef<ON_Brep> brep = pieces[0]->GetBrep();
        ASSERT_TRUE(brep);
        ON_TextLog log;
        EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
        const bool inside = Contains(pieces[0], between);
        insides += inside ? 1 : 0;
        EXPECT_FALSE(Contains(pieces[0], hole)) << side;
        EXPECT_FALSE(Contains(pieces[0], blob)) << side;
        EXPECT_NE(Contains(pieces[0], farOut), inside) << side;
        EXPECT_EQ(brep->m_L.Count(), inside ? 2 : 3) << side;
        areas += Area(pieces[0]);
    }
    EXPECT_EQ(insides, 1);
    EXPECT_NEAR(areas, whole, 1e-4 * whole);

    // The host joins the fences and trims as prepared.
    HevKrRefPtr<HevKrTopBodyImpl> through = ImplOf(UtilityTest::PolylineBody(ParameterCircle(face, 0.42, 0.5, 0.12, 12)));
    const int trims = zh::CallCount(zh::HostOp::BrepTrim);
    zh::PreparedResult joined;
    joined.breps.Append(new ON_Brep(*source.Get()));
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(joined));
    zh::PreparedResult cut;
    cut.value = 1;
    cut.breps.Append(new ON_Brep(*source.Get()));
    zh::PrepareNextResult(zh::HostOp::BrepTrim, std::move(cut));
    HevKrTopTrimBodyAtWireImpl op(holed.Get(), through.Get(), nullptr, false, false);
    op.Run();
    EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims + 1);
    EXPECT_TRUE(op.GetCutter());
}

// A ring around a closed cylinder at height 5 crosses the boundary only on
// the seam: the piece above or below is cut in the face's own parameters,
// with the areas of the closed form, whether the ring starts on the seam or
// a quarter round from it.
TEST_F(TrimBodyAtWire, ARingAroundAClosedFaceCutsItAcrossTheSeam) {
    const double R = 10.0, H = 20.0, z = 5.0;
    // The whole cylinder about the z axis, its seam at (R, 0), v = z.
    HevKrRefPtr<KrxNurbsDiPar> surface = fillet_pairs::PostSurface(R, H);
    HevKrRefPtr<HevKrTopBodyImpl> post = ImplOf(UtilityTest::SurfaceBody(surface));
    ASSERT_TRUE(post);
    HevKrRefPtr<KrxCurve> circle(HevKrRefPtr<KrxCurve>::Adopt(surface->GetIsoCurve(z, false)));
    ASSERT_TRUE(circle);
    KrxCurve* head = nullptr;
    HevKrRefPtr<KrxCurve> tail = CloneCurveForTest(circle.Get());
    ASSERT_NE(tail->Split(0.25, true, head), 0);
    HevKrRefPtr<KrxCurve> first = HevKrRefPtr<KrxCurve>::Adopt(head);
    const std::vector<std::vector<HevKrRefPtr<KrxCurve>>> rings = {{circle}, {tail, first}};
    for (std::size_t r = 0; r < rings.size(); ++r) {
        HevKrRefPtr<HevKrTopBodyImpl> ring = ImplOf(UtilityTest::WireBody(rings[r]));
        ASSERT_TRUE(ring);
        int above = 0;
        for (int side : {1, -1}) {
            const int trims = zh::CallCount(zh::HostOp::BrepTrim);
            HevKrTopTrimBodyAtWireImpl op(post.Get(), ring.Get(), nullptr, false, false);
            op.SetSide(side);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
            ASSERT_EQ(pieces.size(), 1u) << r << " " << side;
            EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims) << r << " " << side;
            GeometryRef<ON_Brep> brep = pieces[0]->GetBrep();
            ASSERT_TRUE(brep);
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
            const bool up = Contains(pieces[0], Krx3DPoint(0, R, z + 1));
            above += up ? 1 : 0;
            for (double a : {0.0, 0.3, 1.7, 3.1, 4.4, 6.0}) {
                const double c = R * std::cos(a), s = R * std::sin(a);
                EXPECT_EQ(Contains(pieces[0], Krx3DPoint(c, s, z + 1)), up) << r << " " << side << " " << a;
                EXPECT_NE(Contains(pieces[0], Krx3DPoint(c, s, z - 1)), up) << r << " " << side << " " << a;
            }
            const double area = 2.0 * M_PI * R * (up ? H - z : z);
            EXPECT_NEAR(Area(pieces[0]), area, 1e-4 * area) << r << " " << side;
        }
        EXPECT_EQ(above, 1) << r;
    }
}

// A tilted ring around the closed cylinder, z(a) = z0 + k sin(a - phase),
// made of cubic Hermite pieces through the ring's points (so lying a hair
// off the cylinder, as a fitted contact does), crosses the boundary only on
// the seam, wherever along it and wherever the ring's curves start. Each
// side's piece is a valid face whose every edge point lies on the cylinder
// and whose cut edges follow the ring (against the ring's own point at the
// same angle), with the area of the closed form 2 pi R (H - z0) above.
// A closed ring through point(a), a from `start` once round, in 48 cubic
// Hermite pieces with the ring's own tangents, joined into `pieces` curves of
// as many spans each (48 a multiple of `pieces`). A `sweep` short of a full
// turn leaves the ring that far from closing on itself.
template <class Point, class Tangent>
std::vector<HevKrRefPtr<KrxCurve>> HermiteRing(const Point& point, const Tangent& tangent, double start, int pieces,
                                               double sweep = 2.0 * M_PI, double scale = 1.0) {
    const int n = 48, per = n / pieces;
    const bool whole = sweep == 2.0 * M_PI;
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (int k = 0; k < pieces; ++k) {
        std::vector<double> values, knots;
        std::vector<int> multiplicities;
        for (int i = k * per; i < (k + 1) * per; ++i) {
            const double a0 = start + sweep * i / n, a1 = start + sweep * (i + 1) / n;
            const double h = a1 - a0;
            const Krx3DPoint p0 = point(a0), p1 = point(i + 1 == n && whole ? start : a1);
            const Krx3DPoint b[4] = {p0, p0 + tangent(a0) * (h / 3.0), p1 - tangent(a1) * (h / 3.0), p1};
            for (int j = i == k * per ? 0 : 1; j < 4; ++j)
                for (int m = 0; m < 3; ++m) values.push_back(b[j][m]);
            knots.push_back(scale * double(i - k * per));
            multiplicities.push_back(i == k * per ? 4 : 3);
        }
        knots.push_back(scale * double(per));
        multiplicities.push_back(4);
        const KrxKnotVector vector(4, int(knots.size()), knots.data(), multiplicities.data());
        curves.push_back(HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsMonoForm>(values, vector, 3, 1, false)));
    }
    return curves;
}

TEST_F(TrimBodyAtWire, ATiltedRingAroundAClosedFaceCutsAlongTheRingAtItsArea) {
    const double R = 10.0, H = 20.0;
    HevKrRefPtr<KrxNurbsDiPar> surface = fillet_pairs::PostSurface(R, H);
    HevKrRefPtr<HevKrTopBodyImpl> post = ImplOf(UtilityTest::SurfaceBody(surface));
    ASSERT_TRUE(post);
    struct Case {
        double z0, k, phase, start;
        int pieces;
    } cases[] = {
        {5.0, 0.0, 0.0, 0.0, 1},  {5.0, 2.0, 0.0, 0.0, 16}, {8.0, 3.0, 1.3, 0.4, 12},
        {12.0, 4.0, 3.1, 2.2, 3}, {6.0, 1.0, 4.7, 5.9, 2},  {10.0, 2.5, 2.0, 0.0, 8},
    };
    for (const Case& c : cases) {
        auto z = [&](double a) { return c.z0 + c.k * std::sin(a - c.phase); };
        auto point = [&](double a) { return Krx3DPoint(R * std::cos(a), R * std::sin(a), z(a)); };
        auto tangent = [&](double a) {
            return Krx3DVector(-R * std::sin(a), R * std::cos(a), c.k * std::cos(a - c.phase));
        };
        // The ring in 48 cubic pieces from `start` round, joined into
        // `pieces` curves of as many spans each.
        const std::vector<HevKrRefPtr<KrxCurve>> curves = HermiteRing(point, tangent, c.start, c.pieces);
        HevKrRefPtr<HevKrTopBodyImpl> ring = ImplOf(UtilityTest::WireBody(curves));
        ASSERT_TRUE(ring);
        int above = 0;
        for (int side : {1, -1}) {
            HevKrTopTrimBodyAtWireImpl op(post.Get(), ring.Get(), nullptr, false, false);
            op.SetSide(side);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
            ASSERT_EQ(pieces.size(), 1u) << c.z0 << " " << c.phase << " " << side;
            GeometryRef<ON_Brep> brep = pieces[0]->GetBrep();
            ASSERT_TRUE(brep);
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
            const bool up = Contains(pieces[0], Krx3DPoint(0, R, H - 0.5));
            above += up ? 1 : 0;
            double offCylinder = 0.0, offRing = 0.0;
            for (int e = 0; e < brep->m_E.Count(); ++e) {
                const ON_Interval d = brep->m_E[e].Domain();
                for (int j = 0; j <= 400; ++j) {
                    const ON_3dPoint q = brep->m_E[e].PointAt(d.ParameterAt(j / 400.0));
                    offCylinder = std::max(offCylinder, std::fabs(std::hypot(q.x, q.y) - R));
                    // Points on the cylinder's own ends and seam are no cut.
                    if (q.z < 1e-6 || q.z > H - 1e-6) continue;
                    if (std::fabs(q.y) < 1e-6 && q.x > 0.0 && std::fabs(q.z - z(0.0)) > 0.01) continue;
                    offRing = std::max(offRing, std::fabs(q.z - z(std::atan2(q.y, q.x))));
                }
            }
            EXPECT_LT(offCylinder, 1e-3) << c.z0 << " " << c.phase << " " << side;
            EXPECT_LT(offRing, 2e-3) << c.z0 << " " << c.phase << " " << side;
            for (double a : {0.0, 0.3, 1.7, 3.1, 4.4, 6.0}) {
                const double x = R * std::cos(a), y = R * std::sin(a);
                EXPECT_EQ(Contains(pieces[0], Krx3DPoint(x, y, z(a) + 0.5)), up) << c.z0 << " " << a;
                EXPECT_NE(Contains(pieces[0], Krx3DPoint(x, y, z(a) - 0.5)), up) << c.z0 << " " << a;
            }
            const double area = 2.0 * M_PI * R * (up ? H - c.z0 : c.z0);
            EXPECT_NEAR(Area(pieces[0]), area, 1e-4 * area) << c.z0 << " " << c.phase << " " << side;
        }
        EXPECT_EQ(above, 1) << c.z0 << " " << c.phase;
    }
}

// A ring around the closed cylinder that stops a little short of closing
// on itself at the seam (a contact whose last piece ends at a line a hair
// beside the seam): it starts on the seam and ends short of it, or starts
// short of it and ends on it, flat or tilted, the gap 0.002 to 0.009 (the
// wire still closed within its own tolerance). Each side's piece is a valid face
// whose edges lie on the cylinder and follow the ring, with the closed
// form's area; the cut's end put on the seam moves it no farther than the
// gap, searched densely along the piece's edges against the ring.
TEST_F(TrimBodyAtWire, ARingStoppingShortOfTheSeamClosesThereWithinItsGap) {
    const double R = 10.0, H = 20.0;
    HevKrRefPtr<KrxNurbsDiPar> surface = fillet_pairs::PostSurface(R, H);
    HevKrRefPtr<HevKrTopBodyImpl> post = ImplOf(UtilityTest::SurfaceBody(surface));
    ASSERT_TRUE(post);
    struct Case {
        double z0, k, phase, gap;
        bool fromSeam;  // the ring starts on the seam (else it ends there)
        int pieces;
    } cases[] = {
        {5.0, 0.0, 0.0, 0.002, true, 2},  {5.0, 0.0, 0.0, 0.004, false, 2}, {8.0, 1.0, 1.3, 0.004, true, 3},
        {12.0, 2.0, 3.1, 0.008, false, 4}, {6.0, 0.5, 4.7, 0.006, true, 1},  {10.0, 0.0, 0.0, 0.009, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.z0 << ", tilt " << c.k << ", gap " << c.gap
                                        << (c.fromSeam ? ", from the seam" : ", to the seam"));
        auto z = [&](double a) { return c.z0 + c.k * std::sin(a - c.phase); };
        auto point = [&](double a) { return Krx3DPoint(R * std::cos(a), R * std::sin(a), z(a)); };
        auto tangent = [&](double a) {
            return Krx3DVector(-R * std::sin(a), R * std::cos(a), c.k * std::cos(a - c.phase));
        };
        const double short_ = c.gap / R;
        const double start = c.fromSeam ? 0.0 : short_;
        const std::vector<HevKrRefPtr<KrxCurve>> curves =
            HermiteRing(point, tangent, start, c.pieces, 2.0 * M_PI - short_);
        HevKrRefPtr<HevKrTopBodyImpl> ring = ImplOf(UtilityTest::WireBody(curves));
        ASSERT_TRUE(ring);
        // The distance of a point to the ring, searched densely over the
        // ring's angles beside the point's own (clamped to the ring's ends).
        const double sweep = 2.0 * M_PI - short_;
        const auto toRing = [&](const ON_3dPoint& q) {
            double a = std::atan2(q.y, q.x);
            while (a < start) a += 2.0 * M_PI;
            while (a >= start + 2.0 * M_PI) a -= 2.0 * M_PI;
            double best = HUGE_VAL;
            for (const double centre : {a, a - 2.0 * M_PI}) {
                for (int j = -100; j <= 100; ++j) {
                    const double b = std::min(start + sweep, std::max(start, centre + 0.005 * j / 100.0));
                    best = std::min(best, point(b).DistanceTo(Krx3DPoint(q.x, q.y, q.z)));
                }
            }
            return best;
        };
        int above = 0;
        for (int side : {1, -1}) {
            HevKrTopTrimBodyAtWireImpl op(post.Get(), ring.Get(), nullptr, false, false);
            op.SetSide(side);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
            ASSERT_EQ(pieces.size(), 1u) << side;
            GeometryRef<ON_Brep> brep = pieces[0]->GetBrep();
            ASSERT_TRUE(brep);
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
            const bool up = Contains(pieces[0], Krx3DPoint(0, R, H - 0.5));
            above += up ? 1 : 0;
            double offCylinder = 0.0, offRing = 0.0, offCut = 0.0;
            for (int e = 0; e < brep->m_E.Count(); ++e) {
                const ON_Interval d = brep->m_E[e].Domain();
                for (int j = 0; j <= 400; ++j) {
                    const ON_3dPoint q = brep->m_E[e].PointAt(d.ParameterAt(j / 400.0));
                    offCylinder = std::max(offCylinder, std::fabs(std::hypot(q.x, q.y) - R));
                    if (q.z < 1e-6 || q.z > H - 1e-6) continue;
                    // The seam, off the ring's height there, is no cut.
                    const double a = std::atan2(q.y, q.x);
                    if (std::fabs(q.y) < 1e-6 && q.x > 0.0 && std::fabs(q.z - z(0.0)) > 0.01) continue;
                    offRing = std::max(offRing, std::fabs(q.z - z(a)));
                    offCut = std::max(offCut, toRing(q));
                }
            }
            EXPECT_LT(offCylinder, 1e-3) << side;
            EXPECT_LT(offRing, 2e-3 + c.k * short_) << side;
            EXPECT_LE(offCut, c.gap + 1e-3) << side;
            for (double a : {0.0, 0.3, 1.7, 3.1, 4.4, 6.0}) {
                const double x = R * std::cos(a), y = R * std::sin(a);
                EXPECT_EQ(Contains(pieces[0], Krx3DPoint(x, y, z(a) + 0.5)), up) << a;
                EXPECT_NE(Contains(pieces[0], Krx3DPoint(x, y, z(a) - 0.5)), up) << a;
            }
            const double area = 2.0 * M_PI * R * (up ? H - c.z0 : c.z0);
            EXPECT_NEAR(Area(pieces[0]), area, 1e-4 * area) << side;
        }
        EXPECT_EQ(above, 1);
    }
}

// A ring around the closed cylinder whose curves start a little before the
// seam or end a little past it, so that the seam falls within a hair (or a
// clear length) of a curve's start or end, with the ring's parameter
// running fast (a thousandth a span) or slowly (a hundred a span): a
// crossing near an end in parameter may lie a clear length from it in
// space and the other way round. Each side's piece is a valid face whose
// edges lie on the cylinder and follow the ring, with the closed form's
// area.
TEST_F(TrimBodyAtWire, ARingCrossingTheSeamAtACurvesVeryStartOrEndCutsAtItsArea) {
    const double R = 10.0, H = 20.0;
    HevKrRefPtr<KrxNurbsDiPar> surface = fillet_pairs::PostSurface(R, H);
    HevKrRefPtr<HevKrTopBodyImpl> post = ImplOf(UtilityTest::SurfaceBody(surface));
    ASSERT_TRUE(post);
    struct Case {
        double z0, k, before;  // before: the arc length the ring starts before the seam (< 0: past it)
        double scale;          // the parameter length of a span
        int pieces;
    } cases[] = {
        {5.0, 0.0, 0.0245, 1e-3, 2}, {5.0, 0.0, -0.0245, 1e-3, 3}, {8.0, 1.0, 0.0245, 1e-3, 1},
        {6.0, 0.5, -0.004, 1e-3, 4}, {12.0, 2.0, 0.0004, 100.0, 2}, {10.0, 0.0, -0.0004, 100.0, 3},
        {7.0, 1.5, 0.0245, 100.0, 2}, {9.0, 0.0, -0.0245, 100.0, 1}, {5.0, 0.0, 0.0004, 1e-3, 6},
        {11.0, 1.0, -0.0008, 1e-3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.z0 << ", tilt " << c.k << ", start " << -c.before
                                        << " from the seam, span " << c.scale << ", " << c.pieces << " curves");
        auto z = [&](double a) { return c.z0 + c.k * std::sin(a - 0.7); };
        auto point = [&](double a) { return Krx3DPoint(R * std::cos(a), R * std::sin(a), z(a)); };
        auto tangent = [&](double a) {
            return Krx3DVector(-R * std::sin(a), R * std::cos(a), c.k * std::cos(a - 0.7));
        };
        const std::vector<HevKrRefPtr<KrxCurve>> curves =
            HermiteRing(point, tangent, -c.before / R, c.pieces, 2.0 * M_PI, c.scale);
        HevKrRefPtr<HevKrTopBodyImpl> ring = ImplOf(UtilityTest::WireBody(curves));
        ASSERT_TRUE(ring);
        int above = 0;
        for (int side : {1, -1}) {
            HevKrTopTrimBodyAtWireImpl op(post.Get(), ring.Get(), nullptr, false, false);
            op.SetSide(side);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
            ASSERT_EQ(pieces.size(), 1u) << side;
            GeometryRef<ON_Brep> brep = pieces[0]->GetBrep();
            ASSERT_TRUE(brep);
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
            const bool up = Contains(pieces[0], Krx3DPoint(0, R, H - 0.5));
            above += up ? 1 : 0;
            double offCylinder = 0.0, offRing = 0.0;
            for (int e = 0; e < brep->m_E.Count(); ++e) {
                const ON_Interval d = brep->m_E[e].Domain();
                for (int j = 0; j <= 400; ++j) {
                    const ON_3dPoint q = brep->m_E[e].PointAt(d.ParameterAt(j / 400.0));
                    offCylinder = std::max(offCylinder, std::fabs(std::hypot(q.x, q.y) - R));
                    if (q.z < 1e-6 || q.z > H - 1e-6) continue;
                    // The seam, off the ring's height there, is no cut.
                    if (std::fabs(q.y) < 1e-6 && q.x > 0.0 && std::fabs(q.z - z(0.0)) > 0.01) continue;
                    offRing = std::max(offRing, std::fabs(q.z - z(std::atan2(q.y, q.x))));
                }
            }
            EXPECT_LT(offCylinder, 1e-3) << side;
            EXPECT_LT(offRing, 2e-3) << side;
            for (double a : {0.0, 0.3, 1.7, 3.1, 4.4, 6.0}) {
                const double x = R * std::cos(a), y = R * std::sin(a);
                EXPECT_EQ(Contains(pieces[0], Krx3DPoint(x, y, z(a) + 0.5)), up) << a;
                EXPECT_NE(Contains(pieces[0], Krx3DPoint(x, y, z(a) - 0.5)), up) << a;
            }
            const double area = 2.0 * M_PI * R * (up ? H - c.z0 : c.z0);
            EXPECT_NEAR(Area(pieces[0]), area, 1e-4 * area) << side;
        }
        EXPECT_EQ(above, 1);
    }
}

// A flat panel whose edge, the line s = c in the frame turned by phi, cuts
// a lens off a ring of radius R a hair thinner than the crossing distance
// (c = R - e): the ring meets the line at a glancing angle, and the ring's
// joint lies just short of the lens (delta beyond the crossing, within the
// crossing distance of the line, a little farther from the crossing than
// the crossing tolerance), at the end where the ring enters the lens or
// where it leaves it. The joint is a near pass, not a crossing: each
// side's piece is one valid face with the closed form's area (the panel
// less the disc beyond the lens, or the disc less the lens), its edges on
// the ring or the panel's outline, searched densely.
TEST_F(TrimBodyAtWire, ARingsJointJustShortOfAGlancingCrossingIsANearPass) {
    const double R = 11.0, far = 20.0;
    struct Case {
        double phi, e, delta;  // degrees, length, degrees
        int pieces, end;       // the lens's end beside the joint: -1 where the ring enters it, 1 where it leaves
    } cases[] = {{-78.5, 0.0052, 0.1307, 2, 1}, {12.0, 0.005, 0.12, 2, -1}, {143.0, 0.006, 0.14, 4, 1},
                 {250.0, 0.004, 0.11, 2, -1},   {-78.5, 0.0052, 0.1307, 2, -1}, {300.0, 0.0045, 0.125, 3, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "phi " << k.phi << ", e " << k.e << ", delta " << k.delta << ", end " << k.end);
        const double phi = k.phi * M_PI / 180.0, c = R - k.e, h = std::acos(c / R);
        const double nx = std::cos(phi), ny = std::sin(phi);
        const auto at = [&](double s, double u) { return Krx3DPoint(s * nx - u * ny, s * ny + u * nx, 0.0); };
        const auto corner = at;
        HevKrRefPtr<HevKrTopBodyImpl> panel =
            ImplOf(UtilityTest::SurfaceBody(UtilityTest::Bilinear(corner(-far, -far), corner(c, -far), corner(-far, far),
                                                                  corner(c, far))));
        ASSERT_TRUE(panel);
        const auto point = [&](double a) { return Krx3DPoint(R * std::cos(a), R * std::sin(a), 0.0); };
        const auto tangent = [&](double a) { return Krx3DVector(-R * std::sin(a), R * std::cos(a), 0.0); };
        const double start = phi + k.end * (h + k.delta * M_PI / 180.0);
        HevKrRefPtr<HevKrTopBodyImpl> ring = ImplOf(UtilityTest::WireBody(HermiteRing(point, tangent, start, k.pieces)));
        ASSERT_TRUE(ring);
        // The joint lies within the crossing distance of the line, outside
        // the lens.
        const Krx3DPoint joint = point(start);
        const double off = c - (joint.GetX() * nx + joint.GetY() * ny);
        ASSERT_GT(off, 0.0);
        ASSERT_LT(off, 1e-3);
        const double lens = R * R * h - c * std::sqrt(R * R - c * c);
        const double panelArea = (c + far) * 2.0 * far;
        int outside = 0;
        for (int side : {1, -1}) {
            HevKrTopTrimBodyAtWireImpl op(panel.Get(), ring.Get(), nullptr, false, false);
            op.SetSide(side);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
            ASSERT_EQ(pieces.size(), 1u) << side;
            GeometryRef<ON_Brep> brep = pieces[0]->GetBrep();
            ASSERT_TRUE(brep);
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
            const bool out = Contains(pieces[0], at(-far + 1.0, 0.0));
            outside += out ? 1 : 0;
            EXPECT_NE(Contains(pieces[0], Krx3DPoint(0, 0, 0)), out) << side;
            const double area = out ? panelArea - (M_PI * R * R - lens) : M_PI * R * R - lens;
            EXPECT_NEAR(Area(pieces[0]), area, 1e-5 * panelArea) << side;
            double farthest = 0.0;
            for (int e = 0; e < brep->m_E.Count(); ++e) {
                const ON_Interval d = brep->m_E[e].Domain();
                for (int j = 0; j <= 400; ++j) {
                    const ON_3dPoint q = brep->m_E[e].PointAt(d.ParameterAt(j / 400.0));
                    const double s = q.x * nx + q.y * ny, u = -q.x * ny + q.y * nx;
                    const double onRing = std::fabs(std::hypot(q.x, q.y) - R);
                    const double onOutline = std::min({std::fabs(s - c), std::fabs(s + far), std::fabs(std::fabs(u) - far)});
                    farthest = std::max(farthest, std::min(onRing, onOutline));
                }
            }
            EXPECT_LT(farthest, 1e-3) << side;
        }
        EXPECT_EQ(outside, 1);
    }
}

// The box (2 x 1.5 x 1, consistently oriented, top face at z = 1 facing +z)
// cut across its top face: the cut piece and every face connected to it
// through touching faces are kept; side 0 keeps both pieces and all faces.
TEST_F(TrimBodyAtWire, AConsistentBodyIsCutFaceByFace) {
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(nullptr, false);
    HevKrRefPtr<HevKrTopBodyImpl> box;
    CreateBodyImplFromHolder(factory.Get(), box,
                             GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release()));
    EXPECT_EQ(CountOrientationBreaks(box.Get()), 0);
    HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody({{0.5, -0.5, 1}, {0.5, 2, 1}}));
    const int trims = zh::CallCount(zh::HostOp::BrepTrim);
    auto total = [](const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces) {
        double a = 0.0;
        for (const auto& p : pieces) a += Area(p);
        return a;
    };
    auto anyContains = [](const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces, const Krx3DPoint& p) {
        for (const auto& b : pieces)
            if (Contains(b, p)) return true;
        return false;
    };
    HevKrTopTrimBodyAtWireImpl keep(box.Get(), wire.Get(), nullptr, false, false);
    keep.SetSidePoint(Krx3DPoint(1, 0.75, 1), Krx3DVector(0, 0, 1), 0);
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(keep);
    // The cut piece and the five faces are joined into one body.
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->GetNumberOfFaces(), 6);
    EXPECT_NEAR(total(pieces), 13.0 - 0.75, 1e-6);
    EXPECT_TRUE(anyContains(pieces, Krx3DPoint(1.5, 0.75, 1)));
    EXPECT_FALSE(anyContains(pieces, Krx3DPoint(0.25, 0.75, 1)));
    EXPECT_TRUE(anyContains(pieces, Krx3DPoint(1, 0.75, 0)));

    HevKrTopTrimBodyAtWireImpl both(box.Get(), wire.Get(), nullptr, false, false);
    both.SetSide(0);
    pieces = Run(both);
    EXPECT_NEAR(total(pieces), 13.0, 1e-6);
    EXPECT_TRUE(anyContains(pieces, Krx3DPoint(0.25, 0.75, 1)));
    EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims);
}

// Adjacent faces facing against each other: the face-by-face cut is not
// tried.
TEST_F(TrimBodyAtWire, OrientationBreaksAreCounted) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    twins.brep->m_F[1].m_bRev = !twins.brep->m_F[1].m_bRev;
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(nullptr, false);
    HevKrRefPtr<HevKrTopBodyImpl> box;
    CreateBodyImplFromHolder(factory.Get(), box, GeometryRef<ON_Brep>::Owning(twins.brep.release()));
    EXPECT_EQ(CountOrientationBreaks(box.Get()), 4);
    EXPECT_EQ(CountOrientationBreaks(nullptr), 0);
}

// Two plates x in [0, 2] and [2, 4], y in [0, 3], joined along x = 2, the
// second then turned over: the orientation break sends the cut to the host,
// which trims with a fence along the wire y = 1.5 (running +x). The kept
// side follows the same rule as the face-by-face cut: side +1 with the
// direction along the first plate's normal (+z) keeps the part on the
// wire's right seen from +z (y < 1.5), side -1 the other part, side 0 both.
TEST_F(TrimBodyAtWire, TheHostCutsATwoFaceBody) {
    HevKrRefPtr<HevKrTopBody> joined;
    MakeBodyFromSurfaces(joined,
                         {UtilityTest::Bilinear({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 0}),
                          UtilityTest::Bilinear({2, 0, 0}, {4, 0, 0}, {2, 3, 0}, {4, 3, 0})},
                         nullptr, 0.01);
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->GetNumberOfFaces(), 2);
    ON_Brep broken(*GeometryRef<ON_Brep>(joined->GetBodyImpl()->GetBrep()).Get());
    broken.m_F[1].m_bRev = !broken.m_F[1].m_bRev;
    HevKrRefPtr<HevKrTopBodyImpl> body = ImplOf(UtilityTest::BrepBody(broken));
    ASSERT_GT(CountOrientationBreaks(body.Get()), 0);
    HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody({{-1, 1.5, 0}, {5, 1.5, 0}}));
    const Krx3DPoint below[2] = {{1, 0.5, 0}, {3, 0.5, 0}}, above[2] = {{1, 2.5, 0}, {3, 2.5, 0}};
    struct Case {
        int side;
        Krx3DPoint sidePoint;
        const Krx3DPoint* kept;
        const Krx3DPoint* dropped;
    } cases[] = {{1, below[0], below, above}, {1, above[1], below, above}, {-1, above[0], above, below}};
    for (const Case& c : cases) {
        const int trims = zh::CallCount(zh::HostOp::BrepTrim);
        HevKrTopTrimBodyAtWireImpl op(body.Get(), wire.Get(), nullptr, false, false);
        op.SetSide(c.side);
        op.SetSidePoint(c.sidePoint, Krx3DVector(0, 0, 1), 0);
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
        EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims + 1);
        ASSERT_EQ(pieces.size(), 1u) << c.side;
        EXPECT_TRUE(op.GetCutter());
        EXPECT_NEAR(Area(pieces[0]), 6.0, 1e-6);
        for (int k = 0; k < 2; ++k) {
            EXPECT_TRUE(Contains(pieces[0], c.kept[k])) << c.side << " " << k;
            EXPECT_FALSE(Contains(pieces[0], c.dropped[k])) << c.side << " " << k;
        }
    }
    HevKrTopTrimBodyAtWireImpl both(body.Get(), wire.Get(), nullptr, false, false);
    both.SetSide(0);
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(both);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(Area(pieces[0]) + Area(pieces[1]), 12.0, 1e-6);
    EXPECT_NE(Contains(pieces[0], below[0]), Contains(pieces[1], below[0]));
    // The body is untouched.
    EXPECT_NEAR(Area(body), 12.0, 1e-9);
}

TEST_F(TrimBodyAtWire, MissingInputsCutNothing) {
    HevKrTopTrimBodyAtWireImpl noBody(nullptr, ImplOf(UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}})).Get(), nullptr, false,
                                      false);
    EXPECT_FALSE(noBody.Run());
    HevKrTopTrimBodyAtWireImpl noWire(Plate().Get(), nullptr, nullptr, false, false);
    EXPECT_FALSE(noWire.Run());
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces(2);
    noWire.GetResults(pieces);
    EXPECT_TRUE(pieces.empty());
    // A curve body is not cut.
    HevKrRefPtr<HevKrTopBodyImpl> curve = ImplOf(UtilityTest::PolylineBody({{0, 0, 0}, {4, 0, 0}}));
    HevKrTopTrimBodyAtWireImpl wrongKind(curve.Get(), ImplOf(UtilityTest::PolylineBody({{1, -1, 0}, {1, 1, 0}})).Get(), nullptr,
                                         false, false);
    EXPECT_FALSE(wrongKind.Run());
    // A side point that is not a number decides nothing: the sign is +1.
    HevKrTopTrimBodyAtWireImpl nanSide(Plate().Get(), ImplOf(UtilityTest::PolylineBody({{1.5, -1, 0}, {1.5, 4, 0}})).Get(),
                                       nullptr, false, false);
    nanSide.SetSidePoint(Krx3DPoint(std::nan(""), 0, 0), Krx3DVector(0, 0, 1), 0);
    EXPECT_EQ(Run(nanSide).size(), 1u);
}

}  // namespace

// The half cylinder of radius 10 (x in [-30, 30]) made by splitting a whole
// one, a rational quadratic in quarters, at the middle of its parameter: its
// sides run over a parameter range of 0.5 round an arc of 31.4, with a knot
// at the quarter between. A cut along the axis at the parameter u beside
// that knot, within the knot vector's minimal spacing of it or clear of it,
// or on it, cuts the face in two along the line: the pieces' corners lie on
// the cut, so each keeps the arc between its side and the cut's angle, in
// closed form 60 R times that angle. A side split at the knot instead of the
// crossing would move the corner by up to 0.06 along the arc and the trim
// with it.
TEST_F(TrimBodyAtWire, ACutBesideAKnotOfTheFaceSidesEndsThePiecesAtTheCut) {
    const double R = 10.0;
    HevKrRefPtr<KrxNurbsDiPar> half = fillet_pairs::WholeCylinder(
        Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1), Krx3DVector(0, -1, 0), R, -30.0, 30.0);
    KrxNurbsDiPar* head = nullptr;
    ASSERT_TRUE(half->Split(0.5, true, 0, &head));
    if (head != nullptr) head->Release();
    HevKrRefPtr<HevKrTopBodyImpl> face = ImplOf(UtilityTest::SurfaceBody(half));
    ASSERT_TRUE(face);
    for (const double beside : {-0.0009, -0.0005, -0.0002, 0.0, 0.0003, 0.0007, 0.01, -0.04}) {
        SCOPED_TRACE(testing::Message() << "cut at u = 0.75 + " << beside);
        const double at = 0.75 + beside;
        Krx3DPoint ends[2];
        for (int k = 0; k < 2; ++k) {
            const double uv[2] = {at, k == 0 ? -30.0 : 30.0};
            std::vector<double> S;
            half->EvaluatePoint(uv, S);
            ends[k] = Krx3DPoint(S[0] + (k == 0 ? -1.0 : 1.0), S[1], S[2]);
        }
        HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody({ends[0], ends[1]}));
        HevKrTopTrimBodyAtWireImpl op(face.Get(), wire.Get(), nullptr, false, false);
        op.SetSide(0);
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
        ASSERT_EQ(pieces.size(), 2u);
        // The cut's angle from the seam's direction (0, 0, 1) on towards
        // (0, -1, 0): the half runs from pi to 2 pi.
        double angle = std::atan2(-ends[0][1], ends[0][2]);
        if (angle < 0.0) angle += 2.0 * M_PI;
        const double expected[2] = {60.0 * R * (angle - M_PI), 60.0 * R * (2.0 * M_PI - angle)};
        double areas[2] = {Area(pieces[0]), Area(pieces[1])};
        if (std::fabs(areas[0] - expected[0]) > std::fabs(areas[1] - expected[0])) std::swap(areas[0], areas[1]);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(areas[k], expected[k], 1e-5 * (expected[0] + expected[1]));
            GeometryRef<ON_Brep> brep = pieces[static_cast<std::size_t>(k)]->GetBrep();
            ASSERT_TRUE(brep);
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
        }
    }
}

// A cut whose curve has a knot a hair past where it crosses the face's edge
// (a fitted contact crossing a panel's end just before a knot of its own):
// the part of the curve over the face starts with a span about as short as
// the knot vector's spacing. Kept on both sides, the leaning wall is cut into
// two valid pieces whose areas add up to the wall's, and every point of the
// cut over the wall (a thousand between its crossings, off the edges by more
// than the tolerance) lies on the boundary of both pieces within the
// tolerance: neither piece is lost and none stops short of the cut. The cut
// is a C1 cubic (double knots every sixteenth) through the wall's points and
// tangents along a line across it in parameters, reversed or not.
TEST_F(TrimBodyAtWire, ACutWithAKnotAHairPastItsCrossingCutsBothPiecesAlongIt) {
    HevKrRefPtr<KrxNurbsDiPar> surface = TrimAtWireLeaningWall();
    HevKrRefPtr<HevKrTopBodyImpl> wall = ImplOf(UtilityTest::SurfaceBody(surface));
    ASSERT_TRUE(wall);
    const double u0 = -0.6, u1 = 20.6, crossing = -u0 / (u1 - u0), tolerance = 0.01;
    const auto uvAt = [&](double t) {
        const double u = u0 + (u1 - u0) * t;
        return std::array<double, 2>{u, 7.42 - 4.25 * u / 20.0};
    };
    for (const double past : {2e-4, 5e-4, 9e-4, 1.4e-3}) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "knot " << past << " past the crossing, reversed " << reversed);
            std::vector<double> knots{0.0, crossing + past};
            for (int k = 1; k < 16; ++k) {
                if (k / 16.0 > crossing + past + 0.01) knots.push_back(k / 16.0);
            }
            knots.push_back(1.0);
            std::vector<int> multiplicities(knots.size(), 2);
            multiplicities.front() = multiplicities.back() = 4;
            std::vector<double> controls;
            for (size_t k = 0; k < knots.size(); ++k) {
                const std::array<double, 2> uv = uvAt(knots[k]);
                std::vector<double> S, Su, Sv;
                surface->EvaluateFirst(uv.data(), S, Su, Sv);
                double tangent[3];
                for (int d = 0; d < 3; ++d) tangent[d] = (u1 - u0) * (Su[d] - 4.25 / 20.0 * Sv[d]);
                // The Bezier points either side of the knot: the point itself
                // at the ends.
                const double before = k > 0 ? (knots[k] - knots[k - 1]) / 3.0 : 0.0;
                const double after = k + 1 < knots.size() ? (knots[k + 1] - knots[k]) / 3.0 : 0.0;
                for (const double step : {-before, after}) {
                    for (int d = 0; d < 3; ++d) controls.push_back(S[d] + step * tangent[d]);
                }
            }
            HevKrRefPtr<KrxNurbsMonoForm> cubic = HevKrMakeRef<KrxNurbsMonoForm>(
                controls, KrxKnotVector(4, static_cast<int>(knots.size()), knots.data(), multiplicities.data()), 3, 1,
                false);
            if (reversed) cubic->Reverse();
            HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>(cubic.Get())}));
            ASSERT_TRUE(wire);
            HevKrTopTrimBodyAtWireImpl op(wall.Get(), wire.Get(), nullptr, false, false);
            op.SetSide(0);
            op.SetTolerances(tolerance, 0.02);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
            ASSERT_EQ(pieces.size(), 2u);
            EXPECT_NEAR(AreaOfValidPieces(pieces), Area(wall), 1e-4 * Area(wall));
            // Every piece's boundary follows the cut over the wall.
            double farthest[2] = {0.0, 0.0};
            int measured = 0;
            for (int k = 0; k <= 1000; ++k) {
                double p[3];
                const double t = cubic->GetStartParameter() + (cubic->GetEndParameter() - cubic->GetStartParameter()) * k / 1000.0;
                cubic->Evaluate(t, p);
                const Krx3DPoint q(p[0], p[1], p[2]);
                HevKrTopBodyImpl::EdgeList edges;
                if (!(wall->ClosestPoint(q) < tolerance) || !(wall->GetClosestEdges(q, edges, 0.0) > 2.0 * tolerance)) {
                    continue;
                }
                ++measured;
                for (size_t i = 0; i < 2; ++i) {
                    farthest[i] = std::max(farthest[i], pieces[i]->GetClosestEdges(q, edges, 0.0));
                }
            }
            EXPECT_GT(measured, 900);
            EXPECT_LT(farthest[0], tolerance);
            EXPECT_LT(farthest[1], tolerance);
        }
    }
}

namespace {

// The zone of the sphere of radius Rs about the origin between the
// latitudes low and high (radians), one rational surface closed round the
// axis (a quarter circle per span in u), its seam on the meridian at the
// longitude `seam`; v runs up the meridian (one rational arc).
// The surface of revolution about the z axis of a meridian arc given as its
// three (rho, z, weight) control points over [low, high], closed round the
// axis (a quarter circle per span in u), its seam at the longitude `seam`.
HevKrRefPtr<KrxNurbsDiPar> TurnedAboutTheAxis(const double (&meridian)[3][3], double low, double high, double seam) {
    std::vector<double> net;
    for (int i = 0; i <= 8; ++i) {
        const double a = seam + 0.25 * M_PI * i;
        const double reach = i % 2 == 0 ? 1.0 : std::sqrt(2.0), wi = i % 2 == 0 ? 1.0 : std::sqrt(0.5);
        for (const auto& m : meridian) {
            const double w = wi * m[2];
            net.insert(net.end(), {w * m[0] * reach * std::cos(a), w * m[0] * reach * std::sin(a), w * m[1], w});
        }
    }
    const double uk[5] = {0.0, 0.5 * M_PI, M_PI, 1.5 * M_PI, 2.0 * M_PI};
    const int um[5] = {3, 2, 2, 2, 3};
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(net, KrxKnotVector(3, 5, uk, um),
                                                               fillet_test::BezierKnots(3, low, high), 4, true));
}

HevKrRefPtr<KrxNurbsDiPar> TurnedSphereZone(double Rs, double low, double high, double seam) {
    const double half = 0.5 * (high - low), mid = 0.5 * (high + low);
    const double meridian[3][3] = {{Rs * std::cos(low), Rs * std::sin(low), 1.0},
                                   {Rs * std::cos(mid) / std::cos(half), Rs * std::sin(mid) / std::cos(half),
                                    std::cos(half)},
                                   {Rs * std::cos(high), Rs * std::sin(high), 1.0}};
    return TurnedAboutTheAxis(meridian, low, high, seam);
}

double Wrapped(double a) { return std::remainder(a, 2.0 * M_PI); }

}  // namespace

// A tilted ring on a closed sphere zone, latitude b(a) = b0 + k sin(a -
// phase), made of cubic Hermite pieces through the ring's points (a hair
// off the sphere between them, as a fitted contact lies), with the zone's
// seam turned anywhere and the ring's curves starting anywhere: each side's
// piece is a valid face whose edge points lie on the sphere, whose cut
// edges follow the ring (against the ring's latitude at the same
// longitude), and whose area is the closed form Rs^2 times the integral of
// sin(top) - sin(b(a)) over the longitude (by dense quadrature) above.
TEST_F(TrimBodyAtWire, ATiltedRingOnAClosedSphereZoneCutsAlongTheRingWhereverTheSeamLies) {
    const double Rs = 20.0, low = 10.0 * M_PI / 180.0, high = 70.0 * M_PI / 180.0;
    struct Case {
        double seam, b0, k, phase, start;
        int pieces;
    } cases[] = {
        {0.0, 0.6, 0.0, 0.0, 0.0, 1},  {0.9, 0.6, 0.15, 0.0, 0.0, 16}, {2.5, 0.7, 0.2, 1.3, 0.4, 12},
        {4.0, 0.5, 0.1, 3.1, 2.2, 3},  {5.8, 0.8, 0.25, 4.7, 5.9, 2},  {3.3, 0.45, 0.05, 2.0, 3.3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seam at " << c.seam << ", ring " << c.b0 << " + " << c.k << " sin(a - "
                                        << c.phase << "), from " << c.start << " in " << c.pieces << " curves");
        HevKrRefPtr<KrxNurbsDiPar> surface = TurnedSphereZone(Rs, low, high, c.seam);
        HevKrRefPtr<HevKrTopBodyImpl> zone = ImplOf(UtilityTest::SurfaceBody(surface));
        ASSERT_TRUE(zone);
        auto b = [&](double a) { return c.b0 + c.k * std::sin(a - c.phase); };
        auto db = [&](double a) { return c.k * std::cos(a - c.phase); };
        auto point = [&](double a) {
            return Krx3DPoint(Rs * std::cos(b(a)) * std::cos(a), Rs * std::cos(b(a)) * std::sin(a), Rs * std::sin(b(a)));
        };
        auto tangent = [&](double a) {
            const double cb = std::cos(b(a)), sb = std::sin(b(a));
            return Krx3DVector(Rs * (-sb * db(a) * std::cos(a) - cb * std::sin(a)),
                               Rs * (-sb * db(a) * std::sin(a) + cb * std::cos(a)), Rs * cb * db(a));
        };
        const std::vector<HevKrRefPtr<KrxCurve>> curves = HermiteRing(point, tangent, c.start, c.pieces);
        HevKrRefPtr<HevKrTopBodyImpl> ring = ImplOf(UtilityTest::WireBody(curves));
        ASSERT_TRUE(ring);
        // The zone above the ring by Simpson's rule over the longitude.
        const int steps = 2000;
        double above = 0.0;
        for (int i = 0; i <= steps; ++i) {
            const double a = 2.0 * M_PI * i / steps;
            const double w = i == 0 || i == steps ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
            above += w * (std::sin(high) - std::sin(b(a)));
        }
        above *= Rs * Rs * (2.0 * M_PI / steps) / 3.0;
        const double whole = 2.0 * M_PI * Rs * Rs * (std::sin(high) - std::sin(low));
        int kept = 0;
        for (int side : {1, -1}) {
            HevKrTopTrimBodyAtWireImpl op(zone.Get(), ring.Get(), nullptr, false, false);
            op.SetSide(side);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
            ASSERT_EQ(pieces.size(), 1u) << side;
            GeometryRef<ON_Brep> brep = pieces[0]->GetBrep();
            ASSERT_TRUE(brep);
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
            const double top = high - 0.02;
            const bool up = Contains(pieces[0], Krx3DPoint(Rs * std::cos(top), 0, Rs * std::sin(top)));
            kept += up ? 1 : 0;
            double offSphere = 0.0, offRing = 0.0;
            for (int e = 0; e < brep->m_E.Count(); ++e) {
                const ON_Interval d = brep->m_E[e].Domain();
                for (int j = 0; j <= 400; ++j) {
                    const ON_3dPoint q = brep->m_E[e].PointAt(d.ParameterAt(j / 400.0));
                    offSphere = std::max(offSphere, std::fabs(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z) - Rs));
                    const double a = std::atan2(q.y, q.x), lat = std::atan2(q.z, std::hypot(q.x, q.y));
                    // Points on the zone's own parallels and seam are no cut
                    // (the cut meets the seam at one point).
                    if (lat < low + 1e-6 || lat > high - 1e-6) continue;
                    if (std::fabs(Wrapped(a - c.seam)) < 1e-6) continue;
                    offRing = std::max(offRing, Rs * std::fabs(lat - b(a)));
                }
            }
            EXPECT_LT(offSphere, 1e-3) << side;
            EXPECT_LT(offRing, 2e-3) << side;
            for (double a : {0.0, 0.3, 1.7, 3.1, 4.4, 6.0}) {
                for (double off : {0.03, -0.03}) {
                    const double lat = b(a) + off;
                    const Krx3DPoint p(Rs * std::cos(lat) * std::cos(a), Rs * std::cos(lat) * std::sin(a),
                                       Rs * std::sin(lat));
                    EXPECT_EQ(Contains(pieces[0], p), off > 0.0 ? up : !up) << a << " " << off;
                }
            }
            const double area = up ? above : whole - above;
            EXPECT_NEAR(Area(pieces[0]), area, 1e-4 * area) << side;
        }
        EXPECT_EQ(kept, 1);
    }
}

namespace {

// A closed surface of revolution about the z axis: its meridian, a point
// (rho, z) of the half-plane for each w in [low, high], with the meridian's
// rational quadratic arc (a circle's or a line's) giving the v direction, u a
// quarter circle per span round the axis from the longitude `seam`.
struct Revolved {
    std::function<std::array<double, 2>(double)> meridian;
    double low, high;
    // The meridian's middle control point and weight for [low, high].
    std::function<std::array<double, 3>()> middle;
    // The length element along the meridian at w.
    std::function<double(double)> speed;
    // The meridian parameter and distance from the meridian of a point
    // (rho, z) near it.
    std::function<double(double, double)> parameterOf, offMeridian;
};

HevKrRefPtr<KrxNurbsDiPar> TurnedRevolved(const Revolved& r, double seam) {
    const std::array<double, 2> a = r.meridian(r.low), b = r.meridian(r.high);
    const std::array<double, 3> m = r.middle();
    const double meridian[3][3] = {{a[0], a[1], 1.0}, {m[0], m[1], m[2]}, {b[0], b[1], 1.0}};
    return TurnedAboutTheAxis(meridian, r.low, r.high, seam);
}

// The outer band of a torus (tube angle from low to high) and the zone of a
// cone (slant length from low to high, the side leaning at `lean` from the
// floor, its apex above the axis at rho0 = 0 when the side reaches it).
Revolved TorusBand(double major, double minor, double low, double high) {
    Revolved r;
    r.low = low;
    r.high = high;
    r.meridian = [=](double w) { return std::array<double, 2>{major + minor * std::cos(w), minor * std::sin(w)}; };
    r.middle = [=] {
        const double half = 0.5 * (high - low), mid = 0.5 * (high + low);
        return std::array<double, 3>{major + minor * std::cos(mid) / std::cos(half), minor * std::sin(mid) / std::cos(half),
                                     std::cos(half)};
    };
    r.speed = [=](double) { return minor; };
    r.parameterOf = [=](double rho, double z) { return std::atan2(z, rho - major); };
    r.offMeridian = [=](double rho, double z) { return std::fabs(std::hypot(rho - major, z) - minor); };
    return r;
}

Revolved ConeZone(double rho0, double lean, double low, double high) {
    Revolved r;
    r.low = low;
    r.high = high;
    const double c = std::cos(lean), s = std::sin(lean);
    r.meridian = [=](double w) { return std::array<double, 2>{rho0 - w * c, w * s}; };
    r.middle = [=] {
        const double mid = 0.5 * (low + high);
        return std::array<double, 3>{rho0 - mid * c, mid * s, 1.0};
    };
    r.speed = [](double) { return 1.0; };
    r.parameterOf = [=](double rho, double z) { return -(rho - rho0) * c + z * s; };
    r.offMeridian = [=](double rho, double z) { return std::fabs((rho - rho0) * s + z * c); };
    return r;
}

}  // namespace

// A tilted ring round a closed torus band or cone zone, its meridian
// parameter w(a) = w0 + k sin(a - phase) at the longitude a, made of cubic
// Hermite pieces through the ring's points (a hair off the surface between
// them, as a fitted contact lies), the surface's seam and the ring's first
// curve anywhere, the ring in 1 to 16 curves. Each side's piece is a valid
// face whose edge points lie on the surface, whose cut edges follow the ring
// (against its meridian parameter at the same longitude), which holds the
// points just on its side of the ring all round and none just beyond, and
// whose area is the integral of the area element rho |dm/dw| over the
// surface beyond the ring (by dense quadrature in both directions).
TEST_F(TrimBodyAtWire, ATiltedRingRoundAClosedTorusOrConeCutsAlongTheRingWhereverTheSeamLies) {
    struct Case {
        const char* name;
        Revolved surface;
        double seam, w0, k, phase, start;
        int pieces;
    };
    const double deg = M_PI / 180.0;
    const std::vector<Case> cases = {
        {"torus 20 / 6, outer band", TorusBand(20.0, 6.0, -70.0 * deg, 70.0 * deg), 0.0, 0.0, 0.0, 0.0, 0.0, 1},
        {"torus 20 / 6, outer band", TorusBand(20.0, 6.0, -70.0 * deg, 70.0 * deg), 1.1, 0.3, 0.4, 0.7, 2.9, 12},
        {"torus 15 / 9, upper band", TorusBand(15.0, 9.0, -10.0 * deg, 100.0 * deg), 4.6, 0.9, 0.3, 2.2, 5.0, 3},
        {"torus 30 / 4, thin band", TorusBand(30.0, 4.0, -40.0 * deg, 40.0 * deg), 2.8, -0.2, 0.25, 5.1, 1.1, 16},
        {"cone leaning 60 degrees", ConeZone(20.0, 60.0 * deg, 2.0, 18.0), 0.4, 9.0, 2.5, 1.0, 0.2, 2},
        {"cone leaning 30 degrees", ConeZone(25.0, 30.0 * deg, 1.0, 20.0), 3.7, 12.0, 4.0, 3.9, 3.7, 8},
        {"cone leaning 80 degrees", ConeZone(12.0, 80.0 * deg, 0.5, 10.0), 5.9, 4.0, 1.5, 0.0, 6.1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", seam at " << c.seam << ", ring " << c.w0 << " + " << c.k
                                        << " sin(a - " << c.phase << "), from " << c.start << " in " << c.pieces
                                        << " curves");
        const Revolved& r = c.surface;
        HevKrRefPtr<KrxNurbsDiPar> surface = TurnedRevolved(r, c.seam);
        HevKrRefPtr<HevKrTopBodyImpl> band = ImplOf(UtilityTest::SurfaceBody(surface));
        ASSERT_TRUE(band);
        auto w = [&](double a) { return c.w0 + c.k * std::sin(a - c.phase); };
        auto dw = [&](double a) { return c.k * std::cos(a - c.phase); };
        auto at = [&](double a, double v) {
            const std::array<double, 2> m = r.meridian(v);
            return Krx3DPoint(m[0] * std::cos(a), m[0] * std::sin(a), m[1]);
        };
        auto point = [&](double a) { return at(a, w(a)); };
        auto tangent = [&](double a) {
            // d/da of the point: the meridian's derivative by central
            // difference (closed forms: exact to its rounding), times w'.
            const double h = 1e-6, v = w(a);
            const std::array<double, 2> m = r.meridian(v), p = r.meridian(v + h), q = r.meridian(v - h);
            const double drho = (p[0] - q[0]) / (2.0 * h), dz = (p[1] - q[1]) / (2.0 * h);
            return Krx3DVector(drho * dw(a) * std::cos(a) - m[0] * std::sin(a),
                               drho * dw(a) * std::sin(a) + m[0] * std::cos(a), dz * dw(a));
        };
        HevKrRefPtr<HevKrTopBodyImpl> ring = ImplOf(UtilityTest::WireBody(HermiteRing(point, tangent, c.start, c.pieces)));
        ASSERT_TRUE(ring);
        // The area beyond the ring (w above w(a)): Simpson's rule over the
        // longitude and, at each, over the meridian from w(a) to high.
        auto beyond = [&](double a) {
            const int n = 200;
            const double from = w(a), h = (r.high - from) / n;
            double sum = 0.0;
            for (int j = 0; j <= n; ++j) {
                const double v = from + h * j, f = r.meridian(v)[0] * r.speed(v);
                sum += (j == 0 || j == n ? 1.0 : (j % 2 == 1 ? 4.0 : 2.0)) * f;
            }
            return sum * h / 3.0;
        };
        const int steps = 1000;
        double above = 0.0, whole = 0.0;
        for (int i = 0; i <= steps; ++i) {
            const double a = 2.0 * M_PI * i / steps;
            const double weight = i == 0 || i == steps ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
            above += weight * beyond(a);
        }
        above *= (2.0 * M_PI / steps) / 3.0;
        {
            const int n = 2000;
            const double h = (r.high - r.low) / n;
            for (int j = 0; j <= n; ++j) {
                const double v = r.low + h * j;
                whole += (j == 0 || j == n ? 1.0 : (j % 2 == 1 ? 4.0 : 2.0)) * r.meridian(v)[0] * r.speed(v);
            }
            whole *= 2.0 * M_PI * h / 3.0;
        }
        const double step = 0.01 * (r.high - r.low);
        int kept = 0;
        for (int side : {1, -1}) {
            HevKrTopTrimBodyAtWireImpl op(band.Get(), ring.Get(), nullptr, false, false);
            op.SetSide(side);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
            ASSERT_EQ(pieces.size(), 1u) << side;
            GeometryRef<ON_Brep> brep = pieces[0]->GetBrep();
            ASSERT_TRUE(brep);
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
            const bool up = Contains(pieces[0], at(0.5, r.high - step));
            kept += up ? 1 : 0;
            double offSurface = 0.0, offRing = 0.0;
            for (int e = 0; e < brep->m_E.Count(); ++e) {
                const ON_Interval d = brep->m_E[e].Domain();
                for (int j = 0; j <= 400; ++j) {
                    const ON_3dPoint q = brep->m_E[e].PointAt(d.ParameterAt(j / 400.0));
                    const double rho = std::hypot(q.x, q.y), a = std::atan2(q.y, q.x);
                    offSurface = std::max(offSurface, r.offMeridian(rho, q.z));
                    const double v = r.parameterOf(rho, q.z);
                    // Points on the surface's own parallels and seam are no
                    // cut (the cut meets the seam at one point).
                    if (v < r.low + 1e-6 || v > r.high - 1e-6) continue;
                    if (std::fabs(Wrapped(a - c.seam)) < 1e-6) continue;
                    offRing = std::max(offRing, r.speed(v) * std::fabs(v - w(a)));
                }
            }
            EXPECT_LT(offSurface, 1e-3) << side;
            EXPECT_LT(offRing, 2e-3) << side;
            for (double a : {0.0, 0.3, 1.7, 3.1, 4.4, 6.0}) {
                for (double off : {step, -step}) {
                    EXPECT_EQ(Contains(pieces[0], at(a, w(a) + off)), off > 0.0 ? up : !up) << a << " " << off;
                }
            }
            const double area = up ? above : whole - above;
            EXPECT_NEAR(Area(pieces[0]), area, 1e-4 * area) << side;
        }
        EXPECT_EQ(kept, 1);
    }
}

// A parallel ring on a closed sphere band whose top parallel lies anywhere
// from near the pole down to just above the ring (the ring concentric
// beside the band's own edge, 0.17 from it at the least), the ring where a
// fillet of radius 1 to 10 on a floor would touch the sphere, made of cubic
// Hermite pieces (a hair off the sphere between them), the band's seam and
// the ring's first curve anywhere, the ring in 1 to 16 curves. The piece
// above is a valid face whose boundary holds the whole ring and the whole
// top parallel: all round either, densely, lie edge points of the piece
// within the projection's tolerance of it; and every edge point of the
// piece lies on the ring or on the top parallel (or on the seam between
// them). The piece below holds the ring and the band's bottom parallel.
// Each piece has the closed form's area 2 pi Rs^2 (sin top - sin ring).
TEST_F(TrimBodyAtWire, AParallelRingOnASphereBandCutsAlongItWhereverTheBandsTopLies) {
    const double Rs = 20.0, low = 10.0 * M_PI / 180.0, deg = M_PI / 180.0;
    struct Case {
        double ring, top, seam, start;  // latitudes in degrees
        int pieces;
    } cases[] = {
        {30.0, 85.0, 0.0, 0.0, 1},    {33.6, 80.0, 0.9, 0.4, 2},    {38.7, 60.0, 2.5, 5.9, 16},
        {41.8, 45.0, 4.0, 2.2, 4},    {41.8, 42.3, 5.8, 3.3, 3},    {30.0, 30.5, 3.3, 0.0, 12},
        {36.0, 50.0, 1.7, 1.7, 8},    {25.0, 70.0, 6.1, 4.4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ring at " << c.ring << ", top at " << c.top << ", seam at " << c.seam
                                        << ", from " << c.start << " in " << c.pieces << " curves");
        const double b = c.ring * deg, high = c.top * deg;
        HevKrRefPtr<KrxNurbsDiPar> surface = TurnedSphereZone(Rs, low, high, c.seam);
        HevKrRefPtr<HevKrTopBodyImpl> band = ImplOf(UtilityTest::SurfaceBody(surface));
        ASSERT_TRUE(band);
        auto parallel = [&](double lat, double a) {
            return Krx3DPoint(Rs * std::cos(lat) * std::cos(a), Rs * std::cos(lat) * std::sin(a), Rs * std::sin(lat));
        };
        auto point = [&](double a) { return parallel(b, a); };
        auto tangent = [&](double a) {
            return Krx3DVector(-Rs * std::cos(b) * std::sin(a), Rs * std::cos(b) * std::cos(a), 0.0);
        };
        const std::vector<HevKrRefPtr<KrxCurve>> curves = HermiteRing(point, tangent, c.start, c.pieces);
        HevKrRefPtr<HevKrTopBodyImpl> ring = ImplOf(UtilityTest::WireBody(curves));
        ASSERT_TRUE(ring);
        int kept = 0;
        for (int side : {1, -1}) {
            HevKrTopTrimBodyAtWireImpl op(band.Get(), ring.Get(), nullptr, false, false);
            op.SetSide(side);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
            ASSERT_EQ(pieces.size(), 1u) << side;
            GeometryRef<ON_Brep> brep = pieces[0]->GetBrep();
            ASSERT_TRUE(brep);
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
            const bool up = Contains(pieces[0], parallel(0.5 * (b + high), 1.0));
            kept += up ? 1 : 0;
            const double edge = up ? high : low;
            // The piece's edges, densely.
            std::vector<ON_3dPoint> samples;
            for (int e = 0; e < brep->m_E.Count(); ++e) {
                const ON_Interval d = brep->m_E[e].Domain();
                for (int j = 0; j <= 2000; ++j) samples.push_back(brep->m_E[e].PointAt(d.ParameterAt(j / 2000.0)));
            }
            // Each edge point on the ring, on the kept parallel, or on the
            // seam between them.
            double offLoops = 0.0;
            for (const ON_3dPoint& q : samples) {
                const double a = std::atan2(q.y, q.x), lat = std::atan2(q.z, std::hypot(q.x, q.y));
                double off = std::min(Rs * std::fabs(lat - b), Rs * std::fabs(lat - edge));
                const double between = up ? (lat > b && lat < edge) : (lat > edge && lat < b);
                if (between) off = std::min(off, Rs * std::cos(lat) * std::fabs(Wrapped(a - c.seam)));
                offLoops = std::max(offLoops, off);
            }
            EXPECT_LT(offLoops, 2e-3) << side;
            // The ring and the kept parallel held all round: each of 720
            // steps of longitude along either holds an edge point of the
            // piece within 2e-3 of it (the edge samples lie closer along
            // the edges than a step: a full turn in 2000 samples).
            for (const double lat : {b, edge}) {
                std::vector<char> held(720, 0);
                for (const ON_3dPoint& q : samples) {
                    const double a = std::atan2(q.y, q.x), at = std::atan2(q.z, std::hypot(q.x, q.y));
                    if (!(Rs * std::fabs(at - lat) < 2e-3 && std::fabs(std::hypot(std::hypot(q.x, q.y), q.z) - Rs) < 2e-3))
                        continue;
                    const double turn = a < 0.0 ? a + 2.0 * M_PI : a;
                    held[std::size_t(std::min(719.0, std::floor(turn / (2.0 * M_PI) * 720.0)))] = 1;
                }
                EXPECT_EQ(std::count(held.begin(), held.end(), 1), 720) << side << " " << lat;
            }
            const double above = 2.0 * M_PI * Rs * Rs * (std::sin(high) - std::sin(b));
            const double whole = 2.0 * M_PI * Rs * Rs * (std::sin(high) - std::sin(low));
            const double area = up ? above : whole - above;
            EXPECT_NEAR(Area(pieces[0]), area, 1e-4 * area) << side;
        }
        EXPECT_EQ(kept, 1);
    }
}

// The plate as two strips x in [0, 2] and [2, 4] joined into one body, and a
// small closed triangle on the first strip whose corner nearest the line
// the strips share lies g from it, the rest of it within 0.1 of that line
// (the trim's tolerances 0.01 and 0.02, g from a little over the larger to
// 0.08). The triangle crosses no edge: the first strip keeps the plate round
// the triangle as its hole, the second strip is left whole beside it,
// without the host's cut. No vertex of the result lies anywhere but at the
// strips' corners and the triangle's (the corner nearest the line is not
// pulled onto it, nor the line split beside it), each result is valid, and
// the areas add up to the plate less the triangle.
TEST_F(TrimBodyAtWire, AClosedCutJustBesideAFaceLeavesThatFaceWhole) {
    std::vector<HevKrRefPtr<HevKrTopObject>> strips;
    for (int k = 0; k < 2; ++k) {
        strips.push_back(HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(
            UtilityTest::Bilinear({2.0 * k, 0, 0}, {2.0 * k + 2.0, 0, 0}, {2.0 * k, 3, 0}, {2.0 * k + 2.0, 3, 0}))));
    }
    HevKrTopAssembleOperator assemble(strips, nullptr);
    assemble.SetTolerances(0.01, 0.001);
    ASSERT_TRUE(assemble.Execute());
    HevKrRefPtr<HevKrTopObject> joined;
    int count = 0;
    assemble.GetResultInfo(joined, count);
    ASSERT_EQ(count, 1);
    HevKrRefPtr<HevKrTopBodyImpl> body = ImplOf(HevKrRefPtr<HevKrTopBody>(joined));
    ASSERT_TRUE(body);
    ASSERT_EQ(body->GetNumberOfFaces(), 2);
    for (const double g : {0.025, 0.04, 0.06, 0.08}) {
        SCOPED_TRACE(testing::Message() << "corner " << g << " from the line");
        // Counter-clockwise seen from +z: side -1 keeps what lies outside.
        const std::vector<Krx3DPoint> triangle = {{2.0 - g, 1.5, 0}, {1.91, 1.6, 0}, {1.91, 1.4, 0}, {2.0 - g, 1.5, 0}};
        const double hole = 0.5 * 0.2 * (0.09 - g);
        HevKrRefPtr<HevKrTopBodyImpl> wire = ImplOf(UtilityTest::PolylineBody(triangle));
        const int trims = zh::CallCount(zh::HostOp::BrepTrim);
        HevKrTopTrimBodyAtWireImpl op(body.Get(), wire.Get(), nullptr, false, false);
        op.SetSide(-1);
        op.SetTolerances(0.01, 0.02);
        std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims);
        double area = 0.0, farthest = 0.0;
        int faces = 0;
        bool whole = false;
        for (const auto& piece : pieces) {
            area += Area(piece);
            faces += piece->GetNumberOfFaces();
            whole = whole || Contains(piece, Krx3DPoint(3.0, 1.5, 0));
            GeometryRef<ON_Brep> brep = piece->GetBrep();
            ASSERT_TRUE(brep);
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
            for (int vi = 0; vi < brep->m_V.Count(); ++vi) {
                const ON_3dPoint p = brep->m_V[vi].point;
                double nearest = HUGE_VAL;
                for (const Krx3DPoint& c : triangle) nearest = std::min(nearest, std::hypot(p.x - c[0], p.y - c[1]));
                for (const double x : {0.0, 2.0, 4.0}) {
                    for (const double y : {0.0, 3.0}) nearest = std::min(nearest, std::hypot(p.x - x, p.y - y));
                }
                farthest = std::max(farthest, nearest + std::fabs(p.z));
            }
        }
        EXPECT_EQ(faces, 2);
        EXPECT_TRUE(whole);
        EXPECT_LT(farthest, 1e-9);
        EXPECT_NEAR(area, 12.0 - hole, 1e-6);
    }
}

namespace {

Krx3DPoint CurvePoint(const KrxCurve* c, double t) {
    double p[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    c->Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// A closed ring of four rational quadratic quarter arcs: the circle of radius
// r about c in the plane of the unit vectors e1, e2, exactly.
std::vector<HevKrRefPtr<KrxCurve>> RationalCircleRing(const Krx3DPoint& c, const Krx3DVector& e1, const Krx3DVector& e2,
                                                      double r, double start) {
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    const double w = std::sqrt(0.5);
    for (int k = 0; k < 4; ++k) {
        const double a0 = start + 0.5 * M_PI * k, a1 = a0 + 0.5 * M_PI, am = 0.5 * (a0 + a1);
        const Krx3DPoint p0 = c + (e1 * std::cos(a0) + e2 * std::sin(a0)) * r;
        const Krx3DPoint p2 = c + (e1 * std::cos(a1) + e2 * std::sin(a1)) * r;
        // The middle point where the end tangents meet, at r / cos 45 degrees.
        const Krx3DPoint p1 = c + (e1 * std::cos(am) + e2 * std::sin(am)) * (r / w);
        std::vector<double> values;
        for (const auto& [p, weight] : {std::make_pair(p0, 1.0), std::make_pair(p1, w), std::make_pair(p2, 1.0)}) {
            for (int m = 0; m < 3; ++m) values.push_back(p[m] * weight);
            values.push_back(weight);
        }
        const double knots[2] = {0.0, 1.0};
        const int multiplicities[2] = {3, 3};
        const KrxKnotVector vector(3, 2, knots, multiplicities);
        curves.push_back(HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsMonoForm>(values, vector, 4, 1, true)));
    }
    return curves;
}

}  // namespace

// A closed ring lying a little off a flat face (a contact on a floor, within
// the trim's tolerance of it), well inside its boundary, cuts the face along
// the ring's normal footprint on it. Planes of skewed parallelograms with
// domains other than [0, 1]; rings as exact rational circles lifted off the
// plane, and as cubic Hermite ellipses bent off it by a wave, in 1 to 12
// curves from anywhere round. On each side's piece, checked against the
// ring's own points, not the trim's: the piece is valid; every point of its
// trims lies, on the surface, on the plate's boundary or within 1e-6
// of the footprint (the circle's closed form, or the footprint of the Hermite
// ring densely sampled and refined about its nearest samples), and every
// point of its edges within their own tolerance of the same; the edges hold
// every one of 720 steps round the footprint; and the areas are the
// footprint's (pi r^2, or its Green's integral from 24000 samples) and the
// plate's less it.
TEST_F(TrimBodyAtWire, AClosedRingOffAPlaneCutsAlongItsFootprint) {
    struct Case {
        Krx3DPoint origin;
        Krx3DVector a, b;     // the plate's sides (u along a, v along b)
        double u0, u1, v0, v1;  // its domain
        double s, t;          // the ring's centre in the plate's [0, 1] parameters
        double ra, rb;        // its radii along e1, e2 (equal: a rational circle)
        double lift, wave;    // off the plane: constant, and times sin 3 theta
        double start;         // where round the ring its first curve starts
        int pieces;           // Hermite curves (a rational circle has four)
    } cases[] = {
        {{0, 0, 0}, {5, 1, 0.5}, {1, 4, -0.3}, 0.0, 1.0, 0.0, 1.0, 0.5, 0.5, 1.0, 1.0, 0.004, 0.0, 0.3, 4},
        {{2, -1, 3}, {8, 0, 0}, {3, 6, 2}, 2.0, 7.0, -1.0, 0.5, 0.4, 0.55, 1.5, 1.5, -0.006, 0.0, 2.0, 4},
        {{0, 0, 0}, {50, 0, 0}, {0, 30, 0}, -20.0, 30.0, 0.0, 30.0, 0.5, 0.5, 13.0, 13.0, 0.0, 0.0, 0.0, 4},
        {{0, 0, 0}, {5, 1, 0.5}, {1, 4, -0.3}, 0.0, 1.0, 0.0, 1.0, 0.45, 0.5, 1.2, 0.7, 0.0, 0.003, 0.7, 1},
        {{1, 1, 1}, {0, 6, 1}, {-4, 0, 3}, 10.0, 11.0, 3.0, 5.0, 0.5, 0.5, 1.6, 2.1, 0.002, 0.002, 4.1, 12},
        {{0, 0, 0}, {40, 0, 0}, {0, 40, 0}, 0.0, 1.0, 0.0, 1.0, 0.3, 0.7, 9.0, 6.0, 0.0, 0.004, 5.5, 3},
    };
    const bool rationalCase[] = {true, true, true, false, false, false};
    for (std::size_t ci = 0; ci < sizeof(cases) / sizeof(cases[0]); ++ci) {
        const Case& c = cases[ci];
        const bool rational = rationalCase[ci];
        SCOPED_TRACE(testing::Message() << "case " << ci);
        auto surface = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, c.u0, c.u1, 0.001),
                                                   KrxKnotVector(2, c.v0, c.v1, 0.001), 3, false);
        surface->SetControlPoint(0, 0, c.origin);
        surface->SetControlPoint(1, 0, c.origin + c.a);
        surface->SetControlPoint(0, 1, c.origin + c.b);
        surface->SetControlPoint(1, 1, c.origin + c.a + c.b);
        HevKrRefPtr<HevKrTopBodyImpl> plate = ImplOf(UtilityTest::SurfaceBody(surface));
        ASSERT_TRUE(plate);
        Krx3DVector n = c.a.Cross(c.b);
        const double plateArea = n.Length();
        n = n * (1.0 / plateArea);
        const Krx3DVector e1 = c.a * (1.0 / c.a.Length()), e2 = n.Cross(e1);
        const Krx3DPoint centre = c.origin + c.a * c.s + c.b * c.t;
        // The ring, and its footprint in the plane's coordinates (x, y) along
        // e1, e2 from the centre.
        auto ringPoint = [&](double q) {
            return centre + e1 * (c.ra * std::cos(q)) + e2 * (c.rb * std::sin(q)) + n * (c.lift + c.wave * std::sin(3.0 * q));
        };
        auto ringTangent = [&](double q) {
            return e1 * (-c.ra * std::sin(q)) + e2 * (c.rb * std::cos(q)) + n * (3.0 * c.wave * std::cos(3.0 * q));
        };
        const std::vector<HevKrRefPtr<KrxCurve>> curves =
            rational ? RationalCircleRing(centre + n * c.lift, e1, e2, c.ra, c.start)
                     : HermiteRing(ringPoint, ringTangent, c.start, c.pieces);
        HevKrRefPtr<HevKrTopBodyImpl> ring = ImplOf(UtilityTest::WireBody(curves));
        ASSERT_TRUE(ring);
        auto plane = [&](const Krx3DPoint& p) {
            const Krx3DVector d = p - centre;
            return std::array<double, 2>{d.Dot(e1), d.Dot(e2)};
        };
        // The footprint of the ring's own curves, densely, in the plane's
        // coordinates.
        std::vector<std::array<double, 2>> footprint;
        std::vector<std::pair<const KrxCurve*, double>> at;
        for (const auto& curve : curves) {
            const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
            for (int j = 0; j < 24000 / int(curves.size()); ++j) {
                const double t = t0 + (t1 - t0) * j / (24000 / int(curves.size()));
                footprint.push_back(plane(CurvePoint(curve.Get(), t)));
                at.emplace_back(curve.Get(), t);
            }
        }
        double footprintArea = 0.0;
        for (std::size_t k = 0; k < footprint.size(); ++k) {
            const auto& p = footprint[k];
            const auto& q = footprint[(k + 1) % footprint.size()];
            footprintArea += 0.5 * (p[0] * q[1] - p[1] * q[0]);
        }
        footprintArea = std::fabs(footprintArea);
        if (rational) {
            ASSERT_NEAR(footprintArea, M_PI * c.ra * c.ra, 1e-6 * footprintArea);
            footprintArea = M_PI * c.ra * c.ra;
        }
        // The distance from a point of the plane to the footprint: the
        // circle's closed form, else from the nearest sample, refined along
        // its curve by golden sections.
        auto offFootprint = [&](const std::array<double, 2>& p) {
            if (rational) return std::fabs(std::hypot(p[0], p[1]) - c.ra);
            const std::size_t count = footprint.size();
            auto sampleGap = [&](std::size_t k) { return std::hypot(footprint[k][0] - p[0], footprint[k][1] - p[1]); };
            // Every 20th sample, then the samples round the nearest of them.
            std::size_t best = 0;
            double least = HUGE_VAL;
            for (std::size_t k = 0; k < count; k += 20) {
                if (sampleGap(k) < least) {
                    least = sampleGap(k);
                    best = k;
                }
            }
            const std::size_t coarse = best;
            for (std::size_t m = 0; m <= 80; ++m) {
                const std::size_t k = (coarse + count + m - 40) % count;
                if (sampleGap(k) < least) {
                    least = sampleGap(k);
                    best = k;
                }
            }
            // Refined along the curves of the nearest sample and of its two
            // neighbours (a joint of the ring lies between them there).
            for (const std::size_t k : {(best + count - 1) % count, best, (best + 1) % count}) {
                const KrxCurve* curve = at[k].first;
                const double step =
                    (curve->GetEndParameter() - curve->GetStartParameter()) / (24000.0 / double(curves.size()));
                double lo = std::max(curve->GetStartParameter(), at[k].second - step);
                double hi = std::min(curve->GetEndParameter(), at[k].second + step);
                auto gap = [&](double t) {
                    const auto q = plane(CurvePoint(curve, t));
                    return std::hypot(q[0] - p[0], q[1] - p[1]);
                };
                for (int it = 0; it < 40; ++it) {
                    const double m1 = lo + 0.382 * (hi - lo), m2 = lo + 0.618 * (hi - lo);
                    if (gap(m1) < gap(m2)) {
                        hi = m2;
                    } else {
                        lo = m1;
                    }
                }
                least = std::min(least, gap(0.5 * (lo + hi)));
            }
            return least;
        };
        // The plate's boundary: the four sides of the parallelogram.
        auto onPlateBoundary = [&](const Krx3DPoint& p) {
            const Krx3DVector d = p - c.origin;
            // Plate parameters of p (the plate is flat: exact).
            const double aa = c.a.Dot(c.a), ab = c.a.Dot(c.b), bb = c.b.Dot(c.b), det = aa * bb - ab * ab;
            const double s = (bb * d.Dot(c.a) - ab * d.Dot(c.b)) / det, t = (aa * d.Dot(c.b) - ab * d.Dot(c.a)) / det;
            const double hair = 1e-9;
            return std::fabs(s) < hair || std::fabs(s - 1.0) < hair || std::fabs(t) < hair || std::fabs(t - 1.0) < hair;
        };
        int kept = 0;
        double areas = 0.0;
        for (int side : {1, -1}) {
            HevKrTopTrimBodyAtWireImpl op(plate.Get(), ring.Get(), nullptr, false, false);
            op.SetSide(side);
            std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces = Run(op);
            ASSERT_EQ(pieces.size(), 1u) << side;
            GeometryRef<ON_Brep> brep = pieces[0]->GetBrep();
            ASSERT_TRUE(brep);
            ON_TextLog log;
            EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
            const bool inside = Contains(pieces[0], centre);
            kept += inside ? 1 : 0;
            // The trims, in the surface's parameters: on the footprint.
            double off = 0.0;
            for (int k = 0; k < brep->m_T.Count(); ++k) {
                const ON_BrepTrim& trim = brep->m_T[k];
                for (int j = 0; j <= 200; ++j) {
                    const ON_3dPoint uv = trim.PointAt(trim.Domain().ParameterAt(j / 200.0));
                    const ON_3dPoint q = brep->m_S[trim.Face()->m_si]->PointAt(uv.x, uv.y);
                    const Krx3DPoint p(q.x, q.y, q.z);
                    if (!onPlateBoundary(p)) off = std::max(off, offFootprint(plane(p)));
                }
            }
            EXPECT_LT(off, 1e-6) << side;
            // The edges: on the plane, and as near the footprint as their
            // own tolerance tells.
            double beyond = 0.0;
            std::vector<char> held(720, 0);
            for (int e = 0; e < brep->m_E.Count(); ++e) {
                const ON_Interval d = brep->m_E[e].Domain();
                for (int j = 0; j <= 500; ++j) {
                    const ON_3dPoint q = brep->m_E[e].PointAt(d.ParameterAt(j / 500.0));
                    const Krx3DPoint p(q.x, q.y, q.z);
                    EXPECT_LT(std::fabs((p - centre).Dot(n)), 1e-9);
                    if (onPlateBoundary(p)) continue;
                    const auto xy = plane(p);
                    beyond = std::max(beyond, offFootprint(xy) - brep->m_E[e].m_tolerance);
                    const double turn = std::atan2(xy[1] / c.rb, xy[0] / c.ra);
                    held[std::size_t(std::min(719.0, std::floor((turn + M_PI) / (2.0 * M_PI) * 720.0)))] = 1;
                }
            }
            EXPECT_LT(beyond, 1e-6) << side;
            EXPECT_EQ(std::count(held.begin(), held.end(), 1), 720) << side;
            const double area = inside ? footprintArea : plateArea - footprintArea;
            EXPECT_NEAR(Area(pieces[0]), area, 1e-5 * area) << side;
            areas += Area(pieces[0]);
        }
        EXPECT_EQ(kept, 1);
        EXPECT_NEAR(areas, plateArea, 1e-5 * plateArea);
    }
}
