// The Qt connection check dialog over a group written by hand from what the
// connection check controller links ("RynConnectChecker", with the
// operator's kinds and magnitudes): the form as laid out, every row of the
// binding table found with the class and kind its binding needs, the
// inverted "Multiple" button coupled to the continuity buttons, the fetch
// of the tolerances flipping its value once per click, the results without
// a number and each missing name reported once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "qtui/dialogs/CmdDlgConnectChecker.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using CmdDlgBindings::Row;

// Magnitude codes handed to SetMagnitude. None of them may become zero, because the table below
// uses zero for a value without a magnitude.
constexpr int kLength = 4;
constexpr int kAngle = 5;
constexpr int kPercent = 6;
// One degree in radians, pi / 180. The group holds angles in radians, so a tolerance of half a
// degree is written 0.5 * kDegree, about 0.0087.
constexpr double kDegree = 0.017453292519943295;

// The group "RynConnectChecker" as the connection check controller links
// it, in its order, with its dialog value "GetTolerances" and the dialog
// frame's values.
void FillConnectCheckerControllerGroup(CmdDlgHand::HandGroup& g)
{
    const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble;
    g.AddSelection(u"Input");
    struct Linked {
        const char16_t* name;
        int kind;
        int magnitude;  // 0: none
    };
    // The tolerance and the result of one level share a magnitude: G0 is a length, G1 and G3 are
    // angles, G2 is a percentage. ResultCurvatureAbsolute is given none.
    const std::vector<Linked> linked = {
        {u"OneContinuity", B, 0},
        {u"Continuity", I, 0},
        {u"NumberPoints", I, 0},
        {u"DisplayOption", B, 0},
        {u"CombDisplay", B, 0},
        {u"MaxGap", D, kLength},
        {u"FeatureVisible", B, 0},
        {u"G0Tolerance", D, kLength},
        {u"G1Tolerance", D, kAngle},
        {u"G2Tolerance", D, kPercent},
        {u"G3Tolerance", D, kAngle},
        {u"ResultDeviation", D, kLength},
        {u"ResultNormalDeviation", D, kAngle},
        {u"ResultCurvatureDeviation", D, kPercent},
        {u"ResultG3Deviation", D, kAngle},
        {u"ResultCurvatureAbsolute", D, 0},
        {u"GetTolerances", B, 0},
    };
    for (const Linked& l : linked) {
        HevKrParUIValue* value = g.AddValue(l.name, l.kind);
        if (l.magnitude != 0) value->SetMagnitude(l.magnitude);
    }
    g.AddDialogFrameValues();
}

class QtConnectCheckerDialogTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    void SetUp() override
    {
        HandGroupDialogFixture::SetUp();
        FillConnectCheckerControllerGroup(m_group);
        // SetMinMax takes the lower bound, the upper bound and the step. The tests of clamping and
        // of degrees repeat some of these numbers, so a range changed here may have to be changed
        // there too.
        Value(u"Continuity")->SetMinMax(0, 3, 1);
        Value(u"Continuity")->SetInt(2);
        Value(u"NumberPoints")->SetMinMax(5, 100, 1);
        Value(u"NumberPoints")->SetInt(20);
        Value(u"MaxGap")->SetMinMax(0.1, 5, 0.1);
        Value(u"MaxGap")->SetDouble(1.0);
        Value(u"G0Tolerance")->SetMinMax(0.0001, 10, 0.001);
        Value(u"G0Tolerance")->SetDouble(0.01);
        // Given in radians: 0.01 to 10 degrees in steps of 0.1, with 0.5 as the value, which is
        // what the spin box is later expected to show.
        Value(u"G1Tolerance")->SetMinMax(0.01 * kDegree, 10 * kDegree, 0.1 * kDegree);
        Value(u"G1Tolerance")->SetDouble(0.5 * kDegree);
        Value(u"G2Tolerance")->SetMinMax(0.01, 10, 1);
        Value(u"G2Tolerance")->SetDouble(1.0);
        Value(u"G3Tolerance")->SetMinMax(0.01 * kDegree, 10 * kDegree, kDegree);
        Value(u"G3Tolerance")->SetDouble(kDegree);
    }
    // A null group stands for the fixture's own, so this helper cannot open the dialog without
    // one; the test of missing names uses OpenWithoutGroup for that.
    CmdDlgConnectChecker* OpenChecker(HevKrParUI* group = nullptr, bool reduced = false)
    {
        return Open<CmdDlgConnectChecker>("CmdDlgConnectChecker", group != nullptr ? group : m_group.Group(),
                                          reduced);
    }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        HevKrParUIValue* value = m_group.Value(name);
        EXPECT_NE(value, nullptr) << CmdDlgHand::Utf8(name);
        return value;
    }
    // The result labels in the frame's row, left to right.
    static std::vector<ZorUiQt::ZorLabel*> ResultLabels(const QWidget* dialog)
    {
        // Labels are found by their place in the layout, not by name. If the frame, its box or the
        // layout is missing the list comes back empty, and the callers' check for four labels
        // fails instead of a null pointer being followed.
        std::vector<ZorUiQt::ZorLabel*> labels;
        auto* frame = dialog->findChild<ZorUiQt::ZorToleranceFrame*>("resultFrame");
        if (frame == nullptr || frame->groupBox() == nullptr || frame->groupBox()->layout() == nullptr) return labels;
        QLayout* row = frame->groupBox()->layout();
        // Items that hold no widget, such as spacers, give null here, and qobject_cast passes null
        // on, so they drop out without disturbing the order of the labels.
        for (int i = 0; i < row->count(); ++i)
            if (auto* label = qobject_cast<ZorUiQt::ZorLabel*>(row->itemAt(i)->widget())) labels.push_back(label);
        return labels;
    }

    CmdDlgHand::HandGroup m_group{u"RynConnectChecker"};
};

TEST_F(QtConnectCheckerDialogTest, BothFactoriesMakeTheDialogWithItsFormAsLaidOut)
{
    for (const bool reduced : {false, true}) {
        CmdDlgConnectChecker* qt = OpenChecker(nullptr, reduced);
        ASSERT_NE(qt, nullptr) << "the full registry holds \"CmdDlgConnectChecker\"; reduced " << reduced;
        EXPECT_EQ(qt->objectName(), "CmdDlgConnectChecker");
        EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgConnectChecker/");
        auto* content = Child<QWidget>(qt, "CmdDlgConnectChecker");
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->windowTitle(), "Form");
        EXPECT_EQ(Child<QGroupBox>(qt, "groupBoxInput")->title(), "Input");
        EXPECT_EQ(Child<QGroupBox>(qt, "groupBoxTolerances")->title(), "Tolerances");
        EXPECT_EQ(Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxInput")->minVisibleItems(), 3);
        auto* form = qobject_cast<QFormLayout*>(CmdDlgHand::NamedLayout(qt, "layoutInput"));
        // The row with four entries names a widget that spans both columns, as the selection box
        // does in row 0. Rows 4 and 5 instead put a check button in the label column and leave the
        // field empty.
        CmdDlgHand::ExpectFormRows(form,
                                   {{0, nullptr, nullptr, "selectionBoxInput"},
                                    {1, "label", "layoutContinuity"},
                                    {2, "label_5", "spinBoxNoPoints"},
                                    {3, "label_6", "doubleSpinBoxMaxGap"},
                                    {4, "checkButtonDisplay", ""},
                                    {5, "checkButtonComb", ""}},
                                   6);
        EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(qt, "layoutContinuity")),
                  QStringList({"continuityButtons", "<spacer>", "checkButtonOneContinuity", "<spacer>"}));
        auto* grid = qobject_cast<QGridLayout*>(CmdDlgHand::NamedLayout(qt, "layoutTolerances"));
        ASSERT_NE(grid, nullptr);
        struct Cell {
            int row, column, columnSpan;
            const char* widget;
        };
        for (const Cell& c : {Cell{0, 0, 1, "label_13"}, {0, 1, 1, "spinBoxG0Tolerance"}, {1, 0, 1, "label_14"},
                              {1, 1, 1, "spinBoxG1Tolerance"}, {2, 0, 1, "label_3"}, {2, 1, 1, "spinBoxG2Tolerance"},
                              {3, 0, 1, "label_7"}, {3, 1, 1, "spinBoxG3Tolerance"},
                              {4, 0, 2, "pushButtonGetTolerances"}}) {
            QLayoutItem* item = grid->itemAtPosition(c.row, c.column);
            ASSERT_NE(item, nullptr) << c.widget;
            ASSERT_NE(item->widget(), nullptr) << c.widget;
            EXPECT_EQ(item->widget()->objectName(), c.widget);
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            // itemAtPosition finds the widget covering a cell but does not tell how many cells it
            // covers, so the span is asked for through the item's index. For the button in the
            // last row it must be 2.
            grid->getItemPosition(grid->indexOf(item->widget()), &row, &column, &rowSpan, &columnSpan);
            EXPECT_EQ(columnSpan, c.columnSpan) << c.widget;
        }
        EXPECT_EQ(grid->rowCount(), 5);
        EXPECT_EQ(Child<QLabel>(qt, "label_13")->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        EXPECT_TRUE(m_reports.empty());
    }
}

TEST_F(QtConnectCheckerDialogTest, CaptionsToolTipsDecimalsAndTheResultFrame)
{
    CmdDlgConnectChecker* qt = OpenChecker();
    ASSERT_NE(qt, nullptr);
    struct Caption {
        const char* widget;
        const char* text;
    };
    for (const Caption& c : {Caption{"label", "Continuity"}, {"label_5", "No. Points"}, {"label_6", "Max Gap"},
                             {"checkButtonDisplay", "Maxima"}, {"checkButtonComb", "Comb"}, {"label_13", "Point"},
                             {"label_14", "Normal"}, {"label_3", "Curvature"}, {"label_7", "G3"}}) {
        QWidget* widget = Child<QWidget>(qt, c.widget);
        ASSERT_NE(widget, nullptr);
        // QLabel and QAbstractButton each have a text() of their own and no common base that
        // offers it, so the cast decides which one is called. An entry added to this table must be
        // one or the other.
        const QString text = qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                                                           : qobject_cast<QAbstractButton*>(widget)->text();
        EXPECT_EQ(text, c.text) << c.widget;
    }
    EXPECT_EQ(Child<QWidget>(qt, "checkButtonOneContinuity")->toolTip(), "Multiple");
    EXPECT_FALSE(Child<ZorUiQt::ZorToolButton>(qt, "checkButtonOneContinuity")->icon().isNull());
    EXPECT_EQ(Child<QWidget>(qt, "doubleSpinBoxMaxGap")->toolTip(), "Begin");
    // The property is not what text() returns: the test of the command reads "Reset Tolerances"
    // there while the button is enabled and "Tolerances not changed" while it is disabled.
    EXPECT_EQ(Child<ZorUiQt::ZorResetButton>(qt, "pushButtonGetTolerances")->property("text").toString(), "Tolerances");
    // Plain widgets where the form has them.
    EXPECT_EQ(qobject_cast<ZorUiQt::ZorCheckButton*>(Child<QCheckBox>(qt, "checkButtonComb")), nullptr);
    EXPECT_NE(Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonDisplay"), nullptr);
    for (const char* plain : {"label_5", "label_6"})
        EXPECT_EQ(qobject_cast<ZorUiQt::ZorLabel*>(Child<QLabel>(qt, plain)), nullptr) << plain;
    // Only the position tolerance reads four decimals.
    const std::vector<std::pair<const char*, int>> decimals = {
        {"spinBoxG0Tolerance", 4}, {"spinBoxG1Tolerance", 3}, {"spinBoxG2Tolerance", 3}, {"spinBoxG3Tolerance", 3}};
    // The position tolerance starts at 0.0001, which a spin box with three decimals would round to
    // zero. The lower bounds of the other three show as 0.01, so three decimals are enough for
    // them.
    for (const auto& [name, expected] : decimals)
        EXPECT_EQ(Child<ZorUiQt::ZorDoubleSpinBox>(qt, name)->decimals(), expected) << name;
    auto* frame = Child<ZorUiQt::ZorToleranceFrame>(qt, "resultFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->boxTitle(), "Deviation");
    // Four labels for five results: ResultCurvatureAbsolute has no label of its own and appears in
    // the curvature's place.
    EXPECT_EQ(ResultLabels(qt).size(), 4u);
}

TEST_F(QtConnectCheckerDialogTest, EveryBoundNameIsInTheGroupWithTheKindItsBindingNeeds)
{
    CmdDlgConnectChecker* qt = OpenChecker();
    ASSERT_NE(qt, nullptr);
    for (const Row& row : CmdDlgBindings::ConnectCheckerDialogTable().rows)
        CmdDlgBindings::ExpectRowInGroup(*m_group.Group(), qt, row);
    ExpectEverythingBound(qt);
    CmdDlgAnalysisChecks::ExpectHelpOfRows(qt, CmdDlgBindings::ConnectCheckerDialogTable().rows);
    // The result labels, left to right, each with its own result.
    const std::vector<ZorUiQt::ZorLabel*> labels = ResultLabels(qt);
    // In the order of the levels G0 to G3. The help anchor is the parameter's name, so comparing
    // it by position shows that no two labels have changed places.
    const char16_t* results[] = {u"ResultDeviation", u"ResultNormalDeviation", u"ResultCurvatureDeviation",
                                 u"ResultG3Deviation"};
    ASSERT_EQ(labels.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(labels[i]->helpTopic(), "CmdDlgConnectChecker");
        EXPECT_EQ(labels[i]->helpAnchor(), QString::fromUtf16(results[i])) << i;
    }
}

// "Multiple" is down exactly while "OneContinuity" is false; the
// continuity buttons then check every level up to the chosen one, and only
// the chosen one while it is true.
TEST_F(QtConnectCheckerDialogTest, TheInvertedMultipleButtonAndTheContinuityButtonsFollowOneContinuity)
{
    struct OneCase {
        bool one;
        int level;
        bool multipleDown;
        std::vector<bool> levels;  // G0 to G3 checked
    };
    // Level 2 shows the difference: with the flag true G2 alone is checked, with it false G0, G1
    // and G2 are. Level 0 checks G0 alone either way, so there the exclusiveCont check is what
    // tells the two modes of the buttons apart.
    const std::vector<OneCase> cases = {
        {true, 2, false, {false, false, true, false}}, {false, 2, true, {true, true, true, false}},
        {true, 0, false, {true, false, false, false}}, {false, 3, true, {true, true, true, true}},
        {true, 3, false, {false, false, false, true}}, {false, 0, true, {true, false, false, false}},
    };
    // The cases run twice, once with the values in place before the dialog reads them and once
    // with changes made while it is open, because the starting state and the updates can fail
    // separately.
    for (const bool atOpening : {true, false}) {
        for (const OneCase& c : cases) {
            HevKrParUIValue* one = Value(u"OneContinuity");
            HevKrParUIValue* level = Value(u"Continuity");
            CmdDlgConnectChecker* qt = nullptr;
            if (atOpening) {
                one->SetBool(c.one);
                level->SetInt(c.level);
                qt = OpenChecker();
            } else {
                qt = OpenChecker();
                // Put on the opposite first, so that the last SetBool is a real change. In the
                // first case the level becomes 2 while the flag is false, where G0 to G2 belong
                // checked, and switching to true must leave G2 alone.
                one->SetBool(!c.one);
                level->SetInt(c.level);
                one->SetBool(c.one);
            }
            ASSERT_NE(qt, nullptr);
            const std::string where = std::string(atOpening ? "opened" : "changed") + " one " +
                                      (c.one ? "on" : "off") + " level " + std::to_string(c.level);
            EXPECT_EQ(Child<ZorUiQt::ZorToolButton>(qt, "checkButtonOneContinuity")->isChecked(), c.multipleDown)
                << where;
            auto* buttons = Child<ZorUiQt::ZorContinuityButtons>(qt, "continuityButtons");
            ASSERT_NE(buttons, nullptr);
            EXPECT_EQ(buttons->exclusiveCont(), c.one) << where;
            for (int g = 0; g < 4; ++g) {
                ASSERT_NE(buttons->button(g), nullptr) << g;
                EXPECT_EQ(buttons->button(g)->isChecked(), c.levels[std::size_t(g)]) << where << " G" << g;
            }
        }
    }
}

// Checking "Multiple" by mouse writes false, unchecking it true.
TEST_F(QtConnectCheckerDialogTest, ClickingMultipleWritesTheOppositeOfItsCheck)
{
    HevKrParUIValue* one = Value(u"OneContinuity");
    one->SetBool(true);
    CmdDlgConnectChecker* qt = OpenChecker();
    ASSERT_NE(qt, nullptr);
    auto* multiple = Child<ZorUiQt::ZorToolButton>(qt, "checkButtonOneContinuity");
    ASSERT_NE(multiple, nullptr);
    EXPECT_TRUE(multiple->isCheckable());
    qt->show();
    QCoreApplication::processEvents();
    auto* buttons = Child<ZorUiQt::ZorContinuityButtons>(qt, "continuityButtons");
    // The list gives the value expected after each click, beginning from true with the button up:
    // false and down, true and up, false and down.
    for (const bool expectOne : {false, true, false}) {
        QTest::mouseClick(multiple, Qt::LeftButton);
        EXPECT_EQ(one->GetBool(), expectOne);
        EXPECT_EQ(multiple->isChecked(), !expectOne);
        EXPECT_EQ(buttons->exclusiveCont(), expectOne);
    }
    // A level chosen on the buttons is written.
    Value(u"Continuity")->SetInt(0);
    // Level 0 was set just before, so a 3 in the value has to come from this click. The last click
    // on "Multiple" left OneContinuity false, so the level is chosen here with several buttons
    // allowed down.
    QTest::mouseClick(buttons->button(3), Qt::LeftButton);
    EXPECT_EQ(Value(u"Continuity")->GetInt(), 3);
}

// The fetch of the global tolerances is a command: each click inverts its
// value, the button never stays down, and while the controller keeps it
// disabled it says the tolerances are unchanged.
TEST_F(QtConnectCheckerDialogTest, GetTolerancesFlipsOncePerClickAndSaysWhenItIsDisabled)
{
    CmdDlgConnectChecker* qt = OpenChecker();
    ASSERT_NE(qt, nullptr);
    HevKrParUIValue* get = Value(u"GetTolerances");
    // This also shows the dialog, which the mouse click further down relies on. It ends by setting
    // the value to true and clicking once, so the value is left false.
    CmdDlgAnalysisChecks::ExpectClickFlipsOnce(qt, "pushButtonGetTolerances", get);
    auto* button = Child<ZorUiQt::ZorResetButton>(qt, "pushButtonGetTolerances");
    EXPECT_EQ(button->text(), "Reset Tolerances");
    get->SetEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), "Tolerances not changed");
    // A disabled widget ignores the mouse, so the value is compared with what it was just before
    // the click rather than with a fixed state.
    const bool before = get->GetBool();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(get->GetBool(), before) << "a disabled button sends nothing";
    get->SetEnabled(true);
    EXPECT_EQ(button->text(), "Reset Tolerances");
}

// A check that measured nothing (every result not a number) reads "not
// measured" once, in the row's first place; a single level without a number
// shows "-"; G2 of joints flat within the null value reads the absolute
// difference. The angles show in degrees.
TEST_F(QtConnectCheckerDialogTest, ResultsNotMeasuredReadSoAndFlatJointsReadTheAbsoluteDifference)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Value(u"ResultDeviation")->SetDouble(0.002);
    Value(u"ResultNormalDeviation")->SetDouble(2 * kDegree);
    Value(u"ResultCurvatureDeviation")->SetDouble(100.0);
    Value(u"ResultG3Deviation")->SetDouble(3 * kDegree);
    Value(u"ResultCurvatureAbsolute")->SetDouble(nan);
    CmdDlgConnectChecker* qt = OpenChecker();
    ASSERT_NE(qt, nullptr);
    const std::vector<ZorUiQt::ZorLabel*> labels = ResultLabels(qt);
    ASSERT_EQ(labels.size(), 4u);
    QStringList before;
    for (ZorUiQt::ZorLabel* label : labels) {
        EXPECT_NE(label->text(), "-");
        before << label->text();
    }
    // The value is 2 * kDegree, about 0.035 radians, so a leading 2 shows that it was converted.
    // Only the beginning is compared, which leaves the decimals and the unit open.
    EXPECT_TRUE(before[1].startsWith("2")) << before[1].toStdString();
    EXPECT_TRUE(before[3].startsWith("3")) << before[3].toStdString();
    // One level without a number: a dash there, the others as they were.
    Value(u"ResultG3Deviation")->SetDouble(nan);
    // The dash marks a single gap in an otherwise measured row; the words "not measured" are for
    // the case below, where every result lacks a number.
    EXPECT_EQ(labels[3]->text(), "-");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(labels[std::size_t(i)]->text(), before[i]) << i;
    // Flat joints: the curvature reads the absolute difference in 1/mm.
    Value(u"ResultCurvatureAbsolute")->SetDouble(3.2e-7);
    // A percentage without a number next to an absolute difference that has one is the pair that
    // makes the third label switch over, so it is read after both are set.
    Value(u"ResultCurvatureDeviation")->SetDouble(nan);
    EXPECT_EQ(labels[2]->text(), "3.2e-07 /mm");
    // Nothing measured.
    for (const char16_t* name : {u"ResultDeviation", u"ResultNormalDeviation", u"ResultCurvatureDeviation",
                                 u"ResultG3Deviation", u"ResultCurvatureAbsolute"}) {
        // The results lose their numbers one at a time and the row passes through mixed states, so
        // the labels are read only after the last one has gone.
        Value(name)->SetDouble(nan);
    }
    EXPECT_EQ(labels[0]->text(), "not measured");
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(labels[std::size_t(i)]->text().isEmpty()) << i;
    for (ZorUiQt::ZorLabel* label : labels) EXPECT_EQ(label->toolTip(), "not measured");
    // Measured again: numbers.
    Value(u"ResultDeviation")->SetDouble(0.004);
    EXPECT_TRUE(labels[0]->text().startsWith("0.004")) << labels[0]->text().toStdString();
}

// The tolerances show their values and ranges in their units: the angles
// in degrees, stored in radians.
TEST_F(QtConnectCheckerDialogTest, TheAngleTolerancesShowDegreesAndStoreRadians)
{
    CmdDlgConnectChecker* qt = OpenChecker();
    ASSERT_NE(qt, nullptr);
    auto* g1 = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxG1Tolerance");
    ASSERT_NE(g1, nullptr);
    EXPECT_NEAR(g1->value(), 0.5, 1e-9);
    EXPECT_NEAR(g1->minimum(), 0.01, 1e-9);
    EXPECT_NEAR(g1->maximum(), 10.0, 1e-9);
    EXPECT_NEAR(g1->singleStep(), 0.1, 1e-9);
    g1->setValue(2.0);
    EXPECT_NEAR(Value(u"G1Tolerance")->GetDouble(), 2 * kDegree, 1e-15);
    auto* g0 = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxG0Tolerance");
    // 0.0123 needs the four decimals of this box; with three it would be rounded to 0.012 and the
    // stored value would miss the expected one.
    g0->setValue(0.0123);
    EXPECT_NEAR(Value(u"G0Tolerance")->GetDouble(), 0.0123, 1e-12);
}

// A group with a few of the names: every other name is reported once and
// its widgets are disabled; a value of another kind counts as missing.
TEST_F(QtConnectCheckerDialogTest, WidgetsOfMissingNamesAreDisabledAndEachNameReportedOnce)
{
    CmdDlgHand::HandGroup partial(u"RynConnectChecker");
    partial.AddSelection(u"Input");
    partial.AddValue(u"Continuity", HevKrParKindInt);
    partial.AddValue(u"ResultG3Deviation", HevKrParKindDouble);
    partial.AddValue(u"OneContinuity", HevKrParKindInt);  // the tool button needs a boolean
    partial.AddValue(u"G1Tolerance", HevKrParKindBool);   // the spin box needs a double
    CmdDlgConnectChecker* qt = OpenChecker(partial.Group());
    ASSERT_NE(qt, nullptr);
    // The two names of the wrong kind are left out of the present set, so the shared check demands
    // one report and a disabled widget for them just as for the absent names.
    CmdDlgAnalysisChecks::ExpectMissingReportedOnce(m_reports, qt, CmdDlgBindings::ConnectCheckerDialogTable().rows,
                                                    {"Input", "Continuity", "ResultG3Deviation"});
    for (const CmdDlgHand::Report& report : m_reports) {
        if (report.name == "OneContinuity" || report.name == "G1Tolerance") {
            // The text of the report has to tell a wrong kind from a missing name. This loop would
            // pass if neither name were reported; the check above is what makes sure that both
            // are.
            EXPECT_NE(report.problem.find("kind"), std::string::npos) << report.problem;
        }
    }
    // The inert "Multiple" button leaves the continuity buttons alone.
    auto* buttons = Child<ZorUiQt::ZorContinuityButtons>(qt, "continuityButtons");
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(buttons->isEnabled());
    // Without clearing, the reports of the partial group would still be in the list, and names
    // reported by both openings would be counted twice.
    m_reports.clear();
    // With no group at all the set of present names is empty, so every name in the table has to be
    // reported and its widget disabled.
    QWidget* bare = OpenWithoutGroup("CmdDlgConnectChecker");
    ASSERT_NE(bare, nullptr);
    CmdDlgAnalysisChecks::ExpectMissingReportedOnce(m_reports, bare, CmdDlgBindings::ConnectCheckerDialogTable().rows, {});
}

}  // namespace

TEST_F(QtConnectCheckerDialogTest, HelpAndGeometryGoByTheDialogsName)
{
    CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(OpenChecker(), "CmdDlgConnectChecker");
}

// A value outside its range (set from a macro) is shown clamped but not
// written back: bounding it is the controller's.
TEST_F(QtConnectCheckerDialogTest, AValueOutsideItsRangeIsShownClampedAndNotWrittenBack)
{
    CmdDlgConnectChecker* qt = OpenChecker();
    ASSERT_NE(qt, nullptr);
    auto* points = Child<ZorUiQt::ZorSpinBox>(qt, "spinBoxNoPoints");
    auto* gap = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "doubleSpinBoxMaxGap");
    auto* g1 = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxG1Tolerance");
    ASSERT_NE(points, nullptr);
    ASSERT_NE(gap, nullptr);
    ASSERT_NE(g1, nullptr);
    struct IntCase {
        int value;
        int shown;
    };
    // NumberPoints runs from 5 to 100, so 0 and -3 show as 5 and 1000000000 shows as 100. The
    // value must still read as it was set, which would fail if the clamped number came back
    // through the spin box's change signal.
    for (const IntCase& c : {IntCase{0, 5}, {1000000000, 100}, {-3, 5}}) {
        Value(u"NumberPoints")->SetInt(c.value);
        EXPECT_EQ(points->value(), c.shown) << c.value;
        EXPECT_EQ(Value(u"NumberPoints")->GetInt(), c.value);
    }
    struct DoubleCase {
        const char16_t* name;
        ZorUiQt::ZorDoubleSpinBox* box;
        double value;
        double shown;
    };
    // G1 is set in radians and shown in degrees: minus one degree shows as 0.01 and 45 degrees as
    // 10.0, the two ends of its range. For MaxGap, 0.0 and 50.0 land on 0.1 and 5.0 in the same
    // way.
    for (const DoubleCase& c : {DoubleCase{u"MaxGap", gap, 0.0, 0.1}, {u"MaxGap", gap, 50.0, 5.0},
                                {u"G1Tolerance", g1, -kDegree, 0.01}, {u"G1Tolerance", g1, 45 * kDegree, 10.0}}) {
        Value(c.name)->SetDouble(c.value);
        EXPECT_NEAR(c.box->value(), c.shown, 1e-9) << CmdDlgHand::Utf8(c.name) << " " << c.value;
        // Compared exactly, unlike the shown number, because an untouched value keeps every bit,
        // while a round trip through degrees might not.
        EXPECT_EQ(Value(c.name)->GetDouble(), c.value) << CmdDlgHand::Utf8(c.name);
    }
}
