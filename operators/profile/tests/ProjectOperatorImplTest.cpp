// The projection of a curve body onto a support body along a direction. The
// real host projection is checked against independent measures: every
// projected point lies on the support, and going back along the direction
// it meets the input curve. The seam feeds host answers where the point is
// what becomes of them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopProjectOperatorImpl.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "topology/HevKrTopObjectImpl.h"

namespace {

class ProjectOperatorImpl : public ::testing::Test {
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

    // A saddle over [0, 4] x [0, 3], heights 0 and 1 at alternate corners.
    static HevKrRefPtr<HevKrTopBodyImpl> Saddle() {
        HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 1}, {0, 3, 1}, {4, 3, 0}));
        HevKrRefPtr<HevKrTopBodyImpl> impl;
        impl = GetTopObjectImpl(body.Get());
        return impl;
    }
    HevKrRefPtr<HevKrTopBodyImpl> CurveBody(ON_Curve* curve) const {
        HevKrRefPtr<HevKrTopBodyImpl> out;
        CreateBodyImplFromHolder(factory.Get(), out, GeometryRef<ON_Curve>::Owning(curve));
        return out;
    }
    // A cubic wave above the saddle, running across it in x.
    HevKrRefPtr<HevKrTopBodyImpl> Wave() const {
        auto* c = new ON_NurbsCurve(3, false, 4, 4);
        c->SetCV(0, ON_3dPoint(-0.5, 0.5, 5));
        c->SetCV(1, ON_3dPoint(1.5, 3.5, 6));
        c->SetCV(2, ON_3dPoint(2.5, -0.5, 4));
        c->SetCV(3, ON_3dPoint(4.5, 2.5, 5));
        c->MakeClampedUniformKnotVector();
        return CurveBody(c);
    }

    HevKrRefPtr<HevKrTopFactoryImpl> factory;
};

const ON_Curve* CurveOf(const HevKrTopBodyImpl* body) {
    return ON_Curve::Cast(GetONObjectOf(const_cast<HevKrTopBodyImpl*>(body)).Get());
}

// Smallest distance in the xy plane from the point to dense samples of the
// curve (the curve seen along z).
double DistanceAlongZ(const ON_Curve& curve, const ON_3dPoint& p) {
    const ON_Interval d = curve.Domain();
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i <= 20000; ++i) {
        const ON_3dPoint q = curve.PointAt(d.ParameterAt(i / 20000.0));
        best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
    }
    return best;
}

TEST_F(ProjectOperatorImpl, ProjectedPiecesLieOnTheSupportAndBelowTheCurve) {
    HevKrRefPtr<HevKrTopBodyImpl> support = Saddle();
    HevKrRefPtr<HevKrTopBodyImpl> wave = Wave();
    HevKrTopProjectOperatorImpl op(wave.Get(), support.Get(), nullptr, false, Krx3DDirection(0, 0, -1));
    ASSERT_TRUE(op.Run());
    ASSERT_GE(op.GetResultCount(), 1);
    const ON_Curve* input = CurveOf(wave.Get());
    for (int i = 0; i < op.GetResultCount(); ++i) {
        HevKrRefPtr<HevKrTopBodyImpl> piece;
        op.GetResult(i, piece);
        ASSERT_TRUE(piece);
        const ON_Curve* c = CurveOf(piece.Get());
        ASSERT_NE(c, nullptr);
        for (int k = 0; k <= 40; ++k) {
            const ON_3dPoint p = c->PointAt(c->Domain().ParameterAt(k / 40.0));
            // On the saddle z = (x/4)(1 - y/3) + (y/3)(1 - x/4), a closed form.
            const double s = p.x / 4.0, t = p.y / 3.0;
            EXPECT_NEAR(p.z, s * (1 - t) + t * (1 - s), 0.01) << k;
            EXPECT_LT(DistanceAlongZ(*input, p), 0.01) << k;
            EXPECT_GT(p.x, -1e-6);
            EXPECT_LT(p.x, 4 + 1e-6);
        }
    }
    // A second run appends.
    const int first = op.GetResultCount();
    ASSERT_TRUE(op.Run());
    EXPECT_EQ(op.GetResultCount(), 2 * first);
    HevKrRefPtr<HevKrTopBodyImpl> single;
    op.GetSingleResult(single);
    EXPECT_FALSE(single);
    HevKrRefPtr<HevKrTopBodyImpl> nearest;
    EXPECT_EQ(op.GetNearest(nearest), 1e30);
    EXPECT_FALSE(nearest);
}

// A poly curve from the host comes back as one fitted kernel curve; any
// other curve is kept as the host made it.
TEST_F(ProjectOperatorImpl, PolyCurvesComeBackFittedOthersUnchanged) {
    auto* poly = new ON_PolyCurve();
    poly->Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0)));
    poly->Append(new ON_LineCurve(ON_3dPoint(1, 1, 0), ON_3dPoint(2, 1.5, 0)));
    auto* line = new ON_LineCurve(ON_3dPoint(0, 2, 0), ON_3dPoint(3, 2, 0));
    const ON_PolyCurve reference(*poly);
    zh::PreparedResult r;
    r.value = 1;
    r.curves.Append(poly);
    r.curves.Append(line);
    r.indices[0].Append(0);
    r.indices[0].Append(0);
    r.indices[1].Append(0);
    r.indices[1].Append(0);
    zh::PrepareNextResult(zh::HostOp::ProjectCurvesToBreps, std::move(r));
    HevKrRefPtr<HevKrTopBodyImpl> support = Saddle();
    HevKrRefPtr<HevKrTopBodyImpl> wave = Wave();
    HevKrTopProjectOperatorImpl op(wave.Get(), support.Get(), nullptr, false, Krx3DDirection(0, 0, -1));
    ASSERT_TRUE(op.Run());
    ASSERT_EQ(op.GetResultCount(), 2);
    HevKrRefPtr<HevKrTopBodyImpl> fitted, kept;
    op.GetResult(0, fitted);
    op.GetResult(1, kept);
    const ON_Curve* f = CurveOf(fitted.Get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ON_PolyCurve::Cast(f), nullptr);
    // The fit follows the poly curve within its tolerance, both ways round.
    for (int k = 0; k <= 50; ++k) {
        const ON_3dPoint p = reference.PointAt(reference.Domain().ParameterAt(k / 50.0));
        double best = 1e9;
        for (int j = 0; j <= 4000; ++j) best = std::min(best, p.DistanceTo(f->PointAt(f->Domain().ParameterAt(j / 4000.0))));
        EXPECT_LT(best, 0.0011) << k;
    }
    EXPECT_EQ(CurveOf(kept.Get()), line);
    HevKrRefPtr<HevKrTopBodyImpl> none = kept;
    op.GetResult(2, none);
    EXPECT_EQ(none.Get(), kept.Get());
}

// Refusals: none reaches the host (a prepared answer is still there for the
// next call), none appends a result.
TEST_F(ProjectOperatorImpl, RefusedRequestsLeaveTheHostAlone) {
    HevKrRefPtr<HevKrTopBodyImpl> support = Saddle();
    HevKrRefPtr<HevKrTopBodyImpl> wave = Wave();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        HevKrTopBodyImpl* curve;
        HevKrTopBodyImpl* support;
        bool normal;
        Krx3DDirection direction;
    };
    const Case cases[] = {
        {"normal requested", wave.Get(), support.Get(), true, Krx3DDirection(0, 0, -1)},
        {"no curve", nullptr, support.Get(), false, Krx3DDirection(0, 0, -1)},
        {"no support", wave.Get(), nullptr, false, Krx3DDirection(0, 0, -1)},
        {"support is a curve", wave.Get(), wave.Get(), false, Krx3DDirection(0, 0, -1)},
        {"curve is a brep", support.Get(), support.Get(), false, Krx3DDirection(0, 0, -1)},
        {"NaN direction", wave.Get(), support.Get(), false, Krx3DDirection(nan, 0, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zh::PreparedResult r;
        r.value = 1;
        r.curves.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
        zh::PrepareNextResult(zh::HostOp::ProjectCurvesToBreps, std::move(r));
        HevKrTopProjectOperatorImpl op(c.curve, c.support, nullptr, c.normal, c.direction);
        EXPECT_FALSE(op.Run());
        EXPECT_EQ(op.GetResultCount(), 0);
        ON_SimpleArray<const ON_Brep*> breps;
        ON_SimpleArray<const ON_Curve*> curves;
        ON_SimpleArray<ON_Curve*> out;
        ON_SimpleArray<int> b, k;
        EXPECT_TRUE(RhinoProjectCurvesToBreps(breps, curves, ON_3dVector(0, 0, 1), out, b, k, 0.01));
        EXPECT_EQ(out.Count(), 1);
        for (int i = 0; i < out.Count(); ++i) delete out[i];
    }
    HevKrTopProjectOperatorImpl point(Krx3DPoint(1, 1, 5), Krx3DDirection(0, 0, -1), false);
    EXPECT_TRUE(point.IsPointMode());
    EXPECT_FALSE(point.Run());
    EXPECT_EQ(point.GetProjectedPoint().DistanceTo(Krx3DPoint()), 0.0);
    // A host failure: false and nothing appended.
    zh::PreparedResult failed;
    failed.value = 0;
    zh::PrepareNextResult(zh::HostOp::ProjectCurvesToBreps, std::move(failed));
    HevKrTopProjectOperatorImpl op(wave.Get(), support.Get(), nullptr, false, Krx3DDirection(0, 0, -1));
    EXPECT_FALSE(op.Run());
    EXPECT_EQ(op.GetResultCount(), 0);
}

}  // namespace
