// The Qt dialog of the fillet between two curves, made by the full factory
// when the fillet-curve command starts, on its controller's own group: the
// form as written out here by hand, every bound name found with its kind,
// the trim buttons, the continuity levels the controller allows, the
// radius in millimetres, help, geometry and the bad input.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynFilletCurveOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/dialogs/RynFilletCurveCmd.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgFilletCurve.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using QtDialogCommandTest::MissingReports;
using QtDialogCommandTest::QtDialogOf;

// The table is a function-local static handed out by reference, so it is built once on the first
// call and lives until the program ends. The tests loop over FilletCurveTable().rows directly; a
// table returned by value would be destroyed before such a loop ran its first step.
const DialogTable& FilletCurveTable()
{
    // Each row ties a parameter name in the controller's group to the object name of the widget
    // bound to it, followed by the class and kind the binding needs. The tests look up widgets by
    // the second column and expect help anchors and missing-name reports to carry the first, so a
    // rename on either side has to be made here too.
    static const DialogTable table = {
        "CmdDlgFilletCurve",
        u"RynFilletCurve",
        {
            {u"Curve1", "selectionBoxCurve1", Need::Selection, Kind::Selection},
            {u"Curve2", "selectionBoxCurve2", Need::Selection, Kind::Selection},
            {u"TrimCrv1", "toolButtonTrim1", Need::Bool, Kind::ToolCheck},
            {u"TrimCrv2", "toolButtonTrim2", Need::Bool, Kind::ToolCheck},
            {u"Point", "selectionBoxPoint", Need::Selection, Kind::Selection},
            {u"Continuity", "continuityButtons", Need::Int, Kind::Continuity},
            {u"Radius", "doubleSpinBoxRadius", Need::Double, Kind::Double},
        },
    };
    return table;
}

// Records each help request instead of showing it, so a test can compare the exact topic and
// anchor that a widget asked for.
class FilletCurveHelp : public ZorUiQt::ParameterHelpService {
public:
    QStringList shown;
    // Anchors with an underscore count as absent. No parameter name in the table has one, so every
    // bound name, "TrimCrv1" for instance, is accepted as having its own paragraph.
    bool hasAnchor(const QString&, const QString& anchor) const override { return !anchor.contains('_'); }
    QString anchorText(const QString&, const QString&) const override { return QString(); }
    // Topic and anchor are joined with "#", and an empty anchor still leaves the "#": topic
    // "CmdDlgFilletCurve" without an anchor is logged as "CmdDlgFilletCurve#".
    void showHelp(const QString& topic, const QString& anchor) override { shown << topic + "#" + anchor; }
};

// Makes the fillet curve's operator with its parameter list, nothing else.
class FilletCurveCreator : public HevKrFeatureCreator {
public:
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override
    {
        // Any other type name gets an empty reference, so a request for a different operator
        // yields nothing rather than a fillet curve.
        if (typeName != HevKrWString(u"HevKrFilletCurve")) return {};
        HevKrRefPtr<HevKrBuildOperator> op(HevKrMakeRef<RynFilletCurveOperator>().Get());
        HevKrRefPtr<HevKrParList> list;
        // The list starts empty, is filled in by the operator and is then attached to that same
        // operator, so the operator is returned with its parameters already in place.
        op->CreateParameterList(list);
        op->SetParameterList(list);
        return op;
    }
    // The remaining overrides give one fixed answer whatever the type: zero codes, empty names and
    // a flag of 1.
    int GetTypeCode(const HevKrWString&) override { return 0; }
    HevKrWString GetCommandName(const HevKrWString&) override { return {}; }
    HevKrWString GetModelingCommandName() override { return {}; }
    HevKrWString GetTypeName(int) override { return {}; }
    int GetFlag(const HevKrWString&) override { return 1; }
};

class QtFilletCurveDialogTest : public QtDialogCommandTest::QtOneDialogFixture<RynFilletCurveCmd, CmdDlgFilletCurve> {
protected:
    QtFilletCurveDialogTest() : QtOneDialogFixture(u"FilletCurve", "CmdDlgFilletCurve", 3) {}
    void SetUp() override
    {
        // The base set-up runs first, then the creator is installed. Both happen before the test
        // body, so the creator is there by the time Start() launches the command.
        QtOneDialogFixture::SetUp();
        UseFeatureCreator(HevKrMakeRef<FilletCurveCreator>());
    }
};

TEST_F(QtFilletCurveDialogTest, TheFormIsTheDesignedOne)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr) << "the full factory made the fillet curve's Qt dialog";
    EXPECT_EQ(qt->objectName(), "CmdDlgFilletCurve");
    EXPECT_TRUE(qt->isVisible());
    EXPECT_EQ(qt->findChild<QTabWidget*>(), nullptr) << "no pages";
    // The dialog and the form inside it share one object name. findChild searches descendants and
    // never the object it is called on, so this reaches the inner form, whose title is "Form".
    EXPECT_EQ(qt->findChild<QWidget*>("CmdDlgFilletCurve")->windowTitle(), "Form");
    QtFormTable::ExpectWidgets(qt, {
                                      {"label", "ZorUiQt::ZorLabel", "Curve 1"},
                                      {"selectionBoxCurve1", "ZorUiQt::ZorSelectionBox", nullptr, ""},
                                      {"toolButtonTrim1", "ZorUiQt::ZorToolButton", nullptr, "Trim Curve 1"},
                                      {"label_2", "ZorUiQt::ZorLabel", "Curve 2"},
                                      {"selectionBoxCurve2", "ZorUiQt::ZorSelectionBox", nullptr, ""},
                                      {"toolButtonTrim2", "ZorUiQt::ZorToolButton", nullptr, "Trim Curve 2"},
                                      {"label_4", "ZorUiQt::ZorLabel", "Point"},
                                      {"selectionBoxPoint", "ZorUiQt::ZorSelectionBox", nullptr, ""},
                                      {"label_3", "ZorUiQt::ZorLabel", "Continuity"},
                                      {"continuityButtons", "ZorUiQt::ZorContinuityButtons"},
                                      {"labelRadiusText2", "ZorUiQt::ZorLabel", "Radius"},
                                      {"doubleSpinBoxRadius", "ZorUiQt::ZorDoubleSpinBox"},
                                  });
    // Short names for the two column roles of the form layout. Where a row holds a box together
    // with a button, its field cell holds a horizontal layout, and the loop further down checks
    // what is inside.
    const auto L = QFormLayout::LabelRole;
    const auto F = QFormLayout::FieldRole;
    QtFormTable::ExpectOnlyCells(qt, {
                                    {"formLayout", "label", 0, L},
                                    {"formLayout", "horizontalLayout_3", 0, F},
                                    {"formLayout", "label_2", 2, L},
                                    {"formLayout", "horizontalLayout_4", 2, F},
                                    {"formLayout", "label_4", 3, L},
                                    {"formLayout", "selectionBoxPoint", 3, F},
                                    {"formLayout", "label_3", 4, L},
                                    {"formLayout", "horizontalLayout_2", 4, F},
                                    {"formLayout", "labelRadiusText2", 5, L},
                                    {"formLayout", "doubleSpinBoxRadius", 5, F},
                                });
    auto* form = qt->findChild<QFormLayout*>("formLayout");
    // itemAt gives null for an empty cell, so both roles are asked. The rows are numbered 0, 2, 3,
    // 4 and 5, and closing the gap would shift every cell listed above.
    EXPECT_EQ(form->itemAt(1, L), nullptr) << "row 1 holds nothing";
    EXPECT_EQ(form->itemAt(1, F), nullptr) << "row 1 holds nothing";
    // Only the first entry spells out the tuple type, because the bare braces after it cannot
    // supply a type for the list by themselves. A null second name means that the layout holds a
    // single widget.
    for (const auto& [layout, first, second] :
         {std::tuple<const char*, const char*, const char*>{"horizontalLayout_3", "selectionBoxCurve1",
                                                            "toolButtonTrim1"},
          {"horizontalLayout_4", "selectionBoxCurve2", "toolButtonTrim2"},
          {"horizontalLayout_2", "continuityButtons", nullptr}}) {
        auto* row = qt->findChild<QHBoxLayout*>(layout);
        ASSERT_NE(row, nullptr) << layout;
        // count() includes spacers as well as widgets, so a stretch added to one of these rows
        // would fail here. The assertion also guards the itemAt calls below.
        ASSERT_EQ(row->count(), second != nullptr ? 2 : 1) << layout;
        EXPECT_EQ(row->itemAt(0)->widget()->objectName(), first) << layout;
        if (second != nullptr) {
            EXPECT_EQ(row->itemAt(1)->widget()->objectName(), second) << layout;
        }
    }
    using P = QSizePolicy;
    QtFormTable::ExpectPolicies(qt, {
                                       {"selectionBoxCurve1", P::Preferred, P::Fixed},
                                       {"selectionBoxCurve2", P::Preferred, P::Fixed},
                                   });
    // One icon for both trim buttons.
    auto* trim1 = qt->findChild<ZorUiQt::ZorToolButton*>("toolButtonTrim1");
    auto* trim2 = qt->findChild<ZorUiQt::ZorToolButton*>("toolButtonTrim2");
    EXPECT_FALSE(trim1->icon().isNull());
    // Equal cache keys mean that the two icons share their data, as copies of one icon do. The
    // check is on sharing, not on two pictures that merely look alike.
    EXPECT_EQ(trim1->icon().cacheKey(), trim2->icon().cacheKey());
    // The radius caption is not bound.
    EXPECT_EQ(dynamic_cast<ZorUiQt::HandleParameterHelp*>(qt->findChild<QWidget*>("labelRadiusText2"))->helpTopic(),
              QString());
}

// The dialog does not fit itself to its contents: its form keeps the
// designed size until it is shown.
TEST_F(QtFilletCurveDialogTest, TheFormKeepsItsDesignedSize)
{
    // The dialog that Start() returns is already visible, so it cannot show the size before
    // showing. It serves to get the command's group, on which a second dialog is made and left
    // hidden.
    ASSERT_NE(Start(), nullptr);
    CmdDlgFilletCurve* second = MakeOn(Group());
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(second->isVisible());
    // This measures the inner form found by name, not the dialog around it.
    EXPECT_EQ(second->findChild<QWidget*>("CmdDlgFilletCurve")->size(), QSize(216, 191));
}

TEST_F(QtFilletCurveDialogTest, EveryBoundNameIsInTheControllersGroupWithItsKind)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    HevKrParUI* group = Group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(HevKrWString(u"RynFilletCurve"), group->GetName());
    QtDialogTableChecks::ExpectRowsInGroup(*group, qt, FilletCurveTable());
    // The offsets and inversions are the 3D tools', not the dialog's.
    for (const QWidget* widget : qt->findChildren<QWidget*>()) {
        // The help mixin is not a QWidget, so only a dynamic_cast can cross over to it. Widgets
        // without it give null and are skipped.
        const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(widget);
        if (help == nullptr) continue;
        // A bound widget's help anchor is its parameter's name, so the anchors tell which
        // parameters the dialog uses. None of these four may appear among them.
        for (const char* tool : {"Offset1", "Offset2", "Invert1", "Invert2"})
            EXPECT_NE(help->helpAnchor(), tool) << widget->objectName().toStdString();
    }
}

// Checked means trimmed: the buttons are not inverted.
TEST_F(QtFilletCurveDialogTest, CheckingATrimButtonWritesTrueToItsCurvesTrim)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    for (const auto& [button, name] : {std::pair<const char*, const char16_t*>{"toolButtonTrim1", u"TrimCrv1"},
                                       {"toolButtonTrim2", u"TrimCrv2"}}) {
        auto* widget = qt->findChild<ZorUiQt::ZorToolButton*>(button);
        HevKrParUIValue* value = Value(name);
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(widget->isCheckable()) << button;
        // The state is set first, because the controller may start the trim either way. From
        // false, one click must give true and a second click false.
        value->SetBool(false);
        EXPECT_FALSE(widget->isChecked()) << button;
        QTest::mouseClick(widget, Qt::LeftButton);
        EXPECT_TRUE(widget->isChecked()) << button;
        EXPECT_TRUE(value->GetBool()) << button;
        QTest::mouseClick(widget, Qt::LeftButton);
        EXPECT_FALSE(value->GetBool()) << button;
        // The last write comes from the parameter while the button is up, which shows that the
        // button still follows its parameter after being clicked.
        value->SetBool(true);
        EXPECT_TRUE(widget->isChecked()) << button;
    }
}

// The continuities above the maximum of "Continuity" are hidden.
TEST_F(QtFilletCurveDialogTest, TheContinuityButtonsHideTheLevelsAboveTheMaximum)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    auto* buttons = qt->findChild<ZorUiQt::ZorContinuityButtons*>("continuityButtons");
    HevKrParUIValue* continuity = Value(u"Continuity");
    ASSERT_NE(continuity, nullptr);
    // The controller's own maximum is kept so that it can be put back once the test has tried its
    // own limits.
    const double maximum = continuity->GetMaximum();
    continuity->SetMaximum(1.0);
    // With a maximum of 1, levels 0 and 1 must show and levels 2 and 3 must not. A level without a
    // button is skipped. isVisible() is true only inside a shown window, so this relies on the
    // visible dialog from Start().
    for (int level = 0; level <= 3; ++level)
        if (QAbstractButton* button = buttons->button(level)) {
            EXPECT_EQ(button->isVisible(), level <= 1) << level;
        }
    // Raising the maximum to 2 must bring level 2 back, so hiding a level is not final.
    continuity->SetMaximum(2.0);
    for (int level = 0; level <= 3; ++level)
        if (QAbstractButton* button = buttons->button(level)) {
            EXPECT_EQ(button->isVisible(), level <= 2) << level;
        }
    // The loops accept a level without a button, but the click below needs this one.
    ASSERT_NE(buttons->button(2), nullptr);
    QTest::mouseClick(buttons->button(2), Qt::LeftButton);
    EXPECT_EQ(continuity->GetInt(), 2);
    // Stepping down from 2 to 1 shows that a click replaces the level chosen before.
    QTest::mouseClick(buttons->button(1), Qt::LeftButton);
    EXPECT_EQ(continuity->GetInt(), 1);
    continuity->SetMaximum(maximum);
}

// A length in millimetres: the unit shows, typing writes the number.
TEST_F(QtFilletCurveDialogTest, TheRadiusShowsMillimetresAndTypingWritesIt)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    auto* spin = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxRadius");
    HevKrParUIValue* radius = Value(u"Radius");
    ASSERT_NE(radius, nullptr);
    // The literal pins the text that the user sees. The next line ties that same text to the
    // magnitude of the parameter, so a suffix fixed in the form would not follow a changed
    // magnitude.
    EXPECT_EQ(spin->suffix(), " mm");
    EXPECT_EQ(spin->suffix(), ZorUiQt::magnitudeSuffix(radius->GetMagnitude()));
    EXPECT_DOUBLE_EQ(spin->value(), radius->GetDouble());
    EXPECT_DOUBLE_EQ(spin->minimum(), 0.1) << "the controller's minimum";
    EXPECT_DOUBLE_EQ(spin->singleStep(), 1.0) << "the controller's step";
    spin->setFocus();
    // Selecting everything makes the typed text replace the old value; otherwise the digits would
    // be inserted into what is already there.
    spin->selectAll();
    QTest::keyClicks(spin, "12.5");
    // Enter finishes the edit, so the result does not depend on whether the box writes its value
    // at each key.
    QTest::keyClick(spin, Qt::Key_Enter);
    EXPECT_DOUBLE_EQ(radius->GetDouble(), 12.5);
    // The way back, from parameter to box. 4.0 lies above the minimum of 0.1, so the box has no
    // reason to clamp it.
    radius->SetDouble(4.0);
    EXPECT_DOUBLE_EQ(spin->value(), 4.0);
}

TEST_F(QtFilletCurveDialogTest, HelpGoesByTheClassNameAndEachParametersName)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    FilletCurveHelp help;
    // The service is shared by all widgets and this one lives on the stack, so the previous one is
    // kept and must be installed again before the test returns.
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    for (const CmdDlgBindings::Row& row : FilletCurveTable().rows) {
        QWidget* widget = qt->findChild<QWidget*>(row.widget);
        ASSERT_NE(widget, nullptr) << row.widget;
        // Clearing before each request makes the comparison exact: the row "Curve1" must log
        // "CmdDlgFilletCurve#Curve1" once and nothing else.
        help.shown.clear();
        // The event takes the same point twice, in widget and in screen coordinates. sendEvent
        // delivers it at once, so it can live on the stack and the log can be read on the next
        // line.
        QHelpEvent event(QEvent::WhatsThis, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
        EXPECT_EQ(help.shown, QStringList{"CmdDlgFilletCurve#" + QString::fromUtf16(row.name)}) << row.widget;
    }
    // Removing the key also removes everything stored under it. A geometry found at the end of the
    // test was therefore written after this point.
    QSettings().remove("dialogs/CmdDlgFilletCurve");
    help.shown.clear();
    // F1 goes to the dialog itself and not to a bound widget, so the topic comes with an empty
    // anchor.
    QTest::keyClick(qt, Qt::Key_F1);
    EXPECT_EQ(help.shown, QStringList{"CmdDlgFilletCurve#"});
    ZorUiQt::ParameterHelpService::install(previous);
    EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgFilletCurve/");
    // Hiding the dialog is what stores its geometry, under the settings prefix followed by
    // "geometry".
    qt->SetVisible(false);
    EXPECT_TRUE(QSettings().contains("dialogs/CmdDlgFilletCurve/geometry"));
}

// A group without "TrimCrv2" and with "Radius" an integer: those widgets
// disabled, each name reported once, the others bound.
TEST_F(QtFilletCurveDialogTest, AMissingNameDisablesItsWidgetOnlyAndIsReportedOnce)
{
    ASSERT_NE(Start(), nullptr);
    // "Radius" is left out of the copy too, so that it can be added again below with the wrong
    // kind. The dialog then meets one absent name and one name of a kind it cannot bind.
    HevKrRefPtr<HevKrParUI> group =
        QtDialogCommandTest::CopyOfGroup(*Group(), u"RynFilletCurve", 14, {u"TrimCrv2", u"Radius"});
    auto radius = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindInt, true);
    group->AddParameter(HevKrRefPtr<HevKrParBase>(radius.Get()));
    // The reports are shared between dialogs, so they are emptied just before the dialog under
    // test is made.
    MissingReports().clear();
    CmdDlgFilletCurve* qt = MakeOn(group.Get());
    ASSERT_NE(qt, nullptr);
    // The whole map is compared, so a further name or a second report of the same name fails as
    // well.
    EXPECT_EQ(QtDialogCommandTest::ReportedNames("CmdDlgFilletCurve"),
              (std::map<std::string, int>{{"Radius", 1}, {"TrimCrv2", 1}}));
    for (const CmdDlgBindings::Row& row : FilletCurveTable().rows) {
        const std::string name = CmdDlgBindings::Utf8(row.name);
        // WA_ForceDisabled marks a widget that was disabled itself, whereas isEnabled() is also
        // false when only a parent is disabled.
        EXPECT_EQ(qt->findChild<QWidget*>(row.widget)->testAttribute(Qt::WA_ForceDisabled),
                  name == "Radius" || name == "TrimCrv2")
            << row.widget;
    }
    auto* trim1 = qt->findChild<ZorUiQt::ZorToolButton*>("toolButtonTrim1");
    // The parameter is taken from the copied group, since that is the one this dialog is bound to.
    auto* trim = dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(u"TrimCrv1")).Get());
    ASSERT_NE(trim, nullptr);
    trim->SetBool(true);
    EXPECT_TRUE(trim1->isChecked());
    // The test never gives this parameter a value, so anything but 0 would have come from the
    // dialog.
    EXPECT_EQ(radius->GetInt(), 0) << "the mismatched value is not written";
}

// The shared checks over the binding table, on the controller's own
// group: every row resolves, shows its parameter's state at once and
// mirrors it both ways.
TEST_F(QtFilletCurveDialogTest, EveryRowResolvesShowsItsStateAndMirrorsItsParameterBothWays)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    // No row is exempted from the shared check: the trim buttons are not inverted, so the plain
    // rule that widget and parameter agree holds for them too.
    QtDialogTableChecks::ExpectGroupOfTableBothWays(Group(), qt, FilletCurveTable());
}

// Keyboard focus follows the order in which the form makes its widgets.
TEST_F(QtFilletCurveDialogTest, TabWalksTheWidgetsInTheOrderTheFormMakesThem)
{
    // Labels take no part in the walk. The continuity stops come between the point's box and the
    // radius, and their number depends on the levels shown at that moment.
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    // Each continuity level shown is a stop of its own.
    QtDialogTableChecks::ExpectFocusOrder(
        qt, QtDialogTableChecks::StopsAroundContinuity(qt,
                                                       {"selectionBoxCurve1", "toolButtonTrim1", "selectionBoxCurve2",
                                                        "toolButtonTrim2", "selectionBoxPoint"},
                                                       {"doubleSpinBoxRadius"}));
}

TEST_F(QtFilletCurveDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgFilletCurve* qt = Start();
    ASSERT_NE(qt, nullptr);
    // The picture has a size of its own, larger than the designed 216 by 191 of the form.
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgFilletCurve", QSize(260, 260));
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(FilletCurveDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    // This is a plain TEST without a fixture, so it calls QtApp() itself before the check. The
    // check runs over the same table as the binding tests, so a row added there needs a help
    // paragraph too.
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(FilletCurveTable());
}

}  // namespace
