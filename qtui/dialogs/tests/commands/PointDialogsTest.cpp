// The point and intersection-point commands run with the full Qt dialog
// factory: each Qt dialog made from its command's dialog definition over
// the real controller and operator. Its form against a table written by
// hand, every bound name in the controller's group with the kind its
// binding needs, combo boxes by value, the coordinates and their unit, the
// size each dialog takes, help and stored geometry by the class name, the
// golden pictures, and what a group lacking a name, holding one of another
// kind, or going away first does to the dialog.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <map>
#include <set>

#include "features/other/RynIntersectionPointOperator.h"
#include "features/other/RynPointCreationOperator.h"
#include "interaction/dialogs/RynCreationCmd.h"
#include "interaction/dialogs/RynIntersectionPointCmd.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "qtui/dialogs/CmdDlgIntersectionPoint.h"
#include "qtui/dialogs/CmdDlgPointCreation.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using CmdDlgBindings::Row;
using QtDialogCommandTest::MissingReports;
using QFL = QFormLayout;

// The binding tables, in the order the dialogs bind.
const DialogTable& PointCreationTable()
{
    static const DialogTable table{
        "CmdDlgPointCreation",
        u"RynPointCreationCmd",
        {
            {u"Input", "selectionBoxInput", Need::Selection, Kind::Selection},
            {u"Type", "comboBoxType", Need::Int, Kind::Combo, 0,
             {{0, "Coordinates"}, {1, "Nearest"}, {2, "Origin"}, {3, "Midpoint"}, {4, "Endpoint"}}},
            {u"CoordinateX", "doubleSpinBoxX", Need::Double, Kind::Double},
            {u"CoordinateY", "doubleSpinBoxY", Need::Double, Kind::Double},
            {u"CoordinateZ", "doubleSpinBoxZ", Need::Double, Kind::Double},
            {u"Distance", "checkButtonDistance", Need::Bool, Kind::Check},
            {u"DistanceValue", "doubleSpinBoxDistanceValue", Need::Double, Kind::Double},
            {u"DistanceUnit", "comboBoxDistanceUnit", Need::Int, Kind::Combo, 0, {{0, "mm"}, {1, "%"}}},
            {u"VMax", "checkButtonVMax", Need::Bool, Kind::Check},
        }};
    return table;
}

const DialogTable& IntersectionPointTable()
{
    static const DialogTable table{
        "CmdDlgIntersectionPoint",
        u"RynIntersectionPoint",
        {
            {u"Curve", "selectionBoxCurve", Need::Selection, Kind::Selection},
            {u"Reference", "selectionBoxReference", Need::Selection, Kind::Selection},
            {u"MinDistance", "checkButtonMinDistance", Need::Bool, Kind::Check},
            {u"MinDistanceType", "comboBoxMinDistance", Need::Int, Kind::Combo, 0,
             {{0, "Curve"}, {1, "Reference"}, {2, "Mid Point"}}},
        }};
    return table;
}

class QtPointDialogsTest : public QtDialogCommandTest::QtOperatorCommandsFixture {
protected:
    void SetUp() override
    {
        QtOperatorCommandsFixture::SetUp();
        using FeatureCommandTest::MakeOperator;
        UseOperators({
            {u"HevKrXPointCreation", 24, u"ZorPointCreation", MakeOperator<RynPointCreationOperator>},
            {u"HevKrIntersectionPoint", 25, nullptr, MakeOperator<RynIntersectionPointOperator>},
        });
    }
    CmdDlgPointCreation* OpenPoint() { return Open<RynPointCreationCmd, CmdDlgPointCreation>(u"PointCreation"); }
    CmdDlgIntersectionPoint* OpenIntersection()
    {
        return Open<RynIntersectionPointCmd, CmdDlgIntersectionPoint>(u"IntersectionPoint");
    }
};

// The value of the name in a group written by hand.
HevKrParUIValue* PointHandValue(CmdDlgHand::HandGroup& group, const char16_t* name)
{
    return dynamic_cast<HevKrParUIValue*>(group.Group()->FindParameter(HevKrWString(name)).Get());
}

// The items of the box in list order, as value = text.
QStringList PointComboItems(const ZorUiQt::ZorComboBoxInt* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << QString::number(box->itemData(i).toInt()) + " = " + box->itemText(i);
    return items;
}

TEST_F(QtPointDialogsTest, ThePointCreationFormIsItsDesign)
{
    CmdDlgPointCreation* qt = OpenPoint();
    ASSERT_NE(qt, nullptr) << "the command asks for \"CmdDlgPointCreation\" and the full registry makes it";
    QtFormTable::ExpectWidgets(qt, {
        {"label", "ZorUiQt::ZorLabel", "Input", ""},
        {"selectionBoxInput", "ZorUiQt::ZorSelectionBox", nullptr, ""},
        {"label_3", "ZorUiQt::ZorLabel", "X", ""},
        {"doubleSpinBoxX", "ZorUiQt::ZorDoubleSpinBox", nullptr, ""},
        {"label_4", "ZorUiQt::ZorLabel", "Y", ""},
        {"doubleSpinBoxY", "ZorUiQt::ZorDoubleSpinBox", nullptr, ""},
        {"label_5", "ZorUiQt::ZorLabel", "Z", ""},
        {"doubleSpinBoxZ", "ZorUiQt::ZorDoubleSpinBox", nullptr, ""},
        {"label_2", "ZorUiQt::ZorLabel", "Type", ""},
        {"comboBoxType", "ZorUiQt::ZorComboBoxInt", nullptr, ""},
        {"checkButtonDistance", "ZorUiQt::ZorCheckButton", "Distance", ""},
        {"checkButtonVMax", "ZorUiQt::ZorCheckButton", "VMax", ""},
        {"doubleSpinBoxDistanceValue", "ZorUiQt::ZorDoubleSpinBox", nullptr, ""},
        {"comboBoxDistanceUnit", "ZorUiQt::ZorComboBoxInt", nullptr, ""},
    });
    // On screen: Input, Type, X, Y, Z, Distance, VMax; row 6 has no field.
    QtFormTable::ExpectCells(qt, {
        {"formLayout", "label", 0, QFL::LabelRole},
        {"formLayout", "selectionBoxInput", 0, QFL::FieldRole},
        {"formLayout", "label_2", 1, QFL::LabelRole},
        {"formLayout", "comboBoxType", 1, QFL::FieldRole},
        {"formLayout", "label_3", 2, QFL::LabelRole},
        {"formLayout", "doubleSpinBoxX", 2, QFL::FieldRole},
        {"formLayout", "label_4", 3, QFL::LabelRole},
        {"formLayout", "doubleSpinBoxY", 3, QFL::FieldRole},
        {"formLayout", "label_5", 4, QFL::LabelRole},
        {"formLayout", "doubleSpinBoxZ", 4, QFL::FieldRole},
        {"formLayout", "checkButtonDistance", 5, QFL::LabelRole},
        {"formLayout", "horizontalLayout_11", 5, QFL::FieldRole},
        {"formLayout", "checkButtonVMax", 6, QFL::LabelRole},
    });
    auto* form = Child<QFormLayout>(qt, "formLayout");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->rowCount(), 7);
    EXPECT_EQ(form->itemAt(6, QFL::FieldRole), nullptr);
    QtFormTable::ExpectRowLayouts(qt, {{"horizontalLayout_11", {"doubleSpinBoxDistanceValue", "comboBoxDistanceUnit"}}});
    QtFormTable::ExpectPolicies(qt, {
        {"checkButtonDistance", QSizePolicy::Minimum, QSizePolicy::MinimumExpanding, 0, 0},
        {"checkButtonVMax", QSizePolicy::Minimum, QSizePolicy::MinimumExpanding, 0, 0},
        {"comboBoxDistanceUnit", QSizePolicy::Fixed, QSizePolicy::Fixed, 0, 0},
    });
    auto* input = Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxInput");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->minVisibleItems(), 1);
    EXPECT_EQ(input->optVisibleItems(), 1);
    EXPECT_EQ(PointComboItems(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxType")),
              QStringList({"0 = Coordinates", "1 = Nearest", "2 = Origin", "3 = Midpoint", "4 = Endpoint"}));
    EXPECT_EQ(PointComboItems(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxDistanceUnit")), QStringList({"0 = mm", "1 = %"}));
    auto* content = Child<QWidget>(qt, "CmdDlgPointCreation");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
}

// Focus follows the order the form makes its widgets: the type after the
// coordinates, the distance value after both check buttons.
TEST_F(QtPointDialogsTest, FocusInThePointDialogRunsInTheFormsCreationOrder)
{
    CmdDlgPointCreation* qt = OpenPoint();
    ASSERT_NE(qt, nullptr);
    // Every widget open to the keyboard, as a person finds them with a
    // curve end picked and a distance given.
    for (const char16_t* name : {u"Type", u"Distance", u"DistanceValue", u"DistanceUnit", u"VMax"})
        Value(name)->SetEnabled(true);
    QtDialogTableChecks::ExpectFocusOrder(qt, {"selectionBoxInput", "doubleSpinBoxX", "doubleSpinBoxY",
                                               "doubleSpinBoxZ", "comboBoxType", "checkButtonDistance",
                                               "checkButtonVMax", "doubleSpinBoxDistanceValue",
                                               "comboBoxDistanceUnit"});
}

TEST_F(QtPointDialogsTest, TheIntersectionPointFormIsItsDesign)
{
    CmdDlgIntersectionPoint* qt = OpenIntersection();
    ASSERT_NE(qt, nullptr) << "the command asks for \"CmdDlgIntersectionPoint\" and the full registry makes it";
    QtFormTable::ExpectWidgets(qt, {
        {"label", "ZorUiQt::ZorLabel", "Curve", ""},
        {"selectionBoxCurve", "ZorUiQt::ZorSelectionBox", nullptr, ""},
        {"label_2", "ZorUiQt::ZorLabel", "Reference", ""},
        {"selectionBoxReference", "ZorUiQt::ZorSelectionBox", nullptr, ""},
        {"checkButtonMinDistance", "ZorUiQt::ZorCheckButton", "Min Distance", ""},
        {"comboBoxMinDistance", "ZorUiQt::ZorComboBoxInt", nullptr, ""},
    });
    QtFormTable::ExpectCells(qt, {
        {"formLayout", "label", 0, QFL::LabelRole},
        {"formLayout", "selectionBoxCurve", 0, QFL::FieldRole},
        {"formLayout", "label_2", 1, QFL::LabelRole},
        {"formLayout", "selectionBoxReference", 1, QFL::FieldRole},
        {"formLayout", "checkButtonMinDistance", 2, QFL::LabelRole},
        {"formLayout", "comboBoxMinDistance", 2, QFL::FieldRole},
    });
    QtFormTable::ExpectPolicies(qt, {
        {"checkButtonMinDistance", QSizePolicy::Minimum, QSizePolicy::Expanding, 0, 0},
        {"comboBoxMinDistance", QSizePolicy::Preferred, QSizePolicy::Fixed, 1, 0},
    });
    Value(u"MinDistanceType")->SetEnabled(true);
    QtDialogTableChecks::ExpectFocusOrder(qt, {"selectionBoxCurve", "selectionBoxReference",
                                               "checkButtonMinDistance", "comboBoxMinDistance"});
    EXPECT_EQ(PointComboItems(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxMinDistance")),
              QStringList({"0 = Curve", "1 = Reference", "2 = Mid Point"}));
    auto* content = Child<QWidget>(qt, "CmdDlgIntersectionPoint");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
}

TEST_F(QtPointDialogsTest, EveryNameThePointDialogsBindIsInTheirControllersGroupAndMirrorsItBothWays)
{
    {
        SCOPED_TRACE("point creation");
        CmdDlgPointCreation* qt = OpenPoint();
        ASSERT_NE(qt, nullptr);
        // Without a curve end picked the controller takes the distance and
        // "VMax" back at once (checked below and over a group of its own).
        QtDialogTableChecks::ExpectGroupOfTableBothWays(Group(), qt, PointCreationTable(),
                                                        {"checkButtonDistance", "checkButtonVMax"});
        EndCommand(u"PointCreation");
    }
    {
        SCOPED_TRACE("intersection point");
        CmdDlgIntersectionPoint* qt = OpenIntersection();
        ASSERT_NE(qt, nullptr);
        QtDialogTableChecks::ExpectGroupOfTableBothWays(Group(), qt, IntersectionPointTable());
    }
}

// Each bound widget opens the help at the dialog's topic with its
// parameter's name; F1 opens the dialog's topic; the geometry goes under
// the class name.
TEST_F(QtPointDialogsTest, HelpAndGeometryGoByTheDialogsClassName)
{
    CmdDlgPointCreation* point = OpenPoint();
    ASSERT_NE(point, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpOfRows(point, PointCreationTable().rows);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(point, "CmdDlgPointCreation");
    EndCommand(u"PointCreation");
    CmdDlgIntersectionPoint* intersection = OpenIntersection();
    ASSERT_NE(intersection, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpOfRows(intersection, IntersectionPointTable().rows);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(intersection, "CmdDlgIntersectionPoint");
}

// A value selects the item that carries it, and an item chosen writes its
// value; a value no item carries keeps the item shown.
TEST_F(QtPointDialogsTest, CombosGoByTheirItemsValuesNotTheirPositions)
{
    CmdDlgPointCreation* qt = OpenPoint();
    ASSERT_NE(qt, nullptr);
    auto* type = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxType");
    auto* unit = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxDistanceUnit");
    ASSERT_TRUE(type && unit);
    Value(u"Type")->SetInt(3);
    EXPECT_EQ(type->currentText(), "Midpoint");
    EXPECT_EQ(type->currentIndex(), 3);
    Value(u"DistanceUnit")->SetInt(1);
    EXPECT_EQ(unit->currentText(), "%");
    Value(u"Type")->SetInt(9);
    EXPECT_EQ(type->currentText(), "Midpoint") << "no item carries 9";
    EXPECT_EQ(Value(u"Type")->GetInt(), 9) << "the dialog wrote nothing back";
    // The controller enables the type once there is an input.
    Value(u"Type")->SetEnabled(true);
    type->setFocus();
    type->setCurrentIndex(3);
    QTest::keyClick(type, Qt::Key_Down);
    EXPECT_EQ(Value(u"Type")->GetInt(), 4) << "Endpoint";
    // ... and the unit while a distance is given.
    Value(u"DistanceUnit")->SetEnabled(true);
    unit->setCurrentIndex(1);
    QTest::keyClick(unit, Qt::Key_Up);
    EXPECT_EQ(Value(u"DistanceUnit")->GetInt(), 0) << "mm";
    EndCommand(u"PointCreation");

    CmdDlgIntersectionPoint* intersection = OpenIntersection();
    ASSERT_NE(intersection, nullptr);
    auto* kind = Child<ZorUiQt::ZorComboBoxInt>(intersection, "comboBoxMinDistance");
    ASSERT_NE(kind, nullptr);
    Value(u"MinDistanceType")->SetInt(2);
    EXPECT_EQ(kind->currentText(), "Mid Point");
    Value(u"MinDistanceType")->SetInt(0);
    EXPECT_EQ(kind->currentText(), "Curve");
}

// The coordinates show what the controller publishes, in millimetres, and
// an edit of one sets that parameter alone.
TEST_F(QtPointDialogsTest, EachCoordinateBoxMirrorsItsOwnCoordinate)
{
    CmdDlgPointCreation* qt = OpenPoint();
    ASSERT_NE(qt, nullptr);
    qt->SetVisible(true);
    const char* boxes[] = {"doubleSpinBoxX", "doubleSpinBoxY", "doubleSpinBoxZ"};
    const char16_t* names[] = {u"CoordinateX", u"CoordinateY", u"CoordinateZ"};
    Value(u"CoordinateX")->SetDouble(12.5);
    Value(u"CoordinateY")->SetDouble(-3.25);
    Value(u"CoordinateZ")->SetDouble(40.0);
    const double shown[] = {12.5, -3.25, 40.0};
    for (int i = 0; i < 3; ++i) {
        auto* box = Child<ZorUiQt::ZorDoubleSpinBox>(qt, boxes[i]);
        ASSERT_NE(box, nullptr);
        EXPECT_DOUBLE_EQ(box->value(), shown[i]) << boxes[i];
        EXPECT_EQ(box->suffix(), " mm") << boxes[i];
        EXPECT_DOUBLE_EQ(box->maximum(), 100000.0) << "the range the controller publishes";
    }
    auto* y = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "doubleSpinBoxY");
    y->setFocus();
    QTest::keyClick(y, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(y, "7.5");
    QTest::keyClick(y, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Value(names[1])->GetDouble(), 7.5);
    EXPECT_DOUBLE_EQ(Value(names[0])->GetDouble(), 12.5);
    EXPECT_DOUBLE_EQ(Value(names[2])->GetDouble(), 40.0);
}

// The point dialog fits itself to its contents after binding; the
// intersection-point dialog keeps its form's size (made here over groups
// written by hand, so that no presenter shows them first).
TEST_F(QtPointDialogsTest, OnlyThePointDialogFitsItsSizeToItsContents)
{
    CmdDlgHand::HandGroup intersectionGroup(u"RynIntersectionPoint");
    QWidget* intersection = OpenOver("CmdDlgIntersectionPoint", intersectionGroup.Group());
    ASSERT_NE(intersection, nullptr);
    EXPECT_FALSE(intersection->testAttribute(Qt::WA_Resized));
    EXPECT_EQ(Child<QWidget>(intersection, "CmdDlgIntersectionPoint")->size(), QSize(213, 110));
    CmdDlgHand::HandGroup pointGroup(u"RynPointCreationCmd");
    QWidget* point = OpenOver("CmdDlgPointCreation", pointGroup.Group());
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->testAttribute(Qt::WA_Resized));
    EXPECT_EQ(point->size(), point->sizeHint());
    MissingReports().clear();
}

TEST_F(QtPointDialogsTest, ThePointDialogsLookAsTheirGoldenPictures)
{
    CmdDlgPointCreation* point = OpenPoint();
    ASSERT_NE(point, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(point, "CmdDlgPointCreation", QSize(240, 300));
    EndCommand(u"PointCreation");
    CmdDlgIntersectionPoint* intersection = OpenIntersection();
    ASSERT_NE(intersection, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(intersection, "CmdDlgIntersectionPoint", QSize(240, 180));
}

// A group without "Type": its box is disabled and the name reported once;
// the other widgets work. A "DistanceUnit" that is a double: its box is
// disabled and reported too.
TEST_F(QtPointDialogsTest, AMissingNameOrOneOfAnotherKindDisablesOnlyItsWidget)
{
    CmdDlgHand::HandGroup group(u"RynPointCreationCmd");
    group.AddSelection(u"Input");
    for (const char16_t* name : {u"CoordinateX", u"CoordinateY", u"CoordinateZ", u"DistanceValue"})
        group.AddValue(name, HevKrParKindDouble);
    group.AddValue(u"Distance", HevKrParKindBool);
    group.AddValue(u"VMax", HevKrParKindBool);
    group.AddValue(u"DistanceUnit", HevKrParKindDouble);
    group.AddDialogFrameValues();
    MissingReports().clear();
    QWidget* qt = OpenOver("CmdDlgPointCreation", group.Group());
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(QtDialogCommandTest::ReportedNames("CmdDlgPointCreation"),
              (std::map<std::string, int>{{"Type", 1}, {"DistanceUnit", 1}}));
    EXPECT_FALSE(Child<QWidget>(qt, "comboBoxType")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(qt, "comboBoxDistanceUnit")->isEnabled());
    for (const char* name : {"selectionBoxInput", "doubleSpinBoxX", "doubleSpinBoxY", "doubleSpinBoxZ",
                             "checkButtonDistance", "doubleSpinBoxDistanceValue", "checkButtonVMax"})
        EXPECT_TRUE(Child<QWidget>(qt, name)->isEnabled()) << name;
    auto* x = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "doubleSpinBoxX");
    HevKrParUIValue* coordinate = PointHandValue(group, u"CoordinateX");
    ASSERT_NE(coordinate, nullptr);
    coordinate->SetDouble(4.0);
    EXPECT_DOUBLE_EQ(x->value(), 4.0) << "the others still follow their parameters";
    qt->show();
    auto* vmax = Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonVMax");
    const bool before = PointHandValue(group, u"VMax")->GetBool();
    QTest::mouseClick(vmax, Qt::LeftButton);
    EXPECT_NE(PointHandValue(group, u"VMax")->GetBool(), before);
}

// The distance and "VMax" are the controller's to allow: checked while no
// curve end is picked, the write reaches it and its correction shows at
// once. Over a group without a controller both mirror their parameters
// both ways.
TEST_F(QtPointDialogsTest, ADistanceTheControllerRefusesComesBackUnchecked)
{
    CmdDlgPointCreation* qt = OpenPoint();
    ASSERT_NE(qt, nullptr);
    for (const char* name : {"checkButtonDistance", "checkButtonVMax"}) {
        SCOPED_TRACE(name);
        auto* button = Child<ZorUiQt::ZorCheckButton>(qt, name);
        ASSERT_NE(button, nullptr);
        const char16_t* parameter = QString::fromLatin1(name) == "checkButtonVMax" ? u"VMax" : u"Distance";
        Value(parameter)->SetEnabled(true);
        QtDialogTableChecks::ReportCounter reports(Value(parameter));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(reports.count, 1) << "the click was written";
        EXPECT_FALSE(Value(parameter)->GetBool()) << "and taken back";
        EXPECT_FALSE(button->isChecked());
    }
    EndCommand(u"PointCreation");

    CmdDlgHand::HandGroup group(u"RynPointCreationCmd");
    group.AddSelection(u"Input");
    group.AddValue(u"Type", HevKrParKindInt);
    for (const char16_t* name : {u"CoordinateX", u"CoordinateY", u"CoordinateZ", u"DistanceValue"})
        group.AddValue(name, HevKrParKindDouble);
    group.AddValue(u"Distance", HevKrParKindBool);
    group.AddValue(u"DistanceUnit", HevKrParKindInt);
    group.AddValue(u"VMax", HevKrParKindBool);
    group.AddDialogFrameValues();
    auto* hand = dynamic_cast<ZorUiQt::UiDialog*>(OpenOver("CmdDlgPointCreation", group.Group()));
    ASSERT_NE(hand, nullptr);
    for (const Row& row : PointCreationTable().rows) {
        if (row.widget != std::string("checkButtonDistance") && row.widget != std::string("checkButtonVMax"))
            continue;
        QtDialogTableChecks::ExpectRowBothWays(*group.Group(), hand, PointCreationTable(), row);
    }
}

// A value outside the range the parameter publishes is shown at the
// range's end and left as it is: nothing is written that the user did not
// edit.
TEST_F(QtPointDialogsTest, ACoordinateOutsideItsRangeIsShownClampedAndNotWritten)
{
    CmdDlgPointCreation* qt = OpenPoint();
    ASSERT_NE(qt, nullptr);
    Value(u"CoordinateZ")->SetDouble(250000.0);
    auto* z = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "doubleSpinBoxZ");
    EXPECT_DOUBLE_EQ(z->value(), 100000.0);
    EXPECT_DOUBLE_EQ(Value(u"CoordinateZ")->GetDouble(), 250000.0);
}

// The dialog released while one of its bindings publishes goes on the
// next turn of the event loop; the group released before its dialog leaves
// a dialog that can still be deleted.
TEST_F(QtPointDialogsTest, ReleasingTheDialogOrItsGroupFirstIsSafe)
{
    {
        CmdDlgHand::HandGroup group(u"RynIntersectionPoint");
        group.AddSelection(u"Curve");
        group.AddSelection(u"Reference");
        group.AddValue(u"MinDistance", HevKrParKindBool);
        group.AddValue(u"MinDistanceType", HevKrParKindInt);
        group.AddDialogFrameValues();
        QWidget* qt = OpenOver("CmdDlgIntersectionPoint", group.Group());
        ASSERT_NE(qt, nullptr);
        auto* check = Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonMinDistance");
        QObject::connect(check, &QAbstractButton::toggled, [this] { m_hand.handles.clear(); });
        HevKrParUIValue* minDistance = PointHandValue(group, u"MinDistance");
        minDistance->SetBool(!minDistance->GetBool());
        EXPECT_TRUE(m_hand.handles.empty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        minDistance->SetBool(!minDistance->GetBool());
        PointHandValue(group, u"MinDistanceType")->SetInt(2);
    }
    {
        QWidget* qt = nullptr;
        {
            CmdDlgHand::HandGroup group(u"RynIntersectionPoint");
            group.AddSelection(u"Curve");
            group.AddSelection(u"Reference");
            group.AddValue(u"MinDistance", HevKrParKindBool);
            group.AddValue(u"MinDistanceType", HevKrParKindInt);
            qt = OpenOver("CmdDlgIntersectionPoint", group.Group());
            ASSERT_NE(qt, nullptr);
            m_hand.models.clear();
        }
        // The group is gone; a click on the dialog writes nowhere.
        qt->show();
        QTest::mouseClick(Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonMinDistance"), Qt::LeftButton);
        m_hand.handles.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(PointDialogsHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(PointCreationTable());
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(IntersectionPointTable());
}

}  // namespace
