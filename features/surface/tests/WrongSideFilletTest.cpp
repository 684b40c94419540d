// A fillet between supports that exist and cross, where no ball of its
// radius touches both on the sides their normals choose: the demo's hood and
// the side that crosses it, turned away from it (two bicubics of 6 x 6
// control points). The build answers with one message that names the cause
// and the support whose side to turn, whichever support was picked first,
// and with nothing else; with that side turned the fillet is built, by the
// same operator. Supports that do not meet keep the message that says so.
#include <gtest/gtest.h>

#include <string>
#include <cmath>
#include <memory>

#include "features/surface/tests/FilletFeatureFixture.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/base/opennurbs_xform.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace {

using fillet_feature_test::BuildOnce;
using fillet_feature_test::MakeFilletBetween;
using fillet_feature_test::PostedMessages;

class FilletTurnedSideTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        ASSERT_TRUE(orvane_demo::BuildHoodSideDocument(*Doc()));
        for (const CRhinoObject* o : Doc()->ObjectTable()) {
            if (o->Attributes().Name() == ON_wString(u"Hood")) m_hood = o;
            if (o->Attributes().Name() == ON_wString(u"Side")) m_side = o;
        }
        ASSERT_NE(m_hood, nullptr);
        ASSERT_NE(m_side, nullptr);
    }
    // The fillet of radius 4 at the dialog's default continuity between the
    // supports, with their sides as given; its build's answer and messages.
    int Build(const CRhinoObject* first, const CRhinoObject* second, bool invert1, bool invert2,
              std::string& messages, HevKrRefPtr<RynFilletOperator220>* kept = nullptr) {
        HevKrRefPtr<HevKrParList> list;
        HevKrRefPtr<RynFilletOperator220> op = MakeFilletBetween(first, second, list);
        list->SetDouble(HevKrWString(u"Radius"), 4.0);
        list->SetDouble(HevKrWString(u"Radius2"), 4.0);
        list->SetBool(HevKrWString(u"OrientSurface1"), invert1);
        list->SetBool(HevKrWString(u"OrientSurface2"), invert2);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const int code = BuildOnce(*op);
        messages = PostedMessages();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        if (kept != nullptr) *kept = op;
        return code;
    }
    const CRhinoObject* m_hood = nullptr;
    const CRhinoObject* m_side = nullptr;
};

TEST_F(FilletTurnedSideTest, TheBuildNamesTheSupportWhoseSideToTurnAndNothingElse) {
    struct Case {
        const char* what;
        bool hoodFirst;
        const char* message;
    } cases[] = {
        {"hood first", true, " NoBallOnTheSidesTurnSupport2"},
        {"side first", false, " NoBallOnTheSidesTurnSupport1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string messages;
        HevKrRefPtr<RynFilletOperator220> op;
        EXPECT_EQ(Build(c.hoodFirst ? m_hood : m_side, c.hoodFirst ? m_side : m_hood, false, false, messages, &op), 3);
        EXPECT_EQ(messages, c.message);
        HevKrRefPtr<HevKrTopObject> result;
        op->GetTopOperatorResult(result);
        EXPECT_FALSE(result) << "the run that found the side left its fillet behind";
        // The advice taken on the same operator: the fillet is built.
        op->GetParameterList()->SetBool(HevKrWString(c.hoodFirst ? u"OrientSurface2" : u"OrientSurface1"), true);
        EXPECT_EQ(BuildOnce(*op), 0) << PostedMessages();
        EXPECT_TRUE(op->GetResult());
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    // Both sides turned, the ball rolls below the hood: built, nothing said.
    std::string messages;
    EXPECT_EQ(Build(m_hood, m_side, true, true, messages), 0);
    EXPECT_EQ(messages, "");
}

TEST_F(FilletTurnedSideTest, SupportsThatDoNotMeetAreNotToldToTurnASide) {
    // The side moved 200 away from the hood: no side makes a fillet.
    ON_Brep moved(*ON_Brep::Cast(m_side->Geometry()));
    moved.Transform(ON_Xform::TranslationTransformation(ON_3dVector(0.0, 200.0, 0.0)));
    const CRhinoObject* far = Doc()->AddBrepObject(moved);
    ASSERT_NE(far, nullptr);
    std::string messages;
    EXPECT_EQ(Build(m_hood, far, false, false, messages), 3);
    // The run says why itself, and nothing else is said.
    EXPECT_EQ(messages, " FilletNoBallBetweenSupports");
}

}  // namespace

namespace {

// A plate z = 0 over [-100, 100]^2 and, as one object, a box's two sides
// joined along their common edge, which rises from the origin leaning over
// +x by `lean` degrees: the side y = 0 from x = -100 to that edge (normal
// +y) and the side from the edge back to y = -100 (normal about +x).
class LeaningBoxFilletTest : public fillet_feature_test::FilletFeatureDocumentTest {
protected:
    static ON_NurbsSurface Bilinear(const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c,
                                    const ON_3dPoint& d) {
        // Corners (0, 0), (1, 0), (0, 1), (1, 1) of the patch.
        ON_NurbsSurface s(3, false, 2, 2, 2, 2);
        for (int dir = 0; dir < 2; ++dir) {
            s.SetKnot(dir, 0, 0.0);
            s.SetKnot(dir, 1, 1.0);
        }
        s.SetCV(0, 0, a);
        s.SetCV(1, 0, b);
        s.SetCV(0, 1, c);
        s.SetCV(1, 1, d);
        return s;
    }
    void Build(double lean) {
        const double t = std::tan(lean * M_PI / 180.0);
        ON_Brep plate;
        ASSERT_TRUE(plate.NewFace(Bilinear(ON_3dPoint(-100, -100, 0), ON_3dPoint(100, -100, 0),
                                           ON_3dPoint(-100, 100, 0), ON_3dPoint(100, 100, 0))));
        m_plate = Doc()->AddBrepObject(plate);
        ON_Brep upright, leaning;
        // u along x, v up: the normal x cross z = -y; turned to +y by
        // running u backwards.
        ASSERT_TRUE(upright.NewFace(Bilinear(ON_3dPoint(0, 0, 0), ON_3dPoint(-100, 0, 0),
                                             ON_3dPoint(100 * t, 0, 100), ON_3dPoint(-100, 0, 100))));
        // u along -y from the edge, v up: (-y) cross z = -x; turned by
        // running u from y = -100 to the edge.
        ASSERT_TRUE(leaning.NewFace(Bilinear(ON_3dPoint(0, -100, 0), ON_3dPoint(0, 0, 0),
                                             ON_3dPoint(100 * t, -100, 100), ON_3dPoint(100 * t, 0, 100))));
        ON_SimpleArray<ON_Brep*> pieces;
        pieces.Append(&upright);
        pieces.Append(&leaning);
        std::unique_ptr<ON_Brep> sides(RhinoJoinBreps(pieces, 0.001));
        ASSERT_TRUE(sides);
        ASSERT_EQ(sides->m_F.Count(), 2);
        m_sides = Doc()->AddBrepObject(*sides);
        ASSERT_NE(m_plate, nullptr);
        ASSERT_NE(m_sides, nullptr);
    }
    const CRhinoObject* m_plate = nullptr;
    const CRhinoObject* m_sides = nullptr;
};

// The tangent corners of the leaning box, upright and leaning by 3 and 8
// degrees, are built, and so are the curvature-continuous ones leaning by 8
// degrees either way and back by 3 and 5 (their strips' contacts ending
// apart on the sides' edge, the sections arriving nearly along it).
TEST_F(LeaningBoxFilletTest, EveryLeaningCornerIsBuilt) {
    struct Case {
        double lean;
        int continuity;
        bool built;
    };
    for (const Case& c : {Case{0.0, 1, true}, Case{3.0, 1, true}, Case{8.0, 1, true}, Case{8.0, 2, true},
                          Case{-8.0, 2, true}, Case{-5.0, 2, true}, Case{-3.0, 2, true}}) {
        const double lean = c.lean;
        SCOPED_TRACE(testing::Message() << "lean " << lean << ", continuity " << c.continuity);
        Build(lean);
        if (HasFatalFailure()) return;
        const unsigned int plateSerial = m_plate->RuntimeSerialNumber();
        const unsigned int sidesSerial = m_sides->RuntimeSerialNumber();
        HevKrRefPtr<HevKrParList> list;
        HevKrRefPtr<RynFilletOperator220> op = fillet_feature_test::MakeFilletBetween(m_plate, m_sides, list);
        fillet_feature_test::SetRollingBall(*list, 5.0, 5.0);
        list->SetInt(HevKrWString(u"Continuity"), c.continuity);
        list->SetInt(HevKrWString(u"Continuity2"), c.continuity);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const int code = fillet_feature_test::BuildOnce(*op);
        const std::string messages = fillet_feature_test::PostedMessages();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        if (c.built) {
            EXPECT_EQ(code, 0) << messages;
            EXPECT_TRUE(op->GetResult());
        } else {
            EXPECT_EQ(code, 3);
            EXPECT_EQ(messages, " FilletCornerNotClosedForCurvature");
            EXPECT_FALSE(op->GetResult());
            EXPECT_EQ(m_plate->RuntimeSerialNumber(), plateSerial);
            EXPECT_EQ(m_sides->RuntimeSerialNumber(), sidesSerial);
            EXPECT_FALSE(m_plate->IsDeleted());
            EXPECT_FALSE(m_sides->IsDeleted());
        }
    }
}

}  // namespace

namespace {

// Leaning the box by small steps either way moves where the strips' contacts
// end on the sides' edge: at every lean the tangent and the curvature-
// continuous corner are built, whatever short edge the join of the fillet to
// its supports collapses there.
TEST_F(LeaningBoxFilletTest, CornersAreBuiltAtEveryLeanInSmallSteps) {
    std::vector<double> leans;
    for (double lean = -5.0; lean <= -1.0 + 1e-9; lean += 0.5) leans.push_back(lean);
    for (double lean = 1.0; lean <= 8.0 + 1e-9; lean += 0.5) leans.push_back(lean);
    for (const int continuity : {2, 1}) {
        for (const double lean : leans) {
            SCOPED_TRACE(testing::Message() << "lean " << lean << ", continuity " << continuity);
            Build(lean);
            if (HasFatalFailure()) return;
            HevKrRefPtr<HevKrParList> list;
            HevKrRefPtr<RynFilletOperator220> op = fillet_feature_test::MakeFilletBetween(m_plate, m_sides, list);
            fillet_feature_test::SetRollingBall(*list, 5.0, 5.0);
            list->SetInt(HevKrWString(u"Continuity"), continuity);
            list->SetInt(HevKrWString(u"Continuity2"), continuity);
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            const int code = fillet_feature_test::BuildOnce(*op);
            const std::string messages = fillet_feature_test::PostedMessages();
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            EXPECT_EQ(code, 0) << messages;
            EXPECT_TRUE(op->GetResult());
        }
    }
}

// Where no curvature-continuous section fits between the plate and the
// sides (radius 80 on the box 100 high, leaning back by 3 and 5 degrees),
// the build answers with one reason, that the radius is too large, and with
// nothing else, however the fillet's ends are set (the boundary modes the
// dialog offers, with and without the geometric trim at the ends): never a
// warning about an end it could not cut first, no second box saying the
// feature failed, no result, and both supports stay in the document as they
// were.
TEST_F(LeaningBoxFilletTest, ACurvatureContinuousFilletThatFitsNoBallIsRefusedWithItsCauseWhateverTheEnds) {
    struct Ends {
        int mode;
        bool geometric;
    };
    for (const double lean : {-3.0, -5.0}) {
        for (const Ends ends : {Ends{1, false}, Ends{2, false}, Ends{2, true}, Ends{0, true}}) {
            SCOPED_TRACE(testing::Message() << "lean " << lean << ", boundary mode " << ends.mode
                                            << (ends.geometric ? ", geometric trim" : ""));
            Build(lean);
            if (HasFatalFailure()) return;
            const unsigned int plateSerial = m_plate->RuntimeSerialNumber();
            const unsigned int sidesSerial = m_sides->RuntimeSerialNumber();
            HevKrRefPtr<HevKrParList> list;
            HevKrRefPtr<RynFilletOperator220> op = fillet_feature_test::MakeFilletBetween(m_plate, m_sides, list);
            fillet_feature_test::SetRollingBall(*list, 80.0, 80.0);
            list->SetInt(HevKrWString(u"Continuity"), 2);
            list->SetInt(HevKrWString(u"Continuity2"), 2);
            for (const char16_t* key : {u"BoundaryMode", u"BoundaryMode2"}) list->SetInt(HevKrWString(key), ends.mode);
            for (const char16_t* key : {u"GeometricTrim", u"GeometricTrim2"}) {
                list->SetBool(HevKrWString(key), ends.geometric);
            }
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            const int code = fillet_feature_test::BuildOnce(*op);
            const std::string messages = fillet_feature_test::PostedMessages();
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            EXPECT_EQ(code, 3);
            EXPECT_EQ(messages, " RadiusTooLargeForSupports");
            EXPECT_FALSE(op->GetResult());
            EXPECT_EQ(m_plate->RuntimeSerialNumber(), plateSerial);
            EXPECT_EQ(m_sides->RuntimeSerialNumber(), sidesSerial);
            EXPECT_FALSE(m_plate->IsDeleted());
            EXPECT_FALSE(m_sides->IsDeleted());
        }
    }
}

}  // namespace
