// The four-sided blend's setup: sample parameters, the corner test, the
// basis transfer, the Coons fill and the fairing, the corner closing, wire
// orientation, junction knots, exact pairs and the setup's return codes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxTestCurves.h"

namespace {

// Opens the setup's steps and working data to the tests.
class SetupProbe : public Krx4SideBlend {
public:
    using Krx4SideBlend::Krx4SideBlend;
    using Krx4SideBlend::BuildInitialPatch;
    using Krx4SideBlend::BuildReferencePatch;
    using Krx4SideBlend::ComputeCornerDefect;
    using Krx4SideBlend::MakeExactWirePair;
    using Krx4SideBlend::MatchJunctionKnots;
    using Krx4SideBlend::OrientWires;
    using Krx4SideBlend::Setup;

    // Index 0 and 1 of BoundaryV are sides 0 and 1, and index 0 and 1 of BoundaryU are sides 2 and
    // 3. Tests that skip Setup write these curves directly and then call BuildInitialPatch, so the
    // order of the two entries matters.
    KrxNurbsMonoForm* BoundaryV() { return m_boundaryV; }
    KrxNurbsMonoForm* BoundaryU() { return m_boundaryU; }
    // The sample accessors return references on purpose: the corner test resizes and fills the
    // arrays itself, while the setup tests read what Setup sampled. Each side has its own array
    // with one row per sample, three numbers for points, normals and tangents and six for
    // curvature.
    Krx2AxesArray& Normals(int side) { return m_sampleNormals[side]; }
    Krx2AxesArray& Tangents(int side) { return m_sampleTangents[side]; }
    Krx2AxesArray& Points(int side) { return m_samplePoints[side]; }
    Krx2AxesArray& CrossVectors(int side) { return m_sampleCrossVectors[side]; }
    Krx2AxesArray& Curvature(int side) { return m_sampleCurvature[side]; }
    const std::vector<double>& SamplesU() const { return m_samplesU; }
    const std::vector<double>& SamplesV() const { return m_samplesV; }
    const KrxNurbsDiPar& ReferencePatch() const { return m_referencePatch; }
    const KrxKnotVector& ReferenceKnotsU() const { return m_referenceKnotsU; }
    // OrientWires hands the mean lengths back through its arguments. A test that goes on to
    // MatchJunctionKnots without Setup stores them here in between.
    void SetMeanLengths(double u, double v) {
        m_meanLengthU = u;
        m_meanLengthV = v;
    }
};

using Curve = HevKrRefPtr<KrxNurbsMonoForm>;

// Two control points at order 2 make a straight segment. Equal end points are allowed and give a
// curve of a single point, which the tests of degenerate loops use.
Curve Line(double x0, double y0, double z0, double x1, double y1, double z1) {
    return KrxTestCurves::Polynomial({x0, y0, z0, x1, y1, z1}, 2);
}

// The vector is taken by value, so the curves stay referenced while the raw pointers are
// collected. Those references end when the function returns, and from then on the curves live only
// through references held elsewhere, such as by the wire.
HevKrRefPtr<KrxWire> WireOf(std::vector<Curve> curves) {
    std::vector<KrxCurve*> raw;
    for (Curve& c : curves) {
        raw.push_back(c.Get());
    }
    return HevKrRefPtr<KrxWire>::Adopt(new KrxWire(raw));
}

// A bicubic patch over [0, 10] x [0, 8] with a bump.
KrxNurbsDiPar Bump() {
    // The 16 points are laid out with i as the outer index and three coordinates each, 48 numbers
    // in all. Equal spacing of x and y (x = 0, 3.33, 6.67, 10) keeps both linear in the parameters
    // of this single-span patch, so only z makes it curved.
    std::vector<double> values;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 10.0 * i / 3.0;
            const double y = 8.0 * j / 3.0;
            const double z = 1.5 * std::sin(0.9 * i + 0.4) * std::cos(0.7 * j - 0.3) + 0.2 * i * j;
            values.insert(values.end(), {x, y, z});
        }
    }
    KrxKnotVector k(4, 0.0, 1.0, 0.001);
    return KrxNurbsDiPar(values, k, k, 3, false);
}

// The iso-line of the surface from (u0, v0) to (u1, v1) as a curve on it.
HevKrRefPtr<KrxNurbsPCurve> OnSurface(const KrxNurbsDiPar& s, double u0, double v0, double u1, double v1) {
    // The curve is a straight segment in the parameter plane, so t runs evenly from (u0, v0) to
    // (u1, v1). For example, the segment (0, 0) to (0, 0.5) covers the first half of the line u =
    // 0, and its t = 1 lies at v = 0.5.
    const double uv[4] = {u0, v0, u1, v1};
    KrxKnotVector kv(2, 0.0, 1.0, 0.001);
    return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(uv, kv, s));
}

// Distance from a point to a curve by dense sampling and a local
// refinement by bisection of the parameter step.
double DistanceToCurve(KrxCurve& c, const double* p) {
    // The result is the distance to a point that really lies on the curve, so it can be too large
    // but not smaller than the true distance, apart from rounding. A value under a tolerance
    // therefore proves closeness. If every evaluated distance is not a number, no comparison
    // succeeds and 1e300 comes back, which fails the tests' upper bounds.
    const double a = c.GetStartParameter();
    const double b = c.GetEndParameter();
    const int n = 2000;
    double best = 1e300;
    double bestT = a;
    for (int k = 0; k <= n; ++k) {
        const double t = a + (b - a) * k / n;
        double q[3];
        c.Evaluate(t, q);
        const double d = Vec3Distance(p, q);
        if (d < best) {
            best = d;
            bestT = t;
        }
    }
    // The search starts with the spacing of the samples, because the nearest point near the best
    // sample lies within one spacing of it. Sixty halvings shrink the step by a factor of about
    // 1e18, far below what a double parameter can resolve.
    double step = (b - a) / n;
    for (int it = 0; it < 60; ++it) {
        // Both candidates are computed before the loop body runs, so an improvement by the first
        // does not shift the second. Candidates beyond the ends are skipped, which keeps the
        // evaluation inside the curve's parameter range when the nearest point is an end point.
        for (double t : {bestT - step, bestT + step}) {
            if (t < a || t > b) {
                continue;
            }
            double q[3];
            c.Evaluate(t, q);
            const double d = Vec3Distance(p, q);
            if (d < best) {
                best = d;
                bestT = t;
            }
        }
        step /= 2.0;
    }
    return best;
}

// The row must already exist with at least three columns, as after Resize(3, 3, false), since the
// values are written through the row pointer without a check.
void SetRow(Krx2AxesArray& a, int row, double x, double y, double z) {
    double* r = a.GetRowPointer(row);
    r[0] = x;
    r[1] = y;
    r[2] = z;
}

}  // namespace

// The last argument chooses between the fine and the coarse set. Each Greville interval is cut
// into 6 or 3 parts on a single span and into 4 or 2 parts when there are interior knots, so the
// count is intervals times parts plus one: 5 * 6 + 1 = 31 and 5 * 3 + 1 = 16, then 4 * 4 + 1 = 17
// and 4 * 2 + 1 = 9.
TEST(Krx4SideBlendSamples, SampleParameterCounts) {
    std::vector<double> s;
    const KrxKnotVector bezier(6, 0.0, 5.0, 0.001);
    Krx4SideBlend::BuildSampleParameters(bezier, s, true);
    ASSERT_EQ(s.size(), 31u);  // 6 parts over each of the 5 Greville intervals, plus the end
    EXPECT_DOUBLE_EQ(s.front(), 0.0);
    EXPECT_DOUBLE_EQ(s.back(), 5.0);
    EXPECT_NEAR(s[6], 1.0, 1e-12);  // the second Greville abscissa
    // The same vector is passed again without being cleared, so the smaller count also shows that
    // a call replaces the old contents and does not append to them.
    Krx4SideBlend::BuildSampleParameters(bezier, s, false);
    ASSERT_EQ(s.size(), 16u);  // 3n - 2
    EXPECT_NEAR(s[1], 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(s[2], 2.0 / 3.0, 1e-12);

    // This form of knot vector takes distinct knots with their multiplicities. The number of
    // control points is the sum of the multiplicities minus the order: 4 + 1 + 4 - 4 = 5.
    const double knots[] = {0.0, 2.0, 5.0};
    const int mult[] = {4, 1, 4};
    const KrxKnotVector spans(4, 3, knots, mult);  // 5 control points
    Krx4SideBlend::BuildSampleParameters(spans, s, true);
    EXPECT_EQ(s.size(), 17u);  // 4 (n - 1) + 1
    Krx4SideBlend::BuildSampleParameters(spans, s, false);
    ASSERT_EQ(s.size(), 9u);  // 2n - 1
    // The Greville abscissas here are 0, 2/3, 7/3, 4 and 5, the means of three consecutive knots,
    // so the first midpoint is 1/3. The samples follow these uneven intervals and not an even
    // division of [0, 5].
    EXPECT_NEAR(s[1], (spans.GetGrevilleAbscissa(0) + spans.GetGrevilleAbscissa(1)) / 2.0, 1e-12);
    for (size_t k = 1; k < s.size(); ++k) {
        EXPECT_LT(s[k - 1], s[k]);
    }
}

TEST(Krx4SideBlendSamples, CornerTestMeasuresTheAngleOutOfTheTangentPlane) {
    // Compatible corners everywhere (normals (0, 0, 1), tangents in the xy
    // plane) except at corner 0-0, where the tangent of side 2 leaves side
    // 0's tangent plane by one degree.
    const double degree = M_PI / 180.0;
    struct Case {
        const char* name;
        int continuity0;
        double tangentScale;
        double expected;
    };
    const Case cases[] = {
        {"one degree", 1, 1.0, std::sin(degree)},
        {"side 0 position only", 0, 1.0, 0.0},
        {"tangent without direction", 1, 1e-13, 0.0},
    };
    for (const Case& c : cases) {
        // The cast gives the first null a type for choosing the constructor. The probe needs no
        // sides, because ComputeCornerDefect gets its input here from the sample arrays and the
        // continuities.
        SetupProbe blend(static_cast<KrxCurve*>(nullptr), nullptr, nullptr, nullptr, nullptr);
        blend.SetContinuities(c.continuity0, 1, 1, 1);
        // The first and last rows of a side are its corner samples, and the middle row is only
        // filler. The tangents have lengths 2 and 3 on purpose: the expected value is a pure sine,
        // so the computation has to divide by the length.
        for (int side = 0; side < 4; ++side) {
            blend.Normals(side).Resize(3, 3, false);
            blend.Tangents(side).Resize(3, 3, false);
            for (int k = 0; k < 3; ++k) {
                SetRow(blend.Normals(side), k, 0.0, 0.0, 1.0);
                if (side < 2) {
                    SetRow(blend.Tangents(side), k, 0.0, 2.0, 0.0);
                } else {
                    SetRow(blend.Tangents(side), k, 3.0, 0.0, 0.0);
                }
            }
        }
        const double t = c.tangentScale;
        // Row 0 of side 2 is the corner it shares with side 0. Its unit tangent times the normal
        // (0, 0, 1) is sin(1 degree), about 0.01745, whereas the undivided product would be three
        // times that. With the scale 1e-13 the length is 3e-13, and such a tangent has to be
        // ignored instead of being scaled up to a direction.
        SetRow(blend.Tangents(2), 0, 3.0 * t * std::cos(degree), 0.0, 3.0 * t * std::sin(degree));
        blend.ComputeCornerDefect();
        EXPECT_NEAR(blend.GetCornerDefect(), c.expected, 1e-12) << c.name;
    }
    // The one-degree value is ten times the default angle tolerance.
    EXPECT_NEAR(std::sin(degree) / 0.001745329252, 10.0, 0.002);
}

// The target has the same order and the same end knots as the source and only adds interior knots,
// so every cubic on the source also exists on the target. That is why the test can demand 1e-12
// and not just a fitting tolerance.
TEST(Krx4SideBlendPatch, BasisTransferReproducesACubicOnARefinedKnotVectorExactly) {
    SetupProbe blend(static_cast<KrxCurve*>(nullptr), nullptr, nullptr, nullptr, nullptr);
    const KrxKnotVector source(4, 0.0, 3.0, 0.001);
    const double knots[] = {0.0, 0.7, 1.9, 3.0};
    const int mult[] = {4, 1, 2, 4};
    const KrxKnotVector target(4, 4, knots, mult);  // 7 control points
    KrxFullMatrix transfer;
    ASSERT_TRUE(blend.ComputeBasisTransfer(source, target, transfer));
    ASSERT_EQ(transfer.GetRowCount(), 7);
    ASSERT_EQ(transfer.GetColumnCount(), 4);
    const std::vector<double> q = {0, 0, 0, 1, 2, -1, 2, -1, 3, 3, 1, 0};
    KrxNurbsMonoForm cubic(q, source, 3, 1, false);
    // Rows of the transfer belong to target control points and columns to source control points,
    // so 7 x 4 times four points gives seven points, or 21 numbers. The same matrix serves x, y
    // and z separately.
    std::vector<double> mapped(21, 0.0);
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 4; ++c) {
            for (int d = 0; d < 3; ++d) {
                mapped[static_cast<size_t>(3 * r + d)] += transfer.Get(r, c) * q[static_cast<size_t>(3 * c + d)];
            }
        }
    }
    KrxNurbsMonoForm refined(mapped, target, 3, 1, false);
    for (int k = 0; k <= 60; ++k) {
        // Both curves are evaluated at the same parameter, so the check covers the parametrization
        // too. A transfer that kept the shape but shifted the speed along the curve would fail.
        const double t = 3.0 * k / 60.0;
        double a[3], b[3];
        cubic.Evaluate(t, a);
        refined.Evaluate(t, b);
        EXPECT_NEAR(Vec3Distance(a, b), 0.0, 1e-12) << "t = " << t;
    }
    // Without control points there is no transfer, and nothing is written.
    KrxFullMatrix untouched(2, 2);
    untouched.SetZero();
    EXPECT_FALSE(blend.ComputeBasisTransfer(KrxKnotVector(), target, untouched));
    EXPECT_EQ(untouched.GetRowCount(), 2);
}

TEST(Krx4SideBlendPatch, CoonsFillReproducesABilinearNetAndIgnoresAForeignBase) {
    const KrxKnotVector ku(5, 0.0, 4.0, 0.001);
    const double knots[] = {0.0, 1.0, 3.0};
    const int mult[] = {4, 2, 4};
    const KrxKnotVector kv(4, 3, knots, mult);
    // The control points sit at the Greville abscissas, and z is bilinear in them. Blending
    // opposite borders linearly in those abscissas gives such a net back exactly, so the borders
    // alone determine the interior the test expects.
    auto exact = [&](int i, int j, double* p) {
        const double g = ku.GetGrevilleAbscissa(i);
        const double h = kv.GetGrevilleAbscissa(j);
        p[0] = g;
        p[1] = h;
        p[2] = 0.5 * g - 0.25 * h + 0.3 * g * h;
    };
    KrxNurbsDiPar patch(ku, kv, 3, false);
    const int nu = patch.GetNumberOfControlPointsU();
    const int nv = patch.GetNumberOfControlPointsV();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            double p[3];
            exact(i, j, p);
            // An interior point the fill leaves alone stays 5 away from the expected one, so the
            // test cannot pass by the fill doing nothing.
            if (i > 0 && i < nu - 1 && j > 0 && j < nv - 1) {
                p[2] += 5.0;  // the interior is to be rebuilt
            }
            patch.SetControlPointRaw(i, j, p);
        }
    }
    // This base has the same 5 x 6 net as the patch, but its u range is [0, 1] instead of [0, 4].
    // Matching sizes are thus not enough for a base to be used, and the result has to equal the
    // one without a base.
    const KrxNurbsDiPar foreign(KrxKnotVector(5, 0.0, 1.0, 0.001), kv, 3, false);
    // The null needs the cast because all elements of the braced list must have one type for the
    // loop to deduce it.
    for (const KrxNurbsDiPar* base : {static_cast<const KrxNurbsDiPar*>(nullptr), &foreign}) {
        // Each round fills a fresh copy. Without it the second round would start from an interior
        // that the first had already repaired.
        KrxNurbsDiPar filled(patch);
        Krx4SideBlend::CoonsFill(filled, base, 6, 6);
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                double p[3], e[3];
                filled.GetControlPointRaw(i, j, p);
                exact(i, j, e);
                EXPECT_NEAR(Vec3Distance(p, e), 0.0, 1e-12) << i << ", " << j;
            }
        }
    }
}

TEST(Krx4SideBlendPatch, FairingRestoresAPlaneAndKeepsTheBoundaryExactly) {
    // A 6 x 6 single-span net of a plane with a disturbed interior: the
    // fairing energy of the plane is 0, so the fairing finds it again.
    SetupProbe blend(static_cast<KrxCurve*>(nullptr), nullptr, nullptr, nullptr, nullptr);
    const KrxKnotVector ku(6, 0.0, 5.0, 0.001);
    const KrxKnotVector kv(6, 0.0, 3.0, 0.001);
    KrxNurbsDiPar patch(ku, kv, 3, false);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            const double g = ku.GetGrevilleAbscissa(i);
            const double h = kv.GetGrevilleAbscissa(j);
            double p[3] = {g, h, 0.2 * g + 0.1 * h + 1.0};
            // Only the 16 inner points of the 36 are moved, in x and z. The x shift matters: a
            // point may slide within the plane and still lie on it, but the fairing has to bring
            // it back to its Greville position too.
            if (i > 0 && i < 5 && j > 0 && j < 5) {
                p[0] += 0.1 * std::sin(3.0 * i + j);
                p[2] += 0.3 * std::cos(i - 2.0 * j);
            }
            patch.SetControlPointRaw(i, j, p);
        }
    }
    const KrxNurbsDiPar before(patch);
    blend.FairInterior(patch);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            double p[3], q[3];
            patch.GetControlPointRaw(i, j, p);
            before.GetControlPointRaw(i, j, q);
            // The border is compared with exact equality, so the fairing may not even recompute
            // these points and store a rounded result. The interior comes out of a computation and
            // gets a tolerance of 1e-9.
            if (i == 0 || i == 5 || j == 0 || j == 5) {
                EXPECT_EQ(p[0], q[0]);
                EXPECT_EQ(p[1], q[1]);
                EXPECT_EQ(p[2], q[2]);
            } else {
                const double g = ku.GetGrevilleAbscissa(i);
                const double h = kv.GetGrevilleAbscissa(j);
                EXPECT_NEAR(p[0], g, 1e-9);
                EXPECT_NEAR(p[1], h, 1e-9);
                EXPECT_NEAR(p[2], 0.2 * g + 0.1 * h + 1.0, 1e-9);
            }
        }
    }
}

TEST(Krx4SideBlendPatch, CornerClosingJudgesTheGapBySizeAndMovesNothingWhenClosed) {
    // Sides on one Bezier knot vector each; side 2 and side 3 shifted by
    // dx along x, so that every corner gap is (-dx, 0, 0).
    struct Case {
        double dx;
        int expected;
    };
    for (const Case& c : {Case{-12.0, -5}, Case{12.0, -5}, Case{0.0, 1}, Case{3.0, 1}}) {
        SetupProbe blend(static_cast<KrxCurve*>(nullptr), nullptr, nullptr, nullptr, nullptr);
        // The orders have to agree with the knot vector k and the boundary curves set below, all
        // of order 4, because Setup does not run here to bring them together.
        blend.SetOrders(4, 4);
        const KrxKnotVector k(4, 0.0, 10.0, 0.001);
        auto line = [&](double x0, double y0, double x1, double y1) {
            std::vector<double> v;
            for (int i = 0; i < 4; ++i) {
                v.insert(v.end(), {x0 + (x1 - x0) * i / 3.0, y0 + (y1 - y0) * i / 3.0, 0.0});
            }
            return KrxNurbsMonoForm(v, k, 3, 1, false);
        };
        blend.BoundaryV()[0] = line(0, 0, 0, 10);
        blend.BoundaryV()[1] = line(10, 0, 10, 10);
        blend.BoundaryU()[0] = line(c.dx, 0, 10 + c.dx, 0);
        blend.BoundaryU()[1] = line(c.dx, 10, 10 + c.dx, 10);
        // BuildInitialPatch closes the corners by moving the boundary curves themselves, so copies
        // are taken first to measure the movement against.
        const KrxNurbsMonoForm original0(blend.BoundaryV()[0]);
        const KrxNurbsMonoForm original2(blend.BoundaryU()[0]);
        KrxNurbsDiPar patch;
        EXPECT_EQ(blend.BuildInitialPatch(patch, k, k), c.expected) << "dx " << c.dx;
        if (c.expected != 1) {
            continue;
        }
        // With dx = 3, side 0 moves from x = 0 to 1.5, and side 2 moves its start from 3 back to
        // 1.5, so they meet halfway. The gap is the same at both ends of a side, so all four
        // control points move by the same amount. With dx = 0 both expected shifts are zero.
        for (int i = 0; i < 4; ++i) {
            double p[3], q[3];
            blend.BoundaryV()[0].GetControlPointRaw(0, i, p);
            original0.GetControlPointRaw(0, i, q);
            // Each side moves half the gap towards the other.
            EXPECT_NEAR(p[0] - q[0], c.dx / 2.0, 1e-12);
            blend.BoundaryU()[0].GetControlPointRaw(0, i, p);
            original2.GetControlPointRaw(0, i, q);
            EXPECT_NEAR(p[0] - q[0], -c.dx / 2.0, 1e-12);
        }
        // The patch passes through the closed corners.
        double p[3], q[3];
        patch.GetControlPointRaw(0, 0, p);
        blend.BoundaryU()[0].GetControlPointRaw(0, 0, q);
        EXPECT_NEAR(Vec3Distance(p, q), 0.0, 1e-12);
    }
}

TEST(Krx4SideBlendWires, OrientationFindsBackwardSidesAndRefusesADegenerateLoop) {
    // Square 10 x 6: sides 1 and 2 given backwards.
    auto w0 = WireOf({Line(0, 0, 0, 0, 6, 0)});
    auto w1 = WireOf({Line(10, 6, 0, 10, 0, 0)});
    auto w2 = WireOf({Line(10, 0, 0, 0, 0, 0)});
    auto w3 = WireOf({Line(0, 6, 0, 10, 6, 0)});
    SetupProbe blend(w0.Get(), w1.Get(), w2.Get(), w3.Get(), nullptr);
    bool reversed[4];
    double lengths[4];
    double mu = 0.0, mv = 0.0;
    // The means belong to opposite pairs: mu averages sides 2 and 3, which run along u, and mv
    // averages sides 0 and 1, which run along v.
    ASSERT_TRUE(blend.OrientWires(reversed, lengths, mu, mv));
    EXPECT_FALSE(reversed[0]);
    EXPECT_TRUE(reversed[1]);
    EXPECT_TRUE(reversed[2]);
    EXPECT_FALSE(reversed[3]);
    EXPECT_NEAR(mu, 10.0, 1e-9);
    EXPECT_NEAR(mv, 6.0, 1e-9);
    // Parameter 0 of every side lies at its corner with side 0 or side 2.
    double p[3];
    // OrientWires turns the caller's wires themselves: side 1 was built starting at (10, 6, 0) and
    // now starts at (10, 0, 0). A wire passed to a blend may therefore run the other way
    // afterwards.
    w1->Evaluate(0.0, p);
    EXPECT_NEAR(Vec3Distance(p, std::vector<double>{10, 0, 0}.data()), 0.0, 1e-9);
    w2->Evaluate(0.0, p);
    EXPECT_NEAR(Vec3Distance(p, std::vector<double>{0, 0, 0}.data()), 0.0, 1e-9);
    w2->Evaluate(10.0, p);
    EXPECT_NEAR(Vec3Distance(p, std::vector<double>{10, 0, 0}.data()), 0.0, 1e-9);

    // Side 0 goes out and comes back: it touches side 2 with both ends.
    auto d0 = WireOf({Line(0, 0, 0, 0, 6, 0), Line(0, 6, 0, 0, 0, 0)});
    auto d1 = WireOf({Line(10, 0, 0, 10, 6, 0)});
    auto d2 = WireOf({Line(0, 0, 0, 10, 0, 0)});
    auto d3 = WireOf({Line(0, 6, 0, 10, 6, 0)});
    SetupProbe degenerate(d0.Get(), d1.Get(), d2.Get(), d3.Get(), nullptr);
    EXPECT_FALSE(degenerate.OrientWires(reversed, lengths, mu, mv));
    KrxNurbsDiPar patch(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
    const KrxNurbsDiPar before(patch);
    // The starting value -7 is not a status any test expects. Reading 0 afterwards shows that
    // Setup writes the status even when it returns an error.
    int status = -7;
    EXPECT_EQ(degenerate.Setup(patch, status), -1);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(patch.GetKnotVectorU().IsEqual(before.GetKnotVectorU()));

    // A side of one point cannot bound the patch.
    auto p0 = WireOf({Line(0, 0, 0, 0, 0, 0)});
    // The other three sides form a proper loop with the corner at the origin, but side 0 has no
    // length and cannot reach side 3 at (0, 6, 0).
    SetupProbe point(p0.Get(), d1.Get(), d2.Get(), d3.Get(), nullptr);
    EXPECT_EQ(point.Setup(patch, status), -1);
}

TEST(Krx4SideBlendWires, JunctionClasses) {
    SetupProbe blend(static_cast<KrxCurve*>(nullptr), nullptr, nullptr, nullptr, nullptr);
    // A straight line cut in two: every derivative continues.
    auto straight = WireOf({Line(0, 0, 0, 4, 0, 0), Line(4, 0, 0, 10, 0, 0)});
    // A kink of about 6 degrees.
    auto kink = WireOf({Line(0, 0, 0, 4, 0, 0), Line(4, 0, 0, 10, 0.6, 0)});
    // A line followed by a tangent quadratic: the curvature jumps.
    auto bend = WireOf({Line(0, 0, 0, 4, 0, 0), KrxTestCurves::Polynomial({4, 0, 0, 6, 0, 0, 8, 2, 0}, 3)});
    // The second argument is the index of the junction, 0 being the one between the first two
    // curves. The quadratic starts along x with derivative (4, 0, 0) and second derivative (0, 4,
    // 0) on a unit interval, so its curvature is 4 * 4 / 4^3 = 0.25 against 0 on the line. Such a
    // junction keeps only the tangent and gives 1.
    EXPECT_EQ(blend.ClassifyWireJunction(straight.Get(), 0), 3);
    EXPECT_EQ(blend.ClassifyWireJunction(kink.Get(), 0), 0);
    EXPECT_EQ(blend.ClassifyWireJunction(bend.Get(), 0), 1);
}

TEST(Krx4SideBlendWires, NearbyJunctionsOfOppositeSidesShareOnePatchKnot) {
    // Sides 0 and 1 (length 10 each) with kinks at 4.0 and 4.2, sides 2
    // and 3 straight; order 6 in v.
    auto kinked = [](double x, double at) {
        // The second piece turns by 0.05 radians, about 2.9 degrees, and its length is chosen so
        // that the wire is 10 long wherever the junction lies. With equal lengths, the positions
        // 4.0 and 4.2 can be compared directly.
        const double a = 0.05;
        const double rest = 10.0 - at;
        return WireOf({Line(x, 0, 0, x, at, 0), Line(x, at, 0, x + rest * std::sin(a), at + rest * std::cos(a), 0)});
    };
    auto w0 = kinked(0.0, 4.0);
    auto w1 = kinked(10.0, 4.2);
    const double top0 = 10.0 * 0 + 4.0 + 6.0 * std::cos(0.05);
    auto w2 = WireOf({Line(0, 0, 0, 10, 0, 0)});
    auto w3 = WireOf({Line(6.0 * std::sin(0.05), top0, 0, 10 + 5.8 * std::sin(0.05), 4.2 + 5.8 * std::cos(0.05), 0)});
    SetupProbe blend(w0.Get(), w1.Get(), w2.Get(), w3.Get(), nullptr);
    bool reversed[4];
    double lengths[4];
    double mu = 0.0, mv = 0.0;
    ASSERT_TRUE(blend.OrientWires(reversed, lengths, mu, mv));
    // The lengths found by OrientWires have to be stored before MatchJunctionKnots runs, since
    // Setup, which otherwise does this work, is not called here.
    blend.SetMeanLengths(mu, mv);
    KrxKnotVector knots;
    KrxKnotVector start[2];
    KrxKnotVector maps[2];
    std::vector<Krx4SideBlend::JunctionConstraint> constraints[2];
    ASSERT_TRUE(blend.MatchJunctionKnots(true, knots, start, maps, constraints));
    ASSERT_EQ(knots.GetNumberOfKnots(), 3);
    // The shared knot lies midway between the junctions at 4.0 and 4.2.
    EXPECT_NEAR(knots.GetKnot(1), 4.1, 1e-9);
    // A kink counts as a tangent-continuous junction: multiplicity order - 2.
    EXPECT_EQ(knots.GetMultiplicity(1), 4);
    EXPECT_EQ(start[0].GetMultiplicity(1), 4);
    EXPECT_EQ(start[1].GetMultiplicity(1), 4);
    // Each map has its knot at the side's own junction, in the same position as the patch knot.
    // Patch parameter 4.1 thus corresponds to 4.0 on side 0 and to 4.2 on side 1, and both kinks
    // land on one knot line.
    EXPECT_NEAR(maps[0].GetKnot(1), 4.0, 1e-9);
    EXPECT_NEAR(maps[1].GetKnot(1), 4.2, 1e-9);
    // A constraint ties a patch knot to the point the side must pass there. The point is the
    // side's own junction at y = 4.0, not a point at the averaged parameter 4.1.
    ASSERT_EQ(constraints[0].size(), 1u);
    EXPECT_EQ(constraints[0][0].knotIndex, 1);
    EXPECT_NEAR(constraints[0][0].point[1], 4.0, 1e-9);

    // Only one side with a junction: the other side's start knots carry it
    // with the reduced multiplicity max(order - 4, 1).
    auto plain = WireOf({Line(10, 0, 0, 10, 10, 0)});
    auto w3b = WireOf({Line(6.0 * std::sin(0.05), top0, 0, 10, 10, 0)});
    SetupProbe single(w0.Get(), plain.Get(), w2.Get(), w3b.Get(), nullptr);
    ASSERT_TRUE(single.OrientWires(reversed, lengths, mu, mv));
    single.SetMeanLengths(mu, mv);
    // The output containers still hold the results of the first call, so the checks below also
    // require that nothing from it is left over. With order 6 the side without a junction gets
    // multiplicity 6 - 4 = 2, and it has no point to pass, so its constraints stay empty.
    ASSERT_TRUE(single.MatchJunctionKnots(true, knots, start, maps, constraints));
    ASSERT_EQ(start[1].GetNumberOfKnots(), 3);
    EXPECT_EQ(start[0].GetMultiplicity(1), 4);
    EXPECT_EQ(start[1].GetMultiplicity(1), 2);
    EXPECT_TRUE(constraints[1].empty());

    // Straight junctions give no knot at all.
    auto s0 = WireOf({Line(0, 0, 0, 0, 4, 0), Line(0, 4, 0, 0, 10, 0)});
    auto s1 = WireOf({Line(10, 0, 0, 10, 10, 0)});
    auto s3 = WireOf({Line(0, 10, 0, 10, 10, 0)});
    SetupProbe smooth(s0.Get(), s1.Get(), w2.Get(), s3.Get(), nullptr);
    ASSERT_TRUE(smooth.OrientWires(reversed, lengths, mu, mv));
    smooth.SetMeanLengths(mu, mv);
    // False means here that there is no interior knot to insert, which is not an error: the knot
    // vector is still filled and has just its two end knots.
    EXPECT_FALSE(smooth.MatchJunctionKnots(true, knots, start, maps, constraints));
    EXPECT_EQ(knots.GetNumberOfKnots(), 2);
}

namespace {

// The four boundaries of the bump as curves on it, in side order.
struct BumpSides {
    // The surface has to be declared before the curves. Members are initialized in declaration
    // order, and each curve is built on this surface.
    KrxNurbsDiPar surface = Bump();
    HevKrRefPtr<KrxNurbsPCurve> sides[4] = {OnSurface(surface, 0, 0, 0, 1), OnSurface(surface, 1, 0, 1, 1),
                                            OnSurface(surface, 0, 0, 1, 0), OnSurface(surface, 0, 1, 1, 1)};
};

// Largest distance `distance(p)` of 50 points p of the patch's side.
template <typename Distance>
double SideDeviationBy(const KrxNurbsDiPar& patch, int side, Distance distance) {
    // Sides 0 and 1 are the borders at the start and end of u, and sides 2 and 3 those at the
    // start and end of v. The factor k / 49 reaches both ends, so the two corners of a side are
    // among the 50 points. The distance is measured from the patch to the target only.
    double u0, u1, v0, v1;
    patch.GetDomain(u0, u1, v0, v1);
    double worst = 0.0;
    for (int k = 0; k < 50; ++k) {
        const double f = k / 49.0;
        double uv[2];
        if (side < 2) {
            uv[0] = side == 0 ? u0 : u1;
            uv[1] = v0 + f * (v1 - v0);
        } else {
            uv[0] = u0 + f * (u1 - u0);
            uv[1] = side == 2 ? v0 : v1;
        }
        double p[3];
        patch.EvaluateRaw(uv, false, false, p);
        worst = std::max(worst, distance(p));
    }
    return worst;
}

// Largest distance of 50 points of the patch's side from the curve.
double SideDeviation(const KrxNurbsDiPar& patch, int side, KrxCurve& curve) {
    return SideDeviationBy(patch, side, [&curve](const double* p) { return DistanceToCurve(curve, p); });
}

}  // namespace

TEST(Krx4SideBlendSetup, BoundariesOfABicubicPatchGiveAnInterpolatingInitialPatch) {
    BumpSides bump;
    SetupProbe blend(bump.sides[0].Get(), bump.sides[1].Get(), bump.sides[2].Get(), bump.sides[3].Get(), nullptr);
    KrxNurbsDiPar patch;
    int status = -7;
    ASSERT_EQ(blend.Setup(patch, status), 1);
    EXPECT_EQ(status, 0);
    // No side is asked to be kept, so both directions go through the fitting. The border is
    // therefore held only to 0.001, with 1e-9 added for rounding.
    EXPECT_TRUE(blend.GetFitU());
    EXPECT_TRUE(blend.GetFitV());
    for (int side = 0; side < 4; ++side) {
        EXPECT_LT(SideDeviation(patch, side, *bump.sides[side]), 0.001 + 1e-9) << "side " << side;
    }
    // The corners of compatible boundaries contradict nothing.
    EXPECT_LT(blend.GetCornerDefect(), blend.GetAngleTolerance());
    // Samples: on the boundary, unit tangents, carrier normals of the bump.
    for (int side = 0; side < 4; ++side) {
        const int n = blend.Points(side).GetRowCount();
        ASSERT_EQ(n, 31) << "a single span of order 6: 31 fine samples";
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(Vec3Length(blend.Tangents(side).GetRowPointer(k)), 1.0, 1e-12);
            EXPECT_NEAR(Vec3Length(blend.Normals(side).GetRowPointer(k)), 1.0, 1e-9);
            EXPECT_LT(DistanceToCurve(*bump.sides[side], blend.Points(side).GetRowPointer(k)), 1e-9);
            // The normal comes from the bump and the tangent from its boundary curve. As the curve
            // lies on the surface, the two must be perpendicular at every sample.
            EXPECT_NEAR(Vec3Dot(blend.Normals(side).GetRowPointer(k), blend.Tangents(side).GetRowPointer(k)), 0.0,
                        1e-6);
        }
    }
    // The patch is single-span on the reference knots: its reference net
    // is the patch itself.
    ASSERT_EQ(patch.GetKnotVectorU().GetNumberOfKnots(), 2);
    const KrxNurbsDiPar& reference = blend.ReferencePatch();
    ASSERT_EQ(reference.GetNumberOfControlPointsU(), patch.GetNumberOfControlPointsU());
    ASSERT_EQ(reference.GetNumberOfControlPointsV(), patch.GetNumberOfControlPointsV());
    for (int i = 0; i < patch.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < patch.GetNumberOfControlPointsV(); ++j) {
            double p[3], q[3];
            patch.GetControlPointRaw(i, j, p);
            reference.GetControlPointRaw(i, j, q);
            EXPECT_NEAR(Vec3Distance(p, q), 0.0, 1e-9);
        }
    }
}

TEST(Krx4SideBlendSetup, ExactSideIsTheSurfaceIsoCurveAndAFailedExactPairIsFitted) {
    BumpSides bump;
    auto wire = [](KrxCurve* c) { return HevKrRefPtr<KrxWire>::Adopt(new KrxWire(std::vector<KrxCurve*>{c})); };
    auto w0 = wire(bump.sides[0].Get()), w1 = wire(bump.sides[1].Get()), w2 = wire(bump.sides[2].Get()),
         w3 = wire(bump.sides[3].Get());
    {
        SetupProbe blend(w0.Get(), w1.Get(), w2.Get(), w3.Get(), nullptr);
        // The first four flags belong to sides 0 to 3. Keeping side 0 settles the v direction for
        // the pair: side 1 is fitted on the knots of side 0, so side 0 is checked to 1e-9 and side
        // 1 only to 0.001.
        blend.SetKeepExact(true, false, false, false, false, false);
        KrxNurbsDiPar patch;
        int status = -7;
        ASSERT_EQ(blend.Setup(patch, status), 1);
        EXPECT_EQ(status, 0);
        // A pair that is kept replaces the fitting in its direction. It also changes the blend's
        // own order, which reads 4 afterwards instead of the 6 seen in the next case.
        EXPECT_FALSE(blend.GetFitV());
        // The iso-curve of the bicubic, kept with its own order 4.
        EXPECT_EQ(blend.GetOrderV(), 4);
        EXPECT_EQ(patch.GetOrderV(), 4);
        EXPECT_LT(SideDeviation(patch, 0, *bump.sides[0]), 1e-9);
        EXPECT_LT(SideDeviation(patch, 1, *bump.sides[1]), 0.001);
    }
    {
        // Raised to orderV when asked to use it.
        SetupProbe blend(w0.Get(), w1.Get(), w2.Get(), w3.Get(), nullptr);
        // The fifth flag is set while none of the four sides is marked, yet both sides of the v
        // pair come out within 1e-9. Here the order stays at 6 and the iso-curves are raised to
        // it.
        blend.SetKeepExact(false, false, false, false, true, false);
        KrxNurbsDiPar patch;
        int status = -7;
        ASSERT_EQ(blend.Setup(patch, status), 1);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(blend.GetOrderV(), 6);
        EXPECT_LT(SideDeviation(patch, 0, *bump.sides[0]), 1e-9);
        EXPECT_LT(SideDeviation(patch, 1, *bump.sides[1]), 1e-9);
    }
    {
        // Side 0 as two curves cannot be kept: status 1, the pair fitted.
        auto halfA = OnSurface(bump.surface, 0, 0, 0, 0.5);
        auto halfB = OnSurface(bump.surface, 0, 0.5, 0, 1);
        auto two = HevKrRefPtr<KrxWire>::Adopt(
            new KrxWire(std::vector<KrxCurve*>{halfA.Get(), halfB.Get()}));
        SetupProbe blend(two.Get(), w1.Get(), w2.Get(), w3.Get(), nullptr);
        blend.SetKeepExact(true, false, false, false, false, false);
        KrxNurbsDiPar patch;
        int status = -7;
        ASSERT_EQ(blend.Setup(patch, status), 1);
        // The return value and the status are separate. The return value 1 says a patch was built,
        // and the status says that the v pair could not be kept and was fitted instead, so a
        // caller who needs exact sides has to look at both.
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(blend.GetFitV());
        EXPECT_LT(SideDeviation(patch, 0, *bump.sides[0]), 0.001 + 1e-9);
    }
}

TEST(Krx4SideBlendSetup, BadBoundariesGiveACodeAndLeaveThePatch) {
    struct Case {
        const char* name;
        double dx;      // shift of sides 2 and 3 along x: corner gaps (-dx, 0, 0)
        bool nan;       // a coordinate of side 1 not a number
        bool collapse;  // all four sides one point
        int expected;
    };
    const Case cases[] = {
        {"gap (12, 0, 0)", -12.0, false, false, -5},
        {"gap (-12, 0, 0)", 12.0, false, false, -5},
        {"not a number", 0.0, true, false, -1},
        {"four corners in one point", 0.0, false, true, -1},
    };
    for (const Case& c : cases) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // A scale of 0 pulls every end point to the origin, so all four sides become the same
        // single point. The not-a-number value goes only into the z of side 1's far end, and one
        // bad coordinate is enough for -1.
        const double s = c.collapse ? 0.0 : 1.0;
        Curve s0 = Line(0, 0, 0, 0, 10 * s, 0);
        Curve s1 = Line(20 * s, 0, 0, 20 * s, 10 * s, c.nan ? nan : 0.0);
        Curve s2 = Line(c.dx, 0, 0, 20 * s + c.dx, 0, 0);
        Curve s3 = Line(c.dx, 10 * s, 0, 20 * s + c.dx, 10 * s, 0);
        SetupProbe blend(s0.Get(), s1.Get(), s2.Get(), s3.Get(), nullptr);
        blend.SetContinuities(0, 0, 0, 0);
        // The patch starts with order 3 and a 3 x 3 net, and its middle point carries a marker. A
        // failing Setup that replaced the knots would change the order, and one that wrote only
        // into the net would change the marker.
        KrxNurbsDiPar patch(KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3, false);
        const double marker[3] = {1.0, 2.0, 3.0};
        patch.SetControlPointRaw(1, 1, marker);
        int status = -7;
        EXPECT_EQ(blend.Setup(patch, status), c.expected) << c.name;
        EXPECT_EQ(status, 0) << c.name;
        double p[3];
        patch.GetControlPointRaw(1, 1, p);
        EXPECT_EQ(p[2], 3.0) << c.name;
        EXPECT_EQ(patch.GetOrderU(), 3) << c.name;
    }
}

TEST(Krx4SideBlendSetup, ASideTheFittingCannotTakeGivesMinusTwo) {
    // Side 0 starts with a vanishing derivative (two coincident control
    // points): the free-knot fitting refuses it.
    Curve s0 = KrxTestCurves::Polynomial({0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 10, 0}, 4);
    Curve s1 = Line(20, 0, 0, 20, 10, 0);
    Curve s2 = Line(0, 0, 0, 20, 0, 0);
    Curve s3 = Line(0, 10, 0, 20, 10, 0);
    SetupProbe blend(s0.Get(), s1.Get(), s2.Get(), s3.Get(), nullptr);
    blend.SetContinuities(0, 0, 0, 0);
    KrxNurbsDiPar patch(KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3, false);
    int status = -7;
    EXPECT_EQ(blend.Setup(patch, status), -2);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(patch.GetOrderU(), 3);
}

namespace {

// Largest distance of 50 points of the patch's side from the wire.
double SideDeviationFromWire(const KrxNurbsDiPar& patch, int side, KrxWire& wire) {
    // For each patch point the nearest curve of the wire counts, because one side of the patch
    // runs along all curves of the wire in turn.
    return SideDeviationBy(patch, side, [&wire](const double* p) {
        double best = 1e300;
        for (int c = 0; c < wire.GetCurveCount(); ++c) {
            best = std::min(best, DistanceToCurve(*wire.GetCurves()[static_cast<size_t>(c)], p));
        }
        return best;
    });
}

}  // namespace

TEST(Krx4SideBlendSetup, BentSidesGiveJunctionKnotsAndTheReducedKnotConstruction) {
    // Sides 0 and 1: a line, then a tangent quadratic bend (the curvature
    // jumps at the junction), the junctions at y = 4 and y = 4.2. The patch
    // gets one v knot of multiplicity 4, both sides pass their junction
    // there, and the patch, built through the reduced knots, still
    // interpolates the four sides.
    auto bent = [](double x, double at) {
        // The middle control point lies straight above the junction, so the bend leaves in the
        // direction of the line. Only x bends: for at = 4 the curvature starts at 2 * 6 / 6^3,
        // about 0.056, after 0 on the line. The bend ends at (x + 1, 10), where side 3 begins or
        // ends.
        const double mid = (at + 10.0) / 2.0;
        return WireOf({Line(x, 0, 0, x, at, 0), KrxTestCurves::Polynomial({x, at, 0, x, mid, 0, x + 1, 10, 0}, 3)});
    };
    auto w0 = bent(0.0, 4.0);
    auto w1 = bent(10.0, 4.2);
    auto w2 = WireOf({Line(0, 0, 0, 10, 0, 0)});
    auto w3 = WireOf({Line(1, 10, 0, 11, 10, 0)});
    SetupProbe blend(w0.Get(), w1.Get(), w2.Get(), w3.Get(), nullptr);
    blend.SetContinuities(0, 0, 0, 0);
    KrxNurbsDiPar patch;
    int status = -7;
    ASSERT_EQ(blend.Setup(patch, status), 1);
    EXPECT_EQ(status, 0);
    const KrxKnotVector& kv = patch.GetKnotVectorV();
    ASSERT_EQ(kv.GetNumberOfKnots(), 3);
    EXPECT_EQ(kv.GetMultiplicity(1), 4);
    double u0, u1, v0, v1;
    patch.GetDomain(u0, u1, v0, v1);
    for (int side = 0; side < 2; ++side) {
        // Both sides are evaluated at the same v knot, yet they have to hit different heights, y =
        // 4 and y = 4.2. This works only if each side is reparametrized to bring its own junction
        // to the shared knot.
        const double uv[2] = {side == 0 ? u0 : u1, kv.GetKnot(1)};
        const double junction[3] = {side == 0 ? 0.0 : 10.0, side == 0 ? 4.0 : 4.2, 0.0};
        double p[3];
        patch.EvaluateRaw(uv, false, false, p);
        EXPECT_LT(Vec3Distance(p, junction), 0.001) << "side " << side;
    }
    KrxWire* wires[4] = {w0.Get(), w1.Get(), w2.Get(), w3.Get()};
    for (int side = 0; side < 4; ++side) {
        EXPECT_LT(SideDeviationFromWire(patch, side, *wires[side]), 0.001 + 1e-9) << "side " << side;
    }
}

TEST(Krx4SideBlendPatch, ReducedKnotsLowerInteriorMultiplicities) {
    // u knot vector of order 6 with an interior knot of multiplicity 4.
    SetupProbe blend(static_cast<KrxCurve*>(nullptr), nullptr, nullptr, nullptr, nullptr);
    // The orders must match ku and kv, because the boundaries are placed by hand and Setup is not
    // run.
    blend.SetOrders(6, 4);
    const double knots[] = {0.0, 4.0, 10.0};
    const int mult[] = {6, 4, 6};
    const KrxKnotVector ku(6, 3, knots, mult);  // 10 control points
    const KrxKnotVector kv(4, 0.0, 6.0, 0.001);
    const int nu = ku.GetNumberOfControlPoints();
    auto plane = [](double x, double y) { return 0.1 * x - 0.2 * y + 0.01 * x * y; };
    auto curve = [&](const KrxKnotVector& k, bool alongU, double fixed) {
        std::vector<double> v;
        for (int i = 0; i < k.GetNumberOfControlPoints(); ++i) {
            // Control points at the Greville abscissas make the coordinate along the curve equal
            // to the parameter. With the other coordinate fixed, z is linear in it, so each
            // boundary lies exactly on the surface being tested, whatever knots it uses.
            const double g = k.GetGrevilleAbscissa(i);
            const double x = alongU ? g : fixed;
            const double y = alongU ? fixed : g;
            v.insert(v.end(), {x, y, plane(x, y)});
        }
        return KrxNurbsMonoForm(v, k, 3, 1, false);
    };
    blend.BoundaryV()[0] = curve(kv, false, 0.0);
    blend.BoundaryV()[1] = curve(kv, false, 10.0);
    blend.BoundaryU()[0] = curve(ku, true, 0.0);
    blend.BoundaryU()[1] = curve(ku, true, 6.0);
    KrxNurbsDiPar patch;
    ASSERT_EQ(blend.BuildInitialPatch(patch, ku, kv), 1);
    // The interior multiplicity drops from 4 to 2, so the reference net has 6 + 2 + 6 - 6 = 8
    // control points in u. The finished patch is still delivered on the full knots with 10.
    const KrxKnotVector& reduced = blend.ReferenceKnotsU();
    ASSERT_EQ(reduced.GetNumberOfKnots(), 3);
    EXPECT_DOUBLE_EQ(reduced.GetKnot(1), 4.0);
    EXPECT_EQ(reduced.GetMultiplicity(1), 2);
    // A bilinear boundary: the patch is the bilinear surface again.
    ASSERT_EQ(patch.GetNumberOfControlPointsU(), nu);
    for (int k = 0; k <= 20; ++k) {
        for (int m = 0; m <= 10; ++m) {
            const double uv[2] = {10.0 * k / 20.0, 6.0 * m / 10.0};
            double p[3];
            patch.EvaluateRaw(uv, false, false, p);
            // The height is compared at the x and y the patch really reaches, so the test asks
            // that the point lie on the bilinear surface, not that it lie there at a given
            // parameter.
            EXPECT_NEAR(p[2], plane(p[0], p[1]), 1e-7) << uv[0] << ", " << uv[1];
        }
    }
}

TEST(Krx4SideBlendSetup, BackwardWiresGiveTheSamePatchAndAFailedExactUPairCountsTwo) {
    BumpSides bump;
    auto wire = [](KrxCurve* c) { return HevKrRefPtr<KrxWire>::Adopt(new KrxWire(std::vector<KrxCurve*>{c})); };
    auto w0 = wire(bump.sides[0].Get()), w1 = wire(bump.sides[1].Get()), w2 = wire(bump.sides[2].Get()),
         w3 = wire(bump.sides[3].Get());
    KrxNurbsDiPar forward;
    int status = -7;
    {
        SetupProbe blend(w0.Get(), w1.Get(), w2.Get(), w3.Get(), nullptr);
        ASSERT_EQ(blend.Setup(forward, status), 1);
    }
    // New wires are made for the reversed sides, so the wire objects of the forward case are not
    // the ones being turned. OrientWires has to find and undo the reversal.
    auto b1 = wire(bump.sides[1].Get()), b2 = wire(bump.sides[2].Get());
    b1->Reverse();
    b2->Reverse();
    KrxNurbsDiPar backward;
    {
        SetupProbe blend(w0.Get(), b1.Get(), b2.Get(), w3.Get(), nullptr);
        ASSERT_EQ(blend.Setup(backward, status), 1);
        EXPECT_EQ(status, 0);
    }
    // Equal knots are asserted before the nets are compared, because the loop takes its bounds
    // from the forward patch and reads both.
    ASSERT_TRUE(forward.GetKnotVectorU().IsEqualWithTolerance(backward.GetKnotVectorU(), 1e-9));
    ASSERT_TRUE(forward.GetKnotVectorV().IsEqualWithTolerance(backward.GetKnotVectorV(), 1e-9));
    for (int i = 0; i < forward.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < forward.GetNumberOfControlPointsV(); ++j) {
            double p[3], q[3];
            forward.GetControlPointRaw(i, j, p);
            backward.GetControlPointRaw(i, j, q);
            EXPECT_NEAR(Vec3Distance(p, q), 0.0, 1e-6) << i << ", " << j;
        }
    }
    // Side 2 kept exactly, but its curve is a straight segment that is not
    // the wire's boundary: the u pair fails (status 2) and is fitted.
    auto halfA = OnSurface(bump.surface, 0, 0, 0.5, 0);
    auto halfB = OnSurface(bump.surface, 0.5, 0, 1, 0);
    auto two = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(std::vector<KrxCurve*>{halfA.Get(), halfB.Get()}));
    SetupProbe blend(w0.Get(), w1.Get(), two.Get(), w3.Get(), nullptr);
    blend.SetKeepExact(false, false, true, false, false, false);
    KrxNurbsDiPar patch;
    ASSERT_EQ(blend.Setup(patch, status), 1);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(blend.GetFitU());
}

TEST(Krx4SideBlendSamples, CarrierNormalAndCurvatureFaceThePatchNormal) {
    // The same boundaries on the bump and on the bump with u and v swapped
    // (its normal points the other way): with continuity 2 both give the
    // same sampled normals and curvature tensors, the normals on the side
    // of the patch normal.
    BumpSides bump;
    KrxNurbsDiPar swapped(bump.surface);
    swapped.SwapUV();
    // After the swap, the old line u = 0 is v = 0, so side 0 becomes (0, 0) to (1, 0). The four
    // curves keep their places and directions in space, and only the surface normal under them is
    // reversed.
    HevKrRefPtr<KrxNurbsPCurve> flipped[4] = {OnSurface(swapped, 0, 0, 1, 0), OnSurface(swapped, 0, 1, 1, 1),
                                              OnSurface(swapped, 0, 0, 0, 1), OnSurface(swapped, 1, 0, 1, 1)};
    SetupProbe a(bump.sides[0].Get(), bump.sides[1].Get(), bump.sides[2].Get(), bump.sides[3].Get(), nullptr);
    SetupProbe b(flipped[0].Get(), flipped[1].Get(), flipped[2].Get(), flipped[3].Get(), nullptr);
    a.SetContinuities(2, 2, 2, 2);
    b.SetContinuities(2, 2, 2, 2);
    KrxNurbsDiPar pa, pb;
    int status = -7;
    ASSERT_EQ(a.Setup(pa, status), 1);
    ASSERT_EQ(b.Setup(pb, status), 1);
    for (int side = 0; side < 4; ++side) {
        const int n = a.Normals(side).GetRowCount();
        ASSERT_EQ(b.Normals(side).GetRowCount(), n);
        for (int k = 0; k < n; k += 5) {
            const double* na = a.Normals(side).GetRowPointer(k);
            const double* nb = b.Normals(side).GetRowPointer(k);
            EXPECT_NEAR(Vec3Distance(na, nb), 0.0, 1e-6) << side << ", " << k;
            // The curvature has a sign that depends on the normal. Turning the normal without also
            // negating the six tensor values would pass the check above and fail here.
            const double* ka = a.Curvature(side).GetRowPointer(k);
            const double* kb = b.Curvature(side).GetRowPointer(k);
            for (int q = 0; q < 6; ++q) {
                EXPECT_NEAR(ka[q], kb[q], 1e-6) << side << ", " << k << ", " << q;
            }
        }
    }
    // Against the swapped surface itself: at the first sample of side 0
    // (its corner (0, 0)) the surface normal is the opposite of the sample.
    double S[3], N[3], K[6], Suu[3], Suv[3], Svv[3];
    // The swap leaves the parameter pair (0, 0) where it is, so this is the same corner as row 0
    // of side 0. The product -1 shows that the sample was really turned against its carrier, and
    // its tensor must be -K accordingly.
    const double uv[2] = {0.0, 0.0};
    swapped.EvaluateCurvatureTensor(uv, S, N, K, Suu, Suv, Svv);
    const double* n0 = b.Normals(0).GetRowPointer(0);
    EXPECT_NEAR(Vec3Dot(N, n0), -1.0, 1e-9);
    for (int q = 0; q < 6; ++q) {
        EXPECT_NEAR(b.Curvature(0).GetRowPointer(0)[q], -K[q], 1e-9) << q;
    }
}

TEST(Krx4SideBlendWires, KeptQuadraticSideIsRaisedToTheTargetOrder) {
    // Side 0 a parabola of order 3, side 1 straight; only side 0 kept.
    struct Case {
        int targetOrder;
        int expected;
    };
    // A target order of 0 gives no order of its own, and the parabola of order 3 is then raised to
    // 4. With a target of 6 it is raised to 6.
    for (const Case& c : {Case{0, 4}, Case{6, 6}}) {
        auto w0 = WireOf({KrxTestCurves::Polynomial({0, 0, 0, -1, 3, 0.5, 0, 6, 0}, 3)});
        auto w1 = WireOf({Line(10, 0, 0, 10, 6, 0)});
        auto w2 = WireOf({Line(0, 0, 0, 10, 0, 0)});
        auto w3 = WireOf({Line(0, 6, 0, 10, 6, 0)});
        SetupProbe blend(w0.Get(), w1.Get(), w2.Get(), w3.Get(), nullptr);
        bool reversed[4];
        double lengths[4];
        double mu = 0.0, mv = 0.0;
        // Orientation comes first because it supplies the mean length mv. The pair is expected on
        // the range [0, mv], which differs from 6 because the parabola is longer than side 1.
        ASSERT_TRUE(blend.OrientWires(reversed, lengths, mu, mv));
        bool keepA = true, keepB = false;
        KrxNurbsMonoForm pair[2];
        ASSERT_TRUE(blend.MakeExactWirePair(w0.Get(), w1.Get(), keepA, keepB, pair, c.targetOrder));
        EXPECT_EQ(pair[0].GetOrder(), c.expected);
        // Both curves must end up on one knot vector, since they are opposite borders of the same
        // patch.
        EXPECT_TRUE(pair[0].GetKnotVectorConst().IsEqual(pair[1].GetKnotVectorConst()));
        EXPECT_NEAR(pair[0].GetKnotVectorConst().GetLastKnot(), mv, 1e-9);
        // Raising the order keeps the parabola; the other side is fitted on
        // the same knots.
        for (int k = 0; k <= 20; ++k) {
            const double t = mv * k / 20.0;
            double p[3], q[3];
            pair[0].Evaluate(t, p);
            // The distance is measured to the curve as a shape, not at equal parameters, because
            // the kept side has been rescaled to [0, mv].
            EXPECT_LT(DistanceToCurve(*w0->GetCurves()[0], p), 1e-9);
            pair[1].Evaluate(t, q);
            EXPECT_NEAR(q[0], 10.0, 1e-6);
            EXPECT_NEAR(q[2], 0.0, 1e-6);
        }
    }
}

TEST(Krx4SideBlendWires, WireWhoseCurvesDoNotChainIsRefusedByTheComputation) {
    // Side 0's second curve runs backwards: the computation refuses the
    // wire (-3) before the setup runs, the patch untouched.
    auto w0 = WireOf({Line(0, 0, 0, 0, 3, 0), Line(0, 6, 0, 0, 3, 0)});
    auto w1 = WireOf({Line(10, 0, 0, 10, 6, 0)});
    auto w2 = WireOf({Line(0, 0, 0, 10, 0, 0)});
    auto w3 = WireOf({Line(0, 6, 0, 10, 6, 0)});
    SetupProbe blend(w0.Get(), w1.Get(), w2.Get(), w3.Get(), nullptr);
    KrxNurbsDiPar patch(KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3, false);
    int detail = -7;
    EXPECT_EQ(blend.Compute(patch, &detail), -3);
    EXPECT_EQ(detail, 0);
    EXPECT_EQ(patch.GetOrderU(), 3);
}
