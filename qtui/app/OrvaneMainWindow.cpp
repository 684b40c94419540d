/*
 * Assembles the workbench window from registry actions and then routes its window events and
 * visibility changes to the tool widgets around it. The constructor makes the pop-up entries
 * first, then the central widget, then the menus, since each step uses what the earlier ones left
 * in the registry and in m_floatingDialogToggles. Tool widgets enter m_toolWidgets through
 * registerToolWidget; hiding, restoring and leaving the workbench walk that list. The dynamic
 * property "originalVisibleStatus" on each widget carries its state from hiding to restoring.
 * Signals report moves, resizes and visibility, so that listeners can follow the window.
 */
#include "qtui/app/OrvaneMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "qtui/app/OrvaneCallBackInterface.h"
#include "qtui/app/OrvaneCommandBar.h"
#include "qtui/app/OrvaneDisplayOptions.h"
#include "qtui/app/OrvaneFloatingDialog.h"
#include "qtui/app/OrvaneFullScreenAction.h"
#include "qtui/app/OrvaneHelpWindow.h"
#include "qtui/app/OrvaneMainToolBar.h"
#include "qtui/app/OrvaneRecentFilesMenu.h"
#include "qtui/app/OrvaneSnapOptionsWidget.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/OrvaneWorkbenchToolbars.h"
#include "qtui/app/ZorSvgIcon.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorMenuDragable.h"

namespace {

QIcon MainWindowSvgIcon(const QString& path) {
    ZorSvgIcon icon;
    icon.addFile(path);
    return icon.icon();
}

// The paths of the fixed menus, with nullptr ending a list, "-" a separator.
const char* const kEditPaths[] = {"document/undo", "document/redo", "document/undoRedo", "-",
                                  "document/copy", "document/cut",  "document/paste",    nullptr};
// addPathMenu walks this list until it meets nullptr, so an entry added at the end must stay
// before that terminator.
const char* const kViewPaths[] = {"view/zoom",
                                  "view/zoomExtents",
                                  "-",
                                  "view/undo",
                                  "view/redo",
                                  "-",
                                  "view/scale",
                                  "view/unscale",
                                  "-",
                                  "view/mode/orvaneWireframe",
                                  "view/mode/orvaneShading",
                                  "view/mode/wireframe",
                                  "view/mode/shaded",
                                  "view/mode/rendered",
                                  nullptr};

}  // namespace

// ---------------------------------------------------------------------------

AutoCloseWidgetAction::AutoCloseWidgetAction(QObject* parent) : QWidgetAction(parent) {}

// Qt calls this for a container the action is added to, here the pop-up menu, so the holder and
// its content belong to that container. The button is bound to the same toggle action as the
// floating dialog, which keeps both showing one state. A missing toggle leaves a bare button, and
// a missing factory leaves the button alone in the holder.
QWidget* AutoCloseWidgetAction::createWidget(QWidget* parent) {
    auto* holder = new ZorUiQt::NotCloseWidgetAction(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new ZorUiQt::ZorPushButton(holder);
    button->setObjectName("ToolbarToggleViewButton");
    if (m_toggle != nullptr) {
        button->bindAction(m_toggle);
    }
    layout->addWidget(button);
    if (m_makeContent) {
        layout->addWidget(m_makeContent(holder));
    }
    return holder;
}

// Switching the dialog off (v false) emits nothing, so the pop-up stays open in that case.
void AutoCloseWidgetAction::showToggled(bool v) {
    if (v) {
        emit showFloatingWidget();
    }
}

// ---------------------------------------------------------------------------

OrvaneMainWindow::OrvaneMainWindow(std::shared_ptr<OrvaneUiActions> actions, QWidget* parent)
    : QMainWindow(parent), m_actions(std::move(actions)) {
    // Made first because event() uses this pointer without a null check when the window state
    // changes.
    m_fullScreenAction = new OrvaneFullScreenAction(this);
    // Looked up once and kept for closeEvent. It is null without a registry, and closing the
    // window then does nothing at all.
    m_exitAction = m_actions ? m_actions->getAction("program/exit") : nullptr;

    m_hideAllAction = new QAction(tr("Hide all Elements"), this);
    m_hideAllAction->setCheckable(true);
    // The action says "hide" while the slot says "visible", hence the negation: checked calls
    // setAllElementsVisible(false), unchecked calls it with true.
    connect(m_hideAllAction, &QAction::toggled, this, [this](bool checked) { setAllElementsVisible(!checked); });
    // The action also belongs to the window itself, not just to the Window menu, whose row is
    // hidden while the action is checked.
    addAction(m_hideAllAction);

    // The snapping content needs the registry, so there is no such entry without one. The factory
    // keeps a reference to the registry and runs again when the pop-up first opens; m_actions
    // keeps the registry alive for that.
    if (m_actions) {
        OrvaneUiActions& registry = *m_actions;
        addPopupEntry(
            new SnappingWidgetAction(this),
            [&registry](QWidget* parent) -> QWidget* { return new OrvaneSnapOptionsWidget(registry, parent); },
            AutoCloseWidgetAction::tr("Snapping"), "dwSnapping", QPointF(15, -15), OrvaneFloatingWindow::BottomLeft,
            ":/icons/general/snapping_options.svg", "snappingPopup");
    }
    // This content takes no registry, so the entry is made in either case; addPopupEntry skips
    // just the registration when there is none.
    addPopupEntry(
        new DisplayOptionsWidgetAction(this),
        [](QWidget* parent) -> QWidget* { return new OrvaneDisplayOptions(parent); },
        AutoCloseWidgetAction::tr("Display Options"), "dwDisplayOptions", QPointF(-15, -15),
        OrvaneFloatingWindow::BottomRight, ":/icons/general/DisplayOptions.svg", "displayOptionsPopup");

    // Must follow the pop-up entries: the bars are handed the registry here, and "snappingPopup"
    // and "displayOptionsPopup" have to be registered before a button can look them up. The menu
    // bar comes last because it lists the dialog toggles made so far.
    buildCentralWidget();
    buildMenuBar();

    m_menuRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_menuRow);
    // The style's top and right margins are kept; left and bottom become 0, so the menu bar starts
    // at the window's edge and the row sits directly on what is below it.
    const QMargins margins = row->contentsMargins();
    row->setContentsMargins(0, margins.top(), margins.right(), 0);
    row->addWidget(m_menuBar);
    row->addStretch();
    row->addWidget(m_infoLabel);
    setMenuWidget(m_menuRow);

    setWindowTitle("Orvane");
    setWindowIcon(MainWindowSvgIcon(":/icons/ui/orvane_logo.svg"));

    // No layout manages this button, so adjustSize has to give it its size. It stays hidden until
    // setAllElementsVisible(false) shows it as the way back.
    m_restoreButton = new QToolButton(this);
    m_restoreButton->setIcon(MainWindowSvgIcon(":/icons/general/show.svg"));
    m_restoreButton->setToolTip(tr("Restore elements visibility"));
    m_restoreButton->adjustSize();
    m_restoreButton->hide();
    // Unchecking the action at the end emits toggled if it was checked, which runs
    // setAllElementsVisible(true) once more. That repeats the same show and hide calls and changes
    // nothing further.
    connect(m_restoreButton, &QToolButton::clicked, this, [this] {
        restoreElementsVisibility();
        m_mainToolBarStrip->show();
        m_menuRow->show();
        m_restoreButton->hide();
        m_hideAllAction->setChecked(false);
    });
}

OrvaneMainWindow::~OrvaneMainWindow() {
    // The children go after this body: their removal from the list must not
    // reach it then.
    for (QWidget* widget : m_toolWidgets) {
        // Having the window as context object does not end these connections in time: Qt deletes
        // the child widgets in the QWidget destructor, when m_toolWidgets is already gone but the
        // connections still exist.
        disconnect(widget, nullptr, this, nullptr);
    }
    m_toolWidgets.clear();
}

// Makes both forms of one panel: the floating dialog with its content at once, and the pop-up
// action whose menu gets its copy later. Both are driven by the single toggle that
// addFloatingDialog returns. The name is the registry path under which the pop-up action can be
// found.
void OrvaneMainWindow::addPopupEntry(AutoCloseWidgetAction* entry,
                                     const AutoCloseWidgetAction::ContentFactory& makeContent, const QString& title,
                                     const QString& objectName, const QPointF& offset, int mode, const QString& icon,
                                     const char* name) {
    QAction* toggle = addFloatingDialog(makeContent, title, objectName, offset, mode);
    entry->setToggleAction(toggle);
    entry->setContentFactory(makeContent);
    // Uses triggered, not toggled: a user's click closes the pop-up, while a check mark changed by
    // code, such as by the dialog's own visibleChanged, does not.
    connect(toggle, &QAction::triggered, entry, &AutoCloseWidgetAction::showToggled);

    auto* popup = new QAction(this);
    auto* menu = new QMenu(this);
    // The pop-up's copy is built when the pop-up first opens, straight
    // inside it: built with the window, it cost a second panel on every
    // entering, and each move of a built panel under the style sheet
    // restyles all of it. Bound to the same values as the floating copy, it
    // shows their state whenever it is built.
    connect(menu, &QMenu::aboutToShow, entry, [menu, entry] {
        // aboutToShow comes at every opening; the test makes the first one add the entry and the
        // later ones reuse it.
        if (!menu->actions().contains(entry)) {
            menu->addAction(entry);
        }
    });
    popup->setMenu(menu);
    // The label depends on the object name, and any name other than "dwSnapping" gets "Display
    // Options". A further kind of entry needs its own case here.
    popup->setText(objectName == "dwSnapping" ? tr("Snapping") : tr("Display Options"));
    popup->setIcon(MainWindowSvgIcon(icon));
    connect(entry, &AutoCloseWidgetAction::showFloatingWidget, menu, &QMenu::close);
    if (m_actions) {
        m_actions->registerAction(name, popup);
    }
}

// Wraps a ready widget as a factory that ignores its parent argument. This works because the other
// overload calls the factory exactly once; a second call would hand out the same widget again.
QAction* OrvaneMainWindow::addFloatingDialog(QWidget* content, const QString& title, const QString& objectName,
                                             const QPointF& defaultOffset, int defaultMode) {
    return addFloatingDialog([content](QWidget*) { return content; }, title, objectName, defaultOffset, defaultMode);
}

QAction* OrvaneMainWindow::addFloatingDialog(const AutoCloseWidgetAction::ContentFactory& makeContent,
                                             const QString& title, const QString& objectName,
                                             const QPointF& defaultOffset, int defaultMode) {
    auto* dialog = new OrvaneFloatingDialog(title, objectName, defaultOffset, defaultMode, this);
    dialog->addContentWidget(makeContent(dialog));
    // Qt bounds a resize by the minimum size, so asking for 1 by 1 starts the dialog as small as
    // its minimum allows.
    dialog->resize(1, 1);

    auto* toggle = new QAction(this);
    toggle->setCheckable(true);
    toggle->setText(title);
    // The two connections tie the check mark and the dialog to each other. They do not run in a
    // circle, because setChecked with an unchanged value emits no toggled.
    connect(toggle, &QAction::toggled, dialog, &QWidget::setVisible);
    connect(dialog, &OrvaneFloatingDialog::visibleChanged, toggle, &QAction::setChecked);
    m_floatingDialogToggles.append(toggle);
    return toggle;
}

void OrvaneMainWindow::buildCentralWidget() {
    auto* central = new QWidget(this);
    m_centralLayout = new QVBoxLayout(central);
    m_centralLayout->setContentsMargins(0, 0, 0, 0);
    m_centralLayout->setSpacing(0);
    // The bar sits in a strip that gives way to a window narrower than all
    // its buttons: its right end is cut off, the buttons keep their size and
    // place, and the workbench can take the host window's place.
    m_mainToolBarStrip = new QScrollArea(central);
    m_mainToolBarStrip->setObjectName("MainToolBarStrip");
    m_mainToolBarStrip->setFrameShape(QFrame::NoFrame);
    m_mainToolBarStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mainToolBarStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the strip stretch the bar to its own width when there is more room than the bar needs;
    // below the bar's minimum width the bar is clipped instead.
    m_mainToolBarStrip->setWidgetResizable(true);
    // Built in the strip's viewport, where the strip keeps it: moved there
    // once filled, the whole bar would be restyled.
    m_mainToolBar = new OrvaneMainToolBar(m_actions.get(), this, m_mainToolBarStrip->viewport());
    m_mainToolBarStrip->setWidget(m_mainToolBar);
    // An ignored horizontal size hint keeps the bar's width from setting a minimum for the window.
    // The height is read from the bar once, after its buttons exist, and does not follow later
    // changes of the bar.
    m_mainToolBarStrip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_mainToolBarStrip->setFixedHeight(m_mainToolBar->sizeHint().height());
    m_centralLayout->addWidget(m_mainToolBarStrip);
    if (m_actions) {
        (new OrvaneCommandBar(m_actions.get(), this))->show();
        (new OrvaneToolbarView(m_actions.get(), this))->show();
        (new OrvaneToolbarAnalyses(m_actions.get(), this))->show();
    }
    setCentralWidget(central);
}

// The single place where menu paths become entries. A null action, or no registry at all, adds
// nothing, so callers can list paths without checking them.
void OrvaneMainWindow::addPath(QMenu* menu, const char* path) {
    if (std::string(path) == "-") {
        menu->addSeparator();
        return;
    }
    if (QAction* action = m_actions ? m_actions->getAction(path) : nullptr) {
        menu->addAction(action);
    }
}

// The list must end with nullptr. The menu joins the bar even if none of its paths gave an action.
QMenu* OrvaneMainWindow::addPathMenu(QMenuBar* bar, const QString& title, const char* const* paths) {
    auto* menu = new ZorUiQt::ZorMenuDragable(title, this);
    for (const char* const* path = paths; *path != nullptr; ++path) {
        addPath(menu, *path);
    }
    bar->addMenu(menu);
    return menu;
}

// Each entry is a pair of an action and a companion, placed one after the other; either may be
// null and is then skipped. Without a registry the whole menu is left out, unlike the path menus,
// which then appear without actions.
void OrvaneMainWindow::addCategoryMenu(QMenuBar* bar, int category) {
    if (!m_actions) {
        return;
    }
    const OrvaneUiActions::CategoryEntry& entry = m_actions->categoryMenu(category);
    auto* menu = new ZorUiQt::ZorMenuDragable(entry.title, this);
    for (const auto& [action, companion] : entry.actions) {
        if (action != nullptr) {
            menu->addAction(action);
        }
        if (companion != nullptr) {
            menu->addAction(companion);
        }
    }
    bar->addMenu(menu);
}

// Also creates the info label, which the constructor places in the menu row afterwards. The order
// of the calls is the order of the menus, so categories 3, 4 and 5 stand between Edit and View,
// and category 2 follows View.
void OrvaneMainWindow::buildMenuBar() {
    m_menuBar = new QMenuBar(this);
    m_infoLabel = new QLabel(this);

    auto* file = new ZorUiQt::ZorMenuDragable(tr("File"), this);
    addPath(file, "document/new");
    addPath(file, "document/open");
    file->addMenu(new ZorUiQt::OrvaneRecentFilesMenu(tr("Recent Files"), m_actions.get(), this));
    for (const char* path : {"document/save", "document/saveAs", "-", "document/importObjects",
                             "document/exportObjects"}) {
        addPath(file, path);
    }
    auto* edf = new ZorUiQt::ZorMenuDragable(tr("EDF"), this);
    addPath(edf, "zorCmd/other/ImportEDF");
    addPath(edf, "zorCmd/other/ExportEDF");
    file->addMenu(edf);
    for (const char* path : {"-", "document/print", "-", "program/exit"}) {
        addPath(file, path);
    }
    m_menuBar->addMenu(file);

    addPathMenu(m_menuBar, tr("Edit"), kEditPaths);
    addCategoryMenu(m_menuBar, 3);
    addCategoryMenu(m_menuBar, 4);
    addCategoryMenu(m_menuBar, 5);
    addPathMenu(m_menuBar, tr("View"), kViewPaths);
    addCategoryMenu(m_menuBar, 2);

    auto* window = new ZorUiQt::ZorMenuDragable(tr("Window"), this);
    window->addAction(m_fullScreenAction);
    window->addAction(m_hideAllAction);
    for (const char* path : {"program/changeWorkbench", "program/grasshopper", "-", "tools/options",
                             "tools/commandprompt", "-"}) {
        addPath(window, path);
    }
    auto* toolbars = new QMenu("Toolbars", this);
    // A sorted copy, so the member keeps its order of creation. With untranslated titles,
    // "Snapping" is created first but "Display Options" is listed first. The menu is filled once,
    // so a dialog has to be added before this point to appear in it.
    QList<QAction*> toggles = m_floatingDialogToggles;
    std::stable_sort(toggles.begin(), toggles.end(),
                     [](const QAction* a, const QAction* b) { return a->text() < b->text(); });
    for (QAction* toggle : toggles) {
        toolbars->addAction(toggle);
    }
    window->addMenu(toolbars);
    QAction* reset = window->addAction(tr("Reset Toolbar Positions"));
    // Just passes the request on; moving the widgets is left to whoever is connected to the
    // signal.
    connect(reset, &QAction::triggered, this, [this] { emit resetToolWidgetPos(); });
    m_menuBar->addMenu(window);

    auto* help = new ZorUiQt::ZorMenuDragable(tr("Help"), this);
    QAction* orvaneHelp = help->addAction(MainWindowSvgIcon(":/icons/commands/Help.svg"), tr("Orvane Help"));
    connect(orvaneHelp, &QAction::triggered, this, [] { OrvaneHelpWindow::GetInstance().showHelp(QString(), QString()); });
    addPath(help, "help/aboutCadSystem");
    addPath(help, "help/aboutOrvane");
    QAction* aboutQt = help->addAction(tr("About &Qt"));
    aboutQt->setStatusTip(tr("Show the Qt library's About box"));
    connect(aboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
    m_menuBar->addMenu(help);
}

void OrvaneMainWindow::addToCentralLayout(QWidget* widget) { m_centralLayout->addWidget(widget); }

// Null is accepted and ends the notifications, since event() tests the listener before each call.
void OrvaneMainWindow::setActivationListener(std::unique_ptr<OrvaneWindowCallBackInterface> listener) {
    m_activationListener = std::move(listener);
}

// Null and repeated widgets are ignored, so each listed widget has one entry and one connection to
// destroyed.
void OrvaneMainWindow::registerToolWidget(QWidget* widget) {
    if (widget != nullptr && !m_toolWidgets.contains(widget)) {
        // By the time destroyed arrives the widget is partly torn down; the handler merely
        // compares its address and must not call into it.
        m_toolWidgets.append(widget);
        // A tool widget deleted before the window leaves the list.
        connect(widget, &QObject::destroyed, this, [this, widget] { m_toolWidgets.removeAll(widget); });
    }
}

void OrvaneMainWindow::closeWorkbench() {
    // A floating window reads its stored state on the event-loop turn after
    // it was made. Left before that turn, it would store its defaults over
    // that state, and read it later while the workbench is being deleted:
    // the pending reads come first.
    for (QWidget* widget : m_toolWidgets) {
        // Delivers just the queued calls of this one widget, without running the rest of the event
        // loop.
        QCoreApplication::sendPostedEvents(widget, QEvent::MetaCall);
    }
    // Comes before the storing, so that writeConfig runs with the widgets shown again after "Hide
    // all Elements" rather than in their hidden state.
    restoreElementsVisibility();
    for (QWidget* widget : m_toolWidgets) {
        // The list may hold other kinds of widget; those have no configuration to write here and
        // are just hidden.
        if (auto* floating = qobject_cast<OrvaneFloatingWindow*>(widget)) {
            floating->writeConfig();
        }
        widget->hide();
    }
    hide();
}

void OrvaneMainWindow::restoreElementsVisibility() {
    for (QWidget* widget : m_toolWidgets) {
        // A widget that was never hidden by setAllElementsVisible lacks the property. The invalid
        // value reads as false, so the widget is left as it is.
        if (widget->property("originalVisibleStatus").toBool()) {
            widget->show();
        }
    }
}

void OrvaneMainWindow::setInfoText(const QString& str) { m_infoLabel->setText(str); }

void OrvaneMainWindow::setAllElementsVisible(bool visible) {
    if (visible) {
        restoreElementsVisibility();
    } else {
        for (QWidget* widget : m_toolWidgets) {
            // The state must be read before hide(), or it would be false for every widget. For
            // example, with one widget shown and another closed, the properties become true and
            // false, and restoring shows just the first.
            widget->setProperty("originalVisibleStatus", widget->isVisible());
            widget->hide();
        }
    }
    m_mainToolBarStrip->setVisible(visible);
    m_menuRow->setVisible(visible);
    m_restoreButton->setVisible(!visible);
    // Without the blocker a call from outside the action would run the
    // action's handler once more and record every widget as hidden.
    const QSignalBlocker blocker(m_hideAllAction);
    m_hideAllAction->setChecked(!visible);
}

// The inverse for callers that think in terms of hiding. Called with the header's default of
// false, it shows everything.
void OrvaneMainWindow::setAllElementsInvisible(bool invisible) { setAllElementsVisible(!invisible); }

bool OrvaneMainWindow::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::WindowActivate:
            if (m_activationListener) {
                m_activationListener->WindowActive(true);
            }
            break;
        case QEvent::WindowDeactivate:
            if (m_activationListener) {
                m_activationListener->WindowActive(false);
            }
            break;
        // A layout change can matter to listeners without a resize of the window, so the current
        // rectangle is sent here too. The base class handles the request after this signal.
        case QEvent::LayoutRequest:
            emit windowGeometryChanged(rect());
            break;
        case QEvent::WindowStateChange:
            m_fullScreenAction->updateWindowState();
            break;
        default:
            break;
    }
    // Every event still reaches the base class; the cases above observe and consume nothing.
    return QMainWindow::event(e);
}

void OrvaneMainWindow::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    emit windowMoved(e->pos());
}

void OrvaneMainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    emit windowGeometryChanged(rect());
}

// The event is ignored whatever the exit action does, so Qt itself does not close the window. An
// actual exit has to come from that action.
void OrvaneMainWindow::closeEvent(QCloseEvent* e) {
    if (m_exitAction != nullptr) {
        m_exitAction->trigger();
    }
    e->ignore();
}

void OrvaneMainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    emit widgetVisibilityChanged(true);
}

// Qt also delivers hide events that the window system causes, such as on minimising, so the signal
// does not mean that the workbench was left.
void OrvaneMainWindow::hideEvent(QHideEvent* e) {
    QMainWindow::hideEvent(e);
    emit widgetVisibilityChanged(false);
}

// A null widget is accepted and ignored. The title "Part1" gives "Orvane - Part1".
void setMainWindowTitle(QWidget* widget, const QString& documentTitle) {
    if (widget == nullptr) {
        return;
    }
    widget->setWindowTitle(documentTitle.isEmpty() ? QString("Orvane")
                                                   : QString("Orvane") + QString(" - %1").arg(documentTitle));
}
