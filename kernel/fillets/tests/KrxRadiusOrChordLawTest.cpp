// The radius-or-chord cross-section function with the size along a law on
// a spine: two half planes at a right angle, a straight spine parallel to
// their common edge, and a radius (or chord) growing linearly along it.
#include "kernel/fillets/KrxRadiusOrChordFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/fitting/KrxInterpol.h"
#include "testing/KrxTestCurves.h"

namespace {

// Builds the wedge, the spine and the size law, and hands back a function ready to evaluate; the
// tests take a fresh one for each combination of flags. Evaluation works on five unknowns, the
// last being the spine parameter w, and four residuals, so one degree of freedom is left and the
// solutions form a curve. The tests check the Jacobian, the traced table and the derivatives along
// that curve, and that a spine lacking its parametrisation is refused.
struct LawWedge {
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    HevKrRefPtr<KrxWire> spine;
    KrxNurbsBlendLaw law{0.0, 10.0};
    // Declared last, so it is destroyed before the surfaces, spine and law it was set up with.
    HevKrRefPtr<KrxRadiusOrChordFunc> f;

    // Size 1 + w / 10 at the spine parameter w (the spine runs along x).
    LawWedge(bool chord, int spineMode, bool useSpine) {
        HevKrRefPtr<KrxNurbsMonoForm> line = KrxTestCurves::Polynomial({0, 0.7, 0.4, 10, 0.7, 0.4}, 2);
        spine = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(std::vector<KrxCurve*>{line.Get()}));
        // Needed before any evaluation: SpineWithoutParametrisationRaises leaves this call out and
        // gets an exception.
        spine->BuildFullParametrisation(false, false);
        HevKrRefPtr<KrxFilletSnapperFunc> base = KrxFilletSnapperFunc::Create(1);
        // The cast is unchecked, so Create(1) must yield a KrxRadiusOrChordFunc. The base pointer
        // goes away with the constructor, which leaves f to keep the object alive.
        f = HevKrRefPtr<KrxRadiusOrChordFunc>(static_cast<KrxRadiusOrChordFunc*>(base.Get()));
        const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
        f->SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, n1));
        f->SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5, 5, n2));
        f->SetFirstBounds(0, 10, 0, 10, -5, 15, -5, 15);
        f->SetSecondBounds(0, 10, 0, 10, -5, 15, -5, 15);
        // Sizes at the two ends of the law, w = 0 and w = 10; halfway, at w = 5, the size is 1.5.
        const double values[2] = {1.0, 2.0};
        if (chord) {
            f->SetVariableChord(law, values);
        } else {
            f->SetVariableRadius(law, values);
        }
        f->SetSpine(spine.Get(), spineMode);
        f->SetSpinePlaneProjection(useSpine);
        f->CreateSnappingSolver(false);
        f->SetTolerance(1e-5);
    }
};

}  // namespace

TEST(KrxRadiusOrChordLaw, JacobianAgreesWithCentralDifferences) {
    for (bool chord : {false, true}) {
        for (int mode : {0, 1}) {
            for (bool useSpine : {false, true}) {
                LawWedge w(chord, mode, useSpine);
                ASSERT_EQ(w.f->GetUnknownCount(), 5);
                // A row holds the five unknowns, two contact points and the centre (14 numbers),
                // then the radius. With a chord, its length is put in at index 14 and the radius
                // moves to 15.
                ASSERT_EQ(w.f->GetValueCount(), chord ? 16 : 15);
                // This point need not solve the equations, because the Jacobian and the
                // differences are taken at the same x. The law gives size 1.42 at w = 4.2.
                const double x[5] = {4.0, 1.3, 4.4, 1.1, 4.2};
                KrxFullMatrix j;
                w.f->Evaluate(x, &j, nullptr, nullptr, nullptr, nullptr, nullptr);
                const double h = 1e-6;
                for (int c = 0; c < 5; ++c) {
                    double xp[5], xm[5], fp[4], fm[4];
                    std::copy(x, x + 5, xp);
                    std::copy(x, x + 5, xm);
                    xp[c] += h;
                    xm[c] -= h;
                    w.f->EvaluateResiduals(xp, fp);
                    w.f->EvaluateResiduals(xm, fm);
                    for (int r = 0; r < 4; ++r) {
                        EXPECT_NEAR(j.Get(r, c), (fp[r] - fm[r]) / (2 * h), 1e-6)
                            << chord << " mode " << mode << " spine " << useSpine << " " << r << " " << c;
                    }
                }
            }
        }
    }
}

TEST(KrxRadiusOrChordLaw, TracedRowsFollowTheLaw) {
    for (bool chord : {false, true}) {
        LawWedge w(chord, 1, true);
        // Only a guess for the trace: at w = 5.1 the size is 1.51.
        const double start[5] = {5.0, 1.6, 5.2, 1.4, 5.1};
        KrxInterpol table;
        ASSERT_TRUE(table.TraceFunction(static_cast<KrxFilletSnapperFunc&>(*w.f), 0.5, start, 20, 8)) << chord;
        // Guards against a table so short that the neighbour differences below would check next to
        // nothing.
        ASSERT_GT(table.GetCount(), 10);
        const int v = w.f->GetValueCount();
        for (int i = 0; i < table.GetCount(); ++i) {
            const double* row = table.GetRow(i);
            const double wpar = row[4];
            const double size = 1.0 + wpar / 10.0;
            // At a right angle the contact points and the centre span a square of side r, so the
            // chord is its diagonal, r * sqrt(2). Size 1.5 as a chord means a radius of about
            // 1.061.
            const double r = chord ? size / std::sqrt(2.0) : size;
            const double* p1 = row + 5;
            const double* p2 = row + 8;
            const double* c = row + 11;
            // The section lies in the spine's normal plane at w.
            EXPECT_NEAR((p1[0] + p2[0]) / 2, wpar, 1e-6) << i;
            EXPECT_NEAR(c[1], r, 1e-6) << i;
            EXPECT_NEAR(c[2], r, 1e-6) << i;
            EXPECT_NEAR(row[v - 1], r, 1e-9) << i;
            if (chord) {
                EXPECT_NEAR(row[14], size, 1e-9) << i;
            }
            // Stored first derivatives against differences of the rows.
            if (i > 0 && i + 1 < table.GetCount()) {
                const double* prev = table.GetRow(i - 1);
                const double* next = table.GetRow(i + 1);
                const double dt = table.GetParameter(i + 1) - table.GetParameter(i - 1);
                for (int k = 0; k < v; ++k) {
                    // The tolerance is loose because the table steps may be uneven, which leaves
                    // an error of first order in the step.
                    EXPECT_NEAR(row[v + k], (next[k] - prev[k]) / dt, 2e-2) << i << " " << k;
                }
            }
        }
    }
}

TEST(KrxRadiusOrChordLaw, SpineWithoutParametrisationRaises) {
    LawWedge w(false, 1, false);
    HevKrRefPtr<KrxNurbsMonoForm> line = KrxTestCurves::Polynomial({0, 0.7, 0.4, 10, 0.7, 0.4}, 2);
    auto bare = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(std::vector<KrxCurve*>{line.Get()}));
    // Setting the spine does not raise; the exception is expected only on evaluation.
    w.f->SetSpine(bare.Get(), 1);
    const double x[5] = {4.0, 1.3, 4.4, 1.1, 4.2};
    double f[4];
    EXPECT_THROW(w.f->EvaluateResiduals(x, f), HevKrException);
}

TEST(KrxRadiusOrChordLaw, TangentAndCurvatureFollowTheSolutionCurve) {
    for (bool chord : {false, true}) {
        for (bool useSpine : {false, true}) {
            LawWedge w(chord, 1, useSpine);
            const int v = w.f->GetValueCount();
            // Three blocks of v numbers: values, first derivatives, second derivatives. Only the
            // first five values are input.
            std::vector<double> row(3 * v, 0.0);
            const double start[5] = {5.0, 1.6, 5.2, 1.4, 5.1};
            std::copy(start, start + 5, row.begin());
            ASSERT_TRUE(w.f->SnapAndEvaluate(row.data(), row.data() + v, row.data() + 2 * v));
            const double h = 1e-3;
            std::vector<double> plus(3 * v), minus(3 * v);
            for (int i = 0; i < 5; ++i) {
                // Steps along the tangent to either side; the snap below then brings both guesses
                // back onto the solution curve.
                plus[i] = row[i] + h * row[v + i];
                minus[i] = row[i] - h * row[v + i];
            }
            ASSERT_TRUE(w.f->SnapAndEvaluate(plus.data(), plus.data() + v, plus.data() + 2 * v));
            ASSERT_TRUE(w.f->SnapAndEvaluate(minus.data(), minus.data() + v, minus.data() + 2 * v));
            // Signed lengths: positive ahead of row, negative behind it. They replace h in the
            // quotients, since snapping can change the step.
            const double sp = w.f->GetStepLength(row.data(), plus.data());
            const double sm = w.f->GetStepLength(row.data(), minus.data());
            ASSERT_GT(sp, 0.0);
            ASSERT_LT(sm, 0.0);
            for (int k = 0; k < v; ++k) {
                const double d1 = (plus[k] - minus[k]) / (sp - sm);
                EXPECT_NEAR(row[v + k], d1, 2e-5) << chord << useSpine << " d1 " << k;
                // Second difference for uneven steps: forward slope minus backward slope, over
                // half the total width. With sp = h and sm = -h it becomes (plus - 2 row + minus)
                // / h^2. An error of 1e-9 in a row grows to about 1e-3 here but only 5e-7 in d1,
                // hence the wider tolerance.
                const double d2 = 2.0 * ((plus[k] - row[k]) / sp - (row[k] - minus[k]) / -sm) / (sp - sm);
                EXPECT_NEAR(row[2 * v + k], d2, 2e-3) << chord << useSpine << " d2 " << k;
            }
        }
    }
}
