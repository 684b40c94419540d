// The direct conversions of host NURBS data (ONNurbsSurfaceToDiPar,
// ONNurbsCurveToMonoForm), which callers take for a plain surface or 2-D
// curve with clamped knots, against the general ones (ONSurfaceToDiPar,
// ONCurveToKernelCurve, kept rational and unrestricted): on random clamped,
// unclamped and periodic, rational and non-rational data, the direct way
// answers exactly where the knots are clamped and then gives the general
// way's kernel object bit for bit; elsewhere it refuses and the general way
// clamps. Both lie on the host's own points.
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrONConversions.h"
#include "topology/tests/ONConversionTestSupport.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace ConversionTestSupport;

enum class Knots { Clamped, Unclamped, Periodic };

const char* KnotsName(Knots k) {
    return k == Knots::Clamped ? "clamped" : (k == Knots::Unclamped ? "unclamped" : "periodic");
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether two kernel knot vectors hold the same order, periodic flag, knots
// (bit for bit) and multiplicities.
bool SameKnotVector(const KrxKnotVector& a, const KrxKnotVector& b) {
    if (a.GetOrder() != b.GetOrder() || a.GetNumberOfKnots() != b.GetNumberOfKnots() ||
        a.GetNumberOfControlPoints() != b.GetNumberOfControlPoints() || a.IsPeriodic() != b.IsPeriodic() ||
        !SameBits(a.GetMinimalSpacing(), b.GetMinimalSpacing())) {
        return false;
    }
    for (int i = 0; i < a.GetNumberOfKnots(); ++i) {
        if (!SameBits(a.GetKnot(i), b.GetKnot(i)) || a.GetMultiplicity(i) != b.GetMultiplicity(i)) {
            return false;
        }
    }
    return true;
}

// Replaces the knots of a host direction of n control points and the given
// order: unclamped, all distinct and uneven (the domain is then shorter
// than the knot span); or periodic, uniform, with the first order - 1
// control points repeated at the end (the host then calls it periodic).
void SetHostKnots(std::mt19937& rng, Knots kind, int order, int count, const std::function<void(int, double)>& set) {
    std::uniform_real_distribution<double> step(0.2, 0.6);
    double at = -0.3;
    for (int i = 0; i < count + order - 2; ++i) {
        at += kind == Knots::Periodic ? 0.25 : step(rng);
        set(i, at);
    }
}

struct Case {
    int orderU, orderV;
    std::vector<int> interiorU, interiorV;
    bool rational;
    Knots knotsU, knotsV;
};

std::string Name(const Case& c) {
    return "orders " + std::to_string(c.orderU) + "x" + std::to_string(c.orderV) + (c.rational ? " rational " : " ") +
           KnotsName(c.knotsU) + "/" + KnotsName(c.knotsV);
}

// The host surface of the case: random clamped knots and control values,
// then a direction set unclamped or periodic where the case asks.
std::unique_ptr<ON_NurbsSurface> CaseSurface(std::mt19937& rng, const Case& c) {
    std::unique_ptr<ON_NurbsSurface> s = RandomHostSurface(rng, c.orderU, c.orderV, c.interiorU, c.interiorV,
                                                           c.rational, 0.05);
    const Knots kinds[2] = {c.knotsU, c.knotsV};
    for (int dir = 0; dir < 2; ++dir) {
        if (kinds[dir] == Knots::Clamped) continue;
        ON_NurbsSurface* target = s.get();
        SetHostKnots(rng, kinds[dir], s->Order(dir), s->CVCount(dir),
                     [target, dir](int i, double v) { target->SetKnot(dir, i, v); });
        if (kinds[dir] == Knots::Periodic) {
            const int n = s->CVCount(dir), wrap = s->Order(dir) - 1;
            const int other = s->CVCount(1 - dir);
            for (int k = 0; k < wrap; ++k) {
                for (int j = 0; j < other; ++j) {
                    const int i0 = dir == 0 ? k : j, j0 = dir == 0 ? j : k;
                    const int i1 = dir == 0 ? n - wrap + k : j, j1 = dir == 0 ? j : n - wrap + k;
                    std::memcpy(s->CV(i1, j1), s->CV(i0, j0), sizeof(double) * s->CVSize());
                }
            }
        }
    }
    return s;
}

// The kernel surface's point against the host's at a grid over the domain
// (the kernel divides rational points itself).
double LargestSurfaceGap(const ON_NurbsSurface& host, const KrxNurbsDiPar& kernel) {
    double largest = 0.0;
    const ON_Interval du = host.Domain(0), dv = host.Domain(1);
    for (int a = 0; a <= 12; ++a) {
        for (int b = 0; b <= 12; ++b) {
            const double uv[2] = {du.ParameterAt(a / 12.0), dv.ParameterAt(b / 12.0)};
            const ON_3dPoint p = host.PointAt(uv[0], uv[1]);
            std::vector<double> q;
            kernel.EvaluatePoint(uv, q);
            if (q.size() < 3) return HUGE_VAL;
            largest = std::max(largest, p.DistanceTo(ON_3dPoint(q[0], q[1], q[2])));
        }
    }
    return largest;
}

TEST(ONConversionDirectWay, SurfacesDirectWhereClampedAndThenTheGeneralWaysBitForBit) {
    const std::vector<Case> cases = {
        {4, 4, {1, 2}, {1}, false, Knots::Clamped, Knots::Clamped},
        {4, 4, {3}, {}, true, Knots::Clamped, Knots::Clamped},
        {2, 4, {}, {1, 1}, false, Knots::Clamped, Knots::Clamped},
        {3, 5, {2}, {1, 4}, true, Knots::Clamped, Knots::Clamped},
        {4, 4, {1, 1}, {1}, false, Knots::Unclamped, Knots::Clamped},
        {4, 3, {1}, {1, 1}, true, Knots::Clamped, Knots::Unclamped},
        {4, 4, {1, 1, 1}, {1, 1}, false, Knots::Periodic, Knots::Clamped},
        {4, 4, {1, 1}, {1, 1, 1}, true, Knots::Clamped, Knots::Periodic},
        {3, 4, {1, 1, 1}, {1, 1, 1}, false, Knots::Periodic, Knots::Unclamped},
    };
    std::mt19937 rng(20270103u);
    for (const Case& c : cases) {
        for (int round = 0; round < 4; ++round) {
            const std::string what = Name(c) + ", round " + std::to_string(round);
            std::unique_ptr<ON_NurbsSurface> host = CaseSurface(rng, c);
            ASSERT_TRUE(host->IsValid()) << what;
            HevKrRefPtr<KrxNurbsDiPar> general;
            ONSurfaceToDiPar(host.get(), general, nullptr, nullptr, true, false);
            ASSERT_TRUE(general) << what;
            EXPECT_EQ(general->IsRational(), c.rational) << what;
            EXPECT_LT(LargestSurfaceGap(*host, *general), 1e-12) << what;
            KernelPtr<KrxNurbsDiPar> direct(ONNurbsSurfaceToDiPar(host.get()));
            const bool clamped = c.knotsU == Knots::Clamped && c.knotsV == Knots::Clamped;
            if (!clamped) {
                EXPECT_EQ(direct, nullptr) << what;
                continue;
            }
            ASSERT_NE(direct, nullptr) << what;
            EXPECT_TRUE(SameKnotVector(direct->GetKnotVectorU(), general->GetKnotVectorU())) << what;
            EXPECT_TRUE(SameKnotVector(direct->GetKnotVectorV(), general->GetKnotVectorV())) << what;
            ASSERT_EQ(direct->GetStorageDimension(), general->GetStorageDimension()) << what;
            EXPECT_EQ(direct->IsRational(), general->IsRational()) << what;
            const int storage = direct->GetStorageDimension();
            std::vector<double> a(static_cast<std::size_t>(storage)), b(a.size());
            for (int i = 0; i < host->CVCount(0); ++i) {
                for (int j = 0; j < host->CVCount(1); ++j) {
                    direct->GetControlPointRaw(i, j, a.data());
                    general->GetControlPointRaw(i, j, b.data());
                    EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(double) * a.size()), 0)
                        << what << " at " << i << ", " << j;
                }
            }
            EXPECT_LT(LargestSurfaceGap(*host, *direct), 1e-12) << what;
        }
    }
}

TEST(ONConversionDirectWay, TrimCurvesDirectWhereClampedAndThenTheGeneralWaysBitForBit) {
    struct CurveCase {
        int order;
        std::vector<int> interior;
        bool rational;
        Knots knots;
    };
    const std::vector<CurveCase> cases = {
        {2, {}, false, Knots::Clamped},         {2, {1, 1}, true, Knots::Clamped},
        {4, {1, 2, 3}, false, Knots::Clamped},  {5, {2, 1}, true, Knots::Clamped},
        {4, {1, 1}, false, Knots::Unclamped},   {3, {1}, true, Knots::Unclamped},
        {4, {1, 1, 1}, false, Knots::Periodic}, {3, {1, 1, 1}, true, Knots::Periodic},
    };
    std::mt19937 rng(20270104u);
    for (const CurveCase& c : cases) {
        for (int round = 0; round < 4; ++round) {
            const std::string what = std::string("order ") + std::to_string(c.order) + (c.rational ? " rational " : " ") +
                                     KnotsName(c.knots) + ", round " + std::to_string(round);
            std::unique_ptr<ON_NurbsCurve> host = RandomHostCurve(rng, c.order, c.interior, 2, c.rational, 0.05);
            if (c.knots != Knots::Clamped) {
                ON_NurbsCurve* target = host.get();
                SetHostKnots(rng, c.knots, host->Order(), host->CVCount(),
                             [target](int i, double v) { target->SetKnot(i, v); });
                if (c.knots == Knots::Periodic) {
                    const int n = host->CVCount(), wrap = host->Order() - 1;
                    for (int k = 0; k < wrap; ++k) {
                        std::memcpy(host->CV(n - wrap + k), host->CV(k), sizeof(double) * host->CVSize());
                    }
                }
            }
            ASSERT_TRUE(host->IsValid()) << what;
            const ON_Interval domain = host->Domain();
            HevKrRefPtr<KrxNurbsMonoForm> general;
            ONCurveToKernelCurve(host.get(), general, true, &domain, 0, kApproxGeometricTolerance, 0, false);
            ASSERT_TRUE(general) << what;
            KernelPtr<KrxNurbsMonoForm> direct(ONNurbsCurveToMonoForm(host.get(), false));
            // Both on the host's points.
            for (const KrxNurbsMonoForm* kernel : {static_cast<const KrxNurbsMonoForm*>(general.Get()), static_cast<const KrxNurbsMonoForm*>(direct.get())}) {
                if (kernel == nullptr) continue;
                for (int k = 0; k <= 40; ++k) {
                    const double t = domain.ParameterAt(k / 40.0);
                    const ON_3dPoint p = host->PointAt(t);
                    double q[3] = {0.0, 0.0, 0.0};
                    kernel->Evaluate(t, q);
                    EXPECT_LT(std::hypot(p.x - q[0], p.y - q[1]), 1e-12) << what << " at " << t;
                }
            }
            if (c.knots != Knots::Clamped) {
                EXPECT_EQ(direct, nullptr) << what;
                continue;
            }
            ASSERT_NE(direct, nullptr) << what;
            EXPECT_TRUE(SameKnotVector(direct->GetKnotVectorConst(), general->GetKnotVectorConst())) << what;
            ASSERT_EQ(direct->GetStorageDimension(), general->GetStorageDimension()) << what;
            EXPECT_EQ(direct->IsRational(), general->IsRational()) << what;
            std::vector<double> a(static_cast<std::size_t>(direct->GetStorageDimension())), b(a.size());
            for (int i = 0; i < host->CVCount(); ++i) {
                direct->GetControlPointRaw(0, i, a.data());
                general->GetControlPointRaw(0, i, b.data());
                EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(double) * a.size()), 0) << what << " at " << i;
            }
        }
    }
}

}  // namespace
