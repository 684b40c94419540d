// The three edges of a box corner rounded in two runs as the feature sets
// them up (the upright edge between the sides x = a and y = b, then the top
// z = c against that result), at equal radii: the top's ball stands on the
// upright fillet's axis while it turns round the corner, and its patch is
// the ball's octant closing over a pole on the top. Where a face's side
// closes to a point, that point is the pole itself, and every point of the
// side is it: a side left a few hundred-millionths long is an edge of its
// own, which the run's faces could only be sewn along.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrTopBody.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_feature::FeatureRun;
using fillet_feature::RunAsTheFeature;
using fillet_feature::SideOf;

class FilletCornerSpherePole : public UtilityTest::FreshFactoryTest {};

// A side of a face's surface that closes to within `within` of one point:
// its first point and the largest distance of its 257 points from it.
struct ClosedSide {
    int face = -1;
    ON_3dPoint point;
    double spread = 0.0;
};

std::vector<ClosedSide> ClosedSides(const ON_Brep& brep, double within) {
    std::vector<ClosedSide> sides;
    for (int fi = 0; fi < brep.m_F.Count(); ++fi) {
        const ON_Surface* s = brep.m_F[fi].SurfaceOf();
        if (s == nullptr) continue;
        const ON_Interval du = s->Domain(0), dv = s->Domain(1);
        for (int side = 0; side < 4; ++side) {
            auto at = [&](double f) {
                return side < 2 ? s->PointAt(du[side], dv.ParameterAt(f)) : s->PointAt(du.ParameterAt(f), dv[side - 2]);
            };
            ClosedSide c;
            c.face = fi;
            c.point = at(0.0);
            for (int k = 1; k <= 256; ++k) c.spread = std::max(c.spread, at(k / 256.0).DistanceTo(c.point));
            if (c.spread <= within) sides.push_back(c);
        }
    }
    return sides;
}

}  // namespace

// Boxes and equal radii (the cube's at 1 and 4, larger and uneven boxes),
// run as the feature does: one valid shell with its seven faces, and at the
// corner the ball's pole (a - r, b - r, c) in closed form: a side of some
// face of the result closes onto it within the tolerance, every one of its
// points within 1e-9 of the others (one point of the net; the section's
// angle at the pole left them 2e-8 apart), that face's whole surface on the
// ball about (a - r, b - r, c - r) within the tolerance (17 x 17 points),
// and no face has a side closing to within the tolerance anywhere else. The
// run's own fillet faces as it joined them show the same pole.
TEST_F(FilletCornerSpherePole, EqualRadiiCornersCloseTheirSphereOverThePoleItself) {
    struct Member {
        double a, b, c, r;
    };
    const Member members[] = {{40, 40, 40, 1},   {40, 40, 40, 4},  {100, 100, 100, 4},
                              {40, 70, 25, 3},   {45, 45, 45, 5},  {70, 50, 60, 2}};
    for (const Member& k : members) {
        SCOPED_TRACE(testing::Message() << k.a << " x " << k.b << " x " << k.c << " r " << k.r);
        const fillet_pairs::Cube box = fillet_pairs::SizedCube(k.a, k.b, k.c);
        const FeatureRun upright = RunAsTheFeature(
            box.sideX, box.sideY, SideOf(box.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
            SideOf(box.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), k.r, 1);
        ASSERT_TRUE(upright.ran);
        const Holder sides = upright.op->filletResult;
        const FeatureRun run =
            RunAsTheFeature(box.top, sides, SideOf(box.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1)),
                            SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0)), k.r, 1);
        const fillet_figures::Figures f = fillet_figures::FiguresOf(run.op->filletResult);
        ASSERT_TRUE(fillet_feature::OneWholeShell(run, f));
        EXPECT_EQ(f.areas.size(), 7u);
        const ON_3dPoint pole(k.a - k.r, k.b - k.r, k.c), centre(k.a - k.r, k.b - k.r, k.c - k.r);
        constexpr double kTolerance = 0.01;
        for (const Holder& body : {run.op->filletResult, run.op->resultCopy}) {
            const ON_Brep* brep = body ? OperatorTest::BrepOf(body.Get()) : nullptr;
            ASSERT_TRUE(brep != nullptr);
            const std::vector<ClosedSide> closed = ClosedSides(*brep, kTolerance);
            int atPole = 0;
            double spread = 0.0, off = 0.0, offBall = 0.0;
            for (const ClosedSide& c : closed) {
                if (!(c.point.DistanceTo(pole) <= kTolerance)) {
                    ADD_FAILURE() << "a side closes at " << c.point.x << ", " << c.point.y << ", " << c.point.z
                                  << ", away from the pole";
                    continue;
                }
                ++atPole;
                spread = std::max(spread, c.spread);
                off = std::max(off, c.point.DistanceTo(pole));
                const ON_Surface* sphere = brep->m_F[c.face].SurfaceOf();
                const ON_Interval du = sphere->Domain(0), dv = sphere->Domain(1);
                for (int i = 0; i <= 16; ++i) {
                    for (int j = 0; j <= 16; ++j) {
                        const ON_3dPoint p = sphere->PointAt(du.ParameterAt(i / 16.0), dv.ParameterAt(j / 16.0));
                        offBall = std::max(offBall, std::fabs(p.DistanceTo(centre) - k.r));
                    }
                }
            }
            std::printf("%g x %g x %g r %g (%s): %d side(s) at the pole, spread %.3g, off the pole %.3g, off the ball %.3g\n",
                        k.a, k.b, k.c, k.r, body == run.op->resultCopy ? "fillet faces" : "result", atPole, spread, off,
                        offBall);
            EXPECT_GE(atPole, 1);
            EXPECT_LE(spread, 1e-9);
            EXPECT_LE(off, kTolerance);
            EXPECT_LE(offBall, kTolerance);
        }
    }
}
