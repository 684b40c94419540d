// Which of a fillet's contact edges are its rails (the strips' first and
// last section lines, held to the supports) and which are not, on the foot
// of a box on a plate: the strips along both bottom edges roll on the plate
// and the sides, and round the box's upright edge the ball pivots on that
// edge, its normal turning from one side's to the other's. Checked against
// the supports' normals in closed form, taken along each contact densely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/HevKrFilletContactSeams.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletLeaningBox.h"
#include "operators/fillet/tests/FilletSupportPairs.h"

namespace rail_contacts {
namespace {

using fillet_feature::FeatureRun;
using fillet_feature::RunAsTheFeature;
using fillet_feature::SideOf;

class FilletRailContacts : public UtilityTest::FreshFactoryTest {};

// The support's normal at p in closed form: the plate z = 0, the upright
// side y = 0 (x <= 0), the side leaning back by atan(t) through x = t z.
ON_3dVector SupportNormal(const ON_3dPoint& p, double t, bool& onSupport) {
    onSupport = true;
    if (std::fabs(p.z) < 1e-3) return ON_3dVector(0, 0, 1);
    if (std::fabs(p.y) < 1e-3 && p.x < 1e-3) return ON_3dVector(0, 1, 0);
    if (std::fabs(p.x - t * p.z) < 1e-3 && p.y < 1e-3) return ON_3dVector(1, 0, -t);
    onSupport = false;
    return ON_3dVector(0, 0, 0);
}

TEST_F(FilletRailContacts, TheStripsRailsAreTheirFirstAndLastSectionLinesAndThePivotRoundTheUprightEdgeIsNone) {
    for (const double lean : {0.0, 10.0}) {
        for (const double r : {1.0, 5.0}) {
            SCOPED_TRACE(testing::Message() << "lean " << lean << ", radius " << r);
            const fillet_leaning::Box box = fillet_leaning::LeaningBox(lean);
            const int plateSign = SideOf(box.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
            const int sidesSign = SideOf(box.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
            const FeatureRun run = RunAsTheFeature(box.plate, box.sides, plateSign, sidesSign, r, 1);
            ASSERT_TRUE(run.ran) << fillet_feature::ErrorsSaid();
            const ON_Brep* joined = OperatorTest::BrepOf(run.op->filletResult.Get());
            const ON_Brep* alone = OperatorTest::BrepOf(run.op->resultCopy.Get());
            ASSERT_NE(joined, nullptr);
            ASSERT_NE(alone, nullptr);
            const std::vector<const ON_Brep*> plate{OperatorTest::BrepOf(box.plate.Get())},
                sides{OperatorTest::BrepOf(box.sides.Get())};
            const std::vector<char> own = fillet_contact::FilletFacesOf(*joined, *alone);
            const std::vector<char> contacts =
                fillet_contact::ContactAndCutEdges(*joined, own, {plate[0], sides[0]}, true);
            const std::vector<char> rails =
                fillet_contact::RailContactEdges(*joined, own, contacts, plate, sides, 0.1);
            int railCount = 0, pivots = 0;
            for (int ei = 0; ei < joined->m_E.Count(); ++ei) {
                if (!contacts[size_t(ei)]) continue;
                const ON_BrepEdge& edge = joined->m_E[ei];
                ASSERT_EQ(edge.m_ti.Count(), 2);
                // The fillet's normal at the edge's points, from its own
                // trim, against the support's in closed form.
                const ON_BrepTrim *trim = nullptr, *across = nullptr;
                for (int k = 0; k < 2; ++k) {
                    const ON_BrepTrim& t = joined->m_T[edge.m_ti[k]];
                    (own[size_t(joined->m_L[t.m_li].m_fi)] ? trim : across) = &t;
                }
                ASSERT_NE(trim, nullptr);
                ASSERT_NE(across, nullptr);
                // The support face's plane, by its normal at its trim's middle.
                const ON_3dPoint mid = across->PointAt(across->Domain().Mid());
                const ON_3dVector plane = across->SurfaceOf()->NormalAt(mid.x, mid.y);
                double widest = 0.0;
                bool plateSide = false;
                for (int k = 0; k <= 200; ++k) {
                    const double s = k / 200.0;
                    const ON_3dPoint uv = trim->PointAt(trim->Domain().ParameterAt(s));
                    const ON_3dPoint p = trim->SurfaceOf()->PointAt(uv.x, uv.y);
                    ON_3dVector n = trim->SurfaceOf()->NormalAt(uv.x, uv.y);
                    bool on = false;
                    ON_3dVector m = SupportNormal(p, box.t, on);
                    if (!on || !(n.Length() > 0.0)) continue;
                    // Where the point lies on two of the planes (the box's
                    // upright edge), the one of the face across.
                    if (std::fabs(std::fabs(m * plane) - m.Length() * plane.Length()) > 1e-6 * m.Length()) {
                        m = plane;
                    }
                    plateSide = plateSide || std::fabs(p.z) < 1e-3;
                    n.Unitize();
                    m.Unitize();
                    widest = std::max(widest, std::acos(std::min(1.0, std::fabs(n * m))));
                }
                const double degrees = widest * 180.0 / M_PI;
                if (rails[size_t(ei)]) {
                    ++railCount;
                    EXPECT_LT(degrees, 0.5) << "a rail off its support at edge " << ei;
                    // The plate is the first support, the sides the second.
                    EXPECT_EQ(int(rails[size_t(ei)]), plateSide ? 1 : 2) << "edge " << ei;
                } else {
                    ++pivots;
                    EXPECT_GT(degrees, 10.0) << "a contact held tangent taken for none at edge " << ei;
                }
            }
            // Both strips' two rails at least; and the pivot's contact on
            // the sides where the box leans (upright, the pivot's side
            // shrinks to a point on the edge and makes no edge).
            EXPECT_GE(railCount, 4);
            if (lean > 0.0) { EXPECT_GE(pivots, 1); }
        }
    }
}

}  // namespace
}  // namespace rail_contacts
