// The Qt curvature dialog over a group written by hand from what the
// curvature controller links ("RynCurvature", with the operator's kinds):
// the form as laid out, every row of the binding table found with the class
// and kind its binding needs, the four type buttons as one choice through
// "Type", the combo items by value and text, the scale suggestion flipping
// once per click, the colour as three integers, the two independent
// direction switches and each missing name reported once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <set>
#include <string>
#include <vector>

#include "qtui/dialogs/CmdDlgCurvature.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using CmdDlgBindings::Row;

// The group "RynCurvature" as the curvature controller links it, in its
// order, with the dialog frame's values.
void FillCurvatureControllerGroup(CmdDlgHand::HandGroup& g)
{
    const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble, C = HevKrParKindInts;
    g.AddSelection(u"Input");
    const std::vector<std::pair<const char16_t*, int>> linked = {
        {u"Type", I},          {u"NumberGraphs", I},          {u"NumberPoints", I},
        {u"DirectionU", B},    {u"DirectionV", B},            {u"Invert", B},
        {u"AddOnMode", I},     {u"IndColor", B},              {u"CurvatureColor", C},
        {u"IndividualColor", C}, {u"SuggestScale", B},        {u"ScalingFactor", D},
        {u"RadiusScalingFactor", D}, {u"CurvatureScalingFactor", D}, {u"DisplayMode", I},
        {u"FeatureVisible", B},
    };
    for (const auto& [name, kind] : linked) g.AddValue(name, kind);
    g.AddDialogFrameValues();
}

class QtCurvatureDialogTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    void SetUp() override
    {
        HandGroupDialogFixture::SetUp();
        FillCurvatureControllerGroup(m_group);
        Value(u"CurvatureColor")->SetInts(std::vector<std::int32_t>{255, 255, 0});
        Value(u"NumberGraphs")->SetMinMax(1, 100, 1);
        Value(u"NumberPoints")->SetMinMax(5, 100, 1);
        Value(u"ScalingFactor")->SetMinMax(1e-6, 1e10, 1000);
        Value(u"ScalingFactor")->SetDouble(500);
        Value(u"Type")->SetInt(3);
        Value(u"DisplayMode")->SetInt(2);
    }
    CmdDlgCurvature* OpenCurvature(HevKrParUI* group = nullptr, bool reduced = false)
    {
        return Open<CmdDlgCurvature>("CmdDlgCurvature", group != nullptr ? group : m_group.Group(), reduced);
    }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        HevKrParUIValue* value = m_group.Value(name);
        EXPECT_NE(value, nullptr) << CmdDlgHand::Utf8(name);
        return value;
    }

    CmdDlgHand::HandGroup m_group{u"RynCurvature"};
};

TEST_F(QtCurvatureDialogTest, BothFactoriesMakeTheDialogWithItsFormAsLaidOut)
{
    for (const bool reduced : {false, true}) {
        CmdDlgCurvature* qt = OpenCurvature(nullptr, reduced);
        ASSERT_NE(qt, nullptr) << "the full registry holds \"CmdDlgCurvature\"; reduced " << reduced;
        EXPECT_EQ(qt->objectName(), "CmdDlgCurvature");
        EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgCurvature/");
        auto* content = Child<QWidget>(qt, "CmdDlgCurvature");
        ASSERT_NE(content, nullptr);
        auto* group = Child<QGroupBox>(qt, "groupBoxOptions");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), "Input");
        EXPECT_EQ(Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxInput")->minVisibleItems(), 3);
        auto* form = qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(qt, "layoutOptions"));
        CmdDlgHand::ExpectFormRows(form,
                                   {{0, nullptr, nullptr, "selectionBoxInput"},
                                    {1, "label_2", "layoutType"},
                                    {2, "checkButtonOptionsInvert", "comboBoxOptionsShow"},
                                    {3, "checkButtonColorIndividual", "colorButtonCurvature"},
                                    {4, "label_5", "spinBoxNoPoints"},
                                    {5, "label_4", "spinBoxNoGraphs"},
                                    {6, "label_6", "layoutDirection"},
                                    {7, "label", "layoutScale"},
                                    {8, "label_3", "comboBoxOptionsDisplay"}},
                                   9);
        EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "layoutType")),
                  QStringList({"radioButtonX", "radioButtonY", "radioButtonZ", "radioButton3D"}));
        EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "layoutDirection")),
                  QStringList({"checkButtonU", "checkButtonV"}));
        EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "layoutScale")),
                  QStringList({"spinBoxOptionsScale", "toolButtonOptionsAutoScale"}));
        EXPECT_TRUE(m_reports.empty());
    }
}

// The captions, and the widget kinds where the form mixes plain Qt widgets
// with the kit's.
TEST_F(QtCurvatureDialogTest, CaptionsAndWidgetKinds)
{
    CmdDlgCurvature* qt = OpenCurvature();
    ASSERT_NE(qt, nullptr);
    struct Caption {
        const char* widget;
        const char* text;
    };
    for (const Caption& c : {Caption{"label_2", "Type"}, {"radioButtonX", "X"}, {"radioButtonY", "Y"},
                             {"radioButtonZ", "Z"}, {"radioButton3D", "3D"}, {"checkButtonOptionsInvert", "Inverse"},
                             {"checkButtonColorIndividual", "Color"}, {"label_5", "No. Points"},
                             {"label_4", "No. Graphs"}, {"label_6", "Direction"}, {"checkButtonU", "U"},
                             {"checkButtonV", "V"}, {"label", "Scale"}, {"label_3", "Display"}}) {
        QWidget* widget = Child<QWidget>(qt, c.widget);
        ASSERT_NE(widget, nullptr);
        const QString text = qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                                                           : qobject_cast<QAbstractButton*>(widget)->text();
        EXPECT_EQ(text, c.text) << c.widget;
    }
    auto* autoScale = Child<ZorUiQt::ZorToolButton>(qt, "toolButtonOptionsAutoScale");
    ASSERT_NE(autoScale, nullptr);
    EXPECT_EQ(autoScale->text(), "Auto");
    EXPECT_EQ(autoScale->toolTip(), "Auto");
    // Plain check boxes and labels where the form has them.
    for (const char* plain : {"checkButtonColorIndividual", "checkButtonU"})
        EXPECT_EQ(qobject_cast<ZorUiQt::ZorCheckButton*>(Child<QCheckBox>(qt, plain)), nullptr) << plain;
    for (const char* kit : {"checkButtonOptionsInvert", "checkButtonV"})
        EXPECT_NE(Child<ZorUiQt::ZorCheckButton>(qt, kit), nullptr) << kit;
    for (const char* plain : {"label_5", "label_4"})
        EXPECT_EQ(qobject_cast<ZorUiQt::ZorLabel*>(Child<QLabel>(qt, plain)), nullptr) << plain;
    for (const char* kit : {"label_2", "label_6", "label", "label_3"})
        EXPECT_NE(Child<ZorUiQt::ZorLabel>(qt, kit), nullptr) << kit;
}

TEST_F(QtCurvatureDialogTest, EveryBoundNameIsInTheGroupWithTheKindItsBindingNeeds)
{
    CmdDlgCurvature* qt = OpenCurvature();
    ASSERT_NE(qt, nullptr);
    for (const Row& row : CmdDlgBindings::CurvatureDialogTable().rows)
        CmdDlgBindings::ExpectRowInGroup(*m_group.Group(), qt, row);
    ExpectEverythingBound(qt);
    CmdDlgAnalysisChecks::ExpectHelpOfRows(qt, CmdDlgBindings::CurvatureDialogTable().rows);
}

// One proxy for four buttons: each is checked exactly when "Type" holds
// its own value, and a click on an unchecked one writes that value.
TEST_F(QtCurvatureDialogTest, TheFourTypeButtonsAreOneChoiceThroughType)
{
    CmdDlgCurvature* qt = OpenCurvature();
    ASSERT_NE(qt, nullptr);
    const char* names[] = {"radioButtonX", "radioButtonY", "radioButtonZ", "radioButton3D"};
    std::vector<ZorUiQt::ZorRadioButton*> buttons;
    for (int own = 0; own < 4; ++own) {
        buttons.push_back(Child<ZorUiQt::ZorRadioButton>(qt, names[own]));
        ASSERT_NE(buttons.back(), nullptr);
        EXPECT_EQ(buttons.back()->ownValue(), own);
        EXPECT_FALSE(buttons.back()->autoExclusive());
    }
    const auto checkedOnly = [&buttons]() {
        int checked = -1, count = 0;
        for (int own = 0; own < 4; ++own)
            if (buttons[std::size_t(own)]->isChecked()) checked = own, ++count;
        return count == 1 ? checked : count == 0 ? -1 : -2;
    };
    EXPECT_EQ(checkedOnly(), 3) << "the opening value 3 checks only \"3D\"";
    HevKrParUIValue* type = Value(u"Type");
    struct TypeCase {
        int value;
        int checked;  // -1: none
    };
    for (const TypeCase& c : {TypeCase{0, 0}, {2, 2}, {1, 1}, {3, 3}, {-1, -1}, {4, -1}, {2, 2}, {9, -1}}) {
        type->SetInt(c.value);
        EXPECT_EQ(checkedOnly(), c.checked) << "Type " << c.value;
    }
    qt->show();
    QCoreApplication::processEvents();
    type->SetInt(3);
    for (const int own : {0, 2, 1, 3}) {
        QTest::mouseClick(buttons[std::size_t(own)], Qt::LeftButton);
        EXPECT_EQ(type->GetInt(), own);
        EXPECT_EQ(checkedOnly(), own);
    }
    // A click on the checked button changes nothing.
    QTest::mouseClick(buttons[3], Qt::LeftButton);
    EXPECT_EQ(type->GetInt(), 3);
    EXPECT_EQ(checkedOnly(), 3);
}

TEST_F(QtCurvatureDialogTest, ComboItemsCarryTheirValuesAndTexts)
{
    CmdDlgCurvature* qt = OpenCurvature();
    ASSERT_NE(qt, nullptr);
    for (const Row& c : CmdDlgBindings::CombosOf(CmdDlgBindings::CurvatureDialogTable().rows))
        CmdDlgAnalysisChecks::ExpectComboItems(qt, m_group, c);
    Value(u"DisplayMode")->SetInt(1);
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxOptionsDisplay")->currentText(), "Ghosted");
    Value(u"AddOnMode")->SetInt(1);
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxOptionsShow")->currentText(), "Radius");
}

// "Auto" asks for a suggestion on every click: the boolean flips each
// time and the button never stays down.
TEST_F(QtCurvatureDialogTest, EachClickOnAutoFlipsSuggestScaleOnce)
{
    CmdDlgCurvature* qt = OpenCurvature();
    ASSERT_NE(qt, nullptr);
    CmdDlgAnalysisChecks::ExpectClickFlipsOnce(qt, "toolButtonOptionsAutoScale", Value(u"SuggestScale"));
}

// The dialog lets both directions be on or both off; keeping one on is the
// controller's.
TEST_F(QtCurvatureDialogTest, TheTwoDirectionSwitchesAreIndependent)
{
    Value(u"DirectionU")->SetBool(true);
    Value(u"DirectionV")->SetBool(false);
    CmdDlgCurvature* qt = OpenCurvature();
    ASSERT_NE(qt, nullptr);
    auto* u = Child<QCheckBox>(qt, "checkButtonU");
    auto* v = Child<QCheckBox>(qt, "checkButtonV");
    ASSERT_NE(u, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(u->isChecked());
    EXPECT_FALSE(v->isChecked());
    qt->show();
    QCoreApplication::processEvents();
    struct Step {
        QCheckBox* click;
        bool u;
        bool v;
    };
    for (const Step& s : {Step{v, true, true}, {u, false, true}, {v, false, false}, {u, true, false}}) {
        QTest::mouseClick(s.click, Qt::LeftButton, Qt::NoModifier, QPoint(4, s.click->height() / 2));
        EXPECT_EQ(Value(u"DirectionU")->GetBool(), s.u) << s.click->objectName().toStdString();
        EXPECT_EQ(Value(u"DirectionV")->GetBool(), s.v) << s.click->objectName().toStdString();
    }
    Value(u"DirectionU")->SetBool(false);
    Value(u"DirectionV")->SetBool(true);
    EXPECT_FALSE(u->isChecked());
    EXPECT_TRUE(v->isChecked());
}

// The colour travels as red, green, blue both ways.
TEST_F(QtCurvatureDialogTest, AChosenColourReachesCurvatureColorAsThreeIntegers)
{
    qRegisterMetaType<std::vector<int>>();
    CmdDlgCurvature* qt = OpenCurvature();
    ASSERT_NE(qt, nullptr);
    auto* button = Child<ZorUiQt::ZorColorChooserButton>(qt, "colorButtonCurvature");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->color(), QColor(255, 255, 0));
    HevKrParUIValue* colour = Value(u"CurvatureColor");
    colour->SetInts(std::vector<std::int32_t>{10, 20, 30});
    EXPECT_EQ(button->color(), QColor(10, 20, 30));
    qt->show();
    QCoreApplication::processEvents();
    QTest::mousePress(button, Qt::LeftButton);
    ASSERT_TRUE(button->colorDialog()->isVisible());
    button->colorDialog()->setCurrentColor(QColor(200, 100, 50));
    button->colorDialog()->accept();
    EXPECT_EQ(colour->GetInts(), (std::vector<std::int32_t>{200, 100, 50}));
    EXPECT_EQ(button->color(), QColor(200, 100, 50));
}

// The counts take the controller's ranges, truncated to integers; the
// scale shows its value, range and step.
TEST_F(QtCurvatureDialogTest, SpinBoxesTakeTheirParametersRangesAndSteps)
{
    Value(u"NumberPoints")->SetMinMax(4.9, 100.7, 2.5);
    Value(u"NumberPoints")->SetInt(12);
    CmdDlgCurvature* qt = OpenCurvature();
    ASSERT_NE(qt, nullptr);
    auto* points = Child<ZorUiQt::ZorSpinBox>(qt, "spinBoxNoPoints");
    auto* graphs = Child<ZorUiQt::ZorSpinBox>(qt, "spinBoxNoGraphs");
    auto* scale = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxOptionsScale");
    ASSERT_NE(points, nullptr);
    ASSERT_NE(graphs, nullptr);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(points->minimum(), 4);
    EXPECT_EQ(points->maximum(), 100);
    EXPECT_EQ(points->singleStep(), 2);
    EXPECT_EQ(points->value(), 12);
    EXPECT_EQ(graphs->minimum(), 1);
    EXPECT_EQ(graphs->maximum(), 100);
    EXPECT_DOUBLE_EQ(scale->value(), 500.0);
    EXPECT_DOUBLE_EQ(scale->singleStep(), 1000.0);
    // The controller's step for the radius combs arrives too.
    Value(u"ScalingFactor")->SetStepSize(0.01);
    EXPECT_DOUBLE_EQ(scale->singleStep(), 0.01);
    graphs->setValue(7);
    EXPECT_EQ(Value(u"NumberGraphs")->GetInt(), 7);
    scale->setValue(0.25);
    EXPECT_DOUBLE_EQ(Value(u"ScalingFactor")->GetDouble(), 0.25);
}

// A group with a few of the names: every other name is reported once and
// its widgets are disabled; a value of another kind counts as missing.
TEST_F(QtCurvatureDialogTest, WidgetsOfMissingNamesAreDisabledAndEachNameReportedOnce)
{
    CmdDlgHand::HandGroup partial(u"RynCurvature");
    partial.AddSelection(u"Input");
    partial.AddValue(u"Type", HevKrParKindInt);
    partial.AddValue(u"DirectionU", HevKrParKindBool);
    partial.AddValue(u"CurvatureColor", HevKrParKindDouble);  // the colour needs three integers
    partial.AddValue(u"DisplayMode", HevKrParKindBool);      // the combo box needs an integer
    CmdDlgCurvature* qt = OpenCurvature(partial.Group());
    ASSERT_NE(qt, nullptr);
    CmdDlgAnalysisChecks::ExpectMissingReportedOnce(m_reports, qt, CmdDlgBindings::CurvatureDialogTable().rows,
                                                    {"Input", "Type", "DirectionU"});
    for (const CmdDlgHand::Report& report : m_reports) {
        if (report.name == "CurvatureColor" || report.name == "DisplayMode") {
            EXPECT_NE(report.problem.find("kind"), std::string::npos) << report.problem;
        }
    }
    // Without a group at all every name is reported once, and nothing
    // breaks.
    m_reports.clear();
    QWidget* bare = OpenWithoutGroup("CmdDlgCurvature");
    ASSERT_NE(bare, nullptr);
    CmdDlgAnalysisChecks::ExpectMissingReportedOnce(m_reports, bare, CmdDlgBindings::CurvatureDialogTable().rows, {});
}

}  // namespace

TEST_F(QtCurvatureDialogTest, HelpAndGeometryGoByTheDialogsName)
{
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(OpenCurvature(), "CmdDlgCurvature");
}
