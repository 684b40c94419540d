/*
 * Drives the parameter variants window with real mouse events and reads the results from the
 * parameter list behind it. A fixture fills that list with two variants and the command flags,
 * opens the window on it and turns row and column into click positions. Clicks on cells and
 * buttons end up as changed values in the list, and closing is likewise a request written there.
 * The last test covers the check box delegate alone, on a model of its own.
 */
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/DlgParameterVariants.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// The variant-control list as the command's variant control fills it.
struct VariantControl {
    HevKrRefPtr<HevKrParUI> list;

    // The three lists run in parallel, one entry per row: row 0 is "Soft", shown, and row 1 is
    // "Sharp", not shown, with neither marked for deletion. Both row indices start at -1 and the
    // command flags at false, so a test can tell that a click has set them.
    VariantControl()
    {
        const HevKrWString name(u"ParVarCtl");
        list = HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
        add(u"FileNameList", HevKrParKindWStrings)->SetWStrings({HevKrWString(u"Soft"), HevKrWString(u"Sharp")});
        add(u"ShowFileList", HevKrParKindBools)->SetBools({true, false});
        add(u"DeleteFileList", HevKrParKindBools)->SetBools({false, false});
        add(u"ListModification", HevKrParKindInt);
        add(u"WorkingObject", HevKrParKindInt)->SetInt(-1);
        add(u"ExplicitObject", HevKrParKindInt)->SetInt(-1);
        for (const char16_t* flag :
             {u"LoadSelectedFile", u"CreateNewFile", u"SaveAsSelectedFile", u"DeleteMarkedFiles"})
            add(flag, HevKrParKindBool)->SetBool(false);
        add(u"ShowDialog", HevKrParKindBool)->SetBool(true);
        list->Lock();
    }
    // Returns a plain pointer so that the start value can be set in the same statement. The local
    // reference ends with the call, so the pointer relies on the list holding the value.
    HevKrParUIValue* add(const char16_t* name, int kind)
    {
        auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
        list->AddParameter(v);
        return v.Get();
    }
    HevKrParValue* get(const char16_t* name) { return list->GetValue(HevKrWString(name)).Get(); }
};

// The order of the members matters. The dialog is built from the list in vc, and tree is read from
// the dialog's form, so both must come after what they use. On destruction the dialog goes before
// the fixture's reference to the list.
struct Window {
    VariantControl vc;
    DlgParameterVariants dialog{vc.list.Get(), nullptr};
    QTreeView* tree = dialog.form().treeViewParVariantList;

    Window()
    {
        dialog.show();
        // Cell positions come from the laid out view, so the window has to be on screen before a
        // test asks for them.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    QPoint cell(int row, int column) const
    {
        return tree->visualRect(tree->model()->index(row, column)).center();
    }
    // visualRect() gives viewport coordinates, and an item view takes its mouse input there, so
    // the click goes to the viewport and not to the tree.
    void click(int row, int column) { QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, cell(row, column)); }
};

TEST(DlgParameterVariants, FormAndColumns)
{
    WidgetsTestApp();
    Window w;
    EXPECT_EQ(w.dialog.objectName(), QStringLiteral("DlgParameterVariants"));
    ASSERT_NE(w.tree->model(), nullptr);
    EXPECT_EQ(w.tree->model()->rowCount(), 2);
    EXPECT_EQ(w.tree->model()->headerData(0, Qt::Horizontal), QVariant("Variant"));
    EXPECT_EQ(w.tree->model()->headerData(1, Qt::Horizontal), QVariant("Show"));
    EXPECT_EQ(w.tree->model()->headerData(2, Qt::Horizontal), QVariant("Delete"));
    EXPECT_EQ(w.tree->model()->data(w.tree->model()->index(1, 0)), QVariant("Sharp"));
    EXPECT_EQ(w.tree->indentation(), 0);
    EXPECT_TRUE(ZorUiQt::unboundBindings(&w.dialog).isEmpty());

    // Only the names widen with the window.
    QHeaderView* header = w.tree->header();
    const int names = header->sectionSize(0);
    w.dialog.resize(w.dialog.width() + 200, w.dialog.height());
    // Lets the pending resize and layout events run; the header would otherwise still be measured
    // at its old width.
    QApplication::processEvents();
    EXPECT_GT(header->sectionSize(0), names);
    EXPECT_EQ(header->sectionSize(1), 50);
    EXPECT_EQ(header->sectionSize(2), 50);
}

TEST(DlgParameterVariants, CellClicksFlipShowAndDeleteMarks)
{
    WidgetsTestApp();
    Window w;
    // The show marks start as true, false. Clicking row 1 gives true, true, and clicking row 0
    // then gives false, true, so a click leaves the other row alone.
    w.click(1, 1);
    EXPECT_EQ(w.vc.get(u"ShowFileList")->GetBools(), (std::vector<bool>{true, true}));
    w.click(0, 1);
    EXPECT_EQ(w.vc.get(u"ShowFileList")->GetBools(), (std::vector<bool>{false, true}));
    w.click(0, 2);
    EXPECT_EQ(w.vc.get(u"DeleteFileList")->GetBools(), (std::vector<bool>{true, false}));
    // The clicked row was the working row of the edit.
    EXPECT_EQ(w.vc.get(u"WorkingObject")->GetInt(), 0);
}

TEST(DlgParameterVariants, DoubleClickOnANameLoadsIt)
{
    WidgetsTestApp();
    Window w;
    const QPoint at = w.cell(1, 0);
    // A user's double click begins with a plain click, so press and release are sent first, at the
    // same point.
    QTest::mousePress(w.tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(w.tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(w.tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(w.vc.get(u"WorkingObject")->GetInt(), 1);
    // The flag started as false and is flipped by a load, so true also rules out that the sequence
    // loaded twice.
    EXPECT_TRUE(w.vc.get(u"LoadSelectedFile")->GetBool());
    // The click selected the row through "ExplicitObject".
    EXPECT_EQ(w.vc.get(u"ExplicitObject")->GetInt(), 1);
}

TEST(DlgParameterVariants, ButtonsFlipTheirCommands)
{
    WidgetsTestApp();
    Window w;
    const struct {
        ZorUiQt::ZorPushButton* button;
        const char16_t* flag;
    } rows[] = {{w.dialog.form().pushButtonNewSettings, u"CreateNewFile"},
                {w.dialog.form().pushButtonSaveInSelected, u"SaveAsSelectedFile"},
                {w.dialog.form().pushButtonLoadSelected, u"LoadSelectedFile"},
                {w.dialog.form().pushButtonDeleteSelected, u"DeleteMarkedFiles"}};
    for (const auto& r : rows) {
        QTest::mouseClick(r.button, Qt::LeftButton);
        EXPECT_TRUE(w.vc.get(r.flag)->GetBool()) << r.button->objectName().toStdString();
        EXPECT_EQ(r.button->helpAnchor(), QString::fromUtf16(r.flag));
    }
}

TEST(DlgParameterVariants, CloseLeavesTheWindowToTheParameters)
{
    WidgetsTestApp();
    Window w;
    QTest::mouseClick(w.dialog.form().pushButtonClose, Qt::LeftButton);
    // The button just clears "ShowDialog"; the window stays up until something that follows the
    // parameter hides it.
    EXPECT_TRUE(w.dialog.isVisible());
    EXPECT_FALSE(w.vc.get(u"ShowDialog")->GetBool());
    // Back to true, so that the second way of closing has something to clear. close() returns
    // false below because the window refuses the close event.
    w.vc.get(u"ShowDialog")->SetBool(true);
    // The title bar's close goes the same way.
    EXPECT_FALSE(w.dialog.close());
    EXPECT_TRUE(w.dialog.isVisible());
    EXPECT_FALSE(w.vc.get(u"ShowDialog")->GetBool());
}

TEST(DlgParameterVariants, WithoutTheListTheWindowIsEmptyAndCloses)
{
    WidgetsTestApp();
    DlgParameterVariants dialog(nullptr, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.form().treeViewParVariantList->model()->rowCount(), 0);
    EXPECT_EQ(ZorUiQt::unboundBindings(&dialog).size(), 4);
    // There is no parameter to check here; the click just has to pass without effect. With no
    // "ShowDialog" to write to, close() is then accepted and really hides the window.
    QTest::mouseClick(dialog.form().pushButtonNewSettings, Qt::LeftButton);
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ColumnDelegateBoolCheckbox, CentredIndicatorAndReleasesOnly)
{
    WidgetsTestApp();
    const QRect cell(10, 20, 50, 30);
    const QRect r = ColumnDelegateBoolCheckbox::indicatorRect(cell);
    // One pixel of play allows for integer halving: the cell spans x from 10 to 59, and its centre
    // of 34.5 is cut to 34.
    EXPECT_LE(std::abs(r.center().x() - cell.center().x()), 1);
    EXPECT_LE(std::abs(r.center().y() - cell.center().y()), 1);
    EXPECT_EQ(r.width(), QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth));

    QStandardItemModel model(1, 1);
    // Any value type is read as a bool: the string "true" and 1 are true.
    for (const QVariant& v : {QVariant(1), QVariant(QStringLiteral("true")), QVariant(true)}) {
        model.setData(model.index(0, 0), v);
        ColumnDelegateBoolCheckbox d;
        // The call goes through the base class because editorEvent() is public there.
        QAbstractItemDelegate& base = d;
        QStyleOptionViewItem option;
        // The option's rectangle is left empty, so the point (1, 1) lies outside it: the flip does
        // not depend on hitting the indicator.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // The press is reported as handled but leaves the data alone. If press and release both
        // flipped, a click would cancel itself.
        EXPECT_TRUE(base.editorEvent(&press, &model, option, model.index(0, 0)));
        EXPECT_EQ(model.data(model.index(0, 0)), v);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        EXPECT_TRUE(base.editorEvent(&release, &model, option, model.index(0, 0)));
        EXPECT_EQ(model.data(model.index(0, 0)), QVariant(false));
    }
}

}  // namespace
