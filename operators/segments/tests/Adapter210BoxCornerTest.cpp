// The adapter at a box corner: three round strips of radius 5 along the
// three edges that meet at the corner (the box lies in x, y, z <= 0), each
// cut back to 10 from the corner. The three elements share their supports
// pairwise, so the run takes the chain way: the cut ends are joined on the
// three faces, each round is kept up to its cut, and every kept piece is a
// valid body.
// Below it, the chain way along one straight edge with two gaps.
#include "operators/segments/HevKrTopAdapterElement210.h"
#include "operators/segments/HevKrTopAdapterOperator210.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/tests/Adapter210TestSupport.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <BRepCheck_Analyzer.hxx>
#include <TopoDS_Shape.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace adapter210_box_corner_test {

using namespace adapter210_test;

constexpr double kR = 5.0;

// The round along the edge on axis `a` (0 x, 1 y, 2 z) between the faces
// normal to the axes b and c: the point at station s and angle phi is
// s along a and -r + r sin(phi), -r + r cos(phi) along b and c.
HevKrRefPtr<KrxNurbsDiPar> Round(int a, int b, int c) {
    const double w = std::sqrt(0.5);
    // (b, c, weight): from the face normal to c (c = 0) to the face normal to b.
    const double arc[3][3] = {{-kR, 0.0, 1.0}, {0.0, 0.0, w}, {0.0, -kR, 1.0}};
    std::vector<double> values;
    for (double s : {-50.0, 0.0}) {
        for (const auto& p : arc) {
            double q[3];
            q[a] = s;
            q[b] = p[0];
            q[c] = p[1];
            values.insert(values.end(), {p[2] * q[0], p[2] * q[1], p[2] * q[2], p[2]});
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(2, -50.0, 0.0, 0.001),
                                       KrxKnotVector(3, 0.0, 1.0, 0.001), 4, true);
}

Krx3DPoint OnRound(int a, int b, int c, double s, double phi) {
    double q[3];
    q[a] = s;
    q[b] = -kR + kR * std::sin(phi);
    q[c] = -kR + kR * std::cos(phi);
    return Krx3DPoint(q[0], q[1], q[2]);
}

// The face of the box normal to axis n, over [-50, 0] in the other two.
BodyRef BoxFace(int n) {
    const int u = (n + 1) % 3, v = (n + 2) % 3;
    auto corner = [&](double a, double b) {
        double q[3];
        q[n] = 0.0;
        q[u] = a;
        q[v] = b;
        return Krx3DPoint(q[0], q[1], q[2]);
    };
    return UtilityTest::SurfaceBody(
        UtilityTest::Bilinear(corner(-50, -50), corner(0, -50), corner(-50, 0), corner(0, 0)));
}

TEST(Adapter210BoxCornerTest, ThreeRoundsCutBackAtTheCorner) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrTopAdapterOperator210 op(config.Get());
    const BodyRef faces[3] = {BoxFace(0), BoxFace(1), BoxFace(2)};
    // Rounds along x (between the faces y = 0 and z = 0), along y and along z.
    const int axes[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    std::vector<BodyRef> rounds;
    HevKrTopAdapterOperator::ElementList elements;
    for (const auto& ax : axes) {
        BodyRef round = UtilityTest::SurfaceBody(Round(ax[0], ax[1], ax[2]));
        rounds.push_back(round);
        HevKrRefPtr<HevKrTopAdapterElement> e;
        CreateTopAdapterElement(e, config.Get());
        e->SetFilletFace(ObjectRef(round.Get()), 0);
        e->SetSwitchUV(true);
        e->SetReferenceFace(FirstFace(round));
        const bool growing = SidesGrow(round, ax[0]);
        const double t = growing ? 0.8 : 0.2;  // station -10 of [-50, 0]
        e->SetTrimParameters(t, t, 0, 0);
        // The part away from the corner stays.
        e->SetOrientation(growing ? 1 : -1);
        e->SetContinuity(1);
        elements.push_back(e);
    }
    SetUpAdapter(op, {ObjectRef(faces[0].Get()), ObjectRef(faces[1].Get()), ObjectRef(faces[2].Get())}, elements);
    unsigned char notImplemented = 1;
    ASSERT_TRUE(op.Run(notImplemented));
    ASSERT_EQ(op.GetElements().size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const int a = axes[k][0], b = axes[k][1], c = axes[k][2];
        // The round rests on the two faces normal to b and c.
        int start = -1, end = -1;
        op.GetWorkingSupports(k, start, end);
        EXPECT_TRUE((start == b && end == c) || (start == c && end == b)) << k << ": " << start << " " << end;
        auto* e = dynamic_cast<HevKrTopAdapterElement210*>(op.GetElements()[k].Get());
        ASSERT_NE(e, nullptr);
        // The kept strip ends at its relimit points, station -10.
        Krx3DPoint p1, p2, c1, c2;
        e->GetTrimPoints(p1, p2);
        e->GetCutEndPoints(c1, c2);
        EXPECT_NEAR(p1[a], -10.0, 1e-6) << k;
        EXPECT_NEAR(p2[a], -10.0, 1e-6) << k;
        EXPECT_LT(c1.DistanceTo(p1), 1e-4) << k;
        EXPECT_LT(c2.DistanceTo(p2), 1e-4) << k;
        const ObjectRef& strip = e->GetRelimitedStrip();
        ASSERT_TRUE(strip) << k;
        EXPECT_LT(FaceDistance(strip, OnRound(a, b, c, -30.0, 0.7)), 1e-4) << k;
        EXPECT_GT(FaceDistance(strip, OnRound(a, b, c, -5.0, 0.7)), 4.0) << k;
        std::string why;
        EXPECT_TRUE(ValidForPeer(strip, why)) << k << " " << why;
    }
    // The three cuts and the three connections on the faces bound a hole
    // of six sides, which the four-sided fill does not take: the run says
    // so, and the result holds the kept pieces without a fill.
    const AdapterStatistics stats = StatisticsOf(op);
    EXPECT_EQ(stats.fillStatus, 1);
    EXPECT_NE(stats.boundaryCount, 4);
    EXPECT_EQ(stats.violations, 0);  // every round rests on its faces
    EXPECT_EQ(stats.conflicts, 0);
    const ObjectRef result = op.GetResult();
    ASSERT_TRUE(result);
    const ON_Brep* brep = OperatorTest::BrepOf(result.Get());
    ASSERT_NE(brep, nullptr);
    ASSERT_EQ(brep->m_F.Count(), 3);
    // Each kept piece is one round cut back at station -10: a point inside
    // lies on it, and a point of the round 0.5 beyond the cut is 0.5 from
    // it (the nearest point is on the circular cut at the same angle).
    const double approxTolerance = 0.01;
    std::vector<int> owner(3, -1);
    ExpectFacesValidForPeer(*brep);
    const BodyRef resultBody(dynamic_cast<HevKrTopBody*>(result.Get()));
    ASSERT_TRUE(resultBody);
    std::vector<HevKrRefPtr<HevKrTopFace>> pieces;
    resultBody->GetFaces(pieces);
    ASSERT_EQ(pieces.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const int a = axes[k][0], b = axes[k][1], c = axes[k][2];
        int found = -1;
        for (int f = 0; f < 3; ++f) {
            if (pieces[f]->ClosestPoint(OnRound(a, b, c, -30.0, 0.7)) < 1e-4) found = f;
        }
        ASSERT_GE(found, 0) << k;
        owner[found] = k;
        const HevKrRefPtr<HevKrTopFace>& piece = pieces[found];
        for (double phi : {0.2, 0.785, 1.35}) {
            EXPECT_LT(piece->ClosestPoint(OnRound(a, b, c, -10.5, phi)), 1e-4) << k << " " << phi;
            EXPECT_NEAR(piece->ClosestPoint(OnRound(a, b, c, -9.5, phi)), 0.5, approxTolerance) << k << " " << phi;
        }
    }
    EXPECT_TRUE(owner[0] >= 0 && owner[1] >= 0 && owner[2] >= 0);
}

namespace chain_along_one_edge {

// The chain way along one edge: a floor z = 0 and a wall y = 0
// meeting along the x axis, and four quarter-round strips of length 50
// along that edge, radius 5 and 8 in turn. The strips pair up (0 with 1,
// 2 with 3); each strip of a pair is cut back by 10 from the end that meets
// its partner, so two gaps open, x in [40, 60] and [140, 160]. All four
// strips rest on the same two supports, yet only the cut ends across a gap
// belong together: a connection to any farther end would run over the
// strips between.

// The point of the round of radius r at station x and angle phi from the
// floor contact (phi = 0) to the wall contact (phi = pi/2).
Krx3DPoint OnEdgeRound(double r, double x, double phi) {
    return Krx3DPoint(x, r - r * std::cos(phi), r - r * std::sin(phi));
}

double ResultDistance(const std::vector<HevKrRefPtr<HevKrTopFace>>& faces, const Krx3DPoint& p) {
    double best = 1e30;
    for (const auto& face : faces) {
        const double d = face->ClosestPoint(p);
        if (d >= 0.0 && d < best) best = d;
    }
    return best;
}

TEST(Adapter210ChainTest, CutEndsJoinOnlyAcrossTheirOwnGap) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    constexpr int kCount = 4;
    const double length = 50.0 * kCount;
    BodyRef floor = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(length, 0, 0),
                                                                   Krx3DPoint(0, 50, 0), Krx3DPoint(length, 50, 0)));
    BodyRef wall = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(length, 0, 0),
                                                                  Krx3DPoint(0, 0, 50), Krx3DPoint(length, 0, 50)));
    std::vector<BodyRef> strips;
    std::vector<double> radii;
    HevKrTopAdapterOperator::ElementList elements;
    for (int i = 0; i < kCount; ++i) {
        const double x0 = 50.0 * i;
        const bool low = i % 2 == 0;  // its partner follows: the low part stays
        const double r = low ? 5.0 : 8.0;
        BodyRef strip = UtilityTest::SurfaceBody(EdgeStrip(r, x0, x0 + 50.0));
        strips.push_back(strip);
        radii.push_back(r);
        HevKrRefPtr<HevKrTopAdapterElement> e;
        CreateTopAdapterElement(e, config.Get());
        e->SetFilletFace(ObjectRef(strip.Get()), i);
        e->SetSwitchUV(true);
        e->SetReferenceFace(FirstFace(strip));
        const bool growing = SidesGrow(strip, 0);
        const double f = low ? 0.8 : 0.2;
        const double t = growing ? f : 1.0 - f;
        e->SetTrimParameters(t, t, 0, 0);
        e->SetOrientation(low == growing ? 1 : -1);
        e->SetContinuity(1);
        elements.push_back(e);
    }
    HevKrTopAdapterOperator210 op(config.Get());
    SetUpAdapter(op, {ObjectRef(floor.Get()), ObjectRef(wall.Get())}, elements);
    unsigned char notImplemented = 1;
    ASSERT_TRUE(op.Run(notImplemented));
    EXPECT_EQ(notImplemented, 0);

    // Every piece of the boundary (cuts and connections) lies within one
    // of the two gaps.
    ObjectList boundaries;
    op.GetBoundaries(boundaries);
    ASSERT_FALSE(boundaries.empty());
    for (std::size_t k = 0; k < boundaries.size(); ++k) {
        const BodyRef piece(dynamic_cast<HevKrTopBody*>(boundaries[k].Get()));
        ASSERT_TRUE(piece) << k;
        Krx3DBox box;
        piece->GetEdgesBoundingBox(box);
        ASSERT_FALSE(box.IsEmpty()) << k;
        double x0, x1, y0, y1, z0, z1;
        box.GetLimits(x0, x1, y0, y1, z0, z1);
        const bool firstGap = x0 > 40.0 - 1e-3 && x1 < 60.0 + 1e-3;
        const bool secondGap = x0 > 140.0 - 1e-3 && x1 < 160.0 + 1e-3;
        EXPECT_TRUE(firstGap || secondGap) << k << ": x in [" << x0 << ", " << x1 << "]";
    }

    // Two separate gaps are no single closed hole: no fill (their pieces do
    // not chain into one loop), and the supports are all met.
    const AdapterStatistics stats = StatisticsOf(op);
    EXPECT_EQ(stats.fillStatus, 2);
    EXPECT_EQ(stats.violations, 0);

    // The result keeps the four strips, each valid and ending at its cut:
    // inside each kept part the strip is on the result, in the middle of a
    // gap it is not, and 0.5 beyond a cut the nearest result point is the
    // cut at 0.5.
    const ObjectRef result = op.GetResult();
    ASSERT_TRUE(result);
    const ON_Brep* brep = OperatorTest::BrepOf(result.Get());
    ASSERT_NE(brep, nullptr);
    ASSERT_EQ(brep->m_F.Count(), kCount);
    ExpectFacesValidForPeer(*brep);
    const BodyRef resultBody(dynamic_cast<HevKrTopBody*>(result.Get()));
    ASSERT_TRUE(resultBody);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    resultBody->GetFaces(faces);
    const double approxTolerance = 0.01;
    for (int i = 0; i < kCount; ++i) {
        const double x0 = 50.0 * i;
        const bool low = i % 2 == 0;
        const double cut = low ? x0 + 40.0 : x0 + 10.0;
        const double inside = low ? cut - 5.0 : cut + 5.0;
        const double beyond = low ? cut + 0.5 : cut - 0.5;
        const double gapMiddle = low ? x0 + 50.0 : x0;
        for (double phi : {0.2, 0.785, 1.35}) {
            EXPECT_LT(ResultDistance(faces, OnEdgeRound(radii[i], inside, phi)), 1e-4) << i << " " << phi;
            EXPECT_NEAR(ResultDistance(faces, OnEdgeRound(radii[i], beyond, phi)), 0.5, approxTolerance)
                << i << " " << phi;
            EXPECT_GT(ResultDistance(faces, OnEdgeRound(radii[i], gapMiddle, phi)), 2.0) << i << " " << phi;
        }
    }
}

}  // namespace chain_along_one_edge

}  // namespace adapter210_box_corner_test
