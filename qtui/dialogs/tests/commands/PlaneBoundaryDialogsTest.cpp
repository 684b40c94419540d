// The plane creation and boundary commands run with the full Qt dialog
// factory: each Qt dialog made from its command's dialog definition over
// the real controller and operator. Its form against a table written by
// hand, every bound name in the controller's group with the kind its
// binding needs and mirrored both ways, the propagation switch by value,
// the tolerances with their decimals and units (the angle in degrees),
// help and stored geometry by the class name, the golden pictures, and what
// a group lacking a name or holding one of another kind does to the dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QTest>

#include <cmath>
#include <map>
#include <string>

#include "features/other/RynBoundaryOperator.h"
#include "interaction/dialogs/RynBoundaryCmd.h"
#include "interaction/dialogs/RynPlaneCreationCmd.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "qtui/dialogs/CmdDlgBoundary.h"
#include "qtui/dialogs/CmdDlgPlaneCreation.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using QtDialogCommandTest::MissingReports;
using QFL = QFormLayout;

const DialogTable& PlaneCreationTable()
{
    static const DialogTable table{"CmdDlgPlaneCreation",
                                   u"RynPlaneCreationCmd",
                                   {
                                       {u"SelectionPos1", "selectionBoxInput", Need::Selection, Kind::Selection},
                                       {u"ViewNormal", "checkButtonViewNormal", Need::Bool, Kind::Check},
                                   }};
    return table;
}

const DialogTable& BoundaryTable()
{
    static const DialogTable table{
        "CmdDlgBoundary",
        u"RynBoundaryCmd",
        {
            {u"BoundarySelection", "selectionBoxEdge", Need::Selection, Kind::Selection},
            {u"Propagation", "switchButtonPropagation", Need::Int, Kind::Switch, 0,
             {{3, "Propagation Off"}, {1, "Propagation G0"}, {2, "Propagation G1"}}},
            {u"GapTolerance", "spinBoxGapTolerance", Need::Double, Kind::Double},
            {u"AngleTolerance", "spinBoxAngleTolerance", Need::Double, Kind::Double},
        }};
    return table;
}

class QtPlaneBoundaryDialogsTest : public QtDialogCommandTest::QtOperatorCommandsFixture {
protected:
    void SetUp() override
    {
        QtOperatorCommandsFixture::SetUp();
        UseOperators({{u"HevKrXBoundary", 23, nullptr, FeatureCommandTest::MakeOperator<RynBoundaryOperator>}});
    }
    CmdDlgPlaneCreation* OpenPlane() { return Open<RynPlaneCreationCmd, CmdDlgPlaneCreation>(u"PlaneCreation"); }
    CmdDlgBoundary* OpenBoundary() { return Open<RynBoundaryCmd, CmdDlgBoundary>(u"Boundary"); }
};

// The picture an icon gives at a small size, to tell icons apart.
QImage PlaneBoundaryIconImage(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); }

TEST_F(QtPlaneBoundaryDialogsTest, ThePlaneCreationFormIsItsDesign)
{
    CmdDlgPlaneCreation* qt = OpenPlane();
    ASSERT_NE(qt, nullptr) << "the command asks for \"CmdDlgPlaneCreation\" and the full registry makes it";
    QtFormTable::ExpectWidgets(qt, {
        {"label", "ZorUiQt::ZorLabel", "Input", ""},
        {"selectionBoxInput", "ZorUiQt::ZorSelectionBox", nullptr, ""},
        {"checkButtonViewNormal", "ZorUiQt::ZorCheckButton", "View Normal", ""},
    });
    // "View Normal" spans both columns below the input, with no label.
    QtFormTable::ExpectCells(qt, {
        {"formLayout", "label", 0, QFL::LabelRole},
        {"formLayout", "selectionBoxInput", 0, QFL::FieldRole},
        {"formLayout", "checkButtonViewNormal", 1, QFL::SpanningRole},
    });
    auto* form = Child<QFormLayout>(qt, "formLayout");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->rowCount(), 2);
    EXPECT_EQ(form->itemAt(1, QFL::LabelRole), nullptr);
    QtFormTable::ExpectPolicies(qt, {{"selectionBoxInput", QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1}});
    QtDialogTableChecks::ExpectFocusOrder(qt, {"selectionBoxInput", "checkButtonViewNormal"});
    EXPECT_EQ(Child<QWidget>(qt, "CmdDlgPlaneCreation")->windowTitle(), "Form");
    // The further positions and the plane itself have no widget.
    EXPECT_EQ(qt->findChildren<ZorUiQt::ZorSelectionBox*>().size(), 1);
}

TEST_F(QtPlaneBoundaryDialogsTest, TheBoundaryFormIsItsDesign)
{
    CmdDlgBoundary* qt = OpenBoundary();
    ASSERT_NE(qt, nullptr) << "the command asks for \"CmdDlgBoundary\" and the full registry makes it";
    QtFormTable::ExpectWidgets(qt, {
        {"label", "ZorUiQt::ZorLabel", "Reference", ""},
        {"selectionBoxEdge", "ZorUiQt::ZorSelectionBox", nullptr, ""},
        {"switchButtonPropagation", "ZorUiQt::ZorSwitchButton", nullptr, nullptr},
        {"groupBox", "QGroupBox", "Tolerances", ""},
        {"label_2", "ZorUiQt::ZorLabel", "Gap", ""},
        {"spinBoxGapTolerance", "ZorUiQt::ZorDoubleSpinBox", nullptr, ""},
        {"label_3", "ZorUiQt::ZorLabel", "Angle", ""},
        {"spinBoxAngleTolerance", "ZorUiQt::ZorDoubleSpinBox", nullptr, ""},
    });
    QtFormTable::ExpectCells(qt, {
        {"formLayout", "label", 0, QFL::LabelRole},
        {"formLayout", "horizontalLayout_4", 0, QFL::FieldRole},
        {"formLayout", "groupBox", 1, QFL::SpanningRole},
        {"formLayoutTolerances", "label_2", 0, QFL::LabelRole},
        {"formLayoutTolerances", "spinBoxGapTolerance", 0, QFL::FieldRole},
        {"formLayoutTolerances", "label_3", 1, QFL::LabelRole},
        {"formLayoutTolerances", "spinBoxAngleTolerance", 1, QFL::FieldRole},
    });
    QtFormTable::ExpectRowLayouts(qt, {{"horizontalLayout_4", {"selectionBoxEdge", "switchButtonPropagation"}}});
    auto* group = Child<QGroupBox>(qt, "groupBox");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->layout(), Child<QFormLayout>(qt, "formLayoutTolerances"));
    QtFormTable::ExpectPolicies(qt, {
        {"label", QSizePolicy::Preferred, QSizePolicy::MinimumExpanding, 0, 0},
        {"selectionBoxEdge", QSizePolicy::Preferred, QSizePolicy::Fixed, 1, 0},
    });
    QtDialogTableChecks::ExpectFocusOrder(qt, {"selectionBoxEdge", "switchButtonPropagation", "spinBoxGapTolerance",
                                               "spinBoxAngleTolerance"});
    EXPECT_EQ(Child<QWidget>(qt, "CmdDlgBoundary")->windowTitle(), "Form");
}

TEST_F(QtPlaneBoundaryDialogsTest, EveryNameTheDialogsBindIsInTheirControllersGroupAndMirrorsItBothWays)
{
    for (const DialogTable* table : {&PlaneCreationTable(), &BoundaryTable()}) {
        SCOPED_TRACE(table->dialog);
        ZorUiQt::UiDialog* qt = table == &BoundaryTable() ? static_cast<ZorUiQt::UiDialog*>(OpenBoundary())
                                                          : static_cast<ZorUiQt::UiDialog*>(OpenPlane());
        ASSERT_NE(qt, nullptr);
        QtDialogTableChecks::ExpectGroupOfTableBothWays(Group(), qt, *table);
        EndCommand(table == &BoundaryTable() ? u"Boundary" : u"PlaneCreation");
    }
}

// "Propagation" 3 is "Off", 1 and 2 are G0 and G1; each shows its own
// icon and its text as tool tip. A click on G1 wraps round to Off, which
// writes 3; a value no action holds leaves the action shown.
TEST_F(QtPlaneBoundaryDialogsTest, ThePropagationSwitchGoesByValueAndWrapsToOff)
{
    CmdDlgBoundary* qt = OpenBoundary();
    ASSERT_NE(qt, nullptr);
    qt->SetVisible(true);
    auto* button = Child<ZorUiQt::ZorSwitchButton>(qt, "switchButtonPropagation");
    ASSERT_NE(button, nullptr);
    HevKrParUIValue* propagation = Value(u"Propagation");
    ASSERT_NE(propagation, nullptr);
    const struct {
        int value;
        const char* text;
        const char* icon;
    } shown[] = {
        {3, "Propagation Off", ":/icons/dialogs/propagation_off.svg"},
        {1, "Propagation G0", ":/icons/dialogs/propagation_G0.svg"},
        {2, "Propagation G1", ":/icons/dialogs/propagation_G1.svg"},
    };
    for (const auto& row : shown) {
        SCOPED_TRACE(row.text);
        propagation->SetInt(row.value);
        EXPECT_EQ(button->text(), row.text);
        EXPECT_EQ(button->toolTip(), row.text);
        EXPECT_FALSE(QIcon(QString::fromLatin1(row.icon)).isNull());
        EXPECT_EQ(PlaneBoundaryIconImage(button->icon()), PlaneBoundaryIconImage(QIcon(QString::fromLatin1(row.icon))));
    }
    // Off, G0 and G1 look different.
    EXPECT_NE(PlaneBoundaryIconImage(QIcon(":/icons/dialogs/propagation_G0.svg")),
              PlaneBoundaryIconImage(QIcon(":/icons/dialogs/propagation_G1.svg")));
    propagation->SetInt(0);
    EXPECT_EQ(button->text(), "Propagation G1") << "no action holds 0";
    propagation->SetInt(1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(propagation->GetInt(), 2);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(propagation->GetInt(), 3) << "from G1 back to Off";
    EXPECT_EQ(button->text(), "Propagation Off");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(propagation->GetInt(), 1);
}

// The gap keeps its 4 decimals and takes the step its parameter publishes;
// the angle keeps 3 decimals and is shown and typed in degrees, stored in
// radians; the gap is a length in millimetres.
TEST_F(QtPlaneBoundaryDialogsTest, TheTolerancesShowTheirDecimalsAndUnits)
{
    CmdDlgBoundary* qt = OpenBoundary();
    ASSERT_NE(qt, nullptr);
    qt->SetVisible(true);
    auto* gap = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxGapTolerance");
    auto* angle = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxAngleTolerance");
    ASSERT_TRUE(gap && angle);
    EXPECT_EQ(gap->decimals(), 4);
    EXPECT_DOUBLE_EQ(gap->singleStep(), Value(u"GapTolerance")->GetStepSize()) << "the published step";
    EXPECT_NE(gap->singleStep(), 0.001);
    EXPECT_EQ(gap->suffix(), " mm");
    EXPECT_EQ(angle->decimals(), 3);
    EXPECT_EQ(angle->suffix(), " deg");
    // The controller widens the angle's range; 0.5 rad shows in degrees.
    HevKrParUIValue* tolerance = Value(u"AngleTolerance");
    tolerance->SetMinMax(0.0, M_PI, 0.01);
    EXPECT_NEAR(angle->maximum(), 180.0, 1e-9);
    tolerance->SetDouble(0.5);
    EXPECT_NEAR(angle->value(), 28.648, 0.001);
    angle->setFocus();
    QTest::keyClick(angle, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(angle, "90");
    QTest::keyClick(angle, Qt::Key_Return);
    EXPECT_NEAR(tolerance->GetDouble(), M_PI / 2, 1e-9);
}

TEST_F(QtPlaneBoundaryDialogsTest, HelpAndGeometryGoByTheDialogsClassName)
{
    CmdDlgPlaneCreation* plane = OpenPlane();
    ASSERT_NE(plane, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(plane, "CmdDlgPlaneCreation");
    EndCommand(u"PlaneCreation");
    CmdDlgBoundary* boundary = OpenBoundary();
    ASSERT_NE(boundary, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(boundary, "CmdDlgBoundary");
    // The switch button opens the anchor of the value it shows.
    auto* button = Child<ZorUiQt::ZorSwitchButton>(boundary, "switchButtonPropagation");
    Value(u"Propagation")->SetInt(1);
    EXPECT_EQ(button->helpTopic(), "CmdDlgBoundary");
    EXPECT_EQ(button->helpAnchor(), "Propagation");
}

// Both dialogs fit themselves to their contents after binding.
TEST_F(QtPlaneBoundaryDialogsTest, BothDialogsFitTheirSizeToTheirContents)
{
    for (const char* name : {"CmdDlgPlaneCreation", "CmdDlgBoundary"}) {
        SCOPED_TRACE(name);
        CmdDlgHand::HandGroup group(u"Empty");
        QWidget* qt = OpenOver(name, group.Group());
        ASSERT_NE(qt, nullptr);
        EXPECT_TRUE(qt->testAttribute(Qt::WA_Resized));
        EXPECT_EQ(qt->size(), qt->sizeHint());
    }
    MissingReports().clear();
}

TEST_F(QtPlaneBoundaryDialogsTest, TheDialogsLookAsTheirGoldenPictures)
{
    CmdDlgPlaneCreation* plane = OpenPlane();
    ASSERT_NE(plane, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(plane, "CmdDlgPlaneCreation", QSize(320, 180));
    EndCommand(u"PlaneCreation");
    CmdDlgBoundary* boundary = OpenBoundary();
    ASSERT_NE(boundary, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(boundary, "CmdDlgBoundary", QSize(260, 200));
}

// A boundary group without "Propagation" and with a text for the gap: the
// switch and the gap box are disabled and each name reported once; the
// edges and the angle still work.
TEST_F(QtPlaneBoundaryDialogsTest, AMissingNameOrOneOfAnotherKindDisablesOnlyItsWidget)
{
    CmdDlgHand::HandGroup group(u"RynBoundaryCmd");
    group.AddSelection(u"BoundarySelection");
    group.AddValue(u"GapTolerance", HevKrParKindWString);
    HevKrParUIValue* angleValue = group.AddValue(u"AngleTolerance", HevKrParKindDouble);
    group.AddDialogFrameValues();
    MissingReports().clear();
    QWidget* qt = OpenOver("CmdDlgBoundary", group.Group());
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(QtDialogCommandTest::ReportedNames("CmdDlgBoundary"),
              (std::map<std::string, int>{{"Propagation", 1}, {"GapTolerance", 1}}));
    EXPECT_FALSE(Child<QWidget>(qt, "switchButtonPropagation")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(qt, "spinBoxGapTolerance")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(qt, "selectionBoxEdge")->isEnabled());
    auto* angle = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxAngleTolerance");
    EXPECT_TRUE(angle->isEnabled());
    angleValue->SetMinMax(0.0, 10.0, 0.1);
    angleValue->SetDouble(2.5);
    EXPECT_DOUBLE_EQ(angle->value(), 2.5);

    // A plane group whose "View Normal" is an integer: reported, disabled.
    CmdDlgHand::HandGroup plane(u"RynPlaneCreationCmd");
    plane.AddSelection(u"SelectionPos1");
    plane.AddValue(u"ViewNormal", HevKrParKindInt);
    MissingReports().clear();
    QWidget* planeDialog = OpenOver("CmdDlgPlaneCreation", plane.Group());
    ASSERT_NE(planeDialog, nullptr);
    ASSERT_EQ(MissingReports().size(), 1u);
    EXPECT_EQ(MissingReports().front().name, "ViewNormal");
    EXPECT_FALSE(Child<QWidget>(planeDialog, "checkButtonViewNormal")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(planeDialog, "selectionBoxInput")->isEnabled());
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(PlaneBoundaryDialogsHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(PlaneCreationTable());
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(BoundaryTable());
}

}  // namespace
