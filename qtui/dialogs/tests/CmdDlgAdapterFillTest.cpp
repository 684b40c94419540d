// The adapter and fill dialogs, made by their registered names from the
// full registry (and from the reduced factory, which falls back to it): the
// rows of their single form as laid out, their bindings over groups written
// by hand (the adapter operator's entries, the fill controller's group), and
// the one name of the adapter form that no operator holds; and, for these
// two and the flange and blend-curve dialogs, a build without any group.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QTest>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "qtui/dialogs/CmdDlgAdapter.h"
#include "qtui/dialogs/CmdDlgFill.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

// The adapter operator's entries (its feature inputs as a dialog group
// shows them, as selection inputs).
void FillAdapterOperatorEntries(CmdDlgHand::HandGroup& g)
{
    // These three constants give the kind column of the table below its one-letter entries. They
    // must match the kind a bound widget reads and writes: the tests use the trim entry through
    // GetBool and the continuity entry through GetInt.
    const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble;
    // The adapter form binds only the first two of these, "Fillets" and "Supports". The two curve
    // selections are in the group without a widget of their own, and the tests expect no report
    // about them.
    for (const char16_t* name : {u"Fillets", u"Supports", u"FilletCurves", u"SupportCurves"}) g.AddSelection(name);
    // Of this table the adapter form binds only "ContinuityToFillets" and "GlobalTrim".
    // "TrimSelection" must stay out of it: one test counts exactly one report for that missing
    // name, and the tests that need the entry add it themselves after this call.
    const std::vector<std::pair<const char16_t*, int>> values = {
        {u"CurrentSupport", I},         {u"CurrentFillet", I},          {u"ContinuityToSupports", I},
        {u"ContinuityToFillets", I},    {u"TrimSupports", B},           {u"TrimFillets", B},
        {u"GlobalTrim", B},             {u"CreateFillSurface", B},      {u"FillMode", I},
        {u"OrderDefMode", I},           {u"NormalProblemTolerance", D}, {u"InitialAngleTolerance", D},
        {u"AssembleToleranceFactor", D}, {u"PositionTolerance", D},     {u"TangentTolerance", D},
        {u"SnappingTolerance", D},      {u"CurvatureTolerance", D},     {u"G3Tolerance", D},
        {u"AdapterBoolValue", B},       {u"AdapterIntValue", I},        {u"AdapterDoubleValue", D},
        {u"NumberOfBoundaryCurves", I}, {u"ResultSegmentsU", I},        {u"ResultSegmentsV", I},
        {u"ResultDeviation", D},        {u"ResultNormalDeviation", D},  {u"ResultMinimumRadius", D},
        {u"ResultFillDone", B},         {u"ImplicitSupportSelection", B}, {u"BlendCurvesG2", B},
        {u"ParamterCorrection", B},     {u"TimeMeasurement", B},        {u"DisplayNormals", B},
        {u"DisplayConflicts", B},       {u"NumberOfBoundaries", I},     {u"ResultFaces", I},
        {u"ResultAngleDeviation", D},   {u"ResultControlPoints", I},    {u"InternalPointDeviation", D},
        {u"InnerWeights4SideBlend", D}, {u"DeltaCenter4SideBlend", D},
    };
    // Each entry is created without a value being set, so a test that needs a certain starting
    // state sets it through the group before it opens the dialog.
    for (const auto& [name, kind] : values) g.AddValue(name, kind);
    g.AddDialogFrameValues();
}

// The fill controller's group "RynFill".
void FillFillControllerGroup(CmdDlgHand::HandGroup& g)
{
    // "Curves", "Continuity" and "Tolerance" are the three names the fill form binds. The other
    // entries of this group are extra, and opening the form over them must give no report.
    g.AddSelection(u"Curves");
    g.AddValue(u"Continuity", HevKrParKindInt);
    // These per-side continuities are entries separate from the common "Continuity" above. The
    // binding test never sets them and expects each to read 0 at its end.
    for (const char16_t* name : {u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"})
        g.AddValue(name, HevKrParKindInt);
    g.AddValue(u"Tolerance", HevKrParKindDouble);
    g.AddValue(u"GlobalPointTolPar", HevKrParKindDouble);
    for (const char16_t* name :
         {u"ContinuityAction1", u"ContinuityAction2", u"ContinuityAction3", u"ContinuityAction4"})
        g.AddValue(name, HevKrParKindBool);
    for (const char16_t* name :
         {u"ContinuitySupport1", u"ContinuitySupport2", u"ContinuitySupport3", u"ContinuitySupport4"})
        g.AddValue(name, HevKrParKindAxis);
    for (const char16_t* name : {u"RemoveCurve1", u"RemoveCurve2", u"RemoveCurve3", u"RemoveCurve4"})
        g.AddValue(name, HevKrParKindBool);
    g.AddDialogFrameValues();
}

using CmdDlgHand::ExpectFormRows;

using QtAdapterFillDialogTest = CmdDlgHand::HandGroupDialogFixture;

// Builds the same form twice over one group, once for each registry setting, and holds both builds
// to identical names, rows, texts and size rules. A third opening after the loop then checks the
// bindings.
TEST_F(QtAdapterFillDialogTest, TheAdapterDialogIsMadeByNameAndLaidOutInItsRows)
{
    CmdDlgHand::HandGroup group(u"Adapter");
    FillAdapterOperatorEntries(group);
    // The operator's entries lack this name. It has to be added before the dialog opens, or the
    // check further down that everything is bound could not hold for the trim mode box.
    group.AddValue(u"TrimSelection", HevKrParKindInt);
    for (const bool reduced : {false, true}) {
        auto* qt = Open<CmdDlgAdapter>("CmdDlgAdapter", group.Group(), reduced);
        ASSERT_NE(qt, nullptr) << "\"CmdDlgAdapter\" is in the full registry; reduced " << reduced;
        EXPECT_EQ(qt->objectName(), "CmdDlgAdapter");
        EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgAdapter/");
        // The content widget has the same object name as the dialog that holds it, so the name
        // does not tell the two apart. The window title and the form layout checked next belong to
        // the inner widget.
        auto* content = Child<QWidget>(qt, "CmdDlgAdapter");
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->windowTitle(), "Form");
        auto* form = qobject_cast<QFormLayout*>(content->layout());
        ASSERT_NE(form, nullptr) << "the form layout sits on the content widget";
        EXPECT_EQ(form->objectName(), "formLayout");
        // Row 2 is expected with neither a label nor a field name, which puts continuity in row 3
        // and trim in row 4. The closing 5 counts that empty row too. Row 4 has the check button
        // where the other rows have a label.
        ExpectFormRows(form,
                       {{0, "label_2", "selectionBoxFillets"},
                        {1, "label_6", "selectionBoxSupports"},
                        {2, "", ""},
                        {3, "label_3", "horizontalLayout_2"},
                        {4, "checkButtonTrim", "comboBoxTrimMode"}},
                       5);
        // The field of this row is a nested layout and not a widget, so it is reached through the
        // item's layout(). That call gives null for a widget item, and the cast passes the null on
        // to the assertion below.
        auto* row3 = qobject_cast<QHBoxLayout*>(form->itemAt(3, QFormLayout::FieldRole)->layout());
        ASSERT_NE(row3, nullptr);
        ASSERT_EQ(row3->count(), 1);
        EXPECT_EQ(row3->itemAt(0)->widget()->objectName(), "continuityButtons");
        struct AdapterLabel {
            const char* name;
            const char* text;
        };
        // Only the first element spells out its type. A braced list in a range-for takes its
        // element type from that one, and the remaining plain braces are then converted to it;
        // without it the loop would not compile.
        for (const AdapterLabel& l : {AdapterLabel{"label_2", "Fillets"}, {"label_6", "Supports"},
                                      {"label_3", "Continuity"}})
            EXPECT_EQ(Child<ZorUiQt::ZorLabel>(qt, l.name)->text(), l.text) << l.name;
        EXPECT_EQ(Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonTrim")->text(), "Trim");
        auto* fillets = Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxFillets");
        auto* supports = Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxSupports");
        // The fillets' box is never lower than 70, the supports' box as
        // low as its three rows.
        EXPECT_EQ(fillets->minimumWidth(), 0);
        // The larger of the two numbers wins: a size hint of 58 would give a minimum of 70, a hint
        // of 85 would give 85. The supports' box below has no such floor and follows its hint
        // exactly.
        EXPECT_EQ(fillets->minimumHeight(), std::max(70, fillets->minimumSizeHint().height()));
        EXPECT_EQ(supports->minimumHeight(), supports->minimumSizeHint().height());
        // This bound depends on how tall the rows are drawn. If the hint reached 70 this line
        // would fail even though both equalities above still held.
        EXPECT_LT(supports->minimumHeight(), 70) << "three empty rows stay below 70";
        for (ZorUiQt::ZorSelectionBox* box : {fillets, supports}) {
            EXPECT_EQ(box->minVisibleItems(), 3) << box->objectName().toStdString();
            EXPECT_EQ(box->optVisibleItems(), 3) << box->objectName().toStdString();
            EXPECT_EQ(box->sizePolicy().verticalStretch(), 1);
            EXPECT_EQ(box->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
            EXPECT_EQ(box->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        }
        // Within the trim row the two widgets differ in height policy: the check button may take
        // up spare height, while the combo box keeps the height of its hint.
        const QSizePolicy trim = Child<QWidget>(qt, "checkButtonTrim")->sizePolicy();
        EXPECT_EQ(trim.horizontalPolicy(), QSizePolicy::Minimum);
        EXPECT_EQ(trim.verticalPolicy(), QSizePolicy::Expanding);
        const QSizePolicy mode = Child<QWidget>(qt, "comboBoxTrimMode")->sizePolicy();
        EXPECT_EQ(mode.horizontalPolicy(), QSizePolicy::Preferred);
        EXPECT_EQ(mode.verticalPolicy(), QSizePolicy::Fixed);
    }
    auto* bound = Open<CmdDlgAdapter>("CmdDlgAdapter", group.Group());
    // This needs a group that holds all five bound names, which is why the same group with
    // "TrimSelection" added is used again.
    ExpectEverythingBound(bound);
    using CmdDlgHand::Need;
    // Each entry pairs a group name with the widget that shows it and the kind of access that
    // widget needs. The kinds agree with those given when the group was filled, for example Bool
    // for "GlobalTrim" and Int for "TrimSelection".
    ExpectRowsBound(bound, {{u"Fillets", "selectionBoxFillets", Need::Selection},
                            {u"Supports", "selectionBoxSupports", Need::Selection},
                            {u"ContinuityToFillets", "continuityButtons", Need::Int},
                            {u"GlobalTrim", "checkButtonTrim", Need::Bool},
                            {u"TrimSelection", "comboBoxTrimMode", Need::Int}});
}

// The operator's entries hold four of the five names: "TrimSelection" must
// come from whoever opens the dialog; without it only that name is
// reported and only its box is disabled.
TEST_F(QtAdapterFillDialogTest, OverTheAdapterOperatorsEntriesOnlyTheTrimSelectionIsMissing)
{
    CmdDlgHand::HandGroup entries(u"Adapter");
    FillAdapterOperatorEntries(entries);
    auto* qt = Open<CmdDlgAdapter>("CmdDlgAdapter", entries.Group());
    ASSERT_NE(qt, nullptr);
    // The exact count does two jobs: it makes the access to element 0 below valid, and it shows
    // that none of the other four names was reported.
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].dialog, "CmdDlgAdapter");
    EXPECT_EQ(m_reports[0].name, "TrimSelection");
    EXPECT_FALSE(Child<QWidget>(qt, "comboBoxTrimMode")->isEnabled());
    // isEnabled() would also be false under a disabled parent. This attribute is set only on a
    // widget that was itself disabled, so the check tells whether the binding switched off these
    // four widgets, whatever state their parents are in.
    for (const char* bound : {"selectionBoxFillets", "selectionBoxSupports", "continuityButtons", "checkButtonTrim"})
        EXPECT_FALSE(Child<QWidget>(qt, bound)->testAttribute(Qt::WA_ForceDisabled)) << bound;
}

// "TrimSelection" 1 shows "Fill"; "GlobalTrim" false leaves the trim
// unchecked; the continuity buttons write "ContinuityToFillets".
TEST_F(QtAdapterFillDialogTest, TheAdapterDialogShowsAndWritesItsValues)
{
    CmdDlgHand::HandGroup group(u"Adapter");
    FillAdapterOperatorEntries(group);
    HevKrParUIValue* selection = group.AddValue(u"TrimSelection", HevKrParKindInt);
    // Both values are set before the dialog opens, so what the widgets show first must have been
    // read from the group while the form was being built.
    selection->SetInt(1);
    group.Value(u"GlobalTrim")->SetBool(false);
    auto* qt = Open<CmdDlgAdapter>("CmdDlgAdapter", group.Group());
    ASSERT_NE(qt, nullptr);
    auto* mode = Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxTrimMode");
    // The index and the stored number agree for both items, so the value 1 set above selects the
    // second item. The count is asserted first because the item checks below rely on both items
    // being there.
    ASSERT_EQ(mode->count(), 2);
    EXPECT_EQ(mode->itemText(0), "Cut");
    EXPECT_EQ(mode->itemData(0).toInt(), 0);
    EXPECT_EQ(mode->itemText(1), "Fill");
    EXPECT_EQ(mode->itemData(1).toInt(), 1);
    EXPECT_EQ(mode->currentText(), "Fill");
    // The box stands at index 1 here, so moving to 0 is a real change. The group value was 1 and
    // must now read 0, written by the widget.
    mode->setCurrentIndex(0);
    EXPECT_EQ(selection->GetInt(), 0);
    auto* trim = Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonTrim");
    EXPECT_FALSE(trim->isChecked());
    // The opposite direction: a change in the group must reach the button of a dialog that is
    // already open. It also leaves the button checked, so the click below has to turn it off.
    group.Value(u"GlobalTrim")->SetBool(true);
    EXPECT_TRUE(trim->isChecked());
    // The dialog is shown and its pending events are handled before the click, so that the button
    // has its place in the layout when the mouse event is sent to its centre.
    qt->show();
    QCoreApplication::processEvents();
    QTest::mouseClick(trim, Qt::LeftButton);
    EXPECT_FALSE(group.Value(u"GlobalTrim")->GetBool());
    HevKrParUIValue* continuity = group.Value(u"ContinuityToFillets");
    auto* buttons = Child<ZorUiQt::ZorContinuityButtons>(qt, "continuityButtons");
    // Each level differs from the one before it, so the steps to 2 and then to 1 can pass only if
    // the group value is written every time.
    for (const int level : {0, 2, 1}) {
        buttons->setValue(level);
        // The signal is emitted by hand, so the check does not depend on whether setValue() emits
        // it. The group is read straight afterwards with no event processing between, so the write
        // must happen during the emit.
        emit buttons->valueChanged(level);
        EXPECT_EQ(continuity->GetInt(), level);
    }
}

// Goes through the same steps as the adapter layout test, with one form that has no empty row and
// puts the continuity buttons directly into the field of row 1.
TEST_F(QtAdapterFillDialogTest, TheFillDialogIsMadeByNameAndLaidOutInItsRows)
{
    CmdDlgHand::HandGroup group(u"RynFill");
    FillFillControllerGroup(group);
    for (const bool reduced : {false, true}) {
        auto* qt = Open<CmdDlgFill>("CmdDlgFill", group.Group(), reduced);
        ASSERT_NE(qt, nullptr) << "\"CmdDlgFill\" is in the full registry; reduced " << reduced;
        EXPECT_EQ(qt->objectName(), "CmdDlgFill");
        EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgFill/");
        auto* content = Child<QWidget>(qt, "CmdDlgFill");
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->windowTitle(), "Orvane Surface from Curves");
        auto* form = qobject_cast<QFormLayout*>(content->layout());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), "formLayout");
        ExpectFormRows(form,
                       {{0, "label", "selectionBoxCurves"},
                        {1, "label_3", "continuityButtons"},
                        {2, "label_2", "spinBoxTolerance"}},
                       3);
        struct FillLabel {
            const char* name;
            const char* text;
        };
        for (const FillLabel& l : {FillLabel{"label", "Curves"}, {"label_3", "Continuity"}, {"label_2", "Tolerance"}})
            EXPECT_EQ(Child<ZorUiQt::ZorLabel>(qt, l.name)->text(), l.text) << l.name;
        auto* curves = Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxCurves");
        EXPECT_EQ(curves->minVisibleItems(), 3);
        // Unlike the adapter's boxes, which have 3 for both numbers, this box accepts three
        // visible rows but prefers four.
        EXPECT_EQ(curves->optVisibleItems(), 4);
        EXPECT_EQ(curves->sizePolicy().verticalStretch(), 1);
    }
    // Checked once after both passes, so neither registry setting may have reported a name over
    // the filled group.
    EXPECT_TRUE(m_reports.empty());
}

// The fill binds its common continuity, its tolerance and its curves; the
// sides' own continuities stay with their 3D handles.
TEST_F(QtAdapterFillDialogTest, TheFillDialogBindsTheCommonContinuityTheToleranceAndTheCurves)
{
    CmdDlgHand::HandGroup group(u"RynFill");
    FillFillControllerGroup(group);
    HevKrParUIValue* continuity = group.Value(u"Continuity");
    HevKrParUIValue* tolerance = group.Value(u"Tolerance");
    // These starting values are set before opening and are expected in the widgets afterwards: 1
    // in the continuity buttons and 0.05 in the spin box.
    continuity->SetInt(1);
    tolerance->SetDouble(0.05);
    auto* qt = Open<CmdDlgFill>("CmdDlgFill", group.Group());
    ASSERT_NE(qt, nullptr);
    ExpectEverythingBound(qt);
    using CmdDlgHand::Need;
    ExpectRowsBound(qt, {{u"Continuity", "continuityButtons", Need::Int},
                         {u"Tolerance", "spinBoxTolerance", Need::Double},
                         {u"Curves", "selectionBoxCurves", Need::Selection}});
    auto* spin = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxTolerance");
    EXPECT_NEAR(spin->value(), 0.05, 1e-9);
    // Widget to group: the entry held 0.05, so reading 0.2 shows that the spin box wrote it. The
    // small margin allows for floating-point rounding.
    spin->setValue(0.2);
    EXPECT_NEAR(tolerance->GetDouble(), 0.2, 1e-9);
    auto* buttons = Child<ZorUiQt::ZorContinuityButtons>(qt, "continuityButtons");
    EXPECT_EQ(buttons->value(), 1);
    // Group to widget, with the dialog already open: the buttons must move from 1 to 2 without
    // being touched.
    continuity->SetInt(2);
    EXPECT_EQ(buttons->value(), 2);
    // Only the signal is sent; the buttons were last seen at 2. Reading 0 from the group therefore
    // shows that the number carried by the signal is what gets written, not the buttons' own
    // value.
    emit buttons->valueChanged(0);
    EXPECT_EQ(continuity->GetInt(), 0);
    for (const char16_t* side : {u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"})
        EXPECT_EQ(group.Value(side)->GetInt(), 0) << CmdDlgHand::Utf8(side);
    // Over an empty group every one of the three names is reported once.
    CmdDlgHand::HandGroup empty(u"RynFill");
    // The names are compared as a whole list below, so any report left from the first opening
    // would make that comparison fail.
    m_reports.clear();
    auto* bare = Open<CmdDlgFill>("CmdDlgFill", empty.Group());
    ASSERT_NE(bare, nullptr);
    std::vector<std::string> names;
    for (const CmdDlgHand::Report& report : m_reports) names.push_back(report.name);
    // Comparing vectors fixes the order as well as the count. The reports come as continuity,
    // tolerance, curves, which is not the order of the rows on the form, where the curves are
    // first. A name reported twice would make the list longer and fail.
    EXPECT_EQ(names, (std::vector<std::string>{"Continuity", "Tolerance", "Curves"}));
}

}  // namespace

namespace {

// Without any group every dialog still builds its form: each name it binds
// is reported once and its widgets stay disabled.
TEST_F(QtAdapterFillDialogTest, WithoutAGroupEveryDialogReportsEachNameOnceAndDisablesItsWidgets)
{
    // The bindings may be just a sample of a dialog's names, while the last member is the full
    // number of distinct names it must report.
    struct NoGroupCase {
        const char* dialog;
        std::vector<std::pair<std::string, const char*>> bindings;  // name, one of its widgets
        std::size_t names;
    };
    // The fill and adapter cases list every bound name, 3 and 5. The blend-curve case samples 3 of
    // 14 and the flange case 4 of 45, so a binding added to or removed from one of these dialogs
    // changes its number here.
    const std::vector<NoGroupCase> cases = {
        {"CmdDlgFill", {{"Continuity", "continuityButtons"}, {"Tolerance", "spinBoxTolerance"},
                        {"Curves", "selectionBoxCurves"}}, 3},
        {"CmdDlgAdapter", {{"Fillets", "selectionBoxFillets"}, {"Supports", "selectionBoxSupports"},
                           {"ContinuityToFillets", "continuityButtons"}, {"GlobalTrim", "checkButtonTrim"},
                           {"TrimSelection", "comboBoxTrimMode"}}, 5},
        {"CmdDlgBlendCurve", {{"BlendCrvInput1", "selectionBoxCurve1"}, {"OvercrowningChecked", "groupBoxOvercrowning"},
                              {"TensionFactor2", "spinBoxTension2"}}, 14},
        {"CmdDlgFlange", {{"FlangeCurve", "selectionBoxCurve"}, {"Direction", "selectionBoxDirection"},
                          {"OvercrowningAdaptAngle", "toolButtonOvercrowningAngleStart"},
                          {"GetTolerances", "pushButtonGetTolerances"}}, 45},
    };
    for (const NoGroupCase& c : cases) {
        // Needed for each case: reports left from the previous dialog would carry the wrong dialog
        // name and be counted among this one's.
        m_reports.clear();
        QWidget* qt = OpenWithoutGroup(c.dialog);
        ASSERT_NE(qt, nullptr) << c.dialog;
        EXPECT_EQ(qt->objectName(), c.dialog);
        // The map's size counts distinct names and its values count repeats, and both are needed.
        // If the fill reported "Tolerance" twice, the size would still be 3 and only the per-name
        // count of 2 would fail.
        std::map<std::string, int> reported;
        for (const CmdDlgHand::Report& report : m_reports) {
            EXPECT_EQ(report.dialog, c.dialog);
            ++reported[report.name];
        }
        EXPECT_EQ(reported.size(), c.names) << c.dialog;
        for (const auto& [name, count] : reported) EXPECT_EQ(count, 1) << c.dialog << " " << name;
        for (const auto& [name, widget] : c.bindings) {
            EXPECT_EQ(reported.count(name), 1u) << c.dialog << " " << name;
            auto* w = Child<QWidget>(qt, widget);
            ASSERT_NE(w, nullptr);
            // Here isEnabled() is enough, since a widget counts as disabled whether it was
            // switched off itself or sits inside a disabled parent.
            EXPECT_FALSE(w->isEnabled()) << c.dialog << " " << widget;
        }
    }
}

}  // namespace
