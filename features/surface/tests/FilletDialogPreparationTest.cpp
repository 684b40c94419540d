// The preparation of the fillet for its dialog: the side of the pick point,
// the placements of the support tools, orientations, spine warnings and the
// edge fillet that cannot be made.
#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "topology/HevKrJournal.h"
#include "kernel/curves/KrxCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

int Count(const std::string& id) {
    int n = 0;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        n += id == handler->GetMessage(i)->GetId() ? 1 : 0;
    }
    return n;
}

class FilletPreparationTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }

    HevKrRefPtr<HevKrTopObject> Plane(const ON_Plane& plane, double half = 10.0) {
        ON_PlaneSurface surface(plane);
        surface.SetExtents(0, ON_Interval(-half, half), true);
        surface.SetExtents(1, ON_Interval(-half, half), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return HevKrFeatureInfo::FromObject(Doc()->AddBrepObject(brep))->GetTopObject();
    }

    static HevKrRefPtr<RynFilletOperator220> Make(int mode) {
        HevKrRefPtr<RynFilletOperator220> op = MakeFilletOperator220(mode);
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        op->CreateTopOperator();
        return op;
    }

    struct Outcome {
        std::vector<RynFilletToolData> tools;
        int orientation1 = 0;
        int orientation2 = 0;
        bool singleSpan = false;
    };

    static Outcome Prepare(RynFilletOperator220& op, const HevKrRefPtr<HevKrTopObject>& s1,
                           const HevKrRefPtr<HevKrTopObject>& s2, const Krx3DPoint* pick1,
                           const HevKrRefPtr<HevKrTopObject>& spine = HevKrRefPtr<HevKrTopObject>(),
                           bool inputsChanged = false, int orientation1 = 1, int orientation2 = 1) {
        Outcome out;
        out.orientation1 = orientation1;
        out.orientation2 = orientation2;
        HevKrRefPtr<HevKrTopObject> result;
        bool flag = false;
        op.CreateDefaults(result, s1, s2, HevKrRefPtr<HevKrTopObject>(), HevKrRefPtr<HevKrTopObject>(), spine,
                          false, false, inputsChanged, out.orientation1, out.orientation2, 5.0, 5.0, flag, out.tools,
                          out.singleSpan, true, pick1, nullptr);
        return out;
    }
};

TEST_F(FilletPreparationTest, ThePickPointDecidesWhichSupportToolFollowsIt) {
    const ON_Plane floor(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1));
    // The wall stands at x = 20, away from where the pick points are.
    const ON_Plane wall(ON_3dPoint(20, 0, 0), ON_3dVector(1, 0, 0));
    struct Case {
        const char* what;
        bool second;
        Krx3DPoint pick;
        int side;
    } cases[] = {
        {"0.0005 off the only support", false, Krx3DPoint(3, 4, 0.0005), 1},
        {"nearer the floor", true, Krx3DPoint(19.995, 4, 0.002), 1},
        {"equal distances", true, Krx3DPoint(19.995, 4, 0.005), 2},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<RynFilletOperator220> op = Make(0);
        HevKrRefPtr<HevKrTopObject> s1 = Plane(floor, 30.0);
        HevKrRefPtr<HevKrTopObject> s2 = c.second ? Plane(wall, 30.0) : HevKrRefPtr<HevKrTopObject>();
        Outcome out = Prepare(*op, s1, s2, &c.pick);
        ASSERT_EQ(out.tools.size(), c.second ? 2u : 1u) << c.what;
        // The following tool sits at the pick point's foot on its support;
        // the other one at its support's representative point.
        const RynFilletToolData& follower = out.tools[c.side - 1];
        auto* body = dynamic_cast<HevKrTopBody*>((c.side == 1 ? s1 : s2).Get());
        Krx3DPoint foot;
        Krx3DVector direction;
        body->ClosestPoint(c.pick, &foot, &direction, 0.0);
        EXPECT_LT((follower.point - foot).Length(), 1e-9) << c.what;
        EXPECT_LT((follower.point - c.pick).Length(), 0.0051) << c.what;
        if (c.second) {
            // The other tool: on the wall (no pick point of its own) the
            // wall's representative point; on the floor the foot of the
            // floor's own pick point, which is the same point.
            const RynFilletToolData& other = out.tools[2 - c.side];
            auto* otherBody = dynamic_cast<HevKrTopBody*>((c.side == 1 ? s2 : s1).Get());
            Krx3DPoint expected;
            Krx3DVector normal;
            if (c.side == 1) {
                otherBody->GetMidPoint(expected, normal);
            } else {
                otherBody->ClosestPoint(c.pick, &expected, &normal, 0.0);
            }
            EXPECT_LT((other.point - expected).Length(), 1e-9) << c.what;
        }
    }
}

TEST_F(FilletPreparationTest, UnknownOrientationsAreFilledAndMinusOneReversesTheTool) {
    const ON_Plane floor(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1));
    const ON_Plane wall(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0));
    HevKrRefPtr<RynFilletOperator220> op = Make(0);
    HevKrRefPtr<HevKrTopObject> s1 = Plane(floor);
    HevKrRefPtr<HevKrTopObject> s2 = Plane(wall);
    Outcome reversed = Prepare(*op, s1, s2, nullptr, HevKrRefPtr<HevKrTopObject>(), false, -1, 1);
    Outcome plain = Prepare(*op, s1, s2, nullptr, HevKrRefPtr<HevKrTopObject>(), false, 1, 1);
    ASSERT_EQ(reversed.tools.size(), 2u);
    ASSERT_EQ(plain.tools.size(), 2u);
    EXPECT_LT((reversed.tools[0].direction + plain.tools[0].direction).Length(), 1e-12);
    EXPECT_LT((reversed.tools[1].direction - plain.tools[1].direction).Length(), 1e-12);
    // 2 and 5 are no orientation: each comes back as the operator's own choice.
    for (int code : {2, 5}) {
        SCOPED_TRACE(code);
        Outcome filled = Prepare(*op, s1, s2, nullptr, HevKrRefPtr<HevKrTopObject>(), false, code, 1);
        EXPECT_TRUE(filled.orientation1 == 1 || filled.orientation1 == -1);
        int expected1 = 0;
        int expected2 = 1;
        op->GetTopFilletOperator()->ComputeOrientations(expected1, expected2);
        EXPECT_EQ(filled.orientation1, expected1);
        EXPECT_EQ(filled.orientation2, 1);
        // Two single plane patches are single-span supports.
        EXPECT_TRUE(filled.singleSpan);
    }
}

// With a preview and no spine curve, a fillet that counts as variable (a
// law of three values: one tool between the ends) gets an implicit spine,
// derived from the supports: a curve along the planes' common edge, in the
// plane y = z that halves the corner (equal end radii). A law of two values
// with the dialog's variable state off gets none, and neither does a law of
// three values without a preview.
TEST_F(FilletPreparationTest, AVariableLawWithoutSpineGetsAnImplicitSpine) {
    struct Case {
        const char* what;
        bool tool;
        bool preview;
    } cases[] = {{"three values", true, true}, {"two values", false, true}, {"no preview", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrRefPtr<RynFilletOperator220> op = Make(0);
        HevKrParList* list = op->GetParameterList();
        list->SetBool(HevKrWString(u"TrimOption"), false);
        list->SetBool(HevKrWString(u"TrimOption2"), false);
        if (c.tool) {
            HevKrParArray* tools = op->FindToolArray();
            tools->AddElement(-1, -1, false);
            HevKrRefPtr<HevKrParList> element;
            ASSERT_TRUE(tools->GetElement(0, element));
            element->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), 0.5);
            element->SetDouble(HevKrWString(u"FlangeToolLength"), 6.0);
        }
        std::vector<double> parameters, radii;
        op->GetRadiusLaw(parameters, radii);
        ASSERT_EQ(radii.size(), c.tool ? 3u : 2u);
        // The floor z = 0 and the wall y = 0 over x in [0, 20], kept
        // towards +z and +y; a stored result stands for the preview.
        HevKrRefPtr<HevKrTopObject> floor = Plane(ON_Plane(ON_3dPoint(10, 10, 0), ON_3dVector(0, 0, 1)));
        HevKrRefPtr<HevKrTopObject> wall = Plane(ON_Plane(ON_3dPoint(10, 0, 10), ON_3dVector(0, 1, 0)));
        if (c.preview) {
            op->SetResult(HevKrRefPtr<HevKrTopObject>(Plane(ON_Plane(ON_3dPoint(10, 30, 30), ON_3dVector(0, 1, 1)))));
        }
        Prepare(*op, floor, wall, nullptr);
        // The implicit spine is the topology operator's second spine.
        HevKrTopFilletOperator::ObjectHolder spine;
        op->GetTopFilletOperator()->GetSecondSpine(spine);
        if (!(c.tool && c.preview)) {
            EXPECT_FALSE(spine);
            continue;
        }
        auto* body = dynamic_cast<HevKrTopBody*>(spine.Get());
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetDimensionKind(), 1);
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesWithSenses(edges, 0);
        ASSERT_FALSE(edges.empty());
        double lo = 1e300, hi = -1e300;
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            HevKrRefPtr<KrxCurve> curve;
            edge->GetKernelCurve(curve, true);
            ASSERT_TRUE(curve);
            for (int i = 0; i <= 20; ++i) {
                const double t =
                    curve->GetStartParameter() + (curve->GetEndParameter() - curve->GetStartParameter()) * i / 20.0;
                double p[3] = {0, 0, 0};
                curve->Evaluate(t, p);
                EXPECT_NEAR(p[1], p[2], 1e-3) << "at x = " << p[0];
                EXPECT_GT(p[1], 0.0) << "at x = " << p[0];
                lo = std::min(lo, p[0]);
                hi = std::max(hi, p[0]);
            }
        }
        EXPECT_GT(hi - lo, 10.0);
    }
}

TEST_F(FilletPreparationTest, SpineTighterThanTheRadiusIsReportedOnce) {
    // The spine's largest curvature 0.1 (admissible radius 10) against law
    // radii 12 and 10, and 0.25 (admissible radius 4) against 5 and 4.
    struct Case {
        double curvature;
        double radius;
        int expected;
    } cases[] = {{0.1, 12.0, 1}, {0.1, 10.0, 0}, {0.25, 5.0, 1}, {0.25, 4.0, 0}};
    for (const Case& c : cases) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<RynFilletOperator220> op = Make(0);
        op->GetParameterList()->SetDouble(HevKrWString(u"Radius"), c.radius);
        op->GetParameterList()->SetDouble(HevKrWString(u"Radius2"), c.radius);
        HevKrRefPtr<HevKrTopObject> spine =
            HevKrFeatureInfo::FromObject(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)))->GetTopObject();
        op->GetTopFilletOperator()->SetInput(spine);
        op->GetTopFilletOperator()->spineMaxCurvature = c.curvature;
        Prepare(*op, Plane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))),
                Plane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 1, 0))), nullptr, spine);
        EXPECT_EQ(Count("SpineCurvatureViolation"), c.expected) << c.curvature << " " << c.radius;
        EXPECT_EQ(Count("SpineHasTangentErrors"), 0);
    }
}

TEST_F(FilletPreparationTest, EdgeFilletWithoutSecondSupportOnlyWhenInputsChanged) {
    for (bool changed : {true, false}) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<RynFilletOperator220> op = Make(1);
        Prepare(*op, Plane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))), HevKrRefPtr<HevKrTopObject>(),
                nullptr, HevKrRefPtr<HevKrTopObject>(), changed);
        EXPECT_EQ(Count("EdgeFilletNotPossible"), changed ? 1 : 0);
    }
}

TEST_F(FilletPreparationTest, TimingLinesOnceSwitchedOnStayOn) {
    auto prepare = [&](bool timing) {
        HevKrRefPtr<RynFilletOperator220> op = Make(0);
        op->GetParameterList()->SetBool(HevKrWString(u"TimeMeasurement"), timing);
        testing::internal::CaptureStdout();
        Prepare(*op, Plane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))),
                Plane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0))), nullptr);
        return testing::internal::GetCapturedStdout();
    };
    // Another test of this process may have switched it on already: only
    // check the silent call when it has not.
    const std::string quiet = prepare(false);
    const bool alreadyOn = quiet.find(" End CreateDefaults") != std::string::npos;
    if (!alreadyOn) {
        EXPECT_TRUE(quiet.empty());
    }
    const std::string timed = prepare(true);
    EXPECT_NE(timed.find(" After SetInput     : "), std::string::npos);
    EXPECT_NE(timed.find(" End CreateDefaults     : "), std::string::npos);
    // Later calls print whatever their own switch says.
    const std::string later = prepare(false);
    EXPECT_NE(later.find(" After SetInput     : "), std::string::npos);
    EXPECT_NE(later.find(" End CreateDefaults     : "), std::string::npos);
}

}  // namespace
