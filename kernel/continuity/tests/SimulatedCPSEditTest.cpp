// Carrying an edit of the substitute net over onto the modelled surface or
// curve: the displacement of the result is the substitute's displacement
// (closed forms: a translation, a Bernstein corner bump), the modelled knots,
// orders and counts stay, no edit changes nothing, and the reverse transfer
// gives an edit back. Also the refusals of the set-up and of the transfer.
#include "kernel/continuity/KrxSimulatedCPS.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Clamped knots of the given order on [a, b] with the spans' ends at the
// given fractions (interior, increasing) of the domain.
KrxKnotVector SimEditKnots(int order, double a, double b, const std::vector<double>& fractions, int innerMult = 1) {
    std::vector<double> k = {a};
    std::vector<int> m = {order};
    for (double f : fractions) {
        k.push_back(a + (b - a) * f);
        m.push_back(innerMult);
    }
    k.push_back(b);
    m.push_back(order);
    return KrxKnotVector(order, static_cast<int>(k.size()), k.data(), m.data());
}

std::vector<double> SimEditUniform(int spans) {
    std::vector<double> f;
    for (int i = 1; i < spans; ++i) {
        // Slightly uneven spans.
        f.push_back((i + 0.15 * std::sin(1.3 * i)) / spans);
    }
    return f;
}

HevKrRefPtr<KrxNurbsDiPar> SimEditSurface(const KrxKnotVector& ku, const KrxKnotVector& kv) {
    std::vector<double> values;
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            values.push_back(3.0 * i + 0.2 * j);
            values.push_back(2.5 * j - 0.1 * i * i);
            values.push_back(std::sin(0.7 * i + 0.2) * std::cos(0.9 * j) + 0.05 * i * j);
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, ku, kv, 3, false);
}

// The bicubic surface of 6 x 5 spans over [2, 5] x [-1, 1].
HevKrRefPtr<KrxNurbsDiPar> SimEditBicubic() {
    return SimEditSurface(SimEditKnots(4, 2.0, 5.0, SimEditUniform(6)), SimEditKnots(4, -1.0, 1.0, SimEditUniform(5)));
}

void SimEditPoint(const KrxNurbsDiPar& s, double u, double v, double* p) {
    const double uv[2] = {u, v};
    s.EvaluateRaw(uv, true, true, p);
}

double SimEditBernstein3(int k, double t) {
    const double c[4] = {1.0, 3.0, 3.0, 1.0};
    return c[k] * std::pow(t, k) * std::pow(1.0 - t, 3 - k);
}

// Substitute with every control value moved by the function of (i, j, c).
template <class F>
HevKrRefPtr<KrxNurbsDiPar> SimEditMoved(const KrxNurbsDiPar& substitute, F move) {
    auto edited = HevKrMakeRef<KrxNurbsDiPar>(substitute);
    for (int i = 0; i < substitute.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < substitute.GetNumberOfControlPointsV(); ++j) {
            double p[3];
            substitute.GetControlPointRaw(i, j, p);
            for (int c = 0; c < 3; ++c) p[c] += move(i, j, c);
            edited->SetControlPointRaw(i, j, p);
        }
    }
    edited->InvalidateBoundingBox();
    return edited;
}

// Same counts and the same values (capacities aside).
bool SimEditSameValues(const Krx3AxesArray& a, const Krx3AxesArray& b) {
    return a.GetSize1() == b.GetSize1() && a.GetSize2() == b.GetSize2() && a.GetSize3() == b.GetSize3() &&
           std::memcmp(a.GetData(), b.GetData(), sizeof(double) * a.GetCount()) == 0;
}

void SimEditSameLayout(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    EXPECT_TRUE(a.GetKnotVectorU().IsEqual(b.GetKnotVectorU()));
    EXPECT_TRUE(a.GetKnotVectorV().IsEqual(b.GetKnotVectorV()));
    EXPECT_EQ(a.GetOrderU(), b.GetOrderU());
    EXPECT_EQ(a.GetOrderV(), b.GetOrderV());
    EXPECT_EQ(a.GetNumberOfControlPointsU(), b.GetNumberOfControlPointsU());
    EXPECT_EQ(a.GetNumberOfControlPointsV(), b.GetNumberOfControlPointsV());
    EXPECT_EQ(a.IsRational(), b.IsRational());
}

TEST(SimulatedCPSEditTest, ATranslationOfTheSubstituteMovesTheSurfaceByIt) {
    auto surface = SimEditBicubic();
    KrxSimulatedCPS cps;
    HevKrRefPtr<KrxNurbsDiPar> substitute;
    ASSERT_TRUE(cps.SetupSurface(*surface, 4, 4, substitute));
    ASSERT_EQ(substitute->GetNumberOfControlPointsU(), 4);
    ASSERT_EQ(substitute->GetNumberOfControlPointsV(), 4);
    const double w[3] = {0.75, -1.25, 2.5};
    auto edited = SimEditMoved(*substitute, [&](int, int, int c) { return w[c]; });
    HevKrRefPtr<KrxNurbsDiPar> result;
    ASSERT_TRUE(cps.ApplySurface(*surface, *substitute, *edited, result));
    ASSERT_TRUE(result);
    SimEditSameLayout(*result, *surface);
    std::mt19937 random(62);
    std::uniform_real_distribution<double> ru(2.0, 5.0), rv(-1.0, 1.0);
    for (int k = 0; k < 400; ++k) {
        const double u = ru(random), v = rv(random);
        double p[3], q[3];
        SimEditPoint(*surface, u, v, p);
        SimEditPoint(*result, u, v, q);
        for (int c = 0; c < 3; ++c) {
            ASSERT_NEAR(q[c] - p[c], w[c], 1e-9) << u << " " << v;
        }
    }
}

TEST(SimulatedCPSEditTest, MovingACornerOfTheSubstituteAddsItsBernsteinBump) {
    auto surface = SimEditBicubic();
    const int corners[4][2] = {{0, 0}, {3, 0}, {0, 3}, {3, 3}};
    const double d[3] = {0.4, -0.3, 1.1};
    for (const auto& corner : corners) {
        SCOPED_TRACE(corner[0] * 10 + corner[1]);
        KrxSimulatedCPS cps;
        HevKrRefPtr<KrxNurbsDiPar> substitute;
        ASSERT_TRUE(cps.SetupSurface(*surface, 4, 4, substitute));
        auto edited = SimEditMoved(*substitute, [&](int i, int j, int c) {
            return i == corner[0] && j == corner[1] ? d[c] : 0.0;
        });
        HevKrRefPtr<KrxNurbsDiPar> result;
        ASSERT_TRUE(cps.ApplySurface(*surface, *substitute, *edited, result));
        SimEditSameLayout(*result, *surface);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int k = 0; k < 200; ++k) {
            const double s = unit(random), t = unit(random);
            const double bump = SimEditBernstein3(corner[0], s) * SimEditBernstein3(corner[1], t);
            double p[3], q[3];
            SimEditPoint(*surface, 2.0 + 3.0 * s, -1.0 + 2.0 * t, p);
            SimEditPoint(*result, 2.0 + 3.0 * s, -1.0 + 2.0 * t, q);
            for (int c = 0; c < 3; ++c) {
                ASSERT_NEAR(q[c] - p[c], d[c] * bump, 1e-9) << s << " " << t;
            }
        }
    }
}

TEST(SimulatedCPSEditTest, NoEditGivesTheInputBytes) {
    auto surface = SimEditBicubic();
    KrxSimulatedCPS cps;
    HevKrRefPtr<KrxNurbsDiPar> substitute;
    ASSERT_TRUE(cps.SetupSurface(*surface, 4, 4, substitute));
    auto same = HevKrMakeRef<KrxNurbsDiPar>(*substitute);
    HevKrRefPtr<KrxNurbsDiPar> result;
    ASSERT_TRUE(cps.ApplySurface(*surface, *substitute, *same, result));
    SimEditSameLayout(*result, *surface);
    const Krx3AxesArray& a = surface->GetControlArray();
    const Krx3AxesArray& b = result->GetControlArray();
    ASSERT_EQ(a.GetCount(), b.GetCount());
    EXPECT_EQ(std::memcmp(a.GetData(), b.GetData(), sizeof(double) * a.GetCount()), 0);
    // The input itself is not touched by a real edit either.
    const std::vector<double> before(a.GetData(), a.GetData() + a.GetCount());
    auto edited = SimEditMoved(*substitute, [](int i, int j, int c) { return 0.1 * (i + j + c); });
    ASSERT_TRUE(cps.ApplySurface(*surface, *substitute, *edited, result));
    EXPECT_EQ(std::memcmp(a.GetData(), before.data(), sizeof(double) * before.size()), 0);
}

TEST(SimulatedCPSEditTest, TheReverseTransferGivesTheEditBack) {
    auto surface = SimEditBicubic();
    KrxSimulatedCPS cps;
    HevKrRefPtr<KrxNurbsDiPar> substitute;
    ASSERT_TRUE(cps.SetupSurface(*surface, 4, 4, substitute));
    auto edited = SimEditMoved(*substitute, [](int i, int j, int c) { return std::sin(1.0 + i + 2.0 * j + 3.0 * c); });
    HevKrRefPtr<KrxNurbsDiPar> result;
    ASSERT_TRUE(cps.ApplySurface(*surface, *substitute, *edited, result));
    // The object now refers to the result: with the modelled net before the
    // edit in netCopy and the substitute back at its fitted net, the reverse
    // transfer gives the edited substitute.
    cps.GetNetCopy() = surface->GetControlArray();
    cps.GetSubstituteSurface().CopyFrom(*substitute);
    ASSERT_TRUE(cps.ApplyModelledEditToNet());
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double p[3], q[3];
            edited->GetControlPointRaw(i, j, p);
            cps.GetSubstituteSurface().GetControlPointRaw(i, j, q);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(q[c], p[c], 1e-9) << i << j << c;
        }
    }
    // netCopy holds the modelled (result) net afterwards.
    EXPECT_TRUE(SimEditSameValues(cps.GetNetCopy(), result->GetControlArray()));
}

TEST(SimulatedCPSEditTest, ACurveOfLowerOrderTakesTheInterpolatedCubicDisplacement) {
    // Order 3, five spans: seven control points.
    const KrxKnotVector knots = SimEditKnots(3, 1.0, 4.0, {0.2, 0.35, 0.6, 0.8});
    std::vector<double> values;
    for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
        values.insert(values.end(), {1.0 * i, std::cos(0.6 * i), 0.2 * i * i});
    }
    KrxNurbsMonoForm curve(values, knots, 3, 1, false);
    KrxSimulatedCPS cps;
    HevKrRefPtr<KrxNurbsMonoForm> substitute;
    ASSERT_TRUE(cps.SetupCurve(curve, 4, substitute));
    ASSERT_EQ(substitute->GetOrder(), 4);
    ASSERT_EQ(substitute->GetNumberOfControlPoints(), 4);
    const double d[3] = {0.3, 0.7, -0.2};
    for (int moved = 0; moved < 4; ++moved) {
        SCOPED_TRACE(moved);
        KrxNurbsMonoForm edited(*substitute);
        double p[3];
        edited.GetControlPointRaw(0, moved, p);
        for (int c = 0; c < 3; ++c) p[c] += d[c];
        edited.SetControlPointRaw(0, moved, p);
        HevKrRefPtr<KrxNurbsMonoForm> result;
        ASSERT_TRUE(cps.ApplyCurve(curve, *substitute, edited, result));
        EXPECT_TRUE(result->GetKnotVectorConst().IsEqual(knots));
        EXPECT_EQ(result->GetOrder(), 3);
        for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
            const double g = knots.GetGrevilleAbscissa(i);
            const double bump = SimEditBernstein3(moved, (g - 1.0) / 3.0);
            double a[3], b[3];
            curve.Evaluate(g, a);
            result->Evaluate(g, b);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(b[c] - a[c], d[c] * bump, 1e-9) << g;
        }
    }
}

// A set-up object changed to other substitute orders or knots still carries
// its edits over exactly: a corner bump of the lower orders' Bernstein
// functions.
TEST(SimulatedCPSEditTest, ChangedOrdersAndKnotsStillTransferExactly) {
    auto surface = SimEditBicubic();
    KrxSimulatedCPS cps;
    HevKrRefPtr<KrxNurbsDiPar> substitute;
    ASSERT_TRUE(cps.SetupSurface(*surface, 4, 4, substitute));
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        if (step == 0) {
            // Asked orders above the surface's are cut to its orders.
            ASSERT_TRUE(cps.ChangeOrders(3, 7, 3));
        } else {
            ASSERT_TRUE(cps.SetBezierKnots(KrxKnotVector(2, 2.0, 5.0, 0.001), KrxKnotVector(3, -1.0, 1.0, 0.001), 3));
        }
        const int ou = step == 0 ? 3 : 2, ov = step == 0 ? 4 : 3;
        KrxNurbsDiPar before(cps.GetSubstituteSurface());
        ASSERT_EQ(before.GetOrderU(), ou);
        ASSERT_EQ(before.GetOrderV(), ov);
        EXPECT_TRUE(SimEditSameValues(cps.GetNetCopy(), before.GetControlArray()));
        EXPECT_TRUE(SimEditSameValues(cps.GetModelledNet(), surface->GetControlArray()));
        const double d[3] = {-0.2, 0.5, 0.9};
        auto edited = SimEditMoved(before, [&](int i, int j, int c) { return i == ou - 1 && j == 0 ? d[c] : 0.0; });
        HevKrRefPtr<KrxNurbsDiPar> result;
        ASSERT_TRUE(cps.ApplySurface(*surface, before, *edited, result));
        for (double s : {0.0, 0.3, 0.81, 1.0}) {
            for (double t : {0.0, 0.45, 0.9}) {
                const double bump = std::pow(s, ou - 1) * std::pow(1.0 - t, ov - 1);
                double p[3], q[3];
                SimEditPoint(*surface, 2.0 + 3.0 * s, -1.0 + 2.0 * t, p);
                SimEditPoint(*result, 2.0 + 3.0 * s, -1.0 + 2.0 * t, q);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(q[c] - p[c], d[c] * bump, 1e-9) << s << " " << t;
            }
        }
        // Back to the input surface for the next step.
        cps.SetModelledSurface(surface.Get());
    }
}

TEST(SimulatedCPSEditTest, TheSetUpRefusesWhatCannotBeTransferred) {
    HevKrRefPtr<KrxNurbsDiPar> out;
    // A knot of full multiplicity inside: two equal Greville points, a
    // singular collocation.
    auto broken = SimEditSurface(SimEditKnots(4, 0.0, 1.0, {0.3, 0.5}, 4), SimEditKnots(4, 0.0, 1.0, {0.5}));
    ASSERT_EQ(broken->GetKnotVectorU().GetMultiplicity(1), 4);
    KrxFullMatrix t, tp;
    EXPECT_FALSE(KrxSimulatedCPS::ComputeTransferMatrix(KrxKnotVector(4, 0.0, 1.0, 0.001), broken->GetKnotVectorU(),
                                                        t, tp));
    EXPECT_FALSE(KrxSimulatedCPS().SetupSurface(*broken, 4, 4, out));
    EXPECT_FALSE(out);
    // A control point that is not a number.
    auto nan = SimEditBicubic();
    const double bad[3] = {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0};
    nan->SetControlPointRaw(2, 3, bad);
    EXPECT_FALSE(KrxSimulatedCPS().SetupSurface(*nan, 4, 4, out));
    EXPECT_FALSE(out);
    // Orders below 2.
    auto surface = SimEditBicubic();
    EXPECT_FALSE(KrxSimulatedCPS().SetupSurface(*surface, 1, 4, out));
    EXPECT_FALSE(out);
    // A rational surface: a displacement of its weighted values would not
    // be the substitute's displacement.
    std::vector<double> weighted;
    for (int i = 0; i < 16; ++i) weighted.insert(weighted.end(), {1.0 * (i / 4), 1.0 * (i % 4), 0.0, 1.0 + 0.1 * i});
    KrxNurbsDiPar rational(weighted, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 4, true);
    EXPECT_FALSE(KrxSimulatedCPS().SetupSurface(rational, 4, 4, out));
    EXPECT_FALSE(out);
    // Curves: a control value that is not a number, two forms, weights, an
    // order below 2.
    HevKrRefPtr<KrxNurbsMonoForm> curveOut;
    std::vector<double> line;
    for (int i = 0; i < 6; ++i) line.insert(line.end(), {1.0 * i, 0.5 * i * i, 0.0});
    const KrxKnotVector cubic = SimEditKnots(4, 0.0, 1.0, {0.3, 0.6});
    KrxNurbsMonoForm sound(line, cubic, 3, 1, false);
    EXPECT_TRUE(KrxSimulatedCPS().SetupCurve(sound, 4, curveOut));
    curveOut = nullptr;
    EXPECT_FALSE(KrxSimulatedCPS().SetupCurve(sound, 1, curveOut));
    std::vector<double> withNan = line;
    withNan[7] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(KrxSimulatedCPS().SetupCurve(KrxNurbsMonoForm(withNan, cubic, 3, 1, false), 4, curveOut));
    std::vector<double> twoForms = line;
    twoForms.insert(twoForms.end(), line.begin(), line.end());
    EXPECT_FALSE(KrxSimulatedCPS().SetupCurve(KrxNurbsMonoForm(twoForms, cubic, 3, 2, false), 4, curveOut));
    std::vector<double> weights;
    for (int i = 0; i < 6; ++i) weights.insert(weights.end(), {1.0 * i, 0.5 * i * i, 0.0, 1.0 + 0.2 * i});
    EXPECT_FALSE(KrxSimulatedCPS().SetupCurve(KrxNurbsMonoForm(weights, cubic, 4, 1, true), 4, curveOut));
    EXPECT_FALSE(curveOut);
}

TEST(SimulatedCPSEditTest, TheTransferRefusesMismatchedNetsAndLeavesTheResult) {
    auto surface = SimEditBicubic();
    HevKrRefPtr<KrxNurbsDiPar> substitute, result;
    KrxSimulatedCPS unset;
    EXPECT_FALSE(unset.ApplySurface(*surface, *surface, *surface, result));
    EXPECT_FALSE(unset.TransferNetEdit());
    EXPECT_FALSE(unset.ApplyModelledEditToNet());
    KrxSimulatedCPS cps;
    ASSERT_TRUE(cps.SetupSurface(*surface, 4, 4, substitute));
    // Substitutes of other counts, and a modelled surface of other counts.
    auto other = SimEditSurface(SimEditKnots(4, 2.0, 5.0, {0.5}), SimEditKnots(4, -1.0, 1.0, {}));
    EXPECT_FALSE(cps.ApplySurface(*surface, *substitute, *other, result));
    EXPECT_FALSE(cps.ApplySurface(*surface, *other, *substitute, result));
    EXPECT_FALSE(cps.ApplySurface(*other, *substitute, *substitute, result));
    // The same counts on other knots: the set-up's transfer does not hold.
    auto shifted = SimEditSurface(SimEditKnots(4, 2.0, 5.0, {0.1, 0.3, 0.5, 0.6, 0.9}),
                                  SimEditKnots(4, -1.0, 1.0, {0.2, 0.4, 0.6, 0.8}));
    ASSERT_EQ(shifted->GetNumberOfControlPointsU(), surface->GetNumberOfControlPointsU());
    ASSERT_EQ(shifted->GetNumberOfControlPointsV(), surface->GetNumberOfControlPointsV());
    EXPECT_FALSE(cps.ApplySurface(*shifted, *substitute, *substitute, result));
    // An edited substitute that is not a number.
    auto bad = HevKrMakeRef<KrxNurbsDiPar>(*substitute);
    const double nan[3] = {0.0, std::numeric_limits<double>::quiet_NaN(), 0.0};
    bad->SetControlPointRaw(1, 1, nan);
    EXPECT_FALSE(cps.ApplySurface(*surface, *substitute, *bad, result));
    EXPECT_FALSE(result);
    // The set-up still carries a sound edit over afterwards.
    EXPECT_TRUE(cps.ApplySurface(*surface, *substitute, *substitute, result));
    EXPECT_TRUE(result);
    // A curve call on a surface set-up.
    KrxNurbsMonoForm line(std::vector<double>{0, 0, 0, 1, 0, 0}, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
    HevKrRefPtr<KrxNurbsMonoForm> curveResult;
    EXPECT_FALSE(cps.ApplyCurve(line, line, line, curveResult));
    EXPECT_FALSE(curveResult);
}

}  // namespace
