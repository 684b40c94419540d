// Closest point of a point on a kernel surface: the distance vector is normal
// to the surface at the foot point, a point on the surface is its own foot,
// and a point whose foot would lie beyond the domain ends on the boundary
// nearest to it. With and without a start pair.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

namespace {

struct Frame {
    double S[3], Su[3], Sv[3];
};

Frame SurfaceClosestPointAt(const KrxNurbsDiPar& s, double u, double v) {
    Frame f{};
    const double uv[2] = {u, v};
    s.EvaluateRaw(uv, true, true, f.S, f.Su, f.Sv);
    return f;
}

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double SurfaceClosestPointDistance(const Krx3DPoint& p, const double* q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// The point at the given normal offset from S(u, v).
Krx3DPoint OffsetPoint(const KrxNurbsDiPar& s, double u, double v, double h) {
    const Frame f = SurfaceClosestPointAt(s, u, v);
    double n[3] = {f.Su[1] * f.Sv[2] - f.Su[2] * f.Sv[1], f.Su[2] * f.Sv[0] - f.Su[0] * f.Sv[2],
                   f.Su[0] * f.Sv[1] - f.Su[1] * f.Sv[0]};
    const double len = std::sqrt(Dot(n, n));
    return Krx3DPoint(f.S[0] + h * n[0] / len, f.S[1] + h * n[1] / len, f.S[2] + h * n[2] / len);
}

struct SurfaceClosestPointShape {
    std::string name;
    KrxNurbsDiPar surface;
};

std::vector<SurfaceClosestPointShape> Shapes() {
    const double origin[3] = {0.0, 0.0, 0.0};
    const double centre[3] = {0.5, -1.0, 2.0};
    return {{"wavy bicubic", SurfaceShapes::WavyBicubic()},
            {"uneven rational", SurfaceShapes::UnevenRational()},
            {"cylinder", SurfaceShapes::CylinderQuarter(2.0, 3.0, origin)},
            {"sphere", SurfaceShapes::SphereOctant(1.5, centre)}};
}

enum class StartMode { kNoPair, kPairWithoutStart, kPairAsStart };

}  // namespace

TEST(SurfaceClosestPoint, DistanceVectorIsNormalAtTheFootPoint) {
    for (SurfaceClosestPointShape& shape : Shapes()) {
        KrxNurbsDiPar& s = shape.surface;
        for (double fu : {0.25, 0.5, 0.8}) {
            for (double fv : {0.2, 0.6}) {
                const double u0 = s.GetStartU() + fu * (s.GetEndU() - s.GetStartU());
                const double v0 = s.GetStartV() + fv * (s.GetEndV() - s.GetStartV());
                for (double h : {0.05, -0.04}) {
                    for (StartMode mode : {StartMode::kNoPair, StartMode::kPairWithoutStart, StartMode::kPairAsStart}) {
                        SCOPED_TRACE(shape.name + " u " + std::to_string(u0) + " v " + std::to_string(v0) + " h " +
                                     std::to_string(h) + " mode " + std::to_string(static_cast<int>(mode)));
                        const Krx3DPoint p = OffsetPoint(s, u0, v0, h);
                        // A start near, not at, the answer.
                        double uv[2] = {u0 + 0.05 * (s.GetEndU() - s.GetStartU()),
                                        v0 - 0.05 * (s.GetEndV() - s.GetStartV())};
                        double* pair = mode == StartMode::kNoPair ? nullptr : uv;
                        const double d = s.ClosestPoint(p, pair, mode == StartMode::kPairAsStart);
                        ASSERT_GE(d, 0.0);
                        // Never farther than the point it was offset from.
                        EXPECT_LE(d, std::fabs(h) + 1e-9);
                        if (pair == nullptr) {
                            EXPECT_NEAR(d, std::fabs(h), 1e-9);
                            continue;
                        }
                        const Frame f = SurfaceClosestPointAt(s, uv[0], uv[1]);
                        EXPECT_NEAR(d, SurfaceClosestPointDistance(p, f.S), 1e-12);
                        const double r[3] = {p[0] - f.S[0], p[1] - f.S[1], p[2] - f.S[2]};
                        EXPECT_LT(std::fabs(Dot(r, f.Su)) / std::sqrt(Dot(f.Su, f.Su)), 1e-7);
                        EXPECT_LT(std::fabs(Dot(r, f.Sv)) / std::sqrt(Dot(f.Sv, f.Sv)), 1e-7);
                        // The offsets are small against the curvature radii: the
                        // foot is the point the offset started from.
                        EXPECT_NEAR(uv[0], u0, 1e-6);
                        EXPECT_NEAR(uv[1], v0, 1e-6);
                    }
                }
            }
        }
    }
}

TEST(SurfaceClosestPoint, PointOnTheSurfaceIsItsOwnFoot) {
    for (SurfaceClosestPointShape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        KrxNurbsDiPar& s = shape.surface;
        const double u0 = s.GetStartU() + 0.37 * (s.GetEndU() - s.GetStartU());
        const double v0 = s.GetStartV() + 0.71 * (s.GetEndV() - s.GetStartV());
        const Frame f = SurfaceClosestPointAt(s, u0, v0);
        const Krx3DPoint p(f.S[0], f.S[1], f.S[2]);
        for (bool useStart : {false, true}) {
            double uv[2] = {s.GetStartU(), s.GetStartV()};
            const double d = s.ClosestPoint(p, uv, useStart);
            EXPECT_NEAR(d, 0.0, 1e-9);
            const Frame g = SurfaceClosestPointAt(s, uv[0], uv[1]);
            EXPECT_NEAR(SurfaceClosestPointDistance(p, g.S), 0.0, 1e-9);
        }
    }
}

TEST(SurfaceClosestPoint, FootBeyondTheDomainEndsOnTheNearestBoundary) {
    const double origin[3] = {0.0, 0.0, 0.0};
    struct Case {
        const char* name;
        KrxNurbsDiPar surface;
        Krx3DPoint point;
        Krx3DPoint foot;  // nearest point of the bounded surface
    };
    const double c45 = SurfaceShapes::kHalfRoot2;
    const Case cases[] = {
        // Above the top rim of a quarter cylinder of radius 2 and height 3.
        {"cylinder above the rim", SurfaceShapes::CylinderQuarter(2.0, 3.0, origin),
         Krx3DPoint(2.5 * c45, 2.5 * c45, 3.7), Krx3DPoint(2.0 * c45, 2.0 * c45, 3.0)},
        // Beside the quarter turn: nearest along the straight edge at y = 2.
        {"cylinder beside the turn", SurfaceShapes::CylinderQuarter(2.0, 3.0, origin), Krx3DPoint(-1.0, 1.0, 1.5),
         Krx3DPoint(0.0, 2.0, 1.5)},
        // Past one side of a flat patch [0, 2] x [0, 3].
        {"flat past a side", SurfaceShapes::FlatPatch(), Krx3DPoint(2.5, 1.0, -0.5), Krx3DPoint(2.0, 1.0, 0.0)},
        // Past a corner of it.
        {"flat past a corner", SurfaceShapes::FlatPatch(), Krx3DPoint(3.0, 4.0, 1.0), Krx3DPoint(2.0, 3.0, 0.0)},
        // The default twisted bilinear patch (y = z = u): the unbounded foot
        // would lie at u = 1.25.
        {"default patch", KrxNurbsDiPar(), Krx3DPoint(0.5, 0.5, 2.0), Krx3DPoint(0.5, 1.0, 1.0)},
    };
    for (const Case& c : cases) {
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
            KrxNurbsDiPar s = c.surface;
            // Mode 0 no pair, 1 a pair without start, 2 a start in the middle.
            double uv[2] = {0.5 * (s.GetStartU() + s.GetEndU()), 0.5 * (s.GetStartV() + s.GetEndV())};
            const double d = s.ClosestPoint(c.point, mode == 0 ? nullptr : uv, mode == 2);
            EXPECT_NEAR(d, c.point.DistanceTo(c.foot), 1e-7);
            if (mode == 0) {
                continue;
            }
            EXPECT_TRUE(s.IsInDomain(uv, 1e-9));
            const Frame f = SurfaceClosestPointAt(s, uv[0], uv[1]);
            EXPECT_NEAR(SurfaceClosestPointDistance(c.foot, f.S), 0.0, 1e-6);
        }
    }
}
