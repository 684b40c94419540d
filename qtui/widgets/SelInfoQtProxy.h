// Binds one selection input of a dialog to a selection box: the box lists the
// picks through SelInfoQtModel, shows whether the input is the one being
// picked, follows its visible and enabled states, offers a context menu to
// add, remove and edit picks, and a click on it starts the input over with a
// new pick. A pick is asked of the input's selection request (the command's,
// linked by its controller), which makes the input the current one; the
// select event the input then publishes reaches the command through its
// dialog, and the command's selection agent runs the pick. An input without a
// request starts nothing. GeoSelQtProxy does the same for the box of a
// direction input, whose clicks start nothing.
#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPoint>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"
#include "model/parameters/HevKrParSelectionInfo.h"

class HevKrUIBase;
class HevKrParList;
class HevKrParUI;
class HevKrParUIValue;
class QAbstractItemView;
class QAction;
class QMenu;
class QWidget;
class SelInfoQtModel;
class GeoSelQtModel;

namespace ZorUiQt {
class ZorSelectionBox;
}

class SelInfoQtProxy : public QObject, public HevKrEventSubscriber {
    Q_OBJECT
    HEVKR_DECLARE_CLASS(SelInfoQtProxy, HevKrEventSubscriber)
public:
    // A null input gives a proxy whose box stays empty, without menu, and
    // that ignores clicks.
    SelInfoQtProxy(HevKrParUISelInfo* input, QObject* parent);
    ~SelInfoQtProxy() override;

    void attachToBox(ZorUiQt::ZorSelectionBox* box);
    void attachView(QAbstractItemView* view);
    // Emits the input's active, visible and enabled states, in this order.
    void refresh();
    void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override;

    HevKrParUISelInfo* input() const { return m_input.Get(); }
    SelInfoQtModel* model() const { return m_model; }
    QMenu* menu() const { return m_menu; }
    QAction* addSelectionAction() const { return m_addSelectionAction; }
    QAction* removeSelectionAction() const { return m_removeSelectionAction; }
    QAction* removeAllAction() const { return m_removeAllAction; }
    QAction* editObjectAction() const { return m_editObjectAction; }

    // Enables the menu's actions for the row at the point of the view and the
    // input's picks, as a context-menu request does before it opens the menu.
    void prepareContextMenu(QAbstractItemView* view, const QPoint& point);

signals:
    void activeSelectionChanged(bool active);
    void setWidgetVisible(bool val);
    void setWidgetEnabled(bool val);

private slots:
    void editIndex(QModelIndex index);
    void showContextMenu(QPoint point);
    void clearAllSelections();
    void addSelection();
    void removeSelection();
    void editFeature();
    void filterChanged(bool checked, int type);

private:
    QWidget* buildTypeList();

    HevKrSubscriberPtr<HevKrParUISelInfo> m_input;
    SelInfoQtModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
    QModelIndex m_menuIndex;
    QAction* m_removeAllAction = nullptr;
    QAction* m_addSelectionAction = nullptr;
    QAction* m_removeSelectionAction = nullptr;
    QAction* m_editObjectAction = nullptr;
};

// Finds the selection input by name in the dialog definition; a missing name
// or a parameter of another class gives a proxy without input.
SelInfoQtProxy* createSelInfoQtProxy(HevKrUIBase* dialogDefinition, const HevKrWString& name, QObject* parent);

class GeoSelQtProxy : public QObject, public HevKrEventSubscriber {
    Q_OBJECT
    HEVKR_DECLARE_CLASS(GeoSelQtProxy, HevKrEventSubscriber)
public:
    // The direction named base in the parameters (found there or in any of
    // their sub-lists): its value base, its selection input base + "_Sel"
    // and the group of its choices base + "GeoCtl". The menu offers the
    // choices "Edit Components", "Model X", "Model Y", "Model Z", "Current
    // Plane", "View Normal" and, with withSurfaceNormal, "Surface Normal";
    // a choice the group lacks gives an entry bound to nothing, and without
    // a choices group the menu stays empty. Without a selection input the
    // proxy sends no states.
    GeoSelQtProxy(HevKrParList* parameters, const HevKrWString& base, bool withSurfaceNormal, QObject* parent);
    ~GeoSelQtProxy() override;

    void attachView(QAbstractItemView* view);
    void refresh();
    void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override;

    HevKrParUISelInfo* input() const { return m_input.Get(); }
    GeoSelQtModel* model() const { return m_model; }
    QMenu* menu() const { return m_menu; }

signals:
    void activeSelectionChanged(bool active);
    void setWidgetVisible(bool val);
    void setWidgetEnabled(bool val);

private slots:
    void editIndex(QModelIndex index);
    void showContextMenu(QPoint point);

private:
    void buildMenu(HevKrParUI* choices, bool withSurfaceNormal);

    HevKrSubscriberPtr<HevKrParUISelInfo> m_input;
    GeoSelQtModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
};
