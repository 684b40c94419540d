// The Qt dialogs of the split-line, inflection, reflection and deviation
// analyses over groups written in the test from their binding tables: both
// factories make each under its name; every row's widget is bound to its
// name the way its kind says (values both ways, ranges, enabled and visible,
// combo items as value and text, the command button flipping its value once
// per click, the colour ignoring vectors that are no colour, the direction
// without the surface normal); a name that is missing or of another kind is
// reported once and leaves its widget inert; the forms hold their rows and
// texts, translated in the class's context, and keep one label width.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QTranslator>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/dialogs/CmdDlgDeviation.h"
#include "qtui/dialogs/CmdDlgInflections.h"
#include "qtui/dialogs/CmdDlgReflections.h"
#include "qtui/dialogs/CmdDlgSplitlines.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"
#include "qtui/widgets/SelInfoQtModels.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace {

using namespace CmdDlgBindings;
using CmdDlgHand::Utf8;

// The tables are built afresh by value on each call, so a loop over the result owns its copy while
// it runs. A dialog added here joins each test that loops over this list, while the tests with
// literal expectations name their tables themselves.
std::vector<DialogTable> AllTables()
{
    return {SplitlinesDialogTable(), InflectionsDialogTable(), ReflectionsDialogTable(),
            DeviationDialogTable()};
}

// Compares the characters and not the pointers, because equal names may come from different
// literals at different addresses. Both names must end with a zero character.
bool SameName(const char16_t* a, const char16_t* b) { return QString::fromUtf16(a) == QString::fromUtf16(b); }

// The group entry a row asks for, of the kind its need says (or, with
// wrongKind, a value of a kind no binding of the row accepts).
void AddRow(CmdDlgHand::HandGroup& g, const Row& row, bool wrongKind = false)
{
    // A selection is a pick input and not a value with a kind, so it has its own way in and leaves
    // early. With wrongKind it goes on below and becomes a plain value under the same name.
    if (row.need == Need::Selection && !wrongKind) {
        g.AddSelection(row.name);
        return;
    }
    // The cases below replace this start value for each need they list. A new need has to get a
    // case of its own, or its row would be added untyped.
    int kind = HevKrParKindUntyped;
    switch (row.need) {
        // Reached just for the wrong kind, since a proper selection has already returned above.
        case Need::Selection: kind = HevKrParKindInt; break;
        case Need::Bool: kind = wrongKind ? HevKrParKindInt : HevKrParKindBool; break;
        // The other kind is still a readable number: a row that needs an integer gets a double
        // here, and one that needs a boolean gets an integer. The name is found in both cases, so
        // what the binding has to notice is the kind.
        case Need::Int: kind = wrongKind ? HevKrParKindDouble : HevKrParKindInt; break;
        case Need::Double: kind = wrongKind ? HevKrParKindBool : HevKrParKindDouble; break;
        case Need::IntVector: kind = wrongKind ? HevKrParKindInt : HevKrParKindInts; break;
        case Need::Direction: kind = wrongKind ? HevKrParKindDouble : HevKrParKindFrame; break;
        case Need::Text: kind = wrongKind ? HevKrParKindInt : HevKrParKindWString; break;
    }
    HevKrParUIValue* value = g.AddValue(row.name, kind);
    // With the value enabled and visible, a disabled widget in a test points to a missing binding
    // and not to the state of the parameter.
    value->SetEnabled(true);
    value->SetVisible(true);
    // The companions are added for the wrong kind too, and just the hint is held back. A direction
    // of another kind therefore counts as one problem, not as three with the group of ways and the
    // pick input missing as well.
    if (row.need == Need::Direction) {
        if (!wrongKind) value->SetDisplayHint(CmdDlgHand::kDirectionFrameHint);
        g.AddDirectionCompanions(row.name);
    }
}

// The controller's group as the table describes it, every value enabled
// and visible; without (when given) is left out or, with wrongKind, made a
// value of another kind.
void FillGroup(CmdDlgHand::HandGroup& g, const DialogTable& table, const char16_t* without = nullptr,
               bool wrongKind = false)
{
    // With without set to "PlaneType", the group lacks that row when wrongKind is false and holds
    // it as a double when it is true. A direction that is left out loses its companions too, since
    // AddRow is what adds them.
    for (const Row& row : table.rows) {
        const bool special = without != nullptr && SameName(row.name, without);
        if (special && !wrongKind) continue;
        AddRow(g, row, special && wrongKind);
    }
    // These values are added in each variant, so a variant differs from the full group by the one
    // named row and nothing else.
    g.AddDialogFrameValues();
}

// Ties a dialog to the group it was opened over. OpenTable makes the group, fills it and opens the
// dialog, and afterwards Value, Booleans and LastGroup speak of that newest group. Checks on an
// earlier dialog have to be finished before the next OpenTable.
class QtAnalysisDialogsTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    // The dialog of the table over a new group filled from it.
    ZorUiQt::UiDialog* OpenTable(const DialogTable& table, bool reduced = false, const char16_t* without = nullptr,
                                 bool wrongKind = false)
    {
        // Each call adds a group and keeps the earlier ones. They are held by pointer, so a group
        // stays at its address when the vector grows.
        m_groups.push_back(std::make_unique<CmdDlgHand::HandGroup>(table.group));
        FillGroup(*m_groups.back(), table, without, wrongKind);
        // The group must be filled before this call: the names are looked up while the dialog is
        // made, and the tests read the reports right after it returns.
        return Open<ZorUiQt::UiDialog>(table.dialog, m_groups.back()->Group(), reduced);
    }
    // Needs an earlier OpenTable, as back() on an empty vector is undefined. A group a test makes
    // itself and passes to Open directly does not become the last one.
    CmdDlgHand::HandGroup& LastGroup() { return *m_groups.back(); }
    HevKrParUIValue* Value(const char16_t* name)
    {
        // A missing name is recorded as a failure and null is still returned, because the ASSERT
        // macros can leave void functions only. A caller that wants to stop has to test the
        // pointer itself.
        HevKrParUIValue* value = LastGroup().Value(name);
        EXPECT_NE(value, nullptr) << Utf8(name);
        return value;
    }
    // The booleans of the table's value rows by name.
    std::map<std::string, bool> Booleans(const DialogTable& table)
    {
        // A snapshot to compare with later: a test takes it before a click, changes the one entry
        // it expects to change and compares the whole map with a new snapshot. That also shows a
        // click that reached a neighbour's value.
        std::map<std::string, bool> values;
        for (const Row& row : table.rows)
            if (row.need == Need::Bool) values[Utf8(row.name)] = Value(row.name)->GetBool();
        return values;
    }
    int ReportsOf(const char16_t* name) const
    {
        // Counts and does not stop at the first match, so a name reported twice shows as 2.
        int count = 0;
        for (const CmdDlgHand::Report& report : m_reports)
            if (report.name == Utf8(name)) ++count;
        return count;
    }

    // The widget of each kind: of its class, showing and editing its value.
    void ExpectValueBinding(ZorUiQt::UiDialog* qt, const DialogTable& table, const Row& row);
    void ExpectSelectionBinding(ZorUiQt::UiDialog* qt, const Row& row);

    std::vector<std::unique_ptr<CmdDlgHand::HandGroup>> m_groups;
};

TEST_F(QtAnalysisDialogsTest, BothFactoriesMakeEachDialogUnderItsNameWithEveryRowBound)
{
    for (const DialogTable& table : AllTables()) {
        for (const bool reduced : {false, true}) {
            // Drops the reports of the dialog before, so what is collected from here on belongs to
            // the dialog about to be made.
            m_reports.clear();
            ZorUiQt::UiDialog* qt = OpenTable(table, reduced);
            ASSERT_NE(qt, nullptr) << table.dialog << " reduced " << reduced;
            EXPECT_EQ(qt->objectName(), table.dialog);
            // The class name is a plain character pointer. With a std::string on the other side
            // EXPECT_EQ compares the text, where two pointers would be compared by address.
            EXPECT_EQ(qt->metaObject()->className(), std::string(table.dialog));
            // For the split-line dialog this is "dialogs/CmdDlgSplitlines/". A renamed class would
            // no longer find the geometry stored under the old name.
            EXPECT_EQ(qt->settingsPrefix(), QStringLiteral("dialogs/%1/").arg(table.dialog));
            // The content widget bears the same object name as the dialog around it, because
            // setUpContent names it after the class.
            auto* content = Child<QWidget>(qt, table.dialog);
            ASSERT_NE(content, nullptr) << table.dialog;
            EXPECT_EQ(content->windowTitle(), "Form") << table.dialog;
            ExpectEverythingBound(qt);
            for (const Row& row : table.rows) {
                auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(row.widget));
                ASSERT_NE(widget, nullptr) << table.dialog << ": " << row.widget;
                EXPECT_TRUE(widget->isEnabled()) << row.widget;
                const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(widget);
                // The cast above goes by the run-time type and gives null for a widget class
                // without parameter help. For the plain kinds that null is the expected answer,
                // and the topic and anchor checks have nothing to look at.
                if (!GivesHelp(row.kind)) {
                    EXPECT_EQ(help, nullptr) << row.widget << " is a plain Qt widget";
                    continue;
                }
                // Help is found by two keys, the dialog's name as topic and the parameter's name
                // as anchor. For the row "Direction" the anchor expected below is "Direction_Sel".
                ASSERT_NE(help, nullptr) << row.widget;
                EXPECT_EQ(help->helpTopic(), table.dialog) << row.widget;
                // A direction's box takes the help of its pick input.
                const QString anchor = QString::fromUtf16(row.name) +
                                       (row.need == Need::Direction ? QStringLiteral("_Sel") : QString());
                EXPECT_EQ(help->helpAnchor(), anchor) << row.widget;
            }
        }
    }
}

// Shows that a box is bound by comparing models: the box has to show the very model object of the
// proxy that serves the row's parameter. A failed ASSERT leaves this function alone, so the
// caller's loop goes on to the next row.
void QtAnalysisDialogsTest::ExpectSelectionBinding(ZorUiQt::UiDialog* qt, const Row& row)
{
    auto* box = qt->findChild<ZorUiQt::ZorSelectionBox*>(QString::fromLatin1(row.widget));
    ASSERT_NE(box, nullptr) << row.widget;
    if (row.kind == Kind::Direction) {
        // The null name matches children of whatever name, and the search stays with the dialog's
        // direct children. Exactly one is demanded, since front() is then taken as the proxy of
        // this row; a dialog with two directions would need another way to tell them apart.
        const QList<GeoSelQtProxy*> proxies = qt->findChildren<GeoSelQtProxy*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(proxies.size(), 1) << "one direction binding";
        EXPECT_EQ(box->model(), proxies.front()->model()) << row.widget;
        // The ways to give the direction, the surface normal not among them.
        QStringList texts;
        for (QAction* action : proxies.front()->menu()->actions()) texts << action->text();
        // Has to come first in meaning: an empty menu would pass the check for the absent entry
        // without proving anything.
        EXPECT_FALSE(texts.isEmpty());
        EXPECT_FALSE(texts.contains("Surface Normal")) << texts.join(", ").toStdString();
        return;
    }
    // The proxies are told apart by the parameter they serve, so the parameter is looked up by
    // name first and then compared by identity.
    HevKrRefPtr<HevKrParBase> input = LastGroup().Group()->FindParameter(HevKrWString(row.name));
    ASSERT_TRUE(input) << Utf8(row.name);
    // Stays null when no proxy serves this input, which the assertion after the loop turns into a
    // failure before the model is read.
    const SelInfoQtProxy* bound = nullptr;
    for (SelInfoQtProxy* proxy : qt->findChildren<SelInfoQtProxy*>(QString(), Qt::FindDirectChildrenOnly))
        if (proxy->input() == input.Get()) bound = proxy;
    ASSERT_NE(bound, nullptr) << Utf8(row.name);
    EXPECT_EQ(box->model(), bound->model()) << row.widget;
}

// Runs the checks of the row's kind first and the enabled and visible checks common to the kinds
// after them. The dialog must be on screen already, because isVisible() is false for a child of a
// hidden window. A failed ASSERT skips the rest of this row.
void QtAnalysisDialogsTest::ExpectValueBinding(ZorUiQt::UiDialog* qt, const DialogTable& table, const Row& row)
{
    const std::string where = std::string(table.dialog) + ": " + row.widget;
    auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(row.widget));
    ASSERT_NE(widget, nullptr) << where;
    HevKrParUIValue* value = Value(row.name);
    ASSERT_NE(value, nullptr) << where;
    switch (row.kind) {
        case Kind::Double: {
            auto* spin = qobject_cast<ZorUiQt::ZorDoubleSpinBox*>(widget);
            ASSERT_NE(spin, nullptr) << where;
            // The range comes before the values because a spin box clamps what it is given: with a
            // minimum of 0, the -7.5 below would arrive as 0. The numbers used are exact in
            // binary, so both directions can be compared without a tolerance.
            value->SetMinMax(-100.0, 100.0, 0.5);
            EXPECT_DOUBLE_EQ(spin->minimum(), -100.0) << where;
            EXPECT_DOUBLE_EQ(spin->maximum(), 100.0) << where;
            EXPECT_DOUBLE_EQ(spin->singleStep(), 0.5) << where;
            value->SetDouble(12.25);
            EXPECT_DOUBLE_EQ(spin->value(), 12.25) << where;
            // The way back: the edit is made on the widget and read from the parameter.
            spin->setValue(-7.5);
            EXPECT_DOUBLE_EQ(value->GetDouble(), -7.5) << where;
            break;
        }
        case Kind::Integer: {
            auto* spin = qobject_cast<ZorUiQt::ZorSpinBox*>(widget);
            ASSERT_NE(spin, nullptr) << where;
            // Ranges and steps arrive truncated to int.
            value->SetMinMax(-20.7, 30.9, 2.5);
            // Truncation goes towards zero: -20.7 becomes -20 where rounding down would give -21,
            // 30.9 becomes 30 where rounding would give 31, and the step 2.5 becomes 2.
            EXPECT_EQ(spin->minimum(), -20) << where;
            EXPECT_EQ(spin->maximum(), 30) << where;
            EXPECT_EQ(spin->singleStep(), 2) << where;
            // Both test values, 7 and -3, lie within the truncated range of -20 to 30, so no
            // clamping takes part.
            value->SetInt(7);
            EXPECT_EQ(spin->value(), 7) << where;
            spin->setValue(-3);
            EXPECT_EQ(value->GetInt(), -3) << where;
            break;
        }
        case Kind::Combo: {
            auto* combo = qobject_cast<ZorUiQt::ZorComboBoxInt*>(widget);
            ASSERT_NE(combo, nullptr) << where;
            // Must hold before the loops, which use the combo's index to reach into the row's
            // items. The order of the items is therefore part of what the table fixes.
            ASSERT_EQ(combo->count(), int(row.items.size())) << where;
            for (int i = 0; i < combo->count(); ++i) {
                EXPECT_EQ(combo->itemData(i).toInt(), row.items[i].value) << where << " item " << i;
                EXPECT_EQ(combo->itemText(i), row.items[i].text) << where << " item " << i;
            }
            // The value shows its item's text; choosing an item writes its
            // value (from the last item back, so each choice is a change).
            for (const ComboItem& item : row.items) {
                // The parameter holds the item's value and not its index, so a list with values
                // such as 1, 2, 3 would show the wrong text if the binding took the value for a
                // position.
                value->SetInt(item.value);
                EXPECT_EQ(combo->currentText(), item.text) << where << " value " << item.value;
            }
            for (int i = combo->count() - 1; i >= 0; --i) {
                combo->setCurrentIndex(i);
                EXPECT_EQ(value->GetInt(), row.items[i].value) << where << " item " << i;
            }
            break;
        }
        case Kind::Check:
        case Kind::PlainCheck: {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            ASSERT_NE(button, nullptr) << where;
            // The two kinds differ in the widget class alone. From here on both are worked through
            // QAbstractButton.
            if (row.kind == Kind::Check)
                EXPECT_NE(qobject_cast<ZorUiQt::ZorCheckButton*>(widget), nullptr) << where;
            else
                EXPECT_NE(qobject_cast<QCheckBox*>(widget), nullptr) << where;
            EXPECT_TRUE(button->isCheckable()) << where;
            // Setting true and then false makes at least one of the two a real change whatever the
            // value was before, and leaves it false so that the first click has to give true.
            value->SetBool(true);
            EXPECT_TRUE(button->isChecked()) << where;
            value->SetBool(false);
            EXPECT_FALSE(button->isChecked()) << where;
            // A click writes this boolean and no other of the dialog.
            std::map<std::string, bool> others = Booleans(table);
            button->click();
            EXPECT_TRUE(value->GetBool()) << where;
            // The snapshot was taken before the click, so with this one entry set it is the state
            // expected now. Another boolean that changed along with it makes the maps differ.
            others[Utf8(row.name)] = true;
            EXPECT_EQ(Booleans(table), others) << where;
            button->click();
            EXPECT_FALSE(value->GetBool()) << where;
            break;
        }
        case Kind::Colour: {
            auto* button = qobject_cast<ZorUiQt::ZorColorChooserButton*>(widget);
            ASSERT_NE(button, nullptr) << where;
            value->SetInts({10, 20, 30});
            EXPECT_EQ(button->color(), QColor(10, 20, 30)) << where;
            // Vectors that are no red, green, blue leave the button alone.
            for (const std::vector<std::int32_t>& notAColour :
                 std::vector<std::vector<std::int32_t>>{{1, 2}, {1, 2, 3, 4}, {}}) {
                // Too few, too many and no numbers at all: after each of them the button still has
                // to show 10, 20, 30 from the last proper colour.
                value->SetInts(notAColour);
                EXPECT_EQ(button->color(), QColor(10, 20, 30)) << where << " " << notAColour.size() << " values";
            }
            // The colour dialog is worked directly and is not run as a modal window, which would
            // wait for a person. Accepting is what makes its current colour the chosen one, so the
            // colour is set first. The parameter was last given an empty vector, so three numbers
            // read back mean that the whole vector was written.
            button->colorDialog()->setCurrentColor(QColor(200, 100, 50));
            button->colorDialog()->accept();
            EXPECT_EQ(value->GetInts(), (std::vector<std::int32_t>{200, 100, 50})) << where;
            break;
        }
        case Kind::PlainCommand: {
            auto* button = qobject_cast<QToolButton*>(widget);
            ASSERT_NE(button, nullptr) << where;
            // Compares the exact class name, because the cast above would accept a class derived
            // from QToolButton as well.
            EXPECT_STREQ(widget->metaObject()->className(), "QToolButton") << where;
            EXPECT_FALSE(button->isCheckable()) << where;
            // The fixed start makes the expected series true, false, true. A binding that acted on
            // both press and release would invert twice per click and fail at the first step.
            value->SetBool(false);
            // Each click inverts the value once; the button never stays down.
            for (const bool expected : {true, false, true}) {
                // Taken anew in each round, since the click before has changed the value and an
                // older snapshot would no longer be the state to start from.
                std::map<std::string, bool> others = Booleans(table);
                button->click();
                EXPECT_EQ(value->GetBool(), expected) << where;
                others[Utf8(row.name)] = expected;
                EXPECT_EQ(Booleans(table), others) << where;
                EXPECT_FALSE(button->isDown()) << where;
                EXPECT_FALSE(button->isChecked()) << where;
            }
            break;
        }
        // The calling test sends these two kinds to ExpectSelectionBinding. A new kind without a
        // case here would get the enabled and visible checks alone.
        default: break;  // selections and directions have checks of their own
    }
    // The parameter drives enabled and visible.
    value->SetEnabled(false);
    // Each state is switched off and on again, which shows the change both ways and leaves the row
    // as it was for the snapshots and clicks of the rows after it.
    EXPECT_FALSE(widget->isEnabled()) << where;
    value->SetEnabled(true);
    EXPECT_TRUE(widget->isEnabled()) << where;
    value->SetVisible(false);
    EXPECT_FALSE(widget->isVisible()) << where;
    value->SetVisible(true);
    EXPECT_TRUE(widget->isVisible()) << where;
}

TEST_F(QtAnalysisDialogsTest, EveryRowBindsItsWidgetTheWayItsKindSays)
{
    for (const DialogTable& table : AllTables()) {
        ZorUiQt::UiDialog* qt = OpenTable(table);
        ASSERT_NE(qt, nullptr) << table.dialog;
        // Shown and given its events before the rows are checked, because the visibility checks
        // need a window that is on screen.
        qt->show();
        QCoreApplication::processEvents();
        for (const Row& row : table.rows) {
            if (row.kind == Kind::Selection || row.kind == Kind::Direction)
                ExpectSelectionBinding(qt, row);
            else
                ExpectValueBinding(qt, table, row);
        }
        qt->hide();
        // Looked at after the rows were worked, so it covers reports raised by edits and by value
        // changes as well as those raised while the dialog was made.
        EXPECT_TRUE(m_reports.empty()) << table.dialog;
    }
}

// The light plane and the display mode of the edge cases, read as a person
// would: "PlaneType" 2 shows "Top", choosing "Plane" writes 3; "DisplayMode"
// 1 shows "Ghosted", choosing "Regular" writes 2.
TEST_F(QtAnalysisDialogsTest, TheComboBoxesShowTheirValuesByText)
{
    // One case goes both ways: the value shown must give the text shownText, and choosing the text
    // chosen must write the value written. The two texts have to differ, or the choice would be no
    // change.
    struct ComboCase {
        DialogTable table;
        const char16_t* name;
        const char* widget;
        int shown;
        const char* shownText;
        const char* chosen;
        int written;
    };
    for (const ComboCase& c : {ComboCase{ReflectionsDialogTable(), u"PlaneType", "comboBoxLightPlane", 2, "Top",
                                         "Plane", 3},
                               ComboCase{DeviationDialogTable(), u"DisplayMode", "comboBoxOptionsDisplay", 1,
                                         "Ghosted", "Regular", 2}}) {
        ZorUiQt::UiDialog* qt = OpenTable(c.table);
        ASSERT_NE(qt, nullptr) << c.table.dialog;
        auto* combo = Child<ZorUiQt::ZorComboBoxInt>(qt, c.widget);
        ASSERT_NE(combo, nullptr);
        HevKrParUIValue* value = Value(c.name);
        value->SetInt(c.shown);
        EXPECT_EQ(combo->currentText(), c.shownText);
        // The item is looked up by its text. If the text were not in the list, findText would give
        // -1 and the combo would be left without a current item, so the value check below would
        // fail.
        combo->setCurrentIndex(combo->findText(c.chosen));
        EXPECT_EQ(value->GetInt(), c.written);
    }
}

// Each name missing from the group, and each name of another kind than its
// binding needs, is reported once with the dialog's name; its widget is
// disabled and its edits go nowhere, every other row stays bound.
TEST_F(QtAnalysisDialogsTest, AMissingOrMistypedNameIsReportedOnceAndLeavesItsWidgetInert)
{
    // Opens two dialogs per row, one with the name left out and one with it of another kind, each
    // over a new group. A table of five rows means ten dialogs.
    for (const DialogTable& table : AllTables()) {
        for (const Row& missing : table.rows) {
            for (const bool wrongKind : {false, true}) {
                const std::string where = std::string(table.dialog) + ": " + Utf8(missing.name) +
                                          (wrongKind ? " of another kind" : " missing");
                m_reports.clear();
                ZorUiQt::UiDialog* qt = OpenTable(table, false, missing.name, wrongKind);
                ASSERT_NE(qt, nullptr) << where;
                // Stops this test before front() is read, which needs at least one report. More
                // than one would mean that the fault of a single row spread to others or was
                // reported twice.
                ASSERT_EQ(m_reports.size(), 1u) << where;
                EXPECT_EQ(m_reports.front().dialog, table.dialog) << where;
                EXPECT_EQ(m_reports.front().name, Utf8(missing.name)) << where;
                auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(missing.widget));
                ASSERT_NE(widget, nullptr) << where;
                EXPECT_FALSE(widget->isEnabled()) << where;
                for (const Row& other : table.rows) {
                    // Rows are left out by name and not by position, since rows that share a name
                    // would lose their binding together.
                    if (SameName(other.name, missing.name)) continue;
                    EXPECT_TRUE(qt->findChild<QWidget*>(QString::fromLatin1(other.widget))->isEnabled())
                        << where << ", " << other.widget;
                }
                const QStringList unbound = ZorUiQt::unboundBindings(qt);
                // Selection boxes and directions are not listed among the unbound bindings,
                // although the name is reported and the box disabled. They have no simple edit to
                // try either, so these rows end here.
                if (missing.kind == Kind::Selection || missing.kind == Kind::Direction) {
                    EXPECT_TRUE(unbound.isEmpty()) << where << ": " << unbound.join(", ").toStdString();
                    continue;
                }
                EXPECT_EQ(unbound, QStringList({missing.widget})) << where;
                // The group keeps what it holds under the name, whatever
                // the inert widget is made to do.
                HevKrParUIValue* held = wrongKind ? LastGroup().Value(missing.name) : nullptr;
                if (wrongKind) {
                    ASSERT_NE(held, nullptr) << where;
                }
                // Reads the value as integer, boolean and double at once, so the test need not
                // know its kind: one that reads 0, false and 0.0 gives "0/0/0.000000". The wrong
                // kinds of the rows that get here are integer, double or boolean. For a missing
                // name the text is empty before and after, and the edits are then made just to see
                // that they do no harm.
                const auto heldState = [held] {
                    return held == nullptr ? std::string()
                                           : std::to_string(held->GetInt()) + "/" + std::to_string(held->GetBool()) +
                                                 "/" + std::to_string(held->GetDouble());
                };
                const std::string before = heldState();
                // A disabled button ignores click(), but setValue and setCurrentIndex take effect
                // on a disabled widget too. For the spin boxes and the combo it is therefore the
                // absent binding that keeps the edit from the group, not the disabled state. The
                // four base classes are unrelated, so a widget takes one of these branches at
                // most.
                if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->click();
                if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) spin->setValue(spin->value() + 1);
                if (auto* spin = qobject_cast<QSpinBox*>(widget)) spin->setValue(spin->value() + 1);
                if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->setCurrentIndex(combo->count() - 1);
                EXPECT_EQ(heldState(), before) << where;
            }
        }
    }
}

// The check a test over the real controllers' groups uses: silent on a
// group holding the table, one problem per name missing or of another kind,
// and a direction's missing companions each named.
TEST_F(QtAnalysisDialogsTest, TheTableCheckNamesEachNameTheGroupLacksOrHoldsOfAnotherKind)
{
    for (const DialogTable& table : AllTables()) {
        CmdDlgHand::HandGroup full(table.group);
        // The full group comes first: a check that complained about a complete group would make
        // the counts of the incomplete ones below meaningless.
        FillGroup(full, table);
        EXPECT_TRUE(ProblemsInGroup(*full.Group(), table).empty()) << table.dialog;
        for (const Row& row : table.rows) {
            for (const bool wrongKind : {false, true}) {
                CmdDlgHand::HandGroup lacking(table.group);
                FillGroup(lacking, table, row.name, wrongKind);
                const std::vector<std::string> problems = ProblemsInGroup(*lacking.Group(), table);
                ASSERT_EQ(problems.size(), 1u) << table.dialog << ": " << Utf8(row.name) << " wrong kind " << wrongKind;
                // The name is searched for with its colons, as in ": Direction: ", so a message
                // about "Direction_Sel" is not taken for one about "Direction".
                EXPECT_NE(problems.front().find(": " + Utf8(row.name) + ": "), std::string::npos) << problems.front();
            }
        }
    }
    // A direction value without the ways to give it and its pick input.
    const DialogTable table = SplitlinesDialogTable();
    // Filled by hand and not through FillGroup, because AddRow would add the companions this part
    // has to do without. The other rows go in as usual, so the direction is the only thing
    // incomplete.
    CmdDlgHand::HandGroup bare(table.group);
    for (const Row& row : table.rows) {
        if (row.need != Need::Direction) {
            AddRow(bare, row);
            continue;
        }
        // The value itself is right in kind and in display hint, so the problems found can come
        // from the missing companions alone.
        HevKrParUIValue* direction = bare.AddValue(row.name, HevKrParKindFrame);
        direction->SetDisplayHint(CmdDlgHand::kDirectionFrameHint);
    }
    // The whole list is compared, so both the order and the wording of the messages are fixed:
    // first the group of ways, then the pick input, each under a name derived from "Direction".
    EXPECT_EQ(ProblemsInGroup(*bare.Group(), table),
              (std::vector<std::string>{"CmdDlgSplitlines: DirectionGeoCtl: no group of the ways to give the direction",
                                        "CmdDlgSplitlines: Direction_Sel: no pick input of the direction"}));
    // The dialog made over it reports the direction once and disables its box.
    m_reports.clear();
    ZorUiQt::UiDialog* qt = Open<ZorUiQt::UiDialog>(table.dialog, bare.Group());
    ASSERT_NE(qt, nullptr);
    // The table check names the two companions one by one, but the dialog binds the direction as a
    // whole and gives a single report under the name of the value.
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports.front().name, "Direction");
    EXPECT_FALSE(Child<QWidget>(qt, "selectionBoxDirection")->isEnabled());
}

// Without any group every name is missing: each reported once.
TEST_F(QtAnalysisDialogsTest, WithoutAGroupEveryNameIsReportedOnce)
{
    for (const DialogTable& table : AllTables()) {
        m_reports.clear();
        QWidget* qt = OpenWithoutGroup(table.dialog);
        ASSERT_NE(qt, nullptr) << table.dialog;
        std::vector<std::string> expected;
        for (const Row& row : table.rows) expected.push_back(Utf8(row.name));
        std::vector<std::string> reported;
        for (const CmdDlgHand::Report& report : m_reports) reported.push_back(report.name);
        // Compared as lists, so the order counts too: the rows of a table have to stand in the
        // order in which the dialog makes its bindings. Moving a binding in a dialog means moving
        // its row.
        EXPECT_EQ(reported, expected) << table.dialog;
        // Not covered by the comparison above: a name that stood twice in the table and was
        // reported twice would pass there and gives 2 here.
        for (const Row& row : table.rows) EXPECT_EQ(ReportsOf(row.name), 1) << table.dialog << ": " << Utf8(row.name);
    }
}

// The shared design of the three line dialogs: the input on top, the
// dialog's rows, the colour row last with the create button.
TEST_F(QtAnalysisDialogsTest, TheLineDialogsHoldTheirRowsBetweenTheInputAndTheColourRow)
{
    using CmdDlgHand::FormRow;
    struct LineDialog {
        DialogTable table;
        std::vector<FormRow> rows;
        const char* toolTip;
        std::vector<std::pair<const char*, const char*>> texts;
    };
    // The object names of the labels carry no meaning across dialogs: "label_9" is the angle in
    // the first, the tolerance in the second and the number in the third. The texts are therefore
    // listed per dialog, and a label must not be looked up by a name taken from another one.
    const std::vector<LineDialog> dialogs = {
        {SplitlinesDialogTable(),
         {{0, nullptr, nullptr, "selectionBoxInput"},
          {1, "label_7", "selectionBoxDirection"},
          {2, "label_9", "doubleSpinBoxAngle"},
          {3, "label_10", "doubleSpinBoxTolerance"},
          {4, "checkButtonColorIndividual", "horizontalLayoutColor"}},
         "Create Curve(s)",
         {{"label_7", "Direction"}, {"label_9", "Angle"}, {"label_10", "Tolerance"}}},
        {InflectionsDialogTable(),
         {{0, nullptr, nullptr, "selectionBoxInput"},
          {1, "label_9", "doubleSpinBoxTolerance"},
          {2, "checkButtonColorIndividual", "horizontalLayoutColor"}},
         "Create Curve(s) resp. Point(s)",
         {{"label_9", "Tolerance"}}},
        {ReflectionsDialogTable(),
         {{0, nullptr, nullptr, "selectionBoxInput"},
          {1, "label_7", "comboBoxLightPlane"},
          {2, "label_9", "spinBoxNumber"},
          {3, "label_2", "doubleSpinBoxDistance"},
          {4, "label_10", "doubleSpinBoxTolerance"},
          {5, "checkButtonColorIndividual", "horizontalLayoutColor"}},
         "Create Curve(s)",
         {{"label_7", "Light Plane"},
          {"label_9", "Number"},
          {"label_2", "Distance"},
          {"label_10", "Tolerance"},
          {"label", "X"},
          {"label_4", "Y"},
          {"label_18", "Z"}}},
    };
    for (const LineDialog& d : dialogs) {
        ZorUiQt::UiDialog* qt = OpenTable(d.table);
        ASSERT_NE(qt, nullptr) << d.table.dialog;
        auto* group = Child<QGroupBox>(qt, "groupBoxInput");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), "Input");
        auto* form = qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(qt, "formLayout"));
        CmdDlgHand::ExpectFormRows(form, d.rows, int(d.rows.size()));
        // The create button stands in the same row as the colour button, so the nested layout is
        // looked at by itself; the form row above sees it as a single item.
        EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "horizontalLayoutColor")),
                  QStringList({"colorButton", "toolButtonCreateCurves"}))
            << d.table.dialog;
        EXPECT_EQ(Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxInput")->minVisibleItems(), 3);
        EXPECT_EQ(Child<QCheckBox>(qt, "checkButtonColorIndividual")->text(), "Color");
        auto* create = Child<QToolButton>(qt, "toolButtonCreateCurves");
        EXPECT_EQ(create->text(), "...");
        EXPECT_EQ(create->toolTip(), d.toolTip) << d.table.dialog;
        EXPECT_FALSE(create->icon().isNull()) << d.table.dialog;
        for (const auto& [label, text] : d.texts)
            EXPECT_EQ(Child<QLabel>(qt, label)->text(), text) << d.table.dialog << ": " << label;
    }
    // The reflections' second group, the eye position, below the first.
    ZorUiQt::UiDialog* qt = OpenTable(ReflectionsDialogTable());
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "verticalLayout")),
              QStringList({"groupBoxInput", "groupBoxEye"}));
    auto* eye = Child<QGroupBox>(qt, "groupBoxEye");
    EXPECT_EQ(eye->title(), "Eye Position");
    // With this policy the size hint is the greatest height, so the eye group does not grow with
    // the dialog and spare height goes to the input group above it.
    EXPECT_EQ(eye->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    CmdDlgHand::ExpectFormRows(qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(qt, "formLayout_2")),
                               {{0, "label", "doubleSpinBoxEyeX"},
                                {1, "label_4", "doubleSpinBoxEyeY"},
                                {2, "label_18", "doubleSpinBoxEyeZ"}},
                               3);
}

TEST_F(QtAnalysisDialogsTest, TheDeviationDialogHoldsItsSevenRows)
{
    ZorUiQt::UiDialog* qt = OpenTable(DeviationDialogTable());
    ASSERT_NE(qt, nullptr);
    // A single group here, where the reflections have a second one in the layout of the same name.
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "verticalLayout")),
              QStringList({"groupBoxInput"}));
    EXPECT_EQ(Child<QGroupBox>(qt, "groupBoxInput")->title(), "Input");
    CmdDlgHand::ExpectFormRows(qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(qt, "formLayout")),
                               {{0, "label_2", "selectionBoxInput"},
                                {1, "label_7", "selectionBoxReference"},
                                {2, "checkButtonColorIndividual", "colorButtonDeviation"},
                                {3, "label_5", "spinBoxNoPoints"},
                                {4, "label_4", "horizontalLayoutShow"},
                                {5, "label", "spinBoxOptionsScale"},
                                {6, "label_3", "comboBoxOptionsDisplay"}},
                               7);
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "horizontalLayoutShow")),
              QStringList({"checkButtonMin", "checkButtonMax", "checkButtonNormal"}));
    // The first two labels and the two "Show" boxes are plain Qt widgets.
    for (const char* plain : {"label_2", "label_7", "label_5"})
        EXPECT_STREQ(Child<QWidget>(qt, plain)->metaObject()->className(), "QLabel") << plain;
    // Exact class names again, since a derived check box would pass a cast. "checkButtonNormal" is
    // not in this list, and its text is read below through the common button base.
    for (const char* plain : {"checkButtonColorIndividual", "checkButtonMin", "checkButtonMax"})
        EXPECT_STREQ(Child<QWidget>(qt, plain)->metaObject()->className(), "QCheckBox") << plain;
    for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{{"label_2", "Object"},
                                                                                     {"label_7", "Reference"},
                                                                                     {"label_5", "No. Points"},
                                                                                     {"label_4", "Show"},
                                                                                     {"label", "Scale"},
                                                                                     {"label_3", "Display"}})
        EXPECT_EQ(Child<QLabel>(qt, name)->text(), text) << name;
    for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
             {"checkButtonColorIndividual", "Color"}, {"checkButtonMin", "Min"}, {"checkButtonMax", "Max"},
             {"checkButtonNormal", "Normal"}})
        EXPECT_EQ(Child<QAbstractButton>(qt, name)->text(), text) << name;
}

// The labels of each dialog's input group keep one width.
TEST_F(QtAnalysisDialogsTest, TheLabelColumnKeepsOneWidth)
{
    for (const DialogTable& table : AllTables()) {
        ZorUiQt::UiDialog* qt = OpenTable(table);
        ASSERT_NE(qt, nullptr) << table.dialog;
        // The resizer is looked for among the dialog's direct children, so its parent has to be
        // the dialog itself and not the form.
        const QList<ColumnResizer*> resizers = qt->findChildren<ColumnResizer*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(resizers.size(), 1) << table.dialog;
        // The dialog is shown and its events handled before measuring, so that style and fonts are
        // applied and the size hints are final.
        qt->show();
        QCoreApplication::processEvents();
        // Called directly, so the widths are set now and the checks do not depend on when the
        // resizer would update by itself.
        resizers.front()->updateWidth();
        auto* form = qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(qt, "formLayout"));
        ASSERT_NE(form, nullptr);
        int widest = 0;
        std::vector<QWidget*> labels;
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
            // A row whose widget spans both columns has no label item, as with the input box of
            // the line dialogs, and is passed over.
            if (item == nullptr || item->widget() == nullptr) continue;
            labels.push_back(item->widget());
            // The size hint is the label's natural width and does not take in the minimum width
            // the resizer has just set. Labels of 40, 62 and 55 pixels give 62 here, and each of
            // them must then have 62 as its minimum.
            widest = std::max(widest, item->widget()->sizeHint().width());
        }
        // With a single label, equal widths would prove nothing. The inflection dialog just meets
        // this with its tolerance label and its colour box, which stands in the label column.
        ASSERT_GE(labels.size(), 2u) << table.dialog;
        EXPECT_EQ(resizers.front()->columnWidth(), widest) << table.dialog;
        for (QWidget* label : labels) EXPECT_EQ(label->minimumWidth(), widest) << label->objectName().toStdString();
        qt->hide();
    }
}

// Marks every text it is asked for with the context it was asked in.
class ContextMarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        // A null string tells Qt that this translator has no answer, so texts of other contexts
        // keep their usual form. The null test comes first because strncmp needs a real pointer,
        // and 6 is the length of "CmdDlg".
        if (context == nullptr || std::strncmp(context, "CmdDlg", 6) != 0) return QString();
        // The text "Direction" asked for by the split-line dialog comes out as
        // "CmdDlgSplitlines:Direction". A text asked for in the context of a shared base or helper
        // would show that other context or no mark at all.
        return QStringLiteral("%1:%2").arg(QString::fromLatin1(context), QString::fromUtf8(sourceText));
    }
};

// Every text, the combo items and the shared rows' texts too, is translated
// in the context of the dialog's class.
TEST_F(QtAnalysisDialogsTest, TheTextsAreTranslatedInTheContextOfTheDialogClass)
{
    ContextMarkingTranslator translator;
    // Installed before the first dialog is made, because the forms take their texts while they are
    // built.
    QCoreApplication::installTranslator(&translator);
    struct Translated {
        DialogTable table;
        std::vector<std::pair<const char*, const char*>> texts;
    };
    for (const Translated& t :
         {Translated{SplitlinesDialogTable(), {{"label_7", "Direction"}, {"checkButtonColorIndividual", "Color"}}},
          Translated{InflectionsDialogTable(), {{"label_9", "Tolerance"}, {"checkButtonColorIndividual", "Color"}}},
          Translated{ReflectionsDialogTable(), {{"label_18", "Z"}, {"checkButtonColorIndividual", "Color"}}},
          Translated{DeviationDialogTable(), {{"label_5", "No. Points"}, {"checkButtonMin", "Min"}}}}) {
        ZorUiQt::UiDialog* qt = OpenTable(t.table);
        ASSERT_NE(qt, nullptr) << t.table.dialog;
        const QString context = QString::fromLatin1(t.table.dialog);
        EXPECT_EQ(Child<QWidget>(qt, t.table.dialog)->windowTitle(), context + ":Form");
        EXPECT_EQ(Child<QGroupBox>(qt, "groupBoxInput")->title(), context + ":Input");
        for (const auto& [widget, text] : t.texts) {
            QWidget* w = Child<QWidget>(qt, widget);
            // Handles labels and buttons, nothing else: a widget listed in the texts above must be
            // one of the two, or the second cast gives null and is still used.
            const QString shown = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                           : qobject_cast<QAbstractButton*>(w)->text();
            EXPECT_EQ(shown, context + ":" + text) << t.table.dialog << ": " << widget;
        }
        // The deviation dialog has no such button, so its absence is no failure here. The
        // beginning of the tool tip is compared because the inflection dialog goes on after it
        // with "resp. Point(s)".
        if (auto* create = qt->findChild<QToolButton*>("toolButtonCreateCurves")) {
            EXPECT_TRUE(create->toolTip().startsWith(context + ":Create Curve(s)")) << t.table.dialog;
        }
        for (const Row& row : t.table.rows) {
            // The combo items come from the table, so a combo row added there is checked for its
            // context without a change here.
            if (row.kind != Kind::Combo) continue;
            auto* combo = Child<QComboBox>(qt, row.widget);
            for (int i = 0; i < combo->count(); ++i)
                EXPECT_EQ(combo->itemText(i), context + ":" + row.items[i].text) << row.widget;
        }
    }
    // The translator lives on this function's stack and must not stay with the application. A
    // failed ASSERT above skips this line, but the destructor of QTranslator takes it out as well.
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace
