// The two options dialogs over the group "RynOptions" written by hand from
// the names and kinds the options controller gives them: the full factory
// makes the full dialog for "ZorOptions" and the reduced factory the
// reduced one; each form as laid out with its captions and item values;
// every bound name found with the kind its binding needs and each missing
// name reported once; the working-mode switch, the update choices, the
// "Dynamic" tool button and the "Update" group's state; the frame's Restore
// Defaults, Import and Export buttons; F1 and the stored geometry by the
// dialog's own name; and a picture of each dialog against its golden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "qtui/dialogs/CmdDlgOptions.h"
#include "qtui/dialogs/CmdDlgOptionsLite.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/CmdDlgOptionsTables.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "testing/OrvaneGoldenImage.h"

namespace {

using OptionsBindingRow = CmdDlgBindings::Row;
using CmdDlgHand::ExpectFormRows;
using CmdDlgHand::LayoutItems;
using CmdDlgHand::NamedLayout;

// Shared setup for the tests of both options dialogs. gtest builds a new fixture for each test, so
// values changed in m_group by one test do not reach the next. The usual path is: SetUp fills
// m_group, OpenFull or OpenLite builds a dialog over it, a test then changes a parameter through
// Value or a widget found by its object name through Child, and reads the result on the other
// side. Reports made while a dialog is built are read from m_reports.
class QtOptionsDialogsTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    // The order counts. The group must hold its names before the loop looks them up, and the loop
    // gives the double parameters the broad range 0 to 1000, so the narrower settings for single
    // names have to come after it or they would be overwritten.
    void SetUp() override
    {
        HandGroupDialogFixture::SetUp();
        CmdDlgOptionsTables::FillOptionsGroup(m_group);
        m_group.AddDialogFrameValues();
        // Each name starts enabled and visible, so a widget that a test finds disabled or hidden
        // got that way through the test's own change and not through the state the group was
        // filled with.
        for (const auto& [name, kind] : CmdDlgOptionsTables::OptionsControllerNames()) {
            Value(name)->SetEnabled(true);
            Value(name)->SetVisible(true);
            if (kind == HevKrParKindDouble) Value(name)->SetMinMax(0, 1000, 0.5);
        }
        // The lower bound of 0.0001 is why "spinBoxTolG0" is expected to have four decimals: a
        // double spin box rounds to its decimals, so with three of them 0.0001 would turn into 0.
        Value(u"ToleranceG0")->SetMinMax(0.0001, 1, 0.001);
        Value(u"ToleranceG0")->SetDouble(0.01);
        // The reset test relies on this being different from the 40 it sets itself.
        Value(u"GumballSize")->SetDouble(25);
        // 0 is the value of "Freeform Mode", the caption the switch is expected to show when the
        // dialog opens.
        Value(u"WorkingMethod")->SetInt(0);
    }
    CmdDlgOptions* OpenFull() { return Open<CmdDlgOptions>("ZorOptions", m_group.Group()); }
    // Both factories register the same name "ZorOptions", so the name alone cannot choose between
    // them; the last argument asks for the reduced one.
    CmdDlgOptionsLite* OpenLite() { return Open<CmdDlgOptionsLite>("ZorOptions", m_group.Group(), true); }
    // Looks a parameter up in the filled group. EXPECT_NE records a failure for an unknown name
    // but does not end the test, and ASSERT_NE cannot be used in a function that returns a value,
    // so null still reaches the caller. Tests that must stop there assert on the result
    // themselves.
    HevKrParUIValue* Value(const char16_t* name) const
    {
        HevKrParUIValue* value = m_group.Value(name);
        EXPECT_NE(value, nullptr) << CmdDlgHand::Utf8(name);
        return value;
    }
    // Reads a caption by object name. A widget that is not found gives "<missing>", so the
    // comparison fails with a readable text and the loops over captions go on to the next name.
    template <class W>
    static QString TextOf(const QWidget* dialog, const char* name)
    {
        W* widget = Child<W>(dialog, name);
        return widget != nullptr ? widget->text() : QStringLiteral("<missing>");
    }

    // The values both dialogs are bound to. Two dialogs opened in one test share this group, so an
    // edit in one changes the parameters of the other as well.
    CmdDlgHand::HandGroup m_group{u"RynOptions"};
};

// ---- which dialog answers "ZorOptions"

TEST_F(QtOptionsDialogsTest, TheFullFactoryMakesTheOptionsDialogAndTheReducedOneItsReducedForm)
{
    // The two registries are separate maps of names, so the same command name can stand once in
    // each. The checks that follow make sure that the class names were not registered beside it.
    EXPECT_EQ(UiDlgFactoryQt::Registry().count("ZorOptions"), 1u);
    EXPECT_EQ(UiDlgFactoryLiteQt::Registry().count("ZorOptions"), 1u);
    EXPECT_EQ(UiDlgFactoryQt::Registry().count("CmdDlgOptions"), 0u) << "registered under the command's name only";
    EXPECT_EQ(UiDlgFactoryLiteQt::Registry().count("CmdDlgOptionsLite"), 0u);

    CmdDlgOptions* full = OpenFull();
    ASSERT_NE(full, nullptr);
    // The dialog is opened by the command's name but calls itself by its class name, and the
    // settings prefix is built on the latter. Stored settings of the full and the reduced form
    // therefore stay apart although both answer to one command.
    EXPECT_EQ(full->objectName(), "CmdDlgOptions");
    EXPECT_EQ(full->settingsPrefix(), "dialogs/CmdDlgOptions/");
    EXPECT_EQ(Child<QWidget>(full, "CmdDlgOptions")->windowTitle(), "Orvane Options");

    CmdDlgOptionsLite* lite = OpenLite();
    ASSERT_NE(lite, nullptr);
    EXPECT_EQ(lite->objectName(), "CmdDlgOptionsLite");
    EXPECT_EQ(lite->settingsPrefix(), "dialogs/CmdDlgOptionsLite/");
    EXPECT_EQ(Child<QWidget>(lite, "CmdDlgOptionsLite")->windowTitle(), "Orvane Options");
    EXPECT_EQ(lite->findChild<QTabWidget*>(), nullptr) << "the reduced dialog has no pages";
    // Checked last so that it covers the building of both dialogs: over a filled group neither may
    // report a missing name.
    EXPECT_TRUE(m_reports.empty());
}

// ---- the full dialog's form

TEST_F(QtOptionsDialogsTest, TheFullDialogShowsTheGeneralPageInItsTabFrame)
{
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    // qobject_cast gives null both when no such layout exists and when it is of another kind, so
    // the one assertion after it covers both cases.
    auto* grid = qobject_cast<QGridLayout*>(NamedLayout(qt, "gridLayout"));
    ASSERT_NE(grid, nullptr);
    // itemAtPosition returns null for an empty cell, which is why the cell is asserted before its
    // widget is read.
    ASSERT_NE(grid->itemAtPosition(1, 0), nullptr);
    EXPECT_EQ(grid->itemAtPosition(1, 0)->widget()->objectName(), "optionsCatTabs");
    auto* tabs = Child<ZorUiQt::ZorTabWidget>(qt, "optionsCatTabs");
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->styleSheet().isEmpty());
    // Four pages; "Keyboard" comes third. The dialog opens on "General".
    const std::vector<std::pair<const char*, const char*>> pages = {
        {"tabGeneral", "General"}, {"tabColors", "Colors"}, {"tabFunctionKeys", "Keyboard"},
        {"tabRadialCustomize", "Marking Menus"}};
    // Fatal on purpose: the loop calls widget(i) for 0 to 3, and a tab widget returns null for an
    // index it does not have.
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), pages[std::size_t(i)].first) << i;
        EXPECT_EQ(tabs->tabText(i), pages[std::size_t(i)].second) << i;
    }
    // The Qt index and the kit's own value() are both checked, as the opening page has to be the
    // same by either.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->value(), 0);

    // LayoutItems gives the object names in layout order, with nested layouts under their own
    // names and spacers as "<spacer>". Moving a group on the page therefore fails here even if
    // every widget is still there.
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "verticalLayoutGeneral")),
              QStringList({"horizontalLayoutMode", "groupBox_2", "groupBox_3", "groupBox", "groupBox_4",
                           "groupBoxUpdateOptions", "<spacer>"}));
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "horizontalLayoutMode")),
              QStringList({"<spacer>", "switchButtonParametric", "<spacer>"}));
    // Each row gives its number, the name in the label column and the name in the field column; a
    // fourth name after two nulls is a widget that stands without such a pair. The last argument
    // is the number of rows: the highest row here is 4, so 5.
    ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayoutUI")),
                   {{0, "", ""},
                    {1, nullptr, nullptr, "checkButtonMethodsMultibleSelection"},
                    {2, nullptr, nullptr, "checkButtonAllApply"},
                    {3, "checkButtonFading", "spinBoxFading"},
                    {4, "label_6", "doubleSpinBoxGumballSize"}},
                   5);
    ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayoutTolerances_2")),
                   {{0, "", ""},
                    {1, "label_7", "doubleSpinBoxNavigationMax"},
                    {2, "", ""},
                    {3, "checkButtonDynamicNavigation", "horizontalLayoutNavigation"}},
                   4);
    // This layout is itself the field of row 3 in the form above, so the two spin boxes share one
    // row beside "checkButtonDynamicNavigation".
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "horizontalLayoutNavigation")),
              QStringList({"doubleSpinBoxNavigationMin", "doubleSpinBoxNavigationRange"}));
    // The numbers in the label names do not follow the rows: "label_5" stands in row 3 and
    // "label_4" in row 4. The names have to be kept as they are, since widgets are found by them.
    ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayoutTolerances")),
                   {{0, "label", "spinBoxTolG0"},
                    {1, "label_2", "spinBoxTolG1"},
                    {2, "label_3", "spinBoxTolG2"},
                    {3, "label_5", "spinBoxTolG3"},
                    {4, "label_4", "spinBoxTolWidth"}},
                   5);
    EXPECT_EQ(LayoutItems(Child<QGroupBox>(qt, "groupBox_4")->layout()),
              QStringList({"checkButtonMethodsDisassemble", "checkButtonMethodsForceBezier"}));
    ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayoutUpdate")),
                   {{0, "checkButtonAutomaticUpdateAll", "horizontalLayoutAutomatic"},
                    {1, "", ""},
                    {2, "checkButtonAlert", "comboBoxAlertMode"}},
                   3);
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "horizontalLayoutAutomatic")),
              QStringList({"comboBoxAutomatic", "toolButtonDynamicUpdate"}));
    auto* update = Child<QGroupBox>(qt, "groupBoxUpdateOptions");
    ASSERT_NE(update, nullptr);
    // A vertical policy of Maximum makes the size hint the upper limit, so the group does not grow
    // when the dialog is made taller; the spacer after it can take the extra height.
    EXPECT_EQ(update->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(update->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    EXPECT_TRUE(m_reports.empty());
}

// Captions are kept in maps from object name to text, and the name is added to each failure
// message. The object names say little about the content: "groupBox" is "Tolerances" and
// "groupBox_2" is "User Interface". "checkButtonMethodsMultibleSelection" is spelled this way in
// the dialog too, and a corrected spelling here would not find it.
TEST_F(QtOptionsDialogsTest, TheGeneralPageCarriesItsCaptions)
{
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    const std::map<std::string, QString> groups = {{"groupBox_2", "User Interface"},
                                                   {"groupBox_3", "Navigation"},
                                                   {"groupBox", "Tolerances"},
                                                   {"groupBox_4", "Data Management"},
                                                   {"groupBoxUpdateOptions", "Update"}};
    for (const auto& [name, title] : groups) EXPECT_EQ(Child<QGroupBox>(qt, name.c_str())->title(), title) << name;
    const std::map<std::string, QString> labels = {{"label_6", "Gumball Size"}, {"label_7", "Rotation"},
                                                   {"label", "Point"},          {"label_2", "Normal"},
                                                   {"label_3", "Curvature"},    {"label_5", "G3"},
                                                   {"label_4", "Width"}};
    for (const auto& [name, text] : labels) EXPECT_EQ(TextOf<ZorUiQt::ZorLabel>(qt, name.c_str()), text) << name;
    const std::map<std::string, QString> checks = {{"checkButtonMethodsMultibleSelection", "Multiple Selection"},
                                                   {"checkButtonAllApply", "All Apply"},
                                                   {"checkButtonFading", "Fading"},
                                                   {"checkButtonDynamicNavigation", "Dynamic"},
                                                   {"checkButtonMethodsDisassemble", "Disassemble Freeforms"},
                                                   {"checkButtonMethodsForceBezier", "Force Bezier"},
                                                   {"checkButtonAutomaticUpdateAll", "Automatic"},
                                                   {"checkButtonAlert", "Alert"}};
    for (const auto& [name, text] : checks) EXPECT_EQ(TextOf<ZorUiQt::ZorCheckButton>(qt, name.c_str()), text) << name;
    auto* dynamic = Child<ZorUiQt::ZorToolButton>(qt, "toolButtonDynamicUpdate");
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->toolTip(), "Dynamic");
    EXPECT_FALSE(dynamic->icon().isNull());
    // A button that is not checkable ignores setChecked, so without this the button could not show
    // the state of "DynamicUpdate".
    EXPECT_TRUE(dynamic->isCheckable());
    // The point tolerance shows four decimals; the others keep the kit's.
    EXPECT_EQ(Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxTolG0")->decimals(), 4);
    // The combos come from the binding table, so a combo row added there has its items checked
    // without a change to this test.
    for (const OptionsBindingRow& c : CmdDlgBindings::CombosOf(CmdDlgOptionsTables::GeneralPageTable().rows))
        CmdDlgAnalysisChecks::ExpectComboItems(qt, m_group, c);
}

// The switch offers "Freeform Mode" (0) and "Feature Mode" (2) with their
// tips and icons and no action for 1; it sits centred at a fixed size.
TEST_F(QtOptionsDialogsTest, TheWorkingModeSwitchOffersFreeformAndFeatureMode)
{
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* mode = Child<ZorUiQt::ZorSwitchButton>(qt, "switchButtonParametric");
    ASSERT_NE(mode, nullptr);
    // Fatal because the loop indexes both actions directly.
    ASSERT_EQ(mode->switchActions().size(), 2u);
    struct Action {
        const char* text;
        int value;
        const char* tip;
    };
    // The position of an action and its value differ: the second action has index 1 but carries 2,
    // the number that ends up in "WorkingMethod". Code that mixes up the two would work for
    // "Freeform Mode" and fail for "Feature Mode".
    const Action actions[] = {{"Freeform Mode", 0, "Creates freeforms by default"},
                              {"Feature Mode", 2, "Creates features by default"}};
    for (std::size_t i = 0; i < 2; ++i) {
        QAction* a = mode->switchActions()[i];
        EXPECT_EQ(a->text(), actions[i].text);
        EXPECT_EQ(a->data().toInt(), actions[i].value);
        EXPECT_EQ(a->toolTip(), actions[i].tip);
        EXPECT_FALSE(a->icon().isNull()) << actions[i].text;
    }
    // With the text under an icon 45 high and the button fixed at 65, 20 pixels are left for the
    // caption and the margins.
    EXPECT_EQ(mode->iconSize(), QSize(90, 45));
    EXPECT_EQ(mode->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_TRUE(mode->autoRaise());
    // With DelayedPopup a short click acts on the button and the menu opens only while the button
    // is held down. The clicks that step through the modes depend on this.
    EXPECT_EQ(mode->popupMode(), QToolButton::DelayedPopup);
    // 65 high, at least 90 wide and wide enough for its caption, no menu
    // arrow.
    for (const char* rule : {"min-width: 90px", "min-height: 65px", "max-height: 65px", "menu-indicator { image: none; }"})
        EXPECT_TRUE(mode->styleSheet().contains(QLatin1String(rule))) << rule;
    // Sizes are settled only once the dialog has been shown and its layout events have run. Both
    // the fixed size and the room for the captions are measured after this; a caption of 86 pixels
    // just fits a button 90 wide, as 4 pixels are kept free.
    qt->show();
    QCoreApplication::processEvents();
    const QSize shown = mode->size();
    // The 80 extra pixels must go to the spacers on both sides of the switch and not to the
    // switch.
    qt->resize(qt->width() + 80, qt->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(mode->size(), shown) << "the switch keeps its size";
    // Freeform is the opening value: the switch shows its action.
    EXPECT_EQ(mode->text(), "Freeform Mode");
    // Every caption it can show is drawn whole, not cut to "Freef... Mode".
    for (QAction* a : mode->switchActions())
        EXPECT_LE(mode->fontMetrics().horizontalAdvance(a->text()), mode->width() - 4) << a->text().toStdString();
}

// ---- bindings

TEST_F(QtOptionsDialogsTest, EveryBoundNameIsInTheGroupWithTheKindItsBindingNeeds)
{
    CmdDlgOptions* full = OpenFull();
    ASSERT_NE(full, nullptr);
    for (const OptionsBindingRow& row : CmdDlgOptionsTables::GeneralPageTable().rows)
        CmdDlgBindings::ExpectRowInGroup(*m_group.Group(), full, row);
    CmdDlgAnalysisChecks::ExpectHelpOfRows(full, CmdDlgOptionsTables::GeneralPageTable().rows);
    // The "Update" group's state: a name of any kind, no value bound.
    HevKrRefPtr<HevKrParUIValue> state;
    // This name is not a row of GeneralPageTable, so the loop over the rows does not cover it and
    // it is looked up on its own. Only its presence counts here.
    m_group.Group()->FindUIValue(HevKrWString(CmdDlgOptionsTables::kUpdateGroupState), state);
    EXPECT_TRUE(state) << "ParametricOptionsCtrl";
    CmdDlgOptionsLite* lite = OpenLite();
    ASSERT_NE(lite, nullptr);
    for (const OptionsBindingRow& row : CmdDlgOptionsTables::LiteTable().rows)
        CmdDlgBindings::ExpectRowInGroup(*m_group.Group(), lite, row);
    CmdDlgAnalysisChecks::ExpectHelpOfRows(lite, CmdDlgOptionsTables::LiteTable().rows);
    // The full dialog is used again after the reduced one was opened, so opening a second dialog
    // must leave the first alive.
    ExpectEverythingBound(full);
    ExpectEverythingBound(lite);
}

// Over a group that holds none of the names every name is reported once
// (the reduced dialog's "Reset" names none) and every bound widget is
// disabled.
TEST_F(QtOptionsDialogsTest, AMissingNameDisablesItsWidgetAndIsReportedOnce)
{
    // Has the same group name as the fixture's group but no values, so every lookup made while a
    // dialog is built fails.
    CmdDlgHand::HandGroup empty(u"RynOptions");
    struct Case {
        bool reduced;
        const CmdDlgBindings::DialogTable* table;
    };
    for (const Case& c : {Case{false, &CmdDlgOptionsTables::GeneralPageTable()},
                          Case{true, &CmdDlgOptionsTables::LiteTable()}}) {
        // Reports add up over openings. Without this the second round would also count those of
        // the full dialog, and names bound in both would appear twice.
        m_reports.clear();
        QWidget* qt = c.reduced ? static_cast<QWidget*>(Open<CmdDlgOptionsLite>("ZorOptions", empty.Group(), true))
                                : static_cast<QWidget*>(Open<CmdDlgOptions>("ZorOptions", empty.Group()));
        ASSERT_NE(qt, nullptr);
        std::vector<OptionsBindingRow> rows = c.table->rows;
        // The full dialog asks for more names than the general page's table lists: the state of
        // the "Update" group and the names bound on its other pages. They are added to the
        // expected rows, otherwise their reports would be left unaccounted for.
        if (!c.reduced) {
            rows.push_back({CmdDlgOptionsTables::kUpdateGroupState, "groupBoxUpdateOptions", CmdDlgBindings::Need::Bool});
            for (const OptionsBindingRow& row : CmdDlgOptionsTables::PageRows()) rows.push_back(row);
        }
        CmdDlgAnalysisChecks::ExpectMissingReportedOnce(m_reports, qt, rows, {});
        // Neither of these widgets is bound to a name, so they must stay enabled. This shows that
        // only bound widgets are disabled, not the dialog as a whole.
        EXPECT_TRUE(Child<QWidget>(qt, c.reduced ? "pushButtonOptionReset" : "optionsCatTabs")->isEnabled());
    }
    m_reports.clear();
}

// ---- behaviour of the full dialog

TEST_F(QtOptionsDialogsTest, TheWorkingModeSwitchWritesZeroOrTwoAndFollowsTheParameter)
{
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* mode = Child<ZorUiQt::ZorSwitchButton>(qt, "switchButtonParametric");
    HevKrParUIValue* method = Value(u"WorkingMethod");
    ASSERT_TRUE(mode && method);
    qt->show();
    QCoreApplication::processEvents();
    // A click steps to the next mode, as does the choice in its menu.
    QTest::mouseClick(mode, Qt::LeftButton);
    // With two actions each click goes to the other one, so "WorkingMethod" runs 0, 2, 0 and never
    // takes the value 1.
    EXPECT_EQ(method->GetInt(), 2) << "\"Feature Mode\"";
    QTest::mouseClick(mode, Qt::LeftButton);
    EXPECT_EQ(method->GetInt(), 0) << "\"Freeform Mode\"";
    // The signal is emitted directly in place of a choice in the menu, so the test does not have
    // to open one.
    emit mode->triggered(mode->switchActions()[1]);
    EXPECT_EQ(method->GetInt(), 2) << "\"Feature Mode\" from the menu";
    emit mode->triggered(mode->switchActions()[0]);
    EXPECT_EQ(method->GetInt(), 0) << "\"Freeform Mode\" from the menu";
    // From here the other direction is tested: the parameter is set and the switch has to follow.
    // currentData must give the value 2 and not the action's index 1.
    method->SetInt(2);
    EXPECT_EQ(mode->text(), "Feature Mode");
    EXPECT_EQ(mode->currentData().toInt(), 2);
    method->SetInt(0);
    EXPECT_EQ(mode->text(), "Freeform Mode");
}

// Each click on "Dynamic" inverts "DynamicUpdate"; the parameter checks
// and unchecks the button.
TEST_F(QtOptionsDialogsTest, EachClickOnDynamicInvertsDynamicUpdate)
{
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    auto* button = Child<ZorUiQt::ZorToolButton>(qt, "toolButtonDynamicUpdate");
    HevKrParUIValue* dynamic = Value(u"DynamicUpdate");
    ASSERT_TRUE(button && dynamic);
    // Fixes the starting point for the loop, whose first click is expected to give true. The loop
    // ends on true again, so each SetBool after it is a real change that the button has to follow.
    dynamic->SetBool(false);
    for (const bool expected : {true, false, true}) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(dynamic->GetBool(), expected);
        EXPECT_EQ(button->isChecked(), expected);
    }
    dynamic->SetBool(false);
    EXPECT_FALSE(button->isChecked());
    dynamic->SetBool(true);
    EXPECT_TRUE(button->isChecked());
}

// The "Update" group follows "ParametricOptionsCtrl" as a whole, enabled at
// once and visible from the next change; the other groups stay.
TEST_F(QtOptionsDialogsTest, TheUpdateGroupFollowsParametricOptionsCtrl)
{
    // Has to come before the dialog is opened, as the test wants the state to be applied during
    // building and not through a later change.
    Value(u"ParametricOptionsCtrl")->SetEnabled(false);
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* update = Child<QGroupBox>(qt, "groupBoxUpdateOptions");
    ASSERT_NE(update, nullptr);
    EXPECT_FALSE(update->isEnabled()) << "the enabled state is applied while the dialog is built";
    // isVisible is true only when the window itself is shown, so the visibility checks would mean
    // nothing without this.
    qt->show();
    QCoreApplication::processEvents();
    const char* others[] = {"groupBox_2", "groupBox_3", "groupBox", "groupBox_4", "switchButtonParametric"};
    HevKrParUIValue* state = Value(u"ParametricOptionsCtrl");
    state->SetEnabled(true);
    EXPECT_TRUE(update->isEnabled());
    // A widget counts as enabled only if its parents are too. The combo's own parameter was
    // enabled in SetUp, so the group alone decides here.
    EXPECT_TRUE(Child<QWidget>(qt, "comboBoxAutomatic")->isEnabled());
    state->SetVisible(false);
    EXPECT_FALSE(update->isVisible());
    state->SetEnabled(false);
    EXPECT_FALSE(update->isEnabled());
    EXPECT_FALSE(Child<QWidget>(qt, "checkButtonAlert")->isEnabled()) << "the group's widgets follow it";
    for (const char* other : others) {
        EXPECT_TRUE(Child<QWidget>(qt, other)->isVisible()) << other;
        EXPECT_TRUE(Child<QWidget>(qt, other)->isEnabled()) << other;
    }
    // The state is still disabled at this point, so the group comes back visible but disabled: the
    // two properties are followed independently.
    state->SetVisible(true);
    EXPECT_TRUE(update->isVisible());
}

// Every edit goes at once into its parameter and every value set by the
// controller shows at once, however far from the widget's earlier range
// it lies: the dialog buffers nothing.
TEST_F(QtOptionsDialogsTest, EditsReachTheirParametersAtOnceAndValuesShowAtOnce)
{
    // Both rounds work on the same parameters. The full dialog leaves the doubles at 5, so setting
    // 40 in the second round is again a real change.
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        QWidget* qt = reduced ? static_cast<QWidget*>(OpenLite()) : static_cast<QWidget*>(OpenFull());
        ASSERT_NE(qt, nullptr);
        const auto& rows = reduced ? CmdDlgOptionsTables::LiteTable().rows : CmdDlgOptionsTables::GeneralPageTable().rows;
        for (const OptionsBindingRow& row : rows) {
            if (row.kind == CmdDlgBindings::Kind::Double) {
                auto* spin = Child<ZorUiQt::ZorDoubleSpinBox>(qt, row.widget);
                HevKrParUIValue* value = Value(row.name);
                ASSERT_TRUE(spin && value);
                // The range has to be widened first. "ToleranceG0" starts with a maximum of 1, so
                // 40 would lie outside it; the spin box must take over the new range before it can
                // show the value.
                value->SetMinMax(0, 100, 1);
                value->SetDouble(40);
                EXPECT_DOUBLE_EQ(spin->value(), 40) << row.widget;
                // 5 differs from the 40 just shown because a spin box signals only when its value
                // changes. Setting 40 again would send nothing to the parameter.
                spin->setValue(5);
                EXPECT_DOUBLE_EQ(value->GetDouble(), 5) << row.widget;
            } else if (row.kind == CmdDlgBindings::Kind::Check) {
                auto* check = Child<ZorUiQt::ZorCheckButton>(qt, row.widget);
                HevKrParUIValue* value = Value(row.name);
                ASSERT_TRUE(check && value);
                EXPECT_TRUE(check->isCheckable()) << row.widget;
                // Set to true first so that setChecked(false) is a change. A check button emits
                // toggled only when its state differs, and the parameter would otherwise not be
                // written.
                value->SetBool(true);
                EXPECT_TRUE(check->isChecked()) << row.widget;
                check->setChecked(false);
                EXPECT_FALSE(value->GetBool()) << row.widget;
            }
        }
    }
}

// The options group's three actions become the frame's buttons, each of
// which only inverts its parameter.
TEST_F(QtOptionsDialogsTest, RestoreDefaultsImportAndExportEachInvertTheirParameter)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        ZorUiQt::UiDialog* qt = reduced ? static_cast<ZorUiQt::UiDialog*>(OpenLite())
                                        : static_cast<ZorUiQt::UiDialog*>(OpenFull());
        ASSERT_NE(qt, nullptr);
        qt->show();
        QCoreApplication::processEvents();
        ASSERT_NE(qt->restoreDefaultsButton(), nullptr);
        // The map goes from parameter name to button. Restore Defaults comes from the dialog's own
        // accessor, the other two are found by their captions, and a caption not found leaves its
        // entry out, so the size of 3 proves that all were found.
        std::map<std::string, QAbstractButton*> buttons = {{"RestoreDefaults", qt->restoreDefaultsButton()}};
        for (QAbstractButton* b : qt->buttonBox()->buttons()) {
            if (b->text() == "Import") buttons["ImportAction"] = b;
            if (b->text() == "Export") buttons["ExportAction"] = b;
        }
        ASSERT_EQ(buttons.size(), 3u);
        for (const auto& [name, button] : buttons) {
            // The group is searched by UTF-16 names. The converted string is kept in a variable so
            // that the pointer from c_str() stays valid during the lookup.
            const std::u16string wide = QString::fromStdString(name).toStdU16String();
            HevKrParUIValue* value = m_group.Value(wide.c_str());
            ASSERT_NE(value, nullptr) << name;
            // Two clicks tell an inversion from a plain set: a button that always wrote true would
            // fail one of them whatever the start. The second click also restores the value for
            // the next dialog, which shares the group.
            const bool before = value->GetBool();
            button->click();
            EXPECT_EQ(value->GetBool(), !before) << name;
            button->click();
            EXPECT_EQ(value->GetBool(), before) << name;
        }
    }
}

// F1 opens each dialog's own topic, What's-This on the point tolerance the
// topic at "ToleranceG0", and the geometry is stored under the dialog's
// name, not under "ZorOptions".
TEST_F(QtOptionsDialogsTest, HelpAndGeometryGoByTheDialogsOwnName)
{
    // Settings outlast a test run. An entry left from an earlier one would make the later check
    // for "dialogs/ZorOptions/geometry" fail; remove() on the prefix also deletes the keys under
    // it.
    QSettings().remove("dialogs/ZorOptions");
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(OpenFull(), "CmdDlgOptions");
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(OpenLite(), "CmdDlgOptionsLite");
    EXPECT_FALSE(QSettings().contains("dialogs/ZorOptions/geometry"));
    CmdDlgOptions* qt = OpenFull();
    ASSERT_NE(qt, nullptr);
    auto* help = dynamic_cast<ZorUiQt::HandleParameterHelp*>(Child<QWidget>(qt, "spinBoxTolG0"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->helpTopic(), "CmdDlgOptions");
    EXPECT_EQ(help->helpAnchor(), "ToleranceG0");

    // What's-This on it opens that anchor of the dialog's topic.
    struct AnchoredHelp : CmdDlgAnalysisChecks::RecordingHelp {
        // Answers yes for every topic and anchor, so the result does not depend on which anchors
        // the installed help really has.
        bool hasAnchor(const QString&, const QString&) const override { return true; }
    } anchored;
    // install returns the service that was active before. It is kept so that it can be put back,
    // because the replacement is a local object and must not stay installed after the test ends.
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&anchored);
    CmdDlgOptions* fresh = OpenFull();
    ASSERT_NE(fresh, nullptr);
    QWidget* tolerance = Child<QWidget>(fresh, "spinBoxTolG0");
    QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(2, 2), tolerance->mapToGlobal(QPoint(2, 2)));
    // sendEvent delivers the event before it returns, so the recorded topic is already there when
    // the former service is put back.
    QCoreApplication::sendEvent(tolerance, &whatsThis);
    ZorUiQt::ParameterHelpService::install(previous);
    EXPECT_EQ(anchored.shown, QStringList{"CmdDlgOptions#ToleranceG0"});
}

// ---- the reduced dialog's form

TEST_F(QtOptionsDialogsTest, TheReducedDialogIsLaidOutInItsGroups)
{
    CmdDlgOptionsLite* qt = OpenLite();
    ASSERT_NE(qt, nullptr);
    // Compared with the full dialog there is no mode switch and no "Navigation" or "Update" group,
    // and the "Reset" button is added. The groups that remain keep their object names, so look
    // widgets up within the right dialog when both are open.
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "verticalLayout")),
              QStringList({"groupBox_2", "groupBox", "groupBox_4", "pushButtonOptionReset", "<spacer>"}));
    // Row 2 of "User Interface" stays empty; the fading minimum has no
    // caption of its own: "Fading" stands in its label column.
    ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayoutUI")),
                   {{0, nullptr, nullptr, "checkButtonMethodsMultibleSelection"},
                    {1, nullptr, nullptr, "checkButtonAllApply"},
                    {2, "", ""},
                    {3, "checkButtonFading", "spinBoxFading"},
                    {4, "label_6", "doubleSpinBoxGumballSize"}},
                   5);
    ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayoutTolerances")),
                   {{0, "label", "spinBoxTolG0"},
                    {1, "label_2", "spinBoxTolG1"},
                    {2, "label_3", "spinBoxTolG2"},
                    {3, "label_5", "spinBoxTolG3"},
                    {4, "label_4", "spinBoxTolWidth"}},
                   5);
    EXPECT_EQ(LayoutItems(Child<QGroupBox>(qt, "groupBox_4")->layout()),
              QStringList({"checkButtonMethodsDisassemble", "checkButtonMethodsForceBezier"}));
    // "groupBox_4" is titled "Data Storage" here but "Data Management" in the full dialog, so the
    // two title maps cannot be merged.
    const std::map<std::string, QString> groups = {
        {"groupBox_2", "User Interface"}, {"groupBox", "Tolerances"}, {"groupBox_4", "Data Storage"}};
    for (const auto& [name, title] : groups) EXPECT_EQ(Child<QGroupBox>(qt, name.c_str())->title(), title) << name;
    const std::map<std::string, QString> texts = {{"label_6", "Gumball Size"}, {"label", "Point"},
                                                  {"label_2", "Normal"},       {"label_3", "Curvature"},
                                                  {"label_5", "G3"},           {"label_4", "Width"}};
    for (const auto& [name, text] : texts) EXPECT_EQ(TextOf<ZorUiQt::ZorLabel>(qt, name.c_str()), text) << name;
    const std::map<std::string, QString> checks = {{"checkButtonMethodsMultibleSelection", "Multiple Selection"},
                                                   {"checkButtonAllApply", "All Apply"},
                                                   {"checkButtonFading", "Fading"},
                                                   {"checkButtonMethodsDisassemble", "Disassemble Freeforms"},
                                                   {"checkButtonMethodsForceBezier", "Force Bezier"}};
    for (const auto& [name, text] : checks) EXPECT_EQ(TextOf<ZorUiQt::ZorCheckButton>(qt, name.c_str()), text) << name;
    EXPECT_EQ(TextOf<ZorUiQt::ZorPushButton>(qt, "pushButtonOptionReset"), "Reset");
    auto* fading = Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonFading");
    // Minimum takes the size hint as the lower limit and lets the button grow, so it can fill a
    // label column that is wider than its caption.
    EXPECT_EQ(fading->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(fading->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
}

// The label columns of "User Interface" and "Tolerances" keep one width,
// even when a translated caption is longer in one group.
TEST_F(QtOptionsDialogsTest, TheReducedDialogsLabelColumnsKeepOneWidth)
{
    CmdDlgOptionsLite* qt = OpenLite();
    ASSERT_NE(qt, nullptr);
    // Only a caption in "Tolerances" is made longer. "User Interface" can reach the same width
    // only if the two columns are tied together.
    Child<ZorUiQt::ZorLabel>(qt, "label_3")->setText("A much longer curvature caption");
    qt->show();
    QCoreApplication::processEvents();
    // A second round, since handling the first layout events can post new ones.
    QCoreApplication::processEvents();
    const int tolerances = Child<QWidget>(qt, "label")->width();
    // Makes sure the column grew to hold the long caption. Equal widths alone would also be met by
    // columns that cut it off.
    EXPECT_GE(tolerances, Child<QWidget>(qt, "label_3")->sizeHint().width());
    for (const char* label : {"label_2", "label_3", "label_4", "label_5", "label_6", "checkButtonFading"})
        EXPECT_EQ(Child<QWidget>(qt, label)->width(), tolerances) << label;
}

// "Reset" is bound to nothing: a click changes no parameter.
TEST_F(QtOptionsDialogsTest, AClickOnResetChangesNoParameter)
{
    CmdDlgOptionsLite* qt = OpenLite();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    // Gives two parameters values that a working reset would probably undo: "GumballSize" goes
    // from the fixture's 25 to 40, so a return to 25 would show in the comparison.
    Value(u"Fading")->SetBool(true);
    Value(u"GumballSize")->SetDouble(40);
    // Turns the values of the double, int and bool parameters into text, in the order of the name
    // table, so that two calls can be compared as a whole. Other kinds are skipped. std::to_string
    // writes six decimals, so 0.01 becomes "0.010000".
    const auto snapshot = [this] {
        std::vector<std::string> values;
        for (const auto& [name, kind] : CmdDlgOptionsTables::OptionsControllerNames()) {
            if (kind != HevKrParKindDouble && kind != HevKrParKindInt && kind != HevKrParKindBool) continue;
            HevKrParUIValue* v = Value(name);
            values.push_back(kind == HevKrParKindDouble ? std::to_string(v->GetDouble())
                             : kind == HevKrParKindInt  ? std::to_string(v->GetInt())
                                                        : std::to_string(v->GetBool()));
        }
        return values;
    };
    const std::vector<std::string> before = snapshot();
    QTest::mouseClick(Child<ZorUiQt::ZorPushButton>(qt, "pushButtonOptionReset"), Qt::LeftButton);
    EXPECT_EQ(snapshot(), before);
}

// ---- pictures

// Both dialogs drawn offscreen at a fixed size in Liberation Sans against
// the goldens in testing/golden/dialogs (written with
// ORVANE_UPDATE_GOLDENS=1 and looked at before they are kept).
TEST_F(QtOptionsDialogsTest, BothDialogsLookAsTheirGoldens)
{
    // Style and font belong to the whole application, so they are recorded before they are
    // changed; otherwise later tests in the same process would run with the ones set here.
    const QString styleBefore = QApplication::style()->objectName();
    const QFont fontBefore = QApplication::font();
    // Fusion is drawn by Qt itself and not by the platform's theme, and a font size in pixels does
    // not vary with the screen's resolution. Both keep the picture comparable between machines.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QFont font("Liberation Sans");
    font.setPixelSize(12);
    QApplication::setFont(font);
    struct Restore {
        QString style;
        QFont font;
        // Done in a destructor so that it also runs when a failed ASSERT leaves the test early.
        ~Restore()
        {
            QApplication::setStyle(QStyleFactory::create(style));
            QApplication::setFont(font);
        }
    } restore{styleBefore, fontBefore};
    struct Picture {
        bool reduced;
        const char* file;
        QSize size;
    };
    for (const Picture& p : {Picture{false, "options", QSize(600, 820)}, Picture{true, "options-lite", QSize(600, 540)}}) {
        ZorUiQt::UiDialog* qt = p.reduced ? static_cast<ZorUiQt::UiDialog*>(OpenLite())
                                          : static_cast<ZorUiQt::UiDialog*>(OpenFull());
        ASSERT_NE(qt, nullptr);
        qt->setFont(font);
        qt->show();
        qt->resize(p.size);
        // The column resizer and the layouts settle over a few rounds.
        for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
        const QImage shot = qt->grab().toImage();
        // grab() returns device pixels, so this holds only at a device pixel ratio of 1; at 2 the
        // shot of a 600 by 820 dialog would measure 1200 by 1640.
        EXPECT_EQ(shot.size(), p.size);
        const QString golden = QStringLiteral(ORVANE_GOLDEN_PNG_DIR "/dialogs/") + p.file + ".png";
        // In update mode the picture is written and not compared, so such a run says nothing about
        // whether the dialogs still match. A picture that cannot be saved ends the test.
        if (qEnvironmentVariableIsSet("ORVANE_UPDATE_GOLDENS")) {
            ASSERT_TRUE(shot.save(golden)) << golden.toStdString();
            continue;
        }
        // An empty result means that the picture matches; otherwise the text describes the
        // difference and becomes the failure message.
        const std::string problem = orvane_golden::CheckAgainstGolden(shot, golden, p.file);
        EXPECT_TRUE(problem.empty()) << problem;
    }
}

}  // namespace
