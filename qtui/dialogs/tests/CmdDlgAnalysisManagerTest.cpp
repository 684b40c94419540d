// The analysis manager's Qt dialog over groups written by hand: a name the
// group lacks, or holds with a kind its binding cannot use, is reported
// once; a missing table parameter leaves the table usable (its column
// empty), a missing button or switch disables its widget.
#include <gtest/gtest.h>

#include <QTreeView>

#include <set>
#include <string>

#include "qtui/dialogs/CmdDlgAnalysisManager.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"

namespace cmd_dlg_analysis_manager_test {

using Entry = CmdDlgHand::ValueEntry;

// The controller's names with the kinds of its group.
const Entry kEntries[] = {
    {u"ExplicitObject", HevKrParKindInt},     {u"WorkingObject", HevKrParKindInt},
    {u"ObjectNameList", HevKrParKindWStrings}, {u"ObjectColorList", HevKrParKindInts},
    {u"ObjectVisibleList", HevKrParKindBools}, {u"ObjectTypeList", HevKrParKindWStrings},
    {u"ListModification", HevKrParKindBool},  {u"SameType", HevKrParKindBool},
    {u"EditObject", HevKrParKindBool},        {u"ShowHideAll", HevKrParKindBool},
    {u"DeleteObject", HevKrParKindBool},
};

class QtAnalysisManagerHandTest : public CmdDlgHand::HandGroupDialogFixture {};

TEST_F(QtAnalysisManagerHandTest, AMissingOrMistypedNameIsReportedOnceAndTheTableStaysUsable)
{
    CmdDlgHand::HandGroup partial(u"RynAnalysisManager");
    for (const Entry& e : kEntries) {
        const std::u16string name(e.name);
        if (name == u"SameType" || name == u"DeleteObject") continue;
        HevKrParUIValue* value = partial.AddValue(e.name, name == u"ObjectColorList" ? HevKrParKindBool : e.kind);
        value->SetEnabled(true);
        value->SetVisible(true);
    }
    partial.Value(u"ObjectNameList")->SetWStrings({HevKrWString(u"Section.1"), HevKrWString(u"Section.2")});
    auto* qt = Open<CmdDlgAnalysisManager>("CmdDlgAnalysisManager", partial.Group());
    ASSERT_NE(qt, nullptr);
    std::multiset<std::string> reported;
    for (const CmdDlgHand::Report& r : m_reports) {
        EXPECT_EQ(r.dialog, "CmdDlgAnalysisManager");
        reported.insert(r.name);
    }
    EXPECT_EQ(reported, (std::multiset<std::string>{"SameType", "DeleteObject", "ObjectColorList"}));
    EXPECT_FALSE(Child<QWidget>(qt, "checkButtonSameType")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(qt, "pushButtonDelete")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(qt, "pushButtonShowHide")->isEnabled());
    auto* view = Child<QTreeView>(qt, "treeView");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isEnabled());
    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), "Section.2");
    EXPECT_FALSE(view->model()->index(0, 2).data().isValid()) << "the colour column stays empty";
}

TEST_F(QtAnalysisManagerHandTest, WithTheWholeGroupNothingIsReported)
{
    CmdDlgHand::HandGroup whole(u"RynAnalysisManager");
    for (const Entry& e : kEntries) whole.AddValue(e.name, e.kind);
    // The frame of the hand description shows the creation-mode switch too.
    whole.AddDialogFrameValues();
    auto* qt = Open<CmdDlgAnalysisManager>("CmdDlgAnalysisManager", whole.Group());
    ASSERT_NE(qt, nullptr);
    ExpectEverythingBound(qt);
}

}  // namespace cmd_dlg_analysis_manager_test
