// The profile feature sweeps its pipe along the curve picked as its first
// guide, which is also the spine: a guide equal to the spine. The generated
// circle (or arc) stands about the spine, off the guide, so the guide holds
// nothing whatever continuity is asked at it, and the pipe is the plain
// sweep: every point of it at the radius from the spine (the kernel's global
// closest point), within the tolerance where the build reports no warning,
// and the "SpineDeviation" it reports never below what that dense check
// finds.
#include "features/other/tests/ProfileOperatorFixture.h"

#include <algorithm>
#include <string>

namespace profile_test {
namespace {

TEST_F(ProfileOperatorTest, APipeAboutTheCurveItSweepsAlongIsThePlainSweepAtEveryGuideContinuity) {
    const struct {
        const char* name;
        HevKrRefPtr<KrxNurbsMonoForm> spine;
    } spines[] = {
        // One span whose bend turns from one side to the other.
        {"one span bending both ways",
         Curve(4, {0.0, 1.0}, {4, 4},
               {Krx3DPoint(300, 0, 0), Krx3DPoint(320, 30, 0), Krx3DPoint(340, -10, 0), Krx3DPoint(360, 20, 0)})},
        {"a 3-D cubic of two spans",
         Curve(4, {0.0, 1.0, 2.0}, {4, 1, 4},
               {Krx3DPoint(0, 0, 0), Krx3DPoint(20, 15, 5), Krx3DPoint(40, -10, 15), Krx3DPoint(60, 10, 0),
                Krx3DPoint(80, 0, 10)})},
    };
    for (const auto& s : spines) {
        SetSpine(*s.spine);
        for (double angle : {2.0 * M_PI, M_PI}) {
            for (int continuity : {0, 1, 2}) {
                SCOPED_TRACE(std::string(s.name) + ", opening " + std::to_string(angle) + ", continuity " +
                             std::to_string(continuity));
                HevKrErrorMsgHandler::Instance()->ClearMessages();
                SetDouble(u"PipeAngle", angle);
                SetInt(u"ProfileGuideContinuity", continuity);
                const int rc = op->Execute(0);
                ASSERT_NE(rc, 3) << ::testing::PrintToString(PostedKeys());
                const auto surfaces = ResultSurfaces(op->GetResult());
                ASSERT_FALSE(surfaces.empty());
                const double tolerance = List().GetDouble(W(u"ApproxTolerance"));
                double worst = 0.0;
                for (const Krx3DPoint& p : SamplePoints(surfaces, 97, 23)) {
                    worst = std::max(worst, std::fabs(DistanceToCurve(*s.spine, p) - 5.0));
                }
                const double reported = List().GetDouble(W(u"SpineDeviation"));
                EXPECT_GE(reported, worst - 1e-4) << "off the pipe by " << worst;
                EXPECT_EQ(rc, 0) << "deviation " << reported << ::testing::PrintToString(PostedKeys());
                if (rc == 0) { EXPECT_LE(worst, tolerance) << "answered as success off the pipe"; }
            }
        }
    }
}

}  // namespace
}  // namespace profile_test
