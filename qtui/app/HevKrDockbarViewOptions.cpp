/*
 * Hosts a tree of Qt widgets inside a native dock-bar window. CreateDockBarControls builds the
 * tree under m_hosted, WindowProc fits it to the bar and deletes it with the window, and the
 * destructor deletes what is left. Buttons and menu entries come from command paths looked up in
 * the command list, and a path that finds no command adds nothing. Visibility runs the other way:
 * the host's show codes are passed on to one stored callback.
 */
#include "qtui/app/HevKrDockbarViewOptions.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/HevKrTranslator.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/qtwin/qwinwidget.h"
#include "qtui/app/OrvaneDisplayOptions.h"
#include "qtui/app/ZorQAction.h"

IMPLEMENT_DYNCREATE(HevKrDockbarViewOptions)

// --- display-options panel ---
namespace {

// The panel in the middle of the bar: the view controller's switches.
QWidget* CreateDisplayOptionsPanel() { return new OrvaneDisplayOptions(); }

}  // namespace
// --- end display-options panel ---

HevKrDockbarViewOptions::HevKrDockbarViewOptions() = default;

// After WM_DESTROY the pointer is already null, and deleting null does nothing.
HevKrDockbarViewOptions::~HevKrDockbarViewOptions() { delete m_hosted.data(); }

ON_UUID HevKrDockbarViewOptions::ID() {
    static const ON_UUID id = ON_UuidFromString("5b0e7c3a-2d41-4f6e-9a83-1c7d2e9f4b60");
    return id;
}

ON_UUID HevKrDockbarViewOptions::DockBarID() const { return ID(); }

LPCWSTR HevKrDockbarViewOptions::DockBarName(int language_id) const {
    // The buffer is static because the caller gets a bare pointer into it. The next call, from
    // whichever bar, rewrites it, so a caller that needs the name longer must copy it.
    static std::u16string name;
    // 1033 is the Windows id for US English, the language of the source text, so no lookup is
    // needed.
    if (language_id == 1033) {
        name = u"Display Options";
    } else {
        HevKrString text;
        TranslateText(text, HevKrTranslationContexts::ViewDockbarTranslations, "Display Options");
        name = QString::fromUtf8(text.GetData(), text.GetLength()).toStdU16String();
    }
    return name.c_str();
}

QWidget* HevKrDockbarViewOptions::hostedWidget() const { return m_hosted.data(); }

QAction* HevKrDockbarViewOptions::CreateDockBarAction(const std::string& path, QWidget* parent) {
    HevKrRefPtr<HevKrUiCommand> command = HevKrUiCommandList::GetInstance().FindCommand(path);
    if (!command) {
        return nullptr;
    }
    return new ZorQAction(command, parent);
}

void HevKrDockbarViewOptions::AddDockBarSeparator(QBoxLayout* layout) {
    auto* line = new QFrame();
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
}

// m_hosted must be set before the first call, since it becomes the parent of both action and
// button and takes them along when it is deleted.
void HevKrDockbarViewOptions::addButton(QBoxLayout* row, const char* path) {
    if (QAction* action = CreateDockBarAction(path, m_hosted)) {
        auto* button = new QToolButton(m_hosted);
        button->setDefaultAction(action);
        row->addWidget(button);
    }
}

QMenu* HevKrDockbarViewOptions::CreateDockBarMenu(QWidget* parent, QToolButton* menuButton) {
    auto* menu = new QMenu(parent);
    // QMenu::addAction does not take ownership, so the actions belong to m_hosted and last as long
    // as the tree, whatever parent the menu has.
    if (QAction* options = CreateDockBarAction("program/options", m_hosted)) {
        menu->addAction(options);
        if (menuButton != nullptr) {
            menuButton->setIcon(options->icon());
        }
    }
    if (QAction* toolbars = CreateDockBarAction("rhino/generateToolbars", m_hosted)) {
        menu->addAction(toolbars);
    }
    menu->addSeparator();
    for (const char* path : {"help/orvaneHelpWindow", "help/aboutOrvane"}) {
        if (QAction* action = CreateDockBarAction(path, m_hosted)) {
            menu->addAction(action);
        }
    }
    return menu;
}

bool HevKrDockbarViewOptions::CreateDockBarControls() {
    // A repeated call replaces the earlier tree instead of stacking a second one in the same
    // window.
    delete m_hosted.data();
    m_hosted = new QWinWidget(GetSafeHwnd());
    m_hosted->setObjectName(QStringLiteral("HevKrDockbarViewOptions"));
    auto* vertical = new QVBoxLayout(m_hosted);
    vertical->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout();
    addButton(top, "view/mode/orvaneWireframe");
    addButton(top, "view/mode/orvaneShading");
    AddDockBarSeparator(top);
    addButton(top, "view/scale");
    addButton(top, "view/unscale");
    vertical->addLayout(top);

    auto* scroll = new QScrollArea(m_hosted);
    scroll->setFrameShape(QFrame::NoFrame);
    // The panel follows the width of the bar and scrolls only when it cannot shrink further.
    scroll->setWidgetResizable(true);
    scroll->setWidget(CreateDisplayOptionsPanel());
    vertical->addWidget(scroll);

    auto* bottom = new QHBoxLayout();
    addButton(bottom, "zorCmd/tools/FeatureManager");
    addButton(bottom, "program/changeWorkbench");
    // With neither command registered the count is 0, and the menu button stands alone without a
    // line before it.
    if (bottom->count() > 0) {
        AddDockBarSeparator(bottom);
    }
    auto* menuButton = new QToolButton(m_hosted);
    menuButton->setObjectName(QStringLiteral("DockBarMenuButton"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setMenu(CreateDockBarMenu(m_hosted, menuButton));
    bottom->addWidget(menuButton);
    vertical->addLayout(bottom);

    m_hosted->show();
    return true;
}

void HevKrDockbarViewOptions::OnShowDockBar(int show_code) {
    if (!m_visibility) {
        return;
    }
    if (show_code == 0) {
        m_visibility(true);
    } else if (show_code == 1) {
        m_visibility(false);
    }
}

void HevKrDockbarViewOptions::SetVisibilityCallback(std::function<void(bool)> callback) {
    // An empty callback ends the reports.
    m_visibility = std::move(callback);
    if (m_visibility) {
        m_visibility(IsVisible());
    }
}

LRESULT HevKrDockbarViewOptions::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        // The tree goes while the bar's window still exists, before the base class handles the
        // message.
        delete m_hosted.data();
        m_hosted = nullptr;
        break;
    case WM_PAINT:
        if (m_hosted) {
            m_hosted->move(0, 0);
        }
        break;
    case WM_SIZE:
        if (m_hosted) {
            // WM_SIZE carries physical pixels while Qt sizes are device-independent: at a ratio of
            // 1.5, a width of 600 becomes 400. Fractions are cut off.
            const double ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
            m_hosted->move(0, 0);
            m_hosted->resize(static_cast<int>(LOWORD(lParam) / ratio), static_cast<int>(HIWORD(lParam) / ratio));
        }
        break;
    default:
        break;
    }
    return CRhinoUiDockBar::WindowProc(message, wParam, lParam);
}
