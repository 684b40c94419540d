// The boxes of a surface over its domain widened past its sides (the damped
// extension) and of one side prolonged past its ends, against the surface's
// own evaluation at dense grids of parameters over the same ranges: on
// patches of a sphere and a cylinder and a cylinder's whole round
// (rational), a wavy bicubic with inner knots, an unevenly weighted rational
// patch and a flat patch, with shorter and longer damping, each widened
// by nothing, by a tenth and by a whole width of its domain on every side,
// and unevenly; every point evaluated must lie in the box.
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/surfaces/tests/SurfaceShapes.h"

namespace extension_bounds_test {

struct Named {
    std::string name;
    KrxNurbsDiPar surface;
};

// The whole round of a cylinder of radius r and height h about the z axis:
// U the turn in four rational quadratic quarters (double inner knots), V up.
KrxNurbsDiPar FullCylinder(double r, double h) {
    const double w = SurfaceShapes::kHalfRoot2;
    const double ring[9][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}, {-1, 1, w}, {-1, 0, 1},
                               {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, 0, 1}};
    std::vector<double> net;
    for (const auto& p : ring) {
        for (double z : {0.0, h}) net.insert(net.end(), {p[2] * r * p[0], p[2] * r * p[1], p[2] * z, p[2]});
    }
    const double ku[5] = {0.0, 1.0, 2.0, 3.0, 4.0};
    const int mu[5] = {3, 2, 2, 2, 3};
    return KrxNurbsDiPar(net, KrxKnotVector(3, 5, ku, mu), KrxKnotVector(2, 0.0, h, 0.001), 4, true);
}

std::vector<Named> Shapes() {
    const double origin[3] = {0.0, 0.0, 0.0}, off[3] = {3.0, -2.0, 1.0};
    std::vector<Named> shapes = {{"sphere octant", SurfaceShapes::SphereOctant(20.0, origin)},
                                 {"cylinder quarter", SurfaceShapes::CylinderQuarter(12.0, 60.0, off)},
                                 {"full cylinder", FullCylinder(12.0, 60.0)},
                                 {"wavy bicubic", SurfaceShapes::WavyBicubic()},
                                 {"uneven rational", SurfaceShapes::UnevenRational()},
                                 {"flat patch", SurfaceShapes::FlatPatch()}};
    // Shorter and longer damping of the extension.
    for (double lambda : {0.3, 2.5}) {
        Named a{"wavy bicubic, damping " + std::to_string(lambda), SurfaceShapes::WavyBicubic()};
        a.surface.SetLambda(lambda, 1.0 / lambda);
        Named b{"full cylinder, damping " + std::to_string(lambda), FullCylinder(12.0, 60.0)};
        b.surface.SetLambda(lambda, lambda);
        shapes.push_back(a);
        shapes.push_back(b);
    }
    return shapes;
}

// Whether p lies in the box, up to rounding on the box's scale.
bool Inside(const double* p, const double* low, const double* high) {
    double scale = 1.0;
    for (int c = 0; c < 3; ++c) scale = std::max({scale, std::fabs(low[c]), std::fabs(high[c])});
    const double slack = 1e-12 * scale;
    for (int c = 0; c < 3; ++c) {
        if (!(p[c] >= low[c] - slack && p[c] <= high[c] + slack)) return false;
    }
    return true;
}

void Point(const KrxNurbsDiPar& s, double u, double v, double* p) {
    const double uv[2] = {u, v};
    double S[4] = {0.0, 0.0, 0.0, 0.0};
    s.EvaluateRaw(uv, true, true, S);
    std::copy(S, S + 3, p);
}

}  // namespace extension_bounds_test

using extension_bounds_test::Named;

TEST(SurfaceExtensionBounds, WidenedDomainBoxHoldsEveryEvaluatedPoint) {
    // Widening of each side as fractions of the domain's width in that
    // direction: u start, u end, v start, v end.
    const double widenings[][4] = {{0, 0, 0, 0}, {0.1, 0.1, 0.1, 0.1}, {1, 1, 1, 1}, {0.5, 0, 0, 1}, {0, 0.02, 0.7, 0}};
    int boxed = 0;
    for (Named& shape : extension_bounds_test::Shapes()) {
        const KrxNurbsDiPar& s = shape.surface;
        const double u0 = s.GetStartU(), u1 = s.GetEndU(), v0 = s.GetStartV(), v1 = s.GetEndV();
        for (const auto& f : widenings) {
            SCOPED_TRACE(shape.name + " widened " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " +
                         std::to_string(f[2]) + " " + std::to_string(f[3]));
            const double du0 = f[0] * (u1 - u0), du1 = f[1] * (u1 - u0), dv0 = f[2] * (v1 - v0), dv1 = f[3] * (v1 - v0);
            double low[3], high[3];
            // The domain itself is always boxed; widened, a box may be
            // refused where the extended weight cannot be kept from zero.
            const bool given = s.BoundExtended(du0, du1, dv0, dv1, low, high);
            if ((f[0] == 0.0 && f[1] == 0.0 && f[2] == 0.0 && f[3] == 0.0) ||
                shape.name.rfind("full cylinder", 0) == 0 || !s.IsRational()) {
                EXPECT_TRUE(given);
            }
            if (!given) continue;
            ++boxed;
            const int n = 80;
            int outside = 0;
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    const double u = u0 - du0 + (u1 - u0 + du0 + du1) * i / n;
                    const double v = v0 - dv0 + (v1 - v0 + dv0 + dv1) * j / n;
                    double p[3];
                    extension_bounds_test::Point(s, u, v, p);
                    if (!extension_bounds_test::Inside(p, low, high)) ++outside;
                }
            }
            EXPECT_EQ(outside, 0);
        }
    }
    // Most widenings are boxed (every non-rational one, and the full round
    // of the cylinder widened by a whole turn, whose weights rise outwards).
    EXPECT_GE(boxed, 40);
}

TEST(SurfaceExtensionBounds, SideBoxHoldsTheSideProlonged) {
    for (Named& shape : extension_bounds_test::Shapes()) {
        const KrxNurbsDiPar& s = shape.surface;
        const double u0 = s.GetStartU(), u1 = s.GetEndU(), v0 = s.GetStartV(), v1 = s.GetEndV();
        for (int side = 0; side < 4; ++side) {
            for (double fraction : {0.0, 1e-4, 0.05, 0.5}) {
                SCOPED_TRACE(shape.name + " side " + std::to_string(side) + " prolonged " + std::to_string(fraction));
                const bool fixedU = side < 2;
                const double fixed = side == 0 ? u0 : side == 1 ? u1 : side == 2 ? v0 : v1;
                const double a = fixedU ? v0 : u0, b = fixedU ? v1 : u1, prolong = fraction * (b - a);
                double low[3], high[3];
                const bool given = s.BoundSideExtended(side, prolong, low, high);
                if (prolong <= 1e-4 * (b - a)) {
                    EXPECT_TRUE(given);
                }
                if (!given) continue;
                const int n = 2000;
                int outside = 0;
                for (int k = 0; k <= n; ++k) {
                    const double t = a - prolong + (b - a + 2.0 * prolong) * k / n;
                    double p[3];
                    extension_bounds_test::Point(s, fixedU ? fixed : t, fixedU ? t : fixed, p);
                    if (!extension_bounds_test::Inside(p, low, high)) ++outside;
                }
                EXPECT_EQ(outside, 0);
                // The side's box lies within the whole surface's.
                double whole[6];
                if (!s.BoundExtended(fixedU ? 0.0 : prolong, fixedU ? 0.0 : prolong, fixedU ? prolong : 0.0,
                                     fixedU ? prolong : 0.0, whole, whole + 3)) {
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    EXPECT_GE(low[c], whole[c] - 1e-9 * (1.0 + std::fabs(whole[c])));
                    EXPECT_LE(high[c], whole[c + 3] + 1e-9 * (1.0 + std::fabs(whole[c + 3])));
                }
            }
        }
    }
}

TEST(SurfaceExtensionBounds, RefusesWhatItCannotBound) {
    // Knots not clamped at the start of u: no box.
    const double ku[4] = {0.0, 0.5, 1.0, 1.5};
    const int mu[4] = {2, 1, 1, 3};
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j) net.insert(net.end(), {1.0 * i, 2.0 * j, 0.1 * i * j});
    }
    const KrxNurbsDiPar open(net, KrxKnotVector(3, 4, ku, mu), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
    double low[3], high[3];
    EXPECT_FALSE(open.BoundExtended(0.0, 0.0, 0.0, 0.0, low, high));
    EXPECT_FALSE(open.BoundSideExtended(2, 0.0, low, high));
    // Negative widenings and sides out of range are refused.
    const KrxNurbsDiPar flat = SurfaceShapes::FlatPatch();
    EXPECT_FALSE(flat.BoundExtended(-0.1, 0.0, 0.0, 0.0, low, high));
    EXPECT_FALSE(flat.BoundSideExtended(4, 0.0, low, high));
    EXPECT_FALSE(flat.BoundSideExtended(0, -1.0, low, high));
}
