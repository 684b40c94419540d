// The supports of the fillet: the split of an edge-fillet body along its
// sharp edges, the choice of the two supports, their common edge chain and
// the chord-length face data.
#include "operators/fillet/HevKrTopFilletOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopWireImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;
using Bodies = HevKrTopFilletOperator::BodyListType;

HevKrRefPtr<HevKrTopBody> FilletSupportsJoin(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies) {
    std::vector<HevKrRefPtr<HevKrTopObject>> objects(bodies.begin(), bodies.end());
    HevKrTopAssembleOperator join(objects, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    join.GetResultInfo(result, count);
    return HevKrRefPtr<HevKrTopBody>(result);
}

// A floor in z = 0 over [0, 10] x [0, 10] and a wall in x = 10 standing on
// its edge x = 10: one sharp edge from (10, 0, 0) to (10, 10, 0), running
// from boundary to boundary.
HevKrRefPtr<HevKrTopBody> Floor() {
    return UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}));
}
HevKrRefPtr<HevKrTopBody> Wall() {
    return UtilityTest::SurfaceBody(UtilityTest::Bilinear({10, 0, 0}, {10, 0, 6}, {10, 10, 0}, {10, 10, 6}));
}

class FilletSupports : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    HevKrRefPtr<HevKrTopFilletOperator> op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
};

// Which of the two bodies contains the point (within 1e-6).
bool FilletSupportsContains(const Holder& object, const Krx3DPoint& point) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    if (body == nullptr) {
        return false;
    }
    const double d = body->ClosestPoint(point, nullptr, nullptr, 0.0);
    return d >= 0.0 && d < 1e-6;
}

TEST_F(FilletSupports, TwoFacesAlongASharpEdgeSplitIntoTwoWithThatEdgeAsChain) {
    HevKrRefPtr<HevKrTopBody> body = FilletSupportsJoin({Floor(), Wall()});
    ASSERT_TRUE(body);
    ASSERT_EQ(body->GetNumberOfFaces(), 2);
    Bodies pieces, chains;
    EXPECT_TRUE(op->SplitSupport(Holder(body), pieces, chains));
    ASSERT_EQ(pieces.size(), 2u);
    ASSERT_EQ(chains.size(), 1u);
    ASSERT_TRUE(chains[0]);
    EXPECT_EQ(pieces[0]->GetNumberOfFaces(), 1);
    EXPECT_EQ(pieces[1]->GetNumberOfFaces(), 1);
    // One piece is the floor, the other the wall.
    const Krx3DPoint onFloor(3, 5, 0), onWall(10, 5, 4);
    EXPECT_NE(FilletSupportsContains(Holder(pieces[0]), onFloor), FilletSupportsContains(Holder(pieces[1]), onFloor));
    EXPECT_NE(FilletSupportsContains(Holder(pieces[0]), onWall), FilletSupportsContains(Holder(pieces[1]), onWall));
    // The chain is the shared edge.
    Krx3DPoint a, b;
    chains[0]->GetEndPoints(a, b);
    EXPECT_NEAR(a.DistanceTo(b), 10.0, 1e-6);
    for (const Krx3DPoint& p : {a, b}) {
        EXPECT_NEAR(p[0], 10.0, 1e-6);
        EXPECT_NEAR(p[2], 0.0, 1e-6);
    }
}

TEST_F(FilletSupports, BodiesThatAreNotCutComeBackWhole) {
    // Two faces meeting flat: no sharp edge.
    HevKrRefPtr<HevKrTopBody> flat =
        FilletSupportsJoin({Floor(), UtilityTest::SurfaceBody(UtilityTest::Bilinear({10, 0, 0}, {20, 0, 0}, {10, 10, 0}, {20, 10, 0}))});
    ASSERT_TRUE(flat);
    Bodies pieces, chains;
    EXPECT_FALSE(op->SplitSupport(Holder(flat), pieces, chains));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].Get(), flat.Get());
    EXPECT_TRUE(chains.empty());

    // An empty holder changes nothing.
    EXPECT_FALSE(op->SplitSupport(Holder(), pieces, chains));
    EXPECT_EQ(pieces.size(), 1u);
}

TEST_F(FilletSupports, PastTheStepLimitABodyIsKeptAsAPiece) {
    HevKrRefPtr<HevKrTopBody> body = FilletSupportsJoin({Floor(), Wall()});
    op->splitStepCount = 3;
    op->splitStepLimit = 2;
    Bodies pieces, chains;
    EXPECT_FALSE(op->SplitSupport(Holder(body), pieces, chains));
    // The body and its faces are not lost.
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].Get(), body.Get());
}

// A curve body of `count` wires, one straight line each, 3 apart in y.
HevKrRefPtr<HevKrTopBody> Wires(int count) {
    std::vector<HevKrRefPtr<HevKrTopWireImpl>> wires;
    for (int w = 0; w < count; ++w) {
        std::vector<GeometryRef<ON_Curve>> curves;
        curves.push_back(GeometryRef<ON_Curve>::Owning(
            new ON_LineCurve(ON_3dPoint(0, 3.0 * w, 0), ON_3dPoint(10, 3.0 * w, 0))));
        wires.push_back(HevKrMakeRef<HevKrTopWireImpl>(std::move(curves), std::vector<int>{1}, 0.001));
    }
    auto impl = HevKrMakeRef<HevKrTopBodyImpl>(wires);
    return HevKrMakeRef<HevKrTopBody>(impl.Get());
}

TEST_F(FilletSupports, ABodyOfTwoWiresSplitsByWireAndThreeWiresAreNeverCut) {
    HevKrRefPtr<HevKrTopBody> two = Wires(2);
    ASSERT_EQ(two->GetNumberOfWires(), 2);
    Bodies pieces, chains;
    EXPECT_TRUE(op->SplitSupport(Holder(two), pieces, chains));
    ASSERT_EQ(pieces.size(), 2u);
    // The cut by wires has no chain: its entry is empty.
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_FALSE(chains[0]);
    EXPECT_NE(FilletSupportsContains(Holder(pieces[0]), Krx3DPoint(5, 0, 0)), FilletSupportsContains(Holder(pieces[1]), Krx3DPoint(5, 0, 0)));
    EXPECT_NE(FilletSupportsContains(Holder(pieces[0]), Krx3DPoint(5, 3, 0)), FilletSupportsContains(Holder(pieces[1]), Krx3DPoint(5, 3, 0)));

    HevKrRefPtr<HevKrTopBody> three = Wires(3);
    ASSERT_EQ(three->GetNumberOfWires(), 3);
    pieces.clear();
    chains.clear();
    EXPECT_FALSE(op->SplitSupport(Holder(three), pieces, chains));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].Get(), three.Get());
    EXPECT_TRUE(chains.empty());
}

TEST_F(FilletSupports, AnEmptyLastChainEntryFallsBackToTheChainBeforeIt) {
    // Three pieces; the last chain entry is empty (a cut by wires), the one
    // before it lies at the third piece: that piece becomes support 1.
    Bodies pieces{UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0})),
                  UtilityTest::SurfaceBody(UtilityTest::Bilinear({30, 0, 0}, {40, 0, 0}, {30, 10, 0}, {40, 10, 0})),
                  UtilityTest::SurfaceBody(UtilityTest::Bilinear({60, 0, 0}, {70, 0, 0}, {60, 10, 0}, {70, 10, 0}))};
    Bodies chains{UtilityTest::PolylineBody({{65, 2, 0}, {65, 8, 0}}), nullptr};
    Holder s1, s2;
    HevKrTopFilletOperator::ObjectList others;
    op->ChooseSupportPieces(pieces, chains, s1, s2, Holder(), Holder(), others, nullptr);
    EXPECT_EQ(s1.Get(), pieces[2].Get());
    ASSERT_TRUE(s2);
    EXPECT_NE(s2.Get(), s1.Get());
    EXPECT_EQ(others.size(), 1u);
}

TEST_F(FilletSupports, OrientationsAreTheSidesOfEachSupportAgainstTheOther) {
    int o1 = 0, o2 = 0;
    op->ComputeOrientations(o1, o2);  // no supports
    EXPECT_EQ(o1, 1);
    EXPECT_EQ(o2, 1);
    // The floor's normal is +z, the wall hangs below it; the wall's normal is
    // +x, the floor lies at x < 10.
    op->support1 = Holder(Floor());
    op->support2 = Holder(UtilityTest::SurfaceBody(UtilityTest::Bilinear({10, 0, 0}, {10, 0, -6}, {10, 10, 0}, {10, 10, -6})));
    o1 = 0;
    o2 = 0;
    op->ComputeOrientations(o1, o2);
    EXPECT_EQ(o1, -1);
    EXPECT_EQ(o2, -1);
    // Decided orientations stay.
    o1 = 1;
    o2 = 1;
    op->ComputeOrientations(o1, o2);
    EXPECT_EQ(o1, 1);
    EXPECT_EQ(o2, 1);
}

// The sides found without a hold curve are those of the rolling ball, as
// the pairs' own normal checks give them, in either order of the supports:
// among them a post standing in the middle of a floor, whose middle lies
// inside the post.
TEST_F(FilletSupports, OrientationsFoundByThemselvesPutTheBallBetweenTheSupports) {
    const fillet_pairs::Supports pairs[] = {fillet_pairs::Planes(10.0), fillet_pairs::CylinderOnPlane(),
                                            fillet_pairs::BicubicPatches(), fillet_pairs::PostOnFloor(),
                                            fillet_pairs::PostOnFloor(20.0, 60.0, 30.0)};
    for (const fillet_pairs::Supports& pair : pairs) {
        for (const bool exchanged : {false, true}) {
            SCOPED_TRACE(std::string(pair.name) + (exchanged ? ", exchanged" : ""));
            const HevKrRefPtr<HevKrTopBody> first = UtilityTest::SurfaceBody(exchanged ? pair.s2 : pair.s1);
            const HevKrRefPtr<HevKrTopBody> second = UtilityTest::SurfaceBody(exchanged ? pair.s1 : pair.s2);
            op->support1 = Holder(first);
            op->support2 = Holder(second);
            int o1 = 0, o2 = 0;
            op->ComputeOrientations(o1, o2);
            EXPECT_EQ(o1, exchanged ? pair.sign2 : pair.sign1);
            EXPECT_EQ(o2, exchanged ? pair.sign1 : pair.sign2);
        }
    }
}

// Two supports apart, each nearest to the other at a corner: every sample of
// the tilted patch finds its foot on the floor's corner vertex, and the
// floor's middle finds its foot on the patch's corner. The side of each
// support is where most of the other lies against its plane, counted on a
// dense grid of the other with the plane's normal taken from its corners.
TEST_F(FilletSupports, OrientationsAcrossACornerAreTheSidesOfThePlanes) {
    struct Patch {
        Krx3DPoint c00, c10, c01, c11;
    };
    const Patch floor{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    const Patch tilted{{12, 12, -2}, {20, 12, -4}, {12, 20, -4}, {20, 20, -6}};
    auto body = [](const Patch& p) { return UtilityTest::SurfaceBody(UtilityTest::Bilinear(p.c00, p.c10, p.c01, p.c11)); };
    // The majority side of `sample` against the plane of `reference`.
    auto side = [](const Patch& sample, const Patch& reference) {
        const Krx3DVector n = (reference.c10 - reference.c00).Cross(reference.c01 - reference.c00);
        int over = 0, under = 0;
        for (int i = 0; i <= 40; ++i) {
            for (int j = 0; j <= 40; ++j) {
                const double u = i / 40.0, v = j / 40.0;
                const Krx3DVector at = (sample.c00 - Krx3DPoint()) * ((1 - u) * (1 - v)) +
                                       (sample.c10 - Krx3DPoint()) * (u * (1 - v)) +
                                       (sample.c01 - Krx3DPoint()) * ((1 - u) * v) + (sample.c11 - Krx3DPoint()) * (u * v);
                const double d = (at - (reference.c00 - Krx3DPoint())).Dot(n);
                (d < 0.0 ? under : over) += 1;
            }
        }
        return under > over ? -1 : 1;
    };
    const HevKrRefPtr<HevKrTopBody> a = body(floor);
    const HevKrRefPtr<HevKrTopBody> b = body(tilted);
    // The feet are corners.
    Krx3DPoint foot;
    Krx3DVector direction;
    a->ClosestPoint(Krx3DPoint(16, 16, -4), &foot, &direction, 0.0);
    EXPECT_LT(foot.DistanceTo(Krx3DPoint(10, 10, 0)), 1e-9);
    b->ClosestPoint(Krx3DPoint(5, 5, 0), &foot, &direction, 0.0);
    EXPECT_LT(foot.DistanceTo(Krx3DPoint(12, 12, -2)), 1e-9);
    ASSERT_EQ(side(tilted, floor), -1);
    ASSERT_EQ(side(floor, tilted), -1);
    for (const bool exchanged : {false, true}) {
        SCOPED_TRACE(exchanged ? "exchanged" : "in order");
        op->support1 = Holder(exchanged ? b : a);
        op->support2 = Holder(exchanged ? a : b);
        int o1 = 0, o2 = 0;
        op->ComputeOrientations(o1, o2);
        // Orientation 1 is the side of support 2 against support 1.
        EXPECT_EQ(o1, exchanged ? side(floor, tilted) : side(tilted, floor));
        EXPECT_EQ(o2, exchanged ? side(tilted, floor) : side(floor, tilted));
    }
}

TEST_F(FilletSupports, MatchBodyEdgeFindsTheEdgeAtTheSamePlace) {
    HevKrRefPtr<HevKrTopBody> body = FilletSupportsJoin({Floor(), Wall()});
    // The shared edge, taken from a separate copy of the wall.
    HevKrRefPtr<HevKrTopBody> wall = Wall();
    std::vector<HevKrRefPtr<HevKrTopEdge>> wallEdges;
    wall->GetEdgesWithSenses(wallEdges, 0);
    HevKrRefPtr<HevKrTopEdge> shared;
    for (const auto& e : wallEdges) {
        Krx3DPoint m;
        e->GetMidPointAndTangent(m);
        if (m.DistanceTo(Krx3DPoint(10, 5, 0)) < 1e-9) {
            shared = e;
        }
    }
    ASSERT_TRUE(shared);
    HevKrRefPtr<HevKrTopEdge> out;
    op->MatchBodyEdge(shared, Holder(body), out);
    ASSERT_TRUE(out);
    EXPECT_NE(out.Get(), shared.Get());
    Krx3DPoint m;
    out->GetMidPointAndTangent(m);
    EXPECT_NEAR(m.DistanceTo(Krx3DPoint(10, 5, 0)), 0.0, 1e-6);
    // No edge of the body there: the output stays.
    HevKrRefPtr<HevKrTopEdge> kept = shared;
    op->MatchBodyEdge(shared, Holder(UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 9}, {1, 0, 9}, {0, 1, 9}, {1, 1, 9}))), kept);
    EXPECT_EQ(kept.Get(), shared.Get());
}

TEST_F(FilletSupports, TrimToleranceFollowsTheSmallestRadius) {
    struct Case {
        double start, end;
        std::vector<double> law;
        double expected;
    };
    const Case cases[] = {{1.5, 1.5, {1.5, 1.5}, 0.1},
                          {2.0, 3.0, {2.0, 3.0}, 1.0},
                          {3.0, 3.0, {3.0, 1.9, 3.0}, 0.1},
                          {1.99, 5.0, {1.99, 5.0}, 0.1}};
    for (const Case& c : cases) {
        op->startRadius = c.start;
        op->endRadius = c.end;
        op->radiusLawValues = c.law;
        EXPECT_EQ(op->GetSplitTrimTolerance(), c.expected) << c.start;
    }
}

TEST_F(FilletSupports, EdgeFilletPicksTheNearerPieceAsSupport1AndFindsTheCommonChain) {
    HevKrRefPtr<HevKrTopBody> body = FilletSupportsJoin({Floor(), Wall()});
    op->SetCommandKind(1);
    const Krx3DPoint pick(10, 5, 5);  // on the wall
    op->SetPickPosition(pick);
    op->SetSupportSurfaces(0, Holder(body), Holder(), 0, Holder(), Holder(), true, &pick);
    ASSERT_TRUE(op->support1 && op->support2);
    EXPECT_TRUE(FilletSupportsContains(op->support1, Krx3DPoint(10, 5, 4)));
    EXPECT_TRUE(FilletSupportsContains(op->support2, Krx3DPoint(3, 5, 0)));
    EXPECT_FALSE(op->support2Input);
    EXPECT_TRUE(op->otherPieces.empty());
    auto* chain = dynamic_cast<HevKrTopBody*>(op->commonEdgeChain.Get());
    ASSERT_NE(chain, nullptr);
    Krx3DPoint a, b;
    chain->GetEndPoints(a, b);
    EXPECT_NEAR(a.DistanceTo(b), 10.0, 1e-6);
    EXPECT_EQ(op->support1Faces.size(), 1u);
    EXPECT_EQ(op->support2Faces.size(), 1u);

    // The same input again rebuilds nothing. The first supports are held, so
    // that a rebuilt support cannot come back at a freed one's address.
    const auto heldFirst = op->support1;
    const auto heldSecond = op->support2;
    const HevKrTopObject* first = op->support1.Get();
    const HevKrTopObject* second = op->support2.Get();
    op->SetSupportSurfaces(0, Holder(body), Holder(), 0, Holder(), Holder(), true, &pick);
    EXPECT_EQ(op->support1.Get(), first);
    EXPECT_EQ(op->support2.Get(), second);

    // Without a pick point piece order decides; a changed sharp-edge
    // tolerance forces the split again.
    op->SetSharpEdgeTolerance(0.1);
    op->SetSupportSurfaces(0, Holder(body), Holder(), 0, Holder(), Holder(), true, nullptr);
    ASSERT_TRUE(op->support1 && op->support2);
    EXPECT_NE(op->support1.Get(), first);
    EXPECT_FALSE(op->sharpEdgeToleranceChanged);
}

TEST_F(FilletSupports, CommonChainNeedsAnEdgeOfAtLeastOneTenth) {
    // Two faces touching along a short stretch only.
    Holder a(UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 0.05, 0}, {10, 0.05, 0})));
    Holder b(UtilityTest::SurfaceBody(UtilityTest::Bilinear({10, 0, 0}, {10, 0, 5}, {10, 0.05, 0}, {10, 0.05, 5})));
    Holder chain(HevKrMakeRef<HevKrTopBody>());
    const HevKrTopObject* before = chain.Get();
    HevKrTopFilletOperator::ObjectList others;
    op->FindCommonEdgeChain(a, b, chain, others, nullptr);
    EXPECT_EQ(chain.Get(), before);

    // One long shared edge gives a one-edge chain.
    Holder floor(Floor());
    Holder wall(Wall());
    op->FindCommonEdgeChain(floor, wall, chain, others, nullptr);
    ASSERT_NE(chain.Get(), before);
    auto* body = dynamic_cast<HevKrTopBody*>(chain.Get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetNumberOfEdges(), 1);
    EXPECT_TRUE(others.empty());
}

TEST_F(FilletSupports, PreparedFacesCarryChordLengthParameters) {
    // A 10 x 4 patch on [0, 1] x [0, 1] gets the domain [0, 10] x [0, 4],
    // and its points stay where they were.
    auto patch = UtilityTest::Bilinear({0, 0, 1}, {10, 0, 1}, {0, 4, 1}, {10, 4, 1});
    Holder body(UtilityTest::SurfaceBody(patch));
    op->modelSize = 7.0;
    std::vector<int> senses;
    HevKrTopFilletOperator::ObjectList faces;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    op->PrepareSupportFaces(body, senses, faces, surfaces);
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(senses, std::vector<int>{1});
    EXPECT_EQ(op->modelSize, -1.0);
    double u0, u1, v0, v1;
    surfaces[0]->GetDomain(u0, u1, v0, v1);
    EXPECT_NEAR(u1 - u0, 10.0, 1e-6);
    EXPECT_NEAR(v1 - v0, 4.0, 1e-6);
    for (double s : {0.0, 0.3, 1.0}) {
        for (double t : {0.0, 0.7, 1.0}) {
            const double uv[2] = {u0 + s * (u1 - u0), v0 + t * (v1 - v0)};
            Krx3DPoint p;
            surfaces[0]->EvaluatePointTo(uv, p);
            EXPECT_NEAR(p[2], 1.0, 1e-9);
            EXPECT_GE(p[0], -1e-9);
            EXPECT_LE(p[0], 10.0 + 1e-9);
            EXPECT_GE(p[1], -1e-9);
            EXPECT_LE(p[1], 4.0 + 1e-9);
        }
    }
    // A support that holds nothing leaves the size alone.
    op->modelSize = 3.0;
    op->PrepareSupportFaces(Holder(), senses, faces, surfaces);
    EXPECT_TRUE(faces.empty());
    EXPECT_EQ(op->modelSize, 3.0);
}

// The chord-length domain of a prepared face is the mean of three iso-line
// polygons of 128 equal parameter steps (at the start, middle and end of the
// other direction): measured here point by point on the source surface, on
// curved, multi-span, rational and offset-domain surfaces, and checked
// against the length of a far finer polygon.
TEST_F(FilletSupports, PreparedDomainsAreTheMeanIsoPolygonLengths) {
    auto wavy = [](int spansU, int spansV, double a, double b, double c, double d) {
        std::vector<double> ku, kv;
        std::vector<int> mu, mv;
        for (int k = 0; k <= spansU; ++k) ku.push_back(a + (b - a) * k / spansU), mu.push_back(k == 0 || k == spansU ? 4 : 1);
        for (int k = 0; k <= spansV; ++k) kv.push_back(c + (d - c) * k / spansV), mv.push_back(k == 0 || k == spansV ? 4 : 1);
        auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, spansU + 1, ku.data(), mu.data()),
                                            KrxKnotVector(4, spansV + 1, kv.data(), mv.data()), 3, false);
        const int nu = s->GetNumberOfControlPointsU(), nv = s->GetNumberOfControlPointsV();
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                s->SetControlPoint(i, j, Krx3DPoint(3.0 * i + 0.4 * j * j, 2.0 * j + 0.3 * std::sin(1.7 * i),
                                                    1.5 * std::cos(0.9 * i + 0.5 * j)));
            }
        }
        return s;
    };
    // A quarter of a cylinder of radius 5 (rational in U), 8 long.
    auto quarter = [] {
        auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 4,
                                            true);
        const double w = std::sqrt(0.5);
        const double xs[3] = {5.0, 5.0, 0.0}, ys[3] = {0.0, 5.0, 5.0}, ws[3] = {1.0, w, 1.0};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 2; ++j) {
                s->SetControlPoint(i, j, std::vector<double>{xs[i] * ws[i], ys[i] * ws[i], 8.0 * j * ws[i], ws[i]});
            }
        }
        return s;
    };
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsDiPar> surface;
    };
    const Case cases[] = {
        {"bicubic, 3 x 2 spans on [2, 5] x [-1, 3]", wavy(3, 2, 2.0, 5.0, -1.0, 3.0)},
        {"bicubic, one span", wavy(1, 1, 0.0, 1.0, 0.0, 1.0)},
        {"bicubic, 5 x 4 spans on [-10, 30] x [0.5, 0.75]", wavy(5, 4, -10.0, 30.0, 0.5, 0.75)},
        {"rational quarter cylinder", quarter()},
        {"skewed bilinear", UtilityTest::Bilinear({0, 0, 0}, {7, 1, 2}, {-1, 3, 0}, {9, 6, -4})},
    };
    auto polygon = [](const KrxNurbsDiPar& s, bool alongU, int steps) {
        double u0, u1, v0, v1;
        s.GetDomain(u0, u1, v0, v1);
        double total = 0.0;
        for (double f : {0.0, 0.5, 1.0}) {
            Krx3DPoint previous;
            for (int i = 0; i <= steps; ++i) {
                const double t = double(i) / steps;
                const double uv[2] = {alongU ? u0 + (u1 - u0) * t : u0 + f * (u1 - u0),
                                      alongU ? v0 + f * (v1 - v0) : v0 + (v1 - v0) * t};
                Krx3DPoint p;
                s.EvaluatePointTo(uv, p);
                if (i > 0) total += p.DistanceTo(previous);
                previous = p;
            }
        }
        return total / 3.0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KrxNurbsDiPar source(*c.surface);
        Holder body(UtilityTest::SurfaceBody(c.surface));
        ASSERT_TRUE(body);
        std::vector<int> senses;
        HevKrTopFilletOperator::ObjectList faces;
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        op->PrepareSupportFaces(body, senses, faces, surfaces);
        ASSERT_EQ(surfaces.size(), 1u);
        double u0, u1, v0, v1, a0, a1, b0, b1;
        surfaces[0]->GetDomain(u0, u1, v0, v1);
        source.GetDomain(a0, a1, b0, b1);
        EXPECT_EQ(u0, a0);
        EXPECT_EQ(v0, b0);
        for (bool alongU : {true, false}) {
            const double length = alongU ? u1 - u0 : v1 - v0;
            const double expected = polygon(source, alongU, 128);
            EXPECT_NEAR(length, expected, 1e-12 * expected) << (alongU ? "along U" : "along V");
            // A polygon of 128 steps is shorter than the curves, and close.
            const double fine = polygon(source, alongU, 20000);
            EXPECT_LE(length, fine * (1.0 + 1e-12));
            EXPECT_GT(length, fine * (1.0 - 1e-3));
        }
        // The points stay where they were: the rescale is affine.
        for (double s : {0.0, 0.37, 1.0}) {
            for (double t : {0.0, 0.61, 1.0}) {
                const double uv[2] = {u0 + s * (u1 - u0), v0 + t * (v1 - v0)};
                const double ab[2] = {a0 + s * (a1 - a0), b0 + t * (b1 - b0)};
                Krx3DPoint p, q;
                surfaces[0]->EvaluatePointTo(uv, p);
                source.EvaluatePointTo(ab, q);
                EXPECT_LT(p.DistanceTo(q), 1e-9);
            }
        }
    }
    // The quarter cylinder's arcs have the closed-form length 5 pi / 2.
    {
        const KrxNurbsDiPar source(*cases[3].surface);
        EXPECT_NEAR(polygon(source, true, 20000), 2.5 * M_PI, 1e-6);
    }
}

}  // namespace

// A post joined to the floor it stands on: their one sharp edge is the
// closed circle of the post's foot, which reaches no boundary of the body.
// It parts the body into the floor and the post all the same.
TEST_F(FilletSupports, AClosedSmoothChainPartsThePostFromTheFloor) {
    const fillet_pairs::Supports pair = fillet_pairs::PostOnFloor(20.0, 60.0, 100.0);
    HevKrRefPtr<HevKrTopBody> floor = fillet_pairs::HoledFloor(pair, 20.0);
    ASSERT_TRUE(floor);
    HevKrRefPtr<HevKrTopBody> body = FilletSupportsJoin({floor, UtilityTest::SurfaceBody(pair.s2)});
    ASSERT_TRUE(body);
    ASSERT_EQ(body->GetNumberOfFaces(), 2);
    Bodies pieces, chains;
    EXPECT_TRUE(op->SplitSupport(Holder(body), pieces, chains));
    ASSERT_EQ(pieces.size(), 2u);
    ASSERT_EQ(chains.size(), 1u);
    const Krx3DPoint onFloor(40, 0, 0), onPost(0, 20, 30);
    EXPECT_NE(FilletSupportsContains(Holder(pieces[0]), onFloor), FilletSupportsContains(Holder(pieces[1]), onFloor));
    EXPECT_NE(FilletSupportsContains(Holder(pieces[0]), onPost), FilletSupportsContains(Holder(pieces[1]), onPost));
    // The chain runs round the foot: every sample at radius 20 on the floor.
    Krx3DPoint a, b;
    chains[0]->GetEndPoints(a, b);
    EXPECT_LT(a.DistanceTo(b), 1e-3);
    for (const Krx3DPoint& p : {a, b}) {
        EXPECT_NEAR(std::hypot(p[0], p[1]), 20.0, 1e-3);
        EXPECT_NEAR(p[2], 0.0, 1e-6);
    }
}
