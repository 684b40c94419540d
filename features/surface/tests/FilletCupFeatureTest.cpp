// The fillet feature inside a cup, run for real: the floor z = 0 and the
// inside of a wall of radius 10 about the z axis (the half x >= 0 and the
// whole circle). A ball smaller than the wall is built even close to its
// radius; a ball larger than the wall cannot be made: the build answers 3
// with the message of a fillet that cannot be made (not an internal error)
// and leaves the supports as they were.
#include "features/surface/RynFilletOperator.h"
#include "features/surface/tests/FilletFeatureFixture.h"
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

class FilletCupFeatureTest : public fillet_feature_test::FilletFeatureDocumentTest {
protected:
    // The floor, and the wall ruled between its foot and top arcs (its
    // normal outwards: the fillet keeps the side its orientation turns).
    void AddCup(bool whole) {
        m_floor = AddFloor(kCupFeatureHalf, true, nullptr);
        const ON_Interval angles = whole ? ON_Interval(0.0, 2.0 * M_PI) : ON_Interval(-M_PI / 2, M_PI / 2);
        m_wall = AddRuledWall(kCupFeatureR, kCupFeatureH, angles, nullptr);
        ASSERT_NE(m_floor, nullptr);
        ASSERT_NE(m_wall, nullptr);
    }

    HevKrRefPtr<RynFilletOperator220> Build(double radius, int& answer) {
        HevKrRefPtr<HevKrParList> list;
        HevKrRefPtr<RynFilletOperator220> op = fillet_feature_test::MakeFilletBetween(m_floor, m_wall, list);
        fillet_feature_test::SetRollingBall(*list, radius, radius);
        // The ball inside the wall.
        list->SetBool(HevKrWString(u"OrientSurface2"), true);
        answer = fillet_feature_test::BuildOnce(*op);
        return op;
    }

    static std::string Messages() { return fillet_feature_test::PostedMessages(); }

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
            // The run names the cause itself: one box.
            EXPECT_TRUE(Posted("FilletRadiusTooLarge")) << "messages:" << Messages();
            EXPECT_FALSE(Posted("EdgeFilletNotPossible")) << "messages:" << Messages();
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
