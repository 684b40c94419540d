// The body intersection, offset-curve and isoline implementations. The host
// intersections are fed through the stand-in's prepared results, so the
// tests fix what the host answers and check what becomes of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/primitives/KrxMatPlane.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopIntersectBodyAtBodyImpl.h"
#include "operators/profile/HevKrTopIsolineOperatorImpl.h"
#include "operators/profile/HevKrTopOffsetCrvOperatorImpl.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

// Each test starts and ends with no factory instance and no prepared host result, because both
// live outside the fixture and would otherwise carry over into the next test.
class HostImplementations : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        zh::ClearPreparedResults();
        factory = CreateTopFactoryImpl(nullptr, false);
    }
    void TearDown() override {
        zh::ClearPreparedResults();
        HevKrTopFactory::ReleaseInstance();
    }

    // The line runs along x from -1 to 3 at y = z = 0.5, so it starts and ends outside the box and
    // crosses it completely. The owning holder takes over the new curve, so nothing here deletes
    // it.
    HevKrRefPtr<HevKrTopBodyImpl> CurveBody() const {
        HevKrRefPtr<HevKrTopBodyImpl> out;
        CreateBodyImplFromHolder(factory.Get(), out,
                                 GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(-1, 0.5, 0.5),
                                                                                ON_3dPoint(3, 0.5, 0.5))));
        return out;
    }
    HevKrRefPtr<HevKrTopBodyImpl> BoxBody() const {
        HevKrRefPtr<HevKrTopBodyImpl> out;
        // release() gives up the test support's ownership before the owning holder takes the brep;
        // with get() instead, two owners would delete it.
        CreateBodyImplFromHolder(factory.Get(), out,
                                 GeometryRef<ON_Brep>::Owning(
                                     OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release()));
        return out;
    }

    HevKrRefPtr<HevKrTopFactoryImpl> factory;
};

// A body without a point yields a point at 1e300, so a distance check on it fails with a message
// instead of dereferencing null.
ON_3dPoint PointOf(HevKrTopBodyImpl* body) {
    GeometryRef<ON_Point> p = CastGeometryRef<ON_Point>(GetONObjectOf(body));
    return p ? p->point : ON_3dPoint(1e300, 1e300, 1e300);
}

TEST_F(HostImplementations, CurveAndBrepGivePointBodiesInTheHostsOrder) {
    zh::PreparedResult r;
    r.value = 1;
    // The points are queued against the line's direction, x = 2 before x = 0. Sorting them along
    // the curve would therefore swap the pieces and fail the checks below.
    r.points.Append(ON_3dPoint(2, 0.5, 0.5));
    r.points.Append(ON_3dPoint(0, 0.5, 0.5));
    r.curves.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));  // an overlap: dropped
    zh::PrepareNextResult(zh::HostOp::CurveBrepIntersect, std::move(r));
    // The temporary body references end with this statement while Run comes later, so the operator
    // has to hold the bodies itself.
    HevKrTopIntersectBodyAtBodyImpl op(CurveBody().Get(), BoxBody().Get(), 0.01, nullptr);
    ASSERT_TRUE(op.Run());
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
    op.GetResults(pieces);
    ASSERT_EQ(pieces.size(), 2u);
    // The distance is compared with exactly 0.0 because a prepared point should arrive unchanged,
    // with no computation in between.
    EXPECT_EQ(PointOf(pieces[0].Get()).DistanceTo(ON_3dPoint(2, 0.5, 0.5)), 0.0);
    EXPECT_EQ(PointOf(pieces[1].Get()).DistanceTo(ON_3dPoint(0, 0.5, 0.5)), 0.0);
}

TEST_F(HostImplementations, OverlapsOnlyGiveNothing) {
    zh::PreparedResult r;
    // The host reports success here, yet Run is false: for a curve and a brep, success depends on
    // points being left once the overlap curves are dropped.
    r.value = 1;
    r.curves.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    zh::PrepareNextResult(zh::HostOp::CurveBrepIntersect, std::move(r));
    HevKrTopIntersectBodyAtBodyImpl op(CurveBody().Get(), BoxBody().Get(), 0.01, nullptr);
    EXPECT_FALSE(op.Run());
    // The list starts with one null entry, so finding it empty shows that GetResults clears what
    // the caller passed in.
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces(1);
    op.GetResults(pieces);
    EXPECT_TRUE(pieces.empty());
}

TEST_F(HostImplementations, TwoBrepsGiveCurveBodies) {
    zh::PreparedResult r;
    r.value = 1;
    // The same kind of curve that is dropped for a curve and a brep is the wanted result for two
    // breps.
    r.curves.Append(new ON_LineCurve(ON_3dPoint(0, 0, 1), ON_3dPoint(2, 0, 1)));
    zh::PrepareNextResult(zh::HostOp::IntersectBreps, std::move(r));
    HevKrTopIntersectBodyAtBodyImpl op(BoxBody().Get(), BoxBody().Get(), 0.01, nullptr);
    ASSERT_TRUE(op.Run());
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
    op.GetResults(pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(CastGeometryRef<ON_Curve>(GetONObjectOf(pieces[0].Get())));
}

TEST_F(HostImplementations, OtherPairsAndMissingBodiesGiveFalse) {
    // The sum of both call counters is taken first, since the counts may already be above zero
    // from earlier tests; the comparison below is against this value.
    const int before = zh::CallCount(zh::HostOp::CurveBrepIntersect) + zh::CallCount(zh::HostOp::IntersectBreps);
    // The order of the arguments matters: curve first and brep second is handled, while the
    // reverse is refused.
    HevKrTopIntersectBodyAtBodyImpl brepCurve(BoxBody().Get(), CurveBody().Get(), 0.01, nullptr);
    EXPECT_FALSE(brepCurve.Run());
    HevKrTopIntersectBodyAtBodyImpl curves(CurveBody().Get(), CurveBody().Get(), 0.01, nullptr);
    EXPECT_FALSE(curves.Run());
    HevKrTopIntersectBodyAtBodyImpl missing(nullptr, BoxBody().Get(), 0.01, nullptr);
    EXPECT_FALSE(missing.Run());
    // Unchanged counters show that the three refusals happen before the host is asked, not because
    // it found nothing.
    EXPECT_EQ(zh::CallCount(zh::HostOp::CurveBrepIntersect) + zh::CallCount(zh::HostOp::IntersectBreps), before);
    // A host that fails answers false too.
    HevKrTopIntersectBodyAtBodyImpl failing(CurveBody().Get(), BoxBody().Get(), 0.01, nullptr);
    zh::PreparedResult r;
    // A point comes along with the failing value 0, so Run has to go by the host's return value
    // and not by whether the arrays hold something.
    r.value = 0;
    r.points.Append(ON_3dPoint(0, 0, 0));
    zh::PrepareNextResult(zh::HostOp::CurveBrepIntersect, std::move(r));
    EXPECT_FALSE(failing.Run());
}

// Through the host's real intersections: a line through the box crosses it
// at x = 0 and x = 2, in the curve's order; a plate through the box's middle
// meets it in one closed curve.
TEST_F(HostImplementations, RealIntersectionsWithTheBox) {
    // Nothing is prepared in this test, so both operators reach the real computation, and the
    // checks allow 1e-6 instead of demanding exact equality.
    HevKrTopIntersectBodyAtBodyImpl line(CurveBody().Get(), BoxBody().Get(), 0.001, nullptr);
    ASSERT_TRUE(line.Run());
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
    line.GetResults(pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_LT(PointOf(pieces[0].Get()).DistanceTo(ON_3dPoint(0, 0.5, 0.5)), 1e-6);
    EXPECT_LT(PointOf(pieces[1].Get()).DistanceTo(ON_3dPoint(2, 0.5, 0.5)), 1e-6);

    // The plate spans x from -1 to 3 and y from -1 to 2.5, beyond the box's 0 to 2 and 0 to 1.5,
    // so the section runs all the way round the box and closes.
    HevKrRefPtr<HevKrTopBodyImpl> plate = UtilityTest::SurfaceBody(UtilityTest::Bilinear(
        {-1, -1, 0.5}, {3, -1, 0.5}, {-1, 2.5, 0.5}, {3, 2.5, 0.5}))->GetBodyImpl();
    HevKrTopIntersectBodyAtBodyImpl breps(BoxBody().Get(), plate.Get(), 0.001, nullptr);
    ASSERT_TRUE(breps.Run());
    // The list still holds the two points of the line; a size of 1 afterwards shows that they were
    // replaced, not added to.
    breps.GetResults(pieces);
    ASSERT_EQ(pieces.size(), 1u);
    GeometryRef<ON_Curve> curve = CastGeometryRef<ON_Curve>(GetONObjectOf(pieces[0].Get()));
    ASSERT_TRUE(curve);
    EXPECT_TRUE(curve->IsClosed());
    // Every point of it lies at z = 0.5 on the box's sides.
    for (int i = 0; i <= 16; ++i) {
        const ON_3dPoint p = curve->PointAt(curve->Domain().ParameterAt(i / 16.0));
        EXPECT_NEAR(p.z, 0.5, 1e-6);
        // This is the distance to the nearest of the planes x = 0, x = 2, y = 0 and y = 1.5. A
        // point at (2, 0.7) gives min(2, 0, 0.7, 0.8) = 0.
        const double side = std::min({std::fabs(p.x), std::fabs(p.x - 2.0), std::fabs(p.y), std::fabs(p.y - 1.5)});
        EXPECT_LT(side, 1e-6) << i;
    }
}

TEST_F(HostImplementations, ConstantLawKindAndTheOffsetThatNeverRuns) {
    HevKrTopOffsetCrvOperatorImpl op(CurveBody().Get(), BoxBody().Get(), nullptr, nullptr);
    struct Case {
        double start, end;
        int kind;
    } cases[] = {{5.0, 5.0005, 0}, {5.0, 6.0, 3}, {2.0, 2.0, 0}, {1.0, 1.0011, 3}};
    // Kind 3 is requested every time, but a nearly constant law is stored as kind 0. A difference
    // of 0.0005 counts as constant and 0.0011 does not, so the limit lies between them. The values
    // themselves are kept as given, not evened out.
    for (const Case& c : cases) {
        op.SetConstantLaw(c.start, c.end, 3);
        EXPECT_EQ(op.GetLawKind(), c.kind) << c.end;
        EXPECT_EQ(op.GetLawParameters(), (std::vector<double>{0.0, 1.0}));
        EXPECT_EQ(op.GetLawValues(), (std::vector<double>{c.start, c.end}));
    }
    // SetLaw stores the kind as passed: the first and last values are both 1.0 here, and kind 2
    // still stands.
    op.SetLaw({0.0, 0.5, 1.0}, {1.0, 2.0, 1.0}, 2);
    EXPECT_EQ(op.GetLawKind(), 2);
    EXPECT_EQ(op.GetLawValues().size(), 3u);
    EXPECT_FALSE(op.Run());
    // The reference starts on a real body so that the check proves GetResult empties it.
    HevKrRefPtr<HevKrTopObjectImpl> result(CurveBody().Get());
    op.GetResult(result);
    EXPECT_FALSE(result);
    op.GetSecondResult(result);
    EXPECT_FALSE(result);
    EXPECT_EQ(op.GetResultStatus(), 0);
}

TEST_F(HostImplementations, OffsetOnAPlaneMakesAPlaneSupport) {
    const KrxMatPlane plane(Krx3DPoint(0, 0, 2), Krx3DVector(0, 0, 1));
    HevKrTopOffsetCrvOperatorImpl op(CurveBody().Get(), plane, nullptr, nullptr);
    EXPECT_TRUE(op.HasPlaneSupport());
    ASSERT_NE(op.GetSupport(), nullptr);
    // Without a curve the plane is not turned into a support, although the plane itself is the
    // same valid one as above.
    HevKrTopOffsetCrvOperatorImpl none(nullptr, plane, nullptr, nullptr);
    EXPECT_FALSE(none.HasPlaneSupport());
    EXPECT_EQ(none.GetSupport(), nullptr);
}

TEST_F(HostImplementations, IsolineKeepsItsSettingsAndAnswersNothing) {
    HevKrTopIsolineOperatorImpl op({}, nullptr);
    // These are the values before any SetParameters call, so a change of the defaults shows up
    // here.
    EXPECT_EQ(op.GetSampleCount(), 1);
    EXPECT_EQ(op.GetFirstSpacing(), 0.5);
    op.SetParameters(7, 0.1, 0, 0.1);
    EXPECT_EQ(op.GetSampleCount(), 7);
    EXPECT_EQ(op.GetSecondSpacing(), 0.1);
    // A live object goes in, so an empty reference afterwards means that GetResult reset it.
    HevKrRefPtr<HevKrTopObject> out = HevKrMakeRef<HevKrTopBody>();
    op.GetResult(out);
    EXPECT_FALSE(out);
    EXPECT_TRUE(op.IsA(HevKrTopIsolineOperatorImpl::StaticTypeDescriptor()));
    EXPECT_STREQ(op.GetTypeDescriptor()->name, "HevKrTopIsolineOperatorImpl");
}

}  // namespace
