// The Qt dynamic section dialog over the group "RynSection" written by hand
// as the dynamic section controller fills it: its one form layout with the
// direction buttons in the field column of row 0 and the save button over
// both columns, every widget a child of the form itself, the widget table
// bound by name with the binding each row needs, the combo items by value,
// the two push buttons toggling their value once per click, and every
// missing name reported once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFormLayout>
#include <QTest>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "qtui/dialogs/CmdDlgDynSection.h"
#include "qtui/dialogs/tests/CmdDlgSectionChecks.h"
#include "qtui/dialogs/tests/CmdDlgSectionGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using DynSectionBinding = CmdDlgBindings::Kind;
using DynSectionRow = CmdDlgBindings::Row;

class QtDynSectionDialogTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    void SetUp() override
    {
        HandGroupDialogFixture::SetUp();
        CmdDlgSectionGroups::FillDynSectionControllerGroup(m_group);
    }
    CmdDlgDynSection* OpenDynSection(HevKrParUI* group = nullptr)
    {
        return Open<CmdDlgDynSection>("CmdDlgDynSection", group != nullptr ? group : m_group.Group());
    }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        HevKrParUIValue* value = m_group.Value(name);
        EXPECT_NE(value, nullptr) << CmdDlgHand::Utf8(name);
        return value;
    }

    CmdDlgHand::HandGroup m_group{u"RynSection"};
};

TEST_F(QtDynSectionDialogTest, TheFullFactoryMakesTheDynamicSectionDialogWithItsOneFormLayout)
{
    CmdDlgDynSection* qt = OpenDynSection();
    ASSERT_NE(qt, nullptr) << "the full registry holds \"CmdDlgDynSection\"";
    EXPECT_EQ(qt->objectName(), "CmdDlgDynSection");
    EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgDynSection/");
    auto* content = Child<QWidget>(qt, "CmdDlgDynSection");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    auto* form = qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(qt, "formLayout"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(content->layout(), form);
    // Row 0 has no label: the three direction buttons stand in the field
    // column.
    CmdDlgHand::ExpectFormRows(form,
                               {{0, "", "horizontalLayout_5"},
                                {1, "checkButtonShow", "comboBoxAddOnMode"},
                                {2, "checkButtonInvert", "checkButtonClipping"},
                                {3, "label", "horizontalLayout"},
                                {4, "label_2", "selectionBoxReference"},
                                {5, "label_3", "comboBoxDisplayMode"},
                                {6, nullptr, nullptr, "pushButtonSaveDefinition"}},
                               7);
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "horizontalLayout_5")),
              QStringList({"checkButtonSectionX", "checkButtonSectionY", "checkButtonSectionZ"}));
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "horizontalLayout")),
              QStringList({"doubleSpinBoxScale", "pushButtonAutoScale"}));
    for (const char* check : {"checkButtonShow", "checkButtonInvert"}) {
        const QSizePolicy policy = Child<QWidget>(qt, check)->sizePolicy();
        EXPECT_EQ(policy.horizontalPolicy(), QSizePolicy::Minimum) << check;
        EXPECT_EQ(policy.verticalPolicy(), QSizePolicy::Expanding) << check;
    }

    struct DynSectionWidgetCase {
        const char* widget;
        const char* className;
        const char* text;  // null: none to check
    };
    const std::vector<DynSectionWidgetCase> cases = {
        {"checkButtonSectionX", "ZorUiQt::ZorCheckButton", "X"},
        {"checkButtonSectionY", "ZorUiQt::ZorCheckButton", "Y"},
        {"checkButtonSectionZ", "ZorUiQt::ZorCheckButton", "Z"},
        {"checkButtonShow", "ZorUiQt::ZorCheckButton", "Show"},
        {"comboBoxAddOnMode", "ZorUiQt::ZorComboBoxInt", nullptr},
        {"checkButtonInvert", "ZorUiQt::ZorCheckButton", "Inverse"},
        {"checkButtonClipping", "ZorUiQt::ZorCheckButton", "Clipping"},
        {"label", "ZorUiQt::ZorLabel", "Scale"},
        {"doubleSpinBoxScale", "ZorUiQt::ZorDoubleSpinBox", nullptr},
        {"pushButtonAutoScale", "ZorUiQt::ZorPushButton", "Auto"},
        {"label_2", "ZorUiQt::ZorLabel", "Reference"},
        {"selectionBoxReference", "ZorUiQt::ZorSelectionBox", nullptr},
        {"label_3", "ZorUiQt::ZorLabel", "Display"},
        {"comboBoxDisplayMode", "ZorUiQt::ZorComboBoxInt", nullptr},
        {"pushButtonSaveDefinition", "ZorUiQt::ZorPushButton", "Save"},
    };
    for (const DynSectionWidgetCase& c : cases) {
        auto* widget = Child<QWidget>(qt, c.widget);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), c.className) << c.widget;
        // Every widget is a direct child of the form, and none has a tip.
        EXPECT_EQ(widget->parentWidget(), content) << c.widget;
        EXPECT_TRUE(widget->toolTip().isEmpty()) << c.widget;
        if (c.text != nullptr) {
            EXPECT_EQ(widget->property("text").toString(), QString::fromLatin1(c.text)) << c.widget;
        }
    }
    EXPECT_TRUE(m_reports.empty());
}

// Every text goes through the translation in the dialog's own context, the
// combo items' too.
TEST_F(QtDynSectionDialogTest, EveryTextIsTranslatedInTheDialogsContext)
{
    CmdDlgSectionGroups::MarkingTranslator marking("CmdDlgDynSection");
    QCoreApplication::installTranslator(&marking);
    CmdDlgDynSection* qt = OpenDynSection();
    QCoreApplication::removeTranslator(&marking);
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(Child<QAbstractButton>(qt, "pushButtonSaveDefinition")->text(), "[Save]");
    EXPECT_EQ(Child<QAbstractButton>(qt, "checkButtonInvert")->text(), "[Inverse]");
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxAddOnMode")->itemText(1), "[Radius]");
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxDisplayMode")->itemText(2), "[Regular]");
}

TEST_F(QtDynSectionDialogTest, EveryBoundNameIsInTheControllerGroupWithTheKindItsBindingNeeds)
{
    CmdDlgDynSection* qt = OpenDynSection();
    ASSERT_NE(qt, nullptr);
    for (const DynSectionRow& row : CmdDlgBindings::DynSectionDialogTable().rows)
        CmdDlgBindings::ExpectRowInGroup(*m_group.Group(), qt, row);
    ExpectEverythingBound(qt);
    for (const DynSectionRow& row : CmdDlgBindings::DynSectionDialogTable().rows) {
        auto* widget = Child<QWidget>(qt, row.widget);
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(widget->testAttribute(Qt::WA_ForceDisabled)) << row.widget;
        const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(widget);
        ASSERT_NE(help, nullptr) << row.widget;
        EXPECT_EQ(help->helpTopic(), "CmdDlgDynSection") << row.widget;
        EXPECT_EQ(help->helpAnchor(), QString::fromUtf16(row.name)) << row.widget;
    }
    const QList<SelInfoQtProxy*> inputs = qt->findChildren<SelInfoQtProxy*>();
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs.front()->input(),
              m_group.Group()->FindParameter(HevKrWString(u"SelectScanReference")).Get());
}

TEST_F(QtDynSectionDialogTest, EachRowBehavesAsItsBindingKindAndFollowsItsParameter)
{
    Value(u"ScalingFactor")->SetMinMax(0.000001, 1e10, 1000);
    CmdDlgDynSection* qt = OpenDynSection();
    ASSERT_NE(qt, nullptr);
    qt->show();
    for (const DynSectionRow& row : CmdDlgBindings::DynSectionDialogTable().rows) {
        auto* widget = Child<QWidget>(qt, row.widget);
        ASSERT_NE(widget, nullptr);
        if (row.kind == DynSectionBinding::Selection) continue;
        CmdDlgSectionChecks::ExpectRowBehaves(widget, Value(row.name), row);
        CmdDlgSectionChecks::ExpectStateFollows(widget, Value(row.name), row.widget);
    }
}

// "AddOnMode" 2 shows "Distances" and "DisplayMode" 0 "Overlay", from the
// start: the items exist before the binding publishes the value.
TEST_F(QtDynSectionDialogTest, ComboItemsCarryTheirValuesFromTheStart)
{
    Value(u"AddOnMode")->SetInt(2);
    Value(u"DisplayMode")->SetInt(0);
    CmdDlgDynSection* qt = OpenDynSection();
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxAddOnMode")->currentText(), "Distances");
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxDisplayMode")->currentText(), "Overlay");
    for (const DynSectionRow& c : CmdDlgBindings::CombosOf(CmdDlgBindings::DynSectionDialogTable().rows))
        CmdDlgSectionChecks::ExpectComboItems(Child<ZorUiQt::ZorComboBoxInt>(qt, c.widget), Value(c.name), c);
}

// Two clicks on "Auto" toggle "SuggestScale" twice and so leave it at its
// first value, but each click is a change the controller hears; the same
// for "Save".
TEST_F(QtDynSectionDialogTest, EachClickOnAPushButtonIsOneChangeOfItsValue)
{
    CmdDlgDynSection* qt = OpenDynSection();
    ASSERT_NE(qt, nullptr);
    qt->show();
    for (const auto& [widget, name] : {std::pair<const char*, const char16_t*>{"pushButtonAutoScale", u"SuggestScale"},
                                       {"pushButtonSaveDefinition", u"SaveDefinition"}}) {
        auto* button = Child<QAbstractButton>(qt, widget);
        ASSERT_NE(button, nullptr);
        HevKrParUIValue* value = Value(name);
        const bool first = value->GetBool();
        // A listener of its own on the value, as the controller listens.
        auto listener = std::make_unique<ParUiValueQtProxy>(value, nullptr);
        std::vector<bool> heard;
        QObject::connect(listener.get(), qOverload<bool>(&ParUiValueQtProxy::valueChanged),
                         [&heard](bool v) { heard.push_back(v); });
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(value->GetBool(), first) << widget;
        EXPECT_EQ(heard, (std::vector<bool>{!first, first})) << widget;
        EXPECT_FALSE(button->isCheckable()) << widget;
    }
}

// A group with a few of the names: every other name is reported once; a
// value of another kind counts as missing; the widgets of missing names are
// disabled.
TEST_F(QtDynSectionDialogTest, MissingNamesDisableTheirWidgetsAndAreReportedOnce)
{
    CmdDlgHand::HandGroup partial(u"RynSection");
    partial.AddValue(u"XType", HevKrParKindBool);
    partial.AddValue(u"ScalingFactor", HevKrParKindDouble);
    partial.AddValue(u"AddOnMode", HevKrParKindBool);          // the combo box needs an integer
    partial.AddSelection(u"SaveDefinition");                    // a selection input where a value belongs
    partial.AddValue(u"SelectScanReference", HevKrParKindInt);  // a value where a selection input belongs
    CmdDlgDynSection* qt = OpenDynSection(partial.Group());
    ASSERT_NE(qt, nullptr);
    const std::set<std::string> present = {"XType", "ScalingFactor"};
    CmdDlgSectionChecks::ExpectReportedOnce(m_reports, CmdDlgBindings::DynSectionDialogTable().rows, present,
                                            "CmdDlgDynSection");
    for (const CmdDlgHand::Report& report : m_reports) {
        if (report.name == "AddOnMode") {
            EXPECT_NE(report.problem.find("kind"), std::string::npos) << report.problem;
        }
    }
    for (const DynSectionRow& row : CmdDlgBindings::DynSectionDialogTable().rows) {
        auto* widget = Child<QWidget>(qt, row.widget);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(!widget->testAttribute(Qt::WA_ForceDisabled), present.count(CmdDlgBindings::Utf8(row.name)) == 1)
            << row.widget;
    }
}

TEST_F(QtDynSectionDialogTest, WithoutAGroupEveryNameIsReportedOnce)
{
    QWidget* qt = OpenWithoutGroup("CmdDlgDynSection");
    ASSERT_NE(qt, nullptr);
    CmdDlgSectionChecks::ExpectReportedOnce(m_reports, CmdDlgBindings::DynSectionDialogTable().rows, {},
                                            "CmdDlgDynSection");
}

}  // namespace
