// The surface offset of surfaces of revolution that close on the axis (a
// sphere, a spheroid, a round body ending in a cone's tip), measured against
// the closed form apart from the operator: the distance of a point from the
// input is its distance from the profile in the half plane through the axis.
// Every point of a result lies within "MaxTolerance" of the distance asked,
// found on a dense grid that shares no line with the fit's own samples and
// refined where it is largest; every point of the exact offset lies within it
// of the result. An offset that cannot be made so is refused with its reason,
// and then reports no distances at all.
#include "features/other/RynOffsetOperator.h"
#include "features/other/tests/ConstructionShapes.h"
#include "features/other/tests/SurfaceOffsetFixture.h"
#include "model/document/tests/StandInDocument.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"

#include <Extrema_GenExtPS.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace surface_offset_pole_test {

using namespace construction_shapes;

constexpr double kPi = 3.14159265358979323846;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// Distance from a point (rho, z) of the half plane to the segment a-b.
double ToSegment(double rho, double z, double ax, double az, double bx, double bz) {
    const double dx = bx - ax, dz = bz - az;
    double t = ((rho - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz);
    t = std::min(1.0, std::max(0.0, t));
    return std::hypot(rho - (ax + t * dx), z - (az + t * dz));
}

// Distance from (rho, z) to the arc of the circle of radius r about the
// origin between the polar angles a0 and a1 (measured from +rho towards +z).
double ToArc(double rho, double z, double r, double a0, double a1) {
    const double a = std::atan2(z, rho);
    if (a >= a0 && a <= a1) return std::fabs(std::hypot(rho, z) - r);
    return std::min(std::hypot(rho - r * std::cos(a0), z - r * std::sin(a0)),
                    std::hypot(rho - r * std::cos(a1), z - r * std::sin(a1)));
}

// Distance from (rho, z) to the half ellipse rho = a cos t, z = c sin t,
// t in [-pi/2, pi/2]: a scan, then golden section about the nearest.
double ToHalfEllipse(double rho, double z, double a, double c) {
    auto at = [&](double t) { return std::hypot(rho - a * std::cos(t), z - c * std::sin(t)); };
    constexpr int kScan = 96;
    int best = 0;
    for (int i = 1; i <= kScan; ++i)
        if (at(-kPi / 2 + kPi * i / kScan) < at(-kPi / 2 + kPi * best / kScan)) best = i;
    double lo = -kPi / 2 + kPi * std::max(0, best - 1) / kScan, hi = -kPi / 2 + kPi * std::min(kScan, best + 1) / kScan;
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int k = 0; k < 45; ++k) {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        if (at(x1) < at(x2)) hi = x2; else lo = x1;
    }
    return at(0.5 * (lo + hi));
}

struct Shape {
    const char* name;
    ON_NurbsSurface surface;
    // The distance of a point from the surface, by the closed form.
    std::function<double(const Krx3DPoint&)> distance;
};

double Rho(const Krx3DPoint& p) { return std::hypot(p[0], p[1]); }

Shape SphereShape(double R) {
    return {"sphere", Sphere(R), [R](const Krx3DPoint& p) { return std::fabs(std::hypot(Rho(p), p[2]) - R); }};
}

// The sphere moved away from the origin (its points far larger than its
// small steps near the poles).
Shape MovedSphere(double R, double x, double y, double z) {
    ON_NurbsSurface surface = Sphere(R);
    surface.Transform(ON_Xform::TranslationTransformation(ON_3dVector(x, y, z)));
    return {"moved sphere", surface, [=](const Krx3DPoint& p) {
                return std::fabs(std::hypot(std::hypot(p[0] - x, p[1] - y), p[2] - z) - R);
            }};
}

// The spheroid of equator radius a and polar half axis c: the half ellipse
// revolved, two rational quarters from pole to pole.
Shape Spheroid(double a, double c) {
    const double s = std::sqrt(0.5);
    ON_NurbsSurface surface =
        Revolved({{0, -c, 1}, {a, -c, s}, {a, 0, 1}, {a, c, s}, {0, c, 1}}, 3, {0, 0, 1, 1, 2, 2});
    return {"spheroid", surface, [a, c](const Krx3DPoint& p) { return ToHalfEllipse(Rho(p), p[2], a, c); }};
}

// A round body ending in a cone's tip: the sphere of radius R from its south
// pole up to latitude 30 degrees (two arcs of 60 degrees), then the cone
// tangent to it up to its tip at height 2R on the axis.
Shape ConeTipped(double R) {
    const double c30 = std::cos(kPi / 6);
    auto on = [R](double deg, double scale) {
        const double a = deg * kPi / 180.0;
        return std::pair<double, double>(scale * R * std::cos(a), scale * R * std::sin(a));
    };
    const auto m1 = on(-60, 1.0 / c30), p2 = on(-30, 1.0), m3 = on(0, 1.0 / c30), p4 = on(30, 1.0);
    const double tipZ = 2.0 * R;
    ON_NurbsSurface surface = Revolved({{0, -R, 1},
                                        {m1.first, m1.second, c30},
                                        {p2.first, p2.second, 1},
                                        {m3.first, m3.second, c30},
                                        {p4.first, p4.second, 1},
                                        {0.5 * p4.first, 0.5 * (p4.second + tipZ), 1},
                                        {0, tipZ, 1}},
                                       3, {0, 0, 1, 1, 2, 2, 3, 3});
    return {"cone-tipped", surface, [R, p4, tipZ](const Krx3DPoint& p) {
                const double rho = Rho(p), z = p[2];
                return std::min(ToArc(rho, z, R, -kPi / 2, kPi / 6), ToSegment(rho, z, p4.first, p4.second, 0, tipZ));
            }};
}

// The largest of the field over the surface: a grid of n x n cells offset
// from the knots by an odd share, its eight largest cells refined by
// alternate golden sections in u and v.
double LargestOverSurface(const KrxNurbsDiPar& s, const std::function<double(const Krx3DPoint&)>& field, int n,
                          double* whereU = nullptr, double* whereV = nullptr) {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    s.GetDomain(u0, u1, v0, v1);
    auto value = [&](double u, double v) {
        const double uv[2] = {std::min(u1, std::max(u0, u)), std::min(v1, std::max(v0, v))};
        Krx3DPoint p;
        s.EvaluatePointTo(uv, p);
        return field(p);
    };
    std::vector<std::pair<double, std::pair<double, double>>> cells;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double a = std::min(1.0, (i + (i == 0 ? 0.0 : -0.3819)) / n);
            const double b = std::min(1.0, (j + (j == 0 ? 0.0 : -0.3819)) / n);
            const double u = u0 + (u1 - u0) * a, v = v0 + (v1 - v0) * b;
            cells.push_back({value(u, v), {u, v}});
        }
    }
    std::sort(cells.begin(), cells.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    double best = cells.empty() ? 0.0 : cells.front().first;
    if (whereU && !cells.empty()) *whereU = cells.front().second.first;
    if (whereV && !cells.empty()) *whereV = cells.front().second.second;
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (std::size_t c = 0; c < std::min<std::size_t>(8, cells.size()); ++c) {
        double u = cells[c].second.first, v = cells[c].second.second;
        const double hu = (u1 - u0) / n, hv = (v1 - v0) / n;
        for (int round = 0; round < 3; ++round) {
            for (int dir = 0; dir < 2; ++dir) {
                double lo = (dir == 0 ? u : v) - (dir == 0 ? hu : hv), hi = (dir == 0 ? u : v) + (dir == 0 ? hu : hv);
                auto at = [&](double x) { return dir == 0 ? -value(x, v) : -value(u, x); };
                for (int k = 0; k < 30; ++k) {
                    const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
                    if (at(x1) < at(x2)) hi = x2; else lo = x1;
                }
                (dir == 0 ? u : v) = 0.5 * (lo + hi);
            }
        }
        const double found = value(u, v);
        if (found > best) {
            best = found;
            if (whereU) *whereU = u;
            if (whereV) *whereV = v;
        }
    }
    return best;
}

// The exact offset point of the input at (u, v): the point moved along the
// unit normal (where the normal is defined).
bool ExactOffsetPoint(const KrxNurbsDiPar& s, double u, double v, double d, Krx3DPoint& out) {
    const double uv[2] = {u, v};
    Krx3DVector su, sv;
    s.EvaluateFirstTo(uv, su, sv);
    Krx3DVector n = su.Cross(sv);
    const double length = n.Length();
    if (!(length > 1e-9 * std::max(1.0, su.Length() * sv.Length()))) return false;
    s.EvaluatePointTo(uv, out);
    out = out + n * (d / length);
    return true;
}

class SurfaceOffsetPole : public surface_offset_test::SurfaceOffsetFixture {
public:
    struct Row;
    void CheckRows(const std::vector<Row>& rows);
};

struct SurfaceOffsetPole::Row {
    Shape shape;
    double offset;
    // Every pair of tolerance and order (4), two of them (2: 0.01 with 8,
    // 0.001 with 4) or one (1: 0.01 with 8).
    int settings;
    // Whether a refusal is a right answer (the offset reaches a radius).
    bool mayRefuse = false;
};

void SurfaceOffsetPole::CheckRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        const HevKrRefPtr<KrxNurbsDiPar> input = HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(&row.shape.surface));
        ASSERT_TRUE(input);
        for (const double tolerance : {0.01, 0.001}) {
            for (const int order : {4, 8}) {
                const bool usual = tolerance == 0.01 && order == 8;
                if (row.settings == 1 && !usual) continue;
                if (row.settings == 2 && (tolerance == 0.01) != (order == 8)) continue;
                SCOPED_TRACE(std::string(row.shape.name) + " offset " + std::to_string(row.offset) + ", MaxTolerance " +
                             std::to_string(tolerance) + ", MaxOrder " + std::to_string(order));
                SetUp();
                Use(row.shape.surface, row.offset, tolerance, order);
                List()->SetDouble(W(u"MinDistance"), 7.0);
                List()->SetDouble(W(u"MaxDistance"), 8.0);
                const auto start = std::chrono::steady_clock::now();
                const int answer = op->Execute(0);
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                const double low = List()->GetDouble(W(u"MinDistance"));
                const double high = List()->GetDouble(W(u"MaxDistance"));
                // None of the others reaches a curvature radius: each has its
                // offset within the tolerance.
                if (!row.mayRefuse) {
                    EXPECT_EQ(answer, 0) << Posted();
                }
                if (answer != 0) {
                    std::printf("%s %g, tol %g, order %d: refused%s, %.2f s\n", row.shape.name, row.offset, tolerance,
                                order, Posted().c_str(), seconds);
                    EXPECT_EQ(answer, 3);
                    EXPECT_FALSE(op->GetResult());
                    EXPECT_FALSE(Posted().empty());
                    // No figure is left from before, nor a figure of nothing.
                    EXPECT_EQ(low, 0.0);
                    EXPECT_EQ(high, 0.0);
                    TearDown();
                    continue;
                }
                auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
                ASSERT_NE(body, nullptr);
                std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
                body->GetSurfaces(surfaces);
                ASSERT_FALSE(surfaces.empty());
                const double nominal = std::fabs(row.offset);
                // Every point of the result at the distance asked.
                double off = 0.0, nearest = std::numeric_limits<double>::infinity(), farthest = 0.0;
                for (const auto& s : surfaces) {
                    off = std::max(off, LargestOverSurface(*s, [&](const Krx3DPoint& p) {
                                       return std::fabs(row.shape.distance(p) - nominal);
                                   }, 41));
                    nearest = std::min(nearest, nominal - LargestOverSurface(*s, [&](const Krx3DPoint& p) {
                                                    return nominal - row.shape.distance(p);
                                                }, 29));
                    farthest = std::max(farthest, LargestOverSurface(*s, row.shape.distance, 29));
                }
                // Every point of the exact offset near the result.
                // One projector per result surface, its search grid built once.
                std::vector<std::unique_ptr<GeomAdaptor_Surface>> adaptors;
                std::vector<std::unique_ptr<Extrema_GenExtPS>> projectors;
                for (const auto& s : surfaces) {
                    adaptors.push_back(std::make_unique<GeomAdaptor_Surface>(OrvaneOcctTwins::SurfaceTwin(*s)));
                    projectors.push_back(std::make_unique<Extrema_GenExtPS>());
                    projectors.back()->Initialize(*adaptors.back(), 48, 48, 1e-10, 1e-10);
                }
                double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
                input->GetDomain(u0, u1, v0, v1);
                double back = 0.0;
                constexpr int kBack = 15;
                for (int i = 0; i <= kBack; ++i) {
                    for (int j = 0; j <= kBack; ++j) {
                        Krx3DPoint p;
                        const double u = u0 + (u1 - u0) * (i + 0.29) / (kBack + 1);
                        const double v = v0 + (v1 - v0) * std::min(1.0, std::max(0.0, (j + 0.5 * (i % 2)) / kBack));
                        if (!ExactOffsetPoint(*input, u, v, row.offset, p)) continue;
                        double best = std::numeric_limits<double>::infinity();
                        for (const auto& foot : projectors) {
                            foot->Perform(gp_Pnt(p[0], p[1], p[2]));
                            if (!foot->IsDone()) continue;
                            for (int k = 1; k <= foot->NbExt(); ++k) best = std::min(best, std::sqrt(foot->SquareDistance(k)));
                        }
                        back = std::max(back, best);
                    }
                }
                std::printf("%s %g, tol %g, order %d: %.3g off, %.3g back, reported %.6f .. %.6f, measured %.6f .. %.6f, %.2f s\n",
                            row.shape.name, row.offset, tolerance, order, off, back, low, high, nearest, farthest,
                            seconds);
                EXPECT_LE(off, tolerance);
                EXPECT_LE(back, tolerance);
                // The figures are the distances measured apart: the one
                // farthest from the nominal distance found where it is
                // largest, the other within a share of the tolerance.
                const double reported = std::max(nominal - low, high - nominal);
                EXPECT_GE(reported, std::max(nominal - nearest, farthest - nominal) * 0.99 - 1e-7);
                EXPECT_LE(low, nearest + 0.05 * tolerance);
                EXPECT_GE(high, farthest - 0.05 * tolerance);
                EXPECT_GE(low, nominal - tolerance);
                EXPECT_LE(high, nominal + tolerance);
                TearDown();
            }
        }
    }
}

using Row = SurfaceOffsetPole::Row;

// The sphere of the report (R 10 by 5 within 0.01 at most order 8) among
// others, in and out, at the origin and far from it.
TEST_F(SurfaceOffsetPole, SphereOffsetsMeetTheToleranceAtTheirPoles) {
    CheckRows({{SphereShape(10), 5.0, 4},
               {SphereShape(10), -4.0, 2},
               {SphereShape(10), 1.0, 2},
               {MovedSphere(40, 160, 160, 0), 10.0, 1},
               {MovedSphere(40, -500, 80, 300), -15.0, 1}});
}

// Spheroids flat and tall, and a round body ending in a cone's tip: outwards
// the tip opens to a circle, inwards the offset would fold there and may be
// refused.
TEST_F(SurfaceOffsetPole, OtherRevolutionsWithPolesMeetTheToleranceOrAreRefused) {
    CheckRows({{Spheroid(10, 6), 3.0, 4},
               {Spheroid(10, 6), -2.0, 2},
               {Spheroid(6, 10), 2.5, 2},
               {ConeTipped(10), 2.0, 4},
               {ConeTipped(10), -1.0, 2, true}});
}

}  // namespace surface_offset_pole_test
