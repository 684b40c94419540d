// The Qt dialog of the morphing, made by the full factory when the morphing
// command starts, over its real controller and operator: the form as
// designed (written out by hand below: three groups shown Input, Morphing,
// Mapping though made the other way round), every bound name in the
// controller's group with the kind its binding needs, each binding both
// ways, the move items by value, three independent direction switches, the
// plain mapping check boxes without parameter help, help and settings, the
// picture, and a group that lacks a name.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QPointer>
#include <QTest>

#include "interaction/dialogs/RynMorphingCmd.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "qtui/dialogs/CmdDlgMorphing.h"
#include "qtui/dialogs/tests/commands/ConstructionDialogForms.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace morphing_dialog_test {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using CmdDlgHand::FormRow;
using ConstructionDialogs::FormPolicy;
using ConstructionDialogs::FormWidget;

// The binding table, in the order the dialog binds.
const DialogTable& MorphingTable()
{
    // Every row gives the parameter's name in the group, the object name of its widget, the type
    // the binding needs and the sort of widget that shows it; a combo box adds its value and text
    // pairs. The resolve, both-ways, focus, help and missing-name tests all walk this one table,
    // so a row that is wrong or absent affects each of them. The static is built on the first call
    // and lives to the end of the program, so the returned reference stays valid for every test.
    static const DialogTable table{
        "CmdDlgMorphing",
        u"RynMorphing",
        {
            {u"Geometry", "selectionBoxInput", Need::Selection, Kind::Selection},
            {u"KeepRadii", "checkButtonKeepRadii", Need::Bool, Kind::Check},
            {u"ModifyInput", "checkButtonMove", Need::Bool, Kind::Check},
            {u"ModifyType", "comboBoxMove", Need::Int, Kind::Combo, 0, {{0, "Pure Inputs"}, {1, "Including Parents"}}},
            {u"AnaGeometry", "selectionBoxReference", Need::Selection, Kind::Selection},
            {u"RefGeometry", "selectionBoxTarget", Need::Selection, Kind::Selection},
            {u"XType", "checkButtonDirectionX", Need::Bool, Kind::Check},
            {u"YType", "checkButtonDirectionY", Need::Bool, Kind::Check},
            {u"ZType", "checkButtonDirectionZ", Need::Bool, Kind::Check},
            {u"SwitchUV", "checkButtonSwitchUV", Need::Bool, Kind::Check},
            {u"AnaGeoGuide", "selectionBoxMappingReference", Need::Selection, Kind::Selection},
            {u"RefGeoGuide", "selectionBoxMappingTarget", Need::Selection, Kind::Selection},
            {u"Translate", "checkButtonTranslate", Need::Bool, Kind::PlainCheck},
            {u"Transform", "checkButtonTransform", Need::Bool, Kind::PlainCheck},
        }};
    return table;
}

// The widgets the form may hold, by object name, class and shown text. The German test reads the
// same list, so a text changed here needs its entry in the catalogue as well.
const std::vector<FormWidget>& MorphingWidgets()
{
    // The class names carry their namespace, as Qt's meta object spells a class that lives in one;
    // a bare "ZorLabel" would be a different string.
    constexpr const char* label = "ZorUiQt::ZorLabel";
    constexpr const char* box = "ZorUiQt::ZorSelectionBox";
    constexpr const char* check = "ZorUiQt::ZorCheckButton";
    // The two mapping switches stand here as "QCheckBox", the other switches as ZorCheckButton.
    // MorphingTable() draws the same line with Kind::PlainCheck and Kind::Check, so a switch that
    // changes its class has to change in both tables.
    static const std::vector<FormWidget> widgets{
        {"groupBoxInput", "QGroupBox", "Input"},
        {"selectionBoxInput", box},
        {"label", label, "Direction"},
        {"checkButtonDirectionX", check, "X"},
        {"checkButtonDirectionY", check, "Y"},
        {"checkButtonDirectionZ", check, "Z"},
        {"checkButtonMove", check, "Move"},
        {"comboBoxMove", "ZorUiQt::ZorComboBoxInt"},
        {"checkButtonKeepRadii", check, "Keep Radii"},
        {"groupBoxMorphing", "QGroupBox", "Morphing"},
        {"label_2", label, "Origin"},
        {"selectionBoxReference", box, nullptr, ""},
        {"label_3", label, "Target"},
        {"selectionBoxTarget", box, nullptr, ""},
        {"checkButtonSwitchUV", check, "Switch UV"},
        {"groupBoxMapping", "QGroupBox", "Mapping"},
        {"label_5", label, "Origin"},
        {"selectionBoxMappingReference", box},
        {"label_6", label, "Target"},
        {"selectionBoxMappingTarget", box},
        {"checkButtonTranslate", "QCheckBox", "Translate"},
        {"checkButtonTransform", "QCheckBox", "Transform"},
    };
    return widgets;
}

const std::vector<FormPolicy>& MorphingPolicies()
{
    using P = QSizePolicy;
    // Only part of the form is listed. The three direction buttons and "Switch UV", for example,
    // have no entry, so nothing is said here about their policies.
    static const std::vector<FormPolicy> policies{
        {"selectionBoxInput", P::Preferred, P::Expanding},
        {"label", P::Preferred, P::MinimumExpanding},
        {"checkButtonMove", P::Minimum, P::MinimumExpanding},
        {"comboBoxMove", P::MinimumExpanding, P::Fixed},
        {"checkButtonKeepRadii", P::Minimum, P::MinimumExpanding},
        {"groupBoxMorphing", P::Preferred, P::Preferred},
        {"selectionBoxReference", P::Preferred, P::Fixed},
        {"selectionBoxTarget", P::Preferred, P::Fixed},
        {"groupBoxMapping", P::Preferred, P::Preferred},
        {"selectionBoxMappingReference", P::Preferred, P::Fixed},
        {"selectionBoxMappingTarget", P::Preferred, P::Fixed},
        {"checkButtonTranslate", P::Minimum, P::Expanding},
        {"checkButtonTransform", P::Minimum, P::Fixed},
    };
    return policies;
}

class MorphingDialogTest : public ConstructionDialogs::Fixture {
protected:
    // Starts the real command through the fixture, so the dialog works over the controller's own
    // group. The tests that use OpenOver() with WrittenGroup() get the same dialog class over a
    // group without a controller. The result can be null, which is why the tests assert it before
    // they go on.
    CmdDlgMorphing* OpenMorphing() { return Open<RynMorphingCmd, CmdDlgMorphing>(u"RynMorphing"); }

    template <class W>
    static W* Child(const QWidget* qt, const char* name)
    {
        // findChild searches all descendants and also casts to W, so a widget of the right name
        // but another class counts as not found. The check is an EXPECT because an ASSERT returns
        // without a value and cannot stand in a function that returns one; the null therefore
        // reaches the caller along with the recorded failure.
        W* found = qt->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(MorphingDialogTest, TheMorphingCommandShowsItsQtDialogUnderItsClassName)
{
    CmdDlgMorphing* qt = OpenMorphing();
    ASSERT_NE(qt, nullptr) << "the full registry makes \"CmdDlgMorphing\"";
    EXPECT_EQ(qt->objectName(), "CmdDlgMorphing");
    EXPECT_TRUE(qt->isVisible()) << "the presenter showed it";
    // The title is compared with the command's own text rather than a literal, so its wording may
    // change freely. The length is passed along, so the conversion does not depend on a
    // terminating zero.
    EXPECT_EQ(qt->windowTitle(),
              QString::fromUtf16(m_command->GetTitle().GetData(), int(m_command->GetTitle().GetLength())));
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(CmdDlgBindings::Utf8(Group()->GetName()), "RynMorphing");
}

TEST_F(MorphingDialogTest, TheFormHoldsItsThreeGroupsInTheirRowsAtItsSize)
{
    // Made without a presenter, nothing shows and lays the form out yet.
    auto* qt = OpenOver<CmdDlgMorphing>("CmdDlgMorphing", WrittenGroup(MorphingTable()).Group());
    ASSERT_NE(qt, nullptr);
    // The dialog itself bears this object name too. findChild looks only below the object it is
    // called on and never returns that object, so this yields the inner form and not the dialog.
    auto* content = Child<QWidget>(qt, "CmdDlgMorphing");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    EXPECT_EQ(content->size(), QSize(230, 450));
    QtFormTable::ExpectOnlyWidgets(content, MorphingWidgets());
    QtFormTable::ExpectPolicies(content, MorphingPolicies());
    EXPECT_EQ(Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxInput")->minVisibleItems(), 3);

    // Layouts are QObjects, so the lookup by name works for them as it does for widgets. The
    // comparison with content->layout() below then shows that this one is the form's outermost
    // layout and not a nested one.
    auto* top = Child<QFormLayout>(content, "formLayout");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(content->layout(), top);
    // Row 0 stays empty.
    CmdDlgHand::ExpectFormRows(top,
                               {{0, nullptr, nullptr},
                                {1, nullptr, nullptr, "groupBoxInput"},
                                {2, nullptr, nullptr, "groupBoxMorphing"},
                                {3, nullptr, nullptr, "groupBoxMapping"}},
                               4);
    auto* input = Child<QFormLayout>(content, "formLayout_2");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(Child<QGroupBox>(content, "groupBoxInput")->layout(), input);
    // A row reads: number, label item, field item, item across both columns; the last argument is
    // the row count. Row 2 is empty but still counts, so the four filled rows 0, 1, 3 and 4 make a
    // count of 5. The field of row 1 is a nested layout, named like a widget.
    CmdDlgHand::ExpectFormRows(input,
                               {{0, nullptr, nullptr, "selectionBoxInput"},
                                {1, "label", "horizontalLayout_5"},
                                {2, nullptr, nullptr},
                                {3, "checkButtonMove", "comboBoxMove"},
                                {4, "checkButtonKeepRadii", nullptr}},
                               5);
    auto* directions = Child<QHBoxLayout>(content, "horizontalLayout_5");
    ASSERT_NE(directions, nullptr);
    EXPECT_EQ(CmdDlgHand::LayoutItems(directions),
              (QStringList{"checkButtonDirectionX", "<spacer>", "checkButtonDirectionY", "<spacer>",
                           "checkButtonDirectionZ"}));
    // The buttons stand at 0, 2 and 4, the spacers at 1 and 3. spacerItem() is null for an item
    // that holds a widget, so the assert below also guards the two positions. Both spacers have
    // the same hint and expand sideways, which spreads the three buttons evenly.
    for (const int at : {1, 3}) {
        QSpacerItem* spacer = directions->itemAt(at)->spacerItem();
        ASSERT_NE(spacer, nullptr);
        EXPECT_EQ(spacer->sizeHint(), QSize(40, 20));
        EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    }
    auto* morphing = Child<QFormLayout>(content, "layoutOptions");
    ASSERT_NE(morphing, nullptr);
    EXPECT_EQ(Child<QGroupBox>(content, "groupBoxMorphing")->layout(), morphing);
    // Row 2 is left empty between the two selections and the switch, and the switch spans both
    // columns.
    CmdDlgHand::ExpectFormRows(morphing,
                               {{0, "label_2", "selectionBoxReference"},
                                {1, "label_3", "selectionBoxTarget"},
                                {2, nullptr, nullptr},
                                {3, nullptr, nullptr, "checkButtonSwitchUV"}},
                               4);
    auto* mapping = Child<QFormLayout>(content, "layoutOptions_2");
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(Child<QGroupBox>(content, "groupBoxMapping")->layout(), mapping);
    // Here the empty row comes first, so the captions begin at row 1 and the five rows are
    // numbered 0 to 4.
    CmdDlgHand::ExpectFormRows(mapping,
                               {{0, nullptr, nullptr},
                                {1, "label_5", "selectionBoxMappingReference"},
                                {2, "label_6", "selectionBoxMappingTarget"},
                                {3, nullptr, nullptr, "checkButtonTranslate"},
                                {4, nullptr, nullptr, "checkButtonTransform"}},
                               5);
    // The three are plain group boxes, none of them checkable.
    for (const char* name : {"groupBoxInput", "groupBoxMorphing", "groupBoxMapping"})
        EXPECT_FALSE(Child<QGroupBox>(content, name)->isCheckable()) << name;
}

// On screen the groups stand Input, Morphing, Mapping from the top, though
// the form makes them Mapping first.
TEST_F(MorphingDialogTest, TheGroupsAppearFromTheTopAsInputMorphingMapping)
{
    CmdDlgMorphing* qt = OpenMorphing();
    ASSERT_NE(qt, nullptr);
    // Geometry means something only after the layout has run, so the dialog is shown and the
    // pending events are handled before any position is read.
    qt->show();
    QCoreApplication::processEvents();
    // geometry() is relative to the parent widget. The three groups are rows of the same top
    // layout and so share one parent, which makes their top edges comparable without mapping them
    // to the screen.
    const int input = Child<QGroupBox>(qt, "groupBoxInput")->geometry().top();
    const int morphing = Child<QGroupBox>(qt, "groupBoxMorphing")->geometry().top();
    const int mapping = Child<QGroupBox>(qt, "groupBoxMapping")->geometry().top();
    EXPECT_LT(input, morphing);
    EXPECT_LT(morphing, mapping);
}

TEST_F(MorphingDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    CmdDlgMorphing* qt = OpenMorphing();
    ASSERT_NE(qt, nullptr);
    ASSERT_NE(Group(), nullptr);
    // Nothing has been changed since the dialog opened, and the second check depends on that: what
    // the widgets show must come from the binding itself and not from a later change.
    QtDialogTableChecks::ExpectTableResolves(*Group(), qt, MorphingTable());
    QtDialogTableChecks::ExpectShowsStateWithoutEvent(*Group(), qt, MorphingTable());
}

TEST_F(MorphingDialogTest, EveryBindingWorksBothWays)
{
    CmdDlgMorphing* qt = OpenMorphing();
    ASSERT_NE(qt, nullptr);
    // The rows drive this check, so a binding added to the dialog is covered here only once it has
    // a row in MorphingTable().
    QtDialogTableChecks::ExpectEveryRowBothWays(*Group(), qt, MorphingTable());
}

// "Including Parents" writes 1 whatever its place; a value no item carries
// keeps the item shown.
TEST_F(MorphingDialogTest, TheMoveItemsAreChosenByValue)
{
    CmdDlgMorphing* qt = OpenMorphing();
    ASSERT_NE(qt, nullptr);
    HevKrParUIValue* type = Value(u"ModifyType");
    ASSERT_NE(type, nullptr);
    auto* combo = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxMove");
    ASSERT_NE(combo, nullptr);
    // Enabled by hand, so that the combo box is usable in whatever state the controller starts the
    // parameter.
    type->SetEnabled(true);
    // Going to 1 first and then back to 0 makes the second step a real change of item. Setting 0
    // alone would prove nothing if that item was shown from the start.
    type->SetInt(1);
    EXPECT_EQ(combo->currentText(), "Including Parents");
    type->SetInt(0);
    EXPECT_EQ(combo->currentText(), "Pure Inputs");
    // The items carry 0 and 1, so 5 selects nothing. Two things are checked: the box keeps its
    // item, and it does not write that item's 0 back over the 5.
    type->SetInt(5);
    EXPECT_EQ(combo->currentText(), "Pure Inputs") << "no item carries 5";
    EXPECT_EQ(type->GetInt(), 5) << "nothing written that the user did not choose";
    // The item is looked up by its text, and choosing it moves the parameter from 5 to 1, the
    // value stored with that item.
    combo->setCurrentIndex(combo->findText("Including Parents"));
    EXPECT_EQ(type->GetInt(), 1);
}

// X, Y and Z are three switches, each the face of its own parameter; the
// dialog does not make them exclusive (over a group without a controller
// all three stay checked). The morphing's controller keeps one direction
// at a time, and what it switches off shows at once.
TEST_F(MorphingDialogTest, TheThreeDirectionSwitchesAreIndependentInTheDialog)
{
    const std::pair<const char16_t*, const char*> switches[] = {
        {u"XType", "checkButtonDirectionX"}, {u"YType", "checkButtonDirectionY"}, {u"ZType", "checkButtonDirectionZ"}};
    // No controller stands behind this group, so whatever happens to the switches in this half of
    // the test is the dialog's own doing.
    CmdDlgHand::HandGroup& group = WrittenGroup(MorphingTable());
    auto* written = OpenOver<CmdDlgMorphing>("CmdDlgMorphing", group.Group());
    ASSERT_NE(written, nullptr);
    // A child is visible in Qt's sense only when its window is shown, and both the asserts and the
    // clicks below need that.
    written->show();
    QCoreApplication::processEvents();
    for (const auto& [name, widget] : switches) {
        // Puts every switch into the same known state, enabled, visible and off, so that a single
        // click has to turn it on.
        group.Value(name)->SetEnabled(true);
        group.Value(name)->SetVisible(true);
        group.Value(name)->SetBool(false);
        auto* button = Child<QAbstractButton>(written, widget);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << widget;
        ASSERT_TRUE(button->isEnabled()) << widget;
        // Qt treats auto-exclusive buttons with a common parent as one group; with that property
        // on, a click on Y would take the check from X.
        EXPECT_FALSE(button->autoExclusive()) << widget;
        QtDialogTableChecks::ClickButton(button);
    }
    // Looks again after all three clicks. A check inside the first loop would miss a later click
    // that switches an earlier button off.
    for (const auto& [name, widget] : switches) {
        EXPECT_TRUE(group.Value(name)->GetBool()) << widget;
        EXPECT_TRUE(Child<QAbstractButton>(written, widget)->isChecked()) << widget;
    }
    // Now one parameter is changed from the group's side; its own button must follow and the two
    // neighbours must stay checked.
    group.Value(u"YType")->SetBool(false);
    EXPECT_TRUE(Child<QAbstractButton>(written, "checkButtonDirectionX")->isChecked());
    EXPECT_FALSE(Child<QAbstractButton>(written, "checkButtonDirectionY")->isChecked());
    EXPECT_TRUE(Child<QAbstractButton>(written, "checkButtonDirectionZ")->isChecked());

    CmdDlgMorphing* qt = OpenMorphing();
    ASSERT_NE(qt, nullptr);
    for (const auto& [name, widget] : switches) {
        ASSERT_NE(Value(name), nullptr) << widget;
        Value(name)->SetEnabled(true);
    }
    // After every click all three switches are looked at. After the click on Y, for example, Y
    // must be on while X, on a moment before, and Z are off, in the parameters as well as in the
    // buttons.
    for (const auto& [name, widget] : switches) {
        QtDialogTableChecks::ClickButton(Child<QAbstractButton>(qt, widget));
        for (const auto& [other, otherWidget] : switches) {
            // One side is made a std::string so that the names are compared by their text and not
            // by the addresses of the literals.
            const bool clicked = std::string(otherWidget) == widget;
            EXPECT_EQ(Value(other)->GetBool(), clicked) << "after " << widget << ": " << otherWidget;
            EXPECT_EQ(Child<QAbstractButton>(qt, otherWidget)->isChecked(), clicked)
                << "after " << widget << ": " << otherWidget;
        }
    }
}

// Focus runs through the groups in the order the form made them: Mapping,
// Morphing, Input; in Input the move options before the directions, the
// radii last.
TEST_F(MorphingDialogTest, KeyboardFocusFollowsTheOrderOfCreation)
{
    CmdDlgMorphing* qt = OpenMorphing();
    ASSERT_NE(qt, nullptr);
    // Tab passes over what is off; here every widget is on.
    for (const auto& row : MorphingTable().rows) {
        // Value() serves the rows that hold a value. For a selection row it gives null, and the
        // parameter is then taken from the group and cast to the selection type, since enabled and
        // visible have to be set on both sorts.
        if (HevKrParUIValue* value = Value(row.name)) {
            value->SetEnabled(true);
            value->SetVisible(true);
        } else if (auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HevKrWString(row.name)).Get())) {
            input->SetEnabled(true);
            input->SetVisible(true);
        }
    }
    // These fourteen names are the widgets of the table's fourteen rows in another order. A newly
    // bound widget that takes focus needs its place here as well.
    QtDialogTableChecks::ExpectFocusOrder(
        qt, {"selectionBoxMappingReference", "selectionBoxMappingTarget", "checkButtonTranslate", "checkButtonTransform",
             "selectionBoxReference", "selectionBoxTarget", "checkButtonSwitchUV", "selectionBoxInput", "checkButtonMove",
             "comboBoxMove", "checkButtonDirectionX", "checkButtonDirectionY", "checkButtonDirectionZ",
             "checkButtonKeepRadii"});
}

TEST_F(MorphingDialogTest, FOneOpensTheDialogsClassNameAndItsGeometryIsStoredUnderIt)
{
    CmdDlgMorphing* qt = OpenMorphing();
    ASSERT_NE(qt, nullptr);
    // One name serves as the help page and as the key of the stored geometry, so renaming the
    // dialog touches both.
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, QStringLiteral("CmdDlgMorphing"));
}

// The mapping's plain check boxes carry no parameter help.
TEST_F(MorphingDialogTest, WhatsThisOnEachBoundWidgetOpensItsParametersAnchor)
{
    CmdDlgMorphing* qt = OpenMorphing();
    ASSERT_NE(qt, nullptr);
    ConstructionDialogs::ExpectWhatsThisOpensEachName(qt, MorphingTable());
}

TEST_F(MorphingDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgMorphing* qt = OpenMorphing();
    ASSERT_NE(qt, nullptr);
    // The picture is taken at a fixed size, larger than the designed 230 by 450, so it does not
    // depend on the size the dialog happens to open with.
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgMorphing", QSize(340, 470));
}

// Every text of the form and both move items are in the German catalogue;
// with it the groups and items read German.
TEST_F(MorphingDialogTest, TheFormHasItsTextsAndItemsInGerman)
{
    // The widget list supplies the captions. The texts of the combo box items are not part of it
    // and are therefore passed separately.
    ConstructionDialogs::ExpectGermanCatalogueOfForm("CmdDlgMorphing", MorphingWidgets(),
                                                     {"Pure Inputs", "Including Parents"});
    // Installed before the dialog is made, because the form looks up its translations while it is
    // being set up.
    QtGermanCatalogue::ShippedCatalogue german;
    EXPECT_TRUE(german.installed());
    auto* qt = OpenOver<CmdDlgMorphing>("CmdDlgMorphing", WrittenGroup(MorphingTable()).Group());
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(Child<QGroupBox>(qt, "groupBoxMapping")->title(), "Abbildung");
    EXPECT_EQ(Child<QAbstractButton>(qt, "checkButtonKeepRadii")->text(), "Radien halten");
    auto* combo = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxMove");
    ASSERT_NE(combo, nullptr);
    // An assert, because the lines below read the item at index 1.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "Mit übergeordneten");
    // Only the text is translated. The value behind the item stays 1, so the choice writes the
    // same number in either language.
    EXPECT_EQ(combo->itemData(1).toInt(), 1);
    // Lets the dialog go while the catalogue is still there: `german` is a local and ends only
    // after this call.
    ReleaseLastOver();
}

TEST_F(MorphingDialogTest, ANameMissingFromTheGroupDisablesItsWidgetAndIsReportedOnce)
{
    ExpectEachNameMissingAlone(MorphingTable());
}

// A selection box shows every pick of a long list, one row each, and its
// placeholder again once the list is emptied.
TEST_F(MorphingDialogTest, TheInputBoxShowsALongListOfPicksAndAnEmptyOne)
{
    CmdDlgMorphing* qt = OpenMorphing();
    ASSERT_NE(qt, nullptr);
    auto* box = Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxInput");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->model(), nullptr);
    // An empty selection still has one row, the placeholder. A count of 1 alone could also mean a
    // single pick, so the text is read too.
    EXPECT_EQ(box->model()->rowCount(), 1);
    EXPECT_EQ(box->model()->index(0, 0).data().toString(), "No Selection");
    auto* geometry = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HevKrWString(u"Geometry")).Get());
    ASSERT_NE(geometry, nullptr);
    constexpr int kPicks = 400;
    // Each line gets its own y, from (0, 0, 0) to (10, 0, 0) for the first up to (0, 399, 0) to
    // (10, 399, 0) for the last, so no two picks are the same object.
    for (int i = 0; i < kPicks; ++i) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(AddLine(ON_3dPoint(0, i, 0), ON_3dPoint(10, i, 0))).Get());
        geometry->AddBRepAccess(item.Get());
    }
    {
        // One change is posted for the whole list after it is filled, not one for each pick. The
        // extra reference keeps the group alive while the change is handled and is given up at the
        // end of the block.
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(geometry, 0, 0, 0, false);
    }
    // Exactly as many rows as picks: the placeholder row has to be gone, or the count would be
    // 401.
    EXPECT_EQ(box->model()->rowCount(), kPicks);
    EXPECT_FALSE(box->model()->index(kPicks - 1, 0).data().toString().isEmpty());
    geometry->RemoveAllBRepAccesses();
    {
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(geometry, 0, 0, 0, false);
    }
    EXPECT_EQ(box->model()->rowCount(), 1);
    EXPECT_EQ(box->model()->index(0, 0).data().toString(), "No Selection");
}

// A switch of another kind (an integer where a boolean belongs) is reported
// and never written; the group released before its dialog leaves nothing
// behind that a later change could reach.
TEST_F(MorphingDialogTest, AValueOfAnotherKindIsReportedAndTheGroupMayGoFirst)
{
    // The group is written without "KeepRadii", so that the next line can add that name itself
    // with the integer kind.
    CmdDlgHand::HandGroup& group = WrittenGroup(MorphingTable(), u"KeepRadii");
    HevKrParUIValue* radii = group.AddValue(u"KeepRadii", HevKrParKindInt);
    // A boolean written into this parameter would leave 0 or 1, so finding 3 at the end shows that
    // nothing was written.
    radii->SetInt(3);
    auto* qt = OpenOver<CmdDlgMorphing>("CmdDlgMorphing", group.Group());
    ASSERT_NE(qt, nullptr);
    // Asserted because front() on an empty list is undefined.
    ASSERT_EQ(QtDialogCommandTest::MissingReports().size(), 1u);
    EXPECT_EQ(QtDialogCommandTest::MissingReports().front().name, "KeepRadii");
    auto* button = Child<QAbstractButton>(qt, "checkButtonKeepRadii");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    // Disabling a button stops the user but not a call from code: setChecked() still toggles it
    // and sends its signal. The unchanged 3 below therefore shows that no binding listens, which
    // the disabled state alone would not.
    button->setChecked(!button->isChecked());
    EXPECT_EQ(radii->GetInt(), 3);

    // The group goes before the dialog: the widgets stay harmless.
    DropGroupsBeforeDialogs();
    // `group` and `radii` must not be touched from here on, so the widgets are only worked and no
    // value is read. The three stand for three sorts of binding in the table: check button, plain
    // check box and combo box.
    QtDialogTableChecks::ClickButton(Child<QAbstractButton>(qt, "checkButtonDirectionX"));
    QtDialogTableChecks::ClickButton(Child<QAbstractButton>(qt, "checkButtonTranslate"));
    Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxMove")->setCurrentIndex(1);

    // The running command's dialog goes with the event loop when released.
    CmdDlgMorphing* running = OpenMorphing();
    ASSERT_NE(running, nullptr);
    // A QPointer turns null when its object is destroyed, so the end of the dialog can be tested
    // without touching freed memory.
    QPointer<CmdDlgMorphing> alive(running);
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"RynMorphing"), true);
    zh::App::RunIdle();
    m_command.Reset();
    // An object given to deleteLater() is destroyed only when its deferred delete event is
    // delivered, and outside a running event loop that has to be asked for by its type. The null
    // receiver means the events of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the released dialog went with the event loop";
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(MorphingDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    // This test has no fixture, so it sets up the application itself before Qt is used.
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(MorphingTable());
}

}  // namespace morphing_dialog_test
