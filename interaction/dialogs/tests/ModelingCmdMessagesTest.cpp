// The message files of the control-point modelling and matching commands:
// both languages define the same keys with the same placeholders, and every
// key a variant's controller, dialog or host command reads from its own
// message table is there in English and German, with a German text of its
// own. The match sets are named by the prefix and a number: the prefix ends
// in a blank in both languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "model/document/HevKrMessageFile.h"
#include "testing/OrvaneMessageLines.h"

namespace {

std::filesystem::path Messages(const char* language) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / language;
}

std::u16string Std(const HevKrWString& text) { return std::u16string(text.GetData(), text.GetLength()); }

TEST(ModelingCmdMessages, BothLanguagesDefineTheSameKeysAndPlaceholders) {
    for (const char* group : {"ZorModelingCmdDlgWnd", "ZorMatchingDlgWnd"}) {
        SCOPED_TRACE(group);
        const std::string file = std::string(group) + ".ZorNls";
        const HevKrNlsTable english = LoadNlsFile(Messages("english") / file);
        const HevKrNlsTable german = LoadNlsFile(Messages("german") / file);
        ASSERT_FALSE(english.empty());
        EXPECT_EQ(english.size(), german.size());
        for (const auto& [key, text] : english) {
            const auto other = german.find(key);
            ASSERT_NE(other, german.end()) << key;
            EXPECT_GT(text.GetLength(), 0) << key;
            EXPECT_GT(other->second.GetLength(), 0) << key;
            EXPECT_EQ(orvane_test::MessagePlaceholders(Std(text)),
                      orvane_test::MessagePlaceholders(Std(other->second)))
                << key;
            EXPECT_EQ(key.find(' '), std::string::npos) << key;
        }
        for (const auto& entry : german) {
            EXPECT_EQ(english.count(entry.first), 1u) << entry.first;
        }
    }
}

TEST(ModelingCmdMessages, EveryKeyAVariantReadsFromItsTableIsThereInBothLanguages) {
    // (table, key, placeholders): the titles of the host commands, the
    // selection prompts, the questions, the undo step names of the
    // transformation, the split and smoothing tools' labels, the posted messages and the
    // prefix of the match sets.
    const struct {
        const char* table;
        const char* key;
        std::set<std::u16string> placeholders;
    } cases[] = {
        {"ZorModelingCmdDlgWnd", "RynControlPoints", {}},
        {"ZorModelingCmdDlgWnd", "MatchingNamePrefix", {}},
        {"ZorModelingCmdDlgWnd", "CancelQuestion", {}},
        {"ZorModelingCmdDlgWnd", "ContinueQuestion", {u"/P01"}},
        {"ZorModelingCmdDlgWnd", "FeatureSelected", {}},
        {"ZorModelingCmdDlgWnd", "TrimError", {}},
        {"ZorModelingCmdDlgWnd", "StartTransformation", {}},
        {"ZorModelingCmdDlgWnd", "RunTransformation", {}},
        {"ZorModelingCmdDlgWnd", "TrimActionTool", {}},
        {"ZorModelingCmdDlgWnd", "SplitActionTool", {}},
        {"ZorModelingCmdDlgWnd", "SmoothTool", {}},
        {"ZorModelingCmdDlgWnd", "UntrimTool", {}},
        {"ZorModelingCmdDlgWnd", "ConvertTool", {}},
        {"ZorModelingCmdDlgWnd", "SurfaceSelection", {}},
        {"ZorModelingCmdDlgWnd", "SelectPointsForSurfaceCreation", {}},
        {"ZorModelingCmdDlgWnd", "SelectMatchSurface", {}},
        {"ZorModelingCmdDlgWnd", "SelectMatchReference", {}},
        {"ZorMatchingDlgWnd", "Command", {}},
        {"ZorMatchingDlgWnd", "MultipleInputIgnored", {}},
        {"ZorMatchingDlgWnd", "SelectMatchSurface", {}},
        {"ZorMatchingDlgWnd", "SelectMatchReference", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.key);
        HevKrWString english, german;
        SetNlsFolder(Messages("english"));
        ASSERT_TRUE(GetNlsText(c.table, c.key, english));
        SetNlsFolder(Messages("german"));
        ASSERT_TRUE(GetNlsText(c.table, c.key, german));
        EXPECT_EQ(orvane_test::MessagePlaceholders(Std(english)), c.placeholders);
        EXPECT_EQ(orvane_test::MessagePlaceholders(Std(german)), c.placeholders);
        // A German text of its own ("Transformation" is the same word).
        if (std::string(c.key) != "RunTransformation") {
            EXPECT_NE(Std(english), Std(german));
        }
    }
    SetNlsFolder(Messages("english"));
}

TEST(ModelingCmdMessages, TheMatchSetPrefixEndsInABlankInBothLanguages) {
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(Messages(language));
        HevKrWString prefix;
        ASSERT_TRUE(GetNlsText("ZorModelingCmdDlgWnd", "MatchingNamePrefix", prefix)) << language;
        const std::u16string text = Std(prefix);
        ASSERT_GE(text.size(), 2u) << language;
        EXPECT_EQ(text.back(), u' ') << language;
        EXPECT_NE(text[text.size() - 2], u' ') << language;
    }
    SetNlsFolder(Messages("english"));
}

}  // namespace
