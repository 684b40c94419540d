// The Qt blend-curve dialog over a group written by hand from what the
// blend-curve controller builds ("RynBlendCrv"): every bound name found with
// the kind its binding needs, missing names reported once with their widgets
// disabled, the overcrowning's checkable group box, the combo's values, the
// invert click and the two trim buttons.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "qtui/dialogs/CmdDlgBlendCurve.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using CmdDlgHand::Binding;
using CmdDlgHand::Need;

// The group "RynBlendCrv" as the blend-curve controller fills it: the
// operator entries it links (with the operator's kinds), the overcrowning
// block and its direction, and its own dialog values.
void FillBlendCurveControllerGroup(CmdDlgHand::HandGroup& g)
{
    const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble;
    for (const char16_t* name : {u"BlendCrvInput1", u"BlendCrvInput2", u"Support1Input"}) g.AddSelection(name);
    // Thirty values, of which the dialog's binding table names eleven; the three selections above
    // bring it to its fourteen rows. The others, such as TensionInvert1 or TabPage, have no row
    // there.
    const std::vector<std::pair<const char16_t*, int>> values = {
        {u"BlendCrvEdgeCond1", I},
        {u"BlendCrvEdgeCond2", I},
        {u"IndividualContinuities", B},
        {u"TensionInvert1", B},
        {u"TensionInvert2", B},
        {u"TensionFactor1", D},
        {u"TensionFactor2", D},
        {u"TensionSupport1", HevKrParKindPointDirValue},
        {u"TensionSupport2", HevKrParKindPointDirValue},
        {u"TenG2Support1", HevKrParKindPointDirValue},
        {u"TenG2Support2", HevKrParKindPointDirValue},
        {u"ToolPosPar1", D},
        {u"ToolPosPar2", D},
        {u"TensionCrvFac1", D},
        {u"TensionCrvFac2", D},
        {u"TrimBlendCrv1", B},
        {u"TrimBlendCrv2", B},
        {u"TensionMode", I},
        {u"OvercrowningChecked", B},
        {u"OvercrowningLengthEqual", B},
        {u"OvercrowningLength", D},
        {u"OvercrowningLength2", D},
        {u"OvercrowningType", I},
        {u"OvercrowningInvert", B},
        {u"OvercrowningOrder", I},
        {u"OvercrowningDirection", HevKrParKindFrame},
        {u"TabPage", I},
        {u"BlendCrvAlignPosition1", B},
        {u"BlendCrvAlignPosition2", B},
        {u"ModifyReferences", B},
    };
    for (const auto& [name, kind] : values) g.AddValue(name, kind);
    g.AddDialogFrameValues();
}

// The expected pairing of parameter name, widget and needed kind, used for the full group and for
// the partial one. Names must stay unique: the test of missing names subtracts the present names
// from the number of rows and expects that many different names reported.
const std::vector<Binding>& BlendCurveDialogBindings()
{
    static const std::vector<Binding> rows = {
        {u"BlendCrvInput1", "selectionBoxCurve1", Need::Selection},
        {u"BlendCrvInput2", "selectionBoxCurve2", Need::Selection},
        {u"Support1Input", "selectionBoxSupport", Need::Selection},
        {u"TrimBlendCrv1", "toolButtonTrimCurve1", Need::Bool},
        {u"TrimBlendCrv2", "toolButtonTrimCurve2", Need::Bool},
        {u"IndividualContinuities", "toolButtonIndividualContinuities", Need::Bool},
        {u"BlendCrvEdgeCond1", "continuityButtons1", Need::Int},
        {u"BlendCrvEdgeCond2", "continuityButtons2", Need::Int},
        {u"TensionFactor1", "spinBoxTension1", Need::Double},
        {u"TensionFactor2", "spinBoxTension2", Need::Double},
        {u"OvercrowningChecked", "groupBoxOvercrowning", Need::Bool},
        {u"OvercrowningLength", "spinBoxOvercrowningValue", Need::Double},
        {u"OvercrowningInvert", "buttonOvercrowningSwtichValue", Need::Bool},
        {u"OvercrowningType", "comboBoxOvercrowningType", Need::Int},
    };
    return rows;
}

// gtest makes a new fixture object for each test, so a value that one test sets in m_group cannot
// leak into the next. Tests open the dialog themselves, because some must set values before it
// reads them.
class QtBlendCurveDialogTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    void SetUp() override
    {
        HandGroupDialogFixture::SetUp();
        FillBlendCurveControllerGroup(m_group);
    }
    // Without a group the dialog opens over the fixture's own; the test of missing names passes
    // its partial group instead. The result can be null, so callers assert on it before use.
    CmdDlgBlendCurve* OpenBlendCurve(HevKrParUI* group = nullptr, bool reduced = false)
    {
        return Open<CmdDlgBlendCurve>("CmdDlgBlendCurve", group != nullptr ? group : m_group.Group(), reduced);
    }
    // Uses EXPECT because gtest's ASSERT macros cannot stand in a function that returns a value. A
    // missing name is recorded as a failure and the null pointer still goes back, so ask for names
    // the group holds.
    HevKrParUIValue* Value(const char16_t* name) const
    {
        HevKrParUIValue* value = m_group.Value(name);
        EXPECT_NE(value, nullptr) << CmdDlgHand::Utf8(name);
        return value;
    }
    // A tab widget hides the pages other than the current one, so a button must be on the current
    // page of a shown dialog before a mouse click is sent to it. The pending events run last, so
    // that the layout is settled by then.
    void ShowPage(CmdDlgBlendCurve* qt, int page)
    {
        qt->show();
        Child<QTabWidget>(qt, "tabWidget")->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }

    CmdDlgHand::HandGroup m_group{u"RynBlendCrv"};
};

TEST_F(QtBlendCurveDialogTest, BothFactoriesMakeTheDialogWithItsTwoPages)
{
    for (const bool reduced : {false, true}) {
        CmdDlgBlendCurve* qt = OpenBlendCurve(nullptr, reduced);
        ASSERT_NE(qt, nullptr) << "reduced " << reduced;
        EXPECT_EQ(qt->objectName(), "CmdDlgBlendCurve");
        EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgBlendCurve/");
        EXPECT_EQ(Child<QWidget>(qt, "CmdDlgBlendCurve")->windowTitle(), "Form");
        auto* tabs = Child<QTabWidget>(qt, "tabWidget");
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), "Base");
        EXPECT_EQ(tabs->tabText(1), "Advanced");
        // The object names tie each caption to its page; swapping the pages would put the wrong
        // one behind the indices that ShowPage is given.
        EXPECT_EQ(tabs->widget(0)->objectName(), "tab_3");
        EXPECT_EQ(tabs->widget(1)->objectName(), "tab_4");
        EXPECT_EQ(tabs->currentIndex(), 0);
    }
}

TEST_F(QtBlendCurveDialogTest, EveryBoundNameIsInTheControllerGroupWithTheKindItsBindingNeeds)
{
    // The group is checked by itself before a dialog exists, so a mistake in the hand-written
    // table shows up under the parameter's name and not as a puzzling failure of some widget.
    for (const Binding& row : BlendCurveDialogBindings()) {
        const std::string name = CmdDlgHand::Utf8(row.name);
        HevKrRefPtr<HevKrParBase> found = m_group.Group()->FindParameter(HevKrWString(row.name));
        ASSERT_TRUE(found) << name;
        if (row.need == Need::Selection) {
            EXPECT_TRUE(found->IsA(HevKrParUISelInfo::StaticTypeDescriptor())) << name;
            continue;
        }
        auto* value = dynamic_cast<HevKrParUIValue*>(found.Get());
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(value->GetKind(), CmdDlgHand::KindOf(row.need)) << name;
    }
    CmdDlgBlendCurve* qt = OpenBlendCurve();
    ASSERT_NE(qt, nullptr);
    ExpectEverythingBound(qt);
    ExpectRowsBound(qt, BlendCurveDialogBindings());
}

// The rows of the two pages as the form lays them out, with their texts.
TEST_F(QtBlendCurveDialogTest, ThePagesAreLaidOutInTheirRows)
{
    using CmdDlgHand::LayoutItems;
    using CmdDlgHand::NamedLayout;
    CmdDlgBlendCurve* qt = OpenBlendCurve();
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "verticalLayout")), QStringList({"tabWidget"}));
    // Each row gives its index, label and field, and the last argument is the number of rows
    // expected. A field can be a nested layout: row 0 pairs "label" with "horizontalLayout_2",
    // whose two widgets are checked further down. Row 3 has no label and holds a spacer.
    CmdDlgHand::ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayout_2")),
                               {{0, "label", "horizontalLayout_2"},
                                {1, "label_2", "horizontalLayout_3"},
                                {2, "label_3", "spinBoxTension1"},
                                {3, "", "<spacer>"},
                                {4, "label_4", "horizontalLayout_4"},
                                {5, "label_5", "continuityButtons2"},
                                {6, "label_6", "spinBoxTension2"},
                                {7, "label_7", "selectionBoxSupport"}},
                               8);
    CmdDlgHand::ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayout")),
                               {{0, "label_8", "horizontalLayout"}, {1, "label_9", "comboBoxOvercrowningType"}}, 2);
    struct BlendCurveRowLayout {
        const char* layout;
        QStringList items;
    };
    for (const BlendCurveRowLayout& r : {
             // Naming the type in the first entry is enough: the compiler takes the element type
             // of the list from it, and the entries in bare braces are then converted to that
             // type.
             BlendCurveRowLayout{"horizontalLayout_2", {"selectionBoxCurve1", "toolButtonTrimCurve1"}},
             {"horizontalLayout_3", {"continuityButtons1", "toolButtonIndividualContinuities"}},
             {"horizontalLayout_4", {"selectionBoxCurve2", "toolButtonTrimCurve2"}},
             {"horizontalLayout", {"spinBoxOvercrowningValue", "buttonOvercrowningSwtichValue"}},
             {"verticalLayout_2", {"groupBoxOvercrowning", "<spacer>"}},
         })
        EXPECT_EQ(LayoutItems(NamedLayout(qt, r.layout)), r.items) << r.layout;
    struct BlendCurveText {
        const char* widget;
        const char* text;
    };
    for (const BlendCurveText& t : {BlendCurveText{"label", "Curve 1"}, {"label_2", "Continuity 1"},
                                    {"label_3", "Tension 1"}, {"label_4", "Curve 2"}, {"label_5", "Continuity 2"},
                                    {"label_6", "Tension 2"}, {"label_7", "Surface"}, {"label_8", "Value"},
                                    {"label_9", "Type"}})
        EXPECT_EQ(Child<ZorUiQt::ZorLabel>(qt, t.widget)->text(), t.text) << t.widget;
    for (const BlendCurveText& t : {BlendCurveText{"toolButtonTrimCurve1", "Trim Curve 1"},
                                    {"toolButtonTrimCurve2", "Trim Curve 2"},
                                    {"continuityButtons1", "Continuity on Curve 1"},
                                    {"continuityButtons2", "Continuity on Curve 2"},
                                    {"toolButtonIndividualContinuities", "Individual Continuities"},
                                    {"buttonOvercrowningSwtichValue", "Invert"}})
        EXPECT_EQ(Child<QWidget>(qt, t.widget)->toolTip(), t.text) << t.widget;
    for (const char* box : {"selectionBoxCurve1", "selectionBoxCurve2"}) {
        EXPECT_EQ(Child<QWidget>(qt, box)->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred) << box;
        EXPECT_EQ(Child<QWidget>(qt, box)->sizePolicy().verticalPolicy(), QSizePolicy::Fixed) << box;
    }
}

TEST_F(QtBlendCurveDialogTest, WidgetsOfMissingNamesAreDisabledAndEachNameReportedOnce)
{
    // Four entries against fourteen rows: two fit, two have a known name but the wrong kind or
    // class, and ten rows have no entry. Misfits and absent names have to be treated alike.
    CmdDlgHand::HandGroup partial(u"RynBlendCrv");
    partial.AddSelection(u"BlendCrvInput2");
    partial.AddValue(u"TensionFactor1", HevKrParKindDouble);
    partial.AddValue(u"OvercrowningChecked", HevKrParKindInt);  // the group box needs a boolean
    partial.AddValue(u"BlendCrvInput1", HevKrParKindInt);       // a value, not a selection input
    CmdDlgBlendCurve* qt = OpenBlendCurve(partial.Group());
    ASSERT_NE(qt, nullptr);
    const std::set<std::string> present = {"BlendCrvInput2", "TensionFactor1"};
    std::map<std::string, int> reported;
    for (const CmdDlgHand::Report& report : m_reports) ++reported[report.name];
    // Fourteen rows less two present leaves twelve. Comparing the number of different names also
    // catches a report for a name outside the table, which the loop below would not look up.
    EXPECT_EQ(reported.size(), BlendCurveDialogBindings().size() - present.size());
    for (const Binding& row : BlendCurveDialogBindings()) {
        const std::string name = CmdDlgHand::Utf8(row.name);
        const auto it = reported.find(name);
        EXPECT_EQ(it == reported.end() ? 0 : it->second, present.count(name) ? 0 : 1) << name;
        auto* widget = Child<QWidget>(qt, row.widget);
        ASSERT_NE(widget, nullptr);
        // The attribute tells that the widget itself was disabled. isEnabled() is also false for a
        // widget that merely sits in a disabled parent, so it could not show that each row had its
        // own effect.
        EXPECT_EQ(!widget->testAttribute(Qt::WA_ForceDisabled), present.count(name) == 1) << row.widget;
    }
}

// Unchecked, the box disables what it holds; checking it writes true, and
// the value checks and unchecks it.
TEST_F(QtBlendCurveDialogTest, TheOvercrowningGroupBoxIsCheckedByItsValue)
{
    HevKrParUIValue* checked = Value(u"OvercrowningChecked");
    // Set before opening, so the dialog has to read it at the start. A checkable QGroupBox starts
    // out checked, so finding it unchecked shows that the value was applied.
    checked->SetBool(false);
    CmdDlgBlendCurve* qt = OpenBlendCurve();
    ASSERT_NE(qt, nullptr);
    auto* box = Child<QGroupBox>(qt, "groupBoxOvercrowning");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isCheckable());
    EXPECT_EQ(box->title(), "Overcrowning");
    EXPECT_FALSE(box->isChecked());
    for (const char* inside : {"spinBoxOvercrowningValue", "buttonOvercrowningSwtichValue", "comboBoxOvercrowningType"})
        EXPECT_FALSE(Child<QWidget>(qt, inside)->isEnabled()) << inside;
    // Here the box drives the value, through the signal that setChecked sends on a change; the
    // SetBool calls further down test the opposite direction.
    box->setChecked(true);
    EXPECT_TRUE(checked->GetBool());
    for (const char* inside : {"spinBoxOvercrowningValue", "buttonOvercrowningSwtichValue", "comboBoxOvercrowningType"})
        EXPECT_TRUE(Child<QWidget>(qt, inside)->isEnabled()) << inside;
    checked->SetBool(false);
    EXPECT_FALSE(box->isChecked());
    // Enabled by its own value while the box is unchecked, a widget inside
    // stays disabled until the box is checked; disabled by its value it
    // stays disabled in the checked box.
    HevKrParUIValue* length = Value(u"OvercrowningLength");
    auto* spin = Child<QWidget>(qt, "spinBoxOvercrowningValue");
    // Switched off and on again so that the value goes through a change to enabled while the box
    // is unchecked. An unchecked box is itself still an enabled widget, so a plain
    // setEnabled(true) on the spin box would switch it on; the next check rules that out.
    length->SetEnabled(false);
    length->SetEnabled(true);
    EXPECT_FALSE(spin->isEnabled());
    checked->SetBool(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(spin->isEnabled());
    length->SetEnabled(false);
    EXPECT_FALSE(spin->isEnabled());
    // Off and on once more with the length still disabled: checking the box must not revive the
    // widgets inside without regard to the state their own values ask for.
    checked->SetBool(false);
    checked->SetBool(true);
    EXPECT_FALSE(spin->isEnabled()) << "its value keeps it off";
    length->SetEnabled(true);
    EXPECT_TRUE(spin->isEnabled());
    // The value's enabled and visible states reach the box.
    checked->SetEnabled(false);
    EXPECT_FALSE(box->isEnabled());
    checked->SetEnabled(true);
    EXPECT_TRUE(box->isEnabled());
}

TEST_F(QtBlendCurveDialogTest, OvercrowningTypeItemsCarryTheirValues)
{
    CmdDlgBlendCurve* qt = OpenBlendCurve();
    ASSERT_NE(qt, nullptr);
    auto* combo = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxOvercrowningType");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    // Indexed by value, which works because the three values are 0, 1 and 2: value 1 reads
    // "Percent".
    const char* texts[] = {"Height", "Percent", "Radius"};
    HevKrParUIValue* type = Value(u"OvercrowningType");
    // Neighbours in this list differ, so each step after the first is a real change. It ends on 1,
    // so choosing index 2 afterwards moves the combo and must write 2; choosing the item already
    // shown would send no signal.
    for (const int v : {1, 2, 0, 1}) {
        type->SetInt(v);
        EXPECT_EQ(combo->currentText(), texts[v]) << v;
        EXPECT_EQ(combo->itemData(combo->currentIndex()).toInt(), v);
    }
    combo->setCurrentIndex(2);
    EXPECT_EQ(type->GetInt(), 2);
}

TEST_F(QtBlendCurveDialogTest, EachClickOnInvertFlipsItsValue)
{
    // With the box unchecked the button inside it would be disabled and a click would do nothing,
    // so the value is made true before the dialog opens.
    Value(u"OvercrowningChecked")->SetBool(true);
    CmdDlgBlendCurve* qt = OpenBlendCurve();
    ASSERT_NE(qt, nullptr);
    ShowPage(qt, 1);
    auto* button = Child<ZorUiQt::ZorToolButton>(qt, "buttonOvercrowningSwtichValue");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    HevKrParUIValue* invert = Value(u"OvercrowningInvert");
    // Four clicks take the value both ways twice; starting from false it reads true, false, true,
    // false. The button must not stay checked, which sets it apart from the trim buttons.
    for (int click = 0; click < 4; ++click) {
        const bool before = invert->GetBool();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(invert->GetBool(), !before) << click;
        EXPECT_FALSE(button->isChecked());
    }
}

// Both trim buttons show the same picture; each toggles its own value only.
TEST_F(QtBlendCurveDialogTest, TheTrimButtonsShareTheirIconAndToggleOnlyTheirOwnValue)
{
    CmdDlgBlendCurve* qt = OpenBlendCurve();
    ASSERT_NE(qt, nullptr);
    auto* trim1 = Child<ZorUiQt::ZorToolButton>(qt, "toolButtonTrimCurve1");
    auto* trim2 = Child<ZorUiQt::ZorToolButton>(qt, "toolButtonTrimCurve2");
    ASSERT_NE(trim1, nullptr);
    ASSERT_NE(trim2, nullptr);
    // Copies of one QIcon share their cache key, while icons built separately get different ones,
    // so equal keys mean a single shared icon. Two null icons would compare equal as well, which
    // is why the next check is needed.
    EXPECT_EQ(trim1->icon().cacheKey(), trim2->icon().cacheKey());
    EXPECT_FALSE(trim1->icon().isNull());
    ShowPage(qt, 0);
    HevKrParUIValue* first = Value(u"TrimBlendCrv1");
    HevKrParUIValue* second = Value(u"TrimBlendCrv2");
    first->SetBool(false);
    second->SetBool(false);
    // Traced as first/second: this click gives true/false, the next one true/true and the third
    // false/true, so no click reaches the other button's value.
    QTest::mouseClick(trim1, Qt::LeftButton);
    EXPECT_TRUE(first->GetBool());
    EXPECT_FALSE(second->GetBool());
    QTest::mouseClick(trim2, Qt::LeftButton);
    EXPECT_TRUE(first->GetBool());
    EXPECT_TRUE(second->GetBool());
    QTest::mouseClick(trim1, Qt::LeftButton);
    EXPECT_FALSE(first->GetBool());
    EXPECT_TRUE(second->GetBool());
    // Setting the value from outside has to release its button too; the first button is already up
    // from its own last click.
    second->SetBool(false);
    EXPECT_FALSE(trim2->isChecked());
    EXPECT_FALSE(trim1->isChecked());
}

}  // namespace
