// The Qt control points dialog made by the full factory when the
// control-point modelling command starts: every name of its binding table,
// written out here by hand, is in the controller's group "RynModelingCmd"
// with the class and kind its binding needs and nothing is reported; the
// pages answer their values; the coordinate, creation, split and smoothing
// buttons form their choices; the law buttons share their combo box's value;
// the combo boxes write values, not rows; the switch button steps through
// its three values; the list of matchings follows the names and the chosen
// row; and clicks on the widgets reach the parameters while parameter
// changes reach the widgets.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/dialogs/RynModelingCmdCmd.h"
#include "interaction/dialogs/RynModelingCmdDlg.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgControlPoints.h"
#include "qtui/dialogs/tests/CmdDlgControlPointsBindings.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtModelingDialogSupport.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

using ZorUiQt::ZorComboBoxInt;
using ZorUiQt::ZorToolButton;

using CpNeed = CmdDlgControlPointsTable::Need;
using CpBinding = CmdDlgControlPointsTable::Row;

// Turns a table's UTF-16 name into UTF-8 so that it can be streamed into a failure message. The
// text must be non-null and end with a zero, since its length is found by scanning for it.
std::string CpUtf8(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

// Keeps the dialog that Start opened in m_qt, and Child, Tool, Checked and SwitchMatchInsideOn all
// search it. A test therefore begins with Start under ASSERT_NE, which ends the test before a null
// dialog is dereferenced.
class QtControlPointsDialogTest : public QtDialogCommandTest::QtModelingDialogFixture {
protected:
    // Starts control-point modelling with the full Qt factory; answers its
    // Qt dialog.
    CmdDlgControlPoints* Start()
    {
        m_qt = Open<CmdDlgControlPoints>(false, m_factory);
        return m_qt;
    }
    // As the dialog finds it: a value of the group, or of its current match
    // set.
    HevKrParUIValue* Found(const char16_t* name) const
    {
        // The answer is a borrowed pointer: this local reference ends on return, so the group or
        // its match set must keep the value alive while the caller uses it. A name that is not
        // found comes back as null, which the caller asserts on.
        HevKrRefPtr<HevKrParUIValue> found;
        Group()->FindUIValue(HevKrWString(name), found);
        return found.Get();
    }
    // A missing widget is recorded as a failure and answered as null instead of ending the test
    // here, because the ASSERT macros return without a value and so cannot stand in a function
    // that returns one.
    template <class W>
    W* Child(const char* name) const
    {
        // The search goes through the whole widget tree and matches the class as well as the name.
        // A widget of the right name but another class also counts as missing.
        W* found = m_qt->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // As the user does: the controller enables what depends on it.
    void SwitchMatchInsideOn() const
    {
        // The click toggles, so it is sent only while the button is off; a second call would
        // otherwise switch matching inside off again.
        auto* inside = Child<ZorUiQt::ZorCheckButton>("checkButtonMatchInside");
        if (!inside->isChecked())
            QTest::mouseClick(inside, Qt::LeftButton, Qt::NoModifier, QPoint(4, inside->height() / 2));
        // Reads the parameter and not the widget, which shows that the click went through the
        // binding to the controller's group.
        EXPECT_TRUE(Value(u"MatchInside")->GetBool());
    }
    ZorToolButton* Tool(const char* name) const { return Child<ZorToolButton>(name); }
    // The names of the tool buttons that are down.
    std::vector<std::string> Checked(std::initializer_list<const char*> names) const
    {
        // The names come back in the order of the argument, so an expected list of several names
        // has to follow the same order. With no button down the result is empty.
        std::vector<std::string> down;
        for (const char* name : names)
            if (Tool(name)->isChecked()) down.push_back(name);
        return down;
    }

    // Set by Start and not deleted by this class. It is null until Start has run and stays null
    // when no dialog was made.
    CmdDlgControlPoints* m_qt = nullptr;
};

// Walks the hand-written table against the running controller's group, then asks the dialog itself
// for bindings left without a parameter. Kind mismatches are gathered over the whole table, while
// a missing parameter or value ends the test at that row.
TEST_F(QtControlPointsDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    ASSERT_NE(Start(), nullptr) << "the command asks for \"CmdDlgControlPoints\" and the full registry makes it";
    EXPECT_EQ(m_qt->objectName(), "CmdDlgControlPoints");
    EXPECT_EQ(m_qt->settingsPrefix(), "dialogs/CmdDlgControlPoints/");
    HevKrParUI* group = Group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), HevKrWString(u"RynModelingCmd"));
    for (const CpBinding& row : CmdDlgControlPointsTable::Rows()) {
        const std::string name = CpUtf8(row.name);
        // A row may name a parameter without naming a widget; for such a row only the parameter is
        // checked.
        if (row.widget != nullptr) {
            EXPECT_NE(m_qt->findChild<QWidget*>(row.widget), nullptr) << row.widget;
        }
        // A selection is looked up as a plain parameter and checked by its type descriptor, since
        // it has no value kind to compare. The continue keeps it away from the value lookup below,
        // which would end the test.
        if (row.need == CpNeed::Selection) {
            HevKrRefPtr<HevKrParBase> found = group->FindParameter(HevKrWString(row.name));
            ASSERT_TRUE(found) << name;
            EXPECT_TRUE(found->IsA(HevKrParUISelInfo::StaticTypeDescriptor())) << name;
            continue;
        }
        // Found is used here because a bound name may belong to the current match set and not to
        // the group directly.
        HevKrParUIValue* value = Found(row.name);
        ASSERT_NE(value, nullptr) << name << " is no dialog value";
        // There is no default case, so a compiler that warns about unhandled enumerators will
        // point here when a new need is added.
        switch (row.need) {
            case CpNeed::Bool: EXPECT_EQ(value->GetKind(), HevKrParKindBool) << name; break;
            case CpNeed::Int: EXPECT_EQ(value->GetKind(), HevKrParKindInt) << name; break;
            case CpNeed::Double: EXPECT_EQ(value->GetKind(), HevKrParKindDouble) << name; break;
            case CpNeed::TextList: EXPECT_EQ(value->GetKind(), HevKrParKindWStrings) << name; break;
            case CpNeed::Direction: {
                // A direction may have any kind from point to frame. The two comparisons rely on
                // the order of the kind enumerators, so a kind inserted between these two would be
                // accepted as well.
                EXPECT_GE(value->GetKind(), HevKrParKindPoint) << name;
                EXPECT_LE(value->GetKind(), HevKrParKindFrame) << name;
                // The ways to give it and its pick input.
                EXPECT_TRUE(group->FindParameter(HevKrWString(row.name) + u"GeoCtl")) << name;
                // The companions are found by suffix: a direction named "D" needs "DGeoCtl" and
                // "D_Sel" in the same group.
                HevKrRefPtr<HevKrParBase> pick = group->FindParameter(HevKrWString(row.name) + u"_Sel");
                ASSERT_TRUE(pick) << name;
                EXPECT_TRUE(pick->IsA(HevKrParUISelInfo::StaticTypeDescriptor())) << name;
                break;
            }
            // Not reached, as selection rows have left the loop body above; it keeps the switch
            // complete.
            case CpNeed::Selection: break;
        }
    }
    ExpectNoMissingReports();
    // This asks from the dialog's side, so it also notices a binding that the hand-written table
    // does not list. The names are joined to make the failure say which ones.
    const QStringList unbound = ZorUiQt::unboundBindings(m_qt);
    EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
}

// The parameter holds a page number that differs from the tab's index: Control Points is index 0
// with value 2, Matching index 1 with value 4, Options index 2 with value 1. A binding that wrote
// the index would give 2 for Options and fail.
TEST_F(QtControlPointsDialogTest, ThePagesAnswerTheirValuesBothWays)
{
    ASSERT_NE(Start(), nullptr);
    auto* tabs = Child<QTabWidget>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Control Points");
    EXPECT_EQ(tabs->tabText(1), "Matching");
    EXPECT_EQ(tabs->tabText(2), "Options");
    // The controller opens on the control points (2).
    EXPECT_EQ(tabs->currentWidget()->objectName(), "tabControlPoints");
    // First the parameter moves the page, then the page moves the parameter; the two directions
    // are checked separately because either can break alone.
    Value(u"ModelingCmdTabPage")->SetInt(4);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "tabMatching");
    tabs->setCurrentIndex(2);
    EXPECT_EQ(Int(u"ModelingCmdTabPage"), 1) << "choosing Options";
    tabs->setCurrentIndex(0);
    EXPECT_EQ(Int(u"ModelingCmdTabPage"), 2) << "choosing Control Points";
}

TEST_F(QtControlPointsDialogTest, TheCoordinateButtonsAreOneChoiceWhoseCheckedButtonStaysDown)
{
    ASSERT_NE(Start(), nullptr);
    const std::initializer_list<const char*> all = {
        "toolButtonViewCoordinates",       "toolButtonModelCoord",      "toolButtonNormalCoordinates",
        "toolButtonOffsetCoordinates",     "toolButtonTangentialCoordinates", "toolButtonMeshCoordinates",
        "toolButtonMeshRotation",          "toolButtonTangentLines",    "toolButtonTangentPlanes",
        "toolButtonModelX",                "toolButtonModelY",          "toolButtonModelZ"};
    // The values have gaps (6, 7 and 11 to 13 belong to no button here), so a button's place in
    // the list cannot replace its value.
    const std::pair<const char*, int> values[] = {
        {"toolButtonViewCoordinates", 0},   {"toolButtonModelCoord", 1},       {"toolButtonNormalCoordinates", 2},
        {"toolButtonOffsetCoordinates", 3}, {"toolButtonTangentialCoordinates", 4},
        {"toolButtonMeshCoordinates", 5},   {"toolButtonMeshRotation", 8},     {"toolButtonTangentLines", 9},
        {"toolButtonTangentPlanes", 10},    {"toolButtonModelX", 14},          {"toolButtonModelY", 15},
        {"toolButtonModelZ", 16}};
    // Each value checks its button and no other.
    for (const auto& [name, value] : values) {
        Value(u"MeshCoorModeDlg")->SetInt(value);
        // Comparing the whole list fails both when the expected button is up and when a second one
        // of the listed buttons is down.
        EXPECT_EQ(Checked(all), std::vector<std::string>{name}) << value;
    }
    // A value without a button checks none.
    Value(u"MeshCoorModeDlg")->SetInt(7);
    EXPECT_TRUE(Checked(all).empty());
    // Starts from 7, where none of the buttons is down, so the click has to check the button and
    // write 0. Here 0 is a real choice and not the mark for none.
    ZorToolButton* view = Tool("toolButtonViewCoordinates");
    QTest::mouseClick(view, Qt::LeftButton);
    EXPECT_EQ(Int(u"MeshCoorModeDlg"), 0);
    EXPECT_EQ(Checked(all), std::vector<std::string>{"toolButtonViewCoordinates"});
    // The checked button takes no further click.
    QTest::mouseClick(view, Qt::LeftButton);
    EXPECT_EQ(Int(u"MeshCoorModeDlg"), 0);
    // As 0 is this button's own value, the parameter alone could not tell a button that stayed
    // down from one that unchecked and wrote 0. The check state decides it.
    EXPECT_EQ(Checked(all), std::vector<std::string>{"toolButtonViewCoordinates"});
    // Another click moves the check.
    QTest::mouseClick(Tool("toolButtonModelZ"), Qt::LeftButton);
    EXPECT_EQ(Int(u"MeshCoorModeDlg"), 16);
    EXPECT_EQ(Checked(all), std::vector<std::string>{"toolButtonModelZ"});
}

// In contrast to the coordinate buttons, 0 means that no button is down, and clicking the checked
// button returns to it. The buttons stand for 5, 4 and 3 in the order listed.
TEST_F(QtControlPointsDialogTest, TheCreationButtonsAreOneChoiceThatMayHaveNoneDown)
{
    ASSERT_NE(Start(), nullptr);
    const std::initializer_list<const char*> all = {"toolButtonCurveByCtrlPoints", "toolButtonCurveByPoints",
                                                    "toolButtonCreate4PtPatch"};
    Value(u"Create4PtPatch")->SetInt(4);
    EXPECT_EQ(Checked(all), std::vector<std::string>{"toolButtonCurveByPoints"});
    QTest::mouseClick(Tool("toolButtonCurveByPoints"), Qt::LeftButton);
    EXPECT_EQ(Int(u"Create4PtPatch"), 0) << "the checked button unchecks to 0";
    EXPECT_TRUE(Checked(all).empty());
    // Sets 4 again so that the next click moves the choice directly from one button to another,
    // from 4 to 3, without passing through 0.
    Value(u"Create4PtPatch")->SetInt(4);
    QTest::mouseClick(Tool("toolButtonCreate4PtPatch"), Qt::LeftButton);
    EXPECT_EQ(Int(u"Create4PtPatch"), 3);
    EXPECT_EQ(Checked(all), std::vector<std::string>{"toolButtonCreate4PtPatch"});
    QTest::mouseClick(Tool("toolButtonCurveByCtrlPoints"), Qt::LeftButton);
    EXPECT_EQ(Int(u"Create4PtPatch"), 5);
    EXPECT_EQ(Checked(all), std::vector<std::string>{"toolButtonCurveByCtrlPoints"});
}

TEST_F(QtControlPointsDialogTest, TheSplitAndTrimButtonsOfTwoPagesAreOneChoice)
{
    ASSERT_NE(Start(), nullptr);
    const std::initializer_list<const char*> both = {"toolButtonSplitToggle", "toolButtonSplitToggle2"};
    // Value 1 belongs to the first button, 2 to the second and 0 to neither, although the buttons
    // sit in different places of the form.
    Value(u"SplitToggle")->SetInt(2);
    EXPECT_EQ(Checked(both), std::vector<std::string>{"toolButtonSplitToggle2"}) << "the Trim of the Modify group";
    auto* modify = Child<QWidget>("groupBox_3");
    EXPECT_TRUE(modify->isAncestorOf(Tool("toolButtonSplitToggle2")));
    EXPECT_EQ(Tool("toolButtonSplitToggle2")->toolTip(), "Trim");
    Value(u"SplitToggle")->SetInt(1);
    EXPECT_EQ(Checked(both), std::vector<std::string>{"toolButtonSplitToggle"});
    Value(u"SplitToggle")->SetInt(0);
    EXPECT_TRUE(Checked(both).empty());
    // The smoothing tools: one value per button, none down at 0.
    const std::initializer_list<const char*> modifyTools = {"toolButtonDisplaySmoothToolsPtSmooth",
                                                            "toolButtonDisplaySmoothToolsPtUntrim",
                                                            "toolButtonDisplaySmoothToolsPtConvert"};
    for (int value : {1, 2, 3}) {
        Value(u"DisplaySmoothTools")->SetInt(value);
        // The size is asserted first, as the next line reads element 0.
        ASSERT_EQ(Checked(modifyTools).size(), 1u) << value;
        // Button n of the list stands for value n counted from 1, hence the minus one: value 3 is
        // element 2, the Convert button. Reordering the list would break this.
        EXPECT_EQ(Checked(modifyTools)[0], *(modifyTools.begin() + (value - 1))) << value;
    }
    Value(u"DisplaySmoothTools")->SetInt(0);
    EXPECT_TRUE(Checked(modifyTools).empty());
}

// The combo box and the button are two views of one value. The button is down exactly at its own
// value, 1 for the along law; unchecked it writes that value, checked it writes 0. From Linear the
// clicks therefore give 2, then 1, then 0, and the earlier 2 is not brought back.
TEST_F(QtControlPointsDialogTest, TheLawButtonSharesItsComboBoxsValue)
{
    ASSERT_NE(Start(), nullptr);
    auto* combo = Child<ZorComboBoxInt>("comboBoxMeshModeAlong");
    ZorToolButton* button = Tool("toolButtonMeshModeAlong");
    Value(u"MeshModeAlongDlg")->SetInt(1);
    EXPECT_EQ(combo->currentText(), "Constant");
    EXPECT_TRUE(button->isChecked());
    // The row is looked up from the value, so this step does not depend on the order of the items.
    combo->setCurrentIndex(combo->findData(2));
    EXPECT_EQ(Int(u"MeshModeAlongDlg"), 2) << "choosing Linear";
    EXPECT_FALSE(button->isChecked());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Int(u"MeshModeAlongDlg"), 1) << "the unchecked button writes Constant";
    EXPECT_EQ(combo->currentText(), "Constant");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Int(u"MeshModeAlongDlg"), 0) << "the checked button writes Points";
    EXPECT_EQ(combo->currentText(), "Points");
    EXPECT_FALSE(button->isChecked());
    // Across: Linear (2) or None (0).
    auto* across = Child<ZorComboBoxInt>("comboBoxMeshModeAcross");
    // This button's own value is 2 and not 1, so from 0 the clicks give 2 and then 0 again.
    ZorToolButton* acrossButton = Tool("toolButtonMeshModeAcross");
    Value(u"MeshModeAcross")->SetInt(0);
    QTest::mouseClick(acrossButton, Qt::LeftButton);
    EXPECT_EQ(Int(u"MeshModeAcross"), 2);
    EXPECT_EQ(across->currentText(), "Linear");
    QTest::mouseClick(acrossButton, Qt::LeftButton);
    EXPECT_EQ(Int(u"MeshModeAcross"), 0);
    EXPECT_EQ(across->currentText(), "None");
}

// Every combo box's items in their order, each with its value; choosing
// the item at a row writes the item's value, not the row.
TEST_F(QtControlPointsDialogTest, TheComboBoxesWriteValuesNotRows)
{
    ASSERT_NE(Start(), nullptr);
    // One combo box: its object name, the parameter it is bound to, and its captions with their
    // values in row order.
    struct Items {
        const char* widget;
        const char16_t* name;
        std::vector<std::pair<const char*, int>> items;
    };
    // Several lists have values that differ from their rows, which is what exposes a binding that
    // writes rows: Convex is row 4 with value 3, View is row 5 with value 12 and Implicit is row 3
    // with value 5. Keep the items in the form's order, since the position in the list is the
    // expected row.
    const Items lists[] = {
        {"comboBoxMeshModeAlong", u"MeshModeAlongDlg",
         {{"Points", 0}, {"Constant", 1}, {"Linear", 2}, {"Concave", 4}, {"Convex", 3}, {"Bell", 5}, {"Scaled", 6}}},
        {"comboBoxMeshModeAcross", u"MeshModeAcross",
         {{"None", 0}, {"Constant", 1}, {"Linear", 2}, {"Concave", 4}, {"Convex", 3}, {"Bell", 5}}},
        {"comboBoxMeshTranslationMode", u"MeshTranslationMode", {{"Dynamic", 0}, {"Discrete", 1}, {"Delta", 2}}},
        {"comboBoxMeshSymmetryPlaneXYZ", u"MeshSymmetryPlaneXYZ",
         {{"X=0", 0}, {"Y=0", 1}, {"Z=0", 2}, {"Implicit", 5}}},
        {"comboBoxMeshAlignMode", u"MeshAlignMode",
         {{"Normal", 0}, {"Meshline", 1}, {"3 Points", 3}, {"All Points", 2}, {"Isoline", 4}, {"View", 12},
          {"Model", 11}, {"Line", 6}, {"Curve", 14}, {"Smooth", 13}}},
        {"comboBoxMatchExactLength", u"MatchExactLength",
         {{"Edge 1", 4}, {"Edge 2", 5}, {"Mean", 1}, {"(Both)", 0}, {"(All)", 6}}},
        {"comboBoxMatchBlendOptionFix", u"MatchBlendOptionFix", {{"G0", 1}, {"G1", 2}, {"G2", 3}, {"G3", 4}, {"All", 0}}},
        {"comboBoxOvercrownType", u"OvercrowningType", {{"Height", 0}, {"Percent", 1}, {"Radius", 2}}},
        {"comboBoxExtrapolMode", u"ExtrapolMode", {{"Approx", 0}, {"Exact", 1}}},
    };
    for (const Items& list : lists) {
        auto* combo = Child<ZorComboBoxInt>(list.widget);
        ASSERT_NE(combo, nullptr);
        // Asserted before the loops, because they index the expected items by the combo box's
        // rows.
        ASSERT_EQ(combo->count(), int(list.items.size())) << list.widget;
        for (int row = 0; row < combo->count(); ++row) {
            EXPECT_EQ(combo->itemText(row).toStdString(), list.items[std::size_t(row)].first) << list.widget;
            EXPECT_EQ(combo->itemData(row).toInt(), list.items[std::size_t(row)].second) << list.widget;
        }
        // Every row chosen from the last to the first writes its value, and
        // the value comes back as the item shown.
        for (int row = combo->count() - 1; row >= 0; --row) {
            // A combo box signals only a real change of row. After the first step each one moves
            // to a different row, so the value read next was written by that step.
            combo->setCurrentIndex(row);
            EXPECT_EQ(Int(list.name), list.items[std::size_t(row)].second) << list.widget << " row " << row;
        }
        for (int row = 0; row < combo->count(); ++row) {
            // The opposite direction: setting Convex's value 3 in the along list must show row 4,
            // not row 3.
            Value(list.name)->SetInt(list.items[std::size_t(row)].second);
            EXPECT_EQ(combo->currentIndex(), row) << list.widget << " value " << list.items[std::size_t(row)].second;
        }
    }
}

TEST_F(QtControlPointsDialogTest, TheInsideTrimSwitchStepsThroughItsThreeValuesWithOneIcon)
{
    ASSERT_NE(Start(), nullptr);
    auto* trim = Child<ZorUiQt::ZorSwitchButton>("switchButtonInsideTrim");
    ASSERT_NE(trim, nullptr);
    // The actions are taken in the order in which clicks step through them; the size is asserted
    // before they are indexed.
    const auto& actions = trim->switchActions();
    ASSERT_EQ(actions.size(), 3u);
    const std::pair<const char*, int> expected[] = {{"Trim Off", 0}, {"Trim", 1}, {"Face", 2}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(actions[i]->text().toStdString(), expected[i].first);
        EXPECT_EQ(actions[i]->data().toInt(), expected[i].second);
        EXPECT_EQ(actions[i]->icon().isNull(), i != 0) << "only Trim Off has an icon";
        // An action without a tool tip of its own answers its text instead, so both forms mean
        // that none was set.
        EXPECT_TRUE(actions[i]->toolTip() == actions[i]->text() || actions[i]->toolTip().isEmpty());
    }
    // The switch is live while matching inside is on.
    Child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    // Must come before the clicks: a disabled button ignores them, and the value would then stay
    // at 0 through the whole loop.
    SwitchMatchInsideOn();
    ASSERT_TRUE(trim->isEnabled());
    // Gives the steps a known start. From 0 three clicks lead to 1, 2 and back to 0, which covers
    // the wrap from the last action to the first.
    Value(u"MatchInsideTrim")->SetInt(0);
    for (int value : {1, 2, 0}) {
        QTest::mouseClick(trim, Qt::LeftButton, Qt::NoModifier, QPoint(4, trim->height() / 2));
        EXPECT_EQ(Int(u"MatchInsideTrim"), value);
        // The parameter and the switch's own current action are compared separately, so neither
        // can run ahead of the other.
        EXPECT_EQ(trim->currentData().toInt(), value);
    }
    Value(u"MatchInsideTrim")->SetInt(2);
    EXPECT_EQ(trim->text(), "Face");
}

TEST_F(QtControlPointsDialogTest, TheMatchingListShowsTheNamesAndSelectsTheChosenMatching)
{
    ASSERT_NE(Start(), nullptr);
    ASSERT_NE(m_dialog, nullptr);
    // The controller is used directly to add matchings until there are three, which lets the test
    // see the list follow a change made outside the dialog.
    RynUIModelingCmdCtrl* controller = m_dialog->GetModelingController();
    ASSERT_NE(controller, nullptr);
    auto* list = Child<QListView>("listViewMatchName");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->model(), nullptr);
    while (controller->GetMatchSetCount() < 3) controller->NewMatchSet(-1);
    const std::vector<HevKrWString> names = Value(u"MatchNameList")->GetWStrings();
    // The loop only adds matchings, so this also requires that the controller began with no more
    // than three.
    ASSERT_EQ(names.size(), 3u);
    ASSERT_EQ(list->model()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const HevKrWString& name = names[std::size_t(row)];
        // Built from the data and its length, so the comparison does not depend on a terminating
        // zero.
        EXPECT_EQ(list->model()->index(row, 0).data().toString(),
                  QString::fromUtf16(name.GetData(), int(name.GetLength())));
    }
    // The parameter counts rows from 0: the value 1 selects the second matching, and choosing the
    // third row below writes 2.
    Value(u"ExplicitMatching")->SetInt(1);
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 1);
    // Choosing a row writes its number.
    list->selectionModel()->select(list->model()->index(2, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(Int(u"ExplicitMatching"), 2);
}

// Clicks reach the parameters and parameter changes the widgets, for each
// kind of button the form has.
TEST_F(QtControlPointsDialogTest, ClicksWriteTheParametersAndTheParametersMoveTheWidgets)
{
    ASSERT_NE(Start(), nullptr);
    // A check button.
    auto* warp = Child<ZorUiQt::ZorCheckButton>("checkButtonMeshAttenuation");
    // Sets the start explicitly, so the result of the click does not depend on what the controller
    // began with.
    Value(u"MeshAttenuation")->SetBool(false);
    EXPECT_FALSE(warp->isChecked());
    QTest::mouseClick(warp, Qt::LeftButton, Qt::NoModifier, QPoint(4, warp->height() / 2));
    EXPECT_TRUE(Value(u"MeshAttenuation")->GetBool());
    Value(u"MeshAttenuation")->SetBool(false);
    EXPECT_FALSE(warp->isChecked());
    // A click toggle: every click flips, the button shows nothing.
    ZorToolButton* region = Tool("toolButtonSelectRegion");
    EXPECT_FALSE(region->isCheckable());
    // The button is not checkable and cannot show the state, so the start is read from the
    // parameter. One click must invert it and a second must restore it, whichever value it began
    // with.
    const bool before = Value(u"SelectRegion")->GetBool();
    QTest::mouseClick(region, Qt::LeftButton);
    EXPECT_EQ(Value(u"SelectRegion")->GetBool(), !before);
    QTest::mouseClick(region, Qt::LeftButton);
    EXPECT_EQ(Value(u"SelectRegion")->GetBool(), before);
    // A toggled tool button.
    ZorToolButton* comb = Tool("toolButtonMatchCombDisplay");
    // Set to true first, so that the click further down has to produce false.
    Value(u"MatchCombDisplay")->SetBool(true);
    EXPECT_TRUE(comb->isChecked());
    Child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    QTest::mouseClick(comb, Qt::LeftButton);
    EXPECT_FALSE(Value(u"MatchCombDisplay")->GetBool());
    // The extrapolation button writes 1 and 0, and shows 1.
    SwitchMatchInsideOn();
    // A checkable button over an integer parameter: checked is 1 and unchecked is 0. It needs
    // matching inside to be on, which is why that is switched on first and the enabled state
    // asserted.
    ZorToolButton* extrapolate = Tool("toolButtonMatchInsideExtrapol");
    ASSERT_TRUE(extrapolate->isEnabled());
    Value(u"MatchInsideExtrapol")->SetInt(0);
    EXPECT_FALSE(extrapolate->isChecked());
    QTest::mouseClick(extrapolate, Qt::LeftButton);
    EXPECT_EQ(Int(u"MatchInsideExtrapol"), 1);
    EXPECT_TRUE(extrapolate->isChecked());
    QTest::mouseClick(extrapolate, Qt::LeftButton);
    EXPECT_EQ(Int(u"MatchInsideExtrapol"), 0);
    Value(u"MatchInsideExtrapol")->SetInt(1);
    EXPECT_TRUE(extrapolate->isChecked());
    // A length: shown as stored, typed back.
    auto* step = Child<ZorUiQt::ZorDoubleSpinBox>("doubleSpinBoxMeshStaticVal");
    // Both 2.5 and 7.0 are exact in binary, so a difference here would come from a conversion on
    // the way and not from the literals.
    Value(u"MeshStaticVal")->SetDouble(2.5);
    EXPECT_DOUBLE_EQ(step->value(), 2.5);
    step->setValue(7.0);
    EXPECT_DOUBLE_EQ(Value(u"MeshStaticVal")->GetDouble(), 7.0);
}

// Edits beyond the controller's ranges are clamped by the widgets that
// show those ranges, and a value no item carries leaves the combo box's item.
TEST_F(QtControlPointsDialogTest, EditsStayWithinTheControllersRanges)
{
    ASSERT_NE(Start(), nullptr);
    auto* step = Child<ZorUiQt::ZorDoubleSpinBox>("doubleSpinBoxMeshStaticVal");
    // The limits are read from the parameter and not written as numbers, so the test keeps its
    // meaning when the controller's range changes.
    HevKrParUIValue* stepValue = Value(u"MeshStaticVal");
    EXPECT_DOUBLE_EQ(step->minimum(), stepValue->GetMinimum());
    EXPECT_DOUBLE_EQ(step->maximum(), stepValue->GetMaximum());
    // Goes 400 beyond each end in turn; the parameter must end exactly on the limit and not keep
    // its previous value.
    step->setValue(stepValue->GetMaximum() + 400.0);
    EXPECT_DOUBLE_EQ(stepValue->GetDouble(), stepValue->GetMaximum());
    step->setValue(stepValue->GetMinimum() - 400.0);
    EXPECT_DOUBLE_EQ(stepValue->GetDouble(), stepValue->GetMinimum());
    auto* warp = Child<ZorUiQt::ZorDoubleSpinBox>("doubleSpinBoxMeshAttenuationVal");
    HevKrParUIValue* warpValue = Value(u"MeshAttenuationVal");
    warp->setValue(-1.0);
    EXPECT_DOUBLE_EQ(warpValue->GetDouble(), warpValue->GetMinimum());
    // The value now equals the minimum, so this states that the range itself excludes 0.
    EXPECT_GT(warpValue->GetDouble(), 0.0);

    auto* align = Child<ZorComboBoxInt>("comboBoxMeshAlignMode");
    Value(u"MeshAlignMode")->SetInt(11);
    ASSERT_EQ(align->currentText(), "Model");
    // Starting from Model (11), the unknown 7 must leave the item shown as it was. The widget and
    // the parameter then differ on purpose: writing 11 back would overwrite a value the controller
    // had set.
    Value(u"MeshAlignMode")->SetInt(7);
    EXPECT_EQ(align->currentText(), "Model") << "7 has no item";
    EXPECT_EQ(Int(u"MeshAlignMode"), 7) << "the combo box writes nothing back";
}

// The inside box offers the ways to give the direction, the surface normal
// among them.
TEST_F(QtControlPointsDialogTest, TheInsideBoxOffersTheWaysToGiveTheDirection)
{
    ASSERT_NE(Start(), nullptr);
    // One proxy is expected in the whole dialog, so element 0 below is the one that serves the
    // inside box.
    const QList<GeoSelQtProxy*> proxies = m_qt->findChildren<GeoSelQtProxy*>();
    ASSERT_EQ(proxies.size(), 1);
    QStringList texts;
    for (const QAction* action : proxies[0]->menu()->actions()) texts << action->text();
    // The comparison covers the order of the menu entries as well as their texts.
    EXPECT_EQ(texts, QStringList({"Edit Components", "Model X", "Model Y", "Model Z", "Current Plane", "View Normal",
                                  "Surface Normal"}));
    auto* box = Child<ZorUiQt::ZorSelectionBox>("selectionBoxInside");
    // Compares addresses, so the box and the proxy must share one model object; two models with
    // equal contents would not do, as a direction given through one would not show in the other.
    EXPECT_EQ(static_cast<const void*>(box->model()), static_cast<const void*>(proxies[0]->model()));
    // With this policy Qt emits a signal on a context-menu request and leaves the showing of a
    // menu to whoever is connected.
    EXPECT_EQ(box->contextMenuPolicy(), Qt::CustomContextMenu);
}

}  // namespace
