// The edge condition value: what is given is kept, what is not stays zero.
#include "kernel/blends/KrxEdgeConditionData.h"

#include <gtest/gtest.h>

namespace {

// The comparison is exact, with no tolerance. That fits here because vectors are only stored and
// read back, with no arithmetic between that could round them.
bool SameVector(const Krx3DVector& a, const Krx3DVector& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

TEST(EdgeConditionData, DefaultIsPositionDerivedFromTheReference) {
    const KrxEdgeConditionData condition;
    // Both outputs start at -1, a value no test expects, so a getter that wrote nothing would be
    // noticed.
    int continuity = -1;
    int mode = -1;
    condition.GetContinuityAndMode(continuity, mode);
    EXPECT_EQ(continuity, 0);
    EXPECT_EQ(mode, 1);
    Krx3DVector v(9, 9, 9);
    // The vector holds 9s beforehand, so the zeros must have been written by the getter.
    // GetCurvature below returns the curvature and writes its direction through the argument.
    condition.GetTangent(v);
    EXPECT_TRUE(SameVector(v, Krx3DVector()));
    EXPECT_EQ(condition.GetCurvature(v), 0.0);
    EXPECT_TRUE(SameVector(v, Krx3DVector()));
}

TEST(EdgeConditionData, OnlyATangentGivenLeavesTheCurvatureZero) {
    const Krx3DVector tangent(0.5, -2, 3);
    // Curvature and its direction are optional pointers; null for both must read back as 0 and the
    // zero vector.
    const KrxEdgeConditionData condition(2, 0, &tangent, nullptr, nullptr);
    int continuity = -1;
    int mode = -1;
    condition.GetContinuityAndMode(continuity, mode);
    EXPECT_EQ(continuity, 2);
    EXPECT_EQ(mode, 0);
    Krx3DVector v;
    condition.GetTangent(v);
    EXPECT_TRUE(SameVector(v, tangent));
    Krx3DVector direction(7, 7, 7);
    EXPECT_EQ(condition.GetCurvature(direction), 0.0);
    EXPECT_TRUE(SameVector(direction, Krx3DVector()));
}

TEST(EdgeConditionData, SetMakesTheConditionGivenAndKeepsWhatIsNotPassed) {
    const Krx3DVector tangent(1, 0, 0);
    const double curvature = 0.25;
    const Krx3DVector normal(0, 1, 0);
    KrxEdgeConditionData condition(2, 1, &tangent, &curvature, &normal);
    const Krx3DVector newTangent(0, 0, 4);
    // Set takes no mode: the mode passes from 1 to 0 by the call itself. The two null pointers
    // leave the curvature 0.25 and its normal as the constructor stored them.
    condition.Set(1, newTangent, nullptr, nullptr);
    int continuity = -1;
    int mode = -1;
    condition.GetContinuityAndMode(continuity, mode);
    EXPECT_EQ(continuity, 1);
    EXPECT_EQ(mode, 0);
    Krx3DVector v;
    condition.GetTangent(v);
    EXPECT_TRUE(SameVector(v, newTangent));
    EXPECT_EQ(condition.GetCurvature(v), 0.25);
    EXPECT_TRUE(SameVector(v, normal));

    const double sharper = 2.0;
    const Krx3DVector binormal(0, 0, -1);
    // Pointers that are not null replace both stored values.
    condition.Set(2, tangent, &sharper, &binormal);
    EXPECT_EQ(condition.GetCurvature(v), 2.0);
    EXPECT_TRUE(SameVector(v, binormal));
}

TEST(EdgeConditionData, CopiesAndSelfAssignmentKeepAllFields) {
    const Krx3DVector tangent(1, 2, 3);
    const double curvature = -0.5;
    const Krx3DVector direction(0, -1, 0);
    KrxEdgeConditionData condition(2, 2, &tangent, &curvature, &direction);
    KrxEdgeConditionData& alias = condition;
    // Source and target are the same object here, so the assignment must not lose a field before
    // reading it.
    condition = alias;
    const KrxEdgeConditionData copy(condition);
    KrxEdgeConditionData assigned;
    assigned = condition;
    const KrxEdgeConditionData* all[] = {&condition, &copy, &assigned};
    for (const KrxEdgeConditionData* c : all) {
        int continuity = -1;
        int mode = -1;
        c->GetContinuityAndMode(continuity, mode);
        EXPECT_EQ(continuity, 2);
        EXPECT_EQ(mode, 2);
        Krx3DVector v;
        c->GetTangent(v);
        EXPECT_TRUE(SameVector(v, tangent));
        EXPECT_EQ(c->GetCurvature(v), -0.5);
        EXPECT_TRUE(SameVector(v, direction));
    }
}

}  // namespace
