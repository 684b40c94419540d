// Trimming a body by a cutter brep: which host operation runs, with which
// cutter, and what becomes of the pieces it answers. The host's answers are
// prepared through the stand-in's seam.
#include "operators/profile/HevKrTopTrimBodyAtBRep.h"
#include "operators/profile/HevKrTopTrimBodyAtBRepImpl.h"

#include <gtest/gtest.h>

#include <vector>

#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopFace.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

// Runs the body trim on a box and a plate with two holes, mostly against host answers queued
// beforehand. Prepare must be called before the run: it queues one answer and a hook that, during
// the host call, notes the address and face flags of the cutter brep passed in. The tests then
// compare these notes with cutterBrep and with flags read before the run, which tells a cutter
// handed over as it is from a flipped copy. TheBoxCutByAPlateThroughTheHost queues nothing, so its
// areas and points come from a computed trim.
class TrimBodyAtBRep : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared here and again in TearDown, so an answer that one test queued but never used
        // cannot be given to the next test's host call.
        zh::ClearPreparedResults();
        factory = CreateTopFactoryImpl(nullptr, false);
        OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
        CreateBodyImplFromHolder(factory.Get(), body, GeometryRef<ON_Brep>::Owning(new ON_Brep(*box.brep)));
        OrvaneTestBreps::Twins face = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
        // The cutter body owns this brep; the raw pointer is kept only to compare addresses and
        // read flags while that body lives.
        cutterBrep = new ON_Brep(*face.brep);
        CreateBodyImplFromHolder(factory.Get(), cutter, GeometryRef<ON_Brep>::Owning(cutterBrep));
    }
    void TearDown() override { zh::ClearPreparedResults(); }

    // Prepares `count` pieces (copies of the box) for the operation and
    // records the cutter's face orientations it is called with.
    void Prepare(zh::HostOp op, int count) {
        zh::PreparedResult r;
        // A trim reports its piece count as the value, while a split reports 1 and its pieces are
        // counted from the list: three split pieces give value 1 and three breps.
        r.value = op == zh::HostOp::BrepTrim ? count : 1;
        for (int i = 0; i < count; ++i)
            r.breps.Append(new ON_Brep(*OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep));
        // The flags are copied during the call because a flipped copy may be gone once the run
        // ends. Input 1 is the cutter; with fewer than two inputs seenCutter is null and
        // seenReversed stays empty.
        r.inspect_breps = [this](ON_SimpleArray<ON_Brep*>& inputs) {
            seenReversed.clear();
            seenCutter = inputs.Count() > 1 ? inputs[1] : nullptr;
            if (seenCutter)
                for (int i = 0; i < seenCutter->m_F.Count(); ++i) seenReversed.push_back(seenCutter->m_F[i].m_bRev);
        };
        zh::PrepareNextResult(op, std::move(r));
    }

    // Reads the fixture's own cutter at the moment of the call, so one result taken before a run
    // and one after show whether the run changed it.
    std::vector<bool> CutterReversed() const {
        std::vector<bool> out;
        for (int i = 0; i < cutterBrep->m_F.Count(); ++i) out.push_back(cutterBrep->m_F[i].m_bRev);
        return out;
    }

    HevKrRefPtr<HevKrTopFactoryImpl> factory;
    HevKrRefPtr<HevKrTopBodyImpl> body, cutter;
    ON_Brep* cutterBrep = nullptr;
    // Compare this address only, never follow it after a run: it may have pointed to a temporary
    // copy.
    const ON_Brep* seenCutter = nullptr;
    std::vector<bool> seenReversed;
};

TEST_F(TrimBodyAtBRep, PositiveSideTrimsWithTheCutterAsItIs) {
    const std::vector<bool> before = CutterReversed();
    Prepare(zh::HostOp::BrepTrim, 1);
    // SetSide is not called, so this also pins the default side as the positive one.
    HevKrTopTrimBodyAtBRepImpl op(body.Get(), cutter.Get());
    ASSERT_TRUE(op.Run());
    EXPECT_EQ(seenCutter, cutterBrep);
    EXPECT_EQ(seenReversed, before);
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
    op.GetResults(pieces);
    EXPECT_EQ(pieces.size(), 1u);
}

TEST_F(TrimBodyAtBRep, NegativeSideTrimsWithAFlippedCopyAndLeavesTheCutter) {
    const std::vector<bool> before = CutterReversed();
    Prepare(zh::HostOp::BrepTrim, 2);
    HevKrTopTrimBodyAtBRepImpl op(body.Get(), cutter.Get());
    op.SetSide(-1);
    ASSERT_TRUE(op.Run());
    EXPECT_NE(seenCutter, cutterBrep);
    // The sizes must agree first, as the loop indexes both lists; then each flag has to differ,
    // since a flip that missed one face would leave a cutter of mixed orientation.
    ASSERT_EQ(seenReversed.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NE(seenReversed[i], before[i]) << i;
    EXPECT_EQ(CutterReversed(), before);
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
    op.GetResults(pieces);
    EXPECT_EQ(pieces.size(), 2u);
}

TEST_F(TrimBodyAtBRep, SideZeroSplitsAndKeepsEveryPiece) {
    // The count is compared with one taken here, so trims run by earlier tests do not matter.
    const int trims = zh::CallCount(zh::HostOp::BrepTrim);
    Prepare(zh::HostOp::BrepSplit, 3);
    HevKrTopTrimBodyAtBRepImpl op(body.Get(), cutter.Get());
    op.SetSide(0);
    ASSERT_TRUE(op.Run());
    EXPECT_EQ(zh::CallCount(zh::HostOp::BrepTrim), trims);
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
    op.GetResults(pieces);
    EXPECT_EQ(pieces.size(), 3u);
}

TEST_F(TrimBodyAtBRep, ACurveCutterOrMissingInputGivesNothing) {
    HevKrRefPtr<HevKrTopBodyImpl> curve;
    CreateBodyImplFromHolder(factory.Get(), curve,
                             GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1))));
    HevKrTopTrimBodyAtBRepImpl op(body.Get(), curve.Get());
    EXPECT_FALSE(op.Run());
    HevKrTopTrimBodyAtBRepImpl noCutter(body.Get(), nullptr);
    EXPECT_FALSE(noCutter.Run());
    // A host that answers no piece.
    zh::PreparedResult r;
    // A zero count with an empty list: the host call itself is answered, but there is no piece to
    // hand out, so Run has to be false.
    r.value = 0;
    zh::PrepareNextResult(zh::HostOp::BrepTrim, std::move(r));
    HevKrTopTrimBodyAtBRepImpl nothing(body.Get(), cutter.Get());
    EXPECT_FALSE(nothing.Run());
}

// The handle: pieces listed one by one, a single piece handed out as it is.
TEST_F(TrimBodyAtBRep, TheHandleListsAndHandsOutPieces) {
    // This local handle factory hides the fixture's member of the same name, which built the
    // bodies wrapped below.
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrTopBody> bodyHandle = factory->WrapBody(body.Get());
    HevKrRefPtr<HevKrTopBody> cutterHandle = factory->WrapBody(cutter.Get());
    Prepare(zh::HostOp::BrepTrim, 2);
    HevKrTopTrimBodyAtBRep two(bodyHandle, cutterHandle);
    two.SetSide(-1);
    two.SetTolerance(0.02);
    ASSERT_TRUE(two.Execute());
    // Starts with five null entries, so a size of 2 afterwards proves the list is replaced;
    // appending would give 7.
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces(5);
    two.GetResults(pieces);
    EXPECT_EQ(pieces.size(), 2u);

    Prepare(zh::HostOp::BrepTrim, 1);
    HevKrTopTrimBodyAtBRep one(bodyHandle, cutterHandle);
    ASSERT_TRUE(one.Execute());
    // Starts as the input body, so the inequality below shows that GetResult really wrote a new
    // object.
    HevKrRefPtr<HevKrTopObject> result(bodyHandle);
    one.GetResult(result);
    ASSERT_TRUE(result);
    EXPECT_NE(result.Get(), bodyHandle.Get());
    EXPECT_TRUE(HevKrIsA<HevKrTopBody>(result.Get()));

    HevKrTopTrimBodyAtBRep empty(bodyHandle, HevKrRefPtr<HevKrTopBody>());
    EXPECT_FALSE(empty.Execute());
    // The result still holds the piece from the run above, and the list its two pieces; a failed
    // run must empty both rather than leave stale ones.
    empty.GetResult(result);
    EXPECT_FALSE(result);
    empty.GetResults(pieces);
    EXPECT_TRUE(pieces.empty());
}

TEST_F(TrimBodyAtBRep, TheWireAtEdgeHandleLeavesTheCallersResult) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrTopObject> wire(factory->WrapBody(body.Get()));
    HevKrRefPtr<HevKrTopObject> edge(factory->WrapBody(cutter.Get()));
    HevKrTopTrimWireAtEdge op(wire, edge, HevKrRefPtr<HevKrTopObject>(), nullptr);
    op.SetTolerance(0.02);
    op.SetMode(0);
    EXPECT_FALSE(op.Execute());
    // Set to a known object first: unlike the body trim's handle, this one leaves the caller's
    // reference untouched after a failed run.
    HevKrRefPtr<HevKrTopObject> result = wire;
    op.GetResult(result);
    EXPECT_EQ(result, wire);
    HevKrTopTrimWireAtEdge none(HevKrRefPtr<HevKrTopObject>(), edge, HevKrRefPtr<HevKrTopObject>(), nullptr);
    EXPECT_FALSE(none.Execute());
}

// Through the host's real trim: the box cut by a plate through its middle
// (normal +z). The host keeps what lies behind the cutter: side +1 the
// lower half, -1 (the flipped copy) the upper half, 0 both, which the
// handle joins back into one body.
TEST_F(TrimBodyAtBRep, TheBoxCutByAPlateThroughTheHost) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrTopBody> boxHandle = factory->WrapBody(body.Get());
    // The plate reaches past the box on every side, so the cut at z = 0.5 goes right through and
    // none of the plate's border falls inside.
    HevKrRefPtr<HevKrTopBody> plate = UtilityTest::SurfaceBody(
        UtilityTest::Bilinear({-1, -1, 0.5}, {3, -1, 0.5}, {-1, 2.5, 0.5}, {3, 2.5, 0.5}));
    auto area = [](const HevKrRefPtr<HevKrTopObject>& object) {
        HevKrRefPtr<HevKrTopBody> b;
        b = object;
        // An object that is not a body leaves b null and counts as area 0, which fails the area
        // checks instead of crashing.
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        if (b) b->GetFaces(faces);
        double a = 0.0;
        for (const auto& f : faces) a += f->GetArea();
        return a;
    };
    auto contains = [](const HevKrRefPtr<HevKrTopObject>& object, const Krx3DPoint& p) {
        HevKrRefPtr<HevKrTopBody> b;
        b = object;
        return b && b->ClosestPoint(p, nullptr, nullptr, 0.0) < 1e-6;
    };
    // The middles of the box's bottom and top faces, both away from the cut, so exactly one half
    // holds each.
    const Krx3DPoint bottom(1, 0.75, 0), top(1, 0.75, 1);
    for (int side : {1, -1}) {
        HevKrTopTrimBodyAtBRep op(boxHandle, plate);
        op.SetSide(side);
        ASSERT_TRUE(op.Execute()) << side;
        HevKrRefPtr<HevKrTopObject> result;
        op.GetResult(result);
        ASSERT_TRUE(result);
        // The halves stay open at the cut: one 2 x 1.5 face (3) plus walls of perimeter 7 and
        // height 0.5 (3.5) make 6.5. A cap over the cut would add 3.
        EXPECT_NEAR(area(result), 6.5, 1e-6);
        EXPECT_EQ(contains(result, bottom), side == 1);
        EXPECT_EQ(contains(result, top), side == -1);
    }
    HevKrTopTrimBodyAtBRep split(boxHandle, plate);
    split.SetSide(0);
    ASSERT_TRUE(split.Execute());
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    split.GetResults(pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(area(pieces[0]) + area(pieces[1]), 13.0, 1e-6);
    HevKrRefPtr<HevKrTopObject> joined;
    split.GetResult(joined);
    ASSERT_TRUE(joined);
    // Still 13, the whole box's surface: joining must neither lose a half nor add a face at the
    // cut.
    EXPECT_NEAR(area(joined), 13.0, 1e-6);
    EXPECT_TRUE(contains(joined, bottom) && contains(joined, top));
}

TEST_F(TrimBodyAtBRep, TrimWireAtEdgeNeverRuns) {
    HevKrTopTrimWireAtEdgeImpl op(body.Get(), nullptr, nullptr, nullptr);
    op.SetTolerance(0.02);
    op.SetMode(2);
    EXPECT_FALSE(op.Run());
    // Starts non-null, so the null below shows that GetResult clears it here, where the handle's
    // version keeps the caller's object.
    HevKrRefPtr<HevKrTopBodyImpl> out = body;
    op.GetResult(out);
    EXPECT_FALSE(out);
}

}  // namespace
