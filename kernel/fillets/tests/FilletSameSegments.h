// Two radius-or-chord fillets computed on the same supports in two ways,
// compared segment by segment: the domains, the boundary crossings, and
// both contacts and the centre at 41 parameters of each segment.
#pragma once

#include <gtest/gtest.h>

#include "kernel/fillets/KrxRadiusOrChordFillet.h"

namespace fillet_test {

// Every figure of b within `within` of a's (0: value for value); a must
// have computed at least one boundary solution.
inline void ExpectSameSegments(KrxRadiusOrChordFillet& a, KrxRadiusOrChordFillet& b, double within) {
    ASSERT_GT(a.GetBoundarySolutionCount(), 0);
    EXPECT_EQ(b.GetBoundarySolutionCount(), a.GetBoundarySolutionCount());
    ASSERT_EQ(b.GetSegmentCount(), a.GetSegmentCount());
    for (int s = 0; s < a.GetSegmentCount(); ++s) {
        ASSERT_TRUE(a.SetCurrentSegment(s));
        ASSERT_TRUE(b.SetCurrentSegment(s));
        double e0 = 0, e1 = 0, f0 = 0, f1 = 0;
        a.GetDomain(&e0, &e1);
        b.GetDomain(&f0, &f1);
        ASSERT_NEAR(f0, e0, within);
        ASSERT_NEAR(f1, e1, within);
        ASSERT_EQ(b.GetBoundaryCrossingCount(), a.GetBoundaryCrossingCount());
        for (int k = 0; k < a.GetBoundaryCrossingCount(); ++k) {
            int ce = -1, cf = -2;
            double te = 0, tf = 0;
            a.GetBoundaryCrossing(k, &ce, &te);
            b.GetBoundaryCrossing(k, &cf, &tf);
            EXPECT_EQ(cf, ce);
            EXPECT_NEAR(tf, te, within);
        }
        for (int k = 0; k <= 40; ++k) {
            const double t = e0 + (e1 - e0) * k / 40.0;
            double ue[2], uf[2], we[2], wf[2], pe[3], pf[3];
            a.EvaluateFirstContact(t, ue, nullptr, nullptr);
            b.EvaluateFirstContact(t, uf, nullptr, nullptr);
            a.EvaluateSecondContact(t, we, nullptr, nullptr);
            b.EvaluateSecondContact(t, wf, nullptr, nullptr);
            a.EvaluateCenter(t, pe, nullptr);
            b.EvaluateCenter(t, pf, nullptr);
            for (int i = 0; i < 2; ++i) {
                EXPECT_NEAR(uf[i], ue[i], within) << t;
                EXPECT_NEAR(wf[i], we[i], within) << t;
            }
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(pf[i], pe[i], within) << t;
        }
    }
}

}  // namespace fillet_test
