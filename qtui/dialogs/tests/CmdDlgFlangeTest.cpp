// The Qt flange dialog over a group written by hand from what the flange
// controller builds ("RynFlange": the operator's entries it links, the
// overcrowning block, its own dialog values and the direction choices): the
// dialog's binding table, also written by hand, finds every name with the
// class and kind its binding needs; missing names disable their widgets and
// are reported once; combo items carry values, not rows; and the buttons
// that share or invert a value behave as the form promises.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QImage>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "qtui/dialogs/CmdDlgFlange.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"

namespace {

using CmdDlgHand::Binding;
using CmdDlgHand::Need;

// The group "RynFlange" as the flange controller fills it, in its order:
// the operator entries it links (with the operator's kinds; the children
// of the approximation sub-list under their own names), the overcrowning
// block, its dialog values, the direction's choices and the standard
// entries of a feature list. Linking the direction frame also adds its pick
// input "Direction_Sel".
void FillFlangeControllerGroup(CmdDlgHand::HandGroup& g)
{
    // The kinds are kept as plain ints so that the table below can hold name and kind in one pair.
    // The two point-direction values and the axis are rare enough to be spelled out in full.
    const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble, F = HevKrParKindFrame;
    // Selections are inputs without a value kind, so they are added apart from the table. The
    // binding test also treats them apart, by their type descriptor.
    for (const char16_t* name : {u"FlangeCurve", u"SupportSurface", u"TargetSurface"}) g.AddSelection(name);
    // The list is wider than what the dialog binds: "Segmentation", "Bezier" or "TimeMeasurement"
    // have no row in the binding table. The tests demand one direction only, that a bound name is
    // in the group, so extra entries here cause no failure while a dropped bound one does.
    const std::vector<std::pair<const char16_t*, int>> linked = {
        {u"Propagation", I},
        {u"Length1", D},
        {u"Length2", D},
        {u"Angle1", D},
        {u"Angle2", D},
        {u"StartParameter", D},
        {u"EndParameter", D},
        {u"FirstProjectableParameter", D},
        {u"LastProjectableParameter", D},
        {u"Direction", F},
        {u"FlangeNormalType", B},
        {u"OrderDefMode", I},
        {u"ApproxOrder", I},
        {u"ApproxTolerance", D},
        {u"NormalTolerance", D},
        {u"SegmentTolerance", D},
        {u"SmoothingFactor", D},
        {u"Parametrisierung", I},
        {u"KnotQuality", I},
        {u"TolerancesTab", B},
        {u"ResultSegments", I},
        {u"ResultDeviation", D},
        {u"ResultNormalDeviation", D},
        {u"LawType", I},
        {u"UsePointOnSupport", B},
        {u"SpecialRotation", B},
        {u"FlangeIntValue", I},
        {u"AdaptConnection", I},
        {u"Continuity", I},
        {u"SchachtMass", B},
        {u"BothSides", I},
        {u"BothConnectionMode", I},
        {u"BothLengthMode", I},
        {u"BothLengthFactor", D},
        {u"VariableLength", B},
        {u"VariableAngle", B},
        {u"AddNormalSmoothingFactor", D},
        {u"UseFixSupportNormal", B},
        {u"OvercrowningAdaptAngle", I},
        {u"AdaptAngleToOverCrown", B},
        {u"Edge1Extend", B},
        {u"Edge2Extend", B},
        {u"Edge1ExtendValue", D},
        {u"Edge2ExtendValue", D},
        {u"Segmentation", I},
        {u"Bezier", B},
        {u"AssembleToleranceFactor", D},
        {u"PositionTolerance", D},
        {u"ResultFaces", I},
        {u"ResultAngleDeviation", D},
        {u"ResultFlangeAngleDeviation", D},
        {u"ResultFlangeSupportPointDeviation", D},
        {u"ResultControlPoints", I},
        {u"BaseNormalDeviation", D},
        {u"BaseTangentDeviation", D},
        {u"ParamterCorrection", B},
        {u"NormalProblemTolerance", D},
        {u"FlangePos1Tool", F},
        {u"FlangePos2Tool", F},
        {u"FlangeBeginPosition", HevKrParKindPointDirValue},
        {u"FlangeEndPosition", HevKrParKindPointDirValue},
        {u"LevelOfDiscretization", I},
        {u"FlangeNormalMode", I},
        {u"ResultPolygonsNotOk", I},
        {u"FlangeBoolValue", B},
        {u"FlangeBoolValue2", B},
        {u"AdaptSegmentation", B},
        {u"DisplayFlangePoints", I},
        {u"FlangeDoubleValue", D},
        {u"AngularCorrection", B},
        {u"TimeMeasurement", B},
        {u"Circular", B},
        {u"CircularRadius", D},
        {u"CircularMode", I},
        // The overcrowning block.
        {u"OvercrowningChecked", B},
        {u"OvercrowningLengthEqual", B},
        {u"OvercrowningLength", D},
        {u"OvercrowningLength2", D},
        {u"OvercrowningType", I},
        {u"OvercrowningInvert", B},
        {u"OvercrowningOrder", I},
        // The controller's own values.
        {u"AdaptNormals", B},
        {u"FlangeToolInsertStart", B},
        {u"FlangeToolInsertEnd", B},
        {u"FlangeToolDeleteAll", B},
        {u"OrderToolSupport", HevKrParKindAxis},
        {u"TabPage", I},
        {u"GlobalPointTolPar", D},
        {u"GlobalNormalTolPar", D},
        {u"GlobalWidthTolPar", D},
        {u"GetTolerances", B},
        // Standard entries of every feature list.
        {u"ApproximationTab", B},
        {u"ModifyReferences", B},
    };
    for (const auto& [name, kind] : linked) g.AddValue(name, kind);
    // The hint goes onto an existing value, so this has to follow the loop that adds "Direction".
    // The test of missing names sets the same hint on its own frames, so that they differ from
    // this one by their companions alone.
    g.Value(u"Direction")->SetDisplayHint(CmdDlgHand::kDirectionFrameHint);
    // The binding test expects two entries besides the frame itself: the list "DirectionGeoCtl"
    // and the pick input "Direction_Sel". Without either of them the dialog reports "Direction" as
    // missing, although the frame value is there.
    g.AddDirectionCompanions(u"Direction");
    g.AddDialogFrameValues();
}

// The dialog's bindings in the order it makes them (a null widget: a result
// label the dialog adds to the result frame).
const std::vector<Binding>& FlangeDialogBindings()
{
    // The table is built on the first call and then shared, so the returned reference stays valid
    // for every test. It has 46 rows but 45 names, because "OvercrowningAdaptAngle" drives two
    // buttons; code that counts names must fold the duplicate first. A row added here also needs
    // its entry in the group above and its paragraph in the help collection.
    static const std::vector<Binding> rows = {
        {u"FlangeCurve", "selectionBoxCurve", Need::Selection},
        {u"SupportSurface", "selectionBoxSupport", Need::Selection},
        {u"TargetSurface", "selectionBoxTarget", Need::Selection},
        {u"Propagation", "switchButtonPropagation", Need::Int},
        {u"Length1", "doubleSpinBoxLengthB", Need::Double},
        {u"Length2", "doubleSpinBoxLengthE", Need::Double},
        {u"Angle1", "doubleSpinBoxAngleB", Need::Double},
        {u"Angle2", "doubleSpinBoxAngleE", Need::Double},
        {u"VariableLength", "toolButtonVariableLength", Need::Bool},
        {u"VariableAngle", "toolButtonVariableAngle", Need::Bool},
        {u"LawType", "comboBoxLawType", Need::Int},
        {u"ResultDeviation", nullptr, Need::Double},
        {u"ResultNormalDeviation", nullptr, Need::Double},
        {u"ApproximationTab", "groupBoxApproximation", Need::Bool},
        {u"OrderDefMode", "comboBoxOrder", Need::Int},
        {u"ApproxOrder", "spinBoxOrder", Need::Int},
        {u"Parametrisierung", "comboBoxParametrization", Need::Int},
        {u"BothSides", "checkButtonBothSides", Need::Int},
        {u"Circular", "checkButtonCircular", Need::Bool},
        {u"FlangeNormalType", "checkButtonFlangeNormalType", Need::Bool},
        {u"SchachtMass", "checkButtonSchachtMass", Need::Bool},
        {u"Edge1Extend", "checkButtonEdge1Extend", Need::Bool},
        {u"Edge2Extend", "checkButtonEdge2Extend", Need::Bool},
        {u"AngularCorrection", "checkButtonAngleCorrection", Need::Bool},
        {u"AddNormalSmoothingFactor", "doubleSpinBoxSmoothing", Need::Double},
        {u"BothConnectionMode", "comboBoxBothConnectionMode", Need::Int},
        {u"BothLengthMode", "comboBoxBothLengthMode", Need::Int},
        {u"CircularMode", "comboBoxCircularMode", Need::Int},
        {u"BothLengthFactor", "doubleSpinBoxBothLengthFactor", Need::Double},
        {u"CircularRadius", "doubleSpinBoxCircularRadius", Need::Double},
        {u"Edge1ExtendValue", "doubleSpinBoxEdge1ExtendValue", Need::Double},
        {u"Edge2ExtendValue", "doubleSpinBoxEdge2ExtendValue", Need::Double},
        {u"Direction", "selectionBoxDirection", Need::Direction},
        {u"OvercrowningChecked", "groupBoxOvercrowning", Need::Bool},
        {u"OvercrowningLengthEqual", "buttonOvercrowningDifferentLength", Need::Bool},
        {u"OvercrowningInvert", "buttonOvercrowningSwtichLength", Need::Bool},
        {u"OvercrowningLength", "spinBoxOvercrowningLength1", Need::Double},
        {u"OvercrowningLength2", "spinBoxOvercrowningLength2", Need::Double},
        {u"OvercrowningType", "comboBoxOvercrowningType", Need::Int},
        {u"OvercrowningAdaptAngle", "toolButtonOvercrowningAngleDraft", Need::Int},
        {u"OvercrowningAdaptAngle", "toolButtonOvercrowningAngleStart", Need::Int},
        {u"TolerancesTab", "groupBoxTolerances", Need::Bool},
        {u"ApproxTolerance", "spinBoxPointTolerance", Need::Double},
        {u"NormalTolerance", "spinBoxNormalTolerance", Need::Double},
        {u"SegmentTolerance", "spinBoxSegmentTolerance", Need::Double},
        {u"GetTolerances", "pushButtonGetTolerances", Need::Bool},
    };
    return rows;
}

// Gives each test a freshly filled group but leaves opening the dialog to the test. A test can
// thus set values or ranges first and see what the dialog takes over at opening, or change them
// afterwards and see whether the widgets follow.
class QtFlangeDialogTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the base's has to be called by hand.
        HandGroupDialogFixture::SetUp();
        FillFlangeControllerGroup(m_group);
    }
    // Without a group of its own a test gets the full one of the fixture; the test of missing
    // names passes its partial groups instead. The flag selects between the two factories that can
    // make the dialog. Callers assert the result before they use it.
    CmdDlgFlange* OpenFlange(HevKrParUI* group = nullptr, bool reduced = false)
    {
        return Open<CmdDlgFlange>("CmdDlgFlange", group != nullptr ? group : m_group.Group(), reduced);
    }
    // Looks the name up in the fixture's own group, not in a partial one a test may have opened.
    // An unknown name is recorded as a failure with its text, but the null still goes back to the
    // caller: the ASSERT macros return without a value and so cannot stand in a function that
    // returns a pointer.
    HevKrParUIValue* Value(const char16_t* name) const
    {
        HevKrParUIValue* value = m_group.Value(name);
        EXPECT_NE(value, nullptr) << CmdDlgHand::Utf8(name);
        return value;
    }
    // Shows the dialog on the page of the widget.
    void ShowPage(CmdDlgFlange* qt, int page)
    {
        // Clicks and typed keys are meant for widgets that are really on screen, so the dialog is
        // shown and its page brought to the front before the pending events are handled. The pages
        // are 0 for "Flange", 1 for "Options" and 2 for "Advanced".
        qt->show();
        Child<QTabWidget>(qt, "tabWidget")->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }

    // GoogleTest makes a new fixture object for each test, so values one test leaves behind do not
    // reach the next.
    CmdDlgHand::HandGroup m_group{u"RynFlange"};
};

// Both factories are held to the same result: the same object name, settings prefix and pages, and
// no report, since the full group holds every bound name.
TEST_F(QtFlangeDialogTest, BothFactoriesMakeTheFlangeDialogWithItsThreePages)
{
    for (const bool reduced : {false, true}) {
        CmdDlgFlange* qt = OpenFlange(nullptr, reduced);
        ASSERT_NE(qt, nullptr) << "the full registry holds \"CmdDlgFlange\"; reduced " << reduced;
        EXPECT_EQ(qt->objectName(), "CmdDlgFlange");
        EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgFlange/");
        auto* content = Child<QWidget>(qt, "CmdDlgFlange");
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->windowTitle(), "Form");
        auto* tabs = Child<QTabWidget>(qt, "tabWidget");
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 3);
        const char* titles[] = {"Flange", "Options", "Advanced"};
        // The object names do not follow the order of the pages: the first page is "tab_3" and the
        // last "tab_2". Checking title and name together for each index also secures the plain
        // numbers that ShowPage is given.
        const char* pages[] = {"tab_3", "tab", "tab_2"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tabs->tabText(i), titles[i]);
            EXPECT_EQ(tabs->widget(i)->objectName(), pages[i]);
        }
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_TRUE(m_reports.empty());
    }
}

// Checks in two steps. First the two hand-written tables are compared without any dialog, so that
// a wrong name or kind shows up as an error of the tables; then the dialog is opened on the same
// group and its widgets are compared with the rows.
TEST_F(QtFlangeDialogTest, EveryBoundNameIsInTheControllerGroupWithTheKindItsBindingNeeds)
{
    HevKrParUI* group = m_group.Group();
    for (const Binding& row : FlangeDialogBindings()) {
        const std::string name = CmdDlgHand::Utf8(row.name);
        HevKrRefPtr<HevKrParBase> found = group->FindParameter(HevKrWString(row.name));
        ASSERT_TRUE(found) << name;
        // A selection is no HevKrParUIValue, so the cast and the kind check below would fail for
        // it; its type descriptor is checked instead.
        if (row.need == Need::Selection) {
            EXPECT_TRUE(found->IsA(HevKrParUISelInfo::StaticTypeDescriptor())) << name;
            continue;
        }
        auto* value = dynamic_cast<HevKrParUIValue*>(found.Get());
        ASSERT_NE(value, nullptr) << name << " is no dialog value";
        // The kind has to match exactly. "LawType", for example, needs an integer; held as a
        // double it would count as missing for the dialog, as the test of missing names shows.
        EXPECT_EQ(value->GetKind(), CmdDlgHand::KindOf(row.need)) << name;
    }
    // The direction's companions.
    EXPECT_NE(dynamic_cast<HevKrParUI*>(group->FindParameter(HevKrWString(u"DirectionGeoCtl")).Get()), nullptr);
    HevKrRefPtr<HevKrParBase> pick = group->FindParameter(HevKrWString(u"Direction_Sel"));
    ASSERT_TRUE(pick);
    EXPECT_TRUE(pick->IsA(HevKrParUISelInfo::StaticTypeDescriptor()));

    CmdDlgFlange* qt = OpenFlange();
    ASSERT_NE(qt, nullptr);
    ExpectEverythingBound(qt);
    ExpectRowsBound(qt, FlangeDialogBindings());
    // The rows for "ResultDeviation" and "ResultNormalDeviation" carry no widget name, so their
    // labels cannot be looked up like the others. They are counted inside the result frame
    // instead: two rows, two labels, both enabled.
    auto* frame = Child<ZorUiQt::ZorToleranceFrame>(qt, "resultFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->findChildren<ZorUiQt::ZorLabel*>().size(), 2);
    for (ZorUiQt::ZorLabel* label : frame->findChildren<ZorUiQt::ZorLabel*>()) EXPECT_TRUE(label->isEnabled());
}

// The rows of the three pages as the form lays them out, with their texts.
TEST_F(QtFlangeDialogTest, ThePagesAreLaidOutInTheirRows)
{
    using CmdDlgHand::LayoutItems;
    using CmdDlgHand::NamedLayout;
    CmdDlgFlange* qt = OpenFlange();
    ASSERT_NE(qt, nullptr);
    // The outer layout holds the tab widget and nothing else; everything below is inside its
    // pages.
    EXPECT_EQ(LayoutItems(NamedLayout(qt, "verticalLayout_2")), QStringList({"tabWidget"}));
    // An entry gives the row, the name in the label column and the name in the field column. Rows
    // with empty names still count, so "selectionBoxSupport" stands in row 2 although row 1 shows
    // nothing by name. The result frame is given as a fourth entry with both columns empty. The
    // last argument is the number of rows, which also catches a row added at the end.
    CmdDlgHand::ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayout_4")),
                               {{0, "label_2", "horizontalLayout_4"},
                                {1, "", ""},
                                {2, "label_3", "selectionBoxSupport"},
                                {3, "label_4", "selectionBoxTarget"},
                                {4, "label_5", "selectionBoxDirection"},
                                {5, "", ""},
                                {6, "label_8", "horizontalLayout_2"},
                                {7, "label_9", "horizontalLayout_3"},
                                {8, "label_19", "comboBoxLawType"},
                                {9, "", ""},
                                {10, "", ""},
                                {11, "", "", "resultFrame"}},
                               12);
    // On this page the label column is mostly made of check buttons, each beside the box that
    // refines it, such as "checkButtonEdge1Extend" beside its length. A field named as a layout is
    // opened up in the list of rows further down.
    CmdDlgHand::ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "formLayout_2")),
                               {{0, "checkButtonBothSides", "comboBoxBothConnectionMode"},
                                {1, "label", "horizontalLayout_5"},
                                {2, "checkButtonCircular", "horizontalLayout_8"},
                                {3, "checkButtonFlangeNormalType", ""},
                                {4, "checkButtonSchachtMass", ""},
                                {5, "checkButtonAngleCorrection", "doubleSpinBoxSmoothing"},
                                {6, "checkButtonEdge1Extend", "doubleSpinBoxEdge1ExtendValue"},
                                {7, "checkButtonEdge2Extend", "doubleSpinBoxEdge2ExtendValue"}},
                               8);
    CmdDlgHand::ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "layoutAligin_2")),
                               {{0, "label_13", "spinBoxPointTolerance"},
                                {1, "label_14", "spinBoxNormalTolerance"},
                                {2, "label_16", "spinBoxSegmentTolerance"},
                                {3, "", "pushButtonGetTolerances"}},
                               4);
    CmdDlgHand::ExpectFormRows(qobject_cast<QFormLayout*>(NamedLayout(qt, "layoutAligin_3")),
                               {{0, "label_10", "horizontalLayout_6"},
                                {1, "label_11", "horizontalLayout_7"},
                                {2, "label_12", "horizontalLayout"}},
                               3);
    struct FlangeRowLayout {
        const char* layout;
        QStringList items;
    };
    // The first entry names its type so that the compiler can deduce the element type of the list;
    // the plain braces after it are then converted. The items are compared in layout order, so two
    // swapped widgets fail just like a missing one.
    for (const FlangeRowLayout& r : {
             FlangeRowLayout{"horizontalLayout_4", {"selectionBoxCurve", "switchButtonPropagation"}},
             {"horizontalLayout_2", {"doubleSpinBoxLengthB", "doubleSpinBoxLengthE", "toolButtonVariableLength"}},
             {"horizontalLayout_3", {"doubleSpinBoxAngleB", "doubleSpinBoxAngleE", "toolButtonVariableAngle"}},
             {"horizontalLayout_5", {"comboBoxBothLengthMode", "doubleSpinBoxBothLengthFactor"}},
             {"horizontalLayout_8", {"comboBoxCircularMode", "doubleSpinBoxCircularRadius"}},
             {"verticalLayout", {"groupBoxTolerances", "groupBoxApproximation", "groupBoxOvercrowning", "<spacer>"}},
             {"horizontalLayout_6", {"spinBoxOvercrowningLength1", "buttonOvercrowningSwtichLength"}},
             {"horizontalLayout_7", {"spinBoxOvercrowningLength2", "buttonOvercrowningDifferentLength"}},
             {"horizontalLayout",
              {"comboBoxOvercrowningType", "toolButtonOvercrowningAngleDraft", "toolButtonOvercrowningAngleStart"}},
         })
        EXPECT_EQ(LayoutItems(NamedLayout(qt, r.layout)), r.items) << r.layout;
    // The grid is read cell by cell, as its items have to stand at a row and column rather than in
    // a sequence.
    auto* grid = qobject_cast<QGridLayout*>(NamedLayout(qt, "gridLayout_2"));
    ASSERT_NE(grid, nullptr);
    struct FlangeGridCell {
        int row;
        int column;
        const char* name;
    };
    for (const FlangeGridCell& c : {FlangeGridCell{0, 0, "label_7"}, {0, 1, "comboBoxOrder"}, {0, 2, "spinBoxOrder"},
                                    {1, 0, "label_6"}, {1, 1, "comboBoxParametrization"}}) {
        // An empty cell gives a null item, and an item that holds a layout or a spacer gives a
        // null widget. Both are asserted before the name is read.
        QLayoutItem* item = grid->itemAtPosition(c.row, c.column);
        ASSERT_NE(item, nullptr) << c.name;
        ASSERT_NE(item->widget(), nullptr) << c.name;
        EXPECT_EQ(item->widget()->objectName(), c.name);
    }
    // The last cell of the second row holds a spacer where the first row has the order's spin box.
    // A spacer has no widget and no object name, so it cannot be an entry of the list above.
    ASSERT_NE(grid->itemAtPosition(1, 2), nullptr);
    EXPECT_NE(grid->itemAtPosition(1, 2)->spacerItem(), nullptr);
    struct FlangeText {
        const char* widget;
        const char* text;
    };
    // The words on the form need not match the parameter names: "label_16" says "Width" beside
    // "spinBoxSegmentTolerance", which is bound to "SegmentTolerance". Going by the text alone
    // would lead to the wrong name.
    for (const FlangeText& t : {FlangeText{"label_2", "Curve"}, {"label_3", "Reference"}, {"label_4", "Target"},
                                {"label_5", "Direction"}, {"label_8", "Length"}, {"label_9", "Angle"},
                                {"label_19", "Variable"}, {"label", "2nd Side"}, {"label_13", "Point"},
                                {"label_14", "Normal"}, {"label_16", "Width"}, {"label_7", "Order"},
                                {"label_6", "Parametrization"}, {"label_10", "Length 1"}, {"label_11", "Length 2"},
                                {"label_12", "Type"}})
        EXPECT_EQ(Child<ZorUiQt::ZorLabel>(qt, t.widget)->text(), t.text) << t.widget;
    for (const FlangeText& t : {FlangeText{"checkButtonBothSides", "Both"}, {"checkButtonCircular", "Radius"},
                                {"checkButtonFlangeNormalType", "Orthogonal"}, {"checkButtonSchachtMass", "Shaft Size"},
                                {"checkButtonAngleCorrection", "Smooth"}, {"checkButtonEdge1Extend", "Extend B"},
                                {"checkButtonEdge2Extend", "Extend E"}})
        EXPECT_EQ(Child<ZorUiQt::ZorCheckButton>(qt, t.widget)->text(), t.text) << t.widget;
    // Spin boxes and buttons are mixed here, so they are fetched as QWidget, which is where Qt
    // keeps the tool tip. For the length and angle rows, "Begin" and "End" are what tells the two
    // boxes of a row apart.
    for (const FlangeText& t :
         {FlangeText{"doubleSpinBoxLengthB", "Begin"}, {"doubleSpinBoxLengthE", "End"},
          {"toolButtonVariableLength", "Variable Length"}, {"doubleSpinBoxAngleB", "Begin"},
          {"doubleSpinBoxAngleE", "End"}, {"toolButtonVariableAngle", "Variable Angle"},
          {"buttonOvercrowningSwtichLength", "Invert"}, {"buttonOvercrowningDifferentLength", "Individual Lengths"},
          {"toolButtonOvercrowningAngleDraft", "Keep draft angle"},
          {"toolButtonOvercrowningAngleStart", "Keep surface angle"}})
        EXPECT_EQ(Child<QWidget>(qt, t.widget)->toolTip(), t.text) << t.widget;
    struct FlangeHeader {
        const char* container;
        const char* text;
    };
    for (const FlangeHeader& h : {FlangeHeader{"groupBoxTolerances", "Tolerances"},
                                  {"groupBoxApproximation", "Approximation"}, {"groupBoxOvercrowning", "Overcrowning"}})
        EXPECT_EQ(Child<ZorUiQt::ZorExtendContainer>(qt, h.container)->text(), h.text) << h.container;
    EXPECT_EQ(Child<ZorUiQt::ZorToleranceFrame>(qt, "resultFrame")->boxTitle(), "Result");
    // Stretch and size policies decide how the rows share spare room. The row checks above look at
    // names and places and would not notice a change here.
    EXPECT_EQ(Child<QWidget>(qt, "selectionBoxCurve")->sizePolicy().verticalStretch(), 1);
    EXPECT_EQ(Child<QWidget>(qt, "label_8")->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(Child<QWidget>(qt, "checkButtonAngleCorrection")->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    // Every icon of the form draws.
    for (const char* button : {"switchButtonPropagation", "toolButtonVariableLength", "toolButtonVariableAngle",
                               "buttonOvercrowningSwtichLength", "buttonOvercrowningDifferentLength",
                               "toolButtonOvercrowningAngleDraft", "toolButtonOvercrowningAngleStart"})
        EXPECT_FALSE(Child<QAbstractButton>(qt, button)->icon().pixmap(16, 16).isNull()) << button;
}

// The lengths take the range the controller gives them: a length typed
// beyond it is refused, one typed inside is written, and one set beyond it
// lands on the bound.
TEST_F(QtFlangeDialogTest, ALengthTypedBeyondItsRangeIsRefused)
{
    // The range is set before the dialog opens, so the minimum and maximum read from the spin box
    // below must have come over from the value when it was bound.
    HevKrParUIValue* length = Value(u"Length1");
    length->SetMinMax(-9999.0, 99999.0, 1.0);
    length->SetDouble(20.0);
    CmdDlgFlange* qt = OpenFlange();
    ASSERT_NE(qt, nullptr);
    auto* spin = Child<ZorUiQt::ZorDoubleSpinBox>(qt, "doubleSpinBoxLengthB");
    ASSERT_NE(spin, nullptr);
    EXPECT_DOUBLE_EQ(spin->minimum(), -9999.0);
    EXPECT_DOUBLE_EQ(spin->maximum(), 99999.0);
    EXPECT_DOUBLE_EQ(spin->value(), 20.0);
    // The box is on the first page; it has to be shown and focused before it is typed into.
    ShowPage(qt, 0);
    spin->setFocus();
    // Types as an operator would: selecting everything lets the new text replace the old instead
    // of being added to it, and Return ends the entry so that an accepted number reaches the
    // value.
    const auto type = [spin](const QString& text) {
        spin->selectAll();
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Return);
    };
    // One step outside and exactly on the bound: -10000 is below the minimum of -9999, so the
    // value keeps its 20, while -9999 itself is accepted. The bound therefore belongs to the
    // range.
    type(QStringLiteral("-10000"));
    EXPECT_DOUBLE_EQ(length->GetDouble(), 20.0) << "refused";
    type(QStringLiteral("-9999"));
    EXPECT_DOUBLE_EQ(length->GetDouble(), -9999.0);
    // A number set by code is clamped rather than refused: 1.0e6 becomes 99999, and that bound is
    // what gets written to the value.
    spin->setValue(1.0e6);
    EXPECT_DOUBLE_EQ(length->GetDouble(), 99999.0);
}

// A group with a few of the names: every other name is reported once and
// its widgets are disabled; a value of another kind counts as missing, and
// a direction without its choices or its pick input too.
TEST_F(QtFlangeDialogTest, WidgetsOfMissingNamesAreDisabledAndEachNameReportedOnce)
{
    // Five names go in but three are usable: the wrong kind of "LawType" and the missing
    // companions of "Direction" make these two count as absent.
    CmdDlgHand::HandGroup partial(u"RynFlange");
    partial.AddSelection(u"FlangeCurve");
    partial.AddValue(u"Length1", HevKrParKindDouble);
    // This one name serves two buttons, so both must stay enabled.
    partial.AddValue(u"OvercrowningAdaptAngle", HevKrParKindInt);
    partial.AddValue(u"LawType", HevKrParKindDouble);  // the combo box needs an integer
    partial.AddValue(u"Direction", HevKrParKindFrame)->SetDisplayHint(CmdDlgHand::kDirectionFrameHint);  // no choices
    CmdDlgFlange* qt = OpenFlange(partial.Group());
    ASSERT_NE(qt, nullptr);

    // The names that should bind without a report. "LawType" and "Direction" are left out on
    // purpose, although the group holds an entry for each.
    const std::set<std::string> present = {"FlangeCurve", "Length1", "OvercrowningAdaptAngle"};
    std::set<std::string> names;
    // The set folds the name that has two rows, so it holds 45 names where the table has 46 rows.
    for (const Binding& row : FlangeDialogBindings()) names.insert(CmdDlgHand::Utf8(row.name));
    // Reports are counted per name, so that a name reported twice can be told from one reported
    // once.
    std::map<std::string, int> reported;
    for (const CmdDlgHand::Report& report : m_reports) {
        EXPECT_EQ(report.dialog, "CmdDlgFlange");
        ++reported[report.name];
    }
    // With the numbers of this test, 45 names less 3 present ones leave 42 reported. Comparing the
    // sizes also catches a report for a name that is not in the table, which the loop below would
    // not visit.
    EXPECT_EQ(reported.size(), names.size() - present.size());
    for (const std::string& name : names) {
        const auto it = reported.find(name);
        // A present name must have no report and an absent one exactly one. The end check comes
        // first because a name without a report has no entry to read.
        EXPECT_EQ(it == reported.end() ? 0 : it->second, present.count(name) ? 0 : 1) << name;
    }
    for (const Binding& row : FlangeDialogBindings()) {
        // The result labels have no name to look them up by.
        if (row.widget == nullptr) continue;
        auto* widget = Child<QWidget>(qt, row.widget);
        ASSERT_NE(widget, nullptr);
        // Qt sets this attribute when a widget itself is disabled, whereas isEnabled() is also
        // false under a disabled parent. The difference matters here: the two angle buttons have
        // their name, but the overcrowning container around them does not, so isEnabled() would
        // call them disabled for the wrong reason.
        EXPECT_EQ(!widget->testAttribute(Qt::WA_ForceDisabled), present.count(CmdDlgHand::Utf8(row.name)) == 1)
            << row.widget;
    }
    // The report must also give the right cause: for "LawType" the kind, for "Direction" the
    // absent choices. Otherwise an operator's log would send the reader looking for a name that is
    // in fact there.
    for (const CmdDlgHand::Report& report : m_reports) {
        if (report.name == "LawType") {
            EXPECT_NE(report.problem.find("kind"), std::string::npos) << report.problem;
        }
        if (report.name == "Direction") {
            EXPECT_NE(report.problem.find("GeoCtl"), std::string::npos) << report.problem;
        }
    }
    // With the choices but without the pick input the direction is still
    // missing.
    CmdDlgHand::HandGroup noPick(u"RynFlange");
    // The second group goes one step further than the first: the frame and its choices are
    // present, and of what a direction needs "Direction_Sel" alone is left out, so the report has
    // to name that input.
    noPick.AddValue(u"Direction", HevKrParKindFrame)->SetDisplayHint(CmdDlgHand::kDirectionFrameHint);
    HevKrGeoSelControl choices(HevKrWString(u"DirectionGeoCtl"));
    noPick.Group()->AddParameter(HevKrRefPtr<HevKrParBase>(choices.GetParameterList()));
    // The first dialog has already reported "Direction"; left in place, that report would be
    // counted again and its text would fail the check below.
    m_reports.clear();
    CmdDlgFlange* second = OpenFlange(noPick.Group());
    ASSERT_NE(second, nullptr);
    int directionReports = 0;
    for (const CmdDlgHand::Report& report : m_reports) {
        // This group holds nothing but the direction's parts, so other names are reported too;
        // they are not of interest here.
        if (report.name != "Direction") continue;
        ++directionReports;
        EXPECT_NE(report.problem.find("Direction_Sel"), std::string::npos) << report.problem;
    }
    EXPECT_EQ(directionReports, 1);
    EXPECT_FALSE(Child<QWidget>(second, "selectionBoxDirection")->isEnabled());
}

// Items stand in their list order with their values: choosing an item
// writes its value, a value selects the item carrying it, and a value
// without an item keeps the item shown.
TEST_F(QtFlangeDialogTest, ComboItemsWriteTheirValuesNotTheirRows)
{
    CmdDlgFlange* qt = OpenFlange();
    ASSERT_NE(qt, nullptr);
    struct FlangeComboCase {
        const char* combo;
        const char16_t* parameter;
        // Label and value of each item, in the order of the rows.
        std::vector<std::pair<QString, int>> items;
    };
    // In "comboBoxLawType", "comboBoxOrder" and "comboBoxParametrization" rows and values part
    // ways: row 3 of the first carries 4 and row 4 carries 3, and in the other two rows 1 and 2
    // carry 2 and 1. In the remaining boxes they agree, so those alone could not tell a value from
    // a row.
    const std::vector<FlangeComboCase> cases = {
        {"comboBoxLawType",
         u"LawType",
         {{"Linear", 0}, {"Linear B", 1}, {"Linear E", 2}, {"S-Type", 4}, {"Parabola", 3}}},
        {"comboBoxOrder", u"OrderDefMode", {{"Fix", 0}, {"Curve", 2}, {"Surface", 1}}},
        {"comboBoxParametrization", u"Parametrisierung", {{"Chordal", 0}, {"Curve", 2}, {"Surface", 1}}},
        {"comboBoxBothConnectionMode", u"BothConnectionMode", {{"Join", 0}, {"Split", 1}}},
        {"comboBoxBothLengthMode", u"BothLengthMode", {{"Factor", 0}, {"Constant", 1}}},
        {"comboBoxCircularMode", u"CircularMode", {{"Flange", 0}, {"Fillet", 1}, {"Both", 2}}},
        {"comboBoxOvercrowningType", u"OvercrowningType", {{"Height", 0}, {"Percent", 1}, {"Radius", 2}}},
    };
    for (const FlangeComboCase& c : cases) {
        auto* combo = Child<ZorUiQt::ZorComboBoxInt>(qt, c.combo);
        ASSERT_NE(combo, nullptr);
        // Asserted, not just expected, because the loops below use the rows of the box as indexes
        // into the list of the case.
        ASSERT_EQ(combo->count(), int(c.items.size())) << c.combo;
        for (int index = 0; index < combo->count(); ++index) {
            EXPECT_EQ(combo->itemText(index), c.items[index].first) << c.combo << " item " << index;
            EXPECT_EQ(combo->itemData(index).toInt(), c.items[index].second) << c.combo << " item " << index;
        }
        HevKrParUIValue* value = Value(c.parameter);
        ASSERT_NE(value, nullptr);
        // From value to box, last item first. The walk ends on the first item, which is where the
        // next loop starts; setting the same row again changes nothing in a combo box, and the
        // value must by then already be the first item's.
        for (auto it = c.items.rbegin(); it != c.items.rend(); ++it) {
            value->SetInt(it->second);
            EXPECT_EQ(combo->currentText(), it->first) << c.combo << " shows the item of " << it->second;
        }
        // From box to value. For "comboBoxOrder" the rows 0, 1 and 2 have to write 0, 2 and 1.
        for (int index = 0; index < combo->count(); ++index) {
            combo->setCurrentIndex(index);
            EXPECT_EQ(value->GetInt(), c.items[index].second) << c.combo << " item " << index;
        }
        // No item carries 77. The box is still on its last row from the loop above and has to stay
        // there, neither going blank nor jumping to another item.
        const QString before = combo->currentText();
        value->SetInt(77);
        EXPECT_EQ(combo->currentText(), before) << c.combo;
    }
    // The two cases where row and value differ most.
    Value(u"LawType")->SetInt(3);
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxLawType")->currentIndex(), 4);
    Value(u"LawType")->SetInt(4);
    EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, "comboBoxLawType")->currentIndex(), 3);
    // Both boxes list the value 2 before the value 1, so 2 must show row 1 and 1 must show row 2.
    // A box that took the value for a row would show exactly the opposite.
    for (const auto& [combo, name] : {std::pair<const char*, const char16_t*>{"comboBoxOrder", u"OrderDefMode"},
                                      {"comboBoxParametrization", u"Parametrisierung"}}) {
        Value(name)->SetInt(2);
        EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, combo)->currentIndex(), 1) << combo;
        Value(name)->SetInt(1);
        EXPECT_EQ(Child<ZorUiQt::ZorComboBoxInt>(qt, combo)->currentIndex(), 2) << combo;
    }
}

// Off, G0 and G1, in this order with the values 0, 1 and 2; the G rings
// are pictures of their own.
TEST_F(QtFlangeDialogTest, ThePropagationButtonShowsTheActionOfItsValue)
{
    CmdDlgFlange* qt = OpenFlange();
    ASSERT_NE(qt, nullptr);
    auto* button = Child<ZorUiQt::ZorSwitchButton>(qt, "switchButtonPropagation");
    ASSERT_NE(button, nullptr);
    // Each action carries its value as data. Here position and value agree, which is why the texts
    // can be indexed by the value further down.
    const std::vector<QAction*>& actions = button->switchActions();
    ASSERT_EQ(actions.size(), 3u);
    const char* texts[] = {"Propagation Off", "Propagation G0", "Propagation G1"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(actions[std::size_t(i)]->text(), texts[i]);
        EXPECT_EQ(actions[std::size_t(i)]->data().toInt(), i);
        // QAction answers with its text when no tool tip was set, so the text is accepted as well
        // as an empty string; a tool tip of its own would fail.
        EXPECT_TRUE(actions[std::size_t(i)]->toolTip().isEmpty() || actions[std::size_t(i)]->toolTip() == texts[i]);
    }
    HevKrParUIValue* value = Value(u"Propagation");
    std::vector<QImage> pictures;
    // Running from 2 down to 0 puts G1, G0 and Off into the pictures in that order, which the
    // comparisons below rely on. It also leaves the value at 0, the starting point of the clicks.
    for (const int v : {2, 1, 0}) {
        value->SetInt(v);
        EXPECT_EQ(button->text(), texts[v]) << v;
        pictures.push_back(button->icon().pixmap(24, 24).toImage());
        EXPECT_FALSE(pictures.back().isNull()) << v;
    }
    EXPECT_NE(pictures[0], pictures[1]) << "G1 and G0 differ";
    EXPECT_NE(pictures[0], pictures[2]) << "G1 and Off differ";
    // A click steps to the next action and writes its value.
    ShowPage(qt, 0);
    // Starting from 0, the clicks write 1 and 2 and then wrap around to 0.
    for (const int expected : {1, 2, 0}) {
        // The point is given explicitly: 4 pixels in from the left edge at half height, instead of
        // the centre that mouseClick would use.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
        EXPECT_EQ(value->GetInt(), expected);
    }
}

// One value behind two buttons: 1 checks only the draft-angle button, 2
// only the surface-angle button, 0 neither; unchecking writes 0.
TEST_F(QtFlangeDialogTest, TheTwoOvercrowningAngleButtonsShareOneValue)
{
    // The buttons sit in the overcrowning container, which is open while this value is true. Left
    // closed, it would hide them and the clicks below would have nothing to hit.
    Value(u"OvercrowningChecked")->SetBool(true);
    CmdDlgFlange* qt = OpenFlange();
    ASSERT_NE(qt, nullptr);
    auto* draft = Child<ZorUiQt::ZorToolButton>(qt, "toolButtonOvercrowningAngleDraft");
    auto* start = Child<ZorUiQt::ZorToolButton>(qt, "toolButtonOvercrowningAngleStart");
    ASSERT_NE(draft, nullptr);
    ASSERT_NE(start, nullptr);
    HevKrParUIValue* value = Value(u"OvercrowningAdaptAngle");
    struct AngleCase {
        int value;
        bool draft;
        bool start;
    };
    // The order matters: going from 1 straight to 2 shows that one button goes out as the other
    // comes on, and the last step goes from 1 to 5, so that a number neither button stands for
    // must clear the draft button rather than leave it as it was.
    for (const AngleCase& c : {AngleCase{1, true, false}, AngleCase{2, false, true}, AngleCase{0, false, false},
                               AngleCase{1, true, false}, AngleCase{5, false, false}}) {
        value->SetInt(c.value);
        EXPECT_EQ(draft->isChecked(), c.draft) << c.value;
        EXPECT_EQ(start->isChecked(), c.start) << c.value;
    }
    ShowPage(qt, 2);
    ASSERT_TRUE(draft->isVisible());
    // The loop above ends on 5, so the clicks are given a known start. From there the value runs
    // 0, 1, 2, 0.
    value->SetInt(0);
    QTest::mouseClick(draft, Qt::LeftButton);
    EXPECT_EQ(value->GetInt(), 1);
    // The delicate step: the draft button is still checked when the other is clicked. Writing 2
    // unchecks it, and that change must not be taken for an operator's uncheck, which would write
    // 0 over the 2.
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(value->GetInt(), 2);
    EXPECT_FALSE(draft->isChecked());
    EXPECT_TRUE(start->isChecked());
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(value->GetInt(), 0);
    EXPECT_FALSE(draft->isChecked());
    EXPECT_FALSE(start->isChecked());
}

// The individual-lengths button is inverted: unchecked while the lengths
// are equal; the invert and fetch-tolerances buttons flip their value once
// per click whatever they show.
TEST_F(QtFlangeDialogTest, InvertedAndClickToggleButtons)
{
    // Both containers have to be open, since the buttons clicked below are spread over the two and
    // must be visible.
    Value(u"OvercrowningChecked")->SetBool(true);
    Value(u"TolerancesTab")->SetBool(true);
    HevKrParUIValue* equal = Value(u"OvercrowningLengthEqual");
    // Set before opening to check the state the button starts with; the change to false after
    // opening then checks that it follows.
    equal->SetBool(true);
    CmdDlgFlange* qt = OpenFlange();
    ASSERT_NE(qt, nullptr);
    auto* different = Child<ZorUiQt::ZorToolButton>(qt, "buttonOvercrowningDifferentLength");
    ASSERT_NE(different, nullptr);
    EXPECT_FALSE(different->isChecked()) << "equal lengths show the button up";
    equal->SetBool(false);
    EXPECT_TRUE(different->isChecked());
    ShowPage(qt, 2);
    // The lengths are unequal at this point and the button is down. The first click releases it
    // and writes true, the second presses it and writes false, so button and value are opposite
    // after each.
    for (const bool expectEqual : {true, false}) {
        QTest::mouseClick(different, Qt::LeftButton);
        EXPECT_EQ(equal->GetBool(), expectEqual);
        EXPECT_EQ(different->isChecked(), !expectEqual);
    }
    for (const auto& [buttonName, name] :
         {std::pair<const char*, const char16_t*>{"buttonOvercrowningSwtichLength", u"OvercrowningInvert"},
          {"pushButtonGetTolerances", u"GetTolerances"}}) {
        // The two buttons are fetched through their common Qt base class, as the fetch-tolerances
        // button is a ZorResetButton.
        auto* button = Child<QAbstractButton>(qt, buttonName);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << buttonName;
        HevKrParUIValue* value = Value(name);
        // One click could not tell flipping from writing a fixed true. Over three clicks a value
        // that starts at false must read true, false, true. The button stays unchecked throughout,
        // so its own state cannot be the source of what is written.
        for (int click = 0; click < 3; ++click) {
            const bool before = value->GetBool();
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(value->GetBool(), !before) << buttonName << " click " << click;
            EXPECT_FALSE(button->isChecked()) << buttonName;
        }
    }
    EXPECT_EQ(Child<ZorUiQt::ZorResetButton>(qt, "pushButtonGetTolerances")->property("text").toString(),
              "Tolerances");
}

// Tolerances and overcrowning get a check box header, the approximation
// keeps its arrow; each header's state is its value.
TEST_F(QtFlangeDialogTest, BoundContainersTakeTheirHeadersAndFollowTheirValues)
{
    // All three values are true before the dialog opens, so each container has to start open.
    for (const char16_t* name : {u"TolerancesTab", u"ApproximationTab", u"OvercrowningChecked"})
        Value(name)->SetBool(true);
    CmdDlgFlange* qt = OpenFlange();
    ASSERT_NE(qt, nullptr);
    ShowPage(qt, 2);
    using Mode = ZorUiQt::ZorExtendContainer::ExtendContainerMode;
    struct FlangeContainerCase {
        const char* container;
        const char16_t* name;
        Mode mode;
    };
    // Each container is taken through a full round: open from the start, closed by its value,
    // opened again by its header.
    for (const FlangeContainerCase& c : {FlangeContainerCase{"groupBoxTolerances", u"TolerancesTab", Mode::CheckMode},
                                         {"groupBoxApproximation", u"ApproximationTab", Mode::FixedArrowMode},
                                         {"groupBoxOvercrowning", u"OvercrowningChecked", Mode::CheckMode}}) {
        auto* box = Child<ZorUiQt::ZorExtendContainer>(qt, c.container);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->extendMode(), c.mode) << c.container;
        EXPECT_TRUE(box->extended()) << c.container;
        Value(c.name)->SetBool(false);
        EXPECT_FALSE(box->extended()) << c.container;
        // The value was set to false just above, so one click has to bring back true. The header's
        // check box takes the click in the arrow mode as well.
        box->headerCheckBox()->click();
        EXPECT_TRUE(Value(c.name)->GetBool()) << c.container;
    }
    // The point tolerance is shown with four decimals, so a value such as 0.0005 remains readable.
    EXPECT_EQ(Child<ZorUiQt::ZorDoubleSpinBox>(qt, "spinBoxPointTolerance")->decimals(), 4);
}

// "BothSides" is an integer shown by the check button: above 0 checked.
TEST_F(QtFlangeDialogTest, TheBothSidesButtonShowsAndWritesAnInteger)
{
    // The group holds this value as an integer although a check button shows it, so the table asks
    // for Need::Int and the test reads it with GetInt.
    HevKrParUIValue* both = Value(u"BothSides");
    both->SetInt(1);
    CmdDlgFlange* qt = OpenFlange();
    ASSERT_NE(qt, nullptr);
    auto* button = Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonBothSides");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isChecked());
    both->SetInt(0);
    EXPECT_FALSE(button->isChecked());
    // The button is on the "Options" page.
    ShowPage(qt, 1);
    // The value is 0 here, so the first click writes 1 and the second 0 again.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(both->GetInt(), 1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(both->GetInt(), 0);
}

// The direction's menu offers the ways to give it, without the surface
// normal; each entry chooses its way in the direction's choices.
TEST_F(QtFlangeDialogTest, TheDirectionMenuOffersItsWaysWithoutTheSurfaceNormal)
{
    CmdDlgFlange* qt = OpenFlange();
    ASSERT_NE(qt, nullptr);
    auto* box = Child<ZorUiQt::ZorSelectionBox>(qt, "selectionBoxDirection");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isEnabled());
    // With this policy Qt does not open a menu by itself but signals the request, which leaves the
    // menu to the proxy examined next.
    EXPECT_EQ(box->contextMenuPolicy(), Qt::CustomContextMenu);
    // The dialog has one direction and so exactly one such proxy; the assertion also makes front()
    // valid.
    const QList<GeoSelQtProxy*> proxies = qt->findChildren<GeoSelQtProxy*>();
    ASSERT_EQ(proxies.size(), 1);
    QMenu* menu = proxies.front()->menu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    // The list is compared as a whole, so a surface normal entry would fail it. It also fixes the
    // order, which the index 3 for "Model Z" below depends on.
    EXPECT_EQ(texts, QStringList({"Edit Components", "Model X", "Model Y", "Model Z", "Current Plane", "View Normal"}));
    // The pointer comes out of a temporary reference and is used after that reference is gone, so
    // it counts on the group still holding the list.
    auto* choices = dynamic_cast<HevKrParUI*>(m_group.Group()->FindParameter(HevKrWString(u"DirectionGeoCtl")).Get());
    ASSERT_NE(choices, nullptr);
    HevKrRefPtr<HevKrParUIValue> setZ = choices->GetUIValue(HevKrWString(u"SetZ"));
    ASSERT_TRUE(setZ);
    // The entry is judged by a change of "SetZ" and not by a fixed result, so the test does not
    // depend on the state the choices start with.
    const bool before = setZ->GetBool();
    menu->actions()[3]->trigger();
    EXPECT_NE(setZ->GetBool(), before) << "\"Model Z\" chose its way";
}

// The help page of the dialog holds a paragraph for every name it binds.
TEST(CmdDlgFlangeHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    // This test has no fixture behind it, so it asks for the application itself before it turns to
    // the help collection.
    CmdDlgHand::App();
    // The table passed here is the one the dialog tests use, so a newly bound name is also looked
    // for in the help. The last argument picks out the rows of a direction, which is the single
    // row "Direction".
    QtHelpCollectionCheck::ExpectEveryNameHasItsAnchor<CmdDlgHand::Binding>(
        "CmdDlgFlange", FlangeDialogBindings(),
        [](const CmdDlgHand::Binding& row) { return row.need == CmdDlgHand::Need::Direction; });
}

}  // namespace
