/*
 * Connects Qt's menus, popups and close button to the host behind them. File and View entries
 * other than Exit become command scripts run by RunMenuScript, while plug-in entries are built
 * from the host's menu model and sent back by id. RunMenuScript and the viewport context menu both
 * refuse while the input driver has a waiting loop. A close passes through closeEvent and
 * SaveChangesBeforeClosing, and the waiting loops are ended only when the window really goes. The
 * constructor registers this window with the host as main window and menu presenter, and the
 * destructor gives up both roles.
 */
#include "zorhost/MainWindow.h"

#include "zorhost/DockBarPresenter.h"
#include "zorhost/HostBars.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <memory>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/rhinoSdkContextMenu.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_message_box.h"
#include "platform/host/ui/zh_window.h"
#include "zorhost/CommandLine.h"
#include "zorhost/QtInputDriver.h"
#include "zorhost/ViewArea.h"

namespace zorhost {

MainWindow::MainWindow(QtInputDriver& driver, QWidget* parent) : QMainWindow(parent), m_driver(driver)
{
    setObjectName("zorhostMainWindow");
    setWindowTitle("zorhost");
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_viewArea = CreateViewArea(central);
    m_commandLine = new CommandLine(driver, central);
    layout->addWidget(m_viewArea, 1);
    layout->addWidget(m_commandLine);
    setCentralWidget(central);
    // The plug-ins' dock bars appear on the right.
    new DockBarPresenter(this);
    // The host's bars, which the full-window workbench takes away.
    new HostBars(this, m_commandLine);

    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("menuFile");
    file->addAction("&New", this, [this] { RunMenuScript("!_New"); });
    file->addAction("&Open...", this, [this] { RunMenuScript("!_Open"); });
    file->addAction("&Save", this, [this] {
        // A document never saved has no name yet: Save asks for one.
        const CRhinoDoc* doc = RhinoApp().ActiveDoc();
        RunMenuScript(doc && !doc->GetPathName().IsEmpty() ? "!_Save" : "!_SaveAs");
    });
    file->addAction("Save &As...", this, [this] { RunMenuScript("!_SaveAs"); });
    file->addSeparator();
    file->addAction("E&xit", this, [this] { close(); });

    m_viewMenu = menuBar()->addMenu("&View");
    m_viewMenu->setObjectName("menuView");
    for (const char* mode : {"Wireframe", "Shaded", "Rendered"}) {
        // The handler keeps a pointer to a string literal, which outlives the loop and the window.
        // For "Shaded" the script ends in _Mode=Shaded.
        m_viewMenu->addAction(QString::fromLatin1(mode), this, [this, mode] {
            RunMenuScript(QStringLiteral("_SetDisplayMode _Viewport=_Active _Mode=%1").arg(mode));
        });
    }
    m_viewMenu->addSeparator();
    m_viewMenu->addAction("Zoom &Extents", this, [this] { RunMenuScript("'_Zoom _Extents"); });

    // This window is the host's main window.
    zh::RegisterWindow(RhinoApp().MainWnd(), static_cast<QWidget*>(this));
    zh::SetMenuPresenter(this);
    // Called once by hand so that plug-in menus already in the host's model show without waiting
    // for a change.
    MenuBarChanged();
}

MainWindow::~MainWindow()
{
    // Each role is given up only if this window still holds it, so a presenter or window
    // registered later is left in place.
    if (zh::CurrentMenuPresenter() == this) zh::SetMenuPresenter(nullptr);
    if (zh::WindowWidget(RhinoApp().MainWnd()) == static_cast<QWidget*>(this)) {
        zh::RegisterWindow(RhinoApp().MainWnd(), nullptr);
    }
}

void MainWindow::RunMenuScript(const QString& script)
{
    // A waiting getter runs in a nested event loop, so menu clicks still arrive here in the middle
    // of a prompt. A refused script is reported on the command line and emits no MenuUsed.
    if (m_driver.WaitingLoops() > 0) {
        m_commandLine->Message(QStringLiteral("A prompt waits: \"%1\" is not run.").arg(script));
        return;
    }
    RhinoApp().RunScript(script.toStdU16String().c_str());
    m_commandLine->Refresh();
    emit MenuUsed();
}

namespace {

// The items of a host menu added to a Qt menu: separators, popups (handed to
// onPopup to be filled) and actions carrying their ids (handed to onAction).
template <class OnPopup, class OnAction>
void AddMenuItems(QMenu* menu, HMENU model, const OnPopup& onPopup, const OnAction& onAction)
{
    std::vector<zh::MenuItem> items;
    // A model that cannot be read adds nothing; a menu FillMenu has just cleared then stays empty.
    if (!zh::GetMenuItems(model, items)) return;
    for (const zh::MenuItem& item : items) {
        const QString text = QString::fromStdU16String(item.text);
        if (item.kind == zh::MenuItem::Separator) {
            menu->addSeparator();
        } else if (item.kind == zh::MenuItem::Popup) {
            QMenu* sub = menu->addMenu(text);
            sub->setEnabled(!item.grayed && !item.disabled);
            onPopup(sub, item.popup);
        } else {
            QAction* action = menu->addAction(text);
            // Only a checked item is made checkable, and before setChecked, since a check mark
            // shows only on a checkable action.
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            action->setEnabled(!item.grayed && !item.disabled);
            action->setData(item.id);
            onAction(action, item.id);
        }
    }
}

}  // namespace

// Rebuilds the menu from the model, so it can be called again on each showing. root is handed down
// unchanged through the submenu levels because a command is dispatched by the plug-in's top menu
// and the id, not by the popup it sits in.
void MainWindow::FillMenu(QMenu* menu, HMENU model, HMENU root)
{
    menu->clear();
    AddMenuItems(
        menu, model,
        [this, root](QMenu* sub, HMENU popup) {
            // Filled when shown, so check marks are those of that moment.
            connect(sub, &QMenu::aboutToShow, sub, [this, sub, popup, root] { FillMenu(sub, popup, root); });
        },
        [this, root](QAction* action, UINT id) {
            connect(action, &QAction::triggered, this, [this, root, id] {
                if (!zh::DispatchPlugInMenuCommand(root, id)) {
                    m_commandLine->Message(QStringLiteral("The menu item %1 was not handled.").arg(id));
                }
                m_commandLine->Refresh();
                emit MenuUsed();
            });
        });
}

void MainWindow::MenuBarChanged()
{
    // The list holds QPointers, so a menu already destroyed elsewhere reads as null and is skipped
    // instead of being deleted twice.
    for (const QPointer<QMenu>& m : m_plugInMenus) {
        if (m) {
            menuBar()->removeAction(m->menuAction());
            delete m.data();
        }
    }
    m_plugInMenus.clear();
    // A plug-in menu's popups each become one menu of the bar, after View.
    for (const zh::PlugInMenu& pm : zh::PlugInMenuBar()) {
        std::vector<zh::MenuItem> items;
        if (!zh::GetMenuItems(pm.menu, items)) continue;
        for (const zh::MenuItem& item : items) {
            // Only popups become bar menus: a model with two popups and one plain item gives two
            // menus, and the plain item is left out.
            if (item.kind != zh::MenuItem::Popup) continue;
            auto* menu = new QMenu(QString::fromStdU16String(item.text), menuBar());
            menu->setObjectName(QStringLiteral("plugInMenu"));
            const HMENU popup = item.popup;
            const HMENU root = pm.menu;
            // Filled now so the menu has its items before its first showing, then again on each
            // showing for current check marks and grayed states.
            FillMenu(menu, popup, root);
            connect(menu, &QMenu::aboutToShow, menu, [this, menu, popup, root] { FillMenu(menu, popup, root); });
            menuBar()->addMenu(menu);
            m_plugInMenus.emplace_back(menu);
        }
    }
}

namespace {

// The items of a host menu as Qt actions carrying their ids; popups nest.
void FillPopup(QMenu* menu, HMENU model)
{
    // Nested levels are filled at once, as the popup lives for a single exec. The actions need no
    // handler because exec returns the one chosen.
    AddMenuItems(menu, model, [](QMenu* sub, HMENU popup) { FillPopup(sub, popup); }, [](QAction*, UINT) {});
}

}  // namespace

bool MainWindow::TrackPopup(HMENU menu, int x, int y, UINT& chosen)
{
    // The flag is cleared on use, so the popup after this one is shown to the person unless
    // LoadChoice has been called again.
    if (m_popupChoiceLoaded) {
        m_popupChoiceLoaded = false;
        return m_scriptedPopups.TrackPopup(menu, x, y, chosen);
    }
    QMenu popup(this);
    popup.setObjectName("hostPopupMenu");
    FillPopup(&popup, menu);
    // exec blocks until the menu closes. Dismissing it gives null, and chosen is then left
    // untouched.
    const QAction* action = popup.exec(QPoint(x, y));
    if (action == nullptr) return false;
    chosen = action->data().toUInt();
    return true;
}

bool MainWindow::LoadChoice(UINT id)
{
    m_popupChoiceLoaded = true;
    return m_scriptedPopups.LoadChoice(id);
}

QMenu* MainWindow::PopupViewContextMenu(const QPoint& globalPos)
{
    if (m_driver.WaitingLoops() > 0) return nullptr;
    // popup() below returns while the menu is still open, so the host's items must outlive this
    // call. Each action's handler holds a share, and the last one destroyed frees them.
    auto menu = std::make_shared<zh::ContextMenu>();
    CRhinoContextMenuContext context;
    context.m_context_uuid = CRhinoContextMenuExtension::UUIDViewport;
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        context.m_rhino_doc_sn = doc->RuntimeSerialNumber();
        CRhinoObjectIterator it(*doc);
        it.EnableSelectedFilter(true);
        for (CRhinoObject* o = it.First(); o; o = it.Next()) context.m_object_ids.Append(o->ModelObjectId());
        // Three selected objects give three ids and the on-object context; no selection, or no
        // document, keeps the plain viewport context set above.
        if (context.m_object_ids.Count() > 0) {
            context.m_context_uuid = CRhinoContextMenuExtension::UUIDViewportOnObject;
        }
    }
    zh::BuildContextMenu(context, *menu);
    if (menu->menu.Items().empty()) return nullptr;
    delete m_contextMenu.data();
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName("viewContextMenu");
    for (const CRhinoPopupMenu::Item& item : menu->menu.Items()) {
        if (item.id == 0) {
            m_contextMenu->addSeparator();
            continue;
        }
        QAction* action = m_contextMenu->addAction(QString::fromStdU16String(item.text));
        action->setEnabled(item.enabled);
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, menu, id] {
            zh::ChooseContextMenuItem(*menu, id);
            m_commandLine->Refresh();
            emit MenuUsed();
        });
    }
    m_contextMenu->popup(globalPos);
    return m_contextMenu;
}

void MainWindow::CloseWithoutQuestion()
{
    // close() calls closeEvent before it returns, so the flag covers exactly this close and a
    // later one asks again.
    m_closingWithoutQuestion = true;
    close();
    m_closingWithoutQuestion = false;
}

bool MainWindow::SaveChangesBeforeClosing()
{
    const CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr || !doc->IsModified()) return true;
    const std::u16string path(doc->GetPathName().Array(), static_cast<size_t>(doc->GetPathName().Length()));
    const QString name = path.empty() ? QStringLiteral("Untitled") : QFileInfo(QString::fromStdU16String(path)).fileName();
    SaveAnswer answer = SaveAnswer::Discard;
    if (m_saveQuestion) {
        answer = m_saveQuestion(name);
    } else {
        // Yes saves, No discards. A person gets the modal box (none without
        // a screen: the changes are discarded, as before); a running macro
        // answers it.
        zh::MessageBoxRequest request;
        request.icon = zh::BoxIcon::Question;
        request.title = "zorhost";
        request.text = QStringLiteral("Save changes to %1?").arg(name).toStdString();
        request.buttons = {zh::BoxButton::Yes, zh::BoxButton::No, zh::BoxButton::Cancel};
        request.defaultButton = zh::BoxButton::Yes;
        const zh::BoxButton chosen = zh::ShowMessageBox(request, [&](const zh::MessageBoxRequest&) {
            const QString platform = QGuiApplication::platformName();
            if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
                return zh::BoxButton::No;
            }
            const auto button = QMessageBox::question(
                this, QStringLiteral("zorhost"), QStringLiteral("Save changes to %1?").arg(name),
                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
            return button == QMessageBox::Save      ? zh::BoxButton::Yes
                   : button == QMessageBox::Discard ? zh::BoxButton::No
                                                    : zh::BoxButton::Cancel;
        });
        // Whatever is neither Yes nor No counts as Cancel, the answer that keeps the window and
        // its changes.
        answer = chosen == zh::BoxButton::Yes ? SaveAnswer::Save
                 : chosen == zh::BoxButton::No ? SaveAnswer::Discard
                                               : SaveAnswer::Cancel;
    }
    if (answer == SaveAnswer::Cancel) return false;
    if (answer == SaveAnswer::Discard) return true;
    // Saved directly, not through the command line: a waiting prompt would
    // refuse the script.
    std::string target = zh::Utf16ToUtf8(path);
    if (target.empty() && !zh::AskFileName(true, target)) return false;
    std::string error;
    // A failed save also stops the close, so the changes stay open in the window, with the reason
    // on the command line.
    if (!zh::App::SaveDocumentFile(zh::Utf8ToUtf16(target), &error)) {
        m_commandLine->Message(QStringLiteral("The document is not saved: %1").arg(QString::fromStdString(error)));
        return false;
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The flag is tested first, so CloseWithoutQuestion never reaches the question. The question
    // must be settled before CloseAll, which cannot be undone: the driver refuses every later
    // wait, and a cancelled close would leave a window whose prompts end at once.
    if (!m_closingWithoutQuestion && !SaveChangesBeforeClosing()) {
        event->ignore();
        return;
    }
    // Every waiting prompt is cancelled before anything is torn down.
    m_driver.CloseAll();
    event->accept();
}

}  // namespace zorhost
