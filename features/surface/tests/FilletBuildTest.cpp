// The build of the fillet feature against a topology operator whose run is
// scripted: what the build hands over (radii, modes, tolerances, sides), what
// it writes back (statistics, trim outcome) and which warnings it posts.
#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopTriTangentFilletOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A topology fillet operator whose run answers what the test sets: a result
// for the first `results` runs, the trim outcome and the statistics.
class ScriptedFillet : public HevKrTopFilletOperator310 {
    HEVKR_DECLARE_CLASS(ScriptedFillet, HevKrTopFilletOperator310)

public:
    ScriptedFillet() : HevKrTopFilletOperator310(HevKrRefPtr<HevKrConfig>()) {}
    // Every call is counted, refused ones too, and the trim outcome is written before the refusal
    // check. Both results are cleared first, so a refused run leaves nothing behind from the run
    // before. With results = 3, calls one to three succeed and the fourth answers false with runs
    // at 4.
    bool Run(int& trimStatus) override {
        ++runs;
        trimStatus = trim;
        filletResult.Reset();
        assembledResult.Reset();
        // A null body refuses from the first call, so a test that expects a result depends on Make
        // having set the body.
        if (runs > results || !body) {
            return false;
        }
        filletResult = body;
        assembledResult = body;
        // Contacts and trimmed supports are passed on only by a run that succeeds. They may be
        // null: a test that does not care about them leaves them unset.
        support1TrimWire = contact1;
        support2TrimWire = contact2;
        support1Trimmed = trimmed1;
        support2Trimmed = trimmed2;
        return true;
    }

    // What a successful run hands out. The tests set these before Execute, and the same body
    // serves as the fillet and as the assembled result.
    HevKrRefPtr<HevKrTopObject> body;
    HevKrRefPtr<HevKrTopObject> contact1;
    HevKrRefPtr<HevKrTopObject> contact2;
    HevKrRefPtr<HevKrTopObject> trimmed1;
    HevKrRefPtr<HevKrTopObject> trimmed2;
    // High enough to act as no limit, so a caller that repeats runs has to stop by its own bound.
    int results = 1000000;
    int runs = 0;
    // A run that answers true has trimmed both supports.
    int trim = 3;
};

// The build under test is the one inherited from RynFilletOperator220; only its topology operator
// is exchanged. Execute therefore does its own checks, conversions and write-back, and the tests
// read both ends of it.
class TestFillet : public RynFilletOperator220 {
    HEVKR_DECLARE_CLASS(TestFillet, RynFilletOperator220)

public:
    explicit TestFillet(int mode) : RynFilletOperator220(mode) {
        // The list has to be created and attached before a test can set parameters or look up
        // inputs by name.
        HevKrRefPtr<HevKrParList> list;
        CreateParameterList(list);
        SetParameterList(list);
        // Two handles to one object: the build works through m_topOperator, while the tests script
        // and inspect it through the typed one. Exchanging only one of them would leave the tests
        // looking at an operator the build does not use.
        scripted = HevKrMakeRef<ScriptedFillet>();
        m_topOperator = scripted;
        SetJournal(HevKrMakeRef<HevKrJournal>());
    }
    HevKrRefPtr<ScriptedFillet> scripted;
};

// Copies the ids out in queue order, so a list taken here stays usable after the handler's
// messages are cleared.
std::vector<std::string> QueuedIds() {
    std::vector<std::string> ids;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        ids.emplace_back(handler->GetMessage(i)->GetId());
    }
    return ids;
}

// Counts exact matches including repeats, which lets a test tell a warning posted once from one
// posted twice.
int CountOf(const std::vector<std::string>& ids, const std::string& id) {
    int n = 0;
    for (const std::string& each : ids) {
        n += each == id ? 1 : 0;
    }
    return n;
}

class FilletBuildTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        // The message handler is one shared instance, so ids queued by an earlier test would
        // otherwise be counted in this one.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }

    static void Reference(RynFilletOperator& op, const char16_t* input, const CRhinoObject* object) {
        HevKrFeatureInput* in = op.FindInput(input);
        // A fatal assertion leaves only this helper, not the test that called it; it also requires
        // the helper to return void.
        ASSERT_NE(in, nullptr);
        in->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }

    // A one-face B-rep object on a plane patch.
    const CRhinoObject* AddPlane(const ON_Plane& plane) {
        // The patch is 20 by 20, centred on the plane's origin. The domains are set along with the
        // extents, so surface parameters equal distances from the origin.
        ON_PlaneSurface surface(plane);
        surface.SetExtents(0, ON_Interval(-10, 10), true);
        surface.SetExtents(1, ON_Interval(-10, 10), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }

    // A surface fillet between two planes at right angles whose run gives
    // the first plane's body as its result.
    HevKrRefPtr<TestFillet> Make(int mode = 0) {
        auto op = HevKrMakeRef<TestFillet>(mode);
        Reference(*op, u"Surface1", AddPlane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))));
        // Only mode 0 gets a second support. Make(1), used for the edge fillet passes, leaves the
        // operator with Surface1 alone.
        if (mode == 0) {
            Reference(*op, u"Surface2", AddPlane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0))));
        }
        // Taken from the operator's own input, so the reference to Surface1 must be set before
        // this line.
        op->scripted->body = op->InputObject(u"Surface1");
        return op;
    }

    static HevKrParList* List(RynFilletOperator& op) { return op.GetParameterList(); }

    // The line goes into the document as an object first, and its body is then obtained through a
    // feature info.
    HevKrRefPtr<HevKrTopObject> LineBody(const ON_3dPoint& a, const ON_3dPoint& b) {
        return HevKrFeatureInfo::FromObject(AddLine(a, b))->GetTopObject();
    }

    // The objects the input references, live or not.
    static std::vector<HevKrRefPtr<HevKrFeatureInfo>> Referenced(RynFilletOperator& op, const char16_t* name) {
        // Since deleted objects are listed too, an empty answer shows that the reference itself
        // was removed and not merely that its object was deleted.
        return op.FindInput(name)->GetFeatureInfos(false, false);
    }

    // Largest distance of the object's middle point to the body.
    static double MiddleOff(const HevKrRefPtr<HevKrFeatureInfo>& info, const HevKrRefPtr<HevKrTopObject>& on) {
        // Missing or unsuitable objects answer a huge distance, so a comparison with a small
        // tolerance fails with a readable number instead of the test dereferencing null.
        if (!info) {
            return 1e9;
        }
        HevKrRefPtr<HevKrTopObject> object = info->GetTopObject();
        auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
        auto* target = dynamic_cast<HevKrTopBody*>(on.Get());
        if (body == nullptr || target == nullptr) {
            return 1e9;
        }
        Krx3DPoint middle;
        Krx3DVector direction;
        // Only the middle point is measured. That is enough to tell the two supports apart, but it
        // says nothing about the ends of a curve.
        body->GetMidPoint(middle, direction);
        return target->ClosestPoint(middle, nullptr, nullptr, 0.0);
    }
};

TEST_F(FilletBuildTest, AValidRunIsResultZero) {
    HevKrRefPtr<TestFillet> op = Make();
    ASSERT_TRUE(op->scripted->body);
    EXPECT_EQ(op->Execute(1), 0);
    EXPECT_TRUE(op->GetResult());
    // The count shows that a plain surface fillet takes a single run, in contrast to the repeated
    // edge fillet passes tested further down.
    EXPECT_EQ(op->scripted->runs, 1);
}

TEST_F(FilletBuildTest, OrthogonalModeOneArrivesAsThree) {
    for (int mode : {0, 1, 2}) {
        HevKrRefPtr<TestFillet> op = Make();
        List(*op)->SetInt(HevKrWString(u"OrthogonalMode"), mode);
        op->Execute(1);
        // Modes 0 and 2 pass through unchanged and only 1 is translated, so the list's numbering
        // is not the topology operator's numbering.
        EXPECT_EQ(op->scripted->orthogonalMode, mode == 1 ? 3 : mode);
    }
}

TEST_F(FilletBuildTest, RipToleranceIsCappedUnlessRipModeIsOn) {
    // The cap is 0.1: with rip mode off 0.5 arrives as 0.1 while 0.05 is already below it and
    // stays. With rip mode on 0.5 arrives whole.
    struct Case {
        bool rip;
        double segment;
        double expected;
    } cases[] = {{false, 0.5, 0.1}, {true, 0.5, 0.5}, {false, 0.05, 0.05}};
    for (const Case& c : cases) {
        HevKrRefPtr<TestFillet> op = Make();
        List(*op)->SetBool(HevKrWString(u"RipMode"), c.rip);
        List(*op)->SetDouble(HevKrWString(u"SegmentTolerance"), c.segment);
        // Makes sure the list itself kept the value, so that any difference seen after Execute
        // comes from the build.
        ASSERT_DOUBLE_EQ(List(*op)->GetDouble(HevKrWString(u"SegmentTolerance")), c.segment);
        op->Execute(1);
        EXPECT_DOUBLE_EQ(op->scripted->ripSegmentTolerance, c.expected) << c.rip << " " << c.segment;
    }
}

TEST_F(FilletBuildTest, FormFactorScalesTheRadiusButNotTheTools) {
    // The list's radius is 5 and the form factor 2, giving a start radius of 10. In chordal mode
    // with type 0 the factor is not applied and 5 arrives; with type 1 it is applied again.
    struct Case {
        bool chordal;
        int chordalType;
        double expectedStart;
    } cases[] = {{false, 1, 10.0}, {true, 0, 5.0}, {true, 1, 10.0}};
    for (const Case& c : cases) {
        HevKrRefPtr<TestFillet> op = Make();
        HevKrParList* list = List(*op);
        list->SetBool(HevKrWString(u"FormMode"), true);
        list->SetDouble(HevKrWString(u"FormFactor"), 2.0);
        list->SetBool(HevKrWString(u"ChordalMode"), c.chordal);
        list->SetInt(HevKrWString(u"ChordalType"), c.chordalType);
        HevKrParArray* tools = op->FindToolArray();
        tools->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> element;
        tools->GetElement(0, element);
        element->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), 0.5);
        element->SetDouble(HevKrWString(u"FlangeToolLength"), 6.0);
        EXPECT_EQ(op->Execute(1), 0);
        EXPECT_DOUBLE_EQ(op->scripted->startRadius, c.expectedStart);
        // One tool gives a law of three values with the tool in the middle. Its length stays 6,
        // where scaling it by the form factor would give 12.
        ASSERT_EQ(op->scripted->radiusLawValues.size(), 3u);
        EXPECT_DOUBLE_EQ(op->scripted->radiusLawValues[1], 6.0);
        // The parameter of the list is left as the user set it.
        EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"Radius")), 5.0);
    }
}

TEST_F(FilletBuildTest, UpdateBuildsANonVariableFilletWithItsFirstRadius) {
    // The radii are 5 and 7. Mode 3, the update, replaces the end radius by 5 unless the fillet is
    // variable; mode 1, the build, hands over 7 even with the variable switch off.
    struct Case {
        int mode;
        bool variable;
        double expectedEnd;
    } cases[] = {{3, false, 5.0}, {1, false, 7.0}, {3, true, 7.0}};
    for (const Case& c : cases) {
        HevKrRefPtr<TestFillet> op = Make();
        List(*op)->SetDouble(HevKrWString(u"Radius2"), 7.0);
        List(*op)->SetBool(HevKrWString(u"VariableFillet"), c.variable);
        op->Execute(c.mode);
        EXPECT_DOUBLE_EQ(op->scripted->startRadius, 5.0);
        EXPECT_DOUBLE_EQ(op->scripted->endRadius, c.expectedEnd) << c.mode << c.variable;
        // The type code follows: constant (0) when the ends agree.
        EXPECT_EQ(op->scripted->filletKind, c.expectedEnd == 5.0 ? 0 : 1);
    }
}

TEST_F(FilletBuildTest, BeginBoundaryOverridesTheStartMode) {
    HevKrRefPtr<TestFillet> op = Make();
    List(*op)->SetInt(HevKrWString(u"BoundaryMode"), -1);
    List(*op)->SetInt(HevKrWString(u"BoundaryMode2"), -1);
    List(*op)->SetBool(HevKrWString(u"GeometricTrim"), false);
    List(*op)->SetBool(HevKrWString(u"GeometricTrim2"), false);
    op->Execute(1);
    EXPECT_FALSE(op->scripted->startBoundaryActive);
    EXPECT_TRUE(op->scripted->startBoundaryFree);

    // BoundaryMode is still -1 here. The reference alone makes the start active, and running the
    // same operator again shows that the boundary settings are worked out anew at each Execute.
    Reference(*op, u"BegBoundary", AddLine(ON_3dPoint(0, -1, 0), ON_3dPoint(0, 1, 0)));
    op->Execute(1);
    EXPECT_TRUE(op->scripted->startBoundaryActive);
    EXPECT_EQ(op->scripted->startBoundaryKind, 0);
    EXPECT_FALSE(op->scripted->startBoundaryFree);
    // The end keeps its own settings.
    EXPECT_FALSE(op->scripted->endBoundaryActive);
    EXPECT_TRUE(op->scripted->endBoundaryFree);
}

TEST_F(FilletBuildTest, TrimOutcomeIsReportedInTheListsSideOrder) {
    // The outcome works as two bits: 1 for the first support trimmed, 2 for the second. When the
    // build exchanges the sides, a run's 1 must be reported as 2 and its 2 as 1, while 0 and 3
    // read the same either way.
    struct Case {
        bool swapped;
        int run;
        int reported;
    } cases[] = {{false, 1, 1}, {true, 1, 2}, {true, 2, 1}, {true, 3, 3}, {false, 0, 0}};
    for (const Case& c : cases) {
        HevKrRefPtr<TestFillet> op = Make();
        if (c.swapped) {
            // A hold curve on the second side alone is what makes the build exchange the sides.
            Reference(*op, u"HoldCurve2", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 10, 0)));
        }
        op->scripted->trim = c.run;
        // A support left untrimmed is no whole fillet: the build keeps
        // nothing (result 3), and still reports the outcome in the list's
        // side order.
        EXPECT_EQ(op->Execute(1), c.run == 3 ? 0 : 3);
        EXPECT_EQ(static_cast<bool>(op->GetResult()), c.run == 3);
        EXPECT_EQ(List(*op)->GetInt(HevKrWString(u"ResultTrimDone")), c.reported) << c.swapped << c.run;
        if (c.swapped) {
            // A single hold curve always arrives as the first side's, and
            // the hold curve leads the fillet (type 4).
            EXPECT_TRUE(op->scripted->holdCurve1);
            EXPECT_FALSE(op->scripted->holdCurve2);
            EXPECT_EQ(op->scripted->filletKind, 4);
        }
    }
}

TEST_F(FilletBuildTest, StatisticsAreWrittenBackRounded) {
    HevKrRefPtr<TestFillet> op = Make();
    // The deviation 0.0123456 comes back as 0.01235. The two angle figures differ on purpose, so
    // the check below shows that 0.003 and not 0.002 reaches ResultNormalDeviation.
    op->scripted->resultDeviation = 0.0123456;
    op->scripted->resultAngleDeviation = 0.002;
    op->scripted->resultInternalNormalDeviation = 0.003;
    op->scripted->resultSegments = 4;
    op->scripted->resultFaces = 3;
    EXPECT_EQ(op->Execute(1), 0);
    HevKrParList* list = List(*op);
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"ResultDeviation")), 0.01235);
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"ResultNormalDeviation")), 0.003);
    EXPECT_EQ(list->GetInt(HevKrWString(u"ResultSegments")), 4);
    EXPECT_EQ(list->GetInt(HevKrWString(u"ResultFaces")), 3);
}

TEST_F(FilletBuildTest, SeveralDomainsAreReportedOnceOnly) {
    HevKrRefPtr<TestFillet> op = Make();
    op->scripted->resultDomains = 2;
    op->Execute(1);
    EXPECT_EQ(CountOf(QueuedIds(), "MultipleDomainBodyCreated"), 1);
    EXPECT_EQ(List(*op)->GetInt(HevKrWString(u"NumberOfDomainsInResult")), 2);
    // Without clearing the queue the first build's warning would still be counted after the second
    // build, which is expected to add none.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    op->Execute(1);
    EXPECT_EQ(CountOf(QueuedIds(), "MultipleDomainBodyCreated"), 0);
    // With the domain indicator on the other key is used.
    HevKrRefPtr<TestFillet> other = Make();
    other->scripted->resultDomains = 3;
    List(*other)->SetInt(HevKrWString(u"DomainIndicator"), 1);
    other->Execute(1);
    EXPECT_EQ(CountOf(QueuedIds(), "MoreThanOneDomainInResult"), 1);
}

// A run that hands back a fillet with a support it was to trim left whole
// is refused by the build and the update alike: one error names the
// support, nothing is kept, and none of the result's own warnings follow.
TEST_F(FilletBuildTest, AnUntrimmedSupportRefusesTheBuildAndTheUpdate) {
    // The run value says which support was trimmed, so the message names the other one: 2 means
    // only the second was trimmed and gives TrimmingSupport1Fails.
    struct Case {
        int mode;
        int run;
        const char* expected;
        int kind;
    } cases[] = {{1, 0, "TrimmingSupportAllFails", 3},
                 {1, 2, "TrimmingSupport1Fails", 3},
                 {1, 1, "TrimmingSupport2Fails", 3},
                 {3, 1, "TrimmingSupport2Fails", 3},
                 {3, 0, "TrimmingSupportAllFails", 3}};
    for (const Case& c : cases) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<TestFillet> op = Make();
        op->scripted->trim = c.run;
        // A deviation this large is there to provoke a warning about the result. The queue holding
        // exactly one id below shows that the refusal comes first and suppresses it.
        op->scripted->resultInternalNormalDeviation = 1.0;
        EXPECT_EQ(op->Execute(c.mode), 3) << c.expected;
        EXPECT_FALSE(op->GetResult()) << c.expected;
        const std::vector<std::string> ids = QueuedIds();
        EXPECT_EQ(CountOf(ids, c.expected), 1) << c.expected;
        EXPECT_EQ(ids.size(), 1u) << c.expected;
        HevKrRefPtr<HevKrErrorMessage> last = HevKrErrorMsgHandler::Instance()->GetLastMessage(0);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->GetKind(), c.kind);
    }
}

// A tri-tangent fillet whose result is a strip standing on the first
// support along y = 5: its edge there becomes the first hold curve handed to
// the run, the strip's normal the run's direction, and the continuities are
// forced to 1 with the warning. Without a tri-tangent result (no
// implementation installed) nothing is built and the build answers 3.
HevKrRefPtr<HevKrTopObject> g_triTangentResult;

// Ignores its inputs and always succeeds, handing out the strip held in g_triTangentResult. The
// strip must therefore be set before the build runs.
class ScriptedTriTangent : public HevKrTriTangentFilletImplementation {
public:
    void SetInputs(HevKrTopObject*, int, HevKrTopObject*, int, HevKrTopObject*, int) override {}
    void SetJournal(HevKrJournal*) override {}
    bool Run() override { return true; }
    int GetStatus() const override { return 0; }
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) const override { out = g_triTangentResult; }
};

// Installed as a plain function pointer, which cannot carry state of its own; this is why the
// strip travels through a global.
HevKrRefPtr<HevKrTriTangentFilletImplementation> MakeScriptedTriTangent(HevKrConfig*) {
    return HevKrRefPtr<HevKrTriTangentFilletImplementation>::Adopt(new ScriptedTriTangent());
}

TEST_F(FilletBuildTest, TheTriTangentFilletGivesTheFirstHoldCurveAndTheDirection) {
    const Krx3DPoint a(-5, 5, 0), b(5, 5, 0), c(-5, 9, 3), d(5, 9, 3);
    g_triTangentResult = UtilityTest::SurfaceBody(UtilityTest::Bilinear(a, b, c, d));
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "with a tri-tangent result" : "without an implementation");
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        InstallTriTangentFilletImplementationMaker(installed ? &MakeScriptedTriTangent : nullptr);
        HevKrRefPtr<TestFillet> op = Make();
        // The third support is what turns this build into a tri-tangent one; the operator from
        // Make has only two.
        Reference(*op, u"Surface3", AddPlane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 1, 0))));
        // Starts at 2 so that the forced value 1 can be seen and the warning has a cause.
        List(*op)->SetInt(HevKrWString(u"Continuity"), 2);
        const int code = op->Execute(1);
        EXPECT_EQ(List(*op)->GetInt(HevKrWString(u"Continuity")), 1);
        EXPECT_EQ(List(*op)->GetInt(HevKrWString(u"Continuity2")), 1);
        const std::vector<std::string> ids = QueuedIds();
        EXPECT_EQ(CountOf(ids, "TriTangentFilletWrongContinuity"), 1);
        if (!installed) {
            EXPECT_EQ(code, 3);
            // Without the strip there is neither a hold curve nor a direction, so the build stops
            // before the topology run.
            EXPECT_EQ(op->scripted->runs, 0);
            EXPECT_EQ(CountOf(ids, "TriTangentFilletNotPossible"), 1);
            continue;
        }
        EXPECT_EQ(CountOf(ids, "TriTangentFilletNotPossible"), 0);
        EXPECT_EQ(op->scripted->runs, 1);
        auto* hold = dynamic_cast<HevKrTopBody*>(op->scripted->holdCurve1.Get());
        ASSERT_NE(hold, nullptr);
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            EXPECT_LT(hold->ClosestPoint(a + (b - a) * t, nullptr, nullptr, 0.0), 1e-6) << t;
        }
        // The edges are (10, 0, 0) and (0, 4, 3), their cross product (0, -30, 40) has length 50,
        // and the unit normal is (0, -0.6, 0.8).
        Krx3DVector n = (b - a).Cross(c - a);
        n = n * (1.0 / n.Length());
        const Krx3DVector& direction = op->scripted->triTangentDirection;
        ASSERT_GT(direction.Length(), 0.0);
        // The direction may point to either side of the strip and need not have unit length, hence
        // the absolute value and the division. The assertion before it keeps the length from being
        // zero.
        EXPECT_NEAR(std::fabs(direction.Dot(n)) / direction.Length(), 1.0, 1e-9);
    }
    // The installed maker outlives this test, so it is taken out again, and the global lets go of
    // the strip.
    InstallTriTangentFilletImplementationMaker(nullptr);
    g_triTangentResult.Reset();
}

TEST_F(FilletBuildTest, RepeatedEdgeFilletPassesAreBounded) {
    // A run that never stops giving a result: the passes end after the
    // number of edges of the input plus one, with a warning.
    HevKrRefPtr<TestFillet> op = Make(1);
    List(*op)->SetBool(HevKrWString(u"EdgeFilletRunAll"), true);
    EXPECT_EQ(op->Execute(1), 0);
    EXPECT_GT(op->GetPassLimit(), 1);
    // The expected count follows the operator's own limit instead of a fixed number, so it holds
    // for inputs with other edge counts.
    EXPECT_EQ(op->scripted->runs, op->GetPassLimit() + 1);
    EXPECT_EQ(CountOf(QueuedIds(), "EdgeFilletRunAllStopped"), 1);

    // A run that gives up after three passes keeps the last result.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    HevKrRefPtr<TestFillet> finite = Make(1);
    List(*finite)->SetBool(HevKrWString(u"EdgeFilletRunAll"), true);
    finite->scripted->results = 3;
    EXPECT_EQ(finite->Execute(1), 0);
    // Three passes succeed and the fourth, refused, ends the loop. As a refused run clears its
    // results, the build must have taken the third result before asking for the fourth.
    EXPECT_EQ(finite->scripted->runs, 4);
    EXPECT_TRUE(finite->GetResult());
    EXPECT_EQ(CountOf(QueuedIds(), "EdgeFilletRunAllStopped"), 0);
}

TEST_F(FilletBuildTest, RadiiAndToolsThatCannotBeBuiltAnswer3) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Tool positions have to lie between 0 and 1 and be in ascending order. These faults and the
    // bad radii are all answered with the same message, before any run.
    struct Case {
        const char* what;
        double radius;
        double radius2;
        std::vector<double> tools;
    } cases[] = {{"NaN radius", nan, 5.0, {}},
                 {"negative radius", -5.0, 5.0, {}},
                 {"zero end radius", 5.0, 0.0, {}},
                 {"unsorted tools", 5.0, 5.0, {0.6, 0.3}},
                 {"tool beyond the end", 5.0, 5.0, {1.5}},
                 {"tool before the start", 5.0, 5.0, {-0.2}}};
    for (const Case& c : cases) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<TestFillet> op = Make();
        HevKrParList* list = List(*op);
        list->SetDouble(HevKrWString(u"Radius"), c.radius);
        list->SetDouble(HevKrWString(u"Radius2"), c.radius2);
        HevKrParArray* tools = op->FindToolArray();
        for (double t : c.tools) {
            tools->AddElement(-1, -1, false);
            HevKrRefPtr<HevKrParList> element;
            // Fetches the element just added, so each tool gets its own parameter in the order of
            // the case's list.
            tools->GetElement(tools->GetCount() - 1, element);
            element->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), t);
        }
        // In an update and in a build alike the designer is told why (a
        // build of mode 0 hands the queue on at its end).
        for (int mode : {3, 1}) {
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            EXPECT_EQ(op->Execute(mode), 3) << c.what;
            EXPECT_EQ(op->scripted->runs, 0) << c.what;
            EXPECT_FALSE(op->GetResult()) << c.what;
            EXPECT_EQ(CountOf(QueuedIds(), "InvalidRadiusSettings"), 1) << c.what << ", mode " << mode;
            EXPECT_EQ(CountOf(QueuedIds(), "InternalError"), 0) << c.what << ", mode " << mode;
        }
    }
}

TEST_F(FilletBuildTest, TolerancesThatAreNoneAreNotBuiltAndSaySo) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        // The label is there for the failure messages, since the char16_t name does not stream as
        // readable text.
        const char* label;
        const char16_t* name;
        double value;
    } cases[] = {{"ApproxTolerance 0", u"ApproxTolerance", 0.0},
                 {"ApproxTolerance NaN", u"ApproxTolerance", nan},
                 {"ApproxTolerance -0.01", u"ApproxTolerance", -0.01},
                 {"PositionTolerance 0", u"PositionTolerance", 0.0},
                 {"PositionTolerance -1", u"PositionTolerance", -1.0},
                 {"PositionTolerance inf", u"PositionTolerance", std::numeric_limits<double>::infinity()},
                 {"AssembleToleranceFactor 0", u"AssembleToleranceFactor", 0.0},
                 {"ApproxCurvatureTolerance -0.1", u"ApproxCurvatureTolerance", -0.1}};
    for (const auto& c : cases) {
        const std::string what = c.label;
        HevKrRefPtr<TestFillet> op = Make();
        // A first build on sound settings makes a result ...
        EXPECT_EQ(op->Execute(1), 0) << what;
        EXPECT_TRUE(op->GetResult()) << what;
        // Remembered so that an unchanged count after the second build proves it was refused
        // before the run.
        const int runs = op->scripted->runs;
        // ... which a build on a tolerance that is none does not keep.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        List(*op)->SetDouble(HevKrWString(c.name), c.value);
        EXPECT_EQ(op->Execute(1), 3) << what;
        EXPECT_EQ(op->scripted->runs, runs) << what;
        EXPECT_FALSE(op->GetResult()) << what;
        EXPECT_EQ(CountOf(QueuedIds(), "InvalidToleranceSettings"), 1) << what;
        EXPECT_EQ(CountOf(QueuedIds(), "InternalError"), 0) << what;
    }
}

TEST_F(FilletBuildTest, TraceCurvesFollowTheirSwitch) {
    HevKrRefPtr<TestFillet> op = Make();
    // Each line lies in one support only: the first in the plane z = 0, the second in x = 0. Were
    // the two exchanged, the first line's middle (5, 0, 0) would be 5 away from the wrong support
    // and the check would fail.
    op->scripted->contact1 = LineBody(ON_3dPoint(5, -5, 0), ON_3dPoint(5, 5, 0));
    op->scripted->contact2 = LineBody(ON_3dPoint(0, -5, 5), ON_3dPoint(0, 5, 5));
    List(*op)->SetBool(HevKrWString(u"CreateTraceCurves"), true);
    ASSERT_EQ(op->Execute(1), 0);
    // These copies keep the feature infos reachable after the inputs are emptied, so the test can
    // still ask whether the objects were deleted.
    const auto first1 = Referenced(*op, u"TraceCurve1");
    const auto first2 = Referenced(*op, u"TraceCurve2");
    ASSERT_EQ(first1.size(), 1u);
    ASSERT_EQ(first2.size(), 1u);
    // Each trace curve lies on its own support.
    EXPECT_LT(MiddleOff(first1[0], op->InputObject(u"Surface1")), 1e-6);
    EXPECT_LT(MiddleOff(first2[0], op->InputObject(u"Surface2")), 1e-6);

    // Switched off: both objects go and both inputs are emptied.
    List(*op)->SetBool(HevKrWString(u"CreateTraceCurves"), false);
    ASSERT_EQ(op->Execute(1), 0);
    EXPECT_TRUE(Referenced(*op, u"TraceCurve1").empty());
    EXPECT_TRUE(Referenced(*op, u"TraceCurve2").empty());
    EXPECT_TRUE(first1[0]->IsDeleted());
    EXPECT_TRUE(first2[0]->IsDeleted());

    // On again: new objects, referenced.
    List(*op)->SetBool(HevKrWString(u"CreateTraceCurves"), true);
    ASSERT_EQ(op->Execute(1), 0);
    const auto again = Referenced(*op, u"TraceCurve1");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_FALSE(again[0]->IsDeleted());
    // Comparing the objects tells a newly made curve from the old one brought back.
    EXPECT_NE(again[0]->GetObject(), first1[0]->GetObject());
    // A rebuild with the switch on replaces the geometry in place.
    ASSERT_EQ(op->Execute(1), 0);
    ASSERT_EQ(Referenced(*op, u"TraceCurve1").size(), 1u);
    EXPECT_FALSE(Referenced(*op, u"TraceCurve1")[0]->IsDeleted());
}

TEST_F(FilletBuildTest, SeparateTrimmedSupportsStayOnlyWithoutModifiedReferences) {
    HevKrRefPtr<TestFillet> op = Make();
    // The supports' own bodies stand for the trimmed ones, so a kept object must lie on its
    // support.
    op->scripted->trimmed1 = op->InputObject(u"Surface1");
    op->scripted->trimmed2 = op->InputObject(u"Surface2");
    op->scripted->trim = 3;
    List(*op)->SetBool(HevKrWString(u"DisassembleResult"), true);
    // An edited feature keeps "ModifyReferences" off.
    op->SetEditFlag(true);
    ASSERT_EQ(op->Execute(1), 0);
    // The test does not set this parameter itself: it reads false after an Execute with the edit
    // flag on and true after one with it off.
    EXPECT_FALSE(List(*op)->GetBool(HevKrWString(u"ModifyReferences")));
    const auto kept1 = Referenced(*op, u"TrimmedSupport1");
    const auto kept2 = Referenced(*op, u"TrimmedSupport2");
    ASSERT_EQ(kept1.size(), 1u);
    ASSERT_EQ(kept2.size(), 1u);
    EXPECT_FALSE(kept1[0]->IsDeleted());
    EXPECT_LT(MiddleOff(kept1[0], op->InputObject(u"Surface1")), 1e-6);
    // A rebuild reuses the objects.
    ASSERT_EQ(op->Execute(1), 0);
    ASSERT_EQ(Referenced(*op, u"TrimmedSupport1").size(), 1u);

    // With references modified in place the separate supports go.
    op->SetEditFlag(false);
    ASSERT_EQ(op->Execute(1), 0);
    EXPECT_TRUE(List(*op)->GetBool(HevKrWString(u"ModifyReferences")));
    EXPECT_TRUE(Referenced(*op, u"TrimmedSupport1").empty());
    EXPECT_TRUE(Referenced(*op, u"TrimmedSupport2").empty());
    EXPECT_TRUE(Referenced(*op, u"TrimmedSupport1").empty());
    // Looks the object up afresh, because the deletion may show on the info held since the first
    // build or on a new one; either is accepted.
    const auto after = HevKrFeatureInfo::FromObject(kept1[0]->GetObject());
    EXPECT_TRUE(kept1[0]->IsDeleted() || after->IsDeleted());
}

}  // namespace
