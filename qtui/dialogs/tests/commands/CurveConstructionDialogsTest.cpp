// The Qt dialogs of the curve offset, the intersection, the projection and
// the iso curve, each made by the full factory when its command starts, over
// its real controller and operator: the forms as designed (written out by
// hand below), every bound name in the controller's group with the kind its
// binding needs, each binding both ways, the side button that flips and
// never stays down, the direction buttons that check none for a value of
// neither, the ways to give a direction, the units, help and settings, the
// pictures, and what the dialogs do with a group that lacks a name or holds
// it with another kind.
#include <gtest/gtest.h>

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTest>

#include <cmath>

#include "interaction/dialogs/RynCrvOffsetCmd.h"
#include "interaction/dialogs/RynIntersectionCmd.h"
#include "interaction/dialogs/RynIsoCurveCmd.h"
#include "interaction/dialogs/RynProjectionCmd.h"
#include "qtui/dialogs/CmdDlgIntersection.h"
#include "qtui/dialogs/CmdDlgIsoCurve.h"
#include "qtui/dialogs/CmdDlgOffsetCurve.h"
#include "qtui/dialogs/CmdDlgProjection.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/ConstructionDialogForms.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/SelInfoQtModels.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace curve_construction_dialogs_test {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using CmdDlgHand::FormRow;
using ConstructionDialogs::FormPolicy;
using ConstructionDialogs::FormWidget;

// Class names as the form tables write them, with the namespace, for the widget types that recur
// through the four forms. A widget of another type spells its class out in its own row, as
// "label_6" of the intersection does with the plain "QLabel".
constexpr const char* kLabel = "ZorUiQt::ZorLabel";
constexpr const char* kBox = "ZorUiQt::ZorSelectionBox";
constexpr const char* kCheck = "ZorUiQt::ZorCheckButton";

// ---- the binding tables, in the order the dialogs bind ----

const DialogTable& OffsetTable()
{
    // A row gives the name in the group, the object name of the widget, what the binding needs and
    // the kind of control. The table is built on the first call and lives until the program ends,
    // so references and pointers to it may be kept. "OtherSide" needs a bool but is a command: its
    // button flips the value and has no state of its own to show.
    static const DialogTable table{"CmdDlgOffsetCurve",
                                   u"RynCrvOffset",
                                   {
                                       {u"InputCurve", "selectionBoxCurve", Need::Selection, Kind::Selection},
                                       {u"Support", "selectionBoxSupport", Need::Selection, Kind::Selection},
                                       {u"InputDirection", "selectionBoxDirection", Need::Direction, Kind::Direction},
                                       {u"OffsetValue1", "spinBoxOffset", Need::Double, Kind::Double},
                                       {u"OtherSide", "toolButtonNegateOrder", Need::Bool, Kind::Command},
                                       {u"ApproxOrder", "spinBoxOrder", Need::Int, Kind::Integer},
                                       {u"SurfaceNormal", "checkButtonNormal", Need::Bool, Kind::Check},
                                       {u"Extrapolation", "checkButtonExtrapolate", Need::Bool, Kind::Check},
                                   }};
    return table;
}

const DialogTable& IntersectionTable()
{
    // The null widget of "Deviation" means there is no object name to search for. A loop that
    // passes row.widget to findChild or fromLatin1 has to skip such a row first, and the test of
    // the label finds it by its type inside "resultFrame" instead.
    static const DialogTable table{"CmdDlgIntersection",
                                   u"RynIntersection",
                                   {
                                       {u"Surface1", "selectionBoxSurface1", Need::Selection, Kind::Selection},
                                       {u"Surface2", "selectionBoxSurface2", Need::Selection, Kind::Selection},
                                       {u"Order", "spinBoxOrder", Need::Int, Kind::Integer},
                                       // A label the dialog adds to the frame as it binds.
                                       {u"Deviation", nullptr, Need::Double, Kind::Result},
                                   }};
    return table;
}

const DialogTable& ProjectionTable()
{
    // The group is named "RynProfile", although the command starts as "RynProjection", so neither
    // name can be derived from the other. The order of the rows matters as well: the two-way test
    // takes "UseExtrapolation" by its index 4, and a row added above it would shift that index.
    static const DialogTable table{"CmdDlgProjection",
                                   u"RynProfile",
                                   {
                                       {u"InputCurve", "selectionBoxCurve", Need::Selection, Kind::Selection},
                                       {u"Support", "selectionBoxSurface", Need::Selection, Kind::Selection},
                                       {u"UseTolerance", "checkButtonTolerance", Need::Bool, Kind::Check},
                                       {u"ApproxTolerance", "doubleSpinBoxTolerance", Need::Double, Kind::Double},
                                       {u"UseExtrapolation", "checkButtonExtrapolate", Need::Bool, Kind::Check},
                                       {u"Direction", "selectionBoxDirection", Need::Direction, Kind::Direction},
                                   }};
    return table;
}

const DialogTable& IsoCurveTable()
{
    // Two rows share the one name "Direction" and differ in their last field, the integer their
    // button stands for. Code that walks the rows therefore meets this name twice, and a row is
    // identified by its widget rather than by its name.
    static const DialogTable table{"CmdDlgIsoCurve",
                                   u"RynIsoCurve",
                                   {
                                       {u"Surface", "selectionBoxSurface", Need::Selection, Kind::Selection},
                                       {u"Point", "selectionBoxPoint", Need::Selection, Kind::Selection},
                                       // "Direction" 1: the curve runs along U.
                                       {u"Direction", "radioButtonU", Need::Int, Kind::Radio, 1},
                                       {u"Direction", "radioButtonV", Need::Int, Kind::Radio, 0},
                                   }};
    return table;
}

// ---- the forms ----

struct FormTable {
    // The one key that ties a form to the rest: it is matched against DialogTable::dialog, passed
    // to the factory, and is also the object name of the content widget.
    const char* dialog;
    // The size of the content widget as the form sets it, compared before the dialog is shown.
    // Showing lets the layout resize the content, and the comparison would then depend on the
    // style and the font.
    QSize size;
    std::vector<FormWidget> widgets;
    std::vector<FormPolicy> policies;
    std::vector<FormRow> rows;
    // The number of rows the form layout must report, handed over beside the rows themselves. In
    // the four tables it equals the number of entries in the list, so a row added to one needs the
    // count raised too.
    int rowCount;
    // The horizontal layout of a field and its items in order.
    const char* rowLayout;
    // Read only when rowLayout is set. The intersection and the projection have no such nested
    // layout: they give a null name and an empty list, and the form test skips the comparison.
    QStringList rowLayoutItems;
    // The widgets Tab walks, in order.
    std::vector<const char*> focus;
};

const FormTable& OffsetForm()
{
    using P = QSizePolicy;
    // The members are filled by position, so their order in FormTable must hold. The invert button
    // has a null caption and "Invert" in the place after it, its tool tip. In row 3 the field is a
    // layout, not a widget: "horizontalLayout" holds the spin box and the invert button side by
    // side. Rows 5 and 6 have neither label nor field and name one widget in the fourth place.
    static const FormTable form{
        "CmdDlgOffsetCurve",
        QSize(324, 275),
        {{"label", kLabel, "Curve"},
         {"selectionBoxCurve", kBox},
         {"label_2", kLabel, "Surface"},
         {"selectionBoxSupport", kBox},
         {"label_3", kLabel, "Direction"},
         {"selectionBoxDirection", kBox},
         {"label_4", kLabel, "Offset"},
         {"spinBoxOffset", "ZorUiQt::ZorDoubleSpinBox"},
         {"toolButtonNegateOrder", "ZorUiQt::ZorToolButton", nullptr, "Invert"},
         {"label_5", kLabel, "Order"},
         {"spinBoxOrder", "ZorUiQt::ZorSpinBox"},
         {"checkButtonNormal", kCheck, "Normal"},
         {"checkButtonExtrapolate", kCheck, "Extrapolate"}},
        {{"selectionBoxCurve", P::Preferred, P::Preferred, 0, 1},
         {"selectionBoxSupport", P::Preferred, P::Preferred, 0, 1},
         {"label_4", P::Preferred, P::Expanding}},
        {{0, "label", "selectionBoxCurve"},
         {1, "label_2", "selectionBoxSupport"},
         {2, "label_3", "selectionBoxDirection"},
         {3, "label_4", "horizontalLayout"},
         {4, "label_5", "spinBoxOrder"},
         {5, nullptr, nullptr, "checkButtonNormal"},
         {6, nullptr, nullptr, "checkButtonExtrapolate"}},
        7,
        "horizontalLayout",
        {"spinBoxOffset", "toolButtonNegateOrder"},
        // The curve's box is made after the normal's button.
        {"selectionBoxSupport", "selectionBoxDirection", "spinBoxOffset", "toolButtonNegateOrder", "spinBoxOrder",
         "checkButtonNormal", "selectionBoxCurve", "checkButtonExtrapolate"},
    };
    return form;
}

const FormTable& IntersectionForm()
{
    using P = QSizePolicy;
    // The focus list holds three stops for seven widgets: labels take no part in Tab, and
    // "resultFrame" only shows a result.
    static const FormTable form{
        "CmdDlgIntersection",
        QSize(198, 175),
        {{"label", kLabel, "Surface"},
         {"selectionBoxSurface1", kBox},
         {"label_2", kLabel, "Reference"},
         {"selectionBoxSurface2", kBox},
         {"label_6", "QLabel", "Order"},
         {"spinBoxOrder", "ZorUiQt::ZorSpinBox"},
         {"resultFrame", "ZorUiQt::ZorToleranceFrame", "Deviation"}},
        {{"selectionBoxSurface1", P::Preferred, P::Preferred, 0, 1}, {"selectionBoxSurface2", P::Preferred, P::Preferred, 0, 1}},
        {{0, "label", "selectionBoxSurface1"},
         {1, "label_2", "selectionBoxSurface2"},
         {2, "label_6", "spinBoxOrder"},
         {3, nullptr, nullptr, "resultFrame"}},
        4,
        nullptr,
        {},
        {"selectionBoxSurface1", "selectionBoxSurface2", "spinBoxOrder"},
    };
    return form;
}

const FormTable& ProjectionForm()
{
    using P = QSizePolicy;
    // In row 3 the check button stands where other rows have their label, with the tolerance's
    // field beside it. Row 4 holds a check button in the label's place and leaves the field empty,
    // which differs from the offset's form, where the check buttons use the fourth place of the
    // row.
    static const FormTable form{
        "CmdDlgProjection",
        QSize(205, 172),
        {{"label", kLabel, "Curve"},
         {"selectionBoxCurve", kBox},
         {"label_2", kLabel, "Surface"},
         {"selectionBoxSurface", kBox},
         {"label_3", kLabel, "Direction"},
         {"selectionBoxDirection", kBox},
         {"checkButtonTolerance", kCheck, "Tolerance"},
         {"doubleSpinBoxTolerance", "ZorUiQt::ZorDoubleSpinBox"},
         {"checkButtonExtrapolate", kCheck, "Extrapolate"}},
        {{"selectionBoxCurve", P::Preferred, P::Preferred, 0, 1},
         {"selectionBoxSurface", P::Preferred, P::Preferred, 0, 1},
         {"checkButtonTolerance", P::Minimum, P::Expanding}},
        {{0, "label", "selectionBoxCurve"},
         {1, "label_2", "selectionBoxSurface"},
         {2, "label_3", "selectionBoxDirection"},
         {3, "checkButtonTolerance", "doubleSpinBoxTolerance"},
         {4, "checkButtonExtrapolate", nullptr}},
        5,
        nullptr,
        {},
        // The tolerance's field is made before its check button.
        {"selectionBoxCurve", "selectionBoxSurface", "selectionBoxDirection", "doubleSpinBoxTolerance",
         "checkButtonTolerance", "checkButtonExtrapolate"},
    };
    return form;
}

const FormTable& IsoCurveForm()
{
    using P = QSizePolicy;
    // Row 2 has the layout "horizontalLayout_3" as its field, which puts both radio buttons on one
    // line. Both are Tab stops of their own in the focus list, and both stand before the point's
    // box although that box is shown in the row above them.
    static const FormTable form{
        "CmdDlgIsoCurve",
        QSize(164, 117),
        {{"label", kLabel, "Surface"},
         {"selectionBoxSurface", kBox},
         {"label_3", kLabel, "Point"},
         {"selectionBoxPoint", kBox, nullptr, ""},
         {"label_2", kLabel, "Direction"},
         {"radioButtonU", "ZorUiQt::ZorRadioButton", "U"},
         {"radioButtonV", "ZorUiQt::ZorRadioButton", "V"}},
        {{"selectionBoxSurface", P::Preferred, P::Preferred, 0, 1}, {"radioButtonU", P::Minimum, P::Expanding}},
        {{0, "label", "selectionBoxSurface"}, {1, "label_3", "selectionBoxPoint"}, {2, "label_2", "horizontalLayout_3"}},
        3,
        "horizontalLayout_3",
        {"radioButtonU", "radioButtonV"},
        // The direction buttons are made before the point's box.
        {"selectionBoxSurface", "radioButtonU", "radioButtonV", "selectionBoxPoint"},
    };
    return form;
}

// The fixture opens a dialog in two ways. The Open functions below start a real command, and
// Group(), Value() and m_command are then used for that command, so EndCommand must come before
// the next one is opened in the same test. OpenOver makes a dialog over a group written by hand,
// without a command, and is paired with ReleaseLastOver.
class CurveConstructionDialogsTest : public ConstructionDialogs::Fixture {
protected:
    // The name that starts the command, "RynXCrvOffset", differs both from the class
    // RynCrvOffsetCmd and from the group name "RynCrvOffset" in the table. The three are separate
    // strings and a change of one does not carry over to the others.
    CmdDlgOffsetCurve* OpenOffset() { return Open<RynCrvOffsetCmd, CmdDlgOffsetCurve>(u"RynXCrvOffset"); }
    CmdDlgIntersection* OpenIntersection()
    {
        // This command too is started by a name that does not follow its class:
        // "HevKrIntersection" for RynIntersectionCmd.
        return Open<RynIntersectionCmd, CmdDlgIntersection>(u"HevKrIntersection");
    }
    CmdDlgProjection* OpenProjection() { return Open<RynProjectionCmd, CmdDlgProjection>(u"RynProjection"); }
    CmdDlgIsoCurve* OpenIsoCurve() { return Open<RynIsoCurveCmd, CmdDlgIsoCurve>(u"RynIsoCurve"); }

    // The dialog of the table's name, opened by its command.
    ZorUiQt::UiDialog* OpenNamed(const std::string& name)
    {
        // Maps a table's text to the typed function, whose result converts to the common base
        // class. An unknown name gives null, so a dialog added to Tables() but not here fails at
        // the caller's ASSERT_NE instead of being passed over.
        if (name == "CmdDlgOffsetCurve") return OpenOffset();
        if (name == "CmdDlgIntersection") return OpenIntersection();
        if (name == "CmdDlgProjection") return OpenProjection();
        if (name == "CmdDlgIsoCurve") return OpenIsoCurve();
        return nullptr;
    }
    void EndCommand()
    {
        // Ends whatever runs, by the names the starter reports, so the function needs no knowledge
        // of which dialog was opened.
        for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames())
            HevKrCommandStarter::Instance().EndCommand(name, true);
        // The order counts: idle work left by the ended command runs while m_command is still
        // held, then the test lets go of its reference, and only then are the deferred deletions
        // delivered. Sent earlier, they would miss an object that the reset releases with
        // deleteLater.
        zh::App::RunIdle();
        m_command.Reset();
        // Qt carries out deleteLater from an event loop, and the test runs none here. Sending the
        // DeferredDelete events by hand destroys the dialog now, which the QPointer check on the
        // projection relies on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The reports are a list shared by all dialogs. Emptied here, it holds just what the next
        // dialog reports, so a count taken later is not raised by an earlier one.
        QtDialogCommandTest::MissingReports().clear();
    }

    static const std::vector<const DialogTable*>& Tables()
    {
        // Pointers to the static tables, which stay valid for the whole run. The position in this
        // list is used too: the test of groups that go first pairs its i-th dialog with the i-th
        // table.
        static const std::vector<const DialogTable*> tables{&OffsetTable(), &IntersectionTable(), &ProjectionTable(),
                                                            &IsoCurveTable()};
        return tables;
    }
    static const std::vector<const FormTable*>& Forms()
    {
        // Tests that need the form and the table of one dialog match them by name, so this list
        // need not keep the order of Tables().
        static const std::vector<const FormTable*> forms{&OffsetForm(), &IntersectionForm(), &ProjectionForm(),
                                                         &IsoCurveForm()};
        return forms;
    }
};

TEST_F(CurveConstructionDialogsTest, EachCommandShowsItsQtDialogUnderItsClassName)
{
    for (const DialogTable* table : Tables()) {
        SCOPED_TRACE(table->dialog);
        // The dialog is asked for by its base class and identified by object name, since the loop
        // cannot name the four types. The null check has to come first, as the lines after it use
        // the pointer.
        ZorUiQt::UiDialog* qt = OpenNamed(table->dialog);
        ASSERT_NE(qt, nullptr) << "the full registry makes " << table->dialog;
        EXPECT_EQ(qt->objectName().toStdString(), table->dialog);
        EXPECT_TRUE(qt->isVisible()) << "the presenter showed it";
        // The expected title is taken from the running command, not written out here. The length
        // is passed along, so the conversion does not look for a terminating zero.
        EXPECT_EQ(qt->windowTitle(), QString::fromUtf16(m_command->GetTitle().GetData(),
                                                        int(m_command->GetTitle().GetLength())));
        ASSERT_NE(Group(), nullptr);
        // Both names are turned into UTF-8 before they are compared, which lets a failure print
        // them as readable text.
        EXPECT_EQ(CmdDlgBindings::Utf8(Group()->GetName()), CmdDlgBindings::Utf8(table->group));
        EndCommand();
    }
}

TEST_F(CurveConstructionDialogsTest, EachFormHoldsItsWidgetsInItsRowsAtItsSize)
{
    for (const FormTable* form : Forms()) {
        SCOPED_TRACE(form->dialog);
        // Over a group of the table's names the factory makes the dialog
        // without a presenter, so nothing shows and lays it out yet.
        const DialogTable* table = nullptr;
        for (const DialogTable* t : Tables())
            if (std::string(t->dialog) == form->dialog) table = t;
        ASSERT_NE(table, nullptr);
        // The written group holds the names of the table with fitting kinds, so the bindings have
        // all they ask for, and a report found at the end of this turn points to a name the dialog
        // binds but the table lacks.
        auto* qt = OpenOver<ZorUiQt::UiDialog>(form->dialog, WrittenGroup(*table).Group());
        ASSERT_NE(qt, nullptr);
        // The form sits in a child widget that bears the same object name as the dialog. findChild
        // looks at descendants only and so returns the content, not the dialog itself.
        auto* content = qt->findChild<QWidget*>(QString::fromLatin1(form->dialog));
        ASSERT_NE(content, nullptr);
        // This is the title of the inner widget, "Form". The title a user sees belongs to the
        // dialog and comes from the command, as the test before this one checks.
        EXPECT_EQ(content->windowTitle(), "Form");
        EXPECT_EQ(content->size(), form->size);
        QtFormTable::ExpectOnlyWidgets(content, form->widgets);
        QtFormTable::ExpectPolicies(content, form->policies);
        auto* layout = content->findChild<QFormLayout*>(QStringLiteral("formLayout"));
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(content->layout(), layout);
        CmdDlgHand::ExpectFormRows(layout, form->rows, form->rowCount);
        if (form->rowLayout != nullptr) {
            EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(content, form->rowLayout)),
                      form->rowLayoutItems);
        }
        // ADD_FAILURE does not end the test, so several reports are listed in one run with their
        // dialog, name and problem.
        for (const auto& report : QtDialogCommandTest::MissingReports())
            ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
        // Lets this dialog go before the next form is made, so that no more than one hand-made
        // dialog exists during a turn.
        ReleaseLastOver();
    }
}

TEST_F(CurveConstructionDialogsTest, EveryBoundNameIsInItsControllersGroupWithTheKindItsBindingNeeds)
{
    for (const DialogTable* table : Tables()) {
        SCOPED_TRACE(table->dialog);
        ZorUiQt::UiDialog* qt = OpenNamed(table->dialog);
        ASSERT_NE(qt, nullptr);
        ASSERT_NE(Group(), nullptr);
        // Here the group belongs to the real controller, unlike in the form test, where it is
        // written from the same table. A name or kind that the controller and the table disagree
        // on comes to light here.
        QtDialogTableChecks::ExpectTableResolves(*Group(), qt, *table);
        QtDialogTableChecks::ExpectShowsStateWithoutEvent(*Group(), qt, *table);
        EndCommand();
    }
}

TEST_F(CurveConstructionDialogsTest, EveryBindingWorksBothWays)
{
    for (const DialogTable* table : Tables()) {
        SCOPED_TRACE(table->dialog);
        ZorUiQt::UiDialog* qt = OpenNamed(table->dialog);
        ASSERT_NE(qt, nullptr);
        // Without a support the offset's controller keeps the extrapolation
        // off: checked below.
        QtDialogTableChecks::ExpectEveryRowBothWays(*Group(), qt, *table, {"checkButtonExtrapolate"});
        if (std::string(table->dialog) == "CmdDlgProjection") {
            const auto& row = table->rows[4];
            // Guards the fixed index. Counted from 0, the rows are InputCurve, Support,
            // UseTolerance, ApproxTolerance and then UseExtrapolation at 4; if the table is
            // reordered, the test stops here instead of checking some other row under this name.
            ASSERT_STREQ(row.widget, "checkButtonExtrapolate");
            QtDialogTableChecks::ExpectRowBothWays(*Group(), qt, *table, row);
        }
        EndCommand();
    }
}

// A click on the offset's extrapolation is written and heard by the
// controller; without a support the controller takes it back, and the
// button shows the value it corrected.
TEST_F(CurveConstructionDialogsTest, AnExtrapolationTheControllerTakesBackShowsUnchecked)
{
    CmdDlgOffsetCurve* qt = OpenOffset();
    ASSERT_NE(qt, nullptr);
    HevKrParUIValue* extrapolation = Value(u"Extrapolation");
    ASSERT_NE(extrapolation, nullptr);
    auto* button = qt->findChild<ZorUiQt::ZorCheckButton*>("checkButtonExtrapolate");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(extrapolation->IsEnabled()) << "no support yet";
    EXPECT_FALSE(button->isEnabled());
    // A disabled button ignores clicks, so the test turns the parameter on by hand. It does so
    // through the parameter and not through the widget, which also shows that the binding passes
    // the enabled state on.
    extrapolation->SetEnabled(true);
    ASSERT_TRUE(button->isEnabled());
    // The counter is made after the set-up, so it counts nothing but what the click causes.
    QtDialogTableChecks::ReportCounter reports(extrapolation);
    QtDialogTableChecks::ClickButton(button);
    // One report, not two: the controller's correction from true back to false is not counted as a
    // second edit.
    EXPECT_EQ(reports.count, 1) << "the click is an edit the controller hears of";
    EXPECT_FALSE(extrapolation->GetBool()) << "the controller allows it only on a support";
    EXPECT_FALSE(button->isChecked()) << "the corrected value comes back";
    // The controller also switches the parameter off again, undoing the SetEnabled(true) above,
    // and the button follows.
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(CurveConstructionDialogsTest, KeyboardFocusFollowsTheOrderInWhichEachFormMadeItsWidgets)
{
    for (const FormTable* form : Forms()) {
        SCOPED_TRACE(form->dialog);
        ZorUiQt::UiDialog* qt = OpenNamed(form->dialog);
        ASSERT_NE(qt, nullptr);
        // Tab passes over what is off; here every widget is on.
        for (const DialogTable* table : Tables()) {
            if (std::string(table->dialog) != form->dialog) continue;
            for (const auto& row : table->rows) {
                // The parameters are switched on, not the widgets, so the widgets change by way of
                // their bindings. The offset's extrapolation, for one, starts disabled without a
                // support and would otherwise be missing from the Tab order.
                if (HevKrParUIValue* value = Value(row.name)) {
                    value->SetEnabled(true);
                    value->SetVisible(true);
                }
                // A selection may be held under the row's name or under that name with "_Sel"
                // added, for example "InputDirection_Sel", so both are tried. The string needs a
                // variable of its own, because the loop below uses its c_str().
                const std::u16string pick = std::u16string(row.name) + u"_Sel";
                for (const char16_t* input : {row.name, pick.c_str()}) {
                    // The cast gives null both for a name that is not in the group and for a
                    // parameter that is not a selection. Both cases are skipped without a failure,
                    // as most rows match at most one of the two names.
                    auto* selection = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HevKrWString(input)).Get());
                    if (selection != nullptr) {
                        selection->SetEnabled(true);
                        selection->SetVisible(true);
                    }
                }
            }
        }
        QtDialogTableChecks::ExpectFocusOrder(qt, form->focus);
        EndCommand();
    }
}

// A click flips the side, a second click flips it back; the button never
// stays down and shows no value.
TEST_F(CurveConstructionDialogsTest, TwoClicksOnTheInvertButtonLeaveTheSideAsItWas)
{
    CmdDlgOffsetCurve* qt = OpenOffset();
    ASSERT_NE(qt, nullptr);
    HevKrParUIValue* side = Value(u"OtherSide");
    ASSERT_NE(side, nullptr);
    auto* button = qt->findChild<ZorUiQt::ZorToolButton*>("toolButtonNegateOrder");
    ASSERT_NE(button, nullptr);
    // A button that is not checkable reports isChecked() as false whatever is clicked, so the side
    // can be read from the parameter alone.
    EXPECT_FALSE(button->isCheckable());
    // Both starting values are needed. From false the clicks give true, then false; from true they
    // give false, then true. A button that merely wrote true would pass the first click from false
    // and fail the second.
    for (const bool start : {false, true}) {
        side->SetBool(start);
        // Made after SetBool, and anew in each turn, so the expected count of 2 covers the two
        // clicks of this turn.
        QtDialogTableChecks::ReportCounter reports(side);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(side->GetBool(), !start);
        EXPECT_FALSE(button->isDown());
        EXPECT_FALSE(button->isChecked());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(side->GetBool(), start) << "two clicks leave the side as it was";
        EXPECT_FALSE(button->isDown());
        EXPECT_EQ(reports.count, 2) << "each click is an edit the controller hears of";
    }
}

// The buttons are a pair through "Direction": a value of neither checks
// neither, and a click on one writes its own value.
TEST_F(CurveConstructionDialogsTest, ADirectionOfNeitherUNorVChecksNeitherRadioButton)
{
    CmdDlgIsoCurve* qt = OpenIsoCurve();
    ASSERT_NE(qt, nullptr);
    HevKrParUIValue* direction = Value(u"Direction");
    ASSERT_NE(direction, nullptr);
    auto* u = qt->findChild<ZorUiQt::ZorRadioButton*>("radioButtonU");
    auto* v = qt->findChild<ZorUiQt::ZorRadioButton*>("radioButtonV");
    ASSERT_NE(u, nullptr);
    ASSERT_NE(v, nullptr);
    // Qt does not let the checked button of an auto-exclusive set be unchecked with
    // setChecked(false). With that property on, a change from 1 to 2 would leave U checked, so the
    // pairing has to come from the bindings to "Direction".
    EXPECT_FALSE(u->autoExclusive());
    EXPECT_FALSE(v->autoExclusive());
    // The order of the values is part of the test. Each value of neither comes after one that
    // checked a button: 2 after 0 has to clear V, -1 after 1 has to clear U, and 7 after 0 has to
    // clear V again. A stale check mark would be caught there.
    const struct {
        int value;
        bool u;
        bool v;
    } cases[] = {{1, true, false}, {0, false, true}, {2, false, false}, {1, true, false}, {-1, false, false},
                 {0, false, true}, {7, false, false}};
    for (const auto& c : cases) {
        direction->SetInt(c.value);
        EXPECT_EQ(u->isChecked(), c.u) << c.value;
        EXPECT_EQ(v->isChecked(), c.v) << c.value;
    }
    // From neither, a click on V writes 0 (along V) and checks V alone;
    // then U, 1.
    direction->SetInt(5);
    QtDialogTableChecks::ClickButton(v);
    EXPECT_EQ(direction->GetInt(), 0);
    EXPECT_TRUE(v->isChecked());
    EXPECT_FALSE(u->isChecked());
    QtDialogTableChecks::ClickButton(u);
    EXPECT_EQ(direction->GetInt(), 1);
    EXPECT_TRUE(u->isChecked());
    EXPECT_FALSE(v->isChecked());
}

// The ways the context menu of a direction box offers to give it.
QStringList WaysOf(const QWidget* qt)
{
    // ASSERT macros return without a value and cannot be used in a function that returns a list.
    // The count is therefore an EXPECT followed by a plain return, and the caller then sees an
    // empty list, which fails its own comparison.
    QStringList ways;
    // Searches the direct children of the dialog only, so the proxy has to be parented to the
    // dialog itself and not to the box or the content widget.
    const QList<GeoSelQtProxy*> proxies = qt->findChildren<GeoSelQtProxy*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(proxies.size(), 1);
    if (proxies.size() != 1) return ways;
    for (const QAction* action : proxies.front()->menu()->actions()) ways << action->text();
    return ways;
}

TEST_F(CurveConstructionDialogsTest, TheOffsetsDirectionOffersNoSurfaceNormalTheProjectionsDoes)
{
    CmdDlgOffsetCurve* offset = OpenOffset();
    ASSERT_NE(offset, nullptr);
    auto* box = offset->findChild<ZorUiQt::ZorSelectionBox*>("selectionBoxDirection");
    ASSERT_NE(box, nullptr);
    const QList<GeoSelQtProxy*> offsetProxies = offset->findChildren<GeoSelQtProxy*>();
    ASSERT_EQ(offsetProxies.size(), 1);
    // The box and the proxy must share one model object, not two with equal contents. The cast
    // brings the proxy's model to the pointer type that model() returns.
    EXPECT_EQ(box->model(), static_cast<QAbstractItemModel*>(offsetProxies.front()->model())) << "the box shows the direction";
    // The comparison is of whole lists, so the order of the entries counts as well as their texts.
    // The projection below adds "Surface Normal" as the last one.
    EXPECT_EQ(WaysOf(offset),
              (QStringList{"Edit Components", "Model X", "Model Y", "Model Z", "Current Plane", "View Normal"}));
    EndCommand();

    CmdDlgProjection* projection = OpenProjection();
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(WaysOf(projection), (QStringList{"Edit Components", "Model X", "Model Y", "Model Z", "Current Plane",
                                               "View Normal", "Surface Normal"}));
}

// The deviation reached is shown in a label inside the "Deviation" frame,
// with its unit; the dialog offers no field to enter it.
TEST_F(CurveConstructionDialogsTest, TheIntersectionShowsItsDeviationInALabelWithItsUnit)
{
    CmdDlgIntersection* qt = OpenIntersection();
    ASSERT_NE(qt, nullptr);
    HevKrParUIValue* deviation = Value(u"Deviation");
    ASSERT_NE(deviation, nullptr);
    auto* frame = qt->findChild<ZorUiQt::ZorToleranceFrame*>("resultFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->boxTitle(), "Deviation");
    // The label has no object name in the table, so it is found by its type. This works as long as
    // the frame holds exactly one ZorLabel, which is asserted before it is taken.
    const QList<ZorUiQt::ZorLabel*> labels = frame->findChildren<ZorUiQt::ZorLabel*>();
    ASSERT_EQ(labels.size(), 1);
    ZorUiQt::ZorLabel* label = labels.front();
    EXPECT_TRUE(frame->findChildren<QAbstractSpinBox*>().isEmpty()) << "nothing to type the deviation into";
    // This searches the whole dialog, not just the frame. The order's field does not disturb it,
    // since that is a ZorSpinBox and not a ZorDoubleSpinBox.
    EXPECT_TRUE(qt->findChildren<ZorUiQt::ZorDoubleSpinBox*>().isEmpty());
    EXPECT_EQ(deviation->GetMagnitude(), 4) << "a length";
    deviation->SetDouble(0.0125);
    // Only the start of the text is compared, so the number of decimals shown is left open.
    // toString(0.0125) gives "0.0125", and its first four characters are "0.01", or "0,01" in a
    // locale with a decimal comma.
    EXPECT_TRUE(label->text().startsWith(QLocale().toString(0.0125).left(4)) || label->text().startsWith("0.01"))
        << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(" mm")) << label->text().toStdString();
    EXPECT_EQ(label->helpTopic(), "CmdDlgIntersection");
    EXPECT_EQ(label->helpAnchor(), "Deviation");
    // A deviation not computed yet shows as none.
    deviation->SetDouble(std::nan(""));
    // The dash is the whole text: without a number the unit is left out too.
    EXPECT_EQ(label->text(), "-");
}

// Lengths show " mm"; a typed offset is written in millimetres as typed.
TEST_F(CurveConstructionDialogsTest, LengthsShowMillimetres)
{
    CmdDlgOffsetCurve* qt = OpenOffset();
    ASSERT_NE(qt, nullptr);
    HevKrParUIValue* offset = Value(u"OffsetValue1");
    ASSERT_NE(offset, nullptr);
    auto* spin = qt->findChild<ZorUiQt::ZorDoubleSpinBox*>("spinBoxOffset");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(offset->GetMagnitude(), 4);
    EXPECT_EQ(spin->suffix(), " mm");
    QtDialogTableChecks::TypeInto(spin, "12.5");
    EXPECT_DOUBLE_EQ(offset->GetDouble(), 12.5);
    EXPECT_TRUE(spin->text().endsWith(" mm")) << spin->text().toStdString();
    EndCommand();

    CmdDlgProjection* projection = OpenProjection();
    ASSERT_NE(projection, nullptr);
    HevKrParUIValue* tolerance = Value(u"ApproxTolerance");
    ASSERT_NE(tolerance, nullptr);
    auto* field = projection->findChild<ZorUiQt::ZorDoubleSpinBox*>("doubleSpinBoxTolerance");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(tolerance->GetMagnitude(), 4);
    EXPECT_EQ(field->suffix(), " mm");
    // The form's four decimals keep the smallest tolerance the controller
    // allows.
    EXPECT_EQ(field->decimals(), 4);
    EXPECT_NEAR(field->minimum(), tolerance->GetMinimum(), 1e-9);
    // QDoubleSpinBox rounds to its decimals, so with three of them 0.0004 would become 0. The
    // value goes from the parameter to the field here, the opposite way to the typed offset above.
    tolerance->SetDouble(0.0004);
    EXPECT_NEAR(field->value(), 0.0004, 1e-9);
}

// A value outside the range the parameter publishes shows clamped to it
// and is not written back; the spin boxes take their ranges from the
// parameters.
TEST_F(CurveConstructionDialogsTest, ASpinValueOutsideThePublishedRangeIsNotWrittenBack)
{
    CmdDlgOffsetCurve* qt = OpenOffset();
    ASSERT_NE(qt, nullptr);
    HevKrParUIValue* order = Value(u"ApproxOrder");
    ASSERT_NE(order, nullptr);
    auto* spin = qt->findChild<ZorUiQt::ZorSpinBox*>("spinBoxOrder");
    ASSERT_NE(spin, nullptr);
    // The parameter's limits are cut to whole numbers for the integer box, and the test uses the
    // same helper, so it does not rest on a particular range from the controller.
    EXPECT_EQ(spin->minimum(), ZorUiQt::truncatedToInt(order->GetMinimum()));
    EXPECT_EQ(spin->maximum(), ZorUiQt::truncatedToInt(order->GetMaximum()));
    QtDialogTableChecks::ReportCounter reports(order);
    // A value 10 above the top of the range cannot be held by the box, which stays at its maximum
    // while the parameter keeps the larger number. If the shown value were written back, merely
    // displaying a parameter would change it.
    order->SetInt(spin->maximum() + 10);
    EXPECT_EQ(spin->value(), spin->maximum());
    EXPECT_EQ(order->GetInt(), spin->maximum() + 10) << "the shown clamp is not written";
    EXPECT_EQ(reports.count, 0);
    // A new range arrives; the shown value follows without an edit.
    order->SetInt(5);
    // The new range is 6 to 9 while the parameter holds 5, so the box has to move to a value
    // inside the range. QSpinBox signals such a move as a change of value; the binding must not
    // take it for an edit, hence 5 stays and the count is still 0.
    order->SetMinMax(6, 9, 1);
    EXPECT_EQ(spin->minimum(), 6);
    EXPECT_EQ(spin->maximum(), 9);
    EXPECT_EQ(order->GetInt(), 5);
    EXPECT_EQ(reports.count, 0);
}

TEST_F(CurveConstructionDialogsTest, FOneOpensTheDialogsClassNameAndItsGeometryIsStoredUnderIt)
{
    for (const DialogTable* table : Tables()) {
        SCOPED_TRACE(table->dialog);
        ZorUiQt::UiDialog* qt = OpenNamed(table->dialog);
        ASSERT_NE(qt, nullptr);
        // The class name is handed over as the expected name for both help and geometry. Renaming
        // a dialog would therefore lose its help page and the geometry users have stored.
        CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, QString::fromLatin1(table->dialog));
        EndCommand();
    }
}

TEST_F(CurveConstructionDialogsTest, WhatsThisOnEachBoundWidgetOpensItsParametersAnchor)
{
    for (const DialogTable* table : Tables()) {
        SCOPED_TRACE(table->dialog);
        ZorUiQt::UiDialog* qt = OpenNamed(table->dialog);
        ASSERT_NE(qt, nullptr);
        // The helper takes the expected names from the table. The intersection's "Deviation" has
        // no widget name there; the topic and anchor of its label are checked in the test of the
        // deviation.
        ConstructionDialogs::ExpectWhatsThisOpensEachName(qt, *table);
        EndCommand();
    }
}

TEST_F(CurveConstructionDialogsTest, EachDialogLooksAsItsGoldenPicture)
{
    // The sizes of the pictures are set here and are larger than those of the forms in both
    // directions, such as 330 by 330 against 324 by 275 for the offset. A change here means the
    // stored picture has to be made anew.
    const struct {
        const char* dialog;
        QSize size;
    } pictures[] = {{"CmdDlgOffsetCurve", QSize(330, 330)},
                    {"CmdDlgIntersection", QSize(220, 230)},
                    {"CmdDlgProjection", QSize(230, 230)},
                    {"CmdDlgIsoCurve", QSize(200, 170)}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.dialog);
        ZorUiQt::UiDialog* qt = OpenNamed(picture.dialog);
        ASSERT_NE(qt, nullptr);
        QtDialogTableChecks::ExpectDialogGolden(qt, picture.dialog, picture.size);
        EndCommand();
    }
}

// Every text of each form is in the dialog's German catalogue, in its own
// context; with the shipped catalogue the forms read German, without it the
// source texts show.
TEST_F(CurveConstructionDialogsTest, EachFormHasItsTextsInGermanAndItsSourceTextsWithoutACatalogue)
{
    for (const FormTable* form : Forms())
        ConstructionDialogs::ExpectGermanCatalogueOfForm(form->dialog, form->widgets);
    // A sample from each dialog, read from live widgets, to show that the texts found in the
    // catalogue reach the screen. The tool button is among them because its text is a tool tip and
    // takes another path than a caption.
    const struct {
        const DialogTable* table;
        const char* widget;
        const char* english;
        const char* german;
    } shown[] = {{&OffsetTable(), "label_4", "Offset", "Versatz"},
                 {&OffsetTable(), "toolButtonNegateOrder", "Invert", "Umkehren"},
                 {&IntersectionTable(), "resultFrame", "Deviation", "Abweichung"},
                 {&ProjectionTable(), "checkButtonTolerance", "Tolerance", "Toleranz"},
                 {&IsoCurveTable(), "label_3", "Point", "Punkt"}};
    for (const bool german : {true, false}) {
        // Lives for one turn of the loop. In the German turn it is installed before a dialog is
        // made, so the texts find it while the form is built; at the end of the turn it is
        // destroyed, and the second turn shows the source texts.
        std::unique_ptr<QtGermanCatalogue::ShippedCatalogue> catalogue;
        if (german) {
            catalogue = std::make_unique<QtGermanCatalogue::ShippedCatalogue>();
            EXPECT_TRUE(catalogue->installed());
        }
        for (const auto& s : shown) {
            auto* qt = OpenOver<ZorUiQt::UiDialog>(s.table->dialog, WrittenGroup(*s.table).Group());
            ASSERT_NE(qt, nullptr);
            auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(s.widget));
            ASSERT_NE(widget, nullptr) << s.widget;
            // The invert button has no caption, so its text is read from the tool tip; the other
            // samples are read through CaptionOf.
            const QString text = std::string(s.widget) == "toolButtonNegateOrder" ? widget->toolTip()
                                                                                  : QtFormTable::CaptionOf(widget);
            EXPECT_EQ(text.toStdString(), german ? s.german : s.english) << s.table->dialog << ": " << s.widget;
            // The dialog is let go in the turn that made it, so the next one is built afresh under
            // the catalogue then in force.
            ReleaseLastOver();
        }
    }
}

// ---- bad input ----

// A group written from the table without one name: that name's widgets
// are disabled and the name reported once; the other widgets work.
TEST_F(CurveConstructionDialogsTest, ANameMissingFromTheGroupDisablesItsWidgetAndIsReportedOnce)
{
    for (const DialogTable* table : Tables()) ExpectEachNameMissingAlone(*table);
}

// A value of another kind than its binding needs is reported as such and
// its widget stays off; nothing is written into it.
TEST_F(CurveConstructionDialogsTest, AValueOfAnotherKindIsReportedAndNeverWritten)
{
    // The second argument leaves "ApproxOrder" out of the written group, which makes room for the
    // test to add the same name with the kind Double.
    CmdDlgHand::HandGroup& group = WrittenGroup(OffsetTable(), u"ApproxOrder");
    HevKrParUIValue* order = group.AddValue(u"ApproxOrder", HevKrParKindDouble);
    // 4.5 is not a whole number, so anything written by way of the integer box would show as a
    // changed value.
    order->SetDouble(4.5);
    auto* qt = OpenOver<CmdDlgOffsetCurve>("CmdDlgOffsetCurve", group.Group());
    ASSERT_NE(qt, nullptr);
    // An ASSERT, because front() on an empty list is undefined and the next lines call it.
    ASSERT_EQ(QtDialogCommandTest::MissingReports().size(), 1u);
    EXPECT_EQ(QtDialogCommandTest::MissingReports().front().name, "ApproxOrder");
    EXPECT_NE(QtDialogCommandTest::MissingReports().front().problem.find("kind"), std::string::npos);
    auto* spin = qt->findChild<ZorUiQt::ZorSpinBox*>("spinBoxOrder");
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(spin->isEnabled());
    // setValue works on a disabled widget and emits its change signal, so a binding that was
    // connected in spite of the wrong kind would write to the parameter here.
    spin->setValue(spin->value() + 1);
    EXPECT_DOUBLE_EQ(order->GetDouble(), 4.5);
    // Had the binding been kept for the state alone, this call would turn the box on.
    order->SetEnabled(true);
    EXPECT_FALSE(spin->isEnabled()) << "the value does not drive a widget it cannot show";
}

// The dialog let go while one of its bindings publishes a value, and a
// group that goes before its dialog: no crash, no write.
TEST_F(CurveConstructionDialogsTest, ADialogReleasedWhileABindingPublishesAndAGroupGoneFirst)
{
    {
        CmdDlgHand::HandGroup& group = WrittenGroup(IsoCurveTable());
        auto* qt = OpenOver<CmdDlgIsoCurve>("CmdDlgIsoCurve", group.Group());
        ASSERT_NE(qt, nullptr);
        auto* u = qt->findChild<ZorUiQt::ZorRadioButton*>("radioButtonU");
        ASSERT_NE(u, nullptr);
        HevKrParUIValue* direction = group.Value(u"Direction");
        ASSERT_NE(direction, nullptr);
        // The release comes while the value's change reaches the widget.
        bool released = false;
        // The release runs inside the toggled signal, while the call that set the parameter is
        // still on the stack, so the binding must bear losing its dialog in the middle of its own
        // update. The flag keeps a later toggle from releasing a second time.
        QObject::connect(u, &QAbstractButton::toggled, [this, &released] {
            if (released) return;
            released = true;
            ReleaseLastOver();
        });
        // The two calls make sure that U toggles whatever the group starts with: from 0 the first
        // one checks it, from 1 the first changes nothing and the second unchecks it.
        direction->SetInt(1);
        direction->SetInt(0);
        EXPECT_TRUE(released);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // By now the deferred deletions have been delivered, and the parameter is set once more to
        // show that no binding left behind reacts to it or alters the value.
        direction->SetInt(1);
        EXPECT_EQ(direction->GetInt(), 1);
    }
    // The released dialog of a running command goes with the event loop.
    CmdDlgProjection* qt = OpenProjection();
    ASSERT_NE(qt, nullptr);
    // A QPointer turns null when its object is destroyed, so the check after EndCommand tests the
    // deletion itself and not only that the dialog was hidden.
    QPointer<CmdDlgProjection> alive(qt);
    EndCommand();
    EXPECT_TRUE(alive.isNull());
}

// The controller's group goes before the dialog: every widget may still be
// clicked, typed into and chosen from, and nothing breaks.
TEST_F(CurveConstructionDialogsTest, AGroupGoneBeforeItsDialogLeavesItsWidgetsHarmless)
{
    // QPointer again, so that a dialog destroyed along with its group is found as null in the loop
    // below instead of being used. The four dialogs are kept open together and are not released
    // one by one.
    std::vector<QPointer<ZorUiQt::UiDialog>> dialogs;
    for (const DialogTable* table : Tables()) {
        dialogs.emplace_back(OpenOver<ZorUiQt::UiDialog>(table->dialog, WrittenGroup(*table).Group()));
        ASSERT_FALSE(dialogs.back().isNull());
    }
    // From here on the bindings have no group behind them, while the dialogs and their widgets are
    // still alive.
    DropGroupsBeforeDialogs();
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        ZorUiQt::UiDialog* qt = dialogs[i];
        ASSERT_NE(qt, nullptr);
        // The dialogs were made without being shown. Showing them and handling the pending events
        // lays the widgets out, so the mouse clicks below have real positions to hit.
        qt->show();
        QCoreApplication::processEvents();
        for (const auto& row : Tables()[i]->rows) {
            if (row.widget == nullptr) continue;
            QWidget* widget = qt->findChild<QWidget*>(QString::fromLatin1(row.widget));
            ASSERT_NE(widget, nullptr);
            // "5" is valid text for the integer boxes as well as for the double ones. The three
            // casts tell the kinds of widget apart, and those that do not match give null and are
            // skipped.
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) QtDialogTableChecks::TypeInto(spin, "5");
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) QtDialogTableChecks::ClickButton(button);
            // An item view receives its mouse events on the viewport, so a click sent to the box
            // itself would not reach the handling of items.
            if (auto* box = qobject_cast<QAbstractItemView*>(widget)) QTest::mouseClick(box->viewport(), Qt::LeftButton);
        }
    }
    // There is no state left to compare: the test passes by coming this far.
    SUCCEED() << "no crash";
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(CurveConstructionDialogsHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    // This is a plain TEST without the fixture, so it has to ask for the Qt application itself
    // before the help collection is used.
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(OffsetTable());
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(IntersectionTable());
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(ProjectionTable());
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(IsoCurveTable());
}

}  // namespace curve_construction_dialogs_test
