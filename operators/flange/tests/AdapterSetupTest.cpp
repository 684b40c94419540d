// The adapter operator's set-up and results: defaults, the dependent
// assemble tolerance, journals, supports with and without preparation, the
// trim parameters handed to the input elements, and what a run without input
// answers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AdapterTestSupport.h"

namespace {

using namespace AdapterTestSupport;

TEST(AdapterSetup, AFreshOperatorReportsZerosAndTheSmallestAssembleTolerance) {
    auto op = MakeOperator();
    EXPECT_DOUBLE_EQ(op->GetTolerance(), 0.01);
    double d[4] = {-1, -1, -1, -1};
    int n[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    op->GetStatistics(d[0], d[1], d[2], n[0], n[1], n[2], n[3], n[4], n[5], d[3], n[6], n[7], n[8]);
    for (double v : d) EXPECT_EQ(v, 0.0);
    for (int v : n) EXPECT_EQ(v, 0);
    EXPECT_FALSE(op->GetResult());
    ObjectList boundaries{LineBody(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0))};
    op->GetBoundaries(boundaries);
    EXPECT_TRUE(boundaries.empty());
}

// The assemble tolerance is the factor times the approximation tolerance
// stored at the time of the call, never below 0.01.
TEST(AdapterSetup, AssembleToleranceFollowsTheFactorAndTheStoredApproximationTolerance) {
    struct Case {
        double approx;  // < 0: no SetParameters before the call
        double factor;
        double expected;
    };
    const Case cases[] = {
        {0.01, 0.5, 0.01}, {0.1, 3.0, 0.3}, {-1.0, 3.0, 0.03}, {-1.0, 0.5, 0.01}, {0.2, 0.01, 0.01},
        {0.1, std::numeric_limits<double>::quiet_NaN(), 0.01}, {0.1, -2.0, 0.01},
    };
    for (const Case& c : cases) {
        auto op = MakeOperator();
        if (c.approx >= 0.0) {
            op->SetParameters(6, 0, c.approx, 0.5, 0.1, 0.02, 0.01, 0);
        }
        const double returned = op->SetTolerances(c.factor, 0.07, 0.4);
        EXPECT_NEAR(op->GetTolerance(), c.expected, 1e-12) << c.approx << " " << c.factor;
        EXPECT_EQ(returned, op->GetTolerance());
        EXPECT_DOUBLE_EQ(op->SnappingTolerance(), 0.07);
        EXPECT_DOUBLE_EQ(op->PositionTolerance(), 0.4);
    }
    // The order of the calls matters: a later SetParameters does not move
    // the tolerance until SetTolerances runs again.
    auto op = MakeOperator();
    op->SetTolerances(3.0, 0.05, 0.5);
    op->SetParameters(6, 0, 0.1, 0.5, 0.1, 0.02, 0.01, 0);
    EXPECT_NEAR(op->GetTolerance(), 0.03, 1e-12);
    op->SetTolerances(3.0, 0.05, 0.5);
    EXPECT_NEAR(op->GetTolerance(), 0.3, 1e-12);
    // The base keeps the tangent tolerance with the normal tolerance.
    EXPECT_DOUBLE_EQ(op->TangentTolerance(), 0.02);
}

TEST(AdapterSetup, JournalsGoToTheirRoles) {
    auto op = MakeOperator();
    auto first = HevKrMakeRef<HevKrJournal>();
    auto second = HevKrMakeRef<HevKrJournal>();
    op->SetJournals(first.Get(), nullptr);
    EXPECT_EQ(op->Journal(), first.Get());
    EXPECT_EQ(op->InputJournal(), first.Get());
    EXPECT_EQ(op->SecondJournal(), nullptr);
    op->SetJournals(nullptr, second.Get());
    EXPECT_EQ(op->Journal(), nullptr);
    EXPECT_EQ(op->InputJournal(), nullptr);
    EXPECT_EQ(op->SecondJournal(), second.Get());
    // The operator holds its own references.
    EXPECT_EQ(second->GetRefCount(), 2);
    op.Reset();
    EXPECT_EQ(second->GetRefCount(), 1);
}

// With a preparation value every given support keeps its entry, a support
// that gives nothing as a null entry; without one the list is copied.
TEST(AdapterSetup, SupportsKeepOneEntryPerGivenSupport) {
    const ObjectRef plane = PlaneBody(Krx3DPoint(0, 0, 0), Krx3DVector(10, 0, 0), Krx3DVector(0, 10, 0));
    const ObjectList given{plane, ObjectRef(), plane};
    for (int preparation : {0, 1, 2}) {
        auto op = MakeOperator();
        op->SetSupports(given, {1, 2, 0}, 1, preparation);
        ASSERT_EQ(op->GetSupports().size(), 3u) << preparation;
        EXPECT_TRUE(op->GetSupports()[0]);
        EXPECT_FALSE(op->GetSupports()[1]);
        EXPECT_TRUE(op->GetSupports()[2]);
        EXPECT_EQ(op->SupportContinuities(), (std::vector<int>{1, 2, 0}));
        EXPECT_FALSE(op->IsPrepared());
    }
    // The operator's own list handed back in keeps its contents.
    auto op = MakeOperator();
    op->SetSupports(given, {1, 1, 1}, 1, 0);
    op->SetSupports(op->GetSupports(), {1}, 1, 1);
    EXPECT_EQ(op->GetSupports().size(), 3u);
}

TEST(AdapterSetup, TrimParametersReachEveryInputElementOnlyWithMatchingLists) {
    auto op = MakeOperator();
    HevKrTopAdapterOperator::ElementList elements;
    for (int i = 0; i < 3; ++i) {
        auto element = MakeElement();
        element->SetTrimParameters(0.1 * i, 0.2 * i, i, 2 - i);
        elements.emplace_back(element.Get());
    }
    op->SetElements(elements, 1);
    op->SetTrimParameters({0.5, 0.6}, {0.7, 0.8, 0.9});
    op->SetTrimParameters({0.5, 0.6, 0.7}, {0.7, 0.8});
    double t1 = 0, t2 = 0;
    int s1 = 0, s2 = 0;
    for (int i = 0; i < 3; ++i) {
        elements[i]->GetTrimParameters(t1, t2, s1, s2);
        EXPECT_DOUBLE_EQ(t1, 0.1 * i);
        EXPECT_DOUBLE_EQ(t2, 0.2 * i);
    }
    op->SetTrimParameters({0.5, 0.6, 0.7}, {0.25, 0.35, 0.45});
    for (int i = 0; i < 3; ++i) {
        elements[i]->GetTrimParameters(t1, t2, s1, s2);
        EXPECT_DOUBLE_EQ(t1, 0.5 + 0.1 * i);
        EXPECT_DOUBLE_EQ(t2, 0.25 + 0.1 * i);
        EXPECT_EQ(s1, i);
        EXPECT_EQ(s2, 2 - i);
    }
}

// Without input elements nothing runs; the result stays empty and the trim
// state lists are handed out as they are (empty).
TEST(AdapterSetup, ARunWithoutElementsAnswersFalse) {
    auto op = MakeOperator();
    unsigned char status = 7;
    EXPECT_FALSE(op->Initialize(true));
    EXPECT_FALSE(op->Run(status));
    EXPECT_EQ(status, 0);
    std::vector<int> elementStates{9}, supportStates{9};
    EXPECT_FALSE(op->GetResult(&elementStates, &supportStates));
    EXPECT_TRUE(elementStates.empty());
    EXPECT_TRUE(supportStates.empty());
    // An element list of null entries and elements without fillet faces is
    // accepted as input but gives no trim state.
    op->SetElements({HevKrTopAdapterOperator::ElementRef(), HevKrTopAdapterOperator::ElementRef(MakeElement().Get())},
                    1);
    op->SetSupports({ObjectRef()}, {1}, 1, 0);
    EXPECT_TRUE(op->Initialize(false));
    op->GetResult(&elementStates, &supportStates);
    EXPECT_TRUE(elementStates.empty());
    EXPECT_EQ(supportStates, std::vector<int>{0});
}

// One element with a fillet face: the initialisation keeps one trim state
// per such element and one per support, all 0 until a run trims; new inputs
// make the next initialisation rebuild.
TEST(AdapterSetup, InitialisationKeepsOneTrimStatePerFilletAndPerSupport) {
    auto op = MakeOperator();
    auto element = MakeElement();
    element->SetFilletFace(PlaneBody({0, 0, 1}, {5, 0, 0}, {0, 5, 0}), 0);
    const ObjectRef floor = PlaneBody({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    op->SetSupports({floor, floor, ObjectRef()}, {1, 1, 1}, 1, 1);
    op->SetElements({HevKrTopAdapterOperator::ElementRef(element.Get()), HevKrTopAdapterOperator::ElementRef()}, 1);
    EXPECT_TRUE(op->Initialize(false));
    std::vector<int> elementStates, supportStates;
    EXPECT_FALSE(op->GetResult(&elementStates, &supportStates));
    EXPECT_EQ(elementStates, std::vector<int>{0});
    EXPECT_EQ(supportStates, (std::vector<int>{0, 0, 0}));
    // Handing the operator its own lists back changes nothing.
    op->GetResult(&op->ElementTrimStates(), &op->SupportTrimStates());
    EXPECT_EQ(op->ElementTrimStates(), std::vector<int>{0});
    // A forced initialisation with a trim state set starts from zeros again.
    op->SupportTrimStates()[1] = 1;
    EXPECT_TRUE(op->Initialize(true));
    op->GetResult(nullptr, &supportStates);
    EXPECT_EQ(supportStates, (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(op->IsPrepared());
}

TEST(AdapterSetup, OptionsAndBlendParametersAreStored) {
    auto op = MakeOperator();
    op->SetFourSideBlendParameters(2.0, 0.25);
    EXPECT_DOUBLE_EQ(op->CenterOffset(), 0.25);
    op->Reserved();
    EXPECT_DOUBLE_EQ(op->CenterOffset(), 0.25);
    EXPECT_TRUE(HevKrIsA<HevKrTopAdapterOperator>(op.Get()));
    EXPECT_STREQ(op->GetTypeDescriptor()->name, "HevKrTopAdapterOperator");
}

}  // namespace
