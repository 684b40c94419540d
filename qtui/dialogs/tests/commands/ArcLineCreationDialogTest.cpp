// The Qt dialogs of the circle and arc creation and of the line creation,
// each made by the full factory when its command starts, over the groups of
// their real controllers ("RynArcCreation", "RynLineCreationCmd"): the forms
// as designed with the focus order their making gives (the circle's Surface
// row made after its Segments row, the line's selections before its
// labels), every bound name found with the kind its binding needs, each
// widget mirroring its parameter both ways, the segment counts by value,
// the deviation label, the line's length field following "LineLength" as
// the controller switches it, units, help and settings, goldens, German
// texts, and bad input.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QPointer>
#include <QTest>

#include <set>
#include <string>

#include "interaction/dialogs/RynCreationCmd.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "qtui/dialogs/CmdDlgArcCreation.h"
#include "qtui/dialogs/CmdDlgLineCreation.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/commands/QtCreationDialogSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using CmdDlgBindings::Row;
using QtDialogCommandTest::MissingReports;
// Named for this file: the test files are compiled in batches.
using ArcLineFormTable = QtFormTable::FormRowsTable;
using ArcLineFormWidget = QtFormTable::FormRowWidget;

// Describes the two creation dialogs in static tables, one of bound names and one of form rows for
// each, and runs shared checks over them. StartOf runs the real command, so Group() and Value()
// reach its controller's parameters; OpenOverOf puts the dialog over a group made by hand, for
// cases where a name must be missing or a controller would interfere. A test that goes through
// both commands ends the first before it starts the second. MissingReports() is a list shared by
// the dialogs, so tests clear it between two parts that count its entries.
constexpr QFormLayout::ItemRole kArcLineLabel = QFormLayout::LabelRole;
constexpr QFormLayout::ItemRole kArcLineField = QFormLayout::FieldRole;

// Gives out one table built at the first call, so its address stays the same and tests can tell
// the dialogs apart by comparing pointers. The order of the rows matters as well: a test below
// takes rows[4] for "CircleProjNormal", and a row added above it would shift that index.
const DialogTable& ArcTable()
{
    // The segments row lists its items as pairs of value and text, so the combo box is checked by
    // the counts 2 and 4 and not by the positions 0 and 1.
    static const DialogTable table{"CmdDlgArcCreation",
                                   u"RynArcCreation",
                                   {
                                       {u"CirclePoint1", "selectionBoxPoint1", Need::Selection, Kind::Selection},
                                       {u"CircleSupport", "selectionBoxSupport", Need::Selection, Kind::Selection},
                                       {u"CircleRadius", "doubleSpinBoxRadius", Need::Double, Kind::Double},
                                       {u"CircleNumOfSegments", "comboBoxIntSegments", Need::Int, Kind::Combo, 0,
                                        {{2, "2"}, {4, "4"}}},
                                       {u"CircleProjNormal", "checkButtonNormal", Need::Bool, Kind::Check},
                                       {u"CircleMaxDeviation", "labelDeviationOutput", Need::Double, Kind::Result},
                                   }};
    return table;
}

// "Length" and "LineLength" are easily mixed up: the first is the switch that fixes the length,
// the second the length itself.
const DialogTable& LineTable()
{
    static const DialogTable table{"CmdDlgLineCreation",
                                   u"RynLineCreationCmd",
                                   {
                                       {u"SelectionPoint1", "selectionBoxPoint1", Need::Selection, Kind::Selection},
                                       {u"SelectionPoint2", "selectionBoxPoint2", Need::Selection, Kind::Selection},
                                       {u"Length", "checkButtonLength", Need::Bool, Kind::Check},
                                       {u"LineLength", "doubleSpinBoxLength", Need::Double, Kind::Double},
                                   }};
    return table;
}

// The deviation label's text and tool tip are its parameter's value once
// bound: the form's own "0.0 mm" is checked apart.
const ArcLineFormTable& ArcForm()
{
    // The entries stand in the order the widgets are made, while the number in each is its row on
    // screen, so "Surface" of row 1 comes after "Segments" of row 3. The support's box and
    // "Normal" share the field cell of row 1 through horizontalLayout_3. Sorting the entries by
    // row would lose the order of making.
    static const ArcLineFormTable table{
        "CmdDlgArcCreation",
        5,
        {
            {"label", "ZorUiQt::ZorLabel", 0, kArcLineLabel, nullptr, "Input", ""},
            {"selectionBoxPoint1", "ZorUiQt::ZorSelectionBox", 0, kArcLineField, nullptr, nullptr, ""},
            {"label_6", "ZorUiQt::ZorLabel", 2, kArcLineLabel, nullptr, "Radius", ""},
            {"doubleSpinBoxRadius", "ZorUiQt::ZorDoubleSpinBox", 2, kArcLineField, nullptr, nullptr, ""},
            {"label_7", "ZorUiQt::ZorLabel", 3, kArcLineLabel, nullptr, "Segments", ""},
            {"comboBoxIntSegments", "ZorUiQt::ZorComboBoxInt", 3, kArcLineField, nullptr, nullptr, ""},
            {"label_5", "ZorUiQt::ZorLabel", 1, kArcLineLabel, nullptr, "Surface", ""},
            {"selectionBoxSupport", "ZorUiQt::ZorSelectionBox", 1, kArcLineField, "horizontalLayout_3", nullptr, ""},
            {"checkButtonNormal", "ZorUiQt::ZorCheckButton", 1, kArcLineField, "horizontalLayout_3", "Normal", ""},
            {"label_8", "ZorUiQt::ZorLabel", 4, kArcLineLabel, nullptr, "Deviation", ""},
            {"labelDeviationOutput", "ZorUiQt::ZorLabel", 4, kArcLineField, nullptr, nullptr, nullptr},
        },
        {{"horizontalLayout_3", 1, kArcLineField}}};
    return table;
}

const ArcLineFormTable& LineForm()
{
    // In row 2 the "Length" switch stands in the label column, where the other rows have a plain
    // label, and the field beside it shows the length. That switch is made last, after the label
    // of row 1.
    static const ArcLineFormTable table{
        "CmdDlgLineCreation",
        3,
        {
            {"label", "ZorUiQt::ZorLabel", 0, kArcLineLabel, nullptr, "1st Point", ""},
            {"selectionBoxPoint1", "ZorUiQt::ZorSelectionBox", 0, kArcLineField, nullptr, nullptr, ""},
            {"selectionBoxPoint2", "ZorUiQt::ZorSelectionBox", 1, kArcLineField, nullptr, nullptr, ""},
            {"doubleSpinBoxLength", "ZorUiQt::ZorDoubleSpinBox", 2, kArcLineField, nullptr, nullptr, ""},
            {"label_2", "ZorUiQt::ZorLabel", 1, kArcLineLabel, nullptr, "2nd Point", ""},
            {"checkButtonLength", "ZorUiQt::ZorCheckButton", 2, kArcLineLabel, nullptr, "Length", "", true},
        },
        {}};
    return table;
}

class QtArcLineCreationDialogTest : public QtCreationDialogTest::QtCreationDialogFixture {
protected:
    CmdDlgArcCreation* StartArc() { return Start<RynArcCreationCmd, CmdDlgArcCreation>(u"ArcCreation"); }
    CmdDlgLineCreation* StartLine() { return Start<RynLineCreationCmd, CmdDlgLineCreation>(u"LineCreation"); }
    // The name is compared as a std::string because table.dialog is a plain character pointer, and
    // comparing pointers would not compare the text. Any table other than the circle's starts the
    // line command, so a third dialog would need its own branch here.
    ZorUiQt::UiDialog* StartOf(const DialogTable& table)
    {
        if (std::string(table.dialog) == "CmdDlgArcCreation") return StartArc();
        return StartLine();
    }
    // Makes the same choice as StartOf but runs no command, so no controller reacts to changes and
    // the group holds just what the test put into it.
    ZorUiQt::UiDialog* OpenOverOf(const DialogTable& table, HevKrParUI* group)
    {
        if (std::string(table.dialog) == "CmdDlgArcCreation") return OpenOver<CmdDlgArcCreation>(table.dialog, group);
        return OpenOver<CmdDlgLineCreation>(table.dialog, group);
    }
    // Fills the group with the rows of the table except the one named. Null leaves nothing out and
    // is tested before the names are compared, since a null pointer cannot be compared as text. A
    // name the table does not hold also leaves nothing out, without a message.
    static void AddRowsBut(CmdDlgHand::HandGroup& group, const DialogTable& table, const char16_t* leftOut)
    {
        std::vector<Row> rows;
        for (const Row& row : table.rows)
            if (leftOut == nullptr || std::u16string(row.name) != leftOut) rows.push_back(row);
        CmdDlgAnalysisChecks::AddRows(group, rows);
    }
    // A typed position picked into the input, as the selection agent
    // writes it, then the group's change.
    void PickAt(const char16_t* name, double x, double y, double z)
    {
        // The lookup goes to the group of the running command, so a dialog must have been started.
        // The cast gives null for a missing name and for a parameter that is no selection input;
        // the assertion then leaves this helper only, and the calling test goes on.
        auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HevKrWString(name)).Get());
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetPickPoint(Krx3DPoint(x, y, z), false, false, -1);
        input->AddBRepAccess(item.Get());
        // Holds a reference to the group while the change is handled, so that it cannot go away in
        // the middle of the call if the reaction drops other references to it.
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(input, 0, 0, 0, false);
    }
};

TEST_F(QtArcLineCreationDialogTest, EachCommandShowsItsFormAsDesigned)
{
    for (const DialogTable* table : {&ArcTable(), &LineTable()}) {
        SCOPED_TRACE(table->dialog);
        ZorUiQt::UiDialog* qt = StartOf(*table);
        ASSERT_NE(qt, nullptr) << "the full factory made the Qt dialog";
        EXPECT_EQ(qt->objectName().toStdString(), std::string(table->dialog));
        // Features: OK, Cancel and Apply.
        EXPECT_NE(qt->okButton(), nullptr);
        EXPECT_NE(qt->cancelButton(), nullptr);
        EXPECT_NE(qt->applyButton(), nullptr);
        // The form is picked by the address of the table, which works because the loop goes over
        // pointers to the two static tables and not over copies.
        QtFormTable::ExpectFormRows(qt, table == &ArcTable() ? ArcForm() : LineForm());
        // The first point's box shows one row at least and at best.
        auto* first = qt->findChild<ZorUiQt::ZorSelectionBox*>("selectionBoxPoint1");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->minVisibleItems(), 1);
        EXPECT_EQ(first->optVisibleItems(), 1);
        // Ends the command inside the loop, so that the next dialog starts with no other one
        // running.
        EndRunning();
    }
}

// Focus follows the order of making, not the rows on screen: the circle's
// support and "Normal" come last, the line's "Length" switch after the
// length.
TEST_F(QtArcLineCreationDialogTest, KeyboardFocusFollowsTheOrderTheFormMakesItsWidgets)
{
    CmdDlgArcCreation* arc = StartArc();
    ASSERT_NE(arc, nullptr);
    // Without an input point the controller keeps these off; a disabled
    // widget takes no focus.
    for (const char16_t* name : {u"CircleRadius", u"CircleNumOfSegments", u"CircleProjNormal"})
        Value(name)->SetEnabled(true);
    QtDialogTableChecks::ExpectFocusOrder(arc, {"selectionBoxPoint1", "doubleSpinBoxRadius", "comboBoxIntSegments",
                                                "selectionBoxSupport", "checkButtonNormal"});
    EndRunning();

    CmdDlgLineCreation* line = StartLine();
    ASSERT_NE(line, nullptr);
    // The length field needs no enabling by hand here, unlike the circle's widgets, because the
    // line's controller leaves it on while the line has no end.
    QtDialogTableChecks::ExpectFocusOrder(line, {"selectionBoxPoint1", "selectionBoxPoint2", "doubleSpinBoxLength",
                                                 "checkButtonLength"});
}

TEST_F(QtArcLineCreationDialogTest, EveryBoundNameIsInTheControllersGroupAndShowsAtOnce)
{
    // Group() is read inside the callback, since it belongs to the command just started and
    // differs from one table to the next.
    ForEachStarted({&ArcTable(), &LineTable()}, [this](const DialogTable& table) { return StartOf(table); },
                   [this](const DialogTable& table, ZorUiQt::UiDialog* qt) {
                       QtDialogTableChecks::ExpectGroupOfTable(Group(), qt, table);
                   });
}

// Every value row both ways over the controllers; "Normal" over a group of
// its own, since the circle's controller switches it off after every
// change until the circle has an input point and a support.
TEST_F(QtArcLineCreationDialogTest, EveryWidgetMirrorsItsParameterBothWays)
{
    ForEachStarted({&ArcTable(), &LineTable()}, [this](const DialogTable& table) { return StartOf(table); },
                   [this](const DialogTable& table, ZorUiQt::UiDialog* qt) {
                       // The last argument names the widget to pass over. The line's table has no
                       // such widget, so there the complete table is checked.
                       QtDialogTableChecks::ExpectEveryRowBothWays(*Group(), qt, table, {"checkButtonNormal"});
                   });
    // The group carries the controller's name but has no controller behind it, so nothing switches
    // "CircleProjNormal" off again between the two directions of the check.
    CmdDlgHand::HandGroup hand(u"RynArcCreation");
    AddRowsBut(hand, ArcTable(), nullptr);
    ZorUiQt::UiDialog* qt = OpenOverOf(ArcTable(), hand.Group());
    ASSERT_NE(qt, nullptr);
    // Index 4 counts from zero: point, support, radius, segments, then "CircleProjNormal", the row
    // passed over above.
    QtDialogTableChecks::ExpectRowBothWays(*hand.Group(), qt, ArcTable(), ArcTable().rows[4]);
}

// The selection boxes show the picks of their inputs and follow the
// inputs' enabled state.
TEST_F(QtArcLineCreationDialogTest, TheSelectionBoxesShowTheirInputs)
{
    CmdDlgLineCreation* qt = StartLine();
    ASSERT_NE(qt, nullptr);
    auto* first = qt->findChild<ZorUiQt::ZorSelectionBox*>("selectionBoxPoint1");
    auto* second = qt->findChild<ZorUiQt::ZorSelectionBox*>("selectionBoxPoint2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->model(), nullptr);
    ASSERT_NE(second->model(), nullptr);
    // Reads the text of the first entry, which in a box without picks is its notice that it is
    // empty.
    const auto shown = [](const ZorUiQt::ZorSelectionBox* box) {
        return box->model()->data(box->model()->index(0, 0)).toString();
    };
    // The notice is taken from the box itself, so the checks below hold whatever its wording; a
    // pick shows as a text that differs from it.
    const QString empty = shown(first);
    EXPECT_FALSE(empty.isEmpty()) << "the empty box says so";
    EXPECT_EQ(shown(second), empty);
    // The pick lies at the origin on purpose of the first end point used later too: zero
    // coordinates still count as a pick and must not look like an empty input.
    PickAt(u"SelectionPoint1", 0, 0, 0);
    EXPECT_NE(shown(first), empty) << "the pick is listed";
    // The second box must keep its notice, which shows that the two boxes are not bound to the
    // same input.
    EXPECT_EQ(shown(second), empty);
    auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HevKrWString(u"SelectionPoint2")).Get());
    ASSERT_NE(input, nullptr);
    // The state is changed on the parameter and read on the widget, so it is the binding that is
    // tested and not the widget's own setter.
    input->SetEnabled(false);
    EXPECT_FALSE(second->isEnabled());
    input->SetEnabled(true);
    EXPECT_TRUE(second->isEnabled());
}

TEST_F(QtArcLineCreationDialogTest, TheSegmentCountsAreChosenByValue)
{
    CmdDlgArcCreation* qt = StartArc();
    ASSERT_NE(qt, nullptr);
    auto* combo = qt->findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxIntSegments");
    ASSERT_NE(combo, nullptr);
    HevKrParUIValue* segments = Value(u"CircleNumOfSegments");
    ASSERT_NE(segments, nullptr);
    // Only two counts are offered.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "2") << "the operator starts with 2 segments";
    segments->SetInt(4);
    EXPECT_EQ(combo->currentIndex(), 1) << "4 selects the second item";
    EXPECT_EQ(combo->currentText(), "4");
    // The counter is made after 4 was set, so it counts only reports that come from here on.
    QtDialogTableChecks::ReportCounter reports(segments);
    // No item stands for 3, so from here the box and its parameter differ: the box still shows "4"
    // while the parameter holds 3. A box that wrote its item back would overwrite the count with
    // 4.
    segments->SetInt(3);
    EXPECT_EQ(combo->currentText(), "4") << "a count without an item keeps the item shown";
    EXPECT_EQ(segments->GetInt(), 3) << "and nothing is written back";
    EXPECT_EQ(reports.count, 0);
    // The index is 1 at this point, so choosing 0 is a real change; Qt sends no signal when the
    // index stays the same. The parameter goes from 3 to 2, where writing the position would have
    // given 0.
    combo->setCurrentIndex(0);
    EXPECT_EQ(segments->GetInt(), 2) << "the first item writes its value, not its position";
}

// The deviation label shows the form's "0.0 mm" until the deviation is
// bound; then what "CircleMaxDeviation" holds, with its unit.
TEST_F(QtArcLineCreationDialogTest, TheDeviationLabelShowsWhatItsParameterPublishes)
{
    // Just the deviation is left out of this group, so its label has nothing bound to it and keeps
    // the text set by the form.
    CmdDlgHand::HandGroup hand(u"RynArcCreation");
    AddRowsBut(hand, ArcTable(), u"CircleMaxDeviation");
    ZorUiQt::UiDialog* unbound = OpenOverOf(ArcTable(), hand.Group());
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->findChild<QLabel*>("labelDeviationOutput")->text(), "0.0 mm");
    // The name left out above is an expected report, so it is dropped before the real dialog
    // starts.
    MissingReports().clear();

    CmdDlgArcCreation* qt = StartArc();
    ASSERT_NE(qt, nullptr);
    auto* label = qt->findChild<ZorUiQt::ZorLabel*>("labelDeviationOutput");
    ASSERT_NE(label, nullptr);
    HevKrParUIValue* deviation = Value(u"CircleMaxDeviation");
    ASSERT_NE(deviation, nullptr);
    EXPECT_EQ(deviation->GetMagnitude(), 4);
    // The number of decimals tells the two sources apart: the form writes "0.0 mm", while a bound
    // value of zero is shown with three decimals.
    EXPECT_EQ(label->text(), "0.000 mm") << "the published value replaced the form's text";
    deviation->SetDouble(0.0123);
    // With three decimals 0.0123 is rounded to 0.012; the parameter keeps its full value.
    EXPECT_EQ(label->text(), "0.012 mm");
}

// "Length" off leaves the field bound to "LineLength"; whether it is enabled
// is the controller's: on while the line has no end, off once the end is
// picked, on again with "Length".
TEST_F(QtArcLineCreationDialogTest, TheLineLengthFieldFollowsItsParameterAsTheControllerSwitchesIt)
{
    CmdDlgLineCreation* qt = StartLine();
    ASSERT_NE(qt, nullptr);
    qt->show();
    // The field is typed into and the switch clicked further down, so the dialog is shown and its
    // events are handled first.
    QCoreApplication::processEvents();
    auto* field = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxLength");
    auto* fixed = qt->findChild<QAbstractButton*>("checkButtonLength");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(fixed, nullptr);
    HevKrParUIValue* length = Value(u"LineLength");
    ASSERT_FALSE(Value(u"Length")->GetBool());
    EXPECT_TRUE(field->isEnabled()) << "no end yet";
    // Switches the parameter by hand to test the binding alone, and puts it back on before the
    // picks, so that the controller's own switching can be seen afterwards.
    length->SetEnabled(false);
    EXPECT_FALSE(field->isEnabled()) << "the field follows its parameter's state";
    length->SetEnabled(true);

    PickAt(u"SelectionPoint1", 0, 0, 0);
    // From (0, 0, 0) to (30, 40, 0) the distance is the root of 900 + 1600, which is 50, so the
    // expected length is a round number.
    PickAt(u"SelectionPoint2", 30, 40, 0);
    EXPECT_DOUBLE_EQ(length->GetDouble(), 50.0) << "the length of the picked line";
    EXPECT_DOUBLE_EQ(field->value(), 50.0);
    EXPECT_FALSE(field->isEnabled()) << "an end and no fixed length";
    QtDialogTableChecks::ClickButton(fixed);
    ASSERT_TRUE(Value(u"Length")->GetBool());
    EXPECT_TRUE(field->isEnabled()) << "a fixed length is typed";
    // The typed 75 differs from the picked distance of 50, so the checks that follow can tell a
    // kept length from one measured again.
    QtDialogTableChecks::TypeInto(field, QStringLiteral("75"));
    EXPECT_DOUBLE_EQ(length->GetDouble(), 75.0);
    QtDialogTableChecks::ClickButton(fixed);
    EXPECT_FALSE(field->isEnabled());
    // Turning the switch off disables the field but does not bring back the distance of 50 between
    // the points.
    EXPECT_DOUBLE_EQ(field->value(), 75.0) << "still bound to the length";
}

// Lengths in millimetres where their parameters say so: the radius and
// the deviation; the line's length carries no unit of its own.
TEST_F(QtArcLineCreationDialogTest, TheUnitsAreThoseOfTheParameters)
{
    CmdDlgArcCreation* arc = StartArc();
    ASSERT_NE(arc, nullptr);
    auto* radius = arc->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxRadius");
    ASSERT_NE(radius, nullptr);
    // The space is part of the suffix, so the number and its unit do not run together.
    EXPECT_EQ(radius->suffix(), " mm");
    // The controller's range of a radius.
    EXPECT_DOUBLE_EQ(radius->minimum(), 0.5);
    EXPECT_DOUBLE_EQ(radius->maximum(), 1000.0);
    // A label has no suffix of its own, so here the unit is looked for at the end of the text.
    EXPECT_TRUE(arc->findChild<QLabel*>("labelDeviationOutput")->text().endsWith(" mm"));
    EndRunning();

    CmdDlgLineCreation* line = StartLine();
    ASSERT_NE(line, nullptr);
    auto* length = line->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxLength");
    ASSERT_NE(length, nullptr);
    // A magnitude of 0 gives the field an empty suffix, where the circle's lengths show " mm".
    EXPECT_EQ(Value(u"LineLength")->GetMagnitude(), 0);
    EXPECT_EQ(length->suffix(), "");
    EXPECT_DOUBLE_EQ(length->minimum(), 1.0);
}

TEST_F(QtArcLineCreationDialogTest, HelpAndSettingsGoByTheClassName)
{
    ExpectHelpByClassName({&ArcTable(), &LineTable()}, [this](const DialogTable& table) { return StartOf(table); });
}

TEST_F(QtArcLineCreationDialogTest, BothDialogsLookAsTheirGoldenPictures)
{
    CmdDlgArcCreation* arc = StartArc();
    ASSERT_NE(arc, nullptr);
    // The size is fixed because the picture depends on it. Both dialogs are 351 wide, and the
    // circle's is taller since it has five rows against three.
    QtDialogTableChecks::ExpectDialogGolden(arc, "CmdDlgArcCreation", QSize(351, 220));
    EndRunning();
    CmdDlgLineCreation* line = StartLine();
    ASSERT_NE(line, nullptr);
    QtDialogTableChecks::ExpectDialogGolden(line, "CmdDlgLineCreation", QSize(351, 170));
}

// A group without the radius: its field disabled and the name reported
// once, the other widgets working; the line's second point held as a value
// instead of a selection input: its box disabled and reported.
TEST_F(QtArcLineCreationDialogTest, ANameMissingOrOfAnotherKindDisablesItsWidgetOnly)
{
    {
        // The two cases stand in blocks of their own, so the group made by hand for the circle is
        // gone before the line's is built.
        CmdDlgHand::HandGroup hand(u"RynArcCreation");
        AddRowsBut(hand, ArcTable(), u"CircleRadius");
        ZorUiQt::UiDialog* qt = OpenOverOf(ArcTable(), hand.Group());
        ASSERT_NE(qt, nullptr);
        // The count is asserted before the first entry is read, which would not exist if nothing
        // had been reported.
        ASSERT_EQ(MissingReports().size(), 1u);
        EXPECT_EQ(MissingReports()[0].dialog, "CmdDlgArcCreation");
        EXPECT_EQ(MissingReports()[0].name, "CircleRadius");
        EXPECT_FALSE(qt->findChild<QWidget*>("doubleSpinBoxRadius")->isEnabled());
        for (const Row& row : ArcTable().rows)
            if (std::u16string(row.name) != u"CircleRadius")
                QtDialogTableChecks::ExpectRowBothWays(*hand.Group(), qt, ArcTable(), row);
        EXPECT_TRUE(qt->findChild<QWidget*>("selectionBoxPoint1")->isEnabled());
        // Counted again after the other rows were driven both ways, because a later change must
        // not report the missing name a second time.
        EXPECT_EQ(MissingReports().size(), 1u) << "reported once";
    }
    MissingReports().clear();
    {
        CmdDlgHand::HandGroup hand(u"RynLineCreationCmd");
        AddRowsBut(hand, LineTable(), u"SelectionPoint2");
        // The name is left out as a selection and added again as a boolean, so the lookup finds it
        // and only its kind is wrong. It must end as a missing name does: one report and a
        // disabled box.
        hand.AddValue(u"SelectionPoint2", HevKrParKindBool);
        ZorUiQt::UiDialog* qt = OpenOverOf(LineTable(), hand.Group());
        ASSERT_NE(qt, nullptr);
        ASSERT_EQ(MissingReports().size(), 1u);
        EXPECT_EQ(MissingReports()[0].name, "SelectionPoint2");
        EXPECT_FALSE(qt->findChild<QWidget*>("selectionBoxPoint2")->isEnabled());
        EXPECT_TRUE(qt->findChild<QWidget*>("selectionBoxPoint1")->isEnabled());
        // The selection rows are passed over here, as the second point is a boolean in this group;
        // the two boxes are covered by the checks of their enabled state.
        for (const Row& row : LineTable().rows)
            if (row.need != Need::Selection)
                QtDialogTableChecks::ExpectRowBothWays(*hand.Group(), qt, LineTable(), row);
    }
}

TEST_F(QtArcLineCreationDialogTest, ADialogReleasedWhileShowingAChangeOrOutlivingItsControllerIsSafe)
{
    {
        CmdDlgHand::HandGroup hand(u"RynArcCreation");
        AddRowsBut(hand, ArcTable(), nullptr);
        // A QPointer turns null when its object is destroyed, which lets the test see the deletion
        // without touching the dialog.
        QPointer<ZorUiQt::UiDialog> qt = OpenOverOf(ArcTable(), hand.Group());
        ASSERT_FALSE(qt.isNull());
        auto* combo = qt->findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxIntSegments");
        ASSERT_NE(combo, nullptr);
        // The release runs inside the combo box's own signal, while the write of the parameter
        // that caused it is still under way. The dialog is the context object of the connection,
        // so the connection ends together with it.
        QObject::connect(combo, &QComboBox::currentTextChanged, qt.data(), [this, &qt] { Release(qt.data()); });
        hand.Value(u"CircleNumOfSegments")->SetInt(4);
        // Objects given to deleteLater are destroyed only when their deferred delete event is
        // delivered, and no event loop runs here to do that.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(qt.isNull()) << "released";
        // These writes come after the dialog is destroyed, so they would reach dead widgets if a
        // binding had stayed connected to the group.
        hand.Value(u"CircleNumOfSegments")->SetInt(2);
        hand.Value(u"CircleMaxDeviation")->SetDouble(1.0);
        hand.Value(u"CircleRadius")->SetEnabled(false);
        EXPECT_EQ(hand.Value(u"CircleNumOfSegments")->GetInt(), 2);
    }
    for (const DialogTable* table : {&ArcTable(), &LineTable()}) {
        SCOPED_TRACE(table->dialog);
        QPointer<ZorUiQt::UiDialog> qt = StartOf(*table);
        ASSERT_FALSE(qt.isNull());
        std::vector<QPointer<ParUiValueQtProxy>> proxies;
        for (const Row& row : table->rows) {
            // Selection inputs are no value parameters and have no value proxy, so only the other
            // rows are collected.
            if (row.need == Need::Selection) continue;
            // The proxies are looked up while the command runs, since Value() needs its group,
            // which is gone after EndRunning.
            proxies.emplace_back(QtDialogTableChecks::ProxyOf(qt, Value(row.name)));
            ASSERT_FALSE(proxies.back().isNull()) << row.widget;
        }
        EndRunning();
        zh::App::RunIdle();
        // The command has ended but the Qt dialog still exists, because its deletion is only
        // posted. The checks down to the next sendPostedEvents work in this gap.
        ASSERT_FALSE(qt.isNull()) << "the release waits for the event loop";
        for (const QPointer<ParUiValueQtProxy>& proxy : proxies) {
            ASSERT_FALSE(proxy.isNull());
            // The proxy outlives the group but must have let go of its parameter; a pointer kept
            // here would lead to a parameter that is gone.
            EXPECT_EQ(proxy->parameter(), nullptr) << "the group is gone";
        }
        // The widgets still take edits; nothing is left to write them to.
        for (QAbstractButton* button : qt->findChildren<QAbstractButton*>()) {
            // Only the check buttons are clicked, going by the start of their object names, so OK,
            // Cancel and Apply are left out.
            if (button->objectName().startsWith("check")) button->click();
        }
        for (ZorUiQt::ZorDoubleSpinBox* spin : qt->findChildren<ZorUiQt::ZorDoubleSpinBox*>())
            spin->setValue(spin->value() + 1.0);
        for (ZorUiQt::ZorComboBoxInt* combo : qt->findChildren<ZorUiQt::ZorComboBoxInt*>()) combo->setCurrentIndex(1);
        // Item views take mouse events on their viewport, so the click is sent there and not to
        // the box.
        for (ZorUiQt::ZorSelectionBox* box : qt->findChildren<ZorUiQt::ZorSelectionBox*>())
            QTest::mouseClick(box->viewport(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(qt.isNull());
    }
}

TEST_F(QtArcLineCreationDialogTest, TheGermanCatalogueTranslatesTheFormsAndWithoutItTheSourceTextsShow)
{
    // The two groups stand outside the block below, so the same parameters serve the English
    // dialogs and then the German ones.
    CmdDlgHand::HandGroup arcGroup(u"RynArcCreation");
    AddRowsBut(arcGroup, ArcTable(), nullptr);
    CmdDlgHand::HandGroup lineGroup(u"RynLineCreationCmd");
    AddRowsBut(lineGroup, LineTable(), nullptr);
    {
        // The English dialogs are made first, with no catalogue installed, and show the source
        // texts.
        ZorUiQt::UiDialog* arc = OpenOverOf(ArcTable(), arcGroup.Group());
        ZorUiQt::UiDialog* line = OpenOverOf(LineTable(), lineGroup.Group());
        ASSERT_NE(arc, nullptr);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(arc->findChild<QLabel*>("label_7")->text(), "Segments");
        EXPECT_EQ(line->findChild<QLabel*>("label")->text(), "1st Point");
    }
    // The dialog is made inside the callback because a form takes its texts when it is set up; one
    // made before the catalogue was installed would keep the English texts.
    ZorUiQt::UiDialog* arc = QtGermanCatalogue::MadeInGerman([&] { return OpenOverOf(ArcTable(), arcGroup.Group()); });
    ZorUiQt::UiDialog* line =
        QtGermanCatalogue::MadeInGerman([&] { return OpenOverOf(LineTable(), lineGroup.Group()); });
    ASSERT_NE(arc, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(arc->findChild<QLabel*>("label")->text(), "Eingabe");
    EXPECT_EQ(arc->findChild<QLabel*>("label_5")->text(), QString::fromUtf8("Fläche"));
    EXPECT_EQ(arc->findChild<QLabel*>("label_7")->text(), "Segmente");
    EXPECT_EQ(arc->findChild<QLabel*>("label_8")->text(), "Abweichung");
    EXPECT_EQ(arc->findChild<QAbstractButton*>("checkButtonNormal")->text(), "Normale");
    auto* segments = arc->findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxIntSegments");
    // The value stored with the second item must still be 4, since the choice goes by value and a
    // translation may touch texts only.
    EXPECT_EQ(segments->itemData(1).toInt(), 4) << "the items keep their values";
    EXPECT_EQ(line->findChild<QLabel*>("label")->text(), "1. Punkt");
    EXPECT_EQ(line->findChild<QLabel*>("label_2")->text(), "2. Punkt");
    EXPECT_EQ(line->findChild<QAbstractButton*>("checkButtonLength")->text(), QString::fromUtf8("Länge"));
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(ArcLineCreationDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    // This is a plain TEST without the dialog fixture, so the Qt application is set up by hand
    // before the help collection is read.
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(ArcTable());
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(LineTable());
}

}  // namespace
