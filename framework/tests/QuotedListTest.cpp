#include "framework/HevKrQuotedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

TEST(QuotedListFindText, FindsFromStartAndReportsMissing) {
    EXPECT_EQ(FindText("abcabc", "bc", 0), 1);
    EXPECT_EQ(FindText("abcabc", "bc", 2), 4);
    EXPECT_EQ(FindText("abcabc", "bc", 5), -1);
    EXPECT_EQ(FindText("abc", "x", 0), -1);
}

TEST(QuotedListFindText, EmptyPatternIsFoundAtStartUnlessBeyondEnd) {
    EXPECT_EQ(FindText("abc", "", 0), 0);
    EXPECT_EQ(FindText("abc", "", 3), 3);
    EXPECT_EQ(FindText("abc", "", 4), -1);
    EXPECT_EQ(FindText("", "", 0), 0);
}

TEST(QuotedListReplace, ReplaceAllIsLeftToRightWithoutOverlap) {
    EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    // The replacement is not searched again.
    EXPECT_EQ(ReplaceAll("a.b", ".", ".."), "a..b");
    EXPECT_EQ(ReplaceAll("xyz", "q", "r"), "xyz");
}

TEST(QuotedListReplace, EmptyPatternLeavesTextUnchanged) {
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceFirst("abc", "", "x"), "abc");
}

TEST(QuotedListReplace, ReplaceFirstTurnsListNameIntoFileName) {
    EXPECT_EQ(ReplaceFirst("RynFilletCmd", "Ryn", "Zor"), "ZorFilletCmd");
    EXPECT_EQ(ReplaceFirst("FilletCmd", "Ryn", "Zor"), "FilletCmd");
    EXPECT_EQ(ReplaceFirst("RynRyn", "Ryn", "Zor"), "ZorRyn");
}

TEST(QuotedListJoin, JoinsQuotedItemsWithSemicolons) {
    EXPECT_EQ(JoinQuoted({"a", "b"}), "\"a\";\"b\"");
    EXPECT_EQ(JoinQuoted({"a", "b"}).size(), 7u);
    EXPECT_EQ(JoinQuoted({}), "");
    EXPECT_EQ(JoinQuoted({""}), "\"\"");
    EXPECT_EQ(JoinQuoted({"a\\b", "say \"hi\""}), "\"a\\\\b\";\"say \\\"hi\\\"\"");
}

TEST(QuotedListJoin, EmptyItemsAreSeparatedToo) {
    // The separator rule looks at the text built so far, which for any item
    // already holds its two quotes, so empty items are separated too.
    EXPECT_EQ(JoinQuoted({"", ""}), "\"\";\"\"");
}

TEST(QuotedListSplit, RoundTripKeepsEveryList) {
    const std::vector<Items> lists = {
        {},
        {""},
        {"", ""},
        {"a", "b"},
        {"ends with backslash\\"},
        {"\\"},
        {"\\\\", "\\\\\\"},
        {"with \"quotes\" inside", "\""},
        {"\\\"", "\"\\", "a;b", "\";\""},
        {"zorCmd/surfaces/Modeling", "", "document/undo"},
        {std::string("bytes \x01\xff end", 12)},
    };
    for (const Items& list : lists) {
        const std::string joined = JoinQuoted(list);
        EXPECT_EQ(SplitQuoted(joined), list) << "joined text: " << joined;
    }
}

TEST(QuotedListSplit, MalformedAndSeparatorOnlyTexts) {
    struct Case {
        const char* text;
        Items expected;
    };
    const Case cases[] = {
        {"", {}},
        {"no quotes at all", {}},
        {"\"\"", {""}},
        // Text between pairs of quotes is ignored, whatever the separator.
        {"junk\"a\" , \"b\"tail", {"a", "b"}},
        // An item opened but never closed is dropped.
        {"\"a\";\"b", {"a"}},
        {"\"", {}},
        // An escaped quote outside an item does not open one.
        {"\\\"a\"b\"", {"b"}},
        // Two backslashes before a quote escape each other, not the quote.
        {"\"a\\\\\"", {"a\\"}},
        // A lone backslash inside an item stays as it is.
        {"\"a\\b\"", {"a\\b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitQuoted(c.text), c.expected) << "text: " << c.text;
    }
}

}  // namespace
