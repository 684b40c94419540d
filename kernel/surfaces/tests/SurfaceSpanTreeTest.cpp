// The Bezier patches a surface keeps for its nearest-point search: each is
// the surface over its knot span (evaluated by de Casteljau's construction,
// compared with the surface's own evaluation), its box holds every surface
// point of the span, and the patches are rebuilt after every edit (the edit
// serial moves with every operation that drops the bounding box).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxSurfaceNearest.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxSurfaceBruteForce.h"

namespace {

// The homogeneous Bezier net (orderU x orderV x 4) at (s, t) in [0, 1]^2.
void SurfaceSpanTreeDeCasteljau(const double* net, int kU, int kV, double s, double t, double* X) {
    // The V direction is reduced first: each U index a leaves one homogeneous point (x w, y w, z
    // w, w) in rows, and the U pass then works on those points alone.
    std::vector<double> rows(static_cast<std::size_t>(kU * 4));
    std::vector<double> work(static_cast<std::size_t>(std::max(kU, kV) * 4));
    for (int a = 0; a < kU; ++a) {
        for (int b = 0; b < kV; ++b) {
            for (int c = 0; c < 4; ++c) {
                // The V index runs fastest in the net, so point (a, b) starts at (a * kV + b) * 4;
                // with kV = 3, point (1, 2) starts at value 20.
                work[static_cast<std::size_t>(b * 4 + c)] = net[(a * kV + b) * 4 + c];
            }
        }
        // Each level blends neighbours in place. b has to run upwards, because entry b + 1 must
        // still hold the value of the level before when entry b is overwritten. After kV - 1
        // levels the first four values are the row's point at t; with kV = 1 the loop does not run
        // and the single control point is that point.
        for (int level = 1; level < kV; ++level) {
            for (int b = 0; b < kV - level; ++b) {
                for (int c = 0; c < 4; ++c) {
                    work[static_cast<std::size_t>(b * 4 + c)] = (1 - t) * work[static_cast<std::size_t>(b * 4 + c)] +
                                                                t * work[static_cast<std::size_t>((b + 1) * 4 + c)];
                }
            }
        }
        for (int c = 0; c < 4; ++c) {
            rows[static_cast<std::size_t>(a * 4 + c)] = work[static_cast<std::size_t>(c)];
        }
    }
    for (int level = 1; level < kU; ++level) {
        for (int a = 0; a < kU - level; ++a) {
            for (int c = 0; c < 4; ++c) {
                rows[static_cast<std::size_t>(a * 4 + c)] = (1 - s) * rows[static_cast<std::size_t>(a * 4 + c)] +
                                                            s * rows[static_cast<std::size_t>((a + 1) * 4 + c)];
            }
        }
    }
    // The weight is divided out only after both reductions. Blending already divided points would
    // give another surface wherever the weights differ.
    for (int c = 0; c < 3; ++c) {
        X[c] = rows[static_cast<std::size_t>(c)] / rows[3];
    }
}

// The seed is fixed, so a failing trial comes back with the same surfaces and the same sample
// points.
TEST(SurfaceSpanTree, PatchesAreTheSurfaceOverTheirSpans) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 12; ++trial) {
        KrxSurfaceBruteForce::RandomSurfaceSpec spec;
        // Both orders run through 2 to 6, shifted against each other so that they differ: trial 4
        // has order 6 in U and 2 + 6 % 5 = 3 in V.
        spec.orderU = 2 + trial % 5;
        spec.orderV = 2 + (trial + 2) % 5;
        spec.spansU = 1 + trial % 4;
        spec.spansV = 1 + (trial + 1) % 3;
        // The kink value has period 3 and the rational flag period 2, so the twelve trials meet
        // each of the six combinations twice.
        spec.kink = trial % 3;
        spec.rational = trial % 2 == 1;
        KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
        const KrxSurfaceSpanTree* tree = s.GetSpanTree();
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(tree->IsUsable());
        // The patches tile the domain: their areas add up to it.
        double area = 0.0;
        for (const KrxSurfaceSpanTree::Patch& patch : tree->GetPatches()) {
            area += (patch.u1 - patch.u0) * (patch.v1 - patch.v0);
            ASSERT_TRUE(patch.bounded);
            for (int k = 0; k < 20; ++k) {
                // st is the position within the patch, uv the same position in the surface's own
                // parameters: on a patch from 0.4 to 1, st 0.5 becomes u = 0.7. The net is
                // evaluated at st, the surface at uv.
                const double st[2] = {unit(rng), unit(rng)};
                const double uv[2] = {patch.u0 + st[0] * (patch.u1 - patch.u0),
                                      patch.v0 + st[1] * (patch.v1 - patch.v0)};
                double S[3];
                s.EvaluateRaw(uv, true, true, S);
                double X[3];
                SurfaceSpanTreeDeCasteljau(tree->GetNet(patch), tree->GetOrderU(), tree->GetOrderV(), st[0], st[1], X);
                for (int c = 0; c < 3; ++c) {
                    // The tolerance is absolute near zero and grows with the coordinate: at 100 it
                    // is about 1e-9.
                    EXPECT_NEAR(X[c], S[c], 1e-11 * (1.0 + std::fabs(S[c])));
                    EXPECT_GE(S[c], patch.lo[c] - 1e-12);
                    EXPECT_LE(S[c], patch.hi[c] + 1e-12);
                }
            }
        }
        EXPECT_NEAR(area, (s.GetEndU() - s.GetStartU()) * (s.GetEndV() - s.GetStartV()), 1e-12);
        // The root box holds every patch box.
        const KrxSurfaceSpanTree::Node& root = tree->GetNodes()[0];
        for (const KrxSurfaceSpanTree::Patch& patch : tree->GetPatches()) {
            for (int c = 0; c < 3; ++c) {
                // There is no tolerance here, unlike for the sampled points: a root box smaller by
                // a single bit fails.
                EXPECT_LE(root.lo[c], patch.lo[c]);
                EXPECT_GE(root.hi[c], patch.hi[c]);
            }
        }
    }
}

// The edits act one after another on the same surface, so each starts from what the previous ones
// left and their order matters. The setters given three values come before MakeRational, which
// adds a weight to each stored point, and CopyFrom comes last because it replaces the whole
// surface by the default patch.
TEST(SurfaceSpanTree, EveryEditMovesTheSerialAndRebuildsThePatches) {
    std::mt19937 rng(9);
    KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, KrxSurfaceBruteForce::RandomSurfaceSpec());
    struct Edit {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*apply)(KrxNurbsDiPar&);
    };
    const Edit edits[] = {
        {"SetControlPoint", [](KrxNurbsDiPar& x) { x.SetControlPoint(1, 1, Krx3DPoint(0.5, 0.5, 3.0)); }},
        {"SetControlPoint values",
         [](KrxNurbsDiPar& x) { x.SetControlPoint(2, 1, std::vector<double>{0.1, 0.2, -2.0}); }},
        {"SetControlPointRaw",
         [](KrxNurbsDiPar& x) {
             const double p[3] = {1.0, 1.0, 1.0};
             // Writing raw values must move the serial too, even though this setter does not clear
             // the valid mark of a bounding box.
             x.SetControlPointRaw(0, 0, p);
         }},
        {"InvalidateBoundingBox", [](KrxNurbsDiPar& x) { x.InvalidateBoundingBox(); }},
        {"ReverseU", [](KrxNurbsDiPar& x) { x.ReverseU(); }},
        {"ReverseV", [](KrxNurbsDiPar& x) { x.ReverseV(); }},
        {"SwapUV", [](KrxNurbsDiPar& x) { x.SwapUV(); }},
        {"Scale", [](KrxNurbsDiPar& x) { x.Scale(Krx3DPoint(0, 0, 0), 2.0, Krx3DVector(0, 0, 0)); }},
        {"InsertKnot",
         [](KrxNurbsDiPar& x) { x.InsertKnot(0.5 * (x.GetStartU() + x.GetEndU()) + 0.0123, 1, 0); }},
        {"ElevateOrderV", [](KrxNurbsDiPar& x) { x.ElevateOrderV(1); }},
        {"MakeRational", [](KrxNurbsDiPar& x) { x.MakeRational(); }},
        {"SetDomain", [](KrxNurbsDiPar& x) { x.SetDomain(0.0, 2.0, -1.0, 1.0); }},
        {"CopyFrom", [](KrxNurbsDiPar& x) { x.CopyFrom(KrxNurbsDiPar()); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const KrxSurfaceSpanTree* before = s.GetSpanTree();
        ASSERT_NE(before, nullptr);
        // Asking for the tree first makes sure that patches exist for the current state, so the
        // edit has something to make stale. Staleness is judged by the serials and not by
        // comparing the two tree pointers, as a rebuilt tree might keep its address.
        const unsigned long serial = s.GetEditSerial();
        EXPECT_EQ(before->GetSerial(), serial);
        edit.apply(s);
        EXPECT_NE(s.GetEditSerial(), serial);
        const KrxSurfaceSpanTree* after = s.GetSpanTree();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->GetSerial(), s.GetEditSerial());
        // The rebuilt patches describe the edited surface.
        const KrxSurfaceSpanTree::Patch& patch = after->GetPatches().front();
        // At its lower corner a Bezier patch equals its first control point, so the first four net
        // values, divided by their weight, can be compared with the surface directly.
        const double uv[2] = {patch.u0, patch.v0};
        double S[3];
        s.EvaluateRaw(uv, false, false, S);
        const double* q = after->GetNet(patch);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(q[c] / q[3], S[c], 1e-11 * (1.0 + std::fabs(S[c])));
        }
    }
    // Moving a surface leaves the source stale as well.
    KrxNurbsDiPar target;
    // Both serials are read before the move, since it has to change the two objects: the target
    // gets a new shape and the source gives its own away.
    const unsigned long sourceSerial = s.GetEditSerial();
    const unsigned long targetSerial = target.GetEditSerial();
    target.MoveFrom(s);
    EXPECT_NE(s.GetEditSerial(), sourceSerial);
    EXPECT_NE(target.GetEditSerial(), targetSerial);
}

}  // namespace
