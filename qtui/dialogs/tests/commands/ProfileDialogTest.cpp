// The profile sweep's Qt dialog made by the full factory when the profile
// command starts, over the real controller's group: the form as designed
// (object names, classes, captions, rows, items with their values, size
// policies, focus order), every bound name found with the kind its binding
// needs, edits written both ways, the combo boxes chosen by value, the
// collapsible groups writing their tab parameters, help and settings by the
// class name, its golden picture, and a group with a name missing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "interaction/dialogs/RynProfileCmd.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "qtui/dialogs/CmdDlgProfile.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

using CmdDlgBindings::ComboItem;
using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using QtDialogCommandTest::MissingReports;
using QtDialogCommandTest::QtDialogOf;

// The binding table, in the order the dialog binds, written from the
// dialog's design.
const DialogTable& ProfileTable()
{
    // Built on the first call and kept for the whole run, so the tests may hold references to its
    // rows. The combo items stand in list order, not in order of value: the third item of
    // "comboBoxAdjust" is "Normal Weak" with the value 4. The tests compare item i of the box with
    // item i here, so moving an entry changes what they demand. The same rows drive the binding,
    // focus, help and missing-name tests, so a new binding needs just one new row here.
    static const DialogTable table{
        "CmdDlgProfile",
        u"RynProfile",
        {
            {u"ProfileInput", "selectionBoxProfile1", Need::Selection, Kind::Selection},
            {u"GuideInput", "selectionBoxGuide", Need::Selection, Kind::Selection},
            {u"GuideSupportInput", "selectionBoxGuideSurface", Need::Selection, Kind::Selection},
            {u"ProfileInputEnd", "selectionBoxProfile2", Need::Selection, Kind::Selection},
            {u"ProfileRotation", "doubleSpinBoxRotationB", Need::Double, Kind::Double},
            {u"ProfileRotationEnd", "doubleSpinBoxRotationE", Need::Double, Kind::Double},
            {u"OrderTypeProfile", "comboBoxProfileOrder", Need::Int, Kind::Combo, 0, {{0, "Fix"}, {1, "Profile"}}},
            {u"OrderProfile", "spinBoxProfileOrder", Need::Int, Kind::Integer},
            {u"ProfileStartContinuity", "comboBoxProfileCont", Need::Int, Kind::Combo, 0,
             {{-1, "---"}, {0, "G0"}, {1, "G1"}, {2, "G2"}, {3, "G3"}}},
            {u"OrderTypeSpine", "comboBoxGuideOrder", Need::Int, Kind::Combo, 0, {{0, "Fix"}, {1, "Guide"}}},
            {u"OrderSpine", "spinBoxGuideOrder", Need::Int, Kind::Integer},
            {u"ProfileGuideContinuity", "comboBoxGuideCont", Need::Int, Kind::Combo, 0,
             {{0, "G0"}, {1, "G1"}, {2, "G2"}}},
            {u"MovingFrameType", "comboBoxAdjust", Need::Int, Kind::Combo, 0,
             {{0, "Fix"}, {2, "Tangent Weak"}, {4, "Normal Weak"}, {1, "Tangent"}, {3, "Normal"}, {5, "Both"}}},
            {u"ProfilePositioning", "groupBoxPosition", Need::Bool, Kind::Extend},
            // A checkable push button with parameter help: no kind of the shared
            // checks stands for it, so its own test checks it.
            {u"ProfPlaneRotate180", "pushButtonRotate", Need::Bool},
            {u"ProfPlaneInvert", "toolButtonInvert", Need::Bool, Kind::ToolCheck},
            {u"Guide2Tab", "groupBoxGuide2", Need::Bool, Kind::Extend},
            {u"Guide2Input", "selectionBoxGuide2", Need::Selection, Kind::Selection},
            {u"Guide2SupportInput", "selectionBoxSurface2", Need::Selection, Kind::Selection},
            {u"TrimProfile", "toolButtonTrim", Need::Bool, Kind::ToolCheck},
            {u"ProfileGuideScaling", "checkButtonGuide2Scaling", Need::Bool, Kind::Check},
            {u"ProfileScalingType", "comboBoxGuide2Scaling", Need::Int, Kind::Combo, 0,
             {{3, "Extrapolate"}, {2, "2D"}, {1, "3D"}, {4, "Blend"}}},
            {u"ExtensionTab", "groupBoxExtension", Need::Bool, Kind::Extend},
            {u"ExtrapolateProfile", "checkButtonExtensionProfile", Need::Bool, Kind::Check},
            {u"ExtrapolateSpine", "checkButtonExtensionGuide", Need::Bool, Kind::Check},
            {u"ProfileExtrapolation", "doubleSpinBoxExtensionProfile", Need::Double, Kind::Double},
            {u"SpineExtrapolation", "doubleSpinBoxExtensionGuide", Need::Double, Kind::Double},
            {u"PipeTab", "groupBoxPipe", Need::Bool, Kind::Extend},
            {u"ProfileRadiusEnd", "checkButtonPipeE", Need::Bool, Kind::Check},
            {u"ProfileRadiusB", "doubleSpinBoxPipeB", Need::Double, Kind::Double},
            {u"ProfileRadiusE", "doubleSpinBoxPipeE", Need::Double, Kind::Double},
            {u"PipeAngle", "doubleSpinBoxPipeAngle", Need::Double, Kind::Double},
        }};
    return table;
}

// The form's widgets in the order the form makes them.
const std::vector<QtFormTable::FormWidget>& ProfileFormWidgets()
{
    // Wider than the binding table: labels, the tab widget and both pages are listed too, though
    // no parameter belongs to them. The columns are object name, class, caption and tool tip. The
    // order is that of creation, which is why "checkButtonGuide2Scaling" comes before "label_6"
    // although its row lies further down in the layout.
    static const std::vector<QtFormTable::FormWidget> widgets = {
        {"tabWidget", "ZorUiQt::ZorTabWidget", nullptr, nullptr},
        {"tab", "QWidget", nullptr, nullptr},
        {"label", "ZorUiQt::ZorLabel", "Profile", nullptr},
        {"selectionBoxProfile1", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
        {"comboBoxProfileOrder", "ZorUiQt::ZorComboBoxInt", nullptr, nullptr},
        {"spinBoxProfileOrder", "ZorUiQt::ZorSpinBox", nullptr, nullptr},
        {"comboBoxProfileCont", "ZorUiQt::ZorComboBoxInt", nullptr, nullptr},
        {"label_2", "ZorUiQt::ZorLabel", "Guide", nullptr},
        {"selectionBoxGuide", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
        {"comboBoxGuideOrder", "ZorUiQt::ZorComboBoxInt", nullptr, nullptr},
        {"spinBoxGuideOrder", "ZorUiQt::ZorSpinBox", nullptr, nullptr},
        {"comboBoxGuideCont", "ZorUiQt::ZorComboBoxInt", nullptr, nullptr},
        {"label_5", "ZorUiQt::ZorLabel", "Surface", nullptr},
        {"selectionBoxGuideSurface", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
        {"label_3", "ZorUiQt::ZorLabel", "2nd Profile", nullptr},
        {"selectionBoxProfile2", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
        {"label_8", "ZorUiQt::ZorLabel", "Rotate B", nullptr},
        {"doubleSpinBoxRotationB", "ZorUiQt::ZorDoubleSpinBox", nullptr, "Begin"},
        {"label_9", "ZorUiQt::ZorLabel", "Rotate E", nullptr},
        {"doubleSpinBoxRotationE", "ZorUiQt::ZorDoubleSpinBox", nullptr, "End"},
        {"label_11", "ZorUiQt::ZorLabel", "Adjust", nullptr},
        {"comboBoxAdjust", "ZorUiQt::ZorComboBoxInt", nullptr, nullptr},
        {"groupBoxPosition", "ZorUiQt::ZorExtendContainer", "Position", nullptr},
        {"label_4", "ZorUiQt::ZorLabel", "Profile", nullptr},
        {"pushButtonRotate", "ZorUiQt::ZorPushButton", "Rotate", nullptr},
        {"toolButtonInvert", "ZorUiQt::ZorToolButton", nullptr, "Invert"},
        {"tab_2", "QWidget", nullptr, nullptr},
        {"groupBoxGuide2", "ZorUiQt::ZorExtendContainer", "2nd Guide", nullptr},
        {"label_10", "ZorUiQt::ZorLabel", "Guide", nullptr},
        {"selectionBoxGuide2", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
        {"checkButtonGuide2Scaling", "ZorUiQt::ZorCheckButton", "Scaling", nullptr},
        {"comboBoxGuide2Scaling", "ZorUiQt::ZorComboBoxInt", nullptr, nullptr},
        {"label_6", "ZorUiQt::ZorLabel", "Surface", nullptr},
        {"selectionBoxSurface2", "ZorUiQt::ZorSelectionBox", nullptr, "1"},
        {"toolButtonTrim", "ZorUiQt::ZorToolButton", nullptr, "Trim Surfaces"},
        {"groupBoxExtension", "ZorUiQt::ZorExtendContainer", "Extend", ""},
        {"checkButtonExtensionProfile", "ZorUiQt::ZorCheckButton", "Profile", nullptr},
        {"doubleSpinBoxExtensionProfile", "ZorUiQt::ZorDoubleSpinBox", nullptr, nullptr},
        {"checkButtonExtensionGuide", "ZorUiQt::ZorCheckButton", "Guide", nullptr},
        {"doubleSpinBoxExtensionGuide", "ZorUiQt::ZorDoubleSpinBox", nullptr, nullptr},
        {"groupBoxPipe", "ZorUiQt::ZorExtendContainer", "Pipe", ""},
        {"label_13", "ZorUiQt::ZorLabel", "Begin", nullptr},
        {"doubleSpinBoxPipeB", "ZorUiQt::ZorDoubleSpinBox", nullptr, nullptr},
        {"checkButtonPipeE", "ZorUiQt::ZorCheckButton", "End", nullptr},
        {"doubleSpinBoxPipeE", "ZorUiQt::ZorDoubleSpinBox", nullptr, nullptr},
        {"label_16", "ZorUiQt::ZorLabel", "Angle", nullptr},
        {"doubleSpinBoxPipeAngle", "ZorUiQt::ZorDoubleSpinBox", nullptr, nullptr},
    };
    return widgets;
}

// Runs the real command, so the group behind the dialog is the controller's own with whatever it
// enables, hides or limits. A test first calls Start, then reaches a parameter through Open or
// Value and its widget through Child, changes one side and looks at the other.
class QtProfileDialogTest : public QtDialogCommandTest::QtCommandDialogFixture<RynProfileCmd> {
protected:
    // The order matters: the command is ended while m_command still refers to it, idle work left
    // over from ending it runs next, then the reference is dropped, and the base class cleans up
    // last. Dropping the reference first could leave the idle work with a command that is already
    // gone.
    void TearDown() override
    {
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"RynXProfile"), true);
        zh::App::RunIdle();
        m_command.Reset();
        QtCommandDialogFixture::TearDown();
    }

    // Gives null when the command did not start or when its dialog is not a CmdDlgProfile, so each
    // test asserts the result before using it. The command stays in m_command, which TearDown
    // releases.
    CmdDlgProfile* Start()
    {
        m_command = StartWith<RynProfileCmd>(u"RynXProfile", m_factory);
        return m_command ? QtDialogOf<CmdDlgProfile>(m_command->GetDialog()) : nullptr;
    }
    // The value of the name, enabled and shown, so that its widget takes
    // the user's edits whatever the controller decided for the empty input.
    HevKrParUIValue* Open(const char16_t* name) const
    {
        // A missing name is recorded with ADD_FAILURE and answered with null, because the ASSERT
        // macros of Google Test return without a value and cannot stand in a function that returns
        // one.
        HevKrParUIValue* value = Value(name);
        if (value == nullptr) {
            ADD_FAILURE() << CmdDlgBindings::Utf8(name) << " is not in the group";
            return nullptr;
        }
        value->SetEnabled(true, true);
        value->SetVisible(true);
        return value;
    }
    // Looks through all descendants for an object that has this name and is also a W, so asking
    // for a base class such as QSpinBox finds the derived widget too. A miss is recorded here and
    // null is returned; a caller that goes on to use the pointer has to stop by itself.
    template <class W>
    static W* Child(const QWidget* qt, const char* name)
    {
        W* found = qt->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Chooses the item at the position in the list with the keyboard, as a
    // person does: first item, then down.
    static void ChooseByKeys(ZorUiQt::ZorComboBoxInt* box, int position)
    {
        // Home makes the start independent of the current item, and each Down moves on by one:
        // position 4 is Home and four times Down, which ends at index 4. The items in between
        // become current on the way, so only the value at the end says anything. If the box
        // already stands on the first item, position 0 changes nothing.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < position; ++i) QTest::keyClick(box, Qt::Key_Down);
    }
};

TEST_F(QtProfileDialogTest, TheCommandShowsTheProfileDialogWithItsTwoPages)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr) << "the command asks for \"CmdDlgProfile\" and the full registry makes it";
    // The command's dialog object is asked from two sides: Start took the Qt widget from it, and
    // here it must also be the profile's own definition class, which reports that a Qt dialog is
    // attached.
    auto* definition = dynamic_cast<RynProfileDlg*>(m_command->GetDialog());
    ASSERT_NE(definition, nullptr);
    EXPECT_TRUE(definition->HasQtDialog());
    EXPECT_EQ(qt->objectName(), "CmdDlgProfile");
    // findChild looks at descendants only, never at the object it is called on. A hit therefore
    // means that the form's content widget inside the dialog carries the same name as the dialog
    // around it.
    auto* content = qt->findChild<QWidget*>("CmdDlgProfile");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    auto* tabs = Child<QTabWidget>(qt, "tabWidget");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->widget(0)->objectName(), "tab");
    EXPECT_EQ(tabs->tabText(0), "Profile");
    EXPECT_EQ(tabs->widget(1)->objectName(), "tab_2");
    EXPECT_EQ(tabs->tabText(1), "Options");
    EXPECT_EQ(tabs->currentIndex(), 0);
    // OK, Cancel, Apply.
    EXPECT_NE(qt->okButton(), nullptr);
    EXPECT_NE(qt->cancelButton(), nullptr);
    EXPECT_NE(qt->applyButton(), nullptr);
}

TEST_F(QtProfileDialogTest, TheFormHoldsItsWidgetsWithTheirClassesAndCaptions)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    QtFormTable::ExpectWidgets(qt, ProfileFormWidgets());
    // These two buttons have no caption in the widget list, just a tool tip, so the icon is what
    // tells the user what they do. A missing icon resource would leave them blank without any
    // other check noticing.
    auto* invert = Child<QToolButton>(qt, "toolButtonInvert");
    auto* trim = Child<QToolButton>(qt, "toolButtonTrim");
    ASSERT_TRUE(invert && trim);
    EXPECT_FALSE(invert->icon().isNull());
    EXPECT_FALSE(trim->icon().isNull());
    // No widget of the form carries a range of its own: before the binding
    // a fresh spin box runs from 0 to 99, and the bound one shows the
    // parameter's.
    for (const char* name : {"spinBoxProfileOrder", "spinBoxGuideOrder"}) {
        auto* box = Child<QSpinBox>(qt, name);
        ASSERT_NE(box, nullptr);
        // The name is turned into a std::string because == on two const char pointers would
        // compare addresses, not letters. The expected limits are read from the controller's
        // parameter and not written here, so a changed order range in the controller does not
        // break this test.
        const HevKrParUIValue* value =
            Value(std::string(name) == "spinBoxProfileOrder" ? u"OrderProfile" : u"OrderSpine");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(box->minimum(), int(value->GetMinimum())) << name;
        EXPECT_EQ(box->maximum(), int(value->GetMaximum())) << name;
    }
}

TEST_F(QtProfileDialogTest, TheRowsOfEveryFormLayoutAreThoseOfTheDesign)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    using CmdDlgHand::ExpectFormRows;
    using CmdDlgHand::LayoutItems;
    using CmdDlgHand::NamedLayout;
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "verticalLayout")), QStringList{"tabWidget"});
    // Each entry holds the row, the label's name and the field's name; a fourth name stands for an
    // item across both columns, as "groupBoxPosition" in row 7. The last argument is the number of
    // rows, 8 for the rows 0 to 7, so an extra row fails too. A field that is itself a layout
    // appears under the layout's name, and its contents are checked separately below.
    ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayoutProfileTab")),
                   {{0, "label", "horizontalLayout_5"},
                    {1, "label_2", "horizontalLayout"},
                    {2, "label_5", "selectionBoxGuideSurface"},
                    {3, "label_3", "selectionBoxProfile2"},
                    {4, "label_8", "doubleSpinBoxRotationB"},
                    {5, "label_9", "doubleSpinBoxRotationE"},
                    {6, "label_11", "comboBoxAdjust"},
                    {7, nullptr, nullptr, "groupBoxPosition"}},
                   8);
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "horizontalLayout_5")),
              (QStringList{"selectionBoxProfile1", "comboBoxProfileOrder", "spinBoxProfileOrder",
                           "comboBoxProfileCont"}));
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "horizontalLayout")),
              (QStringList{"selectionBoxGuide", "comboBoxGuideOrder", "spinBoxGuideOrder", "comboBoxGuideCont"}));
    auto* position = qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayoutPosition"));
    ExpectFormRows(position, {{0, "label_4", "horizontalLayout_9"}}, 1);
    ASSERT_NE(position, nullptr);
    // A layout whose margins are not set takes them from the style. Zero on all four sides
    // therefore has to come from the form, and it keeps the contents flush with the group around
    // them.
    EXPECT_EQ(position->contentsMargins(), QMargins(0, 0, 0, 0));
    QLayout* buttons = NamedLayout(qt, "horizontalLayout_9");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->sizeConstraint(), QLayout::SetFixedSize);
    EXPECT_EQ(LayoutItems(buttons), (QStringList{"pushButtonRotate", "toolButtonInvert"}));

    // The spacer has to stay last: free height then gathers below the three groups instead of
    // between them when some are collapsed.
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "verticalLayout_2")),
              (QStringList{"groupBoxGuide2", "groupBoxExtension", "groupBoxPipe", "<spacer>"}));
    // Row 2 of the second guide stays empty.
    ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayout2ndGuide")),
                   {{0, "label_10", "selectionBoxGuide2"},
                    {1, "label_6", "horizontalLayout_4"},
                    {2, "", ""},
                    {3, "checkButtonGuide2Scaling", "comboBoxGuide2Scaling"}},
                   4);
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "horizontalLayout_4")),
              (QStringList{"selectionBoxSurface2", "toolButtonTrim"}));
    auto* extend = qobject_cast<QFormLayout*>(NamedLayout(qt, "layoutAliginExtend"));
    ExpectFormRows(extend,
                   {{0, "checkButtonExtensionProfile", "doubleSpinBoxExtensionProfile"},
                    {1, "checkButtonExtensionGuide", "doubleSpinBoxExtensionGuide"}},
                   2);
    auto* pipe = qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayoutPipe"));
    ExpectFormRows(pipe,
                   {{0, "label_13", "doubleSpinBoxPipeB"},
                    {1, "checkButtonPipeE", "doubleSpinBoxPipeE"},
                    {2, "label_16", "doubleSpinBoxPipeAngle"}},
                   3);
    // Both pointers come from a cast that gives null when the name is missing or belongs to
    // another kind of layout, so they are checked before their margins are read.
    ASSERT_TRUE(extend && pipe);
    EXPECT_EQ(extend->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(pipe->contentsMargins(), QMargins(0, 0, 0, 0));
}

TEST_F(QtProfileDialogTest, TheSizePoliciesAreThoseOfTheDesign)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    using P = QSizePolicy;
    // Name, horizontal policy, vertical policy and horizontal stretch of the widgets whose policy
    // is part of the design. In a horizontal layout, spare width is shared by stretch: the
    // selection box and the order combo box beside it both have 1, so they grow by equal parts.
    // The check buttons stand in the label column of their rows and may expand in height to fill
    // the row.
    const struct {
        const char* name;
        P::Policy horizontal;
        P::Policy vertical;
        int horizontalStretch;
    } rows[] = {
        {"selectionBoxProfile1", P::Preferred, P::Preferred, 1},
        {"comboBoxProfileOrder", P::Preferred, P::Fixed, 1},
        {"selectionBoxGuide", P::Preferred, P::Preferred, 1},
        {"comboBoxGuideOrder", P::Preferred, P::Fixed, 1},
        {"label_4", P::Preferred, P::Preferred, 0},
        {"checkButtonGuide2Scaling", P::Minimum, P::Expanding, 0},
        {"checkButtonExtensionProfile", P::Minimum, P::Expanding, 0},
        {"checkButtonExtensionGuide", P::Minimum, P::Expanding, 0},
        {"checkButtonPipeE", P::Minimum, P::Expanding, 0},
    };
    for (const auto& row : rows) {
        auto* widget = Child<QWidget>(qt, row.name);
        ASSERT_NE(widget, nullptr);
        // EXPECT lets the loop go on, so one run lists every policy that differs, with the
        // widget's name. The vertical stretch is 0 for all rows and so has no column of its own.
        EXPECT_EQ(widget->sizePolicy().horizontalPolicy(), row.horizontal) << row.name;
        EXPECT_EQ(widget->sizePolicy().verticalPolicy(), row.vertical) << row.name;
        EXPECT_EQ(widget->sizePolicy().horizontalStretch(), row.horizontalStretch) << row.name;
        EXPECT_EQ(widget->sizePolicy().verticalStretch(), 0) << row.name;
    }
}

TEST_F(QtProfileDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    // Start leaves the group as the controller built it, and nothing is opened or set first. The
    // comparison is therefore between the table and the real parameters, and a parameter renamed
    // or given another kind in the controller shows here.
    QtDialogTableChecks::ExpectGroupOfTable(Group(), qt, ProfileTable());
}

TEST_F(QtProfileDialogTest, EveryComboBoxOffersItsItemsWithTheirValuesInListOrder)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    for (const CmdDlgBindings::Row& row : CmdDlgBindings::CombosOf(ProfileTable().rows)) {
        auto* box = Child<ZorUiQt::ZorComboBoxInt>(qt, row.widget);
        ASSERT_NE(box, nullptr);
        // The count is asserted before the items are compared, since the loop runs over the box
        // and indexes the table's list with the same number. With more items in the box than in
        // the table it would read past the end.
        ASSERT_EQ(box->count(), int(row.items.size())) << row.widget;
        for (int i = 0; i < box->count(); ++i) {
            EXPECT_EQ(box->itemText(i), QString::fromUtf8(row.items[i].text)) << row.widget << " item " << i;
            EXPECT_EQ(box->itemData(i).toInt(), row.items[i].value) << row.widget << " item " << i;
        }
    }
}

// The adjustment's values do not follow its list: a value selects the item
// that carries it and a chosen item writes its own value.
TEST_F(QtProfileDialogTest, TheAdjustmentIsChosenByValueNotByPosition)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    auto* adjust = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxAdjust");
    HevKrParUIValue* frame = Open(u"MovingFrameType");
    ASSERT_TRUE(adjust && frame);
    // The list carries the values 0, 2, 4, 1, 3, 5. The value 2 sits at index 1, "Tangent Weak"; a
    // binding that took the value for an index would show "Normal Weak" instead.
    frame->SetInt(2);
    EXPECT_EQ(adjust->currentText(), "Tangent Weak");
    EXPECT_EQ(adjust->currentIndex(), 1);
    // Index 4 carries the value 3, so a binding that wrote the position would store 4, which
    // belongs to "Normal Weak".
    ChooseByKeys(adjust, 4);
    EXPECT_EQ(adjust->currentText(), "Normal");
    EXPECT_EQ(frame->GetInt(), 3) << "\"Normal\" is the fifth item and writes 3";
    // A value without an item keeps the current item.
    frame->SetInt(7);
    // QComboBox::findData gives -1 for the 7, and making -1 the current index would empty the box.
    // The old text still standing shows that the binding leaves the box alone when no item fits.
    EXPECT_EQ(adjust->currentText(), "Normal");
}

TEST_F(QtProfileDialogTest, ExtrapolateWritesThreeAndTheScalingNeverOffersZero)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    auto* scaling = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxGuide2Scaling");
    HevKrParUIValue* type = Open(u"ProfileScalingType");
    ASSERT_TRUE(scaling && type);
    // The values run 3, 2, 1, 4 down the list, so 1 selects the third item. Starting there makes
    // the next step a real change: had the box already stood on its first item, the Home key would
    // move nothing and write nothing.
    type->SetInt(1);
    EXPECT_EQ(scaling->currentText(), "3D");
    ChooseByKeys(scaling, 0);
    EXPECT_EQ(scaling->currentText(), "Extrapolate");
    EXPECT_EQ(type->GetInt(), 3);
    // findData answers -1 when no item carries the value. The first item of this box writes 3, so
    // neither choosing nor searching ever leads to 0.
    EXPECT_EQ(scaling->findData(0), -1);
}

TEST_F(QtProfileDialogTest, OnlyTheProfileContinuityOffersNoneAndOnlyItOffersG3)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    auto* profile = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxProfileCont");
    auto* guide = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxGuideCont");
    ASSERT_TRUE(profile && guide);
    // Should no item carry -1, findData gives -1 as an index and itemText returns an empty text
    // for it, so the comparison simply fails and nothing is read out of range.
    EXPECT_EQ(profile->itemText(profile->findData(-1)), "---");
    EXPECT_EQ(profile->findText("G3"), profile->findData(3));
    EXPECT_EQ(guide->findText("---"), -1);
    EXPECT_EQ(guide->findText("G3"), -1);
    EXPECT_EQ(guide->findData(-1), -1);
    HevKrParUIValue* start = Open(u"ProfileStartContinuity");
    ASSERT_NE(start, nullptr);
    // In this box each value is one less than its position: -1 stands at index 0 and 2 at index 3.
    // Choosing position 3 must therefore write 2, and going back to position 0 must write -1, not
    // 0.
    start->SetInt(-1);
    EXPECT_EQ(profile->currentText(), "---");
    ChooseByKeys(profile, 3);
    EXPECT_EQ(start->GetInt(), 2);
    ChooseByKeys(profile, 0);
    EXPECT_EQ(start->GetInt(), -1);
}

// Collapsing or expanding each group writes its own parameter; the first
// page's group shows a check box, those of the second page their arrows.
TEST_F(QtProfileDialogTest, TheCollapsibleGroupsWriteTheirTabParameters)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    using Mode = ZorUiQt::ZorExtendContainer::ExtendContainerMode;
    // One row for each collapsible group: the container, the parameter that holds its open state
    // and the header it shows. A group in arrow mode is still worked through headerCheckBox, so
    // the same clicks serve all four.
    const struct {
        const char* widget;
        const char16_t* name;
        Mode mode;
    } groups[] = {
        {"groupBoxPosition", u"ProfilePositioning", Mode::CheckMode},
        {"groupBoxGuide2", u"Guide2Tab", Mode::FixedArrowMode},
        {"groupBoxExtension", u"ExtensionTab", Mode::FixedArrowMode},
        {"groupBoxPipe", u"PipeTab", Mode::FixedArrowMode},
    };
    auto* tabs = Child<QTabWidget>(qt, "tabWidget");
    ASSERT_NE(tabs, nullptr);
    for (const auto& g : groups) {
        auto* container = Child<ZorUiQt::ZorExtendContainer>(qt, g.widget);
        HevKrParUIValue* value = Open(g.name);
        ASSERT_TRUE(container && value);
        EXPECT_EQ(container->extendMode(), g.mode) << g.widget;
        // The page that holds the group is made current first, so that its header is not on a
        // hidden page when the mouse click arrives.
        tabs->setCurrentWidget(std::string(g.widget) == "groupBoxPosition" ? tabs->widget(0) : tabs->widget(1));
        // Fixes the starting point, since the controller may have either state at the start. From
        // open, the first click must store false and the second true; from closed, both
        // expectations would be turned round.
        value->SetBool(true);
        EXPECT_TRUE(container->extended()) << g.widget << " shows the parameter";
        QTest::mouseClick(container->headerCheckBox(), Qt::LeftButton);
        EXPECT_FALSE(value->GetBool()) << g.widget << " collapsed";
        QTest::mouseClick(container->headerCheckBox(), Qt::LeftButton);
        EXPECT_TRUE(value->GetBool()) << g.widget << " expanded";
    }
}

TEST_F(QtProfileDialogTest, TheRotateButtonStaysDownWhileTheProfilePlaneIsTurned)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    // Asked for as a plain QPushButton, which is enough here: the test needs only its checkable
    // state. The class the form really uses is checked with the widget list.
    auto* rotate = Child<QPushButton>(qt, "pushButtonRotate");
    HevKrParUIValue* turned = Open(u"ProfPlaneRotate180");
    ASSERT_TRUE(rotate && turned);
    EXPECT_TRUE(rotate->isCheckable());
    // A click toggles a checkable button, so the test begins from a known false. If the controller
    // had left the parameter true, the click would switch the turn off.
    turned->SetBool(false);
    EXPECT_FALSE(rotate->isChecked());
    QTest::mouseClick(rotate, Qt::LeftButton);
    EXPECT_TRUE(turned->GetBool());
    EXPECT_TRUE(rotate->isChecked());
    turned->SetBool(false);
    EXPECT_FALSE(rotate->isChecked()) << "a change from elsewhere shows";
}

// Both ways over every value binding, each on its page with the groups
// that hold it open.
TEST_F(QtProfileDialogTest, EveryValueBindingFollowsItsParameterBothWays)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    HevKrParUI* group = Group();
    auto* tabs = Child<QTabWidget>(qt, "tabWidget");
    ASSERT_TRUE(group && tabs);
    // Unlike most tests here this one shows the dialog, because the rows are edited through their
    // widgets and a widget that was never shown may not take focus or keys as it does for a user.
    qt->show();
    for (const CmdDlgBindings::Row& row : ProfileTable().rows) {
        auto* widget = Child<QWidget>(qt, row.widget);
        ASSERT_NE(widget, nullptr);
        // The page is found by ancestry and not kept in the table: whatever does not lie below the
        // first page has to be on the second, as the form has two.
        tabs->setCurrentWidget(tabs->widget(0)->isAncestorOf(widget) ? tabs->widget(0) : tabs->widget(1));
        // Repeated for every row, because the four group parameters are rows themselves: after
        // such a row has been edited both ways its group may be left collapsed, and the widgets
        // inside it come later in the table.
        for (const char16_t* tab : {u"ProfilePositioning", u"Guide2Tab", u"ExtensionTab", u"PipeTab"})
            Open(tab)->SetBool(true);
        // Adds the widget's name to each failure raised inside the shared check, which would
        // otherwise not tell which of the rows it was working on.
        SCOPED_TRACE(row.widget);
        QtDialogTableChecks::ExpectRowBothWays(*group, qt, ProfileTable(), row);
    }
}

TEST_F(QtProfileDialogTest, TheRotationsAreShownInDegreesAndStoredInRadians)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    for (const auto& [widget, name] : {std::pair<const char*, const char16_t*>{"doubleSpinBoxRotationB", u"ProfileRotation"},
                                       {"doubleSpinBoxRotationE", u"ProfileRotationEnd"}}) {
        auto* box = Child<ZorUiQt::ZorDoubleSpinBox>(qt, widget);
        HevKrParUIValue* value = Open(name);
        ASSERT_TRUE(box && value);
        // Conversion between radians and degrees is expected of an angle only. With another
        // magnitude the numbers below would fail for a misleading reason, so the cause is reported
        // and the loop goes on with the other rotation.
        if (value->GetMagnitude() != 5) {
            ADD_FAILURE() << widget << ": the rotation is not an angle (magnitude " << value->GetMagnitude() << ")";
            continue;
        }
        value->SetDouble(0.5);
        // 0.5 radians are 0.5 * 180 / pi = 28.6479 degrees. QDoubleSpinBox rounds its value to the
        // decimals it displays, hence the wider tolerance here than for the stored value below.
        EXPECT_NEAR(box->value(), 28.648, 1e-3) << widget;
        // The typed digits replace the selected text; without the selection they would be inserted
        // into the number already standing there.
        box->selectAll();
        QTest::keyClicks(box, "90");
        // Enter completes the edit. The typed 90 is exact, so the stored value must meet pi / 2 =
        // 1.5708 radians to within 1e-9.
        QTest::keyClick(box, Qt::Key_Enter);
        EXPECT_NEAR(value->GetDouble(), M_PI / 2.0, 1e-9) << widget;
    }
}

TEST_F(QtProfileDialogTest, SwitchingThePagesWritesNoParameter)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    auto* tabs = Child<QTabWidget>(qt, "tabWidget");
    ASSERT_NE(tabs, nullptr);
    std::map<std::string, std::string> before;
    // Each value is read as double, integer and bool and joined into one text, so rows of
    // different kinds can share one map and no row needs its own getter. A name for which Value
    // gives null is left out, in both snapshots alike.
    const auto snapshot = [this] {
        std::map<std::string, std::string> values;
        for (const CmdDlgBindings::Row& row : ProfileTable().rows) {
            if (HevKrParUIValue* value = Value(row.name))
                values[CmdDlgBindings::Utf8(row.name)] = std::to_string(value->GetDouble()) + "/" +
                                                          std::to_string(value->GetInt()) + "/" +
                                                          std::to_string(value->GetBool());
        }
        return values;
    };
    before = snapshot();
    // Clicks the tab itself and does not call setCurrentIndex, so whatever hangs on the user's way
    // of switching runs too. The rectangle from tabRect is in the tab bar's coordinates, the ones
    // mouseClick expects for that widget.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(tabs->currentIndex(), 1);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Compared only after both switches, so a write on leaving or on entering either page shows,
    // unless the way back undoes it exactly.
    EXPECT_EQ(snapshot(), before);
}

// The form sets no tab order: the focus follows the order of creation, so
// the second guide's scaling row comes before its surface row. Every
// widget enabled and every group open, as the controller may have them.
TEST_F(QtProfileDialogTest, TheFocusFollowsTheOrderOfCreation)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    auto* tabs = Child<QTabWidget>(qt, "tabWidget");
    ASSERT_NE(tabs, nullptr);
    for (const CmdDlgBindings::Row& row : ProfileTable().rows) {
        // A selection input is another class than the plain values, so Open does not serve for it;
        // it is fetched from the group and enabled through its own type. A disabled widget would
        // be passed over in the focus walk.
        if (row.need == Need::Selection) {
            auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(HevKrWString(row.name)).Get());
            ASSERT_NE(input, nullptr) << row.widget;
            input->SetEnabled(true);
            continue;
        }
        Open(row.name);
        // Widgets inside a collapsed group are hidden and take no focus, so all four groups are
        // opened before the walk begins.
        if (row.kind == Kind::Extend) {
            Value(row.name)->SetBool(true);
            // The header's check box, unnamed in the kit, named here to be
            // found in the walk.
            Child<ZorUiQt::ZorExtendContainer>(qt, row.widget)
                ->headerCheckBox()
                ->setObjectName(QString::fromLatin1(row.widget) + QStringLiteral("Header"));
        }
    }
    qt->show();
    tabs->setCurrentIndex(0);
    // The walk is made page by page, as only widgets on the current page are visible. Labels are
    // absent because they take no focus, and "groupBoxPositionHeader" is the name given to the
    // header in the loop above.
    QtDialogTableChecks::ExpectFocusOrder(
        qt, {"selectionBoxProfile1", "comboBoxProfileOrder", "spinBoxProfileOrder", "comboBoxProfileCont",
             "selectionBoxGuide", "comboBoxGuideOrder", "spinBoxGuideOrder", "comboBoxGuideCont",
             "selectionBoxGuideSurface", "selectionBoxProfile2", "doubleSpinBoxRotationB", "doubleSpinBoxRotationE",
             "comboBoxAdjust", "groupBoxPositionHeader", "pushButtonRotate", "toolButtonInvert"});
    tabs->setCurrentIndex(1);
    // Here the order of creation and the layout part: the scaling widgets lie in row 3 and the
    // surface in row 1, yet the scaling comes first. Making the widgets in another order in the
    // form would change this list even if the picture stayed the same.
    QtDialogTableChecks::ExpectFocusOrder(
        qt, {"groupBoxGuide2Header", "selectionBoxGuide2", "checkButtonGuide2Scaling", "comboBoxGuide2Scaling",
             "selectionBoxSurface2", "toolButtonTrim", "groupBoxExtensionHeader", "checkButtonExtensionProfile",
             "doubleSpinBoxExtensionProfile", "checkButtonExtensionGuide", "doubleSpinBoxExtensionGuide",
             "groupBoxPipeHeader", "doubleSpinBoxPipeB", "checkButtonPipeE", "doubleSpinBoxPipeE",
             "doubleSpinBoxPipeAngle"});
}

TEST_F(QtProfileDialogTest, HelpAndGeometryGoByTheClassNameAndEachWidgetByItsParameter)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, "CmdDlgProfile");
    for (const CmdDlgBindings::Row& row : ProfileTable().rows) {
        // Goes from the widget to its help interface, which a bound widget of any class here has
        // to offer. The cast gives null for a widget without it, and also when the widget itself
        // was not found.
        auto* help = dynamic_cast<ZorUiQt::HandleParameterHelp*>(Child<QWidget>(qt, row.widget));
        ASSERT_NE(help, nullptr) << row.widget;
        EXPECT_EQ(help->helpTopic(), "CmdDlgProfile") << row.widget;
        // The anchor is the parameter's name and not the widget's: "comboBoxAdjust" leads to the
        // paragraph "MovingFrameType". Renaming a parameter therefore also moves its place in the
        // help page.
        EXPECT_EQ(help->helpAnchor(), QString::fromUtf16(row.name)) << row.widget;
    }
}

TEST_F(QtProfileDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgProfile* qt = Start();
    ASSERT_NE(qt, nullptr);
    // The size is given explicitly, so the picture does not depend on the size the layout would
    // ask for by itself.
    QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgProfile", QSize(430, 480));
}

// The shipped German catalogue turns the form German, the items keep
// their values; without a catalogue the source texts show.
TEST_F(QtProfileDialogTest, TheGermanCatalogueTurnsTheFormGermanAndTheItemsKeepTheirValues)
{
    // Start is handed over as a function so that the dialog is made while the catalogue is in use:
    // the texts are looked up when the form is built.
    CmdDlgProfile* qt = QtGermanCatalogue::MadeInGerman([this] { return Start(); });
    ASSERT_NE(qt, nullptr);
    // The umlauts are written as escapes, so they do not hang on how the source file is stored;
    // below they are read as UTF-8. Labels, buttons and group headers stand together in one list
    // because CaptionOf finds the caption for each kind of widget.
    const std::pair<const char*, const char*> texts[] = {
        {"label", "Profil"},       {"label_2", "F\u00fchrung"}, {"label_3", "2. Profil"},
        {"label_11", "Ausrichtung"}, {"pushButtonRotate", "Drehen"}, {"checkButtonGuide2Scaling", "Skalierung"},
        {"groupBoxPipe", "Rohr"},   {"groupBoxExtension", "Verl\u00e4ngern"},
    };
    for (const auto& [name, text] : texts) {
        auto* widget = Child<QWidget>(qt, name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(QtFormTable::CaptionOf(widget), QString::fromUtf8(text)) << name;
    }
    EXPECT_EQ(Child<QWidget>(qt, "doubleSpinBoxRotationB")->toolTip(), "Anfang");
    auto* tabs = Child<QTabWidget>(qt, "tabWidget");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(1), "Optionen");
    auto* adjust = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxAdjust");
    ASSERT_NE(adjust, nullptr);
    // The item is found by its value and then its text is read, so this holds only if translating
    // changed the text and left the value on the same item.
    EXPECT_EQ(adjust->itemText(adjust->findData(3)), "Normale");
    EXPECT_EQ(adjust->itemText(adjust->findData(2)), "Tangente schwach");
    HevKrParUIValue* frame = Open(u"MovingFrameType");
    ASSERT_NE(frame, nullptr);
    // The translated items keep their list order, so position 4 is still the one that writes 3,
    // just as with the English texts.
    ChooseByKeys(adjust, 4);
    EXPECT_EQ(frame->GetInt(), 3);
}

TEST_F(QtProfileDialogTest, WithoutACatalogueTheSourceTextsShow)
{
    QTranslator missing;
    EXPECT_FALSE(missing.load(QStringLiteral(QTUI_DIALOGS_PLUGIN_FOLDER "/translations/orvane_xx.qm")));
    // Installed although nothing was loaded: a translator without content has no answer for any
    // text, and Qt then falls back to the source text.
    QCoreApplication::installTranslator(&missing);
    CmdDlgProfile* qt = Start();
    // Taken out before the first ASSERT, which could leave the function early. The form has been
    // built by now, so its texts are already set.
    QCoreApplication::removeTranslator(&missing);
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(QtFormTable::CaptionOf(Child<QWidget>(qt, "label_2")), "Guide");
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxAdjust")->itemText(4), "Normal");
}

// Groups written here from the table, so that one name can be left out.
class ProfileHandGroupTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    void SetUp() override
    {
        // One application for the whole test program, made as the command
        // tests make it.
        QtDialogCommandTest::QtApp();
        // Comes before the base class sets up, so that whatever is stored or read from there on
        // already uses this process's own folder and no state from another run gets into the test.
        UseProcessOwnSettingsFolder();
        HandGroupDialogFixture::SetUp();
    }
    // Turns the table into the rows of the hand-made groups and leaves out the one name given;
    // null leaves out none and gives the complete group.
    static std::vector<CmdDlgHand::Binding> Rows(const char16_t* without)
    {
        std::vector<CmdDlgHand::Binding> rows;
        for (const CmdDlgBindings::Row& row : ProfileTable().rows) {
            // Both names are wrapped in QString because == on char16_t pointers compares
            // addresses, and two equal literals need not share one.
            if (without != nullptr && QString::fromUtf16(row.name) == QString::fromUtf16(without)) continue;
            // The two helpers each have a Need type of their own, so the values are matched one by
            // one. Double is what remains at the end of the chain: a further kind added to the
            // table would pass as Double here until it gets its own branch.
            const CmdDlgHand::Need need = row.need == Need::Selection ? CmdDlgHand::Need::Selection
                                          : row.need == Need::Bool    ? CmdDlgHand::Need::Bool
                                          : row.need == Need::Int     ? CmdDlgHand::Need::Int
                                                                      : CmdDlgHand::Need::Double;
            rows.push_back({row.name, row.widget, need});
        }
        return rows;
    }
};

TEST_F(ProfileHandGroupTest, AMissingNameDisablesItsWidgetAndIsReportedOnce)
{
    // The three names stand for different cases: a combo box, a collapsible group whose loss also
    // affects the widgets inside it, and a spin box.
    for (const char16_t* missing : {u"MovingFrameType", u"PipeTab", u"OrderSpine"}) {
        // The reports gather in the fixture, and the expected count of one is meant for each
        // round; without clearing, the second round would already find two.
        m_reports.clear();
        CmdDlgHand::HandGroup group(u"RynProfile");
        group.AddAll(Rows(missing));
        group.AddDialogFrameValues();
        auto* qt = Open<CmdDlgProfile>("CmdDlgProfile", group.Group());
        ASSERT_NE(qt, nullptr);
        const std::string name = CmdDlgHand::Utf8(missing);
        // Exactly one report: the name left out is reported a single time, and no other name is
        // missing. The second half needs AddDialogFrameValues, which supplies what the frame
        // around the form looks up.
        ASSERT_EQ(m_reports.size(), 1u) << name;
        EXPECT_EQ(m_reports.front().dialog, "CmdDlgProfile");
        EXPECT_EQ(m_reports.front().name, name);
        QWidget* disabled = nullptr;
        for (const CmdDlgBindings::Row& row : ProfileTable().rows)
            if (QString::fromUtf16(row.name) == QString::fromUtf16(missing)) disabled = Child<QWidget>(qt, row.widget);
        ASSERT_NE(disabled, nullptr);
        EXPECT_FALSE(disabled->isEnabled()) << name;
        // Every other widget but those inside a disabled group stays enabled.
        for (const CmdDlgBindings::Row& row : ProfileTable().rows) {
            auto* widget = Child<QWidget>(qt, row.widget);
            ASSERT_NE(widget, nullptr);
            if (widget == disabled || row.need == Need::Selection) continue;
            // isEnabledTo asks whether a widget would be enabled if the given ancestor were.
            // Without "PipeTab", "doubleSpinBoxPipeB" lies in the disabled "groupBoxPipe" and
            // isEnabled would say false, but measured up to that group it must still be enabled.
            // Widgets outside the disabled one are measured up to the dialog.
            EXPECT_TRUE(widget->isEnabledTo(disabled->isAncestorOf(widget) ? disabled : qt))
                << row.widget << " without " << name;
        }
        // The others keep working.
        group.Value(u"ProfileScalingType")->SetInt(2);
        // One binding that is never among the names left out is tried in each round: the value 2
        // belongs to the second item, "2D", so a missing name must not stop the bindings that come
        // after it.
        EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxGuide2Scaling")->currentText(), "2D");
    }
}

TEST_F(ProfileHandGroupTest, AValueOfAnotherKindIsReportedAndItsWidgetDisabled)
{
    CmdDlgHand::HandGroup group(u"RynProfile");
    // The name is left out of the ordinary rows and added again below as a double. It is therefore
    // present in the group but of the wrong kind for a spin box that needs an integer, and that
    // counts just like a missing name: one report and a disabled widget.
    std::vector<CmdDlgHand::Binding> rows = Rows(u"OrderProfile");
    group.AddAll(rows);
    group.AddDialogFrameValues();
    group.AddValue(u"OrderProfile", HevKrParKindDouble);
    auto* qt = Open<CmdDlgProfile>("CmdDlgProfile", group.Group());
    ASSERT_NE(qt, nullptr);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports.front().name, "OrderProfile");
    EXPECT_FALSE(Child<QWidget>(qt, "spinBoxProfileOrder")->isEnabled());
}

TEST_F(ProfileHandGroupTest, AnOrderOutsideTheRangeIsShownClampedAndNotWrittenBack)
{
    CmdDlgHand::HandGroup group(u"RynProfile");
    group.AddAll(Rows(nullptr));
    group.AddDialogFrameValues();
    HevKrParUIValue* order = group.Value(u"OrderProfile");
    // The range and the value are set before the dialog opens, so the spin box meets a value
    // outside its limits the first time it is filled. The parameter itself keeps the 40.
    order->SetMinMax(2.0, 10.0, 1.0);
    order->SetInt(40);
    auto* qt = Open<CmdDlgProfile>("CmdDlgProfile", group.Group());
    ASSERT_NE(qt, nullptr);
    // Makes sure first that the box is really bound; otherwise the limits and the value below
    // would say nothing about the binding.
    ExpectEverythingBound(qt);
    auto* box = Child<QSpinBox>(qt, "spinBoxProfileOrder");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->maximum(), 10);
    // QSpinBox pulls 40 down to its maximum of 10. That changes the box and may look like an edit
    // to the binding; if it were written back, merely opening the dialog would alter the model.
    EXPECT_EQ(box->value(), 10);
    EXPECT_EQ(order->GetInt(), 40) << "the clamp is no edit of the user's";
}

// The dialog released while a binding publishes a change to its widget:
// later changes reach no widget and nothing crashes.
TEST_F(ProfileHandGroupTest, ADialogReleasedWhileABindingPublishesTakesNoLaterChange)
{
    CmdDlgHand::HandGroup group(u"RynProfile");
    group.AddAll(Rows(nullptr));
    group.AddDialogFrameValues();
    // This test goes through the factory itself and not through the fixture's Open, because it
    // must own the handle in order to release the dialog at a moment of its choosing.
    auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Group()));
    HevKrUiDlgDescription description;
    description.dialog = model.Get();
    description.buttons = 0x67;
    UiDlgFactoryQt factory;
    HevKrUiDlgHandle handle = factory.CreateDialog("CmdDlgProfile", &description, nullptr, nullptr);
    // A QPointer becomes null when its object is destroyed, so it can be asked after the release,
    // when a plain pointer would dangle.
    QPointer<QWidget> qt = dynamic_cast<QWidget*>(handle.get());
    ASSERT_FALSE(qt.isNull());
    // Released from inside the change the binding publishes to its box.
    auto* angle = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "doubleSpinBoxPipeAngle");
    ASSERT_NE(angle, nullptr);
    // The slot runs inside the signal, so the dialog is released while the binding is still in the
    // middle of setting this very box. The handle is captured by reference and lives until the end
    // of the test, so a later call would just reset an empty handle.
    QObject::connect(angle, qOverload<double>(&QDoubleSpinBox::valueChanged), [&handle] { handle.reset(); });
    group.Value(u"PipeAngle")->SetDouble(0.25);
    // An empty handle proves that the change reached the box and the slot ran; without this the
    // rest of the test could pass with the dialog still alive.
    EXPECT_EQ(handle, nullptr);
    // A deletion put off with deleteLater waits for an event loop, and none runs in this test.
    // Sending the pending deletions by hand lets the widget go now, so the next line can check it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(qt.isNull());
    // 0.5 differs from the 0.25 set before, so there is a real change to publish. The three lines
    // touch the parameter that was being published, one bound to another widget, and a visibility;
    // a binding still holding its destroyed widget would reach for it here.
    group.Value(u"PipeAngle")->SetDouble(0.5);
    group.Value(u"MovingFrameType")->SetInt(3);
    group.Value(u"PipeAngle")->SetVisible(false);
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(ProfileDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    // This test has no fixture to set things up, so it makes sure by itself that the application
    // exists before the help collection is opened.
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(ProfileTable());
}

}  // namespace
