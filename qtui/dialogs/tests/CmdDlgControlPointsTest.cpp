// The Qt control points dialog over groups written by hand: its form laid
// out as designed (the grid of the first page, the rows of the matching
// page, the groups of the options page), the state it opens with taken from
// the values the group holds at that moment, and names that are missing or
// of another kind: their widgets are disabled and each name is reported
// once.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QTabWidget>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "qtui/dialogs/CmdDlgControlPoints.h"
#include "qtui/dialogs/tests/CmdDlgControlPointsBindings.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

using CmdDlgHand::Binding;
using CmdDlgHand::Need;

// The rows of the binding table as a written group takes them: one row
// per name (the second split button's row names the same value), the list
// of matching names apart, since it is a list of texts.
const std::vector<Binding>& ControlPointsRows()
{
    // Built on the first call and kept for the whole run, so the reference handed out stays valid
    // for every test. The lambda lets the filled vector be const. The rows keep the order of the
    // table.
    static const std::vector<Binding> rows = [] {
        using T = CmdDlgControlPointsTable::Need;
        std::vector<Binding> made;
        std::set<std::u16string> seen;
        for (const CmdDlgControlPointsTable::Row& row : CmdDlgControlPointsTable::Rows()) {
            // The order of the two conditions matters little for the result but decides what seen
            // holds: a text list is skipped before its name is inserted. For a repeated name the
            // first row wins, so SplitToggle comes out once, with toolButtonSplitToggle, and the
            // later row with toolButtonSplitToggle2 is dropped.
            if (row.need == T::TextList || !seen.insert(row.name).second) continue;
            // The table and the written groups have separate enums, so the kind is translated by
            // hand. TextList has been skipped above, which leaves Direction for the last branch. A
            // kind added to the table's enum needs its own branch here, or it would be taken for a
            // Direction.
            const Need need = row.need == T::Selection ? Need::Selection
                              : row.need == T::Bool    ? Need::Bool
                              : row.need == T::Int     ? Need::Int
                              : row.need == T::Double  ? Need::Double
                                                       : Need::Direction;
            made.push_back({row.name, row.widget, need});
        }
        return made;
    }();
    return rows;
}

// The buttons that depend on MeshCoorModeDlg, of which the table names just the first. The
// position in this array is not the value of the name: 0 and 1 happen to agree with it, but for 7
// the opening test expects no button down, although entry 7 is toolButtonTangentLines.
const char* const kCoordinateButtons[] = {
    "toolButtonViewCoordinates",   "toolButtonModelCoord",           "toolButtonNormalCoordinates",
    "toolButtonOffsetCoordinates", "toolButtonTangentialCoordinates", "toolButtonMeshCoordinates",
    "toolButtonMeshRotation",      "toolButtonTangentLines",          "toolButtonTangentPlanes",
    "toolButtonModelX",            "toolButtonModelY",                "toolButtonModelZ"};

// Every name of the rows but those left out, plus the list of names and
// what the dialog frame binds.
void FillControlPointsGroup(CmdDlgHand::HandGroup& g, const std::set<std::u16string>& leftOut = {})
{
    // Leaving a name out here is also how a test gets it with another kind: it names it in leftOut
    // and adds its own value afterwards.
    for (const Binding& row : ControlPointsRows())
        if (!leftOut.count(row.name)) g.Add(row);
    // ControlPointsRows skips the list of names, so it has to be added here, and leftOut has to be
    // asked again for it. The list starts without any texts set; a test that wants rows sets them
    // itself.
    if (!leftOut.count(u"MatchNameList")) g.AddValue(u"MatchNameList", HevKrParKindWStrings);
    // Added whatever leftOut says, so a name the frame binds cannot be withheld through that set.
    g.AddDialogFrameValues();
}

class CmdDlgControlPointsTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    CmdDlgControlPoints* Open(CmdDlgHand::HandGroup& g)
    {
        // The base has to be named, because this Open hides the inherited template of the same
        // name. The result can be null, so the tests assert on it before they use the dialog.
        return HandGroupDialogFixture::Open<CmdDlgControlPoints>("CmdDlgControlPoints", g.Group());
    }
    // Gives the names of the checked buttons in the order they were passed, so an expected list
    // must follow that order too. A button that is not found fails the test but is skipped, and
    // the remaining names are still looked at.
    static std::vector<std::string> CheckedOf(const QWidget* dialog, std::initializer_list<const char*> names)
    {
        std::vector<std::string> down;
        for (const char* name : names) {
            auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
            // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot
            // stand in a function that returns a vector. The null check on the next line is
            // therefore needed.
            EXPECT_NE(button, nullptr) << name;
            if (button != nullptr && button->isChecked()) down.push_back(name);
        }
        return down;
    }
};

TEST_F(CmdDlgControlPointsTest, AFullGroupBindsEveryWidgetWithItsName)
{
    CmdDlgHand::HandGroup g(u"RynModelingCmd");
    FillControlPointsGroup(g);
    CmdDlgControlPoints* dialog = Open(g);
    ASSERT_NE(dialog, nullptr) << "registered under its class name in the full registry";
    EXPECT_EQ(dialog->objectName(), "CmdDlgControlPoints");
    ExpectEverythingBound(dialog);
    // The list of matchings is a table over its parameters and carries no
    // parameter help.
    std::vector<Binding> helped;
    // The null test must come first: the result labels have no widget name, and a std::string
    // cannot be made from a null pointer. The row this leaves out is ExplicitMatching, which
    // shares the list view with MatchNameList.
    for (const Binding& row : ControlPointsRows())
        if (row.widget == nullptr || std::string(row.widget) != "listViewMatchName") helped.push_back(row);
    ExpectRowsBound(dialog, helped);
    EXPECT_TRUE(Child<QWidget>(dialog, "listViewMatchName")->isEnabled());
}

// The state the dialog opens with comes from the values at that moment:
// the page, and buttons whose values are set before they are bound.
TEST_F(CmdDlgControlPointsTest, TheDialogOpensOnTheValuesTheGroupHolds)
{
    struct Case {
        int page, coordinates, creation, split;
        const char* shownPage;
        std::vector<std::string> coordinateDown, creationDown, splitDown;
    };
    // The numbers are the values put into the group, the texts are what the dialog must show for
    // them. In the first case page 4 opens tabMatching, coordinate mode 7 leaves all the listed
    // buttons up, creation 4 presses toolButtonCurveByPoints and split 2 presses the second split
    // button. An empty list means that no button of that set may be down, as for creation 0 or
    // split 0.
    const Case cases[] = {
        {4, 7, 4, 2, "tabMatching", {}, {"toolButtonCurveByPoints"}, {"toolButtonSplitToggle2"}},
        {1, 1, 0, 1, "tabOptions", {"toolButtonModelCoord"}, {}, {"toolButtonSplitToggle"}},
        {2, 0, 3, 0, "tabControlPoints", {"toolButtonViewCoordinates"}, {"toolButtonCreate4PtPatch"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownPage);
        // A new group for each case, so no value set for one case is carried into the next.
        CmdDlgHand::HandGroup g(u"RynModelingCmd");
        FillControlPointsGroup(g);
        // The values must be set before Open, because the test is about the state the dialog takes
        // over while it opens, not about later changes.
        g.Value(u"ModelingCmdTabPage")->SetInt(c.page);
        g.Value(u"MeshCoorModeDlg")->SetInt(c.coordinates);
        g.Value(u"Create4PtPatch")->SetInt(c.creation);
        g.Value(u"SplitToggle")->SetInt(c.split);
        CmdDlgControlPoints* dialog = Open(g);
        ASSERT_NE(dialog, nullptr);
        auto* tabs = Child<QTabWidget>(dialog, "tabWidget");
        // Compared by the page's object name, since the value in the group need not be the index
        // of the tab.
        EXPECT_EQ(tabs->currentWidget()->objectName().toStdString(), c.shownPage);
        std::vector<std::string> coordinatesDown;
        // Written out because CheckedOf takes an initializer list, which cannot be made from an
        // array.
        for (const char* name : kCoordinateButtons)
            if (Child<QAbstractButton>(dialog, name)->isChecked()) coordinatesDown.push_back(name);
        EXPECT_EQ(coordinatesDown, c.coordinateDown);
        EXPECT_EQ(CheckedOf(dialog, {"toolButtonCurveByCtrlPoints", "toolButtonCurveByPoints",
                                     "toolButtonCreate4PtPatch"}),
                  c.creationDown);
        EXPECT_EQ(CheckedOf(dialog, {"toolButtonSplitToggle", "toolButtonSplitToggle2"}), c.splitDown);
        ExpectEverythingBound(dialog);
    }
}

TEST_F(CmdDlgControlPointsTest, TheMatchingListHasARowPerNameAndSelectsTheCurrentOne)
{
    CmdDlgHand::HandGroup g(u"RynModelingCmd");
    FillControlPointsGroup(g);
    g.Value(u"ExplicitMatching")->SetInt(-1);
    CmdDlgControlPoints* empty = Open(g);
    ASSERT_NE(empty, nullptr);
    auto* list = Child<QListView>(empty, "listViewMatchName");
    EXPECT_EQ(list->model()->rowCount(), 0) << "no names, no rows";

    CmdDlgHand::HandGroup three(u"RynModelingCmd");
    FillControlPointsGroup(three);
    three.Value(u"MatchNameList")->SetWStrings({HevKrWString(u"Matching 1"), HevKrWString(u"Matching 2"),
                                                HevKrWString(u"Matching 3")});
    // The current matching counts from zero: 1 stands for "Matching 2", and the selection is
    // expected in row 1 below.
    three.Value(u"ExplicitMatching")->SetInt(1);
    CmdDlgControlPoints* dialog = Open(three);
    ASSERT_NE(dialog, nullptr);
    list = Child<QListView>(dialog, "listViewMatchName");
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->index(2, 0).data().toString(), "Matching 3");
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    // Fatal, because the next line reads the first entry and an empty selection has none.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 1);
    // An edit of a name in place goes back into the list.
    EXPECT_TRUE(list->model()->flags(list->model()->index(0, 0)) & Qt::ItemIsEditable);
    list->model()->setData(list->model()->index(0, 0), QStringLiteral("Front"));
    EXPECT_EQ(three.Value(u"MatchNameList")->GetWStrings().at(0), HevKrWString(u"Front"));
    ExpectEverythingBound(dialog);
}

// Names the group lacks, or holds with another kind: their widgets are
// disabled, the others stay bound, and each name is reported once however
// many widgets it has.
TEST_F(CmdDlgControlPointsTest, MissingNamesDisableTheirWidgetsAndAreReportedOnce)
{
    CmdDlgHand::HandGroup g(u"RynModelingCmd");
    FillControlPointsGroup(g, {u"MeshCoorModeDlg", u"MatchNameList", u"MeshStaticVal", u"SplitToggle",
                               u"MatchResultG3Deviation", u"Direction", u"SelectedDatums"});
    // The name is present again, but as an Int where the table needs a Double. It must be reported
    // and its spin box disabled just as if it were missing.
    g.AddValue(u"MeshStaticVal", HevKrParKindInt);
    CmdDlgControlPoints* dialog = Open(g);
    ASSERT_NE(dialog, nullptr);
    std::map<std::string, int> reported;
    for (const auto& report : m_reports) {
        EXPECT_EQ(report.dialog, "CmdDlgControlPoints");
        ++reported[report.name];
    }
    // The whole maps are compared, so an unexpected name fails the test as well as a missing or
    // repeated one. MeshCoorModeDlg with its many buttons and SplitToggle with its two must still
    // count 1.
    const std::map<std::string, int> expected = {{"MeshCoorModeDlg", 1}, {"MatchNameList", 1},
                                                 {"MeshStaticVal", 1},   {"SplitToggle", 1},
                                                 {"MatchResultG3Deviation", 1}, {"Direction", 1},
                                                 {"SelectedDatums", 1}};
    EXPECT_EQ(reported, expected);
    for (const char* name : kCoordinateButtons)
        EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled()) << name;
    // listViewMatchName is disabled although ExplicitMatching, the other name bound to it, is in
    // the group: the lack of MatchNameList is enough.
    for (const char* name : {"listViewMatchName", "doubleSpinBoxMeshStaticVal", "toolButtonSplitToggle",
                             "toolButtonSplitToggle2", "selectionBoxInside", "selectionBoxSelectedDatums"})
        EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled()) << name;
    // The last result label is the one without its value.
    const QList<ZorUiQt::ZorLabel*> labels =
        Child<ZorUiQt::ZorToleranceFrame>(dialog, "resultFrameMatch")->findChildren<ZorUiQt::ZorLabel*>();
    // These labels have no name in the table, so they are found through their frame and told apart
    // by position. The count is fatal because indexes up to 3 follow.
    ASSERT_EQ(labels.size(), 4);
    EXPECT_TRUE(labels[0]->isEnabled());
    EXPECT_FALSE(labels[3]->isEnabled());
    // What has its name is bound.
    for (const char* name : {"comboBoxMeshModeAlong", "toolButtonMeshModeAlong", "toolButtonCreate4PtPatch",
                             "switchButtonInsideTrim", "selectionBoxSymmetryPlane"})
        EXPECT_TRUE(Child<QWidget>(dialog, name)->isEnabled()) << name;
}

// The first page is a grid of six columns whose rows 2 and 6 hold nothing.
TEST_F(CmdDlgControlPointsTest, TheControlPointsPageIsLaidOutAsItsGrid)
{
    CmdDlgHand::HandGroup g(u"RynModelingCmd");
    FillControlPointsGroup(g);
    CmdDlgControlPoints* dialog = Open(g);
    ASSERT_NE(dialog, nullptr);
    auto* grid = dialog->findChild<QGridLayout*>("gridLayout");
    ASSERT_NE(grid, nullptr);
    struct Cell {
        const char* name;
        int row, column, span;
    };
    const Cell cells[] = {
        {"selectionBoxSelectedDatums", 0, 0, 6},   {"toolButtonMeshModeAlong", 1, 0, 1},
        {"comboBoxMeshModeAlong", 1, 1, 1},        {"toolButtonModelCoord", 1, 2, 1},
        {"toolButtonModelX", 1, 3, 1},             {"toolButtonModelY", 1, 4, 1},
        {"toolButtonModelZ", 1, 5, 1},             {"toolButtonMeshModeAcross", 3, 0, 1},
        {"comboBoxMeshModeAcross", 3, 1, 1},       {"toolButtonTangentialCoordinates", 3, 2, 1},
        {"toolButtonNormalCoordinates", 3, 3, 1},  {"toolButtonOffsetCoordinates", 3, 4, 1},
        {"toolButtonMeshCoordinates", 3, 5, 1},    {"toolButtonSelectRegion", 4, 0, 1},
        {"toolButtonViewCoordinates", 4, 2, 1},    {"toolButtonTangentLines", 4, 3, 1},
        {"toolButtonTangentPlanes", 4, 4, 1},      {"toolButtonMeshRotation", 4, 5, 1},
        {"comboBoxMeshTranslationMode", 5, 0, 2},  {"doubleSpinBoxMeshStaticVal", 5, 2, 3},
        {"toolButtonStaticInvert", 5, 5, 1},       {"checkButtonMeshAttenuation", 7, 0, 2},
        {"doubleSpinBoxMeshAttenuationVal", 7, 2, 3}, {"checkButtonMeshSymmetry", 8, 0, 2},
        {"comboBoxMeshSymmetryPlaneXYZ", 8, 2, 3}, {"toolButtonMirror", 8, 5, 1},
        {"selectionBoxSymmetryPlane", 9, 2, 3},    {"label", 10, 0, 2},
        {"comboBoxMeshAlignMode", 10, 2, 3},       {"toolButtonMeshAlignOptionIntersect", 10, 5, 1},
        {"checkButtonCtrlPtMeshGlobal", 11, 0, 2}, {"toolButtonCurveByPoints", 11, 2, 1},
        {"toolButtonCurveByCtrlPoints", 11, 3, 1}, {"toolButtonCreate4PtPatch", 11, 4, 1},
        {"toolButtonSplitToggle", 11, 5, 1},
    };
    std::set<int> usedRows;
    for (const Cell& cell : cells) {
        auto* widget = Child<QWidget>(dialog, cell.name);
        // indexOf gives -1 for a widget that is not directly in this grid, so one moved into a
        // nested layout fails here too.
        const int index = grid->indexOf(widget);
        ASSERT_GE(index, 0) << cell.name;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, cell.row) << cell.name;
        EXPECT_EQ(column, cell.column) << cell.name;
        EXPECT_EQ(columnSpan, cell.span) << cell.name;
        usedRows.insert(row);
    }
    // The set is filled from the cells listed above, so a widget added to the page needs an entry
    // there to be covered by these two checks.
    EXPECT_FALSE(usedRows.count(2));
    EXPECT_FALSE(usedRows.count(6));
    EXPECT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(Child<ZorUiQt::ZorSelectionBox>(dialog, "selectionBoxSelectedDatums")->minVisibleItems(), 4);
    // Buttons that show one file share one icon.
    EXPECT_EQ(Child<QAbstractButton>(dialog, "toolButtonSplitToggle")->icon().cacheKey(),
              Child<QAbstractButton>(dialog, "toolButtonSplitToggle2")->icon().cacheKey());
    EXPECT_EQ(Child<QAbstractButton>(dialog, "toolButtonMeshAlignOptionIntersect")->icon().cacheKey(),
              Child<QAbstractButton>(dialog, "toolButtonMatchExactAlignment")->icon().cacheKey());
    // Compared letter for letter with the form's text, so the spelling here and in the form must
    // change together.
    EXPECT_EQ(Child<QWidget>(dialog, "toolButtonMeshAlignOptionIntersect")->toolTip(),
              "Allignment at intersection points")
        << "the form's text stands as its key";
}

TEST_F(CmdDlgControlPointsTest, TheMatchingAndOptionsPagesHoldTheirRowsAndGroups)
{
    CmdDlgHand::HandGroup g(u"RynModelingCmd");
    FillControlPointsGroup(g);
    CmdDlgControlPoints* dialog = Open(g);
    ASSERT_NE(dialog, nullptr);
    // Names in these rows may be widgets or nested layouts. Row 9 has neither label nor field and
    // gives its frame in the last place; rows 0 to 9 make up the 10 passed at the end.
    CmdDlgHand::ExpectFormRows(dialog->findChild<QFormLayout*>("formLayout"),
                               {{0, "label_2", "selectionBoxMatchSurfaceSelInfo"},
                                {1, "label_3", "selectionBoxMatchReferenceSelInfo"},
                                {2, "widget", "listViewMatchName"},
                                {3, "horizontalLayout_7", "horizontalLayout"},
                                {4, "checkButtonMatchEdges", "horizontalLayout_2"},
                                {5, "checkButtonMatchExact", "comboBoxMatchExactLength"},
                                {6, "checkButtonMatchBlendOption", "comboBoxMatchBlendOptionFix"},
                                {7, "checkButtonMatchPlaneMatching", "horizontalLayout_3"},
                                {8, "checkButtonMatchInside", "horizontalLayout_5"},
                                {9, nullptr, nullptr, "resultFrameMatch"}},
                               10);
    // The lists are compared in order, so moving a button or the spacer within the layout fails
    // the test.
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(dialog, "horizontalLayout")),
              QStringList({"toolButtonMatchCreationToggle", "toolButtonMatchRepeatToggle", "toolButtonGetMatchings",
                           "toolButtonMatchDeleteToggle", "<spacer>", "toolButtonMatchCombDisplay"}));
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(dialog, "horizontalLayout_5")),
              QStringList({"selectionBoxInside", "toolButtonMatchInsideExtrapol", "switchButtonInsideTrim"}));
    EXPECT_EQ(Child<ZorUiQt::ZorToleranceFrame>(dialog, "resultFrameMatch")->boxTitle(), "Result");
    EXPECT_EQ(Child<ZorUiQt::ZorListView>(dialog, "listViewMatchName")->sizeHint(), QSize(150, 100));
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(dialog, "verticalLayout_3")),
              QStringList({"groupBox", "groupBox_2", "groupBox_3", "<spacer>"}));
    EXPECT_EQ(Child<QGroupBox>(dialog, "groupBox")->title(), "Display");
    EXPECT_EQ(Child<QGroupBox>(dialog, "groupBox_2")->title(), "Control Points");
    EXPECT_EQ(Child<QGroupBox>(dialog, "groupBox_3")->title(), "Modify");
    // The second split button stands here, while the first is in row 11 of the first page's grid;
    // both follow SplitToggle.
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(dialog, "horizontalLayout_4")),
              QStringList({"toolButtonDisplaySmoothToolsPtSmooth", "toolButtonDisplaySmoothToolsPtUntrim",
                           "toolButtonDisplaySmoothToolsPtConvert", "toolButtonSplitToggle2"}));
    auto* edges = Child<ZorUiQt::ZorContinuityButtons>(dialog, "continuityButtonsMeshEdgeCondition");
    EXPECT_EQ(edges->toolTipG1(), "Tangents are kept while modelling edge control points");
    EXPECT_EQ(edges->toolTipG2(), "Curvatures are kept while modeling edge control points");
}

}  // namespace
