// The host offset of a body, checked against the closed form of the offset
// of a cylinder (radius 1 about z, so every offset point sits at radius
// 1 +- d), and for what becomes of the host's answers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "operators/profile/HevKrOffsetBodyWithHost.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactoryImpl.h"

namespace {

class OffsetBodyWithHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A prepared result that no host call consumed would answer the next test's offset, so the
        // queue is emptied on both sides of a test.
        zh::ClearPreparedResults();
        factory = CreateTopFactoryImpl(nullptr, false);
    }
    void TearDown() override { zh::ClearPreparedResults(); }

    // Takes ownership of the raw brep, so callers pass one they have released and must not delete
    // it.
    HevKrRefPtr<HevKrTopBodyImpl> Body(ON_Brep* brep) const {
        HevKrRefPtr<HevKrTopBodyImpl> out;
        CreateBodyImplFromHolder(factory.Get(), out, GeometryRef<ON_Brep>::Owning(brep));
        return out;
    }
    HevKrRefPtr<HevKrTopBodyImpl> Cylinder() const {
        return Body(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::CylinderWithHole).brep.release());
    }

    HevKrRefPtr<HevKrTopFactoryImpl> factory;
};

// +1 when the face's normal (after m_bRev) points away from the z axis.
double Outward(const ON_Brep& brep) {
    // One sample in the middle of face 0 stands for the whole brep.
    const ON_BrepFace& f = brep.m_F[0];
    const double u = f.Domain(0).Mid(), v = f.Domain(1).Mid();
    ON_3dVector n = f.NormalAt(u, v);
    // The surface normal ignores the face's orientation; m_bRev says that the face points the
    // other way.
    if (f.m_bRev) n = -n;
    const ON_3dPoint p = f.PointAt(u, v);
    // Dropping z leaves the radial direction, and the sign of the dot product decides. At p = (1,
    // 0, 0.5) a normal of (-1, 0, 0) gives -1.
    return n * ON_3dVector(p.x, p.y, 0.0) > 0.0 ? 1.0 : -1.0;
}

TEST_F(OffsetBodyWithHostTest, TheOffsetBodySitsAtTheDistanceFromTheCylinder) {
    HevKrRefPtr<HevKrTopBodyImpl> input = Cylinder();
    const ON_Brep* brep = input->GetBrep().Get();
    ASSERT_NE(brep, nullptr);
    const double s = Outward(*brep);
    for (double d : {0.2, -0.2}) {
        SCOPED_TRACE(d);
        HevKrRefPtr<HevKrTopBodyImpl> out;
        OffsetBodyWithHost(out, input.Get(), d, 0.001);
        ASSERT_TRUE(out);
        // The offset has to be a new body, because the input is measured again at the end.
        ASSERT_NE(out.Get(), input.Get());
        const ON_Brep* offset = out->GetBrep().Get();
        ASSERT_NE(offset, nullptr);
        EXPECT_TRUE(offset->IsValid());
        // Equal face counts mean that the offset added no walls or caps, which would not lie at
        // the offset radius.
        EXPECT_EQ(offset->m_F.Count(), brep->m_F.Count());
        int samples = 0;
        for (int fi = 0; fi < offset->m_F.Count(); ++fi) {
            const ON_BrepFace& f = offset->m_F[fi];
            // The grid is 9 by 9 points per face, domain borders included. PointAt evaluates the
            // underlying surface, so points inside the trimmed hole are measured too.
            for (int i = 0; i <= 8; ++i)
                for (int j = 0; j <= 8; ++j) {
                    const ON_3dPoint p = f.PointAt(f.Domain(0).ParameterAt(i / 8.0), f.Domain(1).ParameterAt(j / 8.0));
                    // With outward normals (s = 1), d = -0.2 expects radius 0.8; with inward
                    // normals it expects 1.2. The allowance equals the tolerance passed to the
                    // offset.
                    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0 + s * d, 0.001);
                    ++samples;
                }
        }
        EXPECT_GT(samples, 0);
    }
    // The input is the cylinder still.
    const ON_BrepFace& f = brep->m_F[0];
    const ON_3dPoint p = f.PointAt(f.Domain(0).Mid(), f.Domain(1).Mid());
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);
}

TEST_F(OffsetBodyWithHostTest, OnlyTheFirstHostBrepIsHandedOut) {
    HevKrRefPtr<HevKrTopBodyImpl> input = Cylinder();
    zh::PreparedResult r;
    r.value = 1;
    // The raw pointer is kept for the identity check below; the prepared result carries the brep
    // to the host call.
    ON_Brep* first = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release();
    r.breps.Append(first);
    r.breps.Append(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles).brep.release());
    // A blend is supplied as well, to show that it does not end up in the output body.
    r.blends.Append(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
    zh::PrepareNextResult(zh::HostOp::OffsetBrep, std::move(r));
    HevKrRefPtr<HevKrTopBodyImpl> out;
    OffsetBodyWithHost(out, input.Get(), 0.1, 0.001);
    ASSERT_TRUE(out);
    // Pointer equality shows that the body holds the host's own brep and not a copy.
    EXPECT_EQ(out->GetBrep().Get(), first);
    EXPECT_EQ(out->GetObjects().size(), 1u);
}

// No body for anything the host cannot offset, and a stale output is
// emptied: an inward offset beyond the radius, a NaN or infinite distance,
// a body without a brep, no body at all, a prepared host failure.
TEST_F(OffsetBodyWithHostTest, FailuresHandOutNothing) {
    HevKrRefPtr<HevKrTopBodyImpl> input = Cylinder();
    // Multiplying by the orientation makes the offset inward whichever way the normals point: 1 +
    // s * d becomes 1 - 1.5 = -0.5, a radius that cannot exist.
    const double inward = -1.5 * Outward(*input->GetBrep());
    HevKrRefPtr<HevKrTopBodyImpl> curveBody;
    CreateBodyImplFromHolder(factory.Get(), curveBody,
                             GeometryRef<ON_Curve>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0))));
    struct Case {
        const char* name;
        // The cases hold plain pointers, so input and curveBody must outlive the loop.
        HevKrTopBodyImpl* body;
        double distance;
    };
    const Case cases[] = {
        {"inward beyond the radius", input.Get(), inward},
        {"NaN distance", input.Get(), std::numeric_limits<double>::quiet_NaN()},
        {"infinite distance", input.Get(), std::numeric_limits<double>::infinity()},
        {"curve body", curveBody.Get(), 0.1},
        {"no body", nullptr, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with a filled output, so a failure that merely returned early would
        // leave the old body and be caught.
        HevKrRefPtr<HevKrTopBodyImpl> out = curveBody;
        OffsetBodyWithHost(out, c.body, c.distance, 0.001);
        EXPECT_FALSE(out);
    }
    zh::PreparedResult failed;
    failed.value = 0;
    failed.breps.Append(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box).brep.release());
    // The failure is queued after the loop, since an offset in one of the cases above could
    // otherwise use it up. It carries a valid box, so the return value 0 alone has to stop the
    // result.
    zh::PrepareNextResult(zh::HostOp::OffsetBrep, std::move(failed));
    HevKrRefPtr<HevKrTopBodyImpl> out;
    OffsetBodyWithHost(out, input.Get(), 0.1, 0.001);
    EXPECT_FALSE(out);
}

}  // namespace
