// The tri-tangent fillet shell and the fillet build's tri-tangent step: with
// no implementation installed the step fails cleanly with its message; with
// a stand-in implementation whose result is known, the hold curve is the
// result's edge on surface 1 and the direction its normal.
#include "operators/fillet/HevKrTopTriTangentFilletOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/HevKrErrorMessage.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Counts the posted fillet messages with this id and kind. The id is tested for null first,
// because building a std::string from a null pointer is undefined. The tests below pass kind 2 for
// the continuity warning and kind 3 for the failure.
int CountMessages(const char* id, int kind) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    int n = 0;
    for (const auto& m : messages) {
        if (m->GetId() != nullptr && std::string(m->GetId()) == id && std::string(m->GetGroup()) == "ZorFilletDlgWnd" &&
            m->GetKind() == kind) {
            ++n;
        }
    }
    return n;
}

// A stand-in implementation with a chosen status and result; it counts
// what it is asked.
struct Script {
    int status = 0;
    HevKrRefPtr<HevKrTopObject> result;
    int runs = 0;
    int resultQueries = 0;
    int sides[3] = {0, 0, 0};
    bool journalSet = false;
};
// The maker receives just a config, so the script reaches the implementation through this global.
// It points at the fixture's own script between SetUp and TearDown, and the implementation
// dereferences it without a check.
Script* g_script = nullptr;

// Keeps no state of its own: what it is asked goes into g_script and its answers come from there.
// A test can therefore change the outcome between runs, and read the counters without holding the
// implementation.
class ScriptedImplementation : public HevKrTriTangentFilletImplementation {
public:
    void SetInputs(HevKrTopObject*, int a, HevKrTopObject*, int b, HevKrTopObject*, int c) override {
        g_script->sides[0] = a;
        g_script->sides[1] = b;
        g_script->sides[2] = c;
    }
    void SetJournal(HevKrJournal* journal) override { g_script->journalSet = journal != nullptr; }
    bool Run() override {
        ++g_script->runs;
        return g_script->status == 0;
    }
    int GetStatus() const override { return g_script->status; }
    // Counting in a const method works because the counter belongs to the script behind the global
    // pointer.
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) const override {
        ++g_script->resultQueries;
        out = g_script->result;
    }
};

HevKrRefPtr<HevKrTriTangentFilletImplementation> MakeScripted(HevKrConfig*) {
    return HevKrRefPtr<HevKrTriTangentFilletImplementation>::Adopt(new ScriptedImplementation());
}

class TriTangentFilletTest : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        g_script = &script;
    }
    void TearDown() override {
        // The installed maker outlives a test, so it is taken out here. Otherwise a test that
        // expects no implementation would depend on the order of the tests.
        InstallTriTangentFilletImplementationMaker(nullptr);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        g_script = nullptr;
        // The script is a fixture member and lives on after TearDown, so its body is let go by
        // hand before the factory is released.
        script.result.Reset();
        HevKrTopFactory::ReleaseInstance();
    }

    HevKrTriTangentFilletInputs Inputs() const {
        HevKrTriTangentFilletInputs in;
        // Surface 1: the plane z = 0; surface 2: the plane y = 0; surface 3
        // a plane across both.
        in.surface1 = UtilityTest::SurfaceBody(UtilityTest::Bilinear({-50, -50, 0}, {50, -50, 0}, {-50, 50, 0},
                                                                     {50, 50, 0}));
        in.surface2 = UtilityTest::SurfaceBody(UtilityTest::Bilinear({-50, 0, 0}, {50, 0, 0}, {-50, 0, 50},
                                                                     {50, 0, 50}));
        in.surface3 = UtilityTest::SurfaceBody(UtilityTest::Bilinear({20, -50, 0}, {20, 50, 0}, {20, -50, 50},
                                                                     {20, 50, 50}));
        // Surface 2 alone is flagged, so the implementation should be told the sides 1, -1, 1.
        in.orientSurface2 = true;
        // The lifts 0.009 and 0.02 used further down lie on either side of this tolerance.
        in.approxTolerance = 0.01;
        return in;
    }

    Script script;
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
};

TEST_F(TriTangentFilletTest, WithoutAnImplementationTheShellAnswersEmptyAndTheStepFails) {
    HevKrRefPtr<HevKrTopTriTangentFilletOperator> shell = CreateTopTriTangentFilletOperator(config);
    ASSERT_TRUE(shell);
    EXPECT_FALSE(shell->HasImplementation());
    EXPECT_FALSE(shell->Execute());
    EXPECT_EQ(shell->GetStatus(), -1);
    HevKrRefPtr<HevKrTopObject> out;
    // The output starts out holding a body, so the check after GetResult shows that a shell
    // without an implementation leaves the caller's pointer alone, and does not clear it.
    HevKrRefPtr<HevKrTopBody> kept = UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}});
    out = kept.Get();
    shell->GetResult(out);
    EXPECT_EQ(out.Get(), kept.Get());
    EXPECT_TRUE(HevKrIsA<HevKrTopTriTangentFilletOperator>(shell.Get()));

    HevKrRefPtr<HevKrTopFilletOperator> fillet = CreateTopFilletOperator(config);
    // One continuity differs from 1 and the other does not, yet a single warning is expected for
    // the pair.
    int c1 = 2, c2 = 1;
    HevKrRefPtr<HevKrTopObject> hold;
    EXPECT_FALSE(RunTriTangentFillet(config, journal, Inputs(), c1, c2, fillet.Get(), hold));
    EXPECT_FALSE(hold);
    // Both continuities reset with the warning, and the failure reported.
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(c2, 1);
    EXPECT_EQ(CountMessages("TriTangentFilletWrongContinuity", 2), 1);
    EXPECT_EQ(CountMessages("TriTangentFilletNotPossible", 3), 1);
}

TEST_F(TriTangentFilletTest, TheEdgeOnSurfaceOneBecomesTheHoldCurveAndTheNormalTheDirection) {
    InstallTriTangentFilletImplementationMaker(&MakeScripted);
    // A slanted strip standing on surface 1 along its edge (0,5,0)-(10,5,0).
    const Krx3DPoint a(0, 5, 0), b(10, 5, 0), c(0, 9, 3), d(10, 9, 3);
    script.result = UtilityTest::SurfaceBody(UtilityTest::Bilinear(a, b, c, d));
    HevKrRefPtr<HevKrTopFilletOperator> fillet = CreateTopFilletOperator(config);
    int c1 = 1, c2 = 1;
    HevKrRefPtr<HevKrTopObject> hold;
    ASSERT_TRUE(RunTriTangentFillet(config, journal, Inputs(), c1, c2, fillet.Get(), hold));
    EXPECT_EQ(CountMessages("TriTangentFilletWrongContinuity", 2), 0);
    EXPECT_EQ(CountMessages("TriTangentFilletNotPossible", 3), 0);
    EXPECT_EQ(script.runs, 1);
    EXPECT_TRUE(script.journalSet);
    EXPECT_EQ(script.sides[0], 1);
    EXPECT_EQ(script.sides[1], -1);
    EXPECT_EQ(script.sides[2], 1);

    auto* body = dynamic_cast<HevKrTopBody*>(hold.Get());
    ASSERT_NE(body, nullptr);
    Krx3DPoint start, end;
    body->GetEndPoints(start, end);
    // The hold curve may run either way along the strip's edge, so the end nearer to a decides
    // which end is compared with which corner.
    const bool forward = start.DistanceTo(a) < 1e-6;
    EXPECT_LT((forward ? start : end).DistanceTo(a), 1e-6);
    EXPECT_LT((forward ? end : start).DistanceTo(b), 1e-6);
    // Inner points are tested too, since a curve that merely shares the two corners could still
    // bow away from the edge.
    for (double t : {0.25, 0.5, 0.75}) {
        EXPECT_LT(body->ClosestPoint(a + (b - a) * t, nullptr, nullptr, 0.0), 1e-6);
    }
    // The strip's normal, from its own geometry.
    Krx3DVector n = (b - a).Cross(c - a);
    // Here (10, 0, 0) x (0, 4, 3) = (0, -30, 40) has length 50, so n becomes (0, -0.6, 0.8).
    n = n * (1.0 / n.Length());
    const Krx3DVector& direction = fillet->triTangentDirection;
    ASSERT_GT(direction.Length(), 0.0);
    // The absolute value accepts either sense of the normal, and dividing by the length means the
    // stored direction need not be a unit vector.
    EXPECT_NEAR(std::fabs(direction.Dot(n)) / direction.Length(), 1.0, 1e-9);
}

TEST_F(TriTangentFilletTest, NoEdgeOnSurfaceOneOrAFailedStatusGivesNoHoldCurve) {
    InstallTriTangentFilletImplementationMaker(&MakeScripted);
    HevKrRefPtr<HevKrTopFilletOperator> fillet = CreateTopFilletOperator(config);
    struct Case {
        const char* name;
        int status;
        double lift;  // height of the strip's lowest edge above surface 1
        int wantQueries;
    };
    // A lift of 0.02 is beyond the tolerance 0.01 and 0.009 is inside it. Status 2 comes with a
    // lift of 0, so the status alone makes that case fail, and the result must not even be asked
    // for.
    const Case cases[] = {{"AllEdgesAbove", 0, 0.02, 1}, {"JustWithin", 0, 0.009, 1}, {"StatusNotZero", 2, 0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        script.status = c.status;
        script.resultQueries = 0;
        script.result = UtilityTest::SurfaceBody(
            UtilityTest::Bilinear({0, 5, c.lift}, {10, 5, c.lift}, {0, 9, 3 + c.lift}, {10, 9, 3 + c.lift}));
        // One operator serves all the cases. Its direction goes back to zero, so that a non-zero
        // length afterwards can only come from the current case.
        fillet->triTangentDirection = Krx3DVector(0, 0, 0);
        int c1 = 1, c2 = 1;
        HevKrRefPtr<HevKrTopObject> hold;
        const bool built = RunTriTangentFillet(config, journal, Inputs(), c1, c2, fillet.Get(), hold);
        EXPECT_EQ(script.resultQueries, c.wantQueries);
        const bool within = c.status == 0 && c.lift < 0.01;
        EXPECT_EQ(built, within);
        EXPECT_EQ(static_cast<bool>(hold), within);
        EXPECT_EQ(CountMessages("TriTangentFilletNotPossible", 3), within ? 0 : 1);
        EXPECT_EQ(fillet->triTangentDirection.Length() > 0.0, within);
    }
    // Without a fillet operator there is nothing to give the hold curve to.
    script.status = 0;
    // The strip lies exactly on surface 1 again, as in the case that succeeds with an operator,
    // which leaves the null operator as the cause of the failure.
    script.result = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 5, 0}, {10, 5, 0}, {0, 9, 3}, {10, 9, 3}));
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    int c1 = 1, c2 = 1;
    HevKrRefPtr<HevKrTopObject> hold;
    EXPECT_FALSE(RunTriTangentFillet(config, journal, Inputs(), c1, c2, nullptr, hold));
    EXPECT_FALSE(hold);
    EXPECT_EQ(CountMessages("TriTangentFilletNotPossible", 3), 1);
}

TEST_F(TriTangentFilletTest, TheStepNeedsAllThreeSurfacesAndAJournal) {
    InstallTriTangentFilletImplementationMaker(&MakeScripted);
    HevKrRefPtr<HevKrTopFilletOperator> fillet = CreateTopFilletOperator(config);
    HevKrTriTangentFilletInputs missing = Inputs();
    missing.surface3.Reset();
    // Continuity 2 is a value the step resets to 1 once it gets going, so finding it still 2 shows
    // that the step gave up before that point.
    int c1 = 2, c2 = 2;
    HevKrRefPtr<HevKrTopObject> hold;
    EXPECT_FALSE(RunTriTangentFillet(config, journal, missing, c1, c2, fillet.Get(), hold));
    EXPECT_FALSE(RunTriTangentFillet(config, HevKrRefPtr<HevKrJournal>(), Inputs(), c1, c2, fillet.Get(), hold));
    // Nothing ran, nothing changed, nothing posted.
    EXPECT_EQ(script.runs, 0);
    EXPECT_EQ(c1, 2);
    EXPECT_EQ(c2, 2);
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
}

}  // namespace
