// A profile held by a guide: the spine (which is also the first guide)
// along X, a second guide above it rising and falling, a half circle from
// the spine up to the guide as the profile. At every station the profile's
// far point follows the guide: each guide point lies on the result surface
// (its distance from the result, by the body's closest point, within the
// approximation tolerance).
#include "features/other/tests/ProfileOperatorFixture.h"

#include <algorithm>

namespace profile_test {
namespace {

TEST_F(ProfileOperatorTest, WithAGuideTheProfileFarPointLiesOnTheGuideAtEveryStation) {
    auto spine = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0));
    SetSpine(*spine);
    // z = 5 at both ends, 6.5 in the middle.
    auto guide = Curve(4, {0.0, 1.0}, {4, 4},
                       {Krx3DPoint(0, 0, 5), Krx3DPoint(33.3, 0, 7), Krx3DPoint(66.7, 0, 7), Krx3DPoint(100, 0, 5)});
    CRhinoObject* guideObject = AddCurve(*guide);
    ASSERT_NE(guideObject, nullptr);
    SetInput(u"Guide2Input", guideObject);
    // The half circle from the spine start up to the guide start.
    SetProfile(*Circle(Krx3DPoint(0, 0, 2.5), 2.5, Krx3DVector(0, 0, -1), Krx3DVector(0, 1, 0), M_PI));
    const int code = op->Execute(0);
    ASSERT_TRUE(code == 0 || code == 2) << ::testing::PrintToString(PostedKeys());
    const auto* body = dynamic_cast<const HevKrTopBody*>(op->GetResult().Get());
    ASSERT_NE(body, nullptr);
    const double tolerance = List().GetDouble(W(u"ApproxTolerance"));
    double worst = 0.0;
    for (int i = 0; i <= 50; ++i) {
        const Krx3DPoint g = PointOn(*guide, i / 50.0);
        Krx3DPoint foot;
        const double d = body->ClosestPoint(g, &foot, nullptr, 0.0);
        ASSERT_GE(d, 0.0);
        worst = std::max(worst, d);
    }
    EXPECT_LE(worst, tolerance);
}

}  // namespace
}  // namespace profile_test
