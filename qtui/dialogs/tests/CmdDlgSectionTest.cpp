// The Qt section dialog over the group "RynSection" written by hand as the
// section controller fills it: its three groups and their rows, the widget
// classes and captions, every row of its binding table bound to its name
// with the binding it needs (checks, plain checks without help, spin boxes
// with ranges, the colour as red, green and blue, command buttons flipping
// once per click), the radio group of "SectionType", the combo items by
// value, the shared first column, and every missing name reported once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "qtui/dialogs/CmdDlgSection.h"
#include "qtui/dialogs/tests/CmdDlgSectionChecks.h"
#include "qtui/dialogs/tests/CmdDlgSectionGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using SectionBinding = CmdDlgBindings::Kind;
using SectionRow = CmdDlgBindings::Row;

class QtSectionDialogTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    void SetUp() override
    {
        HandGroupDialogFixture::SetUp();
        CmdDlgSectionGroups::FillSectionControllerGroup(m_group);
    }
    CmdDlgSection* OpenSection(HevKrParUI* group = nullptr)
    {
        return Open<CmdDlgSection>("CmdDlgSection", group != nullptr ? group : m_group.Group());
    }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        HevKrParUIValue* value = m_group.Value(name);
        EXPECT_NE(value, nullptr) << CmdDlgHand::Utf8(name);
        return value;
    }
    HevKrParUISelInfo* Input(const char16_t* name) const
    {
        HevKrRefPtr<HevKrParBase> found = m_group.Group()->FindParameter(HevKrWString(name));
        return found && found->IsA(HevKrParUISelInfo::StaticTypeDescriptor())
                   ? static_cast<HevKrParUISelInfo*>(found.Get())
                   : nullptr;
    }

    CmdDlgHand::HandGroup m_group{u"RynSection"};
};

TEST_F(QtSectionDialogTest, TheFullFactoryMakesTheSectionDialogWithItsThreeGroups)
{
    CmdDlgSection* qt = OpenSection();
    ASSERT_NE(qt, nullptr) << "the full registry holds \"CmdDlgSection\"";
    EXPECT_EQ(qt->objectName(), "CmdDlgSection");
    EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgSection/");
    auto* content = Child<QWidget>(qt, "CmdDlgSection");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    EXPECT_EQ(CmdDlgHand::LayoutItems(content->layout()),
              QStringList({"groupBox", "groupBoxSections", "groupBoxOptions"}));
    for (const auto& [box, title] : {std::pair<const char*, const char*>{"groupBox", "Input"},
                                     {"groupBoxSections", "Sections"},
                                     {"groupBoxOptions", "Options"}})
        EXPECT_EQ(Child<QGroupBox>(qt, box)->title(), title) << box;
    auto* input = Child<QGroupBox>(qt, "groupBox");
    const QStringList inputItems = CmdDlgHand::LayoutItems(input->layout());
    ASSERT_EQ(inputItems.size(), 2);
    EXPECT_EQ(inputItems[0], "selectionBoxInput");
    EXPECT_EQ(CmdDlgHand::LayoutItems(input->layout()->itemAt(1)->layout()),
              QStringList({"checkButtonInputAll", "<spacer>", "checkButtonHidden"}));
    EXPECT_GE(Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxInput")->minVisibleItems(), 3);

    auto* sections = qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(qt, "layoutSections"));
    // Row 0 has its check buttons in the field column only; row 1 is empty.
    CmdDlgHand::ExpectFormRows(sections,
                               {{0, "", "layoutSectionAxes"},
                                {1, "", ""},
                                {2, "radioButtonSectionNumber", "layoutSectionNumber"},
                                {3, "radioButtonSectionDistance", "spinBoxSectionDistance"},
                                {4, "radioButtonSectionPosition", "layoutSectionPosition"},
                                {5, "radioButtonSectionPlane", "layoutSectionPlane"}},
                               6);
    const std::vector<std::pair<const char*, QStringList>> rows = {
        {"layoutSectionAxes", {"checkButtonSectionX", "checkButtonSectionY", "checkButtonSectionZ"}},
        {"layoutSectionNumber", {"spinBoxSectionNumber", "toolButtonCreateCurves", "toolButtonCreatePlane"}},
        {"layoutSectionPosition", {"selectionBoxPosition", "spinBoxSectionPosition"}},
        {"layoutSectionPlane", {"selectionBoxPlane", "checkButtonTrue"}},
        {"layoutOptionsScale", {"spinBoxOptionsScale", "toolButtonOptionsAutoScale"}},
    };
    for (const auto& [layout, items] : rows)
        EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, layout)), items) << layout;
    for (const char* box : {"selectionBoxPosition", "selectionBoxPlane"})
        EXPECT_EQ(Child<QWidget>(qt, box)->sizePolicy().verticalPolicy(), QSizePolicy::Fixed) << box;

    auto* options = qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(qt, "layoutOptions"));
    CmdDlgHand::ExpectFormRows(options,
                               {{0, "checkButtonOptionsShow", "comboBoxOptionsShow"},
                                {1, "checkButtonOptionsInvert", "checkButtonOptionsClipping"},
                                {2, "checkButtonColorIndividual", "colorButton"},
                                {3, "label", "layoutOptionsScale"},
                                {4, "label_2", "selectionBoxOptionsReference"},
                                {5, "label_3", "comboBoxOptionsDisplay"}},
                               6);
    EXPECT_TRUE(m_reports.empty());
}

// The class of each widget decides whether it takes parameter help; the
// captions are the form's, tool tips included.
TEST_F(QtSectionDialogTest, WidgetClassesAndCaptions)
{
    CmdDlgSection* qt = OpenSection();
    ASSERT_NE(qt, nullptr);
    struct SectionWidgetCase {
        const char* widget;
        const char* className;
        const char* text;
        const char* toolTip;  // null: not checked
    };
    const std::vector<SectionWidgetCase> cases = {
        {"checkButtonInputAll", "QCheckBox", "All", nullptr},
        {"checkButtonHidden", "ZorUiQt::ZorCheckButton", "Hidden", nullptr},
        {"checkButtonSectionX", "ZorUiQt::ZorCheckButton", "X", nullptr},
        {"checkButtonSectionY", "ZorUiQt::ZorCheckButton", "Y", nullptr},
        {"checkButtonSectionZ", "ZorUiQt::ZorCheckButton", "Z", nullptr},
        {"radioButtonSectionNumber", "ZorUiQt::ZorRadioButton", "Number", nullptr},
        {"radioButtonSectionDistance", "ZorUiQt::ZorRadioButton", "Distance", nullptr},
        {"radioButtonSectionPosition", "ZorUiQt::ZorRadioButton", "Position", nullptr},
        {"radioButtonSectionPlane", "ZorUiQt::ZorRadioButton", "Plane", nullptr},
        {"toolButtonCreateCurves", "QToolButton", "...", "Create Curve(s)"},
        {"toolButtonCreatePlane", "ZorUiQt::ZorToolButton", "", "Create Plane"},
        {"checkButtonTrue", "ZorUiQt::ZorCheckButton", "True", nullptr},
        {"checkButtonOptionsShow", "ZorUiQt::ZorCheckButton", "Show", nullptr},
        {"checkButtonOptionsInvert", "ZorUiQt::ZorCheckButton", "Inverse", nullptr},
        {"checkButtonOptionsClipping", "ZorUiQt::ZorCheckButton", "Clipping", nullptr},
        {"checkButtonColorIndividual", "QCheckBox", "Color", nullptr},
        {"colorButton", "ZorUiQt::ZorColorChooserButton", nullptr,
         "Color on Surfaces (on Meshes given by Orvane Options)"},
        {"toolButtonOptionsAutoScale", "ZorUiQt::ZorToolButton", "Auto", "Auto"},
        {"label", "ZorUiQt::ZorLabel", "Scale", nullptr},
        {"label_2", "ZorUiQt::ZorLabel", "Reference", nullptr},
        {"label_3", "ZorUiQt::ZorLabel", "Display", nullptr},
        {"spinBoxSectionNumber", "ZorUiQt::ZorSpinBox", nullptr, nullptr},
        {"spinBoxSectionDistance", "ZorUiQt::ZorDoubleSpinBox", nullptr, nullptr},
        {"spinBoxSectionPosition", "ZorUiQt::ZorDoubleSpinBox", nullptr, nullptr},
        {"spinBoxOptionsScale", "ZorUiQt::ZorDoubleSpinBox", nullptr, nullptr},
        {"comboBoxOptionsShow", "ZorUiQt::ZorComboBoxInt", nullptr, nullptr},
        {"comboBoxOptionsDisplay", "ZorUiQt::ZorComboBoxInt", nullptr, nullptr},
        {"selectionBoxInput", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
        {"selectionBoxPosition", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
        {"selectionBoxPlane", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
        {"selectionBoxOptionsReference", "ZorUiQt::ZorSelectionBox", nullptr, nullptr},
    };
    for (const SectionWidgetCase& c : cases) {
        auto* widget = Child<QWidget>(qt, c.widget);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), c.className) << c.widget;
        if (c.text != nullptr) {
            EXPECT_EQ(widget->property("text").toString(), QString::fromLatin1(c.text)) << c.widget;
        }
        if (c.toolTip != nullptr) {
            EXPECT_EQ(widget->toolTip(), QString::fromLatin1(c.toolTip)) << c.widget;
        }
    }
    for (const char* button : {"toolButtonCreateCurves", "toolButtonCreatePlane"})
        EXPECT_FALSE(Child<QToolButton>(qt, button)->icon().isNull()) << button;
}

// Every text goes through the translation in the dialog's own context, the
// combo items' too.
TEST_F(QtSectionDialogTest, EveryTextIsTranslatedInTheDialogsContext)
{
    CmdDlgSectionGroups::MarkingTranslator marking("CmdDlgSection");
    QCoreApplication::installTranslator(&marking);
    CmdDlgSection* qt = OpenSection();
    QCoreApplication::removeTranslator(&marking);
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(Child<QGroupBox>(qt, "groupBoxSections")->title(), "[Sections]");
    EXPECT_EQ(Child<QAbstractButton>(qt, "radioButtonSectionPlane")->text(), "[Plane]");
    EXPECT_EQ(Child<QWidget>(qt, "toolButtonCreateCurves")->toolTip(), "[Create Curve(s)]");
    EXPECT_EQ(Child<QAbstractButton>(qt, "toolButtonOptionsAutoScale")->text(), "[Auto]");
    auto* display = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxOptionsDisplay");
    ASSERT_EQ(display->count(), 3);
    EXPECT_EQ(display->itemText(1), "[Ghosted]");
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxOptionsShow")->itemText(2), "[Distances]");
}

TEST_F(QtSectionDialogTest, EveryBoundNameIsInTheControllerGroupWithTheKindItsBindingNeeds)
{
    CmdDlgSection* qt = OpenSection();
    ASSERT_NE(qt, nullptr);
    for (const SectionRow& row : CmdDlgBindings::SectionDialogTable().rows)
        CmdDlgBindings::ExpectRowInGroup(*m_group.Group(), qt, row);
    ExpectEverythingBound(qt);
    // Each row's widget carries help exactly when its binding gives it:
    // the dialog's topic and the row's name.
    for (const SectionRow& row : CmdDlgBindings::SectionDialogTable().rows) {
        auto* widget = Child<QWidget>(qt, row.widget);
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(widget->testAttribute(Qt::WA_ForceDisabled)) << row.widget;
        const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(widget);
        if (!CmdDlgBindings::GivesHelp(row.kind)) {
            EXPECT_EQ(help, nullptr) << row.widget << " offers no parameter help";
            continue;
        }
        ASSERT_NE(help, nullptr) << row.widget;
        EXPECT_EQ(help->helpTopic(), "CmdDlgSection") << row.widget;
        EXPECT_EQ(help->helpAnchor(), QString::fromUtf16(row.name)) << row.widget;
    }
    // The four selection boxes show the four inputs of their names.
    std::set<HevKrParUISelInfo*> shown;
    for (const SelInfoQtProxy* proxy : qt->findChildren<SelInfoQtProxy*>()) shown.insert(proxy->input());
    EXPECT_EQ(shown, (std::set<HevKrParUISelInfo*>{Input(u"Input"), Input(u"SelectPosition"), Input(u"Position1"),
                                                   Input(u"SelectScanReference")}));
}

// Each binding kind as it behaves: the value reaches the widget and an edit
// of the widget reaches the value.
TEST_F(QtSectionDialogTest, EachRowBehavesAsItsBindingKind)
{
    Value(u"Number")->SetMinMax(0.9, 10.7, 2.5);
    Value(u"Distance")->SetMinMax(1, 1000, 10);
    Value(u"Position")->SetMinMax(-100000, 100000, 1);
    Value(u"ScalingFactor")->SetMinMax(0.000001, 1e10, 1000);
    CmdDlgSection* qt = OpenSection();
    ASSERT_NE(qt, nullptr);
    qt->show();
    for (const SectionRow& row : CmdDlgBindings::SectionDialogTable().rows) {
        auto* widget = Child<QWidget>(qt, row.widget);
        ASSERT_NE(widget, nullptr);
        if (row.kind == SectionBinding::Radio || row.kind == SectionBinding::Combo ||
            row.kind == SectionBinding::Selection)
            continue;
        CmdDlgSectionChecks::ExpectRowBehaves(widget, Value(row.name), row);
    }
    // Range and step of the integer truncated towards zero.
    auto* number = Child<QSpinBox>(qt, "spinBoxSectionNumber");
    EXPECT_EQ(number->minimum(), 0);
    EXPECT_EQ(number->maximum(), 10);
    EXPECT_EQ(number->singleStep(), 2);
}

// Enabled and visible follow the parameter for every binding kind.
TEST_F(QtSectionDialogTest, EnabledAndVisibleFollowTheParameter)
{
    CmdDlgSection* qt = OpenSection();
    ASSERT_NE(qt, nullptr);
    qt->show();
    for (const SectionRow& row : CmdDlgBindings::SectionDialogTable().rows) {
        auto* widget = Child<QWidget>(qt, row.widget);
        ASSERT_NE(widget, nullptr);
        if (row.kind == SectionBinding::Selection) {
            HevKrParUISelInfo* input = Input(row.name);
            ASSERT_NE(input, nullptr) << row.widget;
            input->SetEnabled(false);
            EXPECT_FALSE(widget->isEnabled()) << row.widget;
            input->SetEnabled(true);
            EXPECT_TRUE(widget->isEnabled()) << row.widget;
            continue;
        }
        CmdDlgSectionChecks::ExpectStateFollows(widget, Value(row.name), row.widget);
    }
}

// One group through the value: each button is checked exactly when
// "SectionType" holds its own value; other values check none; a click on
// an unchecked button writes its value, a click on the checked one changes
// nothing.
TEST_F(QtSectionDialogTest, TheFourRadioButtonsAreOneGroupThroughSectionType)
{
    CmdDlgSection* qt = OpenSection();
    ASSERT_NE(qt, nullptr);
    qt->show();
    std::vector<ZorUiQt::ZorRadioButton*> buttons;
    for (const SectionRow& row : CmdDlgBindings::SectionDialogTable().rows) {
        if (row.kind != SectionBinding::Radio) continue;
        auto* button = Child<ZorUiQt::ZorRadioButton>(qt, row.widget);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->ownValue(), row.ownValue) << row.widget;
        EXPECT_FALSE(button->autoExclusive()) << row.widget;
        buttons.push_back(button);
    }
    ASSERT_EQ(buttons.size(), 4u);
    HevKrParUIValue* type = Value(u"SectionType");
    for (const int value : {2, 0, 3, 1, 4, -1, 7, 2}) {
        type->SetInt(value);
        for (ZorUiQt::ZorRadioButton* button : buttons)
            EXPECT_EQ(button->isChecked(), button->ownValue() == value)
                << button->objectName().toStdString() << " at " << value;
    }
    for (ZorUiQt::ZorRadioButton* button : buttons) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
        EXPECT_EQ(type->GetInt(), button->ownValue()) << button->objectName().toStdString();
        for (ZorUiQt::ZorRadioButton* other : buttons)
            EXPECT_EQ(other->isChecked(), other == button) << other->objectName().toStdString();
        // Again on the checked one: nothing changes.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
        EXPECT_EQ(type->GetInt(), button->ownValue()) << button->objectName().toStdString();
        EXPECT_TRUE(button->isChecked()) << button->objectName().toStdString();
    }
    // One proxy carries the four buttons.
    int typeProxies = 0;
    for (const ParUiValueQtProxy* proxy : qt->findChildren<ParUiValueQtProxy*>())
        if (proxy->parameter() == type) ++typeProxies;
    EXPECT_EQ(typeProxies, 1);
}

// Items stand with their values; a value selects the item carrying it, a
// choice writes its value, a value without an item keeps the item shown.
TEST_F(QtSectionDialogTest, ComboItemsCarryTheirValues)
{
    Value(u"DisplayMode")->SetInt(1);
    CmdDlgSection* qt = OpenSection();
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxOptionsDisplay")->currentText(), "Ghosted")
        << "the value shown from the start";
    for (const SectionRow& c : CmdDlgBindings::CombosOf(CmdDlgBindings::SectionDialogTable().rows))
        CmdDlgSectionChecks::ExpectComboItems(Child<ZorUiQt::ZorComboBoxInt>(qt, c.widget), Value(c.name), c);
}

// The check boxes of the sections' first column and the labels of the
// options' first column keep one width.
TEST_F(QtSectionDialogTest, TheFirstColumnsOfBothGroupsShareOneWidth)
{
    CmdDlgSection* qt = OpenSection();
    ASSERT_NE(qt, nullptr);
    qt->show();
    // The resizer sets the widths on the next turn of the event loop, and the
    // layouts follow on the turn after.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    const auto fieldLeft = [qt](const char* field) {
        QWidget* widget = qt->findChild<QWidget*>(QString::fromLatin1(field));
        return widget->mapTo(qt, QPoint(0, 0)).x();
    };
    // "Distance" is wider than "Show": without the shared width the field
    // columns would start at different places.
    EXPECT_EQ(fieldLeft("spinBoxSectionDistance"), fieldLeft("comboBoxOptionsShow"));
    EXPECT_EQ(fieldLeft("spinBoxSectionDistance"), fieldLeft("comboBoxOptionsDisplay"));
}

// A group with a few of the names: every other name is reported once,
// "SectionType" once for its four buttons; a value of another kind counts
// as missing; the widgets of missing names are disabled.
TEST_F(QtSectionDialogTest, MissingNamesDisableTheirWidgetsAndAreReportedOnce)
{
    CmdDlgHand::HandGroup partial(u"RynSection");
    partial.AddSelection(u"Input");
    partial.AddValue(u"XType", HevKrParKindBool);
    partial.AddValue(u"Distance", HevKrParKindDouble);
    partial.AddValue(u"SectionType", HevKrParKindDouble);  // the radio buttons need an integer
    partial.AddValue(u"SectionColor", HevKrParKindInt);    // the colour needs three integers
    partial.AddValue(u"Position1", HevKrParKindBool);      // a value where a selection input belongs
    CmdDlgSection* qt = OpenSection(partial.Group());
    ASSERT_NE(qt, nullptr);

    const std::set<std::string> present = {"Input", "XType", "Distance"};
    CmdDlgSectionChecks::ExpectReportedOnce(m_reports, CmdDlgBindings::SectionDialogTable().rows, present,
                                            "CmdDlgSection");
    for (const CmdDlgHand::Report& report : m_reports) {
        if (report.name == "SectionType" || report.name == "SectionColor") {
            EXPECT_NE(report.problem.find("kind"), std::string::npos) << report.problem;
        }
        if (report.name == "Position1") {
            EXPECT_NE(report.problem.find("selection"), std::string::npos) << report.problem;
        }
    }
    for (const SectionRow& row : CmdDlgBindings::SectionDialogTable().rows) {
        auto* widget = Child<QWidget>(qt, row.widget);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(!widget->testAttribute(Qt::WA_ForceDisabled), present.count(CmdDlgBindings::Utf8(row.name)) == 1)
            << row.widget;
    }
    // Clicks on the widgets of missing names go nowhere and break nothing.
    qt->show();
    auto* plane = Child<QAbstractButton>(qt, "toolButtonCreatePlane");
    QTest::mouseClick(plane, Qt::LeftButton);
    EXPECT_FALSE(plane->isEnabled());
}

// A description without a dialog model: no group at all, every name
// reported once, the dialog made all the same.
TEST_F(QtSectionDialogTest, WithoutAGroupEveryNameIsReportedOnce)
{
    QWidget* qt = OpenWithoutGroup("CmdDlgSection");
    ASSERT_NE(qt, nullptr);
    CmdDlgSectionChecks::ExpectReportedOnce(m_reports, CmdDlgBindings::SectionDialogTable().rows, {}, "CmdDlgSection");
}

}  // namespace
