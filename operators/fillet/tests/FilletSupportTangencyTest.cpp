// How far the fitted fillet turns away from its supports, as the run reports
// it (the angle deviation of its statistics), against a brute-force maximum:
// two crossing pipes, a main pipe of radius 10 about the x axis and a branch
// of radius 8 standing on it, its axis 2 beside the main axis, so that the
// fillet round the branch runs out nearly flat where the branch's side comes
// close to the main pipe's. The fit meets its sections' normals, but between
// them the surface turns further; the largest angle must be found wherever
// it lies. The supports are cylinders: the normal at a point's closest point
// is the direction from the axis to the point, in closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/fillet/tests/FilletWholeOrRefused.h"
#include "topology/HevKrTopBody.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

// A cylinder of the radius about the axis (origin, along); `first` and
// `second` span its circle.
struct TangencyAxis {
    Krx3DPoint origin;
    Krx3DVector along, first, second;  // unit, right-handed
    double radius;
};

// The whole cylinder about the axis over [h0, h1] along it, its seam in
// the direction `first`; its normal points away from the axis.
HevKrRefPtr<KrxNurbsDiPar> TangencyPipe(const TangencyAxis& a, double h0, double h1) {
    return fillet_pairs::WholeCylinder(a.origin, a.along, a.first, a.second, a.radius, h0, h1);
}

// The cylinder's normal line at the closest point of p, and p's distance
// from the cylinder.
Krx3DVector TangencyNormal(const TangencyAxis& a, const Krx3DPoint& p, double* off) {
    const Krx3DVector d = p - a.origin;
    const Krx3DVector radial = d - a.along * d.Dot(a.along);
    if (off != nullptr) *off = std::fabs(radial.Length() - a.radius);
    return radial;
}

// The run, keeping the surfaces it fitted as the trims take them.
class TangencyRun : public HevKrTopFilletOperator310 {
public:
    TangencyRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    void TrimSupportsAlongContacts(RunLists& lists) override {
        fitted = lists.surfaces;
        HevKrTopFilletOperator310::TrimSupportsAlongContacts(lists);
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> fitted;
};

// The largest angle between the surface's normal along its two rails (v at
// its domain's ends) and the normal of the support the rail lies on, over n
// equal steps of u; points off that support are not measured.
double TangencyBruteForce(const KrxNurbsDiPar& s, const TangencyAxis pipes[2], int n, double reach) {
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    double largest = 0.0;
    for (double v : {v0, v1}) {
        for (int i = 0; i <= n; ++i) {
            const double uv[2] = {u0 + (u1 - u0) * i / n, v};
            std::vector<double> S, Su, Sv;
            s.EvaluateFirst(uv, S, Su, Sv);
            const Krx3DPoint p(S[0], S[1], S[2]);
            const Krx3DVector normal = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
            // The rail at v start lies on the first support, the one at v
            // end on the second: where the supports touch, a rail point
            // lies on both.
            const TangencyAxis& own = pipes[v == v0 ? 0 : 1];
            double off = 0.0;
            const Krx3DVector n = TangencyNormal(own, p, &off);
            if (off > reach) continue;
            largest = std::max(largest, normal.LineAngleTo(n));
        }
    }
    return largest;
}

class FilletSupportTangency : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletSupportTangency, TheReportedAngleIsTheLargestAlongTheRails) {
    const TangencyAxis main{Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, -1), Krx3DVector(0, 1, 0),
                            10.0};
    const HevKrRefPtr<KrxNurbsDiPar> mainPipe = TangencyPipe(main, -30.0, 30.0);
    // The branch beside the main axis, and, for a fillet of nearly even
    // width, a branch whose axis crosses the main one.
    const struct {
        const char* what;
        double offset;
        int continuity;
    } cases[] = {{"branch 2 beside the axis, tangent ends", 2.0, 1},
                 {"branch 2 beside the axis, curvature-continuous ends", 2.0, 2},
                 {"axes crossing, curvature-continuous ends", 0.0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TangencyAxis pipes[2] = {
            main, {Krx3DPoint(0, c.offset, 0), Krx3DVector(0, 0, 1), Krx3DVector(0, -1, 0), Krx3DVector(1, 0, 0), 8.0}};
        const HevKrRefPtr<KrxNurbsDiPar> branch = TangencyPipe(pipes[1], 0.0, 30.0);
        HevKrRefPtr<TangencyRun> op = HevKrMakeRef<TangencyRun>();
        op->support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(mainPipe));
        op->support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(branch));
        // Both normals point out of their pipes: the fillet lies outside.
        const double up[3] = {0, 0, 1}, side[3] = {0, -1, 0};
        op->support1Orientation = fillet_test::KeepsSide(*mainPipe, 0.5, 0.0, up) ? 1 : -1;
        op->support2Orientation = fillet_test::KeepsSide(*branch, 0.0, 15.0, side) ? 1 : -1;
        op->firstAttempt = true;
        // The fillet feature's defaults, radius 2.
        op->SetRadii(2.0, 2.0, 1.5, 0);
        op->SetContinuity(c.continuity, c.continuity, 1);
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
        op->SetTrimOptions(1, 1, 0);
        op->SetParameters(6, 0, 0.01, 0.1, 0, 0.1, kHevKrFilletHalfDegree, 0.001745329252, 0, 0.1, 3, 2, 0, 0, false,
                          0, 0);
        op->SetTolerances(2.0, 0.5, 0.01, 0.1);
        int trimmed = -1;
        ASSERT_TRUE(fillet_whole::RunWholeOrWithoutTrims(*op, trimmed));
        ASSERT_FALSE(op->fitted.empty());
        double largest = 0.0;
        for (const auto& s : op->fitted) largest = std::max(largest, TangencyBruteForce(*s, pipes, 20000, 0.05));
        std::printf("%s: reported %.4f deg, largest along the rails %.4f deg\n", c.what,
                    op->resultAngleDeviation * 180.0 / M_PI, largest * 180.0 / M_PI);
        // Not below the largest angle anywhere along the rails (by more than
        // a thousandth of a degree), and not above it.
        EXPECT_GE(op->resultAngleDeviation, largest - 2e-5);
        EXPECT_LE(op->resultAngleDeviation, largest + 2e-5);
    }
}
