// Position-only fills of free boundaries over a table of bows, span counts,
// waves and corner layouts: the patch is made, its border meets the four
// boundaries within the position tolerance (measured both ways by brute
// force on OpenCASCADE twins, apart from the fill's own figures), and the
// fill's position figure is that distance.
#include <gtest/gtest.h>

#include <algorithm>

#include "operators/segments/tests/HFillFreeBoundaries.h"

using namespace HFillTest;

namespace {

struct Member {
    const char* name;
    double bow;
    int spans;
    double wave;
    std::vector<double> corners;
};

const std::vector<double> kSkewed{0, 0, 0, 90, -8, 5, 120, 70, -6, 10, 85, 12};
const std::vector<double> kLong{0, 0, 0, 200, 0, -10, 205, 40, 3, -4, 42, 8};
const std::vector<double> kSquare{0, 0, 0, 60, 0, 0, 60, 60, 0, 0, 60, 0};

TEST(HFillFreeBoundary, BorderMeetsBoundariesOverTable) {
    const Member table[] = {
        {"flat square, straight", 0.0, 1, 0.0, kSquare},
        {"skewed, slight bow", 0.05, 1, 0.0, kSkewed},
        {"skewed, deep bow", 0.22, 1, 0.0, kSkewed},
        {"long, bowed", 0.15, 1, 0.0, kLong},
        {"skewed, 3 spans waved", 0.1, 3, 1.5, kSkewed},
        {"long, 8 spans waved", 0.08, 8, 2.0, kLong},
        {"square, 12 spans waved", 0.12, 12, 0.8, kSquare},
    };
    const double tolerance = 0.001;
    for (const Member& m : table) {
        SCOPED_TRACE(m.name);
        const HFillFree::Boundary boundary = HFillFree::MakeBoundary(m.bow, m.spans, m.wave, m.corners);
        auto fill = MakeFill(boundary.bodies, {0, 0, 0, 0});
        fill->SetTolerances(tolerance, NewNormalTolerance(), 0.1, 0.1);
        ASSERT_EQ(fill->Run(), 0);
        const HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
        ASSERT_TRUE(patch);
        const double miss = HFillFree::BorderMiss(boundary.twins, HFillFree::Twin(patch));
        EXPECT_LE(miss, tolerance);
    }
}

// The reported position figure is a measurement: over a table of free
// boundaries (bows, waves of 1, 4 and 16 spans, the dome's hole) and of
// boundaries with one side's end lifted off its corner by g (the blend
// closes the gap, the border lies g/2 off there), the global figure equals the
// largest distance between the boundaries and the patch's border measured
// by brute force both ways, within a tenth of the tolerance; the status is
// 0 exactly when that distance is within the tolerance, 3 (a warning, the
// patch kept) beyond it.
TEST(HFillFreeBoundary, ReportedBorderFigureIsTheDenseDistance) {
    struct Case {
        const char* name;
        double bow;
        int spans;
        double wave;
        std::vector<double> corners;
        double lift;  // side 1's end moved along z by this much
    };
    const Case table[] = {
        {"skewed, slight bow", 0.04, 1, 0.0, kSkewed, 0.0},
        {"skewed, deep bow", 0.24, 1, 0.0, kSkewed, 0.0},
        {"skewed, 4 spans waved", 0.1, 4, 1.5, kSkewed, 0.0},
        {"skewed, 16 spans waved", 0.1, 16, 1.5, kSkewed, 0.0},
        {"long, 8 spans waved", 0.08, 8, 2.0, kLong, 0.0},
        {"square, a corner open by 0.0012", 0.12, 1, 0.0, kSquare, 0.0012},
        {"skewed, a corner open by 0.004", 0.12, 1, 0.0, kSkewed, 0.004},
        {"long, 3 spans, a corner open by 0.01", 0.1, 3, 1.0, kLong, 0.01},
        {"dome hole", 0.0, 0, 0.0, {}, 0.0},
    };
    const double tolerance = 0.001;
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        Handles bodies;
        std::vector<Handle(Geom_BSplineCurve)> twins;
        if (c.spans == 0) {
            // The dome's hole: the middle piece's border, head to tail.
            const DomeHole hole = MakeDomeHole();
            bodies = hole.boundaries;
            Handle(Geom_BSplineSurface) middle = OrvaneOcctTwins::SurfaceTwin(hole.middle);
            for (Handle(Geom_Curve) iso : {middle->VIso(0.0), middle->UIso(1.0), middle->VIso(1.0), middle->UIso(0.0)}) {
                twins.push_back(Handle(Geom_BSplineCurve)::DownCast(iso));
            }
        } else {
            HFillFree::Boundary boundary = HFillFree::MakeBoundary(c.bow, c.spans, c.wave, c.corners);
            if (c.lift != 0.0) {
                // Side 1's end lifted off the corner it shares with side 2.
                KrxNurbsMonoForm& lifted = *boundary.curves[1];
                const int last = lifted.GetNumberOfControlPoints() - 1;
                double p[3];
                lifted.GetControlPointRaw(0, last, p);
                p[2] += c.lift;
                lifted.SetControlPointRaw(0, last, p);
                boundary.bodies[1] = CurveBody(boundary.curves[1]);
                boundary.twins[1] = OrvaneOcctTwins::CurveTwin(*boundary.curves[1]);
            }
            bodies = boundary.bodies;
            twins = boundary.twins;
        }
        auto fill = MakeFill(bodies, {0, 0, 0, 0});
        fill->SetTolerances(tolerance, NewNormalTolerance(), 0.1, 0.1);
        const int status = fill->Run();
        const HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
        ASSERT_TRUE(patch) << "status " << status;
        // At least 250 polyline points per span of the waves: the polylines
        // stand within a few 1e-5 of the curves.
        const double dense = HFillFree::BorderMiss(twins, HFillFree::Twin(patch), std::max(1000, 250 * c.spans));
        double position = -1.0, tangent = 0.0, curvature = 0.0;
        fill->GetDeviations(&position, &tangent, &curvature, nullptr);
        EXPECT_NEAR(position, dense, 0.1 * tolerance) << "dense " << dense;
        if (c.lift != 0.0) {
            EXPECT_NEAR(dense, 0.5 * c.lift, 0.1 * tolerance);
        }
        EXPECT_EQ(status, dense < tolerance ? 0 : 3) << "dense " << dense;
    }
}

}  // namespace
