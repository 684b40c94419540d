// The Qt topology dialog over a group written by hand from what the topology
// controller links ("RynTopology": the check's twenty parameters with the
// operator's kinds, defaults and the controller's ranges, and the values of
// the dialog frame): the dialog's binding table finds every name with the
// class and kind its binding needs, the form holds its rows, the result
// labels show their text as it stands, the doubles' combo box carries
// values, a click flips a switch once, and a missing name disables its
// widget and is reported once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

#include <set>
#include <string>

#include "qtui/dialogs/CmdDlgTopology.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"
#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using QtDialogCommandTest::BindingNeed;
using QtDialogCommandTest::DialogBinding;

// One entry per row of the table but those skipped; a row whose name is in
// otherKinds gets that kind instead of its own.
void FillTopologyGroup(CmdDlgHand::HandGroup& g, const std::set<std::u16string>& skipped = {},
                       const std::map<std::u16string, int>& otherKinds = {})
{
    for (const DialogBinding& row : CmdDlgBindings::TopologyDialogTable().rows) {
        if (skipped.count(row.name) != 0) continue;
        if (row.need == BindingNeed::Selection) {
            g.AddSelection(row.name);
            continue;
        }
        const auto other = otherKinds.find(row.name);
        HevKrParUIValue* value = g.AddValue(row.name, other != otherKinds.end() ? other->second : CmdDlgBindings::KindOf(row.need));
        // The result counts start as "NN".
        if (row.need == BindingNeed::Text && other == otherKinds.end()) value->SetWString(HevKrWString(u"NN"));
    }
    const auto range = [&g](const char16_t* name, double lo, double hi, double step, double value) {
        if (HevKrParUIValue* v = g.Value(name); v != nullptr && v->GetKind() != HevKrParKindWString) {
            v->SetMinMax(lo, hi, step);
            if (v->GetKind() == HevKrParKindInt)
                v->SetInt(int(value));
            else if (v->GetKind() == HevKrParKindDouble)
                v->SetDouble(value);
        }
    };
    range(u"MaxOrder", 2, 16, 1, 8);
    range(u"MaxSegments", 1, 1000, 1, 1);
    range(u"MinEdges", 0, 1e10, 1, 1.0);
    range(u"MinArea", 0, 1e10, 1, 100.0);
    // Every switch starts off but the two kinds of objects.
    for (const DialogBinding& row : CmdDlgBindings::TopologyDialogTable().rows) {
        HevKrParUIValue* v = row.need == BindingNeed::Bool ? g.Value(row.name) : nullptr;
        if (v == nullptr || v->GetKind() != HevKrParKindBool) continue;
        const std::u16string name(row.name);
        v->SetBool(name == u"Curves" || name == u"Surfaces");
    }
    // What every controller's set-up adds and the dialog frame binds.
    g.AddDialogFrameValues();
}

class QtTopologyDialogTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    void SetUp() override
    {
        HandGroupDialogFixture::SetUp();
        FillTopologyGroup(m_group);
        for (const DialogBinding& row : CmdDlgBindings::TopologyDialogTable().rows)
            if (HevKrParUIValue* v = m_group.Value(row.name)) {
                v->SetEnabled(true);
                v->SetVisible(true);
            }
    }
    CmdDlgTopology* OpenTopology(HevKrParUI* group = nullptr, bool reduced = false)
    {
        return Open<CmdDlgTopology>("CmdDlgTopology", group != nullptr ? group : m_group.Group(), reduced);
    }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        HevKrParUIValue* value = m_group.Value(name);
        EXPECT_NE(value, nullptr) << CmdDlgHand::Utf8(name);
        return value;
    }

    CmdDlgHand::HandGroup m_group{u"RynTopology"};
};

TEST_F(QtTopologyDialogTest, BothFactoriesMakeTheTopologyDialogOverItsGroup)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        CmdDlgTopology* qt = OpenTopology(nullptr, reduced);
        ASSERT_NE(qt, nullptr) << "the full registry holds \"CmdDlgTopology\"";
        EXPECT_EQ(qt->objectName(), "CmdDlgTopology");
        EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgTopology/");
        auto* content = Child<QWidget>(qt, "CmdDlgTopology");
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->windowTitle(), "Form");
        EXPECT_TRUE(m_reports.empty());
    }
}

TEST_F(QtTopologyDialogTest, EveryBoundNameIsInTheGroupWithTheKindItsBindingNeeds)
{
    CmdDlgTopology* qt = OpenTopology();
    ASSERT_NE(qt, nullptr);
    for (const DialogBinding& row : CmdDlgBindings::TopologyDialogTable().rows) {
        QtDialogCommandTest::ExpectBindingInGroup(*m_group.Group(), *qt, row);
        if (HasFatalFailure()) return;
    }
    ExpectEverythingBound(qt);
    // Every bound kit widget carries the dialog's topic and its own name;
    // the plain "All" check box carries none.
    for (const DialogBinding& row : CmdDlgBindings::TopologyDialogTable().rows) {
        auto* widget = Child<QWidget>(qt, row.widget);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isEnabled()) << row.widget;
        const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(widget);
        if (std::string(row.widget) == "checkButtonInputAll") {
            EXPECT_EQ(help, nullptr);
            EXPECT_NE(qobject_cast<QCheckBox*>(widget), nullptr);
            continue;
        }
        ASSERT_NE(help, nullptr) << row.widget;
        if (row.need == BindingNeed::Selection) continue;  // the selection box takes its help from the input
        EXPECT_EQ(help->helpTopic(), "CmdDlgTopology") << row.widget;
        EXPECT_EQ(help->helpAnchor(), QString::fromUtf16(row.name)) << row.widget;
    }
}

// The three groups and their rows, with their texts; the limits' row 0
// stays empty.
TEST_F(QtTopologyDialogTest, TheFormHoldsItsThreeGroupsAndTheLimitRows)
{
    using CmdDlgHand::NamedLayout;
    CmdDlgTopology* qt = OpenTopology();
    ASSERT_NE(qt, nullptr);
    struct Cell {
        const char* layout;
        int row;
        int column;
        const char* name;  // null: a spacer
    };
    for (const Cell& c : {Cell{"gridLayout", 0, 0, "groupBox"},
                          {"gridLayout", 1, 0, "groupBoxInput1"},
                          {"gridLayout", 2, 0, "groupBoxInput2"},
                          {"gridLayout_2", 1, 0, "checkButtonInputAll"},
                          {"gridLayout_2", 1, 1, nullptr},
                          {"gridLayout_2", 1, 2, "checkButtonHidden"},
                          {"gridLayout_4", 1, 0, "checkButtonOrder"},
                          {"gridLayout_4", 1, 1, "spinBoxMaxOrder"},
                          {"gridLayout_4", 1, 2, "labelInvalidOrder"},
                          {"gridLayout_4", 2, 0, "checkButtonSegments"},
                          {"gridLayout_4", 2, 1, "spinBoxMaxSegments"},
                          {"gridLayout_4", 2, 2, "labelInvalidSegments"},
                          {"gridLayout_4", 3, 0, "checkButtonEdges"},
                          {"gridLayout_4", 3, 1, "spinBoxMinEdges"},
                          {"gridLayout_4", 3, 2, "labelInvalidEdges"},
                          {"gridLayout_4", 4, 0, "checkButtonArea"},
                          {"gridLayout_4", 4, 1, "spinBoxMinArea"},
                          {"gridLayout_4", 4, 2, "labelInvalidArea"},
                          {"gridLayout_4", 5, 0, "checkButtonDoubles"},
                          {"gridLayout_4", 5, 1, "comboBoxTypeDoubles"},
                          {"gridLayout_4", 5, 2, "labelInvalidDoubles"},
                          {"gridLayout_5", 0, 0, "checkButtonSurfaces"},
                          {"gridLayout_5", 1, 0, "checkButtonCurves"}}) {
        const std::string where = std::string(c.layout) + " " + std::to_string(c.row) + "," + std::to_string(c.column);
        auto* grid = qobject_cast<QGridLayout*>(NamedLayout(qt, c.layout));
        ASSERT_NE(grid, nullptr) << where;
        QLayoutItem* item = grid->itemAtPosition(c.row, c.column);
        ASSERT_NE(item, nullptr) << where;
        if (c.name == nullptr) {
            EXPECT_NE(item->spacerItem(), nullptr) << where;
            continue;
        }
        ASSERT_NE(item->widget(), nullptr) << where;
        EXPECT_EQ(item->widget()->objectName(), c.name) << where;
    }
    auto* limits = qobject_cast<QGridLayout*>(NamedLayout(qt, "gridLayout_4"));
    ASSERT_NE(limits, nullptr);
    for (int column = 0; column < 3; ++column) EXPECT_EQ(limits->itemAtPosition(0, column), nullptr) << column;
    EXPECT_EQ(CmdDlgHand::LayoutItems(NamedLayout(qt, "verticalLayout_2")),
              QStringList({"selectionBoxInput", "gridLayout_2"}));
    EXPECT_EQ(Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxInput")->minVisibleItems(), 3);
    EXPECT_EQ(Child<QWidget>(qt, "selectionBoxInput")->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(Child<QWidget>(qt, "checkButtonHidden")->layoutDirection(), Qt::LeftToRight);
    for (const char* check : {"checkButtonOrder", "checkButtonSegments", "checkButtonEdges", "checkButtonArea",
                              "checkButtonDoubles"})
        EXPECT_EQ(Child<QWidget>(qt, check)->sizePolicy().verticalPolicy(), QSizePolicy::Expanding) << check;
    for (const auto& [box, title] : {std::pair<const char*, const char*>{"groupBox", "Input"},
                                     {"groupBoxInput1", "Limits"}, {"groupBoxInput2", "Objects"}})
        EXPECT_EQ(Child<QGroupBox>(qt, box)->title(), title) << box;
    for (const auto& [button, text] :
         {std::pair<const char*, const char*>{"checkButtonInputAll", "All"}, {"checkButtonHidden", "Hidden"},
          {"checkButtonOrder", "Max Order"}, {"checkButtonSegments", "Max Segments"}, {"checkButtonEdges", "Min Edge Length"},
          {"checkButtonArea", "Min Area"}, {"checkButtonDoubles", "Doubles"}, {"checkButtonSurfaces", "Surfaces"},
          {"checkButtonCurves", "Curves"}})
        EXPECT_EQ(Child<QAbstractButton>(qt, button)->text(), text) << button;
}

// Until the controller writes a result each label shows a dash for the
// parameter's default "NN" (a check that is off); whatever else it writes is
// shown unchanged, digits or not, and the parameter keeps its text.
TEST_F(QtTopologyDialogTest, TheResultLabelsShowTheirTextAsItStandsAndNNAsADash)
{
    HevKrUiDlgDescription noGroup;
    CmdDlgTopology unbound(&noGroup, nullptr, nullptr);
    m_reports.clear();
    CmdDlgTopology* qt = OpenTopology();
    ASSERT_NE(qt, nullptr);
    const char16_t* texts[] = {u"0", u"0012", u"3 of 7", u"1.23456789", u"NN", u"", u"12"};
    for (const DialogBinding& row : CmdDlgBindings::TopologyDialogTable().rows) {
        if (row.need != BindingNeed::Text) continue;
        SCOPED_TRACE(row.widget);
        const QString dash = QString::fromUtf8("\xE2\x80\x93");
        EXPECT_EQ(Child<ZorUiQt::ZorLabel>(&unbound, row.widget)->text(), dash) << "the form's caption";
        auto* label = Child<ZorUiQt::ZorLabel>(qt, row.widget);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), dash);
        for (const char16_t* text : texts) {
            Value(row.name)->SetWString(HevKrWString(text));
            EXPECT_EQ(label->text(), text == std::u16string(u"NN") ? dash : QString::fromUtf16(text));
            EXPECT_EQ(Value(row.name)->GetWString(), HevKrWString(text));
        }
    }
    ExpectEverythingBound(qt);
}

// The doubles' kind: the items carry the values, the parameter selects the
// item of its value, choosing an item writes its value.
TEST_F(QtTopologyDialogTest, TheDoublesComboBoxCarriesValuesNotRows)
{
    CmdDlgTopology* qt = OpenTopology();
    ASSERT_NE(qt, nullptr);
    auto* box = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxTypeDoubles");
    ASSERT_NE(box, nullptr);
    const auto items = CmdDlgBindings::ItemsOf(CmdDlgBindings::TopologyDialogTable(), u"TypeDoubles");
    ASSERT_EQ(box->count(), int(items.size()));
    for (int i = 0; i < box->count(); ++i) {
        EXPECT_EQ(box->itemData(i).toInt(), items[std::size_t(i)].value) << i;
        EXPECT_EQ(box->itemText(i), items[std::size_t(i)].text) << i;
    }
    HevKrParUIValue* type = Value(u"TypeDoubles");
    for (const auto& [value, text] : {std::pair<int, const char*>{1, "All"}, {0, "Identical"}}) {
        type->SetInt(value);
        EXPECT_EQ(box->currentText(), text) << value;
    }
    for (const auto& [value, text] : items) {
        box->setCurrentIndex(box->findText(text));
        EXPECT_EQ(type->GetInt(), value) << text;
    }
}

// A click on a switch flips its parameter once, a second click flips it
// back; the parameter sets the check state.
TEST_F(QtTopologyDialogTest, AClickOnASwitchFlipsItsValueOnce)
{
    CmdDlgTopology* qt = OpenTopology();
    ASSERT_NE(qt, nullptr);
    qt->show();
    for (const DialogBinding& row : CmdDlgBindings::TopologyDialogTable().rows) {
        if (row.need != BindingNeed::Bool) continue;
        SCOPED_TRACE(row.widget);
        auto* button = Child<QAbstractButton>(qt, row.widget);
        HevKrParUIValue* value = Value(row.name);
        ASSERT_TRUE(button && value);
        EXPECT_TRUE(button->isCheckable());
        const bool before = value->GetBool();
        EXPECT_EQ(button->isChecked(), before);
        // On the indicator: a check box stretched by its layout answers
        // clicks on its indicator and text only.
        const QPoint indicator(8, button->height() / 2);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, indicator);
        EXPECT_EQ(value->GetBool(), !before);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, indicator);
        EXPECT_EQ(value->GetBool(), before);
        value->SetBool(!before);
        EXPECT_EQ(button->isChecked(), !before);
    }
}

// The limits show their parameter's value within its range and write what
// is typed; a typed number beyond the range is held at its end.
TEST_F(QtTopologyDialogTest, TheLimitsFollowTheirParametersWithinTheirRanges)
{
    CmdDlgTopology* qt = OpenTopology();
    ASSERT_NE(qt, nullptr);
    auto* order = Child<ZorUiQt::ZorSpinBox>(qt, "spinBoxMaxOrder");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->minimum(), 2);
    EXPECT_EQ(order->maximum(), 16);
    EXPECT_EQ(order->value(), 8);
    order->setValue(40);
    EXPECT_EQ(Value(u"MaxOrder")->GetInt(), 16);
    Value(u"MaxSegments")->SetInt(12);
    EXPECT_EQ(Child<ZorUiQt::ZorSpinBox>(qt, "spinBoxMaxSegments")->value(), 12);
    for (const auto& [widget, name, typed] : {std::tuple<const char*, const char16_t*, double>{"spinBoxMinEdges",
                                                                                             u"MinEdges", 2.5},
                                              {"spinBoxMinArea", u"MinArea", 250}}) {
        auto* spin = Child<ZorUiQt::ZorDoubleSpinBox>(qt, widget);
        ASSERT_NE(spin, nullptr);
        EXPECT_NEAR(spin->value(), Value(name)->GetDouble(), 1e-9) << widget;
        auto* edit = spin->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_NEAR(Value(name)->GetDouble(), typed, 1e-12) << widget;
    }
}

// A name the group does not hold, or holds with a kind its widget cannot
// show, disables the widget and is reported once; the rest stays bound.
TEST_F(QtTopologyDialogTest, AMissingOrMistypedNameDisablesItsWidgetAndIsReportedOnce)
{
    CmdDlgHand::HandGroup partial(u"RynTopology");
    FillTopologyGroup(partial, {u"Input", u"InvalidArea", u"TypeDoubles"},
                      {{u"MaxOrder", HevKrParKindDouble}, {u"InvalidEdges", HevKrParKindInt}});
    CmdDlgTopology* qt = OpenTopology(partial.Group());
    ASSERT_NE(qt, nullptr);
    const std::multiset<std::string> expected = {"Input", "InvalidArea", "TypeDoubles", "MaxOrder", "InvalidEdges"};
    std::multiset<std::string> reported;
    for (const CmdDlgHand::Report& r : m_reports) {
        EXPECT_EQ(r.dialog, "CmdDlgTopology");
        reported.insert(r.name);
    }
    EXPECT_EQ(reported, expected);
    for (const DialogBinding& row : CmdDlgBindings::TopologyDialogTable().rows) {
        const bool bad = expected.count(CmdDlgHand::Utf8(row.name)) != 0;
        EXPECT_EQ(Child<QWidget>(qt, row.widget)->isEnabled(), !bad) << row.widget;
    }
    m_reports.clear();

    // Without any group every name is reported once.
    HevKrUiDlgDescription noGroup;
    CmdDlgTopology none(&noGroup, nullptr, nullptr);
    std::set<std::string> names;
    for (const DialogBinding& row : CmdDlgBindings::TopologyDialogTable().rows) names.insert(CmdDlgHand::Utf8(row.name));
    reported.clear();
    for (const CmdDlgHand::Report& r : m_reports) reported.insert(r.name);
    EXPECT_EQ(reported, (std::multiset<std::string>(names.begin(), names.end())));
    m_reports.clear();
}

}  // namespace
