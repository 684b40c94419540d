// The reduced control-points dialog over the modelling command's real
// controller, made by the reduced factory for "CmdDlgControlPoints": every
// name it binds is in the group "RynModelingCmd" with the kind its binding
// needs, and clicks and parameter changes travel both ways (the coordinate
// buttons, the law buttons with their combo boxes, "Split" and "Trim", the
// creation and modify buttons, the pages); F1 and the stored geometry go by
// the dialog's own name.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTabBar>
#include <QTest>

#include <set>
#include <vector>

#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgControlPointsLite.h"
#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"
#include "qtui/dialogs/tests/commands/QtModelingDialogSupport.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"

namespace {

using QtDialogCommandTest::DialogBinding;
using ZorUiQt::ZorComboBoxInt;
using ZorUiQt::ZorToolButton;

// The dialog's bindings, written out by hand (those of the parts it shares
// with the full dialog taken from that dialog's table); a name bound by
// several widgets has a row for each.
const std::vector<DialogBinding>& LiteBindings()
{
    using N = QtDialogCommandTest::BindingNeed;
    using QtDialogCommandTest::FromControlPointsTable;
    using QtDialogCommandTest::JoinBindings;
    static const std::vector<DialogBinding> table =
        JoinBindings(JoinBindings(JoinBindings(
                                      {
                                          {u"ModelingCmdTabPage", "tabWidget", N::Int},
                                          {u"SelectedDatums", "selectionBoxSelectedDatums", N::Selection},
                                          {u"SymmetryPlane", "selectionBoxSymmetryPlane", N::Selection},
                                          {u"SelectRegion", "toolButtonSelectRegion", N::Bool},
                                          {u"MeshCoorModeDlg", "toolButtonModelCoord", N::Int},
                                          {u"MeshModeAlongDlg", "comboBoxMeshModeAlong", N::Int},
                                          {u"MeshModeAlongDlg", "toolButtonMeshModeAlong", N::Int},
                                          {u"MeshModeAcross", "comboBoxMeshModeAcross", N::Int},
                                          {u"MeshModeAcross", "toolButtonMeshModeAcross", N::Int},
                                      },
                                      FromControlPointsTable(CmdDlgControlPointsTable::ControlPointsPageRows())),
                                  {
                                      {u"SplitToggle", "toolButtonSplitToggle", N::Int},
                                      {u"SplitToggle", "toolButtonSplitToggle2", N::Int},
                                  }),
                     FromControlPointsTable(CmdDlgControlPointsTable::OptionsRows()));
    return table;
}

// The coordinate buttons and their values.
const std::vector<std::pair<const char*, int>>& CoordinateButtons()
{
    static const std::vector<std::pair<const char*, int>> buttons = {
        {"toolButtonViewCoordinates", 0},    {"toolButtonModelCoord", 1},
        {"toolButtonNormalCoordinates", 2},  {"toolButtonOffsetCoordinates", 3},
        {"toolButtonTangentialCoordinates", 4}, {"toolButtonMeshCoordinates", 5},
        {"toolButtonMeshRotation", 8},       {"toolButtonTangentLines", 9},
        {"toolButtonTangentPlanes", 10},     {"toolButtonModelX", 14},
        {"toolButtonModelY", 15},            {"toolButtonModelZ", 16},
    };
    return buttons;
}

using CmdDlgAnalysisChecks::RecordingHelp;

class QtControlPointsLiteDialogTest : public QtDialogCommandTest::QtModelingDialogFixture {
protected:
    CmdDlgControlPointsLite* OpenLite()
    {
        m_qt = Open<CmdDlgControlPointsLite>(false, std::make_shared<UiDlgFactoryLiteQt>());
        return m_qt;
    }
    template <class W>
    W* Widget(const char* name)
    {
        W* widget = m_qt != nullptr ? m_qt->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    ZorToolButton* Button(const char* name) { return Widget<ZorToolButton>(name); }

    CmdDlgControlPointsLite* m_qt = nullptr;
};

TEST_F(QtControlPointsLiteDialogTest, TheReducedFactoryGivesItForTheControlPointsNameAndItBindsEveryName)
{
    ASSERT_NE(OpenLite(), nullptr) << "the reduced registry makes it for \"CmdDlgControlPoints\"";
    EXPECT_EQ(UiDlgFactoryLiteQt::Registry().count("CmdDlgControlPoints"), 1u);
    EXPECT_TRUE(m_dialog->HasQtDialog());
    HevKrParUI* group = Group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(ToUtf8StdString(group->GetName()), "RynModelingCmd");
    for (const DialogBinding& row : LiteBindings()) {
        QtDialogCommandTest::ExpectBindingInGroup(*group, *m_qt, row);
        if (HasFatalFailure()) return;
    }
    ExpectNoMissingReports();
    const QStringList unbound = ZorUiQt::unboundBindings(m_qt);
    EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
    // Two pages, "Control Points" first and shown.
    auto* tabs = Widget<ZorUiQt::ZorTabWidget>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Control Points");
    EXPECT_EQ(tabs->tabText(1), "Options");
}

// Over a dialog definition without the controller's group every name is
// missing: each is reported once however many widgets it binds, and every
// one of those widgets is disabled.
TEST_F(QtControlPointsLiteDialogTest, AMissingNameDisablesItsWidgetsAndIsReportedOnce)
{
    HevKrUiDlgDescription description;
    CmdDlgControlPointsLite qt(&description, nullptr, nullptr);
    std::set<std::string> names;
    for (const DialogBinding& row : LiteBindings()) names.insert(QString::fromUtf16(row.name).toStdString());
    std::multiset<std::string> reported;
    for (const auto& report : QtDialogCommandTest::MissingReports()) {
        EXPECT_EQ(report.dialog, "CmdDlgControlPointsLite");
        reported.insert(report.name);
    }
    EXPECT_EQ(reported, (std::multiset<std::string>(names.begin(), names.end())));
    std::vector<const char*> widgets;
    for (const DialogBinding& row : LiteBindings()) widgets.push_back(row.widget);
    for (const auto& coordinate : CoordinateButtons()) widgets.push_back(coordinate.first);
    for (const char* name : {"toolButtonCurveByPoints", "toolButtonCurveByCtrlPoints",
                             "toolButtonDisplaySmoothToolsPtUntrim", "toolButtonDisplaySmoothToolsPtConvert",
                             // the law buttons go with their combo boxes' values
                             "toolButtonMeshModeAlong", "toolButtonMeshModeAcross"})
        widgets.push_back(name);
    for (const char* name : widgets) {
        auto* widget = qt.findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_FALSE(widget->isEnabled()) << name;
    }
    QtDialogCommandTest::MissingReports().clear();
}

// One value, twelve buttons: each click writes the button's value, values
// no button has leave all unchecked, the checked one cannot be unchecked.
TEST_F(QtControlPointsLiteDialogTest, TheCoordinateButtonsWriteAndShowTheirValues)
{
    ASSERT_NE(OpenLite(), nullptr);
    std::vector<ZorToolButton*> buttons;
    for (const auto& [name, value] : CoordinateButtons()) buttons.push_back(Button(name));
    for (ZorToolButton* b : buttons) ASSERT_NE(b, nullptr);
    EXPECT_EQ(Button("toolButtonViewCoordinates")->toolTip(), "View (Alt-V)");
    EXPECT_EQ(Button("toolButtonModelZ")->toolTip(), "Model Z (Alt-Z)");
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(CoordinateButtons()[i].first);
        Click(buttons[i]);
        EXPECT_EQ(Int(u"MeshCoorModeDlg"), CoordinateButtons()[i].second);
        for (std::size_t j = 0; j < buttons.size(); ++j) EXPECT_EQ(buttons[j]->isChecked(), i == j);
    }
    // A click on the checked button changes nothing.
    Click(buttons[3]);
    const int before = Int(u"MeshCoorModeDlg");
    Click(buttons[3]);
    EXPECT_EQ(Int(u"MeshCoorModeDlg"), before);
    EXPECT_TRUE(buttons[3]->isChecked());
    for (int value : {6, 7, 11, 12, 13, 17}) {
        SetInt(u"MeshCoorModeDlg", value);
        for (ZorToolButton* b : buttons) EXPECT_FALSE(b->isChecked()) << value << " " << b->objectName().toStdString();
    }
    SetInt(u"MeshCoorModeDlg", 9);
    EXPECT_TRUE(Button("toolButtonTangentLines")->isChecked());
}

// Each law's button and its combo box sit on one proxy.
TEST_F(QtControlPointsLiteDialogTest, TheLawButtonsAndTheirComboBoxesFollowEachOther)
{
    ASSERT_NE(OpenLite(), nullptr);
    ZorToolButton* along = Button("toolButtonMeshModeAlong");
    auto* alongBox = Widget<ZorComboBoxInt>("comboBoxMeshModeAlong");
    ZorToolButton* across = Button("toolButtonMeshModeAcross");
    auto* acrossBox = Widget<ZorComboBoxInt>("comboBoxMeshModeAcross");
    ASSERT_TRUE(along && alongBox && across && acrossBox);
    EXPECT_EQ(along->toolTip(), "Along Constant");
    EXPECT_EQ(alongBox->toolTip(), "Law Along");
    SetInt(u"MeshModeAlongDlg", 1);
    EXPECT_TRUE(along->isChecked());
    EXPECT_EQ(alongBox->currentText(), "Constant");
    Click(along);
    EXPECT_EQ(Int(u"MeshModeAlongDlg"), 0);
    EXPECT_FALSE(along->isChecked());
    EXPECT_EQ(alongBox->currentText(), "Points");
    Choose(alongBox, alongBox->findText("Constant"));
    EXPECT_EQ(Int(u"MeshModeAlongDlg"), 1);
    EXPECT_TRUE(along->isChecked());
    // "Concave" (4) comes before "Convex" (3): the value is written.
    Choose(alongBox, 3);
    EXPECT_EQ(alongBox->currentText(), "Concave");
    EXPECT_EQ(Int(u"MeshModeAlongDlg"), 4);
    EXPECT_FALSE(along->isChecked());

    SetInt(u"MeshModeAcross", 2);
    EXPECT_TRUE(across->isChecked());
    EXPECT_EQ(acrossBox->currentText(), "Linear");
    Click(across);
    EXPECT_EQ(Int(u"MeshModeAcross"), 0);
    EXPECT_EQ(acrossBox->currentText(), "None");
}

// The combo boxes write values, not rows.
TEST_F(QtControlPointsLiteDialogTest, TheAlignModeListWritesValuesNotRows)
{
    ASSERT_NE(OpenLite(), nullptr);
    auto* align = Widget<ZorComboBoxInt>("comboBoxMeshAlignMode");
    ASSERT_NE(align, nullptr);
    const int threePoints = align->findText("3 Points");
    const int allPoints = align->findText("All Points");
    ASSERT_GE(threePoints, 0);
    EXPECT_EQ(allPoints, threePoints + 1);
    EXPECT_LT(align->findText("View"), align->findText("Model"));
    Choose(align, threePoints);
    EXPECT_EQ(Int(u"MeshAlignMode"), 3);
    SetInt(u"MeshAlignMode", 2);
    EXPECT_EQ(align->currentText(), "All Points");
    SetInt(u"MeshAlignMode", 12);
    EXPECT_EQ(align->currentText(), "View");
}

// "Split" and "Trim" are two values of one parameter on two proxies.
TEST_F(QtControlPointsLiteDialogTest, SplitAndTrimAreTheTwoValuesOfTheSplitToggle)
{
    ASSERT_NE(OpenLite(), nullptr);
    ZorToolButton* split = Button("toolButtonSplitToggle");
    ZorToolButton* trim = Button("toolButtonSplitToggle2");
    ASSERT_TRUE(split && trim);
    EXPECT_EQ(split->toolTip(), "Split");
    EXPECT_EQ(trim->toolTip(), "Trim");
    SetInt(u"SplitToggle", 0);
    Click(split);
    EXPECT_EQ(Int(u"SplitToggle"), 1);
    EXPECT_TRUE(split->isChecked());
    Click(split);
    EXPECT_EQ(Int(u"SplitToggle"), 0);
    Click(split);
    Click(trim);
    EXPECT_EQ(Int(u"SplitToggle"), 2);
    EXPECT_TRUE(trim->isChecked());
    EXPECT_FALSE(split->isChecked()) << "the first button follows through the parameter";
}

// The creation buttons share one value, and so do the modify buttons.
TEST_F(QtControlPointsLiteDialogTest, TheCreationAndModifyButtonsShareTheirValues)
{
    ASSERT_NE(OpenLite(), nullptr);
    struct Row {
        const char16_t* parameter;
        const char* button;
        int value;
    };
    const Row rows[] = {
        {u"Create4PtPatch", "toolButtonCurveByPoints", 4},
        {u"Create4PtPatch", "toolButtonCurveByCtrlPoints", 5},
        {u"Create4PtPatch", "toolButtonCreate4PtPatch", 3},
        {u"DisplaySmoothTools", "toolButtonDisplaySmoothToolsPtSmooth", 1},
        {u"DisplaySmoothTools", "toolButtonDisplaySmoothToolsPtUntrim", 2},
        {u"DisplaySmoothTools", "toolButtonDisplaySmoothToolsPtConvert", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        ZorToolButton* button = Button(row.button);
        ASSERT_NE(button, nullptr);
        SetInt(row.parameter, row.value);
        EXPECT_TRUE(button->isChecked());
        for (const Row& other : rows) {
            if (other.parameter == row.parameter && other.button != row.button) {
                EXPECT_FALSE(Button(other.button)->isChecked()) << other.button;
            }
        }
        SetInt(row.parameter, 0);
        EXPECT_FALSE(button->isChecked());
    }
    // A click on one writes its value; on it again 0.
    auto* tabs = Widget<ZorUiQt::ZorTabWidget>("tabWidget");
    ZorToolButton* byPoints = Button("toolButtonCurveByPoints");
    ASSERT_TRUE(tabs && byPoints);
    Click(byPoints);
    EXPECT_EQ(Int(u"Create4PtPatch"), 4);
    Click(byPoints);
    EXPECT_EQ(Int(u"Create4PtPatch"), 0);
}

// The pages by value: 2 the first, 1 the second, others leave the page.
TEST_F(QtControlPointsLiteDialogTest, ThePagesFollowTheTabPageValueAndWriteIt)
{
    ASSERT_NE(OpenLite(), nullptr);
    auto* tabs = Widget<ZorUiQt::ZorTabWidget>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    SetInt(u"ModelingCmdTabPage", 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    SetInt(u"ModelingCmdTabPage", 4);
    EXPECT_EQ(tabs->currentIndex(), 1) << "no page of that value";
    SetInt(u"ModelingCmdTabPage", 2);
    EXPECT_EQ(tabs->currentIndex(), 0);
    m_qt->show();
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    EXPECT_EQ(Int(u"ModelingCmdTabPage"), 1);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    EXPECT_EQ(Int(u"ModelingCmdTabPage"), 2);
}

// F1 opens the reduced dialog's own topic, and its geometry is stored
// under its own name, not under the name it was asked for by.
TEST_F(QtControlPointsLiteDialogTest, HelpAndGeometryGoByTheDialogsOwnName)
{
    QSettings().remove("dialogs/CmdDlgControlPointsLite");
    QSettings().remove("dialogs/CmdDlgControlPoints");
    RecordingHelp help;
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    ASSERT_NE(OpenLite(), nullptr);
    EXPECT_EQ(m_qt->objectName(), "CmdDlgControlPointsLite");
    EXPECT_EQ(m_qt->settingsPrefix(), "dialogs/CmdDlgControlPointsLite/");
    m_qt->SetVisible(true);
    QTest::keyClick(m_qt, Qt::Key_F1);
    EXPECT_EQ(help.shown, QStringList{"CmdDlgControlPointsLite#"});
    ZorUiQt::ParameterHelpService::install(previous);
    // A bound widget's help names the dialog's topic and its parameter.
    auto* warp = m_qt->findChild<ZorUiQt::ZorCheckButton*>("checkButtonMeshAttenuation");
    ASSERT_NE(warp, nullptr);
    EXPECT_EQ(warp->helpTopic(), "CmdDlgControlPointsLite");
    EXPECT_EQ(warp->helpAnchor(), "MeshAttenuation");
    m_qt->SetVisible(false);
    EXPECT_TRUE(QSettings().contains("dialogs/CmdDlgControlPointsLite/geometry"));
    EXPECT_FALSE(QSettings().contains("dialogs/CmdDlgControlPoints/geometry"));
    QSettings().remove("dialogs/CmdDlgControlPointsLite");
}

// Numbers beyond the controller's ranges are held at the range's ends:
// the spin boxes take the ranges from the parameters.
TEST_F(QtControlPointsLiteDialogTest, NumbersBeyondTheControllersRangesAreHeldAtTheirEnds)
{
    ASSERT_NE(OpenLite(), nullptr);
    struct Row {
        const char* spin;
        const char16_t* parameter;
        double typed;
        double held;
    };
    const Row rows[] = {
        {"doubleSpinBoxMeshStaticVal", u"MeshStaticVal", 500.0, 100.0},
        {"doubleSpinBoxMeshStaticVal", u"MeshStaticVal", -500.0, -100.0},
        {"doubleSpinBoxMeshAttenuationVal", u"MeshAttenuationVal", 0.0, 0.01},
        {"spinBoxOvercrownValue", u"OvercrowningValue", 5000.0, 1000.0},
    };
    SetBool(u"MeshAttenuation", true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spin);
        auto* spin = Widget<ZorUiQt::ZorDoubleSpinBox>(row.spin);
        ASSERT_NE(spin, nullptr);
        spin->setValue(row.typed);
        EXPECT_NEAR(Value(row.parameter)->GetDouble(), row.held, 1e-9);
    }
}

// The check buttons write their booleans and show them.
TEST_F(QtControlPointsLiteDialogTest, ACheckButtonWritesItsBooleanBothWays)
{
    ASSERT_NE(OpenLite(), nullptr);
    auto* global = Widget<ZorUiQt::ZorCheckButton>("checkButtonCtrlPtMeshGlobal");
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->text(), "Global");
    SetBool(u"CtrlPtMeshGlobal", false);
    EXPECT_FALSE(global->isChecked());
    Click(global);
    EXPECT_TRUE(Value(u"CtrlPtMeshGlobal")->GetBool());
    SetBool(u"CtrlPtMeshGlobal", false);
    EXPECT_FALSE(global->isChecked());
}

// The help page of the dialog holds a paragraph for every name it binds.
TEST(ControlPointsLiteDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor({"CmdDlgControlPointsLite", u"", LiteBindings()});
}

}  // namespace
