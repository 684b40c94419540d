// The boundary search: free edges of a body joined into loops, the longest
// marked outer. Loop lengths and positions are checked against the brep's
// own one-trim edges, measured independently of the operator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopBoundaryOperator.h"
#include "operators/profile/HevKrTopBoundaryOperatorImpl.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopWireImpl.h"

namespace {

// Both hooks release the HevKrTopFactory instance, before and after each test, so a factory set up
// by one test is not carried into the next.
class BoundaryOperator : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    // The brep's ownership passes from the maker's smart pointer through release() to the Owning
    // geometry reference, so nothing in this helper deletes it. The body itself comes back through
    // the out parameter of CreateBodyImplFromHolder.
    static HevKrRefPtr<HevKrTopBodyImpl> BrepBody(OrvaneTestBreps::Kind kind) {
        HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(nullptr, false);
        HevKrRefPtr<HevKrTopBodyImpl> out;
        CreateBodyImplFromHolder(factory.Get(), out,
                                 GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(kind).brep.release()));
        return out;
    }
};

// A null curve or a failed measurement counts as 0.0, so it shows up as a wrong sum in the
// comparing test instead of a crash.
double CurveLength(const ON_Curve* curve) {
    double length = 0.0;
    return curve != nullptr && curve->GetLength(&length) ? length : 0.0;
}

// Sums the curves of wire 0 only, and gives 0.0 when the chain has no such wire. Senses are not
// needed here, because a curve is equally long in both directions.
double LoopLength(const HevKrTopBodyImpl& chain) {
    HevKrRefPtr<HevKrTopWireImpl> wire;
    chain.GetWire(wire, 0);
    if (!wire) return 0.0;
    double total = 0.0;
    for (const auto& c : wire->GetCurves()) total += CurveLength(c.Get());
    return total;
}

// Lengths of the brep's one-trim edges, per loop of its single face.
std::vector<double> NakedLoopLengths(const ON_Brep& brep) {
    std::vector<double> lengths;
    for (int li = 0; li < brep.m_L.Count(); ++li) {
        // Each loop gets an entry, in m_L order, even one without free edges, which adds 0.0. The
        // number of entries is therefore the loop count that the hole test compares with the
        // number of chains.
        double total = 0.0;
        for (int k = 0; k < brep.m_L[li].m_ti.Count(); ++k) {
            const ON_BrepEdge* edge = brep.m_T[brep.m_L[li].m_ti[k]].Edge();
            // A singular trim has no edge, hence the null check. An edge with two trims is a seam
            // or is shared, so it is not free and adds nothing.
            if (edge != nullptr && edge->m_ti.Count() == 1) total += CurveLength(edge);
        }
        lengths.push_back(total);
    }
    return lengths;
}

TEST_F(BoundaryOperator, AnUntrimmedFaceHasOneClosedOuterLoop) {
    HevKrRefPtr<HevKrTopBody> plate = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}));
    HevKrTopBoundaryOperator op(nullptr);
    op.SetInput(plate.Get());
    op.SetTolerances(0.01, 0.001);
    ASSERT_TRUE(op.Execute());
    ASSERT_EQ(op.GetBoundaryCount(), 1);
    // The list starts with three null entries, so the size check below fails if GetBoundaries
    // appends to the list or leaves old entries behind.
    std::vector<HevKrRefPtr<HevKrTopBody>> loops(3);
    op.GetBoundaries(loops);
    ASSERT_EQ(loops.size(), 1u);
    HevKrRefPtr<HevKrTopBody> outer;
    op.GetOuterBoundary(outer);
    ASSERT_TRUE(outer);
    // The loop runs round the rectangle: its ends meet, its points lie on the
    // rectangle's sides and it passes every corner.
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    impl = GetTopObjectImpl(outer.Get());
    ASSERT_TRUE(impl);
    HevKrRefPtr<HevKrTopWireImpl> wire;
    impl->GetWire(wire, 0);
    ASSERT_TRUE(wire);
    const auto& curves = wire->GetCurves();
    const auto& senses = wire->GetSenses();
    ASSERT_EQ(curves.size(), senses.size());
    ASSERT_EQ(curves.size(), 4u);
    // A positive sense means the chain runs along the curve, otherwise it runs from the curve's
    // end to its start, so the sense picks which end point meets the neighbour. The modulo pairs
    // curve 3 with curve 0, which makes this a check of closure as well as of the joints between.
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const ON_Curve* a = curves[i].Get();
        const ON_Curve* b = curves[(i + 1) % curves.size()].Get();
        const ON_3dPoint aEnd = senses[i] > 0 ? a->PointAtEnd() : a->PointAtStart();
        const ON_3dPoint bStart = senses[(i + 1) % curves.size()] > 0 ? b->PointAtStart() : b->PointAtEnd();
        EXPECT_LT(aEnd.DistanceTo(bStart), 1e-6) << i;
    }
    // The plate is 4 by 3, so its perimeter is 2 * (4 + 3) = 14.
    EXPECT_NEAR(LoopLength(*impl), 14.0, 1e-9);
    for (const Krx3DPoint& corner : {Krx3DPoint(0, 0, 0), Krx3DPoint(4, 0, 0), Krx3DPoint(0, 3, 0),
                                     Krx3DPoint(4, 3, 0)}) {
        EXPECT_LT(outer->ClosestPoint(corner, nullptr, nullptr, 0.0), 1e-6);
    }
    // The centre is 1.5 from the sides y = 0 and y = 3 and 2 from the other two. A body that still
    // held the face would answer 0 here, so this shows that the outer boundary is made of curves
    // alone.
    EXPECT_GT(outer->ClosestPoint(Krx3DPoint(2, 1.5, 0), nullptr, nullptr, 0.0), 1.5 - 1e-6);
    // The result slot is never touched.
    HevKrRefPtr<HevKrTopObject> slot = plate;
    op.GetResult(slot);
    EXPECT_EQ(slot.Get(), plate.Get());
}

TEST_F(BoundaryOperator, HolesGiveInnerLoopsAndTheLongestIsOuter) {
    for (OrvaneTestBreps::Kind kind : {OrvaneTestBreps::Kind::CylinderWithHole,
                                       OrvaneTestBreps::Kind::FaceWithTwoHoles}) {
        SCOPED_TRACE(OrvaneTestBreps::KindName(kind));
        HevKrRefPtr<HevKrTopBodyImpl> body = BrepBody(kind);
        // The reference lengths are read from the body's own brep before the operator runs on it.
        const std::vector<double> expected = NakedLoopLengths(*body->GetBrep());
        HevKrTopBoundaryOperatorImpl op(body.Get(), nullptr);
        op.SetTolerances(0.01, 0.001);
        ASSERT_TRUE(op.Run());
        HevKrTopBoundaryOperatorImpl::BodyList chains;
        op.GetChains(chains);
        ASSERT_EQ(chains.size(), expected.size());
        std::vector<double> got;
        for (const auto& c : chains) got.push_back(LoopLength(*c));
        // Chains need not come in the order of the brep's loops, so sorted copies are compared.
        // The unsorted list must stay as it is, since the outer index below refers to the order of
        // the chains.
        std::vector<double> a = got, b = expected;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-6 * b[i]);
        const int outer = op.GetOuterIndex();
        ASSERT_GE(outer, 0);
        ASSERT_LT(outer, static_cast<int>(chains.size()));
        // Exact equality is fine, because the maximum is picked from the very same numbers. Two
        // equally long loops would satisfy it with either index.
        EXPECT_EQ(got[outer], *std::max_element(got.begin(), got.end()));
        HevKrRefPtr<HevKrTopBodyImpl> outerChain;
        op.GetOuterChain(outerChain);
        EXPECT_EQ(outerChain.Get(), chains[outer].Get());
        // Starts with one null entry, so a leftover would make the count differ from the number of
        // chains less the outer one.
        HevKrTopBoundaryOperatorImpl::BodyList inner(1);
        op.GetInnerChains(inner);
        EXPECT_EQ(inner.size(), chains.size() - 1);
        EXPECT_TRUE(std::find(inner.begin(), inner.end(), outerChain) == inner.end());
        // No journal history: the boundary-edge lists stay as they were.
        HevKrTopBoundaryOperatorImpl::EdgeList edges;
        op.GetOuterBoundaryEdges(edges);
        op.GetInnerBoundaryEdges(0, edges);
        EXPECT_TRUE(edges.empty());
    }
}

// A closed body has no free edge, and an empty or missing input none
// either: false with no loops, the accessors leave their outputs alone.
TEST_F(BoundaryOperator, NoFreeEdgesOrNoInputFail) {
    HevKrTopBoundaryOperatorImpl closed(BrepBody(OrvaneTestBreps::Kind::Box).Get(), nullptr);
    EXPECT_FALSE(closed.Run());
    EXPECT_EQ(closed.GetChainCount(), 0);
    HevKrTopBoundaryOperatorImpl none(nullptr, nullptr);
    EXPECT_FALSE(none.Run());

    HevKrTopBoundaryOperator shell(nullptr);
    // Execute is called before SetInput, so this is the case of an operator without a body.
    EXPECT_FALSE(shell.Execute());
    HevKrRefPtr<HevKrTopBody> kept = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
    HevKrRefPtr<HevKrTopBody> outer = kept;
    shell.GetOuterBoundary(outer);
    EXPECT_EQ(outer.Get(), kept.Get());
    // Unlike the outer slot above, which keeps the body it came with, the list passed to
    // GetBoundaries is emptied when there are no loops.
    std::vector<HevKrRefPtr<HevKrTopBody>> loops{kept};
    shell.GetBoundaries(loops);
    EXPECT_TRUE(loops.empty());
    EXPECT_EQ(shell.GetBoundaryCount(), 0);
    // A freshly made body carries no geometry, which is a different case from having no input, and
    // must fail in the same way.
    shell.SetInput(HevKrMakeRef<HevKrTopBody>().Get());
    EXPECT_FALSE(shell.Execute());
}

}  // namespace
