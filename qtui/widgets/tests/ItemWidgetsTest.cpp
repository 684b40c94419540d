/*
 * Drives the item views, selection box, tab widget, tolerance frame, vector editor and centre
 * layout as real Qt objects and checks what a dialog would notice: signals, sizes, colours and
 * placements. Each test calls WidgetsTestApp() before it makes a widget, since Qt needs a running
 * application object for that, and then builds its own widgets, so the tests share no widget
 * state. Input goes in as synthetic key and mouse events, setter calls or property writes. Results
 * come back through signal spies, size hints, palettes and item geometry.
 */
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// Item editors the view shows: the base's F2 handling opens one.
int OpenEditors(const QWidget& view)
{
    // Editors are child line edits of the view. Qt hides a closed editor and deletes it later, so
    // one may still be found among the children; only visible ones count as open.
    int n = 0;
    for (QLineEdit* e : view.findChildren<QLineEdit*>())
        if (e->isVisible()) ++n;
    return n;
}

TEST(ZorTreeView, F2EmitsRenameAndStartsNoEditing)
{
    WidgetsTestApp();
    QStandardItemModel model;
    model.appendRow(new QStandardItem("first"));
    model.appendRow(new QStandardItem("second"));
    ZorUiQt::ZorTreeView tree;
    tree.setModel(&model);
    // With this trigger, a current index and items that are editable by default, a plain QTreeView
    // would open an editor on F2. Without any of the three, the zero editors expected below would
    // prove nothing.
    tree.setEditTriggers(QAbstractItemView::EditKeyPressed);
    tree.show();
    tree.setCurrentIndex(model.index(0, 0));
    QSignalSpy rename(&tree, &ZorUiQt::ZorTreeView::renameKeyPressed);
    QSignalSpy del(&tree, &ZorUiQt::ZorTreeView::deleteKeyPressed);
    QTest::keyClick(&tree, Qt::Key_F2);
    EXPECT_EQ(rename.count(), 1);
    EXPECT_EQ(OpenEditors(tree), 0);
    QTest::keyClick(&tree, Qt::Key_Delete);
    EXPECT_EQ(del.count(), 1);
    // The count is read again after Delete to show that the two keys do not raise each other's
    // signal.
    EXPECT_EQ(rename.count(), 1);
    // Other keys still move the current row.
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(tree.currentIndex().row(), 1);
}

// The counterpart of the tree's test: same trigger and same key, but the list has no rename signal
// in play and the base's editor must open.
TEST(ZorListView, F2GoesToTheBaseAndStartsEditing)
{
    WidgetsTestApp();
    QStringListModel model(QStringList{"a", "b"});
    ZorUiQt::ZorListView list;
    list.setModel(&model);
    list.setEditTriggers(QAbstractItemView::EditKeyPressed);
    list.show();
    list.setCurrentIndex(model.index(0, 0));
    QSignalSpy del(&list, &ZorUiQt::ZorListView::deleteKeyPressed);
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_EQ(OpenEditors(list), 1);
    EXPECT_EQ(del.count(), 0);
    // While editing, the list's focus widget is the editor. Escape goes there and ends the edit,
    // so that Delete then reaches a list that is no longer editing.
    QTest::keyClick(list.focusWidget(), Qt::Key_Escape);
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(del.count(), 1);
}

// Two properties work together: the size alone changes nothing, and it takes effect once the
// switch is set as well. The order used here, size first and switch second, shows that the stored
// size is kept until then.
TEST(ZorListAndTree, CustomSizeHintOnlyWhenAsked)
{
    WidgetsTestApp();
    ZorUiQt::ZorListView list;
    ZorUiQt::ZorTreeView tree;
    const QSize custom(123, 45);
    list.setProperty("customSizeHint", custom);
    tree.setProperty("customSizeHint", custom);
    EXPECT_NE(list.sizeHint(), custom);
    EXPECT_NE(tree.sizeHint(), custom);
    list.setProperty("useCustomSizeHint", true);
    tree.setProperty("useCustomSizeHint", true);
    EXPECT_EQ(list.sizeHint(), custom);
    EXPECT_EQ(tree.sizeHint(), custom);
}

TEST(ZorTreeView, ContextMenuIsNamedAfterTheTreeAndSwitchesThePolicy)
{
    WidgetsTestApp();
    QWidget dialog;
    auto* tree = new ZorUiQt::ZorTreeView(&dialog);
    // The tree must have its name before the menu is attached, because the menu's name is built
    // from it: "features" gives "features_contextMenu". A menu that already has a name keeps it.
    tree->setObjectName("features");
    auto* menu = new QMenu(&dialog);
    tree->setContextMenu(menu);
    EXPECT_EQ(menu->objectName(), "features_contextMenu");
    EXPECT_EQ(tree->contextMenuPolicy(), Qt::DefaultContextMenu);
    auto* named = new QMenu(&dialog);
    named->setObjectName("own");
    tree->setContextMenu(named);
    EXPECT_EQ(named->objectName(), "own");
    tree->setContextMenu(nullptr);
    // Removing the menu also changes the policy. With NoContextMenu, Qt leaves the right click to
    // the parent widget instead of handling it in the tree.
    EXPECT_EQ(tree->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(tree->contextMenu(), nullptr);
}

TEST(ZorSelectionBox, EmptyModelHasOneTwentyPixelRowAndCountsStayConsistent)
{
    WidgetsTestApp();
    ZorUiQt::ZorSelectionBox box;
    QStringListModel empty;
    box.setModel(&empty);
    // Without rows to measure, a row counts as 20 pixels, and one row is the least shown by
    // default. The frame is added once at the top and once at the bottom, so three rows give 60
    // plus two frame widths.
    EXPECT_EQ(box.minimumHeight(), 20 + 2 * box.frameWidth());
    EXPECT_EQ(box.minimumSizeHint().height(), 20 + 2 * box.frameWidth());
    box.setMinVisibleItems(3);
    EXPECT_EQ(box.optVisibleItems(), 3);
    EXPECT_EQ(box.minimumHeight(), 60 + 2 * box.frameWidth());
    box.setOptVisibleItems(1);
    // The optimal count never drops below the minimum: asking for 1 while the minimum is 3 leaves
    // 3.
    EXPECT_EQ(box.optVisibleItems(), 3);
    box.setMinVisibleItems(0);
    // A minimum of 0 is refused and the earlier 3 stays.
    EXPECT_EQ(box.minVisibleItems(), 3);
    box.setOptVisibleItems(5);
    EXPECT_EQ(box.sizeHint().height(), 100 + 2 * box.frameWidth());
    EXPECT_EQ(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // A huge count gives the largest height Qt allows, not a wrapped one.
    box.setOptVisibleItems(std::numeric_limits<int>::max());
    // The largest int times 20 pixels does not fit in an int, so the height has to be limited
    // before or during the multiplication.
    EXPECT_EQ(box.sizeHint().height(), QWIDGETSIZE_MAX);
    box.setMinVisibleItems(std::numeric_limits<int>::max());
    EXPECT_EQ(box.minimumSizeHint().height(), QWIDGETSIZE_MAX);
    EXPECT_GE(box.minimumHeight(), 0);
}

TEST(ZorSelectionBox, RowHeightFollowsTheModel)
{
    WidgetsTestApp();
    QStringListModel model(QStringList{"Face 1", "Face 2"});
    ZorUiQt::ZorSelectionBox box;
    box.setMinVisibleItems(2);
    box.setModel(&model);
    const int row = box.sizeHintForRow(0);
    // Qt answers -1 for a row it cannot measure; the height formula below only means something
    // with a positive row.
    ASSERT_GT(row, 0);
    EXPECT_EQ(box.minimumHeight(), 2 * row + 2 * box.frameWidth());
}

TEST(ZorSelectionBox, SpaceAndLeftReleasesClickRightReleasesDoNot)
{
    WidgetsTestApp();
    QStringListModel model(QStringList{"Face 1"});
    ZorUiQt::ZorSelectionBox box;
    box.setModel(&model);
    // The size matters for the points used below: x = 200 lies outside a box 120 wide, while the
    // space under the single row is still inside it.
    box.resize(120, 80);
    box.show();
    QSignalSpy clicked(&box, &ZorUiQt::ZorSelectionBox::clicked);
    QTest::keyClick(&box, Qt::Key_Space);
    ASSERT_EQ(clicked.count(), 1);
    // Space has no position, so the signal carries an invalid index; receivers must not take a
    // click to mean that a row was hit.
    EXPECT_FALSE(clicked.at(0).at(0).toModelIndex().isValid());
    const QRect firstRow = box.visualRect(model.index(0, 0));
    const QPoint onRow = firstRow.center();
    // Only releases are sent, with no press before them: the release alone decides whether a click
    // is reported.
    QTest::mouseRelease(box.viewport(), Qt::RightButton, Qt::NoModifier, onRow);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, Qt::NoModifier, onRow);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(1).at(0).toModelIndex(), model.index(0, 0));
    // Over empty space inside the box: an invalid index; outside: nothing.
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, firstRow.bottom() + 20));
    ASSERT_EQ(clicked.count(), 3);
    EXPECT_FALSE(clicked.at(2).at(0).toModelIndex().isValid());
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_EQ(clicked.count(), 3);
}

TEST(ZorSelectionBox, ActiveSelectionNotifiesAndReachesStyleSheets)
{
    WidgetsTestApp();
    ZorUiQt::ZorSelectionBox box;
    // Style sheets write the "::" of a namespace as "--". Qt evaluates a property selector when
    // the widget is polished, so a changed property shows only if the box has itself restyled.
    box.setStyleSheet("ZorUiQt--ZorSelectionBox[selectionActive=\"true\"] { background: #4646eb; }");
    box.show();
    QSignalSpy spy(&box, &ZorUiQt::ZorSelectionBox::selectionActiveChanged);
    box.setProperty("selectionActive", true);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(box.selectionActive());
    EXPECT_EQ(box.viewport()->palette().color(box.viewport()->backgroundRole()), QColor("#4646eb"));
}

// The selection proxies repeat the active state on every event of their
// input: only a change restyles the box, every call still notifies, and the
// look follows the state through on, on again, off.
TEST(ZorSelectionBox, OnlyAChangedActiveStateRestylesTheBox)
{
    WidgetsTestApp();
    // Counts how often a widget is polished and passes the call on, so the box still gets its
    // normal look. Overriding one polish overload hides the others, hence the using declaration.
    struct CountingStyle : QProxyStyle {
        int polished = 0;
        void polish(QWidget* widget) override
        {
            ++polished;
            QProxyStyle::polish(widget);
        }
        using QProxyStyle::polish;
    };
    auto* style = new CountingStyle;
    ZorUiQt::ZorSelectionBox counted;
    counted.setStyle(style);
    counted.show();
    QSignalSpy notified(&counted, &ZorUiQt::ZorSelectionBox::selectionActiveChanged);
    // Showing the box polishes it too, so the count is taken after show() and only the difference
    // is compared.
    const int atShow = style->polished;
    for (const bool active : {false, true, true, true, false, false}) counted.setActiveSeletion(active);
    // The box starts inactive, so of the six calls only the second (off to on) and the fifth (on
    // to off) change the state: two restyles, six notifications.
    EXPECT_EQ(style->polished - atShow, 2);
    EXPECT_EQ(notified.count(), 6);
    EXPECT_FALSE(counted.selectionActive());

    const QString sheet = "ZorUiQt--ZorSelectionBox[selectionActive=\"true\"] { background: #4646eb; }";
    ZorUiQt::ZorSelectionBox plain;
    plain.setStyleSheet(sheet);
    plain.show();
    // The idle colour depends on the platform's style, so it is read from a box with the same
    // sheet that is never activated. It must differ from the active colour, or the steps below
    // could not tell the two apart.
    const QColor idle = plain.viewport()->palette().color(plain.viewport()->backgroundRole());
    ASSERT_NE(idle, QColor("#4646eb"));
    ZorUiQt::ZorSelectionBox box;
    box.setStyleSheet(sheet);
    box.show();
    const auto colour = [&box] { return box.viewport()->palette().color(box.viewport()->backgroundRole()); };
    const std::pair<bool, QColor> steps[] = {
        {false, idle}, {true, QColor("#4646eb")}, {true, QColor("#4646eb")}, {false, idle}, {false, idle}};
    for (const auto& [active, expected] : steps) {
        box.setActiveSeletion(active);
        EXPECT_EQ(colour(), expected) << active;
    }
}

TEST(ZorTabWidget, ValueFollowsRegisteredPagesOnly)
{
    WidgetsTestApp();
    ZorUiQt::ZorTabWidget tabs;
    auto* a = new QWidget;
    auto* b = new QWidget;
    auto* free = new QWidget;
    tabs.addTab(a, "A");
    tabs.addTab(b, "B");
    tabs.addTab(free, "Free");
    tabs.setPageValue(a, 10);
    tabs.setPageValue(b, 20);
    QSignalSpy spy(&tabs, &ZorUiQt::ZorTabWidget::valueChanged);
    // The first page added is current at the start, so going to 20 is a real change of page.
    tabs.setValue(20);
    EXPECT_EQ(tabs.currentWidget(), b);
    EXPECT_EQ(tabs.value(), 20);
    ASSERT_EQ(spy.count(), 1);  // the page really changed
    EXPECT_EQ(spy.at(0).at(0).toInt(), 20);
    // No page carries 99: the current page stays and nothing is emitted.
    tabs.setValue(99);
    EXPECT_EQ(tabs.currentWidget(), b);
    tabs.setCurrentWidget(free);
    // A page without a value reads as -1, and moving to it emits nothing. Going back to 20 from
    // there does count as a change, while asking for 20 twice does not.
    EXPECT_EQ(tabs.value(), -1);
    EXPECT_EQ(spy.count(), 1);
    tabs.setValue(20);
    EXPECT_EQ(spy.count(), 2);
    tabs.setValue(20);
    EXPECT_EQ(spy.count(), 2);
}

// A page filled before it is added (as uic adds pages): with the deferred
// layout, a combo box on the first page measures the items it gets after
// the page was added, as one measured only then; without it the tab widget
// behaves as Qt's own. Either way the page is laid out once shown.
TEST(ZorTabWidget, DeferredPageLayoutMeasuresItemsGivenAfterAdding)
{
    WidgetsTestApp();
    const QString item = QStringLiteral("An item far wider than an empty box");
    QComboBox reference;
    reference.addItem(item);
    const auto addFilled = [&item](QTabWidget& tabs) {
        auto* page = new QWidget;
        auto* layout = new QFormLayout(page);
        auto* box = new QComboBox(page);
        layout->setWidget(0, QFormLayout::FieldRole, box);
        // QTabWidget::addTab is not virtual, so a call through the base reference would bypass the
        // derived class's own version. The cast picks it where there is one.
        if (auto* zor = qobject_cast<ZorUiQt::ZorTabWidget*>(&tabs))
            zor->addTab(page, QStringLiteral("Page"));
        else
            tabs.addTab(page, QStringLiteral("Page"));
        // The item comes after the page was added, which is the order under test: a size hint
        // cached during addTab would be that of an empty box.
        box->addItem(item);
        return box;
    };
    ZorUiQt::ZorTabWidget deferred;
    deferred.setProperty("deferredPageLayout", true);
    QComboBox* deferredBox = addFilled(deferred);
    EXPECT_EQ(deferredBox->sizeHint(), reference.sizeHint());
    EXPECT_EQ(deferredBox->minimumSizeHint(), reference.minimumSizeHint());
    // The layout must be active again by now, otherwise it would not place the combo box when the
    // page is shown.
    EXPECT_TRUE(deferredBox->parentWidget()->layout()->isEnabled());

    ZorUiQt::ZorTabWidget immediate;
    EXPECT_FALSE(immediate.deferredPageLayout());
    QTabWidget plain;
    // The deferral is off by default, and the same helper run on a plain QTabWidget gives the size
    // to match.
    EXPECT_EQ(addFilled(immediate)->sizeHint(), addFilled(plain)->sizeHint());

    deferred.show();
    QApplication::processEvents();
    EXPECT_GE(deferredBox->width(), reference.sizeHint().width());
}

TEST(ZorToleranceFrame, TitleAndLabels)
{
    WidgetsTestApp();
    ZorUiQt::ZorToleranceFrame frame;
    EXPECT_EQ(frame.boxTitle(), "Tolerances");
    frame.setProperty("boxTitle", "Deviation");
    EXPECT_EQ(frame.groupBox()->title(), "Deviation");
    ZorUiQt::ZorLabel* first = frame.addLabel();
    ZorUiQt::ZorLabel* second = frame.addResult(u"ResultNormalDeviation");
    ZorUiQt::ZorLabel* third = frame.addLabel(QStringLiteral("Width"));
    EXPECT_EQ(first->parentWidget(), static_cast<QWidget*>(frame.groupBox()));
    QLayout* row = frame.groupBox()->layout();
    // In the order added, each captioned figure right after its caption.
    EXPECT_LT(row->indexOf(first), row->indexOf(second));
    EXPECT_LT(row->indexOf(second), row->indexOf(third));
    // A caption is tied to its figure as a QLabel whose buddy is that figure, so it is found by
    // the buddy and not by its place in the row. A figure without a caption gives an empty text.
    const auto captionOf = [&](const QWidget* value) -> QString {
        for (const QLabel* label : frame.groupBox()->findChildren<QLabel*>())
            if (label->buddy() == value) return label->text();
        return QString();
    };
    EXPECT_TRUE(captionOf(first).isEmpty());
    EXPECT_EQ(captionOf(second), "Angle");
    EXPECT_EQ(captionOf(third), "Width");
    EXPECT_TRUE(ZorUiQt::ZorToleranceFrame::resultCaption(u"NoSuchResult").isEmpty());
    // A single figure that the box's title names stands without a caption.
    ZorUiQt::ZorToleranceFrame single;
    single.setProperty("boxTitle", "Deviation");
    ZorUiQt::ZorLabel* only = single.addResult(u"Deviation");
    for (const QLabel* label : single.groupBox()->findChildren<QLabel*>()) EXPECT_NE(label->buddy(), only);
}

TEST(ZorVectorEdit, EditsCarryTheWholeVectorAndExtraElements)
{
    WidgetsTestApp();
    // The spy stores arguments as QVariants, so the vector type has to be registered before the
    // spy is used.
    qRegisterMetaType<std::vector<double>>("std::vector<double>");
    ZorUiQt::ZorVectorEdit edit;
    // Spin boxes clamp to their range, so it must admit the -5 set further down.
    edit.updateMinMax(-1000, 1000);
    QSignalSpy spy(&edit, &ZorUiQt::ZorVectorEdit::valueChanged);
    // Before a value is set, edits are not reported; a two-element vector
    // leaves the spin boxes alone.
    edit.spinBox(0)->setValue(4.0);
    EXPECT_EQ(spy.count(), 0);
    edit.setValue({7.0, 8.0});
    EXPECT_EQ(edit.spinBox(0)->value(), 4.0);
    EXPECT_EQ(edit.spinBox(1)->value(), 0.0);
    EXPECT_EQ(spy.count(), 0);
    edit.setValue({1.0, 2.0, 3.0, 42.0});
    // x: 4 -> 1, y: 0 -> 2, z: 0 -> 3, each reported once.
    ASSERT_EQ(spy.count(), 3);
    spy.clear();
    edit.spinBox(1)->setValue(-5.0);
    ASSERT_EQ(spy.count(), 1);
    const auto v = spy.at(0).at(0).value<std::vector<double>>();
    // Changing y alone reports the full vector, including the fourth element, which has no spin
    // box and is carried along from setValue.
    EXPECT_EQ(v, (std::vector<double>{1.0, -5.0, 3.0, 42.0}));
    edit.updateStepSize(0.25);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(edit.spinBox(i)->singleStep(), 0.25);
        EXPECT_EQ(edit.spinBox(i)->buttonSymbols(), QAbstractSpinBox::NoButtons);
        EXPECT_FALSE(edit.spinBox(i)->hasFrame());
    }
    EXPECT_EQ(edit.spinBox(3), nullptr);
}

// A part of fixed size, so placements can be checked by hand.
QLayoutItem* FixedPart(QWidget*, int w, int h)
{
    // The fixed policy makes minimum, preferred and maximum size equal. A spacer stores the
    // rectangle it is given unchanged, so geometry() shows exactly what the layout assigned.
    return new QSpacerItem(w, h, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

TEST(CenterLayoutQt, CentreOnlyIsCentred)
{
    WidgetsTestApp();
    QWidget owner;
    CenterLayoutQt layout;
    QLayoutItem* centre = FixedPart(&owner, 40, 10);
    layout.addItem(centre);
    layout.setGeometry(QRect(0, 0, 200, 30));
    // x is (200 - 40) / 2 = 80.
    EXPECT_EQ(centre->geometry(), QRect(80, 0, 40, 10));
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(layout.itemAt(0), centre);
    EXPECT_EQ(layout.itemAt(1), nullptr);
    // takeAt hands nothing out even though itemAt(0) finds the centre, so code that empties a
    // layout through takeAt gets no item from this one.
    EXPECT_EQ(layout.takeAt(0), nullptr);
}

TEST(CenterLayoutQt, SidesStretchAndAWideCentreStartsAtTheLeftEnd)
{
    WidgetsTestApp();
    QWidget owner;
    CenterLayoutQt layout;
    QLayoutItem* left = FixedPart(&owner, 30, 10);
    QLayoutItem* centre = FixedPart(&owner, 40, 12);
    QLayoutItem* right = FixedPart(&owner, 20, 8);
    // setItem counts positions from the right: 2 is left, 1 centre, 0 right. itemAt counts from
    // the left, so the item set at 2 comes back at 0.
    layout.setItem(left, 2);
    layout.setItem(centre, 1);
    layout.setItem(right, 0);
    QLayoutItem* stray = FixedPart(&owner, 1, 1);
    layout.setItem(stray, 7);  // ignored: not taken
    // A refused item stays with the caller, who has to delete it.
    delete stray;
    EXPECT_EQ(layout.count(), 3);
    EXPECT_EQ(layout.itemAt(0), left);
    EXPECT_EQ(layout.itemAt(2), right);
    // Sizes: width 30 + 15 + 40 + 15 + 20, height the tallest part.
    EXPECT_EQ(layout.minimumSize(), QSize(120, 12));
    layout.setGeometry(QRect(0, 0, 200, 20));
    EXPECT_EQ(centre->geometry(), QRect(80, 0, 40, 12));
    EXPECT_EQ(left->geometry().left(), 0);
    // The left part grows from 30 pixels up to the centre's x of 80. QRect::right() is left +
    // width - 1, so neighbours share one pixel column, and the right part likewise begins at the
    // centre's last column.
    EXPECT_EQ(left->geometry().right(), 80);
    EXPECT_EQ(right->geometry().left(), centre->geometry().right());
    EXPECT_LE(right->geometry().right(), 199);
    EXPECT_GE(right->geometry().right(), 198);

    // Without stretching, and with a centre wider than the room between the
    // sides: it starts at the left end and may overlap the right part.
    layout.setStretchSides(false);
    QLayoutItem* wide = FixedPart(&owner, 150, 10);
    layout.setItem(wide, 1);
    layout.setGeometry(QRect(0, 0, 200, 20));
    // True centring would give (200 - 150) / 2 = 25, which falls inside the left part and its gap,
    // so the centre moves to 45. It then ends at 194, past the start of the right part.
    EXPECT_EQ(wide->geometry().left(), 30 + 15);
    EXPECT_GT(wide->geometry().right(), right->geometry().left());
    // With stretching off, the left part is back at its own width.
    EXPECT_EQ(left->geometry().width(), 30);
}

TEST(CenterLayoutQt, CentreIsPushedLeftOfTheRightPart)
{
    WidgetsTestApp();
    QWidget owner;
    CenterLayoutQt layout;
    layout.setStretchSides(false);
    QLayoutItem* centre = FixedPart(&owner, 40, 10);
    QLayoutItem* right = FixedPart(&owner, 90, 10);
    layout.setItem(centre, 1);
    layout.setItem(right, 0);
    layout.setGeometry(QRect(0, 0, 200, 20));
    // Right end = 90 + 15; (200 + 40) / 2 = 120 > 200 - 105, so x = 200 - 105 - 40.
    EXPECT_EQ(centre->geometry().left(), 55);
    // Only gaps between present parts count: 40 + 15 + 90 = 145, with nothing for the empty left
    // position.
    EXPECT_EQ(layout.minimumSize(), QSize(145, 10));
    CenterLayoutQt none;
    EXPECT_TRUE(none.isEmpty());
    // The width is each part plus 15, less one gap, so a layout without parts gives -15. Callers
    // should ask isEmpty() before using the hint.
    EXPECT_EQ(none.sizeHint(), QSize(-15, 0));
}

}  // namespace
