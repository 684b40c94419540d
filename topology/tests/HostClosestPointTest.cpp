// The host stand-in's closest points on exactly converted geometry agree
// with the kernel's global queries, and neither misses the nearest point
// found by brute force (plain evaluation on a dense grid, refined).
#include "topology/HevKrONConversions.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "testing/KrxCurveBruteForce.h"
#include "testing/KrxSurfaceBruteForce.h"

#include "ONConversionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double Distance3(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double Length3(const ON_3dVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The kernel evaluates a parameter within 1e-8 beyond a knot on the span
// before it (its side rule offset), so where the nearest point sits on a
// kink the kernel reports a foot up to 1e-8 past the knot whose distance is
// the continued span's, smaller than the true one by at most 1e-8 times the
// speed there. This bound (with a factor 2) is the only slack allowed on top
// of 1e-9 relative.
constexpr double kSideOffset = 1e-8;

// The interior knot within twice the offset of t, or t itself when none is.
double NearbyKnot(const KrxKnotVector& knots, double t, bool* found) {
    for (int i = 1; i + 1 < knots.GetNumberOfKnots(); ++i) {
        if (std::fabs(t - knots.GetKnot(i)) <= 2.0 * kSideOffset) {
            *found = true;
            return knots.GetKnot(i);
        }
    }
    *found = false;
    return t;
}

bool NearKnot(const KrxKnotVector& knots, double t) {
    bool found = false;
    NearbyKnot(knots, t, &found);
    return found;
}

double CurveSideSlack(const ON_NurbsCurve& host, const KrxKnotVector& knots, double t) {
    bool found = false;
    const double knot = NearbyKnot(knots, t, &found);
    if (!found) {
        return 0.0;
    }
    // The speeds on both spans meeting at the knot.
    double speed = 0.0;
    for (int side : {-1, 1}) {
        ON_3dPoint p;
        ON_3dVector d;
        host.Ev1Der(knot, p, d, side);
        speed = std::max(speed, Length3(d));
    }
    return 2.0 * kSideOffset * 2.0 * speed;
}

double SurfaceSideSlack(const ON_NurbsSurface& host, const KrxNurbsDiPar& kernel, const double* uv) {
    bool nearU = false, nearV = false;
    const double u = NearbyKnot(kernel.GetKnotVectorU(), uv[0], &nearU);
    const double v = NearbyKnot(kernel.GetKnotVectorV(), uv[1], &nearV);
    if (!nearU && !nearV) {
        return 0.0;
    }
    // The speeds on the patches meeting there.
    double speed = 0.0;
    for (int side = 1; side <= 4; ++side) {
        ON_3dPoint p;
        ON_3dVector du, dv;
        host.Ev1Der(u, v, p, du, dv, side);
        speed = std::max({speed, Length3(du), Length3(dv)});
    }
    return 2.0 * kSideOffset * 4.0 * speed;
}

bool Agree(double a, double b, double slack) {
    return std::fabs(a - b) <= std::max(1e-9 * std::max(a, b), 1e-12) + slack;
}

// Nearest distance over the rectangle by plain evaluation of the host
// surface: a grid with the knot lines, its discrete minima refined by a
// compass search that stays inside.
double HostSurfaceBruteDistance(const ON_NurbsSurface& s, const double* P, int samples) {
    const ON_Interval du = s.Domain(0), dv = s.Domain(1);
    auto f = [&](double u, double v) {
        ON_3dPoint q;
        s.EvPoint(u, v, q);
        const double pq[3] = {q.x, q.y, q.z};
        return Distance3(P, pq);
    };
    std::vector<double> us, vs;
    for (int k = 0; k <= samples; ++k) {
        us.push_back(du[0] + (du[1] - du[0]) * k / samples);
        vs.push_back(dv[0] + (dv[1] - dv[0]) * k / samples);
    }
    for (int d = 0; d < 2; ++d) {
        for (int i = 0; i < s.KnotCount(d); ++i) {
            (d == 0 ? us : vs).push_back(s.Knot(d, i));
        }
    }
    std::sort(us.begin(), us.end());
    std::sort(vs.begin(), vs.end());
    us.erase(std::unique(us.begin(), us.end()), us.end());
    vs.erase(std::unique(vs.begin(), vs.end()), vs.end());
    const int nu = static_cast<int>(us.size()), nv = static_cast<int>(vs.size());
    std::vector<double> grid(static_cast<std::size_t>(nu * nv));
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            grid[static_cast<std::size_t>(i * nv + j)] = f(us[i], vs[j]);
        }
    }
    double best = *std::min_element(grid.begin(), grid.end());
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const double g = grid[static_cast<std::size_t>(i * nv + j)];
            bool local = true;
            for (int a = std::max(i - 1, 0); a <= std::min(i + 1, nu - 1) && local; ++a) {
                for (int b = std::max(j - 1, 0); b <= std::min(j + 1, nv - 1); ++b) {
                    if (grid[static_cast<std::size_t>(a * nv + b)] < g) {
                        local = false;
                        break;
                    }
                }
            }
            if (!local) {
                continue;
            }
            double u = us[i], v = vs[j], fu = g;
            double stepU = 0.5 * (us[std::min(i + 1, nu - 1)] - us[std::max(i - 1, 0)]);
            double stepV = 0.5 * (vs[std::min(j + 1, nv - 1)] - vs[std::max(j - 1, 0)]);
            for (int it = 0; it < 200 && (stepU > 1e-15 || stepV > 1e-15); ++it) {
                bool moved = false;
                for (int dir = 0; dir < 8; ++dir) {
                    const double a = std::cos(dir * 0.7853981633974483), b = std::sin(dir * 0.7853981633974483);
                    const double nu2 = std::clamp(u + a * stepU, du[0], du[1]);
                    const double nv2 = std::clamp(v + b * stepV, dv[0], dv[1]);
                    const double fn = f(nu2, nv2);
                    if (fn < fu) {
                        u = nu2;
                        v = nv2;
                        fu = fn;
                        moved = true;
                    }
                }
                if (!moved) {
                    stepU *= 0.5;
                    stepV *= 0.5;
                }
            }
            best = std::min(best, fu);
        }
    }
    return best;
}

// Interior knots of a curve with a C0 (order - 1) and a C1 (order - 2) knot
// among simple ones (C1 and C0 coincide with simple knots at low orders).
std::vector<int> KinkedInterior(int order) {
    return {1, std::max(order - 1, 1), 1, std::max(order - 2, 1)};
}

} // namespace

TEST(HostClosestPoint, CurvesAgreeWithTheKernelAndBruteForce) {
    std::mt19937 rng(61);
    std::uniform_real_distribution<double> around(-1.5, 1.5);
    int parameterTies = 0;
    for (int order = 2; order <= 8; ++order) {
        for (bool rational : {false, true}) {
            ConversionTestSupport::KernelPtr<KrxNurbsMonoForm> kernel = ConversionTestSupport::RandomKernelCurve(rng, order, KinkedInterior(order), 3, rational);
            std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(kernel.get()));
            ASSERT_NE(host, nullptr);
            ASSERT_TRUE(host->IsValid());
            const KrxKnotVector& knots = kernel->GetKnotVectorConst();
            const double a = kernel->GetStartParameter();
            const double b = kernel->GetEndParameter();
            for (int trial = 0; trial < 12; ++trial) {
                const double P[3] = {1.0 + around(rng), around(rng), around(rng)};
                const ON_3dPoint onP(P[0], P[1], P[2]);
                double tHost = 0.0;
                ASSERT_TRUE(host->GetClosestPoint(onP, &tHost));
                auto hostDistance = [&](double t) {
                    ON_3dPoint q;
                    host->EvPoint(t, q);
                    const double pq[3] = {q.x, q.y, q.z};
                    return Distance3(P, pq);
                };
                const double dHost = hostDistance(tHost);

                double tKernel = 0.0;
                const double dKernel =
                    PointCurveDistance(kernel.get(), Krx3DPoint(P[0], P[1], P[2]), tKernel, false, 0.0);
                ASSERT_GE(dKernel, 0.0);

                // Each against brute force by its own plain evaluation.
                const double hostReference = KrxCurveBruteForce::BruteMinimum(hostDistance, a, b, 1500);
                const double kernelReference =
                    KrxCurveBruteForce::BruteDistance(*kernel, Krx3DPoint(P[0], P[1], P[2]), a, b, 1500);
                EXPECT_FALSE(KrxCurveBruteForce::IsMiss(dHost, hostReference)) << "order " << order << " host";
                EXPECT_FALSE(KrxCurveBruteForce::IsMiss(dKernel, kernelReference)) << "order " << order << " kernel";

                EXPECT_TRUE(Agree(dHost, dKernel, CurveSideSlack(*host, knots, tKernel)))
                    << "order " << order << ": " << dHost << " vs " << dKernel;
                const bool sameKink = NearKnot(knots, tKernel) && std::fabs(tHost - tKernel) <= 2.0 * kSideOffset;
                if (std::fabs(tHost - tKernel) > 1e-7 * (b - a) && !sameKink) {
                    // Two feet at the same distance: both answers are right.
                    ++parameterTies;
                }
            }
        }
    }
    // Random points hardly ever sit exactly between two feet.
    EXPECT_LE(parameterTies, 2);
}

TEST(HostClosestPoint, SurfacesAgreeWithTheKernelAndBruteForce) {
    std::mt19937 rng(62);
    std::uniform_real_distribution<double> around(-0.8, 0.8);
    int parameterTies = 0;
    for (int order = 2; order <= 6; ++order) {
        for (int kink = 1; kink <= 2; ++kink) {
            KrxSurfaceBruteForce::RandomSurfaceSpec spec;
            spec.orderU = order;
            spec.orderV = 2 + static_cast<int>(rng() % 5u);
            spec.spansU = 3;
            spec.spansV = 3;
            spec.kink = kink;
            spec.rational = (order + kink) % 2 == 0;
            KrxNurbsDiPar kernel = KrxSurfaceBruteForce::RandomSurface(rng, spec);
            GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(&kernel);
            ASSERT_FALSE(host.IsEmpty());
            ASSERT_TRUE(host->IsValid());
            const double rect[4] = {kernel.GetStartU(), kernel.GetEndU(), kernel.GetStartV(), kernel.GetEndV()};
            for (int trial = 0; trial < 4; ++trial) {
                const double P[3] = {1.0 + around(rng), 1.0 + around(rng), 1.5 * around(rng)};
                double u = 0.0, v = 0.0;
                ASSERT_TRUE(host->GetClosestPoint(ON_3dPoint(P[0], P[1], P[2]), &u, &v));
                ON_3dPoint onHost;
                host->EvPoint(u, v, onHost);
                const double pHost[3] = {onHost.x, onHost.y, onHost.z};
                const double dHost = Distance3(P, pHost);

                double uv[2] = {0.0, 0.0};
                const double dKernel = PointSurfaceDistance(&kernel, Krx3DPoint(P[0], P[1], P[2]), uv, false);
                ASSERT_GE(dKernel, 0.0);

                const double hostReference = HostSurfaceBruteDistance(*host, P, 40);
                const double kernelReference = KrxSurfaceBruteForce::NearestDistance(kernel, P, rect, nullptr, 40);
                EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(dHost, hostReference)) << "order " << order << " host";
                EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(dKernel, kernelReference)) << "order " << order << " kernel";

                EXPECT_TRUE(Agree(dHost, dKernel, SurfaceSideSlack(*host, kernel, uv)))
                    << "order " << order << ": " << dHost << " vs " << dKernel;
                const double span = std::max(rect[1] - rect[0], rect[3] - rect[2]);
                const bool sameKink = std::fabs(u - uv[0]) <= 2.0 * kSideOffset && std::fabs(v - uv[1]) <= 2.0 * kSideOffset;
                if ((std::fabs(u - uv[0]) > 1e-6 * span || std::fabs(v - uv[1]) > 1e-6 * span) && !sameKink) {
                    ++parameterTies;
                }
            }
        }
    }
    EXPECT_LE(parameterTies, 2);
}
