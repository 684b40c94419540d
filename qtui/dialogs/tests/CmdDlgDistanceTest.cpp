// The Qt distance dialog over a group holding what it binds, "DistanceType",
// beside the two inputs it shows no widget for: the form's one row, the
// combo box's items as value and text, the choice written and shown both
// ways, its help, and a missing or mistyped name reported once.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QTest>

#include <string>

#include "qtui/dialogs/CmdDlgDistance.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"
#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

class QtDistanceDialogTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    // The group "RynDistance": the two inputs and the choice, of the kind
    // given.
    static void Fill(CmdDlgHand::HandGroup& g, int typeKind = HevKrParKindInt)
    {
        g.AddSelection(u"Input1");
        g.AddSelection(u"Input2");
        if (typeKind != HevKrParKindUntyped) {
            HevKrParUIValue* type = g.AddValue(u"DistanceType", typeKind);
            type->SetEnabled(true);
            type->SetVisible(true);
        }
        // What every controller's set-up adds and the dialog frame binds.
        g.AddDialogFrameValues();
    }
    void SetUp() override
    {
        HandGroupDialogFixture::SetUp();
        Fill(m_group);
    }
    CmdDlgDistance* OpenDistance(HevKrParUI* group = nullptr, bool reduced = false)
    {
        return Open<CmdDlgDistance>("CmdDlgDistance", group != nullptr ? group : m_group.Group(), reduced);
    }

    CmdDlgHand::HandGroup m_group{u"RynDistance"};
};

TEST_F(QtDistanceDialogTest, BothFactoriesMakeTheDistanceDialogWithItsOneRow)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        CmdDlgDistance* qt = OpenDistance(nullptr, reduced);
        ASSERT_NE(qt, nullptr) << "the full registry holds \"CmdDlgDistance\"";
        EXPECT_EQ(qt->objectName(), "CmdDlgDistance");
        EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgDistance/");
        auto* content = Child<QWidget>(qt, "CmdDlgDistance");
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->windowTitle(), "Form");
        CmdDlgHand::ExpectFormRows(qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(qt, "formLayout")),
                                   {{0, "label", "comboBoxType"}}, 1);
        EXPECT_EQ(Child<ZorUiQt::ZorLabel>(qt, "label")->text(), "Between");
        // The inputs are picked in the view: no widget shows them.
        EXPECT_EQ(qt->findChildren<ZorUiQt::ZorComboBoxInt*>().size(), 1);
        for (const auto& row : CmdDlgBindings::DistanceDialogTable().rows)
            QtDialogCommandTest::ExpectBindingInGroup(*m_group.Group(), *qt, row);
        ExpectEverythingBound(qt);
    }
}

// The items carry the values; the parameter selects the item of its value
// and choosing an item writes its value. The box has the parameter's help.
TEST_F(QtDistanceDialogTest, TheChoiceShowsItsValuesTextAndWritesTheChosenValue)
{
    CmdDlgDistance* qt = OpenDistance();
    ASSERT_NE(qt, nullptr);
    auto* box = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxType");
    ASSERT_NE(box, nullptr);
    const auto items = CmdDlgBindings::ItemsOf(CmdDlgBindings::DistanceDialogTable(), u"DistanceType");
    ASSERT_EQ(box->count(), int(items.size()));
    for (int i = 0; i < box->count(); ++i) {
        EXPECT_EQ(box->itemData(i).toInt(), items[std::size_t(i)].value) << i;
        EXPECT_EQ(box->itemText(i), items[std::size_t(i)].text) << i;
    }
    HevKrParUIValue* type = m_group.Value(u"DistanceType");
    ASSERT_NE(type, nullptr);
    for (const auto& [value, text] : {std::pair<int, const char*>{1, "Point + Object"}, {0, "2 Points"}}) {
        type->SetInt(value);
        EXPECT_EQ(box->currentText(), text) << value;
    }
    for (const auto& [value, text] : {std::pair<int, const char*>{1, "Point + Object"}, {0, "2 Points"}}) {
        box->setCurrentIndex(box->findText(text));
        EXPECT_EQ(type->GetInt(), value) << text;
    }
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->helpTopic(), "CmdDlgDistance");
    EXPECT_EQ(box->helpAnchor(), "DistanceType");
    // The parameter drives the box's state.
    type->SetEnabled(false);
    EXPECT_FALSE(box->isEnabled());
    type->SetEnabled(true);
    EXPECT_TRUE(box->isEnabled());
}

// Without "DistanceType", or with it as a value the box cannot show, the
// box is disabled and the name reported once; the box keeps its items.
TEST_F(QtDistanceDialogTest, AMissingOrMistypedChoiceDisablesTheBoxAndIsReportedOnce)
{
    for (const int kind : {int(HevKrParKindUntyped), int(HevKrParKindBool), int(HevKrParKindDouble)}) {
        SCOPED_TRACE(kind);
        CmdDlgHand::HandGroup group(u"RynDistance");
        Fill(group, kind);
        m_reports.clear();
        CmdDlgDistance* qt = OpenDistance(group.Group());
        ASSERT_NE(qt, nullptr);
        ASSERT_EQ(m_reports.size(), 1u);
        EXPECT_EQ(m_reports[0].dialog, "CmdDlgDistance");
        EXPECT_EQ(m_reports[0].name, "DistanceType");
        auto* box = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxType");
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->count(), 2);
        EXPECT_EQ(ZorUiQt::unboundBindings(qt), QStringList{"comboBoxType"}) << ZorUiQt::unboundBindings(qt).join(", ").toStdString();
    }
    m_reports.clear();
}

}  // namespace
