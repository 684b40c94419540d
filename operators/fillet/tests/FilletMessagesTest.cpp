// The fillet's message group: every key the fillet and its feature post has
// a text in both languages, and the two files name the same keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

// The environment variable wins over the compiled-in source path. Either way the parent folder
// must lie three levels below the folder that holds Resources, as operators/fillet/tests does. A
// trailing slash in the variable shifts the result, since parent_path then removes only the slash.
// The ".." steps stay in the returned path and are resolved when a file is opened.
std::filesystem::path MessageFolder() {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles";
}

// Key = "text" lines; everything else is comment.
std::map<std::string, std::string> ReadMessages(const std::filesystem::path& file) {
    std::map<std::string, std::string> table;
    // A file that cannot be opened yields no lines and so an empty table; the caller notices this
    // when its first key is not found.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find(" = \"");
        // The closing quote must be the very last character, so a line with a trailing blank or
        // carriage return is skipped like a comment.
        if (eq == std::string::npos || line.empty() || line.back() != '"') {
            continue;
        }
        // The 5 is the four characters of the separator plus the closing quote. For Abc = "Hi", eq
        // is 3 and the size 10, so the text starts at 7 and is 10 - 3 - 5 = 2 long: Hi. A key that
        // occurs twice keeps its last text.
        table[line.substr(0, eq)] = line.substr(eq + 4, line.size() - eq - 5);
    }
    return table;
}

TEST(FilletMessages, EveryPostedKeyHasATextInBothLanguages) {
    // This list is kept by hand: a newly posted key is checked for its text only once it is added
    // here.
    const char* keys[] = {"TriTangentFilletWrongContinuity", "TriTangentFilletNotPossible",
                          "TrimmingSupportAllFails",        "TrimmingSupport1Fails",
                          "TrimmingSupport2Fails",          "NotAllControlPolygonsOK",
                          "FillPatchesCreated",             "FilletCornerNotClosed",
                          "FilletCornerAtRoundedEdgeNeedsTangency",
                          "FilletNotJoinedToSupports",      "MinimumRadiusFailed",
                          "MinimumRadiusFailedBlend",       "NormalTransitionFailed",
                          "NormalTransitionFailedExact",    "NormalTransitionToSupportFailed",
                          "Base1TransitionFailed",          "Base2TransitionFailed",
                          "CrossInflectionsDetected",       "PotentialTwistsDetected",
                          "MoreThanOneDomainInResult",      "MultipleDomainBodyCreated",
                          "SpineHasTangentErrors",          "SpineCurvatureViolation",
                          "GeometricStartBoundaryFailed",   "GeometricEndBoundaryFailed",
                          "ExtrapolationNotUseFullAtStart", "ExtrapolationNotUseFullAtEnd",
                          "InvalidRadiusSettings",          "InvalidToleranceSettings",
                          "FilletSupportMissing",           "FilletNoBallBetweenSupports",
                          "FilletRadiusTooLarge",           "FilletSurfacesNotFitted",
                          "FilletNotFinished",              "FilletCornerNotClosedForCurvature",
                          "FilletCornerNotClosedAtRoundedEdge", "FilletSeamApart",           "FilletSharpEdgeLeft",           "FilletSupportLeftOpen",
                          "FilletBoundaryCrossesItself",      "FilletJointCurvatureApart",
                          "FilletPatchNormalsApartFromSupport", "FilletPatchCurvatureApartFromSupport",
                          "FilletNormalsApartAtContact",      "RadiusTooLargeForSupports",
                          "FilletFaceBoundaryOpen",         "FilletRunsOffSupport",
                          "FilletStripsApartAtJoint",       "FilletNotWithinTolerance"};
    const auto english = ReadMessages(MessageFolder() / "english" / "ZorFilletDlgWnd.ZorNls");
    const auto german = ReadMessages(MessageFolder() / "german" / "ZorFilletDlgWnd.ZorNls");
    for (const char* key : keys) {
        // These two must stop the test, because at() below throws for a key that is not in the
        // table.
        ASSERT_EQ(english.count(key), 1u) << key;
        ASSERT_EQ(german.count(key), 1u) << key;
        EXPECT_FALSE(english.at(key).empty()) << key;
        // Equal texts count as untranslated, so a wording that is the same in both languages fails
        // here.
        EXPECT_NE(english.at(key), german.at(key)) << key;
    }
    // Equal sizes together with every English key found in the German table prove the key sets
    // identical, including keys not listed above. The loop alone would let an extra German key
    // pass.
    EXPECT_EQ(english.size(), german.size());
    for (const auto& entry : english) {
        EXPECT_EQ(german.count(entry.first), 1u) << entry.first;
    }
}

}  // namespace
