// The ring way of the adapter run: four round strips of radius 5 along the
// four top edges of a box (top face z = 0 over [0, 100] x [0, 100]), one
// after the other around the top face, given without supports. Strips 0
// and 1 are cut back 20 before the corner they share, strips 2 and 3
// likewise at theirs, so the cuts follow each other around the ring. With
// no support contact the run joins each element to its successor; every
// kept strip is a valid body that ends at its relimit points and keeps the
// part asked for, and the boundary of cuts and connections runs through
// every cut end.
#include "operators/segments/HevKrTopAdapterElement210.h"
#include "operators/segments/HevKrTopAdapterOperator210.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/HevKrExtractGeometry.h"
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

namespace adapter210_ring_test {

using ObjectRef = HevKrTopAdapterOperator::ObjectRef;
using ObjectList = HevKrTopAdapterOperator::ObjectList;
using BodyRef = HevKrRefPtr<HevKrTopBody>;
using adapter210_test::FaceDistance;
using adapter210_test::FirstFace;
using adapter210_test::FirstSideCurve;

constexpr double kRadius = 5.0;
constexpr double kSide = 100.0;

// One top edge of the box: it runs from `from` along `along` (a unit axis
// direction), and `out` is the outward normal of its side face.
struct TopEdge {
    Krx3DPoint from;
    Krx3DPoint along;
    Krx3DPoint out;
};

// Counter-clockwise around the top face, seen from above.
const TopEdge kEdges[4] = {
    {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, -1, 0)},
    {Krx3DPoint(kSide, 0, 0), Krx3DPoint(0, 1, 0), Krx3DPoint(1, 0, 0)},
    {Krx3DPoint(kSide, kSide, 0), Krx3DPoint(-1, 0, 0), Krx3DPoint(0, 1, 0)},
    {Krx3DPoint(0, kSide, 0), Krx3DPoint(0, -1, 0), Krx3DPoint(-1, 0, 0)},
};

Krx3DPoint Combine(const TopEdge& e, double s, double outward, double up) {
    return Krx3DPoint(e.from[0] + s * e.along[0] + outward * e.out[0],
                      e.from[1] + s * e.along[1] + outward * e.out[1], e.from[2] + s * e.along[2] + up);
}

// The round of the edge: a quarter circle about the line 5 inside the side
// face and 5 below the top, from the top contact to the side contact.
HevKrRefPtr<KrxNurbsDiPar> EdgeRound(const TopEdge& e) {
    const double w = std::sqrt(0.5);
    const double arc[3][3] = {{-kRadius, 0.0, 1.0}, {0.0, 0.0, w}, {0.0, -kRadius, 1.0}};
    std::vector<double> values;
    for (double s : {0.0, kSide}) {
        for (const auto& a : arc) {
            const Krx3DPoint q = Combine(e, s, a[0], a[1]);
            values.insert(values.end(), {a[2] * q[0], a[2] * q[1], a[2] * q[2], a[2]});
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(2, 0.0, kSide, 0.001),
                                       KrxKnotVector(3, 0.0, 1.0, 0.001), 4, true);
}

// The point of the round at station s and angle phi (0 top contact, pi/2
// side contact).
Krx3DPoint OnRound(const TopEdge& e, double s, double phi) {
    return Combine(e, s, -kRadius + kRadius * std::sin(phi), -kRadius + kRadius * std::cos(phi));
}

double Station(const TopEdge& e, const Krx3DPoint& p) {
    return (p[0] - e.from[0]) * e.along[0] + (p[1] - e.from[1]) * e.along[1] + (p[2] - e.from[2]) * e.along[2];
}

// Whether the strip's first side curve runs with the edge.
bool SidesRunWithTheEdge(const BodyRef& strip, const TopEdge& e) {
    const BodyRef s1 = FirstSideCurve(strip);
    if (!s1) return true;
    Krx3DPoint p, q;
    s1->GetEndPoints(p, q);
    return Station(e, q) > Station(e, p);
}


bool ValidForPeer(const ObjectRef& object, std::string& why) {
    const ON_Brep* brep = OperatorTest::BrepOf(object.Get());
    if (brep == nullptr) {
        why = "no brep";
        return false;
    }
    TopoDS_Shape shape;
    if (!zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) return false;
    return BRepCheck_Analyzer(shape).IsValid();
}

TEST(Adapter210RingTest, RoundsAroundATopFaceKeepTheirPartsUpToTheCuts) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrTopAdapterOperator210 op(config.Get());
    const double approxTolerance = 0.01;
    // Strips 0 and 2 are cut 20 before their end corner and keep the part
    // before the cut; strips 1 and 3 are cut 20 after their start corner
    // and keep the part after it.
    const double cutStation[4] = {80.0, 20.0, 80.0, 20.0};
    const bool keepBefore[4] = {true, false, true, false};
    std::vector<BodyRef> rounds;
    HevKrTopAdapterOperator::ElementList elements;
    for (int k = 0; k < 4; ++k) {
        BodyRef round = UtilityTest::SurfaceBody(EdgeRound(kEdges[k]));
        rounds.push_back(round);
        HevKrRefPtr<HevKrTopAdapterElement> e;
        CreateTopAdapterElement(e, config.Get());
        e->SetFilletFace(ObjectRef(round.Get()), k);
        e->SetSwitchUV(true);
        e->SetReferenceFace(FirstFace(round));
        const bool with = SidesRunWithTheEdge(round, kEdges[k]);
        const double f = cutStation[k] / kSide;
        const double t = with ? f : 1.0 - f;
        e->SetTrimParameters(t, t, 0, 0);
        e->SetOrientation(keepBefore[k] == with ? 1 : -1);
        e->SetContinuity(1);
        elements.push_back(e);
    }
    op.SetElements(elements, 1);
    op.SetParameters(6, 0, 0.01, 0.5, 0.1, 0.00872664626, 0.00872664626, 0);
    op.SetTolerances(1.0, 0.05, 0.5, approxTolerance, 0.1, 0.1);
    unsigned char notImplemented = 1;
    ASSERT_TRUE(op.Run(notImplemented));
    EXPECT_EQ(notImplemented, 0);
    ASSERT_EQ(op.GetElements().size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const TopEdge& edge = kEdges[k];
        auto* e = dynamic_cast<HevKrTopAdapterElement210*>(op.GetElements()[k].Get());
        ASSERT_NE(e, nullptr);
        // The relimit points lie on the round at the cut station, and the
        // cut ends at them.
        Krx3DPoint p1, p2, c1, c2;
        e->GetTrimPoints(p1, p2);
        e->GetCutEndPoints(c1, c2);
        EXPECT_NEAR(Station(edge, p1), cutStation[k], 1e-6) << k;
        EXPECT_NEAR(Station(edge, p2), cutStation[k], 1e-6) << k;
        EXPECT_LT(FaceDistance(ObjectRef(rounds[k].Get()), p1), 1e-6) << k;
        EXPECT_LT(c1.DistanceTo(p1), approxTolerance) << k;
        EXPECT_LT(c2.DistanceTo(p2), approxTolerance) << k;
        // The kept strip is valid, holds the part asked for up to the cut
        // and none of the other part: 0.5 beyond the cut the nearest point
        // is on the circular cut, 0.5 away.
        const ObjectRef& strip = e->GetRelimitedStrip();
        ASSERT_TRUE(strip) << k;
        std::string why;
        EXPECT_TRUE(ValidForPeer(strip, why)) << k << " " << why;
        const double inward = keepBefore[k] ? -1.0 : 1.0;
        for (double phi : {0.2, 0.785, 1.35}) {
            EXPECT_LT(FaceDistance(strip, OnRound(edge, cutStation[k] + 30.0 * inward, phi)), 1e-4) << k;
            EXPECT_LT(FaceDistance(strip, OnRound(edge, cutStation[k] + 0.5 * inward, phi)), 1e-4) << k;
            EXPECT_NEAR(FaceDistance(strip, OnRound(edge, cutStation[k] - 0.5 * inward, phi)), 0.5,
                        approxTolerance)
                << k << " " << phi;
            EXPECT_GT(FaceDistance(strip, OnRound(edge, cutStation[k] - 15.0 * inward, phi)), 10.0) << k;
        }
    }
    // Each element is joined to its successor: the assembled boundary of
    // cuts and connections passes through every cut end, and with eight
    // sides it is no four-sided hole, so the fill says so. The strips are
    // separate bodies and nothing was trimmed, so without a fill the run
    // leaves no result (the kept strips stay with their elements).
    ObjectList boundaries;
    op.GetBoundaries(boundaries);
    ASSERT_FALSE(boundaries.empty());
    auto boundaryDistance = [&](const Krx3DPoint& p) {
        double best = 1e30;
        for (const ObjectRef& piece : boundaries) {
            const BodyRef body(dynamic_cast<HevKrTopBody*>(piece.Get()));
            if (!body) continue;
            const double d = body->ClosestPoint(p, nullptr, nullptr, 0.0);
            if (d >= 0.0 && d < best) best = d;
        }
        return best;
    };
    for (int k = 0; k < 4; ++k) {
        auto* e = dynamic_cast<HevKrTopAdapterElement210*>(op.GetElements()[k].Get());
        Krx3DPoint c1, c2;
        e->GetCutEndPoints(c1, c2);
        EXPECT_LT(boundaryDistance(c1), approxTolerance) << k;
        EXPECT_LT(boundaryDistance(c2), approxTolerance) << k;
        EXPECT_LT(boundaryDistance(OnRound(kEdges[k], cutStation[k], 0.785)), approxTolerance) << k;
    }
    double deviation = 0.0, angleDeviation = 0.0, normalDeviation = 0.0, internalDeviation = 0.0;
    int resultFaces = 0, segmentsU = 0, segmentsV = 0, controlPoints = 0, badPolygons = 0, conflicts = 0;
    int violations = -1, boundaryCount = 0, fillStatus = -1;
    op.GetStatistics(deviation, angleDeviation, normalDeviation, resultFaces, segmentsU, segmentsV, controlPoints,
                     badPolygons, conflicts, internalDeviation, violations, boundaryCount, fillStatus);
    EXPECT_EQ(fillStatus, 1);
    EXPECT_NE(boundaryCount, 4);
    EXPECT_FALSE(op.GetResult());
}

}  // namespace adapter210_ring_test
