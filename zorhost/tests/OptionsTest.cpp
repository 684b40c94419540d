/*
 * Checks how the command line of zorhost is turned into a HostOptions, and which command lines are
 * refused. ParseHostOptions takes the arguments as a list of strings, fills the struct and returns
 * true, or returns false with a reason in the error string. The tests pair accepted values at the
 * edge of a range with refused ones just past it, so a shifted bound fails here. ParseWindowSize
 * is also called directly for the two sides of a size.
 */
#include <gtest/gtest.h>

#include "zorhost/HostOptions.h"

using zorhost::HostOptions;
using zorhost::ParseHostOptions;

TEST(HostOptions, AcceptsEveryOptionTogether)
{
    HostOptions o;
    std::string error;
    // The size differs from the default 1024 x 768, so the checks below can't pass on an untouched
    // struct. --exit-after-script is refused without a script, and the upper-case .PNG must pass
    // as a png ending.
    ASSERT_TRUE(ParseHostOptions({"--plugin", "/x/P.so", "--script", "s.txt", "--screenshot", "/tmp/a.PNG",
                                  "--size", "800x600", "--list-commands", "--exit-after-script", "--timing",
                                  "model.zh3dm"},
                                 o, error))
        << error;
    EXPECT_EQ(o.plugin, "/x/P.so");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.screenshot, "/tmp/a.PNG");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.listCommands && o.exitAfterScript && o.timing);
    // --no-plugin is left out above because it is refused together with --plugin.
    EXPECT_FALSE(o.noPlugin);
    EXPECT_EQ(o.model, "model.zh3dm");
}

TEST(HostOptions, NoArgumentsGiveTheDefaults)
{
    HostOptions o;
    std::string error;
    ASSERT_TRUE(ParseHostOptions({}, o, error));
    EXPECT_TRUE(o.plugin.empty());
    EXPECT_TRUE(o.model.empty());
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 768);
}

TEST(HostOptions, RefusesBadOptionsWithAReason)
{
    // Several rows sit one step outside a range: 63 and 16385 for a side, 65536 for the language,
    // 86401 for the time limit. "8OOx600" has letters O in place of zeros. The later
    // --script-pause rows name a script, so that the pause alone is the reason for refusal.
    const std::vector<std::vector<std::string>> bad = {
        {"--size", "800"},
        {"--size", "800x"},
        {"--size", "63x600"},
        {"--size", "800x16385"},
        {"--size", "-800x600"},
        {"--size", "8OOx600"},
        {"--size"},
        {"--plugin"},
        {"--script", ""},
        {"--bogus"},
        {"--screenshot", "/tmp/shot.jpg"},
        {"--screenshot", "/nonexistent-folder-of-zorhost/shot.png"},
        {"--screenshot", "/tmp"},
        {"--plugin", "a.so", "--no-plugin"},
        {"--exit-after-script"},
        {"a.zh3dm", "b.zh3dm"},
        {"--screenshot-dir", "/nonexistent-folder-of-zorhost"},
        {"--screenshot-dir"},
        {"--language"},
        {"--language", "German"},
        {"--language", "0"},
        {"--language", "65536"},
        {"--language", "-1031"},
        {"--language", "1031x"},
        {"--language", " 1031"},
        {"--time-limit", "0"},
        {"--time-limit", "-5"},
        {"--time-limit", "1,5"},
        {"--time-limit", "1e3"},
        {"--time-limit", "86401"},
        {"--time-limit", "."},
        {"--time-limit"},
        {"--script-pause", "0.5"},
        {"--script", "m.zhm", "--script-pause", "0"},
        {"--script", "m.zhm", "--script-pause", "61"},
        {"--script", "m.zhm", "--script-pause", "-1"},
        {"--script", "m.zhm", "--script-pause"},
    };
    for (const auto& args : bad) {
        // Fresh for each row: a reason left by the row before would satisfy the check for a
        // non-empty error.
        HostOptions o;
        std::string error;
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_FALSE(ParseHostOptions(args, o, error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
    }
}

TEST(HostOptions, ScreenshotFolderAndTimeLimit)
{
    HostOptions o;
    std::string error;
    ASSERT_TRUE(ParseHostOptions({"--screenshot-dir", "/tmp", "--time-limit", "90.5"}, o, error)) << error;
    EXPECT_EQ(o.screenshotDir, "/tmp");
    EXPECT_DOUBLE_EQ(o.timeLimit, 90.5);
    ASSERT_TRUE(ParseHostOptions({"--time-limit", "86400"}, o, error)) << error;
    EXPECT_DOUBLE_EQ(o.timeLimit, 86400.0);
    // The struct still holds 86400 from the call before, so the zero below shows that parsing
    // starts again from the defaults.
    ASSERT_TRUE(ParseHostOptions({}, o, error));
    EXPECT_EQ(o.timeLimit, 0.0);
    EXPECT_TRUE(o.screenshotDir.empty());
}

TEST(HostOptions, ScriptPauseWithTheScript)
{
    HostOptions o;
    std::string error;
    ASSERT_TRUE(ParseHostOptions({"--script", "m.zhm", "--script-pause", "0.6"}, o, error)) << error;
    EXPECT_DOUBLE_EQ(o.scriptPause, 0.6);
    // Parsed into the same struct again: the earlier 0.6 must not survive.
    ASSERT_TRUE(ParseHostOptions({"--script", "m.zhm"}, o, error)) << error;
    EXPECT_EQ(o.scriptPause, 0.0);
}

TEST(HostOptions, SizeSidesAtTheirBounds)
{
    int w = 0;
    int h = 0;
    EXPECT_TRUE(zorhost::ParseWindowSize("64x16384", w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 16384);
    // A capital X separates the sides too.
    EXPECT_TRUE(zorhost::ParseWindowSize("1280X1024", w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_FALSE(zorhost::ParseWindowSize("x", w, h));
    EXPECT_FALSE(zorhost::ParseWindowSize("100000x100", w, h));
}

TEST(HostOptions, TheHostLanguageIsALanguageIdentifier)
{
    // 1 and 65535 are the ends of the accepted range.
    for (const auto& [text, id] : std::vector<std::pair<std::string, unsigned>>{{"1031", 1031}, {"1033", 1033}, {"1", 1},
                                                                              {"65535", 65535}}) {
        HostOptions o;
        std::string error;
        ASSERT_TRUE(ParseHostOptions({"--language", text}, o, error)) << error;
        EXPECT_EQ(o.language, id);
    }
    HostOptions o;
    std::string error;
    ASSERT_TRUE(ParseHostOptions({}, o, error));
    // 0 is refused as an argument, so it can only mean that no language was given.
    EXPECT_EQ(o.language, 0u) << "none given: the profile's";
}
