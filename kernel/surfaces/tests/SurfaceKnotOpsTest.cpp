// Knot, order and domain edits of kernel surfaces: every edit that keeps the
// geometry is checked by comparing surface points at mapped parameters over
// dense samples, rational surfaces included.
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "kernel/primitives/Krx3x3Matrix.h"
#include "SurfaceShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using ParameterMap = std::function<void(double u, double v, double& mu, double& mv)>;

// Map for edits that leave the parametrization alone, such as knot insertion, splitting and order
// elevation: the edited surface must then match the original at the same (u, v).
void Identity(double u, double v, double& mu, double& mv) {
    mu = u;
    mv = v;
}

// Largest distance between edited(u, v) and original(map(u, v)) over a dense
// grid of the edited surface's domain.
double MaxDeviation(const KrxNurbsDiPar& edited, const KrxNurbsDiPar& original, const ParameterMap& map,
                    int samples = 41) {
    double worst = 0.0;
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i <= samples; ++i) {
        for (int j = 0; j <= samples; ++j) {
            // Samples cover the edited surface's domain, ends included, so one part of a split is
            // compared only where it exists. The default of 41 steps gives 42 x 42 = 1764 points.
            const double u = edited.GetStartU() + (edited.GetEndU() - edited.GetStartU()) * i / samples;
            const double v = edited.GetStartV() + (edited.GetEndV() - edited.GetStartV()) * j / samples;
            double mu = 0.0;
            double mv = 0.0;
            map(u, v, mu, mv);
            const double uv[2] = {u, v};
            const double muv[2] = {mu, mv};
            edited.EvaluatePoint(uv, a);
            original.EvaluatePoint(muv, b);
            double d = 0.0;
            // The loop is bounded by the edited point alone, so the original's point must have at
            // least as many coordinates.
            for (std::size_t c = 0; c < a.size(); ++c) {
                d += (a[c] - b[c]) * (a[c] - b[c]);
            }
            worst = std::max(worst, std::sqrt(d));
        }
    }
    return worst;
}

// Pairs a label for failure messages with a factory. Each call of make builds a new surface, so
// edits in one test cannot reach another.
struct SurfaceKnotOpsNamedSurface {
    const char* name;
    KrxNurbsDiPar (*make)();
};

// A shape added here runs through every test that loops over this table, so it must be valid for
// reversal, knot insertion, splitting, joining and order elevation alike.
const SurfaceKnotOpsNamedSurface kSurfaceKnotOpsShapes[] = {
    {"wavy bicubic", &SurfaceShapes::WavyBicubic},
    {"uneven rational", &SurfaceShapes::UnevenRational},
};

}  // namespace

TEST(SurfaceKnotOpsTest, ReverseTwiceRestoresAndMirrorsParameters) {
    for (const auto& shape : kSurfaceKnotOpsShapes) {
        SCOPED_TRACE(shape.name);
        const KrxNurbsDiPar original = shape.make();
        KrxNurbsDiPar s(original);
        s.ReverseU();
        // Despite its name, u0 is the sum of both domain ends. Reversal keeps the domain and sends
        // u to u0 - u: on [0, 2] the point at 0.5 is found in the original at 1.5.
        const double u0 = original.GetStartU() + original.GetEndU();
        EXPECT_LT(MaxDeviation(s, original, [u0](double u, double v, double& mu, double& mv) {
                      mu = u0 - u;
                      mv = v;
                  }),
                  1e-12);
        // U is still reversed at this point, so the map has to mirror both parameters.
        s.ReverseV();
        const double v0 = original.GetStartV() + original.GetEndV();
        EXPECT_LT(MaxDeviation(s, original, [u0, v0](double u, double v, double& mu, double& mv) {
                      mu = u0 - u;
                      mv = v0 - v;
                  }),
                  1e-12);
        // Undoing both reversals must bring back net and knots. The small tolerance leaves room
        // for rounding in the mirrored knots.
        s.ReverseU();
        s.ReverseV();
        EXPECT_TRUE(s.IsEqual(original, 1e-14));
    }
}

TEST(SurfaceKnotOpsTest, SwapExchangesParametersAndCounts) {
    const KrxNurbsDiPar original = SurfaceShapes::UnevenRational();
    KrxNurbsDiPar s(original);
    s.SwapUV();
    EXPECT_EQ(s.GetNumberOfControlPointsU(), original.GetNumberOfControlPointsV());
    EXPECT_EQ(s.GetNumberOfControlPointsV(), original.GetNumberOfControlPointsU());
    EXPECT_EQ(s.GetOrderU(), original.GetOrderV());
    // The two domains of this shape, [0, 2] and [1, 3], start at different values, so this check
    // notices knot vectors that stayed in place.
    EXPECT_DOUBLE_EQ(s.GetStartU(), original.GetStartV());
    EXPECT_LT(MaxDeviation(s, original, [](double u, double v, double& mu, double& mv) {
                  mu = v;
                  mv = u;
              }),
              1e-13);
}

TEST(SurfaceKnotOpsTest, DegeneratedEdgeFollowsDirectionChangesOnlyWhenSet) {
    // The edge codes pair up by direction: reversing U exchanges 2 and 7, reversing V exchanges 4
    // and 5, and a swap exchanges 2 with 4 and 5 with 7. A reversal across the other direction, as
    // with edge 4 under reverse U, leaves the code alone.
    struct Case {
        int edge;
        bool set;
        int operation;  // 0 reverse U, 1 reverse V, 2 swap
        int expected;
    };
    const Case cases[] = {{2, true, 0, 7}, {7, true, 0, 2}, {2, false, 0, 2}, {4, true, 1, 5},
                          {5, true, 1, 4}, {4, true, 0, 4}, {2, true, 2, 4}, {4, true, 2, 2},
                          {5, true, 2, 7}, {7, true, 2, 5}, {5, false, 2, 5}};
    for (const Case& c : cases) {
        // The surface is default-constructed, so the direction changes also have to work with no
        // net or knots supplied.
        KrxNurbsDiPar s;
        s.SetDegeneration(c.set, c.edge, 0.1);
        if (c.operation == 0) {
            s.ReverseU();
        } else if (c.operation == 1) {
            s.ReverseV();
        } else {
            s.SwapUV();
        }
        // A set degeneration is read back directly, while an unset one is observed through the
        // zone test, where the code must be the one originally stored.
        if (c.set) {
            EXPECT_EQ(s.GetDegeneratedEdge(), c.expected) << c.edge << " " << c.operation;
        } else {
            // The stored code answers the zone test even while not set.
            const double corner = (c.expected == 2 || c.expected == 4) ? 0.05 : 0.95;
            const double uv[2] = {corner, corner};
            EXPECT_EQ(s.IsInDegeneratedZone(uv), c.expected) << c.edge << " " << c.operation;
        }
    }
}

TEST(SurfaceKnotOpsTest, ScaleUniformAndAlongDirection) {
    const KrxNurbsDiPar original = SurfaceShapes::WavyBicubic();
    KrxNurbsDiPar uniform(original);
    // A zero direction vector selects uniform scaling about the given point.
    uniform.Scale(Krx3DPoint(0.0, 0.0, 0.0), 2.0, Krx3DVector(0.0, 0.0, 0.0));
    KrxNurbsDiPar along(original);
    // Only the direction of the vector counts, not its length: with (0, 0, 3) and factor 2, z is
    // doubled rather than multiplied by 6, and x and y stay as they are.
    along.Scale(Krx3DPoint(0.0, 0.0, 0.0), 2.0, Krx3DVector(0.0, 0.0, 3.0));
    for (int i = 0; i < original.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < original.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            Krx3DPoint q;
            Krx3DPoint r;
            original.GetControlPoint(i, j, p);
            uniform.GetControlPoint(i, j, q);
            along.GetControlPoint(i, j, r);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(q.GetData()[c], 2.0 * p.GetData()[c], 1e-14);
                EXPECT_NEAR(r.GetData()[c], (c == 2 ? 2.0 : 1.0) * p.GetData()[c], 1e-14);
            }
        }
    }
    EXPECT_FALSE(uniform.IsBoundingBoxValid());
}

TEST(SurfaceKnotOpsTest, TransformMovesRationalSurfacePoints) {
    const KrxNurbsDiPar original = SurfaceShapes::UnevenRational();
    KrxNurbsDiPar moved(original);
    const double c = std::cos(0.7);
    const double s = std::sin(0.7);
    Krx3x3Matrix m;
    // The first two rows rotate by 0.7 about z; the third mixes y into z and stretches it. The map
    // is therefore not rigid, and a transform that handled rotations only would fail.
    m.SetRow1(Krx3DVector(c, -s, 0.0));
    m.SetRow2(Krx3DVector(s, c, 0.0));
    m.SetRow3(Krx3DVector(0.0, 0.3, 1.5));
    const Krx3DVector t(1.0, -2.0, 0.5);
    moved.Transform(m, t);
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const double uv[2] = {original.GetStartU() + 0.1 * i * (original.GetEndU() - original.GetStartU()),
                                  original.GetStartV() + 0.1 * j * (original.GetEndV() - original.GetStartV())};
            original.EvaluatePoint(uv, a);
            moved.EvaluatePoint(uv, b);
            double image[3];
            m.Multiply(a.data(), image);
            for (int k = 0; k < 3; ++k) {
                // Evaluated points are compared instead of control values, so the check holds
                // however the weights are stored. The translation is added after the matrix is
                // applied.
                EXPECT_NEAR(b[static_cast<std::size_t>(k)], image[k] + t[k], 1e-12);
            }
        }
    }
}

TEST(SurfaceKnotOpsTest, InsertKnotKeepsTheSurface) {
    for (const auto& shape : kSurfaceKnotOpsShapes) {
        SCOPED_TRACE(shape.name);
        const KrxNurbsDiPar original = shape.make();
        for (int direction = 0; direction < 2; ++direction) {
            KrxNurbsDiPar s(original);
            // Values other than 1.0 are set beforehand so that the reset to defaults can be seen
            // after the insertion.
            s.SetLambda(0.5, 0.5);
            const double a = direction == 0 ? s.GetStartU() : s.GetStartV();
            const double b = direction == 0 ? s.GetEndU() : s.GetEndV();
            // The knot goes in twice at 37 percent of the chosen domain, for example at 1.74 on
            // [1, 3]. Each insertion adds one control point in that direction, hence the count of
            // two more.
            s.InsertKnot(a + 0.37 * (b - a), 2, direction);
            const int before = direction == 0 ? original.GetNumberOfControlPointsU()
                                              : original.GetNumberOfControlPointsV();
            const int after = direction == 0 ? s.GetNumberOfControlPointsU() : s.GetNumberOfControlPointsV();
            EXPECT_EQ(after, before + 2);
            EXPECT_LT(MaxDeviation(s, original, Identity), 1e-12);
            // A rebuilt surface carries fresh settings.
            double lu = 0.0;
            double lv = 0.0;
            s.GetLambda(lu, lv);
            EXPECT_EQ(lu, 1.0);
            EXPECT_EQ(lv, 1.0);
        }
    }
}

TEST(SurfaceKnotOpsTest, SplitKeepsEitherPartAndHandsOutTheOther) {
    for (const auto& shape : kSurfaceKnotOpsShapes) {
        SCOPED_TRACE(shape.name);
        const KrxNurbsDiPar original = shape.make();
        for (int direction = 0; direction < 2; ++direction) {
            // Together with the direction loop this covers both parameters with either part kept.
            // Every pass starts from a fresh copy because Split changes the surface it is called
            // on.
            for (int keepAfter = 0; keepAfter < 2; ++keepAfter) {
                KrxNurbsDiPar s(original);
                const double a = direction == 0 ? s.GetStartU() : s.GetStartV();
                const double b = direction == 0 ? s.GetEndU() : s.GetEndV();
                const double t = 0.5 * (a + b);
                KrxNurbsDiPar* other = nullptr;
                ASSERT_TRUE(s.Split(t, keepAfter != 0, direction, &other));
                ASSERT_NE(other, nullptr);
                const double kept0 = direction == 0 ? s.GetStartU() : s.GetStartV();
                const double kept1 = direction == 0 ? s.GetEndU() : s.GetEndV();
                const double other0 = direction == 0 ? other->GetStartU() : other->GetStartV();
                const double other1 = direction == 0 ? other->GetEndU() : other->GetEndV();
                // For a domain [1, 3] cut at 2, keeping the later part leaves [2, 3] in s and
                // hands out [1, 2]; otherwise the roles are exchanged.
                EXPECT_DOUBLE_EQ(kept0, keepAfter ? t : a);
                EXPECT_DOUBLE_EQ(kept1, keepAfter ? b : t);
                EXPECT_DOUBLE_EQ(other0, keepAfter ? a : t);
                EXPECT_DOUBLE_EQ(other1, keepAfter ? t : b);
                // Both parts keep the original parameter values and are not rescaled, so the
                // identity map fits each of them.
                EXPECT_LT(MaxDeviation(s, original, Identity), 1e-12);
                EXPECT_LT(MaxDeviation(*other, original, Identity), 1e-12);
                EXPECT_EQ(other->IsRational(), original.IsRational());
                // The part handed out belongs to the caller and is given back through Release,
                // after its last use.
                other->Release();
            }
        }
    }
}

TEST(SurfaceKnotOpsTest, SplitTooCloseToTheEndIsRefused) {
    const KrxNurbsDiPar original = SurfaceShapes::WavyBicubic();
    KrxNurbsDiPar s(original);
    // The pointer starts out non-null on purpose: only then does the null check below show that a
    // refused split clears it. It is never dereferenced.
    KrxNurbsDiPar* other = reinterpret_cast<KrxNurbsDiPar*>(&s);
    EXPECT_FALSE(s.Split(original.GetStartU() + 0.0005, false, 0, &other));
    EXPECT_EQ(other, nullptr);
    // This second attempt covers the other end and the other direction, and passes null because
    // the caller may decline the second part.
    EXPECT_FALSE(s.Split(original.GetEndV() - 0.0005, true, 1, nullptr));
    // Both refusals must leave the surface exactly as it was, at zero tolerance.
    EXPECT_TRUE(s.IsEqual(original, 0.0));
}

TEST(SurfaceKnotOpsTest, JoinOfSplitPartsReproducesTheSurface) {
    for (const auto& shape : kSurfaceKnotOpsShapes) {
        SCOPED_TRACE(shape.name);
        const KrxNurbsDiPar original = shape.make();
        KrxNurbsDiPar first(original);
        KrxNurbsDiPar* second = nullptr;
        const double t = original.GetStartU() + 0.55 * (original.GetEndU() - original.GetStartU());
        // Keeping the part before t leaves the start in first and puts the rest in second. Join
        // appends its argument at the U end, so the parts have to meet in this order.
        ASSERT_TRUE(first.Split(t, false, 0, &second));
        double joint = 0.0;
        // Starting from -1 makes the later comparison with 0 prove that Join wrote the flag.
        int flag = -1;
        EXPECT_EQ(first.Join(*second, joint, flag), 0);
        EXPECT_EQ(flag, 0);
        // The joint reported is the U parameter where the parts meet, which here is the split
        // value. On [0, 2] that is 1.1.
        EXPECT_DOUBLE_EQ(joint, t);
        EXPECT_DOUBLE_EQ(first.GetEndU(), original.GetEndU());
        EXPECT_LT(MaxDeviation(first, original, Identity), 1e-12);
        // Join does not take over its argument, so the reference from Split still has to be
        // released.
        second->Release();
    }
}

TEST(SurfaceKnotOpsTest, JoinRefusesOtherOrdersAndOtherRowSizes) {
    const KrxNurbsDiPar original = SurfaceShapes::WavyBicubic();
    // A value the call would not produce by itself, used at the end to show that refused joins do
    // not write the joint parameter.
    double joint = -7.0;
    int flag = -1;

    KrxNurbsDiPar s(original);
    KrxNurbsDiPar raised(original);
    ASSERT_TRUE(raised.ElevateOrderU(1));
    // Return code 1 means refusal, against 0 for success. The surface stays unchanged, so the same
    // s can serve for the second attempt below.
    EXPECT_EQ(s.Join(raised, joint, flag), 1);
    EXPECT_TRUE(s.IsEqual(original, 0.0));

    // Another count of control points along V: the rows cannot be appended.
    KrxNurbsDiPar denser(original);
    // One more knot along V gives this surface one more point per row than s has, although orders
    // and shape still agree.
    denser.InsertKnot(0.5, 1, 1);
    EXPECT_EQ(s.Join(denser, joint, flag), 1);
    EXPECT_TRUE(s.IsEqual(original, 0.0));
    EXPECT_EQ(joint, -7.0);
}

TEST(SurfaceKnotOpsTest, JoinWithRationalMakesThisRational) {
    const KrxNurbsDiPar original = SurfaceShapes::WavyBicubic();
    KrxNurbsDiPar first(original);
    KrxNurbsDiPar* second = nullptr;
    ASSERT_TRUE(first.Split(0.7, false, 0, &second));
    // Only the appended part becomes rational, so Join has to bring the two kinds of storage
    // together: three values per point in first, four in second.
    second->MakeRational();
    double joint = 0.0;
    int flag = -1;
    EXPECT_EQ(first.Join(*second, joint, flag), 0);
    EXPECT_TRUE(first.IsRational());
    EXPECT_EQ(first.GetStorageDimension(), 4);
    // The added weights must not move the geometry, so the joined surface is compared with the
    // non-rational original.
    EXPECT_LT(MaxDeviation(first, original, Identity), 1e-12);
    second->Release();
}

TEST(SurfaceKnotOpsTest, ElevateOrderReproducesTheSurface) {
    for (const auto& shape : kSurfaceKnotOpsShapes) {
        SCOPED_TRACE(shape.name);
        const KrxNurbsDiPar original = shape.make();
        for (int count = 1; count <= 2; ++count) {
            KrxNurbsDiPar s(original);
            ASSERT_TRUE(s.ElevateOrderU(count));
            ASSERT_TRUE(s.ElevateOrderV(count));
            // U and V are raised separately, each by the full count, so a bicubic of order 4
            // becomes order 6 both ways when count is 2.
            EXPECT_EQ(s.GetOrderU(), original.GetOrderU() + count);
            EXPECT_EQ(s.GetOrderV(), original.GetOrderV() + count);
            EXPECT_EQ(s.IsRational(), original.IsRational());
            // Continuity is kept: every inner knot gains `count` in multiplicity.
            const KrxKnotVector& ku = s.GetKnotVectorU();
            const KrxKnotVector& ko = original.GetKnotVectorU();
            // The knot count is one of distinct values: elevation repeats knots but adds no new
            // ones. A mismatch stops the test before the loop compares them by index.
            ASSERT_EQ(ku.GetNumberOfKnots(), ko.GetNumberOfKnots());
            for (int i = 1; i + 1 < ku.GetNumberOfKnots(); ++i) {
                // A simple knot in a cubic has continuity 3 - 1 = 2. Raised by two, the degree is
                // 5 and the multiplicity 3, which again leaves 2.
                EXPECT_EQ(ku.GetMultiplicity(i), ko.GetMultiplicity(i) + count);
            }
            EXPECT_LT(MaxDeviation(s, original, Identity), 1e-12);
        }
    }
}

TEST(SurfaceKnotOpsTest, ElevateOrderByNothingIsRefused) {
    const KrxNurbsDiPar original = SurfaceShapes::WavyBicubic();
    KrxNurbsDiPar s(original);
    // The settings are changed first to show that a refused elevation does not rebuild the
    // surface. A rebuild, as after InsertKnot, would put lambda back to 1.0.
    s.SetLambda(0.5, 0.5);
    EXPECT_FALSE(s.ElevateOrderU(0));
    EXPECT_FALSE(s.ElevateOrderV(0));
    EXPECT_TRUE(s.IsEqual(original, 0.0));
    double lu = 0.0;
    double lv = 0.0;
    s.GetLambda(lu, lv);
    EXPECT_EQ(lu, 0.5);
}

TEST(SurfaceKnotOpsTest, MakeRationalKeepsGeometryAndBox) {
    const KrxNurbsDiPar original = SurfaceShapes::WavyBicubic();
    KrxNurbsDiPar s(original);
    // The box has to be computed before the conversion, since the test is about its surviving
    // MakeRational.
    s.ComputeBoundingBox();
    s.MakeRational();
    EXPECT_TRUE(s.IsRational());
    EXPECT_EQ(s.GetStorageDimension(), 4);
    // The weight counts towards the storage size but not towards the geometric dimension, which
    // stays 3.
    EXPECT_EQ(s.GetDimension(), 3);
    EXPECT_TRUE(s.IsBoundingBoxValid());
    EXPECT_LT(MaxDeviation(s, original, Identity), 1e-14);
    KrxNurbsDiPar again(s);
    // On a surface that is already rational the call changes nothing, not even by rounding.
    again.MakeRational();
    EXPECT_TRUE(again.IsEqual(s, 0.0));
}

TEST(SurfaceKnotOpsTest, SplitIntoPatchesWithoutBreaksGivesACopy) {
    const KrxNurbsDiPar original = SurfaceShapes::WavyBicubic();
    int nu = 0;
    int nv = 0;
    KrxNurbsDiPar* patches = nullptr;
    // A threshold of -1 asks for no cuts in that direction. The result is still a new array,
    // holding one copy of the surface.
    original.SplitIntoPatches(-1, -1, nu, nv, patches);
    ASSERT_NE(patches, nullptr);
    EXPECT_EQ(nu, 1);
    EXPECT_EQ(nv, 1);
    EXPECT_TRUE(patches[0].IsEqual(original, 0.0));
    // Patches arrive as an array and are freed with delete[], unlike the second part from Split,
    // which is released by reference count.
    delete[] patches;
}

TEST(SurfaceKnotOpsTest, SplitIntoPatchesReproducesEveryPatch) {
    struct Case {
        const char* name;
        KrxNurbsDiPar (*make)();
        int thresholdU;
        int thresholdV;
        int expectedU;
        int expectedV;
    };
    // The threshold is the highest continuity that still counts as a break. The bicubic has 5 x 6
    // points at order 4, so one simple inner knot in U and two in V, each C2: threshold 2 cuts
    // them into 2 x 3 patches, threshold 0 cuts none.
    const Case cases[] = {
        {"bicubic, U breaks only", &SurfaceShapes::WavyBicubic, 2, -1, 2, 1},
        {"bicubic, all breaks", &SurfaceShapes::WavyBicubic, 2, 2, 2, 3},
        {"bicubic, C0 only", &SurfaceShapes::WavyBicubic, 0, 0, 1, 1},
        {"rational, U breaks", &SurfaceShapes::UnevenRational, 1, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KrxNurbsDiPar original = c.make();
        int nu = 0;
        int nv = 0;
        KrxNurbsDiPar* patches = nullptr;
        original.SplitIntoPatches(c.thresholdU, c.thresholdV, nu, nv, patches);
        ASSERT_NE(patches, nullptr);
        // These counts must be right before the loops index the array with them.
        ASSERT_EQ(nu, c.expectedU);
        ASSERT_EQ(nv, c.expectedV);
        for (int k = 0; k < nu * nv; ++k) {
            const KrxNurbsDiPar& p = patches[k];
            EXPECT_EQ(p.IsRational(), original.IsRational());
            EXPECT_EQ(p.GetStorageDimension(), original.GetStorageDimension());
            EXPECT_LT(MaxDeviation(p, original, Identity), 1e-12) << "patch " << k;
            // Breaking at every inner knot leaves single spans (Bezier patches).
            if (c.thresholdU >= original.GetOrderU() - 2) {
                EXPECT_EQ(p.GetKnotVectorU().GetNumberOfKnots(), 2);
                EXPECT_EQ(p.GetNumberOfControlPointsU(), original.GetOrderU());
            }
            if (c.thresholdV >= original.GetOrderV() - 2) {
                EXPECT_EQ(p.GetKnotVectorV().GetNumberOfKnots(), 2);
            }
        }
        // Neighbouring patches along U share their boundary row.
        if (nu > 1) {
            const KrxNurbsDiPar& a = patches[0];
            // V runs fastest in the patch array, so the next patch along U with the same V
            // position is nv entries further on: index 3 in the 2 x 3 case.
            const KrxNurbsDiPar& b = patches[nv];
            const int last = a.GetNumberOfControlPointsU() - 1;
            for (int j = 0; j < a.GetNumberOfControlPointsV(); ++j) {
                std::vector<double> x;
                std::vector<double> y;
                a.GetControlPoint(last, j, x);
                b.GetControlPoint(0, j, y);
                for (std::size_t q = 0; q < x.size(); ++q) {
                    EXPECT_NEAR(x[q], y[q], 1e-12);
                }
            }
        }
        delete[] patches;
    }
}

TEST(SurfaceKnotOpsTest, SplitIntoPatchesCutsAnAlreadyC0Net) {
    // Two bicubic Bezier pieces in U joined with multiplicity 3.
    const double ku[3] = {0.0, 1.0, 2.0};
    // The multiplicities add up to 11; less the order 4 this leaves 7 control points in U,
    // matching the outer loop below. Multiplicity 3 at order 4 makes the knot at 1.0 only C0.
    const int mu[3] = {4, 3, 4};
    std::vector<double> net;
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 4; ++j) {
            net.push_back(i);
            net.push_back(j + 0.1 * i * j);
            net.push_back(std::sin(0.5 * i + j));
        }
    }
    const KrxNurbsDiPar original(net, KrxKnotVector(4, 3, ku, mu), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
    int nu = 0;
    int nv = 0;
    KrxNurbsDiPar* patches = nullptr;
    // Threshold 0 is enough to cut here because the inner knot is no smoother than C0.
    original.SplitIntoPatches(0, 0, nu, nv, patches);
    ASSERT_EQ(nu, 2);
    ASSERT_EQ(nv, 1);
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                std::vector<double> x;
                std::vector<double> y;
                patches[k].GetControlPoint(i, j, x);
                // Row 3 is shared: patch 0 takes rows 0 to 3 and patch 1 rows 3 to 6.
                original.GetControlPoint(3 * k + i, j, y);
                // The net already passes through the joint, so the cut can take its points over
                // unchanged, and exact equality is required.
                EXPECT_EQ(x, y);
            }
        }
    }
    delete[] patches;
}

TEST(SurfaceKnotOpsTest, SetDomainCheckedMapsOrRefusesButRebuilds) {
    const KrxNurbsDiPar original = SurfaceShapes::UnevenRational();
    KrxNurbsDiPar s(original);
    ASSERT_TRUE(s.SetDomainChecked(10.0, 14.0, 0));
    const double a = original.GetStartU();
    const double b = original.GetEndU();
    EXPECT_DOUBLE_EQ(s.GetStartU(), 10.0);
    EXPECT_DOUBLE_EQ(s.GetEndU(), 14.0);
    EXPECT_LT(MaxDeviation(s, original, [a, b](double u, double v, double& mu, double& mv) {
                  // The new domain is 4 wide and maps linearly to the old one. With [0, 2] before,
                  // u = 12 gives 0 + 2 / 4 * 2 = 1.
                  mu = a + (u - 10.0) / 4.0 * (b - a);
                  mv = v;
              }),
              1e-12);

    KrxNurbsDiPar refused(original);
    // Both settings are moved away from their defaults so that the rebuild after the refusal can
    // be seen.
    refused.SetLambda(0.3, 0.2);
    refused.SetExtrapolation(false);
    // A domain only 0.0005 wide is refused and the old one stays. Even so, lambda and
    // extrapolation return to their defaults, so a false result does not mean an untouched object,
    // and callers must set them again.
    EXPECT_FALSE(refused.SetDomainChecked(1.0, 1.0005, 1));
    double lu = 0.0;
    double lv = 0.0;
    refused.GetLambda(lu, lv);
    EXPECT_EQ(lu, 1.0);
    EXPECT_EQ(lv, 1.0);
    EXPECT_TRUE(refused.GetExtrapolation());
    EXPECT_DOUBLE_EQ(refused.GetStartV(), original.GetStartV());
    EXPECT_LT(MaxDeviation(refused, original, Identity), 1e-14);
}

TEST(SurfaceKnotOpsTest, RefitOnARefinedKnotVectorStaysOnTheSurface) {
    const KrxNurbsDiPar original = SurfaceShapes::WavyBicubic();
    KrxNurbsDiPar s(original);
    KrxKnotVector refined(original.GetKnotVectorV());
    // The refined vector keeps the original V knots and adds one at 0.5, so the original surface
    // can be represented on it exactly and a good fit has almost no error.
    refined.InsertKnot(0.5, 1, 0.0);
    double deviation = -1.0;
    // Direction 1 refits along V. The starting value -1 of the deviation makes sure a non-negative
    // result was really written.
    ASSERT_TRUE(s.RefitOnKnotVector(refined, deviation, 1, 0));
    EXPECT_GE(deviation, 0.0);
    EXPECT_LT(deviation, 1e-6);
    EXPECT_EQ(s.GetNumberOfControlPointsV(), original.GetNumberOfControlPointsV() + 1);
    // The bound is wider than in the knot insertion test because the control points come from a
    // fit instead of an exact insertion.
    EXPECT_LT(MaxDeviation(s, original, Identity), 1e-6);
}

TEST(SurfaceKnotOpsTest, NetThatDoesNotFitItsKnotsIsNeverReadOutside) {
    // A 3 x 3 net under knot vectors that need 5 x 6 control points.
    const KrxNurbsDiPar model = SurfaceShapes::WavyBicubic();
    const Krx3AxesArray small(3, 3, 3);
    const KrxNurbsDiPar damaged(small, model.GetKnotVectorU(), model.GetKnotVectorV(), 3, false);

    int nu = 0;
    int nv = 0;
    KrxNurbsDiPar* patches = nullptr;
    // On the intact model these thresholds give 2 x 3 patches. With the net too small for its
    // knots, a single patch is expected, and the array must still be allocated.
    damaged.SplitIntoPatches(2, 2, nu, nv, patches);
    ASSERT_NE(patches, nullptr);
    EXPECT_EQ(nu * nv, 1);
    delete[] patches;

    KrxNurbsDiPar s(damaged);
    KrxNurbsDiPar* other = nullptr;
    // Split reports failure on such a net and hands out no second part, so there is nothing to
    // release.
    EXPECT_FALSE(s.Split(0.5, false, 0, &other));
    EXPECT_EQ(other, nullptr);
    // Neither result is compared with anything: these two calls only have to return without
    // reading past the 3 x 3 net.
    s.InsertKnot(0.5, 1, 1);
    s.ElevateOrderU(1);

    double joint = 0.0;
    int flag = 0;
    KrxNurbsDiPar joined(model);
    // Here the mismatched surface is the argument. Join must refuse it with code 1 and leave the
    // intact receiver exactly as it was.
    EXPECT_EQ(joined.Join(damaged, joint, flag), 1);
    EXPECT_TRUE(joined.IsEqual(model, 0.0));
}
