// The top-level window of the full-window workbench: the system's menu bar
// with an info line at its right end, the main tool bar, the central area
// that receives the embedded host window, the snapping and display-option
// pop-ups that tear off into floating dialogs, and the list of every
// floating tool widget, whose places follow the window. Every menu entry
// is an action of the action registry, found by its UI command path; a path
// the registry lacks adds nothing. The window is never closed directly: its
// close button runs "program/exit", which decides.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidgetAction>
#include <functional>
#include <memory>

#include "qtui/app/HevKrQtMessageReciver.h"
#include "qtui/app/OrvaneFloatingWindow.h"

class OrvaneFloatingDialog;
class OrvaneFullScreenAction;
class OrvaneMainToolBar;
class OrvaneUiActions;
class OrvaneWindowCallBackInterface;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The pop-up entry of a floating dialog: its widget holds the dialog's
// show/hide button and a second copy of the content, built inside the pop-up
// that shows it; switching the dialog on from there closes the pop-up.
class AutoCloseWidgetAction : public QWidgetAction {
    Q_OBJECT
public:
    // Builds a copy of the content as a child of the given widget.
    using ContentFactory = std::function<QWidget*(QWidget* parent)>;

    AutoCloseWidgetAction(QObject* parent);
    // The dialog's show/hide action.
    QAction* toggleAction() const { return m_toggle; }
    void setToggleAction(QAction* toggle) { m_toggle = toggle; }
    void setContentFactory(ContentFactory make) { m_makeContent = std::move(make); }

signals:
    void showFloatingWidget();

public slots:
    void showToggled(bool v);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QAction* m_toggle = nullptr;
    ContentFactory m_makeContent;
};

class SnappingWidgetAction : public AutoCloseWidgetAction {
    Q_OBJECT
public:
    using AutoCloseWidgetAction::AutoCloseWidgetAction;
};

class DisplayOptionsWidgetAction : public AutoCloseWidgetAction {
    Q_OBJECT
public:
    using AutoCloseWidgetAction::AutoCloseWidgetAction;
};

class OrvaneMainWindow : public QMainWindow, public OrvaneToolWidgetRegistry, public OrvaneInfoTextWindow {
    Q_OBJECT
public:
    explicit OrvaneMainWindow(std::shared_ptr<OrvaneUiActions> actions, QWidget* parent = nullptr);
    ~OrvaneMainWindow() override;

    // Below the main tool bar: the workbench host puts the host window here.
    void addToCentralLayout(QWidget* widget);
    // Replaces the listener told of the window's activation; the previous
    // one is deleted.
    void setActivationListener(std::unique_ptr<OrvaneWindowCallBackInterface> listener);
    // Every floating window of this window registers itself once.
    void registerToolWidget(QWidget* widget) override;
    // A floating dialog holding the content, and its checkable show/hide
    // action (listed in the "Toolbars" menu).
    QAction* addFloatingDialog(QWidget* content, const QString& title, const QString& objectName,
                               const QPointF& defaultOffset, int defaultMode);
    // The same with the content built inside the dialog.
    QAction* addFloatingDialog(const AutoCloseWidgetAction::ContentFactory& makeContent, const QString& title,
                               const QString& objectName, const QPointF& defaultOffset, int defaultMode);
    // Leaving the workbench: the hidden elements come back, every floating
    // window stores itself and hides, then the window hides.
    void closeWorkbench();
    // Shows each tool widget that was visible when all elements were hidden.
    void restoreElementsVisibility();

    const QList<QWidget*>& toolWidgets() const { return m_toolWidgets; }
    const QList<QAction*>& floatingDialogToggles() const { return m_floatingDialogToggles; }
    OrvaneMainToolBar* mainToolBar() const { return m_mainToolBar; }
    QLabel* infoLabel() const { return m_infoLabel; }
    QToolButton* restoreButton() const { return m_restoreButton; }
    QAction* hideAllAction() const { return m_hideAllAction; }
    OrvaneFullScreenAction* fullScreenAction() const { return m_fullScreenAction; }
    QWidget* menuRow() const { return m_menuRow; }
    QMenuBar* systemMenuBar() const { return m_menuBar; }
    const std::shared_ptr<OrvaneUiActions>& actions() const { return m_actions; }

signals:
    void windowMoved(QPoint pos);
    void windowGeometryChanged(QRect rect);
    void widgetVisibilityChanged(bool visible);
    void resetToolWidgetPos();

public slots:
    void setInfoText(const QString& str) override;
    void setAllElementsVisible(bool visible = true);
    void setAllElementsInvisible(bool invisible = false);

protected:
    bool event(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void addPopupEntry(AutoCloseWidgetAction* entry, const AutoCloseWidgetAction::ContentFactory& makeContent,
                       const QString& title, const QString& objectName, const QPointF& offset, int mode,
                       const QString& icon, const char* name);
    void buildCentralWidget();
    void buildMenuBar();
    QMenu* addPathMenu(QMenuBar* bar, const QString& title, const char* const* paths);
    void addCategoryMenu(QMenuBar* bar, int category);
    void addPath(QMenu* menu, const char* path);

    QList<QWidget*> m_toolWidgets;
    QList<QAction*> m_floatingDialogToggles;
    std::unique_ptr<OrvaneWindowCallBackInterface> m_activationListener;
    QVBoxLayout* m_centralLayout = nullptr;
    QLabel* m_infoLabel = nullptr;
    QToolButton* m_restoreButton = nullptr;
    OrvaneMainToolBar* m_mainToolBar = nullptr;
    QScrollArea* m_mainToolBarStrip = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_hideAllAction = nullptr;
    OrvaneFullScreenAction* m_fullScreenAction = nullptr;
    std::shared_ptr<OrvaneUiActions> m_actions;
    QWidget* m_menuRow = nullptr;
    QMenuBar* m_menuBar = nullptr;
};

// "Orvane" for an empty document title, else "Orvane - <title>".
void setMainWindowTitle(QWidget* widget, const QString& documentTitle);
