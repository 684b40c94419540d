// The Qt blend dialog made by the full factory on the group "RynBlend" of a
// new blend controller: every name of its binding table found there with the
// class and kind its binding needs, widgets of missing names disabled and
// reported once, and the behaviours the form promises (propagation switch
// buttons, combo items and values, the inverted individual-lengths button,
// click toggles, collapsing containers, the first page of every new dialog).
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/controllers/RynUIBlendCtrl.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgBlend.h"
#include "qtui/dialogs/tests/commands/QtBlendDialogSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"

namespace {

using QtDialogCommandTest::MissingReports;

using BlendDlgBinding = QtDialogCommandTest::DialogBinding;

// The dialog's binding table, written out by hand (a null widget: a result
// label the dialog adds).
const std::vector<BlendDlgBinding>& BlendDlgBindingTable()
{
    using N = QtDialogCommandTest::BindingNeed;
    static const std::vector<BlendDlgBinding> table = QtDialogCommandTest::JoinBindings({
        {u"Edge1Input", "selectionBoxEdge1", N::Selection},
        {u"Edge2Input", "selectionBoxEdge2", N::Selection},
        {u"Support1Input", "selectionBoxSupport1", N::Selection},
        {u"Support2Input", "selectionBoxSupport2", N::Selection},
        {u"Boundary1", "selectionBoxBoundaryB", N::Selection},
        {u"Boundary2", "selectionBoxBoundaryE", N::Selection},
        {u"Propagation1", "switchButtonPropagation1", N::Int},
        {u"Propagation2", "switchButtonPropagation2", N::Int},
        {u"TrimBase", "toolButtonTrimSupport1", N::Bool},
        {u"TrimBase2", "toolButtonTrimSupport2", N::Bool},
        {u"IndividualContinuities", "toolButtonIndividualContinuities", N::Bool},
        {u"ShowCurvatureTools", "toolButtonShowCurvatureTools", N::Bool},
        {u"Edge1Continuity", "continuityButtons1", N::Int},
        {u"Edge2Continuity", "continuityButtons2", N::Int},
        {u"ResultDeviation", nullptr, N::Double},
        {u"ResultNormalDeviation", nullptr, N::Double},
        {u"ResultMinimumRadius", nullptr, N::Double},
        {u"Invert1", "checkButtonInvert1", N::Bool},
        {u"Invert2", "checkButtonInvert2", N::Bool},
        {u"EdgeInvert", "checkButtonInvertEdge", N::Bool},
        {u"BlendMode1", "comboBoxAlign1", N::Int},
        {u"BlendMode2", "comboBoxAlign2", N::Int},
        {u"TensionMode", "comboBoxTension", N::Int},
        {u"AddOrderForBoundary", "spinBoxIncreaseOrder", N::Int},
        {u"CLCOn", "checkButtonExcat", N::Bool},
        {u"CLCType", "comboBoxExcact", N::Int},
        {u"InsideTab", "groupBoxInside", N::Bool},
        {u"Offset1Dist", "checkButtonInsideDist1", N::Bool},
        {u"Offset1Point", "checkButtonInsidePoint1", N::Bool},
        {u"Offset1Value", "spinBoxInsideDistBeg1", N::Double},
        {u"Offset2Dist", "checkButtonInsideDist2", N::Bool},
        {u"Offset2Point", "checkButtonInsidePoint2", N::Bool},
        {u"Offset2Value", "spinBoxInsideDistBeg2", N::Double},
    }, QtDialogCommandTest::AdvancedPageBindings(false));
    return table;
}

std::string BlendDlgUtf8(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

class QtBlendDialogTest : public QtDialogCommandTest::QtBlendDialogFixture {
protected:
    template <class W>
    W* Child(CmdDlgBlend* dialog, const char* name)
    {
        W* found = dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(QtBlendDialogTest, TheFactoryMakesTheBlendDialogUnderItsClassName)
{
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr) << "the full registry holds \"CmdDlgBlend\"";
    EXPECT_EQ(qt->objectName(), "CmdDlgBlend");
    EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgBlend/");
    auto* tabs = Child<QTabWidget>(qt, "tabWidget");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Blend");
    EXPECT_EQ(tabs->tabText(1), "Options");
    EXPECT_EQ(tabs->tabText(2), "Advanced");
    EXPECT_EQ(tabs->widget(0)->objectName(), "tab_3");
    EXPECT_EQ(tabs->widget(1)->objectName(), "tab_2");
    EXPECT_EQ(tabs->widget(2)->objectName(), "tab");
}

TEST_F(QtBlendDialogTest, EveryBoundNameIsInTheGroupWithTheClassAndKindItsBindingNeeds)
{
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    HevKrParUI* group = Group();
    for (const BlendDlgBinding& row : BlendDlgBindingTable()) {
        QtDialogCommandTest::ExpectBindingInGroup(*group, *qt, row);
        if (HasFatalFailure()) return;
    }
    for (const auto& report : MissingReports())
        ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    EXPECT_TRUE(ZorUiQt::unboundBindings(qt).isEmpty()) << ZorUiQt::unboundBindings(qt).join(", ").toStdString();
    // The three result labels sit in the result frame.
    auto* frame = Child<ZorUiQt::ZorToleranceFrame>(qt, "resultFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->findChildren<ZorUiQt::ZorLabel*>().size(), 3);
}

// A group holding only a few of the names: the widgets of every other name
// are disabled and each missing name is reported exactly once; a value of
// the wrong kind counts as missing.
TEST_F(QtBlendDialogTest, WidgetsOfMissingNamesAreDisabledAndEachNameReportedOnce)
{
    auto group = HevKrMakeRef<HevKrParUI>(u"RynBlend", 9);
    for (const auto& [name, kind] : {std::pair<const char16_t*, int>{u"Edge1Continuity", HevKrParKindInt},
                                     {u"AddOrderForBoundary", HevKrParKindInt},
                                     {u"CLCType", HevKrParKindDouble}}) {  // the combo box needs an integer
        group->AddParameter(
            HevKrRefPtr<HevKrParBase>(HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind, true).Get()));
    }
    auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Get()));
    CmdDlgBlend* qt = Open(model.Get());
    ASSERT_NE(qt, nullptr);

    std::map<std::string, int> reported;
    for (const auto& report : MissingReports()) {
        EXPECT_EQ(report.dialog, "CmdDlgBlend");
        ++reported[report.name];
    }
    EXPECT_EQ(reported.size(), BlendDlgBindingTable().size() - 2);
    for (const BlendDlgBinding& row : BlendDlgBindingTable()) {
        const std::string name = BlendDlgUtf8(row.name);
        const bool present = name == "Edge1Continuity" || name == "AddOrderForBoundary";
        const auto it = reported.find(name);
        EXPECT_EQ(it == reported.end() ? 0 : it->second, present ? 0 : 1) << name;
        if (row.widget == nullptr) continue;
        auto* widget = qt->findChild<QWidget*>(row.widget);
        ASSERT_NE(widget, nullptr) << row.widget;
        // Disabled itself, not only through a container of a missing name.
        EXPECT_EQ(!widget->testAttribute(Qt::WA_ForceDisabled), present) << row.widget;
    }
    EXPECT_TRUE(qt->findChild<QWidget*>("spinBoxIncreaseOrder")->isEnabled());
    const auto clc = std::find_if(MissingReports().begin(), MissingReports().end(),
                                  [](const QtDialogCommandTest::MissingReport& r) { return r.name == "CLCType"; });
    ASSERT_NE(clc, MissingReports().end());
    EXPECT_NE(clc->problem.find("kind"), std::string::npos) << clc->problem;
    // The result labels of missing values are disabled too.
    for (ZorUiQt::ZorLabel* label : Child<ZorUiQt::ZorToleranceFrame>(qt, "resultFrame")->findChildren<ZorUiQt::ZorLabel*>())
        EXPECT_FALSE(label->isEnabled());
    // A second dialog on the same group reports again, once per name.
    MissingReports().clear();
    ASSERT_NE(Open(model.Get()), nullptr);
    EXPECT_EQ(MissingReports().size(), BlendDlgBindingTable().size() - 2);
}

// Combo boxes carry values, not positions: the items stand in their order
// with their values, choosing one writes its value, a value selects the item
// that carries it, and a value without an item keeps the item shown.
TEST_F(QtBlendDialogTest, ComboItemsStandInOrderWithTheirValues)
{
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    struct BlendComboCase {
        const char* combo;
        const char16_t* parameter;
        std::vector<std::pair<QString, int>> items;  // in list order
    };
    const std::vector<std::pair<QString, int>> align = {
        {"Coplanar", 0}, {"Orthogonal", 1}, {"Collinear", 2}, {"Cross", 3}};
    const std::vector<BlendComboCase> cases = {
        {"comboBoxAlign1", u"BlendMode1", align},
        {"comboBoxAlign2", u"BlendMode2", align},
        {"comboBoxTension", u"TensionMode", {{"Low", 0}, {"Medium", 1}, {"High", 2}}},
        {"comboBoxExcact", u"CLCType",
         {{"Radius", 1}, {"Chordal", 3}, {"Length", 2}, {"S-Type", 4}, {"Balanced", 6}, {"Circle", 7}}},
        {"comboBoxOrder_2", u"OrderDefMode",
         {{"Fix", 0}, {"Surface 1", 1}, {"Surface 2", 2}, {"Maximum", 3}, {"Minimum", -1}}},
        {"comboBoxParametrization_2", u"Parametrisierung",
         {{"Chordal", 0}, {"Surface 1", 1}, {"Surface 2", 2}, {"Mean", 3}, {"Blend", 4}}},
        {"comboBoxOvercrowningType", u"OvercrowningType", {{"Height", 0}, {"Percent", 1}, {"Radius", 2}}},
    };
    for (const BlendComboCase& c : cases) {
        auto* combo = Child<ZorUiQt::ZorComboBoxInt>(qt, c.combo);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), int(c.items.size())) << c.combo;
        for (int index = 0; index < combo->count(); ++index) {
            EXPECT_EQ(combo->itemText(index), c.items[index].first) << c.combo << " item " << index;
            EXPECT_EQ(combo->itemData(index).toInt(), c.items[index].second) << c.combo << " item " << index;
        }
        HevKrParUIValue* value = Value(c.parameter);
        ASSERT_NE(value, nullptr) << BlendDlgUtf8(c.parameter);
        for (auto it = c.items.rbegin(); it != c.items.rend(); ++it) {
            value->SetInt(it->second);
            EXPECT_EQ(combo->currentText(), it->first) << c.combo << " shows the item of " << it->second;
        }
        for (int index = 0; index < combo->count(); ++index) {
            combo->setCurrentIndex(index);
            EXPECT_EQ(value->GetInt(), c.items[index].second) << c.combo << " item " << index;
        }
        const QString before = combo->currentText();
        value->SetInt(77);
        EXPECT_EQ(combo->currentText(), before) << c.combo;
    }
}

TEST_F(QtBlendDialogTest, OrderDefModeMinusOneShowsMinimumTheLastItem)
{
    Value(u"OrderDefMode")->SetInt(-1);
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    auto* combo = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxOrder_2");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Minimum") << "right after construction";
    EXPECT_EQ(combo->currentIndex(), combo->count() - 1);
}

TEST_F(QtBlendDialogTest, TheExactTypesHaveNoItemForZeroOrFive)
{
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    auto* combo = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxExcact");
    ASSERT_NE(combo, nullptr);
    HevKrParUIValue* type = Value(u"CLCType");
    type->SetInt(6);
    ASSERT_EQ(combo->currentText(), "Balanced");
    for (const int missing : {0, 5}) {
        EXPECT_EQ(combo->findData(missing), -1) << missing;
        type->SetInt(missing);
        EXPECT_EQ(combo->currentText(), "Balanced") << missing << " selects nothing";
    }
}

// Each propagation button offers "Off" (0) and "G1" (2); a value that no
// action carries leaves the button on the action it showed. The button
// shows its action's text, also as its tool tip.
TEST_F(QtBlendDialogTest, APropagationValueWithoutActionKeepsTheActionShown)
{
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    for (const auto& [buttonName, parameter] :
         {std::pair<const char*, const char16_t*>{"switchButtonPropagation1", u"Propagation1"},
          {"switchButtonPropagation2", u"Propagation2"}}) {
        auto* button = Child<ZorUiQt::ZorSwitchButton>(qt, buttonName);
        ASSERT_NE(button, nullptr);
        const std::vector<QAction*>& actions = button->switchActions();
        ASSERT_EQ(actions.size(), 2u) << buttonName;
        EXPECT_EQ(actions[0]->text(), "Propagation Off");
        EXPECT_EQ(actions[0]->data().toInt(), 0);
        EXPECT_EQ(actions[1]->text(), "Propagation G1");
        EXPECT_EQ(actions[1]->data().toInt(), 2);
        HevKrParUIValue* value = Value(parameter);
        ASSERT_NE(value, nullptr);
        struct PropagationStep {
            int set;
            const char* shown;
        };
        const PropagationStep steps[] = {{2, "Propagation G1"}, {1, "Propagation G1"}, {5, "Propagation G1"},
                                         {0, "Propagation Off"}, {-1, "Propagation Off"}, {3, "Propagation Off"},
                                         {2, "Propagation G1"}};
        for (const PropagationStep& step : steps) {
            value->SetInt(step.set);
            EXPECT_EQ(button->text(), step.shown) << buttonName << " after " << step.set;
            EXPECT_EQ(button->toolTip(), step.shown) << buttonName << " after " << step.set;
        }
        // The G1 ring and the plain picture differ.
        const QImage g1 = button->icon().pixmap(24, 24).toImage();
        value->SetInt(0);
        const QImage off = button->icon().pixmap(24, 24).toImage();
        EXPECT_FALSE(g1.isNull());
        EXPECT_FALSE(off.isNull());
        EXPECT_NE(g1, off) << buttonName;
    }
}

// A click steps the button to its next action and writes that action's
// value; from the last it wraps to the first.
TEST_F(QtBlendDialogTest, AClickOnAPropagationButtonWritesTheNextActionsValue)
{
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    auto* button = Child<ZorUiQt::ZorSwitchButton>(qt, "switchButtonPropagation2");
    ASSERT_NE(button, nullptr);
    HevKrParUIValue* value = Value(u"Propagation2");
    value->SetInt(0);
    qt->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    for (const int expected : {2, 0, 2}) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
        EXPECT_EQ(value->GetInt(), expected);
    }
    EXPECT_EQ(Value(u"Propagation1")->GetInt(), 0) << "the other side stays";
}

// Records the boolean a value holds at each of its value events.
class BlendDlgValueLog : public HevKrEventSubscriber {
public:
    explicit BlendDlgValueLog(HevKrParUIValue* value) : m_value(value)
    {
        value->AddListener(this, HevKrEventParUIValue::ValueChanged(), &BlendDlgValueLog::OnValue, 0);
    }
    ~BlendDlgValueLog() override
    {
        if (m_value != nullptr) m_value->RemoveListener(this);
    }
    void OnValue(HevKrEvent&, HevKrEventSender&, int) { seen.push_back(m_value->GetBool()); }
    std::vector<bool> seen;

private:
    HevKrParUIValue* m_value;
};

// The overcrowning's invert button and the tolerance reset flip their
// boolean once per click and keep no checked state of their own.
TEST_F(QtBlendDialogTest, EachClickOnAClickToggleFlipsItsValueOnce)
{
    Value(u"TolerancesTab")->SetBool(true);
    Value(u"OvercrowningChecked")->SetBool(true);
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    qt->show();
    Child<QTabWidget>(qt, "tabWidget")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    for (const auto& [buttonName, name] :
         {std::pair<const char*, const char16_t*>{"buttonOvercrowningSwtichLength", u"OvercrowningInvert"},
          {"pushButtonGetTolerances", u"GetTolerances"}}) {
        auto* button = Child<QAbstractButton>(qt, buttonName);
        ASSERT_NE(button, nullptr);
        HevKrParUIValue* value = Value(name);
        ASSERT_NE(value, nullptr);
        ASSERT_TRUE(button->isVisible()) << buttonName;
        EXPECT_FALSE(button->isCheckable()) << buttonName;
        for (int click = 1; click <= 3; ++click) {
            // Offered as a change of the controller would (it disables the
            // reset once the tolerances are the global ones).
            value->SetEnabled(true);
            const bool before = value->GetBool();
            auto log = HevKrMakeRef<BlendDlgValueLog>(value);
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_FALSE(log->seen.empty()) << buttonName << " click " << click << " wrote nothing";
            EXPECT_EQ(log->seen.front(), !before) << buttonName << " click " << click;
            // The controller may take the value as a command and put it
            // back; the click itself wrote once.
            EXPECT_EQ(std::count(log->seen.begin(), log->seen.end(), !before), 1) << buttonName << " click " << click;
            EXPECT_FALSE(button->isChecked());
        }
    }
}

// The individual-lengths button is inverted: down while the two lengths
// differ, and pressing it writes the opposite of its new state.
TEST_F(QtBlendDialogTest, TheIndividualLengthsButtonIsDownWhileTheLengthsDiffer)
{
    Value(u"OvercrowningChecked")->SetBool(true);
    HevKrParUIValue* equal = Value(u"OvercrowningLengthEqual");
    ASSERT_NE(equal, nullptr);
    equal->SetBool(false);
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    auto* button = Child<ZorUiQt::ZorToolButton>(qt, "buttonOvercrowningDifferentLength");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isCheckable());
    EXPECT_TRUE(button->isChecked()) << "down right after construction: the lengths differ";
    equal->SetBool(true);
    EXPECT_FALSE(button->isChecked());
    equal->SetBool(false);
    EXPECT_TRUE(button->isChecked());
    qt->show();
    Child<QTabWidget>(qt, "tabWidget")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    equal->SetEnabled(true);
    ASSERT_TRUE(button->isVisible());
    for (const bool expectEqual : {true, false, true}) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(equal->GetBool(), expectEqual);
        EXPECT_EQ(button->isChecked(), !expectEqual);
    }
}

// "InsideTab" and "ApproximationTab" keep the arrows of their headers:
// false collapses the container under a right-pointing arrow.
// "OvercrowningChecked" and "TolerancesTab" get a plain check box header:
// false unchecks it and hides the content.
TEST_F(QtBlendDialogTest, BoundContainersCollapseUnderTheirHeaders)
{
    for (const char16_t* name : {u"InsideTab", u"ApproximationTab", u"OvercrowningChecked", u"TolerancesTab"})
        Value(name)->SetBool(true);
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    auto* tabs = Child<QTabWidget>(qt, "tabWidget");
    struct BlendContainerCase {
        const char* container;
        const char16_t* parameter;
        int page;
        ZorUiQt::ZorExtendContainer::ExtendContainerMode mode;
    };
    using Mode = ZorUiQt::ZorExtendContainer;
    const BlendContainerCase cases[] = {
        {"groupBoxInside", u"InsideTab", 1, Mode::FixedArrowMode},
        {"groupBoxApproximation", u"ApproximationTab", 2, Mode::FixedArrowMode},
        {"groupBoxOvercrowning", u"OvercrowningChecked", 2, Mode::CheckMode},
        {"groupBoxTolerances", u"TolerancesTab", 2, Mode::CheckMode},
    };
    // One widget of each container's content.
    const std::map<std::string, const char*> inner = {{"groupBoxInside", "groupBoxInsideSupport1"},
                                                      {"groupBoxApproximation", "comboBoxOrder_2"},
                                                      {"groupBoxOvercrowning", "comboBoxOvercrowningType"},
                                                      {"groupBoxTolerances", "spinBoxPointTolerance"}};
    for (const BlendContainerCase& c : cases) {
        tabs->setCurrentIndex(c.page);
        QCoreApplication::processEvents();
        auto* container = Child<ZorUiQt::ZorExtendContainer>(qt, c.container);
        ASSERT_NE(container, nullptr);
        auto* content = Child<QWidget>(qt, inner.at(c.container));
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(container->extendMode(), c.mode) << c.container;
        ZorUiQt::ZorCheckButton* header = container->headerCheckBox();
        ASSERT_NE(header, nullptr);
        EXPECT_TRUE(header->isChecked()) << c.container;
        EXPECT_TRUE(content->isVisible()) << c.container;
        const bool arrows = c.mode == Mode::FixedArrowMode;
        EXPECT_EQ(header->styleSheet().contains("indicator_right.svg"), arrows) << c.container;

        Value(c.parameter)->SetBool(false);
        QCoreApplication::processEvents();
        EXPECT_FALSE(header->isChecked()) << c.container;
        EXPECT_FALSE(content->isVisible()) << c.container << " collapsed";
        EXPECT_EQ(container->extendMode(), c.mode) << c.container << " keeps its header";

        // The header edits the value too.
        header->click();
        EXPECT_TRUE(Value(c.parameter)->GetBool()) << c.container;
        QCoreApplication::processEvents();
        EXPECT_TRUE(content->isVisible()) << c.container << " open again";
    }
}

// Whatever page the dialog before it showed, a new dialog opens on "Blend".
TEST_F(QtBlendDialogTest, EveryNewDialogOpensOnTheBlendPage)
{
    for (int page : {2, 1, 0}) {
        CmdDlgBlend* qt = Open();
        ASSERT_NE(qt, nullptr);
        auto* tabs = Child<QTabWidget>(qt, "tabWidget");
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Blend");
        qt->show();
        tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        m_handles.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Widget to parameter and back for the kinds that show a number: a spin
// box takes the parameter's range, the continuity buttons write a level.
TEST_F(QtBlendDialogTest, NumbersAndLevelsReachTheirParameters)
{
    HevKrParUIValue* offset = Value(u"Offset1Value");
    offset->SetMinMax(0.0, 1000.0, 1.0);
    offset->SetDouble(5.0);
    HevKrParUIValue* order = Value(u"AddOrderForBoundary");
    order->SetMinMax(0.0, 8.0, 1.0);
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    auto* spin = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxInsideDistBeg1");
    ASSERT_NE(spin, nullptr);
    EXPECT_DOUBLE_EQ(spin->value(), 5.0);
    EXPECT_DOUBLE_EQ(spin->maximum(), 1000.0);
    spin->setValue(8.0);
    EXPECT_DOUBLE_EQ(offset->GetDouble(), 8.0);
    auto* increase = Child<ZorUiQt::ZorSpinBox>(qt, "spinBoxIncreaseOrder");
    ASSERT_NE(increase, nullptr);
    EXPECT_EQ(increase->maximum(), 8);
    increase->setValue(12);
    EXPECT_EQ(order->GetInt(), 8) << "held within the parameter's range";

    const int side1 = Value(u"Edge1Continuity")->GetInt();
    auto* levels = Child<ZorUiQt::ZorContinuityButtons>(qt, "continuityButtons2");
    ASSERT_NE(levels, nullptr);
    HevKrParUIValue* continuity = Value(u"Edge2Continuity");
    continuity->SetInt(1);
    EXPECT_EQ(levels->value(), 1);
    QAbstractButton* g2 = levels->button(2);
    ASSERT_NE(g2, nullptr);
    g2->click();
    EXPECT_EQ(continuity->GetInt(), 2);
    EXPECT_EQ(Value(u"Edge1Continuity")->GetInt(), side1) << "the other side stays";
}

// Buttons that show the same file share one icon; the others draw
// pictures of their own.
TEST_F(QtBlendDialogTest, ButtonsOfOnePictureShareItsIcon)
{
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    const auto key = [&](const char* name) { return Child<QAbstractButton>(qt, name)->icon().cacheKey(); };
    EXPECT_EQ(key("toolButtonTrimSupport1"), key("toolButtonTrimSupport2"));
    EXPECT_EQ(key("toolButtonIndividualContinuities"), key("buttonOvercrowningDifferentLength"));
    EXPECT_NE(key("toolButtonIndividualContinuities"), key("toolButtonShowCurvatureTools"));
    for (const char* name : {"toolButtonTrimSupport1", "toolButtonIndividualContinuities",
                             "toolButtonShowCurvatureTools", "buttonOvercrowningSwtichLength"}) {
        const QImage picture =
            Child<QAbstractButton>(qt, name)->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull()) << name;
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) drawn += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 100) << name << " draws almost nothing";
    }
}

// Right after construction every bound widget shows its value, without any
// event of the parameter; afterwards it follows the value's enabled and
// visible state.
TEST_F(QtBlendDialogTest, RightAfterConstructionEachWidgetShowsItsValue)
{
    Value(u"Edge1Continuity")->SetInt(2);
    Value(u"Propagation1")->SetInt(2);
    Value(u"TrimBase2")->SetBool(true);
    Value(u"ShowCurvatureTools")->SetBool(true);
    Value(u"Invert2")->SetBool(true);
    Value(u"CLCOn")->SetBool(true);
    Value(u"BlendMode2")->SetInt(3);
    Value(u"TensionMode")->SetInt(2);
    Value(u"Offset2Value")->SetDouble(7.5);
    Value(u"ApproxOrder")->SetInt(9);
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(Child<ZorUiQt::ZorContinuityButtons>(qt, "continuityButtons1")->value(), 2);
    EXPECT_EQ(Child<ZorUiQt::ZorSwitchButton>(qt, "switchButtonPropagation1")->text(), "Propagation G1");
    EXPECT_EQ(Child<ZorUiQt::ZorSwitchButton>(qt, "switchButtonPropagation2")->text(), "Propagation Off");
    EXPECT_TRUE(Child<QAbstractButton>(qt, "toolButtonTrimSupport2")->isChecked());
    EXPECT_FALSE(Child<QAbstractButton>(qt, "toolButtonTrimSupport1")->isChecked());
    EXPECT_TRUE(Child<QAbstractButton>(qt, "toolButtonShowCurvatureTools")->isChecked());
    EXPECT_TRUE(Child<QAbstractButton>(qt, "checkButtonInvert2")->isChecked());
    EXPECT_FALSE(Child<QAbstractButton>(qt, "checkButtonInvert1")->isChecked());
    EXPECT_TRUE(Child<QAbstractButton>(qt, "checkButtonExcat")->isChecked());
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxAlign2")->currentText(), "Cross");
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxTension")->currentText(), "High");
    EXPECT_DOUBLE_EQ(Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxInsideDistBeg2")->value(), 7.5);
    EXPECT_EQ(Child<ZorUiQt::ZorSpinBox>(qt, "spinBoxOrder_2")->value(), 9);

    // The point tolerance keeps four decimals.
    EXPECT_EQ(Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxPointTolerance")->decimals(), 4);

    qt->show();
    Child<QTabWidget>(qt, "tabWidget")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto* invert = Child<QWidget>(qt, "checkButtonInvert1");
    auto* label = Child<QWidget>(qt, "label_7");
    ASSERT_TRUE(invert->isVisible());
    Value(u"Invert1")->SetEnabled(false);
    EXPECT_FALSE(invert->isEnabled());
    Value(u"Invert1")->SetEnabled(true);
    EXPECT_TRUE(invert->isEnabled());
    // Hiding a value hides its widget only, not the label of its row.
    Value(u"BlendMode1")->SetVisible(false);
    EXPECT_FALSE(Child<QWidget>(qt, "comboBoxAlign1")->isVisible());
    EXPECT_TRUE(label->isVisible());
    Value(u"BlendMode1")->SetVisible(true);
    EXPECT_TRUE(Child<QWidget>(qt, "comboBoxAlign1")->isVisible());
}

// The normal tolerance is an angle: stored in radians, shown and typed in
// degrees, with the controller's range of 0.01 to 2 degrees.
TEST_F(QtBlendDialogTest, TheNormalToleranceIsShownAndTypedInDegrees)
{
    const double degree = 3.14159265358979323846 / 180.0;
    HevKrParUIValue* tolerance = Value(u"NewNormalTolerance");
    ASSERT_NE(tolerance, nullptr);
    tolerance->SetDouble(1.5 * degree);
    CmdDlgBlend* qt = Open();
    ASSERT_NE(qt, nullptr);
    auto* spin = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxNormalTolerance");
    ASSERT_NE(spin, nullptr);
    EXPECT_NEAR(spin->value(), 1.5, 1e-6);
    EXPECT_NEAR(spin->maximum(), 2.0, 1e-6);
    EXPECT_NEAR(spin->minimum(), 0.01, 1e-6);
    spin->setValue(0.5);
    EXPECT_NEAR(tolerance->GetDouble(), 0.5 * degree, 1e-12);
}

// The help page of the dialog holds a paragraph for every name it binds.
TEST(CmdDlgBlendDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor({"CmdDlgBlend", u"", BlendDlgBindingTable()});
}

}  // namespace
