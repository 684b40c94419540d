// The messages the blend feature's build and its topology operator post: each
// key has a text in both languages of the blend's message group, and the
// texts differ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "testing/OrvaneMessageLines.h"

namespace {

TEST(BlendBuildMessages, EveryPostedKeyHasOneTextInBothLanguages) {
    const char* keys[] = {"NoResultCheckInput",      "MinimumRadiusFailed",   "NoResultCheckRadii",
                          "BaseNormalTransitionAll", "BaseNormalTransition1", "BaseNormalTransition2",
                          "NormalTransitionFailed",  "NormalTransitionToExtFailed", "EdgeDeviationFailed"};
    const auto english = orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "english" / "ZorBlendDlgWnd.ZorNls");
    const auto german = orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "german" / "ZorBlendDlgWnd.ZorNls");
    for (const char* key : keys) {
        ASSERT_EQ(english.count(key), 1u) << key;
        ASSERT_EQ(german.count(key), 1u) << key;
        EXPECT_FALSE(english.find(key)->second.empty()) << key;
        EXPECT_NE(english.find(key)->second, german.find(key)->second) << key;
    }
}

}  // namespace
