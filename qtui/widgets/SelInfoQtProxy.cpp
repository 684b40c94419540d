/*
 * Connects the selection parameters of a dialog to Qt item views, in both directions. Events of an
 * input arrive in OnEvent, which calls refresh(), and the signals sent there set the bound views'
 * active, visible and enabled states. User actions come back through the context menu, and for
 * SelInfoQtProxy also through clicks on the box, into slots that change the input or ask it for a
 * pick. Both proxies work on a model of their own and hold the input in a subscriber pointer that
 * can become null, so the code tests it before use. The menus have no Qt parent, so the
 * destructors delete them.
 */
#include "qtui/widgets/SelInfoQtProxy.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <iterator>
#include <mutex>
#include <vector>

#include "framework/HevKrEvent.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUIBase.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/ParUiValueQtAction.h"
#include "qtui/widgets/SelInfoQtModels.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorItemWidgets.h"

namespace {

// Leaving the menu keeps its highlighted entry and an open submenu.
class NoAutoCloseMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void leaveEvent(QEvent*) override {}
};

// The views of both selection proxies: no item selection, a custom context
// menu (the proxy's, connected by it), enabled and visible as the input is.
template <class Proxy>
void BindSelectionView(Proxy* proxy, QAbstractItemView* view, QAbstractItemModel* model)
{
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The connections carry only signals sent after this point. A caller that wants the present
    // states shown has to call refresh() afterwards, as GeoSelQtProxy::attachView does.
    QObject::connect(proxy, &Proxy::setWidgetEnabled, view, &QWidget::setEnabled);
    QObject::connect(proxy, &Proxy::setWidgetVisible, view, &QWidget::setVisible);
}

// A selection box shows whether its input is the active one and opens the
// help page of its dialog at the input's name.
template <class Proxy>
void BindSelectionBox(Proxy* proxy, ZorUiQt::ZorSelectionBox* box, const HevKrParUISelInfo* input)
{
    QObject::connect(proxy, &Proxy::activeSelectionChanged, box, &ZorUiQt::ZorSelectionBox::setActiveSeletion);
    // The object name of the proxy's parent selects the help page, so without a parent, or without
    // an input, no help is set. The name is converted with its explicit length and does not rely
    // on a terminating zero.
    if (proxy->parent() && input) {
        const HevKrWString& name = input->GetName();
        box->setHelp(proxy->parent()->objectName(), QString::fromUtf16(name.GetData(), name.GetLength()));
    }
}

// Each signal may end the input (a slot can close the dialog): it is looked
// at again before the next.
template <class Proxy>
void RefreshSelectionWidgets(Proxy* proxy, const HevKrSubscriberPtr<HevKrParUISelInfo>& input)
{
    if (!input) return;
    emit proxy->activeSelectionChanged(input->IsActive());
    if (!input) return;
    emit proxy->setWidgetVisible(input->IsVisible());
    if (!input) return;
    emit proxy->setWidgetEnabled(input->IsEnabled());
}

// One row of the type list: the code the input's filter is asked with, the untranslated label, and
// the key whose name is printed beside it. The key is only displayed; no shortcut is installed
// here.
struct SelectionType {
    int code;
    const char* label;
    int key;
};

// The order of the entries is the order of the rows, and it does not follow the codes: 4 stands
// before 2, and 13 before 12. The context given to QT_TRANSLATE_NOOP must stay the class whose
// tr() looks the labels up, or the translations are not found.
const std::vector<SelectionType>& selectionTypeTable()
{
    static const std::vector<SelectionType> table = {
        {1, QT_TRANSLATE_NOOP("SelInfoQtProxy", "Point"), Qt::Key_Q},
        {4, QT_TRANSLATE_NOOP("SelInfoQtProxy", "Edge"), Qt::Key_G},
        {2, QT_TRANSLATE_NOOP("SelInfoQtProxy", "Segment"), Qt::Key_A},
        {3, QT_TRANSLATE_NOOP("SelInfoQtProxy", "Curve"), Qt::Key_K},
        {5, QT_TRANSLATE_NOOP("SelInfoQtProxy", "Patch"), Qt::Key_P},
        {6, QT_TRANSLATE_NOOP("SelInfoQtProxy", "Surface"), Qt::Key_F},
        {7, QT_TRANSLATE_NOOP("SelInfoQtProxy", "Curve End"), Qt::Key_C},
        {8, QT_TRANSLATE_NOOP("SelInfoQtProxy", "Surface Corner"), Qt::Key_H},
        {9, QT_TRANSLATE_NOOP("SelInfoQtProxy", "Control Point"), Qt::Key_O},
        {10, QT_TRANSLATE_NOOP("SelInfoQtProxy", "Analysis Curve"), Qt::Key_D},
        {11, QT_TRANSLATE_NOOP("SelInfoQtProxy", "Mesh"), Qt::Key_V},
        {13, QT_TRANSLATE_NOOP("SelInfoQtProxy", "SubD"), Qt::Key_S},
        {12, QT_TRANSLATE_NOOP("SelInfoQtProxy", "Plane"), Qt::Key_W},
    };
    return table;
}

// Both OnEvent handlers ignore events of this class and refresh on every other one.
bool isInvalidate(const HevKrEvent& event) { return event.IsA(HevKrInvalidateEvent::StaticTypeDescriptor()); }

}  // namespace

// ---- selection input ----

SelInfoQtProxy::SelInfoQtProxy(HevKrParUISelInfo* input, QObject* parent) : QObject(parent), m_input(input)
{
    // The model is made even without an input, so that a view can still be attached. The menu and
    // its actions then stay null, and the methods that use them test for that.
    m_model = new SelInfoQtModel(input, this);
    if (!input) return;
    m_menu = new NoAutoCloseMenu;
    // An input that takes exactly one object gets only the type list.
    if (input->GetMaximumCount() != 1) {
        // A maximum of 0 comes here too, as prepareContextMenu takes 0 for no limit. With a
        // maximum of 1 the four action pointers stay null, which is why each is tested before it
        // is enabled.
        m_addSelectionAction = m_menu->addAction(tr("Add Selection"));
        connect(m_addSelectionAction, &QAction::triggered, this, &SelInfoQtProxy::addSelection);
        m_removeSelectionAction = m_menu->addAction(tr("Remove Selection"));
        connect(m_removeSelectionAction, &QAction::triggered, this, &SelInfoQtProxy::removeSelection);
        m_removeAllAction = m_menu->addAction(tr("Remove All"));
        connect(m_removeAllAction, &QAction::triggered, this, &SelInfoQtProxy::clearAllSelections);
        m_editObjectAction = m_menu->addAction(tr("Edit Object"));
        connect(m_editObjectAction, &QAction::triggered, this, &SelInfoQtProxy::editFeature);
    }
    auto* panel = new ZorUiQt::NotCloseWidgetAction;
    auto* row = new QHBoxLayout(panel);
    row->addWidget(buildTypeList());
    // The action takes ownership of the panel with setDefaultWidget and itself belongs to the
    // proxy, while the submenu belongs to m_menu.
    auto* typesAction = new QWidgetAction(this);
    typesAction->setDefaultWidget(panel);
    auto* types = new NoAutoCloseMenu(tr("Types"), m_menu);
    types->addAction(typesAction);
    m_menu->addMenu(types);
    input->GetSubscriberEntry(this);
}

SelInfoQtProxy::~SelInfoQtProxy()
{
    // The input is let go before the subscriptions end, so a refresh() reached during that step
    // would find no input and send nothing.
    delete m_menu;
    m_menu = nullptr;
    m_input = nullptr;
    UnsubscribeAll();
}

// Runs once, from the constructor, so the rows show the types the input allows at that moment. It
// needs m_input to be set already.
QWidget* SelInfoQtProxy::buildTypeList()
{
    auto* list = new QWidget;
    auto* form = new QFormLayout(list);
    form->setContentsMargins(0, 0, 0, 0);
    for (const SelectionType& type : selectionTypeTable()) {
        // An input that allows only the codes 1 and 3 gets two rows, "Point" with Q and "Curve"
        // with K.
        if (!m_input || !m_input->IsAllowedType(type.code)) continue;
        form->addRow(new QLabel(tr(type.label)), new QLabel(QKeySequence(type.key).toString()));
    }
    return list;
}

// Clicks are connected here and not in attachView, so a plain view attached directly shows the
// picks and the menu, but a click on it does not start a pick.
void SelInfoQtProxy::attachToBox(ZorUiQt::ZorSelectionBox* box)
{
    if (!box) return;
    BindSelectionBox(this, box, m_input.Get());
    connect(box, &ZorUiQt::ZorSelectionBox::clicked, this, &SelInfoQtProxy::editIndex);
    attachView(box);
}

void SelInfoQtProxy::attachView(QAbstractItemView* view)
{
    if (!view) return;
    BindSelectionView(this, view, m_model);
    connect(view, &QWidget::customContextMenuRequested, this, &SelInfoQtProxy::showContextMenu);
}

void SelInfoQtProxy::refresh() { RefreshSelectionWidgets(this, m_input); }

// The event is not examined for what changed: all three states are sent again. The rows are not
// handled here, since the model subscribes for itself.
void SelInfoQtProxy::OnEvent(HevKrEvent& event, HevKrEventSender&)
{
    if (!isInvalidate(event)) refresh();
}

// Stores the index under the point in m_menuIndex, which removeSelection and editFeature read
// later. A null view gives an invalid index, and both slots then do nothing.
void SelInfoQtProxy::prepareContextMenu(QAbstractItemView* view, const QPoint& point)
{
    m_menuIndex = view ? view->indexAt(point) : QModelIndex();
    if (!m_input) return;
    const int n = m_input->GetBRepAccessCount();
    const int m = m_input->GetMaximumCount();
    // With a maximum of 3, two picks leave the action enabled and three disable it; a maximum of 0
    // never disables it.
    if (m_addSelectionAction) m_addSelectionAction->setEnabled(m == 0 || n < m);
    // The comparison with n keeps out the placeholder row: with no picks its index is valid and
    // its row is 0, but 0 < 0 fails.
    if (m_removeSelectionAction) m_removeSelectionAction->setEnabled(m_menuIndex.isValid() && m_menuIndex.row() < n);
    if (m_removeAllAction) m_removeAllAction->setEnabled(n > 0);
    if (m_editObjectAction) m_editObjectAction->setEnabled(n > 0);
}

void SelInfoQtProxy::showContextMenu(QPoint point)
{
    // The view is found through sender(), so one proxy can serve several views, but the slot works
    // only when called by a signal. The point is in viewport coordinates, as indexAt expects,
    // whereas the menu opens at the global cursor position. Preparing must come before exec(),
    // because the slot of the chosen action runs inside that call.
    auto* view = qobject_cast<QAbstractItemView*>(sender());
    if (!view || !m_menu) return;
    prepareContextMenu(view, point);
    m_menu->exec(QCursor::pos());
}

void SelInfoQtProxy::editIndex(QModelIndex)
{
    if (!m_input) return;
    // The update publishes into listeners that may drop the last other
    // reference to the input.
    HevKrRefPtr<HevKrParUISelInfo> held(m_input.Get());
    // The clicked row does not matter: all picks are dropped. The dependents are updated for the
    // empty input before the new pick is requested.
    held->RemoveAllBRepAccesses();
    held->UpdateDependencies(held->GetFirstId(), true);
    held->RequestSelectionNow();
}

void SelInfoQtProxy::addSelection()
{
    if (!m_input) return;
    HevKrRefPtr<HevKrParUISelInfo> held(m_input.Get());
    // The flag must be set before the request is made. Unlike in editIndex the present picks stay,
    // and as nothing has changed yet, no update is published.
    held->SetAddRequested(true);
    held->RequestSelectionNow();
}

void SelInfoQtProxy::removeSelection()
{
    // The row is the one stored by the last prepareContextMenu, whose enabling rule admits only
    // rows that hold a pick.
    if (!m_input || !m_menuIndex.isValid()) return;
    HevKrRefPtr<HevKrParUISelInfo> held(m_input.Get());
    held->RemoveBRepAccessAt(m_menuIndex.row());
    held->UpdateDependencies(held->GetFirstId(), true);
}

void SelInfoQtProxy::clearAllSelections()
{
    // Does the same as editIndex but requests no new pick, so the input is left empty.
    if (!m_input) return;
    HevKrRefPtr<HevKrParUISelInfo> held(m_input.Get());
    held->RemoveAllBRepAccesses();
    held->UpdateDependencies(held->GetFirstId(), true);
}

// Opens the editor for the object behind the pick at the stored row. If the feature manager knows
// a feature definition for that object, the feature is edited, otherwise the object itself. A pick
// without an info cell hands on a null object. The local references hold the pick and the object
// during these calls.
void SelInfoQtProxy::editFeature()
{
    if (!m_input || !m_menuIndex.isValid()) return;
    const HevKrRefPtr<HevKrBRepAccess> pick = m_input->GetBRepAccess(m_menuIndex.row());
    if (!pick) return;
    const HevKrBRepAccess::InfoCell* own = pick->GetFeatureInfoCell();
    HevKrRefPtr<HevKrFeatureInfo> object = own ? *own : HevKrRefPtr<HevKrFeatureInfo>();
    HevKrFeatureManager& features = HevKrFeatureManager::Instance();
    if (HevKrFeatureDefinition* definition = features.FindFeature(object.Get()))
        features.EditFeature(definition, true);
    else
        features.EditObject(object);
}

// The type is a code as in selectionTypeTable().
void SelInfoQtProxy::filterChanged(bool checked, int type)
{
    if (!m_input) return;
    if (checked)
        m_input->AddAllowedType(type);
    else
        m_input->RemoveAllowedType(type);
}

SelInfoQtProxy* createSelInfoQtProxy(HevKrUIBase* dialogDefinition, const HevKrWString& name, QObject* parent)
{
    // Stays null unless the name leads to a parameter whose type descriptor confirms the class;
    // that test is what permits the static_cast.
    HevKrRefPtr<HevKrParUISelInfo> input;
    if (dialogDefinition) {
        HevKrRefPtr<HevKrParBase> found;
        dialogDefinition->FindParameter(name, found, -1);
        if (found && found->IsA(HevKrParUISelInfo::StaticTypeDescriptor()))
            input = HevKrRefPtr<HevKrParUISelInfo>(static_cast<HevKrParUISelInfo*>(found.Get()));
    }
    return new SelInfoQtProxy(input.Get(), parent);
}

// ---- direction input ----

GeoSelQtProxy::GeoSelQtProxy(HevKrParList* parameters, const HevKrWString& base, bool withSurfaceNormal,
                             QObject* parent)
    : QObject(parent)
{
    // The three parameters are looked up separately and each may be missing. For the base "Dir"
    // they are "DirGeoCtl", "Dir_Sel" and "Dir".
    HevKrRefPtr<HevKrParUI> choices;
    HevKrRefPtr<HevKrParUISelInfo> input;
    HevKrRefPtr<HevKrParUIValue> value;
    if (parameters) {
        HevKrRefPtr<HevKrParBase> found = parameters->FindParameter(base + u"GeoCtl");
        if (auto* group = dynamic_cast<HevKrParUI*>(found.Get())) choices = HevKrRefPtr<HevKrParUI>(group);
        found = parameters->FindParameter(base + u"_Sel");
        if (found && found->IsA(HevKrParUISelInfo::StaticTypeDescriptor()))
            input = HevKrRefPtr<HevKrParUISelInfo>(static_cast<HevKrParUISelInfo*>(found.Get()));
        parameters->FindUIValue(base, value);
    }
    m_input = input.Get();
    m_model = new GeoSelQtModel(value.Get(), input.Get(), choices.Get(), this);
    if (input) input->GetSubscriberEntry(this);
    buildMenu(choices.Get(), withSurfaceNormal);
    refresh();
}

void GeoSelQtProxy::buildMenu(HevKrParUI* choices, bool withSurfaceNormal)
{
    // Deleting the old menu also deletes its actions, which are its children, so the menu can be
    // built again. On the first call the pointer is null and the delete does nothing.
    delete m_menu;
    m_menu = new QMenu;
    // Nothing to choose from: an empty menu rather than captions that do
    // nothing.
    if (!choices) return;
    struct Choice {
        const char16_t* parameter;
        const char* caption;
    };
    static const Choice table[] = {
        {u"EditComponents", QT_TRANSLATE_NOOP("GeoSelQtProxy", "Edit Components")},
        {u"SetX", QT_TRANSLATE_NOOP("GeoSelQtProxy", "Model X")},
        {u"SetY", QT_TRANSLATE_NOOP("GeoSelQtProxy", "Model Y")},
        {u"SetZ", QT_TRANSLATE_NOOP("GeoSelQtProxy", "Model Z")},
        {u"SetCPlane", QT_TRANSLATE_NOOP("GeoSelQtProxy", "Current Plane")},
        {u"SetV", QT_TRANSLATE_NOOP("GeoSelQtProxy", "View Normal")},
        {u"SetNormal", QT_TRANSLATE_NOOP("GeoSelQtProxy", "Surface Normal")},
    };
    // The surface normal is left out by shortening the count, 6 instead of 7, so its entry must
    // remain the last one in the table.
    const std::size_t count = withSurfaceNormal ? std::size(table) : std::size(table) - 1;
    for (std::size_t k = 0; k < count; ++k) {
        HevKrRefPtr<HevKrParUIValue> choice;
        choices->FindUIValue(HevKrWString(table[k].parameter), choice);
        auto* action = new ParUiValueQtAction(choice.Get(), m_menu);
        action->setText(tr(table[k].caption));
        m_menu->addAction(action);
    }
}

GeoSelQtProxy::~GeoSelQtProxy()
{
    delete m_menu;
    m_input = nullptr;
    UnsubscribeAll();
}

void GeoSelQtProxy::attachView(QAbstractItemView* view)
{
    if (!view) return;
    connect(view, &QAbstractItemView::clicked, this, &GeoSelQtProxy::editIndex);
    // Only a ZorSelectionBox can show the active state and the help; other views get just the
    // model, the menu and the visible and enabled states.
    if (auto* box = qobject_cast<ZorUiQt::ZorSelectionBox*>(view)) BindSelectionBox(this, box, m_input.Get());
    BindSelectionView(this, view, m_model);
    connect(view, &QWidget::customContextMenuRequested, this, &GeoSelQtProxy::showContextMenu);
    // The view shows the input's states from the start, not only from its
    // next change.
    refresh();
}

void GeoSelQtProxy::refresh() { RefreshSelectionWidgets(this, m_input); }

void GeoSelQtProxy::OnEvent(HevKrEvent& event, HevKrEventSender&)
{
    if (!isInvalidate(event)) refresh();
}

void GeoSelQtProxy::editIndex(QModelIndex) {}

// No null test is needed, because buildMenu leaves a menu in place even when there are no choices.
void GeoSelQtProxy::showContextMenu(QPoint) { m_menu->exec(QCursor::pos()); }
