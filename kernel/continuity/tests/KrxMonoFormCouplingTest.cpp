// Arc-length coupling of two curves, measured against OpenCASCADE's arc
// lengths of the same curves.
#include "kernel/continuity/KrxMonoFormCoupling.h"

#include "kernel/continuity/tests/CouplingTestCurves.h"
#include "kernel/queries/KrxLengthOp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace coupling_test {

constexpr double kPi = 3.14159265358979323846;

// A straight line of length 10 whose parameter does not follow its length
// (control points bunched at the start), on [0, 2].
HevKrRefPtr<KrxNurbsMonoForm> UnevenLine() {
    return CouplingCurves::Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0.5, 0), Krx3DPoint(2, 1, 0),
                                   Krx3DPoint(8, 4, 0)},
                                  0.0, 2.0);
}

// A 120 degree arc of radius 3 (length 2 pi) in a tilted plane, on [1, 4].
HevKrRefPtr<KrxNurbsMonoForm> TiltedArc() {
    const Krx3DVector x(1, 0, 0);
    const Krx3DVector y(0, std::sqrt(0.5), std::sqrt(0.5));
    return CouplingCurves::Arc(Krx3DPoint(2, -1, 5), 3.0, x, y, 2.0 * kPi / 3.0, 1.0, 4.0);
}

TEST(MonoFormCoupling, MapsByEqualFractionsOfArcLengthBothWays) {
    HevKrRefPtr<KrxNurbsMonoForm> line = UnevenLine();
    HevKrRefPtr<KrxNurbsMonoForm> arc = TiltedArc();
    Handle(Geom_BSplineCurve) peerLine = OrvaneOcctTwins::CurveTwin(*line);
    Handle(Geom_BSplineCurve) peerArc = OrvaneOcctTwins::CurveTwin(*arc);
    const double lineLength = CouplingCurves::PeerLength(peerLine, 0.0, 2.0);
    const double arcLength = CouplingCurves::PeerLength(peerArc, 1.0, 4.0);
    ASSERT_NEAR(lineLength, std::sqrt(80.0), 1e-9);
    ASSERT_NEAR(arcLength, 2.0 * kPi, 1e-9);

    KrxMonoFormCoupling coupling(line.Get(), arc.Get());
    EXPECT_NEAR(coupling.GetFirstLength(), lineLength, 1e-9);
    EXPECT_NEAR(coupling.GetSecondLength(), arcLength, 1e-9);
    for (int i = 0; i <= 20; ++i) {
        const double x = 2.0 * i / 20.0;
        const double y = coupling.MapParameter(x, 0);
        const std::string where = "x " + std::to_string(x);
        ASSERT_GE(y, 1.0 - 1e-12) << where;
        ASSERT_LE(y, 4.0 + 1e-9) << where;
        EXPECT_NEAR(coupling.MapParameter(y, 1), x, 1e-6) << where;
        EXPECT_NEAR(CouplingCurves::PeerLength(peerLine, 0.0, x) / lineLength,
                    CouplingCurves::PeerLength(peerArc, 1.0, y) / arcLength, 1e-6)
            << where;

        // Fractions give a pair at the same fraction of each length.
        const double f = i / 20.0;
        double p = -1.0;
        double q = -1.0;
        coupling.ParametersAtFraction(f, p, q);
        EXPECT_NEAR(CouplingCurves::PeerLength(peerLine, 0.0, p) / lineLength, f, 1e-6) << where;
        EXPECT_NEAR(CouplingCurves::PeerLength(peerArc, 1.0, q) / arcLength, f, 1e-6) << where;
    }
}

TEST(MonoFormCoupling, EndsDirectionsAndFractionsOutsideTheRange) {
    HevKrRefPtr<KrxNurbsMonoForm> line = UnevenLine();
    HevKrRefPtr<KrxNurbsMonoForm> arc = TiltedArc();
    KrxMonoFormCoupling coupling(line.Get(), arc.Get());

    // At the source start, a hair above it and before it: exactly the target
    // start.
    EXPECT_EQ(coupling.MapParameter(0.0, 0), 1.0);
    EXPECT_EQ(coupling.MapParameter(5e-9, 0), 1.0);
    EXPECT_EQ(coupling.MapParameter(-3.0, 0), 1.0);
    EXPECT_EQ(coupling.MapParameter(1.0, 1), 0.0);
    // At and beyond the source end: the full target length from its start.
    EXPECT_NEAR(coupling.MapParameter(2.0, 0), 4.0, 1e-6);
    EXPECT_NEAR(coupling.MapParameter(7.0, 0), 4.0, 1e-6);
    EXPECT_NEAR(coupling.MapParameter(9.0, 1), 2.0, 1e-6);
    // Any other direction: the input as it is.
    EXPECT_EQ(coupling.MapParameter(0.7, 2), 0.7);
    EXPECT_EQ(coupling.MapParameter(-5.0, -1), -5.0);

    double p = 0.0;
    double q = 0.0;
    coupling.ParametersAtFraction(-0.5, p, q);
    EXPECT_EQ(p, 0.0);
    EXPECT_EQ(q, 1.0);
    coupling.ParametersAtFraction(1.5, p, q);
    EXPECT_EQ(p, 2.0);
    EXPECT_EQ(q, 4.0);
}

TEST(MonoFormCoupling, RangeConstructorClampsToTheDomains) {
    HevKrRefPtr<KrxNurbsMonoForm> line = UnevenLine();
    HevKrRefPtr<KrxNurbsMonoForm> arc = TiltedArc();
    Handle(Geom_BSplineCurve) peerLine = OrvaneOcctTwins::CurveTwin(*line);
    Handle(Geom_BSplineCurve) peerArc = OrvaneOcctTwins::CurveTwin(*arc);
    // The line's range starts before its domain, the arc's ends after it.
    KrxMonoFormCoupling coupling(line.Get(), -1.0, 1.5, arc.Get(), 2.0, 9.0);
    EXPECT_EQ(coupling.GetFirstStart(), 0.0);
    EXPECT_EQ(coupling.GetFirstEnd(), 1.5);
    EXPECT_EQ(coupling.GetSecondStart(), 2.0);
    EXPECT_EQ(coupling.GetSecondEnd(), 4.0);
    const double firstLength = CouplingCurves::PeerLength(peerLine, 0.0, 1.5);
    const double secondLength = CouplingCurves::PeerLength(peerArc, 2.0, 4.0);
    EXPECT_NEAR(coupling.GetFirstLength(), firstLength, 1e-9);
    EXPECT_NEAR(coupling.GetSecondLength(), secondLength, 1e-9);
    // The fractions are taken over the ranges.
    for (double x : {0.2, 0.75, 1.3}) {
        const double y = coupling.MapParameter(x, 0);
        EXPECT_NEAR(CouplingCurves::PeerLength(peerLine, 0.0, x) / firstLength,
                    CouplingCurves::PeerLength(peerArc, 2.0, y) / secondLength, 1e-6)
            << x;
    }
    EXPECT_EQ(coupling.MapParameter(1.0, 1), 0.0);  // below the range start
    EXPECT_NEAR(coupling.MapParameter(1.9, 0), 4.0, 1e-6);  // beyond the range end

    // A null curve keeps its requested range, unclamped, with no length.
    KrxMonoFormCoupling half(nullptr, -1.0, 7.0, arc.Get(), 1.0, 4.0);
    EXPECT_EQ(half.GetFirstStart(), -1.0);
    EXPECT_EQ(half.GetFirstEnd(), 7.0);
    EXPECT_EQ(half.GetFirstLength(), 0.0);
}

TEST(MonoFormCoupling, IdenticalCurvesMapEveryParameterToItself) {
    HevKrRefPtr<KrxNurbsMonoForm> arc = TiltedArc();
    KrxMonoFormCoupling coupling(arc.Get(), arc.Get());
    for (double x = 1.0; x <= 4.0; x += 0.25) {
        EXPECT_NEAR(coupling.MapParameter(x, 0), x, 1e-6) << x;
        EXPECT_NEAR(coupling.MapParameter(x, 1), x, 1e-6) << x;
    }
}

// A source without length has no fraction to carry over: every parameter
// stands for the start, and the answer is the target start (never a NaN).
TEST(MonoFormCoupling, SourceWithoutLengthAnswersTheTargetStart) {
    HevKrRefPtr<KrxNurbsMonoForm> point =
        CouplingCurves::Bezier({Krx3DPoint(1, 2, 3), Krx3DPoint(1, 2, 3), Krx3DPoint(1, 2, 3)}, 0.0, 1.0);
    HevKrRefPtr<KrxNurbsMonoForm> arc = TiltedArc();
    KrxMonoFormCoupling coupling(point.Get(), arc.Get());
    EXPECT_LT(coupling.GetFirstLength(), 1e-12);
    for (double x : {0.0, 0.3, 1.0, 2.0}) {
        EXPECT_EQ(coupling.MapParameter(x, 0), 1.0) << x;
    }
    // The other way round the target has no length: every parameter of the
    // arc lands on the degenerate curve's start.
    for (double y : {1.0, 2.5, 4.0}) {
        EXPECT_EQ(coupling.MapParameter(y, 1), 0.0) << y;
    }

    // Missing curves: no range, no length, the target start.
    KrxMonoFormCoupling none(nullptr, arc.Get());
    EXPECT_EQ(none.GetFirstLength(), 0.0);
    EXPECT_EQ(none.MapParameter(0.5, 0), 1.0);
    EXPECT_EQ(none.MapParameter(3.0, 1), 0.0);
    double p = -1.0;
    double q = -1.0;
    none.ParametersAtFraction(0.5, p, q);
    EXPECT_EQ(p, 0.0);
    EXPECT_NEAR(q, 2.5, 1e-6);
}

TEST(MonoFormCoupling, CreatedLengthOperatorMeasuresTheCurve) {
    HevKrRefPtr<KrxNurbsMonoForm> arc = TiltedArc();
    HevKrRefPtr<KrxCurveLength> op;
    CreateCurveLength(arc.Get(), op);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->GetRefCount(), 1);
    EXPECT_EQ(op->GetForm(), 0);
    EXPECT_EQ(op->GetTolerance(), 1e-9);
    EXPECT_NEAR(op->Length(1.0, 4.0), 2.0 * kPi, 1e-9);
}

}  // namespace coupling_test
