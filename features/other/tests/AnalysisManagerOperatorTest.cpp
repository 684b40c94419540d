// The analysis manager's operator over real analyses of the stand-in
// document: its template, the entries, recolouring and visibility (alone
// and by type), hide/show all, rename and delete, and rows out of range.
#include "features/other/RynAnalysisManagerOperator.h"
#include "features/other/tests/AnalysisManagerTestSupport.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "framework/HevKrParValue.h"
#include "model/document/tests/StandInDocument.h"

#include <gtest/gtest.h>

namespace analysis_manager_operator_test {

using analysis_manager_test::AddAnalysis;
using analysis_manager_test::ColorOf;
using analysis_manager_test::IndividualColor;
using analysis_manager_test::Kind;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// Each test gets an empty analysis manager and an operator with its own parameter list. The tests
// play the dialog: they call GetEntries, write rows and colours into the list, then call the
// operator.
class AnalysisManagerOperatorTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        // The manager is a singleton that outlives the fixture, so analyses of an earlier test
        // would otherwise shift the rows of this one.
        HevKrAnalysisManager::Instance().Clear();
        op = HevKrMakeRef<RynAnalysisManagerOperator>();
        operator_test_support::WithOwnList(*op);
    }
    void TearDown() override {
        op.Reset();
        HevKrAnalysisManager::Instance().Clear();
    }
    HevKrParList* List() { return op->GetParameterList(); }
    // The two rows serve different actions: rename and delete take the explicit row, colour and
    // visibility the working row. Tests set the unused one to -1 to show that it plays no part.
    void SetRows(int explicitRow, int workingRow) {
        List()->SetInt(W(u"ExplicitObject"), explicitRow);
        List()->SetInt(W(u"WorkingObject"), workingRow);
    }
    // The row must be below count. All other slots hold 0, so a colour taken from the wrong slot
    // would show up as black.
    void SetColorAt(int row, std::uint32_t packed, std::size_t count) {
        std::vector<std::int32_t> colors(count, 0);
        // A packed colour with its top bit set does not fit a positive 32-bit int; the cast
        // carries the same bits in the signed list value.
        colors[static_cast<std::size_t>(row)] = static_cast<std::int32_t>(packed);
        List()->GetValue(W(u"ObjectColorList"))->SetInts(colors);
    }

    HevKrRefPtr<RynAnalysisManagerOperator> op;
};

TEST_F(AnalysisManagerOperatorTest, TemplateHoldsTheDialogValuesNoneStored) {
    operator_test_support::ExpectTemplateRows(*List(), {
                                                           {u"ExplicitObject", 1, 0},
                                                           {u"WorkingObject", 1, 0},
                                                           {u"ObjectNameList", 24, 0},
                                                           {u"ObjectTypeList", 24, 0},
                                                           {u"ObjectColorList", 19, 0},
                                                           {u"ObjectVisibleList", 18, 0},
                                                           {u"ListModification", 0, 0},
                                                           {u"SameType", 0, 0},
                                                           {u"FeatureVisible", 0, 0},
                                                       });
    EXPECT_EQ(List()->GetInt(W(u"ExplicitObject")), -1);
    EXPECT_EQ(List()->GetInt(W(u"WorkingObject")), -1);
    EXPECT_EQ(op->Execute(3), 0);
}

TEST_F(AnalysisManagerOperatorTest, EntriesFollowTheManagerWithOpaquePackedColours) {
    auto a = AddAnalysis(u"Section.1", Kind::Section);
    auto b = AddAnalysis(u"Curvature.1", Kind::Curvature, false);
    auto c = AddAnalysis(u"Bare.1", Kind::WithoutOperator);
    a->SetColor(HevKrColor(10, 20, 30));
    const std::vector<RynAnalysisManagerEntry> entries = op->GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, W(u"Section.1"));
    EXPECT_EQ(entries[0].typeName, W(u"HevKrSection"));
    // The components 10, 20 and 30 are 0A, 14 and 1E in hex, below an opaque top byte FF.
    EXPECT_EQ(entries[0].color, 0xFF0A141Eu);
    EXPECT_TRUE(entries[0].visible);
    EXPECT_EQ(entries[1].name, W(u"Curvature.1"));
    EXPECT_FALSE(entries[1].visible);
    // Without operator: the definition's default colour, still opaque.
    EXPECT_EQ(entries[2].color, 0xFF000000u);
    EXPECT_EQ(op->GetCopy().size(), 3u);
}

TEST_F(AnalysisManagerOperatorTest, RowsOutOfRangeDesignateNothingAndChangeNothing) {
    auto a = AddAnalysis(u"Section.1", Kind::Section);
    op->GetEntries();
    // With one analysis only row 0 is valid, so 1 is the first row past the end and -1 the last
    // one before the start.
    for (int row : {-5, -1, 1, 7}) {
        SCOPED_TRACE(row);
        SetRows(row, row);
        EXPECT_EQ(op->GetExplicitAnalysis(), nullptr);
        EXPECT_EQ(op->GetWorkingAnalysis(), nullptr);
        EXPECT_FALSE(op->ApplyColor());
        EXPECT_FALSE(op->ToggleVisibility());
        EXPECT_FALSE(op->RenameExplicit(W(u"Other")));
        EXPECT_FALSE(op->DeleteExplicit());
    }
    EXPECT_TRUE(a->IsVisible());
    EXPECT_EQ(a->GetName(), W(u"Section.1"));
    EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 1);
}

TEST_F(AnalysisManagerOperatorTest, ColourUnpacksTheLowBytesAndReadsBackOpaque) {
    AddAnalysis(u"Section.1", Kind::Section);
    op->GetEntries();
    SetRows(-1, 0);
    // Bits above 24 are not part of the colour.
    SetColorAt(0, 0x12FF8000u, 1);
    // Of 0x12FF8000 the bytes FF, 80 and 00 give 255, 128 and 0. The top byte 12 is dropped and
    // comes back as FF in the entry.
    ASSERT_TRUE(op->ApplyColor());
    const std::vector<RynAnalysisManagerEntry> entries = op->GetEntries();
    EXPECT_EQ(ColorOf(*op->GetCopy()[0]), HevKrColor(255, 128, 0));
    EXPECT_EQ(entries[0].color, 0xFFFF8000u);
}

TEST_F(AnalysisManagerOperatorTest, SameTypeRecoloursEveryAnalysisOfTheTypeAndOnlyThose) {
    auto s1 = AddAnalysis(u"Section.1", Kind::Section);
    auto c1 = AddAnalysis(u"Curvature.1", Kind::Curvature);
    auto s2 = AddAnalysis(u"Section.2", Kind::Section);
    const HevKrColor curvatureBefore = ColorOf(*c1);
    op->GetEntries();
    // The single recolouring has to come first: after the pass over the whole type, Section.2
    // would already have its individual colour and the check for false could not hold. Each pass
    // uses another colour, so the second cannot succeed on what the first left behind.
    for (bool sameType : {false, true}) {
        SCOPED_TRACE(sameType);
        List()->SetBool(W(u"SameType"), sameType);
        SetRows(-1, 0);
        const HevKrColor color = sameType ? HevKrColor(0, 0, 255) : HevKrColor(0, 255, 0);
        // Only slot 0 of the three is filled, so Section.2 can turn blue only by taking the
        // working row's colour, not the 0 in its own slot.
        SetColorAt(0, color.ToArgb(), 3);
        ASSERT_TRUE(op->ApplyColor());
        EXPECT_EQ(ColorOf(*s1), color);
        EXPECT_TRUE(IndividualColor(*s1));
        EXPECT_EQ(ColorOf(*s2) == color, sameType);
        EXPECT_EQ(IndividualColor(*s2), sameType);
        EXPECT_EQ(ColorOf(*c1), curvatureBefore);
        EXPECT_FALSE(IndividualColor(*c1));
    }
}

TEST_F(AnalysisManagerOperatorTest, VisibilityInvertsTheAnalysisAloneOrItsWholeType) {
    auto s1 = AddAnalysis(u"Section.1", Kind::Section);
    auto c1 = AddAnalysis(u"Curvature.1", Kind::Curvature);
    auto s2 = AddAnalysis(u"Section.2", Kind::Section, false);
    op->GetEntries();
    SetRows(-1, 0);
    ASSERT_TRUE(op->ToggleVisibility());
    EXPECT_FALSE(s1->IsVisible());
    // The state has to reach the analysis operator too, not just the definition that holds it.
    EXPECT_FALSE(s1->GetOperator()->IsVisible());
    EXPECT_FALSE(s2->IsVisible());
    EXPECT_TRUE(c1->IsVisible());
    // With the same type, the working row's new state goes to all of it.
    List()->SetBool(W(u"SameType"), true);
    // Section.1 was hidden by the first call, so its new state is visible, and Section.2, hidden
    // since its creation, follows it. The curvature analysis is of another type and stays as it
    // was.
    ASSERT_TRUE(op->ToggleVisibility());
    EXPECT_TRUE(s1->IsVisible());
    EXPECT_TRUE(s2->IsVisible());
    EXPECT_TRUE(s2->GetOperator()->IsVisible());
    EXPECT_TRUE(c1->IsVisible());
}

TEST_F(AnalysisManagerOperatorTest, HideAllShowsBackExactlyWhatItHid) {
    auto shown = AddAnalysis(u"Section.1", Kind::Section);
    auto hidden = AddAnalysis(u"Curvature.1", Kind::Curvature, false);
    // Each row is the state after one call, first for the analysis that began visible, then for
    // the one that began hidden. The second stays false throughout, because hide all remembers
    // only what it hid itself.
    const bool expected[][2] = {{false, false}, {true, false}, {false, false}, {true, false}};
    for (const auto& state : expected) {
        op->ToggleAllVisibility();
        EXPECT_EQ(shown->IsVisible(), state[0]);
        EXPECT_EQ(hidden->IsVisible(), state[1]);
    }
    // All hidden and nothing remembered: everything is shown.
    shown->SetVisible(false, true);
    shown->SetRememberedHidden(false);
    op->ToggleAllVisibility();
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_TRUE(hidden->IsVisible());
}

TEST_F(AnalysisManagerOperatorTest, HideAllOnNoAnalysesDoesNothing) {
    op->ToggleAllVisibility();
    EXPECT_TRUE(op->GetEntries().empty());
}

TEST_F(AnalysisManagerOperatorTest, RenameOnlyWhenTheNameDiffers) {
    auto a = AddAnalysis(u"Section.1", Kind::Section);
    op->GetEntries();
    SetRows(0, -1);
    // An unchanged name is answered with false, so a caller can tell a real rename from a
    // confirmed old name.
    EXPECT_FALSE(op->RenameExplicit(W(u"Section.1")));
    EXPECT_TRUE(op->RenameExplicit(W(u"Front")));
    EXPECT_EQ(a->GetName(), W(u"Front"));
    EXPECT_EQ(op->GetEntries()[0].name, W(u"Front"));
}

TEST_F(AnalysisManagerOperatorTest, DeleteRemovesTheExplicitRowKeepingTheOrder) {
    AddAnalysis(u"A", Kind::Section);
    // The reference held here keeps the object alive after the manager lets go of it, so its
    // pointer can still be looked up below.
    auto b = AddAnalysis(u"B", Kind::Curvature);
    AddAnalysis(u"C", Kind::Section);
    op->GetEntries();
    SetRows(1, -1);
    // Adding the analyses may already have marked the document as modified; clearing the flag here
    // ties the later check to the delete alone.
    Doc()->SetModifiedFlag(false);
    ASSERT_TRUE(op->DeleteExplicit());
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_FALSE(HevKrAnalysisManager::Instance().Contains(b.Get()));
    const std::vector<RynAnalysisManagerEntry> entries = op->GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, W(u"A"));
    EXPECT_EQ(entries[1].name, W(u"C"));
}

}  // namespace analysis_manager_operator_test
