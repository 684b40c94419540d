// The messages the flange feature's build posts: each key has one text in
// both languages of the flange's message group, and the texts differ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "testing/OrvaneMessageLines.h"

namespace {

TEST(FlangeMessages, EveryPostedKeyHasOneTextInBothLanguages) {
    const char* keys[] = {"ToolSortingViolated",      "NoResult",
                          "NotAllControlPolygonsOK",  "TargetSurfaceNotMet",
                          "InternalTransitionFailed", "DeviationToSupportBiggerThanTolerance",
                          "NormalTransitionFailed",   "BaseSurfaceTransitionFailed",
                          "FlangeOutsideTolerance",   "FlangeSectionsCross",
                          "FlangeAngleOutOfRange"};
    const auto english = orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "english" / "ZorFlangeDlgWnd.ZorNls");
    const auto german = orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "german" / "ZorFlangeDlgWnd.ZorNls");
    for (const char* key : keys) {
        ASSERT_EQ(english.count(key), 1u) << key;
        ASSERT_EQ(german.count(key), 1u) << key;
        EXPECT_FALSE(english.find(key)->second.empty()) << key;
        EXPECT_NE(english.find(key)->second, german.find(key)->second) << key;
    }
}

}  // namespace
