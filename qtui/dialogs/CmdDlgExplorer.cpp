/*
 * Assembles the object explorer inside a nested main window: an object tree, a layer tree and
 * lists of parents and children. The constructor looks up parameters, gives them to table models
 * and delegates, and then wires buttons, menu actions and tree keys to shared proxies. User
 * commands mostly flip a boolean parameter and leave the work to whoever watches it. Later only
 * the dock slots run; they turn the splitter and adjust margins as docks move. The order of the
 * constructor matters, since models must be attached before header sections are sized.
 */
#include "qtui/dialogs/CmdDlgExplorer.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFrame>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

#include "qtui/dialogs/ColumnDelegateIcons.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorTableDelegates.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgExplorer.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgExplorer", CmdDlgExplorer);

using namespace ZorUiQt;

namespace {

// Gives free functions and literals the dialog's translation context. Qt returns the text itself
// when no translation exists.
QString explorerText(const char* text) { return QCoreApplication::translate("CmdDlgExplorer", text); }

// The layer list: the first layer shows no colour (its colour cell reads
// empty, so the colour column draws nothing there and ignores clicks).
class IgnoreFirstColorTableModel : public ParUiTableModel {
public:
    using ParUiTableModel::ParUiTableModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display role of the cell in row 0, column 1 is blanked; row 1, column 1 still
        // goes to the base class, as do other roles. The 1 must agree with the column given to
        // "LayerColorList" below.
        if (role == Qt::DisplayRole && index.row() == 0 && index.column() == 1) return QVariant();
        return ParUiTableModel::data(index, role);
    }
};

// A vertical title: a line, the dock's title written upwards, a line.
void giveDockTitleBar(QDockWidget* dock)
{
    // The dock becomes owner of the bar when it is set as title bar widget; the line frames and
    // the label are children of the bar and go with it.
    auto* bar = new QWidget(dock);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(4, 5, 4, 5);
    const auto addLine = [bar, layout] {
        auto* line = new QFrame(bar);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedWidth(2);
        // Fixed width and expanding height let the two lines share the space left by the label,
        // which keeps the title in the middle.
        line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        layout->addWidget(line, 0, Qt::AlignHCenter);
    };
    addLine();
    auto* label = new ZorLabel(bar);
    // The title is copied once. A later change of the dock's window title would not reach this
    // label.
    label->setText(dock->windowTitle());
    label->setVerticalMode(true);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    addLine();
    dock->setTitleBarWidget(bar);
}

}  // namespace

CmdDlgExplorer::CmdDlgExplorer(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgExplorer), m_window(new QMainWindow)
{
    // 1. the form into a main window named after the class
    m_window->setObjectName(QString::fromLatin1(metaObject()->className()));
    // The form's root is the main window, not the dialog. The object name is set beforehand
    // because generated setup code names the root only if it has no name yet.
    m_form->setupUi(m_window);
    // 2. the main window is the content; its docks and tree headers are
    // stored with the geometry
    setMainWindowContent(m_window);
    // Needs the finished form, since the tree views it gathers are created by setupUi.
    collectTreeViews(m_window);

    Ui::CmdDlgExplorer& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    const auto value = [&find](const char16_t* name, K kind, std::initializer_list<QWidget*> widgets = {}) {
        // Shortens the lookups below and makes the widget list optional. It refers to the local
        // lookup, so it must not be kept in a connection that outlives the constructor.
        return find.value(name, kind, widgets);
    };

    // 3. the shared visibility column and the type icons
    auto* visibility = new ColumnDelegateIntIcon(this);
    // One delegate draws the visibility column of both trees: column 3 for objects and column 2
    // for layers. Both lists must therefore use the same three states, 0 to 2.
    visibility->setIcon(0, QIcon(QStringLiteral(":/icons/general/show.svg")));
    visibility->setIcon(1, QIcon(QStringLiteral(":/icons/general/hide.svg")));
    visibility->setIcon(2, QIcon(QStringLiteral(":/icons/general/showHide.svg")));
    auto* typeIcons = new ColumnDelegatePathIcon(this);
    // Prefix and suffix complete the type name to a resource path, so an icon for a type has to be
    // stored under that type's name.
    typeIcons->prefix = QStringLiteral(":/icons/commands/");
    typeIcons->suffix = QStringLiteral(".svg");

    // 4. the object tree
    {
        ZorTreeView* view = f.treeViewObjects;
        auto* model = new ParUiTableModel(this);
        // The order of this table defines the column numbers, from 0 for the name to 5 for the
        // status. The delegates and header widths below refer to these numbers and have to be
        // changed with it.
        const struct {
            const char16_t* name;
            K kind;
            const char* title;
        } columns[] = {
            {u"ObjectNameList", K::TextList, "Name"},
            {u"ObjectFeatureNameList", K::TextList, "Type"},
            {u"ObjectEditPushList", K::BoolVector, "Edit"},
            {u"ObjectVisibilityList", K::IntVector, "Visible"},
            {u"ObjectUpdatePushList", K::BoolVector, "Update"},
            {u"ObjectStatusList", K::TextList, "Status"},
        };
        for (const auto& c : columns) {
            // The reference is used only within its own round of the loop, so it does not matter
            // if the next addColumn moves the stored columns.
            ParUiTableModel::Column& column = model->addColumn(value(c.name, c.kind, {view}));
            column.title = explorerText(c.title);
            // Compares addresses to recognise the first entry. This works only because c is a
            // reference into the table; a copy would have an address of its own and never match.
            column.togglesEdit = &c == &columns[0];
            // The status is the feature's, never typed.
            column.editable = &c != &columns[5];
        }
        view->setItemDelegateForColumn(1, typeIcons);
        auto* edit = new ColumnDelegateBoolIcon(QIcon(QStringLiteral(":/icons/dialogs/buttons_edit.svg")), QIcon(), this);
        // Switched off here and for the update column as well. Each of these delegates also has
        // one empty icon, so one of its two states has no picture.
        edit->toggle = false;
        view->setItemDelegateForColumn(2, edit);
        view->setItemDelegateForColumn(3, visibility);
        auto* update = new ColumnDelegateBoolIcon(cmdDlgFormIcon(":/icons/ui/UpdateStep.svg"), QIcon(), this);
        update->toggle = false;
        view->setItemDelegateForColumn(4, update);
        model->watchListModification(value(u"ListModification", K::Any, {view}));
        model->watchRowModification(value(u"ListModificationRange", K::Any, {view}));
        model->setWorkingRowParameter(value(u"ActionObject", K::Int, {view}));
        // Several objects can be selected, so the selection is a vector of integers; the layer
        // tree stores a single row instead.
        model->setMultiRowSelection(value(u"ObjectSelectionList", K::IntVector, {view}));
        // The same parameter already supplies column 2. Here it is also named as the one the model
        // uses for editing.
        model->setEditParameter(value(u"ObjectEditPushList", K::BoolVector, {view}));
        // Without "ObjectListId" the model simply gets no drag source; the rest of the tree is set
        // up as usual.
        if (HevKrParUIValue* id = value(u"ObjectListId", K::Any, {view})) model->setDragSource(new ParUiDragStaticInfo(id));
        // Must come before the header is configured: the header has sections to address only once
        // a model with columns is attached.
        model->attachToView(view);
        QHeaderView* header = view->header();
        // Otherwise the header would stretch the status column, its last section, in competition
        // with the name column.
        header->setStretchLastSection(false);
        // The marker columns are narrower than the style's smallest section.
        header->setMinimumSectionSize(20);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        // The five fixed columns take 30 + 30 + 30 + 40 + 300 = 430 pixels and the name gets the
        // rest, for instance 170 in a tree 600 pixels wide. The first pair spells out its type so
        // that the others can be plain braces.
        for (const auto& [section, width] : {std::pair<int, int>{1, 30}, {2, 30}, {3, 30}, {4, 40}, {5, 300}}) {
            header->setSectionResizeMode(section, QHeaderView::Fixed);
            header->resizeSection(section, width);
        }
        if (HevKrParUIValue* start = value(u"StartEditObjectName", K::Int, {view}))
            new EditTableColProxy(start, view, 0, this);
        auto* menu = new QMenu(this);
        // A null entry stands for a separator. The cast is needed because a bare nullptr has a
        // different type and the list's element type could not be deduced.
        for (QAction* a : {f.actionShowObjects, f.actionHideObjects, static_cast<QAction*>(nullptr),
                           f.actionZoomToObjects, static_cast<QAction*>(nullptr), f.actionRenameObject,
                           f.actionIsolateObjects, f.actionDeleteObjects}) {
            if (a)
                menu->addAction(a);
            else
                menu->addSeparator();
        }
        view->setContextMenu(menu);
    }

    // 5. the layer tree
    {
        ZorTreeView* view = f.treeViewFolder;
        auto* names = new ColumnDelegateText(this);
        // The delegate reads two more parameters besides the cell text: which row is the current
        // layer and how far each name is indented. The tree structure is thus drawn from flat
        // lists.
        names->setCurrentRowParameter(value(u"CurrentLayerIndex", K::Int, {view}));
        names->setIndentParameter(value(u"LayerNameIndentList", K::IntVector, {view}));
        auto* model = new IgnoreFirstColorTableModel(this);
        // Columns are placed by explicit number here, because the colour rule in data() depends on
        // the number 1. The reference is finished with before the next setColumn call.
        ParUiTableModel::Column& name = model->setColumn(value(u"LayerNameList", K::TextList, {view}), 0);
        name.title = explorerText("Name");
        name.togglesEdit = true;
        model->setColumn(value(u"LayerColorList", K::IntVector, {view}), 1).title = explorerText("Color");
        model->setColumn(value(u"LayerVisibilityList", K::IntVector, {view}), 2).title = explorerText("Visible");
        view->setItemDelegateForColumn(0, names);
        view->setItemDelegateForColumn(1, new ColumnDelegateColor(this));
        view->setItemDelegateForColumn(2, visibility);
        model->watchListModification(value(u"LayerModification", K::Any, {view}));
        model->setWorkingRowParameter(value(u"ShowHideActionLayer", K::Int, {view}));
        model->setSingleRowSelection(value(u"ExplicitLayer", K::Int, {view}));
        // The menu action for the current layer flips this same parameter further below, so both
        // ways arrive at one value.
        model->setEditParameter(value(u"ActiveLayer", K::Bool, {view}));
        // Created only if the parameter exists. The 0 is the name column, the one whose text can
        // be edited.
        if (HevKrParUIValue* start = value(u"StartEditLayerName", K::Int, {view}))
            new EditTableColProxy(start, view, 0, this);
        auto* menu = new QMenu(this);
        for (QAction* a : {f.actionNew_Root_Layer, f.actionNew_Sublayer, static_cast<QAction*>(nullptr),
                           f.actionShowSubLayer, f.actionHideSubLayer, static_cast<QAction*>(nullptr),
                           f.actionSet_as_current_layer, static_cast<QAction*>(nullptr), f.actionRenameLayer,
                           f.actionDeleteLayer}) {
            if (a)
                menu->addAction(a);
            else
                menu->addSeparator();
        }
        view->setContextMenu(menu);
        HevKrParUIValue* dropText = value(u"LayerMoveInputId", K::Text, {view});
        HevKrParUIValue* dropRow = value(u"LayerMoveInputRow", K::Int, {view});
        // A drop is reported through two parameters, one for the text and one for the row.
        model->setDropTarget(new ParUiDropStaticInfo(dropText, dropRow));
        // Comes after the columns and before the header settings, for the same reason as in the
        // object tree.
        model->attachToView(view);
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setMinimumSectionSize(20);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        // Two columns of 25 pixels leave the name everything but 50 pixels. The minimum section
        // size of 20 set above permits this width.
        for (int section : {1, 2}) {
            header->setSectionResizeMode(section, QHeaderView::Fixed);
            header->resizeSection(section, 25);
        }
    }

    // 6. parents and children
    const auto relations = [this, &value](ZorListView* view, const char16_t* list, const char16_t* indent,
                                          const char16_t* selection) {
        // Serves both lists, which differ only in three parameter names: the texts, their indents
        // and the chosen row. The single text column is number 0, hence the delegate's column.
        auto* text = new ColumnDelegateText(this);
        text->setIndentParameter(value(indent, K::IntVector, {view}));
        ParUiTableModel* model = ParUiTableModel::createWithColumn(value(list, K::TextList, {view}),
                                                                   value(selection, K::Int, {view}), this);
        model->attachToView(view);
        view->setItemDelegateForColumn(0, text);
    };
    relations(f.listViewParents, u"ParentNameList", u"ParentNameIndentList", u"ExplicitParent");
    relations(f.listViewChildrens, u"ChildrenNameList", u"ChildrenNameIndentList", u"ExplicitChild");

    // 7. the triggers and toggles; one proxy serves a button and an action
    // of the same parameter
    const auto proxyOf = [this, &value](const char16_t* name, std::initializer_list<QWidget*> widgets,
                                        std::initializer_list<QAction*> actions) {
        HevKrParUIValue* parameter = value(name, K::Bool, widgets);
        // The lookup disables the widgets of a missing name; its actions too.
        if (!parameter)
            for (QAction* a : actions) a->setEnabled(false);
        // This is the parameter, not a proxy, despite the lambda's name, and it is null when the
        // lookup failed.
        return parameter;
    };
    const auto trigger = [this, &proxyOf](const char16_t* name, std::initializer_list<QAbstractButton*> buttons,
                                          std::initializer_list<QAction*> actions) {
        // The form has at most one button per trigger.
        HevKrParUIValue* parameter =
            buttons.size() > 0 ? proxyOf(name, {*buttons.begin()}, actions) : proxyOf(name, {}, actions);
        // The proxy is created even for a null parameter, so the caller gets an object back in
        // every case and can connect the tree keys to it without a test.
        auto* proxy = new ParUiValueQtProxy(parameter, this);
        // The actions and the button share this one proxy. "ZoomInObject", for example, is flipped
        // by the push button as well as by the menu entry.
        for (QAction* a : actions) proxy->bindToggleAction(a);
        for (QAbstractButton* b : buttons) {
            // A click flips the stored boolean instead of setting it to true. Watchers have to
            // react to the change, not to a particular value.
            QObject::connect(b, &QAbstractButton::clicked, proxy, &ParUiValueQtProxy::toggleValue);
            proxy->connectWidgetState(b);
            // Only buttons that also derive from HandleParameterHelp get help; for others the cast
            // gives null and the step is left out.
            if (auto* help = dynamic_cast<HandleParameterHelp*>(b)) proxy->setupParameterHelp(help);
            proxy->updateWidget();
        }
        return proxy;
    };

    {
        // The button's proxy is kept and given to the menu action too, so both show and change the
        // same state.
        ParUiValueQtProxy* exclusive = bindToolButtonToggle(
            proxyOf(u"ShowLayerExclusive", {f.checkButtonShowLayerExclusive}, {f.actionShow_current_layer_exclusive}),
            this, f.checkButtonShowLayerExclusive);
        bindCheckableAction(exclusive, f.actionShow_current_layer_exclusive);
    }
    bindToolButtonToggle(proxyOf(u"ShowGrandChildsAndParents", {f.toolButtonShowGrandChildsAndParents}, {}), this,
                         f.toolButtonShowGrandChildsAndParents);
    trigger(u"SelectObject", {f.pushButtonSelectObject}, {});
    trigger(u"IsolateFeature", {}, {f.actionIsolateObjects});
    trigger(u"IsolateAll", {}, {f.actionIsolateAllObjects});
    // This toggle has no button, so no binding function returns a proxy for it and one is made
    // directly.
    bindCheckableAction(new ParUiValueQtProxy(proxyOf(u"IsolateDisassemble", {}, {f.actionDisassemble}), this),
                        f.actionDisassemble);
    trigger(u"ReplaceInputFeature", {f.pushButtonReplaceFeature}, {});
    trigger(u"ZoomInObject", {f.pushButtonZoomInObject}, {f.actionZoomToObjects});
    trigger(u"LayerGetObjectsToggle", {f.pushButtonGetObjects}, {});
    trigger(u"ShowAllObjects", {}, {f.actionShowAllObjects});
    trigger(u"HideAllObjects", {}, {f.actionHideAllObjects});
    trigger(u"InvertVisiblityOfAllObjects", {}, {f.actionInvertObjectVisibility});
    trigger(u"ShowSelectedObjects", {f.toolButtonShowObjects}, {f.actionShowObjects});
    trigger(u"HideSelectedObjects", {f.toolButtonHideObjects}, {f.actionHideObjects});
    trigger(u"ShowAllLayer", {}, {f.actionShowAllLayer});
    trigger(u"HideAllLayer", {}, {f.actionHideAllLayer});
    trigger(u"ShowSubLayer", {}, {f.actionShowSubLayer});
    trigger(u"HideSubLayer", {}, {f.actionHideSubLayer});
    trigger(u"InvertVisiblityOfSubLayers", {}, {f.actionInvertSublayerVisibility});
    trigger(u"NewSubLayer", {}, {f.actionNew_Sublayer});
    trigger(u"NewLayer", {f.pushButtonNewLayer}, {f.actionNew_Root_Layer});
    trigger(u"ActiveLayer", {}, {f.actionSet_as_current_layer});
    // These four proxies are kept because the delete and rename keys of the trees need them below.
    ParUiValueQtProxy* renameObject = trigger(u"EditObjectName", {}, {f.actionRenameObject});
    ParUiValueQtProxy* renameLayer = trigger(u"EditLayerName", {}, {f.actionRenameLayer});
    ParUiValueQtProxy* deleteObject = trigger(u"DeleteObject", {}, {f.actionDeleteObjects});
    ParUiValueQtProxy* deleteLayer = trigger(u"DeleteLayer", {}, {f.actionDeleteLayer});
    // The key goes directly to the proxy that also serves the menu action, so key and menu end in
    // the same parameter change.
    connect(f.treeViewObjects, &ZorTreeView::deleteKeyPressed, deleteObject, &ParUiValueQtProxy::toggleValue);
    connect(f.treeViewObjects, &ZorTreeView::renameKeyPressed, renameObject, &ParUiValueQtProxy::toggleValue);
    connect(f.treeViewFolder, &ZorTreeView::deleteKeyPressed, deleteLayer, &ParUiValueQtProxy::toggleValue);
    connect(f.treeViewFolder, &ZorTreeView::renameKeyPressed, renameLayer, &ParUiValueQtProxy::toggleValue);

    // 8. the new-layer menu and the dock title bars
    auto* newMenu = new QMenu(f.pushButtonNewLayer);
    // The menu reuses actions already bound above and needs no connections of its own. The button
    // is its parent because setMenu does not take ownership.
    newMenu->addAction(f.actionNew_Root_Layer);
    newMenu->addAction(f.actionNew_Sublayer);
    f.pushButtonNewLayer->setMenu(newMenu);
    // Runs after the form is set up, as the dock's window title is read at this point.
    giveDockTitleBar(f.parentsChildrenDockWidget);
    giveDockTitleBar(f.layerDockWidget);

    // 9. the dock rules
    connect(f.parentsChildrenDockWidget, &QDockWidget::dockLocationChanged, this,
            &CmdDlgExplorer::updateChildParentsOrientation);
    // Moving this dock concerns two slots: one turns its splitter, the other sets the margins. Qt
    // calls them in the order in which they were connected.
    connect(f.parentsChildrenDockWidget, &QDockWidget::dockLocationChanged, this,
            &CmdDlgExplorer::updateDockWidgetLayout);
    connect(f.parentsChildrenDockWidget, &QDockWidget::topLevelChanged, this, &CmdDlgExplorer::childParentsDWfloating);
    connect(f.parentsChildrenDockWidget, &QDockWidget::topLevelChanged, this, &CmdDlgExplorer::updateDockWidgetLayout);
    // The layer dock is tied only to the margin rule; the splitter handled by the other slots
    // belongs to the parents and children.
    connect(f.layerDockWidget, &QDockWidget::dockLocationChanged, this, &CmdDlgExplorer::updateDockWidgetLayout);
    connect(f.layerDockWidget, &QDockWidget::topLevelChanged, this, &CmdDlgExplorer::updateDockWidgetLayout);

    // 10.
    adjustSize();
    // Sets the central margins for the initial arrangement, before a dock signal has arrived. It
    // is called directly since it does not depend on a sender.
    updateLayout();
}

CmdDlgExplorer::~CmdDlgExplorer() { delete m_form; }

// Fits the two lists to the dock's shape: stacked in the tall side areas, next to each other at
// the top and bottom. Moving from the left to the bottom area turns Vertical into Horizontal and
// TopToBottom into LeftToRight.
void CmdDlgExplorer::updateChildParentsOrientation(Qt::DockWidgetArea area)
{
    Qt::Orientation orientation;
    QBoxLayout::Direction direction;
    switch (area) {
        case Qt::LeftDockWidgetArea:
        case Qt::RightDockWidgetArea:
            orientation = Qt::Vertical;
            direction = QBoxLayout::TopToBottom;
            break;
        case Qt::TopDockWidgetArea:
        case Qt::BottomDockWidgetArea:
            orientation = Qt::Horizontal;
            direction = QBoxLayout::LeftToRight;
            break;
        // For an area that is none of the four sides the arrangement stays as it is, and the two
        // variables are not read without a value.
        default: return;
    }
    // Left to right needs no work, as both are vertical. The check looks at the splitter alone, so
    // the layout direction must be changed wherever the splitter is; both slots keep to this.
    if (m_form->parentsChildrenSplitter->orientation() == orientation) return;
    m_form->parentsChildrenSplitter->setOrientation(orientation);
    m_form->parentsWhildrenMainLayout->setDirection(direction);
}

// A floating dock gets the stacked arrangement. Docking it again changes nothing here; the slot
// for the dock location then chooses the orientation.
void CmdDlgExplorer::childParentsDWfloating(bool floating)
{
    if (!floating || m_form->parentsChildrenSplitter->orientation() == Qt::Vertical) return;
    m_form->parentsChildrenSplitter->setOrientation(Qt::Vertical);
    m_form->parentsWhildrenMainLayout->setDirection(QBoxLayout::TopToBottom);
}

void CmdDlgExplorer::updateDockWidgetLayout()
{
    // sender() identifies the dock that moved, so one slot can serve both. Without a sending dock,
    // or without a layout inside it, only the central margins are refreshed.
    auto* dock = qobject_cast<QDockWidget*>(sender());
    if (dock && dock->widget() && dock->widget()->layout()) {
        // Example: docked on the left, the content gets no right margin; docked elsewhere or
        // floating, it gets 9 pixels there. The other three margins stay 0.
        const bool dockedLeft = !dock->isFloating() && m_window->dockWidgetArea(dock) == Qt::LeftDockWidgetArea;
        dock->widget()->layout()->setContentsMargins(0, 0, dockedLeft ? 0 : 9, 0);
    }
    updateLayout();
}

void CmdDlgExplorer::updateLayout()
{
    // Counts the docks on each side to see where the central widget meets the window's edge. With
    // one dock on the left and one at the bottom, left is 1 and right is 0, so the margins become
    // 0 on the left and 9 on the right.
    int left = 0;
    int right = 0;
    for (QDockWidget* dock : m_window->findChildren<QDockWidget*>()) {
        // Floating docks take no room beside the central widget. Hidden docks are not skipped, so
        // a closed one still counts for its side.
        if (dock->isFloating()) continue;
        const Qt::DockWidgetArea area = m_window->dockWidgetArea(dock);
        if (area == Qt::LeftDockWidgetArea) ++left;
        if (area == Qt::RightDockWidgetArea) ++right;
    }
    if (QWidget* central = m_window->centralWidget())
        central->setContentsMargins(left == 0 ? 9 : 0, 0, right == 0 ? 9 : 0, 0);
}
