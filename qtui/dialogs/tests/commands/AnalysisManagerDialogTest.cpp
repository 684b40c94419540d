// The analysis manager's Qt dialog over its real command and controller on
// the stand-in document, made through the full Qt dialog factory: the form
// against a listing written from its design, every bound name in the
// controller's group with the kind its binding needs (nothing reported,
// nothing left unbound), the table's behaviour (selection both ways, the
// double click that edits, the visibility cell, the colour cell, the
// buttons) and a picture of the dialog against its golden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "features/other/tests/AnalysisManagerTestSupport.h"
#include "interaction/dialogs/RynAnalysisManagerCmd.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgAnalysisManager.h"
#include "qtui/dialogs/ColumnDelegateIcons.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "testing/OrvaneGoldenImage.h"

namespace analysis_manager_dialog_test {

using analysis_manager_test::AddAnalysis;
using analysis_manager_test::Kind;
using QtDialogCommandTest::CellCentre;
using QtDialogCommandTest::MissingReports;

// Runs the analysis manager's command over the process-wide HevKrAnalysisManager and checks its
// table from both ends: an act on the view must reach the parameters and the analyses, and a
// change of a parameter must show in the view. A test adds its analyses first, then calls
// StartManager, which starts the command and shows the dialog, and then works through the view,
// the buttons or Value(). Row numbers are the common key: ExplicitObject and WorkingObject hold
// them, and they follow the order in which the analyses were added. The manager is emptied before
// and after a test, so that rows of one never show up in the next.
HevKrWString AnManDlgW(const char16_t* text) { return HevKrWString(text); }

// Answers the edit request of an analysis as its command would.
class EditListener : public HevKrEventSubscriber {
public:
    // The event comes by reference, so the result written here goes back to the sender as the
    // answer to its request. The counter lets a test tell one request from none or from a repeated
    // one.
    void OnEdit(HevKrAnalysisEditEvent& event, HevKrEventSender&, int)
    {
        ++edits;
        event.result = 1;
    }
    int edits = 0;
};

// Keeps the listener beside the command of the base fixture, so both last for the whole test body
// and are taken down by TearDown.
class QtAnalysisManagerDialogTest : public QtDialogCommandTest::QtCommandDialogFixture<RynAnalysisManagerCmd> {
protected:
    // The manager is a singleton that outlives the fixture, so it is emptied here too and not just
    // in TearDown. The test of the empty table relies on starting with no analysis at all.
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        HevKrAnalysisManager::Instance().Clear();
    }
    // The listener unsubscribes first, because it is a member of the fixture while the manager it
    // listens to lives on. The manager is emptied last, after the base fixture has taken down its
    // own part.
    void TearDown() override
    {
        listener.UnsubscribeAll();
        QtDialogFixture::TearDown();
        HevKrAnalysisManager::Instance().Clear();
    }
    // Gives null both when the command does not start and when its dialog is not the Qt class, so
    // callers assert on the result before they use it. Analyses a test expects as rows are added
    // before this call. The command is kept in m_command because the returned pointer belongs to a
    // dialog the command runs.
    CmdDlgAnalysisManager* StartManager()
    {
        m_command = StartWith<RynAnalysisManagerCmd>(u"AnalysisManager", m_factory);
        if (!m_command) return nullptr;
        CmdDlgAnalysisManager* qt = QtDialogCommandTest::QtDialogOf<CmdDlgAnalysisManager>(m_command->GetDialog());
        if (qt != nullptr) {
            qt->show();
            // Lets Qt handle the show and lay out the view; the tests that click need real cell
            // rectangles to aim at.
            QCoreApplication::processEvents();
        }
        return qt;
    }
    static QTreeView* View(CmdDlgAnalysisManager* qt) { return qt->findChild<QTreeView*>("treeView"); }

    EditListener listener;
};

TEST_F(QtAnalysisManagerDialogTest, TheFormHoldsTheTableTheSwitchAndTheThreeButtons)
{
    CmdDlgAnalysisManager* qt = StartManager();
    ASSERT_NE(qt, nullptr) << "the full registry holds \"CmdDlgAnalysisManager\"";
    EXPECT_EQ(qt->objectName(), "CmdDlgAnalysisManager");
    EXPECT_EQ(qt->settingsPrefix(), "dialogs/CmdDlgAnalysisManager/");
    // The form inside the dialog carries the same object name as the dialog itself. findChild
    // looks at descendants only, so this yields the inner form and not qt.
    auto* content = qt->findChild<QWidget*>("CmdDlgAnalysisManager");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    auto* vertical = content->findChild<QVBoxLayout*>("verticalLayout");
    ASSERT_NE(vertical, nullptr);
    // Stops the test here if the count differs, since itemAt gives null past the end and the lines
    // below use its result at once.
    ASSERT_EQ(vertical->count(), 3);
    EXPECT_EQ(vertical->itemAt(0)->widget()->objectName(), "treeView");
    EXPECT_EQ(vertical->itemAt(1)->widget()->objectName(), "checkButtonSameType");
    ASSERT_NE(vertical->itemAt(2)->layout(), nullptr);
    EXPECT_EQ(vertical->itemAt(2)->layout()->objectName(), "horizontalLayout");
    QLayout* buttons = vertical->itemAt(2)->layout();
    struct Button {
        const char* name;
        const char* caption;
        const char* tip;
    };
    const Button rows[] = {{"pushButtonEdit", "Edit", "Edit the selected analysis"},
                           {"pushButtonShowHide", "Hide/Show", ""},
                           {"pushButtonDelete", "Delete", "Delete the selected analysis"}};
    ASSERT_EQ(buttons->count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The cast gives null for a plain Qt button too, so this checks that the form uses the
        // kit's own class as well as the order of the buttons.
        auto* button = qobject_cast<ZorUiQt::ZorPushButton*>(buttons->itemAt(i)->widget());
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->objectName(), rows[i].name);
        EXPECT_EQ(button->text(), rows[i].caption);
        EXPECT_EQ(button->toolTip(), rows[i].tip);
    }
    auto* same = qt->findChild<ZorUiQt::ZorCheckButton*>("checkButtonSameType");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->text(), "Same Type");
    EXPECT_EQ(same->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(same->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QTreeView* view = View(qt);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->indentation(), 0);
    ASSERT_EQ(view->model()->columnCount(), 4);
    const QStringList titles = {"Analysis", "Type", "Color", "Visible"};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(view->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
    QHeaderView* header = view->header();
    // A stretched last section would take the spare width for "Visible"; with it off, the spare
    // width goes to the name column alone.
    EXPECT_FALSE(header->stretchLastSection());
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c) {
        // A fixed section is resized neither by the user nor by its contents, so a caption wider
        // than the section would stay cut off.
        EXPECT_EQ(header->sectionResizeMode(c), QHeaderView::Fixed) << c;
        // At least its own width, and wide enough for its caption.
        EXPECT_GE(header->sectionSize(c), 25) << c;
        EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(titles[c])) << c;
    }
    EXPECT_EQ(qobject_cast<ColumnDelegateColor*>(view->itemDelegateForColumn(2)) != nullptr, true);
    auto* types = qobject_cast<ColumnDelegatePathIcon*>(view->itemDelegateForColumn(1));
    ASSERT_NE(types, nullptr) << "the type column shows the command icon of the type";
    EXPECT_EQ(types->prefix, ":/icons/commands/");
    EXPECT_EQ(types->suffix, ".svg");
    auto* visible = qobject_cast<ColumnDelegateIntIcon*>(view->itemDelegateForColumn(3));
    ASSERT_NE(visible, nullptr);
    ASSERT_EQ(visible->icons().size(), 2u);
    // The two values form a cycle, 0 to 1 and 1 back to 0, which is why one click on a visibility
    // cell toggles it.
    EXPECT_EQ(visible->nextValue(0), 1);
    EXPECT_EQ(visible->nextValue(1), 0);
    // Qt gives null for a column without a delegate of its own, so null is the expected answer
    // here and not a failed lookup.
    EXPECT_EQ(view->itemDelegateForColumn(0), nullptr) << "the names keep the view's delegate";
}

TEST_F(QtAnalysisManagerDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    CmdDlgAnalysisManager* qt = StartManager();
    ASSERT_NE(qt, nullptr);
    // WorkingObject and ExplicitObject are integers because they carry row numbers, while the
    // names behind the buttons and the switch are flags. Colours travel as integers and
    // visibilities as booleans, so a list of the wrong kind would fail here before any cell is
    // looked at.
    QtDialogCommandTest::ExpectBoundKinds(
        m_command->GetDialog(), qt,
        {{u"ObjectNameList", HevKrParKindWStrings}, {u"ObjectTypeList", HevKrParKindWStrings},
         {u"ObjectColorList", HevKrParKindInts}, {u"ObjectVisibleList", HevKrParKindBools},
         {u"ListModification", HevKrParKindBool}, {u"WorkingObject", HevKrParKindInt},
         {u"ExplicitObject", HevKrParKindInt}, {u"EditObject", HevKrParKindBool},
         {u"SameType", HevKrParKindBool}, {u"ShowHideAll", HevKrParKindBool},
         {u"DeleteObject", HevKrParKindBool}});
    // The bound kit widgets carry the dialog's topic and their parameter.
    for (const auto& [widget, name] : std::vector<std::pair<const char*, const char*>>{
             {"checkButtonSameType", "SameType"}, {"pushButtonEdit", "EditObject"},
             {"pushButtonShowHide", "ShowHideAll"}, {"pushButtonDelete", "DeleteObject"}}) {
        // The cast goes by the widget's run-time type and gives null both for a widget that is not
        // found and for one without parameter help, so the one assertion covers both.
        const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(qt->findChild<QWidget*>(widget));
        ASSERT_NE(help, nullptr) << widget;
        EXPECT_EQ(help->helpTopic(), "CmdDlgAnalysisManager") << widget;
        EXPECT_EQ(help->helpAnchor(), name) << widget;
    }
}

TEST_F(QtAnalysisManagerDialogTest, AnEmptyManagerShowsTheHeaderOnlyWithTheButtonsBound)
{
    CmdDlgAnalysisManager* qt = StartManager();
    ASSERT_NE(qt, nullptr);
    // With no row there is nothing to edit or delete, so those two buttons are off, while
    // Hide/Show needs no selected row and stays on.
    EXPECT_EQ(View(qt)->model()->rowCount(), 0);
    auto* showHide = qt->findChild<QWidget*>("pushButtonShowHide");
    EXPECT_TRUE(showHide->isEnabled());
    EXPECT_FALSE(qt->findChild<QWidget*>("pushButtonEdit")->isEnabled());
    EXPECT_FALSE(qt->findChild<QWidget*>("pushButtonDelete")->isEnabled());
}

TEST_F(QtAnalysisManagerDialogTest, TheTableFollowsTheAnalysesAndWritesTheUsersActs)
{
    // The order of these two calls fixes the rows used below: the section is row 0 and the
    // curvature row 1.
    auto section = AddAnalysis(u"Section.1", Kind::Section);
    auto curvature = AddAnalysis(u"Curvature.1", Kind::Curvature);
    listener.Subscribe(&HevKrAnalysisManager::Instance(), HevKrAnalysisEditEvent(), &EditListener::OnEdit, 0);
    CmdDlgAnalysisManager* qt = StartManager();
    ASSERT_NE(qt, nullptr);
    QTreeView* view = View(qt);
    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "Section.1");
    EXPECT_EQ(view->model()->index(1, 1).data().toString(), "Curvature");

    // Selecting a row writes it; the parameter selects the row back.
    view->selectionModel()->setCurrentIndex(view->model()->index(1, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(Value(u"ExplicitObject")->GetInt(), 1);
    EXPECT_TRUE(qt->findChild<QWidget*>("pushButtonEdit")->isEnabled());
    // Row 0 is chosen because row 1 is selected at this point; writing 1 again would let the check
    // pass on the old selection. PublishModify announces the new value after it is set.
    Value(u"ExplicitObject")->SetInt(0);
    Value(u"ExplicitObject")->PublishModify();
    EXPECT_TRUE(view->selectionModel()->isRowSelected(0, QModelIndex()));

    // The visibility cell of row 1: the analysis is hidden, the table shows it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 3));
    // Checks the analysis as well as the cell, and then that row 0 stays visible, so a click that
    // acted on the wrong row would be noticed.
    EXPECT_FALSE(curvature->IsVisible());
    EXPECT_FALSE(view->model()->index(1, 3).data().toBool());
    EXPECT_TRUE(section->IsVisible());

    // A colour written into the colour cell reaches the analysis.
    view->model()->setData(view->model()->index(0, 2), QVariant(int(0xFF0000FFu)));
    // The cell holds the colour as 0xAARRGGBB: in 0xFF0000FF the alpha is 255, red and green are 0
    // and blue is 255.
    EXPECT_EQ(analysis_manager_test::ColorOf(*section), HevKrColor(0, 0, 255));
    // The model hands the colour out as a signed int, where 0xFF0000FF is -16776961, so it is cast
    // back before it is compared with the unsigned literal.
    EXPECT_EQ(static_cast<std::uint32_t>(view->model()->index(0, 2).data().toInt()), 0xFF0000FFu);

    // An in-place edit of the selected name renames its analysis.
    Value(u"ExplicitObject")->SetInt(0);
    // The click on the visibility cell was in row 1, so row 0 is made the selected one again
    // before its name is edited.
    Value(u"ExplicitObject")->PublishModify();
    view->model()->setData(view->model()->index(0, 0), QStringLiteral("Front"));
    EXPECT_EQ(section->GetName(), AnManDlgW(u"Front"));
    EXPECT_EQ(Value(u"WorkingObject")->GetInt(), 0);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "Front");

    // Hide/Show hides what is shown.
    QTest::mouseClick(qt->findChild<QWidget*>("pushButtonShowHide"), Qt::LeftButton);
    // Before this click the section was shown and the curvature already hidden by its cell, so the
    // button is tried on a mixed table.
    EXPECT_FALSE(section->IsVisible());

    // A double click on a name writes the row, then asks for the edit.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 0));
    // An item view takes a double click as one only on the item that was pressed last, and the
    // single click before it makes row 1 that item.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 0));
    EXPECT_EQ(Value(u"WorkingObject")->GetInt(), 1);
    // Exactly one request: neither the single click nor the earlier selections, edits and toggles
    // may have asked for an edit.
    EXPECT_EQ(listener.edits, 1);
}

// The dialog at a fixed size and font against its golden picture.
TEST_F(QtAnalysisManagerDialogTest, ThePictureOfTheDialogMatchesItsGolden)
{
    // The font belongs to the whole application, so the old one is kept and put back once the
    // picture is taken.
    const QFont before = QApplication::font();
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels does not depend on the screen's resolution, as one in points would, and the
    // comparison with a stored picture needs that.
    font.setPixelSize(12);
    QApplication::setFont(font);
    AddAnalysis(u"Section.1", Kind::Section)->SetColor(HevKrColor(255, 0, 0));
    AddAnalysis(u"Curvature.1", Kind::Curvature, false);
    AddAnalysis(u"Section.2", Kind::Section);
    CmdDlgAnalysisManager* qt = StartManager();
    ASSERT_NE(qt, nullptr);
    qt->resize(320, 220);
    // The new size has to pass through the layouts before grab, or the picture could show the old
    // arrangement.
    QCoreApplication::processEvents();
    const QImage picture = qt->grab().toImage();
    QApplication::setFont(before);
    const QString golden =
        QStringLiteral(QTUI_DIALOGS_NLS_FOLDER "/../../../qtui/dialogs/tests/commands/goldens/CmdDlgAnalysisManager.png");
    const std::string difference = QtDialogCommandTest::GoldenProblem(picture, golden, "CmdDlgAnalysisManager");
    EXPECT_TRUE(difference.empty()) << difference;
}

}  // namespace analysis_manager_dialog_test
