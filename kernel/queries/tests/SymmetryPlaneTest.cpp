// The mirror plane of a control net: found for nets built symmetric about a
// known plane (the found plane's mirror of every point is checked here
// against the points, apart from the query), refused for nets that are
// not, and the planar flag.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxControlNetSymmetry.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// A bicubic net of 4 x 4 points from the function of the indices.
template <class F>
KrxNurbsDiPar Net(F point) {
    KrxNurbsDiPar s(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            s.SetControlPoint(i, j, point(i, j));
        }
    }
    return s;
}

// Every point's mirror about the plane is within 1e-6 of a point of the net.
bool MirrorsOntoItself(const KrxNurbsDiPar& s, const KrxMatPlane& plane) {
    Krx3DPoint o;
    Krx3DVector n;
    plane.GetOrigin(o);
    plane.GetNormal(n);
    n = n * (1.0 / n.Length());
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            Krx3DPoint p;
            s.GetControlPoint(i, j, p);
            const double d = (p - o).Dot(n);
            const Krx3DPoint image(p.GetX() - 2 * d * n.GetX(), p.GetY() - 2 * d * n.GetY(), p.GetZ() - 2 * d * n.GetZ());
            bool found = false;
            for (int k = 0; k < 4 && !found; ++k) {
                for (int l = 0; l < 4 && !found; ++l) {
                    Krx3DPoint q;
                    s.GetControlPoint(k, l, q);
                    found = q.DistanceTo(image) < 1e-6;
                }
            }
            if (!found) {
                return false;
            }
        }
    }
    return true;
}

TEST(SymmetryPlane, ANetBuiltSymmetricAboutAPlaneHasThatPlane) {
    // A dome symmetric about x = 15 (i mirrored to 3 - i), and one tilted:
    // symmetric about the plane through the origin with normal (1, 1, 0).
    const KrxNurbsDiPar dome = Net([](int i, int j) {
        const double x = 10.0 * i;
        return Krx3DPoint(x, 7.0 * j + 0.3 * j * j, 4.0 - 0.02 * (x - 15) * (x - 15) + 0.5 * j);
    });
    const KrxNurbsDiPar tilted = Net([](int i, int j) {
        const double a = 5.0 * (i - 1.5), b = 3.0 * j;
        // a along (1, 1, 0)/sqrt2 mirrors to -a; b along (1, -1, 0)/sqrt2.
        const double r = std::sqrt(0.5);
        return Krx3DPoint(r * (a + b), r * (a - b), 2.0 + 0.1 * a * a + 0.3 * b);
    });
    for (const KrxNurbsDiPar* s : {&dome, &tilted}) {
        KrxMatPlane plane;
        bool planar = true;
        ASSERT_TRUE(IsSurfaceNetSymmetric(s, plane, &planar));
        EXPECT_TRUE(MirrorsOntoItself(*s, plane));
        EXPECT_FALSE(planar);
    }
}

TEST(SymmetryPlane, ANetWithoutAMirrorIsRefused) {
    const KrxNurbsDiPar skewed = Net([](int i, int j) {
        return Krx3DPoint(10.0 * i + 0.7 * j * j, 9.0 * j + 0.4 * i * i * i, 0.05 * i * j * j);
    });
    KrxMatPlane plane;
    EXPECT_FALSE(IsSurfaceNetSymmetric(&skewed, plane));
    // One point of a square grid off by 1e-4 breaks each of its mirrors.
    const KrxNurbsDiPar almost = Net([](int i, int j) {
        return Krx3DPoint(10.0 * i, 10.0 * j, (i == 1 && j == 0) ? 1e-4 : 0.0);
    });
    bool planar = false;
    KrxMatPlane unused;
    EXPECT_FALSE(IsSurfaceNetSymmetric(&almost, unused, &planar));
    EXPECT_TRUE(planar) << "1e-4 is within the planar tolerance";
}

TEST(SymmetryPlane, ANetOfOnePointHasNoMirrorPlane) {
    const KrxNurbsDiPar point = Net([](int, int) { return Krx3DPoint(1, 1, 1); });
    KrxMatPlane plane;
    bool planar = false;
    EXPECT_FALSE(IsSurfaceNetSymmetric(&point, plane, &planar));
    EXPECT_TRUE(planar);
}

}  // namespace
