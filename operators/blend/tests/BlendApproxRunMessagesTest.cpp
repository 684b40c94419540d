// The messages of the approximation run: alignment warnings from the
// segments' approach states, orientation messages from segments that leave
// no surface, a run without segments that stays silent, and the timing
// lines.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendSegment.h"

namespace {

using SurfaceList = HevKrBlendApprox::SurfaceList;
using CurveList = HevKrBlendApprox::CurveList;

// An approximation whose segment building hands out empty segments with the
// given approach states.
class ScriptedApprox : public HevKrBlendApprox310 {
public:
    // All inputs are empty and the configuration is null; what a run sees comes from the
    // BuildSegments override, which Approximate calls to get its segments. A test therefore sets
    // the number of segments and their approach states here, sets modes and continuities on the
    // object, and reads the outcome from the message handler.
    ScriptedApprox(int segmentCount, int state1, int state2)
        : HevKrBlendApprox310(SurfaceList(), {}, {}, {}, {}, CurveList(), {}, {}, SurfaceList(), 1, {}, CurveList(),
                              {}, {}, SurfaceList(), 1, {}, HevKrRefPtr<HevKrConfig>()),
          m_count(segmentCount), m_state1(state1), m_state2(state2) {}
    // A run may call this more than once. The list is cleared first so that segments do not pile
    // up, and the call counter lets tests check how often it happened.
    int BuildSegments(int) override {
        ++built;
        segments.clear();
        for (int k = 0; k < m_count; ++k) {
            HevKrRefPtr<HevKrBlendSegment> segment;
            MakeBlendSegment(segment, config);
            segment->m_ApproachState1 = m_state1;
            segment->m_ApproachState2 = m_state2;
            segments.push_back(segment);
        }
        // One code per junction, so one fewer than the segments. The test for zero keeps -1 from
        // being converted to a huge unsigned size.
        junctionCodes.assign(m_count > 0 ? m_count - 1 : 0, 1);
        return static_cast<int>(segments.size());
    }
    int built = 0;

private:
    int m_count;
    int m_state1;
    int m_state2;
};

// Returns the matching ids in the handler's order, duplicates included. The prefix lets a test
// look at one family of messages while others from the same run are present.
std::vector<std::string> PostedIds(const char* prefix) {
    std::vector<std::string> ids;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        const std::string id = handler->GetMessage(i)->GetId();
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // starts-with test.
        if (id.rfind(prefix, 0) == 0) {
            ids.push_back(id);
        }
    }
    return ids;
}

// The message handler is one instance shared by the whole process, so messages left by one test
// would be counted in the next. It is emptied on both sides of each test.
class BlendApproxRunMessages : public ::testing::Test {
protected:
    void SetUp() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }
};

TEST_F(BlendApproxRunMessages, AlignmentTable) {
    struct Row {
        int blendMode1, blendMode2, continuity1, continuity2, state1, state2;
        const char* expected;  // null: no alignment message
    };
    // In these rows a side is reported when its blend mode is 0, its continuity is 1 and its
    // approach state is 2. Both sides together give the one combined id. In the fifth row mode 2
    // takes side 1 out, which leaves side 2; in the sixth, side 1 fails by continuity and side 2
    // by mode.
    const Row rows[] = {
        {0, 0, 1, 1, 2, 2, "Alignment12violated"},
        {0, 0, 1, 1, 2, 0, "Alignment1violated"},
        {0, 0, 1, 0, 2, 2, "Alignment1violated"},
        {0, 0, 1, 1, 0, 2, "Alignment2violated"},
        {2, 0, 1, 1, 2, 2, "Alignment2violated"},
        {0, 2, 0, 1, 2, 2, nullptr},
        {1, 1, 1, 1, 2, 2, nullptr},
        {0, 0, 1, 1, 1, 1, nullptr},
    };
    for (const Row& r : rows) {
        // SetUp runs once per test and not per row, so the messages of the row before must be
        // removed here.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<ScriptedApprox> approx = HevKrRefPtr<ScriptedApprox>::Adopt(new ScriptedApprox(2, r.state1, r.state2));
        approx->blendMode1 = r.blendMode1;
        approx->blendMode2 = r.blendMode2;
        approx->SetContinuities(r.continuity1, r.continuity2);
        approx->Approximate(0);
        const std::vector<std::string> ids = PostedIds("Alignment");
        if (r.expected == nullptr) {
            // The streamed text is evaluated on failure alone, when the list has an entry, so
            // front() is not called on an empty list.
            EXPECT_TRUE(ids.empty()) << ids.front();
        } else {
            // Exactly one message is expected even when both sides are violated, and the check
            // guards the access to ids[0].
            ASSERT_EQ(ids.size(), 1u) << r.expected;
            EXPECT_EQ(ids[0], r.expected);
        }
    }
}

TEST_F(BlendApproxRunMessages, SegmentsWithoutSurfaceAreReported) {
    // Segments without blend points give no section and no surface: the
    // run says that the result is missing, more severely in run modes 2
    // and 3.
    for (const int runMode : {0, 1, 2, 3}) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        // Approach states of 0 keep alignment messages out, so the orientation message can be
        // expected in first place.
        HevKrRefPtr<ScriptedApprox> approx = HevKrRefPtr<ScriptedApprox>::Adopt(new ScriptedApprox(2, 0, 0));
        EXPECT_FALSE(approx->Approximate(runMode));
        EXPECT_TRUE(approx->resultSurfaces.empty());
        // Segments may be built again during a run; the bound makes sure that the repetition ends.
        EXPECT_LE(approx->built, 10);
        HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
        ASSERT_GT(handler->GetMessageCount(), 0);
        EXPECT_STREQ(handler->GetMessage(0)->GetId(), "NoResultDueToOrientation");
        EXPECT_STREQ(handler->GetMessage(0)->GetGroup(), "ZorBlendDlgWnd");
        // Kind 2 is expected for run modes 0 and 1, kind 3 for 2 and 3.
        EXPECT_EQ(handler->GetMessage(0)->GetKind(), runMode >= 2 ? 3 : 2);
        EXPECT_TRUE(PostedIds("ReducedResult").empty());
    }
}

TEST_F(BlendApproxRunMessages, NoSegmentMeansNoResultAndNoMessage) {
    // States of 2 with blend modes of 0 are what the alignment table reports for existing
    // segments. With none built, even these must post nothing.
    HevKrRefPtr<ScriptedApprox> approx = HevKrRefPtr<ScriptedApprox>::Adopt(new ScriptedApprox(0, 2, 2));
    approx->blendMode1 = approx->blendMode2 = 0;
    // The timing lines show how far the run came before it stopped.
    approx->timeMeasurement = true;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(approx->Approximate(2));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(approx->built, 1);
    EXPECT_TRUE(approx->resultSurfaces.empty());
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
    // Only the first trace: the run ends before any other step.
    EXPECT_TRUE(std::regex_match(printed, std::regex("   Approx120    1 : +[0-9.]+,  +[0-9.]+\n"))) << printed;
}

TEST_F(BlendApproxRunMessages, TimingLinesAsSpelled) {
    HevKrRefPtr<ScriptedApprox> approx = HevKrRefPtr<ScriptedApprox>::Adopt(new ScriptedApprox(1, 0, 0));
    approx->timeMeasurement = true;
    approx->SetContinuities(2, 2);  // a single pass
    testing::internal::CaptureStdout();
    approx->Approximate(0);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Leading spaces may vary in number, but five decimals are required, as in "  0.01234".
    const std::string number = " +[0-9]+\\.[0-9]{5}";
    std::string pattern;
    for (const char* line : {"   Approx120    1 :", "   Approx120    2 :", "   Approx120    3 :", "   Approx120    4 :",
                             "   Approx120    5 :", "   Approx120    6 :", "   Fitter120    7 :", "   Improver     8 :",
                             "   Approx120    9 :", "   Approx120   10 :"}) {
        // The added blank and the one that number itself demands make at least two spaces after
        // the comma.
        pattern += std::string(line) + number + "," + " " + number + "\n";
    }
    // The match must cover the whole output, so a missing, extra or reordered line fails.
    EXPECT_TRUE(std::regex_match(printed, std::regex(pattern))) << printed;
    // The same object runs again with the flag off, which shows that the flag is read anew by each
    // run.
    approx->timeMeasurement = false;
    testing::internal::CaptureStdout();
    approx->Approximate(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
