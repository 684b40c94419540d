// The Qt dialogs of the surface offset and the surface extrapolation, each
// made by the full factory when its command starts, over the real
// controller: the forms as designed, every bound name in the controller's
// group with the kind its binding needs, each binding both ways, typed
// numbers written when editing ends and the controller's corrections shown,
// the widgets that stay hidden, help and settings by the dialog's name, the
// pictures, and groups that lack a name or hold one of another kind.
#include <gtest/gtest.h>

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <map>
#include <memory>

#include "interaction/dialogs/RynExtrapolationCmd.h"
#include "interaction/controllers/RynUIExtrapolationCtrl.h"
#include "interaction/dialogs/RynOffsetCmd.h"
#include "qtui/dialogs/CmdDlgExtrapolation.h"
#include "qtui/dialogs/CmdDlgOffset.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtSurfaceCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/dialogs/tests/commands/SurfaceDialogFormChecks.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using QtDialogCommandTest::MissingReports;
using SurfaceDialogForm::ChangeCount;
using QtFormTable::Column;

const CmdDlgBindings::DialogTable& OffsetTable()
{
    // The two distances have no widget name, since their labels are reached through the result
    // frame. Code that looks up widgets by row must skip a null name. The group is called
    // "RynOffset" although the command is started as "Offset".
    static const CmdDlgBindings::DialogTable table{
        "CmdDlgOffset",
        u"RynOffset",
        {
            {u"Input", "selectionBoxGeometry", Need::Selection, Kind::Selection},
            {u"Offset", "doubleSpinBoxOffset", Need::Double, Kind::Double},
            {u"Tolerance", "checkButtonTolerance", Need::Bool, Kind::Check},
            {u"MaxTolerance", "doubleSpinBoxTolerance", Need::Double, Kind::Double},
            {u"MaxOrder", "spinBoxMaxOrder", Need::Int, Kind::Integer},
            {u"ModifyInput", "checkButtonMove", Need::Bool, Kind::Check},
            {u"MinDistance", nullptr, Need::Double, Kind::Result},
            {u"MaxDistance", nullptr, Need::Double, Kind::Result},
        },
    };
    return table;
}

const CmdDlgBindings::DialogTable& ExtrapolationTable()
{
    // The controller's group also holds "KeepSymmetry", which has no row because no widget is
    // bound to it. The group's name differs from the name of the command here too.
    static const CmdDlgBindings::DialogTable table{
        "CmdDlgExtrapolation",
        u"RynExtrapol",
        {
            {u"InputSurface", "selectionBoxSurface", Need::Selection, Kind::Selection},
            {u"ExtrapolationType", "comboBoxIntType", Need::Int, Kind::Combo, 0, {{0, "Approx"}, {1, "Exact"}}},
            {u"FactorMinU", "doubleSpinBoxMinU", Need::Double, Kind::Double},
            {u"FactorMaxU", "doubleSpinBoxMaxU", Need::Double, Kind::Double},
            {u"FactorMinV", "doubleSpinBoxMinV", Need::Double, Kind::Double},
            {u"FactorMaxV", "doubleSpinBoxMaxV", Need::Double, Kind::Double},
        },
    };
    return table;
}

const std::vector<QtFormTable::FormItem>& OffsetForm()
{
    // An item names the layout it sits in, its row or position there and its column.
    // "horizontalLayout_5" is an item itself, the field of row 2, and the three entries after it
    // give their positions 0 to 2 inside it, so moving the nested layout leaves those entries as
    // they are.
    static const std::vector<QtFormTable::FormItem> items = {
        {"label", "ZorUiQt::ZorLabel", {"formLayout", 0, Column::Label}, "Surface"},
        {"selectionBoxGeometry", "ZorUiQt::ZorSelectionBox", {"formLayout", 0, Column::Field}},
        {"labelRadiusText2", "ZorUiQt::ZorLabel", {"formLayout", 1, Column::Label}, "Offset"},
        {"doubleSpinBoxOffset", "ZorUiQt::ZorDoubleSpinBox", {"formLayout", 1, Column::Field}},
        {"checkButtonTolerance", "ZorUiQt::ZorCheckButton", {"formLayout", 2, Column::Label}, "Tolerance"},
        {"horizontalLayout_5", "QHBoxLayout", {"formLayout", 2, Column::Field}},
        {"doubleSpinBoxTolerance", "ZorUiQt::ZorDoubleSpinBox", {"horizontalLayout_5", 0, Column::Box}},
        {"labelMaxOrder", "ZorUiQt::ZorLabel", {"horizontalLayout_5", 1, Column::Box}, "Max. Order"},
        {"spinBoxMaxOrder", "ZorUiQt::ZorSpinBox", {"horizontalLayout_5", 2, Column::Box}},
        {"checkButtonMove", "ZorUiQt::ZorCheckButton", {"formLayout", 3, Column::Spanning}, "Move"},
        {"resultFrame", "ZorUiQt::ZorToleranceFrame", {"formLayout", 4, Column::Spanning}, "Min/Max Distance"},
    };
    return items;
}

// The factors' tool tip: they scale the parameter range.
const char* const kFactorTip = "\xC3\x97 parameter range; 1 = no extension";

const std::vector<QtFormTable::FormItem>& ExtrapolationForm()
{
    // Grid places read row, column, row span and column span. The selection box with 1, 1, 2
    // starts in column 1 and covers one row and two columns, the width of a minimum and a maximum
    // box side by side. The symmetry button is listed although it stays hidden, because it is
    // still part of the form.
    static const std::vector<QtFormTable::FormItem> items = {
        {"label", "ZorUiQt::ZorLabel", {"gridLayout", 0, Column::Grid, 0}, "Surface"},
        {"selectionBoxSurface", "ZorUiQt::ZorSelectionBox", {"gridLayout", 0, Column::Grid, 1, 1, 2}},
        {"label_6", "ZorUiQt::ZorLabel", {"gridLayout", 1, Column::Grid, 0}, "Type"},
        {"comboBoxIntType", "ZorUiQt::ZorComboBoxInt", {"gridLayout", 1, Column::Grid, 1, 1, 2}},
        {"label_2", "ZorUiQt::ZorLabel", {"gridLayout", 2, Column::Grid, 0}, "U Min/Max", kFactorTip},
        {"doubleSpinBoxMinU", "ZorUiQt::ZorDoubleSpinBox", {"gridLayout", 2, Column::Grid, 1}, nullptr, kFactorTip},
        {"doubleSpinBoxMaxU", "ZorUiQt::ZorDoubleSpinBox", {"gridLayout", 2, Column::Grid, 2}, nullptr, kFactorTip},
        {"label_4", "ZorUiQt::ZorLabel", {"gridLayout", 3, Column::Grid, 0}, "V Min/Max", kFactorTip},
        {"doubleSpinBoxMinV", "ZorUiQt::ZorDoubleSpinBox", {"gridLayout", 3, Column::Grid, 1}, nullptr, kFactorTip},
        {"doubleSpinBoxMaxV", "ZorUiQt::ZorDoubleSpinBox", {"gridLayout", 3, Column::Grid, 2}, nullptr, kFactorTip},
        {"checkButtonSymmetry", "ZorUiQt::ZorCheckButton", {"gridLayout", 4, Column::Grid, 0, 1, 2}, "Symmetry"},
    };
    return items;
}

// Replaces the spin box's text by the typed one; Return ends the edit.
void TypeInto(QAbstractSpinBox* spin, const char* text, bool finish = true)
{
    // Keys are meant for the widget that has the focus, and a later loss of focus can end the edit
    // only if the box had it before.
    spin->setFocus();
    // With the whole text selected, the first key replaces the old value. Otherwise "12.5" would
    // be inserted into the "3.000" already there.
    spin->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(spin, text);
    // Without Return the edit stays open, so a caller can look at the parameter before anything
    // has been committed.
    if (finish) QTest::keyClick(spin, Qt::Key_Return);
}

// Right after construction every widget shows its value; every row's name
// resolves in the group with its kind, no name was reported and no binding
// is left unbound.
void ExpectEveryNameResolves(HevKrParUI* group, ZorUiQt::UiDialog* qt, const CmdDlgBindings::DialogTable& table)
{
    // An assert in a helper leaves only the helper; the test that called it runs on with the
    // failure recorded.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(CmdDlgBindings::Utf8(group->GetName()), CmdDlgBindings::Utf8(table.group));
    // Comes first, while nothing has touched the widgets since they were bound.
    QtDialogTableChecks::ExpectShowsStateWithoutEvent(*group, qt, table);
    QtDialogTableChecks::ExpectTableResolves(*group, qt, table);
}

// What's-This on each bound widget opens the dialog's page at the name;
// F1 opens the page and the geometry is kept under the dialog's name.
template <class Dialog>
void ExpectHelpByNames(Dialog* qt, const CmdDlgBindings::DialogTable& table, SurfaceDialogForm::AnchorHelp& help)
{
    for (const CmdDlgBindings::Row& row : table.rows) {
        // The result rows have no widget of their own on which help could be asked.
        if (row.widget == nullptr) continue;
        SCOPED_TRACE(row.widget);
        auto* widget = qt->template findChild<QWidget*>(QString::fromLatin1(row.widget));
        ASSERT_NE(widget, nullptr);
        // The help opened is joined into one string, so opening none, or two in a row, fails as
        // clearly as a wrong one. For the offset box the expected text is "CmdDlgOffset#Offset".
        EXPECT_EQ(SurfaceDialogForm::WhatsThis(widget, help).join(", ").toStdString(),
                  std::string(table.dialog) + "#" + CmdDlgBindings::Utf8(row.name));
    }
}

QSet<QString> AnchorsOf(const CmdDlgBindings::DialogTable& table)
{
    QSet<QString> anchors;
    // Names without a widget are included, so the set covers every row of the table.
    for (const CmdDlgBindings::Row& row : table.rows) anchors.insert(QString::fromUtf16(row.name));
    return anchors;
}

// A dialog of the name over a group holding the table's names but the
// missing one, with the mismatched one as an integer; each of those two is
// reported once and only its widget disabled.
template <class Dialog>
void ExpectMissingAndMismatched(UiDlgFactoryQt& factory, const CmdDlgBindings::DialogTable& table,
                                const char16_t* missing, const char16_t* mismatched, const char* missingWidget,
                                const char* mismatchedWidget)
{
    CmdDlgHand::HandGroup hand(table.group);
    for (const CmdDlgBindings::Row& row : table.rows) {
        // Held as a string so that the comparisons with `missing` and `mismatched` go by text and
        // not by pointer.
        const std::u16string name = row.name;
        if (name == missing) continue;
        // A selection is added before `mismatched` is looked at, so the mismatched name must
        // belong to a value row. It must also need something other than an integer, or the group
        // would hold no mismatch at all; both callers pass a name that needs a double.
        if (row.need == Need::Selection)
            hand.AddSelection(row.name);
        else
            hand.AddValue(row.name, name == mismatched ? HevKrParKindInt : CmdDlgBindings::KindOf(row.need));
    }
    // The description gets only a raw pointer to this model, so the reference held here has to
    // last as long as the dialog does.
    auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(hand.Group()));
    HevKrUiDlgDescription description;
    description.dialog = model.Get();
    description.buttons = 3;
    HevKrUiDlgHandle handle = factory.CreateDialog(table.dialog, &description, nullptr, nullptr);
    // The cast also checks that the factory made the expected class for the name; any other dialog
    // gives null.
    auto* qt = dynamic_cast<Dialog*>(handle.get());
    ASSERT_NE(qt, nullptr);
    // Comparing whole maps demands exactly these two names with a count of one each. A third name
    // fails, and so does a second report of the same one, while the order of the reports does not
    // matter.
    EXPECT_EQ(QtDialogCommandTest::ReportedNames(table.dialog),
              (std::map<std::string, int>{{CmdDlgBindings::Utf8(missing), 1}, {CmdDlgBindings::Utf8(mismatched), 1}}));
    for (const CmdDlgBindings::Row& row : table.rows) {
        if (row.widget == nullptr) continue;
        auto* widget = qt->template findChild<QWidget*>(QString::fromLatin1(row.widget));
        ASSERT_NE(widget, nullptr) << row.widget;
        const bool inert = std::string(row.widget) == missingWidget || std::string(row.widget) == mismatchedWidget;
        EXPECT_EQ(widget->isEnabled(), !inert) << row.widget;
    }
    // The others still show their values.
    for (const CmdDlgBindings::Row& row : table.rows) {
        // The test of the kind has to come first. Result rows carry a null widget name, and
        // building a std::string from null is undefined; since their kind is not Double, they are
        // skipped before that happens. In the extrapolation table FactorMaxU and FactorMinV pass
        // this filter.
        if (row.kind != Kind::Double || std::string(row.widget) == missingWidget ||
            std::string(row.widget) == mismatchedWidget)
            continue;
        hand.Value(row.name)->SetDouble(0.75);
        EXPECT_NEAR(qt->template findChild<QDoubleSpinBox*>(QString::fromLatin1(row.widget))->value(), 0.75, 1e-9)
            << row.widget;
    }
    // The dialog is released and its deferred deletion delivered while `model` and `hand` still
    // exist. Left to the end of the function, the deletion could come after the group had gone.
    handle.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ------------------------------------------------------------------ offset

class OffsetDialogTest : public QtSurfaceCommandTest::Fixture<RynOffsetCmd> {
protected:
    // This is the name the command is started by, not the name of its parameter group.
    OffsetDialogTest() : Fixture(u"Offset") {}
    // Fixes the dialog class for the tests below. The call must name Fixture, because this method
    // hides the base class's template of the same name.
    CmdDlgOffset* Start() { return Fixture::Start<CmdDlgOffset>(); }
};

TEST_F(OffsetDialogTest, TheOffsetCommandShowsTheFormAsDesigned)
{
    CmdDlgOffset* qt = nullptr;
    QSize initial;
    {
        // The watch has to exist before the command starts, since the dialog is made and laid out
        // during Start(). Its size is copied out before the block ends and the watch with it.
        SurfaceDialogForm::SizeAtLayout watch("CmdDlgOffset");
        qt = Start();
        initial = watch.size;
    }
    ASSERT_NE(qt, nullptr) << "the command asks for \"CmdDlgOffset\" and the full registry makes it";
    EXPECT_EQ(initial, QSize(227, 268));
    EXPECT_EQ(qt->objectName(), "CmdDlgOffset");
    QWidget* form = QtFormTable::FormOf(qt);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Form");
    QtFormTable::ExpectForm(qt, OffsetForm());
    // Rows 0 to 4 of OffsetForm(), the last one being the result frame.
    EXPECT_EQ(Child<QFormLayout>(qt, "formLayout")->rowCount(), 5);
    QtFormTable::ExpectPolicies(qt, {{"selectionBoxGeometry", QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1},
                                           {"checkButtonTolerance", QSizePolicy::Minimum, QSizePolicy::Expanding}});
    auto* box = Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxGeometry");
    // The form's minimum height gives way to the kit's four rows once the
    // selection's model is attached; the width stays free.
    EXPECT_EQ(box->minimumWidth(), 0);
    EXPECT_GT(box->minimumHeight(), 0);
    EXPECT_EQ(box->minVisibleItems(), 4);
    // Tab skips disabled widgets, so every value is enabled before the focus order is walked. The
    // selection row is left out because it is not a value parameter.
    for (const CmdDlgBindings::Row& row : OffsetTable().rows)
        if (row.need != Need::Selection) Value(row.name)->SetEnabled(true);
    QtDialogTableChecks::ExpectFocusOrder(qt, {"selectionBoxGeometry", "doubleSpinBoxOffset", "checkButtonTolerance",
                                               "doubleSpinBoxTolerance", "spinBoxMaxOrder", "checkButtonMove"});
    for (const char* name : {"doubleSpinBoxOffset", "doubleSpinBoxTolerance"})
        EXPECT_EQ(Child<QDoubleSpinBox>(qt, name)->decimals(), 3) << name;
    // With keyboard tracking off, Qt holds back the change signal until the edit ends. The test of
    // the typed offset below rests on this property.
    for (const char* name : {"doubleSpinBoxOffset", "doubleSpinBoxTolerance", "spinBoxMaxOrder"})
        EXPECT_FALSE(Child<QAbstractSpinBox>(qt, name)->keyboardTracking()) << name;
}

TEST_F(OffsetDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    CmdDlgOffset* qt = Start();
    ASSERT_NE(qt, nullptr);
    ExpectEveryNameResolves(Group(), qt, OffsetTable());
}

// The result frame holds the two distance labels, bound, but it stays
// hidden whatever the distances say.
TEST_F(OffsetDialogTest, TheDistancesAreBoundInAFrameThatStaysHidden)
{
    CmdDlgOffset* qt = Start();
    ASSERT_NE(qt, nullptr);
    // Before the dialog is shown every child counts as not visible, and the check of the frame
    // would pass for the wrong reason.
    qt->show();
    QCoreApplication::processEvents();
    auto* frame = Child<ZorUiQt::ZorToleranceFrame>(qt, "resultFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isVisible());
    // The labels have no names in the table, so they are taken in the order the group box holds
    // them: the minimum first, then the maximum.
    const QList<ZorUiQt::ZorLabel*> labels = frame->groupBox()->findChildren<ZorUiQt::ZorLabel*>();
    ASSERT_EQ(labels.size(), 2);
    // The labels must follow their values even while the frame is hidden, which shows that they
    // really are bound.
    Value(u"MinDistance")->SetDouble(0.5);
    Value(u"MaxDistance")->SetDouble(2.25);
    // Lengths, with their unit.
    EXPECT_EQ(labels[0]->text().toStdString(), "0.500 mm");
    EXPECT_EQ(labels[1]->text().toStdString(), "2.250 mm");
    // Making the parameters visible must not bring the frame back either.
    Value(u"MinDistance")->SetVisible(true);
    Value(u"MaxDistance")->SetVisible(true);
    EXPECT_FALSE(frame->isVisible());
}

// Each binding both ways: the controller's change shows at once, the
// user's edit writes the value and reports the change, enabled and visible
// reach the widget. The offset is a length.
TEST_F(OffsetDialogTest, EveryBindingWorksBothWays)
{
    CmdDlgOffset* qt = Start();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();

    auto* offset = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "doubleSpinBoxOffset");
    HevKrParUIValue* offsetValue = Value(u"Offset");
    ASSERT_NE(offsetValue, nullptr);
    EXPECT_EQ(offset->suffix().toStdString(), " mm") << "the offset is a length";
    EXPECT_DOUBLE_EQ(offset->minimum(), -10000);
    EXPECT_DOUBLE_EQ(offset->maximum(), 10000);
    EXPECT_DOUBLE_EQ(offset->singleStep(), 1);
    // Read before the table check below starts to work the bindings. A double spin box rounds to
    // its decimals, three here, so the close tolerance holds as long as the controller's starting
    // value has no more than that.
    EXPECT_NEAR(offset->value(), offsetValue->GetDouble(), 1e-9);

    QtDialogTableChecks::ExpectEveryRowBothWays(*Group(), qt, OffsetTable());
}

// Typing writes nothing until the edit ends; then the value is written.
TEST_F(OffsetDialogTest, ATypedOffsetIsWrittenWhenEditingEnds)
{
    CmdDlgOffset* qt = Start();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    HevKrParUIValue* value = Value(u"Offset");
    auto* spin = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "doubleSpinBoxOffset");
    // A known start that differs from both typed numbers, so an early write could not go
    // unnoticed.
    value->SetDouble(3);
    // Created after the start value is set, so that change is not counted.
    auto count = HevKrMakeRef<ChangeCount>(value);
    TypeInto(spin, "12.5", false);
    EXPECT_DOUBLE_EQ(value->GetDouble(), 3) << "nothing written while typing";
    EXPECT_EQ(count->count, 0);
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(value->GetDouble(), 12.5);
    // At least one, since the number of notifications a single edit causes is not fixed here.
    EXPECT_GE(count->count, 1);
    // Leaving the box ends an edit too.
    TypeInto(spin, "7", false);
    EXPECT_DOUBLE_EQ(value->GetDouble(), 12.5);
    // Moves the focus to another box as a user would. That box may be disabled and refuse it, so
    // clearFocus() below makes sure that the typed box loses the focus in either case.
    Child<QWidget>(qt, "doubleSpinBoxTolerance")->setFocus();
    spin->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(value->GetDouble(), 7);
}

// "Tolerance" enables its value and order at once, and they come back when
// it is switched on again.
TEST_F(OffsetDialogTest, TheToleranceSwitchEnablesItsValueAndOrder)
{
    CmdDlgOffset* qt = Start();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    auto* check = Child<QAbstractButton>(qt, "checkButtonTolerance");
    auto* tolerance = Child<QWidget>(qt, "doubleSpinBoxTolerance");
    auto* order = Child<QWidget>(qt, "spinBoxMaxOrder");
    // Three clicks pass through both states whatever the switch starts with. The expected state is
    // read from the parameter after each click instead of being assumed.
    for (int click = 0; click < 3; ++click) {
        // Aims near the left edge at half height; without a point, QTest clicks the centre of the
        // widget.
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(4, check->height() / 2));
        // Lets work that waits for idle time run before the dependent widgets are looked at.
        zh::App::RunIdle();
        const bool on = Value(u"Tolerance")->GetBool();
        EXPECT_EQ(check->isChecked(), on);
        EXPECT_EQ(tolerance->isEnabled(), on) << click;
        EXPECT_EQ(order->isEnabled(), on) << click;
    }
    // Hidden and shown by their values.
    for (const char16_t* name : {u"MaxTolerance", u"MaxOrder"}) {
        // The name is compared as a string because two char16_t pointers would compare by address.
        QWidget* widget = std::u16string(name) == u"MaxOrder" ? order : tolerance;
        Value(name)->SetVisible(false);
        EXPECT_FALSE(widget->isVisible());
        Value(name)->SetVisible(true);
        EXPECT_TRUE(widget->isVisible());
    }
}

TEST_F(OffsetDialogTest, HelpGoesByTheDialogsNameAndTheParametersNames)
{
    SurfaceDialogForm::AnchorHelp help(AnchorsOf(OffsetTable()));
    // Installed before the command starts, so the dialog lives with this help service from its
    // first moment.
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    CmdDlgOffset* qt = Start();
    // Only a condition here, with the assert placed further down. An assert at this point would
    // leave the test at once, with the installed service still pointing at the local `help` after
    // its end.
    if (qt != nullptr) ExpectHelpByNames(qt, OffsetTable(), help);
    // The earlier service is back before anything that can end the test, and the check of F1 and
    // the geometry runs with it.
    ZorUiQt::ParameterHelpService::install(previous);
    ASSERT_NE(qt, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, "CmdDlgOffset");
}

TEST_F(OffsetDialogTest, AMissingOrMismatchedNameDisablesOnlyItsWidget)
{
    // "MaxTolerance" is left out of the group, and "Offset" is there as an integer where the
    // binding needs a double.
    ExpectMissingAndMismatched<CmdDlgOffset>(*m_factory, OffsetTable(), u"MaxTolerance", u"Offset",
                                             "doubleSpinBoxTolerance", "doubleSpinBoxOffset");
}

TEST_F(OffsetDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgOffset* qt = Start();
    ASSERT_NE(qt, nullptr);
    // A fixed size, a little larger than the 227 by 268 the dialog opens with, keeps the picture
    // independent of the opening size.
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgOffset", QSize(260, 300));
}

// ----------------------------------------------------------- extrapolation

class ExtrapolationDialogTest : public QtSurfaceCommandTest::Fixture<RynExtrapolationCmd> {
protected:
    // The command's name again; the group that ExtrapolationTable() expects is "RynExtrapol".
    ExtrapolationDialogTest() : Fixture(u"Extrapolation") {}
    CmdDlgExtrapolation* Start() { return Fixture::Start<CmdDlgExtrapolation>(); }
};

TEST_F(ExtrapolationDialogTest, TheExtrapolationCommandShowsTheFormAsDesigned)
{
    CmdDlgExtrapolation* qt = nullptr;
    QSize initial;
    {
        // Set up ahead of Start() for the same reason as in the offset test: the size wanted is
        // the one at the first layout.
        SurfaceDialogForm::SizeAtLayout watch("CmdDlgExtrapolation");
        qt = Start();
        initial = watch.size;
    }
    ASSERT_NE(qt, nullptr) << "the command asks for \"CmdDlgExtrapolation\" and the full registry makes it";
    EXPECT_EQ(initial, QSize(252, 232));
    EXPECT_EQ(qt->objectName(), "CmdDlgExtrapolation");
    QWidget* form = QtFormTable::FormOf(qt);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Form");
    QtFormTable::ExpectForm(qt, ExtrapolationForm());
    // AlignLeading and AlignLeft are the same flag in Qt, so this asks for left and top. The
    // caption thus stands level with the first line of the selection box, which is several rows
    // high.
    EXPECT_EQ(Child<QLabel>(qt, "label")->alignment(), Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxSurface")->minVisibleItems(), 4);
    QtFormTable::ExpectPolicies(qt, {{"selectionBoxSurface", QSizePolicy::Preferred, QSizePolicy::Preferred, 1, 1},
                                           {"doubleSpinBoxMinU", QSizePolicy::Preferred, QSizePolicy::Fixed, 1},
                                           {"doubleSpinBoxMaxU", QSizePolicy::Preferred, QSizePolicy::Fixed, 1},
                                           {"doubleSpinBoxMinV", QSizePolicy::Preferred, QSizePolicy::Fixed, 1},
                                           {"doubleSpinBoxMaxV", QSizePolicy::Preferred, QSizePolicy::Fixed, 1}});
    // The hidden symmetry button takes no focus.
    for (const CmdDlgBindings::Row& row : ExtrapolationTable().rows)
        if (row.need != Need::Selection) Value(row.name)->SetEnabled(true);
    QtDialogTableChecks::ExpectFocusOrder(qt, {"selectionBoxSurface", "comboBoxIntType", "doubleSpinBoxMinU",
                                               "doubleSpinBoxMaxU", "doubleSpinBoxMinV", "doubleSpinBoxMaxV"});
    // The type's items by value, in list order.
    auto* type = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxIntType");
    // Asserted because the items are then read by index. Here index and value agree, 0 for
    // "Approx" and 1 for "Exact".
    ASSERT_EQ(type->count(), 2);
    EXPECT_EQ(type->itemText(0), "Approx");
    EXPECT_EQ(type->itemData(0).toInt(), 0);
    EXPECT_EQ(type->itemText(1), "Exact");
    EXPECT_EQ(type->itemData(1).toInt(), 1);
}

// The factors scale a side's parameter range, not its length: their captions
// and boxes say so in their tool tips, in English and from the German
// catalogue.
TEST_F(ExtrapolationDialogTest, TheFactorsSayTheyScaleTheParameterRange)
{
    // The captions of the U and V rows and their four boxes. These are the same six items that
    // carry kFactorTip in ExtrapolationForm().
    const char* const widgets[] = {"label_2", "label_4", "doubleSpinBoxMinU", "doubleSpinBoxMaxU",
                                   "doubleSpinBoxMinV", "doubleSpinBoxMaxV"};
    const struct {
        bool german;
        const char* tip;
    } cases[] = {{false, kFactorTip},
                 {true, "\xC3\x97 Parameterbereich; 1 = keine Verl\xC3\xA4ngerung"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.german ? "german" : "english");
        // Stays empty in the English pass. In the German pass the catalogue lives until the end of
        // the loop body, which is after the dialog has been taken down.
        std::unique_ptr<QtGermanCatalogue::ShippedCatalogue> german;
        if (c.german) {
            german = std::make_unique<QtGermanCatalogue::ShippedCatalogue>();
            ASSERT_TRUE(german->installed());
        }
        // Every pass starts the command anew, because the form takes its tool tips from the
        // catalogue when it is made.
        CmdDlgExtrapolation* qt = Start();
        ASSERT_NE(qt, nullptr);
        for (const char* name : widgets) {
            // The tips are written as UTF-8 bytes and have to be converted as such.
            EXPECT_EQ(Child<QWidget>(qt, name)->toolTip(), QString::fromUtf8(c.tip)) << name;
        }
        // Gives up the fixture's reference, ends the command, runs the idle work and delivers the
        // deferred deletion, so that the next pass gets a new dialog and not the one of this pass.
        m_command.Reset();
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Extrapolation"), true);
        zh::App::RunIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ExtrapolationDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    CmdDlgExtrapolation* qt = Start();
    ASSERT_NE(qt, nullptr);
    ExpectEveryNameResolves(Group(), qt, ExtrapolationTable());
}

// The symmetry check button binds nothing and stays hidden.
TEST_F(ExtrapolationDialogTest, TheSymmetryButtonStaysHiddenAndUnbound)
{
    CmdDlgExtrapolation* qt = Start();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    auto* symmetry = Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonSymmetry");
    ASSERT_NE(symmetry, nullptr);
    EXPECT_FALSE(symmetry->isVisible());
    EXPECT_TRUE(symmetry->helpTopic().isEmpty()) << "no parameter stands behind it";
    // Goes through all the proxies of the dialog instead of asking for one by name, so a binding
    // to this button would be found whichever parameter it belonged to.
    for (auto* proxy : qt->findChildren<ParUiValueQtProxy*>()) EXPECT_NE(proxy->boundObject(), symmetry);
    // The parameter does exist in the controller's group. Showing it and flipping its value must
    // still leave the button hidden.
    Value(u"KeepSymmetry")->SetVisible(true);
    Value(u"KeepSymmetry")->SetBool(!Value(u"KeepSymmetry")->GetBool());
    EXPECT_FALSE(symmetry->isVisible());
}

// The type's values select their items; a value without one keeps the item.
TEST_F(ExtrapolationDialogTest, TheTypeGoesByValue)
{
    CmdDlgExtrapolation* qt = Start();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    auto* combo = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxIntType");
    HevKrParUIValue* type = Value(u"ExtrapolationType");
    // Compared before the test sets anything, so the item can only come from the binding.
    EXPECT_EQ(combo->currentData().toInt(), type->GetInt()) << "shown without an event";
    type->SetInt(1);
    EXPECT_EQ(combo->currentText(), "Exact");
    type->SetInt(0);
    EXPECT_EQ(combo->currentText(), "Approx");
    // The items carry 0 and 1. With 2 the box keeps "Approx", the item of the value set just
    // before.
    type->SetInt(2);
    EXPECT_EQ(combo->currentText(), "Approx") << "no item for 2: the item stays";
    // Puts the box on its second item, so that the Up key has somewhere to go; on the first item
    // it would change nothing.
    type->SetInt(1);
    // Attached after the last change from code, so only the key press is counted.
    auto count = HevKrMakeRef<ChangeCount>(type);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(type->GetInt(), 0);
    EXPECT_GE(count->count, 1);
    type->SetEnabled(false);
    EXPECT_FALSE(combo->isEnabled());
    type->SetEnabled(true);
    EXPECT_TRUE(combo->isEnabled());
    type->SetVisible(false);
    EXPECT_FALSE(combo->isVisible());
    type->SetVisible(true);
    EXPECT_TRUE(combo->isVisible());
}

// The four factors both ways, with the range the controller publishes;
// typing writes when the edit ends, and the controller's correction of the
// pair shows in the other factor's box at once.
TEST_F(ExtrapolationDialogTest, TypedFactorsAreWrittenWhenEditingEndsAndCorrectionsShow)
{
    CmdDlgExtrapolation* qt = Start();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    // Runs before the loop, which then gives each factor a start value of its own and does not
    // depend on what this check leaves behind.
    QtDialogTableChecks::ExpectEveryRowBothWays(*Group(), qt, ExtrapolationTable());
    for (const CmdDlgBindings::Row& row : ExtrapolationTable().rows) {
        if (row.kind != Kind::Double) continue;
        SCOPED_TRACE(row.widget);
        HevKrParUIValue* value = Value(row.name);
        auto* spin = Child<ZorUiQt::ZorDoubleSpinBox>(qt, row.widget);
        EXPECT_DOUBLE_EQ(spin->minimum(), 0.1);
        EXPECT_DOUBLE_EQ(spin->maximum(), 10.0);
        EXPECT_DOUBLE_EQ(spin->singleStep(), 0.01);
        value->SetEnabled(true);
        // Both this start and the 3.75 typed below lie inside the range of 0.1 to 10, so the box
        // itself has no reason to clamp them.
        value->SetDouble(2.5);
        auto count = HevKrMakeRef<ChangeCount>(value);
        TypeInto(spin, "3.75", false);
        EXPECT_NEAR(value->GetDouble(), 2.5, 1e-9) << "nothing written while typing";
        EXPECT_EQ(count->count, 0);
        QTest::keyClick(spin, Qt::Key_Return);
        // The controller may act in idle time, so the value is read only after that has run.
        zh::App::RunIdle();
        EXPECT_NEAR(value->GetDouble(), 3.75, 1e-9);
        EXPECT_GE(count->count, 1);
    }
    // A pair below its least sum: the controller raises the other factor.
    struct Pair {
        const char16_t* typed;
        const char* typedBox;
        const char16_t* other;
        const char* otherBox;
    };
    // In the first case the minimum is typed and the maximum gives way, in the second it is the
    // other way round, so both directions of the rule and both U and V are covered.
    for (const Pair& p : {Pair{u"FactorMinU", "doubleSpinBoxMinU", u"FactorMaxU", "doubleSpinBoxMaxU"},
                          Pair{u"FactorMaxV", "doubleSpinBoxMaxV", u"FactorMinV", "doubleSpinBoxMinV"}}) {
        SCOPED_TRACE(p.typedBox);
        // With 0.5 here and 0.3 typed, the pair adds up to 0.8, below the least sum. The typed
        // factor must stay at 0.3 and the other must rise to the least sum minus 0.3. The expected
        // value is computed from the controller's constant and follows it, provided the constant
        // stays above 0.8.
        Value(p.other)->SetDouble(0.5);
        TypeInto(Child<QAbstractSpinBox>(qt, p.typedBox), "0.3");
        zh::App::RunIdle();
        EXPECT_NEAR(Value(p.typed)->GetDouble(), 0.3, 1e-9);
        EXPECT_NEAR(Value(p.other)->GetDouble(), RynUIExtrapolationCtrl::kLeastFactorSum - 0.3, 1e-9);
        // The parameter alone is not enough: the box of the factor nobody typed in has to show the
        // raised value as well.
        EXPECT_NEAR(Child<QDoubleSpinBox>(qt, p.otherBox)->value(), RynUIExtrapolationCtrl::kLeastFactorSum - 0.3,
                    1e-9);
        EXPECT_NEAR(Child<QDoubleSpinBox>(qt, p.typedBox)->value(), 0.3, 1e-9);
    }
}

// A value the controller puts back while the typed one is written comes
// back into the box that was typed in.
TEST_F(ExtrapolationDialogTest, AValueTheControllerCorrectsComesBackIntoItsBox)
{
    CmdDlgExtrapolation* qt = Start();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    HevKrParUIValue* value = Value(u"FactorMinU");
    // The correction of a controller that halves what is typed.
    class Halving : public HevKrEventSubscriber {
    public:
        // Subscribes on construction, and the destructor unsubscribes, so the value never calls a
        // listener that has gone. In return the value must outlive this object, because it is held
        // by a plain pointer.
        explicit Halving(HevKrParUIValue* v) : m_value(v)
        {
            v->AddListener(this, HevKrEventParUIValue::ValueChanged(), &Halving::On, 0);
        }
        ~Halving() override { m_value->RemoveListener(this); }
        void On(HevKrEvent&, HevKrEventSender&, int)
        {
            // SetDouble() below raises the same event again, and the flag stops that second call.
            // Typing 9 gives 4.5, which is still above 4; without the flag it would be halved once
            // more to 2.25. Values up to 4 are left as they are.
            if (m_busy || m_value->GetDouble() <= 4) return;
            m_busy = true;
            m_value->SetDouble(m_value->GetDouble() / 2);
            m_busy = false;
        }

    private:
        HevKrParUIValue* m_value;
        bool m_busy = false;
    };
    // The factors wait for a surface; the controller offers them here.
    value->SetEnabled(true);
    // With 5 here the pair adds up to 14 as typed and to 9.5 after the halving, far from the small
    // sums that the test above uses to make the controller step in.
    Value(u"FactorMaxU")->SetDouble(5);
    auto halving = HevKrMakeRef<Halving>(value);
    // The listener is already attached, so the correction happens while the box is still writing
    // its 9. The box must end up showing 4.5 and not the number typed.
    TypeInto(Child<QAbstractSpinBox>(qt, "doubleSpinBoxMinU"), "9");
    zh::App::RunIdle();
    EXPECT_NEAR(value->GetDouble(), 4.5, 1e-9);
    EXPECT_NEAR(Child<QDoubleSpinBox>(qt, "doubleSpinBoxMinU")->value(), 4.5, 1e-9);
}

TEST_F(ExtrapolationDialogTest, HelpGoesByTheDialogsNameAndTheParametersNames)
{
    SurfaceDialogForm::AnchorHelp help(AnchorsOf(ExtrapolationTable()));
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    CmdDlgExtrapolation* qt = Start();
    // A condition instead of an assert, as in the offset test, so that the earlier service is put
    // back before the test can end.
    if (qt != nullptr) ExpectHelpByNames(qt, ExtrapolationTable(), help);
    ZorUiQt::ParameterHelpService::install(previous);
    ASSERT_NE(qt, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, "CmdDlgExtrapolation");
}

TEST_F(ExtrapolationDialogTest, AMissingOrMismatchedNameDisablesOnlyItsWidget)
{
    // "FactorMaxV" is missing and "FactorMinU" is an integer, one from each pair. The partners
    // FactorMinV and FactorMaxU must go on working and show the value set in the helper.
    ExpectMissingAndMismatched<CmdDlgExtrapolation>(*m_factory, ExtrapolationTable(), u"FactorMaxV", u"FactorMinU",
                                                    "doubleSpinBoxMaxV", "doubleSpinBoxMinU");
}

TEST_F(ExtrapolationDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgExtrapolation* qt = Start();
    ASSERT_NE(qt, nullptr);
    // Fixed and larger than the opening size of 252 by 232, so the size at the start has no
    // influence on the picture.
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgExtrapolation", QSize(280, 260));
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(OffsetExtrapolationDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    // No fixture stands behind this test, so the application is set up here.
    QtDialogCommandTest::QtApp();
    // The table includes the two distances, so they need their paragraphs even though the frame
    // that shows them stays hidden.
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(OffsetTable());
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(ExtrapolationTable());
}

}  // namespace
