// Support preparation: periodic faces and edges cut into non-periodic
// pieces, faces with inexact trims rebuilt.
#include "operators/base/HevKrSupportPreparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "operators/base/tests/UtilityTestSupport.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

const double kSupportPreparationPi = 3.141592653589793;

// A closed ring about the z axis, periodic in u (quadratic, uniform knots,
// the first two control columns repeated), v in [0, 1] up to z = 1.5.
ON_NurbsSurface* PeriodicRing() {
    auto* s = new ON_NurbsSurface(3, false, 3, 2, 7, 2);
    for (int i = 0; i < 8; ++i) s->SetKnot(0, i, static_cast<double>(i));
    s->SetKnot(1, 0, 0.0);
    s->SetKnot(1, 1, 1.0);
    for (int i = 0; i < 7; ++i) {
        const double a = 2.0 * kSupportPreparationPi * (i % 5) / 5.0;
        const double r = 2.0 + 0.3 * ((i % 5) % 2);
        s->SetCV(i, 0, ON_3dPoint(r * std::cos(a), r * std::sin(a), 0.0));
        s->SetCV(i, 1, ON_3dPoint(r * std::cos(a), r * std::sin(a), 1.5));
    }
    return s;
}

class SupportPreparation : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    static HevKrRefPtr<HevKrTopBody> RingBody() {
        std::unique_ptr<ON_NurbsSurface> ring(PeriodicRing());
        ON_Brep brep;
        brep.NewFace(*ring);
        return UtilityTest::BrepBody(brep);
    }
    static HevKrRefPtr<HevKrTopFace> FirstFace(const HevKrRefPtr<HevKrTopBody>& body) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        return faces.empty() ? nullptr : faces.front();
    }
};

// The two pieces of the ring are not periodic and cover it: every point of
// the ring lies on one of them.
TEST_F(SupportPreparation, APeriodicFaceIsCutIntoTwoPieces) {
    HevKrRefPtr<HevKrTopBody> ring = RingBody();
    ASSERT_TRUE(ring);
    HevKrRefPtr<HevKrTopFace> face = FirstFace(ring);
    ASSERT_TRUE(face);
    ASSERT_TRUE(face->IsPeriodic());
    std::unique_ptr<ON_NurbsSurface> reference(PeriodicRing());
    for (bool split : {false, true}) {
        std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
        MakeSurfaceBodiesByFitting(face, pieces, split);
        ASSERT_EQ(pieces.size(), 2u);
        for (const auto& p : pieces) EXPECT_FALSE(FirstFace(p)->IsPeriodic());
        for (int i = 0; i <= 20; ++i) {
            const ON_3dPoint q = reference->PointAt(2.0 + 3.0 * i / 20.0, 0.3);
            const Krx3DPoint k(q.x, q.y, q.z);
            const double d = std::min(pieces[0]->ClosestPoint(k, nullptr, nullptr, 0.0),
                                      pieces[1]->ClosestPoint(k, nullptr, nullptr, 0.0));
            EXPECT_LT(d, 1e-6) << i;
        }
    }
}

// The two pieces join again into one body of two faces on the ring, with
// or without the split flag.
TEST_F(SupportPreparation, APeriodicFaceBecomesTwoJoinedFaces) {
    HevKrRefPtr<HevKrTopBody> ring = RingBody();
    std::unique_ptr<ON_NurbsSurface> reference(PeriodicRing());
    for (bool split : {false, true}) {
        HevKrRefPtr<HevKrTopBody> out;
        ASSERT_TRUE(SplitPeriodicFacesAndEdges(ring, out, split)) << split;
        ASSERT_TRUE(out);
        EXPECT_EQ(out->GetNumberOfFaces(), 2);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        out->GetFaces(faces);
        for (const auto& f : faces) EXPECT_FALSE(f->IsPeriodic());
        for (int i = 0; i <= 20; ++i) {
            const ON_3dPoint q = reference->PointAt(2.0 + 3.0 * i / 20.0, 0.7);
            EXPECT_LT(out->ClosestPoint(Krx3DPoint(q.x, q.y, q.z), nullptr, nullptr, 0.0), 1e-6) << i;
        }
        // The two faces share their cut edges: the joined body has inner edges.
        std::vector<HevKrRefPtr<HevKrTopCell>> inner;
        out->GetInnerCells(1, inner);
        EXPECT_FALSE(inner.empty());
    }
    // The input keeps its one periodic face.
    EXPECT_EQ(ring->GetNumberOfFaces(), 1);
    EXPECT_TRUE(FirstFace(ring)->IsPeriodic());
}

TEST_F(SupportPreparation, APeriodicCurveIsCutIntoTwoCurves) {
    // A closed periodic quadratic curve, the first two points repeated.
    auto* c = new ON_NurbsCurve(3, false, 3, 6);
    for (int i = 0; i < 7; ++i) c->SetKnot(i, static_cast<double>(i));
    const ON_3dPoint ring[4] = {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}};
    for (int i = 0; i < 6; ++i) c->SetCV(i, ring[i % 4]);
    ASSERT_TRUE(c->IsPeriodic());
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromHolder(factory->GetImpl(), impl, GeometryRef<ON_Curve>::Owning(c));
    HevKrRefPtr<HevKrTopBody> body = factory->WrapBody(impl.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdgesWithSenses(edges, 0);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_TRUE(edges[0]->IsPeriodic());
    std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
    MakeCurveBodiesByFitting(edges[0], pieces, false);
    ASSERT_EQ(pieces.size(), 2u);
    Krx3DPoint s0, e0, s1, e1;
    pieces[0]->GetEndPoints(s0, e0);
    pieces[1]->GetEndPoints(s1, e1);
    EXPECT_NEAR(e0.DistanceTo(s1), 0.0, 1e-9);
    EXPECT_NEAR(e1.DistanceTo(s0), 0.0, 1e-9);
}

TEST_F(SupportPreparation, NothingPeriodicBuildsNothing) {
    HevKrRefPtr<HevKrTopBody> box = UtilityTest::BrepBody(*OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep);
    HevKrRefPtr<HevKrTopBody> out = box;
    EXPECT_FALSE(SplitPeriodicFacesAndEdges(box, out, false));
    EXPECT_FALSE(out);
    EXPECT_FALSE(SplitPeriodicFacesAndEdges(HevKrRefPtr<HevKrTopBody>(), out, true));
    std::vector<HevKrRefPtr<HevKrTopBody>> pieces(3);
    MakeSurfaceBodiesByFitting(HevKrRefPtr<HevKrTopFace>(), pieces, false);
    EXPECT_TRUE(pieces.empty());
}

// A plate whose first vertex moved off its trims by the gap.
HevKrRefPtr<HevKrTopBody> PlateWithGap(double gap) {
    ON_NurbsSurface s(3, false, 2, 2, 2, 2);
    s.SetKnot(0, 0, 0.0);
    s.SetKnot(0, 1, 1.0);
    s.SetKnot(1, 0, 0.0);
    s.SetKnot(1, 1, 1.0);
    s.SetCV(0, 0, ON_3dPoint(0, 0, 0));
    s.SetCV(1, 0, ON_3dPoint(4, 0, 0));
    s.SetCV(0, 1, ON_3dPoint(0, 3, 0));
    s.SetCV(1, 1, ON_3dPoint(4, 3, 0));
    ON_Brep brep;
    brep.NewFace(s);
    brep.m_V[0].point.z += gap;
    return UtilityTest::BrepBody(brep);
}

TEST_F(SupportPreparation, OnlyFacesWithTrimGapsOfAtLeastTheToleranceAreRebuilt) {
    for (double gap : {0.0, 0.005}) {
        HevKrRefPtr<HevKrTopBody> body = PlateWithGap(gap);
        HevKrRefPtr<HevKrTopBody> out;
        RebuildFacesWithInexactTrims(out, nullptr, nullptr, body, 1, 0.1);
        EXPECT_EQ(out, body) << gap;
    }
    HevKrRefPtr<HevKrTopBody> body = PlateWithGap(0.02);
    EXPECT_FALSE(FirstFace(body)->IsTrimGapBelow(0.01));
    HevKrRefPtr<HevKrTopBody> out;
    RebuildFacesWithInexactTrims(out, nullptr, nullptr, body, 1, 0.1);
    ASSERT_TRUE(out);
    EXPECT_NE(out, body);
    ASSERT_EQ(out->GetNumberOfFaces(), 1);
    EXPECT_TRUE(FirstFace(out)->IsTrimGapBelow(0.01));
    // The rebuilt face covers the plate.
    EXPECT_NEAR(FirstFace(out)->GetArea(), 12.0, 1e-6);
    // The input keeps its gap.
    EXPECT_FALSE(FirstFace(body)->IsTrimGapBelow(0.01));
    RebuildFacesWithInexactTrims(out, nullptr, nullptr, HevKrRefPtr<HevKrTopBody>(), 1, 0.1);
    EXPECT_FALSE(out);
}

}  // namespace
