// The fillet feature inside a cup, run for real: the floor z = 0 and the
// inside of a wall of radius 10 about the z axis (the half x >= 0 and the
// whole circle). A ball smaller than the wall is built even close to its
// radius; a ball larger than the wall cannot be made: the build answers 3
// with the message of a fillet that cannot be made (not an internal error)
// and leaves the supports as they were.
#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "platform/host/geometry/opennurbs_3dm_attributes.h"
#include "platform/host/geometry/opennurbs_arc.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr double kCupFeatureR = 10.0, kCupFeatureH = 30.0, kCupFeatureHalf = 15.0;

class FilletCupFeatureTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }

    // The floor, and the wall ruled between its foot and top arcs (its
    // normal outwards: the fillet keeps the side its orientation turns).
    void AddCup(bool whole) {
        ON_PlaneSurface plane(ON_Plane::World_xy);
        plane.SetExtents(0, ON_Interval(-kCupFeatureHalf, kCupFeatureHalf), true);
        plane.SetExtents(1, ON_Interval(-kCupFeatureHalf, kCupFeatureHalf), true);
        ON_Brep floor;
        floor.NewFace(plane);
        m_floor = Doc()->AddBrepObject(floor);
        const ON_Interval angles = whole ? ON_Interval(0.0, 2.0 * M_PI) : ON_Interval(-M_PI / 2, M_PI / 2);
        ON_ArcCurve foot(ON_Arc(ON_Circle(ON_3dPoint(0, 0, 0), kCupFeatureR), angles));
        ON_ArcCurve top(ON_Arc(ON_Circle(ON_3dPoint(0, 0, kCupFeatureH), kCupFeatureR), angles));
        std::unique_ptr<ON_NurbsSurface> wall(ON_NurbsSurface::CreateRuledSurface(foot, top));
        ASSERT_TRUE(wall);
        ON_Brep brep;
        brep.NewFace(*wall);
        m_wall = Doc()->AddBrepObject(brep);
        ASSERT_NE(m_floor, nullptr);
        ASSERT_NE(m_wall, nullptr);
    }

    HevKrRefPtr<RynFilletOperator220> Build(double radius, int& answer) {
        HevKrRefPtr<RynFilletOperator220> op = MakeFilletOperator220(0);
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        op->FindInput(u"Surface1")->SetFeatureInfos({HevKrFeatureInfo::FromObject(m_floor)});
        op->FindInput(u"Surface2")->SetFeatureInfos({HevKrFeatureInfo::FromObject(m_wall)});
        list->SetDouble(HevKrWString(u"Radius"), radius);
        list->SetDouble(HevKrWString(u"Radius2"), radius);
        list->SetInt(HevKrWString(u"Continuity"), 1);
        list->SetInt(HevKrWString(u"Continuity2"), 1);
        // The ball inside the wall.
        list->SetBool(HevKrWString(u"OrientSurface2"), true);
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        op->CreateTopOperator();
        answer = op->Execute(1);
        return op;
    }

    static std::string Messages() {
        std::ostringstream out;
        HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
        for (int i = 0; i < handler->GetMessageCount(); ++i) out << ' ' << handler->GetMessage(i)->GetId();
        return out.str();
    }

    static bool Posted(const std::string& id) {
        HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
        for (int i = 0; i < handler->GetMessageCount(); ++i) {
            if (id == handler->GetMessage(i)->GetId()) return true;
        }
        return false;
    }

    const CRhinoObject* m_floor = nullptr;
    const CRhinoObject* m_wall = nullptr;
};

}  // namespace

TEST_F(FilletCupFeatureTest, ABallLargerThanTheWallCannotBeMade) {
    for (bool whole : {false, true}) {
        for (double r : {10.5, 12.0}) {
            SCOPED_TRACE(testing::Message() << (whole ? "whole" : "half") << " wall, r = " << r);
            AddCup(whole);
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            int answer = -1;
            HevKrRefPtr<RynFilletOperator220> op = Build(r, answer);
            EXPECT_EQ(answer, 3);
            EXPECT_TRUE(Posted("EdgeFilletNotPossible")) << "messages:" << Messages();
            EXPECT_FALSE(Posted("InternalError")) << "messages:" << Messages();
            HevKrTopFilletOperator* top = op->GetTopFilletOperator();
            ASSERT_NE(top, nullptr);
            EXPECT_TRUE(top->ballNotClear);
            EXPECT_FALSE(top->support1Trimmed);
            EXPECT_FALSE(top->support2Trimmed);
            EXPECT_FALSE(op->GetResult());
        }
    }
}

TEST_F(FilletCupFeatureTest, ABallSmallerThanTheWallIsBuilt) {
    for (bool whole : {false, true}) {
        for (double r : {7.5, 8.0, 9.5}) {
            SCOPED_TRACE(testing::Message() << (whole ? "whole" : "half") << " wall, r = " << r);
            AddCup(whole);
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            int answer = -1;
            HevKrRefPtr<RynFilletOperator220> op = Build(r, answer);
            EXPECT_EQ(answer, 0) << "messages:" << Messages();
            EXPECT_FALSE(Posted("InternalError")) << "messages:" << Messages();
            EXPECT_FALSE(Posted("EdgeFilletNotPossible")) << "messages:" << Messages();
        }
    }
}
