// Settings helpers shared by the surface-from-curves tests.
#pragma once

#include <gtest/gtest.h>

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
