// The messages the flange feature's build posts: each key has one text in
// both languages of the flange's message group, and the texts differ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

std::filesystem::path FlangeMessageFolder() {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles";
}

// Key = "text" lines; everything else is comment. A key met twice counts
// twice.
std::multimap<std::string, std::string> FlangeReadMessages(const std::filesystem::path& file) {
    std::multimap<std::string, std::string> table;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find(" = \"");
        if (eq == std::string::npos || line.back() != '"') {
            continue;
        }
        table.emplace(line.substr(0, eq), line.substr(eq + 4, line.size() - eq - 5));
    }
    return table;
}

TEST(FlangeMessages, EveryPostedKeyHasOneTextInBothLanguages) {
    const char* keys[] = {"ToolSortingViolated",      "NoResult",
                          "NotAllControlPolygonsOK",  "TargetSurfaceNotMet",
                          "InternalTransitionFailed", "DeviationToSupportBiggerThanTolerance",
                          "NormalTransitionFailed",   "BaseSurfaceTransitionFailed"};
    const auto english = FlangeReadMessages(FlangeMessageFolder() / "english" / "ZorFlangeDlgWnd.ZorNls");
    const auto german = FlangeReadMessages(FlangeMessageFolder() / "german" / "ZorFlangeDlgWnd.ZorNls");
    for (const char* key : keys) {
        ASSERT_EQ(english.count(key), 1u) << key;
        ASSERT_EQ(german.count(key), 1u) << key;
        EXPECT_FALSE(english.find(key)->second.empty()) << key;
        EXPECT_NE(english.find(key)->second, german.find(key)->second) << key;
    }
}

}  // namespace
