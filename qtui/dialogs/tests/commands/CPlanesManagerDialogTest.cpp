// The construction-plane manager's Qt dialog over its real command and
// controller on a stand-in document with two named planes (five rows: three
// view planes, then "NamedA" and "NamedB"): the form against a listing
// written from its description, every bound name in the controller's group
// with the kind its binding needs, the table's acts (selection, double
// click, the visible icons, the buttons), the current row's highlight and a
// golden picture grabbed offscreen at a fixed size and font.
#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUICPlanesCtrl.h"
#include "interaction/dialogs/RynCPlanesCmd.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgCPlanesManager.h"
#include "qtui/dialogs/ColumnDelegateIcons.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "testing/OrvaneGoldenImage.h"

namespace {

// Base for the tests below. Open starts the command and Visible reads the controller's visibility
// list, so a test can act on the Qt widgets and check the result on the controller's side. The
// planes live in the document, while the current index and the visibilities are held by a manager
// singleton that outlives a single test. SetUp therefore resets that manager each time.
class QtCPlanesManagerDialogTest : public QtDialogCommandTest::QtCommandDialogFixture<RynCPlanesCmd> {
protected:
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        for (const char16_t* name : {u"NamedA", u"NamedB"}) {
            // The sixth character tells the names apart: "NamedA" gets its origin at x = 0 and
            // "NamedB" at x = 10, so the two planes are not the same.
            const double x = name[5] == u'A' ? 0.0 : 10.0;
            ON_3dmConstructionPlane cplane(ON_Plane(ON_3dPoint(x, 0, 0), ON_3dVector(0, 0, 1)));
            cplane.m_name = name;
            // A negative index means the plane was not added. The assertion then leaves SetUp, and
            // gtest skips the test body, so no test runs on fewer planes than its row numbers
            // assume.
            ASSERT_GE(Doc()->Properties().AddNamedConstructionPlane(cplane), 0);
        }
        HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
        // Whatever an earlier test left in the singleton is replaced first, then the planes just
        // added are loaded, and only then is a row selected. Row 3 is "NamedA", because the view
        // planes take rows 0 to 2.
        manager.SetState(-1, {}, true);
        manager.Reload();
        manager.Select(3, false);
    }
    // The command is kept in m_command because the tests reach its dialog and controller through
    // it later. The result is null when the command does not start, so each caller asserts on it
    // before use.
    CmdDlgCPlanesManager* Open()
    {
        m_command = StartWith<RynCPlanesCmd>(u"CPlanes", m_factory);
        if (!m_command) return nullptr;
        return QtDialogCommandTest::QtDialogOf<CmdDlgCPlanesManager>(m_command->GetDialog());
    }
    std::vector<int> Visible() const
    {
        // The list is returned as a copy, so a test can keep the values from before a click and
        // compare them with those after it.
        const auto& ints = Value(u"PlaneVisibleList")->GetInts();
        return std::vector<int>(ints.begin(), ints.end());
    }
};

using QtDialogCommandTest::CellCentre;

TEST_F(QtCPlanesManagerDialogTest, TheFormHoldsTheTableAndTheThreeButtonsInOrder)
{
    CmdDlgCPlanesManager* qt = Open();
    ASSERT_NE(qt, nullptr) << "the full registry holds \"CmdDlgCPlanesManager\"";
    EXPECT_EQ(qt->objectName(), "CmdDlgCPlanesManager");
    // findChild searches descendants only, so this yields the form inside the dialog and not the
    // dialog itself, although both carry the same object name.
    auto* content = qt->findChild<QWidget*>("CmdDlgCPlanesManager");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    auto* layout = qobject_cast<QVBoxLayout*>(content->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->objectName(), "verticalLayout");
    auto* tree = qt->findChild<QTreeView*>("treeView");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(layout->itemAt(0)->widget(), tree);
    EXPECT_EQ(tree->indentation(), 0);
    auto* buttons = qobject_cast<QHBoxLayout*>(layout->itemAt(1)->layout());
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->objectName(), "horizontalLayout");
    const struct {
        const char* name;
        const char* caption;
        const char* toolTip;
    } rows[] = {{"pushButtonEdit", "Edit", "Edit the selected plane"},
                {"pushButtonShowHide", "Show/Hide", ""},
                {"pushButtonDelete", "Delete", "Delete the selected plane"}};
    // A fatal check, since the loop takes the widget of items 0 to 2 and itemAt gives null past
    // the end.
    ASSERT_EQ(buttons->count(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* button = qobject_cast<ZorUiQt::ZorPushButton*>(buttons->itemAt(i)->widget());
        ASSERT_NE(button, nullptr) << rows[i].name;
        EXPECT_EQ(button->objectName(), rows[i].name);
        EXPECT_EQ(button->text(), rows[i].caption);
        EXPECT_EQ(button->toolTip(), rows[i].toolTip);
    }
    // The table: "Plane" stretches, "Visible" is 25 pixels wide and keeps
    // its interactive resizing; the last section does not stretch.
    ASSERT_NE(tree->model(), nullptr);
    EXPECT_EQ(tree->model()->columnCount(), 2);
    EXPECT_EQ(tree->model()->headerData(0, Qt::Horizontal).toString(), "Plane");
    EXPECT_EQ(tree->model()->headerData(1, Qt::Horizontal).toString(), "Visible");
    QHeaderView* header = tree->header();
    EXPECT_FALSE(header->stretchLastSection());
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Interactive);
    EXPECT_EQ(header->sectionSize(1), 25);
    EXPECT_NE(dynamic_cast<ColumnDelegateText*>(tree->itemDelegateForColumn(0)), nullptr);
    EXPECT_NE(dynamic_cast<ColumnDelegateIntIcon*>(tree->itemDelegateForColumn(1)), nullptr);
}

TEST_F(QtCPlanesManagerDialogTest, EveryBoundNameIsInTheControllersGroupWithTheKindItsBindingNeeds)
{
    CmdDlgCPlanesManager* qt = Open();
    ASSERT_NE(qt, nullptr);
    // Written from the dialog's bindings: each name and the kind it needs.
    QtDialogCommandTest::ExpectBoundKinds(m_command->GetDialog(), qt,
                                          {{u"CurrentPlaneIndex", HevKrParKindInt},
                                           {u"PlaneNameList", 24},
                                           {u"PlaneVisibleList", 19},
                                           {u"PlaneTableModification", HevKrParKindBool},
                                           {u"WorkingObject", HevKrParKindInt},
                                           {u"ExplicitObject", HevKrParKindInt},
                                           {u"EditObject", HevKrParKindBool},
                                           {u"ShowHideAll", HevKrParKindBool},
                                           {u"DeleteObject", HevKrParKindBool}});
}

TEST_F(QtCPlanesManagerDialogTest, TheTableShowsThePlanesAndHighlightsTheCurrentOne)
{
    CmdDlgCPlanesManager* qt = Open();
    ASSERT_NE(qt, nullptr);
    auto* tree = qt->findChild<QTreeView*>("treeView");
    ASSERT_NE(tree, nullptr);
    QAbstractItemModel* model = tree->model();
    // Three view planes and two named ones. The check is fatal because the loop below relies on
    // all five rows.
    ASSERT_EQ(model->rowCount(), 5);
    const QStringList names = {"X = 0", "Y = 0", "Z = 0", "NamedA", "NamedB"};
    for (int row = 0; row < 5; ++row) EXPECT_EQ(model->index(row, 0).data().toString(), names[row]);
    auto* text = dynamic_cast<ColumnDelegateText*>(tree->itemDelegateForColumn(0));
    ASSERT_NE(text, nullptr);
    // Row 3 was selected in SetUp before the dialog existed, so this shows that the highlight is
    // taken over on opening and does not need a click.
    EXPECT_EQ(text->currentRow(), 3);
    // Selecting a row makes its plane current; the highlight follows.
    qt->resize(400, 300);
    qt->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qt));
    // The click goes to the viewport, which is where an item view receives its mouse events. The
    // window is shown first so that the cells have a layout to click in.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(tree, 4, 0));
    EXPECT_EQ(Value(u"ExplicitObject")->GetInt(), 4);
    EXPECT_EQ(HevKrCPlanesManagerImpl::Instance().GetCurrentIndex(), 4);
    EXPECT_EQ(text->currentRow(), 4);
    // The delete button removes the current plane: no row is highlighted.
    QTest::mouseClick(qt->findChild<QPushButton*>("pushButtonDelete"), Qt::LeftButton);
    // Row 4 was "NamedB", so one named plane stays in the document and the table goes from five
    // rows to four.
    EXPECT_EQ(Doc()->Properties().NamedConstructionPlaneCount(), 1);
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(text->currentRow(), -1);
    EXPECT_FALSE(qt->findChild<QPushButton*>("pushButtonDelete")->isEnabled());
}

TEST_F(QtCPlanesManagerDialogTest, AClickOnAVisibleCellFlipsItAndTheButtonsReachTheController)
{
    CmdDlgCPlanesManager* qt = Open();
    ASSERT_NE(qt, nullptr);
    auto* tree = qt->findChild<QTreeView*>("treeView");
    qt->resize(400, 300);
    qt->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qt));
    const std::vector<int> before = Visible();
    ASSERT_EQ(before.size(), 5u);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(tree, 1, 1));
    std::vector<int> expected = before;
    // Only row 1 may change: {1, 1, 1, 0, 0} would become {1, 0, 1, 0, 0}. Comparing the whole
    // list also catches a click that touches another row.
    expected[1] = before[1] == 0 ? 1 : 0;
    EXPECT_EQ(Visible(), expected);
    EXPECT_EQ(HevKrCPlanesManagerImpl::Instance().GetVisibilities()[1], expected[1] != 0);
    // Show/Hide twice: every plane, then what was shown before.
    QPushButton* showHide = qt->findChild<QPushButton*>("pushButtonShowHide");
    QTest::mouseClick(showHide, Qt::LeftButton);
    EXPECT_EQ(Visible(), std::vector<int>(5, 1));
    QTest::mouseClick(showHide, Qt::LeftButton);
    // The second press must bring back the list with row 1 flipped, not the one from before the
    // click.
    EXPECT_EQ(Visible(), expected);
    // A double click on a name writes its row, then flips the edit toggle:
    // the current named plane is edited.
    const QPoint name = CellCentre(tree, 3, 0);
    // QAbstractItemView treats a double click on a cell other than the last pressed one as a plain
    // press, so the same cell is pressed and released first.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, name);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, name);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, name);
    EXPECT_EQ(Value(u"WorkingObject")->GetInt(), 3);
    auto* dialog = dynamic_cast<RynCPlanesDlg*>(m_command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetCPlanesController()->IsEditing());
    // The edit button ends the edit.
    QTest::mouseClick(qt->findChild<QPushButton*>("pushButtonEdit"), Qt::LeftButton);
    // The button acts on the running edit, so this step depends on the double click above having
    // started one.
    EXPECT_FALSE(dialog->GetCPlanesController()->IsEditing());
}

TEST_F(QtCPlanesManagerDialogTest, AVisibilityWithoutIconStepsToZero)
{
    CmdDlgCPlanesManager* qt = Open();
    ASSERT_NE(qt, nullptr);
    auto* tree = qt->findChild<QTreeView*>("treeView");
    QAbstractItemDelegate* icons = tree->itemDelegateForColumn(1);
    ASSERT_NE(icons, nullptr);
    // The delegate on a model of its own: 0, 1 and 5 clicked once each.
    QStandardItemModel model(3, 2);
    const int values[3] = {0, 1, 5};
    for (int row = 0; row < 3; ++row) model.setData(model.index(row, 1), values[row]);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QStyleOptionViewItem option;
    // 0 steps to 1 and 1 steps back to 0, while 5 goes to 0 and not to 6 or 1.
    const int expected[3] = {1, 0, 0};
    for (int row = 0; row < 3; ++row) {
        icons->editorEvent(&release, &model, option, model.index(row, 1));
        EXPECT_EQ(model.index(row, 1).data().toInt(), expected[row]) << values[row];
    }
    // A value without icon paints only the panel: the same picture as an
    // empty cell.
    QImage withFive(25, 20, QImage::Format_ARGB32), empty(25, 20, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so both need the same fill before they can be
    // compared.
    for (QImage* image : {&withFive, &empty}) image->fill(Qt::white);
    option.rect = QRect(0, 0, 25, 20);
    model.setData(model.index(0, 1), 5);
    model.setData(model.index(1, 1), QVariant());
    {
        QPainter p(&withFive);
        icons->paint(&p, option, model.index(0, 1));
    }
    {
        QPainter p(&empty);
        icons->paint(&p, option, model.index(1, 1));
    }
    EXPECT_EQ(withFive, empty);
    model.setData(model.index(2, 1), 1);
    QImage shown(25, 20, QImage::Format_ARGB32);
    shown.fill(Qt::white);
    {
        QPainter p(&shown);
        icons->paint(&p, option, model.index(2, 1));
    }
    // Guards the comparison above, which a delegate that never painted an icon would pass too.
    EXPECT_NE(shown, empty) << "1 shows its icon";
}

TEST_F(QtCPlanesManagerDialogTest, TheDialogLooksAsItsGoldenPicture)
{
    CmdDlgCPlanesManager* qt = Open();
    ASSERT_NE(qt, nullptr);
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels keeps the text independent of the screen's resolution.
    font.setPixelSize(12);
    qt->setFont(font);
    qt->resize(400, 300);
    auto* content = qt->findChild<QWidget*>("CmdDlgCPlanesManager");
    ASSERT_NE(content, nullptr);
    content->resize(400, 300);
    qt->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qt));
    // Showing the dialog lets its layout resize the form, so the size is set again and pending
    // events are handled before the grab.
    content->resize(400, 300);
    QCoreApplication::processEvents();
    const QImage picture = content->grab().toImage();
    const QString golden =
        QStringLiteral(QTUI_DIALOGS_NLS_FOLDER "/../../../qtui/dialogs/tests/commands/golden/CmdDlgCPlanesManager.png");
    // The helper returns a description of the mismatch, and an empty string means the picture is
    // accepted.
    const std::string problem = QtDialogCommandTest::GoldenProblem(picture, golden, "CmdDlgCPlanesManager");
    EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace
