// One fillet run between two supports as the fillet feature sets the
// operator up (constant radius, ends not bounded, approximation tolerance
// 0.01, position tolerance 0.5, both supports to be trimmed, no pick), the
// side of a support a ball lies on, and whether a run gave the whole result.
#pragma once

#include <gtest/gtest.h>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "topology/HevKrTopBody.h"

namespace fillet_feature {

// The side of a support body for a ball on the side the direction points
// to: the body's own normal at the point.
inline int SideOf(const Holder& support, const Krx3DPoint& point, const Krx3DVector& towardsBall) {
    Krx3DPoint foot;
    Krx3DVector normal;
    HevKrRefPtr<HevKrTopBody>(support)->ClosestPoint(point, &foot, &normal, 0.0);
    return normal.Dot(towardsBall) > 0.0 ? 1 : -1;
}

struct FeatureRun {
    HevKrRefPtr<HevKrTopFilletOperator310> op;
    bool ran = false;
    int trimmed = -1;
};

// The run as the fillet feature sets it up, circular sections with
// continuity 1, curvature-continuous ones with 2, at the feature's
// approximation tolerance 0.01 unless another is given; the messages
// cleared before it.
inline FeatureRun RunAsTheFeature(const Holder& first, const Holder& second, int sign1, int sign2, double radius,
                           int continuity, double approxTolerance = 0.01, double jointShare = -1.0) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    Driver driver(ConstantRadiusSettings(radius, sign1, sign2, continuity, approxTolerance));
    driver.withPick = false;
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*run.op, first, second, Holder(), true);
    // A joint share given replaces the operator's bound on the curvatures
    // across its joints (a share of 1 / r).
    if (jointShare > 0.0) run.op->jointCurvatureShare = jointShare;
    run.ran = run.op->Run(run.trimmed);
    return run;
}

// The run as the host's dialog sets it up (AsTheHostsDialog), at the
// feature's tolerances (0.01 and half a degree) or, with `dialogs`, at the
// dialog's own (0.001 and a tenth of a degree, its segment, smoothing and
// collision settings); the messages cleared before it.
inline FeatureRun RunAsTheHostsDialog(const Holder& first, const Holder& second, int sign1, int sign2, double radius,
                                      int continuity, bool dialogs) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    Settings settings = ConstantRadiusSettings(radius, sign1, sign2, continuity, dialogs ? 0.001 : 0.01);
    AsTheHostsDialog(settings);
    Driver driver(settings);
    driver.withPick = false;
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*run.op, first, second, Holder(), true);
    if (dialogs) {
        const double tenth = 0.1 * M_PI / 180.0;
        run.op->SetParameters(6, 0, 0.001, 0.1, 0, 1.0, tenth, tenth, 0, 0.1, 3, 2, 0, 0, false, 0, 0);
        run.op->SetTolerances(2.0, 0.5, 0.01, 1.0);
    }
    AsTheHostsDialog(*run.op);
    run.ran = run.op->Run(run.trimmed);
    return run;
}

// A run that gave the whole result: both supports trimmed, and one valid
// shell by the figures measured on it (any with `converted`, `valid` and
// `shells`).
template <class Figures>
testing::AssertionResult OneWholeShell(const FeatureRun& run, const Figures& f) {
    if (!run.ran) return testing::AssertionFailure() << "the run gave no result";
    if (run.trimmed != 3) return testing::AssertionFailure() << "trimmed " << run.trimmed;
    if (!f.converted) return testing::AssertionFailure() << "the result does not convert";
    if (!f.valid) return testing::AssertionFailure() << "the result is no valid shape";
    if (f.shells != 1) return testing::AssertionFailure() << f.shells << " shells";
    return testing::AssertionSuccess();
}

}  // namespace fillet_feature
