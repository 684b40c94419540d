// Placement of kernel surfaces by affine maps: surface points follow the map
// (T(S(u, v)) = S'(u, v)), rational surfaces included.
#include "kernel/surfaces/KrxSurfaceTransform.h"

#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DTransformation.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "SurfaceShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Largest distance between T(S(u, v)) and S'(u, v) over a grid.
double MapDeviation(const Krx3DTransformation& t, const KrxNurbsDiPar& before, const KrxNurbsDiPar& after) {
    double worst = 0.0;
    std::vector<double> p;
    std::vector<double> q;
    // Both ends are included, so the grid has 21 x 21 = 441 points and the four edges of the patch
    // are compared as well as its inside.
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            // The parameters come from the domain of the surface before the map and are used for
            // both surfaces, so a map that also changed the knot range would show up as a
            // deviation.
            const double uv[2] = {before.GetStartU() + (before.GetEndU() - before.GetStartU()) * i / 20,
                                  before.GetStartV() + (before.GetEndV() - before.GetStartV()) * j / 20};
            before.EvaluatePoint(uv, p);
            after.EvaluatePoint(uv, q);
            Krx3DPoint image(p[0], p[1], p[2]);
            t.TransformPoint(image);
            double d = 0.0;
            for (int c = 0; c < 3; ++c) {
                const double e = image.GetData()[c] - q[static_cast<std::size_t>(c)];
                d += e * e;
            }
            worst = std::max(worst, std::sqrt(d));
        }
    }
    return worst;
}

}  // namespace

TEST(SurfaceTransformTest, SurfacePointsFollowTheMap) {
    // Neither rigid nor uniform in scale, but invertible: the determinant is 1 * (2.0 * 0.5) - 0.4
    // * (0.3 * 0.1) = 0.988.
    Krx3x3Matrix shear;
    shear.SetRow1(Krx3DVector(1.0, 0.4, 0.0));
    shear.SetRow2(Krx3DVector(0.0, 2.0, -0.3));
    shear.SetRow3(Krx3DVector(0.1, 0.0, 0.5));
    const Krx3DTransformation maps[] = {
        Krx3DTransformation(Krx3DVector(1.0, -2.0, 3.0)),
        Krx3DTransformation(0.9, Krx3DLine(Krx3DPoint(1.0, 0.0, 0.0), Krx3DPoint(1.0, 2.0, 3.0))),
        Krx3DTransformation(shear, Krx3DVector(0.5, 0.25, -1.0)),
    };
    const double centre[3] = {0.5, 0.5, 0.5};
    const KrxNurbsDiPar shapes[] = {SurfaceShapes::WavyBicubic(), SurfaceShapes::UnevenRational(),
                                    SurfaceShapes::SphereOctant(2.0, centre)};
    for (const Krx3DTransformation& t : maps) {
        for (const KrxNurbsDiPar& shape : shapes) {
            // A fresh copy for each pair, because the unmoved shape is the reference for the
            // comparison and is used again with the next map.
            HevKrRefPtr<KrxNurbsDiPar> moved = HevKrMakeRef<KrxNurbsDiPar>(shape);
            TransformSurface(t, moved);
            EXPECT_LT(MapDeviation(t, shape, *moved), 1e-12);
            // The control points have moved, so a box computed before the map must not be taken as
            // current.
            EXPECT_FALSE(moved->IsBoundingBoxValid());
            // The weights stay.
            for (int i = 0; i < shape.GetNumberOfControlPointsU(); ++i) {
                for (int j = 0; j < shape.GetNumberOfControlPointsV(); ++j) {
                    std::vector<double> a;
                    std::vector<double> b;
                    shape.GetControlPoint(i, j, a);
                    moved->GetControlPoint(i, j, b);
                    if (shape.IsRational()) {
                        // Compared exactly, without a tolerance: an affine map of a weighted mean
                        // is the same weighted mean of the mapped points, so the weights need no
                        // arithmetic at all.
                        EXPECT_EQ(a.back(), b.back());
                    }
                }
            }
        }
    }
}

TEST(SurfaceTransformTest, EmptyHolderAndOtherDimensionsAreLeftAlone) {
    const Krx3DTransformation t(Krx3DVector(1.0, 1.0, 1.0));
    HevKrRefPtr<KrxNurbsDiPar> empty;
    TransformSurface(t, empty);  // nothing to do, nothing to crash on
    EXPECT_FALSE(empty);

    // Four control points of two coordinates each: (0, 0), (0, 1), (1, 0) and (1, 1).
    const std::vector<double> net = {0, 0, 0, 1, 1, 0, 1, 1};
    const KrxNurbsDiPar flat(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 2, false);
    HevKrRefPtr<KrxNurbsDiPar> moved = HevKrMakeRef<KrxNurbsDiPar>(flat);
    TransformSurface(t, moved);
    // The tolerance is zero, so applying even part of the shift by (1, 1, 1) would fail here.
    EXPECT_TRUE(moved->IsEqual(flat, 0.0));
}
