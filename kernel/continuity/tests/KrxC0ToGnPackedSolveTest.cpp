// The continuity raising solves each pass on packed copies of the system's
// free entries. Against the same raising with every pass solved on the
// system's own rows (the seam replaced by the plain solve with the
// parameters of that pass), the nets come out the same bit for bit: the
// saddle nets of the benchmark, rough nets with every interior point
// jittered, unequal orders and patch counts, a neighbour across a side,
// curvature rows, both modes and the third-order variant. (The zeros the
// point rows store are left out of the packed copies; they could change only
// the sign of a zero increment, which no coordinate of these nets shows.)
#include "kernel/continuity/KrxC0ToGn.h"
#include "PatchNetSupport.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

std::uint64_t Bits(double x) {
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Every control point moved by up to `roughness` in each coordinate (border
// included: the border then is no longer the smooth saddle's).
KrxNurbsDiPar Roughen(const KrxNurbsDiPar& net, double roughness, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-roughness, roughness);
    KrxNurbsDiPar out(net);
    for (int i = 0; i < out.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < out.GetNumberOfControlPointsV(); ++j) {
            double p[3];
            out.GetControlPointRaw(i, j, p);
            for (double& c : p) {
                c += jitter(rng);
            }
            out.SetControlPointRaw(i, j, p);
        }
    }
    return out;
}

struct Case {
    int orderU, orderV, patchesU, patchesV;
    double roughness;
    bool balanced;
    bool curvature;
    bool neighbour;
    bool thirdOrder;
};

// Runs the raising on a copy of the net, packed (as the product runs it) or
// with every pass solved by the plain solve with that pass's parameters.
KrxNurbsDiPar Raise(const KrxNurbsDiPar& input, const KrxNurbsDiPar* neighbour, const Case& c, bool packed,
                    int& code, int& passes) {
    KrxNurbsDiPar surface(input);
    KrxC0ToGn op(c.balanced);
    int pass = 0;
    if (!packed) {
        op.solveOverride = [&](KrxSparseMatrix& A, const double* b, int* mask, double* x, const double* w) {
            A.SetPackedSolves(false);
            const int cap = c.balanced ? pass + 2 : 15;
            ++pass;
            return A.SolveSelected(b, mask, x, w, c.thirdOrder ? 0.01 : 0.1, false, 0.001,
                                   c.thirdOrder ? 1e6 : 1000.0, cap);
        };
    }
    const double wCurvature = c.curvature ? 300.0 : 0.0;
    if (c.thirdOrder) {
        op.ComputeWithG3(&surface, 1000.0, wCurvature, 1000.0, 500.0, 200.0, nullptr, neighbour, nullptr, nullptr);
        code = 1;
    } else {
        code = op.Compute(&surface, 1000.0, wCurvature, 1000.0, c.curvature ? 500.0 : 0.0, nullptr, neighbour,
                          nullptr, nullptr);
    }
    passes = op.GetPassCount();
    return surface;
}

TEST(KrxC0ToGnPackedSolve, NetsMatchThePlainSolveBitForBit) {
    const Case cases[] = {
        {4, 4, 2, 2, 0.0, false, false, false, false}, {4, 4, 4, 4, 0.0, false, false, false, false},
        {4, 4, 3, 5, 0.02, false, false, false, false}, {3, 5, 4, 2, 0.05, false, true, false, false},
        {5, 4, 2, 3, 0.03, true, true, false, false},   {4, 4, 4, 3, 0.04, true, false, true, false},
        {4, 6, 3, 2, 0.02, false, true, true, false},   {5, 5, 2, 2, 0.03, false, true, false, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        const KrxNurbsDiPar net =
            Roughen(PatchNets::MakeNet(c.orderU, c.orderV, c.patchesU, c.patchesV, 0.05), c.roughness, 100u + index);
        // A neighbour after U: the net itself moved on along U by its own
        // width, so that it shares the parametrisation of the side in V.
        KrxNurbsDiPar neighbour(net);
        for (int i = 0; i < neighbour.GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < neighbour.GetNumberOfControlPointsV(); ++j) {
                double p[3];
                neighbour.GetControlPointRaw(i, j, p);
                p[0] += 3.0;
                p[2] += 0.1 * p[1];
                neighbour.SetControlPointRaw(i, j, p);
            }
        }
        int packedCode = 0, plainCode = 0, packedPasses = 0, plainPasses = 0;
        const KrxNurbsDiPar* side = c.neighbour ? &neighbour : nullptr;
        const KrxNurbsDiPar packed = Raise(net, side, c, true, packedCode, packedPasses);
        const KrxNurbsDiPar plain = Raise(net, side, c, false, plainCode, plainPasses);
        EXPECT_EQ(packedCode, plainCode) << index;
        EXPECT_EQ(packedPasses, plainPasses) << index;
        EXPECT_GT(plainPasses, 0) << index;
        bool moved = false;
        for (int i = 0; i < net.GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < net.GetNumberOfControlPointsV(); ++j) {
                double a[3], b[3], o[3];
                packed.GetControlPointRaw(i, j, a);
                plain.GetControlPointRaw(i, j, b);
                net.GetControlPointRaw(i, j, o);
                for (int k = 0; k < 3; ++k) {
                    ASSERT_EQ(Bits(a[k]), Bits(b[k])) << index << " point " << i << "," << j << ": " << a[k]
                                                      << " against " << b[k];
                    moved = moved || a[k] != o[k];
                }
            }
        }
        EXPECT_TRUE(moved) << index;
        ++index;
    }
}

}  // namespace
