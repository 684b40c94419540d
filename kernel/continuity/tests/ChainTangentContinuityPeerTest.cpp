// A chain of three bicubic surfaces meeting with position continuity and
// kinks of one to five degrees along their common edges is made
// tangent-continuous with the real continuity raising, as the callers run it:
// one pairwise run in strong mode, a pairwise run followed by a strong one
// when the first stays above the target, and a joined-groups run followed by
// a pairwise one. Every edge is then checked by our own measure and,
// independently, by OpenCASCADE's local properties of the same surfaces
// (GeomLProp_SLProps) at 41 samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ChainTestSupport.h"
#include "PatchNetSupport.h"
#include "kernel/continuity/KrxEdgeDeviation.h"
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <GeomLProp_SLProps.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kTarget = 0.0017453292519943296;

// z = q(x) + r(y) with q quadratic: sheet k covers x in [k, k + 1] and holds
// the exact Bezier rows of q there, so consecutive sheets meet with
// continuous tangents, also along the border curves y = 0 and y = 1. Lifting
// the interior points of the row before edge k by lift[k] sin(pi y) turns the
// cross tangent on that side only: a kink that fades to 0 at the border.
std::vector<KrxNurbsDiPar> KinkedSheets(const std::vector<double>& lift, int nV) {
    auto q = [](double x) { return 0.1 * x + 0.15 * x * x; };
    auto dq = [](double x) { return 0.1 + 0.3 * x; };
    auto r = [](double y) { return 0.2 * y - 0.1 * y * y; };
    const KrxKnotVector ku(4, 0.0, 1.0, 0.001);
    const KrxKnotVector kv = ChainTestSupport::UniformCubic(nV);
    std::vector<KrxNurbsDiPar> sheets;
    for (int k = 0; k < 3; ++k) {
        const double a = k, b = k + 1.0;
        const double rows[4] = {q(a), q(a) + dq(a) / 3.0, q(b) - dq(b) / 3.0, q(b)};
        std::vector<double> net;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < nV; ++j) {
                const double y = kv.GetGrevilleAbscissa(j);
                double z = rows[i] + r(y);
                if (i == 2 && k < static_cast<int>(lift.size()) && j > 0 && j < nV - 1) {
                    z += lift[static_cast<std::size_t>(k)] * std::sin(kPi * y);
                }
                net.insert(net.end(), {a + i / 3.0, y, z});
            }
        }
        sheets.emplace_back(net, ku, kv, 3, false);
    }
    return sheets;
}

struct EdgeCheck {
    double ownGap = 0.0, ownAngle = 0.0;
    double peerGap = 0.0, peerAngle = 0.0;
};

// Our measure with 41 samples, and the peer's normals and points of the two
// surfaces at the same 41 edge parameters.
EdgeCheck CheckEdge(KrxNurbsDiPar& first, KrxNurbsDiPar& second) {
    EdgeCheck c;
    double difference = 0.0;
    EXPECT_TRUE(MeasureEdgeDeviation(first, second, c.ownGap, c.ownAngle, difference, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, false, true));
    Handle(Geom_BSplineSurface) a = OrvaneOcctTwins::SurfaceTwin(first);
    Handle(Geom_BSplineSurface) b = OrvaneOcctTwins::SurfaceTwin(second);
    for (int k = 0; k <= 40; ++k) {
        const double t = k / 40.0;
        GeomLProp_SLProps pa(a, first.GetEndU(), (1 - t) * first.GetStartV() + t * first.GetEndV(), 1, 1e-12);
        GeomLProp_SLProps pb(b, second.GetStartU(), (1 - t) * second.GetStartV() + t * second.GetEndV(), 1, 1e-12);
        EXPECT_TRUE(pa.IsNormalDefined() && pb.IsNormalDefined());
        const double angle = pa.Normal().Angle(pb.Normal());
        c.peerAngle = std::max(c.peerAngle, std::min(angle, kPi - angle));
        c.peerGap = std::max(c.peerGap, pa.Value().Distance(pb.Value()));
    }
    return c;
}

// One run of a sequence: chain mode and strong mode.
struct RunStep {
    int chainMode;
    bool strong;
};

class ChainPeer : public ::testing::TestWithParam<std::vector<RunStep>> {};

TEST_P(ChainPeer, RunLeavesEveryEdgeClosedAndTangent) {
    const int nV = 6;
    std::vector<KrxNurbsDiPar> sheets = KinkedSheets({0.011, 0.04}, nV);

    // The kinks as built: between one and five degrees, gap 0.
    for (int e = 0; e < 2; ++e) {
        const EdgeCheck before = CheckEdge(sheets[static_cast<std::size_t>(e)], sheets[static_cast<std::size_t>(e) + 1]);
        EXPECT_EQ(before.ownGap, 0.0);
        EXPECT_GT(before.peerAngle, 1.0 * kDeg);
        EXPECT_LT(before.peerAngle, 5.0 * kDeg);
        EXPECT_NEAR(before.ownAngle, before.peerAngle, 1e-9);
    }

    HevKrRefPtr<KrxNDiParsC0ToG1> chain;
    CreateNDiParsC0ToG1(chain, HevKrRefPtr<HevKrConfig>(), kTarget, kTarget, 3);
    std::vector<int> flags = {1, 1};
    std::vector<KrxNurbsDiPar*> pointers;
    for (const KrxNurbsDiPar& s : sheets) {
        pointers.push_back(new KrxNurbsDiPar(s));
    }
    double result = -1.0;
    for (const RunStep& step : GetParam()) {
        // A later run only when the one before left the chain above target.
        if (result >= 0.0 && result < kTarget) {
            break;
        }
        chain->SetMode(step.strong ? 1 : 0);
        result = chain->Run(step.chainMode, false, flags, pointers);
    }
    EXPECT_GE(result, 0.0);
    EXPECT_LT(result, kTarget);
    EXPECT_EQ(flags, (std::vector<int>{1, 1}));
    EXPECT_GT(chain->GetRunCount(), 0);

    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(e);
        KrxNurbsDiPar& first = *pointers[static_cast<std::size_t>(e)];
        KrxNurbsDiPar& second = *pointers[static_cast<std::size_t>(e) + 1];
        const EdgeCheck after = CheckEdge(first, second);
        EXPECT_LE(after.ownGap, 1e-12);
        EXPECT_LE(after.peerGap, 1e-12);
        EXPECT_LT(after.ownAngle, kTarget);
        EXPECT_LT(after.peerAngle, kTarget);
        EXPECT_NEAR(after.ownAngle, after.peerAngle, 1e-9);
    }
    // The chain keeps its place: the domains and the outer borders are those
    // of the input.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(pointers[i]->GetStartU(), sheets[i].GetStartU());
        EXPECT_DOUBLE_EQ(pointers[i]->GetEndU(), sheets[i].GetEndU());
        for (int j = 0; j < nV; ++j) {
            for (int i2 : {0, 3}) {
                Krx3DPoint p, q;
                pointers[i]->GetControlPoint(i2, j, p);
                sheets[i].GetControlPoint(i2, j, q);
                if ((i == 0 && i2 == 0) || (i == 2 && i2 == 3)) {
                    EXPECT_EQ(p, q);
                }
            }
            for (int i2 = 0; i2 < 4; ++i2) {
                if (j == 0 || j == nV - 1) {
                    Krx3DPoint p, q;
                    pointers[i]->GetControlPoint(i2, j, p);
                    sheets[i].GetControlPoint(i2, j, q);
                    EXPECT_EQ(p, q);
                }
            }
        }
    }
    for (KrxNurbsDiPar* s : pointers) {
        s->Release();
    }
}

INSTANTIATE_TEST_SUITE_P(CallerSequences, ChainPeer,
                         ::testing::Values(std::vector<RunStep>{{1, true}},
                                           std::vector<RunStep>{{1, false}, {1, true}},
                                           std::vector<RunStep>{{2, false}, {1, false}}));

}  // namespace
