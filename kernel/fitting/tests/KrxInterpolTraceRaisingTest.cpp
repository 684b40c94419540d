// Tracing a function that raises where it cannot be evaluated at all (as a
// surface gives no normal far outside its domain): a step that lands there
// fails like one that does not snap, and the direction ends at the last row
// that held; a start there still raises.
#include "kernel/fitting/KrxInterpol.h"

#include "framework/HevKrException.h"
#include "kernel/fillets/KrxFunctionM1.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The unit circle about the origin traced by arc length; beyond the angle
// `wall` (counterclockwise from (1, 0)) the function raises.
class TraceRaisingArc : public KrxFunctionM1 {
public:
    double wall = 1.0;
    int raised = 0;

    double GetTolerance() const override { return 1e-6; }
    int GetValueCount() const override { return 2; }
    int GetUnknownCount() const override { return 2; }
    bool SnapAndEvaluate(double* v, double* d1, double* d2) override {
        const double rho = std::hypot(v[0], v[1]);
        if (!(rho > 1e-12)) return false;
        const double ux = v[0] / rho, uy = v[1] / rho;
        if (std::atan2(uy, ux) > wall) {
            ++raised;
            throw HevKrException();
        }
        v[0] = ux;
        v[1] = uy;
        d1[0] = -uy;
        d1[1] = ux;
        d2[0] = -ux;
        d2[1] = -uy;
        return true;
    }
    bool IsSamePoint(const double* a, const double* b) const override {
        return std::hypot(a[0] - b[0], a[1] - b[1]) <= 1e-6;
    }
    double GetStepLength(const double* a, const double* b) const override {
        double d = std::atan2(b[1], b[0]) - std::atan2(a[1], a[0]);
        if (d > M_PI) d -= 2.0 * M_PI;
        if (d <= -M_PI) d += 2.0 * M_PI;
        return d;
    }
};

}  // namespace

TEST(KrxInterpolTraceRaising, AStepIntoARaisingRegionEndsTheDirectionThere) {
    for (double wall : {1.0, 2.5}) {
        TraceRaisingArc f;
        f.wall = wall;
        KrxInterpol table;
        const double start[2] = {1.0, 0.0};
        ASSERT_TRUE(table.TraceFunction(f, 0.3, start, 4, 10)) << wall;
        EXPECT_GT(f.raised, 0) << wall;
        double highest = -10.0;
        for (int i = 0; i < table.GetCount(); ++i) {
            const double* row = table.GetRow(i);
            EXPECT_NEAR(std::hypot(row[0], row[1]), 1.0, 1e-6) << wall;
            highest = std::max(highest, std::atan2(row[1], row[0]));
        }
        // The rows reach the wall within the last halved step and never
        // pass it; the other direction went on as far as its budget.
        EXPECT_LE(highest, wall) << wall;
        EXPECT_GT(highest, wall - 0.01) << wall;
        EXPECT_LT(table.GetStartParameter(), -1.0) << wall;
        double pair[2];
        EXPECT_EQ(table.GetEndSnap(pair), 3) << wall;
    }
}

TEST(KrxInterpolTraceRaising, AStartInTheRaisingRegionStillRaises) {
    TraceRaisingArc f;
    f.wall = 0.5;
    KrxInterpol table;
    const double start[2] = {0.0, 1.0};
    EXPECT_THROW(table.TraceFunction(f, 0.3, start, 4, 10), HevKrException);
}
