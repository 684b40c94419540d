// The fold check of fitted fillet surfaces on the closed-form fillets of a
// cup (the floor and the inside of a wall of radius 10) over a half turn:
// with the ball smaller than the wall its sections stand one after the
// other; with the ball larger, the floor's end of each section lies beyond
// the axis, and neighbouring sections cross.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletSectionFlaws.h"

namespace {

// The closed-form fillet of a ball of radius R - rho on the floor against
// the inside of the wall of radius R, over a half turn: u along it from
// (0, -1) through (1, 0) to (0, 1), v across the section, the quarter
// circle from the floor at radius rho to the wall at height R - rho (both
// exact, rational).
HevKrRefPtr<KrxNurbsDiPar> FoldFillet(double rho, double R) {
    const double w = std::sqrt(0.5);
    const double arc[5][3] = {{0, -1, 1}, {1, -1, w}, {1, 0, 1}, {1, 1, w}, {0, 1, 1}};
    const double section[3][3] = {{rho, 0.0, 1.0}, {R, 0.0, w}, {R, R - rho, 1.0}};  // radial, z, weight
    std::vector<double> net;
    for (const auto& a : arc) {
        for (const auto& q : section) {
            const double weight = a[2] * q[2];
            net.insert(net.end(), {weight * q[0] * a[0], weight * q[0] * a[1], weight * q[1], weight});
        }
    }
    const double knots[3] = {0.0, 0.5, 1.0};
    const int mult[3] = {3, 2, 3};
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(3, 3, knots, mult), fillet_test::BezierKnots(3, 0.0, 1.0), 4, true));
}

}  // namespace

TEST(FilletSectionFold, SectionsBeyondTheAxisCrossAndSectionsBeforeItDoNot) {
    struct Case {
        double rho;
        bool folds;
    } cases[] = {{5.0, false}, {0.5, false}, {0.05, false}, {-0.05, true}, {-0.5, true}, {-3.0, true}};
    for (const Case& c : cases) {
        const HevKrRefPtr<KrxNurbsDiPar> s = FoldFillet(c.rho, 10.0);
        EXPECT_EQ(FilletSectionsFold(*s, 0.01), c.folds) << c.rho;
    }
}

TEST(FilletSectionFold, ACrossingWithinTheToleranceIsNoFold) {
    // The floor end 0.002 beyond the axis: the sections cross within 0.01.
    EXPECT_FALSE(FilletSectionsFold(*FoldFillet(-0.002, 10.0), 0.01));
    EXPECT_TRUE(FilletSectionsFold(*FoldFillet(-0.002, 10.0), 0.0));
}

TEST(FilletSectionFold, AStraightStripDoesNotFold) {
    // Flat sections have no plane; a plane strip is passed over whole.
    const double o[3] = {0, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    EXPECT_FALSE(FilletSectionsFold(*fillet_test::MakePlane(o, du, dv, 0.0, 10.0, 0.0, 2.0), 0.01));
}
