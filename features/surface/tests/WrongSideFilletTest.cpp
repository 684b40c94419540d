// A fillet between supports that exist and cross, where no ball of its
// radius touches both on the sides their normals choose: the demo's hood and
// the side that crosses it, turned away from it (two bicubics of 6 x 6
// control points). The build answers with one message that names the cause
// and the support whose side to turn, whichever support was picked first,
// and with nothing else; with that side turned the fillet is built, by the
// same operator. Supports that do not meet keep the message that says so.
#include <gtest/gtest.h>

#include <string>

#include "features/surface/tests/FilletFeatureFixture.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkObject.h"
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
    EXPECT_EQ(messages, " InternalError");
}

}  // namespace
