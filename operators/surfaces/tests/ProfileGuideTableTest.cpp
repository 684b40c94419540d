// The profile guide table against the decision tables as they are written
// for the profile sweep, transcribed here by hand as text rows (g1 rows,
// one "s0 s1" pair per g2 column), and its bounds.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "operators/surfaces/HevKrProfileGuideTable.h"

namespace {

// Five rows of five "ab" cells (a for s = 0, b for s = 1).
using GtTableText = std::vector<std::string>;

// Row 2 reads "10 10 00 00 01", so with g1 = 2 and g2 = 4 only s = 1 can snap.
const GtTableText kGtSnapText = {
    "00 00 00 00 00",
    "10 11 00 10 10",
    "10 10 00 00 01",
    "10 10 00 10 10",
    "10 10 01 10 10",
};
// Digits are 0 or 2. A zero does not imply an unsnappable entry: (3, 0, 0) snaps but has no
// translation freedom.
const GtTableText kGtTranslationText = {
    "00 00 00 00 00",
    "20 22 00 20 20",
    "20 20 00 00 02",
    "00 20 00 20 20",
    "00 20 02 20 20",
};
// Here, as in the translation rows and both slide lists, nonzero entries occur only where the snap
// cell is 1. An edit to one table has to keep that agreement.
const GtTableText kGtRotationText = {
    "00 00 00 00 00",
    "00 11 00 10 10",
    "10 10 00 00 01",
    "10 10 00 00 00",
    "10 10 01 00 00",
};

// Extraction skips the blanks, so after g2 + 1 reads the cell holds column g2, and s picks its
// character: (2, 4, 1) on the snap rows gives "01", then 1. The subscripts are unchecked, so g1
// and g2 must stay in 0..4 and s in 0..1.
int GtCell(const GtTableText& text, int g1, int g2, int s) {
    std::istringstream row(text[static_cast<std::size_t>(g1)]);
    std::string cell;
    for (int c = 0; c <= g2; ++c) row >> cell;
    return cell[static_cast<std::size_t>(s)] - '0';
}

struct GtTriple {
    int g1, g2, s;
};
// Entries absent from these lists are expected not to slide, so a new sliding entry must be added
// here too.
const std::vector<GtTriple> kGtStartSlides = {{2, 1, 0}, {4, 0, 0}, {4, 1, 0}, {4, 2, 1}, {4, 3, 0}, {4, 4, 0}};
const std::vector<GtTriple> kGtEndSlides = {{1, 1, 0}, {1, 4, 0}, {2, 1, 0}, {2, 4, 1}, {3, 4, 0}, {4, 4, 0}};

bool GtListed(const std::vector<GtTriple>& list, int g1, int g2, int s) {
    for (const GtTriple& t : list) {
        if (t.g1 == g1 && t.g2 == g2 && t.s == s) return true;
    }
    return false;
}

HevKrRefPtr<HevKrProfileGuideTable> GtTable() {
    HevKrRefPtr<HevKrProfileGuideTable> table;
    HevKrProfileGuideTable::GetInstance(table);
    return table;
}

}  // namespace

TEST(ProfileGuideTable, EveryEntryMatchesTheWrittenTables) {
    const HevKrRefPtr<HevKrProfileGuideTable> table = GtTable();
    // A fatal assertion leaves the test at once, so an empty holder is not dereferenced below.
    ASSERT_TRUE(table);
    for (int g1 = 0; g1 < 5; ++g1) {
        for (int g2 = 0; g2 < 5; ++g2) {
            for (int s = 0; s < 2; ++s) {
                SCOPED_TRACE(::testing::Message() << "g1 " << g1 << " g2 " << g2 << " s " << s);
                EXPECT_EQ(table->IsSnapPossible(g1, g2, s), GtCell(kGtSnapText, g1, g2, s) == 1);
                // Translation is compared as a number, while the yes/no tables are first turned
                // into a bool.
                EXPECT_EQ(table->GetTranslationFreedom(g1, g2, s), GtCell(kGtTranslationText, g1, g2, s));
                EXPECT_EQ(table->HasRotationFreedom(g1, g2, s), GtCell(kGtRotationText, g1, g2, s) == 1);
                EXPECT_EQ(table->StartSlides(g1, g2, s), GtListed(kGtStartSlides, g1, g2, s));
                EXPECT_EQ(table->EndSlides(g1, g2, s), GtListed(kGtEndSlides, g1, g2, s));
                // The index readers address the same entry.
                const int k = g1 * 10 + g2 * 2 + s;
                // The packing gives s the step 1, g2 the step 2 and g1 the step 10: (2, 4, 1) is
                // 20 + 8 + 1 = 29, and the last entry (4, 4, 1) is 49.
                EXPECT_EQ(HevKrProfileGuideTable::IndexOf(g1, g2, s), k);
                EXPECT_EQ(table->SnapAt(k), table->IsSnapPossible(g1, g2, s));
                EXPECT_EQ(table->TranslationAt(k), table->GetTranslationFreedom(g1, g2, s));
                EXPECT_EQ(table->RotationAt(k), table->HasRotationFreedom(g1, g2, s));
                EXPECT_EQ(table->StartSlidesAt(k), table->StartSlides(g1, g2, s));
                EXPECT_EQ(table->EndSlidesAt(k), table->EndSlides(g1, g2, s));
            }
        }
    }
}

// The expectations are literals, independent of the text rows, so a transcription slip above
// cannot hide a wrong entry here.
TEST(ProfileGuideTable, GuideCombinationsTheSweepReliesOn) {
    const HevKrRefPtr<HevKrProfileGuideTable> table = GtTable();
    ASSERT_TRUE(table);
    for (int g2 = 0; g2 < 5; ++g2) {
        for (int s = 0; s < 2; ++s) EXPECT_FALSE(table->IsSnapPossible(0, g2, s)) << "no guide 1, g2 " << g2;
    }
    for (int g1 = 1; g1 < 5; ++g1) {
        EXPECT_TRUE(table->IsSnapPossible(g1, 0, 0)) << g1;
        EXPECT_FALSE(table->IsSnapPossible(g1, 0, 1)) << g1;
    }
    for (int s = 0; s < 2; ++s) {
        EXPECT_TRUE(table->IsSnapPossible(1, 1, s));
        EXPECT_EQ(table->GetTranslationFreedom(1, 1, s), 2);
        EXPECT_TRUE(table->HasRotationFreedom(1, 1, s));
        EXPECT_FALSE(table->IsSnapPossible(2, 2, s));
    }
}

TEST(ProfileGuideTable, ArgumentsOutsideTheTableAreNotSnappable) {
    const HevKrRefPtr<HevKrProfileGuideTable> table = GtTable();
    ASSERT_TRUE(table);
    // (0, 5, 0) would land on the entry of (1, 0, 0), (0, 0, 2) on (0, 1, 0):
    // each component is checked, not only the packed index.
    const std::vector<GtTriple> outside = {{-1, 0, 0}, {5, 0, 0}, {0, 5, 0}, {1, -1, 0}, {1, 0, 2}, {1, 0, -1},
                                         {1, 1, 2}, {INT_MAX, 1, 0}, {1, INT_MIN, 0}, {4, 4, 7}};
    for (const GtTriple& t : outside) {
        SCOPED_TRACE(::testing::Message() << t.g1 << " " << t.g2 << " " << t.s);
        // The getters alone would miss some cases: (1, 1, 2) would pack to 14, the entry of (1, 2,
        // 0), whose values are all zero. Only the -1 shows the rejection.
        EXPECT_EQ(HevKrProfileGuideTable::IndexOf(t.g1, t.g2, t.s), -1);
        EXPECT_FALSE(table->IsSnapPossible(t.g1, t.g2, t.s));
        EXPECT_EQ(table->GetTranslationFreedom(t.g1, t.g2, t.s), 0);
        EXPECT_FALSE(table->HasRotationFreedom(t.g1, t.g2, t.s));
        EXPECT_FALSE(table->StartSlides(t.g1, t.g2, t.s));
        EXPECT_FALSE(table->EndSlides(t.g1, t.g2, t.s));
    }
    // 50 is the first index past the end, and -1 is what IndexOf returns for bad arguments, so its
    // result can go straight into these readers.
    for (int k : {-1, 50, 51, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(table->SnapAt(k)) << k;
        EXPECT_EQ(table->TranslationAt(k), 0) << k;
        EXPECT_FALSE(table->RotationAt(k)) << k;
        EXPECT_FALSE(table->StartSlidesAt(k)) << k;
        EXPECT_FALSE(table->EndSlidesAt(k)) << k;
    }
}

TEST(ProfileGuideTable, OneSharedTableWithItsClassFlag) {
    HevKrRefPtr<HevKrProfileGuideTable> a, b;
    HevKrProfileGuideTable::GetInstance(a);
    HevKrProfileGuideTable::GetInstance(b);
    ASSERT_TRUE(a);
    // Pointer identity is checked, since two equal copies would also pass a comparison of values.
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_TRUE(a->HasClassFlag());
    EXPECT_TRUE(HevKrIsA<HevKrProfileGuideTable>(a.Get()));
    // A holder that held another table gives it up for the shared one.
    HevKrRefPtr<HevKrProfileGuideTable> c = HevKrMakeRef<HevKrProfileGuideTable>();
    // The holder starts with a table of its own, so a GetInstance that filled only empty holders
    // would fail the next check.
    HevKrProfileGuideTable::GetInstance(c);
    EXPECT_EQ(c.Get(), a.Get());
}
