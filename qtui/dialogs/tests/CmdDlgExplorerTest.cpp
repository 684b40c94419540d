// The feature explorer made by the full factory over a group written by hand
// with the names and kinds the feature manager's controller gives: the form
// (main window content, menus, docks, button row, actions, columns and
// context menus) against a listing written from the explorer's description,
// every bound name resolving, a missing name reported once with its controls
// disabled, the triggers and toggles, the keys, the columns' clicks, the
// first layer row without a colour, the dock rules, and a golden picture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStyleFactory>
#include <QTest>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "qtui/dialogs/CmdDlgExplorer.h"
#include "qtui/dialogs/ColumnDelegateIcons.h"
#include "qtui/dialogs/tests/CmdDlgExplorerBindings.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorTableDelegates.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "testing/OrvaneGoldenImage.h"

namespace {

using CmdDlgExplorerTable::Row;

// The entries of a menu, "-" for a separator.
QStringList Entries(const QMenu* menu)
{
    QStringList texts;
    // A null menu gives an empty list, so a menu that was not found shows up as a failed list
    // comparison in the test and not as a crash. Callers can pass the result of a lookup straight
    // in.
    if (menu == nullptr) return texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Reads the titles from the model and not from the header view, in the model's column order. The
// result therefore does not depend on sections being moved, hidden or too narrow for their text.
QStringList HeaderTitles(const QAbstractItemModel* model)
{
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c) titles << model->headerData(c, Qt::Horizontal).toString();
    return titles;
}

// The fixture first fills m_group, then has the dialog built over it, and the tests talk to both
// sides: they write values and look at widgets, or click widgets and read values. OpenExplorer
// must come before Child, ShowAt, Flip and FillLists, because those use m_dialog or the values it
// adds. m_dialog is a borrowed pointer to the dialog opened last.
class CmdDlgExplorerTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    // The group of every name of the table but the left-out ones.
    void TearDown() override
    {
        // The dialog of the close-only path is destroyed here, while the group, the model and the
        // description it was built from are still alive, and before the base fixture takes down
        // its own state.
        m_closeOnly.reset();
        HandGroupDialogFixture::TearDown();
    }
    // The fixture's dialogs show every frame button; closeOnly gives the
    // explorer's own frame, a Close button alone.
    CmdDlgExplorer* OpenExplorer(const std::set<std::u16string>& leftOut = {}, bool closeOnly = false)
    {
        // What the dialog frame binds.
        if (Value(u"CreateFeature") == nullptr) m_group.AddDialogFrameValues();
        // A name that is already in the group is left as it is. This lets a test add a value of
        // another kind before opening, as the test of a missing name does with
        // "ObjectVisibilityList", and it lets a second OpenExplorer in one test reuse the values
        // of the first.
        for (const Row& row : CmdDlgExplorerTable::Rows()) {
            if (leftOut.count(row.name) || m_group.Value(row.name) != nullptr) continue;
            HevKrParUIValue* value = m_group.AddValue(row.name, row.handKind);
            // Booleans start from a stored false, which the toggle tests count on: after one click
            // on a toggle they expect true, not merely a change.
            if (row.handKind == HevKrParKindBool) value->SetBool(false);
        }
        if (!closeOnly) {
            m_dialog = Open<CmdDlgExplorer>("CmdDlgExplorer", m_group.Group());
            return m_dialog;
        }
        // The close-only path builds by hand what Open does for the other path. The description
        // holds a plain pointer taken from m_model, so both are members and live as long as the
        // dialog; as locals they would be gone when OpenExplorer returns.
        m_model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(m_group.Group()));
        m_description.dialog = m_model.Get();
        m_description.buttons = 0x10;
        m_closeOnly = m_factory.CreateDialog("CmdDlgExplorer", &m_description, nullptr, nullptr);
        // The cast gives null both for an empty handle and for a dialog of another class, so the
        // one ASSERT_NE on OpenExplorer's result in each test covers both cases.
        m_dialog = dynamic_cast<CmdDlgExplorer*>(m_closeOnly.get());
        return m_dialog;
    }
    // Gives null for a name the group does not hold, which OpenExplorer uses as its test for
    // presence. The tests dereference the result without a check, so they may ask only for names
    // that the table or the frame values have added.
    HevKrParUIValue* Value(const char16_t* name) const { return m_group.Value(name); }
    template <class T>
    T* Child(const char* name) const
    {
        // The search goes through the whole tree of children and matches both name and type,
        // giving null if either differs. It starts at m_dialog, so after a second OpenExplorer it
        // finds the widgets of the new dialog.
        return m_dialog->findChild<T*>(QString::fromLatin1(name));
    }
    void Flip(const char16_t* name)
    {
        // Used for the booleans whose change is the message, whatever value they end up with. Two
        // flips in a row bring the old value back, so a test that compares before and after must
        // count them.
        HevKrParUIValue* value = Value(name);
        value->SetBool(!value->GetBool());
    }
    // Three objects on three layers, as the controller would write them.
    void FillLists()
    {
        // The object lists are parallel: element i of each describes row i, so they need equal
        // lengths. Row 2, for example, is "Fillet 1" of type "Blend", with visibility 2, the
        // update marker set and the status "Needs update". Rows 0 and 1 share the type "Fillet" on
        // purpose of the icon cache check.
        Value(u"ObjectNameList")->SetWStrings({HevKrWString(u"Post"), HevKrWString(u"Floor"), HevKrWString(u"Fillet 1")});
        Value(u"ObjectFeatureNameList")
            ->SetWStrings({HevKrWString(u"Fillet"), HevKrWString(u"Fillet"), HevKrWString(u"Blend")});
        Value(u"ObjectEditPushList")->SetBools({false, true, false});
        Value(u"ObjectVisibilityList")->SetInts({0, 1, 2});
        Value(u"ObjectUpdatePushList")->SetBools({false, false, true});
        Value(u"ObjectStatusList")->SetWStrings({HevKrWString(), HevKrWString(), HevKrWString(u"Needs update")});
        Value(u"ObjectSelectionList")->SetInts({});
        // The flip comes after the lists it announces. Flipped earlier, it would let a reader see
        // new names beside old types or visibilities, possibly of another length.
        Flip(u"ListModification");
        // Parallel lists again, one element per layer. Row 0 does get a colour here, 0xFF0000, so
        // that the test of the first layer row shows the model holding back a stored value and not
        // just an absent one. "Sub" differs from the others in its indent of 1 and its visibility
        // of 1.
        Value(u"LayerNameList")->SetWStrings({HevKrWString(u"Default"), HevKrWString(u"Layer 01"), HevKrWString(u"Sub")});
        Value(u"LayerColorList")->SetInts({0xFF0000, 0x00C000, 0x0000FF});
        Value(u"LayerVisibilityList")->SetInts({0, 0, 1});
        Value(u"LayerNameIndentList")->SetInts({0, 0, 1});
        Value(u"CurrentLayerIndex")->SetInt(1);
        Flip(u"LayerModification");
        Value(u"ParentNameList")->SetWStrings({HevKrWString(u"Post"), HevKrWString(u"Floor")});
        Value(u"ParentNameIndentList")->SetInts({0, 0});
        Value(u"ChildrenNameList")->SetWStrings({HevKrWString(u"Fillet 1")});
        Value(u"ChildrenNameIndentList")->SetInts({0});
    }
    void ShowAt(const QSize& size)
    {
        // The size is set before showing, and the events are processed after it, so that the
        // layouts have run when the function returns. Cell rectangles and click positions taken
        // earlier could belong to another geometry.
        m_dialog->resize(size);
        m_dialog->show();
        QCoreApplication::processEvents();
    }
    QPoint CellCentre(QTreeView* view, int row, int column)
    {
        // visualRect answers in the coordinates of the viewport, so the point must be sent to
        // view->viewport() and not to the view, where the header would shift it. The row has to be
        // scrolled into sight, which the sizes given to ShowAt provide for three rows.
        return view->visualRect(view->model()->index(row, column)).center();
    }

    // The group is declared before the handle and the model, and members are destroyed in reverse
    // order, so it outlives both of them.
    CmdDlgHand::HandGroup m_group{u"RynFeatureManager"};
    CmdDlgExplorer* m_dialog = nullptr;
    UiDlgFactoryQt m_factory;
    HevKrRefPtr<HevKrUIDialog> m_model;
    HevKrUiDlgDescription m_description;
    // Empty at first, with a deleter that does nothing. It is filled only by the close-only path
    // of OpenExplorer; in the other tests the reset in TearDown finds nothing to destroy.
    HevKrUiDlgHandle m_closeOnly{nullptr, [](HevKrUiDlgInterface*) {}};
};

// Reads the form as the factory leaves it, without showing the dialog or filling a list. Pointers
// are checked with ASSERT because the following lines dereference them; properties are checked
// with EXPECT, so one run reports every difference.
TEST_F(CmdDlgExplorerTest, TheMainWindowHoldsTheObjectTreeTheButtonRowTheMenusAndTheTwoDocks)
{
    ASSERT_NE(OpenExplorer(), nullptr);
    EXPECT_EQ(m_dialog->objectName(), "CmdDlgExplorer");
    EXPECT_EQ(m_dialog->settingsPrefix(), "dialogs/CmdDlgExplorer/");
    QMainWindow* window = m_dialog->contentWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "CmdDlgExplorer");
    // The comparison is exact, so it also fixes what is absent: without AllowTabbedDocks the two
    // docks cannot be stacked as tabs in one area.
    EXPECT_EQ(window->dockOptions(), QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    ASSERT_NE(window->centralWidget(), nullptr);
    EXPECT_EQ(window->centralWidget()->objectName(), "centralwidget");
    // LayoutItems gives the names of a layout's items in their order, with "<spacer>" for a
    // spacer. Comparing the whole list catches a missing, an added and a moved item in one check.
    EXPECT_EQ(CmdDlgHand::LayoutItems(window->centralWidget()->layout()), (QStringList{"treeViewObjects", "widget"}));
    EXPECT_EQ(window->centralWidget()->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(m_dialog, "horizontalLayout")),
              (QStringList{"toolButtonShowObjects", "toolButtonHideObjects", "line_2", "pushButtonGetObjects",
                           "pushButtonSelectObject", "pushButtonZoomInObject", "line_3", "pushButtonReplaceFeature",
                           "<spacer>"}));
    for (const char* line : {"line_2", "line_3"}) {
        auto* frame = Child<QFrame>(line);
        ASSERT_NE(frame, nullptr) << line;
        EXPECT_EQ(frame->frameShape(), QFrame::VLine) << line;
        EXPECT_EQ(frame->frameShadow(), QFrame::Sunken) << line;
    }
    // Captions are also the tool tips.
    const std::vector<std::pair<const char*, const char*>> buttons = {
        {"toolButtonShowObjects", "Show Objects"},
        {"toolButtonHideObjects", "Hide Objects"},
        {"pushButtonGetObjects", "Move Selected Objects to Current Layer"},
        {"pushButtonSelectObject", "Identify Selected Object"},
        {"pushButtonZoomInObject", "Zoom to Object"},
        {"pushButtonReplaceFeature", "Replace by Selected Object"},
        {"pushButtonNewLayer", "New Layer"},
        {"checkButtonShowLayerExclusive", "Show Current Layer Exclusive"},
        {"toolButtonShowGrandChildsAndParents", "Show all Parents and Children"},
    };
    for (const auto& [name, caption] : buttons) {
        auto* button = Child<ZorUiQt::ZorToolButton>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), caption) << name;
        EXPECT_EQ(button->toolTip(), caption) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
    }

    QMenuBar* bar = window->menuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), "menubar");
    QStringList menus;
    // Name and caption are joined into one string, so "menuObjects:Object" fixes both and the list
    // fixes the order. Each action of the bar is expected to open a menu; one without would be
    // dereferenced as null here.
    for (QAction* a : bar->actions()) menus << a->menu()->objectName() + ":" + a->text();
    EXPECT_EQ(menus, (QStringList{"menuLayer:Layer", "menuObjects:Object", "menuIsolate:Isolate"}));
    EXPECT_EQ(Entries(Child<QMenu>("menuLayer")),
              (QStringList{"New Layer", "New Sublayer", "-", "Show all Layers", "Hide all Layers", "-",
                           "Show Sublayers", "Hide Sublayers", "Swap Sublayers Visibility", "-", "Set Current Layer",
                           "Show Current Layer Exclusive", "-", "Rename Layer", "Delete Layer"}));
    EXPECT_EQ(Entries(Child<QMenu>("menuObjects")),
              (QStringList{"Show all Objects", "Hide all Objects", "Swap Objects Visibility", "-", "Show Objects",
                           "Hide Objects", "Zoom to Objects", "-", "Rename Object", "Isolate Object",
                           "Delete Objects"}));
    EXPECT_EQ(Entries(Child<QMenu>("menuIsolate")),
              (QStringList{"Disassemble", "-", "Isolate Object", "Isolate all Objects"}));

    // The layer dock on the left, the feature dock on the right; neither
    // closable nor floatable by the user.
    const QDockWidget::DockWidgetFeatures features =
        QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetVerticalTitleBar;
    // One row per dock: the areas the user may move it to, and the area it starts in. The layer
    // dock is restricted to the two sides, while the feature dock may also go to the top and
    // bottom, which is why only that one has a change of orientation to test.
    const struct {
        const char* name;
        const char* title;
        Qt::DockWidgetAreas allowed;
        Qt::DockWidgetArea area;
        const char* contents;
    } docks[] = {
        {"layerDockWidget", "Layer", Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea, Qt::LeftDockWidgetArea,
         "dockWidgetContents_2"},
        {"parentsChildrenDockWidget", "Feature", Qt::AllDockWidgetAreas, Qt::RightDockWidgetArea,
         "parentsChildrenDockWidgetContents"},
    };
    for (const auto& d : docks) {
        auto* dock = Child<QDockWidget>(d.name);
        ASSERT_NE(dock, nullptr) << d.name;
        EXPECT_EQ(dock->windowTitle(), d.title) << d.name;
        EXPECT_EQ(dock->features(), features) << d.name;
        EXPECT_EQ(dock->allowedAreas(), d.allowed) << d.name;
        EXPECT_EQ(window->dockWidgetArea(dock), d.area) << d.name;
        ASSERT_NE(dock->widget(), nullptr);
        EXPECT_EQ(dock->widget()->objectName(), d.contents) << d.name;
        // Its own title bar: line, the title written upwards, line.
        QWidget* bar = dock->titleBarWidget();
        ASSERT_NE(bar, nullptr) << d.name;
        auto* label = bar->findChild<ZorUiQt::ZorLabel*>();
        ASSERT_NE(label, nullptr) << d.name;
        EXPECT_EQ(label->text(), d.title) << d.name;
        EXPECT_TRUE(label->verticalMode()) << d.name;
        EXPECT_EQ(bar->layout()->contentsMargins(), QMargins(4, 5, 4, 5)) << d.name;
        // A label is itself a QFrame, so the search for frames finds the title as well as the two
        // lines. With one title that is 3 frames less 1 label, which leaves the 2 lines. Only
        // direct children count, so frames nested deeper do not disturb the sum.
        EXPECT_EQ(bar->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly).size() -
                      bar->findChildren<ZorUiQt::ZorLabel*>(QString(), Qt::FindDirectChildrenOnly).size(),
                  2) << d.name;
    }
    auto* folder = Child<ZorUiQt::ZorTreeView>("treeViewFolder");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->minimumSize(), QSize(150, 150));
    // No indentation from the view, because the model is flat: a sublayer is a top-level row like
    // the others, and its depth comes from "LayerNameIndentList".
    EXPECT_EQ(folder->indentation(), 0);
    EXPECT_TRUE(folder->useCustomSizeHint());
    EXPECT_EQ(folder->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(folder->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
    // The stretch of 1 together with the expanding policy gives the spare height of the dock to
    // the tree, while the row with the new-layer button keeps its own height.
    EXPECT_EQ(folder->sizePolicy().verticalStretch(), 1);
    EXPECT_EQ(Child<ZorUiQt::ZorTreeView>("treeViewObjects")->indentation(), 0);
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(m_dialog, "verticalLayout_2")),
              (QStringList{"treeViewFolder", "widget_2"}));
    QLayout* newRow = CmdDlgHand::NamedLayout(m_dialog, "horizontalLayout_2");
    EXPECT_EQ(CmdDlgHand::LayoutItems(newRow),
              (QStringList{"pushButtonNewLayer", "checkButtonShowLayerExclusive", "<spacer>"}));
    EXPECT_EQ(newRow->contentsMargins().top(), 0);
    EXPECT_EQ(newRow->contentsMargins().bottom(), 0);
    auto* newLayer = Child<ZorUiQt::ZorToolButton>("pushButtonNewLayer");
    // In this mode a click on the main part of the button acts as a plain click, and only the
    // arrow at its edge opens the menu. The trigger test depends on that and clicks near the top
    // left corner.
    EXPECT_EQ(newLayer->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(Entries(newLayer->menu()), (QStringList{"New Layer", "New Sublayer"}));

    auto* splitter = Child<QSplitter>("parentsChildrenSplitter");
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
    // Neither list can be dragged shut, so with the minimum height of 50 checked below both stay
    // visible whatever the user does with the handle.
    EXPECT_FALSE(splitter->childrenCollapsible());
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(CmdDlgHand::LayoutItems(splitter->widget(0)->layout()), (QStringList{"label_3", "listViewParents"}));
    EXPECT_EQ(CmdDlgHand::LayoutItems(splitter->widget(1)->layout()), (QStringList{"label_4", "listViewChildrens"}));
    EXPECT_EQ(Child<ZorUiQt::ZorLabel>("label_3")->text(), "Parents");
    EXPECT_EQ(Child<ZorUiQt::ZorLabel>("label_4")->text(), "Children");
    for (const char* list : {"listViewParents", "listViewChildrens"}) {
        EXPECT_EQ(Child<ZorUiQt::ZorListView>(list)->minimumSize(), QSize(150, 50)) << list;
        EXPECT_TRUE(Child<ZorUiQt::ZorListView>(list)->useCustomSizeHint()) << list;
    }
    // Layouts and widgets are looked up by their exact object names. The spelling here has to
    // match the form letter for letter, since the lookup would otherwise find nothing.
    EXPECT_EQ(CmdDlgHand::LayoutItems(CmdDlgHand::NamedLayout(m_dialog, "parentsWhildrenMainLayout")),
              (QStringList{"parentsChildrenSplitter", "toolButtonShowGrandChildsAndParents"}));
}

TEST_F(CmdDlgExplorerTest, TheActionsCarryTheirTextsShortcutsAndIconsAndOnlyTheTwoTogglesAreCheckable)
{
    ASSERT_NE(OpenExplorer(), nullptr);
    // The expected state of each action. An empty shortcut means that the action has none: delete
    // and rename are such cases, because the Delete and F2 keys mean a different value in each
    // tree and are handled there.
    const struct {
        const char* name;
        const char* text;
        const char* shortcut;
        bool icon;
        bool checkable;
    } actions[] = {
        {"actionDisassemble", "Disassemble", "", false, true},
        {"actionIsolateAllObjects", "Isolate all Objects", "", false, false},
        {"actionNew_Root_Layer", "New Layer", "Ctrl+Shift+N", true, false},
        {"actionNew_Sublayer", "New Sublayer", "Ctrl+N", true, false},
        {"actionShowAllLayer", "Show all Layers", "", true, false},
        {"actionHideAllLayer", "Hide all Layers", "", true, false},
        {"actionInvertSublayerVisibility", "Swap Sublayers Visibility", "", true, false},
        {"actionSet_as_current_layer", "Set Current Layer", "", false, false},
        {"actionShow_current_layer_exclusive", "Show Current Layer Exclusive", "", false, true},
        {"actionShowAllObjects", "Show all Objects", "", true, false},
        {"actionHideAllObjects", "Hide all Objects", "", true, false},
        {"actionInvertObjectVisibility", "Swap Objects Visibility", "", true, false},
        {"actionShowSubLayer", "Show Sublayers", "", true, false},
        {"actionHideSubLayer", "Hide Sublayers", "", true, false},
        {"actionDeleteLayer", "Delete Layer", "", true, false},
        {"actionDeleteObjects", "Delete Objects", "", true, false},
        {"actionIsolateObjects", "Isolate Object", "", true, false},
        {"actionShowObjects", "Show Objects", "", true, false},
        {"actionHideObjects", "Hide Objects", "", true, false},
        {"actionZoomToObjects", "Zoom to Objects", "", true, false},
        {"actionRenameLayer", "Rename Layer", "", false, false},
        {"actionRenameObject", "Rename Object", "", false, false},
    };
    // Only direct children of the window are taken. Qt makes actions of its own, for instance for
    // separators, submenus and docks, and those hang below the menus and docks and would spoil the
    // count.
    const QList<QAction*> all = m_dialog->contentWindow()->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
    int named = 0;
    for (QAction* a : all) named += a->objectName().startsWith("action");
    // The table above has 22 rows and each is looked up below. Together with this count that also
    // catches an action which is in the window but not in the table. Adding an action means
    // changing both.
    EXPECT_EQ(named, 22);
    for (const auto& a : actions) {
        auto* action = m_dialog->contentWindow()->findChild<QAction*>(a.name, Qt::FindDirectChildrenOnly);
        ASSERT_NE(action, nullptr) << a.name;
        EXPECT_EQ(action->text(), a.text) << a.name;
        // toString gives the portable form by default, so the text stays "Ctrl+Shift+N" whatever
        // the language or platform of the test run.
        EXPECT_EQ(action->shortcut().toString(), a.shortcut) << a.name;
        EXPECT_EQ(!action->icon().isNull(), a.icon) << a.name;
        EXPECT_EQ(action->isCheckable(), a.checkable) << a.name;
    }
    // The context menus of the two trees.
    EXPECT_EQ(Entries(Child<ZorUiQt::ZorTreeView>("treeViewObjects")->contextMenu()),
              (QStringList{"Show Objects", "Hide Objects", "-", "Zoom to Objects", "-", "Rename Object",
                           "Isolate Object", "Delete Objects"}));
    EXPECT_EQ(Child<ZorUiQt::ZorTreeView>("treeViewObjects")->contextMenu()->objectName(),
              "treeViewObjects_contextMenu");
    EXPECT_EQ(Entries(Child<ZorUiQt::ZorTreeView>("treeViewFolder")->contextMenu()),
              (QStringList{"New Layer", "New Sublayer", "-", "Show Sublayers", "Hide Sublayers", "-",
                           "Set Current Layer", "-", "Rename Layer", "Delete Layer"}));
}

TEST_F(CmdDlgExplorerTest, TheColumnsHeadersAndDelegatesOfTheFourLists)
{
    ASSERT_NE(OpenExplorer(), nullptr);
    auto* objects = Child<ZorUiQt::ZorTreeView>("treeViewObjects");
    auto* layers = Child<ZorUiQt::ZorTreeView>("treeViewFolder");
    EXPECT_EQ(HeaderTitles(objects->model()), (QStringList{"Name", "Type", "Edit", "Visible", "Update", "Status"}));
    EXPECT_EQ(HeaderTitles(layers->model()), (QStringList{"Name", "Color", "Visible"}));
    // The widths start at section 1, since section 0 stretches over what is left. For the objects,
    // index 4 is therefore section 5, "Status", with 300, and the fixed sections take 30 + 30 + 30
    // + 40 + 300 = 430 together; for the layers they take 50.
    const struct {
        QTreeView* view;
        std::vector<int> widths;  // of the fixed sections 1, 2, ...
    } headers[] = {{objects, {30, 30, 30, 40, 300}}, {layers, {25, 25}}};
    for (const auto& h : headers) {
        QHeaderView* header = h.view->header();
        // With the last section set to stretch, the header would widen it to fill the view and its
        // fixed width would not hold.
        EXPECT_FALSE(header->stretchLastSection());
        EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Stretch);
        for (std::size_t i = 0; i < h.widths.size(); ++i) {
            const int section = int(i) + 1;
            EXPECT_EQ(header->sectionResizeMode(section), QHeaderView::Fixed) << section;
            EXPECT_EQ(header->sectionSize(section), h.widths[i]) << section;
        }
        EXPECT_TRUE(h.view->uniformRowHeights());
    }
    EXPECT_EQ(objects->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(layers->selectionMode(), QAbstractItemView::SingleSelection);
    // A click on a name that is already selected starts the editor; a first click only selects.
    EXPECT_EQ(objects->editTriggers(), QAbstractItemView::SelectedClicked);
    EXPECT_TRUE(objects->dragEnabled()) << "objects are dragged out";
    EXPECT_TRUE(layers->acceptDrops()) << "onto a layer";
    auto* types = dynamic_cast<ColumnDelegatePathIcon*>(objects->itemDelegateForColumn(1));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->prefix, ":/icons/commands/");
    EXPECT_EQ(types->suffix, ".svg");
    // Columns 2 and 4, "Edit" and "Update", show an icon for true and nothing for false. As toggle
    // is off, a click does not invert the cell; the click test sees a false cell stay false.
    for (int column : {2, 4}) {
        auto* marker = dynamic_cast<ColumnDelegateBoolIcon*>(objects->itemDelegateForColumn(column));
        ASSERT_NE(marker, nullptr) << column;
        EXPECT_FALSE(marker->toggle) << column;
        EXPECT_TRUE(marker->iconOff.isNull()) << column;
        EXPECT_FALSE(marker->iconOn.isNull()) << column;
    }
    // One visibility column serves both trees.
    auto* visibility = dynamic_cast<ColumnDelegateIntIcon*>(objects->itemDelegateForColumn(3));
    ASSERT_NE(visibility, nullptr);
    // Both trees point to the same delegate object, not to two alike. A change to its icons
    // therefore shows in both, and it must outlive both views, because a Qt view does not take
    // ownership of a delegate set for a column.
    EXPECT_EQ(layers->itemDelegateForColumn(2), visibility);
    std::vector<int> mapped;
    for (const auto& entry : visibility->icons()) mapped.push_back(entry.first);
    // These are the values that have an icon, and so the steps of the cycle a click walks through.
    // The click test uses 7 as a value outside of them.
    EXPECT_EQ(mapped, (std::vector<int>{0, 1, 2}));
    EXPECT_NE(dynamic_cast<ColumnDelegateText*>(layers->itemDelegateForColumn(0)), nullptr);
    EXPECT_NE(dynamic_cast<ColumnDelegateColor*>(layers->itemDelegateForColumn(1)), nullptr);
    for (const char* list : {"listViewParents", "listViewChildrens"}) {
        EXPECT_NE(dynamic_cast<ColumnDelegateText*>(Child<QAbstractItemView>(list)->itemDelegateForColumn(0)), nullptr)
            << list;
    }
}

// Every name resolves in a group of the controller's names and kinds.
TEST_F(CmdDlgExplorerTest, EveryBoundNameResolvesAndNothingIsReported)
{
    ASSERT_NE(OpenExplorer(), nullptr);
    // Three separate views of the same question: the table checked against the group, the reports
    // the fixture collected while the dialog was built, and the bindings the dialog itself still
    // counts as open. A gap in one of them is thus still seen by the others.
    for (const std::string& problem : CmdDlgExplorerTable::Problems(*m_group.Group())) ADD_FAILURE() << problem;
    for (const CmdDlgHand::Report& report : m_reports)
        ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    EXPECT_TRUE(ZorUiQt::unboundBindings(m_dialog).isEmpty())
        << ZorUiQt::unboundBindings(m_dialog).join(", ").toStdString();
    for (const Row& row : CmdDlgExplorerTable::Rows()) {
        // A row without an object names a value that has no control of its own to check, such as
        // one read by a model or a list.
        if (row.object == nullptr) continue;
        QObject* object = m_dialog->findChild<QObject*>(QString::fromLatin1(row.object));
        ASSERT_NE(object, nullptr) << row.object;
        // Rows name widgets and actions alike, and the two share no base class that has isEnabled,
        // so the object is tried as a widget first and as an action otherwise.
        const bool enabled = qobject_cast<QWidget*>(object) ? qobject_cast<QWidget*>(object)->isEnabled()
                                                            : qobject_cast<QAction*>(object)->isEnabled();
        EXPECT_TRUE(enabled) << row.object;
    }
}

// A missing name, or one of a kind its binding cannot take, is reported
// once and leaves its controls disabled; the rest stays bound.
TEST_F(CmdDlgExplorerTest, AMissingNameIsReportedOnceAndDisablesItsControls)
{
    // Added before the dialog is opened, since OpenExplorer skips names that exist. Added
    // afterwards, the name would already be there as an integer list.
    m_group.AddValue(u"ObjectVisibilityList", HevKrParKindWStrings);  // not an integer list
    ASSERT_NE(OpenExplorer({u"ZoomInObject", u"DeleteLayer"}), nullptr);
    std::map<std::string, int> reported;
    for (const CmdDlgHand::Report& report : m_reports) {
        EXPECT_EQ(report.dialog, "CmdDlgExplorer");
        ++reported[report.name];
    }
    // Comparing whole maps fixes the names as well as the counts: an extra report fails just as a
    // missing one does. "ZoomInObject" has to come once although both a button and an action
    // depend on it.
    EXPECT_EQ(reported, (std::map<std::string, int>{{"ZoomInObject", 1}, {"DeleteLayer", 1}, {"ObjectVisibilityList", 1}}));
    EXPECT_FALSE(Child<QWidget>("pushButtonZoomInObject")->isEnabled());
    EXPECT_FALSE(m_dialog->findChild<QAction*>("actionZoomToObjects")->isEnabled());
    EXPECT_FALSE(m_dialog->findChild<QAction*>("actionDeleteLayer")->isEnabled());
    // The neighbours of the disabled controls are checked too, so that a dialog which switches
    // everything off at the first problem does not pass.
    EXPECT_TRUE(m_dialog->findChild<QAction*>("actionDeleteObjects")->isEnabled());
    EXPECT_TRUE(Child<QWidget>("pushButtonSelectObject")->isEnabled());
    // A column's list is the object tree's: the tree is off, the layer tree
    // stays on.
    EXPECT_FALSE(Child<QWidget>("treeViewObjects")->isEnabled());
    EXPECT_TRUE(Child<QWidget>("treeViewFolder")->isEnabled());
    // The Delete key of the layer tree goes nowhere and breaks nothing.
    QTest::keyClick(Child<QWidget>("treeViewFolder"), Qt::Key_Delete);
}

// Without a group every name is missing: each is reported once, every
// control stays disabled, and keys and menus do nothing, without a fault.
TEST_F(CmdDlgExplorerTest, WithoutAGroupEveryNameIsReportedOnceAndNothingBreaks)
{
    // This opening does not go through OpenExplorer, so m_dialog stays null and the helpers Child
    // and ShowAt cannot be used. The test searches from the returned widget instead.
    QWidget* dialog = OpenWithoutGroup("CmdDlgExplorer");
    ASSERT_NE(dialog, nullptr);
    std::map<std::string, int> reported;
    for (const CmdDlgHand::Report& report : m_reports) ++reported[report.name];
    for (const Row& row : CmdDlgExplorerTable::Rows()) {
        // The subscript adds a name that was not reported with a count of 0, which then fails
        // against 1 with the name in the message.
        EXPECT_EQ(reported[CmdDlgExplorerTable::Utf8(row.name)], 1) << CmdDlgExplorerTable::Utf8(row.name);
        if (row.object == nullptr) continue;
        QObject* object = dialog->findChild<QObject*>(QString::fromLatin1(row.object));
        ASSERT_NE(object, nullptr) << row.object;
        if (auto* widget = qobject_cast<QWidget*>(object))
            EXPECT_FALSE(widget->isEnabled()) << row.object;
        else
            EXPECT_FALSE(qobject_cast<QAction*>(object)->isEnabled()) << row.object;
    }
    // By now each name of the table is a key of the map, reported or not. An equal size therefore
    // means that no name outside the table was reported.
    EXPECT_EQ(reported.size(), CmdDlgExplorerTable::Rows().size());
    dialog->show();
    QCoreApplication::processEvents();
    for (const char* tree : {"treeViewObjects", "treeViewFolder"}) {
        QTest::keyClick(dialog->findChild<QWidget*>(tree), Qt::Key_Delete);
        QTest::keyClick(dialog->findChild<QWidget*>(tree), Qt::Key_F2);
    }
    // The search is recursive, so it also triggers the actions Qt made for menus and docks, along
    // with the 22 of the explorer. The test asks only that this ends without a fault.
    for (QAction* action : dialog->findChildren<QAction*>()) action->trigger();
}

// Each click of a button or trigger of an action flips its boolean once;
// the toggles follow their value both ways; the keys of the trees flip
// delete and rename.
TEST_F(CmdDlgExplorerTest, TriggersFlipOnceTogglesFollowAndTheKeysOfTheTreesFlipDeleteAndRename)
{
    ASSERT_NE(OpenExplorer(), nullptr);
    ShowAt(QSize(700, 400));
    // These controls are left out of the loop because they are checkable, which the loop rules out
    // for the buttons it clicks. They are tested on their own further down.
    const std::set<std::string> toggles = {"checkButtonShowLayerExclusive", "toolButtonShowGrandChildsAndParents",
                                           "actionDisassemble"};
    for (const Row& row : CmdDlgExplorerTable::Rows()) {
        if (row.object == nullptr || toggles.count(row.object)) continue;
        HevKrParUIValue* value = Value(row.name);
        // Two rounds, because one is not enough: a control that sets true instead of inverting
        // would pass from false to true and fail only in the second round, from true to false. The
        // second round also restores the starting value.
        for (int click = 0; click < 2; ++click) {
            const bool before = value->GetBool();
            if (auto* button = Child<QAbstractButton>(row.object)) {
                EXPECT_FALSE(button->isCheckable()) << row.object;
                // The point lies near the top left corner, away from the arrow of the new-layer
                // button. A click on the arrow would open its menu and flip nothing.
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
            } else {
                auto* action = m_dialog->findChild<QAction*>(row.object);
                ASSERT_NE(action, nullptr) << row.object;
                action->trigger();
            }
            EXPECT_EQ(value->GetBool(), !before) << row.object << " click " << click;
        }
    }
    // The buttons sharing a parameter with an action: the action flips it too.
    for (const auto& [action, name] : {std::pair<const char*, const char16_t*>{"actionZoomToObjects", u"ZoomInObject"},
                                       {"actionShowObjects", u"ShowSelectedObjects"},
                                       {"actionHideObjects", u"HideSelectedObjects"}}) {
        const bool before = Value(name)->GetBool();
        m_dialog->findChild<QAction*>(action)->trigger();
        EXPECT_EQ(Value(name)->GetBool(), !before) << action;
    }
    // The exclusive-layer toggle: button and action show the value, either
    // sets it.
    auto* exclusive = Child<QAbstractButton>("checkButtonShowLayerExclusive");
    // Button and action are two views of the one value "ShowLayerExclusive". The lines below go
    // round all three ways: the button changes the action, the action changes the button, and a
    // write to the value changes both.
    auto* exclusiveAction = m_dialog->findChild<QAction*>("actionShow_current_layer_exclusive");
    EXPECT_TRUE(exclusive->isCheckable());
    QTest::mouseClick(exclusive, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_TRUE(Value(u"ShowLayerExclusive")->GetBool());
    EXPECT_TRUE(exclusiveAction->isChecked());
    exclusiveAction->trigger();
    EXPECT_FALSE(Value(u"ShowLayerExclusive")->GetBool());
    EXPECT_FALSE(exclusive->isChecked());
    // Written from the program's side, as the controller would do it, with no click involved. Both
    // controls have to follow the value by themselves.
    Value(u"ShowLayerExclusive")->SetBool(true);
    EXPECT_TRUE(exclusive->isChecked());
    EXPECT_TRUE(exclusiveAction->isChecked());
    auto* grand = Child<QAbstractButton>("toolButtonShowGrandChildsAndParents");
    QTest::mouseClick(grand, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_TRUE(Value(u"ShowGrandChildsAndParents")->GetBool());
    QTest::mouseClick(grand, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_FALSE(Value(u"ShowGrandChildsAndParents")->GetBool());
    m_dialog->findChild<QAction*>("actionDisassemble")->trigger();
    EXPECT_TRUE(Value(u"IsolateDisassemble")->GetBool());
    // The keys.
    const struct {
        const char* tree;
        Qt::Key key;
        const char16_t* name;
    } keys[] = {{"treeViewObjects", Qt::Key_Delete, u"DeleteObject"},
                {"treeViewObjects", Qt::Key_F2, u"EditObjectName"},
                {"treeViewFolder", Qt::Key_Delete, u"DeleteLayer"},
                {"treeViewFolder", Qt::Key_F2, u"EditLayerName"}};
    for (const auto& k : keys) {
        const bool before = Value(k.name)->GetBool();
        QTest::keyClick(Child<QWidget>(k.tree), k.key);
        EXPECT_EQ(Value(k.name)->GetBool(), !before) << k.tree << " " << CmdDlgExplorerTable::Utf8(k.name);
    }
}

// A click on a Visible cell steps 0, 1, 2, 0 and turns a value without an
// icon into 0, writing the row first; a click on an empty Edit marker
// writes false back to its row.
TEST_F(CmdDlgExplorerTest, AClickOnACellOfTheObjectTreeWritesTheRowAndTheCellsNextValue)
{
    ASSERT_NE(OpenExplorer(), nullptr);
    FillLists();
    ShowAt(QSize(760, 420));
    auto* objects = Child<ZorUiQt::ZorTreeView>("treeViewObjects");
    ASSERT_EQ(objects->model()->rowCount(), 3);
    const auto click = [&](int row, int column) {
        QTest::mouseClick(objects->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(objects, row, column));
    };
    HevKrParUIValue* visible = Value(u"ObjectVisibilityList");
    // The list starts with the stored value and gets one entry per click, so three clicks give
    // four entries: 0, then 1, 2 and back to 0. The last step shows that the cycle closes after
    // the highest value with an icon.
    std::vector<int> steps{visible->GetInts()[0]};
    for (int i = 0; i < 3; ++i) {
        click(0, 3);
        EXPECT_EQ(Value(u"ActionObject")->GetInt(), 0);
        // The controller would reload; the list already holds the value.
        steps.push_back(visible->GetInts()[0]);
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 0}));
    // 7 is put into row 2, and the flip announces the new list before the click. Using row 2 also
    // proves the row number: "ActionObject" has to go from 0 to 2, which a value left over from
    // the clicks above could not show.
    visible->SetInts({0, 1, 7});
    Flip(u"ListModification");
    click(2, 3);
    EXPECT_EQ(Value(u"ActionObject")->GetInt(), 2);
    EXPECT_EQ(visible->GetInts(), (std::vector<std::int32_t>{0, 1, 0})) << "7 has no icon and becomes 0";
    // Column 2 of row 0, whose marker is false. "ActionObject" was 2 before, so the 0 shows that
    // this click wrote its row. The list reads as before because false was written over false, and
    // the true of row 1 is untouched.
    click(0, 2);
    EXPECT_EQ(Value(u"ActionObject")->GetInt(), 0);
    EXPECT_EQ(Value(u"ObjectEditPushList")->GetBools(), (std::vector<bool>{false, true, false}));
    // Two rows of the same type share one rendering of its icon.
    auto* types = dynamic_cast<ColumnDelegatePathIcon*>(objects->itemDelegateForColumn(1));
    ASSERT_NE(types, nullptr);
    // Grabbing paints the whole dialog, which makes the delegate render the icon of each row. The
    // cache is counted after it, so the result does not depend on whether the window was painted
    // earlier.
    m_dialog->grab();
    // Three rows but two types: rows 0 and 1 share the entry "Fillet", and row 2 adds "Blend". The
    // cache is keyed by the text of the cell.
    EXPECT_EQ(types->cachedPixmaps().size(), 2u) << "Fillet twice, Blend once";
    EXPECT_EQ(types->cachedPixmaps().count("Fillet"), 1u);
}

// The first layer row reports no colour; every other cell reads as stored.
// A double click on a layer name writes its row and flips "ActiveLayer".
TEST_F(CmdDlgExplorerTest, TheFirstLayerRowShowsNoColourAndADoubleClickMakesALayerActive)
{
    ASSERT_NE(OpenExplorer(), nullptr);
    FillLists();
    ShowAt(QSize(760, 420));
    auto* layers = Child<ZorUiQt::ZorTreeView>("treeViewFolder");
    QAbstractItemModel* model = layers->model();
    ASSERT_EQ(model->rowCount(), 3);
    // The list holds 0xFF0000 for this row, but the model gives an invalid value. Only this one
    // cell is held back: the name and the visibility of row 0 are checked below and read as
    // stored.
    EXPECT_FALSE(model->data(model->index(0, 1), Qt::DisplayRole).isValid());
    EXPECT_EQ(model->data(model->index(1, 1), Qt::DisplayRole).toInt(), 0x00C000);
    EXPECT_EQ(model->data(model->index(2, 1), Qt::DisplayRole).toInt(), 0x0000FF);
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), "Default");
    EXPECT_EQ(model->data(model->index(0, 2), Qt::DisplayRole).toInt(), 0);
    // Row 0's colour is not shown, also not from the colour column's own
    // reading.
    EXPECT_FALSE(ColumnDelegateColor::colourOf(model->data(model->index(0, 1))).isValid());
    const bool before = Value(u"ActiveLayer")->GetBool();
    // A double click as a person makes it: press, release, double click.
    QTest::mouseClick(layers->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(layers, 1, 0));
    QTest::mouseDClick(layers->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(layers, 1, 0));
    EXPECT_EQ(Value(u"ShowHideActionLayer")->GetInt(), 1);
    // One double click must flip an odd number of times. If the press before it also flipped the
    // value, the second flip would undo the first and this check would fail.
    EXPECT_NE(Value(u"ActiveLayer")->GetBool(), before);
    // The parents and children lists show their names.
    EXPECT_EQ(Child<QAbstractItemView>("listViewParents")->model()->rowCount(), 2);
    EXPECT_EQ(Child<QAbstractItemView>("listViewChildrens")->model()->rowCount(), 1);
}

// Objects dragged out of the object tree carry "ObjectListId"; dropped onto
// a layer they leave that text and the layer's row for the controller.
TEST_F(CmdDlgExplorerTest, ADragCarriesTheObjectListIdAndADropOntoALayerStoresTextAndRow)
{
    ASSERT_NE(OpenExplorer(), nullptr);
    // This value holds a narrow string, unlike the names in the lists, and so does
    // "LayerMoveInputId", which receives it after the drop.
    Value(u"ObjectListId")->SetString(HevKrString("ObjectList"));
    FillLists();
    QAbstractItemModel* objects = Child<QTreeView>("treeViewObjects")->model();
    QAbstractItemModel* layers = Child<QTreeView>("treeViewFolder")->model();
    // mimeData hands a new object to its caller, hence the unique_ptr. The rows are passed as 2
    // and then 0; neither the rows nor their order leave a trace in the text, which names the list
    // and not the objects.
    std::unique_ptr<QMimeData> dragged(objects->mimeData({objects->index(2, 0), objects->index(0, 0)}));
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->text(), "ObjectList") << "whatever rows are dragged";
    // Row and column of -1 with a valid parent are Qt's way of saying that the drop is on the item
    // itself and not between two items. The layer therefore comes from the parent index, whose row
    // 2 is what "LayerMoveInputRow" must hold.
    EXPECT_TRUE(layers->dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, layers->index(2, 0)));
    EXPECT_EQ(Value(u"LayerMoveInputId")->GetString(), HevKrString("ObjectList"));
    EXPECT_EQ(Value(u"LayerMoveInputRow")->GetInt(), 2);
}

// The controller opens the name editor of a row; the typed name goes into
// that row's element after the row was written into "ActionObject".
TEST_F(CmdDlgExplorerTest, TheControllerOpensTheNameEditorAndTheTypedNameGoesIntoTheRowsElement)
{
    ASSERT_NE(OpenExplorer(), nullptr);
    FillLists();
    ShowAt(QSize(760, 420));
    auto* objects = Child<ZorUiQt::ZorTreeView>("treeViewObjects");
    // The current row is 0 while the editor is asked for row 1, so the test shows that the
    // requested row is edited and not the current one. "ActionObject" is set to -1, which is no
    // row, so that the 1 found at the end must have been written by the edit.
    objects->setCurrentIndex(objects->model()->index(0, 0));
    Value(u"ActionObject")->SetInt(-1);
    Value(u"StartEditObjectName")->SetInt(1);
    QCoreApplication::processEvents();
    auto* editor = objects->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Floor");
    // Typed as a person types: into the focused editor of the active window.
    QApplication::setActiveWindow(m_dialog);
    editor->setFocus();
    // Everything is selected, so the typing replaces the old name. Without this the result could
    // be "Floor" and "Base" run together.
    editor->selectAll();
    QTest::keyClicks(editor, "Base");
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegates commit an editor closed with Return through a queued call, so the new
    // name may reach the list only once events have been processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(Value(u"ActionObject")->GetInt(), 1);
    const std::vector<HevKrWString> names = Value(u"ObjectNameList")->GetWStrings();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1], HevKrWString(u"Base"));
    // The name of the neighbouring row is checked as well, since the edit writes one element into
    // a list that holds all names.
    EXPECT_EQ(names[0], HevKrWString(u"Post"));
}

// The dock rules: side margins of 9 only where no dock is, a right margin
// in a dock's content unless it is docked on the left, and parents and
// children side by side at the top or bottom, stacked on a side or floating.
TEST_F(CmdDlgExplorerTest, TheDockRulesKeepTheMarginsAndTheSplitterOrientation)
{
    ASSERT_NE(OpenExplorer(), nullptr);
    ShowAt(QSize(760, 420));
    QMainWindow* window = m_dialog->contentWindow();
    QWidget* central = window->centralWidget();
    auto* layerDock = Child<QDockWidget>("layerDockWidget");
    auto* featureDock = Child<QDockWidget>("parentsChildrenDockWidget");
    auto* splitter = Child<QSplitter>("parentsChildrenSplitter");
    // Cast to QBoxLayout because the direction is a property of that class. The dock rules turn
    // the same layout round at run time instead of building a second one.
    auto* mainLayout = qobject_cast<QBoxLayout*>(CmdDlgHand::NamedLayout(m_dialog, "parentsWhildrenMainLayout"));
    ASSERT_NE(mainLayout, nullptr);
    EXPECT_EQ(central->contentsMargins(), QMargins(0, 0, 0, 0)) << "a dock on either side";

    // The layer dock joins the feature dock on the right, so the left side has no dock. QMargins
    // counts left, top, right, bottom: the centre gets 9 on the left, and the content of the dock
    // gets 9 on its right.
    window->addDockWidget(Qt::RightDockWidgetArea, layerDock);
    // Events are processed after every move in this test, so that layouts and queued reactions are
    // finished before the margins and the orientation are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->dockWidgetArea(layerDock), Qt::RightDockWidgetArea);
    EXPECT_EQ(central->contentsMargins(), QMargins(9, 0, 0, 0));
    EXPECT_EQ(layerDock->widget()->layout()->contentsMargins(), QMargins(0, 0, 9, 0));
    window->addDockWidget(Qt::LeftDockWidgetArea, layerDock);
    QCoreApplication::processEvents();
    EXPECT_EQ(central->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(layerDock->widget()->layout()->contentsMargins(), QMargins(0, 0, 0, 0));

    // Now the layer dock is on the left and nothing is on the right, so the 9 moves to the right
    // margin of the centre. A dock at the bottom fills neither side.
    window->addDockWidget(Qt::BottomDockWidgetArea, featureDock);
    QCoreApplication::processEvents();
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal) << "parents and children side by side";
    EXPECT_EQ(mainLayout->direction(), QBoxLayout::LeftToRight) << "the show-all button on the right";
    EXPECT_EQ(central->contentsMargins(), QMargins(0, 0, 9, 0)) << "no dock on the right";
    EXPECT_EQ(featureDock->widget()->layout()->contentsMargins(), QMargins(0, 0, 9, 0));
    window->addDockWidget(Qt::TopDockWidgetArea, featureDock);
    QCoreApplication::processEvents();
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
    window->addDockWidget(Qt::RightDockWidgetArea, featureDock);
    QCoreApplication::processEvents();
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
    EXPECT_EQ(mainLayout->direction(), QBoxLayout::TopToBottom);
    EXPECT_EQ(central->contentsMargins(), QMargins(0, 0, 0, 0));

    // Floating from the bottom stacks them; docking again changes nothing
    // until the area says so.
    window->addDockWidget(Qt::BottomDockWidgetArea, featureDock);
    QCoreApplication::processEvents();
    // Checked with ASSERT because the next step expects the change to vertical. If the splitter
    // were already vertical here, the check after floating would prove nothing.
    ASSERT_EQ(splitter->orientation(), Qt::Horizontal);
    featureDock->setFloating(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
    EXPECT_EQ(mainLayout->direction(), QBoxLayout::TopToBottom);
    EXPECT_EQ(featureDock->widget()->layout()->contentsMargins(), QMargins(0, 0, 9, 0));
    EXPECT_EQ(central->contentsMargins(), QMargins(0, 0, 9, 0)) << "a floating dock counts for no side";
}

// The dock arrangement comes back with the next opening, and the rules hold
// for it: side by side at the bottom, the margins where the docks now are.
TEST_F(CmdDlgExplorerTest, AStoredDockArrangementComesBackWithItsMarginsAndOrientation)
{
    ASSERT_NE(OpenExplorer(), nullptr);
    m_dialog->resize(760, 420);
    // Shown and hidden through the dialog's own SetVisible, unlike ShowAt, which calls show. The
    // hiding below is the last step before the second opening, so the arrangement must have been
    // stored by then.
    m_dialog->SetVisible(true);
    QCoreApplication::processEvents();
    QMainWindow* window = m_dialog->contentWindow();
    window->addDockWidget(Qt::RightDockWidgetArea, Child<QDockWidget>("layerDockWidget"));
    window->addDockWidget(Qt::BottomDockWidgetArea, Child<QDockWidget>("parentsChildrenDockWidget"));
    QCoreApplication::processEvents();
    m_dialog->SetVisible(false);

    CmdDlgExplorer* first = m_dialog;
    ASSERT_NE(OpenExplorer(), nullptr);
    // The second opening has to give another object. The docks of the same dialog would simply
    // still be where they were put, and nothing would have been restored.
    ASSERT_NE(m_dialog, first);
    m_dialog->SetVisible(true);
    QCoreApplication::processEvents();
    // The window is fetched again because the old pointer belongs to the first dialog. Child needs
    // no such care, as it searches from m_dialog, which is now the second one.
    window = m_dialog->contentWindow();
    auto* layerDock = Child<QDockWidget>("layerDockWidget");
    auto* featureDock = Child<QDockWidget>("parentsChildrenDockWidget");
    EXPECT_EQ(window->dockWidgetArea(layerDock), Qt::RightDockWidgetArea);
    EXPECT_EQ(window->dockWidgetArea(featureDock), Qt::BottomDockWidgetArea);
    // The layer dock is on the right and the feature dock at the bottom, so only the left side is
    // without a dock: 9 on the left, 0 on the right.
    EXPECT_EQ(window->centralWidget()->contentsMargins(), QMargins(9, 0, 0, 0));
    EXPECT_EQ(layerDock->widget()->layout()->contentsMargins(), QMargins(0, 0, 9, 0));
    EXPECT_EQ(Child<QSplitter>("parentsChildrenSplitter")->orientation(), Qt::Horizontal);
    EXPECT_EQ(qobject_cast<QBoxLayout*>(CmdDlgHand::NamedLayout(m_dialog, "parentsWhildrenMainLayout"))->direction(),
              QBoxLayout::LeftToRight);
    m_dialog->SetVisible(false);
}

// The explorer at a fixed size and font with three objects on three layers
// against its golden picture (written only by hand with
// ORVANE_UPDATE_GOLDENS=1).
TEST_F(CmdDlgExplorerTest, TheExplorerMatchesItsGoldenPicture)
{
    // Style and font are set before the dialog is made, so that its widgets are laid out with them
    // from the start. The font size is given in pixels and not in points, which keeps it
    // independent of the screen's resolution.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QFont font("Liberation Sans");
    font.setPixelSize(12);
    QApplication::setFont(font);
    ASSERT_NE(OpenExplorer({}, true), nullptr);
    // Confirms that the close-only frame was built. The buttons are part of the picture, so the
    // fuller frame of the other tests would not match it.
    EXPECT_EQ(m_dialog->okButton(), nullptr);
    FillLists();
    ShowAt(QSize(980, 420));
    // A layout can enforce a minimum larger than the requested size. Checking the size first
    // reports that plainly, before a picture of other dimensions is compared or, in an update run,
    // saved.
    ASSERT_EQ(m_dialog->size(), QSize(980, 420));
    const QImage picture = m_dialog->grab().toImage();
    const QString golden = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/golden/CmdDlgExplorer.png";
    // An unset variable or one that is not a number counts as 0, so a normal run only compares. An
    // update run writes the picture and then goes on to the comparison below, which reads back
    // what was just saved.
    if (qEnvironmentVariableIntValue("ORVANE_UPDATE_GOLDENS") == 1) {
        QDir().mkpath(QFileInfo(golden).absolutePath());
        ASSERT_TRUE(picture.save(golden, "PNG"));
    }
    // The result is a description of the difference and is empty for a match, so it doubles as the
    // failure message.
    const std::string mismatch = orvane_golden::CheckAgainstGolden(picture, golden, "CmdDlgExplorer");
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
