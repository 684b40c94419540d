// Settings and curve helpers shared by the surface-from-curves tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/surfaces/HevKrSrfFromCurvesTopOperator.h"

// The tolerances as (tolerance, angle tolerance, fitting tolerance), the
// other parameters kept.
inline void SrfFromCurvesTolerances(HevKrSrfFromCurvesTopOperator& op, double tolerance, double angle,
                                              double fitting) {
    op.SetParameters(tolerance, fitting, angle, op.GetDeviationControl(), op.GetSmoothing(),
                     op.GetTangencyImprovement(), op.GetCurvatureJumpRatio(), op.GetSampleCount());
}

// Deviation control, smoothing, sample count, build mode, order, break
// selection mode, surface-section mode, the extraction option (always 0
// here, it has no setter), tangency improvement and the deviation display;
// the tolerances kept.
inline void SrfFromCurvesSettings(HevKrSrfFromCurvesTopOperator& op, bool deviationControl,
                                            double smoothing, int sampleCount, int buildMode, int order,
                                            int breakMode, int sectionMode, int extractionOption,
                                            bool tangencyImprovement, bool showDeviation) {
    EXPECT_EQ(extractionOption, op.GetExtractionOption());
    op.SetParameters(op.GetTolerance(), op.GetFittingTolerance(), op.GetAngleTolerance(), deviationControl,
                     smoothing, tangencyImprovement, op.GetCurvatureJumpRatio(), sampleCount);
    op.SetModes(buildMode, order, breakMode, sectionMode, showDeviation, false);
}

// A polynomial curve in space through the control points over the knots.
inline HevKrRefPtr<KrxNurbsMonoForm> SrfFromCurvesForm(const std::vector<Krx3DPoint>& pts,
                                                       const KrxKnotVector& knots) {
    std::vector<double> values;
    for (const Krx3DPoint& p : pts)
        for (int k = 0; k < 3; ++k) values.push_back(p[k]);
    return HevKrMakeRef<KrxNurbsMonoForm>(values, knots, 3, 1, false);
}

// The Bezier curve of the control points on [0, 1].
inline HevKrRefPtr<KrxNurbsMonoForm> SrfFromCurvesBezier(const std::vector<Krx3DPoint>& pts) {
    return SrfFromCurvesForm(pts, KrxKnotVector(static_cast<int>(pts.size()), 0.0, 1.0, 0.001));
}

// A cubic B-spline on [0, 1] with `distinct` uniform knots (simple inside),
// control point i at (i, amplitude sin(frequency i), z).
inline HevKrRefPtr<KrxNurbsMonoForm> SrfFromCurvesWave(int distinct, double amplitude, double frequency, double z) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int i = 0; i < distinct; ++i) {
        knots.push_back(static_cast<double>(i) / (distinct - 1));
        mults.push_back(i == 0 || i == distinct - 1 ? 4 : 1);
    }
    KrxKnotVector kv(4, distinct, knots.data(), mults.data());
    std::vector<Krx3DPoint> pts;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        pts.push_back(Krx3DPoint(i, amplitude * std::sin(frequency * i), z));
    }
    return SrfFromCurvesForm(pts, kv);
}
